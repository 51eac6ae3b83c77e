// The movie reader and the play loop: the chunk reader's results for every tag and for broken
// chunks, the audio header, audio-only files, the read-ahead limits, the two-frames rule, the
// rings wrapping and waiting instead of overwriting, then whole movies played headless with
// caller buffers or a recording primary: order, stop, pause, the end, pacing and lag, the
// placement flags as pixel probes, subtitles and failed thread starts.
#include "audio/RkPlayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/CallRecord.h"
#include "app/KVReport.h"
#include "platform/Audio.h"
#include "platform/Headless.h"
#include "platform/Platform.h"
#include "src/LanguageSection.h"
#include "support/LanguageFileWriter.h"
#include "support/MovieWriter.h"
#include "support/ReviewPng.h"
#include "support/TempDir.h"
#include "support/TestInstall.h"
#include "world/KVRect.h"

namespace {

using kvtest::MovieChunk;

// The defaults describe stereo at 22050 with compression 0. Most tests only need some valid
// header, because audio data chunks read before one are skipped with -2.
MovieChunk header(int channels = 2, int rate = 22050, int compression = 0) {
    return {"SCHl", kvtest::MovieAudioHeader(channels, rate, compression)};
}
// Stereo PCM of frames frames, every sample the value.
MovieChunk pcm(int frames, int16_t value = 100) {
    // One frame of PCM is two 16-bit samples, so a chunk decodes to 4 bytes a frame: pcm(220)
    // gives 220 * 4 = 880 bytes, the figure the pacing tests are built on.
    return {"SCDl", kvtest::EncodePcm(std::vector<int16_t>(size_t(frames) * 2, value), 2)};
}
// The body ends in extra bytes of the fill value, so a test can recognise a frame in the ring by
// its last byte. The body must look valid only to the chunk reader and the size checks; the
// picture content is never compared.
MovieChunk frame(int kind, int width = 8, int height = 4, int extra = 8, uint8_t fill = 0x5A) {
    return {kvtest::MovieFrameTag(kind), kvtest::MovieFrameBody(kind, width, height, extra, fill)};
}
MovieChunk endChunk() { return {"SCEl", {}}; }
// The byte count is a parameter so that the reader's size check can be tried: 4 bytes pass with
// result 4, while 32769 bytes are refused with -2.
MovieChunk dropped(size_t bytes = 4) { return {"SCCl", std::vector<uint8_t>(bytes, 1)}; }

// A primary that keeps what was shown.
class RecordingPrimary : public RkPrimary {
public:
    // Pixels start at zero and the subtitle pattern is never zero, so a zero read back means that
    // nothing was painted there.
    RecordingPrimary(int w = 640, int h = 480) : w_(w), h_(h), pixels_(size_t(w) * size_t(h), 0) {}
    int width() const override { return w_; }
    int height() const override { return h_; }
    kvp::PixelFormat format() const override { return kvp::PixelFormat::RGB565; }
    uint16_t* pixels() override { return pixels_.data(); }
    // The pitch counts pixels, not bytes, and equals the width. The at() accessor relies on that
    // when it multiplies the row by w_.
    int pitch() const override { return w_; }
    void show() override { ++shows; }
    uint16_t at(int x, int y) const { return pixels_[size_t(y) * size_t(w_) + size_t(x)]; }
    int shows = 0;

private:
    int w_, h_;

public:
    std::vector<uint16_t> pixels_;
};

// What the frame callback saw, one entry per processed chunk.
struct Seen {
    // The fields are copied at callback time because the player keeps changing the control
    // afterwards. framesShown does not yet include the current frame, so the first entry holds 0,
    // while shows already includes it if it was put on the screen.
    int framesShown;
    int currentAudioFrame;
    int lag;
    int shows;
    uint16_t* buffer1;
};
// The script must outlive playback, since the callback reaches it through a global pointer. The
// atomics carry the handshake between the test thread and the player's own thread; the other
// fields are meant to be set before the player starts.
struct CallbackScript {
    RkPlayerControl* control = nullptr;
    RecordingPrimary* primary = nullptr;
    std::vector<Seen> seen;
    // Calls are counted from 1, so -1 matches none of them and leaves the action switched off.
    int returnOneAt = -1;     // the callback returns 1 on this call (1-based)
    int stopAt = -1;          // the callback writes the stop state on this call
    // Both ends of the range are included. With the defaults a call number is above sleepFrom but
    // never at or below sleepTo, so nothing sleeps.
    int sleepFrom = -1, sleepTo = -1, sleepMs = 0;   // the callback makes the frame this slow
    bool surfaceAClean = true;   // surface A held no subtitle pixel at any callback
    std::atomic<int> gateAt{-1};     // on this call the callback waits for the gate
    std::atomic<bool> reached{false}, open{false};
};
// The frame callback takes no argument, so the active script has to be found here. It must be set
// before MoviePlayer starts and stay valid until the movie is freed.
CallbackScript* g_script = nullptr;

int recordFrame() {
    CallbackScript& s = *g_script;
    RkPlayerControl& c = *s.control;
    // The entry is stored before any scripted action, so a call that stops the movie or returns 1
    // is still counted.
    s.seen.push_back({c.framesShown, c.context->currentAudioFrame, c.lag, s.primary ? s.primary->shows : 0,
                      c.frameBuffer1});
    // The size after the push is the 1-based call number: the first call gives 1.
    const int call = int(s.seen.size());
    // Any non-zero pixel counts as subtitle paint, so the check holds only for movies whose
    // pictures leave the surface at zero. The result is sticky: one bad frame clears it for the
    // whole run.
    if (c.surfaceA)
        for (uint16_t p : c.surfaceA->pixels)
            if (p != 0) s.surfaceAClean = false;
    // The delay is taken on the platform clock, the same one the pacing test measures with, so
    // that the player sees it as lost time.
    if (call >= s.sleepFrom && call <= s.sleepTo) kvp::backend().clock().sleepMs(uint32_t(s.sleepMs));
    // Writing the state still lets the callback return 0, so the current frame is finished and
    // counted, unlike a returned 1.
    if (call == s.stopAt) c.state = RK_STATE_STOP;
    // The player's thread is held inside the callback until the test opens the gate. Setting
    // reached first tells the test that the thread is parked and the control can be changed before
    // the next frame.
    if (call == s.gateAt) {
        s.reached = true;
        while (!s.open) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return call == s.returnOneAt ? 1 : 0;
}

// Subtitle callbacks: the measure gives 10 pixels a character; the draw records its call and
// paints a pattern over the whole clip (x in the low 7 bits, y above), so that what the primary
// shows tells where each pixel of the frame went.
struct DrawCall {
    // The text is stored as an owned string, so the record stays valid after the callback has
    // returned and its pointer is gone.
    std::u16string text;
    int x, y;
    uint16_t colour;
    KVRect clip;
    int pitch;
};
std::vector<DrawCall> g_draws;
// Bit 14 is set in every value, so no pattern pixel equals an untouched zero. For example x 3, y 2
// gives 0x4000 + 0x100 + 3 = 0x4103. The values repeat every 128 columns and rows, so probes tell
// positions apart only within that distance.
uint16_t pattern(int x, int y) { return uint16_t(0x4000 | (y & 0x7F) << 7 | (x & 0x7F)); }
// The width follows the character count alone, which makes centring predictable: "three" measures
// 50, so on a 640 wide line it starts at (640 - 50) / 2 = 295.
void measureText(const char16_t* text, int* width, int* height, int* baseline) {
    *width = int(std::u16string(text).size()) * 10;
    *height = 18;
    *baseline = 0;
}
// Painting covers the clip and ignores x and y, so the painted area shows exactly which clip the
// player passed. The right and bottom edges are exclusive, and the pitch is in pixels because it
// indexes 16-bit elements.
void drawText(uint16_t* pixels, int32_t pitch, const char16_t* text, int32_t x, int32_t y, uint16_t colour,
              const KVRect& clip) {
    g_draws.push_back({text, x, y, colour, clip, pitch});
    for (int r = clip.top; r < clip.bottom; ++r)
        for (int c = clip.left; c < clip.right; ++c) pixels[r * pitch + c] = pattern(c, r);
}

// The fixture offers two ways in: open() leaves reading to the test, which calls ReadChunk and
// ReadAhead itself, while play() runs a whole movie through MoviePlayer.
class RkPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The platform comes first, because everything below it runs on it; a failed start ends
        // the set-up here. TearDown undoes the steps with the platform last.
        ASSERT_TRUE(kvp::start("headless"));
        KVReport::resetForTest();
        KVReport::startup();
        // Movies are opened through the file layer, which starts on an installation.
        install = std::make_unique<kvtest::TestInstall>(dir);
        CallRecord::enable(true);
        g_draws.clear();
    }
    void TearDown() override {
        // The player's subtitle settings and failure count are static and would leak into the next
        // test. The section in particular is a local of the test body, so its pointer must not be
        // used after that test.
        RkPlayer::SetSubtitleSection(nullptr);
        RkPlayer::SetDrawTextCallback(nullptr);
        RkPlayer::SetMeasureTextCallback(nullptr);
        RkPlayer::FailNextThreadStarts(0);
        CallRecord::enable(false);
        g_script = nullptr;
        install.reset();
        KVReport::resetForTest();
        kvp::stop();
    }
    // The tail is appended raw, after the last complete chunk, which lets a case end the file in a
    // broken header. The counter gives each movie its own name, so a test can write several
    // without overwriting one.
    std::string write(const std::vector<MovieChunk>& chunks, const std::vector<uint8_t>& tail = {}) {
        std::vector<uint8_t> bytes = kvtest::WriteMovie(chunks);
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        const std::string path = dir.file("movie" + std::to_string(++files) + ".wve");
        std::FILE* f = std::fopen(path.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return path;
    }
    // An opened stream whose reading is done by the test.
    struct Stream {
        RkPlayerControl control;
        // The context is owned here and goes in two steps: CloseStream releases what opening
        // acquired, then the object itself is deleted. The control is a member beside it, so it is
        // still alive while the stream closes.
        RkPlayerContext* c = new RkPlayerContext();
        int opened = -1;
        ~Stream() {
            RkPlayer::CloseStream(c);
            delete c;
        }
    };
    std::unique_ptr<Stream> open(const std::vector<MovieChunk>& chunks, const std::vector<uint8_t>& tail = {}) {
        // The stream lives on the heap because the context keeps the address of its control;
        // moving the unique_ptr leaves that address valid.
        auto s = std::make_unique<Stream>();
        // The control and its flags are in place before OpenStream, which already performs the
        // initial read and writes hasAudio and audioOnly into the control.
        s->c->control = &s->control;
        s->control.flags = RK_CALLER_BUFFERS;
        s->opened = RkPlayer::OpenStream(write(chunks, tail).c_str(), s->c);
        return s;
    }
    // Takes the oldest queued frame as the play loop does.
    static void takeVideo(RkPlayerContext* c) {
        // The indices only grow, and the slot is found by the remainder of RK_SLOTS. Slot, index
        // and count must change together, as the reader then reuses the freed ring space.
        c->videoSlots[c->videoReadIndex % RK_SLOTS] = RkVideoSlot{};
        c->videoReadIndex++;
        c->videoQueued--;
    }
    static void takeAudio(RkPlayerContext* c) {
        RkAudioSlot& s = c->audioSlots[c->audioReadIndex % RK_SLOTS];
        // An offset of -1 with length 0 marks the slot as empty, so that its bytes no longer hold
        // back the reader.
        s.offset = -1;
        s.length = 0;
        c->audioReadIndex++;
        c->audioQueued--;
    }
    // Plays a movie to its end with caller buffers and the recording callback.
    void play(const std::string& path, CallbackScript& script, uint32_t flags = 0, RecordingPrimary* primary = nullptr) {
        // A control can be played again: each run starts counting framesShown from zero. The
        // placement fields are not touched here, so a test that changes them must set them anew
        // for every run.
        script.control = &control;
        script.primary = primary;
        g_script = &script;
        // Without a primary the frames go to the two caller buffers, so the flag is set exactly
        // when no primary is given.
        control.flags = flags | RK_FRAME_CALLBACK | (primary ? 0u : uint32_t(RK_CALLER_BUFFERS));
        control.primary = primary;
        control.frameBuffer1 = buffer1.data();
        control.frameBuffer2 = buffer2.data();
        control.frameCallback = recordFrame;
        // Without RK_OWN_THREAD the call returns only after the movie has ended, so null is the
        // normal result here, and the context must already be gone.
        EXPECT_EQ(MoviePlayer(path.c_str(), &control), nullptr);
        EXPECT_EQ(control.context, nullptr);
        EXPECT_EQ(control.state, RK_STATE_FREED);
    }
    // Subtitles from a section of the texts with their frame windows, drawn by drawText.
    static void useSubtitles(LanguageSection& section, const std::vector<std::u16string>& texts,
                             const std::vector<std::pair<int32_t, int32_t>>& times) {
        // Each text is paired with the time window at the same index. Both ends of a window count:
        // {1, 2} shows its text for two frames. The section must outlive the playback that uses
        // it.
        kvtest::LanguageSectionContent content;
        content.name = "intro";
        content.strings = texts;
        content.times = times;
        const std::string bytes = kvtest::writeLanguageSection(content);
        ASSERT_TRUE(section.loadFromMemory(bytes.data(), bytes.size(), "intro.enu"));
        RkPlayer::SetSubtitleSection(&section);
        RkPlayer::SetMeasureTextCallback(measureText);
        RkPlayer::SetDrawTextCallback(drawText);
    }
    static int countCalls(const std::vector<std::string>& calls, const std::string& name) {
        int n = 0;
        for (const std::string& c : calls) n += c == name;
        return n;
    }

    // The directory is declared before the installation that is built in it, so it is destroyed
    // after it.
    kvtest::IsolatedProcess dir;
    std::unique_ptr<kvtest::TestInstall> install;
    int files = 0;
    RkPlayerControl control;
    std::vector<uint16_t> buffer1 = std::vector<uint16_t>(2048 * 64), buffer2 = std::vector<uint16_t>(2048 * 64);
};

// Each case: the chunks after a stop that ends the initial read, any raw tail, whether the file
// has audio, and the results of ReadChunk until the end.
TEST_F(RkPlayerTest, ChunkReaderResults) {
    struct Case {
        const char* name;
        std::vector<MovieChunk> chunks;
        std::vector<uint8_t> tail;
        bool audio;
        std::vector<int> results;
    };
    // Overrides the size written in the chunk header while the body stays as it is, so the header
    // can claim more or fewer bytes than follow. The size includes the 8 header bytes, so 7 can
    // never be valid.
    auto sized = [](MovieChunk c, int64_t size) {
        c.size = size;
        return c;
    };
    // The results read 0 for an audio header, 1 for a video frame, 2 for audio data, 4 for a
    // dropped chunk, -1 for the end and -2 for a chunk that is skipped. Where a dropped chunk
    // follows, its 4 proves that the reader found the next header: {-2, 4, -1} means skipped,
    // found, file ended.
    const std::vector<Case> cases = {
        {"audio headers", {header(), {"lHCS", kvtest::MovieAudioHeader(1, 22050, 0)}, {"1SNh", kvtest::MovieAudioHeader(2, 11025, 7)}}, {}, true, {0, 0, 0, -1}},
        {"fixed audio header", {{"SKHD", {1, 2, 3}}}, {}, true, {0, -1}},
        {"audio data tags", {pcm(4), {"1SNd", pcm(4).body}, {"SNDC", pcm(4).body}, {"CDNS", pcm(4).body}}, {}, true, {2, 2, 2, 2, -1}},
        {"audio without header is skipped", {pcm(4), dropped()}, {}, false, {-2, 4, -1}},
        {"dropped tags", {dropped(), {"lCCS", {1}}, {"SCLl", {}}, {"lLCS", {9, 9}}}, {}, false, {4, 4, 4, 4, -1}},
        {"end tags", {{"SEND", {}}, {"1SNe", {}}, endChunk()}, {}, false, {-1, -1, -1, -1}},
        {"frame tags", {frame(1), {"KPLk", frame(1).body}, frame(2), {"KPLf", {7}}, frame(3), {"MRKf", frame(3).body}, frame(4), {"RK2f", frame(4).body}}, {}, false, {1, 1, 1, 1, 1, 1, 1, 1, -1}},
        {"unknown tag skipped by its size", {{"ABCD", std::vector<uint8_t>(10, 0x53)}, dropped()}, {}, false, {-2, 4, -1}},
        {"size below 8 ends the stream", {sized(dropped(), 7), dropped()}, {}, false, {-1}},
        {"oversized dropped body", {dropped(32769), dropped()}, {}, false, {-2, 4, -1}},
        {"oversized audio header", {{"SCHl", std::vector<uint8_t>(40000, 0)}, dropped()}, {}, true, {-2, 4, -1}},
        {"oversized audio chunk", {{"SCDl", std::vector<uint8_t>(33000, 0)}, dropped()}, {}, true, {-2, 4, -1}},
        {"frame as large as the ring", {frame(3, 8, 4, RK_VIDEO_RING_BYTES - 8), dropped()}, {}, false, {-2, 4, -1}},
        {"empty frame", {{"pMPK", {}}, dropped()}, {}, false, {-2, 4, -1}},
        {"end of file in a body", {sized(frame(3), 100)}, {}, false, {-1}},
        {"end of file in a dropped body", {sized(dropped(), 100)}, {}, false, {-1}},
        {"short header", {}, {'S', 'C', 'C', 'l', 9}, false, {-2, -1}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<MovieChunk> chunks;
        // A leading header makes the file one with sound, so that later data chunks are accepted.
        if (k.audio) chunks.push_back(header());
        // The end chunk stops the read done by OpenStream, so the chunks of the case are left for
        // the ReadChunk calls below.
        chunks.push_back(endChunk());
        chunks.insert(chunks.end(), k.chunks.begin(), k.chunks.end());
        auto s = open(chunks, k.tail);
        ASSERT_EQ(s->opened, 0);
        EXPECT_EQ(s->control.hasAudio, k.audio);
        std::vector<int> got;
        // The number of calls comes from the expected list and not from the first -1, because an
        // end tag does not block further reads: three end tags and the end of the file give four
        // times -1.
        for (size_t i = 0; i < k.results.size(); ++i) got.push_back(RkPlayer::ReadChunk(s->c));
        EXPECT_EQ(got, k.results);
    }
}

TEST_F(RkPlayerTest, FrameSlotsCarryKindFrameNumberAndBody) {
    // No end chunk is needed, since the initial read also stops at the end of the file. The second
    // frame passes a different extra length, which checks that each slot keeps its own size.
    auto s = open({frame(1, 8, 4, 8, 1), frame(2, 0, 0, 3, 2), frame(3, 8, 4, 8, 3), frame(4, 8, 4, 8, 4)});
    ASSERT_EQ(s->opened, 0);
    ASSERT_EQ(s->c->videoQueued, 4);
    for (int i = 0; i < 4; ++i) {
        const RkVideoSlot& slot = s->c->videoSlots[i];
        EXPECT_EQ(slot.kind, i + 1);
        EXPECT_EQ(slot.frame, i);
        EXPECT_EQ(slot.size, int(frame(i + 1, 8, 4, i == 1 ? 3 : 8).body.size()));
        // The fill value of frame i is i + 1, so the last byte of the slot's range proves that
        // offset and size together point at the right body.
        EXPECT_EQ(s->c->videoRing[slot.offset + slot.size - 1], i + 1);
    }
    EXPECT_TRUE(s->control.audioOnly == 0);
}

TEST_F(RkPlayerTest, AudioHeaderFormatAndRefusals) {
    auto s = open({header(2, 44100, 7), endChunk()});
    ASSERT_EQ(s->opened, 0);
    EXPECT_EQ(s->c->channels, 2);
    EXPECT_EQ(s->c->rate, 44100);
    EXPECT_EQ(s->c->compression, 7);
    EXPECT_EQ(s->c->bits, 16);

    // This tag gives a fixed format whatever its body holds: stereo, 22050 and compression 10.
    auto fixed = open({{"SKHD", {0, 0, 0, 0}}, endChunk()});
    EXPECT_EQ(fixed->c->channels, 2);
    EXPECT_EQ(fixed->c->rate, 22050);
    EXPECT_EQ(fixed->c->compression, 10);
    EXPECT_TRUE(fixed->control.hasAudio);

    // A two-byte rate with its top bit set is negative: refused, the defaults hold.
    const std::vector<uint8_t> negativeRate = {'P', 'T', 0, 0, 0xFD, 0x82, 1, 2, 0x84, 2, 0xAC, 0x44, 0x8A};
    auto bad = open({header(), endChunk(), {"SCHl", negativeRate}});
    EXPECT_EQ(RkPlayer::ReadChunk(bad->c), RK_CHUNK_ERROR);
    EXPECT_EQ(bad->c->rate, 22050);
    // The first header set stereo, so a 1 here shows that a refused header falls back to the
    // defaults and does not keep the earlier format. The rate alone could not show this, since
    // both are 22050.
    EXPECT_EQ(bad->c->channels, 1);
    // A record running past its chunk.
    auto cut = open({header(), endChunk(), {"SCHl", {'P', 'T', 0, 0, 0xFD, 0x82, 4, 1}}});
    // A truncated record is not an error: the chunk still counts as a header, but the record has
    // no effect and the channel count stays at its default of 1.
    EXPECT_EQ(RkPlayer::ReadChunk(cut->c), RK_CHUNK_AUDIO_HEADER);
    EXPECT_EQ(cut->c->channels, 1);
}

TEST_F(RkPlayerTest, AudioOnlyFilesAndReadAheadLimits) {
    std::vector<MovieChunk> audioOnly = {header()};
    for (int i = 0; i < 30; ++i) audioOnly.push_back(pcm(8));
    auto a = open(audioOnly);
    ASSERT_EQ(a->opened, 0);
    // The verdict comes from the initial read alone: it stopped at 21 audio chunks without meeting
    // a frame, with nine chunks still unread.
    EXPECT_TRUE(a->control.audioOnly);
    EXPECT_EQ(a->c->audioQueued, 21);
    // Audio chunks back to back: every one moves the frame number.
    EXPECT_EQ(a->c->audioSlots[20].frame, 20);
    RkPlayer::ReadAhead(a->c);   // one audio chunk; the second is not read at the limit
    EXPECT_EQ(a->c->audioQueued, 22);
    EXPECT_EQ(a->c->audioSlots[21].frame, 21);
    RkPlayer::ReadAhead(a->c);
    EXPECT_EQ(a->c->audioQueued, 22);

    std::vector<MovieChunk> mixed = {header()};
    // Each audio chunk stands before its frame, so chunk n carries frame number n.
    for (int i = 0; i < 30; ++i) mixed.push_back(pcm(8)), mixed.push_back(frame(3));
    auto m = open(mixed);
    EXPECT_FALSE(m->control.audioOnly);
    EXPECT_EQ(m->c->audioQueued, 21);
    EXPECT_EQ(m->c->audioSlots[5].frame, 5);   // tagged with the frames read before it

    std::vector<MovieChunk> silent;
    for (int i = 0; i < 30; ++i) silent.push_back(frame(3));
    auto v = open(silent);
    EXPECT_FALSE(v->control.hasAudio);
    // Without audio the initial read is limited by frames, at 20, where a file with audio stops at
    // 21 audio chunks.
    EXPECT_EQ(v->c->videoQueued, 20);
    RkPlayer::ReadAhead(v->c);
    RkPlayer::ReadAhead(v->c);
    // Two calls fill the queue to 22, and the third call below must add nothing.
    EXPECT_EQ(v->c->videoQueued, 22);
    RkPlayer::ReadAhead(v->c);
    EXPECT_EQ(v->c->videoQueued, 22);
}

TEST_F(RkPlayerTest, TwoFramesInARowEndAudioPacing) {
    for (bool twoFrames : {true, false}) {
        SCOPED_TRACE(twoFrames);
        std::vector<MovieChunk> chunks = {header()};
        // The loop leaves out the frame after the 21st audio chunk, so the initial read stops with
        // 21 audio chunks and 20 frames, exactly before the two chunks that decide the case.
        for (int i = 0; i < 21; ++i) {
            chunks.push_back(pcm(8));
            if (i < 20) chunks.push_back(frame(3));
        }
        chunks.push_back(frame(3));
        chunks.push_back(twoFrames ? frame(3) : pcm(8));
        auto s = open(chunks);
        ASSERT_EQ(s->c->audioQueued, 21);
        ASSERT_EQ(s->c->videoQueued, 20);
        // One call reads both remaining chunks. A frame followed by audio is normal interleaving,
        // but a second frame directly after the first switches hasAudio off.
        RkPlayer::ReadAhead(s->c);
        EXPECT_EQ(bool(s->control.hasAudio), !twoFrames);
    }
}

TEST_F(RkPlayerTest, VideoRingWrapsAndWaitsForQueuedFrames) {
    constexpr int BIG = 200000;
    std::vector<MovieChunk> chunks;
    // Twelve bytes come before the filler in this kind of frame, so extra is BIG - 12 to make the
    // body exactly BIG bytes.
    for (int i = 1; i <= 5; ++i) chunks.push_back(frame(1, 8, 4, BIG - 12, uint8_t(i)));
    auto s = open(chunks);
    RkPlayerContext* c = s->c;
    ASSERT_EQ(c->videoQueued, 3);   // the fourth would overwrite the first
    // Compares all filler bytes, not just the last one, because a later frame that overlaps would
    // damage only part of the body. The first 12 bytes are passed over as they are not filler.
    auto intact = [c](int slotIndex, uint8_t fill) {
        const RkVideoSlot& slot = c->videoSlots[slotIndex % RK_SLOTS];
        if (slot.size != BIG) return false;
        for (int i = 12; i < slot.size; ++i)
            if (c->videoRing[slot.offset + i] != fill) return false;
        return true;
    };
    EXPECT_TRUE(intact(0, 1));
    takeVideo(c);
    EXPECT_EQ(RkPlayer::ReadChunk(c), RK_CHUNK_VIDEO);
    // With the first frame taken, the fourth wraps to the start of the ring. The second and third
    // still occupy 200000 to 600000.
    EXPECT_EQ(c->videoSlots[3].offset, 0);
    EXPECT_EQ(RkPlayer::ReadChunk(c), RK_CHUNK_WAIT);   // the ring is full up to the second frame
    EXPECT_EQ(c->videoQueued, 3);
    takeVideo(c);
    // The waiting result did not consume the chunk: once the second frame is taken, the same fifth
    // frame is read into the space it left, at 200000.
    EXPECT_EQ(RkPlayer::ReadChunk(c), RK_CHUNK_VIDEO);
    EXPECT_EQ(c->videoSlots[4].offset, BIG);
    EXPECT_TRUE(intact(2, 3));
    EXPECT_TRUE(intact(3, 4));
    EXPECT_TRUE(intact(4, 5));
    EXPECT_EQ(RkPlayer::ReadChunk(c), RK_CHUNK_END);
}

TEST_F(RkPlayerTest, AudioRingWaitsForQueuedChunks) {
    // Mono bodies of 16380 samples decode to 65520 bytes: four fit the ring.
    std::vector<MovieChunk> chunks = {header(1)};
    for (int i = 1; i <= 6; ++i)
        chunks.push_back({"SCDl", kvtest::EncodePcm(std::vector<int16_t>(16380, int16_t(i * 1000)), 1)});
    auto s = open(chunks);
    RkPlayerContext* c = s->c;
    // Four bodies fill 4 * 65520 = 262080 bytes. The fifth has no room until the first is taken,
    // although chunks remain in the file.
    ASSERT_EQ(c->audioQueued, 4);
    takeAudio(c);
    EXPECT_EQ(RkPlayer::ReadChunk(c), RK_CHUNK_AUDIO);
    const RkAudioSlot& fifth = c->audioSlots[4];
    EXPECT_EQ(fifth.offset, 0);
    EXPECT_EQ(fifth.length, 65520);
    // The sixth chunk would land on the second, which is still queued, so the reader must wait.
    EXPECT_EQ(RkPlayer::ReadChunk(c), RK_CHUNK_WAIT);
    // The chunks still queued are as they were decoded.
    for (int slot = 1; slot <= 4; ++slot) {
        const RkAudioSlot& a = c->audioSlots[slot];
        // Slot 0 held the value 1000, so slot 1 holds 2000 and slot 4, the one that reused the
        // space, holds 5000. Checking the first and last sample catches an overlap from either
        // side.
        const int value = (slot + 1) * 1000;
        const uint8_t* p = c->audioRing + a.offset;
        EXPECT_EQ(int16_t(p[0] | p[1] << 8), value);
        EXPECT_EQ(int16_t(p[a.length - 2] | p[a.length - 1] << 8), value);
    }
}

TEST_F(RkPlayerTest, FramesDecodeInOrderAndSwapTheCallersBuffers) {
    CallbackScript script;
    // Empties the record, so that only calls made by this movie are compared.
    CallRecord::take();
    play(write({frame(1), frame(2), frame(3), frame(4), frame(3)}), script);
    // The sequence follows the kinds 1, 2, 3, 4, 3. The colour tables are built once, and the
    // pixel table only after the key frame; the delta frame goes straight to output.
    const std::vector<std::string> expected = {"RkDct::BuildColourTables", "RkVq::DecodeKeyFrame",
                                               "RkVq::BuildPixelTable",    "RkVq::OutputFrame",
                                               "RkVq::DecodeDeltaFrame",   "RkVq::OutputFrame",
                                               "RkDct::DecodeBlockFrame",  "RkDct::DecodeMacroblockFrame",
                                               "RkDct::DecodeBlockFrame"};
    EXPECT_EQ(CallRecord::take(), expected);
    ASSERT_EQ(script.seen.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(script.seen[i].framesShown, i);
        // The player swaps the two pointers after every frame, so even frames see the first buffer
        // and odd frames the second.
        EXPECT_EQ(script.seen[i].buffer1, i % 2 == 0 ? buffer1.data() : buffer2.data());
    }
    EXPECT_EQ(control.framesShown, 5);
    EXPECT_EQ(control.frameWidth, 8);
}

TEST_F(RkPlayerTest, StopsWithinOnePass) {
    struct Case {
        const char* name;
        int returnOneAt, stopAt;
        size_t calls;
        int framesShown;
    };
    // A returned 1 ends the movie before the third frame is counted, giving 2. A stop state
    // written in the same call takes effect only after the frame is counted, giving 3.
    for (const Case& k : {Case{"callback result", 3, -1, 3, 2}, Case{"stop state", -1, 3, 3, 3}}) {
        SCOPED_TRACE(k.name);
        CallbackScript script;
        script.returnOneAt = k.returnOneAt;
        script.stopAt = k.stopAt;
        std::vector<MovieChunk> chunks(10, frame(3));
        play(write(chunks), script);
        EXPECT_EQ(script.seen.size(), k.calls);
        EXPECT_EQ(control.framesShown, k.framesShown);
    }
}

TEST_F(RkPlayerTest, QueuedChunksPlayAfterTheEnd) {
    CallbackScript plain;
    // The two frames behind the end chunk must not play, while the five queued before it must.
    play(write({frame(3), frame(3), frame(3), frame(3), frame(3), endChunk(), frame(3), frame(3)}), plain);
    EXPECT_EQ(plain.seen.size(), 5u);

    CallbackScript audio;
    // The last two audio chunks have no frame, so the callback count alone would not reveal a loop
    // that ended with the last picture. Four chunks taken 15 ms apart span at least 3 * 15 = 45
    // ms.
    play(write({header(), pcm(220), frame(3), pcm(220), frame(3), pcm(220), pcm(220), endChunk(), frame(3)}), audio);
    EXPECT_EQ(audio.seen.size(), 2u);
    // The loop went on until the audio thread had taken all four chunks, one a 15 ms pass.
    EXPECT_GE(control.playTime, 45);
}

// 880-byte chunks: the virtual clock (882 bytes a 15 ms pass) takes one a pass.
std::vector<MovieChunk> pacedMovie(int frames) {
    std::vector<MovieChunk> chunks = {header()};
    for (int i = 0; i < frames; ++i) chunks.push_back(pcm(220)), chunks.push_back(frame(3));
    return chunks;
}

TEST_F(RkPlayerTest, PicturesRunFiveFramesBehindTheAudioClock) {
    // On the virtual clock, then on the headless sound device's play cursor.
    for (bool device : {false, true}) {
        SCOPED_TRACE(device);
        std::string reason;
        if (device) {
            ASSERT_NE(kvp::startAudio(44100, reason), nullptr) << reason;
            kvp::audioDevice()->playOutput();
        }
        CallbackScript script;
        const uint32_t start = kvp::backend().clock().tickCount();
        control.soundDevice = device ? kvp::audioDevice() : nullptr;
        play(write(pacedMovie(60)), script, device ? uint32_t(RK_SOUND) : 0u);
        ASSERT_EQ(script.seen.size(), 60u);
        // The first eight frames are left out while the distance builds up. The last five are left
        // out because the audio runs out: its highest frame number is 59, so a picture beyond 54
        // cannot have audio five frames ahead.
        for (size_t i = 8; i < script.seen.size() - 5; ++i) {
            SCOPED_TRACE(i);
            // Picture 20, for example, must be processed while audio frame 25 is current.
            EXPECT_EQ(script.seen[i].framesShown, script.seen[i].currentAudioFrame - 5);
            EXPECT_EQ(script.seen[i].lag, 0);
        }
        // One frame per audio pass: about 15 ms a frame on the platform clock.
        const uint32_t elapsed = kvp::backend().clock().tickCount() - start;
        // Sixty frames at 15 ms are 900 ms; the upper bound allows twelve more passes, 1080 ms,
        // for the start and the end.
        EXPECT_GE(elapsed, 60u * 15u);
        EXPECT_LE(elapsed, 72u * 15u);
        kvp::stopAudio();
    }
}

TEST_F(RkPlayerTest, LaggingFramesAreDecodedButNotShown) {
    CallbackScript script;
    script.sleepFrom = 10;
    script.sleepTo = 14;
    // A 60 ms frame costs four passes and supplies one picture, so the movie falls about three
    // frames further behind on each of the five slow calls.
    script.sleepMs = 60;   // four audio passes a frame
    RecordingPrimary primary;
    std::vector<MovieChunk> chunks = {header()};
    for (int i = 0; i < 60; ++i) chunks.push_back(pcm(220)), chunks.push_back(frame(i % 2 ? 4 : 3));
    CallRecord::take();
    play(write(chunks), script, 0, &primary);
    const std::vector<std::string> calls = CallRecord::take();
    // Every frame must be decoded even when it is not shown, because later frames build on its
    // picture.
    EXPECT_EQ(countCalls(calls, "RkDct::DecodeBlockFrame") + countCalls(calls, "RkDct::DecodeMacroblockFrame"), 60);
    ASSERT_EQ(script.seen.size(), 60u);
    int lagging = 0;
    for (size_t i = 0; i < script.seen.size(); ++i) {
        // The callback runs after the show, so a rise in the counter since the previous entry
        // means that this frame reached the screen.
        const int shownBefore = i ? script.seen[i - 1].shows : 0;
        const bool shown = script.seen[i].shows > shownBefore;
        // A lag of one frame is still shown; from two on, the frame is decoded only.
        EXPECT_EQ(shown, script.seen[i].lag <= 1) << i;
        lagging += script.seen[i].lag >= 2;
    }
    EXPECT_GE(lagging, 5);
    EXPECT_EQ(script.seen.back().lag, 0);   // it catches up
}

TEST_F(RkPlayerTest, PlacementFlagsAsPixelProbes) {
    struct Case {
        const char* name;
        uint32_t flags;
        // The source function is the expected result written independently of the player: it maps
        // a screen position back to the frame pixel that belongs there.
        int xOffset, yOffset, outputWidth, outputHeight;
        // The frame pixel (or -1 for untouched) shown at (x, y) of the primary.
        std::function<int(int, int)> source;
    };
    constexpr int W = 8, H = 4;
    auto frameAt = [](int x, int y, int w, int h) { return x >= 0 && y >= 0 && x < w && y < h; };
    // The offsets are captured by value, since the returned function is called long after these
    // parameters are gone.
    auto plain = [=](int x0, int y0) {
        return [=](int x, int y) { return frameAt(x - x0, y - y0, W, H) ? pattern(x - x0, y - y0) : -1; };
    };
    // Double width and output width both cover 16 columns but differ in content. The first gives a
    // wider picture that the text pattern fills without repeats, so column 9 shows pattern 9. The
    // second stretches the finished 8 columns, so column 9 shows pattern 4.
    const std::vector<Case> cases = {
        {"top left", 0, 0, 0, 0, 0, plain(0, 0)},
        {"offsets", RK_ADD_X_OFFSET | RK_ADD_Y_OFFSET, 5, 7, 0, 0, plain(5, 7)},
        {"offset x only", RK_ADD_X_OFFSET, 5, 7, 0, 0, plain(5, 0)},
        {"centred", RK_CENTRE_X | RK_CENTRE_Y, 0, 0, 0, 0, plain((640 - W) / 2, (480 - H) / 2)},
        {"rows twice", RK_DOUBLE_ROWS, 0, 0, 0, 0,
         [=](int x, int y) { return frameAt(x, y, W, 2 * H) ? pattern(x, y / 2) : -1; }},
        {"every second row", RK_INTERLACE_ROWS, 0, 0, 0, 0,
         [=](int x, int y) { return frameAt(x, y, W, 2 * H) && y % 2 == 0 ? pattern(x, y / 2) : -1; }},
        {"double width", RK_DOUBLE_WIDTH, 0, 0, 0, 0,
         [=](int x, int y) { return frameAt(x, y, 2 * W, H) ? pattern(x, y) : -1; }},
        {"output width", RK_OUTPUT_WIDTH, 0, 0, 2 * W, 0,
         [=](int x, int y) { return frameAt(x, y, 2 * W, H) ? pattern(x / 2, y) : -1; }},
        {"output height", RK_OUTPUT_HEIGHT, 0, 0, 0, 3 * H,
         [=](int x, int y) { return frameAt(x, y, W, 3 * H) ? pattern(x, y / 3) : -1; }},
        {"centred and interlaced double width", RK_CENTRE_X | RK_CENTRE_Y | RK_INTERLACE_ROWS | RK_DOUBLE_WIDTH, 0, 0, 0,
         0, [=](int x, int y) {
             // Centring uses the size on the screen after doubling: x0 is (640 - 16) / 2 = 312 and
             // y0 is (480 - 8) / 2 = 236. Rows are then tested relative to y0.
             const int x0 = (640 - 2 * W) / 2, y0 = (480 - 2 * H) / 2;
             return frameAt(x - x0, y - y0, 2 * W, 2 * H) && (y - y0) % 2 == 0 ? pattern(x - x0, (y - y0) / 2) : -1;
         }},
    };
    LanguageSection section;
    // The window covers the only frame, so the pattern fills the whole picture and serves as the
    // test image; the text itself does not matter.
    useSubtitles(section, {u"x"}, {{0, 1000}});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RecordingPrimary primary;
        CallbackScript script;
        // The control is shared by all cases, so every placement field is written each time to
        // keep values from the previous case out.
        control.xOffset = k.xOffset;
        control.yOffset = k.yOffset;
        control.outputWidth = k.outputWidth;
        control.outputHeight = k.outputHeight;
        play(write({frame(3, W, H)}), script, k.flags, &primary);
        EXPECT_EQ(primary.shows, 1);
        int wrong = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const int want = k.source(x, y);
                // All mismatches are counted, but only the first three are reported, so that a
                // shifted picture does not print thousands of failures.
                if (primary.at(x, y) != (want < 0 ? 0 : want) && ++wrong < 4)
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << primary.at(x, y) << ", not " << want;
            }
        EXPECT_EQ(wrong, 0);
        kvtest::writeReviewPng555(std::string("movie_flags_") + std::to_string(k.flags) + ".png", primary.pixels(),
                                  64, 32, 640);
    }
}

