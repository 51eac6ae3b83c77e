// The lights: the base darkness of the two levels, the light colours, the check of the light
// files, both passes over a constant-colour buffer, the placement of the light list's sources
// (cover, worn lights and walk offsets), the light area's redraw, the light link and the
// levels' reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/ConfigOptions.h"
#include "app/DisplayLinks.h"
#include "app/DisplayOptions.h"
#include "app/multcli.h"
#include "support/LightFileWriter.h"
#include "support/ObjectWorld.h"
#include "support/Pixels.h"
#include "support/ReviewPng.h"
#include "world/BackBuffer.h"
#include "world/CObj.h"
#include "world/DrawManager.h"
#include "world/GraphicManager.h"
#include "world/MapManager.h"
#include "world/Mobiles.h"
#include "world/PixelTables.h"
#include "world/objects.h"
#include "world/thelightthingie.h"

namespace {

using namespace thelightthingie;

// A channel v under darkness k, as the shade rows define it.
int shaded(int v, int k) { return v * (32 - k) / 32; }
uint16_t shade555(uint16_t p, int kr, int kg, int kb) {
    return uint16_t(shaded((p >> 10) & 31, kr) << 10 | shaded((p >> 5) & 31, kg) << 5 | shaded(p & 31, kb));
}

TEST(LightLevelTest, BaseDarknessOfTheLevels) {
    struct Case {
        int g, p;
        bool darkNights, ghost;
        int darkness;
    };
    const Case cases[] = {
        {0, 0, false, false, 0},    {20, 0, false, false, 20}, {20, 0, true, false, 24},
        {13, 20, false, false, 0},  {13, 20, true, false, 0},  // more light never darkens the night
        {12, 0, true, false, 12},   {12, 0, false, false, 12}, {13, 0, true, false, 24},
        {14, 10, true, false, 8},   {13, 10, true, false, 3},  {13, 12, true, false, 0},
        {40, 0, false, false, 31},  {5, 9, false, false, 0},   {20, 0, false, true, 0},
        {20, 0, true, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BaseDarkness(c.g, c.p, c.darkNights, c.ghost), c.darkness)
            << "G " << c.g << " P " << c.p << " DarkNights " << c.darkNights << " ghost " << c.ghost;
}

TEST(LightLevelTest, ColoursFollowTheRulesInOrderAndTheColouredPassOverridesTheShape) {
    struct Case {
        int graphic, color;
    };
    const Case cases[] = {
        {100, LIGHT_WHITE},         {4012, LIGHT_ORANGE},       {4017, LIGHT_YELLOW},     {5703, LIGHT_DIM_YELLOW},
        {6587, LIGHT_RED},          {7979, LIGHT_RED},          {2555, LIGHT_ORANGE},     {2580, LIGHT_ORANGE},
        {2581, LIGHT_WHITE},        {2850, LIGHT_WHITE},        {3553, LIGHT_DIM_ORANGE}, {6220, LIGHT_DIM_YELLOW},
        {6227, LIGHT_DIM_YELLOW},   {6225, LIGHT_WHITE},        {6569, LIGHT_YELLOW},     {6570, LIGHT_WHITE},
        {6582, LIGHT_YELLOW},       {7890, LIGHT_GREEN},        {8148, LIGHT_BLUE},       {3948, LIGHT_BLUE},
        {3629, LIGHT_DIM_WHITE},    {3635, LIGHT_RED},          {3676, LIGHT_VIOLET},     {4846, LIGHT_DIM_ORANGE},
        {12955, LIGHT_DIM_ORANGE},  {13371, LIGHT_DIM_ORANGE},  {13644, LIGHT_DIM_ORANGE}, {14612, LIGHT_GREEN},
        {14692, LIGHT_VIOLET},      {14693, LIGHT_WHITE},       {14714, LIGHT_VIOLET},    {14751, LIGHT_DIM_ORANGE},
        {15883, LIGHT_GREEN},       {15911, LIGHT_DIM_ORANGE},  {15931, LIGHT_WHITE},
    };
    for (const Case& c : cases) EXPECT_EQ(LightColorOf(c.graphic), c.color) << c.graphic;

    for (auto [graphic, id, want] : {std::tuple{15874, 7, 2}, {15883, 0, 2}, {14612, 40, 2}, {14633, 9, 2},
                                     {14634, 9, 9}, {15884, 9, 9}, {15873, 9, 9}, {100, 9, 9}})
        EXPECT_EQ(ColoredLightId(graphic, id), want) << graphic;
}

TEST(LightFileTest, EveryIdIsCheckedAgainstBothFiles) {
    kvtest::LightFileWriter w;
    w.add(0, 3, 2, {1, 2, 3, 4, 5, 6});
    w.addRound(1, 4, 31);
    const uint32_t end = uint32_t(w.shapeBytes().size());
    w.setRawEntry(2, end - 6, 6, 3, 2);  // the last six bytes: inside
    w.setRawEntry(3, end - 5, 6, 3, 2);  // one byte past the end
    w.setRawEntry(4, 0xFFFFFFF0u, 6, 3, 2);  // an offset that wraps when added to
    w.setRawEntry(5, 0, 0, 0, 7);  // no pixels
    w.setRawEntry(6, 0, 6, 0xFFFF, 0xFFFF);  // far larger than the file
    const std::string index = w.indexBytes(), shapes = w.shapeBytes();
    const auto* ip = reinterpret_cast<const uint8_t*>(index.data());
    const auto* sp = reinterpret_cast<const uint8_t*>(shapes.data());

    LightShape out[LIGHT_IDS];
    EXPECT_EQ(CheckLightFiles(ip, long(index.size()), sp, long(shapes.size()), out), 3);
    EXPECT_EQ(out[0].width, 3);
    EXPECT_EQ(out[0].height, 2);
    EXPECT_EQ(out[0].bytes[5], 6);
    EXPECT_EQ(out[1].width, 9);
    EXPECT_EQ(out[1].bytes[4 * 9 + 4], 31);
    EXPECT_EQ(out[2].bytes, reinterpret_cast<const int8_t*>(sp + end - 6));
    for (int id : {3, 4, 5, 6, 7, 99}) EXPECT_EQ(out[id].bytes, nullptr) << id;

    // An index shorter than 100 entries: the ids past its end give no light.
    EXPECT_EQ(CheckLightFiles(ip, 2 * INDEX_ENTRY_SIZE - 1, sp, long(shapes.size()), out), 1);
    EXPECT_NE(out[0].bytes, nullptr);
    EXPECT_EQ(out[1].bytes, nullptr);
    // No files at all.
    EXPECT_EQ(CheckLightFiles(nullptr, 0, nullptr, 0, out), 0);
}

// ---- Both passes on a buffer of one colour ----

constexpr uint16_t GREY = 0x4E73;  // 19, 19, 19
constexpr int32_t BW = 200, BH = 150;

class ShadeTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildPixelTables();
        pixels.assign(size_t(BW) * BH, GREY);
    }
    // A light of one intensity everywhere inside w x h at (left, top).
    PlacedLight flat(int32_t left, int32_t top, int32_t w, int32_t h, int8_t s, int32_t color = LIGHT_WHITE) {
        shapes.push_back(std::make_unique<std::vector<int8_t>>(size_t(w) * h, s));
        return PlacedLight{left, top, LightShape{w, h, shapes.back()->data()}, color};
    }
    PlacedLight round(int32_t left, int32_t top, int radius) {
        shapes.push_back(std::make_unique<std::vector<int8_t>>(kvtest::roundLightShape(radius, 31)));
        const int side = 2 * radius + 1;
        return PlacedLight{left, top, LightShape{side, side, shapes.back()->data()}, LIGHT_WHITE};
    }
    void shade(const KVRect& r, int darkness, const std::vector<PlacedLight>& lights, bool colored, bool use565 = false) {
        ShadeRect(pixels.data(), 0, BW, r, darkness, lights, colored, use565);
    }
    uint16_t at(int x, int y) const { return pixels[size_t(y) * BW + x]; }

