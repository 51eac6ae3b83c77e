// The span handlers and the tables they use: every handler's result for one pixel, the count
// each writes, the hue index rule, the blend table selection and the fixed tables' values.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/config.h"
#include "app/hue.h"
#include "world/KVRect.h"
#include "world/PixelTables.h"
#include "world/SkipDrawHandler.h"

namespace {

// A small hue table: hue index 0 holds blue levels, hue index 5 red levels (colour k of hue 5
// is red k, so three quarters of its colour 31 over black is the red blend of the handlers).
void setUpHues() {
    // Table() is called only after shutdown(), so the pointer written through belongs to the table
    // in use from here on, not to one held before the reset.
    HueManager::shutdown();
    HueEntry* table = HueManager::Table();
    for (int k = 0; k < 32; ++k) {
        // Colour 0 is nonzero in both rows, so a lookup at level 0 can be told from black and from
        // a pixel that was not written. HueByGreenRun on 0x7C1F, whose green is 0, must therefore
        // give 0x0021.
        table[0].colors[k] = uint16_t(k == 0 ? 0x0401 : k);
        table[5].colors[k] = uint16_t(k == 0 ? 0x0021 : k << 10);
    }
}

// The hue table, the current hue, the selected blend table and Config are global, so what one test
// leaves there would reach the next. Set-up fills what the cases rely on, and tear-down resets the
// hue table and the blood colour again.
class SpanHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildPixelTables();
        setUpHues();
        SkipDrawHandler::shutdown();
        // Pure green at level 31 makes the shading of replaced blood easy to read: source 0x4021
        // has red level 16, and the expected 0x0200 is green level 16.
        Config.censoredBloodColor = 0x03E0;
    }
    void TearDown() override {
        HueManager::shutdown();
        SkipDrawHandler::shutdown();
        Config.censoredBloodColor = 0;
    }
};

// A handler of the shared type, or PartialHueSpan (which takes its hue as an argument).
struct HandlerCase {
    const char* name;
    SpanHandler handler;  // null: PartialHueSpan with the case's hue
    uint16_t src;
    uint16_t dst;
    // A zero-based row of the hue table. The cases expect -1 and anything from 3000 up to end in
    // row 0.
    int32_t hue;
    // Matters only to the TableBlend handlers. The other cases pass 0, which leaves the blend
    // table as it was.
    int32_t mode;  // the draw mode selected before the call
    uint16_t expected;
};

// Puts the global state in place first, then calls the handler, because the handlers of the shared
// type take neither a hue nor a mode as an argument. The result is left in dst, which is also the
// background that the blending handlers read.
void runCase(const HandlerCase& c, uint16_t* dst, const uint16_t* src, int32_t count) {
    SelectBlendTable(c.mode);
    if (c.handler) {
        SetCurrentHueIndex(c.hue);
        c.handler(dst, src, count);
    } else {
        // The current hue is set to a row other than the one most PartialHueSpan cases pass. If
        // the function read the global instead of its argument, the grey case for hue 5 would give
        // 0x001F and not 0x7C00.
        SetCurrentHueIndex(0);
        PartialHueSpan(dst, src, count, c.hue);
    }
}

