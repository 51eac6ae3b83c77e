/*
 * Decodes two kinds of DCT-coded movie frame into 16-bit pixels, or pairs of them. Kind 3 gives
 * each macroblock a byte count and its own bytes; kind 4 is one continuous bit stream in which a
 * macroblock may be copied from the previous frame. Coefficients are multiplied by the dequant
 * table as they are read, pass through Idct into the sample buffers of RkDctState, and become
 * pixels by adding colour table entries. The colour tables must be built before a frame is
 * decoded, whereas the frame decoders rebuild dequant from each header.
 */
#include "audio/RkDct.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "app/ByteOrder.h"
#include "app/CallRecord.h"
#include "app/KVReport.h"
#include "audio/RkPlayer.h"

// ---------------------------------------------------------------------------------------------
// Bit readers.

uint32_t RkLsbBits::read(int count) {
    // A read that would pass the end drops what is left and returns 0. The position then stays at
    // the end, so later reads fail too, and a caller may test overrun after several reads.
    if (position + count > size * 8) {
        overrun = true;
        position = size * 8;
        return 0;
    }
    uint32_t value = 0;
    for (int i = 0; i < count;) {
        const int at = position + i;
        // Takes at most the rest of the current byte, earlier bits going to the low end of the
        // value. With position 6 and count 5, two bits come from the top of byte 0, then three
        // from the bottom of byte 1 are shifted up by 2.
        const int take = std::min(8 - at % 8, count - i);
        value |= uint32_t((data[at / 8] >> (at % 8)) & ((1u << take) - 1)) << i;
        i += take;
    }
    position += count;
    return value;
}

namespace {

// Little-endian word number index, with bytes past the end taken as 0. That lets peek look ahead
// of the data without reading memory beyond it.
uint32_t wordAt(const uint8_t* data, int size, int64_t index) {
    const int64_t at = index * 4;
    if (at + 4 <= size) return ByteOrder::readLE32(data + at);
    uint32_t word = 0;
    for (int b = 0; b < 4; ++b)
        if (at + b < size) word |= uint32_t(data[at + b]) << (8 * b);
    return word;
}

}  // namespace

uint32_t RkMsbBits::peek(int count) const {
    const int64_t index = position / 32;
    // Two words give 64 bits and at most 31 are shifted out, so 32 requested bits fit at any
    // position. The count must be at least 1, as 0 would shift by the full 64.
    const uint64_t window = uint64_t(wordAt(data, size, index)) << 32 | wordAt(data, size, index + 1);
    return uint32_t((window << (position % 32)) >> (64 - count));
}

uint32_t RkMsbBits::read(int count) {
    const uint32_t value = peek(count);
    skip(count);
    return value;
}

void RkMsbBits::skip(int count) {
    position += count;
    // Landing exactly on the end is not an overrun. The position is not pulled back, and bits past
    // the end read as zeros, so the value alone does not reveal that the data ran out.
    if (position > int64_t(size) * 8) overrun = true;
}

