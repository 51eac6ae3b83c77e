// The block-transform frame kinds of the movie format: kind 3, intra frames of 16 x 16
// macroblocks that are flat or coded with the format's own variable-length code, and kind 4,
// frames whose macroblocks are motion copies of the previous frame or MPEG-1 intra macroblocks.
// Both are 4:2:0 (four 8 x 8 luma blocks, one Cb and one Cr block per macroblock) with an 8 x 8
// inverse DCT whose prescale is folded into the dequantisation, and table-driven colour
// conversion into 15/16-bit pixels. Every routine that writes pixels has a 16-bit form and a
// pixel-pair form (each pixel written as a 32-bit pair, the frame twice as wide).
//
// Bad frames never make the decoder read or write outside the body or the frame, and each
// gives one report: frames whose sides are not multiples of 16 are refused; a motion source
// outside the frame is clamped into it; an AC run past coefficient 63, or a kind-3 zero run of
// n = 0, ends its block; codes that run past their bytes end the macroblock (kind 3) or the
// frame (kind 4) with what was decoded.
#pragma once

#include <cstdint>

#include "audio/RkTarget.h"

// Kind 3 block codes: least significant bit first over the macroblock's bytes.
struct RkLsbBits {
    const uint8_t* data = nullptr;
    int size = 0;         // bytes
    int position = 0;     // bits read
    bool overrun = false; // a read passed the bytes (it gave 0)
    uint32_t read(int count);
};

// Kind 4: most significant bit first over consecutive 32-bit little-endian words; bit p is
// bit 31 - (p mod 32) of word p / 32. Bytes past the body read as 0 and mark the overrun.
struct RkMsbBits {
    const uint8_t* data = nullptr;
    int size = 0;
    int64_t position = 0;
    bool overrun = false;
    uint32_t peek(int count) const;   // count 1..32, past the end as 0
    uint32_t read(int count);
    void skip(int count);
};

struct RkDctState {
    RkTarget target;
    int dequant[64] = {};  // D of the frame being decoded, index 8r + c

    // Full range: luma, Cb and Cr contributions packed in the target's format (low half one
    // pixel, high half the second of a pair).
    uint32_t TY[128] = {}, TU[128] = {}, TV[128] = {};
    // Studio range: luma-to-component tables and chroma offsets.
    uint32_t RS[512] = {}, GS[512] = {}, BS[512] = {};
    int CR_R[256] = {}, CB_B[256] = {}, CB_G[256] = {}, CR_G[256] = {};

    int predictors[3] = {};  // kind 4 DC: Y, Cb, Cr; reset per frame

    // The macroblock being built: 16 x 16 luma, 8 x 8 Cb and Cr samples.
    int luma[256] = {}, cb[64] = {}, cr[64] = {};
};

struct RkPlayerContext;

