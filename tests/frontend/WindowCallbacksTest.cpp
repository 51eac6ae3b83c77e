// The shared window routines: the cascade of minimised windows on a 640 x 480 game area, the
// kept-slot mend, the grips' limits, the forwarded press, the waiting box's close, the clipped
// three-piece bar, and the centred yes/no box in pixels with its answers.
#include "frontend/WindowCallbacks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "app/CallRecord.h"
#include "app/ConfigOptions.h"
#include "gumps/BasicGumps.h"
#include "support/GumpFixture.h"
#include "support/ReviewPng.h"
#include "world/BackBuffer.h"
#include "world/GraphicManager.h"

namespace {

// Each entry is an art number with its width and height. Tests calculate from these sizes: the 180
// x 110 frame gives the yes/no box its half sizes of 90 and 55. Art 711 is absent, so a bar
// starting at 710 has both ends but no middle, and adding it would break the missing-piece check.
const std::vector<kvtest::GumpWorld::Art> ARTS = {
    {2070, 180, 110}, {2071, 40, 20}, {2072, 40, 20}, {2073, 40, 20}, {2074, 40, 20}, {2075, 40, 20},
    {2076, 40, 20},   {700, 10, 6},   {701, 7, 6},    {702, 9, 6},    {710, 10, 6},   {712, 9, 6},
};

class WindowCallbacksTest : public ::testing::Test {
protected:
    // The slot list and the option are global and would carry over from one test to the next, so
    // both are put into a known state before the body runs.
    void SetUp() override {
        world = std::make_unique<kvtest::GumpWorld>(ARTS);
        ResetMinimizedSlots();
        Option(BoolOption::AutoArrangeMinimized) = 1;
    }
    // Recording is switched off here rather than in the test that needs it, so it also ends when
    // an assertion leaves that test early.
    void TearDown() override {
        ResetMinimizedSlots();
        CallRecord::enable(false);
        world.reset();
    }
    // Tests hold the returned window by plain pointer and never delete it. The default place and
    // the 120 x 90 size go into the limits expected of the grips.
    static kvtest::TestGump* window(int32_t px = 200, int32_t py = 150) {
        return kvtest::AddGump(nullptr, px, py, 120, 90);
    }
    std::unique_ptr<kvtest::GumpWorld> world;
};

TEST_F(WindowCallbacksTest, ThirtySixSlotsFillColumnByColumnAndTheThirtySeventhGoesToTheCorner) {
    std::vector<std::pair<int32_t, int32_t>> expected;
    // Six columns (16, 112, up to 496) by six rows (16, 80, up to 336) make the 36 slots. The rows
    // run in the inner loop, so the seventh window opens the second column at (112, 16).
    for (int32_t x = 16; x <= 496; x += 96)
        for (int32_t y = 16; y <= 336; y += 64) expected.push_back({x, y});
    ASSERT_EQ(expected.size(), 36u);
    for (size_t i = 0; i < expected.size(); ++i) {
        kvtest::TestGump* g = window();
        // No window is restored in this loop, so each keeps its slot and the next one has to find
        // another.
        g->Minimize();
        EXPECT_EQ(std::make_pair(g->x, g->y), expected[i]) << i;
        EXPECT_EQ(std::make_pair(g->cascadeSlotX, g->cascadeSlotY), expected[i]) << i;
        EXPECT_EQ(g->restoreX, 200);
        EXPECT_EQ(g->minimised, 1);
    }
    // With all 36 slots held, the corner is only a place to stand: it is not registered, and the
    // count stays at 36.
    kvtest::TestGump* last = window();
    last->Minimize();
    EXPECT_EQ(last->x, 0);
    EXPECT_EQ(last->y, 0);
    EXPECT_EQ(MinimizedSlots.count(), 36);
    // Without the option no slot is taken: the window goes where it was last left.
    Option(BoolOption::AutoArrangeMinimized) = 0;
    kvtest::TestGump* plain = window();
    plain->minimisedX = 300;
    plain->minimisedY = 20;
    plain->Minimize();
    EXPECT_EQ(plain->x, 300);
    EXPECT_EQ(MinimizedSlots.count(), 36);
}

TEST_F(WindowCallbacksTest, MinimiseRestoreMinimiseKeepsOneSlotAndWhereTheUserLeftIt) {
    kvtest::TestGump* g = window();
    g->Minimize();
    ASSERT_EQ(g->x, 16);
    // Moving the window changes only its position. The slot it took stays (16, 16), and the two
    // are remembered separately: the next minimise uses (40, 30) as the place and (16, 16) as the
    // slot.
    g->x = 40;  // dragged while minimised
    g->y = 30;
    g->Restore();
    EXPECT_EQ(g->x, 200);
    EXPECT_EQ(g->y, 150);
    EXPECT_EQ(g->minimised, 0);
    EXPECT_EQ(MinimizedSlots.count(), 0) << "the restore gives the slot back";
    g->Minimize();
    EXPECT_EQ(g->x, 40);
    EXPECT_EQ(g->y, 30);
    EXPECT_EQ(MinimizedSlots.count(), 1) << "the kept slot is registered again, no second one";
    // The pair looked up is the cascade slot, not the dragged position (40, 30).
    EXPECT_TRUE(MinimizedSlots.holds(16, 16));
    // Freeing an absent pair changes nothing; freeing the slot empties the list.
    FreeMinimizedSlot(112, 16);
    EXPECT_EQ(MinimizedSlots.count(), 1);
    FreeMinimizedSlot(16, 16);
    EXPECT_EQ(MinimizedSlots.count(), 0);
}

// A restored window remembers its slot without reserving it. Here a gives back (16, 16), b takes
// it, and a must then drop both the remembered slot and its old place for the next free one, 64
// lower in the same column.
TEST_F(WindowCallbacksTest, AKeptSlotTakenMeanwhileMakesTheWindowTakeANewOne) {
    kvtest::TestGump* a = window();
    a->Minimize();
    a->Restore();
    kvtest::TestGump* b = window(300, 200);
    b->Minimize();
    ASSERT_EQ(std::make_pair(b->x, b->y), std::make_pair(16, 16)) << "b takes the slot a gave back";
    a->Minimize();
    EXPECT_EQ(std::make_pair(a->x, a->y), std::make_pair(16, 80));
    EXPECT_EQ(std::make_pair(a->cascadeSlotX, a->cascadeSlotY), std::make_pair(16, 80));
    EXPECT_EQ(MinimizedSlots.count(), 2);
}

TEST_F(WindowCallbacksTest, TheGripsOpenAnOutlineWithTheirLimits) {
    struct Case {
        const char* grip;
        CResizeGump* (*open)(CGump*);
        int32_t minW, minH, maxW, maxH;
    };
    // The window stands at (200, 150), 120 x 90, in a 640 x 480 game area. The outline keeps
    // even widths: the free grip's 93 becomes 94.
    const Case cases[] = {
        {"vertical", VerticalGrip, 120, 220, 120, 480 - 150 - 20},
        {"tall vertical", TallVerticalGrip, 120, 260, 120, 480 - 150 - 20},
        {"free", FreeGrip, 94, 98, 640 - 200, 480 - 150},
    };
    for (const Case& c : cases) {
        kvtest::TestGump* w = window();
        CResizeGump* outline = c.open(w);
        ASSERT_NE(outline, nullptr) << c.grip;
        EXPECT_EQ(outline->minWidth, c.minW) << c.grip;
        EXPECT_EQ(outline->minHeight, c.minH) << c.grip;
        EXPECT_EQ(outline->maxWidth, c.maxW) << c.grip;
        EXPECT_EQ(outline->maxHeight, c.maxH) << c.grip;
        EXPECT_TRUE(outline->ownerWindow.is(w)) << c.grip;
        EXPECT_EQ(CGumpManager::Front(), outline) << c.grip << ": attached at top level";
        // The outline is closed on each pass so that the next pass finds its own outline in front.
        // A grip without a window opens nothing and returns null.
        outline->Close();
        EXPECT_EQ(c.open(nullptr), nullptr);
    }
}

TEST_F(WindowCallbacksTest, TheForwardedPressCarriesTheValueOfTheButtonJustPressed) {
    struct Window : CGump {
        Window() : CGump(0, 0, nullptr, nullptr, 1, 50, 50) {}
        void HandleButtonPress(int32_t value) override { values.push_back(value); }
        std::vector<int32_t> values;
    };
    auto* w = new Window;
    w->Attach(nullptr);
    // The action hands over only the window, not the button or its value, so 42 can reach
    // HandleButtonPress only if the press itself makes it known to ForwardButtonPress.
    auto* button = new CButtonGump(0, 0, 9, 9, w, CButtonGump::PUSH, 0, [w] { ForwardButtonPress(w); }, 0);
    button->value = 42;
    button->copyOption = 1;
    button->Attach(w);
    button->HandleLButtonDown(2, 2);
    button->HandleLButtonUp(2, 2);
    EXPECT_EQ(w->values, std::vector<int32_t>{42});
    // There is nothing to compare here: the check is that a null window is accepted and the call
    // returns.
    ForwardButtonPress(nullptr);
}

TEST_F(WindowCallbacksTest, TheWaitingBoxShowsWhatItHidAndALoginWaitLogsOut) {
    CallRecord::enable(true);
    struct Case {
        int32_t closeAction;
        bool logsOut;
    };
    for (const Case c : {Case{0, false}, Case{1, true}}) {
        kvtest::TestGump* panel = window();
        panel->visible = 0;
        CGump* box = CGumpManager::OpenWaitingGump("Verifying Account... ", panel, 1, c.closeAction, 0);
        const GumpRef ref(box);
        // Emptying the record here leaves only the calls caused by the key press for the count
        // below.
        CallRecord::take();
        static_cast<CWaitingGump*>(box)->HandleKey(13);
        EXPECT_EQ(panel->visible, 1);
        EXPECT_FALSE(CGumpManager::waitingGump) << "the box is no longer the waiting box";
        EXPECT_FALSE(ref) << "the box is retired";
        const std::vector<std::string> notes = CallRecord::take();
        EXPECT_EQ(std::count(notes.begin(), notes.end(), "LogOutToMainMenu"), c.logsOut ? 1 : 0);
        // Closing retires a box but does not free it, which is why the reference turns empty first
        // and the memory goes only here.
        CGumpManager::FreeRetired();
    }
}

TEST_F(WindowCallbacksTest, TheClippedBarPlacesItsPiecesAndNeedsAllThree) {
    Bitmap16 bitmap(80, 10);
    const uint16_t left = GetGumpArtPixel(700, 0, 0), middle = GetGumpArtPixel(701, 0, 0),
                   right = GetGumpArtPixel(702, 0, 0);
    // The clip runs from 5 to 54 (both included): the left end at 5, middles from 15 while
    // below 5 + 50, the right end ending on column 54.
    ASSERT_EQ(DrawHorizontalBarClipped(5, 2, 700, bitmap, KVRect{5, 0, 54, 9}), 1);
    auto at = [&](int32_t px, int32_t py) { return bitmap.pixels[size_t(py * 80 + px)]; };
    EXPECT_EQ(at(4, 2), 0);
    EXPECT_EQ(at(5, 2), left);
    EXPECT_EQ(at(14, 7), left);
    EXPECT_EQ(at(15, 2), middle);
    EXPECT_EQ(at(40, 2), middle);
    EXPECT_EQ(at(46, 2), right) << "the right end starts at 5 + 49 - 9 + 1";
    EXPECT_EQ(at(54, 2), right);
    EXPECT_EQ(at(55, 2), 0) << "nothing past the clip";
    EXPECT_EQ(at(20, 8), 0) << "below the art";
    kvtest::writeReviewPng555("clipped_bar.png", bitmap.data(), 80, 10, 80);

    // A missing piece: nothing drawn, 0.
    Bitmap16 empty(80, 10);
    // The left end exists, yet it must not appear either, so the pieces have to be checked before
    // the first one is drawn.
    EXPECT_EQ(DrawHorizontalBarClipped(5, 2, 710, empty, KVRect{5, 0, 54, 9}), 0);
    EXPECT_TRUE(std::all_of(empty.pixels.begin(), empty.pixels.end(), [](uint16_t p) { return p == 0; }));
}

TEST_F(WindowCallbacksTest, TheYesNoBoxIsCentredAndItsAnswersRunOnIt) {
    // The two answers differ on purpose of the checks below: yes only counts and leaves the box
    // open, while no also closes it. The counters are captured by reference and must outlive the
    // box's use.
    int yes = 0, no = 0;
    auto* box = new CYesNoGump("Quit?", [&](CYesNoGump&) { ++yes; },
                               [&](CYesNoGump& b) {
                                   ++no;
                                   CYesNoGump::CloseBox(b);
                               },
                               nullptr);
    box->Attach(nullptr);
    const GumpRef ref(box);
    EXPECT_TRUE(CurrentYesNoGump.is(box));
    EXPECT_EQ(box->x, 320 - 90);
    EXPECT_EQ(box->y, 240 - 55);
    EXPECT_STREQ(box->nameTag, "YesNo gump");

    uint16_t* screen = BackBuffer::pixels();
    std::fill(screen, screen + BackBuffer::size(), uint16_t(0));
    CGumpManager::DrawAllGumps(KVRect{0, 0, 640, 480}, 0);
    kvtest::writeReviewPng555("yes_no_box.png", screen, 640, 480, 640);
    auto px = [&](int32_t x, int32_t y) { return screen[y * 640 + x]; };
    EXPECT_EQ(px(230, 185), GetGumpArtPixel(2070, 0, 0)) << "the frame's corner";
    EXPECT_EQ(px(229, 185), 0);
    EXPECT_EQ(px(230 + 100, 185 + 75), GetGumpArtPixel(2074, 0, 0)) << "yes";
    EXPECT_EQ(px(230 + 37, 185 + 75), GetGumpArtPixel(2071, 0, 0)) << "no";
    CGumpManager::DrawAllGumps(KVRect{}, 1);

    box->yesButton->HandleLButtonDown(1, 1);
    box->yesButton->HandleLButtonUp(1, 1);
    EXPECT_EQ(yes, 1);
    EXPECT_TRUE(ref);
    // The box closes while its own button is still handling the release. Retiring instead of
    // deleting keeps both objects valid until that handler has returned; FreeRetired must
    // therefore run after it, not inside it.
    box->noButton->HandleLButtonDown(1, 1);
    box->noButton->HandleLButtonUp(1, 1);
    EXPECT_EQ(no, 1);
    EXPECT_FALSE(ref) << "the no answer closed the box from its own button";
    CGumpManager::FreeRetired();
    EXPECT_FALSE(CurrentYesNoGump);
}

}  // namespace
