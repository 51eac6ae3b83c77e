#include "world/ItemDrawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <unordered_set>
#include <vector>

#include "app/ConfigOptions.h"
#include "app/DHDCache.h"
#include "app/DefTables.h"
#include "app/KVReport.h"
#include "app/WinMain.h"
#include "app/config.h"
#include "world/CObj.h"
#include "world/CircleTrans.h"
#include "world/DrawManager.h"
#include "world/LandRaster.h"
#include "world/MapManager.h"
#include "world/TileData.h"
#include "world/objects.h"

int CurrentSeason = 1;

namespace {

constexpr int32_t kIds = 16384;

// One substitution: ids first .. first + count - 1 become to .. to + count - 1 (or all become
// `to` when `same` is set).
struct Run {
    int32_t first;
    int32_t count;
    int32_t to;
    bool same;
};

// Season 3's land substitutions; no other season changes a land id.
constexpr Run kWinterLand[] = {
    {196, 4, 282, false},  {206, 1, 1472, false}, {248, 4, 282, false},  {804, 6, 913, false},
    {1521, 4, 282, false}, {1529, 4, 282, false}, {1533, 3, 283, false}, {1536, 3, 283, false},
    {1539, 2, 284, false},
};

constexpr Run kSpringStatics[] = {
    {3239, 1, 3204, false}, {3244, 1, 3142, false}, {3245, 1, 3144, false}, {3246, 1, 3146, false},
    {3253, 1, 3146, false}, {3247, 1, 3150, false}, {3248, 1, 3149, false}, {3254, 1, 3371, false},
    {3341, 1, 3371, false}, {3348, 1, 3371, false}, {3340, 1, 3369, false}, {3342, 3, 3262, false},
    {3345, 1, 3207, false}, {3346, 1, 3128, false}, {3347, 1, 3375, false},
};

constexpr Run kFallStatics[] = {
    {3204, 1, 6946, false}, {3248, 1, 6946, false}, {3211, 4, 3270, true},  {3230, 1, 3391, false},
    {3305, 1, 3391, false}, {3239, 1, 3144, false}, {3244, 3, 6943, false}, {3247, 1, 3341, false},
    {3253, 1, 3344, false}, {3254, 1, 3371, false}, {3271, 1, 3150, false}, {3278, 1, 3279, false},
    {3281, 1, 3282, false}, {3284, 1, 3285, false}, {3291, 1, 3292, false}, {3294, 1, 3295, false},
    {3297, 1, 3298, false}, {3300, 1, 3301, false}, {3303, 1, 3304, false}, {3306, 1, 3392, false},
    {3477, 1, 3479, false}, {3481, 1, 3483, false},
};

constexpr Run kDesolationStatics[] = {
    {3127, 2, 7086, true},  {3143, 1, 7086, true},  {3146, 2, 7086, true},  {3149, 1, 7086, true},
    {3212, 2, 7086, true},  {3219, 2, 7086, true},  {3224, 1, 7086, true},  {3231, 6, 7086, true},
    {3248, 5, 7086, true},  {3255, 1, 7086, true},  {3269, 1, 7086, true},  {3340, 3, 7086, true},
    {3344, 1, 7086, true},  {3346, 2, 7086, true},  {3352, 2, 7086, true},  {3373, 1, 7086, true},
    {3375, 1, 7086, true},  {3141, 1, 7068, true},  {3144, 1, 7068, true},  {3150, 1, 7068, true},
    {3205, 1, 7068, true},  {3239, 1, 7068, true},  {3246, 2, 7068, true},  {3253, 1, 7068, true},
    {3349, 1, 7068, true},  {3369, 1, 7068, true},  {3142, 1, 7069, true},  {3145, 1, 7069, true},
    {3254, 1, 7069, true},  {3148, 1, 6934, true},  {3204, 1, 7044, true},  {3211, 1, 7044, true},
    {3214, 1, 7053, true},  {3225, 1, 7053, true},  {3244, 1, 7053, true},  {3257, 6, 7053, true},
    {3350, 1, 7053, true},  {3230, 1, 4482, true},  {3245, 1, 6881, true},  {3256, 1, 7402, true},
    {3271, 1, 6925, true},  {3305, 1, 3799, true},  {3306, 1, 3391, true},  {3343, 1, 6940, true},
    {3345, 1, 4651, true},  {3348, 1, 4651, true},  {3351, 1, 4651, true},  {3371, 1, 6933, true},
    {7038, 1, 7732, true},
};

// An identity table of every id with the given runs written over it.
template <size_t N>
std::vector<uint16_t> substitutionTable(const Run (&runs)[N]) {
    std::vector<uint16_t> table(kIds);
    for (int32_t i = 0; i < kIds; ++i) table[size_t(i)] = uint16_t(i);
    for (const Run& r : runs)
        for (int32_t k = 0; k < r.count; ++k) table[size_t(r.first + k)] = uint16_t(r.same ? r.to : r.to + k);
    return table;
}

std::vector<uint16_t> identityTable() {
    const Run none[1] = {{0, 0, 0, false}};
    return substitutionTable(none);
}

// The land tables of seasons 0 to 3, built on first use and kept for the run.
const std::array<std::vector<uint16_t>, 4>& landTables() {
    static const std::array<std::vector<uint16_t>, 4> tables = {identityTable(), identityTable(), identityTable(),
                                                                substitutionTable(kWinterLand)};
    return tables;
}

// The static tables of the seasons that change statics: 0, 2 and 4.
const std::array<std::vector<uint16_t>, 3>& staticTables() {
    static const std::array<std::vector<uint16_t>, 3> tables = {
        substitutionTable(kSpringStatics), substitutionTable(kFallStatics), substitutionTable(kDesolationStatics)};
    return tables;
}

}  // namespace

