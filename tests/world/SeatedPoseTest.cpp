// The seated pose: the chair table against its published rows, the direction choice, who is
// seated, the remap tables at their row boundaries and clamps, the figure render's clips, the
// blit through a table, the chair back's redrawn half for back modes 1 and 3, and a seated
// person drawn and hit from written records (facing, hiding). Review pictures are saved.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CallRecord.h"
#include "app/hue.h"
#include "app/multcli.h"
#include "support/AnimWriter.h"
#include "support/ArtWriter.h"
#include "support/IndexedFileWriter.h"
#include "support/ObjectWorld.h"
#include "support/ReviewPng.h"
#include "support/TileDataWriter.h"
#include "world/AnimFrames.h"
#include "world/DrawManager.h"
#include "world/MapManager.h"
#include "world/Mobiles.h"
#include "world/PixelTables.h"
#include "world/SeatedPose.h"
#include "world/SkipDrawHandler.h"
#include "world/objects.h"

namespace {

namespace SP = SeatedPose;

// The table is compared with two separate lists: order gives the sequence of the rows, groups the
// values that several graphics share. A chair added to the table needs an entry in both.
TEST(SeatedTables, ChairTableHoldsThePublishedRowsInSearchOrder) {
    struct Group {
        std::vector<int32_t> graphics;
        // Bit n of mask allows direction 2n, so 0x4 allows only direction 4 and 0xA allows 2 and
        // 6. y06 is the vertical offset for directions 0 and 6, y the one for the others, and back
        // chooses how the chair's back is redrawn over the sitter.
        int32_t mask, y, y06, back;
    };
    auto range = [](int32_t a, int32_t b) {
        std::vector<int32_t> v;
        for (int32_t g = a; g <= b; ++g) v.push_back(g);
        return v;
    };
    const Group groups[] = {
        {{2862}, 0x4, 6, 6, 0}, {{2863}, 0x2, 6, 6, 0}, {{2894, 2898}, 0x2, 0, 0, 0}, {{2895, 2899}, 0x4, 0, 0, 0},
        {{2902}, 0x2, 4, 4, 0}, {{2903}, 0x4, 4, 4, 0}, {{2906}, 0x2, 8, 8, 0}, {{2907}, 0x4, 8, 8, 0},
        {{4632}, 0x4, 4, 4, 0}, {{4633}, 0x2, 4, 4, 0}, {{2896, 2900}, 0x1, 0, 0, 1}, {{2897, 2901}, 0x8, 0, 0, 1},
        {{2904, 2909}, 0x8, 0, 8, 1}, {{2905, 2908}, 0x1, 0, 8, 1}, {{4634}, 0x1, 0, 8, 3}, {{4635}, 0x8, 0, 8, 3},
        {{2866}, 0x4, 0, 0, 0}, {{2867, 5415}, 0x2, 0, 0, 0}, {{1113, 1115, 2861, 15871}, 0x5, 2, 2, 0},
        {{1114, 1116, 2860, 15872}, 0xA, 2, 2, 0}, {{2911, 2912, 2913}, 0xA, 3, 14, 0},
        {{2914, 2915, 2916}, 0xA, 3, 10, 0}, {range(2917, 2922), 0x5, 3, 10, 0}, {{2961, 2962}, 0x4, 6, 6, 0},
        {{2963, 2964}, 0x2, 6, 6, 0}, {{7623, 7624, 7625, 7629, 7630, 7631, 7634}, 0xA, 3, 10, 0},
        {{7626, 7627, 7628, 7632, 7633}, 0x5, 3, 10, 0}, {{4604}, 0xF, 2, 7, 0}, {{2602}, 0xF, -4, -4, 0},
        {{2603}, 0xF, -8, -8, 0}, {{3315, 3316}, 0x1A, 2, 8, 0}, {{3318, 3319}, 0x15, 2, 8, 0},
        {{6001, 6006, 6009}, 0x1F, 0, 0, 0},
    };
    std::vector<int32_t> order = {2862, 2863, 2894, 2895, 2898, 2899, 2902, 2903, 2906, 2907, 4632, 4633, 2896,
                                  2897, 2900, 2901, 2904, 2905, 2908, 2909, 4634, 4635, 2866, 2867, 5415, 1113,
                                  1114, 1115, 1116, 2860, 2861, 15871, 15872};
    for (int32_t g : range(2911, 2922)) order.push_back(g);
    for (int32_t g : range(2961, 2964)) order.push_back(g);
    for (int32_t g : range(7623, 7634)) order.push_back(g);
    for (int32_t g : {4604, 2602, 2603, 3315, 3316, 3318, 3319, 6001, 6006, 6009}) order.push_back(g);
    // The lists add up to 71 rows: 33 written out, runs of 12, 4 and 12, then 10 more. This has to
    // stop the test on a mismatch, because the loop below indexes the table by the length of
    // order.
    ASSERT_EQ(order.size(), size_t(SP::CHAIR_COUNT));
    for (size_t i = 0; i < order.size(); ++i) {
        const SP::Chair& row = SP::ChairTable[i];
        ASSERT_EQ(row.graphic, order[i]) << i;
        int found = 0;
        for (const Group& g : groups) {
            for (int32_t graphic : g.graphics) {
                if (graphic != row.graphic) continue;
                ++found;
                EXPECT_EQ(row.mask, g.mask) << graphic;
                EXPECT_EQ(row.yOffset, g.y) << graphic;
                EXPECT_EQ(row.yOffset06, g.y06) << graphic;
                EXPECT_EQ(row.backMode, g.back) << graphic;
            }
        }
        // Exactly one group must name each graphic; 0 means its values were never compared, 2 that
        // it is listed twice.
        EXPECT_EQ(found, 1) << row.graphic;
    }
    // One more row follows the last chair and holds graphic 0, so the array has CHAIR_COUNT + 1
    // entries.
    EXPECT_EQ(SP::ChairTable[SP::CHAIR_COUNT].graphic, 0);
}

// The row of a chair graphic in the table.
int ChairRow(int32_t graphic) {
    for (int i = 0; i < SP::CHAIR_COUNT; ++i)
        if (SP::ChairTable[i].graphic == graphic) return i;
    // The tests also pass -1 to SetCurrentChair to say that there is no chair, so an unknown
    // graphic ends up as no chair rather than as a wrong row.
    return -1;
}

// The choices are tried in the order d, d + 1, d - 1, d + 3, d - 3, and d - 4 is left when none
// fits, all wrapped to 0 to 7. Chair 2897 allows only 6: from facing 3, directions 4 and 2 are
// refused and 3 + 3 = 6 is taken.
TEST(SeatedTables, TheDirectionIsTheNearestTheChairAllows) {
    struct Case {
        int32_t chair;
        int32_t facing;
        int32_t chosen;
    };
    const Case cases[] = {
        {2863, 3, 2},  // 4 (d + 1) is not allowed, 2 (d - 1) is
        {2862, 3, 4},  // d + 1
        {2896, 3, 0},  // only d - 3 is allowed
        {2897, 3, 6},  // d + 3 comes before d - 3
        {2897, 6, 6},  // the facing itself
        {4604, 1, 2},  // an odd facing never matches itself
        {4604, 7, 0},  // d + 1 wraps to 0
    };
    for (const Case& c : cases) {
        SP::SetCurrentChair(ChairRow(c.chair));
        EXPECT_EQ(SP::ChooseDirection(c.facing), c.chosen) << c.chair << " " << c.facing;
    }
    // With no chair, facing 3 gives 3 - 4 = -1, which wraps to 7, and facing 5 gives 1.
    SP::SetCurrentChair(-1);  // no chair: no bit matches, d - 4
    EXPECT_EQ(SP::ChooseDirection(3), 7);
    EXPECT_EQ(SP::ChooseDirection(5), 1);
}

// An entry names the figure pixel that a drawn pixel is read from. In tables 1 and 2 rows below 56
// read 12 rows higher and rows from 72 on 8 rows higher and 8 columns aside. Between them, with k
// = row - 56, the source is row - 12 + k / 4 and the shift k / 2: row 71 has k = 15 and reads row
// 62, 7 columns aside. Table 1 shifts left, table 2 right.
TEST(SeatedTables, RemapTablesBendAtRows56And72AndClampTheirColumns) {
    auto at = [](int32_t r, int32_t c) { return r * SP::FIGURE_WIDTH + c; };
    struct Case {
        int table;
        int32_t row, column;
        int32_t entry;
    };
    const Case cases[] = {
        {1, 55, 20, at(43, 20)}, {1, 56, 20, at(44, 20)}, {1, 71, 20, at(62, 13)}, {1, 72, 20, at(64, 12)},
        {2, 55, 20, at(43, 20)}, {2, 56, 20, at(44, 20)}, {2, 71, 20, at(62, 27)}, {2, 72, 20, at(64, 28)},
        {1, 60, 20, at(49, 18)},  // k = 4: one more row, two columns over
        {0, 30, 10, at(4, 7)},   {3, 30, 10, at(4, 13)},  {0, 25, 10, 0},          // above the figure: pixel 0
        {0, 30, 1, at(4, 0)},    {3, 30, 62, at(4, 63)},  {1, 100, 3, at(92, 0)},  // clamped columns
        {2, 127, 60, at(119, 63)}, {1, 11, 5, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SP::RemapEntry(c.table, c.row, c.column), c.entry) << c.table << " " << c.row << " " << c.column;
}

// A frame checked from written record bytes.
struct WrittenFrame {
    std::string bytes;
    AnimFrame frame;
};
std::unique_ptr<WrittenFrame> Frame(const std::vector<kvtest::AnimRunSpec>& runs, const std::array<uint16_t, 256>& pal) {
    // The record bytes and the frame checked from them live together on the heap, so neither
    // changes its address when the result is handed back; the caller keeps the pointer as long as
    // it renders the frame.
    auto w = std::make_unique<WrittenFrame>();
    kvtest::AnimFrameSpec f;
    f.width = 64;
    f.height = 128;
    f.runs = runs;
    w->bytes = kvtest::animRecord(pal, {f});
    // EXPECT is used because this helper returns a value, and ASSERT works only in functions
    // returning void.
    bool bad = false;
    EXPECT_TRUE(CheckAnimFrame(reinterpret_cast<const uint8_t*>(w->bytes.data()), int32_t(w->bytes.size()), 0,
                               w->frame, bad));
    return w;
}

std::array<uint16_t, 256> CountingPalette() {
    std::array<uint16_t, 256> p{};
    // The low ten bits hold i itself, so all 255 colours differ and none is 0. Entry 0 stays 0,
    // the value by which the tests tell an empty figure pixel.
    for (int i = 1; i < 256; ++i) p[size_t(i)] = uint16_t(0x0400 * (i % 31) + i);
    return p;
}

TEST(SeatedFigure, RenderFrameClipsRowsAndColumns) {
    const std::array<uint16_t, 256> pal = CountingPalette();
    // A run is dx, dy and its bytes, and its first pixel falls on column 32 + dx, row 80 + dy. The
    // run at dy 10 comes after the one at dy 48 on purpose: it would fit the figure, and is
    // missing only because row 128 ends the frame.
    const auto w = Frame({{0, -81, {1}},
                          {0, -80, {2}},
                          {30, 0, {3, 4, 5, 6}},
                          {-34, 1, {7, 8, 9, 10}},
                          {0, 47, {11}},
                          {0, 48, {12}},
                          {0, 10, {13}}},
                         pal);
    // The figure is one shared buffer that keeps its pixels between calls, so without clearing it
    // the count of drawn pixels below could include those of an earlier render.
    SP::ClearFigure();
    SP::RenderFrame(0, false, w->frame);
    EXPECT_EQ(SP::FigurePixel(32, 0), pal[2]);  // dy -80 is the top row; -81 was skipped
    EXPECT_EQ(SP::FigurePixel(62, 80), pal[3]);
    EXPECT_EQ(SP::FigurePixel(63, 80), pal[4]);  // column 64 ends the run
    EXPECT_EQ(SP::FigurePixel(0, 81), pal[9]);   // columns -2 and -1 are skipped
    EXPECT_EQ(SP::FigurePixel(1, 81), pal[10]);
    EXPECT_EQ(SP::FigurePixel(32, 127), pal[11]);
    EXPECT_EQ(SP::FigurePixel(32, 90), 0) << "a dy past 47 ends the frame";
    int32_t drawn = 0;
    for (int32_t y = 0; y < SP::FIGURE_HEIGHT; ++y)
        for (int32_t x = 0; x < SP::FIGURE_WIDTH; ++x) drawn += SP::FigurePixel(x, y) != 0;
    // The six are one pixel in the top row, two at the right edge, two at the left edge and one in
    // the bottom row.
    EXPECT_EQ(drawn, 6);
    // Mirrored: column 32 - dx - n + i with the bytes reversed.
    SP::ClearFigure();
    SP::RenderFrame(0, true, w->frame);
    // A single byte at dx 0 lands on 32 - 0 - 1 = 31, so the mirror line runs between columns 31
    // and 32.
    EXPECT_EQ(SP::FigurePixel(31, 0), pal[2]);
    EXPECT_EQ(SP::FigurePixel(0, 80), pal[4]);  // 32 - 30 - 4 = -2: columns 0 and 1 hold bytes 4 and 3
    EXPECT_EQ(SP::FigurePixel(1, 80), pal[3]);
    EXPECT_EQ(SP::FigurePixel(62, 81), pal[10]);  // 32 + 34 - 4 = 62: bytes 10 and 9, then 64 ends
    EXPECT_EQ(SP::FigurePixel(63, 81), pal[9]);
}

TEST(SeatedFigure, HuesAsTheFrameDrawerDoes) {
    // Hue n reads table entry n - 1, so entries 9 and 0 serve hues 10 and 1. Each colour carries
    // its entry and its index, which shows a wrong pick of either.
    for (int e : {0, 9})
        for (int k = 0; k < 32; ++k) HueManager::Table()[e].colors[k] = uint16_t(0x8000 | (e + 1) << 10 | k);
    std::array<uint16_t, 256> pal{};
    // The hue's colour is picked by the top five bits of the pixel: 16 for 0x4210 and 31 for
    // 0x7C00. With 0x8000 set in the hue only grey pixels, whose three channels are equal, are
    // changed, so the red one stays.
    pal[1] = 0x4210;  // grey
    pal[2] = 0x7C00;  // red
    const auto w = Frame({{0, 0, {1, 2}}}, pal);
    struct Case {
        uint16_t hue;
        uint16_t grey, red;
    };
    const uint16_t* h10 = HueManager::Table()[9].colors;
    const uint16_t* h1 = HueManager::Table()[0].colors;
    const Case cases[] = {
        {0, 0x4210, 0x7C00},
        {10, h10[16], h10[31]},
        {0x8000 | 10, h10[16], 0x7C00},
        {3001, h1[16], h1[31]},  // past the table: entry 0
    };
    for (const Case& c : cases) {
        SP::ClearFigure();
        SP::RenderFrame(c.hue, false, w->frame);
        EXPECT_EQ(SP::FigurePixel(32, 80), c.grey) << c.hue;
        EXPECT_EQ(SP::FigurePixel(33, 80), c.red) << c.hue;
    }
    HueManager::shutdown();
}

constexpr uint16_t BACK = 0x1CE7;
constexpr uint16_t CHAIR_COLOUR = 0x03E0;
constexpr uint16_t FIGURE_A = 0x7C00, FIGURE_B = 0x001F;
constexpr int32_t W = 128, H = 160;

// The art and tile records must be added before start(), which builds the world from them. The
// tests place everything on cell (100, 100).
class SeatedDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        CallRecord::enable(false);
        FillBodyTypeTable();
        BuildPixelTables();
        SkipDrawHandler::shutdown();
        // Entry 994 gets known colours because the hidden sitter is expected in them.
        for (int k = 0; k < 32; ++k) HueManager::Table()[994].colors[k] = uint16_t(0x8000 | 7 << 10 | k);
    }
    void TearDown() override {
        // The draw target points into pixels, a member that goes away with the fixture, so it is
        // taken back here. The current chair is shared state too and is set back to none.
        SetDrawTarget(DrawTarget{});
        SP::SetCurrentChair(-1);
        world.reset();
        HueManager::shutdown();
        SkipDrawHandler::shutdown();
    }
    void start() {
        world = std::make_unique<kvtest::ObjectWorld>(tiles, data);
        pixels.assign(size_t(W) * H, BACK);
        SetDrawTarget(DrawTarget{pixels.data(), 0, W, W, H});
        // This puts the anchor of cell (100, 100) at (64, 100) of the 128 x 160 target.
        DrawManager::SetViewOffset(22 * MapManager::mapWidth() + 1 - 64, 22 * 200 + 20 - 100);
    }
    // A 44 x 44 solid chair picture.
    void chairArt(int32_t g) {
        kvtest::ArtPicture p(44, 44);
        for (int32_t y = 0; y < 44; ++y)
            for (int32_t x = 0; x < 44; ++x) p.set(x, y, CHAIR_COLOUR);
        data.pair("artidx.mul").add(ART_ITEM_BASE + g, kvtest::encodeItemArt(p));
    }
    // The caller owns the returned chair and takes it off the draw list before releasing it.
    CObj* chair(int32_t g) {
        CObj* c = NewStaticObj(g);
        c->PlaceInWorld(PackXY(100, 100), 0);
        c->AddToDrawList();
        return c;
    }
    // Nothing checks the range, so x must stay below W and y below H.
    uint16_t at(int32_t x, int32_t y) const { return pixels[size_t(y) * W + x]; }

