// The mouse manager: the kind table and the hot spots read from synthetic cursor arts, the
// direction and kind resolution, the busy count, and the dispatch of button and move events to
// fake gumps (capture, the waiting box, the right-click rules for barks, the per-frame order)
// with the popup help text closing on a right click and on leaving it.
#include "gumps/mouse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/ConfigOptions.h"
#include "app/DisplayOptions.h"
#include "app/multcli.h"
#include "gumps/gumps.h"
#include "net/ClientSock.h"
#include "support/ArtWriter.h"
#include "support/GumpFixture.h"
#include "support/ObjectWorld.h"
#include "support/Pixels.h"
#include "support/ReviewPng.h"
#include "support/TileDataWriter.h"
#include "windows/BarkGump.h"
#include "world/BackBuffer.h"
#include "world/GraphicManager.h"
#include "app/hue.h"
#include "platform/Events.h"
#include "platform/Headless.h"
#include "platform/Platform.h"
#include "world/MapManager.h"
#include "world/WorldLinks.h"

namespace {

using kvtest::ArtPicture;

// A cursor art of the given size, filled with a plain colour, with green markers at column hx of
// the top row and at the start of row hy's first run (a negative place leaves that marker out).
ArtPicture cursorArt(int w, int h, int hx, int hy) {
    ArtPicture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.set(x, y, 0x7C00);
    if (hx >= 0) p.set(hx, 0, MouseManager::HOT_SPOT_COLOUR);
    if (hy >= 0) p.set(0, hy, MouseManager::HOT_SPOT_COLOUR);
    return p;
}

// The pointer at (x, y) as the system has it (the present reads it) and as the mouse manager
// was told of it.
void pointAt(int x, int y) {
    kvp::headless::mouseMove(x, y);
    kvp::Event e;
    while (kvp::backend().events().peek(e)) {
    }
    MouseManager::OnMouseMove(x, y);
}

// The object world with cursor arts written at their art numbers, and the mouse and gump
// managers started over a 640 x 480 screen whose game area is the whole screen.
class MouseWorld {
public:
    explicit MouseWorld(const std::vector<std::pair<int, ArtPicture>>& arts) {
        kvtest::DataSetWriter data;
        for (const auto& a : arts) data.pair("artidx.mul").add(a.first, kvtest::encodeItemArt(a.second));
        m_world = std::make_unique<kvtest::ObjectWorld>(kvtest::TileDataWriter{}, data);
        GraphicManager::screenWidth = 640;
        GraphicManager::screenHeight = 480;
        GraphicManager::gameAreaX = GraphicManager::gameAreaY = 0;
        Option(BoolOption::UseToolTips) = 0;
        MouseManager::startup();
        CGumpManager::startup();
        CGumpManager::RecreateDC();
    }
    ~MouseWorld() {
        CGumpManager::shutdown();
        MouseManager::shutdown();
        InGame = 0;
        CApp::warMode = 0;
        m_world.reset();
    }

private:
    std::unique_ptr<kvtest::ObjectWorld> m_world;
};

TEST(MouseKinds, TheTableOverTheCursorArts) {
    MouseManager::startup();
    struct Row {
        int kind, first, last;
    } rows[] = {{0, 24659, 24659}, {7, 24666, 24666},  {8, 24659, 24659},  {15, 24666, 24666}, {16, 24667, 24667},
                {17, 24668, 24669}, {18, 24670, 24670}, {22, 24674, 24674}, {23, 24682, 24682}, {31, 24682, 24682},
                {38, 24689, 24689}, {39, 24690, 24690}, {40, 24691, 24692}, {41, 24693, 24693}, {45, 24697, 24697}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        EXPECT_EQ(MouseManager::GetKind(r.kind).firstArt, r.first);
        EXPECT_EQ(MouseManager::GetKind(r.kind).lastArt, r.last);
        EXPECT_EQ(MouseManager::GetKind(r.kind).loaded, 0);
    }
    // Every art number lies among the 39 images.
    for (int k = 0; k < MouseManager::KIND_COUNT; ++k) {
        EXPECT_GE(MouseManager::GetKind(k).firstArt, MouseManager::FIRST_CURSOR_ART);
        EXPECT_LT(MouseManager::GetKind(k).lastArt, MouseManager::FIRST_CURSOR_ART + MouseManager::IMAGE_COUNT);
    }
    MouseManager::shutdown();
}

TEST(MouseKinds, HotSpotsSizesAndImagesFromTheArts) {
    // Kind 40 has two arts: the later one's markers win, the sizes are the larger of the two.
    // Kind 17 (24668, 24669) has no markers at all; kind 41's art is odd-sized.
    MouseWorld world({{24691, cursorArt(10, 12, 3, 4)},
                      {24692, cursorArt(20, 8, 6, -1)},
                      {24668, cursorArt(8, 8, -1, -1)},
                      {24693, cursorArt(15, 9, 14, 8)}});
    MouseManager::LoadCursors();
    const MouseManager::CursorKind& k40 = MouseManager::GetKind(40);
    EXPECT_EQ(k40.loaded, 1);
    EXPECT_EQ(k40.hotX, 6);
    EXPECT_EQ(k40.hotY, 4);  // the later art has no y marker: the earlier one stays
    EXPECT_EQ(k40.largestWidth, 20);
    EXPECT_EQ(k40.largestHeight, 12);
    EXPECT_EQ(MouseManager::GetKind(17).loaded, 1);
    EXPECT_EQ(MouseManager::GetKind(17).hotX, 0);
    EXPECT_EQ(MouseManager::GetKind(17).hotY, 0);
    EXPECT_EQ(MouseManager::GetKind(41).hotX, 14);
    EXPECT_EQ(MouseManager::GetKind(41).hotY, 8);
    EXPECT_EQ(MouseManager::GetKind(0).loaded, 0);  // no art 24659
    // The images: even width, both sets, the marker pixels kept.
    const MouseManager::CursorImage& odd = MouseManager::GetImage(24693 - MouseManager::FIRST_CURSOR_ART, false);
    EXPECT_EQ(odd.width, 14);
    EXPECT_EQ(odd.height, 9);
    EXPECT_EQ(odd.pixels.at(0), 0x7C00);
    EXPECT_EQ(odd.pixels.at(8 * 14), MouseManager::HOT_SPOT_COLOUR);
    EXPECT_EQ(MouseManager::GetImage(24693 - MouseManager::FIRST_CURSOR_ART, true).pixels, odd.pixels);
    EXPECT_TRUE(MouseManager::GetImage(0, false).pixels.empty());

    // In peace outside the game area the pointer is kind 40: positions are the pointer minus its
    // hot spot, and GetCursorPos gives the pointer back.
    InGame = 1;
    GraphicManager::gameAreaX = 1000;
    MouseManager::SetCursorKind(MouseManager::KIND_DIRECTION);
    MouseManager::OnMouseMove(100, 50);
    EXPECT_EQ(MouseManager::GetCurrentKind(), 40);
    MouseManager::OnMouseMove(100, 50);  // stored again under kind 40's hot spot
    int x = 0, y = 0;
    MouseManager::GetCursorPos(x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
    int32_t w = 0, h = 0;
    MouseManager::GetCursorImageSize(w, h);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 12);
    GraphicManager::gameAreaX = 0;
}

TEST(MouseKinds, DirectionsAroundTheCentre) {
    MouseWorld world({});
    // The game area's centre.
    const int cx = GraphicManager::getGameplayWindowPixelWidth() / 2;
    const int cy = GraphicManager::getGameplayWindowPixelHeight() / 2;
    struct Case {
        int dx, dy, direction;
    } cases[] = {{0, 0, 0},  {10, -25, 0}, {10, -15, 1}, {10, 3, 2},   {10, 15, 3},  {10, 20, 4},
                 {-10, 25, 4}, {-10, 15, 5}, {-10, -3, 6}, {-10, -20, 0}, {-10, -15, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        MouseManager::OnMouseMove(cx + c.dx, cy + c.dy);
        EXPECT_EQ(MouseManager::GetMouseDirection(0), c.direction);
    }
    MouseManager::OnMouseMove(-5, 10);
    EXPECT_EQ(MouseManager::GetMouseDirection(0), -1);
    EXPECT_NE(MouseManager::GetMouseDirection(1), -1);
    // The near ellipse: 9 dx^2 + 16 dy^2 < 409601.
    MouseManager::OnMouseMove(cx + 213, cy);
    EXPECT_TRUE(MouseManager::IsNearViewCentre());
    MouseManager::OnMouseMove(cx + 214, cy);
    EXPECT_FALSE(MouseManager::IsNearViewCentre());
}

TEST(MouseKinds, ResolutionWarPeaceAndBusy) {
    MouseWorld world({});
    const int cx = GraphicManager::getGameplayWindowPixelWidth() / 2;
    const int cy = GraphicManager::getGameplayWindowPixelHeight() / 2;
    // Out of the world every request is the normal pointer.
    InGame = 0;
    MouseManager::SetCursorKind(MouseManager::KIND_TARGET);
    EXPECT_EQ(MouseManager::GetCursorKind(), MouseManager::KIND_NORMAL);
    InGame = 1;
    struct Case {
        const char* what;
        int x, y, war, kind;
    } cases[] = {
        {"outside in peace", -1, -1, 0, 40},      {"outside in war", -1, -1, 1, 17},
        {"far right in peace", cx + 300, cy, 0, 2 + 23}, {"near up in war", cx + 1, cy - 100, 1, 8},
    };
    MouseManager::SetCursorKind(MouseManager::KIND_DIRECTION);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CApp::warMode = c.war;
        MouseManager::ClearCursorChanged();
        MouseManager::OnMouseMove(c.x, c.y);
        EXPECT_EQ(MouseManager::GetCurrentKind(), c.kind);
        EXPECT_TRUE(MouseManager::IsCursorChanged());
    }
    // The same kind again sets no change.
    MouseManager::ClearCursorChanged();
    MouseManager::OnMouseMove(cx + 1, cy - 101);
    EXPECT_FALSE(MouseManager::IsCursorChanged());
    // Busy twice keeps the count at one: one EndBusy lets the next request through.
    MouseManager::SetCursorKind(MouseManager::KIND_BUSY);
    MouseManager::SetCursorKind(MouseManager::KIND_BUSY);
    MouseManager::SetCursorKind(MouseManager::KIND_TARGET);
    EXPECT_EQ(MouseManager::GetCursorKind(), MouseManager::KIND_BUSY);
    MouseManager::EndBusy();
    MouseManager::SetCursorKind(MouseManager::KIND_TARGET);
    EXPECT_EQ(MouseManager::GetCursorKind(), MouseManager::KIND_TARGET);
}

// A gump that logs the mouse calls it gets, with the coordinates.
class LogGump : public kvtest::TestGump {
public:
    LogGump(const char* name, std::vector<std::string>& log, int x, int y, int w, int h)
        : TestGump(x, y, w, h), m_name(name), m_log(log) {}
    bool bark = false, itemProp = false, closeOnUp = false;
    void HandleLButtonDown(int32_t x, int32_t y) override { note("ldown", x, y); }
    void HandleLButtonUp(int32_t x, int32_t y) override {
        note("lup", x, y);
        if (closeOnUp) Close();
    }
    void HandleRButtonDown(int32_t x, int32_t y) override { note("rdown", x, y); }
    void HandleRButtonUp(int32_t x, int32_t y) override { note("rup", x, y); }
    void HandleMouseDrag(int32_t x, int32_t y) override { note("drag", x, y); }
    void HandleMouseMove(int32_t x, int32_t y) override { note("move", x, y); }
    void HandleMouseMoveAway() override { m_log.push_back(std::string(m_name) + " away"); }
    void HandleMouseIdle() override { m_log.push_back(std::string(m_name) + " idle"); }
    bool IsBarkGump() const override { return bark; }
    bool IsItemPropGump() const override { return itemProp; }

private:
    void note(const char* what, int32_t x, int32_t y) {
        m_log.push_back(std::string(m_name) + " " + what + " " + std::to_string(x) + "," + std::to_string(y));
    }
    const char* m_name;
    std::vector<std::string>& m_log;
};

class MouseDispatch : public ::testing::Test {
protected:
    void SetUp() override { world = std::make_unique<MouseWorld>(std::vector<std::pair<int, ArtPicture>>{}); }
    void TearDown() override { world.reset(); }
    LogGump* add(const char* name, int x, int y, int w, int h, CGump* parent = nullptr) {
        LogGump* g = new LogGump(name, log, x, y, w, h);
        g->Attach(parent);
        return g;
    }
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
    std::vector<std::string> log;
    std::unique_ptr<MouseWorld> world;
};

using Log = std::vector<std::string>;

TEST_F(MouseDispatch, ALeftClickCapturesAndAGumpClosingOnReleaseLeavesNoCapture) {
    LogGump* back = add("back", 0, 0, 300, 300);
    LogGump* front = add("front", 100, 100, 50, 50);
    front->closeOnUp = true;
    MouseManager::OnLButtonDown(110, 120);
    EXPECT_EQ(MouseManager::GetCapture(), front);
    MouseManager::OnLButtonUp(400, 400);  // the capture gets the release wherever it happens
    EXPECT_EQ(take(), (Log{"front ldown 10,20", "front lup 300,300"}));
    EXPECT_FALSE(front->IsOpen());
    EXPECT_EQ(MouseManager::GetCapture(), nullptr);
    // With nothing captured and nothing under the pointer nothing happens.
    MouseManager::OnLButtonDown(500, 400);
    MouseManager::OnLButtonUp(500, 400);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(MouseManager::GetCapture(), nullptr);
    // A capture that stays takes the next press even elsewhere.
    MouseManager::OnLButtonDown(10, 10);
    MouseManager::OnLButtonUp(10, 10);
    MouseManager::OnLButtonDown(250, 250);
    EXPECT_EQ(take(), (Log{"back ldown 10,10", "back lup 10,10", "back ldown 250,250"}));
    // A closed capture is none: its handle reads empty and the next press finds a new gump.
    back->Close();
    EXPECT_EQ(MouseManager::GetCapture(), nullptr);
    CGumpManager::FreeRetired();
}

TEST_F(MouseDispatch, TheWaitingBoxTakesBothButtonsAlone) {
    LogGump* window = add("window", 0, 0, 640, 480);
    CGump* box = CGumpManager::OpenWaitingGump("Connecting...", window, 0, 0, 0);
    // This world has no frame art: the small box is hit on its pixels, so it gets a solid face.
    std::fill(box->frame(0)->pixels.begin(), box->frame(0)->pixels.end(), uint16_t(0x1234));
    for (int button = 0; button < 2; ++button) {
        SCOPED_TRACE(button);
        if (button == 0) {
            MouseManager::OnLButtonDown(5, 5);
            MouseManager::OnLButtonUp(5, 5);
        } else {
            MouseManager::OnRButtonDown(5, 5);
            MouseManager::OnRButtonUp(5, 5);
        }
        EXPECT_TRUE(take().empty());
        EXPECT_EQ(MouseManager::GetCapture(), nullptr);
    }
    EXPECT_EQ(MouseManager::GetRightClickTarget(box->x + 10, box->y + 10), box->GetGumpAt(10, 10, nullptr));
    EXPECT_NE(MouseManager::GetRightClickTarget(box->x + 10, box->y + 10), nullptr);
    box->Close();
    MouseManager::OnRButtonDown(5, 5);
    EXPECT_EQ(take(), (Log{"window rdown 5,5"}));
}

TEST_F(MouseDispatch, RightClicksPassEveryBarkButTheItemPropertyPopup) {
    add("window", 0, 0, 300, 300);
    LogGump* hidden = add("hidden", 0, 0, 300, 300);
    hidden->visible = 0;
    LogGump* bark = add("bark", 10, 10, 50, 20);
    bark->bark = true;
    struct Case {
        bool itemProp;
        const char* expected;
    } cases[] = {{false, "window rdown 20,20"}, {true, "bark rdown 10,10"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.itemProp);
        bark->itemProp = c.itemProp;
        MouseManager::OnRButtonDown(20, 20);
        MouseManager::OnRButtonUp(20, 20);
        Log got = take();
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[0], c.expected);
        MouseManager::ReleaseCapture();
    }
    // A child under the point is the target inside its top-level gump.
    LogGump* child = add("child", 5, 5, 10, 10, bark);
    EXPECT_EQ(MouseManager::GetRightClickTarget(20, 20), child);
    EXPECT_EQ(MouseManager::GetRightClickTarget(400, 400), nullptr);
}