int32_t GetSeasonalLandTile(int32_t id) {
    const auto& tables = landTables();
    if (id < 0 || id >= kIds) return id;
    if (CurrentSeason < 0 || CurrentSeason > 3) return id;
    return tables[size_t(CurrentSeason)][size_t(id)];
}

int32_t GetSeasonalStaticGraphic(int32_t g) {
    if (g < 0 || g >= kIds) return g;
    switch (CurrentSeason) {
    case 0: return staticTables()[0][size_t(g)];
    case 2: return staticTables()[1][size_t(g)];
    case 4: return staticTables()[2][size_t(g)];
    default: return g;
    }
}

// ---- Item and land drawing ----

const CDrawItem* GameViewPointerItem = nullptr;

namespace {

// The picture that stands in for flesh while "CensorFlesh" is on.
constexpr int32_t kCensoredFleshArt = ART_ITEM_BASE + 8487;
// The hue of ghostly items and the hue index of the item under the pointer.
constexpr uint16_t kGhostHue = 995;
constexpr int32_t kPointerHueIndex = 53;
// The tile-data bits that choose the handler, and the draw flag of a hued item.
constexpr uint32_t kGroupMask = 0x20000 | 0x40000;
constexpr uint32_t kHued = 2;
// The offset of a double stack's second copy and the growth of its box.
constexpr int32_t kStackOffset = 5;

bool playerIsGhost() {
    const CPlayerMobile* player = CObjectManager::Player();
    return player && player->IsGhost();
}

// A land id through the "art.def" table, when it has an entry for it.
int32_t translatedLandId(int32_t id) {
    const DefTable* art = DefTables::Get(DefTables::ART);
    return art && art->Find(id) ? art->Translate(id, 0) : id;
}

}  // namespace

const ArtRecord* ItemPicture(const CObj& obj) {
    if (Config.censorFlesh && obj.IsFleshGraphic()) return GetArtCacheItem(kCensoredFleshArt);
    return obj.GetArt();
}

