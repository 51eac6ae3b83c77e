// The sample installation's window backgrounds: each art has its size, a rim round its face,
// the radar frames a diamond window painted in the radar's marker colour; each is written as a PNG file for review.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gumps/Bitmap16.h"
#include "support/IndexedFileWriter.h"
#include "support/ObjectWorld.h"
#include "support/ReviewPng.h"
#include "support/SampleControls.h"
#include "support/SampleFrontEnd.h"
#include "support/SampleFields.h"
#include "support/SampleGumps.h"
#include "support/TileDataWriter.h"
#include "world/SkipDrawHandler.h"

namespace {

// Fills a data set writer with sample arts, builds an object world from it and reads the arts back
// through GetGumpArtSize, GetGumpArtPixel and DrawGumpArt. The expected sizes and button captions
// come from the sample tables, so a table and its art must change together. Each test has its own
// writer and world, and the arts are added before the world is constructed from the writer. Loops
// over a table set a trace with the art id, which names the failing entry.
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
        // The two opposite corners must both be non-zero; the last valid pixel is (w - 1, h - 1).
        EXPECT_NE(GetGumpArtPixel(s.art, 0, 0), 0);
        EXPECT_NE(GetGumpArtPixel(s.art, w - 1, h - 1), 0);
        EXPECT_NE(GetGumpArtPixel(s.art, 0, 0), GetGumpArtPixel(s.art, 1, 1)) << "rim and bevel differ";
        // Comparing the centre pixel with this flag tests both directions: 5010 and 5011 must show
        // 0x0421 there, and any other art in the table must not.
        const bool radar = s.art == 5010 || s.art == 5011;
        // The radar frames paint the diamond their picture fills in the marker colour.
        EXPECT_EQ(GetGumpArtPixel(s.art, w / 2, h / 2) == 0x0421, radar);
        if (radar) {
            EXPECT_EQ(GetGumpArtPixel(s.art, w / 2, 3), 0x0421) << "the diamond reaches the top";
        }
        // Each factor is widened before the multiplication, so the product is formed in size_t and
        // not in int32_t.
        std::vector<uint16_t> picture(size_t(w) * size_t(h), 0);
        DrawGumpArt(CopySpan, s.art, 0, 0, picture.data(), w, h);
        kvtest::writeReviewPng555("sample_gump_" + std::to_string(s.art) + ".png", picture.data(), w, h, w);
    }
}

TEST(SampleGumpsTest, ControlArtsAreThereWithTheirSizes) {
    kvtest::DataSetWriter data;
    kvtest::AddSampleControls(data);
    kvtest::AddSampleFields(data);
    kvtest::ObjectWorld world(kvtest::TileDataWriter{}, data);
    // Both tables are copied into one vector so that a single loop applies the same checks to
    // controls and fields.
    std::vector<kvtest::SampleControlSize> sizes(std::begin(kvtest::SAMPLE_CONTROLS), std::end(kvtest::SAMPLE_CONTROLS));
    sizes.insert(sizes.end(), std::begin(kvtest::SAMPLE_FIELDS), std::end(kvtest::SAMPLE_FIELDS));
    for (const kvtest::SampleControlSize& s : sizes) {
        SCOPED_TRACE(s.art);
        int32_t w = 0, h = 0;
        GetGumpArtSize(s.art, &w, &h);
        EXPECT_EQ(w, s.width);
        EXPECT_EQ(h, s.height);
        std::vector<uint16_t> picture(size_t(w) * size_t(h), 0);
        DrawGumpArt(CopySpan, s.art, 0, 0, picture.data(), w, h);
        // The buffer started as zeros, so one non-zero pixel is enough to prove that the draw call
        // wrote something.
        EXPECT_GT(std::count_if(picture.begin(), picture.end(), [](uint16_t p) { return p != 0; }), 0);
        kvtest::writeReviewPng555("sample_control_" + std::to_string(s.art) + ".png", picture.data(), w, h, w);
    }
    // Every id the controls, boxes, lists, hue dialog and containers name is present.
    std::vector<int> ids = {120, 3604, 5009, 5109, 5110, 2117, 2118, 9, 81, 82, 2330, 2350};
    // The ranges include both ends: this one adds the six ids 1150 to 1155.
    for (int i = 1150; i <= 1155; ++i) ids.push_back(i);
    for (int i = 2600; i <= 2608; ++i) ids.push_back(i);
    // Ids 2609 and 2610 lie between this range and the one before and are not asked for.
    for (int i = 2611; i <= 2618; ++i) ids.push_back(i);
    for (int i = 250; i <= 257; ++i) ids.push_back(i);
    for (int i = 2360; i <= 2371; ++i) ids.push_back(i);
    for (int i = 2435; i <= 2438; ++i) ids.push_back(i);
    for (int i = 2310; i <= 2313; ++i) ids.push_back(i);
    for (int i = 60; i <= 68; ++i) ids.push_back(i);
    // Likewise 69 and 70 are left out between 60-68 and 71-79.
    for (int i = 71; i <= 79; ++i) ids.push_back(i);
    for (int id : ids) {
        int32_t w = 0, h = 0;
        GetGumpArtSize(id, &w, &h);
        // Both sizes start at 0, so an id whose lookup leaves them untouched fails here too.
        EXPECT_GT(w * h, 0) << "art " << id;
    }
}