// Pixels are 5 bits each of red, green and blue from bit 10 down. The red blend 0x5801 is red 22
// and blue 1: a half and a quarter of 31, each truncated, make 15 + 7 = 22, and the lowest bit is
// set as well. For blood, red must exceed green plus blue: 0x4021 has 16 against 2 and is
// replaced, 0x4220 has 16 against 17 and stays. For the subtracting tables, 0x4210 is level 16 in
// each channel, so 31 - 16 = 15 gives 0x3DEF.
const HandlerCase kCases[] = {
    {"CopyPixels16", CopyPixels16, 0x1234, 0x7FFF, 0, 0, 0x1234},
    {"CopyPixels16 draws an in-run 0", CopyPixels16, 0x0000, 0x7FFF, 0, 0, 0x0000},
    {"HueRun by red level", HueRun, 0x7C00, 0, 5, 0, 0x7C00},
    {"HueRun at index 3000 uses hue 0", HueRun, 0x7C00, 0, 3000, 0, 0x001F},
    {"HueRun of hue number 0 uses hue 0", HueRun, 0x4000, 0, -1, 0, 0x0010},
    {"HueRun ignores bit 15", HueRun, 0xFC00, 0, 5, 0, 0x7C00},
    {"PartialHueRun grey", PartialHueRun, 0x2108, 0, 5, 0, 0x2000},
    {"PartialHueRun colour kept", PartialHueRun, 0x7C00, 0x1111, 5, 0, 0x7C00},
    {"PartialHueRun past the table", PartialHueRun, 0x7FFF, 0, 4000, 0, 0x001F},
    {"Translucent75Run red over black", Translucent75Run, 0x7C00, 0x0000, 0, 0, 0x5801},
    {"Translucent25Run red over black", Translucent25Run, 0x7C00, 0x0000, 0, 0, 0x1C01},
    {"Translucent25Run black over red", Translucent25Run, 0x0000, 0x7C00, 0, 0, 0x5801},
    {"HuedTranslucent75Run", HuedTranslucent75Run, 0x7C00, 0x0000, 5, 0, 0x5801},
    {"HuedTranslucent75Run past the table", HuedTranslucent75Run, 0x7C00, 0x0000, 3000, 0, 0x0017},
    {"PartialHuedTranslucent75Run grey", PartialHuedTranslucent75Run, 0x7FFF, 0x0000, 5, 0, 0x5801},
    {"PartialHuedTranslucent75Run colour", PartialHuedTranslucent75Run, 0x001F, 0x7C00, 5, 0, 0x001F},
    {"CensoredBloodRun keeps grey", CensoredBloodRun, 0x4210, 0x1111, 0, 0, 0x4210},
    {"CensoredBloodRun replaces pure red", CensoredBloodRun, 0x7C00, 0x1111, 0, 0, 0x03E0},
    {"CensoredBloodRun shades darker red", CensoredBloodRun, 0x4021, 0x1111, 0, 0, 0x0200},
    {"CensoredBloodRun keeps red not above green+blue", CensoredBloodRun, 0x4220, 0x1111, 0, 0, 0x4220},
    {"HueByGreenRun", HueByGreenRun, 0x03E0, 0, 5, 0, 0x7C00},
    {"HueByGreenRun green 0", HueByGreenRun, 0x7C1F, 0, 5, 0, 0x0021},
    {"TableBlendRun add capped (mode 2)", TableBlendRun, 0x4210, 0x4210, 0, 2, 0x7FFF},
    {"TableBlendRun multiply (mode 9 is mode 1)", TableBlendRun, 0x7FFF, 0x7FFF, 0, 9, 0x7BDE},
    {"TableBlendRun d - s floored (mode 6)", TableBlendRun, 0x7FFF, 0x4210, 0, 6, 0x0000},
    {"TableBlendRun s - d (mode 7)", TableBlendRun, 0x7FFF, 0x4210, 0, 7, 0x3DEF},
    {"TableBlendHueByGreenRun (mode 2)", TableBlendHueByGreenRun, 0x0200, 0x0010, 5, 2, 0x4010},
    {"CopySpan", CopySpan, 0x0ABC, 0x1234, 0, 0, 0x0ABC},
    {"CopySpan skips 0", CopySpan, 0x0000, 0x1234, 0, 0, 0x1234},
    {"TranslucentSpanSkipZero", TranslucentSpanSkipZero, 0x7C00, 0x0000, 0, 0, 0x5801},
    {"TranslucentSpanSkipZero skips 0", TranslucentSpanSkipZero, 0x0000, 0x1234, 0, 0, 0x1234},
    {"BlendSpanSkipZero half", BlendSpanSkipZero, 0x7FFF, 0x0000, 0, 0, 0x3DEF},
    {"BlendSpanSkipZero skips 0", BlendSpanSkipZero, 0x0000, 0x1234, 0, 0, 0x1234},
    {"HueSpanSkipZero", HueSpanSkipZero, 0x7C00, 0, 5, 0, 0x7C00},
    {"HueSpanSkipZero past the table", HueSpanSkipZero, 0x7C00, 0, 3000, 0, 0x001F},
    {"HueSpanSkipZero skips 0", HueSpanSkipZero, 0x0000, 0x1234, 5, 0, 0x1234},
    {"PartialHueSpanSkipZero grey", PartialHueSpanSkipZero, 0x7FFF, 0, 5, 0, 0x7C00},
    {"PartialHueSpanSkipZero colour", PartialHueSpanSkipZero, 0x1234, 0, 5, 0, 0x1234},
    {"PartialHueSpanSkipZero skips 0", PartialHueSpanSkipZero, 0x0000, 0x1234, 5, 0, 0x1234},
    {"HuedTranslucentSpanSkipZero", HuedTranslucentSpanSkipZero, 0x7FFF, 0, 5, 0, 0x5801},
    {"HuedTranslucentSpanSkipZero skips 0", HuedTranslucentSpanSkipZero, 0x0000, 0x1234, 5, 0, 0x1234},
    {"PartialHuedTranslucentSpanSkipZero grey", PartialHuedTranslucentSpanSkipZero, 0x7FFF, 0, 5, 0, 0x5801},
    {"PartialHuedTranslucentSpanSkipZero colour", PartialHuedTranslucentSpanSkipZero, 0x001F, 0x7C00, 5, 0,
     0x001F},
    {"PartialHuedTranslucentSpanSkipZero skips 0", PartialHuedTranslucentSpanSkipZero, 0x0000, 0x1234, 5, 0,
     0x1234},
    {"PartialHueSpan grey by its own hue", nullptr, 0x7FFF, 0, 5, 0, 0x7C00},
    {"PartialHueSpan colour", nullptr, 0x1234, 0, 5, 0, 0x1234},
    {"PartialHueSpan hue number 0 uses hue 0", nullptr, 0x7FFF, 0, -1, 0, 0x001F},
    {"PartialHueSpan past the table", nullptr, 0x7FFF, 0, 3000, 0, 0x001F},
    {"PartialHueSpan skips 0", nullptr, 0x0000, 0x1234, 5, 0, 0x1234},
};

