// The sdl back end on a private X server with a window manager: the window's position is the
// one it was given and the one it reports, so that a position saved and restored leaves the
// window where it was.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/Events.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "support/SdlDesktop.h"

#if KV_HAVE_SDL

// The X libraries keep allocations until the process ends: leak checks cannot tell them apart.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

// Lets the window manager place the window (up to two seconds) until the screen shows the
// client area at (x, y).
bool settlesAt(kvtest::XDesktop& desk, int x, int y, int& sx, int& sy) {
    int w = 0, h = 0;
    kvp::Event e;
    for (int i = 0; i < 100; ++i) {
        while (kvp::backend().events().peek(e)) {
        }
        if (desk.findWindow("Window Position Test", sx, sy, w, h) && sx == x && sy == y) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(SdlWindowPositionTest, APositionSavedAndRestoredLeavesTheWindowWhereItWas) {
    kvtest::SdlDesktop on;
    if (!on.problem().empty()) GTEST_SKIP() << on.problem();
    kvtest::XDesktop& desk = on.desktop();
    ASSERT_TRUE(kvp::start("sdl"));
    kvp::WindowService& window = kvp::backend().window();
    kvp::WindowDesc d;
    d.className = "Window Position Test";
    d.title = "Window Position Test";
    d.x = 100;
    d.y = 80;
    d.width = 200;
    d.height = 150;
    ASSERT_TRUE(window.create(d));
    window.show(true);
    int sx = 0, sy = 0, px = 0, py = 0;
    EXPECT_TRUE(settlesAt(desk, 100, 80, sx, sy)) << "the client area is at " << sx << "," << sy;
    window.getPosition(px, py);
    EXPECT_EQ(px, 100);
    EXPECT_EQ(py, 80);

    window.setPosition(150, 120);
    EXPECT_TRUE(settlesAt(desk, 150, 120, sx, sy)) << "the client area is at " << sx << "," << sy;
    // Saving and restoring, again and again, does not move the window.
    for (int round = 0; round < 3; ++round) {
        window.getPosition(px, py);
        EXPECT_EQ(px, 150) << "round " << round;
        EXPECT_EQ(py, 120) << "round " << round;
        window.setPosition(px, py);
        EXPECT_TRUE(settlesAt(desk, 150, 120, sx, sy)) << "round " << round << ": at " << sx << "," << sy;
    }
    kvp::stop();
}

}  // namespace

#else
TEST(SdlWindowPositionTest, NeedsTheSdlBackEnd) { GTEST_SKIP() << "built without the sdl back end"; }
#endif
