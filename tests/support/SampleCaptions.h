// Captions of the sample installation's buttons: text rasterised from GNU Unifont (see
// SampleFonts.h) onto drawn button faces, in the normal, pressed and under-the-pointer states, so
// that each button of the sample's screens says what it does.
#pragma once

#include <cstdint>
#include <string_view>

#include "support/GumpArtWriter.h"

namespace kvtest {

// A button's three arts as the screens name them.
struct SampleButtonSet {
    int up, down, hover;
};

// A captioned button of the screens: its arts, its size, its colour and its caption.
struct SampleCaptionedButton {
    SampleButtonSet set;
    int width, height;
    unsigned short colour;
    const char16_t* caption;
};

// Whether a frame shows the button's caption with its top-left corner at (x, y): the caption's
// first ink pixel in its ink and the face beside it, in the normal or the under-the-pointer
// state. pixel(x, y) reads the frame.
template <typename Frame>
bool CaptionShows(const Frame& frame, int x, int y, const SampleCaptionedButton& b);

// The ink a caption takes on a face: white on a dark face, near black on a light one.
uint16_t CaptionInk(uint16_t face);
// The caption's ink box in a width x height picture: the text's ink centred, then moved by
// (dx, dy). False when the text has no ink or the box does not lie at least margin pixels
// inside the picture.
struct CaptionBox {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive
};
bool PlaceCaption(int width, int height, std::u16string_view text, int dx, int dy, int margin, CaptionBox& box);
// Draws the caption in ink where PlaceCaption puts it; false (nothing drawn) when it does not fit.
bool DrawCaption(GumpPicture& picture, std::u16string_view text, uint16_t ink, int dx = 0, int dy = 0, int margin = 2);
// A pixel of the caption's ink in the normal state of a width x height button (for probes):
// the first ink pixel in reading order. False when the caption does not fit.
bool CaptionInkPixel(int width, int height, std::u16string_view text, int& x, int& y);
// A bevelled three-state button with its caption: centred on the normal and hovered faces, one
// pixel down and right on the pressed one.
void AddCaptionedButton(IndexedFileWriter& gumps, const SampleButtonSet& set, int width, int height, uint16_t colour,
                        std::u16string_view caption);

template <typename Frame>
bool CaptionShows(const Frame& frame, int x, int y, const SampleCaptionedButton& b) {
    int ix = 0, iy = 0;
    if (!CaptionInkPixel(b.width, b.height, b.caption, ix, iy)) return false;
    const std::array<GumpPicture, 3> states = ButtonPictures(b.width, b.height, b.colour);
    for (int s : {0, 2}) {
        const uint16_t face = states[size_t(s)].at(2, b.height / 2);
        if (frame.at(x + ix, y + iy) == CaptionInk(face) && frame.at(x + 2, y + b.height / 2) == face) return true;
    }
    return false;
}

}  // namespace kvtest
