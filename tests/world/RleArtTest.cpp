// The run-length art drawers, the pixel look-up, the record check and the art records of the
// data cache, with pictures written by the test art writer and those of the sample installation
// (a contact sheet of all of them is saved for review).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/DHDCache.h"
#include "app/KVReport.h"
#include "platform/Platform.h"
#include "support/ArtCatalogue.h"
#include "support/ArtWriter.h"
#include "support/ClientInstall.h"
#include "support/FatalRecorder.h"
#include "support/IndexedFileWriter.h"
#include "support/Pixels.h"
#include "support/ReviewPng.h"
#include "support/SampleArt.h"
#include "support/TempDir.h"
#include "support/TestInstall.h"
#include "world/PixelTables.h"
#include "world/SkipDrawHandler.h"

namespace {

using kvtest::ArtPicture;
using kvtest::ArtRun;

// Marks a pixel as untouched. Target buffers are filled with it before drawing, and whatever still
// holds it afterwards counts as not drawn.
constexpr uint16_t FILL = 0x5555;

// Puts the low byte first and works byte by byte, so neither alignment nor the machine's byte
// order matters: bytes 34 12 give 0x1234.
uint16_t readLE16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// The pointer is good only while the string lives unchanged, so the tests keep the bytes in a
// local for as long as they use the record.
const uint8_t* bytesOf(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Uses EXPECT because ASSERT cannot be used in a function that returns a value; after a failure
// the test goes on with whatever the check left in the record.
ArtRecord checked(const std::string& bytes) {
    ArtRecord art;
    EXPECT_TRUE(CheckArtRecord(bytesOf(bytes), int32_t(bytes.size()), &art));
    return art;
}

// A picture with holes, gaps inside rows, several runs per row, in-run zeros and an empty row.
ArtPicture samplePicture(int32_t w, int32_t h) {
    // The size should be at least 2 x 4, or the opaque zero at (1, 3) is missing.
    ArtPicture p(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            if (y == 2) continue;                          // an empty row
            // In row 0 this leaves out columns 0 and 5, in row 1 columns 1 and 6, so the runs
            // start at shifting columns.
            if ((x * 7 + y * 3) % 5 == 0) continue;        // scattered holes
            // Value 0 is a real pixel here and must be copied, unlike a hole, which leaves the
            // target as it was.
            if (x == 1 && y == 3) p.set(x, y, 0);          // an opaque pixel of value 0
            else p.set(x, y, kvtest::pixelCode(uint32_t(y * w + x)) & 0x7FFF);
        }
    return p;
}

// A target of w x h pixels inside a larger buffer with a guard border of FILL all round.
struct GuardedTarget {
    // Width of the border in pixels. A stray write further out than this would miss the buffer and
    // not be seen by guardIntact.
    static constexpr int32_t GUARD = 8;
    // The order of these members matters: stride is initialised before buffer, whose size is
    // computed from it. A 12 x 10 target has a stride of 28 and 26 rows.
    int32_t w, h, stride;
    std::vector<uint16_t> buffer;
    explicit GuardedTarget(int32_t width, int32_t height)
        : w(width), h(height), stride(width + 2 * GUARD), buffer(size_t(stride) * (height + 2 * GUARD), FILL) {}
    // The draw target is shared by all drawing calls, so the last use() decides where they go, and
    // this object must outlive them. For a 12 x 10 target the base is 8 * 28 + 8 = 232, the pixel
    // at (0, 0).
    void use() {
        SetDrawTarget(DrawTarget{buffer.data(), int64_t(GUARD) * stride + GUARD, stride, w, h});
    }
    // Takes coordinates from -GUARD up to w or h + GUARD - 1, so the border can be read as well.
    uint16_t at(int32_t x, int32_t y) const { return buffer[size_t(y + GUARD) * stride + size_t(x + GUARD)]; }
    // True when every pixel outside the target still holds FILL.
    bool guardIntact() const {
        for (int32_t y = -GUARD; y < h + GUARD; ++y)
            for (int32_t x = -GUARD; x < w + GUARD; ++x)
                if ((x < 0 || y < 0 || x >= w || y >= h) && at(x, y) != FILL) return false;
        return true;
    }
    // Copies the target row by row without the border, so that two targets can be compared as
    // plain vectors.
    std::vector<uint16_t> picture() const {
        std::vector<uint16_t> out;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) out.push_back(at(x, y));
        return out;
    }
    void savePng(const std::string& name) const {
        // Saves the border too, which makes stray pixels visible in the image.
        kvtest::writeReviewPng555(name, buffer.data(), stride, h + 2 * GUARD, stride);
    }
};

// What copying picture p with its corner at (px, py) inside clip gives at target (x, y).
uint16_t expectedCopy(const ArtPicture& p, int32_t px, int32_t py, const KVRect& clip, int32_t x, int32_t y) {
    // (u, v) is the same pixel in the picture's own coordinates. The bounds are tested before
    // isOpaque and at are asked, and an opaque pixel of value 0 gives 0, not FILL.
    const int32_t u = x - px, v = y - py;
    if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) return FILL;
    if (u < 0 || v < 0 || u >= p.width || v >= p.height || !p.isOpaque(u, v)) return FILL;
    return p.at(u, v);
}

