// The extended command 0xBF both ways: the eleven senders' bytes on a real connection, the
// walk keys and the facet per connection, the party codes on the real party record, object
// store and gump manager (bars, names, status requests, the party windows, messages, the
// invitation), the property popup's entry walk, the closing of a server-described gump, the
// help e-mail's hand-off to the compose window, and short packets.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/ByteOrder.h"
#include "app/CallRecord.h"
#include "app/KVReport.h"
#include "app/ServerConnection.h"
#include "app/multcli.h"
#include "chat/Compose.h"
#include "gumps/Controls.h"
#include "gumps/Journal.h"
#include "gumps/UnicodeFonts.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketHandlers.h"
#include "net/PacketManager.h"
#include "net/PartyPackets.h"
#include "support/GumpFixture.h"
#include "support/IndexedFileWriter.h"
#include "support/ShardCodec.h"
#include "support/TempDir.h"
#include "windows/BarkGump.h"
#include "windows/ItemPropGump.h"
#include "windows/PartyGump.h"
#include "windows/PartyList.h"
#include "windows/PlayWindows.h"
#include "world/MapManager.h"
#include "world/Mobiles.h"
#include "world/WalkManager.h"
#include "world/objects.h"

namespace {

using Bytes = std::vector<uint8_t>;
// Serials that packets use to name the player and a party member. No mobile is made for MIRELA in
// these tests; where her name is needed it is written straight into the party list.
constexpr uint32_t PLAYER = 0x00000010;
constexpr uint32_t MIRELA = 0x00000101;
// The size given to art 2052 in SetUp. The small status bars take their size from it, so the
// expected bar positions are multiples of these two.
constexpr int BAR_WIDTH = 120, BAR_HEIGHT = 30;

// A 0xBF packet of the sub-command with the bytes after it.
Bytes extended(uint16_t sub, const Bytes& data = {}) {
    // The writer's finish() supplies the length after the id. Sub-command 7 with one byte 0
    // becomes BF 00 06 00 07 00: three bytes of header, two of sub-command and one of data.
    shard::PacketWriter w(0xBF);
    w.u16(sub);
    w.raw(data);
    return w.finish();
}

// Serials, walk keys and property numbers travel high byte first, so 0x01020304 is appended as 01
// 02 03 04.
Bytes be32s(std::initializer_list<uint32_t> values) {
    Bytes out;
    for (uint32_t v : values) kvtest::appendBE32(out, v);
    return out;
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Party commands are sub-command 6 with a code byte of their own in front of the data. Code 6 with
// a 0 gives BF 00 07 00 06 06 00, 7 bytes.
Bytes party(uint8_t code, const Bytes& data) { return extended(6, cat({{code}, data})); }

// Handles the packet as if it came on the entry's connection (none: outside a poll pass).
void handle(const Bytes& bytes, ServerConnection* on = nullptr) {
    // The handler is called directly, without the connection's buffer, cutting or filter. The
    // current entry alone tells it where the packet came from, and it is cleared again so that it
    // does not leak into the next call.
    ServerConnections::setCurrent(on);
    PacketView view(bytes.data(), bytes.size());
    FindPacketHandler(bytes[0])(view);
    ServerConnections::setCurrent(nullptr);
}

// The packets queued on the connection since the last call, cut by their lengths.
std::vector<Bytes> sent(CClientSock* connection) {
    // Works on the send buffer itself and empties it, so a call also serves to throw away what
    // earlier steps queued.
    std::vector<uint8_t>& b = connection->sendBuffer;
    size_t taken = 0;
    std::vector<Bytes> out = shard::splitPackets(b, &taken);
    // Bytes left over after the last whole packet mean that a sender wrote a wrong length or half
    // a packet.
    EXPECT_EQ(taken, b.size()) << "a whole packet at " << taken;
    b.clear();
    return out;
}

// Unlike the 0xBF packets this one has a fixed length and no length field: 1 + 4 + 1 + 4, 10 bytes
// in all.
Bytes statusRequest(uint32_t serial) {
    Bytes b{0x34};
    kvtest::appendBE32(b, 0xEDEDEDEDu);
    b.push_back(4);
    kvtest::appendBE32(b, serial);
    return b;
}

// A closing status bar's request to stop the status updates of its mobile.
Bytes stopUpdates(uint32_t serial) {
    // Written out byte by byte, with the length 9 as 3 + 2 + 4. The result is the same as
    // extended(12, ...) with the serial as its data.
    Bytes b{0xBF, 0, 9, 0, 0x0C};
    kvtest::appendBE32(b, serial);
    return b;
}

// Returns a copy of the pointers, so a caller can close the bars one after another without walking
// a list that changes under it.
std::vector<CStatusGump*> statusBars() {
    std::vector<CStatusGump*> out;
    for (CGump* g = CGumpManager::Front(); g; g = g->next)
        if (g->IsStatusGump()) out.push_back(static_cast<CStatusGump*>(g));
    return out;
}

// Gives the first bar found, or null when the mobile has none. A second bar of the same mobile
// would go unnoticed here, which is why tests also check the number of bars.
CStatusGump* barOf(const CObj* mobile) {
    for (CStatusGump* bar : statusBars())
        if (bar->owner() == mobile) return bar;
    return nullptr;
}

// The manifest's leader controls: its kick buttons (values 20 to 29) and "Add New Member" (50).
std::pair<int, bool> leaderControls(const PartyGump& window) {
    int kicks = 0;
    bool add = false;
    for (const CGump* c = window.firstChild; c; c = c->next) {
        // The window has children of other kinds too, and the cast below is valid for buttons
        // only.
        if (!c->IsButtonGump()) continue;
        const int32_t value = static_cast<const CButtonGump*>(c)->value;
        if (value >= PartyGump::KICK && value < PartyGump::KICK + 10) ++kicks;
        if (value == PartyGump::ADD_MEMBER) add = true;
    }
    return {kicks, add};
}

// Sets up two listed connections, of which game is the main one, over a gump world with two pieces
// of art. Tests hand packets to handle() and then look at the party list, the open gumps, the call
// record and the bytes queued on either connection.
class ExtendedPacketsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Made before anything else in the fixture, because the gumps that the tests open need its
        // art, and released last in TearDown.
        world = std::make_unique<kvtest::GumpWorld>(
            std::vector<kvtest::GumpWorld::Art>{{2051, 100, 40}, {2052, BAR_WIDTH, BAR_HEIGHT}});
        KVReport::resetForTest();
        KVReport::startup();
        ServerConnections::clear();
        game = addEntry("");
        other = addEntry("Second Shard");
        CApp::gameConnection = game->connection.get();
        // The serial is set without a player object, so a packet can name the player while
        // CApp::playerObject is null. Tests that need the object call makePlayer.
        CApp::playerSerial = PLAYER;
        CApp::playerObject = nullptr;
        CApp::partyHue = 368;
        PartyList::Reset();
        ClearSystemBarkLines();
        ReleaseSystemBarks();
        CallRecord::enable(true);
        // Setting up may have left notes of its own; they are dropped so that a test starts with
        // an empty record.
        CallRecord::take();
    }
    void TearDown() override {
        CallRecord::enable(false);
        ReleaseSystemBarks();
        ClearSystemBarkLines();
        PartyList::Reset();
        // The main pointer is reset before the list destroys the connection it points to.
        CApp::gameConnection = nullptr;
        ServerConnections::clear();
        CApp::playerObject = nullptr;
        CApp::playerSerial = 0;
        KVReport::resetForTest();
        UnloadUnicodeFonts();
        world.reset();
    }
    // The list owns the entry and the entry owns its connection; the returned pointer is valid
    // until ServerConnections::clear(). Adding an entry does not make it the main one.
    static ServerConnection* addEntry(const std::string& name) {
        auto entry = std::make_unique<ServerConnection>();
        entry->name = name;
        entry->connection = std::make_unique<CClientSock>();
        return ServerConnections::add(std::move(entry));
    }
    static std::string log() { return kvtest::readFile(KVReport::currentFileName()); }
    CPlayerMobile* makePlayer() {
        CApp::playerObject = new CPlayerMobile(PLAYER, 400, 0);
        CApp::playerObject->PlaceInWorld(PackXY(100, 100), 0);
        return CApp::playerObject;
    }
    // The serial only spreads the mobiles over seven neighbouring columns: 0x200 is 512, 512 % 7
    // is 1, so that mobile stands at x 101.
    static CMobile* makeMobile(uint32_t serial) {
        auto* m = new CMobile(serial, 400, 0);
        m->PlaceInWorld(PackXY(int16_t(100 + serial % 7), 102), 0);
        return m;
    }
    std::vector<Bytes> gameSent() { return sent(game->connection.get()); }

