#include "world/DrawManager.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <vector>

#include "app/ConfigOptions.h"
#include "app/KVReport.h"
#include "world/AnimFrames.h"
#include "world/BackBuffer.h"
#include "world/CircleTrans.h"
#include "world/GraphicManager.h"
#include "world/ItemDrawing.h"
#include "world/MapManager.h"
#include "world/MobileBounds.h"
#include "world/MobileDrawing.h"
#include "world/Mobiles.h"
#include "world/TileData.h"
#include "world/SkipDrawHandler.h"
#include "windows/PartyList.h"
#include "world/objects.h"

namespace {

constexpr int32_t TABLE_SIDE = 64;
constexpr int32_t TABLE_CELLS = TABLE_SIDE * TABLE_SIDE;
constexpr int32_t CLEARED_CORNER = -128;

// The visible cells lie on the diagonals dx + dy = 31 to 97 of the window.
constexpr int32_t FIRST_DIAGONAL = 31;
constexpr int32_t LAST_DIAGONAL = 97;
constexpr int32_t DIAGONALS = LAST_DIAGONAL - FIRST_DIAGONAL + 1;

// What a cell or diagonal holds no item of: a reach that every bounds test skips.
constexpr KVRect NO_REACH{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};

void grow(KVRect& reach, const KVRect& b) {
    reach.left = std::min(reach.left, b.left);
    reach.top = std::min(reach.top, b.top);
    reach.right = std::max(reach.right, b.right);
    reach.bottom = std::max(reach.bottom, b.bottom);
}

bool covers(const KVRect& reach, const KVRect& b) {
    return reach.left <= b.left && reach.top <= b.top && reach.right >= b.right && reach.bottom >= b.bottom;
}

// The pass's bounds test: an item is skipped only when it lies wholly beyond one edge of the
// rectangle, so items that merely touch it are visited.
bool touches(const KVRect& b, const KVRect& r) {
    return !(b.top > r.bottom || b.bottom < r.top || b.left > r.right || b.right < r.left);
}

// One cell of the table: the head of its draw list and its reach, a rectangle that covers the
// bounds of every item listed in it (it may cover more until the next removal recomputes it).
struct Cell {
    CDrawItem* head = nullptr;
    KVRect reach = NO_REACH;
};

struct DrawTable {
    std::array<Cell, TABLE_CELLS> cells;
    int32_t cornerX = CLEARED_CORNER;
    int32_t cornerY = CLEARED_CORNER;
    int32_t baseX = 0;
    int32_t baseY = 0;
    // Bumped whenever a reach or the base changes; the diagonal reaches are rebuilt when stale.
    uint32_t generation = 1;
};

DrawTable g_table;

// The visible-cell list, back to front, and where each diagonal's run of it starts.
std::array<int16_t, VISIBLE_CELL_COUNT> g_visible{};
int g_visibleCount = 0;
std::array<int16_t, DIAGONALS + 1> g_diagonalStart{};

// The reach of each diagonal of the window as the current corner maps it. Along a diagonal the
// cells' anchors step 44 pixels right per cell; the extents say how far left and right of its
// anchor any cell's reach goes, so that a rectangle need test only the cells near it.
struct DiagonalReach {
    std::array<KVRect, DIAGONALS> reach;
    std::array<int64_t, DIAGONALS> firstAnchorX;  // the anchor x of the diagonal's first cell
    std::array<int64_t, DIAGONALS> extentLeft;
    std::array<int64_t, DIAGONALS> extentRight;
    uint32_t generation = 0;
};
DiagonalReach g_diagonals;

int32_t slotOf(int32_t x, int32_t y) { return (y & 63) * TABLE_SIDE + (x & 63); }

// The window position (0 to 63) of a table column or row, from the base.
int32_t windowX(int32_t cellX) { return ((cellX & 63) - g_table.baseX) & 63; }
int32_t windowY(int32_t cellY) { return ((cellY & 63) - g_table.baseY) & 63; }

// The table slot of visible-cell entry e under the current base.
int32_t slotOfEntry(int32_t e) {
    const int32_t dx = e & 63, dy = e >> 6;
    return ((g_table.baseY + dy) & 63) * TABLE_SIDE + ((g_table.baseX + dx) & 63);
}

void recomputeReach(Cell& cell) {
    cell.reach = NO_REACH;
    for (CDrawItem* i = cell.head; i; i = i->next) grow(cell.reach, i->bounds());
    ++g_table.generation;
}

void refreshDiagonals() {
    if (g_diagonals.generation == g_table.generation) return;
    for (int d = 0; d < DIAGONALS; ++d) {
        // The anchor x of window cell (dx, s - dx) is 22 x (corner x - corner y + W - s) + 44 dx.
        const int32_t s = FIRST_DIAGONAL + d;
        const int32_t firstDx = g_visible[g_diagonalStart[d]] & 63;
        const int64_t first =
            22 * (int64_t(g_table.cornerX) - g_table.cornerY + MapManager::mapWidth() - s) + 44 * int64_t(firstDx);
        KVRect reach = NO_REACH;
        int64_t left = 0, right = 0;
        for (int i = g_diagonalStart[d]; i < g_diagonalStart[d + 1]; ++i) {
            const Cell& cell = g_table.cells[slotOfEntry(g_visible[i])];
            if (!cell.head) continue;
            grow(reach, cell.reach);
            const int64_t anchorX = first + 44 * int64_t(i - g_diagonalStart[d]);
            left = std::max(left, anchorX - cell.reach.left);
            right = std::max(right, int64_t(cell.reach.right) - anchorX);
        }
        g_diagonals.reach[d] = reach;
        g_diagonals.firstAnchorX[d] = first;
        g_diagonals.extentLeft[d] = left;
        g_diagonals.extentRight[d] = right;
    }
    g_diagonals.generation = g_table.generation;
}

// The floor of a / b for b > 0.
int64_t floorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

void fillZero(const DrawTarget& t, const KVRect& r) {
    if (!t.pixels) return;
    const int32_t left = std::max(r.left, 0), right = std::min(r.right, t.width);
    const int32_t top = std::max(r.top, 0), bottom = std::min(r.bottom, t.height);
    for (int32_t y = top; y < bottom; ++y) {
        uint16_t* row = t.pixels + (t.base + int64_t(y) * t.stride);
        std::fill(row + left, row + right, uint16_t(0));
    }
}

void flushColumn(int32_t x) {
    for (int32_t y = 0; y < TABLE_SIDE; ++y) DrawMap_FlushCell(x & 63, y);
}

void flushRow(int32_t y) {
    for (int32_t x = 0; x < TABLE_SIDE; ++x) DrawMap_FlushCell(x, y & 63);
}

}  // namespace

