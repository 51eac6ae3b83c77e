// The real kvclient on the sample installation ("ShowTips=yes", "PopupHelpEnabled=on") and the
// headless back end against kvshard --play: the tip at entry is closed; a click on Aldric's
// backpack shows its property popup and the popup's button its list; resting the pointer on
// Brannoc asks for his help text and shows it; the paperdoll's Journal button opens the journal
// window with the session's lines; "journey" opens Mirela's list of places, answered by ticking
// the second and OK (the shard logs the answer).
#include <gtest/gtest.h>

#include <string>

#include "support/ClientInstall.h"
#include "support/PlayRun.h"
#include "support/SavedFrame.h"
#include "support/TempDir.h"

namespace {

std::string point(int x, int y) { return std::to_string(x) + " " + std::to_string(y) + "\n"; }

constexpr uint16_t rgb(int r, int g, int b) { return uint16_t(r << 10 | g << 5 | b); }
// The colours of the sample arts: the backpack's lit flap, the popup's button, the middle piece
// of the property list's frame, the string picker's radio button and its OK button, the
// journal scroll's two middle pieces.
constexpr uint16_t BACKPACK_FLAP = rgb(23, 13, 6);
constexpr uint16_t POPUP_BUTTON = rgb(6, 10, 24);
constexpr uint16_t LIST_MIDDLE = rgb(2, 2, 4);
constexpr uint16_t RADIO = rgb(28, 28, 26);
constexpr uint16_t PICKER_OK = rgb(6, 18, 6);
constexpr uint16_t SCROLL_FACE = rgb(27, 24, 16), SCROLL_FACE_2 = rgb(26, 23, 15);
// Brannoc stands four cells west of the player at the start; the tip window at (200, 100).
constexpr int BRANNOC_X = 210, BRANNOC_Y = 135;
constexpr int TIP_INSIDE_X = 300, TIP_INSIDE_Y = 250;
// The paperdoll stands at the screen's right edge (640 less its 262), its Journal button at
// (185, 124); the journal window opens at the corner with its text area from (38, 68).
constexpr int JOURNAL_BUTTON_X = 640 - 262 + 185 + 5, JOURNAL_BUTTON_Y = 124 + 5;
constexpr int TEXT_LEFT = 38, TEXT_TOP = 68, TEXT_RIGHT = 223, TEXT_BOTTOM = 222;

std::string intoWorld(bool typeName) {
    return kvtest::PlayIntoWorldSteps(typeName) + "wait 3000\nclick right " + point(TIP_INSIDE_X, TIP_INSIDE_Y) +
           "wait 700\n";
}

int differing(const kvtest::SavedFrame& a, const kvtest::SavedFrame& b, int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) n += a.at(x, y) != b.at(x, y);
    return n;
}

