// Walking on the bytes it queues: the sequence numbers, the queue bound, acknowledgements,
// resynchronisation and rejection, turns, falls, mounted step lengths, the diagonal fallback,
// key repeat, the server's path request and follow mode, and the per-tick offsets and draw z.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/multcli.h"
#include "support/TileDataWriter.h"
#include "support/WalkWorld.h"
#include "gumps/Effects.h"
#include "gumps/gumps.h"
#include "platform/Headless.h"
#include "windows/BarkGump.h"
#include "windows/PlayWindows.h"
#include "world/CObj.h"
#include "world/DrawManager.h"
#include "world/GraphicManager.h"
#include "world/MapManager.h"
#include "world/PathManager.h"
#include "world/WalkManager.h"
#include "world/objects.h"

namespace {

using namespace kvtest;
using WalkManager::State;

constexpr int WALL = 506, FLOOR = 510, MOUNT = 0x3EA0;
// The path request test expects the literal text "Pathfinding to 103, 100, 0." for C + 3, C, so it
// holds only while the centre is 100.
constexpr int C = WalkWorld::CENTRE;

// The stairs take graphics 520 to 523, with their orientation 0 to 3 in the top two flag bits:
// orientation 2 gives 0x80000600. The stairs tests find the tile as 520 + orientation, so the
// numbering and the bits must change together.
TileDataWriter walkTiles() {
    TileDataWriter w;
    SetStandingTile(w, WALL, 0x40, 20);
    SetStandingTile(w, FLOOR, 0x200, 0);
    for (int o = 0; o < 4; ++o) SetStandingTile(w, 520 + o, 0x600u | (uint32_t(o) << 30), 10);
    return w;
}

// A walk request as the protocol gives it.
std::vector<uint8_t> moveRequest(int direction, int sequence, uint32_t key = 0) {
    // The direction byte is a facing, with 0x80 added for running, and the key goes out high byte
    // first: 0x01020304 becomes 01 02 03 04. Without a key the last four bytes are 0.
    return {0x02, uint8_t(direction), uint8_t(sequence), uint8_t(key >> 24), uint8_t(key >> 16), uint8_t(key >> 8),
            uint8_t(key)};
}
const std::vector<uint8_t> RESYNC = {0x22, 0x00, 0x00};

class WalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<WalkWorld>(walkTiles(), DataSetWriter{});
        // Body 400 takes 4 ticks to walk a cell and 2 to run one. The tick counts expected below
        // rest on this row.
        GraphicManager::AnimInfoTable[400] = {4, 2};
    }
    void TearDown() override { world.reset(); }
    CPlayerMobile* player() { return world->player(); }
    // Writes the facing straight into lightId, past the walk queue. RequestStep takes a screen
    // direction, one above the facing, so after face(2) a RequestStep(3) is a move, while after
    // face(0) it is only a turn.
    void face(int f) { player()->lightId = uint8_t(f); }
    // Ticks until the player leaves its cell (at most 20).
    int ticksToMove() {
        // Returns the number of the tick that changed x or y, counted from 1. A change of z alone
        // does not count, and a player that stays put gives -1, which no expected count equals.
        const int x = player()->x, y = player()->y;
        for (int t = 1; t <= 20; ++t) {
            WalkManager::UpdatePlayerStep();
            if (player()->x != x || player()->y != y) return t;
        }
        return -1;
    }
    std::string lastText() { return player()->overheadTexts ? player()->overheadTexts->text() : std::string(); }
    std::unique_ptr<WalkWorld> world;
};

