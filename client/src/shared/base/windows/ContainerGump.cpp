#include "windows/ContainerGump.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/WinMain.h"
#include "app/config.h"
#include "app/multcli.h"
#include "audio/SoundManager.h"
#include "gumps/BasicGumps.h"
#include "gumps/Bitmap16.h"
#include "gumps/Controls.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "windows/BarkGump.h"
#include "windows/DragGump.h"
#include "windows/MapGump.h"
#include "windows/TradeGump.h"
#include "world/GraphicManager.h"
#include "world/ItemDrawing.h"
#include "world/Mobiles.h"
#include "world/SkipDrawHandler.h"
#include "world/TileData.h"
#include "world/WorldLinks.h"
#include "world/objects.h"

namespace {

constexpr int32_t kBankLayer = 29;
constexpr int32_t kTopMarginArt = 2330, kTopMargin = 20;
constexpr uint32_t kWearable = 0x400000, kPartialHue = 0x40000;
constexpr int32_t kHairLayer = 11, kFacialHairLayer = 16;
constexpr int32_t kAnimationX = 45, kAnimationY = 30, kAnimationArt = 69;

uint32_t now() { return kvp::backend().clock().tickCount(); }
uint32_t doubleClickTime() { return kvp::backend().clock().doubleClickTimeMs(); }

void playSound(int32_t id) {
    if (id >= 0) PlaySoundEffect(id, 0, 0, false, 0, true);
}

bool playerIsGhost() {
    const CPlayerMobile* player = CObjectManager::Player();
    return player && player->IsGhost();
}

// Hair and facial hair (worn on a corpse) are neither drawn nor hit.
bool isHair(int32_t graphic) {
    if (graphic >= 0x4000) return false;
    const ItemTileRow& row = TileData::Item(graphic);
    return (row.flags & kWearable) && (row.quality == kHairLayer || row.quality == kFacialHairLayer);
}

// The hue table index of a hue word: out-of-table hues become hue 1, as in the world drawing.
int32_t hueIndexOf(uint16_t hue) { return int32_t(NormalizeHue(hue) & 0x3FFF) - 1; }

}  // namespace

SpanHandler ItemDrawHandler(uint16_t drawHue, uint32_t tileFlags, int32_t graphic, bool hot, bool gumpArt) {
    if (hot) {
        SetCurrentHueIndex(CContainerGump::HOT_HUE - 1);
        return gumpArt ? HueSpanSkipZero : HueRun;
    }
    const int32_t index = hueIndexOf(drawHue);
    if (index >= 0) {
        SetCurrentHueIndex(index);
        if (tileFlags & kPartialHue) return gumpArt ? PartialHueSpanSkipZero : PartialHueRun;
        return gumpArt ? HueSpanSkipZero : HueRun;
    }
    if (Config.censorBlood && IsBloodGraphic(graphic) && !gumpArt) return CensoredBloodRun;
    return gumpArt ? CopySpan : CopyPixels16;
}

namespace {

SpanHandler itemHandler(const CObj& item, bool hot, bool gumpArt) {
    return ItemDrawHandler(item.drawHue, TileData::Item(item.TileId()).flags, item.TileId(), hot, gumpArt);
}

// The item's picture size in a container of the art.
bool pictureSize(int32_t art, const CObj& item, int32_t& w, int32_t& h) {
    w = h = 0;
    const int32_t gumpArt = CContainerGump::ItemGumpArt(art, item);
    if (gumpArt >= 0) {
        GetGumpArtSize(gumpArt, &w, &h);
        return true;
    }
    const ArtRecord* picture = ItemPicture(item);
    if (!picture) return false;
    w = picture->width();
    h = picture->height();
    return true;
}

uint32_t serialOf(const CObj* obj) {
    return obj && obj->IsDynamic() ? static_cast<const CItemObj*>(obj)->serial() : 0;
}

CContainerGump* containerWindow(uint32_t id) {
    CGump* g = GumpRef::fromId(id).get();
    return g && g->IsContainerGump() ? dynamic_cast<CContainerGump*>(g) : nullptr;
}

}  // namespace

int32_t CContainerGump::animationThreshold = CContainerGump::FIRST_THRESHOLD;

int32_t CContainerGump::OpenSound(int32_t art) {
    switch (art) {
    case 60: case 61: return 72;
    case 63: case 65: return 79;
    case 62: case 72: case 77: case 81: return 47;
    case 66: case 67: case 68: case 73: case 74: case 75: case 76: case 78: case 79: return 45;
    default: return -1;
    }
}

