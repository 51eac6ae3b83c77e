// The tips and notices window on the real gump manager and a real connection: the notice's
// look and place, the "ShowTips" setting written on closing (read back from the file), the tip
// request of the two tip buttons, paging by pressing in the scroll column on the idle ticks,
// the thumb's mapping, a window without lines, the height resize and the kept lines' limits.
#include "windows/TipsGump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/config.h"
#include "app/multcli.h"
#include "gumps/Controls.h"
#include "gumps/FontManager.h"
#include "net/ClientSock.h"
#include "support/FontFileWriter.h"
#include "support/GumpFixture.h"
#include "support/ReviewPng.h"
#include "support/ShardCodec.h"

namespace {

using shard::Bytes;
using shard::PacketWriter;

// Each test builds a small world of solid-coloured gump art and block glyphs, opens a window in it
// and drives it through its own input handlers, so drawn pixels, child positions and scroll
// results can be computed by hand. The art sizes declared here feed both the fixture and the
// expected coordinates, so the two must change together. Outcomes are read from the window's
// public fields, from the bitmap of a frame, from the configuration file or from the connection's
// send buffer. The helpers in the fixture fetch these, and several of them clear or reset what
// they read so that repeated cases stay independent.
constexpr int32_t SCROLL_W = 270;  // the window is 272 wide
constexpr int32_t H2093 = 10, H2094 = 12;
constexpr uint16_t INK = 0x7FFF;

// Builds font data in which every character except the space is a filled 6 by 10 block, so any
// text that is drawn leaves INK pixels that can be counted. The table covers codes 32 to 255,
// hence 224 glyphs indexed by code minus 32. Fonts 6 and 9 get the same glyphs.
std::string solidFonts() {
    std::vector<kvtest::FontPatchGlyph> glyphs(224);
    for (int code = 32; code < 256; ++code) {
        kvtest::FontPatchGlyph& g = glyphs[size_t(code - 32)];
        g.width = 6;
        g.height = 10;
        // The space keeps the same width but is filled with 0, so it advances the text without
        // adding ink.
        g.pixels.assign(size_t(g.width) * g.height, code == ' ' ? 0 : INK);
    }
    kvtest::FontsMulWriter w;
    w.setFont(6, glyphs);
    w.setFont(9, glyphs);
    return w.bytes();
}

class TipsGumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<kvtest::GumpWorld>(std::vector<kvtest::GumpWorld::Art>{
            {2080, SCROLL_W, 40}, {2081, SCROLL_W, 30}, {2082, SCROLL_W, 30}, {2083, SCROLL_W, 40},
            {2084, 16, 16}, {2085, 16, 16}, {2091, 200, 4}, {2093, 20, H2093}, {2094, 20, H2094},
            {2095, 20, H2094}, {31, 12, 12}, {2506, 40, 12}, {2507, 90, 30}, {2508, 30, 16}, {2509, 30, 16},
            {2510, 14, 14}, {2511, 14, 14}, {2514, 44, 12}, {2515, 90, 30}});
        const std::string fonts = solidFonts();
        FontManager::LoadFontsFromBytes(reinterpret_cast<const uint8_t*>(fonts.data()), fonts.size());
        CApp::gameConnection = new CClientSock;
    }
    // Order matters: the gump manager goes down first, while the connection and the art still
    // exist for windows that a test left open. The pointer is cleared after the delete so that
    // nothing later finds a dangling connection.
    void TearDown() override {
        CGumpManager::shutdown();
        delete CApp::gameConnection;
        CApp::gameConnection = nullptr;
        world.reset();
    }

    // Creates the window and attaches it without a parent. No test deletes the result: tests end
    // by closing it or leave it to the manager's shutdown. Some read IsOpen after closing, so the
    // object has to outlive its own closing.
    static CTipsGump* open(const std::vector<std::string>& lines, bool tip, int32_t px = 200, int32_t py = 100) {
        auto* t = new CTipsGump(px, py, lines, tip);
        t->Attach(nullptr);
        return t;
    }
    static std::vector<std::string> numbered(int n) {
        std::vector<std::string> lines;
        for (int i = 0; i < n; ++i) lines.push_back("line " + std::to_string(i));
        return lines;
    }
    // Splits what the window has queued into packets, then empties the buffer through the
    // reference. A second call therefore reports just what was queued since the first.
    static std::vector<Bytes> sent() {
        std::vector<uint8_t>& b = CApp::gameConnection->sendBuffer;
        std::vector<Bytes> out = shard::splitPackets(b);
        b.clear();
        return out;
    }
    template <class T>
    static std::vector<T*> children(CGump* g) {
        std::vector<T*> out;
        for (CGump* c = g->firstChild; c; c = c->next)
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }
    static CThumbGump* thumbOf(CTipsGump* t) { return dynamic_cast<CThumbGump*>(t->thumb.get()); }
    // Returns the first direct child with this art, or null, which the notice test uses to prove
    // that a control is absent.
    static CGump* childAt(CGump* g, int32_t art) {
        for (CGump* c = g->firstChild; c; c = c->next)
            if (c->artId == art) return c;
        return nullptr;
    }
    // Reads the setting back from the configuration rather than from Config. A missing directive
    // gives "(none)", which cannot be confused with an empty value.
    static std::string showTipsInFile() {
        char value[16] = {};
        if (!getKVCfgDirective(CFG_ShowTips, value, sizeof value)) return "(none)";
        return value;
    }
    // Ink pixels of frame 0, and how many of them lie outside the text rectangle.
    static void countInk(const CTipsGump& t, int& inside, int& outside) {
        // Both counters restart on every call, so a caller can reuse its variables for a second
        // window.
        inside = outside = 0;
        const Bitmap16* b = t.frame(0);
        for (int32_t py = 0; py < b->height; ++py)
            for (int32_t px = 0; px < b->width; ++px) {
                if (b->pixels[size_t(py) * b->width + size_t(px)] != INK) continue;
                // The rectangle includes its right and bottom edges, so a pixel exactly on
                // textRight or textBottom counts as inside.
                const bool in = px >= t.textLeft && px <= t.textRight && py >= t.textTop && py <= t.textBottom;
                ++(in ? inside : outside);
            }
    }

    std::unique_ptr<kvtest::GumpWorld> world;
};