SpanHandler ItemSpanHandler(uint32_t flags) {
    // Rows by the hued and translucent bits, columns by the group 0, 0x20000, 0x40000, 0x60000.
    static const SpanHandler table[4][4] = {
        {CopyPixels16, CopyPixels16, CopyPixels16, CopyPixels16},
        {HueRun, HueRun, PartialHueRun, PartialHueRun},
        {Translucent75Run, Translucent25Run, Translucent75Run, Translucent25Run},
        {HuedTranslucent75Run, CopyPixels16, PartialHuedTranslucent75Run, CopyPixels16},
    };
    const uint32_t row = ((flags & kHued) ? 1 : 0) | ((flags & TileFlag::TRANSLUCENT) ? 2 : 0);
    return table[row][(flags & kGroupMask) >> 17];
}

void CObj::UpdateBounds() {
    const int32_t ax = 22 * screenColumn, ay = 22 * screenRow - 4 * z;
    const ArtRecord* art = ItemPicture(*this);
    if (!art) {
        setBounds(KVRect{ax, ay, ax + 44, ay + 44});
        return;
    }
    int32_t w = art->width(), h = art->height();
    if (IsDoubleStack()) {
        w += kStackOffset;
        h += kStackOffset;
    }
    const int32_t bottom = ay + 43, left = ax - (w >> 1);
    setBounds(KVRect{left, bottom - h, left + w, bottom});
}

void CObj::Draw(const KVRect& dirty) {
    uint16_t drawnHue = NormalizeHue(hue);
    const int32_t g = displayGraphic;
    if (g == 1 || (g >= 8600 && g <= 8610)) return;
    bool ghostly = IsDynamic() && (static_cast<const CItemObj*>(this)->statusFlags & 0x80);

    const ArtRecord* art = ItemPicture(*this);
    const bool twice = IsDoubleStack();
    if (!ghostly) ghostly = playerIsGhost();
    const uint32_t tileFlags = TileData::Item(g + frameOffset).flags;
    if ((tileFlags & 0x10000) && !IsGodClient()) return;

    const int32_t sx = bounds().left - DrawManager::viewX, sy = bounds().top - DrawManager::viewY;
    if (!art) {
        if (ghostly) DrawLandDiamondGrey(0, sx, sy, dirty);
        else DrawLandDiamond(0, sx, sy, dirty);
        return;
    }
    const KVRect& b = bounds();
    const bool inside = sx >= dirty.left && sy >= dirty.top && sx + (b.right - b.left) <= dirty.right &&
                        sy + (b.bottom - b.top) <= dirty.bottom;
    const bool clip = twice || !inside;
    if (ghostly) drawnHue = kGhostHue;
    const bool pointed = GameViewPointerItem == this;
    SetCurrentHueIndex(pointed ? kPointerHueIndex : drawnHue - 1);

    uint32_t flags = ghostly ? 0 : tileFlags & (TileFlag::TRANSLUCENT | kGroupMask);
    if (drawnHue != 0 || pointed) flags += kHued;
    const SpanHandler handler =
        drawnHue == 0 && Config.censorBlood && IsBloodGraphic() ? CensoredBloodRun : ItemSpanHandler(flags);

    if (Option(BoolOption::UseCircleTrans) && handler != Translucent25Run && CircleTrans::ContainsItem(this)) {
        CircleTrans::DrawRleArtClipped(handler, art, dirty, sx, sy);
        if (twice) CircleTrans::DrawRleArtClipped(handler, art, dirty, sx + kStackOffset, sy + kStackOffset);
    } else if (clip) {
        DrawRleArtClipped(handler, art, dirty, sx, sy);
        if (twice) DrawRleArtClipped(handler, art, dirty, sx + kStackOffset, sy + kStackOffset);
    } else {
        DrawRleArt(handler, art, sx, sy);
    }
}

