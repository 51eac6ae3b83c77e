/*
 * Applies keys to page text held as lines and keeps the caret with the character it belongs to.
 * Key sorts a key into moves, which touch the caret alone, and edits, which run between a snapshot
 * of the pages and a comparison with it. An edit changes one spot, then a loop over WrapLine,
 * PushLastLine or RemoveLine carries the effect from line to line and page to page until a step
 * answers false. Steps change the records before they know whether the text has room, so m_lost
 * must reach edit, which puts the snapshot back.
 */
#include "windows/BookText.h"

#include <algorithm>
#include <utility>

#include "gumps/FontManager.h"

// When CalcInfo fails, lineHeight stays 0, which PageLines takes as no limit by height.
BookMeasure BookMeasure::OfFont(int font) {
    BookMeasure m;
    m.widthN = [font](int32_t count, const char* text) { return FontManager::GetStringWidthN(font, count, text); };
    m.hasGlyph = [font](int32_t code) { return FontManager::HasGlyph(font, code); };
    int w = 0, h = 0, b = 0;
    if (FontManager::CalcInfo(font, "Aq", &w, &h, &b)) m.lineHeight = h;
    return m;
}

// With a limit of 6 characters, "abc defg" first fails at index 6; the blank at 3 gives 4, so "abc
// " stays and "defg" moves on. A break is below the length, so the moved part is not empty.
int32_t FindLineBreak(const std::string& line, int32_t wrapWidth, int32_t maxChars, const TextWidthN& widthN) {
    const int32_t length = int32_t(line.size());
    int32_t over = -1;
    for (int32_t i = 0; i < length; ++i) {
        if (i >= maxChars || widthN(i + 1, line.c_str()) > wrapWidth) {
            over = i;
            break;
        }
    }
    if (over < 0) return -1;
    for (int32_t b = over - 1; b >= 2; --b)
        if (line[size_t(b)] == ' ') return b + 1;
    // At least one character stays: a lone character wider than the page has its line.
    const int32_t cut = std::max(over, 1);
    return cut < length ? cut : -1;
}

// A negative page count becomes 0, and Make then refuses each page number.
BookText::BookText(int32_t pageCount, BookMeasure measure)
    : m_pageCount(std::max(pageCount, 0)), m_measure(std::move(measure)) {}

BookPage* BookText::Find(int32_t page) {
    auto it = m_pages.find(page);
    return it == m_pages.end() ? nullptr : &it->second;
}

const BookPage* BookText::Find(int32_t page) const {
    auto it = m_pages.find(page);
    return it == m_pages.end() ? nullptr : &it->second;
}

// Creating a record leaves pointers to other pages valid, since std::map does not move its
// elements. WrapLine and join rely on this when they hold one page and make another.
BookPage* BookText::Make(int32_t page) {
    if (page < 1 || page > m_pageCount) return nullptr;
    return &m_pages[page];
}

int32_t BookText::LineCount(int32_t page) const {
    const BookPage* p = Find(page);
    return p ? p->lineCount() : 0;
}

// The reference points into the record itself, so it holds only until the page's lines change;
// join copies the text for that reason.
const std::string& BookText::Line(int32_t page, int32_t line) const {
    static const std::string none;
    const BookPage* p = Find(page);
    return p && line >= 0 && line < p->lineCount() ? p->lines[size_t(line)] : none;
}

// A line height of 14 gives 178 / 14 = 12 lines; a height of 8 would give 22 and is cut to 20.
int32_t BookText::PageLines() const {
    if (m_measure.lineHeight <= 0) return LINES;
    return std::min(LINES, PAGE_HEIGHT / m_measure.lineHeight);
}

// ---- The reflow steps ----

