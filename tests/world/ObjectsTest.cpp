// The world objects and their store: the lifecycle with the lists' invariants, container order,
// names, hues and graphic tests, overhead texts, pins, the object packets, the look-up by serial
// against a scan of the object list, pick-up, use, and the saved texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/CallRecord.h"
#include "app/ConfigOptions.h"
#include "app/multcli.h"
#include "src/LanguageManager.h"
#include "support/ObjectWorld.h"
#include "support/TileDataWriter.h"
#include "windows/BarkGump.h"
#include "windows/PartyList.h"
#include "world/CObj.h"
#include "world/MravoDenager.h"
#include "world/TileData.h"
#include "world/WorldLinks.h"
#include "world/objects.h"
#include "world/thelightthingie.h"

namespace {

using namespace kvtest;

// Tile ids of the fixture.
constexpr int PLAIN = 100;
constexpr int COIN = 101;
constexpr int HEAVY = 102;
constexpr int BOX = 200;
constexpr int MAP = 201;
constexpr int LAMP = 300;
constexpr int ANIMATED = 301;
constexpr int BUSH = 302;
constexpr int TALL = 400;
constexpr int HALF = 401;
constexpr int SPELLBOOK = 3834;

TileDataWriter fixtureTiles() {
    TileDataWriter w;
    // Most rows need just flags and a name, so height defaults to 0 and weight to 10. The row goes
    // into the writer, and the table sees it when the world is built from it.
    auto set = [&w](int id, uint32_t flags, const char* name, uint8_t height = 0, uint8_t weight = 10) {
        ItemTile t;
        t.flags = flags;
        t.name = name;
        t.height = height;
        t.weight = weight;
        w.setItem(id, t);
    };
    set(PLAIN, 0x4000, "pebble");
    set(COIN, 0x800 | 0x4000, "gold coin%s%");
    set(HEAVY, 0, "anvil", 0, 200);
    set(BOX, 0x200000 | 0x4000, "box", 0, 255);
    set(MAP, 0x100000 | 0x4000, "map");
    set(LAMP, 0x800000 | 0x4000, "lamp");
    set(ANIMATED, 0x1000000, "flame");
    set(BUSH, 0x20000 | 0x4000, "bush");
    set(TALL, 0, "pillar", 10);
    set(HALF, 0x400, "stair", 9);
    // These three graphics are one coin's art for rising amounts. They need the stacking flag
    // 0x800, like COIN, but must not be drawn twice.
    for (int id : {3821, 3822, 3823}) set(id, 0x800, "coin%s%");
    // Holder graphics that sort their contents in ways of their own, all flagged as containers.
    for (int id : {11000, 4006, SPELLBOOK}) set(id, 0x200000, "holder");
    return w;
}

// One world per test.
class ObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CallRecord::enable(false);
        world = std::make_unique<ObjectWorld>(fixtureTiles(), DataSetWriter{});
        // Pool counts are taken once the world stands. Tests compare against them to show that
        // what they made was given back.
        baseStatic = StaticPoolCounts().inUse;
        baseDynamic = DynamicPoolCounts().inUse;
    }
    void TearDown() override { world.reset(); }

    // Both globals are set, the serial before the object is constructed. The tests do not release
    // the player themselves. A second call within a test would replace the pointer without
    // releasing the first player.
    static CPlayerMobile* makePlayer(uint32_t serial) {
        CApp::playerSerial = serial;
        CApp::playerObject = new CPlayerMobile(serial);
        return CApp::playerObject;
    }

    std::unique_ptr<ObjectWorld> world;
    int32_t baseStatic = 0;
    int32_t baseDynamic = 0;
};

// Counts how often an object occurs instead of stopping at the first hit, so an object linked
// twice gives 2 and fails a check for 1. The step function is passed in because the lists use
// different links inside the same object.
template <class List, class T>
int countIn(const List& list, const T* obj, T* (*next)(T*)) {
    int n = 0;
    for (T* o = list.head; o; o = next(o)) n += o == obj;
    return n;
}

// The placed links serve the placed list and the contents of containers alike. That is why an
// object must never be in both: the second insertion would overwrite the links of the first.
CObj* nextPlaced(CObj* o) { return o->placed.next; }
CObj* nextLight(CObj* o) { return o->light.next; }

// The lifecycle invariants for a set of objects and the containers that may hold them.
void expectInvariants(const std::vector<CObj*>& objects, const std::vector<CContainerObj*>& holders,
                      const std::string& step) {
    WorldLists& l = CObjectManager::Lists();
    for (CObj* o : objects) {
        SCOPED_TRACE(step);
        const int placed = countIn(l.placed, o, nextPlaced);
        int contained = 0;
        bool worn = false;
        for (CContainerObj* c : holders) {
            contained += countIn(c->contents, o, nextPlaced);
            // Equipment sits in layer slots and is looked for there. The |= keeps a hit found in
            // an earlier layer or on an earlier holder.
            for (int layer = 0; layer < CContainerObj::EQUIPMENT_LAYERS; ++layer) worn |= c->Equipment(layer) == o;
        }
        // At most one membership over the world and the given holders. A holder left out of the
        // argument would make a contained object look lost, so pass every container in play.
        EXPECT_LE(placed + contained, 1);
        // notPlaced must be 0 exactly when the object is in one of those lists or worn, and not 0
        // when it is nowhere.
        EXPECT_EQ(o->notPlaced == 0, placed + contained == 1 || worn);
        // The flag and the list must agree in both directions. A flag left set, or a double entry,
        // fails here.
        EXPECT_EQ(o->inLightList == 1, countIn(l.light, o, nextLight) == 1);
    }
}

