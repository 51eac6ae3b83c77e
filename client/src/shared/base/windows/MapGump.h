// The world view gump: the one gump that lies under every other and covers the game view. It
// turns mouse input over the world into world actions: the single click (name request,
// targeting, follow, the visibility query), the double click (use, own paperdoll, attack), the
// left drag (pick up an item, tear a status bar off a mobile), walking while the right button
// is held, the right double click's path request, and the hover highlight of the mobile and
// the movable object under the pointer. It also asks the two yes/no questions of criminal
// targeting and attacks.
//
// Coordinates are view pixels (the gump is relative to the game view's corner). The objects it
// hovers are handles that go empty when the object goes; nothing here keeps a raw pointer to a
// world object across frames.
#pragma once

#include <cstdint>

#include "gumps/gumps.h"
#include "world/CObj.h"

class CDrawItem;
class CMobile;

class CMapGump : public CGump {
public:
    // Logs its start, attaches itself, and makes the four game-area edges when the window may
    // be resized.
    CMapGump();
    ~CMapGump() override;

    bool IsPointInside(int32_t x, int32_t y) override;
    void HandleLButtonDown(int32_t x, int32_t y) override;
    void HandleLButtonUp(int32_t x, int32_t y) override;
    void HandleRButtonDown(int32_t x, int32_t y) override;
    void HandleRButtonUp(int32_t x, int32_t y) override;
    void HandleMouseMove(int32_t x, int32_t y) override;
    void HandleMouseMoveAway() override;
    void HandleMouseDrag(int32_t x, int32_t y) override;
    void HandleMouseIdle() override;

    bool IsDropTarget() const override { return true; }
    bool IsViewportRelative() const override { return true; }
    bool IsMapGump() const override { return true; }
    bool IsTransparent() const override { return true; }
    bool IsClosable() const override { return false; }

    // The settled single click at a point: the target, the follow (Alt), the visibility query
    // (Shift), the name request or the scenery's name.
    void SingleClick(int32_t x, int32_t y);
    // A left drag from the press point: a status bar torn off a mobile, or a movable item
    // picked up.
    void BeginDrag(int32_t x, int32_t y);
    // The right double click: a path to the drawn thing at the point.
    void RequestPath(int32_t x, int32_t y);

    // The hovered mobile (war mode or targeting) and object; null once they went.
    CMobile* hoverMobile() const;
    CObj* hoverObject() const;
    // Both forgotten without touching them (the object store's pick-up and deletion).
    void ClearHover();
    // The hovered mobile forgotten and its area redrawn (war mode was asked to change).
    void ForgetHoverMobile();

    // ---- The click state (left and right machines) ----
    uint32_t pressSerial = 0;
    int32_t dragFlag = 0;
    int32_t leftDown = 0;
    int32_t dragTried = 0;
    uint32_t leftPressTick = 0;
    int32_t leftState = 0;
    int32_t rightDown = 0;
    int32_t walkPending = 0;
    uint32_t rightPressTick = 0;
    int32_t rightState = 0;
    int32_t rightPressX = 0, rightPressY = 0;
    int32_t lastPointerX = 0, lastPointerY = 0;

private:
    // A hover reference: the handle and whether one was set, so that an object that went is
    // told from none.
    struct HoverRef {
        ObjHandle handle;
        bool set = false;
        void assign(CObj* obj) {
            handle = ObjHandle(obj);
            set = obj != nullptr;
        }
        void clear() { assign(nullptr); }
    };
    HoverRef m_onMobile;
    HoverRef m_onObj;
};

// The world view's picks of the game view, both in view pixels: the world object drawn under a
// point, and the drawn item (land tiles too unless objectsOnly). The game view's own picking by
// default; tests may put their own in.
struct MapGumpPicks {
    CObj* (*objectAt)(int32_t x, int32_t y) = nullptr;
    CDrawItem* (*itemAt)(int32_t x, int32_t y, bool objectsOnly) = nullptr;
};
MapGumpPicks& MapPicks();
void ResetMapPicks();

// The one world view, or null before it is made and after it closed.
CMapGump* TheMapGump();
CMapGump* CreateMapGump();

// The double click on an object (also from the overhead texts and the status bars).
void DoubleClickObject(CObj* obj);

// The yes/no questions. Each box answers for the serial it was asked about.
// The criminal check of a target pick: with "NotorietyQuery" on, a mobile the target's kind may
// not harm or help freely puts the target cursor down and asks first. True when it asked (the
// pick must not be sent).
bool AskBeforeCriminalTarget(CDrawItem* pick);
void AskCriminalTargetConfirm(uint32_t serial);
void AskAttackConfirm(uint32_t serial);
// The answers: the target is sent for the object (or cancelled when it went), the target is
// cancelled, the attack is sent.
void OnCriminalTargetConfirmed(uint32_t serial);
void OnCriminalTargetDeclined();
void OnAttackConfirmed(uint32_t serial);

// Sets the display links that make the world view and tell whether it is under the pointer, and
// the object store's hover clearing and its pick under the pointer.
void ConnectMapGumpLinks();
