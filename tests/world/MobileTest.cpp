// Creatures and the action sequencer: traces of the sequencer's steps (delays, repeats and
// bounce, the backward start, counts of 0), the death flow with its corpse link, stopping a
// dying creature and the dying player, a release in the middle of a tick, notoriety and the
// criminal warning, and the frames per tile.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "app/CallRecord.h"
#include "app/ConfigOptions.h"
#include "app/multcli.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "support/ObjectWorld.h"
#include "support/SampleCreatures.h"
#include "world/MapManager.h"
#include "support/TileDataWriter.h"
#include "world/AnimFrames.h"
#include "world/AnimList.h"
#include "world/GraphicManager.h"
#include "world/Mobiles.h"
#include "world/WorldLinks.h"
#include "world/objects.h"

namespace {

using namespace kvtest;

class MobileTest : public ::testing::Test {
protected:
    void SetUp() override {
        CallRecord::enable(false);
        FillBodyTypeTable();
        world = std::make_unique<ObjectWorld>(TileDataWriter{}, DataSetWriter{});
        g_criminalWarning = 1;
    }
    void TearDown() override {
        world.reset();
        AnimList::Clear();
        g_criminalWarning = 1;
    }
    CMobile* creature(uint32_t serial, int32_t body, int32_t x = 100) {
        CMobile* m = new CMobile(serial, body, 0);
        m->PlaceInWorld(PackXY(x, 100), 0);
        return m;
    }
    std::unique_ptr<ObjectWorld> world;
};

using Trace = std::vector<std::pair<int, int>>;  // (frame, action + repeat index) per step

Trace StepUntilStopped(CMobile* m, int limit = 64) {
    Trace t{{m->frame, m->action + m->repeatIndex}};
    for (int i = 0; i < limit && m->actionPlaying; ++i) {
        AnimList::Step(m);
        if (m->actionPlaying) t.push_back({m->frame, m->action + m->repeatIndex});
    }
    return t;
}

TEST_F(MobileTest, ForwardRepeatsAndBounce) {
    CMobile* m = creature(0x100, 400);
    m->SetAnimation(10, 5, 0, 2, false, true);
    EXPECT_TRUE(AnimList::Contains(m));
    EXPECT_EQ(m->GetActionFrame(), 0);
    // The bounce plays the whole run back: the second repeat from its fourth frame, then the
    // first repeat from its last.
    const Trace want = {{0, 10}, {1, 10}, {2, 10}, {3, 10}, {4, 10}, {0, 11}, {1, 11}, {2, 11}, {3, 11}, {4, 11},
                        {3, 11}, {2, 11}, {1, 11}, {0, 11}, {4, 10}, {3, 10}, {2, 10}, {1, 10}, {0, 10}};
    EXPECT_EQ(StepUntilStopped(m), want);
    EXPECT_FALSE(m->actionPlaying);
    EXPECT_EQ(m->GetActionFrame(), -1);
    EXPECT_FALSE(AnimList::Contains(m));
    EXPECT_EQ(m->listMarker, -1);
    m->Release();
}

TEST_F(MobileTest, BackwardStartAndCountsOfZero) {
    CMobile* m = creature(0x100, 400);
    m->SetAnimation(3, 4, 0, 2, true, false);
    EXPECT_EQ(m->frame, 3);
    EXPECT_EQ(m->repeatIndex, 1);
    const Trace want = {{3, 4}, {2, 4}, {1, 4}, {0, 4}, {3, 3}, {2, 3}, {1, 3}, {0, 3}};
    EXPECT_EQ(StepUntilStopped(m), want);

    // Counts of 0 play one frame once, forwards or backwards.
    for (bool reverse : {false, true}) {
        m->SetAnimation(6, 0, 0, 0, reverse, false);
        EXPECT_EQ(m->frameCount, 1);
        EXPECT_EQ(m->repeatCount, 1);
        EXPECT_EQ(m->frame, 0);
        EXPECT_EQ(m->repeatIndex, 0);
        EXPECT_EQ(StepUntilStopped(m), (Trace{{0, 6}}));
    }
    m->Release();
}

TEST_F(MobileTest, AReleasedCreaturesWornItemsGoAsWornNotAsContents) {
    // What the worn items' release asks of the windows: a container window redrawn means an
    // item went as a content, which reads its picture (after the data cache stopped, at exit).
    static int redrawn, paperdolls;
    redrawn = paperdolls = 0;
    WorldLink().redrawContainerContents = [](uint32_t, const KVRect&) { ++redrawn; };
    WorldLink().invalidatePaperdolls = [](uint32_t) { ++paperdolls; };
    CMobile* m = creature(0x300, 400);
    auto* goods = new CContainerObj(0x40000300, 11000, 0, true);
    ASSERT_TRUE(goods->EquipOn(m, 26));
    CItemObj* shirt = NewDynamicObj(0x40000301, 0x0380, 0);
    ASSERT_TRUE(shirt->EquipOn(m, 5));
    paperdolls = 0;
    m->Release();
    EXPECT_EQ(redrawn, 0);
    EXPECT_EQ(paperdolls, 2) << "each worn item left its wearer as worn";
    EXPECT_EQ(CObjectManager::FindObject(0x40000300), nullptr);
    EXPECT_EQ(CObjectManager::FindObject(0x40000301), nullptr);
    ResetWorldLinks();
}

TEST_F(MobileTest, DelaysSpaceTheStepsAndAReleaseDuringATickHarmsNothing) {
    CMobile* quick = creature(0x100, 400, 100);
    CMobile* slow = creature(0x101, 400, 101);
    CMobile* dying = creature(0x102, 400, 102);
    quick->SetAnimation(0, 10, 0, 1, false, false);
    slow->SetAnimation(0, 10, 3, 1, false, false);
    // The dying creature goes first on the list and ends on the first step of this tick.
    AnimList::Stop(quick, 0);
    AnimList::Stop(slow, 0);
    dying->SetAnimation(0, 1, 0, 1, false, false);
    dying->deathPending = 1;
    quick->SetAnimation(0, 10, 0, 1, false, false);
    slow->SetAnimation(0, 10, 3, 1, false, false);
    ASSERT_EQ(AnimList::Count(), 3);
    std::vector<int> quickFrames, slowFrames;
    for (int tick = 1; tick <= 12; ++tick) {
        AnimList::Tick();
        quickFrames.push_back(quick->frame);
        slowFrames.push_back(slow->frame);
        if (tick == 2) {
            EXPECT_EQ(CObjectManager::FindObject(0x102), nullptr);  // released in this tick
            EXPECT_EQ(AnimList::Count(), 2);
        }
    }
    EXPECT_EQ(quickFrames, (std::vector<int>{0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6}));
    EXPECT_EQ(slowFrames, (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2}));
    quick->Release();
    slow->Release();
    EXPECT_EQ(AnimList::Count(), 0);
}

