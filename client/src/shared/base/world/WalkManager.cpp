/*
 * Moves the player: a requested step is checked against the surfaces of its cells, queued under a
 * sequence number, sent to the server and shown tick by tick. One shared state holds the queue,
 * with shown entries before shownPosition and entries still to show from there on. An entry leaves
 * once it is both shown and acknowledged, in either order. The map centre advances on the
 * acknowledgement but the player object at the end of the shown step, so the two differ while
 * steps are pending. An acknowledgement that does not fit the queue empties it and blocks new
 * requests.
 */
#include "world/WalkManager.h"

#include <cstdio>
#include <cstdlib>

#include "app/CallRecord.h"
#include "app/ConfigOptions.h"
#include "app/WinMain.h"
#include "app/multcli.h"
#include "audio/SoundManager.h"
#include "gumps/WeatherManager.h"
#include "gumps/gumps.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "platform/Platform.h"
#include "windows/PathFollow.h"
#include "world/BackBuffer.h"
#include "world/CObj.h"
#include "world/DrawManager.h"
#include "world/GraphicManager.h"
#include "world/MapManager.h"
#include "world/Mobiles.h"
#include "world/PathManager.h"
#include "world/TileData.h"
#include "world/objects.h"

namespace WalkManager {

// Screen pixels the view has moved into the step being shown; ComputePlayerDrawZ adds them to the
// view offset. They are 0 between steps.
int32_t PlayerStepOffsetX = 0;
int32_t PlayerStepOffsetY = 0;

namespace {

WalkState g_state;
WalkLinks g_links;

// The open-sky record after a cell's records.
constexpr SurfaceRecord END_MARK = {KIND_BLOCKING, 128, 128, 128, nullptr};
// CheckStep's outZ when no surface can carry the step. A top of exactly -128 would read as refused
// too.
constexpr int32_t REFUSED = -128;
// The mount that carries its rider only over things of tile flag 0x80.
constexpr int32_t FLAG80_MOUNT = 16051;
constexpr int32_t MOUNT_LAYER = 25;

// Graphics that stop blocking a passing player.
bool PassesThrough(int32_t g) { return g == 1682 || g == 1781 || g == 1782 || g == 2118 || g == 2163; }
bool InvisibleLand(int32_t id) { return id == 2 || (id >= 430 && id <= 437) || id == 475; }

uint32_t Tick() { return kvp::backend().clock().tickCount(); }
int64_t WallClock() { return kvp::backend().clock().wallClockSeconds(); }

// A cell is gathered only while it lies in the 64 x 64 draw window; in the wrapping part of the
// map the window is taken modulo the wrap size, so steps across the seam still see their cells.
bool InDrawWindow(int32_t x, int32_t y) {
    // With a wrap width of 5120, a corner at 5100 and x = 10, dx is -5090, which the double modulo
    // turns into 30: inside the window. The added width is needed because % keeps the sign of a
    // negative dx.
    int32_t dx = x - DrawMap_CornerX(), dy = y - DrawMap_CornerY();
    if (MapManager::viewCenterX() < MapManager::wrapWidth()) {
        const int32_t ww = MapManager::wrapWidth(), wh = MapManager::wrapHeight();
        if (ww > 0) dx = ((dx % ww) + ww) % ww;
        if (wh > 0) dy = ((dy % wh) + wh) % wh;
    }
    return dx >= 0 && dx < 64 && dy >= 0 && dy < 64;
}

// The kind of an object in the mode, 0 when it offers nothing.
uint16_t ObjectKind(const CDrawItem* item, StepMode mode) {
    // Flag 0x40 blocks and offers nothing to stand on, 0x200 blocks and carries, 0x400 alone
    // carries without blocking. In the Flag80 mode an object without flag 0x80 yields 0, so it is
    // ignored and does not block.
    const uint32_t flags = item->GetTileFlags();
    if (mode == StepMode::Flag80) return (flags & 0x80) ? KIND_SURFACE | KIND_BRIDGE : 0;
    uint16_t kind = (flags & 0x240) ? KIND_BLOCKING : 0;
    if (!(flags & 0x40)) {
        if (flags & 0x200) kind |= KIND_SURFACE;
        if (flags & 0x400) kind |= KIND_BRIDGE;
    }
    const CObj* obj = static_cast<const CObj*>(item);
    const int32_t g = obj->graphic;
    // Just the blocking part is dropped, so an object with flag 0x200 can still be stood on. One
    // that had nothing else becomes 0 and gets no record.
    if (mode == StepMode::Passing &&
        (PassesThrough(g) || (item->IsDynamic() && obj->IsMovable()) || (flags & 0x20000000)))
        kind &= uint16_t(~KIND_BLOCKING);
    if (item->IsDynamic() && ((g >= 14662 && g <= 14692) || g == 130)) kind &= uint16_t(~KIND_BLOCKING);
    return kind;
}

// Sorts by bottom, then height (insertion sort: the tables are short and nearly in order).
void SortRecords(SurfaceRecord* t, int n) {
    // CheckStep depends on this order: at a blocking record it looks back through the earlier ones
    // for a surface, so whatever lies lower has to come first.
    for (int i = 1; i < n; ++i) {
        const SurfaceRecord r = t[i];
        int j = i - 1;
        while (j >= 0 && (t[j].bottom > r.bottom || (t[j].bottom == r.bottom && t[j].height > r.height))) {
            t[j + 1] = t[j];
            --j;
        }
        t[j + 1] = r;
    }
}

CPlayerMobile* Player() { return CObjectManager::Player(); }
int32_t Facing(const CMobile* m) { return m->lightId & 7; }
// The facing shares its byte with other bits, which are kept.
void SetFacing(CMobile* m, int32_t f) { m->lightId = uint8_t((m->lightId & ~7) | (f & 7)); }

void Send(const PacketBuffer& packet) { CClientSock::SendPacket(CApp::gameConnection, packet); }

// Gives up the pending steps. The packet goes out once while resyncSent stays set, however many
// mismatches follow; blocked makes RequestStep and ForcedStep drop their steps until it is
// cleared, as ResetToPosition does.
void Resynchronise() {
    if (!g_state.resyncSent) {
        uint8_t bytes[3];
        PacketBuffer packet(bytes);
        PacketManager::BuildWalkResync(packet);
        Send(packet);
        g_state.resyncSent = 1;
    }
    g_state.blocked = 1;
    g_state.shownPosition = 0;
    g_state.queueLength = 0;
}

// Leaves shownPosition alone. Removing the entry at shownPosition slides the next one into its
// place, but removing an earlier one obliges the caller to lower shownPosition by one.
void RemoveEntry(int i) {
    for (int k = i; k + 1 < g_state.queueLength; ++k) g_state.queue[k] = g_state.queue[k + 1];
    --g_state.queueLength;
}

// Container windows of items out of sight close as the player walks (the gump manager walks its
// list).
void CloseStaleContainers() { CGumpManager::CloseStaleContainers(); }

// Without a link the pointer counts as near, which means walking rather than running.
bool PointerNearCentre() { return g_links.pointerNearCentre ? g_links.pointerNearCentre() : true; }

// The facing the player will have after all queued steps, not the one now shown. A new step is
// compared with this to tell a turn from a step ahead.
int32_t LastDirection() {
    if (g_state.queueLength > 0) return g_state.queue[g_state.queueLength - 1].direction;
    const CPlayerMobile* p = Player();
    return p ? Facing(p) : 0;
}

// Steps 2 to 5 of an acknowledgement.
void Acknowledge(int32_t q) {
    int i = 0;
    while (i < g_state.queueLength && g_state.queue[i].sequence != q) ++i;
    if (i == g_state.queueLength) {
        Resynchronise();
        return;
    }
    WalkRequest& e = g_state.queue[i];
    // The centre follows the server's confirmation, whether or not the step has been shown.
    // ChooseStep relies on this when it skips acknowledged moves.
    if (e.IsMove()) {
        const CellOffset o = DirectionOffsets[e.direction & 7];
        MapManager::MoveCenter(o.dx, o.dy, e.z);
    }
    // An entry not yet shown is marked, and UpdatePlayerStep removes it when its step ends. A
    // shown one must be the oldest: with three entries and shownPosition 2, acknowledging entry 0
    // leaves two entries and shownPosition 1, while acknowledging entry 1 first means entry 0 was
    // passed over, so the queue is given up.
    if (i >= g_state.shownPosition) {
        e.acknowledged = 1;
    } else if (i == 0) {
        RemoveEntry(0);
        --g_state.shownPosition;
    } else {
        Resynchronise();
    }
}

// Queues an entry for facing f arriving at z; returns its sequence.
uint8_t Queue(int32_t f, int32_t z, int32_t running) {
    // The caller makes sure that queueLength is below QUEUE_SIZE, as nothing here checks it.
    WalkRequest& e = g_state.queue[g_state.queueLength];
    const CPlayerMobile* p = Player();
    e.sequence = uint8_t(g_state.sequence);
    e.acknowledged = 0;
    e.running = uint8_t(running);
    // Read before queueLength grows, or LastDirection would return this unfinished entry.
    e.previousDirection = uint8_t(LastDirection());
    e.time = Tick();
    e.z = int8_t(z);
    // Only a step straight ahead can fall, and only by 11 or more: from z 20 down to 9 is a fall,
    // down to 10 is not.
    e.falling = (f == e.previousDirection && p && p->z - z >= 11) ? 1 : 0;
    e.direction = uint8_t(f);
    ++g_state.queueLength;
    // After 255 comes 1, not 0, so 0 is used just for the first step after ResetToPosition.
    g_state.sequence = g_state.sequence + 1 > 255 ? 1 : g_state.sequence + 1;
    return e.sequence;
}

// The draw z on the reference cell: stairs, a fall, or the reference z.
int32_t DrawZAt(int32_t cx, int32_t cy, int32_t refZ, int32_t facing, int32_t phase, bool falling, int32_t elapsed,
                int32_t startZ, int32_t endZ, int32_t n) {
    if (InDrawWindow(cx, cy)) {
        // The first object whose top is at refZ decides. If it has flag 0x400 its slope gives the
        // z, even during a fall; if not, the search ends and the fall or refZ applies.
        for (CDrawItem* i = DrawMap_Head(cx, cy); i; i = i->next) {
            if (!i->IsObject() || !DrawMap_InCell(i, cx, cy) || i->GetTopZ() != refZ) continue;
            if (i->GetTileFlags() & 0x400) return StairsDrawZ(i, facing, phase);
            break;
        }
    }
    if (!falling) return refZ;
    if (elapsed < 2) return startZ;
    // A step of 2 ticks or fewer has no middle: it lands at once.
    if (n <= 2) return endZ;
    // The first ticks hold the start z and the rest fall evenly. From 30 to 8 in 12 ticks, tick 7
    // gives -22 * 5 / 10 + 30 = 19, and tick 12 would give 8. The test above keeps n - 2 from
    // being 0.
    return (endZ - startZ) * (elapsed - 2) / (n - 2) + startZ;
}

}  // namespace

WalkState& State() { return g_state; }
WalkLinks& Link() { return g_links; }

// While staminaFull is null, GatherSurfaces treats the stamina as not full, so creatures block.
void ConnectWalkLinks() {
    g_links.pointerNearCentre = MouseManager::IsNearViewCentre;
    g_links.staminaFull = [] {
        const CPlayerMobile* p = Player();
        return p && p->stamina == p->maxStamina;
    };
}

// ---- The step check ----

StepMode ChooseStepMode() {
    // A ghost is tested before a mount, and graphic 987 overrides both unless this is the god
    // client. Without a player the mode is Normal.
    const CPlayerMobile* p = Player();
    if (!p) return StepMode::Normal;
    StepMode mode = StepMode::Normal;
    if (p->IsGhost()) {
        mode = StepMode::Passing;
    } else if (p->IsMounted()) {
        const CItemObj* mount = p->Equipment(MOUNT_LAYER);
        if (mount && mount->graphic == FLAG80_MOUNT) mode = StepMode::Flag80;
    }
    if (!IsGodClient() && p->graphic == 987) mode = StepMode::Passing;
    return mode;
}

// Writes at most SURFACE_RECORDS records, unsorted, and returns their number. A cell outside the
// draw window gives 0, which CheckStep turns into a refusal since nothing there can carry the
// player.
int GatherSurfaces(SurfaceRecord* table, int32_t x, int32_t y, StepMode mode) {
    if (!InDrawWindow(x, y)) return 0;
    int n = 0;
    // The draw list from the item drawn last to the first.
    for (const CDrawItem* item = DrawMap_GetTopItem(x, y); item && n < SURFACE_RECORDS; item = item->prev) {
        if (item->IsEffect() || !DrawMap_InCell(item, x, y)) continue;
        if (item->IsMapTile()) {
            const int32_t id = MapManager::GetShownLandTile(item->x, item->y);
            // Such land gets no record at all: it neither blocks nor carries, so only objects can
            // hold the player on that cell.
            if (InvisibleLand(id)) continue;
            const uint32_t flags = TileData::Land(id).flags;
            uint16_t kind;
            if (mode == StepMode::Flag80) kind = (flags & 0x80) ? 7 : KIND_BLOCKING;
            else kind = (flags & 0x40) ? KIND_BLOCKING : 7;
            const int16_t bottom = int16_t(item->GetBaseZ()), top = int16_t(item->GetTopZ());
            table[n++] = {kind, bottom, top, int16_t(top - bottom), item};
        } else if (item->IsObject() && !item->IsMobile()) {
            const uint16_t kind = ObjectKind(item, mode);
            if (kind == 0) continue;
            const CObj* obj = static_cast<const CObj*>(item);
            // The top and the height are kept apart because CheckStep lands on the top, while
            // GetStepStartLimits takes bottom + height as the full rise of a bridge.
            table[n++] = {kind, item->z, int16_t(item->GetTopZ()), int16_t(obj->GetHeight()), item};
        }
    }
    // Creatures stand in the way on the large map only.
    if (MapManager::facet() != 0 || mode == StepMode::Passing) return n;
    // Only the creatures standing on the cell count: the placed objects of its index, which
    // holds neither carried nor out-of-range ones.
    const bool staminaFull = g_links.staminaFull && g_links.staminaFull();
    int32_t xs[3] = {x}, ys[3] = {y};
    int nx = 1, ny = 1;
    if (MapManager::viewCenterX() < MapManager::wrapWidth()) {
        // Near the seam an object keeps the unwrapped coordinate of its packet.
        const int32_t ww = MapManager::wrapWidth(), wh = MapManager::wrapHeight();
        // With a width of 5120, cell 5100 is also looked up as -20, and cell 5 as 5125. The same
        // is done for y, and each pair of coordinates is then searched.
        if (x >= ww - 64) xs[nx++] = x - ww;
        if (x < 64) xs[nx++] = x + ww;
        if (y >= wh - 64) ys[ny++] = y - wh;
        if (y < 64) ys[ny++] = y + wh;
    }
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            const std::vector<CObj*>* here = CObjectManager::ObjectsAt(xs[i], ys[j]);
            if (!here) continue;
            for (const CObj* o : *here) {
                if (n >= SURFACE_RECORDS) return n;
                if (!o->IsMobile() || !o->active) continue;
                const auto* m = static_cast<const CMobile*>(o);
                uint16_t kind = 0;
                if (mode == StepMode::Normal) {
                    // With full stamina the player pushes through creatures; otherwise each active
                    // one that is not a ghost blocks from its z to 16 above. In the Flag80 mode
                    // the kind stays 0, which both readers of the table pass over.
                    if (staminaFull || m->IsGhost()) continue;
                    kind = KIND_BLOCKING;
                }
                // A creature's record has no item, which is why GetStepStartLimits tests the
                // pointer before asking whether it is land.
                table[n++] = {kind, m->z, int16_t(m->z + 16), 16, nullptr};
            }
        }
    return n;
}

