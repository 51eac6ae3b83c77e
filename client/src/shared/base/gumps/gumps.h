// Gumps: the base class of every window, control and overlay drawn over the game area (CGump),
// the gump manager that owns the top-level gumps (CGumpManager), and the drawing pass that puts
// the gumps over the world, presents the frame and takes them out of the back buffer again.
//
// Lifetime rules (every gump class follows them):
//
// - Closing. CGump::Close is the only way a gump goes; nothing else deletes one. It runs the
//   closing steps at once: the subclass's own (CloseSteps, most derived first, each class
//   calling its base last) and then the base class's nine, among them the closing of every
//   child from the first to the last. It unlinks the gump from its list and retires the gump
//   with its whole subtree: a retired gump is still memory, but no list, cursor or handle
//   reaches it, and MemoryManager::validateRawPointer refuses it (its validity word is 0).
// - Handles. What another module keeps of a gump is a GumpRef: a checked handle by gump id
//   that answers null once the gump has closed. The capture, the gump under the mouse, the
//   focus, the waiting box with its owner and the focus it gives back, the single windows, the
//   tooltip, the help text, the hovered gump, a bark's owner gump, a list's target field and a
//   pending player-select field are all GumpRefs; world objects keep the gump id (a GumpRef
//   made from it is empty once the gump closed).
// - Freeing. Retired gumps are deleted only at safe points, when no gump code is on the stack:
//   after each window message, connection pass and frame, and at shutdown
//   (CGumpManager::FreeRetired). Code that calls into gumps holds a GumpCodeScope; while any is
//   held, FreeRetired frees nothing, so inner loops never free a gump whose code is running.
// - Going on. Code that goes on after a call that may close gumps first checks that it and its
//   callee are still open (CGump::IsOpen); the manager's walks over the top-level list keep
//   their next gump in the iteration cursors, which the closing of a gump moves on.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "gumps/Bitmap16.h"
#include "world/CObj.h"
#include "world/KVRect.h"

class CGump;

// A checked handle on a gump: empty once the gump has closed. Copying is free; get() is one
// table look-up.
class GumpRef {
public:
    GumpRef() = default;
    GumpRef(const CGump* gump);  // NOLINT: a handle stands where a gump pointer stood
    static GumpRef fromId(uint32_t id);
    CGump* get() const;
    uint32_t id() const { return m_id; }
    explicit operator bool() const { return get() != nullptr; }
    CGump* operator->() const { return get(); }
    bool is(const CGump* gump) const { return gump && get() == gump; }
    void reset() { m_id = 0; }

private:
    uint32_t m_id = 0;
};

// Held by code that calls into gumps: retired gumps are not freed while any is held.
class GumpCodeScope {
public:
    GumpCodeScope();
    ~GumpCodeScope();
    GumpCodeScope(const GumpCodeScope&) = delete;
    GumpCodeScope& operator=(const GumpCodeScope&) = delete;
};

// The part of rectangle a inside rectangle b (right and bottom exclusive). Each edge of a is
// kept when it lies within b's span on its axis, otherwise b's edge is taken; rectangles that
// do not overlap give an empty rectangle.
void ClipRect(const KVRect& a, const KVRect& b, KVRect& out);
// Copies rows of width pixels through the transparent row copy (0 leaves the destination),
// each pointer advancing by its pitch per row.
void CopyRows16(int32_t rows, int32_t width, uint16_t* destination, const uint16_t* source,
                int32_t destinationPitch, int32_t sourcePitch);