bool BookText::WrapLine(int32_t page, int32_t line, bool& movedOut) {
    movedOut = false;
    BookPage* p = Find(page);
    if (!p || line < 0 || line >= p->lineCount()) return false;
    p->modified = true;
    // The page is marked modified even when no break follows, because the caller has already
    // changed this line or put text in front of it.
    const int32_t cut = FindLineBreak(p->lines[size_t(line)], LINE_WIDTH, LINE_LENGTH, m_measure.widthN);
    if (cut < 0) return false;
    std::string tail = p->lines[size_t(line)].substr(size_t(cut));
    p->lines[size_t(line)].resize(size_t(cut));
    // A caret exactly at the break goes along to column 0 of the next line; with a break at 4,
    // column 7 becomes column 3.
    const bool caretFollows = caret.page == page && caret.line == line && caret.column >= cut;
    if (line == p->lineCount() - 1 && IsFull(page)) {
        if (page >= m_pageCount) {
            // Past the last page: the key that led here is refused.
            m_lost = true;
            return false;
        }
        BookPage* n = Make(page + 1);
        if (n->lines.empty()) n->lines.emplace_back();
        // The tail goes in front of the next page's first line instead of becoming a line of its
        // own, so that line may now be too wide and the caller has to wrap it next.
        n->lines[0].insert(0, tail);
        n->modified = true;
        if (caretFollows) caret = {page + 1, 0, caret.column - cut};
        movedOut = true;
        return true;
    }
    if (line == p->lineCount() - 1) p->lines.emplace_back();
    p->lines[size_t(line) + 1].insert(0, tail);
    if (caretFollows) caret = {page, line + 1, caret.column - cut};
    return true;
}

bool BookText::PushLastLine(int32_t page) {
    BookPage* p = Find(page);
    if (!p) return false;
    p->modified = true;
    // This ends the chain: the first page with room for the extra line takes it and nothing after
    // it shifts.
    if (p->lineCount() <= PageLines()) return false;
    std::string last = std::move(p->lines.back());
    p->lines.pop_back();
    if (page >= m_pageCount) {
        // An empty line may go; a line of text past the last page refuses the key.
        if (!last.empty()) m_lost = true;
        return false;
    }
    BookPage* n = Make(page + 1);
    n->lines.insert(n->lines.begin(), std::move(last));
    n->modified = true;
    return true;
}

bool BookText::RemoveLine(int32_t page, int32_t line) {
    BookPage* p = Find(page);
    if (!p || line < 0 || line >= p->lineCount()) return false;
    p->modified = true;
    // Fullness is taken before the erase, since afterwards the page is one line short and would
    // never draw text from the next page.
    const bool wasFull = IsFull(page);
    p->lines.erase(p->lines.begin() + line);
    BookPage* n = Find(page + 1);
    if (wasFull && n && !n->lines.empty()) {
        p->lines.push_back(n->lines[0]);
        n->lines[0].clear();
        n->modified = true;
        return true;
    }
    return false;
}

// ---- The keys ----

BookText::KeyResult BookText::Key(int32_t key) {
    if (key == KEY_DELETE) {
        // Delete is Right and then backspace; at the very end of the text nothing follows the
        // caret, and nothing is deleted.
        const BookCaret before = caret;
        if (!move(KEY_RIGHT)) return KeyResult::Nothing;
        const KeyResult r = edit(KEY_BACKSPACE);
        // The step to the right has to be undone here, because edit restores only the caret it was
        // given, which had already moved.
        if (r == KeyResult::Refused || r == KeyResult::Nothing) caret = before;
        return r;
    }
    // The upper bound of 256 keeps the arrow and paging codes from 0xE021 up out of the text; they
    // fall through to move, as does a character without a glyph.
    if (key == KEY_BACKSPACE || key == KEY_ENTER || (key >= 32 && key < 256 && m_measure.hasGlyph(key)))
        return edit(key);
    return move(key) ? KeyResult::Moved : KeyResult::Nothing;
}

