// The whole login against the scripted test shard over the loopback: the login listener reads
// the account login under each set of keystream constants, takes the hardware profile and the
// shard choice and relays to its game listener, which checks the seed and the game login and
// plays the character list, the play request with its client record, the login confirm with
// its answers and the login complete. Also the rounds of login tries over real ports and the
// loss of the login connection.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "app/ConfigOptions.h"
#include "app/FileManager.h"
#include "app/LoginServerList.h"
#include "app/MemoryManager.h"
#include "app/HWProfile.h"
#include "app/config.h"
#include "frontend/CharSelectGump.h"
#include "frontend/LoginRecords.h"
#include "frontend/MainMenu.h"
#include "frontend/ShardChoice.h"
#include "gumps/BasicGumps.h"
#include "gumps/Journal.h"
#include "net/NetTestSupport.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "platform/Headless.h"
#include "platform/NameLookup.h"
#include "platform/Settings.h"
#include "support/GumpFixture.h"
#include "support/ObjectWorld.h"
#include "support/TempDir.h"
#include "world/MapManager.h"
#include "world/objects.h"

namespace {

using namespace nettest;

constexpr uint32_t PLAYER = 0x0000BEEF;

std::vector<uint8_t> fixedText(const char* text, size_t field) {
    std::vector<uint8_t> b;
    const size_t n = std::strlen(text);
    for (size_t i = 0; i < field; ++i) b.push_back(i < n ? uint8_t(text[i]) : 0);
    return b;
}
void append(std::vector<uint8_t>& to, const std::vector<uint8_t>& from) { to.insert(to.end(), from.begin(), from.end()); }
void setLength(std::vector<uint8_t>& b) {
    b[1] = uint8_t(b.size() >> 8);
    b[2] = uint8_t(b.size());
}

std::vector<uint8_t> accountLogin(uint8_t key) {
    std::vector<uint8_t> b{0x80};
    append(b, fixedText("traveller", 30));
    append(b, fixedText("secret words", 30));
    b.push_back(key);
    return b;
}

std::vector<uint8_t> gameLogin(uint32_t key) {
    std::vector<uint8_t> b{0x91};
    be32(b, key);
    append(b, fixedText("traveller", 30));
    append(b, fixedText("secret words", 30));
    return b;
}

// One starting city: its count, its number 0, its name and building.
void appendOneCity(std::vector<uint8_t>& b) {
    b.push_back(1);
    b.push_back(0);
    append(b, fixedText("Tarnwick", 31));
    append(b, fixedText("The Inn", 31));
}

// 0x81 as a shard list: no characters, one server, one city.
std::vector<uint8_t> shardList(uint8_t key) {
    std::vector<uint8_t> b{0x81, 0, 0, 0, key};
    for (int i = 0; i < 5; ++i) append(b, std::vector<uint8_t>(60, 0));
    b.push_back(1);
    b.push_back(0);
    append(b, fixedText("Greenhollow", 16));
    appendOneCity(b);
    setLength(b);
    return b;
}

// 0xA8 with its servers of 40 bytes: index, name, load, time zone and address.
struct ListedServer {
    const char* name;
    uint16_t index;
    int8_t zone;
};
std::vector<uint8_t> serverList(uint8_t key, const std::vector<ListedServer>& servers) {
    std::vector<uint8_t> b{0xA8, 0, 0, key};
    be16(b, uint16_t(servers.size()));
    for (const ListedServer& s : servers) {
        be16(b, s.index);
        append(b, fixedText(s.name, 32));
        b.push_back(10);
        b.push_back(uint8_t(s.zone));
        be32(b, kLoopback);
    }
    setLength(b);
    return b;
}

std::vector<uint8_t> characterList() {
    std::vector<uint8_t> b{0xA9, 0, 0, 2};
    const char* names[5] = {"Wren", "", "Rowan", "", ""};
    for (const char* name : names) {
        append(b, fixedText(name, 30));
        append(b, fixedText("", 30));
    }
    appendOneCity(b);
    setLength(b);
    return b;
}

// The play request: the character, the client record (mask in bytes 5-6 low byte first, the
// login counter big-endian in 10-13), the slot and the machine's address.
std::vector<uint8_t> playCharacter(const char* name, uint32_t mask, uint32_t counter, uint32_t slot) {
    std::vector<uint8_t> b{0x5D, 0xED, 0xED, 0xED, 0xED};
    append(b, fixedText(name, 30));
    std::vector<uint8_t> record(30, 0);
    record[5] = uint8_t(mask);
    record[6] = uint8_t(mask >> 8);
    record[10] = uint8_t(counter >> 24);
    record[11] = uint8_t(counter >> 16);
    record[12] = uint8_t(counter >> 8);
    record[13] = uint8_t(counter);
    append(b, record);
    be32(b, slot);
    be32(b, kOwnAddress);
    return b;
}

std::vector<uint8_t> loginConfirm() {
    std::vector<uint8_t> b{0x1B};
    be32(b, PLAYER);
    be32(b, 0);
    be16(b, 0x190);
    be16(b, 321);
    be16(b, 654);
    be16(b, 5);
    b.push_back(4);
    b.push_back(0);
    be32(b, 0);
    for (uint16_t v : {0, 0, 6144, 4096}) be16(b, v);
    b.resize(37, 0);
    return b;
}

std::string relayHex(uint32_t address, uint16_t port, uint32_t key) {
    return "8C" + seedHex(address) + hex({uint8_t(port >> 8), uint8_t(port)}) + seedHex(key);
}

// A tick count whose first random number starts the round at the index of n servers.
uint32_t tickStartingAt(int index, int n) {
    for (uint32_t tick = 0;; ++tick) {
        const uint32_t next = tick * 1103515245u + 12345u;
        if (int((next / 65536u) % 32768u) % n == index) return tick;
    }
}

class LoginFlowTest : public ConnectionTest {
protected:
    void SetUp() override {
        ConnectionTest::SetUp();
        saved = Config;
        ResetLoginServerLists();
        std::strcpy(CApp::accountName, "traveller");
        std::strcpy(CApp::accountPassword, "secret words");
        CharSelectGump::Delete();
        CharacterListInfo = CharacterListRecord();
        kvp::settings::removeValue(std::string(FileManager::INSTALL_KEY) + "\\HWProfile", "processorType");
    }
    void TearDown() override {
        CharSelectGump::Delete();
        ServerConnections::clear();
        CApp::gameConnection = nullptr;
        world.reset();
        ResetLoginServerLists();
        Config = saved;
        ResetConfigOptions();
        CApp::gameMode = 0;
        CApp::gameScreen = 0;
        InGame = 0;
        ConnectionTest::TearDown();
    }
    // The object world for the login confirm; it restarts the platform, so the machine's own
    // address is set again.
    void makeWorld() {
        world = std::make_unique<kvtest::ObjectWorld>(kvtest::TileDataWriter{}, kvtest::DataSetWriter{});
        kvp::sockets::setOwnIPv4(kOwnAddress);
        CallRecord::enable(true);
    }

