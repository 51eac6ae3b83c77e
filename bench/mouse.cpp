// The mouse manager's per-frame update over 30 overlapping windows of 200 x 150 at 800 x 600,
// each with three children, with the pointer over the front window while a window behind it
// holds the capture (the drag, move-away, move and idle calls every frame).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "gumps/gumps.h"
#include "gumps/mouse.h"
#include "support/GumpFixture.h"

namespace {

constexpr int W = 800, H = 600;

void BM_MouseUpdate_ThirtyWindows(benchmark::State& state) {
    kvtest::GumpWorld world({}, W, H);
    std::vector<CGump*> windows;
    for (int i = 0; i < 30; ++i) {
        const int x = (i * 97) % (W - 200), y = (i * 61) % (H - 150);
        kvtest::TestGump* g = kvtest::AddGump(nullptr, x, y, 200, 150, uint16_t(0x0421 * (i + 1)));
        for (int c = 0; c < 3; ++c) kvtest::AddGump(g, 10 + c * 60, 120, 50, 20, 0x7FFF);
        windows.push_back(g);
    }
    MouseManager::SetCapture(windows[3]);
    int frame = 0;
    for (auto _ : state) {
        // The pointer alternates between two windows so the move-away runs every frame.
        MouseManager::OnMouseMove(frame & 1 ? 300 : 40, frame & 1 ? 200 : 30);
        MouseManager::Update();
        ++frame;
    }
    MouseManager::ReleaseCapture();
    state.SetLabel("30 windows, capture held, pointer moving");
}
BENCHMARK(BM_MouseUpdate_ThirtyWindows)->Unit(benchmark::kMicrosecond);

}  // namespace
