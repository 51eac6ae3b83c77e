// The map facets, blocks and statics. Not built yet beyond its start-up, the view centre and the
// map sizes (the large map's at start).
#pragma once

#include <cstdint>

namespace MapManager {

// Logs "MapManager::startup: begin.\n".
void startup();

bool isStarted();

// Forgets the loaded blocks before another login or shard.
void Reset();

// The view centre: the cell the view is centred on (0, 0, 0 at start).
int32_t viewCenterX();
int32_t viewCenterY();
int32_t viewCenterZ();
// Stores the view centre; x = -1 keeps it.
void SetCenter(int32_t x, int32_t y, int32_t z, int32_t area);

// The map's size in cells, and the part of it that wraps round at its edges.
int32_t mapWidth();
int32_t mapHeight();
int32_t wrapWidth();
int32_t wrapHeight();

// The land tile id of a cell; 0x8001 outside the map (no map is read yet).
int32_t GetLandTile(int32_t x, int32_t y);

// The z of the surface a thing placed in the cell stands on; 0 (no map is read yet).
int32_t GetSurfaceZ(int32_t x, int32_t y);
// Nothing that the mask's flags block lies between the two points; true (no map is read yet).
bool IsLineOfSightClear(int32_t fromX, int32_t fromY, int32_t fromZ, int32_t toX, int32_t toY, int32_t toZ,
                        uint32_t mask);

// The distance in tiles between two points (x, y): the larger of the horizontal and vertical
// distances, each the shorter way round the wrapping map; 9999 when exactly one point lies
// beyond the wrap column.
int GetDistance(const short* a, const short* b);

}  // namespace MapManager
