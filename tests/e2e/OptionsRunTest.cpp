// The real kvclient on the sample installation and the headless back end against kvshard --play:
// the own paperdoll's Options button opens the options window; "Always run" ticked and Okay
// make the next walk run (the shard logs each step's running bit) and "kv.cfg" keep the
// setting; a change cancelled in a reopened window changes nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>

#include "support/ClientInstall.h"
#include "support/GumpArtWriter.h"
#include "support/PlayRun.h"
#include "support/SampleOptions.h"
#include "support/SamplePaperdoll.h"
#include "support/TempDir.h"

namespace {

std::string xy(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
std::string point(int x, int y) { return xy(x, y) + "\n"; }

// The window is centred on the screen; its width is the two side arts and 555, its height 480.
constexpr int WINDOW_W = 2 * kvtest::SAMPLE_OPTIONS_SIDE_WIDTH + 555, WINDOW_H = 480;
int WINDOW_X = 0, WINDOW_Y = 0;

std::string intoWorld(bool typeName) {
    return kvtest::PlayLogInSteps(typeName) + "click left " + point(kvtest::PlayPoint::NEXT_X, kvtest::PlayPoint::NEXT_Y) +
           "wait-title 15000 Aldric (\nwait 1000\n";
}

// Steps toward the east point: right presses released at once.
std::string walk(int steps) {
    const std::string at = point(kvtest::PlayPoint::EAST_X, kvtest::PlayPoint::EAST_Y);
    const std::string pause = "wait " + std::to_string(kvtest::PlayPoint::STEP_PAUSE_MS) + "\n";
    std::string s;
    for (int i = 0; i < steps; ++i) s += "mouse-move " + at + "mouse-down right " + at + "mouse-up right " + at + pause;
    return s;
}

std::string bottomButton(int index) {
    return point(WINDOW_X + kvtest::SAMPLE_OPTIONS_BUTTON_X[index] + 40, WINDOW_Y + kvtest::SAMPLE_OPTIONS_BUTTON_Y + 12);
}

std::string optionLine(const std::string& cfg) {
    const size_t at = cfg.find("AlwaysRun=");
    return at == std::string::npos ? std::string() : cfg.substr(at, cfg.find_first_of("\r\n", at) - at);
}

TEST(OptionsRunTest, AlwaysRunFromTheOptionsWindow) {
    kvtest::IsolatedProcess iso;
    const std::string hd = iso.file("hd");
    ASSERT_TRUE(kvtest::WritePlayInstall(hd));
    kvtest::PlayShardProcess shard;
    const std::string accounts = std::string(KV_SOURCE_DIR) + "/tools/shard/accounts.txt";
    ASSERT_TRUE(shard.start(KV_SHARD_BINARY, hd, accounts, iso.file(""))) << shard.log();

    // The first run: a walk that does not run, then the own paperdoll, to find its Options button.
    ASSERT_TRUE(kvtest::writeFile(iso.file("look.txt"), intoWorld(true) + walk(2) +
                                                            "double-click left 318 200\nwait 1500\nsave-frame doll.ppm\nclose\n"));
    ASSERT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("look.txt")), 0);
    kvtest::SavedFrame doll;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("doll.ppm"), doll, "options_run_doll.png"));
    uint16_t face = 0;
    for (const kvtest::SamplePaperdollButton& b : kvtest::SAMPLE_PAPERDOLL_BUTTONS)
        if (b.art == 2006)
            face = kvtest::ButtonPictures(kvtest::SAMPLE_PAPERDOLL_BUTTON_W, kvtest::SAMPLE_PAPERDOLL_BUTTON_H, b.colour)[0]
                       .at(2, kvtest::SAMPLE_PAPERDOLL_BUTTON_H / 2);
    // Within the paperdoll (at the view's right edge, 262 wide): the world may show the colour too.
    long sx = 0, sy = 0, n = 0;
    for (int y = 0; y < doll.height; ++y)
        for (int x = std::max(0, doll.width - 262); x < doll.width; ++x)
            if (doll.at(x, y) == face) sx += x, sy += y, ++n;
    ASSERT_GT(n, 20) << "the Options button shows";
    const int optionsX = int(sx / n), optionsY = int(sy / n);
    WINDOW_X = (doll.width - WINDOW_W) / 2;
    WINDOW_Y = (doll.height - WINDOW_H) / 2;
    // A point of the shown tab 0 clear of its number bars, and of the "Always run" box.
    const int TAB_X = WINDOW_X + 10 + 5, TAB_Y = WINDOW_Y + 45 + 40;
    const int RUN_BOX_X = WINDOW_X + 70 + 8, RUN_BOX_Y = WINDOW_Y + 104 + 8;
    ASSERT_TRUE(shard.waitForLog("session 1: ends", 5000)) << shard.log();
    {
        const std::string log = shard.log();
        EXPECT_NE(log.find("session 1: walk request"), std::string::npos) << log;
        EXPECT_EQ(log.find(", running"), std::string::npos) << "no step ran before: " << log;
    }

    // The second run: Options, "Always run" ticked, Okay, a walk.
    std::string run = intoWorld(false) + "double-click left 318 200\nwait 1500\n";
    run += "click left " + point(optionsX, optionsY) + "wait-pixel 8000 " + xy(TAB_X, TAB_Y) + " " +
           std::to_string(kvtest::SAMPLE_TAB_SHOWN) + "\nwait 300\nsave-frame options.ppm\n";
    run += "click left " + point(RUN_BOX_X, RUN_BOX_Y) + "wait 500\nsave-frame ticked.ppm\n";
    run += "click left " + bottomButton(3) + "wait 1000\nsave-frame okay.ppm\n";
    run += walk(3) + "wait 500\nclose\n";
    ASSERT_TRUE(kvtest::writeFile(iso.file("run.txt"), run));
    EXPECT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("run.txt")), 0);
    kvtest::SavedFrame options, ticked, okay;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("options.ppm"), options, "options_run_window.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("ticked.ppm"), ticked, "options_run_ticked.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("okay.ppm"), okay, "options_run_okay.png"));
    EXPECT_EQ(options.at(TAB_X, TAB_Y), kvtest::SAMPLE_TAB_SHOWN);
    EXPECT_EQ(options.at(WINDOW_X + 10 + 5, WINDOW_Y + 45 + 66 + 40), kvtest::SAMPLE_TAB_OTHER) << "tab 1";
    EXPECT_NE(options.at(RUN_BOX_X - 4, RUN_BOX_Y - 4), ticked.at(RUN_BOX_X - 4, RUN_BOX_Y - 4)) << "the tick";
    EXPECT_NE(okay.at(TAB_X, TAB_Y), kvtest::SAMPLE_TAB_SHOWN) << "Okay closed the window";
    ASSERT_TRUE(shard.waitForLog("session 2: ends", 8000)) << shard.log();
    {
        const std::string log = shard.log();
        EXPECT_NE(log.find("session 2: walk request"), std::string::npos) << log;
        EXPECT_NE(log.find(", running"), std::string::npos) << "the steps run: " << log;
    }
    const std::string cfg = kvtest::readFile(hd + "/kv.cfg");
    EXPECT_EQ(optionLine(cfg), "AlwaysRun=on") << cfg;

    // The third run: the window again, the box unticked, Cancel: the file stays as it was.
    std::string again = intoWorld(false) + "double-click left 318 200\nwait 1500\n";
    again += "click left " + point(optionsX, optionsY) + "wait-pixel 8000 " + xy(TAB_X, TAB_Y) + " " +
             std::to_string(kvtest::SAMPLE_TAB_SHOWN) + "\nwait 300\n";
    again += "click left " + point(RUN_BOX_X, RUN_BOX_Y) + "wait 500\nsave-frame unticked.ppm\n";
    again += "click left " + bottomButton(0) + "wait 1000\nsave-frame cancelled.ppm\nclose\n";
    ASSERT_TRUE(kvtest::writeFile(iso.file("again.txt"), again));
    EXPECT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("again.txt")), 0);
    kvtest::SavedFrame unticked, cancelled;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("unticked.ppm"), unticked, "options_run_unticked.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("cancelled.ppm"), cancelled, "options_run_cancelled.png"));
    EXPECT_EQ(unticked.at(RUN_BOX_X - 4, RUN_BOX_Y - 4), options.at(RUN_BOX_X - 4, RUN_BOX_Y - 4)) << "unticked again";
    EXPECT_NE(cancelled.at(TAB_X, TAB_Y), kvtest::SAMPLE_TAB_SHOWN) << "Cancel closed the window";
    const std::string after = kvtest::readFile(hd + "/kv.cfg");
    EXPECT_EQ(optionLine(after), "AlwaysRun=on") << after;
}

}  // namespace
