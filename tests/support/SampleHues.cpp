#include "support/SampleHues.h"

#include <algorithm>
#include <cmath>

#include "support/TempDir.h"

namespace kvtest {

uint16_t SampleHueColour(int hue, int index) {
    // The hue's colour: fully saturated at an angle that turns by the golden angle from one hue
    // to the next, so that neighbouring numbers look apart; mixed half with white, so that even
    // a blue has the lightness a text needs on a dark ground.
    const double angle = std::fmod(double(hue) * 137.50776, 360.0) / 60.0;
    const int sector = int(angle) % 6;
    const double f = angle - std::floor(angle);
    double rgb[3];
    switch (sector) {
        case 0: rgb[0] = 1, rgb[1] = f, rgb[2] = 0; break;
        case 1: rgb[0] = 1 - f, rgb[1] = 1, rgb[2] = 0; break;
        case 2: rgb[0] = 0, rgb[1] = 1, rgb[2] = f; break;
        case 3: rgb[0] = 0, rgb[1] = 1 - f, rgb[2] = 1; break;
        case 4: rgb[0] = f, rgb[1] = 0, rgb[2] = 1; break;
        default: rgb[0] = 1, rgb[1] = 0, rgb[2] = 1 - f; break;
    }
    // The ramp: from three tenths of the tint's light at index 0 to all of it at 31.
    const double level = 0.3 + 0.7 * std::clamp(index, 0, 31) / 31.0;
    uint16_t out = 0;
    for (int c = 0; c < 3; ++c) {
        const int v = std::clamp(int(std::lround(31.0 * (0.5 + 0.5 * rgb[c]) * level)), 1, 31);
        out = uint16_t(out | v << (10 - 5 * c));
    }
    return out;
}

std::vector<HueRecord> SampleHues() {
    std::vector<HueRecord> hues(SAMPLE_HUE_COUNT);
    for (int n = 1; n <= SAMPLE_HUE_COUNT; ++n) {
        HueRecord& h = hues[size_t(n - 1)];
        for (int i = 0; i < 32; ++i) h.colors[i] = SampleHueColour(n, i);
        h.rangeStart = h.colors[0];
        h.rangeEnd = h.colors[31];
        h.name = "hue " + std::to_string(n);
    }
    return hues;
}

bool WriteSampleHues(const std::string& folder) { return writeFile(folder + "/hues.mul", MakeHueFile(SampleHues())); }

}  // namespace kvtest
