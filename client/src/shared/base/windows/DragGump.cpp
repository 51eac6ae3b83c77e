/*
 * Builds a picture for the item taken from the pick-up record, or for one gump art, and keeps it
 * centred under the captured pointer until a drop ends the drag. Mouse events arrive in window
 * coordinates, are turned into screen points, and the gump found there, ignoring this one, decides
 * what happens. HandleMouseDrag chooses the paperdoll to highlight, and HandleLButtonUp relies on
 * that choice when it equips. A drop only sends a request built from CObjectManager::LastPickUp,
 * so that record must stay valid for the whole drag. CloseSteps undoes the capture, the held-gump
 * id and the highlight.
 */
#include "windows/DragGump.h"

#include <algorithm>
#include <cstdlib>

#include "app/WinMain.h"
#include "app/config.h"
#include "app/multcli.h"
#include "audio/SoundManager.h"
#include "gumps/BasicGumps.h"
#include "gumps/Bitmap16.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "windows/ContainerGump.h"
#include "windows/MapGump.h"
#include "windows/PaperdollGump.h"
#include "world/GraphicManager.h"
#include "world/MapManager.h"
#include "world/Mobiles.h"
#include "world/SkipDrawHandler.h"
#include "world/TileData.h"
#include "world/objects.h"

namespace {

// Graphics in this range are drawn from gump art instead of item art: 13700 becomes gump art 2331
// and 13729 becomes 2360.
constexpr int32_t kGumpArtFirst = 13700, kGumpArtLast = 13729, kGumpArtOffset = 11369;
constexpr int32_t kFleshArt = 0x2127;
constexpr uint32_t kBlocks = 0x40, kSurface = 0x200, kWearable = 0x400000;
constexpr int32_t kGroundShift = 22;

// With no connection, or with a packet that did not fit its buffer, nothing goes out and the
// caller is not told.
void send(const PacketBuffer& packet) {
    if (CApp::gameConnection && !packet.overflowed()) CClientSock::SendPacket(CApp::gameConnection, packet);
}

// The cast is valid only for dynamic objects, so null and everything else yield serial 0.
uint32_t serialOf(const CObj* obj) {
    return obj && obj->IsDynamic() ? static_cast<const CItemObj*>(obj)->serial() : 0;
}

// The item art a held item shows.
const ArtRecord* heldArt(const PickUpRecord& held, bool& twice) {
    twice = false;
    const int32_t g = held.displayGraphic;
    int32_t art = g;
    if (HasAmountArt(g)) {
        // An amount of 0 or 1 shows the base art, 2 to 5 the next one and 6 or more the one after.
        art = g + (held.amount <= 1 ? 0 : held.amount > 5 ? 2 : 1);
    } else {
        if (Config.censorFlesh && IsFleshGraphic(g)) art = kFleshArt;
        // The stackable flag comes from the item's own graphic, even when the censored art
        // replaces its picture.
        twice = held.amount > 1 && (TileData::Item(g + held.frameOffset).flags & TileFlag::STACKABLE);
    }
    const ArtRecord* record = GetArtCacheItem(ART_ITEM_BASE + art);
    // An art that cannot be had falls back to the first item art. That can be null too, which is
    // why the constructor tests the result.
    return record ? record : GetArtCacheItem(ART_ITEM_BASE);
}

SpanHandler heldHandler(const PickUpRecord& held, bool gumpArt) {
    return ItemDrawHandler(held.drawHue, held.tileFlags, held.displayGraphic, false, gumpArt);
}

// The height of a draw item: its tile data's for objects.
int32_t heightOf(const CDrawItem* d) {
    return d->IsObject() ? static_cast<const CObj*>(d)->GetHeight() : 0;
}

// Averages two corner heights of the land tile. The integer division drops the fraction towards
// zero, so 5 and 10 give 7, and -5 and 0 give -2.
int32_t landZ(int32_t x, int32_t y) {
    const int8_t* corners = MapManager::GetCornerZs(x, y);
    return (int32_t(corners[1]) + int32_t(corners[3])) / 2;
}

}  // namespace

