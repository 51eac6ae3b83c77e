// FileManager::open over a temporary installation with nine search paths of 1000 files each:
// a name already in the open-file table, and a name found on no path (plain and case-blind
// look-ups on every path).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/FileManager.h"
#include "app/KVReport.h"
#include "platform/Platform.h"
#include "support/TempInstall.h"

namespace {

struct Install {
    kvtest::TempInstall install;
    Install() {
        kvp::start("headless");
        std::vector<std::string> folders = {install.hdPath(), install.cdClientPath(), install.hdPath() + "tutorial/",
                                            install.cdClientPath() + "tutorial/"};
        for (int i = 0; i < 5; ++i) folders.push_back(install.root() + "/added" + std::to_string(i) + "/");
        for (const std::string& f : folders)
            for (int n = 0; n < 1000; ++n) kvtest::TempInstall::put(f, "File" + std::to_string(n) + ".MUL", "x");
        kvtest::TempInstall::put(install.hdPath(), "hues.mul", std::string(4096, 'h'));
        // The folders of an installation have not changed for a while.
        const auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
        for (const std::string& f : folders) std::filesystem::last_write_time(f, longAgo);
        FileManager::startup();
        for (int i = 0; i < 5; ++i) FileManager::addSearchPath((install.root() + "/added" + std::to_string(i) + "/").c_str());
        // Fill the table as a running client would.
        for (int n = 0; n < 500; ++n) {
            const std::string name = "file" + std::to_string(n) + ".mul";
            FileManager::close(FileManager::open(name.c_str(), "rb"));
        }
        FileManager::close(FileManager::open("hues.mul", "rb"));
    }
};

Install& install() {
    static Install i;
    return i;
}

void BM_OpenHitsTable(benchmark::State& state) {
    install();
    for (auto _ : state) {
        std::FILE* f = FileManager::open("HUES.MUL", "rb");
        benchmark::DoNotOptimize(f);
        FileManager::close(f);
    }
}
BENCHMARK(BM_OpenHitsTable);

void BM_OpenMissesNinePaths(benchmark::State& state) {
    install();
    if (FileManager::getSearchPathCount() != 9) state.SkipWithError("expected nine search paths");
    for (auto _ : state) {
        std::FILE* f = FileManager::open("Missing.mul", "rb");
        benchmark::DoNotOptimize(f);
    }
}
BENCHMARK(BM_OpenMissesNinePaths);

}  // namespace