    std::unique_ptr<kvtest::ObjectWorld> world;
    ConfigSettings saved;
};

TEST_F(LoginFlowTest, TheWholeLoginUnderEitherSetOfConstantsEndsWithThePlayerInTheWorld) {
    makeWorld();
    Config.showTips = true;
    Config.lastTip = 12;
    Option(RestartOption::EnableMessenger) = 0;
    std::snprintf(Option(StringOption::FullScreenRes), 32, "%s", "800x600");
    CApp::mapFileMask = 0x0103;
    Config.clientLogin = 41;
    HWProfile::timeZoneHours = 0;
    bool first = true;
    for (const KeySet* keys : {&kKeysA, &kKeysB}) {
        SCOPED_TRACE(first ? "the first constants" : "the second constants");
        ASSERT_TRUE(SetLoginKeyConstants(clientKeyText(*keys)));
        ServerConnections::clear();
        CApp::gameConnection = nullptr;
        CApp::connectionSeed = 0;
        // The session holds the account's names: they come back after its reset.
        LoginSession = LoginSessionRecord();
        std::strcpy(CApp::accountName, "traveller");
        std::strcpy(CApp::accountPassword, "secret words");
        CharSelectGump::Delete();
        const uint32_t key = first ? 0x5EED0001u : 0x5EED0002u;
        const uint32_t counter = first ? 42 : 43;

        shard::ScriptedShard game;
        ASSERT_TRUE(game.listen());
        char bf5[64];
        std::snprintf(bf5, sizeof bf5, "BF000D0005%08X%08X", 800u, 600u);
        game.start(script(shardKeyStep(*keys) + "accept\nseed " + seedHex(key) + "\nmode game\nexpect 0x91 5000 " +
                          hex(gameLogin(key)) + "\nsend " + hex(characterList()) + "\nexpect 0x5D 5000 " +
                          hex(playCharacter("Wren", 0x0103, counter, 0)) + "\nsend " + hex(loginConfirm()) +
                          "\nexpect 0xA7 5000 A7000C01\nexpect 0x34\nexpect 0xBD\nexpect 0xBF 5000 " + bf5 +
                          "\nexpect 0xBF\nsend 55\nwait 300\n"));
        // The first pass lists the shards in 0xA8 (zones 5, -5 and 1, one index greyed), the
        // second in the combined list.
        const std::vector<uint8_t> shards =
            first ? serverList(9, {{"Fivefold", 0, 5}, {"Westmarch", 1, -5}, {"Greenhollow", 0x0085, 1}})
                  : shardList(9);
        shard::ScriptedShard login;
        ASSERT_TRUE(login.listen());
        std::string loginScript = shardKeyStep(*keys) + "accept\nseed " + seedHex(kOwnAddress) +
                                  "\nexpect 0x80 5000 " + hex(accountLogin(0)) + "\nsend " + hex(shards) + "\n";
        // The profile goes with the first shard list only: once saved it is not sent again.
        if (first) loginScript += "expect 0xA4\n";
        loginScript += "expect 0xA0 5000 A00000\nsend " + relayHex(kLoopback, game.port(), key) + "\nexpect-close\n";
        login.start(script(loginScript));

        ResetLoginServerLists();
        ASSERT_TRUE(LoginServers.add(serverText(login.port()).c_str()));
        CurrentLoginServer = 0;
        ASSERT_EQ(CApp::ConnectToLoginServer(), 1);
        CClientSock* loginConnection = CApp::gameConnection;
        CApp::SendAccountLogin(CApp::accountName, CApp::accountPassword, LoginSession.NextLoginKey);
        ASSERT_TRUE(pollUntil([] { return LoginSession.NextLoginKey == 9; })) << login.failure();
        if (first) {
            // Nearest zone first round the day (the local bias is 0); the index whose low byte
            // has its top bit set lists as 256 less that byte, greyed.
            ASSERT_TRUE(ShardScreen);
            const ChoiceEntries& rows = static_cast<CShardChoiceGump*>(ShardScreen.get())->GetList()->entries;
            ASSERT_EQ(rows.count, 3);
            EXPECT_STREQ(rows.texts[0], "Greenhollow");
            EXPECT_EQ(rows.ids[0], 123);
            EXPECT_EQ(rows.hues[0], 995);
            EXPECT_STREQ(rows.texts[1], "Westmarch");
            EXPECT_STREQ(rows.texts[2], "Fivefold");
            EXPECT_EQ(rows.hues[2], 0);
        }

        // The player picks the shard on the shard screen, then the character.
        ASSERT_TRUE(ShardScreen);
        CShardChoiceGump::SelectShard(0);
        ASSERT_TRUE(pollUntil([] { return CharSelectGump::RowCount() == 2; })) << login.failure() << game.failure();
        EXPECT_NE(CApp::gameConnection, loginConnection) << "the relay went elsewhere: a new connection";
        EXPECT_TRUE(LoginSession.ShowShardInTitle);
        EXPECT_EQ(CharSelectGump::RowName(2), "Rowan");
        std::strcpy(CApp::name, "Wren");
        CApp::SendGameLogin("Wren", 0);

        ASSERT_TRUE(pollUntil([] { return LoginSession.InWorld; })) << game.failure();
        EXPECT_TRUE(pollUntil([&] { return game.done() && login.done(); }));
        EXPECT_TRUE(login.finish()) << login.failure();
        EXPECT_TRUE(game.finish()) << game.failure();
        EXPECT_FALSE(MemoryManager::isRegisteredLive(loginConnection)) << "the login connection is freed";
        ASSERT_NE(CApp::playerObject, nullptr);
        EXPECT_EQ(CApp::playerObject->serial(), PLAYER);
        EXPECT_EQ(CApp::playerObject->x, 321);
        EXPECT_EQ(CApp::playerObject->y, 654);
        EXPECT_EQ(CApp::playerObject->z, 5);
        EXPECT_EQ(MapManager::viewCenterX(), 321);
        EXPECT_EQ(CApp::gameMode, 1);
        EXPECT_EQ(CApp::gameScreen, 1);
        EXPECT_EQ(Config.clientLogin, int(counter));
        first = false;
    }
}

// The tries of a round go to the servers in turn from a random one, one more than there are.
TEST_F(LoginFlowTest, ARoundOfLoginTriesGoesRoundTheServersFromARandomOne) {
    // Only the third answers; the round starts at the second: two tries.
    {
        shard::ScriptedShard third;
        ASSERT_TRUE(third.listen());
        third.start(script(shardKeyStep(kKeysA) + "accept\nseed\nexpect 0x80 5000 " + hex(accountLogin(0)) +
                           "\nwait 200\n"));
        for (uint16_t port : {closedPort(), closedPort(), third.port()})
            ASSERT_TRUE(LoginServers.add(serverText(port).c_str()));
        kvp::headless::setTick(tickStartingAt(1, 3));
        ASSERT_EQ(CApp::ConnectToLoginServer(), 1);
        CApp::SendAccountLogin(CApp::accountName, CApp::accountPassword, 0);
        EXPECT_TRUE(pollUntil([&] { return third.done(); }));
        EXPECT_TRUE(third.finish()) << third.failure();
        EXPECT_EQ(CApp::LoginTriesMade(), 2);
        EXPECT_EQ(CurrentLoginServer, 2);
        EXPECT_EQ(ServerConnections::count(), 1);
    }
    // None answers; the round starts at the first: four tries, the first server twice. The
    // caller is not in a login here, so the lost connection retries nothing.
    ServerConnections::clear();
    CApp::gameConnection = nullptr;
    ResetLoginServerLists();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(LoginServers.add(serverText(closedPort()).c_str()));
    kvp::headless::setTick(tickStartingAt(0, 3));
    const int made = CApp::ConnectToLoginServer();
    LoginSession.LoginPending = false;
    if (made) {
        EXPECT_TRUE(pollUntil([] { return ServerConnections::count() == 0; }));
    }
    EXPECT_EQ(CApp::LoginTriesMade(), 4);
    EXPECT_EQ(CurrentLoginServer, 0) << "the last try went to the first server again";

    // With "EditServer" every try goes to it: no seed, no keystream.
    ServerConnections::clear();
    CApp::gameConnection = nullptr;
    shard::ScriptedShard direct;
    ASSERT_TRUE(direct.listen());
    direct.start(script("accept\nexpect 0x80 5000 " + hex(accountLogin(0)) + "\nwait 200\n"));
    Config.editServerAddress[0] = 127;
    Config.editServerAddress[3] = 1;
    Config.editServerPort = direct.port();
    kvp::headless::setTick(tickStartingAt(1, 3));
    ASSERT_EQ(CApp::ConnectToLoginServer(), 1);
    CApp::SendAccountLogin(CApp::accountName, CApp::accountPassword, 0);
    EXPECT_TRUE(pollUntil([&] { return direct.done(); }));
    EXPECT_TRUE(direct.finish()) << direct.failure();
    EXPECT_EQ(CApp::LoginTriesMade(), 1);
}

// Each step's box replaces the open one; the account login's and the play request's boxes are
// login waits (their button gives the login up), the creation's is not. The play and create
// requests carry the client record, each counting one more login.
TEST_F(LoginFlowTest, TheStepsOpenTheirBoxesAndTheRequestsCarryTheClientRecord) {
    makeWorld();  // the login counter is saved into its installation
    ASSERT_TRUE(kvtest::WriteSolidUnicodeFonts(world->hd(), u"R"));  // the creation resets the text style
    CClientSock* connection = addConnection("", true);
    CApp::mapFileMask = 0x0A0B;
    Config.clientLogin = 0x01020304 - 1;
    NewCharacterInfo info;
    info.Strength = 45;
    struct Step {
        const char* text;
        int32_t loginWait;
        uint8_t id;
        size_t recordAt;  // where the client record starts in the request; 0 none
        uint32_t counter;
    };
    const Step steps[] = {
        {"Verifying Account... ", 1, 0x80, 0, 0},
        {"Entering Veldmark...", 1, 0x5D, 35, 0x01020304},
        {"Creating character... ", 0, 0x00, 40, 0x01020305},
    };
    GumpRef previous;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.text);
        connection->sendBuffer.clear();
        if (step.id == 0x80) CApp::SendAccountLogin(CApp::accountName, CApp::accountPassword, 3);
        if (step.id == 0x5D) CApp::SendGameLogin("Wren", 2);
        if (step.id == 0x00) CApp::SendCreateCharacter("Rowan", info);
        EXPECT_FALSE(previous) << "the box before it is gone";
        auto* box = dynamic_cast<CWaitingGump*>(CGumpManager::waitingGump.get());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text, step.text);
        EXPECT_EQ(box->closeAction, step.loginWait);
        previous = GumpRef(box);
        const std::vector<uint8_t>& sent = connection->sendBuffer;
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent[0], step.id);
        if (!step.recordAt) continue;
        ASSERT_GE(sent.size(), step.recordAt + 30);
        std::vector<uint8_t> record(30, 0);
        record[5] = 0x0B;
        record[6] = 0x0A;
        record[10] = uint8_t(step.counter >> 24);
        record[11] = uint8_t(step.counter >> 16);
        record[12] = uint8_t(step.counter >> 8);
        record[13] = uint8_t(step.counter);
        EXPECT_EQ(std::vector<uint8_t>(sent.begin() + ptrdiff_t(step.recordAt),
                                       sent.begin() + ptrdiff_t(step.recordAt + 30)),
                  record);
        EXPECT_EQ(Config.clientLogin, int(step.counter));
    }
    EXPECT_TRUE(Config.allowWindowResize) << "from the play request on";
}

