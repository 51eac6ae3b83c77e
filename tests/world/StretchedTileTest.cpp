// Stretched land tiles: the set-up (hidden slope, corner shades from the nine cells' normals
// worked by hand, the split and the highest corners) and the textured drawing from written
// "texidx.mul"/"texmaps.mul" records: its triangles at the corner points, the steep case's
// moved vertex, the roof cut per triangle below ground, and the textures refused (too short,
// an unknown size value, none). Review pictures are saved.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/CallRecord.h"
#include "app/KVReport.h"
#include "support/IndexedFileWriter.h"
#include "support/ObjectWorld.h"
#include "support/ReviewPng.h"
#include "support/TempDir.h"
#include "support/TextureWriter.h"
#include "support/TileDataWriter.h"
#include "world/CObj.h"
#include "world/DrawManager.h"
#include "world/ItemDrawing.h"
#include "world/LandRaster.h"
#include "world/MapManager.h"
#include "world/PixelTables.h"
#include "world/SkipDrawHandler.h"

namespace {

constexpr uint16_t GRASS = 3, SHORT = 4, ODD_SIZE = 5, BARE = 6;
constexpr uint16_t BACK = 0x1CE7;
constexpr int32_t W = 96, H = 112;

class StretchedTileTest : public ::testing::Test {
protected:
    void SetUp() override {
        CallRecord::enable(false);
        BuildPixelTables();
        // Block 0 of the map flat at 0 but for one raised point (4, 4) at height 8.
        std::array<kvtest::MapCell, 64> cells{};
        for (kvtest::MapCell& c : cells) c.tile = GRASS;
        cells[4 * 8 + 4].z = 8;
        data.map().setBlock(0, 0, cells);
        // Textures 1 (a pattern), 2 (cut short) and 3 (an index entry of size value 2).
        kvtest::TextureWriter t;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) t.setPixel(x, y, kvtest::TextureWriter::colour(uint8_t(4 * x), 128, uint8_t(4 * y)));
        t.addTo(data.pair("texidx.mul"), 1);
        data.pair("texidx.mul").add(2, t.bytes().substr(0, 8190));
        data.pair("texidx.mul").add(3, t.bytes(), 2);
        texture = t;
        setLand(GRASS, 1);
        setLand(SHORT, 2);
        setLand(ODD_SIZE, 3);
        setLand(BARE, 0);
        world = std::make_unique<kvtest::ObjectWorld>(tiles, data);
        pixels.assign(size_t(W) * H, BACK);
        SetDrawTarget(DrawTarget{pixels.data(), 0, W, W, H});
        ResetTextureReports();
    }
    void TearDown() override {
        for (CStretchedMapTile* t : made) t->Release();
        SetDrawTarget(DrawTarget{});
        world.reset();
    }
    void setLand(uint16_t id, uint16_t tex) {
        kvtest::LandTile row;
        row.texture = tex;
        tiles.setLand(id, row);
    }
    // A tile of land id at (3, 3) with the corner heights, listed nowhere, its bounds set; the
    // view puts its left at column 20 and its row's anchor at row 40.
    CStretchedMapTile* tile(uint16_t id, std::array<int8_t, 4> z) {
        CStretchedMapTile* t = NewStretchedMapTile();
        made.push_back(t);
        t->Set(id, 3, 3, 0, z.data());
        t->screenColumn = MapManager::mapWidth();
        t->screenRow = 6;
        t->UpdateBounds();
        DrawManager::SetViewOffset(t->bounds().left - 20, 22 * 6 - 40);
        return t;
    }
    int64_t changed() const {
        int64_t n = 0;
        for (uint16_t p : pixels) n += p != BACK;
        return n;
    }
    // The two triangles drawn straight through the rasteriser, at the corner points of the
    // drawing rule: corner 0 at (L + 22, T - 4 z0 - 1), 1 at (L + 46, T - 4 z1 + 22), 2 at
    // (L + 23, T - 4 z2 + 45), 3 at (L, T - 4 z3 + 22), texture corners 1 to 4.
    std::vector<uint16_t> expected(const CStretchedMapTile& t, bool first, bool second, int32_t shiftCorner0) {
        std::vector<uint16_t> out(size_t(W) * H, BACK);
        SetDrawTarget(DrawTarget{out.data(), 0, W, W, H});
        const int32_t L = 20, T = 40;
        LandVertex v[4] = {{L + 22, T - 4 * t.corner(0) - 1, 1}, {L + 46, T - 4 * t.corner(1) + 22, 2},
                           {L + 23, T - 4 * t.corner(2) + 45, 3}, {L, T - 4 * t.corner(3) + 22, 4}};
        const std::string bytes = texture.bytes();
        auto draw = [&](int tri) {
            const int32_t a = t.triangleCorner(tri, 0), b = t.triangleCorner(tri, 1), c = t.triangleCorner(tri, 2);
            DrawTexturedTriangle(reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()), 0, v[a], v[b],
                                 v[c], t.shade(a), t.shade(b), t.shade(c), KVRect{0, 0, W, H});
        };
        if (first) draw(0);
        v[0].x += shiftCorner0;
        if (second) draw(1);
        SetDrawTarget(DrawTarget{pixels.data(), 0, W, W, H});
        return out;
    }

    kvtest::TileDataWriter tiles;
    kvtest::DataSetWriter data;
    kvtest::TextureWriter texture;
    std::unique_ptr<kvtest::ObjectWorld> world;
    std::vector<uint16_t> pixels;
    std::vector<CStretchedMapTile*> made;
};