TEST_F(ObjectsTest, ScriptedLifecycleKeepsTheInvariantsAndGivesEverythingBack) {
    CPlayerMobile* player = makePlayer(0x00000005);
    // A static, two dynamic items and a container made with new cover the different ways an object
    // is created. The player serves as the holder for equipment.
    CObj* lampStatic = NewStaticObj(LAMP);
    CItemObj* pebble = NewDynamicObj(0x40000001, PLAIN, 0);
    auto* box = new CContainerObj(0x40000002, BOX, 0, true);
    CItemObj* lamp = NewDynamicObj(0x40000003, LAMP, 0);
    const std::vector<CObj*> all{lampStatic, pebble, box, lamp};
    const std::vector<CContainerObj*> holders{box, player};
    std::vector<ObjHandle> handles;
    for (CObj* o : all) handles.emplace_back(o);
    EXPECT_EQ(StaticPoolCounts().inUse, baseStatic + 1);
    // Two and not three: the container is made with new and does not come from the dynamic pool.
    EXPECT_EQ(DynamicPoolCounts().inUse, baseDynamic + 2);
    expectInvariants(all, holders, "created");

    lampStatic->PlaceInWorld(PackXY(100, 100), 0);
    pebble->PlaceInWorld(PackXY(101, 100), 0);
    box->PlaceInWorld(PackXY(102, 100), 0);
    expectInvariants(all, holders, "placed");
    // The second lamp is not placed yet, so three of the four objects are counted.
    EXPECT_EQ(CObjectManager::Lists().placed.count, 3);
    EXPECT_EQ(lampStatic->inLightList, 1);
    EXPECT_TRUE(pebble->inList);

    pebble->MoveTo(PackXY(103, 101), 5);
    expectInvariants(all, holders, "moved");
    // A move links the object in again at the end: the pebble was placed before the box and now
    // follows it.
    EXPECT_EQ(CObjectManager::Lists().placed.tail, pebble);
    // A cell left by its last object gives null, not an empty list, so callers have to test the
    // pointer.
    EXPECT_EQ(CObjectManager::ObjectsAt(101, 100), nullptr);
    ASSERT_NE(CObjectManager::ObjectsAt(103, 101), nullptr);
    EXPECT_EQ(CObjectManager::ObjectsAt(103, 101)->back(), pebble);

    // Going into a container has to undo the placing first. The count falls from 3 to 2, the
    // pebble is no longer drawn, and its owner becomes the box.
    ASSERT_TRUE(pebble->PutInContainer(box, PackXY(30, 40), 0));
    expectInvariants(all, holders, "contained");
    EXPECT_EQ(pebble->owner, box);
    EXPECT_FALSE(pebble->inList);
    EXPECT_EQ(CObjectManager::Lists().placed.count, 2);

    ASSERT_TRUE(lamp->EquipOn(player, 1));
    expectInvariants(all, holders, "equipped");
    EXPECT_TRUE(lamp->IsEquipped());
    // A worn lamp is in the light list although it does not stand on the ground itself.
    EXPECT_EQ(lamp->inLightList, 1);

    // The same call ends being worn and being contained. It must clear the layer slot or the
    // contents list as well as the owner, or the holder would keep a pointer to an object about to
    // be released.
    lamp->RemoveFromWorld();
    pebble->RemoveFromWorld();
    expectInvariants(all, holders, "removed");
    EXPECT_EQ(player->Equipment(1), nullptr);
    EXPECT_EQ(box->contents.head, nullptr);
    EXPECT_EQ(pebble->owner, nullptr);

    for (CObj* o : all) o->Release();
    EXPECT_EQ(StaticPoolCounts().inUse, baseStatic);
    EXPECT_EQ(DynamicPoolCounts().inUse, baseDynamic);
    // The handles were taken at creation and must all have emptied by themselves.
    for (const ObjHandle& h : handles) EXPECT_FALSE(h);
    WorldLists& l = CObjectManager::Lists();
    EXPECT_EQ(l.placed.count, 0);
    EXPECT_EQ(l.light.count, 0);
    EXPECT_EQ(CObjectManager::FindObject(0x40000001), nullptr);
    EXPECT_EQ(CObjectManager::FindObject(0x40000002), nullptr);
    // The player was not among the released objects and is still found, so the failed look-ups
    // above are not the result of an emptied index.
    EXPECT_EQ(CObjectManager::FindObject(5), player);
}

TEST_F(ObjectsTest, ThePlayersPersonalLightCountsWhilePlaced) {
    CPlayerMobile* player = makePlayer(0x00000006);
    const int32_t base = thelightthingie::PersonalLightLevel();
    player->SetPersonalLightLevel(3);
    // Before it is placed the player's level is stored but adds nothing to the total.
    EXPECT_EQ(thelightthingie::PersonalLightLevel(), base);
    player->PlaceInWorld(PackXY(100, 100), 0);
    EXPECT_EQ(thelightthingie::PersonalLightLevel(), base + 3);
    player->SetPersonalLightLevel(5);
    // A change while placed swaps the old share for the new: base + 5, not base + 3 + 5.
    EXPECT_EQ(thelightthingie::PersonalLightLevel(), base + 5);
    player->RemoveFromWorld();
    // Removal must take off the current share of 5, not the 3 the player was placed with.
    EXPECT_EQ(thelightthingie::PersonalLightLevel(), base);
    // Only the player has one.
    CItemObj* item = NewDynamicObj(0x40000007, PLAIN, 0);
    item->PlaceInWorld(PackXY(100, 100), 0);
    item->SetPersonalLightLevel(4);
    EXPECT_EQ(thelightthingie::PersonalLightLevel(), base);
    item->Release();
}

TEST_F(ObjectsTest, LandTilesComeFromTheirPoolsAndGoBack) {
    // The counts are taken first, because the checks compare against what was in use before the
    // test.
    const PoolCounts plain = MapTilePoolCounts(), stretched = StretchedTilePoolCounts();
    std::vector<CMapTile*> tiles;
    // 130 tiles are more than one pool block of 128, so the pool has to grow. They cover x 90 to
    // 109 and y 90 to 96, one tile to a cell.
    for (int i = 0; i < 130; ++i) {
        CMapTile* t = NewMapTile();
        t->SetPosition(int16_t(90 + i % 20), int16_t(90 + i / 20), 4);
        t->AddToDrawList();
        tiles.push_back(t);
    }
    EXPECT_EQ(MapTilePoolCounts().inUse, plain.inUse + 130);
    EXPECT_GE(MapTilePoolCounts().allocated, plain.inUse + 130);
    EXPECT_EQ(MapTilePoolCounts().allocated % 128, 0);
    // A flat tile at z 4 gets key 3, and so does the hill below, whose top is 4.
    EXPECT_EQ(tiles[0]->drawKey, 3);

    // Corners top 2, right 10, bottom 7, left -5: the 0-2 diagonal differs less, so the top is
    // the floor of 9 / 2; the edges halve toward minus infinity too.
    CStretchedMapTile* hill = NewStretchedMapTile();
    hill->SetCorners(2, 10, 7, -5);
    hill->SetPosition(100, 100, 2);
    hill->AddToDrawList();
    EXPECT_EQ(hill->GetTopZ(), 4);
    // The base is the lowest corner.
    EXPECT_EQ(hill->GetBaseZ(), -5);
    // Even places are corners 0 and 3 or edge middles, going round the tile: (2 + 10) / 2 = 6,
    // corner 10, floor(17 / 2) = 8, corner 7, (7 - 5) / 2 = 1, corner -5, floor(-3 / 2) = -2,
    // corner 2.
    const int32_t edges[8] = {6, 10, 8, 7, 1, -5, -2, 2};
    for (int p = 0; p < 8; ++p) EXPECT_EQ(hill->GetZAtEdge(p), edges[p]) << p;
    EXPECT_EQ(hill->drawKey, 3);
    hill->SetCorners(0, -3, 8, 0);  // the 1-3 diagonal: floor(-3 / 2)
    // The 0-2 corners differ by 8 and the 1-3 corners by 3, so the second pair counts. Plain
    // integer division would give -1 here.
    EXPECT_EQ(hill->GetTopZ(), -2);
    EXPECT_TRUE(hill->IsMapTile() && hill->IsStretchedMapTile());

    // Released tiles leave their cell first.
    for (CMapTile* t : tiles) t->Release();
    hill->Release();
    // None of the flat tiles reached y 100, so the hill was alone in this cell and its release
    // must leave the cell empty.
    EXPECT_EQ(DrawMap_Head(100, 100), nullptr);
    EXPECT_EQ(MapTilePoolCounts().inUse, plain.inUse);
    EXPECT_EQ(StretchedTilePoolCounts().inUse, stretched.inUse);
}

