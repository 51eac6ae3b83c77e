// The real kvclient on the sample installation and the headless back end against kvshard --play:
// a double click on the notice board by the town sign shows the notice; one on the dye tub opens
// the hue dialog, where a swatch and OK send the hue the shard logs; "rename" said in the world
// asks for a line, and the next line typed is the answer the shard logs; "news" opens the
// shard's news page with the desktop's opener (a stand-in first in the search path records it).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "support/ClientInstall.h"
#include "support/EnvScope.h"
#include "support/PlayRun.h"
#include "support/SampleStart.h"
#include "support/SampleWorld.h"
#include "support/TempDir.h"

namespace {

uint16_t rgb(int r, int g, int b) { return uint16_t(r << 10 | g << 5 | b); }
// The notice board's pinned sheet and the dye in the tub, as the sample art draws them.
const uint16_t SHEET = rgb(28, 27, 22);
const uint16_t DYE = rgb(4, 8, 26);

std::string xy(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
std::string point(int x, int y) { return xy(x, y) + "\n"; }

// The notice (gump art 2330) is a 300 x 240 panel of this face in the sample installation, and
// a pixel of it clear of the text; the text is whatever is drawn on it but the face and its
// bevel's light and dark edges.
constexpr uint16_t NOTICE_FACE = 0x2529, NOTICE_LIGHT = 0x4E73, NOTICE_DARK = 0x0842;
constexpr int NOTICE_PROBE_X = 380, NOTICE_PROBE_Y = 320;

// The hue dialog: its face (260 x 180 in the sample installation) centred on the screen (the
// window takes the desktop's work area as the new-player desktop opens); a swatch of the
// palette and OK in it (the dialog's own coordinates).
constexpr int DIALOG_W = 260, DIALOG_H = 180;
constexpr int SWATCH_X = 34 + 8 * 3 + 4, SWATCH_Y = 34 + 8 * 2 + 4;  // row 2, column 3
constexpr int OK_X = 208 + 20, OK_Y = 138 + 11;
// Row 2, column 3 of the palette's page 1 (the dialog opens on the page of hue 3).
constexpr int SWATCH_HUE = (2 * 20 + 3) * 5 + 1 + 2;
constexpr uint16_t DIALOG_FACE = 0x2108;

TEST(PlayWindowsRunTest, TheBoardTheTubAndTheWordsOpenTheirWindowsAndTheShardGetsTheAnswers) {
    kvtest::IsolatedProcess iso;
    const std::string hd = iso.file("hd");
    ASSERT_TRUE(kvtest::WritePlayInstall(hd));
    kvtest::PlayShardProcess shard;
    const std::string accounts = std::string(KV_SOURCE_DIR) + "/tools/shard/accounts.txt";
    ASSERT_TRUE(shard.start(KV_SHARD_BINARY, hd, accounts, iso.file(""))) << shard.problem();

    // The first run finds the board and the tub in the world view.
    ASSERT_TRUE(kvtest::writeFile(iso.file("look.txt"), kvtest::PlayIntoWorldSteps(true) + "close\n"));
    ASSERT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("look.txt")), 0);
    kvtest::SavedFrame world;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("world.ppm"), world, "play_windows_world.png"));
    int boardX = 0, boardY = 0, tubX = 0, tubY = 0;
    ASSERT_TRUE(kvtest::CentreOfColour(world, SHEET, boardX, boardY)) << "the notice board is in view";
    ASSERT_TRUE(kvtest::CentreOfColour(world, DYE, tubX, tubY)) << "the dye tub is in view";
    EXPECT_LT(boardX, 320) << "west of the player, off the street the runs walk";
    EXPECT_LT(tubX, 320);
    ASSERT_TRUE(shard.waitForLog("session 1: ends", 5000)) << shard.log();
    const int DIALOG_X = (world.width - DIALOG_W) / 2, DIALOG_Y = (world.height - DIALOG_H) / 2;

    // A stand-in opener, first in the search path, records the address it is given.
    kvtest::TempDir bin;
    const std::string record = bin.file("opened");
    {
        std::ofstream script(bin.file("xdg-open"));
        script << "#!/bin/sh\nprintf '%s' \"$1\" > '" << record << ".part' && mv '" << record << ".part' '" << record
               << "'\n";
    }
    ASSERT_EQ(std::system(("chmod +x '" + bin.file("xdg-open") + "'").c_str()), 0);
    kvtest::EnvScope path;
    const char* oldPath = std::getenv("PATH");
    path.set("PATH", bin.path() + ":" + (oldPath ? oldPath : "/usr/bin:/bin"));

    std::string run = kvtest::PlayIntoWorldSteps(false);
    // The board: its notice at the sign window's place.
    run += "double-click left " + point(boardX, boardY);
    run += "wait-pixel 5000 " + xy(NOTICE_PROBE_X, NOTICE_PROBE_Y) + " " + std::to_string(NOTICE_FACE) +
           "\nwait 200\nsave-frame sign.ppm\n";
    // The tub: the hue dialog, a swatch, OK.
    run += "double-click left " + point(tubX, tubY);
    run += "wait-pixel 5000 " + xy(DIALOG_X + 10, DIALOG_Y + 10) + " " + std::to_string(DIALOG_FACE) +
           "\nwait 200\nsave-frame hues.ppm\n";
    run += "click left " + point(DIALOG_X + SWATCH_X, DIALOG_Y + SWATCH_Y) + "wait 200\n";
    run += "click left " + point(DIALOG_X + OK_X, DIALOG_Y + OK_Y) + "wait 500\nsave-frame picked.ppm\n";
    // The words: "rename" and the answer; "news".
    run += "char rename\nkey Enter\nwait 1500\nchar Rex\nkey Enter\nwait 1000\n";
    run += "char news\nkey Enter\nwait 1500\nclose\n";
    ASSERT_TRUE(kvtest::writeFile(iso.file("run.txt"), run));
    EXPECT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("run.txt")), 0);

    kvtest::SavedFrame sign, hues, picked;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("sign.ppm"), sign, "play_windows_sign.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("hues.ppm"), hues, "play_windows_hues.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("picked.ppm"), picked, "play_windows_picked.png"));
    // The notice is the sign window at 100, 100: its face, the text in three lines of ink on it,
    // and the world where it is not.
    EXPECT_EQ(sign.at(NOTICE_PROBE_X, NOTICE_PROBE_Y), NOTICE_FACE);
    EXPECT_EQ(sign.at(110, 330), NOTICE_FACE);
    EXPECT_NE(world.at(NOTICE_PROBE_X, NOTICE_PROBE_Y), NOTICE_FACE);
    // The lines may touch (descenders): the ink's height tells their number (the sample's text
    // font advances 12 or 13 pixels a line; two lines reach 26 at most).
    int top = -1, bottom = -1;
    for (int y = 100; y < 340; ++y)
        for (int x = 100; x < 400; ++x)
            if (const uint16_t p = sign.at(x, y); p != NOTICE_FACE && p != NOTICE_LIGHT && p != NOTICE_DARK) {
                if (top < 0) top = y;
                bottom = y;
            }
    ASSERT_GE(top, 100) << "the notice's text";
    EXPECT_GT(bottom - top + 1, 2 * 13) << "three lines";
    EXPECT_LE(bottom - top + 1, 3 * 13 + 2);
    EXPECT_EQ(sign.at(420, 360), world.at(420, 360)) << "outside the notice the view is as it was";
    EXPECT_EQ(hues.at(DIALOG_X + 10, DIALOG_Y + 10), DIALOG_FACE);
    EXPECT_NE(picked.at(DIALOG_X + 10, DIALOG_Y + 10), DIALOG_FACE) << "OK closed the dialog";

    ASSERT_TRUE(shard.waitForLog("session 2: ends", 5000)) << shard.log();
    const std::string log = shard.log();
    EXPECT_NE(log.find("session 2: the notice board shows its notice"), std::string::npos) << log;
    EXPECT_NE(log.find("session 2: the object 0x40000104 takes hue " + std::to_string(SWATCH_HUE)), std::string::npos)
        << log;
    EXPECT_NE(log.find("session 2: the prompt 1 was answered (type 1): \"Rex\""), std::string::npos) << log;
    std::string opened;
    for (int i = 0; i < 200 && opened.empty(); ++i) {
        std::ifstream in(record);
        std::getline(in, opened, '\0');
        if (opened.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(opened, "https://kestravel.invalid/news");
}

}  // namespace
