// The sample installation's "hues.mul": every one of the 3,000 hues a ramp of 32 colours from a
// dim to a light tint of a colour of its own (the hues' colours spread round the colour wheel),
// so that hued texts read on the sample's dark faces and rows and hued art keeps its shading.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/HueFileWriter.h"

namespace kvtest {

constexpr int SAMPLE_HUE_COUNT = 3000;

// Colour index (0 to 31) of hue number hue (1 to 3000), as 5-5-5.
uint16_t SampleHueColour(int hue, int index);
// The hues 1 to 3000.
std::vector<HueRecord> SampleHues();
// Writes "hues.mul" into folder; false when it cannot be written.
bool WriteSampleHues(const std::string& folder);

}  // namespace kvtest
