// The program's one random generator: the C library's classic linear congruential sequence
// (next = next * 1103515245 + 12345; value = (next / 65536) % 32768), seed 1 at start.
// Every "random number" of the client comes from here; reseeding it (as the id translation
// tables do) makes the numbers that follow repeat from that seed. Main thread only.
#pragma once

#include <cstdint>

namespace Random {

// The largest value Next() gives.
constexpr int MAX_VALUE = 32767;

// Starts the sequence again from the seed.
void Seed(uint32_t seed);
// The next value of the sequence, 0 to MAX_VALUE.
int Next();

}  // namespace Random