// Looks at the cell the step leaves, one step back from x, y, and finds how low the player's
// support lies and how high he can reach. On flat ground at z 0 this gives 0 and 2.
void GetStepStartLimits(int32_t& low, int32_t& high, int32_t x, int32_t y, int32_t z, int32_t d, StepMode mode) {
    low = -128;
    high = z;
    d &= 7;
    SurfaceRecord t[SURFACE_RECORDS];
    const int n = GatherSurfaces(t, x - DirectionOffsets[d].dx, y - DirectionOffsets[d].dy, mode);
    for (int i = 0; i < n; ++i) {
        const SurfaceRecord& r = t[i];
        if (r.item && r.item->IsMapTile()) {
            // Land above the player is not what he stands on. For land at or below him the edge he
            // crosses counts rather than the tile's top, so walking up a slope raises the reach.
            if (r.top > z) continue;
            const int32_t e = r.item->GetZAtEdge(d);
            if (e > low) low = e;
            if (e > high) high = e;
            continue;
        }
        if ((r.kind & KIND_BLOCKING) && r.top <= z && r.top > low) low = r.top;
        // Standing on a bridge object widens both limits to its whole extent: at z 5 on one with
        // bottom 0 and height 10, high becomes 10, then 12 with the last line, and low drops to 0
        // if it was above.
        if ((r.kind & KIND_BRIDGE) && r.top == z) {
            if (r.bottom + r.height > high) high = r.bottom + r.height;
            if (r.bottom < low) low = r.bottom;
        }
    }
    high += 2;
}

