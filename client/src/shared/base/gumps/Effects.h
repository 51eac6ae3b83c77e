// Graphical effects: missiles, explosions, lightning and lasting glows the server shows in the
// world. An effect is a top-level gump of its own (CEffectGump) that draws nothing in the gump
// pass: it steps itself once per gump update and owns a world draw item (CEffectDrawItem) that
// stands in the per-cell draw lists, so that it is drawn in depth order with the map and the
// objects. An effect bound to a mobile has no draw item: the mobile's drawing draws it
// (DrawItemArtCentered).
//
// Screen positions in an effect are view pixels (world pixels less the view offset); the draw
// item's bounds are world pixels. Objects are held by checked handles, effects by gump handles:
// nothing here keeps a raw pointer to what another module frees.
#pragma once

#include <cstdint>

#include "gumps/gumps.h"
#include "world/DrawManager.h"

class CEffectGump;
class CMobile;

class CEffectDrawItem : public CDrawItem {
public:
    CEffectDrawItem(CEffectGump* owner, double cellX, double cellY, double cellZ);
    // Leaves its draw list and clears the effect's pointer to it.
    ~CEffectDrawItem() override;
    // The current art centred on the effect's screen point (rotated bounds for an angle).
    void UpdateBounds() override;
    void Draw(const KVRect& dirty) override;
    bool IsDynamic() const override { return true; }
    bool IsEffect() const override { return true; }
    uint32_t GetTileFlags() const override { return 4; }

    // Truncates the exact position into the cell and lists the item again there.
    void Relist();

    CEffectGump* effect = nullptr;
    double exactX = 0, exactY = 0, exactZ = 0;
    double stepX = 0, stepY = 0, stepZ = 0;
};

class CEffectGump : public CGump {
public:
    // The end of a moving effect or the place of a fixed one: a cell, or an object.
    struct Place {
        int16_t x = 0, y = 0, z = 0;
    };

    // Moving: from a place or object to a place or object (a null object takes the place).
    CEffectGump(const Place* sourceCell, CObj* sourceObject, const Place* targetCell, CObj* targetObject,
                uint16_t graphic, uint8_t speed, bool fixedDirection, bool explode, uint32_t hue, uint32_t renderMode);
    // Fixed at a place.
    CEffectGump(const Place& cell, uint16_t graphic, uint8_t speed, uint8_t duration, bool backwards, bool pingPong,
                uint32_t hue, uint32_t renderMode);
    // Bound to an object (appended to the mobile's bound effects).
    CEffectGump(CMobile* object, uint16_t graphic, uint8_t speed, uint8_t duration, bool backwards, bool pingPong,
                uint32_t hue, uint32_t renderMode);
    // Lightning on an object, or at a place.
    CEffectGump(CObj* object, uint32_t hue, uint32_t renderMode);
    CEffectGump(const Place& cell, uint32_t hue, uint32_t renderMode);
    ~CEffectGump() override;

    void SaveBackground(const KVRect&) override {}
    void Draw(const KVRect&) override {}
    bool IsPointInside(int32_t px, int32_t py) override { return NeverHit(px, py); }
    // Moves, steps its art, counts down; closes itself when it arrives or its time runs out.
    void Update() override;
    bool IsClosable() const override { return false; }
    bool IsEffectGump() const override { return true; }

    // The effect's art as drawn: an item art index (0x4000 + current art), or for lightning
    // the gump art number; 0 when the art number lies outside the item arts.
    int32_t ArtIndex() const;
    // The width and height of the current art; 0 x 0 when it is missing.
    void ArtSize(int32_t& w, int32_t& h) const;
    // Moves the screen position, exact position and target point with the view.
    void Scroll(int32_t dx, int32_t dy);