// The backup list is chosen from by its own index; a negative one chooses nothing and
// silences the loss reports; the direct server goes before either list.
TEST_F(LoginFlowTest, TheBackupListHasItsOwnIndex) {
    ASSERT_TRUE(LoginServers.add("10.1.1.1,7775"));
    ASSERT_TRUE(BackupLoginServers.add("127.0.0.9,2600"));
    ASSERT_TRUE(BackupLoginServers.add("127.0.0.8,2601"));
    CurrentLoginServer = 0;
    CurrentBackupLoginServer = 1;
    ChooseServer(true);
    EXPECT_EQ(CApp::chosenServerAddress, 0x7F000008u);
    EXPECT_EQ(CApp::chosenServerPort, 2601);
    ChooseServer(false);
    EXPECT_EQ(CApp::chosenServerAddress, 0x0A010101u);
    EXPECT_EQ(CApp::chosenServerPort, 7775);

    CApp::quiet = 0;
    CurrentBackupLoginServer = -1;
    ChooseServer(true);
    EXPECT_EQ(CApp::chosenServerAddress, 0u) << "not the address chosen before";
    EXPECT_EQ(CApp::quiet, 1);
    CApp::quiet = 0;

    Config.editServerAddress[0] = 127;
    Config.editServerAddress[3] = 5;
    Config.editServerPort = 2593;
    CurrentBackupLoginServer = 0;
    ChooseServer(true);
    EXPECT_EQ(CApp::chosenServerAddress, 0x7F000005u);
    EXPECT_EQ(CApp::chosenServerPort, 2593);
}

