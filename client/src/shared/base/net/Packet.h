// Writing a packet into a caller's buffer, and reading fields out of a received packet.
//
// Every multi-byte field is big-endian. A packet being built lives in the caller's byte array,
// wrapped in a PacketBuffer that keeps the running write length of that one packet (so builds
// never share a length). For a variable-length id the length field in bytes 1-2 always holds
// the running length, already in big-endian order, so the finished bytes go out as they are.
// A write that would pass the end of the caller's array writes nothing and marks the buffer as
// overflowed; a sender refuses such a packet.
//
// Readers work on a PacketView: the packet's first byte (its id) and its length. A field that
// would reach past the packet reads as zero and marks the view as short, so a handler can read
// all its fields and test the mark once.
#pragma once

#include <cstddef>
#include <cstdint>

class PacketBuffer {
public:
    PacketBuffer(uint8_t* data, size_t capacity);
    template <size_t N>
    explicit PacketBuffer(uint8_t (&data)[N]) : PacketBuffer(data, N) {}

    uint8_t* data() { return m_data; }
    const uint8_t* data() const { return m_data; }
    size_t capacity() const { return m_capacity; }
    // Set when a write or a length did not fit the caller's array, or the id is not one the
    // table knows; cleared by Packet_Begin.
    bool overflowed() const { return m_overflow; }

private:
    friend void Packet_Begin(PacketBuffer&, unsigned);
    friend bool Packet_Reserve(PacketBuffer&, size_t);
    friend uint16_t Packet_GetLength(const PacketBuffer&);
    friend void Packet_SetLength(PacketBuffer&, uint16_t);

    uint8_t* m_data;
    size_t m_capacity;
    uint16_t m_length = 0;
    bool m_variable = false;
    bool m_overflow = false;
};

// Writes the id byte; the running length becomes 3 for a variable-length id (bytes 1-2 are
// set to it), 1 otherwise. An id above 0xCC is refused (reported, buffer marked overflowed).
void Packet_Begin(PacketBuffer& buffer, unsigned id);
void Packet_PutByte(PacketBuffer& buffer, uint8_t value);
void Packet_PutShort(PacketBuffer& buffer, uint16_t value);
void Packet_PutLong(PacketBuffer& buffer, uint32_t value);
void Packet_PutBytes(PacketBuffer& buffer, const void* source, size_t n);
// n 16-bit units, each written big-endian (the game connection's order).
void Packet_PutUnicode(PacketBuffer& buffer, const char16_t* text, size_t n);
// n 16-bit units, each written little-endian (the few texts that travel in that order).
void Packet_PutUnicodeLE(PacketBuffer& buffer, const char16_t* text, size_t n);
// The running write length, id byte and header included.
uint16_t Packet_GetLength(const PacketBuffer& buffer);
// Moves the running write length (to skip over a field or come back to one). A length past
// the caller's array is refused and marks the buffer as overflowed.
void Packet_SetLength(PacketBuffer& buffer, uint16_t length);

// A received packet inside a receive buffer.
class PacketView {
public:
    PacketView(const uint8_t* data, size_t length) : m_data(data), m_length(length) {}

    const uint8_t* data() const { return m_data; }
    size_t length() const { return m_length; }
    // The id byte, or 0 for an empty view.
    unsigned id() const { return m_length > 0 ? m_data[0] : 0; }
    // Where the payload starts: 3 for a variable-length id, 1 otherwise.
    size_t headerSize() const;
    // Set once any read wanted bytes past the end of the packet.
    bool isShort() const { return m_short; }

private:
    friend const uint8_t* Packet_Field(PacketView&, size_t&, size_t);

    const uint8_t* m_data;
    size_t m_length;
    bool m_short = false;
};

// Each reader takes the field at header size + offset and moves the offset past it. A field
// that does not lie wholly inside the packet reads as zero, marks the view short and gives false.
bool Packet_GetByte(PacketView& packet, size_t& offset, uint8_t& out);
bool Packet_GetShort(PacketView& packet, size_t& offset, uint16_t& out);
bool Packet_GetLong(PacketView& packet, size_t& offset, uint32_t& out);
// A pointer to the n bytes at that place (no copy). When they are not all inside the packet
// the pointer leads to n zero bytes instead (n up to 65536; larger gives null).
const uint8_t* Packet_GetBytes(PacketView& packet, size_t& offset, size_t n);
// After a handler read its fields: true, with a report naming the handler, when the view was
// short (the handler then drops the packet).
bool Packet_DroppedShort(const PacketView& packet, const char* handler);