    std::vector<uint16_t> pixels;
    std::vector<std::unique_ptr<std::vector<int8_t>>> shapes;
};

TEST_F(ShadeTest, AShapesCentreAndEdgeTakeItsIntensityOffTheDarkness) {
    const int radius = 10;
    const std::vector<PlacedLight> lights{round(40, 30, radius)};
    const std::vector<int8_t> values = kvtest::roundLightShape(radius, 31);
    for (bool colored : {false, true}) {
        pixels.assign(pixels.size(), GREY);
        shade(KVRect{0, 0, BW, BH}, 20, lights, colored);
        // Every pixel of the shape (and a ring round it) against its own value.
        for (int y = 25; y < 60; ++y)
            for (int x = 35; x < 70; ++x) {
                const int u = x - 40, v = y - 30;
                const bool inside = u >= 0 && u <= 2 * radius && v >= 0 && v <= 2 * radius;
                const int s = inside ? values[size_t(v) * (2 * radius + 1) + u] : 0;
                const int k = std::max(0, 20 - s);
                ASSERT_EQ(at(x, y), shade555(GREY, k, k, k)) << x << "," << y << " colored " << colored;
            }
        EXPECT_EQ(at(50, 40), GREY);                     // the centre: 31 takes all 20
        EXPECT_EQ(at(40, 40), shade555(GREY, 20, 20, 20));  // the edge: 0
        EXPECT_EQ(at(150, 100), shade555(GREY, 20, 20, 20));
    }
    kvtest::writeReviewPng555("light_round_shape.png", pixels.data(), BW, BH, BW);
}