// Sequence 0 belongs to the first request alone: after 255 the count goes on at 1, so request 256
// carries 1 and request 257 carries 2.
TEST_F(WalkTest, SequencesRunFromZeroThroughOneTo255AndOnAtOne) {
    player()->AddWalkKey(0x01020304);
    std::vector<int> sequences;
    // Changing the direction each time makes the requests turns, so the player keeps its cell
    // through all 258 rounds.
    for (int i = 0; i < 258; ++i) {
        // Alternate turns toward facings 2 and 4 (screen directions 3 and 5).
        WalkManager::RequestStep(i % 2 ? 5 : 3, 0, 0);
        const std::vector<uint8_t> sent = world->TakeSent();
        ASSERT_EQ(sent.size(), 7u) << i;
        if (i == 0) {
            EXPECT_EQ(sent, moveRequest(2, 0, 0x01020304)) << "the first carries the walk key";
        } else if (i == 1) {
            EXPECT_EQ(sent, moveRequest(4, 1)) << "no key left: 0";
        }
        sequences.push_back(sent[2]);
        // The acknowledgement comes before the turn is shown, so the entry leaves the queue in the
        // tick that shows it. Emptying the queue each round keeps the four-entry bound from
        // dropping a request.
        WalkManager::OnWalkAck(sent[2]);
        WalkManager::UpdatePlayerStep();
        ASSERT_EQ(State().queueLength, 0) << i;
    }
    EXPECT_EQ(sequences[0], 0);
    EXPECT_EQ(sequences[1], 1);
    EXPECT_EQ(sequences[255], 255);
    EXPECT_EQ(sequences[256], 1);
    EXPECT_EQ(sequences[257], 2);
}

TEST_F(WalkTest, AFifthRequestIsDroppedAndRunningSetsTheHighBit) {
    for (int i = 0; i < 5; ++i) WalkManager::RequestStep(i % 2 ? 5 : 3, 1, 0);
    const std::vector<uint8_t> sent = world->TakeSent();
    // Four requests of 7 bytes: the fifth sent nothing. The last one starts at byte 21 and has i =
    // 3, so screen direction 5 gives facing 4, and 4 with the running bit is 0x84.
    ASSERT_EQ(sent.size(), 28u);
    EXPECT_EQ(std::vector<uint8_t>(sent.begin() + 21, sent.end()), moveRequest(0x84, 3));
    EXPECT_EQ(State().queueLength, 4);
    EXPECT_EQ(State().unacknowledged, 4);

    CApp::gameConnection = nullptr;
    // Empties the four entries left above. With a full queue the request would be dropped anyway
    // and would prove nothing about the connection.
    WalkManager::Reset();
    WalkManager::RequestStep(3, 0, 0);
    EXPECT_EQ(State().queueLength, 0) << "no game connection: nothing";
}

TEST_F(WalkTest, AnUnknownAcknowledgementSendsOneResyncAndBlocksUntilThePlayerUpdate) {
    WalkManager::RequestStep(3, 0, 0);
    world->TakeSent();
    // The queue holds sequence 0 only, so 77 matches no entry. The answer is one resync message,
    // an emptied queue and the blocked state, in which both requested and forced steps do nothing.
    WalkManager::OnWalkAck(77);
    EXPECT_EQ(world->TakeSent(), RESYNC);
    EXPECT_EQ(State().blocked, 1);
    EXPECT_EQ(State().queueLength, 0);
    WalkManager::OnWalkAck(78);
    EXPECT_TRUE(world->TakeSent().empty()) << "one resync until the player update";
    WalkManager::RequestStep(5, 0, 0);
    WalkManager::ForcedStep(2);
    EXPECT_TRUE(world->TakeSent().empty()) << "blocked";
    EXPECT_EQ(State().queueLength, 0);

    // The player update: blocked cleared, the player at the view centre, resync sent cleared.
    State().blocked = 0;
    // With -1 as the sequence the zeros are not taken as a position. The next request carries
    // sequence 0 again, so this call also restarts the numbering.
    WalkManager::ResetToPosition(-1, 0, 0, 0);
    State().resyncSent = 0;
    WalkManager::RequestStep(5, 0, 0);
    EXPECT_EQ(world->TakeSent(), moveRequest(4, 0));
}