// SkipDrawHandler is shut down on both sides of a test, so no state of it passes from one test to
// the next.
class RleArtTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildPixelTables();
        SkipDrawHandler::shutdown();
    }
    void TearDown() override { SkipDrawHandler::shutdown(); }
};

TEST_F(RleArtTest, DrawCopiesRunsAndLeavesGapsAtEveryPosition) {
    const ArtPicture p = samplePicture(9, 7);
    const std::string bytes = kvtest::encodeItemArt(p);
    const ArtRecord art = checked(bytes);
    EXPECT_EQ(art.width(), 9);
    EXPECT_EQ(art.height(), 7);
    // Positions inside, across every edge and wholly outside the 12 x 10 target.
    const int32_t spots[][2] = {{1, 1}, {-4, -3}, {8, 6}, {-9, 0}, {12, 2}, {3, -7}, {3, 10}, {-100000, 5},
                                {2147483000, 1}};
    // At (8, 6) a 4 x 4 corner of the picture remains, at (-4, -3) a part of 5 x 4. The positions
    // -9, 12, -7 and 10 lie just outside, where an off-by-one would draw a row or column. The last
    // two check that far coordinates do not wrap round into the target.
    for (const auto& s : spots) {
        GuardedTarget t(12, 10);
        t.use();
        DrawRleArt(CopyPixels16, &art, s[0], s[1]);
        EXPECT_TRUE(t.guardIntact()) << "at " << s[0] << "," << s[1];
        // Compares the whole target, not just the picture's box, so a pixel drawn in the wrong
        // place is found as well.
        for (int32_t y = 0; y < t.h; ++y)
            for (int32_t x = 0; x < t.w; ++x)
                ASSERT_EQ(t.at(x, y), expectedCopy(p, s[0], s[1], KVRect{0, 0, 12, 10}, x, y))
                    << "at " << s[0] << "," << s[1] << " pixel " << x << "," << y;
        if (s[0] == 1 && s[1] == 1) t.savePng("rle_draw.png");
    }
}

TEST_F(RleArtTest, EmptyRowsAndNoRecordDrawNothing) {
    // Every row is only the ending run (0, 0).
    const std::string bytes = kvtest::encodeArtRuns(6, 3, {});
    const ArtRecord art = checked(bytes);
    GuardedTarget t(8, 8);
    t.use();
    DrawRleArt(CopyPixels16, &art, 0, 0);
    DrawRleArt(CopyPixels16, nullptr, 0, 0);
    // A default record is empty and is passed by address, which tests a different case from the
    // null pointer above.
    const ArtRecord none;
    DrawRleArtClipped(CopyPixels16, &none, KVRect{0, 0, 8, 8}, 0, 0);
    EXPECT_EQ(t.picture(), std::vector<uint16_t>(64, FILL));
    EXPECT_TRUE(t.guardIntact());
}