TEST_F(SpanHandlerTest, EachHandlerGivesItsPixel) {
    for (const HandlerCase& c : kCases) {
        // The handler writes in place, so it works on a copy and the constant table keeps its
        // background value for the next test.
        uint16_t dst = c.dst;
        runCase(c, &dst, &c.src, 1);
        EXPECT_EQ(dst, c.expected) << c.name << std::hex << ": got 0x" << dst << ", want 0x" << c.expected;
    }
}

// Runs the same cases over a short row, so a handler that is right for one pixel but miscounts, or
// starts at the wrong place, is caught here.
TEST_F(SpanHandlerTest, HandlersWriteExactlyTheirCount) {
    // Guards on both sides of a 5-pixel run stay; a count of 0 writes nothing.
    for (const HandlerCase& c : kCases) {
        for (int32_t count : {0, 5}) {
            std::vector<uint16_t> dst(9, c.dst);
            // The run starts at index 2 and covers 2 to 6 when count is 5. Indexes 1 and 7 keep
            // the case's background and catch a write one pixel off; the outermost two hold 0x5555
            // and catch one that is two pixels off.
            dst.front() = dst.back() = 0x5555;
            std::vector<uint16_t> src(9, c.src);
            runCase(c, dst.data() + 2, src.data() + 2, count);
            for (int i = 0; i < 9; ++i) {
                uint16_t want = c.dst;
                if (i == 0 || i == 8) want = 0x5555;
                else if (i >= 2 && i < 2 + count) want = c.expected;
                EXPECT_EQ(dst[i], want) << c.name << " count " << count << " at " << i;
            }
        }
    }
}

