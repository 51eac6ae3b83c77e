// Runs kvclient on the sdl back end on a private X server with a window manager: Alt+Enter,
// pressed on the X keyboard, takes the main window to full screen and back.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/Process.h"
#include "support/ClientInstall.h"
#include "support/EnvScope.h"
#include "support/TempDir.h"
#include "support/XDesktop.h"
#include "support/Xvfb.h"

namespace {

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// Waits (up to 10 s) until the main window is mapped with a size that satisfies the test.
template <class Pred>
bool waitForWindow(kvtest::XDesktop& desk, Geometry& g, Pred pred) {
    for (int i = 0; i < 200; ++i) {
        if (desk.findWindow("Kestravel Online", g.x, g.y, g.width, g.height) && pred(g)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST(MainWindowClientTest, AltEnterSwitchesTheClientToFullScreenAndBack) {
    kvtest::Xvfb x;
    if (!x.running()) GTEST_SKIP() << "no X server for the sdl back end: " << x.problem();
    kvtest::IsolatedProcess iso;
    ASSERT_TRUE(kvtest::WriteClientInstall(iso));
    kvtest::EnvScope env;
    env.set("DISPLAY", x.display());
    env.set("KV_PLATFORM", "sdl");
    env.set("SDL_VIDEODRIVER", "x11");
    env.set("SDL_RENDER_DRIVER", "software");
    // The X libraries keep allocations until the process ends: leak checks cannot tell them apart.
    env.set("ASAN_OPTIONS", "detect_leaks=0");
    kvtest::XDesktop desk(x.display());
    ASSERT_TRUE(desk.ok()) << desk.problem();
    if (!desk.startWindowManager()) GTEST_SKIP() << desk.problem();

    const int pid = kvp::launchProcess(KV_CLIENT_BINARY, {});
    ASSERT_GT(pid, 0);
    // A failed assertion must not leave the client running: it holds the test's output open.
    struct KillOnExit {
        int pid;
        bool waited = false;
        ~KillOnExit() {
            if (!waited) {
                kill(pid, SIGKILL);
                kvp::waitProcess(pid);
            }
        }
    } guard{pid};
    Geometry g;
    const bool windowed = waitForWindow(desk, g, [](const Geometry& w) { return w.width == 640 && w.height == 480; });
    EXPECT_TRUE(windowed) << "window " << g.width << "x" << g.height;

    bool full = false, back = false;
    if (windowed) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the window takes the focus
        ASSERT_TRUE(desk.pressKeys({"Alt_L", "Return"}));
        full = waitForWindow(desk, g, [](const Geometry& w) { return w.width == 800 && w.height == 600; });
        EXPECT_TRUE(full) << "after Alt+Enter the window is " << g.width << "x" << g.height << " at " << g.x << ","
                          << g.y;
        EXPECT_EQ(g.x, 0);
        EXPECT_EQ(g.y, 0);
    }
    if (full) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_TRUE(desk.pressKeys({"Alt_L", "Return"}));
        back = waitForWindow(desk, g, [](const Geometry& w) { return w.width == 640 && w.height == 480; });
        EXPECT_TRUE(back) << "after the second Alt+Enter the window is " << g.width << "x" << g.height;
    }

    kill(pid, SIGTERM);  // the sdl back end turns it into a close of the window
    EXPECT_EQ(kvp::waitProcess(pid), 0);
    guard.waited = true;
    const std::string report = kvtest::readFile(iso.file("KVReport0.log"));
    EXPECT_NE(report.find("WinMain: just before main program loop."), std::string::npos) << report;
    // Both switches saved the options: the install's configuration was rewritten.
    if (back) {
        EXPECT_NE(report.find("SaveConfigOptionsOldWay Start"), std::string::npos);
    }
}

}  // namespace

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