TEST_F(TipsGumpTest, ANoticeStandsAtTwentyWithItsTitleAndNoTipControls) {
    saveConfigDirective(CFG_ShowTips, "yes");
    Config.showTips = true;
    CTipsGump* notice = open({"A notice"}, false, 300, 250);
    EXPECT_EQ(notice->x, 20);
    EXPECT_EQ(notice->y, 20);
    EXPECT_EQ(notice->width, 272) << "the scroll's width raised to a multiple of 8";
    EXPECT_EQ(notice->height, 300);
    EXPECT_EQ(notice->textRight, 272 - 49) << "an odd right edge";
    EXPECT_EQ(notice->textBottom, 300 - 78);
    const Bitmap16* b = notice->frame(0);
    ASSERT_NE(b, nullptr);
    // The sample is the top left pixel of the title, at x 112 and y 10 + 11 = 21.
    EXPECT_EQ(b->pixels[size_t(H2093 + 11) * b->width + 112], GetGumpArtPixel(2514, 0, 0)) << "the notice title";
    EXPECT_NE(b->pixels[size_t(H2093 + 9) * b->width + 127 + 43], GetGumpArtPixel(2506, 0, 0));
    EXPECT_EQ(notice->frame(1)->pixels[0], GetGumpArtPixel(2515, 0, 0)) << "the notice's minimised look";
    EXPECT_TRUE(children<CToggleControlGump>(notice).empty());
    EXPECT_EQ(childAt(notice, 2508), nullptr);
    EXPECT_EQ(childAt(notice, 2509), nullptr);
    int count = 0;
    for (CGump* c = notice->firstChild; c; c = c->next) ++count;
    EXPECT_EQ(count, 5) << "thumb, minimise, grip and the two arrows";
    kvtest::writeReviewPng555("tips_notice.png", b->data(), b->width, b->height, b->width);
    // Memory now says false while the file still says "yes". If closing a notice wrote the
    // setting, at least one of the two checks below would see it change.
    Config.showTips = false;
    notice->Close();
    EXPECT_FALSE(Config.showTips) << "a notice leaves the setting alone";
    EXPECT_EQ(showTipsInFile(), "yes");

    // A tip window stands where it is asked for, with its title and its three controls.
    CTipsGump* tip = open({"A tip"}, true, 300, 250);
    EXPECT_EQ(tip->x, 300);
    EXPECT_EQ(tip->y, 250);
    const Bitmap16* tb = tip->frame(0);
    EXPECT_EQ(tb->pixels[size_t(H2093 + 9) * tb->width + 127], GetGumpArtPixel(2506, 0, 0));
    EXPECT_EQ(tip->frame(1)->pixels[0], GetGumpArtPixel(2507, 0, 0));
    ASSERT_NE(childAt(tip, 2508), nullptr);
    EXPECT_EQ(childAt(tip, 2508)->x, 35);
    // With the 300-pixel window and the 12-pixel bottom art this is 300 - 12 - 24 = 264.
    EXPECT_EQ(childAt(tip, 2509)->y, 300 - H2094 - 24);
    ASSERT_EQ(children<CToggleControlGump>(tip).size(), 1u);
    kvtest::writeReviewPng555("tips_tip.png", tb->data(), tb->width, tb->height, tb->width);
}

