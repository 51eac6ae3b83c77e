/*
 * Turns mouse input on the world view into game actions: clicks that name, use, attack or target,
 * drags that pull out a status bar or lift an item, right-button walking and path requests, and
 * hover tracking. The press handlers mostly record a point, a tick and a small state; the release,
 * the drag handler or the idle step later settles them as click, double click or drag, so idle
 * calls must keep coming. Picks go through one replaceable table of functions. Objects are
 * remembered between events by serial or handle, because they may vanish meanwhile.
 */
#include "windows/MapGump.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/ConfigOptions.h"
#include "app/DisplayLinks.h"
#include "app/DisplayOptions.h"
#include "app/KVReport.h"
#include "app/WinMain.h"
#include "app/multcli.h"
#include "frontend/WindowCallbacks.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "net/TargetPackets.h"
#include "platform/Keys.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "windows/BarkGump.h"
#include "windows/GameAreaEdgeGump.h"
#include "windows/PartyList.h"
#include "windows/PlayWindows.h"
#include "world/DrawManager.h"
#include "world/GraphicManager.h"
#include "world/MapManager.h"
#include "world/MobileDrawing.h"
#include "world/Mobiles.h"
#include "world/MultiPreview.h"
#include "world/PathManager.h"
#include "world/WalkManager.h"
#include "world/WorldLinks.h"
#include "world/objects.h"

namespace {

// A press that moves more than this many pixels on either axis is a drag.
constexpr int32_t DRAG_DISTANCE = 4;
// The notoriety hue of a mobile whose attack may flag the player.
constexpr uint16_t INNOCENT_HUE = 89;
constexpr uint8_t STATUS_REQUEST_BAR = 4;
constexpr uint8_t TEXT_COMMAND_VISLIST = 0x6B;
// Tells items from mobiles by serial alone: 0x40000001 has the bit and is an item, 0x00000001
// lacks it and is a mobile.
constexpr uint32_t ITEM_SERIAL_BIT = 0x40000000u;
// Passed to both searches of RequestPath, so a failed request may cost two searches under this
// limit.
constexpr int32_t PATH_NODE_LIMIT = 500;
constexpr uint16_t SYSTEM_FONT = 3;

// The world view made last (a handle: empty once it closed).
GumpRef g_mapGump;

// The game view's own picks.
CObj* pickObject(int32_t x, int32_t y) { return CObjectManager::GetObjAtScreenLoc(x, y); }
CDrawItem* pickItem(int32_t x, int32_t y, bool objectsOnly) { return DrawManager::GetItemAtPoint(x, y, objectsOnly); }

MapGumpPicks defaultPicks() {
    MapGumpPicks p;
    p.objectAt = pickObject;
    p.itemAt = pickItem;
    return p;
}

// Clicks, drags, hover and path goals in this module read this table, so replacing an entry
// through MapPicks redirects them together until ResetMapPicks restores the defaults.
MapGumpPicks g_picks = defaultPicks();

uint32_t now() { return kvp::backend().clock().tickCount(); }
uint32_t doubleClickTime() { return kvp::backend().clock().doubleClickTimeMs(); }
bool keyDown(int virtualKey) { return kvp::backend().window().keyDown(virtualKey); }

// Zero means nothing was picked or the pick was not dynamic. Callers read 0 as "no serial", and
// the dynamic test must come before the cast.
uint32_t serialOf(const CObj* obj) { return obj && obj->IsDynamic() ? static_cast<const CItemObj*>(obj)->serial() : 0; }

void send(const PacketBuffer& packet) { CClientSock::SendPacket(CApp::gameConnection, packet); }

void sendUse(uint32_t serial) {
    uint8_t bytes[8];
    PacketBuffer packet(bytes);
    PacketManager::BuildUseObject(packet, serial);
    send(packet);
}

void sendAttack(uint32_t serial) {
    uint8_t bytes[8];
    PacketBuffer packet(bytes);
    PacketManager::BuildAttackRequest(packet, serial);
    send(packet);
}

// A system text over the player (hue 0, the system font).
void showOverPlayer(const char* text) {
    // Without a player there is nobody to hang the text on, and the message is dropped.
    if (CPlayerMobile* player = CObjectManager::Player()) player->AddOverheadText(text, 0, SYSTEM_FONT, 0, false);
}

}  // namespace

