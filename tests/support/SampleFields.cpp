#include "support/SampleFields.h"

#include "support/GumpArtWriter.h"
#include "support/IndexedFileWriter.h"

namespace kvtest {

namespace {

// A sunken field: a dark rim, a shadowed top-left inner edge and a face.
GumpPicture sunken(int w, int h, uint16_t face, uint16_t rim) {
    GumpPicture p(w, h, face);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) p.at(x, y) = rim;
            else if (x == 1 || y == 1) p.at(x, y) = 0x0842;
        }
    return p;
}

}  // namespace

void AddSampleFields(DataSetWriter& data) {
    IndexedFileWriter& gumps = data.pair("gumpidx.mul");
    // The login field, and the same field lit while it has the keyboard.
    AddGumpArt(gumps, 2443, sunken(200, 22, 0x14A5, 0x0C63));
    AddGumpArt(gumps, 2444, sunken(200, 22, 0x1CE7, 0x5AD6));
    // The selector fields (their arrow is drawn by the field).
    AddGumpArt(gumps, 2445, sunken(140, 22, 0x18C6, 0x0C63));
    AddGumpArt(gumps, 2446, sunken(100, 22, 0x18C6, 0x0C63));
    // The edit list's row rule: a line along the bottom of a transparent strip.
    GumpPicture rule(136, 16);
    for (int x = 0; x < 136; ++x) rule.at(x, 15) = 0x294A;
    AddGumpArt(gumps, 5031, rule);
}

}  // namespace kvtest