// The box means the opposite of the setting: it is ticked when tips are off, and closing stores
// its inverse both in Config and in the file. For example, showTips false opens with a ticked box;
// clearing it and closing gives true and "yes".
TEST_F(TipsGumpTest, ClosingATipWindowWritesTheBoxAsTheSetting) {
    struct Case {
        bool showTipsBefore;
        bool toggle;
        bool showTipsAfter;
        const char* written;
    };
    const Case cases[] = {
        {true, false, true, "yes"},   // box clear, left clear
        {true, true, false, "no"},    // box clear, ticked
        {false, false, false, "no"},  // box ticked from the setting, left ticked
        {false, true, true, "yes"},   // box ticked, cleared
    };
    for (const Case& c : cases) {
        Config.showTips = c.showTipsBefore;
        // A marker that closing would not write, so the final check proves a write took place even
        // in the cases where the setting keeps its value.
        saveConfigDirective(CFG_ShowTips, "unset");
        CTipsGump* t = open({"a"}, true);
        std::vector<CToggleControlGump*> boxes = children<CToggleControlGump>(t);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0]->checked != 0, !c.showTipsBefore) << "ticked when tips are off";
        // The state is flipped directly instead of by a click, so the test depends only on what
        // the window reads from the box as it closes.
        if (c.toggle) boxes[0]->checked = boxes[0]->checked ? 0 : 1;
        t->HandleRButtonUp(5, 5);
        EXPECT_FALSE(t->IsOpen());
        EXPECT_EQ(Config.showTips, c.showTipsAfter);
        EXPECT_EQ(showTipsInFile(), c.written);
    }
}

TEST_F(TipsGumpTest, TheTipButtonsAskForTheNeighbouringTipAndClose) {
    // Larger than 16 bits on purpose: the packet carries the low 16 bits, 70000 - 65536 = 4464.
    // Both rounds expect that number, so a request must not change it.
    Config.lastTip = 70000;
    for (uint8_t direction : {uint8_t(1), uint8_t(0)}) {
        CTipsGump* t = open({"a"}, true);
        CGump* button = childAt(t, direction ? 2509 : 2508);
        ASSERT_NE(button, nullptr);
        button->HandleLButtonDown(1, 1);
        EXPECT_FALSE(t->IsOpen()) << "the button fires on its press and closes the window";
        // Comparing the whole list also proves that one press queues exactly one packet. Direction
        // 1 belongs to art 2509 and 0 to art 2508.
        EXPECT_EQ(sent(), std::vector<Bytes>{PacketWriter(0xA7).u16(4464).u8(direction).finish()});
    }
}

TEST_F(TipsGumpTest, APressInTheScrollColumnPagesOnIdleTicksAndNeverPassesThePressPoint) {
    CTipsGump* t = open(numbered(40), false);
    CThumbGump* thumb = thumbOf(t);
    ASSERT_NE(thumb, nullptr);
    // With a width of 272 and a text bottom of 222, the press lands at x 242, y 220, near the
    // lower end of the column.
    const int32_t column = t->width - 30;
    const int32_t low = t->textBottom - 2;
    t->HandleLButtonDown(column, low);
    EXPECT_EQ(t->firstLine, 0) << "no paging on the press itself";
    std::vector<int32_t> firsts;
    for (int tick = 0; tick < 8; ++tick) {
        t->HandleMouseIdle();
        firsts.push_back(t->firstLine);
        // The thumb's top may come no lower than 8 pixels above the press, here 212.
        EXPECT_LE(thumb->y, low - 8) << "tick " << tick;
    }
    // The last step would put the thumb past the press point: it stops there, and the first line
    // follows the thumb.
    EXPECT_EQ(firsts, (std::vector<int32_t>{10, 10, 20, 20, 30, 30, 37, 37}));
    t->HandleLButtonUp(column, low);

    // Above the thumb: back by ten, the thumb stopping at the press point.
    const int32_t high = thumb->y - 20;
    t->HandleLButtonDown(column, high);
    t->HandleMouseIdle();
    EXPECT_GE(thumb->y, high - 8);
    EXPECT_LT(t->firstLine, 39);
    t->HandleLButtonUp(column, high);

    // Outside the column nothing pages.
    const int32_t before = t->firstLine;
    // The height is that of the press that paged down, so only the x position can account for the
    // lack of paging.
    t->HandleLButtonDown(20, low);
    t->HandleMouseIdle();
    t->HandleLButtonUp(20, low);
    EXPECT_EQ(t->firstLine, before);
}

