// The real kvclient on the sample installation and the headless back end against kvshard --play:
// New, a profession and Continue reach the appearance screen; the name "Elowen", a female
// figure, a hair style from the drop-down and a shirt hue from its picker; Next shows the map of
// starting cities, and a double click on Tarnwick creates the character: the shard logs the
// request's fields, the character joins the account and enters the world under its name. A new
// login then lists three characters. Another run: a one-letter name shows its box, and Back
// from the map returns to the appearance screen with its choices.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "support/ClientInstall.h"
#include "support/PlayRun.h"
#include "support/SampleCreation.h"
#include "support/SampleHues.h"
#include "support/SampleProfessions.h"
#include "support/TempDir.h"

namespace {

std::string point(int x, int y) { return std::to_string(x) + " " + std::to_string(y) + "\n"; }
std::string click(int x, int y) { return "click left " + point(x, y); }

// New on the character list, the first profession's button, Continue (also Next later).
constexpr int NEW_X = 270, NEW_Y = 360, WARRIOR_X = 530, WARRIOR_Y = 130, NEXT_X = 622, NEXT_Y = 458;
constexpr int BACK_X = 597, BACK_Y = 459;
constexpr int HEADER_X = 150, HEADER_Y = 60;
// The appearance screen: the name field, the gender button, the hair chooser and its list's
// fourth row, the shirt panel and a cell of the picker it opens.
constexpr int NAME_X = 270, NAME_Y = 75, GENDER_X = 320, GENDER_Y = 418;
constexpr int HAIR_X = 110, HAIR_Y = 165, HAIR_ROW3_Y = 154 + 3 * 14 + 5;
constexpr int SHIRT_X = 520, SHIRT_Y = 200, PICK_X = 540, PICK_Y = 170;
// Points of the right frame, below the swatches, that the open picker covers.
constexpr std::pair<int, int> GRID_PROBES[] = {{600, 395}, {560, 380}, {520, 372}};
// Tarnwick's name on the map.
constexpr int TARNWICK_X = 255, TARNWICK_Y = 93;
// The number after the first occurrence of a field's text in the shard's log, or -1.
int loggedNumber(const std::string& log, const std::string& field) {
    const size_t at = log.find(field);
    return at == std::string::npos ? -1 : std::atoi(log.c_str() + at + field.size());
}

// A point of the character list's third row.
constexpr int THIRD_ROW_Y = 245;

TEST(CreationRunTest, TheNewCharacterIsCreatedWithItsChoicesAndEntersTheWorld) {
    kvtest::IsolatedProcess iso;
    const std::string hd = iso.file("hd");
    ASSERT_TRUE(kvtest::WritePlayInstall(hd));
    kvtest::PlayShardProcess shard;
    const std::string accounts = std::string(KV_SOURCE_DIR) + "/tools/shard/accounts.txt";
    ASSERT_TRUE(shard.start(KV_SHARD_BINARY, hd, accounts, iso.file(""))) << shard.problem();

    const std::string pause = "wait 600\n";
    std::string run = kvtest::PlayLogInSteps(true);
    run += click(NEW_X, NEW_Y) + "wait-pixel 5000 " + std::to_string(HEADER_X) + " " + std::to_string(HEADER_Y) + " " +
           std::to_string(kvtest::SampleProfessionArt::HEADER) + "\n" + pause;
    run += click(WARRIOR_X, WARRIOR_Y) + pause + click(NEXT_X, NEXT_Y) + pause + "save-frame look.ppm\n";
    run += click(NAME_X, NAME_Y) + "char Elowen\n" + pause;
    run += click(GENDER_X, GENDER_Y) + pause;
    // The list opens under the held button and chooses the row the pointer went to.
    run += click(HAIR_X, HAIR_Y) + pause + "mouse-move " + point(HAIR_X, HAIR_ROW3_Y) + pause +
           click(HAIR_X, HAIR_ROW3_Y) + pause;
    run += click(SHIRT_X, SHIRT_Y) + pause + "save-frame grid.ppm\n" + click(PICK_X, PICK_Y) + pause +
           "save-frame chosen.ppm\n";
    run += click(NEXT_X, NEXT_Y) + pause + "save-frame map.ppm\n";
    run += "double-click left " + point(TARNWICK_X, TARNWICK_Y) + "wait-title 15000 Elowen (Kestravel Test)\n" + pause +
           "save-frame world.ppm\nclose\n";
    ASSERT_TRUE(kvtest::writeFile(iso.file("run.txt"), run));
    EXPECT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("run.txt")), 0) << shard.log();

    kvtest::SavedFrame look, grid, chosen, map, world, characters;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("characters.ppm"), characters, "creation_run_characters.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("look.ppm"), look, "creation_run_look.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("grid.ppm"), grid, "creation_run_grid.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("chosen.ppm"), chosen, "creation_run_chosen.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("map.ppm"), map, "creation_run_map.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("world.ppm"), world, "creation_run_world.png"));

    EXPECT_TRUE(shard.waitForLog("session 1: create \"Elowen\": female", 5000)) << shard.log();
    // The warrior's stats and skills (swordsmanship, tactics, healing), as the profession screen
    // left them.
    EXPECT_TRUE(shard.waitForLog("\"Elowen\": female, str 40 dex 15 int 10, skills 40:50 27:30 17:20, skin hue ", 5000))
        << shard.log();
    EXPECT_TRUE(shard.waitForLog("hair 0x203D", 5000)) << shard.log();
    EXPECT_TRUE(shard.waitForLog("facial hair 0x0000", 5000)) << shard.log();
    EXPECT_TRUE(shard.waitForLog("city 1, slot 2", 5000)) << shard.log();
    EXPECT_TRUE(shard.waitForLog("session 1: \"Elowen\" joins the account in slot 2 and starts in Tarnwick", 5000))
        << shard.log();
    EXPECT_TRUE(shard.waitForLog("session 1: \"Elowen\" enters the world", 5000)) << shard.log();
    // The shirt's hue is the one picked, not the random start: the preview's chest changed.
    EXPECT_NE(look.at(238 + kvtest::SampleCreationArt::SHIRT_PROBE_X, 98 + kvtest::SampleCreationArt::SHIRT_PROBE_Y),
              chosen.at(238 + kvtest::SampleCreationArt::SHIRT_PROBE_X, 98 + kvtest::SampleCreationArt::SHIRT_PROBE_Y));
    // Each hue the shard read is the one the screen showed: the swatches take colour 16 of it,
    // the chest colour 18 of the shirt's.
    const std::string log = shard.log();
    struct Swatch {
        const char* field;
        int y;
    };
    for (const Swatch& w : {Swatch{"skin hue ", 154}, Swatch{"shirt hue ", 199}, Swatch{"pants hue ", 244},
                            Swatch{"hair 0x203D hue ", 289}}) {
        const int hue = loggedNumber(log, w.field);
        ASSERT_GT(hue, 0) << w.field << log;
        EXPECT_EQ(chosen.at(600, w.y + 12), kvtest::SampleHueColour(hue, 16)) << w.field << hue;
    }
    EXPECT_EQ(chosen.at(238 + kvtest::SampleCreationArt::SHIRT_PROBE_X, 98 + kvtest::SampleCreationArt::SHIRT_PROBE_Y),
              kvtest::SampleHueColour(loggedNumber(log, "shirt hue "), kvtest::SampleCreationArt::SHIRT_LEVEL));
    // The shirt's picker covers the right frame while open and leaves it with the pick.
    for (const auto& [x, y] : GRID_PROBES) {
        EXPECT_NE(grid.at(x, y), look.at(x, y)) << "the open grid at " << x << "," << y;
        EXPECT_EQ(chosen.at(x, y), look.at(x, y)) << "no grid after the pick at " << x << "," << y;
    }
    // The map starts on Brackenford's lit marker; Tarnwick's is plain, the professions' map
    // leaves out the first city.
    EXPECT_EQ(map.at(173 + 4, 203 + 4), 0x7FE0);
    EXPECT_EQ(map.at(247 + 4, 96 + 4), 0x5EF7);
    EXPECT_NE(map.at(101 + 4, 143 + 4), 0x5EF7);

    // A new login lists the third character.
    std::remove(iso.file("characters.ppm").c_str());
    ASSERT_TRUE(kvtest::writeFile(iso.file("again.txt"), kvtest::PlayLogInSteps(false) + "close\n"));
    EXPECT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("again.txt")), 0);
    kvtest::SavedFrame again;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("characters.ppm"), again, "creation_run_characters_again.png"));
    int changed = 0;
    for (int y = THIRD_ROW_Y - 12; y < THIRD_ROW_Y; ++y)
        for (int x = 240; x < 400; ++x) changed += again.at(x, y) != characters.at(x, y);
    EXPECT_GT(changed, 5) << "a third row";
    EXPECT_TRUE(shard.stop());
}

