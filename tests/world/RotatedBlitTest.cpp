// The rotated blits of item art: agreement with the run-length drawer at angle 0, pixels at
// their rotated places, the rotated bounds filled, the four ways of writing, clip splits and
// pictures too large to decode.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/hue.h"
#include "support/ArtWriter.h"
#include "support/Pixels.h"
#include "support/ReviewPng.h"
#include "world/PixelTables.h"
#include "world/SkipDrawHandler.h"

namespace {

using kvtest::ArtPicture;
using kvtest::ArtRun;

constexpr uint16_t FILL = 0x5555;

struct Canvas {
    int32_t w, h;
    std::vector<uint16_t> px;
    Canvas(int32_t width, int32_t height) : w(width), h(height), px(size_t(width) * height, FILL) {
        SetDrawTarget(DrawTarget{px.data(), 0, w, w, h});
    }
    uint16_t& at(int32_t x, int32_t y) { return px[size_t(y) * w + x]; }
    void savePng(const std::string& name) const { kvtest::writeReviewPng555(name, px.data(), w, h, w); }
};

ArtRecord checked(const std::string& bytes) {
    ArtRecord art;
    EXPECT_TRUE(CheckArtRecord(reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()), &art));
    return art;
}

// Holes, an empty row and an in-run 0 at (1, 3).
ArtPicture samplePicture(int32_t w, int32_t h) {
    ArtPicture p(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            if (y == 2 || (x * 7 + y * 3) % 5 == 0) continue;
            p.set(x, y, x == 1 && y == 3 ? 0 : uint16_t(kvtest::pixelCode(uint32_t(y * w + x)) & 0x7FFF));
        }
    return p;
}

class RotatedBlitTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildPixelTables();
        SkipDrawHandler::shutdown();
        HueManager::shutdown();
        for (int k = 0; k < 32; ++k) HueManager::Table()[3].colors[k] = uint16_t(k << 10 | 1);
        for (int k = 0; k < 32; ++k) HueManager::Table()[0].colors[k] = uint16_t(k << 5 | 1);
    }
    void TearDown() override {
        SkipDrawHandler::shutdown();
        HueManager::shutdown();
    }
};

TEST_F(RotatedBlitTest, AngleZeroDrawsAsTheRunDrawer) {
    const ArtPicture p = samplePicture(11, 9);
    const std::string bytes = kvtest::encodeItemArt(p);
    const ArtRecord art = checked(bytes);
    const KVRect clip{0, 0, 16, 14};

    Canvas reference(16, 14);
    DrawRleArt(CopyPixels16, &art, 2, 3);
    Canvas centred(16, 14);
    BlitRotatedCentred_Copy(&art, clip, 2, 3, 0);
    EXPECT_EQ(kvtest::firstDifference(reference.px, centred.px), -1) << "the centred form draws in-run zeros";

    Canvas rotated(16, 14);
    BlitRotated_Copy(&art, KVRect{0, 0, 11, 9}, 2, 3, 0, clip);
    ASSERT_EQ(reference.at(3, 6), 0);
    reference.at(3, 6) = FILL;  // the in-run 0 is skipped by the plain form
    EXPECT_EQ(kvtest::firstDifference(reference.px, rotated.px), -1);
    rotated.savePng("rotated_angle0.png");
}

