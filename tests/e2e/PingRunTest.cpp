// The real kvclient on the sample installation and the headless back end against kvshard --play
// --ping-echo: on the shard list the Ping sort button pings the shard over UDP (the shard logs
// the twenty probes it echoed), and Next then logs in as before. The servers' ping port is UDP
// 12000: a CTest resource lock keeps it to one such run at a time.
#include <gtest/gtest.h>

#include <string>

#include "support/ClientInstall.h"
#include "support/PlayRun.h"
#include "support/SampleControls.h"
#include "support/TempDir.h"

namespace {

std::string at(int x, int y) { return std::to_string(x) + " " + std::to_string(y) + "\n"; }

// The shard list's Ping button: the list box stands at (150, 90) of the screen and its sort
// buttons 40 pixels above its bottom; Ping is the third, at 296.
constexpr int PING_X = 150 + 296 + 20, PING_Y = 90 + 316 - 40 + 8;

TEST(PingRunTest, ThePingSortButtonPingsTheShardAndNextLogsInAsBefore) {
    kvtest::IsolatedProcess iso;
    const std::string hd = iso.file("hd");
    ASSERT_TRUE(kvtest::WritePlayInstall(hd));
    kvtest::PlayShardProcess shard;
    ASSERT_TRUE(shard.start(KV_SHARD_BINARY, hd, std::string(KV_SOURCE_DIR) + "/tools/shard/accounts.txt", iso.file(""),
                            {"--ping-echo"}))
        << shard.problem();
    // Another program of this machine (a shard the developer runs) holding the port: no echo.
    if (shard.log().find("cannot echo pings") != std::string::npos) GTEST_SKIP() << shard.log();

    const std::string next = at(kvtest::PlayPoint::NEXT_X, kvtest::PlayPoint::NEXT_Y);
    std::string steps = "advance 200\nkey Tab\nchar tester\nkey Tab\nchar tarnwick\n" + kvtest::PlayBackgroundClick() +
                        "click left " + next + "wait-title 10000 tester\nwait 500\n";
    steps += "click left " + at(PING_X, PING_Y) + "wait 1000\nsave-frame pinged.ppm\n";
    steps += kvtest::PlayBackgroundClick() + "click left " + next + "wait-title 10000 (Kestravel\nwait 300\n";
    steps += kvtest::PlayBackgroundClick() + "click left " + next + "wait-title 15000 Aldric (\nwait 500\n";
    steps += "save-frame world.ppm\nclose\n";
    ASSERT_TRUE(kvtest::writeFile(iso.file("run.txt"), steps));
    EXPECT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("run.txt")), 0) << shard.log();

    EXPECT_TRUE(shard.waitForLog("ping: 20 probes echoed", 3000)) << shard.log();
    EXPECT_TRUE(shard.waitForLog("\"Aldric\" enters the world", 3000)) << shard.log();
    kvtest::SavedFrame pinged, world;
    EXPECT_TRUE(kvtest::ReadSavedFrame(iso.file("pinged.ppm"), pinged, "ping_run_shard_list.png"));
    EXPECT_TRUE(kvtest::ReadSavedFrame(iso.file("world.ppm"), world, "ping_run_world.png"));
}

}  // namespace
