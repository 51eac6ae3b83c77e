// The real kvclient on the sample installation and the headless back end against kvshard --play:
// the Help button of the player's paperdoll asks for the help queue; the queue's line and the
// viewer with Old Tamsin's call show, and Old Tamsin is drawn highlighted; a right click on the
// viewer, "Done" and "Valid Counselor Call" close the call: the shard logs the follow, the
// visibility list and code 0, and the viewer and the highlight go; Help again finds the queue
// empty.
#include <gtest/gtest.h>

#include <string>

#include "support/ClientInstall.h"
#include "support/PlayRun.h"
#include "support/SamplePaperdoll.h"
#include "support/TempDir.h"

namespace {

std::string xy(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
std::string point(int x, int y) { return xy(x, y) + "\n"; }

// The paperdoll at the screen's right edge and its Help button (the top one).
constexpr int DOLL_X = 640 - 262;
constexpr int HELP_X = DOLL_X + 185 + kvtest::SAMPLE_PAPERDOLL_BUTTON_W / 2;
constexpr int HELP_Y = 44 + kvtest::SAMPLE_PAPERDOLL_BUTTON_H / 2;
// The viewer stands at 10, 10, 300 x 170, over Old Tamsin: the run drags it 100 pixels down.
// The menu opens at the right click.
constexpr int VIEWER_X = 10, VIEWER_Y = 10, VIEWER_W = 300, VIEWER_H = 170, DRAG = 100;
constexpr int MENU_X = 150, MENU_Y = 150;
// "&Done" is the menu's third row (below "&Player" and a separator); its submenu opens beside the
// menu, level with it, and its first row is "&Valid Counselor Call".
constexpr int DONE_X = MENU_X + 20, DONE_Y = MENU_Y + 1 + 18 + 7 + 9;
constexpr int VALID_X = MENU_X + 140, VALID_Y = DONE_Y;

// Pixels that differ between two frames where Old Tamsin stands, above the dragged viewer.
int tamsinChange(const kvtest::SavedFrame& a, const kvtest::SavedFrame& b) {
    int n = 0;
    for (int y = 0; y < VIEWER_Y + DRAG - 2; ++y)
        for (int x = 0; x < VIEWER_X + VIEWER_W; ++x) n += a.at(x, y) != b.at(x, y) ? 1 : 0;
    return n;
}

// Pixels of the viewer's place that differ between two frames.
int viewerChange(const kvtest::SavedFrame& a, const kvtest::SavedFrame& b) {
    int n = 0;
    for (int y = VIEWER_Y; y < VIEWER_Y + VIEWER_H; ++y)
        for (int x = VIEWER_X; x < VIEWER_X + VIEWER_W; ++x) n += a.at(x, y) != b.at(x, y) ? 1 : 0;
    return n;
}

TEST(HelpQueueRunTest, HelpShowsTamsinsCallAndDoneClosesIt) {
    kvtest::IsolatedProcess iso;
    const std::string hd = iso.file("hd");
    ASSERT_TRUE(kvtest::WritePlayInstall(hd));
    kvtest::PlayShardProcess shard;
    const std::string accounts = std::string(KV_SOURCE_DIR) + "/tools/shard/accounts.txt";
    ASSERT_TRUE(shard.start(KV_SHARD_BINARY, hd, accounts, iso.file(""))) << shard.log();

    std::string run = kvtest::PlayLogInSteps(true) + "click left " +
                      point(kvtest::PlayPoint::NEXT_X, kvtest::PlayPoint::NEXT_Y) +
                      "wait-title 15000 Aldric (\nwait 1000\n";
    // Eight steps west (right-button presses up and left of the player) bring Old Tamsin into
    // view, above the player.
    for (int i = 0; i < 8; ++i)
        run += "mouse-move 218 110\nmouse-down right 218 110\nmouse-up right 218 110\nwait " +
               std::to_string(kvtest::PlayPoint::STEP_PAUSE_MS) + "\n";
    run += "wait 1000\n";
    // The paperdoll, then Help: the queue's line, the viewer and the highlight.
    run += "double-click left 318 200\nwait 1500\nsave-frame doll.ppm\n";
    run += "click left " + point(HELP_X, HELP_Y) + "mouse-move 100 420\nwait 2000\nsave-frame call.ppm\n";
    run += "mouse-down left 150 60\nwait 100\nmouse-move 150 110\nwait 100\nmouse-move " + xy(150, 60 + DRAG) +
           "\nwait 300\nmouse-up left " + point(150, 60 + DRAG) + "wait 800\nsave-frame moved.ppm\n";
    // A right click on the viewer: the staff menu; Done, then Valid Counselor Call.
    run += "click right " + point(MENU_X, MENU_Y) + "wait 800\nsave-frame menu.ppm\n";
    run += "click left " + point(DONE_X, DONE_Y) + "wait 800\nsave-frame done.ppm\n";
    run += "click left " + point(VALID_X, VALID_Y) + "mouse-move 100 420\nwait 2000\nsave-frame closed.ppm\n";
    // Help again: the queue is empty.
    run += "click left " + point(HELP_X, HELP_Y) + "mouse-move 100 420\nwait 2000\nsave-frame empty.ppm\nclose\n";
    ASSERT_TRUE(kvtest::writeFile(iso.file("run.txt"), run));
    EXPECT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("run.txt")), 0);

    kvtest::SavedFrame doll, call, moved, menu, done, closed, empty;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("doll.ppm"), doll, "help_queue_run_doll.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("call.ppm"), call, "help_queue_run_call.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("moved.ppm"), moved, "help_queue_run_moved.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("menu.ppm"), menu, "help_queue_run_menu.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("done.ppm"), done, "help_queue_run_done.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("closed.ppm"), closed, "help_queue_run_closed.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("empty.ppm"), empty, "help_queue_run_empty.png"));

    // The viewer came and went; Old Tamsin was drawn in the highlight's hue while it stood.
    EXPECT_GT(viewerChange(doll, call), 2000) << "the viewer shows";
    EXPECT_LT(viewerChange(doll, closed), viewerChange(doll, call) / 4) << "the viewer went";
    EXPECT_GT(tamsinChange(doll, moved), 100) << "Old Tamsin highlighted";
    EXPECT_LT(tamsinChange(doll, closed), 10) << "the highlight went";

    // The empty queue's line joins the lines at the view's bottom left.
    int lines = 0;
    for (int y = 370; y < 440; ++y)
        for (int x = 0; x < 320; ++x) lines += closed.at(x, y) != empty.at(x, y) ? 1 : 0;
    EXPECT_GT(lines, 200) << "the empty queue's line";

    ASSERT_TRUE(shard.waitForLog("queue is empty", 8000)) << shard.log();
    const std::string log = shard.log();
    const size_t first = log.find("a help request: one call in the queue");
    const size_t follow = log.find("staff command \"=fl #1\"");
    const size_t vislist = log.find("text command 0x6B: \"vislist 0\"");
    const size_t code = log.find("text command 0xDB: \"0\"");
    const size_t again = log.find("a help request: the queue is empty");
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_NE(follow, std::string::npos) << log;
    EXPECT_NE(vislist, std::string::npos) << log;
    EXPECT_NE(code, std::string::npos) << log;
    EXPECT_NE(again, std::string::npos) << log;
    EXPECT_TRUE(first < follow && follow < vislist && vislist < code && code < again) << log;
}

}  // namespace
