// HTML texts of any units under any document flags: the parser, then a render into a small
// buffer with a random clip, scroll and selection, then the link, character and caret hit tests,
// all inside their tables and the buffer; and the mail date and delimited copy of the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/UnicodeString.h"
#include "gumps/HTMLDocument.h"
#include "gumps/UnicodeFonts.h"
#include "support/FontFileWriter.h"
#include "support/FuzzTarget.h"

namespace {

struct Setup : kvtest::FuzzInstall {
    Setup() {
        kvtest::UnifontWriter w;
        for (char16_t c = u'!'; c < 127; ++c)
            w.setGlyph(c, kvtest::UnicodeGlyphFromRows({"# #", "###", "# #"}, 0, int8_t(c % 12)));
        w.setGlyph(u'\u4E00', kvtest::UnicodeGlyphFromRows({"##########", "#        #"}, 0, 4));
        w.setGlyph(u'\u3002', kvtest::UnicodeGlyphFromRows({"#"}, 0, 11));
        for (const char* name : {"/unifont.mul", "/unifont1.mul", "/unifont2.mul"}) w.write(install->hd() + name);
        LoadUnicodeFont();
        UnicodeSetSpaceWidth(4);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static Setup* setup = new Setup;
    (void)setup;
    const uint8_t* p = bytes;
    const uint8_t* end = bytes + size;
    const uint32_t flags = uint32_t(kvtest::takeFuzzLE16(p, end)) & 0x1F7F;
    const int32_t w = 1 + (kvtest::takeFuzzLE16(p, end) & 127);
    const int32_t h = 1 + (kvtest::takeFuzzLE16(p, end) & 63);
    const KVRect clip{kvtest::takeFuzzLE16(p, end) % 160, kvtest::takeFuzzLE16(p, end) % 80,
                      kvtest::takeFuzzLE16(p, end) % 160, kvtest::takeFuzzLE16(p, end) % 80};
    const int32_t scroll = kvtest::takeFuzzLE16(p, end);
    const int32_t s = kvtest::takeFuzzLE16(p, end), e = kvtest::takeFuzzLE16(p, end);
    const int32_t x = kvtest::takeFuzzLE16(p, end), y = kvtest::takeFuzzLE16(p, end);
    // Bytes are units; 0xFE takes the next two bytes as one unit.
    std::u16string text;
    for (; p < end; ++p) {
        if (*p == 0xFE && end - p >= 3) {
            text.push_back(char16_t(p[1] | (p[2] << 8)));
            p += 2;
        } else if (*p != 0) {
            text.push_back(char16_t(*p));
        }
    }
    HTMLDocument d(text.c_str(), flags, 0x7FFF);
    std::vector<uint16_t> pixels(size_t(w) * size_t(h), 0);
    d.Render(pixels.data(), w, h, (flags & 0x4) ? nullptr : &clip, scroll, s, e, (flags & 0x80) != 0);
    std::u16string target;
    d.LinkAt(x, y, &target);
    const KVRect rect{0, 0, w, h};
    d.CharIndexAt(x, y, &rect, scroll);
    int32_t cx = 0, cy = 0;
    d.CaretPos(s, &cx, &cy, &rect, scroll);
    // The mail routines read the same text.
    int32_t fields[9];
    ParseMailDate(fields, text.c_str());
    char16_t part[16];
    UnicodeCopyUntilChar(part, text.c_str(), text.empty() ? u'<' : text[0], 1 + (x & 15));
    return 0;
}
