// The tile data: "tiledata.mul" read back as the writer wrote it, a short file, the server's
// group updates in memory and in the file, and the pass drawing hidden foliage translucent.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/KVReport.h"
#include "platform/Platform.h"
#include "support/ObjectWorld.h"
#include "support/TempDir.h"
#include "support/TileDataWriter.h"
#include "world/CObj.h"
#include "world/TileData.h"
#include "world/objects.h"

namespace {

using namespace kvtest;

// Rows set in a TileDataWriter become a file image, which is loaded into the static TileData table
// and looked up there by id. Rows come in groups of 32, and CObjectManager can replace one group
// at run time: it checks the group number and the exact length, updates both the file and the
// table, and lists placed objects again under their new flags. The table is shared by the whole
// program, so tests that fill it directly clear it first. The item rows built here hold distinct
// byte values, so a misplaced field or a wrong byte order shows.
ItemTile itemRow(uint32_t flags, const std::string& name, uint8_t height = 0) {
    ItemTile t;
    t.flags = flags;
    t.weight = 12;
    t.quality = 34;
    t.value = 0x01020304;
    t.animation = 0x0506;
    t.value2 = 0x0708;
    t.value3 = 0x090A;
    t.height = height;
    t.name = name;
    return t;
}

std::string fileOf(const std::string& path) { return readFile(path); }

TEST(TileDataFileTest, TheWritersFileReadsBackRowByRow) {
    TileDataWriter w;
    // 31 and 32 lie on either side of the first group boundary, where a miscounted group header
    // would shift the rows. 16383 is the last of 512 * 32 rows.
    const int itemIds[] = {0, 31, 32, 1000, 16383};
    const int landIds[] = {0, 31, 32, 580, 16383};
    // The flags have the top bit set, so they must survive as unsigned 32-bit values. The height
    // keeps only the low byte of the id: 1000 is stored as 232.
    for (int id : itemIds)
        w.setItem(id, itemRow(0x80000001u + uint32_t(id), "item " + std::to_string(id), uint8_t(id)));
    for (int id : landIds)
        w.setLand(id, LandTile{0x40u + uint32_t(id), uint16_t(id + 1), "land " + std::to_string(id)});
    // A name of 20 characters fills its field with no terminator in the file.
    w.setItem(5, itemRow(0, "abcdefghijklmnopqrstuvwxyz"));
    ObjectWorld world(w, DataSetWriter{});

    for (int id : itemIds) {
        const ItemTileRow& r = TileData::Item(id);
        EXPECT_EQ(r.flags, 0x80000001u + uint32_t(id)) << id;
        EXPECT_EQ(r.weight, 12);
        EXPECT_EQ(r.quality, 34);
        EXPECT_EQ(r.value, 0x01020304u);
        EXPECT_EQ(r.animation, 0x0506);
        EXPECT_EQ(r.value2, 0x0708);
        EXPECT_EQ(r.value3, 0x090A);
        EXPECT_EQ(r.height, uint8_t(id));
        EXPECT_STREQ(r.name, ("item " + std::to_string(id)).c_str());
    }
    for (int id : landIds) {
        EXPECT_EQ(TileData::Land(id).flags, 0x40u + uint32_t(id)) << id;
        EXPECT_EQ(TileData::Land(id).texture, id + 1);
        EXPECT_STREQ(TileData::Land(id).name, ("land " + std::to_string(id)).c_str());
    }
    // The 26 letters are cut after the twentieth, and the row in memory must still end in a
    // terminator for this comparison to stop there.
    EXPECT_STREQ(TileData::Item(5).name, "abcdefghijklmnopqrst");
    EXPECT_EQ(TileData::Item(1).flags, 0u);
    // 16384 is one past the last row and -1 is before the first: lookups outside the table give an
    // empty row.
    EXPECT_EQ(TileData::Item(16384).flags, 0u);
    EXPECT_EQ(TileData::Land(-1).texture, 0);
}

TEST(TileDataFileTest, AShortFileFillsOnlyTheRowsItHolds) {
    TileDataWriter w;
    for (int id = 0; id < 3; ++id) w.setItem(id, itemRow(0x10u + uint32_t(id), "row"));
    // Land rows come before the item section, so even the last one is untouched by the cut below.
    w.setLand(16383, LandTile{7, 8, "last land"});
    TempDir dir;
    // Item rows 0 and 1 whole, row 2 cut short.
    const size_t cut = TileDataWriter::ITEM_START + 4 + 2 * 37 + 10;
    ASSERT_TRUE(w.write(dir.file("short.mul"), cut));
    const std::string bytes = readFile(dir.file("short.mul"));
    ASSERT_EQ(bytes.size(), cut);
    // Rows left by an earlier load would otherwise remain where the short image has none, and the
    // check that row 2 is empty would mean nothing.
    TileData::Clear();
    TileData::LoadImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_EQ(TileData::Item(0).flags, 0x10u);
    EXPECT_EQ(TileData::Item(1).flags, 0x11u);
    // Row 2 was written with flags 0x12, but only 10 of its 37 bytes are left. A partial row is
    // dropped whole.
    EXPECT_EQ(TileData::Item(2).flags, 0u);
    EXPECT_EQ(TileData::Land(16383).texture, 8);
    TileData::Clear();
}

class TileDataUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        tiles.setItem(GRAPHIC, itemRow(0, "candle", 2));
        tiles.setItem(GRAPHIC + 1, itemRow(0, "candle lit", 2));
        world = std::make_unique<ObjectWorld>(tiles, DataSetWriter{});
        path = world->hd() + "/tiledata.mul";
    }
    void TearDown() override { world.reset(); }

    // Group 512 + 40 holds item ids 1280 to 1311.
    static constexpr int GRAPHIC = 1290;
    // Groups 0 to 511 are land, so item groups are numbered from 512. 1290 / 32 is 40, which makes
    // this group 552, with the graphic at row 10 inside it.
    static constexpr int GROUP = 512 + GRAPHIC / 32;
    TileDataWriter tiles;
    std::unique_ptr<ObjectWorld> world;
    std::string path;
};

