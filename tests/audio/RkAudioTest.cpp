// The movie's sound: the PCM, XA-style and IMA decoders against values worked out by hand from
// their formulas, their refusals, round trips through the test encoders, and the audio thread
// (free space, silence, a chunk longer than the buffer) on the virtual clock and on the
// headless sound device.
#include "audio/RkPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/KVReport.h"
#include "platform/Audio.h"
#include "platform/Headless.h"
#include "platform/Platform.h"
#include "support/MovieWriter.h"
#include "support/SoundFileWriter.h"

namespace {

std::vector<int16_t> frames(const std::vector<uint8_t>& bytes) {
    std::vector<int16_t> out;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) out.push_back(int16_t(bytes[i] | bytes[i + 1] << 8));
    return out;
}

class RkAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kvp::start("headless"));
        KVReport::resetForTest();
        KVReport::startup();
        c->control = &control;
    }
    void TearDown() override {
        RkPlayer::StopAudioThread(c.get());
        RkPlayer::StopSound(c.get());
        delete[] c->audioRing;
        kvp::stopAudio();
        KVReport::resetForTest();
        kvp::stop();
    }
    // Decodes a body with the context's format; the 16-bit samples (left, right, ...).
    std::vector<int16_t> decode(const std::vector<uint8_t>& body) {
        const int length = RkPlayer::DecodedAudioLength(c.get(), body.data(), int(body.size()));
        if (length < 0) return {int16_t(-1), int16_t(-1), int16_t(-1)};
        std::vector<uint8_t> out(size_t(length) + 16, 0xEE);
        RkPlayer::DecodeAudio(c.get(), body.data(), int(body.size()), out.data());
        EXPECT_EQ(out[size_t(length)], 0xEE) << "decoded past its length";
        out.resize(size_t(length));
        return frames(out);
    }
    void format(int channels, int compression) {
        c->channels = channels;
        c->compression = compression;
    }
    // An XA body: four predictors and the blocks.
    static std::vector<uint8_t> xaBody(int leftNewest, int leftOlder, int rightNewest, int rightOlder,
                                       const std::vector<uint8_t>& blocks) {
        std::vector<uint8_t> b = {0, 0, 0, 0};
        for (int v : {leftNewest, leftOlder, rightNewest, rightOlder}) b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8));
        b.insert(b.end(), blocks.begin(), blocks.end());
        return b;
    }
    // Queues an audio chunk of length bytes of the frame number for the audio thread.
    void queue(int offset, int length, int frame) {
        RkAudioSlot& s = c->audioSlots[c->audioWriteIndex % RK_SLOTS];
        s.length = length;
        s.frame = frame;
        s.offset = offset;
        c->audioWriteIndex++;
        c->audioQueued++;
    }
    void virtualSound() {
        c->audioRing = new uint8_t[RK_AUDIO_RING_BYTES]();
        RkPlayer::StartSound(c.get());
        ASSERT_TRUE(c->noDevice);
    }

    RkPlayerControl control;
    std::unique_ptr<RkPlayerContext> c = std::make_unique<RkPlayerContext>();
};

TEST_F(RkAudioTest, PcmCopiesStereoDoublesMonoAndCutsTheCount) {
    format(2, 0);
    EXPECT_EQ(decode(kvtest::EncodePcm({1, -2, 300, -400}, 2)), (std::vector<int16_t>{1, -2, 300, -400}));
    // A count larger than the body gives the frames that are there.
    EXPECT_EQ(decode(kvtest::EncodePcm({5, 6, 7, 8}, 2, 1000)), (std::vector<int16_t>{5, 6, 7, 8}));
    EXPECT_EQ(decode(kvtest::EncodePcm({5, 6, 7, 8}, 2, 1)), (std::vector<int16_t>{5, 6}));
    format(1, 0);
    EXPECT_EQ(decode(kvtest::EncodePcm({9, -32768, 32767}, 1)), (std::vector<int16_t>{9, 9, -32768, -32768, 32767, 32767}));
    // A stray byte after the last mono sample is not a sample.
    std::vector<uint8_t> odd = kvtest::EncodePcm({3}, 1, 2);
    odd.push_back(0x7F);
    EXPECT_EQ(decode(odd), (std::vector<int16_t>{3, 3}));
}

