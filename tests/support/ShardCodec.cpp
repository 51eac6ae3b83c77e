/*
 * Builds and splits packets, Huffman-codes them and applies the stream ciphers of a connection.
 * PacketWriter and splitPackets() share one length table, so what finish() lays out is what the
 * splitter expects. HuffmanWriter turns a packet into whole bytes of code. The three streams are
 * XOR ciphers keyed from the seed that seedFromBytes() assembles; they carry their position from
 * call to call, so a direction needs one object of its own that sees every byte once and in order.
 */
#include "support/ShardCodec.h"

#include <nettle/md5.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

namespace shard {

namespace {

// -1: the packet carries its length. Ids 0x00 to 0xCC, sixteen to a line.
const int kLengths[205] = {
    104, 5, 7, -1, 2, 5, 5, 7, 14, 5, 11, 266, -1, 3, -1, 61,
    215, -1, -1, 10, 6, 9, 1, -1, -1, -1, -1, 37, -1, 5, 4, 8,
    19, 8, 3, 26, 7, 20, 5, 2, 5, 1, 5, 2, 2, 17, 15, 10,
    5, 1, 2, 2, 10, 653, -1, 8, 7, 9, -1, -1, -1, 2, 37, -1,
    201, -1, -1, 553, 713, 5, -1, 11, 73, 93, 5, 9, -1, -1, 6, 2,
    -1, -1, -1, 2, 12, 1, 11, 110, 106, -1, -1, 4, 2, 73, -1, 49,
    5, 9, 15, 13, 1, 4, -1, 21, -1, -1, 3, 9, 19, 3, 14, -1,
    28, -1, 5, 2, -1, 35, 16, 17, -1, 9, -1, 2, -1, 13, 2, -1,
    62, -1, 2, 39, 69, 2, -1, -1, 66, -1, -1, -1, 11, -1, -1, -1,
    19, 65, -1, 99, -1, 9, -1, 2, -1, 26, -1, 258, 309, 51, -1, -1,
    3, 9, 9, 9, 149, -1, -1, 4, -1, -1, 5, -1, -1, -1, -1, 13,
    -1, -1, -1, -1, -1, 64, 9, -1, -1, 3, 6, 9, 3, -1, -1, -1,
    36, -1, -1, -1, 6, 203, 1, 49, 2, 6, 6, 7, -1,
};

// The code of each symbol, its bits in the order they go out.
const char* const kCodes[257] = {
    "00", "11111", "100010", "0110100", "1110101", "101000", "111011", "0110010",
    "11100000", "01100010", "1010110", "01111001", "110011101", "10010111", "101010", "1010111",
    "01110001", "01011011", "111001100", "10100111", "0100101", "1001111", "01100110", "01111101",
    "110010001", "111001110", "0111111", "010010000", "01011001", "01111011", "10010001", "11000110",
    "101101", "110000110", "01101111", "010010011", "0111001100", "01011010", "0110101110", "0111000000",
    "101001000", "101001010", "010000010", "0110011111", "101110001", "100100000", "011100111", "0111110011",
    "101001011", "100000000", "110010000", "010011", "101100001", "100100101", "100110011", "110010101",
    "101110011", "111001010", "010000110", "111101001", "011011011", "111101100", "010001011", "010000101",
    "01010", "10010110", "10011100", "111000011", "110011100", "010001111", "110001111", "010010001",
    "010000111", "011000110", "101110111", "010001001", "011010110", "010001100", "111101110", "111101011",
    "010000100", "101100100", "101110101", "111001101", "01011110", "010001000", "100101011", "101110010",
    "100001010", "010001101", "100111010", "100011100", "0111100001", "0111100000", "110000111", "0111011100",
    "0111011111", "1110100", "110011111", "10001101", "11100100", "1111001", "011101010", "011100001",
    "01000000", "1000001", "100001011", "010110000", "01101010", "11000001", "1110001", "1111000",
    "10110001", "101001100", "1000011", "01110110", "1100110", "1001101", "010001010", "101111",
    "11001001", "011001110", "101001001", "101100000", "0110111010", "0110011110", "1110011111", "011100101",
    "110010100", "110000100", "100100110", "0110000", "01101100", "100100001", "111101000", "0111000001",
    "0100011101", "0101100011", "1110000101", "1111011011", "0101111101", "0100000110", "1110010111", "1001001110",
    "0101110", "10011000", "1100111100", "1100101110", "0111101001", "010111111", "1111011111", "0111011101",
    "1100101101", "1011101101", "1100001011", "0100000111", "1011101000", "1111011110", "0100100101", "0111101000",
    "011101001", "0111001101", "0110110101", "101100101", "1000110010", "1011100001", "01110101110", "01111000110",
    "01111100010", "1000000101", "1010011010", "1001001000", "1011001101", "1000111011", "01111000101", "1001010001",
    "1011101001", "1001010010", "111101010", "01110100000", "01110010001", "1000111100", "01110010010", "01111010101",
    "1000110011", "1011001100", "01110010000", "0110111011", "01110100001", "01111000100", "1000010001", "1000000011",
    "100101010", "1000110001", "01111100000", "1010011011", "01111010111", "1000000010", "01110101101", "1000010011",
    "1001010011", "1100101100", "1000111101", "1000111111", "1100101111", "0100011100", "1110000100", "1100011100",
    "0101111100", "1100001010", "1011100000", "1001110110", "1001010000", "01111100011", "1110010110", "0110001111",
    "1000000100", "1000000110", "1000110000", "1001100101", "1000010010", "1000111110", "01110101100", "01110010011",
    "01111100001", "0111011110", "01111010110", "1100011101", "01111100101", "01111100100", "1000000111", "01111000111",
    "1001110111", "01111010100", "11000000", "0101100010", "1111011010", "0100100100", "0110110100", "1001100100",
    "1100111101", "0111010001", "0110101111", "1110011110", "1001001111", "01101110011", "1001001001", "01101110010",
    "101100111", "1000010000", "1000111010", "0110111000", "01110101111", "0110001110", "1011101100", "1100010",
    "1101",
};

// Written in lower case because readLoginKeys() lowers the name it read before comparing; the
// index here is the index in LoginKeys::k.
const char* const kKeyNames[7] = {"loginkey1", "loginkey2", "loginkey3", "loginkey4",
                                  "loginkey5", "loginkey6", "loginkey7"};

}  // namespace

// Positive is a fixed size including the id byte, -1 means the size is in bytes 1 and 2, and 0
// marks an id beyond the table.
int packetLength(unsigned id) { return id < 205 ? kLengths[id] : 0; }

// Cuts whole packets off the front and stops at an unknown id or an incomplete packet; taken tells
// how many bytes were used, so the caller can keep the rest. For 03 00 05 41 42 01, id 0x03
// carries its length 5 and gives one packet; id 0x01 needs 5 bytes but has 1, so taken is 5.
std::vector<Bytes> splitPackets(const Bytes& stream, size_t* taken) {
    std::vector<Bytes> out;
    size_t at = 0;
    while (at < stream.size()) {
        const int fixed = packetLength(stream[at]);
        size_t len = fixed > 0 ? size_t(fixed) : 0;
        // The length field can be read only once three bytes are there; until then len stays 0 and
        // the loop ends.
        if (fixed < 0 && at + 3 <= stream.size()) len = size_t(stream[at + 1]) << 8 | stream[at + 2];
        if (len == 0 || at + len > stream.size()) break;
        out.emplace_back(stream.begin() + long(at), stream.begin() + long(at + len));
        at += len;
    }
    if (taken) *taken = at;
    return out;
}

PacketWriter::PacketWriter(uint8_t id) {
    m_bytes.push_back(id);
    // Holds the place of the length field, so that payload starts at offset 3; finish() fills it
    // in.
    if (packetLength(id) < 0) {
        m_bytes.push_back(0);
        m_bytes.push_back(0);
    }
}

PacketWriter& PacketWriter::u8(uint8_t v) {
    m_bytes.push_back(v);
    return *this;
}

// High byte first; u32() builds on this, so 0x01020304 goes out as 01 02 03 04.
PacketWriter& PacketWriter::u16(uint16_t v) { return u8(uint8_t(v >> 8)).u8(uint8_t(v)); }

PacketWriter& PacketWriter::u32(uint32_t v) { return u16(uint16_t(v >> 16)).u16(uint16_t(v)); }

PacketWriter& PacketWriter::raw(const void* data, size_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), p, p + n);
    return *this;
}

