// The roof cut and the hiding rules: the floor and roof found over the player, the fill over
// joined roof tiles, the roof level's floor of pz + 16, roofs hidden in view, the foliage in
// front of the player (whole plants at once, drawn translucent) and creatures under cover.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "support/ObjectWorld.h"
#include "world/BackBuffer.h"
#include "world/CObj.h"
#include "world/DrawManager.h"
#include "world/Mobiles.h"
#include "world/objects.h"

namespace {

constexpr uint32_t SURFACE = 0x200, NOT_A_FLOOR = 0x4, FOLIAGE = 0x20000, ROOF = 0x10000000;
constexpr int FLOOR = 700, ROOF_TILE = 701, ROOF_FLOOR = 702, AWNING = 703, TREE = 704, WALL = 705, BUSH = 706;
constexpr int PLANT = 3397;  // 3397 to 3404 are one plant
constexpr int OTHER_PLANT = 3405;

kvtest::TileDataWriter roofTiles() {
    kvtest::TileDataWriter w;
    auto set = [&w](int id, uint32_t flags) {
        kvtest::ItemTile t;
        t.flags = flags;
        t.height = 4;
        t.name = "piece";
        w.setItem(id, t);
    };
    set(FLOOR, SURFACE);
    set(ROOF_TILE, ROOF);
    set(ROOF_FLOOR, ROOF | SURFACE);
    set(AWNING, NOT_A_FLOOR);
    set(TREE, FOLIAGE);
    set(BUSH, FOLIAGE);
    set(WALL, 0);
    for (int g = PLANT; g <= OTHER_PLANT; ++g) set(g, FOLIAGE);
    return w;
}

// A static whose bounds the test gives, which notes the translucent flag of its row whenever
// it is drawn.
class Piece : public CObj {
public:
    explicit Piece(const KVRect& box) : m_box(box) {}
    void UpdateBounds() override { setBounds(m_box); }
    void Draw(const KVRect&) override { drawn.push_back(GetTileFlags() & TileFlag::TRANSLUCENT); }
    void Release() override { delete this; }
    std::vector<uint32_t> drawn;

private:
    KVRect m_box;
};

class RoofCutTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<kvtest::ObjectWorld>(roofTiles(), kvtest::DataSetWriter{});
        player = kvtest::ObjectWorld::AddPlayer();
        player->PlaceInWorld(PackXY(100, 100), 0);
        player->setBounds(PLAYER_BOX);
    }
    void TearDown() override {
        for (CObj* o : made) o->Release();
        world.reset();
    }
    CObj* at(int x, int y, int z, int graphic, const KVRect& box = KVRect{0, 0, 1, 1}) {
        auto* obj = new Piece(box);
        obj->InitStatic(graphic);
        obj->PlaceInWorld(PackXY(x, y), z);
        made.push_back(obj);
        return obj;
    }
    void remove(CObj* obj) {
        made.erase(std::find(made.begin(), made.end(), obj));
        obj->Release();
    }
    static constexpr KVRect PLAYER_BOX{1000, 1000, 1040, 1080};

    std::unique_ptr<kvtest::ObjectWorld> world;
    CPlayerMobile* player = nullptr;
    std::vector<CObj*> made;
};

TEST_F(RoofCutTest, AFloorMoreThanFourteenAboveInThePlayersCellCounts) {
    struct Case {
        const char* name;
        int graphic, z;
        int ceiling, roof;
    };
    const Case cases[] = {
        {"nothing", 0, 0, 127, 127},
        {"a floor 15 above", FLOOR, 15, 15, 16},
        {"a floor 14 above", FLOOR, 14, 127, 127},
        {"a floor 30 above", FLOOR, 30, 30, 30},
        {"a wall 30 above", WALL, 30, 30, 30},
        {"a roof 30 above", ROOF_TILE, 30, 127, 127},
        {"a roof with a surface 30 above", ROOF_FLOOR, 30, 30, 30},
        {"an awning 30 above", AWNING, 30, 127, 127},
        {"leaves 30 above", TREE, 30, 127, 127},
    };
    for (const Case& c : cases) {
        CObj* obj = c.graphic ? at(100, 100, c.z, c.graphic) : nullptr;
        DirtyRectList::setFullRedraw(false);
        DrawManager::UpdateRoofLevel();
        EXPECT_EQ(DrawManager::CeilingLevel(), c.ceiling) << c.name;
        EXPECT_EQ(DrawManager::RoofLevel(), c.roof) << c.name;
        if (obj) remove(obj);
    }
    // The lowest of two floors; a change of the levels redraws the view, the same levels do not.
    at(100, 100, 40, FLOOR);
    at(100, 100, 25, FLOOR);
    DrawManager::UpdateRoofLevel();
    EXPECT_EQ(DrawManager::RoofLevel(), 25);
    DirtyRectList::setFullRedraw(false);
    DrawManager::UpdateRoofLevel();
    EXPECT_FALSE(DirtyRectList::fullRedraw());
    // Not in a draw list: both levels 127, and the update stops there without a redraw.
    player->RemoveFromDrawList();
    DirtyRectList::setFullRedraw(false);
    DrawManager::UpdateRoofLevel();
    EXPECT_EQ(DrawManager::RoofLevel(), 127);
    EXPECT_EQ(DrawManager::CeilingLevel(), 127);
    EXPECT_FALSE(DirtyRectList::fullRedraw());
}