TEST_F(RotatedBlitTest, PixelsLandAtTheirRotatedPlaces) {
    // A 9 x 9 picture (centre 4, 4) with one marked pixel at (2, 1).
    ArtPicture p(9, 9);
    for (int32_t y = 0; y < 9; ++y)
        for (int32_t x = 0; x < 9; ++x) p.set(x, y, uint16_t(0x0400 + y * 9 + x));
    p.set(2, 1, 0x7FFF);
    const std::string bytes = kvtest::encodeItemArt(p);
    const ArtRecord art = checked(bytes);
    struct Row {
        uint8_t angle;
        int32_t markX, markY;                            // where the marked pixel lands
        std::function<std::pair<int, int>(int, int)> from;  // the source of destination (x, y)
    };
    const Row rows[] = {
        {64, 7, 2, [](int x, int y) { return std::pair{y, 8 - x}; }},
        {128, 6, 7, [](int x, int y) { return std::pair{8 - x, 8 - y}; }},
        {192, 1, 6, [](int x, int y) { return std::pair{8 - y, x}; }},
    };
    for (const Row& r : rows) {
        Canvas c(9, 9);
        BlitRotated_Copy(&art, KVRect{0, 0, 9, 9}, 0, 0, r.angle, KVRect{0, 0, 9, 9});
        EXPECT_EQ(c.at(r.markX, r.markY), 0x7FFF) << "angle " << int(r.angle);
        for (int32_t y = 0; y < 9; ++y)
            for (int32_t x = 0; x < 9; ++x) {
                const auto [sx, sy] = r.from(x, y);
                EXPECT_EQ(c.at(x, y), p.at(sx, sy)) << "angle " << int(r.angle) << " at " << x << "," << y;
            }
        if (r.angle == 64) c.savePng("rotated_angle64.png");
    }
}

TEST_F(RotatedBlitTest, QuarterTurnFillsTheTurnedBounds) {
    ArtPicture p(40, 20);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 40; ++x) p.set(x, y, 0x03E0);
    const std::string bytes = kvtest::encodeItemArt(p);
    const ArtRecord art = checked(bytes);
    KVRect bounds{0, 0, 40, 20};
    GetRotatedBounds(64, &bounds);
    ASSERT_EQ(bounds, (KVRect{10, -10, 30, 30}));
    Canvas c(40, 60);
    BlitRotated_Copy(&art, bounds, 10, 10, 64, KVRect{0, 0, 40, 60});
    // The 40 x 20 picture covers its 20 x 40 bounds but for their first column: that column
    // would take the picture's row 20, one past its last.
    for (int32_t y = 0; y < 60; ++y)
        for (int32_t x = 0; x < 40; ++x) {
            const bool drawn = x >= 11 && x < 30 && y >= 10 && y < 50;
            EXPECT_EQ(c.at(x, y), drawn ? 0x03E0 : FILL) << x << "," << y;
        }
    c.savePng("rotated_bounds64.png");
}

TEST_F(RotatedBlitTest, WritingForms) {
    // One run of three pixels: red, 0 and green.
    const std::string bytes = kvtest::encodeArtRuns(3, 1, {{ArtRun{0, {0x7C00, 0x0000, 0x03E0}}}});
    const ArtRecord art = checked(bytes);
    const KVRect box{0, 0, 3, 1};
    SelectBlendTable(2);  // add, capped
    struct Row {
        const char* name;
        std::function<void()> draw;
        std::vector<uint16_t> want;
    };
    const Row rows[] = {
        {"Copy", [&] { BlitRotated_Copy(&art, box, 0, 0, 0, box); }, {0x7C00, FILL, 0x03E0}},
        {"Blend", [&] { BlitRotated_Blend(&art, box, 0, 0, 0, box); }, {0x7D55, FILL, 0x57F5}},
        // Hued: colour GreyLevelTable[s] (red weighs (p >> 11) & 15: 0x7C00 is level 5).
        {"Hued", [&] { BlitRotated_Hued(&art, box, 0, 0, 0, box, 3); }, {5 << 10 | 1, FILL, 10 << 10 | 1}},
        {"Hued past the table", [&] { BlitRotated_Hued(&art, box, 0, 0, 0, box, 3000); },
         {5 << 5 | 1, FILL, 10 << 5 | 1}},
        // HuedBlend: colour of the green level (hue 3 colour k is red k, blue 1), added to the
        // destination (red 21, green 10, blue 21).
        {"HuedBlend", [&] { BlitRotated_HuedBlend(&art, box, 0, 0, 0, box, 3); }, {0x5556, FILL, 0x7D56}},
        {"Centred Copy", [&] { BlitRotatedCentred_Copy(&art, box, 0, 0, 0); }, {0x7C00, 0x0000, 0x03E0}},
        {"Centred Blend", [&] { BlitRotatedCentred_Blend(&art, box, 0, 0, 0); }, {0x7D55, FILL, 0x57F5}},
        {"Centred Hued", [&] { BlitRotatedCentred_Hued(&art, box, 0, 0, 0, 3); }, {5 << 10 | 1, 1, 10 << 10 | 1}},
        {"Centred HuedBlend", [&] { BlitRotatedCentred_HuedBlend(&art, box, 0, 0, 0, 3); }, {0x5556, 0x5556, 0x7D56}},
    };
    for (const Row& r : rows) {
        Canvas c(3, 1);
        r.draw();
        EXPECT_EQ(c.px, r.want) << r.name << std::hex << ": " << c.px[0] << " " << c.px[1] << " " << c.px[2];
    }
}