TEST_F(RleArtTest, ClipHoldingThePictureDrawsWhatTheDrawDraws) {
    const ArtPicture p = samplePicture(9, 7);
    const std::string bytes = kvtest::encodeItemArt(p);
    const ArtRecord art = checked(bytes);
    // Two equal targets, one for each drawer; each use() has to come right before its draw.
    GuardedTarget a(14, 12), b(14, 12);
    a.use();
    DrawRleArt(Translucent75Run, &art, 2, 3);
    b.use();
    // Right and bottom are exclusive: 2 + 9 = 11 and 3 + 7 = 10.
    DrawRleArtClipped(Translucent75Run, &art, KVRect{2, 3, 11, 10}, 2, 3);  // exactly the picture's box
    EXPECT_EQ(kvtest::firstDifference(a.picture(), b.picture()), -1);
    // The last row is drawn: one of its opaque pixels changed.
    bool lastRowDrawn = false;
    // Target row 9 is picture row 6, as the corner is at y = 3. The comparison alone would not
    // notice if both drawers left out this row.
    for (int32_t x = 0; x < 9; ++x) lastRowDrawn |= p.isOpaque(x, 6) && b.at(2 + x, 9) != FILL;
    EXPECT_TRUE(lastRowDrawn);
}

TEST_F(RleArtTest, QuadrantClipsTogetherEqualOneDraw) {
    const ArtPicture p = samplePicture(13, 11);
    const std::string bytes = kvtest::encodeItemArt(p);
    const ArtRecord art = checked(bytes);
    // A blending handler, so that a pixel drawn twice or missed would show.
    for (const auto& corner : {std::pair{-3, 2}, std::pair{4, -5}, std::pair{9, 8}}) {
        GuardedTarget whole(20, 16), parts(20, 16);
        whole.use();
        DrawRleArt(Translucent75Run, &art, corner.first, corner.second);
        parts.use();
        // The four clips meet at (6, 9) and share no pixel, because right and bottom are
        // exclusive. The corner (-3, 2) puts part of the picture in all four; the others reach
        // only the upper two and the right two.
        const int32_t mx = 6, my = 9;
        for (const KVRect& q : {KVRect{0, 0, mx, my}, KVRect{mx, 0, 20, my}, KVRect{0, my, mx, 16},
                                KVRect{mx, my, 20, 16}})
            DrawRleArtClipped(Translucent75Run, &art, q, corner.first, corner.second);
        EXPECT_EQ(kvtest::firstDifference(whole.picture(), parts.picture()), -1)
            << "corner " << corner.first << "," << corner.second;
        EXPECT_TRUE(parts.guardIntact());
        if (corner.first == -3) parts.savePng("rle_quadrants.png");
    }
}

// Records each call of the handler: the target column it starts at, and its source pixels.
struct Call {
    int64_t column;
    std::vector<uint16_t> pixels;
};
// The handler's parameters have no room for a context, so it reports through these globals. A test
// sets g_rowStart before drawing and clears g_calls before each draw.
std::vector<Call> g_calls;
uint16_t* g_rowStart = nullptr;
// Copies the source pixels, so a recorded call stays valid after the draw. The column is counted
// in pixels from g_rowStart.
void recordingHandler(uint16_t* dst, const uint16_t* src, int32_t count) {
    g_calls.push_back(Call{dst - g_rowStart, std::vector<uint16_t>(src, src + count)});
}