// The cell is the one entered, z the height the player comes from. On success outZ is the top he
// lands on, and on failure it is REFUSED.
bool CheckStep(int32_t x, int32_t y, int32_t z, int32_t d, int32_t& outZ) {
    const StepMode mode = ChooseStepMode();
    int32_t low, high;
    GetStepStartLimits(low, high, x, y, z, d, mode);

    SurfaceRecord t[SURFACE_RECORDS + 1];
    int n = GatherSurfaces(t, x, y, mode);
    SortRecords(t, n);
    // Added after the sort and in the extra slot, so that surfaces under the open sky are also
    // tested against a blocking record above them.
    t[n++] = END_MARK;

    // Distances are measured from the support found under the player when that lies above his z.
    if (low > z) z = low;
    int32_t floor = low, highestTop = -128, best = 1000000;
    outZ = REFUSED;
    for (int i = 0; i < n; ++i) {
        const SurfaceRecord& r = t[i];
        // Blocking records close the gaps from below. With low 0 and high 2, blocking ground at 0
        // and a roof with bottom 20 leave 20 free, so outZ is 0. A roof at 15 leaves too little;
        // its top then raises highestTop, the ground counts as covered under the end mark, and the
        // step is refused unless the roof's own top is in reach.
        if (!(r.kind & KIND_BLOCKING)) continue;
        // Room below this blocking thing: the nearest reachable top with 16 free above it.
        if (r.bottom - floor >= 16) {
            for (int j = i - 1; j >= 0; --j) {
                const SurfaceRecord& s = t[j];
                if (!(s.kind & (KIND_SURFACE | KIND_BRIDGE)) || s.top < highestTop || r.bottom - s.top < 16) continue;
                const bool reach =
                    ((s.kind & KIND_SURFACE) && s.top <= high) || ((s.kind & KIND_BRIDGE) && s.bottom <= high);
                if (!reach) continue;
                const int32_t distance = std::abs(z - s.top);
                if (distance < best) {
                    best = distance;
                    outZ = s.top;
                }
            }
        }
        if (r.top > floor) floor = r.top;
        if (r.top > highestTop) highestTop = r.top;
    }
    return outZ != REFUSED;
}

