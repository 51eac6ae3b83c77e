// The mixer behind the sound device: it owns the streaming buffers and the sources and mixes
// them to interleaved 16-bit stereo at the output rate. One lock guards the buffers' state;
// the back end's output (the audio callback, or a pull) calls mix.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Audio.h"

namespace kvp::internal {

class AudioMixer;

// What carries the mix to a device: SDL's callback, or nothing (the headless pull).
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Mixes what the device would have taken by now (the headless clock); nothing for a real
    // device, whose callback pulls by itself.
    virtual void catchUp() {}
};

class AudioMixer final : public AudioDevice {
public:
    explicit AudioMixer(uint32_t rate);
    ~AudioMixer() override;

    // The output that feeds a device; set once after construction.
    void setOutput(std::unique_ptr<AudioOutput> output) { output_ = std::move(output); }
    void catchUp() {
        if (output_) output_->catchUp();
    }
    // Mixes frames of stereo output into out (2 * frames samples).
    void mix(int16_t* out, int frames);

    int outputRate() const override { return int(rate_); }
    bool playOutput() override;
    bool stopOutput() override;
    bool outputPlaying() const override;
    AudioBuffer* createBuffer(uint32_t bytes, int channels, uint32_t rate) override;
    void releaseBuffer(AudioBuffer* buffer) override;
    uint32_t addSource(AudioSource source) override;
    void removeSource(uint32_t id) override;

    std::mutex& lock() const { return mutex_; }

private:
    class Buffer;
    void mixBuffer(Buffer& b, float* acc, int frames);

    const uint32_t rate_;
    mutable std::mutex mutex_;
    bool outputPlaying_ = false;
    std::vector<std::unique_ptr<Buffer>> buffers_;
    std::map<uint32_t, AudioSource> sources_;
    uint32_t nextSource_ = 1;
    std::vector<float> scratch_;
    std::unique_ptr<AudioOutput> output_;
};

// The outputs of the back ends. The sdl one is null, with the reason, when no device opens.
std::unique_ptr<AudioOutput> createSdlAudioOutput(AudioMixer& mixer, std::string& reason);
std::unique_ptr<AudioOutput> createHeadlessAudioOutput(AudioMixer& mixer);

}  // namespace kvp::internal
