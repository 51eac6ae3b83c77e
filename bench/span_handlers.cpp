// A screenful of item art (pictures of 44 x 44 to 100 x 150, each an opaque oval in its box)
// drawn into an 800 x 600 target by DrawRleArt through the handler pointer, per handler, as
// millions of drawn pixels a second; and one 64 x 64 rotated blit.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "app/hue.h"
#include "support/ArtWriter.h"
#include "world/PixelTables.h"
#include "world/SkipDrawHandler.h"

namespace {

constexpr int32_t SCREEN_W = 800, SCREEN_H = 600;

// Samples at pixel centres, so the oval is symmetric: with w = 44, x = 0 gives dx = -21.5 / 22 and
// x = 43 gives +21.5 / 22. The corners are left unset.
kvtest::ArtPicture oval(int32_t w, int32_t h, uint32_t seed) {
    kvtest::ArtPicture p(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const double dx = (x + 0.5 - w / 2.0) / (w / 2.0), dy = (y + 0.5 - h / 2.0) / (h / 2.0);
            // Setting the lowest bit of each five-bit channel keeps every opaque pixel non-zero,
            // which the count in scene() relies on to tell it from the background.
            if (dx * dx + dy * dy <= 1.0) p.set(x, y, uint16_t(((x * 7 + y * 3 + seed) & 0x7FFF) | 0x0421));
        }
    return p;
}

// Place i belongs to record i modulo the number of records; the placing and drawing loops must
// keep to the same pairing.
struct Scene {
    std::vector<std::string> bytes;
    std::vector<ArtRecord> records;
    std::vector<std::pair<int32_t, int32_t>> places;
    int64_t pixels = 0;  // the opaque pixels of every item placed
};

// Built on the first call and shared by all handlers. The fixed seed gives each of them the same
// pictures in the same places, so their rates can be compared.
const Scene& scene() {
    static const Scene s = [] {
        Scene out;
        std::mt19937 rng(11);
        out.bytes.reserve(64);
        for (int i = 0; i < 64; ++i) {
            const int32_t w = 44 + int32_t(rng() % 57), h = 44 + int32_t(rng() % 107);
            const kvtest::ArtPicture p = oval(w, h, rng());
            out.bytes.push_back(kvtest::encodeItemArt(p));
        }
        // A second pass, begun once no push_back can move the strings any more.
        for (const std::string& b : out.bytes) {
            ArtRecord r;
            CheckArtRecord(reinterpret_cast<const uint8_t*>(b.data()), int32_t(b.size()), &r);
            out.records.push_back(r);
        }
        // Items placed wholly on screen until their pixels make one screenful.
        int64_t covered = 0;
        // Overlapping items count in full, so the sum reaches 480,000 pixels although parts of the
        // screen may stay bare.
        for (size_t i = 0; covered < int64_t(SCREEN_W) * SCREEN_H; ++i) {
            const ArtRecord& r = out.records[i % out.records.size()];
            // The largest picture is 100 x 150, so the divisor stays positive; a width of 100
            // gives x from 0 to 699.
            const int32_t x = int32_t(rng() % uint32_t(SCREEN_W - r.width()));
            const int32_t y = int32_t(rng() % uint32_t(SCREEN_H - r.height()));
            out.places.push_back({x, y});
            int64_t opaque = 0;
            for (int32_t py = 0; py < r.height(); ++py)
                for (int32_t px = 0; px < r.width(); ++px) opaque += GetRleArtPixel(&r, px, py) != 0;
            covered += opaque;
        }
        out.pixels = covered;
        return out;
    }();
    return s;
}

void BM_SpanHandler(benchmark::State& state, SpanHandler handler) {
    BuildPixelTables();
    // All ten hues get the same ramp, from 0x0001 at k = 0 to 0x7FE1 at k = 31, so no shade is
    // zero.
    for (int h = 0; h < 10; ++h)
        for (int k = 0; k < 32; ++k) HueManager::Table()[h].colors[k] = uint16_t(k << 10 | k << 5 | 1);
    SetCurrentHueIndex(3);
    SelectBlendTable(4);
    std::vector<uint16_t> screen(size_t(SCREEN_W) * SCREEN_H, 0x2108);
    SetDrawTarget(DrawTarget{screen.data(), 0, SCREEN_W, SCREEN_W, SCREEN_H});
    // Fetched before the timed loop, so building the scene is not measured.
    const Scene& s = scene();
    for (auto _ : state) {
        for (size_t i = 0; i < s.places.size(); ++i)
            DrawRleArt(handler, &s.records[i % s.records.size()], s.places[i].first, s.places[i].second);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(screen.data());
    // The rate divides by the elapsed time: 480,000 pixels drawn 1,000 times in half a second give
    // 960. Transparent pixels are not counted.
    state.counters["Mpx/s"] = benchmark::Counter(double(s.pixels) * double(state.iterations()) / 1e6,
                                                 benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(BM_SpanHandler, copy, CopyPixels16);
BENCHMARK_CAPTURE(BM_SpanHandler, hue, HueRun);
BENCHMARK_CAPTURE(BM_SpanHandler, partial_hue, PartialHueRun);
BENCHMARK_CAPTURE(BM_SpanHandler, translucent75, Translucent75Run);
BENCHMARK_CAPTURE(BM_SpanHandler, table_blend, TableBlendRun);
BENCHMARK_CAPTURE(BM_SpanHandler, skip_zero_copy, CopySpan);

void BM_RotatedBlit64(benchmark::State& state) {
    BuildPixelTables();
    const std::string bytes = kvtest::encodeItemArt(oval(64, 64, 5));
    ArtRecord art;
    CheckArtRecord(reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()), &art);
    std::vector<uint16_t> screen(size_t(SCREEN_W) * SCREEN_H, 0x2108);
    SetDrawTarget(DrawTarget{screen.data(), 0, SCREEN_W, SCREEN_W, SCREEN_H});
    uint8_t angle = 0;
    for (auto _ : state) {
        BlitRotatedCentred_Copy(&art, KVRect{0, 0, SCREEN_W, SCREEN_H}, 300, 200, angle);
        // Wraps at 256; as 7 is odd, 256 iterations visit every angle value once (..., 252, 3,
        // ...), and the time averages over them.
        angle = uint8_t(angle + 7);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(screen.data());
}
BENCHMARK(BM_RotatedBlit64)->Unit(benchmark::kMicrosecond);

}  // namespace