MapGumpPicks& MapPicks() { return g_picks; }
void ResetMapPicks() { g_picks = defaultPicks(); }

// Null while no view exists. The cast holds because the CMapGump constructor is what fills the
// handle.
CMapGump* TheMapGump() { return static_cast<CMapGump*>(g_mapGump.get()); }

CMapGump* CreateMapGump() { return new CMapGump(); }

// ---- Construction ----

CMapGump::CMapGump() : CGump() {
    KVReport::message("CMapGump::CMapGump(): begin.\n");
    nameTag = "map gump";
    allocateFrames(1);
    Attach(nullptr);
    g_mapGump = GumpRef(this);
    if (DisplayOptions::allowWindowResize()) GameAreaEdgeGump::CreateAll();
}

CMapGump::~CMapGump() {
    KVReport::print("CMapGump::~CMapGump()\n");
    ClearHover();
}

bool CMapGump::IsPointInside(int32_t px, int32_t py) {
    // The whole rectangle counts, whatever is drawn there. The far edges are excluded: with a
    // width of 800, x = 799 is inside and x = 800 is not.
    return px >= 0 && px < GraphicManager::getGameplayWindowPixelWidth() && py >= 0 &&
           py < GraphicManager::getGameplayWindowPixelHeight();
}

// ---- The left button ----

void CMapGump::HandleLButtonDown(int32_t px, int32_t py) {
    CGumpManager::ReleaseInputFocus();
    // A press that clears the placement preview is used up here: leftDown and the grab point stay
    // unchanged, so it cannot start a drag.
    if (MultiPreview && MultiPreview->Clear()) return;
    leftDown = 1;
    grabX = px;
    grabY = py;
    SetViewPressPoint(px, py);  // where a "You see: " label of the pick will hang
    // leftState is 0 with no press waiting, 1 after a first press and 2 after a second one in
    // time. The idle step takes 1 back to 0 once the time has run out, so finding 1 here means a
    // double click.
    if (leftState == 1) {
        // The second press of a double click keeps the first press's object.
        leftState = 2;
        return;
    }
    leftState = 1;
    leftPressTick = now();
    // The serial is kept rather than the pointer, since the object may be gone by the second
    // release. It is 0 for a static or for empty ground, and the release then picks again.
    pressSerial = serialOf(g_picks.objectAt(px, py));
}

void CMapGump::HandleLButtonUp(int32_t px, int32_t py) {
    leftDown = 0;
    // A drag uses up its release; testing it first keeps the end of a drag from also counting as a
    // click, even under the target cursor.
    if (dragFlag) {
        dragFlag = 0;
        leftState = 0;
    } else if (leftState == 2) {
        leftState = 0;
        CObj* obj = nullptr;
        // The lookup by serial lets a double click reach a mobile that has walked away from the
        // pointer since the first press. The pick under the pointer is the fallback.
        if (pressSerial) obj = CObjectManager::FindObject(pressSerial);
        if (!obj) obj = g_picks.objectAt(px, py);
        pressSerial = 0;
        DoubleClickObject(obj);
    } else if ((!dragTried && leftState == 0) || MouseManager::GetCursorKind() == MouseManager::KIND_TARGET) {
        // Under the target cursor the click is settled at once instead of waiting for a possible
        // second press. Resetting the state first keeps the idle step from clicking a second time.
        leftState = 0;
        SingleClick(px, py);
    }
    // Otherwise the idle step settles the click once the double-click time has run out.
    dragTried = 0;
    MouseManager::SetCapture(nullptr);
}

