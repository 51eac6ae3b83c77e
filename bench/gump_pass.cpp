// The gump drawing pass at 800 x 600 with 30 overlapping windows of 200 x 150 and the ring's
// wrap point at column 200 of row 100 (four pieces): the whole pass per frame, its save-under
// alone, the save-under with the drawing, and the restore alone; and the manager's hit test
// over the same windows.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "gumps/gumps.h"
#include "support/GumpFixture.h"
#include "world/BackBuffer.h"

namespace {

constexpr int W = 800, H = 600;

// A window that is saved under but draws nothing: the pass with it is the save and restore.
class SaveOnlyGump : public kvtest::TestGump {
public:
    using TestGump::TestGump;
    void Draw(const KVRect&) override {}
};

struct Desk {
    std::unique_ptr<kvtest::GumpWorld> world;
    explicit Desk(bool drawing) {
        world = std::make_unique<kvtest::GumpWorld>(std::vector<kvtest::GumpWorld::Art>{}, W, H);
        BackBuffer::setRingStart(BackBuffer::size() - (100 * W + 200));
        for (int i = 0; i < 30; ++i) {
            const int x = (i * 97) % (W - 200), y = (i * 61) % (H - 150);
            kvtest::TestGump* g = drawing ? new kvtest::TestGump(x, y, 200, 150, uint16_t(0x0421 * (i + 1)))
                                          : new SaveOnlyGump(x, y, 200, 150, uint16_t(0x0421 * (i + 1)));
            // A window with a transparent border and a few children, as frames and buttons.
            for (int px = 0; px < 200; ++px) g->paint(px, 0, 0);
            g->Attach(nullptr);
            for (int c = 0; c < 3; ++c) kvtest::AddGump(g, 10 + c * 60, 120, 50, 20, 0x7FFF);
        }
    }
};

const KVRect SCREEN{0, 0, W, H};

void BM_GumpPass_Whole(benchmark::State& state) {
    Desk desk(true);
    for (auto _ : state) CGumpManager::DrawAllGumps(SCREEN, 1);
    state.SetLabel("save + draw + restore, four pieces");
}
BENCHMARK(BM_GumpPass_Whole)->Unit(benchmark::kMillisecond);

void BM_GumpPass_SaveOnly(benchmark::State& state) {
    Desk desk(false);
    for (auto _ : state) {
        CGumpManager::DrawAllGumps(SCREEN, 0);
        state.PauseTiming();
        CGumpManager::DrawAllGumps(KVRect{}, 1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GumpPass_SaveOnly)->Unit(benchmark::kMillisecond);

void BM_GumpPass_SaveAndDraw(benchmark::State& state) {
    Desk desk(true);
    for (auto _ : state) {
        CGumpManager::DrawAllGumps(SCREEN, 0);
        state.PauseTiming();
        CGumpManager::DrawAllGumps(KVRect{}, 1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GumpPass_SaveAndDraw)->Unit(benchmark::kMillisecond);

void BM_GumpPass_Restore(benchmark::State& state) {
    Desk desk(true);
    for (auto _ : state) {
        state.PauseTiming();
        CGumpManager::DrawAllGumps(SCREEN, 0);
        state.ResumeTiming();
        CGumpManager::DrawAllGumps(KVRect{}, 1);
    }
}
BENCHMARK(BM_GumpPass_Restore)->Unit(benchmark::kMillisecond);

void BM_GumpManager_GetGumpAt(benchmark::State& state) {
    Desk desk(true);
    int i = 0;
    for (auto _ : state) {
        const int x = (i * 131) % W, y = (i * 71) % H;
        benchmark::DoNotOptimize(CGumpManager::GetGumpAt(x, y, nullptr, 1));
        ++i;
    }
}
BENCHMARK(BM_GumpManager_GetGumpAt);

}  // namespace
