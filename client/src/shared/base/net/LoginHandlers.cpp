// The login server's answers: the refusal, the shard list and the relay to the game server; the
// game server's character lists and delete refusal; the map record report request and the
// hardware profile comparison.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/ByteOrder.h"
#include "app/CallRecord.h"
#include "app/KVReport.h"
#include "app/config.h"
#include "app/HWProfile.h"
#include "app/MainWindow.h"
#include "app/ServerConnection.h"
#include "app/UnicodeString.h"
#include "app/multcli.h"
#include "frontend/CharSelectGump.h"
#include "frontend/LoginRecords.h"
#include "frontend/MainMenu.h"
#include "frontend/ShardChoice.h"
#include "frontend/LoginState.h"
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

// A login server's answer has no place on a connection in game mode (the character list or the
// world): it would open the login screens over the session. It is reported and ignored.
bool arrivesInGameMode(const char* handler) {
    ServerConnection* current = ServerConnections::current();
    const CClientSock* from = current && current->connection ? current->connection.get() : CApp::gameConnection;
    if (!from || !from->inGameMode()) return false;
    KVReport::warning("%s: a login server's packet on a connection in game mode; ignored.\n", handler);
    return true;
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

// ---- The character lists ----

// Five slots of {name 30, password 30}, and city entries of {number 1, city 31, building 31}.
constexpr size_t kSlotField = 30;
constexpr size_t kSlotsBytes = CharacterListRecord::SLOTS * 2 * kSlotField;
constexpr size_t kCityBytes = 63;
constexpr size_t kCityField = 31;
// A character's name and password keep 29 characters, a city's and a building's 30.
constexpr size_t kSlotChars = CharacterListRecord::NAME_SIZE - 1;
constexpr size_t kCityChars = 30;

// A text field of the packet cut to chars characters and terminated (out holds chars + 1).
void copyField(char* out, const uint8_t* field, size_t fieldSize, size_t chars) {
    size_t n = 0;
    while (n < chars && n < fieldSize && field[n]) {
        out[n] = char(field[n]);
        ++n;
    }
    out[n] = 0;
}

// The packet's bytes from payload offset on; 0 when the packet is shorter.
size_t bytesFrom(const PacketView& packet, size_t offset) {
    const size_t start = packet.headerSize() + offset;
    return packet.length() > start ? packet.length() - start : 0;
}

// Reads the five slots at the offset into the character list record; false, with a report,
// when the packet does not hold them.
bool readSlots(PacketView& packet, size_t& offset, const char* name) {
    if (bytesFrom(packet, offset) < kSlotsBytes) {
        KVReport::warning("%s: packet of %u bytes holds no five character slots; dropped.\n", name,
                          unsigned(packet.length()));
        return false;
    }
    for (int slot = 0; slot < CharacterListRecord::SLOTS; ++slot) {
        copyField(CharacterListInfo.CharacterNames[slot], Packet_GetBytes(packet, offset, kSlotField), kSlotField,
                  kSlotChars);
        copyField(CharacterListInfo.CharacterPasswords[slot], Packet_GetBytes(packet, offset, kSlotField),
                  kSlotField, kSlotChars);
    }
    return true;
}

// A row of the window for each named slot; how many there are.
int addCharacterRows() {
    int rows = 0;
    for (int slot = 0; slot < CharacterListRecord::SLOTS; ++slot) {
        if (!CharacterListInfo.CharacterNames[slot][0]) continue;
        CharSelectGump::AddCharacter(CharacterListInfo.CharacterNames[slot],
                                     CharacterListInfo.CharacterPasswords[slot], slot);
        ++rows;
    }
    return rows;
}

struct City {
    int number = 0;
    std::string name;
    std::string text;  // "city: building"
};

// The city count at the offset and the entries after it, the count cut to the whole entries
// the packet holds.
std::vector<City> readCities(PacketView& packet, size_t& offset, const char* name) {
    std::vector<City> cities;
    uint8_t count = 0;
    if (!Packet_GetByte(packet, offset, count)) return cities;
    size_t whole = bytesFrom(packet, offset) / kCityBytes;
    if (whole < count)
        KVReport::warning("%s: %u cities announced, %u in the packet.\n", name, unsigned(count), unsigned(whole));
    else
        whole = count;
    for (size_t i = 0; i < whole; ++i) {
        uint8_t number = 0;
        Packet_GetByte(packet, offset, number);
        char city[kCityChars + 1], building[kCityChars + 1];
        copyField(city, Packet_GetBytes(packet, offset, kCityField), kCityField, kCityChars);
        copyField(building, Packet_GetBytes(packet, offset, kCityField), kCityField, kCityChars);
        cities.push_back(City{number, city, std::string(city) + ": " + building});
    }
    return cities;
}

// The account's name and last name, and the shard's name once a relay went through.
void setLoginTitle() {
    std::string title = std::string(CApp::accountName) + " " + CApp::accountLastName;
    if (LoginSession.ShowShardInTitle) title += std::string(" (") + LoginSession.ShardName + ")";
    SetMainWindowTitle(title.c_str());
}

// The client record of the automatic play: the map-file mask in bytes 5 and 6, low byte first.
void sendAutoPlay(CClientSock* connection, int slot) {
    uint8_t block[PacketManager::LOGIN_BLOCK_SIZE] = {};
    const uint32_t mask = CApp::GetMapFileMask();
    block[5] = uint8_t(mask);
    block[6] = uint8_t(mask >> 8);
    uint8_t bytes[73];
    PacketBuffer packet(bytes);
    PacketManager::BuildPlayCharacter(packet, CApp::accountName, block, uint32_t(slot));
    CClientSock::SendPacket(connection, packet);
}

// An extra shard's character list: its first character plays at once.
void autoPlay(ServerConnection* entry) {
    int slot = 0;
    while (slot < CharacterListRecord::SLOTS && !CharacterListInfo.CharacterNames[slot][0]) ++slot;
    char line[128];
    if (slot == CharacterListRecord::SLOTS) {
        std::snprintf(line, sizeof line, "You have no characters on %s!", entry->name.c_str());
        ShowSystemBark(0, 3, line);
        entry->closing = 1;
        return;
    }
    CApp::characterSlot = slot;
    std::snprintf(CApp::name, sizeof CApp::name, "%s", CharacterListInfo.CharacterNames[slot]);
    CApp::emoteHue = CApp::emoteHues[slot];
    CApp::speechHue = CApp::speechHues[slot];
    entry->characterName = CApp::name;
    sendAutoPlay(entry->connection.get(), slot);
    if (!CApp::gameConnection || !CApp::gameConnection->isOpen())
        ServerConnections::setMainConnection(entry->connection.get());
    std::snprintf(line, sizeof line, "Connected to %s with %s", entry->name.c_str(), CApp::name);
    ShowSystemBark(0, 3, line);
}

// The window is filled: with no row the creation starts, else it is attached.
void openCharacterWindow(int rows) {
    closeWaitingBox();
    if (rows == 0)
        CharSelectGump::NewCharacter();
    else
        CharSelectGump::Attach();
}

constexpr const char* kServersDown =
    "The Kestravel Online servers are currently down.  Please try again in a few moments.";
// 0x81's server entries: {index 1, name 16}.
constexpr size_t kServerBytes = 17;
// A server name keeps 15 characters.
constexpr size_t kServerNameChars = 15;

// The starting cities of the combined list: slot n of the tables is city number n, so an
// entry whose number lies outside the table, or repeats one, is skipped. Runs of entries of
// one city form groups, which are taken in a random order; each keeps its slots' order.
void storeShuffledCities(const std::vector<City>& cities) {
    std::vector<bool> taken(cities.size(), false);
    std::vector<std::vector<const City*>> groups;
    for (const City& city : cities) {
        if (city.name.empty()) continue;
        if (size_t(city.number) >= cities.size() || taken[size_t(city.number)]) {
            KVReport::warning("HandleCharacterServerList: city number %d is outside the %u cities or repeated; "
                              "skipped.\n",
                              city.number, unsigned(cities.size()));
            continue;
        }
        taken[size_t(city.number)] = true;
        if (groups.empty() || groups.back().front()->name != city.name) groups.emplace_back();
        groups.back().push_back(&city);
    }
    CharacterListInfo.CityCount = int(cities.size());
    CharacterListInfo.CityTexts.clear();
    CharacterListInfo.CityIndexes.clear();
    while (!groups.empty()) {
        const size_t pick = size_t(GetRandom(int(groups.size())));
        for (const City* city : groups[pick]) {
            CharacterListInfo.CityTexts.push_back(city->text);
            CharacterListInfo.CityIndexes.push_back(city->number);
        }
        groups[pick] = std::move(groups.back());
        groups.pop_back();
    }
}

// The servers-down box ends the login: the main connection closes.
void serversDown() {
    closeWaitingBox();
    CGumpManager::OpenWaitingGump(kServersDown, AccountPanel.get(), 1, 1, 0);
    LoginSession.LoginPending = false;
    if (CApp::gameConnection) CApp::gameConnection->Close();
}

// The login server's next login key, kept for the next account login and saved.
void storeNextLoginKey(uint8_t key) {
    LoginSession.NextLoginKey = key;
    Config.nextLoginKey = key;
    char text[8];
    std::snprintf(text, sizeof text, "%u", unsigned(key));
    saveConfigDirective(CFG_NextLoginKey, text);
}

// Hours between a zone and the local one, round the 24-hour circle.
uint8_t zoneDistance(int zone, int local) {
    const int d = zone - local;
    const int around = (12 - zone < zone + 12) ? local - zone + 24 : zone - local + 24;
    int distance = std::min(d < 0 ? -d : d, around);
    if (distance < 0) distance = 0;
    return uint8_t(std::min(distance, 255));
}

// The servers of the combined list rebuild the shard list: the index byte and the name of each
// entry with a name, zeros for the others.
void readCombinedServers(PacketView& packet, size_t& offset, uint8_t servers) {
    std::vector<ServerListEntry> entries(servers);
    for (ServerListEntry& e : entries) {
        uint8_t index = 0;
        Packet_GetByte(packet, offset, index);
        const uint8_t* field = Packet_GetBytes(packet, offset, kServerBytes - 1);
        char name[kServerBytes] = {};
        if (field) copyField(name, field, kServerBytes - 1, kServerNameChars);
        if (name[0] == '\0') continue;
        e.Name = name;
        e.Index = index;
    }
    ServerListInfo.Entries = std::move(entries);
}

// A name that ends with a digit ends with a blank and the shard's time zone: the name keeps what
// comes before the blank and the zone is that number. False for a name without one.
bool cutZoneFromName(ServerListEntry& e, int& zone) {
    const std::string name = e.Name.c_str();
    const size_t blank = name.rfind(' ');
    if (blank == std::string::npos || blank + 1 >= name.size()) return false;
    size_t at = blank + 1;
    bool negative = false;
    if (name[at] == '-' || name[at] == '+') negative = name[at++] == '-';
    if (at >= name.size()) return false;
    int value = 0;
    for (; at < name.size(); ++at) {
        if (name[at] < '0' || name[at] > '9') return false;
        value = std::min(value * 10 + (name[at] - '0'), 1000);
    }
    zone = negative ? -value : value;
    e.Name = name.substr(0, blank).c_str();
    return true;
}

// The combined list's shard window: a plain scrolling list under the main menu, in order of
// time-zone distance when the names carry their zones, else in packet order.
void openCombinedShardList() {
    auto& entries = ServerListInfo.Entries;
    std::vector<int32_t> order(entries.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = int32_t(i);
    const std::string first = entries.empty() ? std::string() : entries.front().Name.c_str();
    if (!first.empty() && first.back() >= '0' && first.back() <= '9') {
        for (ServerListEntry& e : entries) {
            int zone = 0;
            if (e.Name.empty()) continue;
            if (!cutZoneFromName(e, zone))
                KVReport::warning("HandleCharacterServerList: server '%s' carries no time zone.\n", e.Name.c_str());
            e.ZoneDistance = zoneDistance(zone, HWProfile::timeZoneHours);
        }
        // No entry carries a time-zone byte here, so none is passed over.
        order = ShardSortOrder(ShardSortKey::TimeZone);
    }
    ReplaceShardWindow();
    auto* list = new CScrollChoiceGump(MainMenu.get(), 3500, 100, 100, 100, 100, nullptr, 0, 0);
    std::snprintf(list->title, sizeof list->title, "%s", "Sorted by time zone.  Best service likely with first selection.");
    list->list.bottom = 205;
    AddShardRows(*list, order);
    list->RedrawList();
    list->Attach(nullptr);
    ShardScreen = list;
}

}  // namespace

namespace PacketManager {

void SendHardwareProfile(CClientSock* connection) {
    uint8_t bytes[HWProfile::SIZE];
    PacketBuffer packet(bytes);
    BuildHardwareProfile(packet);
    HWProfile saved;
    if (HWProfile::Load(saved) && HWProfilePacketsMatch(saved.bytes, bytes)) return;
    CClientSock::SendPacket(connection, packet);
    HWProfile fresh;
    std::memcpy(fresh.bytes, bytes, HWProfile::SIZE);
    HWProfile::Save(fresh);
}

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
    if (arrivesInGameMode("HandleLoginRefused")) return;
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

// 0xA9: the game server's character list. On an extra shard the first character plays at
// once; otherwise the character selection window opens with a row per named slot.
void HandleCharacterList(PacketView& packet) {
    CallRecord::note("PacketManager::HandleCharacterList");
    size_t offset = 0;
    uint8_t count = 0;
    Packet_GetByte(packet, offset, count);
    if (!readSlots(packet, offset, "HandleCharacterList")) return;
    setLoginTitle();
    CharacterListInfo.CharacterCount = count;
    ServerConnection* entry = ServerConnections::current();
    if (entry && entry->connection && entry->connection->reconnectInPlace) {
        autoPlay(entry);
        return;
    }
    CharSelectGump::Create();
    const int rows = addCharacterRows();
    const std::vector<City> cities = readCities(packet, offset, "HandleCharacterList");
    CharacterListInfo.CityCount = int(cities.size());
    CharacterListInfo.CityTexts.clear();
    CharacterListInfo.CityIndexes.clear();
    for (const City& city : cities) {
        if (city.name.empty()) continue;
        CharacterListInfo.CityTexts.push_back(city.text);
        CharacterListInfo.CityIndexes.push_back(city.number);
    }
    openCharacterWindow(rows);
}

// 0x85: a delete was refused; shown only while the character selection window is up.
void HandleDeleteRefused(PacketView& packet) {
    CallRecord::note("PacketManager::HandleDeleteRefused");
    if (!CharSelectGump::Exists()) return;
    size_t offset = 0;
    uint8_t reason = 0xFF;
    Packet_GetByte(packet, offset, reason);
    static const char* const kTexts[] = {
        "That character password is invalid.",
        "That character does not exist.",
        "That character is being played right now.",
        "That character is not old enough to delete. The character must be 7 days old before it can be deleted.",
        "That character is currently queued for backup and cannot be deleted.",
    };
    const char* text = reason < sizeof kTexts / sizeof kTexts[0] ? kTexts[reason] : "Couldn't carry out your request.";
    closeWaitingBox();
    CGumpManager::OpenWaitingGump(text, nullptr, 1, 0, 0);
}

// 0x86: the character list after a delete; the window's rows are made again.
void HandleCharacterListUpdate(PacketView& packet) {
    CallRecord::note("PacketManager::HandleCharacterListUpdate");
    if (!CharSelectGump::Exists()) return;
    size_t offset = 0;
    uint8_t count = 0;
    Packet_GetByte(packet, offset, count);
    if (!readSlots(packet, offset, "HandleCharacterListUpdate")) return;
    for (int slot = 0; slot < CharacterListRecord::SLOTS; ++slot) CharSelectGump::RemoveCharacter(slot);
    CharacterListInfo.CharacterCount = count;
    addCharacterRows();
    closeWaitingBox();
    CharSelectGump::Show();
}

// 0x81: character slots, servers and cities in one packet. With a direct server, or after a
// relay, it is the character list; otherwise its servers are the shard list.
void HandleCharacterServerList(PacketView& packet) {
    CallRecord::note("PacketManager::HandleCharacterServerList");
    const bool characterUse = DirectServerConfigured() || LoginSession.ShowShardInTitle;
    size_t offset = 0;
    uint8_t count = 0, key = 0;
    Packet_GetByte(packet, offset, count);
    Packet_GetByte(packet, offset, key);
    if (bytesFrom(packet, offset) < kSlotsBytes + 1) {
        KVReport::warning("HandleCharacterServerList: packet of %u bytes is too short; dropped.\n",
                          unsigned(packet.length()));
        return;
    }
    // 1. The profile step and the next login key come before a relay only.
    if (!LoginSession.ShowShardInTitle) {
        SendHardwareProfile(CApp::gameConnection);
        storeNextLoginKey(key);
    }
    setLoginTitle();
    // 2. The slots.
    int rows = 0;
    if (characterUse) {
        CharSelectGump::Create();
        CharacterListInfo.CharacterCount = count;
        readSlots(packet, offset, "HandleCharacterServerList");
        rows = addCharacterRows();
    } else {
        offset += kSlotsBytes;
    }
    // 3. The servers, cut to the whole entries the packet holds.
    uint8_t servers = 0;
    Packet_GetByte(packet, offset, servers);
    const size_t whole = bytesFrom(packet, offset) / kServerBytes;
    if (whole < servers) {
        KVReport::warning("HandleCharacterServerList: %u servers announced, %u in the packet.\n", unsigned(servers),
                          unsigned(whole));
        servers = uint8_t(whole);
    }
    if (servers == 0 && !characterUse) {
        serversDown();
        return;
    }
    if (!characterUse) readCombinedServers(packet, offset, servers);
    else offset += size_t(servers) * kServerBytes;
    // 4. The cities.
    if (!LoginSession.ShowShardInTitle) storeShuffledCities(readCities(packet, offset, "HandleCharacterServerList"));
    // 5 and 6.
    if (characterUse) {
        openCharacterWindow(rows);
        if (Config.autoLogIn && CharSelectGump::Exists()) CharSelectGump::HandleEnter();
        return;
    }
    closeWaitingBox();
    CharSelectGump::Delete();
    if (CGump* panel = AccountPanel.get()) panel->visible = 0;
    openCombinedShardList();
}

}  // namespace PacketManager

// ---- The shard list (0xA8) ----

namespace {

// One shard entry of the list: index, name, load, time zone and address.
constexpr size_t SERVER_ENTRY_SIZE = 40;
constexpr size_t SERVER_NAME_SIZE = 32;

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
    if (arrivesInGameMode("HandleServerList")) return;
    size_t offset = 0;
    uint8_t key = 0;
    uint16_t count16 = 0;
    if (!Packet_GetByte(packet, offset, key) || !Packet_GetShort(packet, offset, count16)) return;
    const size_t count = count16 & 0xFF;
    const size_t available = bytesFrom(packet, offset);
    if (count * SERVER_ENTRY_SIZE > available) {
        KVReport::error("HandleServerList: %u entries announced, room for %u.\n", unsigned(count),
                        unsigned(available / SERVER_ENTRY_SIZE));
        return;
    }
    ServerConnection* current = ServerConnections::current();
    CClientSock* profileTo = current && current->connection ? current->connection.get() : CApp::gameConnection;
    if (profileTo) SendHardwareProfile(profileTo);
    setLoginTitle();
    storeNextLoginKey(key);
    if (count == 0) {
        serversDown();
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

    ReplaceShardWindow();
    auto* screen = new CShardChoiceGump;
    AddShardRows(*screen->GetList(), ShardSortOrder(ShardSortKey::TimeZone));
    screen->GetList()->RedrawList();
    screen->Attach(nullptr);
    CreateMainMenuButtons(screen);
}

}  // namespace PacketManager