void CMapGump::HandleMouseDrag(int32_t px, int32_t py) {
    // Both axes are measured from the press point: pressed at x = 100, the pointer at 104 is still
    // a click and at 105 a drag. Requiring leftState above 0 makes the drag start once per press.
    if (leftDown && leftState > 0 &&
        (std::abs(px - grabX) > DRAG_DISTANCE || std::abs(py - grabY) > DRAG_DISTANCE)) {
        dragFlag = 1;
        leftState = 0;
        // The press point is passed, not the present pointer, so the drag takes what was pressed
        // even if the pointer has already left it.
        BeginDrag(grabX, grabY);
    }
    // Moving with the right button held only cancels the double click that would request a path.
    // rightDown stays set, so walking goes on.
    if (rightDown && rightState > 0 &&
        (std::abs(px - rightPressX) > DRAG_DISTANCE || std::abs(py - rightPressY) > DRAG_DISTANCE))
        rightState = 0;
    lastPointerX = px;
    lastPointerY = py;
}

void CMapGump::HandleMouseIdle() {
    // Walking: a step toward the pointer on every idle call while the right button is held,
    // and one for a press released before its first idle call.
    if (rightDown || walkPending) {
        walkPending = 0;
        WalkManager::MouseWalk(MouseManager::GetMouseDirection(1), -1);
    }
    // Unsigned subtraction stays right when the tick count wraps: pressed at 0xFFFFFFF0 and read
    // at 0x10, the difference is 32.
    if (rightState == 1 && now() - rightPressTick > doubleClickTime()) rightState = 0;

    if (leftState == 1 && now() - leftPressTick > doubleClickTime()) {
        leftState = 0;
        pressSerial = 0;
        // A first press that outlived the double-click time is a drag when the button is still
        // held and a single click when it was released. Both act on the press point, not on where
        // the pointer is now.
        if (leftDown) {
            dragFlag = 1;
            BeginDrag(grabX, grabY);
        } else {
            SingleClick(grabX, grabY);
        }
    }
}

// ---- The right button ----

void CMapGump::HandleRButtonDown(int32_t px, int32_t py) {
    rightDown = 1;
    if (rightState == 0) {
        rightState = 1;
        rightPressTick = now();
    } else {
        // A second press before the idle step expired the first. The path is requested on its
        // release, unless the pointer moves far enough before that to reset the state.
        rightState = 2;
    }
    rightPressX = px;
    rightPressY = py;
    // Remembers the press for the idle step, as a quick press and release can both arrive between
    // two idle calls and would otherwise give no step.
    walkPending = 1;
}

void CMapGump::HandleRButtonUp(int32_t px, int32_t py) {
    rightDown = 0;
    if (rightState == 2) {
        rightState = 0;
        RequestPath(px, py);
    }
    CGump* capture = MouseManager::GetCapture();
    // A drag gump keeps its capture, so a right click during such a drag does not end it.
    if (capture && !capture->IsDragGump()) MouseManager::ReleaseCapture();
}

// ---- The single click ----