BookText::KeyResult BookText::edit(int32_t key) {
    // The pages an edit can touch: the caret's page, the one before it (a join) and all after.
    const auto from = m_pages.lower_bound(caret.page - 1);
    const std::map<int32_t, BookPage> saved(from, m_pages.end());
    const BookCaret savedCaret = caret;
    m_lost = false;
    if (key == KEY_BACKSPACE) backspace();
    else if (key == KEY_ENTER) enter();
    else insertCharacter(key);
    if (m_lost) {
        // The whole range is erased before the copy goes back, which also drops records that the
        // refused key created.
        m_pages.erase(m_pages.lower_bound(savedCaret.page - 1), m_pages.end());
        m_pages.insert(saved.begin(), saved.end());
        caret = savedCaret;
        m_lost = false;
        return KeyResult::Refused;
    }
    const std::map<int32_t, BookPage> now(m_pages.lower_bound(savedCaret.page - 1), m_pages.end());
    return caret == savedCaret && now == saved ? KeyResult::Nothing : KeyResult::Edited;
}

void BookText::insertCharacter(int32_t key) {
    BookPage* p = Make(caret.page);
    if (!p || caret.line < 0 || caret.line >= LINES) return;
    // The line after the last becomes a line of the page.
    if (caret.line >= p->lineCount()) p->lines.resize(size_t(caret.line) + 1);
    std::string& line = p->lines[size_t(caret.line)];
    caret.column = std::clamp(caret.column, 0, int32_t(line.size()));
    line.insert(size_t(caret.column), 1, char(key));
    ++caret.column;
    p->modified = true;
    int32_t page = caret.page, at = caret.line;
    // Each round checks the line that just received a tail, and the loop ends at the first one
    // that fits or when text would leave the book.
    for (bool movedOut = false; WrapLine(page, at, movedOut);) {
        if (movedOut) {
            ++page;
            at = 0;
        } else {
            ++at;
        }
    }
}

void BookText::backspace() {
    BookPage* p = Find(caret.page);
    if (caret.column > 0) {
        if (!p || caret.line >= p->lineCount()) return;
        std::string& line = p->lines[size_t(caret.line)];
        caret.column = std::min(caret.column, int32_t(line.size()));
        if (caret.column == 0) return;
        // Only this line is shortened; words from the line below are not drawn up into the freed
        // room.
        line.erase(size_t(caret.column) - 1, 1);
        --caret.column;
        // A page left with one empty line has no lines.
        if (p->lineCount() == 1 && p->lines[0].empty()) p->lines.clear();
        p->modified = true;
    } else if (caret.line > 0) {
        join(caret.page, caret.line, caret.page);
    } else if (caret.page > 1) {
        // Page 1 is the cover spread's right page: nothing comes before it.
        join(caret.page, 0, caret.page - 1);
    }
}

// The line (page, line) appended to the line above it: line - 1 of the same page, or the last
// line of the page before. When the joined line is too wide the text after its break goes back
// to the line; else the line is taken out and the pages after it close up.
void BookText::join(int32_t page, int32_t line, int32_t intoPage) {
    const std::string text = Line(page, line);
    // The caret may stand on the line just after the last one, where there is no text to join and
    // no line to take out.
    const bool hasLine = line < LineCount(page);
    BookPage* into = Make(intoPage);
    if (!into) return;
    int32_t intoLine = intoPage == page ? line - 1 : into->lineCount() - 1;
    // The page before has no lines. It gets one only if there is text to receive; otherwise the
    // size check below skips the write.
    if (intoLine < 0) {
        intoLine = 0;
        if (!text.empty()) into->lines.emplace_back();
    }
    const int32_t oldLength = int32_t(Line(intoPage, intoLine).size());
    const std::string joined = Line(intoPage, intoLine) + text;
    const int32_t cut = FindLineBreak(joined, LINE_WIDTH, LINE_LENGTH, m_measure.widthN);
    if (into->lineCount() > intoLine) into->lines[size_t(intoLine)] = cut < 0 ? joined : joined.substr(0, size_t(cut));
    into->modified = true;
    if (cut >= 0) {
        BookPage* p = Make(page);
        if (p->lineCount() <= line) p->lines.resize(size_t(line) + 1);
        p->lines[size_t(line)] = joined.substr(size_t(cut));
        p->modified = true;
    } else if (hasLine) {
        // With 12 lines to a page, pages 1 and 2 full and 4 lines on page 3, removing a line of
        // page 1 draws one line from page 2, which draws one from page 3, leaving 3 there.
        for (int32_t at = page, from = line; RemoveLine(at, from); ++at, from = 0) {
        }
    }
    caret = {intoPage, intoLine, oldLength};
    // A break before the old end leaves the caret in the line below, before the same text.
    if (cut >= 0 && oldLength > cut) caret = {page, line, oldLength - cut};
}

