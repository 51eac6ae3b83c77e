// The player's commands outside of windows: targeted commands through the world view's click
// (a table of kind, value and target), the Escape key's routes, war mode's request and answer,
// and a targeted command's text command as a peer on the loopback reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/CallRecord.h"
#include "app/DisplayLinks.h"
#include "app/multcli.h"
#include "gumps/InputWindow.h"
#include "gumps/gumps.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "net/NetTestSupport.h"
#include "net/Packet.h"
#include "net/PacketHandlers.h"
#include "net/PacketManager.h"
#include "net/TargetPackets.h"
#include "support/TileDataWriter.h"
#include "support/WalkWorld.h"
#include "windows/MapGump.h"
#include "windows/PlayWindows.h"
#include "world/BackBuffer.h"
#include "world/DrawManager.h"
#include "world/GraphicManager.h"
#include "world/Mobiles.h"
#include "world/WorldLinks.h"
#include "world/objects.h"

namespace {

using kvtest::WalkWorld;
using nettest::hex;
// The expected text "5 101 100 0" for the creature at C + 1, C holds only while the centre is 100.
constexpr int C = WalkWorld::CENTRE;
constexpr int TARGET_KIND = 19;
constexpr int NORMAL_KIND = 17;

// What the world view's picks find under every point: the test's pick.
CDrawItem* g_pick = nullptr;

// A text command as it goes out: 0x12, its length, the type, the text and its 0.
std::string textCommand(uint8_t type, const std::string& text) {
    // The length counts the whole packet: the text plus 5 for the 0x12, two length bytes, the type
    // and the closing 0. Type 0x2F with "7" gives 12 00 06 2F 37 00. The high length byte is fixed
    // at 0, so the text may have at most 250 characters.
    std::vector<uint8_t> b{0x12, 0, uint8_t(text.size() + 5), type};
    b.insert(b.end(), text.begin(), text.end());
    b.push_back(0);
    return hex(b);
}

// High byte first, as in the packets: 7 becomes "00000007".
std::string hex32(uint32_t v) { return hex({uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}); }

// A gump that holds the input focus and keeps the keys it hears.
class KeyGump : public CGump {
public:
    KeyGump() : CGump(10, 10, nullptr, nullptr, 1, 50, 50) {}
    void HandleKey(int32_t code) override { keys.push_back(code); }
    std::vector<int32_t> keys;
};

class PlayerCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<WalkWorld>(kvtest::TileDataWriter{}, kvtest::DataSetWriter{});
        InGame = 1;
        GraphicManager::setGameplayWindowPixelWidthAndHeight(640, 480);
        MouseManager::startup();
        CGumpManager::startup();
        ConnectPacketWorldLinks();
        ConnectMapGumpLinks();
        // The picks are replaced after the connect calls so that the test's own are the last ones
        // set. Both ignore the point. This one gives null for a pick that is not an object, such
        // as land, which makes the cast valid; itemAt hands over whatever was picked.
        MapPicks().objectAt = [](int32_t, int32_t) -> CObj* {
            return g_pick && g_pick->IsObject() ? static_cast<CObj*>(g_pick) : nullptr;
        };
        MapPicks().itemAt = [](int32_t, int32_t, bool) { return g_pick; };
        view = CreateMapGump();
        ASSERT_EQ(TheMapGump(), view);
        land.SetPosition(1000, 2000, -5);
        creature = world->AddCreature(400, C + 1, C, 0);
        item = world->AddItem(700, C, C + 1, 0);
        CApp::requestedWarState = -1;
    }
    void TearDown() override {
        // CApp's state is static and would carry over into the next test, so it is put back by
        // hand. Deleting the input window here covers a test that stopped early on a fatal
        // assertion; otherwise the pointer is null and the delete does nothing.
        CApp::targeting = 0;
        CApp::targetCallback = nullptr;
        CApp::warMode = 0;
        CApp::requestedWarState = -1;
        delete CApp::inputWindow;
        CApp::inputWindow = nullptr;
        g_pick = nullptr;
        CallRecord::enable(false);
        CGumpManager::shutdown();
        MouseManager::shutdown();
        ResetMapPicks();
        ResetWorldLinks();
        ResetDisplayLinks();
        InGame = 0;
        world.reset();
    }
    // Takes the bytes away, so each call shows only what went out since the last one. The table
    // loops and the two war rounds depend on that.
    std::string sent() { return hex(world->TakeSent()); }
    // The click of the world view on the pick.
    void clickOn(CDrawItem* pick) {
        g_pick = pick;
        view->SingleClick(5, 5);
    }

    std::unique_ptr<WalkWorld> world;
    CMapGump* view = nullptr;
    CDrawItem land;
    CMobile* creature = nullptr;
    CItemObj* item = nullptr;
};