// ---- CDrawItem ----

CDrawItem::CDrawItem() = default;

CDrawItem::~CDrawItem() {
    if (inList) CDrawItem::RemoveFromDrawList();
    m_bounds = KVRect{};
    next = prev = nullptr;
}

void CDrawItem::Release() { delete this; }

void CDrawItem::Draw(const KVRect&) {}

void CDrawItem::UpdateBounds() {}

void CDrawItem::AddToDrawList() {
    if (inList) RemoveFromDrawList();
    LinkIntoCell(x, y, z);
    FinishListing();
}

void CDrawItem::RemoveFromDrawList() {
    if (!IsHidden()) Invalidate(this);
    Unlink();
}

void CDrawItem::SetPosition(int16_t px, int16_t py, int16_t pz) {
    x = px;
    y = py;
    z = pz;
}

void CDrawItem::setBounds(const KVRect& b) {
    m_bounds = b;
    if (m_cell < 0) return;
    Cell& cell = g_table.cells[m_cell];
    if (!covers(cell.reach, b)) {
        grow(cell.reach, b);
        ++g_table.generation;
    }
}

void CDrawItem::LinkIntoCell(int32_t cellX, int32_t cellY, int32_t key) {
    drawKey = key;
    screenColumn = x + MapManager::mapWidth() - y;
    screenRow = x + y;

    // In front of the first item of greater key, or of equal key when this is a land tile and
    // that one is not; else last.
    const int32_t slot = slotOf(cellX, cellY);
    Cell& cell = g_table.cells[slot];
    const bool land = IsMapTile();
    CDrawItem* before = nullptr;
    CDrawItem* last = nullptr;
    for (CDrawItem* r = cell.head; r; r = r->next) {
        if (key < r->drawKey || (key == r->drawKey && land && !r->IsMapTile())) {
            before = r;
            break;
        }
        last = r;
    }
    next = before;
    prev = last;
    if (last) {
        last->next = this;
    } else {
        cell.head = this;
    }
    if (before) before->prev = this;
    m_cell = slot;
    grow(cell.reach, m_bounds);
    ++g_table.generation;
}

