/*
 * Keeps the world's objects findable by serial and by map cell, and carries out what packets, the
 * world tick and the player's actions do to them. HandleMove and AddToContainer create or update
 * objects, UpdateMovement steps them and drops those out of range, and GetObject and UseObject
 * pass the player's wishes on through the world links. The object list and the placed list each
 * have an index beside them, and a list and its index must change together. Releasing an object
 * can take others with it, so loops choose their next object before a release or start again from
 * the head.
 */
#include "world/objects.h"

#include <algorithm>
#include <list>
#include <unordered_map>

#include "app/CallRecord.h"
#include "app/ConfigOptions.h"
#include "app/KVReport.h"
#include "app/multcli.h"
#include "src/LanguageManager.h"
#include "windows/BarkGump.h"
#include "windows/PartyList.h"
#include "world/MapManager.h"
#include "world/MravoDenager.h"
#include "world/TileData.h"
#include "world/animedit.h"
#include "world/WorldLinks.h"

CPlayerMobile::CPlayerMobile(uint32_t serial, int32_t g, int32_t frame) : CMobile(serial, g, frame) {}

// The value is stored first, then each creature in the mobile list is invalidated, so the redraws
// that follow already see the new notoriety.
void CPlayerMobile::SetNotoriety(int32_t value) {
    notoriety = value;
    for (CMobile* m = MobileList().head; m; m = m->mobileLinks.next) CDrawItem::Invalidate(m);
}

CPlayerMobile::~CPlayerMobile() = default;

// Key 0 marks a free slot. The key goes into the first free one; when all slots are taken it is
// dropped without notice.
void CPlayerMobile::AddWalkKey(uint32_t key) {
    for (uint32_t& slot : m_walkKeys) {
        if (slot == 0) {
            slot = key;
            return;
        }
    }
}

void CPlayerMobile::SetWalkKey(uint32_t key, int slot) {
    if (slot >= 0 && slot < WALK_KEY_SLOTS) m_walkKeys[size_t(slot)] = key;
}

uint32_t CPlayerMobile::WalkKey(int slot) const {
    return slot >= 0 && slot < WALK_KEY_SLOTS ? m_walkKeys[size_t(slot)] : 0;
}

// Empties the lowest used slot, which need not hold the oldest key: with A and B stored, taking A
// and then adding C puts C in slot 0, so C comes out before B. A result of 0 means no key was
// waiting.
uint32_t CPlayerMobile::TakeWalkKey() {
    for (uint32_t& slot : m_walkKeys) {
        if (slot != 0) {
            const uint32_t key = slot;
            slot = 0;
            return key;
        }
    }
    return 0;
}

// ---- Large-creature pieces ----

bool CBigMobComponent::drawingPiece = false;

// The piece takes the owner's height and full width but only its own band of rows, so its bounds
// cover just the part of the owner it stands for.
CBigMobComponent::CBigMobComponent(int16_t px, int16_t py, int32_t clipTop, int32_t clipBottom, CDrawItem* owner)
    : m_clipTop(clipTop), m_clipBottom(clipBottom), m_owner(owner) {
    SetPosition(px, py, owner->z);
    setBounds(KVRect{owner->bounds().left, clipTop, owner->bounds().right, clipBottom});
}

CBigMobComponent::~CBigMobComponent() {
    // A piece deleted on its own takes itself out of its holder, which would otherwise keep a
    // dangling pointer. BigMobPieces::Release clears m_holder beforehand, so this part is skipped
    // there.
    if (m_holder) {
        auto& pieces = m_holder->m_pieces;
        pieces.erase(std::remove(pieces.begin(), pieces.end(), this), pieces.end());
        m_holder = nullptr;
    }
}

void CBigMobComponent::Release() { delete this; }

