// Seals every fuzz target before its first input; a target with set-up of its own before the
// first input defines KVFuzzSetUp.
#include <cstdlib>

#include "support/Seal.h"

extern "C" int KVFuzzSetUp(int* argc, char*** argv) __attribute__((weak));

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    kvtest::SealProcess();
    setenv("KV_PLATFORM", "headless", 0);
    return KVFuzzSetUp ? KVFuzzSetUp(argc, argv) : 0;
}
