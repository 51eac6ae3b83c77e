// The real kvclient on the sample installation and the headless back end, driven by a script,
// against kvshard --play over the loopback: the main menu, the login with the sample account,
// the shard, the character, the world; ten steps east along the street; a line typed (shown at
// the bottom of the view) and said (its echo shown over the player); the window closed; a second
// start that finds the account name filled in and the shard preselected, picks the shard by
// clicking its row and plays the second character selected by a click on its row; and a third
// that plays the first character by a double click on its row. Each login screen takes a click
// on its background before its Next. And a shard stopped while the client stands at the
// character list: the "Connection lost" box, then Escape and the main menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "platform/Process.h"
#include "support/ClientInstall.h"
#include "support/EnvScope.h"
#include "support/PlayRun.h"
#include "support/SampleControls.h"
#include "support/SampleFrontEnd.h"
#include "support/SampleHues.h"
#include "support/SamplePaperdoll.h"
#include "support/SampleProfessions.h"
#include "support/SampleStart.h"
#include "support/SampleWorld.h"
#include "support/TempDir.h"

namespace {

int red(uint16_t c) { return c >> 10 & 31; }
int green(uint16_t c) { return c >> 5 & 31; }
int blue(uint16_t c) { return c & 31; }
// The sample people are drawn in greys; the road is a brown, the grass a green.
// A colour of the hue's ramp (a grey piece of wear drawn in that hue).
bool ofHue(uint16_t c, uint16_t hue) {
    for (int k = 0; k < 32; ++k)
        if (kvtest::SampleHueColour(hue, k) == c) return true;
    return false;
}
bool road(uint16_t c) { return red(c) > green(c) && green(c) > blue(c); }
bool grass(uint16_t c) { return green(c) > red(c) && green(c) > blue(c); }
// The lamp post is near black.
bool dark(uint16_t c) { return red(c) < 8 && green(c) < 8 && blue(c) < 8; }

// Speech is drawn in the light end of the speech hue 690 of the sample's hue file, a pale blue
// that no pixel of the town has: the typed line in its colour 31, the overhead texts in 30.
const uint16_t TEXT_INK = kvtest::SampleHueColour(690, 31);
const uint16_t BARK_INK = kvtest::SampleHueColour(690, 30);
// A pixel of the echoed line's first letter (the bar of the "H") over the player's head.
constexpr int BARK_PROBE_X = 274, BARK_PROBE_Y = 170;

// The pixels of text ink in [left, right) x [top, bottom), and their bounding box.
struct Ink {
    int count = 0, left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};
Ink inkIn(const kvtest::SavedFrame& f, int left, int top, int right, int bottom, uint16_t colour) {
    Ink ink;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            if (f.at(x, y) != colour) continue;
            ++ink.count;
            ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
        }
    return ink;
}

// The captioned button whose normal art is up.
const kvtest::SampleCaptionedButton& buttonOf(int up) {
    for (const kvtest::SampleCaptionedButton& b : kvtest::SAMPLE_FRONT_END_BUTTONS)
        if (b.set.up == up) return b;
    for (const kvtest::SampleCaptionedButton& b : kvtest::SAMPLE_SORT_BUTTONS)
        if (b.set.up == up) return b;
    throw std::runtime_error("no such button");
}