void CDrawItem::FinishListing() {
    inList = 1;
    UpdateBounds();
    // The bounds held before the update no longer count.
    if (m_cell >= 0) recomputeReach(g_table.cells[m_cell]);
    if (!IsHidden()) Invalidate(this);
}

void CDrawItem::Unlink() {
    if (m_cell >= 0) {
        Cell& cell = g_table.cells[m_cell];
        if (next) next->prev = prev;
        if (prev) {
            prev->next = next;
        } else if (cell.head == this) {
            cell.head = next;
        }
        next = prev = nullptr;
        recomputeReach(cell);
    }
    m_cell = -1;
    inList = 0;
    next = prev = nullptr;
}

void CDrawItem::Invalidate(const CDrawItem* item) {
    if (!MemoryManager::isRegisteredLive(item) || item->validationCode() != MemoryManager::VALID_OBJECT_BIT_PATTERN) {
        return;
    }
    if (!item->inList) return;
    const KVRect& b = item->m_bounds;
    KVRect r{b.left - DrawManager::viewX, b.top - DrawManager::viewY, b.right - DrawManager::viewX,
             b.bottom - DrawManager::viewY};
    DirtyRect(&r);
}

// ---- Cell rules ----

void CreatureFrontCell(int32_t direction, int32_t& dx, int32_t& dy) {
    dx = dy = 0;
    switch (direction & 7) {
        case 0:
        case 1: dy = 1; break;
        case 5:
        case 6: dx = 1; break;
        case 7: dx = dy = 1; break;
        default: break;
    }
}

void PlayerStepFrontCell(int32_t direction, int32_t& dx, int32_t& dy) {
    dx = dy = 0;
    switch (direction & 7) {
        case 1:
        case 2: dx = 1; break;
        case 3: dx = dy = 1; break;
        case 4:
        case 5: dy = 1; break;
        default: break;
    }
}

void ShiftedCell(int32_t cellX, int32_t cellY, int32_t k, int32_t& outX, int32_t& outY) {
    // The shifted cell stays on the diagonal inside the window: right of it wraps to the left
    // edge, which the pass draws before the item's own cell.
    k = std::clamp(k, 0, std::min(63 - windowX(cellX), windowY(cellY)));
    outX = cellX + k;
    outY = cellY - k;
}

int32_t CellShiftFor(int32_t d) { return d + 22 > 44 ? (d + 22) / 44 : 0; }

int32_t MaxPiecesAt(int32_t cellX, int32_t cellY) { return std::min(63 - windowX(cellX), 63 - windowY(cellY)); }

bool RectsOverlap(const KVRect& a, const KVRect& b) {
    return a.right > b.left && a.left < b.right && a.bottom > b.top && a.top < b.bottom;
}

// ---- The visible-cell list ----

void BuildVisibleCellList() {
    // Every window cell in back-to-front order (ascending dx + dy, then ascending dx); the
    // cells outside the visible diamond are left out.
    g_visibleCount = 0;
    for (int32_t s = 0; s <= 126; ++s) {
        if (s >= FIRST_DIAGONAL && s <= LAST_DIAGONAL) g_diagonalStart[s - FIRST_DIAGONAL] = int16_t(g_visibleCount);
        for (int32_t dx = std::max(0, s - 63); dx <= std::min(63, s); ++dx) {
            const int32_t dy = s - dx;
            if (std::abs(dx - dy) > 29 || s < FIRST_DIAGONAL || s > LAST_DIAGONAL) continue;
            g_visible[g_visibleCount++] = int16_t(dy * TABLE_SIDE + dx);
        }
    }
    g_diagonalStart[DIAGONALS] = int16_t(g_visibleCount);
    g_diagonals.generation = 0;
}

int VisibleCellCount() { return g_visibleCount; }