int32_t CContainerGump::CloseSound(int32_t art) {
    switch (art) {
    case 60: case 61: case 63: case 65: return 88;
    case 62: case 72: case 77: case 81: return 46;
    case 66: case 67: case 68: case 73: case 74: case 75: case 76: case 78: case 79: return 44;
    default: return -1;
    }
}

int32_t CContainerGump::ItemGumpArt(int32_t art, const CObj& item) {
    if (!IsSmallPieceArt(art)) return -1;
    const int32_t gumpArt = int32_t(item.displayGraphic) - SMALL_PIECE_OFFSET;
    if (gumpArt < 0) return -1;
    int32_t w = 0, h = 0;
    GetGumpArtSize(gumpArt, &w, &h);
    return w > 0 && h > 0 ? gumpArt : -1;
}

// ---- Construction and closing ----

CContainerGump::CContainerGump(int32_t px, int32_t py, CGump* parentGump, CObj* containerObj, int32_t frames,
                               int32_t w, int32_t h, int32_t art)
    : CGump(px, py, parentGump, containerObj, art == MINIMISABLE_ART ? 2 : frames, w,
            h + (art == kTopMarginArt ? kTopMargin : 0)) {
    nameTag = "container gump";
    artId = art;
    topMargin = art == kTopMarginArt ? kTopMargin : 0;
    if (CContainerObj* c = container()) c->containerWindow = id();
    setFrame(0, std::make_unique<Bitmap16>(uint16_t(std::max(stride, 0)), uint16_t(std::max(height, 0))));
    if (art == MINIMISABLE_ART) {
        // The minimised look in a frame of the window's stride, so both frames draw alike.
        auto small = std::make_unique<Bitmap16>(uint16_t(std::max(stride, 0)), uint16_t(std::max(height, 0)));
        DrawGumpArt(CopySpan, MINIMISED_ART, 0, 0, small->data(), small->width, small->height);
        setFrame(1, std::move(small));
        GetGumpArtSize(MINIMISED_ART, &minimisedWidth, &minimisedHeight);
        (new CButtonGump(103, 161, 123, 180, this, CButtonGump::PUSH, 0, [this] { Minimize(); }, 0))->Attach(this);
    }
    RedrawContents(KVRect{0, 0, width, height});
    CContainerObj* c = container();
    CPlayerMobile* player = CObjectManager::Player();
    if (c && player && c->owner == player && player->Equipment(kBankLayer) == c) {
        CGumpManager::bankBoxGump = this;
        m_bankBox = true;
    }
    playSound(OpenSound(art));
}

void CContainerGump::CloseSteps() {
    // The barks that stand over this window go with it.
    std::vector<GumpRef> barks;
    for (CGump* g = CGumpManager::Front(); g; g = g->next)
        if (g->IsBarkGump() && static_cast<CBarkGump*>(g)->ownerGump.is(this)) barks.emplace_back(g);
    for (const GumpRef& b : barks)
        if (CGump* g = b.get()) g->Close();
    // A container that names this window still stands; one that is going (its destruction
    // closes this window) has let go of it already and forgets its contents itself.
    CContainerObj* c = container();
    const bool linked = c && c->containerWindow == id();
    if (linked) c->containerWindow = 0;
    if (linked && !c->IsCorpse()) c->DeleteContents();
    if (m_bankBox) {
        m_bankBox = false;
        if (CGumpManager::bankBoxGump.is(this)) CGumpManager::bankBoxGump.reset();
        // The bank box is the server's to send again: the object itself is forgotten.
        if (linked) c->Release();
    }
    hotItem = ObjHandle();
    playSound(CloseSound(artId));
    CGump::CloseSteps();
}

CContainerObj* CContainerGump::container() const {
    CObj* o = owner();
    return o && o->IsContainer() ? static_cast<CContainerObj*>(o) : nullptr;
}

bool CContainerGump::isPartnerSide() const {
    CGump* t = tradeOwner.get();
    if (!t || !t->IsTradeGump()) return false;
    return static_cast<CTradeGump*>(t)->ownWindow.id() != id();
}

// ---- Drawing ----

