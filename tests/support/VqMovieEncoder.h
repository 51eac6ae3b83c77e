// An encoder of the movie format's vector-quantised frames, written from the format's
// description: key frames (palette and an LZ-packed 8-bit picture) and delta frames of 4 x 4
// blocks that are motion copies, plain codebook blocks or four-colour codebook blocks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvtest {

using Bytes = std::vector<uint8_t>;
using Rgb = std::array<uint8_t, 3>;

// An 8-bit picture of palette indices, rows of width bytes.
struct IndexPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    uint8_t at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// Bits appended least significant first (the first value's bit 0 is bit 0 of byte 0).
class LsbBitWriter {
public:
    void put(uint32_t value, int bits);
    Bytes bytes() const { return m_bytes; }   // padded with zero bits to whole bytes
private:
    Bytes m_bytes;
    int m_bit = 0;
};

// The LZ stream: header (with the three extra bytes when longHeader), the size, then commands.
// A greedy packer that emits every command form the data allows: runs of four literals, the
// 2-, 3- and 4-byte back-references and the end with its last literals.
Bytes PackLz(const Bytes& data, bool longHeader = false);

// A key frame body: size, palette, packed picture.
Bytes VqKeyFrame(const IndexPicture& picture, const std::vector<Rgb>& palette, bool longHeader = false);

// How a delta frame was made, for the tests to check which block forms it used.
struct VqDeltaStats {
    int motion = 0, plain = 0, fourColour = 0, bits = 0;
};

// A delta frame body turning previous into current: each block takes the first of the
// candidate vectors (x, y) that reproduces it from previous, else a four-colour codebook block
// when it has at most four colours, else a plain one. Indices are B bits wide, B the least
// that holds the largest (at least 1), or indexBits when that is given (and large enough).
Bytes VqDeltaFrame(const IndexPicture& previous, const IndexPicture& current,
                   const std::vector<std::array<int, 2>>& vectors, VqDeltaStats* stats = nullptr,
                   int indexBits = 0);

}  // namespace kvtest
