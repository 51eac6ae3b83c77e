// The book text apart from its window, measured with a fixed-width font (every character 6
// pixels wide, so a line holds 26; lines 40 pixels apart, so a page holds 4): the reflow of
// each editing key as a table of pages and caret before, the key, and pages and caret after;
// the refused keys that would push text past the last page; the break rule; and the limits of
// 79 characters and 20 lines that hold whatever the font.
#include "windows/BookText.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Pages = std::map<int32_t, std::vector<std::string>>;

// Builds a measure that looks only at the number of characters and never at the text. At 6 pixels,
// 26 characters take 156 and fit, while 27 take 162 and do not. Codes 32 to 126 have glyphs, so
// 127 is a key the text must ignore.
BookMeasure fixedFont(int32_t glyphWidth, int32_t lineHeight) {
    BookMeasure m;
    m.widthN = [glyphWidth](int32_t count, const char*) { return count * glyphWidth; };
    m.hasGlyph = [](int32_t code) { return code >= 32 && code < 127; };
    m.lineHeight = lineHeight;
    return m;
}

// Puts lines and caret in directly, without the limits of PlaceCaret or of the editing keys, so a
// case must start from a state the book could really reach.
BookText bookOf(int32_t pageCount, const Pages& pages, BookCaret caret, BookMeasure m = fixedFont(6, 40)) {
    BookText t(pageCount, std::move(m));
    // Make returns null for a page outside 1 to pageCount, so each page listed in a case has to
    // lie in that range.
    for (const auto& [number, lines] : pages) t.Make(number)->lines = lines;
    t.caret = caret;
    return t;
}

// The pages that hold lines (a record emptied by the edit counts as none).
Pages linesOf(const BookText& t) {
    // An edit may leave a page record without lines. Dropping it here lets a case write its
    // expected pages as if the record were not there.
    Pages out;
    for (const auto& [number, page] : t.pages())
        if (!page.lines.empty()) out[number] = page.lines;
    return out;
}

// Carets are compared as text, so a failure prints something like "(1,2,0)" for page, line and
// column.
std::string caretText(const BookCaret& c) {
    return "(" + std::to_string(c.page) + "," + std::to_string(c.line) + "," + std::to_string(c.column) + ")";
}

// Z26 fills a line exactly and has no blank to break at. Z25 and Z24 leave room for one or two
// characters in front.
const std::string Z24(24, 'z'), Z25(25, 'z'), Z26(26, 'z');
constexpr int32_t BS = BookText::KEY_BACKSPACE, ENTER = BookText::KEY_ENTER;
using R = BookText::KeyResult;

// One row of the table: a book, one key, and everything that may differ afterwards. A key that
// does nothing or is refused has to repeat its starting pages and caret, which proves that nothing
// moved.
struct Case {
    const char* what;
    int32_t pageCount;
    // Pages that are not listed have no record at all, which is how an unwritten page looks.
    Pages before;
    // Page counts from 1, line and column from 0. The line may be one past the last while the page
    // has room, and the column may equal the line's length. {1, 1, 0} on a page with the one line
    // "a" is the empty place under it.
    BookCaret caret;
    // Holds either a character or one of the KEY_ constants, since both go through the same Key
    // call.
    int32_t key;
    Pages after;
    // The caret stays with the text it stood in. Joining "ff gg" to a line of 24 characters puts
    // it at column 24; the break at 20 then sends the tail down, and the caret lands on the next
    // line at column 4.
    BookCaret caretAfter;
    // Edited means that text changed, Moved that only the caret did, Nothing that the key had no
    // effect, and Refused that text would have been lost past the last page. Pushing an empty line
    // off the end loses no text, so that counts as Edited.
    R result;
};