TEST_F(SpanHandlerTest, TableBlendsAgreeWithTheTablesOverLongRuns) {
    // 37 pixels: whole blocks and a tail. Each channel must come from the selected table.
    std::vector<uint16_t> src(37), dst(37);
    // The multipliers only scatter the values, in the same way on each run, so a failure repeats.
    // The mask keeps bit 15 clear, which leaves three plain 5-bit channels to compare.
    for (size_t i = 0; i < src.size(); ++i) {
        src[i] = uint16_t((i * 2654435761u >> 7) & 0x7FFF);
        dst[i] = uint16_t((i * 40503u + 12345u) & 0x7FFF);
    }
    for (int32_t mode = 1; mode <= 7; ++mode) {
        SelectBlendTable(mode);
        // Each handler gets its own copy, since it overwrites its destination and the untouched
        // dst is needed below to work out the expected blend.
        std::vector<uint16_t> got = dst;
        TableBlendRun(got.data(), src.data(), 37);
        std::vector<uint16_t> greenHued = dst;
        SetCurrentHueIndex(5);
        TableBlendHueByGreenRun(greenHued.data(), src.data(), 37);
        const uint16_t* t = BlendTables[mode - 1];
        for (size_t i = 0; i < src.size(); ++i) {
            // The background channel picks the row and the source channel the column. Swapping
            // them would show in modes 6 and 7, where d - s and s - d differ, while a sum would
            // hide it.
            auto blend = [t](uint16_t s, uint16_t d) {
                return uint16_t(t[((d >> 10) & 31) * 32 + ((s >> 10) & 31)] << 10 |
                                t[((d >> 5) & 31) * 32 + ((s >> 5) & 31)] << 5 | t[(d & 31) * 32 + (s & 31)]);
            };
            EXPECT_EQ(got[i], blend(src[i], dst[i])) << "mode " << mode << " pixel " << i;
            // The green level of the source selects the hue colour first, and that colour, not the
            // source pixel, is then blended with the background.
            const uint16_t hued = HueManager::Table()[5].colors[(src[i] >> 5) & 31];
            EXPECT_EQ(greenHued[i], blend(hued, dst[i])) << "mode " << mode;
        }
    }
}

// The setter stores the number as given, even -1; the range rule is applied in HueColors. Row 2999
// is the last one used as itself, and 3000 falls back to row 0. Addresses are compared, so equal
// colours in two rows could not pass by chance.
TEST_F(SpanHandlerTest, CurrentHueKeepsWhatWasSet) {
    SetCurrentHueIndex(-1);
    EXPECT_EQ(GetCurrentHueIndex(), -1);
    EXPECT_EQ(HueColors(-1), HueManager::Table()[0].colors);
    EXPECT_EQ(HueColors(2999), HueManager::Table()[2999].colors);
    EXPECT_EQ(HueColors(3000), HueManager::Table()[0].colors);
}

TEST_F(SpanHandlerTest, DrawModesAndBlendSelection) {
    struct Row {
        int32_t mode;
        bool plain;
        // The low four bits of the mode: 0x23 gives 3 and 16 gives 0. Values 8 to 15 come back
        // unchanged although they select the first table.
        int32_t returned;
        int table;  // index into BlendTables, or -1 for "left as it was"
    };
    const Row rows[] = {{0, true, 0, -1},  {1, false, 1, 0},   {2, false, 2, 1},   {5, false, 5, 4},
                        {7, false, 7, 6},  {8, false, 8, 0},   {9, false, 9, 0},   {15, false, 15, 0},
                        {16, true, 0, -1}, {0x23, false, 3, 2}};
    for (const Row& r : rows) {
        // No row expects table index 5, so finding it afterwards proves that the call left the
        // selection alone, and a stale selection cannot pass for a right one.
        SelectBlendTable(6);  // T6 current before each row
        EXPECT_EQ(IsPlainDrawMode(r.mode), r.plain) << "mode " << r.mode;
        EXPECT_EQ(SelectBlendTable(r.mode), r.returned) << "mode " << r.mode;
        EXPECT_EQ(GetCurrentBlendTable(), BlendTables[r.table < 0 ? 5 : r.table]) << "mode " << r.mode;
    }
}

