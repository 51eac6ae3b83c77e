// The body of a bulletin message alone, measured with a fixed-width font of 6 pixels a glyph
// and lines 10 high: the word wrap at 213 pixels (35 glyphs), the refusal of a key that would
// push text past the 79th line, the 80-character limit whatever the font, the caret placed by
// a click in a scrolled body, the arrows, Page Up and Down, Enter and backspace.
#include "windows/BulletinBody.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int32_t GLYPH = 6, LINE = 10, ROWS = 5;
using Lines = std::vector<std::string>;

// The width depends only on the number of characters, never on the text, so each wrap position can
// be worked out by hand. The glyph width is captured by value because the closure outlives this
// call. Codes 32 to 126 have a glyph, which makes 127 the first printable-range neighbour that is
// refused.
BookMeasure fixedFont(int32_t glyph, int32_t lineHeight) {
    BookMeasure m;
    m.widthN = [glyph](int32_t count, const char*) { return count * glyph; };
    m.hasGlyph = [](int32_t code) { return code >= 32 && code < 127; };
    m.lineHeight = lineHeight;
    return m;
}

// Caret and first line are written straight into the fields after the lines are in, so a case can
// start from any state without playing the keys that lead there. A line equal to the number of
// lines is allowed: the caret may stand on the line after the last.
BBBody composed(const Lines& lines, int32_t line, int32_t column, int32_t first = 0) {
    BBBody b(fixedFont(GLYPH, LINE), true, ROWS);
    for (const std::string& l : lines) b.AddLine(l);
    b.caretLine = line;
    b.caretColumn = column;
    b.first = first;
    return b;
}

// The cast to uint8_t keeps a character above 127 from reaching Key as a negative number.
void type(BBBody& b, const std::string& keys) {
    for (char c : keys) b.Key(uint8_t(c));
}

// The longest line of x that still fits in the 6-pixel font: one more glyph must wrap.
const std::string X35(35, 'x');

// One table row: the body and caret before, the keys pressed in order, and the body, caret and
// first line on view expected after the last of them.
struct KeyCase {
    const char* name;
    Lines before;
    int32_t line, column, first;
    std::vector<int32_t> keys;
    Lines after;
    int32_t afterLine, afterColumn, afterFirst;
};

std::vector<int32_t> chars(const std::string& s) { return std::vector<int32_t>(s.begin(), s.end()); }

