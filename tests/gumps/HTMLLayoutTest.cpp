// The HTML layout with the sample unicode fonts, in 5-5-5 and 5-6-5: line feeds, the cut line,
// alignment, styles, link colours, selection and caret, fill, clip and the drawing flags; the
// link rectangles and link hits; the character and caret hit tests; and the lines of the
// render against a plain measure of every word.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/UnicodeString.h"
#include "gumps/HTMLDocument.h"
#include "gumps/UnicodeFonts.h"
#include "support/HeadlessSession.h"
#include "support/ReviewPng.h"
#include "support/SampleFonts.h"
#include "support/TestInstall.h"
#include "world/GraphicManager.h"

namespace {

// Grey with 16 in each 5-5-5 channel: never 0, so it counts as ink against the zero background,
// and unlike both link colours the tests look for, 31 and 0x7C00.
constexpr uint16_t INK = 0x4210;

// One rendered picture. Equality compares size and pixels but leaves out the returned height, so a
// test that cares about the height has to check it separately.
struct Frame {
    int w = 0, h = 0;
    std::vector<uint16_t> px;
    int32_t height = 0;  // what Render returned
    // No range check: an x equal to w would read the first pixel of the next row, so callers bound
    // x themselves.
    uint16_t at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
    bool operator==(const Frame& o) const { return w == o.w && h == o.h && px == o.px; }
    // Counts nonzero pixels, which means ink only while the frame was rendered over background 0.
    int inkCount() const {
        int n = 0;
        for (uint16_t p : px) n += p != 0;
        return n;
    }
    // Written as 5-5-5 for review.
    void save(const std::string& name) const {
        // Works on a copy, so a frame can be saved first and compared afterwards.
        std::vector<uint16_t> out(px);
        // Drops the low green bit and closes the gap: 0xFFFF gives (0xFFC0 >> 1) = 0x7FE0, and
        // with the blue 0x1F it becomes 0x7FFF.
        if (GraphicManager::getUse565())
            for (uint16_t& p : out) p = uint16_t(((p & 0xFFC0) >> 1) | (p & 0x1F));
        // The format goes into the name because each test saves once per format; without it the
        // second pass would overwrite the first picture.
        kvtest::writeReviewPng555(name + (GraphicManager::getUse565() ? "_565.png" : "_555.png"), out.data(), w, h, w);
    }
};

// Turns a 5-5-5 colour into the value expected in the pixels. It reads the format in force at the
// call, so call it inside the format loop, not before it.
uint16_t inBuffer(uint16_t c) { return GraphicManager::getUse565() ? GraphicManager::Widen565(c) : c; }
uint16_t white() { return GraphicManager::getUse565() ? 0xFFFF : 0x7FFF; }

// Sets up the fonts and the global text state for each test. Space width, character gap, pixel
// format, current font and the HTML string table are shared by the whole process, so SetUp puts
// them at known values whatever an earlier test left behind.
class HTMLLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        UnloadUnicodeFonts();
        UnicodeSetSpaceWidth(6);
        UnicodeSetCharGap(false);
        GraphicManager::setUse565(false);
        FreeHTMLStringTable();
        // The install must exist before the sample fonts are written into its folder, and they
        // must be written before LoadUnicodeFont is called.
        install = std::make_unique<kvtest::TestInstall>(process);
        ASSERT_TRUE(kvtest::WriteSampleFonts(install->hd()));
        LoadUnicodeFont();
        ASSERT_TRUE(UnicodeFontsLoaded());
        UnicodeSetFont(1);  // the measures of the tests are those of plain text
    }
    void TearDown() override {
        UnloadUnicodeFonts();
        GraphicManager::setUse565(false);
        FreeHTMLStringTable();
        install.reset();
    }

    // Selection ends of -5 draw neither a selection nor a caret.
    static Frame render(HTMLDocument& d, int w, int h, const KVRect* clip = nullptr, int scroll = 0, int s = -5,
                        int e = -5, bool fill = false, uint16_t background = 0) {
        Frame f;
        f.w = w;
        f.h = h;
        // Every pixel starts as the background, so a test can tell a pixel Render left alone from
        // one it painted.
        f.px.assign(size_t(w) * size_t(h), background);
        f.height = d.Render(f.px.data(), w, h, clip, scroll, s, e, fill);
        return f;
    }
    // The document lives only for this call. Tests that look at links or hit positions build their
    // own document and call render instead.
    static Frame renderText(const std::u16string& text, uint32_t flags, int w, int h, int s = -5, int e = -5) {
        HTMLDocument d(text.c_str(), flags, INK);
        return render(d, w, h, nullptr, 0, s, e);
    }

    // Declared before install, which is built from it: members are destroyed in reverse order, so
    // the process outlives the install.
    kvtest::IsolatedProcess process;
    kvtest::HeadlessSession session;
    std::unique_ptr<kvtest::TestInstall> install;
};

