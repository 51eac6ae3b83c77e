// The headless back end's clock: it starts at 0 and moves only when advanced. Periodic timers
// fire on a timer thread of their own as advancing passes their due times; advancing returns
// once the due callbacks have run.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "platform/Clock.h"

namespace kvp::headless {

class ManualClock final : public ClockService {
public:
    ManualClock();
    ~ManualClock() override;

    uint32_t tickCount() const override;
    uint64_t monotonicMs() const override;
    int64_t wallClockSeconds() const override;
    void sleepMs(uint32_t ms) override { advance(ms); }
    TimerId startPeriodicTimer(uint32_t periodMs, TimerCallback callback, uintptr_t userValue) override;
    void stopTimer(TimerId id) override;

    // Moves the clock forward by ms, firing the timers that fall due on the way, in time order.
    void advance(uint32_t ms);
    // Moves the clock forward to the tick (wrapping: a tick "behind" is 2^32 ahead), firing due
    // timers; stops early, at the due time of a timer, once stopEarly answers true after it fired.
    void advanceTo(uint32_t tick, const std::function<bool()>& stopEarly);
    // Sets the tick count without firing timers; timers keep their distance to their due time.
    void setTick(uint32_t tick);
    // Sets the wall clock (seconds) without moving the tick count, as a change of the system
    // time does.
    void setWallClock(int64_t seconds);
    uint32_t doubleClickTimeMs() const override { return doubleClick_; }
    void setDoubleClickTime(uint32_t ms) { doubleClick_ = ms; }

private:
    struct Timer {
        uint32_t period;
        uint64_t due;
        TimerCallback callback;
        uintptr_t userValue;
    };
    void advanceToMs(uint64_t target, const std::function<bool()>* stopEarly);
    void runOnTimerThread(TimerId id, const TimerCallback& cb, uintptr_t userValue);
    void timerThreadMain();

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    uint64_t now_ = 0;
    int64_t wallBase_ = 0;
    std::atomic<uint32_t> doubleClick_{500};
    std::map<TimerId, Timer> timers_;
    TimerId nextId_ = 1;
    std::mutex advanceMutex_;  // one advance at a time

    // The one job the timer thread runs at a time.
    std::thread thread_;
    bool quit_ = false;
    bool jobPending_ = false;
    TimerId runningId_ = 0;
    const TimerCallback* jobCallback_ = nullptr;
    uintptr_t jobUserValue_ = 0;
};

}  // namespace kvp::headless
