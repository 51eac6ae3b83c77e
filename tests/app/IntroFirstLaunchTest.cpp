// kvclient on a fresh sample installation under a headless script: the first launch plays the
// intro movie (the sun and the title where the scene puts them, every second row black), then
// goes on to the program's own frame, and "ClientFirstLaunch" becomes "no".
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/Process.h"
#include "support/ClientInstall.h"
#include "support/EnvScope.h"
#include "support/IntroMovie.h"
#include "support/TempDir.h"

namespace {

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
    kvtest::EnvScope env;
    env.set("KV_PLATFORM", "headless");
    env.set("KV_HEADLESS_SCRIPT", iso.file("run.txt"));
    const int pid = kvp::launchProcess(KV_CLIENT_BINARY, {});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(kvp::waitProcess(pid), 0);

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
    // After the movie the program's own frame is shown, and the first launch is over.
    EXPECT_FALSE(near(ppmAt(frames[2], titleX, titleY), kvtest::INTRO_TITLE_COLOUR, 24));
    const std::string config = kvtest::readFile(iso.file("hd/kv.cfg"));
    EXPECT_NE(config.find("ClientFirstLaunch=no"), std::string::npos) << config;
    EXPECT_EQ(config.find("ClientFirstLaunch=yes"), std::string::npos) << config;
}

}  // namespace
