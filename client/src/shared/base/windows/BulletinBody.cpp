#include "windows/BulletinBody.h"

#include <algorithm>

BBBody::BBBody(BookMeasure measure, bool compose, int32_t rows)
    : m_measure(std::move(measure)), m_compose(compose), m_rows(std::max(rows, 1)) {}

const std::string& BBBody::Line(int32_t line) const {
    static const std::string none;
    return line >= 0 && line < count() ? m_lines[size_t(line)] : none;
}

void BBBody::SetRows(int32_t rows) { m_rows = std::max(rows, 1); }

void BBBody::AddLine(const std::string& text) {
    if (count() >= MAX_LINES) return;
    m_lines.push_back(text.substr(0, size_t(LINE_CHARS)));
}

int32_t BBBody::breakOf(const std::string& text) const {
    return FindLineBreak(text, WRAP_WIDTH, LINE_CHARS, m_measure.widthN);
}

void BBBody::keepCaretInView() {
    if (caretLine < first) first = caretLine;
    if (caretLine >= first + m_rows) first = caretLine - m_rows + 1;
    first = std::max(first, 0);
}

bool BBBody::WrapLine(int32_t line) {
    if (line < 0 || line >= count()) return false;
    const int32_t at = breakOf(m_lines[size_t(line)]);
    if (at < 0) return false;
    if (line == count() - 1) {
        if (count() >= (m_compose ? COMPOSE_LINES : MAX_LINES)) {
            m_lines[size_t(line)].resize(size_t(at));
            m_lost = true;
            return false;
        }
        m_lines.emplace_back();
    }
    std::string& here = m_lines[size_t(line)];
    m_lines[size_t(line) + 1].insert(0, here, size_t(at), std::string::npos);
    here.resize(size_t(at));
    if (caretLine == line && caretColumn >= at) {
        ++caretLine;
        caretColumn = std::max(caretColumn - at, 0);
        if (caretLine >= first + m_rows) ++first;
    }
    return true;
}

BBBody::KeyResult BBBody::Key(int32_t key) {
    if (!m_compose) return KeyResult::Nothing;
    const std::vector<std::string> lines = m_lines;
    const int32_t wasFirst = first, wasLine = caretLine, wasColumn = caretColumn;
    m_lost = false;
    KeyResult result = KeyResult::Edited;
    if (key == KEY_ENTER) {
        if (count() >= COMPOSE_LINES) return KeyResult::Refused;
        enter();
    } else if (key == KEY_BACKSPACE) {
        backspace();
    } else if (key >= 0xE000) {
        result = move(key) ? KeyResult::Moved : KeyResult::Nothing;
    } else if (key >= 32 && key < 256 && m_measure.hasGlyph && m_measure.hasGlyph(key)) {
        insertCharacter(key);
    } else {
        return KeyResult::Nothing;
    }
    if (m_lost) {
        m_lines = lines;
        first = wasFirst;
        caretLine = wasLine;
        caretColumn = wasColumn;
        return KeyResult::Refused;
    }
    caretColumn = std::clamp(caretColumn, 0, lineLength(caretLine));
    return result;
}

void BBBody::insertCharacter(int32_t key) {
    if (caretLine >= count()) {
        if (count() >= COMPOSE_LINES) {
            m_lost = true;
            return;
        }
        m_lines.emplace_back();
        caretLine = count() - 1;
        caretColumn = 0;
    }
    std::string& line = m_lines[size_t(caretLine)];
    caretColumn = std::clamp(caretColumn, 0, int32_t(line.size()));
    line.insert(size_t(caretColumn), 1, char(key));
    ++caretColumn;
    for (int32_t l = caretLine; WrapLine(l); ++l) {
    }
}

