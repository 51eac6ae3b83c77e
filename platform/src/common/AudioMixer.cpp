/*
 * Mixes looping 16-bit buffers and callback sources into one stereo stream. The output calls mix,
 * which sums the running buffers and then the sources as floats in a scratch array, and rounds and
 * clips once at the end. Control calls change a buffer's state under the same mutex that mix
 * holds, so a change falls between two mixes and never inside one. The mixer owns its buffers;
 * callers hold plain pointers to them.
 */
#include "common/AudioMixer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace kvp::internal {

namespace {

// Gain of a volume in hundredths of a decibel.
float gainOf(int hundredthsDb) { return hundredthsDb <= AUDIO_SILENT_VOLUME ? 0.0f : std::pow(10.0f, hundredthsDb / 2000.0f); }

constexpr uint64_t ONE = uint64_t(1) << 32;  // the read position's fixed-point unit (one frame)

}  // namespace

// One looping buffer: its samples, its read position in 32.32 fixed-point frames and the two
// side gains that its volume and pan give.
class AudioMixer::Buffer final : public AudioBuffer {
public:
    Buffer(AudioMixer& mixer, uint32_t bytes, int channels, uint32_t rate)
        : mixer_(mixer), samples(bytes / 2, 0), channels(channels), rate(rate), frames(bytes / 2 / channels) {}

    uint32_t size() const override { return uint32_t(samples.size() * 2); }

    // A lock holds the mixer until the unlock, so that no mix reads what is being written.
    bool lock(uint32_t offset, uint32_t bytes, Span& span) override {
        // The span wraps at the end of the buffer: with 1000 bytes, offset 800 and 300 bytes
        // wanted, the first part is 200 bytes at 800 and the second 100 bytes at the start.
        const uint32_t total = size();
        if (offset >= total || bytes > total || locked_.load()) return false;
        // The mutex stays held after the return and is not recursive: until unlock, which must
        // come from the same thread, that thread must not call anything else that takes it, such
        // as play or cursors.
        mixer_.lock().lock();
        locked_ = true;
        uint8_t* base = reinterpret_cast<uint8_t*>(samples.data());
        span.first = base + offset;
        span.firstBytes = std::min(bytes, total - offset);
        span.secondBytes = bytes - span.firstBytes;
        span.second = span.secondBytes ? base : nullptr;
        return true;
    }
    void unlock(const Span&) override {
        // The exchange makes an unlock without a lock do nothing, instead of releasing a mutex
        // that is not held.
        if (!locked_.exchange(false)) return;
        mixer_.lock().unlock();
    }

    void cursors(uint32_t& play, uint32_t& write) const override {
        // Must come before the guard: catching up may run mix, which takes the same mutex.
        mixer_.catchUp();
        std::lock_guard<std::mutex> guard(mixer_.lock());
        // Whole frames turned into bytes: frame 100 of a stereo buffer is byte 400. Both cursors
        // are the same.
        play = write = uint32_t(position >> 32) * uint32_t(channels) * 2;
    }
    void play() override {
        std::lock_guard<std::mutex> guard(mixer_.lock());
        running = true;
    }
    void stop() override {
        std::lock_guard<std::mutex> guard(mixer_.lock());
        running = false;
    }
    bool playing() const override {
        std::lock_guard<std::mutex> guard(mixer_.lock());
        return running;
    }
    void setVolume(int v) override {
        std::lock_guard<std::mutex> guard(mixer_.lock());
        volume_ = std::clamp(v, AUDIO_SILENT_VOLUME, 0);
        updateGains();
    }
    int volume() const override {
        std::lock_guard<std::mutex> guard(mixer_.lock());
        return volume_;
    }
    void setPan(int p) override {
        std::lock_guard<std::mutex> guard(mixer_.lock());
        pan_ = std::clamp(p, -10000, 10000);
        updateGains();
    }
    int pan() const override {
        std::lock_guard<std::mutex> guard(mixer_.lock());
        return pan_;
    }
    void setFrequency(uint32_t hz) override {
        std::lock_guard<std::mutex> guard(mixer_.lock());
        // 0 selects the rate the buffer was created with; mixBuffer makes that choice.
        frequency_ = hz;
    }
    uint32_t frequency() const override {
        std::lock_guard<std::mutex> guard(mixer_.lock());
        return frequency_;
    }

    // Under the mixer's lock.
    void updateGains() {
        const float g = gainOf(volume_);
        // Pan only lowers the side turned away from: at pan 1000 the left gain is multiplied by
        // about 0.316 (10 dB down) and the right one keeps the full volume gain.
        gainLeft = pan_ > 0 ? g * gainOf(-pan_) : g;
        gainRight = pan_ < 0 ? g * gainOf(pan_) : g;
    }

    AudioMixer& mixer_;
    std::vector<int16_t> samples;
    const int channels;
    const uint32_t rate;
    const uint32_t frames;
    uint64_t position = 0;
    // Atomic because lock tests it before it holds the mutex.
    std::atomic<bool> locked_{false};
    bool running = false;
    int volume_ = 0, pan_ = 0;
    uint32_t frequency_ = 0;
    float gainLeft = 1.0f, gainRight = 1.0f;
};

