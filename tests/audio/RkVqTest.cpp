// The vector-quantised movie frames: the LZ commands on hand-built streams, the bit streams of
// vectors and indices, the palette and pixel table, and key and delta frames made by the
// encoder in tests/support that must come back exactly.
#include "audio/RkVq.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/KVReport.h"
#include "support/ReviewPng.h"
#include "support/TempDir.h"
#include "support/VqMovieEncoder.h"

namespace {

using kvtest::Bytes;
using kvtest::IndexPicture;
using kvtest::LsbBitWriter;
using kvtest::Rgb;

// Each int is cut to its low 8 bits, so 0x1234 becomes 0x34. deltaBody relies on this when it
// passes a whole count as the low byte and the same count shifted by 8 as the high byte.
Bytes b(std::initializer_list<int> values) {
    Bytes out;
    for (int v : values) out.push_back(uint8_t(v));
    return out;
}
Bytes t(const std::string& text) { return Bytes(text.begin(), text.end()); }
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A stream of the short header (size 0), the given commands and an end without literals.
Bytes lzStream(const Bytes& commands) { return cat({b({0x10, 0xFB, 0, 0, 0}), commands, b({0xFC})}); }

// 1024 literals as runs of 112 and one of 16.
Bytes literals1024(const std::string& text) {
    // A literal command holds its length in units of four: a run of 112 gives 0xE0 + 28 - 1 =
    // 0xFB, the last code before the end commands at 0xFC. 1024 is 9 * 112 + 16, so the final run
    // is written as 0xE3. The text length must be a multiple of four, or the division drops bytes
    // from the count.
    Bytes out;
    for (size_t at = 0; at < text.size();) {
        const size_t run = std::min<size_t>(112, text.size() - at);
        out.push_back(uint8_t(0xE0 + run / 4 - 1));
        out.insert(out.end(), text.begin() + long(at), text.begin() + long(at + run));
        at += run;
    }
    return out;
}

// Runs the unpacker with 1 as its last argument, which writes the data, while 0 only asks for the
// size. A negative result becomes "<refused>", so refusals and contents fit in one table of
// strings. Callers lower room to test the end of the destination.
std::string unpack(const Bytes& stream, int room = 4096) {
    std::vector<uint8_t> out(size_t(room), 0);
    const int n = RkUnpackLz(stream.data(), int(stream.size()), out.data(), room, 1);
    if (n < 0) return "<refused>";
    return std::string(out.begin(), out.begin() + n);
}

// Each stream is written out by hand rather than by the packer, so an error shared by packer and
// unpacker can't hide here.
TEST(RkVqLz, EveryCommandForm) {
    std::string text1024;
    // The letters repeat every 23 bytes, and neighbours differ. A reference that lands one byte
    // off its distance of 1024 therefore yields other letters than "abc".
    for (int i = 0; i < 1024; ++i) text1024 += char('a' + i % 23);
    struct Case {
        const char* what;
        Bytes stream;
        std::string expected;
    };
    // The fields can be followed by hand. In 0x0A 0x00 the low two bits give 2 literals, bits 2 to
    // 4 give 2 + 3 = 5 copied bytes, and the distance is 0 + 1. In 0x60 0xFF the distance is 0x300
    // + 0xFF + 1 = 1024. In 0x82 0x40 0x04 the length is 2 + 4 and the top bits of the second byte
    // give one literal. In 0xC5 0 0 0 the length is 256 + 0 + 5 = 261. Literals are copied before
    // the reference, which may therefore reach into them.
    const Case cases[] = {
        {"four literals, then a 2-byte reference of 3 at distance 4",
         lzStream(cat({b({0xE0}), t("ABCD"), b({0x00, 0x03})})), "ABCDABC"},
        {"2-byte reference with two literals; distance 1 repeats the last byte",
         lzStream(cat({b({0x0A, 0x00}), t("xy")})), "xyyyyyy"},
        {"2-byte reference whose distance uses b0 bits 5 and 6: 1024 back",
         lzStream(cat({literals1024(text1024), b({0x60, 0xFF})})), text1024 + "abc"},
        {"3-byte reference of 6 with one literal at distance 5",
         lzStream(cat({b({0xE0}), t("ABCD"), b({0x82, 0x40, 0x04}), t("E")})), "ABCDEABCDEA"},
        {"4-byte reference of 7 at distance 4", lzStream(cat({b({0xE0}), t("ABCD"), b({0xC0, 0x00, 0x03, 0x02})})),
         "ABCDABCDABC"},
        {"4-byte reference with the high length bits and one literal: 261 at distance 1",
         lzStream(cat({b({0xC5, 0x00, 0x00, 0x00}), t("Z")})), std::string(262, 'Z')},
        {"a literal run of eight", lzStream(cat({b({0xE1}), t("abcdefgh")})), "abcdefgh"},
        {"the end with three literals", cat({b({0x10, 0xFB, 0, 0, 3, 0xFF}), t("xyz")}), "xyz"},
        {"header bit 0: three more bytes before the size", cat({b({0x11, 0xFB, 9, 9, 9, 0, 0, 2, 0xFE}), t("ok")}),
         "ok"},
        // Malformed streams stop with a refusal and never pass their buffers.
        {"a reference before the start", lzStream(cat({b({0xE0}), t("ABCD"), b({0x00, 0x04})})), "<refused>"},
        {"literals past the stream", cat({b({0x10, 0xFB, 0, 0, 0, 0xE1}), t("abc")}), "<refused>"},
        {"a command cut short", b({0x10, 0xFB, 0, 0, 0, 0xC0, 0x00}), "<refused>"},
        {"no end command", cat({b({0x10, 0xFB, 0, 0, 0, 0xE0}), t("abcd")}), "<refused>"},
        {"a header cut short", b({0x11, 0xFB, 0, 0}), "<refused>"},
    };
    for (const Case& c : cases) EXPECT_EQ(unpack(c.stream), c.expected) << c.what;

    // Neither literals nor a reference may pass the destination.
    EXPECT_EQ(unpack(lzStream(cat({b({0xE0}), t("ABCD")})), 3), "<refused>");
    // 0x1C asks for 7 + 3 = 10 bytes after the four literals: 14 bytes for a room of 12. The
    // literals fit, so it is the reference that must be refused.
    EXPECT_EQ(unpack(lzStream(cat({b({0xE0}), t("ABCD"), b({0x1C, 0x00})})), 12), "<refused>");
}

// With 0 as the last argument no destination is needed, hence the null pointer and the room of 0.
// The size is three bytes, highest first: 01 23 45 gives 0x012345.
TEST(RkVqLz, SizeOnlyReadsTheHeader) {
    const Bytes shortHeader = b({0x10, 0xFB, 0x01, 0x23, 0x45});
    // Bit 0 of the first byte is set, so AA BB CC is skipped and the size is read from the three
    // bytes after it. The second byte is 0x00 here, not 0xFB, and the size must still be read.
    const Bytes longHeader = b({0x01, 0x00, 0xAA, 0xBB, 0xCC, 0x00, 0x10, 0x00});
    EXPECT_EQ(RkUnpackLz(shortHeader.data(), int(shortHeader.size()), nullptr, 0, 0), 0x012345);
    EXPECT_EQ(RkUnpackLz(longHeader.data(), int(longHeader.size()), nullptr, 0, 0), 0x1000);
}

// Data with repeats near and far (beyond 65,536 bytes, which needs the 4-byte form's
// seventeenth distance bit) packs and unpacks to itself.
TEST(RkVqLz, PackerRoundTrips) {
    Bytes data;
    uint32_t seed = 12345;
    // The comma makes the lambda store the new seed first and then return bits 16 to 23 of it. The
    // fixed seed gives the same data on every run.
    auto next = [&] { return seed = seed * 1103515245u + 12345u, uint8_t(seed >> 16); };
    for (int i = 0; i < 70000; ++i) data.push_back(next());
    // The head is copied out first because a vector may not insert a range of its own elements:
    // growing it would invalidate the iterators being read.
    const Bytes head(data.begin(), data.begin() + 3000);
    data.insert(data.end(), head.begin(), head.end());          // 70,000 back
    data.insert(data.end(), 500, 7);                             // a run
    for (int i = 0; i < 200; ++i) data.push_back(data[data.size() - 2000]);  // medium distance
    for (int i = 0; i < 9; ++i) data.push_back(data[data.size() - 300]);     // short distance
    for (int i = 0; i < 37; ++i) data.push_back(next());
    for (bool longHeader : {false, true}) {
        const Bytes packed = kvtest::PackLz(data, longHeader);
        // The repeats add up to 3000 + 500 + 200 + 9 = 3709 bytes, while about 70,000 literals in
        // runs of at most 112 cost some 626 command bytes. A saving of more than 3000 is reached
        // only if nearly all the repeats become references.
        EXPECT_LT(packed.size(), data.size() - 3000);
        std::vector<uint8_t> out(data.size(), 0);
        EXPECT_EQ(RkUnpackLz(packed.data(), int(packed.size()), out.data(), int(out.size()), 0), int(data.size()));
        // An assertion, because the comparison below has no meaning unless the full length was
        // unpacked.
        ASSERT_EQ(RkUnpackLz(packed.data(), int(packed.size()), out.data(), int(out.size()), 1), int(data.size()));
        EXPECT_TRUE(std::equal(out.begin(), out.end(), data.begin()));
    }
}

// Writes 41 indices lowest bit first and reads them back, first from the full stream and then from
// one that is a byte short. 25 bits is the widest index the delta frames accept.
TEST(RkVqBits, IndicesAtEveryWidthAndOffset) {
    for (int bits : {1, 7, 13, 25}) {
        const int count = 41;   // odd widths put the indices at every bit offset
        std::vector<int> values;
        LsbBitWriter writer;
        for (int i = 0; i < count; ++i) {
            // The multiplication wraps at 32 bits and scatters the bits of i. After the shift 27
            // bits are left, enough to fill the widest mask of 25.
            const int v = int((uint32_t(i) * 2654435761u >> 5) & ((1u << bits) - 1));
            values.push_back(v);
            writer.put(uint32_t(v), bits);
        }
        const Bytes data = writer.bytes();   // no padding: the last indices come from the tail
        // No index is ever -2, and neither is the mark for a missing one, so an entry that was
        // skipped shows up in the comparison.
        std::vector<int> out(size_t(count), -2);
        RkVq::UnpackIndices(out.data(), data.data(), int(data.size()), count, bits);
        EXPECT_EQ(out, values) << bits << " bits";

        // Indices past a shortened stream have no value.
        RkVq::UnpackIndices(out.data(), data.data(), int(data.size()) - 1, count, bits);
        // Losing one byte always costs the last index at least one bit. At 25 bits, 41 indices
        // take 1025 bits or 129 bytes; the 128 left hold 1024 bits, one too few. At 7 bits the
        // last index starts at bit 280, exactly where the 35 remaining bytes end.
        EXPECT_EQ(out.back(), -1) << bits << " bits";
        EXPECT_EQ(out[0], values[0]) << bits << " bits";
    }
}

RkVqState stateFor(const RkTarget& target = RkTarget()) {
    RkVqState state;
    state.target = target;
    return state;
}

// The order matters: the header gives the state its size and palette before the picture is
// decoded, and a refused header skips the decoding. The test on exactly 1 counts every other
// result as a failure.
bool decodeKey(RkVqState& state, const Bytes& body) {
    return RkVq::ReadKeyHeader(state, body.data(), int(body.size())) &&
           RkVq::DecodeKeyFrame(state, body.data(), int(body.size())) == 1;
}

// Calls f row by row, so the pixel (x, y) lies at y * w + x, the same order as the decoded
// picture. f is a plain function pointer, so only lambdas without captures can be passed.
IndexPicture picture(int w, int h, uint8_t (*f)(int x, int y)) {
    IndexPicture p{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.pixels.push_back(f(x, y));
    return p;
}

// Returns a copy, so a picture taken before a frame can be compared with the state after it. The
// state must already hold a picture.
std::vector<uint8_t> currentPicture(const RkVqState& s) {
    return std::vector<uint8_t>(s.current.get(), s.current.get() + s.width * s.height);
}

TEST(RkVqKey, PaletteBrightness) {
    const IndexPicture p = picture(8, 4, [](int, int) { return uint8_t(0); });
    const Bytes body = kvtest::VqKeyFrame(p, {Rgb{200, 101, 7}, Rgb{255, 0, 99}});
    struct Case {
        int brightness;
        Rgb first, second;
    };
    // Brightness is a percentage applied to each channel, with fractions dropped and the result
    // capped at 255: 101 at 50 gives 50, 7 at 150 gives 10, and 200 at 150 would be 300 and gives
    // 255.
    for (const Case& c : {Case{100, {200, 101, 7}, {255, 0, 99}}, Case{50, {100, 50, 3}, {127, 0, 49}},
                          Case{150, {255, 151, 10}, {255, 0, 148}}}) {
        RkTarget target;
        target.brightness = c.brightness;
        RkVqState state = stateFor(target);
        ASSERT_TRUE(RkVq::ReadKeyHeader(state, body.data(), int(body.size())));
        EXPECT_EQ(state.paletteCount, 2);
        EXPECT_EQ((Rgb{state.palette[0][0], state.palette[0][1], state.palette[0][2]}), c.first) << c.brightness;
        EXPECT_EQ((Rgb{state.palette[1][0], state.palette[1][1], state.palette[1][2]}), c.second) << c.brightness;
    }
}

TEST(RkVqKey, PixelTableLayouts) {
    RkTarget t555, t565, pairs;
    t565.greenBits = 6;
    t565.redShift = 11;
    pairs.pairs = true;
    struct Case {
        const char* what;
        RkTarget target;
        uint32_t expected;
    };
    // Red 255 fills its five bits, green 128 gives 16 in five bits or 32 in six, and blue 8 gives
    // 1. So 5-5-5 is 0x7C00 + 0x0200 + 1 = 0x7E01 and 5-6-5 is 0xF800 + 0x0400 + 1 = 0xFC01. A
    // pair holds the same 16-bit value in both halves.
    for (const Case& c : {Case{"5-5-5", t555, 0x7E01}, Case{"5-6-5", t565, 0xFC01}, Case{"5-5-5 pair", pairs, 0x7E017E01}}) {
        RkVqState state = stateFor(c.target);
        state.palette[3][0] = 255;
        state.palette[3][1] = 128;
        state.palette[3][2] = 8;
        RkVq::BuildPixelTable(state);
        EXPECT_EQ(state.pixelTable[3], c.expected) << c.what;
        EXPECT_EQ(state.pixelTable[0], 0u) << c.what;
    }
}

// A picture with structure for the round trips: bands, a disc and fine noise.
uint8_t scene(int x, int y) {
    // The disc is tested first and so covers the other two. The three parts use separate ranges
    // (200 to 202, 100 to 136, and small band numbers), and each band is four rows high, like a
    // block.
    if ((x - 40) * (x - 40) + (y - 20) * (y - 20) < 150) return uint8_t(200 + (x + y) % 3);
    if (y > 30 + (x % 17)) return uint8_t(100 + (x * y) % 37);
    return uint8_t(y / 4);
}

// Red rises, green falls and blue rises at half speed, so the three channels can be told apart.
// The round trips compare palette indices, which these colours do not affect.
std::vector<Rgb> grey() {
    std::vector<Rgb> palette;
    for (int i = 0; i < 256; ++i) palette.push_back(Rgb{uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)});
    return palette;
}

TEST(RkVqFrames, KeyAndDeltaFramesRoundTrip) {
    const IndexPicture key = picture(64, 48, scene);
    RkVqState state = stateFor();
    ASSERT_TRUE(decodeKey(state, kvtest::VqKeyFrame(key, grey(), true)));
    EXPECT_EQ(currentPicture(state), key.pixels);

    // The scene moved 4 right and 8 down, with a few new pixels: motion, plain and
    // four-colour blocks all appear.
    IndexPicture moved = key;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            // A vector points from a block to its source, so a move of 4 right and 8 down is found
            // at (-4, -8), one of the vectors offered to the encoder below.
            uint8_t v = (x >= 4 && y >= 8) ? key.at(x - 4, y - 8) : uint8_t(x + y);
            // Within a block x * 7 + y gives 16 different values, too many for four colours, so
            // these blocks must be stored plain. The corner filled by the next line has only the
            // values 9 and 250 and suits the four-colour form.
            if (x > 50 && y > 40) v = uint8_t(x * 7 + y);
            if (x < 8 && y > 40) v = uint8_t((x + y) % 3 ? 9 : 250);
            moved.pixels[size_t(y * 64 + x)] = v;
        }
    kvtest::VqDeltaStats stats;
    const Bytes delta = kvtest::VqDeltaFrame(key, moved, {{8, 8}, {-4, -8}, {0, 0}}, &stats);
    EXPECT_GT(stats.motion, 0);
    EXPECT_GT(stats.plain, 0);
    EXPECT_GT(stats.fourColour, 0);
    // A delta frame builds on the picture the state holds, so the frames must be decoded in the
    // order they were encoded.
    ASSERT_EQ(RkVq::DecodeDeltaFrame(state, delta.data(), int(delta.size())), 1);
    EXPECT_EQ(currentPicture(state), moved.pixels);

