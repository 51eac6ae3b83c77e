// The sdl back end on a private X server: a test pattern written in place and presented in a
// window and in full screen is what a screenshot of the X screen shows, and the clipboard
// carries UTF-8 text.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/Clipboard.h"
#include "platform/Display.h"
#include "platform/Events.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "support/TempDir.h"
#include "support/XDesktop.h"
#include "support/Xvfb.h"

#if KV_HAVE_SDL

// The X and GL libraries keep allocations until the process ends, some from libraries that are
// unloaded by then: leak checks cannot tell them apart in this program.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

uint16_t patternPixel(int x, int y, bool is565) {
    const uint32_t r = uint32_t(x / 3) & 31, g = uint32_t(y / 2) & (is565 ? 63 : 31), b = uint32_t(x + y) & 31;
    return uint16_t(is565 ? (r << 11) | (g << 5) | b : (r << 10) | (g << 5) | b);
}

bool matches(uint32_t rgb, uint16_t p, bool is565) {
    const uint32_t r = is565 ? p >> 11 : (p >> 10) & 31, g = is565 ? (p >> 5) & 63 : (p >> 5) & 31, b = p & 31;
    return ((rgb >> 16) & 0xFF) >> 3 == r && ((rgb >> 8) & 0xFF) >> (is565 ? 2 : 3) == g && (rgb & 0xFF) >> 3 == b;
}

// Writes the pattern in place, presents it and waits (up to two seconds) for the screen at
// (sx, sy) to show it. The number of wrong pixels of the last look.
int presentAndLook(kvtest::XDesktop& screen, int w, int h, kvp::PixelFormat format, int sx, int sy) {
    const bool is565 = format == kvp::PixelFormat::RGB565;
    kvp::DisplayService& display = kvp::backend().display();
    uint16_t* px = nullptr;
    int pitch = 0;
    if (!display.lockFrame(w, h, format, px, pitch)) return -1;
    EXPECT_GE(pitch, w);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[size_t(y) * pitch + x] = patternPixel(x, y, is565);
    if (!display.unlockFrame(true)) return -2;
    int wrong = -3;
    std::vector<uint32_t> shot;
    for (int attempt = 0; attempt < 40 && wrong != 0; ++attempt) {
        if (attempt) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!screen.grab(sx, sy, w, h, shot)) continue;
        wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (!matches(shot[size_t(y) * w + x], patternPixel(x, y, is565), is565)) ++wrong;
        if (wrong) display.unlockFrame(false), display.lockFrame(w, h, format, px, pitch), display.unlockFrame(true);
    }
    return wrong;
}

TEST(SdlFullScreenTest, APatternPresentedInAWindowAndInFullScreenIsOnTheScreen) {
    kvtest::Xvfb x;
    if (!x.running()) GTEST_SKIP() << "no X server for the sdl back end: " << x.problem();
    kvtest::IsolatedProcess iso;
    setenv("DISPLAY", x.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    ASSERT_TRUE(kvp::start("sdl"));
    kvtest::XDesktop screen(x.display());
    ASSERT_TRUE(screen.ok()) << screen.problem();
    // Full screen is the window manager's to grant, as on a desktop.
    if (!screen.startWindowManager()) GTEST_SKIP() << screen.problem();

    kvp::WindowDesc d;
    d.className = "Full Screen Test";
    d.title = "Full Screen Test";
    d.x = 40;
    d.y = 30;
    d.width = 320;
    d.height = 240;
    ASSERT_TRUE(kvp::backend().window().create(d));
    kvp::backend().window().show(true);
    int dw = 0, dh = 0;
    EXPECT_TRUE(kvp::backend().display().desktopSize(dw, dh));
    EXPECT_EQ(dw, 800);
    EXPECT_EQ(dh, 600);

    int wx = 0, wy = 0, ww = 0, wh = 0;
    kvp::Event e;
    for (int i = 0; i < 100 && !screen.findWindow("Full Screen Test", wx, wy, ww, wh); ++i) {
        kvp::backend().events().peek(e);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(screen.findWindow("Full Screen Test", wx, wy, ww, wh));
    EXPECT_EQ(ww, 320);
    EXPECT_EQ(wh, 240);
    EXPECT_EQ(presentAndLook(screen, 320, 240, kvp::PixelFormat::RGB555, wx, wy), 0) << "in the window at " << wx << "," << wy;

    kvp::DisplayService::Mode mode;
    EXPECT_FALSE(kvp::backend().display().enterFullScreen(1600, 1200, mode)) << "no mode that large";
    EXPECT_FALSE(kvp::backend().display().fullScreen());
    ASSERT_TRUE(kvp::backend().display().enterFullScreen(640, 480, mode));
    EXPECT_TRUE(kvp::backend().display().fullScreen());
    EXPECT_GE(mode.width, 640);
    EXPECT_GE(mode.height, 480);
    for (int i = 0; i < 10; ++i) {  // let the window take the screen
        kvp::backend().events().peek(e);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(screen.findWindow("Full Screen Test", wx, wy, ww, wh));
    EXPECT_EQ(wx, 0);
    EXPECT_EQ(wy, 0);
    EXPECT_EQ(ww, mode.width);
    EXPECT_EQ(wh, mode.height);
    EXPECT_EQ(presentAndLook(screen, mode.width, mode.height, mode.format, 0, 0), 0) << "in full screen";


    kvp::backend().display().leaveFullScreen();
    EXPECT_FALSE(kvp::backend().display().fullScreen());
    for (int i = 0; i < 10; ++i) {
        kvp::backend().events().peek(e);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    int w = 0, h = 0;
    kvp::backend().window().getClientSize(w, h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);

    std::string text;
    ASSERT_TRUE(kvp::backend().clipboard().setText("caf\xC3\xA9"));
    EXPECT_TRUE(kvp::backend().clipboard().text(text));
    EXPECT_EQ(text, "caf\xC3\xA9");

    kvp::backend().window().destroy();
    kvp::stop();
}

}  // namespace
#endif
