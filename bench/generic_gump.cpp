// The server-described window: the parse and render of a 64 KB layout of 1,000 elements (aim:
// under 5 ms), and the re-render after one key in a window of 100 elements (aim: under 0.3 ms).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "gumps/UnicodeFonts.h"
#include "support/GumpFixture.h"
#include "windows/GenericGump.h"

namespace {

// Covers the art numbers that the layouts below name: 100 for pictures, 210 and 211 for
// checkboxes, 1150 and 1151 for buttons, and the nine pieces 2600 to 2608 for the resizepic
// background.
std::vector<kvtest::GumpWorld::Art> arts() {
    std::vector<kvtest::GumpWorld::Art> a{{100, 30, 20}, {1150, 60, 22}, {1151, 60, 22}, {210, 16, 16}, {211, 16, 16}};
    for (int i = 0; i < 9; ++i) a.push_back({2600 + i, 16, 16});
    return a;
}

// Elements of each kind spread over a 600 x 500 window, in groups of ten, each block padded so
// that the whole layout is about bytes long.
std::string layout(int elements, size_t bytes) {
    // The background counts as the first element, so the loop starts at 1 and adds elements - 1
    // blocks.
    std::string out = "{resizepic 0 0 2600 620 520}";
    const size_t padding = bytes / size_t(elements);
    for (int i = 1; i < elements; ++i) {
        // The multipliers scatter the positions, keeping x within 10 to 569 and y within 10 to
        // 469.
        const int x = 10 + (i * 37) % 560, y = 10 + (i * 53) % 460;
        std::string b;
        switch (i % 6) {
            case 0: b = "{gumppic " + std::to_string(x) + " " + std::to_string(y) + " 100"; break;
            case 1: b = "{text " + std::to_string(x) + " " + std::to_string(y) + " 52 0"; break;
            case 2: b = "{checkbox " + std::to_string(x) + " " + std::to_string(y) + " 210 211 0 " + std::to_string(i); break;
            case 3: b = "{button " + std::to_string(x) + " " + std::to_string(y) + " 1150 1151 1 0 " + std::to_string(i); break;
            case 4: b = "{croppedtext " + std::to_string(x) + " " + std::to_string(y) + " 40 18 52 1"; break;
            default: b = "{group " + std::to_string(i / 6 % 10) + ""; break;
        }
        // The test keeps the unsigned subtraction from wrapping, and a block already long enough
        // stays whole. For 65536 bytes and 1000 elements padding is 65: each block is filled to 64
        // characters and the brace makes 65.
        if (b.size() + 1 < padding) b += std::string(padding - b.size() - 1, ' ');
        out += b + "}";
    }
    return out;
}

// The text blocks end in index 0 and the croppedtext blocks in index 1, so both entries must stay.
const std::vector<std::u16string> STRINGS{u"Brannoc's forge", u"iron steel and every tool a smith could ask for"};

struct World {
    kvtest::GumpWorld gumps{arts()};
    World() {
        // The glyph list holds every character used in STRINGS, and the files must be written
        // before the fonts are loaded.
        kvtest::WriteSolidUnicodeFonts(gumps.hd(), u"abcdefghijklmnopqrstuvwxyzB' ");
        LoadUnicodeFont();
    }
    ~World() { UnloadUnicodeFonts(); }
};

void BM_GenericGump_ParseAndRender64KLayout(benchmark::State& state) {
    World world;
    const std::string text = layout(1000, 64 * 1024);
    for (auto _ : state) {
        auto* g = new GenericGump(10, 10, text.c_str(), STRINGS, 1, 2);
        benchmark::DoNotOptimize(g->frame(0));
        // Closing and freeing stay outside the timing, yet run every iteration so that windows do
        // not pile up.
        state.PauseTiming();
        g->Close();
        CGumpManager::FreeRetired();
        state.ResumeTiming();
    }
    state.SetLabel(std::to_string(text.size()) + " bytes, 1000 elements");
}
BENCHMARK(BM_GenericGump_ParseAndRender64KLayout)->Unit(benchmark::kMillisecond);

void BM_GenericGump_KeyInAHundredElementWindow(benchmark::State& state) {
    World world;
    const std::string text = layout(99, 99 * 40) + "{group 0}{textentry 10 480 200 18 52 1 0}";
    auto* g = new GenericGump(10, 10, text.c_str(), STRINGS, 1, 2);
    // The textentry is written last in the layout, so the walk to the last sibling should reach
    // it.
    GenericGumpElement* entry = g->elements;
    while (entry->nextSibling) entry = entry->nextSibling;
    if (entry->kind != GenericGumpElement::TEXT_ENTRY) state.SkipWithError("no entry at the end");
    g->focusedEntry = entry;
    entry->state = 1;
    bool add = true;
    for (auto _ : state) {
        // Typing and backspace (8) alternate, so the text never grows by more than one character
        // however many iterations run.
        g->HandleKey(add ? 'a' : 8);
        add = !add;
    }
    g->Close();
    CGumpManager::FreeRetired();
    state.SetLabel("a character typed and taken back, each re-rendering the window");
}
BENCHMARK(BM_GenericGump_KeyInAHundredElementWindow)->Unit(benchmark::kMicrosecond);

}  // namespace
