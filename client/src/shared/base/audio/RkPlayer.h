// The movie player for the in-house "Rk" movie files ("Play Rk/Rk2 Version 1.45"): a stream of
// tagged chunks carrying audio and four kinds of video frame. The file is read ahead into two
// rings (encoded video chunks, decoded 16-bit stereo samples), one frame is decoded and
// presented per pass of the play loop, and the pictures are kept five frames behind the audio
// clock of the audio thread. The player is plain functions over two plain records: the
// caller's RkPlayerControl and the player's RkPlayerContext.
//
// Frame surfaces A and B are 16-bit buffers of the player's; the primary is the caller's
// presentation target (the display's frame). The audio plays through a stereo buffer of the
// sound device at the file's rate; the audio thread is a 15 ms timer on the platform clock, so
// with the headless clock a whole movie plays the same way on every run.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "audio/RkDct.h"
#include "audio/RkVq.h"
#include "platform/Clock.h"
#include "platform/Display.h"

class LanguageSection;
struct KVRect;
namespace kvp {
class AudioDevice;
class AudioBuffer;
}  // namespace kvp

// Control flags.
enum : uint32_t {
    RK_ADD_X_OFFSET = 0x1,
    RK_ADD_Y_OFFSET = 0x2,
    RK_CENTRE_X = 0x4,
    RK_CENTRE_Y = 0x8,
    RK_DOUBLE_ROWS = 0x10,       // every frame row drawn twice
    RK_INTERLACE_ROWS = 0x20,    // each frame row on every second output row
    RK_DOUBLE_WIDTH = 0x40,      // decoders write every pixel twice
    RK_OUTPUT_WIDTH = 0x80,
    RK_OUTPUT_HEIGHT = 0x100,
    RK_CALLER_BUFFERS = 0x800,   // frame buffers 1 and 2 are the caller's; nothing is presented
    RK_OWN_THREAD = 0x10000,
    RK_THREAD_PRIORITY = 0x20000,
    RK_FRAME_CALLBACK = 0x40000,
    RK_CALLER_FILE = 0x80000,
    RK_KEEP_BRIGHTNESS = 0x100000,
    RK_PRIMARY_BUFFER_SIZE = 0x400000,
    RK_SOUND = 0x800000,
    RK_CALLER_PALETTE = 0x4000000,
};

// Ring sizes, slot counts and the read-ahead limits.
constexpr int RK_VIDEO_RING_BYTES = 700000;
constexpr int RK_AUDIO_RING_BYTES = 300000;
constexpr int RK_SLOTS = 24;
constexpr int RK_READ_AHEAD_LIMIT = 22;
constexpr int RK_SCRATCH_BYTES = 32768;   // bodies of header, dropped and audio chunks
constexpr int RK_MAX_FRAME_SIDE = 2048;
constexpr int RK_FILE_BUFFER_BYTES = 16384;
constexpr int RK_DEFAULT_SOUND_BUFFER = 32768;

// ReadChunk results.
enum : int {
    RK_CHUNK_ERROR = -2,
    RK_CHUNK_END = -1,
    RK_CHUNK_AUDIO_HEADER = 0,
    RK_CHUNK_VIDEO = 1,
    RK_CHUNK_AUDIO = 2,
    RK_CHUNK_WAIT = 3,      // the rings or slots have no room yet: the chunk is read on a later pass
    RK_CHUNK_DROPPED = 4,
};

// Player states.
enum : int {
    RK_STATE_OPENED = 0,
    RK_STATE_STARTING = 1,
    RK_STATE_RUNNING = 2,
    RK_STATE_PAUSED = 3,
    RK_STATE_STOP = 4,
    RK_STATE_ENDED = 5,
    RK_STATE_FREED = 6,
};

// The presentation target: a screen-sized 16-bit picture that the player writes into and then
// shows.
class RkPrimary {
public:
    virtual ~RkPrimary() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual kvp::PixelFormat format() const = 0;
    virtual uint16_t* pixels() = 0;
    virtual int pitch() const = 0;   // in pixels
    virtual void show() = 0;
};

