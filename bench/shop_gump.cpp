// The vendor windows over 200 wares: a contents packet (0x3C) of 200 wares for the stock of a
// vendor whose shop is open (the window goes, the goods are replaced), with the prices (0x74)
// and the window opening again on them (0x24: the list drawn); and 200 single wares (0x25) into
// an open shop, each a notice to the window and a redraw of its list.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "gumps/gumps.h"
#include "net/Packet.h"
#include "net/PacketHandlers.h"
#include "support/GumpFixture.h"
#include "support/IndexedFileWriter.h"
#include "support/SampleShop.h"
#include "support/ShardCodec.h"
#include "support/TileDataWriter.h"
#include "windows/ShopGump.h"
#include "world/Mobiles.h"
#include "world/WorldLinks.h"
#include "world/objects.h"

namespace {

namespace Shop = kvtest::SampleShop;
constexpr int WARES = 200;
constexpr uint32_t FIRST_WARE = 0x40001000;
const uint16_t GRAPHICS[] = {Shop::SHIRT, Shop::TROUSERS, Shop::CLOAK, Shop::TORCH};

struct ShopWorld {
    std::unique_ptr<kvtest::GumpWorld> world;
    CMobile* vendor = nullptr;
    ShopWorld() {
        kvtest::DataSetWriter data;
        kvtest::AddSampleShop(data);
        kvtest::TileDataWriter tiles;
        kvtest::AddSampleShopTiles(tiles);
        world = kvtest::GumpWorld::over(tiles, data);
        kvtest::LoadSampleBitmapFonts();
        ConnectShopWorldLinks();
        vendor = new CMobile(Shop::VENDOR, 400, 0);
        for (uint32_t serial : {Shop::STOCK_CONTAINER, Shop::SINGLE_CONTAINER}) {
            auto* c = new CContainerObj(serial, Shop::CONTAINER_GRAPHIC, 0, true);
            c->EquipOn(vendor, serial == Shop::STOCK_CONTAINER ? Shop::STOCK_LAYER : Shop::SINGLE_LAYER);
        }
    }
    ~ShopWorld() {
        CGumpManager::CloseAllGumps();
        CGumpManager::FreeRetired();
        delete vendor;
        ResetWorldLinks();
    }
};

void run(const shard::Bytes& packet) {
    PacketView view(packet.data(), packet.size());
    FindPacketHandler(packet[0])(view);
}

// One ware's container record: serial, graphic, frame, amount, x (its list place), y, the stock
// container, hue.
void record(shard::PacketWriter& w, int i) {
    w.u32(FIRST_WARE + uint32_t(i)).u16(GRAPHICS[i % 4]).u8(0).u16(uint16_t(10 + i)).u16(uint16_t(i)).u16(0);
    w.u32(Shop::STOCK_CONTAINER).u16(0);
}

shard::Bytes contents() {
    shard::PacketWriter w(0x3C);
    w.u16(WARES);
    for (int i = 0; i < WARES; ++i) record(w, i);
    return w.finish();
}

shard::Bytes prices() {
    shard::PacketWriter w(0x74);
    w.u32(Shop::STOCK_CONTAINER).u8(WARES);
    for (int i = 0; i < WARES; ++i) w.u32(uint32_t(5 + i)).u8(6).raw("goods", 6);
    return w.finish();
}

void BM_Shop_ContentsOfTwoHundredIntoAnOpenShop(benchmark::State& state) {
    ShopWorld shop;
    const shard::Bytes fill = contents(), price = prices();
    const shard::Bytes open = shard::PacketWriter(0x24).u32(Shop::VENDOR).u16(48).finish();
    run(fill);
    run(price);
    run(open);
    for (auto _ : state) {
        run(fill);
        run(price);
        run(open);
        state.PauseTiming();
        CGumpManager::FreeRetired();
        state.ResumeTiming();
    }
    const auto* open0 = dynamic_cast<const CShopGump*>(CGumpManager::Front() ? CGumpManager::Front()->next : nullptr);
    state.counters["entries"] = open0 ? double(open0->Entries().size()) : 0;
    state.SetLabel("0x3C, 0x74 and 0x24 of 200 wares");
}
BENCHMARK(BM_Shop_ContentsOfTwoHundredIntoAnOpenShop)->Unit(benchmark::kMillisecond);

void BM_Shop_TwoHundredNoticesAndRedraws(benchmark::State& state) {
    ShopWorld shop;
    run(contents());
    run(prices());
    run(shard::PacketWriter(0x24).u32(Shop::VENDOR).u16(48).finish());
    std::vector<shard::Bytes> singles;
    for (int i = 0; i < WARES; ++i) {
        shard::PacketWriter w(0x25);
        record(w, i);
        singles.push_back(w.finish());
    }
    const auto* open0 = dynamic_cast<const CShopGump*>(CGumpManager::Front() ? CGumpManager::Front()->next : nullptr);
    for (auto _ : state)
        for (const shard::Bytes& p : singles) run(p);
    state.counters["entries"] = open0 ? double(open0->Entries().size()) : 0;
    state.SetLabel("200 wares moved in an open shop, each noticed and drawn");
}
BENCHMARK(BM_Shop_TwoHundredNoticesAndRedraws)->Unit(benchmark::kMillisecond);

}  // namespace