void CMapGump::SingleClick(int32_t px, int32_t py) {
    if (CApp::targeting && CApp::targetCallback) {
        // Target type 1 also accepts picks that are not objects; other types restrict the pick to
        // objects.
        CDrawItem* pick = g_picks.itemAt(px, py, CApp::targetType != 1);
        // When the question box opens, the answer to the target comes from its buttons, so the
        // callback must not run here as well.
        if (AskBeforeCriminalTarget(pick)) {
            m_onMobile.clear();
            return;
        }
        if (pick) CDrawItem::Invalidate(pick);
        // The callback also runs with null when nothing was picked, so each target callback has to
        // accept that.
        CApp::targetCallback(pick);
        return;
    }

    CObj* obj = g_picks.objectAt(px, py);
    if (!obj) return;
    if (keyDown(kvp::vk::Menu) && !keyDown(kvp::vk::Control) && obj->IsMobile()) {
        CPlayerMobile* player = CObjectManager::Player();
        if (!player) return;
        WalkManager::WalkState& walk = WalkManager::State();
        // Clicking oneself with Alt ends both ways of moving unattended: following and a path in
        // progress, whose lists are freed before it is marked inactive.
        if (obj == player) {
            showOverPlayer(walk.following ? "Stopped following." : "Not following.");
            walk.following = 0;
            if (PathManager::State().active) {
                PathManager::FreeLists();
                PathManager::State().active = 0;
            }
        } else {
            showOverPlayer("Now following.");
            walk.following = 1;
            player->followSerial = static_cast<CMobile*>(obj)->serial();
            // The offset is player minus target: a player at x = 100 and a mobile at x = 103 give
            // -3.
            player->followOffsetX = player->x - obj->x;
            player->followOffsetY = player->y - obj->y;
        }
        return;
    }
    if (keyDown(kvp::vk::Shift)) {
        if (!obj->IsMobile()) return;
        char text[64];
        std::snprintf(text, sizeof text, "vislist %u", static_cast<CMobile*>(obj)->serial());
        uint8_t bytes[80];
        PacketBuffer packet(bytes);
        PacketManager::BuildTextCommand(packet, TEXT_COMMAND_VISLIST, text);
        send(packet);
        return;
    }
    // A static has no serial to ask the server about, so its name is shown locally. For dynamic
    // objects a click request goes to the server.
    if (!obj->IsDynamic()) {
        CObjectManager::ShowStaticName(obj);
        return;
    }
    uint8_t bytes[8];
    PacketBuffer packet(bytes);
    PacketManager::BuildClickObject(packet, static_cast<CItemObj*>(obj)->serial());
    send(packet);
}

// ---- The double click ----

void DoubleClickObject(CObj* obj) {
    // Nothing is used while a target is awaited, and null is accepted because the release may have
    // found no object.
    if (!obj || !obj->IsDynamic() || CApp::targeting) return;
    const uint32_t serial = static_cast<CItemObj*>(obj)->serial();
    // The player is tested before other mobiles, so a double click on oneself never reaches the
    // attack code, even in war mode.
    if (obj->IsPlayer()) {
        if (static_cast<CMobile*>(obj)->IsMounted()) sendUse(serial);
        else RequestOwnPaperdoll();
        return;
    }
    if (obj->IsMobile() && !CApp::warMode) {
        sendUse(serial);
        return;
    }
    if (serial & ITEM_SERIAL_BIT) {
        if (!obj->IsCorpse()) {
            CObjectManager::UseObject(obj);
            return;
        }
        // Every corpse lying on the same tile at the same height, from the cell list's head; the
        // list is read whole before any use, so a use that changes it cannot derail the walk.
        std::vector<ObjHandle> pile;
        for (CDrawItem* i = DrawMap_Head(obj->x, obj->y); i; i = i->next) {
            if (!i->IsObject()) continue;
            auto* o = static_cast<CObj*>(i);
            if (o->IsCorpse() && o->x == obj->x && o->y == obj->y && o->z == obj->z) pile.emplace_back(o);
        }
        // A handle comes back empty when its corpse went during an earlier use, and that entry is
        // skipped.
        for (const ObjHandle& h : pile)
            if (CObj* corpse = h.get()) CObjectManager::UseObject(corpse);
        return;
    }
    // Mobiles get here in war mode only, since the peace-mode case has returned above. The
    // question is asked just for the innocent hue with the option on; otherwise the attack goes
    // out directly.
    if (obj->IsMobile()) {
        if (Option(BoolOption::NotorietyQuery) && GetNotorietyHue(static_cast<CMobile*>(obj)) == INNOCENT_HUE)
            AskAttackConfirm(serial);
        else
            sendAttack(serial);
    }
}

// ---- The drag ----

