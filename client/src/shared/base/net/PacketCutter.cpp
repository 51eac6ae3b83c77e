#include "net/PacketCutter.h"

#include <cstring>

#include "app/KVReport.h"
#include "net/PacketSizeTable.h"

namespace {

constexpr unsigned kGroupMarker = 0x33;
constexpr size_t kGrowBy = 16;

}  // namespace

void PacketCutter::reset() {
    m_groups.m_grouping = false;
    m_groups.m_heldBytes = 0;
    m_groups.m_held.clear();
}

// Hands on every held packet in order, with the group closed. False when the sink asked to stop.
bool PacketCutter::Replay(uint8_t* buffer, PacketSink& sink) {
    m_groups.m_grouping = false;
    bool go = true;
    for (const GroupedPackets::Held& held : m_groups.m_held) {
        PacketView view(buffer + held.offset, held.length);
        if (sink.deliver(view) == PacketSink::Delivery::Stop) {
            go = false;
            break;
        }
    }
    m_groups.m_held.clear();
    m_groups.m_heldBytes = 0;
    return go;
}

PacketCutter::Result PacketCutter::Cut(uint8_t* buffer, size_t& length, size_t capacity, PacketSink& sink) {
    // Layout while cutting: [0, start) done with; [start, pos) the open group's held packets;
    // [pos, length) not cut yet. What is done with is removed once, at the end.
    size_t start = 0;
    size_t pos = m_groups.m_heldBytes;
    Result result = Result::NeedMore;

    while (pos < length) {
        const unsigned id = buffer[pos];
        if (!PacketSizes::isKnown(id)) {
            KVReport::warning("PacketCutter: packet id 0x%X is not in the packet table; the stream cannot be cut.\n",
                            id);
            result = Result::BadStream;
            break;
        }
        const bool variable = PacketSizes::isVariable(id);
        const size_t header = variable ? PACKET_VARIABLE_HEADER : PACKET_FIXED_HEADER;
        const size_t available = length - pos;

        // A packet that could not fit behind the held ones ends the group early.
        if (m_groups.m_grouping && m_groups.m_heldBytes + header > capacity) {
            if (!Replay(buffer, sink)) {
                start = pos;
                result = Result::Stopped;
                break;
            }
            start = pos;
        }
        if (available < header) {
            break;
        }
        const size_t packetLength =
            variable ? (size_t(buffer[pos + 1]) << 8) | buffer[pos + 2] : PacketSizes::tableLength(id);
        if (packetLength < header) {
            KVReport::warning("PacketCutter: packet 0x%X gives a length of %u; the stream cannot be cut.\n", id,
                            unsigned(packetLength));
            result = Result::BadStream;
            break;
        }
        if (m_groups.m_grouping && m_groups.m_heldBytes + packetLength > capacity) {
            if (!Replay(buffer, sink)) {
                start = pos;
                result = Result::Stopped;
                break;
            }
            start = pos;
        }
        if (packetLength > capacity) {
            // It could never be whole in the buffer: waiting for it would stall the stream.
            KVReport::warning("PacketCutter: packet 0x%X gives a length of %u, more than the buffer's %zu bytes; the "
                              "stream cannot be cut.\n",
                              id, unsigned(packetLength), capacity);
            result = Result::BadStream;
            break;
        }
        if (available < packetLength) {
            break;
        }

        uint8_t* packet = buffer + pos;
        if (m_groups.m_grouping) {
            if (id == kGroupMarker && packet[1] == 0) {
                // The end marker: the held packets go on, and the group with its marker is done.
                pos += packetLength;
                const bool go = Replay(buffer, sink);
                start = pos;
                if (!go) {
                    result = Result::Stopped;
                    break;
                }
            } else if (id == kGroupMarker) {
                // A second begin inside a group vanishes.
                std::memmove(packet, packet + packetLength, length - pos - packetLength);
                length -= packetLength;
            } else {
                if (m_groups.m_held.size() == m_groups.m_held.capacity()) {
                    m_groups.m_held.reserve(m_groups.m_held.size() + kGrowBy);
                }
                m_groups.m_held.push_back({pos, packetLength});
                m_groups.m_heldBytes += packetLength;
                pos += packetLength;
            }
            continue;
        }

        PacketView view(packet, packetLength);
        const PacketSink::Delivery delivery = sink.deliver(view);
        const bool opensGroup = id == kGroupMarker && packet[1] != 0;
        pos += packetLength;
        start = pos;
        if (delivery == PacketSink::Delivery::Stop) {
            result = Result::Stopped;
            break;
        }
        if (delivery == PacketSink::Delivery::Handled && opensGroup) {
            m_groups.m_grouping = true;
        }
    }

    // Held packets that fill the whole buffer leave no room for the rest of the group: it
    // ends here, or it would wait forever.
    if (result == Result::NeedMore && m_groups.m_grouping && m_groups.m_heldBytes >= capacity) {
        const bool go = Replay(buffer, sink);
        start = pos;
        if (!go) {
            result = Result::Stopped;
        }
    }

    if (start > 0) {
        std::memmove(buffer, buffer + start, length - start);
        length -= start;
        for (GroupedPackets::Held& held : m_groups.m_held) {
            held.offset -= start;
        }
    }
    return result;
}