TEST_F(RleArtTest, RunAcrossBothClipEdgesIsCutToTheClip) {
    // Row 0: skip 1, eight pixels 1..8 (columns 1 to 8); then skip 2, one pixel at column 11.
    const std::string bytes =
        kvtest::encodeArtRuns(12, 1, {{ArtRun{1, {1, 2, 3, 4, 5, 6, 7, 8}}, ArtRun{2, {9}}}});
    const ArtRecord art = checked(bytes);
    std::vector<uint16_t> buffer(16, FILL);
    // One row of 16 pixels with base 0, so a column in the target is also an index into the
    // buffer.
    SetDrawTarget(DrawTarget{buffer.data(), 0, 16, 16, 1});
    g_rowStart = buffer.data();
    struct Row {
        KVRect clip;
        std::vector<Call> want;
    };
    // With the clip 3 to 6 the run that starts at column 1 loses its first two pixels, so the call
    // begins at column 3 with pixel 3 and ends with pixel 5. An empty list means that the handler
    // is not called at all, not even with a count of 0.
    const Row rows[] = {
        {{3, 0, 6, 1}, {{3, {3, 4, 5}}}},             // starts left of the clip and ends right of it
        {{0, 0, 5, 1}, {{1, {1, 2, 3, 4}}}},          // cut at the right edge
        {{7, 0, 16, 1}, {{7, {7, 8}}, {11, {9}}}},    // cut at the left edge, then the next run
        {{9, 0, 11, 1}, {}},                          // only the gap between the runs
        {{0, 0, 16, 1}, {{1, {1, 2, 3, 4, 5, 6, 7, 8}}, {11, {9}}}},
    };
    for (const Row& r : rows) {
        g_calls.clear();
        DrawRleArtClipped(recordingHandler, &art, r.clip, 0, 0);
        // Stops here on a wrong count, because the loop below indexes both lists by the expected
        // size.
        ASSERT_EQ(g_calls.size(), r.want.size()) << "clip " << r.clip.left << "-" << r.clip.right;
        for (size_t i = 0; i < r.want.size(); ++i) {
            EXPECT_EQ(g_calls[i].column, r.want[i].column) << "clip " << r.clip.left << "-" << r.clip.right;
            EXPECT_EQ(g_calls[i].pixels, r.want[i].pixels) << "clip " << r.clip.left << "-" << r.clip.right;
        }
    }
}

TEST_F(RleArtTest, RunPastTheWidthIsCutAtTheWidth) {
    // The record is 4 wide. In row 0 the six pixels start at column 1, so only 1, 2 and 3 fit; in
    // row 1 the gap of 6 already passes the width and the pixel 7 is dropped.
    const std::string bytes = kvtest::encodeArtRuns(4, 2, {{ArtRun{1, {1, 2, 3, 4, 5, 6}}}, {ArtRun{6, {7}}}});
    const ArtRecord art = checked(bytes);
    GuardedTarget t(10, 2);
    t.use();
    DrawRleArt(CopyPixels16, &art, 0, 0);
    const std::vector<uint16_t> want{FILL, 1, 2, 3, FILL, FILL, FILL, FILL, FILL, FILL,
                                     FILL, FILL, FILL, FILL, FILL, FILL, FILL, FILL, FILL, FILL};
    EXPECT_EQ(t.picture(), want);
    // The look-up keeps to the same width: column 4 gives 0 although the run stores a 4 there.
    EXPECT_EQ(GetRleArtPixel(&art, 3, 0), 3);
    EXPECT_EQ(GetRleArtPixel(&art, 4, 0), 0);
    EXPECT_EQ(GetRleArtPixel(&art, 6, 1), 0);
}

TEST_F(RleArtTest, NegativeBaseDrawsInsideTheBuffer) {
    // The target starts three rows before the buffer, as a ring rectangle above the seam does;
    // the clip keeps the drawing to the rows that lie in the buffer.
    const ArtPicture p = samplePicture(5, 6);
    const std::string bytes = kvtest::encodeItemArt(p);
    const ArtRecord art = checked(bytes);
    std::vector<uint16_t> buffer(10 * 6, FILL);
    // Base -30 at stride 10 is three rows before the buffer, so target row 3 is the first row in
    // memory and the 60 pixels hold rows 3 to 8.
    SetDrawTarget(DrawTarget{buffer.data(), -30, 10, 10, 9});
    // The picture covers target rows 1 to 6. Without the clip starting at row 3, its first two
    // rows would be written before the buffer.
    DrawRleArtClipped(CopyPixels16, &art, KVRect{0, 3, 10, 9}, 2, 1);
    for (int32_t y = 3; y < 9; ++y)
        for (int32_t x = 0; x < 10; ++x)
            EXPECT_EQ(buffer[size_t(y - 3) * 10 + x], expectedCopy(p, 2, 1, KVRect{0, 3, 10, 9}, x, y))
                << x << "," << y;
}

