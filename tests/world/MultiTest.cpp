// Multis: component lists built from the multi records, placed, moved and kept in range with
// their item, the server's records converted, and the placement preview shown and removed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ConfigOptions.h"
#include "support/ArtCatalogue.h"
#include "support/MultiWriter.h"
#include "support/ObjectWorld.h"
#include "support/SampleObjects.h"
#include "support/TempDir.h"
#include "support/TileDataWriter.h"
#include "world/CObj.h"
#include "world/MravoDenager.h"
#include "world/MultiPreview.h"
#include "world/TileData.h"
#include "world/WorldLinks.h"
#include "world/objects.h"

namespace {

using namespace kvtest;

// FLOOR gets a tile row without a height and WALL one of height 20. Both ids also appear as
// graphics in the multi records below.
constexpr int FLOOR = 500;
constexpr int WALL = 501;
constexpr int HOUSE = 3;         // floors and walls around the centre, one 12 tiles out
constexpr int FLAGLESS = 4;      // no record after the first has flags 1
constexpr int CUT = 5;           // 11 bytes: no whole record
constexpr int SMALL = 6;         // two components

DataSetWriter fixtureData() {
    DataSetWriter d;
    // A record is graphic, x, y, z, flags. The leading record has flags 0 and gives the item its
    // own graphic, 1. Four of the rest have flags 1 and become components. The last wall has flags
    // 0 and must be skipped.
    AddMulti(d, HOUSE,
             {{1, 0, 0, 0, 0}, {FLOOR, 0, 0, 0, 1}, {FLOOR, 1, 0, 0, 1}, {WALL, -1, -1, 0, 1}, {WALL, 12, 0, 5, 1},
              {WALL, 0, 2, 0, 0}});
    // Flags 0 and 2 are both refused, so the test is for the value 1 and not for any value but
    // zero. The result is a component list that exists but is empty.
    AddMulti(d, FLAGLESS, {{1, 0, 0, 0, 0}, {FLOOR, 1, 1, 0, 0}, {FLOOR, 2, 2, 0, 2}});
    // One encoded record is cut to its first 11 bytes, which leaves the id present in the index
    // but with nothing that can be read as a record.
    d.pair("multi.idx").add(CUT, encodeMultiRecords({{FLOOR, 1, 1, 0, 1}}).substr(0, 11));
    AddMulti(d, SMALL, {{1, 0, 0, 0, 0}, {FLOOR, -1, 0, 0, 1}, {WALL, 0, -1, 3, 1}});
    return d;
}

TileDataWriter fixtureTiles() {
    TileDataWriter w;
    ItemTile floor;
    floor.name = "floor";
    w.setItem(FLOOR, floor);
    ItemTile wall;
    wall.name = "wall";
    wall.height = 20;
    w.setItem(WALL, wall);
    return w;
}

class MultiTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<ObjectWorld>(fixtureTiles(), fixtureData());
        // The baseline is read after the world is built, so static objects made while building it
        // do not count against a test.
        baseStatic = StaticPoolCounts().inUse;
    }
    void TearDown() override { world.reset(); }

    static CItemObj* multiAt(uint32_t serial, int multi, int x, int y, int z) {
        // The graphic 0x4000 plus the multi id tells the store that the item is a multi. The item
        // is looked up afterwards because the packet may leave nothing behind: the result is null
        // when the position is out of range.
        CObjectManager::HandleMove(ObjectInfo{serial, uint16_t(0x4000 + multi), 0, 1, x, y, z, 0, 0, 0});
        return CObjectManager::FindObject(serial);
    }
    static std::vector<CObj*> placedList() {
        std::vector<CObj*> out;
        // The vector keeps the list's order, so comparing two of them also catches an object that
        // was taken out and linked in again at another place.
        for (CObj* o = CObjectManager::Lists().placed.head; o; o = o->placed.next) out.push_back(o);
        return out;
    }

    std::unique_ptr<ObjectWorld> world;
    int32_t baseStatic = 0;
};

