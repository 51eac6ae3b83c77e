/*
 * Draws an arrow that follows a map cell across the game view. The constructor builds a single
 * frame from the first art; from then on Update moves the window, picks the art for the direction
 * and redraws that frame in place, while Draw merely copies it to the screen. SetTarget stores the
 * cell and nothing else, so a new target shows at the next Update.
 */
#include "windows/PointerGump.h"

#include <algorithm>
#include <memory>

#include "app/multcli.h"
#include "frontend/LoginRecords.h"
#include "gumps/Bitmap16.h"
#include "gumps/mouse.h"
#include "net/PartyPackets.h"
#include "net/WorldStatePackets.h"
#include "world/DrawManager.h"
#include "world/GraphicManager.h"
#include "windows/TargetGump.h"
#include "world/objects.h"

namespace {

// The first arrow art of each kind: every kind uses the same eight.
constexpr int ARROW_ARTS[3] = {4500, 4500, 4500};
constexpr uint16_t FLASH_HUE = 34;
// The counter has to exceed this value, so a flash comes on the 11th update, lasts for that one
// update and the count starts again.
constexpr int32_t FLASH_EVERY = 10;

}  // namespace

CPointerGump::CPointerGump(int32_t px, int32_t py, int32_t arrowKind) : kind(arrowKind), targetX(px), targetY(py) {
    nameTag = "pointer gump";
    int32_t w = 0, h = 0;
    GetGumpArtSize(firstArt(), &w, &h);
    width = w;
    height = h;
    stride = w;
    allocateFrames(1);
    currentFrame = 0;
    auto bitmap = std::make_unique<Bitmap16>(uint16_t(w), uint16_t(h));
    DrawGumpArt(CopyPixels16, firstArt(), 0, 0, bitmap->data(), w, h);
    shownArt = firstArt();
    setFrame(0, std::move(bitmap));
}

int CPointerGump::firstArt() const { return ARROW_ARTS[std::clamp(kind, 0, 2)]; }

void CPointerGump::SetTarget(int32_t tx, int32_t ty) {
    targetX = tx;
    targetY = ty;
}

void CPointerGump::Update() {
    bool flash = false;
    if (++flashCounter > FLASH_EVERY) {
        flashCounter = 0;
        flash = true;
    }
    int32_t px = 0, py = 0;
    GraphicManager::TileToScreen(targetX, targetY, px, py);
    if (GraphicManager::pMapGump) {
        const int32_t cx = GraphicManager::gameAreaX, cy = GraphicManager::gameAreaY;
        px = std::max(px + cx, cx);
        py = std::max(py + cy, cy);
        // The far edge is applied last, so it wins over the near one when the view is smaller than
        // the arrow.
        px = std::min(px, cx + GraphicManager::getGameplayWindowPixelWidth() - width);
        py = std::min(py, cy + GraphicManager::getGameplayWindowPixelHeight() - height);
    }
    MoveBy(px - x, py - y, 1);
    // Direction 224 to 255 wraps to the first art (north); 0 to 31 is the second.
    int32_t d = 0;
    if (const CPlayerMobile* player = CApp::playerObject)
        d = DirectionBetweenPoints(player->x, player->y, targetX, targetY);
    // A direction of 70 gives 70 / 32 + 1 = 3, the fourth art. Without a player the direction
    // stays 0, which selects the second.
    int32_t i = d / 32 + 1;
    if (i > 7) i = 0;
    shownArt = firstArt() + i;
    shownHue = flash ? FLASH_HUE : 0;
    Bitmap16* bitmap = frame(0);
    if (!bitmap) return;
    if (flash) {
        const int32_t before = GetCurrentHueIndex();
        // Hue 34 has index 33. The index is shared drawing state, so the former one is put back
        // after the draw.
        SetCurrentHueIndex(FLASH_HUE - 1);
        DrawGumpArt(HueSpanSkipZero, shownArt, 0, 0, bitmap->data(), bitmap->width, bitmap->height);
        SetCurrentHueIndex(before);
    } else {
        DrawGumpArt(CopyPixels16, shownArt, 0, 0, bitmap->data(), bitmap->width, bitmap->height);
    }
}

void CPointerGump::Draw(const KVRect& dirty) {
    const Bitmap16* bitmap = frame(0);
    if (visible && LoginSession.InWorld && bitmap) BlitGumpBitmap(*this, *bitmap, dirty, CopySpan);
}

bool CPointerGump::IsPointInside(int32_t px, int32_t py) { return HitTestFramePixel(px, py); }

void CPointerGump::HandleLButtonUp(int32_t, int32_t) {
    MouseManager::ReleaseCapture();
    // The argument tells the server which button was released: 0 here for the left, 1 below for
    // the right.
    PacketManager::SendExtended07(0);
}

void CPointerGump::HandleRButtonUp(int32_t, int32_t) {
    MouseManager::ReleaseCapture();
    PacketManager::SendExtended07(1);
}
