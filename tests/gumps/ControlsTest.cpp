// Buttons by type (firing, disabling, auto-repeat, toggling, a callback that closes its window),
// the blink cycle, right clicks passed to the window, thumb placement and dragging, the check
// box's size and clicks, and the resize outline's limits.
#include "gumps/Controls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/hue.h"
#include "gumps/BasicGumps.h"
#include "gumps/FontManager.h"
#include "gumps/mouse.h"
#include "support/FontFileWriter.h"
#include "support/GumpFixture.h"
#include "support/ReviewPng.h"
#include "world/BackBuffer.h"
#include "world/GraphicManager.h"

namespace {

// Each row is an art number, its width and its height. The sizes are what later expectations rest
// on: 1150 to 1152 are 20 by 12 buttons, 250 is the 15 by 20 thumb, and 2117 and 2118 are the 13
// by 13 box.
const std::vector<kvtest::GumpWorld::Art> ARTS = {
    {1150, 20, 12}, {1151, 20, 12}, {1152, 20, 12}, {250, 15, 20}, {2117, 13, 13}, {2118, 13, 13},
};

// A window that records what its controls tell it.
class Window : public CGump {
public:
    Window(int32_t px, int32_t py, int32_t w, int32_t h) : CGump(px, py, nullptr, nullptr, 1, w, h) {}
    void HandleChildClick(CGump* child) override { clicks.push_back(child); }
    void HandleScroll(int32_t position, int32_t range, CGump*) override { scrolls.push_back({position, range}); }
    void HandleThumbRelease(int32_t position, int32_t range, CGump*) override {
        releases.push_back({position, range});
    }
    void HandleRButtonUp(int32_t px, int32_t py) override { CloseOnRightUp(px, py); }
    void Resize(int32_t w, int32_t h, int32_t extra) override { resizes.push_back({w, h, extra}); }
    std::vector<CGump*> clicks;
    // One entry per call, holding the arguments in the order they came: position and range for
    // scrolls and releases, and width, height and the extra number for resizes.
    std::vector<std::vector<int32_t>> scrolls, releases, resizes;
};

// A journal view with lines but no font loaded: every line measures 0 high.
class JournalView : public Window, public CJournalTextSource {
public:
    JournalView() : Window(10, 10, 200, 200) {}
    int32_t TextLeft() const override { return 10; }
    int32_t TextRight() const override { return 150; }
    int32_t LineCount() const override { return 3; }
    const char* LineText(int32_t) const override { return "a line of the journal"; }
    int32_t FirstVisibleLine() const override { return 2; }
    int32_t PixelOffset() const override { return 4; }
};

// The world is built anew for each test and must exist before any gump does, since controls take
// their sizes from its art.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override { world = std::make_unique<kvtest::GumpWorld>(ARTS); }
    void TearDown() override { world.reset(); }
    Window* window(int32_t px = 100, int32_t py = 50, int32_t w = 300, int32_t h = 200) {
        auto* g = new Window(px, py, w, h);
        // Attaching to nullptr makes a top-level window. The raw pointer stays usable after
        // Close(), until CGumpManager::FreeRetired() runs or the world goes.
        g->Attach(nullptr);
        return g;
    }
    template <class T>
    T* child(CGump* parent, T* control) {
        // The control is built with its parent as an argument, but joins it only here; the
        // template returns the exact type so that tests can reach its own fields.
        control->Attach(parent);
        return control;
    }
    std::unique_ptr<kvtest::GumpWorld> world;
};

