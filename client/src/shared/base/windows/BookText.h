// The text of a writable book apart from its window: one record of lines per page, the caret,
// the editing keys and the word-wrap reflow that carries text from line to line and from page
// to page. It measures through BookMeasure, so the window gives it the book font and a test a
// fixed-width one.
//
// Pages are numbered from 1 (page 1 is the right page of the cover spread; spread s shows pages
// s and s + 1). A record exists only for a page that holds text or was received, so a book that
// announces many pages costs nothing until they are written.
//
// No edit loses text: a key whose reflow would push text past the book's last page is refused
// and leaves pages and caret as they were. No line holds more than 79 characters and no page
// more than 20 lines, whatever the font.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The width of the first count characters of a text.
using TextWidthN = std::function<int32_t(int32_t count, const char* text)>;

// What the reflow measures with.
struct BookMeasure {
    TextWidthN widthN;
    std::function<bool(int32_t code)> hasGlyph;
    // The height of "Aq": the distance between lines.
    int32_t lineHeight = 0;
    // The measure of a bitmap font of the font manager.
    static BookMeasure OfFont(int font);
};

// Where a line that is too wide breaks: -1 when its first maxChars characters fit wrapWidth
// and it has no more. Else the break lies after the last blank that stands at index 2 or later
// before the first character that does not fit (the blank stays at the end of the line), or,
// with no such blank, right before that character (at least one character stays, so a lone
// character wider than the page fits). A character at index maxChars counts as not fitting.
int32_t FindLineBreak(const std::string& line, int32_t wrapWidth, int32_t maxChars, const TextWidthN& widthN);

// One page: its lines (at most 20 once an edit is done) and whether it changed since it was
// last sent.
struct BookPage {
    std::vector<std::string> lines;
    bool modified = false;
    int32_t lineCount() const { return int32_t(lines.size()); }
    bool operator==(const BookPage& o) const { return lines == o.lines && modified == o.modified; }
};

// The caret: its page, line and column (characters before it).
struct BookCaret {
    int32_t page = 1, line = 0, column = 0;
    bool operator==(const BookCaret& o) const { return page == o.page && line == o.line && column == o.column; }
};

class BookText {
public:
    static constexpr int32_t LINES = 20;
    static constexpr int32_t LINE_LENGTH = 79;
    static constexpr int32_t LINE_WIDTH = 156;
    static constexpr int32_t PAGE_HEIGHT = 178;
    // The keys that are not characters: 0xE000 + the virtual-key code.
    static constexpr int32_t KEY_BACKSPACE = 8, KEY_ENTER = 13, KEY_PAGE_UP = 0xE021, KEY_PAGE_DOWN = 0xE022,
                             KEY_END = 0xE023, KEY_HOME = 0xE024, KEY_LEFT = 0xE025, KEY_UP = 0xE026,
                             KEY_RIGHT = 0xE027, KEY_DOWN = 0xE028, KEY_DELETE = 0xE02E;

    enum class KeyResult { Nothing, Moved, Edited, Refused };

    BookText(int32_t pageCount, BookMeasure measure);

    int32_t pageCount() const { return m_pageCount; }
    const BookMeasure& measure() const { return m_measure; }
    // The record of a page; null when the book keeps none for it.
    BookPage* Find(int32_t page);
    const BookPage* Find(int32_t page) const;
    // The record of a page, made empty when there is none yet; null outside 1 to the page count.
    BookPage* Make(int32_t page);
    const std::map<int32_t, BookPage>& pages() const { return m_pages; }
    // The records for sending (the modified flags are cleared through it).
    std::map<int32_t, BookPage>& editPages() { return m_pages; }
    int32_t LineCount(int32_t page) const;
    // The text of a line ("" for a line the page does not have).
    const std::string& Line(int32_t page, int32_t line) const;
    // The lines that fit a page: 178 / line height, at most 20 (20 for a line height of 0).
    int32_t PageLines() const;
    bool LineFits(int32_t line) const { return line >= 0 && line < PageLines(); }
    // One more line would not fit.
    bool IsFull(int32_t page) const { return LineCount(page) >= PageLines(); }

    // The reflow steps; each answers whether the caller goes on. WrapLine breaks a line that
    // is too wide and moves the rest to the next line, or to the first line of the next page
    // (movedOut set); PushLastLine moves the last line of an overfull page to the front of the
    // next page; RemoveLine takes a line out and refills the freed last line of a full page
    // from the next page.
    bool WrapLine(int32_t page, int32_t line, bool& movedOut);
    bool PushLastLine(int32_t page);
    bool RemoveLine(int32_t page, int32_t line);

    // An editing key at the caret (a character, backspace, Enter, Delete, the arrows, Home,
    // End, Page Up and Page Down).
    KeyResult Key(int32_t key);
    // The caret on a page at a line and column, limited to what the page has and fits.
    void PlaceCaret(int32_t page, int32_t line, int32_t column);

    BookCaret caret;

private:
    KeyResult edit(int32_t key);
    bool move(int32_t key);
    void insertCharacter(int32_t key);
    void backspace();
    void enter();
    void join(int32_t page, int32_t line, int32_t intoPage);
    int32_t lineLength(int32_t page, int32_t line) const { return int32_t(Line(page, line).size()); }
    int32_t lastLine(int32_t page) const { return LineCount(page) > 0 ? LineCount(page) - 1 : 0; }
    void limitColumn() {
        if (caret.column > lineLength(caret.page, caret.line)) caret.column = lineLength(caret.page, caret.line);
    }

    int32_t m_pageCount;
    BookMeasure m_measure;
    std::map<int32_t, BookPage> m_pages;
    // Set by a step that had to drop text: the key is refused.
    bool m_lost = false;
};
