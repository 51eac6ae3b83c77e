// The course map window, headless on the real gump manager and object store: the overview
// picture counted from a small written "mravodep.rle" and coloured from hue entry 348 (5-5-5
// and 5-6-5), the mends of bad rectangles and files, and the pin edits with the 0x56 packets
// the window sends on a real connection, on the manual clock.
#include "windows/CourseGump.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/hue.h"
#include "app/multcli.h"
#include "gumps/gumps.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "platform/Headless.h"
#include "support/GumpArtWriter.h"
#include "support/GumpFixture.h"
#include "support/OverviewFileWriter.h"
#include "support/ReviewPng.h"
#include "support/ShardCodec.h"
#include "support/TempDir.h"
#include "world/CObj.h"
#include "world/GraphicManager.h"
#include "world/objects.h"

namespace {

using shard::Bytes;

// Serial given to the one map object that SetUp makes; the tests in this file share it through the
// fixture's map pointer.
constexpr uint32_t MAP = 0x40000050;
constexpr uint16_t FRAME = 0x1111;
constexpr int PIN_SIZE = 8;

// The ramp of entry 348: colour i is red 1, blue i (never 0).
uint16_t ramp(int i) { return uint16_t(0x0400 | i); }

// 16 x 8 overview: '#' is land.
const char* const OVERVIEW =
    "##.............."
    "##.#............"
    "...#...........#"
    "...#...........#"
    "...............#"
    "................"
    "................"
    "...............#";

// One decoded 0x56 packet. x and y are relative to the picture's corner, so the expected values
// below subtract 24 and 31 from window coordinates: a click at (40, 50) is sent as (16, 19).
struct Sent {
    uint8_t action, pin;
    int x, y;
};

// Builds the art, the world, the overview file and the connection anew for a test. Tests act on
// the window through its handlers, then read the result from two places: the pins held by the map
// object and the packets left in the connection's send buffer.
class CourseGumpTest : public ::testing::Test {
protected:
    // The art must be in the data set before the world is built over it. The overview file comes
    // after that, since its path is asked from CApp, and before any window is opened to draw from
    // it.
    void SetUp() override {
        kvtest::DataSetWriter data;
        kvtest::IndexedFileWriter& gumps = data.pair("gumpidx.mul");
        // Nine frame pieces with consecutive art numbers, all in one flat colour, so a picture
        // pixel without land can be recognised by the value FRAME.
        for (int a = CCourseGump::FRAME_PIECES; a <= CCourseGump::FRAME_PIECES + 8; ++a)
            kvtest::AddGumpArt(gumps, a, kvtest::GumpPicture(8, 8, FRAME));
        kvtest::AddGumpArt(gumps, CCourseGump::EDIT_OFF_ART, kvtest::GumpPicture(20, 10, 0x2222));
        kvtest::AddGumpArt(gumps, CCourseGump::EDIT_ON_ART, kvtest::GumpPicture(20, 10, 0x3333));
        kvtest::AddGumpArt(gumps, CCourseGump::CLEAR_ART, kvtest::GumpPicture(20, 10, 0x4444));
        kvtest::AddGumpArt(gumps, CCourseGump::PIN_ART, kvtest::GumpPicture(PIN_SIZE, PIN_SIZE, 0x5555));
        kvtest::AddGumpArt(gumps, CCourseGump::FRAME_ART, kvtest::GumpPicture(4, 4, 0x6666));
        // A single large art for the window kind that takes its size from the art; 300 x 200 is
        // what the size test expects back.
        kvtest::AddGumpArt(gumps, 5030, kvtest::GumpPicture(300, 200, 0x7777));
        world = kvtest::GumpWorld::over(data);
        ASSERT_TRUE(kvtest::LoadSampleBitmapFonts());
        // All 32 colours of the entry are replaced, so a pixel's value tells which ramp index the
        // window chose.
        for (int i = 0; i < 32; ++i) HueManager::Table()[CoursePicture::LAND_HUE_ENTRY].colors[i] = ramp(i);
        writeOverview(kvtest::MakeOverviewFileFromMask(16, 8, OVERVIEW));
        map = new CMapObj(MAP, 0x14EB, 0, true);
        CApp::gameConnection = new CClientSock;
    }
    void TearDown() override {
        // The pixel format is process-wide. A test that leaves 5-6-5 on would change the colours
        // the next test reads.
        GraphicManager::setUse565(false);
        // The fixture owns the connection; the pointer is nulled after the delete because CApp
        // keeps it beyond the test.
        delete CApp::gameConnection;
        CApp::gameConnection = nullptr;
        world.reset();
    }
    void writeOverview(const std::string& bytes) {
        ASSERT_TRUE(kvtest::writeFile(CApp::MakeDataPath("mravodep.rle"), bytes));
    }
    // The default art 5021 gives the framed window around a w x h picture. x1 to y2 are world
    // coordinates, w and h are pixels. The window is attached without a parent.
    CCourseGump* open(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t w, int32_t h, int32_t art = 5021) {
        auto* g = new CCourseGump(0, 0, art, map, x1, y1, x2, y2, w, h);
        g->Attach(nullptr);
        return g;
    }
    // Reads the window's composed bitmap, row by row with the width as stride; x and y count from
    // the window's corner, not the picture's.
    static uint16_t at(const CCourseGump& g, int x, int y) {
        const Bitmap16* f = g.frame(0);
        return f->pixels[size_t(y) * f->width + size_t(x)];
    }
    // The picture's pixel (column, row).
    static uint16_t picture(const CCourseGump& g, int c, int r) {
        return at(g, CCourseGump::MAP_LEFT + c, CCourseGump::MAP_TOP + r);
    }
    static void review(const char* name, const CCourseGump& g) {
        const Bitmap16* f = g.frame(0);
        kvtest::writeReviewPng555(name, f->data(), f->width, f->height, f->width);
    }
    // The 0x56 packets sent since the last call.
    std::vector<Sent> sent() {
        // Taken by reference: clearing it at the end empties the real send buffer, which is what
        // makes a later call return only newer packets.
        std::vector<uint8_t>& b = CApp::gameConnection->sendBuffer;
        std::vector<Sent> out;
        for (const Bytes& p : shard::splitPackets(b)) {
            // Other packets are dropped without failing the test. The length check also covers the
            // highest index read below, p[10].
            if (p.size() < 11 || p[0] != 0x56) continue;
            // Coordinates are high byte first and signed: the bytes 0xFF 0xFE read as -2, not
            // 65534. Bytes 1 to 4 are not looked at.
            out.push_back({p[5], p[6], int16_t(p[7] << 8 | p[8]), int16_t(p[9] << 8 | p[10])});
        }
        b.clear();
        return out;
    }
    // A click that settles: press, release, then the idle call after the double-click time.
    void click(CCourseGump* g, int x, int y) {
        g->HandleLButtonDown(x, y);
        g->HandleLButtonUp(x, y);
        // The clock is manual, so the double-click time passes only because of this call; without
        // it the idle call would find the click still waiting for a second one.
        kvp::headless::advance(501);
        g->HandleMouseIdle();
    }
    // A 200 x 150 picture of the whole world with editing on. The send buffer is drained last, so
    // a test's first sent() holds only what its own edits caused.
    CCourseGump* editable() {
        CCourseGump* g = open(0, 0, 5120, 4096, 200, 150);
        g->SetEditMode(true);
        sent();
        return g;
    }

