// The pointer check runs for every held draw item, object and gump before each use.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/KVReport.h"
#include "app/MemoryManager.h"

namespace {

struct Item : KVChecked {
    int value = 0;
};

void BM_ValidateLiveObject(benchmark::State& state) {
    // A world's worth of live objects, so the lookup does not run in an empty table.
    std::vector<std::unique_ptr<Item>> world;
    for (int i = 0; i < static_cast<int>(state.range(0)); ++i)
        world.push_back(std::make_unique<Item>());
    size_t i = 0;
    for (auto _ : state) {
        const Item* p = world[i].get();
        benchmark::DoNotOptimize(KV_VALID_POINTER(p));
        if (++i == world.size())
            i = 0;
    }
}
BENCHMARK(BM_ValidateLiveObject)->Arg(1)->Arg(10000)->Arg(200000);

void BM_RegisterAndUnregister(benchmark::State& state) {
    for (auto _ : state) {
        Item item;
        benchmark::DoNotOptimize(&item);
    }
}
BENCHMARK(BM_RegisterAndUnregister);

}  // namespace
