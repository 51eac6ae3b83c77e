#include "world/MapManager.h"

#include "app/CallRecord.h"
#include "app/KVReport.h"

namespace MapManager {

namespace {

bool g_started = false;

}  // namespace

void startup() {
    KVReport::message("MapManager::startup: begin.\n");
    g_started = true;
}

bool isStarted() { return g_started; }

void Reset() { CallRecord::note("MapManager::Reset"); }

}  // namespace MapManager
