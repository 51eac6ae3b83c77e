// The object store: the global lists every world object is reached through, the look-up by
// serial (a serial index beside the object list) and by map cell (a per-cell index beside the
// placed-object list), the server's object updates, the per-tick movement, pick-up and use,
// the overhead texts kept for vanished objects, and the tile data.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/MemoryManager.h"
#include "world/CObj.h"
#include "world/DrawManager.h"
#include "world/Mobiles.h"

// The player's world object: a creature whose notoriety change marks every creature dirty,
// which harms and helps freely, with the walk keys of its walk requests.
class CPlayerMobile : public CMobile {
public:
    static constexpr int WALK_KEY_SLOTS = 5;

    explicit CPlayerMobile(uint32_t serial, int32_t g = 0, int32_t frame = 0);
    ~CPlayerMobile() override;
    bool IsPlayer() const override { return true; }
    // The player is hidden only when it is in no draw list.
    bool IsHidden() const override { return !inList; }
    void SetNotoriety(int32_t value) override;
    bool CanHarmFreely() const override { return true; }
    bool CanHelpFreely() const override { return true; }
    // The map position (x, y), as MapManager::GetDistance takes it.
    const short* GetPosition() const {
        m_position[0] = x;
        m_position[1] = y;
        return m_position;
    }
    using CDrawItem::SetPosition;
    void SetPosition(short px, short py) { CDrawItem::SetPosition(px, py, z); }

    // The attributes the last status report gave (-1 until one came since entering the world),
    // so that a change can be told; and the three pools, maximum and current.
    int32_t rememberedStrength = -1, rememberedDexterity = -1, rememberedIntelligence = -1;
    uint16_t maxHits = 0, hits = 0, maxMana = 0, mana = 0, maxStamina = 0, stamina = 0;

    // The walk keys the server hands out, one spent by each walk request; 0 is an empty slot.
    // Stored in the first empty slot; with all five full the key is dropped.
    void AddWalkKey(uint32_t key);
    // Stored in slot 0 to 4; another slot number is ignored.
    void SetWalkKey(uint32_t key, int slot);
    // The key of the first non-empty slot, which is emptied; 0 when all are empty.
    uint32_t TakeWalkKey();
    // The key in slot 0 to 4, left in place; 0 for another slot number.
    uint32_t WalkKey(int slot) const;

    // The combatant's serial (the attack confirmation sets it) and that of the mobile whose
    // status bar is under the pointer (the status bars set it); 0 none. Drawing highlights both.
    uint32_t combatantSerial = 0;
    uint32_t hoveredStatusSerial = 0;
    // The mobile the player follows (WalkManager's following flag says whether) and the
    // player's offset from it, player minus mobile.
    uint32_t followSerial = 0;
    int32_t followOffsetX = 0, followOffsetY = 0;

private:
    std::array<uint32_t, WALK_KEY_SLOTS> m_walkKeys{};
    mutable short m_position[2] = {0, 0};
};

class BigMobPieces;

// A band of 44 pixel rows of a large creature or corpse, listed in a cell in front of its
// owner's so that the owner's lower part covers what stands there. Its bounds are the owner's
// left and right with the band's top and bottom; its key and screen column are the owner's.
class CBigMobComponent : public CDrawItem {
public:
    CBigMobComponent(int16_t px, int16_t py, int32_t clipTop, int32_t clipBottom, CDrawItem* owner);
    ~CBigMobComponent() override;
    // Leaves the owner's pieces and is destroyed.
    void Release() override;
    // The owner draws itself into the dirty rectangle cut to the band.
    void Draw(const KVRect& dirty) override;
    // The bounds are set at construction.
    void UpdateBounds() override {}
    bool IsBigMobComponent() const override { return true; }
    bool IsHidden() const override;

    int32_t clipTop() const { return m_clipTop; }
    int32_t clipBottom() const { return m_clipBottom; }
    CDrawItem* owner() const { return m_owner; }

    // Set while an owner draws itself for one of its pieces.
    static bool drawingPiece;

private:
    friend class BigMobPieces;
    int32_t m_clipTop;
    int32_t m_clipBottom;
    CDrawItem* m_owner;
    BigMobPieces* m_holder = nullptr;
};

// The pieces of one large creature or corpse, owned by it: made after it is listed, released
// before it leaves its list and when it is destroyed. A piece released by a flush of its cell
// leaves this list itself.
class BigMobPieces {
public:
    BigMobPieces() = default;
    ~BigMobPieces();
    BigMobPieces(const BigMobPieces&) = delete;
    BigMobPieces& operator=(const BigMobPieces&) = delete;

    // For the owner listed in map cell (cellX, cellY) whose anchor row is anchorRow: while the
    // owner's bounds reach below the anchor row, piece g (1, 2, ...) covers the rows
    // anchorRow + 44 (g - 1) to min(bottom, anchorRow + 44 g) and is listed in the cell
    // (cellX + g, cellY + g), no further than the window's edge.
    void Make(CDrawItem& owner, int32_t cellX, int32_t cellY, int32_t anchorRow);
    // Releases every piece.
    void Release();
    int count() const { return int(m_pieces.size()); }
    CBigMobComponent* at(int i) const { return m_pieces[size_t(i)]; }

private:
    friend class CBigMobComponent;
    std::vector<CBigMobComponent*> m_pieces;
};

// The graphic an object shows (its graphic plus its animation frame offset), which the art
// refresh matches; -1 for a draw item that is no object.
int32_t ObjectArtGraphic(const CDrawItem* item);
// The world pass's answer for a hidden item: foliage hidden by the hiding rules is drawn
// translucent (flag 0x8 set in its row for the draw, then restored); anything else is not
// drawn.
void DrawHiddenItem(CDrawItem* item, const KVRect& dirty);