// The contrast ratio of two 5-5-5 colours (relative luminance of the sRGB channels).
double contrast(uint16_t a, uint16_t b) {
    auto luminance = [](uint16_t c) {
        auto lin = [](int v) {
            const double s = v / 31.0;
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * lin(red(c)) + 0.7152 * lin(green(c)) + 0.0722 * lin(blue(c));
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The report's lines that keep() takes, each with its line feed.
template <typename Keep>
std::string reportLines(const std::string& report, Keep keep) {
    std::string out;
    for (size_t at = 0; at < report.size();) {
        size_t end = report.find('\n', at);
        if (end == std::string::npos) end = report.size();
        const std::string line = report.substr(at, end - at);
        at = end + 1;
        if (keep(line)) out += line + "\n";
    }
    return out;
}

// The report's error lines, but for the one that every start on the sample installation
// gives: it has no disc folder.
std::string reportErrors(const std::string& report) {
    return reportLines(report, [](const std::string& line) {
        if (line.find("KVReport::error") == std::string::npos && line.find("KVReport::fatal") == std::string::npos)
            return false;
        return line.find("FileManager::setCDPath: CDPath not set") == std::string::npos;
    });
}

// The report's lines about a file it could not find, open or load, but for the MPEG intro, the
// per-character settings of the desktop folder and the slot's desktop file, which the first play
// has not saved yet.
std::string missingFiles(const std::string& report) {
    return reportLines(report, [](const std::string& line) {
        if (line.find("KVReport::warning") == std::string::npos && line.find("KVReport::error") == std::string::npos)
            return false;
        const bool missing = line.find("failed to open") != std::string::npos ||
                             line.find("failed to load") != std::string::npos ||
                             line.find("fuzzy find") != std::string::npos || line.find("no bytes") != std::string::npos ||
                             line.find("cannot load") != std::string::npos || line.find("cannot read") != std::string::npos ||
                             line.find("have no shape") != std::string::npos;
        return missing && line.find("intro.mpg") == std::string::npos && line.find("'Desktop/") == std::string::npos &&
               line.find("'desktop.kv") == std::string::npos;
    });
}

TEST(PlayRunTest, LogsInWalksTalksClosesAndStartsAgainWithTheNameAndShard) {
    kvtest::IsolatedProcess iso;
    const std::string hd = iso.file("hd");
    ASSERT_TRUE(kvtest::WritePlayInstall(hd));
    // The journal goes to a log file as well.
    ASSERT_TRUE(kvtest::writeFile(hd + "/kv.cfg", "SaveJournal=on\nJournalSaveFile=journal.txt\n"));
    kvtest::PlayShardProcess shard;
    const std::string accounts = std::string(KV_SOURCE_DIR) + "/tools/shard/accounts.txt";
    ASSERT_TRUE(shard.start(KV_SHARD_BINARY, hd, accounts, iso.file(""))) << shard.problem();

    // The first run: in the world, ten steps east along the street, a line said, then the
    // window closed.
    std::string run = kvtest::PlayLogInSteps(true) + kvtest::PlayWalkSteps();
    // The typed line is saved before Enter; after it the run waits (bounded) for the echo to
    // show over the player.
    run += "char Hail, Tarnwick!\nwait 300\nsave-frame typing.ppm\nkey Enter\n";
    run += "wait-pixel 5000 " + std::to_string(BARK_PROBE_X) + " " + std::to_string(BARK_PROBE_Y) + " " +
           std::to_string(BARK_INK) + "\nwait 200\nsave-frame said.ppm\nclose\n";
    ASSERT_TRUE(kvtest::writeFile(iso.file("run.txt"), run));
    EXPECT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("run.txt")), 0);

    kvtest::SavedFrame menu, shards, characters, world, walked, typing, said;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("menu.ppm"), menu, "play_run_menu.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("shards.ppm"), shards, "play_run_shards.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("characters.ppm"), characters, "play_run_characters.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("world.ppm"), world, "play_run_world.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("walked.ppm"), walked, "play_run_walked.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("typing.ppm"), typing, "play_run_typing.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("said.ppm"), said, "play_run_said.png"));
    ASSERT_EQ(menu.width, 640);
    ASSERT_EQ(menu.height, 480);
    EXPECT_EQ(menu.at(300, 1), kvtest::SAMPLE_MENU_TOP_COLOUR);
    EXPECT_EQ(menu.at(346, 85), kvtest::SAMPLE_LOGO_COLOUR);
    EXPECT_NE(shards.at(346, 85), kvtest::SAMPLE_LOGO_COLOUR) << "the account panel gave way to the shard list";
    // The shard list's decoration is the profession screen's picture frame, beside the Play button.
    EXPECT_EQ(shards.at(151, 391), kvtest::SampleProfessionArt::FRAME_RIM) << "the decoration's rim";
    EXPECT_EQ(shards.at(155, 440), kvtest::SampleProfessionArt::FRAME_FACE) << "the decoration's face";

    // Every button of the three screens carries its caption where the screen puts it.
    struct Placed {
        const kvtest::SavedFrame* frame;
        const char* screen;
        int x, y, up;
    };
    const Placed placed[] = {
        {&menu, "menu", 555, 4, 5513},        {&menu, "menu", 14, 146, 5519},       {&menu, "menu", 14, 268, 5516},
        {&menu, "menu", 14, 386, 5510},       {&menu, "menu", 14, 410, 5507},       {&menu, "menu", 14, 434, 5525},
        {&menu, "menu", 610, 445, 5540},      {&shards, "shards", 610, 445, 5540},  {&shards, "shards", 586, 445, 5537},
        {&shards, "shards", 160, 400, 5608},  {&shards, "shards", 230, 366, 2363},  {&shards, "shards", 338, 366, 2366},
        {&shards, "shards", 446, 366, 2369},  {&characters, "characters", 224, 350, 5533},
        {&characters, "characters", 442, 350, 5530}, {&characters, "characters", 610, 445, 5540},
        {&characters, "characters", 586, 445, 5537},
    };
    for (const Placed& p : placed)
        EXPECT_TRUE(kvtest::CaptionShows(*p.frame, p.x, p.y, buttonOf(p.up)))
            << p.screen << ": the caption of " << p.up << " at " << p.x << "," << p.y;
    // The character names read on their rows: the name's ink (a pixel of Aldric's "A") and the
    // row's face beside it are far apart in lightness.
    const uint16_t name = characters.at(247, 158), row = characters.at(400, 165);
    EXPECT_EQ(name, kvtest::SampleHueColour(902, 31));
    EXPECT_GE(contrast(name, row), 4.5) << std::hex << name << " on " << row;

    // In the world the player stands in the middle of the view on the street: its figure in its
    // hued shirt, the road under its feet and the lamp post of the street north of it.
    const uint16_t shirtHue = kvtest::sampleWorn()[0].hue;
    for (const kvtest::SavedFrame* f : {&world, &walked}) {
        EXPECT_TRUE(ofHue(f->at(318, 200), shirtHue)) << std::hex << f->at(318, 200);
        EXPECT_TRUE(road(f->at(320, 245))) << std::hex << f->at(320, 245);
    }
    EXPECT_TRUE(dark(world.at(319, 130))) << "the lamp post beside the start";
    // Ten cells on the view has moved with the player: the lamp post is out of the view and
    // grass lies north-east of the street where the houses stood.
    EXPECT_FALSE(dark(walked.at(319, 130)));
    EXPECT_TRUE(grass(walked.at(500, 100))) << std::hex << walked.at(500, 100);
    EXPECT_FALSE(grass(world.at(500, 100))) << std::hex << world.at(500, 100);

    // The shard took the ten steps and holds the player ten cells east of the start.
    const int x = kvtest::SampleStart::X + 10, y = kvtest::SampleStart::Y;
    const std::string place = "\"Aldric\" left the world at " + std::to_string(x) + "," + std::to_string(y) + "," +
                              std::to_string(kvtest::sampleStandZ(x, y)) + " facing 2 after 10 steps (0 refused)";
    ASSERT_TRUE(shard.waitForLog(place, 5000)) << shard.log();
    // The gumps are drawn over the world in the frames of the world: while typing, the speech
    // line at the bottom left of the view; once sent, the line is gone from there and its echo
    // stands over the player's head (the player is at 318, 200; its head near 180), across
    // its middle, where nothing was drawn in text ink before.
    const Ink typed = inkIn(typing, 0, 440, 200, 480, TEXT_INK), typedAfter = inkIn(said, 0, 440, 200, 480, TEXT_INK);
    EXPECT_GT(typed.count, 15 * 10) << "fifteen letters of the typed line";
    EXPECT_EQ(typedAfter.count, 0);
    const Ink before = inkIn(typing, 160, 120, 480, 200, BARK_INK), bark = inkIn(said, 160, 120, 480, 200, BARK_INK);
    EXPECT_EQ(before.count, 0);
    EXPECT_GT(bark.count, 15 * 10) << "fifteen letters over the player";
    EXPECT_LT(bark.left, 318);
    EXPECT_GT(bark.right, 318);
    EXPECT_LT(bark.bottom, 182);
    EXPECT_GT(bark.bottom - bark.top, 8) << "a line of letters, not a dot";
    EXPECT_EQ(said.at(BARK_PROBE_X, BARK_PROBE_Y), BARK_INK);
    // The line came back over the player into the journal; the close ended the session.
    EXPECT_NE(kvtest::readFile(iso.file("journal.txt")).find("Aldric: Hail, Tarnwick!\r\n"), std::string::npos)
        << kvtest::readFile(iso.file("journal.txt"));
    EXPECT_NE(shard.log().find("session 1: ends: the client closed the connection"), std::string::npos) << shard.log();
    const std::string report = kvtest::readFile(iso.file("KVReport0.log"));
    EXPECT_NE(report.find("KVReport: stopping..."), std::string::npos);
    EXPECT_EQ(reportErrors(report), "");
    // Every file the client looks for is in the sample installation, but for the MPEG intro,
    // which the client tries before the sample's own movie, and the desktop's saved settings.
    EXPECT_EQ(missingFiles(report), "");

    // The second start: the name is filled in from the last login, so the password alone logs
    // in; a click on the shard's row takes the preselected last shard to the character list.
    // There a click on Brenna's row selects her and Next plays her.
    auto at = [](int px, int py) { return std::to_string(px) + " " + std::to_string(py) + "\n"; };
    const std::string next = at(kvtest::PlayPoint::NEXT_X, kvtest::PlayPoint::NEXT_Y);
    const std::string aldric = at(kvtest::PlayPoint::CHARACTER_ROW_X, kvtest::PlayPoint::FIRST_CHARACTER_Y);
    const std::string brenna = at(kvtest::PlayPoint::CHARACTER_ROW_X, kvtest::PlayPoint::SECOND_CHARACTER_Y);
    std::remove(iso.file("characters.ppm").c_str());  // the second start saves its own
    ASSERT_TRUE(kvtest::writeFile(iso.file("again.txt"), kvtest::PlayLogInSteps(false, true) + "click left " + brenna +
                                                             "wait 1000\n" + kvtest::PlayBackgroundClick() +
                                                             "click left " + next +
                                                             "wait-title 15000 Brenna (\nclose\n"));
    EXPECT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("again.txt")), 0);
    EXPECT_TRUE(shard.waitForLog("session 2: the account \"tester\" logged in", 5000)) << shard.log();
    EXPECT_TRUE(shard.waitForLog("session 2: \"Brenna\" enters the world", 5000)) << shard.log();
    EXPECT_TRUE(shard.waitForLog("session 2: ends: the client closed the connection", 5000)) << shard.log();
    kvtest::SavedFrame again;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("characters.ppm"), again, "play_run_characters_again.png"));
    for (int yy = 0; yy < 480; yy += 7)
        for (int xx = 0; xx < 640; xx += 7)
            ASSERT_EQ(again.at(xx, yy), characters.at(xx, yy)) << "the same character list at " << xx << "," << yy;

    // The third start: Brenna, played last, is preselected; a double click on Aldric's row
    // plays him.
    ASSERT_TRUE(kvtest::writeFile(iso.file("third.txt"), kvtest::PlayLogInSteps(false) + kvtest::PlayBackgroundClick() +
                                                             "double-click left " + aldric +
                                                             "wait-title 15000 Aldric (\nclose\n"));
    EXPECT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("third.txt")), 0);
    EXPECT_TRUE(shard.waitForLog("session 3: \"Aldric\" enters the world", 5000)) << shard.log();
    EXPECT_TRUE(shard.waitForLog("session 3: ends: the client closed the connection", 5000)) << shard.log();
    EXPECT_TRUE(shard.stop()) << "the shard served on until it was stopped";
}

