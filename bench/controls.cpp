// A window of 40 art buttons (8 x 5, each 60 x 22) at 800 x 600 drawn by the gump pass: the
// save-under with the drawing of the buttons' art per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "gumps/Controls.h"
#include "support/GumpFixture.h"

namespace {

constexpr int W = 800, H = 600;

void BM_Controls_FortyArtButtons(benchmark::State& state) {
    kvtest::GumpWorld world({{1150, 60, 22}, {1151, 60, 22}}, W, H);
    auto* window = new kvtest::TestGump(50, 50, 520, 150, 0);
    window->Attach(nullptr);
    for (int i = 0; i < 40; ++i) {
        auto* b = new CButtonGump(4 + (i % 8) * 64, 4 + (i / 8) * 28, window, CButtonGump::PUSH, i % 3 == 0 ? 1 : 0,
                                  nullptr, 1150, 1151, 0);
        b->Attach(window);
    }
    const KVRect screen{0, 0, W, H};
    for (auto _ : state) {
        CGumpManager::DrawAllGumps(screen, 0);
        state.PauseTiming();
        CGumpManager::DrawAllGumps(KVRect{}, 1);
        state.ResumeTiming();
    }
    state.SetLabel("40 buttons, a third of them down");
}
BENCHMARK(BM_Controls_FortyArtButtons)->Unit(benchmark::kMicrosecond);

}  // namespace
