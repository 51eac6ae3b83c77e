// The login server's refusal and relay, against the scripted test shard over the loopback.
#include <gtest/gtest.h>

#include <cstring>

#include "app/FileManager.h"
#include "app/Random.h"
#include "platform/Settings.h"
#include "frontend/CharSelectGump.h"
#include "frontend/LoginRecords.h"
#include "frontend/MainMenu.h"
#include "frontend/ShardChoice.h"
#include "gumps/FontManager.h"
#include "gumps/Journal.h"
#include "net/NetTestSupport.h"
#include "net/Packet.h"
#include "app/ByteOrder.h"
#include "app/HWProfile.h"
#include "net/PacketHandlers.h"
#include "net/PacketManager.h"
#include "platform/Headless.h"
#include "world/MapManager.h"
#include "support/GumpFixture.h"
#include "support/ScriptedShard.h"
#include "support/TempInstall.h"

namespace {

using namespace nettest;

// The packet is 11 bytes: the id, four of address, two of port and four of key. The port goes high
// byte first, so 2593 (0x0A21) becomes 0A 21, the same bytes that the hand-written relay of the
// full-shard test carries.
std::string relayHex(uint32_t address, uint16_t port, uint32_t key) {
    return "8C" + seedHex(address) + hex({uint8_t(port >> 8), uint8_t(port)}) + seedHex(key);
}

// The game login as the protocol lays it out, written field by field here.
std::vector<uint8_t> gameLogin(uint32_t key, const char* account, const char* password) {
    // The key goes high byte first: 0xC0FFEE01 becomes C0 FF EE 01 after the id.
    std::vector<uint8_t> bytes = {0x91, uint8_t(key >> 24), uint8_t(key >> 16), uint8_t(key >> 8), uint8_t(key)};
    for (const char* text : {account, password}) {
        const size_t n = std::strlen(text);
        // Each text fills exactly 30 bytes, zero-padded when shorter and cut when longer, so the
        // login comes to 1 + 4 + 30 + 30 = 65 bytes.
        for (size_t i = 0; i < 30; ++i) bytes.push_back(i < n ? uint8_t(text[i]) : 0);
    }
    return bytes;
}

// The game server's side of a relay: the seed is the relay's key and the game login comes first
// under the game keystream.
std::string gameListenerScript(uint32_t key) {
    // The account and password here must stay the same as the ones the fixture's SetUp copies into
    // CApp, since the script compares the whole login with them.
    return shardKeyStep(kKeysA) + "accept\nseed " + seedHex(key) + "\nmode game\nexpect 0x91 5000 " +
           hex(gameLogin(key, "traveller", "secret words")) + "\n";
}

// Hands one plain packet to a login-mode connection as if it had come from the server.
void receive(CClientSock* connection, const std::vector<uint8_t>& bytes) {
    // A failed ASSERT leaves only this helper, not the test that called it; the caller goes on to
    // its own checks. The packet must be taken whole, and ProcessInput then handles it before
    // receive returns, so callers can check the outcome on the next line.
    ASSERT_EQ(connection->AcceptReceived(bytes.data(), bytes.size()), bytes.size());
    connection->ProcessInput();
}

// The login code keeps its state in statics (the account texts, the bark lines, the character list
// record and the character window), so it would leak from one test to the next. SetUp puts each of
// them in a known state after the base fixture is up.
class LoginHandlersTest : public ConnectionTest {
protected:
    void SetUp() override {
        ConnectionTest::SetUp();
        std::strcpy(CApp::accountName, "traveller");
        std::strcpy(CApp::accountPassword, "secret words");
        ClearSystemBarkLines();
        CharSelectGump::Delete();
        // Assigning a fresh record drops names, counts and cities of an earlier test, so what a
        // test finds there came from its own packets.
        CharacterListInfo = CharacterListRecord();
    }
    void TearDown() override {
        // The window goes first, while what the base fixture set up is still there.
        CharSelectGump::Delete();
        ConnectionTest::TearDown();
    }
};

// One connection serves every case. Each round opens a waiting box and sets LoginPending again,
// because the refusal before it has already ended the login.
TEST_F(LoginHandlersTest, EachRefusalReasonShowsItsTextAndEndsTheLogin) {
    struct Case {
        uint8_t reason;
        const char* start;  // the start of the box text; null: no box
    };
    // Reason 0xFE is the one case without a box; reason 9 has no text of its own and gets the
    // general message.
    const Case cases[] = {
        {0, "Either the Account Name or Password you provided were incorrect."},
        {1, "Someone is already using this account."},
        {2, "Your account has been blocked. Please visit "},
        {3, "Your account credentials are invalid."},
        {0xFE, nullptr},
        {9, "There is some problem communicating with Tarnwick."},
    };
    CClientSock* connection = addConnection("", true);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.reason));
        // The box has to be open beforehand: for 0xFE a null text then shows that the handler
        // closed it, where otherwise null would hold even if nothing had happened.
        CGumpManager::OpenWaitingGump("Verifying Account... ", nullptr, 0, 0, 0);
        LoginSession.LoginPending = true;
        receive(connection, {0x82, c.reason});
        EXPECT_FALSE(LoginSession.LoginPending);
        const char* text = CGumpManager::OpenWaitingGumpText();
        if (!c.start) {
            EXPECT_EQ(text, nullptr) << "the step's box closes and none opens";
            continue;
        }
        ASSERT_NE(text, nullptr);
        // rfind with position 0 can match only at the very start, so this is a prefix test that
        // doesn't search the rest of the text.
        EXPECT_EQ(std::string(text).rfind(c.start, 0), 0u) << text;
        // This message has more text between its start and its end, so the two parts are checked
        // separately and the middle is left open.
        if (c.reason == 2) {
            EXPECT_NE(std::strstr(text, " for information on reactivating your account."), nullptr);
        }
    }
}