void BBBody::enter() {
    if (caretLine >= count()) {
        // The line after the last becomes a line of its own; the caret goes on past it.
        m_lines.emplace_back();
        caretLine = count();
    } else {
        std::string& line = m_lines[size_t(caretLine)];
        std::string tail = line.substr(size_t(std::min<int32_t>(caretColumn, int32_t(line.size()))));
        line.resize(line.size() - tail.size());
        m_lines.insert(m_lines.begin() + caretLine + 1, std::move(tail));
        ++caretLine;
    }
    caretColumn = 0;
    if (caretLine >= first + m_rows) ++first;
}

void BBBody::backspace() {
    if (caretColumn > 0 && caretLine < count()) {
        std::string& line = m_lines[size_t(caretLine)];
        caretColumn = std::min<int32_t>(caretColumn, int32_t(line.size()));
        if (caretColumn > 0) line.erase(size_t(caretColumn - 1), 1);
        --caretColumn;
        return;
    }
    if (caretLine == 0 || caretColumn > 0) return;
    const int32_t above = caretLine - 1;
    const int32_t oldLength = lineLength(above);
    if (caretLine < count()) {
        const std::string joined = m_lines[size_t(above)] + m_lines[size_t(caretLine)];
        const int32_t at = breakOf(joined);
        if (at >= 0) {
            m_lines[size_t(above)] = joined.substr(0, size_t(at));
            m_lines[size_t(caretLine)] = joined.substr(size_t(at));
        } else {
            m_lines[size_t(above)] = joined;
            m_lines.erase(m_lines.begin() + caretLine);
        }
    }
    caretLine = above;
    caretColumn = oldLength;
    if (count() == 1 && m_lines[0].empty()) {
        m_lines.clear();
        caretLine = caretColumn = 0;
    }
    keepCaretInView();
}

bool BBBody::move(int32_t key) {
    const int32_t wasLine = caretLine, wasColumn = caretColumn, wasFirst = first;
    switch (key) {
    case KEY_PAGE_UP: caretLine = 0; break;
    case KEY_PAGE_DOWN: caretLine = std::max(count() - 1, 0); break;
    case KEY_END: caretColumn = lineLength(caretLine); break;
    case KEY_HOME: caretColumn = 0; break;
    case KEY_LEFT:
        if (caretColumn > 0) {
            --caretColumn;
        } else if (caretLine > 0) {
            --caretLine;
            caretColumn = lineLength(caretLine);
        }
        break;
    case KEY_RIGHT:
        if (caretColumn < lineLength(caretLine)) {
            ++caretColumn;
        } else if (caretLine < count() && caretLine + 1 - first < m_rows) {
            ++caretLine;
            caretColumn = 0;
        }
        break;
    case KEY_UP:
        if (caretLine > 0) {
            --caretLine;
            if (caretLine < first) first = caretLine;
        }
        break;
    case KEY_DOWN:
        if (caretLine < count()) {
            ++caretLine;
            if (caretLine >= first + m_rows) ++first;
            if (caretLine == count()) caretColumn = 0;
        }
        break;
    default: return false;
    }
    return caretLine != wasLine || caretColumn != wasColumn || first != wasFirst;
}

void BBBody::PlaceCaret(int32_t px, int32_t py) {
    const int32_t lh = m_measure.lineHeight;
    // Lines of no height put the caret on the first line on view.
    const int32_t line = std::clamp(first + (lh > 0 && py > 0 ? py / lh : 0), 0, count());
    int32_t column = 0;
    if (line < count() && m_measure.widthN) {
        const std::string& text = m_lines[size_t(line)];
        while (column < int32_t(text.size()) && m_measure.widthN(column + 1, text.c_str()) <= px) ++column;
    }
    caretLine = line;
    caretColumn = column;
}

void BBBody::ScrollTo(int32_t position, int32_t range) {
    if (count() == 0) return;
    const int64_t at = range > 0 ? int64_t(std::max(position, 0)) * count() / range : 0;
    first = int32_t(std::clamp<int64_t>(at, 0, count() - 1));
}

bool BBBody::ScrollUp() {
    if (first <= 0) return false;
    --first;
    return true;
}

bool BBBody::ScrollDown() {
    if (first + 1 >= count()) return false;
    ++first;
    return true;
}