// An amount of 0 on either side rules stacking out, even for equal graphics and hues. The target's
// flags are looked up through its TileId, while the held item's were stored in the record.
bool StacksWithHeld(const CObj& target, const PickUpRecord& held) {
    if (target.graphic != held.graphic || target.hue != held.hue) return false;
    if (target.amount == 0 || held.amount == 0) return false;
    return (TileData::Item(target.TileId()).flags & TileFlag::STACKABLE) && (held.tileFlags & TileFlag::STACKABLE);
}

void SendDropRequest(uint32_t serial, uint16_t x, uint16_t y, uint8_t z, uint32_t target) {
    uint8_t bytes[16];
    PacketBuffer packet(bytes);
    PacketManager::BuildDropItem(packet, serial, x, y, z, target);
    send(packet);
}

// ---- Construction ----

CDragGump::CDragGump(const PickUpRecord& held) : CGump() {
    nameTag = "drag gump";
    MouseManager::SetCapture(this);
    allocateFrames(1);
    const int32_t g = held.displayGraphic;
    std::unique_ptr<Bitmap16> picture;
    if (g >= kGumpArtFirst && g <= kGumpArtLast) {
        const int32_t art = g - kGumpArtOffset;
        GetGumpArtSize(art, &width, &height);
        // The bitmap's row length is the width rounded up to a multiple of 8, so a 44 pixel
        // picture gets rows of 48. Centring and drop tests keep using the unrounded width.
        stride = (width + 7) & ~7;
        picture = std::make_unique<Bitmap16>(uint16_t(stride), uint16_t(std::max(height, 0)));
        // Drawing with a hue changes the shared hue index, so it is saved here and put back
        // afterwards.
        const int32_t before = GetCurrentHueIndex();
        DrawGumpArt(heldHandler(held, true), art, 0, 0, picture->data(), picture->width, picture->height);
        SetCurrentHueIndex(before);
    } else {
        bool twice = false;
        const ArtRecord* art = heldArt(held, twice);
        width = art ? art->width() : 0;
        height = art ? art->height() : 0;
        // Room for the second copy, which is drawn 5 pixels right and down: a 44 x 44 art gives a
        // 49 x 49 picture.
        if (twice) {
            width += STACK_OFFSET;
            height += STACK_OFFSET;
        }
        stride = (width + 7) & ~7;
        picture = std::make_unique<Bitmap16>(uint16_t(stride), uint16_t(std::max(height, 0)));
        const DrawTarget saved = GetDrawTarget();
        const int32_t before = GetCurrentHueIndex();
        // DrawRleArt draws to the global draw target, so that is pointed at the bitmap for these
        // calls. It must be restored before leaving, or later drawing would land in this picture.
        SetDrawTarget(DrawTarget{picture->data(), 0, picture->width, picture->width, picture->height});
        const SpanHandler handler = heldHandler(held, false);
        DrawRleArt(handler, art, 0, 0);
        if (twice) DrawRleArt(handler, art, STACK_OFFSET, STACK_OFFSET);
        SetCurrentHueIndex(before);
        SetDrawTarget(saved);
        // Pixels of 0 are skipped so that empty places stay 0 in the widened picture.
        if (GraphicManager::getUse565())
            for (uint16_t& p : picture->pixels)
                if (p) p = GraphicManager::Widen565(p);
    }
    setFrame(0, std::move(picture));
    int mx = 0, my = 0;
    MouseManager::GetCursorPos(mx, my);
    x = mx - width / 2;
    y = my - height / 2;
    Attach(nullptr);
    CObjectManager::SetHeldDragGump(id());
    MouseManager::SetCursorKind(0);
    // The pointer is passed relative to the window, so the position stays as just set. The call is
    // made to light a paperdoll already under the pointer, without waiting for the first mouse
    // movement.
    HandleMouseDrag(mx - x, my - y);
}

