// The bitmap fonts: up to 25 fonts, each a set of small pictures for the 8-bit character codes
// 32 to 255. Fonts are named by their slot number.
#pragma once

#include <cstdint>
#include <vector>

// One glyph: width x height 16-bit 5-5-5 pixels, row by row from the top (0 is transparent).
struct FontGlyph {
    uint16_t width = 0;
    uint16_t height = 0;
    std::vector<uint16_t> pixels;
};

class CFont {
public:
    static constexpr int GLYPH_COUNT = 224;  // codes 32 to 255
    static constexpr int FIRST_CODE = 32;

    CFont();  // logs "CFont::CFont(): begin.\n"
    ~CFont();
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    // Recolour only grey pixels when a hue is given.
    bool greyOnlyHue = false;
    FontGlyph glyphs[GLYPH_COUNT];
    // Rows of each glyph below the baseline row.
    uint8_t drops[GLYPH_COUNT] = {};
};

namespace FontManager {

constexpr int FONT_SLOTS = 25;

// Empties the table (the fonts of "fonts.mul" are read by the font loader).
void startup();
// Deletes every font; back to the never-started state.
void shutdown();

// True when the slot holds a font.
bool IsFontLoaded(int font);
// The font of a slot, or null for an empty slot or a number outside 0 to 24.
const CFont* GetFont(int font);
// Puts a font into a slot, deleting the font it held; the table owns it from then on. A slot
// number outside 0 to 24 deletes the font and returns false.
bool ReplaceFont(int font, CFont* replacement);

}  // namespace FontManager
