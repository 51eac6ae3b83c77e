// The application's login steps: the choice of login server, the connect to it (one server
// after another, each try advancing when the last one's connect fails, never waiting on the
// main thread), and the account login, character choice and character creation requests,
// each behind its waiting box.
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "app/ByteOrder.h"
#include "app/CallRecord.h"
#include "app/ConfigValues.h"
#include "app/KVReport.h"
#include "app/LoginServerList.h"
#include "app/Random.h"
#include "app/ServerConnection.h"
#include "app/config.h"
#include "app/multcli.h"
#include "frontend/LoginRecords.h"
#include "gumps/UnicodeFonts.h"
#include "gumps/gumps.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "platform/Clock.h"
#include "platform/Platform.h"

namespace {

// The tries of the round under way: the connects made, the most a round makes, and what the
// caller does when a connect under way fails on the round's last try.
struct LoginRound {
    int tries = 0;
    int limit = 0;
    CApp::LoginRoundFailed failed;
};
LoginRound g_round;

int loginServerCount() { return LoginServers.count; }

void onLoginConnectFailed(CClientSock& connection, void*);

// Tries the servers from the current index on until a connect is under way or the round's
// tries are spent; true when one is under way.
bool tryNextServers(CClientSock& connection) {
    const int n = loginServerCount();
    while (g_round.tries < g_round.limit) {
        // Each try after the first goes to the next server, round to the first after the last.
        if (g_round.tries > 0) CurrentLoginServer = n > 0 ? (CurrentLoginServer + 1) % n : 0;
        ++g_round.tries;
        ChooseServer(false);
        const uint32_t address = CApp::chosenServerAddress;
        if (!CApp::chosenServerName.empty()) {
            connection.ConnectByName(CApp::chosenServerName, CApp::chosenServerPort);
            connection.SetConnectFailureHook(onLoginConnectFailed, nullptr);
            return true;
        }
        // Address 0 reaches this machine on most systems: such a try fails without a connect.
        if (address != 0 && connection.Connect(address, CApp::chosenServerPort)) {
            connection.SetConnectFailureHook(onLoginConnectFailed, nullptr);
            return true;
        }
    }
    return false;
}

// A login connect under way failed: the next server takes the account login. After the last
// try the round has failed: a caller that said what to do then does it, with the connection's
// entry gone (the connection stays the main one, closed, until the next round replaces it);
// otherwise the connection is lost like any other login connection.
void onLoginConnectFailed(CClientSock& connection, void*) {
    if (tryNextServers(connection)) {
        if (LoginSession.LoginPending)
            CApp::SendAccountLogin(CApp::accountName, CApp::accountPassword, LoginSession.NextLoginKey);
        return;
    }
    connection.SetConnectFailureHook(nullptr, nullptr);
    CApp::LoginRoundFailed failed = std::move(g_round.failed);
    g_round.failed = nullptr;
    if (!failed) {
        connection.OnConnectionLost("no login server answered");
        return;
    }
    KVReport::message("CApp::ConnectToLoginServer: no login server answered in %d tries.\n", g_round.tries);
    if (ServerConnection* entry = ServerConnections::entryOf(&connection)) {
        ServerConnections::remove(entry);
        if (&connection == CApp::gameConnection) entry->connection.release();
    }
    failed();
}

// The waiting box of a step, in place of the one open. A login wait's button gives up the
// login: the front end goes back to the main menu.
// While the box of a lost login is up, the retry's steps go on behind it.
void openStepBox(const char* text, bool loginWait) {
    if (ConnectionLostBoxOpen()) return;
    if (CGump* open = CGumpManager::waitingGump.get()) open->Close();
    CGumpManager::OpenWaitingGump(text, nullptr, 0, loginWait ? 1 : 0, 0);
}

// The client record of the play and create requests: the map-file mask in bytes 5 and 6
// (low byte first) and the login counter in bytes 10-13, most significant first. Each request
// counts one login, saved at once.
void clientRecord(uint8_t (&block)[PacketManager::LOGIN_BLOCK_SIZE]) {
    std::memset(block, 0, sizeof block);
    const uint32_t mask = CApp::GetMapFileMask();
    block[5] = uint8_t(mask);
    block[6] = uint8_t(mask >> 8);
    const uint32_t counter = uint32_t(++Config.clientLogin);
    block[10] = uint8_t(counter >> 24);
    block[11] = uint8_t(counter >> 16);
    block[12] = uint8_t(counter >> 8);
    block[13] = uint8_t(counter);
    char text[16];
    std::snprintf(text, sizeof text, "%d", Config.clientLogin);
    saveConfigDirective(CFG_ClientLogin, text);
}

}  // namespace

