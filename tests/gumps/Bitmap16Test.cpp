// Gump art through the data cache, its drawing and pixel query, the frames, bars, fills and
// the vertical scroll built of numbered arts and the line and rectangle primitives, with arts
// from the gump-art writer.
#include "gumps/Bitmap16.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/DHDCache.h"
#include "app/KVReport.h"
#include "app/Random.h"
#include "platform/Platform.h"
#include "support/FatalRecorder.h"
#include "support/HeadlessSession.h"
#include "support/GumpArtWriter.h"
#include "support/IndexedFileWriter.h"
#include "support/Pixels.h"
#include "support/ReviewPng.h"
#include "support/SampleSkills.h"
#include "support/TempDir.h"
#include "support/TestInstall.h"
#include "world/GraphicManager.h"
#include "world/SkipDrawHandler.h"

namespace {

using kvtest::GumpPicture;
using kvtest::GumpRun;

constexpr uint16_t FILL = 0x1234;

// A picture whose every pixel differs from its neighbours, with a transparent column 2.
GumpPicture coded(int w, int h, uint16_t salt = 0) {
    GumpPicture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.at(x, y) = x == 2 ? 0 : uint16_t(((kvtest::pixelCode(uint32_t(y * w + x)) ^ salt) & 0x7FFF) | 1);
    return p;
}

class GumpArtTest : public ::testing::Test {
protected:
    void SetUp() override {
        GraphicManager::setUse565(false);
        install = std::make_unique<kvtest::TestInstall>(process);
    }
    void TearDown() override {
        GraphicManager::setUse565(false);
        CDHDCache::shutdown();
        install.reset();
    }
    kvtest::IndexedFileWriter& gumps() { return data.pair("gumpidx.mul"); }
    void add(int art, const GumpPicture& p) { kvtest::AddGumpArt(gumps(), art, p); }
    void start() {
        ASSERT_TRUE(data.write(install->hd()));
        CDHDCache::startup();
        CDHDCache::setMaximumInstall(true);
        CDHDCache::Init();
        ASSERT_TRUE(CDHDCache::isInitialised());
    }
    std::string log() const { return kvtest::readFile(process.file(KVReport::currentFileName())); }

    kvtest::IsolatedProcess process;
    kvtest::HeadlessSession session;
    std::unique_ptr<kvtest::TestInstall> install;
    kvtest::DataSetWriter data;
};

// The picture drawn with its corner at (px, py) inside the limits, over FILL.
std::vector<uint16_t> expectedDraw(const GumpPicture& p, int px, int py, int w, int h, const KVRect& clip) {
    std::vector<uint16_t> out(size_t(w) * h, FILL);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int u = x - px, v = y - py;
            if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) continue;
            if (u < 0 || v < 0 || u >= p.width || v >= p.height || p.at(u, v) == 0) continue;
            out[size_t(y) * w + x] = p.at(u, v);
        }
    return out;
}

TEST_F(GumpArtTest, AMissingArtMeasuresNothingAndEveryRoutineLeavesTheBitmapAlone) {
    add(100, coded(4, 4));
    gumps().add(7, "", kvtest::GumpArtExtra(4, 4));  // a record of length 0
    start();
    for (int art : {7, 8, 5000}) {
        SCOPED_TRACE(art);
        int32_t w = -1, h = -1;
        GetGumpArtSize(art, &w, &h);
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, 0);
        EXPECT_EQ(GetGumpArtPixel(art, 0, 0), 0);
        Bitmap16 b(32, 32);
        std::fill(b.pixels.begin(), b.pixels.end(), FILL);
        const std::vector<uint16_t> before = b.pixels;
        DrawGumpArt(CopySpan, art, 0, 0, b.data(), 32, 32);
        DrawGumpArtClipped(CopyPixels16, art, KVRect{0, 0, 32, 32}, 1, 1, b.data(), 32, 32);
        DrawTiledFill(art, b);
        DrawResizableFrameFull(art, b, 0);
        DrawHorizontalBar(art, b);
        DrawHighlightBar(0, 0, 20, art, b);  // as high as a missing art: no rows
        EXPECT_EQ(b.pixels, before);
    }
}

