// The status bars in the gump pass: 20 small bars open on an 800 x 600 screen (10 of party
// members, 10 of other mobiles, each with a name and its pools), and the pass's finishing step,
// which redraws every status bar before the present. Measured: the finishing step alone (bars
// unchanged, and every bar's hits changed each frame), the 20 redraws alone, and a whole pass
// (draw, then finish).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/hue.h"
#include "gumps/FontManager.h"
#include "gumps/gumps.h"
#include "support/FontFileWriter.h"
#include "support/GumpFixture.h"
#include "windows/PartyList.h"
#include "windows/StatusGump.h"
#include "world/GraphicManager.h"
#include "world/Mobiles.h"

namespace {

constexpr int W = 800, H = 600;
constexpr int BARS = 20;
const KVRect SCREEN{0, 0, W, H};

std::vector<kvtest::GumpWorld::Art> arts() {
    std::vector<kvtest::GumpWorld::Art> a = {{2050, 272, 144}, {2051, 152, 58}, {2052, 152, 58}, {2055, 152, 58},
                                             {2360, 14, 14},   {2361, 14, 14},  {2362, 14, 14}};
    for (int art : {2053, 2054, 2056, 2057, 40, 41}) a.push_back({art, 109, 11});
    return a;
}

void loadFonts() {
    std::vector<kvtest::FontPatchGlyph> glyphs(224);
    for (auto& g : glyphs) {
        g.width = 6, g.height = 10, g.drop = 2;
        g.pixels.assign(6 * 10, 0x4210);
        for (size_t i = 0; i < g.pixels.size(); i += 3) g.pixels[i] = 0;
    }
    kvtest::FontsMulWriter w;
    w.setFont(1, glyphs);
    w.setFont(3, glyphs);
    const std::string bytes = w.bytes();
    FontManager::LoadFontsFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

struct Bars {
    std::unique_ptr<kvtest::GumpWorld> world;
    std::vector<CMobile*> mobiles;
    std::vector<CStatusGump*> bars;
    Bars() {
        world = std::make_unique<kvtest::GumpWorld>(arts(), W, H);
        GraphicManager::setGameplayWindowPixelWidthAndHeight(W, H);
        loadFonts();
        PartyList::Reset();
        for (int i = 0; i < BARS; ++i) {
            auto* m = new CMobile(0x1000 + uint32_t(i), 400, 0);
            m->SetNotoriety(1 + i % 6);
            mobiles.push_back(m);
            if (i < 10) PartyList::members()[size_t(i)].serial = m->serial();
            auto* bar = new CStatusGump(m, 1);
            bar->Attach(nullptr);
            bar->x = (i % 5) * 155;
            bar->y = (i / 5) * 62;
            std::snprintf(bar->record.name, sizeof bar->record.name, "Member %d", i);
            bar->record.hits = uint16_t(10 + i), bar->record.maxHits = 40;
            bar->record.mana = 20, bar->record.maxMana = 30;
            bar->record.stamina = 5, bar->record.maxStamina = 50;
            bars.push_back(bar);
        }
        CGumpManager::DrawAllGumps(SCREEN, 0);
        CGumpManager::DrawAllGumps(KVRect{}, 1);
    }
    ~Bars() {
        CGumpManager::shutdown();
        for (CMobile* m : mobiles) delete m;
        PartyList::Reset();
        world.reset();
        HueManager::shutdown();
        FontManager::shutdown();
    }
};

void BM_StatusBars_FinishingStep(benchmark::State& state) {
    Bars b;
    for (auto _ : state) CGumpManager::DrawAllGumps(KVRect{}, 1);
    state.SetLabel("present with 20 bar redraws");
}
BENCHMARK(BM_StatusBars_FinishingStep)->Unit(benchmark::kMicrosecond);

void BM_StatusBars_RedrawAll(benchmark::State& state) {
    Bars b;
    for (auto _ : state)
        for (CStatusGump* bar : b.bars) bar->Redraw();
    state.SetLabel("20 redraws");
}
BENCHMARK(BM_StatusBars_RedrawAll)->Unit(benchmark::kMicrosecond);

// The worst case: every bar's hits change every frame (a fight), so each is drawn anew.
void BM_StatusBars_FinishingStepAllChanged(benchmark::State& state) {
    Bars b;
    uint16_t hits = 0;
    for (auto _ : state) {
        hits = uint16_t((hits + 1) % 40);
        for (CStatusGump* bar : b.bars) bar->record.hits = hits;
        CGumpManager::DrawAllGumps(KVRect{}, 1);
    }
    state.SetLabel("present with 20 changed bars");
}
BENCHMARK(BM_StatusBars_FinishingStepAllChanged)->Unit(benchmark::kMicrosecond);

void BM_StatusBars_Frame(benchmark::State& state) {
    Bars b;
    for (auto _ : state) {
        CGumpManager::DrawAllGumps(SCREEN, 0);
        CGumpManager::DrawAllGumps(KVRect{}, 1);
    }
    state.SetLabel("draw and finish, 20 bars");
}
BENCHMARK(BM_StatusBars_Frame)->Unit(benchmark::kMicrosecond);

}  // namespace