// Every test runs in 5-5-5 and then in 5-6-5.
#define FOR_BOTH_FORMATS                                  \
    for (bool use565 : {false, true})                     \
        if (GraphicManager::setUse565(use565); false) {   \
        } else

// A line is 18 pixels high, so one line returns 18 and two return 36. The second line of "A\nb"
// must equal "b" rendered alone, moved down by 18 rows.
TEST_F(HTMLLayoutTest, AFirstCharacterLineFeedKeepsTheFirstLine) {
    // The macro sets the format in the initialiser of an if whose condition is false, so this
    // block is its else branch and runs once with 5-5-5 and once with 5-6-5.
    FOR_BOTH_FORMATS {
        SCOPED_TRACE(use565);
        const Frame plain = renderText(u"Ab", 0x20, 80, 40);
        const Frame lead = renderText(u"\nAb", 0x20, 80, 40);
        lead.save("html_first_line_feed");
        EXPECT_GT(plain.inkCount(), 0);
        EXPECT_EQ(lead, plain);
        EXPECT_EQ(lead.height, 18);
        // A line feed later on does start a line.
        const Frame two = renderText(u"A\nb", 0x20, 80, 40);
        EXPECT_EQ(two.height, 36);
        const Frame second = renderText(u"b", 0x20, 80, 40);
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 80; ++x) ASSERT_EQ(two.at(x, y + 18), second.at(x, y)) << x << "," << y;
    }
}

// Works out from the character widths where the cut must fall, then renders the kept letters with
// three typed full stops and demands the same pixels. The word after the line feed shows that text
// goes on below a cut line. The comparison with two full stops proves that the picture really
// depends on their number.
TEST_F(HTMLLayoutTest, ACutLineEndsInExactlyThreeFullStops) {
    FOR_BOTH_FORMATS {
        SCOPED_TRACE(use565);
        const std::u16string text = u"abcdefghijklmnopqrstuvwxyz";
        const int W = 70;
        // The characters drawn before the cut: those at which x and the next three widths
        // stay left of the right limit.
        size_t kept = 0;
        int x = 0;
        while (kept < text.size()) {
            // Sums the widths of this letter and the two after it, fewer near the end of the text.
            // If each letter were 8 wide, the limit of 70 would stop the loop at x = 48, since 48
            // + 24 = 72, and six letters would be kept.
            int next = 0;
            for (size_t j = kept; j < kept + 3 && j < text.size(); ++j) next += UnicodeCharWidth(text[j]);
            if (x + next >= W) break;
            x += UnicodeCharWidth(text[kept++]);
        }
        ASSERT_LT(kept, text.size());
        const Frame cut = renderText(text + u"\nsecond", 0x20 | 0x10, W, 40);
        cut.save("html_cut_line");
        const Frame expected = renderText(text.substr(0, kept) + u"...\nsecond", 0x20 | 0x8, W, 40);
        EXPECT_EQ(cut, expected);
        EXPECT_NE(cut, renderText(text.substr(0, kept) + u"..\nsecond", 0x20 | 0x8, W, 40));
    }
}

