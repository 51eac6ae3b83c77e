// The vertical scroll background: the top art, the middle arts taken in turn and cut where the
// bottom art begins, the bottom art at its margin, over arts of the gump-art writer; and the
// sample installation's scroll (2080-2083) drawn for review.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/DHDCache.h"
#include "gumps/Bitmap16.h"
#include "support/GumpArtWriter.h"
#include "support/HeadlessSession.h"
#include "support/IndexedFileWriter.h"
#include "support/Pixels.h"
#include "support/ReviewPng.h"
#include "support/SampleSkills.h"
#include "support/TempDir.h"
#include "support/TestInstall.h"
#include "world/GraphicManager.h"

namespace {

using kvtest::GumpPicture;

constexpr uint16_t FILL = 0x1234;

// Every pixel differs from its neighbours and from the other arts' (salt); column 2 is
// transparent.
GumpPicture coded(int w, int h, uint16_t salt) {
    GumpPicture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.at(x, y) = x == 2 ? 0 : uint16_t(((kvtest::pixelCode(uint32_t(y * w + x)) ^ salt) & 0x7FFF) | 1);
    return p;
}

class VerticalScrollTest : public ::testing::Test {
protected:
    void SetUp() override {
        GraphicManager::setUse565(false);
        install = std::make_unique<kvtest::TestInstall>(process);
    }
    void TearDown() override {
        CDHDCache::shutdown();
        install.reset();
    }
    kvtest::IndexedFileWriter& gumps() { return data.pair("gumpidx.mul"); }
    const GumpPicture& add(int art, const GumpPicture& p) {
        kvtest::AddGumpArt(gumps(), art, p);
        arts[art] = p;
        return arts[art];
    }
    void start() {
        ASSERT_TRUE(data.write(install->hd()));
        CDHDCache::startup();
        CDHDCache::setMaximumInstall(true);
        CDHDCache::Init();
        ASSERT_TRUE(CDHDCache::isInitialised());
    }
    static Bitmap16 blank(uint16_t w, uint16_t h) {
        Bitmap16 b(w, h);
        std::fill(b.pixels.begin(), b.pixels.end(), FILL);
        return b;
    }
    // True when rows first .. last of the picture show with its corner at (x, y): its opaque
    // pixels drawn, the bitmap's own where it is transparent.
    static bool shows(const Bitmap16& b, const GumpPicture& p, int x, int y, int first, int last) {
        for (int r = first; r <= last; ++r)
            for (int c = 0; c < p.width; ++c) {
                const uint16_t want = p.at(c, r) ? p.at(c, r) : FILL;
                if (b.pixels[size_t(y + r) * b.width + size_t(x + c)] != want) return false;
            }
        return true;
    }
    static bool rowUntouched(const Bitmap16& b, int y) {
        for (int x = 0; x < b.width; ++x)
            if (b.pixels[size_t(y) * b.width + size_t(x)] != FILL) return false;
        return true;
    }

