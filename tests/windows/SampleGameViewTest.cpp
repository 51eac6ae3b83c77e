// The sample installation's game view arts: each has its size, the bar's fill lies inside the
// frame's hollow, and each arrow points the way of its direction sector on the screen. Each is
// written as a PNG file for review.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gumps/Bitmap16.h"
#include "support/IndexedFileWriter.h"
#include "support/ObjectWorld.h"
#include "support/ReviewPng.h"
#include "support/SampleGameView.h"
#include "support/TileDataWriter.h"
#include "world/SkipDrawHandler.h"

namespace {

TEST(SampleGameViewTest, SizesBarAndArrows) {
    kvtest::DataSetWriter data;
    kvtest::AddSampleGameView(data);
    kvtest::ObjectWorld world(kvtest::TileDataWriter{}, data);
    for (const kvtest::SampleGameViewArt& s : kvtest::SAMPLE_GAME_VIEW_ARTS) {
        SCOPED_TRACE(s.art);
        int32_t w = 0, h = 0;
        GetGumpArtSize(s.art, &w, &h);
        EXPECT_EQ(w, s.width);
        EXPECT_EQ(h, s.height);
        std::vector<uint16_t> picture(size_t(w) * size_t(h), 0);
        DrawGumpArt(CopySpan, s.art, 0, 0, picture.data(), w, h);
        kvtest::writeReviewPng555("sample_game_view_" + std::to_string(s.art) + ".png", picture.data(), w, h, w);
    }
    // The fill shows through the frame's hollow and nowhere on the frame's rim.
    EXPECT_EQ(GetGumpArtPixel(4200, 20, 4), 0);
    EXPECT_NE(GetGumpArtPixel(4201, 20, 4), 0);
    EXPECT_NE(GetGumpArtPixel(4200, 0, 0), 0);
    EXPECT_EQ(GetGumpArtPixel(4201, 0, 0), 0);
    // Arrow 4500 + i points at the middle of sector i - 1 (45 degrees each, 0 from north,
    // clockwise): world (dx, dy) shows as (dx - dy, dx + dy). The brightest pixels, the head,
    // lie that way from the middle.
    const double c = (kvtest::SAMPLE_ARROW_SIZE - 1) / 2.0;
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const double r = (i * 45.0 - 22.5) * 3.14159265358979 / 180.0;
        const double wx = std::sin(r), wy = -std::cos(r);
        const double ex = wx - wy, ey = wx + wy;
        double hx = 0, hy = 0;
        int n = 0;
        for (int y = 0; y < kvtest::SAMPLE_ARROW_SIZE; ++y)
            for (int x = 0; x < kvtest::SAMPLE_ARROW_SIZE; ++x)
                if (GetGumpArtPixel(4500 + i, x, y) == 0x7FFF) {
                    hx += x - c;
                    hy += y - c;
                    ++n;
                }
        ASSERT_GT(n, 0);
        const double cosine = (hx * ex + hy * ey) / (std::hypot(hx, hy) * std::hypot(ex, ey));
        EXPECT_GT(cosine, 0.95);
    }
}

}  // namespace
