// The sound device: looping streaming buffers of 16-bit PCM that a mixer of ours mixes to one
// stereo output, plus sources that render stereo frames straight into the mix (songs, movie
// sound). Volumes are in hundredths of a decibel (0 the loudest, -10000 silence): a buffer
// plays at gain 10^(v/2000); a pan p attenuates the far side by |p| hundredths of a decibel
// (negative pans the right side down). A buffer plays at its own rate or the frequency set;
// the mixer resamples linearly to the output rate.
//
// The sdl back end mixes in SDL's audio callback. The headless one has no device: it mixes
// when a test pulls frames (pullAudio) and, whenever the device is used, for the time the
// manual clock has moved since the last mix.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kvp {

constexpr int AUDIO_SILENT_VOLUME = -10000;

// One looping streaming buffer. Locks hand out one or two pieces (the second from the start of
// the buffer when the span wraps) and hold the mix until the unlock: between the two no other
// call on the device may be made, and a second lock fails. The play cursor is where the mixer reads next and the write
// cursor the first byte that may be written (the mixer has taken nothing beyond the play
// cursor, so both are the same place).
class AudioBuffer {
public:
    struct Span {
        uint8_t* first = nullptr;
        uint32_t firstBytes = 0;
        uint8_t* second = nullptr;
        uint32_t secondBytes = 0;
    };
    virtual ~AudioBuffer() = default;
    virtual uint32_t size() const = 0;
    // False (nothing locked) when offset or bytes exceed the buffer.
    virtual bool lock(uint32_t offset, uint32_t bytes, Span& span) = 0;
    virtual void unlock(const Span& span) = 0;
    virtual void cursors(uint32_t& play, uint32_t& write) const = 0;
    // Plays looping from the play cursor; stop keeps the cursor.
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual bool playing() const = 0;
    virtual void setVolume(int hundredthsDb) = 0;  // clamped to -10000..0
    virtual int volume() const = 0;
    virtual void setPan(int hundredthsDb) = 0;     // clamped to -10000..10000
    virtual int pan() const = 0;
    // Frames per second; 0 gives back the buffer's own rate.
    virtual void setFrequency(uint32_t hz) = 0;
    virtual uint32_t frequency() const = 0;
};

// Renders frames of stereo output (interleaved left, right) into out, adding to what is there,
// at the output rate. Runs on the mixing thread.
using AudioSource = std::function<void(float* out, int frames)>;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual int outputRate() const = 0;
    // Mixes the buffers only while the output plays (sources always mix).
    virtual bool playOutput() = 0;
    virtual bool stopOutput() = 0;
    virtual bool outputPlaying() const = 0;
    // channels 1 or 2, 16-bit samples; null when the size is not a whole number of frames.
    virtual AudioBuffer* createBuffer(uint32_t bytes, int channels, uint32_t rate) = 0;
    virtual void releaseBuffer(AudioBuffer* buffer) = 0;
    // A source mixed after the buffers; the id removes it (0 is never an id).
    virtual uint32_t addSource(AudioSource source) = 0;
    virtual void removeSource(uint32_t id) = 0;
};

// Starts the device of the running back end with a stereo output at the rate, or gives the one
// that runs. Null when there is none; reason then says why.
AudioDevice* startAudio(uint32_t rate, std::string& reason);
// The running device, or null.
AudioDevice* audioDevice();
// Closes the device: every buffer and source goes.
void stopAudio();

namespace headless {
// Mixes frames of output now and returns them (interleaved left, right); empty when the
// headless device does not run.
std::vector<int16_t> pullAudio(int frames);
}  // namespace headless

}  // namespace kvp
