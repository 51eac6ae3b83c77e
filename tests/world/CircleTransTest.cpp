// The transparency circle: its start, the clamps of radius and centre, the two blends, the
// pixels of art drawn through it with a plain and with other handlers, and which objects of the
// object store it takes (real statics and items against a placed player).
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/CallRecord.h"
#include "app/hue.h"
#include "app/multcli.h"
#include "support/ArtWriter.h"
#include "support/ObjectWorld.h"
#include "support/ReviewPng.h"
#include "support/TileDataWriter.h"
#include "world/CObj.h"
#include "world/CircleTrans.h"
#include "world/DrawManager.h"
#include "world/GraphicManager.h"
#include "world/PixelTables.h"
#include "world/SkipDrawHandler.h"
#include "world/objects.h"

namespace {

// Both hooks put the same static state back: the skip handler, the hues, the window size and the
// circle itself. Every test therefore starts from radius 64 in a 640 x 480 window, whatever the
// one before it changed. Only SetUp builds the pixel tables.
class CircleTransTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildPixelTables();
        SkipDrawHandler::shutdown();
        HueManager::shutdown();
        // SetCenter clamps against this size, so an 800 x 600 window left over from another test
        // would change which centres are kept.
        GraphicManager::setGameplayWindowPixelWidthAndHeight(640, 480);
        CircleTrans::Reset();
    }
    void TearDown() override {
        SkipDrawHandler::shutdown();
        HueManager::shutdown();
        GraphicManager::setGameplayWindowPixelWidthAndHeight(640, 480);
        CircleTrans::Reset();
    }
};

TEST_F(CircleTransTest, StartsAtRadius64InTheFirstWindowsCentre) {
    // SetUp has already reset the circle, so it is moved off its defaults first; otherwise the
    // checks would pass even if Reset did nothing.
    CircleTrans::SetRadius(10);
    CircleTrans::SetCenter(5, 5);
    CircleTrans::Reset();
    EXPECT_EQ(CircleTrans::GetRadius(), 64);
    EXPECT_EQ(CircleTrans::GetCenterX(), 320);
    EXPECT_EQ(CircleTrans::GetCenterY(), 240);
    EXPECT_EQ(CircleTrans::GetR2(), 4096);
    EXPECT_TRUE(CircleTrans::BlendsByShift());
    // The bounds reach one pixel further than the radius on each side: 320 - 64 - 1 = 255 and 320
    // + 64 + 1 = 385 across, 240 - 65 = 175 and 240 + 65 = 305 down.
    EXPECT_EQ(CircleTrans::GetBounds(), (KVRect{255, 175, 385, 305}));
}

TEST_F(CircleTransTest, RadiusAndCentreAreKeptInRangeAndTheBoundsFollow) {
    struct Radius {
        int given, kept;
    };
    // The kept radius runs from 2 to 256, both ends included. Zero is never kept, so the squared
    // radius that the blends divide by is at least 4.
    for (Radius r : {Radius{1, 2}, Radius{-7, 2}, Radius{2, 2}, Radius{50, 50}, Radius{256, 256}, Radius{1000, 256}}) {
        CircleTrans::SetRadius(r.given);
        EXPECT_EQ(CircleTrans::GetRadius(), r.kept) << r.given;
    }

    struct Centre {
        int width, height, x, y, keptX, keptY;
    };
    // A centre is kept between 0 and the window size less one on each axis, so 800 on a width of
    // 800 becomes 799. The same x of 700 would stand at width 800 but becomes 639 at width 640.
    const Centre centres[] = {
        {800, 600, -5, 9999, 0, 599}, {800, 600, 800, 600, 799, 599}, {800, 600, 400, 300, 400, 300},
        {640, 480, 700, -1, 639, 0},  {640, 480, 639, 479, 639, 479},
    };
    for (const Centre& c : centres) {
        // The size has to be set before the centre, because each row expects the clamp for its own
        // window.
        GraphicManager::setGameplayWindowPixelWidthAndHeight(c.width, c.height);
        CircleTrans::SetCenter(c.x, c.y);
        EXPECT_EQ(CircleTrans::GetCenterX(), c.keptX) << c.x << "," << c.y << " on " << c.width;
        EXPECT_EQ(CircleTrans::GetCenterY(), c.keptY) << c.x << "," << c.y << " on " << c.width;
    }

    CircleTrans::SetCenter(100, 50);
    CircleTrans::SetRadius(10);
    EXPECT_EQ(CircleTrans::GetBounds(), (KVRect{89, 39, 111, 61}));
    // The bounds follow the clamped radius, 256 + 1 = 257, not the 1000 asked for. They are not
    // cut to the window: left is 100 - 257 = -157 and top is 50 - 257 = -207, so users of the
    // bounds must accept negative values.
    CircleTrans::SetRadius(1000);
    EXPECT_EQ(CircleTrans::GetBounds(), (KVRect{100 - 257, 50 - 257, 100 + 257, 50 + 257}));
}

