// The back-end registry: one back end runs at a time, picked by name at start.
#include "platform/Platform.h"

#include "Internal.h"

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
std::atomic<std::thread::id> gMainThread;

// Takes the running back end out of the registry. The caller destroys it after letting go of
// the registry lock, so that a timer callback that asks for the back end while the old one
// shuts down cannot deadlock with it.
std::unique_ptr<Backend> detachLocked() {
    gCurrent.store(nullptr);
    return std::move(gBackend);
}

using Factory = std::unique_ptr<Backend> (*)();

Factory factoryOf(const std::string& requested, std::string& name) {
    name = requested;
    if (name.empty()) {
        const char* env = std::getenv("KV_PLATFORM");
        name = (env && *env) ? env : "sdl";
    }
    if (name == "headless") return &createHeadlessBackend;
    if (name == "sdl") return &createSdlBackend;
    std::fprintf(stderr, "platform: unknown back end \"%s\" (use sdl or headless)\n", name.c_str());
    return nullptr;
}

bool startLocked(Factory factory, const std::string& name) {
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

bool start(const std::string& requested) {
    std::string name;
    Factory factory = factoryOf(requested, name);
    if (!factory) return false;
    stop();  // the old back end ends before the new one takes the devices
    std::lock_guard<std::mutex> lock(registryMutex());
    if (gCurrent.load()) detachLocked().reset();  // another thread started one meanwhile
    return startLocked(factory, name);
}

void stop() {
    // The watch posts to the running back end's queue: it ends first.
    internal::stopSocketWatch();
    std::unique_ptr<Backend> old;
    {
        std::lock_guard<std::mutex> lock(registryMutex());
        old = detachLocked();
    }
    old.reset();
}

bool running() { return gCurrent.load() != nullptr; }

Backend& backend() {
    if (Backend* b = gCurrent.load()) return *b;
    std::lock_guard<std::mutex> lock(registryMutex());
    if (!gCurrent.load() && !startLocked(&createHeadlessBackend, "headless")) std::abort();  // needs no device
    return *gCurrent.load();
}

bool onMainThread() {
    if (!gHaveMainThread.load()) return true;
    return std::this_thread::get_id() == gMainThread.load();
}

#if !KV_HAVE_SDL
std::unique_ptr<Backend> createSdlBackend() {
    std::fprintf(stderr, "platform: this build has no sdl back end\n");
    return nullptr;
}
#endif

}  // namespace kvp