TEST_F(MultiTest, ComponentsComeFromTheRecordsWithFlagsOne) {
    CItemObj* house = multiAt(0x40000001, HOUSE, 100, 100, 0);
    ASSERT_NE(house, nullptr);
    ASSERT_NE(house->multi, nullptr);
    EXPECT_EQ(house->graphic, 1);
    const auto& nodes = house->multi->nodes();
    ASSERT_EQ(nodes.size(), 4u);
    // The wall at offset (12, 0) sets the extent.
    EXPECT_EQ(house->multi->extent, 12);
    EXPECT_TRUE(house->multi->placed);
    // The list counts the four components. The house item itself is not an entry.
    EXPECT_EQ(CObjectManager::Lists().multi.count, 4);
    // Item position plus record offset, in record order: the far wall is at 100 + 12 = 112 with z
    // 0 + 5 = 5.
    const int expected[][3] = {{100, 100, 0}, {101, 100, 0}, {99, 99, 0}, {112, 100, 5}};
    for (size_t i = 0; i < nodes.size(); ++i) {
        CObj* c = nodes[i].component.get();
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->IsMultiComponent());
        EXPECT_EQ(c->notPlaced, 0);
        EXPECT_EQ(c->x, expected[i][0]);
        EXPECT_EQ(c->y, expected[i][1]);
        EXPECT_EQ(c->z, expected[i][2]);
    }

    CItemObj* bare = multiAt(0x40000002, FLAGLESS, 105, 105, 0);
    ASSERT_NE(bare->multi, nullptr);
    // An empty list differs from no list: here the item keeps a multi with extent 0, while the cut
    // record below leaves the multi pointer null.
    EXPECT_TRUE(bare->multi->nodes().empty());
    EXPECT_EQ(bare->multi->extent, 0);

    // No whole record: a plain item at its position.
    CItemObj* cut = multiAt(0x40000003, CUT, 106, 106, 0);
    EXPECT_EQ(cut->multi, nullptr);
    EXPECT_EQ(cut->x, 106);
    EXPECT_EQ(cut->notPlaced, 0);
    // The builder reports failure in the same way for a record that is too short and for an id
    // that has no entry.
    EXPECT_FALSE(MravoDenager::BuildComponents(CUT, cut));
    EXPECT_FALSE(MravoDenager::BuildComponents(777, cut));

    house->Release();
    bare->Release();
    // Releasing the items has to give their components back to the static pool. The cut item still
    // exists here and holds none.
    EXPECT_EQ(StaticPoolCounts().inUse, baseStatic);
    EXPECT_EQ(CObjectManager::Lists().multi.count, 0);
}

TEST_F(MultiTest, ARepeatChangesNothingAndAMoveShiftsEveryPart) {
    CItemObj* house = multiAt(0x40000010, SMALL, 100, 100, 0);
    std::vector<CObj*> parts;
    // The raw pointers show whether the parts are the same objects after a move. The handles show
    // whether the parts were released, which a raw pointer cannot tell.
    std::vector<ObjHandle> handles;
    for (const auto& n : house->multi->nodes()) {
        parts.push_back(n.component.get());
        handles.push_back(n.component);
    }
    const std::vector<CObj*> before = placedList();
    multiAt(0x40000010, SMALL, 100, 100, 0);
    EXPECT_EQ(placedList(), before);

    std::vector<std::pair<int, int>> old;
    for (CObj* c : parts) old.emplace_back(c->x, c->y);
    multiAt(0x40000010, SMALL, 103, 98, 2);
    ASSERT_EQ(house->multi->nodes().size(), parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        // A move keeps the component objects and shifts them by the item's own step: 103 - 100 = 3
        // and 98 - 100 = -2.
        EXPECT_EQ(house->multi->nodes()[i].component.get(), parts[i]);
        EXPECT_EQ(parts[i]->x - old[i].first, 3);
        EXPECT_EQ(parts[i]->y - old[i].second, -2);
    }
    EXPECT_EQ(house->x, 103);
    // The second part is the wall with z offset 3, so at item z 2 it stands at 5.
    EXPECT_EQ(parts[1]->z, 5);
    // Another multi id for the same item builds its list again.
    multiAt(0x40000010, HOUSE, 103, 98, 2);
    EXPECT_EQ(house->multi->nodes().size(), 4u);
    // The handles read as empty once the old parts are gone. From here on the pointers in parts
    // must not be followed.
    for (const ObjHandle& h : handles) EXPECT_FALSE(h);
}

TEST_F(MultiTest, TheExtentWidensTheRangeAndComponentsFollowIt) {
    // 30 tiles away: update range 18 plus the extent 12.
    CItemObj* house = multiAt(0x40000020, HOUSE, 130, 100, 0);
    ASSERT_NE(house, nullptr);
    // The view is centred on x 100, so the distance is 30. 18 + 12 = 30 just reaches it, 17 + 12 =
    // 29 does not, and a house at 131 is not kept at all.
    EXPECT_TRUE(house->IsWithinRange(18));
    EXPECT_FALSE(house->IsWithinRange(17));
    EXPECT_EQ(multiAt(0x40000021, HOUSE, 131, 100, 0), nullptr);

    // The world tick places the parts inside the range and takes the others out.
    CObjectManager::UpdateMovement();
    int placed = 0;
    // The comparison adds 1 for a placed part. The parts stand at x 130, 131, 129 and 142, at
    // least 29 tiles away. The extent keeps the item, but the parts are measured against the plain
    // range of 18.
    for (const auto& n : house->multi->nodes()) placed += n.component.get()->notPlaced == 0;
    EXPECT_EQ(placed, 0);
    // From 120 the part at 142 stays out.
    ObjectWorld::CentreAt(120, 100);
    CObjectManager::UpdateMovement();
    std::vector<int> placedX;
    for (const auto& n : house->multi->nodes())
        if (n.component.get()->notPlaced == 0) placedX.push_back(n.component.get()->x);
    // Seen from 120 the distances are 10, 11, 9 and 22, so three parts come in, listed in record
    // order.
    EXPECT_EQ(placedX, (std::vector<int>{130, 131, 129}));

    CObjectManager::ReleaseWorldObjects();
    EXPECT_EQ(StaticPoolCounts().inUse, baseStatic);
    EXPECT_EQ(CObjectManager::Lists().multi.count, 0);
    EXPECT_EQ(CObjectManager::FindObject(0x40000020), nullptr);
}

