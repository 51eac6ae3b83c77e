/*
 * Feeds byte streams to the packet cutter and checks which packets come out, in what order, and
 * which bytes stay behind. Working plays the connection's buffer: feed appends a piece and runs
 * the cutter, which hands packets to a RecordingSink and shortens the buffered length. The sink's
 * answer steers the cutter, so the tests can drop a packet or stop at one. Packets between the
 * begin and end of a group are held in that same buffer, which is why several tests use a capacity
 * of only 64 bytes. The last test puts deciphering and Huffman decoding in front of the cutter.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "net/Huffman.h"
#include "net/NetCipher.h"
#include "net/PacketCutter.h"
#include "net/ReceivePad.h"
#include "support/ShardCodec.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Records every packet handed on (copying its bytes) and answers as told.
struct RecordingSink : PacketSink {
    std::vector<Bytes> packets;
    // An id is one byte, so the default 0x100 matches no packet and nothing is dropped.
    unsigned dropId = 0x100;     // answer Dropped for this id
    size_t stopAfter = SIZE_MAX;  // answer Stop for the packet with this index

    Delivery deliver(PacketView& packet) override {
        // The packet is recorded before the answer is chosen, so dropped packets and the one that
        // stops the cutter are in the list too.
        packets.emplace_back(packet.data(), packet.data() + packet.length());
        if (packets.size() - 1 == stopAfter) {
            return Delivery::Stop;
        }
        return packet.id() == dropId ? Delivery::Dropped : Delivery::Handled;
    }
};

// A connection's working buffer: bytes arrive at its end and are cut from its front.
struct Working {
    explicit Working(size_t capacity = 65536) : buffer(capacity), capacity(capacity) {}
    PacketCutter::Result feed(const Bytes& bytes, PacketSink& sink) {
        // A piece must fit behind the bytes still waiting; tests with a small capacity have to
        // split their input to keep to this.
        EXPECT_LE(length + bytes.size(), capacity);
        std::memcpy(buffer.data() + length, bytes.data(), bytes.size());
        length += bytes.size();
        // Cut lowers length by what it has used up and moves the rest to the front, so the next
        // piece is appended at the right place.
        return cutter.Cut(buffer.data(), length, capacity, sink);
    }
    std::vector<uint8_t> buffer;
    size_t capacity;
    size_t length = 0;
    PacketCutter cutter;
};

// A packet of the table's length whose bytes count up from fill + 1, wrapping at 256. Different
// fills make packets of one id distinguishable: for the 3-byte id 0x22, fill 1 gives 22 02 03 and
// fill 2 gives 22 03 04.
Bytes fixedPacket(uint8_t id, uint8_t fill = 0) {
    shard::PacketWriter w(id);
    for (int i = 1; i < shard::packetLength(id); ++i) {
        w.u8(uint8_t(fill + i));
    }
    return w.finish();
}

// The whole packet is three bytes longer than the payload, for the id and the two length bytes: a
// payload of 5 makes 8.
Bytes variablePacket(uint8_t id, size_t payload) {
    shard::PacketWriter w(id);
    for (size_t i = 0; i < payload; ++i) {
        w.u8(uint8_t(i * 7));
    }
    return w.finish();
}

// The 2-byte group marker: 0 ends a group, and another value, 1 or 5 in these tests, begins one.
Bytes group(uint8_t begin) { return shard::PacketWriter(0x33).u8(begin).finish(); }

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

}  // namespace

// The seed is fixed, so a failure comes back on the next run. Ids run from 0 to 204, the whole
// table, and pieces from 0 to 699 bytes, so cuts fall inside headers and an empty piece must do no
// harm.
TEST(PacketCutter, RandomStreamInRandomPiecesComesOutPacketByPacket) {
    std::mt19937 rng(77);
    std::vector<Bytes> sent;
    Bytes stream;
    for (int i = 0; i < 600; ++i) {
        uint8_t id = uint8_t(rng() % 205);
        if (id == 0x33) {
            id = 0x1A;  // groups are tested on their own
        }
        const Bytes p = shard::packetLength(id) < 0 ? variablePacket(id, rng() % 300) : fixedPacket(id, uint8_t(rng()));
        sent.push_back(p);
        stream.insert(stream.end(), p.begin(), p.end());
    }
    Working w;
    RecordingSink sink;
    for (size_t at = 0; at < stream.size();) {
        const size_t n = std::min(stream.size() - at, size_t(rng() % 700));
        ASSERT_EQ(w.feed(Bytes(stream.begin() + long(at), stream.begin() + long(at + n)), sink),
                  PacketCutter::Result::NeedMore);
        at += n;
    }
    EXPECT_EQ(sink.packets, sent);
    EXPECT_EQ(w.length, 0u);
}

TEST(PacketCutter, WaitsForTheWholeHeaderAndPacket) {
    const Bytes speech = variablePacket(0x1C, 5);  // 8 bytes
    Working w;
    RecordingSink sink;
    // The first length byte alone says nothing yet about the size; the cutter must wait for the
    // third byte, not read past the end.
    w.feed({speech[0], speech[1]}, sink);
    EXPECT_TRUE(sink.packets.empty()) << "two bytes of a variable header";
    w.feed({speech[2]}, sink);
    EXPECT_TRUE(sink.packets.empty()) << "header without its payload";
    EXPECT_EQ(w.length, 3u);
    w.feed(Bytes(speech.begin() + 3, speech.end()), sink);
    ASSERT_EQ(sink.packets.size(), 1u);
    EXPECT_EQ(sink.packets[0], speech);
}

TEST(PacketCutter, LoneOneBytePacketGoesOnAtOnce) {
    Working w;
    RecordingSink sink;
    w.feed({0x55}, sink);
    ASSERT_EQ(sink.packets.size(), 1u);
    EXPECT_EQ(sink.packets[0], Bytes{0x55});
    EXPECT_EQ(w.length, 0u);
}

TEST(PacketCutter, PacketWithoutHandlerIsSkippedByItsOwnLength) {
    // 0x12 is variable: the dispatcher will call it unknown, but the stream is cut after it.
    const Bytes odd = variablePacket(0x12, 4);
    const Bytes next = fixedPacket(0x22);
    Working w;
    RecordingSink sink;
    w.feed(join({odd, next}), sink);
    ASSERT_EQ(sink.packets.size(), 2u);
    EXPECT_EQ(sink.packets[0], odd);
    EXPECT_EQ(sink.packets[1], next);
}

// The same four packets arrive whole, one at a time, and cut inside the item and inside the end
// marker itself. What is handed on must not depend on the cuts.
TEST(PacketCutter, GroupIsHeldUntilItsEndThenHandedOnInOrder) {
    const Bytes item = variablePacket(0x1A, 10);
    const Bytes remove = fixedPacket(0x1D, 3);
    struct Case {
        const char* what;
        std::vector<Bytes> receives;
    };
    const Case cases[] = {
        {"in one receive", {join({group(1), item, remove, group(0)})}},
        {"one packet a receive", {group(1), item, remove, group(0)}},
        {"cut inside packets", {join({group(1), Bytes(item.begin(), item.begin() + 4)}),
                                join({Bytes(item.begin() + 4, item.end()), remove, {0x33}}), {0x00}}},
    };
    for (const Case& c : cases) {
        Working w;
        RecordingSink sink;
        // Feeds everything but the last piece, to look at the cutter while the group is open. The
        // case with a single receive skips this loop and has nothing delivered yet.
        for (size_t i = 0; i + 1 < c.receives.size(); ++i) {
            w.feed(c.receives[i], sink);
        }
        ASSERT_LE(sink.packets.size(), 1u) << c.what;
        if (c.receives.size() > 1) {
            EXPECT_EQ(sink.packets, std::vector<Bytes>{group(1)}) << c.what << ": only the begin so far";
            EXPECT_TRUE(w.cutter.groups().isGrouping()) << c.what;
        }
        w.feed(c.receives.back(), sink);
        // The begin is handed on at once and the held packets follow at the end; the end marker
        // itself never reaches the sink.
        EXPECT_EQ(sink.packets, (std::vector<Bytes>{group(1), item, remove})) << c.what;
        EXPECT_EQ(w.length, 0u) << c.what << ": all four packets are gone";
        EXPECT_FALSE(w.cutter.groups().isGrouping()) << c.what;
        EXPECT_EQ(w.cutter.groups().count(), 0u) << c.what;
        EXPECT_EQ(w.cutter.groups().heldBytes(), 0u) << c.what;
    }
}

TEST(PacketCutter, SecondBeginInsideAGroupVanishes) {
    const Bytes a = fixedPacket(0x22, 1), b = fixedPacket(0x22, 2);
    Working w;
    RecordingSink sink;
    w.feed(join({group(1), a, group(5)}), sink);
    // The second begin is cut out of the buffer and not counted as held; leaving its two bytes
    // there would put them between a and b at the replay.
    EXPECT_EQ(w.cutter.groups().heldBytes(), a.size());
    w.feed(join({b, group(0), fixedPacket(0x73)}), sink);
    EXPECT_EQ(sink.packets, (std::vector<Bytes>{group(1), a, b, fixedPacket(0x73)}));
    EXPECT_EQ(w.length, 0u);
}

// The sink's answer to the begin decides: when it is dropped, no group opens and the next packet
// goes straight on.
TEST(PacketCutter, DroppedBeginOpensNoGroup) {
    const Bytes a = fixedPacket(0x22);
    Working w;
    RecordingSink sink;
    sink.dropId = 0x33;
    w.feed(join({group(1), a}), sink);
    EXPECT_EQ(sink.packets, (std::vector<Bytes>{group(1), a}));
    EXPECT_FALSE(w.cutter.groups().isGrouping());
}

TEST(PacketCutter, GroupThatWouldNotFitEndsEarly) {
    // A 64-byte working buffer: two 20-byte packets are held; the third would pass the end.
    const Bytes p1 = variablePacket(0x1C, 17), p2 = variablePacket(0x1C, 17), p3 = variablePacket(0x1C, 27);
    Working w(64);
    RecordingSink sink;
    w.feed(join({group(1), p1, p2}), sink);
    EXPECT_EQ(sink.packets.size(), 1u);
    EXPECT_EQ(w.cutter.groups().heldBytes(), 40u);
    // The begin has left the buffer already, so just the two 20-byte packets are held. The total
    // of 70 bytes could never fit, and waiting for the group's end would block the connection for
    // good.
    w.feed(Bytes(p3.begin(), p3.begin() + 3), sink);  // its length is now known: 40 + 30 > 64
    EXPECT_EQ(sink.packets, (std::vector<Bytes>{group(1), p1, p2}));
    EXPECT_FALSE(w.cutter.groups().isGrouping());
    EXPECT_EQ(w.length, 3u);
    w.feed(Bytes(p3.begin() + 3, p3.end()), sink);
    // The group is over, so the third packet is handed on without being held.
    EXPECT_EQ(sink.packets.back(), p3);
}

TEST(PacketCutter, GroupFillingTheBufferDoesNotStall) {
    // Held bytes leave room for two bytes only: a variable header cannot fit behind them.
    const Bytes held = variablePacket(0x1C, 59);  // 62 bytes
    Working w(64);
    RecordingSink sink;
    w.feed(group(1), sink);
    w.feed(held, sink);
    EXPECT_EQ(w.cutter.groups().heldBytes(), 62u);
    // 62 + 2 fills the buffer, and the third header byte would have no room. The group must be let
    // go although the new packet's length is still unknown.
    w.feed({0x1C, 0x00}, sink);
    EXPECT_EQ(sink.packets, (std::vector<Bytes>{group(1), held}));
    EXPECT_EQ(w.length, 2u) << "the new packet's start moved to the front";

    // Held bytes that fill the buffer exactly: no byte of the group's end can arrive.
    const Bytes filling = variablePacket(0x1C, 61);  // 64 bytes
    Working full(64);
    RecordingSink fullSink;
    // Begin and packet go in separately because 2 + 64 bytes would pass the capacity.
    full.feed(group(1), fullSink);
    EXPECT_EQ(full.feed(filling, fullSink), PacketCutter::Result::NeedMore);
    EXPECT_EQ(fullSink.packets, (std::vector<Bytes>{group(1), filling}));
    EXPECT_FALSE(full.cutter.groups().isGrouping());
    EXPECT_EQ(full.length, 0u);
}

// Each case puts a good 3-byte packet before the bad bytes: it must be delivered and removed,
// while the bad bytes stay in the buffer. The table ends at 0xCC, a length must be at least the
// 3-byte header, and 0x41 is 65, one more than the buffer of 64.
TEST(PacketCutter, UncuttableStreamIsReported) {
    struct Case {
        const char* what;
        Bytes stream;
        size_t capacity = 65536;
    };
    const Case cases[] = {
        {"id past the table", join({fixedPacket(0x22), {0xCD, 0, 0}})},
        {"length field below the header", join({fixedPacket(0x22), {0x1C, 0x00, 0x02, 0x00}})},
        {"length field of zero", join({fixedPacket(0x22), {0x1C, 0x00, 0x00}})},
        {"length field past the buffer", join({fixedPacket(0x22), {0x1C, 0x00, 0x41}}), 64},
    };
    for (const Case& c : cases) {
        Working w(c.capacity);
        RecordingSink sink;
        EXPECT_EQ(w.feed(c.stream, sink), PacketCutter::Result::BadStream) << c.what;
        EXPECT_EQ(sink.packets.size(), 1u) << c.what << ": the good packet before it went on";
        EXPECT_EQ(w.length, c.stream.size() - 3) << c.what;
    }
}

// The packet answered with Stop counts as used. Outside a group the bytes after it stay for a
// later cut; in a replay b and the end marker are thrown away, and c alone remains.
TEST(PacketCutter, StopLeavesTheRestForLater) {
    const Bytes a = fixedPacket(0x22, 1), b = fixedPacket(0x22, 2), c = fixedPacket(0x22, 3);
    struct Case {
        const char* what;
        Bytes stream;
        size_t stopAfter;
        std::vector<Bytes> delivered;
        Bytes left;
    };
    const Case cases[] = {
        {"outside a group", join({a, b, c}), 0, {a}, join({b, c})},
        // The rest of the group goes with the connection that asked to stop.
        {"while a group is replayed", join({group(1), a, b, group(0), c}), 1, {group(1), a}, c},
    };
    for (const Case& k : cases) {
        Working w;
        RecordingSink sink;
        sink.stopAfter = k.stopAfter;
        EXPECT_EQ(w.feed(k.stream, sink), PacketCutter::Result::Stopped) << k.what;
        EXPECT_EQ(sink.packets, k.delivered) << k.what;
        EXPECT_EQ(Bytes(w.buffer.begin(), w.buffer.begin() + long(w.length)), k.left) << k.what;
        EXPECT_FALSE(w.cutter.groups().isGrouping()) << k.what;
    }
}

TEST(PacketCutter, ResetForgetsAnOpenGroup) {
    Working w;
    RecordingSink sink;
    w.feed(join({group(1), fixedPacket(0x22)}), sink);
    ASSERT_TRUE(w.cutter.groups().isGrouping());
    // reset clears the cutter's group but not the caller's byte count, so length is set to 0
    // beside it. A group still open would hold the next packet, and the last one recorded would be
    // the begin.
    w.cutter.reset();
    w.length = 0;
    w.feed(fixedPacket(0x22, 9), sink);
    EXPECT_EQ(sink.packets.back(), fixedPacket(0x22, 9));
    EXPECT_FALSE(w.cutter.groups().isGrouping());
}

// The whole receive side of a game connection against the shard's sending side: packets,
// a group among them, Huffman-coded and padded by the shard, arriving in random pieces.
TEST(ReceivePath, ShardGameStreamArrivesAsTheSamePackets) {
    std::mt19937 rng(31);
    const uint32_t seed = 0x7F000001;
    std::vector<Bytes> packets;
    for (int i = 0; i < 200; ++i) {
        // Four groups, each opened at an index ending a run of ten (10, 60, 110, 160) and closed
        // ten later, with nine packets held in between.
        packets.push_back(i % 50 == 10 ? group(1) : i % 50 == 20 ? group(0)
                          : i % 3 == 0  ? variablePacket(0x1C, rng() % 90)
                                        : fixedPacket(uint8_t(0x20 + rng() % 3), uint8_t(rng())));
    }
    shard::HuffmanWriter writer;
    std::vector<Bytes> expected;
    for (const Bytes& p : packets) {
        writer.packet(p, uint8_t(rng()));
        if (p != group(0)) {
            expected.push_back(p);  // the end marker is not handed on
        }
    }
    Bytes wire = writer.bytes();
    // The shard enciphers the whole stream in one go, with the same seed that the receiving side
    // uses below.
    shard::PadStream(seed).encipher(wire.data(), wire.size());

    NetCipher cipher;
    cipher.Init(seed);
    ReceivePad pad;
    pad.Init(cipher.GetPad(), NetCipher::PAD_SIZE);
    HuffmanDecoder decoder;
    Bytes raw;
    Working decoded;
    RecordingSink sink;
    for (size_t at = 0; at < wire.size();) {
        const size_t n = std::min(wire.size() - at, size_t(rng() % 64));
        Bytes piece(wire.begin() + long(at), wire.begin() + long(at + n));
        at += n;
        // The pad is applied to each arriving byte once, before it joins raw. The bytes waiting in
        // raw are already deciphered and must not pass through it again.
        pad.Apply(piece.data(), piece.size());
        raw.insert(raw.end(), piece.begin(), piece.end());
        Bytes out(65536);
        size_t outLength = 0;
        // Decode returns how many coded bytes it used; the rest stays in raw until the next piece
        // completes it.
        raw.erase(raw.begin(), raw.begin() + long(decoder.Decode(raw.data(), raw.size(), out.data(), outLength, out.size())));
        out.resize(outLength);
        ASSERT_NE(decoded.feed(out, sink), PacketCutter::Result::BadStream);
    }
    EXPECT_EQ(sink.packets, expected);
    EXPECT_EQ(decoded.length, 0u);
}
