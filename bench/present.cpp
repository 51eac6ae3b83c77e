// The present of an 800x600 back buffer whose ring start puts the seam inside a row: the ring
// copy alone (plain and widening), the whole present on the headless back end (which also keeps
// a copy of every frame), and - on a private X server - the whole present through the sdl back
// end, texture upload and software render included.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "app/DisplayLinks.h"
#include "app/MainWindow.h"
#include "platform/Display.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "support/Pixels.h"
#include "support/Xvfb.h"
#include "world/BackBuffer.h"
#include "world/GraphicManager.h"

namespace {

constexpr int W = 800, H = 600;
constexpr int kRingStart = W * 217 + 333;  // the seam inside a row
constexpr int kGameX = 16, kGameY = 9;

void fillRing() {
    GraphicManager::setGameplayWindowPixelWidthAndHeight(800, 600);
    GraphicManager::screenWidth = W;
    GraphicManager::screenHeight = H;
    BackBuffer::create(W, H);
    uint16_t* p = BackBuffer::pixels();
    for (int i = 0; i < W * H; ++i) p[i] = kvtest::pixelCode(uint32_t(i)) & 0x7FFF;
    BackBuffer::setRingStart(kRingStart);
    GraphicManager::gameAreaX = kGameX;
    GraphicManager::gameAreaY = kGameY;
}

void BM_RingCopy(benchmark::State& state) {
    fillRing();
    const bool widen = state.range(0) != 0;
    std::vector<uint16_t> surface(size_t(W + 16) * H);
    const int32_t d = BackBuffer::presentStart(kGameX, kGameY), n = W * H;
    auto copy = widen ? CopyRingToSurface565 : CopyRingToSurface;
    for (auto _ : state) {
        copy(surface.data(), BackBuffer::pixels(), 0, d, W + 16, n - d);
        copy(surface.data(), BackBuffer::pixels(), n - d, 0, W + 16, d);
        benchmark::DoNotOptimize(surface.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(widen ? "555 to 565" : "plain");
    state.SetBytesProcessed(int64_t(state.iterations()) * n * 2);
    ResetBackBufferForTest();
}
BENCHMARK(BM_RingCopy)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The whole present on a running back end, in a window and (widening) in full screen.
void presentLoop(benchmark::State& state, bool fullScreen) {
    ResetDisplayLinks();
    if (!CreateMainWindow(1)) {
        state.SkipWithError("no main window");
        return;
    }
    fillRing();
    if (fullScreen && !CreateFullScreenSurface()) {
        state.SkipWithError("no full-screen mode");
        DestroyMainWindow();
        return;
    }
    kvp::backend().window().setClientSize(W, H);
    fillRing();
    for (auto _ : state) PresentFrame();
    state.SetLabel(std::string(kvp::backend().name()) + (fullScreen ? ", full screen 565" : ", window 555"));
    DestroyMainWindow();
    ResetBackBufferForTest();
    GraphicManager::shutdown();
}

void BM_PresentHeadless(benchmark::State& state) {
    kvp::start("headless");
    presentLoop(state, state.range(0) != 0);
    kvp::stop();
}
BENCHMARK(BM_PresentHeadless)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

#if KV_HAVE_SDL
void BM_PresentSdl(benchmark::State& state) {
    static std::unique_ptr<kvtest::Xvfb> x;
    if (!x) x = std::make_unique<kvtest::Xvfb>();
    if (!x->running()) {
        state.SkipWithError("no X server");
        return;
    }
    setenv("DISPLAY", x->display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    if (!kvp::start("sdl")) {
        state.SkipWithError("the sdl back end does not start");
        return;
    }
    presentLoop(state, state.range(0) != 0);
    kvp::stop();
}
BENCHMARK(BM_PresentSdl)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The texture upload alone: the frame locked, the ring copied in, the frame given back without
// being rendered.
void BM_SdlTextureUpload(benchmark::State& state) {
    static std::unique_ptr<kvtest::Xvfb> x;
    if (!x) x = std::make_unique<kvtest::Xvfb>();
    if (!x->running() || (setenv("DISPLAY", x->display().c_str(), 1), setenv("SDL_VIDEODRIVER", "x11", 1),
                          setenv("SDL_RENDER_DRIVER", "software", 1), !kvp::start("sdl"))) {
        state.SkipWithError("no sdl back end on an X server");
        return;
    }
    ResetDisplayLinks();
    CreateMainWindow(1);
    fillRing();
    const bool widen = state.range(0) != 0;
    const int32_t d = BackBuffer::presentStart(kGameX, kGameY), n = W * H;
    kvp::DisplayService& display = kvp::backend().display();
    auto copy = widen ? CopyRingToSurface565 : CopyRingToSurface;
    for (auto _ : state) {
        uint16_t* surface = nullptr;
        int pitch = 0;
        if (!display.lockFrame(W, H, widen ? kvp::PixelFormat::RGB565 : kvp::PixelFormat::RGB555, surface, pitch)) {
            state.SkipWithError("no frame");
            break;
        }
        copy(surface, BackBuffer::pixels(), 0, d, pitch, n - d);
        copy(surface, BackBuffer::pixels(), n - d, 0, pitch, d);
        display.unlockFrame(false);
    }
    state.SetLabel(widen ? "555 to 565" : "plain");
    DestroyMainWindow();
    ResetBackBufferForTest();
    GraphicManager::shutdown();
    kvp::stop();
}
BENCHMARK(BM_SdlTextureUpload)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
