/*
 * Checks both directions of the game connection's encryption: NetCipher for what the client sends
 * and ReceivePad for what it receives. Known answers first pin down the Twofish and MD5 results
 * underneath. The streams are then run against the test shard's codec, in pieces of random size,
 * because the result may depend only on a byte's place in the stream and not on how the stream was
 * cut. A ReceivePad is set up from the first pad of a keyed NetCipher, so the cipher must be
 * initialised before it.
 */
#include <gtest/gtest.h>
#include <nettle/twofish.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "net/NetCipher.h"
#include "net/ReceivePad.h"
#include "support/ShardCodec.h"

namespace {

// Takes two digits per byte, so "9F58" gives 0x9F, 0x58. A single digit left at the end is
// dropped, and std::stoul throws if a pair does not start with a hex digit.
std::vector<uint8_t> fromHex(const std::string& hex) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

// Keeps the low eight bits of each draw. The generator is passed by reference and moves on, so
// successive calls give different bytes, yet the same ones on each run.
std::vector<uint8_t> randomBytes(std::mt19937& rng, size_t n) {
    std::vector<uint8_t> out(n);
    for (uint8_t& b : out) {
        b = uint8_t(rng());
    }
    return out;
}

}  // namespace

// The published Twofish known answers (128-bit key, electronic codebook, the first three steps
// of the chained table in which each ciphertext becomes the next plaintext, then the next key).
TEST(Twofish, KnownAnswers) {
    struct Case {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    const Case cases[] = {
        {"00000000000000000000000000000000", "00000000000000000000000000000000", "9F589F5CF6122C32B6BFEC2F2AE8C35A"},
        {"00000000000000000000000000000000", "9F589F5CF6122C32B6BFEC2F2AE8C35A", "D491DB16E7B1C39E86CB086B789F5419"},
        {"9F589F5CF6122C32B6BFEC2F2AE8C35A", "D491DB16E7B1C39E86CB086B789F5419", "019F9809DE1711858FAAC3A3BA20FBC3"},
    };
    for (const Case& c : cases) {
        twofish_ctx ctx;
        twofish128_set_key(&ctx, fromHex(c.key).data());
        std::vector<uint8_t> block = fromHex(c.plain);
        twofish_encrypt(&ctx, 16, block.data(), block.data());
        EXPECT_EQ(block, fromHex(c.cipher)) << c.plain;
    }
}

// RFC 1321's test suite, through the receive pad's digest.
TEST(ReceivePad, DigestMatchesMd5KnownAnswers) {
    struct Case {
        const char* text;
        const char* digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) {
        ReceivePad pad;
        pad.Init(reinterpret_cast<const uint8_t*>(c.text), std::strlen(c.text));
        // The first 16 bytes of the pad are the digest of the bytes given to Init.
        EXPECT_EQ(std::vector<uint8_t>(pad.pad(), pad.pad() + 16), fromHex(c.digest)) << c.text;
        EXPECT_EQ(pad.receivedCount(), 0u);
    }
}

TEST(NetCipher, PadIsTheEncryptedCountingBlockUnderTheSeedKey) {
    for (uint32_t seed : {0u, 0x7F000001u, 0xC0A80102u, 0xFFFFFFFFu}) {
        NetCipher cipher;
        cipher.Init(seed);
        shard::GameStream server(seed);
        EXPECT_EQ(0, std::memcmp(cipher.GetPad(), server.firstPad(), 256)) << seed;
        EXPECT_EQ(cipher.position(), 0u);

        NetCipher again;
        again.Init(seed);
        EXPECT_EQ(0, std::memcmp(cipher.GetPad(), again.GetPad(), 256)) << "same seed, same pad";
    }
    NetCipher a, b;
    a.Init(1);
    b.Init(0x01000000);  // the same bytes in another order are another key
    EXPECT_NE(0, std::memcmp(a.GetPad(), b.GetPad(), 256));
}

TEST(NetCipher, PadIsRenewedAfterExactly256Bytes) {
    NetCipher cipher;
    cipher.Init(0x0A0B0C0D);
    uint8_t firstPad[256];
    // A copy is needed because the cipher renews its pad further down, and the comparisons still
    // want the old one.
    std::memcpy(firstPad, cipher.GetPad(), 256);

    std::vector<uint8_t> zeros(255, 0);
    cipher.Crypt(zeros.data(), zeros.size());
    // Combining a zero with a pad byte by exclusive or leaves the pad byte, so enciphered zeros
    // show the pad itself.
    EXPECT_EQ(0, std::memcmp(zeros.data(), firstPad, 255));
    uint8_t last = 0;
    cipher.Crypt(&last, 1);
    EXPECT_EQ(last, firstPad[255]);
    // The position rests at 256 with the pad used up. Renewal waits for the next byte, which then
    // takes byte 0 and leaves the position at 1.
    EXPECT_EQ(cipher.position(), 256u);
    EXPECT_EQ(0, std::memcmp(cipher.GetPad(), firstPad, 256)) << "renewed only when the next byte comes";

    // Byte 257 uses the first byte of the pad encrypted once more.
    twofish_ctx ctx;
    uint8_t key[16];
    for (int i = 0; i < 16; i += 4) {
        // The key is the seed's four bytes, highest first, repeated four times.
        key[i] = 0x0A, key[i + 1] = 0x0B, key[i + 2] = 0x0C, key[i + 3] = 0x0D;
    }
    twofish128_set_key(&ctx, key);
    uint8_t secondPad[256];
    // Encrypts the 256 bytes as 16 separate blocks, which is how one pad follows from the one
    // before.
    twofish_encrypt(&ctx, 256, secondPad, firstPad);
    uint8_t next = 0;
    cipher.Crypt(&next, 1);
    EXPECT_EQ(next, secondPad[0]);
    EXPECT_NE(secondPad[0], firstPad[0]);
    EXPECT_EQ(cipher.position(), 1u);
}

TEST(NetCipher, ShardDeciphersAnyChunkingOverManyPads) {
    std::mt19937 rng(17);
    for (uint32_t seed : {0x7F000001u, 0xDEADBEEFu}) {
        const std::vector<uint8_t> plain = randomBytes(rng, 3000);
        std::vector<uint8_t> sent = plain;
        NetCipher cipher;
        cipher.Init(seed);
        for (size_t at = 0; at < sent.size();) {
            // Pieces of 0 to 299 bytes: some are longer than a pad and many cross its end, which
            // is where a wrong renewal would show.
            const size_t n = std::min<size_t>(sent.size() - at, rng() % 300);
            cipher.Crypt(sent.data() + at, n);  // n = 0 leaves everything as it was
            at += n;
        }
        EXPECT_NE(sent, plain);
        shard::GameStream server(seed);
        // The shard takes all 3000 bytes in one call, so the random cuts on the sending side must
        // have left no trace.
        server.decipher(sent.data(), sent.size());
        EXPECT_EQ(sent, plain) << seed;
    }
}

TEST(NetCipher, UnkeyedCipherPassesBytesThrough) {
    NetCipher cipher;
    std::vector<uint8_t> bytes = {1, 2, 3};
    cipher.Crypt(bytes.data(), bytes.size());
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_FALSE(cipher.isKeyed());
}

TEST(ReceivePad, UndoesTheShardsPadInAnyChunking) {
    std::mt19937 rng(5);
    for (uint32_t seed : {0x7F000001u, 0x12345678u}) {
        NetCipher cipher;
        cipher.Init(seed);
        ReceivePad pad;
        // Taken before the cipher handles any data, while GetPad still gives the first pad.
        pad.Init(cipher.GetPad(), NetCipher::PAD_SIZE);

        const std::vector<uint8_t> plain = randomBytes(rng, 1000);
        std::vector<uint8_t> wire = plain;
        shard::PadStream server(seed);
        server.encipher(wire.data(), wire.size());
        EXPECT_NE(wire, plain);
        for (size_t at = 0; at < wire.size();) {
            // With up to 39 bytes a piece can run past the end of the 16-byte digest, even more
            // than once.
            const size_t n = std::min<size_t>(wire.size() - at, rng() % 40);
            pad.Apply(wire.data() + at, n);
            at += n;
        }
        EXPECT_EQ(wire, plain) << seed;
        EXPECT_EQ(pad.receivedCount(), 1000u);
    }
}
