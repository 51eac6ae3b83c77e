// The back-end registry: one back end runs at a time, picked by name at start.
#include "platform/Platform.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace kvp {

namespace {

std::mutex& registryMutex() {
    static std::mutex m;  // function-local: made on first use, not by a static constructor
    return m;
}

std::unique_ptr<Backend> gBackend;
std::atomic<Backend*> gCurrent{nullptr};
std::atomic<bool> gHaveMainThread{false};
std::thread::id gMainThread;

void stopLocked() {
    gCurrent.store(nullptr);
    gBackend.reset();
}

bool startLocked(const std::string& requested) {
    std::string name = requested;
    if (name.empty()) {
        const char* env = std::getenv("KV_PLATFORM");
        name = (env && *env) ? env : "sdl";
    }
    std::unique_ptr<Backend> (*factory)() = nullptr;
    if (name == "headless")
        factory = &createHeadlessBackend;
    else if (name == "sdl")
        factory = &createSdlBackend;
    else {
        std::fprintf(stderr, "platform: unknown back end \"%s\" (use sdl or headless)\n", name.c_str());
        return false;
    }
    stopLocked();
    gMainThread = std::this_thread::get_id();
    gHaveMainThread.store(true);
    std::unique_ptr<Backend> b = factory();
    if (!b) {
        std::fprintf(stderr, "platform: the %s back end could not start\n", name.c_str());
        return false;
    }
    gBackend = std::move(b);
    gCurrent.store(gBackend.get());
    return true;
}

}  // namespace

bool start(const std::string& name) {
    std::lock_guard<std::mutex> lock(registryMutex());
    return startLocked(name);
}

void stop() {
    std::lock_guard<std::mutex> lock(registryMutex());
    stopLocked();
}

bool running() { return gCurrent.load() != nullptr; }

Backend& backend() {
    if (Backend* b = gCurrent.load()) return *b;
    std::lock_guard<std::mutex> lock(registryMutex());
    if (!gCurrent.load() && !startLocked("headless")) std::abort();  // headless needs no device
    return *gCurrent.load();
}

bool onMainThread() {
    if (!gHaveMainThread.load()) return true;
    return std::this_thread::get_id() == gMainThread;
}

#if !KV_HAVE_SDL
std::unique_ptr<Backend> createSdlBackend() { return nullptr; }
#endif

}  // namespace kvp
