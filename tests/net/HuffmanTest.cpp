#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "net/Huffman.h"
#include "support/ShardCodec.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes randomPacket(std::mt19937& rng) {
    const uint8_t id = uint8_t(rng() % 205);
    shard::PacketWriter w(id);
    const int length = shard::packetLength(id);
    const size_t payload = length < 0 ? rng() % 120 : size_t(length) - 1;
    for (size_t i = 0; i < payload; ++i) {
        // Mostly small values, as real packets carry, with every byte value possible.
        w.u8(rng() % 4 == 0 ? uint8_t(rng()) : uint8_t(rng() % 8));
    }
    return w.finish();
}

// Feeds the coded stream to a decoder the way a connection receives it: chunks appended to a
// raw buffer, decoded, and the finished whole bytes removed from its front.
struct Receiver {
    HuffmanDecoder decoder;
    Bytes raw;
    Bytes decoded;
    int cutCodes = 0;  // receives that ended inside a code

    void receive(const uint8_t* data, size_t n) {
        raw.insert(raw.end(), data, data + n);
        uint8_t out[65536];
        size_t outLength = 0;
        const size_t done = decoder.Decode(raw.data(), raw.size(), out, outLength, sizeof out);
        ASSERT_LE(done, raw.size());
        raw.erase(raw.begin(), raw.begin() + long(done));
        decoded.insert(decoded.end(), out, out + outLength);
        if (!raw.empty()) {
            ++cutCodes;  // the decoder stopped before a code that has not wholly arrived
        }
    }
};

}  // namespace

TEST(Huffman, CodeTableIsACompletePrefixCodeAgreeingWithTheShard) {
    ASSERT_TRUE(BuildHuffmanTree());
    double kraft = 0;
    for (unsigned s = 0; s < HUFFMAN_SYMBOL_COUNT; ++s) {
        EXPECT_EQ(HuffmanTable[s].bits, shard::huffmanCodeLength(s)) << "symbol " << s;
        EXPECT_LT(HuffmanTable[s].value, 1u << HuffmanTable[s].bits) << "symbol " << s;
        kraft += 1.0 / double(1u << HuffmanTable[s].bits);
    }
    EXPECT_EQ(kraft, 1.0);
    EXPECT_EQ(HuffmanTable[HUFFMAN_END_SYMBOL].bits, 4);
    EXPECT_EQ(HuffmanTable[HUFFMAN_END_SYMBOL].value, 0b1101);
}

TEST(Huffman, EndSymbolInTheMiddleOfAByteSkipsTheRestOfIt) {
    // 0x00 is "00" and the end code "1101": six bits, then two bits of fill. With fill 11 the
    // fill would begin a code ("11..."), so a decoder that did not skip it would go wrong.
    struct Case {
        Bytes stream;
        Bytes expected;
    };
    const Case cases[] = {
        {{0x37, 0x37}, {0x00, 0x00}},  // 00 1101 11 | 00 1101 11
        {{0x34, 0x34}, {0x00, 0x00}},  // fill 00 would read as another 0x00
        // 0x01 is "11111": its end code ends in the first bit of the second byte, whose other
        // seven bits (all ones here) are fill.
        {{0xFE, 0xFF, 0x37}, {0x01, 0x00}},
    };
    for (const Case& c : cases) {
        HuffmanDecoder decoder;
        uint8_t out[16];
        size_t outLength = 0;
        const size_t done = decoder.Decode(c.stream.data(), c.stream.size(), out, outLength, sizeof out);
        EXPECT_EQ(Bytes(out, out + outLength), c.expected);
        EXPECT_EQ(done, c.stream.size());
        EXPECT_EQ(decoder.bitPosition(), 0u);
    }
}

TEST(Huffman, RandomPacketsSplitAnywhereDecodeToTheSameBytes) {
    std::mt19937 rng(2024);
    for (int round = 0; round < 40; ++round) {
        Bytes expected;
        shard::HuffmanWriter writer;
        int midByteEnds = 0;
        for (int i = 0; i < 25; ++i) {
            const Bytes packet = randomPacket(rng);
            expected.insert(expected.end(), packet.begin(), packet.end());
            size_t bits = writer.bitCount();
            for (uint8_t b : packet) {
                bits += shard::huffmanCodeLength(b);
            }
            bits += shard::huffmanCodeLength(HUFFMAN_END_SYMBOL);
            midByteEnds += bits % 8 != 0;
            writer.packet(packet, uint8_t(rng()));  // random fill after the end code
        }
        EXPECT_GT(midByteEnds, 0);
        const Bytes& stream = writer.bytes();

        Receiver receiver;
        for (size_t at = 0; at < stream.size();) {
            // Small receives (0 to 8 bytes) cut codes often; large ones run the bulk decoding.
            const size_t n = std::min(stream.size() - at, size_t(rng() % 3 == 0 ? rng() % 200 : rng() % 9));
            receiver.receive(stream.data() + at, n);
            at += n;
        }
        ASSERT_EQ(receiver.decoded, expected) << "round " << round;
        EXPECT_TRUE(receiver.raw.empty());
        EXPECT_GT(receiver.cutCodes, 0) << "some receives should end inside a code";
    }
}

TEST(Huffman, CodeCutAtEveryBitDecodesOnceTheRestArrives) {
    // One packet of long codes: the end of each prefix of the stream cuts some code at another bit.
    const Bytes packet = {196, 213, 224, 1, 2, 3};
    shard::HuffmanWriter writer;
    writer.packet(packet, 0xA5);
    const Bytes& stream = writer.bytes();
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        Receiver receiver;
        receiver.receive(stream.data(), cut);
        EXPECT_LE(receiver.decoded.size(), packet.size());
        EXPECT_TRUE(std::equal(receiver.decoded.begin(), receiver.decoded.end(), packet.begin())) << "cut " << cut;
        receiver.receive(stream.data() + cut, stream.size() - cut);
        EXPECT_EQ(receiver.decoded, packet) << "cut " << cut;
    }
}

TEST(Huffman, FullOutputStopsDecodingWithoutLosingBits) {
    std::mt19937 rng(8);
    shard::HuffmanWriter writer;
    Bytes expected;
    for (int i = 0; i < 10; ++i) {
        const Bytes packet = randomPacket(rng);
        expected.insert(expected.end(), packet.begin(), packet.end());
        writer.packet(packet);
    }
    Bytes raw = writer.bytes();
    HuffmanDecoder decoder;
    Bytes decoded;
    for (int calls = 0; !raw.empty() && calls < 10000; ++calls) {
        uint8_t out[7];
        size_t outLength = 0;
        const size_t done = decoder.Decode(raw.data(), raw.size(), out, outLength, sizeof out);
        ASSERT_EQ(outLength == sizeof out, done < raw.size()) << "stops only when the output is full";
        raw.erase(raw.begin(), raw.begin() + long(done));
        decoded.insert(decoded.end(), out, out + outLength);
    }
    EXPECT_EQ(decoded, expected);
}
