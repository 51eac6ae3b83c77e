// The sample installation's fonts, rasterised from GNU Unifont (the Debian package "unifont",
// its "unifont.hex": one line per code point, "XXXX:" then 16 rows of 8 or 16 pixels in hex).
//
// "fonts.mul": fonts 0 to 9 over the codes 32-255 through Windows-1252; each glyph is its ink
// plus one spacing column, its baseline on the cell's row 13. Fonts 0, 1, 2, 3 and 7 are grey
// (so hues recolour them); 4 and 6 are coloured, 5 is outlined, 8 is small and 9 bold.
// The unicode fonts over all of plane 0: slot 1 as drawn (cropped to the ink, offsets keeping
// the cell's layout), slot 0 bold, slot 2 scaled to 12 rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvtest {

// Where the package puts the file.
constexpr const char* UNIFONT_HEX_PATH = "/usr/share/unifont/unifont.hex";
// The cell row on which the letters of the Latin script stand.
constexpr int UNIFONT_BASELINE_ROW = 13;

// One glyph of the hex file: 8 or 16 columns (0: the code has none), 16 rows.
struct HexGlyph {
    int width = 0;
    uint16_t rows[16] = {};
    bool ink(int x, int y) const { return x >= 0 && x < width && y >= 0 && y < 16 && (rows[y] >> (width - 1 - x)) & 1; }
};

// The glyphs of plane 0 (65536 of them), read once per process; empty when the file is missing.
const std::vector<HexGlyph>& UnifontHex();

// Writes "fonts.mul", "unifont.mul", "unifont1.mul" and "unifont2.mul" into folder. False
// (with a message on stderr) when the hex file is missing or a file cannot be written.
bool WriteSampleFonts(const std::string& folder);
// The bytes of "fonts.mul" alone; empty (with a message on stderr) when the hex file is missing.
std::string SampleFontsMul();

}  // namespace kvtest