// An unresolved or missing server is address 0: the try fails without a connect.
TEST_F(LoginFlowTest, AnEmptyListFailsTheRoundWithoutAConnect) {
    EXPECT_EQ(CApp::ConnectToLoginServer(), 0);
    EXPECT_EQ(CApp::LoginTriesMade(), 1);
    EXPECT_EQ(ServerConnections::count(), 0);
    EXPECT_EQ(CApp::gameConnection, nullptr);
}

// The shard drops the login connection: "Connection lost" and a new round at once; a refusal
// before the close stays and nothing is sent again.
TEST_F(LoginFlowTest, ALostLoginConnectionRetriesButARefusedOneDoesNot) {
    shard::ScriptedShard dropping;
    ASSERT_TRUE(dropping.listen());
    dropping.start(script(shardKeyStep(kKeysA) + "accept\nseed\nexpect 0x80\ndrop\n"));
    ASSERT_TRUE(LoginServers.add(serverText(dropping.port()).c_str()));
    ASSERT_EQ(CApp::ConnectToLoginServer(), 1);
    CClientSock* first = CApp::gameConnection;
    CApp::SendAccountLogin(CApp::accountName, CApp::accountPassword, 0);
    CallRecord::take();
    EXPECT_TRUE(pollUntil([&] { return dropping.done() && CApp::gameConnection != first; }));
    EXPECT_TRUE(dropping.finish()) << dropping.failure();
    const std::vector<std::string> notes = CallRecord::take();
    EXPECT_EQ(countOf(notes, "CApp::ConnectToLoginServer"), 1) << "a retry at once";
    ASSERT_EQ(ServerConnections::count(), 1) << "with a new entry";
    EXPECT_NE(ServerConnections::at(0)->connection.get(), first);
    ServerConnections::clear();
    CApp::gameConnection = nullptr;

    // A refusal, then the close: the refusal's box stays and no login goes again.
    shard::ScriptedShard refusing;
    ASSERT_TRUE(refusing.listen());
    refusing.start(script(shardKeyStep(kKeysA) + "accept\nseed\nexpect 0x80\nsend 8200\ndrop\n"));
    ResetLoginServerLists();
    ASSERT_TRUE(LoginServers.add(serverText(refusing.port()).c_str()));
    ASSERT_EQ(CApp::ConnectToLoginServer(), 1);
    CApp::SendAccountLogin(CApp::accountName, CApp::accountPassword, 0);
    EXPECT_TRUE(pollUntil([&] { return refusing.done(); }));
    EXPECT_TRUE(refusing.finish()) << refusing.failure();
    CallRecord::take();
    for (int pass = 0; pass < 30; ++pass) PollServerConnections();
    EXPECT_EQ(countOf(CallRecord::take(), "CApp::ConnectToLoginServer"), 0);
    ASSERT_NE(CGumpManager::OpenWaitingGumpText(), nullptr);
    EXPECT_EQ(std::string(CGumpManager::OpenWaitingGumpText()).rfind("Either the Account Name or Password", 0), 0u);
}

}  // namespace