int VisibleCellAt(int i) { return i >= 0 && i < g_visibleCount ? g_visible[i] : -1; }

// ---- The table ----

void DrawMap_Clear() {
    for (Cell& c : g_table.cells) c = Cell{};
    g_table.cornerX = g_table.cornerY = CLEARED_CORNER;
    g_table.baseX = g_table.baseY = 0;
    ++g_table.generation;
}

void DrawMap_FlushCell(int32_t x, int32_t y) {
    Cell& cell = g_table.cells[slotOf(x, y)];
    CDrawItem* player = nullptr;
    CDrawItem* item = cell.head;
    while (item) {
        CDrawItem* following = item->next;
        if (item->IsDynamic() || item->IsMapTile()) {
            item->Unlink();
            if (item->IsPlayer()) {
                DirtyRect_FullScreen();
                player = item;
            } else if (!(item->IsMobile() && PartyList::Find(static_cast<CItemObj*>(item)->serial()))) {
                // A party member's creature stays alive unlisted.
                item->Release();
            }
        }
        item = following;
    }
    if (player) player->AddToDrawList();
}

void DrawMap_FlushAll() {
    for (int32_t y = 0; y < TABLE_SIDE; ++y) {
        for (int32_t x = 0; x < TABLE_SIDE; ++x) DrawMap_FlushCell(x, y);
    }
}

void DrawMap_ReleaseMapTiles() {
    for (Cell& cell : g_table.cells) {
        for (CDrawItem* item = cell.head; item;) {
            CDrawItem* following = item->next;
            if (item->IsMapTile()) {
                item->Unlink();
                item->Release();
            }
            item = following;
        }
    }
}

void DrawMap_ScrollTo() {
    const int32_t newX = MapManager::viewCenterX() - 32, newY = MapManager::viewCenterY() - 32;
    int32_t oldX = g_table.cornerX, oldY = g_table.cornerY;
    if (newX == oldX && newY == oldY) return;

    // Inside the wrapping part of the map, bring the old corner to the new one's side of the
    // wrap so that a step across it moves the window by one cell.
    const int32_t ww = MapManager::wrapWidth(), wh = MapManager::wrapHeight();
    if (oldX + 32 >= 0 && oldX + 32 < ww) {
        if (oldX >= ww - 64 && newX < 0) {
            oldX -= ww;
        } else if (oldX < 0 && newX > ww - 64) {
            oldX += ww;
        }
        if (oldY >= wh - 64 && newY < 0) {
            oldY -= wh;
        } else if (oldY < 0 && newY > wh - 64) {
            oldY += wh;
        }
    }

    if (std::abs(newX - oldX) >= TABLE_SIDE || std::abs(newY - oldY) >= TABLE_SIDE) {
        DrawMap_FlushAll();
    } else {
        // The columns, then the rows, whose slots the window reuses.
        for (int32_t c = std::min(oldX, newX); c < std::max(oldX, newX); ++c) flushColumn(c);
        for (int32_t r = std::min(oldY, newY); r < std::max(oldY, newY); ++r) flushRow(r);
    }
    g_table.cornerX = newX;
    g_table.cornerY = newY;
    g_table.baseX = newX & 63;
    g_table.baseY = newY & 63;
    ++g_table.generation;
}

CDrawItem* DrawMap_GetTopItem(int32_t x, int32_t y) {
    CDrawItem* item = g_table.cells[slotOf(x, y)].head;
    while (item && item->next) item = item->next;
    return item;
}

CDrawItem* DrawMap_Head(int32_t x, int32_t y) { return g_table.cells[slotOf(x, y)].head; }

bool DrawMap_InCell(const CDrawItem* item, int32_t x, int32_t y) {
    if (item->x == x && item->y == y) return true;
    const int32_t ww = MapManager::wrapWidth(), wh = MapManager::wrapHeight();
    if (ww <= 0 || wh <= 0 || MapManager::viewCenterX() >= ww) return false;
    return (item->x - x) % ww == 0 && (item->y - y) % wh == 0;
}
int32_t DrawMap_CornerX() { return g_table.cornerX; }
int32_t DrawMap_CornerY() { return g_table.cornerY; }
int32_t DrawMap_BaseX() { return g_table.baseX; }
int32_t DrawMap_BaseY() { return g_table.baseY; }