TEST_F(RkAudioTest, RefusedBodiesAndCompressions) {
    struct Case {
        int channels, compression;
        size_t bytes;
    };
    for (const Case& k : {Case{2, 0, 3}, Case{1, 7, 11}, Case{2, 7, 0}, Case{2, 3, 100}, Case{2, 8, 100}, Case{1, -1, 40}}) {
        SCOPED_TRACE(k.compression * 1000 + int(k.bytes));
        format(k.channels, k.compression);
        const std::vector<uint8_t> body(k.bytes, 0x11);
        EXPECT_EQ(RkPlayer::DecodedAudioLength(c.get(), body.data(), int(body.size())), -1);
    }
}

// Four codes (7, -8, 3, -1) after the predictors newest 1000 and older -400, for every filter
// and three shifts: sample = clamp(((k << 28) >> (s + 8)) + c1 * p1 + c2 * p2 + 128) >> 8.
TEST_F(RkAudioTest, XaMonoFiltersAndShifts) {
    struct Case {
        int filter, shift;
        int16_t samples[4];
    };
    const Case cases[] = {
        {0, 0, {28672, -32768, 12288, -4096}}, {0, 6, {448, -512, 192, -64}},  {0, 12, {7, -8, 3, -1}},
        {1, 0, {29610, -5009, 7592, 3022}},    {1, 6, {1386, 787, 930, 808}},  {1, 12, {945, 878, 826, 773}},
        {2, 0, {30794, 21752, 26354, 25585}},  {2, 6, {2570, 3293, 4021, 4486}}, {2, 12, {2129, 3005, 3673, 4157}},
        {3, 0, {30547, 13148, 6170, -5947}},   {3, 6, {2323, 2186, 1543, 420}}, {3, 12, {1882, 2014, 1470, 519}},
    };
    format(1, 7);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.filter * 100 + k.shift);
        std::vector<uint8_t> block(15, 0);
        block[0] = uint8_t(k.filter << 4 | k.shift);
        block[1] = 0x78;   // 7, then -8
        block[2] = 0x3F;   // 3, then -1
        const std::vector<int16_t> out = decode(xaBody(1000, -400, 0, 0, block));
        ASSERT_EQ(out.size(), 56u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(out[2 * i], k.samples[i]) << i;
            EXPECT_EQ(out[2 * i + 1], k.samples[i]) << i;
        }
        // The predictors are stored back: newest then older.
        EXPECT_EQ(c->xaPredictors[0], out[54]);
        EXPECT_EQ(c->xaPredictors[2], out[52]);
    }
}

TEST_F(RkAudioTest, XaStereoSaturatesSilencesBadFiltersAndCountsWholeBlocks) {
    format(2, 7);
    std::vector<uint8_t> blocks(30, 0);
    blocks[0] = 0x23;   // left filter 2, right filter 3
    blocks[1] = 0x00;   // both shifts 0
    blocks[2] = 0x78;   // left 7, right -8
    std::vector<int16_t> out = decode(xaBody(32000, -32000, -32000, 32000, blocks));
    ASSERT_EQ(out.size(), 56u);
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[1], -32768);

    // A filter above 3 gives a silent block on its side; the other side decodes.
    blocks[0] = 0x40 | 0x0;
    blocks[1] = 0x00;
    blocks[2] = 0x17;
    out = decode(xaBody(500, 500, 0, 0, blocks));
    for (int i = 0; i < 28; ++i) EXPECT_EQ(out[2 * i], 0) << i;
    EXPECT_EQ(out[1], 7 * 4096);

    // 12 + 30 m bytes: 28 m frames; a trailing partial block is not decoded.
    for (int m : {0, 1, 3}) {
        std::vector<uint8_t> body = xaBody(0, 0, 0, 0, std::vector<uint8_t>(size_t(30 * m + 17), 0x11));
        EXPECT_EQ(RkPlayer::DecodedAudioLength(c.get(), body.data(), int(body.size())), 28 * m * 4);
    }
    format(1, 7);
    std::vector<uint8_t> mono = xaBody(0, 0, 0, 0, std::vector<uint8_t>(15 * 2 + 14, 0x11));
    EXPECT_EQ(RkPlayer::DecodedAudioLength(c.get(), mono.data(), int(mono.size())), 56 * 4);
}

