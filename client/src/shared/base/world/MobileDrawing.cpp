/*
 * Measures, draws and hit-tests creatures, the player and corpses from a shared choice of
 * animation frames. FigureOf turns an object's cell, height and step offset into an anchor in
 * world pixels, and FetchFor or FetchCorpse finds the frame that is then boxed, painted or tested
 * at that anchor. UpdateBounds has to run before Draw and the hit test, because it stores the
 * anchorRow at which small bodies are clipped, and the draw list takes its cellShift from there
 * too. Standing figures are drawn and hit-tested through one layer walk, ForEachDrawnLayer, so
 * that both see the same layers.
 */
#include "world/MobileDrawing.h"

#include <algorithm>

#include "app/ConfigOptions.h"
#include "app/DefTables.h"
#include "app/ServerConnection.h"
#include "app/multcli.h"
#include "gumps/Effects.h"
#include "world/AnimFrames.h"
#include "world/BackBuffer.h"
#include "world/MobileBounds.h"
#include "world/CircleTrans.h"
#include "world/DrawManager.h"
#include "world/MapManager.h"
#include "world/Mobiles.h"
#include "world/SeatedPose.h"
#include "world/TileData.h"
#include "world/WalkManager.h"
#include "world/thelightthingie.h"
#include "world/objects.h"

uint32_t GameViewPointerMobile = 0;
uint32_t StaffSelectedSerial = 0;

