/*
 * Computes a small island from formulas and fixed lists, and writes it as map, statics and a check
 * table. sampleLandAt is the root: it works out a cell's tile and height from its coordinates
 * alone. The statics are built on top of it, and the walker's table combines both, so the files
 * written and the answers of sampleCellBlocks and sampleStandZ come from the same source. Lists
 * and tables are made at their first use and kept. Nothing is random: the cell hash gives the same
 * world in each run.
 */
#include "support/SampleWorld.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cmath>

#include "support/ArtCatalogue.h"
#include "support/MapCheckTable.h"
#include "support/SampleCourse.h"
#include "support/SampleCreatures.h"
#include "support/SampleBoard.h"
#include "support/SampleBooks.h"
#include "support/SampleObjects.h"
#include "support/SampleScrolls.h"
#include "support/SampleStart.h"
#include "support/TempDir.h"

namespace kvtest {

namespace {

using namespace SampleArt;
using SampleWorld::Place;

// A fixed hash of a cell, for tile variants and the scattered trees.
uint32_t cellHash(int x, int y) {
    // The arithmetic is unsigned, so it wraps on overflow, and negative coordinates are accepted
    // too.
    uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

// Relies on the variants of a land kind having consecutive numbers, beginning at first.
uint16_t variant(uint16_t first, int x, int y) { return uint16_t(first + cellHash(x, y) % LAND_VARIANTS); }

// The coast: a rounded square round the middle whose radius swings by 3 cells with the angle.
double coastDistance(int x, int y, double& radius) {
    const double dx = x - 63.5, dy = y - 63.5;
    // The sine makes three bulges round the island: the radius is 41 straight towards smaller y
    // and 35 straight towards larger y.
    radius = 38.0 + 3.0 * std::sin(3.0 * std::atan2(dy, dx));
    // The fourth power gives the square shape: a point 30 cells off in both x and y counts as
    // about 35.7 away, where the plain distance would be 42.4.
    return std::pow(dx * dx * dx * dx + dy * dy * dy * dy, 0.25);
}

constexpr int HILL_RADIUS = 15;
constexpr int ROCK_FROM_Z = 24;
constexpr double LAKE_RADIUS = 6.0;
constexpr double LAKE_SHORE = 8.0;

// The path ends at row 76 because the street takes over at row 77.
bool onRoad(int x, int y) {
    const bool mainStreet = y >= 77 && y <= 78 && x >= 32 && x <= 91;
    const bool hillPath = x >= 44 && x <= 45 && y >= 57 && y < 77;
    return mainStreet || hillPath;
}

// The town's ground, where no tree grows.
bool inTown(int x, int y) { return x >= 58 && x <= 94 && y >= 66 && y <= 90; }

void addHouse(std::vector<SampleStatic>& out, int x0, int y0, int x1, int y1, int doorX, bool doorNorth,
              uint16_t floor) {
    constexpr int ROOF_Z = 20;
    // The far walls stand one cell beyond the floor. The house from (66, 70) to (70, 74) has walls
    // on rows 70 and 75 and on columns 66 and 71, and its south door is at (68, 75). A doorX
    // outside x0 to x1 would leave the house without a door.
    const int doorY = doorNorth ? y0 : y1 + 1;
    for (int x = x0; x <= x1; ++x) {
        for (const int y : {y0, y1 + 1}) {
            out.push_back({x, y, 0, uint16_t(x == doorX && y == doorY ? DOOR_CLOSED : WALL_ALONG_X)});
        }
    }
    for (int y = y0; y <= y1; ++y) {
        out.push_back({x0, y, 0, WALL_ALONG_Y});
        out.push_back({x1 + 1, y, 0, WALL_ALONG_Y});
    }
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            out.push_back({x, y, 0, floor});
            out.push_back({x, y, ROOF_Z, uint16_t((x - x0) % 2 == 0 ? ROOF_ALONG_X : ROOF_ALONG_Y)});
        }
    }
}

std::vector<SampleStatic> makeStatics() {
    std::vector<SampleStatic> out;
    // The doors face the street on rows 77 and 78: the northern houses open on row 75, the
    // southern ones on row 81.
    addHouse(out, 66, 70, 70, 74, 68, false, FLOOR_WOOD);
    addHouse(out, 76, 70, 80, 74, 78, false, FLOOR_WOOD);
    addHouse(out, 70, 81, 74, 85, 72, true, FLOOR_STONE);
    addHouse(out, 82, 81, 86, 85, 84, true, FLOOR_STONE);
    // A fenced garden west of the southern houses.
    for (int x = 60; x <= 64; ++x) {
        out.push_back({x, 81, 0, FENCE_ALONG_X});
        out.push_back({x, 87, 0, FENCE_ALONG_X});
    }
    // As with the houses, the far fences stand one cell beyond the enclosed ground, on column 65
    // and row 87.
    for (int y = 81; y <= 86; ++y) {
        out.push_back({60, y, 0, FENCE_ALONG_Y});
        out.push_back({65, y, 0, FENCE_ALONG_Y});
    }
    out.push_back({63, 82, 0, SampleObjects::FLAME});  // a brazier burning in the garden
    out.push_back({62, 84, 0, TREE_TRUNK});
    out.push_back({62, 84, 0, TREE_CANOPY});
    // A stool and a chair with a back in the first house.
    out.push_back({67, 72, 0, STOOL});
    out.push_back({69, 72, 0, CHAIR_WITH_BACK});
    out.push_back({74, 76, 0, LAMP_POST});
    out.push_back({67, 76, 0, SIGN});
    // Trees on the grass outside the town; pines on the hills' slopes.
    for (int y = 0; y < SampleWorld::HEIGHT; ++y) {
        for (int x = 0; x < SampleWorld::WIDTH; ++x) {
            const SampleLandCell land = sampleLandAt(x, y);
            // Sand, rock, dirt and water have other tiles, so this test alone keeps trees off the
            // beaches and the bare hilltop.
            const bool grass = land.tile >= LAND_GRASS && land.tile < LAND_GRASS + LAND_VARIANTS;
            if (!grass || inTown(x, y) || onRoad(x, y) || (x == SampleStart::X && y == SampleStart::Y)) continue;
            // A roll from 0 to 99: on ground of height 6 or more, 12 values in 100 give a pine,
            // and lower down 3 in 100 give a tree. Trunk and canopy share a cell and height and
            // are added as a pair.
            const uint32_t roll = cellHash(x, y) / 7 % 100;
            if (land.z >= 6 && roll < 12) {
                out.push_back({x, y, land.z, PINE_TRUNK});
                out.push_back({x, y, land.z, PINE_CANOPY});
            } else if (land.z < 6 && roll < 3) {
                out.push_back({x, y, land.z, TREE_TRUNK});
                out.push_back({x, y, land.z, TREE_CANOPY});
            }
        }
    }
    return out;
}

// Bits of the tile-data flags, tested on land and item rows alike.
constexpr uint32_t IMPASSABLE = 0x40;
constexpr uint32_t SURFACE = 0x200;

bool inWorld(int x, int y) { return x >= 0 && y >= 0 && x < SampleWorld::WIDTH && y < SampleWorld::HEIGHT; }

// Rounds down for negative sums as well: -3 gives -2, where plain division would give -1.
int floorHalf(int sum) { return sum >= 0 ? sum / 2 : -((-sum + 1) / 2); }

// What each cell holds for a walker, worked out once from the land and the statics.
struct WalkCells {
    // Both vectors are indexed by y * WIDTH + x, row after row, unlike the map file's blocks,
    // which run down the columns.
    std::vector<uint8_t> blocks;
    std::vector<int8_t> standZ;
};

const WalkCells& walkCells() {
    // The lambda runs once, at the first call. It may use sampleLandAt and sampleStatics, but must
    // not call sampleCellBlocks or sampleStandZ, which would re-enter this initialisation.
    static const WalkCells cells = [] {
        WalkCells c;
        const size_t n = size_t(SampleWorld::WIDTH) * SampleWorld::HEIGHT;
        c.blocks.assign(n, 0);
        c.standZ.assign(n, 0);
        for (int y = 0; y < SampleWorld::HEIGHT; ++y) {
            for (int x = 0; x < SampleWorld::WIDTH; ++x) {
                const size_t i = size_t(y) * SampleWorld::WIDTH + size_t(x);
                const SampleLandCell land = sampleLandAt(x, y);
                c.blocks[i] = (sampleLandRow(land.tile).flags & IMPASSABLE) ? 1 : 0;
                // The heights of the cell's four corners. On the last column or row the neighbour
                // lies outside the world, which sampleLandAt answers with water.
                const int z0 = land.z, z1 = sampleLandAt(x + 1, y).z, z2 = sampleLandAt(x + 1, y + 1).z,
                          z3 = sampleLandAt(x, y + 1).z;
                // Averages the diagonal whose ends differ least, the first one on a tie. For z0 =
                // 10, z1 = 4, z2 = 9 and z3 = 0 the differences are 1 and 4, so the result is
                // floorHalf(19) = 9.
                c.standZ[i] = int8_t(std::abs(z0 - z2) <= std::abs(z1 - z3) ? floorHalf(z0 + z2) : floorHalf(z1 + z3));
            }
        }
        for (const SampleStatic& s : sampleStatics()) {
            // There is no range check, so a static in the list has to lie inside the world.
            const size_t i = size_t(s.y) * SampleWorld::WIDTH + size_t(s.x);
            const ItemTile row = sampleItemRow(s.graphic);
            // One impassable static blocks the cell for good. A passable surface lifts the
            // standing height only if its base is no higher than the height so far, so a roof at
            // 20 above a floor near 0 changes nothing. Stacked surfaces therefore have to be
            // listed from the bottom up.
            if (row.flags & IMPASSABLE) c.blocks[i] = 1;
            else if ((row.flags & SURFACE) && s.z <= c.standZ[i]) c.standZ[i] = int8_t(std::max<int>(c.standZ[i], s.z + row.height));
        }
        return c;
    }();
    return cells;
}

}  // namespace