TEST_F(ShadeTest, FullIntensityUnderWhiteAtTwentyFourIsFullBrightness) {
    for (bool colored : {false, true}) {
        pixels.assign(pixels.size(), 0x7FFF);
        shade(KVRect{0, 0, 20, 20}, 24, {flat(0, 0, 10, 20, 31)}, colored);
        EXPECT_EQ(at(5, 5), 0x7FFF) << colored;
        EXPECT_EQ(at(15, 5), shade555(0x7FFF, 24, 24, 24)) << colored;
    }
}

TEST_F(ShadeTest, EachColourTakesItsKernelOffEachChannel) {
    struct Case {
        int color, s, red, green, blue;  // the darkness left of 24 in each channel
    };
    const Case cases[] = {
        {LIGHT_WHITE, 20, 4, 4, 4},        {LIGHT_BLUE, 20, 14, 14, 4},     {LIGHT_GREEN, 20, 24, 18, 24},
        {LIGHT_VIOLET, 28, 19, 24, 2},     {LIGHT_ORANGE, 10, 1, 13, 24},   {LIGHT_DIM_ORANGE, 31, 0, 10, 24},
        {LIGHT_RED, 7, 17, 24, 24},        {LIGHT_YELLOW, 18, 21, 21, 24},  {LIGHT_DIM_YELLOW, 30, 0, 0, 24},
        {LIGHT_DIM_WHITE, 12, 21, 21, 21}, {LIGHT_VIOLET, 100, 16, 24, 0},  // clamped to 31
        {LIGHT_WHITE, -5, 24, 24, 24},     // clamped to 0
    };
    for (const Case& c : cases) {
        pixels.assign(pixels.size(), 0x7FFF);
        shade(KVRect{0, 0, 4, 4}, 24, {flat(0, 0, 2, 2, int8_t(c.s), c.color)}, true);
        EXPECT_EQ(at(1, 1), shade555(0x7FFF, c.red, c.green, c.blue)) << "colour " << c.color << " s " << c.s;
        EXPECT_EQ(at(3, 3), shade555(0x7FFF, 24, 24, 24));
    }
    // The monochrome pass clamps the same way.
    for (auto [s, k] : {std::pair{100, 0}, {-5, 24}, {-128, 24}, {127, 0}}) {
        pixels.assign(pixels.size(), 0x7FFF);
        shade(KVRect{0, 0, 4, 4}, 24, {flat(0, 0, 2, 2, int8_t(s))}, false);
        EXPECT_EQ(at(0, 0), shade555(0x7FFF, k, k, k)) << s;
    }
}