namespace {

constexpr int32_t MOUNT_LAYER = 25;
constexpr int32_t BACKPACK_LAYER = 21;
// Serves two tests: bodies from here up wear visible layers and are not clipped at their anchor
// line, and it is also the lowest animation number accepted for a worn layer.
constexpr int32_t FIRST_PERSON_BODY = 400;
constexpr int32_t LAST_ANIMATION = 999;
constexpr int32_t NO_FRAME_BODY = 1000;
constexpr uint16_t GHOST_HUE = 995;
constexpr uint8_t HIDDEN_FLAG = 0x80;
constexpr uint32_t LINKED_SERIAL = 0x80000000u;
constexpr uint32_t PARTIAL_HUE_TILE_FLAG = 0x40000;

// An item without a wearable picture, or the 0 that LayerAnimation gives for an empty layer, falls
// below 400, so this one test also covers "nothing to draw".
bool CountsAsLayerAnimation(int32_t a) { return a >= FIRST_PERSON_BODY && a <= LAST_ANIMATION; }

bool PlayerIsGhost() {
    const CPlayerMobile* p = CObjectManager::Player();
    return p && p->IsGhost();
}

// The "body.def" entry of a body, or null.
const DefEntry* BodyEntry(int32_t body) {
    const DefTable* t = DefTables::Get(DefTables::BODY);
    return t ? t->Find(body) : nullptr;
}

const DefEntry* CorpseEntry(int32_t body) {
    const DefTable* t = DefTables::Get(DefTables::CORPSE);
    return t ? t->Find(body) : nullptr;
}

int32_t ItemAnimation(const CItemObj& item) { return TileData::Item(item.TileId()).animation; }

// What the frame choice of one figure reads: its anchor (world pixels), its facing and state.
struct Figure {
    int32_t ax = 0, ay = 0;
    int32_t anchorRow = 0;
    int32_t direction = 0;
    bool mirrored = false;
    AnimMobileState state;
    uint32_t walkFrame = 0;
    int32_t actionFrame = -1;
    int32_t action = 0;
    bool running = false;
};

// One cell along x moves the column 22 pixels right and one along y moves it 22 left. The map
// width is added so that cells with y larger than x still give a positive column: with a width of
// 1000, x = 10 and y = 30 give 22 x 980 + 1 = 21561.
int32_t AnchorColumn(int32_t x, int32_t y) { return 22 * (MapManager::mapWidth() + x - y) + 1; }

Figure FigureOf(const CMobile& m) {
    Figure f;
    // The row leaves the step offset out, unlike ay, so the clip line stays put while the figure
    // slides. At x + y = 150 and drawZ = 10 it is 3300 - 40 + 20 = 3280.
    f.anchorRow = 22 * (m.x + m.y) - 4 * m.drawZ + 20;
    f.direction = m.Direction();
    f.mirrored = AnimMirrorTable[f.direction] != 0;
    f.state = m.AnimState();
    f.actionFrame = m.GetActionFrame();
    // Each repeat of a sequence shows the next action number, so the repeat index is part of the
    // action. ChooseMobileAction and CMobile::GetBodyBounds form the same sum.
    f.action = m.action + m.repeatIndex;
    if (m.IsPlayer()) {
        const WalkManager::WalkState& s = WalkManager::State();
        f.ax = AnchorColumn(m.x, m.y) + WalkManager::PlayerStepOffsetX;
        f.ay = f.anchorRow + WalkManager::PlayerStepOffsetY;
        f.walkFrame = uint32_t(s.walkFrameCounter);
        f.running = s.running != 0;
        // AnimState judges idleness by the creature's own countdown and queue. The player's steps
        // are kept in WalkManager, so its answer is replaced here.
        f.state.idle = s.stepProgress == 0 && s.queueLength == 0;
    } else {
        f.ax = AnchorColumn(m.x, m.y) - m.stepOffsetX;
        f.ay = f.anchorRow - m.stepOffsetY;
        f.walkFrame = uint32_t(m.frameCounter);
        f.running = m.running != 0;
    }
    return f;
}

// Works in two stages: the facing, counters and state choose a record and a frame number, then
// that frame is loaded. Callers tell the results apart, since a missing record, a frame past the
// count and an empty frame are treated differently by the bounds.
AnimFetch FetchFor(int32_t animation, const Figure& f, AnimFrame& out, int32_t& count) {
    int32_t record = 0, frame = 0;
    GetAnimFrame(animation, f.direction, f.walkFrame, f.actionFrame, f.action, f.running, record, frame, f.state);
    return FetchAnimFrame(record, frame, out, count);
}

// The box of a frame drawn with its anchor at (ax, ay).
KVRect FrameBox(const AnimFrame& a, bool mirrored, int32_t ax, int32_t ay) {
    // Mirroring swaps the parts left and right of the centre. With width 40, centreX 15 and ax =
    // 100 the box runs from 85 to 125, and mirrored from 75 to 115.
    const int32_t cx = mirrored ? a.width - a.centreX : a.centreX;
    KVRect r;
    r.left = ax - cx;
    r.right = r.left + a.width;
    r.top = ay - a.centreY - a.height;
    // A frame that ends above its anchor still gets a box reaching down to it, while one with a
    // negative centreY goes below: centreY = -6 gives a bottom of ay + 6.
    r.bottom = a.centreY >= 0 ? ay : ay - a.centreY;
    return r;
}

// Grows r to the union of both boxes; it can't shrink, so a small layer leaves the body's box as
// it was.
void Extend(KVRect& r, const KVRect& b) {
    r.left = std::min(r.left, b.left);
    r.top = std::min(r.top, b.top);
    r.right = std::max(r.right, b.right);
    r.bottom = std::max(r.bottom, b.bottom);
}

// A rectangle without area that still records where the figure stands.
KVRect EmptyAt(int32_t ax, int32_t ay) { return KVRect{ax, ay, ax, ay}; }

// The layer's item and the animation it draws on the figure (0 when none counts).
int32_t LayerAnimation(const CMobile& m, int32_t layer, bool player, const CItemObj*& item) {
    item = player ? m.Equipment(layer) : ShownLayerItem(m, layer);
    if (!item) return 0;
    if (player && IsLayerHidden(layer, m)) return 0;
    return layer == MOUNT_LAYER ? MountAnimation(*item) : ItemAnimation(*item);
}

// The bounds of a creature or the player (not seated). keep is set when they stay as they are.
KVRect FigureBounds(CMobile& m, bool player, bool& keep) {
    keep = false;
    const Figure f = FigureOf(m);
    // Written before the early returns, so a figure without a frame still has a current row and no
    // leftover cell shift when it is listed.
    m.anchorRow = f.anchorRow;
    m.cellShift = 0;
    if (m.graphic >= NO_FRAME_BODY) return EmptyAt(f.ax, f.ay);
    // A ghost borrows the frames of the body two numbers below its own: graphic 403 reads body
    // 401.
    const int32_t body = m.IsGhost() ? m.graphic - 2 : m.graphic;
    AnimFrame a;
    int32_t count = 0;
    const AnimFetch got = FetchFor(body, f, a, count);
    if (got == AnimFetch::NoRecord) return EmptyAt(f.ax, f.ay);
    m.animFrameCount = count;
    if (got == AnimFetch::PastCount) {
        // A creature whose frame number runs past the animation's count keeps its last rectangle,
        // whereas the player's collapses to its anchor.
        keep = !player;
        return EmptyAt(f.ax, f.ay);
    }
    if (got == AnimFetch::Empty) return EmptyAt(f.ax, f.ay);

    KVRect r = FrameBox(a, f.mirrored, f.ax, f.ay);
    // Height of the figure above its anchor, half of which is the room a shadow needs to the
    // right. A height of 60 with centreY 10 gives 70, hence 35 pixels.
    const int32_t h = a.height + std::max<int32_t>(a.centreY, 0);
    // Taken from the bare body frame, before the shadow and the layers widen the box, so neither
    // of them moves the figure to another cell.
    m.cellShift = CellShiftFor(r.right - f.ax);
    const bool shadowless = player ? ((m.statusFlags & HIDDEN_FLAG) || m.IsGhost()) : BodyHasNoShadow(body);
    if (!shadowless) r.right += h >> 1;

    if (m.graphic >= FIRST_PERSON_BODY) {
        for (int32_t layer = 1; layer <= MOUNT_LAYER; ++layer) {
            if (layer == BACKPACK_LAYER) continue;
            const CItemObj* item = nullptr;
            const int32_t anim = LayerAnimation(m, layer, player, item);
            if (!CountsAsLayerAnimation(anim)) continue;
            AnimFrame l;
            int32_t n = 0;
            if (FetchFor(anim, f, l, n) != AnimFetch::Ok) continue;
            KVRect b = FrameBox(l, f.mirrored, f.ax, f.ay);
            b.bottom = f.ay - l.centreY;
            // The mount casts its own shadow, even under a rider that casts none, so half its
            // width is kept free on the right.
            if (layer == MOUNT_LAYER) b.right += l.width / 2;
            Extend(r, b);
        }
    }
    return r;
}

// The clip of a creature's or corpse's drawing: small bodies stop at their anchor line, unless
// one of their large-creature pieces draws them.
KVRect FigureClip(const KVRect& dirty, int32_t graphic, int32_t anchorRow) {
    // The anchor row is a world coordinate and the clip a view one, hence the subtraction: row
    // 3280 with viewY 3000 stops the drawing at 280. HitTestFigure applies the same limit in world
    // pixels and must change with this.
    KVRect clip = dirty;
    if (graphic < FIRST_PERSON_BODY && !CBigMobComponent::drawingPiece)
        clip.bottom = std::min(clip.bottom, anchorRow - DrawManager::viewY);
    return clip;
}

// The highlight of a creature other than the player; used tells whether one applies.
uint16_t Highlight(const CMobile& m, bool& used) {
    used = false;
    uint16_t hue = 0;
    const uint32_t serial = m.serial();
    const CPlayerMobile* player = CObjectManager::Player();
    // The pointer serial is tested for 0 first, so that "nothing under the pointer" can't match a
    // mobile whose serial is 0.
    if ((CApp::targeting || CApp::warMode) && GameViewPointerMobile && GameViewPointerMobile == serial) {
        hue = GetNotorietyHue(&m);
        used = true;
    } else if (player && serial && (serial == player->combatantSerial || serial == player->hoveredStatusSerial)) {
        hue = GetNotorietyHue(&m);
        used = true;
    }
    if (m.statusFlags & HIDDEN_FLAG) {
        hue = GHOST_HUE;
        used = true;
    }
    // The connection whose packets are handled, else the game connection's entry.
    const ServerConnection* connection = ServerConnections::current();
    if (!connection && CApp::gameConnection) connection = ServerConnections::entryOf(CApp::gameConnection);
    if (connection && std::find(connection->serialSet.begin(), connection->serialSet.end(), serial) !=
                          connection->serialSet.end()) {
        hue = 8;
        used = true;
    }
    if (StaffSelectedSerial && serial == StaffSelectedSerial) {
        // Hue 8 can only have come from the serial set, as no notoriety has it. A selected mobile
        // therefore shows 368 when it is in that set and 53 when it is not.
        hue = hue == 8 ? 368 : 53;
        used = true;
    }
    return hue;
}

// The worn layers a person's standing figure draws, in its facing's order: for each, the item
// shown and the frame its animation gives (layer 21, layers hidden under another worn item,
// those under a raised hood and animations outside 400 to 999 are skipped). Stops, returning
// true, when visit returns true.
template <class Visit>
bool ForEachDrawnLayer(const CMobile& m, const Figure& f, bool player, Visit visit) {
    if (m.graphic < FIRST_PERSON_BODY) return false;
    const CItemObj* helm = m.Equipment(22);
    const bool hoodUp = helm && helm->displayGraphic == 8270;
    const int32_t* order = LayerDrawOrder[f.direction];
    // Starts at 1 because entry 0 of each row is the mount, which the callers handle before the
    // body.
    for (int32_t i = 1; i < 25; ++i) {
        const int32_t layer = order[i];
        if (layer == BACKPACK_LAYER) continue;
        const CItemObj* item = player ? m.Equipment(layer) : ShownLayerItem(m, layer);
        if (!item) continue;
        // Hiding is judged by the creature's own slots, so it applies when the item comes from
        // there. An item supplied by a linked corpse is not tested.
        if (m.Equipment(layer) == item && IsLayerHidden(layer, m)) continue;
        // Goes by the layer in the item's tile data, not by the slot it sits in, so it also
        // catches such items worn elsewhere.
        if (hoodUp && IsTiledataLayer11Or16(item)) continue;
        int32_t anim = ItemAnimation(*item);
        if (!CountsAsLayerAnimation(anim)) continue;
        // Graphic 401 has its own picture for this animation. Both numbers lie within 400 to 999,
        // so the range test before it holds for the replacement too.
        if (anim == 538 && m.graphic == 401) anim = 986;
        AnimFrame l;
        int32_t n = 0;
        if (FetchFor(anim, f, l, n) == AnimFetch::Ok && visit(*item, l)) return true;
    }
    return false;
}

// Paints from back to front: the body's shadow, the mount's shadow and the mount, the body, then
// the worn layers. All of them use the same anchor and clip.
void DrawFigure(CMobile& m, const KVRect& dirty, bool player) {
    const Figure f = FigureOf(m);
    const DefEntry* entry = BodyEntry(m.graphic);
    // An object's own hue wins; the value from "body.def" colours the body only when that hue is
    // 0.
    const uint16_t baseHue = entry && m.hue == 0 ? uint16_t(entry->value) : m.hue;
    if (m.graphic >= NO_FRAME_BODY) return;
    if (!player && !m.active) return;

    bool used = false;
    // The player gets no notoriety or selection hue. Being hidden is the one thing that recolours
    // its whole figure here.
    uint16_t highlight = player ? 0 : Highlight(m, used);
    const bool hidden = (m.statusFlags & HIDDEN_FLAG) != 0;
    if (player && hidden) {
        highlight = GHOST_HUE;
        used = true;
    }
    const bool ghostView = PlayerIsGhost();
    const KVRect clip = FigureClip(dirty, m.graphic, m.anchorRow);

    const int32_t body = m.IsGhost() ? m.graphic - 2 : m.graphic;
    AnimFrame a;
    int32_t count = 0;
    const AnimFetch got = FetchFor(body, f, a, count);
    // An empty frame also collapses the stored bounds, since nothing is painted in them. The other
    // failed results leave the bounds alone.
    if (got == AnimFetch::Empty) m.setBounds(EmptyAt(f.ax, f.ay));
    if (got != AnimFetch::Ok) return;
    uint16_t hue = used ? highlight : baseHue;
    // To a ghost player other bodies look grey even when highlighted. For worn layers the order is
    // the other way round, and the highlight comes first.
    if (!player && ghostView) hue = GHOST_HUE;

    const bool shadowless = player ? (hidden || m.IsGhost()) : BodyHasNoShadow(body);
    if (!shadowless) DrawAnimShadow(f.mirrored, f.ax, f.ay, clip, a);

    // The mount under the rider: its shadow, itself, then the rider's frame again.
    if (const CItemObj* mount = m.Equipment(MOUNT_LAYER)) {
        const DefEntry* mountEntry = BodyEntry(MountItemBody(mount->displayGraphic));
        uint16_t mountHue = mountEntry && mount->hue == 0 ? uint16_t(mountEntry->value) : mount->hue;
        if (ghostView) mountHue = GHOST_HUE;
        if (player && hidden) mountHue = GHOST_HUE;
        AnimFrame ma;
        int32_t n = 0;
        if (FetchFor(MountAnimation(*mount), f, ma, n) == AnimFetch::Ok) {
            DrawAnimShadow(f.mirrored, f.ax, f.ay, clip, ma);
            DrawAnimFrame(f.mirrored, mountHue, f.ax, f.ay, clip, ma);
        }
        // HitTestFigure repeats this second fetch with the same number, so that what is painted
        // and what can be hit remain the same frame.
        if (FetchFor(m.graphic, f, a, n) != AnimFetch::Ok) return;
    }
    DrawAnimFrame(f.mirrored, hue, f.ax, f.ay, clip, a);

    ForEachDrawnLayer(m, f, player, [&](const CItemObj& item, const AnimFrame& l) {
        uint16_t layerHue;
        if (used) layerHue = highlight;
        else if (ghostView) layerHue = GHOST_HUE;
        else {
            layerHue = item.hue;
            // Bit 15 tells the frame drawing that the tile has the partial hue flag: item hue 37
            // is passed on as 0x8025. Highlight and ghost hues go without the bit.
            if (TileData::Item(item.TileId()).flags & PARTIAL_HUE_TILE_FLAG) layerHue |= 0x8000;
        }
        DrawAnimFrame(f.mirrored, layerHue, f.ax, f.ay, clip, l);
        // False keeps the walk going, so that every layer is painted; the hit test returns true at
        // its first hit instead.
        return false;
    });
}

// True where the standing figure draws a pixel at the world point: the frames the drawing
// above draws (body, mount, the shown layers), inside the same clip; the shadow is no hit.
bool HitTestFigure(CMobile& m, int32_t wx, int32_t wy, bool player) {
    if (m.graphic >= NO_FRAME_BODY || (!player && !m.active)) return false;
    // The counterpart of FigureClip: a small body has no pixels at or below its anchor row unless
    // one of its pieces is being drawn.
    if (m.graphic < FIRST_PERSON_BODY && !CBigMobComponent::drawingPiece && wy >= m.anchorRow) return false;
    const Figure f = FigureOf(m);
    AnimFrame a;
    int32_t count = 0;
    if (FetchFor(m.IsGhost() ? m.graphic - 2 : m.graphic, f, a, count) != AnimFetch::Ok) return false;
    if (const CItemObj* mount = m.Equipment(MOUNT_LAYER)) {
        AnimFrame ma;
        if (FetchFor(MountAnimation(*mount), f, ma, count) == AnimFetch::Ok &&
            HitTestAnimFrame(wx, wy, f.mirrored, f.ax, f.ay, ma))
            return true;
        if (FetchFor(m.graphic, f, a, count) != AnimFetch::Ok) return false;
    }
    if (HitTestAnimFrame(wx, wy, f.mirrored, f.ax, f.ay, a)) return true;
    return ForEachDrawnLayer(m, f, player, [&](const CItemObj&, const AnimFrame& l) {
        return HitTestAnimFrame(wx, wy, f.mirrored, f.ax, f.ay, l);
    });
}

// ---- Corpses ----

struct CorpseFigure {
    int32_t ax = 0, ay = 0;
    int32_t anchorRow = 0;
    bool mirrored = false;
    int32_t body = 0;
};

CorpseFigure FigureOf(const CCorpse& c) {
    CorpseFigure f;
    f.ax = AnchorColumn(c.x, c.y);
    f.anchorRow = f.ay = 22 * (c.x + c.y) - 4 * c.z + 20;
    // The low three bits of lightId are the facing. Bit 7 is set by DeathLinkTable::End for
    // variant 0 and has to be masked off before the table is indexed.
    f.mirrored = AnimMirrorTable[c.lightId & 7] != 0;
    // For a corpse the amount field carries the number of the body that died.
    f.body = c.amount;
    return f;
}

// The direction goes in unmasked, with bit 7 still in it, unlike the masked value used for
// mirroring and layer order.
AnimFetch FetchCorpse(int32_t body, uint8_t direction, AnimFrame& out) {
    int32_t record = 0, frame = 0, count = 0;
    GetCorpseFrame(body, direction, record, frame);
    return FetchAnimFrame(record, frame, out, count);
}

}  // namespace