TEST_F(HTMLLayoutTest, RightAndCentredLines) {
    FOR_BOTH_FORMATS {
        for (int W : {81, 82}) {
            // An odd and an even width, so that the halved offset of the centred line is tested
            // with and without a remainder.
            SCOPED_TRACE(W);
            const int w = UnicodeStringWidth(u"ab");
            const Frame plain = renderText(u"ab", 0x20, W, 20);
            const Frame right = renderText(u"<DIV ALIGN=RIGHT>ab</DIV>", 0, W, 20);
            const Frame centre = renderText(u"<CENTER>ab</CENTER>", 0, W, 20);
            right.save("html_right_" + std::to_string(W));
            centre.save("html_centre_" + std::to_string(W));
            // One pixel stays free at the right. For a text 20 wide, width 81 gives offsets 60 and
            // 30, and width 82 gives 61 and 30, the half rounded down.
            const int offRight = W - w - 1, offCentre = (W - w - 1) / 2;
            for (int y = 0; y < 18; ++y)
                for (int x = 0; x < W; ++x) {
                    // Left of the offset there is nothing to shift in, so those pixels must still
                    // be background.
                    const uint16_t shiftedR = x >= offRight ? plain.at(x - offRight, y) : 0;
                    const uint16_t shiftedC = x >= offCentre ? plain.at(x - offCentre, y) : 0;
                    ASSERT_EQ(right.at(x, y), shiftedR) << x << "," << y;
                    ASSERT_EQ(centre.at(x, y), shiftedC) << x << "," << y;
                }
        }
    }
}

// Derives each style from the plain glyph: bold is the glyph plus a copy one pixel to the right,
// underline fills one row over the advance, italic shifts each row. The advance and the glyph box
// are read with the style pushed, and each push is popped so that it can't leak into later
// measures.
TEST_F(HTMLLayoutTest, BoldItalicAndUnderline) {
    FOR_BOTH_FORMATS {
        const Frame plain = renderText(u"H", 0, 40, 20);
        const Frame bold = renderText(u"<B>H</B>", 0, 40, 20);
        const Frame under = renderText(u"<U>H</U>", 0, 40, 20);
        const Frame italic = renderText(u"<I>H</I>", 0, 40, 20);
        bold.save("html_bold");
        under.save("html_underline");
        italic.save("html_italic");
        const uint16_t ink = inBuffer(INK);
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 40; ++x) {
                // The x > 0 test keeps column 0 from reading the last pixel of the row above as
                // its left neighbour.
                const bool p = plain.at(x, y) != 0, left = x > 0 && plain.at(x - 1, y) != 0;
                ASSERT_EQ(bold.at(x, y), p || left ? ink : 0) << x << "," << y;
            }
        UnicodePushStyle(0x20);
        const int advance = UnicodeCharWidth(u'H');
        UnicodePopStyle();
        for (int x = 0; x < 40; ++x) {
            // Past the advance the row must look as it does without the underline.
            EXPECT_EQ(under.at(x, UNICODE_UNDERLINE_ROW), x < advance ? ink : plain.at(x, UNICODE_UNDERLINE_ROW));
        }
        UnicodePushStyle(0x8);
        int xo, yo, gw, gh;
        ASSERT_NE(GetUnicodeGlyph(u'H', &xo, &yo, &gw, &gh), nullptr);
        UnicodePopStyle();
        for (int r = 0; r < gh; ++r) {
            // The slant is one pixel for every two rows, counted from the bottom. In a glyph 12
            // rows high the top row moves by 11 / 2 = 5 and the bottom row by 0.
            const int shift = (gh - r - 1) / 2;
            for (int x = 0; x < 40; ++x) {
                const uint16_t expected = x >= shift ? plain.at(x - shift, yo + r) : 0;
                ASSERT_EQ(italic.at(x, yo + r), expected) << x << " row " << r;
            }
        }
    }
}

