// The block-transform movie frames: the fixed tables and their figures, the colour packing,
// the kind-3 and MPEG-1 codes on hand-built bit strings, the inverse DCT against a
// double-precision reference, and kind 3 and 4 frames made by the encoder in tests/support.
#include "audio/RkDct.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "app/KVReport.h"
#include "support/DctMovieEncoder.h"
#include "support/ReviewPng.h"
#include "support/TempDir.h"

namespace {

using kvtest::Bytes;
using kvtest::LsbBitWriter;
using kvtest::MsbWordWriter;
using kvtest::Rgb;

// The default RkTarget is the 15-bit layout: blue in bits 0 to 4, green in 5 to 9, red from 10,
// and bit 15 left for the mark. With pairs set, each picture pixel becomes two surface pixels, so
// surface widths double.
RkTarget target555(bool pairs = false) {
    RkTarget t;
    t.pairs = pairs;
    return t;
}
// Green gains its sixth bit by pushing red up to bit 11, so greenBits and redShift have to change
// together. All 16 bits are then colour and none is left for a mark.
RkTarget target565(bool pairs = false) {
    RkTarget t;
    t.greenBits = 6;
    t.redShift = 11;
    t.pairs = pairs;
    return t;
}

// The target goes in before the tables are built, because the TY, TU and TV entries are packed for
// its layout. Changing the target afterwards would leave entries of the old layout until the
// tables are built again.
std::unique_ptr<RkDctState> stateFor(const RkTarget& target) {
    auto s = std::make_unique<RkDctState>();
    s->target = target;
    RkDct::BuildColourTables(*s);
    return s;
}

TEST(RkDctTables, PrescaleAndDequantisationFigures) {
    const int* a = RkDct::Prescale();
    // The figures are 8192 divided by one factor for the row and one for the column: 1 at index 0,
    // sqrt(2) * cos(k * pi / 16) at index k. Index 1 gives 8192 / 1.387 = 5906, entry 9 divides by
    // it twice (4258), and entry 63 divides by 0.2759 twice (107619).
    EXPECT_EQ(a[0], 8192);
    EXPECT_EQ(a[1], 5906);
    EXPECT_EQ(a[8], 5906);
    EXPECT_EQ(a[9], 4258);
    EXPECT_EQ(a[63], 107619);
    EXPECT_EQ(RkDct::IntraMatrix()[7], 34);

    // Both builders below fill the same dequant array, so each call replaces the table before it
    // and the checks have to follow their own call.
    RkDctState s;
    RkDct::BuildBlockDequantisation(s, 100);
    // This is 8 * 8192, half of the 2^17 the inverse DCT divides by, so a DC of v comes out as v /
    // 2 in each sample.
    EXPECT_EQ(s.dequant[0], 65536);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            // The factor grows along the diagonals as (r + c) * 2 / 14 + 8 in whole numbers: it
            // steps to 9 at r + c = 7 and reaches 10 only at position 63.
            const int factor = r + c <= 6 ? 8 : r + c <= 13 ? 9 : 10;
            EXPECT_EQ(s.dequant[8 * r + c], factor * a[8 * r + c]) << r << "," << c;
        }
    RkDct::BuildBlockDequantisation(s, 0);   // d0 = 30, e = 30: (r + c) * 30 / 14 + 30
    EXPECT_EQ(s.dequant[63], (14 * 30 / 14 + 30) * a[63]);
    // Integer division cuts 30 / 14 to 2, so the factor here is 32; rounding at another point of
    // the formula would show as a different table.
    EXPECT_EQ(s.dequant[1], (30 / 14 + 30) * a[1]);

    RkDct::BuildMacroblockDequantisation(s, 100);
    // At quality 100 the factor is 8 everywhere, so the intra matrix has no influence, unlike at
    // quality 50 below.
    for (int i = 0; i < 64; ++i) EXPECT_EQ(s.dequant[i], 8 * a[i]);
    RkDct::BuildMacroblockDequantisation(s, 50);   // s = 57 / 16: t = 16 * 57 * 4096 for M = 16
    // The DC entry does not follow the quality: it is 65536 at 50 as at 100.
    EXPECT_EQ(s.dequant[0], 65536);
    // With M = 16 the 16 * 4096 cancels the final shift by 16, so 57 times the prescale is exact.
    EXPECT_EQ(s.dequant[1], 5906 * 57);
    // M is 83 at the last position. The product is about 2.1 * 10^12, beyond 32 bits, hence the
    // 64-bit step; adding 32768 before the shift rounds to nearest.
    EXPECT_EQ(s.dequant[63], int((int64_t(107619) * (83 * 57 * 4096) + 32768) >> 16));
}