TEST_F(ControlsTest, ButtonsFireByType) {
    struct Case {
        const char* name;
        int32_t type;
        int32_t disabled;
        int idles;
        int presses;
        int fires;
        int32_t frame;
        size_t childClicks;
    };
    // The idle counts pin the repeat delay. An auto-repeat button fires once on the press, five
    // idles add nothing, and ten idles bring the total to 6, so the idles after the fifth add
    // five. The release adds none. Only a toggle that fires also sends a child click, and it keeps
    // its frame: one press leaves frame 1, two return it to 0.
    const Case cases[] = {
        {"push released outside", CButtonGump::PUSH, 0, 0, 1, 1, 0, 0},
        {"push disabled", CButtonGump::PUSH, 1, 0, 1, 0, 0, 0},
        {"auto-repeat held 10 idles", CButtonGump::AUTO_REPEAT, 0, 10, 1, 6, 0, 0},
        {"auto-repeat held 5 idles", CButtonGump::AUTO_REPEAT, 0, 5, 1, 1, 0, 0},
        {"auto-repeat disabled", CButtonGump::AUTO_REPEAT, 1, 10, 1, 0, 0, 0},
        {"toggle twice", CButtonGump::TOGGLE, 0, 0, 2, 2, 0, 2},
        {"toggle once", CButtonGump::TOGGLE, 0, 0, 1, 1, 1, 1},
        {"toggle disabled", CButtonGump::TOGGLE, 1, 0, 2, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window* w = window();
        int fires = 0;
        // The callback holds a reference to this round's counter, so the window is closed at the
        // end of the round, before the counter goes out of scope.
        auto* b = child(w, new CButtonGump(10, 10, w, c.type, 0, [&] { ++fires; }, 1150, 1151, 0));
        b->disabled = c.disabled;
        // With copyOption set, firing puts the button's value into the window's pressedValue. A
        // disabled button must leave that field at 0.
        b->copyOption = 1;
        b->value = 77;
        for (int p = 0; p < c.presses; ++p) {
            b->HandleLButtonDown(5, 5);
            for (int i = 0; i < c.idles; ++i) b->HandleMouseIdle();
            // Releasing outside does not cancel the click: the enabled push button still fires,
            // and pressed must return to 0 wherever the pointer is.
            b->HandleLButtonUp(500, 500);  // far outside the button
        }
        EXPECT_EQ(fires, c.fires);
        EXPECT_EQ(b->currentFrame, c.frame);
        EXPECT_EQ(w->clicks.size(), c.childClicks);
        EXPECT_EQ(w->pressedValue, c.fires ? 77 : 0) << "the value is copied as the button fires";
        EXPECT_EQ(b->pressed, 0);
        w->Close();
    }
}

TEST_F(ControlsTest, ButtonWhoseCallbackClosesItsWindowSendsNothingMore) {
    Window* w = window();
    // A GumpRef turns false as soon as its gump closes, before the memory is freed, so it can tell
    // a closed window from an open one where the raw pointer cannot.
    const GumpRef ref(w);
    bool before = false;
    auto* b = child(w, new CButtonGump(10, 10, w, CButtonGump::TOGGLE, 0, [&] {
        before = true;
        w->Close();
    }, 1150, 1151, 0));
    (void)b;
    b->HandleLButtonDown(5, 5);
    // The callback closes the window in the middle of this call. The toggle's child click would
    // normally follow the callback, so the button has to notice the closing and stop there.
    b->HandleLButtonUp(5, 5);
    EXPECT_TRUE(before);
    EXPECT_FALSE(ref);
    // Reading the closed window works only because FreeRetired() has not run yet; the order of
    // these two lines matters.
    EXPECT_TRUE(w->clicks.empty()) << "no child click reaches a closed window";
    CGumpManager::FreeRetired();

    // An auto-repeat button that closes itself on its first firing stops repeating.
    Window* w2 = window();
    int fires = 0;
    // Declared ahead of the button because the callback reaches it by reference. The callback
    // first runs on the press, by which time r has been assigned.
    CButtonGump* r = nullptr;
    r = child(w2, new CButtonGump(10, 10, w2, CButtonGump::AUTO_REPEAT, 0, [&] {
        ++fires;
        r->Close();
    }, 1150, 1151, 0));
    r->HandleLButtonDown(5, 5);
    EXPECT_EQ(fires, 1);
    EXPECT_FALSE(r->IsOpen());
    CGumpManager::FreeRetired();
}

TEST_F(ControlsTest, BlinkCycleAndHitTest) {
    Window* w = window();
    auto* b = child(w, new CButtonGump(10, 10, w, CButtonGump::PUSH, 0, nullptr, 1150, 1151, 0));
    std::vector<int32_t> seen;
    // Two full cycles of twelve updates, so that the wrap back to 0 is checked as well as the
    // first blink. The flag is 0 for ten updates and 1 for two.
    for (int i = 0; i < 24; ++i) {
        b->Update();
        seen.push_back(b->blinking);
    }
    const std::vector<int32_t> cycle = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1};
    std::vector<int32_t> twice = cycle;
    twice.insert(twice.end(), cycle.begin(), cycle.end());
    EXPECT_EQ(seen, twice);

    // The button takes its size from art 1150. The hit test uses the button's own coordinates and
    // leaves out the far edges: x runs from 0 to 19 and y from 0 to 11.
    EXPECT_EQ(b->width, 20);
    EXPECT_EQ(b->height, 12);
    EXPECT_TRUE(b->IsPointInside(0, 0));
    EXPECT_TRUE(b->IsPointInside(19, 11));
    EXPECT_FALSE(b->IsPointInside(20, 5));
    EXPECT_FALSE(b->IsPointInside(-1, 5));
    // A hidden button cannot be hit, even at a point that lies within its size.
    b->visible = 0;
    EXPECT_FALSE(b->IsPointInside(3, 3));

    // A rectangle button: both corners included, the width rounded up to even.
    auto* area = child(w, new CButtonGump(5, 5, 9, 8, w, CButtonGump::PUSH, 0, nullptr, 0));
    // The arguments are two corners, 5,5 and 9,8. Counting both ends, the width is 9 - 5 + 1 = 5,
    // rounded up to 6, and the height is 8 - 5 + 1 = 4, already even.
    EXPECT_EQ(area->width, 6);
    EXPECT_EQ(area->height, 4);
    EXPECT_TRUE(area->IsPointInside(5, 3));
}

