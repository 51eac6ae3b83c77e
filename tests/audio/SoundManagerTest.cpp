// Sound effects on the headless sound device: channel choice, refusals, the volume formula,
// positional volume and pan, the pitch spread and the ambience cross-fade, then the mixed
// output itself, pulled frame by frame while the channels stream.
#include "audio/SoundManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/ConfigOptions.h"
#include "app/DHDCache.h"
#include "app/KVReport.h"
#include "app/multcli.h"
#include "audio/CStreamBuf.h"
#include "platform/Audio.h"
#include "platform/Headless.h"
#include "platform/Platform.h"
#include "support/IndexedFileWriter.h"
#include "support/SoundFileWriter.h"
#include "support/TempDir.h"
#include "support/TestInstall.h"
#include "world/objects.h"

namespace {

constexpr int HALF_FRAMES = int(CStreamBuf::HALF_BYTES / 2);

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kvp::start("headless"));
        KVReport::resetForTest();
        KVReport::startup();
        install = std::make_unique<kvtest::TestInstall>(process);
        kvtest::IndexedFileWriter& sounds = data.pair("soundidx.mul");
        // Sounds 1..12: ramps of distinct lengths; 100 a short one, 101 a loop shorter than a half.
        for (int id = 1; id <= 12; ++id) sounds.add(id, kvtest::SoundRecord(kvtest::RampSamples(4000 + id, id)));
        sounds.add(100, kvtest::SoundRecord(kvtest::RampSamples(1000, 7, 11)));
        sounds.add(101, kvtest::SoundRecord(kvtest::RampSamples(3000, -5000, 3)));
        sounds.add(1145, kvtest::SoundRecord(kvtest::RampSamples(10)));
        sounds.add(200, std::string(40, '\0'));                     // header only
        sounds.add(201, std::string(41, '\0'));                     // no whole sample
        sounds.add(202, kvtest::SoundRecord({1234}) + std::string(1, '\x7F'));  // one sample and a stray byte
        sounds.setRawEntry(203, -1, 500);                          // absent
        ASSERT_TRUE(data.write(install->hd()));
        CDHDCache::startup();
        CDHDCache::setMaximumInstall(true);
        CDHDCache::Init();
        Option(BoolOption::Sound) = 1;
        Option(IntOption::SoundVol) = 255;
        Option(RestartOption::ReverseSpeakers) = 0;
        SoundManager::CSoundManager();
        SoundManager::InitDirectSound();
        ASSERT_TRUE(SoundManager::DeviceReady());
    }
    void TearDown() override {
        SoundManager::shutdown();
        CDHDCache::shutdown();
        delete CApp::playerObject;
        CApp::playerObject = nullptr;
        install.reset();
        KVReport::resetForTest();
        kvp::stop();
    }
    static int bufferVolume(int channel) { return SoundManager::Channel(channel)->BufferVolume(); }
    static int bufferPan(int channel) { return SoundManager::Channel(channel)->Buffer()->pan(); }
    // A new device whose channels have played the frames of silence (the play cursor is there).
    static void freshChannelsAt(int frames) {
        SoundManager::shutdown();
        SoundManager::CSoundManager();
        SoundManager::InitDirectSound();
        kvp::headless::pullAudio(frames);
    }
    static void worldTick() {
        CApp::lastWorldTick += 100;
        SoundManager::Update();
    }
    // Pulls frames in steps of 1024, with a refill after each, as the main loop would.
    static std::vector<int16_t> stream(int frames) {
        std::vector<int16_t> all;
        for (int done = 0; done < frames; done += 1024) {
            const std::vector<int16_t> chunk = kvp::headless::pullAudio(std::min(1024, frames - done));
            all.insert(all.end(), chunk.begin(), chunk.end());
            SoundManager::Update();
        }
        return all;
    }

    kvtest::IsolatedProcess process;
    std::unique_ptr<kvtest::TestInstall> install;
    kvtest::DataSetWriter data;
};

