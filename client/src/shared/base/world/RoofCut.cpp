// The roof cut and the hiding rules: the roof and ceiling levels over the player, and for every
// class of draw item whether it is hidden now. Roofs and upper floors of the building the
// player stands in, trees in front of it and creatures under cover give way to the view.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/WinMain.h"
#include "world/BackBuffer.h"
#include "world/CObj.h"
#include "world/DrawManager.h"
#include "world/MapManager.h"
#include "world/Mobiles.h"
#include "world/objects.h"

namespace {

// The tile-data flag bits the roof cut reads.
constexpr uint32_t FLAG_NOT_A_FLOOR = 0x4;
constexpr uint32_t FLAG_SURFACE = 0x200;
constexpr uint32_t FLAG_STAFF_ONLY = 0x10000;
constexpr uint32_t FLAG_FOLIAGE = 0x20000;
constexpr uint32_t FLAG_ROOF = 0x10000000;

constexpr int32_t NO_ROOF = 127;

// The module state: both levels (0 until the first update), the recompute flag of the foliage
// and the visited table of the roof fill, [y AND 63][x AND 63].
struct RoofState {
    int32_t roofLevel = 0;
    int32_t ceilingLevel = 0;
    bool recompute = false;
    uint8_t visited[64][64] = {};
};
RoofState g_roof;

// The multi-piece plants: each range of graphics is one plant.
struct GraphicRange {
    int32_t first, last;
};
constexpr GraphicRange FOLIAGE_RANGES[] = {{3397, 3404}, {3405, 3411}, {3420, 3426}, {3427, 3433}, {3443, 3449},
                                           {3450, 3455}, {3463, 3467}, {3468, 3472}, {4798, 4807}};

int foliageRange(int32_t g) {
    for (int i = 0; i < int(std::size(FOLIAGE_RANGES)); ++i)
        if (g >= FOLIAGE_RANGES[i].first && g <= FOLIAGE_RANGES[i].last) return i;
    return -1;
}

// The head of the list an item is listed in.
CDrawItem* ownListHead(const CDrawItem* item) {
    const int32_t cell = item->listedCell();
    return cell < 0 ? nullptr : DrawMap_Head(cell & 63, cell >> 6);
}

// Below the ground: a land tile listed before the item in its cell whose z passes the test.
template <class Test>
bool landBeforeItem(const CDrawItem* item, Test above) {
    for (const CDrawItem* i = ownListHead(item); i && i != item; i = i->next)
        if (i->IsMapTile() && above(i->z)) return true;
    return false;
}

bool inWindow(int32_t x, int32_t y) {
    const int32_t cx = DrawMap_CornerX(), cy = DrawMap_CornerY();
    return x >= cx && x < cx + 64 && y >= cy && y < cy + 64;
}

// A foliage object stands in front of the player and covers it.
bool hidesPlayer(const CObj* o, const CPlayerMobile* player) {
    return RectsOverlap(o->bounds(), player->bounds()) && player->x + player->y < o->x + o->y;
}

// The foliage rule: a single plant hides when it stands in front of the player over it; a
// piece of a multi-piece plant hides with every piece of the same plant on its diagonal.
bool foliageHides(const CObj* o, const CPlayerMobile* player) {
    const int range = foliageRange(o->graphic);
    if (range < 0) return hidesPlayer(o, player);
    for (const CObj* p = CObjectManager::Lists().foliage.head; p; p = p->foliage.next) {
        if (!p->inList || foliageRange(p->graphic) != range || !hidesPlayer(p, player)) continue;
        if (p->x + p->y != o->x + o->y) continue;
        const int32_t distance = MapManager::GetDistance(MapManager::MapPoint{p->x, p->y}, MapManager::MapPoint{o->x, o->y});
        if (distance == std::abs(int32_t(p->graphic) - int32_t(o->graphic))) return true;
    }
    return false;
}

// A cover item over a creature: high enough, neither a creature, land nor a creature's piece,
// shown, and a roof or a surface.
bool cellCovers(int32_t x, int32_t y, int32_t h) {
    for (const CDrawItem* i = DrawMap_Head(x, y); i; i = i->next) {
        if (!DrawMap_InCell(i, x, y)) continue;
        if (i->z < h || i->IsMobile() || i->IsMapTile() || i->IsBigMobComponent() || i->IsHidden()) continue;
        if (i->GetTileFlags() & (FLAG_ROOF | FLAG_SURFACE)) return true;
    }
    return false;
}

}  // namespace

