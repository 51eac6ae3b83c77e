// The sample installation's window backgrounds: each art has its size, a rim round its face,
// the radar frames a round window through them; each is written as a PNG file for review.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gumps/Bitmap16.h"
#include "support/IndexedFileWriter.h"
#include "support/ObjectWorld.h"
#include "support/ReviewPng.h"
#include "support/SampleGumps.h"
#include "support/TileDataWriter.h"
#include "world/SkipDrawHandler.h"

namespace {

TEST(SampleGumpsTest, EachArtHasItsSizeARimAndTheRadarsAWindow) {
    kvtest::DataSetWriter data;
    kvtest::AddSampleGumps(data);
    kvtest::ObjectWorld world(kvtest::TileDataWriter{}, data);
    for (const kvtest::SampleGumpSize& s : kvtest::SAMPLE_GUMPS) {
        SCOPED_TRACE(s.art);
        int32_t w = 0, h = 0;
        GetGumpArtSize(s.art, &w, &h);
        EXPECT_EQ(w, s.width);
        EXPECT_EQ(h, s.height);
        EXPECT_NE(GetGumpArtPixel(s.art, 0, 0), 0);
        EXPECT_NE(GetGumpArtPixel(s.art, w - 1, h - 1), 0);
        EXPECT_NE(GetGumpArtPixel(s.art, 0, 0), GetGumpArtPixel(s.art, 1, 1)) << "rim and bevel differ";
        const bool radar = s.art == 5010 || s.art == 5011;
        EXPECT_EQ(GetGumpArtPixel(s.art, w / 2, h / 2) == 0, radar);
        std::vector<uint16_t> picture(size_t(w) * size_t(h), 0);
        DrawGumpArt(CopySpan, s.art, 0, 0, picture.data(), w, h);
        kvtest::writeReviewPng555("sample_gump_" + std::to_string(s.art) + ".png", picture.data(), w, h, w);
    }
}

}  // namespace
