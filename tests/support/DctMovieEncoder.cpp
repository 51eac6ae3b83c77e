/*
 * Encodes YUV pictures as two kinds of movie frame. Both split the picture into 16 x 16
 * macroblocks of four luma and two chroma blocks, fetch samples with blockSamples and turn them
 * into levels with ForwardLevels and a factor table that depends on the quality. DctBlockFrame
 * gives each macroblock its own length byte and data, while DctMacroblockFrame writes one unbroken
 * bit stream with predicted DC values and MPEG-1 codes. Only whole macroblocks are coded, so
 * pixels beyond the last multiple of 16 are dropped.
 */
#include "support/DctMovieEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kvtest {

// ISO/IEC 11172-2 Table B.14 (dct_coeff_next), without the sign bit that follows each code.
const Mpeg1AcCode MPEG1_AC_CODES[111] = {
    {"11", 0, 1}, {"011", 1, 1}, {"0100", 0, 2}, {"0101", 2, 1}, {"00101", 0, 3}, {"00111", 3, 1}, {"00110", 4, 1},
    {"000110", 1, 2}, {"000111", 5, 1}, {"000101", 6, 1}, {"000100", 7, 1}, {"0000110", 0, 4}, {"0000100", 2, 2},
    {"0000111", 8, 1}, {"0000101", 9, 1}, {"00100110", 0, 5}, {"00100001", 0, 6}, {"00100101", 1, 3},
    {"00100100", 3, 2}, {"00100111", 10, 1}, {"00100011", 11, 1}, {"00100010", 12, 1}, {"00100000", 13, 1},
    {"0000001010", 0, 7}, {"0000001100", 1, 4}, {"0000001011", 2, 3}, {"0000001111", 4, 2}, {"0000001001", 5, 2},
    {"0000001110", 14, 1}, {"0000001101", 15, 1}, {"0000001000", 16, 1}, {"000000011101", 0, 8},
    {"000000011000", 0, 9}, {"000000010011", 0, 10}, {"000000010000", 0, 11}, {"000000011011", 1, 5},
    {"000000010100", 2, 4}, {"000000011100", 3, 3}, {"000000010010", 4, 3}, {"000000011110", 6, 2},
    {"000000010101", 7, 2}, {"000000010001", 8, 2}, {"000000011111", 17, 1}, {"000000011010", 18, 1},
    {"000000011001", 19, 1}, {"000000010111", 20, 1}, {"000000010110", 21, 1}, {"0000000011010", 0, 12},
    {"0000000011001", 0, 13}, {"0000000011000", 0, 14}, {"0000000010111", 0, 15}, {"0000000010110", 1, 6},
    {"0000000010101", 1, 7}, {"0000000010100", 2, 5}, {"0000000010011", 3, 4}, {"0000000010010", 5, 3},
    {"0000000010001", 9, 2}, {"0000000010000", 10, 2}, {"0000000011111", 22, 1}, {"0000000011110", 23, 1},
    {"0000000011101", 24, 1}, {"0000000011100", 25, 1}, {"0000000011011", 26, 1}, {"00000000011111", 0, 16},
    {"00000000011110", 0, 17}, {"00000000011101", 0, 18}, {"00000000011100", 0, 19}, {"00000000011011", 0, 20},
    {"00000000011010", 0, 21}, {"00000000011001", 0, 22}, {"00000000011000", 0, 23}, {"00000000010111", 0, 24},
    {"00000000010110", 0, 25}, {"00000000010101", 0, 26}, {"00000000010100", 0, 27}, {"00000000010011", 0, 28},
    {"00000000010010", 0, 29}, {"00000000010001", 0, 30}, {"00000000010000", 0, 31}, {"000000000011000", 0, 32},
    {"000000000010111", 0, 33}, {"000000000010110", 0, 34}, {"000000000010101", 0, 35}, {"000000000010100", 0, 36},
    {"000000000010011", 0, 37}, {"000000000010010", 0, 38}, {"000000000010001", 0, 39}, {"000000000010000", 0, 40},
    {"000000000011111", 1, 8}, {"000000000011110", 1, 9}, {"000000000011101", 1, 10}, {"000000000011100", 1, 11},
    {"000000000011011", 1, 12}, {"000000000011010", 1, 13}, {"000000000011001", 1, 14},
    {"0000000000010011", 1, 15}, {"0000000000010010", 1, 16}, {"0000000000010001", 1, 17},
    {"0000000000010000", 1, 18}, {"0000000000010100", 6, 3}, {"0000000000011010", 11, 2},
    {"0000000000011001", 12, 2}, {"0000000000011000", 13, 2}, {"0000000000010111", 14, 2},
    {"0000000000010110", 15, 2}, {"0000000000010101", 16, 2}, {"0000000000011111", 27, 1},
    {"0000000000011110", 28, 1}, {"0000000000011101", 29, 1}, {"0000000000011100", 30, 1},
    {"0000000000011011", 31, 1},
};
// Tables B.12 and B.13: the codes of sizes 0..8.
const char* const MPEG1_DC_LUMA_SIZE[9] = {"100", "00", "01", "101", "110", "1110", "11110", "111110", "1111110"};
const char* const MPEG1_DC_CHROMA_SIZE[9] = {"00",    "01",     "10",      "110",     "1110",
                                             "11110", "111110", "1111110", "11111110"};