    // ---- Fields ----
    int16_t targetX = 0, targetY = 0, targetZ = 0;
    ObjHandle targetObject;
    CEffectDrawItem* drawItem = nullptr;
    int32_t targetScreenX = 0, targetScreenY = 0;
    double velocityX = 0, velocityY = 0;
    double exactX = 0, exactY = 0;
    uint8_t angle = 0;
    // Steps left (a moving effect to a place, counted in 32 bits) or updates left (stationary).
    uint32_t counter = 0;
    uint8_t frameDelay = 0;
    uint8_t tickCounter = 0;
    uint8_t speedValue = 0;
    // Art numbers (item graphics; gump art for lightning); for an animated art the last art is
    // the frame index. Held wider than 16 bits so that an art past the item arts is seen.
    int32_t firstArt = 0, lastArt = 0, currentArt = 0;
    bool explode = false, aim = false, stationary = false, backwards = false, pingPong = false, animated = false,
         lightning = false;
    // The sequence that made the effect (its id; 0 none), advanced when the effect ends.
    uint32_t sequence = 0;
    uint32_t hue = 0;
    uint32_t renderMode = 0;
    // The mobile an effect is bound to (bound effects only).
    ObjHandle boundTo;

    // Live effects (open effect gumps) and the most there may be.
    static int32_t LiveCount();
    static constexpr int32_t MAX_LIVE = 512;
    // False, with at most one warning a second, when no more effects may be made.
    static bool Admit();

protected:
    void CloseSteps() override;

private:
    void initCommon(uint32_t hue, uint32_t renderMode);
    void setupArt(uint16_t g, bool moving, bool fixedDirection);
    void setupStationary(uint8_t speed, uint8_t duration, bool backwards, bool pingPong);
    void setupLightning(int16_t cx, int16_t cy, int16_t cz);
    void aimAt(double dx, double dy);
    void retarget(double fromScreenX, double fromCellX, double fromCellY, double fromCellZ);
    bool stepArt();
    uint8_t m_fixedDirection = 0;
    bool m_counted = false;
};

// The screen point (view pixels) of a cell: with the 43 of the diamond's bottom corner unless
// for lightning.
void ProjectCell(int32_t x, int32_t y, int32_t z, bool bottomCorner, int32_t& sx, int32_t& sy);
// The screen point (view pixels) of an object: the centre of its draw bounds.
void ObjectScreenPoint(const CDrawItem& obj, int32_t& sx, int32_t& sy);

// The dispatchers of the effect packets: type 0 moving, 1 lightning on the source, 2 fixed at
// the source cell, 3 bound to the source; objects are mobiles or null. While a sequence records
// they append its command instead.
void CreateGraphicEffect(int32_t type, CMobile* source, CMobile* target, uint16_t graphic, uint32_t sourceXY,
                         int32_t sourceZ, uint32_t targetXY, int32_t targetZ, uint8_t speed, uint8_t duration,
                         bool backwards, bool pingPong, bool fixedDirection, bool explode);
void CreateGraphicEffectEx(int32_t type, CMobile* source, CMobile* target, uint16_t graphic, uint32_t sourceXY,
                           int32_t sourceZ, uint32_t targetXY, int32_t targetZ, uint8_t speed, uint8_t duration,
                           bool backwards, bool pingPong, bool fixedDirection, bool explode, uint32_t hue,
                           uint32_t renderMode);

// The item-move animations of a drag: speed 5, fixed direction, no explosion, never recorded.
// Null when no effect may be made.
CEffectGump* CreateMoveEffectPlaceToPlace(uint16_t art, uint32_t sourceXY, int32_t sourceZ, uint32_t targetXY,
                                          int32_t targetZ);
CEffectGump* CreateMoveEffectPlaceToObject(uint16_t art, uint32_t sourceXY, int32_t sourceZ, CObj* target);
CEffectGump* CreateMoveEffectObjectToPlace(uint16_t art, CObj* source, uint32_t targetXY, int32_t targetZ);
CEffectGump* CreateMoveEffectObjectToObject(uint16_t art, CObj* source, CObj* target);

// Draws an effect's item art unrotated with its top-left at the rectangle's (world pixels),
// inside the clip (view pixels), through the span handler of the hue and render mode; 0 when
// the art is not there, else 1.
int32_t DrawItemArtCentered(uint16_t art, uint8_t angle, const KVRect& rect, const KVRect& clip, uint32_t hue,
                            uint32_t renderMode);

// The sizes of the effects bound to a mobile, newest last, for its bounds; and their drawing
// inside its drawing's clip.
void BoundEffectSizes(const CMobile& mobile, void (*add)(void*, int32_t, int32_t), void* context);
void DrawBoundEffects(const CMobile& mobile, const KVRect& clip);
// Closes every effect bound to the mobile or flying to it (the mobile is going).
void CloseEffectsOf(const CMobile& mobile);
