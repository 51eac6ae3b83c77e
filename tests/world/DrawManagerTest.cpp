// The per-cell draw lists: the visible-cell list, the insertion order and its ties, the cell
// rules of creatures and the player, large-creature pieces, removal, the window's scroll and
// flush, the re-adding pass and the world pass over recording items.
#include "world/DrawManager.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "app/DisplayLinks.h"
#include "app/KVReport.h"
#include "support/Pixels.h"
#include "world/BackBuffer.h"
#include "world/GraphicManager.h"
#include "world/MapManager.h"
#include "world/objects.h"

namespace {

// What the items of a test did: their draws (name and rectangle) and releases, in order.
struct Journal {
    std::vector<std::string> draws;
    std::vector<KVRect> drawRects;
    std::vector<std::string> released;
    int adds = 0;
};

// A draw item of the tests: a land tile or another item with a key of its own, given bounds,
// dynamic or not, the player or not.
class TestItem : public CDrawItem {
public:
    TestItem(Journal& j, std::string name, int16_t px, int16_t py, int16_t pz, int32_t key) : j(j), name(std::move(name)), key(key) {
        SetPosition(px, py, pz);
    }
    void UpdateBounds() override { setBounds(given); }
    void AddToDrawList() override {
        if (inList) RemoveFromDrawList();
        ++j.adds;
        LinkIntoCell(x, y, key);
        FinishListing();
    }
    void Draw(const KVRect& r) override {
        j.draws.push_back(name);
        j.drawRects.push_back(r);
    }
    void Release() override {
        j.released.push_back(name);
        delete this;
    }
    bool IsMapTile() const override { return land; }
    bool IsDynamic() const override { return dynamic; }
    bool IsPlayer() const override { return player; }
    bool IsHidden() const override { return hidden || CDrawItem::IsHidden(); }

    Journal& j;
    std::string name;
    int32_t key;
    KVRect given{0, 0, 10, 10};
    bool land = false;
    bool dynamic = true;
    bool player = false;
    bool hidden = false;
};

// A creature of the tests: listed by the creature or the player rules with its shift, and
// with pieces below its anchor row when its body is below 400.
class TestCreature : public TestItem {
public:
    using TestItem::TestItem;
    bool IsContainer() const override { return true; }
    bool IsMobile() const override { return true; }
    void AddToDrawList() override {
        if (inList) RemoveFromDrawList();
        ++j.adds;
        UpdateBounds();
        int32_t dx = 0, dy = 0;
        if (player && stepping) {
            PlayerStepFrontCell(direction, dx, dy);
        } else if (!player && moving) {
            CreatureFrontCell(direction, dx, dy);
        }
        int32_t cx = 0, cy = 0;
        ShiftedCell(x + dx, y + dy, shift, cx, cy);
        listedX = cx;
        listedY = cy;
        LinkIntoCell(cx, cy, key);
        FinishListing();
        if (body < 400) pieces.Make(*this, cx, cy, anchorRow);
    }
    void RemoveFromDrawList() override {
        if (!inList) return;
        pieces.Release();
        CDrawItem::RemoveFromDrawList();
    }
    ~TestCreature() override { pieces.Release(); }