TEST_F(WalkTest, AnAcknowledgementOfAShownRequestBehindAnUnacknowledgedOneResynchronises) {
    WalkManager::RequestStep(3, 0, 0);  // turn, sequence 0
    WalkManager::RequestStep(5, 0, 0);  // turn, sequence 1
    WalkManager::UpdatePlayerStep();
    WalkManager::UpdatePlayerStep();
    // Both turns have been shown, but neither is acknowledged, so both entries are still queued
    // and shownPosition stands behind the second.
    ASSERT_EQ(State().shownPosition, 2);
    world->TakeSent();
    // Sequence 1 is known, but 0 is older and still waits. Shown requests must be acknowledged
    // from the oldest on, so this counts as a loss of step just like an unknown number.
    WalkManager::OnWalkAck(1);
    EXPECT_EQ(world->TakeSent(), RESYNC);
    EXPECT_EQ(State().blocked, 1);
}

TEST_F(WalkTest, ARejectionOfSequence255PutsThePlayerAtTheServersPosition) {
    WalkManager::RequestStep(3, 0, 1);
    // No queued entry has sequence 255, as the one request sent carried 0. The position is taken
    // all the same, the view centre goes with it and the queue is emptied.
    WalkManager::ResetToPosition(255, C + 3, C + 4, 5);
    EXPECT_EQ(player()->x, C + 3);
    EXPECT_EQ(player()->y, C + 4);
    EXPECT_EQ(player()->z, 5);
    EXPECT_EQ(MapManager::viewCenterX(), C + 3);
    EXPECT_EQ(State().queueLength, 0);
    world->TakeSent();
    // Facing 0 makes the next request a turn toward facing 2, whatever the ground beside the new
    // place.
    face(0);
    WalkManager::RequestStep(3, 0, 0);
    EXPECT_EQ(world->TakeSent(), moveRequest(2, 0)) << "the sequence starts again at 0";
}

TEST_F(WalkTest, ATurnCompletesInOneTickAndAMoveMovesTheViewCentreOnItsAcknowledgement) {
    face(0);
    WalkManager::RequestStep(3, 0, 1);  // facing 2: a turn
    WalkManager::UpdatePlayerStep();
    EXPECT_EQ(player()->Direction(), 2);
    EXPECT_EQ(player()->x, C);
    EXPECT_EQ(State().shownPosition, 1);
    WalkManager::OnWalkAck(0);
    EXPECT_EQ(State().queueLength, 0) << "shown and the oldest: removed";

    // The same call as the turn above: the player now faces 2, so it asks for a step instead.
    WalkManager::RequestStep(3, 0, 1);  // now a move east
    // The view centre moves as soon as the acknowledgement arrives, though the player needs four
    // more ticks to reach the cell.
    WalkManager::OnWalkAck(1);
    EXPECT_EQ(MapManager::viewCenterX(), C + 1) << "the acknowledged move moves the centre";
    EXPECT_EQ(ticksToMove(), 4);
    EXPECT_EQ(State().queueLength, 0) << "acknowledged before it was shown: it leaves when shown";
}

TEST_F(WalkTest, DropsOf21And22AndAGhostsFall) {
    struct Case {
        int from;
        int body;
        bool ouch;
        int ticks;  // 4 plus 2 per whole 11 dropped
    };
    // A drop of 21 holds one whole 11, so it takes 4 + 2 = 6 ticks; 22 holds two and takes 4 + 4 =
    // 8. The cry starts at 22 as well, and body 402 falls just as long without it.
    for (const Case c : {Case{21, 400, false, 6}, Case{22, 400, true, 8}, Case{22, 402, false, 8}}) {
        // The floors of earlier cases stay in the world. They all lie on the starting cell, so the
        // landing cell to the east keeps its ground at 0.
        world->AddStatic(FLOOR, C, C, c.from);
        player()->graphic = uint16_t(c.body);
        // Both bodies get the same row, so that only the drop changes the number of ticks.
        GraphicManager::AnimInfoTable[c.body] = {4, 2};
        WalkManager::ResetToPosition(0, C, C, c.from);
        face(2);
        // Without this the cry of the second case could still be the text read in the third, which
        // expects none.
        player()->ClearOverheadTexts();
        WalkManager::RequestStep(3, 0, 1);
        ASSERT_EQ(State().queueLength, 1) << c.from;
        EXPECT_EQ(State().queue[0].falling, 1) << c.from;
        EXPECT_EQ(State().queue[0].z, 0);
        EXPECT_EQ(ticksToMove(), c.ticks) << c.from;
        EXPECT_EQ(lastText() == "ouch!", c.ouch) << c.from << " " << c.body;
        EXPECT_EQ(player()->z, 0);
        WalkManager::Reset();
    }
}

