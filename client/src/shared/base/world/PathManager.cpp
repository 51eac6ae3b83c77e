#include "world/PathManager.h"

#include "app/KVReport.h"

namespace PathManager {

namespace {

bool g_started = false;

}  // namespace

void startup() {
    KVReport::message("PathManager::startup: begin.\n");
    g_started = true;
}

void shutdown() { g_started = false; }

bool isStarted() { return g_started; }

}  // namespace PathManager