bool sampleCellBlocks(int x, int y) {
    // The range test comes first and keeps the index valid; cells outside the world count as
    // blocked.
    return !inWorld(x, y) || walkCells().blocks[size_t(y) * SampleWorld::WIDTH + size_t(x)] != 0;
}

int sampleStandZ(int x, int y) {
    return inWorld(x, y) ? walkCells().standZ[size_t(y) * SampleWorld::WIDTH + size_t(x)] : SampleWorld::WATER_Z;
}

// The first serial is the same as SampleShop::VENDOR but is written out as a number here, so the
// two have to change together.
const std::vector<SampleCreature>& sampleCreatures() {
    static const std::vector<SampleCreature> creatures{
        {0x00000101, uint16_t(SampleCreatures::MALE), 72, 79, 0, 4, 0x83EA, "Brannoc the smith"},
        {0x00000102, uint16_t(SampleCreatures::FEMALE), 81, 76, 0, 2, 0x83F1, "Mirela"},
        {0x00000103, uint16_t(SampleCreatures::MALE), 63, 77, 0, 6, 0x8405, "Old Tamsin"},
        // The player's pet, north-west of the start and clear of the street.
        {SAMPLE_PET, uint16_t(SampleCreatures::MOUNT_BODY), 74, 75, 0, 4, 0, "Bramble"},
    };
    return creatures;
}