TEST_F(HTMLLayoutTest, TheGapFlagHalfBrightensTheFirstPixelOfEachRowInEitherFormat) {
    // Set once for both formats, since the loop changes only the pixel format. If an assertion
    // leaves the test early, the next SetUp turns the gap off again.
    UnicodeSetCharGap(true);
    const uint16_t colour = 0x7FFF;  // white text: its half in 5-6-5 shows the mask
    FOR_BOTH_FORMATS {
        HTMLDocument d(u"H", 0x20, colour);
        const Frame f = render(d, 20, 20);
        f.save("html_gap_half_bright");
        const uint16_t ink = inBuffer(colour);
        const uint16_t half = uint16_t((ink >> 1) & (use565 ? 0x7BEF : 0x3DEF));
        int rows = 0;
        for (int y = 0; y < 18; ++y) {
            int x = 0;
            while (x < 20 && f.at(x, y) == 0) ++x;
            // A row without ink has no first pixel to check, and reading at x = 20 would land in
            // the next row.
            if (x == 20) continue;
            ++rows;
            // The half is a shift by one with a mask that clears the bits sliding into the next
            // channel: in 5-5-5, 0x7FFF becomes 0x3FFF and then 0x3DEF.
            EXPECT_EQ(f.at(x, y), half) << y;
            // After the first pixel of the row only full ink or background may follow.
            for (++x; x < 20; ++x) ASSERT_TRUE(f.at(x, y) == 0 || f.at(x, y) == ink) << x << "," << y;
        }
        EXPECT_GT(rows, 5);
    }
    UnicodeSetCharGap(false);
}

// The hit through LinkAt is what marks the target visited: document a is drawn unvisited before
// it, and both b and a redrawn a show the visited colour after it. The string table is emptied in
// each pass, otherwise the 5-6-5 pass would start with the target already visited.
TEST_F(HTMLLayoutTest, LinkAndVisitedColoursSameTargetCaseAside) {
    FOR_BOTH_FORMATS {
        FreeHTMLStringTable();
        HTMLDocument a(u"<A HREF=\"http://x/Page\">ab</A>", 0, INK);
        Frame first = render(a, 60, 20);
        ASSERT_EQ(a.links[0].rects.size(), 1u);
        auto colours = [](const Frame& f) {
            // Lists the distinct nonzero colours in the order they first appear, so a list of one
            // entry proves the whole picture uses a single ink.
            std::vector<uint16_t> seen;
            for (uint16_t p : f.px)
                if (p != 0 && std::find(seen.begin(), seen.end(), p) == seen.end()) seen.push_back(p);
            return seen;
        };
        EXPECT_EQ(colours(first), std::vector<uint16_t>{inBuffer(31)});
        const KVRect r = a.links[0].rects[0];
        std::u16string target;
        EXPECT_EQ(a.LinkAt(r.left, r.top, &target), 0);
        EXPECT_EQ(target, u"http://x/Page");
        // Another document with the same target in other letters draws it visited.
        HTMLDocument b(u"<A HREF=\"HTTP://X/PAGE\">ab</A><A HREF=\"other\">c</A>", 0, INK);
        Frame second = render(b, 60, 20);
        second.save("html_visited");
        const std::vector<uint16_t> seen = colours(second);
        EXPECT_NE(std::find(seen.begin(), seen.end(), inBuffer(0x7C00)), seen.end());
        EXPECT_NE(std::find(seen.begin(), seen.end(), inBuffer(31)), seen.end());
        EXPECT_EQ(colours(render(a, 60, 20)), std::vector<uint16_t>{inBuffer(0x7C00)});
    }
}

