// The real kvclient on the sample installation and the headless back end against kvshard --play:
// a double click on the player, then the paperdoll's Skills button, asks the shard for the
// skills (0x34 type 5) and opens the skills window with "Miscellaneous"; the group opens, a lock
// change and a skill use reach the shard; New Group, renamed by two clicks, takes a dragged
// skill, and the character's "skillgrp.mul" holds it; a second run shows the two groups.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/ClientInstall.h"
#include "support/PlayRun.h"
#include "support/SamplePaperdoll.h"
#include "support/SampleSkills.h"
#include "support/SkillFileWriter.h"
#include "support/TempDir.h"

namespace {

std::string xy(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
std::string point(int x, int y) { return xy(x, y) + "\n"; }

// The paperdoll at the screen's right edge and its Skills button.
constexpr int DOLL_X = 640 - 262;
int skillsX() { return DOLL_X + 185 + kvtest::SAMPLE_PAPERDOLL_BUTTON_W / 2; }
int skillsY() { return 151 + kvtest::SAMPLE_PAPERDOLL_BUTTON_H / 2; }
// The skills window at 100, 100: its list from 28, 74, rows of 17.
constexpr int WX = 100, WY = 100;
int rowY(int row) { return WY + 74 + row * 17 + 6; }
constexpr int ARROW_X = WX + 28 + 4, NAME_X = WX + 28 + 24, SKILL_X = WX + 28 + 30;

// The skill numbers in name order, as the window lists them.
std::vector<int> sortedSkills() {
    std::vector<int> order;
    for (int i = 0; i < kvtest::SAMPLE_SKILL_COUNT; ++i) order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [](int a, int b) {
        return std::strcmp(kvtest::SAMPLE_SKILLS[a].name, kvtest::SAMPLE_SKILLS[b].name) < 0;
    });
    return order;
}

std::string intoWorldAndSkills(bool typeName) {
    std::string run = kvtest::PlayLogInSteps(typeName) + "click left " +
                      point(kvtest::PlayPoint::NEXT_X, kvtest::PlayPoint::NEXT_Y) +
                      "wait-title 15000 Aldric (\nwait 1000\n";
    run += "double-click left 318 200\nwait 1500\n";
    run += "click left " + point(skillsX(), skillsY()) + "wait 2000\nsave-frame skills.ppm\n";
    return run;
}

// Pixels of a row's name area (the list's left to 150 pixels on) whose colour does not occur
// in the same area of an empty row of the first frame: the ink of a name.
int inkOfRow(const kvtest::SavedFrame& f, const kvtest::SavedFrame& plain, int row, int emptyRow) {
    std::vector<uint16_t> background;
    for (int y = rowY(emptyRow) - 6; y < rowY(emptyRow) + 9; ++y)
        for (int x = WX + 44; x < WX + 200; ++x) background.push_back(plain.at(x, y));
    int n = 0;
    for (int y = rowY(row) - 6; y < rowY(row) + 9; ++y)
        for (int x = WX + 44; x < WX + 200; ++x)
            n += std::find(background.begin(), background.end(), f.at(x, y)) == background.end() ? 1 : 0;
    return n;
}

TEST(SkillsRunTest, SkillsWindowGroupsLocksAndUse) {
    kvtest::IsolatedProcess iso;
    const std::string hd = iso.file("hd");
    ASSERT_TRUE(kvtest::WritePlayInstall(hd));
    kvtest::PlayShardProcess shard;
    const std::string accounts = std::string(KV_SOURCE_DIR) + "/tools/shard/accounts.txt";
    ASSERT_TRUE(shard.start(KV_SHARD_BINARY, hd, accounts, iso.file(""))) << shard.log();
    const std::vector<int> order = sortedSkills();
    ASSERT_TRUE(kvtest::SAMPLE_SKILLS[order[1]].flags & kvtest::SKILL_USABLE) << "the second row has a use button";

    std::string run = intoWorldAndSkills(true);
    // Group 0 opens; the first skill's lock moves on; the second skill is used.
    run += "click left " + point(ARROW_X, rowY(0)) + "wait 800\nsave-frame opened.ppm\n";
    run += "click left " + point(WX + 255 + 24 + 5, rowY(1)) + "wait 800\n";
    run += "click left " + point(WX + 28 + 8 + 5, rowY(2)) + "wait 800\n";
    // New Group: it becomes the first shown row; two clicks on its name rename it.
    run += "click left " + point(WX + 60 + 20, WY + 300 - 56 + 8) + "wait 800\n";
    run += "click left " + point(NAME_X, rowY(0)) + "wait 800\n";
    run += "click left " + point(NAME_X, rowY(0)) + "wait 800\n";
    for (int i = 0; i < 9; ++i) run += "key Backspace\n";
    run += "char Crafts\nkey Enter\nwait 800\nsave-frame renamed.ppm\n";
    // Seven rows up: the last seven skills and the new group's header under them.
    for (int i = 0; i < 7; ++i) run += "click left " + point(WX + 294 + 8, WY + 56 + 8) + "wait 200\n";
    run += "wait 500\nsave-frame scrolled.ppm\n";
    // The top row's skill dragged onto the new group's header.
    run += "mouse-down left " + point(SKILL_X, rowY(0)) + "wait 100\nmouse-move " + point(SKILL_X, rowY(0) + 12) +
           "wait 200\nmouse-move " + point(NAME_X, rowY(7)) + "wait 300\nsave-frame dragging.ppm\nmouse-up left " + point(NAME_X, rowY(7)) +
           "wait 800\nsave-frame dragged.ppm\nclose\n";
    ASSERT_TRUE(kvtest::writeFile(iso.file("run.txt"), run));
    EXPECT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("run.txt")), 0);
    ASSERT_TRUE(shard.waitForLog("session 1: ends", 8000)) << shard.log();

    kvtest::SavedFrame skills, opened, renamed, scrolled, dragged;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("skills.ppm"), skills, "skills_run_window.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("opened.ppm"), opened, "skills_run_opened.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("renamed.ppm"), renamed, "skills_run_renamed.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("scrolled.ppm"), scrolled, "skills_run_scrolled.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("dragged.ppm"), dragged, "skills_run_dragged.png"));
    kvtest::SavedFrame dragging;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("dragging.ppm"), dragging, "skills_run_dragging.png"));
    // "Miscellaneous" alone; opened, skill names under it.
    EXPECT_GT(inkOfRow(skills, skills, 0, 4), 30) << "the group's header";
    EXPECT_EQ(inkOfRow(skills, skills, 1, 4), 0) << "a closed group shows no skills";
    EXPECT_GT(inkOfRow(opened, skills, 1, 4), 30) << "a skill under the opened group";

    const std::string log = shard.log();
    EXPECT_NE(log.find("session 1: 0x34 type 5: the skills of 0x00000001 are sent"), std::string::npos) << log;
    const std::string lock = "session 1: 0x3A: skill " + std::to_string(order[0]) + " lock 1";
    EXPECT_NE(log.find(lock), std::string::npos) << log;
    const std::string use = "session 1: skill use 0x24: \"" + std::to_string(order[1]) + " 0\"";
    EXPECT_NE(log.find(use), std::string::npos) << log;

    // The character's skill groups: "Crafts" holding the dragged skill.
    std::string groupsFile;
    for (const auto& e : std::filesystem::recursive_directory_iterator(hd))
        if (e.path().filename() == "skillgrp.mul" && e.path().generic_string().find("/Desktop/") != std::string::npos)
            groupsFile = e.path().string();
    ASSERT_FALSE(groupsFile.empty());
    std::ifstream in(groupsFile, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 4u + 17u + 200u);
    EXPECT_EQ(bytes[0], 2);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 4), "Crafts");
    const int moved = order[size_t(kvtest::SAMPLE_SKILL_COUNT - 7)];
    std::vector<int> inCrafts, elsewhere;
    for (int s = 0; s < 50; ++s) {
        const unsigned char g = bytes[size_t(4 + 17 + 4 * s)];
        if (g == 1) inCrafts.push_back(s);
        else if (g != 0) elsewhere.push_back(s);
    }
    EXPECT_EQ(inCrafts, std::vector<int>{moved});
    EXPECT_TRUE(elsewhere.empty());

    // A second run shows both groups from the file.
    ASSERT_TRUE(kvtest::writeFile(iso.file("again.txt"), intoWorldAndSkills(false) + "close\n"));
    EXPECT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("again.txt")), 0);
    kvtest::SavedFrame again;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("skills.ppm"), again, "skills_run_again.png"));
    EXPECT_GT(inkOfRow(again, skills, 0, 4), 30);
    EXPECT_GT(inkOfRow(again, skills, 1, 4), 30) << "the second group's header";
    ASSERT_TRUE(shard.waitForLog("session 2: ends", 8000)) << shard.log();
}

}  // namespace