// A frame surface of the player's.
struct RkSurface {
    int width = 0, height = 0;   // in pixels (the width doubled with RK_DOUBLE_WIDTH)
    std::vector<uint16_t> pixels;
};

struct RkPlayerContext;

struct RkPlayerControl {
    uint32_t flags = 0;
    RkPlayerContext* context = nullptr;   // set while a movie is open
    RkPrimary* primary = nullptr;         // unused with RK_CALLER_BUFFERS
    RkSurface* surfaceA = nullptr;        // current frame
    RkSurface* surfaceB = nullptr;        // previous frame
    int redBits = 0, greenBits = 0, blueBits = 0;
    int redShift = 0, greenShift = 0, blueShift = 0;
    uint32_t colourMask = 0;
    int pixelBits = 0;
    uint16_t* frameBuffer1 = nullptr;     // RK_CALLER_BUFFERS: current and previous frame
    uint16_t* frameBuffer2 = nullptr;
    kvp::AudioDevice* soundDevice = nullptr;   // the caller's, or one the player starts
    kvp::AudioBuffer* movieBuffer = nullptr;   // the player's streaming buffer
    int frameHeight = 0, frameWidth = 0;
    int xOffset = 0, yOffset = 0;
    int outputWidth = 0, outputHeight = 0;
    int brightness = 0;                   // per cent
    int hasAudio = 0;
    int audioOnly = 0;
    int playTime = 0;                     // ms, set at the end
    std::atomic<int> framesShown{0};
    int lag = 0;
    std::atomic<int> state{RK_STATE_OPENED};
    std::FILE* file = nullptr;            // the caller's with RK_CALLER_FILE
    int threadPriority = 0;               // kept; the platform sets no thread priorities
    int (*frameCallback)() = nullptr;     // RK_FRAME_CALLBACK: non-zero stops the movie
};

struct RkVideoSlot {
    int32_t offset = -1;   // in the video ring; -1 for an empty slot
    int32_t size = 0;
    int frame = 0;
    int kind = 0;          // 1..4
};

// The audio thread consumes these while the reader fills them: every field is atomic.
struct RkAudioSlot {
    std::atomic<int32_t> offset{-1};   // in the audio ring; -1 for an empty slot
    std::atomic<int32_t> length{0};    // bytes not yet copied to the sound buffer
    std::atomic<int> frame{0};
    std::atomic<int> sequence{0};
};

struct RkPlayerContext {
    RkPlayerControl* control = nullptr;
    int screenWidth = 0, screenHeight = 0;

    uint8_t* videoRing = nullptr;
    int32_t videoWrite = 0;
    uint8_t* audioRing = nullptr;
    int32_t audioWrite = 0;
    RkVideoSlot videoSlots[RK_SLOTS];
    RkAudioSlot audioSlots[RK_SLOTS];

    std::atomic<int> videoReadIndex{0}, videoWriteIndex{0}, videoQueued{0};
    std::atomic<int> audioReadIndex{0}, audioWriteIndex{0}, audioQueued{0};
    std::atomic<int> frameNumber{0}, audioSequence{0}, currentAudioFrame{0};

    int endOfFile = 0;
    int lastReadAhead = RK_CHUNK_DROPPED;
    int lastChunk = RK_CHUNK_DROPPED;     // the result of the chunk read before this one
    int lastFirstRead = 0;
    long firstChunkPosition = 0;
    std::FILE* ownFile = nullptr;

    // Audio format and decoder state.
    int channels = 1, rate = 22050, bits = 16, compression = 0;
    int xaPredictors[4] = {0, 0, 0, 0};   // left newest, right newest, left older, right older
    uint32_t imaPredictors = 0;           // left low half, right high half
    uint32_t imaStepPositions = 0;        // row * 64, left low half, right high half