// The type tests, in slot order, with their defaults.
#define KV_GUMP_TYPE_TESTS(X)                                                                                        \
    X(IsDropTarget, false) X(IsViewportRelative, false) X(IsGenericGump, false) X(IsMapGump, false)                  \
    X(IsGameAreaEdgeGump, false) X(IsInputGump, false) X(IsPaperdollGump, false) X(IsPartyGump, false)               \
    X(IsTransparent, true) X(IsClosable, true) X(IsBarkGump, false) X(IsDragGump, false) X(IsChatGump, false)       \
    X(IsGMChatGump, false) X(IsGMChatPart, false) X(IsMessengerGump, false) X(IsMessageListGump, false)             \
    X(HasChatControls, false) X(IsContainerGump, false) X(IsTextGump, false) X(IsThumbGump, false)                  \
    X(IsStackGump, false) X(IsShopGump, false) X(IsBillGump, false) X(IsButtonGump, false) X(IsStatusGump, false)   \
    X(IsTargetGump, false) X(IsSkillGump, false) X(IsCourseGump, false) X(IsCharCreationGump, false)                \
    X(IsOptionsGump, false) X(IsToggleControl, false) X(IsInputControl, false) X(IsUnicodeInputControl, false)      \
    X(IsBookGump, false) X(IsSpellbookGump, false) X(IsMacroCmdGump, false) X(IsBBGump, false)                      \
    X(IsBBLineGump, false) X(IsBBMsgGump, false) X(IsFightingGump, false) X(IsEffectGump, false)                    \
    X(IsSignGump, false) X(IsHueGump, false) X(IsEditListGump, false) X(IsUnicodeEditListGump, false)               \
    X(IsSpellIconGump, false) X(IsWaitingGump, false) X(IsRadarGump, false) X(IsTradeGump, false)                   \
    X(IsToolTipGump, false) X(IsProfileGump, false) X(IsEscalateGump, false) X(IsPointerGump, false)                \
    X(IsSkillStateButton, false) X(IsItemPropGump, false) X(IsAcctLoginGump, false)

class CGump : public KVChecked {
public:
    // The full constructor: frameCount empty frames, stride (width + 7) rounded down to a
    // multiple of 8, art id 0 for the player's mobile as owner, else -1. The parent is not
    // used: the creator links the gump (Attach).
    CGump(int32_t x, int32_t y, CGump* parent, CObj* owner, int32_t frameCount, int32_t width, int32_t height);
    // Every field 0 except art id -1, visible 1 and tooltip number -123; no frames.
    CGump();
    // Frees the frames. A gump deleted without Close (an overhead text its object drops) runs
    // the base class's closing steps first.
    ~CGump() override;
    CGump(const CGump&) = delete;
    CGump& operator=(const CGump&) = delete;

    // ---- The virtual operations, in slot order (after the destructor) ----
    virtual CGump* GetGumpAt(int32_t x, int32_t y, const CGump* excluded);
    virtual void SaveBackground(const KVRect& dirty);
    virtual void Draw(const KVRect& dirty);
    virtual bool IsPointInside(int32_t x, int32_t y);
    virtual void HandleLButtonDown(int32_t, int32_t) {}
    // A gump without a release handler of its own lets the capture of its press go here.
    virtual void HandleLButtonUp(int32_t, int32_t);
    virtual void HandleRButtonDown(int32_t, int32_t) {}
    virtual void HandleRButtonUp(int32_t, int32_t);
    virtual void HandleMouseMove(int32_t x, int32_t y);
    virtual void HandleMouseMoveAway();
    virtual void HandleMouseDrag(int32_t, int32_t) {}
    virtual void HandleMouseIdle() {}
    virtual void HandleScroll(int32_t, int32_t, CGump*) {}
    virtual void HandleThumbRelease(int32_t, int32_t, CGump*) {}
    virtual void Resize(int32_t, int32_t, int32_t) {}
    virtual CObj* GetObjectAt(int32_t, int32_t) { return nullptr; }
    virtual void HandleKey(int32_t) {}
    virtual void HandleChildClick(CGump*) {}
    virtual void HandleTab() {}
    virtual void HandleEnter() {}
    virtual void HandleEscape() {}
    virtual void HandleChildSelect(CGump*) {}
    virtual void HandleChildDoubleClick(CGump*) {}
    virtual void Update() {}
    virtual void HandleChildPopup(CGump*) {}
    virtual int32_t GetTooltipNumber(int32_t x, int32_t y);
    virtual void HandleButtonPress(int32_t) {}
#define KV_GUMP_DECLARE_TEST(name, value) \
    virtual bool name() const { return value; }
    KV_GUMP_TYPE_TESTS(KV_GUMP_DECLARE_TEST)
#undef KV_GUMP_DECLARE_TEST

    // ---- Tree ----
    // Links the gump at the front of the parent's children, or of the top-level list.
    void Attach(CGump* parent);
    // The closing of the gump and its subtree (the lifetime rules above). Closing a closed
    // gump does nothing.
    void Close();
    bool IsOpen() const { return !m_closed; }
    uint32_t id() const { return m_id; }

    // ---- Position and stacking ----
    void GumpToScreenCoords(int32_t& x, int32_t& y) const;
    void ScreenToGumpCoords(int32_t& x, int32_t& y) const;
    void BringToFront(int keepFocus);
    void MoveBy(int32_t dx, int32_t dy, int keepOnScreen);
    void ClampToScreen();
    void MoveOutOfGameArea();
    // Minimises the gump to its cascade slot (or where it was left while minimised) and
    // restores it to where it stood; the bodies are the front end's shared window routines.
    void Minimize();
    void Restore();