// A packed value holds two 16-bit pixels, and a pixel is made by adding one luma and two chroma
// entries in plain 32-bit additions. A negative field borrows from the fields above it, and the
// addition pays that back: blue 128 packs to 16 and a delta of -24 to -3, so the sum holds 13 in
// blue while red and green are still 16.
TEST(RkDctColour, PackColourBorrowsSoSumsComeOut) {
    // Entries are added as 32-bit numbers: with the borrows, the fields of a sum are the sums
    // of the fields, also when some are negative (values on the 8-step grid round exactly).
    struct Case {
        std::array<int, 3> base, delta;
    };
    // The sums lie between 0 and 240, so saturation plays no part here. Three cases bring a field
    // down to exactly 0, where a borrow not paid back would spill into the neighbouring field.
    const Case cases[] = {
        {{128, 128, 128}, {0, 0, -24}}, {{128, 128, 128}, {0, -40, 0}},  {{64, 200, 8}, {-64, -8, 0}},
        {{136, 16, 96}, {40, -16, -96}}, {{248, 0, 0}, {-8, 8, 8}},       {{80, 80, 80}, {-80, -80, -80}},
    };
    for (const RkTarget& t : {target555(), target565()}) {
        // With five green bits, bit 15 is the mark and not colour, so it is left out of the
        // comparison.
        const uint32_t lowMask = t.greenBits == 6 ? 0xFFFF : 0x7FFF;
        for (const Case& c : cases) {
            const uint32_t sum = RkDct::PackColour(t, c.base[0], c.base[1], c.base[2]) +
                                 RkDct::PackColour(t, c.delta[0], c.delta[1], c.delta[2]);
            const uint32_t expected = RkDct::PackColour(t, c.base[0] + c.delta[0], c.base[1] + c.delta[1],
                                                        c.base[2] + c.delta[2]);
            EXPECT_EQ(sum & lowMask, expected & lowMask) << c.base[0] << "," << c.delta[2] << " " << t.greenBits;
            // A negative low pixel borrows from the upper pixel as well, so the upper half has to
            // be checked too. That is done for the layout whose upper 16 bits are all colour.
            if (t.greenBits == 6) {
                EXPECT_EQ(sum >> 16, expected >> 16) << c.base[0] << "," << c.delta[1];
            }
        }
    }
    // The fields themselves: low rounded and saturated, high truncated, the 15-bit mark.
    EXPECT_EQ(RkDct::PackColour(target555(), 129, 129, 129), 0xC210C210u);
    // 255 would round up to 32 in a five-bit field, so without saturation the low pixel would
    // carry into the next field.
    EXPECT_EQ(RkDct::PackColour(target565(), 255, 255, 255), 0xFFFFFFFFu);
    // The halves differ in blue: 6 rounds to 1 in the low pixel and truncates to 0 in the high
    // one. Green 1 is 0 in both, and red 250 is 31 in both.
    EXPECT_EQ(RkDct::PackColour(target565(), 250, 1, 6), 0xF800F801u);
    // -20 is 2.5 steps of 8: it rounds to -3 in the low pixel and truncates towards zero to -2 in
    // the high one, and -2 * 65536 - 3 is 0xFFFDFFFD.
    EXPECT_EQ(RkDct::PackColour(target555(), 0, 0, -20), 0xFFFDFFFDu);
}

// All-zero luma and chroma should fill the whole macroblock with the sum of the three zero
// entries. The single form writes 16 pixels a row, the pair form 32, and both write 16 rows.
TEST(RkDctColour, FlatZeroMacroblock) {
    for (bool pairs : {false, true}) {
        auto s = stateFor(target555(pairs));
        RkDct::BuildBlockDequantisation(*s, 100);
        EXPECT_EQ(s->TY[0], RkDct::PackColour(s->target, 129, 129, 129));
        EXPECT_EQ(s->TU[0], RkDct::PackColour(s->target, 0, 0, 2));
        EXPECT_EQ(s->TV[0], RkDct::PackColour(s->target, 1, -1, 0));
        const uint32_t value = s->TY[0] + s->TU[0] + s->TV[0];
        // The pitch is three pixels wider than the macroblock, so a fill that runs past its row
        // changes the 0x1234 filler and is caught.
        const int width = pairs ? 32 : 16, pitch = width + 3;
        std::vector<uint16_t> surface(size_t(pitch * 16), 0x1234);
        const int8_t luma[4] = {0, 0, 0, 0};
        if (pairs)
            RkDct::FillFlatMacroblockPairs(*s, surface.data(), pitch, luma, 0, 0);
        else
            RkDct::FillFlatMacroblock(*s, surface.data(), pitch, luma, 0, 0);
        for (int y = 0; y < 16; ++y) {
            // In the pair form the low half of the sum goes to even columns and the high half to
            // odd ones; the single form uses the low half only.
            for (int x = 0; x < width; ++x)
                EXPECT_EQ(surface[size_t(y * pitch + x)], uint16_t(pairs && x % 2 ? value >> 16 : value)) << x << "," << y;
            for (int x = width; x < pitch; ++x) EXPECT_EQ(surface[size_t(y * pitch + x)], 0x1234);
        }
    }
}

// D of all positions distinct, so each coefficient shows where it went.
std::vector<int> distinctDequant() {
    // D[0] is 1, so coefficient 0 shows the DC value itself.
    std::vector<int> d(64);
    for (int i = 0; i < 64; ++i) d[size_t(i)] = i + 1;
    return d;
}

