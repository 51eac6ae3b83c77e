// The gump drawing pass: the ring split into pieces, the save-under with its table, the present
// and the restore, and a property test over random gump trees, ring offsets and game-area
// positions against a reference composition.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "gumps/gumps.h"
#include "platform/Headless.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "support/GumpFixture.h"
#include "support/Pixels.h"
#include "support/ReviewPng.h"
#include "world/BackBuffer.h"
#include "world/GraphicManager.h"

namespace {

using kvtest::AddGump;
using kvtest::TestGump;

// The ring offset d whose wrap point n - d is screen pixel (wx, wy), the game area at (0, 0).
int32_t ringStartForWrap(int32_t wx, int32_t wy) {
    // Pixel counts here run row by row: with a width of 640, screen pixel (200, 100) is number 100
    // * 640 + 200 = 64200.
    const int32_t n = BackBuffer::size();
    const int32_t wrap = wy * BackBuffer::width() + wx;
    // The wrap point is n - d, so d is n - wrap. On the 640 x 480 screen a wrap of 64200 gives d =
    // 307200 - 64200 = 243000. A wrap of 0 returns 0, because n itself lies one past the last ring
    // index.
    return wrap == 0 ? 0 : n - wrap;
}

void fillWorld() {
    uint16_t* p = BackBuffer::pixels();
    // The value comes from the ring index, so a pixel put back in a different place shows up in
    // the comparisons. The mask keeps the 15 bits of a 555 pixel.
    for (int32_t i = 0; i < BackBuffer::size(); ++i) p[i] = kvtest::pixelCode(uint32_t(i)) & 0x7FFF;
}

// The copy is in ring order, not screen order: pass it through unrollRing before reading it by x
// and y.
std::vector<uint16_t> ring() { return std::vector<uint16_t>(BackBuffer::pixels(), BackBuffer::pixels() + BackBuffer::size()); }

class DrawAllGumpsTest : public ::testing::Test {
protected:
    void SetUp() override { world = std::make_unique<kvtest::GumpWorld>(std::vector<kvtest::GumpWorld::Art>{}); }
    void TearDown() override { world.reset(); }
    std::unique_ptr<kvtest::GumpWorld> world;
};

TEST_F(DrawAllGumpsTest, TheRingSplitsIntoOneTwoOrFourPiecesCoveringEachPixelOnce) {
    struct Case {
        const char* what;
        int32_t wx, wy;
        // Right and bottom are exclusive, and the order of the pieces counts because the vectors
        // are compared whole. For the wrap at (200, 100) the columns left of 200 change over at
        // row 101 and the others at row 100; the areas 20200 + 44000 + 167200 + 75800 add up to
        // 307200, the full screen.
        std::vector<KVRect> pieces;
    } cases[] = {
        {"ring offset 0", 0, 0, {{0, 0, 640, 480}}},
        {"wrap at column 0 of row 100", 0, 100, {{0, 0, 640, 100}, {0, 100, 640, 480}}},
        {"wrap at column 200 of row 100",
         200,
         100,
         {{0, 0, 200, 101}, {200, 0, 640, 100}, {200, 100, 640, 480}, {0, 101, 200, 480}}},
        // The second of the four pieces is empty and draws nothing.
        {"wrap at the last column of row 0", 639, 0, {{0, 0, 639, 1}, {639, 0, 640, 480}, {0, 1, 639, 480}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BackBuffer::setRingStart(ringStartForWrap(c.wx, c.wy));
        fillWorld();
        const std::vector<uint16_t> before = ring();
        TestGump* g = AddGump(nullptr, 150, 60, 300, 200, 0x7C00);
        // The 0 leaves the gumps in the back buffer so that they can be read there. The later call
        // with an empty rectangle and 1 puts the world back.
        CGumpManager::DrawAllGumps(KVRect{0, 0, 640, 480}, 0);
        EXPECT_EQ(CGumpManager::LastPieces(), c.pieces);
        std::vector<int> cover(640 * 480, 0);
        for (const KVRect& r : CGumpManager::LastPieces())
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) ++cover[size_t(y) * 640 + x];
        // cover has exactly 640 * 480 entries, so this many ones leave no room for a gap (0) or an
        // overlap (2 or more).
        EXPECT_EQ(std::count(cover.begin(), cover.end(), 1), 640 * 480);
        // Every pixel of the gump is in the picture at its screen place.
        const std::vector<uint16_t> shown = kvtest::unrollRing(ring(), BackBuffer::presentStart(0, 0));
        const std::vector<uint16_t> plain = kvtest::unrollRing(before, BackBuffer::presentStart(0, 0));
        int wrong = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                // The gump spans columns 150 to 449 and rows 60 to 259, so a wrap in row 100 cuts
                // through it and a piece drawn at a wrong ring offset shows here.
                const bool inside = x >= 150 && x < 450 && y >= 60 && y < 260;
                const uint16_t want = inside ? 0x7C00 : plain[size_t(y) * 640 + x];
                wrong += shown[size_t(y) * 640 + x] != want;
            }
        EXPECT_EQ(wrong, 0);
        CGumpManager::DrawAllGumps(KVRect{}, 1);
        EXPECT_EQ(kvtest::firstDifference(ring(), before), -1) << "the back buffer holds the world again";
        // Closed so that the next case does not draw this gump too.
        g->Close();
    }
}

TEST_F(DrawAllGumpsTest, OnlyTheOnScreenPartIsSavedAndAnInvisibleGumpNotAtAll) {
    BackBuffer::setRingStart(0);
    fillWorld();
    uint8_t* save = GraphicManager::scratchBuffer();
    // Zeroed first, so a non-zero pixel outside the expected area below can only have been written
    // by the pass.
    std::memset(save, 0, size_t(GraphicManager::scratchBufferSize()));
    // Of the 100 x 50 gump, 20 columns and 10 rows hang off the screen, which leaves 80 x 40
    // pixels to save.
    TestGump* g = AddGump(nullptr, -20, -10, 100, 50, 0x001F);
    TestGump* hidden = AddGump(nullptr, 300, 300, 50, 50, 0x03E0);
    hidden->visible = 0;
    CGumpManager::DrawAllGumps(KVRect{0, 0, 640, 480}, 0);
    EXPECT_EQ(CGumpManager::SaveTableCount(), 1);
    EXPECT_EQ(g->drawn, 1);
    EXPECT_EQ(hidden->drawn, 0);
    const uint16_t* saved = reinterpret_cast<const uint16_t*>(save);
    int wrong = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const size_t i = size_t(y) * 640 + x;
            const bool inSave = x < 80 && y < 40;
            // The save buffer is read with the screen's own row length, each pixel at its screen
            // position. With ring start 0, index i also names the world pixel in the ring, so its
            // expected value can be computed directly.
            wrong += saved[i] != (inSave ? (kvtest::pixelCode(uint32_t(i)) & 0x7FFF) : 0);
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_NE(BackBuffer::pixels()[300 * 640 + 300], 0x03E0);
    CGumpManager::DrawAllGumps(KVRect{}, 1);
    EXPECT_EQ(CGumpManager::SaveTableCount(), 0);
}

// A gump that saves its area many times over, as thousands of small windows would.
class ManySaves : public TestGump {
public:
    ManySaves(int times) : TestGump(10, 10, 20, 20), m_times(times) {}
    void SaveBackground(const KVRect& dirty) override {
        // Each base call adds one entry, so m_times sets how many entries the gump asks for.
        for (int i = 0; i < m_times; ++i) CGump::SaveBackground(dirty);
    }

private:
    int m_times;
};

TEST_F(DrawAllGumpsTest, AFullSaveTableAsksForTheWholeViewAgain) {
    for (int times : {CGumpManager::SAVE_TABLE_CAPACITY, CGumpManager::SAVE_TABLE_CAPACITY + 1}) {
        SCOPED_TRACE(times);
        fillWorld();
        // Cleared before the pass so that the flag read at the end is the result of this round.
        DirtyRectList::setFullRedraw(false);
        ManySaves* g = new ManySaves(times);
        g->Attach(nullptr);
        CGumpManager::DrawAllGumps(KVRect{0, 0, 640, 480}, 0);
        // The count stops at the capacity even when one more save is asked for; the overflow is
        // seen in the full redraw flag instead.
        EXPECT_EQ(CGumpManager::SaveTableCount(), CGumpManager::SAVE_TABLE_CAPACITY);
        CGumpManager::DrawAllGumps(KVRect{}, 1);
        EXPECT_EQ(DirtyRectList::fullRedraw(), times > CGumpManager::SAVE_TABLE_CAPACITY);
        g->Close();
    }
}

// ---- The property test ----

struct Shape {
    CGump* gump;
    std::vector<Shape> children;
};

// Paints the gump and its children (last to first) over the screen image, as the pass draws
// them: the frame's rows stride pixels apart, 0 transparent, cut to the screen.
void compose(const CGump* g, std::vector<uint16_t>& screen, int32_t W, int32_t H) {
    // Returning here skips the children too, so a visible child of an invisible gump is not
    // painted.
    if (!g->visible) return;
    int32_t sx = 0, sy = 0;
    // Each gump asks for its own screen position, so no parent offset is handed down the
    // recursion.
    g->GumpToScreenCoords(sx, sy);
    // A gump without a frame paints nothing itself, but its children are still visited below.
    if (const Bitmap16* f = g->frame(g->currentFrame)) {
        for (int32_t y = 0; y < g->height; ++y)
            for (int32_t x = 0; x < g->width; ++x) {
                const int32_t px = sx + x, py = sy + y;
                if (px < 0 || py < 0 || px >= W || py >= H) continue;
                const uint16_t c = f->pixels[size_t(y) * size_t(g->stride) + size_t(x)];
                if (c) screen[size_t(py) * W + px] = c;
            }
    }
    // The first child is painted last and so ends up on top of its siblings.
    for (const CGump* c = g->lastChild; c; c = c->previous) compose(c, screen, W, H);
}

TestGump* randomGump(std::mt19937& rng, CGump* parent, int32_t maxW, int32_t maxH, int32_t W, int32_t H) {
    // Both ends are inclusive, and lo must not exceed hi.
    auto pick = [&rng](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    int32_t w, h, x, y;
    if (parent) {
        // Children lie inside their parent: only top-level areas are saved.
        w = pick(1, std::max(1, maxW / 2));
        // In a parent one pixel high maxH / 2 is 0; std::max keeps the range at 1 to 1 instead of
        // an invalid 1 to 0. The size never exceeds the parent's, so the position ranges below
        // stay valid too.
        h = pick(1, std::max(1, maxH / 2));
        x = pick(0, maxW - w);
        y = pick(0, maxH - h);
    } else {
        w = pick(1, 260);
        h = pick(1, 200);
        // Up to about half the gump may hang over an edge: a width of 100 on an 800 wide screen
        // gives x from -50 to 750.
        x = pick(-w / 2, W - w / 2);
        y = pick(-h / 2, H - h / 2);
    }
    // The fill colour starts at 1 because 0 would make the gump transparent.
    TestGump* g = AddGump(parent, x, y, w, h, uint16_t(pick(1, 0x7FFF)));
    // Transparent holes and stripes.
    for (int32_t py = 0; py < h; ++py)
        for (int32_t px = 0; px < w; ++px)
            if ((px * 7 + py * 3 + int32_t(g->id())) % 11 == 0) g->paint(px, py, 0);
            else if ((px + py) % 5 == 0) g->paint(px, py, uint16_t(pick(1, 0x7FFF)));
    // About one gump in ten is invisible.
    g->visible = pick(0, 9) != 0;
    return g;
}

TEST(DrawAllGumpsPropertyTest, ThePresentedFrameIsTheCompositionAndTheWorldComesBack) {
    kvtest::GumpWorld world({}, 800, 600);
    GraphicManager::setGameplayWindowPixelWidthAndHeight(640, 480);
    kvp::WindowDesc desc;
    desc.className = "Kestravel Online";
    desc.title = "gumps";
    desc.width = 800;
    desc.height = 600;
    ASSERT_TRUE(kvp::backend().window().create(desc));
    const int32_t W = 800, H = 600, n = W * H;
    // The fixed seed makes a failing round repeatable with the same standard library.
    std::mt19937 rng(20261229);
    auto pick = [&rng](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE(round);
        // 160 is 800 - 640 and 120 is 600 - 480, so the game area always fits on the screen.
        GraphicManager::gameAreaX = pick(0, 160);
        GraphicManager::gameAreaY = pick(0, 120);
        // Seams anywhere in a row, at a row start, or none.
        const int kind = round % 4;
        BackBuffer::setRingStart(kind == 0 ? 0 : kind == 1 ? pick(1, H - 1) * W : pick(1, n - 1));
        fillWorld();
        // Taken before the pass, this copy is both the base of the expected picture and the state
        // the ring must return to.
        const std::vector<uint16_t> worldRing = ring();
        const int tops = pick(1, 8);
        for (int t = 0; t < tops; ++t) {
            TestGump* top = randomGump(rng, nullptr, 0, 0, W, H);
            top->viewport = pick(0, 3) == 0;
            for (int c = pick(0, 3); c > 0; --c) {
                TestGump* child = randomGump(rng, top, top->width, top->height, W, H);
                // Grandchildren make trees three levels deep.
                if (pick(0, 1)) randomGump(rng, child, child->width, child->height, W, H);
            }
            if (pick(0, 4) == 0) top->BringToFront(1);
        }
        // Read after the ring start and the game area are set, since the start of the picture in
        // the ring follows from both.
        const int32_t d = BackBuffer::presentStart(GraphicManager::gameAreaX, GraphicManager::gameAreaY);
        std::vector<uint16_t> expected = kvtest::unrollRing(worldRing, d);
        // Going from the back through previous paints the front gump last, the same order compose
        // uses for children.
        for (CGump* g = CGumpManager::Back(); g; g = g->previous) compose(g, expected, W, H);

        const size_t presents = kvp::headless::frameCount();
        // With 1 the same call draws, presents and restores, so the picture has to be taken from
        // the presented frame; the ring already holds the world again.
        CGumpManager::DrawAllGumps(KVRect{0, 0, W, H}, 1);
        ASSERT_EQ(kvp::headless::frameCount(), presents + 1);
        const kvp::headless::Frame frame = kvp::headless::lastFrame();
        ASSERT_EQ(frame.width, W);
        ASSERT_EQ(frame.height, H);
        EXPECT_EQ(kvtest::firstDifference(frame.pixels, expected), -1) << "the presented frame";
        EXPECT_EQ(kvtest::firstDifference(ring(), worldRing), -1) << "the back buffer after the pass";
        if (round == 2) kvtest::writeReviewPng555("gumps_property_round2.png", frame.pixels.data(), W, H, W);
        CGumpManager::CloseClosable();
        // Closed gumps are freed here, so the next round starts without them.
        CGumpManager::FreeRetired();
    }
    kvp::backend().window().destroy();
}

}  // namespace
