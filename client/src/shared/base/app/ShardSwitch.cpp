// The further shards of the connection list: opening one by name, choosing among them, and
// switching the world from one to another.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/ByteOrder.h"
#include "app/CallRecord.h"
#include "app/ConfigOptions.h"
#include "app/KVReport.h"
#include "app/MainWindow.h"
#include "app/ServerConnection.h"
#include "app/Speech.h"
#include "app/multcli.h"
#include "frontend/LoginRecords.h"
#include "gumps/Journal.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "world/ItemDrawing.h"
#include "world/MapManager.h"
#include "world/WalkManager.h"
#include "world/objects.h"

namespace {

// The update range an entry starts with and the world returns to on a switch.
constexpr uint8_t kStartRange = 18;

// Folds only A to Z, so other bytes must match exactly. Both strings must end together: "Shard"
// and "shards" agree for five characters, then fail because b still has one left.
bool sameNameNoCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return i == a.size() && !b[i];
}

// Returns the first match in list order. The pointer stays owned by the list. An empty name
// matches the first connection, whose name is empty.
ServerConnection* findByName(const char* name) {
    for (int i = 0; i < ServerConnections::count(); ++i)
        if (sameNameNoCase(ServerConnections::at(i)->name, name)) return ServerConnections::at(i);
    return nullptr;
}

// The player block an entry keeps: the player's five walk keys, each four bytes, low byte
// first.
void savePlayerBlock(const CPlayerMobile& player, uint8_t (&block)[20]) {
    for (int slot = 0; slot < CPlayerMobile::WALK_KEY_SLOTS; ++slot)
        ByteOrder::writeLE32(block + 4 * slot, player.WalkKey(slot));
}

// Reads each key from the offset where savePlayerBlock put it; slot 2 is bytes 8 to 11. An entry
// that was never saved has a zeroed block, which sets every key to 0.
void restorePlayerBlock(CPlayerMobile& player, const uint8_t (&block)[20]) {
    for (int slot = 0; slot < CPlayerMobile::WALK_KEY_SLOTS; ++slot)
        player.SetWalkKey(ByteOrder::readLE32(block + 4 * slot), slot);
}

// The game connection has finished its login when the login confirm placed the player.
bool loginFinished() { return CApp::gameMode != 0 && !LoginSession.AtFrontEnd; }

}  // namespace

// The value -1 means that a shard already in the list only brings up the message, with no switch.
void CApp::OpenShard(const char* name) { ConnectShard(name, -1); }

void CApp::ConnectShard(const char* name, int value) {
    if (!name) return;
    if (ServerConnection* entry = findByName(name)) {
        ShowSystemBark(0, 3, "You are already connected to that shard!");
        if (value == -1) return;
        entry->menuValue = value;
        ServerConnection* target = entry;
        // An entry whose socket is no longer open can't be switched to, so the player picks
        // another one; a cancelled menu leaves target null and nothing changes.
        if (!entry->connection || !entry->connection->isOpen()) target = PickShardFromMenu(1);
        if (target && target->connection && target->connection.get() != gameConnection) {
            ClearWorldForSwitch();
            ActivateShard(target);
        }
        return;
    }
    // A new entry, connected to the server the login chose, sends the account login; its
    // answers are handled on it in place (the login handlers' extra-shard path).
    auto entry = std::make_unique<ServerConnection>();
    entry->name = name;
    entry->connection = std::make_unique<CClientSock>();
    entry->connection->reconnectInPlace = true;
    entry->savedSerial = 0xFFFFFFFFu;
    entry->savedUpdateRange = kStartRange;
    entry->menuValue = value;
    // Taken before the entry is moved into the list, because the local pointer is null after the
    // move and the login packet still needs the connection.
    CClientSock* connection = entry->connection.get();
    if (chosenServerAddress == 0 || !connection->Connect(chosenServerAddress, chosenServerPort))
        KVReport::warning("CApp::ConnectShard: no connect to the login server for %s.\n", name);
    ServerConnections::add(std::move(entry));
    uint8_t bytes[62];
    PacketBuffer packet(bytes);
    PacketManager::BuildLoginRequest(packet, accountName, accountPassword, LoginSession.NextLoginKey);
    CClientSock::SendPacket(connection, packet);
}

