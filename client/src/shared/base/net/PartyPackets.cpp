#include "net/PartyPackets.h"

#include "app/CallRecord.h"
#include "app/multcli.h"
#include "net/ClientSock.h"
#include "net/Packet.h"

namespace PacketManager {

bool partyInvitationPending = false;

namespace {

std::vector<PartyRequest> g_requests;

void record(const char* name, uint32_t serial, const char16_t* text) {
    CallRecord::note(name);
    g_requests.push_back({name, serial, text ? text : u""});
}

}  // namespace

void SendPartyAddMember(uint32_t serial) { record("PacketManager::SendPartyAddMember", serial, nullptr); }
void SendPartyRemoveMember(uint32_t serial) { record("PacketManager::SendPartyRemoveMember", serial, nullptr); }
void SendPartyPrivateMessage(uint32_t serial, const char16_t* text) {
    record("PacketManager::SendPartyPrivateMessage", serial, text);
}
void SendPartyMessage(const char16_t* text) { record("PacketManager::SendPartyMessage", 0, text); }
void SendPartyAccept() { record("PacketManager::SendPartyAccept", 0, nullptr); }
void SendPartyDecline() { record("PacketManager::SendPartyDecline", 0, nullptr); }

const std::vector<PartyRequest>& PartyRequests() { return g_requests; }
void ClearPartyRequests() { g_requests.clear(); }

}  // namespace PacketManager

namespace PacketManager {

void SendExtended07(uint8_t b) {
    if (!CApp::gameConnection) return;
    uint8_t bytes[6];
    PacketBuffer packet(bytes);
    Packet_Begin(packet, 0xBF);
    Packet_PutShort(packet, 0x07);
    Packet_PutByte(packet, b);
    CClientSock::SendPacket(CApp::gameConnection, packet);
}

void SendExtended0C(uint32_t serial) {
    if (!CApp::gameConnection) return;
    uint8_t bytes[9];
    PacketBuffer packet(bytes);
    Packet_Begin(packet, 0xBF);
    Packet_PutShort(packet, 0x0C);
    Packet_PutLong(packet, serial);
    CClientSock::SendPacket(CApp::gameConnection, packet);
}

}  // namespace PacketManager