    kvtest::TileDataWriter tiles;
    kvtest::DataSetWriter data;
    std::unique_ptr<kvtest::ObjectWorld> world;
    std::vector<uint16_t> pixels;
};

// One condition is changed at a time and put back before the next, so each refusal has a single
// cause.
TEST_F(SeatedDrawTest, OnlyAnIdleUnmountedLivingPersonOnTheChairSits) {
    start();
    CObj* seat = chair(6001);
    auto* m = new CMobile(0x40, 400, 0);
    m->PlaceInWorld(PackXY(100, 100), 0);
    m->RemoveFromDrawList();
    EXPECT_FALSE(SP::IsSeated(m)) << "not listed";
    m->AddToDrawList();
    EXPECT_TRUE(SP::IsSeated(m));
    // IsSeated does more than answer: on success it also makes the chair it found the current one,
    // which the later drawing steps depend on.
    EXPECT_EQ(SP::CurrentChair(), ChairRow(6001));
    m->queuedSteps = 1;  // walking: chair 6001 seats only the idle
    EXPECT_FALSE(SP::IsSeated(m));
    m->queuedSteps = 0;
    m->stepCountdown = 2;
    EXPECT_FALSE(SP::IsSeated(m));
    m->stepCountdown = 0;
    m->graphic = 402;
    EXPECT_FALSE(SP::IsSeated(m)) << "a ghost";
    m->graphic = 200;
    EXPECT_FALSE(SP::IsSeated(m)) << "no person";
    m->graphic = 400;
    m->z = 2;
    EXPECT_FALSE(SP::IsSeated(m)) << "2 above the chair";
    m->z = 1;
    EXPECT_TRUE(SP::IsSeated(m));
    CItemObj* horse = NewDynamicObj(0x40000040, 16032, 0);
    horse->EquipOn(m, 25);
    EXPECT_FALSE(SP::IsSeated(m)) << "mounted";
    m->Release();
    seat->RemoveFromDrawList();
    seat->Release();
}