TEST_F(ShadeTest, ARectangleEqualsItsFourQuadrantsDrawnApart) {
    std::vector<uint16_t> source(pixels.size());
    for (size_t i = 0; i < source.size(); ++i) source[i] = uint16_t(kvtest::pixelCode(uint32_t(i)) & 0x7FFF);
    // Lights across the block borders at 64 and 48 (from the rectangle's corner at 10, 20) and
    // across the quadrants' borders, one larger than a block.
    std::vector<PlacedLight> lights{round(60, 50, 12), round(5, 15, 30), round(100, 70, 20), round(20, 90, 40)};
    lights[1].color = LIGHT_ORANGE;
    lights[2].color = LIGHT_VIOLET;
    const KVRect whole{10, 20, 140, 120};
    for (bool colored : {false, true})
        for (bool use565 : {false, true}) {
            pixels = source;
            shade(whole, 18, lights, colored, use565);
            const std::vector<uint16_t> once = pixels;
            pixels = source;
            for (const KVRect& q : {KVRect{10, 20, 75, 70}, KVRect{75, 20, 140, 70}, KVRect{10, 70, 75, 120},
                                    KVRect{75, 70, 140, 120}})
                shade(q, 18, lights, colored, use565);
            EXPECT_EQ(kvtest::firstDifference(once, pixels), -1) << "colored " << colored << " 565 " << use565;
            if (colored && !use565) kvtest::writeReviewPng555("light_quadrants.png", pixels.data(), BW, BH, BW);
        }
}

TEST_F(ShadeTest, FullDayWithoutLightsLeavesThePixelsOrWidensEachOnce) {
    std::vector<uint16_t> source(pixels.size());
    for (size_t i = 0; i < source.size(); ++i) source[i] = uint16_t(kvtest::pixelCode(uint32_t(i)) & 0x7FFF);
    const KVRect r{3, 7, 190, 140};
    for (bool colored : {false, true}) {
        pixels = source;
        shade(r, 0, {}, colored, false);
        EXPECT_EQ(kvtest::firstDifference(pixels, source), -1) << colored;
        shade(r, 0, {}, colored, true);
        for (int y = 0; y < BH; ++y)
            for (int x = 0; x < BW; ++x) {
                const uint16_t p = source[size_t(y) * BW + x];
                const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                ASSERT_EQ(at(x, y), inside ? kvtest::widen555To565(p) : p) << x << "," << y << " colored " << colored;
            }
    }
}

// Scenes of many lights over a coded buffer against a pixel-by-pixel model: every channel's
// darkness is the base darkness less the takes of all the lights over the pixel, stopped at 0.
// The takes of each colour at each shape byte are read off single pixels (white under darkness
// 31 keeps exactly the take: 31 * (32 - k) / 32 is 31 - k), so the scenes check how the pass
// adds lights across its blocks, their borders and ragged edges, and both output formats.
TEST_F(ShadeTest, ScenesOfManyLightsMatchThePixelModel) {
    const int32_t colours[] = {LIGHT_WHITE,  LIGHT_GREEN, LIGHT_BLUE,      LIGHT_VIOLET,     LIGHT_ORANGE,
                               LIGHT_DIM_ORANGE, LIGHT_RED, LIGHT_YELLOW, LIGHT_DIM_YELLOW, LIGHT_DIM_WHITE,
                               17, -3, 99};  // not in the table, and out of range: white's
    struct Take {
        uint8_t c[3];
    };
    std::vector<std::vector<Take>> takes;
    for (int32_t colour : colours) {
        std::vector<Take> row(256);
        for (int b = 0; b < 256; ++b) {
            pixels.assign(pixels.size(), 0x7FFF);
            shade(KVRect{0, 0, 1, 1}, 31, {flat(0, 0, 1, 1, int8_t(b), colour)}, true);
            row[size_t(b)] = Take{{uint8_t(at(0, 0) >> 10 & 31), uint8_t(at(0, 0) >> 5 & 31), uint8_t(at(0, 0) & 31)}};
        }
        takes.push_back(row);
    }
    // The single pixels agree with the monochrome rule for white.
    for (int b = 0; b < 256; ++b)
        ASSERT_EQ(takes[0][size_t(b)].c[1], std::clamp(int(int8_t(b)), 0, 31)) << b;

    std::mt19937 rng(11);
    std::vector<uint16_t> source(pixels.size());
    for (size_t i = 0; i < source.size(); ++i) source[i] = uint16_t(rng() & 0x7FFF);
    const KVRect rects[] = {{0, 0, BW, BH}, {3, 5, 197, 143}, {61, 45, 70, 150}};
    for (int scene = 0; scene < 3; ++scene) {
        // Shapes of random bytes (negative and above 31 too), from one pixel to wider than a block.
        std::vector<PlacedLight> lights;
        std::vector<size_t> colourOf;
        for (int n = 0; n < 6 + 8 * scene; ++n) {
            const int32_t w = 1 + int32_t(rng() % 90), h = 1 + int32_t(rng() % 70);
            shapes.push_back(std::make_unique<std::vector<int8_t>>(size_t(w) * h));
            for (int8_t& v : *shapes.back()) v = int8_t(rng() % 3 == 0 ? rng() : rng() % 32);
            colourOf.push_back(rng() % std::size(colours));
            lights.push_back(PlacedLight{int32_t(rng() % (BW + 40)) - 40, int32_t(rng() % (BH + 40)) - 40,
                                         LightShape{w, h, shapes.back()->data()}, colours[colourOf.back()]});
        }
        const KVRect& r = rects[scene];
        for (int darkness : {0, 13, 31})
            for (bool colored : {false, true})
                for (bool use565 : {false, true}) {
                    pixels = source;
                    shade(r, darkness, lights, colored, use565);
                    for (int y = 0; y < BH; ++y)
                        for (int x = 0; x < BW; ++x) {
                            const uint16_t p = source[size_t(y) * BW + x];
                            uint16_t want = p;
                            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
                                int k[3] = {darkness, darkness, darkness};
                                for (size_t i = 0; i < lights.size(); ++i) {
                                    const PlacedLight& l = lights[i];
                                    const int u = x - l.left, v = y - l.top;
                                    if (u < 0 || v < 0 || u >= l.shape.width || v >= l.shape.height) continue;
                                    const uint8_t b = uint8_t(l.shape.bytes[size_t(v) * l.shape.width + u]);
                                    for (int c = 0; c < 3; ++c)
                                        k[c] -= colored ? takes[colourOf[i]][b].c[c] : takes[0][b].c[0];
                                }
                                for (int& kc : k) kc = std::max(kc, 0);
                                want = shade555(p, k[0], k[1], k[2]);
                                if (use565) want = kvtest::widen555To565(want);
                            }
                            ASSERT_EQ(at(x, y), want) << "scene " << scene << " at " << x << "," << y << " darkness "
                                                      << darkness << " colored " << colored << " 565 " << use565;
                        }
                    if (scene == 2 && colored && !use565 && darkness == 31)
                        kvtest::writeReviewPng555("light_scene_model.png", pixels.data(), BW, BH, BW);
                }
    }
}

