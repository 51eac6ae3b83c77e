// The container kind and item area tables, the sign (its picture, dragging and right-click
// close) and the plain picture gump (never hit, kept by the closing of all windows).
#include "gumps/BasicGumps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "support/GumpFixture.h"
#include "support/ReviewPng.h"
#include "world/BackBuffer.h"
#include "world/GraphicManager.h"

namespace {

TEST(ContainerTables, KindsOfArts) {
    const std::pair<int32_t, int32_t> cases[] = {
        {2448, 65},  {2481, 65},   {3712, 75},   {3644, 68},  {3647, 68},  {3648, 66},   {2604, 81},
        {2611, 72},  {2612, 81},   {2619, 72},   {2620, 81},  {2635, 81},  {2636, 78},   {2639, 79},
        {2643, 79},  {2711, 77},   {2718, 77},   {3612, 2350}, {4013, 2350}, {3702, 61}, {3711, 62},
        {6871, 62},  {3706, 63},   {4006, 2330}, {7774, 82},  {11000, 71}, {16057, 76},  {2603, 9},
        {2719, 9},   {3643, 9},    {0, 9},       {-1, 9},     {16058, 9},
    };
    for (const auto& [art, kind] : cases) EXPECT_EQ(GetContainerKind(art), kind) << "art " << art;
}

TEST(ContainerTables, AreasOfKinds) {
    struct Case {
        int32_t kind, left, top, right, bottom;
    };
    const Case cases[] = {
        {7, 30, 30, 270, 170},   {9, 20, 85, 124, 196},  {66, 18, 105, 162, 178}, {74, 18, 105, 162, 178},
        {75, 16, 51, 184, 124},  {81, 16, 10, 154, 94},  {82, 0, 0, 110, 62},     {2330, 0, 0, 282, 230},
        {2350, 0, 0, 282, 210},  {8, 0, 0, 200, 200},    {2600, 0, 0, 200, 200},  {-4, 0, 0, 200, 200},
    };
    for (const Case& c : cases) {
        int32_t l = -1, t = -1, r = -1, b = -1;
        GetContainerBounds(c.kind, l, t, r, b);
        EXPECT_EQ((std::vector<int32_t>{l, t, r, b}), (std::vector<int32_t>{c.left, c.top, c.right, c.bottom}))
            << "kind " << c.kind;
    }
}

class BasicGumpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<kvtest::GumpWorld>(std::vector<kvtest::GumpWorld::Art>{{2330, 120, 90}, {9, 40, 30}});
    }
    void TearDown() override { world.reset(); }
    std::unique_ptr<kvtest::GumpWorld> world;
};

TEST_F(BasicGumpsTest, SignShowsItsArtDragsAndClosesOnTheRightButton) {
    auto* sign = new CSignGump(100, 100, 2330, "unused", "For sale", nullptr);
    sign->Attach(nullptr);
    const GumpRef ref(sign);
    EXPECT_EQ(sign->width, 120);
    EXPECT_EQ(sign->height, 90);
    EXPECT_TRUE(sign->IsSignGump());
    ASSERT_NE(sign->frame(0), nullptr);
    EXPECT_EQ(sign->frame(0)->pixels[0], GetGumpArtPixel(2330, 0, 0));
    EXPECT_TRUE(sign->IsPointInside(119, 89));
    EXPECT_FALSE(sign->IsPointInside(120, 0));

    uint16_t* screen = BackBuffer::pixels();
    std::fill(screen, screen + BackBuffer::size(), uint16_t(0));
    CGumpManager::DrawAllGumps(KVRect{0, 0, 640, 480}, 0);
    EXPECT_EQ(screen[100 * 640 + 100], GetGumpArtPixel(2330, 0, 0));
    EXPECT_EQ(screen[100 * 640 + 99], 0);
    kvtest::writeReviewPng555("basic_gumps_sign.png", screen, 640, 480, 640);
    CGumpManager::DrawAllGumps(KVRect{}, 1);

    sign->HandleLButtonDown(10, 10);
    sign->HandleMouseDrag(30, 15);
    EXPECT_EQ(sign->x, 120);
    EXPECT_EQ(sign->y, 105);
    sign->HandleLButtonUp(30, 15);
    sign->HandleMouseDrag(60, 60);
    EXPECT_EQ(sign->x, 120) << "no drag after the release";
    sign->HandleRButtonUp(5, 5);
    EXPECT_FALSE(ref);
    CGumpManager::FreeRetired();
}

TEST_F(BasicGumpsTest, PlainPictureIsNeverHitAndOutlivesCloseAll) {
    std::vector<uint16_t> pixels(6 * 4, 0x1111);
    pixels[0] = 0;
    auto* picture = new CDumbGump(10, 20, nullptr, 6, 4, 0, pixels.data(), -1);
    picture->Attach(nullptr);
    auto* fromArt = new CDumbGump(50, 20, nullptr, 40, 30, 0, nullptr, 9);
    fromArt->Attach(nullptr);
    EXPECT_FALSE(picture->IsPointInside(1, 1));
    EXPECT_EQ(CGumpManager::GetGumpAt(12, 22, nullptr, 1), nullptr);
    EXPECT_EQ(fromArt->frame(0)->pixels[0], GetGumpArtPixel(9, 0, 0));
    CGumpManager::CloseClosable();
    EXPECT_TRUE(picture->IsOpen());

    uint16_t* screen = BackBuffer::pixels();
    std::fill(screen, screen + BackBuffer::size(), uint16_t(0x7FFF));
    CGumpManager::DrawAllGumps(KVRect{0, 0, 640, 480}, 0);
    EXPECT_EQ(screen[20 * 640 + 10], 0x7FFF) << "pixel 0 leaves the screen";
    EXPECT_EQ(screen[20 * 640 + 11], 0x1111);
    EXPECT_EQ(screen[23 * 640 + 15], 0x1111);
    EXPECT_EQ(screen[24 * 640 + 15], 0x7FFF);
    EXPECT_EQ(screen[20 * 640 + 50], GetGumpArtPixel(9, 0, 0));
    CGumpManager::DrawAllGumps(KVRect{}, 1);
    picture->translucent = 1;
    picture->x = -3;  // partly off the screen
    CGumpManager::DrawAllGumps(KVRect{0, 0, 640, 480}, 0);
    EXPECT_NE(screen[20 * 640 + 1], 0x1111) << "three quarters over the background";
    EXPECT_NE(screen[20 * 640 + 1], 0x7FFF);
    CGumpManager::DrawAllGumps(KVRect{}, 1);
}

}  // namespace