// The first case, traced: the line holds 26 characters and 'g' makes 27, one too many. The last
// blank is at index 24, so the line keeps 25 characters and "fg" moves down with the caret at
// column 2. If the next line holds 25 z's, "fg" goes in front, that line is 27 long without a
// blank, and it breaks at 26, leaving one "z" for a third line. The same chain runs on from page
// to page when a page is full.
const Case CASES[] = {
    // Typing and wrapping.
    {"typing past the margin moves the last word", 5, {{1, {"aaaa bbbb cccc dddd eeee f"}}}, {1, 0, 26}, 'g',
     {{1, {"aaaa bbbb cccc dddd eeee ", "fg"}}}, {1, 1, 2}, R::Edited},
    {"a word wider than the page breaks before the overflowing character", 5, {{1, {Z26}}}, {1, 0, 26}, 'z',
     {{1, {Z26, "z"}}}, {1, 1, 1}, R::Edited},
    {"a blank at index 1 is no break", 5, {{1, {"a " + Z24}}}, {1, 0, 26}, 'z', {{1, {"a " + Z24, "z"}}},
     {1, 1, 1}, R::Edited},
    {"a blank at index 0 is no break", 5, {{1, {" " + Z25}}}, {1, 0, 26}, 'z', {{1, {" " + Z25, "z"}}}, {1, 1, 1},
     R::Edited},
    {"a blank at index 2 is a break", 5, {{1, {"ab " + std::string(23, 'z')}}}, {1, 0, 26}, 'z',
     {{1, {"ab ", Z24}}}, {1, 1, 24}, R::Edited},
    {"a caret before the break stays", 5, {{1, {"aaaa bbbb cccc dddd eeee f"}}}, {1, 0, 0}, 'x',
     {{1, {"xaaaa bbbb cccc dddd eeee ", "f"}}}, {1, 0, 1}, R::Edited},
    {"the wrapped text goes in front of the next line and wraps it on", 5,
     {{1, {"aaaa bbbb cccc dddd eeee f", Z25}}}, {1, 0, 26}, 'g', {{1, {"aaaa bbbb cccc dddd eeee ", "fg" + Z24, "z"}}},
     {1, 1, 2}, R::Edited},
    {"a wrap into the next spread with the caret following", 5,
     {{1, {"l0", "l1", "l2", "aaaa bbbb cccc dddd eeee f"}}}, {1, 3, 26}, 'g',
     {{1, {"l0", "l1", "l2", "aaaa bbbb cccc dddd eeee "}}, {2, {"fg"}}}, {2, 0, 2}, R::Edited},
    {"a wrap into the right page in front of its text, wrapping it on", 5,
     {{2, {"l0", "l1", "l2", "aaaa bbbb cccc dddd eeee f"}}, {3, {Z25}}}, {2, 3, 26}, 'g',
     {{2, {"l0", "l1", "l2", "aaaa bbbb cccc dddd eeee "}}, {3, {"fg" + Z24, "z"}}}, {3, 0, 2}, R::Edited},
    {"a character on the line after the last gives the page that line", 5, {{1, {"a"}}}, {1, 1, 0}, 'b',
     {{1, {"a", "b"}}}, {1, 1, 1}, R::Edited},
    {"a character without a glyph does nothing", 5, {{1, {"a"}}}, {1, 0, 1}, 0x7F, {{1, {"a"}}}, {1, 0, 1},
     R::Nothing},

    // Backspace.
    {"backspace removes the character before the caret", 5, {{1, {"abc"}}}, {1, 0, 2}, BS, {{1, {"ac"}}},
     {1, 0, 1}, R::Edited},
    {"a page left with one empty line has none", 5, {{1, {"a"}}}, {1, 0, 1}, BS, {}, {1, 0, 0}, R::Edited},
    {"backspace at column 0 joins the line to the one above", 5, {{1, {"abc", "def", "g"}}}, {1, 1, 0}, BS,
     {{1, {"abcdef", "g"}}}, {1, 0, 3}, R::Edited},
    {"a join that needs a break gives the rest back to the line", 5,
     {{1, {"aaaa bbbb cccc dddd eeee", "ff gg"}}}, {1, 1, 0}, BS, {{1, {"aaaa bbbb cccc dddd ", "eeeeff gg"}}},
     {1, 1, 4}, R::Edited},
    {"a join on a full page pulls up the next page's first line", 5, {{1, {"a", "b", "c", "d"}}, {2, {"e", "f"}}},
     {1, 1, 0}, BS, {{1, {"ab", "c", "d", "e"}}, {2, {"f"}}}, {1, 0, 1}, R::Edited},
    {"backspace at line 0 of the right page joins into the left page", 5, {{2, {"x"}}, {3, {"yz"}}}, {3, 0, 0}, BS,
     {{2, {"xyz"}}}, {2, 0, 1}, R::Edited},
    {"backspace on spread 2 goes back to the cover's page", 5, {{1, {"one"}}, {2, {"hello"}}}, {2, 0, 0}, BS,
     {{1, {"onehello"}}}, {1, 0, 3}, R::Edited},
    {"backspace into an empty page before gives it the line", 5, {{3, {"abc"}}}, {3, 0, 0}, BS, {{2, {"abc"}}},
     {2, 0, 0}, R::Edited},
    {"backspace at line 0 of the cover's page does nothing", 5, {{1, {"abc"}}}, {1, 0, 0}, BS, {{1, {"abc"}}},
     {1, 0, 0}, R::Nothing},

    // Enter.
    {"Enter splits the line at the caret", 5, {{1, {"abcdef"}}}, {1, 0, 3}, ENTER, {{1, {"abc", "def"}}},
     {1, 1, 0}, R::Edited},
    {"Enter on a full page pushes the last line to the next page", 5, {{1, {"a", "b", "c", "d"}}, {2, {"e"}}},
     {1, 1, 1}, ENTER, {{1, {"a", "b", "", "c"}}, {2, {"d", "e"}}}, {1, 2, 0}, R::Edited},
    {"Enter on the last line of a full left page puts the caret on the right page", 5,
     {{2, {"a", "b", "c", "de"}}}, {2, 3, 1}, ENTER, {{2, {"a", "b", "c", "d"}}, {3, {"e"}}}, {3, 0, 0}, R::Edited},
    {"Enter on the last line of a full right page goes to the next spread", 5, {{3, {"a", "b", "c", "de"}}},
     {3, 3, 1}, ENTER, {{3, {"a", "b", "c", "d"}}, {4, {"e"}}}, {4, 0, 0}, R::Edited},

    // Keys refused because text would go past the last page.
    {"a character whose wrap passes the last page is refused", 2,
     {{2, {"l0", "l1", "l2", "aaaa bbbb cccc dddd eeee f"}}}, {2, 3, 26}, 'g',
     {{2, {"l0", "l1", "l2", "aaaa bbbb cccc dddd eeee f"}}}, {2, 3, 26}, R::Refused},
    {"a character that pushes text off through a full page chain is refused", 3,
     {{2, {"a", "b", "c", Z26}}, {3, {Z26, Z26, Z26, Z26}}}, {2, 3, 26}, 'z',
     {{2, {"a", "b", "c", Z26}}, {3, {Z26, Z26, Z26, Z26}}}, {2, 3, 26}, R::Refused},
    {"Enter that pushes a line of text off the last page is refused", 2, {{2, {"a", "b", "c", "d"}}}, {2, 0, 1},
     ENTER, {{2, {"a", "b", "c", "d"}}}, {2, 0, 1}, R::Refused},
    {"Enter whose pushed-off line is empty loses nothing", 2, {{2, {"a", "b", "c", ""}}}, {2, 0, 1}, ENTER,
     {{2, {"a", "", "b", "c"}}}, {2, 1, 0}, R::Edited},
    {"Enter on the last line of the last page stays on its line", 2, {{2, {"a", "b", "c"}}}, {2, 3, 0}, ENTER,
     {{2, {"a", "b", "c", ""}}}, {2, 3, 0}, R::Edited},

    // Caret keys.
    {"Left at column 0 goes to the end of the line above", 5, {{1, {"abc", "d"}}}, {1, 1, 0}, BookText::KEY_LEFT,
     {{1, {"abc", "d"}}}, {1, 0, 3}, R::Moved},
    {"Left at line 0 column 0 does nothing", 5, {{1, {"abc"}}}, {1, 0, 0}, BookText::KEY_LEFT, {{1, {"abc"}}},
     {1, 0, 0}, R::Nothing},
    {"Right at the end of the last line goes to the line after it", 5, {{1, {"ab"}}}, {1, 0, 2},
     BookText::KEY_RIGHT, {{1, {"ab"}}}, {1, 1, 0}, R::Moved},
    {"Right at the end of a full page does nothing", 5, {{1, {"a", "b", "c", "d"}}}, {1, 3, 1},
     BookText::KEY_RIGHT, {{1, {"a", "b", "c", "d"}}}, {1, 3, 1}, R::Nothing},
    {"Up limits the column to the line above", 5, {{1, {"ab", "cdef"}}}, {1, 1, 4}, BookText::KEY_UP,
     {{1, {"ab", "cdef"}}}, {1, 0, 2}, R::Moved},
    {"Up at line 0 of the right page goes to the line after the left page's last", 5, {{2, {"a", "b"}}},
     {3, 0, 0}, BookText::KEY_UP, {{2, {"a", "b"}}}, {2, 2, 0}, R::Moved},
    {"Up into a full left page goes to its last line", 5, {{2, {"a", "b", "c", "dd"}}}, {3, 0, 0},
     BookText::KEY_UP, {{2, {"a", "b", "c", "dd"}}}, {2, 3, 0}, R::Moved},
    {"Up at line 0 of the left page does nothing", 5, {{2, {"a"}}}, {2, 0, 0}, BookText::KEY_UP, {{2, {"a"}}},
     {2, 0, 0}, R::Nothing},
    {"Down on the left page goes to the next line", 5, {{2, {"abcdef", "gh"}}}, {2, 0, 5}, BookText::KEY_DOWN,
     {{2, {"abcdef", "gh"}}}, {2, 1, 2}, R::Moved},
    {"Down from the line after the last goes to the right page", 5, {{2, {"a"}}}, {2, 1, 0}, BookText::KEY_DOWN,
     {{2, {"a"}}}, {3, 0, 0}, R::Moved},
    {"Down on the right page stops at the line after the last", 5, {{3, {"a"}}}, {3, 1, 0}, BookText::KEY_DOWN,
     {{3, {"a"}}}, {3, 1, 0}, R::Nothing},
    {"Home", 5, {{1, {"abc"}}}, {1, 0, 2}, BookText::KEY_HOME, {{1, {"abc"}}}, {1, 0, 0}, R::Moved},
    {"End", 5, {{1, {"abc"}}}, {1, 0, 1}, BookText::KEY_END, {{1, {"abc"}}}, {1, 0, 3}, R::Moved},
    {"Page Up goes to line 0", 5, {{3, {"abc", "d", "efgh"}}}, {3, 2, 4}, BookText::KEY_PAGE_UP,
     {{3, {"abc", "d", "efgh"}}}, {3, 0, 3}, R::Moved},
    {"Page Up at line 0 of the right page goes to the left page", 5, {{2, {"x"}}, {3, {"abc"}}}, {3, 0, 2},
     BookText::KEY_PAGE_UP, {{2, {"x"}}, {3, {"abc"}}}, {2, 0, 1}, R::Moved},
    {"Page Up at line 0 of the left page goes to the previous spread", 5, {{1, {"ab"}}, {2, {"x"}}}, {2, 0, 0},
     BookText::KEY_PAGE_UP, {{1, {"ab"}}, {2, {"x"}}}, {1, 0, 0}, R::Moved},
    {"Page Up on the cover's page does nothing", 5, {{1, {"ab"}}}, {1, 0, 0}, BookText::KEY_PAGE_UP,
     {{1, {"ab"}}}, {1, 0, 0}, R::Nothing},
    {"Page Down goes to the last line", 5, {{2, {"a", "b", "cd"}}}, {2, 0, 1}, BookText::KEY_PAGE_DOWN,
     {{2, {"a", "b", "cd"}}}, {2, 2, 1}, R::Moved},
    {"Page Down at the last line goes to the right page, limited to its lines", 5,
     {{2, {"a", "b", "cd"}}, {3, {"xyz"}}}, {2, 2, 2}, BookText::KEY_PAGE_DOWN,
     {{2, {"a", "b", "cd"}}, {3, {"xyz"}}}, {3, 0, 2}, R::Moved},
    {"Page Down on the last page does nothing", 5, {{5, {"a"}}}, {5, 0, 0}, BookText::KEY_PAGE_DOWN, {{5, {"a"}}},
     {5, 0, 0}, R::Nothing},
    {"Delete removes the character after the caret", 5, {{1, {"abc"}}}, {1, 0, 1}, BookText::KEY_DELETE,
     {{1, {"ac"}}}, {1, 0, 1}, R::Edited},
    {"Delete at the end of a line joins the next", 5, {{1, {"ab", "cd"}}}, {1, 0, 2}, BookText::KEY_DELETE,
     {{1, {"abcd"}}}, {1, 0, 2}, R::Edited},
};