// ---- Tables ----

const int32_t LayerDrawOrder[8][25] = {
    {25, 5, 4, 3, 24, 13, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21, 20},
    {25, 5, 4, 3, 24, 13, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 21, 20, 2},
    {25, 5, 4, 3, 24, 13, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 21, 20, 2},
    {25, 20, 5, 4, 3, 24, 13, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21},
    {25, 5, 4, 3, 24, 13, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 21, 20, 2},
    {25, 5, 4, 3, 24, 13, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 21, 20, 2},
    {25, 5, 4, 3, 24, 13, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21, 20},
    {25, 5, 4, 3, 24, 13, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21, 20},
};

// Item 16034 is index 2 and gives body 204. The range test must come before the lookup, because
// the array has exactly 21 entries.
int32_t MountItemBody(int32_t g) {
    // Items 16032 to 16052 in order (16046 has no body of its own).
    static constexpr int32_t BODIES[] = {226, 228, 204, 210, 218, 219, 220, 116, 117, 114, 115,
                                         170, 171, 132, 200, 120, 121, 119, 118, 144, 122};
    if (g < 16032 || g > 16052) return 200;
    return BODIES[g - 16032];
}

// Undoes MountItemBody for seven bodies, such as 204 back to 16034. The default 16031 is outside
// that function's table and maps to 200 there.
int32_t MountItemForBody(int32_t body) {
    switch (body) {
    case 204: return 16034;
    case 210: return 16035;
    case 218: return 16036;
    case 219: return 16037;
    case 220: return 16038;
    case 226: return 16032;
    case 228: return 16033;
    default: return 16031;
    }
}