TEST_F(MouseDispatch, ARightClickInsideThePopupHelpClosesIt) {
    LogGump* window = add("window", 0, 0, 640, 480);
    LogGump* popup = add("popup", 100, 100, 80, 40);
    CGumpManager::helpTextGump = GumpRef(popup);
    // A click elsewhere keeps it; on its edge is not inside.
    MouseManager::OnRButtonDown(10, 10);
    MouseManager::OnRButtonUp(10, 10);
    MouseManager::ReleaseCapture();
    EXPECT_TRUE(popup->IsOpen());
    MouseManager::OnRButtonUp(100, 120);
    EXPECT_TRUE(popup->IsOpen());
    // A capture that is a child of the popup is only cleared on the right release.
    LogGump* text = add("text", 5, 5, 20, 10, popup);
    MouseManager::SetCapture(text);
    MouseManager::OnRButtonUp(150, 120);
    EXPECT_EQ(MouseManager::GetCapture(), nullptr);
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_EQ(CGumpManager::helpTextGump.get(), nullptr);
    Log got = take();
    EXPECT_EQ(got, (Log{"window rdown 10,10", "window rup 10,10"}));
    EXPECT_TRUE(window->IsOpen());
    // The left release of a popup child goes in screen coordinates and clears the capture.
    LogGump* popup2 = add("popup2", 100, 100, 80, 40);
    CGumpManager::helpTextGump = GumpRef(popup2);
    LogGump* text2 = add("text2", 5, 5, 20, 10, popup2);
    MouseManager::SetCapture(text2);
    MouseManager::OnLButtonUp(110, 110);
    EXPECT_EQ(take(), (Log{"text2 lup 110,110"}));
    EXPECT_EQ(MouseManager::GetCapture(), nullptr);
}

