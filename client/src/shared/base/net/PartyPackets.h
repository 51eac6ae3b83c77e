// The party requests the speech entry line's party commands send (0xBF, sub-command 6). Not
// built yet: each notes its call and keeps what it was asked to send, so that the commands'
// routing can be seen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace PacketManager {

// Set by the party message handler when an invitation arrives; the accept and decline words
// clear it.
extern bool partyInvitationPending;

void SendPartyAddMember(uint32_t serial);
void SendPartyRemoveMember(uint32_t serial);
void SendPartyPrivateMessage(uint32_t serial, const char16_t* text);
void SendPartyMessage(const char16_t* text);
void SendPartyAccept();
void SendPartyDecline();

// What was asked for, oldest first: the request's name, its serial and its text.
struct PartyRequest {
    std::string name;
    uint32_t serial = 0;
    std::u16string text;
};
const std::vector<PartyRequest>& PartyRequests();
void ClearPartyRequests();

}  // namespace PacketManager

namespace PacketManager {

// The extended commands the pointer arrow and the health and status bars send (0xBF): 7 with
// the button's byte (0 left, 1 right) and 12, the end of status updates for a serial. Neither
// sends anything while there is no game connection.
void SendExtended07(uint8_t b);
void SendExtended0C(uint32_t serial);

}  // namespace PacketManager
