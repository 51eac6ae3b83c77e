// The length of every packet id the protocol knows, 0x00 to 0xCC. A row's position equals its
// id. A fixed-length packet is exactly the row's length long (id byte included); a packet whose
// row holds PACKET_VARIABLE_LENGTH carries its own total length, big-endian, in bytes 1-2.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint16_t PACKET_VARIABLE_LENGTH = 0x8000;
constexpr unsigned PACKET_ID_COUNT = 205;  // ids 0x00 to 0xCC

// Header sizes: the payload starts after the id byte, and after the length field when the id
// is variable.
constexpr size_t PACKET_FIXED_HEADER = 1;
constexpr size_t PACKET_VARIABLE_HEADER = 3;

struct PacketSizeRow {
    uint32_t id;
    const char* name;  // empty in every row
    uint16_t length;   // total length, or PACKET_VARIABLE_LENGTH
};

extern const PacketSizeRow PacketSizeTable[PACKET_ID_COUNT];

namespace PacketSizes {

// Whether the table has a row for the id.
inline bool isKnown(unsigned id) { return id < PACKET_ID_COUNT; }

// Whether the id carries its own length. False for ids the table does not know.
inline bool isVariable(unsigned id) { return isKnown(id) && PacketSizeTable[id].length == PACKET_VARIABLE_LENGTH; }

// The row's length: a fixed length, PACKET_VARIABLE_LENGTH, or 0 for an id the table does not know.
inline uint16_t tableLength(unsigned id) { return isKnown(id) ? PacketSizeTable[id].length : 0; }

// Bytes before the payload: 3 for a variable id, 1 otherwise.
inline size_t headerSize(unsigned id) { return isVariable(id) ? PACKET_VARIABLE_HEADER : PACKET_FIXED_HEADER; }

}  // namespace PacketSizes
