/*
 * Steps one 32-bit state that wraps on overflow; seed 1 gives 16838 first.
 */
#include "app/Random.h"

namespace {
uint32_t g_next = 1;
}

namespace Random {

void Seed(uint32_t seed) { g_next = seed; }

int Next() {
    g_next = g_next * 1103515245u + 12345u;
    return static_cast<int>((g_next / 65536u) % 32768u);
}

}  // namespace Random