void CBigMobComponent::Draw(const KVRect& dirty) {
    KVRect clip = dirty;
    // The band is kept in world rows, and subtracting viewY brings it into the coordinates of the
    // dirty rectangle: a band starting at row 500 with viewY 400 clips from row 100. The owner
    // then draws itself whole, limited to this clip.
    clip.top = std::max(clip.top, m_clipTop - DrawManager::viewY);
    clip.bottom = std::min(clip.bottom, m_clipBottom - DrawManager::viewY);
    if (clip.empty()) return;
    // Raised only while the owner draws on behalf of a piece, so drawing code can tell this call
    // from the owner's own turn.
    drawingPiece = true;
    m_owner->Draw(clip);
    drawingPiece = false;
}

bool CBigMobComponent::IsHidden() const { return m_owner->IsHidden(); }

BigMobPieces::~BigMobPieces() { Release(); }

// Cuts the part of the owner below anchorRow into bands of 44 rows, each one cell further along
// the diagonal. With anchorRow 100 and bottom 210 the bands are 100-144, 144-188 and 188-210; a
// fourth would start at 232, past the bottom. MaxPiecesAt may end the row of pieces earlier. New
// pieces are added to those already held.
void BigMobPieces::Make(CDrawItem& owner, int32_t cellX, int32_t cellY, int32_t anchorRow) {
    const int32_t bottom = owner.bounds().bottom;
    const int32_t most = MaxPiecesAt(cellX, cellY);
    for (int32_t g = 1; g <= most && anchorRow + 44 * (g - 1) < bottom; ++g) {
        const int32_t top = anchorRow + 44 * (g - 1);
        auto* piece = new CBigMobComponent(int16_t(cellX + g), int16_t(cellY + g), top,
                                           std::min(bottom, anchorRow + 44 * g), &owner);
        piece->m_holder = this;
        m_pieces.push_back(piece);
        piece->LinkIntoCell(cellX + g, cellY + g, owner.drawKey);
        piece->screenColumn = owner.screenColumn;
        piece->FinishListing();
    }
}

void BigMobPieces::Release() {
    std::vector<CBigMobComponent*> pieces;
    // The list is emptied into a local one and each holder pointer cleared before the deletion,
    // because the piece's destructor would otherwise erase from a list that is being walked.
    pieces.swap(m_pieces);
    for (CBigMobComponent* piece : pieces) {
        piece->m_holder = nullptr;
        piece->Release();
    }
}

int32_t ObjectArtGraphic(const CDrawItem* item) {
    return item && item->IsObject() ? static_cast<const CObj*>(item)->TileId() : -1;
}

// Only foliage is drawn while hidden. The translucent bit is set in the tile row, which all items
// of that tile id share, so the old flags must be put back right after the draw or the others
// would turn translucent too.
void DrawHiddenItem(CDrawItem* item, const KVRect& dirty) {
    if (!item->IsObject() || !(item->GetTileFlags() & TileFlag::FOLIAGE)) return;
    ItemTileRow* row = TileData::MutableItem(static_cast<CObj*>(item)->TileId());
    if (!row) return;
    const uint32_t kept = row->flags;
    row->flags |= TileFlag::TRANSLUCENT;
    item->Draw(dirty);
    row->flags = kept;
}

void CObj::SetStatusFlags(CObj* obj, uint8_t flags) {
    if (!obj || !obj->IsDynamic()) return;
    auto* item = static_cast<CItemObj*>(obj);
    // Acts only when bit 0x80 goes from clear to set on a creature other than the player, so
    // repeated messages with the bit set close the windows once. The comparison needs the old
    // flags, which is why the new ones are stored last.
    if (item->IsMobile() && !item->IsPlayer() && (flags & 0x80) && !(item->statusFlags & 0x80))
        WorldLink().closeWindowsOfMobile(item->serial());
    item->statusFlags = flags;
}