// Goes from item to body, through "body.def" to another body, and back to an item whose tile data
// names the animation. If the table turned body 116 into 204, item 16039 would be animated as item
// 16034.
int32_t MountAnimation(const CItemObj& mount) {
    const int32_t body = MountItemBody(mount.displayGraphic);
    if (BodyEntry(body)) {
        // The table pointer needs no test here, because BodyEntry finds an entry only in a table
        // that exists.
        const int32_t translated = DefTables::Get(DefTables::BODY)->Translate(body, 0);
        return TileData::Item(MountItemForBody(translated)).animation;
    }
    return ItemAnimation(mount);
}

const uint16_t NotorietyHues[7] = {0, 89, 63, 946, 946, 144, 34};

uint16_t GetNotorietyHue(const CMobile* m) {
    if (!m) return 0;
    const int32_t n = m->GetNotoriety();
    // The lower limit matters too: a negative stored value keeps its sign through the modulo and
    // would index before the table.
    return n >= 0 && n < 7 ? NotorietyHues[n] : 0;
}

bool IsTiledataLayer11Or16(const CItemObj* item) {
    if (!item) return false;
    const uint8_t layer = TileData::Item(item->TileId()).quality;
    return layer == 11 || layer == 16;
}

bool BodyHasNoShadow(int32_t body) {
    return body == 21 || body == 52 || body == 95 || body == 150 || body == 151 || body == 221;
}