TEST_F(WalkTest, AMountedPlayerTakesHalfTheTicksAndNeverNone) {
    CItemObj* mount = NewDynamicObj(0x40000100, MOUNT, 0);
    // A mount counts through equipment slot 25; the halved step lengths below come from the item
    // worn there.
    ASSERT_TRUE(mount->EquipOn(player(), 25));
    face(2);
    WalkManager::RequestStep(3, 0, 1);
    EXPECT_EQ(ticksToMove(), 2) << "walk 4 halved";
    WalkManager::RequestStep(3, 1, 1);
    EXPECT_EQ(ticksToMove(), 1) << "run 2 halved";
    GraphicManager::AnimInfoTable[400] = {1, 1};
    WalkManager::RequestStep(3, 0, 1);
    EXPECT_EQ(ticksToMove(), 1) << "a walk of 1 halves to 0: still one tick";

    // A body past the table reads body 50's row and keeps its own.
    GraphicManager::AnimInfoTable[50] = {6, 3};
    player()->graphic = 1000;
    mount->RemoveFromWorld();
    // Slot 25 has to be empty before the last walk: with a mount the 6 ticks of row 50 would be
    // halved to 3.
    player()->SetEquipment(25, nullptr);
    WalkManager::RequestStep(3, 0, 1);
    EXPECT_EQ(ticksToMove(), 6);
    EXPECT_EQ(player()->graphic, 1000);
}

TEST_F(WalkTest, ABlockedDiagonalGoesClockwiseFirstThenCounterClockwiseElseOnlyTurns) {
    struct Case {
        std::vector<std::pair<int, int>> walls;
        int direction;  // queued, -1 none
    };
    // Facing 3 (down the map grid): the diagonal (101, 101), its neighbours 2 (101, 100) and 4 (100, 101).
    const std::vector<Case> cases = {
        {{}, 3},
        {{{C + 1, C + 1}}, 4},
        {{{C + 1, C + 1}, {C, C + 1}}, 2},
        {{{C, C + 1}}, 2},
        {{{C + 1, C}, {C, C + 1}}, 3},
    };
    // Clockwise means the next higher facing. With only the diagonal cell walled, 3 becomes 4;
    // with cell 4 walled too, it becomes 2. In the fourth case the diagonal cell itself is free,
    // yet the wall on neighbour 4 alone refuses it, and 2 is taken. With both neighbours walled
    // the facing stays 3 and no move is queued.
    for (const Case& c : cases) {
        std::vector<CObj*> walls;
        for (auto [x, y] : c.walls) walls.push_back(world->AddStatic(WALL, x, y, 0));
        face(0);
        WalkManager::RequestStep(4, 0, 1);
        ASSERT_EQ(State().queueLength, 1);
        EXPECT_EQ(State().queue[0].direction, c.direction) << c.walls.size();
        // Picks out the last case: the third also has two walls, but its direction is 2.
        if (c.walls.size() == 2 && c.direction == 3) {
            EXPECT_FALSE(State().queue[0].IsMove()) << "both neighbours refused: only a turn";
            face(3);
            // The turn queued above must go first, or the length of 0 could not show that the
            // second request added nothing.
            WalkManager::Reset();
            WalkManager::RequestStep(4, 0, 1);
            EXPECT_EQ(State().queueLength, 0) << "already facing: nothing";
        }
        // Walls left standing would also block the cases that follow. Each is taken out of the
        // world before the test gives up its reference.
        for (CObj* w : walls) {
            w->RemoveFromWorld();
            w->Release();
        }
        WalkManager::Reset();
    }
}