    // ---- Shared slot bodies ----
    bool NeverHit(int32_t, int32_t) { return false; }
    bool HitTestFrameBounds(int32_t x, int32_t y) const;
    bool HitTestFramePixel(int32_t x, int32_t y) const;
    bool HitTestMinimizableBounds(int32_t x, int32_t y) const;
    bool HitTestMinimizablePixel(int32_t x, int32_t y);
    bool HitTestChildren(int32_t x, int32_t y);
    void DrawFrameOnly(const KVRect& dirty);
    void DrawFrameAndChildren(const KVRect& dirty);
    void DrawMinimizable(const KVRect& dirty);
    // Draws frame index (rows stride pixels apart) at the gump's place, inside the dirty
    // rectangle; 0 pixels leave what is under them when transparent.
    void DrawFrameBitmap(int32_t index, const KVRect& dirty, bool transparent = true) const {
        drawBitmap(frame(index), dirty, transparent);
    }
    void ReleaseCaptureHandler(int32_t, int32_t);
    void CloseOnRightUp(int32_t, int32_t);
    void EndDragRelease(int32_t, int32_t);
    void DragButtonDown(int32_t x, int32_t y);
    void DragButtonUp(int32_t x, int32_t y);
    void DragMouseDrag(int32_t x, int32_t y);
    void DragIdle();
    // A press that raises the gump and starts a drag from the grab point, and the drag that
    // follows it while dragging is set (the sign and the yes/no box).
    void GrabButtonDown(int32_t x, int32_t y, int32_t& dragging);
    void GrabMouseDrag(int32_t x, int32_t y, int32_t dragging);
    void DeleteSelf() { Close(); }

    // The owner object, empty once it is gone.
    CObj* owner() const { return m_owner.get(); }
    void setOwner(CObj* obj) { m_owner = ObjHandle(obj); }
    // The bitmap of frame i; null for a missing frame or one past the count.
    Bitmap16* frame(int32_t i) const;
    // Gives frame i its bitmap (the gump owns it); false past the count.
    bool setFrame(int32_t i, std::unique_ptr<Bitmap16> bitmap);
    // Makes the frame table frameCount empty entries (the default constructor's subclasses).
    void allocateFrames(int32_t frameCount);

    // ---- Fields, in the order of the gump's description ----
    const char* nameTag = "normal gump";
    int32_t pressedValue = 0;
    int32_t pressFlag = 0;
    int32_t currentFrame = 0;
    int32_t frameCount = 0;
    int32_t stride = 0;
    int32_t width = 0, height = 0;
    int32_t minimisedWidth = 0, minimisedHeight = 0;
    int32_t x = 0, y = 0;
    CGump* next = nullptr;
    CGump* previous = nullptr;
    CGump* firstChild = nullptr;
    CGump* parent = nullptr;
    CGump* lastChild = nullptr;
    int32_t artId = -1;
    uint8_t page = 0;
    int32_t drawn = 0;
    int32_t minimised = 0;
    int32_t visible = 1;
    int32_t grabX = 0, grabY = 0;
    int32_t restoreX = 0, restoreY = 0;
    int32_t minimisedX = 0, minimisedY = 0;
    int32_t cascadeSlotX = 0, cascadeSlotY = 0;
    int32_t tooltipNumber = -123;
    // The minimised-state mark of a button: a button is hit only while it equals its parent's
    // minimised flag.
    int32_t minimisedMark = 0;
    // The click-tracking fields of the drag bodies.
    int32_t moved = 0;
    int32_t buttonHeld = 0;
    uint32_t clickTime = 0;
    int32_t clickState = 0;

protected:
    // The subclass's closing steps; a subclass that has some calls its base's last.
    virtual void CloseSteps() {}

private:
    void baseCloseSteps();
    void unlink();
    void linkFront();
    // The pixels the default drawing and point test read: the current frame, or null.
    const Bitmap16* shownFrame() const;
    void drawBitmap(const Bitmap16* bitmap, const KVRect& dirty, bool transparent) const;
    bool hitBitmap(const Bitmap16* bitmap, int32_t x, int32_t y, bool pixel) const;

    ObjHandle m_owner;
    std::vector<std::unique_ptr<Bitmap16>> m_frames;
    uint32_t m_id = 0;
    bool m_closed = false;
    bool m_retired = false;

    friend void FreeRetiredGumps();
};

