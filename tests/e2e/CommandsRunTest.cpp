// The real kvclient on the sample installation and the headless back end against kvshard --play:
// holding Tab asks for war mode and letting go for peace; the command scrolls by the start send
// their text commands (a place picked with the target cursor, Escape sending nothing); a line
// with a word of the player's obscene word list comes back in the filter's symbols; and with an
// ignore list naming Old Tamsin, a click on her shows no label while one on Brannoc does.
#include <gtest/gtest.h>

#include <string>

#include "support/ClientInstall.h"
#include "support/PlayRun.h"
#include "support/SampleScrolls.h"
#include "support/SampleWorld.h"
#include "support/TempDir.h"
#include "support/WordListWriter.h"

namespace {

namespace Scrolls = kvtest::SampleScrolls;

// The ink of the name labels (hue 0x3B2) in the sample installation.
constexpr uint16_t LABEL_INK = 0x3FD0;

// After the walk west the two townsfolk stand here on the screen: Old Tamsin at the top, Brannoc
// just below the player.
constexpr int TAMSIN_X = 165, TAMSIN_Y = 12;
constexpr int BRANNOC_X = 319, BRANNOC_Y = 242;
// Where Tamsin's label shows (it is kept inside the screen) and where Brannoc's does.
constexpr int TAMSIN_LABEL_LEFT = 60, TAMSIN_LABEL_RIGHT = 280, TAMSIN_LABEL_BOTTOM = 40;
constexpr int BRANNOC_LABEL_LEFT = 220, BRANNOC_LABEL_RIGHT = 420, BRANNOC_LABEL_TOP = 150, BRANNOC_LABEL_BOTTOM = 230;

int countIn(const kvtest::SavedFrame& f, uint16_t colour, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) n += f.at(x, y) == colour;
    return n;
}

size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

std::string point(int x, int y) { return std::to_string(x) + " " + std::to_string(y) + "\n"; }

// Five steps west along the street (the first press turns the player), then a click on Old
// Tamsin and one on Brannoc, and the frame saved as name.
std::string walkWestAndClickTheTownsfolk(const std::string& name) {
    const std::string west = point(220, 165);
    std::string s;
    for (int i = 0; i < 6; ++i) s += "mouse-move " + west + "mouse-down right " + west + "mouse-up right " + west + "wait 900\n";
    s += "wait 1000\n";
    for (const std::string& at : {point(TAMSIN_X, TAMSIN_Y), point(BRANNOC_X, BRANNOC_Y)})
        s += "mouse-move " + at + "wait 300\nclick left " + at + "wait 900\n";
    return s + "wait 600\nsave-frame " + name + "\n";
}

// The filter's symbol of each unit of a word: "!@#$%&*" by the unit modulo 7.
std::string filtered(const std::string& word) {
    std::string out;
    for (char c : word) out += "!@#$%&*"[static_cast<unsigned char>(c) % 7];
    return out;
}