void BookText::enter() {
    BookPage* p = Make(caret.page);
    if (!p || caret.line < 0 || caret.line >= LINES) return;
    if (caret.line >= p->lineCount()) {
        p->lines.resize(size_t(caret.line) + 1);
    } else {
        std::string& line = p->lines[size_t(caret.line)];
        caret.column = std::clamp(caret.column, 0, int32_t(line.size()));
        std::string tail = line.substr(size_t(caret.column));
        line.resize(size_t(caret.column));
        // The page may hold one line too many until the loop below pushes its last line onward.
        p->lines.insert(p->lines.begin() + caret.line + 1, std::move(tail));
    }
    p->modified = true;
    for (int32_t page = caret.page; PushLastLine(page); ++page) {
    }
    caret.column = 0;
    if (LineFits(caret.line + 1)) ++caret.line;
    else if (caret.page + 1 <= m_pageCount) caret = {caret.page + 1, 0, 0};
}

// Up and Down cross only between the two pages of a spread, while Left and Right stay on their
// page. Columns carried to a shorter line are trimmed once at the end, before the comparison that
// decides whether the key moved anything.
bool BookText::move(int32_t key) {
    const BookCaret before = caret;
    const int32_t count = LineCount(caret.page);
    const bool left = caret.page % 2 == 0;
    switch (key) {
    case KEY_LEFT:
        if (caret.column > 0) --caret.column;
        else if (caret.line > 0) caret.column = lineLength(caret.page, --caret.line);
        break;
    case KEY_RIGHT:
        if (caret.column < lineLength(caret.page, caret.line)) ++caret.column;
        else if (caret.line + 1 <= count && LineFits(caret.line + 1)) caret = {caret.page, caret.line + 1, 0};
        break;
    case KEY_UP:
        if (caret.line > 0) {
            --caret.line;
        } else if (!left && caret.page >= 3) {
            const int32_t to = caret.page - 1;
            caret.page = to;
            caret.line = LineFits(LineCount(to)) ? LineCount(to) : std::max(LineCount(to) - 1, 0);
        }
        break;
    case KEY_DOWN:
        if (left) {
            if (caret.line < count && LineFits(caret.line + 1)) ++caret.line;
            else if (caret.page + 1 <= m_pageCount) caret = {caret.page + 1, 0, caret.column};
        } else if (caret.line < count && LineFits(caret.line + 1)) {
            ++caret.line;
        }
        break;
    case KEY_HOME: caret.column = 0; break;
    case KEY_END: caret.column = lineLength(caret.page, caret.line); break;
    case KEY_PAGE_UP:
        if (caret.line > 0) caret.line = 0;
        else if (caret.page >= 2) --caret.page;
        break;
    case KEY_PAGE_DOWN:
        if (caret.line < lastLine(caret.page)) {
            caret.line = lastLine(caret.page);
        } else if (caret.page + 1 <= m_pageCount) {
            ++caret.page;
            caret.line = std::min(caret.line, lastLine(caret.page));
        }
        break;
    default: return false;
    }
    limitColumn();
    return !(caret == before);
}

void BookText::PlaceCaret(int32_t page, int32_t line, int32_t column) {
    const int32_t count = LineCount(page);
    line = std::clamp(line, 0, count);
    if (count == 1 && Line(page, 0).empty()) line = 0;
    if (!LineFits(line)) line = std::max(line - 1, 0);
    caret = {page, line, std::clamp(column, 0, lineLength(page, line))};
}
