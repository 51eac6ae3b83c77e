// The journal window on the real gump manager with a fixture font (every glyph 6 x 10, so a
// line is 10 rows and 31 characters fill the 186-pixel text area): the view at the end of the
// journal, the pin under new lines and its release, paging in the track column, the thumb's
// mapping, the 6-pixel scroll buttons across line edges, resizing, the double click that
// restores the minimised window, and the drawn lines.
#include "gumps/Journal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gumps/Controls.h"
#include "gumps/FontManager.h"
#include "gumps/TextManager.h"
#include "gumps/UnicodeFonts.h"
#include "app/hue.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "support/FontFileWriter.h"
#include "support/GumpFixture.h"
#include "support/ReviewPng.h"

namespace {

// The scroll art set up below is this wide, two pixels less than the 272 the layout test expects
// of the window.
constexpr int32_t SCROLL_W = 270;  // the window is 272 wide
// Height of arts 2094 and 2095. The pin's place depends on it: in a window 300 high the pin sits
// at y 300 - 12 - 52 = 236.
constexpr int32_t H2094 = 12;
constexpr uint16_t INK = 0x7FFF;
constexpr int32_t LINE = 10;

// Builds the font file in memory. Glyph 0 stands for code 32, so the 224 entries cover codes 32 to
// 255. Every glyph is a solid block of INK except the space, which is all zero; that lets the
// drawing test find a line's edges and its blank by reading single pixels.
std::string solidFonts() {
    std::vector<kvtest::FontPatchGlyph> glyphs(224);
    for (int code = 32; code < 256; ++code) {
        kvtest::FontPatchGlyph& g = glyphs[size_t(code - 32)];
        g.width = 6;
        g.height = LINE;
        g.pixels.assign(size_t(g.width) * g.height, code == ' ' ? 0 : INK);
    }
    kvtest::FontsMulWriter w;
    // Fonts 0 and 9 get the same glyphs, so text measures the same in either.
    w.setFont(0, glyphs);
    w.setFont(9, glyphs);
    return w.bytes();
}

// Gives each test a fresh gump world, the fixture font and an empty journal. The tests then read
// the window's own state (topEntry, offset, hold) rather than judging the scroll position from
// pixels.
class JournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<kvtest::GumpWorld>(std::vector<kvtest::GumpWorld::Art>{
            {2080, SCROLL_W, 40}, {2081, SCROLL_W, 30}, {2082, SCROLL_W, 30}, {2083, SCROLL_W, 40},
            {2084, 16, 16}, {2085, 16, 16}, {2090, 40, 12}, {2091, 200, 4}, {2092, 12, 12}, {2093, 20, 10},
            {2094, 20, H2094}, {2095, 20, H2094}, {2096, 90, 30}, {31, 12, 12}});
        // The bytes stay in a named string because the load takes a raw pointer into them; a
        // temporary would be gone before the call that uses it.
        const std::string fonts = solidFonts();
        FontManager::LoadFontsFromBytes(reinterpret_cast<const uint8_t*>(fonts.data()), fonts.size());
        TextManager::startup();
    }
    // Also unloads the unicode fonts and the hue table, which SetUp does not touch: two tests
    // write unicode fonts and one edits a hue, and neither may reach the next test.
    void TearDown() override {
        CGumpManager::shutdown();
        TextManager::shutdown();
        FontManager::shutdown();
        UnloadUnicodeFonts();
        HueManager::shutdown();
        world.reset();
    }
    // Places the window at 40, 30, the position the restore test expects to find again. Callers
    // get a plain pointer and never delete it; those that need it gone before the test ends call
    // Close.
    static CTextGump* open() {
        auto* w = new CTextGump(40, 30);
        w->Attach(nullptr);
        return w;
    }
    // Lines "line 0" .. "line n-1", one row each.
    static void addLines(int n, int from = 0) {
        for (int i = from; i < from + n; ++i) TextManager::AddLineAnsi(("line " + std::to_string(i)).c_str(), 0);
    }
    // An empty journal leaves topEntry null, so this gives a marker text and a failed comparison
    // prints it instead of crashing.
    static std::string top(const CTextGump* w) { return w->topEntry ? w->topEntry->text : "(none)"; }
    // Null if the child is missing or of another type. The layout test asserts this once; the
    // other tests use the result unchecked.
    static CThumbGump* thumbOf(const CTextGump* w) { return dynamic_cast<CThumbGump*>(w->thumb.get()); }
    static CButtonGump* pinOf(const CTextGump* w) { return dynamic_cast<CButtonGump*>(w->pin.get()); }
    // Sends the press and release straight to the button, so the window's own hit testing plays no
    // part. The toggle needs both halves.
    static void clickPin(CTextGump* w) {
        CButtonGump* b = pinOf(w);
        b->HandleLButtonDown(1, 1);
        b->HandleLButtonUp(1, 1);
    }
    // Paints first, so the pixel shows the state at the time of the call and not an earlier frame.
    // Rows are stored one after another, so x 5, y 100 in a 272-wide window is element 27205.
    // There is no bounds check: an x past the width would read from the next row.
    static uint16_t at(CTextGump* w, int32_t px, int32_t py) {
        w->Paint();
        const Bitmap16* b = w->frame(0);
        return b->pixels[size_t(py) * b->width + size_t(px)];
    }
    std::unique_ptr<kvtest::GumpWorld> world;
};