TEST_F(ControlsTest, RightClicksOnControlsCloseACloseOnRightUpWindow) {
    for (int control = 0; control < 3; ++control) {
        SCOPED_TRACE(control);
        Window* w = window();
        const GumpRef ref(w);
        CGump* c = nullptr;
        if (control == 0) c = child(w, new CButtonGump(10, 10, w, CButtonGump::PUSH, 0, nullptr, 1150, 1151, 0));
        if (control == 1) c = child(w, new CThumbGump(10, 10, 1, 100, w, 250));
        if (control == 2)
            c = child(w, new CToggleControlGump(10, 10, w, 2117, 2118, 0, 0, "", 0, 2117, 2118));
        // The press alone must leave the window open; it is the release, handed on by the control
        // to its window, that closes it.
        c->HandleRButtonDown(3, 3);
        EXPECT_TRUE(ref);
        c->HandleRButtonUp(3, 3);
        EXPECT_FALSE(ref);
        CGumpManager::FreeRetired();
    }
}

TEST_F(ControlsTest, ButtonDrawsItsArtForItsState) {
    Window* w = window(100, 50, 60, 40);
    auto* b = child(w, new CButtonGump(10, 10, w, CButtonGump::PUSH, 0, nullptr, 1150, 1151, 0));
    b->hoverArt = 1152;
    const KVRect all{0, 0, GraphicManager::screenWidth, GraphicManager::screenHeight};
    // The corner pixel stands for the whole art. It is compared with a pixel further in, so this
    // holds only while the art has the same colour at both places.
    const uint16_t up = GetGumpArtPixel(1150, 0, 0), down = GetGumpArtPixel(1151, 0, 0),
                   hover = GetGumpArtPixel(1152, 0, 0);
    ASSERT_NE(up, down);
    ASSERT_NE(up, hover);
    // One pass over a cleared screen: the pixel at (115, 65), inside the button, and the one
    // past its right edge, then the pass taken out again.
    uint16_t past = 0;
    // The window is at 100,50 and the button at 10,10 within it, so the art covers x 110 to 129
    // and y 60 to 71. The point 115,65 is pixel 5,5 of the art, while x 131 is still within the
    // window but beyond the button, and must stay 0.
    auto shown = [&](const char* png = nullptr) {
        uint16_t* screen = BackBuffer::pixels();
        std::fill(screen, screen + BackBuffer::size(), uint16_t(0));
        CGumpManager::DrawAllGumps(all, 0);
        const uint16_t inside = screen[65 * GraphicManager::screenWidth + 115];
        past = screen[65 * GraphicManager::screenWidth + 131];
        if (png)
            kvtest::writeReviewPng555(png, screen, GraphicManager::screenWidth, GraphicManager::screenHeight,
                                      GraphicManager::screenWidth);
        CGumpManager::DrawAllGumps(KVRect{}, 1);
        return inside;
    };
    EXPECT_EQ(shown(), up);
    EXPECT_EQ(past, 0) << "nothing past the art";
    b->HandleLButtonDown(3, 3);
    EXPECT_EQ(shown("controls_button_down.png"), down);
    b->HandleLButtonUp(3, 3);
    b->HandleMouseMove(3, 3);
    EXPECT_EQ(shown(), hover);
    // Hue 961 paints every level in one colour here: a disabled button shows its art in it.
    for (uint16_t& c : HueManager::Table()[CButtonGump::DISABLED_HUE - 1].colors) c = 0x03E0;
    b->disabled = 1;
    EXPECT_EQ(shown("controls_button_disabled.png"), 0x03E0) << "the up art in hue 961, no hover art";
    b->HandleLButtonDown(3, 3);
    EXPECT_EQ(b->currentFrame, 0) << "a disabled push button does not go down";
    b->HandleLButtonUp(3, 3);
    HueManager::shutdown();
    // The hover left from the earlier move is ended and the button enabled again, so that the last
    // picture depends on the blink alone.
    b->HandleMouseMoveAway();
    b->disabled = 0;
    b->blinkArt = 1151;
    // The first ten updates leave the flag at 0 and the eleventh sets it.
    for (int i = 0; i < 11; ++i) b->Update();
    EXPECT_EQ(shown(), down) << "the blink art in the blink phase";
}