TEST_F(SoundManagerTest, RefusedSoundsGiveMinusOneAndPlayNothing) {
    for (int id : {-1, 1146, 5000, 200, 201, 203, 999}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(PlaySoundEffect(id, 0, 0, false, 0, false), -1);
    }
    // A single whole sample is played; a stray byte after it is not.
    EXPECT_EQ(PlaySoundEffect(202, 0, 0, false, 0, false), 0);
    EXPECT_EQ(PlaySoundEffect(1145, 0, 0, false, 0, false), 1);
    for (int i = 2; i < SoundManager::CHANNEL_COUNT; ++i) EXPECT_EQ(SoundManager::Channel(i)->SoundId(), CStreamBuf::FREE);
    SoundManager::SetSoundOn(false);
    EXPECT_EQ(PlaySoundEffect(1, 0, 0, false, 0, false), -1);
    SoundManager::SetSoundOn(true);
    // No device: every play call is refused.
    SoundManager::shutdown();
    SoundManager::CSoundManager();
    EXPECT_EQ(PlaySoundEffect(1, 0, 0, false, 0, false), -1);
}

TEST_F(SoundManagerTest, DuplicatesComeBackOnTheirChannelUnlessAllowed) {
    ASSERT_EQ(PlaySoundEffect(3, 0, -600, false, 0, false), 0);
    kvp::headless::pullAudio(500);
    uint32_t before = 0, write = 0, after = 0;
    SoundManager::Channel(0)->Buffer()->cursors(before, write);
    EXPECT_EQ(PlaySoundEffect(3, 700, -1000, true, 0, false), 0);
    // Not restarted or changed.
    EXPECT_EQ(bufferVolume(0), -600);
    EXPECT_EQ(bufferPan(0), 0);
    EXPECT_FALSE(SoundManager::Channel(0)->Looping());
    SoundManager::Channel(0)->Buffer()->cursors(after, write);
    EXPECT_EQ(after, before);
    EXPECT_EQ(PlaySoundEffect(3, 0, -1000, false, 0, true), 1);
}

TEST_F(SoundManagerTest, TheNinthSoundTakesTheQuietestChannelButNeverTheAmbience) {
    struct Case {
        const char* name;
        int volumes[8];
        bool ambienceOnFirst;  // channel 0 plays the ambience (at -2500, the quietest)
        int expected;
    } cases[] = {
        {"one quietest", {-100, -900, -300, -200, -200, -50, -400, -10}, false, 1},
        {"ties go to the higher index", {-100, -900, -300, -900, -200, -900, -400, -10}, false, 5},
        {"all at full volume", {0, 0, 0, 0, 0, 0, 0, 0}, false, 7},
        {"the ambience is skipped", {0, -100, -300, -200, -300, -50, -100, -10}, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundManager::shutdown();
        SoundManager::CSoundManager();
        SoundManager::InitDirectSound();
        int first = 0;
        if (c.ambienceOnFirst) {
            SoundManager::SetAmbience(12);
            ASSERT_EQ(SoundManager::CurrentAmbience().channel, 0);
            first = 1;
        }
        for (int i = first; i < 8; ++i) ASSERT_EQ(PlaySoundEffect(1 + i, 0, c.volumes[i], true, 0, false), i);
        EXPECT_EQ(PlaySoundEffect(9, 0, 0, false, 0, false), c.expected);
        EXPECT_EQ(SoundManager::Channel(c.expected)->SoundId(), 9);
    }
}

TEST_F(SoundManagerTest, VolumesGoThroughTheFormulaWithTheMasterFactor) {
    struct Case {
        int volume;
        float factor;
        int sent;
    } cases[] = {
        {0, 1.0f, 0}, {-600, 1.0f, -600}, {-2500, 1.0f, -2500},
        {0, 0.0f, -2500}, {-600, 0.0f, -2500},
        // 128/255 = 0.50196: (1 - 0.76 * 0.50196) * -2500 = -1546.27; (1 - 0.50196) * -2500 = -1245.1
        {-600, 128.0f / 255.0f, -1546}, {0, 128.0f / 255.0f, -1245},
    };
    for (const Case& c : cases) EXPECT_EQ(SoundManager::VolumeFormula(c.volume, c.factor), c.sent) << c.volume << " " << c.factor;

    ASSERT_EQ(PlaySoundEffect(1, 0, -600, true, 0, false), 0);
    EXPECT_EQ(bufferVolume(0), -600);
    // Repeated master changes scale from the volume asked for, not from the one sent before.
    SoundManager::SetVolume(128);
    EXPECT_EQ(bufferVolume(0), -1546);
    SoundManager::SetVolume(128);
    EXPECT_EQ(bufferVolume(0), -1546);
    SoundManager::SetVolume(0);
    EXPECT_EQ(bufferVolume(0), -2500);
    SoundManager::SetVolume(255);
    EXPECT_EQ(bufferVolume(0), -600);
    // Switching sound off and on again re-sends the same.
    SoundManager::SetVolume(128);
    SoundManager::SetSoundOn(false);
    SoundManager::SetSoundOn(true);
    EXPECT_EQ(bufferVolume(0), -1546);
}

TEST_F(SoundManagerTest, PositionalSoundsTakeVolumeAndPanFromThePlayer) {
    CApp::playerObject = new CPlayerMobile(1);
    CApp::playerObject->SetPosition(1000, 1000);
    struct Case {
        short x, y;
        bool reverse;
        int volume, pan;
    } cases[] = {
        {1000, 1000, false, 0, 0},
        {1000, 1009, false, -1250, -625},   // 9 tiles: half volume; x - y is 9 smaller: left
        {1009, 1000, false, -1250, 625},
        {1018, 1018, false, -2500, 0},      // 18 tiles: the quietest, straight below
        {1036, 1000, false, -2500, 2500},   // delta 36: fully right
        {1036, 1000, true, -2500, -2500},   // with the speakers reversed
        {1100, 950, false, -2500, 2500},    // beyond: clamped
        {960, 1000, false, -2500, -2500},
    };
    int id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << (c.reverse ? " reversed" : ""));
        Option(RestartOption::ReverseSpeakers) = c.reverse;
        const short at[2] = {c.x, c.y};
        const int channel = PlayPositionalSound(id++, at, 1.0f, false, 0, true);
        ASSERT_GE(channel, 0);
        EXPECT_EQ(bufferVolume(channel), c.volume);
        EXPECT_EQ(bufferPan(channel), c.pan);
    }
    // The attenuation scales the volume.
    const short far[2] = {1018, 1000};
    const int channel = PlayPositionalSound(11, far, 0.5f, false, 0, true);
    EXPECT_EQ(bufferVolume(channel), -1250);
}

