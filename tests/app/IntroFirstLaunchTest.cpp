// kvclient on a fresh sample installation, under a headless script and in a window on a private
// X server: the first launch plays the
// intro movie (the sun and the title where the scene puts them, every second row black), then
// goes on to the main menu (its top bar and logo at their probe pixels), and
// "ClientFirstLaunch" becomes "no".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include <signal.h>

#include <chrono>
#include <thread>
#include <vector>

#include "audio/RkVq.h"
#include "platform/Process.h"
#include "support/ClientInstall.h"
#include "support/EnvScope.h"
#include "support/IntroMovie.h"
#include "support/SampleFrontEnd.h"
#include "support/TempDir.h"
#include "support/XDesktop.h"
#include "support/Xvfb.h"

namespace {

// The main menu's probe pixels: the top bar, the logo's centre, and their colours as a 5-5-5
// display shows them.
struct MenuProbe {
    int x, y;
    uint16_t colour;
};
constexpr MenuProbe MENU_PROBES[] = {{300, 1, kvtest::SAMPLE_MENU_TOP_COLOUR}, {346, 85, kvtest::SAMPLE_LOGO_COLOUR}};
kvtest::Rgb widened555(uint16_t p) {
    auto widen = [](int v) { return uint8_t(v << 3 | v >> 2); };
    return {widen(p >> 10 & 31), widen(p >> 5 & 31), widen(p & 31)};
}

// The pixel (x, y) of a P6 picture of 640 x 480.
kvtest::Rgb ppmAt(const std::string& ppm, int x, int y) {
    const size_t header = std::string("P6\n640 480\n255\n").size();
    const size_t at = header + (size_t(y) * 640 + size_t(x)) * 3;
    return {uint8_t(ppm[at]), uint8_t(ppm[at + 1]), uint8_t(ppm[at + 2])};
}

TEST(IntroFirstLaunchTest, TheFirstLaunchPlaysTheIntroAndGoesOn) {
    kvtest::IsolatedProcess iso;
    ASSERT_TRUE(kvtest::WriteClientInstallAt(iso.file("hd"), true));
    std::string script;
    for (int i = 0; i < 60; ++i) script += "advance 66\n";
    script += "save-frame early.ppm\n";
    for (int i = 0; i < 45; ++i) script += "advance 66\n";
    script += "save-frame late.ppm\n";
    for (int i = 0; i < 60; ++i) script += "advance 66\n";
    script += "advance 1000\nsave-frame menu.ppm\nquit 0\n";
    ASSERT_TRUE(kvtest::writeFile(iso.file("run.txt"), script));
    EXPECT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("run.txt")), 0);

    std::string frames[3];
    const char* names[3] = {"early.ppm", "late.ppm", "menu.ppm"};
    for (int i = 0; i < 3; ++i) {
        frames[i] = kvtest::readFile(iso.file(names[i]));
        ASSERT_EQ(frames[i].size(), std::string("P6\n640 480\n255\n").size() + 640u * 480u * 3u) << names[i];
    }
    // Frame pixel (x, y) shows at (2x, 2y) and (2x + 1, 2y); the odd rows are black.
    auto near = [](kvtest::Rgb got, kvtest::Rgb want, int tolerance) {
        for (int c = 0; c < 3; ++c)
            if (std::abs(got[size_t(c)] - want[size_t(c)]) > tolerance) return false;
        return true;
    };
    const int titleX = 2 * kvtest::INTRO_TITLE_X, titleY = 2 * (kvtest::INTRO_TITLE_Y + 6);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(near(ppmAt(frames[i], titleX, titleY), kvtest::INTRO_TITLE_COLOUR, 24)) << names[i];
        EXPECT_TRUE(near(ppmAt(frames[i], titleX + 1, titleY), kvtest::INTRO_TITLE_COLOUR, 24)) << names[i];
        EXPECT_TRUE(near(ppmAt(frames[i], 600, 460), kvtest::INTRO_HILL_COLOUR, 24)) << names[i];
        for (int y = 1; y < 480; y += 2)
            for (int x = 0; x < 640; x += 7) ASSERT_TRUE(near(ppmAt(frames[i], x, y), {0, 0, 0}, 0)) << names[i] << " " << x << "," << y;
    }
    // Late in the movie the sun stands clear of the hills, twenty rows below the frame's 80th.
    EXPECT_TRUE(near(ppmAt(frames[1], 2 * kvtest::INTRO_SUN_X, 200), kvtest::INTRO_SUN_COLOUR, 40));
    // After the movie the main menu is shown, and the first launch is over.
    EXPECT_FALSE(near(ppmAt(frames[2], titleX, titleY), kvtest::INTRO_TITLE_COLOUR, 24));
    for (const MenuProbe& m : MENU_PROBES)
        EXPECT_TRUE(near(ppmAt(frames[2], m.x, m.y), widened555(m.colour), 0)) << "menu probe " << m.x << "," << m.y;
    const std::string config = kvtest::readFile(iso.file("hd/kv.cfg"));
    EXPECT_NE(config.find("ClientFirstLaunch=no"), std::string::npos) << config;
    EXPECT_EQ(config.find("ClientFirstLaunch=yes"), std::string::npos) << config;
}

