#include "net/WorldStatePackets.h"

#include <cmath>

#include "world/animedit.h"

int32_t DirectionBetweenPoints(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // The angle of the vector in 256ths (-128 to 128, truncated), turned a quarter so that
    // north is 0, then wrapped into 0-255.
    const int32_t a = RadiansToAngle256(float(std::atan2(double(y2 - y1), double(x2 - x1))));
    int32_t d = a + 64;
    if (d < 0) d += 256;
    return d & 0xFF;
}
