// The world objects: statics and multi components (CObj), placement-preview pieces, dynamic
// items named by the server (CItemObj), map items with their pins, containers (which worn
// items, corpses and creatures derive from) and the pooled land draw items.
//
// Statics, dynamic items and land tiles come from pools that grow by blocks and never shrink;
// containers, map items and preview pieces are allocated one by one and deleted by Release.
// Every list an object belongs to is intrusive, through links in the object, so membership
// changes allocate nothing.
//
// Positions travel packed as x + (y << 16) with both halves signed 16-bit (see PackXY).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "world/DrawManager.h"

class CBarkGump;
class CItemObj;
class CContainerObj;
class MultiComponentList;
class BigMobPieces;
class ArtRecord;

// The packed position and its inverse. A negative x borrows from the y half; Unpack undoes
// the borrow, so every x and y of -32768 to 32767 comes back as it went in.
uint32_t PackXY(int32_t x, int32_t y);
void UnpackXY(uint32_t packed, int32_t& x, int32_t& y);

// Two links of an intrusive list.
template <class T>
struct ListLinks {
    T* next = nullptr;
    T* prev = nullptr;
};

// An intrusive doubly linked list through the links member L of its members. A member is in
// the list exactly when it has a previous member or heads it, so a removal of a non-member
// changes nothing.
template <class T, ListLinks<T> T::*L>
struct IntrusiveList {
    T* head = nullptr;
    T* tail = nullptr;
    int32_t count = 0;

    bool contains(const T* t) const { return (t->*L).prev != nullptr || head == t; }
    void pushFront(T* t) {
        (t->*L).prev = nullptr;
        (t->*L).next = head;
        if (head) (head->*L).prev = t;
        else tail = t;
        head = t;
        ++count;
    }
    void pushBack(T* t) {
        (t->*L).next = nullptr;
        (t->*L).prev = tail;
        if (tail) (tail->*L).next = t;
        else head = t;
        tail = t;
        ++count;
    }
    void remove(T* t) {
        if (!contains(t)) return;
        ListLinks<T>& l = t->*L;
        if (l.prev) (l.prev->*L).next = l.next;
        else head = l.next;
        if (l.next) (l.next->*L).prev = l.prev;
        else tail = l.prev;
        l.next = l.prev = nullptr;
        --count;
    }
    // In front of before; last when before is null.
    void insertBefore(T* t, T* before) {
        if (!before) return pushBack(t);
        ListLinks<T>& b = before->*L;
        (t->*L).next = before;
        (t->*L).prev = b.prev;
        if (b.prev) (b.prev->*L).next = t;
        else head = t;
        b.prev = t;
        ++count;
    }
    void clear() {
        head = tail = nullptr;
        count = 0;
    }
};

// The tile-data flag bits the object classes test.
namespace TileFlag {
constexpr uint32_t BACKGROUND = 0x1;
constexpr uint32_t TRANSLUCENT = 0x8;
constexpr uint32_t STACKABLE = 0x800;
constexpr uint32_t ARTICLE_A = 0x4000;
constexpr uint32_t ARTICLE_AN = 0x8000;
constexpr uint32_t ARTICLE_MASK = 0xC000;
constexpr uint32_t FOLIAGE = 0x20000;
constexpr uint32_t MAP_ITEM = 0x100000;
constexpr uint32_t CONTAINER = 0x200000;
constexpr uint32_t LIGHT_SOURCE = 0x800000;
constexpr uint32_t ANIMATED = 0x1000000;
}  // namespace TileFlag

// Graphics of this system's data, named where the object classes treat them apart.
namespace Graphic {
constexpr int32_t SHOP_CONTAINER = 11000;
constexpr int32_t DESCENDING_CONTAINER = 4006;
constexpr int32_t CORPSE = 8198;
}  // namespace Graphic

class CObj : public CDrawItem {
public:
    CObj();
    // Leaves the world, its texts and the multi component list.
    ~CObj() override;

    // ---- Overrides of the draw item ----
    // A static goes back to the static pool after it left the world.
    void Release() override;
    void AddToDrawList() override;
    bool IsObject() const override { return true; }
    bool IsDynamic() const override { return false; }
    // The item's art box (world pixels) and its drawing inside a dirty rectangle (ItemDrawing).
    void UpdateBounds() override;
    void Draw(const KVRect& dirty) override;
    bool IsHidden() const override;
    uint32_t GetTileFlags() const override;
    // z plus the height, halved (toward zero) for a half-height top (flag 0x400).
    int32_t GetTopZ() const override;
    void RemoveFromWorld() override;

