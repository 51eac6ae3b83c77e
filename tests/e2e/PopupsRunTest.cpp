// The real kvclient on the sample installation (tips asked for at entry) and the headless back
// end against kvshard --play: the tip at entry and its next-tip button bringing the next text;
// "fetch" opens Old Tamsin's picture menu, answered by a double click on its second picture or,
// the second time, by a right click without a choice; "carve" asks for a name, and the typed
// name with Enter answers the query (the shard logs each).
#include <gtest/gtest.h>

#include <string>

#include "support/ClientInstall.h"
#include "support/PlayRun.h"
#include "support/TempDir.h"

namespace {

std::string point(int x, int y) { return std::to_string(x) + " " + std::to_string(y) + "\n"; }

// The tip window stands at (200, 100), a notice at (20, 20); a point of the scroll's first
// middle piece right of the text, and the tip window's next-tip button.
constexpr int TIP_X = 200, TIP_Y = 100, NOTICE_X = 20, NOTICE_Y = 20;
constexpr int PROBE_DX = 320, PROBE_DY = 60;
constexpr int NEXT_TIP_X = TIP_X + 258, NEXT_TIP_Y = TIP_Y + 300 - 14 - 24 + 8;
// The picture menu stands at the screen's corner: its strip from x 40, the dye tub's picture 28
// wide first, then the notice board's.
constexpr int SECOND_ENTRY_X = 40 + 28 + 12, STRIP_Y = 69;

TEST(PopupsRunTest, TipsPickersAndTheQueryAnswerTheShard) {
    kvtest::IsolatedProcess iso;
    const std::string hd = iso.file("hd");
    ASSERT_TRUE(kvtest::WritePlayInstall(hd));
    ASSERT_TRUE(kvtest::writeFile(hd + "/kv.cfg", "ShowTips=yes\n"));
    kvtest::PlayShardProcess shard;
    const std::string accounts = std::string(KV_SOURCE_DIR) + "/tools/shard/accounts.txt";
    ASSERT_TRUE(shard.start(KV_SHARD_BINARY, hd, accounts, iso.file(""))) << shard.problem();

    std::string run = kvtest::PlayIntoWorldSteps(true);
    run += "wait 3000\nsave-frame tip.ppm\n";
    run += "click left " + point(NEXT_TIP_X, NEXT_TIP_Y) + "wait 1500\nsave-frame next.ppm\n";
    run += "char fetch\nkey Enter\nwait 1500\nsave-frame fetch.ppm\n";
    run += "double-click left " + point(SECOND_ENTRY_X, STRIP_Y) + "wait 700\n";
    run += "char fetch\nkey Enter\nwait 1500\n";
    run += "click right " + point(150, 122) + "wait 700\n";
    run += "char carve\nkey Enter\nwait 1500\nsave-frame carve.ppm\n";
    run += "char Oak\nkey Enter\nwait 1000\nsave-frame carved.ppm\nclose\n";
    ASSERT_TRUE(kvtest::writeFile(iso.file("run.txt"), run));
    EXPECT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("run.txt")), 0);

    kvtest::SavedFrame tip, next, fetch, carve;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("tip.ppm"), tip, "popups_run_tip.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("next.ppm"), next, "popups_run_next.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("fetch.ppm"), fetch, "popups_run_fetch.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("carve.ppm"), carve, "popups_run_carve.png"));
    // The next text is the notice: the same scroll at (20, 20), the tip window gone.
    const uint16_t scroll = tip.at(TIP_X + PROBE_DX, TIP_Y + PROBE_DY);
    EXPECT_EQ(next.at(NOTICE_X + PROBE_DX, NOTICE_Y + PROBE_DY), scroll) << "the notice came";
    EXPECT_NE(next.at(TIP_X + PROBE_DX, TIP_Y + PROBE_DY), scroll) << "the tip window closed";
    EXPECT_NE(tip.at(NOTICE_X + PROBE_DX, NOTICE_Y + PROBE_DY), scroll) << "no notice at entry";

    ASSERT_TRUE(shard.waitForLog("session 1: ends", 8000)) << shard.log();
    const std::string log = shard.log();
    EXPECT_NE(log.find("the tip 0 was asked for (direction 1); tip 1 is sent"), std::string::npos) << log;
    EXPECT_NE(log.find("the tip 1 was asked for (direction 1); tip 2 is sent"), std::string::npos) << log;
    EXPECT_NE(log.find("Old Tamsin offers to fetch something"), std::string::npos) << log;
    EXPECT_NE(log.find("the menu 21 of 0x00000103 was answered: 2, graphic 0x02A0, hue 33"), std::string::npos) << log;
    EXPECT_NE(log.find("the menu 21 of 0x00000103 was answered: 0, graphic 0x0000, hue 0"), std::string::npos) << log;
    EXPECT_NE(log.find("the query 5 of 0x40000510 was answered with button 1: \"Oak\""), std::string::npos) << log;
}

}  // namespace
