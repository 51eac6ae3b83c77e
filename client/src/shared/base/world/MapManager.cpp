#include "world/MapManager.h"

#include <nettle/md5.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/ByteOrder.h"
#include "app/CallRecord.h"
#include "app/DHDCache.h"
#include "app/FileManager.h"
#include "app/KVReport.h"
#include "app/multcli.h"
#include "gumps/gumps.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "world/BackBuffer.h"
#include "world/CObj.h"
#include "world/DrawManager.h"
#include "world/ItemDrawing.h"
#include "world/TileData.h"
#include "world/WalkManager.h"
#include "world/objects.h"

namespace MapManager {

namespace {

// The two facets' sizes in cells: the whole map and the part of it that wraps.
struct FacetSize {
    int32_t width, height, wrapWidth, wrapHeight;
};
constexpr FacetSize LARGE_MAP{6144, 4096, 5120, 4096};
constexpr FacetSize SMALL_MAP{2304, 1600, 2304, 1600};
constexpr int32_t LARGE_MAP_BLOCKS = (6144 / 8) * (4096 / 8);

constexpr int32_t NO_WINDOW = -9999;
constexpr int32_t WINDOW_BLOCKS = 6;
constexpr int32_t SLOT_COUNT = WINDOW_BLOCKS * WINDOW_BLOCKS;
constexpr int32_t VIEW_REACH = 18;  // cells on each side of the centre: 37 x 37
constexpr int32_t STATIC_RECORD_SIZE = 7;

bool g_started = false;
int32_t g_facet = 0;
FacetSize g_size = LARGE_MAP;
int32_t g_blocksDown = LARGE_MAP.height / 8;
int32_t g_blocksAcross = LARGE_MAP.width / 8;

int32_t g_centerX = 0;
int32_t g_centerY = 0;
int32_t g_centerZ = 0;
int32_t g_area = -1;

// The statics window: its corner block and the blocks whose statics are in the world, by their
// unwrapped block position (so a window beside the wrap seam tells its two sides apart).
struct Slot {
    int32_t bx = 0, by = 0;
    bool used = false;
};
int32_t g_cornerBX = NO_WINDOW;
int32_t g_cornerBY = NO_WINDOW;
std::array<Slot, SLOT_COUNT> g_slots{};

std::array<int8_t, 4> g_corners{};
bool g_belowGround = false;
int32_t g_cutLevel = 0;

// The map-block check: on for the rest of the run once switched on; one bit per block of the
// large map for the blocks already hashed; the expected fingerprints (empty when no table).
bool g_checkOn = false;
std::vector<bool> g_hashed;
int32_t g_hashedCount = 0;
std::vector<uint8_t> g_checkTable;

MapLinks g_links;

// The block of a cell the cache cannot give: tile 0x8001 at z 0 everywhere.
const uint8_t* voidBlock() {
    static const std::array<uint8_t, BLOCK_SIZE> block = [] {
        std::array<uint8_t, BLOCK_SIZE> b{};
        for (int i = 0; i < 64; ++i) ByteOrder::writeLE16(b.data() + 4 + 3 * i, uint16_t(VOID_TILE));
        return b;
    }();
    return block.data();
}

MapLinks defaultLinks() {
    MapLinks l;
    l.radarOpen = [] { return false; };
    l.renderRadar = [] { CallRecord::note("CRadarGump::Render"); };
    l.closeAllEffects = [] { CGumpManager::CloseAllEffects(); };
    l.reportBlock = [](int32_t index, const uint8_t* bytes) {
        uint8_t packet[3 + 4 + 2 + BLOCK_SIZE];
        PacketBuffer buffer(packet);
        PacketManager::BuildRecordReport(buffer, uint32_t(index), 0, bytes);
        CClientSock::SendPacket(CApp::gameConnection, buffer);
    };
    return l;
}

// A value brought into 0..n - 1 (n > 0).
int32_t wrapInto(int32_t v, int32_t n) {
    const int32_t m = v % n;
    return m < 0 ? m + n : m;
}

bool inMap(int32_t x, int32_t y) { return x >= 0 && x < g_size.width && y >= 0 && y < g_size.height; }
bool centreWraps() { return g_centerX < g_size.wrapWidth; }
int32_t blockIndexOf(int32_t x, int32_t y) { return (x >> 3) * g_blocksDown + (y >> 3); }
int32_t cellOffset(int32_t x, int32_t y) { return 4 + 3 * ((y & 7) * 8 + (x & 7)); }

bool playerPlaced() {
    const CPlayerMobile* player = CObjectManager::Player();
    return player && !player->notPlaced;
}

// Hashes the block once and reports it when its fingerprint is not the table's.
void checkBlock(int32_t index, const uint8_t* bytes) {
    if (!g_checkOn || index < 0 || index >= LARGE_MAP_BLOCKS || g_hashed[size_t(index)]) return;
    g_hashed[size_t(index)] = true;
    ++g_hashedCount;
    if (g_checkTable.size() != size_t(CHECK_TABLE_SIZE)) return;
    const uint8_t pair = g_checkTable[size_t(index >> 1)];
    const int32_t expected = (index & 1) ? (pair & 0x0F) : (pair >> 4);
    if (BlockFingerprint(index, bytes) != expected) MapLink().reportBlock(index, bytes);
}

// The z of an in-map cell, through the check.
int8_t cellZ(int32_t x, int32_t y) {
    const int32_t index = blockIndexOf(x, y);
    const uint8_t* block = GetMapBlock(index);
    checkBlock(index, block);
    return int8_t(block[cellOffset(x, y) + 2]);
}

// The tile of an in-map cell as stored.
int32_t cellTile(int32_t x, int32_t y) {
    return ByteOrder::readLE16(GetMapBlock(blockIndexOf(x, y)) + cellOffset(x, y));
}

void emptyStaticsWindow() {
    g_cornerBX = g_cornerBY = NO_WINDOW;
    for (Slot& s : g_slots) s = Slot{};
}

// The statics the window placed go back to their pool (collected first: a release takes the
// object out of the list being walked).
template <class Leaves>
void releaseStatics(Leaves leaves) {
    std::vector<CObj*> leaving;
    for (CObj* o = CObjectManager::Lists().placed.head; o; o = o->placed.next) {
        if (!o->IsDynamic() && !o->IsMultiComponent() && leaves(o)) leaving.push_back(o);
    }
    for (CObj* o : leaving) o->Release();
}

// Empties the window: its statics released (the draw map's flush keeps statics, and a window
// filled again would place them a second time), no corner, every slot free.
void clearStaticsWindow() {
    releaseStatics([](const CObj*) { return true; });
    emptyStaticsWindow();
}

bool inWindow(int32_t bx, int32_t by) {
    return bx >= g_cornerBX && bx < g_cornerBX + WINDOW_BLOCKS && by >= g_cornerBY && by < g_cornerBY + WINDOW_BLOCKS;
}

// Places the statics of the block at unwrapped block position (bx, by), read from the map
// block at (sbx, sby).
void loadStatics(int32_t bx, int32_t by, int32_t sbx, int32_t sby) {
    int32_t size = 0, extra = 0;
    const uint8_t* records = GetStaticsBlock(sbx * g_blocksDown + sby, &size, &extra);
    if (!records) return;
    for (int32_t n = 0; n + STATIC_RECORD_SIZE <= size; n += STATIC_RECORD_SIZE) {
        const uint8_t* r = records + n;
        int32_t g = ByteOrder::readLE16(r);
        if (g >= 0x4000) g = 1;
        const int32_t rx = r[2], ry = r[3];
        // A position outside its block would escape the block's release.
        if (rx > 7 || ry > 7) {
            KVReport::warning("MapManager: static %d of block %d at %d, %d lies outside its block; skipped.\n", g,
                              sbx * g_blocksDown + sby, rx, ry);
            continue;
        }
        CObj* obj = NewStaticObj(g);
        const ItemTileRow& row = TileData::Item(g);
        if (row.flags & TileFlag::LIGHT_SOURCE) obj->lightId = row.quality;
        obj->hue = ByteOrder::readLE16(r + 5);
        obj->PlaceInWorld(PackXY(bx * 8 + rx, by * 8 + ry), int8_t(r[4]));
    }
}

void updateStaticsWindow() {
    const int32_t bx0 = (g_centerX - VIEW_REACH) >> 3, by0 = (g_centerY - VIEW_REACH) >> 3;
    if (bx0 == g_cornerBX && by0 == g_cornerBY) return;
    g_cornerBX = bx0;
    g_cornerBY = by0;

    // The statics of blocks that left the window go.
    releaseStatics([](const CObj* o) { return !inWindow(o->x >> 3, o->y >> 3); });
    for (Slot& s : g_slots) {
        if (s.used && !inWindow(s.bx, s.by)) s = Slot{};
    }

    const bool wraps = centreWraps();
    for (int32_t by = by0; by < by0 + WINDOW_BLOCKS; ++by) {
        for (int32_t bx = bx0; bx < bx0 + WINDOW_BLOCKS; ++bx) {
            int32_t sbx = bx, sby = by;
            if (wraps) {
                sbx = wrapInto(bx, g_size.wrapWidth / 8);
                sby = wrapInto(by, g_size.wrapHeight / 8);
            } else if (bx < 0 || bx >= g_blocksAcross || by < 0 || by >= g_blocksDown) {
                continue;
            }
            const bool loaded = std::any_of(g_slots.begin(), g_slots.end(),
                                            [&](const Slot& s) { return s.used && s.bx == bx && s.by == by; });
            if (loaded) continue;
            loadStatics(bx, by, sbx, sby);
            for (Slot& s : g_slots) {
                if (!s.used) {
                    s = Slot{bx, by, true};
                    break;
                }
            }
        }
    }
}

// Lists a flat or stretched land item at (x, y) showing tile t (low 15 bits), with the corner
// heights c, whose neighbours are read around the source cell (sx, sy).
void addLandItem(int32_t x, int32_t y, int32_t t, const std::array<int8_t, 4>& c, int32_t sx, int32_t sy) {
    bool stretched = false;
    if (TileData::Land(t).texture != 0) {
        if (c[0] != c[1] || c[0] != c[2] || c[0] != c[3]) {
            stretched = true;
        } else {
            // A flat cell beside a slope is stretched too, so that it meets its neighbours; a
            // cell whose neighbourhood leaves the map stays flat.
            for (int32_t i = sx - 1; i <= sx + 2 && !stretched; ++i) {
                bool outside = false;
                for (int32_t j = sy - 1; j <= sy + 2; ++j) {
                    if (!inMap(i, j)) {
                        outside = true;
                        break;
                    }
                    if (GetLandZ(i, j) != c[0]) {
                        stretched = true;
                        break;
                    }
                }
                if (outside) break;
            }
        }
    }
    if (stretched) {
        CStretchedMapTile* tile = NewStretchedMapTile();
        tile->Set(t, int16_t(x), int16_t(y), int16_t((c[0] + c[1] + c[2] + c[3]) >> 2), c.data());
        tile->AddToDrawList();
    } else {
        CMapTile* tile = NewMapTile();
        tile->Set(t, int16_t(x), int16_t(y), c[0]);
        tile->AddToDrawList();
    }
}

// The source cell of a land item at (x, y): wrapped by one add or subtract while the centre
// is in the wrapping part.
void sourceCell(int32_t x, int32_t y, int32_t& sx, int32_t& sy) {
    sx = x;
    sy = y;
    if (!centreWraps()) return;
    if (sx < 0) sx += g_size.wrapWidth;
    else if (sx >= g_size.wrapWidth) sx -= g_size.wrapWidth;
    if (sy < 0) sy += g_size.wrapHeight;
    else if (sy >= g_size.wrapHeight) sy -= g_size.wrapHeight;
}

void createLandItem(int32_t x, int32_t y) {
    int32_t sx, sy;
    sourceCell(x, y, sx, sy);
    std::array<int8_t, 4> c{};
    if (inMap(sx, sy)) {
        const int8_t* corners = GetCornerZs(sx, sy);
        std::copy(corners, corners + 4, c.begin());
    }
    addLandItem(x, y, GetShownLandTile(x, y), c, sx, sy);
}

bool hasLandItemAt(int32_t x, int32_t y) {
    for (CDrawItem* i = DrawMap_Head(x, y); i; i = i->next) {
        if (i->IsMapTile() && i->x == x && i->y == y) return true;
    }
    return false;
}

void updateBelowGround() {
    int32_t land = 0;
    for (CDrawItem* i = DrawMap_Head(g_centerX, g_centerY); i; i = i->next) {
        if (i->IsMapTile() && i->x == g_centerX && i->y == g_centerY) {
            land = i->z;
            break;
        }
    }
    const int32_t c = g_centerZ + 16;
    if (c < land) {
        if (!g_belowGround) {
            CApp::ClearGameView();
            g_belowGround = DrawManager::belowGround = true;
            g_cutLevel = c;
            DirtyRect_FullScreen();
        } else if (g_cutLevel != c) {
            g_cutLevel = c;
            DirtyRect_FullScreen();
        }
    } else if (g_belowGround) {
        g_belowGround = DrawManager::belowGround = false;
        DirtyRect_FullScreen();
    }
}

void setFacetSize(int32_t f) {
    g_facet = f;
    g_size = f == 2 ? SMALL_MAP : LARGE_MAP;
    g_blocksAcross = g_size.width / 8;
    g_blocksDown = g_size.height / 8;
}

// The state of start-up: centre 0, 0, 0, the large map, no window, no area, above ground.
void resetView() {
    g_centerX = g_centerY = g_centerZ = 0;
    setFacetSize(0);
    emptyStaticsWindow();
    g_area = -1;
    g_belowGround = false;
    g_cutLevel = 0;
    g_links = defaultLinks();
}

}  // namespace

void startup() {
    KVReport::message("MapManager::startup: begin.\n");
    resetView();
    g_hashed.assign(size_t(LARGE_MAP_BLOCKS), false);
    g_hashedCount = 0;
    g_started = true;
}

void shutdown() {
    g_started = false;
    resetView();
    g_checkOn = false;
    g_hashed.clear();
    g_hashedCount = 0;
    g_checkTable.clear();
}

bool isStarted() { return g_started; }

void SetFacet(int32_t f) {
    const int32_t stored = f == 2 ? 2 : 0;
    if (stored == g_facet) return;
    setFacetSize(stored);
    clearStaticsWindow();
    g_area = -1;
    DrawMap_FlushAll();
    WalkManager::Reset();
}

int32_t facet() { return g_facet; }

void Reset() {
    clearStaticsWindow();
    g_area = -1;
    DrawMap_FlushAll();
}

int32_t ForgetLoadedBlocks() {
    const int32_t area = g_area;
    clearStaticsWindow();
    g_area = -1;
    return area;
}

int32_t viewCenterX() { return g_centerX; }
int32_t viewCenterY() { return g_centerY; }
int32_t viewCenterZ() { return g_centerZ; }
int32_t areaNumber() { return g_area; }

void SetCenter(int32_t x, int32_t y, int32_t z, int32_t area) {
    DirtyRect_FullScreen();
    if (x != -1) {
        g_centerX = x;
        g_centerY = y;
        g_centerZ = z;
    }
    if (area != g_area) g_area = area;
    if (playerPlaced() && x != -1) {
        RefreshView();
        MapLink().closeAllEffects();
    }
}

void MoveCenter(int32_t dx, int32_t dy, int32_t z) {
    const int32_t ww = g_size.wrapWidth, wh = g_size.wrapHeight;
    const bool wrapped = g_centerX < ww;
    g_centerX += dx;
    g_centerY += dy;
    if (wrapped) {
        if (g_centerX >= ww) {
            g_centerX -= ww;
            ShiftDrawItems(-ww, 0);
        } else if (g_centerX < 0) {
            g_centerX += ww;
            ShiftDrawItems(ww, 0);
        }
        if (g_centerY >= wh) {
            g_centerY -= wh;
            ShiftDrawItems(0, -wh);
        } else if (g_centerY < 0) {
            g_centerY += wh;
            ShiftDrawItems(0, wh);
        }
    }
    g_centerZ = z;
    if (playerPlaced()) RefreshView();
}

void ShiftDrawItems(int32_t dx, int32_t dy) {
    DirtyRect_FullScreen();
    // Each item is moved while the lists are walked and listed again afterwards; placed
    // objects leave and rejoin the per-cell index around the move.
    const auto move = [dx, dy](CDrawItem* i) {
        CObj* placed = nullptr;
        if (i->IsObject() && !static_cast<CObj*>(i)->notPlaced) placed = static_cast<CObj*>(i);
        if (placed) CObjectManager::UnindexPlaced(placed);
        i->SetPosition(int16_t(i->x + dx), int16_t(i->y + dy), i->z);
        if (placed) CObjectManager::IndexPlaced(placed);
    };
    DrawMap_ReAddItems([&](CDrawItem* i) {
        move(i);
        return true;
    });
    // Statics that are placed but not listed (bare trees out of season) move with the rest, so
    // the window releases them with their block.
    for (CObj* o = CObjectManager::Lists().placed.head; o; o = o->placed.next) {
        if (!o->inList && !o->IsDynamic()) move(o);
    }
    if (g_cornerBX != NO_WINDOW) {
        g_cornerBX += dx / 8;
        g_cornerBY += dy / 8;
        for (Slot& s : g_slots) {
            if (!s.used) continue;
            s.bx += dx / 8;
            s.by += dy / 8;
        }
    }
}

void RefreshView() {
    DrawMap_ScrollTo();
    updateStaticsWindow();
    for (int32_t y = g_centerY - VIEW_REACH; y <= g_centerY + VIEW_REACH; ++y) {
        for (int32_t x = g_centerX - VIEW_REACH; x <= g_centerX + VIEW_REACH; ++x) {
            if (!hasLandItemAt(x, y)) createLandItem(x, y);
        }
    }
    if (MapLink().radarOpen()) MapLink().renderRadar();
    updateBelowGround();
}

int32_t mapWidth() { return g_size.width; }
int32_t mapHeight() { return g_size.height; }
int32_t wrapWidth() { return g_size.wrapWidth; }
int32_t wrapHeight() { return g_size.wrapHeight; }

int32_t GetLandTile(int32_t x, int32_t y) {
    if (!inMap(x, y)) return VOID_TILE;
    return GetSeasonalLandTile(cellTile(x, y));
}

int32_t GetShownLandTile(int32_t x, int32_t y) {
    if (centreWraps()) {
        int32_t sx, sy;
        sourceCell(x, y, sx, sy);
        return (inMap(sx, sy) ? GetLandTile(sx, sy) : VOID_TILE) & 0x7FFF;
    }
    if (x < g_size.wrapWidth || x >= g_size.width || y < 0 || y >= g_size.wrapHeight) return OUTSIDE_AREA_TILE;
    return GetLandTile(x, y) & 0x7FFF;
}

int8_t GetLandZ(int32_t x, int32_t y) {
    if (centreWraps()) {
        x = wrapInto(x, g_size.wrapWidth);
        y = wrapInto(y, g_size.wrapHeight);
    }
    if (!inMap(x, y)) return 0;
    return cellZ(x, y);
}

const int8_t* GetCornerZs(int32_t x, int32_t y) {
    g_corners[0] = GetLandZ(x, y);
    g_corners[1] = GetLandZ(x + 1, y);
    g_corners[2] = GetLandZ(x + 1, y + 1);
    g_corners[3] = GetLandZ(x, y + 1);
    return g_corners.data();
}

int32_t GetSurfaceZ(int32_t x, int32_t y) {
    int32_t b = 0;
    // Corners 1 and 3 of the cell, (x + 1, y) and (x, y + 1).
    if (!g_belowGround) b = (GetLandZ(x + 1, y) + GetLandZ(x, y + 1)) / 2;
    if (const std::vector<CObj*>* here = CObjectManager::ObjectsAt(x, y)) {
        for (const CObj* o : *here) {
            if (!o->IsHidden()) b = std::max(b, o->z + o->GetHeight());
        }
    }
    return b == -127 ? 0 : b;
}

const uint8_t* GetMapBlock(int32_t index) {
    if (index < 0 || index >= g_blocksAcross * g_blocksDown) return voidBlock();
    const uint8_t* block = CDHDCache::isInitialised() ? CDHDCache::GetFixedItem(DATAFILE_MAP0, index) : nullptr;
    return block ? block : voidBlock();
}

const uint8_t* GetStaticsBlock(int32_t index, int32_t* size, int32_t* extra) {
    *size = 0;
    *extra = 0;
    if (index < 0 || index >= g_blocksAcross * g_blocksDown || !CDHDCache::isInitialised()) return nullptr;
    return CDHDCache::GetCacheItem(DATAFILE_STAIDX0, DATAFILE_STATICS0, index, size, extra);
}

int32_t GetDistance(MapPoint p, MapPoint q) {
    const int32_t ww = g_size.wrapWidth, wh = g_size.wrapHeight;
    if ((p.x >= ww) != (q.x >= ww)) return 9999;
    int32_t dx = std::abs(int32_t(p.x) - q.x), dy = std::abs(int32_t(p.y) - q.y);
    if (p.x < ww) {
        // Points outside the map come back into it, so neither distance turns negative.
        dx %= ww;
        dy %= wh;
        dx = std::min(dx, ww - dx);
        dy = std::min(dy, wh - dy);
    }
    return std::max(dx, dy);
}

int32_t GetDistanceTo(MapPoint p, int32_t x, int32_t y) { return GetDistance(p, MapPoint{int16_t(x), int16_t(y)}); }

bool IsLineOfSightClear(int32_t fromX, int32_t fromY, int32_t fromZ, int32_t toX, int32_t toY, int32_t toZ,
                        uint32_t mask) {
    const int64_t ddx = int64_t(toX) - fromX, ddy = int64_t(toY) - fromY, ddz = int64_t(toZ) - fromZ;
    if (ddx == 0 && ddy == 0 && ddz == 0) return true;
    const int64_t n = std::max(std::abs(ddx), std::abs(ddy));
    if (n == 0) return true;
    const int64_t sx = ddx * 65536 / n, sy = ddy * 65536 / n, sz = ddz * 65536 / n;
    int64_t px = int64_t(fromX) * 65536, py = int64_t(fromY) * 65536, pz = int64_t(fromZ) * 65536;
    for (int64_t k = 1; k < n; ++k) {
        px += sx;
        py += sy;
        pz += sz;
        // Floor division by 65536 (an arithmetic shift) for negative positions too.
        const CObj* o = CObjectManager::FindObjectAt(int32_t(px >> 16), int32_t(py >> 16), int32_t(pz >> 16));
        if (o && (o->GetTileFlags() & mask)) return false;
    }
    return true;
}

bool isBelowGround() { return g_belowGround; }
int32_t cutLevel() { return g_cutLevel; }

int32_t staticsCornerX() { return g_cornerBX; }
int32_t staticsCornerY() { return g_cornerBY; }
int32_t loadedStaticsBlocks() {
    return int32_t(std::count_if(g_slots.begin(), g_slots.end(), [](const Slot& s) { return s.used; }));
}

void EnableMapCheck() {
    if (g_checkOn) return;
    g_checkOn = true;
    if (g_hashed.size() != size_t(LARGE_MAP_BLOCKS)) g_hashed.assign(size_t(LARGE_MAP_BLOCKS), false);
    g_checkTable.clear();
    std::FILE* f = FileManager::isStarted() ? FileManager::open(CHECK_TABLE_NAME, "rb") : nullptr;
    if (!f) return;
    const long size = FileManager::getOpenFileSize(f);
    if (size == CHECK_TABLE_SIZE) {
        g_checkTable.resize(size_t(CHECK_TABLE_SIZE));
        if (FileManager::read(g_checkTable.data(), 1, g_checkTable.size(), f) != g_checkTable.size()) g_checkTable.clear();
    }
    if (g_checkTable.empty())
        KVReport::warning("MapManager: the block check table \"%s\" is not %d bytes; no block is reported.\n",
                          CHECK_TABLE_NAME, CHECK_TABLE_SIZE);
    FileManager::close(f);
}

bool mapCheckEnabled() { return g_checkOn; }
int32_t hashedBlockCount() { return g_hashedCount; }

int32_t BlockFingerprint(int32_t index, const uint8_t* bytes) {
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, BLOCK_SIZE, bytes);
    uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&ctx, sizeof digest, digest);
    return (index & 1) ? (digest[MD5_DIGEST_SIZE - 1] & 0x0F) : (digest[0] >> 4);
}

MapLinks& MapLink() {
    if (!g_links.reportBlock) g_links = defaultLinks();
    return g_links;
}

void ResetMapLinks() { g_links = defaultLinks(); }

int GetDistance(const short* a, const short* b) { return GetDistance(MapPoint{a[0], a[1]}, MapPoint{b[0], b[1]}); }

namespace {
uint16_t g_serverRect[4] = {};
}  // namespace

void SetServerRect(const uint16_t values[4]) {
    for (int i = 0; i < 4; ++i) g_serverRect[i] = values[i];
}

const uint16_t* serverRect() { return g_serverRect; }

}  // namespace MapManager