    std::unique_ptr<kvtest::GumpWorld> world;
    CMapObj* map = nullptr;
};

// Opens a window for a rectangle and picture size and probes single pixels. A picture pixel stands
// for the land counted in its source pixels; where the count is 0 nothing is painted.
TEST_F(CourseGumpTest, ThePictureCountsLandOfTheRectangleInRampColours) {
    struct Probe {
        int c, r;
        // Index 0 stands for the largest count and the index rises as the count falls: in the 2:1
        // case 4 land pixels give 0, 2 give 12 and 1 gives 18.
        int rampIndex;  // -1: the frame shows through
    };
    struct Case {
        const char* what;
        int32_t x1, y1, x2, y2, w, h;
        std::vector<Probe> probes;
    };
    // The world of 5120 x 4096 lies over 16 x 8 source pixels, so one source pixel covers 320 x
    // 512 units. Hence x 960 is column 3 (960 / 320), and the corner (4800, 2048) is column 15,
    // row 4.
    const Case cases[] = {
        {"1:1, the whole world", 0, 0, 5120, 4096, 16, 8, {{0, 0, 0}, {2, 0, -1}, {3, 1, 0}, {15, 7, 0}, {14, 7, -1}}},
        // Two by two source pixels a target: counts 4, 1 and 2 of a largest 4 (L = 5).
        {"2:1", 0, 0, 5120, 4096, 8, 4, {{0, 0, 0}, {1, 0, 18}, {1, 1, 12}, {7, 1, 12}, {7, 2, 18}, {2, 0, -1}}},
        {"zero width: source column 3 alone", 960, 0, 960, 4096, 4, 8,
         {{0, 0, -1}, {0, 1, 0}, {0, 3, 0}, {0, 4, -1}, {1, 1, -1}}},
        {"reversed counts as zero width", 960, 0, 100, 4096, 4, 8, {{0, 0, -1}, {0, 1, 0}, {0, 3, 0}, {1, 1, -1}}},
        {"past the world: cut to its edge", 4800, 2048, 60000, 65535, 2, 4,
         {{0, 0, 0}, {0, 1, -1}, {0, 3, 0}, {1, 0, -1}}},
    };
    for (bool wide : {false, true}) {
        // Set before the window opens, because the picture is probed straight after opening, with
        // no redraw between.
        GraphicManager::setUse565(wide);
        const uint16_t frame = wide ? GraphicManager::Widen565(FRAME) : FRAME;
        for (const Case& c : cases) {
            CCourseGump* g = open(c.x1, c.y1, c.x2, c.y2, c.w, c.h);
            for (const Probe& p : c.probes) {
                // The frame and the ramp both go through the same widening, so one table of probes
                // serves the two pixel formats.
                const uint16_t expected =
                    p.rampIndex < 0 ? frame : wide ? GraphicManager::Widen565(ramp(p.rampIndex)) : ramp(p.rampIndex);
                EXPECT_EQ(picture(*g, p.c, p.r), expected) << c.what << " at " << p.c << "," << p.r << " 565 " << wide;
            }
            if (!wide && c.w == 16) review("course_map_16x8.png", *g);
            // The cases share one map object, so a window is closed before the next one opens on
            // it.
            g->Close();
        }
    }
}

// With land everywhere, the sum of the counts must equal the number of source pixels inside the
// rectangle, whatever the target size: none lost at a cell border, none counted twice.
TEST_F(CourseGumpTest, CountsStayInsideThePictureForEveryRectangle) {
    const std::string file = kvtest::MakeOverviewFileFromMask(16, 8, std::string(128, '#'));
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
    struct Case {
        int32_t x1, y1, x2, y2, w, h;
        int expectedTotal;
    };
    // Full coverage gives 16 x 8 = 128, even in a single cell. The corner (5120, 4096) is already
    // column 16, past the last, so 0. (4000, 3000) to (0, 0) is reversed on both axes and shrinks
    // to column 12, row 5, so 1. At 1024 x 1024 the land is not multiplied: still 128.
    const Case cases[] = {
        {0, 0, 5120, 4096, 16, 8, 128},  {0, 0, 5120, 4096, 1, 1, 128}, {5120, 4096, 5120, 4096, 3, 3, 0},
        {-500, -500, 90000, 90000, 7, 5, 128}, {4000, 3000, 0, 0, 5, 5, 1}, {0, 0, 5120, 4096, 1024, 1024, 128},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> counts;
        ASSERT_TRUE(CoursePicture::CountLand(bytes, file.size(), c.x1, c.y1, c.x2, c.y2, c.w, c.h, counts));
        ASSERT_EQ(counts.size(), size_t(c.w) * size_t(c.h));
        int total = 0;
        for (uint8_t k : counts) total += k;
        EXPECT_EQ(total, c.expectedTotal) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
}

TEST_F(CourseGumpTest, BadOverviewFilesGiveNoPictureOrStopAtTheirEnds) {
    std::vector<uint8_t> counts;
    // Seven bytes, one short of a head made of a four-byte width (16) and a four-byte height (8),
    // low byte first.
    const uint8_t head[7] = {16, 0, 0, 0, 8, 0, 0};
    EXPECT_FALSE(CoursePicture::CountLand(head, sizeof head, 0, 0, 5120, 4096, 4, 4, counts)) << "short of its head";
    // A huge width and height: the runs stop at the file's end.
    std::string huge;
    // Eight 0xFF bytes fill the head with the largest width and height; the 100 after them are
    // runs. The call must still succeed and read no further than the size it is given.
    for (int i = 0; i < 8; ++i) huge.push_back(char(0xFF));
    huge += std::string(100, char(0xFF));
    ASSERT_TRUE(CoursePicture::CountLand(reinterpret_cast<const uint8_t*>(huge.data()), huge.size(), 0, 0, 5120, 4096,
                                         4, 4, counts));
    // Runs past width x height are not counted: a 2 x 2 file with 127 land pixels counts 4.
    std::string over = kvtest::MakeOverviewFile(2, 2, {});
    over.push_back(char(0xFF));
    ASSERT_TRUE(CoursePicture::CountLand(reinterpret_cast<const uint8_t*>(over.data()), over.size(), 0, 0, 5120, 4096,
                                         2, 2, counts));
    EXPECT_EQ(std::vector<uint8_t>(counts.begin(), counts.end()), (std::vector<uint8_t>{1, 1, 1, 1}));
    // The same file is accepted above; here only the picture width, one over the limit of 1024,
    // makes the call fail.
    EXPECT_FALSE(CoursePicture::CountLand(reinterpret_cast<const uint8_t*>(over.data()), over.size(), 0, 0, 5120, 4096,
                                          1025, 4, counts));
    // The window over a short file shows the frame, and says so once.
    writeOverview(std::string("\x10\x00\x00", 3));
    // The file is cut to three bytes before this window opens. The string above needs its explicit
    // length, since it would otherwise end at the first zero byte.
    CCourseGump* g = open(0, 0, 5120, 4096, 16, 8);
    EXPECT_EQ(picture(*g, 0, 0), FRAME);
    g->RedrawMap();
    g->Close();
}

// The framed window grows with the picture: 100 + 44 = 144 wide and 50 + 61 = 111 high. With art
// 5030 the art's own 300 x 200 counts and the picture size does not.
TEST_F(CourseGumpTest, WindowSizeFollowsTheArt) {
    CCourseGump* framed = open(0, 0, 5120, 4096, 100, 50);
    EXPECT_EQ(framed->width, 144);
    EXPECT_EQ(framed->height, 111);
    framed->Close();
    CCourseGump* fixed = open(0, 0, 5120, 4096, 100, 50, 5030);
    EXPECT_EQ(fixed->width, 300);
    EXPECT_EQ(fixed->height, 200);
    // The picture covers x 24 to 123 and y 31 to 80, so this point lies outside it and shows the
    // art.
    EXPECT_EQ(at(*fixed, 150, 100), 0x7777) << "the art itself";
    fixed->Close();
    // The limit of 1024 is inclusive, and a side of 0 passes.
    EXPECT_TRUE(CCourseGump::PictureFits(1024, 0));
    EXPECT_FALSE(CCourseGump::PictureFits(1024, 1025));
}

TEST_F(CourseGumpTest, ClicksAppendOrInsertAtTheLegsMiddle) {
    CCourseGump* g = editable();
    struct Step {
        const char* what;
        int x, y;
        Sent expected;
        int pinsAfter;
    };
    // The steps build on one another in one window. The leg runs from (40, 50) to (140, 50). A
    // click at (70, 55) is 5 pixels off it and inserts; one at (115, 61) is 11 off and appends. An
    // append carries pin 0, an insert the new pin's index.
    const Step steps[] = {
        {"the first pin appends", 40, 50, {1, 0, 40 - 24, 50 - 31}, 1},
        {"the second appends", 140, 50, {1, 0, 140 - 24, 50 - 31}, 2},
        // Near the leg's middle: inserted at the midpoint (90, 50) as pin index 1.
        {"near the leg inserts at its middle", 70, 55, {2, 1, 90 - 24, 50 - 31}, 3},
        {"over 10 pixels off appends", 115, 61, {1, 0, 115 - 24, 61 - 31}, 4},
    };
    for (const Step& s : steps) {
        click(g, s.x, s.y);
        const std::vector<Sent> out = sent();
        ASSERT_EQ(out.size(), 1u) << s.what;
        EXPECT_EQ(out[0].action, s.expected.action) << s.what;
        EXPECT_EQ(out[0].pin, s.expected.pin) << s.what;
        EXPECT_EQ(out[0].x, s.expected.x) << s.what;
        EXPECT_EQ(out[0].y, s.expected.y) << s.what;
        EXPECT_EQ(map->pinCount(), s.pinsAfter) << s.what;
    }
    // The map object keeps pins in window coordinates: 90 and 50 here, where the packet carried 66
    // and 19.
    EXPECT_EQ(map->pin(1).x, 90);
    EXPECT_EQ(map->pin(1).y, 50);
    review("course_map_pins.png", *g);
    // Legs are drawn white between the pins.
    EXPECT_EQ(at(*g, 65, 50), CCourseGump::LEG_COLOUR);
}

TEST_F(CourseGumpTest, TheFiftyFirstPinIsRefusedAndADoubleClickAddsNothing) {
    CCourseGump* g = editable();
    // Pins set straight on the map object send no packet. They form five rows of ten, x 30 to 165
    // and y 40 to 120, so the click at (190, 140) hits neither a pin nor a leg's neighbourhood.
    for (int i = 0; i < 50; ++i) map->EditPinList(1, 0, uint16_t(30 + (i % 10) * 15), uint16_t(40 + (i / 10) * 20));
    click(g, 190, 140);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(map->pinCount(), 50);
    // Action 5 empties the list, so the double click below cannot be refused merely for a full
    // map.
    map->EditPinList(5, 0, 0, 0);
    g->HandleLButtonDown(60, 60);
    g->HandleLButtonUp(60, 60);
    g->HandleLButtonDown(60, 60);
    g->HandleLButtonUp(60, 60);
    // No time passes between the two clicks above. Only then does the clock move on, to show that
    // no single click was left waiting.
    kvp::headless::advance(600);
    g->HandleMouseIdle();
    EXPECT_TRUE(sent().empty()) << "a double click";
    EXPECT_EQ(map->pinCount(), 0);
}

TEST_F(CourseGumpTest, NotEditableClicksSendNothing) {
    CCourseGump* g = open(0, 0, 5120, 4096, 200, 150);
    click(g, 60, 60);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(map->pinCount(), 0);
}

// Takes hold of the middle one of three pins. Below 5 pixels of movement the press stays a click;
// from 5 on the pin is lifted out of the list, and the release point decides between a change
// (action 3) and a removal (action 4).
TEST_F(CourseGumpTest, DraggingAPinMovesItOrRemovesItOutside) {
    struct Case {
        const char* what;
        int dx;
        bool drags;
        int releaseX, releaseY;
        Sent expected;
        int pinsAfter;
    };
    const Case cases[] = {
        // No drag: the click settles and appends at the press point (a pin's point is on no leg).
        {"4 pixels is no drag", 4, false, 64, 60, {1, 0, 60 - 24, 60 - 31}, 4},
        {"5 pixels drags; released inside changes", 5, true, 100, 100, {3, 1, 100 - 24, 100 - 31}, 3},
        {"released outside removes", 5, true, 500, 100, {4, 1, 0, 0}, 2},
    };
    for (const Case& c : cases) {
        CCourseGump* g = editable();
        // The map object outlives the window of a case, so pins from the case before are cleared
        // first.
        map->EditPinList(5, 0, 0, 0);
        map->EditPinList(1, 0, 30, 60);
        map->EditPinList(1, 0, 60, 60);
        map->EditPinList(1, 0, 90, 60);
        // The pins were changed behind the window's back; the redraw brings it up to date before
        // the press.
        g->RedrawMap();
        g->HandleLButtonDown(60, 60);
        g->HandleMouseDrag(60 + c.dx, 60);
        EXPECT_EQ(g->dragging, c.drags) << c.what;
        // The lifted pin had a neighbour on both sides, at x 30 and 90, so both are recorded and
        // the leg that now joins them directly is hidden.
        if (c.drags) {
            EXPECT_EQ(map->pinCount(), 2) << "the pin is taken out while dragged";
            EXPECT_EQ(g->neighbourCount, 2);
            EXPECT_TRUE(g->legHidden);
            g->HandleMouseDrag(c.releaseX, c.releaseY);
        }
        g->HandleLButtonUp(c.releaseX, c.releaseY);
        // A release after a drag sends at once; a click is sent only after the double-click time.
        if (!c.drags) {
            kvp::headless::advance(501);
            g->HandleMouseIdle();
        }
        const std::vector<Sent> out = sent();
        ASSERT_EQ(out.size(), 1u) << c.what;
        EXPECT_EQ(out[0].action, c.expected.action) << c.what;
        EXPECT_EQ(out[0].pin, c.expected.pin) << c.what;
        EXPECT_EQ(out[0].x, c.expected.x) << c.what;
        EXPECT_EQ(out[0].y, c.expected.y) << c.what;
        EXPECT_EQ(map->pinCount(), c.pinsAfter) << c.what;
        g->Close();
        // Closing an editable window sends an action 6 packet of its own, which must not be
        // counted in the next case.
        sent();
    }
}

TEST_F(CourseGumpTest, ButtonsAndTheRightButtonSendTheirRequests) {
    CCourseGump* g = open(0, 0, 5120, 4096, 200, 150);
    EXPECT_FALSE(g->clearButton->visible);
    // The toggle only sends its request. The mode itself is changed by SetEditMode, which the test
    // calls next.
    g->OnEditToggle();
    std::vector<Sent> out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].action, 6);
    g->SetEditMode(true);
    EXPECT_TRUE(g->clearButton->visible);
    EXPECT_EQ(g->editToggle->currentFrame, 1);
    map->EditPinList(1, 0, 50, 50);
    // Clearing sends action 5 and empties the local list at once, without waiting for an answer.
    g->OnClear();
    out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].action, 5);
    EXPECT_EQ(map->pinCount(), 0);
    // The reference turns false once the window closes, so it can be tested where the raw pointer
    // can't.
    const GumpRef ref(g);
    g->HandleRButtonUp(10, 10);
    EXPECT_FALSE(ref) << "closed";
    out = sent();
    ASSERT_EQ(out.size(), 1u) << "closing while editable ends the edit";
    EXPECT_EQ(out[0].action, 6);
    // The map object's link to its window must be reset on closing, or a later use would look for
    // a window that is gone.
    EXPECT_EQ(map->mapWindow, 0u);
}

