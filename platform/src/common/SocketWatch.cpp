// The sockets' watch: one thread that waits in poll() on the armed sockets and on its own wake
// pipe, and posts one Wake event to the running back end's queue when a socket has something
// to receive. It then rests (polling only the pipe) until the main thread arms it again, so a
// socket whose bytes are not yet read never makes it spin.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "Internal.h"
#include "platform/Events.h"
#include "platform/Platform.h"
#include "platform/Sockets.h"

namespace kvp {

namespace {

struct Watch {
    std::mutex mutex;
    std::thread thread;
    int pipe[2] = {-1, -1};
    std::vector<int> handles;  // the armed set (empty: nothing watched)
    bool armed = false;
    bool quit = false;
};

// Never destroyed: a thread still running at exit must not meet a destroyed std::thread.
Watch& watch() {
    static Watch* w = new Watch;
    return *w;
}

// Tells the thread that the set or the quit flag changed.
void nudge(Watch& w) {
    const char byte = 1;
    ssize_t n;
    do {
        n = ::write(w.pipe[1], &byte, 1);
    } while (n < 0 && errno == EINTR);
    // A full pipe already holds a nudge.
}

void drain(int fd) {
    char bytes[64];
    while (::read(fd, bytes, sizeof bytes) > 0) {
    }
}

void threadMain() {
    Watch& w = watch();
    std::vector<pollfd> entries;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(w.mutex);
            if (w.quit) return;
            entries.assign(1, pollfd{w.pipe[0], POLLIN, 0});
            if (w.armed)
                for (int h : w.handles) entries.push_back(pollfd{h, POLLIN, 0});
        }
        const int result = ::poll(entries.data(), nfds_t(entries.size()), -1);
        if (result < 0) {
            if (errno == EINTR) continue;
            // A closed handle in the set: wake the main thread, whose poll tells which.
        }
        if (entries[0].revents & POLLIN) drain(w.pipe[0]);
        bool ready = result < 0;
        for (size_t i = 1; i < entries.size(); ++i)
            if (entries[i].revents) ready = true;
        if (!ready) continue;
        std::lock_guard<std::mutex> lock(w.mutex);
        if (w.quit) return;
        if (!w.armed) continue;  // disarmed or re-armed with another set meanwhile: look again
        w.armed = false;
        // stopSocketWatch joins this thread before a back end goes, so the one running is alive.
        if (running()) {
            Event e;
            e.type = EventType::Wake;
            backend().events().post(e);
        }
    }
}

}  // namespace

namespace sockets {

bool watchReadable(const Handle* handles, size_t count) {
    Watch& w = watch();
    std::lock_guard<std::mutex> lock(w.mutex);
    const bool same = w.handles.size() == count && std::equal(w.handles.begin(), w.handles.end(), handles);
    if (count == 0) {
        if (!w.armed && w.handles.empty()) return true;
        w.handles.clear();
        w.armed = false;
        if (w.thread.joinable()) nudge(w);
        return true;
    }
    if (same && w.armed) return true;
    w.handles.assign(handles, handles + count);
    w.armed = true;
    if (!w.thread.joinable()) {
        if (::pipe2(w.pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
            w.pipe[0] = w.pipe[1] = -1;
            w.armed = false;
            return false;
        }
        w.quit = false;
        w.thread = std::thread(threadMain);
        return true;
    }
    nudge(w);
    return true;
}

}  // namespace sockets

namespace internal {

void stopSocketWatch() {
    Watch& w = watch();
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(w.mutex);
        if (!w.thread.joinable()) return;
        w.quit = true;
        w.armed = false;
        w.handles.clear();
        nudge(w);
        thread = std::move(w.thread);
    }
    thread.join();
    std::lock_guard<std::mutex> lock(w.mutex);
    ::close(w.pipe[0]);
    ::close(w.pipe[1]);
    w.pipe[0] = w.pipe[1] = -1;
}

}  // namespace internal

}  // namespace kvp
