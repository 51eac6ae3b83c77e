// The glyph outline against a model of it: every 0 pixel next to (or diagonally next to) a
// glyph pixel of the original buffer takes the outline colour, where a glyph pixel is one that
// is neither 0 nor the colour and lies off the buffer's border. Buffers of every width round
// the eight-pixel steps, runs of glyph pixels against the edges, and pixels already of the
// outline colour.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "support/Pixels.h"
#include "support/ReviewPng.h"
#include "windows/BarkGump.h"

namespace {

std::vector<uint16_t> outlineModel(const std::vector<uint16_t>& in, int32_t w, int32_t h, uint16_t colour) {
    std::vector<uint16_t> out = in;
    for (int32_t y = 1; y + 1 < h; ++y)
        for (int32_t x = 1; x + 1 < w; ++x) {
            const uint16_t p = in[size_t(y) * w + x];
            if (p == 0 || p == colour) continue;
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    uint16_t& q = out[size_t(y + dy) * w + (x + dx)];
                    if (in[size_t(y + dy) * w + (x + dx)] == 0) q = colour;
                }
        }
    return out;
}

TEST(GlyphOutline, EveryBufferMatchesTheModel) {
    std::mt19937 rng(3);
    const int32_t sizes[][2] = {{1, 1}, {2, 9}, {3, 3}, {4, 7}, {7, 5}, {8, 4}, {9, 6}, {10, 10}, {16, 3},
                                {17, 12}, {23, 9}, {64, 20}, {131, 37}};
    for (uint16_t colour : {uint16_t(1), uint16_t(0x7FFF), uint16_t(0)})
        for (const auto& size : sizes)
            for (int density : {3, 30, 90}) {
                const int32_t w = size[0], h = size[1];
                std::vector<uint16_t> buffer(size_t(w) * h);
                for (uint16_t& p : buffer) {
                    const int roll = int(rng() % 100);
                    // Glyph pixels in short runs, a few of the outline colour, the rest 0.
                    p = roll < density ? uint16_t(1 + rng() % 0x7FFF) : roll < density + 3 ? colour : 0;
                }
                const std::vector<uint16_t> want = outlineModel(buffer, w, h, colour);
                OutlineGlyphs(buffer.data(), w, h, colour);
                EXPECT_EQ(kvtest::firstDifference(buffer, want), -1)
                    << w << " x " << h << " density " << density << " colour " << colour;
                if (w == 131 && density == 30 && colour == 1)
                    kvtest::writeReviewPng555("glyph_outline.png", buffer.data(), w, h, w);
            }
}

}  // namespace
