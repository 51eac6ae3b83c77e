// The art of the sample installation: each land tile and item graphic it holds, by number, with
// its name and its look. The map and the tile data of the sample world name their art from here.
#pragma once

#include <cstdint>
#include <vector>

namespace kvtest {

namespace SampleArt {

// Land tiles (art index = tile number). 0, 1 and 580 are the map code's fallbacks.
constexpr uint16_t LAND_VOID = 0;
constexpr uint16_t LAND_UNUSED = 1;
constexpr uint16_t LAND_GRASS = 3;  // four variants: 3 to 6
constexpr uint16_t LAND_DIRT = 16;  // 16 to 19
constexpr uint16_t LAND_SAND = 32;  // 32 to 35
constexpr uint16_t LAND_ROCK = 48;  // 48 to 51
constexpr uint16_t LAND_WATER = 64;  // 64 to 67
constexpr uint16_t LAND_EDGE = 580;
constexpr int LAND_VARIANTS = 4;

// Item graphics (art index 0x4000 + graphic).
constexpr uint16_t TREE_TRUNK = 0x0100;
constexpr uint16_t TREE_CANOPY = 0x0101;
constexpr uint16_t PINE_TRUNK = 0x0102;
constexpr uint16_t PINE_CANOPY = 0x0103;
constexpr uint16_t WALL_ALONG_X = 0x0200;  // on a cell's north edge, its south face shown
constexpr uint16_t WALL_ALONG_Y = 0x0201;  // on a cell's west edge, its east face shown
constexpr uint16_t DOOR_CLOSED = 0x0210;   // in a wall along x
constexpr uint16_t DOOR_OPEN = 0x0211;     // the same door swung inward, along y
constexpr uint16_t FLOOR_WOOD = 0x0220;
constexpr uint16_t FLOOR_STONE = 0x0221;
constexpr uint16_t ROOF_ALONG_X = 0x0230;
constexpr uint16_t ROOF_ALONG_Y = 0x0231;
constexpr uint16_t FENCE_ALONG_X = 0x0240;
constexpr uint16_t FENCE_ALONG_Y = 0x0241;
constexpr uint16_t LAMP_POST = 0x0250;
constexpr uint16_t SIGN = 0x0260;
// Two chairs the seated pose knows: a stool (seats facing 2) and a chair with a back (seats
// facing 0, its back drawn again over the sitter).
constexpr uint16_t STOOL = 2863;
constexpr uint16_t CHAIR_WITH_BACK = 2896;

}  // namespace SampleArt

enum class Terrain { Void, Grass, Dirt, Sand, Rock, Water };

struct SampleLandTile {
    uint16_t id;
    Terrain terrain;
    int variant;  // 0 to LAND_VARIANTS - 1
    const char* name;
    const char* look;
};

struct SampleGraphic {
    uint16_t graphic;
    const char* name;
    const char* look;
};

// Every land tile and every item graphic of the sample art, in number order.
const std::vector<SampleLandTile>& sampleLandTiles();
const std::vector<SampleGraphic>& sampleGraphics();

}  // namespace kvtest
