// The distance between two map points on the large map, whose first 5120 x 4096 cells wrap.
#include <gtest/gtest.h>

#include "world/MapManager.h"

namespace {

TEST(MapDistanceTest, TheLargerAxisTheShortWayRoundAndNothingAcrossTheWrapColumn) {
    struct Case {
        short ax, ay, bx, by;
        int distance;
    } cases[] = {
        {100, 100, 100, 100, 0},
        {100, 100, 103, 107, 7},
        {107, 100, 100, 103, 7},
        {0, 50, 5119, 50, 1},       // round the wrap in x
        {10, 0, 10, 4095, 1},       // and in y
        {5119, 10, 5120, 10, 9999}, // one point beyond the wrap column
        {5200, 10, 5300, 4000, 3990},  // both beyond: no wrap
    };
    for (const Case& c : cases) {
        const short a[2] = {c.ax, c.ay}, b[2] = {c.bx, c.by};
        EXPECT_EQ(MapManager::GetDistance(a, b), c.distance) << c.ax << "," << c.ay << " " << c.bx << "," << c.by;
    }
}

}  // namespace
