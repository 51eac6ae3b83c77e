// The book window: a two-page spread over the book's art, with the cover spread showing the
// title and author fields and the other spreads two pages of text. A writable book keeps its
// written and received pages (BookText) and edits them in place; the changed title and pages
// go back to the server before every turn and when the book closes. A book that is not
// writable keeps only the two pages on view and asks the server for them at every turn.
//
// Clicks: a press on a corner turns the page once the double-click time has passed; a double
// click on a corner goes to the cover or the last spread; a press held past that time clicks
// nothing, and while it is held the book follows the mouse. The right button closes the book.
#pragma once

#include <cstdint>
#include <string>

#include "gumps/gumps.h"
#include "windows/BookText.h"

class CInputControlGump;

class CBookGump : public CGump {
public:
    static constexpr int32_t LINES = BookText::LINES;
    static constexpr int32_t LINE_LENGTH = BookText::LINE_LENGTH;
    static constexpr int32_t TITLE_CHARS = 59, AUTHOR_CHARS = 29;
    static constexpr int32_t BOOK_ART = 510, PREVIOUS_CORNER_ART = 511, NEXT_CORNER_ART = 512;
    static constexpr int32_t PAGE_FONT = 4, NUMBER_FONT = 9;
    static constexpr int32_t PAGE_HUE = 18, LABEL_HUE = 902, CARET_HUE = 8;
    static constexpr int32_t TEXT_TOP = 32, LEFT_TEXT_X = 38, RIGHT_TEXT_X = 224;
    static constexpr int32_t TEXT_WIDTH = BookText::LINE_WIDTH, TEXT_HEIGHT = BookText::PAGE_HEIGHT;
    static constexpr int TURN_SOUND = 0x55;
    using PageRecord = BookPage;

    // The book of the 0x93 header at x, y over art: linked to the book object, its pages
    // empty, the cover spread on view with the two fields; a book that is not writable asks
    // for page 1. The caller links the gump as a top-level gump.
    CBookGump(int32_t x, int32_t y, int32_t art, CObj* book, const char* title, const char* author, int32_t pageCount,
              int32_t writable, int32_t editable);
    // No pages and empty texts (the spellbook builds on it).
    CBookGump();

    bool IsBookGump() const override { return true; }

    // ---- The book family's own operations ----
    // Draws the frame: art, corners, the cover's labels or the pages' lines, the caret and the
    // page numbers.
    virtual void RenderPages();
    virtual void NextSpread();
    virtual void PrevSpread();
    // A settled single click and a double click, in the book's coordinates.
    virtual void HandleClick(int32_t x, int32_t y);
    virtual void HandleDoubleClick(int32_t x, int32_t y);

    // Sends a changed title and author and every modified page (a writable book only).
    void SendChanges();
    // A new title and author from the server; the two fields keep showing their own texts.
    void SetTitleAndAuthor(const std::string& newTitle, const std::string& newAuthor);
    // The record a received page fills: any page of a writable book (made when it has none),
    // only a page on view of any other book; null for a page the book keeps no record for.
    PageRecord* ReceivedPage(int32_t number);
    // The record on view of a page number (null when there is none to show).
    const PageRecord* PageOnView(int32_t number) const;
    bool HasKeyboard() const { return CGumpManager::inputFocusGump.is(this); }
    CInputControlGump* titleEntry() const { return m_titleEntry; }
    CInputControlGump* authorEntry() const { return m_authorEntry; }
    uint32_t bookSerial() const { return m_serial; }

    // ---- CGump operations ----
    void Draw(const KVRect& dirty) override { DrawFrameAndChildren(dirty); }
    bool IsPointInside(int32_t x, int32_t y) override { return HitTestFrameBounds(x, y); }
    void HandleLButtonDown(int32_t x, int32_t y) override;
    void HandleLButtonUp(int32_t x, int32_t y) override;
    void HandleMouseDrag(int32_t x, int32_t y) override;
    void HandleMouseIdle() override;
    void HandleRButtonUp(int32_t x, int32_t y) override;
    void HandleKey(int32_t key) override;
    void HandleChildClick(CGump* child) override;

    // ---- Fields ----
    int32_t writable = 0;
    int32_t titleChanged = 0;
    int32_t editable = 0;
    // The page on the left (0 for the cover spread, then 2, 4, ...).
    uint16_t spread = 0;
    uint16_t pageCount = 0;
    char title[60] = {};
    char author[32] = {};
    // A writable book's pages and the caret.
    BookText text;
    // Any other book: the left and the right page on view.
    PageRecord view[2];
    int32_t heldPastDoubleClick = 0;
    int32_t pressX = 0, pressY = 0;

protected:
    void CloseSteps() override;

private:
    void turnTo(int32_t newSpread);
    void followCaret();
    CInputControlGump* addEntry(int32_t top, int32_t height, int32_t maxChars, const char* value, bool wraps);
    void requestPage(int32_t number);
    void showEntries(bool shown);
    bool placeCaret(int32_t px, int32_t py);
    int32_t lineHeight() const;

    CInputControlGump* m_titleEntry = nullptr;
    CInputControlGump* m_authorEntry = nullptr;
    uint32_t m_serial = 0;
};

// The open book of a book object (its open-gump link), or null.
CBookGump* FindOpenBook(const CObj* book);

// How the book plays its page sound: PlaySoundEffect unless a test listens.
using BookSoundPlayer = void (*)(int id);
void SetBookSoundPlayer(BookSoundPlayer player);
// Plays a sound of the book family through the player set.
void PlayBookSound(int id);
