#include "net/ClientSock.h"

#include "app/KVReport.h"
#include "net/Packet.h"
#include "net/PacketSizeTable.h"

int InGame = 0;

namespace CSocket {

int Close(int& socket) {
    if (socket < 0) return -1;
    // Connections never open a socket of the platform yet, so an open handle cannot name one
    // that this module made; it is only forgotten.
    KVReport::warning("CSocket::Close: socket %d was not made by this program; forgetting it.\n", socket);
    socket = -1;
    return -1;
}

}  // namespace CSocket

CClientSock::CClientSock() = default;

CClientSock::~CClientSock() { CSocket::Close(socket); }

int CClientSock::Connect(uint32_t address, uint16_t port) {
    KVReport::error("CClientSock::Connect: no socket service is available; %u.%u.%u.%u:%u not connected.\n",
                    (address >> 24) & 0xFF, (address >> 16) & 0xFF, (address >> 8) & 0xFF, address & 0xFF,
                    unsigned(port));
    return 0;
}

void CClientSock::SelectPoll() {
    if (!isOpen()) return;
}

void CClientSock::SendPacket(CClientSock* connection, const PacketBuffer& packet) {
    if (connection == nullptr) {
        KVReport::error("CClientSock::SendPacket: no connection.\n");
        return;
    }
    if (packet.overflowed() || packet.capacity() == 0) {
        KVReport::error("CClientSock::SendPacket: refusing a packet that did not fit its buffer.\n");
        return;
    }
    const uint8_t* bytes = packet.data();
    const unsigned id = bytes[0];
    if (!PacketSizes::isKnown(id)) {
        KVReport::error("CClientSock::SendPacket: refusing a packet of unknown id 0x%02X.\n", id);
        return;
    }
    size_t length = PacketSizes::tableLength(id);
    if (PacketSizes::isVariable(id)) {
        if (packet.capacity() < 3) {
            KVReport::error("CClientSock::SendPacket: packet 0x%02X has no length field.\n", id);
            return;
        }
        length = (size_t(bytes[1]) << 8) | bytes[2];
    }
    const size_t written = Packet_GetLength(packet);
    if (length == 0 || length > written) {
        KVReport::error("CClientSock::SendPacket: packet 0x%02X of %zu bytes has only %zu bytes written.\n", id, length,
                        written);
        return;
    }
    connection->sendBuffer.insert(connection->sendBuffer.end(), bytes, bytes + length);
    ++connection->packetsQueued;
}
