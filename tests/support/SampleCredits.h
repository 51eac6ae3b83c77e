// The sample installation's credits screen: its background (gump art 1280, 640 x 480, a night
// sky fading to a dark horizon with a sprinkle of stars, drawn in code) and a "credits.dat" of
// this project's own text with colour, font and song directives.
#pragma once

#include <string>

namespace kvtest {

class DataSetWriter;

constexpr int SAMPLE_CREDITS_ART = 1280;

void AddSampleCreditsArt(DataSetWriter& data);
// Writes folder/credits.dat; false when it cannot be written.
bool WriteSampleCredits(const std::string& folder);

}  // namespace kvtest