TEST_F(CircleTransTest, PowersOfTwoBlendByShiftAndOthersByDivision) {
    struct Case {
        int radius;
        int32_t r2, shift;
        bool byShift;
    };
    // The shift is the base 2 logarithm of the squared radius: 64 gives 4096, which is 2 to the
    // 12th. For a radius that is no power of two, such as 50 with 2500, the shift is 0 and has no
    // meaning; BlendsByShift tells the two apart.
    for (Case k : {Case{64, 4096, 12, true}, Case{50, 2500, 0, false}, Case{2, 4, 2, true}, Case{16, 256, 8, true},
                   Case{256, 65536, 16, true}, Case{3, 9, 0, false}, Case{128, 16384, 14, true}}) {
        CircleTrans::SetRadius(k.radius);
        EXPECT_EQ(CircleTrans::GetR2(), k.r2) << k.radius;
        EXPECT_EQ(CircleTrans::GetShift(), k.shift) << k.radius;
        EXPECT_EQ(CircleTrans::BlendsByShift(), k.byShift) << k.radius;
    }

    // Per channel (s x d2 + d x (R2 - d2)) / R2: red 31 over red 0 at half the radius squared.
    CircleTrans::SetRadius(64);
    // Each channel is 31 x 2048 / 4096 = 15.5, cut to 15, and 15 in all three channels is 0x3DEF.
    // The blend takes no radius argument, so SetRadius must come first.
    EXPECT_EQ(CircleTrans::BlendByShift(0x7FFF, 0x0000, 2048), 0x3DEF);
    EXPECT_EQ(CircleTrans::BlendByShift(0x7C00, 0x001F, 0), 0x001F);
    EXPECT_EQ(CircleTrans::BlendByShift(0x7C00, 0x001F, 4096), 0x7C00);
    CircleTrans::SetRadius(50);
    // Red is 31 x 1000 / 2500 = 12.4, cut to 12, and blue is 31 x 1500 / 2500 = 18.6, cut to 18.
    // Channels are truncated, not rounded, so together they can fall short of 31.
    EXPECT_EQ(CircleTrans::BlendByDivision(0x7C00, 0x001F, 1000), (12 << 10) | 18);
    EXPECT_EQ(CircleTrans::BlendByDivision(0x7C00, 0x001F, 0), 0x001F);
    EXPECT_EQ(CircleTrans::BlendByDivision(0x7C00, 0x001F, 2500), 0x7C00);

    // With a power of two both blends agree.
    CircleTrans::SetRadius(64);
    // The seed is fixed, so a failing triple comes up again on the next run. The modulus 4097 lets
    // d2 reach both 0 and 4096, the two ends where one colour vanishes.
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i) {
        const uint16_t s = uint16_t(rng() & 0x7FFF), d = uint16_t(rng() & 0x7FFF);
        const int32_t d2 = int32_t(rng() % 4097);
        ASSERT_EQ(CircleTrans::BlendByShift(s, d, d2), CircleTrans::BlendByDivision(s, d, d2)) << s << " " << d << " " << d2;
    }
}