namespace CObjectManager {

namespace {

bool g_started = false;

WorldLists g_lists;

// The serial index: for each serial, the listed objects that carry it, nearest the head of
// the object list first (larger stamps are newer, and new objects go first in the list).
std::unordered_map<uint32_t, std::vector<CItemObj*>> g_bySerial;
// Only grows, and startup leaves it alone, so a larger stamp means listed later. IndexSerial
// relies on this to mirror the order of the object list.
uint64_t g_nextStamp = 1;

// The per-cell index of the placed-object list: each cell's objects in placing order.
std::unordered_map<uint32_t, std::vector<CObj*>> g_byCell;

// x fills the high 16 bits and y the low 16: cell (1, 2) gives 0x00010002. The casts through
// uint16_t keep a negative y from spilling into the x half.
uint32_t cellKey(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) << 16 | uint16_t(y); }

std::list<SavedOverheadText> g_savedTexts;
PickUpRecord g_pickUp;
bool g_pickUpPending = false;
uint32_t g_heldDragGump = 0;
bool g_contentsList = false;
uint32_t g_lastUsedSerial = 0;
uint16_t g_lastUsedGraphic = 0;

// Creates an item of an item serial by the kind its tile data gives.
CItemObj* createItem(uint32_t serial, int32_t g, int32_t frame) {
    // The order decides for items that fit several kinds: a corpse is recognised by its graphic
    // before any tile flag is read, and an item flagged both map and container becomes a map.
    if (g == Graphic::CORPSE) return new CCorpse(serial, g);
    const uint32_t flags = TileData::Item(g + frame).flags;
    if (flags & TileFlag::MAP_ITEM) return new CMapObj(serial, g, frame, true);
    if (flags & TileFlag::CONTAINER) return new CContainerObj(serial, g, frame, true);
    return NewDynamicObj(serial, g, frame);
}

// The draw hue: the art translation entry's hue for hue 0 when the graphic has an entry.
uint16_t drawHueFor(const CObj* obj, uint16_t h) {
    // A negative entry hue means no entry. With an entry hue of 33, hue 0 draws as 33, while hue 5
    // stays 5.
    const int32_t entryHue = ArtTranslationHue(obj->graphic);
    return h == 0 && entryHue >= 0 ? uint16_t(entryHue) : h;
}

// Undoes the wrap of a coordinate near the map's seam when the view centre lies near it.
int32_t unwrap(int32_t v, int32_t centre, int32_t size) {
    // With size 6144 and centre 5, coordinate 6140 becomes -4; with centre 6140, coordinate 3
    // becomes 6147. Either way the object stays near the view centre, where the plain number would
    // put it almost a whole map away and out of range.
    if (centre < 18 && v > size - 18) return v - size;
    if (centre >= size - 18 && v <= 18) return v + size;
    return v;
}

}  // namespace

void startup() {
    KVReport::message("CObjectManager::startup: begin.\n");
    // The lists and indexes are simply replaced by empty ones, so objects of an earlier session
    // have to be gone by then; shutdown sees to that.
    g_lists = WorldLists{};
    g_bySerial.clear();
    g_byCell.clear();
    g_savedTexts.clear();
    g_pickUpPending = false;
    g_heldDragGump = 0;
    g_contentsList = false;
    DeathLinkTable::Clear();
    ReadTileData();
    g_started = true;
}

void shutdown() {
    ReleaseWorldObjects();
    // Whatever is left (objects neither placed nor contained) goes too, the player excepted:
    // the application object owns it.
    while (CItemObj* item = g_lists.objects.head) {
        // The player is only taken off the list, which also lets the loop move on to the next
        // head.
        if (item == Player()) {
            UnlistObject(item);
            continue;
        }
        item->Release();
        // If the release left the item at the head, it is unlisted here; otherwise the loop would
        // meet the same item forever.
        if (g_lists.objects.head == item) UnlistObject(item);
    }
    g_savedTexts.clear();
    TileData::Clear();
    g_started = false;
}

bool isStarted() { return g_started; }

WorldLists& Lists() { return g_lists; }

CPlayerMobile* Player() { return CApp::playerObject; }

// ---- The object list and its serial index ----

void ListObject(CItemObj* item) {
    if (item->inObjectList) return;
    g_lists.objects.pushFront(item);
    item->inObjectList = 1;
    // The stamp has to be set before IndexSerial, which sorts by it.
    item->listStamp = g_nextStamp++;
    IndexSerial(item);
}

