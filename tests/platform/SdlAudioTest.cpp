// The sdl back end's sound output through SDL's disk driver: what the mixer gives SDL's audio
// callback is captured in a file and read back.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/Audio.h"
#include "platform/Platform.h"
#include "support/EnvScope.h"
#include "support/SoundFileWriter.h"
#include "support/TempDir.h"
#include "support/Xvfb.h"

#if KV_HAVE_SDL

// The X libraries keep allocations until the process ends: leak checks cannot tell them apart.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

TEST(SdlAudioTest, ASineReachesTheDeviceScaledAndPanned) {
    kvtest::Xvfb x;
    if (!x.running()) GTEST_SKIP() << "no X server for the sdl back end: " << x.problem();
    kvtest::IsolatedProcess iso;
    const std::string capture = iso.file("capture.raw");
    kvtest::EnvScope env;
    env.set("DISPLAY", x.display());
    env.set("SDL_VIDEODRIVER", "x11");
    env.set("SDL_AUDIODRIVER", "disk");
    env.set("SDL_DISKAUDIOFILE", capture);
    ASSERT_TRUE(kvp::start("sdl"));
    std::string reason;
    kvp::AudioDevice* device = kvp::startAudio(22048, reason);
    ASSERT_NE(device, nullptr) << reason;
    ASSERT_TRUE(device->playOutput());
    // One second of a whole number of periods, so the loop has no seam.
    const std::vector<int16_t> sine = kvtest::SineSamples(441, 22048, 20000);
    kvp::AudioBuffer* b = device->createBuffer(uint32_t(sine.size() * 2), 1, 22048);
    ASSERT_NE(b, nullptr);
    kvp::AudioBuffer::Span span;
    ASSERT_TRUE(b->lock(0, b->size(), span));
    std::memcpy(span.first, sine.data(), span.firstBytes);
    b->unlock(span);
    b->setVolume(-600);
    b->setPan(1200);
    b->play();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    kvp::stopAudio();
    kvp::stop();

    const std::string raw = kvtest::readFile(capture);
    ASSERT_GT(raw.size(), 4u * 2000);
    // The left and right levels of the captured frames after the first ones.
    double left = 0, right = 0;
    size_t frames = 0;
    for (size_t at = 4 * 1000; at + 4 <= raw.size(); at += 4, ++frames) {
        int16_t l, r;
        std::memcpy(&l, raw.data() + at, 2);
        std::memcpy(&r, raw.data() + at + 2, 2);
        left += double(l) * l;
        right += double(r) * r;
    }
    ASSERT_GT(frames, 1000u);
    left = std::sqrt(left / double(frames));
    right = std::sqrt(right / double(frames));
    const double expectedRight = 20000 / std::sqrt(2.0) * std::pow(10.0, -600 / 2000.0);
    EXPECT_NEAR(right, expectedRight, expectedRight * 0.05);
    EXPECT_NEAR(left, expectedRight * std::pow(10.0, -1200 / 2000.0), expectedRight * 0.05);
}

}  // namespace

#endif
