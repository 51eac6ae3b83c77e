/*
 * Writes language sections and the list of language codes as IFF images through IffWriter's
 * chained calls. A section always has an INFO chunk; a flag governs TEXT, and the other chunks are
 * left out when their lists are empty. List lengths are not compared with one another.
 */
#include "support/LanguageFileWriter.h"

#include "support/IffWriter.h"

namespace kvtest {

std::string writeLanguageSection(const LanguageSectionContent& content) {
    IffWriter w;
    w.beginForm("DATA").beginForm("LANG");
    // A count of zero or more is written as given, and a negative one becomes the number of
    // strings: with 3 strings, -1 writes 3 and 5 writes 5.
    w.beginChunk("INFO")
        .string(content.code)
        .int32(content.charSize)
        .int32(content.value1)
        .string(content.name)
        .int32(content.value2)
        .int32(content.count >= 0 ? content.count : static_cast<int32_t>(content.strings.size()))
        .endChunk();
    if (content.writeText) {
        w.beginChunk("TEXT");
        for (const std::u16string& s : content.strings) {
            if (content.charSize == 2) {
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
    if (!content.colors.empty()) {
        w.beginChunk("COLR");
        for (const auto& c : content.colors)
            w.int32(c[0]).int32(c[1]).int32(c[2]);
        w.endChunk();
    }
    if (!content.fonts.empty()) {
        w.beginChunk("FONT");
        for (int32_t f : content.fonts)
            w.int32(f);
        w.endChunk();
    }
    if (!content.positions.empty()) {
        w.beginChunk("POSN");
        for (const auto& p : content.positions)
            w.int32(p.first).int32(p.second);
        w.endChunk();
    }
    if (!content.times.empty()) {
        w.beginChunk("TIME");
        for (const auto& t : content.times)
            w.int32(t.first).int32(t.second);
        w.endChunk();
    }
    if (!content.keys.empty()) {
        w.beginChunk("TKEY");
        for (const auto& k : content.keys) {
            // The key count goes before the keys, so an entry with two keys takes 16 bytes.
            w.int32(k.first).int32(static_cast<int32_t>(k.second.size()));
            for (int32_t key : k.second)
                w.int32(key);
        }
        w.endChunk();
    }
    // Both forms must be closed before data() is read, as their sizes are zero until then.
    w.endForm().endForm();
    return w.data();
}

std::string writeLanguageCodes(const std::vector<LanguageCodeEntry>& codes) {
    IffWriter w;
    w.beginForm("DATA").beginForm("LANG").beginForm("WIN3");
    // An empty list leaves the WIN3 form holding just its type.
    for (const LanguageCodeEntry& c : codes)
        w.beginChunk("CODE").string(c.code).int32(c.id).string(c.name).string(c.country).endChunk();
    w.endForm().endForm().endForm();
    return w.data();
}

}  // namespace kvtest
