/*
 * Implements shared window behaviour around two globals: a reference to the newest yes/no box and
 * the list of taken cascade slots. The yes/no box paints its question once into a frame and lets
 * its buttons hand the box to the creator's callbacks. CGump::Minimize and CGump::Restore work as
 * a pair: the first reserves a slot and remembers the full-size position, the second gives the
 * slot back but leaves its coordinates in the window. The grips turn a window's present rectangle
 * into a resize outline with limits, and the waiting box's closing step decides between a plain
 * close and a logout.
 */
#include "frontend/WindowCallbacks.h"

#include <algorithm>

#include "app/ConfigOptions.h"
#include "frontend/LogOut.h"
#include "gumps/BasicGumps.h"
#include "gumps/FontManager.h"
#include "gumps/mouse.h"
#include "world/GraphicManager.h"

GumpRef CurrentYesNoGump;
MinimizedSlotList MinimizedSlots;

// ---- The yes/no box ----

namespace {

// The text area of the box: its corner, its wrap width and its bottom-right corner.
constexpr int32_t TEXT_X = 33, TEXT_Y = 30, TEXT_WRAP = 115, TEXT_RIGHT = 148, TEXT_BOTTOM = 63;
constexpr int TEXT_FONT = 1, TEXT_HUE = 902;

// Builds one answer button from three consecutive arts; yes at 2074 uses 2074 and 2075 for its two
// faces and 2076 for hovering. The lambda copies the answer, so it outlives the constructor's
// arguments, and holds the box by GumpRef, so nothing runs once the box is gone. An empty answer
// is skipped, because calling an empty std::function throws.
CButtonGump* addAnswerButton(CYesNoGump& box, int32_t bx, int32_t by, int32_t firstArt, const YesNoCallback& answer) {
    const GumpRef self(&box);
    auto* button = new CButtonGump(bx, by, &box, CButtonGump::PUSH, 0,
                                   [self, answer] {
                                       if (auto* b = static_cast<CYesNoGump*>(self.get()); b && answer) answer(*b);
                                   },
                                   firstArt, firstArt + 1, 0);
    button->hoverArt = firstArt + 2;
    button->Attach(&box);
    return button;
}

}  // namespace

CYesNoGump::CYesNoGump(const char* message, YesNoCallback yes, YesNoCallback no, CGump* owner)
    : CGump(), ownerGump(owner), message(message ? message : "") {
    nameTag = "YesNo gump";
    int32_t w = 0, h = 0;
    GetGumpArtSize(ART, &w, &h);
    PlaceAsArt(*this, GraphicManager::getGameplayWindowPixelWidth() / 2 - w / 2,
               GraphicManager::getGameplayWindowPixelHeight() / 2 - h / 2, ART, ART);
    allocateFrames(1);
    // The picture takes its size from the stride and height set while placing the art. Clamping at
    // 0 keeps a negative size from turning into a huge unsigned one.
    auto picture = std::make_unique<Bitmap16>(uint16_t(std::max(stride, 0)), uint16_t(std::max(height, 0)));
    DrawGumpArt(CopyPixels16, ART, 0, 0, picture->data(), picture->width, picture->height);
    const KVRect clip{TEXT_X, TEXT_Y, TEXT_RIGHT + 1, TEXT_BOTTOM + 1};
    // The wrap width and the right edge belong together, 33 + 115 = 148, so changing one of the
    // constants means changing the other.
    FontManager::DrawstringBuf(TEXT_X, TEXT_Y, TEXT_FONT, TEXT_HUE, message ? message : "", TEXT_WRAP,
                               picture->data(), picture->width, clip, 0, 0, false);
    setFrame(0, std::move(picture));
    yesButton = addAnswerButton(*this, 100, 75, 2074, yes);
    noButton = addAnswerButton(*this, 37, 75, 2071, no);
    CurrentYesNoGump = this;
}

CYesNoGump::~CYesNoGump() {
    // Clears the global just when it still names this box: if a second box was opened later,
    // closing the first leaves the second current.
    if (CurrentYesNoGump.id() == id()) CurrentYesNoGump.reset();
}