// Kind 1 waits for a place, kind 2 for a creature, and kind 0 sends at once; 3 and -1 do nothing.
// A value other than 0 goes out as a number under type 0x2F, while 0 sends the command's name
// under type 0x27. A picked target adds its position or its serial after a space.
TEST_F(PlayerCommandsTest, TargetedCommandsByKindValueAndTarget) {
    enum Target { NONE, PLACE, CREATURE, ITEM };
    const struct {
        int kind;
        int value;
        Target target;
        bool waits;  // target mode comes on
        int type;    // -1: nothing is sent
        std::string text;
    } cases[] = {
        {1, 5, PLACE, true, 0x2F, "5 1000 2000 -5"},
        {1, 0, PLACE, true, 0x27, "scroll 1000 2000 -5"},
        {1, 5, CREATURE, true, 0x2F, "5 101 100 0"},  // a creature stands on a place too
        {1, 5, NONE, true, -1, ""},
        {2, 5, CREATURE, true, 0x2F, "5 "},  // the serial follows
        {2, 0, CREATURE, true, 0x27, "scroll "},
        {2, 5, ITEM, true, -1, ""},
        {2, 5, PLACE, true, -1, ""},
        {2, 5, NONE, true, -1, ""},
        {0, 7, NONE, false, 0x2F, "7"},
        {0, 0, NONE, false, 0x27, "scroll"},
        {0, -9, NONE, false, 0x2F, "-9"},
        {3, 5, NONE, false, -1, ""},
        {-1, 5, NONE, false, -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " value " + std::to_string(c.value) + " target " +
                     std::to_string(c.target));
        std::string text = c.text;
        // The serial is known only once the creature exists, so it is added here, as a signed
        // decimal number.
        if (c.kind == 2 && c.target == CREATURE) text += std::to_string(int32_t(creature->serial()));
        CApp::RequestTargetedCommand("scroll", c.kind, c.value);
        if (c.waits) {
            EXPECT_EQ(sent(), "") << "nothing before the pick";
            EXPECT_EQ(CApp::targeting, 1);
            EXPECT_EQ(MouseManager::GetCursorKind(), TARGET_KIND);
            CDrawItem* pick = c.target == PLACE ? &land
                              : c.target == CREATURE ? static_cast<CDrawItem*>(creature)
                              : c.target == ITEM ? static_cast<CDrawItem*>(item)
                                                 : nullptr;
            // The click ends target mode even when the pick does not fit: kind 2 on the item or on
            // land sends nothing, yet the checks below still expect the normal cursor and no
            // handler.
            clickOn(pick);
        }
        EXPECT_EQ(sent(), c.type < 0 ? "" : textCommand(uint8_t(c.type), text));
        EXPECT_EQ(CApp::targeting, 0);
        EXPECT_EQ(MouseManager::GetCursorKind(), NORMAL_KIND);
        EXPECT_EQ(CApp::targetCallback, nullptr);
    }
}

// A null text must send the same bytes as an empty one: 12 00 05 56 00, with just the closing 0
// after the type.
TEST_F(PlayerCommandsTest, TextActionsSendTheirKindAndText) {
    const struct {
        int kind;
        const char* text;
        std::string bytes;
    } cases[] = {
        {0x24, "Hide", textCommand(0x24, "Hide")},
        {0x56, "", textCommand(0x56, "")},
        {0x56, nullptr, textCommand(0x56, "")},
        {0xC7, "bow", textCommand(0xC7, "bow")},
    };
    for (const auto& c : cases) {
        CApp::SendTextAction(c.kind, c.text);
        EXPECT_EQ(sent(), c.bytes) << c.kind;
    }
}