TEST_F(StretchedTileTest, ShadesComeFromTheNineCellsNormals) {
    ASSERT_EQ(MapManager::GetLandZ(4, 4), 8);
    // The tile (3, 3) has the raised point as its bottom corner. Worked by hand: corner 0's
    // four cells sum to (0, -704, 3872), shifted (0, -176, 968), scaled to (0, -45, 251), shade
    // (1350 + 5773) / 1000 = 7; corner 1: (176, -176, 968) -> (45, -45, 247), 11; corner 2's
    // cells cancel to flat, 5; corner 3: (-176, -176, 968) -> (-45, -45, 247), 2.
    const CStretchedMapTile* t = tile(GRASS, {0, 0, 8, 0});
    EXPECT_EQ(t->shade(0), 7);
    EXPECT_EQ(t->shade(1), 11);
    EXPECT_EQ(t->shade(2), 5);
    EXPECT_EQ(t->shade(3), 2);
    // Far from the bump the ground is flat: shade 5 at every corner.
    CStretchedMapTile* flat = NewStretchedMapTile();
    made.push_back(flat);
    const int8_t zero[4] = {0, 0, 0, 0};
    flat->Set(GRASS, 1, 1, 0, zero);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(flat->shade(k), 5) << k;
}

TEST_F(StretchedTileTest, SplitHighestCornersAndHiddenSlope) {
    struct Case {
        std::array<int8_t, 4> z;
        bool on02;
        int32_t highest0, highest1;
        bool hidden;
    };
    const Case cases[] = {
        {{2, 2, 2, 2}, true, 0, 2, false},   // a tie keeps the first corner of each
        {{1, 5, 2, 3}, true, 1, 3, false},
        {{0, 1, 3, 5}, true, 2, 3, false},   // the third corner rises above the second
        {{0, 6, 0, 1}, true, 1, 3, false},
        {{0, 0, 8, 0}, false, 0, 2, false},
        {{8, 6, 0, 5}, false, 0, 1, false},  // the second triangle's third corner is 1
        {{0, 1, 5, 0}, false, 1, 2, false},
        {{0, 0, 10, 0}, false, 0, 2, false},  // 10 above the top still shows
        {{0, 0, 11, 0}, false, 0, 2, true},
        {{-5, 0, 6, 0}, false, 1, 2, true},
    };
    for (const Case& c : cases) {
        const CStretchedMapTile* t = tile(GRASS, c.z);
        SCOPED_TRACE(testing::Message() << int(c.z[0]) << "," << int(c.z[1]) << "," << int(c.z[2]) << "," << int(c.z[3]));
        const std::array<int32_t, 6> want = c.on02 ? std::array<int32_t, 6>{0, 1, 2, 2, 3, 0}
                                                   : std::array<int32_t, 6>{0, 1, 3, 1, 2, 3};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(t->triangleCorner(i / 3, i % 3), want[size_t(i)]) << i;
        EXPECT_EQ(t->highestCorner(0), c.highest0);
        EXPECT_EQ(t->highestCorner(1), c.highest1);
        EXPECT_EQ(t->hiddenSlope(), c.hidden);
    }
}

