#include "app/ExitList.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "app/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"

namespace {

struct Entry {
    const char* name;
    ExitList::Step step;
};

struct ExitState {
    std::mutex lock;
    std::vector<Entry> steps;
    std::atomic<bool> running{false};
    std::atomic<bool> failed{false};
};

ExitState& state() {
    static ExitState s;
    return s;
}

void runAtExit() { ExitList::runAll(); }

}  // namespace

namespace ExitList {

void add(const char* name, Step step) {
    ExitState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    // The hook is registered again with every step: the process ends by running its exit
    // hooks and destroying its static objects in the reverse order of their registration and
    // construction, so the latest hook runs before any object that the registered steps'
    // modules made while starting. The steps then run once; the later calls find the list empty.
    std::atexit(runAtExit);
    s.steps.push_back({name, step});
}

void runAll() {
    ExitState& s = state();
    if (s.running.exchange(true))
        return;
    for (;;) {
        Entry entry;
        {
            std::lock_guard<std::mutex> guard(s.lock);
            if (s.steps.empty())
                break;
            entry = s.steps.back();
            s.steps.pop_back();
        }
        entry.step();
    }
    s.running = false;
    if (s.failed.exchange(false)) {
        std::fflush(nullptr);
        std::_Exit(1);
    }
}

bool running() { return state().running; }

void markFailed() { state().failed = true; }

int size() {
    ExitState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return static_cast<int>(s.steps.size());
}

void clearForTest() {
    ExitState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.steps.clear();
    s.failed = false;
}

}  // namespace ExitList

void ShowMessage(const char* text, const char* caption, int exitAfter) {
    kvp::backend().messageBoxes().show(CodePage::ToUtf8(text ? text : ""), CodePage::ToUtf8(caption ? caption : ""),
                                       kvp::BoxButtons::Ok, kvp::BoxIcon::None);
    if (exitAfter)
        std::exit(1);
}