// Unlike the held-item form, this one does not register itself as the held drag gump. It also
// leaves isCard at 0, and HandleLButtonUp takes its card path only once that is set.
CDragGump::CDragGump(int32_t art) : CGump() {
    nameTag = "generic drag gump";
    MouseManager::SetCapture(this);
    allocateFrames(1);
    GetGumpArtSize(art, &width, &height);
    stride = (width + 7) & ~7;
    auto picture = std::make_unique<Bitmap16>(uint16_t(stride), uint16_t(std::max(height, 0)));
    DrawGumpArt(CopySpan, art, 0, 0, picture->data(), picture->width, picture->height);
    setFrame(0, std::move(picture));
    artId = art;
    int mx = 0, my = 0;
    MouseManager::GetCursorPos(mx, my);
    x = mx - width / 2;
    y = my - height / 2;
    Attach(nullptr);
    MouseManager::SetCursorKind(0);
}

void CDragGump::CloseSteps() {
    // The id is cleared only if it is this window's, so closing a generic drag gump leaves another
    // gump's registration alone.
    if (CObjectManager::HeldDragGump() == id()) CObjectManager::SetHeldDragGump(0);
    MouseManager::ReleaseCapture(this);
    clearHighlight();
    CGump::CloseSteps();
}

void CDragGump::clearHighlight() {
    // The pointer is fetched first because the reference and layer are cleared before the doll is
    // invalidated. A redraw then finds no highlight left here.
    CGump* doll = highlightedPaperdoll.get();
    highlightedPaperdoll.reset();
    highlightedLayer = 0;
    if (doll && doll->IsPaperdollGump()) static_cast<CPaperdollGump*>(doll)->Invalidate();
}

CGump* CDragGump::worldViewAt(int32_t sx, int32_t sy) const {
    CGump* g = CGumpManager::GetGumpAt(sx, sy, this, 0);
    return g && g->IsMapGump() ? g : nullptr;
}

void CDragGump::refuse() { PlaySoundEffect(REFUSED_SOUND, 0, 0, false, 0, true); }

// ---- Following the pointer ----

void CDragGump::HandleMouseDrag(int32_t px, int32_t py) {
    // The screen point has to be worked out before x and y are overwritten. With the window at x
    // 100, px 30 and a width of 44, sx is 130 and the new x is 108.
    const int32_t sx = px + x, sy = py + y;
    x = sx - width / 2;
    y = sy - height / 2;
    CGump* under = CGumpManager::GetGumpAt(sx, sy, this, 0);
    if (!isCard && CObjectManager::ItemHeld()) {
        const PickUpRecord& held = CObjectManager::LastPickUp();
        const ItemTileRow& row = TileData::Item(held.graphic + held.frameOffset);
        CGump* lit = nullptr;
        // The tile row's quality serves as the equipment layer. A doll lights up only for a
        // wearable item whose layer is still empty on its mobile.
        if (under && under->IsPaperdollGump() && (row.flags & kWearable)) {
            CMobile* m = static_cast<CPaperdollGump*>(under)->mobile();
            if (m && !m->Equipment(row.quality)) lit = under;
        }
        CGump* before = highlightedPaperdoll.get();
        // Acting only on a change keeps the paperdoll from being invalidated on every mouse
        // movement.
        if (lit != before) {
            clearHighlight();
            if (lit) {
                highlightedPaperdoll = lit;
                highlightedLayer = row.quality;
                static_cast<CPaperdollGump*>(lit)->Invalidate();
            }
        }
    }
    // While the right button is down the world view gets the drag too, in its own coordinates. The
    // button may have been pressed over another gump, since rightDown is set wherever the press
    // happens.
    if (rightDown && under && under->IsMapGump()) {
        int32_t vx = sx, vy = sy;
        under->ScreenToGumpCoords(vx, vy);
        under->HandleMouseDrag(vx, vy);
    }
}

void CDragGump::HandleMouseMove(int32_t px, int32_t py) {
    // Takes the capture again on each plain move, so that the following events keep coming to this
    // window.
    MouseManager::SetCapture(this);
    HandleMouseDrag(px, py);
}

void CDragGump::HandleMouseIdle() {
    if (CMapGump* view = TheMapGump()) view->HandleMouseIdle();
}