CItemObj* ShownLayerItem(const CMobile& m, int32_t layer) {
    if (CItemObj* worn = m.Equipment(layer)) return worn;
    if (!(m.serial() & LINKED_SERIAL)) return nullptr;
    CItemObj* corpse = DeathLinkTable::FindCorpse(m.serial());
    // The type has to be checked before the cast below, because the lookup by serial returns a
    // plain item pointer.
    if (!corpse || !corpse->IsCorpse()) return nullptr;
    return static_cast<CCorpse*>(corpse)->LayerItem(layer);
}

// Looks at the slots alone, whatever the covering item's own picture. Only layer 11 depends on
// which graphic covers it.
bool IsLayerHidden(int32_t layer, const CContainerObj& m) {
    switch (layer) {
    case 3:
    case 4: return m.Equipment(24) != nullptr;
    case 13:
    case 19: return m.Equipment(22) != nullptr;
    case 11: {
        const CItemObj* hood = m.Equipment(22);
        return hood && hood->displayGraphic == 8270;
    }
    default: return false;
    }
}

// ---- The classes' bounds and drawing ----

void CMobile::UpdateBounds() {
    if (SeatedPose::IsSeated(this)) {
        setBounds(SeatedPose::Bounds(*this));
        return;
    }
    bool keep = false;
    KVRect r = FigureBounds(*this, IsPlayer(), keep);
    // Leaves before the widening, so the rectangle that stays still has the room added for effects
    // earlier.
    if (keep) return;
    // Room for the effects bound to it.
    if (!boundEffects.empty()) WidenForBoundEffects(BoundEffectSizesOf(*this), r, marginX, marginY);
    setBounds(r);
}