// The first two pins coincide, so the leg between them has length 0 and no direction. It must take
// no part in the hit test, while the leg from (60, 60) to (120, 60) still does.
TEST_F(CourseGumpTest, TwoPinsAtOnePointAreNoLeg) {
    CCourseGump* g = editable();
    map->EditPinList(1, 0, 60, 60);
    map->EditPinList(1, 0, 60, 60);
    map->EditPinList(1, 0, 120, 60);
    g->RedrawMap();
    // Hovers beside the doubled point first, then 2 pixels below the middle of the real leg.
    g->HandleMouseMove(61, 61);
    g->HandleMouseMove(90, 62);
    EXPECT_TRUE(g->highlight) << "the real leg still highlights";
    click(g, 58, 63);
    const std::vector<Sent> out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].action, 1) << "no leg of length 0 to insert on";
}

TEST_F(CourseGumpTest, ASecondUseRaisesTheOpenWindow) {
    map->PlaceInWorld(PackXY(100, 100), 0);
    ConnectGumpWorldLinks();
    CCourseGump* g = open(0, 0, 5120, 4096, 100, 100);
    // A second window goes on top, so that raising the first one is a visible change; the
    // assertion after it makes sure of that.
    kvtest::AddGump(nullptr, 0, 0, 10, 10);
    ASSERT_NE(CGumpManager::Front(), g);
    CObjectManager::UseObject(map);
    EXPECT_EQ(CGumpManager::Front(), g);
    // Looks at the raw buffer instead of sent(), so a packet of any kind fails the test.
    EXPECT_TRUE(CApp::gameConnection->sendBuffer.empty()) << "no use request";
}

}  // namespace
