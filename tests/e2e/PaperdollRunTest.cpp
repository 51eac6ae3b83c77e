// The real kvclient on the sample installation and the headless back end against kvshard --play:
// a double click on Mirela opens her paperdoll and, on its profile scroll, a profile that does
// not edit; a double click on the player opens the dressed figure with its title and buttons;
// War flips its button once the shard echoes the request; the own profile is typed into and
// closed, the shard logs the update and a reopen shows it; Log Out and Yes go back to the main
// menu and the shard sees the session end.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>

#include "support/ClientInstall.h"
#include "support/GumpArtWriter.h"
#include "support/PlayRun.h"
#include "support/SampleFrontEnd.h"
#include "support/SampleHues.h"
#include "support/SamplePaperdoll.h"
#include "support/TempDir.h"

namespace {

uint16_t rgb(int r, int g, int b) { return uint16_t(r << 10 | g << 5 | b); }
std::string xy(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
std::string point(int x, int y) { return xy(x, y) + "\n"; }

// The paperdoll stands at the screen's right edge (640 less its 262); the faces of the two
// backgrounds and a point of each clear of the figure and its grain.
constexpr int DOLL_X = 640 - 262, DOLL_Y = 0;
const uint16_t OWN_FACE = rgb(25, 22, 15), OTHER_FACE = rgb(21, 22, 18);
constexpr int FACE_X = DOLL_X + 10, FACE_Y = DOLL_Y + 12;
// The profile scroll, clear of the party scroll and of the cloak drawn over the figure.
constexpr int SCROLL_X = DOLL_X + 27, SCROLL_Y = DOLL_Y + 208;
// The figure (drawn at 8, 19 of the window): a shirt pixel and a trouser pixel.
constexpr int SHIRT_X = DOLL_X + 8 + 90, SHIRT_Y = DOLL_Y + 19 + 80;
constexpr int TROUSER_X = DOLL_X + 8 + 77, TROUSER_Y = DOLL_Y + 19 + 180;
// The profile window at 170, 90: its title bar's left end, a point of its text, and the
// rectangle the profile text is drawn in.
constexpr int PROFILE_X = 170, PROFILE_Y = 90;
const uint16_t BAR = rgb(12, 8, 4);
constexpr int BAR_X = PROFILE_X + 41, BAR_Y = PROFILE_Y + 56 + 18 + 30 + 1;
constexpr int INSIDE_X = PROFILE_X + 100, INSIDE_Y = PROFILE_Y + 150;
constexpr uint16_t TEXT_INK = 0x0860;

// A button's centre on the screen and its normal face there.
int buttonX() { return DOLL_X + 185 + kvtest::SAMPLE_PAPERDOLL_BUTTON_W / 2; }
int buttonY(int top) { return DOLL_Y + top + kvtest::SAMPLE_PAPERDOLL_BUTTON_H / 2; }
uint16_t buttonFace(int art) {
    for (const kvtest::SamplePaperdollButton& b : kvtest::SAMPLE_PAPERDOLL_BUTTONS)
        if (b.art == art)
            return kvtest::ButtonPictures(kvtest::SAMPLE_PAPERDOLL_BUTTON_W, kvtest::SAMPLE_PAPERDOLL_BUTTON_H, b.colour)[0]
                .at(kvtest::SAMPLE_PAPERDOLL_BUTTON_W / 2, kvtest::SAMPLE_PAPERDOLL_BUTTON_H / 2);
    return 0;
}

bool ofHue(uint16_t c, uint16_t hue) {
    for (int k = 0; k < 32; ++k)
        if (kvtest::SampleHueColour(hue, k) == c) return true;
    return false;
}

// The pixels of the rectangle that pass the test.
template <class Test>
int countIn(const kvtest::SavedFrame& f, int x0, int y0, int x1, int y1, Test test) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += test(f.at(x, y)) ? 1 : 0;
    return n;
}

// The middle of the pixels of the hue's ramp in the game view (640 x 480 at the window's
// corner; the windows the new-player desktop opens beside it are not searched); false when it
// has none.
bool centreOfHue(const kvtest::SavedFrame& f, uint16_t hue, int& cx, int& cy) {
    long sx = 0, sy = 0, n = 0;
    for (int y = 0; y < std::min(f.height, 480); ++y)
        for (int x = 0; x < std::min(f.width, 640); ++x)
            if (ofHue(f.at(x, y), hue)) sx += x, sy += y, ++n;
    if (n < 10) return false;
    cx = int(sx / n), cy = int(sy / n);
    return true;
}

std::string intoWorld(bool typeName) {
    return kvtest::PlayLogInSteps(typeName) + "click left " + point(kvtest::PlayPoint::NEXT_X, kvtest::PlayPoint::NEXT_Y) +
           "wait-title 15000 Aldric (\nwait 1000\nsave-frame world.ppm\n";
}

std::string waitFor(int x, int y, uint16_t colour) {
    return "wait-pixel 8000 " + xy(x, y) + " " + std::to_string(colour) + "\nwait 300\n";
}

TEST(PaperdollRunTest, PaperdollsProfilesWarAndLogOut) {
    kvtest::IsolatedProcess iso;
    const std::string hd = iso.file("hd");
    ASSERT_TRUE(kvtest::WritePlayInstall(hd));
    kvtest::PlayShardProcess shard;
    const std::string accounts = std::string(KV_SOURCE_DIR) + "/tools/shard/accounts.txt";
    ASSERT_TRUE(shard.start(KV_SHARD_BINARY, hd, accounts, iso.file(""))) << shard.log();

    // The first run finds Mirela by her dyed shawl.
    ASSERT_TRUE(kvtest::writeFile(iso.file("look.txt"), intoWorld(true) + "close\n"));
    ASSERT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("look.txt")), 0);
    kvtest::SavedFrame world;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("world.ppm"), world, "paperdoll_run_world.png"));
    uint16_t shawl = 0;
    for (const kvtest::SampleWorn& w : kvtest::sampleWorn())
        if (w.wearer == kvtest::SAMPLE_MIRELA && w.layer == 20) shawl = w.hue;
    int mx = 0, my = 0;
    ASSERT_TRUE(centreOfHue(world, shawl, mx, my)) << "Mirela in her shawl is in view";
    ASSERT_TRUE(shard.waitForLog("session 1: ends", 5000)) << shard.log();

    std::string run = intoWorld(false);
    // Mirela: her paperdoll, her profile (a click and a close send nothing), both closed.
    run += "double-click left " + point(mx, my) + waitFor(FACE_X, FACE_Y, OTHER_FACE) + "save-frame mirela.ppm\n";
    run += "double-click left " + point(SCROLL_X, SCROLL_Y) + waitFor(BAR_X, BAR_Y, BAR) +
           "save-frame mirela_profile.ppm\n";
    run += "click left " + point(INSIDE_X, INSIDE_Y) + "wait 800\n";
    run += "click right " + point(INSIDE_X, INSIDE_Y) + "wait 500\n";
    run += "click right " + point(FACE_X, FACE_Y) + "wait 500\n";
    // The player: the dressed figure and its buttons.
    run += "double-click left 318 200\n" + waitFor(FACE_X, FACE_Y, OWN_FACE) + "save-frame doll.ppm\n";
    // War: the button shows war once the shard echoed the request (the pointer moved off it).
    run += "click left " + point(buttonX(), buttonY(205)) + "wait 300\nmouse-move 100 420\n" +
           waitFor(buttonX(), buttonY(205), buttonFace(2024)) + "save-frame war.ppm\n";
    // The own profile: empty, typed into, closed; reopened it shows the text.
    run += "double-click left " + point(SCROLL_X, SCROLL_Y) + waitFor(BAR_X, BAR_Y, BAR) + "save-frame profile.ppm\n";
    run += "click left " + point(INSIDE_X, INSIDE_Y) + "wait 800\nchar Smith by trade\nwait 500\n";
    run += "save-frame typed.ppm\nclick right " + point(INSIDE_X, INSIDE_Y) + "wait 1000\n";
    run += "double-click left " + point(SCROLL_X, SCROLL_Y) + waitFor(BAR_X, BAR_Y, BAR) + "save-frame reopened.ppm\n";
    run += "click right " + point(INSIDE_X, INSIDE_Y) + "wait 500\n";
    // Log Out and Yes: the main menu.
    const int boxX = 320 - 90, boxY = 240 - 55;
    run += "click left " + point(buttonX(), buttonY(98)) + "wait 800\nsave-frame quit.ppm\n";
    run += "click left " + point(boxX + 100 + 20, boxY + 75 + 11) +
           waitFor(300, 1, kvtest::SAMPLE_MENU_TOP_COLOUR) + "save-frame menu.ppm\nclose\n";
    ASSERT_TRUE(kvtest::writeFile(iso.file("run.txt"), run));
    EXPECT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("run.txt")), 0);

    kvtest::SavedFrame mirela, mirelaProfile, doll, war, profile, typed, reopened, quit, menu;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("mirela.ppm"), mirela, "paperdoll_run_mirela.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("mirela_profile.ppm"), mirelaProfile, "paperdoll_run_mirela_profile.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("doll.ppm"), doll, "paperdoll_run_doll.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("war.ppm"), war, "paperdoll_run_war.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("profile.ppm"), profile, "paperdoll_run_profile.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("typed.ppm"), typed, "paperdoll_run_typed.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("reopened.ppm"), reopened, "paperdoll_run_reopened.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("quit.ppm"), quit, "paperdoll_run_quit.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("menu.ppm"), menu, "paperdoll_run_menu.png"));

    // Mirela's paperdoll: another's background, her female figure in her blouse, her title.
    uint16_t blouse = 0;
    for (const kvtest::SampleWorn& w : kvtest::sampleWorn())
        if (w.wearer == kvtest::SAMPLE_MIRELA && w.layer == 5) blouse = w.hue;
    EXPECT_EQ(mirela.at(FACE_X, FACE_Y), OTHER_FACE);
    EXPECT_TRUE(ofHue(mirela.at(SHIRT_X, SHIRT_Y), blouse)) << std::hex << mirela.at(SHIRT_X, SHIRT_Y);
    auto titleInk = [](uint16_t c) { return ofHue(c, 902); };
    EXPECT_GT(countIn(mirela, DOLL_X + 39, DOLL_Y + 263, DOLL_X + 225, DOLL_Y + 280, titleInk), 40) << "her title";
    EXPECT_GT(countIn(mirelaProfile, PROFILE_X + 40, PROFILE_Y + 140, PROFILE_X + 295, PROFILE_Y + 230,
                      [](uint16_t c) { return c == TEXT_INK; }),
              40)
        << "her profile text";

    // The own paperdoll: the hued shirt, the plain trousers, the title and every button.
    EXPECT_EQ(doll.at(FACE_X, FACE_Y), OWN_FACE);
    EXPECT_TRUE(ofHue(doll.at(SHIRT_X, SHIRT_Y), kvtest::sampleWorn()[0].hue)) << std::hex << doll.at(SHIRT_X, SHIRT_Y);
    EXPECT_EQ(doll.at(TROUSER_X, TROUSER_Y), uint16_t(12 << 10 | 12 << 5 | 12));
    EXPECT_GT(countIn(doll, DOLL_X + 39, DOLL_Y + 264, DOLL_X + 225, DOLL_Y + 281, titleInk), 20) << "Aldric";
    const struct {
        int art, top;
    } buttons[] = {{2027, 233}, {2021, 205}, {2012, 124}, {2015, 151}, {2006, 71}, {2031, 44}, {2009, 98}};
    for (const auto& b : buttons)
        EXPECT_EQ(doll.at(buttonX(), buttonY(b.top)), buttonFace(b.art)) << "button " << b.art;
    EXPECT_EQ(war.at(buttonX(), buttonY(205)), buttonFace(2024)) << "at war";

    // The profile: empty at first, the typed text after the reopen.
    auto ink = [](uint16_t c) { return c == TEXT_INK; };
    const int tx0 = PROFILE_X + 40, ty0 = PROFILE_Y + 140, tx1 = PROFILE_X + 295, ty1 = PROFILE_Y + 230;
    EXPECT_EQ(countIn(profile, tx0, ty0, tx1, ty1, ink), 0);
    EXPECT_GT(countIn(typed, tx0, ty0, tx1, ty1, ink), 40);
    EXPECT_GT(countIn(reopened, tx0, ty0, tx1, ty1, ink), 40);
    EXPECT_EQ(menu.at(300, 1), kvtest::SAMPLE_MENU_TOP_COLOUR) << "the main menu";

    ASSERT_TRUE(shard.waitForLog("session 2: ends", 8000)) << shard.log();
    const std::string log = shard.log();
    EXPECT_NE(log.find("session 2: the paperdoll of 0x00000102 opens: \"Mirela the weaver\""), std::string::npos) << log;
    EXPECT_NE(log.find("session 2: the profile of \"Mirela the weaver\" is sent"), std::string::npos) << log;
    EXPECT_NE(log.find("session 2: the paperdoll of 0x00000001 opens: \"Aldric\""), std::string::npos) << log;
    EXPECT_NE(log.find("session 2: war mode on"), std::string::npos) << log;
    const std::string updated = "session 2: the player's profile is updated: 14 characters";
    const size_t first = log.find(updated);
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("profile is updated", first + updated.size()), std::string::npos) << "Mirela's profile sent nothing";
    EXPECT_EQ(log.find("a profile update for another character"), std::string::npos) << log;
}

}  // namespace