void CMapGump::BeginDrag(int32_t px, int32_t py) {
    // Set before any early return, so the release is not taken for a single click even when
    // nothing could be dragged.
    dragTried = 1;
    CObj* obj = g_picks.objectAt(px, py);
    const bool member = obj && obj->IsMobile() && PartyList::Find(static_cast<CMobile*>(obj)->serial());
    CPlayerMobile* player = CObjectManager::Player();
    // A ghost can pull out the bars of party members only. Any other drag is marked as done
    // without effect, so items are not lifted either.
    if (player && player->IsGhost() && !member) {
        dragFlag = 1;
        leftState = 0;
        return;
    }
    if (obj && obj->IsMobile()) {
        auto* mobile = static_cast<CMobile*>(obj);
        // An existing bar is reused, so dragging the same mobile twice moves its bar instead of
        // opening a second one.
        CGump* bar = CGumpManager::FindGumpForObject(mobile, 0, 0, CGumpManager::Front(), 1);
        if (!bar) {
            auto* made = new CStatusGump(mobile, 1);
            made->Attach(nullptr);
            bar = made;
        }
        // The lookup returns a plain CGump; the name is checked because the cast below is valid
        // for a status gump only.
        if (std::strcmp(bar->nameTag, "status gump") != 0) return;
        static_cast<CStatusGump*>(bar)->draggedFromWorld = true;
        // The middle of the look it shows (a small bar is minimised).
        bar->grabX = (bar->minimised ? bar->minimisedWidth : bar->width) / 2;
        bar->grabY = (bar->minimised ? bar->minimisedHeight : bar->height) / 2;
        // From here on the bar holds the mouse, with the pointer at its middle: a bar 200 wide
        // gets grabX 100.
        MouseManager::SetCapture(bar);
        uint8_t bytes[16];
        PacketBuffer packet(bytes);
        PacketManager::BuildStatusRequest(packet, STATUS_REQUEST_BAR, mobile->serial());
        send(packet);
        return;
    }
    // One item can be held at a time, so a drag begun while something is in hand lifts nothing.
    if (obj && !CObjectManager::ItemHeld() && obj->IsMovable()) {
        CObjectManager::GetObject(obj, 0);
        dragFlag = 1;
        leftState = 0;
    }
}

// ---- The path request ----

void CMapGump::RequestPath(int32_t px, int32_t py) {
    const WalkManager::WalkState& walk = WalkManager::State();
    // A request is ignored while a path is active, walking is blocked or queued steps are still to
    // be shown, so paths do not pile up.
    if (!Option(BoolOption::AllowPathfind) || PathManager::State().active || walk.blocked ||
        walk.shownPosition < walk.queueLength)
        return;
    CDrawItem* goal = g_picks.itemAt(px, py, false);
    if (!goal) return;
    const int32_t gx = goal->x, gy = goal->y, gz = goal->z;

    // The start: the view centre moved on by every queued move not yet acknowledged.
    int32_t sx = MapManager::viewCenterX(), sy = MapManager::viewCenterY(), sz = MapManager::viewCenterZ();
    // With the centre at (100, 100) and two unacknowledged moves of dx 1, dy 0, the search starts
    // at (102, 100). Requests that are not moves change no position and are passed over; the
    // height comes from the last move counted.
    for (int32_t i = 0; i < walk.queueLength && i < WalkManager::QUEUE_SIZE; ++i) {
        const WalkManager::WalkRequest& r = walk.queue[i];
        if (r.acknowledged || !r.IsMove()) continue;
        // The mask keeps the table index within 0 .. 7 whatever higher bits the direction carries.
        sx += WalkManager::DirectionOffsets[r.direction & 7].dx;
        sy += WalkManager::DirectionOffsets[r.direction & 7].dy;
        sz = r.z;
    }

    PathNode* found = PathManager::FindPath(sx, sy, sz, gx, gy, gz, PATH_NODE_LIMIT, 0);
    // The second search, with the last argument 1, runs only when the first finds nothing.
    if (!found) found = PathManager::FindPath(sx, sy, sz, gx, gy, gz, PATH_NODE_LIMIT, 1);
    if (!found) {
        showOverPlayer("Can't get there");
        PathManager::State().active = 0;
        return;
    }
    CPlayerMobile* player = CObjectManager::Player();
    PathManager::HandOff(found, player ? player->Direction() : 0);
    showOverPlayer("Pathfinding!");
}

// ---- Hover ----