void UnlistObject(CItemObj* item) {
    if (!item->inObjectList) return;
    UnindexSerial(item);
    g_lists.objects.remove(item);
    item->inObjectList = 0;
}

// Holders of one serial stand in falling stamp order: with stamps 9 and 4 present, an object
// stamped 6 goes between them. An object indexed again keeps its stamp and so returns to its
// proper place instead of becoming the newest.
void IndexSerial(CItemObj* item) {
    auto& holders = g_bySerial[item->serial()];
    auto at = std::find_if(holders.begin(), holders.end(),
                           [item](const CItemObj* o) { return o->listStamp < item->listStamp; });
    holders.insert(at, item);
}

void UnindexSerial(CItemObj* item) {
    auto found = g_bySerial.find(item->serial());
    if (found == g_bySerial.end()) return;
    auto& holders = found->second;
    holders.erase(std::remove(holders.begin(), holders.end(), item), holders.end());
    // No empty vector may stay in the map, since FindObject calls front() on whatever it finds.
    if (holders.empty()) g_bySerial.erase(found);
}

CItemObj* FindObject(uint32_t serial) {
    CPlayerMobile* player = Player();
    // The player is matched first, so it is found even while it is not in the object list and wins
    // over any other holder of its serial.
    if (player && player->serial() == serial) return player;
    auto found = g_bySerial.find(serial);
    return found == g_bySerial.end() ? nullptr : found->second.front();
}

CObj* GetObjAtScreenLoc(int32_t x, int32_t y) {
    CDrawItem* item = DrawManager::GetItemAtPoint(x, y, true);
    if (!item) return nullptr;
    if (!KV_VALID_POINTER(item)) {
        KVReport::error("CObjectManager::GetObjAtScreenLoc: either pointer 'pItem' is not valid, or the data it points "
                        "to is not valid. setting 'pItem = 0'.\n");
        return nullptr;
    }
    // Only the item that GetItemAtPoint returned is considered: when it is not an object the
    // answer is null, and nothing beneath it is tried.
    return item->IsObject() ? static_cast<CObj*>(item) : nullptr;
}

// ---- The per-cell index ----

void IndexPlaced(CObj* obj) {
    // The key is remembered in the object, so UnindexPlaced finds the right cell even after x and
    // y have changed.
    obj->indexedCell = cellKey(obj->x, obj->y);
    g_byCell[obj->indexedCell].push_back(obj);
}

void UnindexPlaced(CObj* obj) {
    auto found = g_byCell.find(obj->indexedCell);
    if (found == g_byCell.end()) return;
    auto& here = found->second;
    auto at = std::find(here.begin(), here.end(), obj);
    // Erasing in place keeps the placing order of the rest, on which FindObjectAt depends.
    if (at != here.end()) here.erase(at);
    if (here.empty()) g_byCell.erase(found);
}

void MoveObject(CObj* obj, int16_t x, int16_t y, int16_t z) {
    const bool placed = !obj->notPlaced;
    if (placed) UnindexPlaced(obj);
    // The qualified call runs CDrawItem's own SetPosition and no override. Taking the object out
    // of the index before and putting it back after files it under its new cell; an object that is
    // not placed has no index entry to move.
    obj->CDrawItem::SetPosition(x, y, z);
    if (placed) IndexPlaced(obj);
}

// Null stands for an empty cell. The pointer is good only until the index changes, as removing a
// cell's last object destroys its vector.
const std::vector<CObj*>* ObjectsAt(int32_t x, int32_t y) {
    auto found = g_byCell.find(cellKey(x, y));
    return found == g_byCell.end() ? nullptr : &found->second;
}

CObj* FindObjectAt(int32_t x, int32_t y, int32_t z) {
    const std::vector<CObj*>* here = ObjectsAt(x, y);
    if (!here) return nullptr;
    // Runs from the last placed object to the first, so the newest match wins. Heights are half
    // open: an object at z 10 with height 5 matches 10 to 14, and one of height 0 never matches.
    // The test of x and y rejects coordinates that merely share the 16-bit key, such as 70000 and
    // 4464.
    for (auto it = here->rbegin(); it != here->rend(); ++it) {
        CObj* o = *it;
        if (o->x == x && o->y == y && o->z <= z && z < o->z + o->GetHeight()) return o;
    }
    return nullptr;
}