// The table's codes begin with 11 or with 0, so a reader can tell this mark from a coefficient.
const char* const MPEG1_END_OF_BLOCK = "10";
// Announces a run and a level written as plain numbers, for pairs that have no code in the table.
const char* const MPEG1_ESCAPE = "000001";

namespace {

// Low byte first; a negative value is stored as its low 16 bits in two's complement.
void le16(Bytes& out, int value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

// The zigzag scan of the coefficient block with rows and columns exchanged: coefficient k
// of the scan sits at position scan[k].
std::array<int, 64> scanOrder() {
    // The result begins 0, 8, 1, 2, 9, 16, where the usual zigzag begins 0, 1, 8, 16, 9, 2.
    std::array<int, 64> scan{};
    int k = 0;
    for (int d = 0; d < 15; ++d) {
        // Anti-diagonal d of the usual zigzag (row, column), alternating in direction.
        for (int i = 0; i <= d; ++i) {
            // Even diagonals run from the lower left to the upper right, odd ones the other way.
            const int row = (d % 2 == 0) ? d - i : i, column = d - row;
            // Diagonals 8 to 14 stick out of the block. Their outside cells are skipped without
            // advancing k, so exactly 64 entries are filled.
            if (row > 7 || column > 7) continue;
            scan[size_t(k++)] = column * 8 + row;   // exchanged
        }
    }
    return scan;
}

// Maps a byte to a signed 7-bit sample with 129 as zero: 255 gives 63, and 16 gives -57 because
// lround takes -56.5 away from zero. The lower clamp matters for 0, which would give -65.
int halfSample(int value) { return std::clamp(int(std::lround((value - 129) / 2.0)), -64, 63); }

// Samples of block b (Y0..Y3, Cb, Cr) of the macroblock at (mx, my).
void blockSamples(const YuvPicture& p, int mx, int my, int block, int* samples, int offset = 129) {
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i) {
            int v;
            if (block < 4) {
                // Bit 1 of the block number picks the lower pair and bit 0 the right column, so
                // block 2 starts 8 rows down at the left edge.
                v = p.y[size_t((16 * my + (block >> 1) * 8 + j) * p.width + 16 * mx + (block & 1) * 8 + i)];
            } else {
                const auto& plane = block == 4 ? p.cb : p.cr;
                // The chroma planes have half the width and height, so a single 8 x 8 block covers
                // the whole macroblock.
                v = plane[size_t((8 * my + j) * (p.width / 2) + 8 * mx + i)];
            }
            // The offset works as a switch: 129 gives half samples, and another value gives the
            // byte as it is, with nothing subtracted.
            samples[8 * j + i] = offset == 129 ? halfSample(v) : v;
        }
}

// The factors rise along the diagonals from d0 at DC to d0 + e in the far corner, in whole
// numbers. Quality 100 gives 8 to 10, quality 50 gives 19 to 35 and quality 0 gives 30 to 60.
std::array<double, 64> blockFactors(int quality) {
    const int d0 = 22 * (100 - quality) / 100 + 8;
    const int e = 50 * (100 - quality) / 100 + 10 - d0;
    std::array<double, 64> f{};
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) f[size_t(8 * r + c)] = (r + c) * e / 14 + d0;
    return f;
}

