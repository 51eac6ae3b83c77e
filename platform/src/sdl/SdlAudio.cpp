// The sdl sound output: SDL's audio device at the mixer's rate, 16-bit stereo, fed by the
// mixer in SDL's audio callback (SDL converts when the device wants another format).
#include <SDL.h>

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

}  // namespace

std::unique_ptr<AudioOutput> createSdlAudioOutput(AudioMixer& mixer, std::string& reason) {
    if (g_failed) {
        reason = g_failure;
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reason = SDL_GetError();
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
        reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return failed(reason);
    }
    SDL_PauseAudioDevice(device, 0);
    return std::make_unique<SdlAudioOutput>(device);
}

}  // namespace kvp::internal
