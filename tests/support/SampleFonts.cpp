#include "support/SampleFonts.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <fstream>
#include <functional>

#include "app/CodePage.h"
#include "support/FontFileWriter.h"
#include "support/TempDir.h"

namespace kvtest {

namespace {

// A picture of ink, w x h (w at most 32), one bit mask per row: column x is bit w - 1 - x,
// the leftmost pixel in the highest bit as in the hex file.
struct Ink {
    int w = 0, h = 0;
    uint32_t rows[16] = {};
    Ink(int width, int height) : w(width), h(height) {}
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && (rows[y] >> (w - 1 - x)) & 1; }
    void set(int x, int y) { rows[y] |= 1u << (w - 1 - x); }
};

Ink plain(const HexGlyph& g) {
    Ink ink(g.width, 16);
    for (int y = 0; y < 16; ++y) ink.rows[y] = g.rows[y];
    return ink;
}

// Each stroke doubled to the right (one column wider).
Ink bold(const HexGlyph& g) {
    Ink ink(g.width + 1, 16);
    for (int y = 0; y < 16; ++y) ink.rows[y] = uint32_t(g.rows[y]) << 1 | g.rows[y];
    return ink;
}

// Scaled to 12 rows and three quarters of the width: a target pixel is ink when any source
// pixel it covers is.
Ink small(const HexGlyph& g) {
    Ink ink(g.width * 3 / 4, 12);
    auto from = [](int i) { return i * 4 / 3; };
    auto to = [](int i) { return ((i + 1) * 4 + 2) / 3; };  // ceil((i + 1) * 4 / 3)
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < ink.w; ++x)
            for (int sy = from(y); sy < to(y); ++sy)
                for (int sx = from(x); sx < to(x); ++sx)
                    if (g.ink(sx, sy)) ink.set(x, y);
    return ink;
}

// The ink's bounding box; false when there is no ink.
bool box(const Ink& ink, int& l, int& t, int& r, int& b) {
    l = ink.w, t = ink.h, r = -1, b = -1;
    for (int y = 0; y < ink.h; ++y) {
        const uint32_t m = ink.rows[y];
        if (m == 0) continue;
        l = std::min(l, ink.w - int(std::bit_width(m)));
        r = std::max(r, ink.w - 1 - int(std::countr_zero(m)));
        t = std::min(t, y);
        b = y;
    }
    return r >= 0;
}

// A unicode glyph cropped to its ink, its offsets keeping the cell's layout. A code whose cell
// holds no ink advances by the cell alone.
UnicodeGlyph unicodeGlyph(const Ink& ink) {
    UnicodeGlyph out;
    int l, t, r, b;
    if (!box(ink, l, t, r, b)) {
        out.xOffset = static_cast<int8_t>(ink.w - 1);
        return out;
    }
    const int w = r - l + 1;
    out.xOffset = static_cast<int8_t>(l);
    out.yOffset = static_cast<int8_t>(t);
    out.width = static_cast<int8_t>(w);
    out.height = static_cast<int8_t>(b - t + 1);
    const int stride = (w + 7) / 8;
    for (int y = t; y <= b; ++y) {
        // The row's columns l..r, left-aligned in stride bytes.
        const uint32_t bits = (ink.rows[y] >> (ink.w - 1 - r)) & ((1u << w) - 1);
        const uint32_t aligned = bits << (stride * 8 - w);
        for (int k = stride - 1; k >= 0; --k) out.rows.push_back(static_cast<uint8_t>(aligned >> (8 * k)));
    }
    return out;
}

std::string unicodeFile(const std::function<Ink(const HexGlyph&)>& style) {
    UnifontWriter writer;
    const std::vector<HexGlyph>& hex = UnifontHex();
    for (size_t code = 0; code < hex.size(); ++code)
        if (hex[code].width != 0 && code != ' ') writer.setGlyph(char16_t(code), unicodeGlyph(style(hex[code])));
    return writer.bytes();
}

// The colour of an ink pixel at row y (from the glyph's top) of a bitmap font, and of the
// pixels around the ink (0 for none).
struct BitmapStyle {
    std::function<Ink(const HexGlyph&)> shape;
    std::function<uint16_t(int y, int height)> ink;
    uint16_t outline = 0;  // drawn on the eight neighbours of the ink
    uint16_t shadow = 0;   // drawn one pixel below and to the right
};

uint16_t grey(int level) { return static_cast<uint16_t>(level << 10 | level << 5 | level); }

