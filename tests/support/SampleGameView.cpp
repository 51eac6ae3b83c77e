#include "support/SampleGameView.h"

#include <cmath>

#include "support/GumpArtWriter.h"
#include "support/IndexedFileWriter.h"

namespace kvtest {

namespace {

// Grey levels of 5-5-5 colour (red = green = blue).
uint16_t grey(int level) { return uint16_t((level << 10) | (level << 5) | level); }

// A bevelled bar: light top and left rows, dark bottom and right, a face between.
GumpPicture strip(int w, int h) {
    GumpPicture p(w, h, grey(16));
    for (int x = 0; x < w; ++x) {
        p.at(x, 0) = grey(26);
        p.at(x, h - 1) = grey(6);
    }
    for (int y = 0; y < h; ++y) {
        p.at(0, y) = grey(26);
        p.at(w - 1, y) = grey(6);
    }
    return p;
}

// An arrow from the middle towards the screen form of world direction angle (degrees clockwise
// from north): world (dx, dy) is shown as (dx - dy, dx + dy) on the screen.
GumpPicture arrow(double degrees) {
    GumpPicture p(SAMPLE_ARROW_SIZE, SAMPLE_ARROW_SIZE);
    const double r = degrees * 3.14159265358979 / 180.0;
    double sx = std::sin(r) + std::cos(r), sy = std::sin(r) - std::cos(r);
    const double len = std::sqrt(sx * sx + sy * sy);
    sx /= len;
    sy /= len;
    const double c = (SAMPLE_ARROW_SIZE - 1) / 2.0;
    for (int y = 0; y < SAMPLE_ARROW_SIZE; ++y)
        for (int x = 0; x < SAMPLE_ARROW_SIZE; ++x) {
            // Along the shaft (t) and across it (d); the head widens towards the tip.
            const double t = (x - c) * sx + (y - c) * sy;
            const double d = std::fabs((x - c) * -sy + (y - c) * sx);
            const bool shaft = t > -9 && t < 2 && d < 1.6;
            const bool head = t >= 2 && t < 11 && d < (11 - t) * 0.6;
            if (shaft || head) p.at(x, y) = head ? grey(31) : grey(22);
        }
    return p;
}

}  // namespace

void AddSampleGameView(DataSetWriter& data) {
    IndexedFileWriter& gumps = data.pair("gumpidx.mul");
    AddGumpArt(gumps, 2700, strip(32, 6));
    AddGumpArt(gumps, 2701, strip(6, 32));
    // The bar frame: a rim round a hollow; the fill: the inner band the frame leaves hollow.
    GumpPicture frame(40, 8, grey(20));
    GumpPicture fill(40, 8);
    for (int y = 2; y < 6; ++y)
        for (int x = 2; x < 38; ++x) {
            frame.at(x, y) = 0;
            fill.at(x, y) = grey(28);
        }
    AddGumpArt(gumps, 4200, frame);
    AddGumpArt(gumps, 4201, fill);
    for (int i = 0; i < 8; ++i) AddGumpArt(gumps, 4500 + i, arrow(i * 45.0 - 22.5));
}

}  // namespace kvtest
