/*
 * Implements the objects of the game world, from statics and items to containers, maps and land
 * tiles, and their membership in the shared lists. An object comes from a pool or a constructor,
 * is initialised, and is then attached to one place: the map, a container's contents or an
 * equipment layer. Attaching first calls RemoveFromWorld when notPlaced is 0, which undoes the
 * previous attachment. Retiring detaches the object, deletes its texts and raises its generation,
 * so that ObjHandle stops returning it; Release then gives it back to its pool.
 */
#include "world/CObj.h"

#include <algorithm>
#include <cstdlib>

#include "src/LanguageManager.h"
#include "app/ConfigOptions.h"
#include "app/DefTables.h"
#include "app/KVReport.h"
#include "app/UnicodeString.h"
#include "windows/BarkGump.h"
#include "windows/PartyList.h"
#include "world/BackBuffer.h"
#include "world/ItemDrawing.h"
#include "world/MapManager.h"
#include "world/MobileBounds.h"
#include "world/MravoDenager.h"
#include "world/SkipDrawHandler.h"
#include "world/TileData.h"
#include "world/WorldLinks.h"
#include "world/objects.h"
#include "world/thelightthingie.h"

namespace {

// Owner walks stop after this many steps: containment cycles are refused, so a walk this long
// only meets a corrupt chain.
constexpr int MAX_OWNER_DEPTH = 256;

// Each constructed object takes the next number. Counting starts at 1 because a handle made from
// null stores 0.
uint32_t g_nextGeneration = 1;

WorldLists& lists() { return CObjectManager::Lists(); }

// A pool of objects of one class: blocks that never shrink and a free list.
template <class T, int BLOCK>
class Pool {
public:
    // Hands out an object as its last user left it: no constructor runs again, so the caller must
    // reset what it needs. Addresses stay valid because blocks are kept for the pool's lifetime.
    T* take() {
        if (m_free.empty()) {
            auto block = std::make_unique<T[]>(BLOCK);
            // Pushed backwards, so that block[0] is handed out first.
            for (int i = BLOCK - 1; i >= 0; --i) m_free.push_back(&block[size_t(i)]);
            m_blocks.push_back(std::move(block));
            m_counts.allocated += BLOCK;
        }
        T* t = m_free.back();
        m_free.pop_back();
        ++m_counts.inUse;
        return t;
    }
    // Expects an object from take(), given back once; a second give would list it twice and hand
    // it to two users.
    void give(T* t) {
        m_free.push_back(t);
        --m_counts.inUse;
    }
    PoolCounts counts() const { return m_counts; }

private:
    std::vector<std::unique_ptr<T[]>> m_blocks;
    std::vector<T*> m_free;
    PoolCounts m_counts;
};

// The pools live for the whole process, so that objects still pooled at exit are never
// destroyed after the lists and registries they point into.
Pool<CObj, 512>& staticPool() {
    static auto* p = new Pool<CObj, 512>;
    return *p;
}
Pool<CItemObj, 64>& dynamicPool() {
    static auto* p = new Pool<CItemObj, 64>;
    return *p;
}
Pool<CMapTile, 128>& mapTilePool() {
    static auto* p = new Pool<CMapTile, 128>;
    return *p;
}
Pool<CStretchedMapTile, 128>& stretchedPool() {
    static auto* p = new Pool<CStretchedMapTile, 128>;
    return *p;
}

bool isPlayer(const CObj* o) { return o->IsPlayer(); }

uint32_t serialOf(const CObj* o) { return o && o->IsDynamic() ? static_cast<const CItemObj*>(o)->serial() : 0; }

// The flag, not a list search, tells whether the object is linked, so linking twice does no harm.
// unlinkLight mirrors this.
void linkLight(CObj* o) {
    if (o->inLightList) return;
    lists().light.pushFront(o);
    o->inLightList = 1;
    thelightthingie::InvalidateLight(o);
}

void unlinkLight(CObj* o) {
    if (!o->inLightList) return;
    lists().light.remove(o);
    o->inLightList = 0;
    thelightthingie::InvalidateLight(o);
}

// The player's personal light joins or leaves the light module's level.
void changePersonalLight(int32_t delta) {
    // Callers pass a difference, not a level: each adds on placing exactly what it takes off on
    // removal.
    if (delta == 0) return;
    thelightthingie::AddPersonalLightLevel(delta);
    WorldLink().renderRadar();
    DirtyRect_FullScreen();
}

}  // namespace

// ---- Packed positions ----

uint32_t PackXY(int32_t x, int32_t y) { return uint32_t(x) + (uint32_t(y) << 16); }

// Undoes PackXY, where a negative x borrows from the upper half. PackXY(-1, 5) is 0x0004FFFF; the
// low half reads as -1, and subtracting it gives 0x00050000, so y is 5 again and not 4.
void UnpackXY(uint32_t packed, int32_t& x, int32_t& y) {
    x = int16_t(packed & 0xFFFF);
    y = int16_t((packed - uint32_t(x)) >> 16);
}