// ---- Walking ----

void Reset() {
    // The countdown outlives the reset because PathfindTo counts its calls across it.
    const int32_t countdown = g_state.pathfindCountdown;
    g_state = WalkState{};
    g_state.pathfindCountdown = countdown;
    CallRecord::note("WalkManager::Reset");
}

void SetServerFollow(bool on) { g_state.serverFollow = on ? 1 : 0; }

// May change f. True means something is to be queued: either a step with its z in outZ, or just a
// turn because f differs from the last direction. In the second case outZ holds no landing height.
bool ChooseStep(int32_t& f, int32_t& outZ, int32_t mayMove) {
    const int32_t last = LastDirection();
    if (!mayMove) return f != last;

    // The start: the view centre advanced by the queued moves not yet acknowledged.
    int32_t sx = MapManager::viewCenterX(), sy = MapManager::viewCenterY(), sz = MapManager::viewCenterZ();
    for (int i = 0; i < g_state.queueLength; ++i) {
        const WalkRequest& e = g_state.queue[i];
        // Acknowledged moves are already in the view centre, so adding them again would start the
        // check a cell too far.
        if (!e.IsMove() || e.acknowledged) continue;
        sx += DirectionOffsets[e.direction & 7].dx;
        sy += DirectionOffsets[e.direction & 7].dy;
        sz = e.z;
    }
    const bool wrap = MapManager::viewCenterX() < 5120;
    auto check = [&](int32_t d, int32_t& z) {
        int32_t tx = sx + DirectionOffsets[d].dx, ty = sy + DirectionOffsets[d].dy;
        if (wrap) {
            const int32_t ww = MapManager::wrapWidth(), wh = MapManager::wrapHeight();
            if (tx < 0) tx += ww;
            else if (tx >= ww) tx -= ww;
            if (ty < 0) ty += wh;
            else if (ty >= wh) ty -= wh;
        }
        return CheckStep(tx, ty, sz, d, z);
    };

    // Even directions run along one axis of the map and need a single check.
    if ((f & 1) == 0) {
        if (check(f, outZ)) return true;
        return f != last;
    }
    int32_t zd, zl, zr;
    const int32_t left = f - 1, right = (f + 1) & 7;
    const bool diagonal = check(f, zd);
    const bool okLeft = check(left, zl);
    const bool okRight = check(right, zr);
    // A diagonal needs both neighbouring cells open as well, so corners cannot be cut. Otherwise
    // the step slides along the obstacle, right before left: facing 1 with the diagonal shut
    // becomes 2 if that is open, else 0. The mask makes the right neighbour of 7 a 0.
    if (diagonal && okLeft && okRight) {
        outZ = zd;
        return true;
    }
    if (okRight) {
        f = right;
        outZ = zr;
        return true;
    }
    if (okLeft) {
        f = left;
        outZ = zl;
        return true;
    }
    return f != last;
}

