// Writes "hues.mul" images: 375 groups, each a 4-byte group header followed by 8 hues of
// 88 bytes (32 little-endian 16-bit colours, a 16-bit range start and end, a 20-byte name).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvtest {

struct HueRecord {
    uint16_t colors[32] = {};
    uint16_t rangeStart = 0;
    uint16_t rangeEnd = 0;
    std::string name;  // its first 20 bytes are written, zero-padded
};

// The whole file for hues 1, 2, ... taken from `hues` (at most 3,000; the hues beyond the
// list are all zero). Every group header holds `groupHeader`.
std::string MakeHueFile(const std::vector<HueRecord>& hues, uint32_t groupHeader = 0);

// A hue whose colour i is base + i (for telling hues apart).
HueRecord MakeCountingHue(uint16_t base, const std::string& name);

}  // namespace kvtest