TEST_F(RleArtTest, PixelLookUp) {
    // Row 0: gap of 2, run {10, 0, 12}, gap of 3, run {20, 21}.
    const std::string bytes = kvtest::encodeArtRuns(10, 2, {{ArtRun{2, {10, 0, 12}}, ArtRun{3, {20, 21}}}});
    const ArtRecord art = checked(bytes);
    struct Row {
        int32_t x, y;
        uint16_t want;
    };
    // A result of 0 has several causes: a gap as at (0, 0), an opaque pixel of value 0 as at (3,
    // 0), the empty row 1, or a position outside the picture. The value alone does not tell them
    // apart.
    const Row rows[] = {{0, 0, 0},  {2, 0, 10}, {3, 0, 0},   {4, 0, 12}, {5, 0, 0}, {7, 0, 0},
                        {8, 0, 20}, {9, 0, 21}, {-1, 0, 0},  {10, 0, 0}, {2, 1, 0}, {2, 2, 0},
                        {2, -1, 0}};
    for (const Row& r : rows) EXPECT_EQ(GetRleArtPixel(&art, r.x, r.y), r.want) << r.x << "," << r.y;
    EXPECT_EQ(GetRleArtPixel(nullptr, 2, 0), 0);
    // A whole picture agrees with its matrix.
    const ArtPicture p = samplePicture(9, 7);
    const std::string sampleBytes = kvtest::encodeItemArt(p);
    const ArtRecord sample = checked(sampleBytes);
    // Holes are expected as 0, since the look-up has no separate answer for them.
    for (int32_t y = 0; y < 7; ++y)
        for (int32_t x = 0; x < 9; ++x)
            EXPECT_EQ(GetRleArtPixel(&sample, x, y), p.isOpaque(x, y) ? p.at(x, y) : 0) << x << "," << y;
}

TEST_F(RleArtTest, HostileRecordsAreRefused) {
    // The valid record that the cases below damage, one property at a time. It is 34 bytes long:
    // 12 bytes of header and row starts, then 11 words of runs.
    const std::string good = kvtest::encodeArtRuns(4, 2, {{ArtRun{0, {1, 2}}}, {ArtRun{1, {3}}}});
    // Writes one word, low byte first, into a copy, so the string passed by the caller stays as it
    // was.
    auto patchedIn = [](std::string s, size_t at, uint16_t value) {
        s[at] = char(value & 0xFF);
        s[at + 1] = char(value >> 8);
        return s;
    };
    auto patched = [&](size_t at, uint16_t value) { return patchedIn(good, at, value); };
    // Layout of good: 8 header bytes, row starts at 8 and 10, runs from byte 12: row 0 holds
    // 0,2,1,2,0,0 (words 0-5), row 1 holds 1,1,3,0,0 (words 6-10).
    struct Row {
        const char* name;
        std::string bytes;
    };
    // Width is at byte 4 and height at byte 6. Row starts count words from byte 12, so a start of
    // 10 points at byte 32, where one word is left but a run needs two. Byte 26 is the pixel count
    // of row 1: five pixels from byte 28 would end at 38, past the 34 bytes.
    const Row rows[] = {
        {"shorter than the header", good.substr(0, 7)},
        {"row table past the end", patched(6, 60000)},
        {"huge width and height", patchedIn(patched(4, 65535), 6, 65535)},
        {"row start past the end", patched(10, 40)},
        {"row start on the last two bytes", patched(10, 10)},
        {"run past the record", patched(14, 500)},
        {"cut header", good.substr(0, good.size() - 2)},
        {"last run's pixels past the end", patched(26, 5)},
    };
    for (const Row& r : rows) {
        // Starts from a valid record on purpose: the failed check has to empty it, not just leave
        // it alone.
        ArtRecord art = checked(good);
        EXPECT_FALSE(CheckArtRecord(bytesOf(r.bytes), int32_t(r.bytes.size()), &art)) << r.name;
        EXPECT_TRUE(art.empty()) << r.name;
        // Refused records draw and give nothing.
        std::vector<uint16_t> buffer(16, FILL);
        SetDrawTarget(DrawTarget{buffer.data(), 0, 4, 4, 4});
        DrawRleArt(CopyPixels16, &art, 0, 0);
        EXPECT_EQ(buffer, std::vector<uint16_t>(16, FILL)) << r.name;
        EXPECT_EQ(GetRleArtPixel(&art, 0, 0), 0) << r.name;
    }
    // A null pointer with a positive length and a valid pointer with a negative length are both
    // refused.
    ArtRecord art;
    EXPECT_FALSE(CheckArtRecord(nullptr, 100, &art));
    EXPECT_FALSE(CheckArtRecord(bytesOf(good), -1, &art));

    // A huge width with its rows present is drawn, cut to the small target.
    const std::string wide = kvtest::encodeArtRuns(65535, 1, {{ArtRun{65000, {7, 8, 9}}}});
    // The run starts at column 65000, so the corner at -64998 brings its three pixels to target
    // columns 2 to 4. Column 65001 in the look-up is the second of them, 8.
    const ArtRecord wideArt = checked(wide);
    GuardedTarget t(6, 2);
    t.use();
    DrawRleArt(CopyPixels16, &wideArt, -64998, 0);
    EXPECT_EQ(t.at(2, 0), 7);
    EXPECT_EQ(t.at(4, 0), 9);
    EXPECT_TRUE(t.guardIntact());
    EXPECT_EQ(GetRleArtPixel(&wideArt, 65001, 0), 8);
}