TEST_F(LoginHandlersTest, ARelayWithoutAnAddressSaysTheShardIsFullAndConnectsNothing) {
    CClientSock* connection = addConnection("Greenhollow", true);
    // The packet is fed in by hand, so the test itself names the entry it belongs to; the bark
    // line is expected to carry that entry's name.
    ServerConnections::setCurrent(ServerConnections::at(0));
    CallRecord::take();
    // The address is all zeros while the port (0x0A21, 2593) and the key are filled in, so only
    // the address can make this relay a refusal.
    receive(connection, {0x8C, 0, 0, 0, 0, 0x0A, 0x21, 0x12, 0x34, 0x56, 0x78});
    EXPECT_EQ(CApp::connectionSeed, 0x12345678u) << "the key is the seed whatever the address";
    ASSERT_FALSE(SystemBarkLines().empty());
    EXPECT_EQ(SystemBarkLines().back().text, "Greenhollow is full.");
    EXPECT_EQ(ServerConnections::count(), 1);
    EXPECT_EQ(CApp::gameConnection, connection);
    EXPECT_FALSE(connection->inGameMode());
    EXPECT_FALSE(LoginSession.ShowShardInTitle);
}

TEST_F(LoginHandlersTest, ARelayToThisMachineKeepsTheConnectionAndTheGameLoginIsTheFirstGamePacket) {
    const uint32_t key = 0xC0FFEE01u;
    shard::ScriptedShard server;
    ASSERT_TRUE(server.listen());
    // The ciphers of both directions stay keyed from the seed of the connect, not the key.
    server.start(script(shardKeyStep(kKeysA) + "accept\nseed " + seedHex(kOwnAddress) + "\nsend " +
                        relayHex(kOwnAddress, 2593, key) + "\nmode game\nexpect 0x91 5000 " +
                        hex(gameLogin(key, "traveller", "secret words")) + "\n"));
    CClientSock* connection = addConnection("", true);
    LoginSession.LoginPending = true;
    ASSERT_TRUE(connection->Connect(kLoopback, server.port()));
    // Waiting for the end of the script means that the game login has been read before the
    // client's state is checked below.
    EXPECT_TRUE(pollUntil([&] { return server.done(); }));
    EXPECT_TRUE(server.finish()) << server.failure();
    EXPECT_EQ(CApp::gameConnection, connection);
    EXPECT_EQ(ServerConnections::count(), 1);
    EXPECT_TRUE(connection->inGameMode());
    EXPECT_TRUE(LoginSession.ShowShardInTitle);
}

// Two servers take part: the login server sends the relay and must then see its connection close,
// and the game server must get the key as the seed and the game login as the first packet.
TEST_F(LoginHandlersTest, ARelayElsewhereOpensAGameConnectionSeededWithTheKey) {
    const uint32_t key = 0x5EED0042u;
    shard::ScriptedShard game;
    // The game server has to listen before the login script is built, because its port is written
    // into the relay.
    ASSERT_TRUE(game.listen());
    game.start(script(gameListenerScript(key)));
    shard::ScriptedShard login;
    ASSERT_TRUE(login.listen());
    login.start(script(shardKeyStep(kKeysA) + "accept\nseed\nsend " + relayHex(kLoopback, game.port(), key) +
                       "\nexpect-close\n"));
    CClientSock* first = addConnection("", true);
    LoginSession.LoginPending = true;
    ASSERT_TRUE(first->Connect(kLoopback, login.port()));
    EXPECT_TRUE(pollUntil([&] { return game.done(); }));
    EXPECT_TRUE(game.finish()) << game.failure();
    EXPECT_TRUE(login.finish()) << login.failure();
    // From here on first is only compared, never used: the entry now owns another connection.
    ASSERT_NE(CApp::gameConnection, first);
    // The count stays at one because the new connection takes the old one's place in the same
    // entry.
    EXPECT_EQ(ServerConnections::count(), 1);
    EXPECT_EQ(ServerConnections::at(0)->connection.get(), CApp::gameConnection) << "the entry's connection too";
    EXPECT_TRUE(CApp::gameConnection->inGameMode());
    EXPECT_TRUE(LoginSession.ShowShardInTitle);
}