void CYesNoGump::HandleLButtonDown(int32_t px, int32_t py) { GrabButtonDown(px, py, dragging); }

void CYesNoGump::HandleLButtonUp(int32_t px, int32_t py) {
    dragging = 0;
    ReleaseCaptureHandler(px, py);
}

void CYesNoGump::HandleMouseDrag(int32_t px, int32_t py) { GrabMouseDrag(px, py, dragging); }

// ---- The cascade of minimised windows ----

namespace {

constexpr int32_t SLOT_FIRST = 16, SLOT_STEP_X = 96, SLOT_STEP_Y = 64;
constexpr int32_t SLOT_MARGIN_X = 112, SLOT_MARGIN_Y = 80;

void addSlot(int32_t x, int32_t y) {
    MinimizedSlots.xs.push_back(x);
    MinimizedSlots.ys.push_back(y);
}

}  // namespace

bool MinimizedSlotList::holds(int32_t x, int32_t y) const {
    for (size_t i = 0; i < xs.size(); ++i)
        if (xs[i] == x && ys[i] == y) return true;
    return false;
}

bool FindMinimizedSlot(int32_t& outX, int32_t& outY) {
    outX = outY = 0;
    const int32_t w = GraphicManager::getGameplayWindowPixelWidth();
    const int32_t h = GraphicManager::getGameplayWindowPixelHeight();
    // A game area too narrow for one column has no slots. At a width of 800 and a height of 600, x
    // runs from 16 to 592 and y from 16 to 464, which gives 7 columns of 8 slots.
    if (w - SLOT_MARGIN_X <= SLOT_FIRST) return false;
    for (int32_t x = SLOT_FIRST; x < w - SLOT_MARGIN_X; x += SLOT_STEP_X)
        for (int32_t y = SLOT_FIRST; y < h - SLOT_MARGIN_Y; y += SLOT_STEP_Y)
            if (!MinimizedSlots.holds(x, y)) {
                addSlot(x, y);
                outX = x;
                outY = y;
                return true;
            }
    return false;
}

// The two vectors are parallel, so both lose the same index; erasing from one alone would pair the
// wrong x and y from there on.
void FreeMinimizedSlot(int32_t x, int32_t y) {
    for (size_t i = 0; i < MinimizedSlots.xs.size(); ++i)
        if (MinimizedSlots.xs[i] == x && MinimizedSlots.ys[i] == y) {
            MinimizedSlots.xs.erase(MinimizedSlots.xs.begin() + std::ptrdiff_t(i));
            MinimizedSlots.ys.erase(MinimizedSlots.ys.begin() + std::ptrdiff_t(i));
            return;
        }
}

void ResetMinimizedSlots() { MinimizedSlots = MinimizedSlotList{}; }

// A window restored keeps its slot's coordinates: minimised again it takes that slot back,
// unless another window took it meanwhile, when it takes a new one (two minimised windows never
// share a place).
void CGump::Minimize() {
    // (0, 0) means the window has no slot, which cannot clash with a real one because slots start
    // at 16.
    if (cascadeSlotX != 0 || cascadeSlotY != 0) {
        if (!MinimizedSlots.holds(cascadeSlotX, cascadeSlotY)) {
            // Reserves the old slot again but leaves minimisedX and minimisedY as Restore saved
            // them, so a window moved while minimised reappears where it was left.
            addSlot(cascadeSlotX, cascadeSlotY);
        } else {
            cascadeSlotX = cascadeSlotY = 0;
            // A full cascade leaves (0, 0) here, so the window is minimised into the corner and
            // counts as having no slot.
            FindMinimizedSlot(cascadeSlotX, cascadeSlotY);
            minimisedX = cascadeSlotX;
            minimisedY = cascadeSlotY;
        }
    } else if (Option(BoolOption::AutoArrangeMinimized)) {
        FindMinimizedSlot(cascadeSlotX, cascadeSlotY);
        minimisedX = cascadeSlotX;
        minimisedY = cascadeSlotY;
    }
    // The full-size position must be saved before x and y are overwritten below. The window is
    // expected not to be minimised yet, since its present position is what Restore returns to.
    restoreX = x;
    restoreY = y;
    minimised = 1;
    x = minimisedX;
    y = minimisedY;
}