TEST_F(RkPlayerTest, SubtitlesByFramesShownCentredAndClipped) {
    LanguageSection section;
    // Six frames are numbered 0 to 5. The windows cover 1, 2, 4 and 5, which gives the four draws
    // expected below, with frames 0 and 3 free of text.
    useSubtitles(section, {u"one", u"three"}, {{1, 2}, {4, 5}});
    struct Case {
        int width, height;
        KVRect clip;
    };
    // The small frame is its own clip, while the large one is cut to 639 by 469 although both the
    // frame and the screen are bigger.
    for (const Case& k : {Case{16, 8, {0, 0, 16, 8}}, Case{700, 500, {0, 0, 639, 469}}}) {
        SCOPED_TRACE(k.width);
        g_draws.clear();
        RecordingPrimary primary(800, 600);
        CallbackScript script;
        play(write(std::vector<MovieChunk>(6, frame(3, k.width, k.height))), script, 0, &primary);
        ASSERT_EQ(g_draws.size(), 4u);
        const std::u16string texts[] = {u"one", u"one", u"three", u"three"};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(g_draws[i].text, texts[i]);
            // Text is centred on a 640 wide line and not on the frame: "one" starts at 305 even
            // for a picture only 16 pixels wide.
            EXPECT_EQ(g_draws[i].x, (640 - 10 * int(texts[i].size())) / 2);
            EXPECT_EQ(g_draws[i].y, 200);
            EXPECT_EQ(g_draws[i].colour, 31);
            EXPECT_EQ(g_draws[i].clip, k.clip);
            EXPECT_EQ(g_draws[i].pitch, k.width);
        }
        // The text reached the screen but never the pictures later frames build on.
        EXPECT_TRUE(script.surfaceAClean);
        // The clip edges are exclusive, so this is the last pixel that may be painted: (638, 468)
        // for the large frame.
        EXPECT_EQ(primary.at(k.clip.right - 1, k.clip.bottom - 1), pattern(k.clip.right - 1, k.clip.bottom - 1));
        if (k.width > 639) {
            // Column 650 lies inside the 700 wide frame but beyond the clip, so it must stay
            // unpainted.
            EXPECT_EQ(primary.at(650, 10), 0);
        }
    }
}

