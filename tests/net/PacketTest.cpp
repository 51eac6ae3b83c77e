/*
 * Holds the packet builder and reader to known bytes, many of them produced by the separate
 * shard::PacketWriter. A build starts with Packet_Begin on a PacketBuffer over a local array, and
 * the Put calls then append and keep the length current. A read goes through a PacketView with an
 * offset that the test owns and the Get calls move; it counts from the payload, not from the id. A
 * refused write sets overflowed(), and a failed read gives zeros and sets isShort().
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "net/Packet.h"
#include "net/PacketSizeTable.h"
#include "support/ShardCodec.h"

namespace {

std::vector<uint8_t> bytesOf(const PacketBuffer& b) { return {b.data(), b.data() + Packet_GetLength(b)}; }

// A received packet in a heap block of exactly its size, so that a read past it is caught.
struct ExactPacket {
    explicit ExactPacket(const std::vector<uint8_t>& bytes) : data(new uint8_t[bytes.size()]), size(bytes.size()) {
        std::memcpy(data.get(), bytes.data(), size);
    }
    // Borrows the block: the ExactPacket must outlive the view and the pointers read through it.
    PacketView view() const { return PacketView(data.get(), size); }
    std::unique_ptr<uint8_t[]> data;
    size_t size;
};

}  // namespace

TEST(PacketBuild, FixedPacketLengthFollowsWhatIsWritten) {
    uint8_t raw[16];
    PacketBuffer b(raw);
    Packet_Begin(b, 0x06);
    // For a fixed id the header is the id byte alone, so the count starts at 1 and the four bytes
    // of the long bring it to 5, the length in the table.
    EXPECT_EQ(Packet_GetLength(b), 1);
    Packet_PutLong(b, 0x40000123);
    EXPECT_EQ(Packet_GetLength(b), 5);
    EXPECT_EQ(Packet_GetLength(b), PacketSizes::tableLength(0x06));
    EXPECT_EQ(bytesOf(b), shard::PacketWriter(0x06).u32(0x40000123).finish());
    EXPECT_FALSE(b.overflowed());
}

TEST(PacketBuild, VariablePacketKeepsItsLengthInTheHeader) {
    uint8_t raw[16];
    PacketBuffer b(raw);
    Packet_Begin(b, 0xAD);
    EXPECT_EQ(Packet_GetLength(b), 3);
    // The length field, high byte first, is filled in by Packet_Begin already and counts the
    // header itself.
    EXPECT_EQ(raw[1], 0);
    EXPECT_EQ(raw[2], 3);
    Packet_PutByte(b, 1);
    Packet_PutByte(b, 2);
    Packet_PutByte(b, 3);
    EXPECT_EQ(Packet_GetLength(b), 6);
    EXPECT_EQ(bytesOf(b), shard::PacketWriter(0xAD).u8(1).u8(2).u8(3).finish());
}

TEST(PacketBuild, EveryFieldKindMatchesTheShardsWriter) {
    uint8_t raw[128];
    PacketBuffer b(raw);
    const char16_t text[] = u"K\u00e9\u4e2d";
    Packet_Begin(b, 0xAD);
    Packet_PutByte(b, 0xFE);
    Packet_PutShort(b, 0x1234);
    Packet_PutLong(b, 0x89ABCDEF);
    Packet_PutBytes(b, "abc", 3);
    Packet_PutUnicode(b, text, 3);
    const std::vector<uint8_t> expected =
        shard::PacketWriter(0xAD).u8(0xFE).u16(0x1234).u32(0x89ABCDEF).raw("abc", 3).utf16be(u"K\u00e9\u4e2d").finish();
    EXPECT_EQ(bytesOf(b), expected);

    // The little-endian form puts the low byte first.
    Packet_Begin(b, 0xC2);
    Packet_PutUnicodeLE(b, text, 2);
    EXPECT_EQ(bytesOf(b), (std::vector<uint8_t>{0xC2, 0x00, 0x07, 'K', 0x00, 0xE9, 0x00}));
}

TEST(PacketBuild, TwoBuildsAtOnceKeepTheirOwnLengths) {
    uint8_t first[8], second[8];
    PacketBuffer a(first), b(second);
    Packet_Begin(a, 0x06);
    Packet_Begin(b, 0x09);
    Packet_PutLong(b, 7);
    // The writes come in the other order from the begins; with one shared position the two packets
    // would count each other's bytes.
    Packet_PutLong(a, 5);
    EXPECT_EQ(Packet_GetLength(a), 5);
    EXPECT_EQ(Packet_GetLength(b), 5);
    EXPECT_EQ(bytesOf(a), shard::PacketWriter(0x06).u32(5).finish());
}

TEST(PacketBuild, SetLengthSkipsAndComesBack) {
    uint8_t raw[32];
    PacketBuffer b(raw);
    Packet_Begin(b, 0xAD);
    Packet_SetLength(b, 5);  // leave room for a count
    Packet_PutByte(b, 9);
    Packet_PutByte(b, 8);
    const uint16_t end = Packet_GetLength(b);
    // Back to the gap at bytes 3 and 4 for the count. The length then has to return to 7, or the
    // packet would end at 5, right after the count.
    Packet_SetLength(b, 3);
    Packet_PutShort(b, 2);
    Packet_SetLength(b, end);
    EXPECT_EQ(bytesOf(b), shard::PacketWriter(0xAD).u16(2).u8(9).u8(8).finish());
}

TEST(PacketBuild, WritesPastTheBufferAreRefused) {
    struct Case {
        const char* what;
        void (*write)(PacketBuffer&);
    };
    // In the huge case the unit count times two wraps to 0, so a bounds check on the byte size
    // alone would let it through.
    const Case cases[] = {
        {"byte", [](PacketBuffer& b) { Packet_PutByte(b, 1); }},
        {"short", [](PacketBuffer& b) { Packet_PutShort(b, 1); }},
        {"long", [](PacketBuffer& b) { Packet_PutLong(b, 1); }},
        {"bytes", [](PacketBuffer& b) { Packet_PutBytes(b, "xyzw", 4); }},
        {"unicode", [](PacketBuffer& b) { Packet_PutUnicode(b, u"ab", 2); }},
        {"huge unicode", [](PacketBuffer& b) { Packet_PutUnicode(b, u"ab", SIZE_MAX / 2 + 1); }},
        {"length", [](PacketBuffer& b) { Packet_SetLength(b, 7); }},
    };
    for (const Case& c : cases) {
        uint8_t raw[8];
        std::memset(raw, 0xAA, sizeof raw);
        PacketBuffer b(raw, 6);  // the last two bytes lie outside the buffer
        Packet_Begin(b, 0xAD);
        Packet_PutShort(b, 0x0102);
        Packet_PutByte(b, 3);  // 6 bytes: full
        ASSERT_FALSE(b.overflowed()) << c.what;
        c.write(b);
        EXPECT_TRUE(b.overflowed()) << c.what;
        EXPECT_EQ(Packet_GetLength(b), 6) << c.what;
        EXPECT_EQ(raw[6], 0xAA) << c.what;
        EXPECT_EQ(raw[7], 0xAA) << c.what;
        Packet_Begin(b, 0x73);
        EXPECT_FALSE(b.overflowed()) << "Packet_Begin starts clean after " << c.what;
    }
}

TEST(PacketBuild, UnknownIdIsRefused) {
    uint8_t raw[8] = {};
    PacketBuffer b(raw);
    Packet_Begin(b, 0xCD);
    EXPECT_TRUE(b.overflowed());
    EXPECT_EQ(Packet_GetLength(b), 0);
    Packet_PutByte(b, 1);
    EXPECT_EQ(raw[0], 0);
}

TEST(PacketRead, PayloadStartsAfterTheHeader) {
    ExactPacket variable(shard::PacketWriter(0x1C).u8(0x11).u16(0x2233).u32(0x44556677).raw("xy", 2).finish());
    PacketView v = variable.view();
    size_t offset = 0;
    uint8_t b;
    uint16_t s;
    uint32_t l;
    EXPECT_TRUE(Packet_GetByte(v, offset, b));
    EXPECT_EQ(b, 0x11);
    EXPECT_TRUE(Packet_GetShort(v, offset, s));
    EXPECT_EQ(s, 0x2233);
    EXPECT_TRUE(Packet_GetLong(v, offset, l));
    EXPECT_EQ(l, 0x44556677u);
    const uint8_t* p = Packet_GetBytes(v, offset, 2);
    // The byte, short and long take payload bytes 0 to 6, so the text starts at payload offset 7,
    // which is byte 10 behind the 3-byte header.
    EXPECT_EQ(p, variable.data.get() + 10);  // in place, no copy
    EXPECT_EQ(offset, 9u);
    EXPECT_FALSE(v.isShort());

    ExactPacket fixed(shard::PacketWriter(0x22).u8(0x5A).u8(0x6B).finish());
    PacketView f = fixed.view();
    offset = 0;
    EXPECT_TRUE(Packet_GetByte(f, offset, b));
    EXPECT_EQ(b, 0x5A);
    EXPECT_EQ(f.headerSize(), 1u);
    EXPECT_EQ(v.headerSize(), 3u);
}

TEST(PacketRead, ShortPacketsGiveZerosAndAFlag) {
    // 0x22 is 3 bytes long: one short field after the two that are there.
    ExactPacket fixed(shard::PacketWriter(0x22).u8(0x5A).u8(0x6B).finish());
    struct Case {
        const char* what;
        size_t start;
        int width;
    };
    // The payload is 2 bytes. In the last case SIZE_MAX - 1 plus 4 wraps to 2, a sum that would
    // pass a plain check against the end.
    const Case cases[] = {
        {"short across the end", 1, 2},
        {"long across the end", 0, 4},
        {"byte at the end", 2, 1},
        {"byte far past", 1000, 1},
        {"offset near overflow", SIZE_MAX - 1, 4},
    };
    for (const Case& c : cases) {
        PacketView v = fixed.view();
        size_t offset = c.start;
        // Starts as all ones, so a zero afterwards was put there by the failed read.
        uint32_t value = 0xFFFFFFFF;
        bool ok;
        if (c.width == 1) {
            uint8_t out = 0xFF;
            ok = Packet_GetByte(v, offset, out);
            value = out;
        } else if (c.width == 2) {
            uint16_t out = 0xFFFF;
            ok = Packet_GetShort(v, offset, out);
            value = out;
        } else {
            ok = Packet_GetLong(v, offset, value);
        }
        EXPECT_FALSE(ok) << c.what;
        EXPECT_EQ(value, 0u) << c.what;
        EXPECT_TRUE(v.isShort()) << c.what;
        EXPECT_GE(offset, c.start) << c.what;  // the offset never wraps back into the packet
    }

    // Bytes: a pointer to zeros instead of the packet's memory.
    PacketView v = fixed.view();
    size_t offset = 1;
    // One payload byte is left at offset 1, yet the result is five zeros rather than that byte and
    // a partial copy; the offset moves on to 6 all the same.
    const uint8_t* p = Packet_GetBytes(v, offset, 5);
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(p[i], 0);
    }
    EXPECT_TRUE(v.isShort());
    EXPECT_EQ(offset, 6u);
    // The fields after a short one are short as well.
    PacketView w = fixed.view();
    offset = 1;
    uint16_t s = 1;
    uint8_t b = 1;
    // The failed short moves the offset from 1 to 3. Had it stayed at 1, the next read would
    // succeed with 0x6B and fields would be taken from the wrong place.
    EXPECT_FALSE(Packet_GetShort(w, offset, s));
    EXPECT_FALSE(Packet_GetByte(w, offset, b));
    EXPECT_EQ(b, 0);
}

TEST(PacketRead, PacketShorterThanItsHeaderReadsNothing) {
    ExactPacket cut({0x1C, 0x00});  // a variable id with only part of its length field
    PacketView v = cut.view();
    size_t offset = 0;
    uint8_t b = 7;
    EXPECT_FALSE(Packet_GetByte(v, offset, b));
    EXPECT_EQ(b, 0);
    EXPECT_TRUE(v.isShort());

    // With size 0 there is no id byte to look at; id() answers 0 without touching the null
    // pointer.
    PacketView empty(nullptr, 0);
    offset = 0;
    EXPECT_FALSE(Packet_GetByte(empty, offset, b));
    EXPECT_EQ(empty.id(), 0u);
}