void CPreviewObj::Draw(const KVRect& dirty) {
    ItemTileRow* row = TileData::MutableItem(TileId());
    const uint32_t saved = row ? row->flags : 0;
    if (row) row->flags |= TileFlag::TRANSLUCENT;
    CObj::Draw(dirty);
    if (row) row->flags = saved;
}

void CMapTile::Set(int32_t id, int16_t px, int16_t py, int16_t pz) {
    tileId = id;
    SetPosition(px, py, pz);
}

void CMapTile::UpdateBounds() {
    const int32_t left = 22 * screenColumn - 22, top = 22 * screenRow - 4 * z;
    setBounds(KVRect{left, top, left + 44, top + 44});
}

void CMapTile::Draw(const KVRect& dirty) {
    const int32_t id = translatedLandId(tileId);
    if (id == 2) return;
    const int32_t sx = bounds().left - DrawManager::viewX, sy = bounds().top - DrawManager::viewY;
    if (playerIsGhost()) DrawLandDiamondGrey(id, sx, sy, dirty);
    else DrawLandDiamond(id, sx, sy, dirty);
}

void CStretchedMapTile::UpdateBounds() {
    const int32_t left = 22 * screenColumn - 22, row = 22 * screenRow;
    const int32_t ys[4] = {row - 4 * corner(0), row - 4 * corner(1) + 22, row - 4 * corner(2) + 44,
                           row - 4 * corner(3) + 22};
    setBounds(KVRect{left, *std::min_element(ys, ys + 4), left + 44, *std::max_element(ys, ys + 4)});
}

// ---- Stretched land ----

namespace {

// The light falling on the land, against a normal of length 256; the sum is divided by 1000.
constexpr int32_t kLight[3] = {100, -30, 23};
// A bottom corner this much above the top one hides the tile (a cliff seen from below).
constexpr int32_t kHiddenSlopeRise = 11;

// The normal of the cell (x, y) from its corner heights; every corner 0 outside the map.
void cellNormal(int32_t x, int32_t y, int32_t n[3]) {
    int32_t c[4] = {0, 0, 0, 0};
    if (x >= 0 && y >= 0 && x < MapManager::mapWidth() && y < MapManager::mapHeight()) {
        const int8_t* z = MapManager::GetCornerZs(x, y);
        for (int k = 0; k < 4; ++k) c[k] = z[k];
    }
    n[0] = 88 * (c[3] - c[1]);
    n[1] = 88 * (c[0] - c[2]);
    n[2] = 968;
}

// Texture records found too short, reported once each.
std::unordered_set<int32_t>& reportedTextures() {
    static std::unordered_set<int32_t> reported;
    return reported;
}

}  // namespace

void CStretchedMapTile::Set(int32_t id, int16_t px, int16_t py, int16_t pz, const int8_t corners[4]) {
    tileId = id;
    SetPosition(px, py, pz);
    SetCorners(corners[0], corners[1], corners[2], corners[3]);
    const int32_t z0 = corners[0], z1 = corners[1], z2 = corners[2], z3 = corners[3];
    m_hiddenSlope = z2 >= z0 + kHiddenSlopeRise ? 1 : 0;

    // The normals of the nine cells round the tile, rows of y outermost.
    int32_t normals[3][3][3];
    for (int32_t j = 0; j < 3; ++j)
        for (int32_t i = 0; i < 3; ++i) cellNormal(px - 1 + i, py - 1 + j, normals[j][i]);
    // Each corner is shared by four cells: (i, j) of its top-left one in the 3 x 3.
    static constexpr int32_t kFirstCell[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 4; ++k) {
        int64_t n[3] = {0, 0, 0};
        for (int32_t dj = 0; dj < 2; ++dj)
            for (int32_t di = 0; di < 2; ++di)
                for (int a = 0; a < 3; ++a) n[a] += normals[kFirstCell[k][1] + dj][kFirstCell[k][0] + di][a];
        for (int64_t& v : n) v >>= 2;
        const double length = std::sqrt(double(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]));
        int64_t dot = 0;
        for (int a = 0; a < 3; ++a) dot += int64_t(double(n[a]) * 256.0 / length) * kLight[a];
        m_shades[k] = std::clamp(int32_t(dot / 1000), 0, 15);
    }

    // The split along the flatter diagonal, and each triangle's highest corner.
    const int32_t zs[4] = {z0, z1, z2, z3};
    const bool on02 = std::abs(z0 - z2) <= std::abs(z1 - z3);
    const int32_t first[3] = {0, 1, on02 ? 2 : 3};
    const int32_t second[3] = {on02 ? 2 : 1, on02 ? 3 : 2, on02 ? 0 : 3};
    std::copy(first, first + 3, m_triangles[0]);
    std::copy(second, second + 3, m_triangles[1]);
    int32_t h = z1 > z0 ? 1 : 0;
    const int32_t third1 = on02 ? 2 : 3;
    if (zs[third1] > zs[h]) h = third1;
    m_highest[0] = h;
    h = z3 > z2 ? 3 : 2;
    const int32_t third2 = on02 ? 0 : 1;
    if (zs[third2] > zs[h]) h = third2;
    m_highest[1] = h;
}