// An extra shard's relay: the entry's connection is replaced by one to the game server, the
// main connection stays; a connect that fails loses the shard without the login box.
TEST_F(LoginHandlersTest, AnExtraShardsRelayReconnectsItsEntryInPlace) {
    const uint32_t key = 0x0DDBA11u;
    shard::ScriptedShard game;
    ASSERT_TRUE(game.listen());
    game.start(script(gameListenerScript(key)));
    shard::ScriptedShard mainServer;
    ASSERT_TRUE(mainServer.listen());
    // Unlike the login server of the test before, this script has no expect-close: the relay of
    // the extra shard must leave the main connection open.
    mainServer.start(script(shardKeyStep(kKeysA) + "accept\nseed\nwait 3000\n"));
    // The true makes this the main connection, the one CApp::gameConnection points to; the extra
    // shard below is added with false and leaves that pointer alone.
    CClientSock* main = addConnection("", true);
    ASSERT_TRUE(main->Connect(kLoopback, mainServer.port()));
    CClientSock* extra = addConnection("Second Shard", false);
    // This flag marks the connection whose relay replaces it inside its entry. It has to carry
    // over to the new connection, which is checked below, or a later relay would be treated
    // differently.
    extra->reconnectInPlace = true;
    // The main connection was added first and is entry 0, so the extra shard is entry 1. The entry
    // pointer outlives the change of connection; the extra pointer does not.
    ServerConnection* entry = ServerConnections::at(1);
    ServerConnections::setCurrent(entry);
    receive(extra, {0x8C, 0x7F, 0, 0, 1, uint8_t(game.port() >> 8), uint8_t(game.port()), 0x00, 0xDD, 0xBA, 0x11});
    ServerConnections::setCurrent(nullptr);
    ASSERT_NE(entry->connection.get(), extra);
    EXPECT_TRUE(entry->connection->reconnectInPlace);
    EXPECT_TRUE(entry->connection->inGameMode());
    ASSERT_FALSE(SystemBarkLines().empty());
    EXPECT_EQ(SystemBarkLines().back().text, "Logging into Second Shard.");
    EXPECT_TRUE(pollUntil([&] { return game.done(); }));
    EXPECT_TRUE(game.finish()) << game.failure();
    EXPECT_EQ(CApp::gameConnection, main);
    EXPECT_EQ(ServerConnections::count(), 2);

    // The same relay to a closed port: the shard goes, the main connection and the box stay.
    const uint16_t port = closedPort();
    // With a login pending, the missing box further down shows that an extra shard's failure stays
    // out of the login, not merely that there was no login to end.
    LoginSession.LoginPending = true;
    CClientSock* shardConnection = entry->connection.get();
    // The first relay put this connection into game mode, and receive feeds plain packets to a
    // login-mode connection, so it has to be switched back first.
    shardConnection->EnterLoginMode();
    ServerConnections::setCurrent(entry);
    receive(shardConnection, {0x8C, 0x7F, 0, 0, 1, uint8_t(port >> 8), uint8_t(port), 1, 2, 3, 4});
    ServerConnections::setCurrent(nullptr);
    // The failed connect comes to light while polling, and the entry is removed then. Neither
    // entry nor shardConnection may be used after this line.
    EXPECT_TRUE(pollUntil([] { return ServerConnections::count() == 1; }));
    EXPECT_EQ(ServerConnections::at(0)->connection.get(), main);
    EXPECT_EQ(CApp::gameConnection, main);
    EXPECT_EQ(CGumpManager::OpenWaitingGumpText(), nullptr);
    EXPECT_TRUE(main->isOpen());
    EXPECT_TRUE(mainServer.finish()) << mainServer.failure();
}

// The relay is fed to an unconnected main connection and names a port nobody listens on, so the
// client can only fail; the test waits for the box that reports it.
TEST_F(LoginHandlersTest, ARelayToAClosedPortGivesUpAfterThreeTriesWithTheBox) {
    const uint16_t port = closedPort();
    CClientSock* first = addConnection("", true);
    LoginSession.LoginPending = true;
    // This starts as false, and LoginPending as true, so that both have to be changed by the
    // failure for the checks below to hold.
    LoginSession.AtFrontEnd = false;
    receive(first, {0x8C, 0x7F, 0, 0, 1, uint8_t(port >> 8), uint8_t(port), 1, 2, 3, 4});
    EXPECT_TRUE(pollUntil([] {
        const char* text = CGumpManager::OpenWaitingGumpText();
        // The text is null until a box opens, and strstr must not be given null, so the pointer is
        // tested first.
        return text && std::strstr(text, "could not attach to the game server");
    }));
    EXPECT_FALSE(LoginSession.LoginPending);
    EXPECT_TRUE(LoginSession.AtFrontEnd);
    EXPECT_FALSE(LoginSession.ShowShardInTitle);
    // The main connection pointer must not be left null after giving up. The first pointer is not
    // used any more, since another object may stand in its place.
    ASSERT_NE(CApp::gameConnection, nullptr);
    EXPECT_FALSE(CApp::gameConnection->isOpen()) << "an unconnected main connection in its place";
    EXPECT_FALSE(CApp::gameConnection->inGameMode());
}

TEST_F(LoginHandlersTest, TheRecordReportRequestSwitchesTheMapCheckOn) {
    CClientSock* connection = addConnection("", true);
    // The request is its id byte alone.
    receive(connection, {0xC6});
    EXPECT_TRUE(MapManager::mapCheckEnabled());
}