// Most places are plain numbers chosen round the start at (76, 78), so moving SampleStart does not
// move them along.
const std::vector<SampleItem>& sampleItems() {
    static const std::vector<SampleItem> items{
        {0x40000101, SampleObjects::BACKPACK, 1, 78, 79, 0, 0, "a backpack"},
        {0x40000102, SampleObjects::COIN_PILE, 25, 79, 80, 0, 0, "25 gold coins"},
        // By the town sign, west of the street the runs walk.
        {SAMPLE_NOTICE_BOARD, SampleObjects::NOTICE_BOARD, 1, 68, 77, 0, 0, "a notice board"},
        {SAMPLE_DYE_TUB, SampleObjects::DYE_TUB, 1, 69, 76, 0, 0, "a dye tub"},
        // Three command scrolls south of the start, by the street.
        {SampleScrolls::PLACE_SCROLL_SERIAL, SampleScrolls::PLACE_SCROLL, 1, 75, 80, 0, 0, "a scroll of marking"},
        {SampleScrolls::PLAIN_SCROLL_SERIAL, SampleScrolls::PLAIN_SCROLL, 1, 76, 80, 0, 0, "a scroll of calling"},
        {SampleScrolls::CREATURE_SCROLL_SERIAL, SampleScrolls::CREATURE_SCROLL, 1, 77, 80, 0, 0, "a scroll of naming"},
        // Beside the start: a rolled map of the island (its course map shows the town, the
        // hilltop and the lake).
        {SampleCourse::MAP_SERIAL, SampleCourse::MAP_GRAPHIC, 1, SampleCourse::MAP_X, SampleCourse::MAP_Y, 0, 0,
         "a rolled map"},
        // South-west of the start, off the street.
        {SAMPLE_HISTORY_BOOK, SampleBooks::HISTORY_GRAPHIC, 1, 74, 80, 0, 0, "A History of Tarnwick"},
        {SAMPLE_JOURNAL, SampleBooks::JOURNAL_GRAPHIC, 1, 76, 81, 0, 0, "A blank journal"},
        // North-east of the start: the bulletin board and its messages (SampleBoard.h).
        {SampleBoard::BOARD_SERIAL, SampleBoard::BOARD_GRAPHIC, 1, SampleBoard::BOARD_X, SampleBoard::BOARD_Y, 0, 0,
         "a bulletin board"},
    };
    return items;
}

