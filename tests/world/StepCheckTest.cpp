// The step check on cells of real draw items: surfaces, blocking things and their clearance,
// the player's modes, creatures, invisible land, stairs, the edges of a sloped tile, the draw
// window and the record table's bound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gumps/mouse.h"
#include "support/TileDataWriter.h"
#include "support/WalkWorld.h"
#include "world/CObj.h"
#include "world/MapManager.h"
#include "world/Mobiles.h"
#include "world/WalkManager.h"
#include "world/objects.h"

namespace {

using namespace kvtest;
using WalkManager::CheckStep;

// Each id stands for one combination of flags, height and weight set in stepTiles, so a case names
// the property it tests.
constexpr int TABLE3 = 500, TABLE2 = 501, SOLID_TOP = 502, SOLID_BRIDGE = 503, SLAB = 504, STAIRS = 505,
              WALL = 506, FLAG20 = 507, LIGHT_WALL = 508, HEAVY_WALL = 509, FLOOR = 510;
constexpr int C = WalkWorld::CENTRE;

TileDataWriter stepTiles() {
    TileDataWriter w;
    // Weight 255 is the default and marks a thing as heavy. Only LIGHT_WALL gets 10, which is what
    // lets a ghost through when it lies there as an item.
    auto set = [&w](int id, uint32_t flags, uint8_t height, uint8_t weight = 255) {
        SetStandingTile(w, id, flags, height, weight);
    };
    set(TABLE3, 0x200, 3);
    set(TABLE2, 0x200, 2);
    set(SOLID_TOP, 0x240, 2);
    set(SOLID_BRIDGE, 0x440, 2);
    set(SLAB, 0x40, 1);
    set(STAIRS, 0x600, 10);
    set(WALL, 0x40, 20);
    set(FLAG20, 0x20000040, 20);
    set(LIGHT_WALL, 0x40, 20, 10);
    set(HEAVY_WALL, 0x40, 20);
    set(FLOOR, 0x200, 0);
    // Both graphics get the same tile data as WALL, so where their cases differ from a wall, the
    // graphic number alone is the reason.
    for (int g : {1682, 130}) set(g, 0x40, 20);
    LandTile blocking;
    blocking.flags = 0x40;
    w.setLand(5, blocking);
    return w;
}

// Land tile 0 everywhere but the invisible ids at (101, 97), (101, 98), (101, 99) and the
// blocking land 5 at (101, 96).
DataSetWriter stepMap() {
    // Cells are stored row by row, eight to a row, by the coordinates within the block: (101, 97)
    // is row 1, column 5, so index 13. The other cells keep tile 0.
    DataSetWriter d;
    std::array<MapCell, 64> cells{};
    cells[(97 % 8) * 8 + 101 % 8].tile = 2;
    cells[(98 % 8) * 8 + 101 % 8].tile = 430;
    cells[(99 % 8) * 8 + 101 % 8].tile = 475;
    cells[(96 % 8) * 8 + 101 % 8].tile = 5;
    d.map().setBlock(WalkWorld::CENTRE_BLOCK, 0, cells);
    return d;
}

class StepCheckTest : public ::testing::Test {
protected:
    // A new world for each test, so things placed on the shared cell by one test cannot block a
    // step in another.
    void SetUp() override { world = std::make_unique<WalkWorld>(stepTiles(), stepMap()); }
    void TearDown() override { world.reset(); }
    std::unique_ptr<WalkWorld> world;
};

struct Placed {
    int graphic;
    int z;
    // True places a world item, false a static of the map; the same graphic can be judged
    // differently, as 130 shows.
    bool dynamic;
};
struct StepCase {
    const char* name;
    std::vector<Placed> things;
    // The player's graphic during the step; 402 and 403 are the ghost bodies.
    int body;
    bool allowed;
    int z;
};

TEST_F(StepCheckTest, SurfacesBlockingThingsAndModesDecideTheStepIntoACell) {
    // Each step goes from height 0 into the next cell. A plain surface may be at most 2 higher, so
    // the table of 3 is refused and the table of 2 is stood on. Sixteen units must be free above
    // the feet: a slab whose underside is at 16 passes, one at 15 blocks.
    const std::vector<StepCase> cases = {
        {"flat land", {}, 400, true, 0},
        {"table of height 3", {{TABLE3, 0, false}}, 400, false, 0},
        {"table of height 2", {{TABLE2, 0, false}}, 400, true, 2},
        {"0x40 over 0x200", {{SOLID_TOP, 0, false}}, 400, false, 0},
        {"0x40 over 0x400", {{SOLID_BRIDGE, 0, false}}, 400, false, 0},
        {"exactly 16 clear", {{SLAB, 16, false}}, 400, true, 0},
        {"15 clear", {{SLAB, 15, false}}, 400, false, 0},
        {"a wall", {{WALL, 0, false}}, 400, false, 0},
        {"graphic 1682", {{1682, 0, false}}, 400, false, 0},
        {"graphic 1682, ghost", {{1682, 0, false}}, 402, true, 0},
        {"graphic 1682, body 987", {{1682, 0, false}}, 987, true, 0},
        {"flag 0x20000000", {{FLAG20, 0, false}}, 400, false, 0},
        {"flag 0x20000000, ghost", {{FLAG20, 0, false}}, 403, true, 0},
        {"movable item", {{LIGHT_WALL, 0, true}}, 400, false, 0},
        {"movable item, ghost", {{LIGHT_WALL, 0, true}}, 402, true, 0},
        {"heavy item, ghost", {{HEAVY_WALL, 0, true}}, 402, false, 0},
        {"static wall, ghost", {{WALL, 0, false}}, 402, false, 0},
        {"dynamic graphic 130", {{130, 0, true}}, 400, true, 0},
        {"static graphic 130", {{130, 0, false}}, 400, false, 0},
    };
    for (const StepCase& c : cases) {
        std::vector<CObj*> placed;
        for (const Placed& p : c.things)
            placed.push_back(p.dynamic ? static_cast<CObj*>(world->AddItem(p.graphic, C + 1, C, p.z))
                                       : world->AddStatic(p.graphic, C + 1, C, p.z));
        world->player()->graphic = uint16_t(c.body);
        // 99 is neither a valid result here nor the failure value, so an output that was never
        // written shows up. A refused step must set z to -128.
        int32_t z = 99;
        EXPECT_EQ(CheckStep(C + 1, C, 0, 2, z), c.allowed) << c.name;
        EXPECT_EQ(z, c.allowed ? c.z : -128) << c.name;
        // The cases share one cell, so each takes its things away again before the next is
        // checked.
        for (CObj* o : placed) {
            o->RemoveFromWorld();
            o->Release();
        }
    }
}

TEST_F(StepCheckTest, InvisibleLandOffersNoSurfaceAndNeitherDoesBlockingLand) {
    int32_t z;
    for (int y : {97, 98, 99}) EXPECT_FALSE(CheckStep(C + 1, y, 0, 2, z)) << y;
    EXPECT_FALSE(CheckStep(C + 1, 96, 0, 2, z)) << "land of flag 0x40";
    // The next cell north lies outside the changed block and has ordinary land, which shows that
    // the refusals above come from the land and not from the column.
    EXPECT_TRUE(CheckStep(C + 1, 95, 0, 2, z));

    // A surface whose top is exactly -128 is never an arrival height; one at -100 is.
    world->AddStatic(FLOOR, C + 1, 97, -128);
    world->AddStatic(FLOOR, C + 1, 98, -100);
    // The step starts at the floor's own height, so the climb cannot be the reason for the
    // refusal. Since -128 is also the value for a refused step, it cannot serve as an arrival
    // height.
    EXPECT_FALSE(CheckStep(C + 1, 97, -128, 2, z));
    EXPECT_EQ(z, -128);
    EXPECT_TRUE(CheckStep(C + 1, 98, -100, 2, z));
    EXPECT_EQ(z, -100);
}

// The program's walk links: a creature blocks while the player's stamina is below its maximum
// and not once it is full; the walking ellipse is the mouse's.
TEST_F(StepCheckTest, TheProgramsWalkLinksAskThePlayersStaminaAndTheMouse) {
    // The links are function pointers that the step check calls to ask about the player and the
    // mouse. Connecting them replaces the defaults that the other tests work with.
    WalkManager::ConnectWalkLinks();
    EXPECT_EQ(WalkManager::Link().pointerNearCentre, &MouseManager::IsNearViewCentre);
    world->AddCreature(400, C + 1, C, 0);
    int32_t z;
    world->player()->maxStamina = 40;
    world->player()->stamina = 12;
    EXPECT_FALSE(CheckStep(C + 1, C, 0, 2, z)) << "stamina below its maximum";
    world->player()->stamina = 40;
    EXPECT_TRUE(CheckStep(C + 1, C, 0, 2, z)) << "full stamina";
    // Link() hands out shared state, so the default links are put back for whatever runs next.
    WalkManager::Link() = WalkManager::WalkLinks{};
}

TEST_F(StepCheckTest, ACreatureBlocksOnlyInNormalModeOnTheLargeMapWithoutFullStaminaAndNotAsAGhost) {
    CMobile* other = world->AddCreature(400, C + 1, C, 0);
    int32_t z;
    EXPECT_FALSE(CheckStep(C + 1, C, 0, 2, z));
    // From here on one condition is changed at a time and then put back, so each allowed step has
    // a single cause.
    WalkManager::Link().staminaFull = [] { return true; };
    EXPECT_TRUE(CheckStep(C + 1, C, 0, 2, z));
    WalkManager::Link().staminaFull = nullptr;
    other->graphic = 402;
    EXPECT_TRUE(CheckStep(C + 1, C, 0, 2, z)) << "a ghost creature";
    other->graphic = 400;
    world->player()->graphic = 403;
    EXPECT_TRUE(CheckStep(C + 1, C, 0, 2, z)) << "a ghost player passes";
    world->player()->graphic = 400;

    // The creature and both bodies are again as in the refused first step; only the map differs.
    // The view is centred and refreshed anew because the facet was changed under it.
    MapManager::SetFacet(2);
    MapManager::SetCenter(C, C, 0, -1);
    MapManager::RefreshView();
    EXPECT_TRUE(CheckStep(C + 1, C, 0, 2, z)) << "off the large map";
    MapManager::SetFacet(0);
}

// Only a creature standing on the cell is in the way: not one that left the world, one that
// was never placed, nor one carried as another's mount.
TEST_F(StepCheckTest, OnlyWhatStandsOnTheCellBlocks) {
    int32_t z;
    CMobile* gone = world->AddCreature(400, C + 1, C, 0);
    // Shows first that this creature does block, otherwise the passes below would prove nothing.
    ASSERT_FALSE(CheckStep(C + 1, C, 0, 2, z)) << "standing on the cell";
    gone->RemoveFromWorld();
    gone->active = 0;
    EXPECT_TRUE(CheckStep(C + 1, C, 0, 2, z)) << "out of the world and not active";

    auto* unplaced = new CMobile(0x50, 400, 0);
    // Calls the CDrawItem version by name, which gives the mobile the coordinates of the cell
    // without placing it there. A check going by coordinates alone would wrongly see it.
    unplaced->CDrawItem::SetPosition(int16_t(C + 1), int16_t(C), 0);
    EXPECT_TRUE(CheckStep(C + 1, C, 0, 2, z)) << "never placed";
    unplaced->Release();

    // The rider stands well away from the tested cell, so only the mount's own coordinates could
    // bring it into the way.
    CMobile* rider = world->AddCreature(400, C + 5, C + 5, 0);
    auto* mount = new CMobile(0x51, 200, 0);
    mount->CDrawItem::SetPosition(int16_t(C + 1), int16_t(C), 0);
    ASSERT_TRUE(mount->EquipOn(rider, 25));
    EXPECT_TRUE(CheckStep(C + 1, C, 0, 2, z)) << "carried as a mount";
}

TEST_F(StepCheckTest, AWallSixtyFourCellsAwaySharesTheSlotButDoesNotBlock) {
    int32_t z;
    // Draw slots repeat every 64 cells, so 101 and 165 fall into the same one. The check has to
    // compare the real coordinates of what it finds there.
    world->AddStatic(WALL, C + 1 + 64, C, 0);
    world->AddStatic(WALL, C + 1, C + 64, 0);
    EXPECT_TRUE(CheckStep(C + 1, C, 0, 2, z)) << "walls 64 cells away";
    world->AddStatic(WALL, C + 1, C, 0);
    EXPECT_FALSE(CheckStep(C + 1, C, 0, 2, z)) << "a wall on the cell";
}

TEST_F(StepCheckTest, StairsAreClimbedAndDescended) {
    const int y = C + 1;
    // Flag 0x400 makes the standing height half of the tile's height: 0 + 10 / 2 = 5, and the
    // second flight, based at 5, reaches 10.
    world->AddStatic(STAIRS, C + 1, y, 0);  // top 5
    world->AddStatic(STAIRS, C + 2, y, 5);  // top 10
    struct Step {
        int x, from, d, to;
    };
    // East up both flights, then west (direction 6) back down to the ground. The first step rises
    // 5, more than the plain table of 3 that is refused, because these tiles are stairs.
    for (const Step& s : {Step{C + 1, 0, 2, 5}, Step{C + 2, 5, 2, 10}, Step{C + 1, 10, 6, 5}, Step{C, 5, 6, 0}}) {
        int32_t z;
        EXPECT_TRUE(CheckStep(s.x, y, s.from, s.d, z)) << s.x << " from " << s.from;
        EXPECT_EQ(z, s.to) << s.x << " from " << s.from;
    }
    int32_t z;
    EXPECT_FALSE(CheckStep(C + 2, y, 0, 2, z)) << "the upper flight is out of reach from the ground";
}

TEST_F(StepCheckTest, AStepLeavesASlopedTileAtTheHeightOfTheEdgeItCrosses) {
    const int sx = C - 3, sy = C + 3;
    // The flat land goes first, so that the slope is the only surface on the cell being left.
    WalkWorld::RemoveLand(sx, sy);
    CStretchedMapTile* hill = NewStretchedMapTile();
    hill->SetCorners(-3, -8, -1, -6);
    hill->SetPosition(int16_t(sx), int16_t(sy), -2);
    hill->AddToDrawList();
    // Edge middles round toward minus infinity; odd directions give the corners.
    const int32_t edges[8] = {-6, -8, -5, -1, -4, -6, -5, -3};
    for (int d = 0; d < 8; ++d) {
        int32_t low, high;
        // The function is given the cell stepped into and finds the one being left from the
        // direction. The lower limit is the height of the crossed edge, the upper one the start
        // height 0 plus the climb of 2.
        WalkManager::GetStepStartLimits(low, high, sx + WalkManager::DirectionOffsets[d].dx,
                                        sy + WalkManager::DirectionOffsets[d].dy, 0, d, WalkManager::StepMode::Normal);
        EXPECT_EQ(low, edges[d]) << d;
        EXPECT_EQ(high, 2) << d;
    }
}

TEST_F(StepCheckTest, ACellOutsideTheDrawWindowGathersNothingButTheWrapSeesTheSameCell) {
    // The window runs from the corner 68 to 131; cell 132 shares cell 68's slot.
    CMapTile* land = NewMapTile();
    land->SetPosition(68, C, 0);
    land->AddToDrawList();
    WalkManager::SurfaceRecord t[WalkManager::SURFACE_RECORDS];
    EXPECT_EQ(WalkManager::GatherSurfaces(t, 68, C, WalkManager::StepMode::Normal), 1);
    EXPECT_EQ(WalkManager::GatherSurfaces(t, 132, C, WalkManager::StepMode::Normal), 0);
    // One map width further on is the same cell after wrapping, so it must yield the same single
    // surface, unlike 132, which merely shares the slot.
    EXPECT_EQ(WalkManager::GatherSurfaces(t, 68 + MapManager::wrapWidth(), C, WalkManager::StepMode::Normal), 1);
    int32_t z;
    EXPECT_FALSE(CheckStep(132, C, 0, 2, z));
}

TEST_F(StepCheckTest, TheRecordTableIsNeverOverrun) {
    // Far more things than there are records, all on one cell. The count has to stop exactly at
    // the size of the array, and the step is still decided from the records that fitted, arriving
    // on a table top at 2.
    for (int i = 0; i < 300; ++i) world->AddStatic(TABLE2, C + 1, C, 0);
    for (int i = 0; i < 5; ++i) world->AddCreature(400, C + 1, C, 0);
    WalkManager::SurfaceRecord t[WalkManager::SURFACE_RECORDS];
    EXPECT_EQ(WalkManager::GatherSurfaces(t, C + 1, C, WalkManager::StepMode::Normal), WalkManager::SURFACE_RECORDS);
    int32_t z;
    EXPECT_TRUE(CheckStep(C + 1, C, 0, 2, z));
    EXPECT_EQ(z, 2);
}

}  // namespace
