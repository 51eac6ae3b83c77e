// Time: a 32-bit wrapping millisecond tick count, a monotonic clock, the wall clock, sleeping,
// and periodic timers on a thread of their own. The headless back end's clock is manual.
#pragma once

#include <cstdint>
#include <functional>

namespace kvp {

using TimerId = uint32_t;  // 0 is never a timer
using TimerCallback = std::function<void(TimerId id, uintptr_t userValue)>;

class ClockService {
public:
    virtual ~ClockService() = default;
    // Milliseconds since some start, wrapping at 2^32.
    virtual uint32_t tickCount() const = 0;
    // Milliseconds on a clock that never goes back, 64 bits.
    virtual uint64_t monotonicMs() const = 0;
    // Seconds since 1970 (UTC), from the wall clock.
    virtual int64_t wallClockSeconds() const = 0;
    // Waits (sdl) or advances the manual clock (headless) by the given milliseconds.
    virtual void sleepMs(uint32_t ms) = 0;
    // Calls back every period milliseconds on a timer thread until stopped. 0 on failure.
    virtual TimerId startPeriodicTimer(uint32_t periodMs, TimerCallback callback, uintptr_t userValue) = 0;
    // Stops the timer; when it returns, the callback is not running and will not run again.
    // Must not be called from the timer's own callback.
    virtual void stopTimer(TimerId id) = 0;
    // The longest time between the two clicks of a double click, in milliseconds (500 where
    // the host has no setting of its own).
    virtual uint32_t doubleClickTimeMs() const { return 500; }
};

}  // namespace kvp
