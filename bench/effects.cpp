// Graphical effects per frame: 200 effects of the sample art, half of them sparks flying and
// turned toward their flight (rotated blits), half fixed glows blended by a table, stepped by
// their updates and drawn by the world pass over an 800 x 600 view.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "gumps/Effects.h"
#include "gumps/gumps.h"
#include "support/GumpFixture.h"
#include "support/IndexedFileWriter.h"
#include "support/SampleEffects.h"
#include "support/TileDataWriter.h"
#include "world/BackBuffer.h"
#include "world/DrawManager.h"
#include "world/GraphicManager.h"
#include "world/MapManager.h"
#include "world/PixelTables.h"

namespace {

using namespace kvtest::SampleEffects;
using Place = CEffectGump::Place;

constexpr int16_t CX = 100, CY = 100;
constexpr int EFFECTS = 200;

struct Scene {
    std::unique_ptr<kvtest::GumpWorld> world;
    std::vector<GumpRef> effects;
    Scene() {
        BuildPixelTables();
        kvtest::TileDataWriter tiles;
        kvtest::AddSampleEffectTiles(tiles);
        kvtest::DataSetWriter data;
        kvtest::AddSampleEffects(data);
        world = kvtest::GumpWorld::over(tiles, data);
        GraphicManager::setGameplayWindowPixelWidthAndHeight(800, 600);
        BackBuffer::create(800, 600);
        DrawManager::SetViewOffset((MapManager::mapWidth() + CX - CY) * 22 - 400, (CX + CY) * 22 - 300);
        for (int i = 0; i < EFFECTS; ++i) {
            const int16_t dx = int16_t(i % 20 - 10), dy = int16_t(i / 20 - 5);
            const Place at{int16_t(CX + dx), int16_t(CY + dy), 0};
            CEffectGump* e = nullptr;
            if (i % 2 == 0) {
                // Far away, so that the spark flies for the whole run; turned by its flight.
                const Place to{int16_t(CX + 2000 + i), int16_t(CY - 1500), 0};
                e = new CEffectGump(&at, nullptr, &to, nullptr, SPARK, 0, false, false, 0, 0);
            } else {
                e = new CEffectGump(at, GLOW, 10, 0, false, true, 0, 2);
            }
            e->Attach(nullptr);
            effects.emplace_back(e);
        }
    }
    ~Scene() {
        CGumpManager::CloseAllEffects();
        world.reset();
        ResetBackBufferForTest();
    }
    // Keeps every effect alive however long the run.
    void keepAlive() {
        for (GumpRef& r : effects)
            if (CGump* g = r.get()) static_cast<CEffectGump*>(g)->counter = 1u << 30;
    }
};

void BM_EffectUpdate(benchmark::State& state) {
    Scene scene;
    int64_t turned = 0;
    for (auto _ : state) {
        scene.keepAlive();
        for (GumpRef& r : scene.effects)
            if (CGump* g = r.get()) g->Update();
    }
    for (GumpRef& r : scene.effects)
        if (CGump* g = r.get()) turned += static_cast<CEffectGump*>(g)->angle != 0;
    state.counters["rotated"] = double(turned);
}
BENCHMARK(BM_EffectUpdate)->Unit(benchmark::kMicrosecond);

void BM_EffectWorldPass(benchmark::State& state) {
    Scene scene;
    scene.keepAlive();
    for (GumpRef& r : scene.effects)
        if (CGump* g = r.get()) g->Update();
    const KVRect view{0, 0, 800, 600};
    for (auto _ : state) {
        DrawManager::DrawWorldInRect(view);
        benchmark::DoNotOptimize(BackBuffer::pixels()[0]);
    }
}
BENCHMARK(BM_EffectWorldPass)->Unit(benchmark::kMicrosecond);

}  // namespace
