// The regions of the map. Reading "regions.mul" is not built yet.
#pragma once

namespace RegionManager {

void startup();

void shutdown();

bool isStarted();

}  // namespace RegionManager
