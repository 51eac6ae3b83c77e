#include "world/RegionManager.h"

#include "app/CallRecord.h"

namespace RegionManager {

namespace {

bool g_started = false;

}  // namespace

void startup() {
    CallRecord::note("RegionManager::startup");
    g_started = true;
}

void shutdown() {
    CallRecord::note("RegionManager::shutdown");
    g_started = false;
}

bool isStarted() { return g_started; }

}  // namespace RegionManager
