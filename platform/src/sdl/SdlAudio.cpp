// The sdl sound output: SDL's audio device at the mixer's rate, 16-bit stereo, fed by the
// mixer in SDL's audio callback (SDL converts when the device wants another format).
#include <SDL.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

#include "common/AudioMixer.h"

namespace kvp::internal {

namespace {

class SdlAudioOutput final : public AudioOutput {
public:
    SdlAudioOutput(SDL_AudioDeviceID device) : device_(device) {}
    ~SdlAudioOutput() override {
        // Closing waits for a callback that runs.
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    static void callback(void* user, Uint8* stream, int bytes) {
        static_cast<AudioMixer*>(user)->mix(reinterpret_cast<int16_t*>(stream), bytes / 4);
    }

private:
    SDL_AudioDeviceID device_;
};

// SDL probes every audio driver each time its audio starts (a sound server's socket, the
// default ALSA device), which takes some fifty milliseconds where none answers. The run's
// first failure is kept, and a later start (a song opening after the sound manager found no
// device) gives its reason at once. startAudio's lock guards it.
bool g_failed = false;
std::string g_failure;

std::unique_ptr<AudioOutput> failed(std::string& reason) {
    g_failed = true;
    g_failure = reason;
    return nullptr;
}

// The ALSA library, which SDL loads when it probes its ALSA driver, prints its own errors to the
// terminal (a dozen lines on a machine without a sound card). Its error handler is pointed at
// a collector before SDL's probe: the first message is kept and the rest counted, and they
// travel with the failure's reason into the program's report. The library is loaded here only
// when it is installed; SDL's own load of it finds the same copy with the handler set.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler);

std::mutex g_alsaLock;
std::string g_alsaFirst;
int g_alsaCount = 0;

void collectAlsaError(const char*, int, const char* function, int, const char* fmt, ...) {
    char text[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    const std::lock_guard<std::mutex> hold(g_alsaLock);
    if (g_alsaCount++ == 0) g_alsaFirst = std::string(function ? function : "?") + ": " + text;
}

void quietAlsa() {
    static bool done = false;
    if (done) return;
    done = true;
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!library) return;  // kept loaded: the handler must outlive every call into it
    if (auto set = reinterpret_cast<AlsaSetErrorHandler>(dlsym(library, "snd_lib_error_set_handler")))
        set(&collectAlsaError);
}

// What the ALSA library said since the last call, for a failure's reason ("" when nothing).
std::string takeAlsaErrors() {
    const std::lock_guard<std::mutex> hold(g_alsaLock);
    std::string out;
    if (g_alsaCount > 0) {
        out = "; the ALSA library said \"" + g_alsaFirst + "\"";
        if (g_alsaCount > 1) out += " and " + std::to_string(g_alsaCount - 1) + " more";
    }
    g_alsaFirst.clear();
    g_alsaCount = 0;
    return out;
}

}  // namespace

std::unique_ptr<AudioOutput> createSdlAudioOutput(AudioMixer& mixer, std::string& reason) {
    if (g_failed) {
        reason = g_failure;
        return nullptr;
    }
    quietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reason = SDL_GetError() + takeAlsaErrors();
        return failed(reason);
    }
    SDL_AudioSpec want{};
    want.freq = mixer.outputRate();
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = &SdlAudioOutput::callback;
    want.userdata = &mixer;
    SDL_AudioSpec got{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (device == 0) {
        // The audio subsystem stays up until the back end stops: quitting it here would wait
        // for SDL's device-watching thread to wake from its sleep (a tenth of a second on the
        // way to the first frame), and no later start tries again.
        reason = SDL_GetError() + takeAlsaErrors();
        return failed(reason);
    }
    takeAlsaErrors();  // a device opened after a failed probe: the probe's messages are moot
    SDL_PauseAudioDevice(device, 0);
    return std::make_unique<SdlAudioOutput>(device);
}

}  // namespace kvp::internal