namespace {

// The shard binary plays the sample login scripts as a pair of listeners, with the constants
// of a login server file.
TEST_F(LoginFlowTest, TheShardBinaryPlaysTheLoginScriptsWithTheConstantsOfTheLoginFile) {
    makeWorld();
    kvtest::TempDir dir;
    const std::string keysFile = dir.path() + "/login.cfg";
    {
        std::ofstream out(keysFile);
        out << clientKeyText(kKeysB);
    }
    ASSERT_TRUE(SetLoginKeyConstants(clientKeyText(kKeysB)));
    const std::string scripts = std::string(KV_SOURCE_DIR) + "/tools/shard/scripts/";
    FILE* shardProcess = popen((std::string(KV_SHARD_BINARY) + " --script " + scripts + "login.script --game-script " +
                                scripts + "game.script --keys-from " + keysFile + " 2>&1")
                                   .c_str(),
                               "r");
    ASSERT_NE(shardProcess, nullptr);
    unsigned port = 0, gamePort = 0;
    ASSERT_EQ(std::fscanf(shardProcess, "port %u", &port), 1);
    ASSERT_EQ(std::fscanf(shardProcess, " game-port %u", &gamePort), 1);
    ASSERT_TRUE(LoginServers.add(serverText(uint16_t(port)).c_str()));
    ASSERT_EQ(CApp::ConnectToLoginServer(), 1);
    CApp::SendAccountLogin(CApp::accountName, CApp::accountPassword, 0);
    ASSERT_TRUE(pollUntil([] { return CGumpManager::OpenWaitingGumpText() == nullptr; }));
    uint8_t bytes[3];
    PacketBuffer choice(bytes);
    PacketManager::BuildSelectServer(choice, 0);
    CClientSock::SendPacket(CApp::gameConnection, choice);
    ASSERT_TRUE(pollUntil([] { return CharSelectGump::RowCount() == 2; }));
    CApp::SendGameLogin("Wren", 0);
    EXPECT_TRUE(pollUntil([] { return LoginSession.InWorld; }));
    ASSERT_NE(CApp::playerObject, nullptr);
    EXPECT_EQ(CApp::playerObject->serial(), 0xBEEFu);
    EXPECT_EQ(CApp::playerObject->x, 100);
    std::string output;
    for (char line[512]; std::fgets(line, sizeof line, shardProcess);) output += line;
    const int status = pclose(shardProcess);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_NE(output.find("passed"), std::string::npos) << output;
}

}  // namespace

