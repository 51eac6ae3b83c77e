// The step check on a cell of 30 items, and the path search at limit 500 over an open window
// (alone, and with 1,000 creatures standing elsewhere) and over a maze of walls.
#include <benchmark/benchmark.h>

#include <memory>

#include "support/TileDataWriter.h"
#include "support/WalkWorld.h"
#include "world/PathManager.h"
#include "world/WalkManager.h"

namespace {

constexpr int C = kvtest::WalkWorld::CENTRE;
constexpr int TABLE = 501, WALL = 506;

std::unique_ptr<kvtest::WalkWorld> makeWorld() {
    kvtest::TileDataWriter tiles;
    kvtest::SetStandingTile(tiles, TABLE, 0x200, 2);
    kvtest::SetStandingTile(tiles, WALL, 0x40, 20);
    return std::make_unique<kvtest::WalkWorld>(tiles, kvtest::DataSetWriter{});
}

void BM_CheckStepOn30Items(benchmark::State& state) {
    auto world = makeWorld();
    for (int i = 0; i < 30; ++i) world->AddStatic(TABLE, C + 1, C, (i * 7) % 40);
    for (auto _ : state) {
        int32_t z;
        benchmark::DoNotOptimize(WalkManager::CheckStep(C + 1, C, 0, 2, z));
        benchmark::DoNotOptimize(z);
    }
}
BENCHMARK(BM_CheckStepOn30Items);

// The goal lies beyond the filled land, so every search takes its 500 nodes.
void BM_FindPathOpenWindow(benchmark::State& state) {
    auto world = makeWorld();
    for (auto _ : state) benchmark::DoNotOptimize(PathManager::FindPath(C, C, 0, C + 60, C + 40, 0, 500, 1));
    PathManager::FreeLists();
}
BENCHMARK(BM_FindPathOpenWindow)->Unit(benchmark::kMicrosecond);

// The same search with 1,000 creatures placed far off the searched cells: a cell's creatures
// come from its own index, so the search should cost about the same.
void BM_FindPathOpenWindowWith1000CreaturesElsewhere(benchmark::State& state) {
    auto world = makeWorld();
    for (int i = 0; i < 1000; ++i) world->AddCreature(400, C + 300 + i % 40, C + 300 + i / 40, 0);
    for (auto _ : state) benchmark::DoNotOptimize(PathManager::FindPath(C, C, 0, C + 60, C + 40, 0, 500, 1));
    PathManager::FreeLists();
}
BENCHMARK(BM_FindPathOpenWindowWith1000CreaturesElsewhere)->Unit(benchmark::kMicrosecond);

// Walls on every other column with a gap at alternating ends: a serpentine toward the goal.
void BM_FindPathMaze(benchmark::State& state) {
    auto world = makeWorld();
    for (int x = C + 1; x < C + 17; x += 2) {
        const int gap = ((x - C) / 2) % 2 ? C - 17 : C + 17;
        for (int y = C - 17; y <= C + 17; ++y)
            if (y != gap) world->AddStatic(WALL, x, y, 0);
    }
    for (auto _ : state) benchmark::DoNotOptimize(PathManager::FindPath(C, C, 0, C + 17, C, 0, 500, 0));
    PathManager::FreeLists();
}
BENCHMARK(BM_FindPathMaze)->Unit(benchmark::kMicrosecond);

}  // namespace
