// The item held on the mouse after a pick-up: its picture follows the pointer, the paperdoll
// where a wearable item would go is highlighted, the right button keeps walking in the world
// view, and the left release drops it: on the world (a mobile, a container, a stack or the
// ground), into a container window, onto a paperdoll (to wear it), into a spellbook (a scroll).
// A refused drop plays sound 81 and keeps the item on the pointer. The greeting-card form
// carries one gump art and is given to a mobile (0xBB).
//
// At most one drag gump is open; while it is, the object store's held-item flag is set.
#pragma once

#include <cstdint>

#include "gumps/gumps.h"

struct PickUpRecord;

class CDragGump : public CGump {
public:
    static constexpr int REFUSED_SOUND = 81;
    static constexpr int32_t STACK_OFFSET = 5;
    static constexpr int32_t GROUND_RANGE = 3;

    // The picture of the held item, centred on the pointer, with the mouse capture.
    explicit CDragGump(const PickUpRecord& held);
    // The generic form showing one gump art (the greeting card).
    explicit CDragGump(int32_t art);

    void Draw(const KVRect& dirty) override { DrawFrameOnly(dirty); }
    bool IsPointInside(int32_t x, int32_t y) override { return HitTestFramePixel(x, y); }
    // The drop.
    void HandleLButtonUp(int32_t x, int32_t y) override;
    void HandleRButtonDown(int32_t x, int32_t y) override;
    void HandleRButtonUp(int32_t x, int32_t y) override;
    void HandleMouseMove(int32_t x, int32_t y) override;
    // The drag step: the picture under the pointer, the paperdoll highlight, right-button walking.
    void HandleMouseDrag(int32_t x, int32_t y) override;
    void HandleMouseIdle() override;
    bool IsDragGump() const override { return true; }

    GumpRef highlightedPaperdoll;
    int32_t isCard = 0;
    int32_t rightDown = 0;
    // The layer the highlighted paperdoll shows lit (0 none).
    int32_t highlightedLayer = 0;

protected:
    void CloseSteps() override;

private:
    // The drop on the world view at pointer (screen) x, y: true when it ended the drag.
    bool dropOnWorld(CGump* view, int32_t sx, int32_t sy);
    bool dropOnGround(CGump* view, int32_t sx, int32_t sy);
    void refuse();
    void clearHighlight();
    // Passes a right-button event to the world view under the screen point.
    CGump* worldViewAt(int32_t sx, int32_t sy) const;
};

class CObj;

// The held item goes onto the item as onto its stack: the same graphic and hue, both with
// amounts, both stackable (the target's graphic with its offset).
bool StacksWithHeld(const CObj& target, const PickUpRecord& held);

// The drop request into a container or onto a mobile (x = y = 0xFFFF, z 0), or at a place with
// a target serial, on the game connection.
void SendDropRequest(uint32_t serial, uint16_t x, uint16_t y, uint8_t z, uint32_t target);