TEST_F(WalkTest, AHeldKeyRequestsOnlyWhenThePreviousRequestWasShown) {
    face(2);
    WalkManager::KeyWalk(3, 0, false);
    EXPECT_EQ(State().queueLength, 1);
    // Bit 30 of the second argument marks a repeat of a key already held down; 0 is a fresh press.
    WalkManager::KeyWalk(3, 1u << 30, false);
    EXPECT_EQ(State().queueLength, 1) << "a repeat waits for the step to be shown";
    WalkManager::KeyWalk(3, 0, true);
    EXPECT_EQ(State().queueLength, 2) << "a fresh press requests at once";
    EXPECT_EQ(State().queue[1].running, 1) << "Ctrl runs";
    // The walk takes 4 ticks and the run 2, so 8 are enough to show both. Nothing acknowledges
    // them, so both entries stay queued and the repeat makes the length 3.
    for (int t = 0; t < 8 && State().shownPosition < State().queueLength; ++t) WalkManager::UpdatePlayerStep();
    WalkManager::KeyWalk(3, 1u << 30, false);
    EXPECT_EQ(State().queueLength, 3);
}

// The list begins at 19 only if no earlier call has been counted when the test starts.
TEST_F(WalkTest, ThePathRequestActsOnThe19thCallAndEvery19thAfter) {
    std::vector<int> acted;
    for (int i = 1; i <= 40; ++i) {
        // Clearing before each call makes any text found afterwards the work of that very call.
        player()->ClearOverheadTexts();
        WalkManager::PathfindTo(C + 3, C, 0);
        if (player()->OverheadTextCount() == 0) continue;
        acted.push_back(i);
        EXPECT_EQ(lastText(), "Pathfinding to 103, 100, 0.");
        EXPECT_EQ(PathManager::State().active, 1);
        // The path starts with a node on the player's own cell that carries the player's present
        // facing.
        ASSERT_NE(PathManager::State().head, nullptr);
        EXPECT_EQ(PathManager::State().head->x, C);
        EXPECT_EQ(PathManager::State().head->direction, player()->Direction());
    }
    EXPECT_EQ(acted, (std::vector<int>{19, 38}));
}

TEST_F(WalkTest, InServerFollowModeARequestIsShownOnlyOnceAcknowledged) {
    WalkManager::SetServerFollow(true);
    face(2);
    WalkManager::RequestStep(3, 0, 1);
    // Six ticks are more than the four the step needs, so an unmoved player shows that the step is
    // held back. Its progress stays 0, and the full four ticks run after the acknowledgement.
    for (int t = 0; t < 6; ++t) WalkManager::UpdatePlayerStep();
    EXPECT_EQ(player()->x, C);
    EXPECT_EQ(State().stepProgress, 0);
    WalkManager::OnWalkAck(0);
    EXPECT_EQ(ticksToMove(), 4);
}

TEST_F(WalkTest, AFourTickStepMovesTheOffsetsAndTheViewOffsetEachTick) {
    face(2);
    WalkManager::RequestStep(3, 0, 1);  // east on the grid: down and right on screen
    const int w = MapManager::mapWidth();
    const int cx = GraphicManager::getGameplayWindowCenterX(), cy = GraphicManager::getGameplayWindowCenterY();
    // A cell is 22 pixels on each axis, so a tick adds 5.5, cut to whole pixels: 5, 11, 16. On the
    // fourth tick the player enters the next cell and the offset falls back to 0.
    const int expectedX[4] = {5, 11, 16, 0};
    for (int t = 0; t < 4; ++t) {
        WalkManager::UpdatePlayerStep();
        EXPECT_EQ(WalkManager::PlayerStepOffsetX, expectedX[t]) << t;
        EXPECT_EQ(WalkManager::PlayerStepOffsetY, expectedX[t]) << t;
        const int px = player()->x, py = player()->y;
        // The cell part grows by 22 in the very tick that clears the offset, so the view runs 5,
        // 11, 16, 22 from its start without a jump back.
        EXPECT_EQ(DrawManager::viewX, 22 * (w + px - py) - (cx - 1) + expectedX[t]) << t;
        EXPECT_EQ(DrawManager::viewY, 22 * (px + py) - (cy - 23) + expectedX[t]) << t;
        EXPECT_EQ(player()->drawZ, 0);
    }
    EXPECT_EQ(player()->x, C + 1);
}

