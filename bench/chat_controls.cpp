// The HTML box and the chat text box: a key typed into a 30,000-character editable box (the
// edit, its render and the scroll to the caret), a line added to a full 3,000-line history (the
// oldest reused, the box drawn again), and the layout of 3,000 wrapped lines after a resize.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "gumps/ChatControls.h"
#include "gumps/HTMLBox.h"
#include "gumps/UnicodeFonts.h"
#include "support/GumpFixture.h"

namespace {

std::vector<kvtest::GumpWorld::Art> arts() {
    std::vector<kvtest::GumpWorld::Art> a;
    for (int i = 0; i < 9; ++i) a.push_back({3000 + i, 6, 5});
    for (int art = 250; art <= 256; ++art) a.push_back({art, 12, 10});
    return a;
}

struct World {
    kvtest::GumpWorld gumps{arts()};
    CGump* window = nullptr;
    World() {
        kvtest::WriteSolidUnicodeFonts(gumps.hd(), u"abcdefghijklmnopqrstuvwxyz ");
        LoadUnicodeFont();
        window = new kvtest::TestGump(10, 10, 500, 450, 0);
        window->Attach(nullptr);
    }
    ~World() { UnloadUnicodeFonts(); }
};

std::u16string words(size_t length) {
    static const char16_t* WORDS[] = {u"the ", u"guard ", u"halted ", u"a ", u"traveller ", u"near ", u"the ",
                                      u"gate ", u"of ", u"stone "};
    std::u16string t;
    for (size_t i = 0; t.size() < length; ++i) t += WORDS[i % 10];
    t.resize(length);
    return t;
}

void BM_HTMLBox_KeyIntoA30000CharacterBox(benchmark::State& state) {
    World world;
    auto* box = new HTMLBox(world.window, 1, 0x2000, 0, 1);
    box->SetRect(0, 0, 300, 400);
    box->SetHTML(words(30000).c_str(), 0x7FFF);
    box->clearOnFirstTouch = 0;
    box->selStart = box->selEnd = 15000;
    // A letter and a Backspace in turn keep the text at its length.
    bool letter = true;
    for (auto _ : state) {
        box->HandleKey(letter ? 'a' : 8);
        letter = !letter;
    }
    state.SetLabel("render included; aim: under 10 ms");
}
BENCHMARK(BM_HTMLBox_KeyIntoA30000CharacterBox)->Unit(benchmark::kMillisecond);

void BM_ChatTextBox_AddLineIntoAFull3000LineHistory(benchmark::State& state) {
    World world;
    auto* box = new ChatTextBox(world.window, 1, 0, 3000, 1, 0);
    box->SetBounds(0, 0, 400, 300);
    const std::u16string line = words(80);
    for (int i = 0; i < 3000; ++i) box->AddLine(line.c_str(), 0x7FFF, 0x03E0, 0, 5, "enu");
    for (auto _ : state) box->AddLine(line.c_str(), 0x7FFF, 0x03E0, 0, 5, "enu");
    state.SetLabel("aim: under 50 us");
}
BENCHMARK(BM_ChatTextBox_AddLineIntoAFull3000LineHistory)->Unit(benchmark::kMicrosecond);

void BM_ChatTextBox_RelayoutOf3000WrappedLines(benchmark::State& state) {
    World world;
    auto* box = new ChatTextBox(world.window, 1, 0, 3000, 1, 0);
    box->SetBounds(0, 0, 400, 300);
    const std::u16string line = words(160);
    for (int i = 0; i < 3000; ++i) box->AddLine(line.c_str(), 0x7FFF, 0, -1, -1, nullptr);
    for (auto _ : state) box->Relayout();
    state.SetLabel("two or three lines each; aim: under 20 ms");
}
BENCHMARK(BM_ChatTextBox_RelayoutOf3000WrappedLines)->Unit(benchmark::kMillisecond);

}  // namespace
