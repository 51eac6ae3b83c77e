// The login server's answers: the refusal and the relay to the game server; the map record
// report request and the hardware profile comparison.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/ByteOrder.h"
#include "app/CallRecord.h"
#include "app/HWProfile.h"
#include "app/KVReport.h"
#include "app/MainWindow.h"
#include "app/ServerConnection.h"
#include "app/UnicodeString.h"
#include "app/config.h"
#include "app/multcli.h"
#include "frontend/LoginRecords.h"
#include "frontend/MainMenu.h"
#include "frontend/ShardChoice.h"
#include "gumps/Journal.h"
#include "gumps/gumps.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "world/MapManager.h"

namespace {

// Where a blocked account learns how to have it reactivated.
constexpr const char* kAccountSite = "https://accounts.kestravel.example/";

constexpr const char* kNoGameServer =
    "The client could not attach to the game server. It must have been taken down, please wait a few minutes "
    "and try again.";

// A new game connection is tried this many times before the relay gives up.
constexpr int kRelayTries = 3;

// The game server of the relay under way and the tries made on it.
struct RelayTarget {
    uint32_t address = 0;
    uint16_t port = 0;
    int tries = 0;
};
RelayTarget g_relay;

void closeWaitingBox() {
    if (CGump* box = CGumpManager::waitingGump.get()) box->Close();
}

// Queues the game login on a connection that has just entered game mode: its bytes are not
// passed through the login keystream and take the game keystream when they are sent.
void sendGameLogin(CClientSock* connection) {
    uint8_t bytes[65];
    PacketBuffer packet(bytes);
    PacketManager::BuildGameLogin(packet, CApp::connectionSeed, CApp::accountName, CApp::accountPassword);
    CClientSock::SendPacket(connection, packet);
}

// The relay failed on this connection (the main one, or the new one that was to replace it):
// the box, and an unconnected main connection in its place. The failed connection may be the
// one whose packets or poll are on the stack, so it is retired, not deleted.
void failRelay(CClientSock* failed) {
    closeWaitingBox();
    CGumpManager::OpenWaitingGump(kNoGameServer, nullptr, 1, 0, 0);
    auto fresh = std::make_unique<CClientSock>();
    if (ServerConnection* entry = ServerConnections::entryOf(failed)) {
        ServerConnections::retire(std::move(entry->connection));
        entry->connection = std::move(fresh);
        CApp::gameConnection = entry->connection.get();
    } else {
        if (failed != CApp::gameConnection) ServerConnections::retire(std::unique_ptr<CClientSock>(failed));
        ServerConnections::setMainConnection(fresh.release());
    }
    LoginSession.LoginPending = false;
    LoginSession.AtFrontEnd = true;
    LoginSession.ShowShardInTitle = false;
}

// One connect to the relay's game server; when it is under way the connection enters game
// mode and queues the game login.
bool startRelayConnect(CClientSock& connection) {
    ++g_relay.tries;
    if (!connection.Connect(g_relay.address, g_relay.port)) return false;
    connection.EnterGameMode();
    sendGameLogin(&connection);
    return true;
}

// A relay connect that was under way failed: the next try, or the failure after the last.
void onRelayConnectFailed(CClientSock& connection, void*) {
    while (g_relay.tries < kRelayTries)
        if (startRelayConnect(connection)) return;
    connection.SetConnectFailureHook(nullptr, nullptr);
    failRelay(&connection);
}

}  // namespace