// The blend of s over d at d2, channel by channel.
uint16_t expectedBlend(uint16_t s, uint16_t d, int64_t d2, int64_t r2) {
    uint16_t out = 0;
    // The division comes before the shift, so each channel is truncated by itself and no remainder
    // spills into the channel below.
    for (int shift : {0, 5, 10}) out |= uint16_t((((s >> shift) & 31) * d2 + ((d >> shift) & 31) * (r2 - d2)) / r2 << shift);
    return out;
}

// ART has full red and blue and no green, while BACKGROUND has only full green. With no channel in
// common, the share of each colour in a blended pixel can be read off directly.
constexpr uint16_t ART = 0x7C1F;
constexpr uint16_t BACKGROUND = 0x03E0;
constexpr uint16_t GUARD = 0x1234;

TEST_F(CircleTransTest, ArtThroughTheCircleShowsTheBackgroundAtTheCentreAndTheHandlerAtTheRim) {
    // Every entry gets a different red, so the result shows which one was picked; the full
    // channels of ART are expected to select entry 31.
    for (int k = 0; k < 32; ++k) HueManager::Table()[3].colors[k] = uint16_t(k << 10 | 1);
    SetCurrentHueIndex(3);
    struct Handler {
        const char* name;
        SpanHandler handler;
        uint16_t result;  // what the handler alone makes of ART over BACKGROUND
    };
    const Handler handlers[] = {
        {"copy", CopyPixels16, ART},
        {"hue", HueRun, uint16_t(31 << 10 | 1)},
        {"translucent", Translucent75Run, BlendThreeQuarters(ART, BACKGROUND)},
    };
    // A view of 300 x 200 in a buffer of stride 340 with a guard border: the view position of a
    // pixel comes from its index in the target.
    const int32_t W = 300, H = 200, STRIDE = 340, TOP = 7, LEFT = 11;
    // Placed at (60, 15), the picture covers columns 60 to 239 and rows 15 to 184. A circle of
    // radius 64 about (150, 100) lies wholly inside it, so pixels on both sides of the rim are
    // drawn.
    kvtest::ArtPicture solid(180, 170);
    for (int32_t y = 0; y < solid.height; ++y)
        for (int32_t x = 0; x < solid.width; ++x) solid.set(x, y, ART);
    const std::string bytes = kvtest::encodeItemArt(solid);
    ArtRecord art;
    ASSERT_TRUE(CheckArtRecord(reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()), &art));
    const int32_t ax = 60, ay = 15;

    GraphicManager::setGameplayWindowPixelWidthAndHeight(800, 600);
    CircleTrans::SetCenter(150, 100);
    struct Case {
        int radius;
        KVRect clip;
    };
    // Whole, with a clip through the circle that keeps the picture's last row (184), with one
    // cutting it from above, and with the circle wider than the picture.
    const Case cases[] = {{64, {0, 0, W, H}}, {50, {0, 0, W, H}}, {64, {0, 0, 170, 185}}, {64, {0, 120, W, H}},
                          {256, {0, 0, W, H}}};
    for (const Case& c : cases) {
        CircleTrans::SetRadius(c.radius);
        const int64_t r2 = int64_t(c.radius) * c.radius;
        for (const Handler& h : handlers) {
            SCOPED_TRACE(std::string(h.name) + " radius " + std::to_string(c.radius));
            // The buffer is filled anew for each handler and case, because the blend reads what is
            // already there and an earlier drawing would shift the results.
            std::vector<uint16_t> buffer(size_t(STRIDE) * (H + 2 * TOP), GUARD);
            for (int32_t y = 0; y < H; ++y)
                for (int32_t x = 0; x < W; ++x) buffer[size_t(y + TOP) * STRIDE + size_t(x + LEFT)] = BACKGROUND;
            // The base is the index of view pixel (0, 0), past 7 guard rows and 11 guard columns.
            SetDrawTarget(DrawTarget{buffer.data(), int64_t(TOP) * STRIDE + LEFT, STRIDE, W, H});
            CircleTrans::DrawRleArtClipped(h.handler, &art, c.clip, ax, ay);
            auto at = [&](int32_t x, int32_t y) { return buffer[size_t(y + TOP) * STRIDE + size_t(x + LEFT)]; };

            // At distance 0 the background has the full weight. This also holds for the clip
            // starting at row 120, where the centre is not drawn at all.
            EXPECT_EQ(at(150, 100), BACKGROUND) << "the centre";
            // These points need the unclipped case: column 214, for one, lies outside the clip
            // that ends at 170.
            if (c.radius == 64 && c.clip == (KVRect{0, 0, W, H})) {
                EXPECT_EQ(at(150 + 64, 100), h.result) << "at the radius";
                EXPECT_EQ(at(150 + 65, 100), h.result) << "just outside";
                EXPECT_EQ(at(150, 100 - 64), h.result) << "at the radius, above";
                // Here d2 is 1300 of 4096. For the plain copy, red and blue become 31 x 1300 /
                // 4096 = 9 and green 31 x 2796 / 4096 = 21.
                EXPECT_EQ(at(150 - 30, 100 + 20), expectedBlend(h.result, BACKGROUND, 30 * 30 + 20 * 20, r2));
            }
            // The scan takes in the guard border too, so a pixel written outside the view fails
            // the test just as a wrong colour does.
            for (int32_t y = -TOP; y < H + TOP; ++y)
                for (int32_t x = -LEFT; x < STRIDE - LEFT; ++x) {
                    const bool inTarget = x >= 0 && y >= 0 && x < W && y < H;
                    const bool drawn = inTarget && x >= ax && x < ax + 180 && y >= ay && y < ay + 170 &&
                                       x >= c.clip.left && x < c.clip.right && y >= c.clip.top && y < c.clip.bottom;
                    const int64_t d2 = int64_t(x - 150) * (x - 150) + int64_t(y - 100) * (y - 100);
                    uint16_t want = inTarget ? BACKGROUND : GUARD;
                    // At exactly the radius both formulas give the handler's colour, so the choice
                    // of > or >= does not matter. With radius 256 every drawn pixel lies inside
                    // the circle and is blended.
                    if (drawn) want = d2 > r2 ? h.result : expectedBlend(h.result, BACKGROUND, d2, r2);
                    ASSERT_EQ(at(x, y), want) << x << "," << y;
                }
            if (c.radius == 64 && h.handler == CopyPixels16 && c.clip == (KVRect{0, 0, W, H}))
                kvtest::writeReviewPng555("circle_trans_copy.png", buffer.data(), STRIDE, H + 2 * TOP, STRIDE);
        }
    }
}

