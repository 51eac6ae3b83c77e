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

// 20,000 items, most of them placed around the view centre, and the player.
struct Store {
    Store() {
        kvp::start("headless");
        BuildVisibleCellList();
        DrawMap_Clear();
        MapManager::SetCenter(1000, 1000, 0, -1);
        DrawMap_ScrollTo();
        CApp::playerSerial = 1;
        CApp::playerObject = new CPlayerMobile(1);
        for (int i = 0; i < OBJECTS; ++i) {
            CItemObj* o = NewDynamicObj(FIRST + uint32_t(i), 100 + i % 50, 0);
            if (i % 4) o->PlaceInWorld(PackXY(990 + i % 21, 990 + (i / 21) % 21), 0);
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
        i = (i + 4099) % OBJECTS;
        ObjectInfo info;
        info.serial = FIRST + i;
        info.graphic = uint16_t(100 + i % 50);
        info.amount = 1;
        info.x = 990 + int32_t((i * 7) % 21);
        info.y = 990 + int32_t((i * 13) % 21);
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
