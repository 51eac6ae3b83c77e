/*
 * Collects noted names in one list under a mutex, while two atomics hold the on/off flag and the
 * observer, so a note that is not recorded takes no lock.
 */
#include "app/CallRecord.h"

#include <atomic>
#include <mutex>

namespace {

std::atomic<bool> g_enabled{false};
std::atomic<CallRecord::Observer> g_observer{nullptr};

struct Record {
    std::mutex lock;
    std::vector<std::string> names;
};

// Built on first use, so a note made during static initialisation finds it ready.
Record& record() {
    static Record r;
    return r;
}

}  // namespace

namespace CallRecord {

void note(const char* name) {
    // Called outside the lock, so an observer may itself call take or enable.
    if (Observer observer = g_observer.load(std::memory_order_relaxed)) observer(name);
    if (!g_enabled.load(std::memory_order_relaxed)) return;
    Record& r = record();
    std::lock_guard<std::mutex> guard(r.lock);
    r.names.emplace_back(name);
}

void enable(bool on) {
    Record& r = record();
    std::lock_guard<std::mutex> guard(r.lock);
    r.names.clear();
    g_enabled = on;
}

void setObserver(Observer observer) { g_observer = observer; }

bool enabled() { return g_enabled; }

std::vector<std::string> take() {
    Record& r = record();
    std::lock_guard<std::mutex> guard(r.lock);
    std::vector<std::string> out;
    out.swap(r.names);
    return out;
}

}  // namespace CallRecord
