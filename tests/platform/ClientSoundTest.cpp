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

// With ALSA asked for a device it does not have, the client's terminal stays quiet: the ALSA
// library's own error lines go into the report's one warning with the reason.
TEST(ClientSoundTest, WithNoSoundDeviceTheTerminalStaysQuietAndTheReportSaysWhy) {
    kvtest::Xvfb x;
    if (!x.running()) GTEST_SKIP() << "no X server for the sdl back end: " << x.problem();
    kvtest::IsolatedProcess iso;
    ASSERT_TRUE(kvtest::WriteClientInstall(iso));
    kvtest::EnvScope env;
    env.set("KV_PLATFORM", "sdl");
    env.set("DISPLAY", x.display());
    env.set("SDL_VIDEODRIVER", "x11");
    env.set("SDL_AUDIODRIVER", "alsa");
    env.set("AUDIODEV", "kvtest_no_such_device");
    env.set("ASAN_OPTIONS", "detect_leaks=0");
    const std::string terminal = iso.file("terminal.txt");
    const int pid = kvp::launchProcess("/bin/sh", {"-c", "exec \"$0\" >\"$1\" 2>&1", KV_CLIENT_BINARY, terminal});
    ASSERT_GT(pid, 0);
    const std::string reportFile = iso.file("KVReport0.log");
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (kvtest::readFile(reportFile).find("no sound device") == std::string::npos &&
           std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    kill(pid, SIGTERM);
    kvp::waitProcess(pid);
    const std::string report = kvtest::readFile(reportFile);
    const size_t warning = report.find("SoundManager::InitDirectSound: no sound device (");
    ASSERT_NE(warning, std::string::npos) << report;
    EXPECT_EQ(kvtest::readFile(terminal), "");
    // Where the library is installed, its messages are in the warning's line.
    if (FILE* f = std::fopen("/usr/lib/x86_64-linux-gnu/libasound.so.2", "rb")) {
        std::fclose(f);
        const std::string line = report.substr(warning, report.find('\n', warning) - warning);
        EXPECT_NE(line.find("the ALSA library said"), std::string::npos) << line;
    }
}

}  // namespace