// The MPEG-1 default intra matrix times (107 - q) / 16; 8 everywhere at q = 100 and for DC.
std::array<double, 64> macroblockFactors(int quality) {
    static const int matrix[64] = {8,  16, 19, 22, 26, 27, 29, 34, 16, 16, 22, 24, 27, 29, 34, 37,
                                   19, 22, 26, 27, 29, 34, 34, 38, 22, 22, 26, 27, 29, 34, 37, 40,
                                   22, 26, 27, 29, 32, 35, 40, 48, 26, 27, 29, 32, 35, 40, 48, 58,
                                   26, 27, 29, 34, 38, 46, 56, 69, 27, 29, 35, 38, 46, 56, 69, 83};
    std::array<double, 64> f{};
    // At quality 91 the scale is 16 / 16 and the matrix applies as it stands.
    for (int i = 0; i < 64; ++i) f[size_t(i)] = quality == 100 ? 8.0 : matrix[i] * (107 - quality) / 16.0;
    f[0] = 8.0;
    return f;
}

// Kind 3 coefficient codes, least significant bit first.
void putBlockCodes(LsbBitWriter& out, const std::array<int, 64>& levels) {
    static const std::array<int, 64> scan = scanOrder();
    // The DC level is a plain signed byte without prediction, so each block can be read without
    // its neighbours.
    out.put(uint32_t(std::clamp(levels[0], -128, 127)) & 0xFF, 8);
    int k = 1;
    // There is no end mark: the loop goes on until all 63 AC positions are accounted for, trailing
    // zeros included, and a reader has to count the same way.
    while (k <= 63) {
        int zeros = 0;
        while (k + zeros <= 63 && levels[size_t(scan[size_t(k + zeros)])] == 0) ++zeros;
        if (zeros == 1) {
            out.put(0x0, 3);
            k += 1;
        } else if (zeros == 2) {
            out.put(0x4, 3);   // b0 0, (b1, b2) = (0, 1): two zeros
            k += 2;
        } else if (zeros > 2) {
            const int run = std::min(zeros, 63);
            // The low bits 01 mark a zero run and the upper six hold its length with the lowest
            // bit first: 5 zeros give 0x15. A block with nothing but DC ends in the single byte
            // 0xFD, for 63 zeros.
            out.put(uint32_t(1 | (run & 1) << 2 | (run / 2) << 3), 8);
            k += run;
        } else {
            const int v = std::clamp(levels[size_t(scan[size_t(k)])], -128, 127);
            if (v == 1) {
                out.put(0x2, 3);
            } else if (v == -1) {
                out.put(0x6, 3);
            } else if (v >= -32 && v <= 31) {
                // The low bits 11 mark a six-bit level, so 5 becomes 0x17.
                out.put(uint32_t(3 | (v & 0x3F) << 2), 8);
            } else {
                // In the six-bit form -1 would also be 0xFF. It has a short code of its own,
                // tested earlier, which leaves this byte free to announce a full 8-bit level; the
                // order of the branches must stay.
                out.put(0xFF, 8);
                out.put(uint32_t(v) & 0xFF, 8);
            }
            k += 1;
        }
    }
}

// The level is a magnitude, since the sign is written apart. Null means the pair has to be
// escaped, as with run 0 and level 41.
const Mpeg1AcCode* findAcCode(int run, int level) {
    for (const Mpeg1AcCode& c : MPEG1_AC_CODES)
        if (c.run == run && c.level == level) return &c;
    return nullptr;
}

// Counts the binary digits: 0 gives 0, 5 gives 3 and 255 gives 8. The value must not be negative,
// because shifting it right would not bring it to zero.
int bitLength(int v) {
    int n = 0;
    while (v >> n) ++n;
    return n;
}

}  // namespace

