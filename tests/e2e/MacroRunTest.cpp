// The real kvclient on the sample installation and the headless back end against kvshard --play:
// the sample's macros in play (F2 says a line that the shard echoes over the player, Ctrl+B
// bows, which the shard logs), then a macro made on the options window's macro page (Alt+O,
// tab 4, Add, F3 captured in the key field, Say chosen, a line typed, Okay): the macro file is
// written whole and F3 says the line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "support/ClientInstall.h"
#include "support/MacroFiles.h"
#include "support/PlayRun.h"
#include "support/SampleHues.h"
#include "support/SampleMacros.h"
#include "support/SampleOptions.h"
#include "support/TempDir.h"

namespace {

std::string xy(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
std::string point(int x, int y) { return xy(x, y) + "\n"; }

// The options window is centred on the 640 x 480 screen.
constexpr int WINDOW_W = 2 * kvtest::SAMPLE_OPTIONS_SIDE_WIDTH + 555, WINDOW_H = 480;
constexpr int WINDOW_X = (640 - WINDOW_W) / 2, WINDOW_Y = (480 - WINDOW_H) / 2;
// A point of tab 0 and of tab 4 clear of their number bars.
constexpr int TAB0_X = WINDOW_X + 10 + 5, TAB0_Y = WINDOW_Y + 45 + 40;
constexpr int TAB4_X = WINDOW_X + 10 + 5, TAB4_Y = WINDOW_Y + 45 + 4 * 66 + 40;
// The page's controls: Add, the key field, the first row's action chooser and its text field.
constexpr int ADD_X = WINDOW_X + 162 + 20, ADD_Y = WINDOW_Y + 111 + 10;
constexpr int KEY_X = WINDOW_X + 143 + 20, KEY_Y = WINDOW_Y + 163 + 10;
constexpr int CHOOSER_X = WINDOW_X + 130 + 10 + 4, CHOOSER_Y = WINDOW_Y + 220 + 14 + 4;
// The pop-up list opens at the chooser: its rows start under its top piece, 14 apart; "Say" is
// the second row, after "(NONE)".
constexpr int SAY_X = CHOOSER_X + 30, SAY_Y = CHOOSER_Y + kvtest::SAMPLE_MACRO_LIST_EDGE + 14 + 7;
constexpr int TEXT_X = CHOOSER_X + 140 + 4 + 20, TEXT_Y = CHOOSER_Y + 10;
constexpr int OKAY_X = WINDOW_X + kvtest::SAMPLE_OPTIONS_BUTTON_X[3] + 40, OKAY_Y = WINDOW_Y + kvtest::SAMPLE_OPTIONS_BUTTON_Y + 12;

// Speech over the player is drawn in colour 30 of the speech hue 690.
const uint16_t BARK_INK = kvtest::SampleHueColour(690, 30);

int inkOverPlayer(const kvtest::SavedFrame& f) {
    int n = 0;
    for (int y = 120; y < 200; ++y)
        for (int x = 160; x < 480; ++x) n += f.at(x, y) == BARK_INK;
    return n;
}

std::string macroFileUnder(const std::string& folder) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder + "/Desktop"))
        if (entry.path().filename() == "macros.txt") return entry.path().string();
    return std::string();
}