namespace {

// ---------------------------------------------------------------------------------------------
// Fixed tables.

// The MPEG-1 default intra quantiser matrix, row by row.
const int INTRA_MATRIX[64] = {
    8,  16, 19, 22, 26, 27, 29, 34, 16, 16, 22, 24, 27, 29, 34, 37, 19, 22, 26, 27, 29, 34, 34, 38,
    22, 22, 26, 27, 29, 34, 37, 40, 22, 26, 27, 29, 32, 35, 40, 48, 26, 27, 29, 32, 35, 40, 48, 58,
    26, 27, 29, 34, 38, 46, 56, 69, 27, 29, 35, 38, 46, 56, 69, 83,
};

// Coefficient k goes to position SCAN[k]: the zigzag with rows and columns exchanged.
const int SCAN[64] = {
    0,  8,  1,  2,  9,  16, 24, 17, 10, 3,  4,  11, 18, 25, 32, 40, 33, 26, 19, 12, 5,  6,
    13, 20, 27, 34, 41, 48, 56, 49, 42, 35, 28, 21, 14, 7,  15, 22, 29, 36, 43, 50, 57, 58,
    51, 44, 37, 30, 23, 31, 38, 45, 52, 59, 60, 53, 46, 39, 47, 54, 61, 62, 55, 63,
};

// dct_dc_size_luminance and dct_dc_size_chrominance (ISO/IEC 11172-2 Tables B.12, B.13): the
// code and its length for sizes 0..8.
struct Code {
    uint16_t code;
    uint8_t length;
};
const Code DC_LUMA[9] = {{0x4, 3}, {0x0, 2}, {0x1, 2}, {0x5, 3}, {0x6, 3}, {0xE, 4}, {0x1E, 5}, {0x3E, 6}, {0x7E, 7}};
const Code DC_CHROMA[9] = {{0x0, 2}, {0x1, 2}, {0x2, 2}, {0x6, 3}, {0xE, 4}, {0x1E, 5}, {0x3E, 6}, {0x7E, 7}, {0xFE, 8}};

// dct_coeff_next (Table B.14): code, length (without the sign bit), run, level.
struct AcCode {
    uint16_t code;
    uint8_t length, run, level;
};
// Codes are right-aligned, so a value means nothing without its length: 0x0003 of length 2 is the
// bits 11, of length 3 the bits 011.
const AcCode AC_CODES[] = {
    {0x0003, 2, 0, 1}, {0x0003, 3, 1, 1}, {0x0004, 4, 0, 2}, {0x0005, 4, 2, 1}, {0x0005, 5, 0, 3},
    {0x0007, 5, 3, 1}, {0x0006, 5, 4, 1}, {0x0006, 6, 1, 2}, {0x0007, 6, 5, 1}, {0x0005, 6, 6, 1},
    {0x0004, 6, 7, 1}, {0x0006, 7, 0, 4}, {0x0004, 7, 2, 2}, {0x0007, 7, 8, 1}, {0x0005, 7, 9, 1},
    {0x0026, 8, 0, 5}, {0x0021, 8, 0, 6}, {0x0025, 8, 1, 3}, {0x0024, 8, 3, 2}, {0x0027, 8, 10, 1},
    {0x0023, 8, 11, 1}, {0x0022, 8, 12, 1}, {0x0020, 8, 13, 1}, {0x000A, 10, 0, 7}, {0x000C, 10, 1, 4},
    {0x000B, 10, 2, 3}, {0x000F, 10, 4, 2}, {0x0009, 10, 5, 2}, {0x000E, 10, 14, 1}, {0x000D, 10, 15, 1},
    {0x0008, 10, 16, 1}, {0x001D, 12, 0, 8}, {0x0018, 12, 0, 9}, {0x0013, 12, 0, 10}, {0x0010, 12, 0, 11},
    {0x001B, 12, 1, 5}, {0x0014, 12, 2, 4}, {0x001C, 12, 3, 3}, {0x0012, 12, 4, 3}, {0x001E, 12, 6, 2},
    {0x0015, 12, 7, 2}, {0x0011, 12, 8, 2}, {0x001F, 12, 17, 1}, {0x001A, 12, 18, 1}, {0x0019, 12, 19, 1},
    {0x0017, 12, 20, 1}, {0x0016, 12, 21, 1}, {0x001A, 13, 0, 12}, {0x0019, 13, 0, 13}, {0x0018, 13, 0, 14},
    {0x0017, 13, 0, 15}, {0x0016, 13, 1, 6}, {0x0015, 13, 1, 7}, {0x0014, 13, 2, 5}, {0x0013, 13, 3, 4},
    {0x0012, 13, 5, 3}, {0x0011, 13, 9, 2}, {0x0010, 13, 10, 2}, {0x001F, 13, 22, 1}, {0x001E, 13, 23, 1},
    {0x001D, 13, 24, 1}, {0x001C, 13, 25, 1}, {0x001B, 13, 26, 1}, {0x001F, 14, 0, 16}, {0x001E, 14, 0, 17},
    {0x001D, 14, 0, 18}, {0x001C, 14, 0, 19}, {0x001B, 14, 0, 20}, {0x001A, 14, 0, 21}, {0x0019, 14, 0, 22},
    {0x0018, 14, 0, 23}, {0x0017, 14, 0, 24}, {0x0016, 14, 0, 25}, {0x0015, 14, 0, 26}, {0x0014, 14, 0, 27},
    {0x0013, 14, 0, 28}, {0x0012, 14, 0, 29}, {0x0011, 14, 0, 30}, {0x0010, 14, 0, 31}, {0x0018, 15, 0, 32},
    {0x0017, 15, 0, 33}, {0x0016, 15, 0, 34}, {0x0015, 15, 0, 35}, {0x0014, 15, 0, 36}, {0x0013, 15, 0, 37},
    {0x0012, 15, 0, 38}, {0x0011, 15, 0, 39}, {0x0010, 15, 0, 40}, {0x001F, 15, 1, 8}, {0x001E, 15, 1, 9},
    {0x001D, 15, 1, 10}, {0x001C, 15, 1, 11}, {0x001B, 15, 1, 12}, {0x001A, 15, 1, 13}, {0x0019, 15, 1, 14},
    {0x0013, 16, 1, 15}, {0x0012, 16, 1, 16}, {0x0011, 16, 1, 17}, {0x0010, 16, 1, 18}, {0x0014, 16, 6, 3},
    {0x001A, 16, 11, 2}, {0x0019, 16, 12, 2}, {0x0018, 16, 13, 2}, {0x0017, 16, 14, 2}, {0x0016, 16, 15, 2},
    {0x0015, 16, 16, 2}, {0x001F, 16, 27, 1}, {0x001E, 16, 28, 1}, {0x001D, 16, 29, 1}, {0x001C, 16, 30, 1},
    {0x001B, 16, 31, 1},
};
constexpr uint16_t AC_END_CODE = 0x2;      // "10"
constexpr int AC_END_LENGTH = 2;
constexpr uint16_t AC_ESCAPE_CODE = 0x1;   // "000001"
constexpr int AC_ESCAPE_LENGTH = 6;
constexpr int AC_LONGEST = 16;

// The coefficient codes by their next 16 bits: length 0 for none; run END or ESCAPE for those.
struct AcEntry {
    uint8_t length = 0, run = 0, level = 0;
};
// Both markers lie above 31, the longest run in AC_CODES, so they cannot be mistaken for a real
// run.
constexpr uint8_t RUN_END = 0xFF, RUN_ESCAPE = 0xFE;

const AcEntry* acLookup() {
    // Built on the first call and only read afterwards. The language guards the initialisation of
    // a local static, so concurrent first calls do not build it twice.
    static const AcEntry* table = [] {
        static AcEntry entries[1 << AC_LONGEST];
        auto fill = [](uint16_t code, int length, uint8_t run, uint8_t level) {
            // Every 16-bit value that starts with the code gets the same entry, so one index
            // replaces a search. Code 0x3 of length 2 has shift 14 and fills 0xC000 to 0xFFFF.
            // Values that no code reaches keep length 0.
            const int shift = AC_LONGEST - length;
            for (int low = 0; low < (1 << shift); ++low)
                entries[(code << shift) | low] = AcEntry{uint8_t(length), run, level};
        };
        for (const AcCode& c : AC_CODES) fill(c.code, c.length, c.run, c.level);
        fill(AC_END_CODE, AC_END_LENGTH, RUN_END, 0);
        fill(AC_ESCAPE_CODE, AC_ESCAPE_LENGTH, RUN_ESCAPE, 0);
        return entries;
    }();
    return table;
}

int readDcSize(RkMsbBits& bits, bool chroma) {
    const Code* codes = chroma ? DC_CHROMA : DC_LUMA;
    // Eight bits cover the longest code in either table. No code is the start of another, so the
    // first match is the right one: luma bits 101 give size 3. Luma input of seven ones or chroma
    // input of eight matches nothing and yields -1.
    const uint32_t next = bits.peek(8);
    for (int size = 0; size < 9; ++size) {
        if ((next >> (8 - codes[size].length)) == codes[size].code) {
            bits.skip(codes[size].length);
            return size;
        }
    }
    return -1;
}

int clampInt(int64_t v) { return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Half of one step of an n-bit component in 8-bit units (none for 8 bits).
int halfStep(int bits) { return bits < 8 ? 1 << (7 - bits) : 0; }

// round16: x / 65536 rounded half up.
int round16(int64_t x) { return int((x + 32768) >> 16); }

// ---------------------------------------------------------------------------------------------
// The 1-D transform of the format's flow: single-precision constants multiplied in extended
// precision, rounded to nearest (ties to even).

const long double K_Z5 = 0.3826834f, K_P = 1.306563f, K_Q = 0.5411961f;

// Multiplies by about 0.7071, since 1518500250 / 2^31 is 1 / sqrt(2). The doubling comes after the
// shift, so results are even and rounded down: 1000 gives 2 * 353 = 706. The 128-bit product keeps
// large inputs from overflowing.
int64_t mulK(int64_t x) { return 2 * int64_t((__int128(x) * 1518500250) >> 32); }

// Nearest, ties to even (the default rounding mode), in one x87 store.
int64_t rnd(long double x) { return std::llrint(x); }

// Eight-point inverse DCT on inputs already scaled by Prescale. Odd inputs form p, q, t7 and t11,
// even inputs form e0 to e3, and outputs n and 7 - n are the sum and difference of the same two
// terms. With only x[0] set, all eight outputs equal x[0].
inline void transform(const int64_t* x, int64_t* y) {
    const int64_t z13 = x[3] + x[5], z10 = x[5] - x[3], z11 = x[1] + x[7], z12 = x[1] - x[7];
    const int64_t t7 = z11 + z13, t11 = mulK(z11 - z13);
    // Sharing z5 turns the rotation of z10 and z12 into three multiplications. It stays unrounded
    // here; rounding happens once each for p and q, and moving it would change the low bits.
    const long double z5 = (long double)(z10 + z12) * K_Z5;
    const int64_t p = rnd((long double)z12 * K_P - z5), q = rnd((long double)z10 * K_Q + z5);
    const int64_t e = mulK(x[2] - x[6]);
    const int64_t e0 = (x[0] + x[4]) + (x[2] + x[6]) + e, e3 = (x[0] + x[4]) - (x[2] + x[6]) - e;
    const int64_t e1 = (x[0] - x[4]) + e, e2 = (x[0] - x[4]) - e;
    y[0] = e0 + (p + t7);
    y[7] = e0 - (p + t7);
    y[1] = e1 + (p + t11);
    y[6] = e1 - (p + t11);
    y[2] = e2 + (q + t11);
    y[5] = e2 - (q + t11);
    y[3] = e3 + q;
    y[4] = e3 - q;
}

// ---------------------------------------------------------------------------------------------
// Pixel writers of the two variants: one 16-bit pixel (the low half), or the 32-bit pair.

template <bool Pairs>
inline void put(uint16_t* row, int x, uint32_t value) {
    // x counts picture pixels, so with Pairs each one covers two 16-bit units of the row, low half
    // first.
    if (Pairs) {
        row[2 * x] = uint16_t(value);
        row[2 * x + 1] = uint16_t(value >> 16);
    } else {
        row[x] = uint16_t(value);
    }
}

// One report per bad frame.
void reportFrame(int kind, const char* fault) { KVReport::warning("Movie frame of kind %d: %s", kind, fault); }

// Frame sides of kind 3 and 4: multiples of 16, within the decoder's largest.
bool frameSize(const uint8_t* body, int size, int kind, int& width, int& height) {
    // Eight bytes is the header of both kinds, so passing this test also covers the later reads of
    // body[4] and body[7].
    if (size < 8) {
        reportFrame(kind, "shorter than its header");
        return false;
    }
    // Read as signed, so 0x8000 and above turn negative and are refused below.
    width = int16_t(ByteOrder::readLE16(body));
    height = int16_t(ByteOrder::readLE16(body + 2));
    if (width <= 0 || height <= 0 || width % 16 != 0 || height % 16 != 0 || width > RK_DECODER_MAX_SIDE ||
        height > RK_DECODER_MAX_SIDE) {
        reportFrame(kind, "of a size the format does not allow");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Kind 3.

template <bool Pairs>
void fillFlat(const RkDctState& s, uint16_t* destination, int pitch, const int8_t luma[4], int8_t cb, int8_t cr) {
    // Gives the same kind of 7-bit index as a DC-only block, without running the transform. With
    // dequant[0] at 65536, a byte of -3 rounds to -3, halves downward to -2 and is masked to 126,
    // the entry built for -3.
    auto index = [&](int8_t b) { return (round16(int64_t(s.dequant[0]) * b) >> 1) & 0x7F; };
    const uint32_t chroma = s.TU[index(cb)] + s.TV[index(cr)];
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        const uint32_t value = s.TY[index(luma[quadrant])] + chroma;
        const int x0 = (quadrant & 1) * 8, y0 = (quadrant >> 1) * 8;
        for (int y = 0; y < 8; ++y) {
            uint16_t* row = destination + std::ptrdiff_t(y0 + y) * pitch;
            for (int x = 0; x < 8; ++x) put<Pairs>(row, x0 + x, value);
        }
    }
}

template <bool Pairs>
void convertRow(const RkDctState& s, const int* luma, const int* cb, const int* cr, uint16_t* destination) {
    // Samples are signed and half scale; the mask turns -64..63 into the two's complement order of
    // the tables, so -2 selects entry 126. One chroma sample serves two neighbouring pixels.
    for (int x = 0; x < 16; ++x)
        put<Pairs>(destination, x, s.TY[luma[x] & 0x7F] + s.TU[cb[x / 2] & 0x7F] + s.TV[cr[x / 2] & 0x7F]);
}

// Block b (Y0..Y3, Cb, Cr) of the macroblock's samples.
void storeBlock(RkDctState& s, int block, const int* samples) {
    if (block < 4) {
        const int x0 = (block & 1) * 8, y0 = (block >> 1) * 8;
        for (int y = 0; y < 8; ++y) std::memcpy(s.luma + (y0 + y) * 16 + x0, samples + 8 * y, 8 * sizeof(int));
    } else {
        std::memcpy(block == 4 ? s.cb : s.cr, samples, 64 * sizeof(int));
    }
}

// Expects all six blocks in the sample buffers. Each chroma row is used for two luma rows, which
// stretches 8x8 chroma over the 16x16 macroblock. The pitch counts 16-bit units, not bytes.
template <bool Pairs>
void convertMacroblock(const RkDctState& s, uint16_t* destination, int pitch) {
    for (int y = 0; y < 16; ++y)
        convertRow<Pairs>(s, s.luma + 16 * y, s.cb + 8 * (y / 2), s.cr + 8 * (y / 2), destination + std::ptrdiff_t(y) * pitch);
}

// Writes all 256 picture pixels even when the codes fail. The failing block keeps the coefficients
// read before the fault, the blocks after it become zero, and false tells the caller.
template <bool Pairs>
bool decodeCoded(RkDctState& s, const uint8_t* data, int size, uint16_t* destination, int pitch) {
    RkLsbBits bits{data, size};
    bool whole = true;
    for (int block = 0; block < 6; ++block) {
        int coefficients[64], samples[64];
        if (whole) {
            whole = RkDct::DecodeBlockCoefficients(bits, s.dequant, coefficients) && !bits.overrun;
        } else {
            std::fill(coefficients, coefficients + 64, 0);   // past the bytes: blocks of zero
        }
        RkDct::Idct(coefficients, samples);
        storeBlock(s, block, samples);
    }
    convertMacroblock<Pairs>(s, destination, pitch);
    return whole;
}

// Returns 0 only when the header is refused. A fault further on still returns 1, after one report,
// and the pixels already written stay in current.
template <bool Pairs>
int blockFrame(RkDctState& s, const uint8_t* body, int size, uint16_t* current, int pitch) {
    int width = 0, height = 0;
    if (!frameSize(body, size, 3, width, height)) return 0;
    RkDct::BuildBlockDequantisation(s, body[4]);
    const int step = Pairs ? 32 : 16;
    int at = 8;
    const char* fault = nullptr;
    for (int my = 0; my < height / 16 && !fault; ++my) {
        // A fault noted by decodeCoded lets this row of macroblocks finish, but the outer
        // condition then stops before the next row. The two faults that break leave at once.
        for (int mx = 0; mx < width / 16; ++mx) {
            uint16_t* destination = current + std::ptrdiff_t(16 * my) * pitch + mx * step;
            if (at >= size) {
                fault = "ends before its last macroblock";
                break;
            }
            const int t = body[at++];
            const uint8_t* data = body + at;
            const int available = std::min(t, size - at);
            // Advances by the stated count, not by the bits decoded, so the next macroblock starts
            // in the right place even if this one's codes were bad.
            at += t;
            if (available < t && t != 0) {
                // The macroblock's bytes pass the body: coded ones decode what is there.
                fault = "a macroblock runs past the body";
                if (t >= 13) decodeCoded<Pairs>(s, data, available, destination, pitch);
                break;
            }
            // The count selects the form. 3 is one luma byte plus Cb and Cr; 6 is four luma bytes
            // plus Cb and Cr; 12 is the same six values at even offsets, so luma is at 0, 2, 4, 6
            // and chroma at 8 and 10. Other counts below 13 draw nothing, which leaves what
            // current already held.
            if (t == 3 || t == 6 || t == 12) {
                const int stride = t == 12 ? 2 : 1;
                int8_t luma[4];
                for (int q = 0; q < 4; ++q) luma[q] = int8_t(data[t == 3 ? 0 : q * stride]);
                const int chroma = t == 3 ? 1 : 4 * stride;
                fillFlat<Pairs>(s, destination, pitch, luma, int8_t(data[chroma]), int8_t(data[chroma + stride]));
            } else if (t >= 13) {
                if (!decodeCoded<Pairs>(s, data, t, destination, pitch) && !fault)
                    fault = "a macroblock's codes are bad or run past its bytes";
            }
        }
    }
    if (fault) reportFrame(3, fault);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Kind 4.

template <bool Pairs>
void copyMotion(const uint16_t* previous, uint16_t* current, int pitch, int width, int height, int x, int y, int h,
                int v) {
    // Clamping keeps the whole 16x16 source inside the frame: x = 0 with h = 5 would start at -5
    // and is held at 0. previous and current share one pitch and must not overlap, since rows are
    // moved with memcpy.
    const int sx = std::clamp(x - h, 0, width - 16), sy = std::clamp(y - v, 0, height - 16);
    const int scale = Pairs ? 2 : 1;
    for (int row = 0; row < 16; ++row)
        std::memcpy(current + std::ptrdiff_t(y + row) * pitch + x * scale, previous + std::ptrdiff_t(sy + row) * pitch + sx * scale,
                    size_t(16 * scale) * sizeof(uint16_t));
}

template <bool Pairs>
bool intraStudio(RkDctState& s, RkMsbBits& bits, uint16_t* destination, int pitch) {
    // Pixels are written only after all six blocks decode, so a failed macroblock leaves the
    // destination as it was. The same holds for intraFull.
    if (!RkDct::DecodeIntraBlocks(s, bits)) return false;
    for (int y = 0; y < 16; ++y) {
        uint16_t* row = destination + std::ptrdiff_t(y) * pitch;
        const int* luma = s.luma + 16 * y;
        const int *cb = s.cb + 8 * (y / 2), *cr = s.cr + 8 * (y / 2);
        for (int x = 0; x < 16; x += 2) {
            const uint32_t left = RkDct::StudioPixel(s, luma[x], cb[x / 2], cr[x / 2]);
            const uint32_t right = RkDct::StudioPixel(s, luma[x + 1], cb[x / 2], cr[x / 2]);
            put<Pairs>(row, x, left);
            put<Pairs>(row, x + 1, right);
        }
    }
    return true;
}

template <bool Pairs>
bool intraFull(RkDctState& s, RkMsbBits& bits, uint16_t* destination, int pitch) {
    if (!RkDct::DecodeIntraBlocks(s, bits)) return false;
    convertMacroblock<Pairs>(s, destination, pitch);
    return true;
}

// Walks the macroblocks left to right and top to bottom over one bit stream. As in blockFrame, 0
// means a refused header and 1 covers everything else, including a frame that stopped early.
template <bool Pairs>
int macroblockFrame(RkDctState& s, const uint8_t* body, int size, uint16_t* current, const uint16_t* previous,
                    int pitch) {
    int width = 0, height = 0;
    if (!frameSize(body, size, 4, width, height)) return 0;
    RkDct::BuildMacroblockDequantisation(s, body[4]);
    const int flags = body[7];
    // DC values are coded as differences, so each frame starts from zero. The predictors then
    // carry on from macroblock to macroblock, and motion copies do not touch them.
    s.predictors[0] = s.predictors[1] = s.predictors[2] = 0;
    RkMsbBits bits;
    RkDct::SetBitReader(bits, body, size);
    const int step = Pairs ? 32 : 16;
    for (int y = 0; y < height; y += 16) {
        for (int x = 0; x < width; x += 16) {
            uint16_t* destination = current + std::ptrdiff_t(y) * pitch + (x / 16) * step;
            int h = 0, v = 0;
            // With flag bit 0 set the stream holds no motion bits, so ReadMotion must not be
            // called: it consumes one bit even when it returns false.
            if (!(flags & 1) && RkDct::ReadMotion(bits, h, v)) {
                // Checked before copying, because a vector read past the end is made up of zero
                // bits.
                if (bits.overrun) {
                    reportFrame(4, "its codes run past its bytes");
                    return 1;
                }
                copyMotion<Pairs>(previous, current, pitch, width, height, x, y, h, v);
                continue;
            }
            const bool decoded = (flags & 2) ? intraStudio<Pairs>(s, bits, destination, pitch)
                                             : intraFull<Pairs>(s, bits, destination, pitch);
            // Without byte counts there is no way to find the start of the next macroblock, so the
            // first failure ends the frame.
            if (!decoded || bits.overrun) {
                reportFrame(4, "its codes are bad or run past its bytes");
                return 1;
            }
        }
    }
    return 1;
}

}  // namespace

namespace RkDct {

// Scale factors that transform expects, in units of 1/8192. c(0) and c(4) are both 1, so entries 0
// and 4 are 8192, while entry 1 is 8192 / 1.387, about 5906. Built once and symmetric in rows and
// columns.
const int* Prescale() {
    static const int* table = [] {
        static int a[64];
        auto c = [](int k) { return k == 0 ? 1.0 : std::sqrt(2.0) * std::cos(k * M_PI / 16); };
        for (int u = 0; u < 8; ++u)
            for (int v = 0; v < 8; ++v) a[8 * u + v] = int(std::lround(8192 / (c(u) * c(v))));
        return a;
    }();
    return table;
}

const int* IntraMatrix() { return INTRA_MATRIX; }
const int* ScanOrder() { return SCAN; }

uint32_t PackColour(const RkTarget& t, int red, int green, int blue) {
    // Per component: the high value truncated (the pair's second pixel), the low one rounded
    // and saturated (the first pixel).
    struct Field {
        int value, bits, shift, high, low;
    } parts[3] = {{red, t.redBits, t.redShift, 0, 0}, {green, t.greenBits, t.greenShift, 0, 0},
                  {blue, t.blueBits, t.blueShift, 0, 0}};
    for (Field& p : parts) {
        // For a 5-bit field the divisor is 8 and half is 4, so a value of 100 gives high = 12 and
        // low = 104 / 8 = 13. Division truncates toward zero, so -100 gives -12 and -13.
        const int divisor = 1 << (8 - p.bits), half = halfStep(p.bits), top = (1 << p.bits) - 1;
        p.high = p.value / divisor;
        p.low = p.value >= 0 ? std::min((p.value + half) / divisor, top) : std::max((p.value - half) / divisor, -top);
    }
    Field &r = parts[0], &g = parts[1], &b = parts[2];
    // Negative fields borrow from the field above them, so that sums of entries come out right.
    if (b.low < 0) --g.low;
    // The order runs from the lowest field up, because a borrow can make the next one negative in
    // turn: green 0 under a negative blue becomes -1 and must then borrow from red. The chain
    // continues from the first pixel's red into the second pixel's blue.
    if (g.low < 0) --r.low;
    if (r.low < 0) --b.high;
    if (b.high < 0) --g.high;
    if (g.high < 0) --r.high;
    uint32_t packed = 0;
    for (const Field& p : parts) {
        // Masking stores a negative field as its two's complement. -1 in five bits becomes 31;
        // adding an entry that holds 3 gives 34, which leaves 2 and carries 1 upward, cancelling
        // the borrow.
        const uint32_t mask = (1u << p.bits) - 1;
        packed |= (uint32_t(p.low) & mask) << p.shift;
        packed |= (uint32_t(p.high) & mask) << (p.shift + 16);
    }
    if (t.redBits + t.greenBits + t.blueBits != 16) packed |= 0x80008000u;
    return packed;
}

void BuildColourTables(RkDctState& s) {
    const RkTarget& t = s.target;
    for (int h = 0; h < 128; ++h) {
        // Undoes the 7-bit index: entry h stands for the odd value 2h + 1 taken as a signed byte,
        // so entry 0 is 1, 63 is 127, 64 is -127 and 127 is -1.
        const int v = int8_t(uint8_t(2 * h + 1));
        s.TY[h] = PackColour(t, v + 128, v + 128, v + 128);
        // The factors are the usual full-range YCbCr ones in 1/65536 units, such as 22550 for
        // 0.344 and 116129 for 1.772. TY already carries the 128 offset, so TU and TV hold signed
        // corrections to add to it.
        s.TU[h] = PackColour(t, 0, round16(int64_t(v) * -22550), round16(int64_t(v) * 116129));
        s.TV[h] = PackColour(t, round16(int64_t(v) * 91881), round16(int64_t(v) * -46799), 0);
    }
    // Studio range: entry j / 2 ends with the value of the odd j.
    const int brightness = t.brightness;
    struct Component {
        uint32_t* table;
        int bits, shift;
    } components[3] = {{s.RS, t.redBits, t.redShift}, {s.GS, t.greenBits, t.greenShift}, {s.BS, t.blueBits, t.blueShift}};
    for (int j = 0; j < 1024; ++j) {
        const int scaled = int((long double)(j - 384) * (long double)1.164f);
        const int value = int(std::clamp<int64_t>(int64_t(scaled) * brightness / 100, 0, 255));
        for (Component& c : components) {
            uint32_t entry = uint32_t(value >> (8 - c.bits)) << c.shift;
            // Here the first pixel is truncated and the second rounded, the reverse of PackColour.
            // At brightness 100, j = 513 gives 150, which in five bits is 18 below and 19 above.
            // Without pairs the upper half stays 0, so these tables must be built for the variant
            // that reads them.
            if (t.pairs) entry |= uint32_t(std::min(value + halfStep(c.bits), 255) >> (8 - c.bits)) << (c.shift + 16);
            c.table[j / 2] = entry;
        }
    }
    // This is 1 / 1.164. Chroma offsets are added to the luma index before RS, GS and BS apply the
    // 1.164 gain, so they are divided by it in advance.
    const long double inverse = 0.859106529209622L;
    for (int i = -128; i < 128; ++i) {
        // Indexed by the byte pattern of i, so entry 255 holds the value for -1.
        s.CR_R[i & 0xFF] = int((long double)i * (long double)1.596f * inverse);
        s.CB_B[i & 0xFF] = int((long double)i * (long double)2.018f * inverse);
        s.CB_G[i & 0xFF] = int((long double)i * (long double)0.391f * inverse);
        s.CR_G[i & 0xFF] = int((long double)i * (long double)-0.813f * inverse);
    }
}

void BuildBlockDequantisation(RkDctState& s, int q) {
    const int* a = Prescale();
    const int d0 = 22 * (100 - q) / 100 + 8;
    // The step grows linearly from d0 at DC to d0 + e at the far corner, where r + c is 14. For q
    // = 50, d0 is 19 and e is 16, so the middle diagonal gets 7 * 16 / 14 + 19 = 27 and the corner
    // 35.
    const int e = 50 * (100 - q) / 100 + 10 - d0;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) s.dequant[8 * r + c] = ((r + c) * e / 14 + d0) * a[8 * r + c];
}

void BuildMacroblockDequantisation(RkDctState& s, int q) {
    const int* a = Prescale();
    if (q == 100) {
        for (int i = 0; i < 64; ++i) s.dequant[i] = a[i] * 8;
    } else {
        // The matrix is scaled by (107 - q) / 16: q = 91 uses it unchanged, q = 99 halves it. The
        // factor is 16.16 fixed point, hence the rounding shift below.
        const float step = float(107 - q) * 0.0625f;
        for (int i = 0; i < 64; ++i) {
            const int64_t factor = int64_t((long double)INTRA_MATRIX[i] * step * 65536);
            s.dequant[i] = clampInt((int64_t(a[i]) * factor + 32768) >> 16);
        }
    }
    // The DC step stays at 8 whatever q is, overriding the value the loop gave it.
    s.dequant[0] = a[0] * 8;
}

// Stores its output transposed, so IdctColumns can read eight consecutive values. Samples
// therefore come out with rows and columns exchanged relative to the coefficients, which the
// exchanged zigzag in SCAN makes up for.
void IdctRows(const int* coefficients, int64_t* intermediate) {
    for (int r = 0; r < 8; ++r) {
        const int* row = coefficients + 8 * r;
        int64_t x[8], y[8];
        for (int i = 0; i < 8; ++i) x[i] = row[i];
        // With only the first coefficient set, transform would give that value eight times, so
        // this shortcut changes speed and not the result.
        if (!(row[1] | row[2] | row[3] | row[4] | row[5] | row[6] | row[7])) {
            for (int n = 0; n < 8; ++n) intermediate[8 * n + r] = x[0];
            continue;
        }
        transform(x, y);
        for (int n = 0; n < 8; ++n) intermediate[8 * n + r] = y[n];
    }
}

void IdctColumns(const int64_t* intermediate, int* samples) {
    for (int j = 0; j < 8; ++j) {
        int64_t y[8];
        transform(intermediate + 8 * j, y);
        // Of the 17 bits, 13 remove Prescale's 8192, 3 the factor 8 of an 8x8 transform, and 1
        // halves the sample to suit the tables. A DC value of 20 with dequant[0] at 65536 gives
        // 10. The shift rounds down.
        for (int i = 0; i < 8; ++i) samples[8 * j + i] = clampInt(y[i] >> 17);
    }
}

void Idct(const int* coefficients, int* samples) {
    int64_t intermediate[64];
    IdctRows(coefficients, intermediate);
    IdctColumns(intermediate, samples);
}

int DecodeBlockFrame(RkDctState& s, const uint8_t* body, int size, uint16_t* current, int pitch) {
    return blockFrame<false>(s, body, size, current, pitch);
}
int DecodeBlockFramePairs(RkDctState& s, const uint8_t* body, int size, uint16_t* current, int pitch) {
    return blockFrame<true>(s, body, size, current, pitch);
}

void FillFlatMacroblock(const RkDctState& s, uint16_t* destination, int pitch, const int8_t luma[4], int8_t cb,
                        int8_t cr) {
    fillFlat<false>(s, destination, pitch, luma, cb, cr);
}
void FillFlatMacroblockPairs(const RkDctState& s, uint16_t* destination, int pitch, const int8_t luma[4], int8_t cb,
                             int8_t cr) {
    fillFlat<true>(s, destination, pitch, luma, cb, cr);
}

// Called directly, this uses whatever dequant and colour tables the state holds, so both must be
// built beforehand. The other single-macroblock entry points that decode or fill have the same
// need.
bool DecodeCodedMacroblock(RkDctState& s, const uint8_t* data, int size, uint16_t* destination, int pitch) {
    return decodeCoded<false>(s, data, size, destination, pitch);
}
bool DecodeCodedMacroblockPairs(RkDctState& s, const uint8_t* data, int size, uint16_t* destination, int pitch) {
    return decodeCoded<true>(s, data, size, destination, pitch);
}

// Reads a signed DC byte, then codes of 3, 8 or 16 bits until k passes 63. There is no
// end-of-block code: trailing zeros must be coded as runs, and a run may go beyond 63. False means
// the bits ran out or a run code was invalid.
bool DecodeBlockCoefficients(RkLsbBits& bits, const int* dequant, int* coefficients) {
    std::fill(coefficients, coefficients + 64, 0);
    coefficients[0] = int(int8_t(uint8_t(bits.read(8)))) * dequant[0];
    for (int k = 1; k <= 63;) {
        const uint32_t b0 = bits.read(1);
        if (bits.overrun) return false;
        if (b0 == 0) {
            // Three-bit codes: a zero, +D, two zeros, -D.
            const uint32_t b12 = bits.read(2);
            if (bits.overrun) return false;
            const int position = SCAN[k];
            if (b12 == 0) {
                ++k;
            } else if (b12 == 1) {
                coefficients[position] = dequant[position];
                ++k;
            } else if (b12 == 2) {
                k += 2;
            } else {
                coefficients[position] = -dequant[position];
                ++k;
            }
            continue;
        }
        const uint32_t rest = bits.read(7);   // b1..b7
        if (bits.overrun) return false;
        if ((rest & 1) == 0) {
            // A zero run of 2n or 2n + 1.
            const int n = int(rest >> 2) & 0x1F;
            // Runs of 0 and 1 have no meaning in this form, so n = 0 is treated as bad data. n = 3
            // with the odd bit set skips 7 coefficients.
            if (n == 0) return false;
            k += 2 * n + int((rest >> 1) & 1);
            continue;
        }
        int v = int(rest >> 1) & 0x3F;
        // Six bits hold a signed level, 62 meaning -2. The pattern for -1 is free, as -D has its
        // own three-bit code, and announces a full signed byte instead.
        if (v == 0x3F) {
            v = int8_t(uint8_t(bits.read(8)));
            if (bits.overrun) return false;
        } else if (v >= 32) {
            v -= 64;
        }
        const int position = SCAN[k];
        coefficients[position] = clampInt(int64_t(v) * dequant[position]);
        ++k;
    }
    return true;
}

void ConvertRow(const RkDctState& s, const int* luma, const int* cb, const int* cr, uint16_t* destination) {
    convertRow<false>(s, luma, cb, cr, destination);
}
void ConvertRowPairs(const RkDctState& s, const int* luma, const int* cb, const int* cr, uint16_t* destination) {
    convertRow<true>(s, luma, cb, cr, destination);
}

int DecodeMacroblockFrame(RkDctState& s, const uint8_t* body, int size, uint16_t* current, const uint16_t* previous,
                          int pitch) {
    return macroblockFrame<false>(s, body, size, current, previous, pitch);
}
int DecodeMacroblockFramePairs(RkDctState& s, const uint8_t* body, int size, uint16_t* current,
                               const uint16_t* previous, int pitch) {
    return macroblockFrame<true>(s, body, size, current, previous, pitch);
}

// Starts after the 8-byte header and clears the position and overrun left from an earlier frame.
// Sizes below 8 give an empty reader, not a negative length.
void SetBitReader(RkMsbBits& bits, const uint8_t* body, int size) {
    bits = RkMsbBits{};
    bits.data = body + 8;
    bits.size = std::max(size - 8, 0);
}

bool ReadMotion(RkMsbBits& bits, int& h, int& v) {
    if (bits.read(1) == 0) return false;
    // h and v are signed nibbles in -8..7. The word 0x0F3 gives h = -1 and v = 3, so copyMotion
    // reads from x + 1 and y - 3.
    const uint32_t word = bits.read(9);   // one bit not interpreted, then h and v
    h = int((word >> 4) & 0xF);
    v = int(word & 0xF);
    if (h >= 8) h -= 16;
    if (v >= 8) v -= 16;
    return true;
}

void CopyMotionBlock(const uint16_t* previous, uint16_t* current, int pitch, int width, int height, int x, int y,
                     int h, int v) {
    copyMotion<false>(previous, current, pitch, width, height, x, y, h, v);
}
void CopyMotionBlockPairs(const uint16_t* previous, uint16_t* current, int pitch, int width, int height, int x, int y,
                          int h, int v) {
    copyMotion<true>(previous, current, pitch, width, height, x, y, h, v);
}

// Decodes one block: a DC difference against the caller's predictor, then run and level pairs. The
// predictor changes as soon as the DC is read, even if the rest of the block fails.
bool DecodeIntraCoefficients(RkMsbBits& bits, const int* dequant, int& predictor, bool chroma, int* coefficients) {
    std::fill(coefficients, coefficients + 64, 0);
    const int size = readDcSize(bits, chroma);
    if (size < 0) return false;
    int differential = 0;
    if (size > 0) {
        differential = int(bits.read(size));
        // A leading 0 bit marks a negative difference. With size 3, bits 101 give 5, while bits
        // 010 give 2 - 7 = -5.
        if (!(differential >> (size - 1))) differential -= (1 << size) - 1;
    }
    predictor += differential;
    coefficients[0] = clampInt(int64_t(predictor) * dequant[0]);

    const AcEntry* lookup = acLookup();
    for (int k = 0;;) {
        if (bits.overrun) return false;
        const uint32_t next = bits.peek(AC_LONGEST);
        // Must come before the lookup: no code starts with twelve zeros, so the table would report
        // an error. These bits are not consumed.
        if ((next >> 4) == 0) return true;   // twelve zero bits end the block
        const AcEntry& entry = lookup[next];
        if (entry.length == 0) return false;
        bits.skip(entry.length);
        if (entry.run == RUN_END) return true;
        int run, level;
        if (entry.run == RUN_ESCAPE) {
            run = int(bits.read(6));
            level = int(bits.read(8));
            // 0 and 0x80 extend the level by another byte. 0x80 followed by 112 gives -144, while
            // a single byte such as 0xFB is simply -5.
            if (level == 0) {
                level = int(bits.read(8));
            } else if (level == 0x80) {
                level = int(bits.read(8)) - 256;
            } else {
                level = int8_t(uint8_t(level));
            }
        } else {
            run = entry.run;
            level = bits.read(1) ? -entry.level : entry.level;
        }
        // k starts at 0, the DC position, so a run of 0 lands on coefficient 1 and the DC value is
        // never overwritten.
        k += run + 1;
        if (k > 63) return false;   // a run past the last coefficient ends the block
        const int position = SCAN[k];
        coefficients[position] = clampInt(int64_t(level) * dequant[position]);
    }
}

bool DecodeIntraBlocks(RkDctState& s, RkMsbBits& bits) {
    for (int block = 0; block < 6; ++block) {
        int coefficients[64], samples[64];
        // The four luma blocks share predictor 0; Cb uses 1 and Cr uses 2.
        const int which = block < 4 ? 0 : block - 3;
        if (!DecodeIntraCoefficients(bits, s.dequant, s.predictors[which], block >= 4, coefficients)) return false;
        Idct(coefficients, samples);
        storeBlock(s, block, samples);
    }
    return true;
}

bool DecodeIntraMacroblock(RkDctState& s, RkMsbBits& bits, uint16_t* destination, int pitch) {
    return intraFull<false>(s, bits, destination, pitch);
}
bool DecodeIntraMacroblockPairs(RkDctState& s, RkMsbBits& bits, uint16_t* destination, int pitch) {
    return intraFull<true>(s, bits, destination, pitch);
}
bool DecodeIntraMacroblockStudio(RkDctState& s, RkMsbBits& bits, uint16_t* destination, int pitch) {
    return intraStudio<false>(s, bits, destination, pitch);
}
bool DecodeIntraMacroblockStudioPairs(RkDctState& s, RkMsbBits& bits, uint16_t* destination, int pitch) {
    return intraStudio<true>(s, bits, destination, pitch);
}

// Takes half-scale samples, and the constants 96, 250 and 73 absorb the luma and chroma offsets.
// For red, y = 8 and cr = 64 give 96 + 8 + 87 = 191, whose entry was built from j = 383 and is 0.
// The fields are non-negative, so unlike TY, TU and TV no borrowing is needed.
uint32_t StudioPixel(const RkDctState& s, int y, int cb, int cr) {
    y = std::clamp(y, 0, 255);
    cb = std::clamp(cb, 0, 255);
    cr = std::clamp(cr, 0, 255);
    // The table positions can still pass the tables' ends for extreme triples: held at them.
    const int r = std::clamp(96 + y + s.CR_R[cr], 0, 511);
    const int g = std::clamp(250 + y + s.CR_G[cr] - s.CB_G[cb], 0, 511);
    const int b = std::clamp(73 + y + s.CB_B[cb], 0, 511);
    return s.RS[r] + s.GS[g] + s.BS[b];
}

void BuildColourTables(RkPlayerContext* context) {
    CallRecord::note("RkDct::BuildColourTables");
    // The target has to be set first, because the tables are packed for its bit layout, brightness
    // and pairs setting. A change to any of these calls for a rebuild.
    context->dct.target = RkVq::TargetOf(context);
    BuildColourTables(context->dct);
}

void DecodeBlockFrame(RkPlayerContext* context, const uint8_t* body, int size, uint16_t* current, int pitch) {
    CallRecord::note("RkDct::DecodeBlockFrame");
    // Chooses the variant from the target stored by BuildColourTables, so that must have run for
    // this context. The frame decoder's return value is dropped here, leaving the report as the
    // sign of a bad frame.
    if (context->dct.target.pairs)
        DecodeBlockFramePairs(context->dct, body, size, current, pitch);
    else
        DecodeBlockFrame(context->dct, body, size, current, pitch);
}

void DecodeMacroblockFrame(RkPlayerContext* context, const uint8_t* body, int size, uint16_t* current,
                           const uint16_t* previous, int pitch) {
    CallRecord::note("RkDct::DecodeMacroblockFrame");
    if (context->dct.target.pairs)
        DecodeMacroblockFramePairs(context->dct, body, size, current, previous, pitch);
    else
        DecodeMacroblockFrame(context->dct, body, size, current, previous, pitch);
}

}  // namespace RkDct
