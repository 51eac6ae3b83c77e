// The sound device on the headless back end: the mixer pulled frame by frame. Volumes, pans
// and rates are checked sample by sample against the formulas of the decibel scale.
#include "platform/Audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Headless.h"
#include "platform/Platform.h"

namespace {

// The device and the test buffers share this rate, so a buffer left at its own frequency gives one
// output frame per buffer frame and its samples can be compared without resampling.
constexpr uint32_t RATE = 22048;

// Turns hundredths of a decibel into an amplitude factor: -600 is -6 dB, 10^(-0.3), about 0.501.
double gain(int hundredthsDb) { return std::pow(10.0, hundredthsDb / 2000.0); }

// Each test gets a fresh headless back end with a running sound device. The output has to be
// started here, since a stopped one yields silence and holds the cursors. TearDown ends the sound
// before the platform.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kvp::start("headless"));
        std::string reason;
        device = kvp::startAudio(RATE, reason);
        ASSERT_NE(device, nullptr) << reason;
        ASSERT_TRUE(device->playOutput());
    }
    void TearDown() override {
        kvp::stopAudio();
        kvp::stop();
    }
    // A mono buffer holding the samples, playing.
    kvp::AudioBuffer* monoBuffer(const std::vector<int16_t>& samples) {
        kvp::AudioBuffer* b = device->createBuffer(uint32_t(samples.size() * 2), 1, RATE);
        EXPECT_NE(b, nullptr);
        // The helper returns a value, so it cannot use ASSERT_NE; it records the failure and hands
        // back null.
        if (!b) return nullptr;
        kvp::AudioBuffer::Span span;
        EXPECT_TRUE(b->lock(0, b->size(), span));
        // A lock of the full size from offset 0 does not wrap, so the first piece takes the whole
        // copy.
        std::memcpy(span.first, samples.data(), span.firstBytes);
        b->unlock(span);
        b->play();
        return b;
    }
    // Gives values that jump widely between neighbours yet stay within -15000 to 15000: -15000,
    // -14023, and after a wrap at i = 31, 30287 % 30001 - 15000 = -14714.
    static std::vector<int16_t> ramp(int n) {
        std::vector<int16_t> s(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) s[size_t(i)] = int16_t((i * 977) % 30001 - 15000);
        return s;
    }
    kvp::AudioDevice* device = nullptr;
};

TEST_F(AudioTest, MixedSamplesAreTheBufferTimesTheGainOfVolumeAndPan) {
    // The last two fields are the factors expected on each side: volume lowers both, and the pan
    // lowers one side further.
    struct Case {
        int volume, pan;
        double left, right;
    } cases[] = {
        {0, 0, 1.0, 1.0},
        {-600, 0, gain(-600), gain(-600)},
        {-2500, 0, gain(-2500), gain(-2500)},
        {0, 1200, gain(-1200), 1.0},                  // right: the left side goes down
        {-300, -2500, gain(-300), gain(-300 - 2500)}, // left: the right side goes down
        {-10000, 0, 0.0, 0.0},
    };
    const std::vector<int16_t> samples = ramp(500);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pan " << c.pan);
        kvp::AudioBuffer* b = monoBuffer(samples);
        b->setVolume(c.volume);
        b->setPan(c.pan);
        // 700 frames are 1400 interleaved samples, left first. The buffer has 500 frames, so the
        // pull also crosses its end.
        const std::vector<int16_t> out = kvp::headless::pullAudio(700);
        ASSERT_EQ(out.size(), 1400u);
        for (int i = 0; i < 700; ++i) {
            const double s = samples[size_t(i % 500)];  // the buffer loops
            ASSERT_NEAR(out[size_t(2 * i)], s * c.left, 1.0) << "frame " << i;
            ASSERT_NEAR(out[size_t(2 * i + 1)], s * c.right, 1.0) << "frame " << i;
        }
        // The buffer loops, so without the release it would be added into the next case's mix.
        device->releaseBuffer(b);
    }
}

TEST_F(AudioTest, AnotherFrequencyIsResampledLinearly) {
    const std::vector<int16_t> samples = ramp(400);
    kvp::AudioBuffer* b = monoBuffer(samples);
    // At half the rate, output frame 2k falls on sample k and frame 2k + 1 halfway to the next.
    // Frame 1 is thus the mean of -15000 and -14023, -14511.5.
    b->setFrequency(RATE / 2);
    const std::vector<int16_t> out = kvp::headless::pullAudio(600);
    for (int k = 0; k < 299; ++k) {
        ASSERT_NEAR(out[size_t(4 * k)], samples[size_t(k)], 1.0) << k;
        ASSERT_NEAR(out[size_t(4 * k + 2)], (samples[size_t(k)] + samples[size_t(k + 1)]) / 2.0, 1.0) << k;
    }
    uint32_t play = 0, write = 0;
    b->cursors(play, write);
    // 600 output frames used up 300 buffer frames of two bytes.
    EXPECT_EQ(play, 300u * 2);
    // Frequency 0 gives back the buffer's own rate.
    b->setFrequency(0);
    kvp::headless::pullAudio(100);
    b->cursors(play, write);
    // 100 more frames at full rate reach frame 400, byte 800, which is the buffer's size, so the
    // cursor is back at 0.
    EXPECT_EQ(play, 400u * 2 % b->size());
}