// ---- Graphic tests ----

uint16_t NormalizeHue(uint16_t h) {
    // The low 14 bits are the hue index and the top two are flags. Index 0 keeps just the top bit,
    // and an index of 3000 or more becomes 1 with both flags kept: 0x8BB8 (index 3000) gives
    // 0x8001.
    const uint16_t index = h & 0x3FFF;
    if (index == 0) return h & 0x8000;
    if (index >= 3000) return uint16_t((h & 0xC000) | 1);
    return h;
}

bool IsFleshGraphic(int32_t id) {
    return id == 6941 || id == 6942 || (id >= 7389 && id <= 7408) || (id >= 7583 && id <= 7588) ||
           (id >= 7597 && id <= 7602);
}

bool IsBloodGraphic(int32_t id) {
    // A quick way out for ids outside the table and in its widest gap. The table's ranges include
    // both ends; 3617 passes this test but is in no range.
    if (id < 3616 || id > 7582 || (id >= 4732 && id <= 7366)) return false;
    static constexpr int32_t ranges[][2] = {{3616, 3616}, {3618, 3619}, {4379, 4385}, {4622, 4630},
                                           {4650, 4656}, {4677, 4685}, {4702, 4705}, {4719, 4722},
                                           {4728, 4731}, {7367, 7388}, {7409, 7442}, {7570, 7582}};
    for (const auto& r : ranges) {
        if (id >= r[0] && id <= r[1]) return true;
    }
    return false;
}

bool HasAmountArt(int32_t id) { return id == 654 || id == 3821 || id == 3824; }

bool IsScrollGraphic(int32_t id) { return (id >= 3827 && id <= 3833) || (id >= 7981 && id <= 8044); }

bool IsContainerTile(int32_t id) { return (TileData::Item(id).flags & TileFlag::CONTAINER) != 0; }

bool IsMapItemTile(int32_t id) { return (TileData::Item(id).flags & TileFlag::MAP_ITEM) != 0; }

bool IsLightSourceTile(int32_t id) {
    return (TileData::Item(id).flags & TileFlag::LIGHT_SOURCE) || (id >= 0x3E02 && id <= 0x3E0B) ||
           (id >= 0x3914 && id <= 0x3929);
}

// ---- Multi component list membership ----

void AddMultiComp(CObj* obj) {
    if (!KV_VALID_POINTER(obj))
        KVReport::error(
            "AddMultiComp: either pointer 'pObj' is not valid, or the data it points to is not valid. the program may "
            "crash!\n");
    // An object already in the list is left where it is, so repeated calls add it once.
    if (!obj || lists().multi.contains(obj)) return;
    lists().multi.pushFront(obj);
}

void RemoveMultiComp(CObj* obj) {
    if (obj) lists().multi.remove(obj);
}

// ---- CObj ----

CObj::CObj() { generation = g_nextGeneration++; }

CObj::~CObj() {
    // Does nothing when the object is already retired. The derived part is gone by now, so
    // CItemObj's destructor retires the item before control gets here.
    RetireObject();
}

// Overwrites links and the text chain without unlinking or deleting anything, so the object must
// already be out of its lists, as it is after RetireObject. The generation is left alone, which
// keeps old handles stale after reuse.
void CObj::ResetObjectState() {
    placed = light = anim = foliage = multiLinks = ListLinks<CObj>{};
    overheadTexts = nullptr;
    notPlaced = 1;
    inLightList = 0;
    lightId = 0;
    active = 1;
    foliageHidden = 0;
    multiComponent = 0;
    frameOffset = 0;
    m_retired = false;
}

void CObj::InitStatic(int32_t g) {
    ResetObjectState();
    SetPosition(-1, -1, 0);

    graphic = uint16_t(g & 0x3FFF);
    const ItemTileRow& row = TileData::Item(g);
    amount = uint16_t(row.value & 0xFFFF);
    hue = row.value2;
    const int32_t entryHue = SetGraphic(g, uint32_t(g));
    // With an art entry, the tile's own hue wins if it is not 0, and otherwise the entry's hue is
    // used. Without an entry the tile's hue stands, even when it is 0.
    drawHue = entryHue >= 0 ? (hue != 0 ? hue : uint16_t(entryHue)) : row.value2;
}

int32_t ArtTranslationHue(int32_t g) {
    const DefTable* art = DefTables::Get(DefTables::ART);
    const DefEntry* entry = art ? art->Find((g & 0x3FFF) + 0x4000) : nullptr;
    return entry ? entry->value & 0xFFFF : -1;
}