// ---- The hiding rules ----

bool CObj::IsHidden() const {
    if (!inList) return true;
    const CPlayerMobile* player = CObjectManager::Player();
    if (!player) return true;
    if (MapManager::isBelowGround()) {
        const int32_t cut = MapManager::cutLevel();
        if (z >= cut || landBeforeItem(this, [cut](int32_t lz) { return lz >= cut; })) return true;
    }
    const uint32_t flags = GetTileFlags();
    if ((flags & FLAG_ROOF) && g_roof.roofLevel != NO_ROOF) return true;
    if (z >= g_roof.roofLevel) return true;
    if ((flags & FLAG_STAFF_ONLY) && !IsGodClient()) return true;
    if (!(flags & FLAG_FOLIAGE)) return false;
    if (!g_roof.recompute) return foliageHidden != 0;
    // The cached answer of a foliage object is worked out again only during the roof update.
    const bool hidden = foliageHides(this, player);
    const_cast<CObj*>(this)->foliageHidden = hidden ? 1 : 0;
    return hidden;
}

bool CMapTile::IsHidden() const {
    if (!inList) return true;
    return MapManager::isBelowGround() && z > MapManager::cutLevel();
}

bool CStretchedMapTile::IsHidden() const {
    if (!inList) return true;
    if (!MapManager::isBelowGround()) return false;
    // The tile folds along the diagonal whose corners differ less (0-2 on a tie).
    const int32_t z0 = corner(0), z1 = corner(1), z2 = corner(2), z3 = corner(3);
    int32_t first = 0, second = 0;
    if (std::abs(z0 - z2) <= std::abs(z1 - z3)) {
        first = std::max({z0, z1, z2});
        second = std::max({z2, z3, z0});
    } else {
        first = std::max({z0, z1, z3});
        second = std::max({z1, z2, z3});
    }
    const int32_t cut = MapManager::cutLevel();
    return first > cut && second > cut;
}

bool CMobile::IsHidden() const {
    if (!inList) return true;
    if (z >= g_roof.roofLevel) return true;
    if (MapManager::isBelowGround()) {
        const int32_t cut = MapManager::cutLevel();
        if (landBeforeItem(this, [cut](int32_t lz) { return lz > cut; })) return true;
    }
    // Covered from above in its own cell and the four in front of it.
    const int32_t h = z + 20;
    static constexpr int32_t COVER_CELLS[5][2] = {{0, 0}, {1, 1}, {1, 0}, {0, 1}, {2, 2}};
    for (const auto& c : COVER_CELLS)
        if (!cellCovers(x + c[0], y + c[1], h)) return false;
    return true;
}

// ---- The roof and ceiling levels ----