// Tile ids of the object fixture.
constexpr int WALL = 500;
// With the object and the player both at z 10, heights 5 and 6 stand on either side of the limit:
// a top of 15 is refused and a top of 16 is taken.
constexpr int TOP5 = 501;
constexpr int TOP6 = 502;

kvtest::TileDataWriter circleTiles() {
    kvtest::TileDataWriter w;
    auto set = [&w](int id, uint8_t height) {
        kvtest::ItemTile t;
        t.name = "wall";
        t.height = height;
        w.setItem(id, t);
    };
    set(WALL, 20);
    set(TOP5, 5);
    set(TOP6, 6);
    // These ids probe a range of graphics that is refused: 6038 and 6066 are its ends, 6050 lies
    // within, and 6037 and 6067 are the neighbours still taken. All share the wall's height, so
    // only the id can decide.
    for (int id : {6037, 6038, 6050, 6066, 6067}) set(id, 20);
    return w;
}

TEST_F(CircleTransTest, TakesStaticsThatRiseAboveThePlayerInsideItsBounds) {
    CallRecord::enable(false);
    auto world = std::make_unique<kvtest::ObjectWorld>(circleTiles(), kvtest::DataSetWriter{});
    CApp::playerSerial = 0x00000007;
    CApp::playerObject = new CPlayerMobile(0x00000007);
    CApp::playerObject->PlaceInWorld(PackXY(100, 100), 10);
    ASSERT_EQ(CObjectManager::Player()->z, 10);
    // The offset is not zero and differs per axis, so mixing up world and view coordinates, or x
    // and y, changes the outcome.
    DrawManager::SetViewOffset(1000, 500);
    // The edge cases below are built on these numbers: a left of 385 only touches the bounds and
    // is refused, while 384 overlaps by one pixel. At the top, a bottom of 175 and one of 176 do
    // the same.
    ASSERT_EQ(CircleTrans::GetBounds(), (KVRect{255, 175, 385, 305}));

    // The object's bounds in view pixels; the world bounds add the view offset.
    struct Case {
        const char* name;
        int graphic;
        bool dynamic;
        int z;
        KVRect view;
        bool taken;
    };
    const KVRect in{300, 200, 344, 260};
    // Each refused case departs from the accepted wall in one respect, so a failure names the rule
    // at fault. For the top below the player, z -15 plus height 20 gives 5, under the player's 10.
    const Case cases[] = {
        {"a wall inside", WALL, false, 10, in, true},
        {"an item", WALL, true, 10, in, false},
        {"graphic 6038", 6038, false, 10, in, false},
        {"graphic 6050", 6050, false, 10, in, false},
        {"graphic 6066", 6066, false, 10, in, false},
        {"graphic 6037", 6037, false, 10, in, true},
        {"graphic 6067", 6067, false, 10, in, true},
        {"top 5 above the player", TOP5, false, 10, in, false},
        {"top 6 above the player", TOP6, false, 10, in, true},
        {"top below the player", WALL, false, -15, in, false},
        {"right of the bounds", WALL, false, 10, {385, 200, 430, 260}, false},
        {"one pixel inside on the right", WALL, false, 10, {384, 200, 430, 260}, true},
        {"above the bounds", WALL, false, 10, {300, 100, 344, 175}, false},
        {"one pixel inside at the top", WALL, false, 10, {300, 100, 344, 176}, true},
        {"far away", WALL, false, 10, {-400, -400, -300, -300}, false},
    };
    uint32_t serial = 0x40000100;
    for (const Case& k : cases) {
        CObj* obj = k.dynamic ? static_cast<CObj*>(NewDynamicObj(serial++, k.graphic, 0)) : NewStaticObj(k.graphic);
        ASSERT_NE(obj, nullptr) << k.name;
        obj->PlaceInWorld(PackXY(101, 100), k.z);
        // The bounds are set by hand after placing, so the case's rectangle decides and not the
        // size of any art.
        obj->setBounds(KVRect{k.view.left + 1000, k.view.top + 500, k.view.right + 1000, k.view.bottom + 500});
        EXPECT_EQ(CircleTrans::ContainsItem(obj), k.taken) << k.name;
    }

    // With no player in the world nothing is taken.
    CObj* wall = NewStaticObj(WALL);
    wall->PlaceInWorld(PackXY(102, 100), 10);
    wall->setBounds(KVRect{in.left + 1000, in.top + 500, in.right + 1000, in.bottom + 500});
    // The wall is shown to be taken first, so the refusal after it can only come from the missing
    // player.
    EXPECT_TRUE(CircleTrans::ContainsItem(wall));
    CPlayerMobile* player = CApp::playerObject;
    CApp::playerObject = nullptr;
    EXPECT_FALSE(CircleTrans::ContainsItem(wall));
    EXPECT_FALSE(CircleTrans::ContainsItem(nullptr));
    CApp::playerObject = player;

    // TearDown does not restore the view offset, so it is put back here for later tests.
    DrawManager::SetViewOffset(0, 0);
    world.reset();
}

}  // namespace