TEST_F(MultiTest, ServerRecordsAreConvertedWholeRecordsOnly) {
    // Negative and extreme offsets, and a flags value with four different bytes, make a wrong sign
    // or byte order show in the comparison. The three extra bytes appended below must be dropped.
    const std::vector<MultiPart> parts{{0x1234, -3, 4, -5, 1}, {0xFFFF, 32767, -32768, 0, 0x01020304}};
    const std::string network = encodeNetworkMultiRecords(parts) + "xyz";
    const std::vector<uint8_t> got =
        MravoDenager::ConvertNetworkComponents(reinterpret_cast<const uint8_t*>(network.data()), network.size());
    const std::string file = encodeMultiRecords(parts);
    EXPECT_EQ(std::string(got.begin(), got.end()), file);
    EXPECT_TRUE(MravoDenager::ConvertNetworkComponents(reinterpret_cast<const uint8_t*>(network.data()), 11).empty());
}

TEST_F(MultiTest, APreviewIsReplacedNotMergedAndShowThenHideRestoresTheLists) {
    CMultiPreview preview;
    preview.Init();
    // An unknown id fails, and the preview can still load another multi afterwards.
    EXPECT_FALSE(preview.LoadMulti(777, 0, 0, 0));
    ASSERT_TRUE(preview.LoadMulti(SMALL, 1, 2, 3));
    ASSERT_TRUE(preview.set());
    EXPECT_EQ(preview.set()->kind, "multi");
    // A preview takes the leading record too, although its flags are 0: three entries here against
    // two components for the same multi.
    ASSERT_EQ(preview.set()->entries.size(), 3u);
    // The arguments are subtracted from the record's offsets: the wall (0, -1, 3) less (1, 2, 3)
    // gives (-1, -3, 0).
    EXPECT_EQ(preview.set()->entries[2].dx, -1);
    EXPECT_EQ(preview.set()->entries[2].dy, -3);
    EXPECT_EQ(preview.set()->entries[2].dz, 0);

    // Two object records and a cut third; only whole ones count.
    std::string records;
    // Appends the value with its highest byte first, the order in which LoadObjectList reads it.
    auto put32 = [&records](uint32_t v) {
        for (int i = 3; i >= 0; --i) records += char((v >> (8 * i)) & 0xFF);
    };
    // Five words make a record of 20 bytes. The graphic is the low half of the first word and z
    // the low half of the last, so 0x10005 gives 5 and the filled upper halves must not leak in.
    // The x of the second record is 11, less the 10 passed in: dx 1.
    for (uint32_t r : {0u, 1u}) {
        put32(0xFFFF0000u | (FLOOR + r));
        put32(99);
        put32(10 + r);
        put32(20);
        put32(0x10005);
    }
    records += "cut";
    preview.LoadObjectList(5, reinterpret_cast<const uint8_t*>(records.data()), records.size(), 10, 20, 0);
    // The kind changes and the three entries of the multi are gone, so loading replaces the set.
    EXPECT_EQ(preview.set()->kind, "objlist");
    ASSERT_EQ(preview.set()->entries.size(), 2u);
    EXPECT_EQ(preview.set()->entries[1].graphic, FLOOR + 1);
    EXPECT_EQ(preview.set()->entries[1].dx, 1);
    EXPECT_EQ(preview.set()->entries[1].dz, 5);

    // A neighbour already in the placed list makes the comparison after Hide cover the order of
    // what was there before.
    CObj* standing = NewStaticObj(WALL);
    standing->PlaceInWorld(PackXY(101, 100), 0);
    const std::vector<CObj*> before = placedList();
    CDrawItem* cellBefore = DrawMap_Head(100, 100);
    preview.Show(100, 100);
    EXPECT_EQ(CObjectManager::Lists().preview.count, 2);
    EXPECT_EQ(placedList().size(), before.size() + 2);
    EXPECT_NE(DrawMap_Head(100, 100), cellBefore);
    preview.Hide();
    EXPECT_EQ(CObjectManager::Lists().preview.count, 0);
    EXPECT_EQ(placedList(), before);
    // Hiding must also bring back the old head of the cell's draw list, or the cell would keep
    // pointing at a preview object.
    EXPECT_EQ(DrawMap_Head(100, 100), cellBefore);

    EXPECT_FALSE(preview.Clear());
    EXPECT_FALSE(preview.set());
    EXPECT_FALSE(preview.isActive());
    standing->Release();
}

