// The bulletin board's header list: filling a board with 500 headers, 200 of them replies
// spread over 100 threads (aim: under 10 ms), and unfolding one thread on the full board (aim:
// under 0.2 ms). Each added or unfolded header moves the ones after it, so a fill is
// quadratic in the headers.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "windows/BulletinHeaders.h"

namespace {

constexpr uint32_t TOP_LEVEL = 300, REPLIES = 200, THREADS = 100;

// 300 top-level messages, then 200 replies, two for each of the first 100 messages.
void fill(BBHeaderList& list) {
    for (uint32_t m = 1; m <= TOP_LEVEL; ++m) list.Add(m, 0);
    for (uint32_t r = 0; r < REPLIES; ++r) list.Add(1000 + r, 1 + r % THREADS);
}

void BM_FillBoard(benchmark::State& state) {
    for (auto _ : state) {
        BBHeaderList list;
        fill(list);
        benchmark::DoNotOptimize(list.count());
    }
}
BENCHMARK(BM_FillBoard)->Unit(benchmark::kMillisecond);

void BM_UnfoldThread(benchmark::State& state) {
    BBHeaderList list;
    fill(list);
    // A thread near the top, so that nearly every header moves.
    for (auto _ : state) {
        list.ToggleReplies(2, 0, 0, 16, 16);
        benchmark::DoNotOptimize(list.ShownCount());
    }
}
BENCHMARK(BM_UnfoldThread)->Unit(benchmark::kMicrosecond);

}  // namespace