namespace DrawManager {

int32_t RoofLevel() { return g_roof.roofLevel; }
int32_t CeilingLevel() { return g_roof.ceilingLevel; }
bool RecomputingFoliage() { return g_roof.recompute; }

void ResetRoofLevels() {
    g_roof.roofLevel = 0;
    g_roof.ceilingLevel = 0;
    g_roof.recompute = false;
}

void ClearRoofFill() { std::fill(&g_roof.visited[0][0], &g_roof.visited[0][0] + 64 * 64, uint8_t(0)); }

int32_t RoofFill(int32_t lowest, int32_t x, int32_t y, int32_t reference) {
    // The fill as a depth-first walk on a stack of its own: each frame is a roof tile found, the
    // height its neighbours are compared with, and the next of its four neighbours to try.
    struct Frame {
        int32_t x, y, z, next;
    };
    std::vector<Frame> stack;
    auto enter = [&](int32_t cx, int32_t cy, int32_t ref) {
        if (!inWindow(cx, cy)) return;
        uint8_t& seen = g_roof.visited[cy & 63][cx & 63];
        if (seen) return;
        seen = 1;
        for (const CDrawItem* i = DrawMap_Head(cx, cy); i; i = i->next) {
            if (!i->IsObject() || !DrawMap_InCell(i, cx, cy) || i->IsMobile() || !(i->GetTileFlags() & FLAG_ROOF) || std::abs(i->z - ref) > 6)
                continue;
            lowest = std::min<int32_t>(lowest, i->z);
            stack.push_back(Frame{cx, cy, i->z, 0});
            return;
        }
    };
    static constexpr int32_t STEPS[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    enter(x, y, reference);
    while (!stack.empty()) {
        const Frame f = stack.back();
        if (f.next == 4) {
            stack.pop_back();
            continue;
        }
        ++stack.back().next;
        enter(f.x + STEPS[f.next][0], f.y + STEPS[f.next][1], f.z);
    }
    return lowest;
}

void UpdateRoofLevel() {
    const int32_t oldRoof = g_roof.roofLevel, oldCeiling = g_roof.ceilingLevel;
    g_roof.roofLevel = g_roof.ceilingLevel = NO_ROOF;
    const CPlayerMobile* player = CObjectManager::Player();
    if (!player || !player->inList) return;
    const int32_t px = player->x, py = player->y, pz = player->z;

    // A floor more than 14 above the player in its own cell.
    for (const CDrawItem* i = DrawMap_Head(px, py); i; i = i->next) {
        if (!DrawMap_InCell(i, px, py)) continue;
        if (i->IsMapTile() || i->IsMobile() || i->z >= g_roof.roofLevel || i->z <= pz + 14) continue;
        const uint32_t flags = i->GetTileFlags();
        if (flags & (FLAG_FOLIAGE | FLAG_NOT_A_FLOOR)) continue;
        if ((flags & FLAG_ROOF) && !(flags & FLAG_SURFACE)) continue;
        g_roof.roofLevel = i->z;
    }
    g_roof.ceilingLevel = g_roof.roofLevel;

    // A roof in the cell in front of the player, and the roof tiles joined to it.
    for (const CDrawItem* i = DrawMap_Head(px + 1, py + 1); i; i = i->next) {
        if (!DrawMap_InCell(i, px + 1, py + 1)) continue;
        if (i->IsMapTile() || i->IsMobile() || i->z >= g_roof.roofLevel || i->z <= pz + 14) continue;
        const uint32_t flags = i->GetTileFlags();
        if (!(flags & FLAG_ROOF) || (flags & (FLAG_SURFACE | FLAG_NOT_A_FLOOR))) continue;
        g_roof.roofLevel = g_roof.ceilingLevel = i->z;
        ClearRoofFill();
        g_roof.ceilingLevel = RoofFill(i->z, i->x, i->y, i->z);
    }

    // The foliage asked again; a piece whose answer changed is drawn again.
    g_roof.recompute = true;
    for (CObj* o = CObjectManager::Lists().foliage.head; o; o = o->foliage.next) {
        if (!o->inList) continue;
        const bool kept = o->foliageHidden != 0;
        if (o->IsHidden() != kept) CDrawItem::Invalidate(o);
    }
    g_roof.recompute = false;

    g_roof.roofLevel = std::max(g_roof.ceilingLevel, pz + 16);
    if (g_roof.roofLevel != oldRoof || g_roof.ceilingLevel != oldCeiling) DirtyRect_FullScreen();
}

}  // namespace DrawManager