AudioMixer::AudioMixer(uint32_t rate) : rate_(rate) {}

AudioMixer::~AudioMixer() {
    // The output goes first, so that no callback mixes while the buffers go.
    output_.reset();
}

bool AudioMixer::playOutput() {
    std::lock_guard<std::mutex> guard(mutex_);
    outputPlaying_ = true;
    return true;
}

bool AudioMixer::stopOutput() {
    std::lock_guard<std::mutex> guard(mutex_);
    outputPlaying_ = false;
    return true;
}

bool AudioMixer::outputPlaying() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return outputPlaying_;
}

AudioBuffer* AudioMixer::createBuffer(uint32_t bytes, int channels, uint32_t rate) {
    // Only whole frames are accepted, so 6 bytes will do for mono but not for stereo. With the
    // zero test this gives at least one frame to read.
    if ((channels != 1 && channels != 2) || rate == 0 || bytes == 0 || bytes % (2u * channels) != 0) return nullptr;
    auto buffer = std::make_unique<Buffer>(*this, bytes, channels, rate);
    Buffer* raw = buffer.get();
    std::lock_guard<std::mutex> guard(mutex_);
    buffers_.push_back(std::move(buffer));
    // The mixer keeps ownership; the pointer is good until releaseBuffer or the end of the mixer.
    return raw;
}

void AudioMixer::releaseBuffer(AudioBuffer* buffer) {
    std::lock_guard<std::mutex> guard(mutex_);
    // Matches by address only, so null or an unknown pointer removes nothing.
    buffers_.erase(std::remove_if(buffers_.begin(), buffers_.end(),
                                  [buffer](const std::unique_ptr<Buffer>& b) { return b.get() == buffer; }),
                   buffers_.end());
}

uint32_t AudioMixer::addSource(AudioSource source) {
    std::lock_guard<std::mutex> guard(mutex_);
    const uint32_t id = nextSource_++;
    sources_.emplace(id, std::move(source));
    return id;
}

void AudioMixer::removeSource(uint32_t id) {
    std::lock_guard<std::mutex> guard(mutex_);
    sources_.erase(id);
}

// Adds one playing buffer into the accumulator: linear interpolation between the frame at the
// read position and the next one (wrapping to the start), at the buffer's rate over ours.
void AudioMixer::mixBuffer(Buffer& b, float* acc, int frames) {
    const uint32_t source = b.frequency_ ? b.frequency_ : b.rate;
    // Frames to advance per output frame, in 32.32 fixed point: 22050 Hz into 44100 Hz gives half
    // a frame, 0x80000000.
    const uint64_t step = (uint64_t(source) << 32) / rate_;
    const uint64_t end = uint64_t(b.frames) << 32;
    const int16_t* s = b.samples.data();
    const float gl = b.gainLeft, gr = b.gainRight;
    uint64_t pos = b.position;
    if (b.channels == 1) {
        for (int i = 0; i < frames; ++i) {
            const uint32_t at = uint32_t(pos >> 32);
            const uint32_t next = at + 1 == b.frames ? 0 : at + 1;
            // The low 32 bits are the way to the next frame, from 0 up to 1: a quarter of the way
            // from sample 100 to sample 200 gives 125.
            const float frac = float(uint32_t(pos)) * (1.0f / 4294967296.0f);
            const float v = float(s[at]) + float(s[next] - s[at]) * frac;
            acc[2 * i] += v * gl;
            acc[2 * i + 1] += v * gr;
            pos += step;
            if (pos >= end) pos -= end;
        }
    } else {
        for (int i = 0; i < frames; ++i) {
            const uint32_t at = uint32_t(pos >> 32);
            const uint32_t next = at + 1 == b.frames ? 0 : at + 1;
            const float frac = float(uint32_t(pos)) * (1.0f / 4294967296.0f);
            const float l = float(s[2 * at]) + float(s[2 * next] - s[2 * at]) * frac;
            const float r = float(s[2 * at + 1]) + float(s[2 * next + 1] - s[2 * at + 1]) * frac;
            acc[2 * i] += l * gl;
            acc[2 * i + 1] += r * gr;
            pos += step;
            if (pos >= end) pos -= end;
        }
    }
    // Kept for the next mix, which goes on without a gap; a stopped buffer resumes from here too.
    b.position = pos;
}

void AudioMixer::mix(int16_t* out, int frames) {
    if (frames <= 0) return;
    std::lock_guard<std::mutex> guard(mutex_);
    scratch_.assign(size_t(frames) * 2, 0.0f);
    float* acc = scratch_.data();
    // Stopping the output silences the buffers and freezes their positions, but the sources below
    // are still mixed.
    if (outputPlaying_) {
        for (auto& b : buffers_) {
            if (b->running) mixBuffer(*b, acc, frames);
        }
    }
    // Sources run with the mutex held, so they must not call back into methods that take it, such
    // as removeSource.
    for (auto& [id, source] : sources_) source(acc, frames);
    // The plain tail: round to the nearest and clip to 16 bits.
    for (int i = 0; i < frames * 2; ++i) out[i] = int16_t(std::lrint(std::clamp(acc[i], -32768.0f, 32767.0f)));
}

}  // namespace kvp::internal