TEST(BookTextTest, EditingKeysReflowThePages) {
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh book, so no row depends on the one before it.
        BookText t = bookOf(c.pageCount, c.before, c.caret);
        EXPECT_EQ(t.Key(c.key), c.result);
        EXPECT_EQ(linesOf(t), c.after);
        EXPECT_EQ(caretText(t.caret), caretText(c.caretAfter));
        for (const auto& [number, page] : t.pages()) {
            // These limits hold after every key, including for pages the case does not aim at: 4
            // lines to a page with this font, and never more than LINE_LENGTH characters to a
            // line.
            EXPECT_LE(page.lineCount(), t.PageLines()) << "page " << number;
            for (const std::string& line : page.lines) EXPECT_LE(line.size(), size_t(BookText::LINE_LENGTH));
        }
    }
}

TEST(BookTextTest, EditsMarkTheirPagesAndRefusedOnesMarkNothing) {
    // Page 1 is full, so splitting "b" pushes "d" in front of "e" on page 2. That page has room
    // and the chain ends there, well before page 4.
    BookText t = bookOf(5, {{1, {"a", "b", "c", "d"}}, {2, {"e"}}, {4, {"far"}}}, {1, 1, 1});
    ASSERT_EQ(t.Key(ENTER), R::Edited);
    EXPECT_TRUE(t.Find(1)->modified);
    EXPECT_TRUE(t.Find(2)->modified) << "the page that took the pushed line";
    EXPECT_FALSE(t.Find(4)->modified) << "a page the edit did not reach";

    // With a single page there is nowhere for "d" to go, so the whole key has to be undone or
    // never begun.
    BookText full = bookOf(1, {{1, {"a", "b", "c", "d"}}}, {1, 0, 1});
    ASSERT_EQ(full.Key(ENTER), R::Refused);
    EXPECT_FALSE(full.Find(1)->modified);
    // A record for a page 2 would be wrong here, as the book has only one page.
    EXPECT_EQ(full.pages().size(), 1u) << "no record is left behind";
}

