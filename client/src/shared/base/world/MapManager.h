// The map facets, blocks and statics. Not built yet beyond its start-up.
#pragma once

namespace MapManager {

// Logs "MapManager::startup: begin.\n".
void startup();

bool isStarted();

// Forgets the loaded blocks before another login or shard.
void Reset();

}  // namespace MapManager