TEST_F(WalkTest, TheStairsRuleTurnsTheFacingByTheOrientationAndGoesByThePhase) {
    struct Case {
        int orientation, facing, phase, z;
    };
    // Stairs at z 0 of height 10: rising 8 then 10, falling 2 then 0, sideways and mid-step 5.
    const Case cases[] = {{0, 0, 1, 8}, {0, 0, 2, 10}, {0, 0, 0, 5}, {0, 4, 1, 2}, {0, 4, 2, 0}, {0, 2, 1, 5},
                          {1, 2, 1, 8}, {1, 0, 1, 5}, {2, 2, 1, 2}, {2, 7, 2, 10}, {3, 4, 2, 10}, {3, 0, 2, 0}};
    // The rising facing does not grow evenly with the orientation: 0, 1 and 3 rise toward facings
    // 0, 2 and 4, while orientation 2 rises toward 7 and falls toward 2. Phase 0 gives the middle
    // height of 5 even when facing up.
    for (const Case& c : cases) {
        CObj* stairs = world->AddStatic(520 + c.orientation, C + 1, C + 1, 0);
        EXPECT_EQ(WalkManager::StairsDrawZ(stairs, c.facing, c.phase), c.z)
            << c.orientation << " " << c.facing << " " << c.phase;
        stairs->RemoveFromWorld();
        stairs->Release();
    }
}

TEST_F(WalkTest, ACreaturesDrawZFollowsItsFallAndTheStairsItLeaves) {
    CMobile* m = world->AddCreature(400, C + 2, C + 2, 0);
    m->falling = 1;
    m->fallHeight = 22;  // 4 + 2 x 2 frames per tile
    struct Tick {
        int countdown, z;
    };
    // The fall of 22 lasts 8 ticks, so the countdown runs from 7 to 0. The creature is drawn at
    // the full height at first, at 11 with 3 left, and on the ground at 0.
    for (const Tick t : {Tick{7, 22}, Tick{3, 11}, Tick{0, 0}}) {
        m->stepCountdown = t.countdown;
        EXPECT_EQ(WalkManager::ComputeCreatureDrawZ(m), t.z) << t.countdown;
    }
    // Leaving the top of stairs at (C+3, C+2) facing up them, one tick into a 4-tick step.
    world->AddStatic(520, C + 3, C + 2, 0);
    m->falling = 0;
    // The step is described by the cell the creature left and its z there, 5, half the height of
    // the stairs. A countdown of 3 out of 4 is the first tick, and the result 8 is that of phase 1
    // facing up in the stairs test.
    m->previousX = C + 3;
    m->previousY = C + 2;
    m->previousZ = 5;
    m->lightId = 0;
    m->stepCountdown = 3;
    EXPECT_EQ(WalkManager::ComputeCreatureDrawZ(m), 8);
    m->stepCountdown = 0;
    EXPECT_EQ(WalkManager::ComputeCreatureDrawZ(m), 0) << "arrived: its own cell and z";
}

