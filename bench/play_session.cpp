// The whole program in this process on the headless back end against kvshard --play (a child
// process over loopback), a script logged in as a player: the paperdoll, Brannoc's shop and
// bill, the staff help viewer, Brannoc's own window, the profile and the skills opened, then the
// paperdoll dragged one step a frame for 250 frames. Reports the frame time (the main
// thread's processor time from one world tick to the next: the update, the world and gump
// passes and the present) while the drag runs, median and 99th percentile (aim: at most 5 ms and
// 12 ms at 640 x 480); the share of a core the program takes while the scene then stands still
// for ten seconds (aim: under 2 %); and the resident memory then (aim: at most 64 MB).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/CallRecord.h"
#include "app/ExitList.h"
#include "app/WinMain.h"
#include "platform/Platform.h"
#include "support/ClientInstall.h"
#include "support/PlayRun.h"
#include "support/ResidentMemory.h"
#include "support/SavedFrame.h"
#include "support/SamplePaperdoll.h"
#include "support/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string point(int x, int y) { return std::to_string(x) + " " + std::to_string(y) + "\n"; }

// The paperdoll at the view's right edge, its background's face, its Help, Skills and profile.
constexpr int DOLL_X = 640 - 262, FACE_X = DOLL_X + 10, FACE_Y = 12;
constexpr uint16_t OWN_FACE = 25 << 10 | 22 << 5 | 15;
int buttonX() { return DOLL_X + 185 + kvtest::SAMPLE_PAPERDOLL_BUTTON_W / 2; }
int buttonY(int top) { return top + kvtest::SAMPLE_PAPERDOLL_BUTTON_H / 2; }
// Brannoc four cells west of the start.
constexpr int BRANNOC_X = 210, BRANNOC_Y = 135;
constexpr int DRAG_FRAMES = 250;

// The phases the script's frames mark, seen by a watcher thread.
enum Phase { BEFORE, DRAGGING, STILL };
std::atomic<int> g_phase{BEFORE};
std::vector<double> g_frameMs;
double g_lastTickCpu = -1;

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The world tick begins with the speech bucket's decay: the processor time since the last one
// is one frame's work.
void observe(const char* name) {
    if (std::strcmp(name, "CApp::DecaySpeechBucket") != 0) return;
    const double now = threadCpuMs();
    if (g_phase == DRAGGING && g_lastTickCpu >= 0) g_frameMs.push_back(now - g_lastTickCpu);
    g_lastTickCpu = now;
}

std::string sessionScript() {
    std::string s = kvtest::PlayIntoWorldSteps(true);
    // The paperdoll; the shop and its bill; the help viewer; Brannoc's window; the profile; the
    // skills.
    s += "double-click left " + point(318, 200) + "wait-pixel 8000 " + std::to_string(FACE_X) + " " +
         std::to_string(FACE_Y) + " " + std::to_string(OWN_FACE) + "\nwait 300\n";
    s += "char buy\nkey Enter\nwait 1500\n";
    s += "click left " + point(buttonX(), buttonY(44)) + "mouse-move 100 420\nwait 1500\n";
    s += "mouse-move " + point(BRANNOC_X, BRANNOC_Y) + "wait 300\ndouble-click left " + point(BRANNOC_X, BRANNOC_Y) +
         "wait 1500\n";
    s += "double-click left " + point(DOLL_X + 27, 208) + "wait 1500\n";
    s += "click left " + point(buttonX(), buttonY(151)) + "wait 1500\n";
    // The drag: the paperdoll by its face, one step a world tick.
    s += "save-frame dragging.ppm\nmouse-down left " + point(FACE_X, FACE_Y);
    for (int i = 1; i <= DRAG_FRAMES; ++i) s += "mouse-move " + point(FACE_X - i, FACE_Y + i / 4) + "wait 76\n";
    s += "mouse-up left " + point(FACE_X - DRAG_FRAMES, FACE_Y + DRAG_FRAMES / 4) + "wait 1000\n";
    // The scene stands still.
    s += "save-frame still.ppm\nwait 11000\nclose\n";
    return s;
}

void BM_PlaySession(benchmark::State& state) {
    kvtest::IsolatedProcess iso;
    const std::string hd = iso.file("hd");
    kvtest::PlayShardProcess shard;
    if (!kvtest::WritePlayInstall(hd) ||
        !shard.start(KV_SHARD_BINARY, hd, std::string(KV_SOURCE_DIR) + "/tools/shard/accounts.txt", iso.file(""))) {
        state.SkipWithError(("no installation or shard: " + shard.problem()).c_str());
        return;
    }
    if (!kvtest::writeFile(iso.file("run.txt"), sessionScript())) {
        state.SkipWithError("the script cannot be written");
        return;
    }
    setenv("KV_HEADLESS_SCRIPT", iso.file("run.txt").c_str(), 1);
    if (!kvp::start("headless")) {
        state.SkipWithError("the headless back end does not start");
        return;
    }
    CallRecord::setObserver(observe);
    double share = -1, residentMb = 0;
    for (auto _ : state) {
        // The watcher follows the script's frames: the drag, then ten seconds of the still scene.
        std::thread watcher([&] {
            const auto limit = Clock::now() + std::chrono::seconds(120);
            while (!kvtest::fileExists(iso.file("dragging.ppm")) && Clock::now() < limit)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            g_phase = DRAGGING;
            while (!kvtest::fileExists(iso.file("still.ppm")) && Clock::now() < limit)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            g_phase = STILL;
            if (Clock::now() >= limit) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const double before = processCpuSeconds();
            const auto from = Clock::now();
            std::this_thread::sleep_for(std::chrono::seconds(10));
            const double after = processCpuSeconds();
            share = 100.0 * (after - before) / std::chrono::duration<double>(Clock::now() - from).count();
            residentMb = kvtest::residentMegabytes();
        });
        WinMain(nullptr, nullptr, "", 1);
        watcher.join();
    }
    CallRecord::setObserver(nullptr);
    ExitList::runAll();
    kvp::stop();
    unsetenv("KV_HEADLESS_SCRIPT");
    // The frames at the drag's start and in the still scene, for review; the paperdoll has
    // followed the pointer.
    kvtest::SavedFrame dragging, still;
    const bool framed = kvtest::ReadSavedFrame(iso.file("dragging.ppm"), dragging, "play_session_bench_dragging.png") &&
                        kvtest::ReadSavedFrame(iso.file("still.ppm"), still, "play_session_bench_still.png");
    if (!framed || still.at(FACE_X - DRAG_FRAMES, FACE_Y + DRAG_FRAMES / 4) != OWN_FACE) {
        state.SkipWithError("the paperdoll was not dragged");
        return;
    }
    if (g_frameMs.size() < DRAG_FRAMES / 2 || share < 0) {
        state.SkipWithError("the session did not reach its drag and its still scene");
        return;
    }
    std::sort(g_frameMs.begin(), g_frameMs.end());
    state.counters["frames"] = double(g_frameMs.size());
    state.counters["frame_ms_median"] = g_frameMs[g_frameMs.size() / 2];
    state.counters["frame_ms_p99"] = g_frameMs[std::min(g_frameMs.size() - 1, g_frameMs.size() * 99 / 100)];
    state.counters["frame_ms_max"] = g_frameMs.back();
    state.counters["still_cpu_percent_of_core"] = share;
    state.counters["resident_mb"] = residentMb;
}
BENCHMARK(BM_PlaySession)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
