// Runs the kvclient binary on a small installation: the start-up order, the main loop, the
// reverse order of the exit-time shutdowns and the start-up refusals with their exit codes.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Headless.h"
#include "platform/InstanceMark.h"
#include "platform/Platform.h"
#include "platform/Process.h"
#include "platform/Window.h"
#include "support/ClientInstall.h"
#include "support/EnvScope.h"
#include "support/TempDir.h"
#include "support/Xvfb.h"

namespace {

// Puts the script into the scratch folder of iso, names it to the client through the environment
// and blocks until the client has ended, so callers can read a finished report afterwards. The
// result is what waitProcess gives, or -100 when no positive pid came back; the callers expect 0
// or 1, so a failed launch cannot pass for either.
int runClient(const kvtest::IsolatedProcess& iso, const std::string& script) {
    EXPECT_TRUE(kvtest::writeFile(iso.file("run.txt"), script));
    kvtest::EnvScope env;
    env.set("KV_PLATFORM", "headless");
    env.set("KV_HEADLESS_SCRIPT", iso.file("run.txt"));
    const int pid = kvp::launchProcess(KV_CLIENT_BINARY, {});
    return pid > 0 ? kvp::waitProcess(pid) : -100;
}

// The lines appear in the report in this order; the first one missing or out of order is named.
void expectInOrder(const std::string& report, const std::vector<std::string>& lines) {
    // Each search starts just past the previous match. With the report "B A" and the lines "A",
    // "B", "A" is found at 2, the search for "B" starts at 3 and fails, although "B" does stand in
    // the report.
    size_t at = 0;
    for (const std::string& line : lines) {
        const size_t found = report.find(line, at);
        // The fatal assertion leaves this helper only, so the calling test goes on with its later
        // checks. It must come before the next step: npos plus the length wraps round, to 4 for a
        // five-character line, and the search would start again near the beginning.
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << report;
        at = found + line.size();
    }
}

TEST(WinMainRunTest, StartsEveryManagerInOrderRunsFramesAndShutsDownInReverse) {
    kvtest::IsolatedProcess iso;
    ASSERT_TRUE(kvtest::WriteClientInstall(iso));
    // The script has to end with close, because runClient sets no time limit of its own on the
    // wait.
    EXPECT_EQ(runClient(iso, "advance 500\nsave-frame frame.ppm\nclose\n"), 0);

    const std::string report = kvtest::readFile(iso.file("KVReport0.log"));
    // The entries are matched as substrings with gaps allowed, so other report lines may stand
    // between them. An entry ending in a newline also fixes the end of its line; the others leave
    // the rest of the line open.
    expectInOrder(report, {
                              "reached winmain!\n",
                              "MemoryManager::start",
                              "FileManager::startup: starting...",
                              "MouseManager::startup: begin.\n",
                              "GraphicManager::startup: begin.\n",
                              "DrawManager::startup: begin.\n",
                              "TextManager::startup: begin.\n",
                              "MapManager::startup: begin.\n",
                              "SkipDrawHandler::startup: begin.\n",
                              "CVersionManager::startup: begin.\n",
                              "HueManager::startup: begin.",
                              "FontManager::startup: starting...",
                              "CObjectManager::startup: begin.\n",
                              "CGumpManager::startup(): begin.\n",
                              "PacketManager::startup: begin.\n",
                              "CWinApp::startup(): begin.\n",
                              "CDHDCache::startup(): begin.\n",
                              "PathManager::startup: begin.\n",
                              "MravoDenager::startup: begin.\n",
                              "WeatherManager::startup: begin.\n",
                              "thelightthingie::startup:",
                              "CDHDCache::Init(): begin.\n",
                              "CInputWindow::CInputWindow(): begin.\n",
                              "WinMain: just before main program loop.\n",
                              // The exit-time shutdowns, last started first.
                              "thelightthingie::shutdown:",
                              "CApp::shutdown: begin.\n",
                              "CDHDCache::shutdown: shutting down...",
                              "CGumpManager::shutdown(): begin.\n",
                              "MemoryManager::shutdown: stopping...",
                              "KVReport: stopping...",
                          });
    // The loop ran frames: the script's frame was presented by the frame update.
    EXPECT_TRUE(kvtest::fileExists(iso.file("frame.ppm")));
}

TEST(WinMainRunTest, OnTheSdlBackEndTheLoopRunsUntilTheWindowIsClosed) {
    kvtest::Xvfb x;
    // The skip returns from the test, so no client is launched without a display.
    if (!x.running()) GTEST_SKIP() << "no X server for the sdl back end: " << x.problem();
    kvtest::IsolatedProcess iso;
    ASSERT_TRUE(kvtest::WriteClientInstall(iso));
    kvtest::EnvScope env;
    env.set("KV_PLATFORM", "sdl");
    env.set("DISPLAY", x.display());
    env.set("SDL_VIDEODRIVER", "x11");
    env.set("ASAN_OPTIONS", "detect_leaks=0");  // the X libraries keep caches until exit
    // Launched directly and not through runClient, which would block until the client ends, while
    // this test has to act on it as it runs.
    const int pid = kvp::launchProcess(KV_CLIENT_BINARY, {});
    ASSERT_GT(pid, 0);
    std::string report;
    // When the limit passes without the loop line, the test still goes on to the signal and the
    // wait; the ordered check at the end then names the missing line.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (report.find("WinMain: just before main program loop.\n") == std::string::npos &&
           std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        report = kvtest::readFile(iso.file("KVReport0.log"));
    }
    // Some frames go by, then the window is closed (a term signal is a close request).
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(pid, SIGTERM);
    EXPECT_EQ(kvp::waitProcess(pid), 0);
    // Read again because the copy from the polling loop was taken before the shutdown lines could
    // be written.
    report = kvtest::readFile(iso.file("KVReport0.log"));
    expectInOrder(report, {"reached winmain!\n", "CGumpManager::startup(): begin.\n",
                           "WinMain: just before main program loop.\n", "thelightthingie::shutdown:",
                           "CApp::shutdown: begin.\n", "CGumpManager::shutdown(): begin.\n", "KVReport: stopping..."});
}

