/*
 * Builds a hue file image in memory: MakeHueFile lays out a fixed number of groups through two
 * little-endian helpers, and MakeCountingHue makes recognisable records to feed it.
 */
#include "support/HueFileWriter.h"

namespace kvtest {

namespace {
void PutU16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}
void PutU32(std::string& out, uint32_t v) {
    PutU16(out, static_cast<uint16_t>(v & 0xFFFF));
    PutU16(out, static_cast<uint16_t>(v >> 16));
}
}  // namespace

std::string MakeHueFile(const std::vector<HueRecord>& hues, uint32_t groupHeader) {
    constexpr int kGroups = 375;
    constexpr int kPerGroup = 8;
    std::string out;
    out.reserve(kGroups * (4 + kPerGroup * 88));
    const HueRecord blank;
    for (int g = 0; g < kGroups; ++g) {
        PutU32(out, groupHeader);
        for (int k = 0; k < kPerGroup; ++k) {
            // Group 2, slot 3 gives index 19, which is hue 20 as hues count from 1.
            const size_t index = static_cast<size_t>(g * kPerGroup + k);
            const HueRecord& h = index < hues.size() ? hues[index] : blank;
            for (uint16_t c : h.colors) {
                PutU16(out, c);
            }
            PutU16(out, h.rangeStart);
            PutU16(out, h.rangeEnd);
            std::string name = h.name.substr(0, 20);
            // The name field is always 20 bytes, so a name of 20 or more has no zero after it.
            name.resize(20, '\0');
            out += name;
        }
    }
    return out;
}

HueRecord MakeCountingHue(uint16_t base, const std::string& name) {
    HueRecord h;
    for (int i = 0; i < 32; ++i) {
        // Wraps at 65536: base 65530 gives colour 6 the value 0.
        h.colors[i] = static_cast<uint16_t>(base + i);
    }
    h.rangeStart = base;
    h.rangeEnd = static_cast<uint16_t>(base + 31);
    h.name = name;
    return h;
}

}  // namespace kvtest
