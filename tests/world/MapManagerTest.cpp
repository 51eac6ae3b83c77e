// The map: facets, the centre and its wrap, the land and statics windows, the below-ground
// state, the land, surface, distance and line-of-sight queries, the map-block check, damaged
// files and the sample world.
#include "world/MapManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/CallRecord.h"
#include "app/DHDCache.h"
#include "app/KVReport.h"
#include "app/multcli.h"
#include "platform/Platform.h"
#include "support/ArtCatalogue.h"
#include "support/ClientInstall.h"
#include "support/IndexedFileWriter.h"
#include "support/MapCheckTable.h"
#include "support/SampleStart.h"
#include "support/SampleWorld.h"
#include "support/TempDir.h"
#include "support/TestInstall.h"
#include "world/BackBuffer.h"
#include "world/CObj.h"
#include "world/DrawManager.h"
#include "world/GraphicManager.h"
#include "world/Mobiles.h"
#include "world/TileData.h"
#include "world/objects.h"

namespace {

constexpr int WW = 5120;
constexpr int BLOCKS_DOWN = 512;
constexpr uint16_t GRASS = 3;     // textured in the tests' tile data
constexpr uint16_t FLATLAND = 7;  // no texture
constexpr uint16_t WALL = 0x0200;
constexpr uint16_t POST = 0x0250;
constexpr uint32_t IMPASSABLE = 0x40;

int blockOf(int x, int y) { return (x / 8) * BLOCKS_DOWN + y / 8; }
int cellOf(int x, int y) { return (y % 8) * 8 + x % 8; }

// Every land item and static of the draw map, by position.
struct Listed {
    int land = 0;
    int stretched = 0;
    std::vector<const CObj*> statics;
};

Listed listedItems() {
    Listed l;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            for (CDrawItem* i = DrawMap_Head(x, y); i; i = i->next) {
                if (i->IsMapTile()) {
                    ++l.land;
                    if (i->IsStretchedMapTile()) ++l.stretched;
                } else if (i->IsObject() && !i->IsDynamic()) {
                    l.statics.push_back(static_cast<const CObj*>(i));
                }
            }
        }
    }
    return l;
}

const CDrawItem* landItemAt(int x, int y) {
    for (CDrawItem* i = DrawMap_Head(x, y); i; i = i->next) {
        if (i->IsMapTile() && i->x == x && i->y == y) return i;
    }
    return nullptr;
}

int landItemsInRow(int y) {
    int n = 0;
    for (int x = 0; x < 64; ++x) {
        for (CDrawItem* i = DrawMap_Head(x, y); i; i = i->next) n += i->IsMapTile() && i->y == y;
    }
    return n;
}

struct Report {
    int32_t index;
    std::string bytes;
};
std::vector<Report> g_reports;

class MapTest : public ::testing::Test {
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
        g_reports.clear();
        MapManager::MapLink().reportBlock = [](int32_t index, const uint8_t* bytes) {
            g_reports.push_back({index, std::string(reinterpret_cast<const char*>(bytes), 196)});
        };
    }
    void TearDown() override {
        if (CObjectManager::isStarted()) CObjectManager::ReleaseWorldObjects();
        DrawMap_FlushAll();
        DrawMap_Clear();
        if (CObjectManager::isStarted()) CObjectManager::shutdown();
        CApp::playerObject = nullptr;
        player.reset();
        DrawManager::ResetRoofLevels();
        MapManager::shutdown();
        CDHDCache::shutdown();
        CallRecord::enable(false);
        install.reset();
        ResetBackBufferForTest();
        GraphicManager::shutdown();
        KVReport::resetForTest();
        kvp::stop();
    }

    // Writes the map and statics, starts the cache and the object store, and gives the tests'
    // tile data: grass textured, walls and posts 20 high (posts impassable).
    void start(int endBlocks = 0) {
        writeFiles(endBlocks);
        startCache();
    }
    void writeFiles(int endBlocks = 0) {
        ASSERT_TRUE(data.write(install->hd()));
        const std::string path = install->hd() + "/map0.mul";
        if (mapFrom == MapFrom::Sparse) {
            ASSERT_TRUE(map.write(path, endBlocks));
        } else if (mapFrom == MapFrom::None) {
            ::remove(path.c_str());
        }
    }
    void startCache() {
        CDHDCache::startup();
        CDHDCache::setMaximumInstall(true);
        CDHDCache::Init();
        ASSERT_TRUE(CDHDCache::isInitialised());
        CObjectManager::startup();
        TileData::MutableLand(GRASS)->texture = 1;
        TileData::MutableItem(WALL)->height = 20;
        TileData::MutableItem(POST)->height = 20;
        TileData::MutableItem(POST)->flags = IMPASSABLE;
    }
    // Cuts a written file to its first bytes.
    void cutFile(const char* name, size_t length) {
        const std::string path = install->hd() + "/" + name;
        ASSERT_TRUE(kvtest::writeFile(path, kvtest::readFile(path).substr(0, length)));
    }
    // Blocks 0 (z 4) and 1 (z 6) with a static each; the map and the statics index cut.
    void runDamaged(bool mapPresent, size_t mapBytes, size_t indexEntries) {
        map.setUniformBlock(0, GRASS, 4);
        map.setUniformBlock(1, GRASS, 6);
        addStatic(1, 1, 0, WALL);
        addStatic(2, 9, 0, WALL);
        finishStatics(2);
        mapFrom = mapPresent ? MapFrom::Sparse : MapFrom::None;
        writeFiles();
        if (mapPresent) cutFile("map0.mul", mapBytes);
        cutFile("staidx0.mul", indexEntries * 12);
        startCache();
        MapManager::SetCenter(4, 4, 0, -1);
        MapManager::RefreshView();
        const bool first = mapBytes >= 196;
        EXPECT_EQ(MapManager::GetLandZ(0, 0), first ? 4 : 0);
        EXPECT_EQ(MapManager::GetLandTile(0, 0), first ? GRASS : 0x8001);
        EXPECT_EQ(MapManager::GetLandZ(0, 8), 0);
        EXPECT_EQ(MapManager::GetLandTile(0, 8), 0x8001);
        const Listed l = listedItems();
        EXPECT_EQ(l.land, 37 * 37);
        EXPECT_EQ(l.statics.size(), indexEntries >= 1 ? 1u : 0u);
    }
    // The player object placed in the world, so that centre changes refill the windows.
    void placePlayer() {
        player = std::make_unique<CPlayerMobile>(1);
        player->notPlaced = 0;
        CApp::playerObject = player.get();
    }
    void addStatic(int x, int y, int z, uint16_t g) { statics.addAt(x, y, z, g, 0, BLOCKS_DOWN); }
    void finishStatics(int entries) { statics.writeInto(data.pair("staidx0.mul"), entries); }
    std::string log() const { return kvtest::readFile(process.file(KVReport::currentFileName())); }

    kvtest::IsolatedProcess process;
    std::unique_ptr<kvtest::TestInstall> install;
    kvtest::DataSetWriter data;
    kvtest::SparseMapFileWriter map;
    kvtest::StaticsFileWriter statics;
    // Where "map0.mul" comes from: the sparse writer, nowhere, or the data set's own map.
    enum class MapFrom { Sparse, None, DataSet };
    MapFrom mapFrom = MapFrom::Sparse;
    std::unique_ptr<CPlayerMobile> player;
};