// The global lists.
struct WorldLists {
    IntrusiveList<CObj, &CObj::placed> placed;
    IntrusiveList<CItemObj, &CItemObj::objectList> objects;
    IntrusiveList<CObj, &CObj::light> light;
    IntrusiveList<CObj, &CObj::anim> anim;
    IntrusiveList<CObj, &CObj::foliage> foliage;
    IntrusiveList<CObj, &CObj::multiLinks> multi;
    IntrusiveList<CPreviewObj, &CPreviewObj::preview> preview;
};

// An object packet's fields.
struct ObjectInfo {
    uint32_t serial = 0;
    uint16_t graphic = 0;
    int8_t frameOffset = 0;
    uint16_t amount = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    uint8_t direction = 0;
    uint16_t hue = 0;
    uint8_t statusFlags = 0;
};

// A container-content packet's fields.
struct ContainerItemInfo {
    uint32_t serial = 0;
    uint16_t graphic = 0;
    int8_t frameOffset = 0;
    uint16_t amount = 0;
    int32_t x = 0;
    int32_t y = 0;
    uint32_t containerSerial = 0;
    uint16_t hue = 0;
};

// What was picked up, so that it can be dropped or put back. The container and the wearer are
// serials (0 none).
struct PickUpRecord {
    uint32_t packedXY = 0;
    int32_t z = 0;
    uint16_t graphic = 0;
    uint16_t displayGraphic = 0;
    int8_t frameOffset = 0;
    uint32_t serial = 0;
    uint16_t hue = 0;
    uint16_t drawHue = 0;
    uint16_t amount = 0;
    uint8_t statusFlags = 0;
    uint32_t tileFlags = 0;
    uint32_t container = 0;
    uint32_t wearer = 0;
    int32_t layer = 0;
};

// An overhead text kept for an object that went.
struct SavedOverheadText {
    uint32_t serial = 0;
    std::string text;
    uint16_t hue = 0;
    uint16_t font = 0;
    uint8_t age = 0;
    uint32_t start = 0;
    uint32_t lifetime = 0;
};

namespace CObjectManager {

// Logs "CObjectManager::startup: begin.\n", empties every list and reads the tile data.
void startup();
// Releases every object and forgets the tile data.
void shutdown();
bool isStarted();

WorldLists& Lists();
// The player object, or null.
CPlayerMobile* Player();

// The object list and its serial index (kept by the object classes).
void ListObject(CItemObj* item);
void UnlistObject(CItemObj* item);
void IndexSerial(CItemObj* item);
void UnindexSerial(CItemObj* item);
// The per-cell index of the placed-object list (kept by the object classes).
void IndexPlaced(CObj* obj);
void UnindexPlaced(CObj* obj);
// Moves an object to (x, y, z); a placed one moves to its new cell's index too. Code that moves
// objects outside the placing calls (walking) goes through this, so the index never goes stale.
void MoveObject(CObj* obj, int16_t x, int16_t y, int16_t z);

// The player when its serial matches, else the object of the object list nearest its head
// with that serial; null when none.
CItemObj* FindObject(uint32_t serial);
// The object placed last at (x, y) with object z <= z < object z + height.
CObj* FindObjectAt(int32_t x, int32_t y, int32_t z);
// The world object drawn topmost under view pixel (x, y), or null.
CObj* GetObjAtScreenLoc(int32_t x, int32_t y);
// The placed objects of a map cell in placing order (null when none).
const std::vector<CObj*>* ObjectsAt(int32_t x, int32_t y);

// The update range: the "ObjectUpdateRange" option.
int32_t UpdateRange();

void HandleMove(const ObjectInfo& info);
void AddToContainer(const ContainerItemInfo& info);
// Moves the world objects on by one world tick.
void UpdateMovement();
// Forgets every world object before another login or shard.
void ReleaseWorldObjects();
bool IsInLineOfSight(const CObj* obj);
void GetObject(CObj* obj, uint16_t amountWanted);
// Notes the item in the pick-up record as a pick-up does (amount 0: the whole stack), without
// taking it or asking the server.
void RecordPickUp(const CItemObj* item, uint16_t amountWanted);
void UseObject(CObj* obj);
void ShowStaticName(CObj* obj);
bool PickUpPending();
// The held-item flag: set while a drag gump shows a picked-up item (its window id), so that the
// world view starts no other pick-up; 0 clears it.
bool ItemHeld();
uint32_t HeldDragGump();
void SetHeldDragGump(uint32_t window);
// The server answered the pick-up (refused it, or ended the drop).
void ClearPickUpPending();
// Set while a container-contents packet is applied.
void SetContentsListFlag(bool on);
bool ContentsListFlag();
const PickUpRecord& LastPickUp();
uint32_t LastUsedSerial();

// The saved overhead texts.
void SaveOverheadTexts(const CObj* obj);
void RestoreOverheadTexts(CObj* obj);
// Once per clock second: ages the saved overhead texts; those older than 4 go.
void AgeSavedOverheadTexts();
int SavedOverheadTextCount();

// The tile data: "tiledata.mul" read at start, and a group replaced in memory and in the file.
void ReadTileData();
// Group 512-1023 (items) or 0-511 (land) of exactly its size; false, with nothing changed, for
// a bad group or length or when the file cannot be written.
bool SetItemTileData(int32_t group, const uint8_t* bytes, size_t length);
bool SetLandTileData(int32_t group, const uint8_t* bytes, size_t length);
// The name of an item id with its article (singular) and its plural or singular markup.
std::string GetTileName(int32_t id, bool plural);

}  // namespace CObjectManager
