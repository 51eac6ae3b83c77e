// The open party manifest with ten members, drawn once a frame: the blit of both frames and
// the children, and the slot, label and loot texts rendered into the frames again, as every
// draw of the window does.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/hue.h"
#include "app/multcli.h"
#include "gumps/gumps.h"
#include "support/GumpFixture.h"
#include "windows/PartyGump.h"
#include "windows/PartyList.h"

namespace {

std::vector<kvtest::GumpWorld::Art> arts() {
    std::vector<kvtest::GumpWorld::Art> a;
    for (int i = 0; i <= 8; ++i) a.push_back({2600 + i, 16, 16});
    a.push_back({1141, 240, 26});
    a.push_back({202, 2, 16});
    a.push_back({203, 3, 16});
    for (int art : {4002, 4009, 4008, 4010}) a.push_back({art, 20, 20});
    for (int art : {4014, 4015, 4016, 4017, 4018, 4019, 4029, 4030, 4031}) a.push_back({art, 18, 18});
    for (int art : {241, 243, 247, 248, 249}) a.push_back({art, 60, 24});
    return a;
}

void BM_DrawOpenManifestWithTenMembers(benchmark::State& state) {
    kvtest::GumpWorld world(arts());
    if (!kvtest::LoadSampleBitmapFonts()) {
        state.SkipWithError("no sample fonts");
        return;
    }
    PartyList::Reset();
    CApp::playerSerial = 0x1000;
    static const char* const NAMES[10] = {"Aldric",         "Mirela",    "Borin Stonehand", "Old Tamsin",
                                          "Edda",           "Garrick",   "Lune of the Vale", "Perrin",
                                          "Sabeth the Red", "Wolcott"};
    for (int i = 0; i < PartyList::MEMBER_COUNT; ++i)
        PartyList::members()[size_t(i)] = {0x1000 + uint32_t(i), NAMES[i]};
    PartyGump* window = OpenPartyGump();
    const KVRect screen{0, 0, 640, 480};
    for (auto _ : state) {
        window->Draw(screen);
        benchmark::DoNotOptimize(window->frame(0)->pixels.data());
    }
    CGumpManager::CloseAllGumps();
    CGumpManager::FreeRetired();
    PartyList::Reset();
    CApp::playerSerial = 0;
}
BENCHMARK(BM_DrawOpenManifestWithTenMembers)->Unit(benchmark::kMicrosecond);

}  // namespace