TEST_F(WalkTest, AForcedStepIsQueuedAcknowledgedAndSendsNothing) {
    face(2);
    // A forced step takes a facing, so 2 is east here, where RequestStep needs 3.
    WalkManager::ForcedStep(2);
    EXPECT_TRUE(world->TakeSent().empty());
    ASSERT_EQ(State().queueLength, 1);
    // The entry counts as acknowledged from the start: the view centre moves at once and nothing
    // is left waiting for an answer. The player still walks the usual four ticks.
    EXPECT_EQ(State().queue[0].acknowledged, 1);
    EXPECT_EQ(MapManager::viewCenterX(), C + 1);
    EXPECT_EQ(State().unacknowledged, 0);
    WalkManager::ForcedStep(9);
    EXPECT_EQ(State().queueLength, 1) << "a direction above 7 is ignored";
    EXPECT_EQ(ticksToMove(), 4);
}

}  // namespace

// The player's windows as walking closes them: the bank box's own window on every step
// request, and every container window whose container is out of the player's sight.
TEST_F(WalkTest, AStepRequestClosesTheBankBoxAndContainersOutOfSight) {
    CGumpManager::startup();
    auto* bank = new CContainerObj(0x40000100, 0x0E75, 0, true);
    ASSERT_TRUE(bank->EquipOn(player(), 29));
    auto* nearBox = new CContainerObj(0x40000101, 0x0E75, 0, true);
    nearBox->PlaceInWorld(PackXY(C + 1, C), 0);
    auto* farBox = new CContainerObj(0x40000102, 0x0E75, 0, true);
    farBox->PlaceInWorld(PackXY(C + 10, C), 0);
    // The returned reference turns false once its window is gone, so the checks below can ask
    // about closed windows without touching them.
    auto open = [](CObj* container) {
        auto* window = new CContainerGump(0, 0, nullptr, container, 1, 100, 80, 60);
        window->Attach(nullptr);
        return GumpRef(window);
    };
    const GumpRef bankWindow = open(bank), nearWindow = open(nearBox), farWindow = open(farBox);
    auto* doll = new CPaperdollGump(0, 0, 10, 10, player(), "", 0);
    doll->Attach(nullptr);
    const GumpRef paperdoll(doll);

    // The request that follows is only a turn, which shows that the request itself closes the
    // windows, even when the player stays on its cell.
    face(0);
    WalkManager::RequestStep(3, 0, 1);
    ASSERT_EQ(State().queueLength, 1);
    EXPECT_FALSE(bankWindow) << "the bank box's window closes on a step";
    EXPECT_FALSE(farWindow) << "out of sight";
    EXPECT_TRUE(nearWindow);
    EXPECT_TRUE(paperdoll) << "the bank's holder keeps its paperdoll";
    EXPECT_EQ(player()->Equipment(29), nullptr) << "the bank box object goes with its window";
    CGumpManager::shutdown();
    // The test gives up the two boxes but not the bank box, which went with its window. The far
    // box still needs this, though its window has closed.
    nearBox->Release();
    farBox->Release();
}

// As the view scrolls with the player's step, overhead texts keep to their objects and effects
// move with the view.
TEST_F(WalkTest, OverheadTextsAndEffectsScrollWithThePlayersStep) {
    CMobile* guard = world->AddCreature(400, C + 2, C - 2, 0);
    WalkManager::ResetToPosition(-1, -1, -1, -1);  // the view offset of the player's place
    guard->UpdateBounds();  // the text is placed over the bounds the drawing would give
    CBarkGump* bark = guard->AddOverheadText("halt", 0, 3, 0, false);
    // Without settling first, the distance measured below would include the text's own first
    // placement.
    CGumpManager::RedrawBarks();  // settled over the guard in the present view
    auto* effect = new CEffectGump(CEffectGump::Place{int16_t(C), int16_t(C), 0}, 0x36D4, 10, 0, false, false, 0, 0);
    effect->Attach(nullptr);
    const int32_t effectX = effect->x, effectY = effect->y;
    const int32_t barkX = bark->x, barkY = bark->y, viewX = DrawManager::viewX, viewY = DrawManager::viewY;
    face(2);
    WalkManager::RequestStep(3, 0, 1);
    WalkManager::OnWalkAck(0);
    ASSERT_EQ(ticksToMove(), 4);
    // One cell east raises viewX and viewY by 22, so both differences are -22: what stands still
    // in the world slides up and left on screen.
    const int32_t dx = viewX - DrawManager::viewX, dy = viewY - DrawManager::viewY;
    // Had the view not scrolled, the comparisons below would hold for texts and effects that never
    // move.
    ASSERT_NE(dx, 0);
    EXPECT_EQ(bark->x, barkX + dx);
    EXPECT_EQ(bark->y, barkY + dy);
    EXPECT_EQ(effect->x, effectX + dx);
    EXPECT_EQ(effect->y, effectY + dy);
    effect->Close();
    CGumpManager::FreeRetired();
}

