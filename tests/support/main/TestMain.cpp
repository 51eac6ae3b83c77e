// The entry point of every test program: the process is sealed before any test (or the
// listing of tests) runs, and it runs on the headless back end unless told otherwise.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/Seal.h"

int main(int argc, char** argv) {
    kvtest::SealProcess();
    setenv("KV_PLATFORM", "headless", 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