// Bits are read lowest first and the low two bits of a code pick its kind: 0 for one or two zeros,
// 2 for plus or minus one step, 3 for a six-bit value, 1 for a long zero run. Between them the
// codes built here fill k 1 to 63 exactly, so the block needs no end code.
TEST(RkDctKind3, BlockCodesOnHandBuiltBits) {
    const std::vector<int> d = distinctDequant();
    const int* scan = RkDct::ScanOrder();
    LsbBitWriter w;
    w.put(5, 8);           // DC 5
    w.put(0x2, 3);         // k 1: +D
    w.put(0x4, 3);         // k 2, 3: two zeros
    w.put(0x6, 3);         // k 4: -D
    w.put(0x0, 3);         // k 5: zero
    w.put(3 | (57 << 2), 8);   // k 6: six-bit -7
    // Six bits of ones would mean -1, which already has a three-bit code, so that pattern is free
    // to announce a whole signed byte.
    w.put(0xFF, 8);        // k 7: escape, then the signed byte 100
    w.put(100, 8);
    w.put(1 | 1 << 2 | 27 << 3, 8);   // k 8..62: 2 * 27 + 1 zeros
    w.put(3 | (31 << 2), 8);          // k 63: six-bit 31
    const Bytes bits = w.bytes();
    RkLsbBits reader{bits.data(), int(bits.size())};
    int coefficients[64];
    ASSERT_TRUE(RkDct::DecodeBlockCoefficients(reader, d.data(), coefficients));
    std::vector<int> expected(64, 0);
    expected[0] = 5 * 1;
    expected[size_t(scan[1])] = d[size_t(scan[1])];
    expected[size_t(scan[4])] = -d[size_t(scan[4])];
    expected[size_t(scan[6])] = -7 * d[size_t(scan[6])];
    expected[size_t(scan[7])] = 100 * d[size_t(scan[7])];
    expected[size_t(scan[63])] = 31 * d[size_t(scan[63])];
    EXPECT_EQ(std::vector<int>(coefficients, coefficients + 64), expected);
    // The sum is 60 bits: DC, four three-bit codes, a six-bit value, the 16-bit escape, the run
    // and the last value. Reading on after k 63 would show here.
    EXPECT_EQ(reader.position, 8 + 3 * 4 + 8 + 16 + 8 + 8);
    // The scan starts down the first column, so the second coefficient sent lands at row 1. That
    // fits the inverse DCT, where the coefficient row is the horizontal frequency; a scan that
    // started along the row would transpose each block.
    EXPECT_EQ(scan[1], 8);
    EXPECT_EQ(scan[4], 9);
    EXPECT_EQ(scan[63], 63);
}

TEST(RkDctKind3, RunsPastTheEndAndBadRuns) {
    const std::vector<int> d = distinctDequant();
    const int* scan = RkDct::ScanOrder();
    int coefficients[64];
    {
        // +D at k 1, then a run of 63 zeros that reaches past 63: the block ends, DC kept.
        LsbBitWriter w;
        // The DC is a signed byte: -9 is sent as 247 and has to come back negative.
        w.put(uint32_t(-9) & 0xFF, 8);
        w.put(0x2, 3);
        // From k 2 a run of 2 * 31 + 1 = 63 zeros would reach k 64 and beyond. For this kind that
        // is a normal way to end a block, so the decoder returns true.
        w.put(1 | 1 << 2 | 31 << 3, 8);
        w.put(0x6, 3);   // belongs to whatever follows the block
        const Bytes bits = w.bytes();
        RkLsbBits reader{bits.data(), int(bits.size())};
        ASSERT_TRUE(RkDct::DecodeBlockCoefficients(reader, d.data(), coefficients));
        std::vector<int> expected(64, 0);
        expected[0] = -9;
        expected[size_t(scan[1])] = d[size_t(scan[1])];
        EXPECT_EQ(std::vector<int>(coefficients, coefficients + 64), expected);
        // 8 + 3 + 8 bits: the reader must stop right after the run, since the next block starts
        // there.
        EXPECT_EQ(reader.position, 19);
    }
    {
        // A zero run of n = 0 ends the block; so do bits that run out.
        LsbBitWriter w;
        w.put(3, 8);
        w.put(1 | 1 << 2, 8);
        const Bytes bits = w.bytes();
        RkLsbBits reader{bits.data(), int(bits.size())};
        // False marks the block as bad, yet the DC read before the bad code is still in place, so
        // the caller has something to draw.
        EXPECT_FALSE(RkDct::DecodeBlockCoefficients(reader, d.data(), coefficients));
        EXPECT_EQ(coefficients[0], 3);
        // With a size of one byte the reader has the DC and nothing more, so the first code after
        // it sets overrun.
        RkLsbBits shortReader{bits.data(), 1};
        EXPECT_FALSE(RkDct::DecodeBlockCoefficients(shortReader, d.data(), coefficients));
        EXPECT_TRUE(shortReader.overrun);
    }
}

// The reader points into the caller's bytes and does not copy them, so they must be a named object
// that outlives it; a temporary would leave the pointer dangling.
RkMsbBits msbReader(const Bytes& bits) {
    RkMsbBits r;
    r.data = bits.data();
    r.size = int(bits.size());
    return r;
}

// Each table code is sent with both signs in a block of its own: a zero DC, the code, its sign bit
// and the end code. As the entries of D differ, a wrong run shows as a wrong position and a wrong
// level as a wrong value.
TEST(RkDctMpeg1, EveryCoefficientCode) {
    const std::vector<int> d = distinctDequant();
    const int* scan = RkDct::ScanOrder();
    for (const kvtest::Mpeg1AcCode& code : kvtest::MPEG1_AC_CODES) {
        for (int sign : {0, 1}) {
            MsbWordWriter w;
            w.put(kvtest::MPEG1_DC_LUMA_SIZE[0]);
            w.put(code.bits);
            w.put(uint32_t(sign), 1);
            w.put(kvtest::MPEG1_END_OF_BLOCK);
            w.put(1, 1);   // the next block's first bit
            const Bytes bits = w.bytes();
            RkMsbBits reader = msbReader(bits);
            int predictor = 0, coefficients[64];
            ASSERT_TRUE(RkDct::DecodeIntraCoefficients(reader, d.data(), predictor, false, coefficients)) << code.bits;
            std::vector<int> expected(64, 0);
            // The DC holds k 0, so a run of 0 means k 1.
            const int position = scan[code.run + 1];
            expected[size_t(position)] = (sign ? -code.level : code.level) * d[size_t(position)];
            EXPECT_EQ(std::vector<int>(coefficients, coefficients + 64), expected) << code.bits;
            // Three bits of DC size, the code, its sign and two bits of end code. The extra bit
            // written after them must stay unread for the next block.
            EXPECT_EQ(reader.position, int64_t(3 + std::string(code.bits).size() + 1 + 2)) << code.bits;
        }
    }
}

