// Writer of gump art ("gumpidx.mul" / "gumpart.mul"): the index entry's extra word holds the
// width in bits 16-31 and the height in bits 0-15; the record is a row table of height u32
// entries (the position of the row's first run in 4-byte units from the record's start), then
// runs of u16 colour and u16 count, little-endian. Hostile forms are written from explicit row
// tables and runs.
//
// The drawing helpers make the arts the screens use: nine-piece frames with ornaments,
// three-state buttons and tiled backgrounds, as plain pictures in 5-5-5 colours.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/IndexedFileWriter.h"

namespace kvtest {

// A picture: width x height 5-5-5 pixels, row after row (0 is transparent).
struct GumpPicture {
    int width = 0;
    int height = 0;
    std::vector<uint16_t> pixels;

    GumpPicture() = default;
    GumpPicture(int w, int h, uint16_t fill = 0) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}
    uint16_t& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    uint16_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// The extra word of an art of this size.
int32_t GumpArtExtra(int width, int height);
// The record of a picture: each row one run per stretch of equal colour.
std::string EncodeGumpArt(const GumpPicture& picture);
// A run of a hostile record: colour and count as written.
using GumpRun = std::pair<uint16_t, uint16_t>;
// A record from a row table (entries in 4-byte units, as written) and the runs that follow it.
std::string EncodeGumpArtRaw(const std::vector<uint32_t>& rowTable, const std::vector<GumpRun>& runs);
// Adds a picture as art number art of the gump pair.
void AddGumpArt(IndexedFileWriter& gumps, int art, const GumpPicture& picture);

// The colours of a drawn frame: an outer rim, a lighter bevel, the inner face.
struct FrameColours {
    uint16_t rim = 0x0C63;
    uint16_t bevel = 0x39CE;
    uint16_t face = 0x2108;
};
// Adds the nine pieces of a frame (base .. base + 8): corners corner x corner, edges and centre
// tiles of tile pixels; the corners carry a round notch. With ornaments, base + 11 .. base + 18
// are four pairs of small studs (top, left, right, bottom) of the given size.
void AddFrameArts(IndexedFileWriter& gumps, int base, int corner, int tile, const FrameColours& colours,
                  bool ornaments, int ornamentSize = 8);
// Adds a three-state button: base (normal), base + 1 (pressed, darker and shifted by one
// pixel), base + 2 (under the pointer, lighter), each width x height with a bevel.
void AddButtonArts(IndexedFileWriter& gumps, int base, int width, int height, uint16_t colour);
// The three pictures of such a button: normal, pressed, under the pointer.
std::array<GumpPicture, 3> ButtonPictures(int width, int height, uint16_t colour);
// Adds a tiled background: a width x height tile of two colours in a woven pattern that
// repeats seamlessly.
void AddTiledBackground(IndexedFileWriter& gumps, int art, int width, int height, uint16_t light, uint16_t dark);

}  // namespace kvtest