    kvtest::IsolatedProcess process;
    kvtest::HeadlessSession session;
    std::unique_ptr<kvtest::TestInstall> install;
    kvtest::DataSetWriter data;
    std::map<int, GumpPicture> arts;
};

// Top 40 x 6 at y 2; middles 30 x 4 and 30 x 3 centred (x 5) from row 8; a bottom art of 5 rows
// with 3 rows of margin in a 40-row bitmap begins at row 32.
TEST_F(VerticalScrollTest, TopMiddlesInTurnCutAtTheBottomArtAtItsMargin) {
    const GumpPicture& top = add(10, coded(40, 6, 0x0101));
    const GumpPicture& a = add(11, coded(30, 4, 0x0202));
    const GumpPicture& m = add(12, coded(30, 3, 0x0404));
    const GumpPicture& wide = add(13, coded(40, 5, 0x0808));  // as wide as the top
    // The narrower bottom is transparent in column 10 too, where the middles are opaque.
    GumpPicture holed = coded(30, 5, 0x1010);
    for (int y = 0; y < 5; ++y) holed.at(10, y) = 0;
    const GumpPicture& narrow = add(23, holed);
    add(20, top);
    add(21, a);
    add(22, m);
    start();

    struct Case {
        const char* what;
        int topArt;
        const GumpPicture& bottom;
        int bottomX;
    } cases[] = {{"a bottom as wide as the top stands at x 0", 10, wide, 0},
                 {"a narrower bottom stands with the middles", 20, narrow, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bitmap16 b = blank(40, 40);
        DrawVerticalScroll(c.topArt, 2, b, 2, 3);
        EXPECT_TRUE(rowUntouched(b, 0));
        EXPECT_TRUE(rowUntouched(b, 1));
        EXPECT_TRUE(shows(b, top, 0, 2, 0, 5)) << "the top at y 2";
        // The middles in turn: rows 8, 12, 15, 19, 22, 26, then the one at 29 cut after 3 rows.
        EXPECT_TRUE(shows(b, a, 5, 8, 0, 3));
        EXPECT_TRUE(shows(b, m, 5, 12, 0, 2));
        EXPECT_TRUE(shows(b, a, 5, 15, 0, 3));
        EXPECT_TRUE(shows(b, m, 5, 19, 0, 2));
        EXPECT_TRUE(shows(b, a, 5, 22, 0, 3));
        EXPECT_TRUE(shows(b, m, 5, 26, 0, 2));
        EXPECT_TRUE(shows(b, a, 5, 29, 0, 2)) << "the last middle's first three rows";
        for (int y = 8; y < 32; ++y) {
            EXPECT_EQ(b.pixels[size_t(y) * 40 + 4], FILL) << "left of the centred middles, row " << y;
            EXPECT_EQ(b.pixels[size_t(y) * 40 + 35], FILL) << "right of them, row " << y;
        }
        // The bottom at rows 32-36; where it is transparent the cut middle does not show.
        EXPECT_TRUE(shows(b, c.bottom, c.bottomX, 32, 0, 4));
        if (c.bottomX == 5) {
            for (int y = 32; y <= 36; ++y) EXPECT_EQ(b.pixels[size_t(y) * 40 + 15], FILL) << "the last middle is cut at row 32";
        }
        for (int y = 37; y < 40; ++y) EXPECT_TRUE(rowUntouched(b, y)) << "the margin, row " << y;
        if (c.bottomX == 0) kvtest::writeReviewPng555("vertical_scroll_probe.png", b.data(), 40, 40, 40);
    }
}

TEST_F(VerticalScrollTest, AMiddleArtOfNoWidthDrawsNothingBelowTheTop) {
    const GumpPicture& top = add(10, coded(40, 6, 0x0101));
    gumps().add(11, "", kvtest::GumpArtExtra(0, 4));  // no width
    add(12, coded(30, 3, 0x0404));
    add(13, coded(40, 5, 0x0808));
    // A set whose middle has width but no height: the loop must end, and nothing is drawn below.
    add(30, top);
    gumps().add(31, "", kvtest::GumpArtExtra(30, 0));
    add(32, coded(40, 5, 0x0808));
    start();
    for (const auto& [art, middles] : {std::pair{10, 2}, std::pair{30, 1}}) {
        SCOPED_TRACE(art);
        Bitmap16 b = blank(40, 40);
        DrawVerticalScroll(art, middles, b, 2, 3);
        EXPECT_TRUE(shows(b, top, 0, 2, 0, 5));
        for (int y = 8; y < 40; ++y) EXPECT_TRUE(rowUntouched(b, y)) << "row " << y;
    }
}

TEST_F(VerticalScrollTest, TheSampleScrollFillsTheSkillsWindow) {
    kvtest::AddSampleSkillScrollArt(data);
    start();
    for (const kvtest::SampleScrollArt& s : kvtest::SAMPLE_SCROLL_ARTS) {
        int32_t w = 0, h = 0;
        GetGumpArtSize(s.art, &w, &h);
        EXPECT_EQ(w, s.width) << s.art;
        EXPECT_EQ(h, s.height) << s.art;
    }
    // The window's background: 345 wide (rounded to 352), 300 high, from y 20 with 22 rows of
    // margin; every row from the top to the margin is covered somewhere.
    Bitmap16 b = blank(352, 300);
    DrawVerticalScroll(2080, 2, b, 20, 22);
    for (int y = 20; y < 278; ++y) EXPECT_NE(b.pixels[size_t(y) * 352 + 172], FILL) << "row " << y;
    EXPECT_TRUE(rowUntouched(b, 19));
    EXPECT_TRUE(rowUntouched(b, 278));
    kvtest::writeReviewPng555("vertical_scroll_sample.png", b.data(), 352, 300, 352);
}

}  // namespace
