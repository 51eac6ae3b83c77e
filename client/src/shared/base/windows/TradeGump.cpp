/*
 * Shows both sides of a trade in one window and turns the player's clicks into trade packets. A
 * click on the own box is undone locally and sent as a request, and SetChecks later applies the
 * answer. A right click sends the cancel and leaves the window open as long as there is an own
 * container. The container, its window and the partner mobile are linked by ids and references
 * that are looked up again at each use, so a part that has gone reads as null. CloseSteps undoes
 * the links that the constructor made.
 */
#include "windows/TradeGump.h"

#include <cstring>
#include <vector>

#include "app/multcli.h"
#include "gumps/Bitmap16.h"
#include "gumps/Controls.h"
#include "gumps/FontManager.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "windows/ContainerGump.h"
#include "world/Mobiles.h"
#include "world/objects.h"

namespace {

constexpr int32_t kOwnX = 46, kOwnY = 88, kPartnerX = 192, kPartnerY = 71;
constexpr int32_t kOwnBoxX = 52, kOwnBoxY = 29, kPartnerBoxX = 266, kPartnerBoxY = 160;
constexpr int32_t kOwnNameX = 84, kOwnNameY = 40, kPartnerNameY = 170;

int32_t baselineOf(const char* text) {
    int w = 0, h = 0, baseline = 0;
    FontManager::CalcInfo(CTradeGump::TEXT_FONT, text, &w, &h, &baseline);
    return baseline;
}

}  // namespace

// Builds the background, the two container windows and the boxes, then paints both names into
// frame 0. The names become part of the bitmap, so a later change of partnerName would not show.
CTradeGump::CTradeGump(CObj* partner, uint32_t ownSerial, uint32_t partnerSerial, const char* name) : CGump() {
    nameTag = "trade gump";
    moving = 0;
    setOwner(partner);
    // The mobile keeps the id of this window; CloseSteps takes it back.
    if (partner && partner->IsMobile()) static_cast<CMobile*>(partner)->tradeWindow = id();
    // The name field holds 31 characters; a longer name is cut there.
    std::strncpy(partnerName, name ? name : "", NAME_CHARS);
    // strncpy writes no ending 0 when the name has 31 or more characters.
    partnerName[NAME_CHARS] = 0;

    GetGumpArtSize(ART, &width, &height);
    int32_t boxW = 0, boxH = 0;
    GetGumpArtSize(CONTAINER_ART, &boxW, &boxH);
    stride = (width + 7) & ~7;
    allocateFrames(1);
    auto picture = std::make_unique<Bitmap16>(uint16_t(std::max(stride, 0)), uint16_t(std::max(height, 0)));
    DrawGumpArt(CopySpan, ART, 0, 0, picture->data(), picture->width, picture->height);
    setFrame(0, std::move(picture));

    auto containerOf = [](uint32_t serial) -> CObj* {
        // An unknown serial or an object that is no container leaves that side empty. For the own
        // side ownSerial then returns 0.
        CItemObj* obj = CObjectManager::FindObject(serial);
        return obj && obj->IsContainer() ? obj : nullptr;
    };
    auto makeSide = [&](uint32_t serial, int32_t sx, int32_t sy) -> GumpRef {
        CObj* c = containerOf(serial);
        if (!c) return GumpRef();
        auto* window = new CContainerGump(sx, sy, this, c, 1, boxW, boxH, CONTAINER_ART);
        window->tradeOwner = this;
        // TradeGumpOf follows this id and then tradeOwner to get from a container serial to this
        // window.
        static_cast<CContainerObj*>(c)->containerWindow = window->id();
        window->Attach(this);
        return GumpRef(window);
    };
    ownWindow = makeSide(ownSerial, kOwnX, kOwnY);
    partnerWindow = makeSide(partnerSerial, kPartnerX, kPartnerY);

    auto* own = new CToggleControlGump(kOwnBoxX, kOwnBoxY, this, OWN_BOX_ART, TICKED_ART, TEXT_FONT, TEXT_HUE, nullptr,
                                       0, OWN_BOX_ART, TICKED_ART);
    own->hoverArt = OWN_BOX_HOVER;
    own->checkedHoverArt = TICKED_HOVER;
    own->Attach(this);
    ownCheck = own;
    auto* other = new CToggleControlGump(kPartnerBoxX, kPartnerBoxY, this, OWN_BOX_ART, TICKED_ART, TEXT_FONT,
                                         TEXT_HUE, nullptr, 0, OWN_BOX_ART, TICKED_ART);
    // The partner's box only displays; clicks on it are not meant to count, and HandleChildClick
    // ignores them too.
    other->disabled = 1;
    other->Redraw();
    other->Attach(this);
    partnerCheck = other;

    Bitmap16* f = frame(0);
    const KVRect clip{0, 0, f->width, f->height};
    FontManager::Drawstring(kOwnNameX, kOwnNameY + baselineOf("Aq"), TEXT_FONT, TEXT_HUE, CApp::name, f->data(),
                            f->width, clip);
    int w = 0, h = 0, baseline = 0;
    FontManager::CalcInfo(TEXT_FONT, partnerName, &w, &h, &baseline);
    // Right-aligned by subtracting the measured width: a name 60 pixels wide starts at 200 and
    // ends at 260.
    FontManager::Drawstring(PARTNER_NAME_RIGHT - w, kPartnerNameY + baseline, TEXT_FONT, TEXT_HUE, partnerName,
                            f->data(), f->width, clip);
}