int32_t UpdateRange() { return std::min(Option(IntOption::ObjectUpdateRange), DRAW_TABLE_RANGE); }

// ---- Object packets ----

void HandleMove(const ObjectInfo& info) {
    int32_t x = info.x, y = info.y;
    const int32_t cx = MapManager::viewCenterX(), cy = MapManager::viewCenterY();
    const int32_t ww = MapManager::wrapWidth(), wh = MapManager::wrapHeight();
    // Unwrapping needs a view centre that lies on the map; without one the packet's coordinates
    // are used as they are.
    if (cx >= 0 && cx < ww && cy >= 0 && cy < wh) {
        x = unwrap(x, cx, ww);
        y = unwrap(y, cy, wh);
    }

    int32_t g = info.graphic;
    int32_t multiId = -1;
    // Graphics from 0x4000 up name a multi: 0x4005 is multi 5, and the object that carries it gets
    // graphic 1.
    if (g >= 0x4000) {
        multiId = g - 0x4000;
        g = 1;
    }
    const uint16_t h = NormalizeHue(info.hue);
    CItemObj* obj = FindObject(info.serial);
    bool isNew = false;

    // ---- Creatures: queued steps (Mobiles.cpp) ----
    if (obj ? obj->IsMobile() : !(info.serial & 0x40000000)) {
        // A known object was sorted by its own kind, an unknown one by its serial, where a clear
        // bit 0x40000000 means a creature. obj is null for a new creature, which then still needs
        // its draw hue and its saved texts.
        CMobile* m = HandleCreatureMove(static_cast<CMobile*>(obj), info, x, y, h);
        if (!obj) {
            m->drawHue = drawHueFor(m, h);
            RestoreOverheadTexts(m);
        }
        if (!m->IsWithinRange(UpdateRange())) m->Release();
        return;
    }
    // ---- end of the creature branch ----
    if (obj && !obj->multi) obj->RemoveFromWorld();
    // Placed by the packet, the item is in range again.
    if (obj) obj->active = 1;
    if (!obj) {
        if (!(info.serial & 0x40000000)) return;
        obj = createItem(info.serial, g, info.frameOffset);
        isNew = true;
    }
    if (!KV_VALID_POINTER(obj)) {
        KVReport::error(
            "CObjectManager::HandleMove: either pointer 'pObj' is not valid, or the data it points to is not valid. "
            "the program may crash!\n");
        return;
    }

    obj->frameOffset = info.frameOffset;
    obj->lightId = info.direction;
    obj->amount = info.amount;
    CObj::SetStatusFlags(obj, info.statusFlags);
    obj->hue = h;
    if (multiId < 0) {
        obj->SetGraphic(g, info.serial);
        obj->PlaceInWorld(PackXY(x, y), info.z);
    } else {
        MravoDenager::PlaceMulti(obj, x, y, info.z, multiId);
    }
    obj->drawHue = drawHueFor(obj, h);

    if (isNew) RestoreOverheadTexts(obj);
    // The range check comes last because the object may be gone after it. Multi components are
    // spared here, as UpdateMovement takes them in and out of the world by range.
    if (!obj->IsWithinRange(UpdateRange()) && !obj->IsMultiComponent()) obj->Release();
}

