// Picking: the draw item under a screen point, pixel-exact and front to back (items over their
// land tile, the exclusive right and bottom edges, transparent art pixels, double stacks, the
// graphics never hit, the transparency circle, creature frames, worn layers, hidden layers, the
// mount and the seated figure), and the nearest land tile under a point.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ConfigOptions.h"
#include "app/multcli.h"
#include "support/AnimWriter.h"
#include "support/ArtWriter.h"
#include "support/ObjectWorld.h"
#include "world/AnimFrames.h"
#include "world/CObj.h"
#include "world/DrawManager.h"
#include "world/MapManager.h"
#include "world/Mobiles.h"
#include "world/SeatedPose.h"
#include "world/SkipDrawHandler.h"
#include "world/objects.h"

namespace {

using kvtest::ArtPicture;

constexpr int LAND = 3;
constexpr int BLOCK = 800;      // 44 x 44 fully drawn
constexpr int HOLED = 801;      // 20 x 80 with one transparent pixel at (10, 10)
constexpr int BEHIND = 802;     // 20 x 40 fully drawn
constexpr int SMALL = 803;      // 4 x 2
constexpr int STACKED = 804;    // 4 x 2, stackable
constexpr int NO_ART = 805;
constexpr int TALL_WALL = 806;  // 20 high, for the transparency circle
constexpr int CLOAK = 807;      // worn, animation 500
constexpr int NEVER = 8605;
constexpr int SHIRT = 808;      // worn in layer 4, animation 501
constexpr int APRON = 809;      // worn in layer 24 (hides layers 3 and 4), no animation
constexpr int SEAT = 2863;      // a chair facing 2, offset 6
constexpr int HORSE = 16032;    // a mount item, animation 200

ArtPicture solid(int32_t w, int32_t h, uint16_t colour = 0x1234) {
    ArtPicture p(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) p.set(x, y, colour);
    return p;
}

kvtest::TileDataWriter pickTiles() {
    kvtest::TileDataWriter w;
    auto set = [&w](int id, uint32_t flags, uint8_t height, uint16_t animation = 0) {
        kvtest::ItemTile t;
        t.flags = flags;
        t.height = height;
        t.animation = animation;
        t.name = "thing";
        w.setItem(id, t);
    };
    for (int g : {BLOCK, HOLED, BEHIND, SMALL, NO_ART, NEVER, APRON, SEAT}) set(g, 0, 0);
    set(SHIRT, 0, 0, 501);
    set(HORSE, 0, 0, 200);
    set(STACKED, TileFlag::STACKABLE, 0);
    set(TALL_WALL, 0, 20);
    set(CLOAK, 0, 0, 500);
    return w;
}

kvtest::DataSetWriter pickArt() {
    kvtest::DataSetWriter data;
    kvtest::IndexedFileWriter& art = data.pair("artidx.mul");
    ArtPicture land(44, 44);
    for (int32_t y = 0; y < 44; ++y)
        for (int32_t x = 0; x < 44; ++x)
            if (kvtest::inLandDiamond(x, y)) land.set(x, y, 0x0300);
    art.add(LAND, kvtest::encodeLandArt(land));
    art.add(ART_ITEM_BASE + BLOCK, kvtest::encodeItemArt(solid(44, 44)));
    ArtPicture holed = solid(20, 80);
    holed.opaque[size_t(10) * 20 + 10] = 0;
    art.add(ART_ITEM_BASE + HOLED, kvtest::encodeItemArt(holed));
    art.add(ART_ITEM_BASE + BEHIND, kvtest::encodeItemArt(solid(20, 40)));
    art.add(ART_ITEM_BASE + SMALL, kvtest::encodeItemArt(solid(4, 2)));
    art.add(ART_ITEM_BASE + STACKED, kvtest::encodeItemArt(solid(4, 2)));
    art.add(ART_ITEM_BASE + NEVER, kvtest::encodeItemArt(solid(10, 10)));
    art.add(ART_ITEM_BASE + TALL_WALL, kvtest::encodeItemArt(solid(44, 60)));
    art.add(ART_ITEM_BASE + SEAT, kvtest::encodeItemArt(solid(2, 2)));
    return data;
}

// One animation record holding a picture as the given frame, every palette entry white.
std::string animRecordOf(const kvtest::AnimPicture& picture, int32_t frame) {
    std::array<uint16_t, 256> palette{};
    palette.fill(0x7FFF);
    std::vector<std::optional<kvtest::AnimFrameSpec>> frames(size_t(frame) + 1);
    frames[size_t(frame)] = kvtest::animFrameFromPicture(picture);
    return kvtest::animRecord(palette, frames);
}

kvtest::AnimPicture filled(int32_t w, int32_t h, uint8_t index) {
    kvtest::AnimPicture p(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) p.set(x, y, index);
    return p;
}

class PickingTest : public ::testing::Test {
protected:
    void SetUp() override { Option(BoolOption::UseCircleTrans) = 0; }
    void start() {
        world = std::make_unique<kvtest::ObjectWorld>(pickTiles(), data);
        player = kvtest::ObjectWorld::AddPlayer();
        player->PlaceInWorld(PackXY(90, 90), 0);
        DrawManager::UpdateRoofLevel();
        DrawManager::SetViewOffset(0, 0);
    }
    void TearDown() override {
        Option(BoolOption::UseCircleTrans) = 1;
        world.reset();
    }
    CObj* item(int x, int y, int graphic, int z = 0) {
        CObj* obj = NewStaticObj(graphic);
        obj->PlaceInWorld(PackXY(x, y), z);
        return obj;
    }
    static CDrawItem* land(int x, int y, int z = 0) {
        CMapTile* t = NewMapTile();
        t->Set(LAND, int16_t(x), int16_t(y), int16_t(z));
        t->AddToDrawList();
        return t;
    }
    static CDrawItem* pick(int32_t wx, int32_t wy, bool objectsOnly = false) {
        return DrawManager::GetItemAtPoint(wx - DrawManager::viewX, wy - DrawManager::viewY, objectsOnly);
    }