void CMobile::Draw(const KVRect& dirty) {
    if (SeatedPose::IsSeated(this)) {
        if (graphic < NO_FRAME_BODY && (active || IsPlayer())) SeatedPose::Draw(*this, dirty);
    } else {
        DrawFigure(*this, dirty, IsPlayer());
    }
    // The effects bound to it, over the figure.
    if (!boundEffects.empty()) DrawBoundEffects(*this, dirty);
}

// The seated branch repeats the conditions under which Draw paints a seated figure.
bool HitTestMobileAt(CMobile& m, int32_t wx, int32_t wy) {
    if (SeatedPose::IsSeated(&m))
        return m.graphic < NO_FRAME_BODY && (m.active || m.IsPlayer()) && SeatedPose::HitTestMobile(m, wx, wy) != 0;
    return HitTestFigure(m, wx, wy, m.IsPlayer());
}

void CMobile::InvalidateLights() {
    // An unlisted figure shows no light, so callers that move one must call this before taking it
    // off the list and again once it is back.
    if (!inList) return;
    for (int32_t layer = 0; layer <= MOUNT_LAYER; ++layer) {
        const CItemObj* worn = Equipment(layer);
        if (worn && IsLightSourceTile(worn->TileId())) thelightthingie::InvalidateLight(worn);
    }
    // The see-through circle travels with the player, so its area is repainted along with the
    // lights.
    if (IsPlayer() && Option(BoolOption::UseCircleTrans)) DirtyRect(&CircleTrans::GetBounds());
}