// Keeps the untranslated id in graphic, which tile lookups here rely on, and puts the translated
// one in displayGraphic for the art. Returns the entry's hue, or -1 without an entry, so that a
// hue of 0 can be told from none.
int32_t CObj::SetGraphic(int32_t g, uint32_t seed) {
    graphic = uint16_t(g & 0x3FFF);
    displayGraphic = graphic;
    const DefTable* art = DefTables::Get(DefTables::ART);
    const DefEntry* entry = art ? art->Find(graphic + 0x4000) : nullptr;
    if (!entry) return -1;
    displayGraphic = uint16_t(art->Translate(graphic + 0x4000, seed) & 0x3FFF);
    return entry->value & 0xFFFF;
}

void CObj::RetireObject() {
    if (m_retired) return;
    // Set before the work, so that a call leading back here returns at once, and a later
    // destructor finds nothing left to do.
    m_retired = true;
    if (!notPlaced) RemoveFromWorld();
    // The texts go one by one; each takes itself out of the chain, the rest staying put.
    {
        BarkBulkScope bulk;
        while (overheadTexts) delete overheadTexts;
    }
    RemoveMultiComp(this);
    // Makes every ObjHandle taken before this point return null, even when the pool hands out the
    // same address again.
    ++generation;
}

// Gives the object to the static pool, so it is for plain objects made by NewStaticObj; CItemObj
// has its own version for the dynamic pool.
void CObj::Release() {
    RetireObject();
    staticPool().give(this);
}

uint32_t CObj::GetTileFlags() const { return TileData::Item(TileId()).flags; }

int32_t CObj::GetHeight() const { return TileData::Item(TileId()).height; }

uint16_t CObj::GetTileValue() const { return TileData::Item(TileId()).value3; }

// Tiles with flag 0x400 count for half their height, rounded down: z 10 and height 5 give 12
// instead of 15.
int32_t CObj::GetTopZ() const {
    const int32_t h = GetHeight();
    return z + ((GetTileFlags() & 0x400) ? h / 2 : h);
}

void CObj::AddToDrawList() {
    // The cell and key are worked out from the current position, so an object already listed is
    // taken out and linked afresh.
    if (inList) RemoveFromDrawList();
    LinkIntoCell(x, y, DrawKey::object(z, GetTileFlags(), GetHeight()));
    FinishListing();
}

// The position is set before AddToDrawList because the cell and the draw key come from it. An
// object held by a container or a mobile also has notPlaced 0, so the first step takes it away
// from its holder.
void CObj::PlaceInWorld(uint32_t packedXY, int32_t pz) {
    if (!notPlaced) RemoveFromWorld();
    int32_t px, py;
    UnpackXY(packedXY, px, py);
    lists().placed.pushBack(this);
    SetPosition(int16_t(px), int16_t(py), int16_t(pz));
    notPlaced = 0;
    CObjectManager::IndexPlaced(this);
    AddToDrawList();

    if (TileData::Item(graphic).flags & TileFlag::ANIMATED) {
        if (!lists().anim.contains(this)) lists().anim.pushFront(this);
    }
    if (GetTileFlags() & TileFlag::FOLIAGE) {
        if (!lists().foliage.contains(this)) lists().foliage.pushFront(this);
        // Bare trees in autumn and winter, unless the canopies stay on.
        const int season = WorldLink().currentSeason();
        // These graphics stay visible in seasons 3 and 4. The others leave the draw list but
        // remain in the placed and foliage lists, so they still count as being in the world.
        const bool kept = graphic == 1 || (graphic >= 0x3E3F && graphic <= 0x3EEC);
        if ((season == 3 || season == 4) && !Option(BoolOption::TreeCanopies) && !kept && inList)
            RemoveFromDrawList();
    }
    if (IsLightSourceTile(TileId())) linkLight(this);
    // Matched by CItemObj::RemoveFromWorld, which takes the same level off again.
    if (isPlayer(this)) changePersonalLight(static_cast<CItemObj*>(this)->personalLight);
}

void CObj::MoveTo(uint32_t packedXY, int32_t pz) {
    if (!notPlaced) RemoveFromWorld();
    PlaceInWorld(packedXY, pz);
}

void CObj::RemoveFromWorld() {
    if (inList) RemoveFromDrawList();
    lists().anim.remove(this);
    unlinkLight(this);
    lists().foliage.remove(this);
    if (!notPlaced) {
        CObjectManager::UnindexPlaced(this);
        lists().placed.remove(this);
    }
    notPlaced = 1;
}

// Returns 0 for no art, which GetArt turns into null. Item art starts at 0x4000, after the land
// records.
int32_t CObj::ArtIndex() const {
    if (displayGraphic > 0x4000) return 0;
    if (!HasAmountArt()) {
        // A negative frame offset may not take the index into the land records, which are no
        // run-length art.
        const int32_t index = displayGraphic + frameOffset + 0x4000;
        return index < 0x4000 ? 0 : index;
    }
    // Three images by amount: 0 or 1, 2 to 5, and 6 or more. Display graphic 3821 with amount 4
    // gives 3821 + 16384 + 1 = 20206. The frame offset plays no part here.
    return displayGraphic + 0x4000 + (amount < 2 ? 0 : amount <= 5 ? 1 : 2);
}