// A slot of the draw table lists every cell 64 apart: only the cell's own items count.
TEST_F(RoofCutTest, ItemsSixtyFourCellsAwayShareTheSlotButSetNoLevel) {
    struct Case {
        const char* name;
        int x, y, graphic;
    };
    const Case cases[] = {
        {"a floor 64 cells east of the player's cell", 164, 100, FLOOR},
        {"a floor 64 cells south of it", 100, 164, FLOOR},
        {"a roof 64 cells past the cell in front", 165, 101, ROOF_TILE},
    };
    for (const Case& c : cases) {
        CObj* obj = at(c.x, c.y, 30, c.graphic);
        DrawManager::UpdateRoofLevel();
        EXPECT_EQ(DrawManager::CeilingLevel(), 127) << c.name;
        EXPECT_EQ(DrawManager::RoofLevel(), 127) << c.name;
        remove(obj);
    }
}

TEST_F(RoofCutTest, ARoofInFrontHidesEveryRoofInViewAndTheFillFindsTheLowest) {
    CObj* farRoof = at(90, 95, 40, ROOF_TILE);
    CObj* wall = at(92, 95, 10, WALL);
    CObj* high = at(92, 96, 40, WALL);
    DrawManager::UpdateRoofLevel();
    EXPECT_FALSE(farRoof->IsHidden());
    EXPECT_FALSE(high->IsHidden());

    // Joined roof tiles, each within 6 of the one it is reached from, step down to 18; the one
    // 8 below its neighbour is not joined.
    at(101, 101, 30, ROOF_TILE);
    at(102, 101, 26, ROOF_TILE);
    at(103, 101, 22, ROOF_TILE);
    at(103, 102, 18, ROOF_TILE);
    at(104, 102, 10, ROOF_TILE);
    DrawManager::UpdateRoofLevel();
    EXPECT_EQ(DrawManager::CeilingLevel(), 18);
    EXPECT_EQ(DrawManager::RoofLevel(), 18);
    EXPECT_TRUE(farRoof->IsHidden());
    EXPECT_TRUE(high->IsHidden());   // at or above the roof level
    EXPECT_FALSE(wall->IsHidden());  // below it

    // The roof level never lies below pz + 16, however low the roof: a roof 15 above a player
    // at -3 is found first in its cell (the list is in height order) and joins no other.
    at(101, 101, 12, ROOF_TILE);
    player->z = -3;
    DrawManager::UpdateRoofLevel();
    EXPECT_EQ(DrawManager::CeilingLevel(), 12);
    EXPECT_EQ(DrawManager::RoofLevel(), 13);
}

TEST_F(RoofCutTest, TheFillStaysInsideTheDrawWindow) {
    // Roof tiles on the window's last column and, through the wrap of the visited table, on its
    // first: the fill must not step from one to the other.
    const int left = DrawMap_CornerX(), right = left + 63, y = DrawMap_CornerY() + 20;
    at(right - 1, y, 20, ROOF_TILE);
    at(right, y, 20, ROOF_TILE);
    at(left, y, 16, ROOF_TILE);
    DrawManager::ClearRoofFill();
    EXPECT_EQ(DrawManager::RoofFill(20, right - 1, y, 20), 20);
    // Inside the window the same pair is joined.
    at(right - 2, y, 16, ROOF_TILE);
    DrawManager::ClearRoofFill();
    EXPECT_EQ(DrawManager::RoofFill(20, right - 1, y, 20), 16);
    // A cell already visited is not entered again.
    EXPECT_EQ(DrawManager::RoofFill(30, right - 1, y, 20), 30);
}