TEST(CreationRunTest, AOneLetterNameShowsItsBoxAndBackFromTheMapKeepsTheChoices) {
    kvtest::IsolatedProcess iso;
    const std::string hd = iso.file("hd");
    ASSERT_TRUE(kvtest::WritePlayInstall(hd));
    kvtest::PlayShardProcess shard;
    const std::string accounts = std::string(KV_SOURCE_DIR) + "/tools/shard/accounts.txt";
    ASSERT_TRUE(shard.start(KV_SHARD_BINARY, hd, accounts, iso.file(""))) << shard.problem();

    const std::string pause = "wait 600\n";
    std::string run = kvtest::PlayLogInSteps(true);
    run += click(NEW_X, NEW_Y) + "wait-pixel 5000 " + std::to_string(HEADER_X) + " " + std::to_string(HEADER_Y) + " " +
           std::to_string(kvtest::SampleProfessionArt::HEADER) + "\n" + pause;
    run += click(WARRIOR_X, WARRIOR_Y) + pause + click(NEXT_X, NEXT_Y) + pause;
    run += click(NAME_X, NAME_Y) + "char E\n" + pause + click(GENDER_X, GENDER_Y) + pause + "save-frame before.ppm\n";
    run += click(NEXT_X, NEXT_Y) + pause + "save-frame short.ppm\nkey Enter\n" + pause;
    run += click(NAME_X, NAME_Y) + "char lowen\n" + pause + click(NEXT_X, NEXT_Y) + pause + "save-frame map.ppm\n";
    run += click(BACK_X, BACK_Y) + pause + "save-frame back.ppm\nclose\n";
    ASSERT_TRUE(kvtest::writeFile(iso.file("run.txt"), run));
    EXPECT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("run.txt")), 0) << shard.log();

    kvtest::SavedFrame before, shortName, map, back;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("before.ppm"), before, "creation_run_before.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("short.ppm"), shortName, "creation_run_short.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("map.ppm"), map, "creation_run_map_again.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("back.ppm"), back, "creation_run_back.png"));
    const int chestX = 238 + kvtest::SampleCreationArt::SHIRT_PROBE_X, chestY = 98 + kvtest::SampleCreationArt::SHIRT_PROBE_Y;
    // The box hides the screen: its figure is gone, the box's text shows.
    EXPECT_NE(shortName.at(chestX, chestY), before.at(chestX, chestY));
    int ink = 0;
    for (int y = 150; y < 330; ++y)
        for (int x = 150; x < 490; ++x) ink += shortName.at(x, y) == kvtest::SampleHueColour(902, 31);
    EXPECT_GT(ink, 0) << "the refusal's text";
    // The map came up; Back shows the same figure and name, all choices kept.
    EXPECT_EQ(map.at(173 + 4, 203 + 4), 0x7FE0);
    int differ = 0;
    for (int y = 95; y < 400; ++y)
        for (int x = 80; x < 630; ++x) differ += back.at(x, y) != before.at(x, y);
    EXPECT_EQ(differ, 0) << "below the name, the same screen";
    EXPECT_EQ(back.at(chestX, chestY), before.at(chestX, chestY));
    EXPECT_FALSE(shard.log().find("create \"") != std::string::npos) << "nothing was created";
    EXPECT_TRUE(shard.stop());
}

}  // namespace