TEST_F(MobileTest, DeathLinksTheCorpseAndReleasesTheCreatureAtTheEnd) {
    CMobile* m = creature(0x200, 400);
    m->lightId = 5;
    CCorpse* corpse = new CCorpse(0x40000300, 8198);
    corpse->PlaceInWorld(PackXY(101, 100), 0);
    m->PlayDeathAnim(0x40000300, 0);

    // Hidden from look-ups by its serial at once; found through the corpse's link.
    EXPECT_EQ(CObjectManager::FindObject(0x200), nullptr);
    EXPECT_EQ(CObjectManager::FindObject(0x80000200), m);
    EXPECT_EQ(DeathLinkTable::FindCorpse(0x80000200), corpse);
    EXPECT_TRUE(CObjectManager::IsDeathLinked(0x40000300, 0));
    EXPECT_TRUE(CObjectManager::IsDeathLinked(0, 0x80000200));
    EXPECT_FALSE(CObjectManager::IsDeathLinked(0x40000301, 0x200));
    // A second link for the same corpse adds nothing.
    EXPECT_EQ(DeathLinkTable::Add(0x40000300, 0x80000999, 1, 1), 0);
    EXPECT_EQ(DeathLinkTable::Count(), 1);
    EXPECT_EQ(DeathLinkTable::At(0).mobileSerial, 0x80000200u);

    // The second death of a person (variant 0): action 22 over 5 frames.
    EXPECT_EQ(m->action, 22);
    EXPECT_EQ(m->frameCount, 5);
    EXPECT_EQ(m->deathPending, 1);
    for (int i = 0; i < 4; ++i) AnimList::Step(m);
    EXPECT_EQ(corpse->lightId, 0);
    AnimList::Step(m);  // the end: the corpse turns, the creature goes
    EXPECT_EQ(CObjectManager::FindObject(0x80000200), nullptr);
    EXPECT_EQ(AnimList::Count(), 0);
    EXPECT_EQ(DeathLinkTable::Count(), 0);
    EXPECT_EQ(corpse->lightId, 5 | 0x80);
    EXPECT_TRUE(corpse->inList);

    // Variant 1 leaves bit 7 clear.
    CMobile* other = creature(0x201, 400);
    other->lightId = 0x0B;  // direction 3
    CCorpse* second = new CCorpse(0x40000301, 8198);
    second->PlaceInWorld(PackXY(102, 100), 0);
    other->PlayDeathAnim(0x40000301, 1);
    EXPECT_EQ(other->action, 21);
    EXPECT_EQ(AnimList::Stop(other, 0), 1);
    EXPECT_EQ(second->lightId, 3);
    EXPECT_EQ(CObjectManager::FindObject(0x80000201), nullptr);
    corpse->Release();
    second->Release();
}