TEST_F(ObjectsTest, APartyMemberOutOfRangeStaysInactive) {
    // The party list is static and outlives the fixture's world. It is reset at both ends so that
    // no member leaks into or out of this test.
    PartyList::Reset();
    PartyList::members()[0].serial = 0x40000444;
    CObjectManager::HandleMove(ObjectInfo{0x40000444, PLAIN, 0, 1, 110, 100, 0, 0, 0, 0});
    // The second item differs in its serial alone, so whatever happens differently to the two
    // comes from the party membership.
    CObjectManager::HandleMove(ObjectInfo{0x40000445, PLAIN, 0, 1, 110, 100, 0, 0, 0, 0});
    // From x 140 both items are 30 tiles away, beyond the update range of 18.
    ObjectWorld::CentreAt(140, 100);
    CObjectManager::UpdateMovement();
    CItemObj* member = CObjectManager::FindObject(0x40000444);
    ASSERT_NE(member, nullptr);
    // The member is kept in the store but is neither active nor placed, while its twin is
    // released.
    EXPECT_EQ(member->active, 0);
    EXPECT_EQ(member->notPlaced, 1);
    EXPECT_EQ(CObjectManager::FindObject(0x40000445), nullptr);
    PartyList::Reset();
}

TEST_F(ObjectsTest, ContainersOrderTheirContentsByKind) {
    // Each item gets its value as x, y and amount, so that the order shows in any of them.
    struct Case {
        int container;
        std::vector<int> values;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {11000, {30, 10, 20}, {10, 20, 30}},  // the shop container: ascending x
        {4006, {10, 30, 20}, {30, 20, 10}},   // descending y
        {SPELLBOOK, {3, 1, 2}, {1, 2, 3}},    // a spellbook: ascending amount
        {BOX, {1, 3, 2}, {2, 3, 1}},          // any other: newest first
    };
    uint32_t serial = 0x40000100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.container);
        // The holder is not from the dynamic pool, so the count at the end covers the items alone.
        auto* holder = new CContainerObj(serial++, c.container, 0, true);
        for (int v : c.values) {
            CItemObj* item = NewDynamicObj(serial++, PLAIN, 0);
            item->amount = uint16_t(v);
            // Sorting happens as each item goes in; no separate sort is called. For the plain box
            // the values 1, 3, 2 are put in front one after the other and read back as 2, 3, 1.
            ASSERT_TRUE(item->PutInContainer(holder, PackXY(v, v), 0));
        }
        std::vector<int> got;
        for (CObj* o = holder->contents.head; o; o = o->placed.next) got.push_back(o->amount);
        EXPECT_EQ(got, c.expected);
        // Releasing the holder releases what it holds. The items are not released one by one, and
        // the pool count after the loop shows that they went back.
        holder->Release();
    }
    EXPECT_EQ(DynamicPoolCounts().inUse, baseDynamic);
}

TEST_F(ObjectsTest, NothingGoesIntoItselfOrIntoWhatItHolds) {
    auto* outer = new CContainerObj(0x40000010, BOX, 0, true);
    auto* inner = new CContainerObj(0x40000011, BOX, 0, true);
    ASSERT_TRUE(inner->PutInContainer(outer, PackXY(1, 1), 0));
    // Three refusals: the box into itself, the box into what it already holds, and the box worn by
    // what it holds. Any of them would close a ring of owners, in which neither box could be
    // reached from outside.
    EXPECT_FALSE(outer->PutInContainer(outer, PackXY(1, 1), 0));
    EXPECT_FALSE(outer->PutInContainer(inner, PackXY(1, 1), 0));
    EXPECT_FALSE(outer->EquipOn(inner, 3));
    EXPECT_EQ(outer->owner, nullptr);
    // IsInside asks about the object it is called on: the inner box is inside the outer one, not
    // the reverse.
    EXPECT_TRUE(inner->IsInside(outer));
    EXPECT_FALSE(outer->IsInside(inner));
    // The server asking for the same through a container packet is refused too.
    CObjectManager::AddToContainer(ContainerItemInfo{0x40000010, BOX, 0, 1, 5, 5, 0x40000011, 0});
    // A repeated serial normally replaces the old object. Here the refusal must come before that,
    // or the outer box and its contents would be lost.
    EXPECT_EQ(CObjectManager::FindObject(0x40000010), outer);
    EXPECT_EQ(outer->owner, nullptr);
    outer->Release();
    // The inner box goes with its holder.
    EXPECT_EQ(CObjectManager::FindObject(0x40000011), nullptr);
}

