/*
 * Builds outgoing packets in a caller's array and reads fields out of received ones. Packet_Begin
 * has to come first; each Put function then claims its bytes through Packet_Reserve and fills them
 * in. The Get functions all find their bytes through Packet_Field, which does the one bounds
 * check. Failures stay marked on the buffer or view, so a caller can handle a whole packet and
 * test once at the end.
 */
#include "net/Packet.h"

#include <cstdint>
#include <cstring>

#include "app/KVReport.h"
#include "net/PacketSizeTable.h"

namespace {

// Also the largest n that Packet_GetBytes answers with kZeros, so a caller reading n bytes stays
// inside the array.
constexpr size_t kLargestPacket = 65536;

// What a short read hands out in place of the missing bytes.
const uint8_t kZeros[kLargestPacket] = {};

void storeLengthField(uint8_t* data, uint16_t length) {
    data[1] = static_cast<uint8_t>(length >> 8);
    data[2] = static_cast<uint8_t>(length);
}

}  // namespace

// The running length and the packet's length field are both 16 bits wide, so room past 65535 bytes
// is left unused.
PacketBuffer::PacketBuffer(uint8_t* data, size_t capacity)
    : m_data(data), m_capacity(capacity > 0xFFFF ? 0xFFFF : capacity) {}

void Packet_Begin(PacketBuffer& buffer, unsigned id) {
    buffer.m_overflow = false;
    // A length of 0 means no packet was begun. It stays 0 when this function fails, and every
    // later Put is then refused.
    buffer.m_length = 0;
    buffer.m_variable = PacketSizes::isVariable(id);
    if (!PacketSizes::isKnown(id)) {
        KVReport::error("Packet_Begin: packet id 0x%X is not in the packet table.\n", id);
        buffer.m_overflow = true;
        return;
    }
    const size_t header = buffer.m_variable ? PACKET_VARIABLE_HEADER : PACKET_FIXED_HEADER;
    if (buffer.m_data == nullptr || buffer.m_capacity < header) {
        buffer.m_overflow = true;
        return;
    }
    buffer.m_data[0] = static_cast<uint8_t>(id);
    buffer.m_length = static_cast<uint16_t>(header);
    if (buffer.m_variable) {
        storeLengthField(buffer.m_data, buffer.m_length);
    }
}

// Makes room for n more bytes at the running length; false (and the overflow mark) when they do
// not fit. On success the running length has already moved past the n bytes.
bool Packet_Reserve(PacketBuffer& buffer, size_t n) {
    // The length never exceeds the capacity, so the subtraction cannot wrap. With capacity 19 and
    // length 15, a 4-byte field fits exactly and one more byte is refused. The mark stays set even
    // if a smaller write fits afterwards.
    if (buffer.m_length == 0 || n > buffer.m_capacity - buffer.m_length) {
        buffer.m_overflow = true;
        return false;
    }
    buffer.m_length = static_cast<uint16_t>(buffer.m_length + n);
    if (buffer.m_variable) {
        storeLengthField(buffer.m_data, buffer.m_length);
    }
    return true;
}

void Packet_PutByte(PacketBuffer& buffer, uint8_t value) {
    if (!Packet_Reserve(buffer, 1)) {
        return;
    }
    buffer.data()[Packet_GetLength(buffer) - 1] = value;
}

void Packet_PutShort(PacketBuffer& buffer, uint16_t value) {
    if (!Packet_Reserve(buffer, 2)) {
        return;
    }
    // The length already counts these two bytes, so the field starts 2 before it.
    uint8_t* p = buffer.data() + Packet_GetLength(buffer) - 2;
    p[0] = static_cast<uint8_t>(value >> 8);
    p[1] = static_cast<uint8_t>(value);
}

void Packet_PutLong(PacketBuffer& buffer, uint32_t value) {
    if (!Packet_Reserve(buffer, 4)) {
        return;
    }
    uint8_t* p = buffer.data() + Packet_GetLength(buffer) - 4;
    p[0] = static_cast<uint8_t>(value >> 24);
    p[1] = static_cast<uint8_t>(value >> 16);
    p[2] = static_cast<uint8_t>(value >> 8);
    p[3] = static_cast<uint8_t>(value);
}

void Packet_PutBytes(PacketBuffer& buffer, const void* source, size_t n) {
    // An empty write returns before reserving, so it neither marks the buffer nor touches source.
    if (n == 0 || !Packet_Reserve(buffer, n)) {
        return;
    }
    std::memcpy(buffer.data() + Packet_GetLength(buffer) - n, source, n);
}

