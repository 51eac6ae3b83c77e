/*
 * Reads the system clocks and runs each periodic timer on its own thread. A timer's thread sleeps
 * on a condition variable until its next due time or a stop request. Stopping takes the timer out
 * of the map, sets its flag, wakes the thread and joins it, and the destructor does the same for
 * those left.
 */
#include "common/PosixClock.h"

#include <time.h>

#include <chrono>
#include <condition_variable>
#include <system_error>
#include <thread>

namespace kvp {

struct PosixClock::Timer {
    std::mutex mutex;
    std::condition_variable wake;
    // Guarded by mutex, so a stop cannot slip between the thread's check and its wait.
    bool stopping = false;
    std::thread thread;
};

PosixClock::PosixClock() = default;

PosixClock::~PosixClock() {
    std::map<TimerId, std::shared_ptr<Timer>> left;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The map is emptied under the lock but joined outside it, so a callback still running can
        // use mutex_ without a deadlock.
        left.swap(timers_);
    }
    for (auto& [id, t] : left) {
        {
            std::lock_guard<std::mutex> lock(t->mutex);
            t->stopping = true;
        }
        t->wake.notify_all();
        if (t->thread.joinable()) t->thread.join();
    }
}

uint64_t PosixClock::monotonicMs() const {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
}

// Keeps the low 32 bits, so it wraps to 0 after about 49.7 days.
uint32_t PosixClock::tickCount() const { return uint32_t(monotonicMs()); }

int64_t PosixClock::wallClockSeconds() const {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return int64_t(ts.tv_sec);
}

void PosixClock::sleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TimerId PosixClock::startPeriodicTimer(uint32_t periodMs, TimerCallback callback, uintptr_t userValue) {
    if (periodMs == 0 || !callback) return 0;
    auto timer = std::make_shared<Timer>();
    TimerId id;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        id = nextId_++;
        if (nextId_ == 0) nextId_ = 1;
    }
    Timer* t = timer.get();
    // A thread the system cannot make is a failure to report (0), not an exception that
    // would end the program.
    try {
        // The thread holds a bare pointer; the shared pointer kept by whoever stops the timer
        // outlives the join.
        timer->thread = std::thread([t, id, periodMs, cb = std::move(callback), userValue]() {
            using clock = std::chrono::steady_clock;
            const auto period = std::chrono::milliseconds(periodMs);
            auto due = clock::now() + period;
            std::unique_lock<std::mutex> lock(t->mutex);
            while (!t->stopping) {
                if (t->wake.wait_until(lock, due, [t] { return t->stopping; })) break;
                // The callback runs unlocked, so a stop can be flagged meanwhile; the loop sees it
                // afterwards.
                lock.unlock();
                cb(id, userValue);
                lock.lock();
                // Keep the rate; after a long stall start again from now rather than firing a burst.
                due += period;
                auto now = clock::now();
                // With a period of 100 and due at 100, a callback ending at 130 leaves 200 due;
                // one ending at 350 moves it to 450.
                if (due < now) due = now + period;
            }
        });
    } catch (const std::system_error&) {
        return 0;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    timers_[id] = timer;
    return id;
}

void PosixClock::stopTimer(TimerId id) {
    std::shared_ptr<Timer> t;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = timers_.find(id);
        if (it == timers_.end()) return;
        t = it->second;
        timers_.erase(it);
    }
    {
        std::lock_guard<std::mutex> lock(t->mutex);
        t->stopping = true;
    }
    t->wake.notify_all();
    // Waits for a callback in progress, so none runs after this returns.
    if (t->thread.joinable()) t->thread.join();
}

}  // namespace kvp
