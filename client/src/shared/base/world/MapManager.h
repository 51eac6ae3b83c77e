// The map: which facet is shown and how large it is, the view centre, the land cells of the map
// blocks ("map0.mul") and the static scenery of the statics records ("staidx0.mul",
// "statics0.mul"), the queries other modules ask of the ground, and the map-block check.
//
// Around the view centre two windows are kept filled: land draw items for the 37 x 37 cells
// centred on it, and pooled static objects for the 6 x 6 map blocks around it. In the wrapping
// part of the map (x below the wrap width) cells wrap at its edges; items beside the view keep
// their unwrapped position and take their data from the wrapped cell.
//
// A block the data cache cannot give (past the file's end, or a bad index) reads as the void
// block: tile 0x8001 at z 0 in every cell.
#pragma once

#include <cstddef>
#include <cstdint>

namespace MapManager {

constexpr int32_t BLOCK_SIZE = 196;
constexpr int32_t VOID_TILE = 0x8001;
// The tile of the cells outside the separate area while the view centre is in it.
constexpr int32_t OUTSIDE_AREA_TILE = 580;
// The check's table of expected fingerprints, one 4-bit entry per block of the large map.
constexpr const char* CHECK_TABLE_NAME = "mapcheck.mul";
constexpr int32_t CHECK_TABLE_SIZE = 196608;

// Logs "MapManager::startup: begin.\n"; centre 0, 0, 0, the large map, no statics window, no
// area number.
void startup();
// Back to the never-started state (the hashed blocks and the check included).
void shutdown();
bool isStarted();

// Facet 2 is the small map; every other number counts as 0, the large map. A change empties
// the windows (draw map flushed) and resets walking.
void SetFacet(int32_t facet);
int32_t facet();
// Empties the windows before another login or shard.
void Reset();
// Forgets every loaded block (the statics window's statics released, no corner, no area) so
// that every block loads again; returns the area number it had.
int32_t ForgetLoadedBlocks();

// The view centre: the cell the view is centred on.
int32_t viewCenterX();
int32_t viewCenterY();
int32_t viewCenterZ();
int32_t areaNumber();
// Stores the centre (x = -1 keeps it) and the area; refills the windows when the player is
// placed in the world.
void SetCenter(int32_t x, int32_t y, int32_t z, int32_t area);
// A step: moves the centre, wrapping it (and shifting every draw item) in the wrapping part.
void MoveCenter(int32_t dx, int32_t dy, int32_t z);
// Adds the offset to every draw item of the draw map and lists each again; the statics window
// moves with them.
void ShiftDrawItems(int32_t dx, int32_t dy);
// Fills the land and statics windows around the centre and updates the below-ground state.
void RefreshView();

// The map's size in cells, and the part of it that wraps round at its edges.
int32_t mapWidth();
int32_t mapHeight();
int32_t wrapWidth();
int32_t wrapHeight();

// The land tile id of a cell after the season's translation; 0x8001 outside the map.
int32_t GetLandTile(int32_t x, int32_t y);
// The land tile (low 15 bits) that a land item listed at (x, y) shows: the wrapped cell's
// while the centre is in the wrapping part, else 580 outside the separate area.
int32_t GetShownLandTile(int32_t x, int32_t y);
// The land z of a cell, through the map-block check. While the centre is in the wrapping part
// x and y wrap by its size; a cell still outside the map reads 0.
int8_t GetLandZ(int32_t x, int32_t y);
// The corner heights of a cell: (x, y), (x + 1, y), (x + 1, y + 1), (x, y + 1). The result is
// overwritten by the next call.
const int8_t* GetCornerZs(int32_t x, int32_t y);
// The height a thing placed in the cell stands on: the land (the mean of corners 1 and 3, 0
// below ground) or the top of the highest shown object there.
int32_t GetSurfaceZ(int32_t x, int32_t y);
// The block's 196 bytes (the void block when the cache has none).
const uint8_t* GetMapBlock(int32_t index);
// The block's statics record, its length in bytes and its extra value; null when none.
const uint8_t* GetStaticsBlock(int32_t index, int32_t* size, int32_t* extra);

struct MapPoint {
    int16_t x = 0;
    int16_t y = 0;
};
// The larger of the x and y distances, across the wrap when both points wrap; 9999 when one
// lies in the separate area and the other does not.
int32_t GetDistance(MapPoint p, MapPoint q);
int32_t GetDistanceTo(MapPoint p, int32_t x, int32_t y);
// The same for two points given as (x, y) pairs.
int GetDistance(const short* a, const short* b);
// No placed object whose tile flags meet the mask stands on a cell strictly between the ends.
bool IsLineOfSightClear(int32_t fromX, int32_t fromY, int32_t fromZ, int32_t toX, int32_t toY, int32_t toZ,
                        uint32_t mask);

// Set while the view centre lies more than 16 below the land at the centre cell; the draw
// lists hide what lies above the cut level then.
bool isBelowGround();
int32_t cutLevel();

// The statics window: its corner block (-9999 when there is none) and the blocks it holds.
int32_t staticsCornerX();
int32_t staticsCornerY();
int32_t loadedStaticsBlocks();

// The map-block check, switched on by the server for the rest of the run: each block whose
// heights are read is hashed once (MD5) and reported when its fingerprint differs from the
// table's. The table is read from CHECK_TABLE_NAME when the check is switched on; with no
// table (or one of the wrong size) nothing is reported.
void EnableMapCheck();
bool mapCheckEnabled();
int32_t hashedBlockCount();
// The fingerprint of a block's bytes: for an even block index the high 4 bits of the digest's
// first byte, for an odd one the low 4 bits of its last byte.
int32_t BlockFingerprint(int32_t index, const uint8_t* bytes);

// The calls into windows and the connection, set by their modules (tests put recorders in).
struct MapLinks {
    bool (*radarOpen)() = nullptr;
    void (*renderRadar)() = nullptr;
    void (*closeAllEffects)() = nullptr;
    // The report of a block whose fingerprint differs: packet 0xC5 sent on the game connection.
    void (*reportBlock)(int32_t index, const uint8_t* bytes) = nullptr;
};
MapLinks& MapLink();
void ResetMapLinks();

// The server rectangle: the four values the login confirm and the server change give, in
// their packet order; the map code limits the loaded blocks to them.
void SetServerRect(const uint16_t values[4]);
const uint16_t* serverRect();

}  // namespace MapManager
