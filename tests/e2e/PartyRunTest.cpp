// The real kvclient on the sample installation and the headless back end against kvshard
// --play: the ten-step walk uses only the walk keys the shard issued; "/add" and a click on
// Mirela make a party whose greeting shows as a system text in the party hue; the spoken
// "invite" and "/accept" answer Old Tamsin's invitation on the wire.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ClientInstall.h"
#include "support/HueFileWriter.h"
#include "support/PlayRun.h"
#include "support/SampleStart.h"
#include "support/SampleWorld.h"
#include "support/TempDir.h"

namespace {

// The party message hue ("PartyMessageColor"), given a colour of its own in the hue file the
// runs add, so that the party's text can be told from every other text.
constexpr int PARTY_HUE = 368;
constexpr uint16_t PARTY_INK = 0x7C1F;
// Mirela stands 5 cells east and 2 north of the start; a pixel of her figure.
constexpr int MIRELA_X = 472, MIRELA_Y = 266;
// The system texts stand at the bottom left of the game view: a pixel of the "[" that opens
// "[Mirela]: Well met!".
constexpr int GREETING_X = 5, GREETING_Y = 420;

std::string at(int x, int y) { return std::to_string(x) + " " + std::to_string(y) + "\n"; }

// The world entered with the first character, "world.ppm" saved.
std::string enterSteps() {
    return kvtest::PlayLogInSteps(true) + "click left " + at(kvtest::PlayPoint::NEXT_X, kvtest::PlayPoint::NEXT_Y) +
           "wait-title 15000 Aldric (\nwait 1000\nsave-frame world.ppm\n";
}

struct PlayRun {
    kvtest::IsolatedProcess iso;
    kvtest::PlayShardProcess shard;
    std::string hd = iso.file("hd");

    bool start() {
        if (!kvtest::WritePlayInstall(hd)) return false;
        std::vector<kvtest::HueRecord> hues(PARTY_HUE);
        for (uint16_t& c : hues[PARTY_HUE - 1].colors) c = PARTY_INK;
        if (!kvtest::writeFile(hd + "/hues.mul", kvtest::MakeHueFile(hues))) return false;
        const std::string accounts = std::string(KV_SOURCE_DIR) + "/tools/shard/accounts.txt";
        return shard.start(KV_SHARD_BINARY, hd, accounts, iso.file(""));
    }
    int run(const std::string& steps) {
        if (!kvtest::writeFile(iso.file("run.txt"), steps)) return -1;
        return kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("run.txt"));
    }
    bool frame(const char* name, kvtest::SavedFrame& out, const std::string& review) {
        return kvtest::ReadSavedFrame(iso.file(name), out, review);
    }
};

int red(uint16_t c) { return c >> 10 & 31; }
int green(uint16_t c) { return c >> 5 & 31; }
int blue(uint16_t c) { return c & 31; }
bool grey(uint16_t c) { return red(c) == green(c) && green(c) == blue(c) && red(c) > 4; }
bool dark(uint16_t c) { return red(c) < 8 && green(c) < 8 && blue(c) < 8; }

int inkCount(const kvtest::SavedFrame& f, uint16_t ink, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) n += f.at(x, y) == ink;
    return n;
}

TEST(PartyRunTest, TheTenStepWalkUsesOnlyTheKeysTheShardIssued) {
    PlayRun r;
    ASSERT_TRUE(r.start()) << r.shard.problem();
    EXPECT_EQ(r.run(kvtest::PlayLogInSteps(true) + kvtest::PlayWalkSteps() + "close\n"), 0);
    const int x = kvtest::SampleStart::X + 10, y = kvtest::SampleStart::Y;
    const std::string place = "\"Aldric\" left the world at " + std::to_string(x) + "," + std::to_string(y) + "," +
                              std::to_string(kvtest::sampleStandZ(x, y)) + " facing 2 after 10 steps (0 refused)";
    ASSERT_TRUE(r.shard.waitForLog(place, 5000)) << r.shard.log();
    const std::string log = r.shard.log();
    EXPECT_EQ(log.find("which was not issued"), std::string::npos) << log;
    EXPECT_EQ(log.find("used before"), std::string::npos) << log;
    kvtest::SavedFrame walked;
    ASSERT_TRUE(r.frame("walked.ppm", walked, "party_run_walked.png"));
}