const ArtRecord* CObj::GetArt() const {
    const int32_t index = ArtIndex();
    return index ? GetArtCacheItem(index) : nullptr;
}

bool CObj::HasAmountArt() const { return ::HasAmountArt(graphic); }

bool CObj::IsDoubleStack() const {
    return (GetTileFlags() & TileFlag::STACKABLE) && !HasAmountArt() && amount > 1;
}

bool CObj::IsFleshGraphic() const { return ::IsFleshGraphic(TileId()); }

bool CObj::IsBloodGraphic() const { return ::IsBloodGraphic(TileId()); }

// Returns the object itself when it has no owner.
const CObj* CObj::Outermost() const {
    const CObj* o = this;
    for (int i = 0; i < MAX_OWNER_DEPTH && o->Owner(); ++i) o = o->Owner();
    return o;
}

// Starts at the owner, so an object is not inside itself; PutInContainer tests that case
// separately.
bool CObj::IsInside(const CObj* container) const {
    const CObj* o = Owner();
    for (int i = 0; i < MAX_OWNER_DEPTH && o; ++i, o = o->Owner()) {
        if (o == container) return true;
    }
    return false;
}

bool CObj::PutInContainer(CContainerObj* container, uint32_t packedXY, int32_t pz) {
    if (!container || !IsDynamic()) return false;
    if (isPlayer(this)) {
        KVReport::warning("CObj::PutInContainer: the player 0x%08x is never an item; refused.\n", serialOf(this));
        return false;
    }
    // Either case would close a loop in the owner chain, which Outermost and IsInside walk.
    if (container == this || container->IsInside(this)) {
        KVReport::warning("CObj::PutInContainer: refused to put 0x%08x into 0x%08x, which it holds.\n", serialOf(this),
                          container->serial());
        return false;
    }
    auto* self = static_cast<CItemObj*>(this);
    // Done while x and y still hold the old position, because leaving a container redraws the area
    // at those coordinates.
    if (!notPlaced) RemoveFromWorld();
    int32_t px, py;
    UnpackXY(packedXY, px, py);
    SetPosition(int16_t(px), int16_t(py), int16_t(pz));

    auto& contents = container->contents;
    WorldLinks& links = WorldLink();
    if (container->graphic == Graphic::SHOP_CONTAINER) {
        // Ascending by x.
        CObj* before = contents.head;
        while (before && before->x < x) before = before->placed.next;
        contents.insertBefore(this, before);
        if (container->containerWindow) links.placeInContainerWindow(container->containerWindow, self->serial());
        links.shopItemChanged(serialOf(container->owner), self->serial());
    } else if (container->graphic == Graphic::DESCENDING_CONTAINER) {
        // Descending by y. Equal values are passed over, so here a new item goes after its equals.
        CObj* before = contents.head;
        while (before && before->y >= y) before = before->placed.next;
        contents.insertBefore(this, before);
        if (container->containerWindow) links.placeInContainerWindow(container->containerWindow, self->serial());
    } else if (container->IsSpellbook()) {
        // Ascending by amount, a new item going before its equals.
        CObj* before = contents.head;
        while (before && before->amount < amount) before = before->placed.next;
        contents.insertBefore(this, before);
        if (container->containerWindow && links.isSpellbookWindow(container->containerWindow))
            links.redrawSpellbook(container->containerWindow);
    } else {
        contents.pushFront(this);
        const uint32_t w = container->containerWindow;
        if (w) {
            if (links.isSpellbookWindow(w)) {
                links.redrawSpellbook(w);
            } else if (links.isBulletinBoardWindow(w)) {
                links.buildBulletinBoardRequest(4, container->serial(), self->serial());
            } else {
                links.placeInContainerWindow(w, self->serial());
            }
        }
    }
    self->owner = container;
    // Cleared for contained items too: it means attached somewhere, not lying on the map. The
    // contents list runs through the placed links, so an object cannot be in it and in the world's
    // placed list at once.
    notPlaced = 0;
    // A corpse drawn on the map is listed afresh once its contents have changed.
    if (container->IsCorpse() && !container->owner && container->inList) {
        container->RemoveFromDrawList();
        container->AddToDrawList();
    }
    return true;
}

