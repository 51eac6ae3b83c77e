// The sample installation's appearance screen and starting-city map, drawn in code: the
// screen's frame 1260, the preview frames' rim pieces 3600-3608 (not their middle 3604, the controls' background), the preview's decorations 1800-1804, the
// gender buttons 1805-1810, the map 5528 with its markers 1209 and 1210, and the figure in grey
// (so that hues tint it) laid around the preview's anchor: the bodies, the face arts, legs,
// shirts, the hair styles and the beards. The "citytext" section: block 0, then one block per
// city, each ended by ".END".
#pragma once

#include <string>
#include <vector>

namespace kvtest {

class DataSetWriter;

namespace SampleCreationArt {
// The grey level (0 to 31) of each figure part: hues take the ramp colour of this level.
constexpr int BODY_LEVEL = 20, LEGS_LEVEL = 16, SHIRT_LEVEL = 18, HAIR_LEVEL = 22, BEARD_LEVEL = 24;
constexpr int FIGURE_W = 90, FIGURE_H = 230;
// Where, relative to the anchor, each part surely shows (not covered by the later parts).
constexpr int SKIN_PROBE_X = 45, SKIN_PROBE_Y = 27;    // the face, under the hair and beard
constexpr int SHIRT_PROBE_X = 45, SHIRT_PROBE_Y = 80;  // the chest
constexpr int LEGS_PROBE_X = 35, LEGS_PROBE_Y = 190;   // a leg
constexpr int HAIR_PROBE_X = 45, HAIR_PROBE_Y = 10;    // the top of the head
constexpr int BEARD_PROBE_X = 45, BEARD_PROBE_Y = 42;  // the chin
}  // namespace SampleCreationArt

// The "citytext" entries.
const std::vector<std::u16string>& SampleCityTexts();

void AddSampleCreationArt(DataSetWriter& data);
// Writes "citytext.enu" into folder; false when it cannot be written.
bool WriteSampleCityText(const std::string& folder);

}  // namespace kvtest
