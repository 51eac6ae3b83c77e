#include "net/Huffman.h"

#include <cstring>

#include "app/KVReport.h"

// Symbol by symbol, 0x00 to 0xFF and then the end symbol.
const HuffmanCode HuffmanTable[HUFFMAN_SYMBOL_COUNT] = {
    {2, 0x000}, {5, 0x01F}, {6, 0x022}, {7, 0x034}, {7, 0x075}, {6, 0x028}, {6, 0x03B}, {7, 0x032},
    {8, 0x0E0}, {8, 0x062}, {7, 0x056}, {8, 0x079}, {9, 0x19D}, {8, 0x097}, {6, 0x02A}, {7, 0x057},
    {8, 0x071}, {8, 0x05B}, {9, 0x1CC}, {8, 0x0A7}, {7, 0x025}, {7, 0x04F}, {8, 0x066}, {8, 0x07D},
    {9, 0x191}, {9, 0x1CE}, {7, 0x03F}, {9, 0x090}, {8, 0x059}, {8, 0x07B}, {8, 0x091}, {8, 0x0C6},
    {6, 0x02D}, {9, 0x186}, {8, 0x06F}, {9, 0x093}, {10, 0x1CC}, {8, 0x05A}, {10, 0x1AE}, {10, 0x1C0},
    {9, 0x148}, {9, 0x14A}, {9, 0x082}, {10, 0x19F}, {9, 0x171}, {9, 0x120}, {9, 0x0E7}, {10, 0x1F3},
    {9, 0x14B}, {9, 0x100}, {9, 0x190}, {6, 0x013}, {9, 0x161}, {9, 0x125}, {9, 0x133}, {9, 0x195},
    {9, 0x173}, {9, 0x1CA}, {9, 0x086}, {9, 0x1E9}, {9, 0x0DB}, {9, 0x1EC}, {9, 0x08B}, {9, 0x085},
    {5, 0x00A}, {8, 0x096}, {8, 0x09C}, {9, 0x1C3}, {9, 0x19C}, {9, 0x08F}, {9, 0x18F}, {9, 0x091},
    {9, 0x087}, {9, 0x0C6}, {9, 0x177}, {9, 0x089}, {9, 0x0D6}, {9, 0x08C}, {9, 0x1EE}, {9, 0x1EB},
    {9, 0x084}, {9, 0x164}, {9, 0x175}, {9, 0x1CD}, {8, 0x05E}, {9, 0x088}, {9, 0x12B}, {9, 0x172},
    {9, 0x10A}, {9, 0x08D}, {9, 0x13A}, {9, 0x11C}, {10, 0x1E1}, {10, 0x1E0}, {9, 0x187}, {10, 0x1DC},
    {10, 0x1DF}, {7, 0x074}, {9, 0x19F}, {8, 0x08D}, {8, 0x0E4}, {7, 0x079}, {9, 0x0EA}, {9, 0x0E1},
    {8, 0x040}, {7, 0x041}, {9, 0x10B}, {9, 0x0B0}, {8, 0x06A}, {8, 0x0C1}, {7, 0x071}, {7, 0x078},
    {8, 0x0B1}, {9, 0x14C}, {7, 0x043}, {8, 0x076}, {7, 0x066}, {7, 0x04D}, {9, 0x08A}, {6, 0x02F},
    {8, 0x0C9}, {9, 0x0CE}, {9, 0x149}, {9, 0x160}, {10, 0x1BA}, {10, 0x19E}, {10, 0x39F}, {9, 0x0E5},
    {9, 0x194}, {9, 0x184}, {9, 0x126}, {7, 0x030}, {8, 0x06C}, {9, 0x121}, {9, 0x1E8}, {10, 0x1C1},
    {10, 0x11D}, {10, 0x163}, {10, 0x385}, {10, 0x3DB}, {10, 0x17D}, {10, 0x106}, {10, 0x397}, {10, 0x24E},
    {7, 0x02E}, {8, 0x098}, {10, 0x33C}, {10, 0x32E}, {10, 0x1E9}, {9, 0x0BF}, {10, 0x3DF}, {10, 0x1DD},
    {10, 0x32D}, {10, 0x2ED}, {10, 0x30B}, {10, 0x107}, {10, 0x2E8}, {10, 0x3DE}, {10, 0x125}, {10, 0x1E8},
    {9, 0x0E9}, {10, 0x1CD}, {10, 0x1B5}, {9, 0x165}, {10, 0x232}, {10, 0x2E1}, {11, 0x3AE}, {11, 0x3C6},
    {11, 0x3E2}, {10, 0x205}, {10, 0x29A}, {10, 0x248}, {10, 0x2CD}, {10, 0x23B}, {11, 0x3C5}, {10, 0x251},
    {10, 0x2E9}, {10, 0x252}, {9, 0x1EA}, {11, 0x3A0}, {11, 0x391}, {10, 0x23C}, {11, 0x392}, {11, 0x3D5},
    {10, 0x233}, {10, 0x2CC}, {11, 0x390}, {10, 0x1BB}, {11, 0x3A1}, {11, 0x3C4}, {10, 0x211}, {10, 0x203},
    {9, 0x12A}, {10, 0x231}, {11, 0x3E0}, {10, 0x29B}, {11, 0x3D7}, {10, 0x202}, {11, 0x3AD}, {10, 0x213},
    {10, 0x253}, {10, 0x32C}, {10, 0x23D}, {10, 0x23F}, {10, 0x32F}, {10, 0x11C}, {10, 0x384}, {10, 0x31C},
    {10, 0x17C}, {10, 0x30A}, {10, 0x2E0}, {10, 0x276}, {10, 0x250}, {11, 0x3E3}, {10, 0x396}, {10, 0x18F},
    {10, 0x204}, {10, 0x206}, {10, 0x230}, {10, 0x265}, {10, 0x212}, {10, 0x23E}, {11, 0x3AC}, {11, 0x393},
    {11, 0x3E1}, {10, 0x1DE}, {11, 0x3D6}, {10, 0x31D}, {11, 0x3E5}, {11, 0x3E4}, {10, 0x207}, {11, 0x3C7},
    {10, 0x277}, {11, 0x3D4}, {8, 0x0C0}, {10, 0x162}, {10, 0x3DA}, {10, 0x124}, {10, 0x1B4}, {10, 0x264},
    {10, 0x33D}, {10, 0x1D1}, {10, 0x1AF}, {10, 0x39E}, {10, 0x24F}, {11, 0x373}, {10, 0x249}, {11, 0x372},
    {9, 0x167}, {10, 0x210}, {10, 0x23A}, {10, 0x1B8}, {11, 0x3AF}, {10, 0x18E}, {10, 0x2EC}, {7, 0x062},
    {4, 0x00D},
};

