#include "world/MapManager.h"

#include <algorithm>
#include <cstdlib>

#include "app/CallRecord.h"
#include "app/KVReport.h"

namespace MapManager {

namespace {

bool g_started = false;
// The first facet's wrap width and height in tiles.
constexpr int WRAP_WIDTH = 5120;
constexpr int WRAP_HEIGHT = 4096;

}  // namespace

void startup() {
    KVReport::message("MapManager::startup: begin.\n");
    g_started = true;
}

bool isStarted() { return g_started; }

void Reset() { CallRecord::note("MapManager::Reset"); }

int GetDistance(const short* a, const short* b) {
    if ((a[0] >= WRAP_WIDTH) != (b[0] >= WRAP_WIDTH)) return 9999;
    int dx = std::abs(a[0] - b[0]), dy = std::abs(a[1] - b[1]);
    if (a[0] < WRAP_WIDTH) {
        dx = std::min(dx, WRAP_WIDTH - dx);
        dy = std::min(dy, WRAP_HEIGHT - dy);
    }
    return std::max(dx, dy);
}

}  // namespace MapManager