TEST(ItemPropsRunTest, ThePropertyPopupHelpTextJournalAndTextMenuInPlay) {
    kvtest::IsolatedProcess iso;
    const std::string hd = iso.file("hd");
    ASSERT_TRUE(kvtest::WritePlayInstall(hd));
    ASSERT_TRUE(kvtest::writeFile(hd + "/kv.cfg", "ShowTips=yes\nPopupHelpEnabled=on\n"));
    kvtest::PlayShardProcess shard;
    const std::string accounts = std::string(KV_SOURCE_DIR) + "/tools/shard/accounts.txt";
    ASSERT_TRUE(shard.start(KV_SHARD_BINARY, hd, accounts, iso.file(""))) << shard.problem();

    // Where the backpack lies.
    ASSERT_TRUE(kvtest::writeFile(iso.file("look.txt"), intoWorld(true) + "save-frame world.ppm\nclose\n"));
    ASSERT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("look.txt")), 0);
    kvtest::SavedFrame world;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("world.ppm"), world, "item_props_run_world.png"));
    int packX = 0, packY = 0;
    ASSERT_TRUE(kvtest::CentreOfColour(world, BACKPACK_FLAP, packX, packY)) << "the backpack is in view";
    ASSERT_TRUE(shard.waitForLog("session 1: ends", 8000)) << shard.log();

    // The popup, the help text, the journal and the list of places.
    std::string run = intoWorld(false);
    run += "mouse-move " + point(packX, packY) + "wait 300\nclick left " + point(packX, packY) +
           "wait 2000\nsave-frame popup.ppm\n";
    run += "mouse-move " + point(BRANNOC_X, BRANNOC_Y) + "wait 300\nmouse-move " + point(BRANNOC_X + 1, BRANNOC_Y) +
           "wait 4000\nsave-frame help.ppm\n";
    run += "double-click left 318 200\nwait 2500\nclick left " + point(JOURNAL_BUTTON_X, JOURNAL_BUTTON_Y) +
           "wait 1500\nsave-frame journal.ppm\n";
    run += "char journey\nkey Enter\nwait 2000\nsave-frame journey.ppm\nclose\n";
    ASSERT_TRUE(kvtest::writeFile(iso.file("run.txt"), run));
    EXPECT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("run.txt")), 0);
    kvtest::SavedFrame popup, help, journal, journey;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("popup.ppm"), popup, "item_props_run_popup.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("help.ppm"), help, "item_props_run_help.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("journal.ppm"), journal, "item_props_run_journal.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("journey.ppm"), journey, "item_props_run_journey.png"));
    ASSERT_TRUE(shard.waitForLog("session 2: ends", 8000)) << shard.log();
    int buttonX = 0, buttonY = 0, radioX = 0, radioY = 0, okX = 0, okY = 0;
    ASSERT_TRUE(kvtest::CentreOfColour(popup, POPUP_BUTTON, buttonX, buttonY)) << "the popup's button shows";
    EXPECT_LT(buttonY, packY) << "the popup stands over the backpack";
    EXPECT_GT(differing(popup, help, BRANNOC_X - 60, BRANNOC_Y - 40, BRANNOC_X + 60, BRANNOC_Y + 40), 300)
        << "the help popup over Brannoc";
    int ink = 0;
    for (int y = TEXT_TOP; y <= TEXT_BOTTOM; ++y)
        for (int x = TEXT_LEFT; x <= TEXT_RIGHT; ++x) {
            const uint16_t p = journal.at(x, y);
            ink += p != SCROLL_FACE && p != SCROLL_FACE_2;
        }
    EXPECT_GT(ink, 200) << "the journal window shows the session's lines";
    ASSERT_TRUE(kvtest::CentreOfColour(journey, RADIO, radioX, radioY)) << "the list of places shows";
    ASSERT_TRUE(kvtest::CentreOfColour(journey, PICKER_OK, okX, okY));

    // The popup's button shows the list; the second place ticked and OK.
    std::string answer = intoWorld(false);
    answer += "mouse-move " + point(packX, packY) + "wait 300\nclick left " + point(packX, packY) + "wait 2000\n";
    answer += "click left " + point(buttonX, buttonY) + "wait 1000\nsave-frame list.ppm\n";
    answer += "char journey\nkey Enter\nwait 2000\nclick left " + point(radioX, radioY) + "wait 700\nclick left " +
              point(okX, okY) + "wait 1500\nclose\n";
    ASSERT_TRUE(kvtest::writeFile(iso.file("answer.txt"), answer));
    EXPECT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("answer.txt")), 0);
    kvtest::SavedFrame list;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("list.ppm"), list, "item_props_run_list.png"));
    int listX = 0, listY = 0;
    EXPECT_FALSE(kvtest::CentreOfColour(popup, LIST_MIDDLE, listX, listY)) << "no list before the button";
    EXPECT_TRUE(kvtest::CentreOfColour(list, LIST_MIDDLE, listX, listY)) << "the framed list";

    ASSERT_TRUE(shard.waitForLog("session 3: ends", 8000)) << shard.log();
    const std::string log = shard.log();
    EXPECT_NE(log.find("session 2: the properties of 0x40000101 are sent"), std::string::npos) << log;
    EXPECT_NE(log.find("session 2: help for 0x00000101 was asked for"), std::string::npos) << log;
    EXPECT_NE(log.find("session 3: the properties of 0x40000101 are sent"), std::string::npos) << log;
    EXPECT_NE(log.find("the menu 22 of 0x00000102 was answered: 2"), std::string::npos) << log;
}

}  // namespace