void RequestStep(int32_t screenDirection, int32_t running, int32_t mayMove) {
    g_state.lastRequestTime = WallClock();
    if (g_state.blocked || g_state.queueLength >= QUEUE_SIZE || !CApp::gameConnection) return;
    // Screen directions 1 to 8 become facings 0 to 7. The double modulo also brings other values
    // into range: 0 gives 7 and 9 gives 0.
    int32_t f = ((screenDirection - 1) % 8 + 8) % 8;
    int32_t z = Player() ? Player()->z : 0;
    if (!ChooseStep(f, z, mayMove)) return;
    // -1 leaves the choice to the pointer: near the centre walks, further away runs. The AlwaysRun
    // option overrides any choice.
    if (running == -1) running = PointerNearCentre() ? 0 : 1;
    if (Option(BoolOption::AlwaysRun)) running = 1;
    running = running ? 1 : 0;
    // Queued before sending, since the packet carries the sequence assigned here.
    const uint8_t sequence = Queue(f, z, running);

    CPlayerMobile* p = Player();
    uint8_t bytes[7];
    PacketBuffer packet(bytes);
    PacketManager::BuildMoveRequest(packet, uint8_t(f | (running ? 0x80 : 0)), sequence, p ? p->TakeWalkKey() : 0);
    Send(packet);
    // Counts requests sent to the server. ForcedStep sends none and leaves it alone.
    ++g_state.unacknowledged;
    // The player walks away from the bank, and from containers out of its sight.
    if (CGump* bank = CGumpManager::BankBoxGump()) bank->Close();
    CloseStaleContainers();
}