TEST_F(RleArtTest, LandRecordsAreCheckedBySizeAndNeverRunLengthDrawn) {
    ArtPicture land(44, 44);
    // Each pixel gets its own non-zero value, up to 1 + 43 * 44 + 43 = 1936, so a read from the
    // wrong place gives a different number.
    for (int32_t y = 0; y < 44; ++y)
        for (int32_t x = 0; x < 44; ++x)
            if (kvtest::inLandDiamond(x, y)) land.set(x, y, uint16_t(1 + y * 44 + x));
    const std::string bytes = kvtest::encodeLandArt(land);
    ASSERT_EQ(bytes.size(), 2048u);
    ArtRecord art;
    ASSERT_TRUE(CheckLandArtRecord(bytesOf(bytes), 2048, &art));
    EXPECT_TRUE(art.isLand());
    // The 1012 pixels take 2024 bytes, so 2023 is one too few and 2024 is just enough; the rest of
    // the 2048 bytes is not needed.
    EXPECT_FALSE(CheckLandArtRecord(bytesOf(bytes), 2023, &art));
    ASSERT_TRUE(CheckLandArtRecord(bytesOf(bytes), 2024, &art));
    // The record's pixels follow the land row table: row 22's drawn pixels start at index 507
    // with the pixel of column 1.
    BuildLandRowTables();
    const uint8_t* b = art.bytes();
    // The index counts pixels, hence the factor 2 for the byte offset. The rows above store 2 + 4
    // + ... + 44 = 506 pixels, so index 506 is column 0 of row 22 and 507 is column 1.
    const int32_t at = LandRowTables[22].index;
    EXPECT_EQ(readLE16(b + 2 * at), land.at(1, 22));
    GuardedTarget t(44, 44);
    t.use();
    // Land pixels are stored without runs, so the run drawer has to leave such a record alone
    // instead of reading its pixels as gaps and counts.
    DrawRleArt(CopyPixels16, &art, 0, 0);
    EXPECT_EQ(t.picture(), std::vector<uint16_t>(44 * 44, FILL));
}

// A reference to the shared list, not a copy, so clearing it in SetUp clears the list itself.
std::vector<std::string>& g_fatals = kvtest::recordedFatals();

