// The real kvclient on the sample installation and the headless back end against kvshard --play:
// Aldric's first login opens the new-player desktop (the window takes the desktop's work area,
// the radar goes beside the game view, the backpack is asked for and its window opens beside
// the view); closing the window saves the character's desktop, which reads back with the test's
// own parser; and a desktop the test writes puts the radar at its saved place.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/ClientInstall.h"
#include "support/DesktopFile.h"
#include "support/GumpArtWriter.h"
#include "support/PlayRun.h"
#include "support/SampleDesktop.h"
#include "support/TempDir.h"

namespace {

std::string xy(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
std::string point(int x, int y) { return xy(x, y) + "\n"; }

// Into the world with the first character.
std::string intoWorld(bool typeName) {
    return kvtest::PlayLogInSteps(typeName) + "click left " + point(kvtest::PlayPoint::NEXT_X, kvtest::PlayPoint::NEXT_Y) +
           "wait-title 15000 Aldric (\n";
}

// The radar (art 5010, 150 x 150 in the sample installation): its left column is the frame's rim.
constexpr int RADAR_SIZE = 150;
const uint16_t RIM = kvtest::FrameColours{}.rim;
// The game view is 640 x 480; a window moved beside it goes 5 pixels past its edge.
constexpr int BESIDE_X = 645, BESIDE_Y = 485;
constexpr const char* DESKTOP = "Desktop/tester/Kestravel Test/Aldric/desktop.kvs";
constexpr uint32_t ALDRIC = 1;
constexpr uint32_t ALDRICS_BACKPACK = 0x40000401;

TEST(DesktopRunTest, TheNewPlayerDesktopOpensIsSavedAtTheCloseAndASavedOnePlacesTheRadar) {
    kvtest::IsolatedProcess iso;
    const std::string hd = iso.file("hd");
    ASSERT_TRUE(kvtest::WritePlayInstall(hd, true));
    kvtest::PlayShardProcess shard;
    const std::string accounts = std::string(KV_SOURCE_DIR) + "/tools/shard/accounts.txt";
    ASSERT_TRUE(shard.start(KV_SHARD_BINARY, hd, accounts, iso.file(""))) << shard.problem();

    // The first login: the radar beside the view (below it: the new-player desktop has it low
    // on the screen), and the backpack's window right of the view once the shard opened it.
    using namespace kvtest::SampleDesktop;
    const int radarY = BESIDE_Y, radarX = RADAR_X;
    const int packX = BESIDE_X, packY = CONTAINER_Y;
    std::string run = intoWorld(true);
    run += "wait-pixel 10000 " + xy(radarX, radarY + RADAR_SIZE / 2) + " " + std::to_string(RIM) + "\n";
    run += "wait-pixel 15000 " + xy(packX + 50, packY + 50) + " " + std::to_string(BACKPACK_GUMP_FACE) + "\n";
    run += "wait 200\nsave-frame desktop.ppm\nclose\n";
    ASSERT_TRUE(kvtest::writeFile(iso.file("first.txt"), run));
    EXPECT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("first.txt")), 0);
    kvtest::SavedFrame first;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("desktop.ppm"), first, "desktop_run_new_player.png"));
    EXPECT_GT(first.width, 640) << "the window took the desktop's work area";
    EXPECT_EQ(first.at(radarX, radarY + RADAR_SIZE / 2), RIM);
    EXPECT_EQ(first.at(radarX + RADAR_SIZE - 1, radarY + RADAR_SIZE / 2), RIM);
    EXPECT_EQ(first.at(packX + 50, packY + 50), BACKPACK_GUMP_FACE);
    EXPECT_EQ(first.at(packX + BACKPACK_GUMP_WIDTH - 1, packY + 50), 0x1084) << "the window's rim";
    ASSERT_TRUE(shard.waitForLog("session 1: ends", 5000)) << shard.log();
    EXPECT_NE(shard.log().find("session 1: the backpack 0x40000401 opens"), std::string::npos) << shard.log();
    EXPECT_NE(shard.log().find("session 1: the paperdoll of 0x00000001 opens"), std::string::npos) << shard.log();
    EXPECT_NE(shard.log().find("session 1: 0x34 type 4 for 0x00000001"), std::string::npos) << shard.log();

    // The close saved the character's desktop: the radar where it stood, the main window, the
    // backpack's window.
    kvtest::DesktopFileRead saved;
    std::string error;
    ASSERT_TRUE(kvtest::ParseDesktopFile(kvtest::readFile(hd + "/" + DESKTOP), saved, error)) << error;
    EXPECT_EQ(saved.serial, ALDRIC);
    const auto radars = saved.ofType(15);
    ASSERT_EQ(radars.size(), 1u);
    EXPECT_EQ(radars[0].fields, (std::vector<int64_t>{radarX, radarY, 1}));
    const auto containers = saved.ofType(3);
    ASSERT_EQ(containers.size(), 1u);
    EXPECT_EQ(containers[0].fields, (std::vector<int64_t>{packX, packY, ALDRICS_BACKPACK, 0}));
    const auto windows = saved.ofType(16);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].fields[4], first.width);
    EXPECT_EQ(windows[0].fields[5], first.height);

    // A desktop of the test's own: the window as large as the game view, the radar at a place of
    // its own over the view.
    constexpr int SAVED_RADAR_X = 300, SAVED_RADAR_Y = 40;
    const std::string own = kvtest::DesktopFileWriter(ALDRIC)
                                .radar(SAVED_RADAR_X, SAVED_RADAR_Y, 1)
                                .mainWindow({0, 0, 0, 0, 640, 480}, 0)
                                .bytes();
    ASSERT_TRUE(kvtest::writeFile(hd + "/" + DESKTOP, own));
    std::string again = intoWorld(false);
    again += "wait-pixel 10000 " + xy(SAVED_RADAR_X, SAVED_RADAR_Y + RADAR_SIZE / 2) + " " + std::to_string(RIM) +
             "\nwait 200\nsave-frame saved.ppm\nclose\n";
    ASSERT_TRUE(kvtest::writeFile(iso.file("again.txt"), again));
    EXPECT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("again.txt")), 0);
    kvtest::SavedFrame second;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("saved.ppm"), second, "desktop_run_saved.png"));
    EXPECT_EQ(second.width, 640);
    EXPECT_EQ(second.height, 480);
    EXPECT_EQ(second.at(SAVED_RADAR_X, SAVED_RADAR_Y + RADAR_SIZE / 2), RIM);
    EXPECT_EQ(second.at(SAVED_RADAR_X + RADAR_SIZE - 1, SAVED_RADAR_Y + RADAR_SIZE / 2), RIM);
    EXPECT_NE(first.at(SAVED_RADAR_X, SAVED_RADAR_Y + RADAR_SIZE / 2), RIM) << "not where the first run had it";
}

}  // namespace
