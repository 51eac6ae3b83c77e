/*
 * Turns 8-bit pictures into frame bodies held in byte vectors. A key frame is a header, the
 * palette and the pixels run through PackLz, which looks for repeats by hash chains. A delta frame
 * is made in two passes: the first picks a form for each 4 x 4 block and fills the codebooks, the
 * second writes the vectors, the codebooks and one index per block, whose width and numbering
 * depend on the final codebook sizes.
 */
#include "support/VqMovieEncoder.h"

#include <algorithm>

namespace kvtest {

namespace {

void le16(Bytes& out, int value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

// Back-reference limits of the three command forms.
constexpr int SHORT_MAX_DISTANCE = 1024, SHORT_MIN = 3, SHORT_MAX = 10;
// The limits follow from the field widths: distance - 1 fills 14 bits, and length - 4 fills 6 bits
// (67 - 4 = 63).
constexpr int MEDIUM_MAX_DISTANCE = 16384, MEDIUM_MIN = 4, MEDIUM_MAX = 67;
// Here distance - 1 has 17 bits and length - 5 has 10 (1028 - 5 = 1023).
constexpr int LONG_MAX_DISTANCE = 131072, LONG_MIN = 5, LONG_MAX = 1028;
// A run of 112 gives the command byte 0xE0 + 28 - 1 = 0xFB; a longer one would run into 0xFC,
// where the end commands start.
constexpr int MAX_LITERAL_RUN = 112;
// Bounds the candidates tried at each position; a longer match further down the chain is then
// missed, but the output still unpacks to the same data.
constexpr int CHAIN_DEPTH = 48;

// Literal runs of four (up to 112 at a time) until fewer than four are waiting.
void flushLiteralRuns(Bytes& out, const Bytes& data, size_t& from, size_t to) {
    while (to - from >= 4) {
        // With 10 bytes waiting, run is 8, the command is 0xE1 and two bytes stay behind for the
        // next command.
        const size_t run = std::min<size_t>((to - from) / 4 * 4, MAX_LITERAL_RUN);
        out.push_back(uint8_t(0xE0 + run / 4 - 1));
        out.insert(out.end(), data.begin() + long(from), data.begin() + long(from + run));
        from += run;
    }
}

}  // namespace

void LsbBitWriter::put(uint32_t value, int bits) {
    for (int i = 0; i < bits; ++i, ++m_bit) {
        // m_bit counts all bits written so far, so a new byte starts at each multiple of 8.
        // Putting 5 in 3 bits and then 1 in 2 bits gives the byte 0x0D.
        if (m_bit % 8 == 0) m_bytes.push_back(0);
        if ((value >> i) & 1) m_bytes.back() |= uint8_t(1 << (m_bit % 8));
    }
}

Bytes PackLz(const Bytes& data, bool longHeader) {
    Bytes out = {uint8_t(longHeader ? 0x11 : 0x10), 0xFB};
    if (longHeader) out.insert(out.end(), {0, 0, 0});
    // Three bytes, high byte first, hold sizes up to 16,777,215.
    out.push_back(uint8_t(data.size() >> 16));
    out.push_back(uint8_t(data.size() >> 8));
    out.push_back(uint8_t(data.size()));

    // Positions by their first three bytes, newest first.
    std::vector<int> head(1 << 16, -1), chain(data.size(), -1);
    auto hashAt = [&](size_t i) { return ((data[i] << 8) ^ (data[i + 1] << 4) ^ data[i + 2]) & 0xFFFF; };
    auto insert = [&](size_t i) {
        // The last two positions have no three bytes to hash and are never match starts.
        if (i + 2 >= data.size()) return;
        const int h = hashAt(i);
        chain[i] = head[h];
        head[h] = int(i);
    };

    // The bytes from literalFrom up to i are those passed over but not yet written.
    size_t literalFrom = 0, i = 0;
    while (i < data.size()) {
        int bestLength = 0, bestDistance = 0;
        if (i + 2 < data.size()) {
            int depth = 0;
            for (int candidate = head[hashAt(i)]; candidate >= 0 && depth < CHAIN_DEPTH;
                 candidate = chain[size_t(candidate)], ++depth) {
                const int distance = int(i) - candidate;
                if (distance > LONG_MAX_DISTANCE) break;
                int length = 0;
                // The comparison may run past i into the bytes being matched, so a match can be
                // longer than its distance: a long run of one value becomes a copy at distance 1.
                // Hash collisions do no harm, as the bytes themselves are compared.
                while (i + size_t(length) < data.size() && length < LONG_MAX &&
                       data[size_t(candidate) + size_t(length)] == data[i + size_t(length)])
                    ++length;
                // A match counts only if some command can hold it: 3 bytes at distance 2000 are
                // refused, 4 are taken.
                const bool fits = (distance <= SHORT_MAX_DISTANCE && length >= SHORT_MIN) ||
                                  (distance <= MEDIUM_MAX_DISTANCE && length >= MEDIUM_MIN) || length >= LONG_MIN;
                // Candidates come newest first, so the strict comparison keeps the nearest of
                // equally long matches.
                if (fits && length > bestLength) bestLength = length, bestDistance = distance;
            }
        }
        if (bestLength == 0) {
            insert(i++);
            continue;
        }
        // The waiting literals: runs of four, then up to three inside the command.
        flushLiteralRuns(out, data, literalFrom, i);
        const int literals = int(i - literalFrom);
        const int d = bestDistance - 1;
        if (bestDistance <= SHORT_MAX_DISTANCE && bestLength <= SHORT_MAX) {
            // Distance 300, length 5 and 2 literals give d = 299 (0x12B) and the bytes 0x2A, 0x2B;
            // bits 8 and 9 of d move to bits 5 and 6.
            out.push_back(uint8_t(((d >> 3) & 0x60) | ((bestLength - 3) << 2) | literals));
            out.push_back(uint8_t(d));
        } else if (bestDistance <= MEDIUM_MAX_DISTANCE && bestLength <= MEDIUM_MAX) {
            out.push_back(uint8_t(0x80 | (bestLength - 4)));
            out.push_back(uint8_t(literals << 6 | (d >> 8)));
            out.push_back(uint8_t(d));
        } else {
            const int l = bestLength - 5;
            // Bit 16 of d lands in bit 4, and bits 8 and 9 of l in bits 2 and 3. Distance 20000
            // and length 300 without literals give 0xC4, 0x4E, 0x1F, 0x27.
            out.push_back(uint8_t(0xC0 | ((d >> 12) & 0x10) | ((l >> 8) << 2) | literals));
            out.push_back(uint8_t(d >> 8));
            out.push_back(uint8_t(d));
            out.push_back(uint8_t(l));
        }
        out.insert(out.end(), data.begin() + long(literalFrom), data.begin() + long(i));
        // Positions inside the match are indexed as well, so later matches can start there.
        for (int k = 0; k < bestLength; ++k) insert(i + size_t(k));
        i += size_t(bestLength);
        literalFrom = i;
    }
    flushLiteralRuns(out, data, literalFrom, data.size());
    // Fewer than four bytes are left after the flush, so their number fits the low two bits: two
    // make 0xFE.
    out.push_back(uint8_t(0xFC | (data.size() - literalFrom)));
    out.insert(out.end(), data.begin() + long(literalFrom), data.end());
    return out;
}

Bytes VqKeyFrame(const IndexPicture& picture, const std::vector<Rgb>& palette, bool longHeader) {
    Bytes out;
    le16(out, picture.width);
    le16(out, picture.height);
    le16(out, 0);
    le16(out, int(palette.size()));
    out.insert(out.end(), 4, 0);
    for (const Rgb& c : palette) out.insert(out.end(), c.begin(), c.end());
    const Bytes packed = PackLz(picture.pixels, longHeader);
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

Bytes VqDeltaFrame(const IndexPicture& previous, const IndexPicture& current,
                   const std::vector<std::array<int, 2>>& vectors, VqDeltaStats* stats, int indexBits) {
    const int w = current.width, h = current.height, m = int(vectors.size());
    std::vector<std::array<uint8_t, 16>> plain, fourColour;
    std::vector<uint32_t> fourSelectors;
    std::vector<std::array<uint8_t, 4>> fourColours;
    // Per block: the vector number, or the plain or four-colour entry (resolved after).
    struct Choice {
        int kind, number;
    };
    std::vector<Choice> choices;
    // Only whole blocks are coded; pixels beyond the last multiple of 4 are left out.
    for (int by = 0; by < h / 4; ++by) {
        for (int bx = 0; bx < w / 4; ++bx) {
            std::array<uint8_t, 16> block;
            for (int p = 0; p < 16; ++p) block[size_t(p)] = current.at(4 * bx + p % 4, 4 * by + p / 4);
            int found = -1;
            for (int k = 0; k < m && found < 0; ++k) {
                const int sx = 4 * bx + vectors[size_t(k)][0], sy = 4 * by + vectors[size_t(k)][1];
                // A vector whose source block leaves the picture is skipped. The bounds are those
                // of current, so previous must have the same size.
                if (sx < 0 || sy < 0 || sx + 4 > w || sy + 4 > h) continue;
                bool same = true;
                for (int p = 0; p < 16 && same; ++p) same = previous.at(sx + p % 4, sy + p / 4) == block[size_t(p)];
                if (same) found = k;
            }
            if (found >= 0) {
                choices.push_back({0, found});
                continue;
            }
            std::array<uint8_t, 4> colours{};
            int count = 0;
            bool fits = true;
            for (uint8_t v : block) {
                if (std::find(colours.begin(), colours.begin() + count, v) != colours.begin() + count) continue;
                if (count == 4) {
                    fits = false;
                    break;
                }
                colours[size_t(count++)] = v;
            }
            if (fits) {
                // Pixel 15 - j is colour (selector >> 2j) & 3.
                uint32_t selector = 0;
                for (int j = 0; j < 16; ++j) {
                    const uint8_t v = block[size_t(15 - j)];
                    // Each pixel's colour is among the first count entries, so the search finds it
                    // before any zero filling. A block that differs only in its last pixel gets
                    // selector 1.
                    const uint32_t c = uint32_t(std::find(colours.begin(), colours.end(), v) - colours.begin());
                    selector |= c << (2 * j);
                }
                fourColours.push_back(colours);
                fourSelectors.push_back(selector);
                choices.push_back({2, int(fourColours.size()) - 1});
            } else {
                plain.push_back(block);
                choices.push_back({1, int(plain.size()) - 1});
            }
        }
    }
    const int p = int(plain.size()), q = int(fourColours.size());
    const int largest = std::max(m + p + q - 1, 0);
    // With m = 3, p = 2 and q = 4 the largest index is 8, which needs 4 bits.
    int bits = 1;
    while ((1 << bits) <= largest) ++bits;
    if (indexBits > bits) bits = indexBits;

    Bytes out;
    le16(out, m);
    le16(out, p);
    le16(out, q);
    le16(out, bits);
    out.insert(out.end(), 4, 0);
    LsbBitWriter vectorBits;
    for (const auto& v : vectors) {
        // Ten bits in two's complement: -1 is stored as 0x3FF, and -512 to 511 keep their sign.
        vectorBits.put(uint32_t(v[0]) & 0x3FF, 10);
        vectorBits.put(uint32_t(v[1]) & 0x3FF, 10);
    }
    Bytes vectorBytes = vectorBits.bytes();
    // Pads to whole 32-bit words: one vector takes 20 bits, or 3 bytes, and is filled up to 4.
    vectorBytes.resize(size_t(4 * ((20 * m + 31) / 32)), 0);
    out.insert(out.end(), vectorBytes.begin(), vectorBytes.end());
    for (const auto& block : plain) out.insert(out.end(), block.begin(), block.end());
    for (int n = 0; n < q; ++n) {
        out.insert(out.end(), fourColours[size_t(n)].begin(), fourColours[size_t(n)].end());
        for (int b = 0; b < 4; ++b) out.push_back(uint8_t(fourSelectors[size_t(n)] >> (8 * b)));
    }
    LsbBitWriter indices;
    for (const Choice& c : choices) {
        // Vectors come first, then plain blocks, then four-colour ones. With m = 3 and p = 2,
        // four-colour entry 1 has index 6.
        const int index = c.kind == 0 ? c.number : c.kind == 1 ? m + c.number : m + p + c.number;
        indices.put(uint32_t(index), bits);
    }
    const Bytes indexBytes = indices.bytes();
    out.insert(out.end(), indexBytes.begin(), indexBytes.end());
    if (stats) {
        stats->motion = 0;
        for (const Choice& c : choices) stats->motion += c.kind == 0;
        stats->plain = p;
        stats->fourColour = q;
        stats->bits = bits;
    }
    return out;
}

}  // namespace kvtest
