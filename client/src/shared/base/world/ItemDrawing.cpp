#include "world/ItemDrawing.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "app/ConfigOptions.h"
#include "app/DefTables.h"
#include "app/WinMain.h"
#include "app/config.h"
#include "world/CObj.h"
#include "world/CircleTrans.h"
#include "world/DrawManager.h"
#include "world/LandRaster.h"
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
