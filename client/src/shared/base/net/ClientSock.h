// One connection to a login or game server: its socket, its send buffer and its login flags.
// The socket service of this platform is not connected to the connection object yet, so a
// connection never opens: Connect fails, SelectPoll has nothing to receive, and the packets
// queued by SendPacket stay in the send buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/MemoryManager.h"

class PacketBuffer;

namespace CSocket {

// Closes the socket when it is open and sets it to -1; -1 when it was not open.
int Close(int& socket);

}  // namespace CSocket

class CClientSock : public KVChecked {
public:
    CClientSock();
    ~CClientSock() override;
    CClientSock(const CClientSock&) = delete;
    CClientSock& operator=(const CClientSock&) = delete;

    // 1 when connected, 0 when the connection could not be made.
    int Connect(uint32_t address, uint16_t port);
    // Polls the socket without waiting: receives and dispatches what arrived and sends what is
    // queued. Does nothing while the socket is not open.
    void SelectPoll();
    // Queues one built packet on the connection: the fixed length of its id, or the length in
    // its bytes 1-2 for a variable-length id. A packet that overflowed its buffer, or whose
    // length does not fit the buffer, is refused with a report.
    static void SendPacket(CClientSock* connection, const PacketBuffer& packet);

    bool isOpen() const { return socket >= 0; }

    int socket = -1;
    // Set once the game login has been sent; the keep-alive runs while it is set.
    bool gameLoginSent = false;
    // The second login flag that the server choice clears.
    bool accountLoginSent = false;
    // The bytes queued for sending, in order.
    std::vector<uint8_t> sendBuffer;
    // Packets queued (the statistics).
    int packetsQueued = 0;
};

// The login-complete state: 1 once the game server reports the login complete.
extern int InGame;
