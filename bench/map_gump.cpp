// The world view's hover step with the game view's own pick: 37 x 37 land tiles round the view
// centre, 50 creatures and 50 movable items of real art (44 x 44 pictures) scattered over them,
// war mode on, and CMapGump::HandleMouseMove at random points of the 640 x 480 view.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "app/multcli.h"
#include "gumps/gumps.h"
#include "gumps/mouse.h"
#include "support/ArtWriter.h"
#include "support/ObjectWorld.h"
#include "windows/MapGump.h"
#include "world/CObj.h"
#include "world/DrawManager.h"
#include "world/MapManager.h"
#include "world/Mobiles.h"
#include "world/objects.h"

namespace {

// CENTRE serves as both x and y of the middle cell. LAND and ITEM tie the pictures written below
// to the tiles and objects that show them.
constexpr int CENTRE = 100, LAND = 3, ITEM = 900, CREATURES = 50, ITEMS = 50;

// The scene keeps the creatures' pointers because its destructor deletes them itself; the items
// get no such list.
struct Scene {
    std::unique_ptr<kvtest::ObjectWorld> world;
    std::vector<CMobile*> creatures;
    CMapGump* view = nullptr;
    Scene() {
        kvtest::TileDataWriter tiles;
        kvtest::DataSetWriter data;
        kvtest::ArtPicture land(44, 44);
        for (int32_t y = 0; y < 44; ++y)
            for (int32_t x = 0; x < 44; ++x)
                if (kvtest::inLandDiamond(x, y)) land.set(x, y, 0x0300);
        // Land and item pictures share one index: land sits at its own number, items are shifted
        // by ART_ITEM_BASE.
        data.pair("artidx.mul").add(LAND, kvtest::encodeLandArt(land));
        kvtest::ArtPicture p(44, 44);
        // Pixels where x + y divides by 3 stay unset, so (0,0) is a hole and (1,0) is not; the
        // picture is striped with diagonal gaps.
        for (int32_t y = 0; y < 44; ++y)
            for (int32_t x = 0; x < 44; ++x)
                if ((x + y) % 3) p.set(x, y, 0x1234);
        data.pair("artidx.mul").add(ART_ITEM_BASE + ITEM, kvtest::encodeItemArt(p));
        kvtest::ItemTile t;
        t.height = 2;
        t.weight = 1;
        t.name = "stone";
        tiles.setItem(ITEM, t);
        // The writers must be filled by now, since the world is built from them here.
        world = std::make_unique<kvtest::ObjectWorld>(tiles, data);
        kvtest::ObjectWorld::AddPlayer()->PlaceInWorld(PackXY(CENTRE, CENTRE), 0);
        DrawManager::UpdateRoofLevel();
        // Both ends are included, so x and y run from 82 to 118: 37 by 37, or 1369 tiles.
        for (int y = CENTRE - 18; y <= CENTRE + 18; ++y)
            for (int x = CENTRE - 18; x <= CENTRE + 18; ++x) {
                CMapTile* tile = NewMapTile();
                tile->Set(LAND, int16_t(x), int16_t(y), 0);
                tile->AddToDrawList();
            }
        // The fixed seed gives the same scatter in every run with the same build.
        std::mt19937 rng(5);
        for (int i = 0; i < CREATURES; ++i) {
            auto* m = new CMobile(0x00001000u + uint32_t(i), 400, 0);
            // The qualified name calls CDrawItem's own version directly, without virtual dispatch.
            // Positions fall 8 cells either side of the centre, 92 to 108.
            m->CDrawItem::SetPosition(int16_t(CENTRE - 8 + int(rng() % 17)), int16_t(CENTRE - 8 + int(rng() % 17)), 0);
            m->AddToDrawList();
            creatures.push_back(m);
        }
        for (int i = 0; i < ITEMS; ++i)
            NewDynamicObj(0x40001000u + uint32_t(i), ITEM, 0)
                ->PlaceInWorld(PackXY(CENTRE - 8 + int(rng() % 17), CENTRE - 8 + int(rng() % 17)), 0);
        // A cell (x, y) projects to 22 * (x + width - y) across and 22 * (x + y) down. With x = y
        // = 100 the first is 22 * width and the second 4400; taking off half of 640 x 480 puts the
        // centre cell in the middle of the view.
        const int32_t ax = 22 * (CENTRE + MapManager::mapWidth() - CENTRE), ay = 22 * 2 * CENTRE;
        DrawManager::SetViewOffset(ax - 320, ay - 240);
        MouseManager::startup();
        CGumpManager::startup();
        view = CreateMapGump();
        CApp::warMode = 1;
    }
    // War mode is global, so it is put back. The creatures leave the draw list before deletion,
    // while the world, a member, still exists: it is destroyed only after this body.
    ~Scene() {
        CApp::warMode = 0;
        CGumpManager::shutdown();
        MouseManager::shutdown();
        for (CMobile* m : creatures) {
            m->RemoveFromDrawList();
            delete m;
        }
    }
};

void BM_MapGumpHover(benchmark::State& state) {
    Scene scene;
    std::mt19937 rng(9);
    int64_t hovered = 0;
    for (auto _ : state) {
        scene.view->HandleMouseMove(int32_t(rng() % 640), int32_t(rng() % 480));
        hovered += scene.view->hoverObject() != nullptr;
    }
    // The share of moves that ended over an object: 250 hits in 1000 moves report 0.25.
    state.counters["onObj"] = benchmark::Counter(double(hovered) / double(state.iterations()));
}
BENCHMARK(BM_MapGumpHover)->Unit(benchmark::kMicrosecond);

}  // namespace