// Each field that tells machines apart breaks the match; the clock's high byte may move by a
// quarter of the larger one.
TEST(HWProfileMatchTest, TheProfileFieldsDecideAndTheClockMayDrift) {
    // Only the first byte is named in the initializer; the rest start as zero, so every text set
    // below is zero-terminated within its field.
    uint8_t base[HWProfile::SIZE] = {0xA4};
    base[1] = 3;
    base[2] = 0x10;
    base[3] = 8;  // a clock of 0x0810 MHz
    base[4] = 2;
    // The four texts start at 5, 37, 69 and 101, 32 bytes apart, so the last byte of the modem
    // model is 101 + 31 = 132, the offset one of the cases changes.
    std::memcpy(base + 5, "first display", 13);
    std::memcpy(base + 101, "modem model", 11);
    // Numbers lie low byte first: 00 04 is 0x0400 for the memory, 34 12 is 0x1234 for the disk,
    // and 88 FF FF FF is 0xFFFFFF88, which is -120 as a signed value, for the bias.
    base[134] = 0x00;
    base[135] = 0x04;
    base[136] = 0x34;
    base[137] = 0x12;
    base[140] = 0x88;
    base[141] = 0xFF;
    base[142] = 0xFF;
    base[143] = 0xFF;
    struct Case {
        const char* what;
        size_t offset;
        uint8_t value;
        bool match;
    };
    // Each row changes one byte of the base. For the clock's high byte, 8 against 10 differs by 2,
    // within a quarter of 10 (2.5), and matches; 8 against 11 differs by 3, more than a quarter of
    // 11 (2.75), and does not.
    const Case cases[] = {
        {"the same bytes", 0, 0xA4, true},
        {"the clock's low byte", 2, 0x99, true},
        {"the processor count", 4, 7, true},
        {"the clock's high byte by a quarter", 3, 10, true},
        {"the clock's high byte by more", 3, 11, false},
        {"the processor class", 1, 4, false},
        {"the first display text", 5, 'F', false},
        {"the second display text", 37, 'x', false},
        {"the modem maker", 69, 'x', false},
        {"the modem model's last byte", 132, 'x', false},
        {"the memory's high byte", 135, 0x05, false},
        {"the disk's low byte", 136, 0x35, false},
        {"the bias's top byte", 143, 0x00, false},
        {"a byte past the fields", 146, 0x01, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint8_t fresh[HWProfile::SIZE];
        // Every case starts from a new copy, so exactly one byte can differ; the first case writes
        // the value that is already there.
        std::memcpy(fresh, base, sizeof fresh);
        fresh[c.offset] = c.value;
        EXPECT_EQ(PacketManager::HWProfilePacketsMatch(base, fresh), c.match);
        // The drift is measured against the larger clock, not against the first argument, so
        // swapping the profiles must not change the answer.
        EXPECT_EQ(PacketManager::HWProfilePacketsMatch(fresh, base), c.match) << "either way round";
    }
}

}  // namespace

// ---- The character lists ----

namespace {

struct Slot {
    std::string name, password;
};
struct CityEntry {
    uint8_t number;
    std::string city, building;
};

// A text as long as its field gets no closing zero. A name of 30 characters in a 30-byte field
// fills it completely, and the reader must supply the end itself.
void putText(std::vector<uint8_t>& b, const std::string& text, size_t field) {
    for (size_t i = 0; i < field; ++i) b.push_back(i < text.size() ? uint8_t(text[i]) : 0);
}
// Five slots of 60 bytes are written whatever the size of the list, 300 bytes in all; slots beyond
// the list are left empty.
void putSlots(std::vector<uint8_t>& b, const std::vector<Slot>& slots) {
    for (size_t i = 0; i < 5; ++i) {
        putText(b, i < slots.size() ? slots[i].name : "", 30);
        putText(b, i < slots.size() ? slots[i].password : "", 30);
    }
}
// The announced number is separate from the list, so that a packet can claim more cities than it
// carries. Each city takes 1 + 31 + 31 = 63 bytes.
void putCities(std::vector<uint8_t>& b, uint8_t announced, const std::vector<CityEntry>& cities) {
    b.push_back(announced);
    for (const CityEntry& c : cities) {
        b.push_back(c.number);
        putText(b, c.city, 31);
        putText(b, c.building, 31);
    }
}
// The length goes high byte first into bytes 1 and 2 and counts the whole packet, so this must run
// after the last byte is added. A character list with one city has 4 + 300 + 1 + 63 = 368 bytes,
// 0x0170, giving 01 70.
void setLength(std::vector<uint8_t>& b) {
    b[1] = uint8_t(b.size() >> 8);
    b[2] = uint8_t(b.size());
}

// 0xA9: count, five slots, cities.
std::vector<uint8_t> characterList(uint8_t count, const std::vector<Slot>& slots, const std::vector<CityEntry>& cities,
                                   int announced = -1) {
    // The two zeros hold the place of the length until setLength fills them in. A negative
    // announced value means the true number of cities.
    std::vector<uint8_t> b = {0xA9, 0, 0, count};
    putSlots(b, slots);
    putCities(b, announced < 0 ? uint8_t(cities.size()) : uint8_t(announced), cities);
    setLength(b);
    return b;
}

// 0x81: count, key, five slots, servers {index, name 16}, cities.
// The servers' index bytes are their positions unless given.
std::vector<uint8_t> combinedList(uint8_t count, uint8_t key, const std::vector<Slot>& slots,
                                  const std::vector<std::string>& servers, const std::vector<CityEntry>& cities,
                                  const std::vector<uint8_t>& indexes = {}) {
    std::vector<uint8_t> b = {0x81, 0, 0, count, key};
    putSlots(b, slots);
    b.push_back(uint8_t(servers.size()));
    for (size_t i = 0; i < servers.size(); ++i) {
        b.push_back(i < indexes.size() ? indexes[i] : uint8_t(i));
        putText(b, servers[i], 16);
    }
    putCities(b, uint8_t(cities.size()), cities);
    setLength(b);
    return b;
}

// The classic generator's values from seed 1, worked here from its formula.
std::vector<int> classicRandoms(size_t n) {
    std::vector<int> out;
    uint32_t next = 1;
    for (size_t i = 0; i < n; ++i) {
        // The arithmetic is meant to wrap at 32 bits. From 1 the first step gives 1103527590, and
        // 1103527590 / 65536 is 16838, the first value; 5758 and 10113 follow.
        next = next * 1103515245u + 12345u;
        out.push_back(int((next / 65536u) % 32768u));
    }
    return out;
}

}  // namespace

