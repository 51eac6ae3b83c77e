#include "support/LanguageFileWriter.h"

#include "support/IffWriter.h"

namespace kvtest {

std::string writeLanguageSection(const LanguageSectionSpec& spec) {
    IffWriter w;
    w.beginForm("DATA").beginForm("LANG");
    w.beginChunk("INFO")
        .string(spec.code)
        .int32(spec.charSize)
        .int32(spec.value1)
        .string(spec.name)
        .int32(spec.value2)
        .int32(spec.count >= 0 ? spec.count : static_cast<int32_t>(spec.strings.size()))
        .endChunk();
    if (spec.writeText) {
        w.beginChunk("TEXT");
        for (const std::u16string& s : spec.strings) {
            if (spec.charSize == 2) {
                w.utf16(s);
            } else {
                std::string narrow;
                for (char16_t u : s)
                    narrow += static_cast<char>(u & 0xff);
                w.string(narrow);
            }
        }
        w.endChunk();
    }
    if (!spec.colors.empty()) {
        w.beginChunk("COLR");
        for (const auto& c : spec.colors)
            w.int32(c[0]).int32(c[1]).int32(c[2]);
        w.endChunk();
    }
    if (!spec.fonts.empty()) {
        w.beginChunk("FONT");
        for (int32_t f : spec.fonts)
            w.int32(f);
        w.endChunk();
    }
    if (!spec.positions.empty()) {
        w.beginChunk("POSN");
        for (const auto& p : spec.positions)
            w.int32(p.first).int32(p.second);
        w.endChunk();
    }
    if (!spec.times.empty()) {
        w.beginChunk("TIME");
        for (const auto& t : spec.times)
            w.int32(t.first).int32(t.second);
        w.endChunk();
    }
    if (!spec.keys.empty()) {
        w.beginChunk("TKEY");
        for (const auto& k : spec.keys) {
            w.int32(k.first).int32(static_cast<int32_t>(k.second.size()));
            for (int32_t key : k.second)
                w.int32(key);
        }
        w.endChunk();
    }
    w.endForm().endForm();
    return w.data();
}

std::string writeLanguageCodes(const std::vector<LanguageCodeSpec>& codes) {
    IffWriter w;
    w.beginForm("DATA").beginForm("LANG").beginForm("WIN3");
    for (const LanguageCodeSpec& c : codes)
        w.beginChunk("CODE").string(c.code).int32(c.id).string(c.name).string(c.country).endChunk();
    w.endForm().endForm().endForm();
    return w.data();
}

}  // namespace kvtest