// A test either adds records to data and calls start(), or writes a whole installation itself and
// calls startCache().
class ArtCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kvp::start("headless"));
        KVReport::resetForTest();
        KVReport::startup();
        KVReport::setFatalHook(kvtest::recordFatal);
        g_fatals.clear();
        SkipDrawHandler::shutdown();
        // Made here and not with the fixture, so that the platform and the report are already up.
        install = std::make_unique<kvtest::TestInstall>(process);
    }
    void TearDown() override {
        SkipDrawHandler::shutdown();
        // The cache goes down before the installation it was started on is removed.
        CDHDCache::shutdown();
        install.reset();
        KVReport::setFatalHook(nullptr);
        KVReport::resetForTest();
        kvp::stop();
    }
    // Records have to be added to data before this call, because the files are written here, ahead
    // of the cache's start.
    void start() {
        ASSERT_TRUE(data.write(install->hd()));
        startCache();
    }
    // The install mode is set between startup and Init. The ASSERT ends only this helper, not the
    // test that called it.
    void startCache() {
        CDHDCache::startup();
        CDHDCache::setMaximumInstall(true);
        CDHDCache::Init();
        ASSERT_TRUE(CDHDCache::isInitialised());
    }
    std::string log() const { return kvtest::readFile(process.file(KVReport::currentFileName())); }

    // Declared before install, which is built from it, so it is also destroyed after it.
    kvtest::IsolatedProcess process;
    std::unique_ptr<kvtest::TestInstall> install;
    kvtest::DataSetWriter data;
};

TEST_F(ArtCacheTest, WrittenRecordsReadBackAndDamagedOnesCountAsMissingWithOneWarning) {
    ArtPicture land(44, 44);
    for (int32_t y = 0; y < 44; ++y)
        for (int32_t x = 0; x < 44; ++x)
            if (kvtest::inLandDiamond(x, y)) land.set(x, y, uint16_t(0x0200 + x));
    const ArtPicture item = samplePicture(9, 7);
    std::string damaged = kvtest::encodeItemArt(item);
    // Three bytes are missing from the end, so the last row is incomplete and the record check
    // must refuse it.
    damaged.resize(damaged.size() - 3);
    // Land art is stored under its own number, item art from ART_ITEM_BASE on.
    data.pair("artidx.mul").add(3, kvtest::encodeLandArt(land));
    data.pair("artidx.mul").add(ART_ITEM_BASE + 5, kvtest::encodeItemArt(item));
    data.pair("artidx.mul").add(ART_ITEM_BASE + 6, damaged);
    start();

    const ArtRecord* l = GetArtCacheItem(3);
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(l->isLand());
    EXPECT_EQ(l->length(), 2048);
    // The first stored pixel is column 21 of row 0, 0x0200 + 21 = 0x0215, and its low byte 0x15
    // comes first.
    EXPECT_EQ(l->bytes()[0], (0x0200 + 21) & 0xFF) << "row 0 holds columns 21 and 22";

    const ArtRecord* a = GetArtCacheItem(ART_ITEM_BASE + 5);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width(), 9);
    EXPECT_EQ(a->height(), 7);
    for (int32_t y = 0; y < 7; ++y)
        for (int32_t x = 0; x < 9; ++x)
            EXPECT_EQ(GetRleArtPixel(a, x, y), item.isOpaque(x, y) ? item.at(x, y) : 0) << x << "," << y;
    EXPECT_EQ(GetArtCacheItem(ART_ITEM_BASE + 5), a) << "the verdict is kept";

    // Asked twice, so that the log below can show that the second request adds no further warning.
    EXPECT_EQ(GetArtCacheItem(ART_ITEM_BASE + 6), nullptr);
    EXPECT_EQ(GetArtCacheItem(ART_ITEM_BASE + 6), nullptr);
    EXPECT_EQ(GetArtCacheItem(ART_ITEM_BASE + 7), nullptr);  // missing
    EXPECT_EQ(GetArtCacheItem(-1), nullptr);
    // ART_INDEX_END is itself outside the range, one past the last valid index.
    EXPECT_EQ(GetArtCacheItem(ART_INDEX_END), nullptr);
    const std::string text = log();
    // 16390 is ART_ITEM_BASE + 6, the damaged record.
    const std::string warning = "art record 16390";
    const size_t first = text.find(warning);
    EXPECT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find(warning, first + 1), std::string::npos) << "one warning only:\n" << text;
}