TEST_F(SeatedDrawTest, TheBlitBendsTheFigureAndRedrawsTheNearerHalfOfTheChairBack) {
    chairArt(4634);
    start();
    CObj* seat = chair(4634);
    seat->UpdateBounds();
    const KVRect cb = seat->bounds();
    // Bounds are in world pixels, so the view offset is taken off before they are used as
    // positions in the target.
    const int32_t chairLeft = cb.left - DrawManager::viewX, chairRight = cb.right - DrawManager::viewX;
    // A figure of two colours: A on the left half of every row, B on the right.
    SP::ClearFigure();
    std::array<uint16_t, 256> pal{};
    pal[1] = FIGURE_A;
    pal[2] = FIGURE_B;
    std::vector<kvtest::AnimRunSpec> runs;
    // Row 0 stays empty: the table entries above the figure name its pixel (0, 0).
    for (int32_t dy = -79; dy < 48; ++dy) {
        runs.push_back({-32, dy, std::vector<uint8_t>(32, 1)});
        runs.push_back({0, dy, std::vector<uint8_t>(32, 2)});
    }
    const auto w = Frame(runs, pal);
    for (int32_t direction : {0, 2}) {
        SP::SetCurrentChair(ChairRow(4634));  // mode 3, offsets 0 (others) and 8 (0 and 6)
        // Assigning the same size keeps the vector's buffer, so the draw target set in start()
        // still points at it.
        pixels.assign(pixels.size(), BACK);
        SP::ClearFigure();
        SP::RenderFrame(0, false, w->frame);
        const int32_t cx = chairLeft - 10, cy = cb.top - DrawManager::viewY - 90;
        SP::SetCorner(cx, cy, direction);
        SP::Blit(KVRect{0, 0, W, H}, seat);
        kvtest::writeReviewPng555(direction ? "seated_blit_2.png" : "seated_blit_0.png", pixels.data(), W, H, W);
        // Chair 4634 has offset 8 for directions 0 and 6 and offset 0 for the others.
        const int32_t oy = direction == 0 ? 8 : 0;
        // Table 0 moves the figure 26 rows down and 3 columns right; above it nothing is written.
        if (direction == 0) {
            EXPECT_EQ(at(cx + 5, cy + oy + 40), FIGURE_A);
            // Table 0 reads three columns to the left, so column 34 shows figure column 31, the
            // last of colour A, and 35 shows the first of B. Row 40 reads figure row 14; row 10
            // lies above the figure and reads the empty pixel (0, 0).
            EXPECT_EQ(at(cx + 34, cy + oy + 40), FIGURE_A);  // figure column 31
            EXPECT_EQ(at(cx + 35, cy + oy + 40), FIGURE_B);
            EXPECT_EQ(at(cx + 5, cy + oy + 10), BACK);
        } else {
            EXPECT_EQ(at(cx + 31, cy + 20), FIGURE_A);  // rows above 56 are not bent
            EXPECT_EQ(at(cx + 32, cy + 20), FIGURE_B);
            // Row 80 reads figure row 72 and column 39 reads 31, so the seam between the colours
            // moves from 32 to 40.
            EXPECT_EQ(at(cx + 39, cy + 80), FIGURE_A);  // below row 72 they are 8 columns over
            EXPECT_EQ(at(cx + 40, cy + 80), FIGURE_B);
        }
        // The chair's nearer half over the sitter: right of the middle less 3 for a direction
        // other than 0, left of the middle plus 3 for direction 0.
        const int32_t middle = chairLeft + (chairRight - chairLeft) / 2;
        const int32_t row = cb.bottom - DrawManager::viewY - 2;
        if (direction == 0) {
            EXPECT_EQ(at(middle + 2, row), CHAIR_COLOUR);
            EXPECT_NE(at(middle + 3, row), CHAIR_COLOUR);
        } else {
            EXPECT_EQ(at(middle - 3, row), CHAIR_COLOUR);
            EXPECT_NE(at(middle - 4, row), CHAIR_COLOUR);
        }
    }
    // Back mode 1 moves the seam by 1.
    SP::SetCurrentChair(ChairRow(2896));
    pixels.assign(pixels.size(), BACK);
    SP::SetCorner(chairLeft - 10, cb.top - DrawManager::viewY - 90, 2);
    SP::Blit(KVRect{0, 0, W, H}, seat);
    const int32_t middle = chairLeft + (chairRight - chairLeft) / 2;
    const int32_t row = cb.bottom - DrawManager::viewY - 2;
    EXPECT_EQ(at(middle - 1, row), CHAIR_COLOUR);
    EXPECT_NE(at(middle - 2, row), CHAIR_COLOUR);
    seat->RemoveFromDrawList();
    seat->Release();
}