TEST(BookTextTest, TheBreakRule) {
    // Six pixels for each character, so a width of 24 holds four of them.
    const TextWidthN six = [](int32_t n, const char*) { return 6 * n; };
    struct Row {
        std::string line;
        // The expected value is the index where the next line starts, or -1 when no break is
        // needed. For "ab cdef gh" at 48 pixels, eight characters fit and the last blank among
        // them is at index 7, so the break is at 8 and the blank stays at the end of the first
        // line.
        int32_t width, maxChars, expected;
    } rows[] = {
        {"abc", 18, 79, -1},            // fits exactly
        {"abcd", 18, 79, 3},            // before the overflowing character
        {"ab cd", 24, 79, 3},           // after the blank at index 2
        {"a bcd", 24, 79, 4},           // the blank at index 1 is no break
        {" abcd", 24, 79, 4},           // nor at index 0
        {"ab cdef gh", 48, 79, 8},      // the last blank before the overflow
        {"abcd ", 24, 79, 4},           // a blank that itself overflows is no break
        {"x", 3, 79, -1},               // one character wider than the page stays on its line
        {"xy", 3, 79, 1},               // and has the line to itself
        {std::string(80, 'a'), 10000, 79, 79},  // the 80th character breaks the line
        {std::string(79, 'a'), 10000, 79, -1},
    };
    // The line is printed on failure, because the rows have no names.
    for (const Row& r : rows) EXPECT_EQ(FindLineBreak(r.line, r.width, r.maxChars, six), r.expected) << r.line;
}