CMobile* CMapGump::hoverMobile() const {
    // The handle is empty once the object is gone, so callers get null instead of a stale pointer.
    CObj* obj = m_onMobile.handle.get();
    return obj && obj->IsMobile() ? static_cast<CMobile*>(obj) : nullptr;
}

CObj* CMapGump::hoverObject() const { return m_onObj.handle.get(); }

void CMapGump::ClearHover() {
    m_onMobile.clear();
    m_onObj.clear();
}

void CMapGump::ForgetHoverMobile() {
    // The pointer is read before the reference is cleared, and the redraw is asked for afterwards,
    // when the mobile no longer counts as hovered.
    CObj* was = m_onMobile.handle.get();
    m_onMobile.clear();
    if (was) CDrawItem::Invalidate(was);
}

void CMapGump::HandleMouseMove(int32_t px, int32_t py) {
    // A reference that is set but whose handle is empty means the mobile vanished while hovered.
    // Clearing it first makes the comparison below start from a true "none".
    if (m_onMobile.set && !m_onMobile.handle.get()) m_onMobile.clear();
    MouseManager::SetCursorKind(CApp::targeting ? MouseManager::KIND_TARGET : MouseManager::KIND_DIRECTION);
    lastPointerX = px;
    lastPointerY = py;
    CObj* obj = g_picks.objectAt(px, py);

    // The hovered mobile is tracked in war mode or while targeting, and the player is never a
    // candidate. Outside these modes this call leaves a live reference as it is.
    if (CApp::warMode || CApp::targeting) {
        CObj* candidate = obj && obj->IsMobile() && !obj->IsPlayer() ? obj : nullptr;
        if (candidate != m_onMobile.handle.get()) {
            const HoverRef old = m_onMobile;
            m_onMobile.assign(candidate);
            if (CObj* was = old.handle.get()) {
                if (!was->IsMobile()) KVReport::warning("CMapGump::HandleMouseMove: ! tmp->IsMobile()\n");
                CDrawItem::Invalidate(was);
            } else if (old.set) {
                KVReport::error("CMapGump::HandleMouseMove: the mobile hovered before is gone; it is skipped.\n");
            }
            if (candidate) CDrawItem::Invalidate(candidate);
        }
    }

    CObj* candidate = obj && obj->IsDynamic() && obj->IsMovable() ? obj : nullptr;
    if (m_onObj.set && !m_onObj.handle.get()) {
        KVReport::warning("CMapGump::HandleMouseMove: the object hovered before is gone; setting 'onObj = 0'\n");
        m_onObj.clear();
    }
    // Old and new object are redrawn only on a change, so moving within one object costs no
    // redraw.
    if (candidate != m_onObj.handle.get()) {
        CObj* was = m_onObj.handle.get();
        m_onObj.assign(candidate);
        if (was) CDrawItem::Invalidate(was);
        if (candidate) CDrawItem::Invalidate(candidate);
    }
}

void CMapGump::HandleMouseMoveAway() {
    if (m_onMobile.set) {
        CObj* was = m_onMobile.handle.get();
        m_onMobile.clear();
        if (!was) {
            KVReport::warning("CMapGump::HandleMouseMoveAway: the hovered mobile is gone; it is dropped untouched.\n");
        } else {
            if (!was->IsMobile()) KVReport::warning("CMapGump::HandleMouseMoveAway: ! test_ptr->IsMobile()\n");
            CDrawItem::Invalidate(was);
        }
    }
    if (m_onObj.set) {
        CObj* was = m_onObj.handle.get();
        // Cleared before the redraw request, as for the mobile; the local pointer still names the
        // object to redraw.
        m_onObj.clear();
        if (!was) {
            KVReport::warning("CMapGump::HandleMouseMoveAway: the hovered object is gone; setting onObj to 0\n");
        } else {
            if (!was->IsDynamic()) KVReport::warning("CMapGump::HandleMouseMoveAway: ! test_ptr->IsDynamic()\n");
            CDrawItem::Invalidate(was);
        }
    }
}

// ---- The confirmations ----