    // Back again with wide indices (every block from the picture before).
    const Bytes back = kvtest::VqDeltaFrame(moved, key, {{4, 8}, {0, 0}}, &stats, 18);
    EXPECT_EQ(stats.bits, 18);
    ASSERT_EQ(RkVq::DecodeDeltaFrame(state, back.data(), int(back.size())), 1);
    EXPECT_EQ(currentPicture(state), key.pixels);
}

// A delta frame body from its parts.
Bytes deltaBody(int m, int p, int q, int bits, const Bytes& vectors, const Bytes& blocks, const Bytes& indices) {
    // Twelve header bytes: the numbers of vectors, plain blocks and four-colour blocks and the
    // index width, each with its low byte first, then four zero bytes. A plain block takes 16
    // bytes and a four-colour block 8. The counts are not checked against the parts, which lets
    // the malformed cases promise more than they carry.
    Bytes out = b({m, m >> 8, p, p >> 8, q, q >> 8, bits, bits >> 8, 0, 0, 0, 0});
    return cat({out, vectors, blocks, indices});
}

TEST(RkVqFrames, HandBuiltDeltaBlocks) {
    // Two blocks side by side; the key picture counts 0..31 along its rows.
    const IndexPicture key = picture(8, 4, [](int x, int y) { return uint8_t(y * 8 + x); });
    RkVqState state = stateFor();
    ASSERT_TRUE(decodeKey(state, kvtest::VqKeyFrame(key, grey())));

    // Vector (0, 0) repeats the block; index M selects codebook entry 0.
    Bytes plain;
    for (int i = 0; i < 16; ++i) plain.push_back(uint8_t(100 + i));
    // Indices are read from the lowest bit: 0x02 gives the left block index 0, the only vector,
    // and the right block index 1, which is the first one past the vectors and so the plain block.
    Bytes body = deltaBody(1, 1, 0, 1, b({0, 0, 0, 0}), plain, b({0x02}));
    ASSERT_EQ(RkVq::DecodeDeltaFrame(state, body.data(), int(body.size())), 1);
    std::vector<uint8_t> expected;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) expected.push_back(x < 4 ? uint8_t(y * 8 + x) : uint8_t(100 + y * 4 + x - 4));
    EXPECT_EQ(currentPicture(state), expected);

    // A four-colour block: pixel 15 takes the lowest two selector bits, pixel 0 the highest.
    // Index 1 passes the one-entry codebook: that block stays as the picture before had it.
    body = deltaBody(0, 0, 1, 1, {}, b({10, 20, 30, 40, 0xE4, 0x00, 0x00, 0x40}), b({0x02}));
    ASSERT_EQ(RkVq::DecodeDeltaFrame(state, body.data(), int(body.size())), 1);
    const std::vector<uint8_t> before = expected;
    for (int p = 0; p < 16; ++p) {
        // The selector bytes are read low byte first as 0x400000E4. The low byte 0xE4 holds 0, 1,
        // 2, 3 from its lowest bits up, so pixels 15, 14, 13 and 12 get 10, 20, 30 and 40. The top
        // two bits are 01, so pixel 0 gets 20, and the zeros between leave 10 everywhere else.
        const uint8_t colour = p == 0 ? 20 : p == 15 ? 10 : p == 14 ? 20 : p == 13 ? 30 : p == 12 ? 40 : 10;
        expected[size_t((p / 4) * 8 + p % 4)] = colour;
    }
    for (int y = 0; y < 4; ++y)
        for (int x = 4; x < 8; ++x) expected[size_t(y * 8 + x)] = before[size_t(y * 8 + x)];
    EXPECT_EQ(currentPicture(state), expected);
}