// ---- Facets ----

TEST_F(MapTest, FacetOneAfterZeroChangesNothingAndFacetTwoEmptiesTheWindows) {
    map.setUniformBlock(blockOf(100, 100), GRASS, 0);
    addStatic(101, 101, 0, POST);
    finishStatics(blockOf(100, 100) + 1);
    start();
    const int idle = StaticPoolCounts().inUse;
    MapManager::SetCenter(100, 100, 0, 7);
    MapManager::RefreshView();
    const Listed before = listedItems();
    ASSERT_EQ(before.land, 37 * 37);
    ASSERT_EQ(before.statics.size(), 1u);

    MapManager::SetFacet(1);
    EXPECT_EQ(MapManager::facet(), 0);
    EXPECT_EQ(MapManager::mapWidth(), 6144);
    EXPECT_EQ(MapManager::wrapWidth(), 5120);
    EXPECT_EQ(MapManager::areaNumber(), 7);
    EXPECT_EQ(listedItems().land, 37 * 37);
    EXPECT_EQ(MapManager::loadedStaticsBlocks(), 36);

    CallRecord::enable(true);
    MapManager::SetFacet(2);
    const std::vector<std::string> calls = CallRecord::take();
    EXPECT_EQ(MapManager::facet(), 2);
    EXPECT_EQ(MapManager::mapWidth(), 2304);
    EXPECT_EQ(MapManager::mapHeight(), 1600);
    EXPECT_EQ(MapManager::wrapWidth(), 2304);
    EXPECT_EQ(MapManager::wrapHeight(), 1600);
    EXPECT_EQ(MapManager::areaNumber(), -1);
    EXPECT_EQ(MapManager::staticsCornerX(), -9999);
    EXPECT_EQ(MapManager::loadedStaticsBlocks(), 0);
    EXPECT_EQ(listedItems().land, 0);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "WalkManager::Reset"), calls.end());
    // The statics went with the window, so filling it again places each once.
    EXPECT_EQ(StaticPoolCounts().inUse, idle);
    MapManager::SetFacet(0);
    MapManager::SetCenter(100, 100, 0, 7);
    MapManager::RefreshView();
    EXPECT_EQ(listedItems().statics.size(), 1u);
    MapManager::Reset();
    EXPECT_EQ(StaticPoolCounts().inUse, idle);
    EXPECT_EQ(listedItems().land, 0);
    MapManager::RefreshView();
    EXPECT_EQ(listedItems().statics.size(), 1u);
    EXPECT_EQ(StaticPoolCounts().inUse, idle + 1);
}

// ---- The wrap ----

