/*
 * Plays a movie file of tagged chunks: MoviePlayer opens it and runs PlayLoop on the caller's
 * thread or on a detached one. Each round of the loop may read a chunk or two into a video ring
 * and an audio ring, each with its own slot queue. It then decodes the oldest queued frame into
 * surface A, shows it and swaps A with B, so that the next frame can copy from the one before.
 * With audio, the audio frame count sets the pace. Commands and progress pass through the
 * control's atomic state, and releaseContext deletes the context after the loop.
 */
#include "audio/RkPlayer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>

#include "app/FileManager.h"
#include "app/KVReport.h"
#include "audio/RkDct.h"
#include "audio/RkVq.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "src/LanguageSection.h"
#include "world/KVRect.h"

namespace {

// The subtitle settings: kept from movie to movie.
RkPlayer::DrawTextCallback g_drawText = nullptr;
RkPlayer::MeasureTextCallback g_measureText = nullptr;
const LanguageSection* g_subtitles = nullptr;
std::atomic<int> g_threadStartFailures{0};

// The subtitle's place and colour in the 640-pixel-wide frame.
constexpr int SUBTITLE_Y = 200;
constexpr int SUBTITLE_FRAME_WIDTH = 640;
// 31 sets the five lowest bits, which is full blue in both pixel formats that InitVideo sets up
// (blue has 5 bits at shift 0).
constexpr uint16_t SUBTITLE_COLOUR = 31;
constexpr KVRect SUBTITLE_CLIP{0, 0, 639, 469};

// The read-ahead at open: audio files fill this many audio chunks, others this many frames.
constexpr int INITIAL_AUDIO_CHUNKS = 21;
constexpr int INITIAL_VIDEO_CHUNKS = 20;
// Pacing: pictures trail the audio chunk being played by this many frames, and a wait for
// the audio clock gives up after this many rounds.
constexpr int AUDIO_LATENCY_FRAMES = 5;
constexpr int PACING_ROUNDS = 100;

uint32_t readLE32(const uint8_t* p) {
    // The casts come before the shifts: a last byte of 0x80 or more, shifted left by 24 as a
    // signed int, would reach the sign bit.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
// The result is signed, so stored frame sides of 0x8000 and up come out negative and validSize
// refuses them.
int16_t readLE16s(const uint8_t* p) { return int16_t(uint16_t(p[0] | p[1] << 8)); }

// The chunk tags, as the four bytes in file order.
enum class Tag { AudioHeader, FixedAudioHeader, AudioData, Dropped, End, Key, Delta, Block, Macroblock, Unknown };

// Compares raw bytes, so case counts and the tag needs no terminator. The order of Key, Delta,
// Block and Macroblock in Tag matters too: readChunk turns them into the frame kinds 1 to 4 by
// subtraction.
Tag classify(const uint8_t* t) {
    struct Entry {
        const char* text;
        Tag tag;
    };
    static const Entry table[] = {
        {"SCHl", Tag::AudioHeader}, {"lHCS", Tag::AudioHeader}, {"1SNh", Tag::AudioHeader},
        {"SKHD", Tag::FixedAudioHeader},
        {"SCDl", Tag::AudioData},   {"1SNd", Tag::AudioData},   {"SNDC", Tag::AudioData},   {"CDNS", Tag::AudioData},
        {"SCCl", Tag::Dropped},     {"lCCS", Tag::Dropped},     {"SCLl", Tag::Dropped},     {"lLCS", Tag::Dropped},
        {"SCEl", Tag::End},         {"SEND", Tag::End},         {"1SNe", Tag::End},
        {"kLPK", Tag::Key},         {"KPLk", Tag::Key},
        {"fLPK", Tag::Delta},       {"KPLf", Tag::Delta},
        {"pMPK", Tag::Block},       {"MRKf", Tag::Block},
        {"pNRK", Tag::Macroblock},  {"RK2f", Tag::Macroblock},
    };
    for (const Entry& e : table)
        if (std::memcmp(t, e.text, 4) == 0) return e.tag;
    return Tag::Unknown;
}

bool isAudioStartTag(const uint8_t* t) {
    return std::memcmp(t, "SCHl", 4) == 0 || std::memcmp(t, "1SNh", 4) == 0 || std::memcmp(t, "SKHD", 4) == 0;
}

kvp::ClockService& playerClock() { return kvp::backend().clock(); }

// Reads up to n bytes of the movie file; the count read.
size_t readFile(RkPlayerContext* c, void* to, size_t n) {
    if (n == 0) return 0;
    return FileManager::read(to, 1, n, c->control->file);
}

// Moves the file position by delta bytes.
bool seekFile(RkPlayerContext* c, long delta) { return std::fseek(c->control->file, delta, SEEK_CUR) == 0; }

// Where a new chunk of size bytes goes in a ring whose queued chunks start at oldest (none
// when queued is 0) and whose write position is write: the offset, or -1 when it would
// overwrite a queued chunk. A chunk that does not fit before the end starts at the base.
int32_t placeInRing(int32_t write, int32_t size, int32_t ringBytes, int queued, int32_t oldest) {
    // A chunk that would end exactly at the ring's end also goes to the base, so the write
    // position stays below ringBytes. Callers refuse sizes of ringBytes or more beforehand;
    // nothing here checks that when the queue is empty.
    const int32_t at = write + size >= ringBytes ? 0 : write;
    if (queued == 0) return at;
    if (oldest < 0) return -1;
    if (oldest < write) {
        // Queued bytes run from oldest to write: the end of the ring is free, and the start
        // up to oldest.
        if (at == write) return at;
        // In a ring of 100 with write 90 and size 20, the chunk does not fit before the end. It
        // goes to 0 if the oldest chunk starts at 20 or later, else it has to wait.
        return size <= oldest ? 0 : -1;
    }
    // Queued bytes wrap (oldest == write: the ring is full): only the gap up to oldest is free.
    if (at == 0 || oldest == write) return -1;
    // With write 20, oldest 50 and size 30, the chunk fills the gap exactly. The two positions are
    // then equal, which means a full ring because chunks are queued.
    return write + size <= oldest ? at : -1;
}

// The oldest queued audio chunk's ring offset while the audio thread may be taking it.
int32_t oldestAudio(RkPlayerContext* c, int& queued) {
    // A negative offset in a queued slot means its place cannot be read just now, so the loop
    // yields and looks again. After 1000 tries it returns -1 with queued above 0, which
    // placeInRing answers with "no room", and the chunk is tried again later.
    for (int tries = 0; tries < 1000; ++tries) {
        queued = c->audioQueued.load();
        if (queued == 0) return -1;
        const int32_t o = c->audioSlots[c->audioReadIndex.load() % RK_SLOTS].offset.load();
        if (o >= 0) return o;
        std::this_thread::yield();
    }
    return -1;
}

// Skips a body that cannot be taken; the chunk is an error.
int skipBody(RkPlayerContext* c, int64_t bodySize, const char* why) {
    KVReport::warning("RkPlayer::ReadChunk: %s (%lld bytes): skipped.\n", why, static_cast<long long>(bodySize));
    // When the seek fails the stream is ended, since the next read would take body bytes for a
    // chunk header.
    if (!seekFile(c, long(bodySize))) {
        c->endOfFile = 1;
        return RK_CHUNK_END;
    }
    return RK_CHUNK_ERROR;
}

// Reads a body of at most RK_SCRATCH_BYTES into the scratch area; false at end of file.
bool readScratch(RkPlayerContext* c, int bodySize) {
    // The caller must have checked bodySize against RK_SCRATCH_BYTES, as readChunk does before its
    // switch. An empty body succeeds, because 0 bytes are wanted and 0 are read.
    if (size_t(bodySize) != readFile(c, c->scratch, size_t(bodySize))) {
        c->endOfFile = 1;
        return false;
    }
    return true;
}

void releaseContext(RkPlayerControl* control, RkPlayerContext* c) {
    // The play time is taken from the context first, because the context is deleted below.
    control->playTime = int(c->endTick - c->startTick);
    KVReport::print("RkPlayer: the movie ended: frames shown %d, %d ms.\n", control->framesShown.load(),
                    control->playTime);
    RkPlayer::CloseStream(c);
    RkPlayer::CloseSound(c);
    RkPlayer::FreeVideo(c);
    control->context = nullptr;
    delete c;
    // FREED is written last: MoviePlayer may be polling the state from another thread and takes it
    // as the end of the player.
    control->state = RK_STATE_FREED;
}

// Copies one row of w source pixels stretched to W pixels at (x, y) of the primary, cut to it.
void blitRow(RkPrimary* p, const uint16_t* src, int w, int x, int y, int W) {
    if (y < 0 || y >= p->height() || W <= 0 || w <= 0) return;
    uint16_t* row = p->pixels() + size_t(y) * size_t(p->pitch());
    // The range of output columns is cut to the primary on both sides: with x = -10 the first
    // column drawn is 10, and the source pixel is still chosen from the uncut column number.
    const int first = std::max(0, -x), last = std::min(W, p->width() - x);
    if (W == w) {
        if (last > first) std::memcpy(row + x + first, src + first, size_t(last - first) * 2);
        return;
    }
    // Picks the nearest source pixel to the left: for w = 320 and W = 640, columns 0 and 1 take
    // pixel 0 and column 639 takes pixel 319. The 64-bit product cannot overflow.
    for (int i = first; i < last; ++i) row[x + i] = src[int64_t(i) * w / W];
}

}  // namespace

namespace RkPlayer {
namespace {
int readChunk(RkPlayerContext* c);
}

void SetDrawTextCallback(DrawTextCallback callback) { g_drawText = callback; }
void SetMeasureTextCallback(MeasureTextCallback callback) { g_measureText = callback; }
void SetSubtitleSection(const LanguageSection* section) { g_subtitles = section; }

void FailNextThreadStarts(int count) { g_threadStartFailures = count; }
bool TakeThreadStartFailure() {
    // Takes one failure from the count without letting it go below zero. A failed exchange reloads
    // n, so a change by another thread is seen before the next try.
    int n = g_threadStartFailures.load();
    while (n > 0)
        if (g_threadStartFailures.compare_exchange_weak(n, n - 1)) return true;
    return false;
}

int OpenStream(const char* fileName, RkPlayerContext* c) {
    // Returns 0 when open, 1 when there is no usable file and 2 when a ring cannot be allocated.
    // After a failure the caller still has to run CloseStream, which frees whatever was made up to
    // then.
    RkPlayerControl* control = c->control;
    c->endOfFile = 0;
    if (!(control->flags & RK_CALLER_FILE)) {
        control->file = nullptr;
        std::FILE* f = FileManager::openAbsolute(fileName, "rb");
        if (f == nullptr) return 1;
        // The buffer has to be set before the first read or seek on the stream. The file is closed
        // here on failure because ownFile is not set yet and CloseStream would not know of it.
        if (std::setvbuf(f, nullptr, _IOFBF, RK_FILE_BUFFER_BYTES) != 0) {
            FileManager::close(f);
            return 1;
        }
        c->ownFile = control->file = f;
    }
    if (control->file == nullptr) return 1;

    uint8_t tag[4] = {0, 0, 0, 0};
    const size_t got = readFile(c, tag, 4);
    // Steps back by the bytes really read, so the first chunk is read again in full by ReadChunk,
    // even in a file shorter than 4 bytes.
    seekFile(c, -long(got));
    c->firstChunkPosition = std::ftell(control->file);
    control->hasAudio = got == 4 && isAudioStartTag(tag);

    for (RkVideoSlot& s : c->videoSlots) s = RkVideoSlot{};
    for (RkAudioSlot& s : c->audioSlots) s.offset = -1, s.length = 0;
    c->videoRing = new (std::nothrow) uint8_t[RK_VIDEO_RING_BYTES]();
    c->audioRing = new (std::nothrow) uint8_t[RK_AUDIO_RING_BYTES]();
    if (c->videoRing == nullptr || c->audioRing == nullptr) return 2;
    c->videoWrite = c->audioWrite = 0;
    c->lastReadAhead = RK_CHUNK_DROPPED;

    // The initial read fills the queues; it stops at the end, at a full ring and at an error
    // that did not move the file on (reading again would give it again).
    auto readOne = [c]() {
        // The position before the read tells a chunk that was skipped with an error, after which
        // reading goes on, from an error that left the file where it was and would repeat without
        // end.
        const long before = std::ftell(c->control->file);
        const int r = ReadChunk(c);
        c->lastFirstRead = r;
        if (r == RK_CHUNK_END || r == RK_CHUNK_WAIT) return false;
        return !(r == RK_CHUNK_ERROR && std::ftell(c->control->file) == before);
    };
    if (control->hasAudio) {
        // Chunks are read in pairs, as audio and video are expected to alternate. Two audio chunks
        // in one pair can take the count one past the limit.
        while (c->audioQueued < INITIAL_AUDIO_CHUNKS)
            if (!readOne() || !readOne()) break;
    } else {
        while (c->videoQueued < INITIAL_VIDEO_CHUNKS)
            if (!readOne()) break;
    }
    // Nothing is read past an end met here.
    if (c->endOfFile || c->lastFirstRead == RK_CHUNK_END) c->lastReadAhead = RK_CHUNK_END;
    // No frame in the whole initial read means there is no picture to set up, and InitVideo
    // returns at once.
    control->audioOnly = c->videoWriteIndex == 0;
    return 0;
}

int ReadChunk(RkPlayerContext* c) {
    const int r = readChunk(c);
    // WAIT is not recorded: the same chunk is read again later, and ReadAudioChunk must then still
    // see the chunk that came before it to recognise audio chunks back to back.
    if (r != RK_CHUNK_WAIT) c->lastChunk = r;
    return r;
}

namespace {
int readChunk(RkPlayerContext* c) {
    uint8_t header[8];
    const size_t got = readFile(c, header, 8);
    if (got == 0) {
        c->endOfFile = 1;
        return RK_CHUNK_END;
    }
    // The few bytes left are consumed, so the next call reads nothing and reports the end.
    if (got < 8) {
        KVReport::warning("RkPlayer::ReadChunk: a chunk header of %zu bytes.\n", got);
        return RK_CHUNK_ERROR;
    }
    const uint32_t size = readLE32(header + 4);
    if (size < 8) {
        KVReport::warning("RkPlayer::ReadChunk: a chunk size of %u ends the stream.\n", size);
        return RK_CHUNK_END;
    }
    // The stored size includes the 8 header bytes, so a chunk of size 8 has an empty body. Smaller
    // values were turned away above, which keeps this from going negative.
    const int64_t body = int64_t(size) - 8;
    const Tag tag = classify(header);
    const bool scratchBody = tag == Tag::AudioHeader || tag == Tag::FixedAudioHeader || tag == Tag::AudioData ||
                             tag == Tag::Dropped;
    // This check comes before the switch because the cases below narrow the body size to int and
    // read it straight into the scratch area.
    if (scratchBody && body > RK_SCRATCH_BYTES) return skipBody(c, body, "a chunk body larger than its buffer");

    switch (tag) {
    case Tag::AudioHeader:
        return ReadAudioHeader(c, int(body));
    case Tag::FixedAudioHeader:
        if (!readScratch(c, int(body))) return RK_CHUNK_END;
        c->channels = 2;
        c->bits = 16;
        c->rate = 22050;
        c->compression = 10;
        return RK_CHUNK_AUDIO_HEADER;
    case Tag::AudioData:
        // hasAudio can also be cleared in the middle of a movie by ReadAhead; from then on the
        // audio chunks are skipped here.
        if (!c->control->hasAudio) return skipBody(c, body, "audio data in a movie without audio header");
        return ReadAudioChunk(c, int(body));
    case Tag::Dropped:
        if (!readScratch(c, int(body))) return RK_CHUNK_END;
        return RK_CHUNK_DROPPED;
    case Tag::End:
        return RK_CHUNK_END;
    case Tag::Key:
    case Tag::Delta:
    case Tag::Block:
    case Tag::Macroblock:
        if (body >= RK_VIDEO_RING_BYTES) return skipBody(c, body, "a frame larger than the video ring");
        if (body == 0) return skipBody(c, body, "an empty frame");
        return StoreVideoChunk(c, int(body), int(tag) - int(Tag::Key) + 1);
    case Tag::Unknown:
        break;
    }
    KVReport::warning("RkPlayer::ReadChunk: unknown chunk tag %02X %02X %02X %02X.\n", header[0], header[1],
                      header[2], header[3]);
    return skipBody(c, body, "an unknown chunk");
}
}  // namespace

int StoreVideoChunk(RkPlayerContext* c, int size, int kind) {
    // The indexes keep counting up and are reduced modulo RK_SLOTS on use, so the number of slots
    // is a limit of its own beside the bytes of the ring.
    const int queued = c->videoQueued;
    const int32_t oldest = queued ? c->videoSlots[c->videoReadIndex % RK_SLOTS].offset : -1;
    const int32_t at = queued >= RK_SLOTS ? -1 : placeInRing(c->videoWrite, size, RK_VIDEO_RING_BYTES, queued, oldest);
    if (at < 0) {
        // Only the header has been read so far, so going back 8 bytes makes the next ReadChunk
        // meet the whole chunk again.
        seekFile(c, -8);
        return RK_CHUNK_WAIT;
    }
    const size_t got = readFile(c, c->videoRing + at, size_t(size));
    // A frame cut off by the end of the file is dropped: no slot is filled and the write position
    // stays, so the partial bytes are never decoded.
    if (got != size_t(size)) {
        c->endOfFile = 1;
        return RK_CHUNK_END;
    }
    RkVideoSlot& slot = c->videoSlots[c->videoWriteIndex % RK_SLOTS];
    slot.offset = at;
    slot.size = size;
    slot.frame = c->frameNumber;
    slot.kind = kind;
    c->videoWrite = at + size;
    c->videoWriteIndex++;
    c->frameNumber++;
    c->videoQueued++;
    return RK_CHUNK_VIDEO;
}

int ReadAudioHeader(RkPlayerContext* c, int bodySize) {
    c->bits = 16;
    c->channels = 1;
    c->rate = 22050;
    c->compression = 0;
    if (!readScratch(c, bodySize)) return RK_CHUNK_END;
    const uint8_t* p = c->scratch;
    // Parsing starts behind the first four body bytes. A shorter body fails the first check of the
    // loop and leaves the defaults set above.
    int at = 4;
    // Records up to 0xFD are skipped; the format records follow up to 0x8A.
    bool formatPart = false;
    while (true) {
        if (at >= bodySize) {
            KVReport::warning("RkPlayer::ReadAudioHeader: the header runs past its chunk.\n");
            break;
        }
        const uint8_t key = p[at++];
        if (!formatPart) {
            if (key == 0xFD) {
                formatPart = true;
                continue;
            }
        } else if (key == 0x8A) {
            break;
        }
        // A record is a key, a length byte and that many value bytes. The first test guards the
        // read of the length byte itself, the second the value. Running past the chunk keeps the
        // fields read so far, and these still go through the check at the end.
        if (at >= bodySize || at + 1 + p[at] > bodySize) {
            KVReport::warning("RkPlayer::ReadAudioHeader: the header runs past its chunk.\n");
            break;
        }
        const int length = p[at++];
        if (formatPart && length >= 1 && length <= 4) {
            uint32_t v = 0;
            // Values are big-endian: the bytes 56 22 under key 0x84 give 0x5622, a rate of 22050.
            for (int i = 0; i < length; ++i) v = v << 8 | p[at + i];
            int32_t value = int32_t(v);
            // Values shorter than four bytes are sign-extended from their top bit: a single byte
            // FF becomes -1, and AC 44 becomes -21436, while 00 AC 44 stays 44100.
            if (length < 4 && (v >> (length * 8 - 1)) & 1) value = int32_t(v | (~0u << (length * 8)));
            switch (key) {
            case 0x81: c->bits = value; break;
            case 0x82: c->channels = value; break;
            case 0x83: c->compression = value; break;
            case 0x84: c->rate = value; break;
            default: break;
            }
        }
        at += length;
    }
    // A format the sound buffer cannot take is refused: the defaults stay.
    if ((c->channels != 1 && c->channels != 2) || c->rate < 1000 || c->rate > 192000) {
        KVReport::warning("RkPlayer::ReadAudioHeader: %d channels at %d Hz refused.\n", c->channels, c->rate);
        // Channels and rate go back to the defaults together, even when only one of them was out
        // of range.
        c->channels = 1;
        c->rate = 22050;
        return RK_CHUNK_ERROR;
    }
    return RK_CHUNK_AUDIO_HEADER;
}

int ReadAudioChunk(RkPlayerContext* c, int size) {
    if (!readScratch(c, size)) return RK_CHUNK_END;
    // The decoded length depends on the chunk's data, which is why the body is read before the
    // ring is searched for room.
    const int length = DecodedAudioLength(c, c->scratch, size);
    if (length < 0) return RK_CHUNK_ERROR;
    if (length >= RK_AUDIO_RING_BYTES) {
        KVReport::warning("RkPlayer::ReadAudioChunk: %d decoded bytes do not fit the audio ring.\n", length);
        return RK_CHUNK_ERROR;
    }
    int32_t at = c->audioWrite;
    if (length > 0) {
        int queued = 0;
        const int32_t oldest = oldestAudio(c, queued);
        at = queued >= RK_SLOTS ? -1 : placeInRing(c->audioWrite, length, RK_AUDIO_RING_BYTES, queued, oldest);
        if (at < 0) {
            // Here both body and header have been read, so the way back is size + 8 bytes.
            seekFile(c, -long(size) - 8);
            return RK_CHUNK_WAIT;
        }
        DecodeAudio(c, c->scratch, size, c->audioRing + at);
    }
    // Audio chunks back to back: the file carries no frame per audio chunk.
    if (c->lastChunk == RK_CHUNK_AUDIO) c->control->audioOnly = 1;
    if (c->control->audioOnly) c->frameNumber++;
    // A chunk that decodes to nothing gets no slot but still counts as audio for the test above.
    if (length == 0) return RK_CHUNK_AUDIO;
    RkAudioSlot& slot = c->audioSlots[c->audioWriteIndex % RK_SLOTS];
    // The slot is filled before audioQueued goes up, so a reader that goes by the count finds a
    // finished entry. The offset comes after the other fields because a value of 0 or more marks
    // the slot as readable.
    slot.length = length;
    slot.frame = c->frameNumber.load();
    slot.sequence = c->audioSequence.load();
    slot.offset = at;
    c->audioWrite = at + length;
    c->audioWriteIndex++;
    c->audioSequence++;
    c->audioQueued++;
    return RK_CHUNK_AUDIO;
}

void ReadAhead(RkPlayerContext* c) {
    // An end once met is final. The limits apply to either queue, so one full queue also stops
    // reading for the other.
    if (c->lastReadAhead == RK_CHUNK_END || c->audioQueued >= RK_READ_AHEAD_LIMIT ||
        c->videoQueued >= RK_READ_AHEAD_LIMIT)
        return;
    const int r1 = ReadChunk(c);
    c->lastFirstRead = r1;
    if (r1 == RK_CHUNK_END) {
        c->lastReadAhead = RK_CHUNK_END;
    } else if (r1 == RK_CHUNK_VIDEO && c->control->hasAudio) {
        // A second chunk follows at once to keep picture and sound level. WAIT as its result is
        // harmless: the chunk stays in the file for the next call.
        const int r2 = ReadChunk(c);
        c->lastReadAhead = r2;
        // Two frames in a row: the file is not interleaved as paced audio needs.
        if (r2 == RK_CHUNK_VIDEO) c->control->hasAudio = 0;
    } else if (r1 == RK_CHUNK_AUDIO) {
        if (!c->control->audioOnly || c->audioQueued < RK_READ_AHEAD_LIMIT) c->lastReadAhead = ReadChunk(c);
    }
}

void PlayLoop(RkPlayerControl* control) {
    RkPlayerContext* c = control->context;
    kvp::ClockService& clk = playerClock();
    if (StartAudioThread(c) == 0) {
        control->lag = 0;
        c->startTick = clk.tickCount();
        control->state = RK_STATE_STARTING;
        while (true) {
            // The exchange fetches the command written since the last round and reports RUNNING in
            // one step. STARTING, written before the loop or by MoviePlayer while it waits, just
            // costs one round, since the next exchange returns RUNNING.
            int previous = control->state.exchange(RK_STATE_RUNNING);
            if (previous == RK_STATE_PAUSED) {
                // The exchange above has overwritten PAUSED, so it is put back for others to see.
                // The loop then polls every 20 ms until something else is written.
                control->state = RK_STATE_PAUSED;
                do {
                    clk.sleepMs(20);
                    previous = control->state.exchange(RK_STATE_PAUSED);
                } while (previous == RK_STATE_PAUSED);
                // The command that ended the pause is put back as well, because the polling
                // exchange replaced it with PAUSED.
                control->state = previous;
            }
            if (previous == RK_STATE_STOP) break;
            if (previous != RK_STATE_RUNNING) continue;

            clk.sleepMs(0);
            ReadAhead(c);
            if (!c->soundStarted && control->hasAudio) {
                StartSound(c);
                c->currentAudioFrame = 0;
            }
            if (c->videoQueued > 0) {
                RkVideoSlot& slot = c->videoSlots[c->videoReadIndex % RK_SLOTS];
                // While the pictures trail the audio, frames are decoded (later ones build on
                // them) but not shown.
                DecodeFrame(c, &slot);
                if (control->lag <= 1) {
                    DrawSubtitle(c);
                    Present(c);
                }
                // A non-zero answer from the callback ends the movie before the slot is released
                // or the surfaces are swapped.
                if ((control->flags & RK_FRAME_CALLBACK) && control->frameCallback && control->frameCallback()) break;
                // The slot is given back after decoding and showing, since the frame's bytes lie
                // in the ring until then and StoreVideoChunk may overwrite them once videoQueued
                // drops.
                slot = RkVideoSlot{};
                c->videoReadIndex++;
                c->videoQueued--;
                // This has to follow Present, which shows surface A; the next kind 4 frame finds
                // this picture as its previous one.
                SwapFrames(c);
            }
            // Counts rounds, including frames decoded but not shown and rounds without a frame, so
            // it can be compared with the audio frame number below.
            control->framesShown++;
            // The movie ends when nothing is queued and nothing more can be read.
            if (c->videoQueued == 0 && (!control->hasAudio || c->audioQueued == 0) &&
                c->lastReadAhead == RK_CHUNK_END)
                break;
            if (!control->hasAudio) continue;
            int target = c->currentAudioFrame - AUDIO_LATENCY_FRAMES;
            // With currentAudioFrame at 12 the target is 7: at framesShown 7 the loop goes on, at
            // 8 it waits for audio frame 13. The bound lets it run on after 101 rounds if the
            // audio stands still.
            for (int rounds = 0; control->framesShown - target >= 1 && rounds <= PACING_ROUNDS; ++rounds) {
                clk.sleepMs(0);
                clk.sleepMs(3);
                target = c->currentAudioFrame - AUDIO_LATENCY_FRAMES;
            }
            // With a target of 7 and framesShown at 4 the lag is 3, so the next frame is decoded
            // without being shown; drawing resumes at a lag of 1.
            control->lag = std::max(0, target - control->framesShown);
        }
    }
    // Taken before the audio is stopped, so that the time this needs does not count as play time.
    c->endTick = clk.tickCount();
    StopAudioThread(c);
    StopSound(c);
    control->state = RK_STATE_ENDED;
}

void ThreadMain(RkPlayerControl* control) {
    RkPlayerContext* c = control->context;
    // When the loop returns, this thread still owns the context. It is deleted next, so nothing
    // here may touch c afterwards.
    PlayLoop(control);
    releaseContext(control, c);
}

namespace {
// Frame sides from 1 to RK_MAX_FRAME_SIDE.
bool validSize(int w, int h) {
    if (w > 0 && h > 0 && w <= RK_MAX_FRAME_SIDE && h <= RK_MAX_FRAME_SIDE) return true;
    KVReport::warning("RkPlayer::DecodeFrame: a frame of %d x %d refused.\n", w, h);
    return false;
}
}  // namespace

void DecodeFrame(RkPlayerContext* c, RkVideoSlot* slot) {
    RkPlayerControl* control = c->control;
    const uint8_t* body = c->videoRing + slot->offset;
    const int size = slot->size;
    switch (slot->kind) {
    case 1:
        if (!RkVq::ReadKeyHeader(c, body, size)) {
            KVReport::warning("RkPlayer::DecodeFrame: a key frame of %d bytes.\n", size);
            return;
        }
        break;
    case 3:
    case 4:
        if (size < 8) {
            KVReport::warning("RkPlayer::DecodeFrame: a frame header of %d bytes.\n", size);
            return;
        }
    {
        // The sides come first, little-endian: 40 01 F0 00 is a frame of 320 x 240. The 8 bytes
        // checked above cover the quality at 4 and the flags at 7.
        const int fw = readLE16s(body), fh = readLE16s(body + 2);
        if (!validSize(fw, fh)) return;
        control->frameWidth = fw;
        control->frameHeight = fh;
        c->frameQuality = body[4];
        if (slot->kind == 4) c->frameFlags = body[7] & 3;
        break;
    }
    default:
        break;
    }
    const int w = control->frameWidth, h = control->frameHeight;
    // Kind 2 frames set no size in this function and use the one the control already holds, so the
    // sides are checked again for all kinds before memory is sized by them.
    if (!validSize(w, h)) return;
    const int surfaceWidth = control->flags & RK_DOUBLE_WIDTH ? w * 2 : w;
    uint16_t *current, *previous;
    if (control->flags & RK_CALLER_BUFFERS) {
        if (control->frameBuffer1 == nullptr || control->frameBuffer2 == nullptr) return;
        current = control->frameBuffer1;
        previous = control->frameBuffer2;
    } else {
        // A frame of another size makes both surfaces again.
        if (control->surfaceA == nullptr || control->surfaceA->width != surfaceWidth || control->surfaceA->height != h) {
            // Both surfaces are remade and zeroed together, because a motion copy reads the
            // previous one with the size and pitch of the current one.
            for (RkSurface& s : c->surfaces) {
                s.width = surfaceWidth;
                s.height = h;
                s.pixels.assign(size_t(surfaceWidth) * size_t(h), 0);
            }
            control->surfaceA = &c->surfaces[0];
            control->surfaceB = &c->surfaces[1];
        }
        current = control->surfaceA->pixels.data();
        previous = control->surfaceB->pixels.data();
    }
    switch (slot->kind) {
    case 1:
        RkVq::DecodeKeyFrame(c, body, size);
        // The pixel table is rebuilt with key frames only; delta frames are output with the table
        // of the last one.
        if (control->pixelBits != 8) RkVq::BuildPixelTable(c);
        RkVq::OutputFrame(c, current, surfaceWidth);
        break;
    case 2:
        RkVq::DecodeDeltaFrame(c, body, size);
        RkVq::OutputFrame(c, current, surfaceWidth);
        break;
    case 3:
        RkDct::DecodeBlockFrame(c, body, size, current, surfaceWidth);
        break;
    case 4:
        RkDct::DecodeMacroblockFrame(c, body, size, current, previous, surfaceWidth);
        break;
    default:
        break;
    }
}

void DrawSubtitle(RkPlayerContext* c) {
    // Clearing the size first means that each early return below leaves Present with the plain
    // picture of surface A.
    c->presentationWidth = c->presentationHeight = 0;
    const RkSurface* a = c->control->surfaceA;
    if (a == nullptr || (c->control->flags & RK_CALLER_BUFFERS) || !g_subtitles || !g_measureText || !g_drawText)
        return;
    int index = -1;
    const CUnicodeString* text = g_subtitles->getStrForFrame(c->control->framesShown, &index);
    if (text == nullptr || index == -1) return;
    const char16_t* units = text->GetAt(0);
    if (units == nullptr) return;
    // The text goes on a copy of the picture: later frames build on surface A.
    c->presentation = a->pixels;
    c->presentationWidth = a->width;
    c->presentationHeight = a->height;
    int width = 0, height = 0, baseline = 0;
    g_measureText(units, &width, &height, &baseline);
    const KVRect clip{0, 0, std::min(SUBTITLE_CLIP.right, a->width), std::min(SUBTITLE_CLIP.bottom, a->height)};
    g_drawText(c->presentation.data(), a->width, units, (SUBTITLE_FRAME_WIDTH - width) / 2, SUBTITLE_Y,
               SUBTITLE_COLOUR, clip);
}

void Present(RkPlayerContext* c) {
    RkPlayerControl* control = c->control;
    const uint32_t f = control->flags;
    RkPrimary* primary = control->primary;
    const RkSurface* a = control->surfaceA;
    if ((f & RK_CALLER_BUFFERS) || primary == nullptr || a == nullptr || a->width == 0) return;
    // A matching size is the sign that DrawSubtitle made a copy for this frame; it resets the size
    // to 0 otherwise.
    const bool subtitled = c->presentationWidth == a->width && c->presentationHeight == a->height;
    const uint16_t* source = subtitled ? c->presentation.data() : a->pixels.data();

    int w = control->frameWidth, h = control->frameHeight;
    int W = f & RK_OUTPUT_WIDTH ? control->outputWidth : w;
    int H = f & RK_OUTPUT_HEIGHT ? control->outputHeight : h;
    // The surface already holds each pixel twice in this mode, so both the source width and the
    // output width double.
    if (f & RK_DOUBLE_WIDTH) W *= 2, w *= 2;
    // The rows, in contrast, are stored once and repeated or spaced out below. In these two modes
    // H serves just to centre the picture; the loops go by h.
    if (f & (RK_DOUBLE_ROWS | RK_INTERLACE_ROWS)) H *= 2, h *= 2;
    w = std::min(w, a->width);
    int x = f & RK_CENTRE_X ? (c->screenWidth - W) / 2 : 0;
    int y = f & RK_CENTRE_Y ? (c->screenHeight - H) / 2 : 0;
    if (f & RK_ADD_X_OFFSET) x += control->xOffset;
    if (f & RK_ADD_Y_OFFSET) y += control->yOffset;

    const int pitch = a->width;
    if (f & RK_INTERLACE_ROWS) {
        // Draws every second output line: picture row 1 goes to line y + 2, and the lines between
        // keep what they held.
        for (int i = 0; i < h && i / 2 < a->height; i += 2) blitRow(primary, source + (i / 2) * pitch, w, x, y + i, W);
    } else if (f & RK_DOUBLE_ROWS) {
        for (int k = 0; k < h / 2 && k < a->height; ++k) {
            blitRow(primary, source + k * pitch, w, x, y + 2 * k, W);
            blitRow(primary, source + k * pitch, w, x, y + 2 * k + 1, W);
        }
    } else if (H > 0) {
        const int rows = std::min(h, a->height);
        for (int r = 0; r < H; ++r) blitRow(primary, source + int64_t(r) * rows / H * pitch, w, x, y + r, W);
    }
    primary->show();
}

void SwapFrames(RkPlayerContext* c) {
    RkPlayerControl* control = c->control;
    // Only pointers change hands. After the swap A is the older picture, which the next frame
    // overwrites.
    std::swap(control->surfaceA, control->surfaceB);
    if (control->flags & RK_CALLER_BUFFERS) std::swap(control->frameBuffer1, control->frameBuffer2);
}

void InitVideo(RkPlayerContext* c) {
    RkPlayerControl* control = c->control;
    if (control->audioOnly) return;
    control->surfaceA = control->surfaceB = nullptr;
    if (!(control->flags & RK_CALLER_BUFFERS) && control->primary != nullptr) {
        c->screenWidth = control->primary->width();
        c->screenHeight = control->primary->height();
        // The format comes from the primary surface when there is one and the frames are not the
        // caller's; otherwise the bits and shifts already in the control are used. For RGB565
        // pixelBits becomes 16, else 15.
        const bool is565 = control->primary->format() == kvp::PixelFormat::RGB565;
        control->redBits = 5;
        control->greenBits = is565 ? 6 : 5;
        control->blueBits = 5;
        control->redShift = is565 ? 11 : 10;
        control->greenShift = 5;
        control->blueShift = 0;
        control->colourMask = is565 ? 0xFFFF : 0x7FFF;
        control->pixelBits = control->redBits + control->greenBits + control->blueBits;
    }
    if (!(control->flags & RK_KEEP_BRIGHTNESS)) control->brightness = 100;
    // The tables hold colours packed in the target's format, so the bits and shifts must be final
    // by now.
    RkDct::BuildColourTables(c);
    c->videoInitialised = 1;
}

void FreeVideo(RkPlayerContext* c) {
    if (!c->videoInitialised) return;
    for (RkSurface& s : c->surfaces) s = RkSurface{};
    c->presentation.clear();
    c->presentationWidth = c->presentationHeight = 0;
    // The two pointers lead into the context's own surfaces and must not outlive it.
    if (!(c->control->flags & RK_CALLER_BUFFERS)) c->control->surfaceA = c->control->surfaceB = nullptr;
    c->videoInitialised = 0;
}

void CloseStream(RkPlayerContext* c) {
    // A file supplied by the caller never becomes ownFile and so stays open.
    if (c->ownFile) {
        FileManager::close(c->ownFile);
        c->ownFile = nullptr;
        c->control->file = nullptr;
    }
    // Deleting null rings is allowed, and the pointers are cleared afterwards, so this also works
    // after an open that failed halfway or when called twice.
    delete[] c->videoRing;
    delete[] c->audioRing;
    c->videoRing = c->audioRing = nullptr;
    for (RkVideoSlot& s : c->videoSlots) s = RkVideoSlot{};
    for (RkAudioSlot& s : c->audioSlots) s.offset = -1, s.length = 0;
}

}  // namespace RkPlayer

RkPlayerControl* MoviePlayer(const char* fileName, RkPlayerControl* control) {
    // Returns the control only when the movie is running on its own thread. Null covers failures
    // as well as a movie that has already ended, including one played to its end on the calling
    // thread.
    RkPlayerContext* c = new (std::nothrow) RkPlayerContext();
    if (c == nullptr) return nullptr;
    c->control = control;
    control->surfaceA = control->surfaceB = nullptr;
    control->framesShown = 0;
    if (RkPlayer::OpenStream(fileName, c) != 0) {
        RkPlayer::CloseStream(c);
        delete c;
        return nullptr;
    }
    control->context = c;
    RkPlayer::OpenSound(c);
    RkPlayer::InitVideo(c);
    control->state = RK_STATE_OPENED;
    c->ownsContext = 1;

    if (control->flags & RK_OWN_THREAD) {
        bool started = false;
        if (!RkPlayer::TakeThreadStartFailure()) {
            try {
                // The thread is detached and never joined, so the control must stay alive until
                // the state shows that the player is done.
                std::thread(RkPlayer::ThreadMain, control).detach();
                started = true;
            } catch (const std::system_error&) {
            }
        }
        if (!started) {
            KVReport::warning("MoviePlayer: the player's thread cannot start.\n");
            // No thread will run ThreadMain, so the context is released here.
            releaseContext(control, c);
            return nullptr;
        }
        // Waits until the loop runs, or has already ended.
        kvp::ClockService& clk = playerClock();
        // Swaps in STARTING and looks at what was there. RUNNING shows that the loop has made a
        // round since, as PlayLoop writes it at the start of each one.
        int seen = control->state.exchange(RK_STATE_STARTING);
        while (seen != RK_STATE_RUNNING) {
            if (seen == RK_STATE_ENDED || seen == RK_STATE_FREED) {
                int mine = RK_STATE_STARTING;
                // The exchange hid the final state, so it is put back, but just if STARTING is
                // still there: the player's thread may meanwhile have gone on from ENDED to FREED.
                control->state.compare_exchange_strong(mine, seen);
                return nullptr;
            }
            clk.sleepMs(20);
            seen = control->state.exchange(RK_STATE_STARTING);
        }
        control->state = RK_STATE_RUNNING;
        return control;
    }
    RkPlayer::PlayLoop(control);
    releaseContext(control, c);
    return nullptr;
}