namespace {

constexpr size_t kWindowSize = size_t(1) << HUFFMAN_LONGEST_CODE;

// Indexed by the next 11 bits of the stream: the symbol those bits begin with (upper bits)
// and its code length (low 4 bits). A complete prefix code fills every entry.
uint16_t g_decodeTable[kWindowSize];

// Also indexed by the next 11 bits: the run of whole byte symbols (up to 4) that those bits
// hold, stopping before the end symbol, and the bits they take. A run of 0 means the window
// begins with the end symbol.
struct SymbolRun {
    uint8_t symbols[4];
    uint8_t count;
    uint8_t bits;
};
SymbolRun g_runTable[kWindowSize];

bool g_tableBuilt = false;

// Eight bytes as one big-endian number.
inline uint64_t loadBigEndian64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    v = __builtin_bswap64(v);
#endif
    return v;
}

// The 11 bits starting at bit `bit` of raw (bit 0 = most significant bit of raw[0]); bits past
// the end of raw read as 0.
inline unsigned peekWindow(const uint8_t* raw, size_t rawLength, size_t bit) {
    const size_t at = bit >> 3;
    uint64_t word = 0;
    if (at + 8 <= rawLength) {
        word = loadBigEndian64(raw + at);
    } else {
        for (size_t i = 0; i < 8; ++i) {
            word = (word << 8) | (at + i < rawLength ? raw[at + i] : 0);
        }
    }
    return static_cast<unsigned>((word << (bit & 7)) >> (64 - HUFFMAN_LONGEST_CODE));
}

