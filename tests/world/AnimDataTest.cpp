// The animated items: "animdata.mul" read into the table (bad counts and start frames mended, a
// missing file leaving no frames), the animator's ticks over the animated-item list, and the
// angle conversion of the effects.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ByteOrder.h"
#include "app/CallRecord.h"
#include "support/AnimWriter.h"
#include "support/IndexedFileWriter.h"
#include "support/ObjectWorld.h"
#include "support/SampleObjects.h"
#include "support/SampleWorld.h"
#include "support/TempDir.h"
#include "support/TileDataWriter.h"
#include "world/AnimTables.h"
#include "world/CObj.h"
#include "world/animedit.h"
#include "world/objects.h"

namespace {

using namespace kvtest;

// FLAME lies in group 300 / 8 = 37 of the animation file, which holds eight graphics to a group.
// The short-file check depends on that group staying below 39.
constexpr int FLAME = 300;   // animated, eight frames every 8 ticks from phase 3
constexpr int EMBER = 301;   // animated, no frames
constexpr int SPARK = 302;   // animated, every tick
constexpr int STONE = 303;   // not animated

// FLAME, EMBER and SPARK get the same flag word while STONE keeps the writer's default flags, so
// the placed items cover both kinds of tile.
TileDataWriter Tiles() {
    TileDataWriter w;
    for (int id : {FLAME, EMBER, SPARK}) {
        ItemTile t;
        t.flags = 0x1000000;
        t.name = "flame";
        w.setItem(id, t);
    }
    ItemTile stone;
    stone.name = "stone";
    w.setItem(STONE, stone);
    return w;
}

// The animation table and the animator's tick counter are global, so TearDown clears both once the
// world has gone. A test writes its animdata.mul after the world is built and therefore has to
// call LoadAnimData itself before it reads the table.
class AnimDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        CallRecord::enable(false);
        world = std::make_unique<ObjectWorld>(Tiles(), DataSetWriter{});
        animCrap::Reset();
    }
    void TearDown() override {
        world.reset();
        ClearAnimData();
        animCrap::Reset();
    }
    bool writeAnimData(const std::string& bytes) { return writeFile(world->hd() + "/animdata.mul", bytes); }
    std::unique_ptr<ObjectWorld> world;
};

TEST_F(AnimDataTest, TheFileFillsTheTableAndBadEntriesAreMended) {
    std::map<int, AnimDataSpec> entries;
    // The values after the offsets are the start frame, the frame count, the interval and the
    // phase, in that order.
    entries[FLAME] = {{1, 2, 3, -4, 5}, 2, 5, 8, 3};
    entries[EMBER] = {{9, 9}, 0, 0, 4, 0};
    // The count of 70 is cut to 64, the size of the offset list. The start frame of 200 goes back
    // to 0 and is not brought down to 63.
    entries[8000] = {std::vector<int8_t>(64, 7), 200, 70, 1, 0};  // count past 64, start past the count
    entries[16383] = {{-1, -2}, 1, 2, 3, 4};                      // the last entry of the last group
    ASSERT_TRUE(writeAnimData(animDataFile(entries)));
    LoadAnimData();

    const AnimDataEntry& f = AnimDataTable[FLAME];
    EXPECT_EQ(f.frameOffsets[3], -4);
    EXPECT_EQ(f.frameIndex, 2);
    EXPECT_EQ(f.frameCount, 5);
    EXPECT_EQ(f.interval, 8);
    EXPECT_EQ(f.startPhase, 3);
    EXPECT_EQ(AnimDataTable[EMBER].frameCount, 0);
    EXPECT_EQ(AnimDataTable[EMBER].frameIndex, 0);
    EXPECT_EQ(AnimDataTable[8000].frameCount, 64);
    EXPECT_EQ(AnimDataTable[8000].frameIndex, 0);
    EXPECT_EQ(AnimDataTable[16383].frameOffsets[1], -2);
    EXPECT_EQ(AnimDataTable[16383].startPhase, 4);
    // Entries the file leaves zero are not animated.
    EXPECT_EQ(AnimDataTable[STONE].interval, 0);

    // A short file fills the groups it holds whole; the rest keep the state before loading.
    ASSERT_TRUE(writeAnimData(animDataFile(entries, 40).substr(0, 40 * 548 - 1)));
    // Forty groups of 548 bytes less one byte make 21919 bytes, which hold 39 whole groups,
    // graphics 0 to 311.
    LoadAnimData();
    EXPECT_EQ(AnimDataTable[FLAME].frameCount, 5);
    // Graphic 312 is the first of the cut group. Its interval of 8 is the table's state before
    // loading; the zero entry in the file would have given 0.
    EXPECT_EQ(AnimDataTable[39 * 8].interval, 8);  // group 39 was cut
    // The first load gave this entry two frames, so a count of 0 shows that the second load starts
    // from a reset table and does not add to the old one.
    EXPECT_EQ(AnimDataTable[16383].frameCount, 0);
    EXPECT_EQ(AnimDataTable[16383].interval, 8);
}

TEST_F(AnimDataTest, WithoutTheFileNothingHasFramesAndItemsStayOnTheirGraphic) {
    LoadAnimData();
    for (int g : {0, FLAME, 16383}) {
        EXPECT_EQ(AnimDataTable[g].frameCount, 0);
        EXPECT_EQ(AnimDataTable[g].interval, 8);
    }
    CItemObj* flame = NewDynamicObj(0x40000001, FLAME, 0);
    flame->PlaceInWorld(PackXY(100, 100), 0);
    for (int t = 0; t < 20; ++t) {
        animCrap::Update();
        ASSERT_EQ(flame->frameOffset, 0) << t;
    }
    // The counter advances on an update that changes no item, and it starts from 0 because SetUp
    // resets the animator.
    EXPECT_EQ(animCrap::TickCount(), 20u);
}

