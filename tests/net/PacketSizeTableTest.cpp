/*
 * Checks the client's packet size table by its totals, against the shard's own lengths id by id,
 * and at its upper edge. A change to one row must keep the first two in step: the totals catch a
 * changed kind, the comparison a changed length.
 */
#include <gtest/gtest.h>

#include "net/PacketSizeTable.h"
#include "support/ShardCodec.h"

TEST(PacketSizeTable, CoversEveryIdWithTheProtocolsCounts) {
    int variable = 0, fixed = 0;
    unsigned longestFixed = 0, longestId = 0;
    for (unsigned id = 0; id < PACKET_ID_COUNT; ++id) {
        const PacketSizeRow& row = PacketSizeTable[id];
        EXPECT_EQ(row.id, id) << "row " << id;
        ASSERT_NE(row.name, nullptr);
        EXPECT_STREQ(row.name, "");
        if (row.length == PACKET_VARIABLE_LENGTH) {
            ++variable;
        } else {
            ++fixed;
            EXPECT_GE(row.length, 1u) << "id " << id;
            // The strict comparison keeps the lowest id if two share the greatest length.
            if (row.length > longestFixed) {
                longestFixed = row.length;
                longestId = id;
            }
        }
    }
    EXPECT_EQ(PACKET_ID_COUNT, 205u);
    EXPECT_EQ(variable, 74);
    EXPECT_EQ(fixed, 131);
    EXPECT_EQ(longestFixed, 713u);
    EXPECT_EQ(longestId, 0x44u);
}

// The shard keeps its own copy of the lengths; the two must agree on every id.
TEST(PacketSizeTable, AgreesWithTheShardOnEveryId) {
    for (unsigned id = 0; id < PACKET_ID_COUNT; ++id) {
        const int shard = shard::packetLength(id);
        // The shard marks a variable packet with a negative length. Its header is the id and two
        // length bytes; a fixed packet's is the id alone.
        if (shard < 0) {
            EXPECT_TRUE(PacketSizes::isVariable(id)) << "id " << id;
            EXPECT_EQ(PacketSizes::headerSize(id), 3u);
        } else {
            EXPECT_FALSE(PacketSizes::isVariable(id)) << "id " << id;
            EXPECT_EQ(PacketSizes::tableLength(id), unsigned(shard)) << "id " << id;
            EXPECT_EQ(PacketSizes::headerSize(id), 1u);
        }
    }
}

TEST(PacketSizeTable, IdsPastTheTableAreUnknown) {
    // 0xCD is 205, the first id past the last row.
    for (unsigned id : {0xCDu, 0xFFu, 0x100u}) {
        EXPECT_FALSE(PacketSizes::isKnown(id));
        EXPECT_FALSE(PacketSizes::isVariable(id));
        EXPECT_EQ(PacketSizes::tableLength(id), 0u);
        EXPECT_EQ(PacketSizes::headerSize(id), 1u);
    }
    EXPECT_TRUE(PacketSizes::isKnown(0xCC));
}