// The frame of the title as the VQ decoder makes it, widened to 8 bits as a 5-5-5 display shows it.
kvtest::Rgb decodedIntroPixel(int frame, int x, int y) {
    std::vector<kvtest::Rgb> palette;
    kvtest::IndexPicture picture{kvtest::INTRO_WIDTH, kvtest::INTRO_HEIGHT, {}};
    for (const kvtest::Rgb& c : kvtest::IntroScene(frame)) {
        auto it = std::find(palette.begin(), palette.end(), c);
        if (it == palette.end()) it = palette.insert(palette.end(), c);
        picture.pixels.push_back(uint8_t(it - palette.begin()));
    }
    const kvtest::Bytes body = kvtest::VqKeyFrame(picture, palette);
    RkVqState state;
    RkVq::ReadKeyHeader(state, body.data(), int(body.size()));
    RkVq::DecodeKeyFrame(state, body.data(), int(body.size()));
    RkVq::BuildPixelTable(state);
    std::vector<uint16_t> surface(size_t(kvtest::INTRO_WIDTH * kvtest::INTRO_HEIGHT));
    RkVq::OutputFrame(state, surface.data(), kvtest::INTRO_WIDTH);
    const uint16_t p = surface[size_t(y * kvtest::INTRO_WIDTH + x)];
    auto widen = [](int v) { return uint8_t(v << 3 | v >> 2); };
    return {widen(p >> 10 & 31), widen(p >> 5 & 31), widen(p & 31)};
}

TEST(IntroFirstLaunchTest, TheWindowShowsTheDecodedTitle) {
    kvtest::Xvfb x;
    if (!x.running()) GTEST_SKIP() << "no X server for the sdl back end: " << x.problem();
    kvtest::IsolatedProcess iso;
    ASSERT_TRUE(kvtest::WriteClientInstallAt(iso.file("hd"), true));
    kvtest::EnvScope env;
    env.set("DISPLAY", x.display());
    env.set("KV_PLATFORM", "sdl");
    env.set("SDL_VIDEODRIVER", "x11");
    env.set("SDL_RENDER_DRIVER", "software");
    env.set("SDL_AUDIODRIVER", "dummy");
    env.set("ASAN_OPTIONS", "detect_leaks=0");  // the X libraries keep caches until exit
    kvtest::XDesktop desk(x.display());
    ASSERT_TRUE(desk.ok()) << desk.problem();
    if (!desk.startWindowManager()) GTEST_SKIP() << desk.problem();
    const int pid = kvp::launchProcess(KV_CLIENT_BINARY, {});
    ASSERT_GT(pid, 0);
    struct KillOnExit {
        int pid;
        ~KillOnExit() {
            kill(pid, SIGTERM);
            kvp::waitProcess(pid);
        }
    } guard{pid};

    // Frame pixels (x, y) show at (2x, 2y) of the window; these stay the same while the title
    // holds (frames 30 to the end).
    struct Probe {
        int x, y;
    };
    const Probe probes[] = {{kvtest::INTRO_TITLE_X, kvtest::INTRO_TITLE_Y + 6}, {300, 230}, {10, 4}};
    std::vector<kvtest::Rgb> want;
    for (const Probe& p : probes) want.push_back(decodedIntroPixel(45, p.x, p.y));
    auto near = [](uint32_t got, kvtest::Rgb w, int tolerance) {
        return std::abs(int(got >> 16 & 255) - w[0]) <= tolerance && std::abs(int(got >> 8 & 255) - w[1]) <= tolerance &&
               std::abs(int(got & 255) - w[2]) <= tolerance;
    };
    bool seen = false;
    std::vector<uint32_t> screen;
    int wx = 0, wy = 0, ww = 0, wh = 0;
    for (int i = 0; i < 150 && !seen; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!desk.findWindow("Kestravel Online", wx, wy, ww, wh) || ww < 640 || wh < 480) continue;
        if (!desk.grab(wx, wy, 640, 480, screen)) continue;
        seen = near(screen[size_t(2 * probes[0].y * 640 + 2 * probes[0].x)], want[0], 24);
    }
    ASSERT_TRUE(seen) << "the title never showed";
    for (size_t i = 0; i < want.size(); ++i) {
        const Probe& p = probes[i];
        for (int dx : {0, 1})
            EXPECT_TRUE(near(screen[size_t(2 * p.y * 640 + 2 * p.x + dx)], want[i], 24))
                << p.x << "," << p.y << ": " << std::hex << screen[size_t(2 * p.y * 640 + 2 * p.x + dx)];
        EXPECT_EQ(screen[size_t((2 * p.y + 1) * 640 + 2 * p.x)] & 0xFFFFFF, 0u) << "odd row at " << p.x << "," << p.y;
    }
    // After the movies the main menu shows in the window (within a bounded wait).
    auto menuShown = [&] {
        for (const MenuProbe& m : MENU_PROBES)
            if (!near(screen[size_t(m.y * 640 + m.x)], widened555(m.colour), 8)) return false;
        return true;
    };
    bool menu = false;
    for (int i = 0; i < 600 && !menu; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (desk.findWindow("Kestravel Online", wx, wy, ww, wh) && ww >= 640 && wh >= 480 &&
            desk.grab(wx, wy, 640, 480, screen))
            menu = menuShown();
    }
    EXPECT_TRUE(menu) << "the main menu never showed";
}

}  // namespace
