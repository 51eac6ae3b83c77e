// The sample installation's objects: tile data ("tiledata.mul") for every land tile and item
// graphic of the art catalogue, dynamic items with art of their own (a backpack, a pile of gold
// coins whose picture grows with the amount, a notice board and a dye tub), and a small house
// multi.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/MultiWriter.h"
#include "support/TileDataWriter.h"

namespace kvtest {

class DataSetWriter;

namespace SampleObjects {

constexpr uint16_t BACKPACK = 0x0270;
// The coin pile's art: one coin, a few (2-5) and a heap (6 or more), at 3821, 3822 and 3823.
constexpr uint16_t COIN_PILE = 3821;
// A notice board on two posts (a use request shows its notice) and a tub of dye (a use request
// asks for a hue).
constexpr uint16_t NOTICE_BOARD = 0x02A0;
constexpr uint16_t DYE_TUB = 0x02A1;
constexpr int HOUSE_MULTI = 1;
// An animated flame in a brazier: FLAME_FRAMES pictures at FLAME and the graphics after it,
// cycled by its "animdata.mul" entry every FLAME_INTERVAL ticks; a light source.
constexpr uint16_t FLAME = 0x0290;
constexpr int FLAME_FRAMES = 4;
constexpr int FLAME_INTERVAL = 2;

}  // namespace SampleObjects

// The tile data of the sample installation.
TileDataWriter sampleTileData();
// Its row of a catalogue graphic, and of a land tile (rows never set are empty).
ItemTile sampleItemRow(uint16_t graphic);
LandTile sampleLandRow(uint16_t tile);
// The parts of the small house: the multi item's own graphic first, then floors, walls, a
// door, roofs and one record with flags 0 that no component comes from.
const std::vector<MultiPart>& sampleHouseParts();

// Adds the items' art and the house to the data set and writes "tiledata.mul" and
// "animdata.mul" into the folder.
bool WriteSampleObjects(DataSetWriter& data, const std::string& folder);

}  // namespace kvtest