// Chroma is kept as unrounded doubles at full size and averaged over 2 x 2 pixels afterwards, so
// it is rounded only once. The pixel list must hold width times height entries.
YuvPicture YuvFromRgb(int width, int height, const std::vector<Rgb>& pixels) {
    YuvPicture p{width, height, {}, {}, {}};
    std::vector<double> cb(size_t(width * height)), cr(size_t(width * height));
    for (int i = 0; i < width * height; ++i) {
        const double r = pixels[size_t(i)][0], g = pixels[size_t(i)][1], b = pixels[size_t(i)][2];
        p.y.push_back(uint8_t(std::clamp(std::lround(0.299 * r + 0.587 * g + 0.114 * b), 0L, 255L)));
        cb[size_t(i)] = 128 - 0.168736 * r - 0.331264 * g + 0.5 * b;
        cr[size_t(i)] = 128 + 0.5 * r - 0.418688 * g - 0.081312 * b;
    }
    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width / 2; ++x) {
            double sb = 0, sr = 0;
            for (int k = 0; k < 4; ++k) {
                // k / 2 is the row and k % 2 the column inside the 2 x 2 square.
                const size_t at = size_t((2 * y + k / 2) * width + 2 * x + k % 2);
                sb += cb[at];
                sr += cr[at];
            }
            p.cb.push_back(uint8_t(std::clamp(std::lround(sb / 4), 0L, 255L)));
            p.cr.push_back(uint8_t(std::clamp(std::lround(sr / 4), 0L, 255L)));
        }
    return p;
}

void MsbWordWriter::put(uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i, ++m_bits) {
        // A fresh zero word is opened at every 32nd bit, so a value may begin in one word and end
        // in the next.
        if (m_bits % 32 == 0) m_words.push_back(0);
        if ((value >> i) & 1) m_words.back() |= 1u << (31 - m_bits % 32);
    }
}

// Characters other than '1' count as zero bits.
void MsbWordWriter::put(const char* bits) {
    for (const char* c = bits; *c; ++c) put(*c == '1' ? 1 : 0, 1);
}

Bytes MsbWordWriter::bytes() const {
    Bytes out;
    // Bits fill a word from the top, but its bytes go out lowest first: a lone 1 bit gives the
    // bytes 0, 0, 0, 0x80. The last word is written whole, with zeros in its unused bits.
    for (uint32_t w : m_words)
        for (int b = 0; b < 4; ++b) out.push_back(uint8_t(w >> (8 * b)));
    return out;
}

std::array<int, 64> ForwardLevels(const int* samples, const double* factors) {
    // Orthogonal basis of the decoder's transform: b_k(n) = s(k) cos((2n + 1) k pi / 16),
    // s(0) = 1, s(k) = sqrt 2; sample = sum of level * factor / 16 * b_r(column) b_c(row).
    std::array<int, 64> levels{};
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            double sum = 0;
            for (int j = 0; j < 8; ++j)
                for (int i = 0; i < 8; ++i) {
                    // r belongs to the column i and c to the row j, the same exchange of rows and
                    // columns that scanOrder makes; the two have to agree.
                    const double br = (r ? std::sqrt(2.0) : 1.0) * std::cos((2 * i + 1) * r * M_PI / 16);
                    const double bc = (c ? std::sqrt(2.0) : 1.0) * std::cos((2 * j + 1) * c * M_PI / 16);
                    sum += samples[8 * j + i] * br * bc;
                }
            // The basis has the squared length 64, and 64 / 16 leaves the 4. Samples of 63
            // throughout with factor 8 sum to 4032 and give level 126, which decodes to 126 * 8 /
            // 16 = 63.
            levels[size_t(8 * r + c)] = int(std::lround(sum / (4 * factors[8 * r + c])));
        }
    return levels;
}

Bytes DctCodedMacroblock(const std::array<std::array<int, 64>, 6>& levels) {
    LsbBitWriter bits;
    // The blocks share one bit writer and follow each other without alignment.
    for (const auto& block : levels) putBlockCodes(bits, block);
    return bits.bytes();
}

