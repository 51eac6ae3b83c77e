// The real kvclient on the sample installation and the headless back end against kvshard --play:
// "rain" fills the view with rain drops and the journal says so, "clear" takes them away;
// "sparks" shows Brannoc's spark on its way and then its explosion on the player; "show" plays
// its recorded burst twice. Frames are saved every 100 ms while the effects run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/ClientInstall.h"
#include "support/PlayRun.h"
#include "support/SampleEffects.h"
#include "support/TempDir.h"

namespace {

using namespace kvtest::SampleEffects;

constexpr uint16_t RAIN_BLUE = 0x001E, RAIN_EDGE = 0x01A5;
constexpr int SAMPLES = 40;

std::string point(int x, int y) { return std::to_string(x) + " " + std::to_string(y) + "\n"; }

// Rain drops: the 3 x 3 pattern of the drop (its middle row's blue, edge, blue... as drawn).
int rainDrops(const kvtest::SavedFrame& f) {
    int n = 0;
    for (int y = 0; y + 2 < f.height; ++y)
        for (int x = 0; x + 2 < f.width; ++x)
            n += f.at(x, y) == RAIN_EDGE && f.at(x + 1, y) == RAIN_BLUE && f.at(x + 1, y + 1) == RAIN_BLUE &&
                 f.at(x, y + 1) == RAIN_EDGE && f.at(x + 2, y + 2) == RAIN_EDGE;
    return n;
}

// The pixels of a colour inside the box round (cx, cy) of half size r; with r < 0 the whole frame.
int count(const kvtest::SavedFrame& f, uint16_t colour, int cx = 0, int cy = 0, int r = -1) {
    int n = 0;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            if (f.at(x, y) == colour && (r < 0 || (std::abs(x - cx) <= r && std::abs(y - cy) <= r))) ++n;
    return n;
}

// Frames "name0.ppm" ... saved every 100 ms.
std::string sampled(const std::string& name) {
    std::string s;
    for (int i = 0; i < SAMPLES; ++i) s += "wait 100\nsave-frame " + name + std::to_string(i) + ".ppm\n";
    return s;
}

std::vector<kvtest::SavedFrame> readSamples(kvtest::IsolatedProcess& iso, const std::string& name) {
    std::vector<kvtest::SavedFrame> frames(SAMPLES);
    for (int i = 0; i < SAMPLES; ++i)
        EXPECT_TRUE(kvtest::ReadSavedFrame(iso.file(name + std::to_string(i) + ".ppm"), frames[size_t(i)],
                                           i % 4 == 0 ? "play_effects_" + name + std::to_string(i) + ".png" : ""))
            << name << i;
    return frames;
}

TEST(PlayEffectsRunTest, RainClearSparksAndAShowPlayedTwice) {
    kvtest::IsolatedProcess iso;
    const std::string hd = iso.file("hd");
    ASSERT_TRUE(kvtest::WritePlayInstall(hd));
    ASSERT_TRUE(kvtest::writeFile(hd + "/kv.cfg", "SaveJournal=on\nJournalSaveFile=journal.txt\n"));
    kvtest::PlayShardProcess shard;
    const std::string accounts = std::string(KV_SOURCE_DIR) + "/tools/shard/accounts.txt";
    ASSERT_TRUE(shard.start(KV_SHARD_BINARY, hd, accounts, iso.file(""))) << shard.problem();

    std::string run = kvtest::PlayLogInSteps(true) + "click left " +
                      point(kvtest::PlayPoint::NEXT_X, kvtest::PlayPoint::NEXT_Y) +
                      "wait-title 15000 Aldric (\nwait 1000\nsave-frame world.ppm\n";
    run += "char rain\nkey Enter\nwait 2000\nsave-frame rain.ppm\n";
    run += "char clear\nkey Enter\nwait 1500\nsave-frame clear.ppm\n";
    run += "char sparks\nkey Enter\n" + sampled("sparks");
    run += "char show\nkey Enter\n" + sampled("show");
    run += "close\n";
    ASSERT_TRUE(kvtest::writeFile(iso.file("run.txt"), run));
    ASSERT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("run.txt")), 0);

    kvtest::SavedFrame world, rain, clear;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("world.ppm"), world, "play_effects_world.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("rain.ppm"), rain, "play_effects_rain.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("clear.ppm"), clear, "play_effects_clear.png"));
    EXPECT_EQ(rainDrops(world), 0);
    EXPECT_GE(rainDrops(rain), 15) << "the rain's drops fill the view";
    EXPECT_EQ(rainDrops(clear), 0) << "clear skies";
    EXPECT_NE(kvtest::readFile(iso.file("journal.txt")).find("It begins to rain."), std::string::npos)
        << kvtest::readFile(iso.file("journal.txt"));

    // The player stands in the middle of the game view; Brannoc four cells west of it.
    const int px = world.width / 2, py = world.height / 2;
    const std::vector<kvtest::SavedFrame> sparks = readSamples(iso, "sparks");
    int firstSpark = -1, firstBlast = -1;
    for (int i = 0; i < SAMPLES; ++i) {
        if (firstSpark < 0 && count(sparks[size_t(i)], SPARK_CORE) > 0) firstSpark = i;
        if (firstBlast < 0 && count(sparks[size_t(i)], EXPLOSION_CORE, px, py, 90) > 0) firstBlast = i;
    }
    EXPECT_GE(firstSpark, 0) << "the spark is seen on its way";
    EXPECT_GT(firstBlast, firstSpark) << "then the explosion on the player";
    EXPECT_EQ(count(sparks.back(), EXPLOSION_CORE), 0) << "and it is over";

    // The show: its burst three cells east and one north of the player (88 pixels right and 44
    // down of it) shows in two stretches, one for each pass; its core leaves for a few frames
    // of its animation, which a stretch bridges.
    const std::vector<kvtest::SavedFrame> show = readSamples(iso, "show");
    int stretches = 0, lastSeen = -100;
    std::string seen;
    for (int i = 0; i < SAMPLES; ++i) {
        const bool burst = count(show[size_t(i)], EXPLOSION_CORE, px + 88, py + 40, 30) > 0;
        seen += burst ? '#' : '.';
        if (!burst) continue;
        if (i - lastSeen > 4) ++stretches;
        lastSeen = i;
    }
    EXPECT_EQ(stretches, 2) << "the show plays twice: " << seen;

    ASSERT_TRUE(shard.waitForLog("session 1: ends", 5000)) << shard.log();
    const std::string log = shard.log();
    for (const char* line : {"the weather turns to rain", "the weather turns to clear skies",
                             "Brannoc throws sparks at the player", "a show of effects is recorded and played twice"})
        EXPECT_NE(log.find(std::string("session 1: ") + line), std::string::npos) << line << "\n" << log;
}

}  // namespace
