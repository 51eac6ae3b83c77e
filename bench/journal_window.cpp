// The journal window and the item property popup: a burst of 100 journal lines with the window
// open and following the newest (each line measures the lines that fill the window and places
// the thumb; the next frame paints the scroll with its visible lines), and an item property popup of ten
// properties built and expanded into its framed list (the older popup of the object deleted).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/hue.h"
#include "gumps/FontManager.h"
#include "gumps/Journal.h"
#include "gumps/TextManager.h"
#include "gumps/UnicodeFonts.h"
#include "src/LanguageManager.h"
#include "support/GumpFixture.h"
#include "support/LanguageFileWriter.h"
#include "support/TempDir.h"
#include "windows/ItemPropGump.h"
#include "world/GraphicManager.h"
#include "world/objects.h"

namespace {

void BM_Journal_BurstOfHundredLinesWithTheWindowFollowing(benchmark::State& state) {
    kvtest::GumpWorld world({{2080, 270, 40}, {2081, 270, 30}, {2082, 270, 30}, {2083, 270, 40}, {2084, 16, 16},
                             {2085, 16, 16}, {2090, 40, 12}, {2091, 200, 4}, {2092, 12, 12}, {2093, 20, 10},
                             {2094, 20, 12}, {2095, 20, 12}, {2096, 90, 30}, {31, 12, 12}});
    // The sample installation's fonts (rasterised from GNU Unifont), as in play.
    kvtest::LoadSampleBitmapFonts();
    TextManager::startup();
    auto* window = new CTextGump(10, 10);
    window->Attach(nullptr);
    for (int i = 0; i < TextManager::MAX_LINES; ++i) TextManager::AddLineAnsi("Guard: Halt, who goes there?", 0x3B2);
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i)
            TextManager::AddLineAnsi("Guard: Halt, who goes there? Thou art not welcome in this town.", 0x3B2);
        // The next frame paints the window once.
        window->Paint();
    }
    state.SetItemsProcessed(state.iterations() * 100);
    TextManager::shutdown();
    FontManager::shutdown();
    state.SetLabel("a line: items/s; aim under 20 us a line");
}
BENCHMARK(BM_Journal_BurstOfHundredLinesWithTheWindowFollowing)->Unit(benchmark::kMicrosecond);

void BM_ItemProp_ExpandedPopupOfTenProperties(benchmark::State& state) {
    kvtest::GumpWorld world({{5032, 10, 10}, {9270, 12, 12}, {9271, 12, 12}, {9272, 12, 12}, {9273, 12, 12},
                             {9274, 12, 12}, {9275, 12, 12}, {9276, 12, 12}, {9277, 12, 12}, {9278, 12, 12}});
    GraphicManager::setGameplayWindowPixelWidthAndHeight(640, 480);
    kvtest::LanguageSectionContent texts;
    texts.name = "cliloc17";
    texts.strings.assign(400, u"");
    texts.strings[0] = u"a finely made longsword";
    for (int i = 319; i <= 382; ++i) texts.strings[size_t(i)] = u"Property of the blade";
    kvtest::writeFile(world.hd() + "/cliloc17.enu", kvtest::writeLanguageSection(texts));
    LanguageManager::startup();
    std::u16string codes;
    for (char16_t c = 32; c < 127; ++c) codes += c;
    kvtest::WriteSolidUnicodeFonts(world.hd(), codes);
    LoadUnicodeFont();
    CItemObj* sword = NewDynamicObj(0x40000001, 100, 0);
    sword->setBounds(KVRect{280, 200, 320, 240});
    for (auto _ : state) {
        auto* popup = new CItemPropGump(1017000, nullptr, sword);
        for (uint32_t i = 0; i < 10; ++i) popup->AddProperty(1017319 + i * 6, uint16_t(i * 7));
        popup->Build();
        popup->HandleButtonPress(1);
        benchmark::DoNotOptimize(popup->frame(1));
        CGumpManager::FreeRetired();
    }
    sword->Release();
    CGumpManager::shutdown();
    LanguageManager::shutdown();
    UnloadUnicodeFonts();
    state.SetLabel("aim under 200 us");
}
BENCHMARK(BM_ItemProp_ExpandedPopupOfTenProperties)->Unit(benchmark::kMicrosecond);

}  // namespace
