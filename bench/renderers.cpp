// The SDL renderers of this machine on a private X server: for each one the time a 640 x 480
// 16-bit frame takes to be uploaded and presented, and the resident memory of a process that
// shows frames with it; then the same for the sdl back end's own choice. Each measurement runs
// in a process of its own, so that one renderer's libraries do not count for another.
#include <benchmark/benchmark.h>
#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "support/ResidentMemory.h"
#include "support/Seal.h"
#include "support/TempDir.h"
#include "support/Xvfb.h"

namespace {

constexpr int kWidth = 640, kHeight = 480, kFrames = 200;

struct Result {
    int ok = 0;
    double presentMs = 0;
    double residentMb = 0;
    char name[32] = {};
};


// A frame that differs from the last one in every row, as a scrolling view does.
void fillFrame(std::vector<uint16_t>& pixels, int frame) {
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) pixels[size_t(y) * kWidth + x] = uint16_t((x + frame) ^ (y * 33));
}

// Shows kFrames frames with renderer index (or the sdl back end's choice for -1) and measures.
Result measure(int index) {
    Result r;
    std::vector<uint16_t> pixels(size_t(kWidth) * kHeight);
    if (index < 0) {
        if (!kvp::start("sdl")) return r;
        kvp::WindowDesc d;
        d.className = "Renderer Bench";
        d.title = "Renderer Bench";
        if (!kvp::backend().window().create(d)) return r;
        kvp::backend().window().show(true);
        std::snprintf(r.name, sizeof r.name, "%s", "the back end's choice");
        double total = 0;
        for (int f = 0; f < kFrames; ++f) {
            fillFrame(pixels, f);
            const auto start = std::chrono::steady_clock::now();
            if (!kvp::backend().display().present(pixels.data(), kWidth, kHeight, kWidth, kvp::PixelFormat::RGB565))
                return r;
            total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        }
        r.presentMs = total / kFrames;
        r.residentMb = kvtest::residentMegabytes();
        r.ok = 1;
        return r;
    }
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(index, &info) != 0) return r;
    // The software renderer draws into the window's surface; SDL would make that surface a
    // texture of an accelerated renderer unless told not to.
    if (info.flags & SDL_RENDERER_SOFTWARE) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return r;
    std::snprintf(r.name, sizeof r.name, "%s", info.name);
    SDL_Window* window = SDL_CreateWindow("Renderer Bench", 0, 0, kWidth, kHeight, SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, index, 0) : nullptr;
    SDL_Texture* texture =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight)
                 : nullptr;
    if (!texture) return r;
    double total = 0;
    for (int f = 0; f < kFrames; ++f) {
        fillFrame(pixels, f);
        const auto start = std::chrono::steady_clock::now();
        SDL_UpdateTexture(texture, nullptr, pixels.data(), kWidth * 2);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    r.presentMs = total / kFrames;
    r.residentMb = kvtest::residentMegabytes();
    r.ok = 1;
    return r;
}

// Runs measure in a child process and takes its result through a pipe.
Result measureApart(int index) {
    Result r;
    int fds[2];
    if (pipe(fds) != 0) return r;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const Result got = measure(index);
        const ssize_t n = write(fds[1], &got, sizeof got);
        _exit(n == ssize_t(sizeof got) ? 0 : 1);
    }
    close(fds[1]);
    if (pid > 0) {
        if (read(fds[0], &r, sizeof r) != ssize_t(sizeof r)) r = Result();
        waitpid(pid, nullptr, 0);
    }
    close(fds[0]);
    return r;
}

kvtest::Xvfb* g_x = nullptr;

void BM_Renderer(benchmark::State& state, int index) {
    if (!g_x->running()) {
        state.SkipWithError("no X server for the sdl back end");
        return;
    }
    Result r;
    for (auto _ : state) r = measureApart(index);
    if (!r.ok) {
        state.SkipWithError("the renderer cannot show frames here");
        return;
    }
    state.SetLabel(r.name);
    state.counters["present_ms"] = r.presentMs;
    state.counters["resident_mb"] = r.residentMb;
}

}  // namespace

int main(int argc, char** argv) {
    kvtest::SealProcess();
    kvtest::IsolatedProcess iso;
    kvtest::Xvfb x;
    g_x = &x;
    setenv("DISPLAY", x.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    unsetenv("SDL_RENDER_DRIVER");
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) != 0) continue;
        benchmark::RegisterBenchmark((std::string("BM_Renderer/") + info.name).c_str(), BM_Renderer, i)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark("BM_Renderer/default", BM_Renderer, -1)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