// Selection ends are half open: 1 and 3 cover the characters 1 and 2. Equal ends mean a caret
// before that character, and an end equal to the text length puts it after the last one.
TEST_F(HTMLLayoutTest, SelectionInvertsCellsAndTheCaretInvertsAColumn) {
    FOR_BOTH_FORMATS {
        const std::u16string text = u"ab c";
        const Frame plain = renderText(text, 0x20, 60, 20);
        const Frame selected = renderText(text, 0x20, 60, 20, 1, 3);  // "b" and the blank
        const Frame caret = renderText(text, 0x20, 60, 20, 1, 1);     // before "b"
        selected.save("html_selection");
        caret.save("html_caret");
        const int xa = UnicodeCharWidth(u'a'), xb = xa + UnicodeCharWidth(u'b'), xc = xb + UnicodeCharWidth(u' ');
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 60; ++x) {
                const uint16_t p = plain.at(x, y);
                const bool inCells = x >= xa && x < xc;
                // Ink 0x4210 inverts to 0x3DEF in 5-5-5, but an empty pixel in a selected cell
                // becomes 1, not white.
                const uint16_t inverted = p != 0 ? uint16_t(~p & white()) : uint16_t(1);
                ASSERT_EQ(selected.at(x, y), inCells ? inverted : p) << x << "," << y;
                // The caret does turn empty pixels white, and it takes exactly one column over all
                // 18 rows.
                ASSERT_EQ(caret.at(x, y), x == xa ? uint16_t(white() & ~p) : p) << x << "," << y;
            }
        // A caret at the end of the text is drawn after the last character.
        const Frame end = renderText(text, 0x20, 60, 20, 4, 4);
        const int xe = xc + UnicodeCharWidth(u'c');
        for (int y = 0; y < 18; ++y) ASSERT_EQ(end.at(xe, y), uint16_t(white() & ~plain.at(xe, y)));
    }
}

// The filled count must be above 0 and below the clip's 30 x 26 pixels, which shows that text was
// drawn over the fill. For the big run, plainWidth + 1 is just wide enough without the big style
// and bigWidth + 1 just wide enough with it, so the two renders sit on either side of the choice.
TEST_F(HTMLLayoutTest, FillClipAndDrawingFlags) {
    FOR_BOTH_FORMATS {
        // The fill flag paints the clip with the background colour; nothing outside the clip
        // changes.
        HTMLDocument d(u"<BODY BGCOLOR=#0000FF>abc abc abc abc", 0, INK);
        const KVRect clip{10, 4, 40, 30};
        const Frame filled = render(d, 60, 40, &clip, 0, 0, -1, true, 0x0421);
        filled.save("html_fill_clip");
        int inside = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) {
                // The right and bottom edges lie outside the clip: columns 10 to 39 and rows 4 to
                // 29 may change.
                const bool in = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
                if (!in)
                    ASSERT_EQ(filled.at(x, y), 0x0421) << x << "," << y;
                else
                    inside += filled.at(x, y) == inBuffer(0x1F);
            }
        EXPECT_GT(inside, 0);
        EXPECT_LT(inside, 30 * 26);
        // 0x1: the line feed is passed over.
        EXPECT_EQ(renderText(u"ab\ncd", 0x20 | 0x1, 80, 40), renderText(u"abcd", 0x20, 80, 40));
        // 0x400: only the first run is drawn.
        EXPECT_EQ(renderText(u"ab<B>cd</B>", 0x400, 80, 40), renderText(u"ab", 0, 80, 40));
        // 0x100: a run that does not fit is drawn in the small font.
        const std::u16string wide = u"mmmm mmmm mmmm mmmm mmmm";
        const Frame shrunk = renderText(wide, 0x20 | 0x100 | 0x8, 60, 40);
        shrunk.save("html_shrink");
        EXPECT_EQ(shrunk, renderText(u"<SMALL>" + wide + u"</SMALL>", 0x8, 60, 40));
        EXPECT_NE(shrunk, renderText(wide, 0x20 | 0x8, 60, 40));
        // A big run that fits without its big bit loses only that bit.
        const int plainWidth = UnicodeStringWidth(u"mm");
        UnicodePushStyle(HTML_BIG);
        const int bigWidth = UnicodeStringWidth(u"mm");
        UnicodePopStyle();
        ASSERT_GT(bigWidth, plainWidth);
        EXPECT_EQ(renderText(u"<BIG>mm</BIG>", 0x100, plainWidth + 1, 20), renderText(u"mm", 0, plainWidth + 1, 20));
        EXPECT_EQ(renderText(u"<BIG>mm</BIG>", 0x100, bigWidth + 1, 20), renderText(u"<BIG>mm</BIG>", 0, bigWidth + 1, 20));
    }
}