TEST_F(StretchedTileTest, TrianglesAreDrawnAtTheCornerPointsAndTheSteepCaseMovesCorner0) {
    CStretchedMapTile* t = tile(GRASS, {0, 2, 6, 3});
    t->Draw(KVRect{0, 0, W, H});
    kvtest::writeReviewPng555("stretched_tile.png", pixels.data(), W, H, W);
    EXPECT_GT(changed(), 400);
    EXPECT_EQ(pixels, expected(*t, true, true, 0));
    // Corners 0, 1 and 2 level and the left corner more than 20 above: the second triangle
    // (2, 3, 0) takes corner 0's vertex one pixel right.
    pixels.assign(pixels.size(), BACK);
    t = tile(GRASS, {0, 0, 0, 21});
    t->Draw(KVRect{0, 0, W, H});
    EXPECT_EQ(pixels, expected(*t, true, true, 1));
    EXPECT_NE(pixels, expected(*t, true, true, 0));
    pixels.assign(pixels.size(), BACK);
    t = tile(GRASS, {0, 0, 0, 20});
    t->Draw(KVRect{0, 0, W, H});
    EXPECT_EQ(pixels, expected(*t, true, true, 0));
}

TEST_F(StretchedTileTest, RefusedTexturesAndHiddenTilesDrawNothing) {
    auto reports = [] {
        const std::string log = kvtest::readFile(KVReport::currentFileName());
        int n = 0;
        for (size_t at = log.find("texture 2 has"); at != std::string::npos; at = log.find("texture 2 has", at + 1)) ++n;
        return n;
    };
    for (uint16_t id : {SHORT, ODD_SIZE, BARE, uint16_t(2)}) {
        tile(id, {0, 2, 6, 3})->Draw(KVRect{0, 0, W, H});
        EXPECT_EQ(changed(), 0) << id;
    }
    tile(SHORT, {0, 2, 6, 3})->Draw(KVRect{0, 0, W, H});
    EXPECT_EQ(reports(), 1) << "a short record is reported once";
    tile(GRASS, {0, 0, 11, 0})->Draw(KVRect{0, 0, W, H});
    EXPECT_EQ(changed(), 0) << "a hidden slope";
}

}  // namespace

namespace {

TEST_F(StretchedTileTest, BelowGroundOnlyTrianglesWhoseHighestCornerIsUnderTheCutShow) {
    // The view centre under the land: the cut level is centre z + 16.
    MapManager::SetCenter(4, 4, -16, -1);
    MapManager::RefreshView();
    ASSERT_TRUE(MapManager::isBelowGround());
    ASSERT_EQ(MapManager::cutLevel(), 0);
    // Split along 0-2: the first triangle's highest corner (1, at 3) lies above the cut, the
    // second's (2, at -2) under it.
    CStretchedMapTile* t = tile(GRASS, {-2, 3, -2, -2});
    ASSERT_EQ(t->highestCorner(0), 1);
    ASSERT_EQ(t->highestCorner(1), 2);
    t->Draw(KVRect{0, 0, W, H});
    EXPECT_GT(changed(), 100);
    EXPECT_EQ(pixels, expected(*t, false, true, 0));
    // A tile wholly under the cut shows both, without the steep case's moved vertex.
    pixels.assign(pixels.size(), BACK);
    t = tile(GRASS, {-2, -2, -2, 0});
    t->Draw(KVRect{0, 0, W, H});
    EXPECT_EQ(pixels, expected(*t, true, true, 0));
    MapManager::SetCenter(4, 4, 100, -1);
    MapManager::RefreshView();
    EXPECT_FALSE(MapManager::isBelowGround());
}

}  // namespace