TEST_F(LoginHandlersTest, TheCharacterListFillsTheRecordsAndTheWindow) {
    CClientSock* connection = addConnection("", true);
    CGumpManager::OpenWaitingGump("Entering Veldmark...", nullptr, 0, 0, 0);
    // A name of 30 characters keeps 29; a city announced beyond the packet is not read.
    const std::string longName(30, 'n');
    // The count of 3 includes the empty second slot. The record takes the count as sent, while the
    // window gets a row for each named slot, hence 3 in one check and 2 in the other.
    receive(connection, characterList(3, {{"Ash", "pw1"}, {"", ""}, {longName, "pw3"}},
                                      {{0, "Tarnwick", "The Inn"}, {1, "", "Nothing"}, {4, "Brookmere", "Docks"}}, 5));
    EXPECT_EQ(CharacterListInfo.CharacterCount, 3);
    EXPECT_STREQ(CharacterListInfo.CharacterNames[0], "Ash");
    EXPECT_STREQ(CharacterListInfo.CharacterPasswords[0], "pw1");
    EXPECT_EQ(std::string(CharacterListInfo.CharacterNames[2]), std::string(29, 'n'));
    ASSERT_TRUE(CharSelectGump::Exists());
    EXPECT_EQ(CharSelectGump::RowCount(), 2);
    EXPECT_EQ(CharSelectGump::RowName(2), std::string(29, 'n'));
    EXPECT_EQ(CharacterListInfo.CityTexts, (std::vector<std::string>{"Tarnwick: The Inn", "Brookmere: Docks"}));
    // These are the numbers the cities carry in the packet, not their positions: the city without
    // a name is left out, and Brookmere keeps 4.
    EXPECT_EQ(CharacterListInfo.CityIndexes, (std::vector<int>{0, 4}));
    EXPECT_EQ(CGumpManager::OpenWaitingGumpText(), nullptr);
    EXPECT_EQ(countOf(CallRecord::take(), "CharSelectGump::NewCharacter"), 0);

    // Five empty slots start the creation at once.
    receive(connection, characterList(0, {}, {{0, "Tarnwick", "The Inn"}}));
    EXPECT_EQ(countOf(CallRecord::take(), "CharSelectGump::NewCharacter"), 1);

    // A packet without its five slots changes nothing.
    std::strcpy(CharacterListInfo.CharacterNames[0], "Kept");
    std::vector<uint8_t> cut = characterList(1, {{"Other", ""}}, {});
    // A hundred bytes end inside the second slot, far short of the 304 that the header and five
    // slots need. The length is set again so that it agrees with the cut packet.
    cut.resize(100);
    setLength(cut);
    receive(connection, cut);
    EXPECT_STREQ(CharacterListInfo.CharacterNames[0], "Kept");
}

TEST_F(LoginHandlersTest, AnExtraShardsCharacterListPlaysItsFirstCharacter) {
    CClientSock* main = addConnection("", true);
    // With the main connection closed, the extra shard's connection is expected to take over as
    // CApp::gameConnection once its character plays.
    main->Close();
    CClientSock* extra = addConnection("Second Shard", false);
    extra->reconnectInPlace = true;
    CApp::mapFileMask = 0x0A05;
    // Index 1 is the slot of Rowan, the first slot with a name; slot 0 is empty and has to be
    // skipped, and the hues must follow the chosen slot.
    CApp::speechHues[1] = 33;
    CApp::emoteHues[1] = 44;
    receive(extra, characterList(2, {{"", ""}, {"Rowan", "x"}, {"Yew", "y"}}, {}));
    EXPECT_EQ(CApp::characterSlot, 1);
    EXPECT_STREQ(CApp::name, "Rowan");
    EXPECT_EQ(CApp::speechHue, 33);
    EXPECT_EQ(CApp::emoteHue, 44);
    EXPECT_FALSE(CharSelectGump::Exists()) << "no window on an extra shard";
    EXPECT_EQ(CApp::gameConnection, extra) << "the main connection was closed";
    ASSERT_FALSE(SystemBarkLines().empty());
    EXPECT_EQ(SystemBarkLines().back().text, "Connected to Second Shard with Rowan");
    // 0x5D: the account name, the block with the mask in bytes 5 and 6, the slot.
    const std::vector<uint8_t>& sent = extra->sendBuffer;
    ASSERT_EQ(sent.size(), 73u);
    EXPECT_EQ(sent[0], 0x5D);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent.data() + 5)), "traveller");
    std::vector<uint8_t> block(30, 0);
    // The mask goes low byte first: 0x0A05 gives 05 and then 0A.
    block[5] = 0x05;
    block[6] = 0x0A;
    EXPECT_EQ(std::vector<uint8_t>(sent.begin() + 35, sent.begin() + 65), block);
    EXPECT_EQ(sent[68], 1) << "the slot";

    // No character: the line and the entry marked for closing.
    CClientSock* third = addConnection("Empty Shard", false);
    third->reconnectInPlace = true;
    receive(third, characterList(0, {}, {}));
    EXPECT_EQ(SystemBarkLines().back().text, "You have no characters on Empty Shard!");
    // The entry is only marked here and is still in the list, which is why it can be looked up at
    // index 2.
    EXPECT_EQ(ServerConnections::at(2)->closing, 1);
    EXPECT_TRUE(third->sendBuffer.empty());
}