void AddToContainer(const ContainerItemInfo& info) {
    CItemObj* container = nullptr;
    CPlayerMobile* player = Player();
    if (player && (info.containerSerial == CApp::playerSerial || info.containerSerial == player->serial())) {
        container = player;
    } else {
        container = FindObject(info.containerSerial);
    }
    // An unknown container, or an object that is none, ends the message before anything is
    // released, so an item already known by this serial stays where it was.
    if (!container || !container->IsContainer()) return;
    auto* holder = static_cast<CContainerObj*>(container);

    if (CItemObj* existing = FindObject(info.serial)) {
        if (existing->IsPlayer()) {
            KVReport::warning("CObjectManager::AddToContainer: the player 0x%08x is never an item; refused.\n",
                              info.serial);
            return;
        }
        // Releasing the container itself, or what holds it, would leave it dangling.
        if (existing == holder || holder->IsInside(existing)) {
            KVReport::warning("CObjectManager::AddToContainer: refused to put 0x%08x into 0x%08x, which it holds.\n",
                              info.serial, info.containerSerial);
            return;
        }
        // An item that is already known is not moved but replaced: the old object goes and a fresh
        // one is built from the message.
        existing->Release();
    }
    // A creature serial makes a creature (Mobiles.h).
    CItemObj* item = (info.serial & 0x40000000) ? createItem(info.serial, info.graphic, info.frameOffset)
                                                : new CMobile(info.serial, info.graphic, info.frameOffset);
    const uint16_t h = NormalizeHue(info.hue);
    item->hue = h;
    item->drawHue = drawHueFor(item, h);
    item->amount = info.amount;
    // An item the container does not take would belong to nobody, so it is released at once.
    if (!item->PutInContainer(holder, PackXY(info.x, info.y), 0)) item->Release();
}

// ---- The world tick ----

void UpdateMovement() {
    CallRecord::note("CObjectManager::UpdateMovement");
    const int32_t range = UpdateRange();

    // Multi components come and go with the update range.
    for (CObj* c = g_lists.multi.head; c;) {
        CObj* following = c->multiLinks.next;
        if (!KV_VALID_POINTER(c)) {
            KVReport::error(
                "CObjectManager::UpdateMovement: either pointer 'pMyObj' is not valid, or the data it points to is "
                "not valid. breaking out of loop.\n");
            break;
        }
        const bool within = c->IsWithinRange(range);
        if (within && c->notPlaced) {
            c->PlaceInWorld(PackXY(c->x, c->y), c->z);
        } else if (!within && !c->notPlaced) {
            c->RemoveFromWorld();
        }
        c = following;
    }

    // Objects in the world that left the update range go; a party member's creature only
    // leaves the world.
    for (CItemObj* o = g_lists.objects.head; o;) {
        CItemObj* following = o->objectList.next;
        // Owned items are passed over because they share the fate of what holds them; inactive
        // ones have already left the world.
        if (!o->active || o->owner) {
            o = following;
            continue;
        }
        if (o->IsWithinRange(range)) {
            // ---- Creatures step (Mobiles.cpp); a completed death releases the creature and
            // what it wears, so go on at the next object that has no owner ----
            if (o->IsPlayer()) {
                UpdateStandingPlayer(static_cast<CPlayerMobile*>(o));
            } else if (o->IsMobile()) {
                while (following && following->owner) following = following->objectList.next;
                UpdateCreature(static_cast<CMobile*>(o));
            }
            o = following;
            continue;
        }
        // Releasing a container releases its contents: go on at the next object that has no
        // owner, which the release leaves alone.
        while (following && following->owner) following = following->objectList.next;
        if (PartyList::Find(o->serial())) {
            o->RemoveFromWorld();
            // Marked inactive so that later ticks skip the creature instead of removing it again.
            o->active = 0;
        } else {
            o->Release();
        }
        o = following;
    }

    // Animated items show their next frames.
    animCrap::Update();
}