void DrawMap_RefreshLandArt(int32_t artIndex) {
    for (const Cell& cell : g_table.cells) {
        for (CDrawItem* i = cell.head; i; i = i->next) {
            if (i->IsMapTile() && MapManager::GetShownLandTile(i->x, i->y) == artIndex) CDrawItem::Invalidate(i);
        }
    }
}

void DrawMap_ReAddItems(const std::function<bool(CDrawItem*)>& pick) {
    // Collected first: a re-added item may land later in the same list, where a walk that
    // re-adds as it goes would meet it again.
    std::vector<CDrawItem*> picked;
    for (const Cell& cell : g_table.cells) {
        for (CDrawItem* i = cell.head; i; i = i->next) {
            if (pick(i)) picked.push_back(i);
        }
    }
    for (CDrawItem* i : picked) {
        i->RemoveFromDrawList();
        i->AddToDrawList();
    }
}

void DrawMap_RefreshItemArt(int32_t graphic) {
    DrawMap_ReAddItems([graphic](CDrawItem* i) { return i->IsObject() && !i->IsMobile() && ObjectArtGraphic(i) == graphic; });
}

void DrawMap_RefreshArt(int32_t artIndex) {
    if (artIndex < 0x4000) {
        DrawMap_RefreshLandArt(artIndex);
    } else {
        DrawMap_RefreshItemArt(artIndex - 0x4000);
    }
}

// ---- The world pass ----

namespace DrawManager {

bool belowGround = false;
int32_t viewX = 0;
int32_t viewY = 0;

void startup() {
    KVReport::message("DrawManager::startup: begin.\n");
    belowGround = false;
    ResetRoofLevels();
}

void SetViewOffset(int32_t x, int32_t y) {
    viewX = x;
    viewY = y;
}

void DrawWorldInRect(const KVRect& r) {
    DrawTarget target;
    target.pixels = BackBuffer::pixels();
    target.base = BackBuffer::drawBase();
    target.stride = BackBuffer::width();
    target.width = GraphicManager::getGameplayWindowPixelWidth();
    target.height = GraphicManager::getGameplayWindowPixelHeight();
    SetDrawTarget(target);

    const KVRect world{r.left + viewX, r.top + viewY, r.right + viewX, r.bottom + viewY};
    if (belowGround) fillZero(target, r);

    // Back to front over the visible cells; a diagonal or a cell whose reach misses the
    // rectangle holds no item the rectangle touches, so skipping it keeps the order.
    refreshDiagonals();
    for (int d = 0; d < DIAGONALS; ++d) {
        if (!touches(g_diagonals.reach[d], world)) continue;
        // Only the cells whose anchor lies within the diagonal's extents of the rectangle.
        const int64_t first = g_diagonals.firstAnchorX[d];
        const int64_t lo = -floorDiv(first - (int64_t(world.left) - g_diagonals.extentRight[d]), 44);
        const int64_t hi = floorDiv(int64_t(world.right) + g_diagonals.extentLeft[d] - first, 44);
        const int begin = g_diagonalStart[d], count = g_diagonalStart[d + 1] - begin;
        const int from = int(std::max<int64_t>(lo, 0)), to = int(std::min<int64_t>(hi, count - 1));
        for (int e = begin + from; e <= begin + to; ++e) {
            const Cell& cell = g_table.cells[slotOfEntry(g_visible[e])];
            if (!touches(cell.reach, world)) continue;
            for (CDrawItem* i = cell.head; i; i = i->next) {
                if (!touches(i->bounds(), world)) continue;
                if (!i->IsHidden()) {
                    i->Draw(r);
                } else {
                    DrawHiddenItem(i, r);
                }
            }
        }
    }
}

}  // namespace DrawManager

// ---- Picking ----

