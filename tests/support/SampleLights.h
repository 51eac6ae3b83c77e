// The sample installation's lights: round light shapes (peak 31) in "lightidx.mul" and
// "light.mul" for the light ids its light sources name, and two light sources of a coloured
// range with their art and tile data: a wall torch (orange) and a brazier (dim orange). The
// lamp post of the sample objects names light id 2.
#pragma once

#include <cstdint>
#include <string>

namespace kvtest {

class DataSetWriter;
class TileDataWriter;

namespace SampleLights {
constexpr int LAMP_POST_LIGHT = 2;
constexpr int WALL_TORCH_LIGHT = 3;
constexpr int BRAZIER_LIGHT = 4;
constexpr int LAMP_POST_RADIUS = 40;
constexpr int WALL_TORCH_RADIUS = 24;
constexpr int BRAZIER_RADIUS = 56;
constexpr uint16_t WALL_TORCH = 2572;  // orange
constexpr uint16_t BRAZIER = 3555;     // dim orange
}  // namespace SampleLights

// The torch's and the brazier's tile-data rows (light sources naming their light ids).
void AddSampleLightTiles(TileDataWriter& tiles);
// Adds the torch's and the brazier's art to the data set and writes the light files into the
// folder.
bool WriteSampleLights(DataSetWriter& data, const std::string& folder);

}  // namespace kvtest