// The first match wins, from the sea inwards: a road gives way to beach and lake, and the lake
// cuts into a hill. Any coordinates are allowed.
SampleLandCell sampleLandAt(int x, int y) {
    const SampleLandCell water{variant(LAND_WATER, x, y), int8_t(SampleWorld::WATER_Z)};
    if (x < 0 || y < 0 || x >= SampleWorld::WIDTH || y >= SampleWorld::HEIGHT) return water;
    double radius = 0;
    const double d = coastDistance(x, y, radius);
    if (d >= radius) return water;
    if (d >= radius - 2) return {variant(LAND_SAND, x, y), 0};

    const double lake = std::hypot(x - SampleWorld::LAKE.x, y - SampleWorld::LAKE.y);
    if (lake < LAKE_RADIUS) return water;
    if (lake < LAKE_SHORE) return {variant(LAND_SAND, x, y), 0};

    int z = 0;
    const double hill = std::hypot(x - SampleWorld::HILLTOP.x, y - SampleWorld::HILLTOP.y) / HILL_RADIUS;
    // A dome: halfway out, hill is 0.5 and the height is three quarters of HILLTOP_Z; at the
    // radius it reaches 0.
    if (hill < 1.0) z = int(std::lround(SampleWorld::HILLTOP_Z * (1.0 - hill * hill)));
    // Comes before the rock test, so a road stays dirt on high ground while keeping the hill's
    // height.
    if (onRoad(x, y)) return {variant(LAND_DIRT, x, y), int8_t(z)};
    if (z >= ROCK_FROM_Z) return {variant(LAND_ROCK, x, y), int8_t(z)};
    return {variant(LAND_GRASS, x, y), int8_t(z)};
}

// makeStatics must not call this function or the walker's table, since both wait for its result.
const std::vector<SampleStatic>& sampleStatics() {
    static const std::vector<SampleStatic> statics = makeStatics();
    return statics;
}

bool AddSampleWorld(DataSetWriter& data, const std::string& folder) {
    constexpr int blocksDown = SampleWorld::BLOCKS_DOWN;
    MapFileWriter& map = data.map();
    std::array<MapCell, 64> cells;
    for (int bx = 0; bx < SampleWorld::BLOCK_COLUMNS; ++bx) {
        for (int by = 0; by < blocksDown; ++by) {
            for (int i = 0; i < 64; ++i) {
                // Cells run row by row inside a block: i = 10 is column 2 of row 1.
                const SampleLandCell c = sampleLandAt(bx * 8 + i % 8, by * 8 + i / 8);
                cells[size_t(i)] = MapCell{c.tile, c.z};
            }
            // Blocks are numbered down each column first, so the next column starts blocksDown
            // further on. The statics below are given the same blocksDown to match.
            map.setBlock(bx * blocksDown + by, 0, cells);
        }
    }
    StaticsFileWriter statics;
    for (const SampleStatic& s : sampleStatics()) statics.addAt(s.x, s.y, s.z, s.graphic, 0, blocksDown);
    statics.writeInto(data.pair("staidx0.mul"), SampleWorld::BLOCK_COLUMNS * blocksDown);
    // Has to come after the last setBlock, because the table is computed from the finished map
    // bytes. The result reports just the writing of this file.
    return writeFile(folder + "/" + MAP_CHECK_NAME, makeMapCheckTable(map.bytes()));
}

}  // namespace kvtest