FontPatchGlyph bitmapGlyph(const BitmapStyle& style, const HexGlyph& g, int baselineRow) {
    FontPatchGlyph out;
    const Ink ink = style.shape(g);
    int l, t, r, b;
    if (!box(ink, l, t, r, b)) return out;
    const int grow = style.outline != 0 ? 1 : 0;
    const int reach = style.shadow != 0 ? 1 : grow;
    l -= grow, t -= grow, r += reach, b += reach;
    const int bottom = std::max(b, baselineRow);
    const int w = r - l + 1 + 1;  // the ink plus one spacing column
    const int h = bottom - t + 1;
    out.width = static_cast<uint8_t>(w);
    out.height = static_cast<uint8_t>(h);
    out.drop = static_cast<uint8_t>(bottom - baselineRow);
    out.pixels.assign(size_t(w) * size_t(h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w - 1; ++x) {
            const int sx = x + l, sy = y + t;
            uint16_t& p = out.pixels[size_t(y) * w + x];
            if (ink.at(sx, sy)) {
                p = style.ink(sy - (t + grow), b - t + 1);
                continue;
            }
            if (style.shadow != 0 && ink.at(sx - 1, sy - 1)) p = style.shadow;
            if (style.outline != 0)
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (ink.at(sx + dx, sy + dy)) p = style.outline;
        }
    return out;
}

std::vector<FontPatchGlyph> bitmapFont(const BitmapStyle& style, int baselineRow) {
    const std::vector<HexGlyph>& hex = UnifontHex();
    std::vector<FontPatchGlyph> glyphs;
    for (int code = 32; code < 256; ++code) {
        const char16_t unit = CodePage::ToUnicode(static_cast<unsigned char>(code));
        FontPatchGlyph g;
        if (unit == 0x20 || unit == 0xA0) {
            // Blanks: three empty columns and the spacing column, standing on the baseline.
            g.width = 4;
            g.height = 1;
            g.pixels.assign(4, 0);
        } else if (unit >= 0x20 && (unit < 0x7F || unit > 0x9F) && hex[unit].width != 0) {
            g = bitmapGlyph(style, hex[unit], baselineRow);
        }
        glyphs.push_back(g);
    }
    return glyphs;
}

std::string fontsMul() {
    auto constant = [](uint16_t c) { return [c](int, int) { return c; }; };
    const BitmapStyle styles[10] = {
        {plain, constant(grey(31))},
        {plain, constant(grey(23))},
        {plain, constant(grey(31)), 0, grey(8)},
        {bold, constant(grey(31))},
        // Gold, darker towards the bottom.
        {plain, [](int y, int h) { return uint16_t((31 - 8 * y / h) << 10 | (26 - 10 * y / h) << 5 | 6); }},
        {plain, constant(grey(31)), 0x0001},
        {plain, constant(uint16_t(12 << 10 | 20 << 5 | 31))},
        // Grey, darker towards the bottom.
        {plain, [](int y, int h) { return grey(31 - 11 * y / h); }},
        {small, constant(uint16_t(31 << 10 | 30 << 5 | 18))},
        {bold, constant(uint16_t(31 << 10 | 8 << 5 | 6)), 0x0001},
    };
    FontsMulWriter writer;
    for (int slot = 0; slot < 10; ++slot)
        writer.setFont(slot, bitmapFont(styles[slot], slot == 8 ? UNIFONT_BASELINE_ROW * 3 / 4 : UNIFONT_BASELINE_ROW));
    return writer.bytes();
}

}  // namespace

const std::vector<HexGlyph>& UnifontHex() {
    static const std::vector<HexGlyph> glyphs = [] {
        std::vector<HexGlyph> out;
        std::ifstream in(UNIFONT_HEX_PATH);
        if (!in) return out;
        out.resize(65536);
        std::string line;
        auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
        while (std::getline(in, line)) {
            const size_t colon = line.find(':');
            if (colon == std::string::npos) continue;
            const unsigned long code = std::stoul(line.substr(0, colon), nullptr, 16);
            const std::string hex = line.substr(colon + 1);
            if (code > 0xFFFF || (hex.size() != 32 && hex.size() != 64)) continue;
            HexGlyph& g = out[code];
            g.width = hex.size() == 32 ? 8 : 16;
            const size_t perRow = size_t(g.width / 4);
            for (int y = 0; y < 16; ++y) {
                uint16_t row = 0;
                for (size_t k = 0; k < perRow; ++k) row = uint16_t(row << 4 | nibble(hex[y * perRow + k]));
                g.rows[y] = row;
            }
        }
        return out;
    }();
    return glyphs;
}

bool WriteSampleFonts(const std::string& folder) {
    if (UnifontHex().empty()) {
        std::fprintf(stderr, "sample fonts: %s is missing (Debian package unifont)\n", UNIFONT_HEX_PATH);
        return false;
    }
    // Made once per process: several installations may be written by one test program.
    static const std::string files[4] = {fontsMul(), unicodeFile(bold), unicodeFile(plain), unicodeFile(small)};
    static const char* const names[4] = {"fonts.mul", "unifont.mul", "unifont1.mul", "unifont2.mul"};
    for (int i = 0; i < 4; ++i)
        if (!writeFile(folder + "/" + names[i], files[i])) return false;
    return true;
}

std::string SampleFontsMul() {
    if (UnifontHex().empty()) {
        std::fprintf(stderr, "sample fonts: %s is missing (Debian package unifont)\n", UNIFONT_HEX_PATH);
        return std::string();
    }
    static const std::string bytes = fontsMul();
    return bytes;
}

}  // namespace kvtest
