/*
 * Keeps small bars on screen that follow a mobile and show its hits. Opening a bar closes the
 * earlier one of its kind, draws the new one into its own bitmap and asks the server for the
 * mobile's status; SetHits then feeds the numbers in and redraws. Update finds the mobile again by
 * serial, redraws and moves the bar, while Draw only copies the finished bitmap to the screen. The
 * list g_bars holds raw pointers, so a bar must pass through leave before it is gone.
 */
#include "windows/TargetGump.h"

#include <algorithm>
#include <memory>

#include "app/CallRecord.h"
#include "app/multcli.h"
#include "gumps/Bitmap16.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "net/PartyPackets.h"
#include "world/DrawManager.h"
#include "world/GraphicManager.h"
#include "world/MobileDrawing.h"
#include "world/Mobiles.h"
#include "world/objects.h"

namespace {

constexpr int FRAME_ART = 4200;
constexpr int FILL_ART = 4201;
// The fill's hue, and the one while the mobile's status flag 0x04 (poisoned) is set.
constexpr uint16_t FILL_HUE = 89;
constexpr uint16_t FILL_HUE_FLAGGED = 63;
constexpr int32_t FILL_COLUMNS = 34;

// Every bar, in creation order.
std::vector<CTargetGump*> g_bars;

// The hue index is shared drawing state, so the earlier value is put back afterwards. Hues count
// from 1 and the index from 0: hue 89 selects index 88.
void drawHued(int art, uint16_t hue, const KVRect& clip, Bitmap16& bitmap) {
    const int32_t before = GetCurrentHueIndex();
    SetCurrentHueIndex(int32_t(hue) - 1);
    DrawGumpArtClipped(HueSpanSkipZero, art, clip, 0, 0, bitmap.data(), bitmap.width, bitmap.height);
    SetCurrentHueIndex(before);
}

// Looking the serial up on each use means a bar needs no stored mobile pointer; an unknown serial
// or an object that is not a mobile gives null.
CMobile* mobileOf(uint32_t serial) {
    CItemObj* obj = CObjectManager::FindObject(serial);
    return obj && obj->IsMobile() ? static_cast<CMobile*>(static_cast<CDrawItem*>(obj)) : nullptr;
}

}  // namespace

CTargetGump::CTargetGump(CMobile* mobile) {
    nameTag = "target gump";
    setOwner(mobile);
    serial = mobile ? mobile->serial() : 0;
    int32_t w = 0, h = 0;
    GetGumpArtSize(FRAME_ART, &w, &h);
    width = w;
    height = h;
    stride = w;
    allocateFrames(1);
    currentFrame = 0;
    setFrame(0, std::make_unique<Bitmap16>(uint16_t(w), uint16_t(h)));
    // Hits and maximum hits both start at 1, so the bar shows full until SetHits brings real
    // numbers.
    Redraw();
    g_bars.push_back(this);
    uint8_t bytes[16];
    PacketBuffer packet(bytes);
    PacketManager::BuildStatusRequest(packet, 4, serial);
    CClientSock::SendPacket(CApp::gameConnection, packet);
}

CTargetGump::~CTargetGump() { leave(); }

void CTargetGump::CloseSteps() {
    leave();
    CGump::CloseSteps();
}

// Ends the server's status updates unless a status bar still shows the mobile, and leaves the
// list (once: closing and deleting both come here).
void CTargetGump::leave() {
    // The flag keeps a close followed by deletion from running the steps below twice.
    if (m_left) return;
    m_left = true;
    CObj* obj = CObjectManager::FindObject(serial);
    if (!CGumpManager::FindGumpForObject(obj, 0, 0, CGumpManager::Front(), 1)) PacketManager::SendExtended0C(serial);
    g_bars.erase(std::remove(g_bars.begin(), g_bars.end(), this), g_bars.end());
}

void CTargetGump::Redraw() {
    Bitmap16* bitmap = frame(0);
    if (!bitmap) return;
    // Zero pixels are skipped when the bar is drawn, so clearing makes the bitmap transparent and
    // removes the longer fill of an earlier, higher hit count.
    std::fill(bitmap->pixels.begin(), bitmap->pixels.end(), uint16_t(0));
    CMobile* mobile = mobileOf(serial);
    const KVRect whole{0, 0, bitmap->width, bitmap->height};
    drawHued(FRAME_ART, GetNotorietyHue(mobile), whole, *bitmap);
    if (!mobile) return;
    // t columns of 34 by the hits; the fill shows t - 1 of them (33 at full health).
    const double fraction = (hits > maxHits || maxHits == 0) ? 1.0 : double(hits) / double(maxHits);
    // With 50 of 100 hits t is 17 and 16 columns show; with 5 of 100 it is 1.7 cut to 1, and the
    // fill is left out.
    const int32_t t = int32_t(FILL_COLUMNS * fraction);
    if (t <= 1) return;
    const KVRect fill{0, 0, t - 1, bitmap->height};
    drawHued(FILL_ART, (mobile->statusFlags & 0x04) ? FILL_HUE_FLAGGED : FILL_HUE, fill, *bitmap);
}