TEST_F(MapTest, AStepAcrossTheWrapColumnShiftsEverythingByTheWrapWidthBothWays) {
    // Statics on both sides of the seam: block column 639 (x 5112-5119) and column 0.
    map.setUniformBlock(blockOf(5112, 96), GRASS, 0);
    map.setUniformBlock(blockOf(0, 96), GRASS, 0);
    addStatic(5117, 100, 0, POST);
    addStatic(2, 100, 0, WALL);
    finishStatics(blockOf(5119, 127) + 1);
    start();
    placePlayer();
    CallRecord::enable(true);
    MapManager::SetCenter(0, 100, 0, -1);
    EXPECT_NE(CallRecord::take(), std::vector<std::string>{});

    const auto positions = [] {
        std::map<uint16_t, std::vector<std::pair<int, int>>> seen;
        for (const CObj* o : listedItems().statics) seen[o->graphic].push_back({o->x, o->y});
        return seen;
    };
    // The static of column 639 is drawn beside the view, left of x 0.
    auto seen = positions();
    ASSERT_EQ(seen[POST], (std::vector<std::pair<int, int>>{{-3, 100}}));
    ASSERT_EQ(seen[WALL], (std::vector<std::pair<int, int>>{{2, 100}}));
    const CDrawItem* west = landItemAt(-18, 82);
    ASSERT_NE(west, nullptr);

    MapManager::MoveCenter(-1, 0, 0);
    EXPECT_EQ(MapManager::viewCenterX(), WW - 1);
    EXPECT_EQ(MapManager::viewCenterY(), 100);
    seen = positions();
    EXPECT_EQ(seen[POST], (std::vector<std::pair<int, int>>{{WW - 3, 100}}));
    EXPECT_EQ(seen[WALL], (std::vector<std::pair<int, int>>{{WW + 2, 100}}));
    // The old land items moved with the centre, so each keeps its place on the screen.
    EXPECT_EQ(west->x, WW - 18);
    EXPECT_EQ(landItemAt(WW - 18, 82), west);
    EXPECT_EQ(listedItems().land, 37 * 37 + 37);
    EXPECT_EQ(landItemsInRow(82), 38);
    EXPECT_EQ(MapManager::loadedStaticsBlocks(), 36);
    EXPECT_EQ(StaticPoolCounts().inUse, 2);
    // The placed objects are found at their new cells.
    ASSERT_NE(CObjectManager::ObjectsAt(WW + 2, 100), nullptr);
    EXPECT_EQ(CObjectManager::ObjectsAt(2, 100), nullptr);

    // A static placed but not listed (as bare trees are out of season) moves too, so that the
    // window still releases it with its block.
    CObj* unlisted = (*CObjectManager::ObjectsAt(WW + 2, 100))[0];
    unlisted->RemoveFromDrawList();
    MapManager::MoveCenter(1, 0, 0);
    EXPECT_EQ(MapManager::viewCenterX(), 0);
    seen = positions();
    EXPECT_EQ(seen[POST], (std::vector<std::pair<int, int>>{{-3, 100}}));
    EXPECT_EQ(unlisted->x, 2);
    ASSERT_NE(CObjectManager::ObjectsAt(2, 100), nullptr);
    unlisted->AddToDrawList();
    EXPECT_EQ(positions()[WALL], (std::vector<std::pair<int, int>>{{2, 100}}));
    EXPECT_EQ(west->x, -18);
    EXPECT_EQ(StaticPoolCounts().inUse, 2);
    EXPECT_EQ(MapManager::loadedStaticsBlocks(), 36);
}

TEST_F(MapTest, AStepAcrossTheTopEdgeWrapsInYAndShiftsByTheWrapHeight) {
    map.setUniformBlock(blockOf(96, 0), GRASS, 0);
    addStatic(100, 4090, 0, WALL);
    finishStatics(blockOf(100, 4095) + 1);
    start();
    placePlayer();
    MapManager::SetCenter(100, 0, 0, -1);
    const std::vector<const CObj*> before = listedItems().statics;
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(before[0]->y, 4090 - 4096);
    const CDrawItem* north = landItemAt(100, -18);
    ASSERT_NE(north, nullptr);
    MapManager::MoveCenter(0, -1, 0);
    EXPECT_EQ(MapManager::viewCenterY(), 4095);
    EXPECT_EQ(north->y, 4096 - 18);
    EXPECT_EQ(before[0]->y, 4090);
    EXPECT_EQ(listedItems().statics.size(), 1u);
    EXPECT_EQ(listedItems().land, 37 * 37 + 37);
    MapManager::MoveCenter(0, 1, 0);
    EXPECT_EQ(MapManager::viewCenterY(), 0);
    EXPECT_EQ(north->y, -18);
    EXPECT_EQ(listedItems().statics.size(), 1u);
}

TEST_F(MapTest, CornerHeightsAtTheSeamComeFromAcrossItAndCellsOutsideTheMapReadZero) {
    map.setUniformBlock(blockOf(0, 0), GRASS, 7);
    map.setUniformBlock(blockOf(5120, 0), GRASS, 30);  // the separate area right of the seam
    map.setUniformBlock(blockOf(5112, 0), GRASS, 2);
    start();
    MapManager::SetCenter(5119, 3, 0, -1);
    const int8_t* c = MapManager::GetCornerZs(5119, 3);
    EXPECT_EQ(c[0], 2);
    EXPECT_EQ(c[1], 7);  // x 5120 wraps to 0 while the centre wraps
    EXPECT_EQ(MapManager::GetLandZ(-1, 3), 2);
    EXPECT_EQ(MapManager::GetLandZ(5, 4096 + 3), 7);

    MapManager::SetCenter(5200, 3, 0, -1);
    EXPECT_EQ(MapManager::GetLandZ(5120, 3), 30);
    EXPECT_EQ(MapManager::GetLandZ(6144, 3), 0);
    EXPECT_EQ(MapManager::GetLandZ(-1, 3), 0);
    EXPECT_EQ(MapManager::GetLandZ(5130, -1), 0);
    EXPECT_EQ(MapManager::GetLandTile(-1, 0), 0x8001);
    EXPECT_EQ(MapManager::GetLandTile(6144, 0), 0x8001);
}