// A full turn is 256 steps, so 64 is a quarter turn, and 1.0 is stored as 65536.
TEST(PixelTablesTest, SineAndCosine) {
    BuildSinCosTables();
    EXPECT_EQ(SineTable[0], 0);
    EXPECT_EQ(CosineTable[0], 65536);
    EXPECT_EQ(SineTable[64], 65536);
    EXPECT_EQ(CosineTable[64], 0);
    EXPECT_EQ(SineTable[128], 0);
    EXPECT_EQ(CosineTable[128], -65536);
    // In floating point the cosine of three quarter turns comes out a tiny amount below zero.
    // Flooring would turn that into -1, while truncation gives 0.
    EXPECT_EQ(CosineTable[192], 0) << "truncated toward zero, not floored";
    EXPECT_EQ(SineTable[192], -65536);
    EXPECT_EQ(SineTable[32], 46340);  // 0.70710678 x 65536 = 46340.95
    // Truncation works on the negative side too: -46340.95 becomes -46340, not -46341.
    EXPECT_EQ(CosineTable[96], -46340);
}

// ShadeTable is indexed by shade * 32 + level. Shade 0 leaves level 31 as it is, shade 16 brings
// it down to 15, and shade 31 turns every level black.
TEST(PixelTablesTest, ShadeTables) {
    BuildShadeTables();
    EXPECT_EQ(ShadeTable[0 * 32 + 31], 31);
    EXPECT_EQ(ShadeTable[16 * 32 + 31], 15);
    EXPECT_EQ(ShadeTable[31 * 32 + 31], 0);
    EXPECT_EQ(ShadeTable[15 * 32 + 31], 16);
    for (int v = 0; v < 32; ++v) EXPECT_EQ(ShadeTable[31 * 32 + v], 0) << v;
    // The channel forms are indexed the other way round and shifted into place.
    EXPECT_EQ(ShadeChannelTables[0][31 * 32 + 16], 15u);
    EXPECT_EQ(ShadeChannelTables[1][31 * 32 + 16], 15u << 5);
    EXPECT_EQ(ShadeChannelTables[2][31 * 32 + 16], 15u << 10);
    // Here the level picks the row and the shade the column. Column 0 returns the level unchanged,
    // so combining red 20, green 10 and blue 5 with a plain OR must give back that very pixel.
    EXPECT_EQ(ShadeChannelTables[2][20 * 32 + 0] | ShadeChannelTables[1][10 * 32 + 0] |
                  ShadeChannelTables[0][5 * 32 + 0],
              uint32_t(20 << 10 | 10 << 5 | 5));
}

TEST(PixelTablesTest, LandRows) {
    BuildLandRowTables();
    struct Row {
        int r;
        LandRow want;
    };
    // Up to row 21 the rows follow each other without a gap, row r starting at r * (r + 1), so row
    // 21 starts at 462 and ends at 506. From row 22 on, one pixel is left out at each end: row 22
    // starts at 507 and takes 42, and row 23 starts at 507 + 42 + 2 = 551. The end column is
    // exclusive, so first column plus width gives it, and row 43 is empty.
    const Row rows[] = {{0, {0, 2, 21, 23}},   {1, {2, 4, 20, 24}},   {21, {462, 44, 0, 44}},
                        {22, {507, 42, 1, 43}}, {23, {551, 40, 2, 42}}, {42, {1007, 2, 21, 23}},
                        {43, {1011, 0, 22, 22}}};
    for (const Row& row : rows) {
        const LandRow& got = LandRowTables[row.r];
        EXPECT_EQ(got.index, row.want.index) << "row " << row.r;
        EXPECT_EQ(got.width, row.want.width) << "row " << row.r;
        EXPECT_EQ(got.firstColumn, row.want.firstColumn) << "row " << row.r;
        EXPECT_EQ(got.endColumn, row.want.endColumn) << "row " << row.r;
    }
}

