// Graphical effects: the traces of moving, fixed, bound and lightning effects update by update,
// the art orders, the dispatchers' types, the limits and the lifetimes of effects whose mobile
// goes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "gumps/Effects.h"
#include "gumps/Sequence.h"
#include "gumps/gumps.h"
#include "app/hue.h"
#include "support/ArtWriter.h"
#include "support/GumpArtWriter.h"
#include "support/GumpFixture.h"
#include "support/SampleCreatures.h"
#include "support/ReviewPng.h"
#include "support/TileDataWriter.h"
#include "world/AnimFrames.h"
#include "world/BackBuffer.h"
#include "world/DrawManager.h"
#include "world/GraphicManager.h"
#include "world/MapManager.h"
#include "world/Mobiles.h"
#include "world/PixelTables.h"
#include "world/SkipDrawHandler.h"
#include "world/animedit.h"
#include "world/objects.h"

namespace {

using Place = CEffectGump::Place;

constexpr uint16_t CYCLE = 0x36D4;  // three frames by its quality byte
constexpr uint16_t STILL = 0x3700;  // quality byte 0
constexpr uint16_t BIG = 0x3710;    // a picture larger than any creature's bounds
constexpr uint16_t ANIMATED = 0x3720;
constexpr uint16_t WALL = 0x0080;    // a tall static
constexpr int16_t CX = 100, CY = 100;
constexpr uint16_t CANVAS = 0x1CE7;

class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildPixelTables();
        kvtest::ItemTile cycle;
        cycle.quality = 3;
        tiles.setItem(CYCLE, cycle);
        tiles.setItem(STILL, kvtest::ItemTile{});
        for (int g : {int(CYCLE), CYCLE + 1, CYCLE + 2, int(STILL), int(BIG), int(ANIMATED), ANIMATED + 2, 14001,
                      14027})
            data.pair("artidx.mul").add(ART_ITEM_BASE + g, kvtest::encodeItemArt(picture(g == BIG ? 120 : 8, 6, g)));
        kvtest::ItemTile wall;
        wall.height = 20;
        tiles.setItem(WALL, wall);
        kvtest::ArtPicture wallPicture(30, 90);
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 30; ++x) wallPicture.set(x, y, 0x4210);
        data.pair("artidx.mul").add(ART_ITEM_BASE + WALL, kvtest::encodeItemArt(wallPicture));
        for (int a = 20000; a <= 20009; ++a)
            kvtest::AddGumpArt(data.pair("gumpidx.mul"), a, kvtest::GumpPicture(4, 10, uint16_t(0x7C00 | a % 31)));
        addData();
        world = kvtest::GumpWorld::over(tiles, data);
        // Cell (CX, CY, 0) projects to (320, 240) (its top corner).
        DrawManager::viewX = (MapManager::mapWidth() + CX - CY) * 22 - 320;
        DrawManager::viewY = (CX + CY) * 22 - 240;
    }
    void TearDown() override {
        Sequences::Clear();
        CGumpManager::CloseAllGumps();
        CGumpManager::CloseAllEffects();
        CGumpManager::FreeRetired();
        for (CMobile* m : mobiles) delete m;
        mobiles.clear();
        world.reset();
        ClearAnimData();
        SkipDrawHandler::shutdown();
        HueManager::shutdown();
        GraphicManager::setUse565(false);
    }
    // More of the installation, for a fixture of its own.
    virtual void addData() {}
    static kvtest::ArtPicture picture(int w, int h, int seed) {
        kvtest::ArtPicture p(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) p.set(x, y, uint16_t(0x0421 + seed * 7 + x + y * 3) | 0x0200);
        return p;
    }
    CMobile* mobile(uint32_t serial, int16_t x, int16_t y) {
        auto* m = new CMobile(serial, 400, 0);
        m->PlaceInWorld(PackXY(x, y), 0);
        m->UpdateBounds();
        mobiles.push_back(m);
        return m;
    }
    // The open effect gumps, front first.
    static std::vector<CEffectGump*> effects() {
        std::vector<CEffectGump*> out;
        for (CGump* g = CGumpManager::Front(); g; g = g->next)
            if (g->IsEffectGump() && g->IsOpen()) out.push_back(static_cast<CEffectGump*>(g));
        return out;
    }
    static CEffectGump* attach(CEffectGump* e) {
        e->Attach(nullptr);
        return e;
    }
    // Updates until the effect closes; the updates it took (limit + 1 when it stays).
    static int updatesToEnd(CEffectGump* e, int limit) {
        GumpRef ref(e);
        for (int n = 1; n <= limit; ++n) {
            e->Update();
            if (!ref) return n;
        }
        return limit + 1;
    }

    kvtest::TileDataWriter tiles;
    kvtest::DataSetWriter data;
    std::unique_ptr<kvtest::GumpWorld> world;
    std::vector<CMobile*> mobiles;
};