TEST_F(MouseDispatch, UpdateDragsThenMovesAwayMovesAndIdles) {
    LogGump* a = add("a", 0, 0, 100, 100);
    LogGump* b = add("b", 200, 0, 100, 100);
    MouseManager::OnMouseMove(10, 20);
    MouseManager::Update();
    EXPECT_EQ(take(), (Log{"a move 10,20", "a idle"}));
    EXPECT_EQ(CGumpManager::mouseonGump.get(), a);
    // Pressed on a, then moved over b: a drags, a moves away, b moves and idles, then a idles.
    MouseManager::OnLButtonDown(10, 20);
    MouseManager::OnMouseMove(250, 30);
    take();
    MouseManager::Update();
    EXPECT_EQ(take(), (Log{"a drag 250,30", "a away", "b move 50,30", "b idle", "a idle"}));
    EXPECT_EQ(CGumpManager::mouseonGump.get(), b);
    // Back over the capture: it is idled twice.
    MouseManager::OnMouseMove(5, 5);
    MouseManager::Update();
    EXPECT_EQ(take(), (Log{"a drag 5,5", "b away", "a move 5,5", "a idle", "a idle"}));
    // Nothing under the pointer and no capture.
    MouseManager::ReleaseCapture();
    MouseManager::OnMouseMove(500, 400);
    MouseManager::Update();
    EXPECT_EQ(take(), (Log{"a away"}));
    EXPECT_EQ(CGumpManager::mouseonGump.get(), nullptr);
}

