// The map in the sample town: a step east with its view refresh (37 new land items), the same
// with a block crossing (six blocks of statics released and six loaded), and 10,000 surface
// height queries over the cells around the start position.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/DHDCache.h"
#include "platform/Platform.h"
#include "support/IndexedFileWriter.h"
#include "support/SampleStart.h"
#include "support/SampleWorld.h"
#include "support/TempDir.h"
#include "support/TestInstall.h"
#include "world/BackBuffer.h"
#include "world/DrawManager.h"
#include "world/GraphicManager.h"
#include "world/MapManager.h"
#include "world/objects.h"

namespace {

struct Town {
    kvtest::IsolatedProcess process;
    std::unique_ptr<kvtest::TestInstall> install;
    Town() {
        kvp::start("headless");
        install = std::make_unique<kvtest::TestInstall>(process);
        kvtest::DataSetWriter data;
        kvtest::AddSampleWorld(data, install->hd());
        data.write(install->hd());
        GraphicManager::setGameplayWindowPixelWidthAndHeight(640, 480);
        BackBuffer::create(640, 480);
        BuildVisibleCellList();
        DrawMap_Clear();
        CDHDCache::startup();
        CDHDCache::setMaximumInstall(true);
        CDHDCache::Init();
        CObjectManager::startup();
        MapManager::startup();
        goTo(kvtest::SampleStart::X);
    }
    ~Town() {
        CObjectManager::ReleaseWorldObjects();
        DrawMap_FlushAll();
        CObjectManager::shutdown();
        MapManager::shutdown();
        CDHDCache::shutdown();
        install.reset();
        kvp::stop();
    }
    static void goTo(int x) {
        MapManager::SetCenter(x, kvtest::SampleStart::Y, kvtest::SampleStart::Z, -1);
        MapManager::RefreshView();
    }
};

Town& town() {
    static Town t;
    return t;
}

// The centre x whose statics window starts at block 8 (cells 64 to 71 left of the centre).
constexpr int FIRST = 64 + 18;

void stepEast() {
    MapManager::MoveCenter(1, 0, kvtest::SampleStart::Z);
    MapManager::RefreshView();
}

void BM_StepRefresh(benchmark::State& state) {
    town();
    Town::goTo(FIRST);
    for (auto _ : state) {
        if (MapManager::viewCenterX() == FIRST + 7) {
            // Away and back, so that the land east of the view is made afresh by the steps.
            state.PauseTiming();
            Town::goTo(FIRST - 64);
            Town::goTo(FIRST);
            state.ResumeTiming();
        }
        stepEast();
    }
}
BENCHMARK(BM_StepRefresh)->Unit(benchmark::kMicrosecond);

void BM_StepRefreshAcrossABlock(benchmark::State& state) {
    town();
    for (auto _ : state) {
        state.PauseTiming();
        Town::goTo(FIRST - 64);
        Town::goTo(FIRST + 7);
        state.ResumeTiming();
        stepEast();
    }
}
BENCHMARK(BM_StepRefreshAcrossABlock)->Unit(benchmark::kMicrosecond);

void BM_SurfaceZ10000(benchmark::State& state) {
    town();
    Town::goTo(kvtest::SampleStart::X);
    const int cx = kvtest::SampleStart::X, cy = kvtest::SampleStart::Y;
    int64_t sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) sum += MapManager::GetSurfaceZ(cx - 18 + i % 37, cy - 18 + (i / 37) % 37);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SurfaceZ10000)->Unit(benchmark::kMicrosecond);

}  // namespace
