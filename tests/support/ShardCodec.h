// The test shard's side of the wire: what a login or game server does to the bytes it sends
// and receives. It is the server's own code, kept apart from the client's so that a mistake
// in one shows up as a mismatch against the other.
//
//   client -> server, login mode: the login keystream       (LoginStream::decipher)
//   client -> server, game mode:  the Twofish game keystream (GameStream::decipher)
//   server -> client, game mode:  Huffman coding, then the 16-byte pad (HuffmanWriter,
//                                  PadStream::encipher)
#pragma once

#include <nettle/twofish.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace shard {

using Bytes = std::vector<uint8_t>;

// ---- Packet lengths and the packet writer ----

// The length the protocol gives a packet id: its fixed total length, -1 when the packet
// carries its own length in bytes 1-2, or 0 for an id past 0xCC.
int packetLength(unsigned id);

// Cuts a stream of packets by their lengths into whole packets; it stops at a packet that is
// cut short or has no known length. taken, when given, is the number of bytes the packets hold.
std::vector<Bytes> splitPackets(const Bytes& stream, size_t* taken = nullptr);

// Writes one server packet, big-endian fields. finish() stores the total length of a
// variable-length packet in bytes 1-2 and fills a fixed-length one with zeros up to its length.
class PacketWriter {
public:
    explicit PacketWriter(uint8_t id);
    PacketWriter& u8(uint8_t v);
    PacketWriter& u16(uint16_t v);
    PacketWriter& u32(uint32_t v);
    PacketWriter& raw(const void* data, size_t n);
    PacketWriter& raw(const Bytes& data) { return raw(data.data(), data.size()); }
    // Text in a field of exactly `width` bytes, cut or filled with zeros.
    PacketWriter& ascii(std::string_view text, size_t width);
    PacketWriter& utf16be(std::u16string_view text);
    Bytes finish() const;

private:
    Bytes m_bytes;
};

// ---- Server to client: Huffman coding ----

// Codes the server's packets: every byte by its code, then the end code, then the rest of the
// last byte filled (the client skips it).
class HuffmanWriter {
public:
    // One packet: its bytes, the end code, and the fill; the fill bits are taken from
    // `fill`, most significant first.
    void packet(const uint8_t* data, size_t n, uint8_t fill = 0);
    void packet(const Bytes& data, uint8_t fill = 0) { packet(data.data(), data.size(), fill); }
    // Bits written so far, and the stream.
    size_t bitCount() const { return m_bitCount; }
    const Bytes& bytes() const { return m_out; }

private:
    void putCode(unsigned symbol);
    void putBit(unsigned bit);

    Bytes m_out;
    size_t m_bitCount = 0;
};

// Code length in bits of a symbol (0-255 bytes, 256 the end code).
unsigned huffmanCodeLength(unsigned symbol);

// ---- The seven login keystream constants as the shard's configuration holds them ----

struct LoginKeys {
    uint32_t k[7] = {};  // LoginKey1..LoginKey7; the first four are 16-bit
};

// Reads "LoginKeyN=value" lines (decimal or 0x hex) out of configuration text. False when one
// of the seven is missing.
bool readLoginKeys(std::string_view text, LoginKeys& keys);

// ---- Client to server, login mode ----

class LoginStream {
public:
    LoginStream(uint32_t seed, const LoginKeys& keys);
    void decipher(uint8_t* data, size_t n);

private:
    uint32_t m_a, m_b;
    uint32_t m_x, m_y, m_z;
};

// ---- Client to server, game mode ----

class GameStream {
public:
    explicit GameStream(uint32_t seed);
    void decipher(uint8_t* data, size_t n);
    // The first pad, from which the pad of the server's own stream is made.
    const uint8_t* firstPad() const { return m_firstPad; }

private:
    twofish_ctx m_key;
    uint8_t m_block[256];
    uint8_t m_firstPad[256];
    unsigned m_used = 0;
};

// ---- Server to client, game mode: the 16-byte pad over the Huffman-coded stream ----

class PadStream {
public:
    explicit PadStream(uint32_t seed);
    void encipher(uint8_t* data, size_t n);

private:
    uint8_t m_pad[16];
    uint64_t m_sent = 0;
};

// The seed as the client sends it at connect time.
uint32_t seedFromBytes(const uint8_t bytes[4]);

}  // namespace shard
