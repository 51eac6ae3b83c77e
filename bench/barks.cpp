// Overhead texts per frame over an 800 x 600 view: 200 barks of one or two lines over 200
// objects, a third of them behind a newer bark (drawn half transparent). One frame is the
// expiry walk, the repositioning as the view scrolls by a pixel, and the gump pass with its
// save-under and restore; the pass alone and the two bark steps alone are measured as well.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/hue.h"
#include "gumps/FontManager.h"
#include "gumps/gumps.h"
#include "support/FontFileWriter.h"
#include "support/GumpFixture.h"
#include "windows/BarkGump.h"
#include "world/CObj.h"
#include "world/DrawManager.h"
#include "world/GraphicManager.h"
#include "world/objects.h"

namespace {

constexpr int W = 800, H = 600;
constexpr int BARKS = 200;
constexpr int FONT = 3;
const KVRect SCREEN{0, 0, W, H};

// Font FONT: every code 7 x 12 pixels of a mid grey (a line of 12 pixels).
void loadFont() {
    std::vector<kvtest::FontPatchGlyph> glyphs(224);
    for (auto& g : glyphs) {
        g.width = 7, g.height = 12, g.drop = 2;
        g.pixels.assign(7 * 12, 0x4210);
        for (size_t i = 0; i < g.pixels.size(); i += 3) g.pixels[i] = 0;
    }
    kvtest::FontsMulWriter w;
    w.setFont(FONT, glyphs);
    const std::string bytes = w.bytes();
    FontManager::LoadFontsFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

struct Crowd {
    std::unique_ptr<kvtest::GumpWorld> world;
    std::vector<CItemObj*> objects;
    Crowd() {
        world = std::make_unique<kvtest::GumpWorld>(std::vector<kvtest::GumpWorld::Art>{}, W, H);
        GraphicManager::setGameplayWindowPixelWidthAndHeight(W, H);
        loadFont();
        DrawManager::viewX = DrawManager::viewY = 0;
        // Objects on a 20 x 10 grid; every third one stands where the one before it stands, so
        // its newer bark covers the older one.
        for (int i = 0; i < BARKS; ++i) {
            const int cell = (i % 3 == 2) ? i - 1 : i;
            const int32_t cx = 20 + (cell % 20) * 39, top = 50 + (cell / 20) * 55;
            CItemObj* o = NewDynamicObj(0x40001000 + uint32_t(i), 100, 0);
            o->setBounds(KVRect{cx - 20, top, cx + 20, top + 40});
            objects.push_back(o);
            o->AddOverheadText(i % 4 == 0 ? "a longer line that wraps onto a second one" : "Hail, friend",
                               uint16_t(0x0481), FONT, 0, false);
        }
    }
    ~Crowd() {
        for (CItemObj* o : objects) o->Release();
        world.reset();
        HueManager::shutdown();
        FontManager::shutdown();
    }
    int covered() const {
        int n = 0;
        for (CGump* g = CGumpManager::Front(); g; g = g->next) n += g->IsBarkGump() && IsCovered(static_cast<CBarkGump*>(g));
        return n;
    }
};

void BM_Barks_Frame(benchmark::State& state) {
    Crowd crowd;
    int step = 0;
    for (auto _ : state) {
        DrawManager::viewX = (++step & 1);
        CGumpManager::UpdateBarks();
        CGumpManager::RedrawBarks();
        CGumpManager::DrawAllGumps(SCREEN, 1);
    }
    state.counters["covered"] = crowd.covered();
    state.SetLabel("expire + reposition + draw, 200 barks");
}
BENCHMARK(BM_Barks_Frame)->Unit(benchmark::kMicrosecond);

void BM_Barks_DrawOnly(benchmark::State& state) {
    Crowd crowd;
    for (auto _ : state) CGumpManager::DrawAllGumps(SCREEN, 1);
}
BENCHMARK(BM_Barks_DrawOnly)->Unit(benchmark::kMicrosecond);

void BM_Barks_ExpireAndReposition(benchmark::State& state) {
    Crowd crowd;
    int step = 0;
    for (auto _ : state) {
        DrawManager::viewX = (++step & 1);
        CGumpManager::UpdateBarks();
        CGumpManager::RedrawBarks();
    }
}
BENCHMARK(BM_Barks_ExpireAndReposition)->Unit(benchmark::kMicrosecond);

}  // namespace