// A cancelled command leaves no handler behind: the next server cursor's pick is answered with
// the target reply, not with the old command's text.
TEST_F(PlayerCommandsTest, ACancelledCommandHandsNoLaterPickToItsReply) {
    CApp::RequestTargetedCommand("scroll", 2, 5);
    CApp::CancelTargeting();
    EXPECT_EQ(CApp::targetCallback, nullptr);
    // Target mode without a handler: the click is a plain click (the name request), not the
    // old command's text.
    CApp::BeginTargeting();
    clickOn(creature);
    EXPECT_EQ(sent(), "09" + hex32(creature->serial()));
    // The server's cursor sets its own handler and gets its own reply.
    const std::vector<uint8_t> cursor = {0x6C, 0x00, 0x00, 0x00, 0x00, 0x07, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // This local view hides the fixture's member of the same name; clickOn still clicks on the map
    // gump, because a member function sees the member.
    PacketView view(cursor.data(), cursor.size());
    FindPacketHandler(0x6C)(view);
    clickOn(creature);
    const std::string reply = sent();
    // The reply must carry the cursor's id 7, then a 00 and the creature's serial. It is searched
    // for rather than compared whole, since more fields may stand around that part.
    EXPECT_NE(reply.find("6C0000000007" + std::string("00") + hex32(creature->serial())), std::string::npos) << reply;
}

// One Escape settles one thing. With a prompt and a server cursor both pending, the prompt's
// answer goes out and targeting stays 1; with the cursor alone, its id is sent back in a 6C reply.
// A local command is dropped without a word to the server, and a focused gump gets the key itself.
TEST_F(PlayerCommandsTest, EscapeByWhatIsPending) {
    enum Pending { PROMPT, LOCAL_COMMAND, SERVER_CURSOR, FOCUSED_GUMP, NOTHING };
    const struct {
        Pending pending;
        std::string sentPrefix;  // "" nothing
        int targetingAfter;
        bool gumpHearsIt;
    } cases[] = {
        {PROMPT, "9A", 1, false},  // the prompt is answered, the server's cursor stays
        {LOCAL_COMMAND, "", 0, false},
        {SERVER_CURSOR, "6C00" + hex32(7), 0, false},
        {FOCUSED_GUMP, "", 0, true},
        {NOTHING, "", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.pending));
        CApp::inputWindow = new CInputWindow;
        KeyGump* gump = nullptr;
        switch (c.pending) {
            case PROMPT:
                CApp::inputWindow->promptPending = true;
                // The prompt case takes the server cursor's setup too, so that Escape has two
                // things to choose from.
                [[fallthrough]];
            case SERVER_CURSOR:
                CApp::BeginTargeting();
                CApp::targetCursorId = 7;
                CApp::targetCallback = PacketManager::SendTargetObject;
                break;
            case LOCAL_COMMAND: CApp::RequestTargetedCommand("scroll", 1, 5); break;
            case FOCUSED_GUMP:
                gump = new KeyGump;
                gump->Attach(nullptr);
                CGumpManager::SetInputFocus(gump);
                break;
            case NOTHING: break;
        }
        CApp::HandleChar(27);
        const std::string out = sent();
        EXPECT_EQ(out.substr(0, c.sentPrefix.size()), c.sentPrefix) << out;
        // An empty prefix matches any output, so the rows that must send nothing need this
        // separate check.
        if (c.sentPrefix.empty()) {
            EXPECT_EQ(out, "");
        }
        EXPECT_EQ(CApp::targeting, c.targetingAfter);
        if (gump) {
            EXPECT_EQ(gump->keys, std::vector<int32_t>{27});
        }
        if (c.pending == LOCAL_COMMAND) {
            EXPECT_EQ(CApp::targetCallback, nullptr);
            EXPECT_EQ(MouseManager::GetCursorKind(), NORMAL_KIND);
        }
        if (gump) gump->Close();
        CGumpManager::FreeRetired();
        // The prompt row leaves the server's cursor on, so targeting is cancelled here to let the
        // next row start without it.
        CApp::CancelTargeting();
        delete CApp::inputWindow;
        CApp::inputWindow = nullptr;
    }
}

