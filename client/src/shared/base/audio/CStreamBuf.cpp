/*
 * Streams one cached sound at a time through a looping buffer obtained from the audio device.
 * Starting a sound fills the buffer from the write cursor round to the play cursor; later refill
 * calls replace one half at a time, so they must come often enough to catch the play cursor in
 * each half. Both fetch the record anew and copy from a shared read position, which carries the
 * sound on from one copy to the next. The sound id marks the channel as taken, and two silence
 * flags tell when it can be freed.
 */
#include "audio/CStreamBuf.h"

#include <algorithm>
#include <cstring>

#include "app/DHDCache.h"
#include "app/KVReport.h"
#include "app/WinMain.h"
#include "audio/SoundManager.h"
#include "platform/Audio.h"

namespace {

// The index and data file ids of the sounds in the data cache.
constexpr int SOUND_INDEX_FILE = 7;
constexpr int SOUND_DATA_FILE = 8;

// Holds the shared busy flag for a scope.
struct BusyScope {
    BusyScope() { AcquireBusyFlag(); }
    ~BusyScope() { ReleaseBusyFlag(); }
};

}  // namespace

CStreamBuf::CStreamBuf(kvp::AudioDevice& device) : m_device(device) {
    KVReport::message("CStreamBuf::CStreamBuf(): begin.\n");
    m_buffer = device.createBuffer(BUFFER_BYTES, 1, SAMPLE_RATE);
    if (!m_buffer) {
        ShowDirectSoundError("Failed to create sound buffer", 0x80004005u, "");
        return;
    }
    kvp::AudioBuffer::Span span;
    if (m_buffer->lock(0, BUFFER_BYTES, span)) {
        std::memset(span.first, 0, span.firstBytes);
        m_buffer->unlock(span);
    }
    m_buffer->play();
}

CStreamBuf::~CStreamBuf() {
    // The buffer goes back through the device that made it, so the device must outlive the
    // channel.
    if (m_buffer) m_device.releaseBuffer(m_buffer);
}

void CStreamBuf::SetRequestedVolume(int volume) {
    m_requestedVolume = volume;
    if (m_buffer) m_buffer->setVolume(SoundManager::VolumeFormula(volume, m_masterFactor));
}

int CStreamBuf::BufferVolume() const { return m_buffer ? m_buffer->volume() : 0; }

uint32_t CStreamBuf::Frequency() const { return m_buffer ? m_buffer->frequency() : 0; }

void CStreamBuf::StopBuffer() {
    if (m_buffer) m_buffer->stop();
}

void CStreamBuf::PlayBuffer() {
    if (m_buffer) m_buffer->play();
}

// Freeing the id keeps Refill from starting the buffer again; after StopBuffer alone the id
// remains and the next Refill resumes the sound.
void CStreamBuf::StopAndFree() {
    StopBuffer();
    m_soundId = FREE;
    m_loop = false;
}

void CStreamBuf::Clear() {
    m_soundId = FREE;
    m_readPosition = m_dataLength = m_loopStart = m_loopEnd = 0;
    m_loop = false;
    m_nextHalf = 1;
}

const uint8_t* CStreamBuf::FetchData() {
    int32_t length = 0, extra = 0;
    const uint8_t* record = CDHDCache::GetCacheItem(SOUND_INDEX_FILE, SOUND_DATA_FILE, m_soundId, &length, &extra);
    if (!record || length <= RECORD_HEADER) return nullptr;
    // Whole samples only; the record may have been replaced by a shorter one since.
    const uint32_t now = uint32_t(length - RECORD_HEADER) & ~1u;
    // A lone byte is no sample: a record length of 41 leaves 1 byte, which is cut to 0 and counts
    // as no sound.
    if (now < 2) return nullptr;
    // Play sets both limits to UINT32_MAX, so its own fetch lands here and gets the real length.
    // Later the length can only shrink, and the loop end and read position shrink with it, so that
    // CopySound stays inside the record.
    if (now < m_dataLength) {
        m_dataLength = now;
        m_loopEnd = std::min(m_loopEnd, now);
        m_readPosition = std::min(m_readPosition, now);
    }
    return record + RECORD_HEADER;
}

