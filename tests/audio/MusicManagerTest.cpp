// Songs on the headless sound device with FluidSynth: the songs are generated Standard MIDI
// Files, rendered as fast as the test pulls the mix, so their end notices are real ones.
#include "audio/MusicManager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/ConfigOptions.h"
#include "app/KVReport.h"
#include "app/MainWindow.h"
#include "app/ShutdownFlag.h"
#include "app/multcli.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/Headless.h"
#include "platform/Midi.h"
#include "platform/Platform.h"
#include "support/EnvScope.h"
#include "support/MidiFileWriter.h"
#include "support/SampleAudio.h"
#include "support/TempDir.h"
#include "support/TestInstall.h"
#include "world/objects.h"

namespace {

constexpr int RATE = 22048;

uint32_t midiLevel(int volume) { return uint32_t(volume) * 0x01000100u; }

// A song of one short note (a quarter second).
std::string shortSong(int number) {
    kvtest::MidiFileWriter midi(480);
    midi.tempo(0, 500000);
    midi.program(0, 0, 0);
    midi.note(0, 0, 48 + number % 24, 100, 240);
    return midi.bytes();
}

// A song of one organ chord held for the seconds: a steady level.
std::string heldSong(int seconds) {
    kvtest::MidiFileWriter midi(480);
    midi.tempo(0, 500000);
    midi.program(0, 0, 19);
    for (int key : {60, 64, 67}) midi.note(0, 0, key, 100, uint32_t(seconds) * 960);
    return midi.bytes();
}

double rms(const std::vector<int16_t>& v) {
    double sum = 0;
    for (int16_t s : v) sum += double(s) * s;
    return v.empty() ? 0 : std::sqrt(sum / double(v.size()));
}

class MusicManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (FILE* f = std::fopen(kvp::midi::soundFontPath().c_str(), "rb")) std::fclose(f);
        else GTEST_SKIP() << "no General MIDI sound font";
        ASSERT_TRUE(kvp::start("headless"));
        KVReport::resetForTest();
        KVReport::startup();
        install = std::make_unique<kvtest::TestInstall>(process);
        ASSERT_EQ(::mkdir((install->hd() + "/music").c_str(), 0755), 0);
        for (int n = 0; n < MusicManager::SONG_COUNT; ++n) writeSong(n, shortSong(n));
        // The start-up song and song 3 last long enough for the clock to move on in between.
        writeSong(8, kvtest::SampleSong(8, 12));
        writeSong(3, heldSong(30));
        Option(BoolOption::Music) = 1;
        Option(BoolOption::CombatMusic) = 1;
        Option(IntOption::MusicVol) = 255;
        CApp::warMode = 0;
        shutdownSequenceStarted = false;
        kvp::headless::setTick(1000);
        MusicManager::startup();
    }
    void TearDown() override {
        MusicManager::shutdown();
        delete CApp::playerObject;
        CApp::playerObject = nullptr;
        CApp::warMode = 0;
        shutdownSequenceStarted = false;
        install.reset();
        KVReport::resetForTest();
        kvp::stop();
    }
    void writeSong(int n, const std::string& bytes) {
        char name[32];
        std::snprintf(name, sizeof name, "/music/SONG%02d.MID", n);  // found without regard to case
        ASSERT_TRUE(kvtest::writeFile(install->hd() + name, bytes));
    }
    // Pulls the mix until an end notice arrives (at most the seconds); its wparam, or 0.
    static intptr_t renderUntilNotice(int seconds) {
        kvp::Event e;
        for (int pulled = 0; pulled < seconds * RATE; pulled += 2048) {
            kvp::headless::pullAudio(2048);
            while (kvp::backend().events().peek(e)) {
                if (e.type == kvp::EventType::User && e.code == kvp::MM_MCINOTIFY) return e.wparam;
            }
        }
        return 0;
    }
    static void drainEvents() {
        kvp::Event e;
        while (kvp::backend().events().peek(e)) {
        }
    }
    std::string log() const { return kvtest::readFile(process.file(KVReport::currentFileName())); }

    kvtest::IsolatedProcess process;
    std::unique_ptr<kvtest::TestInstall> install;
};

TEST_F(MusicManagerTest, SongsBeyondTheTableAreRefusedAndSongZeroCanPlayFirst) {
    EXPECT_EQ(MusicManager::PlaySong(49, true, false), 0);
    EXPECT_EQ(MusicManager::PlaySong(1000, true, true), 0);
    EXPECT_FALSE(MusicManager::DevicePlaying());
    EXPECT_EQ(MusicManager::PlaySong(0, true, false), 1);
    EXPECT_TRUE(MusicManager::DevicePlaying());
    EXPECT_EQ(MusicManager::CurrentSong(), 0);
    // An ended song asked for again plays again.
    EXPECT_EQ(renderUntilNotice(5), kvp::MCI_NOTIFY_SUCCESSFUL);
    EXPECT_FALSE(MusicManager::DevicePlaying());
    EXPECT_EQ(MusicManager::PlaySong(0, false, false), 1);
    EXPECT_TRUE(MusicManager::DevicePlaying());
    // A missing song file: 0 and the current song stays.
    std::remove((install->hd() + "/music/SONG05.MID").c_str());
    kvp::headless::setTick(20000);
    drainEvents();
    MusicManager::Stop();
    EXPECT_EQ(MusicManager::PlaySong(5, true, false), 0);
    EXPECT_EQ(MusicManager::CurrentSong(), 0);
}