TEST_F(MouseDispatch, ThePopupHelpStaysWhilePointedAtStickyOrCapturing) {
    struct Case {
        const char* what;
        int x, y;
        bool sticky, captureChild, stays;
    } cases[] = {
        {"inside", 120, 120, false, false, true},
        {"outside", 10, 10, false, false, false},
        {"outside and sticky", 10, 10, true, false, true},
        {"outside while a child captures", 10, 10, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogGump* popup = add("popup", 100, 100, 80, 40);
        LogGump* child = add("child", 2, 2, 10, 10, popup);
        CGumpManager::helpTextGump = GumpRef(popup);
        PopupHelp.sticky = c.sticky ? 1 : 0;
        MouseManager::SetCapture(c.captureChild ? child : nullptr);
        MouseManager::OnMouseMove(c.x, c.y);
        MouseManager::UpdateHelpHovering();
        EXPECT_EQ(popup->IsOpen(), c.stays);
        EXPECT_EQ(CGumpManager::helpTextGump.get() != nullptr, c.stays);
        MouseManager::ReleaseCapture();
        popup->Close();
        CGumpManager::helpTextGump.reset();
    }
    PopupHelp.sticky = 0;
    EXPECT_EQ(MouseManager::HelpHoverState(), 0);  // no object under the pointer: no request
}

// The back-buffer cursor across the ring's wrap: the normal pointer in peace (kind 40, art 24691
// of 10 x 12 with its hot spot at (3, 4) and a transparent corner).
TEST(SoftwareCursor, DrawnIntoTheFrameAndTakenOutAfterIt) {
    ArtPicture art = cursorArt(10, 12, 3, 4);
    art.opaque[size_t(11) * 10 + 9] = 0;
    art.pixels[size_t(11) * 10 + 9] = 0;
    MouseWorld world({{24691, art}});
    MouseManager::LoadCursors();
    const MouseManager::CursorImage& image = MouseManager::GetImage(24691 - MouseManager::FIRST_CURSOR_ART, false);
    ASSERT_EQ(image.width, 10);
    InGame = 1;
    MouseManager::SetCursorKind(MouseManager::KIND_NORMAL);
    MouseManager::EnableSoftwareCursor(1);
    DisplayOptions::setMouseThread(false);
    const int32_t W = BackBuffer::width(), H = BackBuffer::height(), N = W * H;
    // The wrap at screen pixel (205, 100).
    BackBuffer::setRingStart(N - (100 * W + 205));
    std::vector<uint16_t> before(static_cast<size_t>(N));
    for (int32_t i = 0; i < N; ++i) before[size_t(i)] = kvtest::pixelCode(uint32_t(i));
    struct Case {
        const char* what;
        int px, py;
        bool software, thread, drawn;
    } cases[] = {
        {"across the wrap", 205, 104, true, false, true},
        {"at the bottom right corner", W - 2, H - 1, true, false, true},
        {"off the top left", 1, 2, true, false, true},
        {"off the screen", W + 20, 10, true, false, false},
        {"the software cursor off", 205, 104, false, false, false},
        {"with the cursor timer", 205, 104, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::copy(before.begin(), before.end(), BackBuffer::pixels());
        MouseManager::EnableSoftwareCursor(c.software ? 1 : 0);
        DisplayOptions::setMouseThread(c.thread);
        pointAt(c.px, c.py);
        pointAt(c.px, c.py);
        ASSERT_EQ(MouseManager::GetCurrentKind(), 40);
        MouseManager::PollCursor();
        const std::vector<uint16_t> ring(BackBuffer::pixels(), BackBuffer::pixels() + N);
        const int32_t d = BackBuffer::presentStart(GraphicManager::gameAreaX, GraphicManager::gameAreaY);
        const std::vector<uint16_t> frame = kvtest::unrollRing(ring, d);
        const std::vector<uint16_t> world = kvtest::unrollRing(before, d);
        if (c.drawn && c.px == 205) kvtest::writeReviewPng555("mouse_cursor_across_wrap.png", frame.data(), W, H, W);
        // The frame shows the image at pointer - hot spot wherever it is on the screen and opaque.
        long wrong = -1;
        int drawnPixels = 0;
        for (int32_t y = 0; y < H && wrong < 0; ++y)
            for (int32_t x = 0; x < W; ++x) {
                const int ix = x - (c.px - 3), iy = y - (c.py - 4);
                uint16_t expected = world[size_t(y) * W + x];
                if (c.drawn && ix >= 0 && iy >= 0 && ix < 10 && iy < 12 && image.pixels[size_t(iy) * 10 + ix]) {
                    expected = image.pixels[size_t(iy) * 10 + ix];
                    ++drawnPixels;
                }
                if (frame[size_t(y) * W + x] != expected) {
                    wrong = long(y) * W + x;
                    break;
                }
            }
        EXPECT_EQ(wrong, -1) << "screen pixel " << wrong % W << "," << wrong / W;
        EXPECT_EQ(drawnPixels > 0, c.drawn);
        EXPECT_EQ(MouseManager::IsCursorSaveValid(), c.drawn);
        // The save holds the world under the rectangle, on-screen part only.
        if (c.drawn && c.px == 205) {
            const std::vector<uint16_t>& save = MouseManager::CursorSave();
            ASSERT_EQ(save.size(), 120u);
            for (int iy = 0; iy < 12; ++iy)
                for (int ix = 0; ix < 10; ++ix)
                    ASSERT_EQ(save[size_t(iy) * 10 + ix], world[size_t(c.py - 4 + iy) * W + (c.px - 3 + ix)]);
        }
        MouseManager::EndCursorFrame();
        EXPECT_EQ(kvtest::firstDifference(std::vector<uint16_t>(BackBuffer::pixels(), BackBuffer::pixels() + N), before),
                  -1);
        EXPECT_FALSE(MouseManager::IsCursorChanged());
        // A second frame without a cursor drawn puts nothing back.
        MouseManager::EnableSoftwareCursor(0);
        BackBuffer::pixels()[0] ^= 1;
        MouseManager::PollCursor();
        MouseManager::EndCursorFrame();
        EXPECT_EQ(BackBuffer::pixels()[0], before[0] ^ 1);
    }
    DisplayOptions::setMouseThread(true);
}


// ---- The platform cursor ("MouseThread" on) and the facet colouring ----

// The platform image of a cursor art in the headless record, or null.
const kvp::headless::CursorImageRecord* recordOf(uint32_t id) {
    static std::vector<kvp::headless::CursorImageRecord> records;
    records = kvp::headless::cursorImages();
    for (const auto& r : records)
        if (r.id == id) return &r;
    return nullptr;
}

TEST(PlatformCursor, TheChoiceFollowsTheKindAndFramesCarryNoCursor) {
    // The peace pointer (kind 40, art 24691, hot spot (3, 4)), the peace busy form (kind 43,
    // art 24695, hot spot (5, 2)) and the war pointer (kind 17, art 24668).
    MouseWorld world({{24691, cursorArt(10, 12, 3, 4)}, {24695, cursorArt(8, 10, 5, 2)}, {24668, cursorArt(6, 6, 1, 1)}});
    DisplayOptions::setMouseThread(true);
    MouseManager::LoadCursors();
    // Both sets of every image there is are made, each with its kind's hot spot.
    struct Made {
        int art, width, height, hotX, hotY;
    } made[] = {{24691, 10, 12, 3, 4}, {24695, 8, 10, 5, 2}, {24668, 6, 6, 1, 1}};
    for (const Made& m : made) {
        SCOPED_TRACE(m.art);
        for (bool facet : {false, true}) {
            const auto* r = recordOf(MouseManager::CursorImageId(m.art - MouseManager::FIRST_CURSOR_ART, facet));
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->width, m.width);
            EXPECT_EQ(r->height, m.height);
            EXPECT_EQ(r->hotX, m.hotX);
            EXPECT_EQ(r->hotY, m.hotY);
            EXPECT_EQ(r->pixels, MouseManager::GetImage(m.art - MouseManager::FIRST_CURSOR_ART, facet).pixels);
        }
    }
    EXPECT_EQ(MouseManager::CursorImageId(0, false), 0u);  // no art 24659: no image
    const uint32_t pointerId = MouseManager::CursorImageId(24691 - MouseManager::FIRST_CURSOR_ART, false);
    const uint32_t busyId = MouseManager::CursorImageId(24695 - MouseManager::FIRST_CURSOR_ART, false);
    const uint32_t warId = MouseManager::CursorImageId(24668 - MouseManager::FIRST_CURSOR_ART, false);

    InGame = 1;
    MouseManager::EnableSoftwareCursor(1);
    kvp::headless::clearCursorChoices();
    const int32_t N = BackBuffer::width() * BackBuffer::height();
    std::vector<uint16_t> before(static_cast<size_t>(N));
    for (int32_t i = 0; i < N; ++i) before[size_t(i)] = kvtest::pixelCode(uint32_t(i));
    std::copy(before.begin(), before.end(), BackBuffer::pixels());
    // Each step: what the program does, then the image the present or the timer chooses.
    struct Step {
        const char* what;
        void (*act)();
        bool fromTimer;
        uint32_t expected;
    } steps[] = {
        {"the pointer at peace", [] { MouseManager::SetCursorKind(MouseManager::KIND_NORMAL); }, false, pointerId},
        {"busy, chosen by the timer", [] { MouseManager::SetCursorKind(MouseManager::KIND_BUSY); }, true, busyId},
        {"busy ends", [] { MouseManager::EndBusy(); MouseManager::SetCursorKind(MouseManager::KIND_NORMAL); }, false,
         pointerId},
        {"war mode", [] { CApp::warMode = 1; }, true, warId},
        {"the software cursor off", [] { MouseManager::EnableSoftwareCursor(0); }, false, 0},
        {"on again at peace", [] { CApp::warMode = 0; MouseManager::EnableSoftwareCursor(1); }, true, pointerId},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        st.act();
        pointAt(100, 100);
        if (st.fromTimer) MouseManager::DrawCursor(1);
        else MouseManager::PollCursor();
        EXPECT_EQ(MouseManager::ChosenCursorImage(), st.expected);
        ASSERT_FALSE(kvp::headless::cursorChoices().empty());
        EXPECT_EQ(kvp::headless::cursorChoices().back(), st.expected);
        MouseManager::EndCursorFrame();
        // No frame carries the cursor: the back buffer is untouched.
        EXPECT_EQ(kvtest::firstDifference(std::vector<uint16_t>(BackBuffer::pixels(), BackBuffer::pixels() + N), before),
                  -1);
    }
    // A choice is passed on only when it changes.
    const size_t choices = kvp::headless::cursorChoices().size();
    MouseManager::PollCursor();
    MouseManager::DrawCursor(1);
    EXPECT_EQ(kvp::headless::cursorChoices().size(), choices);
    // The back end applies the choice at its next poll.
    kvp::Event e;
    kvp::backend().events().peek(e);
    EXPECT_EQ(kvp::headless::shownCursor(), pointerId);
    // While gumps are being deleted the timer leaves the cursor alone.
    MouseManager::SetCursorKind(MouseManager::KIND_BUSY);
    pointAt(100, 100);
    CGumpManager::deletingChildren = 1;
    MouseManager::DrawCursor(1);
    CGumpManager::deletingChildren = 0;
    EXPECT_EQ(MouseManager::ChosenCursorImage(), pointerId);
    // Shutting down frees the images and chooses none.
    MouseManager::EndBusy();
    MouseManager::shutdown();
    EXPECT_TRUE(kvp::headless::cursorImages().empty());
    EXPECT_EQ(kvp::headless::cursorChoices().back(), 0u);
    MouseManager::startup();
}

// The facet set at peace on facet 2: recoloured from hue entry 50 by each pixel's red level,
// once per run, in both cursor paths.
TEST(PlatformCursor, TheFacetColouringHappensOncePerRun) {
    // Red levels 31 (the fill), 0 (the green marker: level 1 is taken) at the pointer art.
    MouseWorld world({{24691, cursorArt(10, 12, 3, 4)}});
    HueEntry& hue = HueManager::Table()[50];
    const HueEntry saved = hue;
    for (int i = 0; i < 32; ++i) hue.colors[i] = uint16_t(0x0400 + i);
    const int index = 24691 - MouseManager::FIRST_CURSOR_ART;
    for (bool thread : {false, true}) {
        SCOPED_TRACE(thread ? "platform cursor" : "back-buffer cursor");
        DisplayOptions::setMouseThread(thread);
        MouseManager::LoadCursors();
        InGame = 1;
        MouseManager::EnableSoftwareCursor(1);
        MouseManager::SetCursorKind(MouseManager::KIND_NORMAL);
        pointAt(50, 50);
        const std::vector<uint16_t> plain = MouseManager::GetImage(index, false).pixels;
        // Facet 0 and war mode on facet 2: the plain set, no colouring.
        MouseManager::PollCursor();
        MouseManager::EndCursorFrame();
        MapManager::SetFacet(2);
        CApp::warMode = 1;
        pointAt(51, 50);
        MouseManager::PollCursor();
        MouseManager::EndCursorFrame();
        EXPECT_FALSE(MouseManager::IsFacetCursorHued());
        EXPECT_EQ(MouseManager::GetImage(index, true).pixels, plain);
        // At peace on facet 2: coloured.
        CApp::warMode = 0;
        pointAt(50, 50);
        const uint32_t oldFacetId = MouseManager::CursorImageId(index, true);
        MouseManager::PollCursor();
        EXPECT_TRUE(MouseManager::IsFacetCursorHued());
        const std::vector<uint16_t> hued = MouseManager::GetImage(index, true).pixels;
        ASSERT_EQ(hued.size(), plain.size());
        for (size_t i = 0; i < hued.size(); ++i) {
            const uint16_t p = plain[i];
            const uint16_t want = p == 0 ? 0 : uint16_t(0x0400 + std::max((p >> 10) & 0x1F, 1));
            ASSERT_EQ(hued[i], want) << "pixel " << i;
        }
        if (thread) {
            // The platform's facet image was made again from the coloured pixels and chosen.
            const uint32_t newId = MouseManager::CursorImageId(index, true);
            EXPECT_NE(newId, oldFacetId);
            EXPECT_EQ(MouseManager::ChosenCursorImage(), newId);
            ASSERT_NE(recordOf(newId), nullptr);
            EXPECT_EQ(recordOf(newId)->pixels, hued);
            EXPECT_EQ(recordOf(oldFacetId), nullptr);
        } else {
            // The frame shows the coloured image at pointer - hot spot.
            const int32_t d = BackBuffer::presentStart(GraphicManager::gameAreaX, GraphicManager::gameAreaY);
            const std::vector<uint16_t> frame =
                kvtest::unrollRing(std::vector<uint16_t>(BackBuffer::pixels(), BackBuffer::pixels() + BackBuffer::width() * BackBuffer::height()), d);
            int px = 0, py = 0;
            MouseManager::GetCursorPos(px, py);
            EXPECT_EQ(frame[size_t(py - 4) * size_t(BackBuffer::width()) + size_t(px - 3)], hued[0]);
        }
        MouseManager::EndCursorFrame();
        // Another hue table and more frames: no second colouring; war mode shows the plain set.
        hue.colors[31] = 0x7FFF;
        MouseManager::PollCursor();
        MouseManager::EndCursorFrame();
        EXPECT_EQ(MouseManager::GetImage(index, true).pixels, hued);
        CApp::warMode = 1;
        pointAt(52, 50);
        MouseManager::PollCursor();
        MouseManager::EndCursorFrame();
        if (thread) {
            EXPECT_EQ(MouseManager::ChosenCursorImage(), 0u);  // kind 17 (war) has no art here
        }
        EXPECT_EQ(MouseManager::GetImage(index, true).pixels, hued);   // not undone
        CApp::warMode = 0;
        hue.colors[31] = 0x0400 + 31;
        MapManager::SetFacet(0);
        MouseManager::shutdown();
        MouseManager::startup();
    }
    hue = saved;
    DisplayOptions::setMouseThread(true);
}

// A popup help text that closed behind the mouse manager's back is reported once and counts
// as none: its handle is cleared and the hovering goes on.
TEST_F(MouseDispatch, AClosedPopupCountsAsNone) {
    LogGump* popup = add("popup", 100, 100, 50, 30);
    CGumpManager::helpTextGump = GumpRef(popup);
    popup->Close();
    CGumpManager::FreeRetired();
    ASSERT_NE(CGumpManager::helpTextGump.id(), 0u);
    MouseManager::OnMouseMove(120, 110);
    MouseManager::UpdateHelpHovering();
    EXPECT_EQ(CGumpManager::helpTextGump.id(), 0u);
    EXPECT_EQ(MouseManager::HelpHoverState(), 0);
    // A right click where it was finds no popup to close.
    MouseManager::OnRButtonDown(120, 110);
    MouseManager::OnRButtonUp(120, 110);
    EXPECT_EQ(CGumpManager::helpTextGump.get(), nullptr);
}

// The popup help of the object under the pointer on a manual clock, with the game connection's
// send buffer as the packet recorder: one request once the pointer has rested for
// "PopupHelpPreDelay", the wait for the popup given up after 1999 ms, and the popup kept while
// persistent.
TEST_F(MouseDispatch, HelpHoveringAsksOnceAfterTheDelay) {
    static uint32_t under = 0;
    WorldLink().objectUnderPointer = [](int32_t, int32_t) { return under; };
    CApp::gameConnection = new CClientSock;
    const int savedDelay = PopupHelp.preDelay;
    PopupHelp.preDelay = 500;
    auto frame = [](uint32_t tick, int x = 200, int y = 200) {
        kvp::headless::setTick(tick);
        MouseManager::OnMouseMove(x, y);
        MouseManager::UpdateHelpHovering();
        return MouseManager::HelpHoverState();
    };
    under = 0x40001234;
    EXPECT_EQ(frame(1000), 1);          // the object is found
    EXPECT_EQ(frame(1200), 1);          // resting, not long enough
    EXPECT_EQ(frame(1499), 1);
    EXPECT_EQ(frame(1500), 2);          // the delay has passed with the pointer still
    EXPECT_EQ(CApp::gameConnection->packetsQueued, 0);
    EXPECT_EQ(frame(1520), 3);          // the request goes out
    EXPECT_EQ(CApp::gameConnection->packetsQueued, 1);
    ASSERT_GE(CApp::gameConnection->sendBuffer.size(), 5u);
    EXPECT_EQ(CApp::gameConnection->sendBuffer[1], 0x40);  // the serial, big-endian
    EXPECT_EQ(CApp::gameConnection->sendBuffer[4], 0x34);
    EXPECT_EQ(frame(3519), 3);          // no popup: waiting up to 1999 ms
    EXPECT_EQ(frame(3520), 4);
    EXPECT_EQ(frame(3540), 0);          // still no popup
    EXPECT_EQ(frame(6000), 0);          // the same object asks no more
    EXPECT_EQ(CApp::gameConnection->packetsQueued, 1);
    // Another object: a request again; the popup comes and, persistent, holds state 4.
    under = 0x40005678;
    EXPECT_EQ(frame(7000), 1);
    EXPECT_EQ(frame(7600), 2);
    EXPECT_EQ(frame(7620), 3);
    EXPECT_EQ(CApp::gameConnection->packetsQueued, 2);
    LogGump* popup = add("popup", 150, 150, 100, 100);
    CGumpManager::helpTextGump = GumpRef(popup);
    EXPECT_EQ(frame(7640), 4);
    EXPECT_EQ(frame(9000), 4);
    // Not persistent: back to 0 though the popup is up.
    PopupHelp.persistent = 0;
    EXPECT_EQ(frame(9020), 0);
    PopupHelp.persistent = 1;
    // A pointer moved out of the popup closes it.
    frame(9040, 20, 20);
    EXPECT_EQ(CGumpManager::helpTextGump.get(), nullptr);
    PopupHelp.preDelay = savedDelay;
    delete CApp::gameConnection;
    CApp::gameConnection = nullptr;
    ResetWorldLinks();
}

}  // namespace

