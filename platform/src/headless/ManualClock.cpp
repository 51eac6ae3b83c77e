/*
 * Simulates time with a 64-bit millisecond count that advancing moves from one due timer to the
 * next. For each due timer the advancing thread hands one job to the timer thread and waits until
 * it is done, so callbacks never overlap. mutex_ guards the state and is released while a callback
 * runs; advanceMutex_ is taken before it and held for the whole advance.
 */
#include "headless/ManualClock.h"

#include <time.h>

namespace kvp::headless {

ManualClock::ManualClock() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    wallBase_ = int64_t(ts.tv_sec);
}

ManualClock::~ManualClock() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
        timers_.clear();
    }
    // The thread needs mutex_ to wake up and see quit_, so the join comes after the lock is
    // released.
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

uint32_t ManualClock::tickCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // The low 32 bits, which wrap to 0 after 2^32 ms.
    return uint32_t(now_);
}

uint64_t ManualClock::monotonicMs() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return now_;
}

int64_t ManualClock::wallClockSeconds() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return wallBase_ + int64_t(now_ / 1000);
}

TimerId ManualClock::startPeriodicTimer(uint32_t periodMs, TimerCallback callback, uintptr_t userValue) {
    // A period of 0 would keep a timer due forever and advanceToMs would never finish. Id 0 means
    // no timer, which is why nextId_ skips it.
    if (periodMs == 0 || !callback) return 0;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!thread_.joinable()) thread_ = std::thread([this] { timerThreadMain(); });
    TimerId id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;
    timers_[id] = Timer{periodMs, now_ + periodMs, std::move(callback), userValue};
    return id;
}

void ManualClock::stopTimer(TimerId id) {
    std::unique_lock<std::mutex> lock(mutex_);
    timers_.erase(id);
    // A callback already handed to the timer thread finishes before stop returns.
    changed_.wait(lock, [&] { return runningId_ != id; });
}

void ManualClock::advance(uint32_t ms) {
    uint64_t target;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        target = now_ + ms;
    }
    advanceToMs(target, nullptr);
}

void ManualClock::advanceTo(uint32_t tick, const std::function<bool()>& stopEarly) {
    uint64_t target;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The unsigned difference handles the wrap: from 0xFFFFFFF0 to tick 0x10 is 0x20 ms ahead.
        target = now_ + uint32_t(tick - uint32_t(now_));
    }
    advanceToMs(target, stopEarly ? &stopEarly : nullptr);
}

void ManualClock::setTick(uint32_t tick) {
    std::lock_guard<std::mutex> lock(mutex_);
    uint64_t next = (now_ & ~uint64_t(0xFFFFFFFFu)) | tick;
    // The count never goes back: at 5000, tick 3000 lands 2^32 higher.
    if (next < now_) next += uint64_t(1) << 32;
    uint64_t delta = next - now_;
    for (auto& [id, t] : timers_) t.due += delta;
    now_ = next;
}

void ManualClock::setWallClock(int64_t seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    // At 5000 ms, setting 1000 stores 995, so reading gives 995 + 5.
    wallBase_ = seconds - int64_t(now_ / 1000);
}

void ManualClock::advanceToMs(uint64_t target, const std::function<bool()>* stopEarly) {
    std::lock_guard<std::mutex> one(advanceMutex_);
    for (;;) {
        TimerId id = 0;
        TimerCallback cb;
        uintptr_t user = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Picks the earliest due time, and the lowest id on a tie. With period 100, advancing
            // from 0 to 250 fires at 100 and 200, then stops at 250.
            uint64_t best = target + 1;
            for (auto& [tid, t] : timers_) {
                if (t.due <= target && t.due < best) {
                    best = t.due;
                    id = tid;
                }
            }
            if (id == 0) {
                if (target > now_) now_ = target;
                return;
            }
            Timer& t = timers_[id];
            if (t.due > now_) now_ = t.due;
            t.due += t.period;
            // A copy, so the callback outlives its map entry if the timer is stopped meanwhile.
            cb = t.callback;
            user = t.userValue;
            runningId_ = id;  // under the same lock as the look-up, so a stop waits for this run
        }
        runOnTimerThread(id, cb, user);
        if (stopEarly && (*stopEarly)()) return;
    }
}

void ManualClock::runOnTimerThread(TimerId id, const TimerCallback& cb, uintptr_t userValue) {
    std::unique_lock<std::mutex> lock(mutex_);
    jobCallback_ = &cb;
    jobUserValue_ = userValue;
    jobPending_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return !jobPending_ || quit_; });
    // Lets a stopTimer waiting for this id return.
    runningId_ = 0;
    changed_.notify_all();
}

void ManualClock::timerThreadMain() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return jobPending_ || quit_; });
        if (quit_ && !jobPending_) return;
        const TimerCallback* cb = jobCallback_;
        TimerId id = runningId_;
        uintptr_t user = jobUserValue_;
        lock.unlock();
        (*cb)(id, user);
        lock.lock();
        jobPending_ = false;
        changed_.notify_all();
        if (quit_) return;
    }
}

}  // namespace kvp::headless