// The world tick: a creature's overhead texts follow its step, and in war mode the standing
// player turns toward its combatant once 3 seconds have passed since its last request.
TEST_F(WalkTest, TheWorldTickMovesACreaturesTextsAndTurnsThePlayerToItsCombatant) {
    CMobile* guard = world->AddCreature(400, C + 2, C, 0);
    WalkManager::ResetToPosition(-1, -1, -1, -1);  // the view offset of the player's place
    guard->UpdateBounds();  // the text is placed over the bounds the drawing would give
    CBarkGump* bark = guard->AddOverheadText("halt", 0, 3, 0, false);
    CGumpManager::RedrawBarks();  // settled over the guard in the present view
    const int32_t barkX = bark->x, barkY = bark->y;
    const KVRect before = guard->bounds();
    ObjectInfo step;
    step.serial = guard->serial();
    step.graphic = 400;
    step.x = C + 3;
    step.y = C;
    step.direction = 2;
    // This only starts the step; the ticks of UpdateMovement carry the guard to the new cell, and
    // the loop gives up after 8 of them.
    CObjectManager::HandleMove(step);
    for (int t = 0; t < 8 && guard->x != C + 3; ++t) CObjectManager::UpdateMovement();
    ASSERT_EQ(guard->x, C + 3);
    const KVRect after = guard->bounds();
    ASSERT_NE(after.left, before.left);
    // The text hangs over the middle of the bounds and on their top edge, so it follows the shift
    // of the centre across and of the top down.
    EXPECT_EQ(bark->x - barkX, (after.left + after.right) / 2 - (before.left + before.right) / 2);
    EXPECT_EQ(bark->y - barkY, after.top - before.top);

    struct Case {
        const char* what;
        int war;
        int64_t sinceRequest;
        bool turns;
    };
    const Case cases[] = {
        {"peace", 0, 10, false},
        {"war, a request 3 seconds ago", 1, 3, false},
        {"war, 4 seconds after the last request", 1, 4, true},
    };
    const int64_t now = 1000;
    // The clock stands still at 1000, so last requests at 997 and 996 are exactly 3 and 4 seconds
    // old. The wait has to be longer than 3 seconds: the first sends nothing, the second turns the
    // player.
    kvp::headless::setWallClock(now);
    for (const Case& c : cases) {
        WalkManager::Reset();
        // Drops whatever was sent earlier, so that the bytes read after the tick belong to this
        // case.
        world->TakeSent();
        face(0);
        player()->standing = 1;
        player()->combatantSerial = guard->serial();
        CApp::warMode = c.war;
        State().lastRequestTime = now - c.sinceRequest;
        CObjectManager::UpdateMovement();
        const std::vector<uint8_t> sent = world->TakeSent();
        if (c.turns) {
            ASSERT_EQ(sent.size(), 7u) << c.what;
            EXPECT_EQ(sent[0], 0x02) << c.what;
            // The guard now stands three cells east, and from facing 0 the request toward 2 is a
            // turn.
            EXPECT_EQ(sent[1], 2) << c.what << ": east, toward the guard";
        } else {
            EXPECT_TRUE(sent.empty()) << c.what;
        }
    }
    // The war mode belongs to CApp and not to the test's world, so it is put back by hand.
    CApp::warMode = 0;
    player()->combatantSerial = 0;
}
