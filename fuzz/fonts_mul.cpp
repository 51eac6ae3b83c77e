// "fonts.mul" images of any bytes: the reader keeps whole fonts only, and every measure, wrap
// and draw over the fonts it kept stays inside the glyphs and the destination.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/ConfigOptions.h"
#include "gumps/FontManager.h"
#include "support/TempDir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static kvtest::IsolatedProcess* process = new kvtest::IsolatedProcess;  // reports go to its folder
    (void)process;
    if (size < 2) return 0;
    // The first byte picks the wrap width, the indent and the shading.
    const int wrapWidth = bytes[0] & 0x7F, indent = (bytes[0] >> 7) * 2;
    Option(BoolOption::ShadedFonts) = bytes[1] & 1;
    FontManager::shutdown();
    FontManager::LoadFontsFromBytes(bytes + 2, size - 2);
    // Every code once, and a text of the input's own bytes.
    std::string codes, text(reinterpret_cast<const char*>(bytes + 2), std::min<size_t>(size - 2, 300));
    for (int c = 1; c < 256; ++c) codes.push_back(char(c));
    for (char& c : text)
        if (c == 0) c = ' ';
    constexpr int32_t W = 600, H = 300;
    std::vector<uint16_t> dest(size_t(W) * H, 0);
    const KVRect clip{0, 0, W, H};
    for (int font = 0; font < FontManager::FONT_SLOTS; ++font) {
        if (!FontManager::IsFontLoaded(font)) continue;
        for (const std::string* t : {&codes, &text}) {
            int w = 0, h = 0, b = 0, x = 0, y = 0;
            FontManager::CalcInfo(font, t->c_str(), &w, &h, &b);
            FontManager::CalcInfoWrap(font, t->c_str(), wrapWidth, &w, &h, &b, indent);
            FontManager::FindWrapPoint(font, t->c_str(), wrapWidth);
            FontManager::GetStringWrapEndXY(font, int(t->size() / 2), t->c_str(), wrapWidth, &x, &y);
            FontManager::GetCharsInWidth(font, t->c_str(), wrapWidth);
            FontManager::Drawstring(0, 100, font, bytes[1] >> 1, t->c_str(), dest.data(), W, clip);
            FontManager::DrawstringBuf(0, 0, font, 0, t->c_str(), wrapWidth, dest.data(), W, clip, indent, 0,
                                       (bytes[1] & 2) != 0);
            FontManager::DrawStringBufEllips(0, 100, font, 0, t->c_str(), dest.data(), W, KVRect{0, 0, 200, H});
        }
    }
    FontManager::shutdown();
    return 0;
}