// Every captioned button's caption fits inside its face in each state and shows in its ink on
// the normal art; a pressed button's caption sits one pixel down and right.
TEST(SampleGumpsTest, EveryButtonCaptionFitsItsFaceInEachState) {
    kvtest::DataSetWriter data;
    kvtest::AddSampleControls(data);
    kvtest::AddSampleFrontEnd(data);
    kvtest::ObjectWorld world(kvtest::TileDataWriter{}, data);
    std::vector<kvtest::SampleCaptionedButton> buttons;
    for (const auto& b : kvtest::SAMPLE_FRONT_END_BUTTONS) buttons.push_back(b);
    for (const auto& b : kvtest::SAMPLE_YES_NO_BUTTONS) buttons.push_back(b);
    for (const auto& b : kvtest::SAMPLE_SORT_BUTTONS) buttons.push_back(b);
    for (const auto& b : kvtest::SAMPLE_BOX_BUTTONS) buttons.push_back(b);
    for (const kvtest::SampleCaptionedButton& b : buttons) {
        SCOPED_TRACE(b.set.up);
        int ix = 0, iy = 0;
        // An assertion and not an expectation, because ix and iy are used below; a failure ends
        // the whole test, including the buttons still to come.
        ASSERT_TRUE(kvtest::CaptionInkPixel(b.width, b.height, b.caption, ix, iy));
        for (int art : {b.set.up, b.set.down, b.set.hover}) {
            int32_t w = 0, h = 0;
            GetGumpArtSize(art, &w, &h);
            EXPECT_EQ(w, b.width);
            EXPECT_EQ(h, b.height);
        }
        // The face colour is read from the art itself, two pixels in at half height, and
        // CaptionInk turns it into the ink expected on that face.
        const uint16_t face = GetGumpArtPixel(b.set.up, 2, b.height / 2);
        EXPECT_EQ(GetGumpArtPixel(b.set.up, ix, iy), kvtest::CaptionInk(face));
        // The pressed art may have another face colour, so its ink is worked out from its own
        // face.
        const uint16_t pressedFace = GetGumpArtPixel(b.set.down, 2, b.height / 2);
        // An ink pixel at (10, 6) on the normal art is looked for at (11, 7) here.
        EXPECT_EQ(GetGumpArtPixel(b.set.down, ix + 1, iy + 1), kvtest::CaptionInk(pressedFace));
        std::vector<uint16_t> picture(size_t(b.width) * size_t(b.height), 0);
        DrawGumpArt(CopySpan, b.set.up, 0, 0, picture.data(), b.width, b.height);
        kvtest::writeReviewPng555("sample_button_" + std::to_string(b.set.up) + ".png", picture.data(), b.width,
                                  b.height, b.width);
    }
}

}  // namespace
