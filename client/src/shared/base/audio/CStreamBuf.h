// One streaming sound channel: a looping 64 KB buffer of mono 16-bit sound at 22048 Hz, fed in
// 32 KB halves straight from the cached sound record. A half is refilled once the play cursor
// has moved into the other half; a sound has ended when both halves hold only silence.
#pragma once

#include <cstdint>

namespace kvp {
class AudioBuffer;
class AudioDevice;
}  // namespace kvp

class CStreamBuf {
public:
    static constexpr uint32_t BUFFER_BYTES = 65536;
    static constexpr uint32_t HALF_BYTES = 32768;
    static constexpr uint32_t SAMPLE_RATE = 22048;
    static constexpr int FREE = 0xFFFF;
    // The sound record's header, which the client does not read.
    static constexpr int RECORD_HEADER = 40;

    // Makes the buffer, silent and playing; "Failed to create sound buffer" when it cannot be
    // made (the channel is then never used).
    explicit CStreamBuf(kvp::AudioDevice& device);
    ~CStreamBuf();
    CStreamBuf(const CStreamBuf&) = delete;
    CStreamBuf& operator=(const CStreamBuf&) = delete;

    bool Usable() const { return m_buffer != nullptr; }

    // Starts the sound on this channel, filling the buffer from its write cursor. volume is the
    // volume asked for, before the master factor.
    void Play(int id, int indexOffset, int indexLength, int pan, int volume, bool loop, int frequency);
    // Fills the half that is due once the play cursor has left it; frees the channel when the
    // sound has ended.
    void Refill();

    // The master factor (master volume / 255) and the volume asked for; the buffer gets the
    // formula of both.
    void SetMasterFactor(float factor) { m_masterFactor = factor; }
    float MasterFactor() const { return m_masterFactor; }
    void SetRequestedVolume(int volume);
    int RequestedVolume() const { return m_requestedVolume; }
    // Sends the volume asked for again (after a change of the master factor).
    void ResendVolume() { SetRequestedVolume(m_requestedVolume); }
    // The buffer's volume as sent (the quietest-channel choice reads it).
    int BufferVolume() const;

    // Stops the buffer (it keeps its sound and resumes at the next refill).
    void StopBuffer();
    void PlayBuffer();
    // Stops the buffer and frees the channel.
    void StopAndFree();

    int SoundId() const { return m_soundId; }
    bool Looping() const { return m_loop; }
    uint32_t Frequency() const;
    kvp::AudioBuffer* Buffer() const { return m_buffer; }

private:
    // Copies n bytes of the sound into dst from the read position: a looping sound cyclically,
    // one that does not loop until its data ends, then silence. Returns the bytes of sound.
    uint32_t CopySound(const uint8_t* data, uint8_t* dst, uint32_t n);
    // The sound's data in the record the cache holds now, with its length cut to whole
    // samples and never longer than when the sound started; null when it has none.
    const uint8_t* FetchData();
    void Clear();

    kvp::AudioDevice& m_device;
    kvp::AudioBuffer* m_buffer = nullptr;
    int m_nextHalf = 1;
    uint32_t m_readPosition = 0;
    uint32_t m_dataLength = 0;
    bool m_loop = false;
    uint32_t m_loopStart = 0;
    uint32_t m_loopEnd = 0;
    int m_soundId = FREE;
    bool m_firstHalfSilent = true;
    bool m_secondHalfSilent = true;
    float m_masterFactor = 1.0f;
    int m_requestedVolume = 0;
};