// The DC arrives as a size code and then that many bits of difference from the predictor. The
// predictor is updated in place, and the new value, not the difference, is what gets scaled into
// coefficient 0.
TEST(RkDctMpeg1, DcSizesAndDifferentials) {
    const std::vector<int> d = distinctDequant();
    for (bool chroma : {false, true}) {
        for (int size = 0; size <= 8; ++size) {
            for (bool positive : {true, false}) {
                MsbWordWriter w;
                w.put((chroma ? kvtest::MPEG1_DC_CHROMA_SIZE : kvtest::MPEG1_DC_LUMA_SIZE)[size]);
                // All ones is +(2^size - 1); all zeros (top bit 0) is -(2^size - 1).
                if (size > 0) w.put(positive ? (1u << size) - 1 : 0u, size);
                w.put(kvtest::MPEG1_END_OF_BLOCK);
                const Bytes bits = w.bytes();
                RkMsbBits reader = msbReader(bits);
                // Starting at 10 and not 0 tells adding to the predictor apart from replacing it.
                // Size 8 with all zeros gives 10 - 255 = -245.
                int predictor = 10, coefficients[64];
                ASSERT_TRUE(RkDct::DecodeIntraCoefficients(reader, d.data(), predictor, chroma, coefficients));
                const int differential = (1 << size) - 1;
                EXPECT_EQ(predictor, positive ? 10 + differential : 10 - differential) << size << " " << chroma;
                EXPECT_EQ(coefficients[0], predictor * d[0]);
            }
        }
    }
    // A differential whose top bit is set but not all ones: size 3, bits 101 -> 5; 010 -> -5.
    for (auto c : {std::pair<uint32_t, int>{5, 5}, {2, -5}}) {
        // With the top bit clear, 2^size - 1 is taken off: 010 is 2, and 2 - 7 = -5.
        MsbWordWriter w;
        w.put(kvtest::MPEG1_DC_LUMA_SIZE[3]);
        w.put(c.first, 3);
        w.put(kvtest::MPEG1_END_OF_BLOCK);
        const Bytes bits = w.bytes();
        RkMsbBits reader = msbReader(bits);
        int predictor = 0, coefficients[64];
        ASSERT_TRUE(RkDct::DecodeIntraCoefficients(reader, d.data(), predictor, false, coefficients));
        EXPECT_EQ(predictor, c.second);
    }
}

TEST(RkDctMpeg1, EscapesAndEnds) {
    const std::vector<int> d = distinctDequant();
    const int* scan = RkDct::ScanOrder();
    // After the escape come a six-bit run and a level of one or two bytes. A first byte of 0 says
    // the next byte is the level as it stands (200); 0x80 says it is the level less 256 (56 - 256
    // = -200). Other first bytes are the signed level itself, 0xFB being -5.
    struct Case {
        std::vector<std::pair<uint32_t, int>> levelBits;
        int level;
    };
    for (const Case& c : {Case{{{5, 8}}, 5}, Case{{{0xFB, 8}}, -5}, Case{{{0, 8}, {200, 8}}, 200},
                          Case{{{0x80, 8}, {56, 8}}, -200}, Case{{{0x7F, 8}}, 127}}) {
        MsbWordWriter w;
        w.put(kvtest::MPEG1_DC_LUMA_SIZE[0]);
        w.put(kvtest::MPEG1_ESCAPE);
        // A run of 5 after the DC puts the level at k 6.
        w.put(5, 6);
        for (auto [value, bits] : c.levelBits) w.put(value, bits);
        w.put(kvtest::MPEG1_END_OF_BLOCK);
        const Bytes bits = w.bytes();
        RkMsbBits reader = msbReader(bits);
        int predictor = 0, coefficients[64];
        ASSERT_TRUE(RkDct::DecodeIntraCoefficients(reader, d.data(), predictor, false, coefficients));
        EXPECT_EQ(coefficients[scan[6]], c.level * d[size_t(scan[6])]) << c.level;
    }
    int predictor = 0, coefficients[64];
    {
        // Twelve zero bits end the block as the end code does.
        MsbWordWriter w;
        w.put(kvtest::MPEG1_DC_LUMA_SIZE[0]);
        w.put("0100");   // (0, 2)
        w.put(0, 1);
        w.put(0, 12);
        w.put(0xFFFF, 16);
        const Bytes bits = w.bytes();
        RkMsbBits reader = msbReader(bits);
        ASSERT_TRUE(RkDct::DecodeIntraCoefficients(reader, d.data(), predictor, false, coefficients));
        EXPECT_EQ(coefficients[scan[1]], 2 * d[size_t(scan[1])]);
        // Three bits of DC and five of the coefficient. Unlike the two-bit end code, the zeros are
        // noticed but not consumed, so the position stays in front of them.
        EXPECT_EQ(reader.position, 3 + 5);
    }
    {
        // A run past coefficient 63 ends the block, keeping what came before.
        MsbWordWriter w;
        w.put(kvtest::MPEG1_DC_LUMA_SIZE[0]);
        w.put("11");   // (0, 1) at k 1
        w.put(0, 1);
        w.put(kvtest::MPEG1_ESCAPE);
        // The coefficient at k 1 leaves k 2 next, and 2 + 63 = 65 is outside the block; using it
        // as an index would go past the scan table and the array.
        w.put(63, 6);
        w.put(1, 8);
        const Bytes bits = w.bytes();
        RkMsbBits reader = msbReader(bits);
        // Here a run past the end is an error, while the kind-3 decoder accepts one as the end of
        // the block.
        EXPECT_FALSE(RkDct::DecodeIntraCoefficients(reader, d.data(), predictor, false, coefficients));
        EXPECT_EQ(coefficients[scan[1]], d[size_t(scan[1])]);
        int nonZero = 0;
        for (int c : coefficients) nonZero += c != 0;
        EXPECT_EQ(nonZero, 1);
    }
}

