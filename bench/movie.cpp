// The movie player's per-frame and per-chunk paths: presenting a 320 x 240 frame doubled to
// 640 x 480 (double width, every second row), decoding a full audio chunk of XA-style stereo
// and of IMA stereo, and a whole 200-frame movie read and played with caller buffers.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/RkPlayer.h"
#include "platform/Platform.h"
#include "support/MovieWriter.h"
#include "support/SoundFileWriter.h"
#include "support/TempDir.h"
#include "support/TestInstall.h"

namespace {

// A 640 x 480 screen held in plain memory, so that presenting measures the copying and no real
// display.
class NullPrimary final : public RkPrimary {
public:
    int width() const override { return 640; }
    int height() const override { return 480; }
    kvp::PixelFormat format() const override { return kvp::PixelFormat::RGB565; }
    uint16_t* pixels() override { return pixels_.data(); }
    // Counted in pixels, not bytes: the buffer holds 640 x 480 values of 16 bits, one full row per
    // 640.
    int pitch() const override { return 640; }
    void show() override { benchmark::DoNotOptimize(pixels_.data()); }

private:
    std::vector<uint16_t> pixels_ = std::vector<uint16_t>(640 * 480);
};

// Control, context and primary refer to each other by raw pointer, and all are locals that last
// until the loop is over.
void BM_PresentDoubledFrame(benchmark::State& state) {
    RkPlayerControl control;
    auto c = std::make_unique<RkPlayerContext>();
    c->control = &control;
    NullPrimary primary;
    control.primary = &primary;
    control.flags = RK_DOUBLE_WIDTH | RK_INTERLACE_ROWS | RK_CENTRE_X | RK_CENTRE_Y;
    control.frameWidth = 320;
    control.frameHeight = 240;
    c->screenWidth = 640;
    c->screenHeight = 480;
    c->surfaces[0].width = 640;
    // The surface is already 640 wide for a 320-wide frame, but has only 240 rows. Placing them on
    // every second row spans the 480 rows of the screen, so centring has no margin to add.
    c->surfaces[0].height = 240;
    c->surfaces[0].pixels.assign(640 * 240, 0x1234);
    control.surfaceA = &c->surfaces[0];
    for (auto _ : state) RkPlayer::Present(c.get());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PresentDoubledFrame);

// Shared by both audio formats; the caller's compression number must match the encoder that made
// the body.
void decodeChunk(benchmark::State& state, int compression, const std::vector<uint8_t>& body) {
    RkPlayerControl control;
    auto c = std::make_unique<RkPlayerContext>();
    c->control = &control;
    c->channels = 2;
    c->compression = compression;
    // DecodeAudio is given no output size, so the buffer has to be sized from this length first.
    const int length = RkPlayer::DecodedAudioLength(c.get(), body.data(), int(body.size()));
    std::vector<uint8_t> out(static_cast<size_t>(length));
    for (auto _ : state) {
        RkPlayer::DecodeAudio(c.get(), body.data(), int(body.size()), out.data());
        benchmark::DoNotOptimize(out.data());
    }
    // A stereo frame is two 16-bit samples, 4 bytes, so 4000 decoded bytes count as 1000 frames.
    state.SetItemsProcessed(state.iterations() * (length / 4));   // stereo frames
}

void BM_DecodeXaStereoChunk(benchmark::State& state) {
    // 56,000 samples over two channels: 1000 whole XA blocks of 28 samples for each, leaving no
    // partly filled block.
    const std::vector<int16_t> sine = kvtest::SineSamples(440, 28 * 1000 * 2, 12000);
    kvtest::XaChannelHistory l, r;
    decodeChunk(state, 7, kvtest::EncodeXa(sine, 2, l, r));
}
BENCHMARK(BM_DecodeXaStereoChunk);

void BM_DecodeImaStereoChunk(benchmark::State& state) {
    const std::vector<int16_t> sine = kvtest::SineSamples(440, 32768 * 2, 12000);
    kvtest::ImaChannelState l, r;
    decodeChunk(state, 10, kvtest::EncodeIma(sine, l, r));
}
BENCHMARK(BM_DecodeImaStereoChunk);

void BM_PlayWholeMovie(benchmark::State& state) {
    kvp::start("headless");
    kvtest::IsolatedProcess process;
    kvtest::TestInstall install(process);
    std::vector<kvtest::MovieChunk> chunks;
    // The 200 here is repeated in the item count at the end; the two must change together.
    for (int i = 0; i < 200; ++i) chunks.push_back({"pMPK", kvtest::MovieFrameBody(3, 320, 240, 4000)});
    const std::string path = process.dir().file("bench.wve");
    kvtest::WriteMovieFile(path, chunks);
    // Twice the frame's width for RK_DOUBLE_WIDTH, but its plain height of 240 rows.
    std::vector<uint16_t> a(640 * 240), b(640 * 240);
    for (auto _ : state) {
        // A new control per pass keeps anything one playing leaves in it from reaching the next.
        // The file is played by path, so reading it is part of the time.
        RkPlayerControl control;
        control.flags = RK_CALLER_BUFFERS | RK_DOUBLE_WIDTH;
        control.frameBuffer1 = a.data();
        control.frameBuffer2 = b.data();
        MoviePlayer(path.c_str(), &control);
    }
    state.SetItemsProcessed(state.iterations() * 200);   // frames
    kvp::stop();
}
BENCHMARK(BM_PlayWholeMovie)->Unit(benchmark::kMillisecond);

}  // namespace