namespace {

// An extra shard: a name already open, whatever its case, opens nothing; a new one logs in on
// its own connection, is relayed in place and plays its first character by itself.
TEST_F(LoginFlowTest, AnExtraShardLogsInInPlaceAndPlaysItsFirstCharacter) {
    makeWorld();  // a settings store of its own, with no profile saved yet
    shard::ScriptedShard mainServer;
    ASSERT_TRUE(mainServer.listen());
    mainServer.start(script(shardKeyStep(kKeysA) + "accept\nseed\nwait 3000\n"));
    CClientSock* main = addConnection("", true);
    ASSERT_TRUE(main->Connect(kLoopback, mainServer.port()));
    addConnection("Second Shard", false);
    ClearSystemBarkLines();
    CApp::OpenShard("second SHARD");
    ASSERT_FALSE(SystemBarkLines().empty());
    EXPECT_EQ(SystemBarkLines().back().text, "You are already connected to that shard!");
    EXPECT_EQ(ServerConnections::count(), 2);

    const uint32_t key = 0x7A11B0A7u;
    CApp::mapFileMask = 0x0201;
    std::vector<uint8_t> play{0x5D, 0xED, 0xED, 0xED, 0xED};
    append(play, fixedText("traveller", 30));
    std::vector<uint8_t> block(30, 0);
    block[5] = 0x01;
    block[6] = 0x02;
    append(play, block);
    be32(play, 0);
    be32(play, kOwnAddress);
    shard::ScriptedShard game;
    ASSERT_TRUE(game.listen());
    game.start(script(shardKeyStep(kKeysA) + "accept\nseed " + seedHex(key) + "\nmode game\nexpect 0x91 5000 " +
                      hex(gameLogin(key)) + "\nsend " + hex(characterList()) +
                      "\nexpect 0x5D 5000 " + hex(play) + "\nwait 200\n"));
    shard::ScriptedShard login;
    ASSERT_TRUE(login.listen());
    // The login server lists the shards again (the profile goes first, on the shard's own
    // connection): the entry's shard is chosen by its name, case aside.
    login.start(script(shardKeyStep(kKeysA) + "accept\nseed\nexpect 0x80 5000 " + hex(accountLogin(0)) + "\nsend " +
                       hex(serverList(4, {{"Greenhollow", 2, 0}, {"THIRD shard", 7, 0}})) +
                       "\nexpect 0xA4\nexpect 0xA0 5000 A00007\nsend " + relayHex(kLoopback, game.port(), key) +
                       "\nexpect-close\n"));
    CApp::chosenServerAddress = kLoopback;
    CApp::chosenServerPort = login.port();
    CApp::OpenShard("Third Shard");
    ASSERT_EQ(ServerConnections::count(), 3);
    ServerConnection* third = ServerConnections::at(2);
    EXPECT_TRUE(pollUntil([&] { return game.done() && login.done(); }));
    EXPECT_TRUE(login.finish()) << login.failure();
    EXPECT_TRUE(game.finish()) << game.failure();
    EXPECT_EQ(SystemBarkLines().back().text, "Connected to Third Shard with Wren");
    ASSERT_GE(ServerConnections::indexOf(third), 0);
    EXPECT_EQ(third->characterName, "Wren");
    EXPECT_EQ(CApp::gameConnection, main) << "the main connection stays";

    // A shard the list does not name is lost: the line, and its entry goes.
    shard::ScriptedShard unlisted;
    ASSERT_TRUE(unlisted.listen());
    unlisted.start(script(shardKeyStep(kKeysA) + "accept\nseed\nexpect 0x80\nsend " +
                          hex(serverList(4, {{"Greenhollow", 2, 0}})) + "\nexpect-close\n"));
    CApp::chosenServerPort = unlisted.port();
    const int before = ServerConnections::count();
    CApp::OpenShard("Fourth Shard");
    ASSERT_EQ(ServerConnections::count(), before + 1);
    EXPECT_TRUE(pollUntil([&] { return ServerConnections::count() == before; }));
    EXPECT_TRUE(pollUntil([&] { return unlisted.done(); }));
    EXPECT_TRUE(unlisted.finish()) << unlisted.failure();
    EXPECT_EQ(SystemBarkLines().back().text, "Fourth Shard is not in the server list!");
    EXPECT_EQ(SystemBarkLines().back().hue, 33);
    EXPECT_GE(ServerConnections::indexOf(third), 0);
    EXPECT_EQ(CApp::gameConnection, main);
    EXPECT_TRUE(mainServer.finish()) << mainServer.failure();
}

// The player picks the shard to switch to: the game connection's own entry cannot be picked.
TEST_F(LoginFlowTest, SwitchingToAPickedShardRestoresItsPlayer) {
    makeWorld();
    CClientSock* main = addConnection("", true);
    CClientSock* other = addConnection("Second Shard", false);
    ServerConnection* entry = ServerConnections::at(1);
    entry->savedSerial = 0x4242;
    entry->savedX = 10;
    entry->savedY = 20;
    entry->savedZ = 3;
    // The entry keeps the walk keys its player had there, four bytes each, low byte first.
    const uint8_t keys[20] = {0x44, 0x33, 0x22, 0x11, 0, 0, 0, 0, 0xEF, 0xBE, 0xAD, 0xDE};
    std::memcpy(entry->savedPlayerBlock, keys, sizeof keys);
    CApp::playerObject = new CPlayerMobile(1, 400, 0);
    CApp::playerObject->SetWalkKey(0x0A0B0C0D, 1);
    CApp::gameMode = 1;
    LoginSession.AtFrontEnd = false;
    kvp::headless::clearRecords();

    kvp::headless::setChoiceAnswer(0);
    CApp::SwitchToShard(nullptr);
    EXPECT_EQ(CApp::gameConnection, main) << "the game connection's own entry is greyed";

    kvp::headless::setChoiceAnswer(kvp::headless::kFirstEnabledChoice);
    ClearSystemBarkLines();
    CApp::SwitchToShard(nullptr);
    kvp::headless::setChoiceAnswer(kvp::headless::kFirstEnabledChoice);
    EXPECT_EQ(CApp::gameConnection, other);
    EXPECT_EQ(CApp::playerSerial, 0x4242u);
    EXPECT_EQ(CApp::playerObject->serial(), 0x4242u);
    ASSERT_FALSE(SystemBarkLines().empty());
    EXPECT_EQ(SystemBarkLines().back().text, "Switching server!");
    ASSERT_FALSE(other->sendBuffer.empty());
    EXPECT_EQ(other->sendBuffer[0], 0xAD) << "the teleport command goes as speech";
    EXPECT_EQ(CApp::playerObject->WalkKey(0), 0x11223344u);
    EXPECT_EQ(CApp::playerObject->WalkKey(1), 0u);
    EXPECT_EQ(CApp::playerObject->WalkKey(2), 0xDEADBEEFu);
    const uint8_t left[8] = {0, 0, 0, 0, 0x0D, 0x0C, 0x0B, 0x0A};
    EXPECT_EQ(std::memcmp(ServerConnections::at(0)->savedPlayerBlock, left, sizeof left), 0)
        << "the entry left keeps the keys of its player";
    EXPECT_EQ(kvp::headless::boxes().size(), 2u);

    // Before the login is finished nothing can be picked.
    CApp::gameMode = 0;
    EXPECT_EQ(CApp::PickShardFromMenu(0), nullptr);
}

}  // namespace

