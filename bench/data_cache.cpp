// The data cache's per-frame paths: records served in place from hard-disk files (with and
// without a patch table to search first), records served from the cache file, and a disc
// working set larger than a CacheSize 1 cache (eviction, first-fit search and copy).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/DHDCache.h"
#include "app/KVReport.h"
#include "app/VersionManager.h"
#include "platform/Platform.h"
#include "support/IndexedFileWriter.h"
#include "support/TempDir.h"
#include "support/TestInstall.h"
#include "support/VerdataWriter.h"

namespace {

// Times the same record request against three different installations. Each benchmark builds an
// Installation, which writes the data files, starts the cache over them and loads the patches,
// then asks for records in a random order prepared in advance. Where art.mul is placed decides
// whether a request is served from the hard disk or has to go through the cache file. The cache is
// reached through static calls, so one Installation has to be gone before the next one starts.
constexpr int RECORDS = 20000;

// An installation in a scratch folder with the cache started over it.
struct Installation {
    // Declared before install, which is built from it, and so destroyed after it.
    kvtest::IsolatedProcess process;
    std::unique_ptr<kvtest::TestInstall> install;

    Installation(bool onDisc, const std::vector<size_t>& sizes, int patchCount) {
        kvp::start("headless");
        KVReport::resetForTest();
        KVReport::startup();
        install = std::make_unique<kvtest::TestInstall>(process);
        kvtest::DataSetWriter data;
        kvtest::IndexedFileWriter& arts = data.pair("artidx.mul");
        for (size_t i = 0; i < sizes.size(); ++i) arts.add(static_cast<int>(i), std::string(sizes[i], 'a'), 0);
        std::vector<std::string> discFiles = onDisc ? std::vector<std::string>{"art.mul"} : std::vector<std::string>{};
        std::vector<std::string> hdFiles{kvtest::DataSetWriter::MAP_NAME};
        for (const auto& names : kvtest::DataSetWriter::pairNames()) {
            hdFiles.push_back(names[0]);
            // In the disc case only art.mul is held back from the hard-disk folder; its index,
            // artidx.mul, is still written there.
            if (!onDisc || std::string(names[1]) != "art.mul") hdFiles.push_back(names[1]);
        }
        data.write(install->hd(), hdFiles);
        if (onDisc) data.write(install->cd(), discFiles);
        if (patchCount > 0) {
            kvtest::VerdataWriter patches;
            std::mt19937 random(7);
            for (int i = 0; i < patchCount; ++i) {
                // Patch numbers start at 20,000 while requests stop at 19,999, so a lookup has the
                // table to search but never finds a patch. Some numbers may occur twice.
                patches.addRecord(DATAFILE_ART, RECORDS + static_cast<int>(random() % 100000), "patch");
            }
            patches.write(install->hd() + "/verdata.mul");
        }
        // The files are already written at this point, and the install mode and cache size are set
        // between startup and Init.
        CDHDCache::startup();
        CDHDCache::setMaximumInstall(!onDisc);
        CDHDCache::setCacheSize(1);
        CDHDCache::Init();
        LoadVersionFile();
    }
    ~Installation() {
        // The cache shuts down while its files still exist; only then is the installation dropped.
        CDHDCache::shutdown();
        install.reset();
        KVReport::resetForTest();
    }
};

// The fixed seed gives the same sequence in each run, so timings compare like with like. The range
// must be above zero, as it is the divisor.
std::vector<int> randomIndexes(int range, size_t count) {
    std::mt19937 random(11);
    std::vector<int> out(count);
    for (int& i : out) i = static_cast<int>(random() % static_cast<unsigned>(range));
    return out;
}

void BM_HardDiskHit(benchmark::State& state) {
    Installation installation(false, std::vector<size_t>(RECORDS, 64), static_cast<int>(state.range(0)));
    const std::vector<int> indexes = randomIndexes(RECORDS, 4096);
    size_t n = 0;
    for (auto _ : state) {
        int32_t length = 0, extra = 0;
        // The mask wraps the counter without a division and relies on the list having exactly
        // 4,096 entries: request 4,096 uses entry 0 again.
        const uint8_t* p = CDHDCache::GetCacheItem(DATAFILE_ARTIDX, DATAFILE_ART, indexes[n++ & 4095], &length, &extra);
        benchmark::DoNotOptimize(p);
    }
    state.counters["patches"] = static_cast<double>(VersionPatches::count());
}
// Without patches, then with 10,000, so the difference is the cost of the table search.
BENCHMARK(BM_HardDiskHit)->Arg(0)->Arg(10000);

void BM_DiscHit(benchmark::State& state) {
    // 2,000 records of 200 bytes: all of them stay cached.
    constexpr int WORKING_SET = 2000;
    Installation installation(true, std::vector<size_t>(WORKING_SET, 200), 0);
    const std::vector<int> indexes = randomIndexes(WORKING_SET, 4096);
    // Requests each record once before timing, so the loop doesn't measure first reads from the
    // disc. Together they take 400,000 bytes.
    for (int i = 0; i < WORKING_SET; ++i) {
        int32_t length = 0, extra = 0;
        CDHDCache::GetCacheItem(DATAFILE_ARTIDX, DATAFILE_ART, i, &length, &extra);
    }
    size_t n = 0;
    for (auto _ : state) {
        int32_t length = 0, extra = 0;
        const uint8_t* p = CDHDCache::GetCacheItem(DATAFILE_ARTIDX, DATAFILE_ART, indexes[n++ & 4095], &length, &extra);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_DiscHit);

void BM_DiscChurn(benchmark::State& state) {
    // 3,000 records of 100 to 8,000 bytes (about 12 MB) through a cache of 0.9 MB: most
    // requests evict and copy.
    constexpr int WORKING_SET = 3000;
    std::mt19937 random(5);
    std::vector<size_t> sizes(WORKING_SET);
    // Sizes run from 100 to 7,999 bytes, about 4,050 on average. A 0.9 MB cache then holds some
    // 220 of the 3,000 records, so roughly one request in fourteen can hit.
    for (size_t& s : sizes) s = 100 + random() % 7900;
    Installation installation(true, sizes, 0);
    const std::vector<int> indexes = randomIndexes(WORKING_SET, 4096);
    size_t n = 0;
    for (auto _ : state) {
        int32_t length = 0, extra = 0;
        const uint8_t* p = CDHDCache::GetCacheItem(DATAFILE_ARTIDX, DATAFILE_ART, indexes[n++ & 4095], &length, &extra);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_DiscChurn);

}  // namespace
