// The object store: the world objects, their look-up by serial and the tile data. The store
// and the object classes are not built yet beyond the large-creature pieces and the player's
// walk keys: the store's per-tick operations note their calls (CallRecord) and the tile data is
// not read.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "app/MemoryManager.h"
#include "world/DrawManager.h"

// The player's world object.
class CPlayerMobile : public KVChecked {
public:
    static constexpr int WALK_KEY_SLOTS = 5;

    explicit CPlayerMobile(uint32_t serial);
    ~CPlayerMobile() override;
    uint32_t serial() const { return m_serial; }

    // The walk keys the server hands out, one spent by each walk request; 0 is an empty slot.
    // Stored in the first empty slot; with all five full the key is dropped.
    void AddWalkKey(uint32_t key);
    // Stored in slot 0 to 4; another slot number is ignored.
    void SetWalkKey(uint32_t key, int slot);
    // The key of the first non-empty slot, which is emptied; 0 when all are empty.
    uint32_t TakeWalkKey();

private:
    uint32_t m_serial;
    std::array<uint32_t, WALK_KEY_SLOTS> m_walkKeys{};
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

namespace CObjectManager {

// Logs "CObjectManager::startup: begin.\n".
void startup();
void shutdown();
bool isStarted();
// Moves the world objects on by one world tick.
void UpdateMovement();
// Once per clock second: ages the saved overhead texts.
void AgeSavedOverheadTexts();
// Forgets every world object before another login or shard.
void ReleaseWorldObjects();

}  // namespace CObjectManager