TEST_F(GumpArtTest, DrawsAreCutAtTheDestinationAndTheClip) {
    const GumpPicture p = coded(10, 6);
    add(1, p);
    start();
    struct Case {
        const char* what;
        int x, y;
        bool clipped;
        KVRect clip;
    } cases[] = {
        {"inside", 3, 2, false, {}},
        {"x = -5 skips five columns", -5, 1, false, {}},
        {"above the top", 2, -4, false, {}},
        {"past the right edge", 9, 0, false, {}},
        {"past the bottom", 0, 9, false, {}},
        {"cut to a clip", 2, 1, true, {4, 2, 9, 5}},
        {"right edge touching the clip's left edge", -2, 0, true, {8, 0, 16, 12}},
        {"left edge on the clip's right edge", 8, 0, true, {0, 0, 8, 12}},
        {"clip reaching past the destination", 10, 8, true, {5, 5, 40, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint16_t> dest(16 * 12, FILL);
        if (c.clipped) DrawGumpArtClipped(CopySpan, 1, c.clip, c.x, c.y, dest.data(), 16, 12);
        else DrawGumpArt(CopySpan, 1, c.x, c.y, dest.data(), 16, 12);
        const KVRect limits = c.clipped ? c.clip : KVRect{0, 0, 16, 12};
        EXPECT_EQ(kvtest::firstDifference(dest, expectedDraw(p, c.x, c.y, 16, 12, limits)), -1);
        if (c.x == -5) kvtest::writeReviewPng555("gump_art_x_minus_5.png", dest.data(), 16, 12, 16);
    }
    // The right-edge touch draws nothing at all.
    std::vector<uint16_t> dest(16 * 12, FILL);
    DrawGumpArtClipped(CopySpan, 1, KVRect{8, 0, 16, 12}, -2, 0, dest.data(), 16, 12);
    EXPECT_EQ(dest, std::vector<uint16_t>(16 * 12, FILL));
}

TEST_F(GumpArtTest, PixelQueryWalksTheRuns) {
    GumpPicture p(6, 2, 0x0111);
    for (int x = 3; x < 6; ++x) p.at(x, 1) = 0x0222;
    p.at(5, 1) = 0x7FFF;
    add(2, p);
    start();
    struct Case {
        int x, y;
        uint16_t colour;
    } cases[] = {{0, 0, 0x0111}, {5, 0, 0x0111}, {0, 1, 0x0111}, {3, 1, 0x0222}, {5, 1, 0x7FFF},
                 {6, 1, 0},      {-1, 0, 0},     {0, 2, 0},      {0, -1, 0}};
    for (const Case& c : cases) EXPECT_EQ(GetGumpArtPixel(2, c.x, c.y), c.colour) << c.x << "," << c.y;
    GraphicManager::setUse565(true);
    EXPECT_EQ(GetGumpArtPixel(2, 5, 1), 0xFFDF);
}

TEST_F(GumpArtTest, Wide565PixelsAndTransparentOnesUntouched) {
    GumpPicture p(4, 1, 0x7FFF);
    p.at(1, 0) = 0;
    add(3, p);
    start();
    GraphicManager::setUse565(true);
    std::vector<uint16_t> dest(4, FILL);
    DrawGumpArt(CopySpan, 3, 0, 0, dest.data(), 4, 1);
    EXPECT_EQ(dest, (std::vector<uint16_t>{0xFFDF, FILL, 0xFFDF, 0xFFDF}));
    // Raw bitmaps are taken as already in the buffer's form.
    const uint16_t raw[2] = {0x7FFF, 0};
    BlitBitmap16(CopySpan, raw, 2, 1, 1, 0, dest.data(), 4, 1);
    EXPECT_EQ(dest, (std::vector<uint16_t>{0xFFDF, 0x7FFF, 0xFFDF, 0xFFDF}));
}

TEST_F(GumpArtTest, BlitsStepTheSourceByItsWidthAndCut) {
    std::vector<uint16_t> source(5 * 3);
    for (size_t i = 0; i < source.size(); ++i) source[i] = uint16_t(100 + i);
    std::vector<uint16_t> dest(8 * 4, FILL);
    BlitBitmap16Clipped(CopyPixels16, source.data(), KVRect{0, 1, 6, 4}, 5, 3, 3, 0, dest.data(), 8, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool shown = x >= 3 && x < 6 && y >= 1 && y < 3;
            EXPECT_EQ(dest[size_t(y) * 8 + x], shown ? 100 + y * 5 + (x - 3) : FILL) << x << "," << y;
        }
}

TEST_F(GumpArtTest, HostileRecordsDrawWhatIsThereAndBadOnesWarnOnce) {
    using Raw = std::pair<std::string, int32_t>;
    // Row 1 points past the record; row 2's runs stop before the width.
    const Raw shortRuns{kvtest::EncodeGumpArtRaw({3, 1000, 5}, {{0x0101, 4}, {0x0202, 4}, {0x0303, 2}}),
                        kvtest::GumpArtExtra(8, 3)};
    // A run far longer than the width: cut there.
    const Raw longRun{kvtest::EncodeGumpArtRaw({1}, {{0x0404, 0xFFFF}}), kvtest::GumpArtExtra(6, 1)};
    // Zero-count runs add nothing; a run cut in the middle of the record ends the row.
    std::string cut = kvtest::EncodeGumpArtRaw({1}, {{0x0505, 0}, {0x0606, 2}, {0x0707, 9}});
    cut.resize(cut.size() - 2);
    gumps().add(10, shortRuns.first, shortRuns.second);
    gumps().add(11, longRun.first, longRun.second);
    gumps().add(12, cut, kvtest::GumpArtExtra(5, 1));
    gumps().add(13, kvtest::EncodeGumpArtRaw({1}, {{0x0808, 1025}}), kvtest::GumpArtExtra(1025, 1));  // too wide
    gumps().add(14, kvtest::EncodeGumpArtRaw({4, 4, 4}, {}), kvtest::GumpArtExtra(4, 100));  // table does not fit
    start();

    std::vector<uint16_t> dest(8 * 3, FILL);
    DrawGumpArt(CopySpan, 10, 0, 0, dest.data(), 8, 3);
    std::vector<uint16_t> want(8 * 3, FILL);
    for (int x = 0; x < 8; ++x) want[size_t(x)] = x < 4 ? 0x0101 : 0x0202;
    want[16] = want[17] = 0x0303;
    EXPECT_EQ(dest, want);
    EXPECT_EQ(GetGumpArtPixel(10, 3, 1), 0);

    std::vector<uint16_t> row(12, FILL);
    DrawGumpArt(CopySpan, 11, 2, 0, row.data(), 12, 1);
    EXPECT_EQ(row, (std::vector<uint16_t>{FILL, FILL, 0x0404, 0x0404, 0x0404, 0x0404, 0x0404, 0x0404, FILL, FILL,
                                          FILL, FILL}));
    std::vector<uint16_t> five(5, FILL);
    DrawGumpArt(CopySpan, 12, 0, 0, five.data(), 5, 1);
    EXPECT_EQ(five, (std::vector<uint16_t>{0x0606, 0x0606, FILL, FILL, FILL}));

    for (int pass = 0; pass < 3; ++pass)
        for (int art : {13, 14}) {
            int32_t w = -1, h = -1;
            GetGumpArtSize(art, &w, &h);
            EXPECT_EQ(w + h, 0);
            std::vector<uint16_t> big(2048, FILL);
            DrawGumpArt(CopySpan, art, 0, 0, big.data(), 2048, 1);
            EXPECT_EQ(big, std::vector<uint16_t>(2048, FILL));
        }
    const std::string text = log();
    for (const char* art : {"art 13 ", "art 14 "}) {
        const size_t first = text.find(art);
        EXPECT_NE(first, std::string::npos) << art;
        EXPECT_EQ(text.find(art, first + 1), std::string::npos) << art;
    }
}

TEST_F(GumpArtTest, TiledFillCoversTheBitmapCutAtItsEdges) {
    const GumpPicture tile = coded(7, 5, 0x2222);
    add(20, tile);
    start();
    Bitmap16 b(20, 12);
    std::fill(b.pixels.begin(), b.pixels.end(), FILL);
    DrawTiledFill(20, b);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x) {
            const uint16_t p = tile.at(x % 7, y % 5);
            ASSERT_EQ(b.pixels[size_t(y) * 20 + x], p == 0 ? FILL : p) << x << "," << y;
        }
    kvtest::writeReviewPng555("gump_tiled_fill.png", b.data(), 20, 12, 20);
}

// Composes a nine-piece frame the plain way: every pixel of the rectangle is looked up in the
// piece that covers it (corners over edges over the centre), transparent pixels showing FILL.
std::vector<uint16_t> composeFrame(const std::vector<GumpPicture>& piece, int bw, int bh, int X, int Y, int W, int H) {
    std::vector<uint16_t> out(size_t(bw) * bh, FILL);
    auto put = [&](int x, int y, uint16_t p) {
        if (p != 0 && x >= 0 && y >= 0 && x < bw && y < bh) out[size_t(y) * bw + x] = p;
    };
    const int c = piece[0].width;  // every piece of the set is c thick, t long
    const int t = piece[1].width;
    for (int y = Y + c; y < Y + H - c; ++y)
        for (int x = X + c; x < X + W - c; ++x) put(x, y, piece[4].at((x - X - c) % t, (y - Y - c) % t));
    for (int x = X + c; x < X + W - c; ++x)
        for (int k = 0; k < c; ++k) {
            put(x, Y + k, piece[1].at((x - X - c) % t, k));
            put(x, Y + H - c + k, piece[7].at((x - X - c) % t, k));
        }
    for (int y = Y + c; y < Y + H - c; ++y)
        for (int k = 0; k < c; ++k) {
            put(X + k, y, piece[3].at(k, (y - Y - c) % t));
            put(X + W - c + k, y, piece[5].at(k, (y - Y - c) % t));
        }
    for (int dy = 0; dy < c; ++dy)
        for (int dx = 0; dx < c; ++dx) {
            put(X + dx, Y + dy, piece[0].at(dx, dy));
            put(X + W - c + dx, Y + dy, piece[2].at(dx, dy));
            put(X + dx, Y + H - c + dy, piece[6].at(dx, dy));
            put(X + W - c + dx, Y + H - c + dy, piece[8].at(dx, dy));
        }
    return out;
}

TEST_F(GumpArtTest, NinePieceFrameMatchesTheReferenceComposition) {
    // Pieces 6 thick, edges and centre 5 long, so the edges end in part copies.
    std::vector<GumpPicture> piece;
    for (int n = 0; n < 9; ++n) {
        const bool corner = n == 0 || n == 2 || n == 6 || n == 8;
        const bool vertical = n == 3 || n == 5;
        const int w = corner ? 6 : n == 4 ? 5 : vertical ? 6 : 5;
        const int h = corner ? 6 : n == 4 ? 5 : vertical ? 5 : 6;
        piece.push_back(coded(w, h, uint16_t(n * 0x0841)));
        add(300 + n, piece.back());
    }
    start();
    Bitmap16 b(48, 40);
    std::fill(b.pixels.begin(), b.pixels.end(), FILL);
    DrawResizableFrame(3, 2, 39, 33, 300, b, 0);  // no ornaments exist: plain or not alike
    EXPECT_EQ(kvtest::firstDifference(b.pixels, composeFrame(piece, 48, 40, 3, 2, 39, 33)), -1);
    kvtest::writeReviewPng555("gump_nine_piece_frame.png", b.data(), 48, 40, 48);
}

TEST_F(GumpArtTest, WriterFramesButtonsAndBackgroundsAreWholeArtSets) {
    kvtest::AddFrameArts(gumps(), 400, 12, 16, kvtest::FrameColours{}, true);
    kvtest::AddButtonArts(gumps(), 500, 30, 14, 0x2D6B);
    kvtest::AddTiledBackground(gumps(), 600, 32, 32, 0x4210, 0x2108);
    start();
    for (int art : {400, 401, 402, 403, 404, 405, 406, 407, 408, 411, 418, 500, 501, 502, 600}) {
        int32_t w = 0, h = 0;
        GetGumpArtSize(art, &w, &h);
        EXPECT_GT(w * h, 0) << art;
    }
    EXPECT_NE(GetGumpArtPixel(500, 5, 5), GetGumpArtPixel(501, 5, 5));
    EXPECT_NE(GetGumpArtPixel(500, 5, 5), GetGumpArtPixel(502, 5, 5));
    Bitmap16 b(200, 150);
    DrawTiledFill(600, b);
    DrawResizableFrameFull(400, b, 0);
    DrawGumpArt(CopySpan, 500, 20, 20, b.data(), 200, 150);
    // The frame's corner is round (transparent), its rim is drawn, the centre tiled.
    EXPECT_EQ(b.pixels[0], GetGumpArtPixel(600, 0, 0));
    EXPECT_EQ(b.pixels[size_t(5) * 200], kvtest::FrameColours{}.rim);
    kvtest::writeReviewPng555("gump_writer_frame.png", b.data(), 200, 150, 200);
}

// Finds the columns where a colour starts in row y.
std::vector<int> startsOf(const Bitmap16& b, int y, uint16_t colour) {
    std::vector<int> out;
    for (int x = 0; x < b.width; ++x)
        if (b.pixels[size_t(y) * b.width + x] == colour && (x == 0 || b.pixels[size_t(y) * b.width + x - 1] != colour))
            out.push_back(x);
    return out;
}

TEST_F(GumpArtTest, OrnamentsNeedRoomAndStayApart) {
    // Only the top pair exists: P 15 wide, Q 10 wide, each 3 high, in colours of their own; a
    // second set with P 50 wide for the frame of 141 pixels.
    add(711, GumpPicture(15, 3, 0x0F0F));
    add(712, GumpPicture(10, 3, 0x7000));
    add(811, GumpPicture(50, 3, 0x0F0F));
    add(812, GumpPicture(10, 3, 0x7000));
    for (int base : {700, 800}) add(base + 1, GumpPicture(1, 1, 0));  // an edge, so the frame goes on
    start();
    struct Case {
        int base, width;
        bool ornaments;
    } cases[] = {{700, 100, false}, {700, 106, true}, {800, 141, true}, {800, 140, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        for (uint32_t seed = 1; seed <= 60; ++seed) {
            Random::Seed(seed);
            Bitmap16 b(uint16_t(c.width), 20);
            DrawResizableFrameFull(c.base, b, 0);
            const std::vector<int> p = startsOf(b, 0, 0x0F0F), q = startsOf(b, 0, 0x7000);
            if (!c.ornaments) {
                EXPECT_TRUE(p.empty() && q.empty());
                continue;
            }
            // With w(P) 50 in 141 pixels, p of 61 to 69 leaves q no place: the pair is skipped.
            if (p.empty() && q.empty() && c.base == 800) continue;
            ASSERT_EQ(p.size(), 1u);
            ASSERT_EQ(q.size(), 1u);
            const int pw = c.base == 800 ? 50 : 15;
            EXPECT_GE(std::abs(p[0] - q[0]), pw + 10);
            EXPECT_GE(p[0], 10);
            EXPECT_LE(p[0] + pw, c.width - 10);
            // Plain frames never get them.
            Bitmap16 plain(uint16_t(c.width), 20);
            DrawResizableFrameFull(c.base, plain, 1);
            EXPECT_TRUE(startsOf(plain, 0, 0x0F0F).empty());
        }
    }
}

TEST_F(GumpArtTest, HighlightBarAndShadedLineLightenWithTheModesConstants) {
    GumpPicture left(3, 2, 0x0001), right(2, 2, 0x0001);
    left.at(0, 0) = 0;
    right.at(1, 1) = 0;
    add(5109, left);
    add(5110, right);
    start();
    for (bool wide : {false, true}) {
        SCOPED_TRACE(wide);
        GraphicManager::setUse565(wide);
        const uint16_t m = wide ? 0x7BEF : 0x3DEF;
        const uint16_t base = wide ? 0xF800 : 0x7C00;  // full red
        Bitmap16 b(12, 3);
        std::fill(b.pixels.begin(), b.pixels.end(), base);
        DrawHighlightBar(1, 0, 10, 5109, b);
        const uint16_t lit = uint16_t(((base >> 1) & m) + m);
        EXPECT_EQ(lit, wide ? 0xF3EF : 0x79EF);  // each channel half of it plus half of full
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 12; ++x) {
                const int c = x - 1;
                bool on = y < 2 && c >= 0 && c < 10;
                if (on && c < 3) on = left.at(c, y) != 0;
                if (on && c >= 8) on = right.at(c - 8, y) != 0;
                EXPECT_EQ(b.pixels[size_t(y) * 12 + x], on ? lit : base) << x << "," << y;
            }
        Bitmap16 line(4, 1);
        std::fill(line.pixels.begin(), line.pixels.end(), base);
        DrawShadedLine(1, 0, 2, 0, line);
        EXPECT_EQ(line.pixels, (std::vector<uint16_t>{base, lit, lit, base}));
    }
}

TEST_F(GumpArtTest, FillsPairsAndLinesStepInFixedPoint) {
    Bitmap16 b(12, 6);
    FillBitmapRect(0, 3, 9, 4, 0x7777, b);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(b.pixels[size_t(y) * 12 + x], (y == 3 || y == 4) && x <= 9 ? 0x7777 : 0) << x << "," << y;
    // An odd start still fills from its pair's even column: (3..6) gives pairs 2-3 and 4-5.
    Bitmap16 odd(8, 1);
    FillBitmapRect(3, 0, 6, 0, 0x0001, odd);
    EXPECT_EQ(odd.pixels, (std::vector<uint16_t>{0, 0, 1, 1, 1, 1, 0, 0}));

    struct Case {
        int x1, y1, x2, y2;
        std::vector<std::pair<int, int>> points;
    } cases[] = {
        {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {4, 2, 0, 0, {{4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        {1, 0, 1, 3, {{1, 0}, {1, 1}, {1, 2}, {1, 3}}},
        {3, 4, 0, 4, {{0, 4}, {1, 4}, {2, 4}, {3, 4}}},
        {0, 0, 2, 2, {{0, 0}, {1, 1}, {2, 2}}},  // equal axes: y is stepped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2);
        Bitmap16 l(6, 6), saved(6, 6), restored(6, 6);
        DrawBitmapLine(c.x1, c.y1, c.x2, c.y2, 0x7FFF, l);
        std::vector<uint16_t> want(36, 0);
        for (auto [x, y] : c.points) want[size_t(y) * 6 + x] = 0x7FFF;
        EXPECT_EQ(l.pixels, want);
        std::fill(saved.pixels.begin(), saved.pixels.end(), 0x0042);
        restored.pixels = l.pixels;
        CopyBitmapLine(c.x1, c.y1, c.x2, c.y2, restored, saved);
        for (size_t i = 0; i < 36; ++i) EXPECT_EQ(restored.pixels[i], want[i] != 0 ? 0x0042 : 0);
    }
}

// --- The vertical scroll ---

Bitmap16 filled(uint16_t w, uint16_t h) {
    Bitmap16 b(w, h);
    std::fill(b.pixels.begin(), b.pixels.end(), FILL);
    return b;
}
// True when rows first .. last of the picture show with its corner at (x, y): its opaque pixels
// drawn, FILL where it is transparent.
bool shows(const Bitmap16& b, const GumpPicture& p, int x, int y, int first, int last) {
    for (int r = first; r <= last; ++r)
        for (int c = 0; c < p.width; ++c) {
            const uint16_t want = p.at(c, r) ? p.at(c, r) : FILL;
            if (b.pixels[size_t(y + r) * b.width + size_t(x + c)] != want) return false;
        }
    return true;
}
bool rowUntouched(const Bitmap16& b, int y) {
    for (int x = 0; x < b.width; ++x)
        if (b.pixels[size_t(y) * b.width + size_t(x)] != FILL) return false;
    return true;
}

// Top 40 x 6 at y 2; middles 30 x 4 and 30 x 3 centred (x 5) from row 8; a bottom art of 5 rows
// with 3 rows of margin in a 40-row bitmap begins at row 32.
TEST_F(GumpArtTest, VerticalScrollTopMiddlesInTurnCutAtTheBottomArtAtItsMargin) {
    const GumpPicture top = coded(40, 6, 0x0101), a = coded(30, 4, 0x0202), m = coded(30, 3, 0x0404);
    const GumpPicture wide = coded(40, 5, 0x0808);  // as wide as the top
    add(10, top), add(11, a), add(12, m), add(13, wide);
    // The narrower bottom is transparent in column 10 too, where the middles are opaque.
    GumpPicture holed = coded(30, 5, 0x1010);
    for (int y = 0; y < 5; ++y) holed.at(10, y) = 0;
    const GumpPicture& narrow = holed;
    add(23, holed);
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
        Bitmap16 b = filled(40, 40);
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

TEST_F(GumpArtTest, VerticalScrollAMiddleArtOfNoWidthDrawsNothingBelowTheTop) {
    const GumpPicture top = coded(40, 6, 0x0101);
    add(10, top);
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
        Bitmap16 b = filled(40, 40);
        DrawVerticalScroll(art, middles, b, 2, 3);
        EXPECT_TRUE(shows(b, top, 0, 2, 0, 5));
        for (int y = 8; y < 40; ++y) EXPECT_TRUE(rowUntouched(b, y)) << "row " << y;
    }
}

TEST_F(GumpArtTest, VerticalScrollTheSampleScrollFillsTheSkillsWindow) {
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
    Bitmap16 b = filled(352, 300);
    DrawVerticalScroll(2080, 2, b, 20, 22);
    for (int y = 20; y < 278; ++y) EXPECT_NE(b.pixels[size_t(y) * 352 + 172], FILL) << "row " << y;
    EXPECT_TRUE(rowUntouched(b, 19));
    EXPECT_TRUE(rowUntouched(b, 278));
    kvtest::writeReviewPng555("vertical_scroll_sample.png", b.data(), 352, 300, 352);
}

}  // namespace