void CTargetGump::Update() {
    CMobile* mobile = mobileOf(serial);
    if (!mobile) {
        Close();
        return;
    }
    Redraw();
    int32_t ax = 0, ay = 0;
    mobile->GetOverheadAnchor(ax, ay);
    const int32_t cx = GraphicManager::gameAreaX, cy = GraphicManager::gameAreaY;
    int32_t px = cx - width / 2 - DrawManager::viewX + ax;
    int32_t py = cy - DrawManager::viewY + ay + 10;
    if (GraphicManager::pMapGump) {
        // The limits hold the bar's top left corner within the game area, so a bar whose mobile is
        // out of view waits at the edge.
        px = std::min(std::max(px, cx), cx + GraphicManager::getGameplayWindowPixelWidth());
        py = std::min(std::max(py, cy), cy + GraphicManager::getGameplayWindowPixelHeight());
    }
    // MoveBy takes a distance, hence the difference from the present position.
    MoveBy(px - x, py - y, 1);
}

void BlitGumpBitmap(const CGump& gump, const Bitmap16& bitmap, const KVRect& dirty, SpanHandler rowCopy) {
    uint16_t* back = CGumpManager::ScreenPixel(0, 0);
    if (!back) return;
    int32_t sx = 0, sy = 0;
    gump.GumpToScreenCoords(sx, sy);
    const KVRect area{sx, sy, sx + bitmap.width, sy + bitmap.height};
    // A bitmap starting left of or above the screen is skipped whole, not cut.
    if (!RectsOverlap(area, dirty) || sx < 0 || sy < 0) return;
    KVRect clip;
    ClipRect(area, dirty, clip);
    ClipRect(clip, KVRect{0, 0, GraphicManager::screenWidth, GraphicManager::screenHeight}, clip);
    BlitBitmap16Clipped(rowCopy, bitmap.data(), clip, bitmap.width, bitmap.height, sx, sy, back,
                        GraphicManager::screenWidth, GraphicManager::screenHeight);
}

// Three quarters of the bar over one quarter of what lies below.
void CTargetGump::Draw(const KVRect& dirty) {
    const Bitmap16* bitmap = frame(0);
    if (visible && bitmap) BlitGumpBitmap(*this, *bitmap, dirty, TranslucentSpanSkipZero);
}

void CTargetGump::HandleLButtonDown(int32_t, int32_t) { MouseManager::ReleaseCapture(); }
void CTargetGump::HandleLButtonUp(int32_t, int32_t) { MouseManager::ReleaseCapture(); }
void CTargetGump::HandleRButtonDown(int32_t, int32_t) { MouseManager::ReleaseCapture(); }
void CTargetGump::HandleRButtonUp(int32_t, int32_t) { MouseManager::ReleaseCapture(); }

CTargetGump* CTargetGump::open(CMobile* mobile, int32_t barKind) {
    CloseKind(barKind);
    auto* bar = new CTargetGump(mobile);
    bar->Attach(nullptr);
    // The constructor leaves kind at 0; CloseKind finds the bar only once this is set.
    bar->kind = barKind;
    return bar;
}

void CTargetGump::OpenSelected(CMobile* mobile) {
    CallRecord::note("CTargetGump::OpenSelected");
    if (!mobile) return;
    open(mobile, 1);
    CApp::lastTarget.kind = 1;
    CApp::lastTarget.serial = mobile->serial();
}

void CTargetGump::OpenCombatant(CMobile* mobile) {
    if (mobile) open(mobile, 2);
}

void CTargetGump::CloseKind(int32_t barKind) {
    for (CTargetGump* bar : g_bars) {
        if (bar->kind == barKind) {
            bar->Close();
            // Closing erases the bar from the list being walked, so the loop must not go on.
            return;
        }
    }
}

void CTargetGump::SetHits(CMobile* mobile, int32_t barHits, int32_t barMaxHits) {
    if (!mobile) return;
    for (CTargetGump* bar : g_bars) {
        // One mobile can be both selected and combatant, so the search continues after a match.
        if (bar->serial != mobile->serial()) continue;
        bar->hits = barHits;
        bar->maxHits = barMaxHits;
        bar->Redraw();
    }
}

void CTargetGump::CloseAll() {
    // Each close takes the bar out of the list.
    while (!g_bars.empty()) g_bars.front()->Close();
}

CTargetGump* CTargetGump::FindBySerial(uint32_t mobileSerial) {
    for (CTargetGump* bar : g_bars)
        if (bar->serial == mobileSerial) return bar;
    return nullptr;
}

const std::vector<CTargetGump*>& CTargetGump::List() { return g_bars; }
