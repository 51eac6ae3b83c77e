// The HTML box: a control that shows an HTML document in its own 16-bit bitmap, inside a
// nine-piece frame unless told otherwise and with a chat-style scroll bar; it follows links,
// scrolls, and, unless read-only, edits plain text with a caret, a selection and one cut buffer
// shared by every box. The rows of the messenger's message and address lists are made of box
// columns.
//
// Links come from other players' mail and pages: an internal link sends at most one line of a
// GM-service command, and an external one goes only to the browser opener, which takes only
// web addresses.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gumps/ChatControls.h"
#include "gumps/HTMLDocument.h"

// Box flags beyond the document flags.
enum : uint32_t {
    HTMLBOX_NO_SCROLL_BAR = 0x4,
    HTMLBOX_NO_FRAME = 0x80,
    HTMLBOX_CLICK_REPORTS = 0x200,
    HTMLBOX_FIRST_FRAME_SET = 0x2000,
};

// The last size a Shift-drag resize gave (300 x 170 at start) and the last position after a
// move (10, 10 at start); the help-queue viewer makes its box with them.
struct HTMLBoxPair {
    int32_t a, b;
};
extern HTMLBoxPair HTMLBoxLastSize;
extern HTMLBoxPair HTMLBoxLastPosition;
// The cut buffer of every box.
extern std::u16string HTMLBoxCutBuffer;
// The two pairs and the cut buffer as at start.
void ResetHTMLBoxShared();

class HTMLBox : public ChatBaseGump {
public:
    static constexpr int32_t LINE_STEP = 18;
    static constexpr int32_t MIN_SIZE = 30;
    static constexpr int32_t ONE_LINE_LIMIT = 100;
    static constexpr int32_t TEXT_LIMIT = 30000;

    HTMLBox(CGump* parent, int32_t id, uint32_t boxFlags, int tabFlag, int attach);
    ~HTMLBox() override;

    void SetRect(int32_t x, int32_t y, int32_t width, int32_t height);
    void SetHTML(const char16_t* text, int32_t textColour);
    void Render();
    void SetScrollFraction(int32_t position, int32_t range);
    void ScrollLine(int down);
    void InsertText(const char16_t* text);
    void DeleteSelection(int cut);
    void DeleteAtCaret();
    void ScrollToCaret();

    void Draw(const KVRect& dirty) override;
    void HandleLButtonDown(int32_t x, int32_t y) override;
    void HandleLButtonUp(int32_t x, int32_t y) override;
    void HandleRButtonDown(int32_t x, int32_t y) override;
    void HandleMouseIdle() override;
    void HandleMouseMove(int32_t, int32_t) override {}
    void HandleMouseDrag(int32_t x, int32_t y) override;
    void HandleKey(int32_t key) override;
    void OnScrollBarMoved(int32_t position, int32_t range, CGump*) override { SetScrollFraction(position, range); }
    void OnScrollBarStep(int32_t direction, CGump*) override { ScrollLine(direction); }

    bool hasFrame() const { return !(flags & HTMLBOX_NO_FRAME); }
    bool readOnly() const { return (flags & HTMLDOC_NO_CARET) != 0; }
    // The first run's text; empty without a document or runs.
    std::u16string text() const;
    HTMLDocument* document() const { return m_document.get(); }

    int32_t id = 0;
    int tabFlag = 0;
    int highlighted = 0;
    int clearOnFirstTouch = 1;
    int movable = 0, resizable = 0;
    int moving = 0, resizing = 0;
    int staffMenu = 0;
    int32_t scrollRange = 0;
    int32_t scrollPos = 0;
    int32_t selStart = -1;  // the caret
    int32_t selEnd = -1;
    int32_t frameArts[9] = {};
    uint32_t flags = 0;
    KVRect textRect;
    ChatScrollBar* scrollBar = nullptr;

private:
    bool insideText(int32_t px, int32_t py) const;
    // Empties the first run on the first touch; the caret placement and the focus after it.
    void clearFirstTouch();
    bool takeFocus();
    bool hasSelection() const;
    void setThumb();

    std::unique_ptr<HTMLDocument> m_document;
    int32_t m_grabX = 0, m_grabY = 0;
};

class MessageRow : public ChatBaseGump {
public:
    MessageRow(CGump* list, int32_t id, const char16_t* name, const char16_t* subject, const char16_t* date,
               int read);
    // Columns at the three x positions (each up to 2 pixels before the next; the last to the
    // row's width - 2).
    void SetData(const KVRect& rect, int32_t x0, int32_t x1, int32_t x2);
    void Draw(const KVRect& dirty) override;
    void HandleLButtonDown(int32_t x, int32_t y) override;
    // Forwarded to the list when it is of the chat family.
    void HandleMouseDrag(int32_t x, int32_t y) override;
    void HandleMouseIdle() override;

    int32_t id = 0;
    KVRect rect;
    int selected = 0;
    HTMLBox* columns[3] = {};
};

class MessageGroupRow : public ChatBaseGump {
public:
    MessageGroupRow(CGump* list, int32_t id, const char16_t* text, int read);
    void SetData(const KVRect& rect);
    void Draw(const KVRect& dirty) override;
    void HandleLButtonDown(int32_t x, int32_t y) override;
    // Forwarded to the list when it is of the chat family.
    void HandleMouseDrag(int32_t x, int32_t y) override;
    void HandleMouseIdle() override;

    int32_t id = 0;
    KVRect rect;
    int selected = 0;
    int heading = 0;
    HTMLBox* column = nullptr;
};

class AddressRow : public ChatBaseGump {
public:
    AddressRow(CGump* list, int32_t id, const char16_t* text);
    void SetData(const KVRect& rect);
    void Draw(const KVRect& dirty) override;
    void HandleLButtonDown(int32_t x, int32_t y) override;
    // Forwarded to the list when it is of the chat family.
    void HandleMouseDrag(int32_t x, int32_t y) override;
    void HandleMouseIdle() override;

    int32_t id = 0;
    KVRect rect;
    int selected = 0;
    HTMLBox* column = nullptr;
};
