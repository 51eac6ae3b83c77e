// The mouse manager's per-frame update over 30 overlapping windows of 200 x 150 at 800 x 600,
// each with three children, with the pointer over the front window while a window behind it
// holds the capture (the drag, move-away, move and idle calls every frame); the back-buffer
// cursor put into a frame and taken out again, a 64 x 64 cursor across the ring's wrap; and a
// tooltip of 500 characters built (layout, frame and text).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "gumps/gumps.h"
#include "app/ConfigOptions.h"
#include "app/DisplayOptions.h"
#include "gumps/ToolTip.h"
#include "gumps/UnicodeFonts.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "platform/Events.h"
#include "platform/Headless.h"
#include "platform/Platform.h"
#include "support/SampleFonts.h"
#include "support/GumpArtWriter.h"
#include "support/ArtWriter.h"
#include "support/GumpFixture.h"
#include "support/ObjectWorld.h"
#include "support/TileDataWriter.h"
#include "world/BackBuffer.h"
#include "world/GraphicManager.h"

namespace {

constexpr int W = 800, H = 600;

void BM_MouseUpdate_ThirtyWindows(benchmark::State& state) {
    kvtest::GumpWorld world({}, W, H);
    std::vector<CGump*> windows;
    for (int i = 0; i < 30; ++i) {
        const int x = (i * 97) % (W - 200), y = (i * 61) % (H - 150);
        kvtest::TestGump* g = kvtest::AddGump(nullptr, x, y, 200, 150, uint16_t(0x0421 * (i + 1)));
        for (int c = 0; c < 3; ++c) kvtest::AddGump(g, 10 + c * 60, 120, 50, 20, 0x7FFF);
        windows.push_back(g);
    }
    MouseManager::SetCapture(windows[3]);
    int frame = 0;
    for (auto _ : state) {
        // The pointer alternates between two windows so the move-away runs every frame.
        MouseManager::OnMouseMove(frame & 1 ? 300 : 40, frame & 1 ? 200 : 30);
        MouseManager::Update();
        ++frame;
    }
    MouseManager::ReleaseCapture();
    state.SetLabel("30 windows, capture held, pointer moving");
}
BENCHMARK(BM_MouseUpdate_ThirtyWindows)->Unit(benchmark::kMicrosecond);

void BM_PollCursor_AcrossTheWrap(benchmark::State& state) {
    // The normal pointer in peace (kind 40), 64 x 64 with a transparent diagonal half.
    kvtest::ArtPicture art(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x <= y; ++x) art.set(x, y, 0x7C00);
    kvtest::DataSetWriter data;
    data.pair("artidx.mul").add(24691, kvtest::encodeItemArt(art));
    kvtest::ObjectWorld objects(kvtest::TileDataWriter{}, data);
    GraphicManager::screenWidth = W;
    GraphicManager::screenHeight = H;
    MouseManager::startup();
    CGumpManager::startup();
    CGumpManager::RecreateDC();
    MouseManager::LoadCursors();
    InGame = 1;
    MouseManager::SetCursorKind(MouseManager::KIND_NORMAL);
    MouseManager::EnableSoftwareCursor(1);
    DisplayOptions::setMouseThread(false);
    // The wrap at screen pixel (420, 300), inside the cursor.
    BackBuffer::setRingStart(BackBuffer::size() - (300 * BackBuffer::width() + 420));
    // The system pointer there too, as the present reads it.
    kvp::headless::mouseMove(400, 280);
    kvp::Event e;
    while (kvp::backend().events().peek(e)) {
    }
    MouseManager::OnMouseMove(400, 280);
    for (auto _ : state) {
        MouseManager::PollCursor();
        MouseManager::EndCursorFrame();
    }
    state.SetLabel("64 x 64 across the wrap");
    DisplayOptions::setMouseThread(true);
    InGame = 0;
    CGumpManager::shutdown();
    MouseManager::shutdown();
}
BENCHMARK(BM_PollCursor_AcrossTheWrap)->Unit(benchmark::kMicrosecond);

void BM_ToolTip_FiveHundredCharacters(benchmark::State& state) {
    // The frame arts at their sizes and the sample installation's fonts (from GNU Unifont).
    kvtest::DataSetWriter data;
    for (const auto& p : ToolTipGump::FRAME_PIECES)
        kvtest::AddGumpArt(data.pair("gumpidx.mul"), p.art, kvtest::GumpPicture(p.width, p.height, 0x2108));
    kvtest::ObjectWorld objects(kvtest::TileDataWriter{}, data);
    kvtest::WriteSampleFonts(objects.hd());
    UnloadUnicodeFonts();
    CGumpManager::startup();
    // Words of 3 to 9 letters, 500 characters in all.
    std::u16string text;
    for (int i = 0; text.size() < 500; ++i) {
        if (!text.empty()) text += u' ';
        for (int k = 0; k < 3 + i % 7 && text.size() < 500; ++k) text += char16_t(u'a' + (i + k) % 26);
    }
    int32_t w = 0, h = 0;
    for (auto _ : state) {
        ToolTipGump* tip = new ToolTipGump(0, 0, text.c_str());
        w = tip->width;
        h = tip->height;
        tip->Close();
        CGumpManager::FreeRetired();
    }
    state.SetLabel("500 characters, a box of " + std::to_string(w) + " x " + std::to_string(h));
    CGumpManager::shutdown();
    UnloadUnicodeFonts();
}
BENCHMARK(BM_ToolTip_FiveHundredCharacters)->Unit(benchmark::kMicrosecond);

}  // namespace