void CContainerGump::RedrawContents(const KVRect& rect) {
    if (CObjectManager::ContentsListFlag()) return;
    Bitmap16* f = frame(0);
    if (!f || f->pixels.empty()) return;
    const KVRect whole{0, 0, std::min<int32_t>(width, f->width), std::min<int32_t>(height, f->height)};
    KVRect r;
    ClipRect(rect, whole, r);
    if (topMargin != 0) {
        FillBitmap16(*f, 0);
        r = whole;
    }
    if (r.empty()) return;
    for (int32_t row = r.top; row < r.bottom; ++row)
        std::fill_n(f->data() + size_t(row) * f->width + size_t(r.left), size_t(r.right - r.left), uint16_t(0));
    DrawGumpArtClipped(CopySpan, artId, r, 0, topMargin, f->data(), f->width, f->height);
    CContainerObj* c = container();
    if (!c) return;

    // With 5-6-5 the item pixels (5-5-5) go through a scratch frame and are widened on the copy.
    const bool wide = GraphicManager::getUse565();
    std::vector<uint16_t> scratch;
    uint16_t* target = f->data();
    if (wide) {
        scratch.assign(f->pixels.size(), 0);
        target = scratch.data();
    }
    const DrawTarget saved = GetDrawTarget();
    const int32_t savedHue = GetCurrentHueIndex();
    SetDrawTarget(DrawTarget{target, 0, f->width, f->width, f->height});
    const CObj* hot = hotItem.get();
    for (CObj* item = c->contents.head; item; item = item->placed.next) {
        if (isHair(item->graphic)) continue;
        const bool isHot = item == hot;
        const int32_t gumpArt = ItemGumpArt(artId, *item);
        if (gumpArt >= 0) {
            const SpanHandler handler = itemHandler(*item, isHot, true);
            if (wide) {
                // Gump art comes widened already; drawn straight into the frame.
                DrawGumpArtClipped(handler, gumpArt, r, item->x, item->y, f->data(), f->width, f->height);
            } else {
                DrawGumpArtClipped(handler, gumpArt, r, item->x, item->y, target, f->width, f->height);
            }
            continue;
        }
        const ArtRecord* picture = ItemPicture(*item);
        if (!picture) continue;
        const SpanHandler handler = itemHandler(*item, isHot, false);
        DrawRleArtClipped(handler, picture, r, item->x, item->y);
        if (item->IsDoubleStack())
            DrawRleArtClipped(handler, picture, r, item->x + STACK_OFFSET, item->y + STACK_OFFSET);
    }
    SetCurrentHueIndex(savedHue);
    SetDrawTarget(saved);
    if (wide) {
        for (int32_t row = r.top; row < r.bottom; ++row) {
            const size_t base = size_t(row) * f->width;
            for (int32_t col = r.left; col < r.right; ++col) {
                const uint16_t p = scratch[base + size_t(col)];
                if (p) f->pixels[base + size_t(col)] = GraphicManager::Widen565(p);
            }
        }
    }
}

void CContainerGump::redrawItem(const CObj* item) {
    if (!item) return;
    int32_t w = 0, h = 0;
    if (!pictureSize(artId, *item, w, h)) return;
    if (item->IsDoubleStack() && ItemGumpArt(artId, *item) < 0) {
        w += STACK_OFFSET;
        h += STACK_OFFSET;
    }
    RedrawContents(KVRect{item->x, item->y, item->x + w, item->y + h});
}

void CContainerGump::GetItemRect(CObj* item) {
    if (!item) return;
    int32_t w = 0, h = 0;
    pictureSize(artId, *item, w, h);
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    GetContainerBounds(artId, left, top, right, bottom);
    int32_t nx = item->x, ny = item->y;
    if (nx <= left) nx = left + 1;
    if (nx + w >= right) nx = right - w - 1;
    if (ny <= top) ny = top + 1;
    if (ny + h >= bottom) ny = bottom - h - 1;
    item->x = int16_t(nx);
    item->y = int16_t(ny);
    CDrawItem::Invalidate(item);
    if (!CObjectManager::ContentsListFlag()) redrawItem(item);
}

void CContainerGump::Draw(const KVRect& dirty) {
    if (!visible) return;
    DrawFrameBitmap(minimised ? 1 : 0, dirty, true);
}

bool CContainerGump::IsPointInside(int32_t px, int32_t py) {
    const Bitmap16* b = frame(minimised ? 1 : 0);
    const int32_t w = minimised ? minimisedWidth : width, h = minimised ? minimisedHeight : height;
    if (!b || px < 0 || py < 0 || px >= w || py >= h || px >= b->width || py >= b->height) return false;
    return b->pixels[size_t(py) * b->width + size_t(px)] != 0;
}