// A canvas of view pixels that the draw items draw into.
struct Canvas {
    static constexpr int32_t W = 640, H = 480;
    std::vector<uint16_t> px = std::vector<uint16_t>(size_t(W) * H, CANVAS);
    Canvas() { SetDrawTarget(DrawTarget{px.data(), 0, W, W, H}); }
    uint16_t at(int32_t x, int32_t y) const { return px[size_t(y) * W + x]; }
    int64_t drawn() const {
        int64_t n = 0;
        for (uint16_t p : px) n += p != CANVAS;
        return n;
    }
    void save(const std::string& name) const { kvtest::writeReviewPng555(name, px.data(), W, H, W); }
};

void Hues() {
    HueManager::shutdown();
    for (int k = 0; k < 32; ++k) HueManager::Table()[3].colors[k] = uint16_t(k << 10 | 1);
}

// Moving effects to a place: a hop shorter than one step ends at its first update and explodes
// there when asked; a far target is reached after all its steps, however many.
TEST_F(EffectsTest, MovingEffectsToAPlaceEndAfterTheirSteps) {
    struct Case {
        const char* what;
        Place to;
        uint8_t speed;
        bool explode;
        int updates;  // n + 1 where n = distance / (2 speed + 10)
    } cases[] = {
        {"a hop within one step", {CX + 1, CY, 0}, 20, true, 1},      // d 31 < 50
        {"the same cell", {CX, CY, 0}, 0, true, 1},                   // d 0
        {"a short flight", {CX + 4, CY, 0}, 0, false, 13},            // d 124, n 12
        {"a far target past 255 steps", {CX + 300, CY, 0}, 0, false, 934},  // d 9333, n 933
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Place from{CX, CY, 0};
        CEffectGump* e = attach(new CEffectGump(&from, nullptr, &c.to, nullptr, STILL, c.speed, true, c.explode, 0, 0));
        EXPECT_TRUE(std::isfinite(e->velocityX) && std::isfinite(e->velocityY));
        int32_t tx = 0, ty = 0;
        ProjectCell(c.to.x, c.to.y, c.to.z, true, tx, ty);
        int32_t lastX = e->x, lastY = e->y;
        GumpRef ref(e);
        int n = 0;
        while (ref && n < 2000) {
            lastX = e->x;
            lastY = e->y;
            e->Update();
            ++n;
        }
        EXPECT_EQ(n, c.updates);
        // It stops within a step of the target.
        EXPECT_LE(std::abs(lastX - tx), 2 * c.speed + 10);
        EXPECT_LE(std::abs(lastY - ty), 2 * c.speed + 10);
        const std::vector<CEffectGump*> left = effects();
        if (c.explode) {
            ASSERT_EQ(left.size(), 1u);
            EXPECT_EQ(left[0]->currentArt, 14001);
            EXPECT_TRUE(left[0]->stationary);
            EXPECT_EQ(left[0]->targetX, c.to.x);
            EXPECT_EQ(left[0]->counter, 13u);
        } else {
            EXPECT_TRUE(left.empty());
        }
        CGumpManager::CloseAllEffects();
    }
}