// The size the screen keeps for a gump by its kind (ClampToScreen).
void ClampSizeOf(const CGump& gump, int32_t& width, int32_t& height);

namespace CGumpManager {

// Logs "CGumpManager::startup(): begin.\n": the save buffer, the cascade position (16, 16) and
// every list end, single window, focus, waiting box and hover empty; the skill groups loaded.
void startup();
// Logs "CGumpManager::shutdown(): begin.\n", closes every top-level gump and the tooltip, frees
// every retired gump and returns to the never-started state.
void shutdown();
bool isStarted();

// The back buffer made again for the current screen size (the save buffer grows with it).
void RecreateDC();
// The drawing context exists (after the first RecreateDC).
bool HasDC();

// ---- State ----
CGump* Front();
CGump* Back();
extern GumpRef mouseonGump;
extern GumpRef helpTextGump;
extern GumpRef waitingGump;
extern GumpRef inputFocusGump;
extern GumpRef optionsGump;
// The options window's key field: while it has the focus, key presses are captured for it.
extern GumpRef optionsKeyField;
extern GumpRef radarGump;
extern GumpRef pointerGump;
extern GumpRef tooltipGump;
extern GumpRef partyChatGump;
// The player's layer-29 container window (the bank box), set by the window itself.
extern GumpRef bankBoxGump;
extern std::atomic<int> deletingChildren;
extern int32_t cascadeX, cascadeY;
// The iteration cursors: the general one of every walk that may close top-level gumps, and the
// per-frame update's. Closing a gump they name moves them to its next.
extern CGump* iterationCursor;
extern CGump* updateCursor;

// ---- Look-ups ----
CGump* GetGumpAt(int32_t x, int32_t y, const CGump* excluded, int click);
CGump* FindGumpForObject(CObj* obj, int paperdoll, int shop, CGump* first, int status);
CGump* GetContainerGumpOf(CObj* obj);
// The bank box's own container window (the record the window of the item the player wears in
// layer 29 sets); null when none is open.
CGump* BankBoxGump();
// Closes every top-level container window whose object is not in the player's line of sight,
// walking the list again from its head after each close.
void CloseStaleContainers();

// ---- Focus and the modal box ----
void SetInputFocus(CGump* gump);
void ReleaseInputFocus();
// The modal message box with the plain button: the three values are the large form, the close
// action (the button logs out to the main menu) and the wide text.
CGump* OpenWaitingGump(const char* text, CGump* callbackObject, int32_t a, int32_t b, int32_t c);
// The text of the open waiting box; null when none is open.
const char* OpenWaitingGumpText();

// ---- Opening ----
CGump* OpenGump(CObj* obj, int32_t gumpId, CGump* parent, int containerFlag, int statusFlag);
void ShowPointerGump(int32_t x, int32_t y, int32_t kind);

// ---- Closing ----
void CloseAllGumps();
void CloseClosable();
void CloseClosableButKept();
void CloseAllEffects();
void CloseGenericGump(int32_t typeId, int32_t button);

// ---- Per frame ----
void Update();
void UpdateBarks();
void RedrawBarks();
void ScrollEffects(int32_t dx, int32_t dy);

// ---- The drawing pass ----
// Draws every gump into the rectangle (screen coordinates) and, with finishing set, presents
// the frame and restores the saved areas.
void DrawAllGumps(const KVRect& area, int finishing);
// The save table's capacity, its records now, and the pieces the last pass drew (for tests).
constexpr int SAVE_TABLE_CAPACITY = 0x8000;
int SaveTableCount();
const std::vector<KVRect>& LastPieces();
// Appends a save record of the rectangle (screen) at the current pass offset; false when full.
bool AddSaveRecord(const KVRect& rect);
// The back-buffer pixel of screen pixel (x, y) in the current pass (the shifted base).
uint16_t* ScreenPixel(int32_t x, int32_t y);
uint16_t* SavePixel(int32_t x, int32_t y);

// ---- Safe points ----
// Deletes the retired gumps unless gump code is on the stack (a GumpCodeScope is held).
void FreeRetired();
int RetiredCount();
int CodeDepth();

}  // namespace CGumpManager

// The display links of the gumps: the focus kind and the keys of the focused gump.
void ConnectGumpDisplayLinks();
// The world objects' links to their windows (by window id): the kind of a window, its closing,
// the capture.
void ConnectGumpWorldLinks();

// The desktop file and the reopen queue (CGumpManager's desktop operations).
#include "gumps/Desktop.h"  // IWYU pragma: export