TEST_F(ArtCacheTest, EveryCatalogueEntryOfTheSampleInstallationReadsBackAsDrawn) {
    ASSERT_TRUE(kvtest::WriteClientInstall(process));
    startCache();
    BuildLandRowTables();
    // The sheet is only for looking at; the checks below compare the records with the pictures and
    // do not depend on where a tile lands on it.
    std::vector<uint16_t> sheet(size_t(660) * 330, 0x0C63);
    const int32_t sheetW = 660;
    SetDrawTarget(DrawTarget{sheet.data(), 0, sheetW, sheetW, 330});

    int32_t at = 0;
    for (const kvtest::SampleLandTile& tile : kvtest::sampleLandTiles()) {
        const ArtRecord* art = GetArtCacheItem(tile.id);
        ASSERT_NE(art, nullptr) << tile.name << " " << tile.id;
        EXPECT_TRUE(art->isLand());
        EXPECT_EQ(art->length(), 2048) << tile.id;
        const ArtPicture want = kvtest::drawSampleLandTile(tile.id);
        // Each row of the record in the order of the land rows, every stored pixel compared.
        int32_t index = 0;
        // Walks the tile row by row and advances index only inside the diamond, which is the order
        // in which the record stores its pixels.
        for (int32_t y = 0; y < 44; ++y)
            for (int32_t x = 0; x < 44; ++x)
                if (kvtest::inLandDiamond(x, y)) {
                    ASSERT_TRUE(want.isOpaque(x, y));
                    EXPECT_EQ(readLE16(art->bytes() + 2 * index), want.at(x, y)) << tile.id << " " << x << "," << y;
                    ++index;
                }
        // 1012 pixels of two bytes make the 2024 bytes that a land record needs at least.
        EXPECT_EQ(index, 1012);
        // On the sheet through the land row table, as the land drawing reads it.
        const int32_t ox = (at % 14) * 46, oy = (at / 14) * 46;
        for (int32_t r = 0; r < 44; ++r) {
            const LandRow& row = LandRowTables[r];
            // Starts at firstColumn and copies only the pixels the table lists, so the background
            // stays visible round the diamond.
            for (int32_t i = 0; i < row.width; ++i)
                sheet[size_t(oy + r) * sheetW + ox + row.firstColumn + i] =
                    readLE16(art->bytes() + 2 * (row.index + i));
        }
        ++at;
    }
    int32_t x = 0, y = 100, rowHeight = 0;
    for (const kvtest::SampleGraphic& g : kvtest::sampleGraphics()) {
        const ArtRecord* art = GetArtCacheItem(ART_ITEM_BASE + g.graphic);
        ASSERT_NE(art, nullptr) << g.name;
        const ArtPicture want = kvtest::drawSampleGraphic(g.graphic);
        // The sizes are settled first, since the loops below use the expected picture's size for
        // both sides.
        ASSERT_EQ(art->width(), want.width) << g.name;
        ASSERT_EQ(art->height(), want.height) << g.name;
        for (int32_t py = 0; py < want.height; ++py)
            for (int32_t px = 0; px < want.width; ++px)
                ASSERT_EQ(GetRleArtPixel(art, px, py), want.isOpaque(px, py) ? want.at(px, py) : 0)
                    << g.name << " " << px << "," << py;
        // Starts a new row when the graphic would pass the right edge, moving down by the tallest
        // graphic of the finished row plus a gap of 4.
        if (x + want.width > sheetW) {
            x = 0;
            y += rowHeight + 4;
            rowHeight = 0;
        }
        // Draws through the target set on the sheet above; whatever would fall below row 329 is
        // cut off, and the checks do not need it.
        DrawRleArt(CopyPixels16, art, x, y);
        x += want.width + 4;
        rowHeight = std::max(rowHeight, want.height);
    }
    kvtest::writeReviewPng555("sample_art.png", sheet.data(), sheetW, 330, sheetW);
    // The map code's fallbacks are there.
    for (uint16_t id : {kvtest::SampleArt::LAND_VOID, kvtest::SampleArt::LAND_UNUSED, kvtest::SampleArt::LAND_EDGE})
        EXPECT_NE(GetArtCacheItem(id), nullptr) << id;
}

}  // namespace