void buildRunTable() {
    for (size_t window = 0; window < kWindowSize; ++window) {
        SymbolRun run = {};
        unsigned used = 0;
        while (run.count < 4) {
            const uint16_t entry = g_decodeTable[(window << used) & (kWindowSize - 1)];
            const unsigned length = entry & 0xF;
            const unsigned symbol = entry >> 4;
            if (length > HUFFMAN_LONGEST_CODE - used || symbol == HUFFMAN_END_SYMBOL) {
                break;
            }
            run.symbols[run.count++] = static_cast<uint8_t>(symbol);
            used += length;
        }
        run.bits = static_cast<uint8_t>(used);
        g_runTable[window] = run;
    }
}

}  // namespace

bool BuildHuffmanTree() {
    if (g_tableBuilt) {
        return true;
    }
    static uint16_t table[kWindowSize];
    bool filled[kWindowSize] = {};
    for (unsigned symbol = 0; symbol < HUFFMAN_SYMBOL_COUNT; ++symbol) {
        const HuffmanCode& code = HuffmanTable[symbol];
        if (code.bits == 0 || code.bits > HUFFMAN_LONGEST_CODE) {
            KVReport::error("BuildHuffmanTree: symbol %u has a code of %u bits.\n", symbol, unsigned(code.bits));
            return false;
        }
        const unsigned spread = HUFFMAN_LONGEST_CODE - code.bits;
        const size_t first = size_t(code.value) << spread;
        for (size_t i = first; i < first + (size_t(1) << spread); ++i) {
            if (filled[i]) {
                KVReport::error("BuildHuffmanTree: the code of symbol %u is the prefix of another.\n", symbol);
                return false;
            }
            filled[i] = true;
            table[i] = static_cast<uint16_t>((symbol << 4) | code.bits);
        }
    }
    for (size_t i = 0; i < kWindowSize; ++i) {
        if (!filled[i]) {
            KVReport::error("BuildHuffmanTree: the code table leaves bit patterns without a symbol.\n");
            return false;
        }
        g_decodeTable[i] = table[i];
    }
    buildRunTable();
    g_tableBuilt = true;
    return true;
}

HuffmanDecoder::HuffmanDecoder() { BuildHuffmanTree(); }

size_t HuffmanDecoder::Decode(const uint8_t* raw, size_t rawLength, uint8_t* out, size_t& outLength,
                              size_t outCapacity) {
    if (!g_tableBuilt || rawLength == 0) {
        return 0;
    }
    const size_t totalBits = rawLength * 8;
    size_t bit = m_bitPosition;
    size_t written = outLength;

    // While 8 whole bytes lie ahead and 4 bytes of room remain: whole runs of symbols at once,
    // taken from a 64-bit window of the stream that is refilled when fewer than 11 bits are left.
    // The run's symbols are stored 4 at a time; only `count` of them are kept.
    if ((bit >> 3) + 8 <= rawLength) {
        uint64_t window = loadBigEndian64(raw + (bit >> 3)) << (bit & 7);
        unsigned left = 64 - unsigned(bit & 7);
        while (outCapacity - written >= 4) {
            if (left < HUFFMAN_LONGEST_CODE) {
                if ((bit >> 3) + 8 > rawLength) {
                    break;
                }
                window = loadBigEndian64(raw + (bit >> 3)) << (bit & 7);
                left = 64 - unsigned(bit & 7);
            }
            const SymbolRun& run = g_runTable[window >> (64 - HUFFMAN_LONGEST_CODE)];
            if (run.count > 0) {
                std::memcpy(out + written, run.symbols, 4);
                written += run.count;
                bit += run.bits;
                window <<= run.bits;
                left -= run.bits;
            } else {
                // The end symbol: skip the rest of its byte, and read on from the next.
                bit = (bit + (g_decodeTable[window >> (64 - HUFFMAN_LONGEST_CODE)] & 0xF) + 7) & ~size_t(7);
                left = 0;
            }
        }
    }

    // The tail, symbol by symbol.
    while (bit < totalBits && written < outCapacity) {
        const uint16_t entry = g_decodeTable[peekWindow(raw, rawLength, bit)];
        const unsigned length = entry & 0xF;
        if (bit + length > totalBits) {
            break;  // the rest of this code has not arrived yet
        }
        bit += length;
        const unsigned symbol = entry >> 4;
        if (symbol == HUFFMAN_END_SYMBOL) {
            bit = (bit + 7) & ~size_t(7);
            continue;
        }
        out[written++] = static_cast<uint8_t>(symbol);
    }
    outLength = written;
    m_bitPosition = static_cast<unsigned>(bit & 7);
    return bit >> 3;
}
