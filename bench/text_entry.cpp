// The journal and the text fields: a line added while two journal windows are open (at the
// hundred-line limit, so the oldest is dropped each time), and the redraw a keystroke makes of
// a full 8-bit field (183 characters, scrolled to the caret).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "gumps/FontManager.h"
#include "gumps/InputControls.h"
#include "gumps/Journal.h"
#include "support/FontFileWriter.h"
#include "support/GumpFixture.h"

namespace {

void loadFont() {
    std::vector<kvtest::FontPatchGlyph> glyphs(224);
    for (kvtest::FontPatchGlyph& g : glyphs) {
        g.width = 7;
        g.height = 14;
        g.drop = 3;
        g.pixels.assign(size_t(7) * 14, 0x4210);
    }
    kvtest::FontsMulWriter w;
    w.setFont(1, glyphs);
    const std::string bytes = w.bytes();
    FontManager::LoadFontsFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void BM_Journal_LineWithTwoWindowsOpen(benchmark::State& state) {
    kvtest::GumpWorld world({});
    TextManager::startup();
    for (int i = 0; i < 2; ++i) (new CTextGump(10 + 200 * i, 10))->Attach(nullptr);
    for (int i = 0; i < TextManager::MAX_LINES; ++i) TextManager::AddLineAnsi("Guard: Halt, who goes there?", 0x3B2);
    for (auto _ : state) TextManager::AddLineAnsi("Guard: Halt, who goes there?", 0x3B2);
    TextManager::shutdown();
    state.SetLabel("100 lines kept, the oldest dropped");
}
BENCHMARK(BM_Journal_LineWithTwoWindowsOpen)->Unit(benchmark::kMicrosecond);

void BM_InputControl_KeystrokeRedrawOfAFullField(benchmark::State& state) {
    kvtest::GumpWorld world({});
    loadFont();
    auto* window = new kvtest::TestGump(50, 50, 400, 100, 0);
    window->Attach(nullptr);
    auto* field = new CInputControlGump(CInputControlGump::Sized{}, 10, 10, window, 300, 22, 0, 183, 1, 0, 1, 0, 0);
    field->Attach(window);
    CGumpManager::SetInputFocus(field);
    for (int i = 0; i < 183; ++i) field->HandleKey('a' + i % 26);
    // Left and right again: each moves the caret and redraws the whole field.
    bool left = true;
    for (auto _ : state) {
        field->HandleKey(left ? 0xE025 : 0xE027);
        left = !left;
    }
    FontManager::shutdown();
    state.SetLabel("183 characters, 300 pixels wide");
}
BENCHMARK(BM_InputControl_KeystrokeRedrawOfAFullField)->Unit(benchmark::kMicrosecond);

}  // namespace