TEST(BookTextTest, LimitsHoldWhateverTheFont) {
    // A 1-pixel font: the 80th character breaks the line at 79.
    BookText narrow = bookOf(2, {{1, {std::string(79, 'a')}}}, {1, 0, 79}, fixedFont(1, 40));
    // Eighty characters of one pixel fit the page's width with ease, so only the limit on
    // characters can cause this break.
    ASSERT_EQ(narrow.Key('b'), R::Edited);
    EXPECT_EQ(linesOf(narrow), (Pages{{1, {std::string(79, 'a'), "b"}}}));

    // A line height of 1 would fit 178 lines: a page is full at 20.
    BookText tall = bookOf(1, {}, {1, 0, 0}, fixedFont(6, 1));
    EXPECT_EQ(tall.PageLines(), 20);
    // On an empty page each Enter adds one line and moves the caret to the place after it, so 19
    // keys leave 19 empty lines.
    for (int i = 0; i < 19; ++i) ASSERT_EQ(tall.Key(ENTER), R::Edited) << i;
    EXPECT_EQ(tall.LineCount(1), 19);
    tall.PlaceCaret(1, 0, 0);
    ASSERT_EQ(tall.Key('x'), R::Edited);
    ASSERT_EQ(tall.Key(ENTER), R::Edited) << "the 20th line";
    // The page is now exactly full, with an empty line at the bottom.
    EXPECT_EQ(tall.LineCount(1), 20);
    tall.PlaceCaret(1, 0, 0);
    // The page keeps 20 lines: a new one comes in near the top and the empty one drops off the
    // end.
    EXPECT_EQ(tall.Key(ENTER), R::Edited) << "an empty last line may go";
    tall.PlaceCaret(1, 19, 0);
    // The bottom line now has text, so the same Enter that was accepted a moment ago has to fail.
    tall.Key('y');
    tall.PlaceCaret(1, 0, 0);
    EXPECT_EQ(tall.Key(ENTER), R::Refused) << "the 21st line of text";
    EXPECT_EQ(tall.LineCount(1), 20);

    // A font without height: 20 lines, and the caret placement divides by nothing.
    BookText flat = bookOf(1, {{1, {"a", "b"}}}, {1, 0, 0}, fixedFont(6, 0));
    // Dividing the page's height by a line height of zero has to be avoided, so the fixed maximum
    // applies.
    EXPECT_EQ(flat.PageLines(), 20);
}

