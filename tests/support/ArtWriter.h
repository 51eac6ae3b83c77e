// Writers of "art.mul" records: land tiles (the 1,012 pixels of the 44 x 44 diamond in a record
// of 2,048 bytes) and item pictures run-length encoded from a pixel matrix and a transparency
// mask, or from runs given one by one (for records no matrix gives, such as hostile ones).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvtest {

// A picture of width x height pixels, row after row, with the pixels that are drawn marked in
// opaque (an opaque pixel may hold 0: it is still drawn).
struct ArtPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint16_t> pixels;
    std::vector<uint8_t> opaque;

    ArtPicture() = default;
    ArtPicture(int32_t w, int32_t h) : width(w), height(h), pixels(size_t(w) * h, 0), opaque(size_t(w) * h, 0) {}
    void set(int32_t x, int32_t y, uint16_t pixel) {
        pixels[size_t(y) * width + x] = pixel;
        opaque[size_t(y) * width + x] = 1;
    }
    uint16_t at(int32_t x, int32_t y) const { return pixels[size_t(y) * width + x]; }
    bool isOpaque(int32_t x, int32_t y) const { return opaque[size_t(y) * width + x] != 0; }
};

// One run of a row: the columns skipped since the previous run (or column 0), then its pixels.
struct ArtRun {
    uint16_t skip = 0;
    std::vector<uint16_t> pixels;
};

// An item record whose rows hold exactly the given runs, each row ended by a run of count 0.
std::string encodeArtRuns(uint16_t width, uint16_t height, const std::vector<std::vector<ArtRun>>& rows,
                          uint32_t header = 0);
// An item record with one run for every stretch of opaque pixels of each row.
std::string encodeItemArt(const ArtPicture& picture, uint32_t header = 0);

// A land record from a 44 x 44 picture: the pixels of the diamond's rows (row r < 22 holds the
// 2r + 2 pixels from column 21 - r, row r >= 22 the 2 (44 - r) pixels from column r - 22), then
// zero bytes up to 2,048.
std::string encodeLandArt(const ArtPicture& picture);
// Whether (x, y) of a 44 x 44 picture is one of the land record's pixels.
bool inLandDiamond(int32_t x, int32_t y);

}  // namespace kvtest
