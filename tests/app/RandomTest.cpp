/*
 * Pins the generator's first five values and checks that the same seed repeats a run of fifty.
 */
#include "app/Random.h"

#include <gtest/gtest.h>

namespace {

// The reference values of the C library's classic generator.
TEST(RandomTest, ClassicSequenceFromTheDefaultSeed) {
    const int expected[] = {16838, 5758, 10113, 17515, 31051};
    for (int v : expected) {
        EXPECT_EQ(Random::Next(), v);
    }
    // Seed 1 matches the default start. The loop above needs a generator that nothing has yet
    // seeded or drawn from.
    Random::Seed(1);
    EXPECT_EQ(Random::Next(), 16838);
}

TEST(RandomTest, ReseedingRepeatsTheSequence) {
    int first[50];
    Random::Seed(0x40001234u);
    for (int& v : first) {
        v = Random::Next();
        EXPECT_GE(v, 0);
        EXPECT_LE(v, Random::MAX_VALUE);
    }
    Random::Seed(0x40001234u);
    for (int v : first) {
        EXPECT_EQ(Random::Next(), v);
    }
}

}  // namespace