bool CObj::EquipOn(CContainerObj* mobile, int32_t layerNumber) {
    if (!mobile || !IsDynamic() || layerNumber < 0 || layerNumber >= CContainerObj::EQUIPMENT_LAYERS) return false;
    if (mobile == this || mobile->IsInside(this)) {
        KVReport::warning("CObj::EquipOn: refused to put 0x%08x on 0x%08x, which it holds.\n", serialOf(this),
                          mobile->serial());
        return false;
    }
    if (isPlayer(this)) {
        KVReport::warning("CObj::EquipOn: the player 0x%08x is never an item; refused.\n", serialOf(this));
        return false;
    }
    auto* self = static_cast<CItemObj*>(this);
    // Must come before the layer changes: RemoveFromWorld finds the old slot through the item's
    // current layer and would otherwise miss it.
    if (!notPlaced) RemoveFromWorld();
    // An item already on the layer is unworn first, so that no item keeps an owner whose slot
    // names another.
    if (CItemObj* displaced = mobile->Equipment(layerNumber); displaced && displaced != self) {
        // RemoveFromWorld returns at once for an inactive item, which would leave the old owner
        // set. The displaced item is not released; it stays unplaced.
        displaced->active = 1;
        displaced->RemoveFromWorld();
    }
    self->layer = uint8_t(layerNumber);
    mobile->SetEquipment(layerNumber, self);
    self->owner = mobile;
    placed = ListLinks<CObj>{};
    notPlaced = 0;
    if (layerNumber == 25) mobile->mounted = 1;
    // Layer 0 is stored like the others but neither joins the light list nor refreshes the
    // paperdolls.
    if (layerNumber == 0) return true;
    if (IsLightSourceTile(TileId())) linkLight(this);
    WorldLink().invalidatePaperdolls(mobile->serial());
    return true;
}

void CObj::DeleteContents() {
    if (!IsContainer()) return;
    auto& contents = static_cast<CContainerObj*>(this)->contents;
    // Reads the head again on each turn, because releasing an item takes it out of this list.
    while (CObj* first = contents.head) {
        first->Release();
        // An item that could not leave (an inactive one) is unlinked here, so the loop ends.
        if (contents.head == first) contents.remove(first);
    }
}

// Measures the larger of the x and y distances from the view centre, so the range is a square. An
// item with a multi gets its extent on top: range 18 and extent 5 accept a distance of 23.
bool CObj::IsWithinRange(int32_t range) const {
    if (isPlayer(this)) return true;
    const CObj* at = this;
    if (IsDynamic()) {
        const auto* item = static_cast<const CItemObj*>(this);
        if (item->multi) range += item->multi->extent;
        // The coordinates of a contained item are those inside its container, so the outermost
        // holder's position is used.
        at = Outermost();
    }
    return std::abs(at->x - MapManager::viewCenterX()) <= range && std::abs(at->y - MapManager::viewCenterY()) <= range;
}

void CObj::SetPersonalLightLevel(int32_t level) {
    if (!isPlayer(this)) return;
    auto* self = static_cast<CItemObj*>(this);
    // The difference is taken before the stored level is replaced: going from 5 to 8 adds 3. A
    // player not in the world just stores the level, and PlaceInWorld applies it later.
    if (!notPlaced) changePersonalLight(level - self->personalLight);
    self->personalLight = level;
}

// ---- Overhead texts ----

int CObj::OverheadTextCount() const {
    int n = 0;
    for (CBarkGump* b = overheadTexts; b; b = b->older()) ++n;
    return n;
}

// Makes room for one more text, leaving at most two, by deleting the oldest that is not
// persistent. overheadTexts is the newest end of the chain, so the search walks to the far end and
// comes back.
void CObj::TrimOverheadTexts() {
    while (OverheadTextCount() >= 3) {
        CBarkGump* last = overheadTexts;
        while (last->older()) last = last->older();
        CBarkGump* oldest = last;
        while (oldest && oldest->persistent()) oldest = oldest->newer();
        // With persistent texts alone nothing may go, and the loop would not end without this
        // return; the chain can then grow past three.
        if (!oldest) return;
        delete oldest;
    }
}

void CObj::ClearOverheadTexts() {
    CBarkGump* b = overheadTexts;
    while (b) {
        // Read before the delete, after which b may not be touched.
        CBarkGump* following = b->older();
        if (!b->persistent()) delete b;
        b = following;
    }
}

CBarkGump* CObj::AddOverheadText(const std::string& text, uint16_t textHue, uint16_t font, uint32_t data,
                                 bool persistent) {
    TrimOverheadTexts();
    return new CBarkGump(this, text, textHue, font, data, persistent);
}

CBarkGump* CObj::SetOverheadText(const std::string& text, uint16_t textHue, uint16_t font, uint32_t data) {
    ClearOverheadTexts();
    return new CBarkGump(this, text, textHue, font, data, false);
}

// ---- 16-bit overhead texts (speech) ----

void CObj::AddUnicodeBarkTrim(const std::u16string& text, uint16_t textHue, uint16_t font, const char* language,
                              uint32_t data) {
    TrimOverheadTexts();
    // The pointer is not kept here; the text belongs to the object's chain, which RetireObject
    // empties.
    new CUnicodeBarkGump(this, text, textHue, font, language, data);
}

