// The HTML document of a long mail: parsing it, and the render a keystroke in its box makes
// (the whole layout), for a 30,000-character mail of words and for one unbroken word of
// 30,000 characters (every word is measured once per render, so the word costs no more than
// the mail).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "gumps/HTMLDocument.h"
#include "gumps/UnicodeFonts.h"
#include "support/FontFileWriter.h"
#include "support/TempDir.h"
#include "support/TestInstall.h"

namespace {

constexpr int TEXT_LENGTH = 30000;
constexpr int BOX_W = 300, BOX_H = 400;

struct Fonts {
    kvtest::IsolatedProcess process;
    std::unique_ptr<kvtest::TestInstall> install = std::make_unique<kvtest::TestInstall>(process);
    Fonts() {
        kvtest::UnifontWriter w;
        for (char16_t c = u'!'; c < 127; ++c)
            w.setGlyph(c, kvtest::UnicodeGlyphFromRows(std::vector<std::string>(10, "#####"), 0, 3));
        for (const char* name : {"/unifont.mul", "/unifont1.mul", "/unifont2.mul"}) w.write(install->hd() + name);
        LoadUnicodeFont();
        UnicodeSetFont(1);
    }
};

Fonts& fonts() {
    static Fonts f;
    return f;
}

std::u16string mailOfWords() {
    static const char16_t* WORDS[] = {u"the ", u"guard ", u"<B>halted</B> ", u"a ", u"traveller ", u"near ",
                                      u"<A HREF=\"x\">gate</A> ", u"of ", u"stone\n"};
    std::u16string t;
    for (size_t i = 0; t.size() < size_t(TEXT_LENGTH); ++i) t += WORDS[i % 9];
    t.resize(size_t(TEXT_LENGTH));
    return t;
}

std::u16string unbrokenWord() { return std::u16string(size_t(TEXT_LENGTH), u'w'); }

void BM_HTMLDocument_ParseMail(benchmark::State& state) {
    const std::u16string text = mailOfWords();
    for (auto _ : state) {
        HTMLDocument d(text.c_str(), 0, 0x7FFF);
        benchmark::DoNotOptimize(d.runCount());
    }
    state.SetLabel("30,000 characters");
}
BENCHMARK(BM_HTMLDocument_ParseMail)->Unit(benchmark::kMillisecond);

void renderLoop(benchmark::State& state, const std::u16string& text, uint32_t flags) {
    fonts();
    HTMLDocument d(text.c_str(), flags, 0x7FFF);
    std::vector<uint16_t> px(size_t(BOX_W) * BOX_H);
    for (auto _ : state) benchmark::DoNotOptimize(d.Render(px.data(), BOX_W, BOX_H, nullptr, 0, 5, 5, true));
}

void BM_HTMLDocument_RenderMailOfWords(benchmark::State& state) {
    renderLoop(state, mailOfWords(), 0);
    state.SetLabel("aim: under 5 ms");
}
BENCHMARK(BM_HTMLDocument_RenderMailOfWords)->Unit(benchmark::kMillisecond);

void BM_HTMLDocument_RenderOneUnbrokenWord(benchmark::State& state) {
    renderLoop(state, unbrokenWord(), 0x20);
    state.SetLabel("aim: at most twice the mail");
}
BENCHMARK(BM_HTMLDocument_RenderOneUnbrokenWord)->Unit(benchmark::kMillisecond);

}  // namespace
