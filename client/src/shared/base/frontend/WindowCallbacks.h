// The button callbacks and routines that windows of every kind share: the centred yes/no
// question, the cascade of minimised windows, the sizing grips, the press forwarded to the
// window, the close of the modal waiting box and the three-piece bar cut to a rectangle.
//
// A button calls its callback on its parent window; every callback here takes that window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gumps/Controls.h"
#include "gumps/gumps.h"

class CYesNoGump;
// The answer of a yes/no box, called on the box.
using YesNoCallback = std::function<void(CYesNoGump&)>;

// A question with a yes and a no button, centred in the game area. The creator attaches it.
class CYesNoGump : public CGump {
public:
    static constexpr int32_t ART = 2070;
    CYesNoGump(const char* message, YesNoCallback yes, YesNoCallback no, CGump* owner);
    ~CYesNoGump() override;

    void Draw(const KVRect& dirty) override { DrawFrameAndChildren(dirty); }
    bool IsPointInside(int32_t x, int32_t y) override { return HitTestFrameBounds(x, y); }
    void HandleLButtonDown(int32_t x, int32_t y) override;
    void HandleLButtonUp(int32_t x, int32_t y) override;
    void HandleRButtonUp(int32_t x, int32_t y) override { ReleaseCaptureHandler(x, y); }
    void HandleMouseDrag(int32_t x, int32_t y) override;
    void HandleEnter() override {}
    void HandleEscape() override {}

    // A no answer that only closes the box.
    static void CloseBox(CYesNoGump& box) { box.Close(); }

    GumpRef ownerGump;
    // The question as asked.
    std::string message;
    int32_t dragging = 0;
    CButtonGump* yesButton = nullptr;
    CButtonGump* noButton = nullptr;
};
// The most recently built yes/no box; empty once it closed.
extern GumpRef CurrentYesNoGump;

// The taken cascade slots of minimised windows, in the order they were taken.
struct MinimizedSlotList {
    std::vector<int32_t> xs, ys;
    int32_t count() const { return int32_t(xs.size()); }
    bool holds(int32_t x, int32_t y) const;
};
extern MinimizedSlotList MinimizedSlots;

// Takes the first free slot of the game area (columns of 96 from x 16, rows of 64 from y 16,
// a column filled top to bottom first); false, and (0, 0), when every slot is taken.
bool FindMinimizedSlot(int32_t& x, int32_t& y);
// Gives a slot back; an absent pair changes nothing.
void FreeMinimizedSlot(int32_t x, int32_t y);
// Every slot given back (the start of a run and tests).
void ResetMinimizedSlots();

// The sizing grips: a resize outline over the window with the grip's limits, attached at top
// level. The vertical grips keep the width; the free grip sizes both ways.
CResizeGump* VerticalGrip(CGump* window);
CResizeGump* TallVerticalGrip(CGump* window);
CResizeGump* FreeGrip(CGump* window);

// Calls the window's HandleButtonPress with the value of the button just pressed.
void ForwardButtonPress(CGump* window);

// Draws a bar of art (left end), art + 1 (tiled middle) and art + 2 (right end) from (x, y) to
// the clip's right edge into bitmap, every piece cut to the clip (right and bottom included).
// 0, and nothing drawn, when any of the three arts is missing.
int DrawHorizontalBarClipped(int32_t x, int32_t y, int32_t art, Bitmap16& bitmap, const KVRect& clip);