TEST_F(MapTest, TheSeparateAreaShowsTile580OutsideItself) {
    map.setUniformBlock(blockOf(5120, 96), GRASS, 0);
    map.setUniformBlock(blockOf(6136, 96), GRASS, 0);
    map.setUniformBlock(blockOf(5112, 96), FLATLAND, 0);
    map.setUniformBlock(blockOf(5112, 4088), FLATLAND, 0);
    start();
    MapManager::SetCenter(5125, 100, 0, -1);
    MapManager::RefreshView();
    EXPECT_EQ(listedItems().land, 37 * 37);
    EXPECT_EQ(MapManager::GetShownLandTile(5119, 100), 580);
    EXPECT_EQ(MapManager::GetShownLandTile(5107, 100), 580);
    EXPECT_EQ(MapManager::GetShownLandTile(5120, 100), GRASS);
    EXPECT_EQ(MapManager::GetShownLandTile(5120, -1), 580);
    MapManager::SetCenter(6140, 100, 0, -1);
    EXPECT_EQ(MapManager::GetShownLandTile(6143, 100), GRASS);
    EXPECT_EQ(MapManager::GetShownLandTile(6144, 100), 580);
    // Inside the wrapping part the cells wrap instead.
    MapManager::SetCenter(10, 100, 0, -1);
    EXPECT_EQ(MapManager::GetShownLandTile(-1, 100), FLATLAND);
    EXPECT_EQ(MapManager::GetShownLandTile(-1, -1), FLATLAND);

    // The art refresh of a land id finds the items beside the view by the tile they show.
    MapManager::RefreshView();
    CDrawItem* beside = DrawMap_Head(-1, 100);
    while (beside && !(beside->IsMapTile() && beside->x == -1 && beside->y == 100)) beside = beside->next;
    ASSERT_NE(beside, nullptr);
    DrawManager::SetViewOffset(0, 0);
    beside->setBounds({10, 10, 20, 20});
    DirtyRectList::clear();
    DirtyRectList::setFullRedraw(false);
    DrawMap_RefreshLandArt(GRASS);
    EXPECT_EQ(DirtyRectList::count(), 0);
    DrawMap_RefreshLandArt(FLATLAND);
    EXPECT_EQ(DirtyRectList::count(), 1);
}

// ---- Distance ----

TEST_F(MapTest, DistanceAcrossTheWrapAndTheAreasAndForHostilePositions) {
    struct Case {
        int16_t px, py, qx, qy;
        int32_t expected;
    };
    const Case cases[] = {
        {5119, 0, 5120, 0, 9999}, {0, 0, 5119, 0, 1},       {0, 10, 3, 4, 6},      {5200, 0, 6000, 5, 800},
        {0, 32767, 0, 0, 1},      {0, -32768, 0, 0, 0},     {-5, 0, 5, 0, 10},     {0, 4095, 0, 0, 1},
        {-32768, 0, 5119, 0, 2047},  {6000, 32767, 6000, -32768, 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.px << "," << c.py << " to " << c.qx << "," << c.qy);
        const int32_t d = MapManager::GetDistance({c.px, c.py}, {c.qx, c.qy});
        EXPECT_EQ(d, c.expected);
        EXPECT_GE(d, 0);
        EXPECT_EQ(MapManager::GetDistanceTo({c.px, c.py}, c.qx, c.qy), c.expected);
    }
}

// ---- Land items ----

TEST_F(MapTest, FlatCellsBesideASlopeAreStretchedExceptWhereTheNeighbourhoodLeavesTheMap) {
    // Block (0, 0) flat at 0 but for cell (6, 6); the same picture untextured in block (8, 0).
    map.setUniformBlock(blockOf(0, 0), GRASS, 0);
    map.setCell(blockOf(0, 0), cellOf(6, 6), {GRASS, 5});
    map.setCell(blockOf(0, 0), cellOf(2, 2), {GRASS, 5});
    map.setUniformBlock(blockOf(8, 0), FLATLAND, 0);
    map.setCell(blockOf(8, 0), cellOf(14, 6), {FLATLAND, 5});
    start();
    MapManager::SetCenter(8, 8, 0, -1);
    MapManager::RefreshView();
    // (4, 4): corners equal, (6, 6) differs: stretched. (0, 0): its first neighbour lies
    // outside the map, so it stays flat whatever (2, 2) holds.
    ASSERT_NE(landItemAt(4, 4), nullptr);
    EXPECT_TRUE(landItemAt(4, 4)->IsStretchedMapTile());
    EXPECT_EQ(landItemAt(4, 4)->z, 0);
    ASSERT_NE(landItemAt(0, 0), nullptr);
    EXPECT_FALSE(landItemAt(0, 0)->IsStretchedMapTile());
    // (5, 5): corner 2 is (6, 6): stretched at the mean of its corners.
    EXPECT_TRUE(landItemAt(5, 5)->IsStretchedMapTile());
    EXPECT_EQ(landItemAt(5, 5)->z, 5 >> 2);
    // (3, 3) sees (2, 2) through its first neighbour and (5, 5)'s through none: stretched.
    EXPECT_TRUE(landItemAt(3, 3)->IsStretchedMapTile());
    // No texture: flat even on the slope, at corner 0.
    EXPECT_FALSE(landItemAt(13, 5)->IsStretchedMapTile());
    EXPECT_EQ(landItemAt(14, 6)->z, 5);
    EXPECT_FALSE(landItemAt(14, 6)->IsStretchedMapTile());
    // Far from the slope: flat.
    EXPECT_FALSE(landItemAt(20, 20)->IsStretchedMapTile());
}

TEST_F(MapTest, AStepCreatesOneRowOrColumnOf37LandItems) {
    for (int bx = 0; bx < 8; ++bx)
        for (int by = 0; by < 8; ++by) map.setUniformBlock(bx * BLOCKS_DOWN + by, GRASS, 0);
    start();
    placePlayer();
    MapManager::SetCenter(30, 30, 0, -1);
    const int before = MapTilePoolCounts().inUse + StretchedTilePoolCounts().inUse;
    EXPECT_EQ(before, 37 * 37);
    MapManager::MoveCenter(0, 1, 0);
    EXPECT_EQ(MapTilePoolCounts().inUse + StretchedTilePoolCounts().inUse, before + 37);
    EXPECT_EQ(landItemsInRow(30 + 19), 37);
    MapManager::MoveCenter(1, 0, 0);
    EXPECT_EQ(MapTilePoolCounts().inUse + StretchedTilePoolCounts().inUse, before + 74);
    MapManager::MoveCenter(0, 0, 0);
    EXPECT_EQ(MapTilePoolCounts().inUse + StretchedTilePoolCounts().inUse, before + 74);
}

// ---- Statics ----

