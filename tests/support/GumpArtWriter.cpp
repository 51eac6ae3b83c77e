/*
 * Draws simple pictures in code and encodes them as run-length gump records. The frame, button and
 * background helpers fill GumpPicture objects and pass them to AddGumpArt, which encodes the rows
 * and packs the size into the index entry. EncodeGumpArt works out the row table and runs, then
 * leaves the byte layout to EncodeGumpArtRaw, which can also be called directly with tables that
 * do not match their runs.
 */
#include "support/GumpArtWriter.h"

#include <algorithm>

namespace kvtest {

namespace {

// Each 5-bit channel scaled by num / den, kept within 1 .. 31 where it was not 0.
uint16_t scaleColour(uint16_t c, int num, int den) {
    auto ch = [&](int shift) {
        const int v = (c >> shift) & 0x1F;
        // Integer division, then the clamp: 10 at 3/2 gives 15, 31 at 3/2 gives 46 and is held at
        // 31, and 1 at 1/2 gives 0 and is raised to 1.
        return std::clamp(v * num / den, v == 0 ? 0 : 1, 31) << shift;
    };
    const uint16_t out = uint16_t(ch(10) | ch(5) | ch(0));
    // Colour 0 means transparent, so a black input becomes 1 and stays visible.
    return out == 0 ? 1 : out;
}

// A bevelled rectangle: light top-left rim, dark bottom-right rim, the face inside.
GumpPicture bevelled(int w, int h, uint16_t face, uint16_t light, uint16_t dark) {
    GumpPicture p(w, h, face);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The light rim is tested first, so the top-right and bottom-left corner pixels are
            // light.
            if (x == 0 || y == 0) p.at(x, y) = light;
            else if (x == w - 1 || y == h - 1) p.at(x, y) = dark;
        }
    return p;
}

}  // namespace

int32_t GumpArtExtra(int width, int height) {
    // Each side keeps its low 16 bits: 44 x 20 gives 0x002C0014. The shift is done unsigned
    // because a width of 32768 or more reaches the sign bit.
    return static_cast<int32_t>(static_cast<uint32_t>(width & 0xFFFF) << 16 | static_cast<uint32_t>(height & 0xFFFF));
}

std::string EncodeGumpArt(const GumpPicture& picture) {
    std::vector<uint32_t> rows;
    std::vector<GumpRun> runs;
    const uint32_t tableUnits = static_cast<uint32_t>(picture.height);
    for (int y = 0; y < picture.height; ++y) {
        // The table takes one unit per row and each run takes one unit, so the row's first run
        // sits at the height plus the runs written so far. With 3 rows, row 0 starts at 3; if it
        // has 2 runs, row 1 starts at 5.
        rows.push_back(tableUnits + static_cast<uint32_t>(runs.size()));
        int x = 0;
        while (x < picture.width) {
            const uint16_t colour = picture.at(x, y);
            // A run stops at 0xFFFF pixels because its count is a u16; a longer stretch goes on in
            // another run of the same colour.
            int n = 1;
            while (x + n < picture.width && picture.at(x + n, y) == colour && n < 0xFFFF) ++n;
            runs.emplace_back(colour, static_cast<uint16_t>(n));
            x += n;
        }
    }
    return EncodeGumpArtRaw(rows, runs);
}

std::string EncodeGumpArtRaw(const std::vector<uint32_t>& rowTable, const std::vector<GumpRun>& runs) {
    std::string out;
    for (uint32_t r : rowTable) appendLE32(out, static_cast<int32_t>(r));
    for (const GumpRun& run : runs) {
        appendLE16(out, run.first);
        appendLE16(out, run.second);
    }
    return out;
}

void AddGumpArt(IndexedFileWriter& gumps, int art, const GumpPicture& picture) {
    gumps.add(art, EncodeGumpArt(picture), GumpArtExtra(picture.width, picture.height));
}

