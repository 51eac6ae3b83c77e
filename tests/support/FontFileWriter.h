// Writers of the font files.
//
// "fonts.mul" (little-endian): the fonts one after the other in slot order; per slot a u8
// header (0: the slot is empty, and the next byte is the next slot's header; any other value:
// a font follows), then 224 glyph records for the codes 32 to 255, each u8 width, u8 height,
// u8 drop (rows below the baseline row) and width x height u16 5-5-5 pixels.
//
// The unicode font files ("unifont.mul", "unifont1.mul", "unifont2.mul"): a table of 65536
// u32 file positions (0 = no glyph), then glyphs of four s8 (x offset, y offset, width,
// height) followed by height rows of ceil(width / 8) bytes, the leftmost pixel in the most
// significant bit.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kvtest {

// One glyph of a bitmap font: width, height and drop bytes, then width x height pixels.
struct FontPatchGlyph {
    uint8_t width = 0;
    uint8_t height = 0;
    uint8_t drop = 0;
    std::vector<uint16_t> pixels;  // width x height of them
};

// The glyph records of one font (no header), as "fonts.mul" and the patch file hold them.
std::string EncodeFontGlyphs(const std::vector<FontPatchGlyph>& glyphs);

class FontsMulWriter {
public:
    // Slot font gets the glyphs (224 for a whole font; fewer write a font cut short). Slots
    // never set are written empty up to the highest slot set.
    void setFont(int slot, const std::vector<FontPatchGlyph>& glyphs);
    // A header value other than 1 for a slot that holds a font.
    void setHeader(int slot, uint8_t header) { m_headers[slot] = header; }
    std::string bytes() const;
    bool write(const std::string& path) const;

private:
    std::map<int, std::vector<FontPatchGlyph>> m_fonts;
    std::map<int, uint8_t> m_headers;
};

// One unicode glyph: header values as written and its rows (ceil(width / 8) bytes each; a
// negative width or height writes no rows).
struct UnicodeGlyph {
    int8_t xOffset = 0;
    int8_t yOffset = 0;
    int8_t width = 0;
    int8_t height = 0;
    std::vector<uint8_t> rows;
};

class UnifontWriter {
public:
    static constexpr int32_t TABLE_SIZE = 65536 * 4;
    // Code gets the glyph, written after the table in the order added.
    void setGlyph(char16_t code, const UnicodeGlyph& glyph);
    // A table entry pointing anywhere (hostile files).
    void setRawEntry(char16_t code, uint32_t position) { m_raw[code] = position; }
    std::string bytes() const;
    bool write(const std::string& path) const;

private:
    std::map<char16_t, UnicodeGlyph> m_glyphs;
    std::vector<char16_t> m_order;
    std::map<char16_t, uint32_t> m_raw;
};

// A glyph from rows drawn as text, '#' for ink: width = the longest row.
UnicodeGlyph UnicodeGlyphFromRows(const std::vector<std::string>& rows, int8_t xOffset = 0, int8_t yOffset = 0);

}  // namespace kvtest