// ---- The light list in the world ----

constexpr int LAMP = 600;    // a static light, light id from the object
constexpr int TORCH = 601;   // worn: light id 3 from its tile data
constexpr int RED_LAMP = 6587;
constexpr int WALL = 602;
constexpr int THIN = 603;    // flag 0x4
constexpr int32_t LAMP_ID = 1, TORCH_ID = 3;
constexpr int RADIUS = 10, TORCH_RADIUS = 6;

kvtest::TileDataWriter lightTiles() {
    kvtest::TileDataWriter w;
    auto set = [&w](int id, uint32_t flags, uint8_t quality, const char* name) {
        kvtest::ItemTile t;
        t.flags = flags;
        t.quality = quality;
        t.height = 10;
        t.name = name;
        w.setItem(id, t);
    };
    set(LAMP, TileFlag::LIGHT_SOURCE, LAMP_ID, "lamp");
    set(RED_LAMP, TileFlag::LIGHT_SOURCE, LAMP_ID, "red lamp");
    set(TORCH, TileFlag::LIGHT_SOURCE, TORCH_ID, "torch");
    set(WALL, 0, 0, "wall");
    set(THIN, 0x4, 0, "awning");
    return w;
}

class LightWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildPixelTables();
        world = std::make_unique<kvtest::ObjectWorld>(lightTiles(), kvtest::DataSetWriter{});
        kvtest::LightFileWriter lights;
        lights.addRound(LAMP_ID, RADIUS, 31);
        lights.addRound(TORCH_ID, TORCH_RADIUS, 31);
        ASSERT_TRUE(lights.write(world->hd()));
        startup();
        player = kvtest::ObjectWorld::AddPlayer();
        player->PlaceInWorld(PackXY(96, 96), 0);
        DrawManager::UpdateRoofLevel();
        // The view offset that puts the anchor of cell (100, 100) at z 0 at view pixel (100, 100).
        DrawManager::SetViewOffset(22 * MapManager::mapWidth() - 100, 22 * 200 + 43 - 100);
        BackBuffer::setDrawBase(0);
        Option(BoolOption::DarkNights) = 0;
    }
    void TearDown() override {
        shutdown();
        DrawManager::SetViewOffset(0, 0);
        world.reset();
    }
    CObj* lamp(int x, int y, int z = 0, int graphic = LAMP) {
        CObj* obj = NewStaticObj(graphic);
        obj->lightId = LAMP_ID;
        obj->PlaceInWorld(PackXY(x, y), z);
        return obj;
    }
    CObj* block(int x, int y, int z, int graphic) {
        CObj* obj = NewStaticObj(graphic);
        obj->PlaceInWorld(PackXY(x, y), z);
        return obj;
    }
    static uint16_t pixel(int x, int y) { return BackBuffer::pixels()[y * BackBuffer::width() + x]; }
    // The lamp's shape centre: its anchor less half the shape less 22 rows, plus the radius.
    static constexpr int CX = 100, CY = 100 - 22;

    std::unique_ptr<kvtest::ObjectWorld> world;
    CPlayerMobile* player = nullptr;
};