TEST_F(SoundManagerTest, APitchSpreadOf14PercentStaysWithinItsBounds) {
    std::set<uint32_t> seen;
    for (int i = 0; i < 300; ++i) {
        const int channel = PlaySoundEffect(1 + i % 12, 0, 0, false, 14, true);
        ASSERT_GE(channel, 0);
        const uint32_t f = SoundManager::Channel(channel)->Frequency();
        ASSERT_GE(f, 22048u - 2866u);
        ASSERT_LE(f, 22048u + 2866u);
        seen.insert(f);
    }
    // Each of r = 0..13 shows up on both sides (r = 0 gives the buffer's own rate).
    EXPECT_EQ(seen.size(), 27u);
    EXPECT_TRUE(seen.count(22048u - 2866u));
    EXPECT_TRUE(seen.count(22048u + 2866u));
    // No spread: the buffer keeps its own rate.
    const int channel = PlaySoundEffect(1, 0, 0, false, 0, true);
    EXPECT_EQ(SoundManager::Channel(channel)->Frequency(), 0u);
}

TEST_F(SoundManagerTest, AmbienceFadesInAndOutByTheWorldTickAndSwapsWithoutRestart) {
    SoundManager::SetAmbience(5);
    const int a = SoundManager::CurrentAmbience().channel;
    ASSERT_GE(a, 0);
    EXPECT_TRUE(SoundManager::Channel(a)->Looping());
    EXPECT_EQ(bufferVolume(a), -2500);
    // Calls between world ticks only refill.
    for (int i = 0; i < 50; ++i) SoundManager::Update();
    EXPECT_EQ(SoundManager::CurrentAmbience().volume, -2500);
    for (int i = 0; i < 14; ++i) worldTick();
    EXPECT_EQ(SoundManager::CurrentAmbience().volume, -2220);
    worldTick();
    EXPECT_EQ(SoundManager::CurrentAmbience().volume, -2200);
    worldTick();
    EXPECT_EQ(bufferVolume(a), -2200);
    // The same id again: no restart.
    SoundManager::SetAmbience(5);
    EXPECT_EQ(SoundManager::CurrentAmbience().channel, a);
    EXPECT_EQ(SoundManager::CurrentAmbience().volume, -2200);

    // A -> B: A fades out from -2200 in (-2200 + 2500) / 20 = 15 ticks.
    SoundManager::SetAmbience(6);
    const int b = SoundManager::CurrentAmbience().channel;
    EXPECT_NE(b, a);
    EXPECT_EQ(SoundManager::PreviousAmbience().id, 5);
    for (int i = 0; i < 5; ++i) worldTick();
    EXPECT_EQ(SoundManager::PreviousAmbience().volume, -2300);
    // B -> A before A is gone: the two exchange roles, neither restarts.
    SoundManager::SetAmbience(5);
    EXPECT_EQ(SoundManager::CurrentAmbience().channel, a);
    EXPECT_EQ(SoundManager::CurrentAmbience().volume, -2300);
    EXPECT_EQ(SoundManager::PreviousAmbience().channel, b);
    EXPECT_EQ(SoundManager::PreviousAmbience().volume, -2400);
    for (int i = 0; i < 4; ++i) worldTick();
    EXPECT_EQ(SoundManager::PreviousAmbience().id, 6);
    worldTick();
    EXPECT_EQ(SoundManager::PreviousAmbience().id, 0);
    EXPECT_EQ(SoundManager::PreviousAmbience().channel, -1);
    EXPECT_EQ(SoundManager::Channel(b)->SoundId(), CStreamBuf::FREE);
    EXPECT_EQ(SoundManager::CurrentAmbience().volume, -2200);

    // A -> B -> C at once: the oldest one is stopped and freed, not left looping.
    SoundManager::SetAmbience(6);
    const int b2 = SoundManager::CurrentAmbience().channel;
    SoundManager::SetAmbience(7);
    EXPECT_EQ(SoundManager::PreviousAmbience().id, 6);
    for (int i = 0; i < SoundManager::CHANNEL_COUNT; ++i) EXPECT_NE(SoundManager::Channel(i)->SoundId(), 5) << i;
    // Its channel was free for the new one.
    EXPECT_EQ(SoundManager::CurrentAmbience().channel, a);
    EXPECT_EQ(SoundManager::Channel(b2)->SoundId(), 6);
    // Ambience 0: none plays; the last one fades out.
    SoundManager::SetAmbience(0);
    EXPECT_EQ(SoundManager::CurrentAmbience().channel, -1);
    EXPECT_EQ(SoundManager::PreviousAmbience().id, 7);
}