// ---- The item at a point ----

CObj* CContainerGump::GetObjectAt(int32_t px, int32_t py) {
    if (px < 0 || py < 0 || px >= width || py >= height) return nullptr;
    CContainerObj* c = container();
    if (!c) return nullptr;
    for (CObj* item = c->contents.tail; item; item = item->placed.prev) {
        if (isHair(item->graphic)) continue;
        const int32_t gumpArt = ItemGumpArt(artId, *item);
        if (gumpArt >= 0) {
            if (GetGumpArtPixel(gumpArt, px - item->x, py - item->y) != 0) return item;
            continue;
        }
        const ArtRecord* picture = ItemPicture(*item);
        if (!picture) continue;
        if (GetRleArtPixel(picture, px - item->x, py - item->y) != 0) return item;
        if (item->IsDoubleStack() &&
            GetRleArtPixel(picture, px - item->x - STACK_OFFSET, py - item->y - STACK_OFFSET) != 0)
            return item;
    }
    return nullptr;
}

// ---- Clicks ----

void CContainerGump::pickUpHot() {
    CObj* item = hotItem.get();
    if (!item) return;
    if (isPartnerSide()) {
        // Nothing is taken from the partner's side.
        hotItem = ObjHandle();
        redrawItem(item);
        return;
    }
    if (CObjectManager::ItemHeld() || playerIsGhost()) return;
    const GumpRef self(this);
    CObjectManager::GetObject(item, 0);
    if (!self) return;
    leftDown = 0;
    dragStarted = 0;
    clickState = 0;
}

void CContainerGump::clickHot() {
    CObj* item = hotItem.get();
    if (!item) return;
    if (CApp::targeting && CApp::targetCallback) {
        CApp::targetCallback(item);
        return;
    }
    uint8_t bytes[8];
    PacketBuffer packet(bytes);
    PacketManager::BuildClickObject(packet, serialOf(item));
    if (CApp::gameConnection) CClientSock::SendPacket(CApp::gameConnection, packet);
}

void CContainerGump::HandleLButtonDown(int32_t px, int32_t py) {
    const GumpRef self(this);
    (parent ? parent : this)->BringToFront(0);
    if (!self) return;
    leftDown = 1;
    if (clickState == 1) {
        clickState = 2;
    } else {
        clickState = 1;
        clickTime = now();
    }
    grabX = px;
    grabY = py;
    CObj* before = hotItem.get();
    CObj* at = minimised ? nullptr : GetObjectAt(px, py);
    hotItem = ObjHandle(at);
    if (before != at) {
        redrawItem(before);
        redrawItem(at);
    }
}

void CContainerGump::HandleMouseDrag(int32_t px, int32_t py) {
    if (hotItem.get()) {
        if (leftDown && clickState != 0 &&
            (std::abs(px - grabX) > CLICK_SLACK || std::abs(py - grabY) > CLICK_SLACK)) {
            dragStarted = 1;
            clickState = 0;
            pickUpHot();
        }
        return;
    }
    if (leftDown) {
        CGump* moved = parent ? parent : this;
        moved->MoveBy(px - grabX, py - grabY, 1);
    }
}

void CContainerGump::HandleMouseIdle() {
    if (clickState != 1 || now() - clickTime <= doubleClickTime()) return;
    clickState = 0;
    if (leftDown) {
        dragStarted = 1;
        pickUpHot();
        return;
    }
    clickHot();
}

void CContainerGump::HandleLButtonUp(int32_t, int32_t) {
    const GumpRef self(this);
    leftDown = 0;
    if (dragStarted) {
        dragStarted = 0;
        clickState = 0;
    } else if (clickState == 2) {
        clickState = 0;
        if (!CApp::targeting) {
            if (minimised) {
                Restore();
            } else if (!playerIsGhost()) {
                if (CObj* item = hotItem.get()) CObjectManager::UseObject(item);
            }
        }
    } else if (clickState == 0 && hotItem.get()) {
        clickHot();
    }
    if (self) MouseManager::ReleaseCapture(this);
}