namespace {
void StopFollowing() {
    CPlayerMobile* p = Player();
    if (!p || !g_state.following) return;
    p->AddOverheadText("Stopped following.", 0, 3, 0, false);
    g_state.following = 0;
}
}  // namespace

void MouseWalk(int32_t screenDirection, int32_t running) {
    StopFollowing();
    // Waits until all queued steps have been shown, so a held button does not pile up steps.
    if (!g_state.blocked && g_state.shownPosition == g_state.queueLength) RequestStep(screenDirection, running, 1);
}

void KeyWalk(int32_t screenDirection, uint32_t keyData, bool ctrl) {
    StopFollowing();
    // With this bit set the key waits like the mouse does. Without it a step may queue behind
    // others not yet shown, up to QUEUE_SIZE.
    if (keyData & (1u << 30)) {
        if (g_state.blocked || g_state.shownPosition != g_state.queueLength) return;
    }
    RequestStep(screenDirection, ctrl ? 1 : 0, 1);
}

void OnWalkAck(int32_t sequence) {
    CallRecord::note("WalkManager::OnWalkAck");  // the movement handlers' calls, for the order tests
    if (g_state.unacknowledged > 0) --g_state.unacknowledged;
    Acknowledge(sequence & 0xFF);
}

void ForcedStep(int32_t direction) {
    CallRecord::note("WalkManager::ForcedStep");  // the movement handlers' calls, for the order tests
    g_state.lastRequestTime = WallClock();
    if (g_state.blocked) return;
    // A direction byte above 7 names no direction: the step is ignored.
    if (direction < 0 || direction > 7) return;
    // This empties the queue, which gives the Queue call below its room.
    if (g_state.queueLength >= QUEUE_SIZE) Resynchronise();
    if (!CApp::gameConnection) return;
    int32_t f = direction;
    int32_t z = Player() ? Player()->z : 0;
    if (!ChooseStep(f, z, 1)) return;
    const uint8_t sequence = Queue(f, z, PointerNearCentre() ? 0 : 1);
    // No request is sent for this step, so it is acknowledged on the spot: the map centre moves
    // now and UpdatePlayerStep shows the step later.
    Acknowledge(sequence);
}

void ResetToPosition(int32_t flag, int32_t x, int32_t y, int32_t z) {
    CallRecord::note("WalkManager::ResetToPosition");  // the movement handlers' calls, for the order tests
    CPlayerMobile* p = Player();
    g_state.unacknowledged = 0;
    // Taken out of the draw list before his position changes and put back after the move.
    if (p && p->inList) p->RemoveFromDrawList();
    g_state.stepProgress = 0;
    g_state.sequence = 0;
    g_state.queueLength = 0;
    g_state.shownPosition = 0;
    PlayerStepOffsetX = PlayerStepOffsetY = 0;
    g_state.blocked = 0;
    // A flag of -1 keeps the map centre and puts the player back on it, which undoes steps shown
    // but never acknowledged. Any other flag moves both to the given position.
    if (flag == -1) {
        if (p) CObjectManager::MoveObject(p, int16_t(MapManager::viewCenterX()), int16_t(MapManager::viewCenterY()), p->z);
    } else {
        MapManager::SetCenter(x, y, z, MapManager::areaNumber());
        if (p) CObjectManager::MoveObject(p, int16_t(x), int16_t(y), int16_t(z));
    }
    if (!p) return;
    p->AddToDrawList();
    DirtyRect_FullScreen();
    ComputePlayerDrawZ();
    DrawManager::UpdateRoofLevel();
}

void PathfindTo(uint16_t x, uint16_t y, uint16_t z) {
    CallRecord::note("WalkManager::PathfindTo");  // the movement handlers' calls, for the order tests
    // After a search the counter is 20, so the next 18 calls return here and the 19th, which
    // brings it to 1, searches again.
    if (--g_state.pathfindCountdown > 1) return;
    g_state.pathfindCountdown = 20;
    CPlayerMobile* p = Player();
    char text[64];
    std::snprintf(text, sizeof text, "%d %d %d", int(x), int(y), int(z));
    if (p) p->AddOverheadText(text, 0, 0, 0, false);
    PathNode* goal = PathManager::FindPath(MapManager::viewCenterX(), MapManager::viewCenterY(),
                                           MapManager::viewCenterZ(), x, y, z, 500, 1);
    if (!goal) {
        PathManager::State().active = 0;
        return;
    }
    PathManager::HandOff(goal, p ? Facing(p) : 0);
    std::snprintf(text, sizeof text, "Pathfinding to %d, %d, %d.", int(x), int(y), int(z));
    if (p) p->AddOverheadText(text, 0, 0, 0, false);
}