void CObj::SetUnicodeBark(const std::u16string& text, uint16_t textHue, uint16_t font, const char* language) {
    ClearOverheadTexts();
    new CUnicodeBarkGump(this, text, textHue, font, language, 0);
}

// ---- end of the 16-bit overhead texts ----

// ---- Names ----

std::string CObj::GetName() const {
    const bool plural = (GetTileFlags() & TileFlag::STACKABLE) && amount > 1;
    return CObjectManager::GetTileName(TileId(), plural);
}

std::u16string CObj::GetUnicodeName() const {
    // Looks the name up by the untranslated graphic: 3821 gives text 1023821. A missing text gives
    // an empty name, to which a stack still adds its amount, such as " : 25".
    const CUnicodeString text = LanguageManager::getTextById(1020000 + graphic);
    std::u16string name = text.GetAt(0) ? std::u16string(text.GetAt(0)) : std::u16string();
    if ((GetTileFlags() & TileFlag::STACKABLE) && amount > 1) {
        name += u" : ";
        for (char c : std::to_string(amount)) name += char16_t(c);
    }
    return name;
}

// ---- Handles ----

ObjHandle::ObjHandle(CObj* obj) : m_obj(obj), m_generation(obj ? obj->generation : 0) {}

CObj* ObjHandle::get() const {
    // The live check comes before the generation is read, since the pointer may refer to freed
    // memory. The generation then catches a pooled object that was retired and used again.
    if (!m_obj || !MemoryManager::isRegisteredLive(m_obj)) return nullptr;
    return m_obj->generation == m_generation ? m_obj : nullptr;
}

// ---- CPreviewObj ----

CPreviewObj::CPreviewObj(int32_t g, int32_t px, int32_t py) {
    lists().preview.pushFront(this);
    SetGraphic(g, uint32_t(g));
    frameOffset = 0;
    drawHue = 0;
    // Comes after SetGraphic, because placing reads the tile flags and height of the graphic.
    PlaceInWorld(PackXY(px, py), MapManager::GetSurfaceZ(px, py));
}

CPreviewObj::~CPreviewObj() {
    if (!notPlaced) RemoveFromWorld();
    lists().preview.remove(this);
}

// ---- CItemObj ----

CItemObj::CItemObj() = default;

CItemObj::~CItemObj() {
    RetireItem();
}

// Resets the item's own fields; the base fields are ResetObjectState's task, which NewDynamicObj
// calls first. The serial is stored before the object is listed, so that listing sees the new one.
void CItemObj::InitDynamic(uint32_t newSerial, int32_t g, int32_t frame) {
    owner = nullptr;
    window = secondWindow = thirdWindow = 0;
    multi.reset();
    priceList.reset();
    statusFlags = 0;
    layer = 0;
    personalLight = 0;
    m_retired = false;
    m_serial = newSerial;
    CObjectManager::ListObject(this);
    frameOffset = int8_t(frame);
    SetGraphic(g, newSerial);
}

void CItemObj::SetSerial(uint32_t newSerial) {
    if (newSerial == m_serial) return;
    // Taken out of the index while m_serial is still the old value, and indexed again under the
    // new one.
    if (inObjectList) CObjectManager::UnindexSerial(this);
    m_serial = newSerial;
    if (inObjectList) CObjectManager::IndexSerial(this);
}

void CItemObj::RetireItem() {
    if (m_retired) return;
    // A release always unlinks: an object out of range (not active) leaves its lists too.
    active = 1;
    if (!notPlaced) RemoveFromWorld();
    // Sets the retired flag this method tests, so the item's destructor does not repeat the work
    // after a Release.
    RetireObject();
    if (multi) {
        multi->Clear();
        multi.reset();
    }
    priceList.reset();
    // RemoveFromWorld can leave a window open for a party member or the player; the item just
    // forgets its number here.
    window = secondWindow = 0;
    CObjectManager::UnlistObject(this);
}

void CItemObj::Release() {
    RetireItem();
    dynamicPool().give(this);
}

