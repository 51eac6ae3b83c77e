#include "world/MapManager.h"

#include <algorithm>
#include <cstdlib>

#include "app/CallRecord.h"
#include "app/KVReport.h"

namespace MapManager {

namespace {

bool g_started = false;

// The large map: 6144 x 4096 cells, of which 5120 x 4096 wrap.
constexpr int32_t LARGE_WIDTH = 6144;
constexpr int32_t LARGE_HEIGHT = 4096;
constexpr int32_t LARGE_WRAP_WIDTH = 5120;
constexpr int32_t LARGE_WRAP_HEIGHT = 4096;

int32_t g_centerX = 0;
int32_t g_centerY = 0;
int32_t g_centerZ = 0;
int32_t g_area = -1;

}  // namespace

void startup() {
    KVReport::message("MapManager::startup: begin.\n");
    g_centerX = g_centerY = g_centerZ = 0;
    g_area = -1;
    g_started = true;
}

bool isStarted() { return g_started; }

void Reset() { CallRecord::note("MapManager::Reset"); }

int32_t viewCenterX() { return g_centerX; }
int32_t viewCenterY() { return g_centerY; }
int32_t viewCenterZ() { return g_centerZ; }

void SetCenter(int32_t x, int32_t y, int32_t z, int32_t area) {
    if (x != -1) {
        g_centerX = x;
        g_centerY = y;
        g_centerZ = z;
    }
    g_area = area;
}

int32_t mapWidth() { return LARGE_WIDTH; }
int32_t mapHeight() { return LARGE_HEIGHT; }
int32_t wrapWidth() { return LARGE_WRAP_WIDTH; }
int32_t wrapHeight() { return LARGE_WRAP_HEIGHT; }

int32_t GetLandTile(int32_t, int32_t) { return 0x8001; }

int32_t GetSurfaceZ(int32_t, int32_t) { return 0; }

bool IsLineOfSightClear(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t) { return true; }

int GetDistance(const short* a, const short* b) {
    const int ww = wrapWidth(), wh = wrapHeight();
    if ((a[0] >= ww) != (b[0] >= ww)) return 9999;
    int dx = std::abs(a[0] - b[0]), dy = std::abs(a[1] - b[1]);
    if (a[0] < ww) {
        dx = std::min(dx, ww - dx);
        dy = std::min(dy, wh - dy);
    }
    return std::max(dx, dy);
}

}  // namespace MapManager
