/*
 * Draws the front-end pictures in code and adds them to the gump art pair under fixed art numbers.
 * Simple faces and boxes are built here, while frames and captioned buttons go through shared
 * helpers, the buttons taking their set, size, colour and caption from constant tables.
 */
#include "support/SampleFrontEnd.h"

#include <cstdlib>

#include "support/GumpArtWriter.h"
#include "support/IndexedFileWriter.h"

namespace kvtest {

namespace {

// A face with a one-pixel rim.
GumpPicture rimmed(int w, int h, uint16_t face, uint16_t rim) {
    GumpPicture p(w, h, face);
    // Overwrites just the outermost ring, so a picture one or two pixels wide or high would be all
    // rim.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) p.at(x, y) = rim;
    return p;
}

}  // namespace

void AddSampleFrontEnd(DataSetWriter& data) {
    IndexedFileWriter& gumps = data.pair("gumpidx.mul");
    AddGumpArt(gumps, 5500, GumpPicture(640, 4, SAMPLE_MENU_TOP_COLOUR));
    AddGumpArt(gumps, 5536, rimmed(130, 120, SAMPLE_MENU_SIDE_COLOUR, 0x0842));
    // The logo: a lozenge on a clear ground.
    GumpPicture logo(120, 80);
    // The strict comparison keeps row 0 and column 0 clear: row 40 is filled from x = 1 to 119,
    // column 60 from y = 1 to 79.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
            if (std::abs(x - 60) * 2 + std::abs(y - 40) * 3 < 120) logo.at(x, y) = SAMPLE_LOGO_COLOUR;
    AddGumpArt(gumps, 1418, logo);
    AddFrameArts(gumps, 5054, 16, 16, FrameColours{0x0C63, 0x4A52, 0x18C6}, false);
    AddFrameArts(gumps, 3500, 16, 16, FrameColours{0x0C63, 0x35AD, 0x14A5}, false);
    // The yes/no box, its no (2071-2073) and yes (2074-2076) buttons.
    AddGumpArt(gumps, 2070, rimmed(180, 110, 0x2108, 0x4E73));
    for (const SampleCaptionedButton& b : SAMPLE_YES_NO_BUTTONS)
        AddCaptionedButton(gumps, b.set, b.width, b.height, b.colour, b.caption);
    // The Save Password box: empty and ticked.
    GumpPicture box = rimmed(16, 16, 0x3DEF, 0x0842);
    AddGumpArt(gumps, 210, box);
    // Crosses both diagonals from 3 to 12, leaving two face pixels inside the rim. The same
    // picture is drawn over, so the empty form has to be added first.
    for (int i = 3; i < 13; ++i) box.at(i, i) = box.at(15 - i, i) = 0x7FFF;
    AddGumpArt(gumps, 211, box);
    for (const SampleCaptionedButton& b : SAMPLE_FRONT_END_BUTTONS)
        AddCaptionedButton(gumps, b.set, b.width, b.height, b.colour, b.caption);
}

}  // namespace kvtest