TEST(CommandsRunTest, WarModeScrollsWordListsAndTheIgnoreListInPlay) {
    kvtest::IsolatedProcess iso;
    const std::string hd = iso.file("hd");
    ASSERT_TRUE(kvtest::WritePlayInstall(hd));
    kvtest::PlayShardProcess shard;
    const std::string accounts = std::string(KV_SOURCE_DIR) + "/tools/shard/accounts.txt";
    ASSERT_TRUE(shard.start(KV_SHARD_BINARY, hd, accounts, iso.file(""))) << shard.problem();

    // The first run ignores Old Tamsin: a click on her shows nothing, one on Brannoc his name.
    const uint32_t tamsin = kvtest::sampleCreatures()[2].serial;
    ASSERT_EQ(std::string(kvtest::sampleCreatures()[2].name), "Old Tamsin");
    ASSERT_TRUE(kvtest::writeFile(hd + "/ignore.lst", kvtest::IgnoreListFile({{"Old Tamsin", tamsin}})));
    ASSERT_TRUE(kvtest::writeFile(hd + "/kv.cfg", "SaveJournal=on\nJournalSaveFile=ignoring.txt\n"));
    ASSERT_TRUE(kvtest::writeFile(iso.file("ignoring.run"), kvtest::PlayIntoWorldSteps(true) + walkWestAndClickTheTownsfolk("ignoring.ppm") +
                                                                "close\n"));
    ASSERT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("ignoring.run")), 0);
    kvtest::SavedFrame world, ignoring;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("world.ppm"), world, "commands_world.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("ignoring.ppm"), ignoring, "commands_ignoring.png"));
    const std::string ignoringJournal = kvtest::readFile(iso.file("ignoring.txt"));
    EXPECT_EQ(occurrences(ignoringJournal, "Old Tamsin"), 0u) << ignoringJournal;
    EXPECT_EQ(occurrences(ignoringJournal, "You see: Brannoc the smith"), 2u) << "at the start and on the click\n"
                                                                             << ignoringJournal;
    EXPECT_EQ(countIn(ignoring, LABEL_INK, TAMSIN_LABEL_LEFT, 0, TAMSIN_LABEL_RIGHT, TAMSIN_LABEL_BOTTOM), 0);
    EXPECT_GT(countIn(ignoring, LABEL_INK, BRANNOC_LABEL_LEFT, BRANNOC_LABEL_TOP, BRANNOC_LABEL_RIGHT, BRANNOC_LABEL_BOTTOM),
              100);
    // The scrolls as the screen shows them after the walk.
    int placeX = 0, placeY = 0, plainX = 0, plainY = 0, creatureX = 0, creatureY = 0;
    ASSERT_TRUE(kvtest::CentreOfColour(ignoring, Scrolls::PLACE_SEAL, placeX, placeY)) << "the place scroll is in view";
    ASSERT_TRUE(kvtest::CentreOfColour(ignoring, Scrolls::PLAIN_SEAL, plainX, plainY));
    ASSERT_TRUE(kvtest::CentreOfColour(ignoring, Scrolls::CREATURE_SEAL, creatureX, creatureY));
    int startX = 0, startY = 0;
    EXPECT_TRUE(kvtest::CentreOfColour(world, Scrolls::PLACE_SEAL, startX, startY)) << "and from the start";
    ASSERT_TRUE(shard.waitForLog("session 1: ends", 5000)) << shard.log();

    // The second run ignores nobody (its settings start again, so the account name is typed).
    ASSERT_TRUE(kvtest::writeFile(hd + "/ignore.lst", kvtest::IgnoreListFile({})));
    ASSERT_TRUE(kvtest::writeFile(hd + "/kv.cfg", "SaveJournal=on\nJournalSaveFile=commands.txt\n"));
    std::string run = kvtest::PlayIntoWorldSteps(true);
    // Tab held: war mode on; let go: off.
    run += "key-down Tab\nwait 1500\nsave-frame war.ppm\nkey-up Tab\nwait 1500\n";
    // The walk west and the clicks on the townsfolk, as in the first run.
    run += walkWestAndClickTheTownsfolk("labels.ppm");
    // The place scroll, then a cell of the street two cells north of it (up and to the right
    // on the screen).
    run += "double-click left " + point(placeX, placeY) + "wait 1000\nsave-frame targeting.ppm\n";
    run += "click left " + point(placeX + 44, placeY - 44) + "wait 1500\nsave-frame placed.ppm\n";
    // The creature scroll, and Escape for its target; then the scroll without a target, which
    // a double click uses only once target mode is over.
    run += "double-click left " + point(creatureX, creatureY) + "wait 1000\nkey Esc\nwait 1000\n";
    run += "double-click left " + point(plainX, plainY) + "wait 1500\n";
    // A line with a word of the obscene word list.
    run += "char Beware the bogwort here\nkey Enter\nwait 1500\nsave-frame filtered.ppm\nclose\n";
    ASSERT_TRUE(kvtest::writeFile(iso.file("commands.run"), run));
    ASSERT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("commands.run")), 0);
    ASSERT_TRUE(shard.waitForLog("session 2: ends", 5000)) << shard.log();

    kvtest::SavedFrame war, targeting, placed, filteredFrame, labels;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("war.ppm"), war, "commands_war.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("targeting.ppm"), targeting, "commands_targeting.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("placed.ppm"), placed, "commands_placed.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("filtered.ppm"), filteredFrame, "commands_filtered.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("labels.ppm"), labels, "commands_labels.png"));

    const std::string log = shard.log();
    const size_t on = log.find("session 2: war mode on"), off = log.find("session 2: war mode off");
    EXPECT_NE(on, std::string::npos) << log;
    EXPECT_NE(off, std::string::npos) << log;
    EXPECT_LT(on, off);
    const std::string place = std::to_string(Scrolls::PLACE_SCROLL_SERIAL) + " 75 78 0";
    EXPECT_NE(log.find("session 2: text command 0x2F: \"" + place + "\""), std::string::npos) << log;
    EXPECT_EQ(log.find(std::to_string(Scrolls::CREATURE_SCROLL_SERIAL)), std::string::npos) << "Escape sent nothing\n"
                                                                                           << log;
    EXPECT_EQ(log.find("0x6C"), std::string::npos) << log;
    EXPECT_NE(log.find("session 2: text command 0x2F: \"" + std::to_string(Scrolls::PLAIN_SCROLL_SERIAL) + "\""),
              std::string::npos)
        << "target mode was over\n"
        << log;

    const std::string journal = kvtest::readFile(iso.file("commands.txt"));
    EXPECT_NE(journal.find(place), std::string::npos) << "the shard's answer\n" << journal;
    EXPECT_NE(journal.find("Aldric: Beware the " + filtered("bogwort") + " here"), std::string::npos) << journal;
    EXPECT_EQ(journal.find("bogwort"), std::string::npos) << journal;
    EXPECT_EQ(occurrences(journal, "You see: Old Tamsin"), 2u) << journal;
    EXPECT_GT(countIn(labels, LABEL_INK, TAMSIN_LABEL_LEFT, 0, TAMSIN_LABEL_RIGHT, TAMSIN_LABEL_BOTTOM), 50)
        << "her label shows when she is not ignored";
}

}  // namespace