// A link has one rectangle per line segment, filled in by Render, so LinkAt is asked only after a
// render.
TEST_F(HTMLLayoutTest, ALinkOverTwoLinesGetsTwoRectanglesAndBothFindIt) {
    HTMLDocument d(u"x <A INT HREF=\"cmd\">aaaa bbbb</A> y", 0, INK);
    // Room for just one letter of "bbbb", so the whole word moves to the second line and splits
    // the link there.
    const int W = UnicodeStringWidth(u"x aaaa b");
    Frame f = render(d, W, 60);
    f.save("html_link_two_lines");
    ASSERT_EQ(d.links[0].rects.size(), 2u);
    for (const KVRect& r : d.links[0].rects) {
        std::u16string target;
        EXPECT_EQ(d.LinkAt(r.left, r.top + 5, &target), 1);  // internal
        EXPECT_EQ(target, u"cmd");
        // The right edge is already outside the rectangle. A miss returns -1 and also clears the
        // target left by the hit before it.
        EXPECT_EQ(d.LinkAt(r.right, r.top + 5, &target), -1);
        EXPECT_TRUE(target.empty());
    }
    EXPECT_EQ(d.links[0].rects[1].top, d.links[0].rects[0].top + 18);
    EXPECT_TRUE(d.links[0].visited);
    // More than 50 segments keep the first 50.
    std::u16string many = u"<A HREF=\"m\">";
    for (int i = 0; i < 60; ++i) many += u"a<BR>";
    HTMLDocument m(many.c_str(), 0, INK);
    render(m, 40, 40);
    // Fifty lines need 900 rows and the buffer has 40, so segments below the visible part are
    // recorded too; the limit alone ends the list.
    EXPECT_EQ(m.links[0].rects.size(), size_t(HTML_MAX_LINK_RECTS));
}

TEST_F(HTMLLayoutTest, NamedTargetsGiveTheLinkTop) {
    // Lines start at 0, 18, 36 and 54: "go", an empty line, "no" and "here". "#Down" has to find
    // "down", so names match regardless of case.
    HTMLDocument d(u"<A HREF=\"#Down\">go</A><BR><BR><A HREF=\"#nowhere\">no</A><BR><A NAME=\"down\">here</A>", 0,
                   INK);
    // The scroll of 5 must not show up in the link top checked below, 3 x 18 = 54.
    render(d, 100, 100, nullptr, 5);
    ASSERT_EQ(d.linkCount(), 3);
    EXPECT_EQ(d.links[2].top, 54);  // document y of the fourth line, the scroll aside
    const KVRect go = d.links[0].rects.at(0);
    std::u16string target = u"stale";
    // For a target inside the document the result is its y position instead of 0 or 1, and the
    // string comes back empty, even though it held text before.
    EXPECT_EQ(d.LinkAt(go.left, go.top, &target), 54);
    EXPECT_TRUE(target.empty());
    const KVRect no = d.links[1].rects.at(0);
    EXPECT_EQ(d.LinkAt(no.left, no.top, &target), -1);
    // A jump to an unknown name still marks that link visited, but neither jump enters the shared
    // visited list or the history.
    EXPECT_TRUE(d.links[1].visited);
    EXPECT_EQ(HTMLVisitedCount(), 0);
    EXPECT_EQ(HTMLHistoryPosition(), -1);
    EXPECT_FALSE(d.links[2].visited);
}

