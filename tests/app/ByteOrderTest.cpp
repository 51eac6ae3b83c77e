// The fixed-order field helpers: bytes with the high bit set never sign-extend, and a field
// written then read in the same order comes back whole.
#include <gtest/gtest.h>

#include <cstdint>

#include "app/ByteOrder.h"

TEST(ByteOrderTest, FieldsReadInTheirOwnOrderWithoutSignExtension) {
    const uint8_t bytes[] = {0xFE, 0x81, 0x7F, 0x80};
    EXPECT_EQ(ByteOrder::readLE16(bytes), 0x81FE);
    EXPECT_EQ(ByteOrder::readBE16(bytes), 0xFE81);
    EXPECT_EQ(ByteOrder::readLE32(bytes), 0x807F81FEu);
    EXPECT_EQ(ByteOrder::readBE32(bytes), 0xFE817F80u);
}

TEST(ByteOrderTest, WritesLayTheBytesOutAsTheReadsExpect) {
    uint8_t le[6] = {}, be[6] = {};
    ByteOrder::writeLE32(le, 0x80FF0102u);
    ByteOrder::writeLE16(le + 4, 0xA55A);
    ByteOrder::writeBE32(be, 0x80FF0102u);
    ByteOrder::writeBE16(be + 4, 0xA55A);
    const uint8_t wantLE[6] = {0x02, 0x01, 0xFF, 0x80, 0x5A, 0xA5};
    const uint8_t wantBE[6] = {0x80, 0xFF, 0x01, 0x02, 0xA5, 0x5A};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(le[i], wantLE[i]) << i;
        EXPECT_EQ(be[i], wantBE[i]) << i;
    }
    EXPECT_EQ(ByteOrder::readLE32(le), 0x80FF0102u);
    EXPECT_EQ(ByteOrder::readBE16(be + 4), 0xA55A);
}