TEST_F(SeatedDrawTest, ASeatedPersonFacesTheChairAndHidesUnlessThePlayerSeesHidden) {
    // Standing frames of body 400 whose colour tells the stored facing apart.
    for (int32_t offset = 0; offset < 5; ++offset) {
        std::array<uint16_t, 256> pal{};
        pal[1] = uint16_t(0x4210 + offset);
        kvtest::AnimFrameSpec f = kvtest::animFrameFromPicture([] {
            kvtest::AnimPicture p(10, 40);
            for (int32_t y = 0; y < 40; ++y)
                for (int32_t x = 0; x < 10; ++x) p.set(x, y, 1);
            return p;
        }());
        for (int32_t action : {4, 25})
            data.pair("anim.idx").add(35000 + 5 * action + offset, kvtest::animRecord(pal, {f}));
    }
    start();
    CObj* seat = chair(2863);
    auto* m = new CMobile(0x41, 400, 0);
    m->PlaceInWorld(PackXY(100, 100), 0);
    // This field holds the facing here. Chair 2863 allows only direction 2, so 3 falls through 4
    // to 2.
    m->lightId = 3;
    m->AddToDrawList();
    ASSERT_TRUE(SP::IsSeated(m));
    const KVRect b = m->bounds();
    const int32_t ax = 22 * MapManager::mapWidth() + 1, ay = 22 * 200 + 20;
    // The picture is 10 wide and 40 high, giving 5 to each side and 40 up; the bounds add 16 left,
    // right and above, and reach 32 below the anchor.
    EXPECT_EQ(b, (KVRect{ax - 5 - 16, ay - 40 - 16, ax + 5 + 16, ay + 32}));
    m->Draw(KVRect{0, 0, W, H});
    kvtest::writeReviewPng555("seated_person.png", pixels.data(), W, H, W);
    // Facing 3 on chair 2863 sits facing 2: stored facing 1, and the blit's table 1 lowers
    // the upper body 12 rows and the chair 6 more.
    const int32_t sx = ax - DrawManager::viewX, sy = ay - DrawManager::viewY;
    EXPECT_EQ(at(sx, sy - 30 + 12 + 6), uint16_t(0x4210 + 1));
    EXPECT_NE(SP::HitTestMobile(*m, ax, ay - 30 + 12 + 6), 0);
    // The point 20 to the right is still inside the bounds, which reach 21, so the miss shows that
    // the hit goes by drawn pixels and not by the rectangle. HitTestMobile takes world pixels,
    // at() target pixels.
    EXPECT_EQ(SP::HitTestMobile(*m, ax + 20, ay - 30 + 12 + 6), 0);

    // Hidden: neither drawn nor hit, until the player's body is 987.
    auto* player = new CPlayerMobile(0x77, 400, 0);
    CApp::playerObject = player;
    m->statusFlags = 0x80;
    pixels.assign(pixels.size(), BACK);
    m->Draw(KVRect{0, 0, W, H});
    EXPECT_EQ(at(sx, sy - 30 + 12 + 6), BACK);
    EXPECT_EQ(SP::HitTestMobile(*m, ax, ay - 30 + 12 + 6), 0);
    player->graphic = 987;
    m->Draw(KVRect{0, 0, W, H});
    // The sitter's own colour 0x4211 has 16 in its top channel, so it shows as colour 16 of the
    // entry filled in SetUp, 0x9C10.
    EXPECT_EQ(at(sx, sy - 30 + 12 + 6), HueManager::Table()[994].colors[16]);
    EXPECT_NE(SP::HitTestMobile(*m, ax, ay - 30 + 12 + 6), 0);
    m->Release();
    seat->RemoveFromDrawList();
    seat->Release();
}

}  // namespace