TEST_F(MobileTest, DeathActionsByBodyType) {
    struct Case {
        int32_t body;
        int32_t variant;
        int action;
        int frames;
    } const cases[] = {{1, 1, 2, 5}, {1, 0, 3, 5}, {144, 1, 8, 15}, {144, 0, 8, 15}, {200, 1, 8, 5},
                       {200, 0, 12, 5}, {400, 1, 21, 5}, {900, 0, 22, 5}, {2500, 1, 21, 5}};
    uint32_t serial = 0x300;
    for (const Case& c : cases) {
        CMobile* m = creature(serial++, c.body);
        m->PlayDeathAnim(0, c.variant);
        EXPECT_EQ(m->action, c.action) << c.body;
        EXPECT_EQ(m->frameCount, c.frames) << c.body;
        EXPECT_EQ(DeathLinkTable::Count(), 0);
        // No corpse: the end releases the creature all the same.
        EXPECT_EQ(AnimList::Stop(m, 0), 1);
    }
    EXPECT_EQ(MobileList().count, 0);
}

TEST_F(MobileTest, TheDyingPlayerOnlyClearsItsFlag) {
    CApp::playerSerial = 0x10;
    CApp::playerObject = new CPlayerMobile(0x10, 400, 0);
    CPlayerMobile* player = CApp::playerObject;
    player->PlaceInWorld(PackXY(100, 100), 0);
    player->SetAnimation(21, 5, 0, 1, false, false);
    player->deathPending = 1;
    EXPECT_EQ(AnimList::Stop(player, 0), 0);
    EXPECT_EQ(player->deathPending, 0);
    EXPECT_FALSE(player->actionPlaying);
    EXPECT_EQ(CObjectManager::Player(), player);
    EXPECT_EQ(MobileList().count, 1);
}