TEST_F(LoginHandlersTest, DeleteRefusalsAndTheListAfterADeleteNeedTheWindow) {
    CClientSock* connection = addConnection("", true);
    // Without the window both are ignored.
    receive(connection, {0x85, 0});
    EXPECT_EQ(CGumpManager::OpenWaitingGumpText(), nullptr);
    // The list after a delete has a count in byte 3 and the same five slots, but no cities.
    std::vector<uint8_t> update = {0x86, 0, 0, 1};
    putSlots(update, {{"Gone", ""}});
    setLength(update);
    receive(connection, update);
    EXPECT_EQ(CharSelectGump::RowCount(), 0);

    CharSelectGump::Create();
    const char* texts[] = {
        "That character password is invalid.",
        "That character does not exist.",
        "That character is being played right now.",
        "That character is not old enough to delete. The character must be 7 days old before it can be deleted.",
        "That character is currently queued for backup and cannot be deleted.",
        "Couldn't carry out your request.",
        "Couldn't carry out your request.",
    };
    // The order matches the texts above one to one. Reasons 5 and 0xFF have no text of their own
    // and share the general one.
    const uint8_t reasons[] = {0, 1, 2, 3, 4, 5, 0xFF};
    // sizeof gives the number of reasons only because each is one byte; a wider type would run the
    // loop past both arrays.
    for (size_t i = 0; i < sizeof reasons; ++i) {
        SCOPED_TRACE(int(reasons[i]));
        receive(connection, {0x85, reasons[i]});
        ASSERT_NE(CGumpManager::OpenWaitingGumpText(), nullptr);
        EXPECT_STREQ(CGumpManager::OpenWaitingGumpText(), texts[i]);
    }

    // Rows 0 and 3 are filled while the packet names slots 1 and 4, so the checks show that the
    // old rows are cleared and not merely added to.
    CharSelectGump::AddCharacter("Old", "", 0);
    CharSelectGump::AddCharacter("Older", "", 3);
    std::vector<uint8_t> after = {0x86, 0, 0, 2};
    putSlots(after, {{"", ""}, {"New", "p"}, {"", ""}, {"", ""}, {"Last", "q"}});
    setLength(after);
    receive(connection, after);
    EXPECT_EQ(CharacterListInfo.CharacterCount, 2);
    EXPECT_EQ(CharSelectGump::RowCount(), 2);
    EXPECT_EQ(CharSelectGump::RowName(0), "");
    EXPECT_EQ(CharSelectGump::RowName(3), "");
    EXPECT_EQ(CharSelectGump::RowName(1), "New");
    EXPECT_EQ(CharSelectGump::RowName(4), "Last");
    // The box left open by the last refusal in the loop has to be closed by the new list.
    EXPECT_EQ(CGumpManager::OpenWaitingGumpText(), nullptr);
}