void CDragGump::HandleRButtonDown(int32_t px, int32_t py) {
    rightDown = 1;
    const int32_t sx = px + x, sy = py + y;
    if (CGump* view = worldViewAt(sx, sy)) {
        int32_t vx = sx, vy = sy;
        view->ScreenToGumpCoords(vx, vy);
        // The view receives a move to this point before the press, so it handles the button after
        // a move to the same place.
        view->HandleMouseMove(vx, vy);
        view->HandleRButtonDown(vx, vy);
    }
    // The capture is taken back after the view has handled the event, but not for a window that is
    // no longer open.
    if (IsOpen()) MouseManager::SetCapture(this);
}

void CDragGump::HandleRButtonUp(int32_t px, int32_t py) {
    // Cleared before the lookup, so a release away from the world view also ends the forwarding of
    // drags.
    rightDown = 0;
    const int32_t sx = px + x, sy = py + y;
    if (CGump* view = worldViewAt(sx, sy)) {
        int32_t vx = sx, vy = sy;
        view->ScreenToGumpCoords(vx, vy);
        view->HandleMouseMove(vx, vy);
        view->HandleRButtonUp(vx, vy);
    }
    if (IsOpen()) MouseManager::SetCapture(this);
}

// ---- The drop ----

bool CDragGump::dropOnGround(CGump* view, int32_t sx, int32_t sy) {
    // Aims from the picture's lower right corner, moved back 22 pixels each way, not from the
    // pointer. A 44 x 60 picture held at 400, 300 aims at 400, 308.
    int32_t vx = sx + width / 2 - kGroundShift, vy = sy + height / 2 - kGroundShift;
    view->ScreenToGumpCoords(vx, vy);
    CDrawItem* picked = MapPicks().itemAt(vx, vy, false);
    if (!picked) return false;
    const int32_t tx = picked->x, ty = picked->y;
    // The range is tested on each axis from the view centre, not from the player: 3 tiles away in
    // both x and y still passes, 4 in either is refused.
    if (std::abs(tx - MapManager::viewCenterX()) > GROUND_RANGE || std::abs(ty - MapManager::viewCenterY()) > GROUND_RANGE) {
        refuse();
        return false;
    }
    const CPlayerMobile* player = CObjectManager::Player();
    const int32_t px = player ? player->x : MapManager::viewCenterX();
    const int32_t py = player ? player->y : MapManager::viewCenterY();
    const int32_t pz = player ? player->z : MapManager::viewCenterZ();
    // Sight runs from 12 above the player's z. With no player object, the view centre stands in
    // for the player's position.
    if (!MapManager::IsLineOfSightClear(px, py, pz + 12, tx, ty, 0, kBlocks)) {
        refuse();
        return false;
    }
    int32_t dz = 0;
    // Follows the prev links from the picked item to the first thing that can carry the drop. Land
    // gives its averaged height and a surface its top, so z 5 with height 6 gives 11. Surface is
    // tested before blocking, so something that is both accepts the item. Items with neither flag
    // are passed over, and if the list runs out z stays 0.
    for (CDrawItem* d = picked; d; d = d->prev) {
        if (d->IsMapTile()) {
            dz = landZ(d->x, d->y);
            break;
        }
        const uint32_t flags = d->GetTileFlags();
        if (flags & kSurface) {
            dz = d->z + heightOf(d);
            break;
        }
        if (flags & kBlocks) {
            refuse();
            return false;
        }
    }
    // The height travels as a signed byte, so -5 is sent as 251. The target field is all ones
    // here, where the other drops put an object's serial.
    SendDropRequest(CObjectManager::LastPickUp().serial, uint16_t(tx), uint16_t(ty), uint8_t(int8_t(dz)), 0xFFFFFFFFu);
    return true;
}