TEST_F(MobileTest, NotorietyAndTheCriminalWarning) {
    CMobile* m = creature(0x400, 400);
    m->SetNotoriety(6);
    EXPECT_FALSE(m->CanHelpFreely());
    EXPECT_EQ(g_criminalWarning, 1);
    m->SetNotoriety(106);
    EXPECT_EQ(g_criminalWarning, 1);
    EXPECT_EQ(m->GetNotoriety(), 6);
    EXPECT_EQ(g_criminalWarning, 0);
    EXPECT_FALSE(m->CanHelpFreely());
    EXPECT_TRUE(m->CanHarmFreely());
    struct Case {
        int32_t value;
        bool harm, help;
    } const cases[] = {{1, false, true}, {101, false, true}, {4, true, false}, {5, true, false}, {7, true, true},
                       {0, true, true}};
    for (const Case& c : cases) {
        m->SetNotoriety(c.value);
        EXPECT_EQ(m->CanHarmFreely(), c.harm) << c.value;
        EXPECT_EQ(m->CanHelpFreely(), c.help) << c.value;
    }
    CPlayerMobile player(0x11, 400, 0);
    player.SetNotoriety(1);
    EXPECT_TRUE(player.CanHarmFreely());
    player.SetNotoriety(5);
    EXPECT_TRUE(player.CanHelpFreely());
    EXPECT_TRUE(m->IsMobile());
    EXPECT_FALSE(m->IsGhost());
    m->Release();
    for (int32_t body : {402, 403}) {
        CMobile ghost(0x500, body, 0);
        EXPECT_TRUE(ghost.IsGhost());
    }
}

TEST_F(MobileTest, FramesPerTile) {
    GraphicManager::AnimInfoTable[400] = GraphicManager::AnimInfo{4, 2};
    GraphicManager::AnimInfoTable[50] = GraphicManager::AnimInfo{6, 3};
    CMobile* m = creature(0x600, 400);
    EXPECT_EQ(m->GetMovesPerTile(), 4);
    m->running = 1;
    EXPECT_EQ(m->GetMovesPerTile(), 2);
    m->falling = 1;
    m->fallHeight = 22;
    EXPECT_EQ(m->GetMovesPerTile(), 8);
    m->fallHeight = 32;
    EXPECT_EQ(m->GetMovesPerTile(), 8);
    m->Release();
    CMobile* big = creature(0x601, 1200);
    EXPECT_EQ(big->GetMovesPerTile(), 6);
    EXPECT_EQ(big->graphic, 50);
    big->Release();
    // The figurine pictures.
    EXPECT_EQ(MobileArtItem(5), 24861);
    EXPECT_EQ(MobileArtItem(292), 24871);
    EXPECT_EQ(MobileArtItem(400), 0);
}