    int32_t direction = 0;
    bool moving = false;
    bool stepping = false;
    int32_t shift = 0;
    int32_t body = 400;
    int32_t anchorRow = 0;
    int32_t listedX = 0, listedY = 0;
    BigMobPieces pieces;
};

constexpr int CENTRE = 100;
constexpr int CORNER = CENTRE - 32;

class DrawManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        KVReport::resetForTest();
        ResetDisplayLinks();
        ResetBackBufferForTest();
        GraphicManager::setGameplayWindowPixelWidthAndHeight(640, 480);
        ASSERT_TRUE(BackBuffer::create(640, 480));
        BuildVisibleCellList();
        DrawMap_Clear();
        DrawManager::belowGround = false;
        DrawManager::SetViewOffset(0, 0);
        MapManager::SetCenter(CENTRE, CENTRE, 0, -1);
        DrawMap_ScrollTo();
        // A centre change marks the whole view dirty; the tests start from an empty list.
        DirtyRectList::clear();
        DirtyRectList::setFullRedraw(false);
    }
    void TearDown() override {
        // Every item still listed goes, statics too.
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                while (CDrawItem* i = DrawMap_Head(x, y)) {
                    i->Unlink();
                    i->Release();
                }
            }
        }
        DrawMap_Clear();
        MapManager::SetCenter(0, 0, 0, -1);
        DrawManager::belowGround = false;
        DrawManager::SetViewOffset(0, 0);
        ResetBackBufferForTest();
        ResetDisplayLinks();
        GraphicManager::shutdown();
    }

    TestItem* item(const char* name, int dx, int dy, int z, int32_t key) {
        return new TestItem(j, name, int16_t(CORNER + dx), int16_t(CORNER + dy), int16_t(z), key);
    }
    TestItem* listed(const char* name, int dx, int dy, int z, int32_t key) {
        TestItem* t = item(name, dx, dy, z, key);
        t->AddToDrawList();
        return t;
    }
    TestItem* land(const char* name, int dx, int dy, int z) {
        TestItem* t = item(name, dx, dy, z, DrawKey::mapTile(z));
        t->land = true;
        return t;
    }
    // The names in the list of map cell (x, y), head first.
    static std::vector<std::string> names(int x, int y) {
        std::vector<std::string> out;
        const CDrawItem* prev = nullptr;
        for (CDrawItem* i = DrawMap_Head(x, y); i; i = i->next) {
            EXPECT_EQ(i->prev, prev) << "back link of " << static_cast<TestItem*>(i)->name;
            out.push_back(static_cast<TestItem*>(i)->name);
            prev = i;
        }
        return out;
    }
    static std::vector<std::string> namesAt(int dx, int dy) { return names(CORNER + dx, CORNER + dy); }
    Journal j;
};

using Names = std::vector<std::string>;

TEST_F(DrawManagerTest, VisibleCellListRunsBackToFront) {
    ASSERT_EQ(VisibleCellCount(), 1977);
    EXPECT_EQ(VisibleCellAt(0), 30 * 64 + 1);
    EXPECT_EQ(VisibleCellAt(1976), 34 * 64 + 63);
    int expected = 0;
    for (int dy = 0; dy < 64; ++dy) {
        for (int dx = 0; dx < 64; ++dx) expected += (std::abs(dx - dy) <= 29 && dx + dy >= 31 && dx + dy <= 97);
    }
    EXPECT_EQ(expected, 1977);
    for (int i = 0; i < VisibleCellCount(); ++i) {
        const int e = VisibleCellAt(i), dx = e & 63, dy = e >> 6;
        ASSERT_LE(std::abs(dx - dy), 29) << i;
        ASSERT_TRUE(dx + dy >= 31 && dx + dy <= 97) << i;
        if (i == 0) continue;
        const int p = VisibleCellAt(i - 1), pdx = p & 63, pdy = p >> 6;
        ASSERT_TRUE(pdx + pdy < dx + dy || (pdx + pdy == dx + dy && pdx < dx)) << "entry " << i << " out of order";
    }
}