TEST_F(MapTest, StaticsAreLoadedAndReleasedAsTheWindowCrossesBlocks) {
    // One static in every block of columns 10-22 and rows 10-15.
    for (int bx = 10; bx <= 22; ++bx)
        for (int by = 10; by <= 15; ++by) addStatic(bx * 8 + 1, by * 8 + 2, 3, WALL);
    finishStatics(23 * BLOCKS_DOWN);
    start();
    placePlayer();
    const PoolCounts idle = StaticPoolCounts();
    MapManager::SetCenter(100, 100, 0, -1);
    // Window corner (82 >> 3, 82 >> 3) = (10, 10): blocks 10-15 both ways.
    EXPECT_EQ(MapManager::staticsCornerX(), 10);
    EXPECT_EQ(MapManager::loadedStaticsBlocks(), 36);
    EXPECT_EQ(StaticPoolCounts().inUse, idle.inUse + 36);
    EXPECT_EQ(listedItems().statics.size(), 36u);

    // Six steps east: the corner moves one block; the column 10 goes, the column 16 comes.
    for (int i = 0; i < 5; ++i) MapManager::MoveCenter(1, 0, 0);
    EXPECT_EQ(MapManager::staticsCornerX(), 10);
    MapManager::MoveCenter(1, 0, 0);
    EXPECT_EQ(MapManager::staticsCornerX(), 11);
    EXPECT_EQ(StaticPoolCounts().inUse, idle.inUse + 36);
    for (const CObj* o : listedItems().statics) EXPECT_GE(o->x >> 3, 11);
    EXPECT_EQ(CObjectManager::ObjectsAt(81, 82), nullptr);
    EXPECT_NE(CObjectManager::ObjectsAt(16 * 8 + 1, 82), nullptr);

    // Far away and back: every static released, then the same 36 again.
    MapManager::SetCenter(1000, 1000, 0, -1);
    EXPECT_EQ(StaticPoolCounts().inUse, idle.inUse);
    MapManager::SetCenter(100, 100, 0, -1);
    EXPECT_EQ(StaticPoolCounts().inUse, idle.inUse + 36);
    const PoolCounts filled = StaticPoolCounts();
    MapManager::SetCenter(1000, 1000, 0, -1);
    EXPECT_EQ(StaticPoolCounts().inUse, idle.inUse);
    EXPECT_EQ(StaticPoolCounts().allocated, filled.allocated);
}

TEST_F(MapTest, StaticRecordsKeepTheirFieldsAndBadOnesAreSkipped) {
    constexpr int block = 12 * BLOCKS_DOWN + 12;
    statics.add(block, {WALL, 1, 2, -4, 0x0021});
    statics.add(block, {0x4005, 3, 3, 0, 0});  // a graphic past the item range reads as 1
    statics.add(block, {POST, 9, 2, 0, 0});   // x outside its block
    statics.add(block, {POST, 2, 8, 0, 0});   // y outside its block
    statics.add(block, {0x0250, 5, 5, 2, 0});  // a lamp: its light from the tile data
    // A part record after the four whole ones is ignored.
    statics.appendRaw(block, std::string("\x50\x02\x01", 3));
    finishStatics(block + 1);
    start();
    TileData::MutableItem(POST)->flags = IMPASSABLE | TileFlag::LIGHT_SOURCE;
    TileData::MutableItem(POST)->quality = 5;
    MapManager::SetCenter(100, 100, 0, -1);
    MapManager::RefreshView();
    const Listed l = listedItems();
    ASSERT_EQ(l.statics.size(), 3u);
    const std::vector<CObj*>* lamp = CObjectManager::ObjectsAt(101, 101);
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ((*lamp)[0]->lightId, 5);
    EXPECT_EQ((*lamp)[0]->z, 2);
    const std::vector<CObj*>* wall = CObjectManager::ObjectsAt(97, 98);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ((*wall)[0]->graphic, WALL);
    EXPECT_EQ((*wall)[0]->z, -4);
    EXPECT_EQ((*wall)[0]->hue, 0x0021);
    const std::vector<CObj*>* one = CObjectManager::ObjectsAt(99, 99);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ((*one)[0]->graphic, 1);
    const std::string text = log();
    EXPECT_NE(text.find("at 9, 2 lies outside its block"), std::string::npos);
    EXPECT_NE(text.find("at 2, 8 lies outside its block"), std::string::npos);
}

// ---- Below ground ----

void clearDirty() {
    DirtyRectList::clear();
    DirtyRectList::setFullRedraw(false);
}

TEST_F(MapTest, BelowGroundClearsTheViewSetsTheCutLevelFollowsItAndLeaves) {
    map.setUniformBlock(blockOf(100, 100), GRASS, 40);
    start();
    placePlayer();
    BackBuffer::fill(0x1234);
    clearDirty();
    MapManager::SetCenter(100, 100, 0, -1);
    EXPECT_TRUE(MapManager::isBelowGround());
    EXPECT_TRUE(DrawManager::belowGround);
    EXPECT_EQ(MapManager::cutLevel(), 16);
    EXPECT_EQ(BackBuffer::pixels()[BackBuffer::viewIndex(320, 240)], 0);
    EXPECT_TRUE(DirtyRectList::fullRedraw());

    clearDirty();
    MapManager::MoveCenter(0, 0, 10);
    EXPECT_TRUE(MapManager::isBelowGround());
    EXPECT_EQ(MapManager::cutLevel(), 26);
    EXPECT_TRUE(DirtyRectList::fullRedraw());

    clearDirty();
    MapManager::MoveCenter(0, 0, 10);
    EXPECT_FALSE(DirtyRectList::fullRedraw());

    MapManager::MoveCenter(0, 0, 24);
    EXPECT_FALSE(MapManager::isBelowGround());
    EXPECT_FALSE(DrawManager::belowGround);
    EXPECT_TRUE(DirtyRectList::fullRedraw());
}

