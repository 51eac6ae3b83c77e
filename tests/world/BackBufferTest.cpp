// The back buffer ring and the dirty list: splitting at the seam and around listed rectangles,
// the overflow into a full redraw, scrolling the picture, and the world pass's draw bases.
#include "world/BackBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <random>
#include <vector>

#include "app/DisplayLinks.h"
#include "support/Pixels.h"
#include "world/GraphicManager.h"

namespace {

class BackBufferTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        ResetBackBufferForTest();
        ResetDisplayLinks();
        GraphicManager::shutdown();
    }
    // A W x H ring with the gameplay window gw x gh and ring start r.
    static void make(int W, int H, int gw, int gh, int r = 0) {
        GraphicManager::setGameplayWindowPixelWidthAndHeight(gw, gh);
        ASSERT_TRUE(BackBuffer::create(W, H));
        BackBuffer::setRingStart(r);
    }
};

// Every listed rectangle lies inside the window, on one side of the seam, and none overlaps
// another.
void expectListSound(const char* where) {
    const int w = GraphicManager::getGameplayWindowPixelWidth(), h = GraphicManager::getGameplayWindowPixelHeight();
    const auto list = DirtyRectList::snapshot();
    const int64_t W = BackBuffer::width(), S = BackBuffer::seam();
    for (size_t i = 0; i < list.size(); ++i) {
        const KVRect& r = list[i];
        ASSERT_FALSE(r.empty()) << where << " rect " << i;
        ASSERT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= w && r.bottom <= h) << where << " rect " << i;
        const int64_t start = r.top * W + r.left, end = (r.bottom - 1) * W + r.right - 1;
        ASSERT_EQ(start < S, end < S) << where << " rect " << i << " crosses the seam " << S;
        for (size_t j = i + 1; j < list.size(); ++j) ASSERT_FALSE(r.overlaps(list[j])) << where << " " << i << "/" << j;
    }
}

