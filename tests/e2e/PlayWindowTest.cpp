// The run of the end-to-end test in a real window: the sdl back end on a private X server
// with a window manager, input through XTest. Its screenshots at the main menu, in the world and
// after ten steps east match the headless run's frames at probe pixels: the menu's bar and
// logo, the player's figure, the land under and around it, and a tree.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/Process.h"
#include "support/ClientInstall.h"
#include "support/EnvScope.h"
#include "support/PlayRun.h"
#include "support/ReviewPng.h"
#include "support/SampleFrontEnd.h"
#include "support/SampleStart.h"
#include "support/SampleWorld.h"
#include "support/TempDir.h"
#include "support/XDesktop.h"
#include "support/Xvfb.h"

namespace {

using std::chrono::milliseconds;

struct Probe {
    int x, y;
    const char* what;
};

// The window's 640 x 480 client area as 5-5-5 pixels; false when it cannot be grabbed.
bool grabWindow(kvtest::XDesktop& desk, int wx, int wy, kvtest::SavedFrame& out) {
    std::vector<uint32_t> rgb;
    if (!desk.grab(wx, wy, 640, 480, rgb)) return false;
    out.width = 640;
    out.height = 480;
    out.pixels.resize(rgb.size());
    for (size_t i = 0; i < rgb.size(); ++i)
        out.pixels[i] = uint16_t((rgb[i] >> 19 & 31) << 10 | (rgb[i] >> 11 & 31) << 5 | (rgb[i] >> 3 & 31));
    return true;
}

void expectProbes(const kvtest::SavedFrame& window, const kvtest::SavedFrame& headless,
                  const std::vector<Probe>& probes, const char* screen) {
    for (const Probe& p : probes)
        EXPECT_EQ(window.at(p.x, p.y), headless.at(p.x, p.y))
            << screen << ": " << p.what << " at " << p.x << "," << p.y;
}

TEST(PlayWindowTest, TheRunInARealWindowShowsWhatTheHeadlessRunShows) {
    kvtest::Xvfb x;
    if (!x.running()) GTEST_SKIP() << "no X server for the sdl back end: " << x.problem();
    kvtest::EnvScope display;
    display.set("DISPLAY", x.display());  // for the window manager and the program
    kvtest::XDesktop desk(x.display());
    ASSERT_TRUE(desk.ok()) << desk.problem();
    ASSERT_TRUE(desk.startWindowManager()) << desk.problem();

    kvtest::IsolatedProcess iso;
    const std::string hd = iso.file("hd");
    ASSERT_TRUE(kvtest::WritePlayInstall(hd));
    kvtest::PlayShardProcess shard;
    const std::string accounts = std::string(KV_SOURCE_DIR) + "/tools/shard/accounts.txt";
    ASSERT_TRUE(shard.start(KV_SHARD_BINARY, hd, accounts, iso.file(""))) << shard.problem();

    // The headless run gives the frames to compare with.
    const std::string run = kvtest::PlayLogInSteps(true) + kvtest::PlayWalkSteps() + "close\n";
    ASSERT_TRUE(kvtest::writeFile(iso.file("run.txt"), run));
    ASSERT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("run.txt")), 0);
    ASSERT_TRUE(shard.waitForLog("session 1: ends", 5000)) << shard.log();
    kvtest::SavedFrame menu, world, walked;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("menu.ppm"), menu));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("world.ppm"), world));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("walked.ppm"), walked));

    // The window run: the account name is filled in from the first run.
    kvtest::EnvScope env;
    env.set("KV_PLATFORM", "sdl");
    env.set("SDL_VIDEODRIVER", "x11");
    env.set("ASAN_OPTIONS", "detect_leaks=0");  // the X libraries keep caches until exit
    const int pid = kvp::launchProcess(KV_CLIENT_BINARY, {});
    ASSERT_GT(pid, 0);
    struct Ender {
        int pid;
        ~Ender() {
            if (pid > 0) {
                kill(pid, SIGKILL);
                kvp::waitProcess(pid);
            }
        }
    } ender{pid};

    // The main menu: the window is mapped and shows the menu's top bar.
    int wx = 0, wy = 0, ww = 0, wh = 0;
    kvtest::SavedFrame shot;
    bool atMenu = false;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!atMenu && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(milliseconds(100));
        atMenu = desk.findWindow("Kestravel Online", wx, wy, ww, wh) && ww == 640 && wh == 480 &&
                 grabWindow(desk, wx, wy, shot) && shot.at(300, 1) == kvtest::SAMPLE_MENU_TOP_COLOUR;
    }
    ASSERT_TRUE(atMenu) << "no main menu in the window";
    std::this_thread::sleep_for(milliseconds(500));
    ASSERT_TRUE(grabWindow(desk, wx, wy, shot));
    kvtest::writeReviewPng555("play_window_menu.png", shot.pixels.data(), 640, 480, 640);
    expectProbes(shot, menu, {{300, 1, "the top bar"}, {5, 200, "the side"}, {346, 85, "the logo"}}, "main menu");

    // The password into its field, Enter; Next on the shard list and on the character list.
    desk.movePointer(wx + 320, wy + 240);
    for (const char* key : {"t", "a", "r", "n", "w", "i", "c", "k", "Return"}) {
        ASSERT_TRUE(desk.pressKeys({key}));
        std::this_thread::sleep_for(milliseconds(30));
    }
    ASSERT_TRUE(shard.waitForLog("session 2: the account \"tester\" logged in", 10000)) << shard.log();
    std::this_thread::sleep_for(milliseconds(1000));
    ASSERT_TRUE(desk.click(wx + kvtest::PlayPoint::NEXT_X, wy + kvtest::PlayPoint::NEXT_Y));
    std::this_thread::sleep_for(milliseconds(2000));
    ASSERT_TRUE(desk.click(wx + kvtest::PlayPoint::NEXT_X, wy + kvtest::PlayPoint::NEXT_Y));
    ASSERT_TRUE(shard.waitForLog("session 2: \"Aldric\" enters the world", 10000)) << shard.log();
    std::this_thread::sleep_for(milliseconds(2000));
    // The new-player desktop gave the window the desktop's work area: its client area may have
    // moved.
    ASSERT_TRUE(desk.findWindow("Kestravel Online", wx, wy, ww, wh));
    ASSERT_TRUE(grabWindow(desk, wx, wy, shot));
    kvtest::writeReviewPng555("play_window_world.png", shot.pixels.data(), 640, 480, 640);
    const std::vector<Probe> player = {
        {318, 200, "the player's figure"}, {320, 245, "the land under the player"},
        {300, 262, "the land beside the player"}, {360, 240, "the land east of the player"}};
    expectProbes(shot, world, player, "in the world");

    // Ten steps east, as the headless run took them.
    for (int i = 0; i < 10; ++i) {
        desk.movePointer(wx + kvtest::PlayPoint::EAST_X, wy + kvtest::PlayPoint::EAST_Y);
        desk.pressButton(3, true);
        desk.pressButton(3, false);
        std::this_thread::sleep_for(milliseconds(kvtest::PlayPoint::STEP_PAUSE_MS));
    }
    std::this_thread::sleep_for(milliseconds(1000));
    ASSERT_TRUE(grabWindow(desk, wx, wy, shot));
    kvtest::writeReviewPng555("play_window_walked.png", shot.pixels.data(), 640, 480, 640);
    expectProbes(shot, walked, player, "after the walk");
    expectProbes(shot, walked, {{628, 376, "the tree's trunk"}, {620, 396, "the tree's crown"}}, "after the walk");

    // A close request ends the program cleanly; the shard holds the player ten cells on.
    kill(pid, SIGTERM);
    EXPECT_EQ(kvp::waitProcess(pid), 0);
    ender.pid = -1;
    const int ex = kvtest::SampleStart::X + 10, ey = kvtest::SampleStart::Y;
    EXPECT_TRUE(shard.waitForLog("session 2: \"Aldric\" left the world at " + std::to_string(ex) + "," +
                                     std::to_string(ey) + "," + std::to_string(kvtest::sampleStandZ(ex, ey)) +
                                     " facing 2 after 10 steps",
                                 5000))
        << shard.log();
}

}  // namespace