// A motion value is a set first bit, a second bit, then two four-bit two's complement numbers,
// horizontal first. Code 9 gives h = 9 - 16 = -7 and v = 15 - 9 = 6; as code and 15 - code are
// never equal, swapped values would fail.
TEST(RkDctMpeg1, MotionValues) {
    for (int code = 0; code < 16; ++code) {
        MsbWordWriter w;
        w.put(1, 1);
        w.put(1, 1);   // not interpreted
        w.put(uint32_t(code), 4);
        w.put(uint32_t(15 - code), 4);
        const Bytes bits = w.bytes();
        RkMsbBits reader = msbReader(bits);
        int h = 99, v = 99;
        ASSERT_TRUE(RkDct::ReadMotion(reader, h, v));
        EXPECT_EQ(h, code < 8 ? code : code - 16);
        EXPECT_EQ(v, 15 - code < 8 ? 15 - code : 15 - code - 16);
        EXPECT_EQ(reader.position, 10);
    }
    // A clear first bit means there is no motion: only that bit is consumed, so the macroblock's
    // own data starts at position 1.
    const Bytes zero = {0, 0, 0, 0};
    RkMsbBits reader = msbReader(zero);
    int h = 0, v = 0;
    EXPECT_FALSE(RkDct::ReadMotion(reader, h, v));
    EXPECT_EQ(reader.position, 1);
}

// The inverse DCT: sample (row j, column i) = sum over coefficients X[8r + c] of
// X * g(r, i) * g(c, j) / 2^17, g(k, n) = (k ? 2 cos(k pi / 16) : 1) * cos((2n + 1) k pi / 16).
TEST(RkDctIdct, WithinOneOfTheReferenceAndExactOnDc) {
    // The factor 2 * cos(k * pi / 16) undoes the prescale: 5906 * 1.9616 and 8192 * sqrt(2) are
    // both about 11585. So the coefficients tested have to carry the prescale, as those from the
    // decoders do.
    auto g = [](int k, int n) { return (k ? 2 * std::cos(k * M_PI / 16) : 1.0) * std::cos((2 * n + 1) * k * M_PI / 16); };
    // A fixed seed, with a generator whose sequence the C++ standard defines, makes the same 300
    // blocks on every run.
    std::mt19937 random(7);
    const int* a = RkDct::Prescale();
    int worst = 0;
    for (int trial = 0; trial < 300; ++trial) {
        int coefficients[64] = {}, samples[64];
        const int used = 1 + trial % 20;
        for (int n = 0; n < used; ++n) {
            const int position = int(random() % 64);
            // A position drawn twice keeps its last value, so a block may hold fewer than used
            // coefficients.
            coefficients[position] = int(int(random() % 61) - 30) * a[position] * 8;
        }
        if (trial % 3 == 0) std::fill(coefficients + 8, coefficients + 64, 0);   // one row: its pass skipped
        RkDct::Idct(coefficients, samples);
        for (int j = 0; j < 8; ++j)
            for (int i = 0; i < 8; ++i) {
                double sum = 0;
                for (int r = 0; r < 8; ++r)
                    for (int c = 0; c < 8; ++c) sum += coefficients[8 * r + c] * g(r, i) * g(c, j);
                // The result is floored, as a right shift does with negative sums, so truncating
                // towards zero here would put the reference off by one below 0.
                const int difference = std::abs(samples[8 * j + i] - int(std::floor(sum / 131072.0)));
                worst = std::max(worst, difference);
            }
    }
    EXPECT_LE(worst, 1);
    // A lone DC takes no rounding slack: 65536 * v / 2^17 is v / 2 floored, so 7 gives 3, -1 gives
    // -1 and 255 gives 127.
    for (int v : {0, 1, -1, 7, -8, 127, -128, 255}) {
        int coefficients[64] = {}, samples[64];
        coefficients[0] = v * 65536;
        RkDct::Idct(coefficients, samples);
        for (int s : samples) EXPECT_EQ(s, v >> 1) << v;
    }
}

// A test scene: a sky gradient, a disc, a hill edge and a flat band. Full-range conversion
// wraps rather than saturates, so the colours keep clear of the ends of the range.
std::vector<Rgb> scene(int w, int h, int shift = 0) {
    // The order of the tests decides which shape wins: the band covers the last 16 rows, one whole
    // macroblock row, whatever else falls there. Only the disc moves with shift. The byte 60 + x
    // wraps past x = 195, which limits how wide a scene can be.
    std::vector<Rgb> pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int dx = x - 40 - shift, dy = y - 24;
            if (y >= h - 16) {
                pixels.push_back(Rgb{40, 120, 60});
            } else if (dx * dx + dy * dy < 120) {
                pixels.push_back(Rgb{230, 180, 60});
            } else if (y > 30 + (x / 6) % 5) {
                pixels.push_back(Rgb{uint8_t(60 + x), 140, uint8_t(50 + y)});
            } else {
                pixels.push_back(Rgb{uint8_t(90 + y), uint8_t(140 + y), 205});
            }
        }
    return pixels;
}

// Each five-bit field is stretched so that 31 becomes 255, and 16 becomes 131. The mark in bit 15
// is dropped by the masks.
Rgb rgbOf555(uint16_t p) {
    return Rgb{uint8_t((p >> 10 & 31) * 255 / 31), uint8_t((p >> 5 & 31) * 255 / 31), uint8_t((p & 31) * 255 / 31)};
}