    // ---- The appended operations, in slot order ----
    virtual void PlaceInWorld(uint32_t packedXY, int32_t pz);
    virtual void MoveTo(uint32_t packedXY, int32_t pz);
    virtual bool IsCorpse() const { return false; }
    virtual bool IsEquipped() const { return false; }
    virtual bool IsMovable() const { return false; }
    virtual bool IsMapObj() const { return false; }
    virtual bool IsSpellbook() const { return false; }
    virtual bool IsMultiComponent() const { return (multiComponent & 1) != 0; }
    virtual void SetMultiComponent() { multiComponent |= 1; }
    virtual int32_t GetHeight() const;
    virtual uint16_t GetTileValue() const;
    virtual const ArtRecord* GetArt() const;
    virtual bool IsDoubleStack() const;
    virtual bool HasAmountArt() const;

    // ---- Other operations ----
    // The item id of every tile-data look-up: graphic plus frame offset.
    int32_t TileId() const { return int32_t(graphic) + frameOffset; }
    // The art index GetArt draws (0 when nothing is drawn).
    int32_t ArtIndex() const;
    // False, with a warning, when the container is this object or lies inside it.
    bool PutInContainer(CContainerObj* container, uint32_t packedXY, int32_t pz);
    bool EquipOn(CContainerObj* mobile, int32_t layer);
    // Releases the first content until there is none.
    void DeleteContents();
    // The container is one of the owners above this object (bounded walk).
    bool IsInside(const CObj* container) const;
    bool IsWithinRange(int32_t range) const;
    // Overhead texts: the chain's first is the newest.
    CBarkGump* AddOverheadText(const std::string& text, uint16_t hue, uint16_t font, uint32_t data, bool persistent);
    CBarkGump* SetOverheadText(const std::string& text, uint16_t hue, uint16_t font, uint32_t data);
    void TrimOverheadTexts();
    void ClearOverheadTexts();
    int OverheadTextCount() const;
    // ---- 16-bit overhead texts (speech) ----
    // Trims the older texts, then shows the 16-bit text over the object.
    void AddUnicodeBarkTrim(const std::u16string& text, uint16_t hue, uint16_t font, const char* language,
                            uint32_t data);
    // Replaces the object's non-persistent texts with the 16-bit text.
    void SetUnicodeBark(const std::u16string& text, uint16_t hue, uint16_t font, const char* language);
    // ---- end of the 16-bit overhead texts ----
    std::string GetName() const;
    std::u16string GetUnicodeName() const;
    bool IsFleshGraphic() const;
    bool IsBloodGraphic() const;
    // The player's personal light level: while placed, the change joins the light module's
    // level, the radar is drawn again and the whole view redrawn. Other objects ignore it.
    void SetPersonalLightLevel(int32_t level);
    // The outermost owner (this object when it has none), through a bounded walk.
    const CObj* Outermost() const;

    // Stores the server's status byte; a creature other than the player that becomes hidden
    // loses the windows that belong to it.
    static void SetStatusFlags(CObj* obj, uint8_t flags);

    // The object's owner (only items have one).
    virtual CObj* Owner() const { return nullptr; }

    // Sets graphic (14 bits), display graphic and the translation hue from the art translation
    // table; returns the table entry's hue, or -1 when the graphic has none.
    int32_t SetGraphic(int32_t g, uint32_t seed);

    // Fields, as the classes of the store read and write them.
    uint16_t graphic = 0;
    uint16_t displayGraphic = 0;
    int8_t frameOffset = 0;
    uint16_t amount = 0;
    uint16_t hue = 0;
    uint16_t drawHue = 0;
    ListLinks<CObj> placed;  // placed-object list, or the owner's contents
    ListLinks<CObj> light;
    ListLinks<CObj> anim;
    ListLinks<CObj> foliage;
    ListLinks<CObj> multiLinks;
    CBarkGump* overheadTexts = nullptr;
    uint8_t notPlaced = 1;
    uint8_t inLightList = 0;
    uint8_t lightId = 0;
    uint8_t active = 1;
    int32_t foliageHidden = 0;
    uint8_t multiComponent = 0;
    // The cell of the per-cell index it was entered under while placed, so that it leaves the
    // same cell whatever its position says by then.
    uint32_t indexedCell = 0;
    // Bumped whenever the object goes back to its pool or is destroyed: handles compare it.
    uint32_t generation = 0;

    // Initialises a static taken from the pool (NewStaticObj step 3 onwards).
    void InitStatic(int32_t g);
    // Every link and flag cleared: not placed, active, in no list, no texts.
    void ResetObjectState();

protected:
    // The bookkeeping of a release: out of the world, texts deleted, out of the multi
    // component list. Done once; a new take arms it again.
    void RetireObject();
    bool m_retired = false;

