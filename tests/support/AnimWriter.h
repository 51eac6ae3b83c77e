// Writers of the animation files: records of "anim.mul" (a palette of 256 5-5-5 colours, the
// frame count, frame offsets counted from the count field, and per frame its centre, size and
// runs of palette bytes ending at the word 0x7FFF7FFF), a run encoder from a picture, the
// animated-item table "animdata.mul" and the step table "animinfo.mul".
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kvtest {

// One run: n = pixels.size() palette bytes on row dy from column dx (both from the anchor).
struct AnimRunSpec {
    int32_t dx = 0;
    int32_t dy = 0;
    std::vector<uint8_t> pixels;
};

struct AnimFrameSpec {
    int16_t centreX = 0;
    int16_t centreY = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    std::vector<AnimRunSpec> runs;
    bool endMarker = true;  // false leaves the frame without its end word
};

// A picture of palette bytes; a cell of -1 is not covered by any run.
struct AnimPicture {
    AnimPicture(int32_t w, int32_t h) : width(w), height(h), cells(size_t(w) * size_t(h), -1) {}
    void set(int32_t x, int32_t y, int16_t v) {
        if (x >= 0 && y >= 0 && x < width && y < height) cells[size_t(y) * size_t(width) + size_t(x)] = v;
    }
    int16_t at(int32_t x, int32_t y) const { return cells[size_t(y) * size_t(width) + size_t(x)]; }
    int32_t width;
    int32_t height;
    std::vector<int16_t> cells;
};

// The header word of a run: n in bits 0-11, dy in 12-21, dx in 22-31 (10-bit two's complement).
uint32_t animRunHeader(int32_t n, int32_t dy, int32_t dx);
// The covered cells of the picture as runs, row by row from the top, each run one stretch of a
// row (at most 4095 pixels); the picture's cell (anchorX, anchorY) is the anchor point.
std::vector<AnimRunSpec> encodeAnimRuns(const AnimPicture& picture, int32_t anchorX, int32_t anchorY);
// A frame of the picture whose anchor is the middle of its bottom edge: centre x is width / 2,
// centre y 0, so the frame spans the rows above the anchor.
AnimFrameSpec animFrameFromPicture(const AnimPicture& picture);

// The bytes of a record; a frame left empty gets offset 0.
std::string animRecord(const std::array<uint16_t, 256>& palette, const std::vector<std::optional<AnimFrameSpec>>& frames);

// One animated-item entry.
struct AnimDataSpec {
    std::vector<int8_t> offsets;  // at most 64 are written
    uint8_t frameIndex = 0;
    uint8_t frameCount = 0;
    uint8_t interval = 0;
    uint8_t startPhase = 0;
};
// "animdata.mul": 2048 groups of a 4-byte header and 8 entries of 68 bytes; groups past the
// last are left out when groups is smaller.
std::string animDataFile(const std::map<int, AnimDataSpec>& entries, int groups = 2048);

// "animinfo.mul": two signed bytes per body (frames per step walking, running), 1000 bodies;
// bodies not given get the default pair.
std::string animInfoFile(const std::map<int, std::pair<int8_t, int8_t>>& rows, std::pair<int8_t, int8_t> fallback);

}  // namespace kvtest
