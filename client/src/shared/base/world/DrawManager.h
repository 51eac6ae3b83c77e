// The draw items and the per-cell draw lists of the world view, and the world pass.
//
// Everything drawn in the world view is a draw item. Items live in the draw lists of a 64 x 64
// table of map cells around the view centre, each list in drawing order (ascending draw key;
// land first on a tie; otherwise later-added after earlier). The world pass walks a fixed list
// of the visible cells from back to front and draws each cell's items in list order.
//
// World pixels: the cell (x, y, z) has its anchor at (22 x column, 22 x row - 4 x z), with
// column = x + map width - y and row = x + y. A view pixel is a world pixel minus the view
// offset.
#pragma once

#include <cstdint>
#include <functional>

#include "app/MemoryManager.h"
#include "world/KVRect.h"

class CDrawItem : public KVChecked {
public:
    // Unlisted, links 0; the validity word comes from KVChecked.
    CDrawItem();
    // When listed, leaves its list (through the base removal); bounds and links 0.
    ~CDrawItem() override;
    CDrawItem(const CDrawItem&) = delete;
    CDrawItem& operator=(const CDrawItem&) = delete;

    // The virtual operations, in slot order (the destructor is the first).
    virtual void Release();                    // destroys the item
    virtual void Draw(const KVRect& dirty);    // draws inside the dirty rectangle (view pixels)
    virtual void UpdateBounds();               // sets the bounds (setBounds)
    virtual void AddToDrawList();              // lists the item in its cell, key z
    virtual void RemoveFromDrawList();         // marks its bounds dirty unless hidden and unlinks
    virtual bool IsObject() const { return false; }
    virtual bool IsMapTile() const { return false; }
    virtual bool IsStretchedMapTile() const { return false; }
    virtual bool IsMobile() const { return false; }
    virtual bool IsPlayer() const { return false; }
    virtual bool IsDynamic() const { return true; }
    virtual bool IsContainer() const { return false; }
    virtual bool IsEffect() const { return false; }
    virtual bool IsBigMobComponent() const { return false; }
    virtual bool IsHidden() const { return !inList; }
    virtual uint32_t GetTileFlags() const { return 0; }
    virtual int32_t GetTopZ() const { return z; }
    virtual int32_t GetBaseZ() const { return z; }
    virtual int32_t GetZAtEdge(int /*edge*/) const { return z; }
    virtual void RemoveFromWorld() {}

    // Sets the map position.
    void SetPosition(int16_t px, int16_t py, int16_t pz);

    // The bounds in world pixels (right and bottom exclusive). Set them only through setBounds,
    // which keeps the table's per-cell reach (what the world pass skips by) covering them.
    const KVRect& bounds() const { return m_bounds; }
    void setBounds(const KVRect& b);

    // Steps 2 and 3 of an insertion: stores the key, the screen column and row, and links the
    // item into the list of table cell (cellX AND 63, cellY AND 63) in front of the first item
    // of greater key (or of equal key when this is a land tile and that one is not), else last.
    // The cell is remembered: the item leaves from it whatever its cell rule says later.
    void LinkIntoCell(int32_t cellX, int32_t cellY, int32_t key);
    // Step 4: sets the in-list flag, updates the bounds and marks them dirty unless hidden.
    void FinishListing();
    // Unlinks from the remembered cell and clears the in-list flag and the links (no dirty).
    void Unlink();
    // The table slot the item is listed in (y * 64 + x), -1 when unlisted.
    int32_t listedCell() const { return m_cell; }

    // Fields, in the order the draw lists use them.
    CDrawItem* next = nullptr;
    CDrawItem* prev = nullptr;
    int32_t inList = 0;
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
    int32_t screenColumn = 0;  // x + map width - y
    int32_t screenRow = 0;     // x + y
    int32_t drawKey = 0;

    // Marks the item's bounds (less the view offset) dirty when the pointer is a live draw item
    // that is listed.
    static void Invalidate(const CDrawItem* item);

private:
    KVRect m_bounds;
    int32_t m_cell = -1;
};

// The draw keys of the item classes.
namespace DrawKey {

inline int32_t mapTile(int32_t z) { return z - 1; }
inline int32_t stretchedMapTile(int32_t topZ) { return topZ - 1; }
// Objects, items, containers, map items and preview pieces: minus 1 with tile-data flag bit 0,
// plus 1 when the height is above 0.
inline int32_t object(int32_t z, uint32_t tileFlags, int32_t height) {
    return z - ((tileFlags & 1u) ? 1 : 0) + (height > 0 ? 1 : 0);
}
inline int32_t corpse(int32_t z) { return z + 1; }
inline int32_t mobile(int32_t z, int32_t height) { return z + (height > 0 ? 1 : 0); }

}  // namespace DrawKey

// The cell offset that lists a moving creature (not the player) in the front one of its two
// cells: direction 0 or 1 adds 1 to y, 5 or 6 to x, 7 to both; 2, 3 and 4 keep the cell.
void CreatureFrontCell(int32_t direction, int32_t& dx, int32_t& dy);
// The same for the player while a step is in progress: direction 1 or 2 adds 1 to x, 3 to
// both, 4 or 5 to y; the others keep the cell.
void PlayerStepFrontCell(int32_t direction, int32_t& dx, int32_t& dy);
// The cell of a container, corpse or creature whose own (front) cell is (cellX, cellY) and whose
// cell shift is k: (cellX + k, cellY - k). A shift that would carry the cell out of the 64-cell
// window, through its wrap onto a cell drawn earlier, is cut to the window's edge.
void ShiftedCell(int32_t cellX, int32_t cellY, int32_t k, int32_t& outX, int32_t& outY);
// The cell shift of a frame whose right edge lies d pixels right of its anchor:
// (d + 22) / 44 when d + 22 exceeds 44, else 0.
int32_t CellShiftFor(int32_t d);
// How many large-creature pieces the cell (cellX, cellY) can hold in front of it without a
// piece wrapping round the window onto a cell drawn earlier.
int32_t MaxPiecesAt(int32_t cellX, int32_t cellY);