TEST(PixelTablesTest, BlendTablesAtTheirCaps) {
    BuildBlendTables();
    // The table number t is the draw mode, one above the array index. The values fit a product of
    // d * s / 32, truncated: 31 * 31 / 32 is 30. Table 3 adds it to d + s, table 4 to half of that
    // sum and table 5 to a quarter: for 10 and 20 they add 6 to 15 and to 7.
    auto at = [](int t, int d, int s) { return BlendTables[t - 1][d * 32 + s]; };
    EXPECT_EQ(at(1, 31, 31), 30);
    EXPECT_EQ(at(1, 16, 16), 8);
    EXPECT_EQ(at(2, 20, 20), 31);
    EXPECT_EQ(at(2, 10, 20), 30);
    EXPECT_EQ(at(3, 10, 10), 23);  // 10 + 10 + 3
    EXPECT_EQ(at(3, 16, 16), 31);  // 16 + 16 + 8 capped
    EXPECT_EQ(at(4, 31, 31), 31);  // 31 + 30 capped
    EXPECT_EQ(at(4, 10, 20), 21);  // 15 + 6
    EXPECT_EQ(at(5, 31, 31), 31);  // 15 + 30 capped
    EXPECT_EQ(at(5, 10, 20), 13);  // 7 + 6
    EXPECT_EQ(at(6, 5, 20), 0);
    EXPECT_EQ(at(6, 20, 5), 15);
    EXPECT_EQ(at(7, 20, 5), 0);
    EXPECT_EQ(at(7, 5, 20), 15);
}

TEST(PixelTablesTest, GreyLevelTakesRedFromBitsElevenUp) {
    BuildBlendTables();
    // Red counts by (p >> 11) & 15, so pure red weighs half of pure blue.
    EXPECT_EQ(GreyLevelTable[0x7C00], 5);
    EXPECT_EQ(GreyLevelTable[0x001F], 10);
    EXPECT_EQ(GreyLevelTable[0x03E0], 10);
    // The three parts are summed before the division by 3: (15 + 31 + 31) / 3 = 25, whereas
    // dividing each first would give 5 + 10 + 10 only by luck of rounding.
    EXPECT_EQ(GreyLevelTable[0x7FFF], 25);
    // Bit 15 lies outside the mask, so setting it does not change the grey level.
    EXPECT_EQ(GreyLevelTable[0xFFFF], 25);
    EXPECT_EQ(GreyLevelTable[0x0000], 0);
}

TEST(PixelTablesTest, RotatedBoundsByTheFormula) {
    // The bounds are computed from the sine and cosine tables, so these must be filled first.
    BuildSinCosTables();
    struct Row {
        uint8_t angle;
        KVRect in;
        KVRect want;
    };
    // Angles use the 256-step turn. At 64 the 40 by 20 box turns about its centre (20, 10) and
    // becomes 20 by 40, hence left 10 and top -10. In the odd case the height stays 21 and only
    // the position moves.
    const Row rows[] = {
        {0, {0, 0, 40, 20}, {0, 0, 40, 20}},
        {0, {10, 5, 50, 26}, {10, 4, 50, 25}},  // an odd height comes back one row higher
        {64, {0, 0, 40, 20}, {10, -10, 30, 30}},
        {128, {0, 0, 40, 20}, {0, 0, 40, 20}},
    };
    for (const Row& r : rows) {
        // The function changes the rectangle it is given, so the row's input is copied.
        KVRect got = r.in;
        GetRotatedBounds(r.angle, &got);
        EXPECT_EQ(got, r.want) << "angle " << int(r.angle) << ": " << got.left << "," << got.top << ","
                               << got.right << "," << got.bottom;
    }
}

}  // namespace