// Writes exactly width bytes: longer text is cut, shorter text is filled with zeros. Text that
// fills the width gets no 0 after it.
PacketWriter& PacketWriter::ascii(std::string_view text, size_t width) {
    for (size_t i = 0; i < width; ++i) {
        u8(i < text.size() ? uint8_t(text[i]) : 0);
    }
    return *this;
}

// Adds the units alone, with no terminator; a caller that needs one writes u16(0).
PacketWriter& PacketWriter::utf16be(std::u16string_view text) {
    for (char16_t c : text) {
        u16(uint16_t(c));
    }
    return *this;
}

// Works on a copy, so the writer can be extended and finished again. A variable packet gets its
// total size, header included: id 0x03 with two payload bytes becomes 03 00 05 and the two bytes.
// A short fixed packet is filled with zeros, so id 0x01 grows to 5 bytes; one already too long is
// left as it is.
Bytes PacketWriter::finish() const {
    Bytes out = m_bytes;
    const int length = packetLength(out[0]);
    if (length < 0) {
        out[1] = uint8_t(out.size() >> 8);
        out[2] = uint8_t(out.size());
    } else if (out.size() < size_t(length)) {
        out.resize(size_t(length), 0);
    }
    return out;
}

unsigned huffmanCodeLength(unsigned symbol) { return symbol < 257 ? unsigned(std::strlen(kCodes[symbol])) : 0; }

