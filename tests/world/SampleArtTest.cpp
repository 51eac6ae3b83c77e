// The sample installation's art: the pictures never change between runs, and each looks the
// way the catalogue says in the ways a test can see. (That every entry is in the sample
// installation's "art.mul" and reads back as drawn is tested with the art cache.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/ArtCatalogue.h"
#include "support/ArtWriter.h"
#include "support/IndexedFileWriter.h"
#include "support/SampleArt.h"

namespace {

using namespace kvtest;

TEST(SampleArtLooks, SameOnEveryRun) {
    DataSetWriter a, b;
    AddSampleArt(a);
    AddSampleArt(b);
    EXPECT_EQ(a.pair("artidx.mul").dataBytes(), b.pair("artidx.mul").dataBytes());
    EXPECT_EQ(a.pair("artidx.mul").indexBytes(), b.pair("artidx.mul").indexBytes());
}

// The average of each channel over a picture's drawn pixels.
struct Mean {
    double r = 0, g = 0, b = 0;
};
Mean meanOf(const ArtPicture& p) {
    Mean m;
    int n = 0;
    for (size_t i = 0; i < p.pixels.size(); ++i)
        if (p.opaque[i]) {
            m.r += (p.pixels[i] >> 10) & 31;
            m.g += (p.pixels[i] >> 5) & 31;
            m.b += p.pixels[i] & 31;
            ++n;
        }
    if (n) m.r /= n, m.g /= n, m.b /= n;
    return m;
}

// The most runs of any row of the picture.
int mostRunsInARow(const ArtPicture& p) {
    int most = 0;
    for (int32_t y = 0; y < p.height; ++y) {
        int runs = 0;
        for (int32_t x = 0; x < p.width; ++x) runs += p.isOpaque(x, y) && (x == 0 || !p.isOpaque(x - 1, y));
        most = std::max(most, runs);
    }
    return most;
}

TEST(SampleArtLooks, PicturesMatchTheirLooks) {
    // No drawn pixel is 0, which the transparent-row handlers would skip.
    for (const SampleLandTile& t : sampleLandTiles()) {
        const ArtPicture p = drawSampleLandTile(t.id);
        for (size_t i = 0; i < p.pixels.size(); ++i)
            if (p.opaque[i]) {
                ASSERT_NE(p.pixels[i], 0) << t.name << " " << t.id;
            }
        const Mean m = meanOf(p);
        switch (t.terrain) {
        case Terrain::Grass: EXPECT_TRUE(m.g > m.r && m.g > m.b) << t.id; break;
        case Terrain::Dirt: EXPECT_TRUE(m.r > m.g && m.g > m.b) << t.id; break;
        case Terrain::Sand: EXPECT_TRUE(m.r > 20 && m.g > 18 && m.b < m.g) << t.id; break;
        case Terrain::Rock: EXPECT_TRUE(m.r > 10 && std::abs(m.r - m.b) < 3) << t.id; break;
        case Terrain::Water: EXPECT_TRUE(m.b > m.g && m.g > m.r) << t.id; break;
        case Terrain::Void: EXPECT_TRUE(m.r < 4 && m.g < 4 && m.b < 4) << t.id; break;
        }
    }
    // Variants of one terrain differ from each other.
    EXPECT_NE(drawSampleLandTile(SampleArt::LAND_GRASS).pixels, drawSampleLandTile(SampleArt::LAND_GRASS + 1).pixels);
    for (const SampleGraphic& g : sampleGraphics()) {
        const ArtPicture p = drawSampleGraphic(g.graphic);
        ASSERT_GT(p.width, 0) << g.name;
        for (size_t i = 0; i < p.pixels.size(); ++i)
            if (p.opaque[i]) {
                ASSERT_NE(p.pixels[i], 0) << g.name;
            }
    }
    // The canopy has holes and the fence stands open between its posts.
    EXPECT_GE(mostRunsInARow(drawSampleGraphic(SampleArt::TREE_CANOPY)), 2);
    EXPECT_GE(mostRunsInARow(drawSampleGraphic(SampleArt::FENCE_ALONG_X)), 3);
    // The two facings of a wall mirror each other in shape.
    const ArtPicture wx = drawSampleGraphic(SampleArt::WALL_ALONG_X), wy = drawSampleGraphic(SampleArt::WALL_ALONG_Y);
    ASSERT_EQ(wx.width, wy.width);
    ASSERT_EQ(wx.height, wy.height);
    for (int32_t y = 0; y < wx.height; ++y)
        for (int32_t x = 0; x < wx.width; ++x)
            EXPECT_EQ(wx.isOpaque(x, y), wy.isOpaque(43 - x, y)) << x << "," << y;
    // The open door is another picture from the closed one, turned the other way.
    const ArtPicture closed = drawSampleGraphic(SampleArt::DOOR_CLOSED), open = drawSampleGraphic(SampleArt::DOOR_OPEN);
    EXPECT_TRUE(closed.isOpaque(43, 21 + 10) && !closed.isOpaque(0, 10));
    EXPECT_TRUE(open.isOpaque(10, 11 + 10) && !open.isOpaque(43, 30));
    // The lantern is yellow: the lamp post's top holds pixels with strong red and green.
    const ArtPicture lamp = drawSampleGraphic(SampleArt::LAMP_POST);
    const uint16_t glass = lamp.at(19, 5);
    EXPECT_GT((glass >> 10) & 31, 24);
    EXPECT_GT((glass >> 5) & 31, 20);
    EXPECT_LT(glass & 31, 15);
}

}  // namespace