TEST_F(MultiTest, TheDisplayLinksShowThePreviewUnderThePointer) {
    // The link functions take no preview argument and work on this global. The test owns the
    // object and sets the pointer back to null after deleting it.
    MultiPreview = new CMultiPreview;
    MultiPreview->Init();
    EXPECT_FALSE(PreviewActive());
    ASSERT_TRUE(MultiPreview->LoadMulti(SMALL, 0, 0, 0));
    // Loading is enough to make the preview active. Nothing has been put into the world yet.
    EXPECT_TRUE(PreviewActive());
    PlacePreviewAtPointer();
    EXPECT_EQ(CObjectManager::Lists().preview.count, 0);  // no cell under the pointer
    WorldLink().pointerCell = [](int32_t& x, int32_t& y) {
        x = 100;
        y = 100;
        return true;
    };
    PlacePreviewAtPointer();
    EXPECT_EQ(CObjectManager::Lists().preview.count, 3);
    RemovePreview();
    EXPECT_EQ(CObjectManager::Lists().preview.count, 0);
    MultiPreview->Shutdown();
    delete MultiPreview;
    MultiPreview = nullptr;
}

// The sample installation's objects.
TEST(SampleObjectsTest, EveryCatalogueEntryHasTileDataAndTheHouseBuilds) {
    DataSetWriter data;
    TempDir scratch;
    ASSERT_TRUE(WriteSampleObjects(data, scratch.path()));
    EXPECT_EQ(readFile(scratch.file("tiledata.mul")), sampleTileData().bytes());
    ObjectWorld world(sampleTileData(), data);
    for (const SampleLandTile& t : sampleLandTiles()) {
        EXPECT_STREQ(TileData::Land(t.id).name, t.name) << t.id;
        // Water and void tiles must have no texture and must carry flag 0x40. The other land tiles
        // need the reverse.
        const bool hill = t.terrain != Terrain::Water && t.terrain != Terrain::Void;
        EXPECT_EQ(TileData::Land(t.id).texture != 0, hill) << t.id;
        EXPECT_EQ((TileData::Land(t.id).flags & 0x40) != 0, !hill) << t.id;
    }
    for (const SampleGraphic& g : sampleGraphics()) {
        EXPECT_NE(TileData::Item(g.graphic).name[0], 0) << g.graphic;
        EXPECT_NE(TileData::Item(g.graphic).flags, 0u) << g.graphic;
    }
    EXPECT_TRUE(IsLightSourceTile(SampleArt::LAMP_POST));
    EXPECT_GT(TileData::Item(SampleArt::WALL_ALONG_X).height, 0);
    EXPECT_TRUE(TileData::Item(SampleArt::TREE_CANOPY).flags & TileFlag::FOLIAGE);
    EXPECT_TRUE(IsContainerTile(SampleObjects::BACKPACK));
    EXPECT_EQ(CObjectManager::GetTileName(SampleObjects::COIN_PILE, true), "gold coins");
    EXPECT_EQ(CObjectManager::GetTileName(SampleObjects::COIN_PILE, false), "a gold coin");
    EXPECT_EQ(CObjectManager::GetTileName(SampleArt::TREE_TRUNK, false), "an oak tree");
    EXPECT_EQ(CObjectManager::GetTileName(SampleArt::ROOF_ALONG_X, true), "roof tiles");

    int components = 0;
    // The count starts at 1 because the leading record stands for the item itself. The - 2 below
    // covers that record and one further part whose flags are not 1.
    for (size_t i = 1; i < sampleHouseParts().size(); ++i) components += sampleHouseParts()[i].flags == 1;
    EXPECT_EQ(components, int(sampleHouseParts().size()) - 2);
    CObjectManager::HandleMove(
        ObjectInfo{0x40000001, uint16_t(0x4000 + SampleObjects::HOUSE_MULTI), 0, 1, 100, 100, 0, 0, 0, 0});
    CItemObj* house = CObjectManager::FindObject(0x40000001);
    ASSERT_NE(house, nullptr);
    ASSERT_NE(house->multi, nullptr);
    EXPECT_EQ(int(house->multi->nodes().size()), components);
}

}  // namespace