TEST_F(MusicManagerTest, ASongIsKeptTenSecondsUnlessForcedThenFadesOutForTheNext) {
    ASSERT_EQ(MusicManager::PlaySong(8, true, false), 1);
    EXPECT_EQ(kvp::midi::volume(), midiLevel(255));
    kvp::headless::setTick(10999);
    EXPECT_EQ(MusicManager::PlaySong(3, true, false), 1);
    EXPECT_EQ(MusicManager::CurrentSong(), 8);
    EXPECT_FALSE(MusicManager::Fading());
    // Forced: the playing song fades out and song 3 waits.
    EXPECT_EQ(MusicManager::PlaySong(3, true, true), 1);
    EXPECT_TRUE(MusicManager::Fading());
    EXPECT_EQ(MusicManager::PendingSong(), "song03.mid");
    // A later request replaces the waiting song (ten seconds after the forced one, which
    // counts as a start).
    kvp::headless::setTick(21000);
    EXPECT_EQ(MusicManager::PlaySong(4, true, false), 1);
    EXPECT_EQ(MusicManager::PendingSong(), "song04.mid");
    for (int i = 1; i <= 25; ++i) {
        MusicManager::Update();
        ASSERT_EQ(kvp::midi::volume(), midiLevel(255 - 10 * i)) << "tick " << i;
        ASSERT_TRUE(MusicManager::Fading());
    }
    // The 26th tick ends the fade: full volume, and the waiting song starts.
    MusicManager::Update();
    EXPECT_FALSE(MusicManager::Fading());
    EXPECT_EQ(MusicManager::PendingSong(), "");
    EXPECT_EQ(kvp::midi::volume(), midiLevel(255));
    EXPECT_TRUE(MusicManager::DevicePlaying());
    // The closed song's notice comes first (aborted), then the short song 4 ends by itself.
    EXPECT_EQ(renderUntilNotice(1), kvp::MCI_NOTIFY_ABORTED);
    EXPECT_EQ(renderUntilNotice(5), kvp::MCI_NOTIFY_SUCCESSFUL);
}

TEST_F(MusicManagerTest, AFadeEndsAtOnceWhenTheSongEndsByItself) {
    ASSERT_EQ(MusicManager::PlaySong(1, true, false), 1);
    ASSERT_EQ(MusicManager::PlaySong(2, true, true), 1);
    ASSERT_TRUE(MusicManager::Fading());
    MusicManager::Update();
    EXPECT_EQ(renderUntilNotice(5), kvp::MCI_NOTIFY_SUCCESSFUL);
    MusicManager::Update();
    EXPECT_FALSE(MusicManager::Fading());
    EXPECT_TRUE(MusicManager::DevicePlaying());
}

TEST_F(MusicManagerTest, MusicOffClosesTheSongAndIgnoresRequests) {
    ASSERT_EQ(MusicManager::PlaySong(8, true, false), 1);
    MusicManager::SetMusicOn(false);
    EXPECT_FALSE(MusicManager::DevicePlaying());
    EXPECT_EQ(renderUntilNotice(1), kvp::MCI_NOTIFY_ABORTED);
    kvp::headless::setTick(30000);
    EXPECT_EQ(MusicManager::PlaySong(3, true, true), 1);
    EXPECT_FALSE(MusicManager::DevicePlaying());
    MusicManager::SetMusicOn(true);
    EXPECT_EQ(MusicManager::PlaySong(3, true, false), 1);
    EXPECT_TRUE(MusicManager::DevicePlaying());
}

