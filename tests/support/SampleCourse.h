// The sample installation's course map and radar: the overview "mravodep.rle" of the sample
// world (one pixel a cell over the whole 5120 x 4096), "radarcol.mul" with a colour for every
// land tile and item graphic of the art catalogue, the course map's arts (the edit toggle 5016
// off and 5017 on, the clear button 5018, the pin 5020, the compass rose 5021 and the frame
// 5170-5178), and the rolled map that lies beside the start, with its pins for the play shard.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvtest {

class DataSetWriter;
class TileDataWriter;

namespace SampleCourse {

// The rolled map item: its serial in the world, its graphic (a map item by its tile data).
constexpr uint32_t MAP_SERIAL = 0x40000162;
constexpr uint16_t MAP_GRAPHIC = 0x02B0;
constexpr int MAP_X = 76, MAP_Y = 79;
// What the map shows: the world from (0, 0) to (256, 256) as a picture of 128 x 128 pixels.
constexpr uint16_t WORLD_RIGHT = 256, WORLD_BOTTOM = 256, PICTURE_SIZE = 128;
// Its pins in map-picture points (window point less 24, 31): the town, the hilltop, the lake.
struct Pin {
    uint16_t x, y;
    const char* name;
};
const std::vector<Pin>& pins();

// The radar colour of a table entry (0 for the entries the catalogue does not hold).
uint16_t radarColour(int index);

}  // namespace SampleCourse

// The map item's tile data row.
void AddSampleCourseTiles(TileDataWriter& tiles);
// Adds the arts to the data set and writes "mravodep.rle" and "radarcol.mul" into folder;
// false when a file cannot be written.
bool WriteSampleCourse(DataSetWriter& data, const std::string& folder);

}  // namespace kvtest
