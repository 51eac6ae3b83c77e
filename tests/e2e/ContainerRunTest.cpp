// The real kvclient on the sample installation and the headless back end against kvshard
// --play: a double click on the pack by the start opens its window with the ring in it; the
// ring is dragged out beside the player (the shard logs the drop and the ring lies there), the
// player walks two steps east, the ring is dragged from the ground onto Mirela, which opens the
// secure trade; ticking the own box has Mirela agree and the trade ends with the exchange.
#include <gtest/gtest.h>

#include <string>

#include "support/ClientInstall.h"
#include "support/PlayRun.h"
#include "support/SampleContainers.h"
#include "support/SampleDesktop.h"
#include "support/TempDir.h"

namespace {

namespace SC = kvtest::SampleContainers;

std::string at(int x, int y) { return std::to_string(x) + " " + std::to_string(y) + "\n"; }

// The screen at the start: the pack by the start two cells east and one south of the player;
// its window opens at the first cascade place (32, 32), the ring at (60, 80) in it.
constexpr int PACK_X = 340, PACK_Y = 300;
constexpr int WINDOW_X = 32, WINDOW_Y = 32;
constexpr int RING_IN_WINDOW_X = WINDOW_X + 60 + 3, RING_IN_WINDOW_Y = WINDOW_Y + 80 + 7;
// The release that puts the ring on cell (75, 79), one west and one south of the start: the
// ground is picked 15 pixels up and left of the pointer (a 14 x 14 picture).
constexpr int GROUND_DROP_X = 289, GROUND_DROP_Y = 243;
// The ring there after two steps east (the pack's window closed), and Mirela then.
constexpr int RING_X = 227, RING_Y = 209;
constexpr int MIRELA_X = 428, MIRELA_Y = 222;
// The trade window opens at the screen's corner: the own box at (52, 29).
constexpr int OWN_BOX_X = 60, OWN_BOX_Y = 37;

// A press, a move past the drag threshold, the move to (x, y) and the release there.
std::string drag(int fromX, int fromY, int x, int y) {
    return "mouse-move " + at(fromX, fromY) + "mouse-down left " + at(fromX, fromY) + "wait 100\nmouse-move " +
           at(fromX + 8, fromY + 8) + "wait 300\nmouse-move " + at(x, y) + "wait 300\nmouse-up left " + at(x, y) +
           "wait 800\n";
}

int count(const kvtest::SavedFrame& f, uint16_t colour, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) n += f.at(x, y) == colour;
    return n;
}

TEST(ContainerRunTest, ThePackTheRingOnTheGroundAndTheTradeWithMirela) {
    kvtest::IsolatedProcess iso;
    kvtest::PlayShardProcess shard;
    const std::string hd = iso.file("hd");
    ASSERT_TRUE(kvtest::WritePlayInstall(hd));
    ASSERT_TRUE(shard.start(KV_SHARD_BINARY, hd, std::string(KV_SOURCE_DIR) + "/tools/shard/accounts.txt", iso.file("")))
        << shard.problem();
    std::string steps = kvtest::PlayIntoWorldSteps(true) + "wait 1000\n";
    steps += "double-click left " + at(PACK_X, PACK_Y) + "wait 1000\nsave-frame pack.ppm\n";
    steps += drag(RING_IN_WINDOW_X, RING_IN_WINDOW_Y, GROUND_DROP_X, GROUND_DROP_Y) + "save-frame ground.ppm\n";
    // A right click closes the pack's window (it would cover the ring after the walk).
    steps += "click right " + at(WINDOW_X + 20, WINDOW_Y + 20) + "wait 600\n";
    const std::string east = at(kvtest::PlayPoint::EAST_X, kvtest::PlayPoint::EAST_Y);
    const std::string pause = "wait " + std::to_string(kvtest::PlayPoint::STEP_PAUSE_MS) + "\n";
    for (int i = 0; i < 2; ++i) steps += "mouse-move " + east + "mouse-down right " + east + "mouse-up right " + east + pause;
    steps += "wait 800\nsave-frame walked.ppm\n";
    steps += drag(RING_X, RING_Y, MIRELA_X, MIRELA_Y) + "wait 500\nsave-frame trade.ppm\n";
    steps += "click left " + at(OWN_BOX_X, OWN_BOX_Y) + "wait 1000\nsave-frame done.ppm\nclose\n";
    ASSERT_TRUE(kvtest::writeFile(iso.file("run.txt"), steps));
    EXPECT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("run.txt")), 0);
    kvtest::SavedFrame pack, ground, walked, trade, done;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("pack.ppm"), pack, "container_run_pack.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("ground.ppm"), ground, "container_run_ground.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("walked.ppm"), walked, "container_run_walked.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("trade.ppm"), trade, "container_run_trade.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("done.ppm"), done, "container_run_done.png"));
    const std::string log = shard.log();
    // The pack's window: its art, and the ring at its place in it.
    EXPECT_NE(log.find("the container 0x40000101 opens with 2 items"), std::string::npos) << log;
    EXPECT_EQ(pack.at(WINDOW_X + 50, WINDOW_Y + 50), kvtest::SampleDesktop::BACKPACK_GUMP_FACE);
    EXPECT_EQ(pack.at(RING_IN_WINDOW_X, RING_IN_WINDOW_Y), SC::RING_COLOUR);
    // Out on the ground beside the player: logged, and drawn there (no longer in the window).
    EXPECT_NE(log.find("drop (0x08) of 0x40000801 on the ground at 75,79"), std::string::npos) << log;
    EXPECT_GT(count(ground, SC::RING_COLOUR, 240, 200, 300, 260), 40);
    EXPECT_EQ(count(ground, SC::RING_COLOUR, WINDOW_X, WINDOW_Y, WINDOW_X + kvtest::SampleDesktop::BACKPACK_GUMP_WIDTH,
                    WINDOW_Y + kvtest::SampleDesktop::BACKPACK_GUMP_HEIGHT),
              0);
    EXPECT_GT(count(walked, SC::RING_COLOUR, RING_X - 10, RING_Y - 15, RING_X + 20, RING_Y + 15), 40);
    // Onto Mirela: the trade window with the ring on the player's side and her apple.
    EXPECT_NE(log.find("a trade with Mirela opens, 0x40000801 offered"), std::string::npos) << log;
    EXPECT_GT(count(trade, SC::TRADE_FACE, 0, 0, SC::TRADE_WIDTH, SC::TRADE_HEIGHT), 20000);
    EXPECT_GT(count(trade, SC::RING_COLOUR, 46, 88, 46 + SC::WELL_WIDTH, 88 + SC::WELL_HEIGHT), 40);
    EXPECT_GT(count(trade, SC::APPLE_COLOUR, 192, 71, 192 + SC::WELL_WIDTH, 71 + SC::WELL_HEIGHT), 40);
    // The tick: both ticked, the window goes, the exchange is logged.
    ASSERT_TRUE(shard.waitForLog("the trade ends: 0x40000801 for Mirela's apple 0x40000812", 5000)) << shard.log();
    EXPECT_NE(shard.log().find("the player's box ticked, Mirela's ticked"), std::string::npos);
    EXPECT_EQ(count(done, SC::TRADE_FACE, 0, 0, SC::TRADE_WIDTH, SC::TRADE_HEIGHT), 0) << "the window went";
}

}  // namespace