// Despite its name, save doesn't decide whether state is saved: that happens whenever an entry
// owns the game connection. With 1 the current shard can't be chosen, as for a switch; with 0 it
// can, as for closing.
ServerConnection* CApp::PickShardFromMenu(int save) {
    const bool finished = loginFinished();
    ServerConnection* game = ServerConnections::entryOf(gameConnection);
    if (game) SaveShardState();
    std::vector<kvp::BoxChoice> choices;
    for (int i = 0; i < ServerConnections::count(); ++i) {
        ServerConnection* entry = ServerConnections::at(i);
        kvp::BoxChoice choice;
        choice.label = entry->name.empty() ? std::string("(login)") : entry->name;
        if (!finished) choice.label += " (connecting)";
        // Before the login has finished every choice is disabled. Afterwards, with three entries
        // and the second one current, save 1 enables the first and third, and save 0 enables all
        // three.
        choice.enabled = finished && !(save == 1 && entry == game);
        choices.push_back(choice);
    }
    const int picked = kvp::backend().messageBoxes().choose("Choose a shard.", "Shards", choices);
    // Choices were added one per entry in list order, so the picked index is also the entry's
    // index; an index outside the list gives null.
    return picked >= 0 && picked < ServerConnections::count() ? ServerConnections::at(picked) : nullptr;
}

void CApp::SwitchToShard(ServerConnection* entry) {
    if (!entry) entry = PickShardFromMenu(1);
    // indexOf compares addresses only, so it must come before the read of entry->connection: a
    // pointer that is no longer in the list is turned away without being dereferenced.
    if (!entry || ServerConnections::indexOf(entry) < 0 || entry->connection.get() == gameConnection) return;
    ClearWorldForSwitch();
    ActivateShard(entry);
}

void CApp::CloseShardFromMenu() {
    // Only sets the flag; the socket is closed later by the main loop, not inside this call.
    if (ServerConnection* entry = PickShardFromMenu(0)) entry->closing = 1;
}

// Writes to the entry that owns gameConnection at this moment, so it has to run before
// ActivateShard changes the main connection and before the world is cleared. Without such an entry
// or a player it does nothing.
void CApp::SaveShardState() {
    ServerConnection* entry = ServerConnections::entryOf(gameConnection);
    CPlayerMobile* player = playerObject;
    if (!entry || !player) return;
    entry->savedX = player->x;
    entry->savedY = player->y;
    entry->savedZ = player->z;
    entry->savedDirection = uint8_t(player->lightId);
    entry->savedDrawZ = player->drawZ;
    entry->savedUpdateRange = uint8_t(CObjectManager::UpdateRange());
    entry->savedFacet = uint8_t(MapManager::facet());
    entry->savedSeason = CurrentSeason;
    savePlayerBlock(*player, entry->savedPlayerBlock);
}

// Must run before ActivateShard: in the other order the start range of 18 would replace the range
// just restored from the entry.
void CApp::ClearWorldForSwitch() {
    CallRecord::note("CApp::ClearWorldForSwitch");
    SetObjectUpdateRange(kStartRange);
    CObjectManager::ReleaseWorldObjects();
    MapManager::Reset();
    WalkManager::Reset();
}

void CApp::ActivateShard(ServerConnection* entry) {
    CallRecord::note("CApp::ActivateShard");
    if (!entry || !entry->connection) return;
    ShowSystemBark(0, 3, "Switching server!");
    KVReport::message("Switching Server!\n");
    // The previous main connection stays alive if an entry owns it, so the player can switch back
    // to it; one without an owner is retired.
    ServerConnections::setMainConnection(entry->connection.get());
    // Set even when there is no player object. An entry whose serial was never filled in gives
    // 0xFFFFFFFF.
    playerSerial = entry->savedSerial;
    if (playerObject) {
        playerObject->SetSerial(entry->savedSerial);
        playerObject->drawZ = entry->savedDrawZ;
        restorePlayerBlock(*playerObject, entry->savedPlayerBlock);
    }
    SetObjectUpdateRange(entry->savedUpdateRange);
    CurrentSeason = entry->savedSeason;
    MapManager::SetFacet(entry->savedFacet);
    char command[64];
    // A saved position of 1400, 1600, 10 gives "=tp (1400 1600 10)" and n = 18. Three 16-bit
    // numbers need at most 26 characters, so the text is never cut and n is its true length.
    const int n = std::snprintf(command, sizeof command, "=tp (%d %d %d)", entry->savedX, entry->savedY, entry->savedZ);
    SendUnicodeSpeechFromAnsi(command, n, 0);
    char title[96];
    // A long account or shard name is cut to fit 95 characters plus the terminator.
    std::snprintf(title, sizeof title, "%s (%s)", accountName, entry->name.c_str());
    SetMainWindowTitle(title);
}
