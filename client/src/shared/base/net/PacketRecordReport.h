// Sending the map-block report the map's check builds (packet 0xC5, built by the packet
// manager). Not built yet beyond noting the call.
#pragma once

#include <cstdint>

class PacketBuffer;

namespace PacketManager {

// Sends a built report on the game connection.
void SendRecordReport(const PacketBuffer& buffer);

}  // namespace PacketManager