TEST_F(MapTest, BelowGroundWhatLiesAboveTheCutIsHidden) {
    map.setUniformBlock(blockOf(100, 100), GRASS, 40);
    addStatic(101, 100, 10, WALL);
    addStatic(102, 100, 20, WALL);
    finishStatics(blockOf(100, 100) + 1);
    start();
    placePlayer();
    MapManager::SetCenter(100, 100, 0, -1);
    ASSERT_TRUE(MapManager::isBelowGround());
    ASSERT_EQ(MapManager::cutLevel(), 16);
    DrawManager::UpdateRoofLevel();
    // The land at 40 lies above the cut; a wall at 10 below it shows, one at 20 does not.
    CDrawItem* land = DrawMap_Head(100, 100);
    ASSERT_NE(land, nullptr);
    ASSERT_TRUE(land->IsMapTile());
    EXPECT_TRUE(land->IsHidden());
    EXPECT_FALSE((*CObjectManager::ObjectsAt(101, 100))[0]->IsHidden());
    EXPECT_TRUE((*CObjectManager::ObjectsAt(102, 100))[0]->IsHidden());
    // A creature listed after the land of its cell (above it) is hidden; one below it is not.
    auto* above = new CMobile(0x00000400, 400, 0);
    above->PlaceInWorld(PackXY(103, 100), 45);
    auto* below = new CMobile(0x00000401, 400, 0);
    below->PlaceInWorld(PackXY(104, 100), 5);
    EXPECT_TRUE(above->IsHidden());
    EXPECT_FALSE(below->IsHidden());
    delete above;
    delete below;
    // Above the ground again, the land shows.
    MapManager::MoveCenter(0, 0, 40);
    ASSERT_FALSE(MapManager::isBelowGround());
    EXPECT_FALSE(DrawMap_Head(100, 100)->IsHidden());
}

// ---- Surface ----

TEST_F(MapTest, SurfaceIsTheMeanOfTwoCornersOrTheTopOfWhatStandsThere) {
    map.setUniformBlock(blockOf(100, 100), GRASS, 0);
    map.setCell(blockOf(100, 100), cellOf(101, 100), {GRASS, -3});  // corner 1 of (100, 100)
    addStatic(102, 100, 4, WALL);
    addStatic(100, 100, -6, 0x0220);  // a flat piece under the land there: top -6
    finishStatics(blockOf(100, 100) + 1);
    start();
    MapManager::SetCenter(100, 100, 0, -1);
    MapManager::RefreshView();
    placePlayer();  // objects show only while there is a player, under a roof level
    DrawManager::UpdateRoofLevel();
    ASSERT_NE(CObjectManager::ObjectsAt(100, 100), nullptr);
    EXPECT_EQ(MapManager::GetSurfaceZ(100, 100), -1);
    // (101, 100): corner 3 is (101, 101) at 0, corner 1 (102, 100) at 0; the wall on (102, 100)
    // stands 20 high from z 4.
    EXPECT_EQ(MapManager::GetSurfaceZ(101, 100), 0);
    EXPECT_EQ(MapManager::GetSurfaceZ(102, 100), 24);
    // A hidden static counts for nothing.
    CObj* wall = (*CObjectManager::ObjectsAt(102, 100))[0];
    wall->RemoveFromDrawList();
    EXPECT_EQ(MapManager::GetSurfaceZ(102, 100), 0);
}

// ---- Line of sight ----

TEST_F(MapTest, LineOfSightIsBlockedOnlyByAnImpassableObjectBetweenTheEnds) {
    map.setUniformBlock(blockOf(100, 100), GRASS, 0);
    addStatic(102, 100, 0, POST);    // impassable, 20 high
    addStatic(104, 104, 0, WALL);    // passable
    addStatic(100, 103, 30, POST);   // high above the line
    finishStatics(blockOf(100, 100) + 1);
    start();
    MapManager::SetCenter(100, 100, 0, -1);
    MapManager::RefreshView();
    struct Case {
        const char* name;
        int ax, ay, az, bx, by, bz;
        bool clear;
    };
    const Case cases[] = {
        {"the same point", 102, 100, 0, 102, 100, 0, true},
        {"a post between", 100, 100, 5, 104, 100, 5, false},
        {"a post between, backwards", 104, 100, 5, 100, 100, 5, false},
        {"the post at the far end", 100, 100, 5, 102, 100, 5, true},
        {"the post at the near end", 102, 100, 5, 105, 100, 5, true},
        {"a passable wall between", 102, 102, 5, 106, 106, 5, true},
        {"over the post", 100, 100, 25, 104, 100, 25, true},
        {"under the high post", 100, 101, 5, 100, 105, 5, true},
        {"into the high post", 100, 101, 35, 100, 105, 35, false},
        {"straight up", 102, 100, -10, 102, 100, 40, true},
        {"nothing near", 100, 108, 0, 110, 108, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MapManager::IsLineOfSightClear(c.ax, c.ay, c.az, c.bx, c.by, c.bz, IMPASSABLE), c.clear);
    }
    EXPECT_TRUE(MapManager::IsLineOfSightClear(100, 100, 5, 104, 100, 5, 0x1));

    // The object store asks from an object to the player's eyes (the centre, z + 12).
    CItemObj* behind = NewDynamicObj(0x40000001, 0x0EED, 0);
    behind->PlaceInWorld(PackXY(103, 100), 0);
    CItemObj* open = NewDynamicObj(0x40000002, 0x0EED, 0);
    open->PlaceInWorld(PackXY(100, 102), 0);
    EXPECT_FALSE(CObjectManager::IsInLineOfSight(behind));
    EXPECT_TRUE(CObjectManager::IsInLineOfSight(open));
}

// ---- The map-block check ----

