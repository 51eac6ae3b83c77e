// The sample town through the frame step: the world pass and the light pass of
// GraphicManager::DrawFrame at light level 20 with the sample lamp post lit (dark away from it,
// lit near it in its white light), and the house roof cut away over a player inside.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/DHDCache.h"
#include "app/DisplayLinks.h"
#include "app/KVReport.h"
#include "app/multcli.h"
#include "platform/Platform.h"
#include "support/ClientInstall.h"
#include "support/ReviewPng.h"
#include "support/SampleLights.h"
#include "support/SampleStart.h"
#include "support/TempDir.h"
#include "support/TestInstall.h"
#include "world/BackBuffer.h"
#include "world/CObj.h"
#include "world/DrawManager.h"
#include "world/GraphicManager.h"
#include "world/MapManager.h"
#include "world/PixelTables.h"
#include "world/WalkManager.h"
#include "world/objects.h"
#include "world/thelightthingie.h"

namespace {

constexpr int32_t W = 640, H = 480;
constexpr int LAMP_X = 74, LAMP_Y = 76;  // the sample lamp post
constexpr int INSIDE_X = 68, INSIDE_Y = 72;  // inside the first house

int shaded(int v, int k) { return v * (32 - k) / 32; }
uint16_t shade555(uint16_t p, int k) {
    return uint16_t(shaded((p >> 10) & 31, k) << 10 | shaded((p >> 5) & 31, k) << 5 | shaded(p & 31, k));
}

class LightSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kvp::start("headless"));
        KVReport::resetForTest();
        KVReport::startup();
        install = std::make_unique<kvtest::TestInstall>(process);
        ASSERT_TRUE(kvtest::WriteClientInstallAt(install->hd()));
        BuildPixelTables();
        ResetBackBufferForTest();
        GraphicManager::setGameplayWindowPixelWidthAndHeight(W, H);
        GraphicManager::screenWidth = W;
        GraphicManager::screenHeight = H;
        ASSERT_TRUE(RecreateBackBuffer());
        BuildVisibleCellList();
        DrawMap_Clear();
        DrawManager::belowGround = false;
        MapManager::startup();
        CDHDCache::startup();
        CDHDCache::setMaximumInstall(true);
        CDHDCache::Init();
        ASSERT_TRUE(CDHDCache::isInitialised());
        CObjectManager::startup();
        thelightthingie::startup();
        ResetDisplayLinks();
        Links().gameConnection = [] { return true; };
        player = std::make_unique<CPlayerMobile>(7);
        player->notPlaced = 0;
        CApp::playerObject = player.get();
        CApp::playerSerial = 7;
    }
    void TearDown() override {
        thelightthingie::shutdown();
        CObjectManager::ReleaseWorldObjects();
        DrawMap_FlushAll();
        DrawMap_Clear();
        CObjectManager::shutdown();
        CApp::playerObject = nullptr;
        CApp::playerSerial = 0;
        player.reset();
        DrawManager::ResetRoofLevels();
        DrawManager::SetViewOffset(0, 0);
        MapManager::shutdown();
        CDHDCache::shutdown();
        ResetDisplayLinks();
        ResetBackBufferForTest();
        GraphicManager::shutdown();
        KVReport::resetForTest();
        kvp::stop();
    }
    // The player placed as the server places it: the view centred on it, the roof worked out.
    void placePlayer(int x, int y) { WalkManager::ResetToPosition(0, x, y, 0); }
    // One frame of the whole view, read back from the back buffer's ring.
    static std::vector<uint16_t> frame() {
        DirtyRect_FullScreen();
        GraphicManager::DrawFrame();
        std::vector<uint16_t> view(size_t(W) * H);
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x) view[size_t(y) * W + x] = BackBuffer::pixels()[BackBuffer::viewIndex(x, y)];
        return view;
    }

    kvtest::IsolatedProcess process;
    std::unique_ptr<kvtest::TestInstall> install;
    std::unique_ptr<CPlayerMobile> player;
};