TEST_F(MobileTest, StepSoundsOncePerStepFrame) {
    ResetConfigOptions();
    Option(BoolOption::Footsteps) = 1;
    CMobile* walker = creature(0x700, 400);
    // Walking (10 frames, counter modulo 9): frame 1 and frame 6 sound, once each however often
    // the frame is drawn.
    std::vector<int32_t> sounds;
    for (int32_t counter = 0; counter < 10; ++counter) {
        walker->frameCounter = counter;
        for (int draw = 0; draw < 3; ++draw) sounds.push_back(walker->PlayStepSound());
    }
    const std::vector<int32_t> want = {0, 0, 0, 299, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                       300, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(sounds, want);
    // The next step's frame 1 sounds again (counter 10 is frame 1).
    walker->frameCounter = 10;
    EXPECT_EQ(walker->PlayStepSound(), 299);

    // Mounted: 23 walking, 24 running (5 frames, counter modulo 4).
    CItemObj* mount = NewDynamicObj(0x40000700, 0x3EA2, 0);
    mount->EquipOn(walker, 25);
    ASSERT_EQ(walker->Equipment(25), mount);
    struct Case {
        int32_t running, counter, sound;
    } const mounted[] = {{0, 1, 299}, {0, 2, 0}, {1, 5, 297}, {1, 3, 298}, {1, 2, 0}};
    for (const Case& c : mounted) {
        walker->running = c.running;
        walker->frameCounter = c.counter;
        EXPECT_EQ(walker->PlayStepSound(), c.sound) << c.running << " " << c.counter;
    }
    walker->running = 0;
    walker->frameCounter = 1;
    walker->lastStepSound = -1;

    // Silent: footsteps off, ghosts, standing creatures, hidden ones, small bodies, bodies of
    // 1000 or more.
    Option(BoolOption::Footsteps) = 0;
    EXPECT_EQ(walker->PlayStepSound(), 0);
    Option(BoolOption::Footsteps) = 1;
    struct Silent {
        int32_t body;
        int32_t standing;
        uint8_t status;
    } const silent[] = {{402, 0, 0}, {403, 0, 0}, {400, 1, 0}, {400, 0, 0x80}, {200, 0, 0}, {1, 0, 0}, {1200, 0, 0}};
    uint32_t serial = 0x710;
    for (const Silent& c : silent) {
        CMobile* m = creature(serial++, c.body);
        m->standing = c.standing;
        m->statusFlags = c.status;
        m->frameCounter = 1;
        EXPECT_EQ(m->PlayStepSound(), 0) << c.body;
        m->Release();
    }
    // A playing action gives its own frame: action 3 on frame 6.
    walker->SetAnimation(3, 8, 0, 1, false, false);
    walker->frame = 6;
    EXPECT_EQ(walker->PlayStepSound(), 300);
    EXPECT_EQ(walker->PlayStepSound(), 0);
    walker->Release();
    ResetConfigOptions();
}

ObjectInfo Move(uint32_t serial, int32_t x, int32_t y, uint8_t direction, uint16_t body = 400) {
    ObjectInfo i;
    i.serial = serial;
    i.graphic = body;
    i.x = x;
    i.y = y;
    i.direction = direction;
    return i;
}

TEST_F(MobileTest, MovesQueueUpToFourAndAFifthIsShownAtOnce) {
    CObjectManager::HandleMove(Move(0x800, 100, 100, 2));
    auto* m = static_cast<CMobile*>(CObjectManager::FindObject(0x800));
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->IsMobile());
    EXPECT_EQ(m->queuedSteps, 0);  // its own place is no move
    EXPECT_EQ(m->Direction(), 2);
    CObjectManager::HandleMove(Move(0x800, 100, 100, 2));
    EXPECT_EQ(m->queuedSteps, 0);
    for (int i = 1; i <= 4; ++i) {
        CObjectManager::HandleMove(Move(0x800, 100 + i, 100, 0x82));
        EXPECT_EQ(m->queuedSteps, i);
        // The same move again queues nothing (with four queued, any move is a fifth).
        if (i == 4) continue;
        CObjectManager::HandleMove(Move(0x800, 100 + i, 100, 0x82));
        EXPECT_EQ(m->queuedSteps, i);
    }
    EXPECT_EQ(m->x, 100);
    EXPECT_EQ(m->stepQueue[3].x, 104);
    EXPECT_EQ(m->stepQueue[3].direction, 0x82);
    CObjectManager::HandleMove(Move(0x800, 110, 101, 0x84));
    EXPECT_EQ(m->queuedSteps, 0);
    EXPECT_EQ(m->x, 110);
    EXPECT_EQ(m->y, 101);
    EXPECT_EQ(m->stepCountdown, 1);
    EXPECT_EQ(m->Direction(), 4);
    EXPECT_EQ(m->running, 1);
    EXPECT_TRUE(m->inList);
    EXPECT_EQ(CObjectManager::ObjectsAt(110, 101)->size(), 1u);
    EXPECT_EQ(CObjectManager::ObjectsAt(100, 100), nullptr);
}

