/*
 * Draws a person sitting on a chair by composing a standing figure in a scratch buffer and bending
 * it through a lookup table as it is copied to the screen. IsSeated finds the chair and records
 * its table row; ChooseDirection, Bounds, Draw and HitTestMobile work from that row, so it must be
 * set for the same mobile first. Draw and HitTestMobile both go through RenderFigure, which clears
 * the buffer, places its corner and paints body and layers. Blit and HitTest read the buffer
 * through the same remap, so a hit matches the picture. The state is shared and holds one figure
 * at a time.
 */
#include "world/SeatedPose.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "app/ByteOrder.h"
#include "app/DefTables.h"
#include "app/ServerConnection.h"
#include "app/WinMain.h"
#include "app/multcli.h"
#include "world/AnimFrames.h"
#include "world/DrawManager.h"
#include "world/MapManager.h"
#include "world/MobileDrawing.h"
#include "world/Mobiles.h"
#include "world/SkipDrawHandler.h"
#include "world/TileData.h"
#include "world/WalkManager.h"
#include "world/objects.h"

namespace SeatedPose {

// Graphic 0 ends the table and stops FindChair, so new rows go before it, and CHAIR_COUNT leaves
// it out. The low four bits of a mask allow directions 0, 2, 4 and 6: 0x5 allows 0 and 4, 0xA
// allows 2 and 6. Bit 0x10 refuses the seat while steps are queued.
const Chair ChairTable[CHAIR_COUNT + 1] = {
    {2862, 0x4, 6, 6, 0},     {2863, 0x2, 6, 6, 0},     {2894, 0x2, 0, 0, 0},     {2895, 0x4, 0, 0, 0},
    {2898, 0x2, 0, 0, 0},     {2899, 0x4, 0, 0, 0},     {2902, 0x2, 4, 4, 0},     {2903, 0x4, 4, 4, 0},
    {2906, 0x2, 8, 8, 0},     {2907, 0x4, 8, 8, 0},     {4632, 0x4, 4, 4, 0},     {4633, 0x2, 4, 4, 0},
    {2896, 0x1, 0, 0, 1},     {2897, 0x8, 0, 0, 1},     {2900, 0x1, 0, 0, 1},     {2901, 0x8, 0, 0, 1},
    {2904, 0x8, 0, 8, 1},     {2905, 0x1, 0, 8, 1},     {2908, 0x1, 0, 8, 1},     {2909, 0x8, 0, 8, 1},
    {4634, 0x1, 0, 8, 3},     {4635, 0x8, 0, 8, 3},     {2866, 0x4, 0, 0, 0},     {2867, 0x2, 0, 0, 0},
    {5415, 0x2, 0, 0, 0},     {1113, 0x5, 2, 2, 0},     {1114, 0xA, 2, 2, 0},     {1115, 0x5, 2, 2, 0},
    {1116, 0xA, 2, 2, 0},     {2860, 0xA, 2, 2, 0},     {2861, 0x5, 2, 2, 0},     {15871, 0x5, 2, 2, 0},
    {15872, 0xA, 2, 2, 0},    {2911, 0xA, 3, 14, 0},    {2912, 0xA, 3, 14, 0},    {2913, 0xA, 3, 14, 0},
    {2914, 0xA, 3, 10, 0},    {2915, 0xA, 3, 10, 0},    {2916, 0xA, 3, 10, 0},    {2917, 0x5, 3, 10, 0},
    {2918, 0x5, 3, 10, 0},    {2919, 0x5, 3, 10, 0},    {2920, 0x5, 3, 10, 0},    {2921, 0x5, 3, 10, 0},
    {2922, 0x5, 3, 10, 0},    {2961, 0x4, 6, 6, 0},     {2962, 0x4, 6, 6, 0},     {2963, 0x2, 6, 6, 0},
    {2964, 0x2, 6, 6, 0},     {7623, 0xA, 3, 10, 0},    {7624, 0xA, 3, 10, 0},    {7625, 0xA, 3, 10, 0},
    {7626, 0x5, 3, 10, 0},    {7627, 0x5, 3, 10, 0},    {7628, 0x5, 3, 10, 0},    {7629, 0xA, 3, 10, 0},
    {7630, 0xA, 3, 10, 0},    {7631, 0xA, 3, 10, 0},    {7632, 0x5, 3, 10, 0},    {7633, 0x5, 3, 10, 0},
    {7634, 0xA, 3, 10, 0},    {4604, 0xF, 2, 7, 0},     {2602, 0xF, -4, -4, 0},   {2603, 0xF, -8, -8, 0},
    {3315, 0x1A, 2, 8, 0},    {3316, 0x1A, 2, 8, 0},    {3318, 0x15, 2, 8, 0},    {3319, 0x15, 2, 8, 0},
    {6001, 0x1F, 0, 0, 0},    {6006, 0x1F, 0, 0, 0},    {6009, 0x1F, 0, 0, 0},    {0, 0, 0, 0, 0},
};

// One row for each facing, painted from left to right, so a later layer covers an earlier one.
// RenderFigure starts at index 1 and so passes over the leading 25. Row 3 paints layer 20 first,
// beneath the others, where the remaining rows paint it near the end.
const int32_t SeatedLayerDrawOrder[8][25] = {
    {25, 5, 4, 3, 24, 19, 13, 8, 9, 14, 15, 7, 23, 17, 22, 12, 10, 11, 16, 18, 1, 2, 21, 20, 6},
    {25, 5, 4, 3, 24, 19, 13, 8, 9, 14, 15, 7, 23, 17, 22, 12, 10, 11, 16, 18, 1, 21, 20, 2, 6},
    {25, 5, 4, 3, 24, 19, 13, 8, 9, 14, 15, 7, 23, 17, 22, 12, 10, 11, 16, 18, 1, 21, 20, 2, 6},
    {25, 20, 5, 4, 3, 24, 19, 13, 8, 9, 14, 15, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21},
    {25, 5, 4, 3, 24, 19, 13, 8, 9, 14, 15, 7, 23, 17, 22, 12, 10, 11, 16, 18, 1, 21, 20, 6, 2},
    {25, 5, 4, 3, 24, 19, 13, 8, 9, 14, 15, 7, 23, 17, 22, 12, 10, 11, 16, 18, 1, 21, 20, 6, 2},
    {25, 5, 4, 3, 24, 19, 13, 8, 9, 14, 15, 7, 23, 17, 22, 12, 10, 11, 16, 18, 1, 2, 21, 20, 6},
    {25, 5, 4, 3, 24, 19, 13, 8, 9, 14, 15, 7, 23, 17, 22, 12, 10, 11, 16, 18, 1, 2, 21, 20, 6},
};

namespace {

constexpr int32_t FIGURE_PIXELS = FIGURE_WIDTH * FIGURE_HEIGHT;
constexpr int32_t MOUNT_LAYER = 25;
constexpr int32_t BACKPACK_LAYER = 21;
constexpr uint16_t GHOST_HUE = 995;
constexpr uint8_t HIDDEN_FLAG = 0x80;
constexpr int32_t SEE_HIDDEN_BODY = 987;

// The scratch the bounds, drawing and hit test share.
struct State {
    // Row in ChairTable, or -1 for none; it outlives the call that set it.
    int chair = -1;
    // The standing figure before the remap; a pixel of 0 is transparent.
    std::array<uint16_t, FIGURE_PIXELS> figure{};
    // Top left corner of the figure in view pixels, before the chair's vertical offset is added.
    int32_t cornerX = 0, cornerY = 0;
    int32_t direction = 0;
};
State g_state;

// The four remap tables, built on first use.
int32_t BuildEntry(int table, int32_t r, int32_t c) {
    // The result is the figure pixel that the output pixel at row r, column c takes its colour
    // from, so subtracting from r moves the picture down.
    int32_t sr = 0, sc = 0;
    const int32_t k = r - 56;
    switch (table) {
    case 0:
        // Directions 0 and 6 keep their shape and move 26 rows down and 3 columns sideways: output
        // row 100 shows figure row 74.
        sr = r - 26;
        sc = c - 3;
        break;
    case 3:
        sr = r - 26;
        sc = c + 3;
        break;
    default: {
        const int32_t side = table == 1 ? -1 : 1;
        if (r < 56) {
            sr = r - 12;
            sc = c;
        } else if (r < 72) {
            // Sixteen output rows span the twenty figure rows 44 to 63 by leaving out each fifth
            // one, while the columns slide by up to 7. Row 60 has k = 4 and reads row 44 + 4 + 1 =
            // 49, two columns over. The bands join up: row 55 reads 43 and row 72 reads 64.
            sr = 44 + k + k / 4;
            sc = c + side * (k / 2);
        } else {
            sr = r - 8;
            sc = c + side * 8;
        }
    }
    }
    // Rows above the figure read pixel 0, its top left corner; columns past an edge repeat the
    // edge column.
    if (sr < 0) return 0;
    sr = std::min(sr, FIGURE_HEIGHT - 1);
    sc = std::clamp(sc, 0, FIGURE_WIDTH - 1);
    return sr * FIGURE_WIDTH + sc;
}

const std::vector<int32_t>& Tables() {
    // Built once, on the first call, as one flat array ordered by table, row and column. Blit and
    // HitTest pick the table by direction / 2.
    static const std::vector<int32_t> tables = [] {
        std::vector<int32_t> t(size_t(4 * FIGURE_PIXELS));
        for (int table = 0; table < 4; ++table)
            for (int32_t r = 0; r < FIGURE_HEIGHT; ++r)
                for (int32_t c = 0; c < FIGURE_WIDTH; ++c)
                    t[size_t(table * FIGURE_PIXELS + r * FIGURE_WIDTH + c)] = BuildEntry(table, r, c);
        return t;
    }();
    return tables;
}

int FindChair(int32_t graphic) {
    for (int i = 0; ChairTable[i].graphic != 0; ++i)
        if (ChairTable[i].graphic == graphic && ChairTable[i].mask != 0) return i;
    return -1;
}

bool Stepping(const CMobile& m) {
    if (m.stepCountdown != 0 || m.queuedSteps > 0) return true;
    return m.IsPlayer() && WalkManager::State().stepProgress != 0;
}

// The chair object of the current row in the mobile's cell, or null.
CObj* ChairObject(const CMobile& m) {
    if (g_state.chair < 0) return nullptr;
    for (CDrawItem* i = DrawMap_Head(m.x, m.y); i; i = i->next) {
        if (!i->IsObject() || i->IsMobile() || i->x != m.x || i->y != m.y || std::abs(i->z - m.z) > 1) continue;
        auto* o = static_cast<CObj*>(i);
        // Compares table rows, since the state keeps the row and not the object; the first match
        // in the cell's list is taken.
        if (FindChair(o->TileId()) == g_state.chair) return o;
    }
    return nullptr;
}

bool SeesHidden() {
    const CPlayerMobile* p = CObjectManager::Player();
    return IsGodClient() || (p && p->graphic == SEE_HIDDEN_BODY);
}

bool PlayerIsGhost() {
    const CPlayerMobile* p = CObjectManager::Player();
    return p && p->IsGhost();
}

int32_t BodyThroughDef(int32_t body) {
    const DefTable* t = DefTables::Get(DefTables::BODY);
    return t && t->Find(body) ? t->Translate(body, 0) : body;
}

// The standing frame a seated figure is made of: action 25 facing 0 or 6, else 4; frame 0.
AnimFetch SeatedFrame(int32_t animation, int32_t direction, AnimFrame& out, int32_t& count) {
    // Five records make up one action, so direction 2 reads 20 past the animation's first record
    // and direction 6 reads 125 past it, each plus the direction's offset.
    const int32_t action = direction == 0 || direction == 6 ? 25 : 4;
    int32_t record = AnimFirstRecord(AnimLayout::Person, animation) + 5 * action + AnimDirectionOffset[direction & 7];
    if (record < 0) record = -1;
    return FetchAnimFrame(record, 0, out, count);
}

struct Anchor {
    int32_t x = 0, y = 0;
};

Anchor AnchorOf(CMobile& m) {
    // Also stores the anchor row in the mobile. With x + y = 30 and drawZ = 5 it is 660 - 20 + 20
    // = 660. The player's step offsets are added below, those of others subtracted.
    m.anchorRow = 22 * (m.x + m.y) - 4 * m.drawZ + 20;
    Anchor a;
    a.x = 22 * (MapManager::mapWidth() + m.x - m.y) + 1;
    if (m.IsPlayer()) {
        a.x += WalkManager::PlayerStepOffsetX;
        a.y = m.anchorRow + WalkManager::PlayerStepOffsetY;
    } else {
        a.x -= m.stepOffsetX;
        a.y = m.anchorRow - m.stepOffsetY;
    }
    return a;
}

KVRect FrameBox(const AnimFrame& f, bool mirrored, const Anchor& a) {
    // A mirrored frame has its centre measured from the other edge. The box reaches down to the
    // anchor even when the frame ends above it: centreY 5 gives a bottom of a.y, centreY -3 gives
    // a.y + 3.
    const int32_t cx = mirrored ? f.width - f.centreX : f.centreX;
    KVRect r{a.x - cx, a.y - f.centreY - f.height, a.x - cx + f.width, f.centreY >= 0 ? a.y : a.y - f.centreY};
    return r;
}

// Renders the seated figure (body and layers) with its corner for the view; false when the body
// frame stands in the way. The highlight is used when set.
bool RenderFigure(CMobile& m, int32_t direction, const Anchor& anchor, bool useHighlight, uint16_t highlight) {
    const bool player = m.IsPlayer();
    const bool mirrored = AnimMirrorTable[direction] != 0;
    const int32_t body = BodyThroughDef(m.graphic);
    AnimFrame f;
    int32_t count = 0;
    const AnimFetch got = SeatedFrame(body, direction, f, count);
    if (got == AnimFetch::Empty && count > 0) m.setBounds(KVRect{anchor.x, anchor.y, anchor.x, anchor.y});
    if (got != AnimFetch::Ok) return false;
    const DefTable* defs = DefTables::Get(DefTables::BODY);
    const DefEntry* entry = defs ? defs->Find(m.graphic) : nullptr;
    // The table's hue counts only when the mobile has none of its own; the ghost hue replaces
    // either, and a highlight replaces them all.
    uint16_t hue = entry && m.hue == 0 ? uint16_t(entry->value) : m.hue;
    const bool ghostDiffers = PlayerIsGhost() != m.IsGhost();
    if (ghostDiffers) hue = GHOST_HUE;
    if (useHighlight) hue = highlight;

    // The buffer still holds the last figure drawn or hit-tested, so it is emptied before the body
    // goes in, and the body goes in before the layers that cover it.
    ClearFigure();
    SetCorner(anchor.x - DrawManager::viewX - FIGURE_ANCHOR_X, anchor.y - DrawManager::viewY - FIGURE_ANCHOR_Y,
              direction);
    RenderFrame(hue, mirrored, f);

    // The player's layers follow the chosen sitting direction, those of others the mobile's own
    // facing. The facing indexes the order tables unmasked, so it must be 0 to 7.
    const int32_t facing = m.Direction();
    const int32_t* order = SeatedLayerDrawOrder[facing];
    if (player) {
        order = LayerDrawOrder[direction];
    } else {
        const CItemObj* l13 = m.Equipment(13);
        const CItemObj* l19 = m.Equipment(19);
        if ((l13 && TileData::Item(l13->TileId()).animation == 538) ||
            (l19 && TileData::Item(l19->TileId()).animation == 528))
            order = LayerDrawOrder[facing];
    }
    const CItemObj* hood = m.Equipment(22);
    const bool hoodUp = hood && hood->displayGraphic == 8270;
    for (int32_t i = 1; i < 25; ++i) {
        const int32_t layer = order[i];
        if (layer == BACKPACK_LAYER) continue;
        const CItemObj* item = m.Equipment(layer);
        if (!item || IsLayerHidden(layer, m) || (hoodUp && IsTiledataLayer11Or16(item))) continue;
        const ItemTileRow& row = TileData::Item(item->TileId());
        int32_t anim = row.animation;
        if (anim < 400 || anim > 999) continue;
        if (anim == 538 && m.graphic == 401) anim = 986;
        // Bit 0x8000 asks RenderFrame to recolour grey pixels only: hue 0x21 becomes 0x8021. It is
        // added only when neither a highlight nor the ghost hue applies.
        uint16_t layerHue = item->hue;
        if (useHighlight) layerHue = highlight;
        else if (ghostDiffers) layerHue = GHOST_HUE;
        else if (row.flags & 0x40000) layerHue |= 0x8000;
        AnimFrame l;
        int32_t n = 0;
        if (SeatedFrame(anim, direction, l, n) == AnimFetch::Ok) RenderFrame(layerHue, mirrored, l);
    }
    return true;
}

}  // namespace

int32_t RemapEntry(int table, int32_t row, int32_t column) {
    if (table < 0 || table > 3 || row < 0 || row >= FIGURE_HEIGHT || column < 0 || column >= FIGURE_WIDTH) return 0;
    return Tables()[size_t(table * FIGURE_PIXELS + row * FIGURE_WIDTH + column)];
}

int CurrentChair() { return g_state.chair; }
// A row outside the table, the end row included, becomes -1, so the lookups that test only for a
// negative row stay in range.
void SetCurrentChair(int row) { g_state.chair = row >= 0 && row < CHAIR_COUNT ? row : -1; }

// The row found becomes the current chair, even when the seat is then refused for queued steps. A
// false answer does not reset it, so the row describes this mobile only after a true one.
bool IsSeated(const CMobile* m) {
    if (!m || !m->inList || m->graphic < 400 || m->graphic > 999 || m->IsGhost()) return false;
    if (m->stepCountdown != 0 || m->Equipment(MOUNT_LAYER)) return false;
    if (m->IsPlayer() && WalkManager::State().stepProgress != 0) return false;
    // The step countdown and the player's step progress were refused above, so here only queued
    // steps can make this true.
    const bool stepping = Stepping(*m);
    for (CDrawItem* i = DrawMap_Head(m->x, m->y); i; i = i->next) {
        if (!i->IsObject() || i->IsMobile() || i->x != m->x || i->y != m->y || std::abs(i->z - m->z) > 1) continue;
        const int row = FindChair(static_cast<CObj*>(i)->TileId());
        if (row < 0) continue;
        g_state.chair = row;
        if ((ChairTable[row].mask & 0x10) && stepping) continue;
        return true;
    }
    return false;
}

int32_t ChooseDirection(int32_t direction) {
    const int32_t mask = g_state.chair >= 0 ? ChairTable[g_state.chair].mask : 0;
    const int32_t d = direction & 7;
    // Takes the nearest allowed even direction, the higher side first. Direction 3 with mask 0x4
    // tries 3, which is odd, then 4, whose bit 2 is set. Direction 6 with mask 0x5 passes over 6,
    // 7 and 5 and wraps round to 0.
    static constexpr int32_t TRIES[7] = {0, 1, -1, 2, -2, 3, -3};
    for (const int32_t t : TRIES) {
        const int32_t c = (d + t) & 7;
        if (!(c & 1) && (mask & (1 << (c / 2)))) return c;
    }
    // Reached when only the opposite direction is allowed, as direction 0 with mask 0x4 gives 4,
    // or when there is no chair and the mask is 0.
    return (d - 4) & 7;
}

KVRect Bounds(CMobile& m) {
    const int32_t direction = ChooseDirection(m.Direction());
    const Anchor a = AnchorOf(m);
    const KVRect empty{a.x, a.y, a.x, a.y};
    m.cellShift = 0;
    const bool player = m.IsPlayer();
    if (!player && (m.statusFlags & HIDDEN_FLAG) && !SeesHidden()) return empty;
    const bool mirrored = AnimMirrorTable[direction] != 0;
    const int32_t body = player ? BodyThroughDef(m.graphic) : m.graphic;
    AnimFrame f;
    int32_t count = 0;
    const AnimFetch got = SeatedFrame(body, direction, f, count);
    if (got == AnimFetch::NoRecord) return empty;
    m.animFrameCount = count;
    // With no frames counted, the bounds already held are kept; the other failures give an empty
    // box at the anchor.
    if (count == 0) return m.bounds();
    if (got != AnimFetch::Ok) return empty;
    KVRect r = FrameBox(f, mirrored, a);
    for (int32_t layer = 1; layer <= MOUNT_LAYER; ++layer) {
        if (layer == BACKPACK_LAYER) continue;
        const CItemObj* item = m.Equipment(layer);
        if (!item || (player && IsLayerHidden(layer, m))) continue;
        const int32_t anim = TileData::Item(item->TileId()).animation;
        if (anim < 400 || anim > 999) continue;
        AnimFrame l;
        int32_t n = 0;
        if (SeatedFrame(anim, direction, l, n) != AnimFetch::Ok) continue;
        const KVRect b = FrameBox(l, mirrored, a);
        r.left = std::min(r.left, b.left);
        r.top = std::min(r.top, b.top);
        r.right = std::max(r.right, b.right);
        r.bottom = std::max(r.bottom, b.bottom);
    }
    // The boxes come from the frames as they stand, before the remap and the chair's offset move
    // the picture; the larger margin below leaves some room for the shift down.
    return KVRect{r.left - 16, r.top - 16, r.right + 16, r.bottom + 32};
}

void Draw(CMobile& m, const KVRect& dirty) {
    const int32_t direction = ChooseDirection(m.Direction());
    const Anchor a = AnchorOf(m);
    // Later tests overwrite earlier ones: the hidden hue gives way to the pointer's notoriety hue,
    // that to 8 for a serial in the set, and staff selection comes last. A selected mobile gets
    // 53, or 368 when it already had 8.
    bool used = false;
    uint16_t highlight = 0;
    if (m.IsPlayer()) {
        if (m.statusFlags & HIDDEN_FLAG) {
            highlight = GHOST_HUE;
            used = true;
        }
    } else {
        if (m.statusFlags & HIDDEN_FLAG) {
            if (!SeesHidden()) return;
            highlight = GHOST_HUE;
            used = true;
        }
        if (GameViewPointerMobile && GameViewPointerMobile == m.serial()) {
            highlight = GetNotorietyHue(&m);
            used = true;
        }
        const ServerConnection* c = ServerConnections::current();
        if (!c && CApp::gameConnection) c = ServerConnections::entryOf(CApp::gameConnection);
        if (c && std::find(c->serialSet.begin(), c->serialSet.end(), m.serial()) != c->serialSet.end()) {
            highlight = 8;
            used = true;
        }
        if (StaffSelectedSerial && m.serial() == StaffSelectedSerial) {
            highlight = highlight == 8 ? 368 : 53;
            used = true;
        }
    }
    // On false the buffer was not refilled, so copying it would show the previous figure.
    if (!RenderFigure(m, direction, a, used, highlight)) return;
    Blit(dirty, ChairObject(m));
}

uint16_t HitTestMobile(CMobile& m, int32_t px, int32_t py) {
    if (!m.IsPlayer() && (m.statusFlags & HIDDEN_FLAG) && !SeesHidden()) return 0;
    const int32_t direction = ChooseDirection(m.Direction());
    const Anchor a = AnchorOf(m);
    // The buffer may hold another mobile's figure, so this one is painted first. The result is its
    // colour without highlight, or 0 for a miss.
    if (!RenderFigure(m, direction, a, false, 0)) return 0;
    return HitTest(px, py);
}

void ClearFigure() { g_state.figure.fill(0); }

uint16_t FigurePixel(int32_t column, int32_t row) {
    if (column < 0 || column >= FIGURE_WIDTH || row < 0 || row >= FIGURE_HEIGHT) return 0;
    return g_state.figure[size_t(row * FIGURE_WIDTH + column)];
}

void SetCorner(int32_t x, int32_t y, int32_t direction) {
    g_state.cornerX = x;
    g_state.cornerY = y;
    g_state.direction = direction & 7;
}

void RenderFrame(uint16_t hue, bool mirrored, const AnimFrame& f) {
    if (!f.runs) return;
    // Hues count from 1 in the low 14 bits: hue 995 reads index 994, hue 0 leaves the palette's
    // own colours, and a value above 3000 falls back to index 0.
    int32_t index = (hue & 0x3FFF) - 1;
    if (index > 2999) index = 0;
    const uint16_t* colors = HueColors(index < 0 ? 0 : index);
    const bool plain = (hue & 0x3FFF) == 0, partial = (hue & 0x8000) != 0;
    for (const uint8_t* q = f.runs; q + 4 <= f.runsEnd;) {
        const AnimRun run = UnpackRun(ByteOrder::readLE32(q));
        const int32_t n = run.n, dy = run.dy, dx = run.dx;
        const uint8_t* src = q + 4;
        // Moved on before the row tests, so a run above the buffer is skipped whole and the next
        // header is still found. A run more than 47 rows below the anchor ends the frame instead.
        q = src + n;
        if (dy > 47) return;
        if (dy < -FIGURE_ANCHOR_Y) continue;
        uint16_t* row = g_state.figure.data() + (FIGURE_ANCHOR_Y + dy) * FIGURE_WIDTH;
        // Mirroring reflects the run about the anchor column and reads its pixels backwards. A run
        // with dx = -3 and n = 5 covers columns -3 to 1 from the anchor, and -2 to 2 when
        // mirrored.
        const int32_t first = mirrored ? FIGURE_ANCHOR_X - dx - n : FIGURE_ANCHOR_X + dx;
        for (int32_t i = 0; i < n; ++i) {
            const int32_t col = first + i;
            if (col > FIGURE_WIDTH - 1) break;
            if (col < 0) continue;
            const uint16_t c = f.palette[src[mirrored ? n - 1 - i : i]];
            // Red, 0 to 31, picks the entry in the hue's colours. For a partial hue, a pixel whose
            // red, green and blue differ keeps its own colour.
            const uint16_t r = (c >> 10) & 31;
            const bool grey = r == ((c >> 5) & 31) && r == (c & 31);
            row[col] = plain || (partial && !grey) ? c : colors[r];
        }
    }
}

namespace {

int32_t ChairYOffset() {
    // Depends on the direction stored by SetCorner, so a figure must have been placed first. Blit
    // and HitTest both add this offset; changing it in one alone would part the hit area from the
    // picture.
    if (g_state.chair < 0) return 0;
    const Chair& c = ChairTable[g_state.chair];
    return g_state.direction == 0 || g_state.direction == 6 ? c.yOffset06 : c.yOffset;
}

}  // namespace

void Blit(const KVRect& clip, CObj* chair) {
    const DrawTarget& t = GetDrawTarget();
    const int32_t cy = g_state.cornerY + ChairYOffset(), cx = g_state.cornerX;
    if (t.pixels) {
        const KVRect c{std::max(clip.left, 0), std::max(clip.top, 0), std::min(clip.right, t.width),
                       std::min(clip.bottom, t.height)};
        const int32_t* table = Tables().data() + (g_state.direction / 2) * FIGURE_PIXELS;
        // The clip edges become figure rows and columns. With the corner 5 rows above the target,
        // cy is -5 and copying starts at row 5.
        const int32_t r0 = std::max(0, c.top - cy), r1 = std::min(FIGURE_HEIGHT, c.bottom - cy);
        const int32_t c0 = std::max(0, c.left - cx), c1 = std::min(FIGURE_WIDTH, c.right - cx);
        for (int32_t r = r0; r < r1; ++r) {
            uint16_t* line = t.pixels + t.base + int64_t(cy + r) * t.stride + cx;
            for (int32_t col = c0; col < c1; ++col) {
                const uint16_t p = g_state.figure[size_t(table[r * FIGURE_WIDTH + col])];
                if (p) line[col] = p;
            }
        }
    }
    // The chair's back drawn again over the sitter, clipped to its nearer half.
    const int32_t mode = g_state.chair >= 0 ? ChairTable[g_state.chair].backMode : 0;
    if (mode == 0 || !chair) return;
    const KVRect& b = chair->bounds();
    // The back mode is also the number of pixels by which the half reaches past the chair's
    // middle. For bounds from 100 to 144, viewX 0 and mode 1, direction 0 redraws up to 123 and
    // the other directions redraw from 121.
    KVRect half = clip;
    if (g_state.direction != 0) half.left = b.left + (b.right - b.left) / 2 - mode - DrawManager::viewX;
    else half.right = mode + b.right - DrawManager::viewX - (b.right - b.left) / 2;
    if (!half.empty()) chair->Draw(half);
}

uint16_t HitTest(int32_t px, int32_t py) {
    const int32_t cy = g_state.cornerY + ChairYOffset();
    // Takes world pixels, so the view origin is removed before the corner. The answer comes from
    // whichever figure was rendered last.
    const int32_t col = px - DrawManager::viewX - g_state.cornerX, row = py - DrawManager::viewY - cy;
    if (col < 0 || col >= FIGURE_WIDTH || row < 0 || row >= FIGURE_HEIGHT) return 0;
    return g_state.figure[size_t(Tables()[size_t((g_state.direction / 2) * FIGURE_PIXELS + row * FIGURE_WIDTH + col)])];
}

}  // namespace SeatedPose