void CCorpse::UpdateBounds() {
    const CorpseFigure f = FigureOf(*this);
    anchorRow = f.anchorRow;
    cellShift = 0;
    AnimFrame a;
    // The body limit is tested first, so no frame is asked for a body of 1000 or more.
    if (f.body >= NO_FRAME_BODY || FetchCorpse(f.body, lightId, a) != AnimFetch::Ok) {
        setBounds(EmptyAt(f.ax, f.ay));
        return;
    }
    KVRect r = FrameBox(a, f.mirrored, f.ax, f.ay);
    cellShift = CellShiftFor(r.right - f.ax);
    if (f.body >= FIRST_PERSON_BODY) {
        // Corpses get neither shadow room nor a mount: the loop ends at layer 24.
        for (int32_t layer = 0; layer < MOUNT_LAYER; ++layer) {
            if (layer == BACKPACK_LAYER) continue;
            const CItemObj* item = LayerItem(layer);
            if (!item) continue;
            const int32_t anim = ItemAnimation(*item);
            AnimFrame l;
            if (!CountsAsLayerAnimation(anim) || FetchCorpse(anim, lightId, l) != AnimFetch::Ok) continue;
            KVRect b = FrameBox(l, f.mirrored, f.ax, f.ay);
            b.bottom = f.ay - l.centreY;
            Extend(r, b);
        }
    }
    setBounds(r);
}