// After an 8-byte header each macroblock starts with its length, which also names its form: 3, 6
// or 12 bytes are flat colours, and 13 to 255 are coded levels.
Bytes DctBlockFrame(const YuvPicture& picture, int quality, bool wideFlat) {
    Bytes out;
    le16(out, picture.width);
    le16(out, picture.height);
    out.push_back(uint8_t(quality));
    out.insert(out.end(), 3, 0);
    const std::array<double, 64> factors = blockFactors(quality);
    const int d0 = int(factors[0]);
    // The flat byte b whose index ((round16(D0 b)) >> 1) & 0x7F is the sample s.
    auto flatByte = [&](int s) {
        // At quality 100, D0 is 8 and one step of b moves the rounded value by one, so sample 5 is
        // found at byte 10. The search starts at -128 and takes the first match; without a match
        // the byte is 0.
        const int64_t d = int64_t(d0) * 8192;
        for (int b = -128; b < 128; ++b)
            if ((((d * b + 32768) >> 16) >> 1 & 0x7F) == (s & 0x7F)) return b;
        return 0;
    };
    for (int my = 0; my < picture.height / 16; ++my) {
        for (int mx = 0; mx < picture.width / 16; ++mx) {
            int samples[6][64];
            for (int b = 0; b < 6; ++b) blockSamples(picture, mx, my, b, samples[b]);
            bool flat = true;
            // Each block only has to be constant in itself; the six may differ from one another.
            for (int b = 0; b < 6 && flat; ++b) flat = std::all_of(samples[b], samples[b] + 64, [&](int s) { return s == samples[b][0]; });
            if (flat) {
                const int y[4] = {flatByte(samples[0][0]), flatByte(samples[1][0]), flatByte(samples[2][0]),
                                  flatByte(samples[3][0])};
                const int cb = flatByte(samples[4][0]), cr = flatByte(samples[5][0]);
                const bool one = y[0] == y[1] && y[0] == y[2] && y[0] == y[3];
                if (wideFlat) {
                    out.push_back(12);
                    // Six 16-bit numbers make the 12 bytes. The mask leaves the high byte zero for
                    // negative values too.
                    for (int v : {y[0], y[1], y[2], y[3], cb, cr}) le16(out, v & 0xFF);
                } else if (one) {
                    out.insert(out.end(), {3, uint8_t(y[0]), uint8_t(cb), uint8_t(cr)});
                } else {
                    out.insert(out.end(), {6, uint8_t(y[0]), uint8_t(y[1]), uint8_t(y[2]), uint8_t(y[3]), uint8_t(cb),
                                           uint8_t(cr)});
                }
                continue;
            }
            std::array<std::array<int, 64>, 6> levels;
            for (int b = 0; b < 6; ++b) levels[size_t(b)] = ForwardLevels(samples[b], factors.data());
            // Coarser levels until the macroblock fits its 255 bytes.
            Bytes data = DctCodedMacroblock(levels);
            // Each pass drops AC levels up to a higher magnitude, and the new zeros merge into
            // runs. DC levels are left alone. The loop ends at the latest when only DC is left,
            // since a block then takes just 16 bits.
            for (int threshold = 1; data.size() > 255; ++threshold) {
                for (auto& block : levels)
                    for (size_t i = 1; i < 64; ++i)
                        if (std::abs(block[i]) <= threshold) block[i] = 0;
                data = DctCodedMacroblock(levels);
            }
            // Six blocks with only DC take 6 * 16 bits = 12 bytes, the length that stands for the
            // wide flat form. Padding to 13 keeps the two apart.
            data.resize(std::max<size_t>(data.size(), 13), 0);
            out.push_back(uint8_t(data.size()));
            out.insert(out.end(), data.begin(), data.end());
        }
    }
    return out;
}