TEST_F(BackBufferTest, ListExamples) {
    struct Case {
        const char* name;
        int W, H, r;
        std::vector<KVRect> add;
        std::vector<KVRect> expect;
    };
    const std::vector<Case> cases = {
        {"the same rectangle twice", 640, 480, 0, {{0, 0, 10, 10}, {0, 0, 10, 10}}, {{0, 0, 10, 10}}},
        {"overlap adds the parts outside", 640, 480, 0, {{0, 0, 10, 10}, {5, 5, 15, 15}},
         {{0, 0, 10, 10}, {10, 5, 15, 10}, {5, 10, 15, 15}}},
        {"clipped to the window", 640, 480, 0, {{630, 470, 700, 900}}, {{630, 470, 640, 480}}},
        {"outside, empty and inverted add nothing", 640, 480, 0,
         {{640, 0, 700, 10}, {0, 480, 10, 500}, {-20, 0, 0, 10}, {5, 5, 5, 9}, {9, 9, 3, 3}}, {}},
        {"a full-height rectangle splits at view row H - 10", 640, 480, 640 * 10, {{0, 0, 640, 480}},
         {{0, 0, 640, 470}, {0, 470, 640, 480}}},
        {"a seam column left of the rectangle", 640, 480, 640 * 10 + 600, {{100, 460, 200, 475}},
         // S = 640 * 469 + 40: the seam column 40 lies left of the rectangle
         {{100, 460, 200, 469}, {100, 469, 200, 475}}},
        {"a seam column inside the rectangle", 640, 480, 640 * 10 + 500, {{100, 460, 200, 475}},
         // S = 640 * 469 + 140
         {{100, 460, 140, 470}, {140, 460, 200, 469}, {140, 469, 200, 475}, {100, 470, 140, 475}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        make(c.W, c.H, 640, 480, c.r);
        for (const KVRect& r : c.add) DirtyRect(&r);
        EXPECT_EQ(DirtyRectList::snapshot(), c.expect);
        expectListSound(c.name);
    }
}

TEST_F(BackBufferTest, TheRectangleAfterTheCapacityTurnsTheFrameIntoAFullRedraw) {
    make(640, 480, 640, 480, 640 * 7 + 3);
    BackBuffer::fill(0x1234);
    for (int i = 0; i < 256; ++i) {
        KVRect r{(i % 32) * 20, (i / 32) * 20, (i % 32) * 20 + 10, (i / 32) * 20 + 10};
        if (i == 0) r = KVRect{0, 200, 10, 210};  // keeps clear of the seam
        DirtyRect_Internal(&r);
    }
    ASSERT_EQ(DirtyRectList::count(), 256);
    ASSERT_FALSE(DirtyRectList::fullRedraw());
    KVRect extra{635, 470, 640, 480};
    DirtyRect_Internal(&extra);
    EXPECT_TRUE(DirtyRectList::fullRedraw());
    EXPECT_EQ(BackBuffer::ringStart(), 0);
    EXPECT_EQ(BackBuffer::scrollX(), 0);
    EXPECT_EQ(BackBuffer::scrollY(), 0);
    EXPECT_EQ(DirtyRectList::snapshot(), (std::vector<KVRect>{{0, 0, 640, 480}}));
    const uint16_t* p = BackBuffer::pixels();
    EXPECT_EQ(std::count(p, p + BackBuffer::size(), uint16_t(0)), BackBuffer::size()) << "the buffer is not black";
    // Until the frame is drawn every request is ignored.
    KVRect more{1, 1, 2, 2};
    DirtyRect(&more);
    ScrollView(1, 0);
    EXPECT_EQ(DirtyRectList::count(), 1);
    EXPECT_EQ(BackBuffer::ringStart(), 0);
}

TEST_F(BackBufferTest, AListThatOutgrewTheNormalCapacityOverflowsOnTheNextAdd) {
    make(640, 480, 640, 480);
    DirtyRectList::setCapacity(DirtyRectList::PREVIEW_CAPACITY);
    for (int i = 0; i < 300; ++i) {
        KVRect r{(i % 60) * 10, (i / 60) * 10, (i % 60) * 10 + 5, (i / 60) * 10 + 5};
        DirtyRect(&r);
    }
    ASSERT_EQ(DirtyRectList::count(), 300);
    DirtyRectList::setCapacity(DirtyRectList::NORMAL_CAPACITY);
    KVRect r{600, 400, 610, 410};
    DirtyRect(&r);
    EXPECT_TRUE(DirtyRectList::fullRedraw());
    EXPECT_EQ(DirtyRectList::count(), 1);
}

// Random rectangles on random rings: the list stays sound and covers exactly the clipped
// inputs until an overflow turns it into the whole window.
TEST_F(BackBufferTest, RandomSequencesKeepTheListDisjointClippedAndOnOneSideOfTheSeam) {
    std::mt19937 rng(12345);
    for (int round = 0; round < 40; ++round) {
        reset();
        const bool big = rng() % 2;
        const int gw = big ? 800 : 640, gh = big ? 600 : 480;
        const int W = gw + int(rng() % 3) * 4, H = gh + int(rng() % 3) * 4;
        make(W, H, gw, gh, int(rng() % uint32_t(W * H)));
        std::vector<uint8_t> want(size_t(gw) * gh, 0);
        const int adds = 20 + int(rng() % 200);
        for (int i = 0; i < adds && !DirtyRectList::fullRedraw(); ++i) {
            const int x = int(rng() % uint32_t(gw + 100)) - 50, y = int(rng() % uint32_t(gh + 100)) - 50;
            const int sw = 1 + int(rng() % 120), sh = 1 + int(rng() % 120);
            KVRect r{x, y, x + sw, y + sh};
            DirtyRect(&r);
            for (int yy = std::max(y, 0); yy < std::min(y + sh, gh); ++yy)
                for (int xx = std::max(x, 0); xx < std::min(x + sw, gw); ++xx) want[size_t(yy) * gw + xx] = 1;
            if (rng() % 8 == 0) ScrollView(int(rng() % 7) - 3, int(rng() % 7) - 3), want.assign(want.size(), 2);
        }
        SCOPED_TRACE(::testing::Message() << "round " << round << " W " << W << " H " << H);
        expectListSound("random");
        if (DirtyRectList::fullRedraw()) {
            EXPECT_EQ(DirtyRectList::snapshot(), (std::vector<KVRect>{{0, 0, gw, gh}}));
            continue;
        }
        if (want[0] == 2) continue;  // after a scroll the coverage moved; soundness is what counts
        std::vector<uint8_t> got(want.size(), 0);
        for (const KVRect& r : DirtyRectList::snapshot())
            for (int yy = r.top; yy < r.bottom; ++yy)
                for (int xx = r.left; xx < r.right; ++xx) got[size_t(yy) * gw + xx] = 1;
        EXPECT_TRUE(got == want) << "the list does not cover the rectangles added";
    }
}

// The model: view pixel (x, y) shows what was at (x - dx, y - dy), the strips that come in are
// dirty, and what left the gameplay window is black on the rest of the screen.
TEST_F(BackBufferTest, ScrollViewMovesThePictureWithTheWindowSmallerThanTheBuffer) {
    struct Case {
        int W, H, gw, gh, r, dx, dy;
    };
    const std::vector<Case> cases = {
        {640, 480, 640, 480, 0, 3, 0},       {640, 480, 640, 480, 1000, -5, 2},
        {704, 520, 640, 480, 0, 4, 3},       {704, 520, 640, 480, 704 * 519 + 700, -7, -6},
        {832, 612, 800, 600, 123457, 22, 11}, {832, 612, 800, 600, 5, -22, 11},
        {704, 520, 640, 480, 300, 0, -9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.W << "x" << c.H << " R " << c.r << " by " << c.dx << "," << c.dy);
        reset();
        make(c.W, c.H, c.gw, c.gh, c.r);
        uint16_t* ring = BackBuffer::pixels();
        // Every ring pixel coded by its view position (the whole W x H screen).
        for (int y = 0; y < c.H; ++y)
            for (int x = 0; x < c.W; ++x) ring[BackBuffer::viewIndex(x, y)] = kvtest::pixelCode(uint32_t(y * c.W + x));
        ScrollView(c.dx, c.dy);
        ASSERT_FALSE(DirtyRectList::fullRedraw());
        expectListSound("after the scroll");
        std::vector<uint8_t> dirty(size_t(c.gw) * c.gh, 0);
        for (const KVRect& r : DirtyRectList::snapshot())
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) dirty[size_t(y) * c.gw + x] = 1;
        int wrong = 0;
        for (int y = 0; y < c.gh; ++y)
            for (int x = 0; x < c.gw; ++x) {
                const int ox = x - c.dx, oy = y - c.dy;
                const bool incoming = ox < 0 || oy < 0 || ox >= c.gw || oy >= c.gh;
                if (incoming) {
                    if (!dirty[size_t(y) * c.gw + x] && wrong++ < 3) ADD_FAILURE() << "incoming " << x << "," << y << " not dirty";
                    continue;
                }
                if (dirty[size_t(y) * c.gw + x] && wrong++ < 3) ADD_FAILURE() << "moved " << x << "," << y << " dirty";
                if (ring[BackBuffer::viewIndex(x, y)] != kvtest::pixelCode(uint32_t(oy * c.W + ox)) && wrong++ < 3)
                    ADD_FAILURE() << "view " << x << "," << y << " does not show " << ox << "," << oy;
            }
        // Beside and below the window: the pixels that left it are black.
        for (int y = 0; y < c.H; ++y)
            for (int x = 0; x < c.W; ++x) {
                if (x < c.gw && y < c.gh) continue;
                const int ox = x - c.dx, oy = y - c.dy;
                if (ox >= 0 && oy >= 0 && ox < c.gw && oy < c.gh && ring[BackBuffer::viewIndex(x, y)] != 0 &&
                    wrong++ < 3)
                    ADD_FAILURE() << "screen " << x << "," << y << " keeps a pixel that left the window";
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(BackBufferTest, ScrollViewThreeRightMarksTheLeftStripAndMovesTheList) {
    make(640, 480, 640, 480);
    KVRect a{10, 10, 20, 20}, b{630, 100, 640, 110};
    DirtyRect(&a);
    DirtyRect(&b);
    ScrollView(0, 0);
    EXPECT_EQ(DirtyRectList::count(), 2);
    EXPECT_EQ(BackBuffer::ringStart(), 0);
    ScrollView(3, 0);
    EXPECT_EQ(BackBuffer::ringStart(), 640 * 480 - 3);
    const auto list = DirtyRectList::snapshot();
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(list[0], (KVRect{13, 10, 23, 20}));
    // {633, 100, 640, 110} clipped; the strip {0, 0, 3, 480} crosses the new seam and is split.
    EXPECT_EQ(list[1], (KVRect{633, 100, 640, 110}));
    std::vector<KVRect> strip(list.begin() + 2, list.end());
    int covered = 0;
    for (const KVRect& r : strip) {
        EXPECT_TRUE(r.left >= 0 && r.right <= 3);
        covered += (r.right - r.left) * (r.bottom - r.top);
    }
    EXPECT_EQ(covered, 3 * 480);
    expectListSound("strip");
}

TEST_F(BackBufferTest, ScrollsOfTheWholeWindowOrMoreAreFullRedrawsWithTheRingInsideTheBuffer) {
    for (auto [dx, dy] : std::vector<std::pair<int, int>>{{640, 0}, {-640, 0}, {0, 480}, {0, -5000}, {100000, 3}, {INT32_MIN, 0}, {0, INT32_MIN}, {INT32_MAX, INT32_MIN}}) {
        SCOPED_TRACE(::testing::Message() << dx << "," << dy);
        reset();
        make(640, 480, 640, 480, 12345);
        ScrollView(dx, dy);
        EXPECT_TRUE(DirtyRectList::fullRedraw());
        EXPECT_EQ(BackBuffer::ringStart(), 0);
    }
    // Many small scrolls one way wrap the start around the buffer.
    reset();
    make(640, 480, 640, 480);
    for (int i = 0; i < 300; ++i) {
        ScrollView(-300, -200);
        ASSERT_GE(BackBuffer::ringStart(), 0);
        ASSERT_LT(BackBuffer::ringStart(), 640 * 480);
        DrawDirtyRects();
    }
}

TEST_F(BackBufferTest, DuringTheDeathFadeNothingIsMarkedAndNothingScrolls) {
    make(640, 480, 640, 480, 640 * 3);
    GraphicManager::DeathFadeStep = 5;
    KVRect r{0, 0, 10, 10};
    DirtyRect(&r);
    DirtyRect_FullScreen();
    ScrollView(4, 4);
    EXPECT_EQ(DirtyRectList::count(), 0);
    EXPECT_FALSE(DirtyRectList::fullRedraw());
    EXPECT_EQ(BackBuffer::ringStart(), 640 * 3);
    GraphicManager::DeathFadeStep = 0;
}

// Each rectangle is drawn through its base: pixel (x, y) at base + y x W + x is the ring place
// of view pixel (x, y), whichever side of the seam the rectangle lies on.
std::vector<std::pair<KVRect, int64_t>> g_drawn;
void recordDraw(const KVRect& r) {
    g_drawn.push_back({r, BackBuffer::drawBase()});
    uint16_t* p = BackBuffer::pixels();
    const int64_t W = BackBuffer::width();
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const int64_t at = BackBuffer::drawBase() + y * W + x;
            ASSERT_TRUE(at >= 0 && at < BackBuffer::size()) << "draws outside the buffer at " << x << "," << y;
            p[at] = kvtest::pixelCode(uint32_t(y * W + x));
        }
}
int g_lights = 0;
void recordLight(const KVRect& r, bool colored) {
    ASSERT_FALSE(g_drawn.empty());
    EXPECT_EQ(g_drawn.back().first, r);
    EXPECT_TRUE(colored);
    ++g_lights;
}

TEST_F(BackBufferTest, DrawDirtyRectsDrawsEachRectangleThroughItsBaseAndEmptiesTheList) {
    make(704, 520, 640, 480, 704 * 300 + 650);
    g_drawn.clear();
    g_lights = 0;
    Links().drawWorldInRect = recordDraw;
    Links().drawLight = recordLight;
    KVRect all{0, 0, 640, 480};
    DirtyRect(&all);
    ASSERT_GT(DirtyRectList::count(), 1);
    const int listed = DirtyRectList::count();
    DrawDirtyRects();
    EXPECT_EQ(int(g_drawn.size()), listed);
    EXPECT_EQ(g_lights, listed);
    EXPECT_EQ(DirtyRectList::count(), 0);
    EXPECT_EQ(BackBuffer::drawBase(), 0);
    bool below = false, above = false;
    for (auto& d : g_drawn) (d.second < 0 ? above : below) = true;
    EXPECT_TRUE(below && above) << "both sides of the seam are drawn";
    const uint16_t* p = BackBuffer::pixels();
    int wrong = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (p[BackBuffer::viewIndex(x, y)] != kvtest::pixelCode(uint32_t(y * 704 + x))) ++wrong;
    EXPECT_EQ(wrong, 0);
}

}  // namespace