// Bits fill a byte from the top: the first goes to 0x80, the eighth to 0x01, and the ninth opens a
// new byte.
void HuffmanWriter::putBit(unsigned bit) {
    if (m_bitCount % 8 == 0) {
        m_out.push_back(0);
    }
    if (bit) {
        m_out.back() |= uint8_t(0x80u >> (m_bitCount % 8));
    }
    ++m_bitCount;
}

// The symbol must be at most 256, since the table is read without a check.
void HuffmanWriter::putCode(unsigned symbol) {
    for (const char* c = kCodes[symbol]; *c; ++c) {
        putBit(*c == '1');
    }
}

// Symbol 256 ends the packet, then the top bits of fill complete the last byte, so the next packet
// starts on a byte boundary. The single byte 0x00 gives 00, then 1101, and with fill 0x80 the bits
// 10: 00110110, or 0x36. No fill is added when the codes end on a boundary.
void HuffmanWriter::packet(const uint8_t* data, size_t n, uint8_t fill) {
    for (size_t i = 0; i < n; ++i) {
        putCode(data[i]);
    }
    putCode(256);
    for (unsigned i = 0; m_bitCount % 8 != 0; ++i) {
        putBit((fill >> (7 - i)) & 1);
    }
}

// True only when all seven names were found. Lines without '=' and unknown names are passed over,
// and a repeated name takes its last value. On false, keys may already hold some of the values.
bool readLoginKeys(std::string_view text, LoginKeys& keys) {
    bool seen[7] = {};
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const size_t eq = line.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        std::string name = line.substr(0, eq);
        for (char& c : name) {
            if (c >= 'A' && c <= 'Z') {
                c = char(c - 'A' + 'a');
            }
        }
        for (int i = 0; i < 7; ++i) {
            if (name == kKeyNames[i]) {
                // Base 0 lets the prefix choose: 0x for hexadecimal, a leading 0 for octal,
                // otherwise decimal.
                keys.k[i] = uint32_t(std::strtoul(line.c_str() + eq + 1, nullptr, 0));
                seen[i] = true;
            }
        }
    }
    for (bool s : seen) {
        if (!s) {
            return false;
        }
    }
    return true;
}

