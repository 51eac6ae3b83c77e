// The list of server connections that the main loop polls: normally one entry for the login or
// game server, and more when the player opens connections to further shards.
//
// The list owns its entries and each entry its connection object. An entry removed while its
// own packets are being handled (the usual case: a handler closes the shard it came from) is
// unlinked at once but deleted only after the poll pass, so that the connection whose poll is
// on the stack stays valid until that poll returns.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "net/ClientSock.h"

struct ServerConnection {
    std::string name;  // the shard name; empty for the first connection
    std::string characterName;  // the character played there (an extra shard's automatic play)
    std::unique_ptr<CClientSock> connection;
    uint32_t savedSerial = 0xFFFFFFFFu;
    int16_t savedX = 0, savedY = 0, savedZ = 0;
    uint8_t savedFacet = 0;
    int savedSeason = 0;
    // The serials the server asked to highlight, in order (drawn with hue 8).
    std::set<uint32_t> highlighted;
    uint8_t savedDirection = 0;
    int savedDrawZ = 0;
    uint8_t savedPlayerBlock[20] = {};
    uint8_t savedUpdateRange = 18;
    std::vector<std::string> shardList;
    uint8_t menuByte = 0;
    int menuValue = 0;
    // 1 asks the main loop to close this connection's socket.
    int closing = 0;
    // Serials the mobile drawing highlights (hue 8) while this connection is the current one.
    std::vector<uint32_t> serialSet;
};

namespace ServerConnections {

// Appends an entry; returns it.
ServerConnection* add(std::unique_ptr<ServerConnection> entry);
// Unlinks an entry (the current-entry pointer is cleared when it is the current one) and keeps
// it until releaseRetired. Unknown entries are ignored.
void remove(ServerConnection* entry);
// Keeps a connection that no entry owns (a replaced main connection) until releaseRetired.
void retire(std::unique_ptr<CClientSock> connection);
// Deletes the removed entries and the retired connections (after the poll pass); when the
// main connection is among them, there is no main connection afterwards.
void releaseRetired();
// The login connection that the relay let go is kept until the login confirm: then
// releaseKeptLoginConnection retires it. Keeping another retires the one kept before.
void keepUntilLoginConfirm(std::unique_ptr<CClientSock> connection);
void releaseKeptLoginConnection();
// The entry that owns the connection; null when none does.
ServerConnection* entryOf(const CClientSock* connection);
// Makes the connection the main one (CApp::gameConnection). A main connection before it that
// no entry owns is retired.
void setMainConnection(CClientSock* connection);
// The entries in order.
int count();
ServerConnection* at(int index);
// The position of an entry, -1 when it is not in the list.
int indexOf(const ServerConnection* entry);

// The entry whose packets are being handled; null outside the poll pass.
ServerConnection* current();
void setCurrent(ServerConnection* entry);

// Deletes every entry (the clean-up and tests).
void clear();

}  // namespace ServerConnections