TEST_F(MapTest, TheCheckReportsEachDifferingBlockOnceWithItsBytes) {
    map.setUniformBlock(0, GRASS, 0);
    map.setUniformBlock(1, GRASS, 3);
    map.setUniformBlock(2, FLATLAND, 9);
    start(3);
    // The table expects block 0 and the void blocks as they are, block 1 otherwise, and
    // nothing in particular of block 2 (a 0 that its digest does not give).
    std::string bytes = kvtest::readFile(install->hd() + "/map0.mul");
    ASSERT_EQ(bytes.size(), 3u * 196);
    std::string table = kvtest::makeMapCheckTable(bytes);
    const auto* b1 = reinterpret_cast<const uint8_t*>(bytes.data() + 196);
    kvtest::setMapCheckEntry(table, 1, kvtest::mapCheckFingerprint(1, b1) ^ 1);
    ASSERT_TRUE(kvtest::writeFile(install->hd() + "/" + kvtest::MAP_CHECK_NAME, table));

    MapManager::GetLandZ(0, 8);
    EXPECT_EQ(MapManager::hashedBlockCount(), 0);  // the check is off
    MapManager::EnableMapCheck();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(MapManager::GetLandZ(0, 0), 0);
        EXPECT_EQ(MapManager::GetLandZ(3, 12), 3);
        EXPECT_EQ(MapManager::GetLandZ(7, 40), 0);  // a void block, past the file
    }
    EXPECT_EQ(MapManager::hashedBlockCount(), 3);
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0].index, 1);
    EXPECT_EQ(g_reports[0].bytes, bytes.substr(196, 196));
    // The land tile of a cell is read without the check.
    MapManager::GetLandTile(5, 20);
    EXPECT_EQ(MapManager::hashedBlockCount(), 3);
    // A block read for the first time is hashed then, once.
    MapManager::GetCornerZs(0, 20);
    EXPECT_EQ(MapManager::hashedBlockCount(), 4);
}

TEST_F(MapTest, TheCheckReportsThroughThePacketBuilderAndWithoutATableReportsNothing) {
    map.setUniformBlock(0, GRASS, 0);
    start(1);
    std::string table(kvtest::MAP_CHECK_BLOCKS / 2, '\0');
    kvtest::setMapCheckEntry(table, 0, (kvtest::mapCheckFingerprint(0, reinterpret_cast<const uint8_t*>(
                                                                              kvtest::readFile(install->hd() + "/map0.mul").data())) +
                                        1) & 15);
    // A table of the wrong size counts as none.
    ASSERT_TRUE(kvtest::writeFile(install->hd() + "/" + kvtest::MAP_CHECK_NAME, table.substr(1)));
    MapManager::EnableMapCheck();
    MapManager::GetLandZ(0, 0);
    EXPECT_EQ(MapManager::hashedBlockCount(), 1);
    EXPECT_TRUE(g_reports.empty());
    EXPECT_NE(log().find("is not 196608 bytes"), std::string::npos);

    MapManager::shutdown();
    MapManager::startup();
    ASSERT_TRUE(kvtest::writeFile(install->hd() + "/" + kvtest::MAP_CHECK_NAME, table));
    MapManager::EnableMapCheck();
    MapManager::GetLandZ(0, 0);
    MapManager::GetLandZ(1, 1);
    // One report, built and handed to the game connection (none here, so it is dropped).
    const std::string text = log();
    const std::string dropped = "CClientSock::SendPacket: no connection; the packet is dropped.";
    const size_t first = text.find(dropped);
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(text.find(dropped, first + 1), std::string::npos);
}

TEST_F(MapTest, TheFingerprintTakesTheHighHalfOfTheFirstDigestByteOrTheLowHalfOfTheLast) {
    // MD5 of 196 zero bytes is 3db1245b...299dd415; of the void block b8038f2f...5a45188a.
    const std::string zero(196, '\0');
    const std::string empty = kvtest::voidMapBlock();
    const auto* z = reinterpret_cast<const uint8_t*>(zero.data());
    const auto* v = reinterpret_cast<const uint8_t*>(empty.data());
    EXPECT_EQ(MapManager::BlockFingerprint(0, z), 0x3);
    EXPECT_EQ(MapManager::BlockFingerprint(7, z), 0x5);
    EXPECT_EQ(MapManager::BlockFingerprint(392, v), 0xB);
    EXPECT_EQ(MapManager::BlockFingerprint(393215, v), 0xA);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(MapManager::GetMapBlock(-1)), 196), empty);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(MapManager::GetMapBlock(393216)), 196), empty);
}

// ---- Damaged files ----

TEST_F(MapTest, AMapCutInsideABlockReadsThatBlockAsVoidAndACutIndexLoadsWhatItNames) {
    runDamaged(true, 196 + 100, 1);
}

TEST_F(MapTest, AnEmptyMapFileReadsAsVoidEverywhereAndAnEmptyIndexLoadsNoStatics) { runDamaged(true, 0, 0); }