// Pixels are compared by running index, so the surface must have no margin between rows and be at
// least as long as the source.
double psnr(const std::vector<uint16_t>& pixels, const std::vector<Rgb>& source, int step = 1) {
    double sum = 0;
    for (size_t i = 0; i < source.size(); ++i) {
        const Rgb got = rgbOf555(pixels[i * size_t(step)]);
        for (int c = 0; c < 3; ++c) sum += std::pow(double(got[size_t(c)]) - source[i][size_t(c)], 2);
    }
    const double mse = sum / double(source.size() * 3);
    // The floor on the error keeps identical pictures from dividing by zero.
    return 10 * std::log10(255.0 * 255.0 / std::max(mse, 1e-9));
}

// One body goes through both kind-3 decoders. The picture is judged by its noise against the
// source, lower at quality 60, the flat band by exact equality, and the pair surface against the
// single one.
TEST(RkDctFrames, BlockFramesRoundTrip) {
    const int w = 80, h = 64;
    const std::vector<Rgb> source = scene(w, h);
    const kvtest::YuvPicture picture = kvtest::YuvFromRgb(w, h, source);
    for (int quality : {100, 60}) {
        auto s = stateFor(target555());
        const Bytes body = kvtest::DctBlockFrame(picture, quality);
        std::vector<uint16_t> surface(size_t(w * h), 0);
        ASSERT_EQ(RkDct::DecodeBlockFrame(*s, body.data(), int(body.size()), surface.data(), w), 1);
        EXPECT_GT(psnr(surface, source), quality == 100 ? 27.0 : 24.0) << quality;
        if (quality == 100) kvtest::writeReviewPng555("dct_kind3.png", surface.data(), w, h, w);

        // The flat band: every pixel of a flat macroblock the same, within a step of the source.
        for (int y = h - 16; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The reference is the band's first pixel, so neighbouring macroblocks must agree
                // with each other too, not only be flat inside.
                EXPECT_EQ(surface[size_t(y * w + x)], surface[size_t((h - 16) * w)]);
                const Rgb got = rgbOf555(surface[size_t(y * w + x)]);
                for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[size_t(c)], source[size_t(y * w + x)][size_t(c)], 12);
            }

        // The pair variant: the low halves are the 16-bit picture; the second pixel of each pair
        // (truncated where the first is rounded, per table entry) stays within three steps.
        auto pairs = stateFor(target555(true));
        std::vector<uint16_t> wide(size_t(2 * w * h), 0);
        ASSERT_EQ(RkDct::DecodeBlockFramePairs(*pairs, body.data(), int(body.size()), wide.data(), 2 * w), 1);
        for (int i = 0; i < w * h; ++i) {
            ASSERT_EQ(wide[size_t(2 * i)], surface[size_t(i)]) << i;
            for (int shift : {0, 5, 10})
                ASSERT_LE(std::abs((wide[size_t(2 * i + 1)] >> shift & 31) - (wide[size_t(2 * i)] >> shift & 31)), 3) << i;
        }
    }
}

// The bright area is 8 wide and 24 high, so both left macroblocks mix bright and dark, though each
// 8 by 8 block is of one colour; both right ones are of one colour throughout. The same picture is
// then sent in the short flat forms and as coded blocks, and both must decode alike.
TEST(RkDctFrames, FlatFormsAgree) {
    const int w = 32, h = 32;
    std::vector<Rgb> source;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) source.push_back(x < 8 && y < 24 ? Rgb{200, 200, 200} : Rgb{60, 60, 60});
    const kvtest::YuvPicture picture = kvtest::YuvFromRgb(w, h, source);
    auto s = stateFor(target565());
    std::vector<uint16_t> narrow(size_t(w * h)), wide(size_t(w * h));
    const Bytes a = kvtest::DctBlockFrame(picture, 100), b = kvtest::DctBlockFrame(picture, 100, true);
    // After the 8-byte header, a macroblock is a form byte and as many bytes as it says: 6 for
    // four lumas and two chromas, 3 for one luma and two chromas.
    EXPECT_EQ(a.size(), 8u + 7 + 7 + 4 + 4);   // two of form 6, two of form 3
    // Forced coding costs 13 bytes a macroblock: the first byte and 12 more, two for each of six
    // blocks.
    EXPECT_EQ(b.size(), 8u + 4 * 13);
    ASSERT_EQ(RkDct::DecodeBlockFrame(*s, a.data(), int(a.size()), narrow.data(), w), 1);
    ASSERT_EQ(RkDct::DecodeBlockFrame(*s, b.data(), int(b.size()), wide.data(), w), 1);
    EXPECT_EQ(narrow, wide);
    // Two blank surfaces would be equal as well, so the bright and dark areas must also differ.
    EXPECT_NE(narrow[0], narrow[size_t(w - 1)]);
}

