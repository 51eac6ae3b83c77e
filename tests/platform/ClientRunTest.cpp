// Runs the kvclient binary: under the headless back end from a script, and under the sdl back
// end on a private X server.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/Process.h"
#include "support/ClientInstall.h"
#include "support/SampleFrontEnd.h"
#include "support/EnvScope.h"
#include "support/TempDir.h"
#include "support/Xvfb.h"

namespace {

// Returns the client's exit code, or -100, which no test expects, when the launch fails. Callers
// set the environment first, because the client takes its back end and script from it.
int runClient() {
    int pid = kvp::launchProcess(KV_CLIENT_BINARY, {});
    return pid > 0 ? kvp::waitProcess(pid) : -100;
}

TEST(ClientRunTest, HeadlessScriptSeesTheMainMenuFrameAndEndsTheRun) {
    kvtest::IsolatedProcess iso;
    ASSERT_TRUE(kvtest::WriteClientInstall(iso));
    // The manual clock gets 120 ms for the client to draw before the frame is saved; the quit step
    // then gives exit code 0.
    ASSERT_TRUE(kvtest::writeFile(iso.file("run.txt"), "advance 120\nsave-frame frame.ppm\nquit 0\n"));
    kvtest::EnvScope env;
    env.set("KV_PLATFORM", "headless");
    env.set("KV_HEADLESS_SCRIPT", iso.file("run.txt"));
    EXPECT_EQ(runClient(), 0);

    std::string ppm = kvtest::readFile(iso.file("frame.ppm"));
    const std::string header = "P6\n640 480\n255\n";
    // The header has 15 bytes and the pixels 640 * 480 * 3 = 921600, so the file has 921615 bytes.
    ASSERT_EQ(ppm.size(), header.size() + 640u * 480u * 3u);
    EXPECT_EQ(ppm.substr(0, header.size()), header);
    // The first screen is the main menu: its top bar across the first rows, 5-5-5 widened.
    const uint16_t top = kvtest::SAMPLE_MENU_TOP_COLOUR;
    // Repeats the top bits of a 5-bit channel in the low ones, so the full range is reached: 31
    // becomes 248 | 7 = 255, 16 becomes 128 | 4 = 132.
    auto widen = [](int v) { return char(uint8_t(v << 3 | v >> 2)); };
    const std::string bar = {widen(top >> 10 & 31), widen(top >> 5 & 31), widen(top & 31)};
    // Looks at the second row, hence 640 + x, at its left edge, inside it and at its right edge.
    for (int x : {0, 300, 639}) EXPECT_EQ(ppm.substr(header.size() + size_t(640 + x) * 3, 3), bar) << x;

    std::string report = kvtest::readFile(iso.file("KVReport0.log"));
    EXPECT_NE(report.find("KVReport: starting up..."), std::string::npos) << report;
    EXPECT_NE(report.find("KVReport: stopping..."), std::string::npos) << report;
}

TEST(ClientRunTest, HowAScriptEndsGivesTheExitCode) {
    struct Case {
        const char* script;
        int exitCode;
    } cases[] = {
        {"", 0},                                     // no steps: the run closes at once
        {"advance 50\nclose\nquit 4\n", 0},          // the close comes first
        {"quit 3\n", 3},
        {"expect-box A box nobody showed\n", 1},
    };
    // Each round has its own installation and environment scope, so no report or script carries
    // over to the next case.
    for (const Case& c : cases) {
        kvtest::IsolatedProcess iso;
        ASSERT_TRUE(kvtest::WriteClientInstall(iso));
        ASSERT_TRUE(kvtest::writeFile(iso.file("run.txt"), c.script));
        kvtest::EnvScope env;
        env.set("KV_PLATFORM", "headless");
        env.set("KV_HEADLESS_SCRIPT", iso.file("run.txt"));
        EXPECT_EQ(runClient(), c.exitCode) << c.script;
    }
}

// Runs a shell command and returns what it wrote to standard output. The exit status is ignored,
// and a failed popen gives an empty string, so a caller that polls simply tries again.
std::string command(const std::string& cmd) {
    std::string out;
    if (std::FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

TEST(ClientRunTest, SdlWindowAppearsAndATermSignalClosesItCleanly) {
    // The tool and the X server belong to the machine, not to the client, so their absence skips
    // the test.
    if (kvtest::findProgram("xwininfo").empty()) GTEST_SKIP() << "xwininfo (x11-utils) is not installed";
    kvtest::Xvfb x;
    if (!x.running()) GTEST_SKIP() << "no X server for the sdl back end: " << x.problem();
    kvtest::IsolatedProcess iso;
    ASSERT_TRUE(kvtest::WriteClientInstall(iso));
    kvtest::EnvScope env;
    env.set("KV_PLATFORM", "sdl");
    env.set("DISPLAY", x.display());
    env.set("SDL_VIDEODRIVER", "x11");
    env.set("ASAN_OPTIONS", "detect_leaks=0");  // the X libraries keep caches until exit
    int pid = kvp::launchProcess(KV_CLIENT_BINARY, {});
    ASSERT_GT(pid, 0);

    std::string tree;
    bool seen = false;
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // The window appears some time after the launch, so the tree is read about every 100 ms for at
    // most 15 seconds.
    while (!seen && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        tree = command("xwininfo -root -tree -display " + x.display() + " 2>/dev/null");
        // xwininfo prints the window's title followed by its instance and class names in brackets;
        // the match needs all three.
        seen = tree.find("\"Kestravel Online\": (\"Kestravel Online\" \"Kestravel Online\")") != std::string::npos;
    }
    // An EXPECT lets the test go on, so that the client is still signalled and waited for when its
    // window was not found.
    EXPECT_TRUE(seen) << tree;
    // SIGTERM reaches the program as a close request.
    kill(pid, SIGTERM);
    // The wait comes before the report is read, so the client has ended and its stopping line can
    // be there.
    EXPECT_EQ(kvp::waitProcess(pid), 0);
    std::string report = kvtest::readFile(iso.file("KVReport0.log"));
    EXPECT_NE(report.find("KVReport: starting up..."), std::string::npos) << report;
    EXPECT_NE(report.find("KVReport: stopping..."), std::string::npos) << report;
}

}  // namespace
