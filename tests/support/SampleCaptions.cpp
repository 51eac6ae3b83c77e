/*
 * Measures caption text in font glyphs, centres it on gump pictures and draws it there. The text
 * is first laid out from (0, 0) to find its ink box; that box, not the row of glyph cells, is what
 * gets centred. The probe for a caption's ink pixel draws through the same path as the buttons, so
 * both land on the same pixels.
 */
#include "support/SampleCaptions.h"

#include <algorithm>
#include <cstdio>

#include "support/SampleFonts.h"

namespace kvtest {

namespace {

// The glyph of a unit (an empty one for a unit the font lacks).
const HexGlyph& glyphOf(char16_t unit) {
    static const HexGlyph none;
    const std::vector<HexGlyph>& glyphs = UnifontHex();
    return size_t(unit) < glyphs.size() ? glyphs[unit] : none;
}

// The ink box of the text laid out from (0, 0), cells side by side; false when it has no ink.
bool inkBox(std::u16string_view text, CaptionBox& box) {
    // The box starts inside out, so the first ink pixel sets all four edges. Blank glyphs only
    // move the pen, and right stays -1 without ink.
    box = CaptionBox{1 << 30, 1 << 30, -1, -1};
    int pen = 0;
    for (char16_t unit : text) {
        const HexGlyph& g = glyphOf(unit);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < g.width; ++x)
                if (g.ink(x, y)) {
                    box.left = std::min(box.left, pen + x), box.right = std::max(box.right, pen + x);
                    box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
                }
        pen += g.width;
    }
    return box.right >= 0;
}

}  // namespace

uint16_t CaptionInk(uint16_t face) {
    const int r = face >> 10 & 31, g = face >> 5 & 31, b = face & 31;
    // The weights add up to 10, so the limit is a grey of 16: grey 16 gives 160 and keeps white
    // ink, grey 17 gives 170 and takes near black.
    return r * 3 + g * 6 + b > 10 * 16 ? uint16_t(0x0421) : uint16_t(0x7FFF);
}

bool PlaceCaption(int width, int height, std::u16string_view text, int dx, int dy, int margin, CaptionBox& box) {
    CaptionBox ink;
    if (!inkBox(text, ink)) return false;
    const int w = ink.right - ink.left + 1, h = ink.bottom - ink.top + 1;
    // Halving leaves an odd spare pixel on the right or bottom: ink 13 wide in 40 spans 13 to 25.
    box.left = (width - w) / 2 + dx, box.top = (height - h) / 2 + dy;
    box.right = box.left + w - 1, box.bottom = box.top + h - 1;
    return box.left >= margin && box.top >= margin && box.right < width - margin && box.bottom < height - margin;
}

bool DrawCaption(GumpPicture& picture, std::u16string_view text, uint16_t ink, int dx, int dy, int margin) {
    CaptionBox ink0, at;
    if (!inkBox(text, ink0) || !PlaceCaption(picture.width, picture.height, text, dx, dy, margin, at)) {
        std::fprintf(stderr, "sample captions: a caption does not fit its %d x %d button\n", picture.width,
                     picture.height);
        return false;
    }
    // Ink may begin inside the first cell: if it begins at column 2 and belongs at 13, the pen
    // starts at 11.
    int pen = at.left - ink0.left;
    for (char16_t unit : text) {
        const HexGlyph& g = glyphOf(unit);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < g.width; ++x)
                if (g.ink(x, y)) picture.at(pen + x, at.top - ink0.top + y) = ink;
        pen += g.width;
    }
    return true;
}

bool CaptionInkPixel(int width, int height, std::u16string_view text, int& x, int& y) {
    GumpPicture probe(width, height, 0);
    // Margin 1 and no shift must match the normal state in AddCaptionedButton.
    if (!DrawCaption(probe, text, 1, 0, 0, 1)) return false;
    for (y = 0; y < height; ++y)
        for (x = 0; x < width; ++x)
            if (probe.at(x, y) == 1) return true;
    return false;
}

void AddCaptionedButton(IndexedFileWriter& gumps, const SampleButtonSet& set, int width, int height, uint16_t colour,
                        std::u16string_view caption) {
    std::array<GumpPicture, 3> states = ButtonPictures(width, height, colour);
    const int arts[3] = {set.up, set.down, set.hover};
    for (int i = 0; i < 3; ++i) {
        GumpPicture& p = states[size_t(i)];
        // Read before the caption is drawn, which could cover the centre pixel.
        const uint16_t face = p.at(width / 2, height / 2);
        DrawCaption(p, caption, CaptionInk(face), i == 1 ? 1 : 0, i == 1 ? 1 : 0, 1);
        AddGumpArt(gumps, arts[i], p);
    }
}

}  // namespace kvtest