TEST(RkDctFrames, MacroblockFramesRoundTripWithMotion) {
    const int w = 80, h = 64;
    const std::vector<Rgb> first = scene(w, h), second = scene(w, h, 3);
    const kvtest::YuvPicture p1 = kvtest::YuvFromRgb(w, h, first), p2 = kvtest::YuvFromRgb(w, h, second);
    for (bool pairsVariant : {false, true}) {
        auto s = stateFor(target555(pairsVariant));
        // Four spare pixels a row make the pitch differ from the picture width, so code that mixes
        // the two up gives a skewed picture.
        const int step = pairsVariant ? 2 : 1, pitch = w * step + 4;
        std::vector<uint16_t> a(size_t(pitch * h), 0), b(size_t(pitch * h), 0);
        auto decode = [&](const Bytes& body, std::vector<uint16_t>& current, const std::vector<uint16_t>& previous) {
            return pairsVariant ? RkDct::DecodeMacroblockFramePairs(*s, body.data(), int(body.size()), current.data(),
                                                                     previous.data(), pitch)
                                : RkDct::DecodeMacroblockFrame(*s, body.data(), int(body.size()), current.data(),
                                                               previous.data(), pitch);
        };
        // Drops the margin and keeps the first pixel of each pair, so both variants are checked by
        // the same code.
        auto packed = [&](const std::vector<uint16_t>& surface) {
            std::vector<uint16_t> out;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) out.push_back(surface[size_t(y * pitch + x * step)]);
            return out;
        };
        // An intra frame without motion bits, then one whose bottom rows are copies (0, 0), the
        // middle row copies from 16 to the left (clamped at the left edge) and the rest intra.
        ASSERT_EQ(decode(kvtest::DctMacroblockFrame(p1, 100, {}, true), a, b), 1);
        EXPECT_GT(psnr(packed(a), first), 27.0);
        // One entry for each of the 5 by 4 macroblocks, in reading order, so n / 5 is the
        // macroblock row. Entries left at their default are coded as intra.
        std::vector<kvtest::DctMotion> motion(size_t(w / 16 * h / 16));
        for (int n = 0; n < int(motion.size()); ++n) {
            if (n / 5 == 3) motion[size_t(n)] = {true, 0, 0};
            if (n / 5 == 2) motion[size_t(n)] = {true, 7, -2};
        }
        // The surfaces change places: the first picture, in a, is now the source of the copies and
        // b takes the new one.
        ASSERT_EQ(decode(kvtest::DctMacroblockFrame(p2, 90, motion, false), b, a), 1);
        const std::vector<uint16_t> got = packed(b), before = packed(a);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (y >= 48) {
                    ASSERT_EQ(got[size_t(y * w + x)], before[size_t(y * w + x)]) << x << "," << y;
                } else if (y >= 32) {
                    // Motion is subtracted from the macroblock's corner, so {7, -2} reads from 7
                    // to the left and 2 further down. The corner is clamped, not each pixel: the
                    // leftmost macroblock would start at -7 and is read from column 0 as a whole.
                    const int sx = std::clamp(x / 16 * 16 - 7, 0, w - 16) + x % 16;
                    const int sy = std::clamp(32 + 2, 0, h - 16) + y % 16;
                    ASSERT_EQ(got[size_t(y * w + x)], before[size_t(sy * w + sx)]) << x << "," << y;
                }
            }
        std::vector<Rgb> top(second.begin(), second.begin() + 32 * w);
        EXPECT_GT(psnr(std::vector<uint16_t>(got.begin(), got.begin() + 32 * w), top), 25.0);
        if (!pairsVariant) kvtest::writeReviewPng555("dct_kind4.png", got.data(), w, h, w);
    }
}

// Predictors run across a frame's macroblocks, also over motion ones, and start at 0 in the
// next frame: the same body decodes to the same picture twice.
TEST(RkDctFrames, PredictorsCarryAndReset) {
    const int w = 48, h = 16;
    std::vector<Rgb> source;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) source.push_back(x < 16 ? Rgb{220, 220, 220} : x < 32 ? Rgb{0, 0, 0} : Rgb{230, 40, 200});
    const kvtest::YuvPicture picture = kvtest::YuvFromRgb(w, h, source);
    // One state serves both decodes, so a predictor left over from the first would shift the
    // colours of the second.
    auto s = stateFor(target565());
    std::vector<uint16_t> previous(size_t(w * h), 0x0F0F), first(size_t(w * h)), second(size_t(w * h));
    const Bytes body = kvtest::DctMacroblockFrame(picture, 100, {{}, {true, 0, 0}, {}}, false);
    ASSERT_EQ(RkDct::DecodeMacroblockFrame(*s, body.data(), int(body.size()), first.data(), previous.data(), w), 1);
    ASSERT_EQ(RkDct::DecodeMacroblockFrame(*s, body.data(), int(body.size()), second.data(), previous.data(), w), 1);
    EXPECT_EQ(first, second);
    // Column 20 is in the motion macroblock, so it shows the previous surface and not the black of
    // the source.
    EXPECT_EQ(first[20], 0x0F0F);
    auto near = [](uint16_t p, Rgb c) {
        const int r = (p >> 11) * 255 / 31, g = (p >> 5 & 63) * 255 / 63, b = (p & 31) * 255 / 31;
        return std::abs(r - c[0]) <= 16 && std::abs(g - c[1]) <= 16 && std::abs(b - c[2]) <= 16;
    };
    EXPECT_TRUE(near(first[5 * w + 5], {220, 220, 220}));
    // The third macroblock's DC is coded as a difference from the first one's, across the copy
    // between them; a reset there would bring out a wrong colour.
    EXPECT_TRUE(near(first[5 * w + 40], {230, 40, 200})) << std::hex << first[5 * w + 40];
}

