#include "support/SampleFrontEnd.h"

#include <cstdlib>

#include "support/GumpArtWriter.h"
#include "support/IndexedFileWriter.h"

namespace kvtest {

namespace {

// A face with a one-pixel rim.
GumpPicture rimmed(int w, int h, uint16_t face, uint16_t rim) {
    GumpPicture p(w, h, face);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) p.at(x, y) = rim;
    return p;
}

// Each 5-bit channel scaled by num / 8, kept within 1 .. 31.
uint16_t shade(uint16_t c, int num) {
    auto ch = [&](int s) {
        int v = ((c >> s) & 31) * num / 8;
        return uint16_t((v < 1 ? 1 : v > 31 ? 31 : v) << s);
    };
    return uint16_t(ch(10) | ch(5) | ch(0));
}

void addButton(IndexedFileWriter& gumps, const SampleButtonSet& set, int w, int h, uint16_t colour) {
    AddGumpArt(gumps, set.up, rimmed(w, h, colour, 0x0842));
    AddGumpArt(gumps, set.down, rimmed(w, h, shade(colour, 5), 0x0842));
    AddGumpArt(gumps, set.hover, rimmed(w, h, shade(colour, 12), 0x0842));
}

}  // namespace

void AddSampleFrontEnd(DataSetWriter& data) {
    IndexedFileWriter& gumps = data.pair("gumpidx.mul");
    AddGumpArt(gumps, 5500, GumpPicture(640, 4, SAMPLE_MENU_TOP_COLOUR));
    AddGumpArt(gumps, 5536, rimmed(130, 120, SAMPLE_MENU_SIDE_COLOUR, 0x0842));
    // The logo: a lozenge on a clear ground.
    GumpPicture logo(120, 80);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
            if (std::abs(x - 60) * 2 + std::abs(y - 40) * 3 < 120) logo.at(x, y) = SAMPLE_LOGO_COLOUR;
    AddGumpArt(gumps, 1418, logo);
    AddFrameArts(gumps, 5054, 16, 16, FrameColours{0x0C63, 0x4A52, 0x18C6}, false);
    AddFrameArts(gumps, 3500, 16, 16, FrameColours{0x0C63, 0x35AD, 0x14A5}, false);
    // The yes/no box, its no (2071-2073) and yes (2074-2076) buttons.
    AddGumpArt(gumps, 2070, rimmed(180, 110, 0x2108, 0x4E73));
    addButton(gumps, {2071, 2072, 2073}, 40, 22, 0x5000);
    addButton(gumps, {2074, 2075, 2076}, 40, 22, 0x0280);
    // The Save Password box: empty and ticked.
    GumpPicture box = rimmed(16, 16, 0x3DEF, 0x0842);
    AddGumpArt(gumps, 210, box);
    for (int i = 3; i < 13; ++i) box.at(i, i) = box.at(15 - i, i) = 0x7FFF;
    AddGumpArt(gumps, 211, box);
    AddGumpArt(gumps, 1417, rimmed(300, 40, 0x1CE7, 0x3DEF));
    uint16_t colour = 0x1CF0;
    for (const SampleButtonSet& set : SAMPLE_FRONT_END_BUTTONS) {
        addButton(gumps, set, 24, 24, colour);
        colour = uint16_t(colour + 0x0C21);
    }
}

}  // namespace kvtest
