// A window of 40 art buttons (8 x 5, each 60 x 22) at 800 x 600 drawn by the gump pass: the
// save-under with the drawing of the buttons' art per frame. And the rebuild of a scrolling list
// of 100 entries (frame, track and the visible entries' texts).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <string>

#include "gumps/Controls.h"
#include "gumps/FontManager.h"
#include "gumps/ListControls.h"
#include "support/FontFileWriter.h"
#include "support/GumpFixture.h"

namespace {

constexpr int W = 800, H = 600;

void BM_Controls_FortyArtButtons(benchmark::State& state) {
    kvtest::GumpWorld world({{1150, 60, 22}, {1151, 60, 22}}, W, H);
    auto* window = new kvtest::TestGump(50, 50, 520, 150, 0);
    window->Attach(nullptr);
    for (int i = 0; i < 40; ++i) {
        auto* b = new CButtonGump(4 + (i % 8) * 64, 4 + (i / 8) * 28, window, CButtonGump::PUSH, i % 3 == 0 ? 1 : 0,
                                  nullptr, 1150, 1151, 0);
        b->Attach(window);
    }
    const KVRect screen{0, 0, W, H};
    for (auto _ : state) {
        CGumpManager::DrawAllGumps(screen, 0);
        state.PauseTiming();
        CGumpManager::DrawAllGumps(KVRect{}, 1);
        state.ResumeTiming();
    }
    state.SetLabel("40 buttons, a third of them down");
}
BENCHMARK(BM_Controls_FortyArtButtons)->Unit(benchmark::kMicrosecond);

void BM_Controls_RedrawListOfHundred(benchmark::State& state) {
    std::vector<kvtest::GumpWorld::Art> arts;
    for (int art = 2600; art <= 2608; ++art) arts.push_back({art, 16, 16});
    for (int art = 250; art <= 257; ++art) arts.push_back({art, 15, 20});
    kvtest::GumpWorld world(arts, W, H);
    // The list font: every glyph 6 x 10 with a drop of 2.
    std::vector<kvtest::FontPatchGlyph> glyphs(224);
    for (auto& g : glyphs) {
        g.width = 6, g.height = 10, g.drop = 2;
        g.pixels.assign(60, 0x4210);
    }
    kvtest::FontsMulWriter fonts;
    fonts.setFont(CScrollChoiceGump::LIST_FONT, glyphs);
    const std::string bytes = fonts.bytes();
    FontManager::LoadFontsFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    auto* list = new CScrollChoiceGump(nullptr, 2600, 40, 40, 300, 400, nullptr, 0, 0);
    list->Attach(nullptr);
    for (int i = 0; i < 100; ++i) list->AddEntry(i, ("Shard number " + std::to_string(i)).c_str(), 0);
    list->pending = 0;
    for (auto _ : state) list->RedrawList();
    state.SetLabel("100 entries, 300 x 400");
    FontManager::shutdown();
}
BENCHMARK(BM_Controls_RedrawListOfHundred)->Unit(benchmark::kMicrosecond);

}  // namespace
