// The session where the window matters: the sdl back end on a private X server with a window
// manager, input through XTest. The paperdoll opens by a double click at the platform's timing
// and matches the headless run's frame at probe pixels; a real pointer motion drags it; the chat
// opens from its new place and takes its name and a line as typed keys; the close ends the
// program cleanly, the saved desktop holds the paperdoll where the drag left it, and a log-in
// again shows it there.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/Process.h"
#include "support/ClientInstall.h"
#include "support/DesktopFile.h"
#include "support/EnvScope.h"
#include "support/PlayRun.h"
#include "support/ReviewPng.h"
#include "support/SampleFrontEnd.h"
#include "support/SamplePaperdoll.h"
#include "support/TempDir.h"
#include "support/XDesktop.h"
#include "support/Xvfb.h"

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// The own paperdoll at the view's right edge: its background's face, the shirt of the figure,
// its Chat button; the drag takes it this far.
constexpr int DOLL_X = 640 - 262, FACE_X = DOLL_X + 10, FACE_Y = 12;
constexpr uint16_t OWN_FACE = 25 << 10 | 22 << 5 | 15;
constexpr int SHIRT_X = DOLL_X + 8 + 90, SHIRT_Y = 19 + 80;
constexpr int DRAG_X = -200, DRAG_Y = 100;
constexpr int CHAT_X = DOLL_X + 185 + kvtest::SAMPLE_PAPERDOLL_BUTTON_W / 2;
constexpr int CHAT_Y = 179 + kvtest::SAMPLE_PAPERDOLL_BUTTON_H / 2;
constexpr int CHAT_CLOSE_X = 640 - 14, CHAT_CLOSE_Y = 14;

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

// Grabs the window until the pixel shows the colour (up to ms); the last grab stays in shot.
bool awaitPixel(kvtest::XDesktop& desk, int wx, int wy, int x, int y, uint16_t colour, int ms, kvtest::SavedFrame& shot) {
    const auto limit = Clock::now() + milliseconds(ms);
    while (Clock::now() < limit) {
        if (grabWindow(desk, wx, wy, shot) && shot.at(x, y) == colour) return true;
        std::this_thread::sleep_for(milliseconds(50));
    }
    return false;
}

// Types the text as key presses (capitals with the shift key, spaces by name).
bool typeText(kvtest::XDesktop& desk, const std::string& text) {
    for (char c : text) {
        bool ok = false;
        if (c == ' ') ok = desk.pressKeys({"space"});
        else if (c >= 'A' && c <= 'Z') ok = desk.pressKeys({"Shift_L", std::string(1, char(c - 'A' + 'a'))});
        else ok = desk.pressKeys({std::string(1, c)});
        if (!ok) return false;
        std::this_thread::sleep_for(milliseconds(30));
    }
    return true;
}