TEST_F(MobileTest, StepOffsetsByDirection) {
    struct Case {
        int32_t direction, d, m, x, y;
    } const cases[] = {
        {0, 3, 4, 16, -16}, {1, 3, 4, 33, 0},  {2, 3, 4, 16, 16},   {3, 3, 4, 0, 33},  {4, 3, 4, -16, 16},
        {5, 3, 4, -33, 0},  {6, 3, 4, -16, -16}, {7, 3, 4, 0, -33}, {8 + 1, 3, 4, 33, 0},
        {0, 4, 5, 17, -17}, {1, 4, 5, 35, 0},  {4, 4, 5, -17, 17},  {6, 1, 5, -4, -4}, {7, 2, 5, 0, -17},
        {3, 0, 5, 0, 0},
    };
    for (const Case& c : cases) {
        int32_t x = 99, y = 99;
        StepOffsets(c.direction, c.d, c.m, x, y);
        EXPECT_EQ(x, c.x) << c.direction << " " << c.d << "/" << c.m;
        EXPECT_EQ(y, c.y) << c.direction << " " << c.d << "/" << c.m;
    }
}

TEST_F(MobileTest, TheWorldTickStepsQueuedMovesAndStandsIdleCreatures) {
    GraphicManager::AnimInfoTable[400] = GraphicManager::AnimInfo{4, 2};
    CObjectManager::HandleMove(Move(0x900, 100, 100, 3));
    auto* m = static_cast<CMobile*>(CObjectManager::FindObject(0x900));
    ASSERT_NE(m, nullptr);
    CObjectManager::HandleMove(Move(0x900, 101, 101, 3));
    CObjectManager::HandleMove(Move(0x900, 102, 102, 3));
    std::vector<std::array<int32_t, 4>> trace;  // x, countdown, offset x, offset y
    for (int tick = 0; tick < 9; ++tick) {
        CObjectManager::UpdateMovement();
        trace.push_back({m->x, m->stepCountdown, m->stepOffsetX, m->stepOffsetY});
    }
    const std::vector<std::array<int32_t, 4>> want = {{101, 3, 0, 33}, {101, 2, 0, 22}, {101, 1, 0, 11},
                                                      {102, 3, 0, 33}, {102, 2, 0, 22}, {102, 1, 0, 11},
                                                      {102, 0, 0, 0},  {102, 0, 0, 0},  {102, 0, 0, 0}};
    EXPECT_EQ(trace, want);
    EXPECT_EQ(m->previousX, 101);
    EXPECT_TRUE(m->inList);
    EXPECT_EQ(m->standing, 0);
    // After two seconds without a move it stands, on walk frame 3.
    kvp::backend().clock().sleepMs(2001);
    CObjectManager::UpdateMovement();
    EXPECT_EQ(m->standing, 1);
    EXPECT_EQ(m->frameCounter, 3);
    EXPECT_TRUE(m->inList);
    // Bodies 80 and 81 stand at once.
    CObjectManager::HandleMove(Move(0x901, 103, 100, 3, 80));
    auto* b = static_cast<CMobile*>(CObjectManager::FindObject(0x901));
    CObjectManager::UpdateMovement();
    EXPECT_EQ(b->standing, 1);
    // A creature put into a container is a creature too.
    CContainerObj* box = new CContainerObj(0x40000901, 0x9A8, 0, true);
    box->PlaceInWorld(PackXY(104, 100), 0);
    CObjectManager::AddToContainer(ContainerItemInfo{0x902, 400, 0, 1, 10, 10, 0x40000901, 0});
    ASSERT_NE(CObjectManager::FindObject(0x902), nullptr);
    EXPECT_TRUE(CObjectManager::FindObject(0x902)->IsMobile());
}

// The bounds over the sample person's frames through the data cache.
class MobileBoundsCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        CallRecord::enable(false);
        FillBodyTypeTable();
        DataSetWriter data;
        AddSampleCreatures(data);
        world = std::make_unique<ObjectWorld>(TileDataWriter{}, data);
    }
    void TearDown() override { world.reset(); }
    std::unique_ptr<ObjectWorld> world;
};

