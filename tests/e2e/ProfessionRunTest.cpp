// The real kvclient on the sample installation and the headless back end against kvshard --play:
// New on the character list shows the profession screen with the sample's three top-level
// buttons and the custom one; the category shows its three children; a profession draws its
// statistics and thumbs; up twice returns to the top level; the custom choice's Continue with no
// skills chosen shows the refusal box; and Back returns to the character list's two rows.
#include <gtest/gtest.h>

#include <string>

#include "support/ClientInstall.h"
#include "support/PlayRun.h"
#include "support/SampleHues.h"
#include "support/SampleProfessions.h"
#include "support/TempDir.h"

namespace {

using namespace kvtest::SampleProfessionArt;

std::string point(int x, int y) { return std::to_string(x) + " " + std::to_string(y) + "\n"; }
std::string click(int x, int y) { return "click left " + point(x, y); }

// The profession buttons stand at (500, 100 + 79 k); a point inside the picture of button k.
constexpr int BUTTON_X = 500 + 30;
int buttonY(int k) { return 100 + 79 * k + 30; }
// New on the character list, the up button, Continue and Back.
constexpr int NEW_X = 270, NEW_Y = 360, UP_X = 212, UP_Y = 368, CONTINUE_X = 622, CONTINUE_Y = 458;
constexpr int BACK_X = 597, BACK_Y = 459;
// The header of the screen, the big picture in its frame, and a pixel of the first character's
// name on the character list.
constexpr int HEADER_X = 150, HEADER_Y = 60, PICTURE_X = 231 + 20, PICTURE_Y = 51 + 20;
constexpr int NAME_X = 247, NAME_Y = 158;
// The stat sliders' tops and their range.
constexpr int STAT_Y[3] = {137, 167, 197};
int thumbX(int value) { return 500 + ((value - 10) * 96 + 34) / 35; }

TEST(ProfessionRunTest, NewShowsTheProfessionsAndBackReturnsToTheCharacters) {
    kvtest::IsolatedProcess iso;
    const std::string hd = iso.file("hd");
    ASSERT_TRUE(kvtest::WritePlayInstall(hd));
    kvtest::PlayShardProcess shard;
    const std::string accounts = std::string(KV_SOURCE_DIR) + "/tools/shard/accounts.txt";
    ASSERT_TRUE(shard.start(KV_SHARD_BINARY, hd, accounts, iso.file(""))) << shard.problem();

    const std::string pause = "wait 600\n";
    std::string run = kvtest::PlayLogInSteps(true);
    run += click(NEW_X, NEW_Y) + "wait-pixel 5000 " + std::to_string(HEADER_X) + " " + std::to_string(HEADER_Y) + " " +
           std::to_string(HEADER) + "\n" + pause + "save-frame top.ppm\n";
    run += click(BUTTON_X, buttonY(2)) + pause + "save-frame crafts.ppm\n";
    run += click(BUTTON_X, buttonY(0)) + pause + "save-frame smith.ppm\n";
    run += click(UP_X, UP_Y) + pause + click(UP_X, UP_Y) + pause + "save-frame up.ppm\n";
    run += click(BUTTON_X, buttonY(3)) + pause + "save-frame custom.ppm\n";
    run += click(CONTINUE_X, CONTINUE_Y) + pause + "save-frame refused.ppm\n";
    run += "key Enter\n" + pause + "save-frame again.ppm\n";
    run += click(BACK_X, BACK_Y) + "wait-pixel 5000 " + std::to_string(NAME_X) + " " + std::to_string(NAME_Y) + " " +
           std::to_string(kvtest::SampleHueColour(902, 31)) + "\n" + pause + "save-frame back.ppm\nclose\n";
    ASSERT_TRUE(kvtest::writeFile(iso.file("run.txt"), run));
    EXPECT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("run.txt")), 0);

    kvtest::SavedFrame top, crafts, smith, up, custom, refused, again, back;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("top.ppm"), top, "profession_run_top.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("crafts.ppm"), crafts, "profession_run_crafts.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("smith.ppm"), smith, "profession_run_smith.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("up.ppm"), up, "profession_run_up.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("custom.ppm"), custom, "profession_run_custom.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("refused.ppm"), refused, "profession_run_refused.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("again.ppm"), again, "profession_run_again.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("back.ppm"), back, "profession_run_back.png"));

    // The top level: Warrior, Mage, Crafts and the custom choice, each in its frame; the custom
    // picture in the big frame.
    const int topPictures[4] = {PictureColour(5560), PictureColour(5562), PictureColour(5564), CUSTOM};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(top.at(BUTTON_X, buttonY(k)), topPictures[k]) << "top button " << k;
        EXPECT_EQ(top.at(501, 101 + 79 * k), FRAME_RIM) << "top button frame " << k;
    }
    EXPECT_EQ(top.at(PICTURE_X, PICTURE_Y), CUSTOM);
    EXPECT_EQ(top.at(HEADER_X, HEADER_Y), HEADER);
    // The category: its three children, the category's picture above.
    const int children[3] = {PictureColour(5566), PictureColour(5568), PictureColour(5570)};
    for (int k = 0; k < 3; ++k) EXPECT_EQ(crafts.at(BUTTON_X, buttonY(k)), children[k]) << "child " << k;
    EXPECT_NE(crafts.at(BUTTON_X, buttonY(3)), CUSTOM) << "no fourth button";
    EXPECT_EQ(crafts.at(PICTURE_X, PICTURE_Y), PictureColour(5564));
    // The smith: its picture, no buttons, the stat thumbs at 35, 20 and 10.
    EXPECT_EQ(smith.at(PICTURE_X, PICTURE_Y), PictureColour(5566));
    EXPECT_NE(smith.at(BUTTON_X, buttonY(0)), PictureColour(5566)) << "the buttons are gone";
    const int stats[3] = {35, 20, 10};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(smith.at(thumbX(stats[i]) + THUMB_W / 2, STAT_Y[i] + 5), THUMB) << "thumb " << i;
        EXPECT_EQ(top.at(thumbX(stats[i]) + THUMB_W / 2, STAT_Y[i] + 5), crafts.at(thumbX(stats[i]) + THUMB_W / 2, STAT_Y[i] + 5))
            << "no sliders before a profession " << i;
    }
    // Up twice: the top level again.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(up.at(BUTTON_X, buttonY(k)), topPictures[k]) << "up button " << k;
    EXPECT_EQ(up.at(PICTURE_X, PICTURE_Y), CUSTOM);
    // The custom choice: no buttons, the sliders shown with the values they held, and the three
    // skill rows' labels where the smith showed none.
    EXPECT_NE(custom.at(BUTTON_X, buttonY(3)), CUSTOM);
    EXPECT_EQ(custom.at(thumbX(35) + THUMB_W / 2, STAT_Y[0] + 5), THUMB) << "the strength kept";
    for (int y : {256, 289, 319}) {
        int changed = 0;
        for (int x = 350; x < 455; ++x) changed += custom.at(x, y + 12) != smith.at(x, y + 12);
        EXPECT_GT(changed, 20) << "the row label at " << y;
    }
    // The refusal: the screen hidden under the box, its text in the box's hue.
    EXPECT_NE(refused.at(HEADER_X, HEADER_Y), HEADER) << "the screen is hidden";
    int ink = 0;
    for (int y = 150; y < 330; ++y)
        for (int x = 150; x < 490; ++x) ink += refused.at(x, y) == kvtest::SampleHueColour(902, 31);
    EXPECT_GT(ink, 0) << "the refusal's text";
    EXPECT_EQ(again.at(HEADER_X, HEADER_Y), HEADER) << "the box gone, the screen shows again";
    // Back: the character list with its rows.
    EXPECT_EQ(back.at(NAME_X, NAME_Y), kvtest::SampleHueColour(902, 31));
    EXPECT_NE(back.at(HEADER_X, HEADER_Y), HEADER);
    EXPECT_TRUE(shard.stop());
}

}  // namespace
