// Path finding for the player. Not built yet beyond its start-up.
#pragma once

namespace PathManager {

// Logs "PathManager::startup: begin.\n"; no path is active.
void startup();

void shutdown();

bool isStarted();

}  // namespace PathManager
