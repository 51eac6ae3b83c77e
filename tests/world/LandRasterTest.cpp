// The land tile rasterisers: the flat diamond's rows, clipped and grey; the land art look-up with
// its fall-back to art 0; the fold test; and the shaded textured triangles (texels, shades,
// texture corners, flat tops and bottoms, degenerate and hostile input, clip splits and the order
// of the vertices). Pictures of the draws are saved for review.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/DHDCache.h"
#include "support/ArtWriter.h"
#include "support/IndexedFileWriter.h"
#include "support/ObjectWorld.h"
#include "support/ReviewPng.h"
#include "support/TileDataWriter.h"
#include "world/GraphicManager.h"
#include "world/LandRaster.h"
#include "world/PixelTables.h"
#include "world/SkipDrawHandler.h"

namespace {

using kvtest::ArtPicture;

constexpr uint16_t FILL = 0x7FFF;

// A w x h target inside a buffer with a guard border of FILL all round.
struct Canvas {
    static constexpr int32_t GUARD = 6;
    int32_t w, h, stride;
    std::vector<uint16_t> buffer;
    Canvas(int32_t width, int32_t height)
        : w(width), h(height), stride(width + 2 * GUARD), buffer(size_t(stride) * (height + 2 * GUARD), FILL) {
        use();
    }
    void use() { SetDrawTarget(DrawTarget{buffer.data(), int64_t(GUARD) * stride + GUARD, stride, w, h}); }
    uint16_t at(int32_t x, int32_t y) const { return buffer[size_t(y + GUARD) * stride + size_t(x + GUARD)]; }
    KVRect all() const { return KVRect{0, 0, w, h}; }
    bool guardIntact() const {
        for (int32_t y = -GUARD; y < h + GUARD; ++y)
            for (int32_t x = -GUARD; x < w + GUARD; ++x)
                if ((x < 0 || y < 0 || x >= w || y >= h) && at(x, y) != FILL) return false;
        return true;
    }
    int64_t drawn() const {
        int64_t n = 0;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) n += at(x, y) != FILL;
        return n;
    }
    void savePng(const std::string& name) const {
        kvtest::writeReviewPng555(name, buffer.data(), stride, h + 2 * GUARD, stride);
    }
};

bool inside(const KVRect& r, int32_t x, int32_t y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// A land picture whose every diamond pixel differs (some with bit 15 set, which the grey form
// must not take past its table).
ArtPicture landPicture(uint16_t seed) {
    ArtPicture p(44, 44);
    for (int32_t y = 0; y < 44; ++y)
        for (int32_t x = 0; x < 44; ++x)
            if (kvtest::inLandDiamond(x, y)) p.set(x, y, uint16_t((seed + y * 44 + x) | (y % 5 == 0 ? 0x8000 : 0)));
    return p;
}

ArtRecord landRecord(const std::string& bytes) {
    ArtRecord art;
    EXPECT_TRUE(CheckLandArtRecord(reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()), &art));
    return art;
}

// A grey table of our own, so that a draw shows it went through the table.
void scrambleGreyTable() {
    for (int p = 0; p < GraphicManager::GREY_TABLE_SIZE; ++p) GraphicManager::GreyTable[p] = uint16_t((p * 13 + 5) & 0x3FFF);
}

// The texel coding of the textures: red and green the low five bits of u and v, blue the bits
// above them, so each (u, v) of a 128 x 128 texture has its own colour.
uint16_t texelOf(int32_t u, int32_t v) { return uint16_t((u & 31) << 10 | (v & 31) << 5 | (u >> 5) | (v >> 5) << 2); }
int32_t uOf(uint16_t p) { return ((p >> 10) & 31) | (p & 3) << 5; }
int32_t vOf(uint16_t p) { return ((p >> 5) & 31) | ((p >> 2) & 3) << 5; }

std::string texture(int32_t size) {
    const int32_t side = LandTextureSide(size);
    std::string bytes(size_t(LandTextureBytes(size)), '\0');
    for (int32_t v = 0; v < side; ++v)
        for (int32_t u = 0; u < side; ++u) {
            const uint16_t t = texelOf(u, v);
            bytes[size_t(2 * (v * side + u))] = char(t & 0xFF);
            bytes[size_t(2 * (v * side + u) + 1)] = char(t >> 8);
        }
    return bytes;
}

