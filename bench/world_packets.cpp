// The world object handlers on a full store: 10,000 mobile moves (0x77) on stores of 2,000 and
// 20,000 objects (a move should cost the same whatever the store holds), and one container
// contents packet (0x3C) of 1,000 records that empties and refills a backpack.
#include <benchmark/benchmark.h>

#include <vector>

#include "app/multcli.h"
#include "net/Packet.h"
#include "net/PacketHandlers.h"
#include "platform/Platform.h"
#include "support/IndexedFileWriter.h"
#include "world/CObj.h"
#include "world/DrawManager.h"
#include "world/MapManager.h"
#include "world/Mobiles.h"
#include "world/objects.h"

namespace {

constexpr uint32_t FIRST_ITEM = 0x40000000;
constexpr uint32_t FIRST_MOBILE = 0x100;
constexpr int MOBILES = 200;
constexpr int CONTAINERS = 100;
constexpr int PLACED_ITEMS = 200;
constexpr int RECORDS = 1000;

uint32_t cellOf(int i) { return PackXY(982 + (i * 7) % 37, 982 + (i * 11) % 37); }


// The player, 200 mobiles and items up to the size: 100 containers and 200 items on the
// ground in both sizes (so that the cells hold as much), the rest in the containers.
void BuildStore(int size) {
    static bool started = false;
    if (!started) {
        kvp::start("headless");
        BuildVisibleCellList();
        DrawMap_Clear();
        MapManager::SetCenter(1000, 1000, 0, -1);
        DrawMap_ScrollTo();
        CApp::playerSerial = 1;
        CApp::playerObject = new CPlayerMobile(1);
        CApp::playerObject->PlaceInWorld(PackXY(1000, 1000), 0);
        started = true;
    }
    CObjectManager::ReleaseWorldObjects();
    std::vector<CContainerObj*> holders;
    for (int i = 0; i < MOBILES; ++i) (new CMobile(FIRST_MOBILE + uint32_t(i), 400, 0))->PlaceInWorld(cellOf(i), 0);
    const int items = size - MOBILES;
    for (int i = 0; i < items; ++i) {
        const uint32_t serial = FIRST_ITEM + uint32_t(i);
        if (i < CONTAINERS) {
            holders.push_back(new CContainerObj(serial, 200, 0, true));
            holders.back()->PlaceInWorld(cellOf(i), 0);
        } else if (i < CONTAINERS + PLACED_ITEMS) {
            NewDynamicObj(serial, 100 + i % 50, 0)->PlaceInWorld(cellOf(i), 0);
        } else {
            NewDynamicObj(serial, 100 + i % 50, 0)->PutInContainer(holders[size_t(i % CONTAINERS)], PackXY(i % 100, i % 80), 0);
        }
    }
}

std::vector<uint8_t> Moving(uint32_t serial, int x, int y) {
    std::vector<uint8_t> b{0x77};
    kvtest::appendBE32(b, serial);
    kvtest::appendBE16(b, 400);
    kvtest::appendBE16(b, uint16_t(x));
    kvtest::appendBE16(b, uint16_t(y));
    b.push_back(0);
    b.push_back(uint8_t(x & 7));
    kvtest::appendBE16(b, 0);
    b.push_back(0);
    b.push_back(1);
    return b;
}

void BM_MobileMoving(benchmark::State& state) {
    BuildStore(int(state.range(0)));
    // Each mobile steps back and forth between two cells.
    std::vector<std::vector<uint8_t>> packets;
    for (int i = 0; i < MOBILES; ++i) {
        int32_t x, y;
        UnpackXY(cellOf(i), x, y);
        packets.push_back(Moving(FIRST_MOBILE + uint32_t(i), x + 1, y));
        packets.push_back(Moving(FIRST_MOBILE + uint32_t(i), x, y));
    }
    const PacketHandler handler = FindPacketHandler(0x77);
    size_t next = 0;
    for (auto _ : state) {
        const std::vector<uint8_t>& p = packets[next];
        next = (next + 1) % packets.size();
        PacketView view(p.data(), p.size());
        handler(view);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_MobileMoving)->Arg(2000)->Arg(20000)->Iterations(10000);

void BM_ContainerContents(benchmark::State& state) {
    BuildStore(20000);
    const uint32_t backpack = FIRST_ITEM;  // the first container
    std::vector<uint8_t> b{0x3C, 0, 0};
    kvtest::appendBE16(b, RECORDS);
    for (int i = 0; i < RECORDS; ++i) {
        kvtest::appendBE32(b, FIRST_ITEM + 0x100000 + uint32_t(i));
        kvtest::appendBE16(b, uint16_t(100 + i % 50));
        b.push_back(0);
        kvtest::appendBE16(b, 1);
        kvtest::appendBE16(b, uint16_t(i % 100));
        kvtest::appendBE16(b, uint16_t(i % 80));
        kvtest::appendBE32(b, backpack);
        kvtest::appendBE16(b, 0);
    }
    b[1] = uint8_t(b.size() >> 8);
    b[2] = uint8_t(b.size());
    const PacketHandler handler = FindPacketHandler(0x3C);
    for (auto _ : state) {
        PacketView view(b.data(), b.size());
        handler(view);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * RECORDS);
}
BENCHMARK(BM_ContainerContents)->Unit(benchmark::kMicrosecond);

}  // namespace