TEST_F(ObjectsTest, AmountArtNamesHuesAndGraphicTests) {
    struct ArtCase {
        int graphic, amount, index;
    };
    // The index is 0x4000 plus the graphic. Coin art steps up with the amount: 1 keeps 3821, 2 to
    // 5 take 3822, and 6 or more take 3823. A graphic without amount art keeps its index at an
    // amount of 9.
    for (const ArtCase& c : {ArtCase{3821, 1, 0x4000 + 3821}, ArtCase{3821, 2, 0x4000 + 3822},
                             ArtCase{3821, 5, 0x4000 + 3822}, ArtCase{3821, 6, 0x4000 + 3823},
                             ArtCase{3821, 60000, 0x4000 + 3823}, ArtCase{PLAIN, 9, 0x4000 + PLAIN}}) {
        CItemObj* o = NewDynamicObj(0x40000020, c.graphic, 0);
        o->amount = uint16_t(c.amount);
        EXPECT_EQ(o->ArtIndex(), c.index) << c.graphic << " x " << c.amount;
        // Stacks with amount art and items that do not stack are drawn once.
        EXPECT_FALSE(o->IsDoubleStack());
        // The release makes the serial free for the next case, which uses the same one.
        o->Release();
    }
    CItemObj* coins = NewDynamicObj(0x40000021, COIN, 0);
    coins->amount = 2;
    // COIN stacks but has no amount art, so two or more are drawn as a double. The same amount
    // picks the plural name and drops the article.
    EXPECT_TRUE(coins->IsDoubleStack());
    EXPECT_EQ(coins->GetName(), "gold coins");
    coins->amount = 1;
    EXPECT_FALSE(coins->IsDoubleStack());
    EXPECT_EQ(coins->GetName(), "a gold coin");
    coins->Release();

    struct HueCase {
        uint16_t in, out;
    };
    // Low bits of 0 clear bit 14 but keep bit 15, so 0xC000 gives 0x8000. A hue of 3000 or more
    // becomes 1 with the top two bits kept, so 0xFFFF gives 0xC001. 2999 is the last hue left as
    // it is.
    for (const HueCase& c : {HueCase{0xC000, 0x8000}, HueCase{0x4000, 0}, HueCase{3000, 1}, HueCase{0xFFFF, 0xC001},
                             HueCase{0x4005, 0x4005}, HueCase{2999, 2999}}) {
        EXPECT_EQ(NormalizeHue(c.in), c.out) << std::hex << c.in;
    }

    struct EdgeCase {
        int id;
        bool flesh, blood;
    };
    // The ids sit at both sides of the range ends. A flesh run from 7389 to 7408 lies between
    // blood graphics at 7388 and 7409, so a single wide blood range would be wrong. No id in the
    // table is both.
    for (const EdgeCase& c : {EdgeCase{6940, false, false}, EdgeCase{6941, true, false}, EdgeCase{6942, true, false},
                              EdgeCase{7388, false, true}, EdgeCase{7389, true, false}, EdgeCase{7408, true, false},
                              EdgeCase{7409, false, true}, EdgeCase{7442, false, true}, EdgeCase{7443, false, false},
                              EdgeCase{3615, false, false}, EdgeCase{3616, false, true}, EdgeCase{3617, false, false},
                              EdgeCase{4731, false, true}, EdgeCase{4732, false, false}, EdgeCase{7366, false, false},
                              EdgeCase{7367, false, true}, EdgeCase{7582, false, true}, EdgeCase{7583, true, false},
                              EdgeCase{7588, true, false}, EdgeCase{7597, true, false}, EdgeCase{7602, true, false},
                              EdgeCase{7603, false, false}}) {
        EXPECT_EQ(IsFleshGraphic(c.id), c.flesh) << c.id;
        EXPECT_EQ(IsBloodGraphic(c.id), c.blood) << c.id;
    }
}

TEST_F(ObjectsTest, TileNamesTakeTheirArticleAndMarkup) {
    struct Case {
        uint32_t flags;
        const char* name;
        const char* singular;
        const char* plural;
    };
    // Between percent signs the part before the slash is the plural ending and the part after it
    // the singular one: "loa%ves/f%" gives "loaves" and "loaf". Flag 0x4000 adds "a", 0x8000 adds
    // "an", and both together add "the". The plural takes no article, nor does a row without these
    // flags.
    const Case cases[] = {
        {0x4000, "loa%ves/f%", "a loaf", "loaves"},
        {0x8000, "apple%s%", "an apple", "apples"},
        {0xC000, "crown jewel%s%", "the crown jewel", "crown jewels"},
        {0, "sheep", "sheep", "sheep"},
        {0x4000, "bolt%s% of cloth", "a bolt of cloth", "bolts of cloth"},
        // Markup left open runs to the end of the name.
        {0, "knife%ves/fe", "knifefe", "knifeves"},
        {0, "twenty characters!!", "twenty characters!!", "twenty characters!!"},
    };
    TileDataWriter w;
    int id = 1000;
    for (const Case& c : cases) {
        ItemTile t;
        t.flags = c.flags;
        t.name = c.name;
        // The cases are written straight into the loaded table, one row each from id 1000 on, so
        // no file has to be built for them.
        ItemTileRow* row = TileData::MutableItem(id);
        ASSERT_NE(row, nullptr);
        row->flags = c.flags;
        // The row's name is a fixed array. snprintf cuts a name that is too long and still ends it
        // with a zero.
        std::snprintf(row->name, sizeof row->name, "%s", c.name);
        EXPECT_EQ(CObjectManager::GetTileName(id, false), c.singular) << c.name;
        EXPECT_EQ(CObjectManager::GetTileName(id, true), c.plural) << c.name;
        ++id;
    }
    // Ids outside the table have an empty row.
    EXPECT_EQ(CObjectManager::GetTileName(-1, false), "");
    // 16384 is the first id past the table. Reading it or a negative id gives a row with no name,
    // no flags and no height, so callers need no range check of their own.
    EXPECT_EQ(CObjectManager::GetTileName(16384, false), "");
    EXPECT_EQ(TileData::Item(16384).flags, 0u);
    EXPECT_EQ(TileData::Item(-5).height, 0);
}

