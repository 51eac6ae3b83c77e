// The movie frame decoders per 320 x 240 frame of each kind, into a 16-bit surface and as
// pixel pairs (a frame lasts 66 ms at 15 frames per second), and the inverse DCT alone in
// blocks per second. The frames are the sample intro movie's.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

#include "app/KVReport.h"
#include "audio/RkDct.h"
#include "audio/RkVq.h"
#include "support/DctMovieEncoder.h"
#include "support/IntroMovie.h"

namespace {

using kvtest::Bytes;

// The intro's frame f as a VQ picture over one palette.
struct Indexed {
    // palette and index grow together: index gives each colour its position in palette. They are
    // kept between pictures, so a colour has the same number in every frame made by one Indexed.
    std::vector<kvtest::Rgb> palette;
    std::map<kvtest::Rgb, uint8_t> index;
    kvtest::IndexPicture picture(int frame) {
        kvtest::IndexPicture p{kvtest::INTRO_WIDTH, kvtest::INTRO_HEIGHT, {}};
        for (const kvtest::Rgb& c : kvtest::IntroScene(frame)) {
            auto it = index.find(c);
            // The number is taken from the palette's size before the colour is appended, so
            // colours A, B, A become 0, 1, 0. Numbers are bytes, which allows for at most 256
            // colours over all the pictures made.
            if (it == index.end()) it = index.emplace(c, uint8_t(palette.size())).first, palette.push_back(c);
            p.pixels.push_back(it->second);
        }
        return p;
    }
};

// In 16-bit units: a pixel pair takes two, so a 320-pixel row has a pitch of 640 as pairs and 320
// otherwise.
int pitchFor(bool pairs) { return kvtest::INTRO_WIDTH * (pairs ? 2 : 1); }

void BM_VqKeyFrame(benchmark::State& state) {
    const bool pairs = state.range(0);
    Indexed indexed;
    const kvtest::IndexPicture picture = indexed.picture(40);
    const Bytes body = kvtest::VqKeyFrame(picture, indexed.palette);
    RkVqState vq;
    vq.target.pairs = pairs;
    std::vector<uint16_t> surface(size_t(pitchFor(pairs) * kvtest::INTRO_HEIGHT));
    for (auto _ : state) {
        // The whole key frame path is timed, including the pixel table, which has to be built
        // before OutputFrame.
        RkVq::ReadKeyHeader(vq, body.data(), int(body.size()));
        RkVq::DecodeKeyFrame(vq, body.data(), int(body.size()));
        RkVq::BuildPixelTable(vq);
        RkVq::OutputFrame(vq, surface.data(), pitchFor(pairs));
        benchmark::DoNotOptimize(surface.data());
    }
}

void BM_VqDeltaFrame(benchmark::State& state) {
    const bool pairs = state.range(0);
    Indexed indexed;
    // Both pictures are made before the key frame is encoded, so the palette it carries also has
    // the colours that first appear in the second picture.
    const kvtest::IndexPicture before = indexed.picture(29), after = indexed.picture(30);
    const Bytes key = kvtest::VqKeyFrame(before, indexed.palette);
    const Bytes there = kvtest::VqDeltaFrame(before, after, {{0, 0}, {0, 1}});
    // The way back uses the second offset negated, as the change runs in the opposite direction.
    const Bytes back = kvtest::VqDeltaFrame(after, before, {{0, 0}, {0, -1}});
    RkVqState vq;
    vq.target.pairs = pairs;
    // The key frame is decoded once, outside the timing, to leave the state holding the first
    // picture. Its pixel table then serves all the delta frames.
    RkVq::ReadKeyHeader(vq, key.data(), int(key.size()));
    RkVq::DecodeKeyFrame(vq, key.data(), int(key.size()));
    RkVq::BuildPixelTable(vq);
    std::vector<uint16_t> surface(size_t(pitchFor(pairs) * kvtest::INTRO_HEIGHT));
    bool forth = true;
    for (auto _ : state) {
        // Passes alternate 29 to 30 and 30 to 29, so each delta is applied to the very picture it
        // was encoded against. Repeating one direction would break that.
        const Bytes& body = forth ? there : back;
        forth = !forth;
        RkVq::DecodeDeltaFrame(vq, body.data(), int(body.size()));
        RkVq::OutputFrame(vq, surface.data(), pitchFor(pairs));
        benchmark::DoNotOptimize(surface.data());
    }
}

// The pixel form is set before the colour tables are built, so the state passed in already tells
// which form is wanted.
std::unique_ptr<RkDctState> dctState(bool pairs) {
    auto s = std::make_unique<RkDctState>();
    s->target.pairs = pairs;
    RkDct::BuildColourTables(*s);
    return s;
}

void BM_DctBlockFrame(benchmark::State& state) {
    const bool pairs = state.range(0);
    // Encoding is done once before the loop, so only decoding is timed.
    const Bytes body = kvtest::DctBlockFrame(
        kvtest::YuvFromRgb(kvtest::INTRO_WIDTH, kvtest::INTRO_HEIGHT, kvtest::IntroScene(70)), 100);
    auto s = dctState(pairs);
    std::vector<uint16_t> surface(size_t(pitchFor(pairs) * kvtest::INTRO_HEIGHT));
    for (auto _ : state) {
        // The form is chosen twice, by the state's flag and by the function called here; both come
        // from the same argument and must agree.
        if (pairs)
            RkDct::DecodeBlockFramePairs(*s, body.data(), int(body.size()), surface.data(), pitchFor(pairs));
        else
            RkDct::DecodeBlockFrame(*s, body.data(), int(body.size()), surface.data(), pitchFor(pairs));
        benchmark::DoNotOptimize(surface.data());
    }
}

// Every macroblock intra-coded (the most work a kind-4 frame can ask for).
void BM_DctMacroblockFrame(benchmark::State& state) {
    const bool pairs = state.range(0);
    const Bytes body = kvtest::DctMacroblockFrame(
        kvtest::YuvFromRgb(kvtest::INTRO_WIDTH, kvtest::INTRO_HEIGHT, kvtest::IntroScene(100)), 100, {}, true);
    auto s = dctState(pairs);
    // Both surfaces start as zeros and have the same size, as they share one pitch. They are not
    // swapped between passes: each decodes the same body with the same two buffers.
    std::vector<uint16_t> current(size_t(pitchFor(pairs) * kvtest::INTRO_HEIGHT)), previous(current.size());
    for (auto _ : state) {
        if (pairs)
            RkDct::DecodeMacroblockFramePairs(*s, body.data(), int(body.size()), current.data(), previous.data(),
                                              pitchFor(pairs));
        else
            RkDct::DecodeMacroblockFrame(*s, body.data(), int(body.size()), current.data(), previous.data(),
                                         pitchFor(pairs));
        benchmark::DoNotOptimize(current.data());
    }
}

void BM_IdctBlocks(benchmark::State& state) {
    int coefficients[64] = {}, samples[64];
    const int* a = RkDct::Prescale();
    // The ten positions are the low-frequency corner of the 8 x 8 block. Each value is multiplied
    // by its prescale factor, as Idct expects: i = 0 gives -16 * a[0] and i = 9 gives 16 * a[9].
    // Positions 2 and 17 come out as 0, so eight are non-zero.
    for (int i : {0, 1, 8, 9, 2, 16, 17, 10, 3, 24}) coefficients[i] = (i % 5 - 2) * 8 * a[i];
    for (auto _ : state) {
        RkDct::Idct(coefficients, samples);
        benchmark::DoNotOptimize(samples);
    }
    // One item is one block, so the item rate reads as blocks per second.
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

// Argument 0 decodes into a 16-bit surface and 1 into pixel pairs; each function reads it through
// state.range(0).
BENCHMARK(BM_VqKeyFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VqDeltaFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DctBlockFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DctMacroblockFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdctBlocks);