void ReleaseWorldObjects() {
    CallRecord::note("CObjectManager::ReleaseWorldObjects");
    if (CPlayerMobile* player = Player()) {
        // Taken out of the world first, because the loop below releases whatever is in the placed
        // list and the player must outlive it.
        if (!player->notPlaced) player->RemoveFromWorld();
        for (int32_t l = 0; l <= 25; ++l) {
            if (CItemObj* worn = player->Equipment(l)) worn->Release();
        }
    }
    while (CObj* o = g_lists.placed.head) {
        if (o->IsDynamic()) {
            auto* item = static_cast<CItemObj*>(o);
            // Set before the release, which comes next; components still listed afterwards are
            // released by the second loop.
            if (item->multi) item->multi->SetKeepComponents(true);
        }
        o->Release();
        // Guards against an endless loop: an object still at the head after its release is taken
        // out of index and list by hand.
        if (g_lists.placed.head == o) {
            UnindexPlaced(o);
            g_lists.placed.remove(o);
        }
    }
    // Components that were out of range belong to no placed object any more.
    while (CObj* c = g_lists.multi.head) {
        c->Release();
        if (g_lists.multi.head == c) g_lists.multi.remove(c);
    }
}

// ---- Pick-up and use ----

bool IsInLineOfSight(const CObj* obj) {
    if (!obj || !obj->IsWithinRange(3)) return false;
    // An item in a container or worn is judged by the place of its outermost holder. The line ends
    // 12 above the player's z, or above the view centre's when there is no player.
    const CObj* from = obj->Outermost();
    const CPlayerMobile* player = Player();
    const int32_t px = player ? player->x : MapManager::viewCenterX();
    const int32_t py = player ? player->y : MapManager::viewCenterY();
    const int32_t pz = player ? player->z : MapManager::viewCenterZ();
    return MapManager::IsLineOfSightClear(from->x, from->y, from->z, px, py, pz + 12, 0x40);
}

void GetObject(CObj* obj, uint16_t amountWanted) {
    if (!obj || !obj->IsDynamic() || !IsInLineOfSight(obj)) return;
    auto* item = static_cast<CItemObj*>(obj);
    WorldLinks& links = WorldLink();
    // A stack with no amount named only opens the chooser and gives it the mouse; nothing is
    // picked up by this call. A named amount, a single item or an unstackable one goes straight
    // on.
    if ((item->GetTileFlags() & TileFlag::STACKABLE) && item->amount > 1 && amountWanted == 0) {
        const uint32_t chooser = links.openAmountGump(item->serial());
        if (!chooser) {
            KVReport::warning(
                "CObjectManager::GetObject: Prevented client crash by testing for return value from "
                "'(CStackGump*)CGumpManager::OpenGump(pObj, 49, NULL, FALSE);'. It is NULL! Returning from "
                "function.\n");
            return;
        }
        links.setCapture(chooser);
        return;
    }

    // Everything needed later is recorded before the release, since item must not be touched after
    // it. The packet and the drag work from the local copy r.
    RecordPickUp(item, amountWanted);
    const PickUpRecord r = g_pickUp;
    item->Release();
    links.clearHoverObject();
    g_pickUpPending = true;
    links.buildPickUpItem(r.serial, r.amount);
    links.startDrag(r);
}

void RecordPickUp(const CItemObj* item, uint16_t amountWanted) {
    if (!item) return;
    PickUpRecord r;
    r.packedXY = PackXY(item->x, item->y);
    r.z = item->z;
    r.graphic = item->graphic;
    r.displayGraphic = item->displayGraphic;
    r.frameOffset = item->frameOffset;
    r.serial = item->serial();
    r.hue = item->hue;
    r.drawHue = item->drawHue;
    // An amount of 0 means the whole pile: from 50 pieces, a wish for 20 records 20 and a wish for
    // 0 records 50.
    r.amount = amountWanted ? amountWanted : item->amount;
    r.statusFlags = item->statusFlags;
    r.tileFlags = item->GetTileFlags();
    // The record names either the wearer with the layer or the container, never both; an item
    // lying in the world has neither.
    if (CObj* owner = item->owner) {
        const uint32_t ownerSerial = static_cast<CItemObj*>(owner)->serial();
        if (item->IsEquipped()) {
            r.wearer = ownerSerial;
            for (int32_t l = 1; l <= 29; ++l) {
                if (static_cast<CContainerObj*>(owner)->Equipment(l) == item) r.layer = l;
            }
        } else {
            r.container = ownerSerial;
        }
    }
    g_pickUp = r;
}