TEST_F(ObjectsTest, TrimmingOverheadTextsKeepsTheNewestAndThePersistent) {
    CItemObj* o = NewDynamicObj(0x40000030, PLAIN, 0);
    // The constructor attaches the text to the object by itself, so the pointer is not kept. It
    // does not trim either, which lets four texts build up. The last argument makes a text
    // persistent.
    for (const char* t : {"one", "two", "three", "four"}) new CBarkGump(o, t, 0, 0, 0, false);
    ASSERT_EQ(o->OverheadTextCount(), 4);
    o->TrimOverheadTexts();
    // Trimming leaves the two newest of the texts that are not persistent. The list starts with
    // the newest, and older() leads back in time.
    ASSERT_EQ(o->OverheadTextCount(), 2);
    EXPECT_EQ(o->overheadTexts->text(), "four");
    EXPECT_EQ(o->overheadTexts->older()->text(), "three");
    o->ClearOverheadTexts();
    EXPECT_EQ(o->OverheadTextCount(), 0);

    for (const char* t : {"p1", "p2", "p3"}) new CBarkGump(o, t, 0, 0, 0, true);
    o->TrimOverheadTexts();
    // Three persistent texts are more than the two that trimming leaves otherwise, and all of them
    // stay.
    EXPECT_EQ(o->OverheadTextCount(), 3);
    // A new text trims first: only persistent texts are left, so none goes.
    o->AddOverheadText("new", 5, 3, 0, false);
    EXPECT_EQ(o->OverheadTextCount(), 4);
    o->SetOverheadText("only", 0, 0, 0);
    // The count stays at 4 while the newest text changes, so setting a text takes an existing
    // place instead of adding a fifth.
    EXPECT_EQ(o->OverheadTextCount(), 4);
    EXPECT_EQ(o->overheadTexts->text(), "only");
    o->Release();
}

TEST_F(ObjectsTest, PinActionsIgnoreIndexesTheListLacks) {
    auto* m = new CMapObj(0x40000040, MAP, 0, true);
    struct Step {
        int action, index;
        uint16_t x, y;
        int count;
        std::vector<std::pair<int, int>> pins;
    };
    // Action 1 appends, 2 inserts before the index, 3 moves a pin, 4 removes one and 5 clears the
    // list. Inserting at the count itself is allowed and appends, as with index 3 of three pins,
    // but moving or removing needs an existing pin. The unknown action 7 changes nothing.
    const Step steps[] = {
        {1, 0, 10, 10, 1, {{10, 10}}},
        {1, 0, 20, 20, 2, {{10, 10}, {20, 20}}},
        {2, 0, 5, 5, 3, {{5, 5}, {10, 10}, {20, 20}}},
        {2, 3, 30, 30, 4, {{5, 5}, {10, 10}, {20, 20}, {30, 30}}},
        {2, 9, 1, 1, 4, {{5, 5}, {10, 10}, {20, 20}, {30, 30}}},
        {3, 1, 11, 11, 4, {{5, 5}, {11, 11}, {20, 20}, {30, 30}}},
        {3, 4, 1, 1, 4, {{5, 5}, {11, 11}, {20, 20}, {30, 30}}},
        {4, 0, 0, 0, 3, {{11, 11}, {20, 20}, {30, 30}}},
        {4, -1, 0, 0, 3, {{11, 11}, {20, 20}, {30, 30}}},
        {4, 3, 0, 0, 3, {{11, 11}, {20, 20}, {30, 30}}},
        {7, 0, 0, 0, 3, {{11, 11}, {20, 20}, {30, 30}}},
        {5, 0, 0, 0, 0, {}},
    };
    // The steps run on one map item, so each expectation builds on the step before it and their
    // order matters.
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "action " << s.action << " index " << s.index);
        // The return value is the count after the action, also when the action was ignored.
        EXPECT_EQ(m->EditPinList(s.action, s.index, s.x, s.y), s.count);
        std::vector<std::pair<int, int>> got;
        for (int i = 0; i < m->pinCount(); ++i) got.emplace_back(m->pin(i).x, m->pin(i).y);
        EXPECT_EQ(got, s.pins);
    }
    // Five more than fit are appended. The surplus must be dropped without writing past the limit.
    for (int i = 0; i < CMapObj::MAX_PINS + 5; ++i) m->EditPinList(1, 0, 1, 1);
    EXPECT_EQ(m->pinCount(), CMapObj::MAX_PINS);
    m->Release();
}

TEST_F(ObjectsTest, PackedPositionsKeepNegativeHalves) {
    // Both coordinates share one 32-bit value as signed halves. A negative half read without its
    // sign would come back as 65535 instead of -1, or disturb the other half when packed.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{-10, 100}, {-1, -1}, {32767, -32768}, {0, 0}, {5110, 4000}}) {
        int32_t gx = 0, gy = 0;
        UnpackXY(PackXY(x, y), gx, gy);
        EXPECT_EQ(gx, x);
        EXPECT_EQ(gy, y);
    }
}

TEST_F(ObjectsTest, ObjectPacketsPlaceItemsByKindAndRange) {
    // Near the map's seam a position across it is unwrapped to this side (20 tiles from the
    // centre, inside a wider update range).
    Option(IntOption::ObjectUpdateRange) = 24;
    ObjectWorld::CentreAt(10, 100);
    CObjectManager::HandleMove(ObjectInfo{0x40000050, PLAIN, 0, 1, 5110, 100, 0, 0, 0, 0});
    CItemObj* wrapped = CObjectManager::FindObject(0x40000050);
    ASSERT_NE(wrapped, nullptr);
    // 5110 is taken as 5110 - 5120 = -10, which is 20 tiles from a centre at 10. The default range
    // of 18 would have dropped the item.
    EXPECT_EQ(wrapped->x, -10);
    EXPECT_EQ(wrapped->y, 100);
    EXPECT_EQ(wrapped->notPlaced, 0);

    wrapped->Release();
    // The range goes back to 18 because the edge cases further down are counted with it.
    Option(IntOption::ObjectUpdateRange) = 18;
    ObjectWorld::CentreAt(100, 100);
    CObjectManager::HandleMove(ObjectInfo{0x40000051, MAP, 0, 1, 100, 100, 0, 0, 0, 0});
    CObjectManager::HandleMove(ObjectInfo{0x40000052, BOX, 0, 1, 101, 100, 0, 0, 0xC000, 0x20});
    CObjectManager::HandleMove(ObjectInfo{0x40000053, PLAIN, 0, 7, 102, 100, 3, 4, 3500, 0});
    // The tile flags choose the class: the MAP row has 0x100000 and becomes a map item, the BOX
    // row has 0x200000 and becomes a container.
    EXPECT_TRUE(CObjectManager::FindObject(0x40000051)->IsMapObj());
    CItemObj* box = CObjectManager::FindObject(0x40000052);
    EXPECT_TRUE(box->IsContainer());
    // Hues from packets are normalized on the way in: 0xC000 is stored as 0x8000, and 3500 below
    // as 1.
    EXPECT_EQ(box->hue, 0x8000);
    // The last field of the packet, 0x20, goes with a movable item here, although the tile row
    // gives the box a weight of 255.
    EXPECT_TRUE(box->IsMovable());
    CItemObj* plain = CObjectManager::FindObject(0x40000053);
    EXPECT_FALSE(plain->IsContainer() || plain->IsMapObj());
    EXPECT_EQ(plain->amount, 7);
    EXPECT_EQ(plain->hue, 1);
    EXPECT_EQ(plain->lightId, 4);
    EXPECT_EQ(plain->z, 3);

    // A second packet moves the same object.
    CObjectManager::HandleMove(ObjectInfo{0x40000053, PLAIN, 0, 7, 104, 101, 0, 4, 0, 0});
    EXPECT_EQ(CObjectManager::FindObject(0x40000053), plain);
    EXPECT_EQ(plain->x, 104);
    // The moved item goes to the end of the placed list, as with a direct MoveTo.
    EXPECT_EQ(CObjectManager::Lists().placed.tail, plain);

    // At the edge of the update range it stays; one tile further it goes at once.
    CObjectManager::HandleMove(ObjectInfo{0x40000054, PLAIN, 0, 1, 118, 100, 0, 0, 0, 0});
    // 118 - 100 = 18 is still inside, so the limit itself belongs to the range. 119 is one too
    // far.
    EXPECT_NE(CObjectManager::FindObject(0x40000054), nullptr);
    const int32_t before = DynamicPoolCounts().inUse;
    CObjectManager::HandleMove(ObjectInfo{0x40000055, PLAIN, 0, 1, 119, 100, 0, 0, 0, 0});
    EXPECT_EQ(CObjectManager::FindObject(0x40000055), nullptr);
    // The pool count shows that the refused item was given back, not merely left out of the
    // look-up.
    EXPECT_EQ(DynamicPoolCounts().inUse, before);

    // A creature serial makes a creature.
    CObjectManager::HandleMove(ObjectInfo{0x00000077, 400, 0, 1, 100, 100, 0, 0, 0, 0});
    ASSERT_NE(CObjectManager::FindObject(0x77), nullptr);
    EXPECT_TRUE(CObjectManager::FindObject(0x77)->IsMobile());

    // The view moving away leaves the objects outside the range to the world tick.
    ObjectWorld::CentreAt(100, 130);
    CObjectManager::UpdateMovement();
    EXPECT_EQ(CObjectManager::FindObject(0x40000053), nullptr);
    EXPECT_EQ(CObjectManager::Lists().placed.count, 0);
}

