// The radar's render over the sample town with the large frame (art 5011: 125 x 125 cells),
// and the course map's redraw of a whole-world rectangle at 1024 x 819 pixels over a full-size
// overview (5120 x 4096, land in long bands): the first draw (the window made, the overview
// counted) and a redraw on a highlight change (the kept picture under the pins and legs).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/hue.h"
#include "app/multcli.h"
#include "gumps/gumps.h"
#include "gumps/mouse.h"
#include "support/GumpArtWriter.h"
#include "support/ObjectWorld.h"
#include "support/OverviewFileWriter.h"
#include "support/SampleCourse.h"
#include "support/SampleGumps.h"
#include "support/SampleObjects.h"
#include "support/SampleStart.h"
#include "support/SampleWorld.h"
#include "support/TempDir.h"
#include "windows/CourseGump.h"
#include "windows/RadarGump.h"
#include "world/CObj.h"
#include "world/PixelTables.h"

namespace {

struct Town {
    std::unique_ptr<kvtest::ObjectWorld> world;
    Town() {
        kvtest::TempDir scratch;
        kvtest::DataSetWriter data;
        kvtest::AddSampleWorld(data, scratch.path());
        kvtest::AddSampleGumps(data);
        world = std::make_unique<kvtest::ObjectWorld>(kvtest::sampleTileData(), data);
        kvtest::DataSetWriter unused;
        kvtest::WriteSampleCourse(unused, world->hd());
        BuildShadeTables();
        kvtest::ObjectWorld::CentreAt(kvtest::SampleStart::X, kvtest::SampleStart::Y);
        MouseManager::startup();
        CGumpManager::startup();
    }
    ~Town() {
        CGumpManager::shutdown();
        MouseManager::shutdown();
    }
};

void BM_RadarRenderOverTheTown(benchmark::State& state) {
    Town town;
    auto* radar = new CRadarGump(5011);
    radar->Attach(nullptr);
    for (auto _ : state) {
        radar->Render();
        benchmark::DoNotOptimize(radar->display()->pixels.data());
    }
    state.counters["cells"] = double(radar->pictureWidth() * radar->pictureHeight());
    radar->Close();
}
BENCHMARK(BM_RadarRenderOverTheTown)->Unit(benchmark::kMicrosecond);

constexpr uint32_t MAP = 0x40000077;
constexpr int PICTURE_W = 1024, PICTURE_H = 819;

struct Overview {
    std::unique_ptr<kvtest::ObjectWorld> world;
    CMapObj* map = nullptr;
    Overview() {
        world = std::make_unique<kvtest::ObjectWorld>(kvtest::TileDataWriter{}, kvtest::DataSetWriter{});
        // Bands of land across the world: 90 of every 128 pixels of two rows in three.
        std::vector<kvtest::LandSpan> spans;
        for (int row = 0; row < 4096; ++row) {
            if (row % 3 == 2) continue;
            for (int x = (row / 7) % 64; x < 5120; x += 128) spans.push_back({row, x, x + 90});
        }
        kvtest::writeFile(world->hd() + "/mravodep.rle", kvtest::MakeOverviewFile(5120, 4096, spans));
        for (int i = 0; i < 32; ++i) HueManager::Table()[CoursePicture::LAND_HUE_ENTRY].colors[i] = uint16_t(0x0400 | i);
        MouseManager::startup();
        CGumpManager::startup();
        map = new CMapObj(MAP, 0x14EB, 0, true);
        for (int i = 0; i < 10; ++i) map->EditPinList(1, 0, uint16_t(100 + 80 * i), uint16_t(100 + (i % 2) * 300));
    }
    ~Overview() {
        CGumpManager::shutdown();
        MouseManager::shutdown();
    }
    CCourseGump* open() const {
        auto* g = new CCourseGump(0, 0, CCourseGump::FRAME_ART, map, 0, 0, 5120, 4096, PICTURE_W, PICTURE_H);
        g->Attach(nullptr);
        return g;
    }
};

void BM_CourseMapFirstDraw(benchmark::State& state) {
    Overview o;
    for (auto _ : state) {
        CCourseGump* g = o.open();
        benchmark::DoNotOptimize(g->frame(0)->pixels.data());
        state.PauseTiming();
        g->Close();
        CGumpManager::FreeRetired();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CourseMapFirstDraw)->Unit(benchmark::kMillisecond);

void BM_CourseMapHighlightChange(benchmark::State& state) {
    Overview o;
    CCourseGump* g = o.open();
    g->SetEditMode(true);
    bool on = false;
    for (auto _ : state) {
        // Over the middle of the first leg, then away from every leg: the highlight flips.
        if (on) g->HandleMouseMove(600, 600);
        else g->HandleMouseMove(140, 250);
        on = !on;
        benchmark::DoNotOptimize(g->frame(0)->pixels.data());
    }
    state.counters["highlighted"] = double(g->highlight);
    g->Close();
}
BENCHMARK(BM_CourseMapHighlightChange)->Unit(benchmark::kMicrosecond);

}  // namespace
