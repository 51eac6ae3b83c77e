// The frames a scripted run of the client saved (the headless script's save-frame writes a
// binary PPM, 8 bits a channel), read back as 5-5-5 pixels; and words of text found in them by
// the shape of the sample installation's bitmap fonts (see SampleFonts.h), worked out here from
// the glyphs of the hex file, not from the font file the client reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvtest {

struct SavedFrame {
    int width = 0, height = 0;
    std::vector<uint16_t> pixels;  // width x height, rows packed
    uint16_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Reads a saved frame; false when the file is missing or not a binary PPM of 8-bit channels.
// With a review name, the frame is also written as that PNG under the test's work folder.
bool ReadSavedFrame(const std::string& path, SavedFrame& out, const std::string& reviewName = "");

// The middle of the pixels of a colour in the frame (rounded down); false when it has none.
bool CentreOfColour(const SavedFrame& frame, uint16_t colour, int& x, int& y);

// The extra pixels round the ink of a sample bitmap font of the plain shape.
enum class SampleFontEdge { None, Shadow, Outline };

// Whether the word (8-bit text, no blanks) is drawn somewhere in the rectangle [left, right) x
// [top, bottom) in a sample bitmap font of the plain shape: each glyph its ink (and edge) plus
// one spacing column, all on one baseline. The ink pixels have one colour, which no other pixel
// of the glyphs' rows has; the edge pixels (below and to the right of ink for a shadow, its
// eight neighbours for an outline) may have any. The place found is the glyph cells' top left
// corner.
bool FindSampleWord(const SavedFrame& frame, int left, int top, int right, int bottom, const std::string& word,
                    SampleFontEdge edge, int* foundX = nullptr, int* foundY = nullptr);

}  // namespace kvtest
