// The dirty list per frame: 50 or 200 small rectangles of moving things (many of them overlapping,
// some across the seam) plus a one-pixel scroll, then the world pass walks the list (with an
// empty world and light pass, so that only the list's own cost shows).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "app/DisplayLinks.h"
#include "world/BackBuffer.h"
#include "world/GraphicManager.h"

namespace {

void BM_DirtyRectsPerFrame(benchmark::State& state) {
    const int count = int(state.range(0));
    GraphicManager::setGameplayWindowPixelWidthAndHeight(800, 600);
    BackBuffer::create(800, 600);
    ResetDisplayLinks();
    Links().drawWorldInRect = [](const KVRect&) {};
    Links().drawLight = [](const KVRect&, bool) {};
    std::mt19937 rng(7);
    std::vector<KVRect> frames;
    for (int i = 0; i < count * 64; ++i) {
        const int x = int(rng() % 820) - 10, y = int(rng() % 620) - 10;
        frames.push_back(KVRect{x, y, x + 8 + int(rng() % 24), y + 10 + int(rng() % 30)});
    }
    size_t next = 0;
    int64_t listed = 0, fullRedraws = 0;
    int step = 1;
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            DirtyRect(&frames[next]);
            next = (next + 1) % frames.size();
        }
        ScrollView(step, 0);
        step = -step;
        listed += DirtyRectList::count();
        fullRedraws += DirtyRectList::fullRedraw() ? 1 : 0;
        DrawDirtyRects();
    }
    state.counters["listed"] = benchmark::Counter(double(listed), benchmark::Counter::kAvgIterations);
    state.counters["full redraws"] = benchmark::Counter(double(fullRedraws), benchmark::Counter::kAvgIterations);
    ResetBackBufferForTest();
    ResetDisplayLinks();
}
BENCHMARK(BM_DirtyRectsPerFrame)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