TEST_F(MusicManagerTest, EndNoticesWalkThroughTheSongs) {
    struct Case {
        const char* name;
        bool player, war;
        int wrapFrom, wrapTo;
    } cases[] = {
        {"front end", false, false, 49, 0},
        {"peace", true, false, 9, 0},
        {"war", true, true, 41, 38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MusicManager::shutdown();
        MusicManager::startup();
        drainEvents();
        delete CApp::playerObject;
        CApp::playerObject = c.player ? new CPlayerMobile(1) : nullptr;
        CApp::warMode = c.war;
        ASSERT_EQ(MusicManager::PlaySong(1, true, false), 1);
        std::vector<int> played;
        for (int n = 0; n < c.wrapFrom + 3; ++n) {
            ASSERT_EQ(renderUntilNotice(5), kvp::MCI_NOTIFY_SUCCESSFUL) << "notice " << n;
            const int index = MusicManager::NotifyIndex();
            MusicManager::OnMciNotify();
            played.push_back(MusicManager::CurrentSong());
            ASSERT_EQ(played.back(), index);
            if (index + 1 >= c.wrapFrom) ASSERT_EQ(MusicManager::NotifyIndex(), c.wrapTo) << "after " << index;
            else ASSERT_EQ(MusicManager::NotifyIndex(), index + 1);
            if (index == 3 || index == 8) {
                // The long songs: cut short, so the walk goes on.
                kvp::headless::setTick(kvp::backend().clock().tickCount() + 20000);
                MusicManager::Stop();
                drainEvents();
                MusicManager::OnMciNotify();
                played.push_back(MusicManager::CurrentSong());
                ++n;
            }
        }
        // The walk went through every song up to the wrap, then around.
        for (size_t i = 0; i < size_t(c.wrapFrom); ++i) ASSERT_EQ(played[i], int(i));
        EXPECT_EQ(played[size_t(c.wrapFrom)], c.wrapTo);
    }
}

TEST_F(MusicManagerTest, MainWindowForwardsTheEndNotice) {
    ASSERT_EQ(MusicManager::PlaySong(2, true, false), 1);
    kvp::Event e;
    e.type = kvp::EventType::User;
    e.code = kvp::MM_MCINOTIFY;
    e.wparam = kvp::MCI_NOTIFY_SUCCESSFUL;
    EXPECT_EQ(renderUntilNotice(5), kvp::MCI_NOTIFY_SUCCESSFUL);
    EXPECT_EQ(MainWindowProc(e), 0);
    EXPECT_EQ(MusicManager::NotifyIndex(), 1);
    EXPECT_EQ(MusicManager::CurrentSong(), 0);
}

TEST_F(MusicManagerTest, TheLevelFollowsMusicVolAndTheFade) {
    Option(IntOption::MusicVol) = 100;
    MusicManager::shutdown();
    MusicManager::startup();
    ASSERT_EQ(MusicManager::PlaySong(3, true, false), 1);
    EXPECT_EQ(kvp::midi::volume(), midiLevel(100));
    MusicManager::SetVolume(255);
    kvp::headless::pullAudio(RATE / 2);  // the chord's attack
    const double full = rms(kvp::headless::pullAudio(RATE / 2));
    EXPECT_GT(full, 300.0);
    MusicManager::SetVolume(128);
    kvp::headless::pullAudio(RATE / 20);
    const double half = rms(kvp::headless::pullAudio(RATE / 2));
    EXPECT_NEAR(half / full, 128.0 / 255.0, 0.08);
    // During a fade the level is the volume less the fade.
    kvp::headless::setTick(20000);
    ASSERT_EQ(MusicManager::PlaySong(4, true, false), 1);
    for (int i = 0; i < 6; ++i) MusicManager::Update();
    EXPECT_EQ(kvp::midi::volume(), midiLevel(68));
    MusicManager::SetVolume(200);
    EXPECT_EQ(kvp::midi::volume(), midiLevel(140));
    const double faded = rms(kvp::headless::pullAudio(RATE / 2));
    EXPECT_NEAR(faded / full, 140.0 / 255.0, 0.08);
}

TEST_F(MusicManagerTest, TheAutomaticChoiceFollowsWarMode) {
    CApp::playerObject = new CPlayerMobile(1);
    // Peace and nothing playing: the first tick picks a peaceful song.
    MusicManager::Update();
    ASSERT_TRUE(MusicManager::DevicePlaying());
    EXPECT_LT(MusicManager::CurrentSong(), 9);
    // War: within 36 ticks a combat song is asked for (forced), then faded to.
    CApp::warMode = 1;
    int ticks = 0;
    while (!MusicManager::Fading() && ticks < 40) {
        MusicManager::Update();
        ++ticks;
    }
    EXPECT_EQ(ticks, 36);
    EXPECT_GE(MusicManager::CurrentSong(), 38);
    EXPECT_LE(MusicManager::CurrentSong(), 40);
    for (int i = 0; i < 26; ++i) MusicManager::Update();
    EXPECT_FALSE(MusicManager::Fading());
    EXPECT_TRUE(MusicManager::DevicePlaying());
    // "CombatMusic" off counts as peace: back to a peaceful song, forced.
    Option(BoolOption::CombatMusic) = 0;
    ticks = 0;
    while (!MusicManager::Fading() && ticks < 40) {
        MusicManager::Update();
        ++ticks;
    }
    EXPECT_LE(ticks, 36);
    EXPECT_LT(MusicManager::CurrentSong(), 9);
}

TEST_F(MusicManagerTest, RefusalsAfterTheShutdownStartedAndWithoutASoundFont) {
    shutdownSequenceStarted = true;
    EXPECT_EQ(MusicManager::PlaySong(2, true, false), 0);
    EXPECT_NE(log().find("'shutdownSequenceStarted'"), std::string::npos);
    shutdownSequenceStarted = false;

    kvtest::EnvScope env;
    env.set("KV_SOUNDFONT", install->hd() + "/none.sf2");
    kvp::midi::shutdown();
    EXPECT_EQ(MusicManager::PlaySong(2, true, false), 0);
    EXPECT_EQ(MusicManager::PlaySong(4, true, false), 0);
    const std::string text = log();
    const size_t first = text.find("no sound font");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(text.find("no sound font", first + 1), std::string::npos);
}

}  // namespace