namespace PacketManager {

bool HWProfilePacketsMatch(const uint8_t* saved, const uint8_t* fresh) {
    if (saved[HWProfile::PROCESSOR_TYPE] != fresh[HWProfile::PROCESSOR_TYPE]) return false;
    for (size_t at : {HWProfile::VIDEO_1, HWProfile::VIDEO_2, HWProfile::MODEM_MAKER, HWProfile::MODEM_MODEL})
        if (std::memcmp(saved + at, fresh + at, HWProfile::TEXT_SIZE) != 0) return false;
    if (ByteOrder::readLE16(saved + HWProfile::MEMORY_MB) != ByteOrder::readLE16(fresh + HWProfile::MEMORY_MB) ||
        ByteOrder::readLE16(saved + HWProfile::DISK_MB) != ByteOrder::readLE16(fresh + HWProfile::DISK_MB) ||
        ByteOrder::readLE32(saved + HWProfile::TIME_ZONE_BIAS) != ByteOrder::readLE32(fresh + HWProfile::TIME_ZONE_BIAS))
        return false;
    // The clocks are little-endian: their high bytes follow the low ones.
    const int a = saved[HWProfile::PROCESSOR_CLOCK + 1], b = fresh[HWProfile::PROCESSOR_CLOCK + 1];
    const int larger = a > b ? a : b;
    return (a > b ? a - b : b - a) * 4 <= larger;
}

// 0xC6: the server asks for the map block check.
void HandleRecordReportRequest(PacketView&) {
    CallRecord::note("PacketManager::HandleRecordReportRequest");
    MapManager::EnableMapCheck();
}

// 0x82: the login server refused the account. The login is over: a close after this is no
// longer a lost login to retry.
void HandleLoginRefused(PacketView& packet) {
    CallRecord::note("PacketManager::HandleLoginRefused");
    size_t offset = 0;
    uint8_t reason = 0xFF;
    Packet_GetByte(packet, offset, reason);
    LoginSession.LoginPending = false;
    closeWaitingBox();
    char blocked[192];
    const char* text = nullptr;
    int32_t retry = 1;
    switch (reason) {
    case 0:
        text = "Either the Account Name or Password you provided were incorrect.  If this is a new account your "
               "account may not be active yet.  Please try again shortly.";
        break;
    case 1:
        text = "Someone is already using this account.";
        retry = 0;
        break;
    case 2:
        std::snprintf(blocked, sizeof blocked,
                      "Your account has been blocked. Please visit %s for information on reactivating your account.",
                      kAccountSite);
        text = blocked;
        retry = 0;
        break;
    case 3:
        text = "Your account credentials are invalid. Check your user ID and password and try again.";
        retry = 0;
        break;
    case 0xFE:
        break;
    default:
        text = "There is some problem communicating with Tarnwick. Please restart Kestravel Online and try again.";
        break;
    }
    // The box belongs to the account panel, which shows again; without a text the shard
    // screen gives way to the panel.
    if (text) {
        CGumpManager::OpenWaitingGump(text, AccountPanel.get(), 1, retry, 0);
    } else if (CGump* shards = ShardScreen.get()) {
        shards->visible = 0;
    }
    if (CGump* panel = AccountPanel.get()) panel->visible = 1;
}

// 0x8C: the game server's address, port and key. The key seeds the game connection: a new
// connection sends it, a kept one (the game server is this machine) was seeded with it
// already.
void HandleRelay(PacketView& packet) {
    CallRecord::note("PacketManager::HandleRelay");
    size_t offset = 0;
    uint32_t address = 0, key = 0;
    uint16_t port = 0;
    if (!Packet_GetLong(packet, offset, address) || !Packet_GetShort(packet, offset, port) ||
        !Packet_GetLong(packet, offset, key))
        return;
    CApp::connectionSeed = key;
    ServerConnection* entry = ServerConnections::current();
    if (!entry) entry = ServerConnections::entryOf(CApp::gameConnection);

    // No address: the shard is full; no connect is tried.
    if (address == 0) {
        char line[96];
        std::snprintf(line, sizeof line, "%s is full.", entry ? entry->name.c_str() : "");
        ShowSystemBark(0, 3, line);
        if (entry && entry->connection) entry->connection->Close();
        return;
    }

    // An extra shard's connection is replaced in place by one to its game server; a connect
    // that fails, at once or later, loses the shard like any lost extra connection.
    if (entry && entry->connection && entry->connection->reconnectInPlace) {
        CClientSock* old = entry->connection.get();
        old->Close();
        ServerConnections::keepUntilLoginConfirm(std::move(entry->connection));
        entry->connection = std::make_unique<CClientSock>();
        CClientSock* next = entry->connection.get();
        next->reconnectInPlace = true;
        if (CApp::gameConnection == old) CApp::gameConnection = next;
        if (!next->Connect(address, port)) {
            next->OnConnectionLost("the relay connect failed");
            return;
        }
        next->EnterGameMode();
        sendGameLogin(next);
        char line[96];
        std::snprintf(line, sizeof line, "Logging into %s.", entry->name.c_str());
        ShowSystemBark(0, 3, line);
        return;
    }

    SetMainWindowTitle("Connecting...");
    CClientSock* main = CApp::gameConnection;
    if (!main || address != main->ownAddress) {
        auto fresh = std::make_unique<CClientSock>();
        g_relay = RelayTarget{address, port, 0};
        bool started = false;
        while (!started && g_relay.tries < kRelayTries) started = startRelayConnect(*fresh);
        if (!started) {
            failRelay(main);
            return;
        }
        fresh->SetConnectFailureHook(onRelayConnectFailed, nullptr);
        CClientSock* next = fresh.get();
        // The login connection closes and is kept until the login confirm; the new one takes
        // its place as the main connection and the entry's. A main connection that no entry
        // owns (its entry went with a loss) is retired by the switch of main connection.
        if (main) main->Close();
        if (ServerConnection* owner = ServerConnections::entryOf(main)) {
            ServerConnections::keepUntilLoginConfirm(std::move(owner->connection));
            owner->connection = std::move(fresh);
            CApp::gameConnection = next;
        } else {
            auto added = std::make_unique<ServerConnection>();
            added->connection = std::move(fresh);
            ServerConnections::add(std::move(added));
            ServerConnections::setMainConnection(next);
        }
        LoginSession.ShowShardInTitle = true;
        return;
    }
    // The game server is this machine: the login connection carries on in game mode.
    main->EnterGameMode();
    sendGameLogin(main);
    LoginSession.ShowShardInTitle = true;
}

}  // namespace PacketManager

