// The object store with 20,000 objects: FindObject for hits, misses and the player beside a
// scan of the object list, object packets that move items, and the make-and-release churn of
// pooled items.
#include <benchmark/benchmark.h>

#include <vector>

#include "app/multcli.h"
#include "platform/Platform.h"
#include "world/CObj.h"
#include "world/DrawManager.h"
#include "world/MapManager.h"
#include "world/objects.h"

namespace {

constexpr int OBJECTS = 20000;
constexpr uint32_t FIRST = 0x40000000;

// A cell of the 37 x 37 cells around the view centre (1000, 1000).
uint32_t cellOf(int i) { return PackXY(982 + (i * 7) % 37, 982 + (i * 11) % 37); }

// 20,000 items and the player: 2,000 lie in the world over the update range's 37 x 37 cells,
// among them 200 containers that hold the other 18,000 (as backpacks, vendors and corpses do).
constexpr int PLACED = 2000;
constexpr int CONTAINERS = 200;

struct Store {
    Store() {
        kvp::start("headless");
        BuildVisibleCellList();
        DrawMap_Clear();
        MapManager::SetCenter(1000, 1000, 0, -1);
        DrawMap_ScrollTo();
        CApp::playerSerial = 1;
        CApp::playerObject = new CPlayerMobile(1);
        std::vector<CContainerObj*> holders;
        for (int i = 0; i < OBJECTS; ++i) {
            const uint32_t serial = FIRST + uint32_t(i);
            if (i < CONTAINERS) {
                holders.push_back(new CContainerObj(serial, 200, 0, true));
                holders.back()->PlaceInWorld(cellOf(i), 0);
            } else if (i < PLACED) {
                NewDynamicObj(serial, 100 + i % 50, 0)->PlaceInWorld(cellOf(i), 0);
            } else {
                CItemObj* o = NewDynamicObj(serial, 100 + i % 50, 0);
                o->PutInContainer(holders[size_t(i % CONTAINERS)], PackXY(i % 100, i % 80), 0);
            }
        }
    }
};

Store& store() {
    static Store* s = new Store;
    return *s;
}

CItemObj* scan(uint32_t serial) {
    if (CApp::playerObject->serial() == serial) return CApp::playerObject;
    for (CItemObj* o = CObjectManager::Lists().objects.head; o; o = o->objectList.next)
        if (o->serial() == serial) return o;
    return nullptr;
}

void BM_FindObjectHit(benchmark::State& state) {
    store();
    uint32_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CObjectManager::FindObject(FIRST + (i = (i + 7919) % OBJECTS)));
    }
}
BENCHMARK(BM_FindObjectHit);

void BM_FindObjectMiss(benchmark::State& state) {
    store();
    uint32_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(CObjectManager::FindObject(0x50000000u + (i += 7919)));
}
BENCHMARK(BM_FindObjectMiss);

void BM_FindObjectPlayer(benchmark::State& state) {
    store();
    for (auto _ : state) benchmark::DoNotOptimize(CObjectManager::FindObject(1));
}
BENCHMARK(BM_FindObjectPlayer);

// The list scan the index replaces, for an object halfway down the list.
void BM_ScanHalfway(benchmark::State& state) {
    store();
    for (auto _ : state) benchmark::DoNotOptimize(scan(FIRST + OBJECTS / 2));
}
BENCHMARK(BM_ScanHalfway);

void BM_HandleMoveMoves(benchmark::State& state) {
    store();
    uint32_t i = 0;
    for (auto _ : state) {
        // The placed items that are no containers, each moved to another cell.
        i = CONTAINERS + (i + 409) % (PLACED - CONTAINERS);
        ObjectInfo info;
        info.serial = FIRST + i;
        info.graphic = uint16_t(100 + i % 50);
        info.amount = 1;
        int32_t x, y;
        UnpackXY(cellOf(int(i) + int(state.iterations() % 5)), x, y);
        info.x = x;
        info.y = y;
        CObjectManager::HandleMove(info);
    }
}
BENCHMARK(BM_HandleMoveMoves);

void BM_CreateReleaseChurn(benchmark::State& state) {
    store();
    uint32_t serial = 0x48000000;
    for (auto _ : state) {
        CItemObj* o = NewDynamicObj(++serial, 120, 0);
        o->PlaceInWorld(PackXY(1000, 1000), 0);
        o->Release();
    }
}
BENCHMARK(BM_CreateReleaseChurn);

}  // namespace