struct Triangle {
    LandVertex a, b, c;
    int32_t sa = 0, sb = 0, sc = 0;
};

void draw(const std::string& tex, int32_t size, const Triangle& t, const KVRect& clip, bool grey = false) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(tex.data());
    if (grey)
        DrawTexturedTriangleGrey(bytes, int32_t(tex.size()), size, t.a, t.b, t.c, t.sa, t.sb, t.sc, clip);
    else
        DrawTexturedTriangle(bytes, int32_t(tex.size()), size, t.a, t.b, t.c, t.sa, t.sb, t.sc, clip);
}

class LandRasterTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildPixelTables();
        SkipDrawHandler::shutdown();
    }
    void TearDown() override {
        SkipDrawHandler::shutdown();
        std::memset(GraphicManager::GreyTable, 0, sizeof GraphicManager::GreyTable);
    }
};

TEST_F(LandRasterTest, FlatDiamondFillsItsRowsFromTheArt) {
    const ArtPicture p = landPicture(0x0400);
    const std::string bytes = kvtest::encodeLandArt(p);
    const ArtRecord art = landRecord(bytes);
    Canvas c(60, 56);
    const int32_t x = 9, y = 5;
    DrawLandArt(&art, x, y, c.all());
    c.savePng("land_diamond.png");
    ASSERT_TRUE(c.guardIntact());

    // 22 rows growing by 2 from 2 pixels at column 21 to the full 44, then 21 rows shrinking by
    // 2 from 42 pixels at column 1 to 2 at column 21; the last row stays empty.
    for (int32_t r = 0; r < 44; ++r) {
        int32_t first = 0, width = 0;
        if (r < 22) first = 21 - r, width = 2 * r + 2;
        else if (r < 43) first = r - 21, width = 2 * (43 - r);
        for (int32_t col = -x; col < c.w - x; ++col) {
            const bool drawnHere = col >= first && col < first + width;
            EXPECT_EQ(c.at(x + col, y + r), drawnHere ? p.at(col, r) : FILL) << "row " << r << " column " << col;
        }
    }
    EXPECT_EQ(c.drawn(), 22 * 23 + 21 * 22);
}