TEST_F(SoundManagerTest, MixedOutputIsTheRecordTimesTheGain) {
    const std::vector<int16_t> samples = kvtest::RampSamples(4000 + 2, 2);
    ASSERT_EQ(PlaySoundEffect(2, -800, -600, false, 0, false), 0);
    const std::vector<int16_t> out = stream(5000);
    const double g = std::pow(10.0, -600 / 2000.0), far = std::pow(10.0, -800 / 2000.0);
    for (int i = 0; i < 5000; ++i) {
        const double s = i < int(samples.size()) ? samples[size_t(i)] : 0.0;
        ASSERT_NEAR(out[size_t(2 * i)], s * g, 1.0) << i;
        ASSERT_NEAR(out[size_t(2 * i + 1)], s * g * far, 1.0) << i;
    }
}

TEST_F(SoundManagerTest, ALoopShorterThanAHalfRepeatsWithoutASeam) {
    const std::vector<int16_t> loop = kvtest::RampSamples(3000, -5000, 3);
    // Started with the play cursor at the start, in the first half and in the second half.
    for (int before : {0, 5000, 20000}) {
        SCOPED_TRACE(before);
        freshChannelsAt(before);
        ASSERT_EQ(PlaySoundEffect(101, 0, 0, true, 0, false), 0);
        const std::vector<int16_t> out = stream(4 * HALF_FRAMES);
        for (int i = 0; i < 4 * HALF_FRAMES; ++i) {
            ASSERT_EQ(out[size_t(2 * i)], loop[size_t(i % 3000)]) << "frame " << i;
            ASSERT_EQ(out[size_t(2 * i + 1)], loop[size_t(i % 3000)]) << "frame " << i;
        }
        EXPECT_EQ(SoundManager::Channel(0)->SoundId(), 101);
    }
}

