// The sdl back end on a private X server with a window manager: the main-window record of a
// desktop file places and sizes the real window, keeps it on the desktop, and its maximised
// byte maximises it.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "app/MainWindow.h"
#include "app/config.h"
#include "app/multcli.h"
#include "gumps/Desktop.h"
#include "platform/Display.h"
#include "platform/Events.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "support/DesktopFile.h"
#include "support/SdlDesktop.h"
#include "world/GraphicManager.h"
#include "world/objects.h"

#if KV_HAVE_SDL

// The X libraries keep allocations until the process ends: leak checks cannot tell them apart.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

constexpr uint32_t PLAYER = 0x00000042;

// Lets the window manager act (up to three seconds) until the screen shows the main window as
// the test wants it.
bool settles(kvtest::XDesktop& desk, int& x, int& y, int& w, int& h, const std::function<bool()>& wanted) {
    kvp::Event e;
    for (int i = 0; i < 150; ++i) {
        while (kvp::backend().events().peek(e)) MainWindowProc(e);
        if (desk.findWindow(MAIN_WINDOW_CLASS, x, y, w, h) && wanted()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(DesktopWindowTest, TheMainWindowRecordPlacesAndSizesTheRealWindow) {
    kvtest::SdlDesktop on;
    if (!on.problem().empty()) GTEST_SKIP() << on.problem();
    kvtest::XDesktop& desk = on.desktop();
    ASSERT_TRUE(kvp::start("sdl"));
    ResetMainWindowForTest();
    ASSERT_TRUE(CreateMainWindow(1));
    Config.allowWindowResize = true;
    CApp::playerObject = new CPlayerMobile(PLAYER);
    int x = 0, y = 0, w = 0, h = 0;
    EXPECT_TRUE(settles(desk, x, y, w, h, [&] { return w == 640 && h == 480; })) << w << "x" << h;

    // An 800 x 600 client area (the whole of the private X server's screen).
    CGumpManager::mainWindowUnplaced = true;
    CGumpManager::LoadDesktopBytes(kvtest::DesktopFileWriter(PLAYER).mainWindow({0, 0, 0, 0, 800, 600}, 0).bytes());
    EXPECT_FALSE(CGumpManager::mainWindowUnplaced);
    EXPECT_TRUE(settles(desk, x, y, w, h, [&] { return w == 800 && h == 600; })) << "the window is " << w << "x" << h;
    EXPECT_EQ(GraphicManager::screenWidth, 800);
    EXPECT_EQ(GraphicManager::screenHeight, 600);

    // At 100, 80 with a 640 x 480 client area.
    CGumpManager::LoadDesktopBytes(kvtest::DesktopFileWriter(PLAYER).mainWindow({0, 0, 100, 80, 640, 480}, 0).bytes());
    EXPECT_TRUE(settles(desk, x, y, w, h, [&] { return x == 100 && y == 80 && w == 640 && h == 480; }))
        << "the window is " << w << "x" << h << " at " << x << "," << y;
    EXPECT_EQ(GraphicManager::screenWidth, 640);

    // A place off the desktop keeps the window on it.
    int dw = 0, dh = 0;
    ASSERT_TRUE(kvp::backend().display().desktopSize(dw, dh));
    CGumpManager::LoadDesktopBytes(
        kvtest::DesktopFileWriter(PLAYER).mainWindowOld({0, 0, 100000, -500, 640, 480}).bytes());
    EXPECT_TRUE(settles(desk, x, y, w, h, [&] { return w == 640 && h == 480 && x == dw - 640 && y == 0; }))
        << "the window is " << w << "x" << h << " at " << x << "," << y << " on a " << dw << "x" << dh << " desktop";

    // The maximised byte.
    CGumpManager::LoadDesktopBytes(kvtest::DesktopFileWriter(PLAYER).mainWindow({0, 0, 10, 10, 640, 480}, 1).bytes());
    EXPECT_TRUE(settles(desk, x, y, w, h, [&] { return kvp::backend().window().maximised(); }))
        << "the window is " << w << "x" << h << " at " << x << "," << y;

    delete CApp::playerObject;
    CApp::playerObject = nullptr;
    DestroyMainWindow();
    kvp::stop();
}

}  // namespace

#else
TEST(DesktopWindowTest, NeedsTheSdlBackEnd) { GTEST_SKIP() << "built without the sdl back end"; }
#endif
