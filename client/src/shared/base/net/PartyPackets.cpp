/*
 * Builds the client's 0xBF requests and hands each finished packet to the game connection. The
 * public functions pick a sub-command and its values, and the private helpers lay out the bytes in
 * a local buffer sized for that form. Every path tests CApp::gameConnection before building, so
 * without a connection a call has no effect and reports nothing. The inviter and the loot flag are
 * read from PartyList at the moment of the call.
 */
#include "net/PartyPackets.h"

#include <string>
#include <vector>

#include "app/multcli.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "windows/PartyList.h"

namespace PacketManager {

namespace {

constexpr unsigned EXTENDED = 0xBF;
constexpr uint16_t SUB_PARTY = 6;
constexpr uint8_t PARTY_ADD = 1, PARTY_REMOVE = 2, PARTY_PRIVATE = 3, PARTY_ALL = 4, PARTY_FLAG = 6,
                  PARTY_ACCEPT = 8, PARTY_DECLINE = 9;

// The header and sub-command of an extended command in a buffer of the caller.
void beginExtended(PacketBuffer& packet, uint16_t sub) {
    Packet_Begin(packet, EXTENDED);
    Packet_PutShort(packet, sub);
}

void send(const PacketBuffer& packet) { CClientSock::SendPacket(CApp::gameConnection, packet); }

// A party command with one serial after its code.
void sendPartySerial(uint8_t code, uint32_t serial) {
    if (!CApp::gameConnection) return;
    // One id byte, two for the length, two for the sub-command, one for the code and four for the
    // serial make 10.
    uint8_t bytes[10];
    PacketBuffer packet(bytes);
    beginExtended(packet, SUB_PARTY);
    Packet_PutByte(packet, code);
    Packet_PutLong(packet, serial);
    send(packet);
}

// A party message: the code, the serial for a private one, and the text with its 0 unit.
void sendPartyText(uint8_t code, const uint32_t* serial, const char16_t* text) {
    if (!CApp::gameConnection) return;
    // A null text is sent as an empty one: the packet still goes out, with only the 0 unit as its
    // text.
    const std::u16string units = text ? std::u16string(text) : std::u16string();
    // Sized for the private form: "hi" needs 10 + 2 * 3 = 16 bytes. The form without a serial
    // fills four fewer.
    std::vector<uint8_t> bytes(10 + 2 * (units.size() + 1));
    PacketBuffer packet(bytes.data(), bytes.size());
    beginExtended(packet, SUB_PARTY);
    Packet_PutByte(packet, code);
    if (serial) Packet_PutLong(packet, *serial);
    Packet_PutUnicode(packet, units.c_str(), units.size() + 1);
    send(packet);
}

// An extended command with no data.
void sendBare(uint16_t sub) {
    if (!CApp::gameConnection) return;
    uint8_t bytes[5];
    PacketBuffer packet(bytes);
    beginExtended(packet, sub);
    send(packet);
}

}  // namespace

void SendPartyAddMember(uint32_t serial) { sendPartySerial(PARTY_ADD, serial); }
void SendPartyRemoveMember(uint32_t serial) { sendPartySerial(PARTY_REMOVE, serial); }
void SendPartyPrivateMessage(uint32_t serial, const char16_t* text) { sendPartyText(PARTY_PRIVATE, &serial, text); }
void SendPartyMessage(const char16_t* text) { sendPartyText(PARTY_ALL, nullptr, text); }

void SendPartyFlag() {
    if (!CApp::gameConnection) return;
    uint8_t bytes[7];
    PacketBuffer packet(bytes);
    beginExtended(packet, SUB_PARTY);
    Packet_PutByte(packet, PARTY_FLAG);
    Packet_PutByte(packet, PartyList::canLoot ? 1 : 0);
    send(packet);
}

void SendPartyAccept() {
    // PartyList::inviter must still hold the inviter here, so clear it only after this call.
    sendPartySerial(PARTY_ACCEPT, PartyList::inviter);
    SendPartyFlag();
}

void SendPartyDecline() { sendPartySerial(PARTY_DECLINE, PartyList::inviter); }

void SendExtended07(uint8_t b) {
    if (!CApp::gameConnection) return;
    uint8_t bytes[6];
    PacketBuffer packet(bytes);
    beginExtended(packet, 0x07);
    Packet_PutByte(packet, b);
    send(packet);
}

void SendExtended09() { sendBare(0x09); }
void SendExtended0A() { sendBare(0x0A); }

void SendExtended0C(uint32_t serial) {
    if (!CApp::gameConnection) return;
    // The serial directly follows the five leading bytes, with no code byte between, hence 9.
    uint8_t bytes[9];
    PacketBuffer packet(bytes);
    beginExtended(packet, 0x0C);
    Packet_PutLong(packet, serial);
    send(packet);
}

}  // namespace PacketManager
