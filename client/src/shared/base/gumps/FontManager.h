// The bitmap fonts: up to 25 fonts of "fonts.mul", each a set of small pictures for the 8-bit
// character codes 32 to 255 (Windows-1252), drawn into 16-bit pixel buffers with an optional
// hue. FontManager measures single lines and word-wrapped blocks, draws them left-aligned or
// centred, draws a line cut with an ellipsis, and finds the caret position of a character in a
// wrapped block and the character under a point. Fonts are named by their slot number; a hue
// of 0 keeps the glyph's own colours, h > 0 selects hue h. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "world/KVRect.h"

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

    // Draws the glyph of code with its baseline row at baselineY; returns its width, or 0 (and
    // draws nothing) for a code outside 32 to 255, a glyph of width 0 or one that does not lie
    // horizontally inside the clip. Rows outside the clip's top and bottom are cut.
    int DrawChar(int32_t x, int32_t baselineY, int hue, int code, uint16_t* destination, int32_t destWidth,
                 const KVRect& clip) const;
};

namespace FontManager {

constexpr int FONT_SLOTS = 25;

// Logs its start, empties the table, reads "fonts.mul" and sets the grey-only flags of fonts
// 0, 1, 2, 3 and 7. A file that cannot be opened is fatal.
void startup();
// Deletes every font; back to the never-started state.
void shutdown();
// Reads "fonts.mul" through FileManager into the table. Returns 1.
int LoadFonts();
// Fills the table from the bytes of a "fonts.mul" image; a file that ends inside a font
// leaves that slot and the rest empty, with a warning. Returns the number of fonts read.
int LoadFontsFromBytes(const uint8_t* bytes, size_t size);

// True when the slot holds a font.
bool IsFontLoaded(int font);
// The font of a slot, or null for an empty slot or a number outside 0 to 24.
const CFont* GetFont(int font);
// Puts a font into a slot, deleting the font it held; the table owns it from then on. The
// font takes the slot's grey-only flag. A slot number outside 0 to 24 deletes the font and
// returns false.
bool ReplaceFont(int font, CFont* replacement);

// Measures (a font outside 0 to 24 or an empty slot is no font: 0, false or no output).
bool HasGlyph(int font, int code);
int GetCharWidth(int font, int code);
int GetStringWidthN(int font, int count, const char* text);
// One line: width, height (largest ascent + largest drop) and baseline (largest ascent - 1).
int CalcInfo(int font, const char* text, int* width, int* height, int* baseline);
// The block DrawstringBuf draws with the same arguments: widest line, summed line heights and
// the first non-zero baseline. 0 for no font or a null text.
int CalcInfoWrap(int font, const char* text, int wrapWidth, int* width, int* height, int* baseline, int indent);
// The last character of the first line that fits and the width up to and including the first
// character that did not; (-1, the text's width) when the whole text fits.
std::pair<int, int> FindWrapPoint(int font, const char* text, int width);
// The character under column x of one line (the boundary belongs to the left character).
int GetCharsInWidth(int font, const char* text, int x);
// The caret position before character index of the text wrapped without indent.
void GetStringWrapEndXY(int font, int index, const char* text, int wrapWidth, int* x, int* y);
// The largest index whose caret position lies at or left of x and at or above y (0 when none).
int FindIndexAtXY(int font, const char* text, int wrapWidth, int x, int y);

// Drawing; 1 when drawn, 0 for no font. A font that is asked for and missing shows "Missing
// Font!" once per font number per run (a box on every redraw would lock the program).
int Drawstring(int32_t x, int32_t baselineY, int font, int hue, const char* text, uint16_t* destination,
               int32_t destWidth, const KVRect& clip);
// A word-wrapped block whose top is y; returns the summed line advances.
int DrawstringBuf(int32_t x, int32_t y, int font, int hue, const char* text, int wrapWidth, uint16_t* destination,
                  int32_t destWidth, const KVRect& clip, int indent, int lineHeight, bool centred);
// One line ending in "..." when it would pass the clip's right edge.
int DrawStringBufEllips(int32_t x, int32_t baselineY, int font, int hue, const char* text, uint16_t* destination,
                        int32_t destWidth, const KVRect& clip);
// The same for UTF-16 text (its first 256 units; units the code page does not hold draw nothing).
int DrawWideStringBufEllips(int32_t x, int32_t baselineY, int font, int hue, const char16_t* text,
                            uint16_t* destination, int32_t destWidth, const KVRect& clip);

}  // namespace FontManager
