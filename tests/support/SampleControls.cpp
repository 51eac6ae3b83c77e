#include "support/SampleControls.h"

#include <algorithm>
#include <cstdlib>

#include "support/GumpArtWriter.h"
#include "support/SampleCaptions.h"
#include "support/IndexedFileWriter.h"

namespace kvtest {

namespace {

// A plain bevelled piece: a rim, a lighter top-left edge and a face.
GumpPicture bevelled(int w, int h, uint16_t face, uint16_t light, uint16_t rim) {
    GumpPicture p(w, h, face);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) p.at(x, y) = rim;
            else if (x == 1 || y == 1) p.at(x, y) = light;
        }
    return p;
}

// An arrow head on a bevelled square, pointing left, right, up or down (0 to 3).
GumpPicture arrow(int w, int h, int direction, uint16_t face, uint16_t ink) {
    GumpPicture p = bevelled(w, h, face, 0x5AD6, 0x0C63);
    const int cx = w / 2, cy = h / 2, r = std::min(w, h) / 3;
    for (int d = 0; d <= r; ++d)
        for (int s = -d; s <= d; ++s) {
            int x = cx, y = cy;
            if (direction == 0) x = cx - r / 2 + d, y = cy + s;
            if (direction == 1) x = cx + r / 2 - d, y = cy + s;
            if (direction == 2) x = cx + s, y = cy - r / 2 + d;
            if (direction == 3) x = cx + s, y = cy + r / 2 - d;
            if (x > 1 && y > 1 && x < w - 1 && y < h - 1) p.at(x, y) = ink;
        }
    return p;
}

}  // namespace

void AddSampleControls(DataSetWriter& data) {
    IndexedFileWriter& gumps = data.pair("gumpidx.mul");
    // Buttons: the waiting box's two sets (normal, under the pointer, pressed).
    for (const SampleCaptionedButton& b : SAMPLE_BOX_BUTTONS)
        AddCaptionedButton(gumps, b.set, b.width, b.height, b.colour, b.caption);
    // The box frame and its ornaments: corners as large as the margin the boxes keep round their
    // text, so that a box is as large as its text and button need.
    AddFrameArts(gumps, 2600, SAMPLE_BOX_CORNER, 16, FrameColours{}, true);
    // The scroll bar: up and down ends, the track tile, the thumb and its lit form, four pairs.
    for (int i = 0; i < 8; ++i)
        AddGumpArt(gumps, 250 + i, i == 3 || i == 4 ? bevelled(15, 32, 0x4210, 0x6318, 0x0C63)
                                                    : bevelled(15, 20, 0x2108 + uint16_t(i * 0x0421), 0x4E73, 0x0C63));
    // List markers (2360-2362) and sort buttons (2363-2371, three three-state sets).
    for (int i = 0; i < 3; ++i) AddGumpArt(gumps, 2360 + i, arrow(14, 14, 2 + (i & 1), 0x2108, 0x7FE0));
    for (const SampleCaptionedButton& b : SAMPLE_SORT_BUTTONS)
        AddCaptionedButton(gumps, b.set, b.width, b.height, b.colour, b.caption);
    // The highlight bar's ends.
    AddGumpArt(gumps, 5109, GumpPicture(6, 16, 0x6B5A));
    AddGumpArt(gumps, 5110, GumpPicture(6, 16, 0x6B5A));
    // Arrows: left, right, up, down, and the list box's drop arrow.
    for (int i = 0; i < 4; ++i) AddGumpArt(gumps, 2435 + i, arrow(14, 16, i, 0x318C, 0x7FFF));
    AddGumpArt(gumps, 5009, arrow(14, 16, 3, 0x2529, 0x7FFF));
    // The hue dialog: its face with the palette well, the OK button, the thumb, the swatch ground
    // and the preview figure.
    GumpPicture dialog = bevelled(260, 180, 0x2108, 0x39CE, 0x0C63);
    for (int y = 32; y < 124; ++y)
        for (int x = 32; x < 204; ++x) dialog.at(x, y) = 0x0842;
    // The page bar: the thumb's groove and the two arrows, which are buttons without art of
    // their own.
    for (int y = 145; y < 152; ++y)
        for (int x = 40; x < 184; ++x) dialog.at(x, y) = 0x0C63;
    const GumpPicture arrows[2] = {arrow(14, 17, 0, 0x318C, 0x7FFF), arrow(14, 17, 1, 0x318C, 0x7FFF)};
    for (int side = 0; side < 2; ++side)
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 14; ++x) dialog.at((side ? 184 : 26) + x, 142 + y) = arrows[side].at(x, y);
    AddGumpArt(gumps, 2310, dialog);
    AddCaptionedButton(gumps, {2311, 2312, 2313}, 40, 22, 0x3DEF, u"OK");
    AddGumpArt(gumps, 2117, bevelled(13, 13, 0x5294, 0x6F7B, 0x0C63));
    AddGumpArt(gumps, 2118, bevelled(13, 13, 0x6F7B, 0x7FFF, 0x0C63));
    AddTiledBackground(gumps, 3604, 16, 16, 0x294A, 0x1CE7);
    GumpPicture figure(40, 60);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 40; ++x) {
            const int dx = x - 20, head = (y - 10) * (y - 10) + dx * dx;
            if (head < 64 || (y > 18 && y < 58 && std::abs(dx) < 10 + (y - 18) / 8)) figure.at(x, y) = 0x4210;
        }
    AddGumpArt(gumps, 120, figure);
    // Container backgrounds: a framed panel each, a shade of its own.
    const int containers[] = {9,  60, 61, 62, 63, 64, 65, 66, 67, 68, 71,   72,  73,
                              74, 75, 76, 77, 78, 79, 81, 82, 2330, 2350};
    int shade = 0;
    for (int art : containers) {
        const uint16_t face = uint16_t(0x1084 + (shade++ % 8) * 0x0421);
        AddGumpArt(gumps, art, bevelled(300, 240, face, 0x4E73, 0x0842));
    }
}

}  // namespace kvtest