void AddFrameArts(IndexedFileWriter& gumps, int base, int corner, int tile, const FrameColours& colours,
                  bool ornaments, int ornamentSize) {
    // Corner n (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right): rim on its two outer
    // sides, bevel inside them, the outermost pixel of the corner cut round (transparent).
    auto cornerPiece = [&](bool right, bool bottom) {
        GumpPicture p(corner, corner, colours.face);
        for (int y = 0; y < corner; ++y)
            for (int x = 0; x < corner; ++x) {
                // Distances from the piece's two outer sides; mirroring them lets one set of rules
                // draw all four corners.
                const int ox = right ? corner - 1 - x : x, oy = bottom ? corner - 1 - y : y;
                // Clears three pixels: the corner itself and its two direct neighbours.
                if (ox + oy < 2) p.at(x, y) = 0;
                else if (ox < 2 || oy < 2) p.at(x, y) = colours.rim;
                else if (ox < 4 || oy < 4) p.at(x, y) = colours.bevel;
            }
        return p;
    };
    // Edges: the rim and bevel across their thickness (corner), tile pixels along them.
    auto edgePiece = [&](bool vertical, bool far) {
        GumpPicture p(vertical ? corner : tile, vertical ? tile : corner, colours.face);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                // Counts from the outer side of the frame, so far turns the piece round for the
                // right and bottom edges.
                const int across = vertical ? (far ? corner - 1 - x : x) : (far ? corner - 1 - y : y);
                const int along = vertical ? y : x;
                // Two rim pixels, then two bevel pixels with a rim-coloured notch at every fourth
                // step along the edge. The notches stay evenly spaced across repeated tiles when
                // tile is a multiple of 4.
                if (across < 2) p.at(x, y) = colours.rim;
                else if (across < 4) p.at(x, y) = along % 4 == 0 ? colours.rim : colours.bevel;
            }
        return p;
    };
    GumpPicture centre(tile, tile, colours.face);
    for (int y = 0; y < tile; ++y)
        for (int x = 0; x < tile; ++x)
            if ((x + y) % 8 == 0) centre.at(x, y) = scaleColour(colours.face, 5, 4);
    // The pieces are numbered row by row, left to right: top row 0 to 2, middle row 3 to 5 with
    // the centre at 4, bottom row 6 to 8.
    AddGumpArt(gumps, base + 0, cornerPiece(false, false));
    AddGumpArt(gumps, base + 1, edgePiece(false, false));
    AddGumpArt(gumps, base + 2, cornerPiece(true, false));
    AddGumpArt(gumps, base + 3, edgePiece(true, false));
    AddGumpArt(gumps, base + 4, centre);
    AddGumpArt(gumps, base + 5, edgePiece(true, true));
    AddGumpArt(gumps, base + 6, cornerPiece(false, true));
    AddGumpArt(gumps, base + 7, edgePiece(false, true));
    AddGumpArt(gumps, base + 8, cornerPiece(true, true));
    if (!ornaments) return;
    // Studs: a round boss in the bevel colour with a rim, transparent outside the circle.
    const int s = ornamentSize;
    GumpPicture stud(s, s, 0);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            // Doubled coordinates put the centre between pixels without fractions. For s = 8,
            // pixel (0, 0) has d = 98, above 64, and stays transparent; pixel (3, 0) has d = 50,
            // between 36 and 64, and gets the rim.
            const int dx = 2 * x + 1 - s, dy = 2 * y + 1 - s, d = dx * dx + dy * dy;
            if (d <= s * s) stud.at(x, y) = d >= (s - 2) * (s - 2) ? colours.rim : scaleColour(colours.bevel, 3, 2);
        }
    for (int n = 11; n <= 18; ++n) AddGumpArt(gumps, base + n, stud);
}

std::array<GumpPicture, 3> ButtonPictures(int width, int height, uint16_t colour) {
    const uint16_t light = scaleColour(colour, 3, 2), dark = scaleColour(colour, 1, 2);
    // Pressed: the bevel turned over and the face darker.
    return {bevelled(width, height, colour, light, dark), bevelled(width, height, scaleColour(colour, 3, 4), dark, light),
            bevelled(width, height, light, scaleColour(colour, 2, 1), colour)};
}

void AddButtonArts(IndexedFileWriter& gumps, int base, int width, int height, uint16_t colour) {
    const std::array<GumpPicture, 3> states = ButtonPictures(width, height, colour);
    for (int i = 0; i < 3; ++i) AddGumpArt(gumps, base + i, states[size_t(i)]);
}

void AddTiledBackground(IndexedFileWriter& gumps, int art, int width, int height, uint16_t light, uint16_t dark) {
    GumpPicture p(width, height, light);
    // Threads four pixels wide, crossing over and under; both periods divide the tile when its
    // sides are multiples of 8.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (((x / 4) + (y / 4)) % 2 == 0 && (x % 4 == 0 || y % 4 == 0)) p.at(x, y) = dark;
    AddGumpArt(gumps, art, p);
}

}  // namespace kvtest