void CItemObj::RemoveFromWorld() {
    // An inactive item keeps its owner and links. Callers that must detach it, such as RetireItem
    // and EquipOn, set active to 1 first.
    if (!active) return;
    CObj* from = owner;
    const bool ownerIsMobile = from && from->IsMobile();
    if (ownerIsMobile) CDrawItem::Invalidate(from);
    if (!from && inList) RemoveFromDrawList();

    lists().anim.remove(this);
    unlinkLight(this);
    lists().foliage.remove(this);

    WorldLinks& links = WorldLink();
    CContainerObj* container = nullptr;
    uint32_t shopOwner = 0;
    bool shop = false;
    if (from) {
        auto* holder = static_cast<CContainerObj*>(from);
        if (from->IsCorpse()) CDrawItem::Invalidate(from);
        // Asked while owner is still set, since IsEquipped looks through it. A worn item leaves
        // its slot; anything else leaves the contents list.
        if (IsEquipped()) {
            holder->SetEquipment(layer, nullptr);
            links.invalidatePaperdolls(holder->serial());
        } else {
            holder->contents.remove(this);
            container = holder;
            if (holder->graphic == Graphic::SHOP_CONTAINER) {
                shop = true;
                shopOwner = serialOf(holder->owner);
            }
        }
        owner = nullptr;
    } else {
        // Just an item that lies in the world itself takes its light off, as just PlaceInWorld
        // added it.
        if (personalLight != 0 && !notPlaced) changePersonalLight(-personalLight);
        if (!notPlaced) {
            CObjectManager::UnindexPlaced(this);
            lists().placed.remove(this);
        }
    }
    placed = ListLinks<CObj>{};
    notPlaced = 1;

    if (container) {
        // The window is told after the item has left the contents, so a redraw no longer finds it.
        // Without art the area is empty.
        KVRect area{x, y, x, y};
        if (const ArtRecord* art = GetArt()) area = KVRect{x, y, x + art->width(), y + art->height()};
        links.redrawContainerContents(container->serial(), area);
        if (shop) links.shopItemChanged(shopOwner, serial());
    }

    if (window) {
        const int kind = links.windowKind(window);
        if (kind == 1) {
            links.removeBulletinLine(window);
        } else if (kind == 2 && (PartyList::Find(serial()) || isPlayer(this))) {
            // The window of a party member or the player stays open. The item is already detached
            // by now, so this skips no more than the closing of windows.
            return;
        } else {
            links.deleteWindow(window);
            window = 0;
        }
    }
    if (secondWindow) links.deleteWindow(secondWindow);
    if (thirdWindow) links.deleteWindow(thirdWindow);
    secondWindow = thirdWindow = 0;
}

// The slot must name this very item; a layer number left over from earlier wearing is not enough.
bool CItemObj::IsEquipped() const {
    if (!owner || !owner->IsContainer()) return false;
    return static_cast<const CContainerObj*>(owner)->Equipment(layer) == this;
}

// Status bit 0x20 overrides the weight; without it a tile weight of 90 is movable and 91 is not.
bool CItemObj::IsMovable() const { return (statusFlags & 0x20) || TileData::Item(TileId()).weight <= 90; }

void CItemObj::GetOverheadAnchor(int32_t& ax, int32_t& ay) const { ItemOverheadAnchor(bounds(), ax, ay); }

bool CItemObj::EnsureMultiComponents(int32_t multiId) {
    // Built once: while a multi exists, a call with another id keeps the old components.
    if (!multi) MravoDenager::BuildComponents(multiId, this);
    return multi != nullptr;
}

void CItemObj::PlaceMultiComponents(uint32_t packedXY, int32_t pz) {
    if (multi) multi->PlaceComponents(packedXY, pz);
}

// ---- CContainerObj ----

CContainerObj::CContainerObj(uint32_t serial, int32_t g, int32_t frame, bool listed) {
    InitDynamic(serial, g, frame);
    // InitDynamic lists every item, so an unlisted container is taken out again.
    if (!listed) CObjectManager::UnlistObject(this);
}

CContainerObj::~CContainerObj() {
    if (pieces) pieces->Release();
    // The window is let go first, so that its closing knows the container is going.
    if (const uint32_t window = containerWindow) {
        containerWindow = 0;
        WorldLink().deleteWindow(window);
    }
    // Contents and worn items go while the container is still whole, because each reaches back
    // into its holder's list or slot on leaving.
    DeleteContents();
    for (int32_t l = 0; l < EQUIPMENT_LAYERS; ++l) {
        if (CItemObj* worn = m_equipment[l]) worn->Release();
        m_equipment[l] = nullptr;
    }
    RetireItem();
}

void CContainerObj::AddToDrawList() {
    if (inList) RemoveFromDrawList();
    int32_t cx, cy;
    ShiftedCell(x, y, cellShift, cx, cy);
    // Linked into the shifted cell while x, y and the height key stay those of the object itself.
    LinkIntoCell(cx, cy, DrawKey::object(z, GetTileFlags(), GetHeight()));
    FinishListing();
}

CItemObj* CContainerObj::Equipment(int32_t l) const {
    // An out-of-range layer reads as empty, and SetEquipment ignores one, so callers need no check
    // of their own.
    return l >= 0 && l < EQUIPMENT_LAYERS ? m_equipment[l] : nullptr;
}

void CContainerObj::SetEquipment(int32_t l, CItemObj* item) {
    if (l >= 0 && l < EQUIPMENT_LAYERS) m_equipment[l] = item;
}

// ---- CMapObj ----