void CContainerGump::HandleRButtonUp(int32_t px, int32_t py) {
    if (parent) {
        int32_t sx = px, sy = py;
        GumpToScreenCoords(sx, sy);
        parent->ScreenToGumpCoords(sx, sy);
        parent->HandleRButtonUp(sx, sy);
        return;
    }
    MouseManager::ReleaseCapture(this);
    Close();
}

void CContainerGump::HandleMouseMove(int32_t px, int32_t py) {
    if (CApp::targeting && !minimised) MouseManager::SetCursorKind(MouseManager::KIND_TARGET);
    else SetCursorForArea(0);
    if (minimised) return;
    CObj* at = GetObjectAt(px, py);
    CObj* before = hotItem.get();
    if (at == before) return;
    hotItem = ObjHandle(at);
    redrawItem(before);
    redrawItem(at);
}

void CContainerGump::HandleMouseMoveAway() {
    CObj* before = hotItem.get();
    hotItem = ObjHandle();
    redrawItem(before);
}

// ---- The drop ----

bool CContainerGump::DropItem(int32_t px, int32_t py) {
    const GumpRef self(this);
    (parent ? parent : this)->BringToFront(0);
    CGump* drag = GumpRef::fromId(CObjectManager::HeldDragGump()).get();
    if (drag) drag->BringToFront(0);
    if (!self) return false;
    if (isPartnerSide()) return false;
    CContainerObj* c = container();
    if (!c) return false;
    const int32_t w = drag ? drag->width : 0, h = drag ? drag->height : 0;
    const PickUpRecord& held = CObjectManager::LastPickUp();
    CObj* at = GetObjectAt(px, py);
    if (at && at->IsContainer()) {
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        GetContainerBounds(GetContainerKind(at->graphic), left, top, right, bottom);
        if (right - left < w || bottom - top < h) return false;
        SendDropRequest(held.serial, 0xFFFF, 0xFFFF, 0, serialOf(at));
        return true;
    }
    if (at && StacksWithHeld(*at, held)) {
        SendDropRequest(held.serial, uint16_t(at->x), uint16_t(at->y), uint8_t(at->z), serialOf(at));
        return true;
    }
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    GetContainerBounds(artId, left, top, right, bottom);
    int32_t dx = std::min(px - w / 2, right - w);
    int32_t dy = std::min(py - h / 2, bottom - h);
    dx = std::max(dx, left);
    dy = std::max(dy, top);
    SendDropRequest(held.serial, uint16_t(dx), uint16_t(dy), 0, c->serial());
    return true;
}

// ---- The animation of art 9 ----

void CContainerGump::Update() {
    if (artId != ANIMATED_ART) return;
    if (++animationCounter != animationThreshold) return;
    animationThreshold = GetRandom(20) + 5;
    animationCounter = 0;
    animationFrame ^= 1;
    if (Bitmap16* f = frame(0))
        DrawGumpArt(CopySpan, kAnimationArt + animationFrame, kAnimationX, kAnimationY, f->data(), f->width,
                    f->height);
}

// ---- The links ----

void ConnectContainerLinks() {
    WorldLinks& links = WorldLink();
    links.redrawContainerContents = [](uint32_t containerSerial, const KVRect& area) {
        if (!CGumpManager::isStarted()) return;
        CItemObj* obj = CObjectManager::FindObject(containerSerial);
        if (!obj || !obj->IsContainer()) return;
        GumpCodeScope scope;
        if (CContainerGump* w = containerWindow(static_cast<CContainerObj*>(obj)->containerWindow))
            w->RedrawContents(area);
    };
    links.placeInContainerWindow = [](uint32_t window, uint32_t itemSerial) {
        if (!CGumpManager::isStarted()) return;
        GumpCodeScope scope;
        CContainerGump* w = containerWindow(window);
        CItemObj* item = CObjectManager::FindObject(itemSerial);
        if (w && item) w->GetItemRect(item);
    };
    links.startDrag = [](const PickUpRecord& record) {
        if (!CGumpManager::isStarted()) return;
        GumpCodeScope scope;
        // One drag at a time: an older one goes.
        for (CGump* g = CGumpManager::Front(); g;) {
            CGump* following = g->next;
            if (g->IsDragGump()) g->Close();
            g = following;
        }
        new CDragGump(record);
    };
    links.tradePartnerGone = [](uint32_t window) {
        CGump* g = GumpRef::fromId(window).get();
        if (g && g->IsTradeGump()) static_cast<CTradeGump*>(g)->PartnerGone();
    };
}