bool AskBeforeCriminalTarget(CDrawItem* pick) {
    if (!Option(BoolOption::NotorietyQuery) || !pick || !pick->IsMobile() || CApp::targetCheckKind == 0) return false;
    const auto* mobile = static_cast<const CMobile*>(pick);
    // Kind 1 checks harming and kind 2 helping. With kind 2, a mobile that may be helped but not
    // harmed freely raises no question.
    const bool refused = (CApp::targetCheckKind == 1 && !mobile->CanHarmFreely()) ||
                         (CApp::targetCheckKind == 2 && !mobile->CanHelpFreely());
    if (!refused) return false;
    // Targeting ends while the box is open, but targetCallback is left in place, because
    // OnCriminalTargetConfirmed still needs it.
    CApp::targeting = 0;
    CApp::targetCheckKind = 0;
    SetCursorForArea(0);
    CDrawItem::Invalidate(mobile);
    AskCriminalTargetConfirm(mobile->serial());
    return true;
}

void AskCriminalTargetConfirm(uint32_t serial) {
    // The buttons capture the serial, not the object, as the box may stay open longer than the
    // object exists. Either answer replies to the pending target and then closes the box.
    auto* box = new CYesNoGump(
        "This may flag you criminal!",
        [serial](CYesNoGump& b) {
            OnCriminalTargetConfirmed(serial);
            b.Close();
        },
        [](CYesNoGump& b) {
            OnCriminalTargetDeclined();
            b.Close();
        },
        nullptr);
    box->Attach(nullptr);
}

void AskAttackConfirm(uint32_t serial) {
    // Declining sends no packet from here: unlike a target, an attack leaves no server question
    // open.
    auto* box = new CYesNoGump(
        g_criminalWarning ? "This may flag you criminal!" : "This will lower notoriety !",
        [serial](CYesNoGump& b) {
            OnAttackConfirmed(serial);
            b.Close();
        },
        CYesNoGump::CloseBox, nullptr);
    box->Attach(nullptr);
}

void OnCriminalTargetConfirmed(uint32_t serial) {
    // A target whose object went is cancelled, so the server's question is still answered.
    CItemObj* obj = CObjectManager::FindObject(serial);
    if (obj && CApp::targetCallback) CApp::targetCallback(obj);
    else PacketManager::SendTargetCancel();
}

void OnCriminalTargetDeclined() { PacketManager::SendTargetCancel(); }

void OnAttackConfirmed(uint32_t serial) { sendAttack(serial); }

// ---- Links ----

void ConnectMapGumpLinks() {
    Links().createMapGump = CreateMapGump;
    Links().mapGumpUnderCursor = [] {
        const CGump* g = CGumpManager::mouseonGump.get();
        return g && g->IsMapGump();
    };
    WorldLinks& world = WorldLink();
    // The placement preview follows the map cell under the pointer while it is over the view.
    world.pointerCell = [](int32_t& x, int32_t& y) {
        // Returns false without touching x and y when another gump, or none, lies under the
        // pointer.
        int px = 0, py = 0;
        MouseManager::GetCursorPos(px, py);
        const CGump* under = CGumpManager::GetGumpAt(px, py, nullptr, 0);
        if (!under || !under->IsMapGump()) return false;
        return MouseManager::GetMapCellAtScreen(px, py, x, y);
    };
    world.clearHoverObject = [] {
        if (CMapGump* view = TheMapGump()) view->ClearHover();
    };
    world.objectUnderPointer = [](int32_t x, int32_t y) -> uint32_t {
        // The pointer in screen pixels; the pick takes view pixels.
        const int32_t vx = x - GraphicManager::gameAreaX, vy = y - GraphicManager::gameAreaY;
        // With the game area at (10, 20), the screen point (50, 60) becomes view point (40, 40).
        // Points outside the view give 0, the same answer as no object.
        if (vx < 0 || vy < 0 || vx >= GraphicManager::getGameplayWindowPixelWidth() ||
            vy >= GraphicManager::getGameplayWindowPixelHeight())
            return 0;
        return serialOf(g_picks.objectAt(vx, vy));
    };
}
