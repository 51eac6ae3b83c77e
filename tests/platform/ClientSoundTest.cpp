// Runs the kvclient binary on the sample installation under the sdl back end on a private X
// server, with SDL's disk driver capturing the sound output: the start-up song is heard.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "platform/Midi.h"
#include "platform/Process.h"
#include "support/ClientInstall.h"
#include "support/EnvScope.h"
#include "support/TempDir.h"
#include "support/Xvfb.h"

namespace {

TEST(ClientSoundTest, TheStartUpSongIsHeard) {
    if (FILE* f = std::fopen(kvp::midi::soundFontPath().c_str(), "rb")) std::fclose(f);
    else GTEST_SKIP() << "no General MIDI sound font";
    kvtest::Xvfb x;
    if (!x.running()) GTEST_SKIP() << "no X server for the sdl back end: " << x.problem();
    kvtest::IsolatedProcess iso;
    ASSERT_TRUE(kvtest::WriteClientInstall(iso));
    const std::string capture = iso.file("capture.raw");
    kvtest::EnvScope env;
    env.set("KV_PLATFORM", "sdl");
    env.set("DISPLAY", x.display());
    env.set("SDL_VIDEODRIVER", "x11");
    env.set("SDL_AUDIODRIVER", "disk");
    env.set("SDL_DISKAUDIOFILE", capture);
    env.set("ASAN_OPTIONS", "detect_leaks=0");  // the X libraries keep caches until exit
    const int pid = kvp::launchProcess(KV_CLIENT_BINARY, {});
    ASSERT_GT(pid, 0);
    // Two seconds of output after the song started (the capture grows in real time).
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (kvtest::readFile(capture).size() < 4u * 22048 * 3 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(pid, SIGTERM);
    EXPECT_EQ(kvp::waitProcess(pid), 0);

    const std::string raw = kvtest::readFile(capture);
    ASSERT_GE(raw.size(), 4u * 22048 * 3);
    double sum = 0;
    size_t samples = 0;
    for (size_t at = 0; at + 2 <= raw.size(); at += 2, ++samples) {
        int16_t s;
        std::memcpy(&s, raw.data() + at, 2);
        sum += double(s) * s;
    }
    EXPECT_GT(std::sqrt(sum / double(samples)), 200.0);
    const std::string report = kvtest::readFile(iso.file("KVReport0.log"));
    EXPECT_EQ(report.find("MusicManager::OpenSong"), std::string::npos) << report;
}

}  // namespace