TEST(PlayRunTest, AShardStoppedAtTheCharacterListShowsTheLossBoxAndEscapeOpensTheMainMenu) {
    kvtest::IsolatedProcess iso;
    const std::string hd = iso.file("hd");
    ASSERT_TRUE(kvtest::WritePlayInstall(hd));
    kvtest::PlayShardProcess shard;
    const std::string accounts = std::string(KV_SOURCE_DIR) + "/tools/shard/accounts.txt";
    ASSERT_TRUE(shard.start(KV_SHARD_BINARY, hd, accounts, iso.file(""))) << shard.problem();
    // At the character list the run waits while the shard is stopped, saves the box, presses
    // Escape and waits for the account panel's logo.
    const std::string logo = "wait-pixel 10000 346 85 " + std::to_string(kvtest::SAMPLE_LOGO_COLOUR) + "\n";
    ASSERT_TRUE(kvtest::writeFile(iso.file("lost.txt"), kvtest::PlayLogInSteps(true) + "wait 4000\nsave-frame lost.ppm\n" +
                                                            "key Esc\n" + logo + "save-frame again.ppm\nclose\n"));
    int exitCode = -1;
    {
        kvtest::EnvScope env;
        env.set("KV_PLATFORM", "headless");
        env.set("KV_HEADLESS_SCRIPT", iso.file("lost.txt"));
        const int pid = kvp::launchProcess(KV_CLIENT_BINARY, {});
        ASSERT_GT(pid, 0);
        // The character list's frame is saved: the shard goes.
        bool atList = false;
        for (int i = 0; i < 600 && !atList; ++i) {
            atList = std::ifstream(iso.file("characters.ppm")).good();
            if (!atList) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_TRUE(atList) << "the run did not reach the character list";
        EXPECT_TRUE(shard.stop());
        exitCode = kvp::waitProcess(pid);
    }
    EXPECT_EQ(exitCode, 0);
    kvtest::SavedFrame lost, again;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("lost.ppm"), lost, "play_run_connection_lost.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("again.ppm"), again, "play_run_lost_main_menu.png"));
    EXPECT_TRUE(kvtest::FindSampleWord(lost, 150, 150, 490, 330, "lost", kvtest::SampleFontEdge::None))
        << "the \"Connection lost\" box";
    EXPECT_NE(lost.at(346, 85), kvtest::SAMPLE_LOGO_COLOUR) << "no main menu yet";
    EXPECT_EQ(again.at(346, 85), kvtest::SAMPLE_LOGO_COLOUR) << "Escape opened the main menu";
    EXPECT_FALSE(kvtest::FindSampleWord(again, 150, 150, 490, 330, "lost", kvtest::SampleFontEdge::None));
    // The closed connection was lost again on later passes, and the box stayed the one box
    // until Escape.
    const std::string report = kvtest::readFile(iso.file("KVReport0.log"));
    size_t losses = 0;
    for (size_t at = report.find("CClientSock::OnConnectionLost:"); at != std::string::npos;
         at = report.find("CClientSock::OnConnectionLost:", at + 1))
        ++losses;
    EXPECT_GT(losses, 1u) << "the loss was seen on more than one pass";
}

}  // namespace