    std::unique_ptr<kvtest::GumpWorld> world;
    ServerConnection* game = nullptr;
    ServerConnection* other = nullptr;
};

TEST_F(ExtendedPacketsTest, TheElevenSendersPutTheirBytesOnTheGameConnection) {
    // The accept and decline senders take no argument; they read the serial they answer to from
    // here. The flag sender likewise takes its byte from canLoot.
    PartyList::inviter = 0xA1B2C3D4;
    PartyList::canLoot = false;
    // The sender is a plain function pointer, so the lambdas in the table cannot capture and have
    // their arguments written in. The expected value is a list because one call can queue several
    // packets: accepting sends code 8 and then the flag.
    struct Case {
        const char* name;
        void (*send)();
        std::vector<Bytes> expected;
    };
    const std::vector<Case> cases = {
        {"07 left", [] { PacketManager::SendExtended07(0); }, {extended(7, {0})}},
        {"07 right", [] { PacketManager::SendExtended07(1); }, {extended(7, {1})}},
        {"09", [] { PacketManager::SendExtended09(); }, {extended(9)}},
        {"0A", [] { PacketManager::SendExtended0A(); }, {extended(10)}},
        {"0C", [] { PacketManager::SendExtended0C(0x01020304); }, {extended(12, be32s({0x01020304}))}},
        {"add", [] { PacketManager::SendPartyAddMember(0); }, {party(1, be32s({0}))}},
        {"remove", [] { PacketManager::SendPartyRemoveMember(MIRELA); }, {party(2, be32s({MIRELA}))}},
        {"private", [] { PacketManager::SendPartyPrivateMessage(MIRELA, u"h\u00e9!"); },
         {party(3, cat({be32s({MIRELA}), {0, 'h', 0, 0xE9, 0, '!', 0, 0}}))}},
        {"private, empty", [] { PacketManager::SendPartyPrivateMessage(MIRELA, u""); },
         {party(3, cat({be32s({MIRELA}), {0, 0}}))}},
        {"all", [] { PacketManager::SendPartyMessage(u"Hi \u4E00"); }, {party(4, {0, 'H', 0, 'i', 0, ' ', 0x4E, 0, 0, 0})}},
        {"flag", [] { PacketManager::SendPartyFlag(); }, {party(6, {0})}},
        {"accept", [] { PacketManager::SendPartyAccept(); }, {party(8, be32s({0xA1B2C3D4})), party(6, {0})}},
        {"decline", [] { PacketManager::SendPartyDecline(); }, {party(9, be32s({0xA1B2C3D4}))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.send();
        EXPECT_EQ(gameSent(), c.expected);
    }
    // The lengths the protocol gives: 5, 6, 9, 10, 7, 6 + 2(n + 1) and 10 + 2(n + 1).
    PacketManager::SendExtended09();
    PacketManager::SendExtended07(0);
    PacketManager::SendExtended0C(1);
    PacketManager::SendPartyAddMember(1);
    PacketManager::SendPartyFlag();
    PacketManager::SendPartyMessage(u"abc");
    PacketManager::SendPartyPrivateMessage(1, u"abc");
    std::vector<size_t> lengths;
    for (const Bytes& p : gameSent()) lengths.push_back(p.size());
    // For "abc" the text is four 16-bit units with its closing 0, 8 bytes. The party message adds
    // 3 + 2 + 1 for header, sub-command and code, 14 in all; the private one also names a serial
    // and has 18.
    EXPECT_EQ(lengths, (std::vector<size_t>{5, 6, 9, 10, 7, 6 + 2 * 4, 10 + 2 * 4}));
    PartyList::canLoot = true;
    PacketManager::SendPartyFlag();
    EXPECT_EQ(gameSent(), std::vector<Bytes>{party(6, {1})});

    // Without a game connection 07 and 0C send nothing (and nothing else does).
    CApp::gameConnection = nullptr;
    PacketManager::SendExtended07(0);
    PacketManager::SendExtended0C(5);
    PacketManager::SendPartyAccept();
    CApp::gameConnection = game->connection.get();
    EXPECT_TRUE(gameSent().empty());
    // The second connection's buffer is read here for the first time, so this covers every sender
    // call of the test.
    EXPECT_TRUE(sent(other->connection.get()).empty());
}

TEST_F(ExtendedPacketsTest, WalkKeysGoToThePlayerOrToTheirConnection) {
    const Bytes five = extended(1, be32s({11, 12, 13, 14, 15}));
    // The saved block keeps the five keys low byte first, 4 bytes each from its start, although
    // the packet brings them high byte first. A handler that copied the bytes unchanged would fail
    // here.
    auto block = [](const ServerConnection* entry) {
        std::vector<uint32_t> keys;
        for (int i = 0; i < 5; ++i) keys.push_back(ByteOrder::readLE32(entry->savedPlayerBlock + 4 * i));
        return keys;
    };
    auto playerKeys = [] {
        std::vector<uint32_t> keys;
        for (int i = 0; i < 5; ++i) keys.push_back(CApp::playerObject->WalkKey(i));
        return keys;
    };
    // player says whether a player object exists, onOther which connection the packets come on. An
    // empty playerKeys goes with the cases without a player, where it is not compared.
    struct Case {
        const char* name;
        bool player;
        bool onOther;
        std::vector<Bytes> packets;
        std::vector<uint32_t> playerKeys, gameBlock, otherBlock;
    };
    const std::vector<uint32_t> none = {0, 0, 0, 0, 0};
    const std::vector<Case> cases = {
        {"1 with a player", true, false, {five}, {11, 12, 13, 14, 15}, none, none},
        {"1 without a player: dropped", false, false, {five}, {}, none, none},
        {"1 on another connection", true, true, {five}, none, none, {11, 12, 13, 14, 15}},
        {"2 with a player fills its free slots",
         true,
         false,
         {extended(2, be32s({21})), extended(2, be32s({22}))},
         {21, 22, 0, 0, 0},
         none,
         none},
        {"2 without a player: the slots in order, a sixth dropped",
         false,
         false,
         {extended(2, be32s({1})), extended(2, be32s({2})), extended(2, be32s({3})), extended(2, be32s({4})),
          extended(2, be32s({5})), extended(2, be32s({6}))},
         {},
         {1, 2, 3, 4, 5},
         none},
        {"2 on another connection: ignored", true, true, {extended(2, be32s({7}))}, none, none, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both blocks persist from case to case, and a slot holding 0 counts as free, so old keys
        // would shift where sub-command 2 puts its own.
        std::fill(std::begin(game->savedPlayerBlock), std::end(game->savedPlayerBlock), 0);
        std::fill(std::begin(other->savedPlayerBlock), std::end(other->savedPlayerBlock), 0);
        if (c.player) makePlayer();
        for (const Bytes& p : c.packets) handle(p, c.onOther ? other : game);
        // playerKeys() reads through CApp::playerObject, which is null in the cases without a
        // player.
        if (c.player) {
            EXPECT_EQ(playerKeys(), c.playerKeys);
        }
        EXPECT_EQ(block(game), c.gameBlock);
        EXPECT_EQ(block(other), c.otherBlock);
        // Deleting null is allowed, so this serves both kinds of case. The pointer is reset
        // because a null playerObject is what "without a player" means to the next one.
        delete CApp::playerObject;
        CApp::playerObject = nullptr;
    }
}

TEST_F(ExtendedPacketsTest, TheFacetOfAnotherConnectionLeavesTheViewAndTheWalking) {
    MapManager::SetFacet(0);
    // Any value but 0 would do: a reset of the walking sets the sequence to 0, so an untouched 7
    // shows that none took place.
    WalkManager::State().sequence = 7;
    CallRecord::take();
    handle(extended(8, {2}), other);
    // A facet for the other connection is only stored in its entry. The current map, the walking
    // and the call record must show no trace of it.
    EXPECT_EQ(other->savedFacet, 2);
    EXPECT_EQ(MapManager::facet(), 0);
    EXPECT_EQ(WalkManager::State().sequence, 7);
    EXPECT_TRUE(CallRecord::take().empty()) << "nothing was reset";

    handle(extended(8, {2}), game);
    EXPECT_EQ(MapManager::facet(), 2);
    EXPECT_EQ(game->savedFacet, 0) << "the game connection's facet is the current one";
    EXPECT_EQ(WalkManager::State().sequence, 0) << "a new facet starts the walking afresh";
    // The sequence is 0 after the change above, so it needs a new mark before the same facet is
    // sent again.
    WalkManager::State().sequence = 3;
    handle(extended(8, {2}), game);
    EXPECT_EQ(WalkManager::State().sequence, 3) << "the same facet changes nothing";
    handle(extended(8, {0}));
    EXPECT_EQ(MapManager::facet(), 0) << "outside a poll pass it is the game connection's";
}

TEST_F(ExtendedPacketsTest, TenMembersGetTheirBarsNamesAndStatusRequests) {
    // Members 1 and 7 are unknown; member 3 already has a bar of its own.
    std::vector<uint32_t> serials;
    // The serials run from 0x200 to 0x209 and leave out the player's, so this list does not make
    // the player the leader.
    for (uint32_t i = 0; i < 10; ++i) serials.push_back(0x200 + i);
    std::vector<CMobile*> mobiles(10, nullptr);
    for (int i = 0; i < 10; ++i)
        if (i != 1 && i != 7) mobiles[size_t(i)] = makeMobile(serials[size_t(i)]);
    // This bar is put at x 300, where the party layout places none, so a handler that moved it or
    // opened a second one would be caught.
    auto* own = new CStatusGump(mobiles[3], 1);
    own->x = 300;
    own->Attach(nullptr);
    auto* window = new PartyGump;
    window->Attach(nullptr);
    // The count says 12 and twelve serials do follow, so the packet itself is whole; the limit of
    // ten is the party list's own.
    Bytes data{12};  // two more serials than ten: ignored
    for (uint32_t s : serials) kvtest::appendBE32(data, s);
    kvtest::appendBE32(data, 0x300);
    kvtest::appendBE32(data, 0x301);
    handle(party(1, data));

    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(PartyList::members()[size_t(i)].serial, serials[size_t(i)]);
        // A member whose mobile exists keeps an empty name at first; one without a mobile is
        // marked as not online straight away.
        EXPECT_EQ(PartyList::members()[size_t(i)].name, mobiles[size_t(i)] ? "" : "<Not Online>");
        CStatusGump* bar = mobiles[size_t(i)] ? barOf(mobiles[size_t(i)]) : nullptr;
        if (!mobiles[size_t(i)]) continue;
        ASSERT_NE(bar, nullptr);
        if (i == 3) {
            EXPECT_EQ(bar, own);
            EXPECT_EQ(bar->x, 300) << "an open bar stays where it is";
            EXPECT_NE(bar->PartyButton(0), nullptr) << "the open bar gets the party buttons";
            EXPECT_NE(bar->PartyButton(1), nullptr);
            continue;
        }
        // The place follows from the index in the list, five to a column, and not from the number
        // of bars opened. Member 6 is at x 120, y 30, and member 2 at y 60 although member 1 has
        // no bar.
        EXPECT_EQ(bar->x, i < 5 ? 0 : BAR_WIDTH);
        EXPECT_EQ(bar->y, (i % 5) * BAR_HEIGHT);
        EXPECT_EQ(bar->minimisedWidth, BAR_WIDTH) << "the small bar of another mobile";
        EXPECT_TRUE(bar->minimised);
        EXPECT_NE(bar->PartyButton(0), nullptr);
    }
    // Ten members less the two without a mobile; the bar that was already open is counted once.
    EXPECT_EQ(statusBars().size(), 8u);
    // Built from all ten serials in list order, so the comparison fails on a missing, doubled or
    // misplaced request, and on one for the two surplus serials.
    std::vector<Bytes> expected;
    for (uint32_t s : serials) expected.push_back(statusRequest(s));
    EXPECT_EQ(gameSent(), expected) << "every member is asked for, known or not";
    EXPECT_FALSE(PartyList::isLeader);
    EXPECT_EQ(leaderControls(*window), std::make_pair(0, false)) << "the leader's controls go";

    // The player first: the leader's controls.
    handle(party(1, cat({{2}, be32s({PLAYER, serials[0]})})));
    EXPECT_TRUE(PartyList::isLeader);
    // Slot 2 held 0x202 from the first list, and the new list has only two members.
    EXPECT_EQ(PartyList::members()[2].serial, 0u) << "the old list is cleared";
    EXPECT_EQ(leaderControls(*window), std::make_pair(10, true)) << "and come back";
    // With the window closed, the next list has to be handled without one to update.
    window->Close();
    handle(party(1, cat({{1}, be32s({serials[0]})})));
    EXPECT_FALSE(PartyList::isLeader);
}

TEST_F(ExtendedPacketsTest, ACountPastThePacketTakesOnlyTheSerialsThere) {
    makeMobile(0x200);
    // The count promises 9, but after one serial only two bytes are left, too few for another.
    // They must not turn into a member made of half a serial.
    handle(party(1, cat({{9}, be32s({0x200}), {0xAB, 0xCD}})));
    EXPECT_EQ(PartyList::members()[0].serial, 0x200u);
    EXPECT_EQ(PartyList::members()[1].serial, 0u);
    EXPECT_EQ(gameSent(), std::vector<Bytes>{statusRequest(0x200)});
    EXPECT_NE(log().find("9 members named, 1 in the packet"), std::string::npos);
}

TEST_F(ExtendedPacketsTest, ARemovalShrinksOrEndsTheParty) {
    CMobile* leader = makeMobile(0x201);
    CMobile* b = makeMobile(0x202);
    CMobile* c = makeMobile(0x203);
    auto* window = new PartyGump;
    window->Attach(nullptr);
    // rest is the list sent along with the removal. barsLeft, members and leads describe the state
    // afterwards, and requests holds the packets the removal must queue, in order.
    struct Case {
        const char* name;
        uint32_t removed;
        std::vector<uint32_t> rest;
        std::vector<const CObj*> barsLeft;
        std::vector<uint32_t> members;
        bool leads;
        std::vector<Bytes> requests;
    };
    // When one member goes, only that bar closes and the others are asked for again. When the
    // first member or the player goes, the party ends: the bars of those in rest close and the
    // list empties. Without a party the player counts as leader, so the window shows the leader's
    // controls.
    const std::vector<Case> cases = {
        {"a member leaves", 0x202, {0x201, PLAYER, 0x203}, {leader, c}, {0x201, PLAYER, 0x203}, false,
         {stopUpdates(0x202), statusRequest(0x201), statusRequest(PLAYER), statusRequest(0x203)}},
        {"the leader goes: the listed members' bars close", 0x201, {PLAYER, 0x202, 0x203}, {leader}, {}, true,
         {stopUpdates(0x202), stopUpdates(0x203)}},
        {"the player is removed: the party is over", PLAYER, {0x201, 0x202, 0x203}, {}, {}, true,
         {stopUpdates(0x201), stopUpdates(0x202), stopUpdates(0x203)}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Starts each case from the same party of four. Three bars follow, because the player has
        // no object in this test.
        handle(party(1, cat({{4}, be32s({0x201, PLAYER, 0x202, 0x203})})));
        EXPECT_EQ(statusBars().size(), 3u);
        EXPECT_NE(barOf(b), nullptr);
        // Drops the four status requests of this list and the stop requests from the bars that the
        // previous case closed at its end.
        gameSent();
        CallRecord::take();
        // The count covers only those who stay. The serial of the one removed comes between it and
        // their list, so for the first case the data is 3, 0x202, 0x201, the player, 0x203.
        Bytes data{uint8_t(k.rest.size())};
        kvtest::appendBE32(data, k.removed);
        for (uint32_t s : k.rest) kvtest::appendBE32(data, s);
        handle(party(2, data));
        std::vector<const CObj*> left;
        for (CStatusGump* bar : statusBars()) left.push_back(bar->owner());
        // The order of the open gumps is not part of the test, so both lists are sorted by address
        // before they are compared.
        std::sort(left.begin(), left.end());
        std::vector<const CObj*> expectedLeft = k.barsLeft;
        std::sort(expectedLeft.begin(), expectedLeft.end());
        EXPECT_EQ(left, expectedLeft);
        std::vector<uint32_t> members;
        // A free slot has serial 0; skipping those gives the members in their order.
        for (const PartyList::Member& m : PartyList::members())
            if (m.serial) members.push_back(m.serial);
        EXPECT_EQ(members, k.members);
        EXPECT_EQ(PartyList::isLeader, k.leads);
        EXPECT_EQ(gameSent(), k.requests);
        EXPECT_EQ(leaderControls(*window), k.leads ? std::make_pair(10, true) : std::make_pair(0, false));
        // Closes what the removal left open, such as the bar of 0x201 in the second case, so that
        // the next list opens its bars afresh.
        for (CStatusGump* bar : statusBars()) bar->Close();
    }
}

TEST_F(ExtendedPacketsTest, PartyMessagesShowInTheChatWindowAndAsSystemText) {
    // The chat window's lines are measured in the unicode font.
    std::u16string codes;
    // The printable ASCII range, 32 to 126, and one character beyond it for the code 4 case. The
    // font files must be written before LoadUnicodeFont reads them.
    for (char16_t c = 32; c < 127; ++c) codes += c;
    ASSERT_TRUE(kvtest::WriteSolidUnicodeFonts(world->hd(), codes + u"\u4E00"));
    LoadUnicodeFont();
    // The members are written straight into the list, so names are at hand without mobiles, bars
    // or status requests.
    PartyList::members()[0] = {PLAYER, "Aldric"};
    PartyList::members()[1] = {MIRELA, "Mirela"};
    auto* chat = new PartyChatGump;
    chat->Attach(nullptr);
    struct Case {
        const char* name;
        Bytes packet;
        std::u16string line;
    };
    // The text stops at the first 0 unit, so the 'x' behind it is not shown. In the last case
    // there is no such unit: the packet ends after "ab" with one odd byte, half a unit, which is
    // left out.
    const std::vector<Case> cases = {
        {"code 3 from a member", party(3, cat({be32s({MIRELA}), {0, 'h', 0, 'i', 0, 0, 0, 'x'}})), u"[Mirela]: hi"},
        {"code 4", party(4, cat({be32s({MIRELA}), {0x4E, 0x00, 0, 0}})), u"[Mirela]: \u4E00"},
        {"code 5 from the player", party(5, cat({be32s({PLAYER}), {0, 'o', 0, 'k', 0, 0}})), u"[Aldric]: ok"},
        {"a sender outside the ten: no name", party(3, cat({be32s({0x999}), {0, 'y', 0, 0}})), u"y"},
        {"no 0 unit: up to the packet's end", party(4, cat({be32s({MIRELA}), {0, 'a', 0, 'b', 0}})),
         u"[Mirela]: ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The handler works on a view of the packet's own bytes, so a change made in place, such
        // as a closing 0 put after the text, would show against this copy.
        const Bytes before = c.packet;
        chat->textBox->ClearLines();
        ReleaseSystemBarks();
        handle(c.packet);
        EXPECT_EQ(c.packet, before) << "the packet is never written";
        ASSERT_EQ(chat->textBox->lines().size(), 1u);
        EXPECT_EQ(chat->textBox->lines().back().text, c.line);
        const auto* bark = static_cast<const CUnicodeBarkGump*>(SystemBarks());
        ASSERT_NE(bark, nullptr);
        EXPECT_EQ(bark->unicodeText(), c.line);
        EXPECT_EQ(bark->hue(), 368);
        EXPECT_EQ(bark->font(), 3);
        EXPECT_EQ(bark->owner(), nullptr);
    }
    // Without the chat window the system text alone.
    chat->Close();
    ReleaseSystemBarks();
    handle(party(3, cat({be32s({MIRELA}), {0, 'z', 0, 0}})));
    ASSERT_NE(SystemBarks(), nullptr);
    EXPECT_EQ(static_cast<const CUnicodeBarkGump*>(SystemBarks())->unicodeText(), u"[Mirela]: z");
}

TEST_F(ExtendedPacketsTest, AnInvitationWaitsForTheAnswer) {
    handle(party(7, be32s({0xCAFE0001})));
    EXPECT_TRUE(PartyList::invitationPending);
    EXPECT_EQ(PartyList::inviter, 0xCAFE0001u);
    // Ignored codes and unknown sub-commands change nothing.
    handle(party(6, {1}));
    handle(party(9, be32s({1})));
    handle(extended(5, {1, 2, 3, 4}));
    handle(extended(0xFFFF));
    EXPECT_EQ(PartyList::inviter, 0xCAFE0001u);
    // An invitation is only noted. No answer goes out by itself; that is left to the accept and
    // decline senders, which use the inviter stored here.
    EXPECT_TRUE(gameSent().empty());
}

TEST_F(ExtendedPacketsTest, PropertyListsEndAndSkipAsTheirEntriesSay) {
    CItemObj* item = NewDynamicObj(0x40000100, 0x0EED, 0);
    item->PlaceInWorld(PackXY(101, 101), 0);
    // entries is what follows the object's serial and the title number. report is a piece of text
    // the log must contain, or null when the case checks no report.
    struct Case {
        const char* name;
        uint32_t serial;
        Bytes entries;
        bool shown;
        std::vector<std::pair<uint32_t, uint16_t>> props;
        bool hasText;
        std::string text;
        int expandable;
        const char* report;
    };
    // An entry is a 32-bit number with a 16-bit value, so 1, 0 is 256. The number -1 ends the
    // list, -4 ends it too and turns expandable to 0, and -3 brings a raw text with a 16-bit
    // length before it. The entry behind the -4 must not appear among the properties.
    const std::vector<Case> cases = {
        {"ends with -1", 0x40000100, cat({be32s({1050045}), {0, 7}, be32s({0xFFFFFFFF})}), true, {{1050045, 7}},
         false, "", 1, nullptr},
        {"ends with -4", 0x40000100, cat({be32s({1060658}), {1, 0}, be32s({0xFFFFFFFC}), be32s({1}), {0, 1}}), true,
         {{1060658, 256}}, false, "", 0, nullptr},
        {"a raw text", 0x40000100, cat({be32s({0xFFFFFFFD}), {0, 5}, {'S', 'h', 'a', 'r', 'p'}, be32s({0xFFFFFFFF})}),
         true, {}, true, "Sharp", 1, nullptr},
        {"a raw text cut to the packet", 0x40000100, cat({be32s({0xFFFFFFFD}), {0, 50}, {'a', 'b'}}), true, {}, true,
         "ab", 1, "a raw text cut to the 2 bytes there"},
        {"no end: stops at the packet's end", 0x40000100, cat({be32s({5}), {0, 9}, {0xFF, 0xFF}}), true, {{5, 9}},
         false, "", 1, "without its end"},
        {"an unknown object is skipped", 0x40000999, cat({be32s({5}), {0, 9}, be32s({0xFFFFFFFF})}), false, {},
         false, "", 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CallRecord::take();
        handle(extended(16, cat({be32s({c.serial, 1020000}), c.entries})));
        std::vector<CItemPropGump*> popups;
        for (CGump* g = CGumpManager::Front(); g; g = g->next)
            if (g->IsItemPropGump()) popups.push_back(static_cast<CItemPropGump*>(g));
        if (c.report) {
            EXPECT_NE(log().find(c.report), std::string::npos);
        }
        if (!c.shown) {
            // The popup of the previous case is still open, so the list need not be empty; it only
            // may not hold a popup of another object.
            EXPECT_TRUE(std::none_of(popups.begin(), popups.end(), [&](CItemPropGump* p) { return p->owner() != item; }));
            continue;
        }
        ASSERT_EQ(popups.size(), 1u) << "a newer popup of the object replaces the older";
        CItemPropGump* p = popups[0];
        EXPECT_EQ(p->owner(), item);
        EXPECT_EQ(p->titleNumber, 1020000u);
        std::vector<std::pair<uint32_t, uint16_t>> props;
        for (const auto& q : p->properties) props.emplace_back(q.number, q.value);
        EXPECT_EQ(props, c.props);
        EXPECT_EQ(p->hasRawText, c.hasText);
        EXPECT_EQ(p->rawText, c.text);
        EXPECT_EQ(p->expandable, c.expandable);
        EXPECT_EQ(p->shownFrame, 0) << "built, the compact view shown";
    }
    for (CGump* g = CGumpManager::Front(); g;) {
        // The next gump is read before Close, because a closed gump can no longer be relied on to
        // lead on through the list.
        CGump* following = g->next;
        if (g->IsItemPropGump()) g->Close();
        g = following;
    }
}

TEST_F(ExtendedPacketsTest, SubCommandFourClosesTheGenericGumpOfItsType) {
    auto* first = new GenericGump(0, 0, "", {}, 0x40000001, 0x111);
    auto* second = new GenericGump(0, 0, "", {}, 0x40000002, 0x222);
    // Empties the send buffer, so that the reply checked below can only come from the close
    // command.
    gameSent();
    // The packet names the type 0x222 and the button 5. The window's own serial, 0x40000002, is
    // not in it; the reply takes that from the window found.
    handle(extended(4, be32s({0x222, 5})));
    EXPECT_FALSE(second->IsOpen());
    EXPECT_TRUE(first->IsOpen());
    // The closed window replies with the server's button, no boxes and no entries.
    EXPECT_EQ(gameSent(), std::vector<Bytes>{shard::PacketWriter(0xB1).u32(0x40000002).u32(0x222).u32(5).u32(0).u32(0).finish()});
}

TEST_F(ExtendedPacketsTest, AHelpEmailFillsANewMessageAndSendsNothing) {
    // Fields are 32 bytes, filled up with 0 behind the text. The text must not be longer than
    // that, as the copy does not check.
    auto field = [](const std::string& text) {
        Bytes b(32, 0);
        std::copy(text.begin(), text.end(), b.begin());
        return b;
    };
    Bytes full32(32, 'q');  // a field without its 0 byte ends with the field
    const Bytes body(200, 'b');
    // Three fields come first: address, name and subject. The body follows and runs to its 0 byte;
    // it has 3 + 200 characters here, so 119 of them are the first three and 116 times 'b'.
    handle(extended(3, cat({field("staff@shard"), field("Staff"), full32, {0x80, 'x', 0x9F}, body, {0}})));
    const PreparedMessage& m = LastPreparedMessage();
    EXPECT_EQ(m.recipientAddress, u"staff@shard");
    EXPECT_EQ(m.recipientText, u"Staff");
    EXPECT_EQ(m.subject, std::u16string(32, u'q'));
    ASSERT_EQ(m.body.size(), 119u) << "the body is cut at 119 characters";
    // 0x80 and 0x9F lie outside ASCII and become U+20AC and U+0178, which a plain copy of the byte
    // values into 16-bit units would not give.
    EXPECT_EQ(m.body.substr(0, 3), u"\u20ACx\u0178") << "widened through the system code page";
    EXPECT_EQ(m.title, u"Help Email");
    EXPECT_TRUE(gameSent().empty());
}

TEST_F(ExtendedPacketsTest, PacketsShorterThanTheirFieldsAreDroppedWithAReport) {
    // With a player present the walk keys have somewhere to go, so a handler that applied a short
    // packet would leave a key other than 0 to be found below.
    makePlayer();
    struct Case {
        const char* name;
        Bytes packet;
    };
    // Each packet has a proper length and stops short of what its command needs: four walk keys
    // are 16 bytes of 20, and the help e-mail has 64 bytes where its three fields take 96.
    const std::vector<Case> cases = {
        {"no sub-command", {0xBF, 0, 4, 0}},
        {"four walk keys", extended(1, be32s({1, 2, 3, 4}))},
        {"half a walk key", extended(2, {0, 1})},
        {"a facet without its byte", extended(8)},
        {"a close without its button", extended(4, be32s({0x222}))},
        {"a property popup without its title", extended(16, be32s({0x40000100}))},
        {"a help e-mail of two fields", extended(3, Bytes(64, 'a'))},
        {"a party without its code", extended(6)},
        {"a member list without its count", party(1, {})},
        {"a removal without its serial", party(2, {1, 0, 0})},
        {"a message without its sender", party(3, {0, 0})},
        {"an invitation without its inviter", party(7, {0, 0, 0})},
    };
    // Its type is the one named by the close command without a button, so the window would shut if
    // that packet were carried out in spite of its length.
    auto* generic = new GenericGump(0, 0, "", {}, 0, 0x222);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log grows from case to case, so a larger size shows that this packet was reported,
        // whatever the wording.
        const size_t before = log().size();
        CallRecord::take();
        handle(c.packet);
        EXPECT_GT(log().size(), before) << "reported";
        EXPECT_TRUE(CallRecord::take().empty()) << "nothing was done";
    }
    EXPECT_TRUE(generic->IsOpen());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(CApp::playerObject->WalkKey(i), 0u);
    EXPECT_FALSE(PartyList::invitationPending);
    EXPECT_EQ(SystemBarks(), nullptr);
    EXPECT_TRUE(gameSent().empty());
}

}  // namespace