// ---- The shard list (0xA8) ----

namespace {

// One shard entry of the list: index, name, load, time zone and address.
constexpr size_t SERVER_ENTRY_SIZE = 40;
constexpr size_t SERVER_NAME_SIZE = 32;

constexpr const char* kServersDown =
    "The Kestravel Online servers are currently down.  Please try again in a few moments.";

// Sends the hardware profile when none was saved or the machine changed, and saves it.
void sendHardwareProfileIfChanged(CClientSock* connection) {
    uint8_t bytes[HWProfile::SIZE + 8];
    PacketBuffer packet(bytes);
    PacketManager::BuildHardwareProfile(packet);
    HWProfile saved;
    if (HWProfile::Load(saved) && PacketManager::HWProfilePacketsMatch(saved.bytes, packet.data())) return;
    if (connection) CClientSock::SendPacket(connection, packet);
    HWProfile fresh;
    std::memcpy(fresh.bytes, packet.data(), HWProfile::SIZE);
    HWProfile::Save(fresh);
}

void setLoginTitle() {
    std::string title = LoginSession.AccountName;
    title += " ";
    title += LoginSession.AccountLastName;
    if (LoginSession.ShowShardInTitle) title += std::string(" (") + LoginSession.ShardName + ")";
    SetMainWindowTitle(title.c_str());
}

// Hours between a zone and the local one, round the 24-hour circle.
uint8_t zoneDistance(int zone, int local) {
    const int d = zone - local;
    const int around = (12 - zone < zone + 12) ? local - zone + 24 : zone - local + 24;
    int distance = std::min(d < 0 ? -d : d, around);
    if (distance < 0) distance = 0;
    return uint8_t(std::min(distance, 255));
}

// An extra shard's connection asked again: select its server by name, or lose the shard.
void reselectExtraShard(ServerConnection* entry) {
    for (const ServerListEntry& e : ServerListInfo.Entries)
        if (!e.Name.empty() && EqualNoCase(e.Name.c_str(), entry->name.c_str())) {
            uint8_t bytes[8];
            PacketBuffer request(bytes);
            PacketManager::BuildSelectServer(request, e.Index);
            CClientSock::SendPacket(entry->connection.get(), request);
            return;
        }
    char line[96];
    std::snprintf(line, sizeof line, "%s is not in the server list!", entry->name.c_str());
    ShowSystemBark(33, 3, line);
    if (entry->connection) entry->connection->Close();
    ServerConnections::remove(entry);
    ServerConnections::setCurrent(nullptr);
}

}  // namespace