TEST_F(RkPlayerTest, FrameSizesOutsideTheLimitsAreRefused) {
    RecordingPrimary primary;
    CallbackScript script;
    // The first three have a zero width, a negative height and a width over 2048. The last two are
    // valid and differ in size, so the player must also accept a change of size within a movie.
    play(write({frame(3, 0, 4), frame(3, 8, -4), frame(3, 2049, 4), frame(3, 8, 4), frame(3, 16, 8)}), script, 0,
         &primary);
    // A refused frame still reaches the callback, so there are five calls but only two shows.
    EXPECT_EQ(script.seen.size(), 5u);
    EXPECT_EQ(primary.shows, 2);
    EXPECT_EQ(control.frameWidth, 16);
}

TEST_F(RkPlayerTest, PauseHoldsTheThreadedLoopAndStopEndsIt) {
    CallbackScript script;
    // The control is filled by hand because play() expects the movie to be over when MoviePlayer
    // returns, which is not so with a thread of its own.
    script.control = &control;
    script.gateAt = 3;
    g_script = &script;
    control.flags = RK_OWN_THREAD | RK_FRAME_CALLBACK | RK_CALLER_BUFFERS;
    control.frameBuffer1 = buffer1.data();
    control.frameBuffer2 = buffer2.data();
    control.frameCallback = recordFrame;
    // With its own thread the player returns the control at once. The control, the script and the
    // buffers are then in use by that thread until the state is RK_STATE_FREED.
    ASSERT_EQ(MoviePlayer(write(pacedMovie(200)).c_str(), &control), &control);
    while (!script.reached) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The pause is written while the thread is parked in the callback, and only then is the gate
    // opened. In the other order more frames could slip through before the pause.
    control.state = RK_STATE_PAUSED;
    script.open = true;
    // Gives the released frame time to finish before the count is taken as the reference.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const int held = control.framesShown;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(control.framesShown, held);
    EXPECT_EQ(control.state, RK_STATE_PAUSED);
    // The third frame completes after the gate opens, and the limit leaves room for one more
    // before the loop notices the pause.
    EXPECT_LE(held, 4);
    control.state = RK_STATE_STOP;
    // Waits for about five seconds at most, so a thread that never stops gives a failed
    // expectation and not an endless test.
    for (int i = 0; i < 5000 && control.state != RK_STATE_FREED; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(control.state, RK_STATE_FREED);
    EXPECT_EQ(control.context, nullptr);
    // Stopping from a pause must end the movie without playing another frame.
    EXPECT_EQ(control.framesShown, held);
}

TEST_F(RkPlayerTest, FailedThreadStarts) {
    // The player's own thread: null, and the context is gone.
    RkPlayer::FailNextThreadStarts(1);
    // The frame callback flag is absent, so no script is needed; nothing may be played anyway.
    control.flags = RK_OWN_THREAD | RK_CALLER_BUFFERS;
    control.frameBuffer1 = buffer1.data();
    control.frameBuffer2 = buffer2.data();
    EXPECT_EQ(MoviePlayer(write(pacedMovie(5)).c_str(), &control), nullptr);
    EXPECT_EQ(control.context, nullptr);
    EXPECT_EQ(control.state, RK_STATE_FREED);

    // The audio thread: the loop is skipped, nothing is decoded, the movie is released.
    RkPlayer::FailNextThreadStarts(1);
    // This time the movie runs on the calling thread, so the first thread start, the one made to
    // fail, is that of the audio thread. The checks inside play() also confirm that the context is
    // released.
    CallbackScript script;
    CallRecord::take();
    play(write(pacedMovie(5)), script);
    EXPECT_TRUE(script.seen.empty());
    EXPECT_EQ(countCalls(CallRecord::take(), "RkDct::DecodeBlockFrame"), 0);
}

TEST_F(RkPlayerTest, MissingFilesOpenNothing) {
    control.flags = RK_CALLER_BUFFERS;
    EXPECT_EQ(MoviePlayer(dir.file("absent.wve").c_str(), &control), nullptr);
    EXPECT_EQ(control.context, nullptr);
    // A file that cannot be opened leaves the state at RK_STATE_OPENED, whereas a movie that
    // opened and then failed to start its thread ends in RK_STATE_FREED. A caller waiting for the
    // freed state must therefore check the returned pointer first.
    EXPECT_EQ(control.state, RK_STATE_OPENED);
}

}  // namespace