    kvtest::DataSetWriter data = pickArt();
    std::unique_ptr<kvtest::ObjectWorld> world;
    CPlayerMobile* player = nullptr;
};

TEST_F(PickingTest, AnItemWinsOverItsLandTileAndEdgesAreExclusive) {
    start();
    CDrawItem* ground = land(100, 100);
    CObj* small = item(100, 100, SMALL);
    const KVRect g = ground->bounds(), s = small->bounds();
    ASSERT_EQ(s.right - s.left, 4);
    ASSERT_EQ(s.bottom - s.top, 2);
    EXPECT_EQ(pick(s.left, s.top), small);
    EXPECT_EQ(pick(s.right - 1, s.bottom - 1), small);
    // The right and bottom edges are outside the item: the land diamond, where it lies there.
    auto landAt = [&](int32_t wx, int32_t wy) -> CDrawItem* {
        return kvtest::inLandDiamond(wx - g.left, wy - g.top) ? ground : nullptr;
    };
    ASSERT_NE(landAt(s.right, s.top), nullptr);
    EXPECT_EQ(pick(s.right, s.top), ground);
    EXPECT_EQ(pick(s.left, s.bottom), landAt(s.left, s.bottom));
    // Objects only: the land is passed over.
    EXPECT_EQ(pick(s.right, s.top, true), nullptr);
    EXPECT_EQ(pick(s.left, s.top, true), small);
    // The land diamond's corners: inside at its tips, outside in the box's corners.
    EXPECT_EQ(pick(g.left + 21, g.top), ground);
    EXPECT_EQ(pick(g.left, g.top), nullptr);
    EXPECT_EQ(pick(g.left, g.top + 21), ground);
    EXPECT_EQ(pick(g.right - 1, g.bottom - 1), nullptr);
    EXPECT_EQ(pick(g.left + 22, g.bottom - 1), ground);
    EXPECT_EQ(pick(g.right, g.top + 22), nullptr);

    // The item's own bounds tell where it is under DrawMap_FindNearestTile too: the land only.
    EXPECT_EQ(DrawMap_FindNearestTile(s.left, s.top), ground);
}

TEST_F(PickingTest, ATransparentPixelFallsThroughToWhatLiesBehind) {
    start();
    CObj* back = item(100, 100, BEHIND);
    CObj* front = item(101, 101, HOLED);
    const KVRect f = front->bounds(), b = back->bounds();
    ASSERT_EQ(f.left, b.left);
    const int32_t hx = f.left + 10, hy = f.top + 10;
    ASSERT_TRUE(hy >= b.top && hy < b.bottom);
    EXPECT_EQ(pick(hx, hy), back);
    EXPECT_EQ(pick(hx + 1, hy), front);
    // A hidden item is passed over as if it were not there.
    front->z = 127;
    EXPECT_EQ(pick(hx + 1, hy), back);
}

TEST_F(PickingTest, DoubleStacksTheGraphicsNeverHitAndTheArtlessDiamond) {
    start();
    CObj* stack = item(100, 100, STACKED);
    stack->amount = 2;
    stack->UpdateBounds();
    const KVRect s = stack->bounds();
    // The second copy lies 5 right and 5 down of the first.
    EXPECT_EQ(pick(s.left, s.top), stack);
    EXPECT_EQ(pick(s.left + 5, s.top + 5), stack);
    EXPECT_EQ(pick(s.left + 4, s.top + 5), nullptr);
    EXPECT_EQ(pick(s.left + 5, s.top), nullptr);

    CObj* never = item(104, 96, NEVER);
    const KVRect n = never->bounds();
    EXPECT_EQ(pick(n.left + 5, n.top + 5), nullptr);

    CObj* artless = item(110, 90, NO_ART);
    artless->setBounds(KVRect{5000, 5000, 5044, 5044});
    EXPECT_EQ(pick(5000 + 22, 5000 + 1), artless);
    EXPECT_EQ(pick(5000 + 1, 5000 + 1), nullptr);
}

TEST_F(PickingTest, AnObjectInsideTheTransparencyCircleIsNeverHit) {
    start();
    player->z = 0;
    DrawManager::SetViewOffset(1000, 500);
    CObj* wall = item(91, 91, TALL_WALL, 0);
    wall->setBounds(KVRect{1300, 700, 1344, 760});
    EXPECT_EQ(pick(1310, 710), wall);
    Option(BoolOption::UseCircleTrans) = 1;
    EXPECT_EQ(pick(1310, 710), nullptr);
}

TEST_F(PickingTest, CreaturesAreHitOnTheirFrameAndWornLayers) {
    // A creature facing south-east (not mirrored), standing: its body frame and its cloak's.
    start();
    auto* walker = new CMobile(0x00000300, 400, 0);
    walker->lightId = 4;  // its direction
    walker->PlaceInWorld(PackXY(100, 100), 0);
    walker->drawZ = 0;
    CItemObj* cloak = NewDynamicObj(0x40000300, CLOAK, 0);
    ASSERT_TRUE(cloak->EquipOn(walker, 5));
    cloak->displayGraphic = CLOAK;

    // The records the frame choice takes for the body and the cloak; a 10 x 20 body with a hole
    // and a 30 x 4 cloak along its foot.
    const AnimMobileState state = walker->AnimState();
    int32_t bodyRecord = 0, bodyFrame = 0, cloakRecord = 0, cloakFrame = 0;
    GetAnimFrame(400, walker->Direction(), uint32_t(walker->frameCounter), walker->GetActionFrame(),
                 walker->action + walker->repeatIndex, false, bodyRecord, bodyFrame, state);
    GetAnimFrame(500, walker->Direction(), uint32_t(walker->frameCounter), walker->GetActionFrame(),
                 walker->action + walker->repeatIndex, false, cloakRecord, cloakFrame, state);
    int32_t corpseRecord = 0, corpseFrame = 0;
    GetCorpseFrame(400, 4, corpseRecord, corpseFrame);
    ASSERT_GE(bodyRecord, 0);
    ASSERT_GE(cloakRecord, 0);
    ASSERT_GE(corpseRecord, 0);
    kvtest::AnimPicture body(10, 20), cape(30, 4);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 10; ++x)
            if (!(x == 5 && y == 5)) body.set(x, y, 7);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 30; ++x) cape.set(x, y, 9);
    const auto record = animRecordOf;
    delete walker;
    world.reset();
    data.pair("anim.idx").add(bodyRecord, record(body, bodyFrame));
    data.pair("anim.idx").add(cloakRecord, record(cape, cloakFrame));
    kvtest::AnimPicture fallen(12, 6);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 12; ++x) fallen.set(x, y, 3);
    data.pair("anim.idx").add(corpseRecord, record(fallen, corpseFrame));
    start();
    walker = new CMobile(0x00000300, 400, 0);
    walker->lightId = 4;
    walker->PlaceInWorld(PackXY(100, 100), 0);
    walker->drawZ = 0;
    cloak = NewDynamicObj(0x40000300, CLOAK, 0);
    ASSERT_TRUE(cloak->EquipOn(walker, 5));
    cloak->displayGraphic = CLOAK;

    // The anchor: one pixel right of the cell's column, 20 rows below its anchor row.
    const int32_t ax = 22 * (100 + MapManager::mapWidth() - 100) + 1, ay = 22 * 200 + 20;
    walker->setBounds(KVRect{ax - 40, ay - 40, ax + 40, ay + 10});
    EXPECT_EQ(pick(ax - 5, ay - 20), walker);  // the body's top-left pixel
    EXPECT_EQ(pick(ax - 5, ay - 21), nullptr);
    EXPECT_EQ(pick(ax, ay - 15), nullptr);     // the hole
    EXPECT_EQ(pick(ax + 1, ay - 15), walker);
    EXPECT_EQ(pick(ax - 15, ay - 1), walker);  // the cloak, outside the body
    EXPECT_EQ(pick(ax - 16, ay - 1), nullptr);
    EXPECT_EQ(pick(ax - 15, ay - 5), nullptr);
    // Walking: the frames follow the walk offset.
    EXPECT_EQ(pick(ax + 4, ay - 20), walker);
    walker->stepOffsetX = 6;
    EXPECT_EQ(pick(ax + 4, ay - 20), nullptr);
    EXPECT_EQ(pick(ax - 11, ay - 20), walker);
    walker->stepOffsetX = 0;
    // Layer 21 is never drawn, so never hit.
    walker->SetEquipment(5, nullptr);
    walker->SetEquipment(21, cloak);
    EXPECT_EQ(pick(ax - 15, ay - 1), nullptr);
    // A body of 1000 or more is never picked.
    walker->graphic = 1000;
    EXPECT_EQ(pick(ax - 5, ay - 20), nullptr);
    delete walker;

    // A corpse: its body in the amount field, its facing in the direction byte, its corpse
    // frame at its cell's anchor (one column on: 44 pixels right).
    auto* corpse = new CCorpse(0x40000400, Graphic::CORPSE);
    corpse->amount = 400;
    corpse->lightId = 4;
    corpse->PlaceInWorld(PackXY(101, 99), 0);
    corpse->setBounds(KVRect{ax + 44 - 30, ay - 30, ax + 44 + 30, ay + 10});
    EXPECT_EQ(pick(ax + 44 - 6, ay - 6), corpse);
    EXPECT_EQ(pick(ax + 44 + 5, ay - 1), corpse);
    EXPECT_EQ(pick(ax + 44 + 6, ay - 1), nullptr);
    EXPECT_EQ(pick(ax + 44, ay - 7), nullptr);
    corpse->amount = 1000;
    EXPECT_EQ(pick(ax + 44 - 6, ay - 6), nullptr);
    corpse->Release();
}

