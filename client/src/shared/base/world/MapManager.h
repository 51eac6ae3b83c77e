// The map facets, blocks and statics. Not built yet beyond its start-up.
#pragma once

namespace MapManager {

// Logs "MapManager::startup: begin.\n".
void startup();

bool isStarted();

// Forgets the loaded blocks before another login or shard.
void Reset();

// The distance in tiles between two points (x, y): the larger of the horizontal and vertical
// distances, each the shorter way round the wrapping map; 9999 when exactly one point lies
// beyond the wrap column. The facets are not built yet: the first facet's wrap size holds.
int GetDistance(const short* a, const short* b);

}  // namespace MapManager