namespace {

// A gump that notes its presses and leaves the releases to the base class, as a screen's
// background does.
class PressOnlyGump : public kvtest::TestGump {
public:
    PressOnlyGump(int x, int y, int w, int h, int& presses) : TestGump(x, y, w, h), m_presses(presses) {}
    void HandleLButtonUp(int32_t x, int32_t y) override { CGump::HandleLButtonUp(x, y); }
    void HandleLButtonDown(int32_t, int32_t) override { ++m_presses; }
    void HandleRButtonDown(int32_t, int32_t) override { ++m_presses; }

private:
    int& m_presses;
};

}  // namespace

TEST_F(MouseDispatch, APressOnAGumpWithoutAReleaseHandlerEndsAtItsRelease) {
    for (const bool left : {true, false}) {
        SCOPED_TRACE(left ? "left" : "right");
        int presses = 0;
        auto* back = new PressOnlyGump(0, 0, 640, 480, presses);
        back->Attach(nullptr);
        LogGump* button = add("button", 600, 440, 30, 30);
        const auto down = left ? MouseManager::OnLButtonDown : MouseManager::OnRButtonDown;
        const auto up = left ? MouseManager::OnLButtonUp : MouseManager::OnRButtonUp;
        down(300, 200);
        EXPECT_EQ(MouseManager::GetCapture(), back);
        up(300, 200);
        EXPECT_EQ(MouseManager::GetCapture(), nullptr) << "the background lets go at the release";
        // The next click reaches the gump under the pointer, which keeps its own handling.
        MouseManager::OnLButtonDown(610, 450);
        MouseManager::OnLButtonUp(610, 450);
        EXPECT_EQ(take(), (Log{"button ldown 10,10", "button lup 10,10"}));
        EXPECT_EQ(presses, 1);
        EXPECT_EQ(MouseManager::GetCapture(), button) << "a gump with its own release handler keeps the capture";
        MouseManager::ReleaseCapture();
        CGumpManager::CloseAllGumps();
        CGumpManager::FreeRetired();
    }
}