TEST_F(JournalTest, TheWindowsLayoutAndTheLineMeasure) {
    CTextGump* w = open();
    EXPECT_EQ(w->width, 272);
    EXPECT_EQ(w->height, 300);
    EXPECT_EQ(w->textRight, 223);
    EXPECT_EQ(w->textBottom, 222);
    TextManager::AddLineAnsi("short", 0);
    // 40 characters of 6 pixels are 240, over the 186 available, so 31 go on the first row and 9
    // on the second.
    TextManager::AddLineAnsi(std::string(40, 'x').c_str(), 0);
    EXPECT_EQ(w->LineHeight(TextManager::Oldest()), LINE);
    EXPECT_EQ(w->LineHeight(TextManager::Newest()), 2 * LINE) << "40 characters wrap at 186 pixels";
    const CThumbGump* t = thumbOf(w);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->x, 256);
    EXPECT_EQ(t->minY, 72);
    EXPECT_EQ(pinOf(w)->y, 300 - H2094 - 52);
    EXPECT_EQ(pinOf(w)->x, 233);
}

TEST_F(JournalTest, ScrollToEndPutsTheNewestLineAtTheBottom) {
    // The visible height is 222 - 68 - 4 = 150 rows: fifteen lines.
    struct Case {
        const char* name;
        int tallFirst;  // the oldest line is this many rows of text (0: none)
        int lines;
        const char* top;
        int32_t offset;
    };
    // The tall line is "tall" plus 58 more characters, 62 in all, which is exactly two rows. With
    // 14 short lines that makes 160 rows against 150 visible, so the view starts 10 rows into it.
    // With five short lines the total is 70 and nothing is cut.
    const std::vector<Case> cases = {
        {"three lines: from the oldest", 0, 3, "line 0", 0},
        {"fifteen lines fill it exactly", 0, 15, "line 0", 0},
        {"sixteen: the oldest goes off", 0, 16, "line 1", 0},
        {"a two-row oldest line half above the top", 2, 14, "tall", LINE},
        {"a two-row line when all fit", 2, 5, "tall", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts the case on an empty journal, so that the first line added is the oldest.
        TextManager::startup();
        CTextGump* w = open();
        // Pinned before the lines arrive, so the view does not follow them and the result comes
        // from the explicit ScrollToEnd.
        w->SetPin(true);
        // One word of 31 characters a row.
        if (c.tallFirst) TextManager::AddLineAnsi(("tall" + std::string(size_t(31 * c.tallFirst - 4), 'x')).c_str(), 0);
        addLines(c.lines);
        w->ScrollToEnd();
        EXPECT_EQ(top(w).substr(0, 4), std::string(c.top).substr(0, 4));
        // The tall line has 62 characters and a short one at most seven, so the length tells which
        // kind is on top.
        EXPECT_EQ(top(w).size() > 10, std::string(c.top) == "tall");
        EXPECT_EQ(w->offset, c.offset);
        // Closed before the next startup, so no open window still points at an entry of the
        // journal being replaced.
        w->Close();
    }
    TextManager::startup();
    CTextGump* empty = open();
    empty->ScrollToEnd();
    EXPECT_EQ(empty->topEntry, nullptr);
    EXPECT_EQ(empty->offset, 0);
}

TEST_F(JournalTest, ThePinHoldsTheViewAndItsReleaseJumpsToTheEnd) {
    CTextGump* w = open();
    addLines(30);
    EXPECT_EQ(top(w), "line 15") << "following: the newest fifteen";
    clickPin(w);
    EXPECT_EQ(w->hold, 1);
    addLines(5, 30);
    EXPECT_EQ(top(w), "line 15") << "pinned: new lines leave the view";
    clickPin(w);
    EXPECT_EQ(w->hold, 0);
    EXPECT_EQ(top(w), "line 20") << "released: the newest line at the bottom";
    addLines(1, 35);
    EXPECT_EQ(top(w), "line 21");
}

TEST_F(JournalTest, TrackPagingMovesTenLinesEachWayAndPins) {
    CTextGump* w = open();
    addLines(40);
    ASSERT_EQ(top(w), "line 25");
    const int32_t column = w->width - 30;
    w->PageAt(column, w->textTop);
    EXPECT_EQ(top(w), "line 15") << "above the thumb: ten towards older lines";
    EXPECT_EQ(w->hold, 1);
    EXPECT_EQ(pinOf(w)->currentFrame, 1) << "the toggle shows the pin";
    w->PageAt(column, w->textTop);
    EXPECT_EQ(top(w), "line 5");
    w->PageAt(column, w->textTop);
    EXPECT_EQ(top(w), "line 0") << "fewer than ten left: the oldest";
    EXPECT_EQ(w->offset, 0);
    for (int i = 0; i < 3; ++i) w->PageAt(column, w->textBottom);
    EXPECT_EQ(top(w), "line 30");
    // The next page reaches the newest line, whose place puts the thumb past the press point:
    // the thumb stops there and the view follows it.
    const CThumbGump* t = thumbOf(w);
    w->PageAt(column, w->textBottom);
    EXPECT_EQ(t->y, w->textBottom - 8);
    EXPECT_EQ(top(w), "line 38");
    // The top row is now 38 * 10 + 3 = 383 of 400, taken from where the thumb stopped and not from
    // a count of lines.
    EXPECT_EQ(w->offset, 3);
    // Outside the column, or outside the text area's rows: nothing.
    w->PageAt(w->width - 49, w->textTop);
    w->PageAt(column, w->textTop - 1);
    w->PageAt(w->width - 24, w->textTop);
    EXPECT_EQ(top(w), "line 38");
    w->PageAt(column, 120);
    EXPECT_EQ(top(w), "line 28");
    EXPECT_GE(t->y, 120 - 8) << "never past the press point";
}

TEST_F(JournalTest, APressHeldInTheTrackPagesOnIdleTicks) {
    CTextGump* w = open();
    addLines(60);
    ASSERT_EQ(top(w), "line 45");
    w->HandleLButtonDown(w->width - 30, w->textTop);
    w->HandleMouseIdle();
    EXPECT_EQ(top(w), "line 35") << "the first idle tick pages";
    w->HandleMouseIdle();
    EXPECT_EQ(top(w), "line 35");
    w->HandleMouseIdle();
    EXPECT_EQ(top(w), "line 25") << "then every second one";
    w->HandleLButtonUp(w->width - 30, w->textTop);
    // Two ticks are needed: the last one paged, so the next would be idle even with the button
    // held, and only the second would show paging that had not stopped.
    w->HandleMouseIdle();
    w->HandleMouseIdle();
    EXPECT_EQ(top(w), "line 25") << "released: no more paging";
}

TEST_F(JournalTest, TheThumbMapsItsPositionToALine) {
    CTextGump* w = open();
    addLines(40);  // 400 rows
    struct Case {
        int32_t position, range;
        const char* top;
        int32_t offset;
    };
    const std::vector<Case> cases = {
        {0, 80, "line 0", 0},   {1, 80, "line 0", 0},    {80, 80, "line 39", LINE - 1},
        {40, 80, "line 20", 0}, {41, 80, "line 20", 5},  {79, 80, "line 39", 5},
        {2, 80, "line 1", 0},   {5, 0, "line 0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.position) + " of " + std::to_string(c.range));
        // Released every time, so that the hold of 1 checked below must come from HandleScroll
        // itself.
        w->SetPin(false);
        w->HandleScroll(c.position, c.range, thumbOf(w));
        EXPECT_EQ(top(w), c.top);
        EXPECT_EQ(w->offset, c.offset);
        EXPECT_EQ(w->hold, 1);
    }
}

TEST_F(JournalTest, TheScrollButtonsMoveSixRowsAcrossLineEdges) {
    CTextGump* w = open();
    addLines(20);
    ASSERT_EQ(top(w), "line 5");
    w->ScrollDown();
    EXPECT_EQ(w->hold, 1);
    EXPECT_EQ(top(w), "line 5");
    EXPECT_EQ(w->offset, 6);
    w->ScrollDown();
    EXPECT_EQ(top(w), "line 6") << "past the line's 10 rows";
    EXPECT_EQ(w->offset, 2);
    w->ScrollUp();
    EXPECT_EQ(top(w), "line 5") << "back over the edge, the older line's height added";
    EXPECT_EQ(w->offset, 6);
    w->ScrollUp();
    EXPECT_EQ(w->offset, 0);
    // At the oldest line the offset stops at 0; at the newest it keeps the last row.
    w->HandleScroll(0, 80, nullptr);
    // Set by hand to less than one step from the edge: 2 - 6 would be negative and there is no
    // older line to step to. Below, 5 + 6 = 11 would pass the newest line's 10 rows and is held at
    // 9.
    w->offset = 2;
    w->ScrollUp();
    EXPECT_EQ(top(w), "line 0");
    EXPECT_EQ(w->offset, 0);
    w->HandleScroll(80, 80, nullptr);
    w->offset = 5;
    w->ScrollDown();
    EXPECT_EQ(top(w), "line 19");
    EXPECT_EQ(w->offset, LINE - 1);
    // The buttons are the arrows' auto-repeat buttons: a press acts at once.
    CButtonGump* up = nullptr;
    // The window keeps no named member for this button that the test could use, so it is found
    // among the children by its art.
    for (CGump* c = w->firstChild; c; c = c->next)
        if (c->artId == CTextGump::UP_ART) up = dynamic_cast<CButtonGump*>(c);
    ASSERT_NE(up, nullptr);
    up->HandleLButtonDown(1, 1);
    up->HandleLButtonUp(1, 1);
    EXPECT_EQ(w->offset, LINE - 1 - 6);
}

TEST_F(JournalTest, ResizingRoundsTheWidthAndMovesTheChildren) {
    struct Case {
        int32_t w, h, width, right;
    };
    // The width goes up to the next multiple of 8 (273 becomes 280, 300 becomes 304) while the
    // height is taken as given. The right text edge is the width less 49, so it stays odd.
    const std::vector<Case> cases = {{272, 300, 272, 223}, {273, 300, 280, 231}, {300, 420, 304, 255},
                                     {296, 260, 296, 247}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        CTextGump* w = open();
        addLines(1);
        // Read before the resize, because the checks compare how far the children moved, not where
        // they stand.
        const int32_t pinX = pinOf(w)->x, pinY = pinOf(w)->y, thumbX = thumbOf(w)->x, maxY = thumbOf(w)->maxY;
        w->Resize(c.w, c.h, 0);
        EXPECT_EQ(w->width, c.width);
        EXPECT_EQ(w->height, c.h);
        EXPECT_EQ(w->textRight, c.right);
        EXPECT_EQ(w->textRight % 2, 1) << "an odd right edge";
        EXPECT_EQ(w->textBottom, c.h - 78);
        EXPECT_EQ(w->frame(0)->width, c.width);
        EXPECT_EQ(w->frame(0)->height, c.h);
        EXPECT_EQ(pinOf(w)->x - pinX, c.width - 272);
        EXPECT_EQ(pinOf(w)->y - pinY, c.h - 300);
        EXPECT_EQ(thumbOf(w)->x - thumbX, c.width - 272);
        EXPECT_EQ(thumbOf(w)->maxY - maxY, c.h - 300) << "the track grows with the height";
        w->Close();
        TextManager::startup();
    }
    // Unpinned, a taller window shows more of the newest lines; pinned, it keeps its top.
    CTextGump* w = open();
    addLines(40);
    ASSERT_EQ(top(w), "line 25");
    w->Resize(272, 400, 0);
    EXPECT_EQ(top(w), "line 15");
    w->SetPin(true);
    w->Resize(272, 300, 0);
    EXPECT_EQ(top(w), "line 15");
}

TEST_F(JournalTest, TheThumbCountsA16BitLineWithItsHeightInTheWindow) {
    ASSERT_TRUE(kvtest::WriteSolidUnicodeFonts(world->hd(), u"ab"));
    CTextGump* w = open();
    TextManager::AddLineAnsi("line 0", 0);
    TextManager::AddLine(u"ab", 0);
    // The top is set by hand next, so the view must not follow the journal, and PlaceThumb has to
    // be called because writing the fields does not move the thumb.
    w->SetPin(true);
    w->topEntry = TextManager::Newest();
    w->offset = 0;
    w->PlaceThumb();
    // Ten rows of the 28 lie above the view.
    const CThumbGump* t = thumbOf(w);
    // The thumb's share of the track is the rows above the view over all rows, in whole numbers,
    // with the multiplication first so that the fraction is not lost.
    EXPECT_EQ(t->y, t->minY + (t->maxY - t->minY + 1) * 10 / (10 + UNICODE_LINE_HEIGHT));
}

TEST_F(JournalTest, ADoubleClickRestoresTheMinimisedWindow) {
    CTextGump* w = open();
    w->Minimize();
    ASSERT_EQ(w->minimised, 1);
    EXPECT_TRUE(w->IsPointInside(5, 5)) << "the minimised look's pixels";
    // This x lies inside the 272-wide full window, so the hit test must follow the minimised look.
    EXPECT_FALSE(w->IsPointInside(100, 5)) << "past the minimised look";
    w->HandleLButtonDown(5, 5);
    w->HandleLButtonUp(5, 5);
    EXPECT_EQ(w->minimised, 1) << "one click leaves it";
    w->HandleLButtonDown(5, 5);
    w->HandleLButtonUp(5, 5);
    EXPECT_EQ(w->minimised, 0);
    EXPECT_EQ(w->x, 40);
    EXPECT_EQ(w->y, 30);
}

TEST_F(JournalTest, TheLinesAreDrawnFromTheOffsetAndCutAtTheTextArea) {
    CTextGump* w = open();
    addLines(40);
    w->HandleScroll(41, 80, nullptr);  // line 20, 5 rows above the top
    ASSERT_EQ(w->offset, 5);
    const int32_t left = w->textLeft, topRow = w->textTop;
    EXPECT_EQ(at(w, left, topRow), INK) << "line 20's sixth row at the top";
    EXPECT_NE(at(w, left, topRow - 1), INK) << "rows above the text area are cut";
    EXPECT_EQ(at(w, left, topRow + 5), INK) << "line 21 right under it";
    EXPECT_NE(at(w, left + 4 * 6, topRow), INK) << "the blank of \"line 20\"";
    EXPECT_NE(at(w, left + 7 * 6, topRow), INK) << "after its seven characters";
    EXPECT_NE(at(w, left, w->textBottom + 1), INK) << "nothing under the bottom";
    EXPECT_NE(at(w, w->textRight + 1, topRow), INK);
    // The scroll is drawn under the text.
    const uint16_t scroll = at(w, 5, 100);
    // Both arts are 30 rows high and either may cover row 100, so a match with either one passes.
    EXPECT_TRUE(scroll == GetGumpArtPixel(2081, 5, 0) || scroll == GetGumpArtPixel(2082, 5, 0));
    w->Paint();
    const Bitmap16* b = w->frame(0);
    kvtest::writeReviewPng555("journal_window.png", b->data(), b->width, b->height, b->width);
    // A 16-bit line in the unicode font, in the text colour of its hue, 18 rows high.
    ASSERT_TRUE(kvtest::WriteSolidUnicodeFonts(world->hd(), u"ab"));
    // Hue numbers start at 1 and table entries at 0, hence the - 1. The colour differs from INK,
    // so the checks below cannot be met by a line in the fixture font.
    HueManager::Table()[0x21 - 1].colors[30] = 0x03E0;
    TextManager::AddLine(u"ab", 0x21);
    // HandleScroll pinned the view earlier; this releases it before going to the new line.
    w->SetPin(false);
    w->ScrollToEnd();
    w->Redraw(1, 1);
    EXPECT_EQ(w->LineHeight(TextManager::Newest()), UNICODE_LINE_HEIGHT);
    // The newest line ends where the visible height (bottom - top - 4) does.
    const int32_t wideTop = w->textBottom - 4 - UNICODE_LINE_HEIGHT;
    EXPECT_EQ(at(w, left, wideTop + 4), 0x03E0) << "its glyph from row 4 of its line";
    EXPECT_NE(at(w, left, wideTop + 3), 0x03E0);
    // An empty journal draws no line.
    w->Close();
    TextManager::startup();
    CTextGump* empty = open();
    empty->Paint();
    int ink = 0;
    // Counts over the whole window and not just the text area, so a stray glyph anywhere would be
    // found.
    for (uint16_t p : empty->frame(0)->pixels) ink += p == INK;
    EXPECT_EQ(ink, 0);
}

}  // namespace