TEST(RkVqFrames, VectorsAreSignExtended) {
    const IndexPicture key = picture(16, 8, [](int x, int y) { return uint8_t(y * 16 + x); });
    RkVqState state = stateFor();
    ASSERT_TRUE(decodeKey(state, kvtest::VqKeyFrame(key, grey())));
    LsbBitWriter vectors;
    // Ten bits per component, x before y, in two's complement: 0x200 is 512 - 1024 = -512 and
    // 0x3FC is 1020 - 1024 = -4. The first two vectors hold the extremes and are only checked as
    // values; no block uses them.
    for (int v : {0x3FF, 0x1FF, 0x200, 0x000, 0x004, 0x3FC}) vectors.put(uint32_t(v), 10);
    Bytes vectorBytes = vectors.bytes();
    // Six components of 10 bits are 60 bits, which fill 8 bytes. The vector section is a multiple
    // of four bytes long, and the codebook or the indices start right after it.
    vectorBytes.resize(8, 0);
    // Every block takes vector 2, (4, -4): the bottom row of blocks from the top row, one block
    // right; the top row and the rightmost column leave the picture and keep their blocks.
    LsbBitWriter indices;
    for (int i = 0; i < 8; ++i) indices.put(2, 2);
    const Bytes body = deltaBody(3, 0, 0, 2, vectorBytes, {}, indices.bytes());
    ASSERT_EQ(RkVq::DecodeDeltaFrame(state, body.data(), int(body.size())), 1);
    const std::vector<int> values(state.vectors.get(), state.vectors.get() + 6);
    EXPECT_EQ(values, (std::vector<int>{-1, 511, -512, 0, 4, -4}));
    // The offset is y * width + x, here -64 + 4 = -60 bytes from a block to its source.
    EXPECT_EQ(state.vectorOffsets[2], -4 * 16 + 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            // The source needs columns x + 4 and rows y - 4. The last block column would read from
            // column 16 and the top block row from row -4, so both stay as they were.
            const bool moved = y >= 4 && x < 12;
            EXPECT_EQ(state.current[size_t(y * 16 + x)], moved ? key.at(x + 4, y - 4) : key.at(x, y)) << x << "," << y;
        }
}