namespace PacketManager {

// 0xA8: the shards of the account. The list is rebuilt whole and the shard choice opens with
// its entries in order of time-zone distance.
void HandleServerList(PacketView& packet) {
    CallRecord::note("PacketManager::HandleServerList");
    size_t offset = 0;
    uint8_t key = 0;
    uint16_t count16 = 0;
    if (!Packet_GetByte(packet, offset, key) || !Packet_GetShort(packet, offset, count16)) return;
    const size_t count = count16 & 0xFF;
    const size_t payload = packet.length() > packet.headerSize() ? packet.length() - packet.headerSize() : 0;
    const size_t available = payload > offset ? payload - offset : 0;
    if (count * SERVER_ENTRY_SIZE > available) {
        KVReport::error("HandleServerList: %u entries announced, room for %u.\n", unsigned(count),
                        unsigned(available / SERVER_ENTRY_SIZE));
        return;
    }
    ServerConnection* current = ServerConnections::current();
    sendHardwareProfileIfChanged(current && current->connection ? current->connection.get() : CApp::gameConnection);
    setLoginTitle();
    LoginSession.NextLoginKey = key;
    char keyText[8];
    std::snprintf(keyText, sizeof keyText, "%u", unsigned(key));
    saveConfigDirective(CFG_NextLoginKey, keyText);

    if (count == 0) {
        closeWaitingBox();
        CGumpManager::OpenWaitingGump(kServersDown, AccountPanel.get(), 1, 0, 0);
        LoginSession.LoginPending = false;
        if (CApp::gameConnection) CApp::gameConnection->Close();
        return;
    }

    std::vector<ServerListEntry> entries(count);
    for (ServerListEntry& e : entries) {
        uint16_t index = 0;
        uint8_t full = 0, zone = 0;
        uint32_t address = 0;
        Packet_GetShort(packet, offset, index);
        const uint8_t* name = Packet_GetBytes(packet, offset, SERVER_NAME_SIZE);
        Packet_GetByte(packet, offset, full);
        Packet_GetByte(packet, offset, zone);
        Packet_GetLong(packet, offset, address);
        char text[SERVER_NAME_SIZE + 1] = {};
        if (name) std::memcpy(text, name, SERVER_NAME_SIZE);
        if (text[0] == '\0') continue;
        e.Name = text;
        e.Index = index;
        e.PercentFull = full;
        e.TimeZone = int8_t(zone);
        e.Address = address;
    }
    ServerListInfo.Entries = std::move(entries);

    if (current && current->connection && current->connection->reconnectInPlace) {
        reselectExtraShard(current);
        return;
    }
    closeWaitingBox();
    if (CGump* panel = AccountPanel.get()) panel->visible = 0;
    for (ServerListEntry& e : ServerListInfo.Entries) e.ZoneDistance = zoneDistance(e.TimeZone, HWProfile::timeZoneHours);

    if (CGump* old = ShardScreen.get()) old->Close();
    auto* screen = new CShardChoiceGump;
    for (int32_t at : ShardSortOrder(ShardSortKey::TimeZone)) {
        const ServerListEntry& e = ServerListInfo.Entries[size_t(at)];
        // A low index byte with its top bit set lists as 256 less that byte, greyed.
        const uint8_t low = uint8_t(e.Index & 0xFF);
        const bool greyed = (low & 0x80) != 0;
        screen->GetList()->AddEntry(greyed ? 256 - low : e.Index, e.Name.empty() ? "Unknown Server" : e.Name.c_str(),
                                    greyed ? 995 : 0);
    }
    screen->GetList()->Redraw();
    screen->Attach(nullptr);
    CreateMainMenuButtons(screen);
}

}  // namespace PacketManager