// A missing data file stops the data cache at its start; without one every block is void.
TEST_F(MapTest, WithoutTheDataCacheEveryBlockIsVoidAndNoStaticsAreLoaded) {
    CObjectManager::startup();
    MapManager::SetCenter(4, 4, 0, -1);
    MapManager::RefreshView();
    EXPECT_EQ(MapManager::GetLandTile(0, 0), 0x8001);
    EXPECT_EQ(MapManager::GetLandZ(0, 0), 0);
    int32_t size = -1, extra = -1;
    EXPECT_EQ(MapManager::GetStaticsBlock(0, &size, &extra), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(listedItems().land, 37 * 37);
    EXPECT_TRUE(listedItems().statics.empty());
}

// ---- The sample world ----

TEST_F(MapTest, TheSampleWorldAtTheStartPosition) {
    ASSERT_TRUE(kvtest::AddSampleWorld(data, install->hd()));
    const std::string mapBytes = data.map().bytes();
    EXPECT_EQ(mapBytes.size(), size_t(16 * 512 * 196));
    mapFrom = MapFrom::DataSet;
    writeFiles();
    startCache();
    placePlayer();
    MapManager::EnableMapCheck();
    MapManager::SetCenter(kvtest::SampleStart::X, kvtest::SampleStart::Y, kvtest::SampleStart::Z, -1);

    const Listed l = listedItems();
    EXPECT_EQ(l.land, 37 * 37);
    EXPECT_FALSE(MapManager::isBelowGround());
    std::map<uint16_t, int> seen;
    for (const CObj* o : l.statics) ++seen[o->graphic];
    using namespace kvtest::SampleArt;
    EXPECT_EQ(seen[DOOR_CLOSED], 4);
    EXPECT_GT(seen[WALL_ALONG_X], 0);
    EXPECT_GT(seen[WALL_ALONG_Y], 0);
    EXPECT_GT(seen[FLOOR_WOOD], 0);
    EXPECT_GT(seen[FLOOR_STONE], 0);
    EXPECT_GT(seen[ROOF_ALONG_X], 0);
    EXPECT_GT(seen[FENCE_ALONG_X], 0);
    EXPECT_EQ(seen[LAMP_POST], 1);
    EXPECT_EQ(seen[SIGN], 1);
    EXPECT_GT(seen[TREE_TRUNK], 0);
    // The start cell is street, clear of statics, at its height.
    const int sx = kvtest::SampleStart::X, sy = kvtest::SampleStart::Y;
    EXPECT_EQ(CObjectManager::ObjectsAt(sx, sy), nullptr);
    EXPECT_EQ(MapManager::GetLandTile(sx, sy) & ~3, LAND_DIRT);
    EXPECT_EQ(MapManager::GetSurfaceZ(sx, sy), kvtest::SampleStart::Z);
    // The road, the lake and the hilltop.
    using kvtest::SampleWorld::HILLTOP;
    using kvtest::SampleWorld::LAKE;
    using kvtest::SampleWorld::ROAD;
    EXPECT_EQ(MapManager::GetLandTile(ROAD.x, ROAD.y) & ~3, LAND_DIRT);
    EXPECT_EQ(MapManager::GetLandZ(ROAD.x, ROAD.y), 0);
    EXPECT_EQ(MapManager::GetLandTile(LAKE.x, LAKE.y) & ~3, LAND_WATER);
    EXPECT_EQ(MapManager::GetLandZ(LAKE.x, LAKE.y), kvtest::SampleWorld::WATER_Z);
    EXPECT_EQ(MapManager::GetLandTile(LAKE.x + 7, LAKE.y) & ~3, LAND_SAND);
    EXPECT_EQ(MapManager::GetLandTile(HILLTOP.x, HILLTOP.y) & ~3, LAND_ROCK);
    EXPECT_EQ(MapManager::GetLandZ(HILLTOP.x, HILLTOP.y), kvtest::SampleWorld::HILLTOP_Z);
    // The water border and the blocks past the island's rows.
    for (int i = 0; i < 128; ++i) {
        for (const auto& p : {std::pair<int, int>{i, 19}, {19, i}, {i, 108}, {108, i}, {i, 500}}) {
            EXPECT_EQ(MapManager::GetLandTile(p.first, p.second) & ~3, LAND_WATER);
        }
    }
    // The map past the sixteen columns reads as void.
    EXPECT_EQ(MapManager::GetLandTile(128, 0), 0x8001);
    // The table made from the sample map expects what the map holds.
    EXPECT_GT(MapManager::hashedBlockCount(), 25);
    EXPECT_TRUE(g_reports.empty());
}

// The whole sample installation, with its tile data: the hills' textured land is stretched
// over its slopes, and the town's walls and doors block sight.
TEST_F(MapTest, TheSampleInstallationsHillsAreStretchedAndItsHousesBlockSight) {
    ASSERT_TRUE(kvtest::WriteClientInstallAt(install->hd()));
    CDHDCache::startup();
    CDHDCache::setMaximumInstall(true);
    CDHDCache::Init();
    ASSERT_TRUE(CDHDCache::isInitialised());
    CObjectManager::startup();
    using kvtest::SampleWorld::HILLTOP;
    MapManager::SetCenter(HILLTOP.x, HILLTOP.y + 6, 30, -1);
    MapManager::RefreshView();
    EXPECT_FALSE(MapManager::isBelowGround());
    const Listed hills = listedItems();
    EXPECT_EQ(hills.land, 37 * 37);
    EXPECT_GT(hills.stretched, 200);
    ASSERT_NE(landItemAt(HILLTOP.x, HILLTOP.y + 6), nullptr);
    EXPECT_TRUE(landItemAt(HILLTOP.x, HILLTOP.y + 6)->IsStretchedMapTile());

    const int sx = kvtest::SampleStart::X, sy = kvtest::SampleStart::Y;
    MapManager::SetCenter(sx, sy, 0, -1);
    MapManager::RefreshView();
    // The walls count for the surface only while they show, which needs a player and a roof
    // level over it.
    placePlayer();
    DrawManager::UpdateRoofLevel();
    // Along the street; into the first house through its closed door (68, 75).
    EXPECT_TRUE(MapManager::IsLineOfSightClear(sx - 8, sy, 0, sx, sy, 12, 0x40));
    EXPECT_FALSE(MapManager::IsLineOfSightClear(68, 78, 5, 68, 72, 5, 0x40));
    EXPECT_GE(MapManager::GetSurfaceZ(68, 75), 10);
    EXPECT_EQ(MapManager::GetSurfaceZ(sx, sy), 0);
}

}  // namespace
