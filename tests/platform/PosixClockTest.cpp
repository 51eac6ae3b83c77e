/*
 * Runs kvp::PosixClock against real time, with timer callbacks reporting to the test thread
 * through atomics. The callbacks hold references to locals that are destroyed before the clock, so
 * each timer is stopped before its test ends.
 */
#include "../../platform/src/common/PosixClock.h"

#include <gtest/gtest.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

TEST(PosixClockTest, TickCountIsTheMonotonicClockCutTo32Bits) {
    kvp::PosixClock clock;
    uint64_t before = clock.monotonicMs();
    uint32_t tick = clock.tickCount();
    uint64_t after = clock.monotonicMs();
    // Unsigned differences survive the 32-bit wrap: before 0xFFFFFFFE, tick 1 and after
    // 0x100000001 give 3 <= 3.
    EXPECT_LE(uint32_t(tick - uint32_t(before)), uint32_t(after - before));
    clock.sleepMs(20);
    EXPECT_GE(clock.monotonicMs() - after, 20u);
    EXPECT_NEAR(double(clock.wallClockSeconds()), double(time(nullptr)), 2.0);
}

TEST(PosixClockTest, PeriodicTimerRunsOnItsThreadAndNeverAfterStop) {
    kvp::PosixClock clock;
    std::atomic<int> calls{0};
    std::atomic<bool> otherThread{true};
    const std::thread::id self = std::this_thread::get_id();
    kvp::TimerId id = clock.startPeriodicTimer(5, [&](kvp::TimerId got, uintptr_t user) {
        // The flag is only ever cleared, so a single bad call is enough to fail.
        if (std::this_thread::get_id() == self || user != 9) otherThread = false;
        ++calls;
    }, 9);
    ASSERT_NE(id, 0u);
    // The deadline turns a timer that never fires into a failed count instead of a hang.
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (calls < 3 && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    clock.stopTimer(id);
    int atStop = calls;
    EXPECT_GE(atStop, 3);
    EXPECT_TRUE(otherThread);
    // Six periods, time enough for a surviving timer to show itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(calls.load(), atStop);
    clock.stopTimer(id);  // a second stop does nothing
}

TEST(PosixClockTest, StopWaitsForARunningCallback) {
    kvp::PosixClock clock;
    std::atomic<bool> inside{false}, finished{false};
    kvp::TimerId id = clock.startPeriodicTimer(1, [&](kvp::TimerId, uintptr_t) {
        inside = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        finished = true;
    }, 0);
    while (!inside) std::this_thread::yield();
    // The callback is still in its 30 ms sleep here, so finished holds only if this call waits.
    clock.stopTimer(id);
    EXPECT_TRUE(finished);
}

}  // namespace
