// The sample installation's fonts: the plain bitmap font and unicode slot 1 show GNU Unifont's
// bits of "A" and "é", and every font of both files loads.
#include "support/SampleFonts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/KVReport.h"
#include "app/UnicodeString.h"
#include "gumps/FontManager.h"
#include "gumps/UnicodeFonts.h"
#include "platform/Platform.h"
#include "support/FatalRecorder.h"
#include "support/HeadlessSession.h"
#include "support/Pixels.h"
#include "support/ReviewPng.h"
#include "support/TempDir.h"
#include "support/TestInstall.h"

namespace {

constexpr uint16_t FILL = 0x0421;

class SampleFontsTest : public ::testing::Test {
protected:
    void SetUp() override {
        UnloadUnicodeFonts();
        UnicodeSetCharGap(false);
        install = std::make_unique<kvtest::TestInstall>(process);
        ASSERT_FALSE(kvtest::UnifontHex().empty()) << "the unifont package is not installed";
        ASSERT_TRUE(kvtest::WriteSampleFonts(install->hd()));
    }
    void TearDown() override {
        FontManager::shutdown();
        UnloadUnicodeFonts();
        install.reset();
    }
    kvtest::IsolatedProcess process;
    kvtest::HeadlessSession session;
    std::unique_ptr<kvtest::TestInstall> install;
};

// The hex glyph's ink box: left column and top row.
std::pair<int, int> inkCorner(const kvtest::HexGlyph& g) {
    int left = 99, top = 99;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < g.width; ++x)
            if (g.ink(x, y)) left = std::min(left, x), top = std::min(top, y);
    return {left, top};
}

TEST_F(SampleFontsTest, PlainBitmapFontShowsUnifontsBits) {
    FontManager::startup();
    ASSERT_TRUE(kvtest::recordedFatals().empty());
    for (int slot = 0; slot < 10; ++slot) EXPECT_TRUE(FontManager::IsFontLoaded(slot)) << slot;
    EXPECT_FALSE(FontManager::IsFontLoaded(10));
    // Code 0xE9 is "é" in Windows-1252, and 0x80 the euro sign.
    EXPECT_TRUE(FontManager::HasGlyph(0, 0xE9));
    EXPECT_TRUE(FontManager::HasGlyph(0, 0x80));
    EXPECT_FALSE(FontManager::HasGlyph(0, 0x81));  // unassigned in the code page
    const int baseline = 20;
    std::vector<uint16_t> dest(40 * 32, FILL);
    ASSERT_EQ(FontManager::Drawstring(2, baseline, 0, 0, "A\xE9", dest.data(), 40, KVRect{0, 0, 40, 32}), 1);
    kvtest::writeReviewPng555("sample_font_0.png", dest.data(), 40, 32, 40);
    int pen = 2;
    for (char16_t unit : {u'A', u'\u00E9'}) {
        SCOPED_TRACE(int(unit));
        const kvtest::HexGlyph& g = kvtest::UnifontHex()[unit];
        const int left = inkCorner(g).first;
        // Hex row 13 stands on the baseline; column `left` is the glyph's first.
        for (int y = 0; y < 16; ++y)
            for (int x = left; x < g.width; ++x) {
                const uint16_t p = dest[size_t(baseline - kvtest::UNIFONT_BASELINE_ROW + y) * 40 + size_t(pen + x - left)];
                ASSERT_EQ(p, g.ink(x, y) ? 0x7FFF : FILL) << x << "," << y;
            }
        pen += FontManager::GetCharWidth(0, unit == u'A' ? 'A' : 0xE9);
    }
}

TEST_F(SampleFontsTest, UnicodeSlotOneShowsUnifontsBits) {
    LoadUnicodeFont();
    ASSERT_TRUE(kvtest::recordedFatals().empty());
    UnicodeSetFont(1);
    ASSERT_EQ(UnicodeGetFont(), 1);
    EXPECT_TRUE(UnicodeHasGlyph(u'\u4E00'));
    EXPECT_TRUE(UnicodeHasGlyph(u'\uFFFD'));
    std::vector<uint16_t> dest(40 * 20, FILL);
    UnicodeDrawString(dest.data(), 40, u"A\u00E9", 3, 1, 0x7FFF, KVRect{0, 0, 40, 20});
    kvtest::writeReviewPng555("sample_unicode_1.png", dest.data(), 40, 20, 40);
    int pen = 3;
    for (char16_t unit : {u'A', u'\u00E9'}) {
        SCOPED_TRACE(int(unit));
        const kvtest::HexGlyph& g = kvtest::UnifontHex()[unit];
        // Slot 1 keeps the cell's layout: hex pixel (x, y) lands at (pen + x, top + y).
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < g.width; ++x)
                ASSERT_EQ(dest[size_t(1 + y) * 40 + size_t(pen + x)] != FILL, g.ink(x, y)) << x << "," << y;
        pen += UnicodeCharWidth(unit);
    }
    // Slot 0 is bold (one column wider), slot 2 12 rows at most.
    int xo, yo, w1, h1, w0, h0, w2, h2;
    GetUnicodeGlyph(u'A', &xo, &yo, &w1, &h1);
    UnicodeSetFont(0);
    GetUnicodeGlyph(u'A', &xo, &yo, &w0, &h0);
    UnicodeSetFont(2);
    GetUnicodeGlyph(u'A', &xo, &yo, &w2, &h2);
    EXPECT_EQ(w0, w1 + 1);
    EXPECT_EQ(h0, h1);
    EXPECT_LT(h2, h1);
    EXPECT_LE(yo + h2, 12);
}

}  // namespace
