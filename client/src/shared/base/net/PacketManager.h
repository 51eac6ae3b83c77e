// The module that holds every packet handler and builder as plain functions. It has no object;
// its start-up only reports itself.
#pragma once

#include <cstdint>

class PacketBuffer;

namespace PacketManager {

void startup();
void shutdown();

// Packet 0x73 with the one byte (the keep-alive sends 0).
void BuildPing(PacketBuffer& buffer, uint8_t value);

}  // namespace PacketManager