namespace RkDct {

// The player's calls: the state is the context's, the target its control record's; pitch in
// 16-bit pixels; the variant follows the double-width flag.
void BuildColourTables(RkPlayerContext* context);
void DecodeBlockFrame(RkPlayerContext* context, const uint8_t* body, int size, uint16_t* current, int pitch);
void DecodeMacroblockFrame(RkPlayerContext* context, const uint8_t* body, int size, uint16_t* current,
                           const uint16_t* previous, int pitch);

// The codec's fixed tables: prescale A (8192 / (c(u) c(v))), the MPEG-1 default intra matrix
// and the scan order (S[0] = 0, then coefficient k of 1..63 at position S[k]).
const int* Prescale();
const int* IntraMatrix();
const int* ScanOrder();

// The colour tables for the target (at the start of a movie).
void BuildColourTables(RkDctState& state);
uint32_t PackColour(const RkTarget& target, int red, int green, int blue);
// D for a frame of quality q: kind 3 and kind 4 rules.
void BuildBlockDequantisation(RkDctState& state, int quality);
void BuildMacroblockDequantisation(RkDctState& state, int quality);

// The inverse DCT: rows of coefficients into the columns of the intermediate, then its rows
// into the output samples (shifted right by 17).
void IdctRows(const int* coefficients, int64_t* intermediate);
void IdctColumns(const int64_t* intermediate, int* samples);
void Idct(const int* coefficients, int* samples);

// Kind 3 frames into a surface of pitch 16-bit pixels per row (the frame's own size, doubled
// in width for pairs). 1 when decoded (perhaps with bad macroblocks), 0 when refused.
int DecodeBlockFrame(RkDctState& state, const uint8_t* body, int size, uint16_t* current, int pitch);
int DecodeBlockFramePairs(RkDctState& state, const uint8_t* body, int size, uint16_t* current, int pitch);
// Flat macroblock: four luma values (quadrants top-left, top-right, bottom-left, bottom-right)
// and one chroma pair, as signed bytes.
void FillFlatMacroblock(const RkDctState& state, uint16_t* destination, int pitch, const int8_t luma[4], int8_t cb,
                        int8_t cr);
void FillFlatMacroblockPairs(const RkDctState& state, uint16_t* destination, int pitch, const int8_t luma[4],
                             int8_t cb, int8_t cr);
// Coded macroblock over its data bytes; false when the codes ran past them.
bool DecodeCodedMacroblock(RkDctState& state, const uint8_t* data, int size, uint16_t* destination, int pitch);
bool DecodeCodedMacroblockPairs(RkDctState& state, const uint8_t* data, int size, uint16_t* destination, int pitch);
// One kind-3 block: DC byte, then the codes for coefficients 1..63. False on a bad code (a
// zero run of n = 0, or a read past the bytes): the block ends there.
bool DecodeBlockCoefficients(RkLsbBits& bits, const int* dequant, int* coefficients);
// Full-range row: 16 luma samples (one row), 8 Cb and 8 Cr (its chroma row).
void ConvertRow(const RkDctState& state, const int* luma, const int* cb, const int* cr, uint16_t* destination);
void ConvertRowPairs(const RkDctState& state, const int* luma, const int* cb, const int* cr, uint16_t* destination);

// Kind 4 frames; previous is the surface of the frame before, same size and pitch.
int DecodeMacroblockFrame(RkDctState& state, const uint8_t* body, int size, uint16_t* current,
                          const uint16_t* previous, int pitch);
int DecodeMacroblockFramePairs(RkDctState& state, const uint8_t* body, int size, uint16_t* current,
                               const uint16_t* previous, int pitch);
void SetBitReader(RkMsbBits& bits, const uint8_t* body, int size);
// One motion bit; when it is 1, one bit not interpreted and h, v (4 bits each, -8..7).
bool ReadMotion(RkMsbBits& bits, int& h, int& v);
// The 16 x 16 block of previous at (x - h, y - v), clamped into the frame, to (x, y).
void CopyMotionBlock(const uint16_t* previous, uint16_t* current, int pitch, int width, int height, int x, int y,
                     int h, int v);
void CopyMotionBlockPairs(const uint16_t* previous, uint16_t* current, int pitch, int width, int height, int x, int y,
                          int h, int v);
// One MPEG-1 intra block's coefficients (DC by the size code and the predictor, AC by the
// coefficient codes). False on a bad code or a read past the data.
bool DecodeIntraCoefficients(RkMsbBits& bits, const int* dequant, int& predictor, bool chroma, int* coefficients);
// The six blocks of an intra macroblock into the state's macroblock samples.
bool DecodeIntraBlocks(RkDctState& state, RkMsbBits& bits);
bool DecodeIntraMacroblock(RkDctState& state, RkMsbBits& bits, uint16_t* destination, int pitch);
bool DecodeIntraMacroblockPairs(RkDctState& state, RkMsbBits& bits, uint16_t* destination, int pitch);
bool DecodeIntraMacroblockStudio(RkDctState& state, RkMsbBits& bits, uint16_t* destination, int pitch);
bool DecodeIntraMacroblockStudioPairs(RkDctState& state, RkMsbBits& bits, uint16_t* destination, int pitch);
// The studio-range pixel of one luma and chroma sample triple (clamped to 0..255), as the
// 32-bit sum of the tables (low half the pixel, high half the pair's second).
uint32_t StudioPixel(const RkDctState& state, int y, int cb, int cr);

}  // namespace RkDct
