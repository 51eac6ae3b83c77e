// A 60 x 90 person frame (an opaque figure of greys and colours in runs of one row stretch each)
// drawn into an 800 x 600 target by DrawAnimFrame per hue mode, mirrored and not, as millions of
// drawn pixels a second; the shadow pass of the same frame; and the frame choice of a walking,
// a mounted and an acting person per call.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "app/hue.h"
#include "support/AnimWriter.h"
#include "world/AnimFrames.h"
#include "world/DrawManager.h"
#include "world/PixelTables.h"
#include "world/SkipDrawHandler.h"

namespace {

// Builds one synthetic frame once and times the drawing and frame-choice calls on it. person()
// encodes a picture into a record, parses it back and keeps the result, and places() uses its
// pixel count to decide how many copies make up one pass. The two drawing benchmarks each point
// the shared draw target at a buffer of their own before their loops start, so none of that setup
// is timed. The last benchmark draws nothing and only sums the numbers it gets back.
constexpr int32_t SCREEN_W = 800, SCREEN_H = 600, FRAME_W = 60, FRAME_H = 90;

// The record's bytes are kept beside the frame parsed from them, so both live as long as the
// static that holds them.
struct Person {
    std::string bytes;
    AnimFrame frame;
    int64_t pixels = 0;
};

const Person& person() {
    static const Person p = [] {
        Person out;
        kvtest::AnimPicture pic(FRAME_W, FRAME_H);
        for (int32_t y = 0; y < FRAME_H; ++y)
            for (int32_t x = 0; x < FRAME_W; ++x) {
                // Pixel centres are scaled so that the ellipse has radius 1. Corner (0, 0) gives
                // about -0.98 and -0.99, whose squares sum to 1.95, so it stays unset.
                const double dx = (x + 0.5 - FRAME_W / 2.0) / (FRAME_W / 2.0), dy = (y + 0.5 - FRAME_H / 2.0) / (FRAME_H / 2.0);
                if (dx * dx + dy * dy > 1.0) continue;
                // Every third pixel of a row takes a colour index from 1 to 100, the others a grey
                // from 200 to 231. At y = 45, x = 30 gives 56 and x = 31 gives 212.
                pic.set(x, y, int16_t((x + y) % 3 == 0 ? 1 + (x * 7 + y) % 100 : 200 + (x + y) % 32));
                ++out.pixels;
            }
        std::array<uint16_t, 256> palette{};
        // The low channel stays at 3, and where the high one is also 3 the middle one is 15, so
        // none of these entries is a grey.
        for (int i = 0; i < 200; ++i) palette[size_t(i)] = uint16_t((i % 32) << 10 | ((i * 5) % 32) << 5 | 3);
        for (int l = 0; l < 32; ++l) palette[size_t(200 + l)] = uint16_t(l << 10 | l << 5 | l);
        out.bytes = kvtest::animRecord(palette, {kvtest::animFrameFromPicture(pic)});
        bool bad = false;
        CheckAnimFrame(reinterpret_cast<const uint8_t*>(out.bytes.data()), int32_t(out.bytes.size()), 0, out.frame, bad);
        return out;
    }();
    return p;
}

// Frames placed over the screen until their pixels cover it once.
std::vector<std::pair<int32_t, int32_t>> places() {
    std::vector<std::pair<int32_t, int32_t>> out;
    int64_t covered = 0;
    // Counts drawn pixels, not area, so frames may overlap. With about 4,240 pixels a frame it
    // takes a little over a hundred places, and a frame without pixels would never end the loop.
    for (int32_t i = 0; covered < int64_t(SCREEN_W) * SCREEN_H; ++i) {
        out.push_back({40 + (i * 97) % (SCREEN_W - 80), 100 + (i * 61) % (SCREEN_H - 110)});
        covered += person().pixels;
    }
    return out;
}

void BM_DrawAnimFrame(benchmark::State& state, uint16_t hue, bool mirrored) {
    BuildPixelTables();
    // Entry 4 serves the captures that pass hue 5, as hues count from one.
    for (int k = 0; k < 32; ++k) HueManager::Table()[4].colors[k] = uint16_t(k << 10 | k << 5 | 1);
    DrawManager::SetViewOffset(0, 0);
    std::vector<uint16_t> screen(size_t(SCREEN_W) * SCREEN_H, 0x2108);
    SetDrawTarget(DrawTarget{screen.data(), 0, SCREEN_W, SCREEN_W, SCREEN_H});
    const Person& p = person();
    const std::vector<std::pair<int32_t, int32_t>> at = places();
    const KVRect clip{0, 0, SCREEN_W, SCREEN_H};
    for (auto _ : state) {
        // The screen isn't cleared between passes, so later ones draw over earlier output.
        for (const auto& [x, y] : at) DrawAnimFrame(mirrored, hue, x, y, clip, p.frame);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(screen.data());
    // Counts the figure's pixels whether or not the clip cuts some off; kIsRate divides the total
    // by the elapsed time.
    state.counters["Mpx/s"] = benchmark::Counter(double(p.pixels) * double(at.size()) * double(state.iterations()) / 1e6,
                                                 benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(BM_DrawAnimFrame, plain, 0, false);
BENCHMARK_CAPTURE(BM_DrawAnimFrame, plain_mirrored, 0, true);
BENCHMARK_CAPTURE(BM_DrawAnimFrame, hue, 5, false);
BENCHMARK_CAPTURE(BM_DrawAnimFrame, hue_mirrored, 5, true);
BENCHMARK_CAPTURE(BM_DrawAnimFrame, partial_hue, 5 | 0x8000, false);
BENCHMARK_CAPTURE(BM_DrawAnimFrame, partial_hue_mirrored, 5 | 0x8000, true);
BENCHMARK_CAPTURE(BM_DrawAnimFrame, translucent, 0x4000, false);
BENCHMARK_CAPTURE(BM_DrawAnimFrame, translucent_mirrored, 0x4000, true);
BENCHMARK_CAPTURE(BM_DrawAnimFrame, partial_translucent, 0xC000, false);
BENCHMARK_CAPTURE(BM_DrawAnimFrame, partial_translucent_mirrored, 0xC000, true);

void BM_DrawAnimShadow(benchmark::State& state) {
    std::vector<uint16_t> screen(size_t(SCREEN_W) * SCREEN_H, 0x2108);
    SetDrawTarget(DrawTarget{screen.data(), 0, SCREEN_W, SCREEN_W, SCREEN_H});
    const Person& p = person();
    for (auto _ : state) {
        DrawAnimShadow(false, 400, 300, KVRect{0, 0, SCREEN_W, SCREEN_H}, p.frame);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(screen.data());
}
BENCHMARK(BM_DrawAnimShadow);

void BM_GetAnimFrame(benchmark::State& state) {
    FillBodyTypeTable();
    AnimMobileState walking;
    walking.graphic = 400;
    walking.idle = false;
    walking.hasLayer2 = true;
    walking.layer2Anim = 600;
    AnimMobileState mounted;
    mounted.graphic = 401;
    mounted.hasMount = true;
    AnimMobileState monster;
    monster.graphic = 6;
    uint32_t walk = 0;
    int64_t sum = 0;
    for (auto _ : state) {
        int32_t record = 0, frame = 0;
        // The low three bits step through 0 to 7 and the next bit flips the flag, so 13 gives 5
        // and true. The pattern repeats after 16 calls.
        GetAnimFrame(400, int32_t(walk & 7), walk, -1, 0, (walk & 8) != 0, record, frame, walking);
        sum += record + frame;
        GetAnimFrame(401, 3, walk, -1, 0, false, record, frame, mounted);
        sum += record + frame;
        // Passes 0 to 4 where the other two calls pass -1. As 30 is a multiple of 5, the pair of
        // values repeats every 30 calls.
        GetAnimFrame(6, 5, walk, int32_t(walk % 5), int32_t(walk % 30), false, record, frame, monster);
        sum += record + frame;
        ++walk;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(int64_t(state.iterations()) * 3);
}
BENCHMARK(BM_GetAnimFrame);

}  // namespace