bool CDragGump::dropOnWorld(CGump* view, int32_t sx, int32_t sy) {
    int32_t vx = sx, vy = sy;
    view->ScreenToGumpCoords(vx, vy);
    CObj* obj = MapPicks().objectAt(vx, vy);
    // With no object under the pointer the ground test still runs, and it picks again at its own
    // shifted point.
    if (!obj) return dropOnGround(view, sx, sy);
    if (!CObjectManager::IsInLineOfSight(obj)) {
        refuse();
        return false;
    }
    const PickUpRecord& held = CObjectManager::LastPickUp();
    if (obj->IsMobile()) {
        SendDropRequest(held.serial, 0xFFFF, 0xFFFF, 0, serialOf(obj));
        return true;
    }
    if (obj->IsContainer()) {
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        GetContainerBounds(GetContainerKind(obj->graphic), left, top, right, bottom);
        // The container's area must be at least as large as the held picture, including the 5
        // pixels added for a doubled stack. An equal size passes.
        if (right - left < width || bottom - top < height) {
            refuse();
            return false;
        }
        SendDropRequest(held.serial, 0xFFFF, 0xFFFF, 0, serialOf(obj));
        return true;
    }
    if (obj->IsDynamic() && StacksWithHeld(*obj, held)) {
        // A stack drop names the target's own position as well as its serial, unlike the container
        // and mobile drops, which send 0xFFFF for both coordinates.
        SendDropRequest(held.serial, uint16_t(obj->x), uint16_t(obj->y), uint8_t(obj->z), serialOf(obj));
        return true;
    }
    // Tested last, so a surface that is also a container or a matching stack has already taken the
    // item in one of the branches above.
    if (obj->IsMapTile() || (obj->GetTileFlags() & kSurface)) return dropOnGround(view, sx, sy);
    refuse();
    return false;
}

void CDragGump::HandleLButtonUp(int32_t px, int32_t py) {
    const int32_t sx = px + x, sy = py + y;
    // The calls below can end this window, so self is tested before the object is touched again.
    const GumpRef self(this);
    CGump* under = CGumpManager::GetGumpAt(sx, sy, this, 1);
    // 1. The greeting card goes to a mobile in the world, or is just let go.
    if (isCard) {
        if (under && under->IsMapGump()) {
            int32_t vx = sx, vy = sy;
            under->ScreenToGumpCoords(vx, vy);
            CObj* obj = MapPicks().objectAt(vx, vy);
            if (obj && obj->IsMobile()) {
                uint8_t bytes[16];
                PacketBuffer packet(bytes);
                PacketManager::BuildPacketBB(packet, serialOf(obj));
                send(packet);
            }
        }
        // The card is closed whether or not a mobile was found, so a release elsewhere ends the
        // drag without a packet.
        if (self) Close();
        return;
    }
    // 2. Nothing that takes drops: the item stays on the pointer.
    if (!under || !under->IsDropTarget()) return;
    const PickUpRecord& held = CObjectManager::LastPickUp();
    bool dropped = false;
    if (under->IsMapGump()) {
        dropped = dropOnWorld(under, sx, sy);
    } else if (under->IsPaperdollGump()) {
        auto* doll = static_cast<CPaperdollGump*>(under);
        CMobile* m = doll->mobile();
        // The highlight stands for the checks made in HandleMouseDrag: the item is wearable and
        // the layer was free. A doll that is not lit refuses the item.
        if (highlightedPaperdoll.is(doll) && m) {
            const uint8_t layer = TileData::Item(held.graphic + held.frameOffset).quality;
            clearHighlight();
            uint8_t bytes[16];
            PacketBuffer packet(bytes);
            PacketManager::BuildEquipItem(packet, held.serial, layer, m->serial());
            send(packet);
            dropped = true;
        } else {
            refuse();
        }
    } else if (under->IsContainerGump()) {
        auto* window = static_cast<CContainerGump*>(under);
        CContainerObj* c = window->container();
        if (!c || !CObjectManager::IsInLineOfSight(c)) {
            refuse();
        } else {
            int32_t gx = sx, gy = sy;
            window->ScreenToGumpCoords(gx, gy);
            dropped = window->DropItem(gx, gy);
            // DropItem can return false with this window already closed, so the refusal sound is
            // tied to self.
            if (!dropped && self) refuse();
        }
    } else if (under->IsSpellbookGump() && IsScrollGraphic(held.graphic)) {
        SendDropRequest(held.serial, 0xFFFF, 0xFFFF, 0, serialOf(under->owner()));
        dropped = true;
    } else {
        refuse();
    }
    // After a refusal the window stays open and the item remains on the pointer.
    if (dropped && self) Close();
}
