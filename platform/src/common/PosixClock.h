// The host's clock: the tick count and the monotonic clock from CLOCK_MONOTONIC, the wall
// clock from CLOCK_REALTIME, and periodic timers, each on a thread of its own.
#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "platform/Clock.h"

namespace kvp {

class PosixClock final : public ClockService {
public:
    PosixClock();
    ~PosixClock() override;  // stops every timer still running

    uint32_t tickCount() const override;
    uint64_t monotonicMs() const override;
    int64_t wallClockSeconds() const override;
    void sleepMs(uint32_t ms) override;
    TimerId startPeriodicTimer(uint32_t periodMs, TimerCallback callback, uintptr_t userValue) override;
    void stopTimer(TimerId id) override;

private:
    struct Timer;
    std::mutex mutex_;
    std::map<TimerId, std::shared_ptr<Timer>> timers_;
    TimerId nextId_ = 1;
};

}  // namespace kvp
