// Unicode font files of any glyph table entries and glyph bytes: a glyph outside the file or
// of a negative size is no glyph, and measures, wraps and draws in every style stay inside the
// mapping and the destination.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "app/KVReport.h"
#include "gumps/UnicodeFonts.h"
#include "platform/Platform.h"
#include "support/IndexedFileWriter.h"
#include "support/TempDir.h"
#include "support/TestInstall.h"

namespace {

constexpr size_t TABLE = 65536 * 4;
// The codes whose table entries the input sets, and the text drawn with them.
const char16_t CODES[] = u"abcdefgh \x4E00\x3000^MFn\n\r";
constexpr size_t CODE_COUNT = sizeof CODES / sizeof CODES[0] - 1;

struct Setup {
    kvtest::IsolatedProcess process;
    std::unique_ptr<kvtest::TestInstall> install;
    Setup() {
        kvp::start("headless");
        KVReport::startup();
        install = std::make_unique<kvtest::TestInstall>(process);
        const std::string empty(TABLE, '\0');
        kvtest::writeFile(install->hd() + "/unifont.mul", empty);
        kvtest::writeFile(install->hd() + "/unifont2.mul", empty.substr(0, 100));  // shorter than its table
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static Setup* setup = new Setup;
    if (size < 2 + 4 * CODE_COUNT) return 0;
    // A style word, a wrap width, one table entry per code, then the glyph bytes after the table.
    const int style = bytes[0] | (bytes[1] & 0x81) << 8;
    const int wrapWidth = bytes[1] & 0x7E;
    std::string file(TABLE, '\0');
    for (size_t i = 0; i < CODE_COUNT; ++i) {
        const uint8_t* e = bytes + 2 + 4 * i;
        // Small values point into the glyph bytes; the top bit keeps the entry as it is.
        uint32_t at = uint32_t(e[0]) | uint32_t(e[1]) << 8 | uint32_t(e[2]) << 16 | uint32_t(e[3]) << 24;
        if (!(at & 0x80000000u)) at = uint32_t(TABLE) + (at & 0xFFF);
        for (int k = 0; k < 4; ++k) file[4 * size_t(CODES[i]) + k] = char(at >> (8 * k));
    }
    file.append(reinterpret_cast<const char*>(bytes + 2 + 4 * CODE_COUNT), size - 2 - 4 * CODE_COUNT);
    kvtest::writeFile(setup->install->hd() + "/unifont1.mul", file);
    UnloadUnicodeFonts();
    LoadUnicodeFont();
    UnicodeSetFont(1);
    UnicodePushStyle(style);
    UnicodeSetEscapes((style & 1) != 0);
    std::u16string text;
    for (size_t i = 0; i < 3 * CODE_COUNT; ++i) text.push_back(CODES[(i * 7 + bytes[i % size]) % CODE_COUNT]);
    constexpr int32_t W = 300, H = 120;
    std::vector<uint16_t> dest(size_t(W) * H, 0);
    const KVRect clip{0, 0, W, H};
    int w, h, b, x, y, xo, yo, gw, gh;
    for (char16_t c : text) GetUnicodeGlyph(c, &xo, &yo, &gw, &gh);
    UnicodeCalcInfo(text.c_str(), &w, &h, &b);
    UnicodeCalcWrappedInfo(text.c_str(), wrapWidth, &w, &h, &b);
    UnicodeWordWidth(text.c_str());
    UnicodeGetStringWrapEndXY(int(text.size() / 2), text.c_str(), wrapWidth, &x, &y);
    UnicodeDrawString(dest.data(), W, text.c_str(), -20, -5, 0x7FFF, clip);
    UnicodeDrawWrapped(dest.data(), wrapWidth, W, text.c_str(), 0, 0, 0x7FFF, clip, (style & 2) != 0);
    UnicodeDrawWrappedTwoColor(dest.data(), wrapWidth, W, text.c_str(), 0, 0, 0x7FFF, clip, 0x001F, 3, 9);
    UnicodePopStyle();
    UnicodeSetEscapes(false);
    return 0;
}