TEST_F(TileDataUpdateTest, AGroupRewriteChangesOnlyItsBytesAndRebuildsTheLists) {
    CObj* candle = NewStaticObj(GRAPHIC);
    candle->PlaceInWorld(PackXY(100, 100), 10);
    // The key is the z of 10 plus 1 for the height. Flag bit 0 takes 1 off again, which is why the
    // same object has key 10 after the update.
    EXPECT_EQ(candle->drawKey, 11);  // height above 0
    // A reference to the live lists, so the later checks see each update without fetching them
    // again.
    WorldLists& l = CObjectManager::Lists();
    EXPECT_EQ(l.light.count + l.anim.count, 0);

    TileDataWriter next = tiles;
    // A header value unlike the original one shows that the update stores the group's header in
    // the file along with its rows.
    next.setGroupHeader(GROUP, 0xABCD1234);
    next.setItem(GRAPHIC, itemRow(0x1800000 | 0x1, "candle", 2));
    const std::string group = next.groupBytes(GROUP);
    // This copy has to be taken before the call, which changes the same file.
    const std::string before = fileOf(path);
    ASSERT_TRUE(CObjectManager::SetItemTileData(GROUP, reinterpret_cast<const uint8_t*>(group.data()), group.size()));

    const std::string after = fileOf(path);
    ASSERT_EQ(after.size(), before.size());
    const size_t at = TileDataWriter::groupOffset(GROUP);
    EXPECT_EQ(after.substr(0, at), before.substr(0, at));
    EXPECT_EQ(after.substr(at, group.size()), group);
    EXPECT_EQ(after.substr(at + group.size()), before.substr(at + group.size()));

    // Now a light source and animated, with flag bit 0: listed again with the new key.
    EXPECT_EQ(TileData::Item(GRAPHIC).flags, 0x1800001u);
    EXPECT_EQ(l.light.head, candle);
    EXPECT_EQ(candle->inLightList, 1);
    EXPECT_EQ(l.anim.head, candle);
    EXPECT_EQ(candle->drawKey, 10);

    // Back again: both lists lose it.
    const std::string plain = tiles.groupBytes(GROUP);
    ASSERT_TRUE(CObjectManager::SetItemTileData(GROUP, reinterpret_cast<const uint8_t*>(plain.data()), plain.size()));
    EXPECT_EQ(l.light.count + l.anim.count, 0);
    EXPECT_EQ(candle->inLightList, 0);
    EXPECT_EQ(candle->drawKey, 11);
    candle->Release();
}

TEST_F(TileDataUpdateTest, BadGroupsLengthsAndFilesChangeNothing) {
    TileDataWriter next = tiles;
    next.setItem(GRAPHIC, itemRow(0x800000, "changed"));
    const std::string group = next.groupBytes(GROUP);
    const auto* bytes = reinterpret_cast<const uint8_t*>(group.data());
    const std::string before = fileOf(path);
    struct Case {
        int group;
        size_t length;
    };
    // 511 is the last land group and 1024 is one past the last item group. The length must match
    // exactly, so one byte less or more is refused too.
    for (const Case& c : {Case{511, group.size()}, Case{1024, group.size()}, Case{-1, group.size()},
                          Case{GROUP, group.size() - 1}, Case{GROUP, group.size() + 1}}) {
        EXPECT_FALSE(CObjectManager::SetItemTileData(c.group, bytes, c.length)) << c.group << " " << c.length;
    }
    const std::string land = next.groupBytes(3);
    // The land limits mirror these: 512 is already the first item group.
    for (const Case& c : {Case{512, land.size()}, Case{-1, land.size()}, Case{3, land.size() - 1}}) {
        EXPECT_FALSE(CObjectManager::SetLandTileData(c.group, reinterpret_cast<const uint8_t*>(land.data()), c.length));
    }
    EXPECT_EQ(fileOf(path), before);
    EXPECT_STREQ(TileData::Item(GRAPHIC).name, "candle");

    // With no file to write to, memory keeps its rows.
    std::filesystem::remove(path);
    // The group number and length are valid this time, so only the missing file can make the call
    // fail. The table accepts a group only when the file could be written.
    EXPECT_FALSE(CObjectManager::SetItemTileData(GROUP, bytes, group.size()));
    EXPECT_STREQ(TileData::Item(GRAPHIC).name, "candle");
    EXPECT_EQ(TileData::Item(GRAPHIC).flags, 0u);
}

