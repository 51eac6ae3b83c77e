// The decoder of the game server's stream. In game mode the server codes every byte with a
// fixed 257-symbol prefix code (most significant bit first); symbol 256 ends a packet, after
// which the rest of that byte is padding. Decoding resumes across receives: the saved bit
// position only moves at the end of a whole symbol, so a code cut off at the end of the data
// is decoded again from its first bit once the rest has arrived.
#pragma once

#include <cstddef>
#include <cstdint>

struct HuffmanCode {
    uint8_t bits;    // code length, 2 to 11
    uint16_t value;  // the code, its first bit the most significant of `bits`
};

constexpr unsigned HUFFMAN_SYMBOL_COUNT = 257;
constexpr unsigned HUFFMAN_END_SYMBOL = 256;
constexpr unsigned HUFFMAN_LONGEST_CODE = 11;

extern const HuffmanCode HuffmanTable[HUFFMAN_SYMBOL_COUNT];

// Builds the process-wide decoding table from HuffmanTable if it does not exist yet. Gives
// false (with a report) if the code table is not a complete prefix code.
bool BuildHuffmanTree();

class HuffmanDecoder {
public:
    HuffmanDecoder();

    // Decodes raw[0..rawLength), starting at the saved bit position of raw's first byte, and
    // appends the bytes to out[outLength..outCapacity). Stops at once when out is full, or
    // when the next code is not wholly in raw. Gives the number of whole bytes at the front of
    // raw that are done with (the caller removes them); the saved bit position is then an
    // index into the first byte that remains.
    size_t Decode(const uint8_t* raw, size_t rawLength, uint8_t* out, size_t& outLength, size_t outCapacity);

    unsigned bitPosition() const { return m_bitPosition; }
    void reset() { m_bitPosition = 0; }

private:
    unsigned m_bitPosition = 0;
};