CMapObj::CMapObj(uint32_t serial, int32_t g, int32_t frame, bool listed) {
    InitDynamic(serial, g, frame);
    if (!listed) CObjectManager::UnlistObject(this);
}

CMapObj::~CMapObj() {
    if (mapWindow) WorldLink().deleteWindow(mapWindow);
    mapWindow = 0;
    RetireItem();
}

// Actions 1 to 5 append, insert, replace, erase and clear. An edit that is refused for its index
// or a full list changes nothing, and the count is returned in each case.
int CMapObj::EditPinList(int action, int index, uint16_t px, uint16_t py) {
    const bool inside = index >= 0 && index < pinCount();
    switch (action) {
        case 1:
            if (pinCount() < MAX_PINS) m_pins.push_back(MapPin{px, py});
            break;
        case 2:
            // The index may equal the count: with 3 pins, inserting at 3 appends, while replacing
            // at 3 does nothing.
            if (index >= 0 && index <= pinCount() && pinCount() < MAX_PINS)
                m_pins.insert(m_pins.begin() + index, MapPin{px, py});
            break;
        case 3:
            if (inside) m_pins[size_t(index)] = MapPin{px, py};
            break;
        case 4:
            if (inside) m_pins.erase(m_pins.begin() + index);
            break;
        case 5: m_pins.clear(); break;
        default: break;
    }
    return pinCount();
}

// ---- Land tiles ----

void CMapTile::Release() {
    if (inList) Unlink();
    mapTilePool().give(this);
}

void CMapTile::AddToDrawList() {
    if (inList) RemoveFromDrawList();
    LinkIntoCell(x, y, DrawKey::mapTile(z));
    FinishListing();
}

void CStretchedMapTile::Release() {
    if (inList) Unlink();
    stretchedPool().give(this);
}

void CStretchedMapTile::AddToDrawList() {
    if (inList) RemoveFromDrawList();
    // The key is fixed here from the corners, so SetCorners must be called before listing; later
    // changes need the tile listed again.
    LinkIntoCell(x, y, DrawKey::stretchedMapTile(GetTopZ()));
    FinishListing();
}

void CStretchedMapTile::SetCorners(int16_t top, int16_t right, int16_t bottom, int16_t left) {
    m_corners[0] = top;
    m_corners[1] = right;
    m_corners[2] = bottom;
    m_corners[3] = left;
}

namespace {

// Halves rounding toward minus infinity.
int32_t floorHalf(int32_t sum) { return sum >= 0 ? sum / 2 : -((-sum + 1) / 2); }

}  // namespace

int32_t CStretchedMapTile::GetTopZ() const {
    const int32_t z0 = m_corners[0], z1 = m_corners[1], z2 = m_corners[2], z3 = m_corners[3];
    // Takes the middle of the diagonal whose ends differ less, the top-bottom one on a tie.
    // Corners 0, 10, 4, 2 differ by 4 and 8, so the result is 2.
    return std::abs(z0 - z2) <= std::abs(z1 - z3) ? floorHalf(z0 + z2) : floorHalf(z1 + z3);
}

int32_t CStretchedMapTile::GetBaseZ() const {
    return std::min({m_corners[0], m_corners[1], m_corners[2], m_corners[3]});
}

// Goes round the tile in eight steps. Even steps are the mean of two neighbouring corners, step 6
// using corners 3 and 0; odd steps are a corner itself, step 7 being corner 0. The mask folds
// other values into 0 to 7.
int32_t CStretchedMapTile::GetZAtEdge(int edge) const {
    const int p = edge & 7;
    if (p % 2 == 0) return floorHalf(m_corners[p / 2] + m_corners[(p / 2 + 1) % 4]);
    return m_corners[((p + 1) / 2) % 4];
}

// ---- Pools ----

CObj* NewStaticObj(int32_t g) {
    CObj* obj = staticPool().take();
    obj->InitStatic(GetSeasonalStaticGraphic(g));
    return obj;
}

CItemObj* NewDynamicObj(uint32_t serial, int32_t g, int32_t frame) {
    CItemObj* item = dynamicPool().take();
    // Needed because the pool returns used objects. Neither this nor InitDynamic assigns hue,
    // amount or position, so the caller sets those.
    item->ResetObjectState();
    item->InitDynamic(serial, g, frame);
    return item;
}

// Comes back with the values of its last use; the caller fills in the tile before listing it.
CMapTile* NewMapTile() { return mapTilePool().take(); }

CStretchedMapTile* NewStretchedMapTile() { return stretchedPool().take(); }

PoolCounts StaticPoolCounts() { return staticPool().counts(); }
PoolCounts DynamicPoolCounts() { return dynamicPool().counts(); }
PoolCounts MapTilePoolCounts() { return mapTilePool().counts(); }
PoolCounts StretchedTilePoolCounts() { return stretchedPool().counts(); }
