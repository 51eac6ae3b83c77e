// Cuts a connection's working buffer (the decoded stream in game mode, the plain stream in
// login mode) into whole packets by the packet table and the 16-bit length fields, and hands
// each one on. It also keeps the connection's packet groups: a 0x33 packet whose byte 1 is not
// 0 opens a group, whose packets are held back in the buffer until a 0x33 with byte 1 equal to
// 0 ends it; then they are handed on in order.
//
// Packets are handed on in place, inside the working buffer, and stay valid only for the call.
// Their bytes are as received: the length field of a variable-length packet stays big-endian
// and the view carries the length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/Packet.h"

// Receives the packets cut from the stream (the connection's dispatcher).
class PacketSink {
public:
    enum class Delivery {
        Handled,  // the packet went to its handler (or was accepted and ignored)
        Dropped,  // the dispatcher filtered it out: a 0x33 among them opens no group
        Stop,     // the connection was closed or changed its stream: cut nothing more now
    };
    virtual Delivery deliver(PacketView& packet) = 0;

protected:
    ~PacketSink() = default;
};

class GroupedPackets {
public:
    bool isGrouping() const { return m_grouping; }
    size_t heldBytes() const { return m_heldBytes; }
    size_t count() const { return m_held.size(); }

private:
    friend class PacketCutter;
    struct Held {
        size_t offset;
        size_t length;
    };

    bool m_grouping = false;
    size_t m_heldBytes = 0;
    std::vector<Held> m_held;
};

class PacketCutter {
public:
    enum class Result {
        NeedMore,   // every whole packet was handed on; the rest waits for more bytes
        Stopped,    // the sink asked to stop
        BadStream,  // an id above 0xCC or a length field below 3: the stream cannot be cut further
    };

    // Hands on every whole packet in buffer[0..length) and removes what is done with from the
    // front of the buffer (packets of an open group stay at the front). capacity is the
    // buffer's size: a group that would not fit in it is ended early.
    Result Cut(uint8_t* buffer, size_t& length, size_t capacity, PacketSink& sink);

    const GroupedPackets& groups() const { return m_groups; }
    // Forgets any open group (a new connection).
    void reset();

private:
    bool Replay(uint8_t* buffer, PacketSink& sink);

    GroupedPackets m_groups;
};