// True when a.right > b.left, a.left < b.right, a.bottom > b.top and a.top < b.bottom.
bool RectsOverlap(const KVRect& a, const KVRect& b);

// Builds the visible-cell list (program start): the 1977 window cells (dx, dy) with
// |dx - dy| <= 29 and 31 <= dx + dy <= 97, back to front (by dx + dy, then dx), each as
// dy * 64 + dx.
void BuildVisibleCellList();
constexpr int VISIBLE_CELL_COUNT = 1977;
int VisibleCellCount();
int VisibleCellAt(int i);

// All heads null, base (0, 0), corner (-128, -128).
void DrawMap_Clear();
// Removes the dynamic items and land tiles of table cell (x, y), 0 to 63: each is unlinked and
// released; the player (after a full-screen redraw request) is listed again at the end.
void DrawMap_FlushCell(int32_t x, int32_t y);
void DrawMap_FlushAll();
// Unlinks and releases every land tile of every cell; the map builds them again.
void DrawMap_ReleaseMapTiles();
// Moves the window to the view centre, flushing the columns and rows whose slots it reuses.
void DrawMap_ScrollTo();
// The last item of map cell (x, y)'s list (the one drawn last), or null.
CDrawItem* DrawMap_GetTopItem(int32_t x, int32_t y);
// Marks dirty every land tile whose shown land id (its wrapped cell's, low 15 bits) is the art index.
void DrawMap_RefreshLandArt(int32_t artIndex);
// Lists again every listed non-mobile object whose graphic (with its animation frame offset)
// is the graphic. The items are collected first, so each is met once.
void DrawMap_RefreshItemArt(int32_t graphic);
// The art refresh after the server changed an art record: land for an index below 0x4000,
// else the items of graphic index - 0x4000.
void DrawMap_RefreshArt(int32_t artIndex);
// Lists again every listed item that the predicate picks (collected first, then removed and
// added one by one), for the art refresh and the map's wrap shift.
void DrawMap_ReAddItems(const std::function<bool(CDrawItem*)>& pick);

// The land tile whose bounds contain view pixel (sx, sy) and whose bounds centre lies nearest
// it (the frontmost on a tie), or null.
CDrawItem* DrawMap_FindNearestTile(int32_t sx, int32_t sy);

// The head of table cell (x AND 63, y AND 63), the window corner and the base.
CDrawItem* DrawMap_Head(int32_t x, int32_t y);
// The cells that lie 64 apart share a slot of the table: a walk of one cell's list takes only
// the items standing in that cell (in the wrapping part of the map, the cell across the seam).
bool DrawMap_InCell(const CDrawItem* item, int32_t x, int32_t y);
// The largest object update range whose objects all lie inside the table's window round the
// view centre.
constexpr int32_t DRAW_TABLE_RANGE = 31;
int32_t DrawMap_CornerX();
int32_t DrawMap_CornerY();
int32_t DrawMap_BaseX();
int32_t DrawMap_BaseY();

namespace DrawManager {

// Logs "DrawManager::startup: begin.\n" and clears the below-ground flag.
void startup();

// Set while the player stands below the ground: the pass fills each rectangle with 0 first.
extern bool belowGround;

// The view offset: the world pixel position of the view's top-left corner.
extern int32_t viewX;
extern int32_t viewY;
void SetViewOffset(int32_t x, int32_t y);

// The roof cut: objects at or above the roof level are hidden (127 when no roof is over the
// player; 0 at program start, until the first update); the ceiling level is the lowest height
// of the roof structure over the player (127 when none).
int32_t RoofLevel();
int32_t CeilingLevel();
// Set only while UpdateRoofLevel asks the foliage objects again whether they are hidden.
bool RecomputingFoliage();
// Both levels back to their program-start value 0.
void ResetRoofLevels();
// Works out the roof and ceiling levels around the player (a floor more than 14 above it in
// its own cell, a roof in the cell in front of it and the roof tiles joined to that one),
// recomputes which foliage hides, and redraws the whole view when either level changed.
void UpdateRoofLevel();
// The lowest height of the roof tiles joined to cell (x, y) that lie within 6 of the reference
// (each tile is the reference of its neighbours), or lowest when it is lower. Only cells inside
// the 64 x 64 draw window are visited, each once per fill (the visited table is cleared by the
// caller, ClearRoofFill).
int32_t RoofFill(int32_t lowest, int32_t x, int32_t y, int32_t reference);
void ClearRoofFill();

// The topmost visible draw item whose pixels cover view pixel (sx, sy), front to back, or
// null; land tiles only when objectsOnly is false.
CDrawItem* GetItemAtPoint(int32_t sx, int32_t sy, bool objectsOnly);
// Whether a candidate item's pixels cover world pixel (wx, wy) (inside its bounds).
bool HitTestItem(const CDrawItem* item, int32_t wx, int32_t wy);

// The world pass inside one dirty rectangle (view pixels), through the back buffer's base.
void DrawWorldInRect(const KVRect& r);

}  // namespace DrawManager