TEST(MacroRunTest, SampleMacrosPlayAndAMacroMadeOnThePageIsSavedAndPlays) {
    kvtest::IsolatedProcess iso;
    const std::string hd = iso.file("hd");
    ASSERT_TRUE(kvtest::WritePlayInstall(hd));
    ASSERT_TRUE(kvtest::writeFile(hd + "/kv.cfg", "SaveJournal=on\nJournalSaveFile=journal.txt\n"));
    kvtest::PlayShardProcess shard;
    const std::string accounts = std::string(KV_SOURCE_DIR) + "/tools/shard/accounts.txt";
    ASSERT_TRUE(shard.start(KV_SHARD_BINARY, hd, accounts, iso.file(""))) << shard.problem();

    std::string run = kvtest::PlayLogInSteps(true) + "click left " +
                      point(kvtest::PlayPoint::NEXT_X, kvtest::PlayPoint::NEXT_Y) +
                      "wait-title 15000 Aldric (\nwait 1000\nsave-frame world.ppm\n";
    // F2 says the sample's line; Ctrl+B bows.
    run += "key F2\nwait 1500\nsave-frame said.ppm\n";
    run += "key-down Ctrl\nkey B\nkey-up Ctrl\nwait 500\n";
    // Alt+O opens the options window; tab 4 is the macro page.
    run += "key-down Alt\nkey O\nkey-up Alt\nwait-pixel 8000 " + xy(TAB0_X, TAB0_Y) + " " +
           std::to_string(kvtest::SAMPLE_TAB_SHOWN) + "\nwait 300\n";
    run += "click left " + point(TAB4_X, TAB4_Y) + "wait-pixel 5000 " + xy(TAB4_X, TAB4_Y) + " " +
           std::to_string(kvtest::SAMPLE_TAB_SHOWN) + "\nwait 300\nsave-frame page.ppm\n";
    // Add, F3 into the key field, Say from the pop-up list, a line typed.
    run += "click left " + point(ADD_X, ADD_Y) + "wait 500\n";
    run += "click left " + point(KEY_X, KEY_Y) + "wait 300\nkey F3\nwait 300\n";
    run += "mouse-down left " + point(CHOOSER_X + 20, CHOOSER_Y + 10) + "wait 300\nsave-frame list.ppm\n";
    run += "mouse-move " + point(SAY_X, SAY_Y) + "wait 300\nmouse-up left " + point(SAY_X, SAY_Y) + "wait 500\n";
    run += "click left " + point(TEXT_X, TEXT_Y) + "wait 300\nchar Fare thee well\nwait 300\nsave-frame edited.ppm\n";
    // Okay applies and closes; F3 says the new line.
    run += "click left " + point(OKAY_X, OKAY_Y) + "wait 1000\nsave-frame okay.ppm\n";
    run += "key F3\nwait 1500\nsave-frame said2.ppm\nclose\n";
    ASSERT_TRUE(kvtest::writeFile(iso.file("run.txt"), run));
    EXPECT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("run.txt")), 0);

    kvtest::SavedFrame world, said, page, list, edited, okay, said2;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("world.ppm"), world, "macro_run_world.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("said.ppm"), said, "macro_run_said.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("page.ppm"), page, "macro_run_page.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("list.ppm"), list, "macro_run_list.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("edited.ppm"), edited, "macro_run_edited.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("okay.ppm"), okay, "macro_run_okay.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("said2.ppm"), said2, "macro_run_said_again.png"));

    // F2: the echo stands over the player, where no speech ink was before.
    EXPECT_EQ(inkOverPlayer(world), 0);
    EXPECT_GT(inkOverPlayer(said), 5 * 10) << "the letters of the line over the player";
    ASSERT_TRUE(shard.waitForLog("session 1: ends", 8000)) << shard.log();
    const std::string log = shard.log();
    EXPECT_NE(log.find("text command 0xC7: \"bow\""), std::string::npos) << log;
    const std::string journal = kvtest::readFile(iso.file("journal.txt"));
    EXPECT_NE(journal.find(std::string("Aldric: ") + kvtest::SAMPLE_MACRO_LINE), std::string::npos) << journal;
    EXPECT_NE(journal.find("Aldric: Fare thee well"), std::string::npos) << journal;

    // The page showed, the Add button among its controls; Okay closed the window.
    EXPECT_EQ(page.at(TAB4_X, TAB4_Y), kvtest::SAMPLE_TAB_SHOWN);
    EXPECT_NE(okay.at(TAB4_X, TAB4_Y), kvtest::SAMPLE_TAB_SHOWN);
    EXPECT_GT(inkOverPlayer(said2), 5 * 10);

    // The file was written whole: the sample's four macros and the new one.
    const std::string saved = macroFileUnder(hd);
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(kvtest::readFile(saved), kvtest::MacrosText({
                                           {"O", 0, 1, 0, {"Open Configuration"}},
                                           {"R", 0, 1, 0, {"Open Overview"}},
                                           {"F2", 0, 0, 0, {"Say Well met!"}},
                                           {"B", 1, 0, 0, {"Bow "}},
                                           {"F3", 0, 0, 0, {"Say Fare thee well"}},
                                       }));
}

}  // namespace
