// The login server's refusal and relay, against the scripted test shard over the loopback.
#include <gtest/gtest.h>

#include <cstring>

#include "gumps/Journal.h"
#include "net/NetTestSupport.h"
#include "net/Packet.h"
#include "app/ByteOrder.h"
#include "app/HWProfile.h"
#include "net/PacketManager.h"
#include "platform/Headless.h"
#include "world/MapManager.h"
#include "support/ScriptedShard.h"

namespace {

using namespace nettest;

std::string relayHex(uint32_t address, uint16_t port, uint32_t key) {
    return "8C" + seedHex(address) + hex({uint8_t(port >> 8), uint8_t(port)}) + seedHex(key);
}

// The game login as the protocol lays it out, written field by field here.
std::vector<uint8_t> gameLogin(uint32_t key, const char* account, const char* password) {
    std::vector<uint8_t> bytes = {0x91, uint8_t(key >> 24), uint8_t(key >> 16), uint8_t(key >> 8), uint8_t(key)};
    for (const char* text : {account, password}) {
        const size_t n = std::strlen(text);
        for (size_t i = 0; i < 30; ++i) bytes.push_back(i < n ? uint8_t(text[i]) : 0);
    }
    return bytes;
}

// The game server's side of a relay: the seed is the relay's key and the game login comes first
// under the game keystream.
std::string gameListenerScript(uint32_t key) {
    return shardKeyStep(kKeysA) + "accept\nseed " + seedHex(key) + "\nmode game\nexpect 0x91 5000 " +
           hex(gameLogin(key, "traveller", "secret words")) + "\n";
}

// A loopback port that nothing listens on.
uint16_t closedPort() {
    shard::ScriptedShard closed;
    EXPECT_TRUE(closed.listen());
    return closed.port();
}

// Hands one plain packet to a login-mode connection as if it had come from the server.
void receive(CClientSock* connection, const std::vector<uint8_t>& bytes) {
    ASSERT_EQ(connection->AcceptReceived(bytes.data(), bytes.size()), bytes.size());
    connection->ProcessInput();
}

class LoginHandlersTest : public ConnectionTest {
protected:
    void SetUp() override {
        ConnectionTest::SetUp();
        std::strcpy(CApp::accountName, "traveller");
        std::strcpy(CApp::accountPassword, "secret words");
        ClearSystemBarkLines();
    }
};

TEST_F(LoginHandlersTest, EachRefusalReasonShowsItsTextAndEndsTheLogin) {
    struct Case {
        uint8_t reason;
        const char* start;  // the start of the box text; null: no box
    };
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
        EXPECT_EQ(std::string(text).rfind(c.start, 0), 0u) << text;
        if (c.reason == 2) {
            EXPECT_NE(std::strstr(text, " for information on reactivating your account."), nullptr);
        }
    }
}

TEST_F(LoginHandlersTest, ARelayWithoutAnAddressSaysTheShardIsFullAndConnectsNothing) {
    CClientSock* connection = addConnection("Greenhollow", true);
    ServerConnections::setCurrent(ServerConnections::at(0));
    CallRecord::take();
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
    EXPECT_TRUE(pollUntil([&] { return server.done(); }));
    EXPECT_TRUE(server.finish()) << server.failure();
    EXPECT_EQ(CApp::gameConnection, connection);
    EXPECT_EQ(ServerConnections::count(), 1);
    EXPECT_TRUE(connection->inGameMode());
    EXPECT_TRUE(LoginSession.ShowShardInTitle);
}

TEST_F(LoginHandlersTest, ARelayElsewhereOpensAGameConnectionSeededWithTheKey) {
    const uint32_t key = 0x5EED0042u;
    shard::ScriptedShard game;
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
    ASSERT_NE(CApp::gameConnection, first);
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
    mainServer.start(script(shardKeyStep(kKeysA) + "accept\nseed\nwait 3000\n"));
    CClientSock* main = addConnection("", true);
    ASSERT_TRUE(main->Connect(kLoopback, mainServer.port()));
    CClientSock* extra = addConnection("Second Shard", false);
    extra->reconnectInPlace = true;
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
    LoginSession.LoginPending = true;
    CClientSock* shardConnection = entry->connection.get();
    shardConnection->EnterLoginMode();
    ServerConnections::setCurrent(entry);
    receive(shardConnection, {0x8C, 0x7F, 0, 0, 1, uint8_t(port >> 8), uint8_t(port), 1, 2, 3, 4});
    ServerConnections::setCurrent(nullptr);
    EXPECT_TRUE(pollUntil([] { return ServerConnections::count() == 1; }));
    EXPECT_EQ(ServerConnections::at(0)->connection.get(), main);
    EXPECT_EQ(CApp::gameConnection, main);
    EXPECT_EQ(CGumpManager::OpenWaitingGumpText(), nullptr);
    EXPECT_TRUE(main->isOpen());
    EXPECT_TRUE(mainServer.finish()) << mainServer.failure();
}

TEST_F(LoginHandlersTest, ARelayToAClosedPortGivesUpAfterThreeTriesWithTheBox) {
    const uint16_t port = closedPort();
    CClientSock* first = addConnection("", true);
    LoginSession.LoginPending = true;
    LoginSession.AtFrontEnd = false;
    receive(first, {0x8C, 0x7F, 0, 0, 1, uint8_t(port >> 8), uint8_t(port), 1, 2, 3, 4});
    EXPECT_TRUE(pollUntil([] {
        const char* text = CGumpManager::OpenWaitingGumpText();
        return text && std::strstr(text, "could not attach to the game server");
    }));
    EXPECT_FALSE(LoginSession.LoginPending);
    EXPECT_TRUE(LoginSession.AtFrontEnd);
    EXPECT_FALSE(LoginSession.ShowShardInTitle);
    ASSERT_NE(CApp::gameConnection, nullptr);
    EXPECT_FALSE(CApp::gameConnection->isOpen()) << "an unconnected main connection in its place";
    EXPECT_FALSE(CApp::gameConnection->inGameMode());
}

TEST_F(LoginHandlersTest, TheRecordReportRequestSwitchesTheMapCheckOn) {
    CClientSock* connection = addConnection("", true);
    receive(connection, {0xC6});
    EXPECT_TRUE(MapManager::mapCheckEnabled());
}

// Each field that tells machines apart breaks the match; the clock's high byte may move by a
// quarter of the larger one.
TEST(HWProfileMatchTest, TheProfileFieldsDecideAndTheClockMayDrift) {
    uint8_t base[HWProfile::SIZE] = {0xA4};
    base[1] = 3;
    base[2] = 0x10;
    base[3] = 8;  // a clock of 0x0810 MHz
    base[4] = 2;
    std::memcpy(base + 5, "first display", 13);
    std::memcpy(base + 101, "modem model", 11);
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
        std::memcpy(fresh, base, sizeof fresh);
        fresh[c.offset] = c.value;
        EXPECT_EQ(PacketManager::HWProfilePacketsMatch(base, fresh), c.match);
        EXPECT_EQ(PacketManager::HWProfilePacketsMatch(fresh, base), c.match) << "either way round";
    }
}

}  // namespace