void ChooseServer(bool backup) {
    KVReport::print("File:%s, Function:ChooseServer: begin.\n", "LoginSteps.cpp");
    CApp::chosenServerAddress = 0;
    CApp::chosenServerPort = 0;
    CApp::chosenServerName.clear();
    CApp::gameMode = 0;
    if (CApp::gameConnection) {
        CApp::gameConnection->gameLoginSent = false;
        CApp::gameConnection->accountLoginSent = false;
    }
    if (DirectServerConfigured()) {
        CApp::chosenServerAddress = ByteOrder::readBE32(Config.editServerAddress);
        CApp::chosenServerPort = Config.editServerPort;
        return;
    }
    const LoginServerList& list = backup ? BackupLoginServers : LoginServers;
    const int index = backup ? CurrentBackupLoginServer : CurrentLoginServer;
    if (!backup && index == 0 && list.count == 0)
        KVReport::print("File:%s, Function:ChooseServer: is there a \"login.cfg\" with a line such as "
                        "\"LoginServer=login.example.net,7775\"?\n",
                        "LoginSteps.cpp");
    if (index < 0) {
        CApp::quiet = 1;
        return;
    }
    if (index >= list.count) return;
    const LoginServerEntry& entry = list.entries[index];
    uint8_t bytes[4] = {0, 0, 0, 0};
    uint16_t port = 0;
    if (entry.numeric) {
        std::memcpy(bytes, entry.address, sizeof bytes);
        port = entry.port;
    } else {
        // A server named by host name is looked up by the connect, off the main thread.
        SplitHostPort(entry.text, CApp::chosenServerName, CApp::chosenServerPort);
        return;
    }
    CApp::chosenServerAddress = ByteOrder::readBE32(bytes);
    CApp::chosenServerPort = port;
}

int CApp::ConnectToLoginServer(LoginRoundFailed failed) {
    CallRecord::note("CApp::ConnectToLoginServer");
    LoginSession.LoginPending = true;
    if (gameConnection && gameConnection->isOpen()) return 1;
    // The round starts at a random server and makes one try more than there are servers.
    Random::Seed(kvp::backend().clock().tickCount());
    const int n = loginServerCount();
    CurrentLoginServer = n > 0 ? Random::Next() % n : 0;
    g_round = LoginRound{0, n + 1, std::move(failed)};
    auto connection = std::make_unique<CClientSock>();
    if (!tryNextServers(*connection)) {
        g_round.failed = nullptr;
        return 0;
    }
    connection->gameLoginSent = false;
    connection->accountLoginSent = false;
    CClientSock* made = connection.get();
    auto entry = std::make_unique<ServerConnection>();
    entry->connection = std::move(connection);
    ServerConnections::setCurrent(ServerConnections::add(std::move(entry)));
    ServerConnections::setMainConnection(made);
    return 1;
}

int CApp::LoginTriesMade() { return g_round.tries; }

void CApp::SendAccountLogin(const char* account, const char* password, uint8_t key) {
    CallRecord::note("CApp::SendAccountLogin");
    openStepBox("Verifying Account... ", true);
    uint8_t bytes[62];
    PacketBuffer packet(bytes);
    PacketManager::BuildLoginRequest(packet, account, password, key);
    CClientSock::SendPacket(gameConnection, packet);
}

void CApp::SendGameLogin(const char* character, int slot) {
    openStepBox("Entering Veldmark...", true);
    uint8_t block[PacketManager::LOGIN_BLOCK_SIZE];
    clientRecord(block);
    uint8_t bytes[73];
    PacketBuffer packet(bytes);
    PacketManager::BuildPlayCharacter(packet, character, block, uint32_t(slot));
    CClientSock::SendPacket(gameConnection, packet);
    Config.allowWindowResize = true;
}

void CApp::SendCreateCharacter(const char* character, const NewCharacterInfo& info) {
    openStepBox("Creating character... ", false);
    UnicodePushStyle(0);
    uint8_t block[PacketManager::LOGIN_BLOCK_SIZE];
    clientRecord(block);
    uint8_t bytes[128];
    PacketBuffer packet(bytes);
    PacketManager::BuildCreateCharacter(packet, character, block, info);
    CClientSock::SendPacket(gameConnection, packet);
}