void CGump::Restore() {
    if (!minimised) return;
    minimisedX = x;
    minimisedY = y;
    minimised = 0;
    x = restoreX;
    y = restoreY;
    // Frees by the slot's coordinates and not by the window's position, which may have changed
    // since. Testing x alone is enough, as a real slot has x of at least 16.
    if (cascadeSlotX != 0) FreeMinimizedSlot(cascadeSlotX, cascadeSlotY);
}

// ---- The sizing grips ----

namespace {

CResizeGump* openGrip(CGump* window, int32_t minW, int32_t minH, int32_t maxW, int32_t maxH) {
    if (!window) return nullptr;
    auto* handle =
        new CResizeGump(window->x, window->y, window->width, window->height, minW, minH, maxW, maxH, window, 0);
    handle->Attach(nullptr);
    return handle;
}

int32_t gameWidth() { return GraphicManager::getGameplayWindowPixelWidth(); }
int32_t gameHeight() { return GraphicManager::getGameplayWindowPixelHeight(); }

}  // namespace

// Passing the present width as both minimum and maximum locks it. In a game area 600 high, a
// window at y 100 can grow to 600 - 100 - 20 = 480.
CResizeGump* VerticalGrip(CGump* w) {
    return w ? openGrip(w, w->width, 220, w->width, gameHeight() - w->y - 20) : nullptr;
}

CResizeGump* TallVerticalGrip(CGump* w) {
    return w ? openGrip(w, w->width, 260, w->width, gameHeight() - w->y - 20) : nullptr;
}

// The maximum reaches the far edges of the game area from the window's corner: at x 300 in an area
// 800 wide it is 500.
CResizeGump* FreeGrip(CGump* w) { return w ? openGrip(w, 93, 98, gameWidth() - w->x, gameHeight() - w->y) : nullptr; }

void ForwardButtonPress(CGump* window) {
    if (window) window->HandleButtonPress(window->pressedValue);
}

// ---- The waiting box's button ----

// The box shows the gump it hid again; a login wait logs out to the main menu, any other box
// closes (it is freed after the dispatch).
void CWaitingGump::OnClose() {
    // Logging out may free this box, so the reference is checked before Close touches it again.
    const GumpRef self(this);
    if (CGump* hidden = ownerGump.get()) hidden->visible = 1;
    if (CGumpManager::waitingGump.is(this)) CGumpManager::waitingGump.reset();
    if (closeAction) {
        LogOutToMainMenu();
        if (self) Close();
        return;
    }
    Close();
}

// ---- The clipped bar ----

int DrawHorizontalBarClipped(int32_t x, int32_t y, int32_t art, Bitmap16& bitmap, const KVRect& clip) {
    int32_t lw = 0, lh = 0, mw = 0, mh = 0, rw = 0, rh = 0;
    GetGumpArtSize(art, &lw, &lh);
    GetGumpArtSize(art + 1, &mw, &mh);
    GetGumpArtSize(art + 2, &rw, &rh);
    // A middle piece of width 0 would also keep the tiling loop from ever advancing.
    if (lw == 0 || mw == 0 || rw == 0) return 0;
    // The clip's right and bottom edges are included.
    const KVRect cut{clip.left, clip.top, clip.right + 1, clip.bottom + 1};
    const int32_t span = clip.right - clip.left;
    DrawGumpArtClipped(CopySpan, art, cut, x, y, bitmap.data(), bitmap.width, bitmap.height);
    for (int32_t at = x + lw; at - x < span + 1; at += mw)
        DrawGumpArtClipped(CopySpan, art + 1, cut, at, y, bitmap.data(), bitmap.width, bitmap.height);
    // Drawn last, so it covers the middle tile that runs past the end. With x and clip.left at 10,
    // clip.right at 109 and an end 5 wide, it starts at 10 + 99 - 5 + 1 = 105 and fills columns
    // 105 to 109.
    DrawGumpArtClipped(CopySpan, art + 2, cut, x + span - rw + 1, y, bitmap.data(), bitmap.width, bitmap.height);
    return 1;
}