void CCorpse::Draw(const KVRect& dirty) {
    const CorpseFigure f = FigureOf(*this);
    const DefEntry* entry = CorpseEntry(f.body);
    uint16_t hue = entry && this->hue == 0 ? uint16_t(entry->value) : this->hue;
    // While a death link stands, the dying creature is still shown in this place, and drawing the
    // corpse as well would show the body twice.
    if (f.body >= NO_FRAME_BODY || CObjectManager::IsDeathLinked(serial(), 0)) return;
    if (statusFlags & HIDDEN_FLAG) hue = GHOST_HUE;
    const KVRect clip = FigureClip(dirty, f.body, anchorRow);
    AnimFrame a;
    const AnimFetch got = FetchCorpse(f.body, lightId, a);
    if (got == AnimFetch::Empty) setBounds(EmptyAt(f.ax, f.ay));
    if (got != AnimFetch::Ok) return;
    const bool ghostView = PlayerIsGhost();
    DrawAnimFrame(f.mirrored, ghostView ? GHOST_HUE : hue, f.ax, f.ay, clip, a);
    if (f.body < FIRST_PERSON_BODY) return;
    // Takes the whole row, including the mount entry at its head, which is why layer 25 is skipped
    // inside the loop.
    for (const int32_t layer : LayerDrawOrder[lightId & 7]) {
        if (layer == BACKPACK_LAYER || layer == MOUNT_LAYER) continue;
        const CItemObj* item = LayerItem(layer);
        if (!item) continue;
        const int32_t anim = ItemAnimation(*item);
        if (!CountsAsLayerAnimation(anim)) continue;
        uint16_t layerHue = item->hue;
        if (TileData::Item(item->TileId()).flags & PARTIAL_HUE_TILE_FLAG) layerHue |= 0x8000;
        // Assigned after the partial hue bit, so the ghost hue replaces that as well.
        if (ghostView) layerHue = GHOST_HUE;
        AnimFrame l;
        if (FetchCorpse(anim, lightId, l) == AnimFetch::Ok) DrawAnimFrame(f.mirrored, layerHue, f.ax, f.ay, clip, l);
    }
}

// The table stores serials, not pointers, so the item is looked for among the contents each time.
// Null comes back for a layer out of range, an empty slot, or an item that has since left the
// corpse.
CItemObj* CCorpse::LayerItem(int32_t layer) const {
    if (layer < 0 || layer >= LAYER_TABLE_SIZE || layers[layer] == 0) return nullptr;
    for (CObj* o = contents.head; o; o = o->placed.next) {
        if (!o->IsDynamic()) continue;
        auto* item = static_cast<CItemObj*>(o);
        if (item->serial() == layers[layer]) return item;
    }
    return nullptr;
}