// An effect to a mobile that walks away follows it, turning its art only without the fixed
// direction, and arrives once within 24 pixels on both axes, exploding above it.
TEST_F(EffectsTest, AnEffectFollowsAWalkingMobileAndArrivesWithin24Pixels) {
    for (bool fixed : {false, true}) {
        SCOPED_TRACE(fixed ? "fixed direction" : "turning");
        CMobile* target = mobile(0x100 + fixed, CX + 8, CY);
        const Place from{CX, CY, 0};
        CEffectGump* e = attach(new CEffectGump(&from, nullptr, nullptr, target, CYCLE, 0, fixed, true, 0, 0));
        EXPECT_EQ(e->speedValue, 6);
        EXPECT_NEAR(std::hypot(e->velocityX, e->velocityY), 6.0, 1e-9);
        const uint8_t angle = e->angle;
        EXPECT_EQ(angle == 0, fixed);
        for (int i = 0; i < 5; ++i) e->Update();
        // The mobile steps away down the screen.
        CObjectManager::MoveObject(target, CX + 8, CY + 6, 0);
        target->UpdateBounds();
        GumpRef ref(e);
        int32_t lastX = 0, lastY = 0;
        bool turned = false;
        int n = 0;
        while (ref && n < 500) {
            lastX = e->x;
            lastY = e->y;
            e->Update();
            if (ref && e->angle != angle) turned = true;
            ++n;
        }
        ASSERT_LT(n, 500);
        EXPECT_EQ(turned, !fixed);
        int32_t tx = 0, ty = 0;
        ObjectScreenPoint(*target, tx, ty);
        EXPECT_LE(std::abs(tx - lastX), 24);
        EXPECT_LE(std::abs(ty - lastY), 24);
        EXPECT_GT(std::abs(tx - lastX) + std::abs(ty - lastY), 0) << "arrived by the reach, not on the point";
        const std::vector<CEffectGump*> left = effects();
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(left[0]->currentArt, 14027);
        EXPECT_EQ(left[0]->targetZ, 1) << "one above the mobile's cell";
        CGumpManager::CloseAllEffects();
    }
}

// A target straight below on the screen (no x difference) takes its cell step from y; one
// under the effect gives velocity 0; neither is ever NaN.
TEST_F(EffectsTest, NoScreenDifferenceGivesFiniteSteps) {
    CMobile* below = mobile(0x200, CX + 3, CY + 3);
    CMobile* here = mobile(0x201, CX, CY);
    CEffectGump* down = attach(new CEffectGump(nullptr, here, nullptr, below, STILL, 0, true, false, 0, 0));
    ASSERT_EQ(down->targetScreenX, down->x) << "the fixture puts the target straight below";
    EXPECT_EQ(down->velocityX, 0);
    EXPECT_GT(down->velocityY, 0);
    EXPECT_GT(down->drawItem->stepX, 0) << "the cells still move toward the target";
    EXPECT_GT(down->drawItem->stepY, 0);
    CEffectGump* still = attach(new CEffectGump(nullptr, here, nullptr, here, STILL, 0, false, false, 0, 0));
    EXPECT_EQ(still->velocityX, 0);
    EXPECT_EQ(still->velocityY, 0);
    EXPECT_EQ(still->drawItem->stepX, 0);
    EXPECT_EQ(updatesToEnd(still, 3), 1) << "it is there already";
}