TEST(BulletinBodyTest, ComposeKeys) {
    const KeyCase cases[] = {
        {"typing into an empty body adds its first line", {}, 0, 0, 0, chars("hi"), {"hi"}, 0, 2, 0},
        {"the 36th glyph breaks before itself", {X35}, 0, 35, 0, chars("y"), {X35, "y"}, 1, 1, 0},
        {"a word passing 213 pixels moves down after the blank",
         {std::string(30, 'x') + " abcd"}, 0, 35, 0, chars("e"), {std::string(30, 'x') + " ", "abcde"}, 1, 5, 0},
        {"a wrap carries the rest into the next line", {X35, "zz"}, 0, 0, 0, chars("a"),
         {"a" + std::string(34, 'x'), "xzz"}, 0, 1, 0},
        {"Enter splits at the caret", {"abcdef"}, 0, 2, 0, {13}, {"ab", "cdef"}, 1, 0, 0},
        {"Enter past the last line adds a line", {"ab"}, 1, 0, 0, {13}, {"ab", ""}, 2, 0, 0},
        {"Enter scrolls when the caret leaves the view", {"a", "b", "c", "d", "e"}, 4, 1, 0, {13},
         {"a", "b", "c", "d", "e", ""}, 5, 0, 1},
        {"backspace removes the character before the caret", {"abc"}, 0, 2, 0, {8}, {"ac"}, 0, 1, 0},
        {"backspace at column 0 joins the line above", {"ab", "cd"}, 1, 0, 0, {8}, {"abcd"}, 0, 2, 0},
        {"a join that overflows leaves the rest below", {"aaaa ", "bbbb " + std::string(30, 'c')}, 1, 0, 0, {8},
         {"aaaa bbbb ", std::string(30, 'c')}, 0, 5, 0},
        {"a body left with one empty line is empty", {"", ""}, 1, 0, 0, {8}, {}, 0, 0, 0},
        {"left at column 0 goes to the end of the line above", {"abc", "de"}, 1, 0, 0, {BBBody::KEY_LEFT},
         {"abc", "de"}, 0, 3, 0},
        {"right at the end goes to the next line", {"abc", "de"}, 0, 3, 0, {BBBody::KEY_RIGHT}, {"abc", "de"}, 1, 0, 0},
        {"right at the last line's end reaches the line after it", {"abc"}, 0, 3, 0, {BBBody::KEY_RIGHT}, {"abc"}, 1,
         0, 0},
        {"right stops at the view's bottom row", {"a", "b", "c", "d", "e", "f"}, 4, 1, 0, {BBBody::KEY_RIGHT},
         {"a", "b", "c", "d", "e", "f"}, 4, 1, 0},
        {"up scrolls the view", {"a", "b", "c"}, 1, 1, 1, {BBBody::KEY_UP}, {"a", "b", "c"}, 0, 1, 0},
        {"up stops at line 0", {"a"}, 0, 1, 0, {BBBody::KEY_UP}, {"a"}, 0, 1, 0},
        {"down to the line after the last takes column 0", {"abc"}, 0, 2, 0, {BBBody::KEY_DOWN}, {"abc"}, 1, 0, 0},
        {"down limits the column and scrolls", {"abcdef", "a", "b", "c", "d", "e"}, 4, 0, 0,
         {BBBody::KEY_DOWN}, {"abcdef", "a", "b", "c", "d", "e"}, 5, 0, 1},
        {"page up and down", {"abc", "de", "fghi"}, 1, 1, 0, {BBBody::KEY_PAGE_DOWN, BBBody::KEY_END},
         {"abc", "de", "fghi"}, 2, 4, 0},
        {"page up to line 0 and home", {"abc", "de"}, 1, 2, 0, {BBBody::KEY_PAGE_UP, BBBody::KEY_HOME},
         {"abc", "de"}, 0, 0, 0},
        {"a key with no glyph does nothing", {"ab"}, 0, 1, 0, {0x7F, 0xE070}, {"ab"}, 0, 1, 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        BBBody b = composed(c.before, c.line, c.column, c.first);
        // The keys share one body, so a row with two keys checks the second from the state the
        // first one left.
        for (int32_t key : c.keys) b.Key(key);
        EXPECT_EQ(b.lines(), c.after);
        EXPECT_EQ(b.caretLine, c.afterLine);
        EXPECT_EQ(b.caretColumn, c.afterColumn);
        EXPECT_EQ(b.first, c.afterFirst);
    }
}

// 79 full lines: a character or Enter that would need an 80th line is refused and changes
// nothing; one that fits still goes in.
TEST(BulletinBodyTest, AKeyThatWouldPushTextPastLine79IsRefused) {
    Lines full(size_t(BBBody::COMPOSE_LINES), X35);
    full[40] = "ab";
    struct Case {
        const char* name;
        int32_t line, column, key;
        BBBody::KeyResult result;
    };
    const Case cases[] = {
        {"a character at the last line's end", 78, 35, 'y', BBBody::KeyResult::Refused},
        {"a character whose wrap runs down to the last line", 50, 0, 'y', BBBody::KeyResult::Refused},
        {"a character on the line after the last", 79, 0, 'y', BBBody::KeyResult::Refused},
        {"Enter", 10, 3, 13, BBBody::KeyResult::Refused},
        {"a character into a line with room", 40, 2, 'c', BBBody::KeyResult::Edited},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BBBody b = composed(full, c.line, c.column, 70);
        EXPECT_EQ(b.Key(c.key), c.result);
        if (c.result == BBBody::KeyResult::Refused) {
            EXPECT_EQ(b.lines(), full) << "no text is lost";
            EXPECT_EQ(b.caretLine, c.line);
            EXPECT_EQ(b.caretColumn, c.column);
            EXPECT_EQ(b.first, 70);
        } else {
            EXPECT_EQ(b.Line(40), "abc");
            // The edit fits into its own line: 79 lines before, 79 after.
            EXPECT_EQ(b.count(), BBBody::COMPOSE_LINES);
        }
    }
}

TEST(BulletinBodyTest, NoLineHoldsMoreThan80CharactersWhateverTheFont) {
    BBBody narrow(fixedFont(1, LINE), true, ROWS);
    // 85 glyphs of 1 pixel are far below 213 pixels and hold no blank to break at, so only the
    // character limit can split them, into 80 and 5.
    type(narrow, std::string(85, 'n'));
    ASSERT_EQ(narrow.count(), 2);
    EXPECT_EQ(narrow.Line(0).size(), 80u) << "1-pixel glyphs would fit 213 of them";
    EXPECT_EQ(narrow.Line(1).size(), 5u);
    // With false the body is a message being read: AddLine still fills it, but Key answers
    // Nothing.
    BBBody shown(fixedFont(1, LINE), false, ROWS);
    shown.AddLine(std::string(120, 'r'));
    // With the long line this makes 101 calls of AddLine, and the count must stop at MAX_LINES.
    for (int i = 0; i < 100; ++i) shown.AddLine("x");
    EXPECT_EQ(shown.Line(0).size(), 80u);
    EXPECT_EQ(shown.count(), BBBody::MAX_LINES);
    EXPECT_EQ(shown.Key('a'), BBBody::KeyResult::Nothing) << "a shown message takes no keys";
}

TEST(BulletinBodyTest, AClickPlacesTheCaretInAScrolledBody) {
    Lines lines;
    for (int i = 0; i < 20; ++i) lines.push_back("line" + std::to_string(i));
    struct Case {
        int32_t first, px, py, line, column;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0},     {5, 13, 25, 7, 2},   {5, 200, 5, 5, 5},
        {18, 8, 15, 19, 1},  {18, 8, 25, 20, 0},  {18, 8, 45, 20, 0},
    };
    for (const Case& c : cases) {
        BBBody b = composed(lines, 0, 0, c.first);
        b.PlaceCaret(c.px, c.py);
        EXPECT_EQ(b.caretLine, c.line) << c.first << " " << c.px << "," << c.py;
        EXPECT_EQ(b.caretColumn, c.column) << c.first << " " << c.px << "," << c.py;
    }
    // Lines of no height: the first line on view, nothing divided by 0.
    BBBody flat(fixedFont(GLYPH, 0), true, 0);
    flat.AddLine("abc");
    flat.PlaceCaret(7, 90);
    EXPECT_EQ(flat.caretLine, 0);
    // The column still comes from x: 7 pixels are past the first 6-pixel glyph.
    EXPECT_EQ(flat.caretColumn, 1);
}

TEST(BulletinBodyTest, TheThumbAndTheScrollButtons) {
    Lines lines(10, "l");
    struct Case {
        int32_t position, range, first;
    };
    const Case cases[] = {{0, 10, 0}, {5, 10, 5}, {10, 10, 9}, {3, 0, 0}, {-2, 10, 0}};
    for (const Case& c : cases) {
        BBBody b = composed(lines, 0, 0, 4);
        b.ScrollTo(c.position, c.range);
        EXPECT_EQ(b.first, c.first) << c.position << "/" << c.range;
    }
    BBBody b = composed(lines, 0, 0, 8);
    EXPECT_TRUE(b.ScrollDown());
    EXPECT_FALSE(b.ScrollDown()) << "the last line stays on view";
    b.first = 0;
    EXPECT_FALSE(b.ScrollUp());
    // An empty body has no last line to stop at, so first must stay 0 and not become -1.
    BBBody none = composed({}, 0, 0, 0);
    none.ScrollTo(5, 10);
    EXPECT_EQ(none.first, 0);
}

}  // namespace
