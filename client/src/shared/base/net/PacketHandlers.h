// The handler of every packet id the client accepts from a server, as a table: id to handler.
// Handlers take the packet in place (its bytes as received; PacketView gives the length).
#pragma once

#include "net/Packet.h"

using PacketHandler = void (*)(PacketView& packet);

// The handler of an id; null for an id the client does not know (every id below 0x11, every
// id above 0xCC and the ids between that no row names).
PacketHandler FindPacketHandler(unsigned id);

// Whether a secondary game connection (an extra shard's) may deliver the id.
bool SecondaryConnectionAccepts(unsigned id);

// Accepted and ignored (0x69, 0x6A, 0x73), and the group marker 0x33 (the cutter keeps groups).
void IgnorePacket(PacketView& packet);

// The handlers of the window modules.
void HandleChatMessage(PacketView& packet);
void HandleChatText(PacketView& packet);
void HandleChatPacketB5(PacketView& packet);
void OpenProfileGump(PacketView& packet);
void HandleGMQueueEntry(PacketView& packet);
void HandleGMQueueCount(PacketView& packet);
