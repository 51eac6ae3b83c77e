// Options descriptions of any texts: the section file is written and read back, the window's
// parser builds its items, then every tab is shown and drawn, and the items are clicked,
// dragged, scrolled, reset and applied at points of the input.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/ConfigOptions.h"
#include "gumps/UnicodeFonts.h"
#include "src/LanguageSection.h"
#include "support/FuzzTarget.h"
#include "support/GumpArtWriter.h"
#include "support/GumpFixture.h"
#include "support/LanguageFileWriter.h"
#include "windows/OptionsGump.h"

namespace {

struct Setup {
    Setup() {
        kvtest::DataSetWriter data;
        auto& g = data.pair("gumpidx.mul");
        for (int art : {202, 203, 208, 209, 210, 211, 212, 213, 214, 215, 216})
            kvtest::AddGumpArt(g, art, kvtest::GumpPicture(8 + art % 9, 10 + art % 5, uint16_t(art)));
        for (int art = 217; art <= 257; ++art) kvtest::AddGumpArt(g, art, kvtest::GumpPicture(30, 40, uint16_t(art)));
        world = kvtest::GumpWorld::over(data);
        kvtest::WriteSolidUnicodeFonts(world->hd(), u"abcdefghijklmnopqrstuvwxyz0123456789 #%[]-|");
        LoadUnicodeFont();
    }
    std::unique_ptr<kvtest::GumpWorld> world;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static Setup* setup = new Setup;
    (void)setup;
    const uint8_t* p = bytes;
    const uint8_t* end = bytes + size;
    std::vector<int32_t> points;
    for (int i = 0; i < 8; ++i) points.push_back(kvtest::takeFuzzLE16(p, end));
    // Texts are split at line feeds; 0xFE takes the next two bytes as one unit.
    std::vector<std::u16string> strings(1);
    for (; p < end && strings.size() < 400; ++p) {
        if (*p == '\n') strings.emplace_back();
        else if (*p == 0xFE && end - p >= 3) {
            const char16_t unit = char16_t(p[1] | (p[2] << 8));
            if (unit) strings.back().push_back(unit);
            p += 2;
        } else if (*p) {
            strings.back().push_back(char16_t(*p));
        }
    }
    kvtest::LanguageSectionContent content;
    content.name = "options";
    content.charSize = 2;
    content.strings = strings;
    const std::string file = kvtest::writeLanguageSection(content);
    LanguageSection section;
    if (!section.loadFromMemory(file.data(), file.size(), "options.enu")) return 0;

    auto* w = new OptionsGump();
    w->ParseDescription(&section);
    w->Attach(nullptr);
    for (int32_t tab = 0; tab < OptionsGump::TABS; ++tab) {
        w->SetTab(tab);
        w->Redraw();
        for (size_t i = 0; i + 1 < points.size(); i += 2) {
            w->HandleLButtonDown(points[i] & 1023, points[i + 1] & 511);
            w->HandleMouseDrag(points[i + 1] & 1023, points[i] & 511);
            w->HandleLButtonUp(0, 0);
        }
        w->ScrollStep(points[0] & 1);
        w->ScrollTo(points[1], points[2]);
        w->ScrollStep(points[3] & 1);
    }
    for (const auto& item : w->items) {
        item->Reset();
        item->Apply();
    }
    w->OnHuePicked(points[4] & 0x0FFF);
    w->Close();
    CGumpManager::FreeRetired();
    ResetConfigOptions();
    return 0;
}