TEST_F(PickingTest, AMountIsHitAndALayerHiddenUnderAnotherWornItemIsNot) {
    // A mounted person facing south-east: a 10 x 20 body, a 30 x 4 cloak (layer 5) and a
    // 40 x 8 mount along its foot, a 50 x 12 shirt (layer 4) wider than all of them.
    start();
    auto dress = [](CMobile* m, bool withApron) {
        m->lightId = 4;
        m->PlaceInWorld(PackXY(100, 100), 0);
        m->drawZ = 0;
        const struct {
            uint32_t serial;
            int graphic;
            int layer;
        } worn[] = {{0x40000301, CLOAK, 5}, {0x40000302, SHIRT, 4}, {0x40000303, HORSE, 25}, {0x40000304, APRON, 24}};
        for (const auto& w : worn) {
            if (w.layer == 24 && !withApron) continue;
            CItemObj* item = NewDynamicObj(w.serial, uint16_t(w.graphic), 0);
            ASSERT_TRUE(item->EquipOn(m, w.layer));
            item->displayGraphic = uint16_t(w.graphic);
        }
    };
    auto* rider = new CMobile(0x00000301, 400, 0);
    dress(rider, true);
    const AnimMobileState state = rider->AnimState();
    ASSERT_TRUE(state.hasMount);
    struct Frame {
        int32_t animation;
        kvtest::AnimPicture picture;
    };
    const Frame frames[] = {{400, filled(10, 20, 1)}, {500, filled(30, 4, 1)}, {501, filled(50, 12, 1)},
                            {200, filled(40, 8, 1)}};
    for (const Frame& f : frames) {
        int32_t record = 0, frame = 0;
        GetAnimFrame(f.animation, rider->Direction(), uint32_t(rider->frameCounter), rider->GetActionFrame(),
                     rider->action + rider->repeatIndex, false, record, frame, state);
        ASSERT_GE(record, 0) << f.animation;
        data.pair("anim.idx").add(record, animRecordOf(f.picture, frame));
    }
    delete rider;
    world.reset();
    start();
    rider = new CMobile(0x00000301, 400, 0);
    dress(rider, true);
    rider->UpdateBounds();

    const int32_t ax = 22 * MapManager::mapWidth() + 1, ay = 22 * 200 + 20;
    EXPECT_EQ(pick(ax - 5, ay - 20), rider);   // the body
    EXPECT_EQ(pick(ax - 15, ay - 1), rider);   // the cloak, outside the body
    EXPECT_EQ(pick(ax - 20, ay - 8), rider);   // the mount's top-left pixel
    EXPECT_EQ(pick(ax + 19, ay - 1), rider);   // and its bottom-right one
    EXPECT_EQ(pick(ax - 21, ay - 8), nullptr);
    EXPECT_EQ(pick(ax - 20, ay - 9), nullptr);
    // The shirt lies under the apron: not drawn, not hit; without the apron it is.
    EXPECT_EQ(pick(ax - 24, ay - 11), nullptr);
    rider->Equipment(24)->Release();
    ASSERT_EQ(rider->Equipment(24), nullptr);
    EXPECT_EQ(pick(ax - 24, ay - 11), rider);
    EXPECT_EQ(pick(ax - 25, ay - 11), rider);
    EXPECT_EQ(pick(ax - 26, ay - 11), nullptr);
    delete rider;
}

