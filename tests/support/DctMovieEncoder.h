// An encoder of the movie format's block-transform frames, written from the format's
// description: kind 3 frames of flat macroblocks (one or four luma values) and macroblocks
// coded with the format's own least-significant-bit-first codes, and kind 4 frames of motion
// copies and MPEG-1 intra macroblocks (DC size codes, differential DC, coefficient codes with
// escapes) through a most-significant-bit-first writer of 32-bit little-endian words.
//
// Pictures are full-range YCbCr, chroma at half size in both directions. The decoder's
// samples are half-scale signed values (luma 2s + 129), so the encoder works in those.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "support/VqMovieEncoder.h"

namespace kvtest {

struct YuvPicture {
    int width = 0, height = 0;           // multiples of 16
    std::vector<uint8_t> y, cb, cr;      // y: width x height; cb, cr: (width / 2) x (height / 2)
};
YuvPicture YuvFromRgb(int width, int height, const std::vector<Rgb>& pixels);

// The MPEG-1 codes in their written form ("0100" is four bits, first bit first).
struct Mpeg1AcCode {
    const char* bits;
    int run, level;
};
extern const Mpeg1AcCode MPEG1_AC_CODES[111];
extern const char* const MPEG1_DC_LUMA_SIZE[9];
extern const char* const MPEG1_DC_CHROMA_SIZE[9];
extern const char* const MPEG1_END_OF_BLOCK;
extern const char* const MPEG1_ESCAPE;

// Bits written most significant first into 32-bit words stored little-endian.
class MsbWordWriter {
public:
    void put(uint32_t value, int bits);
    void put(const char* bits);   // a code in its written form
    Bytes bytes() const;          // padded with zero bits to a whole word
    int64_t size() const { return m_bits; }
private:
    std::vector<uint32_t> m_words;
    int64_t m_bits = 0;
};

// The forward transform of one 8 x 8 block of samples (row by row) into levels at their
// coefficient positions 8r + c, each divided by its factor.
std::array<int, 64> ForwardLevels(const int* samples, const double* factors);

// Kind 3: macroblocks whose quadrants are each of one luma value, with one chroma pair, are
// flat (form 3 when all four match, else 6; form 12 always when wideFlat), the others coded.
Bytes DctBlockFrame(const YuvPicture& picture, int quality, bool wideFlat = false);
// One coded kind-3 macroblock's data from its six blocks' levels (Y0..Y3, Cb, Cr; DC at 0).
Bytes DctCodedMacroblock(const std::array<std::array<int, 64>, 6>& levels);

// Kind 4: per macroblock (row order) a motion copy (h, v in -8..7) or an intra macroblock.
struct DctMotion {
    bool copy = false;
    int h = 0, v = 0;
};
Bytes DctMacroblockFrame(const YuvPicture& picture, int quality, const std::vector<DctMotion>& motion,
                         bool noMotion, bool studio = false);

}  // namespace kvtest