TEST_F(LoginHandlersTest, TheCombinedListAsACharacterListAndAsAShardList) {
    CClientSock* connection = addConnection("", true);
    // After a relay it is a character list: no profile, no key; the cities are not touched.
    LoginSession.ShowShardInTitle = true;
    CharacterListInfo.CityTexts = {"kept"};
    receive(connection, combinedList(1, 77, {{"Ash", ""}}, {"Shard"}, {{0, "Tarnwick", "Inn"}}));
    EXPECT_EQ(CharSelectGump::RowName(0), "Ash");
    EXPECT_EQ(CharacterListInfo.CityTexts, std::vector<std::string>{"kept"});
    EXPECT_NE(LoginSession.NextLoginKey, 77);
    EXPECT_TRUE(connection->sendBuffer.empty()) << "no hardware profile";
    receive(connection, combinedList(0, 77, {}, {"Shard"}, {}));
    EXPECT_EQ(countOf(CallRecord::take(), "CharSelectGump::NewCharacter"), 1) << "five empty slots";

    // As a shard list: the profile (none is saved yet) and the key; the city groups in a
    // seeded random order.
    kvp::settings::removeValue(std::string(FileManager::INSTALL_KEY) + "\\HWProfile", "processorType");
    LoginSession.ShowShardInTitle = false;
    CharSelectGump::Delete();
    // Seed 1 is also where classicRandoms starts, and nothing may draw a number between this line
    // and the packet, or the expected order would shift.
    Random::Seed(1);
    // The second city numbered 3 and the one numbered 9 must not reach the result, although
    // CityCount below still gives all six.
    const std::vector<CityEntry> cities = {
        {0, "Tarnwick", "Inn"}, {1, "Tarnwick", "Bank"}, {2, "Brookmere", "Docks"}, {3, "Ashford", "Gate"},
        {3, "Ashford", "Repeated"}, {9, "Outside", "Table"},
    };
    receive(connection, combinedList(0, 42, {}, {"Greenhollow", "Second"}, cities));
    EXPECT_EQ(LoginSession.NextLoginKey, 42);
    EXPECT_FALSE(CharSelectGump::Exists());
    ASSERT_FALSE(connection->sendBuffer.empty());
    EXPECT_EQ(connection->sendBuffer[0], 0xA4) << "the profile goes first";
    EXPECT_EQ(CharacterListInfo.CityCount, 6);
    // Groups: Tarnwick {0, 1}, Brookmere {2}, Ashford {3}; picks r % 3, then r % 2, then 0.
    std::vector<std::vector<int>> groups = {{0, 1}, {2}, {3}};
    std::vector<int> order;
    // The values 16838, 5758 and 10113 give 16838 % 3 = 2, taking Ashford, then 5758 % 2 = 0,
    // taking Tarnwick, and Brookmere is left. The expected order is 3, 0, 1, 2.
    const std::vector<int> r = classicRandoms(3);
    for (size_t k = 0; !groups.empty(); ++k) {
        const size_t pick = size_t(r[k] % int(groups.size()));
        order.insert(order.end(), groups[pick].begin(), groups[pick].end());
        // The last group moves into the gap instead of the rest closing up; this decides which
        // group a later pick lands on, so the expected order depends on it.
        groups[pick] = groups.back();
        groups.pop_back();
    }
    EXPECT_EQ(CharacterListInfo.CityIndexes, order);
    const char* text[] = {"Tarnwick: Inn", "Tarnwick: Bank", "Brookmere: Docks", "Ashford: Gate"};
    ASSERT_EQ(CharacterListInfo.CityTexts.size(), order.size());
    // The texts are indexed by city number, so a text and its number must have moved together.
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(CharacterListInfo.CityTexts[i], text[order[i]]);

    // The saved profile matches: it is not sent again.
    connection->sendBuffer.clear();
    receive(connection, combinedList(0, 43, {}, {"Greenhollow"}, {}));
    EXPECT_TRUE(connection->sendBuffer.empty());
    EXPECT_EQ(LoginSession.NextLoginKey, 43);

    // No servers: the servers-down box ends the login.
    LoginSession.LoginPending = true;
    receive(connection, combinedList(0, 42, {}, {}, {}));
    EXPECT_FALSE(LoginSession.LoginPending);
    ASSERT_NE(CGumpManager::OpenWaitingGumpText(), nullptr);
    EXPECT_EQ(std::string(CGumpManager::OpenWaitingGumpText()).rfind("The Kestravel Online servers are currently down.", 0),
              0u);
}

TEST_F(LoginHandlersTest, TheCombinedListsShardWindowIsAPlainListInZoneOrder) {
    CClientSock* connection = addConnection("", true);
    // With the local zone at 0, the distance is simply the zone without its sign: "Near -1" comes
    // out as 1.
    HWProfile::timeZoneHours = 0;
    LoginSession.ShowShardInTitle = false;
    OpenMainMenu();
    CGumpManager::OpenWaitingGump("Connecting... ", nullptr, 0, 0, 0);
    // The first name ends with a digit: every name carries its zone after its last blank (one
    // that has none keeps its name and zone 0). A nameless entry lists as unknown.
    receive(connection, combinedList(0, 9, {}, {"Far 6", "Home 0", "Near -1", "Greyed 2", "Plain", ""}, {},
                                     {1, 2, 3, 0x85, 4, 5}));
    ASSERT_EQ(ServerListInfo.Count(), 6);
    EXPECT_STREQ(ServerListInfo.Entries[0].Name.c_str(), "Far");
    EXPECT_EQ(ServerListInfo.Entries[0].ZoneDistance, 6);
    EXPECT_EQ(ServerListInfo.Entries[2].ZoneDistance, 1);
    EXPECT_EQ(ServerListInfo.Entries[3].Index, 0x85);
    EXPECT_STREQ(ServerListInfo.Entries[4].Name.c_str(), "Plain");
    // Its index byte in the packet is 5, but the entry stays at 0, which is also the id it gets in
    // the window.
    EXPECT_EQ(ServerListInfo.Entries[5].Index, 0) << "a nameless entry keeps zeros";
    auto* list = dynamic_cast<CScrollChoiceGump*>(ShardScreen.get());
    ASSERT_NE(list, nullptr) << "the shard window is the plain list";
    // Both casts are needed: the first shows that the window is the plain list, the second rules
    // out the other kind of shard window.
    EXPECT_EQ(dynamic_cast<CShardChoiceGump*>(ShardScreen.get()), nullptr);
    EXPECT_EQ(list->x, 100);
    EXPECT_EQ(list->y, 100);
    EXPECT_EQ(list->width, 100);
    EXPECT_EQ(list->height, 100);
    EXPECT_EQ(list->sortHeader, 0);
    EXPECT_EQ(list->artId, 3500);
    EXPECT_EQ(list->list.bottom, 205);
    EXPECT_STREQ(list->title, "Sorted by time zone.  Best service likely with first selection.");
    EXPECT_TRUE(list->ownerGump.is(MainMenu.get()));
    EXPECT_EQ(list->parent, nullptr);
    // Distance 0 first (Home, then Plain and the nameless entry in the order the swaps leave
    // them), then 1, 2 and 6.
    const std::vector<std::string> names = {"Home", "Plain", "Unknown Server", "Near", "Greyed", "Far"};
    // An id is the entry's index byte, except for index 0x85 (133), which is listed as 256 - 133 =
    // 123 and is the only row with hue 995.
    const std::vector<int32_t> ids = {2, 4, 0, 3, 256 - 0x85, 1};
    ASSERT_EQ(list->entries.count, 6);
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(list->entries.texts[i], names[size_t(i)]) << i;
        EXPECT_EQ(list->entries.ids[i], ids[size_t(i)]) << i;
        EXPECT_EQ(list->entries.hues[i], ids[size_t(i)] == 256 - 0x85 ? 995 : 0) << i;
    }
    EXPECT_EQ(CGumpManager::OpenWaitingGumpText(), nullptr);
    EXPECT_EQ(AccountPanel->visible, 0);

    // Names without zones keep the packet order; the new list replaces the old one.
    const GumpRef old(list);
    // Here the first name does not end with a digit, so no name is split and "Alpha 3" keeps its
    // number.
    receive(connection, combinedList(0, 9, {}, {"Beta", "Alpha 3"}, {}));
    EXPECT_FALSE(old);
    list = dynamic_cast<CScrollChoiceGump*>(ShardScreen.get());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->entries.count, 2);
    EXPECT_STREQ(list->entries.texts[0], "Beta");
    EXPECT_STREQ(list->entries.texts[1], "Alpha 3");
    CGumpManager::FreeRetired();

    // A press on the second row selects its server: 0xA0 with its index, the list goes.
    ASSERT_TRUE(kvtest::LoadSampleBitmapFonts());
    int32_t rowX = 0, rowY = 0;
    ASSERT_TRUE(kvtest::ChoiceRowPoint(*list, 1, rowX, rowY));
    connection->sendBuffer.clear();
    const GumpRef chosen(list);
    {
        // The scope spans both input calls and ends before the checks. The list goes away as a
        // result of the press, so afterwards only the chosen reference may be asked about it.
        GumpCodeScope dispatch;
        list->HandleLButtonDown(rowX, rowY);
        list->HandleMouseIdle();
    }
    EXPECT_FALSE(chosen);
    EXPECT_FALSE(ShardScreen);
    EXPECT_EQ(NewCharacter.ShardIndex, 1);
    EXPECT_STREQ(LoginSession.ShardName, "Alpha 3");
    // The index goes out as two bytes, high byte first: 1 becomes 00 01.
    EXPECT_EQ(connection->sendBuffer, (std::vector<uint8_t>{0xA0, 0x00, 0x01}));
    EXPECT_EQ(CGumpManager::OpenWaitingGumpText(), nullptr) << "the plain list waits in no box";
    CGumpManager::FreeRetired();
    FontManager::shutdown();
}