// The art orders of a fixed effect of a three-frame art, and the frame delay speed gives.
TEST_F(EffectsTest, ArtOrdersAndFrameDelays) {
    struct Case {
        const char* what;
        bool backwards, pingPong;
        std::vector<int> arts;  // after each update, from the first art
    } cases[] = {
        {"cycle", false, false, {1, 2, 0, 1, 2, 0}},
        {"ping-pong", false, true, {1, 2, 1, 0, 1, 2}},
        {"backwards", true, false, {2, 1, 0, 2, 1, 0}},
        {"backwards ping-pong", true, true, {1, 2, 1, 0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CEffectGump* e = attach(new CEffectGump(Place{CX, CY, 0}, CYCLE, 10, 50, c.backwards, c.pingPong, 0, 0));
        EXPECT_EQ(e->frameDelay, 1);
        EXPECT_EQ(e->lastArt, CYCLE + 2);
        std::vector<int> seen;
        for (size_t i = 0; i < c.arts.size(); ++i) {
            e->Update();
            seen.push_back(e->currentArt - CYCLE);
        }
        EXPECT_EQ(seen, c.arts);
        e->Close();
    }
    struct Delay {
        uint8_t speed;
        uint8_t delay;
    } delays[] = {{10, 1}, {11, 0}, {12, 255}, {0, 11}};
    for (const Delay& d : delays) {
        CEffectGump* e = attach(new CEffectGump(Place{CX, CY, 0}, CYCLE, d.speed, 0, false, false, 0, 0));
        EXPECT_EQ(e->frameDelay, d.delay) << int(d.speed);
        e->Update();
        EXPECT_EQ(e->currentArt, d.delay <= 1 ? CYCLE + 1 : CYCLE) << "speed " << int(d.speed);
        e->Close();
    }
    // A quality byte of 0 stands still on its own art, never one below it.
    CEffectGump* still = attach(new CEffectGump(Place{CX, CY, 0}, STILL, 10, 0, true, false, 0, 0));
    EXPECT_EQ(still->lastArt, STILL);
    for (int i = 0; i < 3; ++i) {
        still->Update();
        EXPECT_EQ(still->currentArt, STILL);
    }
}

// An animated art steps through its entry's frames at the entry's interval.
TEST_F(EffectsTest, AnimatedArtsFollowTheirEntry) {
    AnimDataEntry& entry = AnimDataTable[ANIMATED];
    entry = AnimDataEntry{};
    entry.frameCount = 3;
    entry.frameOffsets[1] = 2;
    entry.frameOffsets[2] = -0x10;
    entry.interval = 2;
    entry.startPhase = 1;
    CEffectGump* e = attach(new CEffectGump(Place{CX, CY, 0}, ANIMATED, 0, 0, false, false, 0, 0));
    EXPECT_TRUE(e->animated);
    EXPECT_EQ(e->frameDelay, 1) << "the start phase";
    std::vector<int> seen;
    for (int i = 0; i < 7; ++i) {
        e->Update();
        seen.push_back(e->currentArt - ANIMATED);
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 2, -0x10, -0x10, 0, 0, 2}));
    // An offset that leads before the first item art draws nothing and sizes nothing.
    AnimDataTable[5] = entry;
    AnimDataTable[5].frameOffsets[0] = -10;
    CEffectGump* off = attach(new CEffectGump(Place{CX, CY, 0}, 5, 0, 0, false, false, 0, 0));
    EXPECT_EQ(off->ArtIndex(), 0);
    ASSERT_NE(off->drawItem, nullptr);
    EXPECT_TRUE(off->drawItem->bounds().empty());
}

// Stationary lives: duration 1 ends at the first update, 0 lasts 256 updates, lightning 6 with
// an art among 20000 to 20009 at every update.
TEST_F(EffectsTest, StationaryLifetimes) {
    EXPECT_EQ(updatesToEnd(attach(new CEffectGump(Place{CX, CY, 0}, CYCLE, 10, 1, false, false, 0, 0)), 300), 1);
    EXPECT_EQ(updatesToEnd(attach(new CEffectGump(Place{CX, CY, 0}, CYCLE, 10, 0, false, false, 0, 0)), 300), 256);
    EXPECT_EQ(updatesToEnd(attach(new CEffectGump(Place{CX, CY, 0}, CYCLE, 10, 9, false, false, 0, 0)), 300), 9);
    CMobile* m = mobile(0x300, CX, CY);
    CreateGraphicEffect(1, m, nullptr, 0, 0, 0, 0, 0, 0, 0, false, false, false, false);
    ASSERT_EQ(effects().size(), 1u);
    CEffectGump* bolt = effects()[0];
    EXPECT_TRUE(bolt->lightning);
    GumpRef ref(bolt);
    int updates = 0;
    while (ref && updates < 10) {
        EXPECT_GE(bolt->currentArt, 20000);
        EXPECT_LE(bolt->currentArt, 20009);
        bolt->Update();
        ++updates;
    }
    EXPECT_EQ(updates, 6);
}

