// The light pass over a full 800 x 600 view: the base darkness and 0, 20 or 100 round lights
// (81 pixels across) spread over it, monochrome and coloured, in the 64 x 48 blocks the passes
// work in.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "support/LightFileWriter.h"
#include "world/PixelTables.h"
#include "world/thelightthingie.h"

namespace {

using namespace thelightthingie;

constexpr int32_t W = 800, H = 600;

void BM_LightPass(benchmark::State& state) {
    BuildPixelTables();
    const int count = int(state.range(0));
    const bool colored = state.range(1) != 0;
    const std::vector<int8_t> shape = kvtest::roundLightShape(40, 31);
    std::vector<PlacedLight> lights;
    std::mt19937 rng(5);
    const int32_t colors[] = {LIGHT_WHITE, LIGHT_ORANGE, LIGHT_DIM_ORANGE, LIGHT_BLUE, LIGHT_VIOLET};
    for (int i = 0; i < count; ++i)
        lights.push_back(PlacedLight{int32_t(rng() % (W + 40)) - 60, int32_t(rng() % (H + 40)) - 60,
                                     LightShape{81, 81, shape.data()}, colors[i % 5]});
    std::vector<uint16_t> pixels(size_t(W) * H);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint16_t((i * 2654435761u >> 7) & 0x7FFF);
    for (auto _ : state) {
        ShadeRect(pixels.data(), 0, W, KVRect{0, 0, W, H}, 20, lights, colored, false);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetLabel(colored ? "coloured" : "mono");
}
BENCHMARK(BM_LightPass)
    ->ArgsProduct({{0, 20, 100}, {0, 1}})
    ->ArgNames({"lights", "coloured"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