uint32_t CStreamBuf::CopySound(const uint8_t* data, uint8_t* dst, uint32_t n) {
    uint32_t done = 0;
    // An empty loop range would never advance, so it takes the path below. A loop fills all n
    // bytes and so never counts as silent: with 1000 bytes of data and n of 2500 it copies 1000,
    // 1000 and 500, and goes on from 500 next time.
    if (m_loop && m_loopEnd > m_loopStart) {
        while (done < n) {
            if (m_readPosition >= m_loopEnd) m_readPosition = m_loopStart;
            const uint32_t step = std::min(m_loopEnd - m_readPosition, n - done);
            std::memcpy(dst + done, data + m_readPosition, step);
            m_readPosition += step;
            done += step;
        }
        return done;
    }
    const uint32_t step = std::min(m_dataLength - std::min(m_readPosition, m_dataLength), n);
    std::memcpy(dst, data + m_readPosition, step);
    m_readPosition += step;
    std::memset(dst + step, 0, n - step);
    return step;
}

void CStreamBuf::Play(int id, int indexOffset, int indexLength, int pan, int volume, bool loop, int frequency) {
    (void)indexOffset;
    (void)indexLength;
    if (id == FREE || id < 0 || !m_buffer) return;
    m_soundId = id;
    BusyScope busy;
    m_loopStart = 0;
    m_readPosition = 0;
    m_dataLength = UINT32_MAX;
    m_loopEnd = UINT32_MAX;
    m_loop = loop;
    const uint8_t* data = FetchData();
    if (!data) {
        // No record with a whole sample: nothing plays and the channel stays free.
        Clear();
        return;
    }
    m_buffer->setPan(pan);
    SetRequestedVolume(volume);
    m_buffer->setFrequency(uint32_t(std::max(frequency, 0)));
    m_nextHalf = 1;

    // The whole buffer from the write cursor round to the play cursor. The sound runs up to the
    // start of the half that is refilled next (the half the cursors are in): what lies beyond
    // would be overwritten before it played, so the refill carries on from there instead.
    uint32_t play = 0, write = 0;
    m_buffer->cursors(play, write);
    const bool secondHalf = play >= HALF_BYTES;
    const uint32_t dueStart = secondHalf ? HALF_BYTES : 0;
    // Distance from the write cursor to dueStart, 1 to 65536: equal positions mean a full buffer,
    // not nothing. With play at 40000 and write at 42000, dueStart is 32768, run 56304 and span
    // 63536, so 7232 bytes of silence follow the sound.
    const uint32_t run = (dueStart - write + BUFFER_BYTES - 1) % BUFFER_BYTES + 1;
    const uint32_t span = play - write + BUFFER_BYTES;
    kvp::AudioBuffer::Span locked;
    if (!m_buffer->lock(write % BUFFER_BYTES, span, locked)) return;
    const uint32_t inFirst = std::min(run, locked.firstBytes);
    CopySound(data, locked.first, inFirst);
    std::memset(locked.first + inFirst, 0, locked.firstBytes - inFirst);
    if (locked.second) {
        const uint32_t inSecond = run - inFirst;
        CopySound(data, locked.second, inSecond);
        std::memset(locked.second + inSecond, 0, locked.secondBytes - inSecond);
    }
    // m_nextHalf is the half the play cursor must enter before the other one is refilled. Clearing
    // the flag of the half ahead keeps a short sound from being taken as ended before it is heard.
    if (secondHalf) {
        m_nextHalf = 0;
        m_firstHalfSilent = false;
    } else {
        m_nextHalf = 1;
        m_secondHalfSilent = false;
    }
    m_buffer->unlock(locked);
    if (!m_buffer->playing()) m_buffer->play();
}

void CStreamBuf::Refill() {
    if (m_soundId == FREE || !m_buffer) return;
    const uint8_t* data = FetchData();
    if (!data) return;
    BusyScope busy;
    if (!m_buffer->playing()) m_buffer->play();
    uint32_t play = 0, write = 0;
    m_buffer->cursors(play, write);
    uint32_t offset = 0;
    bool* silent = nullptr;
    if (play >= HALF_BYTES && m_nextHalf == 1) {
        offset = 0;
        silent = &m_firstHalfSilent;
    } else if (play < HALF_BYTES && m_nextHalf == 0) {
        offset = HALF_BYTES;
        silent = &m_secondHalfSilent;
    }
    if (silent) {
        kvp::AudioBuffer::Span locked;
        // After a failed lock m_nextHalf stays as it is, so the next call can try the same half
        // again.
        if (m_buffer->lock(offset, HALF_BYTES, locked)) {
            const uint32_t copied = CopySound(data, locked.first, HALF_BYTES);
            *silent = copied == 0;
            m_buffer->unlock(locked);
            m_nextHalf = !m_nextHalf;
        }
    }
    if (m_firstHalfSilent && m_secondHalfSilent) {
        m_loop = false;
        m_soundId = FREE;
        m_buffer->setFrequency(0);
    }
}