TEST_F(PickingTest, ASeatedFigureIsHitOnItsSeatedPixelsAndHiddenIsNot) {
    // Standing frames of body 400 (actions 4 and 25, every facing): 10 x 40 and solid. The
    // seated figure bends them, so the standing frame's upper rows hold no seated pixel.
    const kvtest::AnimPicture standing = filled(10, 40, 1);
    for (int32_t offset = 0; offset < 5; ++offset)
        for (int32_t action : {4, 25}) data.pair("anim.idx").add(35000 + 5 * action + offset, animRecordOf(standing, 0));
    start();
    CObj* seat = item(100, 100, SEAT);
    auto* sitter = new CMobile(0x00000302, 400, 0);
    sitter->lightId = 3;
    sitter->PlaceInWorld(PackXY(100, 100), 0);
    sitter->drawZ = 0;
    ASSERT_TRUE(SeatedPose::IsSeated(sitter));
    sitter->UpdateBounds();
    const int32_t ax = 22 * MapManager::mapWidth() + 1, ay = 22 * 200 + 20;
    const KVRect b = sitter->bounds();
    ASSERT_EQ(b, (KVRect{ax - 5 - 16, ay - 40 - 16, ax + 5 + 16, ay + 32}));

    // Facing 2 on this chair: the upper body lowered 12 rows and the chair's 6 more, so the
    // figure's top is 22 above the anchor; above that, and right of it, lies nothing.
    EXPECT_EQ(pick(ax, ay - 12), sitter);
    EXPECT_EQ(pick(ax, ay - 22), sitter);
    EXPECT_EQ(pick(ax, ay - 23), nullptr);
    EXPECT_EQ(pick(ax, ay - 30), nullptr);  // inside the standing frame, not the seated one
    EXPECT_EQ(pick(ax + 20, ay - 12), nullptr);
    // The chair raised out of reach: standing, the standing frame answers again.
    seat->z = 5;
    ASSERT_FALSE(SeatedPose::IsSeated(sitter));
    sitter->UpdateBounds();
    EXPECT_EQ(pick(ax, ay - 30), sitter);
    seat->z = 0;
    sitter->UpdateBounds();
    ASSERT_TRUE(SeatedPose::IsSeated(sitter));

    // Hidden, seen by a player who does not see hidden: not drawn, so never picked.
    sitter->statusFlags = 0x80;
    EXPECT_EQ(pick(ax, ay - 12), nullptr);
    player->graphic = 987;
    EXPECT_EQ(pick(ax, ay - 12), sitter);
    delete sitter;
    seat->Release();
}

TEST_F(PickingTest, TheNearestLandTileCentreTheFrontmostOnTies) {
    start();
    CDrawItem* back = land(100, 100);
    CDrawItem* front = land(101, 100);  // 22 right and 22 down
    const KVRect b = back->bounds(), f = front->bounds();
    ASSERT_EQ(f.left - b.left, 22);
    ASSERT_EQ(f.top - b.top, 22);
    const int32_t bx = (b.left + b.right) >> 1, by = (b.top + b.bottom) >> 1;
    EXPECT_EQ(DrawMap_FindNearestTile(bx, by), back);
    EXPECT_EQ(DrawMap_FindNearestTile(bx + 12, by + 10), front);
    EXPECT_EQ(DrawMap_FindNearestTile(bx + 10, by + 10), back);
    EXPECT_EQ(DrawMap_FindNearestTile(bx + 11, by + 11), front);  // a tie
    EXPECT_EQ(DrawMap_FindNearestTile(b.left - 1, b.top), nullptr);
    EXPECT_EQ(DrawMap_FindNearestTile(f.right, f.bottom - 1), nullptr);
}

}  // namespace