TEST_F(RkAudioTest, ImaStepsClampsAndStateAcrossChunks) {
    format(2, 10);
    // Left codes 7, 7, 7, 3, 11, 2, 0 from predictor 0 at row 0 (right codes 0: stays at row 0).
    const std::vector<uint8_t> body = {0x70, 0x70, 0x70, 0x30, 0xB0, 0x20, 0x00};
    const int16_t left[] = {11, 41, 104, 167, 110, 147, 153};
    const int rows[] = {8, 16, 24, 23, 22, 21, 20};
    std::vector<int16_t> out = decode(body);
    ASSERT_EQ(out.size(), 14u);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(out[2 * i], left[i]) << i;
    EXPECT_EQ(out[1], 0);   // code 0 at row 0: delta 7 >> 3 = 0
    EXPECT_EQ(c->imaStepPositions & 0xFFFF, uint32_t(rows[6] * 64));
    EXPECT_EQ(c->imaStepPositions >> 16, 0u);
    EXPECT_EQ(int16_t(c->imaPredictors & 0xFFFF), 153);

    // Codes 0..3 at row 0 stay at row 0; code 7 at row 88 stays at 88 and saturates.
    c->imaPredictors = uint32_t(uint16_t(32000)) | uint32_t(uint16_t(-32000)) << 16;
    c->imaStepPositions = uint32_t(88 * 64) | 0u << 16;
    out = decode({0x73});
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[1], -31996);   // 3 at row 0: 7 >> 1 + 7 >> 2
    EXPECT_EQ(c->imaStepPositions & 0xFFFF, 88u * 64u);
    EXPECT_EQ(c->imaStepPositions >> 16, 0u);
    c->imaPredictors = uint32_t(uint16_t(-32000));
    c->imaStepPositions = 88 * 64;
    out = decode({0xF0});
    EXPECT_EQ(out[0], -32768);

    // The state runs on from chunk to chunk: two halves decode as the whole.
    const std::vector<uint8_t> whole = {0x71, 0x72, 0x9C, 0x4B, 0xE5, 0x06, 0x31, 0xFF};
    c->imaPredictors = c->imaStepPositions = 0;
    const std::vector<int16_t> once = decode(whole);
    c->imaPredictors = c->imaStepPositions = 0;
    std::vector<int16_t> parts = decode({whole.begin(), whole.begin() + 3});
    const std::vector<int16_t> rest = decode({whole.begin() + 3, whole.end()});
    parts.insert(parts.end(), rest.begin(), rest.end());
    EXPECT_EQ(parts, once);
}

double snrDb(const std::vector<int16_t>& want, const std::vector<int16_t>& got) {
    double signal = 0, noise = 0;
    for (size_t i = 0; i < want.size(); ++i) {
        signal += double(want[i]) * want[i];
        noise += (double(want[i]) - got[i]) * (double(want[i]) - got[i]);
    }
    return 10 * std::log10(signal / std::max(noise, 1.0));
}

TEST_F(RkAudioTest, EncoderRoundTrips) {
    const std::vector<int16_t> sine = kvtest::SineSamples(440, 28 * 20, 12000);
    std::vector<int16_t> stereo;
    for (int16_t s : sine) stereo.push_back(s), stereo.push_back(int16_t(-s / 2));
    auto monoOf = [](const std::vector<int16_t>& frames) {
        std::vector<int16_t> m;
        for (size_t i = 0; i < frames.size(); i += 2) m.push_back(frames[i]);
        return m;
    };
    {
        format(1, 7);
        kvtest::XaChannelHistory l, r;
        EXPECT_GT(snrDb(sine, monoOf(decode(kvtest::EncodeXa(sine, 1, l, r)))), 25.0);
    }
    {
        format(2, 7);
        kvtest::XaChannelHistory l, r;
        EXPECT_GT(snrDb(stereo, decode(kvtest::EncodeXa(stereo, 2, l, r))), 25.0);
        // The next chunk starts from the predictors the encoder ended with.
        const std::vector<int16_t> more(stereo.begin(), stereo.begin() + 56 * 2);
        EXPECT_GT(snrDb(more, decode(kvtest::EncodeXa(more, 2, l, r))), 25.0);
    }
    {
        format(2, 10);
        kvtest::ImaChannelState l, r;
        c->imaPredictors = c->imaStepPositions = 0;
        const std::vector<int16_t> first(stereo.begin(), stereo.begin() + 400);
        const std::vector<int16_t> second(stereo.begin() + 400, stereo.end());
        std::vector<int16_t> got = decode(kvtest::EncodeIma(first, l, r));
        const std::vector<int16_t> next = decode(kvtest::EncodeIma(second, l, r));
        got.insert(got.end(), next.begin(), next.end());
        EXPECT_GT(snrDb(stereo, got), 20.0);
    }
    {
        format(2, 0);
        EXPECT_EQ(decode(kvtest::EncodePcm(stereo, 2)), stereo);
    }
}