TEST_F(LightSceneTest, AtLevelTwentyTheLampLightsItsSurroundingsAndTheRestIsDark) {
    placePlayer(kvtest::SampleStart::X, kvtest::SampleStart::Y);
    ASSERT_TRUE(player->inList);
    // The world without its light pass, then with it at level 20.
    Links().drawLight = nullptr;
    const std::vector<uint16_t> unlit = frame();
    ResetDisplayLinks();
    Links().gameConnection = [] { return true; };
    thelightthingie::SetGlobalLightLevel(20);
    const std::vector<uint16_t> lit = frame();
    kvtest::writeReviewPng555("light_scene_unlit.png", unlit.data(), W, H, W);
    kvtest::writeReviewPng555("light_scene_level20.png", lit.data(), W, H, W);

    // The lamp's light centre in view pixels: its cell's anchor, 43 below it, less 22 rows.
    const int32_t cx = 22 * (LAMP_X + MapManager::mapWidth() - LAMP_Y) - DrawManager::viewX;
    const int32_t cy = 22 * (LAMP_X + LAMP_Y) + 43 - 22 - DrawManager::viewY;
    ASSERT_TRUE(cx >= 0 && cx < W && cy >= 0 && cy < H) << cx << "," << cy;
    auto at = [](const std::vector<uint16_t>& v, int32_t x, int32_t y) { return v[size_t(y) * W + x]; };
    const int r = kvtest::SampleLights::LAMP_POST_RADIUS;
    // At the centre the light takes all 20; half way out it takes 15 (31 x 20 / 40, rounded
    // down), leaving 5; at the edge and beyond the night stays.
    EXPECT_EQ(at(lit, cx, cy), at(unlit, cx, cy));
    EXPECT_EQ(at(lit, cx + r / 2, cy), shade555(at(unlit, cx + r / 2, cy), 5));
    EXPECT_EQ(at(lit, cx - r / 2, cy), shade555(at(unlit, cx - r / 2, cy), 5));
    EXPECT_EQ(at(lit, cx, cy + r), shade555(at(unlit, cx, cy + r), 20));
    for (auto [x, y] : {std::pair{5, 5}, {W - 5, 5}, {5, H - 5}, {W - 5, H - 5}})
        EXPECT_EQ(at(lit, x, y), shade555(at(unlit, x, y), 20)) << x << "," << y;
    // Some of what the lamp lights is not black, so the probes compare real pixels.
    int lightPixels = 0;
    for (int32_t y = cy - 10; y <= cy + 10; ++y)
        for (int32_t x = cx - 10; x <= cx + 10; ++x) lightPixels += at(unlit, x, y) != 0;
    EXPECT_GT(lightPixels, 200);
}

TEST_F(LightSceneTest, UnderTheHouseRoofTheRoofGivesWayToTheFloor) {
    placePlayer(INSIDE_X, INSIDE_Y);
    ASSERT_TRUE(player->inList);
    EXPECT_EQ(DrawManager::CeilingLevel(), 20);
    EXPECT_EQ(DrawManager::RoofLevel(), 20);
    const std::vector<uint16_t> cut = frame();
    kvtest::writeReviewPng555("light_scene_roof_cut.png", cut.data(), W, H, W);

    // The same view with the roof shown: the player out of its list leaves both levels 127.
    player->RemoveFromDrawList();
    DrawManager::UpdateRoofLevel();
    ASSERT_EQ(DrawManager::RoofLevel(), 127);
    const std::vector<uint16_t> roofed = frame();
    kvtest::writeReviewPng555("light_scene_roof_shown.png", roofed.data(), W, H, W);
    int changed = 0;
    for (size_t i = 0; i < cut.size(); ++i) changed += cut[i] != roofed[i];
    EXPECT_GT(changed, 2000);

    // And the view with every roof taken out of the lists: what the cut shows.
    player->AddToDrawList();
    DrawManager::UpdateRoofLevel();
    std::vector<CObj*> roofs;
    for (CObj* o = CObjectManager::Lists().placed.head; o; o = o->placed.next)
        if (o->inList && (o->GetTileFlags() & 0x10000000)) roofs.push_back(o);
    ASSERT_FALSE(roofs.empty());
    for (CObj* o : roofs) o->RemoveFromDrawList();
    const std::vector<uint16_t> bare = frame();
    size_t firstDiff = 0;
    while (firstDiff < cut.size() && cut[firstDiff] == bare[firstDiff]) ++firstDiff;
    EXPECT_EQ(firstDiff, cut.size()) << "first difference at " << firstDiff % W << "," << firstDiff / W;
}

}  // namespace