void CStretchedMapTile::Draw(const KVRect& dirty) {
    const int32_t id = translatedLandId(tileId);
    if (m_hiddenSlope || id == 2) return;
    const int32_t texture = TileData::Land(id & 0x3FFF).texture;
    if (texture == 0 || texture >= 4096) return;
    int32_t length = 0, extra = 0;
    const uint8_t* texels = CDHDCache::GetCacheItem(DATAFILE_TEXIDX, DATAFILE_TEXMAPS, texture, &length, &extra);
    if (!texels || length <= 0) return;
    // Only the two sizes exist; a record too short for its size is refused.
    if (extra != 0 && extra != 1) return;
    if (length < LandTextureBytes(extra)) {
        if (reportedTextures().insert(texture).second)
            KVReport::warning("CStretchedMapTile::Draw: texture %d has %d bytes, fewer than its %d x %d pixels; "
                              "not drawn.\n",
                              texture, length, LandTextureSide(extra), LandTextureSide(extra));
        return;
    }

    const int32_t l = bounds().left - DrawManager::viewX, t = 22 * screenRow - DrawManager::viewY;
    const int32_t z0 = corner(0), z1 = corner(1), z2 = corner(2), z3 = corner(3);
    LandVertex v[4] = {{l + 22, t - 4 * z0 - 1, 1}, {l + 46, t - 4 * z1 + 22, 2}, {l + 23, t - 4 * z2 + 45, 3},
                       {l, t - 4 * z3 + 22, 4}};
    const bool grey = playerIsGhost();
    auto triangle = [&](int tri, const LandVertex* vs) {
        const int32_t* c = m_triangles[tri];
        if (grey)
            DrawTexturedTriangleGrey(texels, length, extra, vs[c[0]], vs[c[1]], vs[c[2]], m_shades[c[0]], m_shades[c[1]],
                                     m_shades[c[2]], dirty);
        else
            DrawTexturedTriangle(texels, length, extra, vs[c[0]], vs[c[1]], vs[c[2]], m_shades[c[0]], m_shades[c[1]],
                                 m_shades[c[2]], dirty);
    };
    if (MapManager::isBelowGround()) {
        // The roof cut: a triangle shows only when its highest corner is at most the cut level.
        for (int tri = 0; tri < 2; ++tri)
            if (corner(m_highest[tri]) <= MapManager::cutLevel()) triangle(tri, v);
        return;
    }
    triangle(0, v);
    // A steep drop at the left corner: the second triangle (2, 3, 0) takes corner 0's vertex one
    // pixel right, so that the two meet without a gap.
    if (z0 == z1 && z1 == z2 && z3 - z0 > 20) v[0].x += 1;
    triangle(1, v);
}

void ResetTextureReports() { reportedTextures().clear(); }