void CTradeGump::CloseSteps() {
    // Both trade containers are given up; their windows go with them.
    for (GumpRef* side : {&ownWindow, &partnerWindow}) {
        if (auto* window = static_cast<CContainerGump*>(side->get())) {
            if (CContainerObj* c = window->container()) c->Release();
            // The reference is asked again because Release may already have closed the window.
            if (CGump* still = side->get()) still->Close();
        }
        side->reset();
    }
    if (CObj* partner = owner(); partner && partner->IsMobile()) {
        auto* m = static_cast<CMobile*>(partner);
        // Cleared only while it still names this window, so the link to a newer trade with the
        // same mobile survives.
        if (m->tradeWindow == id()) m->tradeWindow = 0;
    }
    CGump::CloseSteps();
}

CContainerGump* CTradeGump::ownContainer() const { return static_cast<CContainerGump*>(ownWindow.get()); }
CContainerGump* CTradeGump::partnerContainer() const { return static_cast<CContainerGump*>(partnerWindow.get()); }
CToggleControlGump* CTradeGump::ownBox() const { return static_cast<CToggleControlGump*>(ownCheck.get()); }
CToggleControlGump* CTradeGump::partnerBox() const { return static_cast<CToggleControlGump*>(partnerCheck.get()); }

uint32_t CTradeGump::ownSerial() const {
    CContainerGump* w = ownContainer();
    CContainerObj* c = w ? w->container() : nullptr;
    return c ? c->serial() : 0;
}

// The actions used here are 1 for cancel and 2 for the own box, whose state goes in value. Nothing
// is sent without a connection or when the packet did not fit its 17 bytes.
void CTradeGump::send(uint8_t action, uint32_t value) {
    uint8_t bytes[17];
    PacketBuffer packet(bytes);
    PacketManager::BuildSecureTrade(packet, action, ownSerial(), value, 0);
    if (CApp::gameConnection && !packet.overflowed()) CClientSock::SendPacket(CApp::gameConnection, packet);
}

// ---- Drawing and hitting ----

void CTradeGump::Draw(const KVRect& dirty) {
    if (!visible) return;
    const Bitmap16* f = frame(0);
    if (!f) return;
    int32_t sx = 0, sy = 0;
    GumpToScreenCoords(sx, sy);
    const KVRect area{sx, sy, sx + width, sy + height};
    if (!area.overlaps(dirty)) return;
    KVRect cut;
    ClipRect(area, dirty, cut);
    DrawFrameBitmap(0, cut, true);
    // The children get the cut rectangle, so they are asked to paint only where this window meets
    // the dirty area.
    for (CGump* c = firstChild; c; c = c->next) c->Draw(cut);
}

// A pixel of 0 counts as outside, so the window is hit only on its painted shape. The bitmap's own
// size is tested as well because it bounds the index below.
bool CTradeGump::IsPointInside(int32_t px, int32_t py) {
    const Bitmap16* f = frame(0);
    if (!f || px < 0 || py < 0 || px >= width || py >= height || px >= f->width || py >= f->height) return false;
    return f->pixels[size_t(py) * f->width + size_t(px)] != 0;
}

// ---- Clicks ----

void CTradeGump::HandleLButtonDown(int32_t px, int32_t py) {
    const GumpRef self(this);
    BringToFront(0);
    // Bringing the window forward may end it, so the members are touched only if it still exists.
    if (!self) return;
    moving = 1;
    grabX = px;
    grabY = py;
}

void CTradeGump::HandleLButtonUp(int32_t, int32_t) {
    moving = 0;
    MouseManager::ReleaseCapture(this);
}

void CTradeGump::HandleMouseDrag(int32_t px, int32_t py) {
    // Moves by the distance from the grab point: grabbed at (10, 10) and now at (14, 9) moves it
    // by (4, -1).
    if (moving) MoveBy(px - grabX, py - grabY, 1);
}

void CTradeGump::HandleRButtonUp(int32_t, int32_t) {
    MouseManager::ReleaseCapture(this);
    // Without an own container there is no serial to cancel with, so the window just closes.
    if (ownSerial() != 0) {
        send(1, 0);
        return;
    }
    Close();
}

void CTradeGump::HandleChildClick(CGump* child) {
    CToggleControlGump* box = ownBox();
    if (!box || child != box) return;
    // The box has flipped already; it shows the server's word only, so it goes back at once.
    const uint8_t asked = box->checked;
    // Comes before the connection test, so the box keeps its earlier state even when nothing can
    // be sent. A click on an empty box arrives as checked 1, is set back to 0 and sends 1.
    box->checked = asked ? 0 : 1;
    box->Redraw();
    if (ownSerial() == 0 || !CApp::gameConnection) return;
    send(2, asked ? 1 : 0);
}

// Writes the flags directly rather than through HandleChildClick, so the server's answer is not
// sent back as a new request.
void CTradeGump::SetChecks(bool own, bool partner) {
    if (CToggleControlGump* box = ownBox()) {
        box->checked = own ? 1 : 0;
        box->Redraw();
    }
    if (CToggleControlGump* box = partnerBox()) {
        box->checked = partner ? 1 : 0;
        box->Redraw();
    }
}

// The cancel goes first because closing gives up the container its serial is read from. Clearing
// the owner keeps CloseSteps away from the departing mobile.
void CTradeGump::PartnerGone() {
    if (ownSerial() != 0) send(1, 0);
    setOwner(nullptr);
    Close();
}

CTradeGump* TradeGumpOf(uint32_t containerSerial) {
    CItemObj* obj = CObjectManager::FindObject(containerSerial);
    if (!obj || !obj->IsContainer()) return nullptr;
    CGump* window = GumpRef::fromId(static_cast<CContainerObj*>(obj)->containerWindow).get();
    if (!window || !window->IsContainerGump()) return nullptr;
    CGump* trade = static_cast<CContainerGump*>(window)->tradeOwner.get();
    return trade && trade->IsTradeGump() ? static_cast<CTradeGump*>(trade) : nullptr;
}
