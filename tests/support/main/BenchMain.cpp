// The entry point of every benchmark program: sealed like the tests, so that a benchmark that
// starts the client's managers never reads or writes the folders of whoever runs it.
#include <benchmark/benchmark.h>

#include "support/Seal.h"

int main(int argc, char** argv) {
    kvtest::SealProcess();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
