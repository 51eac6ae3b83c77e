// The headless sound output: no device. A test pulls frames itself; besides, whenever the
// device is used, the mixer is run for the time the manual clock has moved since (at most two
// seconds of it, which is more than any buffer holds), as a device would have taken it.
#include <algorithm>
#include <vector>

#include "common/AudioMixer.h"
#include "platform/Clock.h"
#include "platform/Platform.h"

namespace kvp::internal {

namespace {

class HeadlessAudioOutput final : public AudioOutput {
public:
    explicit HeadlessAudioOutput(AudioMixer& mixer) : mixer_(mixer), last_(now()) {}

    void catchUp() override {
        if (!kvp::running()) return;
        const uint32_t tick = now();
        const uint32_t elapsed = tick - last_;
        last_ = tick;
        if (elapsed == 0) return;
        // Whole frames of the elapsed time; the fraction carries over.
        const uint64_t rate = uint64_t(mixer_.outputRate());
        carry_ += uint64_t(std::min<uint32_t>(elapsed, MAX_CATCH_UP_MS)) * rate;
        uint64_t frames = carry_ / 1000;
        carry_ %= 1000;
        std::vector<int16_t> discard(size_t(CHUNK) * 2);
        while (frames > 0) {
            const int n = int(std::min<uint64_t>(frames, CHUNK));
            mixer_.mix(discard.data(), n);
            frames -= uint64_t(n);
        }
    }

private:
    static constexpr uint32_t MAX_CATCH_UP_MS = 2000;
    static constexpr int CHUNK = 1024;
    static uint32_t now() { return kvp::running() ? kvp::backend().clock().tickCount() : 0; }

    AudioMixer& mixer_;
    uint32_t last_;
    uint64_t carry_ = 0;
};

}  // namespace

std::unique_ptr<AudioOutput> createHeadlessAudioOutput(AudioMixer& mixer) {
    return std::make_unique<HeadlessAudioOutput>(mixer);
}

}  // namespace kvp::internal