// The lines of a plain layout that measures every word anew at every character.
std::vector<int> plainLineWidths(const std::u16string& t, int R) {
    // Width from p up to the next space, line feed or permitted break. It gives 0 when p is past
    // the end or on a space, so the space branch may ask for p + 1 without a check.
    auto word = [&](size_t p) {
        int w = 0;
        for (; p < t.size(); ++p) {
            const char16_t c = t[p];
            if (c == u'\n' || UnicodeIsSpace(c)) break;
            w += UnicodeCharWidth(c);
            if (p + 1 < t.size() && UnicodeCanBreakBetween(c, t[p + 1])) break;
        }
        return w;
    };
    std::vector<int> lines;
    int x = 0;
    for (size_t p = 0; p < t.size(); ++p) {
        const char16_t c = t[p];
        const int w = UnicodeCharWidth(c);
        if (c == u'\n') {
            // A line feed as the very first character starts no line, as in the renderer.
            if (p != 0) lines.push_back(x);
            x = 0;
        } else if (UnicodeIsSpace(c)) {
            // A space moves to the next line together with its word and is then dropped. With R =
            // 50, x = 24, a space of 6 and a word of 20, the sum 50 already reaches the limit: the
            // line is recorded as 24 and the next one starts at 0.
            if (x + w + word(p + 1) >= R) {
                lines.push_back(x);
                x = 0;
            } else {
                x += w;
            }
        } else if (w > 0) {
            // Breaks only where the pair allows it. A word with no such place runs on past R, so a
            // recorded width can be larger than R.
            if (p > 0 && UnicodeCanBreakBetween(t[p - 1], c) && x + word(p) >= R) {
                lines.push_back(x);
                x = 0;
            }
            x += w;
        }
    }
    // The last line is added even when empty, so an empty text still counts as one line.
    lines.push_back(x);
    return lines;
}

// Compares the renderer with the slow reference above on 60 random texts. The fixed seed gives the
// same texts in every run, so a failing round can be repeated.
TEST_F(HTMLLayoutTest, RenderedLinesMatchAPlainMeasureOfEveryWord) {
    std::mt19937 rng(45);
    const char16_t alphabet[] = u"aim  W\n\u4E00\u4E8C\u3002";
    for (int round = 0; round < 60; ++round) {
        std::u16string text;
        const int n = 5 + int(rng() % 80);
        // The array holds 11 elements with its terminator, so the index runs from 0 to 9. The
        // space is listed twice to make breaks more frequent.
        for (int i = 0; i < n; ++i) text += alphabet[rng() % (sizeof alphabet / 2 - 1)];
        const int W = 20 + int(rng() % 120);
        // The whole text as one link: its rectangles are the lines' extents.
        std::u16string escaped;
        for (char16_t c : text) escaped += c;
        HTMLDocument d((u"<A HREF=\"l\">" + escaped + u"</A>").c_str(), 0, INK);
        std::vector<uint16_t> px(size_t(W) * 400);
        const int32_t height = d.Render(px.data(), W, 400, nullptr, 0, -5, -5, false);
        const std::vector<int> expected = plainLineWidths(text, W);
        // The returned height covers all lines, including those that fall below the 400 rows of
        // the buffer.
        EXPECT_EQ(height, int(expected.size()) * 18) << round;
        // A line that gets no rectangle keeps 0, which is what the reference gives for an empty
        // line.
        std::vector<int> got(expected.size(), 0);
        for (const KVRect& r : d.links[0].rects) {
            ASSERT_EQ(r.top % 18, 0);
            ASSERT_LT(size_t(r.top / 18), got.size());
            // The link starts at the left edge of every line, so the right edge of its rectangle
            // is the line width. Both sides are capped at W because an unbreakable word may stick
            // out.
            got[size_t(r.top / 18)] = std::min(r.right, W);
        }
        std::vector<int> clipped(expected);
        for (int& v : clipped) v = std::min(v, W);
        EXPECT_EQ(got, clipped) << "round " << round << " width " << W;
    }
}

