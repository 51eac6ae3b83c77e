// Text and gump art as the windows draw them every frame: unicode slot 1 and bitmap font 1 of
// the sample installation (glyphs per second), and a 640 x 480 tiled fill of a 64 x 64 gump
// art decoded from the data cache and copied row by row (pixels per second).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/DHDCache.h"
#include "app/KVReport.h"
#include "gumps/Bitmap16.h"
#include "gumps/FontManager.h"
#include "gumps/UnicodeFonts.h"
#include "platform/Platform.h"
#include "support/GumpArtWriter.h"
#include "support/IndexedFileWriter.h"
#include "support/SampleFonts.h"
#include "support/TempDir.h"
#include "support/TestInstall.h"

namespace {

constexpr int TILE_ART = 1000;

// The sample fonts and one tiled background in a scratch installation, the managers started.
struct Installation {
    kvtest::IsolatedProcess process;
    std::unique_ptr<kvtest::TestInstall> install;
    Installation() {
        kvp::start("headless");
        KVReport::resetForTest();
        KVReport::startup();
        install = std::make_unique<kvtest::TestInstall>(process);
        kvtest::WriteSampleFonts(install->hd());
        kvtest::DataSetWriter data;
        kvtest::AddTiledBackground(data.pair("gumpidx.mul"), TILE_ART, 64, 64, 0x4210, 0x2108);
        data.write(install->hd());
        CDHDCache::startup();
        CDHDCache::setMaximumInstall(true);
        CDHDCache::Init();
        FontManager::startup();
        LoadUnicodeFont();
    }
};

Installation& installation() {
    static Installation* once = new Installation;
    return *once;
}

// Words of ordinary prose, count characters long.
template <typename Char>
std::basic_string<Char> prose(size_t count) {
    static const char* words = "the quick brown fox jumps over the lazy dog while seven wizards quietly hex ";
    std::basic_string<Char> out;
    for (size_t i = 0; out.size() < count; ++i) out.push_back(Char(static_cast<unsigned char>(words[i % 76])));
    return out;
}

void BM_UnicodeWrapped1000(benchmark::State& state) {
    installation();
    UnicodeSetFont(1);
    const std::u16string text = prose<char16_t>(1000);
    std::vector<uint16_t> dest(640 * 480, 0);
    for (auto _ : state) {
        UnicodeDrawWrapped(dest.data(), 600, 640, text.c_str(), 10, 10, 0x7FFF, KVRect{0, 0, 640, 480}, false);
        benchmark::DoNotOptimize(dest.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
    state.SetLabel("glyphs/s; aim at least 2 million");
}
BENCHMARK(BM_UnicodeWrapped1000);

void BM_BitmapFont1Line250(benchmark::State& state) {
    installation();
    const std::string text = prose<char>(250);
    std::vector<uint16_t> dest(640 * 480, 0);
    for (auto _ : state) {
        FontManager::DrawstringBuf(10, 10, 1, 0, text.c_str(), 600, dest.data(), 640, KVRect{0, 0, 640, 480}, 0, 0,
                                   false);
        benchmark::DoNotOptimize(dest.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 250);
    state.SetLabel("glyphs/s; aim at least 5 million");
}
BENCHMARK(BM_BitmapFont1Line250);

void BM_GumpArtTiledFill640x480(benchmark::State& state) {
    installation();
    Bitmap16 bitmap(640, 480);
    for (auto _ : state) {
        DrawTiledFill(TILE_ART, bitmap);
        benchmark::DoNotOptimize(bitmap.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 640 * 480);
    state.SetLabel("pixels/s; aim at least 200 million");
}
BENCHMARK(BM_GumpArtTiledFill640x480);

}  // namespace
