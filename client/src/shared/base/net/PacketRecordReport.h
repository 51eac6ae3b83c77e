// The map-block report the map's check sends (packet 0xC5, 203 bytes: the block index, a
// 16-bit value and the 196 bytes of the block as read). The send is not built yet beyond noting
// its call.
#pragma once

#include <cstdint>

class PacketBuffer;

namespace PacketManager {

void BuildRecordReport(PacketBuffer& buffer, uint32_t blockIndex, uint16_t value, const uint8_t* block);
// Sends a built report on the game connection.
void SendRecordReport(const PacketBuffer& buffer);

}  // namespace PacketManager
