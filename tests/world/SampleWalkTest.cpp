// The sample world as a walker meets it: the client's step check on the written sample
// installation, with the town's people standing in it, agrees cell by cell with the world's
// description (which the test shard walks by), and the start point has its open street.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/DHDCache.h"
#include "app/KVReport.h"
#include "app/multcli.h"
#include "platform/Platform.h"
#include "support/ClientInstall.h"
#include "support/SampleStart.h"
#include "support/SampleWorld.h"
#include "support/TempDir.h"
#include "support/TestInstall.h"
#include "world/BackBuffer.h"
#include "world/DrawManager.h"
#include "world/GraphicManager.h"
#include "world/MapManager.h"
#include "world/Mobiles.h"
#include "world/WalkManager.h"
#include "world/objects.h"

namespace {

using WalkManager::DirectionOffsets;

class SampleWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kvp::start("headless"));
        KVReport::resetForTest();
        KVReport::startup();
        install = std::make_unique<kvtest::TestInstall>(process);
        ResetBackBufferForTest();
        GraphicManager::setGameplayWindowPixelWidthAndHeight(640, 480);
        ASSERT_TRUE(BackBuffer::create(640, 480));
        BuildVisibleCellList();
        DrawMap_Clear();
        DrawManager::belowGround = false;
        MapManager::startup();
        ASSERT_TRUE(kvtest::WriteClientInstallAt(install->hd()));
        CDHDCache::startup();
        CDHDCache::setMaximumInstall(true);
        CDHDCache::Init();
        ASSERT_TRUE(CDHDCache::isInitialised());
        CObjectManager::startup();
        WalkManager::Link() = WalkManager::WalkLinks{};
    }
    // The town's people stand placed in the world once the view is over them; moving the view
    // away releases them with their cells, so each move places those missing again.
    static void placeCreatures() {
        for (const kvtest::SampleCreature& c : kvtest::sampleCreatures())
            if (!CObjectManager::FindObject(c.serial)) (new CMobile(c.serial, c.body, 0))->PlaceInWorld(PackXY(c.x, c.y), c.z);
    }
    void TearDown() override {
        if (CObjectManager::isStarted()) CObjectManager::ReleaseWorldObjects();
        DrawMap_FlushAll();
        DrawMap_Clear();
        if (CObjectManager::isStarted()) CObjectManager::shutdown();
        MapManager::shutdown();
        CDHDCache::shutdown();
        install.reset();
        ResetBackBufferForTest();
        GraphicManager::shutdown();
        KVReport::resetForTest();
        kvp::stop();
    }

    // Whether the description stops a walker at (x, y), the town's people included.
    static bool shardBlocks(int x, int y) {
        for (const kvtest::SampleCreature& c : kvtest::sampleCreatures())
            if (c.x == x && c.y == y) return true;
        return kvtest::sampleCellBlocks(x, y);
    }

    kvtest::IsolatedProcess process;
    std::unique_ptr<kvtest::TestInstall> install;
};

// Every cell of the world, entered in each of the four straight directions from a neighbour
// the description calls open: the client lets the step through exactly where the description
// has the cell open, and lands at the description's height. The view window is moved over the
// world in squares of 32 so that both cells of a step are always loaded.
TEST_F(SampleWalkTest, TheClientsStepCheckAgreesWithTheDescriptionOnEveryCell) {
    constexpr int SQUARE = 32;
    int checked = 0, open = 0, disagreements = 0;
    for (int cy = SQUARE / 2; cy < kvtest::SampleWorld::HEIGHT; cy += SQUARE) {
        for (int cx = SQUARE / 2; cx < kvtest::SampleWorld::WIDTH; cx += SQUARE) {
            MapManager::SetCenter(cx, cy, 0, -1);
            MapManager::RefreshView();
            placeCreatures();
            for (int y = cy - SQUARE / 2; y < cy + SQUARE / 2; ++y) {
                for (int x = cx - SQUARE / 2; x < cx + SQUARE / 2; ++x) {
                    const bool blocked = shardBlocks(x, y);
                    for (int d = 0; d < 8; d += 2) {
                        const int bx = x - DirectionOffsets[d].dx, by = y - DirectionOffsets[d].dy;
                        if (shardBlocks(bx, by)) continue;
                        int32_t z = 0;
                        const bool allowed = WalkManager::CheckStep(x, y, kvtest::sampleStandZ(bx, by), d, z);
                        ++checked;
                        if (allowed) ++open;
                        const bool agrees = allowed == !blocked && (!allowed || z == kvtest::sampleStandZ(x, y));
                        if (!agrees && ++disagreements <= 20) {
                            ADD_FAILURE() << "(" << x << ", " << y << ") from direction " << d << ": the client "
                                          << (allowed ? "steps in at z " + std::to_string(z) : std::string("refuses"))
                                          << ", the description has it "
                                          << (blocked ? std::string("blocked")
                                                      : "open at z " + std::to_string(kvtest::sampleStandZ(x, y)));
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(disagreements, 0);
    // The island's grass, hills and town make most steps open; walls, trees and water the rest.
    EXPECT_GT(open, 15000);
    EXPECT_GT(checked - open, 500);
}

// The start point lies on the town's street, with its open run eastward and the people and
// things of the town off it; a step into a person or a house wall is refused on the way.
TEST_F(SampleWalkTest, TheStartHasAnOpenStreetAndThePeopleStandInTheWay) {
    using namespace kvtest;
    const int sx = SampleStart::X, sy = SampleStart::Y;
    EXPECT_EQ(sampleStandZ(sx, sy), SampleStart::Z);
    const auto step = DirectionOffsets[SampleWorld::START_PATH_DIRECTION];
    ASSERT_GE(SampleWorld::START_PATH_CELLS, 10);
    MapManager::SetCenter(sx, sy, 0, -1);
    MapManager::RefreshView();
    placeCreatures();
    int z = SampleStart::Z;
    for (int i = 1; i <= SampleWorld::START_PATH_CELLS; ++i) {
        const int x = sx + step.dx * i, y = sy + step.dy * i;
        EXPECT_FALSE(shardBlocks(x, y)) << i;
        int32_t arrival = 0;
        EXPECT_TRUE(WalkManager::CheckStep(x, y, z, SampleWorld::START_PATH_DIRECTION, arrival)) << i;
        z = arrival;
    }
    for (const SampleCreature& c : sampleCreatures()) {
        EXPECT_FALSE(sampleCellBlocks(c.x, c.y)) << c.name;
        int32_t arrival = 0;
        EXPECT_FALSE(WalkManager::CheckStep(c.x, c.y, c.z, 4, arrival)) << c.name;
    }
    for (const SampleItem& item : sampleItems()) EXPECT_FALSE(shardBlocks(item.x, item.y)) << item.name;
    EXPECT_EQ(sampleCreatures().size(), 4u);
    EXPECT_EQ(sampleItems().size(), 11u);
}

}  // namespace