TEST_F(LightWorldTest, ALampLightsItsShapeAndTheRestHasTheBaseDarkness) {
    lamp(100, 100);
    SetGlobalLightLevel(20);
    EXPECT_TRUE(DirtyRectList::fullRedraw());
    BackBuffer::fill(GREY);
    DrawLightMono(KVRect{0, 0, 640, 480});
    EXPECT_EQ(pixel(CX, CY), GREY);
    EXPECT_EQ(pixel(CX - RADIUS, CY), shade555(GREY, 20, 20, 20));
    EXPECT_EQ(pixel(CX - RADIUS / 2, CY), shade555(GREY, 20 - 15, 20 - 15, 20 - 15));
    EXPECT_EQ(pixel(300, 300), shade555(GREY, 20, 20, 20));
    kvtest::writeReviewPng555("light_lamp_mono.png", BackBuffer::pixels(), 200, 160, BackBuffer::width());

    // A ghost sees no darkness.
    player->SetGraphic(402, 0);
    BackBuffer::fill(GREY);
    DrawLightMono(KVRect{0, 0, 640, 480});
    EXPECT_EQ(pixel(300, 300), GREY);
}

TEST_F(LightWorldTest, ARoofMoreThanFourAboveInTheFrontCellCoversTheLamp) {
    struct Case {
        const char* name;
        int graphic, z;
        bool lit;
    };
    const Case cases[] = {
        {"nothing", 0, 0, true},
        {"a wall 10 above", WALL, 10, false},
        {"a wall 4 above", WALL, 4, true},
        {"an awning (0x4) 10 above", THIN, 10, true},
    };
    SetGlobalLightLevel(20);
    for (const Case& c : cases) {
        CObj* cover = c.graphic ? block(101, 101, c.z, c.graphic) : nullptr;
        CObj* source = lamp(100, 100);
        BackBuffer::fill(GREY);
        DrawLightMono(KVRect{0, 0, 640, 480});
        EXPECT_EQ(pixel(CX, CY), c.lit ? GREY : shade555(GREY, 20, 20, 20)) << c.name;
        source->Release();
        if (cover) cover->Release();
    }
}

