// The world rendering per frame on an 800 x 600 view of the sample world's hills' foot: its
// flat and sloped land and trees listed by the map code, walls, 50 creatures in hued shirts
// (10 of them mounted) and 10 translucent panes, drawn through the real item, land and creature
// drawing, with the player standing at the view centre and its roof levels worked out. It
// reports a full redraw (with the objects it draws), a one-tile scroll (ScrollView and the
// strips it exposes) and, for scale, a memcpy of one frame.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "app/CallRecord.h"
#include "app/hue.h"
#include "support/AnimWriter.h"
#include "support/ArtCatalogue.h"
#include "support/ArtWriter.h"
#include "support/IndexedFileWriter.h"
#include "support/ObjectWorld.h"
#include "support/SampleArt.h"
#include "support/SampleCreatures.h"
#include "support/SampleObjects.h"
#include "support/SampleWorld.h"
#include "support/TempDir.h"
#include "support/TileDataWriter.h"
#include "world/AnimFrames.h"
#include "world/BackBuffer.h"
#include "world/DrawManager.h"
#include "world/GraphicManager.h"
#include "world/MapManager.h"
#include "world/Mobiles.h"
#include "world/PixelTables.h"
#include "world/objects.h"

namespace {

constexpr int32_t W = 800, H = 600;
constexpr int32_t CX = 52, CY = 58;
constexpr uint16_t SHIRT = 0x0300, PANE = 0x0301, MOUNT = 16032;
constexpr int32_t SHIRT_ANIM = 434, MOUNT_ANIM = 991;

kvtest::AnimFrameSpec Block(int32_t w, int32_t h) {
    kvtest::AnimPicture p(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) p.set(x, y, uint8_t(1 + (x + y) % 3));
    return kvtest::animFrameFromPicture(p);
}

// The scene, made once for every benchmark of the program.
struct Scene {
    kvtest::TempDir scratch;
    std::unique_ptr<kvtest::ObjectWorld> world;
    std::vector<CDrawItem*> placed;

    Scene() {
        CallRecord::enable(false);
        FillBodyTypeTable();
        BuildPixelTables();
        kvtest::DataSetWriter data;
        kvtest::AddSampleArt(data);
        kvtest::AddSampleWorld(data, scratch.path());
        kvtest::AddSampleCreatures(data);
        kvtest::TileDataWriter tiles = kvtest::sampleTileData();
        std::array<uint16_t, 256> palette{};
        palette[1] = 0x4210;
        palette[2] = 0x3DEF;
        palette[3] = 0x2D6B;
        // A shirt over the persons' torsos and a mount under them, standing and riding.
        for (int32_t offset = 0; offset < 5; ++offset) {
            for (int32_t action : {4, 25})
                data.pair("anim.idx").add(35000 + 175 * (SHIRT_ANIM - 400) + 5 * action + offset,
                                          kvtest::animRecord(palette, {Block(10, 20)}));
            data.pair("anim.idx").add(35000 + 175 * (MOUNT_ANIM - 400) + 5 * 25 + offset,
                                      kvtest::animRecord(palette, {Block(44, 30)}));
        }
        kvtest::ItemTile shirt;
        shirt.animation = SHIRT_ANIM;
        tiles.setItem(SHIRT, shirt);
        kvtest::ItemTile mount;
        mount.animation = MOUNT_ANIM;
        tiles.setItem(MOUNT, mount);
        kvtest::ItemTile pane;
        pane.flags = 0x8;
        tiles.setItem(PANE, pane);
        kvtest::ArtPicture glass(30, 40);
        for (int32_t y = 0; y < 40; ++y)
            for (int32_t x = 0; x < 30; ++x) glass.set(x, y, 0x7C1F);
        data.pair("artidx.mul").add(0x4000 + PANE, kvtest::encodeItemArt(glass));
        world = std::make_unique<kvtest::ObjectWorld>(tiles, data);
        for (int k = 0; k < 32; ++k) HueManager::Table()[32].colors[k] = uint16_t(0x0C00 + 0x20 * k + 7);

        GraphicManager::setGameplayWindowPixelWidthAndHeight(W, H);
        BackBuffer::create(W, H);
        MapManager::SetCenter(CX, CY, 0, -1);
        MapManager::RefreshView();
        DrawManager::SetViewOffset(22 * (MapManager::mapWidth() + CX - CY) - W / 2, 22 * (CX + CY) - H / 2);

        std::mt19937 rng(19);
        auto cell = [&](int32_t& x, int32_t& y) {
            x = CX - 9 + int32_t(rng() % 19);
            y = CY - 9 + int32_t(rng() % 19);
        };
        for (int32_t i = 0; i < 50; ++i) {
            int32_t x, y;
            cell(x, y);
            auto* m = new CMobile(0x1000 + uint32_t(i), kvtest::SampleCreatures::MALE + i % 2, 0);
            m->PlaceInWorld(PackXY(x, y), kvtest::sampleLandAt(x, y).z);
            m->lightId = uint8_t(i % 8);
            CItemObj* s = NewDynamicObj(0x40001000 + uint32_t(2 * i), SHIRT, 0);
            s->SetGraphic(SHIRT, s->serial());
            s->hue = 33;
            s->EquipOn(m, 5);
            if (i % 5 == 0) {
                CItemObj* horse = NewDynamicObj(0x40001001 + uint32_t(2 * i), MOUNT, 0);
                horse->SetGraphic(MOUNT, horse->serial());
                horse->EquipOn(m, 25);
            }
            m->AddToDrawList();
            placed.push_back(m);
        }
        for (int32_t i = 0; i < 10; ++i) {
            int32_t x, y;
            cell(x, y);
            CObj* o = NewStaticObj(PANE);
            o->PlaceInWorld(PackXY(x, y), kvtest::sampleLandAt(x, y).z);
            o->AddToDrawList();
            placed.push_back(o);
        }
        for (int32_t i = 0; i < 12; ++i) {
            CObj* o = NewStaticObj(i % 2 ? kvtest::SampleArt::WALL_ALONG_X : kvtest::SampleArt::WALL_ALONG_Y);
            o->PlaceInWorld(PackXY(CX + 3 + i / 2, CY + 4 + (i % 2)), 0);
            o->AddToDrawList();
            placed.push_back(o);
        }
        // Without a player and its roof levels the hiding rules hide every object.
        CPlayerMobile* player = kvtest::ObjectWorld::AddPlayer();
        player->SetGraphic(kvtest::SampleCreatures::MALE, 0);
        player->PlaceInWorld(PackXY(CX, CY), kvtest::sampleLandAt(CX, CY).z);
        DrawManager::UpdateRoofLevel();
    }

