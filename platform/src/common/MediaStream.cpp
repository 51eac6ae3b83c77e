// Video files: the decoders live in a module of their own (media/MediaModule.cpp), loaded here
// when the first video is opened, so that a run which plays none never maps them. The module is
// looked for beside the running program, then where the build wrote it.
#include "platform/MediaStream.h"

#include <dlfcn.h>

#include <functional>
#include <mutex>
#include <vector>

#include "media/MediaModule.h"
#include "platform/Files.h"

namespace kvp {

namespace {

// The loaded entry point (null until loaded, and when no module could be), and why it failed.
struct MediaModule {
    std::once_flag once;
    MediaOpenFunction open = nullptr;
    std::string problem;
};

MediaModule& mediaModule() {
    static MediaModule module;
    return module;
}

void loadMediaModule(MediaModule& module) {
    std::vector<std::string> places;
    const std::string self = files::linkTarget("/proc/self/exe");
    const size_t cut = self.rfind('/');
    if (cut != std::string::npos) places.push_back(self.substr(0, cut + 1) + MEDIA_MODULE_FILE);
#ifdef KV_MEDIA_MODULE_BUILT
    places.push_back(KV_MEDIA_MODULE_BUILT);
#endif
    for (const std::string& place : places) {
        void* handle = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = ::dlerror();
            module.problem = why ? why : place;
            continue;
        }
        module.open = reinterpret_cast<MediaOpenFunction>(::dlsym(handle, MEDIA_OPEN_SYMBOL));
        if (module.open) return;
        module.problem = place + " has no video entry point";
        ::dlclose(handle);
    }
    if (places.empty()) module.problem = "the video module's folder is unknown";
}

}  // namespace

std::unique_ptr<MediaStream> openMediaStream(const std::string& path, AudioDevice* sound, std::string& reason) {
    MediaModule& module = mediaModule();
    std::call_once(module.once, loadMediaModule, std::ref(module));
    if (!module.open) {
        reason = "the video decoders cannot be loaded: " + module.problem;
        return nullptr;
    }
    return std::unique_ptr<MediaStream>(module.open(path.c_str(), sound, &reason));
}

}  // namespace kvp
