// The movie's sound: the decoders of its audio chunks (16-bit PCM, XA-style 4-bit ADPCM in mono
// and stereo, IMA ADPCM in stereo) into 16-bit stereo frames, the streaming buffer on the sound
// device at the file's rate, and the audio thread that copies decoded chunks into it and keeps
// the audio clock the play loop paces its pictures by.
#include <algorithm>
#include <cstring>
#include <string>

#include "app/KVReport.h"
#include "audio/RkPlayer.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Platform.h"

namespace {

// XA-style filters: coefficients in 1/256 for the newest and the older sample.
constexpr int XA_C1[4] = {0, 240, 460, 392};
constexpr int XA_C2[4] = {0, 0, -208, -220};
// Both layouts give 28 frames per block. A mono block is one byte of filter and shift and 14 bytes
// with two codes each; a stereo block is two such bytes and 28 bytes that each hold a left and a
// right code.
constexpr int XA_FRAMES_PER_BLOCK = 28;
constexpr int XA_MONO_BLOCK = 15;
constexpr int XA_STEREO_BLOCK = 30;
constexpr int XA_HEADER = 12;

// IMA ADPCM: the 89 quantiser steps and the step-row change per code.
constexpr int IMA_STEPS[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Indexed by the low three bits of a code, since the fourth is only the sign: small codes move one
// row down, large ones up to eight rows up.
constexpr int IMA_ROW_CHANGE[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
constexpr int IMA_ROW_BYTES = 64;   // step positions are held as row * 64
constexpr int IMA_LAST_ROW = 88;

// The IMA delta of every step row and code, built once.
struct ImaDeltas {
    int delta[89][16];
    ImaDeltas() {
        for (int row = 0; row < 89; ++row) {
            const int step = IMA_STEPS[row];
            for (int n = 0; n < 16; ++n) {
                // Each part is shifted down on its own, so the rounding differs from one
                // multiplication at the end. For step 7, code 7 gives 0 + 7 + 3 + 1 = 11, and code
                // 15 gives -11.
                int d = step >> 3;
                if (n & 4) d += step;
                if (n & 2) d += step >> 1;
                if (n & 1) d += step >> 2;
                delta[row][n] = n & 8 ? -d : d;
            }
        }
    }
};
const ImaDeltas& imaDeltas() {
    static const ImaDeltas table;
    return table;
}

// Bytes of 10 ms of 22050 Hz stereo: the virtual clock's step per pass.
constexpr int VIRTUAL_STEP_BYTES = 882;
constexpr uint32_t AUDIO_PASS_MS = 15;
// Used only when OpenSound has to start a device of its own.
constexpr uint32_t OWN_DEVICE_RATE = 44100;

int16_t clamp16(int v) { return int16_t(std::clamp(v, -32768, 32767)); }
// The step through uint16_t and int16_t restores the sign: bytes FF FF give -1.
int16_t readLE16s(const uint8_t* p) { return int16_t(uint16_t(p[0] | p[1] << 8)); }
uint32_t readLE32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Writes one little-endian stereo frame and moves the caller's pointer on by its 4 bytes.
void putFrame(uint8_t*& out, int left, int right) {
    out[0] = uint8_t(left);
    out[1] = uint8_t(left >> 8);
    out[2] = uint8_t(right);
    out[3] = uint8_t(right >> 8);
    out += 4;
}

// One XA-style sample from a 4-bit code with its channel's filter, shift and history.
int xaSample(int code, int filter, int shift, int& p1, int& p2) {
    // The code's top bit lands in the sign bit, so the arithmetic right shift yields a signed
    // value in 1/256 units, like the filter products. Code 15 with shift 0 and filter 0 gives
    // -1048576, which is sample -4096; code 7 with shift 12 gives 1792, which is sample 7.
    const int32_t scaled = int32_t(uint32_t(code) << 28) >> (shift + 8);
    // Adding 128 rounds to the nearest before the division by 256. The clamped result is also what
    // goes into the history, so later predictions start from the sample as heard.
    const int s = clamp16((scaled + XA_C1[filter] * p1 + XA_C2[filter] * p2 + 128) >> 8);
    p2 = p1;
    p1 = s;
    return s;
}

}  // namespace

void RkDecodeXaMono(int frames, int position, int* newest, int* older, const uint8_t* data, uint8_t** out) {
    // Whole blocks are decoded, so out needs room for a multiple of 28 frames: 29 frames asked for
    // write 56, or 224 bytes.
    const int blocks = (frames + XA_FRAMES_PER_BLOCK - 1) / XA_FRAMES_PER_BLOCK;
    const uint8_t* block = data + position;
    for (int b = 0; b < blocks; ++b, block += XA_MONO_BLOCK) {
        const int filter = block[0] >> 4, shift = block[0] & 15;
        for (int i = 0; i < XA_FRAMES_PER_BLOCK; ++i) {
            const uint8_t byte = block[1 + i / 2];
            // The high half of each byte comes first in time.
            const int code = i % 2 == 0 ? byte >> 4 : byte & 15;
            // A filter outside the format gives a silent block.
            const int s = filter > 3 ? 0 : xaSample(code, filter, shift, *newest, *older);
            if (filter > 3) *newest = *older = 0;
            putFrame(*out, s, s);
        }
    }
}

void RkDecodeXaStereo(int frames, int position, int* leftNewest, int* leftOlder, int* rightNewest, int* rightOlder,
                      const uint8_t* data, uint8_t** out) {
    const int blocks = (frames + XA_FRAMES_PER_BLOCK - 1) / XA_FRAMES_PER_BLOCK;
    const uint8_t* block = data + position;
    for (int b = 0; b < blocks; ++b, block += XA_STEREO_BLOCK) {
        // The first byte holds the filters and the second the shifts, left in the high half and
        // right in the low half of each.
        const int lf = block[0] >> 4, rf = block[0] & 15;
        const int ls = block[1] >> 4, rs = block[1] & 15;
        // A silent channel also loses its history, so the next valid block starts from zero. The
        // other channel decodes as usual.
        if (lf > 3) *leftNewest = *leftOlder = 0;
        if (rf > 3) *rightNewest = *rightOlder = 0;
        for (int i = 0; i < XA_FRAMES_PER_BLOCK; ++i) {
            const uint8_t byte = block[2 + i];
            const int l = lf > 3 ? 0 : xaSample(byte >> 4, lf, ls, *leftNewest, *leftOlder);
            const int r = rf > 3 ? 0 : xaSample(byte & 15, rf, rs, *rightNewest, *rightOlder);
            putFrame(*out, l, r);
        }
    }
}

void RkDecodeImaStereo(const uint8_t* data, uint8_t* out, int byteCount, uint32_t* predictors,
                       uint32_t* stepPositions) {
    const ImaDeltas& t = imaDeltas();
    // Both packed words hold the left channel in the low 16 bits and the right in the high 16.
    // They are written back at the end, so the next chunk carries on from this one.
    int pred[2] = {int16_t(*predictors & 0xFFFF), int16_t(*predictors >> 16)};
    int row[2] = {int(*stepPositions & 0xFFFF) / IMA_ROW_BYTES, int(*stepPositions >> 16) / IMA_ROW_BYTES};
    // Keeps a bad saved position inside the delta table: 65535 / 64 is 1023 and becomes row 88.
    for (int ch = 0; ch < 2; ++ch) row[ch] = std::clamp(row[ch], 0, IMA_LAST_ROW);
    for (int i = 0; i < byteCount; ++i) {
        const int codes[2] = {data[i] >> 4, data[i] & 15};
        for (int ch = 0; ch < 2; ++ch) {
            // The delta comes from the row before this code changes it. From predictor 0 and row
            // 0, code 7 gives 11 and row 8; a second code 7 then uses step 16, adds 30 and gives
            // 41 and row 16.
            pred[ch] = clamp16(pred[ch] + t.delta[row[ch]][codes[ch]]);
            row[ch] = std::clamp(row[ch] + IMA_ROW_CHANGE[codes[ch] & 7], 0, IMA_LAST_ROW);
        }
        putFrame(out, pred[0], pred[1]);
    }
    *predictors = uint32_t(uint16_t(pred[0])) | uint32_t(uint16_t(pred[1])) << 16;
    *stepPositions = uint32_t(row[0] * IMA_ROW_BYTES) | uint32_t(row[1] * IMA_ROW_BYTES) << 16;
}

namespace RkPlayer {

// Returns the bytes of 16-bit stereo that DecodeAudio will write for this chunk, or -1 when it is
// refused; 0 is possible and means nothing to decode. The output must have room for this many
// bytes.
int DecodedAudioLength(const RkPlayerContext* c, const uint8_t* body, int size) {
    switch (c->compression) {
    case 0: {
        if (size < 4) break;
        // The count is cut to the frames the body holds.
        const uint32_t frameBytes = uint32_t(c->channels == 2 ? 4 : 2);
        // Keeps a false count from reading past the body: a mono chunk of 1004 bytes that claims
        // 1000 frames holds 500, so the result is 2000 bytes.
        const uint32_t n = std::min(readLE32(body), uint32_t(size - 4) / frameBytes);
        return int(n * 4);
    }
    case 7: {
        if (size < XA_HEADER) break;
        const int block = c->channels == 2 ? XA_STEREO_BLOCK : XA_MONO_BLOCK;
        // A partial block at the end is dropped: a stereo chunk of 100 bytes has 88 after the
        // header, which is 2 blocks, 56 frames and 224 bytes.
        return (size - XA_HEADER) / block * XA_FRAMES_PER_BLOCK * 4;
    }
    case 10:
        // Each byte holds one code per channel and so becomes one 4-byte frame.
        return size * 4;
    default:
        KVReport::warning("RkPlayer::ReadAudioChunk: audio compression %d refused.\n", c->compression);
        return -1;
    }
    KVReport::warning("RkPlayer::ReadAudioChunk: an audio chunk of %d bytes refused.\n", size);
    return -1;
}

void DecodeAudio(RkPlayerContext* c, const uint8_t* body, int size, uint8_t* out) {
    const int length = DecodedAudioLength(c, body, size);
    if (length <= 0) return;
    switch (c->compression) {
    case 0: {
        const int frames = length / 4;
        if (c->channels == 2) {
            std::memcpy(out, body + 4, size_t(length));
        } else {
            for (int i = 0; i < frames; ++i) {
                const int s = readLE16s(body + 4 + 2 * i);
                putFrame(out, s, s);
            }
        }
        break;
    }
    case 7: {
        // Predictors come with every chunk: left newest, left older, right newest, right older.
        int* p = c->xaPredictors;
        // The chunk stores each channel's newest and older sample together, while the array holds
        // both newest values first and then both older ones, hence the crossed indexes. Mono uses
        // only elements 0 and 2.
        p[0] = readLE16s(body + 4);
        p[2] = readLE16s(body + 6);
        p[1] = readLE16s(body + 8);
        p[3] = readLE16s(body + 10);
        const int frames = length / 4;
        if (c->channels == 2)
            RkDecodeXaStereo(frames, XA_HEADER, &p[0], &p[2], &p[1], &p[3], body, &out);
        else
            RkDecodeXaMono(frames, XA_HEADER, &p[0], &p[2], body, &out);
        break;
    }
    case 10:
        // Unlike the XA case, the history lives in the context from chunk to chunk, so chunks must
        // be decoded in order and none twice. The channel count is not looked at here.
        RkDecodeImaStereo(body, out, size, &c->imaPredictors, &c->imaStepPositions);
        break;
    default:
        break;
    }
}

void OpenSound(RkPlayerContext* c) {
    RkPlayerControl* control = c->control;
    if (!(control->flags & RK_SOUND)) return;
    if (control->soundDevice == nullptr) {
        // A device already set in the control wins, then the one that is running, and only then is
        // a new one started.
        control->soundDevice = kvp::audioDevice();
        if (control->soundDevice == nullptr) {
            std::string reason;
            control->soundDevice = kvp::startAudio(OWN_DEVICE_RATE, reason);
            if (control->soundDevice == nullptr) {
                KVReport::warning("RkPlayer::OpenSound: no sound device: %s\n", reason.c_str());
                return;
            }
            // Marks the device as started here, so that CloseSound stops this one and leaves a
            // shared one running.
            c->ownDevice = 1;
            control->soundDevice->playOutput();
        }
    }
    // The device has no primary buffer whose size could be taken.
    c->sizeToCreate = RK_DEFAULT_SOUND_BUFFER;
}

void StartSound(RkPlayerContext* c) {
    RkPlayerControl* control = c->control;
    kvp::AudioDevice* device = control->soundDevice;
    c->writePosition = 0;
    // A device whose output is stopped would never move the play cursor: the virtual clock
    // keeps the pictures going instead.
    if (device != nullptr && device->outputPlaying()) {
        kvp::AudioBuffer* buffer = device->createBuffer(uint32_t(c->sizeToCreate), 2, uint32_t(c->rate));
        if (buffer != nullptr) {
            buffer->setFrequency(uint32_t(c->rate));
            buffer->play();
            control->movieBuffer = buffer;
            // The size comes from the buffer itself, since every position in AudioThread wraps at
            // it.
            c->bufferSize = int(buffer->size());
            c->noDevice = 0;
            // Set last, because AudioThread does no more than count passes until then and needs
            // the buffer size for its modulo.
            c->soundStarted = 1;
            return;
        }
    }
    c->noDevice = 1;
    c->virtualPosition = 0;
    c->bufferSize = RK_DEFAULT_SOUND_BUFFER;
    c->soundStarted = 1;
}

// Must run before CloseSound, which clears the device that the buffer is released through. With
// the buffer pointer null, a later audio pass falls back to the virtual clock.
void StopSound(RkPlayerContext* c) {
    RkPlayerControl* control = c->control;
    if (control->movieBuffer != nullptr && control->soundDevice != nullptr)
        control->soundDevice->releaseBuffer(control->movieBuffer);
    control->movieBuffer = nullptr;
}

void CloseSound(RkPlayerContext* c) {
    if (!(c->control->flags & RK_SOUND) || !c->ownDevice) return;
    kvp::stopAudio();
    c->control->soundDevice = nullptr;
    c->ownDevice = 0;
}

// Returns 0 on success and 1 on failure. The thread is a periodic timer whose callback keeps the
// raw context pointer, so the context must live until StopAudioThread.
int StartAudioThread(RkPlayerContext* c) {
    c->runFlag = 1;
    if (TakeThreadStartFailure()) return 1;
    c->audioTimer = kvp::backend().clock().startPeriodicTimer(
        AUDIO_PASS_MS, [c](kvp::TimerId, uintptr_t) { AudioThread(c); }, 0);
    return c->audioTimer == 0 ? 1 : 0;
}

int StopAudioThread(RkPlayerContext* c) {
    // Without a running timer this returns 1, as does a second call, since the id is cleared
    // below.
    if (c->audioTimer == 0) return 1;
    c->runFlag = 0;
    kvp::backend().clock().stopTimer(c->audioTimer);
    c->audioTimer = 0;
    return 0;
}

void AudioThread(RkPlayerContext* c) {
    if (!c->soundStarted) {
        c->passCount++;
        return;
    }
    kvp::AudioBuffer* buffer = c->noDevice ? nullptr : c->control->movieBuffer;
    const int size = c->bufferSize;
    int play = 0;
    if (buffer == nullptr) {
        c->virtualPosition = (c->virtualPosition + VIRTUAL_STEP_BYTES) % size;
        play = c->virtualPosition;
    } else {
        uint32_t p = 0, w = 0;
        buffer->cursors(p, w);
        play = int(p);
    }
    // Room runs from the write position forward to the play cursor: in a buffer of 10000 bytes,
    // play at 3000 and write at 8000 give -5000 + 10000 = 5000. Equal positions count as no room,
    // not as an empty buffer.
    int space = play - c->writePosition;
    if (c->writePosition > play) space += size;

    // Copies bytes into the sound buffer at the write position (a failed lock drops them).
    auto write = [&](const uint8_t* from, int bytes) {
        // Without a buffer nothing is copied, yet the code below still moves the write position
        // and the queue, so the virtual clock uses up chunks as a real one would.
        if (buffer == nullptr || bytes <= 0) return;
        kvp::AudioBuffer::Span span;
        if (!buffer->lock(uint32_t(c->writePosition), uint32_t(bytes), span)) return;
        if (from) {
            std::memcpy(span.first, from, span.firstBytes);
            if (span.second) std::memcpy(span.second, from + span.firstBytes, span.secondBytes);
        } else {
            std::memset(span.first, 0, span.firstBytes);
            if (span.second) std::memset(span.second, 0, span.secondBytes);
        }
        buffer->unlock(span);
    };

    if (c->audioQueued > 0) {
        // The read index only grows; the modulo maps it to a slot.
        RkAudioSlot& slot = c->audioSlots[c->audioReadIndex % RK_SLOTS];
        const int length = slot.length;
        int take = length;
        // A chunk waits for room for all of it; one of more than half the buffer could wait
        // for ever, so it goes in by pieces as room frees.
        if (space < length) take = length > size / 2 ? (space & ~3) : 0;
        // An empty chunk is let through even without room, so that it cannot block the queue.
        if (take > 0 || length == 0) {
            const int32_t offset = slot.offset;
            write(c->audioRing + offset, take);
            c->writePosition = (c->writePosition + take) % size;
            c->currentAudioFrame = slot.frame.load();
            // A finished slot is emptied before the queue count drops. An unfinished one stays at
            // the head with its offset and length moved on: with a buffer of 10000 and a chunk of
            // 6000, room of 1003 takes 1000 and leaves 5000.
            if (take == length) {
                slot.length = 0;
                slot.offset = -1;
                c->audioReadIndex++;
                c->audioQueued--;
            } else {
                slot.length = length - take;
                slot.offset = offset + take;
            }
        }
    } else {
        // With nothing queued the room is filled with silence, so that old sound is not heard
        // again as the buffer loops, and the frame count goes up by one per pass to keep the clock
        // moving.
        write(nullptr, space & ~3);
        c->writePosition = (c->writePosition + space) % size;
        c->currentAudioFrame++;
    }
    c->passCount++;
}

}  // namespace RkPlayer