    // The scene's objects inside the view, and those of them a full redraw draws (not hidden).
    void CountObjects(int32_t& inView, int32_t& drawn) const {
        const KVRect view{DrawManager::viewX, DrawManager::viewY, DrawManager::viewX + W, DrawManager::viewY + H};
        inView = drawn = 0;
        for (const CDrawItem* i : placed) {
            const KVRect& b = i->bounds();
            if (b.left >= view.right || b.right <= view.left || b.top >= view.bottom || b.bottom <= view.top) continue;
            ++inView;
            if (!i->IsHidden()) ++drawn;
        }
    }
};

Scene& TheScene() {
    static Scene* scene = new Scene();  // kept for the program's life: the benchmarks share it
    return *scene;
}

void BM_FullRedraw(benchmark::State& state) {
    Scene& scene = TheScene();
    for (auto _ : state) {
        DirtyRect_FullScreen();
        DrawDirtyRects();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    int32_t inView = 0, drawn = 0;
    scene.CountObjects(inView, drawn);
    state.counters["objects"] = double(scene.placed.size());
    state.counters["objects_in_view"] = inView;
    state.counters["objects_drawn"] = drawn;
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);

void BM_ScrollOneTile(benchmark::State& state) {
    TheScene();
    DirtyRect_FullScreen();
    DrawDirtyRects();
    int32_t sign = 1;
    for (auto _ : state) {
        // One step along the diagonal: the view moves 22 right and 22 down, and back.
        DrawManager::SetViewOffset(DrawManager::viewX + 22 * sign, DrawManager::viewY + 22 * sign);
        ScrollView(-22 * sign, -22 * sign);
        DrawDirtyRects();
        sign = -sign;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScrollOneTile)->Unit(benchmark::kMillisecond);

void BM_FrameMemcpy(benchmark::State& state) {
    std::vector<uint16_t> from(size_t(W) * H, 0x1234), to(size_t(W) * H);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * 2);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.size() * 2));
}
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMillisecond);

}  // namespace
