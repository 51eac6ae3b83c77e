/*
 * Holds the process's single sound device under one lock: startAudio builds a mixer, joins it to
 * the output that fits the running back end and publishes it only once both exist. audioDevice
 * hands out a borrowed pointer that stays valid until stopAudio, and under the headless back end
 * pullAudio runs the mix by hand.
 */
#include <memory>
#include <mutex>
#include <string>

#include "common/AudioMixer.h"
#include "platform/Audio.h"
#include "platform/Midi.h"
#include "platform/Platform.h"

namespace kvp {

namespace {

std::mutex g_lock;
std::unique_ptr<internal::AudioMixer> g_device;
bool g_headless = false;

}  // namespace

AudioDevice* startAudio(uint32_t rate, std::string& reason) {
    std::lock_guard<std::mutex> guard(g_lock);
    // A second start returns the running device and ignores the new rate.
    if (g_device) return g_device.get();
    auto mixer = std::make_unique<internal::AudioMixer>(rate);
    const bool headless = std::string(backend().name()) == "headless";
    std::unique_ptr<internal::AudioOutput> output =
        headless ? internal::createHeadlessAudioOutput(*mixer) : internal::createSdlAudioOutput(*mixer, reason);
    if (!output) return nullptr;
    mixer->setOutput(std::move(output));
    g_device = std::move(mixer);
    g_headless = headless;
    return g_device.get();
}

AudioDevice* audioDevice() {
    std::lock_guard<std::mutex> guard(g_lock);
    return g_device.get();
}

void stopAudio() {
    // The songs leave the mix first.
    midi::shutdown();
    // Declared outside the inner block, so that the mixer is destroyed after g_lock is released.
    std::unique_ptr<internal::AudioMixer> old;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        old = std::move(g_device);
    }
}

namespace headless {

std::vector<int16_t> pullAudio(int frames) {
    std::lock_guard<std::mutex> guard(g_lock);
    if (!g_device || !g_headless || frames <= 0) return {};
    // Two samples per frame: 512 frames give 1024.
    std::vector<int16_t> out(size_t(frames) * 2);
    g_device->mix(out.data(), frames);
    return out;
}

}  // namespace headless

}  // namespace kvp

#if !KV_HAVE_SDL
namespace kvp::internal {
std::unique_ptr<AudioOutput> createSdlAudioOutput(AudioMixer&, std::string& reason) {
    reason = "this build has no sdl back end";
    return nullptr;
}
}  // namespace kvp::internal
#endif