    // Sound buffer and audio thread.
    int soundStarted = 0;
    int noDevice = 0;
    int bufferSize = 0;
    int writePosition = 0;
    int virtualPosition = 0;
    int sizeToCreate = RK_DEFAULT_SOUND_BUFFER;
    int ownDevice = 0;
    std::atomic<int> runFlag{0};
    kvp::TimerId audioTimer = 0;
    std::atomic<int> passCount{0};

    uint32_t startTick = 0, endTick = 0;
    int ownsContext = 0;

    // Video.
    int videoInitialised = 0;
    int frameQuality = 0;
    int frameFlags = 0;
    RkVqState vq;     // the VQ decoder's pictures, codebook and pixel table
    RkDctState dct;   // the DCT decoder's tables and macroblock
    RkSurface surfaces[2];
    std::vector<uint16_t> presentation;   // surface A with the subtitle drawn on it
    int presentationWidth = 0, presentationHeight = 0;

    uint8_t scratch[RK_SCRATCH_BYTES];
};

// Opens and plays a movie. Synchronous play returns null when the movie has ended; with
// RK_OWN_THREAD the control is returned once the loop runs (null when it could not start).
RkPlayerControl* MoviePlayer(const char* fileName, RkPlayerControl* control);

namespace RkPlayer {

// Subtitles: the drawing and measuring functions and the section whose texts are shown by
// frame number; drawn only when all three are set. They outlive a movie.
using DrawTextCallback = void (*)(uint16_t* pixels, int32_t pitch, const char16_t* text, int32_t x, int32_t y,
                                  uint16_t colour, const KVRect& clip);
using MeasureTextCallback = void (*)(const char16_t* text, int* width, int* height, int* baseline);
void SetDrawTextCallback(DrawTextCallback callback);
void SetMeasureTextCallback(MeasureTextCallback callback);
void SetSubtitleSection(const LanguageSection* section);

int OpenStream(const char* fileName, RkPlayerContext* context);
int ReadChunk(RkPlayerContext* context);
int StoreVideoChunk(RkPlayerContext* context, int bodySize, int kind);
int ReadAudioHeader(RkPlayerContext* context, int bodySize);
int ReadAudioChunk(RkPlayerContext* context, int bodySize);
void ReadAhead(RkPlayerContext* context);
void PlayLoop(RkPlayerControl* control);
void ThreadMain(RkPlayerControl* control);
void DecodeFrame(RkPlayerContext* context, RkVideoSlot* slot);
void DrawSubtitle(RkPlayerContext* context);
void Present(RkPlayerContext* context);
void SwapFrames(RkPlayerContext* context);
void InitVideo(RkPlayerContext* context);
void FreeVideo(RkPlayerContext* context);
void CloseStream(RkPlayerContext* context);

// Movie audio.
void OpenSound(RkPlayerContext* context);
void StartSound(RkPlayerContext* context);
void StopSound(RkPlayerContext* context);
void CloseSound(RkPlayerContext* context);
int StartAudioThread(RkPlayerContext* context);
int StopAudioThread(RkPlayerContext* context);
// One pass of the audio thread (the timer's body).
void AudioThread(RkPlayerContext* context);
// The decoded length of an audio body, -1 when it is refused.
int DecodedAudioLength(const RkPlayerContext* context, const uint8_t* body, int bodySize);
// Decodes an audio body into out (DecodedAudioLength bytes).
void DecodeAudio(RkPlayerContext* context, const uint8_t* body, int bodySize, uint8_t* out);

// Tests: the next count thread starts (the player's thread and the audio thread) fail as if
// the system refused them.
void FailNextThreadStarts(int count);
bool TakeThreadStartFailure();

}  // namespace RkPlayer

// The audio decoders: 16-bit stereo frames (left, right) little-endian into out.
void RkDecodeXaMono(int frames, int position, int* newest, int* older, const uint8_t* data, uint8_t** out);
void RkDecodeXaStereo(int frames, int position, int* leftNewest, int* leftOlder, int* rightNewest, int* rightOlder,
                      const uint8_t* data, uint8_t** out);
void RkDecodeImaStereo(const uint8_t* data, uint8_t* out, int byteCount, uint32_t* predictors,
                       uint32_t* stepPositions);