// Damaged input falls into two groups: a frame with a size that is not allowed returns 0 and
// writes nothing, while one with a good size and bad contents is decoded as far as it goes.
TEST(RkDctFrames, MalformedFramesStayInside) {
    const int w = 32, h = 32;
    const kvtest::YuvPicture picture = kvtest::YuvFromRgb(w, h, scene(w, h));
    auto s = stateFor(target555());
    std::vector<uint16_t> a(size_t(w * h), 0x1111), b(size_t(w * h), 0x2222);

    // Sizes the format does not allow are refused, the surface untouched.
    for (auto size : {std::array<int, 2>{24, 32}, {32, 8}, {-16, 32}, {0, 0}}) {
        Bytes body = kvtest::DctBlockFrame(picture, 100);
        // Width and height are 16-bit values, low byte first. -16 becomes F0 FF, which tests that
        // a negative width is refused rather than read as 65520.
        body[0] = uint8_t(size[0]), body[1] = uint8_t(size[0] >> 8), body[2] = uint8_t(size[1]), body[3] = 0;
        EXPECT_EQ(RkDct::DecodeBlockFrame(*s, body.data(), int(body.size()), a.data(), w), 0);
        EXPECT_EQ(RkDct::DecodeMacroblockFrame(*s, body.data(), int(body.size()), a.data(), b.data(), w), 0);
    }
    EXPECT_EQ(a, std::vector<uint16_t>(size_t(w * h), 0x1111));

    // Every cut of a kind-3 and a kind-4 body decodes without leaving its buffers.
    const Bytes kind3 = kvtest::DctBlockFrame(picture, 80);
    // These vectors point outside the picture. Macroblock 1 would read from (16 - 7, 0 - 7) and is
    // held at row 0; macroblock 2 would read from (0 + 8, 16 + 8) and is held at row 16, the last
    // start that fits.
    const Bytes kind4 = kvtest::DctMacroblockFrame(picture, 80, {{}, {true, 7, 7}, {true, -8, -8}, {}}, false);
    const Bytes studio = kvtest::DctMacroblockFrame(picture, 100, {}, true, true);
    for (size_t cut = 0; cut <= kind3.size(); cut += 3) {
        // Each cut is copied to a vector of exactly its length, so a read past the end leaves the
        // allocation, where a memory checker can see it. The results are not compared, since cuts
        // shorter than the header are among them.
        const std::vector<uint8_t> part(kind3.begin(), kind3.begin() + long(cut));
        RkDct::DecodeBlockFrame(*s, part.data(), int(part.size()), a.data(), w);
    }
    for (const Bytes* body : {&kind4, &studio})
        for (size_t cut = 0; cut <= body->size(); cut += 2) {
            const std::vector<uint8_t> part(body->begin(), body->begin() + long(cut));
            RkDct::DecodeMacroblockFrame(*s, part.data(), int(part.size()), a.data(), b.data(), w);
        }

    // Studio-range samples past 0..255 are held at its ends.
    EXPECT_EQ(RkDct::StudioPixel(*s, 1000, -5, 300), RkDct::StudioPixel(*s, 255, 0, 255));
    EXPECT_EQ(RkDct::StudioPixel(*s, -70, 0, 0), RkDct::StudioPixel(*s, 0, 0, 0));

    // Coded macroblocks of noise bytes, every type byte.
    std::mt19937 random(3);
    for (int t = 0; t < 256; ++t) {
        // The value t is both the quality byte and the macroblock's first byte, and t bytes of
        // noise follow. Qualities above 100 are covered this way too.
        Bytes body = {16, 0, 16, 0, uint8_t(t), 0, 0, 0, uint8_t(t)};
        for (int i = 0; i < t; ++i) body.push_back(uint8_t(random()));
        std::vector<uint16_t> small(16 * 16);
        // Even noise returns 1: bad codes spoil blocks, not the frame.
        EXPECT_EQ(RkDct::DecodeBlockFrame(*s, body.data(), int(body.size()), small.data(), 16), 1);
    }
}

// Each bad frame gives one report, however many of its blocks or macroblocks are bad.
TEST(RkDctFrames, EachBadFrameReportsOnce) {
    // A fresh report log is needed here, because the test counts the reports in the whole file at
    // its end.
    KVReport::resetForTest();
    KVReport::startup();
    auto s = stateFor(target555());
    std::vector<uint16_t> a(32 * 32), b(32 * 32);
    // Kind 3: four coded macroblocks of bad codes (zero runs of n = 0).
    Bytes kind3 = {32, 0, 32, 0, 100, 0, 0, 0};
    for (int m = 0; m < 4; ++m) {
        kind3.push_back(13);
        kind3.insert(kind3.end(), {0, 0x01});
        kind3.insert(kind3.end(), 11, 0);
    }
    // Four bad macroblocks and still a return of 1, so the report is the only sign of the damage.
    EXPECT_EQ(RkDct::DecodeBlockFrame(*s, kind3.data(), int(kind3.size()), a.data(), 32), 1);
    // Kind 4: intra macroblocks whose bits run out in the second.
    const kvtest::YuvPicture picture = kvtest::YuvFromRgb(32, 32, scene(32, 32));
    Bytes kind4 = kvtest::DctMacroblockFrame(picture, 100, {}, true);
    kind4.resize(kind4.size() / 3);
    EXPECT_EQ(RkDct::DecodeMacroblockFrame(*s, kind4.data(), int(kind4.size()), a.data(), b.data(), 32), 1);
    // A frame of a size the format does not allow.
    const Bytes odd = {24, 0, 32, 0, 100, 0, 0, 0};
    EXPECT_EQ(RkDct::DecodeBlockFrame(*s, odd.data(), int(odd.size()), a.data(), 32), 0);
    // Good frames give none.
    const Bytes good = kvtest::DctBlockFrame(picture, 100);
    EXPECT_EQ(RkDct::DecodeBlockFrame(*s, good.data(), int(good.size()), a.data(), 32), 1);

    const std::string log = kvtest::readFile(KVReport::currentFileName());
    int reports = 0;
    // The search goes on one character after each hit; starting at the hit itself would find it
    // for ever.
    for (size_t at = log.find("Movie frame of kind"); at != std::string::npos; at = log.find("Movie frame of kind", at + 1))
        ++reports;
    // One each for the bad codes, the cut kind-4 body and the size of 24.
    EXPECT_EQ(reports, 3) << log;
    KVReport::resetForTest();
}

}  // namespace