TEST_F(LightWorldTest, ATorchWornByAWalkingCreatureFollowsItsWalkOffsets) {
    auto* walker = new CMobile(0x00000100, 400, 0);
    walker->PlaceInWorld(PackXY(102, 100), 0);
    walker->drawZ = 0;
    CItemObj* torch = NewDynamicObj(0x40000100, TORCH, 0);
    ASSERT_TRUE(torch->EquipOn(walker, 2));
    ASSERT_EQ(LightIdOf(torch), TORCH_ID);
    ASSERT_EQ(PositionObjectOf(torch), walker);
    // The creature's anchor: its cell lies one column and one row past the lamp cell's (44
    // pixels each), one pixel further right for a creature, and 20 rows below its anchor row
    // where an item's light stands 43 below.
    const int32_t ax = 100 + 44 + 1, ay = 100 + 44 - 43 + 20;
    auto lightOf = [](std::vector<PlacedLight>& all) {
        CollectLights(false, all);
        return all.size() == 1 ? all[0] : PlacedLight{};
    };
    std::vector<PlacedLight> found;
    PlacedLight still = lightOf(found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(still.left, ax - TORCH_RADIUS);
    EXPECT_EQ(still.top, ay - TORCH_RADIUS - 22);
    walker->stepOffsetX = -11;
    walker->stepOffsetY = 6;
    PlacedLight walking = lightOf(found);
    EXPECT_EQ(walking.left, still.left + 11);
    EXPECT_EQ(walking.top, still.top - 6);
    // The pixels follow: the shape's centre is lit at the walking position.
    SetGlobalLightLevel(20);
    BackBuffer::fill(GREY);
    DrawLightColored(KVRect{0, 0, 640, 480});
    EXPECT_EQ(pixel(ax + 11, ay - 22 - 6), GREY);
    EXPECT_EQ(pixel(ax, ay - 22), shade555(GREY, 20, 20, 20));
    delete walker;
}

TEST_F(LightWorldTest, TheLightAreaIsMarkedDirtyAndTheLinkPicksThePass) {
    CObj* red = lamp(100, 100, 0, RED_LAMP);
    DirtyRectList::clear();
    DirtyRectList::setFullRedraw(false);
    InvalidateLight(red);
    ASSERT_EQ(DirtyRectList::count(), 1);
    EXPECT_EQ(DirtyRectList::at(0), (KVRect{CX - RADIUS, CY - RADIUS, CX + RADIUS + 1, CY + RADIUS + 1}));

    // The frame's pass through the link: coloured tints the lamp red, monochrome does not.
    ResetDisplayLinks();
    Links().drawWorldInRect = [](const KVRect&) {};
    const uint16_t white = 0x7FFF;
    for (bool colored : {true, false}) {
        DisplayOptions::setColoredLighting(colored);
        SetGlobalLightLevel(24);
        DirtyRectList::setFullRedraw(false);
        DirtyRectList::clear();
        const KVRect area{CX - 2, CY - 2, CX + 3, CY + 3};
        DirtyRect(&area);
        BackBuffer::fill(white);
        DrawDirtyRects();
        // Red takes all 24 off the red channel only; monochrome takes it off every channel.
        EXPECT_EQ(pixel(CX, CY), colored ? shade555(white, 0, 24, 24) : white) << colored;
    }
    DisplayOptions::setColoredLighting(true);
    ResetDisplayLinks();
}

TEST_F(LightWorldTest, ResettingTheWorldPutsBothLevelsBack) {
    SetGlobalLightLevel(17);
    AddPersonalLightLevel(5);
    EXPECT_EQ(GlobalLevel(), 17);
    EXPECT_EQ(PersonalLightLevel(), 5);
    EXPECT_EQ(CurrentBaseDarkness(), 12);
    CApp::ResetWorld();
    EXPECT_EQ(GlobalLevel(), 0);
    EXPECT_EQ(PersonalLightLevel(), 0);
}

TEST(LightFilesMissingTest, EverySourceIsSkippedAndTheBaseDarknessStays) {
    BuildPixelTables();
    auto world = std::make_unique<kvtest::ObjectWorld>(lightTiles(), kvtest::DataSetWriter{});
    startup();
    LightShape shape;
    EXPECT_FALSE(Shape(LAMP_ID, shape));
    kvtest::ObjectWorld::AddPlayer()->PlaceInWorld(PackXY(96, 96), 0);
    DrawManager::UpdateRoofLevel();
    CObj* obj = NewStaticObj(LAMP);
    obj->lightId = LAMP_ID;
    obj->PlaceInWorld(PackXY(100, 100), 0);
    std::vector<PlacedLight> lights;
    CollectLights(true, lights);
    EXPECT_TRUE(lights.empty());
    SetGlobalLightLevel(9);
    BackBuffer::setDrawBase(0);
    BackBuffer::fill(GREY);
    DrawLightColored(KVRect{0, 0, 64, 64});
    EXPECT_EQ(BackBuffer::pixels()[10], shade555(GREY, 9, 9, 9));
    DirtyRectList::clear();
    DirtyRectList::setFullRedraw(false);
    InvalidateLight(obj);
    EXPECT_EQ(DirtyRectList::count(), 0);
    shutdown();
    world.reset();
}

}  // namespace