TEST_F(ControlsTest, ThumbPlacement) {
    Window* w = window();
    // Art 250 is 20 high: a track end of 130 gives the limits 10 and 110.
    auto* t = child(w, new CThumbGump(5, 10, 1, 130, w, 250));
    EXPECT_EQ(t->minY, 10);
    EXPECT_EQ(t->maxY, 110);
    struct Case {
        int32_t position, range, y;
    };
    // Half of the range lands half way down, 10 + 50 = 60. Positions outside the range are held at
    // the ends, and a range of 0 or below gives the top instead of a division by it.
    const Case cases[] = {{50, 100, 60}, {100, 100, 110}, {0, 100, 10}, {150, 100, 110},
                          {-5, 100, 10}, {5, 0, 10},      {5, -3, 10}};
    for (const Case& c : cases) {
        t->SetPosition(c.position, c.range);
        EXPECT_EQ(t->y, c.y) << c.position << "/" << c.range;
        EXPECT_EQ(t->x, 5);
    }
    // A parent that is no text view leaves the thumb at the top.
    t->y = 50;
    t->SetPositionFromText();
    EXPECT_EQ(t->y, 10);

    // Lines of no height (no font) leave it there too, with no division by their sum.
    auto* view = new JournalView();
    view->Attach(nullptr);
    auto* journalThumb = child(view, new CThumbGump(5, 10, 1, 130, view, 250));
    journalThumb->y = 70;
    journalThumb->SetPositionFromText();
    EXPECT_EQ(journalThumb->y, 10);

    auto* h = child(w, new CThumbGump(20, 7, 0, 100, w, 250));
    EXPECT_EQ(h->minX, 20);
    // A horizontal track takes off the art's width rather than its height: 100 - 15 = 85.
    EXPECT_EQ(h->maxX, 85);
    h->SetPosition(1, 2);
    // Both ends count as places, 85 - 20 + 1 = 66, and half of that is 33, giving 53. Using the
    // plain distance of 65 would truncate to 32 and end one pixel short.
    EXPECT_EQ(h->x, 20 + 66 / 2);
    EXPECT_EQ(h->y, 7);
}

