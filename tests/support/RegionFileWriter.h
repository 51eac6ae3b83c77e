// Writer of "regions.mul" in its three layouts (little-endian, records packed):
//   layout 1: records of 58 bytes from offset 0: name[40], number u16, six u16, u32
//   layout 2: the word 0xFACE, then records of 103 bytes: the 58 above, second name[40],
//             u16 a, u16 b, byte
//   layout 3: a word above 0xFACE, then records of 107 bytes: the 58 above, second name[40],
//             u16 a, u16 b, u16 c, byte, u16 d
// Names are written as given, cut at 40 bytes and padded with zeros (a 40-byte name has no
// terminator in the file).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kvtest {

struct RegionRecord {
    std::string name;
    uint16_t number = 0;
    std::array<uint16_t, 6> values{};
    uint32_t extra = 0;  // the 32-bit value after the six
    std::string secondName;
    uint16_t a = 0, b = 0, c = 0;
    uint8_t byte = 0;
    uint16_t d = 0;
};

enum class RegionLayout { Short = 1, Marked = 2, Long = 3 };

// The whole file. mark is the first word of a layout-3 file (above 0xFACE).
std::string MakeRegionFile(RegionLayout layout, const std::vector<RegionRecord>& records, uint16_t mark = 0xFFFF);

}  // namespace kvtest
