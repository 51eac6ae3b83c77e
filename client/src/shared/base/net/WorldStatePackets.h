// What the world-state handlers share with the windows that show the world around the player.
#pragma once

#include <cstdint>

// The direction from point 1 to point 2 in 256ths of a turn, 0 to 255: 0 is north (y falling),
// 64 east (x rising), 128 south, 192 west.
int32_t DirectionBetweenPoints(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