TEST_F(ControlsTest, ThumbDragReportsAndStopsAtTheEnds) {
    Window* w = window();
    auto* t = child(w, new CThumbGump(5, 10, 1, 130, w, 250));
    t->HandleLButtonDown(4, 4);
    t->HandleMouseDrag(4, 34);  // 30 down
    ASSERT_EQ(w->scrolls.size(), 1u);
    // The report is relative to the track, not the window: the thumb went from 10 to 40, so the
    // position is 30, and the range is 110 - 10 = 100.
    EXPECT_EQ(w->scrolls[0], (std::vector<int32_t>{30, 100}));
    EXPECT_EQ(t->y, 40);
    EXPECT_EQ(t->x, 5);
    t->HandleMouseDrag(40, 500);  // far past the end and off to the side
    // The thumb stops at its limit and never leaves its column, and the report carries the held
    // position, not the pointer's.
    EXPECT_EQ(t->y, 110);
    EXPECT_EQ(t->x, 5);
    EXPECT_EQ(w->scrolls.back(), (std::vector<int32_t>{100, 100}));
    t->HandleLButtonUp(0, 0);
    ASSERT_EQ(w->releases.size(), 1u);
    EXPECT_EQ(w->releases[0], (std::vector<int32_t>{100, 100}));
    t->HandleMouseDrag(4, -400);
    EXPECT_EQ(w->scrolls.size(), 2u) << "no drag after the release";

    // A track as long as the thumb reports a range of 0.
    auto* still = child(w, new CThumbGump(50, 10, 1, 30, w, 250));
    still->HandleLButtonDown(1, 1);
    still->HandleMouseDrag(1, 50);
    EXPECT_EQ(w->scrolls.back(), (std::vector<int32_t>{0, 0}));
}

TEST_F(ControlsTest, CheckBoxSizeAndClicks) {
    Window* w = window();
    auto* box = child(w, new CToggleControlGump(10, 10, w, 2117, 2118, 0, 0, "", 0, 2117, 2118));
    EXPECT_EQ(box->width, 18) << "13 + no label + 4, rounded up to even";
    EXPECT_EQ(box->height, 13);
    const uint16_t unchecked = GetGumpArtPixel(2117, 0, 0), checked = GetGumpArtPixel(2118, 0, 0);
    ASSERT_NE(unchecked, checked);
    // Frame 0 holds the box as now drawn, so its first pixel tells which of the two arts is in
    // use. A click has to redraw the frame as well as change the flag.
    EXPECT_EQ(box->frame(0)->pixels[0], unchecked);
    box->HandleLButtonDown(1, 1);
    box->HandleLButtonUp(1, 1);
    EXPECT_EQ(box->checked, 1);
    EXPECT_EQ(box->frame(0)->pixels[0], checked);
    box->HandleLButtonDown(1, 1);
    box->HandleLButtonUp(1, 1);
    EXPECT_EQ(box->checked, 0);
    EXPECT_EQ(w->clicks.size(), 2u);
    box->disabled = 1;
    box->HandleLButtonUp(1, 1);
    EXPECT_EQ(box->checked, 0);
    EXPECT_EQ(w->clicks.size(), 2u) << "a disabled box reports nothing";
    // The whole width of 18 takes clicks, including the columns to the right of the 13 pixel art.
    EXPECT_TRUE(box->IsPointInside(17, 12));
    EXPECT_FALSE(box->IsPointInside(18, 0));
}

TEST_F(ControlsTest, ALabelledCheckBoxIsItsArtItsLabelAndAGapRoundedUpToEven) {
    // Font 0 with every glyph 6 wide: the label "abcde" measures 30.
    std::vector<kvtest::FontPatchGlyph> glyphs(224);
    for (auto& g : glyphs) {
        g.width = 6, g.height = 9, g.drop = 0;
        // 54 is 6 times 9, one value for each pixel. None is 0, so every glyph pixel counts as ink
        // below.
        g.pixels.assign(54, 0x4210);
    }
    kvtest::FontsMulWriter fonts;
    fonts.setFont(0, glyphs);
    const std::string bytes = fonts.bytes();
    FontManager::LoadFontsFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    Window* w = window();
    auto* box = child(w, new CToggleControlGump(10, 10, w, 2117, 2118, 0, 0, "abcde", 0, 2117, 2118));
    EXPECT_EQ(box->width, 48) << "13 + 30 + 4 = 47, rounded up";
    // The label's glyphs are 9 high and the art 13, so the art decides the height.
    EXPECT_EQ(box->height, 13);
    int ink = 0, inkLeftOfLabel = 0;
    for (int32_t py = 0; py < box->height; ++py)
        for (int32_t px = 13; px < box->width; ++px) {
            // Pixels are stored row by row, box->width to a row. The scan starts at column 13,
            // just past the art; columns 13 to 16 are the gap, and the label may begin at 17.
            const bool drawn = box->frame(0)->pixels[size_t(py) * size_t(box->width) + size_t(px)] != 0;
            ink += drawn;
            inkLeftOfLabel += drawn && px < 17;
        }
    EXPECT_GT(ink, 0) << "the label is drawn";
    EXPECT_EQ(inkLeftOfLabel, 0) << "four pixels apart from the box";
    EXPECT_TRUE(box->IsPointInside(47, 0));
    EXPECT_FALSE(box->IsPointInside(48, 0));
    // The fonts are shared by all tests in the process. Left loaded, they would give the journal
    // lines a height in a test that counts on having none.
    FontManager::shutdown();
}