TEST_F(ObjectsTest, ContainerPacketsFillThePlayerAndContainers) {
    CPlayerMobile* player = makePlayer(0x00000009);
    // The seventh field is the serial of the container. Here it is 9, the player, who can hold
    // items like any other container.
    CObjectManager::AddToContainer(ContainerItemInfo{0x40000060, BOX, 0, 1, 10, 20, 9, 0});
    CItemObj* bag = CObjectManager::FindObject(0x40000060);
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(bag->owner, player);
    // The parent has to exist before its contents arrive, since the container is looked up by
    // serial when the packet is handled.
    CObjectManager::AddToContainer(ContainerItemInfo{0x40000061, COIN, 0, 50, 30, 40, 0x40000060, 0});
    CItemObj* coins = CObjectManager::FindObject(0x40000061);
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->owner, bag);
    EXPECT_EQ(coins->amount, 50);
    EXPECT_EQ(coins->x, 30);
    // The same serial again replaces the old one.
    CObjectManager::AddToContainer(ContainerItemInfo{0x40000061, COIN, 0, 20, 31, 41, 0x40000060, 0});
    // The item is looked up afresh, because the pointer in coins belongs to the object that was
    // replaced.
    EXPECT_EQ(CObjectManager::FindObject(0x40000061)->amount, 20);
    // One entry left means that the old item was also taken out of the bag.
    EXPECT_EQ(static_cast<CContainerObj*>(bag)->contents.count, 1);
    // No container of that serial: nothing is made.
    CObjectManager::AddToContainer(ContainerItemInfo{0x40000062, COIN, 0, 1, 0, 0, 0x40000999, 0});
    EXPECT_EQ(CObjectManager::FindObject(0x40000062), nullptr);

    CObjectManager::ReleaseWorldObjects();
    EXPECT_EQ(CObjectManager::Lists().placed.count, 0);
}

TEST_F(ObjectsTest, FindObjectAnswersAsAScanOfTheObjectList) {
    makePlayer(0x00000001);
    // A fixed seed repeats the same sequence in every run, so a failing step number can be
    // reproduced.
    std::mt19937 rng(7);
    std::vector<CItemObj*> live;
    // The reference answer: the player comes first, then the first object in list order with that
    // serial. When several share a serial, the look-up must return this same one and not just any
    // match.
    auto scan = [](uint32_t serial) -> CItemObj* {
        if (CApp::playerObject && CApp::playerObject->serial() == serial) return CApp::playerObject;
        for (CItemObj* o = CObjectManager::Lists().objects.head; o; o = o->objectList.next)
            if (o->serial() == serial) return o;
        return nullptr;
    };
    // Few serials, so that several objects share one.
    auto serial = [&rng] { return 0x40000000u | (rng() % 40); };
    for (int step = 0; step < 3000; ++step) {
        // Of ten values, 0 to 4 create an object, 5 to 7 release one, and 8 and 9 change a serial.
        // With nothing alive an object is created whatever the value, so the picks below have
        // something to choose from.
        const unsigned what = rng() % 10;
        if (what < 5 || live.empty()) {
            live.push_back(NewDynamicObj(serial(), PLAIN, 0));
        } else if (what < 8) {
            const size_t i = rng() % live.size();
            live[i]->Release();
            // The pointer leaves the vector together with the release, so no later step and not
            // the final loop touches it again.
            live.erase(live.begin() + long(i));
        } else {
            // A dying creature's serial gains bit 31; any serial change moves it in the index.
            CItemObj* o = live[rng() % live.size()];
            o->SetSerial(what == 8 ? (o->serial() | 0x80000000u) : serial());
        }
        // Half of the probes carry bit 31, so serials changed in that way are looked up as often
        // as plain ones.
        const uint32_t probe = rng() % 2 ? serial() : (serial() | 0x80000000u);
        // The check runs after every step and stops at the first difference, which names the step
        // that upset the index.
        ASSERT_EQ(CObjectManager::FindObject(probe), scan(probe)) << "step " << step;
    }
    EXPECT_EQ(CObjectManager::FindObject(1), CApp::playerObject);
    for (CItemObj* o : live) o->Release();
}