TEST(WinMainRunTest, ASecondCopyShowsItsBoxAndEndsBeforeAnyManagerStarts) {
    kvtest::IsolatedProcess iso;
    ASSERT_TRUE(kvtest::WriteClientInstall(iso));
    // This process holds the main window's class, as a first copy would.
    ASSERT_TRUE(kvp::start("headless"));
    kvp::WindowDesc desc;
    desc.className = "Kestravel Online";
    ASSERT_TRUE(kvp::backend().window().create(desc));

    EXPECT_EQ(runClient(iso, "advance 100\nclose\n"), 0);
    // The window has to outlast the client's whole run; destroyed earlier, there would be no first
    // copy for the client to find.
    kvp::backend().window().destroy();
    kvp::stop();

    const std::string report = kvtest::readFile(iso.file("KVReport0.log"));
    EXPECT_NE(report.find("Another copy of KV is already running!"), std::string::npos) << report;
    // This is the first manager line in the start-up order test above, so its absence stands for
    // the managers that come after it.
    EXPECT_EQ(report.find("MemoryManager::start"), std::string::npos) << report;
    EXPECT_EQ(report.find("WinMain: just before main program loop."), std::string::npos) << report;
}

TEST(WinMainRunTest, ARunningInstanceOrPatcherEndsTheStartUpWithCodeOneBeforeTheWindow) {
    struct Case {
        const char* mark;
        const char* text;
    } cases[] = {
        {"KvClientApp", "Another instance of KV is already running."},
        {"KvPatchApp", "An instance of KV Patch is already running."},
    };
    for (const Case& c : cases) {
        // A new installation for each case keeps the report of the first run out of the checks on
        // the second.
        kvtest::IsolatedProcess iso;
        ASSERT_TRUE(kvtest::WriteClientInstall(iso));
        // The mark is held across the run and released before the next case, so that each client
        // meets one mark only and has to report the text that belongs to it.
        auto mark = kvp::acquireMark(c.mark);
        ASSERT_TRUE(mark) << c.mark;
        EXPECT_EQ(runClient(iso, "advance 100\nclose\n"), 1) << c.mark;
        mark.reset();

        const std::string report = kvtest::readFile(iso.file("KVReport0.log"));
        EXPECT_NE(report.find(c.text), std::string::npos) << report;
        // Everything up to the checks ran; the data cache's set-up, which comes before the
        // window, did not, and neither did any exit-time step.
        EXPECT_NE(report.find("thelightthingie::startup:"), std::string::npos) << report;
        // In the full start-up this line follows the one checked just before. One present and the
        // other absent places the refusal between the two steps.
        EXPECT_EQ(report.find("CDHDCache::Init(): begin."), std::string::npos) << report;
        EXPECT_EQ(report.find("KVReport: stopping..."), std::string::npos) << report;
    }
}

}  // namespace