void UseObject(CObj* obj) {
    if (!obj || !obj->IsDynamic()) return;
    auto* item = static_cast<CItemObj*>(obj);
    // Noted before the map shortcut and the switch, so the last used object is also remembered
    // when no use request goes out.
    g_lastUsedSerial = item->serial();
    g_lastUsedGraphic = item->graphic;
    WorldLinks& links = WorldLink();
    if (item->IsMapObj() && links.bringObjectWindowToFront(item->serial())) return;
    switch (item->graphic) {
        case 899:
        case 3831:
        case 3832: links.requestTargetedCommand("scroll", 2, item->serial()); return;
        case 3827:
        case 3828: links.requestTargetedCommand("scroll", 1, item->serial()); return;
        case 3829:
        case 3830:
        case 3833: links.requestTargetedCommand("scroll", 0, item->serial()); return;
        default: links.buildUseObject(item->serial()); return;
    }
}

void ShowStaticName(CObj* obj) {
    // A static that still shows a text is left alone, so repeated clicks do not pile up names.
    if (!obj || obj->IsDynamic() || obj->overheadTexts) return;
    WorldLinks& links = WorldLink();
    // Must come before the bark, as it sets the kind for the journal's next line.
    links.setJournalNextKind(3);
    const std::u16string name = obj->GetUnicodeName();
    links.addUnicodeBarkTrim(ObjHandle(obj), name.c_str(), 995, 3, LanguageManager::getUserLanguageCodeString());
}

bool PickUpPending() { return g_pickUpPending; }

bool ItemHeld() { return g_heldDragGump != 0; }

uint32_t HeldDragGump() { return g_heldDragGump; }

void SetHeldDragGump(uint32_t window) { g_heldDragGump = window; }

void ClearPickUpPending() { g_pickUpPending = false; }

void SetContentsListFlag(bool on) { g_contentsList = on; }

bool ContentsListFlag() { return g_contentsList; }

// Refers to the single kept record, which the next RecordPickUp overwrites; copy it to hold on to
// the values.
const PickUpRecord& LastPickUp() { return g_pickUp; }

uint32_t LastUsedSerial() { return g_lastUsedSerial; }

// ---- Saved overhead texts ----

void SaveOverheadTexts(const CObj* obj) {
    if (!obj || !obj->IsDynamic()) return;
    const uint32_t serial = static_cast<const CItemObj*>(obj)->serial();
    // Oldest first, so that restoring in list order rebuilds the chain as it was.
    CBarkGump* last = obj->overheadTexts;
    while (last && last->older()) last = last->older();
    for (CBarkGump* b = last; b; b = b->newer()) {
        g_savedTexts.push_back(SavedOverheadText{serial, b->text(), b->hue(), b->font(), 0, b->start, b->lifetime});
    }
}

void RestoreOverheadTexts(CObj* obj) {
    if (!obj || !obj->IsDynamic()) return;
    const uint32_t serial = static_cast<CItemObj*>(obj)->serial();
    // Each restored text leaves the store, so it cannot come back twice. It gets its old start and
    // lifetime again, and so does not begin a new full display time.
    for (auto it = g_savedTexts.begin(); it != g_savedTexts.end();) {
        if (it->serial != serial) {
            ++it;
            continue;
        }
        CBarkGump* bark = obj->AddOverheadText(it->text, it->hue, it->font, 0, false);
        bark->start = it->start;
        bark->lifetime = it->lifetime;
        it = g_savedTexts.erase(it);
    }
}

void AgeSavedOverheadTexts() {
    CallRecord::note("CObjectManager::AgeSavedOverheadTexts");
    for (auto it = g_savedTexts.begin(); it != g_savedTexts.end();) {
        // Age counts calls, not time: a text of age 0 survives four calls and is dropped at the
        // fifth, when its age reaches 5.
        if (++it->age > 4) {
            it = g_savedTexts.erase(it);
        } else {
            ++it;
        }
    }
}

int SavedOverheadTextCount() { return int(g_savedTexts.size()); }

}  // namespace CObjectManager
