// The real kvclient on the sample installation and the headless back end against kvshard
// --play: status bars torn off the world show the shard's numbers, dock and close together,
// the player's small bar opens its full bar, the pet's bar renames the pet, and a stack of
// coins is split by the amount chooser.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/ClientInstall.h"
#include "support/PlayRun.h"
#include "support/SampleStatus.h"
#include "support/TempDir.h"

namespace {

using kvtest::SampleStatus::BAR_BACKGROUND;
using kvtest::SampleStatus::FULL_FACE;
using kvtest::SampleStatus::HITS_FILL;
using kvtest::SampleStatus::OTHER_SMALL;
using kvtest::SampleStatus::PLAYER_SMALL;

std::string at(int x, int y) { return std::to_string(x) + " " + std::to_string(y) + "\n"; }

// Figures on the screen at the start: Mirela 5 cells east and 2 north of the player, Brannoc 4
// west and 1 south, the pet 2 west and 3 north, the coin pile 3 east and 2 south.
constexpr int PLAYER_X = 318, PLAYER_Y = 200;
constexpr int MIRELA_X = 472, MIRELA_Y = 266;
constexpr int BRANNOC_X = 208, BRANNOC_Y = 134;
constexpr int PET_X = 342, PET_Y = 112;
constexpr int COINS_X = 340, COINS_Y = 357;
constexpr int SMALL_W = kvtest::SampleStatus::SMALL_WIDTH, SMALL_H = kvtest::SampleStatus::SMALL_HEIGHT;

// A press on a figure, a drag to (x, y) and the release there: the bar's middle under it.
std::string drag(int fromX, int fromY, int x, int y) {
    return "mouse-move " + at(fromX, fromY) + "mouse-down left " + at(fromX, fromY) + "wait 100\nmouse-move " +
           at(fromX + 8, fromY + 8) + "wait 200\nmouse-move " + at(x, y) + "wait 300\nmouse-up left " + at(x, y) +
           "wait 600\n";
}

struct BarsRun {
    kvtest::IsolatedProcess iso;
    kvtest::PlayShardProcess shard;
    std::string hd = iso.file("hd");

    bool start() {
        if (!kvtest::WritePlayInstall(hd)) return false;
        const std::string accounts = std::string(KV_SOURCE_DIR) + "/tools/shard/accounts.txt";
        return shard.start(KV_SHARD_BINARY, hd, accounts, iso.file(""));
    }
    int run(const std::string& steps) {
        const std::string all = kvtest::PlayIntoWorldSteps(true) + "wait 1000\n" + steps + "close\n";
        if (!kvtest::writeFile(iso.file("run.txt"), all)) return -1;
        return kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("run.txt"));
    }
    bool frame(const char* name, kvtest::SavedFrame& out, const std::string& review) {
        return kvtest::ReadSavedFrame(iso.file(name), out, review);
    }
};

int count(const kvtest::SavedFrame& f, uint16_t colour, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) n += f.at(x, y) == colour;
    return n;
}

TEST(StatusBarsRunTest, TornOffBarsShowTheShardsNumbersDockAndCloseTogether) {
    BarsRun r;
    ASSERT_TRUE(r.start()) << r.shard.problem();
    // Mirela's bar with its middle at (100, 300); Brannoc's dropped just right of it.
    const int mx = 100, my = 300;
    std::string steps = drag(MIRELA_X, MIRELA_Y, mx, my) + "save-frame mirela.ppm\n";
    steps += drag(BRANNOC_X, BRANNOC_Y, mx + SMALL_W - 6, my + 3) + "save-frame docked.ppm\n";
    steps += "click right " + at(mx, my) + "wait 600\nsave-frame closed.ppm\n";
    EXPECT_EQ(r.run(steps), 0);
    kvtest::SavedFrame mirela, docked, closed;
    ASSERT_TRUE(r.frame("mirela.ppm", mirela, "status_run_mirela.png"));
    ASSERT_TRUE(r.frame("docked.ppm", docked, "status_run_docked.png"));
    ASSERT_TRUE(r.frame("closed.ppm", closed, "status_run_closed.png"));
    // Mirela's small bar (in her notoriety's hue): its face under the pointer, her name in its
    // text band, and hits 15 of 30 as 54 of the bar's 109 columns.
    const int bx = mx - SMALL_W / 2, by = my - SMALL_H / 2;
    const uint16_t face = mirela.at(bx + 2, by + 2);
    EXPECT_NE(face, OTHER_SMALL) << "hued";
    EXPECT_GT(count(mirela, face, bx, by, bx + SMALL_W, by + SMALL_H), SMALL_W * SMALL_H / 2);
    EXPECT_GT(SMALL_W * 12 - count(mirela, face, bx + 16, by + 14, bx + SMALL_W - 2, by + 26), 30) << "the name";
    EXPECT_EQ(count(mirela, HITS_FILL, bx + 34, by + 43, bx + 34 + 109, by + 44), 54);
    EXPECT_EQ(count(mirela, BAR_BACKGROUND, bx + 34, by + 43, bx + 34 + 109, by + 44), 109 - 54);
    // Brannoc's bar snapped to its right side, edge to edge.
    EXPECT_EQ(docked.at(bx + SMALL_W + 2, by + 2), face);
    EXPECT_EQ(docked.at(bx + SMALL_W - 3, by + 2), face) << "Mirela's stays where it was";
    EXPECT_EQ(count(docked, HITS_FILL, bx + SMALL_W + 34, by + 43, bx + SMALL_W + 34 + 109, by + 44), 54);
    // The right click closed both, and each stopped its mobile's updates.
    EXPECT_LT(count(closed, face, bx, by, bx + 2 * SMALL_W, by + SMALL_H), SMALL_W * SMALL_H / 10);
    ASSERT_TRUE(r.shard.waitForLog("status updates stop (0xBF 0x0C) for 0x00000101", 5000)) << r.shard.log();
    const std::string log = r.shard.log();
    EXPECT_NE(log.find("status updates stop (0xBF 0x0C) for 0x00000102"), std::string::npos) << log;
    EXPECT_NE(log.find("0x34 type 4 for 0x00000102"), std::string::npos) << log;
}