// With an index width of 0 the frame carries no index bytes and every block takes index 0. There
// are no vectors, so that is the first codebook entry and both blocks turn to 77.
TEST(RkVqFrames, ZeroIndexBitsUseIndexZeroAfterAKeyFrame) {
    const IndexPicture key = picture(8, 4, [](int x, int y) { return uint8_t(y * 8 + x); });
    RkVqState state = stateFor();
    ASSERT_TRUE(decodeKey(state, kvtest::VqKeyFrame(key, grey())));
    Bytes plain(16, 77);
    const Bytes body = deltaBody(0, 1, 0, 0, {}, plain, {});
    ASSERT_EQ(RkVq::DecodeDeltaFrame(state, body.data(), int(body.size())), 1);
    EXPECT_EQ(currentPicture(state), std::vector<uint8_t>(32, 77));
}

TEST(RkVqFrames, OutputUsesThePitchAndPairs) {
    const IndexPicture key = picture(16, 4, [](int x, int y) { return uint8_t(y * 16 + x); });
    for (bool pairs : {false, true}) {
        RkTarget target;
        target.pairs = pairs;
        RkVqState state = stateFor(target);
        ASSERT_TRUE(decodeKey(state, kvtest::VqKeyFrame(key, grey())));
        RkVq::BuildPixelTable(state);
        // The pitch counts 16-bit pixels, not bytes. In pair mode each source pixel fills two, so
        // a row is 32 wide; the 7 extra pixels at its end must keep their filler. 0xABCD has bit
        // 15 set, which no 5-5-5 colour has, so a stray write there can't go unnoticed.
        const int width = pairs ? 32 : 16, pitch = width + 7;
        std::vector<uint16_t> surface(size_t(pitch * 4), 0xABCD);
        RkVq::OutputFrame(state, surface.data(), pitch);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < width; ++x)
                EXPECT_EQ(surface[size_t(y * pitch + x)], uint16_t(state.pixelTable[key.at(pairs ? x / 2 : x, y)]))
                    << x << "," << y;
            for (int x = width; x < pitch; ++x) EXPECT_EQ(surface[size_t(y * pitch + x)], 0xABCD);
        }
        if (!pairs) kvtest::writeReviewPng555("vq_output.png", surface.data(), 16, 4, pitch);
    }
}