TEST_F(SoundManagerTest, AOneShotSoundFreesItsChannelOneToTwoHalvesAfterItsEnd) {
    for (int before : {0, 5000, 20000}) {
        SCOPED_TRACE(before);
        freshChannelsAt(before);
        ASSERT_EQ(PlaySoundEffect(100, 0, 0, false, 0, false), 0);
        int freedAt = -1;
        std::vector<int16_t> out;
        for (int frame = 0; frame < 3 * HALF_FRAMES && freedAt < 0; frame += 256) {
            const std::vector<int16_t> chunk = kvp::headless::pullAudio(256);
            out.insert(out.end(), chunk.begin(), chunk.end());
            SoundManager::Update();
            if (SoundManager::Channel(0)->SoundId() == CStreamBuf::FREE) freedAt = frame + 256;
        }
        EXPECT_GE(freedAt, 1000 + HALF_FRAMES);
        EXPECT_LE(freedAt, 1000 + 2 * HALF_FRAMES + 256);
        // The sound played once, then silence.
        const std::vector<int16_t> s = kvtest::RampSamples(1000, 7, 11);
        for (int i = 0; i < int(out.size() / 2); ++i) ASSERT_EQ(out[size_t(2 * i)], i < 1000 ? s[size_t(i)] : 0) << i;
        EXPECT_EQ(SoundManager::Channel(0)->Frequency(), 0u);
    }
}

TEST_F(SoundManagerTest, ARefillReadsOnlyTheRecordTheCacheHoldsNow) {
    ASSERT_EQ(PlaySoundEffect(1, 0, 0, true, 0, false), 0);
    stream(HALF_FRAMES);
    // The server replaces the sound with a much shorter one (negative values only).
    const std::vector<int16_t> shorter = kvtest::RampSamples(100, -20000, -7);
    const std::string record = kvtest::SoundRecord(shorter);
    CVersionedItem item{7, 8, 1, 0, reinterpret_cast<const uint8_t*>(record.data()), int32_t(record.size())};
    CDHDCache::AddVersionedItem(item);
    int32_t length = 0, extra = 0;
    ASSERT_NE(CDHDCache::GetCacheItem(7, 8, 1, &length, &extra), nullptr);
    ASSERT_EQ(length, int32_t(record.size()));
    const std::vector<int16_t> out = stream(3 * HALF_FRAMES);
    // Once the halves written before have played, only the new record loops.
    const std::set<int16_t> values(shorter.begin(), shorter.end());
    for (size_t i = 2 * 2 * HALF_FRAMES; i < out.size(); ++i) ASSERT_TRUE(values.count(out[i])) << i << ": " << out[i];
}

TEST_F(SoundManagerTest, SoundOffStopsTheChannelsAndOnResumesThem) {
    ASSERT_EQ(PlaySoundEffect(101, 0, 0, true, 0, false), 0);
    stream(2048);
    SoundManager::SetSoundOn(false);
    for (int16_t v : kvp::headless::pullAudio(500)) ASSERT_EQ(v, 0);
    EXPECT_EQ(SoundManager::Channel(0)->SoundId(), 101);
    SoundManager::SetSoundOn(true);
    // The next refill starts the stopped channel again.
    SoundManager::Update();
    const std::vector<int16_t> out = stream(1024);
    const std::vector<int16_t> loop = kvtest::RampSamples(3000, -5000, 3);
    // It goes on where it stopped.
    EXPECT_EQ(out[0], loop[2048 % 3000]);
}

TEST_F(SoundManagerTest, DirectSoundErrorsNameTheirCode) {
    kvp::headless::clearRecords();
    ShowDirectSoundError("Failed to set cooperative level", 0x80070057u, "Window Handle == 7");
    ShowDirectSoundError("Failed to create sound buffer", 0x12345678u, "");
    const auto boxes = kvp::headless::boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "DirectSound Error");
    EXPECT_EQ(boxes[0].text, "Failed to set cooperative level (DSERR_INVALIDPARAM) Window Handle == 7");
    EXPECT_EQ(boxes[1].text, "Failed to create sound buffer  ");
}

}  // namespace
