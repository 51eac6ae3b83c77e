// The sample world: an island of 128 x 128 cells in the first 16 block columns of the large
// map, drawn in code (the same world on every run). A grass island lies in a water border at
// least 20 cells wide; hills of grass and rock rise to z 40 in the north-west; a lake with sand
// shores lies in the north-east; a dirt road comes down from the hills to a small town of
// houses (a stool and a chair with a back in the first), fences, trees, a lamp post, a sign
// with a notice board and a dye tub by it, and a brazier burning in the garden. Its land and statics name the art catalogue's
// tiles and graphics; its start position is SampleStart.h's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/IndexedFileWriter.h"

namespace kvtest {

namespace SampleWorld {
constexpr int WIDTH = 128;
constexpr int HEIGHT = 128;
// The map file holds these block columns whole (down the large map's 512 blocks).
constexpr int BLOCK_COLUMNS = 16;
constexpr int BLOCKS_DOWN = 512;
constexpr int WATER_Z = -5;
// The island lies inside [ISLAND_MIN, ISLAND_MAX] on both axes.
constexpr int ISLAND_MIN = 20;
constexpr int ISLAND_MAX = 107;

struct Place {
    int x;
    int y;
};
constexpr Place HILLTOP{44, 44};
constexpr int HILLTOP_Z = 40;
constexpr Place LAKE{86, 46};
// A cell of the road between the hills and the town.
constexpr Place ROAD{50, 77};
}  // namespace SampleWorld

struct SampleLandCell {
    uint16_t tile;
    int8_t z;
};
// The land of a cell of the sample world (water outside it).
SampleLandCell sampleLandAt(int x, int y);

struct SampleStatic {
    int x;
    int y;
    int z;
    uint16_t graphic;
};
// The statics, in the order they are written.
const std::vector<SampleStatic>& sampleStatics();

// Whether a cell stops a walker: water or void land, or a static of an impassable graphic
// (creatures aside; see sampleCreatures). Cells outside the world block.
bool sampleCellBlocks(int x, int y);
// The height a walker stands at in an open cell: the land's surface (on a slope the mean of the
// two opposite corners that differ least, rounded down), raised to the top of a floor there.
int sampleStandZ(int x, int y);
// From the start point, this many cells in the start direction (east) are open.
namespace SampleWorld {
constexpr int START_PATH_DIRECTION = 2;
constexpr int START_PATH_CELLS = 12;
}  // namespace SampleWorld

// The people of the town, which stand in the way of walkers, and the things lying about.
struct SampleCreature {
    uint32_t serial;
    uint16_t body;
    int x;
    int y;
    int z;
    uint8_t direction;
    uint16_t hue;
    const char* name;
};
const std::vector<SampleCreature>& sampleCreatures();
// The player's pet among them, which the player may rename.
constexpr uint32_t SAMPLE_PET = 0x00000104;

struct SampleItem {
    uint32_t serial;
    uint16_t graphic;
    uint16_t amount;
    int x;
    int y;
    int z;
    uint16_t hue;
    const char* name;
};
const std::vector<SampleItem>& sampleItems();
// The serials of the notice board and the dye tub among them.
constexpr uint32_t SAMPLE_NOTICE_BOARD = 0x40000103;
constexpr uint32_t SAMPLE_DYE_TUB = 0x40000104;
// The two books near the start (SampleBooks.h).
constexpr uint32_t SAMPLE_HISTORY_BOOK = 0x40000150;
constexpr uint32_t SAMPLE_JOURNAL = 0x40000151;

// Puts the world's map blocks and statics into the data set, and writes the map-block check's
// table for that map into folder; false when the table cannot be written.
bool AddSampleWorld(DataSetWriter& data, const std::string& folder);

}  // namespace kvtest