TEST(RkVqFrames, MalformedFramesAreRefusedOrKeepTheirBlocks) {
    RkVqState state = stateFor();
    const Bytes delta = deltaBody(0, 1, 0, 1, {}, Bytes(16, 1), b({0}));
    EXPECT_EQ(RkVq::DecodeDeltaFrame(state, delta.data(), int(delta.size())), 0) << "no key frame yet";

    // Sizes the format does not allow.
    for (auto size : {std::array<int, 2>{12, 4}, {8, 6}, {0, 4}, {4096, 4}}) {
        Bytes body = kvtest::VqKeyFrame(picture(8, 4, [](int, int) { return uint8_t(1); }), grey());
        // Width and height are stored low byte first at offsets 0 and 2. 4096 is 0x1000 and needs
        // the high byte too. A width of 12 is refused although it is a whole number of 4-pixel
        // blocks.
        body[0] = uint8_t(size[0]), body[1] = uint8_t(size[0] >> 8), body[2] = uint8_t(size[1]);
        EXPECT_FALSE(RkVq::ReadKeyHeader(state, body.data(), int(body.size()))) << size[0] << "x" << size[1];
        EXPECT_EQ(RkVq::DecodeKeyFrame(state, body.data(), int(body.size())), 0);
    }
    // The count at offset 6 asks for 5 colours, 15 bytes, but only 3 follow the 12-byte header.
    const Bytes tooShort = b({8, 0, 4, 0, 0, 0, 5, 0, 0, 0, 0, 0, 1, 2, 3});
    EXPECT_FALSE(RkVq::ReadKeyHeader(state, tooShort.data(), int(tooShort.size()))) << "palette past the body";

    // A palette of 300 colours keeps 256; the picture still starts after all 300.
    std::vector<Rgb> big;
    for (int i = 0; i < 300; ++i) big.push_back(Rgb{uint8_t(i), uint8_t(i >> 8), 1});
    const IndexPicture key = picture(8, 4, [](int x, int y) { return uint8_t(y * 8 + x); });
    const Bytes bigKey = kvtest::VqKeyFrame(key, big);
    ASSERT_TRUE(decodeKey(state, bigKey));
    EXPECT_EQ(state.paletteCount, 256);
    EXPECT_EQ(state.palette[255][0], 255);
    EXPECT_EQ(currentPicture(state), key.pixels);

    // A key frame whose picture overruns keeps what was unpacked, inside the picture.
    Bytes overrun = kvtest::VqKeyFrame(picture(8, 4, [](int, int) { return uint8_t(5); }), grey());
    overrun[2] = 4;
    // The bytes go in before the last one of the stream. 0xC3 0 0 0xFF brings 3 literals and then
    // 255 + 5 = 260 copied bytes, far more than the 32 pixels of the picture.
    overrun.insert(overrun.end() - 1, {0xC3, 0, 0, 0xFF, 1, 2, 3});
    EXPECT_EQ(RkVq::DecodeKeyFrame(state, overrun.data(), int(overrun.size())), 1);

    // Sets a known picture again after the overrun; the cases below compare against it.
    ASSERT_TRUE(decodeKey(state, kvtest::VqKeyFrame(key, grey())));
    struct Case {
        const char* what;
        Bytes body;
        int result;
        bool samePicture;
    };
    // Result 0 refuses the frame as a whole. Result 1 accepts it, and only blocks without a usable
    // index or source keep their old pixels. Three plain blocks need 48 bytes and get 40; nine
    // vectors need 180 bits and get 64; 0x3F read 3 bits at a time gives 7, past the single entry;
    // the far vector is (511, 0).
    const Case cases[] = {
        {"indices of 26 bits", deltaBody(0, 1, 0, 26, {}, Bytes(16, 1), Bytes(8, 0)), 0, true},
        {"codebook past the body", deltaBody(0, 3, 0, 2, {}, Bytes(40, 1), {}), 0, true},
        {"vectors past the body", deltaBody(9, 0, 0, 4, Bytes(8, 0), {}, {}), 0, true},
        {"header cut short", b({1, 0, 0, 0, 0, 0}), 0, true},
        {"vector far outside", deltaBody(1, 0, 0, 1, b({0xFF, 0x01, 0x00, 0x00}), {}, b({0x00})), 1, true},
        {"indices past the codebook", deltaBody(0, 1, 0, 3, {}, Bytes(16, 1), b({0x3F})), 1, true},
        {"indices of 25 bits cut short", deltaBody(0, 1, 0, 25, {}, Bytes(16, 1), Bytes(3, 0xFF)), 1, true},
        {"the second index missing", deltaBody(0, 1, 0, 8, {}, Bytes(16, 1), b({0})), 1, false},
    };
    for (const Case& c : cases) {
        // Taken anew for each case, since the cases share one state and run on from each other's
        // picture.
        const std::vector<uint8_t> before = currentPicture(state);
        EXPECT_EQ(RkVq::DecodeDeltaFrame(state, c.body.data(), int(c.body.size())), c.result) << c.what;
        if (c.samePicture) {
            EXPECT_EQ(currentPicture(state), before) << c.what;
        } else {
            // The one index byte serves the left block, which becomes all 1. The right block has
            // no index and keeps its pixels.
            std::vector<uint8_t> expected = before;
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) expected[size_t(y * 8 + x)] = 1;
            EXPECT_EQ(currentPicture(state), expected) << c.what;
        }
    }
    RkVq::FreeVideo(state);
    EXPECT_EQ(state.current, nullptr);
    EXPECT_EQ(state.codebook, nullptr);
}

