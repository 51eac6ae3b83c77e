// The client's extended commands (0xBF): the party requests of the party window and the
// speech line's party commands (sub-command 6), the two wrestling moves of the macros (9 and
// 10), the pointer arrow's button (7) and the end of a mobile's status updates (12). Each
// builds one packet and queues it on the game connection; without a game connection nothing
// is sent.
#pragma once

#include <cstdint>

namespace PacketManager {

// 6/1 and 6/2 with the serial (0 names nobody; the player's own serial leaves the party).
void SendPartyAddMember(uint32_t serial);
void SendPartyRemoveMember(uint32_t serial);
// 6/3 to one member and 6/4 to all: the text up to its 0 unit, the 0 unit included.
void SendPartyPrivateMessage(uint32_t serial, const char16_t* text);
void SendPartyMessage(const char16_t* text);
// 6/6 with the player's loot flag (PartyList::canLoot).
void SendPartyFlag();
// 6/8 with the inviter, then at once 6/6 with the loot flag; 6/9 with the inviter. Neither
// clears the pending invitation: the party command that calls them does.
void SendPartyAccept();
void SendPartyDecline();

// 7 with the button's byte (0 left, 1 right), 9 and 10 (the wrestling disarm and stun), and
// 12, the end of status updates for a serial.
void SendExtended07(uint8_t b);
void SendExtended09();
void SendExtended0A();
void SendExtended0C(uint32_t serial);

}  // namespace PacketManager