// The dispatchers: the type's low 8 bits count; lightning and bound effects need an object; an
// unknown type makes nothing.
TEST_F(EffectsTest, DispatcherTypes) {
    CMobile* m = mobile(0x400, CX + 2, CY);
    const uint32_t here = uint32_t(CX) | uint32_t(CY) << 16, there = uint32_t(CX + 5) | uint32_t(CY) << 16;
    struct Case {
        const char* what;
        int32_t type;
        bool object;
        int made;
        bool stationary, lightning, bound;
    } cases[] = {
        {"moving", 0, false, 1, false, false, false},
        {"moving to the mobile", 0, true, 1, false, false, false},
        {"lightning", 1, true, 1, true, true, false},
        {"lightning without an object", 1, false, 0, false, false, false},
        {"fixed", 2, false, 1, true, false, false},
        {"bound", 3, true, 1, true, false, true},
        {"bound without an object", 3, false, 0, false, false, false},
        {"bound, type in its low 8 bits", 0x103, true, 1, true, false, true},
        {"type 4", 4, true, 0, false, false, false},
        {"type 255", 255, true, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMobile* object = c.object ? m : nullptr;
        CreateGraphicEffectEx(c.type, object, object, CYCLE, here, 0, there, 0, 1, 5, false, false, false, false, 33,
                              2);
        const std::vector<CEffectGump*> made = effects();
        ASSERT_EQ(int(made.size()), c.made);
        if (c.made) {
            EXPECT_EQ(made[0]->stationary, c.stationary);
            EXPECT_EQ(made[0]->lightning, c.lightning);
            EXPECT_EQ(made[0]->drawItem == nullptr, c.bound);
            EXPECT_EQ(made[0]->hue, 33u);
            EXPECT_EQ(made[0]->renderMode, 2u);
            EXPECT_EQ(m->boundEffects.size(), c.bound ? 1u : 0u);
            EXPECT_EQ(made[0]->parent, nullptr) << "at top level";
        }
        CGumpManager::CloseAllEffects();
        EXPECT_TRUE(m->boundEffects.empty());
    }
    // The move animations: speed 5, fixed direction, no explosion, no hue.
    CEffectGump* move = CreateMoveEffectPlaceToObject(CYCLE + 1, here, 0, m);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->speedValue, 16);
    EXPECT_EQ(move->angle, 0);
    EXPECT_FALSE(move->explode);
    EXPECT_EQ(move->lastArt, CYCLE + 1) << "a fixed-direction move does not cycle";
}

// Effects are never hit by the mouse and outlive the close-all operations but their own.
TEST_F(EffectsTest, NeverHitAndSurvivesCloseAll) {
    CEffectGump* e = attach(new CEffectGump(Place{CX, CY, 0}, BIG, 10, 0, false, false, 0, 0));
    GumpRef ref(e);
    EXPECT_NE(CGumpManager::GetGumpAt(e->x, e->y - 2, nullptr, 1), e);
    EXPECT_FALSE(e->IsPointInside(0, 0));
    CGumpManager::CloseClosable();
    CGumpManager::CloseClosableButKept();
    EXPECT_TRUE(ref);
    CGumpManager::CloseAllEffects();
    EXPECT_FALSE(ref);
}

// At most 512 effects show: one more is refused.
TEST_F(EffectsTest, AtMost512Effects) {
    const int32_t before = CEffectGump::LiveCount();
    for (int i = before; i < CEffectGump::MAX_LIVE; ++i)
        CreateGraphicEffect(2, nullptr, nullptr, CYCLE, uint32_t(CX) | uint32_t(CY) << 16, 0, 0, 0, 10, 0, false,
                            false, false, false);
    EXPECT_EQ(CEffectGump::LiveCount(), CEffectGump::MAX_LIVE);
    CreateGraphicEffect(2, nullptr, nullptr, CYCLE, uint32_t(CX) | uint32_t(CY) << 16, 0, 0, 0, 10, 0, false, false,
                        false, false);
    EXPECT_EQ(CEffectGump::LiveCount(), CEffectGump::MAX_LIVE);
    EXPECT_EQ(CreateMoveEffectPlaceToPlace(CYCLE, 0, 0, 0, 0), nullptr);
    CGumpManager::CloseAllEffects();
    EXPECT_EQ(CEffectGump::LiveCount(), 0);
}