TEST_F(RoofCutTest, APlantInFrontOfThePlayerHidesAllItsPiecesOnItsDiagonal) {
    const KVRect over{1010, 1010, 1030, 1030}, away{1300, 1300, 1310, 1310};
    // One plant along the diagonal x + y = 204: the piece over the player and two more at the
    // distances their graphics differ by.
    CObj* a = at(103, 101, 0, PLANT, over);
    CObj* b = at(104, 100, 0, PLANT + 1, away);
    CObj* c = at(105, 99, 0, PLANT + 2, away);
    CObj* offDiagonal = at(104, 101, 0, PLANT + 1, away);  // another diagonal
    CObj* wrongDistance = at(106, 98, 0, PLANT + 2, away);  // 3 away, graphics 2 apart
    CObj* otherPlant = at(104, 100, 0, OTHER_PLANT, away);
    CObj* tree = at(101, 101, 0, TREE, over);
    CObj* treeBehind = at(99, 100, 0, BUSH, over);
    CObj* treeAside = at(101, 102, 0, BUSH, away);
    DrawManager::UpdateRoofLevel();
    for (CObj* o : {a, b, c, tree}) EXPECT_TRUE(o->IsHidden()) << o->graphic << " at " << o->x << "," << o->y;
    for (CObj* o : {offDiagonal, wrongDistance, otherPlant, treeBehind, treeAside})
        EXPECT_FALSE(o->IsHidden()) << o->graphic << " at " << o->x << "," << o->y;

    // The world pass draws the hidden pieces translucent and the others as they are.
    DrawManager::SetViewOffset(900, 900);
    DrawManager::DrawWorldInRect(KVRect{0, 0, 640, 480});
    DrawManager::SetViewOffset(0, 0);
    for (CObj* o : {a, b, c, tree})
        EXPECT_EQ(static_cast<Piece*>(o)->drawn, (std::vector<uint32_t>{TileFlag::TRANSLUCENT})) << o->graphic;
    for (CObj* o : {offDiagonal, otherPlant, treeBehind})
        EXPECT_EQ(static_cast<Piece*>(o)->drawn, (std::vector<uint32_t>{0})) << o->graphic;

    // Between updates the answer is the cached one; the player stepping behind the plant
    // shows it again at the next update.
    player->setBounds(KVRect{0, 0, 1, 1});
    EXPECT_TRUE(a->IsHidden());
    DrawManager::UpdateRoofLevel();
    EXPECT_FALSE(a->IsHidden());
    EXPECT_FALSE(b->IsHidden());
}

TEST_F(RoofCutTest, ACreatureCoveredInAllFiveCellsIsHidden) {
    auto* creature = new CMobile(0x00000200, 400, 0);
    creature->PlaceInWorld(PackXY(110, 104), 0);
    EXPECT_FALSE(creature->IsHidden());
    const int cells[5][2] = {{0, 0}, {1, 1}, {1, 0}, {0, 1}, {2, 2}};
    std::vector<CObj*> cover;
    for (const auto& c : cells) cover.push_back(at(110 + c[0], 104 + c[1], 20, FLOOR));
    EXPECT_TRUE(creature->IsHidden());
    remove(cover[4]);
    EXPECT_FALSE(creature->IsHidden());
    // Cover 19 above is not high enough, a wall is no cover, a roof is.
    CObj* lowCover = at(112, 106, 19, FLOOR);
    EXPECT_FALSE(creature->IsHidden());
    remove(lowCover);
    CObj* wallCover = at(112, 106, 30, WALL);
    EXPECT_FALSE(creature->IsHidden());
    remove(wallCover);
    at(112, 106, 30, ROOF_TILE);
    EXPECT_TRUE(creature->IsHidden());

    // At or above the roof level a creature is hidden whatever covers it.
    auto* above = new CMobile(0x00000201, 400, 0);
    above->PlaceInWorld(PackXY(95, 100), 16);
    at(100, 100, 15, FLOOR);
    DrawManager::UpdateRoofLevel();
    ASSERT_EQ(DrawManager::RoofLevel(), 16);
    EXPECT_TRUE(above->IsHidden());
    above->z = 15;
    EXPECT_FALSE(above->IsHidden());
    // The player is hidden only out of its draw list.
    EXPECT_FALSE(player->IsHidden());
    player->z = 40;
    EXPECT_FALSE(player->IsHidden());
    delete creature;
    delete above;
}

}  // namespace
