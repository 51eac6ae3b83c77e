// The world pass per frame over a full scene: the 37 x 37 land cells around the view centre,
// 3 statics a cell and 50 creatures, as items that only count their draws, with 1, 20 and 200
// dirty rectangles of the 640 x 480 view.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "world/BackBuffer.h"
#include "world/DrawManager.h"
#include "world/GraphicManager.h"
#include "world/MapManager.h"

namespace {

int64_t g_draws = 0;

class CountingItem : public CDrawItem {
public:
    // px, py and pz are cell coordinates and height, while b is in world pixels, already worked
    // out by the caller.
    CountingItem(int16_t px, int16_t py, int16_t pz, bool land, KVRect b) : m_land(land), m_given(b) { SetPosition(px, py, pz); }
    void UpdateBounds() override { setBounds(m_given); }
    void AddToDrawList() override {
        // An item already listed is unlinked first, so that it never sits in two cells' lists at
        // once.
        if (inList) RemoveFromDrawList();
        LinkIntoCell(x, y, m_land ? DrawKey::mapTile(z) : z);
        FinishListing();
    }
    // No pixels are written, so the time measured is that of finding and walking the items.
    void Draw(const KVRect&) override { ++g_draws; }
    bool IsMapTile() const override { return m_land; }
    bool IsDynamic() const override { return !m_land; }

private:
    bool m_land;
    KVRect m_given;
};

constexpr int CENTRE = 1000;

// The cell's anchor in world pixels.
void anchor(int x, int y, int z, int32_t& ax, int32_t& ay) {
    // A step in x moves 22 right and 22 down, a step in y 22 left and 22 down, and each unit of z
    // lifts by 4. At (1000, 1000, 10), ay is 44000 - 40 = 43960.
    ax = 22 * (x + MapManager::mapWidth() - y);
    ay = 22 * (x + y) - 4 * z;
}

void buildScene() {
    BuildVisibleCellList();
    DrawMap_Clear();
    MapManager::SetCenter(CENTRE, CENTRE, 0, -1);
    DrawMap_ScrollTo();
    std::mt19937 rng(11);
    int32_t ax = 0, ay = 0;
    // 18 cells either side of the centre make 37 x 37 = 1,369 cells, so 1,369 land items and 4,107
    // statics.
    for (int y = CENTRE - 18; y <= CENTRE + 18; ++y) {
        for (int x = CENTRE - 18; x <= CENTRE + 18; ++x) {
            anchor(x, y, 0, ax, ay);
            (new CountingItem(int16_t(x), int16_t(y), 0, true, {ax - 22, ay - 22, ax + 22, ay + 22}))->AddToDrawList();
            for (int s = 0; s < 3; ++s) {
                const int z = int(rng() % 20);
                anchor(x, y, z, ax, ay);
                // Heights run from 20 to 99 above the anchor, so tall statics overlap the cells
                // behind them.
                const int h = 20 + int(rng() % 80);
                (new CountingItem(int16_t(x), int16_t(y), int16_t(z), false, {ax - 22, ay - h, ax + 22, ay + 22}))->AddToDrawList();
            }
        }
    }
    for (int c = 0; c < 50; ++c) {
        const int x = CENTRE - 12 + int(rng() % 25), y = CENTRE - 12 + int(rng() % 25);
        anchor(x, y, 0, ax, ay);
        (new CountingItem(int16_t(x), int16_t(y), 0, false, {ax - 25, ay - 80, ax + 25, ay + 20}))->AddToDrawList();
    }
    anchor(CENTRE, CENTRE, 0, ax, ay);
    // Puts the centre cell's anchor in the middle of the 640 x 480 view.
    DrawManager::SetViewOffset(ax - 320, ay - 240);
}

void BM_WorldPass(benchmark::State& state) {
    const int count = int(state.range(0));
    GraphicManager::setGameplayWindowPixelWidthAndHeight(640, 480);
    BackBuffer::create(640, 480);
    buildScene();
    std::vector<KVRect> rects;
    if (count == 1) {
        rects.push_back({0, 0, 640, 480});
    } else {
        // Small rectangles of moving things: 20 of up to 96 x 96, or 200 of up to 32 x 40.
        std::mt19937 rng(5);
        const int most = count <= 20 ? 96 : 32;
        for (int i = 0; i < count; ++i) {
            const int x = int(rng() % 600), y = int(rng() % 440);
            // Braces evaluate left to right, so the random sequence, and with it the rectangles,
            // is the same in every run.
            rects.push_back({x, y, x + 8 + int(rng() % most), y + 8 + int(rng() % (most + 8))});
        }
    }
    // The library may call this function several times while settling the iteration count, so the
    // total starts afresh each time.
    g_draws = 0;
    for (auto _ : state) {
        for (const KVRect& r : rects) DrawManager::DrawWorldInRect(r);
    }
    // Divides the total by the iterations, giving draws per pass over all the rectangles.
    state.counters["draws"] = benchmark::Counter(double(g_draws), benchmark::Counter::kAvgIterations);
    DrawMap_FlushAll();
    DrawMap_Clear();
    ResetBackBufferForTest();
}
BENCHMARK(BM_WorldPass)->Arg(1)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