TEST_F(ObjectsTest, FindObjectAtTakesTheLastPlacedWithinItsHeight) {
    CObj* low = NewStaticObj(TALL);
    CObj* high = NewStaticObj(TALL);
    CObj* flat = NewStaticObj(PLAIN);
    low->PlaceInWorld(PackXY(50, 60), 0);
    high->PlaceInWorld(PackXY(50, 60), 5);
    flat->PlaceInWorld(PackXY(50, 60), 7);
    // At z 0 just the low pillar reaches: it covers 0 to 9 and the high one 5 to 14.
    EXPECT_EQ(CObjectManager::FindObjectAt(50, 60, 0), low);
    // Both pillars cover z 7, and the later one wins. The flat item was placed last and stands at
    // 7, but its height is 0, so it covers nothing.
    EXPECT_EQ(CObjectManager::FindObjectAt(50, 60, 7), high);
    EXPECT_EQ(CObjectManager::FindObjectAt(50, 60, 14), high);
    // The top is exclusive: 5 + 10 = 15 is already above the pillar.
    EXPECT_EQ(CObjectManager::FindObjectAt(50, 60, 15), nullptr);
    EXPECT_EQ(CObjectManager::FindObjectAt(51, 60, 0), nullptr);
    low->MoveTo(PackXY(50, 60), 5);
    // The move enters the low pillar into the cell again as the newest, so it now wins at z 7.
    EXPECT_EQ(CObjectManager::FindObjectAt(50, 60, 7), low);
    // A position changed behind the store's back still leaves the cell it was entered under.
    flat->SetPosition(51, 61, 7);
    for (CObj* o : {low, high, flat}) o->Release();
    EXPECT_EQ(CObjectManager::ObjectsAt(50, 60), nullptr);

    // Tops: z plus the height, halved toward zero for a half-height top.
    CObj* pillar = NewStaticObj(TALL);
    CObj* stair = NewStaticObj(HALF);
    pillar->SetPosition(0, 0, -3);
    stair->SetPosition(0, 0, -3);
    // -3 + 10 = 7 for the pillar. The stair has height 9, halved to 4, so its top is -3 + 4 = 1.
    EXPECT_EQ(pillar->GetTopZ(), 7);
    EXPECT_EQ(stair->GetTopZ(), 1);
    pillar->Release();
    stair->Release();
}

// Recorders for the links.
struct Calls {
    // One entry for each recorded call, in the order made, so that comparing the vector also
    // checks the sequence.
    std::vector<std::string> names;
    uint32_t chooser = 0;
};
Calls g_calls;

void recordLinks() {
    // Starts with an empty log and no chooser, so nothing is left over from an earlier test.
    g_calls = Calls{};
    WorldLinks& l = WorldLink();
    l.openAmountGump = [](uint32_t s) {
        // The low 16 bits of the serial are enough to tell the items apart and keep the expected
        // strings short: 0x40000070 is logged as 112.
        g_calls.names.push_back("amount " + std::to_string(s & 0xFFFF));
        return g_calls.chooser;
    };
    l.setCapture = [](uint32_t w) { g_calls.names.push_back("capture " + std::to_string(w)); };
    l.buildPickUpItem = [](uint32_t s, uint16_t n) {
        g_calls.names.push_back("pick up " + std::to_string(s & 0xFFFF) + " x" + std::to_string(n));
    };
    l.startDrag = [](const PickUpRecord& r) { g_calls.names.push_back("drag " + std::to_string(r.amount)); };
    l.buildUseObject = [](uint32_t s) { g_calls.names.push_back("use " + std::to_string(s & 0xFFFF)); };
    l.requestTargetedCommand = [](const char* c, int kind, uint32_t s) {
        g_calls.names.push_back(std::string(c) + " " + std::to_string(kind) + " " + std::to_string(s & 0xFFFF));
    };
    // Answers that the window is already open, which the map item case relies on.
    l.bringObjectWindowToFront = [](uint32_t) { return true; };
    l.setJournalNextKind = [](int k) { g_calls.names.push_back("journal " + std::to_string(k)); };
    l.addUnicodeBarkTrim = [](const ObjHandle& o, const char16_t* text, uint16_t hue, int font, const char*) {
        // The first number is 1 if the handle still leads to an object at the time of the call.
        g_calls.names.push_back("bark " + std::to_string(o.get() != nullptr) + " " + std::to_string(hue) + " " +
                                std::to_string(font));
    };
}

TEST_F(ObjectsTest, PickingUpAStackAsksForTheAmountFirst) {
    recordLinks();
    makePlayer(2)->PlaceInWorld(PackXY(100, 100), 0);
    CObjectManager::HandleMove(ObjectInfo{0x40000070, COIN, 0, 20, 101, 100, 0, 0, 0, 0});
    CItemObj* stack = CObjectManager::FindObject(0x40000070);
    ASSERT_NE(stack, nullptr);

    // An amount of 0 means not chosen yet. For a stack of 20 this opens the amount window and
    // leaves the stack where it is.
    CObjectManager::GetObject(stack, 0);
    EXPECT_EQ(g_calls.names, (std::vector<std::string>{"amount 112"}));
    EXPECT_FALSE(CObjectManager::PickUpPending());
    g_calls.names.clear();
    g_calls.chooser = 77;
    CObjectManager::GetObject(stack, 0);
    // With a window id of 77 the capture goes to that window. In the first call the id was 0 and
    // nothing was captured.
    EXPECT_EQ(g_calls.names, (std::vector<std::string>{"amount 112", "capture 77"}));

    g_calls.names.clear();
    CObjectManager::GetObject(stack, 5);
    // A given amount skips the question. The pick-up request is built before the drag starts.
    EXPECT_EQ(g_calls.names, (std::vector<std::string>{"pick up 112 x5", "drag 5"}));
    EXPECT_TRUE(CObjectManager::PickUpPending());
    EXPECT_EQ(CObjectManager::LastPickUp().amount, 5);
    // The whole stack leaves the store, although 5 of its 20 were taken. The pointer in stack must
    // not be used after this.
    EXPECT_EQ(CObjectManager::FindObject(0x40000070), nullptr);

    // Out of reach (more than 3 tiles) nothing happens.
    g_calls.names.clear();
    // From the player at x 100 this item is 4 tiles away, one more than the reach.
    CObjectManager::HandleMove(ObjectInfo{0x40000071, PLAIN, 0, 1, 104, 100, 0, 0, 0, 0});
    CObjectManager::GetObject(CObjectManager::FindObject(0x40000071), 0);
    EXPECT_TRUE(g_calls.names.empty());
}