namespace {

// The login server goes away behind a lost login: the "Connection lost" box opens once for the
// loss however often the closed connection is polled, the retries come at once and then every
// 13th loss, and the box's button or Escape gives the login up for a fresh main menu that keeps
// the account name.
TEST_F(LoginFlowTest, ALostLoginShowsItsBoxOnceAndItsButtonOrEscapeEndsIt) {
    for (const int key : {13, 27}) {
        SCOPED_TRACE(key == 13 ? "Enter" : "Escape");
        makeWorld();
        ResetLoginServerLists();
        ServerConnections::clear();
        CApp::gameConnection = nullptr;
        LoginSession = LoginSessionRecord();
        std::strcpy(LoginSession.AccountName, "traveller");
        ResetConnectionState();
        {
            shard::ScriptedShard dropping;
            ASSERT_TRUE(dropping.listen());
            dropping.start(script(shardKeyStep(kKeysA) + "accept\nseed\nexpect 0x80\ndrop\n"));
            ASSERT_TRUE(LoginServers.add(serverText(dropping.port()).c_str()));
            ASSERT_EQ(CApp::ConnectToLoginServer(), 1);
            CApp::SendAccountLogin(CApp::accountName, CApp::accountPassword, 0);
            ASSERT_TRUE(pollUntil([&] { return dropping.done(); }));
            EXPECT_TRUE(dropping.finish()) << dropping.failure();
        }
        // The shard is gone: its port refuses every retry.
        const auto lostBox = [] {
            const char* text = CGumpManager::OpenWaitingGumpText();
            return text && std::strcmp(text, "Connection lost") == 0;
        };
        for (int pass = 0; pass < 40 && !lostBox(); ++pass) PollServerConnections();
        ASSERT_TRUE(lostBox());
        const GumpRef shown(CGumpManager::waitingGump.get());
        CallRecord::take();
        for (int pass = 0; pass < 60; ++pass) PollServerConnections();
        const std::vector<std::string> notes = CallRecord::take();
        EXPECT_EQ(countOf(notes, "CGumpManager::OpenWaitingGump"), 0) << "one box for the loss";
        EXPECT_TRUE(shown && CGumpManager::waitingGump.is(shown.get()));
        const int losses = countOf(notes, "CClientSock::OnConnectionLost");
        EXPECT_GE(losses, 40) << "the closed connection is lost again on every pass";
        // Between two retries lie thirteen losses.
        std::vector<int> lossesBetween;
        int sinceRetry = -1;
        for (const std::string& note : notes) {
            if (note == "CClientSock::OnConnectionLost" && sinceRetry >= 0) ++sinceRetry;
            if (note != "CApp::ConnectToLoginServer") continue;
            if (sinceRetry >= 0) lossesBetween.push_back(sinceRetry);
            sinceRetry = 0;
        }
        EXPECT_GE(lossesBetween.size(), 2u);
        for (const int n : lossesBetween) EXPECT_EQ(n, 13) << "a retry every 13th loss";
        CGump* box = CGumpManager::waitingGump.get();
        ASSERT_NE(box, nullptr);
        EXPECT_STREQ(CGumpManager::OpenWaitingGumpText(), "Connection lost");
        box->HandleKey(key);
        CGumpManager::FreeRetired();
        EXPECT_FALSE(LoginSession.LoginPending);
        EXPECT_NE(MainMenu.get(), nullptr) << "a fresh main menu";
        EXPECT_STREQ(LoginSession.AccountName, "traveller");
        for (int pass = 0; pass < 30; ++pass) PollServerConnections();
        EXPECT_EQ(CGumpManager::OpenWaitingGumpText(), nullptr) << "the login is given up";
        EXPECT_EQ(countOf(CallRecord::take(), "CApp::ConnectToLoginServer"), 0);
        CGumpManager::CloseAllGumps();
        CGumpManager::FreeRetired();
        world.reset();
    }
}

}  // namespace

