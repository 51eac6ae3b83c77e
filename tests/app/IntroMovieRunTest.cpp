// The kvclient binary on its first launch (headless script): it plays the installation's intro
// movie with its subtitle in place, stops at Escape and goes on to the main loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/ClientInstall.h"
#include "support/LanguageFileWriter.h"
#include "support/MovieWriter.h"
#include "support/TempDir.h"

namespace {

struct Ppm {
    int width = 0, height = 0;
    std::string rgb;
    bool blue(int x, int y) const {
        const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 3;
        return uint8_t(rgb[at]) < 40 && uint8_t(rgb[at + 1]) < 40 && uint8_t(rgb[at + 2]) > 200;
    }
};

Ppm readPpm(const std::string& bytes) {
    Ppm p;
    int max = 0, used = 0;
    if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &p.width, &p.height, &max, &used) != 3) return {};
    p.rgb = bytes.substr(size_t(used) + 1);
    if (p.rgb.size() != size_t(p.width) * size_t(p.height) * 3) return {};
    return p;
}

TEST(IntroMovieRunTest, FirstLaunchPlaysTheMovieWithItsSubtitleStopsAtEscapeAndGoesOn) {
    kvtest::IsolatedProcess iso;
    ASSERT_TRUE(kvtest::WriteClientInstall(iso));
    const std::string hd = iso.file("hd");
    ASSERT_TRUE(kvtest::writeFile(hd + "/kv.cfg", "ClientFirstLaunch=yes\r\n"));
    std::vector<kvtest::MovieChunk> chunks;
    for (int i = 0; i < 40; ++i) chunks.push_back({"pMPK", kvtest::MovieFrameBody(3, 320, 240)});
    const std::vector<uint8_t> movie = kvtest::WriteMovie(chunks);
    std::system(("mkdir -p '" + hd + "/music'").c_str());
    ASSERT_TRUE(kvtest::writeFile(hd + "/music/intro.wve", std::string(movie.begin(), movie.end())));
    kvtest::LanguageSectionContent intro;
    intro.name = "intro";
    intro.charSize = 2;
    intro.strings = {u"Kestravel"};
    intro.times = {{0, 1000}};
    ASSERT_TRUE(kvtest::writeFile(hd + "/intro.enu", kvtest::writeLanguageSection(intro)));

    // The first abort check moves the clock; the second saves the frame, then Escape stops it.
    ASSERT_TRUE(kvtest::writeFile(iso.file("run.txt"),
                                  "advance 10\nsave-frame movie.ppm\nkey 27\nadvance 300\nsave-frame menu.ppm\nclose\n"));
    EXPECT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("run.txt")), 0);

    const std::string report = kvtest::readFile(iso.file("KVReport0.log"));
    const size_t loop = report.find("WinMain: just before main program loop.\n");
    EXPECT_NE(loop, std::string::npos) << report;
    // Escape stopped the movie in its second pass (one pass counted), before the main loop.
    const size_t ended = report.find("RkPlayer: the movie ended: frames shown 1,");
    EXPECT_NE(ended, std::string::npos) << report;
    EXPECT_LT(ended, loop);
    EXPECT_NE(kvtest::readFile(hd + "/kv.cfg").find("ClientFirstLaunch=no"), std::string::npos);

    // The subtitle: blue text centred on the 640-pixel movie area, in its row 400 and below
    // (row 200 of the frame, drawn on every second row).
    const Ppm frame = readPpm(kvtest::readFile(iso.file("movie.ppm")));
    ASSERT_GT(frame.width, 0);
    int left = frame.width, right = -1, top = frame.height, bottom = -1;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            if (frame.blue(x, y)) left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    ASSERT_GE(right, 0) << "no subtitle in the movie frame";
    const int x0 = (frame.width - 640) / 2, y0 = (frame.height - 480) / 2;
    EXPECT_NEAR((left + right) / 2.0, x0 + 320, 6.0);
    EXPECT_GE(top, y0 + 400);
    EXPECT_LE(bottom, y0 + 400 + 2 * 18);
    EXPECT_GT(right - left, 40);
    // After the movie the frames are the program's own: no subtitle is left on them.
    const Ppm after = readPpm(kvtest::readFile(iso.file("menu.ppm")));
    ASSERT_GT(after.width, 0);
    bool blueLeft = false;
    for (int y = 0; y < after.height && !blueLeft; ++y)
        for (int x = 0; x < after.width && !blueLeft; ++x) blueLeft = after.blue(x, y);
    EXPECT_FALSE(blueLeft);
}

}  // namespace
