#include "support/SampleGumps.h"

#include <algorithm>
#include <cstdlib>

#include "support/GumpArtWriter.h"
#include "support/IndexedFileWriter.h"

namespace kvtest {

namespace {

// A framed panel: an outer rim, a bevel two pixels wide and a face with a faint diagonal grain,
// so that the picture reads as a window background at a glance.
GumpPicture panel(int w, int h, uint16_t face, uint16_t grain, const FrameColours& colours) {
    GumpPicture p(w, h, face);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int edge = std::min(std::min(x, y), std::min(w - 1 - x, h - 1 - y));
            if (edge == 0) p.at(x, y) = colours.rim;
            else if (edge <= 2) p.at(x, y) = colours.bevel;
            else if ((x + y) % 7 == 0) p.at(x, y) = grain;
        }
    return p;
}

// The colour the radar lays its picture over.
constexpr uint16_t RADAR_MARKER = 0x0421;

// A radar frame: the panel with a diamond window the radar's picture fills (painted in the
// marker colour) inside a rim two pixels wide.
GumpPicture radarFrame(int size, const FrameColours& colours) {
    GumpPicture p = panel(size, size, colours.face, colours.bevel, colours);
    const int c = size / 2, r = size / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int d = std::abs(x - c) + std::abs(y - c);
            if (d < r - 2) p.at(x, y) = RADAR_MARKER;
            else if (d < r) p.at(x, y) = colours.rim;
        }
    return p;
}

}  // namespace

void AddSampleGumps(DataSetWriter& data) {
    IndexedFileWriter& gumps = data.pair("gumpidx.mul");
    const FrameColours stone;
    const FrameColours parchment{0x2884, 0x5EB5, 0x6F7B};
    // The paperdoll: a parchment page with a darker band where the figure stands.
    GumpPicture paperdoll = panel(262, 324, parchment.face, 0x5294, parchment);
    for (int y = 40; y < 300; ++y)
        for (int x = 60; x < 200; ++x)
            if (paperdoll.at(x, y) == parchment.face) paperdoll.at(x, y) = 0x6739;
    AddGumpArt(gumps, 10, paperdoll);
    AddGumpArt(gumps, 5000, panel(500, 400, stone.face, 0x18C6, stone));
    // The tab strip: five tabs side by side.
    GumpPicture tabs = panel(500, 40, stone.bevel, stone.face, stone);
    for (int y = 0; y < 40; ++y)
        for (int t = 1; t < 5; ++t) tabs.at(t * 100, y) = stone.rim;
    AddGumpArt(gumps, 5001, tabs);
    AddGumpArt(gumps, 5010, radarFrame(150, stone));
    AddGumpArt(gumps, 5011, radarFrame(250, stone));
}

}  // namespace kvtest
