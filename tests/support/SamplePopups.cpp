#include "support/SamplePopups.h"

#include <algorithm>
#include <cstdint>

#include "support/GumpArtWriter.h"
#include "support/IndexedFileWriter.h"

namespace kvtest {

namespace {

uint16_t rgb(int r, int g, int b) { return uint16_t(r << 10 | g << 5 | b); }

// A face with a two-pixel rim.
GumpPicture framed(int w, int h, uint16_t face, uint16_t rim) {
    GumpPicture p(w, h, face);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (std::min(std::min(x, y), std::min(w - 1 - x, h - 1 - y)) < 2) p.at(x, y) = rim;
    return p;
}

void addWhenAbsent(IndexedFileWriter& gumps, int art, const GumpPicture& picture) {
    if (!gumps.has(art)) AddGumpArt(gumps, art, picture);
}

// The two states of a button: normal and pressed (darker).
void addButton(IndexedFileWriter& gumps, int normal, int pressed, int w, int h, uint16_t colour) {
    addWhenAbsent(gumps, normal, framed(w, h, colour, rgb(4, 4, 4)));
    addWhenAbsent(gumps, pressed, framed(w, h, uint16_t(colour - rgb(3, 3, 3)), rgb(2, 2, 2)));
}

}  // namespace

void AddSamplePopups(DataSetWriter& data) {
    IndexedFileWriter& gumps = data.pair("gumpidx.mul");
    const uint16_t face = rgb(27, 24, 16), rim = rgb(12, 9, 4);
    // The scroll: its top, two middles and its bottom, 270 wide.
    addWhenAbsent(gumps, 2080, framed(270, 40, face, rim));
    addWhenAbsent(gumps, 2081, GumpPicture(250, 30, face));
    addWhenAbsent(gumps, 2082, GumpPicture(250, 30, uint16_t(face - rgb(1, 1, 1))));
    addWhenAbsent(gumps, 2083, framed(270, 40, face, rim));
    // Arrows, dividers, pin, minimise and sizing grip, the journal's minimised look.
    addWhenAbsent(gumps, 2084, framed(16, 16, rgb(16, 12, 6), rim));
    addWhenAbsent(gumps, 2085, framed(16, 16, rgb(16, 12, 6), rim));
    addWhenAbsent(gumps, 2090, framed(40, 12, rgb(20, 16, 8), rim));
    addWhenAbsent(gumps, 2091, GumpPicture(200, 3, rim));
    addWhenAbsent(gumps, 2092, framed(12, 12, rgb(24, 4, 4), rim));
    addWhenAbsent(gumps, 2093, framed(16, 12, rgb(18, 14, 8), rgb(8, 6, 4)));
    addWhenAbsent(gumps, 2094, framed(16, 14, rgb(18, 14, 8), rgb(8, 6, 4)));
    addWhenAbsent(gumps, 2095, framed(16, 14, rgb(24, 20, 12), rgb(8, 6, 4)));
    addWhenAbsent(gumps, 2096, framed(90, 30, face, rim));
    // The thumb.
    addWhenAbsent(gumps, 31, framed(12, 12, rgb(10, 8, 4), rgb(4, 3, 2)));
    // The tips window: title, minimised look, previous and next tip, the check box, the notice's.
    addWhenAbsent(gumps, 2506, framed(60, 14, rgb(20, 10, 4), rim));
    addWhenAbsent(gumps, 2507, framed(90, 30, face, rim));
    addWhenAbsent(gumps, 2508, framed(30, 16, rgb(6, 14, 6), rim));
    addWhenAbsent(gumps, 2509, framed(30, 16, rgb(6, 14, 6), rim));
    addWhenAbsent(gumps, 2510, framed(14, 14, rgb(28, 28, 26), rim));
    addWhenAbsent(gumps, 2511, framed(14, 14, rgb(4, 16, 4), rim));
    addWhenAbsent(gumps, 2514, framed(60, 14, rgb(4, 10, 20), rim));
    addWhenAbsent(gumps, 2515, framed(90, 30, rgb(20, 22, 26), rim));
    // The object picker's background: a dark well for the strip, the text line below it.
    {
        GumpPicture picker = framed(296, 130, rgb(18, 15, 10), rim);
        for (int y = 45; y < 94; ++y)
            for (int x = 38; x < 260; ++x) picker.at(x, y) = rgb(3, 3, 3);
        AddGumpArt(gumps, 2320, picker);
    }
    // The string picker: the nine pieces of its frame, the radio buttons, Cancel and OK.
    for (int i = 0; i < 9; ++i) addWhenAbsent(gumps, 5100 + i, GumpPicture(16, 16, i == 4 ? face : rim));
    addButton(gumps, 5002, 5003, 16, 16, rgb(28, 28, 26));
    addButton(gumps, 5200, 5201, 60, 22, rgb(20, 6, 6));
    addButton(gumps, 5042, 5043, 60, 22, rgb(6, 18, 6));
    // The item property popup's button and the nine pieces of its list frame.
    addWhenAbsent(gumps, 5032, framed(10, 10, rgb(6, 10, 24), rim));
    for (int i = 0; i < 9; ++i) addWhenAbsent(gumps, 9270 + i, GumpPicture(12, 12, i == 4 ? rgb(2, 2, 4) : rim));
}

}  // namespace kvtest