TEST_F(LandRasterTest, ClippedDiamondCopiesTheVisiblePartOfEachRowAndGreyGoesThroughTheTable) {
    const ArtPicture p = landPicture(0x0400);
    const std::string bytes = kvtest::encodeLandArt(p);
    const ArtRecord art = landRecord(bytes);
    scrambleGreyTable();
    const int32_t x = 12, y = 6;
    Canvas whole(70, 60);
    DrawLandArt(&art, x, y, whole.all());

    struct Case {
        const char* name;
        KVRect clip;
    };
    const Case cases[] = {
        {"left half outside", {x + 22, 0, 70, 60}},
        {"right half outside", {0, 0, x + 22, 60}},
        {"top outside", {0, y + 17, 70, 60}},
        {"bottom outside", {0, 0, 70, y + 30}},
        {"a window inside", {x + 5, y + 9, x + 31, y + 40}},
        {"one column", {x + 21, 0, x + 22, 60}},
        {"beside the box", {x + 44, 0, 70, 60}},
        {"the box less the last row", {x, y, x + 44, y + 43}},
        {"past the target", {-30, -30, 200, 200}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Canvas copy(70, 60), grey(70, 60);
        copy.use();
        DrawLandArt(&art, x, y, k.clip);
        grey.use();
        DrawLandArtGrey(&art, x, y, k.clip);
        ASSERT_TRUE(copy.guardIntact());
        ASSERT_TRUE(grey.guardIntact());
        for (int32_t py = 0; py < 60; ++py)
            for (int32_t px = 0; px < 70; ++px) {
                const uint16_t want = inside(k.clip, px, py) ? whole.at(px, py) : FILL;
                ASSERT_EQ(copy.at(px, py), want) << px << "," << py;
                ASSERT_EQ(grey.at(px, py), want == FILL ? FILL : GraphicManager::GreyTable[want & 0x7FFF])
                    << px << "," << py;
            }
        if (std::string(k.name) == "left half outside") copy.savePng("land_diamond_left_clipped.png");
    }
}

TEST_F(LandRasterTest, NoTargetOrAnItemRecordDrawsNothing) {
    Canvas c(50, 50);
    const ArtRecord none;
    DrawLandArt(nullptr, 2, 2, c.all());
    DrawLandArt(&none, 2, 2, c.all());
    const std::string item = kvtest::encodeItemArt(landPicture(0x0400));
    ArtRecord itemArt;
    ASSERT_TRUE(CheckArtRecord(reinterpret_cast<const uint8_t*>(item.data()), int32_t(item.size()), &itemArt));
    DrawLandArt(&itemArt, 2, 2, c.all());
    EXPECT_EQ(c.drawn(), 0);
    EXPECT_TRUE(c.guardIntact());

    const std::string bytes = kvtest::encodeLandArt(landPicture(0x0400));
    const ArtRecord art = landRecord(bytes);
    SetDrawTarget(DrawTarget{});
    DrawLandArt(&art, 2, 2, KVRect{0, 0, 50, 50});  // no target: no write anywhere
    c.use();
    EXPECT_EQ(c.drawn(), 0);
}

TEST_F(LandRasterTest, FoldsAlongTheDiagonalWithTheSmallerHeightDifference) {
    struct Case {
        int8_t z0, z1, z2, z3;
        bool splits02;
    };
    const Case cases[] = {
        {0, 0, 0, 0, true},   {0, 10, 0, 0, true},   {10, 0, 0, 0, false}, {0, 0, 10, 0, false},
        {5, 0, 0, 5, true},   {-128, 0, 127, 0, false}, {-128, -128, 127, 127, true}, {3, -4, -3, 4, true},
    };
    for (const Case& k : cases)
        EXPECT_EQ(SplitsOnDiagonal02(k.z0, k.z1, k.z2, k.z3), k.splits02)
            << int(k.z0) << " " << int(k.z1) << " " << int(k.z2) << " " << int(k.z3);
}

TEST_F(LandRasterTest, ShadesZeroCopyTexelsShades31GiveBlackAndGreyGoesThroughTheTable) {
    const std::string tex = texture(0);
    const Triangle t{{40, 4, 1}, {76, 40, 2}, {40, 76, 3}, 0, 0, 0};
    Canvas copy(90, 90);
    draw(tex, 0, t, copy.all());
    copy.savePng("land_triangle_shade0.png");
    const int64_t n = copy.drawn();
    ASSERT_GT(n, 1000);
    for (int32_t y = 0; y < 90; ++y)
        for (int32_t x = 0; x < 90; ++x) {
            const uint16_t p = copy.at(x, y);
            if (p == FILL) continue;
            ASSERT_LE(uOf(p), 63);
            ASSERT_LE(vOf(p), 63);
            ASSERT_EQ(p, texelOf(uOf(p), vOf(p))) << "a texel unchanged at " << x << "," << y;
        }

    // Each channel c becomes row level of the shade table, c x (32 - level) / 32: 31 is black;
    // shades outside 0 to 31 are taken into that range.
    for (int32_t given : {31, 16, 1, -4, 99}) {
        SCOPED_TRACE(given);
        Canvas shaded(90, 90);
        Triangle ts = t;
        ts.sa = ts.sb = ts.sc = given;
        draw(tex, 0, ts, shaded.all());
        const int32_t level = std::clamp(given, 0, 31);
        for (int32_t y = 0; y < 90; ++y)
            for (int32_t x = 0; x < 90; ++x) {
                const uint16_t p = copy.at(x, y);
                if (p == FILL) {
                    ASSERT_EQ(shaded.at(x, y), FILL);
                    continue;
                }
                // Row level of the shade table, which holds c x (32 - level) / 32.
                auto ch = [&](int shift) { return ShadeTable[level * 32 + ((p >> shift) & 31)]; };
                ASSERT_EQ(ch(10), ((p >> 10) & 31) * (32 - level) / 32);
                ASSERT_EQ(shaded.at(x, y), uint16_t(ch(10) << 10 | ch(5) << 5 | ch(0))) << x << "," << y;
            }
    }

    scrambleGreyTable();
    Canvas grey(90, 90);
    draw(tex, 0, t, grey.all(), true);
    for (int32_t y = 0; y < 90; ++y)
        for (int32_t x = 0; x < 90; ++x) {
            const uint16_t p = copy.at(x, y);
            ASSERT_EQ(grey.at(x, y), p == FILL ? FILL : GraphicManager::GreyTable[p]) << x << "," << y;
        }
}

TEST_F(LandRasterTest, ShadesBlendAcrossTheTriangle) {
    // Full brightness at the top, black at the bottom: the rows darken downwards.
    const std::string tex = texture(0);
    Canvas c(90, 90);
    draw(tex, 0, Triangle{{40, 4, 1}, {76, 40, 2}, {40, 76, 3}, 0, 16, 31}, c.all());
    c.savePng("land_triangle_shaded.png");
    Canvas bright(90, 90);
    draw(tex, 0, Triangle{{40, 4, 1}, {76, 40, 2}, {40, 76, 3}, 0, 0, 0}, bright.all());
    int64_t darker = 0, pixels = 0;
    for (int32_t y = 0; y < 90; ++y)
        for (int32_t x = 0; x < 90; ++x) {
            const uint16_t p = c.at(x, y), b = bright.at(x, y);
            if (b == FILL) continue;
            ++pixels;
            for (int shift : {0, 5, 10}) ASSERT_LE((p >> shift) & 31, (b >> shift) & 31) << x << "," << y;
            darker += p != b;
        }
    EXPECT_GT(darker, pixels / 2);
    EXPECT_EQ(c.at(40, 5), bright.at(40, 5)) << "the top row keeps its brightness";
    // The edges step by truncated divisions, so the bottom reaches level 30, not quite 31.
    for (int shift : {0, 5, 10}) EXPECT_LE((c.at(39, 76) >> shift) & 31, 1) << "the bottom is nearly black";
}

TEST_F(LandRasterTest, CornersOneToThreeOfALargeTextureSampleUAndVFrom0To127) {
    const std::string tex = texture(1);
    Canvas c(300, 530);
    // Top (texture 0, 0), right (127, 0) and bottom (127, 127), at twice the texture's size and
    // with heights whose steps divide evenly, so the edges reach the last texel.
    draw(tex, 1, Triangle{{20, 5, 1}, {276, 261, 2}, {20, 517, 3}}, c.all());
    c.savePng("land_triangle_corners.png");
    std::set<int32_t> us, vs;
    for (int32_t y = 0; y < 530; ++y)
        for (int32_t x = 0; x < 300; ++x)
            if (c.at(x, y) != FILL) {
                us.insert(uOf(c.at(x, y)));
                vs.insert(vOf(c.at(x, y)));
            }
    ASSERT_FALSE(us.empty());
    EXPECT_EQ(*us.begin(), 0);
    EXPECT_EQ(*us.rbegin(), 127);
    EXPECT_EQ(*vs.begin(), 0);
    EXPECT_EQ(*vs.rbegin(), 127);
    EXPECT_EQ(us.size(), 128u);
    EXPECT_EQ(vs.size(), 128u);
}

TEST_F(LandRasterTest, FlatTopsAndBottomsFillTheirRows) {
    const std::string tex = texture(0);
    struct Case {
        const char* name;
        Triangle t;
        int32_t firstRow, lastRow;
        // Row y spans [a + sa y, b + sb y]: the left edge starts one pixel further left and the
        // right edge's own column is not drawn.
        int32_t a, sa, b, sb;
    };
    const Case cases[] = {
        {"flat top", {{10, 10, 1}, {30, 10, 2}, {20, 20, 3}}, 10, 20, -1, 1, 39, -1},
        {"flat top, right vertex first", {{30, 10, 2}, {10, 10, 1}, {20, 20, 3}}, 10, 20, -1, 1, 39, -1},
        {"flat bottom", {{20, 10, 1}, {10, 20, 4}, {30, 20, 2}}, 10, 20, 29, -1, 9, 1},
        {"flat bottom, right vertex first", {{20, 10, 1}, {30, 20, 2}, {10, 20, 4}}, 10, 20, 29, -1, 9, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Canvas c(50, 40);
        draw(tex, 0, k.t, c.all());
        for (int32_t y = 0; y < 40; ++y)
            for (int32_t x = 0; x < 50; ++x) {
                const bool want = y >= k.firstRow && y <= k.lastRow && x >= k.a + k.sa * y && x <= k.b + k.sb * y;
                ASSERT_EQ(c.at(x, y) != FILL, want) << x << "," << y;
            }
    }
}

TEST_F(LandRasterTest, SteepLandAndDegenerateTrianglesNeverDivideByZero) {
    const std::string tex = texture(0);
    // A cell with corner heights 0, 6 and 11 on its triangle (0, 1, 2): the right corner rises
    // above the top one, and the top and bottom corners meet on one row (a flat bottom).
    const int32_t cx = 30, cy = 30;
    Canvas steep(80, 80);
    draw(tex, 0, Triangle{{cx + 22, cy - 0 * 4, 1}, {cx + 44, cy + 22 - 6 * 4, 2}, {cx + 22, cy + 44 - 11 * 4, 3}},
         steep.all());
    EXPECT_TRUE(steep.guardIntact());
    EXPECT_EQ(steep.drawn(), 3) << "one pixel on each of the three rows";
    for (int32_t y = 0; y < 80; ++y)
        for (int32_t x = 0; x < 80; ++x)
            if (steep.at(x, y) != FILL) {
                EXPECT_GE(y, cy - 2);
                EXPECT_LE(y, cy);
                EXPECT_GE(x, cx + 21);
                EXPECT_LT(x, cx + 44);
            }

    // Three vertices on one row have no height; a single point or a vertical line on one column
    // draws at most one pixel a row.
    Canvas flat(80, 80);
    draw(tex, 0, Triangle{{10, 20, 1}, {60, 20, 2}, {30, 20, 3}}, flat.all());
    draw(tex, 0, Triangle{{40, 40, 1}, {40, 40, 2}, {40, 40, 3}}, flat.all());
    EXPECT_EQ(flat.drawn(), 0);
    draw(tex, 0, Triangle{{40, 10, 1}, {40, 30, 2}, {40, 50, 3}}, flat.all());
    EXPECT_EQ(flat.drawn(), 41);
    EXPECT_TRUE(flat.guardIntact());
}

TEST_F(LandRasterTest, NothingIsDrawnOutsideTheClipOrFromBadInput) {
    const std::string tex = texture(0);
    const Triangle t{{40, 4, 1}, {76, 40, 2}, {40, 76, 3}, 3, 9, 20};
    const KVRect clip{20, 20, 60, 60};
    Canvas c(90, 90);
    // Wholly above, below, left and right of the clip.
    draw(tex, 0, Triangle{{40, -60, 1}, {70, -30, 2}, {40, 19, 3}}, clip);
    draw(tex, 0, Triangle{{40, 60, 1}, {70, 70, 2}, {40, 89, 3}}, clip);
    draw(tex, 0, Triangle{{0, 10, 1}, {19, 40, 2}, {0, 80, 3}}, clip);
    draw(tex, 0, Triangle{{61, 10, 1}, {89, 40, 2}, {62, 80, 3}}, clip);
    // An empty clip, and a clip wholly outside the target.
    draw(tex, 0, t, KVRect{30, 30, 30, 60});
    draw(tex, 0, t, KVRect{100, 0, 200, 90});
    EXPECT_EQ(c.drawn(), 0);

    // A texture too short for its size, a size value out of range, corner numbers 0 and 5.
    draw(std::string(tex.data(), tex.size() - 1), 0, t, c.all());
    draw(texture(1).substr(0, size_t(LandTextureBytes(1)) - 2), 1, t, c.all());
    draw(tex, 2, t, c.all());
    draw(tex, -1, t, c.all());
    draw(tex, 0, Triangle{{40, 4, 0}, {76, 40, 2}, {40, 76, 3}}, c.all());
    draw(tex, 0, Triangle{{40, 4, 1}, {76, 40, 5}, {40, 76, 3}}, c.all());
    DrawTexturedTriangle(nullptr, 8192, 0, t.a, t.b, t.c, 0, 0, 0, c.all());
    EXPECT_EQ(c.drawn(), 0);

    // Vertices far outside the target (the steps need 64 bits) draw only inside the clip.
    draw(tex, 0, Triangle{{-2000000000, -5, 1}, {2000000000, 30, 2}, {45, 2000000000, 3}, 0, 31, 12}, clip);
    EXPECT_GT(c.drawn(), 0);
    for (int32_t y = 0; y < 90; ++y)
        for (int32_t x = 0; x < 90; ++x)
            if (!inside(clip, x, y)) {
                ASSERT_EQ(c.at(x, y), FILL) << x << "," << y;
            }
    EXPECT_TRUE(c.guardIntact());
}

TEST_F(LandRasterTest, QuadrantClipsTogetherDrawWhatOneClipDrawsInAnyVertexOrder) {
    const std::string tex[2] = {texture(0), texture(1)};
    scrambleGreyTable();
    std::mt19937 rng(20261229);
    auto any = [&rng](int32_t lo, int32_t hi) { return lo + int32_t(rng() % uint32_t(hi - lo + 1)); };
    const int32_t W = 120, H = 90;
    Canvas mosaic(W, H);
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        const int32_t size = any(0, 1);
        const bool grey = any(0, 3) == 0;
        Triangle t;
        for (LandVertex* v : {&t.a, &t.b, &t.c}) *v = LandVertex{any(-40, W + 40), any(-40, H + 40), uint8_t(any(1, 4))};
        // Now and then a pair of vertices on one row or one column.
        if (round % 5 == 1) t.b.y = t.a.y;
        if (round % 7 == 2) t.c.x = t.a.x;
        t.sa = any(0, 31), t.sb = any(0, 31), t.sc = any(0, 31);

        Canvas one(W, H);
        draw(tex[size], size, t, one.all(), grey);
        ASSERT_TRUE(one.guardIntact());

        const int32_t sx = any(0, W), sy = any(0, H);
        const KVRect quads[4] = {{0, 0, sx, sy}, {sx, 0, W, sy}, {0, sy, sx, H}, {sx, sy, W, H}};
        Canvas split(W, H);
        for (const KVRect& q : quads) {
            Canvas alone(W, H);
            draw(tex[size], size, t, q, grey);
            for (int32_t y = 0; y < H; ++y)
                for (int32_t x = 0; x < W; ++x)
                    if (!inside(q, x, y)) {
                        ASSERT_EQ(alone.at(x, y), FILL) << "outside its clip " << x << "," << y;
                    }
            split.use();
            draw(tex[size], size, t, q, grey);
        }
        ASSERT_EQ(split.buffer, one.buffer) << "split at " << sx << "," << sy;

        // The same triangle given in the other five orders (unless two vertices meet: which of
        // them carries the texture and the shade there then depends on the order).
        auto meet = [](const LandVertex& p, const LandVertex& q) { return p.x == q.x && p.y == q.y; };
        if (meet(t.a, t.b) || meet(t.b, t.c) || meet(t.a, t.c)) continue;
        const Triangle orders[5] = {{t.a, t.c, t.b, t.sa, t.sc, t.sb}, {t.b, t.a, t.c, t.sb, t.sa, t.sc},
                                    {t.b, t.c, t.a, t.sb, t.sc, t.sa}, {t.c, t.a, t.b, t.sc, t.sa, t.sb},
                                    {t.c, t.b, t.a, t.sc, t.sb, t.sa}};
        for (const Triangle& o : orders) {
            Canvas again(W, H);
            draw(tex[size], size, o, again.all(), grey);
            ASSERT_EQ(again.buffer, one.buffer);
        }
        if (round < 12) {
            mosaic.use();
            draw(tex[size], size, t, mosaic.all(), grey);
        }
    }
    mosaic.savePng("land_triangle_mosaic.png");
}

// The land art of the data cache: the index's low 15 bits, with art 0 for what is missing.
class LandArtCacheTest : public LandRasterTest {
protected:
    void TearDown() override {
        world.reset();
        LandRasterTest::TearDown();
    }
    // The data cache started over an installation holding the records written so far.
    void start() {
        world = std::make_unique<kvtest::ObjectWorld>(kvtest::TileDataWriter{}, data);
        ASSERT_TRUE(CDHDCache::isInitialised());
    }
    // What DrawLandDiamond of the index draws at (3, 2).
    static std::vector<uint16_t> diamondOf(int32_t index) {
        Canvas c(50, 50);
        DrawLandDiamond(index, 3, 2, c.all());
        EXPECT_TRUE(c.guardIntact());
        return c.buffer;
    }
    static std::vector<uint16_t> diamondOf(const ArtPicture& p) {
        const std::string bytes = kvtest::encodeLandArt(p);
        const ArtRecord art = landRecord(bytes);
        Canvas c(50, 50);
        DrawLandArt(&art, 3, 2, c.all());
        return c.buffer;
    }

    kvtest::DataSetWriter data;
    std::unique_ptr<kvtest::ObjectWorld> world;
};

TEST_F(LandArtCacheTest, MissingShortAndItemArtFallBackToArtZero) {
    const ArtPicture zero = landPicture(0x0100), five = landPicture(0x2000);
    data.pair("artidx.mul").add(0, kvtest::encodeLandArt(zero));
    data.pair("artidx.mul").add(5, kvtest::encodeLandArt(five));
    data.pair("artidx.mul").add(7, kvtest::encodeLandArt(five).substr(0, 2 * 1012 - 2));  // one pixel short
    data.pair("artidx.mul").add(ART_ITEM_BASE + 5, kvtest::encodeItemArt(five));
    start();

    const ArtRecord* art0 = GetArtCacheItem(0);
    const ArtRecord* art5 = GetArtCacheItem(5);
    ASSERT_NE(art0, nullptr);
    ASSERT_NE(art5, nullptr);
    struct Case {
        int32_t index;
        const ArtRecord* art;
    };
    for (Case k : {Case{5, art5}, Case{5 | 0x8000, art5}, Case{0, art0}, Case{7, art0}, Case{9, art0},
                   Case{ART_ITEM_BASE + 5, art0}, Case{0x7FFF, art0}, Case{-1, art0}})
        EXPECT_EQ(GetLandArtOrDefault(k.index), k.art) << k.index;

    EXPECT_EQ(diamondOf(5 | 0x8000), diamondOf(five));
    EXPECT_EQ(diamondOf(7), diamondOf(zero));
    EXPECT_EQ(diamondOf(9), diamondOf(zero));
    scrambleGreyTable();
    Canvas grey(50, 50), copy(50, 50);
    grey.use();
    DrawLandDiamondGrey(9, 3, 2, grey.all());
    copy.use();
    DrawLandDiamond(9, 3, 2, copy.all());
    for (size_t i = 0; i < copy.buffer.size(); ++i)
        ASSERT_EQ(grey.buffer[i], copy.buffer[i] == FILL ? FILL : GraphicManager::GreyTable[copy.buffer[i] & 0x7FFF]);
}

TEST_F(LandArtCacheTest, NothingIsDrawnWhenArtZeroIsMissingOrShortToo) {
    data.pair("artidx.mul").add(0, std::string(2000, '\x11'));
    data.pair("artidx.mul").add(5, kvtest::encodeLandArt(landPicture(0x2000)));
    start();
    EXPECT_EQ(GetLandArtOrDefault(9), nullptr);
    EXPECT_EQ(GetLandArtOrDefault(0), nullptr);
    EXPECT_NE(GetLandArtOrDefault(5), nullptr);
    Canvas c(50, 50);
    DrawLandDiamond(9, 3, 2, c.all());
    DrawLandDiamondGrey(0, 3, 2, c.all());
    EXPECT_EQ(c.drawn(), 0);
    EXPECT_TRUE(c.guardIntact());
}

}  // namespace