TEST_F(ObjectsTest, UsingAnObjectSendsTheUseOrStartsAScrollTarget) {
    recordLinks();
    struct Case {
        int graphic;
        const char* call;
    };
    uint32_t serial = 0x40000080;
    // The number after "scroll" is the kind passed to the targeted command: 2, 1 or 0 depending on
    // the graphic. A graphic that is no scroll sends the plain use instead.
    for (const Case& c : {Case{899, "scroll 2 "}, Case{3831, "scroll 2 "}, Case{3827, "scroll 1 "},
                          Case{3833, "scroll 0 "}, Case{3829, "scroll 0 "}, Case{PLAIN, "use "}}) {
        CItemObj* o = NewDynamicObj(serial, c.graphic, 0);
        g_calls.names.clear();
        CObjectManager::UseObject(o);
        EXPECT_EQ(g_calls.names, (std::vector<std::string>{c.call + std::to_string(serial & 0xFFFF)})) << c.graphic;
        // The last used serial is set on both ways, also when no use is sent but a target is asked
        // for.
        EXPECT_EQ(CObjectManager::LastUsedSerial(), serial);
        o->Release();
        ++serial;
    }
    // A map item whose window is open only comes to the front.
    auto* map = new CMapObj(serial, MAP, 0, true);
    g_calls.names.clear();
    // The recorder for bringing the window forward returns true and logs nothing, so an empty log
    // means that no use was sent.
    CObjectManager::UseObject(map);
    EXPECT_TRUE(g_calls.names.empty());
    map->Release();
    // Statics are not used; they show their name, unless they already show a text.
    setenv("LC_ALL", "C", 1);
    LanguageManager::startup();
    CObj* s = NewStaticObj(PLAIN);
    CObjectManager::UseObject(s);
    EXPECT_TRUE(g_calls.names.empty());
    CObjectManager::ShowStaticName(s);
    // The journal kind must be set before the text is added, since it applies to the next entry.
    // The text then comes with hue 995 and font 3.
    EXPECT_EQ(g_calls.names, (std::vector<std::string>{"journal 3", "bark 1 995 3"}));
    g_calls.names.clear();
    s->AddOverheadText("shown", 0, 0, 0, false);
    CObjectManager::ShowStaticName(s);
    EXPECT_TRUE(g_calls.names.empty());
    s->Release();
    LanguageManager::shutdown();
}

TEST_F(ObjectsTest, SavedOverheadTextsComeBackWithinFiveSeconds) {
    CObjectManager::HandleMove(ObjectInfo{0x40000090, PLAIN, 0, 1, 100, 100, 0, 0, 0, 0});
    CItemObj* o = CObjectManager::FindObject(0x40000090);
    CBarkGump* first = o->AddOverheadText("hello", 5, 3, 0, false);
    // This lifetime is checked after the object is made again, so the saved value must be restored
    // and not a fresh default.
    first->lifetime = 4000;
    o->AddOverheadText("there", 6, 3, 0, false);
    CObjectManager::SaveOverheadTexts(o);
    // Saving copies the texts by serial. The object can then be released and its texts still wait
    // for it.
    EXPECT_EQ(CObjectManager::SavedOverheadTextCount(), 2);
    o->Release();

    // Each call stands for one second, and four of them leave the saved texts alive.
    for (int s = 0; s < 4; ++s) CObjectManager::AgeSavedOverheadTexts();
    CObjectManager::HandleMove(ObjectInfo{0x40000090, PLAIN, 0, 1, 100, 100, 0, 0, 0, 0});
    o = CObjectManager::FindObject(0x40000090);
    // The packet creates a new object with the same serial, and that is the moment the saved texts
    // are attached to it.
    ASSERT_EQ(o->OverheadTextCount(), 2);
    // The order survives: the newest text is in front again and the older one behind it.
    EXPECT_EQ(o->overheadTexts->text(), "there");
    EXPECT_EQ(o->overheadTexts->older()->text(), "hello");
    EXPECT_EQ(o->overheadTexts->older()->lifetime, 4000u);
    EXPECT_EQ(o->overheadTexts->hue(), 6);
    // Restoring uses the saved texts up, so a later object with this serial would not get them a
    // second time.
    EXPECT_EQ(CObjectManager::SavedOverheadTextCount(), 0);

    // Five seconds is too late.
    CObjectManager::SaveOverheadTexts(o);
    o->Release();
    // The fifth call drops them, even though nothing asked for them in between.
    for (int s = 0; s < 5; ++s) CObjectManager::AgeSavedOverheadTexts();
    EXPECT_EQ(CObjectManager::SavedOverheadTextCount(), 0);
    CObjectManager::HandleMove(ObjectInfo{0x40000090, PLAIN, 0, 1, 100, 100, 0, 0, 0, 0});
    EXPECT_EQ(CObjectManager::FindObject(0x40000090)->OverheadTextCount(), 0);
}

TEST_F(ObjectsTest, ListsFollowTheTileFlagsAndTheSeason) {
    CObj* flame = NewStaticObj(ANIMATED);
    CObj* bush = NewStaticObj(BUSH);
    flame->PlaceInWorld(PackXY(100, 100), 0);
    bush->PlaceInWorld(PackXY(101, 100), 0);
    WorldLists& l = CObjectManager::Lists();
    // The tile flags choose the list: 0x1000000 puts the flame into the animated list and 0x20000
    // the bush into the foliage list.
    EXPECT_EQ(l.anim.head, flame);
    EXPECT_EQ(l.foliage.head, bush);
    EXPECT_TRUE(bush->inList);
    bush->RemoveFromWorld();
    EXPECT_EQ(l.foliage.count, 0);

    // Bare trees in winter, unless the canopies stay on.
    WorldLink().currentSeason = [] { return 4; };
    bush->PlaceInWorld(PackXY(101, 100), 0);
    // In winter the bush is not drawn but still joins the foliage list, so membership there does
    // not mean that an object is visible.
    EXPECT_FALSE(bush->inList);
    EXPECT_EQ(l.foliage.head, bush);
    Option(BoolOption::TreeCanopies) = 1;
    // The option is read when the object is entered, so the bush has to be moved, here to its own
    // cell, before the change shows.
    bush->MoveTo(PackXY(101, 100), 0);
    EXPECT_TRUE(bush->inList);
    // The option is put back to 0 so that the setting does not stay on after this test.
    Option(BoolOption::TreeCanopies) = 0;
    flame->Release();
    bush->Release();
    EXPECT_EQ(l.anim.count + l.foliage.count, 0);
}

}  // namespace