// A mobile that dies takes the effects bound and flying to it; its bounds grew for the bound
// one while it lived.
TEST_F(EffectsTest, AMobileThatGoesClosesItsEffects) {
    CMobile* m = mobile(0x500, CX + 4, CY);
    const KVRect plain = m->bounds();
    CreateGraphicEffect(3, m, nullptr, BIG, 0, 0, 0, 0, 10, 0, false, false, false, false);
    ASSERT_EQ(m->boundEffects.size(), 1u);
    m->UpdateBounds();
    EXPECT_GE(m->bounds().right - m->bounds().left, 120) << "widened to the bound art";
    EXPECT_LT(plain.right - plain.left, 120);
    const Place from{CX, CY, 0};
    attach(new CEffectGump(&from, nullptr, nullptr, m, CYCLE, 0, false, true, 0, 0));
    CMobile* other = mobile(0x501, CX, CY + 4);
    attach(new CEffectGump(&from, nullptr, nullptr, other, CYCLE, 0, false, true, 0, 0));
    ASSERT_EQ(effects().size(), 3u);
    mobiles.erase(mobiles.begin());
    delete m;
    ASSERT_EQ(effects().size(), 1u);
    EXPECT_TRUE(effects()[0]->targetObject.get() == other);
    for (int i = 0; i < 3; ++i) CGumpManager::Update();
    CGumpManager::FreeRetired();
}

// The four ways of drawing an effect's art, unrotated through the span handlers and rotated
// through the rotated primitives, with and without a hue and a blend table, in both pixel
// formats; lightning through the transparent copy of its gump art.
TEST_F(EffectsTest, TheFourWaysOfDrawingAnEffect) {
    Hues();
    struct Way {
        const char* name;
        uint32_t hue, mode;
        SpanHandler handler;
        void (*rotated)(const ArtRecord*, const KVRect&, int32_t, int32_t, uint8_t, const KVRect&, int32_t);
    };
    const Way ways[] = {
        {"copy", 0, 0, CopyPixels16,
         [](const ArtRecord* a, const KVRect& s, int32_t x, int32_t y, uint8_t g, const KVRect& c, int32_t) {
             BlitRotated_Copy(a, s, x, y, g, c);
         }},
        {"hued", 3, 0, HueByGreenRun, BlitRotated_Hued},
        {"blend", 0, 2, TableBlendRun,
         [](const ArtRecord* a, const KVRect& s, int32_t x, int32_t y, uint8_t g, const KVRect& c, int32_t) {
             BlitRotated_Blend(a, s, x, y, g, c);
         }},
        {"hued blend", 3, 2, TableBlendHueByGreenRun, BlitRotated_HuedBlend},
    };
    const KVRect all{0, 0, Canvas::W, Canvas::H};
    for (bool wide : {false, true}) {
        GraphicManager::setUse565(wide);
        for (const Way& w : ways) {
            SCOPED_TRACE(std::string(w.name) + (wide ? " 5-6-5" : " 5-5-5"));
            // Unrotated: every pixel of the art through the handler over the canvas.
            CEffectGump* fixed = attach(new CEffectGump(Place{CX, CY, 0}, STILL, 10, 0, false, false, w.hue, w.mode));
            Canvas flat;
            fixed->drawItem->Draw(all);
            const KVRect b = fixed->drawItem->bounds();
            const int32_t sx = b.left - DrawManager::viewX, sy = b.top - DrawManager::viewY;
            EXPECT_EQ(b.right - b.left, 8);
            EXPECT_EQ(b.bottom - DrawManager::viewY, fixed->y) << "the art stands on the anchor";
            const kvtest::ArtPicture p = picture(8, 6, STILL);
            SetCurrentHueIndex(int32_t(w.hue));
            if (w.mode) SelectBlendTable(int32_t(w.mode));
            for (int y = 0; y < 6; ++y) {
                std::vector<uint16_t> row(8, CANVAS), got(8);
                w.handler(row.data(), p.pixels.data() + y * 8, 8);
                for (int x = 0; x < 8; ++x) got[size_t(x)] = flat.at(sx + x, sy + y);
                EXPECT_EQ(got, row) << "row " << y;
            }
            EXPECT_EQ(flat.drawn(), 48);
            flat.save(std::string("effect-flat-") + w.name + (wide ? "-565" : "-555") + ".png");

            // Rotated: a moving effect aimed down and right, drawn by the way's primitive.
            const Place from{CX, CY, 0}, to{CX + 6, CY, 0};
            CEffectGump* turned =
                attach(new CEffectGump(&from, nullptr, &to, nullptr, BIG, 0, false, false, w.hue, w.mode));
            ASSERT_NE(turned->angle, 0);
            turned->drawItem->UpdateBounds();
            Canvas rotated;
            turned->drawItem->Draw(all);
            const KVRect r = turned->drawItem->bounds();
            const int32_t rx = r.left - DrawManager::viewX, ry = r.top - DrawManager::viewY;
            Canvas expected;
            const ArtRecord* art = GetArtCacheItem(ART_ITEM_BASE + BIG);
            ASSERT_NE(art, nullptr);
            const int32_t left0 = turned->x - art->width() / 2, top0 = turned->y - art->height();
            if (w.mode) SelectBlendTable(int32_t(w.mode));
            w.rotated(art, KVRect{rx - left0, ry - top0, r.right - DrawManager::viewX - left0, r.bottom - DrawManager::viewY - top0},
                      rx, ry, turned->angle, all, int32_t(w.hue));
            EXPECT_EQ(rotated.px, expected.px);
            EXPECT_GT(rotated.drawn(), 500) << "the rotated picture is drawn";
            rotated.save(std::string("effect-rotated-") + w.name + (wide ? "-565" : "-555") + ".png");
            CGumpManager::CloseAllEffects();
        }
        // Lightning: its gump art, widened in 5-6-5.
        CMobile* m = mobile(0x600 + wide, CX, CY);
        CreateGraphicEffect(1, m, nullptr, 0, 0, 0, 0, 0, 0, 0, false, false, false, false);
        CEffectGump* bolt = effects()[0];
        bolt->drawItem->UpdateBounds();
        Canvas sky;
        bolt->drawItem->Draw(all);
        const uint16_t colour = uint16_t(0x7C00 | bolt->currentArt % 31);
        const int32_t lx = bolt->drawItem->bounds().left - DrawManager::viewX,
                      ly = bolt->drawItem->bounds().top - DrawManager::viewY;
        EXPECT_EQ(sky.at(lx + 1, ly + 1), wide ? GraphicManager::Widen565(colour) : colour);
        EXPECT_EQ(sky.drawn(), 40);
        EXPECT_EQ(ly + 10, bolt->y) << "lightning stands on the cell's top corner";
        sky.save(std::string("effect-lightning") + (wide ? "-565" : "-555") + ".png");
        CGumpManager::CloseAllEffects();
    }
}