    friend class ObjectPools;
};

// A handle on an object that goes empty when the object is released or destroyed, pooled
// objects included: it never reads an object that is gone.
class ObjHandle {
public:
    ObjHandle() = default;
    explicit ObjHandle(CObj* obj);
    CObj* get() const;
    explicit operator bool() const { return get() != nullptr; }

private:
    CObj* m_obj = nullptr;
    uint32_t m_generation = 0;
};

// A piece of the placement preview: linked first in the preview list, placed on the surface
// of its cell, deleted by Release.
class CPreviewObj : public CObj {
public:
    CPreviewObj(int32_t g, int32_t px, int32_t py);
    ~CPreviewObj() override;
    void Release() override { delete this; }
    // Always translucent: drawn as an item with the translucent flag set on its tile-data row
    // for the while (ItemDrawing).
    void Draw(const KVRect& dirty) override;
    ListLinks<CPreviewObj> preview;
};

// One pin of a map item.
struct MapPin {
    uint16_t x = 0;
    uint16_t y = 0;
};

// The price and name a vendor's buy list gives one item of its goods (an empty name: none).
struct PriceList {
    uint32_t price = 0;
    std::string name;
};

class CItemObj : public CObj {
public:
    CItemObj();
    ~CItemObj() override;

    void Release() override;
    bool IsDynamic() const override { return true; }
    void RemoveFromWorld() override;
    bool IsEquipped() const override;
    bool IsMovable() const override;
    CObj* Owner() const override { return owner; }
    // Items: the centre of the bounds.
    virtual void GetOverheadAnchor(int32_t& ax, int32_t& ay) const;

    // The serial; a listed item's change moves it in the serial index.
    uint32_t serial() const { return m_serial; }
    void SetSerial(uint32_t serial);
    bool EnsureMultiComponents(int32_t multiId);
    void PlaceMultiComponents(uint32_t packedXY, int32_t pz);

    CObj* owner = nullptr;
    ListLinks<CItemObj> objectList;
    uint8_t inObjectList = 0;
    // Window ids of the windows attached to the object (0 none).
    uint32_t window = 0;
    uint32_t secondWindow = 0;
    uint32_t thirdWindow = 0;
    std::unique_ptr<MultiComponentList> multi;
    uint8_t statusFlags = 0;
    uint8_t layer = 0;
    int32_t personalLight = 0;
    std::unique_ptr<PriceList> priceList;
    // Stamp of the object list: larger is newer, nearer the head.
    uint64_t listStamp = 0;

    // NewDynamicObj's part: item fields cleared, serial, graphic and frame offset set.
    void InitDynamic(uint32_t serial, int32_t g, int32_t frame);

protected:
    void RetireItem();

private:
    uint32_t m_serial = 0;
};

class CContainerObj : public CItemObj {
public:
    // When listed is false it is taken out of the object list again.
    CContainerObj(uint32_t serial, int32_t g, int32_t frame, bool listed);
    ~CContainerObj() override;
    void Release() override { delete this; }
    bool IsContainer() const override { return true; }
    bool IsSpellbook() const override { return graphic == 3834 || graphic == 3643; }
    void AddToDrawList() override;

    // The equipment slot of a layer (0-29); null outside.
    CItemObj* Equipment(int32_t layer) const;
    void SetEquipment(int32_t layer, CItemObj* item);
    static constexpr int32_t EQUIPMENT_LAYERS = 30;

    IntrusiveList<CObj, &CObj::placed> contents;
    uint32_t containerWindow = 0;
    std::unique_ptr<BigMobPieces> pieces;
    int32_t anchorRow = 0;
    int32_t cellShift = 0;
    uint8_t mounted = 0;

private:
    CItemObj* m_equipment[EQUIPMENT_LAYERS] = {};
};

class CMapObj : public CItemObj {
public:
    CMapObj(uint32_t serial, int32_t g, int32_t frame, bool listed);
    ~CMapObj() override;
    void Release() override { delete this; }
    bool IsMapObj() const override { return true; }

    // 1 append, 2 insert at the index (0 first), 3 change pin index, 4 remove pin index,
    // 5 clear. An index outside the pins is ignored. Returns the pin count.
    int EditPinList(int action, int index, uint16_t px, uint16_t py);
    static constexpr int MAX_PINS = 1024;
    int pinCount() const { return int(m_pins.size()); }
    const MapPin& pin(int i) const { return m_pins[size_t(i)]; }
    uint32_t mapWindow = 0;

private:
    std::vector<MapPin> m_pins;
};

