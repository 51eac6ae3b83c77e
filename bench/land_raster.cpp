// A full 800 x 600 land pass, as a full redraw gives it (one dirty rectangle, the whole view):
// flat, one land diamond per cell, and hilly, every cell two shaded textured triangles from
// 64 x 64 textures over a height field; in ms per pass. Also a wall drawn through a
// transparency circle of radius 256 with the copy and a hued handler.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "app/hue.h"
#include "support/ArtWriter.h"
#include "world/CircleTrans.h"
#include "world/GraphicManager.h"
#include "world/LandRaster.h"
#include "world/PixelTables.h"
#include "world/SkipDrawHandler.h"

namespace {

constexpr int32_t SCREEN_W = 800, SCREEN_H = 600;
const KVRect SCREEN{0, 0, SCREEN_W, SCREEN_H};

// The cells whose 44 x 44 boxes meet the view: box corners (22 m - 22, 22 k - 22) for m + k
// even, so that the diamonds tile the view.
std::vector<std::pair<int32_t, int32_t>> cellBoxes() {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t k = 0; 22 * k - 22 < SCREEN_H; ++k)
        for (int32_t m = k & 1; 22 * m - 22 < SCREEN_W; m += 2) out.push_back({22 * m - 22, 22 * k - 22});
    return out;
}

struct Screen {
    std::vector<uint16_t> pixels = std::vector<uint16_t>(size_t(SCREEN_W) * SCREEN_H, 0);
    Screen() { SetDrawTarget(DrawTarget{pixels.data(), 0, SCREEN_W, SCREEN_W, SCREEN_H}); }
};

void BM_LandPassFlat(benchmark::State& state) {
    BuildPixelTables();
    std::vector<std::string> bytes;
    for (int i = 0; i < 8; ++i) {
        kvtest::ArtPicture p(44, 44);
        for (int32_t y = 0; y < 44; ++y)
            for (int32_t x = 0; x < 44; ++x)
                if (kvtest::inLandDiamond(x, y)) p.set(x, y, uint16_t((x * 31 + y * 7 + i * 1000) & 0x7FFF));
        bytes.push_back(kvtest::encodeLandArt(p));
    }
    std::vector<ArtRecord> records(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
        CheckLandArtRecord(reinterpret_cast<const uint8_t*>(bytes[i].data()), int32_t(bytes[i].size()), &records[i]);
    const auto cells = cellBoxes();
    Screen screen;
    for (auto _ : state) {
        for (size_t i = 0; i < cells.size(); ++i)
            DrawLandArt(&records[i % records.size()], cells[i].first, cells[i].second, SCREEN);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(screen.pixels.data());
    state.counters["cells"] = double(cells.size());
}
BENCHMARK(BM_LandPassFlat)->Unit(benchmark::kMillisecond);

void BM_LandPassHilly(benchmark::State& state, bool grey) {
    BuildPixelTables();  // the grey form reads GreyTable as it stands: its values cost the same
    std::mt19937 rng(3);
    std::vector<std::string> textures;
    for (int i = 0; i < 4; ++i) {
        std::string t(size_t(LandTextureBytes(0)), '\0');
        for (char& c : t) c = char(rng() & 0x7F);
        textures.push_back(t);
    }
    // A height field over the cell corners (every corner shared by its neighbours), with shades
    // that darken the higher corners.
    const auto cells = cellBoxes();
    struct Cell {
        LandVertex v[4];
        int32_t shade[4];
        bool fold02;
        const std::string* texture;
    };
    auto height = [](int32_t cx, int32_t cy) { return int8_t(((cx * 7 + cy * 13) % 11) - 5); };
    std::vector<Cell> prepared;
    for (size_t i = 0; i < cells.size(); ++i) {
        const int32_t x = cells[i].first, y = cells[i].second;
        const int32_t cx = x / 22, cy = y / 22;
        const int8_t z[4] = {height(cx + 1, cy), height(cx + 2, cy + 1), height(cx + 1, cy + 2), height(cx, cy + 1)};
        Cell c;
        c.v[0] = LandVertex{x + 22, y - 4 * z[0], 1};
        c.v[1] = LandVertex{x + 44, y + 22 - 4 * z[1], 2};
        c.v[2] = LandVertex{x + 22, y + 44 - 4 * z[2], 3};
        c.v[3] = LandVertex{x, y + 22 - 4 * z[3], 4};
        for (int k = 0; k < 4; ++k) c.shade[k] = 10 + z[k];
        c.fold02 = SplitsOnDiagonal02(z[0], z[1], z[2], z[3]);
        c.texture = &textures[i % textures.size()];
        prepared.push_back(c);
    }
    auto draw = grey ? DrawTexturedTriangleGrey : DrawTexturedTriangle;
    Screen screen;
    for (auto _ : state) {
        for (const Cell& c : prepared) {
            const auto* t = reinterpret_cast<const uint8_t*>(c.texture->data());
            const int32_t n = int32_t(c.texture->size());
            if (c.fold02) {
                draw(t, n, 0, c.v[0], c.v[1], c.v[2], c.shade[0], c.shade[1], c.shade[2], SCREEN);
                draw(t, n, 0, c.v[2], c.v[3], c.v[0], c.shade[2], c.shade[3], c.shade[0], SCREEN);
            } else {
                draw(t, n, 0, c.v[1], c.v[2], c.v[3], c.shade[1], c.shade[2], c.shade[3], SCREEN);
                draw(t, n, 0, c.v[3], c.v[0], c.v[1], c.shade[3], c.shade[0], c.shade[1], SCREEN);
            }
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(screen.pixels.data());
    state.counters["triangles"] = double(2 * prepared.size());
}
BENCHMARK_CAPTURE(BM_LandPassHilly, shaded, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LandPassHilly, grey, true)->Unit(benchmark::kMillisecond);

// A wall of 180 x 340 opaque pixels over the circle's centre, the circle wider than the wall.
void BM_WallThroughCircle256(benchmark::State& state, SpanHandler handler) {
    BuildPixelTables();
    for (int k = 0; k < 32; ++k) HueManager::Table()[3].colors[k] = uint16_t(k << 10 | k << 5 | 1);
    SetCurrentHueIndex(3);
    kvtest::ArtPicture wall(180, 340);
    for (int32_t y = 0; y < wall.height; ++y)
        for (int32_t x = 0; x < wall.width; ++x) wall.set(x, y, uint16_t(((x / 8 + y / 4) & 1) ? 0x4210 : 0x6318));
    const std::string bytes = kvtest::encodeItemArt(wall);
    ArtRecord art;
    CheckArtRecord(reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()), &art);
    GraphicManager::setGameplayWindowPixelWidthAndHeight(SCREEN_W, SCREEN_H);
    CircleTrans::SetCenter(400, 300);
    CircleTrans::SetRadius(256);
    Screen screen;
    for (auto _ : state) {
        CircleTrans::DrawRleArtClipped(handler, &art, SCREEN, 310, 130);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(screen.pixels.data());
    state.counters["Mpx/s"] =
        benchmark::Counter(double(wall.width) * wall.height * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
    CircleTrans::Reset();
}
BENCHMARK_CAPTURE(BM_WallThroughCircle256, copy, CopyPixels16)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WallThroughCircle256, hue, HueRun)->Unit(benchmark::kMicrosecond);

}  // namespace
