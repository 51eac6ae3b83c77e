// Picking over a dense scene: the 37 x 37 land tiles around the view centre, three statics of
// real art (44 x 60 pictures with holes) on every cell, and GetItemAtPoint and
// DrawMap_FindNearestTile at random points of the 640 x 480 view.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "support/ArtWriter.h"
#include "support/ObjectWorld.h"
#include "world/CObj.h"
#include "world/DrawManager.h"
#include "world/MapManager.h"
#include "world/SkipDrawHandler.h"
#include "world/objects.h"

namespace {

// Builds a small synthetic world and then times point queries against it. The Scene constructor
// writes the art and tile data first, opens the world on them, and only then places the player,
// the land and the statics and sets the view offset. Each benchmark makes its own Scene before its
// timing loop, so the setup is not measured. Fixed generator seeds keep the scene and the queries
// repeatable.
constexpr int CENTRE = 100, LAND = 3, FIRST_STATIC = 900, STATIC_KINDS = 4;

struct Scene {
    std::unique_ptr<kvtest::ObjectWorld> world;
    Scene() {
        kvtest::TileDataWriter tiles;
        kvtest::DataSetWriter data;
        kvtest::ArtPicture land(44, 44);
        for (int32_t y = 0; y < 44; ++y)
            for (int32_t x = 0; x < 44; ++x)
                if (kvtest::inLandDiamond(x, y)) land.set(x, y, 0x0300);
        data.pair("artidx.mul").add(LAND, kvtest::encodeLandArt(land));
        for (int k = 0; k < STATIC_KINDS; ++k) {
            kvtest::ArtPicture p(44, 60);
            // The first test punches out one pixel in five, shifted by k so that the kinds differ.
            // The second keeps a shape that widens downwards: row 0 spans x 14 to 30, row 50 spans
            // x 1 to 43.
            for (int32_t y = 0; y < 60; ++y)
                for (int32_t x = 0; x < 44; ++x)
                    if ((x * 7 + y * 3 + k) % 5 != 0 && (x - 22) * (x - 22) < (y + 10) * 8) p.set(x, y, 0x1234);
            // Item art is stored from ART_ITEM_BASE on, while the tile data below takes the bare
            // item number.
            data.pair("artidx.mul").add(ART_ITEM_BASE + FIRST_STATIC + k, kvtest::encodeItemArt(p));
            kvtest::ItemTile t;
            t.height = 10;
            t.name = "rock";
            tiles.setItem(FIRST_STATIC + k, t);
        }
        world = std::make_unique<kvtest::ObjectWorld>(tiles, data);
        kvtest::ObjectWorld::AddPlayer()->PlaceInWorld(PackXY(CENTRE, CENTRE), 0);
        DrawManager::UpdateRoofLevel();
        std::mt19937 rng(3);
        // Cells 82 to 118 both ways: 1,369 land tiles and 4,107 statics.
        for (int y = CENTRE - 18; y <= CENTRE + 18; ++y)
            for (int x = CENTRE - 18; x <= CENTRE + 18; ++x) {
                CMapTile* t = NewMapTile();
                t->Set(LAND, int16_t(x), int16_t(y), 0);
                t->AddToDrawList();
                for (int s = 0; s < 3; ++s)
                    NewStaticObj(FIRST_STATIC + int(rng() % STATIC_KINDS))->PlaceInWorld(PackXY(x, y), int(rng() % 20));
            }
        // The isometric position of the centre cell, 22 pixels per step. Its x and y are equal and
        // cancel out in ax, leaving 22 times the map width; ay is 4400. Taking off half of 640 x
        // 480 puts that cell in the middle of the view.
        const int32_t ax = 22 * (CENTRE + MapManager::mapWidth() - CENTRE), ay = 22 * 2 * CENTRE;
        DrawManager::SetViewOffset(ax - 320, ay - 240);
    }
};

void BM_GetItemAtPoint(benchmark::State& state) {
    Scene scene;
    std::mt19937 rng(9);
    const bool objectsOnly = state.range(0) != 0;
    int64_t hits = 0;
    for (auto _ : state) {
        hits += DrawManager::GetItemAtPoint(int32_t(rng() % 640), int32_t(rng() % 480), objectsOnly) != nullptr;
    }
    // The share of queries that found something, from 0 to 1. A value near 0 would mean that the
    // points miss the scene and the time says little.
    state.counters["hit"] = benchmark::Counter(double(hits) / double(state.iterations()));
}
BENCHMARK(BM_GetItemAtPoint)->Arg(0)->Arg(1)->ArgName("objectsOnly")->Unit(benchmark::kMicrosecond);

void BM_FindNearestTile(benchmark::State& state) {
    Scene scene;
    std::mt19937 rng(9);
    for (auto _ : state) benchmark::DoNotOptimize(DrawMap_FindNearestTile(int32_t(rng() % 640), int32_t(rng() % 480)));
}
BENCHMARK(BM_FindNearestTile)->Unit(benchmark::kMicrosecond);

}  // namespace