TEST(PlaySessionWindowTest, DoubleClickDragAndTypedChatInARealWindow) {
    kvtest::Xvfb x;
    if (!x.running()) GTEST_SKIP() << "no X server for the sdl back end: " << x.problem();
    kvtest::EnvScope display;
    display.set("DISPLAY", x.display());
    kvtest::XDesktop desk(x.display());
    ASSERT_TRUE(desk.ok()) << desk.problem();
    ASSERT_TRUE(desk.startWindowManager()) << desk.problem();

    kvtest::IsolatedProcess iso;
    const std::string hd = iso.file("hd");
    ASSERT_TRUE(kvtest::WritePlayInstall(hd));
    kvtest::PlayShardProcess shard;
    const std::string accounts = std::string(KV_SOURCE_DIR) + "/tools/shard/accounts.txt";
    ASSERT_TRUE(shard.start(KV_SHARD_BINARY, hd, accounts, iso.file(""))) << shard.problem();

    // The headless run gives the paperdoll's frame to compare with.
    const std::string run = kvtest::PlayIntoWorldSteps(true) + "double-click left 318 200\nwait-pixel 8000 " +
                            std::to_string(FACE_X) + " " + std::to_string(FACE_Y) + " " + std::to_string(OWN_FACE) +
                            "\nwait 500\nsave-frame doll.ppm\nclose\n";
    ASSERT_TRUE(kvtest::writeFile(iso.file("run.txt"), run));
    ASSERT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("run.txt")), 0);
    ASSERT_TRUE(shard.waitForLog("session 1: ends", 5000)) << shard.log();
    kvtest::SavedFrame headlessDoll;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("doll.ppm"), headlessDoll, "play_session_window_headless_doll.png"));
    // The run's own desktop saved the paperdoll; the window run starts from the plain one again.
    const std::string desktopFile = hd + "/Desktop/tester/Kestravel Test/Aldric/desktop.kvs";
    ASSERT_TRUE(kvtest::writeFile(desktopFile, kvtest::DesktopFileWriter(1).mainWindow({0, 0, 0, 0, 640, 480}, 0).bytes()));

    kvtest::EnvScope env;
    env.set("KV_PLATFORM", "sdl");
    env.set("SDL_VIDEODRIVER", "x11");
    env.set("ASAN_OPTIONS", "detect_leaks=0");  // the X libraries keep caches until exit
    int pid = kvp::launchProcess(KV_CLIENT_BINARY, {});
    ASSERT_GT(pid, 0);
    struct Ender {
        int* pid;
        ~Ender() {
            if (*pid > 0) {
                kill(*pid, SIGKILL);
                kvp::waitProcess(*pid);
            }
        }
    } ender{&pid};

    int wx = 0, wy = 0, ww = 0, wh = 0;
    kvtest::SavedFrame shot;
    bool atMenu = false;
    const auto limit = Clock::now() + std::chrono::seconds(20);
    while (!atMenu && Clock::now() < limit) {
        std::this_thread::sleep_for(milliseconds(100));
        atMenu = desk.findWindow("Kestravel Online", wx, wy, ww, wh) && grabWindow(desk, wx, wy, shot) &&
                 shot.at(300, 1) == kvtest::SAMPLE_MENU_TOP_COLOUR;
    }
    ASSERT_TRUE(atMenu) << "no main menu in the window";
    std::this_thread::sleep_for(milliseconds(500));
    // The password (the name is kept from the headless run), Enter; Next twice.
    desk.movePointer(wx + 320, wy + 240);
    ASSERT_TRUE(typeText(desk, "tarnwick"));
    ASSERT_TRUE(desk.pressKeys({"Return"}));
    ASSERT_TRUE(shard.waitForLog("session 2: the account \"tester\" logged in", 10000)) << shard.log();
    std::this_thread::sleep_for(milliseconds(1000));
    ASSERT_TRUE(desk.click(wx + kvtest::PlayPoint::NEXT_X, wy + kvtest::PlayPoint::NEXT_Y));
    std::this_thread::sleep_for(milliseconds(2000));
    ASSERT_TRUE(desk.click(wx + kvtest::PlayPoint::NEXT_X, wy + kvtest::PlayPoint::NEXT_Y));
    ASSERT_TRUE(shard.waitForLog("session 2: \"Aldric\" enters the world", 10000)) << shard.log();
    std::this_thread::sleep_for(milliseconds(2000));
    ASSERT_TRUE(desk.findWindow("Kestravel Online", wx, wy, ww, wh));

    // The double click on the player, two presses as close as the platform's timing allows.
    ASSERT_TRUE(desk.click(wx + 318, wy + 200));
    std::this_thread::sleep_for(milliseconds(80));
    ASSERT_TRUE(desk.click(wx + 318, wy + 200));
    EXPECT_TRUE(awaitPixel(desk, wx, wy, FACE_X, FACE_Y, OWN_FACE, 8000, shot)) << "the paperdoll";
    std::this_thread::sleep_for(milliseconds(500));
    ASSERT_TRUE(grabWindow(desk, wx, wy, shot));
    kvtest::writeReviewPng555("play_session_window_doll.png", shot.pixels.data(), 640, 480, 640);
    for (const auto& [px, py] : {std::pair{FACE_X, FACE_Y}, std::pair{SHIRT_X, SHIRT_Y}, std::pair{DOLL_X + 100, 300}})
        EXPECT_EQ(shot.at(px, py), headlessDoll.at(px, py)) << "the paperdoll at " << px << "," << py;

    // The drag: a press on the face, the pointer moved in steps, the release.
    desk.movePointer(wx + FACE_X, wy + FACE_Y);
    std::this_thread::sleep_for(milliseconds(100));
    ASSERT_TRUE(desk.pressButton(1, true));
    for (int i = 1; i <= 20; ++i) {
        desk.movePointer(wx + FACE_X + DRAG_X * i / 20, wy + FACE_Y + DRAG_Y * i / 20);
        std::this_thread::sleep_for(milliseconds(40));
    }
    ASSERT_TRUE(desk.pressButton(1, false));
    // The paperdoll follows the pointer all the way: the grab point stays under it.
    std::this_thread::sleep_for(milliseconds(1000));
    ASSERT_TRUE(grabWindow(desk, wx, wy, shot));
    kvtest::writeReviewPng555("play_session_window_dragged.png", shot.pixels.data(), 640, 480, 640);
    const kvtest::SavedFrame dragged = shot;
    EXPECT_NE(shot.at(FACE_X, FACE_Y), OWN_FACE) << "the paperdoll left its place";
    EXPECT_EQ(shot.at(FACE_X + DRAG_X, FACE_Y + DRAG_Y), OWN_FACE) << "the paperdoll at its new place";
    EXPECT_NE(shot.at(DOLL_X + DRAG_X - 1, DRAG_Y + 40), OWN_FACE) << "its left edge where the drag took it";
    // The chat from the moved paperdoll: the name and a line typed as keys.
    ASSERT_TRUE(desk.click(wx + CHAT_X + DRAG_X, wy + CHAT_Y + DRAG_Y));
    ASSERT_TRUE(shard.waitForLog("chat: Aldric has no chat name yet and is asked for one", 8000)) << shard.log();
    std::this_thread::sleep_for(milliseconds(1000));
    ASSERT_TRUE(typeText(desk, "Wren"));
    ASSERT_TRUE(desk.pressKeys({"Return"}));
    ASSERT_TRUE(shard.waitForLog("chat: Aldric chats as Wren", 8000)) << shard.log();
    std::this_thread::sleep_for(milliseconds(1000));
    ASSERT_TRUE(desk.click(wx + 200, wy + 420));
    std::this_thread::sleep_for(milliseconds(300));
    ASSERT_TRUE(typeText(desk, "hello all"));
    ASSERT_TRUE(desk.pressKeys({"Return"}));
    EXPECT_TRUE(shard.waitForLog("chat: Wren says \"hello all\"", 8000)) << shard.log();
    EXPECT_TRUE(shard.waitForLog("chat: Mirela answers \"Well met, Wren!\"", 8000)) << shard.log();
    std::this_thread::sleep_for(milliseconds(1000));
    ASSERT_TRUE(grabWindow(desk, wx, wy, shot));
    kvtest::writeReviewPng555("play_session_window_chat.png", shot.pixels.data(), 640, 480, 640);
    ASSERT_TRUE(desk.click(wx + CHAT_CLOSE_X, wy + CHAT_CLOSE_Y));
    EXPECT_TRUE(shard.waitForLog("chat: Wren leaves the chat (X)", 8000)) << shard.log();

    // The close: exit code 0, the shard sees the session end, the desktop holds the moved doll.
    std::this_thread::sleep_for(milliseconds(500));
    kill(pid, SIGTERM);
    EXPECT_EQ(kvp::waitProcess(pid), 0);
    pid = -1;
    EXPECT_TRUE(shard.waitForLog("session 2: ends", 5000)) << shard.log();
    kvtest::DesktopFileRead saved;
    std::string error;
    ASSERT_TRUE(kvtest::ParseDesktopFile(kvtest::readFile(desktopFile),
                                         saved, error))
        << error;
    const auto dolls = saved.ofType(0);
    ASSERT_EQ(dolls.size(), 1u);
    ASSERT_EQ(dolls[0].fields.size(), 3u);
    const int dollX = int(dolls[0].fields[0]), dollY = int(dolls[0].fields[1]);
    EXPECT_EQ(dollX, DOLL_X + DRAG_X) << "saved where the drag left it";
    EXPECT_EQ(dollY, DRAG_Y);
    // The figure was drawn at the saved place in the window.
    EXPECT_EQ(dragged.at(dollX + SHIRT_X - DOLL_X, dollY + SHIRT_Y), headlessDoll.at(SHIRT_X, SHIRT_Y)) << "the figure came along";

    // The log-in again (headless): the paperdoll comes back at the saved place.
    const int faceX = dollX + FACE_X - DOLL_X, faceY = dollY + FACE_Y;
    const std::string again = kvtest::PlayIntoWorldSteps(false) + "wait-pixel 8000 " + std::to_string(faceX) + " " +
                              std::to_string(faceY) + " " + std::to_string(OWN_FACE) +
                              "\nwait 300\nsave-frame restored.ppm\nclose\n";
    ASSERT_TRUE(kvtest::writeFile(iso.file("again.txt"), again));
    {
        kvtest::EnvScope headless;
        headless.set("KV_PLATFORM", "headless");
        EXPECT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("again.txt")), 0);
    }
    kvtest::SavedFrame restored;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("restored.ppm"), restored, "play_session_window_restored.png"));
    EXPECT_EQ(restored.at(faceX, faceY), OWN_FACE);
    EXPECT_EQ(restored.at(dollX + SHIRT_X - DOLL_X, dollY + SHIRT_Y), headlessDoll.at(SHIRT_X, SHIRT_Y));
    EXPECT_NE(restored.at(FACE_X, FACE_Y), OWN_FACE) << "not at the edge where it opens by default";
}

}  // namespace
