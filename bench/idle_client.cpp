// The idle client: the whole program on the sdl back end (a private X server, the real clock)
// at its main menu with no connection, for 10 seconds. Reports the CPU time it takes, as a share
// of one core, the spread of the frame period (the time between two frame updates, 50 ms
// by the frame clock) and the resident memory at the end of the idle time.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/CallRecord.h"
#include "app/ExitList.h"
#include "app/WinMain.h"
#include "platform/Events.h"
#include "platform/Platform.h"
#include "support/ClientInstall.h"
#include "support/ResidentMemory.h"
#include "support/TempDir.h"
#include "support/Xvfb.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kIdleTime = std::chrono::seconds(10);

std::vector<Clock::time_point> g_frames;
std::atomic<bool> g_looping{false};

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double g_cpuAtFirstFrame = 0;
double g_residentMb = 0;


// Every frame update runs the interface step (the frame period is above its 32 ms), whose
// gump update marks the frame.
void observe(const char* name) {
    if (std::strcmp(name, "CGumpManager::Update") != 0) return;
    if (g_frames.empty()) {
        g_cpuAtFirstFrame = cpuSeconds();
        g_looping = true;
    }
    g_frames.push_back(Clock::now());
}

void BM_IdleClient(benchmark::State& state) {
    kvtest::Xvfb x;
    if (!x.running()) {
        state.SkipWithError("no X server for the sdl back end");
        return;
    }
    setenv("DISPLAY", x.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    kvtest::IsolatedProcess iso;
    if (!kvtest::WriteClientInstall(iso) || !kvp::start("sdl")) {
        state.SkipWithError("cannot set up the installation or the sdl back end");
        return;
    }
    CallRecord::setObserver(observe);
    double cpuAtEnd = 0;
    for (auto _ : state) {
        std::thread stopper([] {
            while (!g_looping) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::this_thread::sleep_for(kIdleTime);
            g_residentMb = kvtest::residentMegabytes();
            kvp::backend().events().postQuit(0);
        });
        WinMain(nullptr, nullptr, "", 1);
        cpuAtEnd = cpuSeconds();
        stopper.join();
    }
    CallRecord::setObserver(nullptr);
    ExitList::runAll();
    kvp::stop();

    if (g_frames.size() < 2) {
        state.SkipWithError("no frames ran");
        return;
    }
    const double wall = std::chrono::duration<double>(g_frames.back() - g_frames.front()).count();
    std::vector<double> periods;
    for (size_t i = 1; i < g_frames.size(); ++i)
        periods.push_back(std::chrono::duration<double, std::milli>(g_frames[i] - g_frames[i - 1]).count());
    double mean = 0;
    for (double p : periods) mean += p;
    mean /= double(periods.size());
    double variance = 0;
    for (double p : periods) variance += (p - mean) * (p - mean);
    const double deviation = std::sqrt(variance / double(periods.size()));
    std::sort(periods.begin(), periods.end());

    state.counters["cpu_percent_of_core"] = 100.0 * (cpuAtEnd - g_cpuAtFirstFrame) / wall;
    state.counters["frames"] = double(g_frames.size());
    state.counters["resident_mb"] = g_residentMb;
    state.counters["period_ms_mean"] = mean;
    state.counters["period_ms_stddev"] = deviation;
    state.counters["period_ms_min"] = periods.front();
    state.counters["period_ms_p99"] = periods[std::min(periods.size() - 1, periods.size() * 99 / 100)];
    state.counters["period_ms_max"] = periods.back();
}

BENCHMARK(BM_IdleClient)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
