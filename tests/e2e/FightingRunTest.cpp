// The real kvclient on the sample installation and the headless back end against kvshard --play:
// a character desktop holding the fighting style window shows it at the entry; the first style
// shows the sliders, and Apply sends the war-mode packet with the style and both values.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/ClientInstall.h"
#include "support/DesktopFile.h"
#include "support/PlayRun.h"
#include "support/SampleParty.h"
#include "support/TempDir.h"

namespace {

std::string xy(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
std::string point(int x, int y) { return xy(x, y) + "\n"; }

constexpr const char* DESKTOP = "Desktop/tester/Kestravel Test/Aldric/desktop.kvs";
constexpr uint32_t ALDRIC = 1;
// The fighting style window where the desktop puts it.
constexpr int FIGHT_X = 120, FIGHT_Y = 90;

std::string intoWorld() {
    return kvtest::PlayLogInSteps(true) + "click left " + point(kvtest::PlayPoint::NEXT_X, kvtest::PlayPoint::NEXT_Y) +
           "wait-title 15000 Aldric (\nwait 1000\n";
}

std::string waitFor(int x, int y, uint16_t colour) {
    return "wait-pixel 8000 " + xy(x, y) + " " + std::to_string(colour) + "\nwait 300\n";
}

struct FightingRun {
    kvtest::IsolatedProcess iso;
    kvtest::PlayShardProcess shard;
    std::string hd = iso.file("hd");

    // The sample installation with the character's desktop: the main window as large as the
    // game view, and the records given.
    bool start(kvtest::DesktopFileWriter desktop) {
        if (!kvtest::WritePlayInstall(hd)) return false;
        const std::filesystem::path file = hd + "/" + DESKTOP;
        std::error_code error;
        std::filesystem::create_directories(file.parent_path(), error);
        if (!kvtest::writeFile(file.string(), desktop.mainWindow({0, 0, 0, 0, 640, 480}, 0).bytes()))
            return false;
        const std::string accounts = std::string(KV_SOURCE_DIR) + "/tools/shard/accounts.txt";
        return shard.start(KV_SHARD_BINARY, hd, accounts, iso.file(""));
    }
    int run(const std::string& steps) {
        if (!kvtest::writeFile(iso.file("run.txt"), steps)) return -1;
        return kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("run.txt"));
    }
};

TEST(FightingRunTest, TheDesktopsFightingWindowAppliesTheFirstStyle) {
    FightingRun r;
    ASSERT_TRUE(r.start(kvtest::DesktopFileWriter(ALDRIC).fighting(FIGHT_X, FIGHT_Y, 0))) << r.shard.problem();
    using namespace kvtest::SampleParty;
    std::string steps = intoWorld();
    steps += waitFor(FIGHT_X + 10, FIGHT_Y + 40, FIGHTING_FACE) + "save-frame fighting.ppm\n";
    steps += "click left " + point(FIGHT_X + 151 + STYLE_BUTTON_WIDTH / 2, FIGHT_Y + 64 + STYLE_BUTTON_HEIGHT / 2) +
             "wait 500\nsave-frame chosen.ppm\n";
    steps += "click left " + point(FIGHT_X + 88 + PUSH_WIDTH / 2, FIGHT_Y + 178 + PUSH_HEIGHT / 2) + "wait 1000\nclose\n";
    EXPECT_EQ(r.run(steps), 0);
    EXPECT_TRUE(r.shard.waitForLog("war mode off (style 01 00 00)", 5000)) << r.shard.log();

    kvtest::SavedFrame fighting, chosen;
    ASSERT_TRUE(kvtest::ReadSavedFrame(r.iso.file("fighting.ppm"), fighting, "fighting_run_fighting.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(r.iso.file("chosen.ppm"), chosen, "fighting_run_chosen.png"));
    EXPECT_EQ(fighting.at(FIGHT_X + 10, FIGHT_Y + 40), FIGHTING_FACE);
    // The sliders show once the first style is chosen: the thumb stands at the track's start.
    EXPECT_NE(chosen.at(FIGHT_X + 92 + 6, FIGHT_Y + 107 + 6), fighting.at(FIGHT_X + 92 + 6, FIGHT_Y + 107 + 6));
}

}  // namespace
