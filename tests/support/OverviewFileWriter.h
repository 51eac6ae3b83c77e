// Writers of the two overview files: "mravodep.rle" (a 32-bit width and height, then run bytes
// over the pixels row after row: top bit clear skips its low 7 bits' count of pixels, top bit
// set marks that many as land) and "radarcol.mul" (65536 little-endian 16-bit colours).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvtest {

// Land on one row of the overview, columns [from, to).
struct LandSpan {
    int row;
    int from;
    int to;
};

// The overview file of a width x height picture whose land is the spans (in any order; spans
// that overlap count once). Pixels after the last land are not written.
std::string MakeOverviewFile(uint32_t width, uint32_t height, std::vector<LandSpan> spans);
// The same from a row-major mask of width x height ('#' or any non-zero byte is land).
std::string MakeOverviewFileFromMask(uint32_t width, uint32_t height, const std::string& mask);

// The radar colour table's bytes, one entry per colour as given (a short table for tests).
std::string MakeRadarColourFile(const std::vector<uint16_t>& colours);

}  // namespace kvtest