void Packet_PutUnicode(PacketBuffer& buffer, const char16_t* text, size_t n) {
    // Doubling a huge n could wrap to a small size, so SIZE_MAX is passed to force a refusal. At n
    // = 0x8000 the 65536 bytes are already over the capacity limit.
    if (n == 0 || !Packet_Reserve(buffer, n > 0x8000 ? SIZE_MAX : 2 * n)) {
        return;
    }
    uint8_t* p = buffer.data() + Packet_GetLength(buffer) - 2 * n;
    for (size_t i = 0; i < n; ++i) {
        p[2 * i] = static_cast<uint8_t>(text[i] >> 8);
        p[2 * i + 1] = static_cast<uint8_t>(text[i]);
    }
}

void Packet_PutUnicodeLE(PacketBuffer& buffer, const char16_t* text, size_t n) {
    if (n == 0 || !Packet_Reserve(buffer, n > 0x8000 ? SIZE_MAX : 2 * n)) {
        return;
    }
    // Low byte first: 0x0041 is stored as 41 00, where Packet_PutUnicode stores 00 41.
    uint8_t* p = buffer.data() + Packet_GetLength(buffer) - 2 * n;
    for (size_t i = 0; i < n; ++i) {
        p[2 * i] = static_cast<uint8_t>(text[i]);
        p[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
    }
}

uint16_t Packet_GetLength(const PacketBuffer& buffer) { return buffer.m_length; }

void Packet_SetLength(PacketBuffer& buffer, uint16_t length) {
    const size_t header = buffer.m_variable ? PACKET_VARIABLE_HEADER : PACKET_FIXED_HEADER;
    // The header cannot be cut off, and a packet must have been begun. Bytes skipped by moving
    // forward keep what the array held.
    if (buffer.m_length == 0 || length < header || length > buffer.m_capacity) {
        buffer.m_overflow = true;
        return;
    }
    buffer.m_length = length;
    if (buffer.m_variable) {
        storeLengthField(buffer.m_data, length);
    }
}

size_t PacketView::headerSize() const { return PacketSizes::headerSize(id()); }

// The field of width n at the reader's offset, or null when it does not lie wholly inside the
// packet (the view is then marked short). The offset moves past the field either way, so the
// fields after a short one are short too.
const uint8_t* Packet_Field(PacketView& packet, size_t& offset, size_t n) {
    const size_t header = packet.headerSize();
    const size_t at = offset;
    // Stops at SIZE_MAX instead of wrapping, since a wrapped offset could land back inside the
    // packet.
    offset = (offset > SIZE_MAX - n) ? SIZE_MAX : offset + n;
    // Each test keeps the next subtraction from wrapping. With an 8-byte packet and a 1-byte
    // header, a 2-byte field fits at offset 5 but not at 6, where one byte is left.
    if (packet.m_data == nullptr || header > packet.m_length || at > packet.m_length - header ||
        n > packet.m_length - header - at) {
        packet.m_short = true;
        return nullptr;
    }
    return packet.m_data + header + at;
}

bool Packet_GetByte(PacketView& packet, size_t& offset, uint8_t& out) {
    const uint8_t* p = Packet_Field(packet, offset, 1);
    // The output is written even on failure, so it never keeps an old value.
    out = p ? p[0] : 0;
    return p != nullptr;
}

bool Packet_GetShort(PacketView& packet, size_t& offset, uint16_t& out) {
    const uint8_t* p = Packet_Field(packet, offset, 2);
    out = p ? static_cast<uint16_t>((p[0] << 8) | p[1]) : 0;
    return p != nullptr;
}

bool Packet_GetLong(PacketView& packet, size_t& offset, uint32_t& out) {
    const uint8_t* p = Packet_Field(packet, offset, 4);
    out = p ? (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]) : 0;
    return p != nullptr;
}

// On success the pointer leads into the view's own bytes and is good only while the receive buffer
// keeps them.
const uint8_t* Packet_GetBytes(PacketView& packet, size_t& offset, size_t n) {
    const uint8_t* p = Packet_Field(packet, offset, n);
    if (p != nullptr) {
        return p;
    }
    return n <= kLargestPacket ? kZeros : nullptr;
}

bool Packet_DroppedShort(const PacketView& packet, const char* handler) {
    // The mark covers only reads made so far, so a handler calls this after its last required
    // field and before acting on the values.
    if (!packet.isShort()) return false;
    KVReport::warning("%s: packet of %u bytes is too short; dropped.\n", handler, unsigned(packet.length()));
    return true;
}