TEST_F(DrawManagerTest, InsertionTies) {
    struct Case {
        const char* name;
        bool landFirst;  // the land tile is listed before the item
        int landZ;
        int32_t itemKey;
    };
    // An item of key 4 against land at z 5 (key 4), and an item of flag bit 0 at z 5 (key 4)
    // against flat land at z 5.
    const Case cases[] = {
        {"land first, equal keys", true, 5, 4},
        {"item first, equal keys", false, 5, 4},
        {"item of flag bit 0 first", false, 5, DrawKey::object(5, 1, 0)},
        {"land first, item of flag bit 0", true, 5, DrawKey::object(5, 1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestItem* l = land("land", 40, 30, c.landZ);
        TestItem* i = item("item", 40, 30, 5, c.itemKey);
        ASSERT_EQ(l->key, 4);
        ASSERT_EQ(i->key, 4);
        if (c.landFirst) {
            l->AddToDrawList();
            i->AddToDrawList();
        } else {
            i->AddToDrawList();
            l->AddToDrawList();
        }
        EXPECT_EQ(namesAt(40, 30), (Names{"land", "item"}));
        delete l;
        delete i;
        EXPECT_EQ(namesAt(40, 30), Names{});
    }

    // Equal keys: the later one is drawn later; smaller keys stand in front.
    listed("a", 40, 30, 3, 7);
    listed("b", 40, 30, 3, 7);
    listed("low", 40, 30, 0, 2);
    listed("high", 40, 30, 9, 9);
    listed("c", 40, 30, 3, 7);
    EXPECT_EQ(namesAt(40, 30), (Names{"low", "a", "b", "c", "high"}));
    CDrawItem* top = DrawMap_GetTopItem(CORNER + 40, CORNER + 30);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(static_cast<TestItem*>(top)->name, "high");
    EXPECT_EQ(DrawMap_GetTopItem(CORNER + 41, CORNER + 30), nullptr);
}

TEST_F(DrawManagerTest, ListingStoresKeyColumnRowAndMarksDirty) {
    TestItem* i = item("i", 40, 30, 3, 7);
    i->given = {100, 50, 120, 80};
    DrawManager::SetViewOffset(90, 40);
    i->AddToDrawList();
    EXPECT_EQ(i->inList, 1);
    EXPECT_EQ(i->drawKey, 7);
    EXPECT_EQ(i->screenColumn, i->x + MapManager::mapWidth() - i->y);
    EXPECT_EQ(i->screenRow, i->x + i->y);
    EXPECT_EQ(DirtyRectList::snapshot(), (std::vector<KVRect>{{10, 10, 30, 40}}));

    // A hidden item is listed without marking.
    DirtyRectList::clear();
    TestItem* h = item("h", 41, 30, 3, 7);
    h->given = {100, 50, 120, 80};
    h->hidden = true;
    h->AddToDrawList();
    EXPECT_EQ(DirtyRectList::count(), 0);
    EXPECT_EQ(namesAt(41, 30), Names{"h"});
}

TEST_F(DrawManagerTest, CellShiftAndFrontCells) {
    EXPECT_EQ(CellShiftFor(22), 0);
    EXPECT_EQ(CellShiftFor(23), 1);
    EXPECT_EQ(CellShiftFor(70), 2);
    EXPECT_EQ(CellShiftFor(-40), 0);

    struct Front {
        int dx, dy;
    };
    const Front creature[8] = {{0, 1}, {0, 1}, {0, 0}, {0, 0}, {0, 0}, {1, 0}, {1, 0}, {1, 1}};
    const Front player[8] = {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 1}, {0, 0}, {0, 0}};
    for (int d = 0; d < 8; ++d) {
        int32_t dx = -9, dy = -9;
        CreatureFrontCell(d, dx, dy);
        EXPECT_EQ(dx, creature[d].dx) << "creature, direction " << d;
        EXPECT_EQ(dy, creature[d].dy) << "creature, direction " << d;
        PlayerStepFrontCell(d, dx, dy);
        EXPECT_EQ(dx, player[d].dx) << "player, direction " << d;
        EXPECT_EQ(dy, player[d].dy) << "player, direction " << d;
    }

    // Listed: a moving creature facing 7 with shift 2 goes to (x + 1 + 2, y + 1 - 2); standing,
    // it keeps its own cell shifted; the stepping player facing 3 goes to (x + 1, y + 1).
    auto* c = new TestCreature(j, "c", CORNER + 20, CORNER + 20, 0, 0);
    c->direction = 7;
    c->moving = true;
    c->shift = 2;
    c->AddToDrawList();
    EXPECT_EQ(namesAt(23, 19), Names{"c"});
    c->moving = false;
    c->AddToDrawList();
    EXPECT_EQ(namesAt(23, 19), Names{});
    EXPECT_EQ(namesAt(22, 18), Names{"c"});

    auto* p = new TestCreature(j, "p", CORNER + 30, CORNER + 30, 0, 0);
    p->player = true;
    p->direction = 3;
    p->moving = true;  // the creature rule does not apply to the player
    p->AddToDrawList();
    EXPECT_EQ(namesAt(30, 30), Names{"p"});
    p->stepping = true;
    p->AddToDrawList();
    EXPECT_EQ(namesAt(31, 31), Names{"p"});
}

TEST_F(DrawManagerTest, ShiftAndPiecesStopAtTheWindowEdge) {
    int32_t x = 0, y = 0;
    ShiftedCell(CORNER + 60, CORNER + 40, 10, x, y);  // three cells to the right edge
    EXPECT_EQ(x - CORNER, 63);
    EXPECT_EQ(y - CORNER, 37);
    ShiftedCell(CORNER + 10, CORNER + 2, 10, x, y);  // two cells to the top edge
    EXPECT_EQ(x - CORNER, 12);
    EXPECT_EQ(y - CORNER, 0);
    ShiftedCell(CORNER + 10, CORNER + 20, 5, x, y);
    EXPECT_EQ(x - CORNER, 15);
    EXPECT_EQ(y - CORNER, 15);

    // A corrupt frame 10,000 pixels tall below a creature near the bottom edge.
    auto* c = new TestCreature(j, "c", CORNER + 20, CORNER + 60, 0, 5);
    c->body = 300;
    c->anchorRow = 1000;
    c->given = {0, 900, 50, 11000};
    c->AddToDrawList();
    ASSERT_EQ(c->pieces.count(), 3);
    EXPECT_EQ(c->pieces.at(2)->y - CORNER, 63);
}

TEST_F(DrawManagerTest, ALargeCreatureGetsPiecesInFrontOfIt) {
    auto* c = new TestCreature(j, "big", CORNER + 20, CORNER + 20, 0, 5);
    c->body = 300;
    c->anchorRow = 1000;
    c->given = {400, 900, 480, 1100};  // 100 rows below the anchor
    DrawManager::SetViewOffset(0, 800);
    c->AddToDrawList();
    ASSERT_EQ(c->pieces.count(), 3);
    const int32_t bands[3][2] = {{1000, 1044}, {1044, 1088}, {1088, 1100}};
    for (int g = 0; g < 3; ++g) {
        SCOPED_TRACE(g);
        CBigMobComponent* p = c->pieces.at(g);
        EXPECT_EQ(p->x, c->x + g + 1);
        EXPECT_EQ(p->y, c->y + g + 1);
        EXPECT_EQ(p->bounds(), (KVRect{400, bands[g][0], 480, bands[g][1]}));
        EXPECT_EQ(p->drawKey, 5);
        EXPECT_EQ(p->screenColumn, c->screenColumn);
        EXPECT_EQ(p->inList, 1);
        EXPECT_EQ(DrawMap_Head(p->x, p->y), p);
    }

    // A piece draws its owner cut to its band; the owner is drawn once for itself.
    const KVRect view{0, 0, 640, 480};
    DrawManager::DrawWorldInRect(view);
    ASSERT_EQ(j.draws.size(), 4u);
    EXPECT_EQ(j.drawRects[0], view);
    EXPECT_EQ(j.drawRects[1], (KVRect{0, 200, 640, 244}));
    EXPECT_EQ(j.drawRects[3], (KVRect{0, 288, 640, 300}));

    // Listed again without a tail below the anchor, it has no pieces; a flush of a piece's cell
    // before its owner goes leaves the owner's pieces sound.
    c->given = {400, 900, 480, 1000};
    c->AddToDrawList();
    EXPECT_EQ(c->pieces.count(), 0);
    EXPECT_EQ(DrawMap_Head(c->x + 1, c->y + 1), nullptr);
    c->given = {400, 900, 480, 1050};
    c->AddToDrawList();
    ASSERT_EQ(c->pieces.count(), 2);
    DrawMap_FlushCell((c->x + 1) & 63, (c->y + 1) & 63);
    EXPECT_EQ(c->pieces.count(), 1);
    delete c;
    EXPECT_EQ(DrawMap_Head(CORNER + 22, CORNER + 22), nullptr);
}

TEST_F(DrawManagerTest, Removal) {
    struct Case {
        const char* name;
        int which;
        Names rest;
    };
    const Case cases[] = {{"head", 0, {"b", "c"}}, {"middle", 1, {"a", "c"}}, {"last", 2, {"a", "b"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestItem* items[3] = {item("a", 40, 30, 0, 1), item("b", 40, 30, 0, 2), item("c", 40, 30, 0, 3)};
        for (TestItem* i : items) i->AddToDrawList();
        DirtyRectList::clear();
        items[c.which]->RemoveFromDrawList();
        EXPECT_EQ(namesAt(40, 30), c.rest);
        EXPECT_EQ(items[c.which]->inList, 0);
        EXPECT_EQ(items[c.which]->next, nullptr);
        EXPECT_EQ(items[c.which]->prev, nullptr);
        EXPECT_EQ(DirtyRectList::count(), 1);
        for (TestItem* i : items) delete i;
    }

    // The cell rule changed while listed: a moved item and a creature that turned leave the
    // cells they were listed in.
    listed("a", 40, 30, 0, 1);
    TestItem* moved = listed("moved", 40, 30, 0, 1);
    listed("b", 40, 30, 0, 1);
    moved->x = int16_t(moved->x + 1);
    moved->RemoveFromDrawList();
    EXPECT_EQ(namesAt(40, 30), (Names{"a", "b"}));
    EXPECT_EQ(namesAt(41, 30), Names{});

    auto* c = new TestCreature(j, "c", CORNER + 20, CORNER + 20, 0, 0);
    c->moving = true;
    c->direction = 0;
    c->AddToDrawList();
    auto* behind = new TestCreature(j, "behind", CORNER + 20, CORNER + 21, 0, 0);
    behind->AddToDrawList();
    EXPECT_EQ(namesAt(20, 21), (Names{"c", "behind"}));
    c->direction = 3;
    c->RemoveFromDrawList();
    EXPECT_EQ(namesAt(20, 21), Names{"behind"});
    EXPECT_EQ(DrawMap_Head(CORNER + 20, CORNER + 21), behind);
    delete c;
}

TEST_F(DrawManagerTest, ScrollFlushesTheReusedColumnsAndRows) {
    struct Case {
        const char* name;
        int fromX, fromY, toX, toY;
        size_t flushed;
    };
    const int ww = MapManager::wrapWidth();
    const Case cases[] = {
        {"same centre", CENTRE, CENTRE, CENTRE, CENTRE, 0},
        {"one right", CENTRE, CENTRE, CENTRE + 1, CENTRE, 64},
        {"one left", CENTRE, CENTRE, CENTRE - 1, CENTRE, 64},
        {"one down", CENTRE, CENTRE, CENTRE, CENTRE + 1, 64},
        {"one diagonal", CENTRE, CENTRE, CENTRE + 1, CENTRE + 1, 127},
        {"63 right", CENTRE, CENTRE, CENTRE + 63, CENTRE, 63 * 64},
        {"64 right", CENTRE, CENTRE, CENTRE + 64, CENTRE, 4096},
        {"64 up", CENTRE, CENTRE, CENTRE, CENTRE - 64, 4096},
        {"across the wrap, east", ww - 1, CENTRE, 0, CENTRE, 64},
        {"across the wrap, west", 0, CENTRE, ww - 1, CENTRE, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapManager::SetCenter(c.fromX, c.fromY, 0, -1);
        DrawMap_ScrollTo();
        DrawMap_FlushAll();
        const int cornerX = c.fromX - 32, cornerY = c.fromY - 32;
        for (int dy = 0; dy < 64; ++dy) {
            for (int dx = 0; dx < 64; ++dx) {
                (new TestItem(j, "fill", int16_t(cornerX + dx), int16_t(cornerY + dy), 0, 0))->AddToDrawList();
            }
        }
        j.released.clear();
        MapManager::SetCenter(c.toX, c.toY, 0, -1);
        DrawMap_ScrollTo();
        EXPECT_EQ(j.released.size(), c.flushed);
        EXPECT_EQ(DrawMap_CornerX(), c.toX - 32);
        EXPECT_EQ(DrawMap_CornerY(), c.toY - 32);
        EXPECT_EQ(DrawMap_BaseX(), (c.toX - 32) & 63);
        EXPECT_EQ(DrawMap_BaseY(), (c.toY - 32) & 63);
        if (c.flushed == 64 && c.toX == c.fromX + 1) {
            // The column that went is the one whose slot the new right edge reuses.
            for (int y = 0; y < 64; ++y) EXPECT_EQ(DrawMap_Head(cornerX, y), nullptr);
            EXPECT_NE(DrawMap_Head(cornerX + 1, 0), nullptr);
        }
    }
}

TEST_F(DrawManagerTest, FlushKeepsStaticsAndListsThePlayerAgain) {
    TestItem* statik = item("static", 40, 30, 0, 1);
    statik->dynamic = false;
    TestItem* tile = land("land", 40, 30, 0);
    tile->dynamic = false;
    TestItem* dyn = item("dynamic", 40, 30, 0, 2);
    TestItem* player = item("player", 40, 30, 0, 3);
    player->player = true;
    for (TestItem* i : {statik, tile, dyn, player}) i->AddToDrawList();
    EXPECT_EQ(namesAt(40, 30), (Names{"land", "static", "dynamic", "player"}));
    DirtyRectList::setFullRedraw(false);
    j.adds = 0;

    DrawMap_FlushCell((CORNER + 40) & 63, (CORNER + 30) & 63);
    EXPECT_EQ(j.released, (Names{"land", "dynamic"}));
    EXPECT_EQ(namesAt(40, 30), (Names{"static", "player"}));
    EXPECT_EQ(j.adds, 1);
    EXPECT_TRUE(DirtyRectList::fullRedraw());
}

TEST_F(DrawManagerTest, ReAddingPassMeetsEachItemOnce) {
    TestItem* a = listed("a", 40, 30, 0, 4);
    TestItem* b = listed("b", 40, 30, 0, 4);
    listed("other", 40, 30, 0, 4);
    j.adds = 0;
    int picks = 0;
    DrawMap_ReAddItems([&](CDrawItem* i) {
        ++picks;
        return i == a || i == b;
    });
    EXPECT_EQ(picks, 3);
    EXPECT_EQ(j.adds, 2);
    EXPECT_EQ(namesAt(40, 30), (Names{"other", "a", "b"}));

    // Nothing in the table is an object yet, so an item art refresh lists nothing again.
    j.adds = 0;
    DrawMap_RefreshArt(0x4000 + 5);
    EXPECT_EQ(j.adds, 0);
}

TEST_F(DrawManagerTest, InvalidateChecksThePointer) {
    DrawManager::SetViewOffset(10, 20);
    TestItem* i = item("i", 40, 30, 0, 4);
    i->given = {100, 100, 150, 140};
    CDrawItem::Invalidate(i);  // not listed
    CDrawItem::Invalidate(nullptr);
    EXPECT_EQ(DirtyRectList::count(), 0);
    i->AddToDrawList();
    DirtyRectList::clear();
    CDrawItem::Invalidate(i);
    EXPECT_EQ(DirtyRectList::snapshot(), (std::vector<KVRect>{{90, 80, 140, 120}}));
    DirtyRectList::clear();
    CDrawItem* gone = i;
    delete i;
    EXPECT_EQ(DirtyRectList::count(), 1);  // the listed item's area, as it left
    DirtyRectList::clear();
    CDrawItem::Invalidate(gone);  // no longer a live object: nothing is read
    EXPECT_EQ(DirtyRectList::count(), 0);
}

TEST_F(DrawManagerTest, WorldPassDrawsTouchedItemsBackToFront) {
    DrawManager::SetViewOffset(1000, 2000);
    const KVRect r{100, 100, 200, 150};  // world 1100..1200 x 2100..2150
    auto at = [&](const char* name, int dx, int dy, KVRect b) {
        TestItem* t = item(name, dx, dy, 0, 0);
        t->given = b;
        t->AddToDrawList();
        return t;
    };
    // Listed front first; the pass draws by cell order, then list order.
    at("front", 38, 40, {1150, 2120, 1160, 2130});
    at("right of middle", 36, 34, {1150, 2120, 1160, 2130});
    at("middle", 35, 35, {1150, 2120, 1160, 2130});
    at("back", 15, 20, {1150, 2120, 1160, 2130});
    at("touches left", 10, 30, {1050, 2120, 1100, 2130});
    at("touches bottom", 11, 30, {1150, 2150, 1160, 2200});
    TestItem* beyond = at("beyond right", 12, 30, {1201, 2120, 1300, 2130});
    at("beyond top", 13, 30, {1150, 2000, 1160, 2099});
    at("outside the visible cells", 0, 0, {1150, 2120, 1160, 2130});
    TestItem* hidden = at("hidden", 15, 20, {1150, 2120, 1160, 2130});
    hidden->hidden = true;

    DrawManager::DrawWorldInRect(r);
    EXPECT_EQ(j.draws, (Names{"back", "touches left", "touches bottom", "middle", "right of middle", "front"}));
    for (const KVRect& got : j.drawRects) EXPECT_EQ(got, r);

    // Through the frame's dirty list and the display link.
    j.draws.clear();
    DirtyRectList::clear();
    KVRect d{150, 120, 160, 130};
    DirtyRect(&d);
    DrawDirtyRects();
    EXPECT_EQ(j.draws, (Names{"back", "middle", "right of middle", "front"}));

    // Bounds that change while listed are met where they are now, also far from the cell.
    j.draws.clear();
    beyond->setBounds({-5000, -9000, -4990, -8990});
    DrawManager::DrawWorldInRect(r);
    EXPECT_EQ(j.draws, (Names{"back", "touches left", "touches bottom", "middle", "right of middle", "front"}));
    j.draws.clear();
    DrawManager::DrawWorldInRect({-6000, -11100, -5900, -11000});
    EXPECT_EQ(j.draws, Names{"beyond right"});
}

TEST_F(DrawManagerTest, BelowGroundFillsTheRectangleFirst) {
    BackBuffer::fill(0x1234);
    const KVRect r{10, 20, 50, 40};
    DrawManager::belowGround = true;
    BackBuffer::setDrawBase(BackBuffer::baseForRect(r));
    DrawManager::DrawWorldInRect(r);
    BackBuffer::setDrawBase(0);
    const uint16_t* p = BackBuffer::pixels();
    int zeros = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            ASSERT_EQ(p[y * 640 + x], inside ? 0 : 0x1234) << x << "," << y;
            zeros += inside;
        }
    }
    EXPECT_EQ(zeros, 40 * 20);
    EXPECT_TRUE(kvtest::writePng555("DrawManagerTest_BelowGround.png", p, 640, 480, 640));

    // Above ground the pass leaves the pixels to the items.
    DrawManager::belowGround = false;
    BackBuffer::fill(0x1234);
    DrawManager::DrawWorldInRect(r);
    EXPECT_EQ(p[25 * 640 + 20], 0x1234);
}

TEST_F(DrawManagerTest, TileToScreen) {
    DrawManager::SetViewOffset(300, 400);
    int32_t sx = 0, sy = 0;
    GraphicManager::TileToScreen(10, 4, sx, sy);
    EXPECT_EQ(sx, (MapManager::mapWidth() + 10 - 4) * 22 - 300);
    EXPECT_EQ(sy, 14 * 22 - 400 + 20);
}

}  // namespace