TEST_F(LoginHandlersTest, ALoginServersPacketOnAGameConnectionIsReportedAndIgnored) {
    std::vector<uint8_t> shards{0xA8, 0, 0, 9, 0, 1, 0, 4};
    for (size_t i = 0; i < 32; ++i) shards.push_back(i < 4 ? uint8_t("Moss"[i]) : 0);
    for (uint8_t b : {10, 0, 127, 0, 0, 1}) shards.push_back(b);
    // The packet has 8 + 32 + 6 = 46 bytes, so the length fits its low byte and the high byte can
    // stay 0.
    shards[2] = uint8_t(shards.size());
    const std::vector<uint8_t> refusal{0x82, 0};
    for (const std::vector<uint8_t>* packet : std::vector<const std::vector<uint8_t>*>{&shards, &refusal}) {
        SCOPED_TRACE(int((*packet)[0]));
        CClientSock* connection = addConnection("", true);
        ServerConnections::setCurrent(ServerConnections::at(0));
        connection->EnterGameMode();
        // Emptied after the switch to game mode, so that any byte found later was sent by the
        // handler.
        connection->sendBuffer.clear();
        LoginSession.LoginPending = true;
        PacketView view(packet->data(), packet->size());
        // The handler is called directly, because receive is meant for connections in login mode.
        FindPacketHandler((*packet)[0])(view);
        // The session goes on: no login screen, box or profile, the same game connection.
        EXPECT_FALSE(ShardScreen);
        EXPECT_EQ(CGumpManager::OpenWaitingGumpText(), nullptr);
        EXPECT_TRUE(LoginSession.LoginPending);
        EXPECT_TRUE(connection->sendBuffer.empty());
        EXPECT_EQ(CApp::gameConnection, connection);
        ServerConnections::clear();
        // The entries own their connections, so after clear this pointer would refer to a
        // destroyed object; the next round adds a new main connection.
        CApp::gameConnection = nullptr;
    }
    // On a login connection the same shard list opens the shard screen (and keeps the next
    // login key in the installation's configuration).
    kvtest::TempInstall install(false);
    // The file manager is restarted after the temporary installation exists, and shut down at the
    // end of the test while install is still alive.
    FileManager::shutdown();
    FileManager::startup();
    CClientSock* login = addConnection("", true);
    ServerConnections::setCurrent(ServerConnections::at(0));
    OpenMainMenu();
    PacketView view(shards.data(), shards.size());
    FindPacketHandler(0xA8)(view);
    EXPECT_TRUE(ShardScreen);
    EXPECT_FALSE(login->sendBuffer.empty()) << "the hardware profile";
    // The screens this part opened are closed and freed before the file manager goes down.
    CGumpManager::CloseAllGumps();
    CGumpManager::FreeRetired();
    FileManager::shutdown();
}