TEST_F(RkAudioTest, AChunkWaitsForFreeSpaceAsLargeAsItself) {
    virtualSound();
    queue(0, 1000, 7);
    RkPlayer::AudioThread(c.get());   // 882 bytes free
    EXPECT_EQ(c->audioQueued, 1);
    EXPECT_EQ(c->writePosition, 0);
    EXPECT_EQ(c->currentAudioFrame, 0);
    RkPlayer::AudioThread(c.get());   // 1764
    EXPECT_EQ(c->audioQueued, 0);
    EXPECT_EQ(c->writePosition, 1000);
    EXPECT_EQ(c->currentAudioFrame, 7);
    EXPECT_EQ(c->audioReadIndex, 1);
}

TEST_F(RkAudioTest, SilenceAdvancesTheClock) {
    virtualSound();
    for (int pass = 1; pass <= 4; ++pass) {
        RkPlayer::AudioThread(c.get());
        EXPECT_EQ(c->currentAudioFrame, pass);
        EXPECT_EQ(c->writePosition, 882 * pass);
    }
    EXPECT_EQ(c->passCount, 4);
}

TEST_F(RkAudioTest, AChunkLongerThanTheBufferGoesInByPieces) {
    virtualSound();
    queue(0, 40000, 3);
    queue(40000, 400, 4);
    int passes = 0;
    while (c->audioQueued == 2 && passes < 100) RkPlayer::AudioThread(c.get()), ++passes;
    EXPECT_EQ(c->currentAudioFrame, 3);
    EXPECT_GE(passes, 40000 / 882);
    EXPECT_LE(passes, 40000 / 880 + 2);
    EXPECT_EQ(c->audioQueued, 1);
}

// On the headless device: the chunk's samples come out of the mix, and a chunk longer than the
// buffer still plays through.
TEST_F(RkAudioTest, ChunksPlayThroughTheDevice) {
    std::string reason;
    control.soundDevice = kvp::startAudio(22050, reason);
    ASSERT_NE(control.soundDevice, nullptr) << reason;
    control.soundDevice->playOutput();
    c->audioRing = new uint8_t[RK_AUDIO_RING_BYTES]();
    c->rate = 22050;
    RkPlayer::StartSound(c.get());
    ASSERT_FALSE(c->noDevice);
    ASSERT_EQ(c->bufferSize, RK_DEFAULT_SOUND_BUFFER);
    // 12000 frames of a constant pair: 48000 bytes, more than the buffer.
    for (int i = 0; i < 12000; ++i) {
        uint8_t* f = c->audioRing + 4 * i;
        f[0] = 0x40, f[1] = 0x1F;   // 8000
        f[2] = 0xC0, f[3] = 0xE0;   // -8000
    }
    queue(0, 48000, 1);
    ASSERT_EQ(RkPlayer::StartAudioThread(c.get()), 0);
    int heard = 0;
    for (int ms = 0; ms < 1500 && c->audioQueued > 0; ms += 15) {
        kvp::headless::advance(15);
        const std::vector<int16_t> out = kvp::headless::pullAudio(64);
        for (size_t i = 0; i + 1 < out.size(); i += 2) heard += out[i] == 8000 && out[i + 1] == -8000;
    }
    EXPECT_EQ(c->audioQueued, 0);
    EXPECT_GT(heard, 0);
    EXPECT_EQ(RkPlayer::StopAudioThread(c.get()), 0);
    EXPECT_EQ(RkPlayer::StopAudioThread(c.get()), 1);
}

}  // namespace