TEST_F(MobileBoundsCacheTest, BodyFramesGiveTheRectangleAndTheAnchors) {
    CMobile* m = new CMobile(0x100, 400, 0);
    m->PlaceInWorld(PackXY(100, 100), 0);
    m->lightId = 3;
    m->stepOffsetX = 5;
    m->stepOffsetY = -7;
    const KVRect before{1, 2, 3, 4};
    const int32_t ax = MapManager::mapWidth() * 22 - 5 + 1;
    const int32_t ay = 200 * 22 + 20 + 7;
    namespace SC = SampleCreatures;
    const KVRect r = m->GetBodyBounds(before);
    EXPECT_EQ(r, (KVRect{ax - SC::WIDTH / 2, ay - SC::HEIGHT, ax - SC::WIDTH / 2 + SC::WIDTH, ay}));
    EXPECT_EQ(m->anchorRow, 200 * 22 + 20);
    EXPECT_EQ(m->animFrameCount, 1);  // the standing action
    int32_t x = 0, y = 0;
    m->GetOverheadAnchor(x, y);
    EXPECT_EQ(x, ax);
    EXPECT_EQ(y, ay);
    // Walking: the walk action's ten frames.
    m->queuedSteps = 1;
    m->GetBodyBounds(before);
    EXPECT_EQ(m->animFrameCount, 10);
    m->queuedSteps = 0;
    // A body of 1000 or more, and one without records, keep the rectangle.
    m->graphic = 1200;
    EXPECT_EQ(m->GetBodyBounds(before), before);
    m->graphic = 405;
    EXPECT_EQ(m->GetBodyBounds(before), before);
    m->Release();
}

// Every body of the sample world, standing idle long enough, starts both of its idle actions
// now and then; each frame of each must have a picture, or the creature vanishes from the view
// while it plays.
TEST_F(MobileBoundsCacheTest, EveryIdleActionOfTheSampleBodiesHasItsFrames) {
    namespace SC = SampleCreatures;
    const KVRect before{1, 2, 3, 4};
    for (int32_t body : {SC::MALE, SC::FEMALE, SC::MOUNT_BODY, SC::LARGE_BODY}) {
        CMobile* m = new CMobile(0x100, body, 0);
        m->PlaceInWorld(PackXY(100, 100), 0);
        m->lightId = 2;
        std::vector<int32_t> seen;
        for (int tries = 0; tries < 200000 && seen.size() < 2; ++tries) {
            m->lastActivity = kvp::backend().clock().tickCount() - 20000;
            CObjectManager::PlayIdleAnimation(m);
            if (!m->actionPlaying) continue;
            const int32_t action = m->action;
            if (std::find(seen.begin(), seen.end(), action) == seen.end()) {
                seen.push_back(action);
                for (int32_t f = 0; f < m->frameCount; ++f) {
                    m->frame = uint16_t(f);
                    const KVRect r = m->GetBodyBounds(before);
                    EXPECT_FALSE(r == before || r.empty()) << "body " << body << " action " << action << " frame " << f;
                }
            }
            m->StopAction();
            AnimList::Clear();
        }
        EXPECT_EQ(seen.size(), 2u) << "body " << body;
        m->Release();
    }
}

// A released creature's worn items leave as worn items: nothing takes them for the contents of
// a container (whose window would be redrawn from their art, even while the program stops).
TEST_F(MobileTest, ReleasedCreaturesWornItemsLeaveAsWorn) {
    CMobile* m = creature(0x00000055, 400);
    std::vector<CItemObj*> worn;
    for (int32_t layer : {4, 5, 20}) {
        CItemObj* item = NewDynamicObj(0x40000500u + uint32_t(layer), 0x1517, 0);
        ASSERT_TRUE(item->EquipOn(m, layer));
    }
    CallRecord::enable(true);
    m->Release();
    const std::vector<std::string> calls = CallRecord::take();
    CallRecord::enable(false);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "CContainerGump::RedrawContents"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "CPaperdollGump::Invalidate"), 3) << "each left as worn";
    for (int32_t layer : {4, 5, 20}) EXPECT_EQ(CObjectManager::FindObject(0x40000500u + uint32_t(layer)), nullptr);
}

}  // namespace