TEST_F(ControlsTest, ResizeOutlineLimitsAndRelease) {
    Window* w = window(10, 10, 300, 250);
    // The grab point is the bottom right corner of the 300 by 250 window, and drags are measured
    // from it.
    w->grabX = 300;
    w->grabY = 250;
    auto* handle = new CResizeGump(w->x, w->y, 300, 250, 200, 220, 400, 400, w, 9);
    handle->Attach(nullptr);
    const GumpRef ref(handle);
    // Capture brings later mouse events to the outline wherever the pointer goes, and has to be
    // given up again on release.
    EXPECT_EQ(MouseManager::GetCapture(), handle);
    // The gump itself is as large as the largest size allowed, while currentWidth and
    // currentHeight hold the size being dragged.
    EXPECT_EQ(handle->width, 400);
    handle->HandleMouseDrag(301, 100);
    // One pixel right of the grab point makes 301, rounded up to 302. The pointer's height of 100
    // is below the minimum, so 220 is used.
    EXPECT_EQ(handle->currentWidth, 302);
    EXPECT_EQ(handle->currentHeight, 220);
    EXPECT_EQ(handle->previousWidth, 300);
    int edges = 0;
    for (CGump* e = handle->firstChild; e; e = e->next) ++edges;
    EXPECT_EQ(edges, 4);
    handle->HandleMouseDrag(1000, 1000);
    EXPECT_EQ(handle->currentWidth, 400);
    EXPECT_EQ(handle->currentHeight, 400);
    // The same pointer position as before must give 302 by 220 again after the trip to the
    // maximum: the size follows from where the pointer is, not from movements added up.
    handle->HandleMouseDrag(301, 100);
    handle->HandleLButtonUp(0, 0);
    ASSERT_EQ(w->resizes.size(), 1u);
    // The window hears of the new size once, on release and not during the drag, together with the
    // 9 given to the constructor.
    EXPECT_EQ(w->resizes[0], (std::vector<int32_t>{302, 220, 9}));
    EXPECT_FALSE(ref) << "the outline goes on the release";
    EXPECT_EQ(MouseManager::GetCapture(), nullptr);
    CGumpManager::FreeRetired();
}

TEST_F(ControlsTest, ResizeFromAWindowLowOnTheScreenKeepsTheMinimum) {
    Window* w = window(10, 400, 200, 60);
    w->grabX = 200;
    w->grabY = 60;
    CResizeGump* handle = StartWindowResize(w, 0);
    ASSERT_NE(handle, nullptr);
    // When the room left on the screen is less than the minimum height, the minimum wins, so the
    // upper limit never falls below the lower one.
    EXPECT_EQ(handle->maxHeight, 220) << "480 - 400 - 20 is below the minimum";
    EXPECT_EQ(handle->currentHeight, 220);
    EXPECT_EQ(handle->currentWidth, 200);
    handle->HandleMouseDrag(500, 10);
    EXPECT_EQ(handle->currentWidth, 200) << "the width stays the window's";
    // Closing every window leaves the outline; closing the window under it, then letting go,
    // tells nobody.
    CGumpManager::CloseClosable();
    EXPECT_TRUE(handle->IsOpen());
    const GumpRef ref(handle);
    w->Close();
    // The outline still has to close itself here, though the window it would report to has gone.
    // FreeRetired() comes last because both raw pointers are used up to this point.
    handle->HandleLButtonUp(0, 0);
    EXPECT_FALSE(ref);
    CGumpManager::FreeRetired();
}

}  // namespace