TEST_F(AnimDataTest, ItemsOfOneGraphicShareAFramePerTickOnTheirPhase) {
    std::map<int, AnimDataSpec> entries;
    entries[FLAME] = {{10, 11, 12, 13, 14, 15, 16, 17}, 0, 8, 8, 3};
    // EMBER carries two offsets but a frame count of 0. The count decides, so its items keep
    // offset 0.
    entries[EMBER] = {{5, 6}, 0, 0, 1, 0};
    entries[SPARK] = {{1, 2, 3}, 0, 3, 1, 0};
    ASSERT_TRUE(writeAnimData(animDataFile(entries)));
    LoadAnimData();
    ObjectWorld::AddPlayer();

    CItemObj* a = NewDynamicObj(0x40000001, FLAME, 0);
    CItemObj* b = NewDynamicObj(0x40000002, FLAME, 0);
    CItemObj* ember = NewDynamicObj(0x40000003, EMBER, 0);
    CItemObj* spark = NewDynamicObj(0x40000004, SPARK, 0);
    CItemObj* stone = NewDynamicObj(0x40000005, STONE, 0);
    CItemObj* away = NewDynamicObj(0x40000006, SPARK, 0);
    a->PlaceInWorld(PackXY(100, 100), 0);
    b->PlaceInWorld(PackXY(101, 100), 0);
    ember->PlaceInWorld(PackXY(102, 100), 0);
    spark->PlaceInWorld(PackXY(103, 100), 0);
    stone->PlaceInWorld(PackXY(104, 100), 0);
    away->PlaceInWorld(PackXY(105, 100), 0);
    away->RemoveFromDrawList();  // hidden: not animated
    ASSERT_TRUE(away->IsHidden());

    int flameFrame = 0;
    for (uint32_t tick = 1; tick <= 30; ++tick) {
        animCrap::Update();
        // With interval 8 and phase 3 the flame advances on ticks 5, 13, 21 and 29. Tick 5 moves
        // from frame 0 to frame 1, offset 11. Before that the items still hold 0, not the first
        // offset 10, because an offset reaches them at an advance.
        if ((tick + 3) % 8 == 0) flameFrame = (flameFrame + 1) % 8;
        const int8_t want = tick >= 5 ? int8_t(10 + flameFrame) : 0;
        ASSERT_EQ(a->frameOffset, want) << tick;
        ASSERT_EQ(b->frameOffset, want) << tick;
        // Interval 1 advances on each tick before the offset is taken: tick 1 gives frame 1,
        // offset 2, and tick 3 wraps to frame 0, offset 1.
        ASSERT_EQ(spark->frameOffset, int8_t(1 + tick % 3)) << tick;
        ASSERT_EQ(ember->frameOffset, 0) << tick;
        ASSERT_EQ(stone->frameOffset, 0) << tick;
        ASSERT_EQ(away->frameOffset, 0) << tick;
        // Re-listed after the change.
        ASSERT_TRUE(a->inList && spark->inList);
    }
}

TEST(AngleTest, RadiansToSteps) {
    struct Case {
        float radians;
        int32_t steps;
    } const cases[] = {{0.0f, 0}, {3.14152f, 128}, {-1.5708f, -64}, {6.3f, 256}, {0.0245f, 0}, {0.0246f, 1},
                       {-0.0246f, -1}};
    for (const Case& c : cases) EXPECT_EQ(RadiansToAngle256(c.radians), c.steps) << c.radians;
}

}  // namespace

namespace {

TEST(SampleFlameTest, TheSampleBrazierCyclesItsFourFramesAndBurnsAsALight) {
    kvtest::TempDir folder;
    kvtest::DataSetWriter data;
    ASSERT_TRUE(kvtest::WriteSampleObjects(data, folder.path()));
    const std::string bytes = kvtest::readFile(folder.file("animdata.mul"));
    ClearAnimData();
    // The loader returns the number of entries it filled, so a full count means that the sample
    // file holds all its groups whole.
    EXPECT_EQ(LoadAnimDataFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), long(bytes.size())),
              ANIM_DATA_ENTRY_COUNT);
    namespace SO = kvtest::SampleObjects;
    const AnimDataEntry& e = AnimDataTable[SO::FLAME];
    EXPECT_EQ(e.frameCount, SO::FLAME_FRAMES);
    EXPECT_EQ(e.interval, SO::FLAME_INTERVAL);
    for (int i = 0; i < SO::FLAME_FRAMES; ++i) EXPECT_EQ(e.frameOffsets[i], i);
    EXPECT_EQ(AnimDataTable[SO::FLAME + 1].frameCount, 0) << "only the first graphic animates";
    ClearAnimData();
    // Its row is animated and lit; it stands in the sample world.
    const std::string tiles = kvtest::readFile(folder.file("tiledata.mul"));
    // Item rows are 37 bytes long and stand 32 to a group behind 4 leading bytes, which makes 4 +
    // 32 * 37 = 1188 bytes a group. The row's flags are its first four bytes, low byte first.
    const size_t row = 428032 + size_t(SO::FLAME / 32) * 1188 + 4 + size_t(SO::FLAME % 32) * 37;
    ASSERT_LE(row + 4, tiles.size());
    const uint32_t flags = ByteOrder::readLE32(reinterpret_cast<const uint8_t*>(tiles.data()) + row);
    EXPECT_EQ(flags & 0x1800000u, 0x1800000u);
    int placed = 0;
    for (const kvtest::SampleStatic& s : kvtest::sampleStatics()) placed += s.graphic == SO::FLAME;
    EXPECT_EQ(placed, 1);
}

}  // namespace
