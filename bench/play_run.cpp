// The whole program as a player starts it, as child processes: the time from the start of
// kvclient to its first main-menu frame, on the headless back end and in a real window on a
// private X server (aim: at most 150 ms), and the client's resident memory at the main menu and
// in the world after ten steps east, against kvshard --play (aim: at most 64 MB in the world);
// and the share of a core the client takes standing idle for ten seconds in the world, beside
// the same at the main menu (aim: under 1 % in both), on the headless back end (its scripted
// waits included) and in a real window on a private X server, logged in through the X server's
// own keys and clicks.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/Process.h"
#include "support/ClientInstall.h"
#include "support/EnvScope.h"
#include "support/PlayRun.h"
#include "support/ResidentMemory.h"
#include "support/SampleFrontEnd.h"
#include "support/TempDir.h"
#include "support/XDesktop.h"
#include "support/Xvfb.h"

namespace {

using Clock = std::chrono::steady_clock;

// Waits (up to ms) until the file exists; false when it never came.
bool awaitFile(const std::string& path, int ms) {
    const auto limit = Clock::now() + std::chrono::milliseconds(ms);
    while (!kvtest::fileExists(path)) {
        if (Clock::now() >= limit) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
}

int launchHeadless(const std::string& script) {
    kvtest::EnvScope env;
    env.set("KV_PLATFORM", "headless");
    env.set("KV_HEADLESS_SCRIPT", script);
    return kvp::launchProcess(KV_CLIENT_BINARY, {});
}

// The headless script saves a frame once the menu's top bar is presented.
void BM_FirstMenuFrameHeadless(benchmark::State& state) {
    kvtest::IsolatedProcess iso;
    if (!kvtest::WritePlayInstall(iso.file("hd"))) {
        state.SkipWithError("the sample installation cannot be written");
        return;
    }
    char wait[64];
    std::snprintf(wait, sizeof wait, "wait-pixel 5000 300 1 0x%04X\n", unsigned(kvtest::SAMPLE_MENU_TOP_COLOUR));
    kvtest::writeFile(iso.file("run.txt"), std::string(wait) + "save-frame first.ppm\nquit 0\n");
    for (auto _ : state) {
        std::remove(iso.file("first.ppm").c_str());
        const auto start = Clock::now();
        const int pid = launchHeadless(iso.file("run.txt"));
        const bool seen = pid > 0 && awaitFile(iso.file("first.ppm"), 10000);
        const auto end = Clock::now();
        if (pid > 0) kvp::waitProcess(pid);
        if (!seen) {
            state.SkipWithError("no main-menu frame");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
BENCHMARK(BM_FirstMenuFrameHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The sdl back end on Xvfb: the screen is grabbed until the window shows the menu's top bar.
void BM_FirstMenuFrameXvfb(benchmark::State& state) {
    kvtest::Xvfb x;
    if (!x.running()) {
        state.SkipWithError(("no X server: " + x.problem()).c_str());
        return;
    }
    kvtest::XDesktop desk(x.display());
    kvtest::IsolatedProcess iso;
    if (!desk.ok() || !kvtest::WritePlayInstall(iso.file("hd"))) {
        state.SkipWithError("no desktop or installation");
        return;
    }
    kvtest::EnvScope env;
    env.set("KV_PLATFORM", "sdl");
    env.set("DISPLAY", x.display());
    env.set("SDL_VIDEODRIVER", "x11");
    const uint16_t top = kvtest::SAMPLE_MENU_TOP_COLOUR;
    for (auto _ : state) {
        const auto start = Clock::now();
        const int pid = kvp::launchProcess(KV_CLIENT_BINARY, {});
        bool seen = false;
        int wx = 0, wy = 0, ww = 0, wh = 0;
        std::vector<uint32_t> pixel;
        while (pid > 0 && !seen && Clock::now() - start < std::chrono::seconds(10)) {
            seen = desk.findWindow("Kestravel Online", wx, wy, ww, wh) && desk.grab(wx + 300, wy + 1, 1, 1, pixel) &&
                   (pixel[0] >> 19 & 31) == (top >> 10 & 31) && (pixel[0] >> 11 & 31) == (top >> 5 & 31) &&
                   (pixel[0] >> 3 & 31) == (top & 31);
            if (!seen) std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        const auto end = Clock::now();
        if (pid > 0) {
            kill(pid, SIGTERM);
            kvp::waitProcess(pid);
        }
        if (!seen) {
            state.SkipWithError("no main-menu frame in the window");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
BENCHMARK(BM_FirstMenuFrameXvfb)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// One run to the world and ten steps on: the resident memory when the menu frame is saved and
// when the walk's last frame is, each a moment later.
void BM_ResidentMemory(benchmark::State& state) {
    kvtest::IsolatedProcess iso;
    const std::string hd = iso.file("hd");
    kvtest::PlayShardProcess shard;
    if (!kvtest::WritePlayInstall(hd) ||
        !shard.start(KV_SHARD_BINARY, hd, std::string(KV_SOURCE_DIR) + "/tools/shard/accounts.txt", iso.file(""))) {
        state.SkipWithError(("no installation or shard: " + shard.problem()).c_str());
        return;
    }
    std::string run = kvtest::PlayLogInSteps(true);
    const std::string menuStep = "save-frame menu.ppm\n";
    run.replace(run.find(menuStep), menuStep.size(), menuStep + "wait 1500\n");
    run += kvtest::PlayWalkSteps() + "wait 2000\nclose\n";
    kvtest::writeFile(iso.file("run.txt"), run);
    double menuMb = 0, worldMb = 0;
    for (auto _ : state) {
        const int pid = launchHeadless(iso.file("run.txt"));
        if (pid > 0 && awaitFile(iso.file("menu.ppm"), 10000)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            menuMb = kvtest::residentMegabytesOf(pid);
        }
        if (pid > 0 && awaitFile(iso.file("walked.ppm"), 60000)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            worldMb = kvtest::residentMegabytesOf(pid);
        }
        if (pid > 0) kvp::waitProcess(pid);
    }
    if (menuMb == 0 || worldMb == 0) {
        state.SkipWithError("the run did not reach the main menu and the world");
        return;
    }
    state.counters["menu_MB"] = menuMb;
    state.counters["world_MB"] = worldMb;
}
BENCHMARK(BM_ResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// The processor time (user and system) a child has used, in seconds; -1 when unknown.
double cpuSecondsOf(int pid) {
    const std::string stat = kvtest::readFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    unsigned long utime = 0, stime = 0;
    // After the name: state, then fields 4 to 13, then utime and stime.
    if (std::sscanf(stat.c_str() + close + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime,
                    &stime) != 2)
        return -1;
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// Idle for ten seconds once the frame is saved (at the main menu, or in the world where the
// player stands still): the client's share of one core over that time.
void idleShare(benchmark::State& state, bool inWorld) {
    kvtest::IsolatedProcess iso;
    const std::string hd = iso.file("hd");
    kvtest::PlayShardProcess shard;
    if (!kvtest::WritePlayInstall(hd) ||
        !shard.start(KV_SHARD_BINARY, hd, std::string(KV_SOURCE_DIR) + "/tools/shard/accounts.txt", iso.file(""))) {
        state.SkipWithError(("no installation or shard: " + shard.problem()).c_str());
        return;
    }
    constexpr int idleMs = 10000;
    std::string run;
    if (inWorld) {
        run = kvtest::PlayLogInSteps(true) + "click left " + std::to_string(kvtest::PlayPoint::NEXT_X) + " " +
              std::to_string(kvtest::PlayPoint::NEXT_Y) + "\nwait-title 15000 Aldric (\nwait 2000\n";
    } else {
        char wait[64];
        std::snprintf(wait, sizeof wait, "wait-pixel 5000 300 1 0x%04X\nwait 2000\n", unsigned(kvtest::SAMPLE_MENU_TOP_COLOUR));
        run = wait;
    }
    run += "save-frame idle.ppm\nwait " + std::to_string(idleMs + 1000) + "\nclose\n";
    kvtest::writeFile(iso.file("run.txt"), run);
    double share = -1;
    for (auto _ : state) {
        const int pid = launchHeadless(iso.file("run.txt"));
        if (pid > 0 && awaitFile(iso.file("idle.ppm"), 60000)) {
            const double before = cpuSecondsOf(pid);
            const auto start = Clock::now();
            std::this_thread::sleep_for(std::chrono::milliseconds(idleMs));
            const double after = cpuSecondsOf(pid);
            const double wall = std::chrono::duration<double>(Clock::now() - start).count();
            if (before >= 0 && after >= 0) share = 100.0 * (after - before) / wall;
        }
        if (pid > 0) kvp::waitProcess(pid);
    }
    if (share < 0) {
        state.SkipWithError("the run did not reach its idle point");
        return;
    }
    state.counters["cpu_percent_of_core"] = share;
}
void BM_IdleAtMenuHeadless(benchmark::State& state) { idleShare(state, false); }
void BM_IdleInWorldHeadless(benchmark::State& state) { idleShare(state, true); }
BENCHMARK(BM_IdleAtMenuHeadless)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleInWorldHeadless)->Iterations(1)->Unit(benchmark::kMillisecond);


// The sdl back end on Xvfb: the client is driven to the main menu, or logged in through XTest
// keys and clicks and into the world (the shard logs the entry), then left alone for ten seconds.
void idleShareXvfb(benchmark::State& state, bool inWorld) {
    kvtest::Xvfb x;
    if (!x.running()) {
        state.SkipWithError(("no X server: " + x.problem()).c_str());
        return;
    }
    kvtest::XDesktop desk(x.display());
    kvtest::IsolatedProcess iso;
    const std::string hd = iso.file("hd");
    kvtest::PlayShardProcess shard;
    if (!desk.ok() || !kvtest::WritePlayInstall(hd) ||
        !shard.start(KV_SHARD_BINARY, hd, std::string(KV_SOURCE_DIR) + "/tools/shard/accounts.txt", iso.file(""))) {
        state.SkipWithError(("no desktop, installation or shard: " + shard.problem()).c_str());
        return;
    }
    kvtest::EnvScope env;
    env.set("KV_PLATFORM", "sdl");
    env.set("DISPLAY", x.display());
    env.set("SDL_VIDEODRIVER", "x11");
    constexpr int idleMs = 10000;
    const uint16_t top = kvtest::SAMPLE_MENU_TOP_COLOUR;
    double share = -1;
    for (auto _ : state) {
        const int pid = kvp::launchProcess(KV_CLIENT_BINARY, {});
        int wx = 0, wy = 0, ww = 0, wh = 0;
        bool ready = false;
        std::vector<uint32_t> pixel;
        const auto start = Clock::now();
        while (pid > 0 && !ready && Clock::now() - start < std::chrono::seconds(20)) {
            ready = desk.findWindow("Kestravel Online", wx, wy, ww, wh) && desk.grab(wx + 300, wy + 1, 1, 1, pixel) &&
                    (pixel[0] >> 19 & 31) == (top >> 10 & 31) && (pixel[0] >> 11 & 31) == (top >> 5 & 31);
            if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (ready && inWorld) {
            auto pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
            auto type = [&](const std::string& text) {
                for (char c : text) desk.pressKeys({std::string(1, c)});
            };
            auto clickAt = [&](int px, int py) {
                desk.click(wx + px, wy + py);
                pause(300);
            };
            pause(500);
            desk.pressKeys({"Tab"});
            type("tester");
            desk.pressKeys({"Tab"});
            type("tarnwick");
            pause(200);
            clickAt(kvtest::PlayPoint::BACKGROUND_X, kvtest::PlayPoint::BACKGROUND_Y);
            clickAt(kvtest::PlayPoint::NEXT_X, kvtest::PlayPoint::NEXT_Y);
            ready = shard.waitForLog("logged in", 10000);
            pause(1500);
            clickAt(kvtest::PlayPoint::BACKGROUND_X, kvtest::PlayPoint::BACKGROUND_Y);
            clickAt(kvtest::PlayPoint::NEXT_X, kvtest::PlayPoint::NEXT_Y);
            pause(2500);
            clickAt(kvtest::PlayPoint::BACKGROUND_X, kvtest::PlayPoint::BACKGROUND_Y);
            clickAt(kvtest::PlayPoint::NEXT_X, kvtest::PlayPoint::NEXT_Y);
            ready = ready && shard.waitForLog("enters the world", 15000);
        }
        if (ready) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2000));
            const double before = cpuSecondsOf(pid);
            const auto from = Clock::now();
            std::this_thread::sleep_for(std::chrono::milliseconds(idleMs));
            const double after = cpuSecondsOf(pid);
            const double wall = std::chrono::duration<double>(Clock::now() - from).count();
            if (before >= 0 && after >= 0) share = 100.0 * (after - before) / wall;
        }
        if (pid > 0) {
            kill(pid, SIGTERM);
            kvp::waitProcess(pid);
        }
    }
    if (share < 0) {
        state.SkipWithError(inWorld ? "the client did not reach the world" : "no main-menu frame in the window");
        return;
    }
    state.counters["cpu_percent_of_core"] = share;
}
void BM_IdleAtMenuXvfb(benchmark::State& state) { idleShareXvfb(state, false); }
void BM_IdleInWorldXvfb(benchmark::State& state) { idleShareXvfb(state, true); }
BENCHMARK(BM_IdleAtMenuXvfb)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleInWorldXvfb)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