TEST_F(TileDataUpdateTest, ALandGroupRewriteStoresItsRows) {
    TileDataWriter next = tiles;
    // Land groups are numbered from 0 with no offset, so row 5 of group 3 is id 3 * 32 + 5 = 101.
    next.setLand(3 * 32 + 5, LandTile{0x40, 77, "marsh"});
    const std::string group = next.groupBytes(3);
    ASSERT_TRUE(CObjectManager::SetLandTileData(3, reinterpret_cast<const uint8_t*>(group.data()), group.size()));
    EXPECT_EQ(TileData::Land(101).texture, 77);
    EXPECT_STREQ(TileData::Land(101).name, "marsh");
    EXPECT_EQ(fileOf(path).substr(TileDataWriter::groupOffset(3), group.size()), group);
}

TEST(TileDataMissingTest, AMissingFileIsReportedAndLeavesEmptyRows) {
    IsolatedProcess process;
    kvp::start("headless");
    KVReport::resetForTest();
    KVReport::startup();
    {
        // The inner scope ends the installation while the report and the platform are still
        // running. They are shut down after it.
        TestInstall install(process, false);
        TileData::Clear();
        CObjectManager::ReadTileData();
        EXPECT_EQ(TileData::Item(100).flags, 0u);
        // The log is read while the report is still open, so the message must have reached the
        // file by the time ReadTileData returns.
        const std::string log = readFile(process.file(KVReport::currentFileName()));
        EXPECT_NE(log.find("cannot open 'tiledata.mul'"), std::string::npos);
    }
    KVReport::resetForTest();
    kvp::stop();
}

// An object that notes the translucent flag of its row whenever it is drawn.
class NotingObj : public CObj {
public:
    // The fixed box covers the whole rectangle drawn in the test, whatever tile the object stands
    // on.
    void UpdateBounds() override { setBounds(KVRect{0, 0, 4000, 6000}); }
    // The flags are read at the moment of drawing, which catches a change that lasts only for that
    // call. One entry is added per draw, so the length of the list counts the draws.
    void Draw(const KVRect&) override { seen.push_back(GetTileFlags() & TileFlag::TRANSLUCENT); }
    // These objects are made with new, so releasing one deletes it and its notes. The notes must
    // be checked first.
    void Release() override { delete this; }
    std::vector<uint32_t> seen;
};

TEST_F(TileDataUpdateTest, HiddenFoliageIsDrawnTranslucentAndItsRowRestored) {
    ItemTileRow* bush = TileData::MutableItem(GRAPHIC);
    // Objects of this graphic share one row, so a flag changed for the hidden bush would affect
    // the shown one too if it stayed set.
    bush->flags = TileFlag::FOLIAGE;
    auto* shown = new NotingObj;
    auto* hidden = new NotingObj;
    auto* hiddenPlain = new NotingObj;
    for (NotingObj* o : {shown, hidden, hiddenPlain}) o->InitStatic(GRAPHIC);
    // This one is moved to the neighbouring graphic, whose row has no foliage flag, before it is
    // placed.
    hiddenPlain->InitStatic(GRAPHIC + 1);
    shown->PlaceInWorld(PackXY(100, 100), 0);
    hidden->PlaceInWorld(PackXY(101, 100), 0);
    hiddenPlain->PlaceInWorld(PackXY(102, 100), 127);  // at the roof level with no roof: hidden
    hidden->foliageHidden = 1;
    // Without a player the hiding rules hide every object, and the shown bush would not be drawn
    // either.
    ObjectWorld::AddPlayer();
    // Confirms that the empty list expected below comes from hiding. Hidden foliage is still
    // drawn, while other hidden objects are skipped.
    ASSERT_TRUE(hiddenPlain->IsHidden());

    DrawManager::DrawWorldInRect(KVRect{0, 0, 640, 480});
    EXPECT_EQ(shown->seen, (std::vector<uint32_t>{0}));
    EXPECT_EQ(hidden->seen, (std::vector<uint32_t>{TileFlag::TRANSLUCENT}));
    EXPECT_TRUE(hiddenPlain->seen.empty());
    EXPECT_EQ(TileData::Item(GRAPHIC).flags, TileFlag::FOLIAGE);
    for (NotingObj* o : {shown, hidden, hiddenPlain}) o->Release();
}

}  // namespace