// The offset for a of the n ticks in direction d. Direction 1 spans 44 pixels across, so 3 ticks
// of 8 give 44 * 3 / 8 = 16. The tables match the 22 pixels per cell in ComputePlayerDrawZ, so the
// view does not jump when the player changes cell.
void UpdateStepOffsets(int32_t d, int32_t a) {
    const int32_t n = g_state.framesPerStep > 0 ? g_state.framesPerStep : 1;
    static constexpr int8_t X[8] = {22, 44, 22, 0, -22, -44, -22, 0};
    static constexpr int8_t Y[8] = {-22, 0, 22, 44, 22, 0, -22, -44};
    PlayerStepOffsetX = X[d & 7] * a / n;
    PlayerStepOffsetY = Y[d & 7] * a / n;
}

// The top two flag bits turn the facing into one relative to the stairs: 0, 1 and 7 climb, 3 to 5
// descend, 2 and 6 cross at half height. For z 0 and height 20, climbing gives 10, then 15 in
// phase 1 and 20 in phase 2; descending gives 10, 5 and 0.
int32_t StairsDrawZ(const CDrawItem* stairs, int32_t facing, int32_t phase) {
    const int32_t z0 = stairs->z;
    const int32_t h = stairs->IsObject() ? static_cast<const CObj*>(stairs)->GetHeight() : 0;
    static constexpr int8_t TURN[4] = {0, -2, 2, -4};
    const int32_t r = (facing + TURN[(stairs->GetTileFlags() >> 30) & 3] + 8) & 7;
    if (r == 2 || r == 6 || (phase != 1 && phase != 2)) return z0 + h / 2;
    const bool up = r == 0 || r == 1 || r == 7;
    if (phase == 1) return up ? z0 + h - h / 4 : z0 + h / 4;
    return up ? z0 + h : z0;
}

// Also sets the view offset from the same z, at 4 pixels per unit of height, so the view rises and
// falls with the player. It reads the step offsets, so they must be up to date first.
int32_t ComputePlayerDrawZ() {
    CPlayerMobile* p = Player();
    if (!p) return 0;
    const int32_t w = MapManager::mapWidth();
    const int32_t viewX = 22 * (w + p->x - p->y) - (GraphicManager::getGameplayWindowCenterX() - 1) + PlayerStepOffsetX;

    int32_t cx = p->x, cy = p->y, refZ = p->z, facing = Facing(p), phase = g_state.stepProgress;
    // From the third tick the cell being entered is the reference. Facing is reversed and the
    // phase counts down, as if leaving that cell backwards: entering rising stairs of height 20 at
    // z 0 gives 5 at tick 3 and 10 at tick 4.
    if (g_state.stepProgress >= 3 && g_state.shownPosition < g_state.queueLength) {
        const WalkRequest& e = g_state.queue[g_state.shownPosition];
        cx += DirectionOffsets[e.direction & 7].dx;
        cy += DirectionOffsets[e.direction & 7].dy;
        refZ = e.z;
        facing = (facing + 4) & 7;
        phase = 4 - g_state.stepProgress;
    }
    const int32_t drawZ = DrawZAt(cx, cy, refZ, facing, phase, g_state.fallPending != 0, g_state.stepProgress,
                                  g_state.fallStartZ, g_state.fallEndZ, g_state.framesPerStep);
    p->drawZ = drawZ;
    const int32_t viewY = 22 * (p->x + p->y) - 4 * drawZ - (GraphicManager::getGameplayWindowCenterY() - 23) +
                          PlayerStepOffsetY;
    DrawManager::SetViewOffset(viewX, viewY);
    return drawZ;
}

int32_t ComputeCreatureDrawZ(CMobile* m) {
    const int32_t c = m->stepCountdown, n = m->GetMovesPerTile();
    int32_t cx = m->x, cy = m->y, refZ = m->z, facing = m->Direction(), phase = 0;
    // The countdown runs from n to 0. With n = 8, a count of 6 is phase 2 out of the old cell, and
    // a count of 2 is phase 2 seen backwards from the new one, whose coordinates the creature
    // already has.
    if (c > n / 2) {
        // The first half of a step: still in the cell it left.
        cx = m->previousX;
        cy = m->previousY;
        refZ = m->previousZ;
        phase = n - c;
    } else if (c > 0) {
        facing = (facing + 4) & 7;
        phase = c;
    }
    m->drawZ = DrawZAt(cx, cy, refZ, facing, phase, m->falling != 0, n - c, m->z + m->fallHeight, m->z, n);
    return m->drawZ;
}

