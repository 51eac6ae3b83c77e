#include "support/SampleSkillWindow.h"

#include <cstdlib>

#include "support/GumpArtWriter.h"
#include "support/IndexedFileWriter.h"

namespace kvtest {

namespace {

uint16_t rgb(int r, int g, int b) { return uint16_t((r << 10) | (g << 5) | b); }

const uint16_t INK = rgb(8, 5, 2), FACE = rgb(22, 18, 11), LIGHT = rgb(28, 25, 17), SHADE = rgb(13, 10, 5);

// A raised button: a dark rim, a light top-left bevel, a shaded bottom-right one.
GumpPicture button(int w, int h, uint16_t face) {
    GumpPicture p(w, h, face);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) p.at(x, y) = INK;
            else if (x == 1 || y == 1) p.at(x, y) = LIGHT;
            else if (x == w - 2 || y == h - 2) p.at(x, y) = SHADE;
        }
    return p;
}

// A triangle pointing up, down or right, of ink on transparent.
GumpPicture triangle(int size, char way, uint16_t colour) {
    GumpPicture p(size, size, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int c = size / 2;
            bool in = false;
            if (way == 'u') in = std::abs(x - c) <= y / 2;
            else if (way == 'd') in = std::abs(x - c) <= (size - 1 - y) / 2;
            else in = std::abs(y - c) <= x / 2;
            if (in) p.at(x, y) = colour;
        }
    return p;
}

// A button with a triangle on its face.
GumpPicture arrowButton(int size, char way, uint16_t face) {
    GumpPicture p = button(size, size, face);
    const GumpPicture t = triangle(size - 6, way, INK);
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x)
            if (t.at(x, y)) p.at(x + 3, y + 3) = t.at(x, y);
    return p;
}

// A padlock: a shackle over a body.
GumpPicture padlock() {
    GumpPicture p(12, 12, 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 3; x < 9; ++x)
            if (x == 3 || x == 8 || y == 0) p.at(x, y) = INK;
    for (int y = 5; y < 12; ++y)
        for (int x = 1; x < 11; ++x) p.at(x, y) = y == 5 || y == 11 || x == 1 || x == 10 ? INK : rgb(24, 20, 6);
    return p;
}

// A horizontal rule of dots or a solid line.
GumpPicture rule(int w, int h, uint16_t colour, bool dotted) {
    GumpPicture p(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!dotted || x % 2 == 0) p.at(x, y) = colour;
    return p;
}

// A plain text-like heading bar: an underlined band.
GumpPicture heading(int w, int h) {
    GumpPicture p(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (y == h - 1 || ((x / 3) % 3 != 2 && y > 1 && y < h - 3 && (x + y) % 5 != 0)) p.at(x, y) = INK;
    return p;
}

}  // namespace

void AddSampleSkillWindowArt(DataSetWriter& data) {
    IndexedFileWriter& gumps = data.pair("gumpidx.mul");
    struct Art {
        int number;
        GumpPicture picture;
    };
    const Art arts[] = {
        // Scroll arrows, the open and closed group arrows, the thumb.
        {2084, arrowButton(16, 'u', FACE)},
        {2085, arrowButton(16, 'd', FACE)},
        {2086, triangle(11, 'd', INK)},
        {2087, triangle(11, 'r', INK)},
        {2088, button(14, 16, FACE)},
        // The rules above and below the list, the locked state, the minimise button and the grip.
        {2091, rule(215, 2, SHADE, false)},
        {2092, padlock()},
        {2093, button(16, 12, FACE)},
        {2094, button(24, 10, FACE)},
        {2095, button(24, 10, LIGHT)},
        // The heading, the header dots, the footer heading, the use button, the minimised look,
        // the New Group button.
        {2100, heading(110, 14)},
        {2101, rule(8, 1, SHADE, true)},
        {2102, heading(90, 12)},
        {2103, button(14, 14, rgb(20, 8, 6))},
        {2104, button(14, 14, rgb(28, 12, 8))},
        {2105, button(70, 40, FACE)},
        {2106, button(90, 20, rgb(18, 16, 9))},
        // The lock buttons of the states up and down.
        {2436, triangle(12, 'u', rgb(4, 20, 4))},
        {2438, triangle(12, 'd', rgb(22, 4, 4))},
        // The group box: Rename, then Delete and Cancel (each up and lit), the field.
        {5050, button(50, 18, rgb(8, 18, 8))},
        {5051, button(50, 18, rgb(12, 26, 12))},
        {5052, button(50, 18, rgb(18, 10, 6))},
        {5053, button(50, 18, rgb(26, 14, 8))},
        {5210, button(160, 20, rgb(26, 24, 20))},
        {5213, rule(160, 2, SHADE, false)},
    };
    for (const Art& a : arts)
        if (!gumps.has(a.number)) AddGumpArt(gumps, a.number, a.picture);
    // The group box's nine-piece frame: corners, edges and face.
    for (int i = 0; i < 9; ++i)
        if (!gumps.has(5100 + i)) AddGumpArt(gumps, 5100 + i, i == 4 ? GumpPicture(8, 8, FACE) : button(8, 8, SHADE));
}

}  // namespace kvtest