TEST_F(AudioTest, CursorsMoveWithTheMixWrapAndStayWhileStopped) {
    kvp::AudioBuffer* b = monoBuffer(ramp(1000));
    // Starting from 1 shows that the zero below was written by the call.
    uint32_t play = 1, write = 1;
    b->cursors(play, write);
    EXPECT_EQ(play, 0u);
    kvp::headless::pullAudio(1300);
    b->cursors(play, write);
    // 1300 frames in a buffer of 1000 leave the cursor at frame 300, byte 600.
    EXPECT_EQ(play, 600u);
    EXPECT_EQ(write, play);
    b->stop();
    EXPECT_FALSE(b->playing());
    const std::vector<int16_t> silent = kvp::headless::pullAudio(50);
    for (int16_t s : silent) ASSERT_EQ(s, 0);
    b->cursors(play, write);
    EXPECT_EQ(play, 600u);
    // The stopped output holds every buffer.
    b->play();
    device->stopOutput();
    kvp::headless::pullAudio(50);
    b->cursors(play, write);
    EXPECT_EQ(play, 600u);
}

TEST_F(AudioTest, TheManualClockMovesTheMix) {
    // Longer than the 4409 frames played below, so the cursor does not wrap.
    kvp::AudioBuffer* b = monoBuffer(std::vector<int16_t>(20000, 100));
    kvp::headless::advance(100);  // 2204.8 frames
    uint32_t play = 0, write = 0;
    b->cursors(play, write);
    EXPECT_EQ(play, 2204u * 2);
    kvp::headless::advance(100);  // the fraction carries: 4409.6 in all
    b->cursors(play, write);
    EXPECT_EQ(play, 4409u * 2);
}

TEST_F(AudioTest, LocksGiveOneOrTwoPiecesAndRefuseWhatIsOutside) {
    kvp::AudioBuffer* b = device->createBuffer(65536, 1, RATE);
    ASSERT_NE(b, nullptr);
    kvp::AudioBuffer::Span span;
    ASSERT_TRUE(b->lock(100, 1000, span));
    EXPECT_EQ(span.firstBytes, 1000u);
    EXPECT_EQ(span.second, nullptr);
    kvp::AudioBuffer::Span again;
    EXPECT_FALSE(b->lock(0, 2, again));  // one lock at a time
    b->unlock(span);
    // 65536 - 60000 = 5536 bytes fit before the end; the other 4464 continue at the buffer's
    // start.
    ASSERT_TRUE(b->lock(60000, 10000, span));
    EXPECT_EQ(span.firstBytes, 5536u);
    EXPECT_EQ(span.secondBytes, 4464u);
    b->unlock(span);
    ASSERT_TRUE(b->lock(40000, 65536, span));
    EXPECT_EQ(span.firstBytes + span.secondBytes, 65536u);
    EXPECT_EQ(span.second + span.secondBytes, span.first);  // the second piece ends where the first starts
    b->unlock(span);
    b->unlock(span);  // a second unlock does nothing
    EXPECT_EQ(kvp::headless::pullAudio(1).size(), 2u);
    // An offset equal to the size is already outside, and a length may not exceed the size.
    EXPECT_FALSE(b->lock(65536, 2, span));
    EXPECT_FALSE(b->lock(0, 65538, span));
    // Sizes must be whole frames; only mono and stereo.
    EXPECT_EQ(device->createBuffer(3, 1, RATE), nullptr);
    EXPECT_EQ(device->createBuffer(6, 2, RATE), nullptr);
    EXPECT_EQ(device->createBuffer(8, 3, RATE), nullptr);
}

TEST_F(AudioTest, StereoBuffersAndSourcesAddUpAndClip) {
    std::vector<int16_t> stereo{1000, -2000, 3000, -4000};
    kvp::AudioBuffer* b = device->createBuffer(8, 2, RATE);
    ASSERT_NE(b, nullptr);
    kvp::AudioBuffer::Span span;
    ASSERT_TRUE(b->lock(0, 8, span));
    std::memcpy(span.first, stereo.data(), 8);
    b->unlock(span);
    b->play();
    // A source adds to the float mix and does not overwrite it. Clipping follows the sum: 1000 +
    // 40000 becomes 32767, while -2000 + 5 stays -1995.
    const uint32_t id = device->addSource([](float* out, int frames) {
        for (int i = 0; i < frames; ++i) {
            out[2 * i] += 40000.0f;  // beyond 16 bits: clipped
            out[2 * i + 1] += 5.0f;
        }
    });
    std::vector<int16_t> out = kvp::headless::pullAudio(4);
    EXPECT_EQ(out, (std::vector<int16_t>{32767, -1995, 32767, -3995, 32767, -1995, 32767, -3995}));
    device->removeSource(id);
    // The buffer is still playing here, so the zeros come from the stopped output.
    device->stopOutput();
    out = kvp::headless::pullAudio(2);
    EXPECT_EQ(out, (std::vector<int16_t>(4, 0)));
}

}  // namespace
