// A container window of 300 x 240 holding 150 items: the whole contents redrawn (the art and
// every item, some hued, some double stacks), and the item at a point found over them (the
// hit test every mouse move makes, from the end of the list).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "gumps/gumps.h"
#include "support/ArtWriter.h"
#include "support/GumpArtWriter.h"
#include "support/GumpFixture.h"
#include "support/IndexedFileWriter.h"
#include "support/TileDataWriter.h"
#include "windows/ContainerGump.h"
#include "world/WorldLinks.h"
#include "world/objects.h"

namespace {

constexpr int ITEMS = 150;
constexpr int ART = 2330;  // the kind whose item area spans the whole window
constexpr int WIDTH = 300, HEIGHT = 240;
const uint16_t GRAPHICS[] = {0x0700, 0x0701, 0x0702};
constexpr uint32_t STACKABLE = 0x800;

kvtest::ArtPicture picture(int w, int h, uint16_t colour) {
    kvtest::ArtPicture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = (y % 3); x < w; ++x) p.set(x, y, colour);
    return p;
}

struct ContainerWorld {
    std::unique_ptr<kvtest::GumpWorld> world;
    CContainerObj* box = nullptr;
    CContainerGump* window = nullptr;
    ContainerWorld() {
        kvtest::DataSetWriter data;
        kvtest::AddGumpArt(data.pair("gumpidx.mul"), ART, kvtest::GumpPicture(WIDTH, HEIGHT - 20, 0x2108));
        kvtest::IndexedFileWriter& art = data.pair("artidx.mul");
        art.add(0x4000 + GRAPHICS[0], kvtest::encodeItemArt(picture(20, 20, 0x1CE7)));
        art.add(0x4000 + GRAPHICS[1], kvtest::encodeItemArt(picture(30, 16, 0x3DEF)));
        art.add(0x4000 + GRAPHICS[2], kvtest::encodeItemArt(picture(12, 24, 0x5294)));
        kvtest::TileDataWriter tiles;
        for (int i = 0; i < 3; ++i) {
            kvtest::ItemTile t;
            t.flags = i == 2 ? STACKABLE : 0;
            t.weight = 1;
            t.name = "thing";
            tiles.setItem(GRAPHICS[i], t);
        }
        world = kvtest::GumpWorld::over(tiles, data);
        ConnectContainerLinks();
        box = new CContainerObj(0x40000001, 0x0E75, 0, true);
        for (int i = 0; i < ITEMS; ++i) {
            CItemObj* item = NewDynamicObj(0x40001000 + uint32_t(i), GRAPHICS[i % 3], 0);
            item->amount = uint16_t(1 + i % 4);
            item->hue = item->drawHue = uint16_t(i % 5 == 0 ? 33 : 0);
            item->PutInContainer(box, PackXY((i * 37) % (WIDTH - 40), (i * 53) % (HEIGHT - 40)), 0);
        }
        window = new CContainerGump(10, 10, nullptr, box, 1, WIDTH, HEIGHT - 20, ART);
        window->Attach(nullptr);
    }
    ~ContainerWorld() {
        CGumpManager::CloseAllGumps();
        CGumpManager::FreeRetired();
        delete box;
        ResetWorldLinks();
    }
};

void BM_RedrawContents150(benchmark::State& state) {
    ContainerWorld w;
    const KVRect whole{0, 0, w.window->width, w.window->height};
    for (auto _ : state) {
        w.window->RedrawContents(whole);
        benchmark::DoNotOptimize(w.window->frame(0)->pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * ITEMS);
}
BENCHMARK(BM_RedrawContents150)->Unit(benchmark::kMicrosecond);

void BM_GetObjectAt150(benchmark::State& state) {
    ContainerWorld w;
    // Points over the window, most of them missing every item, a few hitting the first ones.
    std::vector<std::pair<int, int>> points;
    for (int i = 0; i < 64; ++i) points.emplace_back((i * 71) % WIDTH, (i * 29) % HEIGHT);
    size_t n = 0;
    for (auto _ : state) {
        const auto& p = points[n++ % points.size()];
        benchmark::DoNotOptimize(w.window->GetObjectAt(p.first, p.second));
    }
}
BENCHMARK(BM_GetObjectAt150)->Unit(benchmark::kNanosecond);

}  // namespace