// The land tiles of the map, pooled (blocks of 128).
class CMapTile : public CDrawItem {
public:
    void Release() override;
    void AddToDrawList() override;
    bool IsMapTile() const override { return true; }
    bool IsDynamic() const override { return false; }
    // Below the ground, a tile above the cut level is hidden.
    bool IsHidden() const override;
    // Stores the land id and the position.
    void Set(int32_t id, int16_t px, int16_t py, int16_t pz);
    // The 44 x 44 diamond box and its land art drawn flat (ItemDrawing).
    void UpdateBounds() override;
    void Draw(const KVRect& dirty) override;
    int32_t tileId = 0;
};

class CStretchedMapTile : public CMapTile {
public:
    void Release() override;
    void AddToDrawList() override;
    bool IsStretchedMapTile() const override { return true; }
    // Below the ground, hidden when the highest corner of each of its two triangles lies above
    // the cut level.
    bool IsHidden() const override;
    // Stores the land id, the position and the corner heights (top, right, bottom, left), then
    // works out once what the drawing needs (ItemDrawing): the hidden slope (the bottom corner
    // 11 or more above the top), each corner's shade 0 to 15 from the normals of the nine
    // cells round the tile (MapManager::GetCornerZs; flat ground gives 5), the split into two
    // triangles along the flatter diagonal and each triangle's highest corner.
    void Set(int32_t id, int16_t px, int16_t py, int16_t pz, const int8_t corners[4]);
    // The box over the four corner points (ItemDrawing).
    void UpdateBounds() override;
    // The two triangles of its land texture ("texidx.mul", "texmaps.mul"), shaded per corner,
    // grey in the ghost's view; below ground only those whose highest corner is at most the
    // cut level.
    void Draw(const KVRect& dirty) override;
    int16_t corner(int k) const { return m_corners[k & 3]; }
    int32_t shade(int k) const { return m_shades[k & 3]; }
    // Corner i (0 to 2) of triangle t (0 or 1), and the highest corner of triangle t.
    int32_t triangleCorner(int t, int i) const { return m_triangles[t & 1][i < 0 || i > 2 ? 0 : i]; }
    int32_t highestCorner(int t) const { return m_highest[t & 1]; }
    bool hiddenSlope() const { return m_hiddenSlope != 0; }
    // The middle of the diagonal whose corners differ less (the 0-2 one on a tie).
    int32_t GetTopZ() const override;
    // The lowest corner.
    int32_t GetBaseZ() const override;
    // For a step leaving in direction p: an even p gives the middle of the edge between
    // corners p / 2 and p / 2 + 1, an odd p the corner (p + 1) / 2 (corners counted mod 4).
    int32_t GetZAtEdge(int edge) const override;
    // The heights of the diamond's top, right, bottom and left points.
    void SetCorners(int16_t top, int16_t right, int16_t bottom, int16_t left);

private:
    int16_t m_corners[4] = {};
    int32_t m_shades[4] = {5, 5, 5, 5};
    int32_t m_triangles[2][3] = {{0, 1, 2}, {2, 3, 0}};
    int32_t m_highest[2] = {0, 2};
    int32_t m_hiddenSlope = 0;
};

// Pooled objects and their counts.
CObj* NewStaticObj(int32_t g);
CItemObj* NewDynamicObj(uint32_t serial, int32_t g, int32_t frame);
CMapTile* NewMapTile();
CStretchedMapTile* NewStretchedMapTile();

struct PoolCounts {
    int32_t inUse = 0;
    int32_t allocated = 0;
};
PoolCounts StaticPoolCounts();
PoolCounts DynamicPoolCounts();
PoolCounts MapTilePoolCounts();
PoolCounts StretchedTilePoolCounts();

// Link first in, or unlink from, the multi component list.
void AddMultiComp(CObj* obj);
void RemoveMultiComp(CObj* obj);

// The hue of the art translation entry of a graphic; -1 when it has none.
int32_t ArtTranslationHue(int32_t g);
uint16_t NormalizeHue(uint16_t hue);
bool IsFleshGraphic(int32_t id);
bool IsBloodGraphic(int32_t id);
bool HasAmountArt(int32_t id);
bool IsScrollGraphic(int32_t id);
bool IsContainerTile(int32_t id);
bool IsMapItemTile(int32_t id);
// Light sources: the flag, or graphics 0x3E02-0x3E0B and 0x3914-0x3929 whatever their flags.
bool IsLightSourceTile(int32_t id);