namespace {

// The threads the test resolver answered on, and the names it knows.
std::mutex g_resolverMutex;
std::vector<std::thread::id> g_resolverThreads;
bool testResolver(const std::string& host, std::vector<uint32_t>& out) {
    {
        std::lock_guard<std::mutex> lock(g_resolverMutex);
        g_resolverThreads.push_back(std::this_thread::get_id());
    }
    if (host != "login.test") return false;
    out.push_back(kLoopback);
    return true;
}

// A login server named by host name: the name is looked up off the main thread (a slow name
// service holds nothing up) while the waiting box shows, then the connect and the login go as
// for an address; a name that is not found takes the round's failure branch.
TEST_F(LoginFlowTest, ALoginServerNamedByHostNameIsLookedUpOffTheMainThread) {
    kvp::names::setResolver(testResolver);
    kvp::headless::setResolverDelay(200);
    g_resolverThreads.clear();
    shard::ScriptedShard server;
    ASSERT_TRUE(server.listen());
    server.start(script(shardKeyStep(kKeysA) + "accept\nseed\nexpect 0x80 5000 " + hex(accountLogin(0)) + "\n"));
    ASSERT_TRUE(LoginServers.add(("login.test," + std::to_string(server.port())).c_str()));
    bool failed = false;
    ASSERT_EQ(CApp::ConnectToLoginServer([&] { failed = true; }), 1);
    ASSERT_NE(CApp::gameConnection, nullptr);
    EXPECT_TRUE(CApp::gameConnection->isResolving());
    CApp::SendAccountLogin(CApp::accountName, CApp::accountPassword, 0);
    ASSERT_NE(CGumpManager::OpenWaitingGumpText(), nullptr) << "the box shows while the name is looked up";
    EXPECT_TRUE(pollUntil([&] { return server.done(); }));
    EXPECT_TRUE(server.finish()) << server.failure();
    EXPECT_FALSE(failed);
    EXPECT_EQ(CApp::chosenServerAddress, kLoopback);
    {
        std::lock_guard<std::mutex> lock(g_resolverMutex);
        ASSERT_FALSE(g_resolverThreads.empty());
        for (const std::thread::id& id : g_resolverThreads) EXPECT_NE(id, std::this_thread::get_id());
    }
    ServerConnections::clear();
    CApp::gameConnection = nullptr;

    // A name nobody knows: every try of the round fails through the look-up, and the round's
    // failure branch runs.
    ResetLoginServerLists();
    ASSERT_TRUE(LoginServers.add("nowhere.test,2593"));
    ASSERT_EQ(CApp::ConnectToLoginServer([&] { failed = true; }), 1);
    EXPECT_TRUE(pollUntil([&] { return failed; }));
    EXPECT_EQ(CApp::LoginTriesMade(), 2);
    kvp::names::setResolver(nullptr);
}

}  // namespace
