// The real kvclient on the sample installation and the headless back end against kvshard
// --play: the ten-step walk uses only the walk keys the shard issued; "/add" and a click on
// Mirela make a party whose greeting shows as a system text in the party hue; the spoken
// "invite" and "/accept" answer Old Tamsin's invitation on the wire.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/hue.h"
#include "gumps/Bitmap16.h"
#include "gumps/FontManager.h"
#include "support/ClientInstall.h"
#include "support/GumpArtWriter.h"
#include "support/HueFileWriter.h"
#include "support/PlayRun.h"
#include "support/SampleOptions.h"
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

// The party manifest: centred on the 640 x 480 view (its width 455 and the edge arts'), the
// member slots (art 1141, 240 x 26) at x 150 of it, 25 pixels apart from y 50; the kick button
// of slot i at (80, 50 + 25 i), 18 pixels square. The player's paperdoll at the view's right
// edge, its party scroll at (37, 196) of it, 20 x 24.
constexpr int MANIFEST_W = 455 + 2 * kvtest::SAMPLE_OPTIONS_SIDE_WIDTH;
constexpr int MANIFEST_X = (640 - MANIFEST_W) / 2, MANIFEST_Y = 0;
constexpr int SLOT_X = MANIFEST_X + 150, SLOT_W = 240, SLOT_H = 26;
constexpr int SlotY(int i) { return MANIFEST_Y + 50 + 25 * i; }
constexpr int DOLL_X = 640 - 262, DOLL_Y = 0;
constexpr int PARTY_SCROLL_X = DOLL_X + 37 + 10, PARTY_SCROLL_Y = DOLL_Y + 196 + 12;
constexpr int PLAYER_X = 318, PLAYER_Y = 200;

// A line of the manifest's text font (2) in its hue (902), drawn with the installation's own
// font and hue files: its ink pixels, as offsets from the text's top-left corner.
struct Ink {
    int x, y;
    uint16_t colour;
};
std::vector<Ink> lineInk(const std::string& hd, const char* text) {
    std::vector<Ink> ink;
    const std::string fonts = kvtest::readFile(hd + "/fonts.mul"), hues = kvtest::readFile(hd + "/hues.mul");
    if (!FontManager::LoadFontsFromBytes(reinterpret_cast<const uint8_t*>(fonts.data()), fonts.size()) ||
        !HueManager::LoadFromBytes(reinterpret_cast<const uint8_t*>(hues.data()), hues.size()))
        return ink;
    int w = 0, h = 0, baseline = 0;
    FontManager::CalcInfo(2, text, &w, &h, &baseline);
    Bitmap16 line(uint16_t(w + 2), uint16_t(h + 2));
    FontManager::Drawstring(0, baseline, 2, 902, text, line.data(), line.width, KVRect{0, 0, line.width, line.height});
    for (int y = 0; y < line.height; ++y)
        for (int x = 0; x < line.width; ++x)
            if (uint16_t c = line.pixels[size_t(y) * line.width + size_t(x)]) ink.push_back({x, y, c});
    FontManager::shutdown();
    HueManager::shutdown();
    return ink;
}

// Whether the frame shows the ink somewhere inside the rectangle: every ink pixel in its colour.
bool showsInk(const kvtest::SavedFrame& f, const std::vector<Ink>& ink, int left, int top, int right, int bottom) {
    if (ink.empty()) return false;
    for (int oy = top; oy < bottom; ++oy)
        for (int ox = left; ox < right; ++ox) {
            bool all = true;
            for (const Ink& i : ink)
                if (ox + i.x >= right || oy + i.y >= bottom || f.at(ox + i.x, oy + i.y) != i.colour) {
                    all = false;
                    break;
                }
            if (all) return true;
        }
    return false;
}

TEST(PartyRunTest, ThePaperdollsPartyScrollOpensTheManifestAndKickRemovesMirela) {
    PlayRun r;
    ASSERT_TRUE(r.start()) << r.shard.problem();
    const uint16_t slotFace = kvtest::ButtonPictures(SLOT_W, SLOT_H, 0x1CE7)[0].at(3, 3);
    std::string steps = enterSteps();
    steps += "char /add\nkey Enter\nwait 1000\n";
    steps += "click left " + at(MIRELA_X, MIRELA_Y) + "wait-pixel 5000 " + std::to_string(GREETING_X) + " " +
             std::to_string(GREETING_Y) + " " + std::to_string(PARTY_INK) + "\nwait 300\n";
    steps += "double-click left " + at(PLAYER_X, PLAYER_Y) + "wait 1500\nsave-frame doll.ppm\n";
    steps += "double-click left " + at(PARTY_SCROLL_X, PARTY_SCROLL_Y) + "wait-pixel 8000 " +
             std::to_string(SLOT_X + 3) + " " + std::to_string(SlotY(1) + 3) + " " + std::to_string(slotFace) +
             "\nwait 500\nsave-frame manifest.ppm\n";
    steps += "click left " + at(MANIFEST_X + 80 + 9, SlotY(1) + 9) + "wait 1500\nsave-frame kicked.ppm\nclose\n";
    EXPECT_EQ(r.run(steps), 0);
    EXPECT_TRUE(r.shard.waitForLog("Mirela joins the player's party", 5000)) << r.shard.log();
    EXPECT_TRUE(r.shard.waitForLog("party remove (0xBF 6/2) 0x00000102", 5000)) << r.shard.log();

    kvtest::SavedFrame doll, manifest, kicked;
    ASSERT_TRUE(r.frame("doll.ppm", doll, "party_run_doll.png"));
    ASSERT_TRUE(r.frame("manifest.ppm", manifest, "party_run_manifest.png"));
    ASSERT_TRUE(r.frame("kicked.ppm", kicked, "party_run_kicked.png"));
    const std::vector<Ink> aldric = lineInk(r.hd, "[1] Aldric"), mirela = lineInk(r.hd, "[2] Mirela");
    ASSERT_FALSE(aldric.empty());
    ASSERT_FALSE(mirela.empty());
    EXPECT_TRUE(showsInk(manifest, aldric, SLOT_X, SlotY(0), SLOT_X + SLOT_W, SlotY(0) + SLOT_H)) << "[1] Aldric";
    EXPECT_TRUE(showsInk(manifest, mirela, SLOT_X, SlotY(1), SLOT_X + SLOT_W, SlotY(1) + SLOT_H)) << "[2] Mirela";
    EXPECT_FALSE(showsInk(manifest, mirela, SLOT_X, SlotY(0), SLOT_X + SLOT_W, SlotY(0) + SLOT_H)) << "one name a slot";
    EXPECT_FALSE(showsInk(kicked, mirela, SLOT_X, SlotY(1), SLOT_X + SLOT_W, SlotY(1) + SLOT_H)) << "Mirela kicked";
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