// Each bad frame gives one report, however many of its blocks are bad.
TEST(RkVqFrames, EachBadFrameReportsOnce) {
    // Starts a fresh report log, so that the count at the end covers this test's frames only.
    KVReport::resetForTest();
    KVReport::startup();
    RkVqState state = stateFor();
    const Bytes early = deltaBody(0, 1, 0, 1, {}, Bytes(16, 1), b({0}));
    EXPECT_EQ(RkVq::DecodeDeltaFrame(state, early.data(), int(early.size())), 0);
    ASSERT_TRUE(decodeKey(state, kvtest::VqKeyFrame(picture(16, 16, [](int x, int) { return uint8_t(x); }), grey())));
    // Sixteen blocks whose index passes the codebook.
    const Bytes past = deltaBody(0, 1, 0, 8, {}, Bytes(16, 1), Bytes(16, 9));
    EXPECT_EQ(RkVq::DecodeDeltaFrame(state, past.data(), int(past.size())), 1);
    const Bytes wide = deltaBody(0, 1, 0, 26, {}, Bytes(16, 1), Bytes(64, 0));
    EXPECT_EQ(RkVq::DecodeDeltaFrame(state, wide.data(), int(wide.size())), 0);
    // Sixteen blocks at one bit each need two bytes. This valid frame must add nothing to the log.
    const Bytes good = deltaBody(0, 1, 0, 1, {}, Bytes(16, 1), Bytes(2, 0));
    EXPECT_EQ(RkVq::DecodeDeltaFrame(state, good.data(), int(good.size())), 1);

    const std::string log = kvtest::readFile(KVReport::currentFileName());
    int reports = 0;
    for (size_t at = log.find("Movie delta frame"); at != std::string::npos; at = log.find("Movie delta frame", at + 1))
        ++reports;
    // One report each for the frame before any key frame, the frame with sixteen bad blocks and
    // the frame with 26-bit indices. A report per block would give 18.
    EXPECT_EQ(reports, 3) << log;
    KVReport::resetForTest();
}

}  // namespace