TEST(StatusBarsRunTest, ThePlayersBarThePetsRenameAndTheStackGump) {
    BarsRun r;
    ASSERT_TRUE(r.start()) << r.shard.problem();
    std::string steps = drag(PLAYER_X, PLAYER_Y, 320, 420) + "save-frame player.ppm\n";
    steps += "double-click left " + at(320, 420) + "wait 600\nsave-frame full.ppm\n";
    steps += drag(PET_X, PET_Y, 540, 60) + "save-frame pet.ppm\n";
    for (int i = 0; i < 7; ++i) steps += "key Backspace\n";
    steps += "char Shadow\nkey Enter\nwait 800\nsave-frame renamed.ppm\n";
    steps += drag(COINS_X, COINS_Y, 400, 250) + "save-frame stack.ppm\n";
    steps += "char 10\nkey Enter\nwait 800\nsave-frame split.ppm\n";
    EXPECT_EQ(r.run(steps), 0);
    kvtest::SavedFrame player, full, pet, renamed, stack, split;
    ASSERT_TRUE(r.frame("player.ppm", player, "status_run_player.png"));
    ASSERT_TRUE(r.frame("full.ppm", full, "status_run_full.png"));
    ASSERT_TRUE(r.frame("pet.ppm", pet, "status_run_pet.png"));
    ASSERT_TRUE(r.frame("renamed.ppm", renamed, "status_run_renamed.png"));
    ASSERT_TRUE(r.frame("stack.ppm", stack, "status_run_stack.png"));
    ASSERT_TRUE(r.frame("split.ppm", split, "status_run_split.png"));
    // The player's small bar: no name, hits 55 of 60 (99 columns), mana 25 of 30 (90).
    const int px = 320 - SMALL_W / 2, py = 420 - SMALL_H / 2;
    EXPECT_EQ(player.at(px + 2, py + 2), PLAYER_SMALL);
    EXPECT_EQ(count(player, HITS_FILL, px + 34, py + 17, px + 34 + 109, py + 18), 99);
    EXPECT_EQ(count(player, HITS_FILL, px + 34, py + 30, px + 34 + 109, py + 31), 90);
    // The double click shows the full bar where the small one was made (over the player):
    // its face, and the shard's numbers in its text rows.
    EXPECT_EQ(count(full, PLAYER_SMALL, 0, 0, 640, 480), 0) << "the small look is gone";
    int fx = -1, fy = -1;
    for (int y = 0; y < 480 && fx < 0; ++y)
        for (int x = 0; x < 640; ++x)
            if (full.at(x, y) == FULL_FACE) {
                fx = x - 1, fy = y - 1;
                break;
            }
    ASSERT_GE(fx, 0) << "the full bar";
    const int faceOnly = count(full, FULL_FACE, fx + 2, fy + 2, fx + 80, fy + 40);
    EXPECT_EQ(faceOnly, 78 * 38) << "no text left of the texts";
    for (const int row : {43, 62, 74, 86, 98, 110}) {
        SCOPED_TRACE(row);
        EXPECT_LT(count(full, FULL_FACE, fx + 86, fy + row, fx + 130, fy + row + 10), 44 * 10) << "a text";
    }
    // The pet's bar opened its name field; the new name went to the shard, which answered it.
    ASSERT_TRUE(r.shard.waitForLog("rename (0x75) of 0x00000104 to \"Shadow\"", 5000)) << r.shard.log();
    const int qx = 540 - SMALL_W / 2, qy = 60 - SMALL_H / 2;
    const uint16_t petFace = pet.at(qx + 2, qy + 2);
    EXPECT_GT(count(pet, petFace, qx, qy, qx + SMALL_W, qy + SMALL_H), SMALL_W * SMALL_H / 2);
    EXPECT_GT(SMALL_W * 14 - count(renamed, petFace, qx + 13, qy + 12, qx + SMALL_W, qy + 26), 30)
        << "the name shows in the field";
    // The coins: the amount chooser at the pointer, and 10 of the 25 picked up.
    EXPECT_GT(count(stack, kvtest::SampleStatus::STACK_FACE, 0, 0, 640, 480), 1000);
    ASSERT_TRUE(r.shard.waitForLog("pick up (0x07) 0x40000102 amount 10", 5000)) << r.shard.log();
    EXPECT_EQ(count(split, kvtest::SampleStatus::STACK_FACE, 0, 0, 640, 480), 0) << "the chooser closed";
}

}  // namespace