TEST(BookTextTest, ABookOfManyPagesKeepsOnlyWrittenRecords) {
    // Pages are kept in a map that is filled on demand, so even the largest book here starts with
    // no records.
    BookText t(65535, fixedFont(6, 40));
    EXPECT_TRUE(t.pages().empty());
    t.caret = {40000, 0, 0};
    // Typing makes the record for the caret's page and none for the 39999 pages before it.
    ASSERT_EQ(t.Key('q'), R::Edited);
    EXPECT_EQ(t.pages().size(), 1u);
    EXPECT_EQ(t.Line(40000, 0), "q");
    // One past the page count gives null and adds no page.
    EXPECT_EQ(t.Make(65536), nullptr);
    // Page numbers start at 1, so 0 is refused as well.
    EXPECT_EQ(t.Make(0), nullptr);
}

TEST(BookTextTest, PlacingTheCaret) {
    // The three pages stand for the three cases of the line limit: a page with room left, a page
    // whose one line is empty, and a full page.
    BookText t = bookOf(3, {{1, {"abc", "de"}}, {2, {""}}, {3, {"a", "b", "c", "d"}}}, {1, 0, 0});
    t.PlaceCaret(1, 9, 9);
    EXPECT_EQ(caretText(t.caret), "(1,2,0)") << "at most the line after the last";
    // On a line that exists, the column is cut to the length of the line, which puts the caret
    // behind "abc".
    t.PlaceCaret(1, 0, 9);
    EXPECT_EQ(caretText(t.caret), "(1,0,3)");
    // One empty line counts as a page without text, so the caret goes on that line and not below
    // it.
    t.PlaceCaret(2, 1, 0);
    EXPECT_EQ(caretText(t.caret), "(2,0,0)") << "a page of one empty line";
    t.PlaceCaret(3, 4, 0);
    EXPECT_EQ(caretText(t.caret), "(3,3,0)") << "the line after the last of a full page does not fit";
}

}  // namespace