// The halves of the seed and their complements are mixed with the low 16 bits of the first four
// keys. Seed 0x12345678 gives lo 0x5678, notLo 0xA987, hi 0x1234 and notHi 0xEDCB; note that k[3]
// goes with hi and k[2] with notHi.
LoginStream::LoginStream(uint32_t seed, const LoginKeys& keys)
    : m_x(keys.k[4]), m_y(keys.k[5]), m_z(keys.k[6]) {
    const uint32_t lo = seed & 0xffff, hi = seed >> 16;
    const uint32_t notLo = lo ^ 0xffff, notHi = hi ^ 0xffff;
    m_a = (lo ^ (keys.k[0] & 0xffff)) | ((notLo ^ (keys.k[1] & 0xffff)) << 16);
    m_b = (hi ^ (keys.k[3] & 0xffff)) | ((notHi ^ (keys.k[2] & 0xffff)) << 16);
}

void LoginStream::decipher(uint8_t* data, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        data[i] ^= uint8_t(m_a);
        // Both low bits are taken before either word changes, because each word shifts in the
        // other's old bit. m_b is shifted twice, with the same bit of m_a each time. The data
        // never enters the state, so only the number of bytes moves it on.
        const uint32_t aLow = m_a & 1, bLow = m_b & 1;
        uint32_t b = (m_b >> 1) | (aLow << 31);
        b ^= m_x;
        b = (b >> 1) | (aLow << 31);
        b ^= m_y;
        m_a = ((m_a >> 1) | (bLow << 31)) ^ m_z;
        m_b = b;
    }
}

GameStream::GameStream(uint32_t seed) {
    uint8_t key[16];
    for (int i = 0; i < 16; ++i) {
        // Repeats the seed four times, high byte first: 0x01020304 gives 01 02 03 04 over and
        // over.
        key[i] = uint8_t(seed >> (24 - 8 * (i % 4)));
    }
    twofish_set_key(&m_key, sizeof key, key);
    for (int i = 0; i < 256; ++i) {
        m_block[i] = uint8_t(i);
    }
    for (int b = 0; b < 256; b += 16) {
        twofish_encrypt(&m_key, 16, m_block + b, m_block + b);
    }
    // Kept apart because decipher() overwrites m_block when it refills, while PadStream needs the
    // first table.
    std::memcpy(m_firstPad, m_block, sizeof m_firstPad);
}

void GameStream::decipher(uint8_t* data, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        // After 256 bytes the used table is itself encrypted in place to make the next one, so
        // tables can't be skipped or made out of order.
        if (m_used == 256) {
            for (int b = 0; b < 256; b += 16) {
                twofish_encrypt(&m_key, 16, m_block + b, m_block + b);
            }
            m_used = 0;
        }
        data[i] ^= m_block[m_used++];
    }
}

PadStream::PadStream(uint32_t seed) {
    // A temporary stream made just for its first table, whose MD5 digest is the 16-byte pad; no
    // live GameStream is moved on.
    GameStream game(seed);
    md5_ctx md5;
    md5_init(&md5);
    md5_update(&md5, 256, game.firstPad());
    md5_digest(&md5, 16, m_pad);
}

void PadStream::encipher(uint8_t* data, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        // The pad repeats every 16 bytes, and m_sent runs on across calls, so sending in several
        // pieces gives the same bytes as sending at once.
        data[i] ^= m_pad[m_sent++ & 15];
    }
}

// The first byte on the wire is the highest: 12 34 56 78 gives 0x12345678.
uint32_t seedFromBytes(const uint8_t bytes[4]) {
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
}

}  // namespace shard