namespace {

bool containsPoint(const KVRect& b, int32_t wx, int32_t wy) {
    return wx >= b.left && wx < b.right && wy >= b.top && wy < b.bottom;
}

// The 44 x 44 land diamond, relative to the bounds' top-left corner.
bool inDiamond(int32_t u, int32_t v) { return u + v >= 21 && u + v <= 65 && v - u >= -22 && v - u <= 22; }

// The last item of a cell's list.
CDrawItem* lastOf(CDrawItem* head) {
    CDrawItem* i = head;
    while (i && i->next) i = i->next;
    return i;
}

// A corpse of a body below 1000: its corpse frame at its cell's anchor.
bool hitsCorpse(const CObj& c, int32_t wx, int32_t wy) {
    const int32_t body = c.amount;
    if (body >= 1000) return false;
    int32_t record = -1, frame = 0;
    GetCorpseFrame(body, c.lightId, record, frame);
    AnimFrame f;
    if (record < 0 || !LoadAnimFrame(record, frame, f)) return false;
    const int32_t ax = 22 * (c.x + MapManager::mapWidth() - c.y) + 1, ay = 22 * (c.x + c.y) - 4 * c.z + 20;
    return HitTestAnimFrame(wx, wy, IsMirroredDirection(c.lightId & 7), ax, ay, f);
}

}  // namespace

namespace DrawManager {

bool HitTestItem(const CDrawItem* item, int32_t wx, int32_t wy) {
    const KVRect& b = item->bounds();
    const int32_t u = wx - b.left, v = wy - b.top;
    if (item->IsMapTile()) return inDiamond(u, v);
    if (!item->IsObject()) return false;
    const auto* obj = static_cast<const CObj*>(item);
    if (Option(BoolOption::UseCircleTrans) && CircleTrans::ContainsItem(obj)) return false;
    if (obj->IsCorpse()) return hitsCorpse(*obj, wx, wy);
    if (obj->IsMobile()) {
        // The mobile's own drawing answers (seated figure, mount, shown layers); on the way it
        // fills the seated scratch and may refresh the mobile's anchor row, nothing else.
        return HitTestMobileAt(*const_cast<CMobile*>(static_cast<const CMobile*>(obj)), wx, wy);
    }
    if (obj->graphic == 1 || (obj->graphic >= 8600 && obj->graphic <= 8610)) return false;
    const ArtRecord* art = ItemPicture(*obj);
    if (!art) return inDiamond(u, v);
    return GetRleArtPixel(art, u, v) != 0 || (obj->IsDoubleStack() && GetRleArtPixel(art, u - 5, v - 5) != 0);
}

CDrawItem* GetItemAtPoint(int32_t sx, int32_t sy, bool objectsOnly) {
    const int32_t wx = sx + viewX, wy = sy + viewY;
    const bool below = MapManager::isBelowGround();
    const int32_t cut = MapManager::cutLevel();
    // Front to back over the visible cells, each cell's items top to bottom.
    for (int e = g_visibleCount - 1; e >= 0; --e) {
        const Cell& cell = g_table.cells[slotOfEntry(g_visible[e])];
        if (!cell.head || !containsPoint(cell.reach, wx, wy)) continue;
        for (CDrawItem* i = lastOf(cell.head); i; i = i->prev) {
            if (!containsPoint(i->bounds(), wx, wy) || i->IsBigMobComponent() || i->IsEffect() || i->IsHidden())
                continue;
            if (i->IsMapTile() && (objectsOnly || (below && i->z > cut))) continue;
            if (HitTestItem(i, wx, wy)) return i;
        }
    }
    return nullptr;
}

}  // namespace DrawManager

CDrawItem* DrawMap_FindNearestTile(int32_t sx, int32_t sy) {
    const int32_t wx = sx + DrawManager::viewX, wy = sy + DrawManager::viewY;
    CDrawItem* nearest = nullptr;
    int32_t best = 9999;
    for (int e = g_visibleCount - 1; e >= 0; --e) {
        const Cell& cell = g_table.cells[slotOfEntry(g_visible[e])];
        if (!cell.head || !containsPoint(cell.reach, wx, wy)) continue;
        for (CDrawItem* i = cell.head; i; i = i->next) {
            if (!i->IsMapTile() || !containsPoint(i->bounds(), wx, wy)) continue;
            const KVRect& b = i->bounds();
            const int32_t d = std::abs(wx - ((b.left + b.right) >> 1)) + std::abs(wy - ((b.top + b.bottom) >> 1));
            if (d < best) {
                best = d;
                nearest = i;
            }
        }
    }
    return nearest;
}