Bytes DctMacroblockFrame(const YuvPicture& picture, int quality, const std::vector<DctMotion>& motion,
                         bool noMotion, bool studio) {
    static const std::array<int, 64> scan = scanOrder();
    Bytes out;
    le16(out, picture.width);
    le16(out, picture.height);
    out.push_back(uint8_t(quality));
    // Bit 0 of the last header byte says that the macroblocks carry no motion bits, and bit 1 that
    // the samples are stored in full range.
    out.insert(out.end(), {0, 0, uint8_t((noMotion ? 1 : 0) | (studio ? 2 : 0))});
    const std::array<double, 64> factors = macroblockFactors(quality);
    MsbWordWriter bits;
    // One DC predictor serves all luma blocks and one each serves Cb and Cr. They run on through
    // the whole frame, and copied macroblocks leave them unchanged.
    int predictors[3] = {0, 0, 0};
    int n = 0;
    for (int my = 0; my < picture.height / 16; ++my) {
        for (int mx = 0; mx < picture.width / 16; ++mx, ++n) {
            // Macroblocks past the end of the list get a default DctMotion.
            const DctMotion m = size_t(n) < motion.size() ? motion[size_t(n)] : DctMotion{};
            // Without motion bits the copy flag is ignored and the macroblock is coded in full.
            if (!noMotion) {
                if (m.copy) {
                    bits.put(1, 1);
                    bits.put(0, 1);
                    // The offsets keep their low four bits, so they should lie between -8 and 7.
                    bits.put(uint32_t(m.h) & 0xF, 4);
                    bits.put(uint32_t(m.v) & 0xF, 4);
                    continue;
                }
                bits.put(0, 1);
            }
            for (int b = 0; b < 6; ++b) {
                int samples[64];
                blockSamples(picture, mx, my, b, samples, studio ? 0 : 129);
                std::array<int, 64> levels = ForwardLevels(samples, factors.data());
                int& predictor = predictors[b < 4 ? 0 : b - 3];
                const int differential = std::clamp(levels[0] - predictor, -255, 255);
                // The predictor takes the clamped difference, as a reader will, so both stay in
                // step. A large jump is made up over several blocks: DC level 510 after 0 goes out
                // as 255 and then 255 again.
                predictor += differential;
                // The clamp to 255 keeps the size at 8 or less, the last entry of the size tables.
                const int size = bitLength(std::abs(differential));
                bits.put((b < 4 ? MPEG1_DC_LUMA_SIZE : MPEG1_DC_CHROMA_SIZE)[size]);
                // Negative values are stored with (1 << size) - 1 added, so their top bit is 0:
                // with size 3, 5 becomes 101 and -5 becomes 010. A difference of zero has no value
                // bits.
                if (size > 0)
                    bits.put(uint32_t(differential >= 0 ? differential : differential + (1 << size) - 1), size);
                int run = 0;
                // Zeros are only counted until a level follows; those at the end of a block are
                // not written, as the end mark covers them.
                for (int k = 1; k < 64; ++k) {
                    const int level = std::clamp(levels[size_t(scan[size_t(k)])], -255, 255);
                    if (level == 0) {
                        ++run;
                        continue;
                    }
                    if (const Mpeg1AcCode* code = findAcCode(run, std::abs(level))) {
                        bits.put(code->bits);
                        bits.put(level < 0 ? 1 : 0, 1);
                    } else {
                        bits.put(MPEG1_ESCAPE);
                        // At most 62 zeros can come before the last coefficient, so six bits are
                        // enough.
                        bits.put(uint32_t(run), 6);
                        // Levels from -127 to 127 take one byte. Neither 0 nor 0x80 occurs among
                        // those, so they can introduce a second byte for larger levels: 200
                        // becomes 0, 200 and -200 becomes 0x80, 56.
                        if (level > 127) {
                            bits.put(0, 8);
                            bits.put(uint32_t(level), 8);
                        } else if (level < -127) {
                            bits.put(0x80, 8);
                            bits.put(uint32_t(level + 256), 8);
                        } else {
                            bits.put(uint32_t(level) & 0xFF, 8);
                        }
                    }
                    run = 0;
                }
                bits.put(MPEG1_END_OF_BLOCK);
            }
        }
    }
    // Macroblocks are not aligned, so the stream is turned into bytes only once, at the end of the
    // frame, and fills whole 4-byte words.
    const Bytes data = bits.bytes();
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

}  // namespace kvtest
