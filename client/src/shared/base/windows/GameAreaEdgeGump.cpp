#include "windows/GameAreaEdgeGump.h"

#include <memory>

#include "app/KVReport.h"
#include "gumps/Bitmap16.h"
#include "gumps/mouse.h"
#include "world/BackBuffer.h"
#include "world/GraphicManager.h"

namespace {

constexpr int TOP_BOTTOM_ART = 2700;
constexpr int SIDE_ART = 2701;

// The four strips, each empty until it is made.
GumpRef g_strips[4];

}  // namespace

GameAreaEdgeGump::GameAreaEdgeGump(int which) : m_which(which) {
    KVReport::message("GameAreaEdgeGump::GameAreaEdgeGump(int which): begin.\n");
    nameTag = "GameAreaEdgeGump";
    const int32_t W = GraphicManager::getGameplayWindowPixelWidth();
    const int32_t H = GraphicManager::getGameplayWindowPixelHeight();
    int32_t aw = 0, ah = 0, bw = 0, bh = 0;
    GetGumpArtSize(TOP_BOTTOM_ART, &aw, &ah);
    GetGumpArtSize(SIDE_ART, &bw, &bh);
    const bool across = which == TOP || which == BOTTOM;
    width = across ? W + 2 * bw : bw;
    height = across ? ah : H;
    x = across ? -bw : (which == LEFT ? -bw : W);
    y = which == TOP ? -ah : (which == BOTTOM ? H : 0);
    stride = width;
    allocateFrames(1);
    frameCount = 1;
    currentFrame = 0;
    auto bitmap = std::make_unique<Bitmap16>(uint16_t(width), uint16_t(height));
    // Tiles side by side (top and bottom) or stacked (sides); the last one is cut at the end.
    const int art = across ? TOP_BOTTOM_ART : SIDE_ART;
    const int32_t step = across ? aw : bh;
    const int32_t length = across ? width : height;
    const KVRect whole{0, 0, width, height};
    for (int32_t at = 0; step > 0 && at < length; at += step) {
        const int32_t tx = across ? at : 0, ty = across ? 0 : at;
        if (at + step > length)
            DrawGumpArtClipped(CopyPixels16, art, whole, tx, ty, bitmap->data(), width, height);
        else
            DrawGumpArt(CopyPixels16, art, tx, ty, bitmap->data(), width, height);
    }
    setFrame(0, std::move(bitmap));
    Attach(nullptr);
}

GameAreaEdgeGump::~GameAreaEdgeGump() {
    if (g_strips[m_which].is(this)) g_strips[m_which].reset();
}

void GameAreaEdgeGump::CloseSteps() {
    if (g_strips[m_which].is(this)) g_strips[m_which].reset();
    CGump::CloseSteps();
}

void GameAreaEdgeGump::CreateAll() {
    for (int which = TOP; which <= RIGHT; ++which) g_strips[which] = new GameAreaEdgeGump(which);
}

void GameAreaEdgeGump::RecreateAll() {
    for (GumpRef& strip : g_strips) {
        if (CGump* g = strip.get()) g->Close();
        strip.reset();
    }
    DirtyRect_FullScreen();
    CreateAll();
    DirtyRect_FullScreen();
}

GameAreaEdgeGump* GameAreaEdgeGump::Strip(int which) {
    if (which < TOP || which > RIGHT) return nullptr;
    return static_cast<GameAreaEdgeGump*>(g_strips[which].get());
}

void GameAreaEdgeGump::HandleLButtonDown(int32_t px, int32_t py) {
    grabX = px - GraphicManager::gameAreaX;
    grabY = py - GraphicManager::gameAreaY;
    dragging = 1;
}

void GameAreaEdgeGump::HandleLButtonUp(int32_t, int32_t) {
    dragging = 0;
    MouseManager::ReleaseCapture();
}

// The strip lives in view coordinates, so x - grab x is where the view's corner follows the
// pointer to. The corner stays at or right of and below 0, and the view's right and bottom
// edges stay on the screen (that limit is applied last, so it wins for a view larger than the
// screen).
void GameAreaEdgeGump::HandleMouseDrag(int32_t px, int32_t py) {
    if (!dragging) return;
    int32_t& cx = GraphicManager::gameAreaX;
    int32_t& cy = GraphicManager::gameAreaY;
    const int32_t W = GraphicManager::getGameplayWindowPixelWidth();
    const int32_t H = GraphicManager::getGameplayWindowPixelHeight();
    int32_t dx = px - grabX < 0 ? -cx : px - grabX - cx;
    int32_t dy = py - grabY < 0 ? -cy : py - grabY - cy;
    if (cx + dx + W > GraphicManager::screenWidth) dx = GraphicManager::screenWidth - cx - W;
    if (cy + dy + H > GraphicManager::screenHeight) dy = GraphicManager::screenHeight - cy - H;
    if (dx == 0 && dy == 0) return;
    grabX -= dx;
    grabY -= dy;
    cx += dx;
    cy += dy;
    DirtyRect_FullScreen();
}