// In the world pass an effect keeps its depth: behind a wall it is covered, in front of it
// it covers the wall. A glow bound to a mobile is drawn centred on the mobile's bounds.
TEST_F(EffectsTest, DepthOrderAndABoundGlowInTheWorldPass) {
    kvtest::ObjectWorld::AddPlayer();
    DrawManager::UpdateRoofLevel();
    CObj* wall = NewStaticObj(WALL);
    wall->PlaceInWorld(PackXY(CX + 1, CY + 1), 0);
    const KVRect view{0, 0, GraphicManager::getGameplayWindowPixelWidth(),
                      GraphicManager::getGameplayWindowPixelHeight()};
    auto pixel = [](int32_t x, int32_t y) { return BackBuffer::pixels()[BackBuffer::viewIndex(x, y)]; };
    struct Case {
        const char* what;
        Place at;
        bool covered;
    } cases[] = {{"behind the wall", {CX, CY, 0}, true}, {"in front of the wall", {CX + 3, CY + 3, 0}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CEffectGump* e = attach(new CEffectGump(c.at, BIG, 10, 0, false, false, 0, 0));
        std::fill(BackBuffer::pixels(), BackBuffer::pixels() + BackBuffer::width() * 480, CANVAS);
        DrawManager::DrawWorldInRect(view);
        const KVRect b = e->drawItem->bounds();
        const int32_t cx = (b.left + b.right) / 2 - DrawManager::viewX, cy = b.bottom - 2 - DrawManager::viewY;
        const KVRect w = wall->bounds();
        ASSERT_TRUE(cx >= w.left - DrawManager::viewX && cx < w.right - DrawManager::viewX)
            << "the fixture puts the wall across the effect";
        const kvtest::ArtPicture p = picture(120, 6, BIG);
        const uint16_t effectPixel = p.pixels[size_t(4 * 120 + (cx - (b.left - DrawManager::viewX)))];
        EXPECT_EQ(pixel(cx, cy), c.covered ? 0x4210 : effectPixel);
        kvtest::writeReviewPng555(std::string("effect-depth-") + (c.covered ? "behind" : "front") + ".png",
                                  BackBuffer::pixels(), view.right, view.bottom, BackBuffer::width());
        e->Close();
    }
    // The bound glow, hued and blended, over a mobile in front of the wall.
    Hues();
    CMobile* m = mobile(0x700, CX + 4, CY + 4);
    CreateGraphicEffectEx(3, m, nullptr, STILL, 0, 0, 0, 0, 10, 0, false, false, false, false, 3, 2);
    m->UpdateBounds();
    std::fill(BackBuffer::pixels(), BackBuffer::pixels() + BackBuffer::width() * 480, CANVAS);
    DrawManager::DrawWorldInRect(view);
    const KVRect mb = m->bounds();
    const int32_t gx = (mb.left + mb.right) / 2 - 4 - DrawManager::viewX, gy = (mb.top + mb.bottom) / 2 - 3 - DrawManager::viewY;
    const kvtest::ArtPicture p = picture(8, 6, STILL);
    SetCurrentHueIndex(3);
    SelectBlendTable(2);
    std::vector<uint16_t> row(8, CANVAS), got(8);
    TableBlendHueByGreenRun(row.data(), p.pixels.data(), 8);
    for (int x = 0; x < 8; ++x) got[size_t(x)] = pixel(gx + x, gy);
    EXPECT_EQ(got, row) << "the glow's first row, centred on the mobile";
    kvtest::writeReviewPng555("effect-bound-glow.png", BackBuffer::pixels(), view.right, view.bottom,
                              BackBuffer::width());
    wall->Release();
}

// With the sample's person bodies: an effect in the cell behind a creature is covered by it,
// one in a cell in front of it (and up to its height) covers it.
class EffectsCreatureTest : public EffectsTest {
protected:
    void addData() override {
        FillBodyTypeTable();
        kvtest::AddSampleCreatures(data);
    }
};

TEST_F(EffectsCreatureTest, DepthOrderBetweenAnEffectAndACreature) {
    kvtest::ObjectWorld::AddPlayer();
    DrawManager::UpdateRoofLevel();
    CMobile* person = mobile(0x800, CX + 1, CY + 1);
    person->AddToDrawList();
    const KVRect view{0, 0, GraphicManager::getGameplayWindowPixelWidth(),
                      GraphicManager::getGameplayWindowPixelHeight()};
    auto pixel = [](int32_t x, int32_t y) { return BackBuffer::pixels()[BackBuffer::viewIndex(x, y)]; };
    struct Case {
        const char* what;
        Place at;
        bool covered;
    } cases[] = {{"behind the creature", {CX, CY, 2}, true}, {"in front of it, raised", {CX + 2, CY + 2, 22}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CEffectGump* e = attach(new CEffectGump(c.at, BIG, 10, 0, false, false, 0, 0));
        std::fill(BackBuffer::pixels(), BackBuffer::pixels() + BackBuffer::width() * 480, CANVAS);
        DrawManager::DrawWorldInRect(view);
        const KVRect b = e->drawItem->bounds(), m = person->bounds();
        // The middle of the body (its bounds reach right for the shadow).
        const int32_t cx = m.left + kvtest::SampleCreatures::WIDTH / 2 - DrawManager::viewX;
        const int32_t cy = b.bottom - 3 - DrawManager::viewY;
        ASSERT_GT(cy + DrawManager::viewY, m.top);
        ASSERT_LT(cy + DrawManager::viewY, m.bottom) << "the fixture puts the effect across the creature";
        const kvtest::ArtPicture p = picture(120, 6, BIG);
        const uint16_t effectPixel = p.pixels[size_t(3 * 120 + (cx - (b.left - DrawManager::viewX)))];
        if (c.covered) {
            EXPECT_NE(pixel(cx, cy), effectPixel);
            EXPECT_NE(pixel(cx, cy), CANVAS) << "the creature is drawn there";
        } else {
            EXPECT_EQ(pixel(cx, cy), effectPixel);
        }
        kvtest::writeReviewPng555(std::string("effect-creature-") + (c.covered ? "behind" : "front") + ".png",
                                  BackBuffer::pixels(), view.right, view.bottom, BackBuffer::width());
        e->Close();
    }
}

}  // namespace