TEST_F(RotatedBlitTest, QuadrantClipsTogetherEqualOneBlit) {
    const ArtPicture p = samplePicture(23, 17);
    const std::string bytes = kvtest::encodeItemArt(p);
    const ArtRecord art = checked(bytes);
    SelectBlendTable(4);
    for (uint8_t angle : {uint8_t(0), uint8_t(37), uint8_t(100), uint8_t(211)}) {
        Canvas whole(30, 30);
        BlitRotatedCentred_Blend(&art, KVRect{0, 0, 30, 30}, 3, 6, angle);
        Canvas parts(30, 30);
        for (const KVRect& q : {KVRect{0, 0, 13, 11}, KVRect{13, 0, 30, 11}, KVRect{0, 11, 13, 30},
                                KVRect{13, 11, 30, 30}})
            BlitRotatedCentred_Blend(&art, q, 3, 6, angle);
        EXPECT_EQ(kvtest::firstDifference(whole.px, parts.px), -1) << "angle " << int(angle);
        if (angle == 37) parts.savePng("rotated_quadrants37.png");
    }
}

TEST_F(RotatedBlitTest, OutsideTheTargetAndHugePictures) {
    // A picture too large to decode is looked up pixel by pixel, with the same result.
    const std::string bytes = kvtest::encodeArtRuns(60000, 20, {{ArtRun{2, {1, 0, 3}}}, {ArtRun{0, {4}}}});
    const ArtRecord art = checked(bytes);
    Canvas c(8, 3);
    BlitRotated_Copy(&art, KVRect{0, 0, 60000, 20}, 0, 0, 0, KVRect{0, 0, 100000, 100000});
    const std::vector<uint16_t> want{FILL, FILL, 1, FILL, 3, FILL, FILL, FILL,
                                     4,    FILL, FILL, FILL, FILL, FILL, FILL, FILL,
                                     FILL, FILL, FILL, FILL, FILL, FILL, FILL, FILL};
    EXPECT_EQ(c.px, want);
    // Far positions, a clip outside the target, no record and land records draw nothing.
    Canvas d(8, 3);
    const ArtPicture p = samplePicture(5, 5);
    const std::string small = kvtest::encodeItemArt(p);
    const ArtRecord smallArt = checked(small);
    BlitRotatedCentred_Copy(&smallArt, KVRect{0, 0, 8, 3}, 2147483000, -2147483000, 77);
    BlitRotated_Copy(&smallArt, KVRect{-2147483647, 0, 2147483647, 5}, -5, 0, 33, KVRect{0, 0, 8, 3});
    BlitRotatedCentred_Copy(&smallArt, KVRect{8, 0, 20, 3}, 0, 0, 0);
    BlitRotatedCentred_Copy(nullptr, KVRect{0, 0, 8, 3}, 0, 0, 0);
    std::string landBytes(2048, '\x11');
    ArtRecord land;
    ASSERT_TRUE(CheckLandArtRecord(reinterpret_cast<const uint8_t*>(landBytes.data()), 2048, &land));
    BlitRotatedCentred_Copy(&land, KVRect{0, 0, 8, 3}, 0, 0, 0);
    for (size_t i = 0; i < d.px.size(); ++i)
        if (d.px[i] != FILL) {
            // Only the far-stretched rectangle may reach the target, and only with picture pixels.
            bool fromPicture = false;
            for (uint16_t v : p.pixels) fromPicture |= v == d.px[i];
            EXPECT_TRUE(fromPicture) << i;
        }
}

}  // namespace
