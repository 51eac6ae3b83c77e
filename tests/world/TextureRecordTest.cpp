// Land textures written by the test writer and read back through the data cache: both sizes,
// their index extra values, pixel order and colour bits, and a missing texture.
#include <gtest/gtest.h>

#include <memory>

#include "app/ByteOrder.h"
#include "app/DHDCache.h"
#include "support/IndexedFileWriter.h"
#include "support/ObjectWorld.h"
#include "support/TextureWriter.h"
#include "support/TileDataWriter.h"

namespace {

using kvtest::TextureWriter;

// Two square textures of different sizes are stored under ids 3 and 4095 of one index and data
// pair, loaded into a test world, and fetched by id through the cache. A fetch returns a pointer
// to raw little-endian 16-bit pixels and fills in a length and an extra value. The extra value is
// what tells the reader the row width, 64 for 0 and 128 for 1.
constexpr int TEX_INDEX = 9;
constexpr int TEX_DATA = 10;

TEST(TextureRecordTest, BothSizesReadBackWithTheirSizeValueRowsTopToBottom) {
    const uint16_t red = TextureWriter::colour(255, 0, 0), blue = TextureWriter::colour(0, 0, 255);
    EXPECT_EQ(red, 0x7C00);
    EXPECT_EQ(blue, 0x001F);
    EXPECT_EQ(TextureWriter::colour(0, 255, 0), 0x03E0);
    // Each channel keeps its top five bits: 8, 16 and 24 become 1, 2 and 3, and 1 << 10 | 2 << 5 |
    // 3 is 0x0443.
    EXPECT_EQ(TextureWriter::colour(8, 16, 24), 0x0443);

    TextureWriter small(false, blue), large(true, red);
    small.setPixel(63, 0, red);    // top right
    small.setPixel(0, 63, 0x1234);  // bottom left
    large.setPixel(5, 127, blue);
    kvtest::DataSetWriter data;
    auto& pair = data.pair("texidx.mul");
    small.addTo(pair, 3);
    large.addTo(pair, 4095);
    pair.setEntryCount(4096);
    kvtest::ObjectWorld world(kvtest::TileDataWriter{}, data);

    struct Case {
        int id;
        int32_t length, extra;
        int x, y;
        uint16_t pixel, elsewhere;
    } cases[] = {{3, 8192, 0, 63, 0, red, blue}, {3, 8192, 0, 0, 63, 0x1234, blue}, {4095, 32768, 1, 5, 127, blue, red}};
    for (const Case& c : cases) {
        int32_t length = -1, extra = -1;
        const uint8_t* p = CDHDCache::GetCacheItem(TEX_INDEX, TEX_DATA, c.id, &length, &extra);
        ASSERT_NE(p, nullptr) << c.id;
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(extra, c.extra);
        const int side = c.extra ? 128 : 64;
        // Pixel (0, 63) of the small texture is at byte 2 * 63 * 64 = 8064. A layout with x and y
        // exchanged would give red there instead of 0x1234.
        EXPECT_EQ(ByteOrder::readLE16(p + 2 * (c.y * side + c.x)), c.pixel) << c.id << " " << c.x << "," << c.y;
        EXPECT_EQ(ByteOrder::readLE16(p + 2 * (side / 2 * side + side / 2)), c.elsewhere) << c.id;
    }
    // Both start at -1, so the zero length below can only have been stored by the call.
    int32_t length = -1, extra = -1;
    EXPECT_EQ(CDHDCache::GetCacheItem(TEX_INDEX, TEX_DATA, 7, &length, &extra), nullptr);
    EXPECT_EQ(length, 0);
}

}  // namespace