TEST_F(PlayerCommandsTest, WarModeAsksTwiceBeforeTheAnswerAndTheAnswerRedrawsThePlayersWindows) {
    CPlayerMobile* player = world->player();
    // These three bytes follow the war flag in the request: 72, 01 for war, then 01 32 00. The
    // answer further down carries 00 32 00, which is how the last request shows that the style was
    // taken from it.
    CApp::fightingStyle[0] = 0x01;
    CApp::fightingStyle[1] = 0x32;
    CApp::fightingStyle[2] = 0x00;
    auto* bar = new CStatusGump(player, 0);
    bar->Attach(nullptr);
    auto* paperdoll = new CPaperdollGump(0, 0, 100, 100, player, "Aldric", 0);
    paperdoll->Attach(nullptr);
    auto* otherBar = new CStatusGump(creature, 0);
    otherBar->Attach(nullptr);

    // The creature is hovered (target mode marks it as war mode does).
    CApp::targeting = 1;
    g_pick = creature;
    view->HandleMouseMove(5, 5);
    CApp::targeting = 0;
    ASSERT_EQ(view->hoverMobile(), creature);
    // The creature's picture covers view pixels (100, 100) to (144, 180).
    const KVRect area{100, 100, 144, 180};
    // The bounds include the view's origin, while the dirty rectangles are compared with area in
    // view pixels; hence viewX and viewY are added here.
    creature->setBounds(KVRect{area.left + DrawManager::viewX, area.top + DrawManager::viewY,
                               area.right + DrawManager::viewX, area.bottom + DrawManager::viewY});

    // The second round must ask for war again. -1 asks for the opposite of the player's present
    // mode, and that stays 0 until the answer comes, however many requests are out.
    for (int round = 0; round < 2; ++round) {
        // Emptied, and with the full redraw off, so that the list afterwards holds only what
        // SetWarMode marked.
        DirtyRectList::clear();
        DirtyRectList::setFullRedraw(false);
        CApp::SetWarMode(-1);
        EXPECT_EQ(sent(), "7201013200") << "war, with the fighting style: round " << round;
        EXPECT_EQ(CApp::requestedWarState, 1);
        EXPECT_EQ(player->warMode, 0) << "nothing changes before the answer";
        EXPECT_EQ(view->hoverMobile(), nullptr);
        if (round == 0) {
            const std::vector<KVRect> dirty = DirtyRectList::snapshot();
            ASSERT_FALSE(dirty.empty()) << "the hovered creature's area is redrawn";
            for (const KVRect& r : dirty) {
                EXPECT_TRUE(r.left >= area.left && r.top >= area.top && r.right <= area.right && r.bottom <= area.bottom)
                    << r.left << " " << r.top << " " << r.right << " " << r.bottom;
            }
        }
        // The pointer finds the creature again.
        CApp::targeting = 1;
        // Without this the next round's check that the hover is dropped would pass with nothing
        // hovered.
        view->HandleMouseMove(5, 5);
        CApp::targeting = 0;
    }

    CallRecord::enable(true);
    // Both flags are raised by hand, so a 0 afterwards shows which bar the answer redrew. The
    // creature's bar must keep its 1.
    bar->redrawPending = otherBar->redrawPending = 1;
    const std::vector<uint8_t> answer = {0x72, 0x01, 0x00, 0x32, 0x00};
    PacketView packet(answer.data(), answer.size());
    FindPacketHandler(0x72)(packet);
    const std::vector<std::string> notes = CallRecord::take();
    EXPECT_EQ(bar->redrawPending, 0) << "the player's bar is drawn again";
    EXPECT_EQ(otherBar->redrawPending, 1) << "the player's bar only";
    EXPECT_EQ(CApp::requestedWarState, -1);
    EXPECT_EQ(player->warMode, 1);
    EXPECT_EQ(std::vector<int32_t>(paperdoll->warButtonArt, paperdoll->warButtonArt + 3),
              (std::vector<int32_t>{2024, 2025, 2026}));

    // Now at war, -1 asks for peace, with the style bytes the answer carried.
    CApp::SetWarMode(-1);
    EXPECT_EQ(sent(), "7200003200");
    EXPECT_EQ(CApp::requestedWarState, 0);
}

// The Part's case on a real connection: the peer on the loopback reads the text command.
class TargetedCommandPeerTest : public nettest::ConnectionTest {};

TEST_F(TargetedCommandPeerTest, APlaceCommandReachesThePeer) {
    shard::ScriptedShard server;
    ASSERT_TRUE(server.listen());
    // The script expects the two commands in this order, first the one with a place and then the
    // plain one, so the calls below must keep it.
    server.start(nettest::script(nettest::shardKeyStep(nettest::kKeysA) + "accept\nseed\nmode game\nexpect 0x12 5000 " +
                                 textCommand(0x2F, "5 1000 2000 -5") + "\nexpect 0x12 5000 " +
                                 textCommand(0x27, "scroll") + "\n"));
    CClientSock* connection = addConnection("", true);
    ASSERT_TRUE(connection->Connect(nettest::kLoopback, server.port()));
    connection->EnterGameMode();
    CDrawItem place;
    place.SetPosition(1000, 2000, -5);
    CApp::RequestTargetedCommand("scroll", 1, 5);
    // Fatal, because the handler is called through this pointer next. This fixture makes no map
    // gump to click on, so the place is handed to the handler directly.
    ASSERT_EQ(CApp::targetCallback, &CApp::TargetedCommandReply);
    CApp::targetCallback(&place);
    CApp::RequestTargetedCommand("scroll", 0, 0);
    // The client's socket moves only when it is polled, so polling goes on until the peer has read
    // through its script.
    EXPECT_TRUE(pollUntil([&] {
        connection->SelectPoll();
        return server.done();
    }));
    EXPECT_TRUE(server.finish()) << server.failure();
    EXPECT_EQ(CApp::targeting, 0);
}

}  // namespace