void UpdatePlayerStep() {
    CallRecord::note("WalkManager::UpdatePlayerStep");
    CPlayerMobile* p = Player();
    if (!p || GraphicManager::DeathFadeStep != 0) return;
    WalkState& s = g_state;
    const bool haveEntry = s.shownPosition < s.queueLength;
    // The player's z changes only when the step ends, so the start of the fall stays the same on
    // each tick of it.
    if (haveEntry && s.queue[s.shownPosition].falling) {
        s.fallPending = 1;
        s.fallStartZ = p->z;
        s.fallEndZ = s.queue[s.shownPosition].z;
    } else {
        s.fallPending = 0;
    }
    if (p->inList) {
        // The standing flag changes only while the player is out of the draw list.
        if (s.queueLength == 0 && !p->standing) {
            p->RemoveFromDrawList();
            p->standing = 1;
            s.walkFrameCounter = 3;
            p->AddToDrawList();
        } else if (s.queueLength > 0 && p->standing) {
            p->RemoveFromDrawList();
            p->standing = 0;
            p->AddToDrawList();
        }
    }
    const int32_t oldX = p->x, oldY = p->y, oldZ = p->z;
    // With serverFollow on, a step is not shown before the server has acknowledged it.
    if (!haveEntry || (s.serverFollow && !s.queue[s.shownPosition].acknowledged)) return;

    p->StopAction();
    p->InvalidateLights();
    if (p->inList) p->RemoveFromDrawList();
    p->lastActivity = Tick();
    ++s.walkFrameCounter;
    ++s.stepProgress;
    const int32_t viewX = DrawManager::viewX, viewY = DrawManager::viewY;
    // A copy, because RemoveEntry may shift the queue while the entry is still needed below.
    const WalkRequest e = s.queue[s.shownPosition];

    // Frames per step from the body's row; a body past the table reads body 50, as creatures do.
    const int32_t body = p->graphic < GraphicManager::ANIM_INFO_BODIES ? p->graphic : 50;
    const GraphicManager::AnimInfo& info = GraphicManager::AnimInfoTable[body];
    int32_t n;
    // A mount halves the frames, even during a fall. On foot a fall adds 2 ticks for each full 11
    // of height: a drop of 30 adds 4.
    if (p->Equipment(MOUNT_LAYER)) n = (e.running ? info.runFrames : info.walkFrames) / 2;
    else if (s.fallPending) n = info.walkFrames + 2 * ((s.fallStartZ - s.fallEndZ) / 11);
    else n = e.running ? info.runFrames : info.walkFrames;
    // At least one tick per step: a mounted walk of 1 halves to 0.
    s.framesPerStep = n < 1 ? 1 : n;

    // An entry that is not a move ends on its first tick and just sets the facing.
    if (s.stepProgress >= s.framesPerStep || !e.IsMove()) {
        if (s.fallPending) {
            if (!p->IsGhost() && s.fallStartZ - s.fallEndZ >= 22) {
                p->AddOverheadText("ouch!", CApp::speechHue, CApp::speechFont, 0, false);
                const int32_t base = (p->graphic & 1) ? 331 : 340;
                PlaySoundIfOn(base + GetRandom(5), 0, 0);
            }
            s.fallPending = 0;
        }
        s.stepProgress = 0;
        s.running = e.running;
        SetFacing(p, e.direction);
        if (e.IsMove()) {
            CObjectManager::MoveObject(p, int16_t(p->x + DirectionOffsets[e.direction & 7].dx),
                                       int16_t(p->y + DirectionOffsets[e.direction & 7].dy), e.z);
        }
        // An acknowledged entry is done, and its removal brings the next one to shownPosition. Any
        // other stays behind shownPosition until Acknowledge removes it.
        if (s.queue[s.shownPosition].acknowledged) {
            RemoveEntry(s.shownPosition);
            CloseStaleContainers();
        } else {
            ++s.shownPosition;
        }
    }
    // When the step has ended, stepProgress is 0 and so are the offsets, since the player object
    // now stands in the new cell.
    UpdateStepOffsets(e.direction, s.stepProgress);
    ComputePlayerDrawZ();

    // How far the view moved in this tick, measured against the offset saved before
    // ComputePlayerDrawZ replaced it.
    const int32_t dx = viewX - DrawManager::viewX, dy = viewY - DrawManager::viewY;
    // The weather, the effects and the overhead texts move with the view.
    WeatherManager::Scroll(dx, dy);
    CGumpManager::ScrollEffects(dx, dy);
    if (dx != 0 || dy != 0) {
        // A small shift can reuse the picture by scrolling it; a shift of a screen width or half a
        // screen height redraws everything.
        if (std::abs(dx) < GraphicManager::screenWidth && std::abs(dy) < GraphicManager::screenHeight / 2)
            ScrollView(dx, dy);
        else
            DirtyRect_FullScreen();
        CGumpManager::RedrawBarks();
    }
    p->AddToDrawList();
    if (p->x != oldX || p->y != oldY || p->z != oldZ) DrawManager::UpdateRoofLevel();
}

}  // namespace WalkManager