// Goes from index to caret position to index and back to a position, with random margins, scroll
// and flags. Nothing is rendered first, so both methods have to lay out the text on their own.
TEST_F(HTMLLayoutTest, CharIndexAtAndCaretPosAgree) {
    std::mt19937 rng(7);
    const char16_t alphabet[] = u"ab W  \n\u4E00\u3002";
    for (int round = 0; round < 200; ++round) {
        std::u16string text;
        const int n = int(rng() % 60);
        for (int i = 0; i < n; ++i) text += alphabet[rng() % (sizeof alphabet / 2 - 1)];
        const uint32_t flags = 0x20 | ((rng() & 1) ? 0x1 : 0) | ((rng() & 1) ? 0x8 : 0);
        HTMLDocument d(text.c_str(), flags, INK);
        d.leftMargin = int(rng() % 5);
        d.topMargin = int(rng() % 5);
        const KVRect rect{int(rng() % 20), int(rng() % 20), 0, 300};
        KVRect r = rect;
        r.right = r.left + 20 + int(rng() % 150);
        const int scroll = int(rng() % 40);
        // Runs to n inclusive, because the place after the last character is a valid caret
        // position.
        for (int i = 0; i <= n; ++i) {
            int x = 0, y = 0;
            ASSERT_TRUE(d.CaretPos(i, &x, &y, &r, scroll));
            const int j = d.CharIndexAt(x, y, &r, scroll);
            ASSERT_GE(j, 0);
            int x2 = 0, y2 = 0;
            ASSERT_TRUE(d.CaretPos(j, &x2, &y2, &r, scroll));
            // Compares positions rather than indices: characters that take no room of their own
            // can share a position with a neighbour, so j may differ from i.
            ASSERT_EQ(std::make_pair(x2, y2), std::make_pair(x, y)) << "round " << round << " index " << i << " got " << j;
            const char16_t c = i < n ? text[size_t(i)] : 0;
            // A visible character has a cell of its own, so here the index itself must come back.
            if (c != 0 && c != u'\n' && c != u' ' && UnicodeCharWidth(c) > 0) {
                EXPECT_EQ(j, i);
            }
        }
    }
    // With flag 0x2 both methods refuse, CaretPos with false and CharIndexAt with -1, which is why
    // the random flags above leave it out.
    HTMLDocument d(u"ab", 0x20 | 0x2, INK);
    const KVRect r{0, 0, 100, 100};
    int x, y;
    EXPECT_FALSE(d.CaretPos(0, &x, &y, &r, 0));
    EXPECT_EQ(d.CharIndexAt(1, 1, &r, 0), -1);
    HTMLDocument e(u"ab", 0x20, INK);
    EXPECT_FALSE(e.CaretPos(-1, &x, &y, &r, 0));
    EXPECT_EQ(e.CharIndexAt(1, 1, nullptr, 0), -1);
    // Above the text there is no character, while a point to the right of or below it gives the
    // end index 2.
    EXPECT_EQ(e.CharIndexAt(5, -1, &r, 0), -1);       // above the first line
    EXPECT_EQ(e.CharIndexAt(99, 1, &r, 0), 2);        // past the end
    EXPECT_EQ(e.CharIndexAt(5, 50, &r, 0), 2);        // below the last line
}

TEST_F(HTMLLayoutTest, NothingIsDrawnWithoutABufferASizeOrRuns) {
    HTMLDocument d(u"ab", 0x20, INK);
    // Filled with 7 rather than 0, so that even a write of 0 would show. Fill is switched on in
    // the calls below for the same reason: an early return has to come before the fill.
    std::vector<uint16_t> px(100, 7);
    EXPECT_EQ(d.Render(nullptr, 10, 10, nullptr, 0, 0, 0, true), 0);
    EXPECT_EQ(d.Render(px.data(), 0, 10, nullptr, 0, 0, 0, true), 0);
    EXPECT_EQ(d.Render(px.data(), 10, -1, nullptr, 0, 0, 0, true), 0);
    // A null text gives a document without runs; it returns 0 and doesn't fill, although the
    // buffer and its size are valid.
    HTMLDocument empty(nullptr, 0, INK);
    EXPECT_EQ(empty.Render(px.data(), 10, 10, nullptr, 0, 0, 0, true), 0);
    EXPECT_EQ(px, std::vector<uint16_t>(100, 7));
    // A clip outside the buffer writes nothing.
    const KVRect outside{20, 20, 50, 50};
    d.Render(px.data(), 10, 10, &outside, 0, 0, 0, true);
    EXPECT_EQ(px, std::vector<uint16_t>(100, 7));
}

}  // namespace
