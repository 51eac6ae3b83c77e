/*
 * Checks the login cipher against the test shard's own decipherer, and the reader that takes its
 * seven constants from configuration text. In the first test both sides parse the same fixture
 * text with their own readers, so it passes only if constants, seeding and stream all agree. A
 * LoginCipher carries state: Init sets it from seed and constants, and each Crypt call goes on
 * where the one before it stopped. Random input comes from generators with fixed seeds, so a
 * failure repeats.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "net/LoginCipher.h"
#include "support/ShardCodec.h"
#include "support/TempDir.h"

namespace {

const char* const kFixtures[] = {"loginkeys-a.cfg", "loginkeys-b.cfg"};

std::string fixture(const char* name) { return kvtest::readFile(std::string(KV_SOURCE_DIR) + "/tests/fixtures/net/" + name); }

std::vector<uint8_t> randomBytes(std::mt19937& rng, size_t n) {
    std::vector<uint8_t> out(n);
    for (uint8_t& b : out) {
        b = uint8_t(rng());
    }
    return out;
}

// Enciphers packets as a connection queues them: one after another, each in one call.
std::vector<uint8_t> encipherQueued(LoginCipher& cipher, const std::vector<std::vector<uint8_t>>& packets) {
    std::vector<uint8_t> out;
    for (const std::vector<uint8_t>& p : packets) {
        // The position is kept as an offset because resize may move the storage. Packets of 3 and
        // 5 bytes are written at 0 and 3.
        const size_t at = out.size();
        out.resize(at + p.size());
        cipher.Crypt(p.data(), out.data() + at, p.size());
    }
    return out;
}

}  // namespace

TEST(LoginCipher, ShardDeciphersQueuedPacketsForEachConstantSet) {
    std::mt19937 rng(3);
    for (const char* name : kFixtures) {
        const std::string text = fixture(name);
        ASSERT_FALSE(text.empty()) << name;
        LoginKeyConstants constants;
        ASSERT_TRUE(ReadLoginKeyConstants(text, constants)) << name;
        shard::LoginKeys keys;
        ASSERT_TRUE(shard::readLoginKeys(text, keys)) << name;

        // The seeds include all bits clear, all bits set and the top bit alone, where signed
        // arithmetic on one side would show as a mismatch.
        for (uint32_t seed : {0x7F000001u, 0x80000000u, 0xFFFFFFFFu, 0u}) {
            std::vector<std::vector<uint8_t>> packets;
            std::vector<uint8_t> plain;
            for (int i = 0; i < 6; ++i) {
                packets.push_back(randomBytes(rng, 1 + rng() % 70));
                plain.insert(plain.end(), packets.back().begin(), packets.back().end());
            }
            LoginCipher cipher;
            cipher.Init(seed, constants);
            std::vector<uint8_t> wire = encipherQueued(cipher, packets);
            // Without this check, two ciphers that both left the bytes unchanged would pass.
            EXPECT_NE(wire, plain);
            // The server takes all six packets as one run, so a client that restarted its stream
            // at a packet border would fail here.
            shard::LoginStream server(seed, keys);
            server.decipher(wire.data(), wire.size());
            EXPECT_EQ(wire, plain) << name << " seed " << seed;
        }
    }
}

TEST(LoginCipher, EveryConstantAndTheSeedShapeTheStream) {
    LoginKeyConstants constants;
    ASSERT_TRUE(ReadLoginKeyConstants(fixture("loginkeys-a.cfg"), constants));
    // Every run enciphers the same 64 zero bytes, so outputs can differ only through the constants
    // or the seed.
    const std::vector<uint8_t> zeros(64, 0);
    auto stream = [&](const LoginKeyConstants& c, uint32_t seed) {
        LoginCipher cipher;
        cipher.Init(seed, c);
        std::vector<uint8_t> out(zeros.size());
        cipher.Crypt(zeros.data(), out.data(), out.size());
        return out;
    };
    const std::vector<uint8_t> reference = stream(constants, 0x7F000001);
    // Constants 1 to 4 are the 16-bit seedKey values and 5 to 7 the 32-bit stepKey values: k = 5
    // changes stepKey[1], reported as constant 6. Each change flips the lowest and highest bit of
    // that width.
    for (int k = 0; k < 7; ++k) {
        LoginKeyConstants changed = constants;
        if (k < 4) {
            changed.seedKey[k] ^= 0x8001;
        } else {
            changed.stepKey[k - 4] ^= 0x80000001u;
        }
        EXPECT_NE(stream(changed, 0x7F000001), reference) << "constant " << k + 1;
    }
    // One seed differs in its low byte, the other in its high byte.
    for (uint32_t seed : {0x7F000002u, 0x7E000001u}) {
        EXPECT_NE(stream(constants, seed), reference) << seed;
    }

    LoginKeyConstants other;
    ASSERT_TRUE(ReadLoginKeyConstants(fixture("loginkeys-b.cfg"), other));
    EXPECT_NE(stream(other, 0x7F000001), reference);
}

TEST(LoginCipher, EncipheringInPlaceEqualsCopying) {
    LoginKeyConstants constants;
    ASSERT_TRUE(ReadLoginKeyConstants(fixture("loginkeys-b.cfg"), constants));
    std::mt19937 rng(9);
    const std::vector<uint8_t> plain = randomBytes(rng, 100);
    LoginCipher a, b;
    a.Init(0x0A000001, constants);
    b.Init(0x0A000001, constants);
    std::vector<uint8_t> copied(plain.size()), inPlace = plain;
    a.Crypt(plain.data(), copied.data(), plain.size());
    // Source and destination are the same buffer, so Crypt must read a byte before overwriting it.
    b.Crypt(inPlace.data(), inPlace.data(), inPlace.size());
    EXPECT_EQ(copied, inPlace);
    // Equal output does not show the state left for the next call, so the registers are compared
    // too.
    EXPECT_EQ(a.register1(), b.register1());
    EXPECT_EQ(a.register2(), b.register2());
}

TEST(LoginKeyConstants, ReadsTheConfigurationForm) {
    LoginKeyConstants c;
    ASSERT_TRUE(ReadLoginKeyConstants(fixture("loginkeys-b.cfg"), c));  // names in mixed case
    EXPECT_EQ(c.seedKey[0], 4660);
    EXPECT_EQ(c.seedKey[1], 0x8001);
    EXPECT_EQ(c.seedKey[2], 0);
    EXPECT_EQ(c.seedKey[3], 65535);
    EXPECT_EQ(c.stepKey[0], 3u);
    EXPECT_EQ(c.stepKey[1], 0x7FFFFFFFu);
    // This is 0xAAAAAAAA, too large for a signed 32-bit integer.
    EXPECT_EQ(c.stepKey[2], 2863311530u);

    // A later line wins; tabs after the "=" are skipped; surrounding lines do not matter.
    const std::string text =
        "LoginKey1=1\r\nLoginKey2=2\nLoginKey3=3\nLoginKey4=4\nLoginKey5=5\nLoginKey6=6\nLoginKey7=7\n"
        "; comment\n\nLoginKey1=\t0x11\r\n";
    ASSERT_TRUE(ReadLoginKeyConstants(text, c));
    EXPECT_EQ(c.seedKey[0], 0x11);
    EXPECT_EQ(c.stepKey[2], 7u);
}

TEST(LoginKeyConstants, RefusesIncompleteOrBadValues) {
    // Six of the seven constants, so each case supplies or spoils the last piece itself. The
    // 16-bit case completes the set, then overrides LoginKey4 with 65536, one past the range.
    const std::string good = "LoginKey1=1\nLoginKey2=2\nLoginKey3=3\nLoginKey4=4\nLoginKey5=5\nLoginKey6=6\n";
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"missing", good},
        {"empty value only", good + "LoginKey7=\n"},
        {"16-bit too large", good + "LoginKey7=7\nLoginKey4=0x10000\n"},
        {"32-bit too large", good + "LoginKey7=4294967296\n"},
        {"not a number", good + "LoginKey7=12ab\n"},
        {"hex without digits", good + "LoginKey7=0x\n"},
        {"negative", good + "LoginKey7=-1\n"},
        {"commented out", good + ";LoginKey7=7\n"},
    };
    for (const Case& c : cases) {
        LoginKeyConstants out;
        // Each text holds a valid LoginKey1=1, so a reader that stored values while parsing would
        // replace this marker before refusing.
        out.seedKey[0] = 0xBEEF;
        EXPECT_FALSE(ReadLoginKeyConstants(c.text, out)) << c.what;
        EXPECT_EQ(out.seedKey[0], 0xBEEF) << c.what << ": left unchanged";
    }
    LoginKeyConstants out;
    EXPECT_TRUE(ReadLoginKeyConstants(good + "LoginKey7=7", out)) << "last line without an end";
}
