// The body of a bulletin message apart from its window: its lines, the first line on view, the
// caret, and in compose mode the editing keys with the word wrap at 213 pixels. It measures
// through BookMeasure (the book's wrap rule, FindLineBreak), so the window gives it font 9 and
// a test a fixed-width font.
//
// No key loses composed text: a character or Enter whose wrap would push text past the last
// line a composed body may hold is refused and leaves the body as it was. No line holds more
// than 80 characters, whatever the font.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "windows/BookText.h"

class BBBody {
public:
    static constexpr int32_t MAX_LINES = 80;
    static constexpr int32_t LINE_CHARS = 80;
    // A composed body keeps one line spare after its last.
    static constexpr int32_t COMPOSE_LINES = MAX_LINES - 1;
    static constexpr int32_t WRAP_WIDTH = 213;
    static constexpr int32_t KEY_BACKSPACE = 8, KEY_ENTER = 13, KEY_PAGE_UP = 0xE021, KEY_PAGE_DOWN = 0xE022,
                             KEY_END = 0xE023, KEY_HOME = 0xE024, KEY_LEFT = 0xE025, KEY_UP = 0xE026,
                             KEY_RIGHT = 0xE027, KEY_DOWN = 0xE028;
    enum class KeyResult { Nothing, Moved, Edited, Refused };

    // rows: the lines the text area shows (at least 1).
    BBBody(BookMeasure measure, bool compose, int32_t rows);

    const std::vector<std::string>& lines() const { return m_lines; }
    int32_t count() const { return int32_t(m_lines.size()); }
    const std::string& Line(int32_t line) const;
    bool compose() const { return m_compose; }
    const BookMeasure& measure() const { return m_measure; }
    int32_t rows() const { return m_rows; }
    void SetRows(int32_t rows);

    // A received line: cut at 80 characters; nothing past the 80th line.
    void AddLine(const std::string& text);

    // The body's word wrap of one line; whether the caller goes on with the next.
    bool WrapLine(int32_t line);
    // An editing key (compose mode only; else nothing).
    KeyResult Key(int32_t key);
    // A click in the text area, relative to its top-left corner: the caret on the line under
    // it (at most the line after the last) at the characters that fit left of it.
    void PlaceCaret(int32_t px, int32_t py);

    // The view: the thumb's position of range, and the scroll buttons (false when at an end).
    void ScrollTo(int32_t position, int32_t range);
    bool ScrollUp();
    bool ScrollDown();

    int32_t first = 0;
    int32_t caretLine = 0;
    int32_t caretColumn = 0;

private:
    void insertCharacter(int32_t key);
    void enter();
    void backspace();
    bool move(int32_t key);
    void keepCaretInView();
    int32_t lineLength(int32_t line) const { return int32_t(Line(line).size()); }
    int32_t breakOf(const std::string& text) const;

    BookMeasure m_measure;
    bool m_compose;
    int32_t m_rows;
    std::vector<std::string> m_lines;
    // Set by a wrap that had to drop text: the key is refused.
    bool m_lost = false;
};
