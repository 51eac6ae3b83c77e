#include "net/PacketManager.h"

#include "app/KVReport.h"
#include "net/Packet.h"

namespace PacketManager {

void startup() { KVReport::message("PacketManager::startup: begin.\n"); }

// The module keeps no state of its own, so there is nothing to return to the unstarted state.
void shutdown() {}

void BuildPing(PacketBuffer& buffer, uint8_t value) {
    Packet_Begin(buffer, 0x73);
    Packet_PutByte(buffer, value);
}

}  // namespace PacketManager