TEST(PartyRunTest, AddAndAClickOnMirelaMakeAPartyThatGreetsInThePartyHue) {
    PlayRun r;
    ASSERT_TRUE(r.start()) << r.shard.problem();
    std::string steps = enterSteps();
    steps += "char /add\nkey Enter\nwait 1000\n";
    steps += "click left " + at(MIRELA_X, MIRELA_Y) + "wait-pixel 5000 " +
             std::to_string(GREETING_X) + " " + std::to_string(GREETING_Y) + " " + std::to_string(PARTY_INK) +
             "\nwait 200\nsave-frame greeted.ppm\nclose\n";
    EXPECT_EQ(r.run(steps), 0);
    EXPECT_TRUE(r.shard.waitForLog("party add (0xBF 6/1) naming 0x00000000", 5000)) << r.shard.log();
    EXPECT_TRUE(r.shard.waitForLog("naming 0x00000102", 5000)) << r.shard.log();
    EXPECT_TRUE(r.shard.waitForLog("Mirela joins the player's party", 5000)) << r.shard.log();
    kvtest::SavedFrame world, greeted;
    ASSERT_TRUE(r.frame("world.ppm", world, "party_run_world.png"));
    ASSERT_TRUE(r.frame("greeted.ppm", greeted, "party_run_greeted.png"));
    EXPECT_TRUE(grey(world.at(MIRELA_X, MIRELA_Y)) || dark(world.at(MIRELA_X, MIRELA_Y))) << "Mirela's figure";
    EXPECT_EQ(inkCount(world, PARTY_INK, 0, 0, 640, 480), 0);
    // The greeting: nineteen letters in the party hue at the bottom left, nowhere else.
    EXPECT_EQ(greeted.at(GREETING_X, GREETING_Y), PARTY_INK);
    EXPECT_EQ(greeted.at(GREETING_X + 1, GREETING_Y - 4), PARTY_INK) << "the top of the bracket";
    const int all = inkCount(greeted, PARTY_INK, 0, 0, 640, 480);
    EXPECT_GT(all, 19 * 10);
    EXPECT_EQ(inkCount(greeted, PARTY_INK, 0, 400, 200, 440), all);
    EXPECT_GT(inkCount(greeted, PARTY_INK, 140, 400, 200, 440), 0) << "the line reaches past its 17th letter";
}

TEST(PartyRunTest, AnInvitationAcceptedSendsTheAcceptAndTheLootFlag) {
    PlayRun r;
    ASSERT_TRUE(r.start()) << r.shard.problem();
    std::string steps = enterSteps();
    steps += "char invite\nkey Enter\nwait 1000\nchar /accept\nkey Enter\nwait 1000\nsave-frame joined.ppm\nclose\n";
    EXPECT_EQ(r.run(steps), 0);
    const std::string tamsin = "0x00000103";
    ASSERT_TRUE(r.shard.waitForLog("party accept (0xBF 6/8) of the inviter " + tamsin, 5000)) << r.shard.log();
    ASSERT_TRUE(r.shard.waitForLog("party loot flag (0xBF 6/6) 1", 5000)) << r.shard.log();
    const std::string log = r.shard.log();
    EXPECT_LT(log.find("Old Tamsin invites the player"), log.find("party accept (0xBF 6/8)"));
    EXPECT_LT(log.find("party accept (0xBF 6/8)"), log.find("party loot flag (0xBF 6/6)"));
    kvtest::SavedFrame joined;
    ASSERT_TRUE(r.frame("joined.ppm", joined, "party_run_joined.png"));
}

}  // namespace
