// The sample intro movie through the movie player as the intro shows it (every pixel twice,
// every second row, 640 x 480): the sun and the title where the scene puts them in frames of
// each kind, the odd rows black, and every frame shown.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/KVReport.h"
#include "audio/RkPlayer.h"
#include "platform/Platform.h"
#include "support/IntroMovie.h"
#include "support/MovieScreen.h"
#include "support/ReviewPng.h"
#include "support/TempDir.h"
#include "support/TestInstall.h"

namespace {

kvtest::MovieScreen* g_screen = nullptr;
RkPlayerControl* g_control = nullptr;
std::map<int, std::vector<uint16_t>> g_shots;

// Keeps the screen as it was when frame n had been shown.
int keepShots() {
    const int n = g_control->framesShown;
    if (!g_shots.count(n)) g_shots[n] = g_screen->m_pixels;
    return 0;
}

kvtest::Rgb rgbOf555(uint16_t p) {
    return {uint8_t((p >> 10 & 31) * 255 / 31), uint8_t((p >> 5 & 31) * 255 / 31), uint8_t((p & 31) * 255 / 31)};
}

TEST(IntroMovieTest, PlaysWithTheSunAndTheTitleInEveryFrameKind) {
    ASSERT_TRUE(kvp::start("headless"));
    KVReport::resetForTest();
    KVReport::startup();
    // The movie is opened through the file layer, which starts on an installation.
    kvtest::IsolatedProcess dir;
    kvtest::TestInstall install(dir);
    ASSERT_TRUE(kvtest::WriteIntroMovie(dir.dir().path()));
    ASSERT_TRUE(kvtest::fileExists(dir.file("intro.enu")));

    kvtest::MovieScreen screen;
    RkPlayerControl control;
    control.primary = &screen;
    control.flags = RK_FRAME_CALLBACK | RK_DOUBLE_WIDTH | RK_INTERLACE_ROWS | RK_CENTRE_X | RK_CENTRE_Y;
    control.frameCallback = keepShots;
    g_screen = &screen;
    g_control = &control;
    g_shots.clear();
    EXPECT_EQ(MoviePlayer(dir.file("music/intro.wve").c_str(), &control), nullptr);
    EXPECT_EQ(screen.shows, kvtest::INTRO_FRAMES);

    // A frame pixel (x, y) is at (2x, 2y) and (2x + 1, 2y); odd rows stay black.
    auto probe = [&](int frame, int x, int y, kvtest::Rgb want, int tolerance, const char* what) {
        ASSERT_TRUE(g_shots.count(frame)) << frame;
        const std::vector<uint16_t>& shot = g_shots[frame];
        for (int dx : {0, 1}) {
            const kvtest::Rgb got = rgbOf555(shot[size_t(2 * y * 640 + 2 * x + dx)]);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(got[size_t(c)], want[size_t(c)], tolerance) << what << " in frame " << frame << " at " << x << "," << y;
        }
        EXPECT_EQ(shot[size_t((2 * y + 1) * 640 + 2 * x)], 0) << "odd row in frame " << frame;
    };
    const int sunX = kvtest::INTRO_SUN_X;
    struct Case {
        int frame, tolerance;
    };
    for (const Case& c : {Case{40, 8}, Case{56, 8}, Case{75, 40}, Case{105, 40}}) {
        // The sun five rows below its top edge (once it is above the hills), and the title's
        // first stroke.
        if (c.frame > 50)
            probe(c.frame, sunX, kvtest::IntroSunY(c.frame) - kvtest::INTRO_SUN_RADIUS + 5, kvtest::INTRO_SUN_COLOUR,
                  c.tolerance, "sun");
        probe(c.frame, kvtest::INTRO_TITLE_X, kvtest::INTRO_TITLE_Y + 6, kvtest::INTRO_TITLE_COLOUR, c.tolerance,
              "title");
        probe(c.frame, 300, 230, kvtest::INTRO_HILL_COLOUR, c.tolerance, "hill");
    }
    // Before frame 30 there is no title yet.
    ASSERT_TRUE(g_shots.count(10));
    EXPECT_NE(g_shots[10][size_t(2 * (kvtest::INTRO_TITLE_Y + 6) * 640 + 2 * kvtest::INTRO_TITLE_X)],
              g_shots[40][size_t(2 * (kvtest::INTRO_TITLE_Y + 6) * 640 + 2 * kvtest::INTRO_TITLE_X)]);
    for (int frame : {40, 75, 105})
        kvtest::writeReviewPng555("intro_frame_" + std::to_string(frame) + ".png", g_shots[frame].data(), 640, 480, 640);
    KVReport::resetForTest();
    kvp::stop();
}

}  // namespace