TEST_F(TipsGumpTest, TheThumbMapsItsPositionOntoTheLines) {
    CTipsGump* t = open(numbered(30), false);
    struct Case {
        int32_t position, range, first;
    };
    const Case cases[] = {{0, 100, 0}, {1, 100, 0}, {100, 100, 29}, {50, 100, 15}, {2, 100, 0}, {99, 100, 29}};
    for (const Case& c : cases) {
        t->HandleScroll(c.position, c.range, nullptr);
        EXPECT_EQ(t->firstLine, c.first) << c.position << " of " << c.range;
    }
}

TEST_F(TipsGumpTest, AWindowWithoutLinesDrawsNoTextAndDoesNotPage) {
    CTipsGump* empty = open({}, false);
    int inside = 0, outside = 0;
    countInk(*empty, inside, outside);
    EXPECT_EQ(inside, 0);
    // With no lines there is no last index to clamp to, so both ways of scrolling, by thumb
    // position and by a held press, must leave the first line at 0.
    empty->HandleScroll(50, 100, nullptr);
    empty->HandleLButtonDown(empty->width - 30, empty->textBottom - 2);
    empty->HandleMouseIdle();
    EXPECT_EQ(empty->firstLine, 0);
    empty->Close();

    CTipsGump* one = open(numbered(100), false);
    countInk(*one, inside, outside);
    EXPECT_GT(inside, 0);
    // A hundred lines cannot fit in a 300-pixel window, so this exercises the cut at the bottom.
    // It also relies on no art in frame 0 using the INK colour.
    EXPECT_EQ(outside, 0) << "lines are clipped to the text rectangle";
}

TEST_F(TipsGumpTest, AHeightResizeMovesTheLowerChildrenAndGrowsTheTrack) {
    CTipsGump* t = open(numbered(5), true);
    CThumbGump* thumb = thumbOf(t);
    // Captured before the resize, as are the child positions below, because the checks compare
    // against the old layout.
    const int32_t trackEnd = thumb->maxY, thumbX = thumb->x;
    std::vector<std::pair<CGump*, int32_t>> lower, upper;
    for (CGump* c = t->firstChild; c; c = c->next) {
        // The thumb is left out of both groups because it belongs to the track; its range and x
        // position are checked separately.
        if (c == thumb) continue;
        (c->y > t->height / 2 ? lower : upper).push_back({c, c->y});
    }
    ASSERT_EQ(lower.size(), 5u) << "grip, down arrow, two tip buttons and the box";
    // The height goes from 300 to 400 with the width unchanged, so everything tied to the bottom
    // edge should shift by exactly 100.
    t->Resize(t->width, 400, 0);
    EXPECT_EQ(t->height, 400);
    EXPECT_EQ(t->width, 272);
    EXPECT_EQ(t->frame(0)->height, 400);
    EXPECT_EQ(t->textBottom, 400 - 78);
    EXPECT_EQ(thumb->maxY, trackEnd + 100);
    EXPECT_EQ(thumb->x, thumbX);
    for (auto& [c, was] : lower) EXPECT_EQ(c->y, was + 100) << c->artId;
    for (auto& [c, was] : upper) EXPECT_EQ(c->y, was) << c->artId;
}

TEST_F(TipsGumpTest, AtMostAHundredLinesOfSeventyNineBytesAreKept) {
    // Both limits are exceeded at once: 150 lines against 100 kept, and 120 bytes against
    // LINE_BYTES.
    std::vector<std::string> many(150, std::string(120, 'w'));
    CTipsGump* t = open(many, false);
    EXPECT_EQ(t->lineCount, 100);
    ASSERT_EQ(t->lines.size(), 100u);
    for (const std::string& l : t->lines) EXPECT_EQ(l.size(), CTipsGump::LINE_BYTES);
    t->HandleScroll(100, 100, nullptr);
    // The end of the track leads to the last kept line, index 99, so scrolling has to work from
    // the kept count and not from the 150 lines passed in.
    EXPECT_EQ(t->firstLine, 99);
}

}  // namespace
