/*
 * Keeps the open gumps in a linked list from front to back, each with a list of children, and
 * provides their opening, closing, hit tests, stacking and drawing. Each gump is entered in a
 * table under its own id, and a GumpRef holds that id, so it gives null once the gump closes.
 * Close unlinks a gump at once but only queues its memory, which FreeRetired deletes when no gump
 * code runs. Hit tests walk from the front, drawing from the back. A draw pass saves the pixels
 * under the gumps, draws, presents and puts the pixels back.
 */
#include "gumps/gumps.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "app/CallRecord.h"
#include "app/ConfigOptions.h"
#include "app/DisplayLinks.h"
#include "app/FileManager.h"
#include "app/KVReport.h"
#include "app/MainWindow.h"
#include "app/multcli.h"
#include "chat/EscalateGump.h"
#include "gumps/BasicGumps.h"
#include "gumps/ChatControls.h"
#include "gumps/Desktop.h"
#include "gumps/EditList.h"
#include "gumps/Effects.h"
#include "gumps/Sequence.h"
#include "gumps/InputControls.h"
#include "gumps/InputWindow.h"
#include "gumps/Journal.h"
#include "gumps/ToolTip.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "world/AnimList.h"
#include "world/BackBuffer.h"
#include "world/GraphicManager.h"
#include "world/MapManager.h"
#include "world/SkipDrawHandler.h"
#include "world/WorldLinks.h"
#include "world/objects.h"
#include "windows/BarkGump.h"
#include "windows/GenericGump.h"
#include "windows/PlayWindows.h"
#include "windows/ProfileGump.h"
#include "windows/SkillGroups.h"
#include "windows/SkillGump.h"
#include "windows/Spellbook.h"

namespace {

// ---- Open gumps by id, and the retired ones waiting for a safe point ----
// Ids count up from 1 and are never used twice in a run, so an id that a handle or a world
// object keeps can only name its own gump.
std::unordered_map<uint32_t, CGump*>& openGumps() {
    // A local static is built at the first call, so the table exists even for a gump made while
    // the program's globals are still being set up.
    static std::unordered_map<uint32_t, CGump*> table;
    return table;
}
// Starts at 1 because 0 means no gump, both in a GumpRef and in the window fields of world
// objects.
uint32_t g_nextId = 1;
// Closed gumps, already unlinked and out of the id table, whose memory is still to be deleted.
// Close returns early for a closed gump, so none is queued twice.
std::vector<CGump*> g_retired;
// The number of GumpCodeScope objects alive. While it is above 0 FreeRetired deletes nothing, so a
// walk or handler can still read a gump that was closed under it.
int g_codeDepth = 0;

// ---- Manager state ----
bool g_started = false;
bool g_hasDC = false;
CGump* g_front = nullptr;
CGump* g_back = nullptr;

// ---- The drawing pass ----
// A save record: the rectangle's top-left pixel in the back buffer and in the save buffer,
// and the rectangle (screen coordinates).
struct SaveRecord {
    uint16_t* back;
    uint16_t* save;
    KVRect rect;
};
std::vector<SaveRecord> g_saveTable;
// Set when an area did not fit into the save table. Such an area cannot be put back, so finish
// asks for a full redraw instead.
bool g_saveOverflow = false;
// The pass's view of both buffers: screen pixel (x, y) is base + y * W + x.
uint16_t* g_backBase = nullptr;
// Both bases are set for one piece of a pass and are null again after it, so drawing code must
// test them before use.
uint16_t* g_saveBase = nullptr;
KVRect g_presentRect;
std::vector<KVRect> g_pieces;
// True once a pass has finished. The next piece then starts a new g_pieces list; while it is
// false, pieces are added to the list of the pass under way.
bool g_piecesComplete = true;
bool g_saveBufferWarned = false;

// Closing clears this word while the memory stays until the gump is freed, so a walk that meets a
// closed gump can tell and stop.
bool valid(const CGump* g) { return g->validationCode() == MemoryManager::VALID_OBJECT_BIT_PATTERN; }

int32_t screenW() { return GraphicManager::screenWidth; }
int32_t screenH() { return GraphicManager::screenHeight; }

// The rectangle cut to the screen.
KVRect cutToScreen(KVRect r) {
    // A rectangle wholly off the screen comes out with crossed edges: left -20 and right -5 become
    // 0 and -5. Test the result with empty() before using its size.
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, screenW());
    r.bottom = std::min(r.bottom, screenH());
    return r;
}

}  // namespace

// ---- Handles ----

GumpRef::GumpRef(const CGump* gump) : m_id(gump && gump->IsOpen() ? gump->id() : 0) {}

GumpRef GumpRef::fromId(uint32_t id) {
    GumpRef r;
    // The id is not checked here. Each get() looks it up, so the id of a closed gump simply gives
    // null.
    r.m_id = id;
    return r;
}

CGump* GumpRef::get() const {
    if (m_id == 0) return nullptr;
    const auto& table = openGumps();
    const auto it = table.find(m_id);
    return it == table.end() ? nullptr : it->second;
}

GumpCodeScope::GumpCodeScope() { ++g_codeDepth; }
GumpCodeScope::~GumpCodeScope() { --g_codeDepth; }

void FreeRetiredGumps() {
    // A gump freed here may own nothing that closes others: every closing step ran already.
    std::vector<CGump*> retired;
    // The list is swapped out first, so that a gump closed by one of these destructors goes into
    // the new list and not into the vector being walked.
    retired.swap(g_retired);
    for (CGump* g : retired) delete g;
}

// ---- Rectangles and rows ----

void ClipRect(const KVRect& a, const KVRect& b, KVRect& out) {
    if (!a.overlaps(b)) {
        out = KVRect{};
        return;
    }
    // Right and bottom edges lie outside a rectangle, so they are compared the other way round
    // from left and top. For a = {10, 10, 60, 60} and b = {40, 0, 100, 50} the left comes from b
    // (40), the top from a (10), the right from a (60) and the bottom from b (50).
    out.left = (a.left >= b.left && a.left < b.right) ? a.left : b.left;
    out.top = (a.top >= b.top && a.top < b.bottom) ? a.top : b.top;
    out.right = (a.right > b.left && a.right <= b.right) ? a.right : b.right;
    out.bottom = (a.bottom > b.top && a.bottom <= b.bottom) ? a.bottom : b.bottom;
}

// Both pitches are counted in pixels, not bytes, from the start of one row to the start of the
// next, so a narrow strip can be copied into a wide buffer.
void CopyRows16(int32_t rows, int32_t width, uint16_t* destination, const uint16_t* source, int32_t destinationPitch,
                int32_t sourcePitch) {
    for (int32_t r = 0; r < rows; ++r) {
        CopySpan(destination, source, width);
        destination += destinationPitch;
        source += sourcePitch;
    }
}

// ---- Construction and closing ----

CGump::CGump(int32_t px, int32_t py, CGump*, CObj* ownerObject, int32_t frames, int32_t w, int32_t h)
    : frameCount(std::max(frames, 0)),
      stride((w + 7) & ~7),
      width(w),
      height(h),
      x(px),
      y(py),
      restoreX(px),
      restoreY(py),
      minimisedX(px),
      minimisedY(py),
      m_owner(ownerObject),
      m_id(g_nextId++) {
    // The frames start as null pointers. The stride set above is the width rounded up to a
    // multiple of 8, so a gump 44 pixels wide has rows 48 pixels apart.
    m_frames.resize(size_t(frameCount));
    // The sign chooses how the gump is tested and drawn: from 0 up by gump art, below 0 by its own
    // size and frames.
    artId = (ownerObject && ownerObject->IsPlayer()) ? 0 : -1;
    // From here on the gump can be found by its id, but it is in no list yet. The parent argument
    // is not used, so Attach must follow to link the gump in.
    openGumps()[m_id] = this;
}

CGump::CGump() : m_id(g_nextId++) { openGumps()[m_id] = this; }

CGump::~CGump() {
    // A gump deleted without Close (an overhead text that its object drops) still leaves its
    // lists, handles and cursors.
    if (!m_closed) {
        // CloseSteps is not called on this path, because the derived part of the gump is already
        // destroyed when this destructor runs.
        m_closed = true;
        baseCloseSteps();
    }
}

void CGump::Close() {
    if (m_closed) return;
    // Set before the steps, so that a step that leads back to Close on the same gump returns at
    // once. The gump is queued and not deleted, because handlers such as CloseOnRightUp close
    // their own gump and then return into it.
    m_closed = true;
    CloseSteps();
    baseCloseSteps();
    m_retired = true;
    g_retired.push_back(this);
}

// The order matters. Cursors, focus and owner links are dealt with while the neighbours, the
// parent and the id are still good; unlink then clears the neighbours, and the id goes last, so
// that handles to this gump resolve during the earlier steps.
void CGump::baseCloseSteps() {
    // 1. A held slot of the grid of minimised gumps is given back.
    cascadeSlotX = cascadeSlotY = 0;
    // 2. The manager's cursors step over this gump.
    if (CGumpManager::updateCursor == this) CGumpManager::updateCursor = next;
    // A walk that had noted this gump as its next one goes on with the gump after it, instead of
    // following a pointer to a closed gump.
    if (CGumpManager::iterationCursor == this) CGumpManager::iterationCursor = next;
    // 3. Capture, the gump under the mouse and the focus.
    if (MouseManager::GetCapture() == this) MouseManager::ReleaseCapture();
    if (CGumpManager::mouseonGump.is(this)) CGumpManager::mouseonGump.reset();
    if (CGumpManager::inputFocusGump.is(this)) CGumpManager::ReleaseInputFocus();
    // 4. Waiting boxes forget this gump as their owner.
    for (CGump* g = g_front; g; g = g->next)
        if (g->IsWaitingGump() && static_cast<CWaitingGump*>(g)->ownerGump.is(this))
            static_cast<CWaitingGump*>(g)->ownerGump.reset();
    // 5. The owner object's links to this gump.
    if (CObj* obj = m_owner.get()) {
        if (obj->IsDynamic()) {
            CItemObj* item = static_cast<CItemObj*>(obj);
            // Cleared only while it still names this gump: if a newer window has been opened for
            // the object, the field holds that window's id and must stay.
            if (item->window == m_id) item->window = 0;
        }
        if (obj->IsContainer()) {
            CContainerObj* container = static_cast<CContainerObj*>(obj);
            if (container->containerWindow == m_id) container->containerWindow = 0;
        }
    }
    // 6. The children, first to last, the general cursor carrying the walk.
    const int oldFlag = CGumpManager::deletingChildren.exchange(1);
    // Each child runs these same steps and puts the cursor and the flag back in its turn, so
    // nested children leave the values of the level above untouched. While the flag is set, losing
    // the focus does not redraw a field whose window is going.
    CGump* oldCursor = CGumpManager::iterationCursor;
    for (CGump* c = firstChild; c; c = CGumpManager::iterationCursor) {
        // Noted before the child closes. If that close takes the next sibling with it, the
        // sibling's own second step moves the cursor on, and the loop continues at a gump that is
        // still linked.
        CGumpManager::iterationCursor = c->next;
        c->Close();
    }
    // A child that did not close (deleted past Close) is unlinked all the same.
    while (firstChild) firstChild->unlink();
    CGumpManager::deletingChildren = oldFlag;
    CGumpManager::iterationCursor = oldCursor;
    // 7. Out of the parent's children or the top-level list.
    unlink();
    // 8. The frames.
    m_frames.clear();
    frameCount = 0;
    // 9. The validity word and the handles.
    openGumps().erase(m_id);
    clearValidationCode();
}

// A second call does nothing: with both neighbours null, an end of the list is changed only when
// it points at this gump. The parent pointer is kept, because linkFront needs it when BringToFront
// puts the gump back into the same list.
void CGump::unlink() {
    if (previous) previous->next = next;
    else if (parent) {
        if (parent->firstChild == this) parent->firstChild = next;
    } else if (g_front == this) {
        g_front = next;
    }
    if (next) next->previous = previous;
    else if (parent) {
        if (parent->lastChild == this) parent->lastChild = previous;
    } else if (g_back == this) {
        g_back = previous;
    }
    next = previous = nullptr;
}

// The gump must be in no list when this is called, or its old neighbours would keep pointing at
// it. The first place is the front: hit tests meet it first and drawing reaches it last.
void CGump::linkFront() {
    CGump*& first = parent ? parent->firstChild : g_front;
    CGump*& last = parent ? parent->lastChild : g_back;
    previous = nullptr;
    next = first;
    if (first) first->previous = this;
    first = this;
    if (!last) last = this;
}

void CGump::Attach(CGump* newParent) {
    // A closed gump is waiting to be deleted; linking it would leave a dead pointer in the list.
    if (m_closed) return;
    parent = newParent;
    linkFront();
}

// ---- Frames ----

Bitmap16* CGump::frame(int32_t i) const {
    if (i < 0 || i >= frameCount || size_t(i) >= m_frames.size()) return nullptr;
    return m_frames[size_t(i)].get();
}

bool CGump::setFrame(int32_t i, std::unique_ptr<Bitmap16> bitmap) {
    if (i < 0 || i >= frameCount || size_t(i) >= m_frames.size()) return false;
    m_frames[size_t(i)] = std::move(bitmap);
    return true;
}

void CGump::allocateFrames(int32_t count) {
    // The old bitmaps are destroyed and all the slots are null afterwards, so a pointer taken from
    // frame() earlier must not be used any more.
    frameCount = std::max(count, 0);
    m_frames.clear();
    m_frames.resize(size_t(frameCount));
}

const Bitmap16* CGump::shownFrame() const { return frame(currentFrame); }

// ---- Coordinates ----

void CGump::GumpToScreenCoords(int32_t& px, int32_t& py) const {
    // Adds up the places from this gump to its top-level ancestor, and the game area's offset
    // once, however many gumps on the way are relative to it. For a child at (5, 7) in a viewport
    // gump at (100, 50) with the game area at (20, 30), the point (0, 0) becomes (125, 87).
    bool viewport = false;
    for (const CGump* g = this; g; g = g->parent) {
        if (!valid(g)) {
            KVReport::error(
                "CGump::GumpToScreenCoords: either pointer 'pGump' is not valid, or the data it points to is not "
                "valid. breaking out of loop.\n");
            break;
        }
        px += g->x;
        py += g->y;
        viewport = viewport || g->IsViewportRelative();
    }
    if (viewport) {
        px += GraphicManager::gameAreaX;
        py += GraphicManager::gameAreaY;
    }
}

void CGump::ScreenToGumpCoords(int32_t& px, int32_t& py) const {
    // The exact reverse of GumpToScreenCoords, as long as no gump in the chain moves in between:
    // (125, 87) in that example gives (0, 0) again.
    bool viewport = false;
    for (const CGump* g = this; g; g = g->parent) {
        if (!valid(g)) {
            KVReport::error(
                "CGump::ScreenToGumpCoords: either pointer 'pGump' is not valid, or the data it points to is not "
                "valid. breaking out of loop.\n");
            break;
        }
        px -= g->x;
        py -= g->y;
        viewport = viewport || g->IsViewportRelative();
    }
    if (viewport) {
        px -= GraphicManager::gameAreaX;
        py -= GraphicManager::gameAreaY;
    }
}

// ---- Hit tests ----

CGump* CGump::GetGumpAt(int32_t px, int32_t py, const CGump* excluded) {
    // The point is in this gump's own coordinates. It is turned into a screen point once, and from
    // there into each child's coordinates.
    if (!IsPointInside(px, py)) return nullptr;
    int32_t sx = px, sy = py;
    GumpToScreenCoords(sx, sy);
    for (CGump* c = firstChild; c; c = c->next) {
        if (!valid(c)) {
            KVReport::error(
                "CGump::GetGumpAt: either pointer 'pGump' is not valid, or the data it points to is not valid. "
                "returning FALSE.\n");
            return nullptr;
        }
        if (!c->visible) continue;
        // A button belongs either to the minimised or to the full picture and is met only while
        // that one is shown.
        if (c->IsButtonGump() && c->minimisedMark != minimised) continue;
        // A child on page 0 belongs to every page; any other is met only while its page is the
        // current one.
        if (c->page != 0 && c->page != page) continue;
        int32_t cx = sx, cy = sy;
        c->ScreenToGumpCoords(cx, cy);
        // The first child from the front that contains the point decides, and the children behind
        // it are not asked. The excluded gump is left out only among the direct children, as the
        // deeper search gets null.
        if (c != excluded && c->IsPointInside(cx, cy)) return c->GetGumpAt(cx, cy, nullptr);
    }
    return this;
}

// Inside the gump's size and the bitmap's rows as drawn (stride pixels apart), and with pixel
// set, a pixel that is not 0 there.
bool CGump::hitBitmap(const Bitmap16* bitmap, int32_t px, int32_t py, bool pixel) const {
    if (!bitmap || px < 0 || py < 0) return false;
    const int32_t pitch = stride > 0 ? stride : bitmap->width;
    if (pitch <= 0) return false;
    // The row count comes from the pixels really held, so the test cannot read past the bitmap:
    // 4800 pixels at a pitch of 48 are 100 rows, and row 100 is a miss even in a gump 120 high.
    const int32_t rows = int32_t(bitmap->pixels.size() / size_t(pitch));
    if (px >= std::min(width, pitch) || py >= std::min(height, rows)) return false;
    return !pixel || bitmap->pixels[size_t(py) * size_t(pitch) + size_t(px)] != 0;
}

bool CGump::IsPointInside(int32_t px, int32_t py) {
    if (px < 0 || py < 0) return false;
    // Without art the gump's size decides, and for a transparent gump also the pixel of the shown
    // frame, so a click falls through its holes. With art, the art's size and pixel decide, and
    // the gump's own width and height are not used.
    if (artId < 0) {
        if (px >= width || py >= height) return false;
        if (!IsTransparent()) return true;
        return hitBitmap(shownFrame(), px, py, true);
    }
    int32_t w = 0, h = 0;
    GetGumpArtSize(artId, &w, &h);
    return px < w && py < h && GetGumpArtPixel(artId, px, py) != 0;
}

// The shared hit-test bodies read frame 0 (or 1 while minimised) by the bitmap's own width.
bool CGump::HitTestFrameBounds(int32_t px, int32_t py) const {
    const Bitmap16* b = frame(0);
    return b && px >= 0 && py >= 0 && px < b->width && py < b->height;
}

bool CGump::HitTestFramePixel(int32_t px, int32_t py) const {
    const Bitmap16* b = frame(0);
    // The bounds are tested first, and that also covers a null frame, so the pixel is read only
    // when there is a bitmap with the point inside it.
    return HitTestFrameBounds(px, py) && b->pixels[size_t(py) * b->width + size_t(px)] != 0;
}

bool CGump::HitTestMinimizableBounds(int32_t px, int32_t py) const {
    const Bitmap16* b = frame(minimised ? 1 : 0);
    return b && px >= 0 && py >= 0 && px < b->width && py < b->height;
}

bool CGump::HitTestMinimizablePixel(int32_t px, int32_t py) {
    const Bitmap16* b = frame(minimised ? 1 : 0);
    if (HitTestMinimizableBounds(px, py) && b->pixels[size_t(py) * b->width + size_t(px)] != 0) return true;
    // A miss on the gump's own picture can still be a hit on a child that lies over a hole in it
    // or reaches past its edge.
    return HitTestChildren(px, py);
}

bool CGump::HitTestChildren(int32_t px, int32_t py) {
    int32_t sx = px, sy = py;
    GumpToScreenCoords(sx, sy);
    for (CGump* c = firstChild; c; c = c->next) {
        int32_t cx = sx, cy = sy;
        c->ScreenToGumpCoords(cx, cy);
        if (c->IsPointInside(cx, cy)) return true;
    }
    return false;
}

// The value -123 marks a gump with no tooltip number of its own; its art id is used instead.
int32_t CGump::GetTooltipNumber(int32_t, int32_t) { return tooltipNumber == -123 ? artId : tooltipNumber; }

// ---- Mouse defaults and the shared mouse bodies ----

void CGump::HandleMouseMove(int32_t, int32_t) { MouseManager::SetCursorKind(MouseManager::KIND_NORMAL); }

void CGump::HandleMouseMoveAway() { MouseManager::SetCursorKind(MouseManager::KIND_DIRECTION); }

void CGump::ReleaseCaptureHandler(int32_t, int32_t) { MouseManager::SetCapture(nullptr); }

// The mouse manager keeps a capture until its gump lets go; a gump that does nothing with the
// release lets go here, so the next press finds the gump under the pointer again.
void CGump::HandleLButtonUp(int32_t, int32_t) { MouseManager::ReleaseCapture(this); }
void CGump::HandleRButtonUp(int32_t, int32_t) { MouseManager::ReleaseCapture(this); }

void CGump::CloseOnRightUp(int32_t, int32_t) {
    MouseManager::ReleaseCapture();
    Close();
}

void CGump::EndDragRelease(int32_t, int32_t) {
    moved = 0;
    MouseManager::ReleaseCapture();
}

void CGump::DragButtonDown(int32_t px, int32_t py) {
    BringToFront(0);
    // The grab point is kept in the gump's coordinates, so a later pointer position minus this one
    // is the distance the gump has to move.
    grabX = px;
    grabY = py;
    buttonHeld = 1;
    // The click state is 0 for none, 1 after a first press and 2 when a second press follows while
    // the first is still waiting. DragIdle turns 1 back to 0 when the double-click time is over,
    // and DragButtonUp acts on 2.
    if (clickState == 1) {
        clickState = 2;
    } else {
        clickState = 1;
        clickTime = kvp::backend().clock().tickCount();
    }
}

void CGump::DragButtonUp(int32_t, int32_t) {
    buttonHeld = 0;
    // A drag cancels the click. A release in state 1 leaves the state alone, so that the next
    // press can still make it a double click.
    if (moved) {
        moved = 0;
        clickState = 0;
    } else if (clickState == 2) {
        clickState = 0;
        if (minimised) Restore();
    }
    MouseManager::ReleaseCapture();
}

void CGump::GrabButtonDown(int32_t px, int32_t py, int32_t& dragging) {
    // Raising the gump can end the editing in another one, which may have effects of its own. The
    // handle tells whether this gump is still open before its fields are written.
    const GumpRef self(this);
    BringToFront(0);
    if (!self) return;
    dragging = 1;
    grabX = px;
    grabY = py;
}

void CGump::GrabMouseDrag(int32_t px, int32_t py, int32_t dragging) {
    // The move brings the grab point under the pointer again: grabbed at 10 with the pointer now
    // at 14, the gump moves by 4 and the pointer stands at 10 in it. The grab point therefore
    // stays as it is during a drag.
    if (dragging) MoveBy(px - grabX, py - grabY, 1);
}

void CGump::DragMouseDrag(int32_t px, int32_t py) {
    MouseManager::SetCursorKind(MouseManager::KIND_NORMAL);
    // Up to 4 pixels on each axis still count as a click. The gump follows the pointer from the
    // first pixel in any case; the limit only decides whether the press has become a drag.
    if (buttonHeld && clickState != 0 && (std::abs(px - grabX) > 4 || std::abs(py - grabY) > 4)) {
        moved = 1;
        clickState = 0;
    }
    if (buttonHeld) MoveBy(px - grabX, py - grabY, 1);
}

void CGump::DragIdle() {
    const kvp::ClockService& clock = kvp::backend().clock();
    if (clickState == 1 && clock.tickCount() - clickTime > clock.doubleClickTimeMs()) {
        clickState = 0;
        // A button held longer than the double-click time counts as a drag, so its release takes
        // the drag branch of DragButtonUp.
        if (buttonHeld) moved = 1;
    }
}

// ---- Stacking and moving ----

void CGump::BringToFront(int keepFocus) {
    if (IsCharCreationGump()) return;
    if (!keepFocus) {
        CGump* focus = CGumpManager::inputFocusGump.get();
        // The focus stays when it belongs to a direct child, so pressing a window does not end the
        // editing in its own field.
        if (focus && focus->parent != this) CGumpManager::ReleaseInputFocus();
    }
    // A gump without a previous neighbour is already in front of its siblings; nothing is relinked
    // then, and its barks stay where they are.
    if (previous) {
        unlink();
        linkFront();
        if (!IsBarkGump()) {
            // Listed first from the back, then raised in that order, so that the barks end in
            // front of the gump in their old order (a raised bark must not be met again).
            std::vector<CGump*> barks;
            for (CGump* b = g_back; b; b = b->previous)
                if (b != this && b->IsBarkGump() && static_cast<CBarkGump*>(b)->ownerGump.is(this)) barks.push_back(b);
            for (CGump* b : barks) b->BringToFront(1);
        }
    }
    if (IsShopGump())
        if (CGump* bill = static_cast<CShopGump*>(this)->companion.get()) bill->BringToFront(0);
}

void CGump::MoveBy(int32_t dx, int32_t dy, int keepOnScreen) {
    const int32_t oldX = x, oldY = y;
    x += dx;
    y += dy;
    if (keepOnScreen) {
        // A minimised gump is held by the size of its small picture, which is what can be seen of
        // it on the screen.
        const int32_t w = minimised ? minimisedWidth : width;
        const int32_t h = minimised ? minimisedHeight : height;
        const int32_t W = screenW(), H = screenH();
        CStatusGump* bar = IsStatusGump() ? static_cast<CStatusGump*>(this) : nullptr;
        if (bar && bar->grouped) {
            // The group's bars by their places before the move (this bar's old place).
            auto at = [&](const GumpRef& ref, bool horizontal, int32_t fallback) {
                const CGump* g = ref.get();
                if (!g || g == this) return fallback;
                return horizontal ? g->x : g->y;
            };
            const int32_t right = at(bar->rightMost, true, oldX), left = at(bar->leftMost, true, oldX);
            const int32_t bottom = at(bar->bottomMost, false, oldY), top = at(bar->topMost, false, oldY);
            // The outermost bar meets the edge, not this one. On a screen 640 wide the limit is
            // 589: with the rightmost bar at 580 and a move of 20, this bar moves by only 9. The
            // lines below do the same for the other three edges.
            if (right + dx > W - 51) x = oldX + (W - 51 - right);
            if (left + dx < 50 - w) x += 50 - w - left - dx;
            if (bottom + dy > H - 51) y = oldY + (H - 51 - bottom);
            if (top + dy < 50 - h) y += 50 - h - top - dy;
        } else {
            // At least 50 pixels, or the whole of a smaller gump, stay on the screen on each axis.
            // On a screen 640 wide a gump of width 200 may stand from -150 to 590, and one of
            // width 30 from 0 to 610.
            const int32_t m = std::min(w, 50), n = std::min(h, 50);
            if (x > W - m) x = W - m;
            if (x < m - w) x = m - w;
            if (y > H - n) y = H - n;
            if (y < n - h) y = n - h;
        }
    }
    // The barks get the distance really moved, after the screen edges have cut it; with the
    // distance asked for they would drift away from a gump held at an edge.
    const int32_t movedX = x - oldX, movedY = y - oldY;
    if (movedX == 0 && movedY == 0) return;
    for (CGump* g = g_front; g; g = g->next)
        if (g != this && g->IsBarkGump() && static_cast<CBarkGump*>(g)->ownerGump.is(this)) {
            g->x += movedX;
            g->y += movedY;
        }
}

// The kinds named first are measured by fixed sizes. Any other gump takes its art's size, or its
// own size (the small one while minimised) when the art gives none.
void ClampSizeOf(const CGump& gump, int32_t& w, int32_t& h) {
    if (gump.IsOptionsGump() || gump.IsPartyGump()) {
        w = 500;
        h = 400;
    } else if (gump.IsHueGump()) {
        w = 290;
        h = 170;
    } else if (gump.IsChatGump()) {
        w = 300;
        h = 200;
    } else {
        w = h = 0;
        if (gump.artId >= 0) GetGumpArtSize(gump.artId, &w, &h);
        // A gump of its own frames keeps its own size on the screen.
        if (w <= 0 || h <= 0) {
            w = gump.minimised ? gump.minimisedWidth : gump.width;
            h = gump.minimised ? gump.minimisedHeight : gump.height;
        }
    }
}

void CGump::ClampToScreen() {
    int32_t w = 0, h = 0;
    ClampSizeOf(*this, w, h);
    // Compared without adding, so that a place anywhere in the 32-bit range (a desktop file's)
    // is kept on the screen too.
    if (x < 0) x = 0;
    else if (x > screenW() - w) x = screenW() - w;
    if (y < 0) y = 0;
    else if (y > screenH() - h) y = screenH() - h;
}

void CGump::MoveOutOfGameArea() {
    const int32_t aw = GraphicManager::getGameplayWindowPixelWidth();
    const int32_t ah = GraphicManager::getGameplayWindowPixelHeight();
    int32_t w = 0, h = 0;
    if (artId >= 0) GetGumpArtSize(artId, &w, &h);
    // The gump leaves by the side its middle is nearer to. With a game area of 640 x 480 and a
    // gump of 100 x 100 at (300, 400), the distances are 295 to the right and 35 down, so it goes
    // below, to y = 485.
    if (aw + 5 - w / 2 - x > ah + 5 - h / 2 - y) y = ah + 5;
    else x = aw + 5;
    // The clamp comes last and wins, so on a screen with no room beside the game area the gump can
    // still cover part of it.
    ClampToScreen();
}

// ---- Save-under and drawing ----

void CGump::SaveBackground(const KVRect& dirty) {
    if (!visible || !g_backBase || !g_saveBase) return;
    int32_t sx = 0, sy = 0;
    GumpToScreenCoords(sx, sy);
    const KVRect area = cutToScreen(KVRect{sx, sy, sx + width, sy + height});
    if (area.empty() || !area.overlaps(dirty)) return;
    KVRect r;
    ClipRect(area, dirty, r);
    drawn = 1;
    // The result is not needed: when the table is full the pixels are copied all the same, but no
    // record will put them back, and the overflow flag leads to a full redraw.
    CGumpManager::AddSaveRecord(r);
    const int32_t W = screenW();
    for (int32_t row = r.top; row < r.bottom; ++row)
        std::memcpy(g_saveBase + int64_t(row) * W + r.left, g_backBase + int64_t(row) * W + r.left,
                    size_t(r.right - r.left) * 2);
}

// Copies the visible rows of the bitmap (rows stride pixels apart, cut to the gump's size and
// to the bitmap's own rows) inside the dirty rectangle.
void CGump::drawBitmap(const Bitmap16* bitmap, const KVRect& dirty, bool transparent) const {
    if (!bitmap || !g_backBase) return;
    const int32_t pitch = stride > 0 ? stride : bitmap->width;
    if (pitch <= 0) return;
    const int32_t cols = std::min(width, pitch);
    const int32_t rows = std::min(height, int32_t(bitmap->pixels.size() / size_t(pitch)));
    int32_t sx = 0, sy = 0;
    GumpToScreenCoords(sx, sy);
    const KVRect area{sx, sy, sx + cols, sy + rows};
    // The area itself is not cut to the screen. That is done by the dirty rectangle, which
    // drawPass has checked against the screen, so a caller with another rectangle must keep it
    // inside.
    if (area.empty() || !area.overlaps(dirty)) return;
    KVRect r;
    ClipRect(area, dirty, r);
    const int32_t W = screenW();
    // Starts at the first pixel that shows: for a gump at x = -10 and a dirty rectangle from 0,
    // that is column 10 of the bitmap.
    const uint16_t* source = bitmap->data() + int64_t(r.top - sy) * pitch + (r.left - sx);
    uint16_t* target = g_backBase + int64_t(r.top) * W + r.left;
    const int32_t n = r.right - r.left;
    if (transparent) {
        CopyRows16(r.bottom - r.top, n, target, source, W, pitch);
        return;
    }
    // The opaque case copies whole rows, zero pixels included; the transparent one above leaves
    // the choice of pixels to CopySpan.
    for (int32_t row = r.top; row < r.bottom; ++row, target += W, source += pitch)
        std::memcpy(target, source, size_t(n) * 2);
}

void CGump::Draw(const KVRect& dirty) {
    if (!visible) return;
    DrawTarget target;
    target.pixels = BackBuffer::pixels();
    // The base is the shift of the current piece, counted from the start of the buffer. It is
    // negative for a piece past the wrap point, so it has to stay signed.
    target.base = g_backBase && target.pixels ? int64_t(g_backBase - target.pixels) : 0;
    target.stride = target.width = screenW();
    target.height = screenH();
    SetDrawTarget(target);
    const Bitmap16* shown = shownFrame();
    if (shown) {
        drawBitmap(shown, dirty, IsTransparent());
    } else if (artId >= 0 && g_backBase) {
        // A gump made with no pixels of its own shows its gump art.
        int32_t sx = 0, sy = 0;
        GumpToScreenCoords(sx, sy);
        const KVRect area{sx, sy, sx + width, sy + height};
        if (area.overlaps(dirty)) {
            KVRect r;
            ClipRect(area, dirty, r);
            DrawGumpArtClipped(CopySpan, artId, r, sx, sy, g_backBase, screenW(), screenH());
        }
    }
    // Children are drawn from last to first, so the first child, which hit tests meet first, also
    // ends on top.
    for (CGump* c = lastChild; c; c = c->previous) c->Draw(dirty);
}

void CGump::DrawFrameOnly(const KVRect& dirty) {
    if (visible) drawBitmap(frame(0), dirty, true);
}

void CGump::DrawFrameAndChildren(const KVRect& dirty) {
    drawBitmap(frame(0), dirty, true);
    for (CGump* c = lastChild; c; c = c->previous) c->Draw(dirty);
}

void CGump::DrawMinimizable(const KVRect& dirty) {
    drawBitmap(frame(minimised ? 1 : 0), dirty, true);
    if (!minimised)
        for (CGump* c = lastChild; c; c = c->previous) c->Draw(dirty);
}

// ---- The manager ----

namespace CGumpManager {

GumpRef mouseonGump;
GumpRef helpTextGump;
GumpRef waitingGump;
GumpRef inputFocusGump;
GumpRef optionsGump;
GumpRef optionsKeyField;
GumpRef radarGump;
GumpRef pointerGump;
GumpRef tooltipGump;
GumpRef partyChatGump;
GumpRef bankBoxGump;
// Not 0 while children or a whole set of windows are being closed. The focus routines then neither
// redraw a field nor tell it that its editing ends. Users exchange it and put the old value back,
// so that such closes can be nested.
std::atomic<int> deletingChildren{0};
int32_t cascadeX = 16, cascadeY = 16;
// The next gump of the walk in progress, moved on by baseCloseSteps when that gump closes. Update
// has a cursor of its own, so a gump's update step can start a closing walk with this one and not
// disturb it.
CGump* iterationCursor = nullptr;
CGump* updateCursor = nullptr;

namespace {

void resetState() {
    mouseonGump.reset();
    helpTextGump.reset();
    waitingGump.reset();
    inputFocusGump.reset();
    optionsGump.reset();
    optionsKeyField.reset();
    radarGump.reset();
    pointerGump.reset();
    tooltipGump.reset();
    partyChatGump.reset();
    bankBoxGump.reset();
    deletingChildren = 0;
    cascadeX = cascadeY = 16;
    iterationCursor = updateCursor = nullptr;
    g_saveTable.clear();
    g_saveOverflow = false;
    g_pieces.clear();
    g_piecesComplete = true;
    ResetDesktop();
}

// Every top-level gump from the front, the cursor holding the next one before each step (so a
// step may close its own gump and others); a bad gump ends the walk with the report.
template <class Step>
void walkFrontWith(CGump*& cursor, const char* report, Step step) {
    GumpCodeScope scope;
    CGump* saved = cursor;
    for (CGump* g = g_front; g; g = cursor) {
        if (!valid(g)) {
            KVReport::error("%s", report);
            break;
        }
        cursor = g->next;
        step(g);
    }
    cursor = saved;
}

// Closes every top-level gump the test admits, walking with the general cursor.
template <class Test>
void closeWhere(Test test) {
    walkFrontWith(iterationCursor,
                  "CGumpManager: either pointer 'pGump' is not valid, or the data it points to is not valid. "
                  "breaking out of loop.\n",
                  [&test](CGump* g) {
                      if (test(g)) g->Close();
                  });
}

}  // namespace

void startup() {
    KVReport::message("CGumpManager::startup(): begin.\n");
    resetState();
    g_hasDC = false;
    g_saveTable.reserve(256);
    // The default skill groups, or those of the installation's file (the character's come
    // when the desktop opens). Without the file layer there is no file to read: the manager
    // started alone keeps the defaults instead of starting the file layer itself.
    if (FileManager::isStarted()) LoadSkillGroups();
    else SkillTable::SetDefaultGroups();
    g_started = true;
}

void shutdown() {
    KVReport::message("CGumpManager::shutdown(): begin.\n");
    // No sequence goes on while its effects close at shutdown.
    Sequences::Clear();
    while (g_front) g_front->Close();
    if (CGump* tip = tooltipGump.get()) tip->Close();
    tooltipGump.reset();
    ToolTip::Reset();
    helpTextGump.reset();
    // The system lines' barks are gumps too: they go with the manager, not at process exit.
    ReleaseSystemBarks();
    // Called directly and not through FreeRetired, so the memory goes here whatever the code depth
    // is.
    FreeRetiredGumps();
    g_front = g_back = nullptr;
    g_hasDC = false;
    resetState();
    g_started = false;
}

bool isStarted() { return g_started; }

void RecreateDC() {
    CallRecord::note("CGumpManager::RecreateDC");
    // A failure leaves the flag as it was. Until it has been set once, finish restores the saved
    // pixels but presents nothing.
    if (RecreateBackBuffer()) g_hasDC = true;
}

bool HasDC() { return g_hasDC; }

CGump* Front() { return g_front; }
CGump* Back() { return g_back; }

// ---- Look-ups ----

CGump* GetGumpAt(int32_t sx, int32_t sy, const CGump* excluded, int click) {
    if (CGump* box = waitingGump.get()) {
        int32_t px = sx, py = sy;
        box->ScreenToGumpCoords(px, py);
        // The box is modal: while it is open, a point outside it hits nothing, even where another
        // gump lies.
        if (!box->IsPointInside(px, py)) return nullptr;
        return box->GetGumpAt(px, py, excluded);
    }
    for (CGump* g = g_front; g; g = g->next) {
        if (!valid(g)) {
            KVReport::error(
                "CGumpManager::GetGumpAt: either pointer 'pGump' is not valid, or the data it points to is not valid. "
                "returning NULL.\n");
            return nullptr;
        }
        if (g == excluded || !g->visible) continue;
        int32_t px = sx, py = sy;
        g->ScreenToGumpCoords(px, py);
        if (!g->IsPointInside(px, py)) continue;
        // For a click, a bark that does not stop clicks is passed over and the search goes on
        // behind it. Without the click flag the bark itself is returned.
        if (!click || !g->IsBarkGump() || CBarkGump::StopsClicks(g)) return g->GetGumpAt(px, py, excluded);
    }
    return nullptr;
}

CGump* FindGumpForObject(CObj* obj, int paperdoll, int shop, CGump* first, int status) {
    if (!obj) return nullptr;
    for (CGump* g = first; g; g = g->next) {
        if (!valid(g)) break;
        const bool owned = g->owner() == obj;
        // Course and stack gumps match by their owner alone, before any of the flags is looked at.
        if (owned && (g->IsCourseGump() || g->IsStackGump())) return g;
        // For a mobile the flags are tried in the order paperdoll, shop, status. With none of them
        // set, any other window of the mobile matches, but not one of those three kinds.
        if (obj->IsMobile()) {
            if (paperdoll) {
                if (owned && g->IsPaperdollGump()) return g;
            } else if (shop) {
                if (owned && g->IsShopGump()) return g;
            } else if (status) {
                if (owned && g->IsStatusGump()) return g;
            } else if (owned && !g->IsPaperdollGump() && !g->IsShopGump() && !g->IsStatusGump()) {
                return g;
            }
        } else if (obj->IsContainer() && !paperdoll && !shop && !status && owned && g->IsContainerGump()) {
            return g;
        }
        if (g->firstChild)
            if (CGump* inner = FindGumpForObject(obj, paperdoll, shop, g->firstChild, 0)) return inner;
    }
    return nullptr;
}

CGump* GetContainerGumpOf(CObj* obj) {
    if (!obj || !obj->IsDynamic()) return nullptr;
    CObj* holder = static_cast<CItemObj*>(obj)->owner;
    if (!holder) return nullptr;
    // Something carried by a mobile is shown in its paperdoll, and something in a container in
    // that container's window, so the holder's kind decides which gump to look for.
    const bool mobile = holder->IsMobile();
    if (!mobile && !holder->IsContainer()) return nullptr;
    for (CGump* g = g_front; g; g = g->next)
        if (g->owner() == holder && (mobile ? g->IsPaperdollGump() : g->IsContainerGump())) return g;
    return nullptr;
}

CGump* BankBoxGump() { return bankBoxGump.get(); }

void CloseStaleContainers() {
    for (CGump* g = g_front; g;) {
        if (g->IsContainerGump() && !CObjectManager::IsInLineOfSight(g->owner())) {
            g->Close();
            // Closing one container can close others, so a next pointer noted before might be
            // dead. The walk starts again at the front, and it ends because each such round takes
            // a gump out of the list.
            g = g_front;
        } else {
            g = g->next;
        }
    }
}

// ---- Focus ----

void SetInputFocus(CGump* gump) {
    if (inputFocusGump.is(gump) || (!gump && !inputFocusGump)) return;
    // The old field is released first, because ReleaseInputFocus empties the handle; in the other
    // order the new focus would be lost.
    ReleaseInputFocus();
    inputFocusGump = GumpRef(gump);
    // A text field that takes the focus is redrawn active, with its caret.
    if (gump && !deletingChildren && (gump->IsInputControl() || gump->IsUnicodeInputControl())) RedrawInputField(gump);
    if (CApp::inputWindow) CApp::inputWindow->UpdatePrompt();
}

void ReleaseInputFocus() {
    CGump* had = inputFocusGump.get();
    // Emptied before the old gump is told, so that its redraw shows it without the focus, and an
    // ending edit that releases the focus again finds nothing to do.
    inputFocusGump.reset();
    if (deletingChildren) return;
    if (had) {
        // Each kind ends its editing its own way; the first kind that matches is told.
        if (had->IsGenericGump()) static_cast<GenericGump*>(had)->ReleaseFocus();
        else if (had->HasChatControls() || had->IsGMChatPart()) {
            if (ChatBaseGump* chat = AsChatGump(had)) chat->ReleaseFocus();
        }
        else if (had->IsProfileGump()) static_cast<CProfileGump*>(had)->EndEdit();
        else if (had->IsEscalateGump()) static_cast<CEscalateGump*>(had)->ReleaseFocus();
        else if (had->IsStackGump()) static_cast<CStackGump*>(had)->Redraw();
        else if (had->IsInputControl() && had->parent && had->parent->IsSkillGump())
            static_cast<CSkillGump*>(had->parent)->FinishRename();
        else if (had->IsInputControl() || had->IsUnicodeInputControl()) {
            // The case above has already taken an input control that sits in a skill gump. With
            // the two in the other order the rename would not be finished.
            if (had->artId == 2444) had->artId = 2443;
            RedrawInputField(had);
        } else if (had->IsBookGump()) {
            if (auto* book = dynamic_cast<CBookGump*>(had)) book->RenderPages();
        } else if (had->IsBBMsgGump()) {
            if (auto* message = dynamic_cast<CBBMsgGump*>(had)) message->RedrawBody();
        }
        else if (had->IsSkillGump()) static_cast<CSkillGump*>(had)->FinishRename();
        else if (had->IsEditListGump() || had->IsUnicodeEditListGump()) DeselectEditList(had);
    }
    if (InGame && CApp::inputWindow) CApp::inputWindow->UpdatePrompt();
}

CGump* OpenWaitingGump(const char* text, CGump* callbackObject, int32_t a, int32_t b, int32_t c) {
    CallRecord::note("CGumpManager::OpenWaitingGump");
    CWaitingGump* box = new CWaitingGump(-1, -1, text, callbackObject, 0, a, b, c);
    // From here on GetGumpAt sends every hit to the box. The handle becomes null by itself when
    // the box closes, and the other gumps can be hit again.
    waitingGump = box;
    box->Attach(nullptr);
    return box;
}

const char* OpenWaitingGumpText() {
    const auto* box = dynamic_cast<const CWaitingGump*>(waitingGump.get());
    return box ? box->text.c_str() : nullptr;
}

// ---- Opening ----

namespace {

CGump* raise(CGump* g) {
    g->BringToFront(0);
    // Restored before the clamp, because the clamp may measure a minimised gump by its small size.
    g->Restore();
    g->ClampToScreen();
    return g;
}

}  // namespace

CGump* OpenGump(CObj* obj, int32_t gumpId, CGump* parent, int containerFlag, int statusFlag) {
    // 1. A window that shows the object already is raised.
    if (obj)
        if (CGump* found = FindGumpForObject(obj, gumpId == 10, gumpId == 48, g_front, statusFlag)) return raise(found);
    // 2. The single windows.
    if (gumpId == 5000)
        if (CGump* options = optionsGump.get()) return raise(options);
    if (gumpId == 5010 || gumpId == 5011)
        if (CGump* radar = radarGump.get()) {
            // Closing takes the radar's id out of the table, so the call below finds the handle
            // null and makes a new window instead of coming back here. The new radar gets 5011
            // whichever of the two ids was asked for.
            radar->Close();
            return OpenGump(nullptr, 5011, nullptr, 0, 0);
        }
    if (gumpId == 7)
        for (CGump* g = g_front; g; g = g->next)
            if (g->IsTextGump()) return raise(g);
    // An open shop window closes before the new one is made, so the shop windows of two objects do
    // not stand side by side.
    if (gumpId == 48) closeWhere([](CGump* g) { return g->IsShopGump(); });

    // 3. The art's size.
    int32_t w = 0, h = 0;
    GetGumpArtSize(gumpId, &w, &h);
    const int32_t W = screenW(), H = screenH();

    // 4 and 5. The window of the id.
    CGump* made = nullptr;
    switch (gumpId) {
    case 7:
        made = new CTextGump(0, 0);
        break;
    case 8:
        made = new CStatusGump(obj, (obj && obj->IsPlayer()) ? 0 : 1);
        break;
    case 10:
        made = new CPaperdollGump(W - w, 0, w, h, obj, "", 0);
        break;
    case 48:
        if (!obj) {
            KVReport::warning(
                "CGumpManager::OpenGump, case '48': Prevented client crash by not calling 'NEW CShopGump(150, 5, "
                "pObj);' when pObj==NULL. Return value will also be NULL.\n");
            return nullptr;
        }
        made = new CShopGump(150, 5, obj);
        break;
    case 49: {
        int32_t mx = 0, my = 0;
        MouseManager::GetCursorPos(mx, my);
        made = new CStackGump(mx - 50, my - 37, obj);
        break;
    }
    case 5000: {
        int32_t w2 = 0, h2 = 0;
        GetGumpArtSize(5001, &w2, &h2);
        if (w <= 0 || h <= 0 || w2 <= 0 || h2 <= 0) {
            kvp::backend().messageBoxes().show("Missing ClientCfg GUMP art!", "Error", kvp::BoxButtons::Ok,
                                               kvp::BoxIcon::Error);
            return nullptr;
        }
        // An options window that is open without being remembered is kept on screen.
        bool unremembered = false;
        for (CGump* g = g_front; g; g = g->next)
            if (g->IsOptionsGump()) {
                g->ClampToScreen();
                unremembered = true;
            }
        if (unremembered) return nullptr;
        made = CreateOptionsGump();
        break;
    }
    case 5010:
    case 5011:
        made = new CRadarGump(gumpId);
        break;
    default:
        if (containerFlag) {
            int32_t cx, cy;
            if (Option(BoolOption::OffsetGumps)) {
                // Each new container opens 16 pixels further on, and the two axes start again
                // separately. On a screen 800 wide, containers of width 230 go up to x = 544; the
                // next place, 560, would reach 790, past the limit of 784, so x becomes 16.
                cascadeX += 16;
                cascadeY += 16;
                if (cascadeX + w >= W - 16) cascadeX = 16;
                if (cascadeY + h >= H - 16) cascadeY = 16;
                cx = cascadeX;
                cy = cascadeY;
            } else {
                cx = W - w - 10;
                cy = 10;
            }
            made = new CContainerGump(cx, cy, parent, obj, 1, w, h, gumpId);
        } else {
            made = new CGump(W - w, 0, parent, obj, 1, w, h);
            // The one frame of this gump holds no bitmap, so Draw falls back to this art, and the
            // hit test reads it too.
            made->artId = gumpId;
        }
        break;
    }
    // 6. Linked in.
    made->Attach(parent);
    return made;
}

void ShowPointerGump(int32_t px, int32_t py, int32_t kind) {
    CGump* g = pointerGump.get();
    if (!g) {
        g = new CPointerGump(px, py, kind);
        pointerGump = g;
        g->Attach(nullptr);
        return;
    }
    // The gump is made once and then only aimed, shown or hidden. Kind 0 hides it without closing
    // it, so the next call finds it again.
    if (kind != 0) {
        static_cast<CPointerGump*>(g)->SetTarget(px, py);
        g->visible = 1;
    } else {
        g->visible = 0;
    }
}

// ---- Closing ----

void CloseAllGumps() {
    // A bulk close: the windows that go neither report nor send on their way out.
    const int oldFlag = deletingChildren.exchange(1);
    closeWhere([](CGump* g) {
        return !(g->IsMapGump() || g->IsInputGump() || g->IsGameAreaEdgeGump() || g->IsPointerGump());
    });
    // The old value goes back, not 0, so a bulk close started inside another one does not end the
    // outer one's silence early.
    deletingChildren = oldFlag;
    DirtyRect_Reset();
}

void CloseClosable() {
    closeWhere([](CGump* g) { return g->IsClosable(); });
}

void CloseClosableButKept() {
    closeWhere([](CGump* g) { return g->IsClosable() && !partyChatGump.is(g); });
}

void CloseAllEffects() {
    CallRecord::note("CGumpManager::CloseAllEffects");
    closeWhere([](CGump* g) { return g->IsEffectGump(); });
}

void CloseGenericGump(int32_t typeId, int32_t button) {
    closeWhere([&](CGump* g) {
        if (g->IsGenericGump()) static_cast<GenericGump*>(g)->CloseWithButton(typeId, button);
        // The walk itself closes nothing here. CloseWithButton looks at the type id and acts on
        // its own, and the cursor keeps the walk going if its gump closes.
        return false;
    });
}

// ---- Per frame ----

void Update() {
    CallRecord::note("CGumpManager::Update");
    GumpCodeScope scope;
    UpdateBarks();
    if (CGump* radar = radarGump.get()) {
        static_cast<CRadarGump*>(radar)->Update();
        // The radar's own update may close it, so it is asked again before the blink. The scope
        // above keeps its memory readable in that case.
        if (radar->IsOpen()) static_cast<CRadarGump*>(radar)->BlinkCentre();
    }
    walkFrontWith(updateCursor,
                  "CGumpManager::Update: either pointer 'pGump' is not valid, or the data it points to is not valid. "
                  "breaking out of loop.\n",
                  [](CGump* g) { g->Update(); });
}

void UpdateBarks() {
    GumpCodeScope scope;
    const uint32_t now = kvp::backend().clock().tickCount();
    walkFrontWith(iterationCursor,
                  "CGumpManager::UpdateBarks: either pointer 'pGump' is not valid, or the data it points to is not "
                  "valid. breaking out of loop.\n",
                  [now](CGump* g) {
                      if (!g->IsBarkGump()) return;
                      const CBarkGump* bark = static_cast<CBarkGump*>(g);
                      // Unsigned distances stay right across the wrap of the tick count.
                      const bool due = bark->ExpiresByTime() && bark->lifetime < now - bark->start;
                      // A bark started at tick 4294967000 and seen at tick 704 has an age of 1000:
                      // 296 ticks to the wrap and 704 after it. With a lifetime of 900 it closes;
                      // at an age of exactly 900 it would stay.
                      if (due) g->Close();
                  });
}

void RedrawBarks() {
    GumpCodeScope scope;
    for (CGump* g = g_front; g; g = g->next) {
        if (!g->IsBarkGump()) continue;
        CBarkGump* head = static_cast<CBarkGump*>(g);
        // A stack is handled once, from its newest bark; the older ones are skipped here and
        // reached through the loop below.
        if (head->newer()) continue;
        for (CBarkGump* b = head; b; b = b->older()) b->Reposition();
        if (head->owner()) head->TrimStack();
    }
}

void ScrollEffects(int32_t dx, int32_t dy) {
    for (CGump* g = g_front; g; g = g->next) {
        if (!g->IsEffectGump()) continue;
        static_cast<CEffectGump*>(g)->Scroll(dx, dy);
    }
}

// ---- The drawing pass ----

int SaveTableCount() { return int(g_saveTable.size()); }
const std::vector<KVRect>& LastPieces() { return g_pieces; }

bool AddSaveRecord(const KVRect& rect) {
    if (int(g_saveTable.size()) >= SAVE_TABLE_CAPACITY) {
        g_saveOverflow = true;
        return false;
    }
    const int64_t at = int64_t(rect.top) * screenW() + rect.left;
    // The record holds finished pointers and not only the rectangle, because the bases differ from
    // piece to piece and are null again by the time finish puts the pixels back.
    g_saveTable.push_back(SaveRecord{g_backBase + at, g_saveBase + at, rect});
    return true;
}

uint16_t* ScreenPixel(int32_t sx, int32_t sy) { return g_backBase ? g_backBase + int64_t(sy) * screenW() + sx : nullptr; }
uint16_t* SavePixel(int32_t sx, int32_t sy) { return g_saveBase ? g_saveBase + int64_t(sy) * screenW() + sx : nullptr; }

namespace {

// The finishing step: the present with what goes with it, then every saved area back, last
// record first.
void finish(const KVRect& r) {
    if (g_hasDC) {
        g_presentRect = cutToScreen(r);
        AnimList::Tick();
        for (CGump* g = g_front; g; g = g->next)
            if (g->IsStatusGump()) static_cast<CStatusGump*>(g)->Redraw();
        // The present has to come before the restore below, which takes the gumps out of the back
        // buffer again.
        PresentFrame();
    }
    const int32_t W = screenW();
    // Going backwards, the earliest save is written last, so where saved areas overlap the oldest
    // pixels remain.
    for (auto it = g_saveTable.rbegin(); it != g_saveTable.rend(); ++it) {
        uint16_t* back = it->back;
        const uint16_t* save = it->save;
        const size_t bytes = size_t(it->rect.right - it->rect.left) * 2;
        for (int32_t row = it->rect.top; row < it->rect.bottom; ++row, back += W, save += W)
            std::memcpy(back, save, bytes);
    }
    g_saveTable.clear();
    g_piecesComplete = true;
    // Areas saved past a full table were not restored: the whole view is drawn again.
    if (g_saveOverflow) {
        g_saveOverflow = false;
        DirtyRect_FullScreen();
    }
}

// Every top-level gump from the back to the front, with the pass's report of a bad gump.
template <class Step>
void backToFront(Step step) {
    for (CGump* g = g_back; g; g = g->previous) {
        if (!valid(g)) {
            KVReport::error(
                "CGumpManager::DrawAllGumps: either pointer 'pGump' is not valid, or the data it points to is not "
                "valid. breaking out of loop.\n");
            break;
        }
        step(g);
    }
}

}  // namespace

namespace {

void drawPass(const KVRect& r, int finishing);

}  // namespace

void DrawAllGumps(const KVRect& r, int finishing) {
    CallRecord::note("CGumpManager::DrawAllGumps");
    // The call is noted in this wrapper only, so a rectangle that drawPass splits and hands to
    // itself still counts as one call.
    drawPass(r, finishing);
}

namespace {

void drawPass(const KVRect& r, int finishing) {
    GumpCodeScope scope;
    if (r.empty()) {
        // An empty rectangle can be the last piece of a split, when the wrap row is the bottom
        // row. The pieces before it have left saved areas, so the present and the restore must
        // still take place.
        if (finishing) finish(r);
        return;
    }
    const int32_t W = screenW(), H = screenH();
    const int64_t n = int64_t(W) * H;
    uint16_t* pixels = BackBuffer::pixels();
    uint16_t* save = reinterpret_cast<uint16_t*>(GraphicManager::scratchBuffer());
    // The scratch buffer is measured in bytes, two for each pixel: a screen of 640 x 480 needs
    // 614400. The rectangle has to lie on the screen, because the copies below are not checked
    // again.
    const bool buffers = pixels && save && BackBuffer::width() == W && BackBuffer::height() == H &&
                         int64_t(GraphicManager::scratchBufferSize()) >= n * 2 && r.left >= 0 && r.top >= 0 &&
                         r.right <= W && r.bottom <= H;
    if (!buffers) {
        // Nothing to draw into, or a rectangle off the screen: no gump is drawn, so nothing
        // needs restoring.
        if (!g_saveBufferWarned) {
            KVReport::warning("CGumpManager::DrawAllGumps: no back buffer and save buffer of %dx%d to draw into.\n",
                              int(W), int(H));
            g_saveBufferWarned = true;
        }
        if (finishing) finish(r);
        return;
    }
    // The wrap test: split a rectangle that crosses the ring's wrap point.
    const int64_t d = BackBuffer::presentStart(GraphicManager::gameAreaX, GraphicManager::gameAreaY);
    // The screen offset whose pixel lies at the very start of the buffer. For a 640 x 480 screen n
    // is 307200; with d = 1000 the wrap is at 306200, which is column 280 of row 478.
    const int64_t wrap = n - d;
    const int64_t first = int64_t(r.top) * W + r.left;
    const int64_t last = int64_t(r.bottom - 1) * W + r.right - 1;
    if (first < wrap && wrap <= last) {
        const int32_t wx = int32_t(wrap % W), wy = int32_t(wrap / W);
        KVRect pieces[4];
        int count;
        // Each piece must lie wholly before or wholly after the wrap. With the wrap at or left of
        // the rectangle, row wy belongs to the lower part; with it at or beyond the right edge,
        // row wy belongs to the upper part.
        if (wx <= r.left) {
            pieces[0] = {r.left, r.top, r.right, wy};
            pieces[1] = {r.left, wy, r.right, r.bottom};
            count = 2;
        } else if (wx >= r.right) {
            pieces[0] = {r.left, r.top, r.right, wy + 1};
            pieces[1] = {r.left, wy + 1, r.right, r.bottom};
            count = 2;
        } else {
            // With the wrap at column 280 of row 478, a full screen of 640 x 480 gives {0, 0, 280,
            // 479} and {280, 0, 640, 478} before the wrap, {280, 478, 640, 480} and {0, 479, 280,
            // 480} after it. A piece may be empty when the wrap row is the first or last row of
            // the rectangle.
            pieces[0] = {r.left, r.top, wx, wy + 1};
            pieces[1] = {wx, r.top, r.right, wy};
            pieces[2] = {wx, wy, r.right, r.bottom};
            pieces[3] = {r.left, wy + 1, wx, r.bottom};
            count = 4;
        }
        // Only the last piece finishes, so the frame is presented once, with all the pieces drawn,
        // and the saved areas go back together after that.
        for (int i = 0; i < count; ++i) drawPass(pieces[i], i == count - 1 ? finishing : 0);
        return;
    }
    if (g_piecesComplete) {
        g_pieces.clear();
        g_piecesComplete = false;
    }
    g_pieces.push_back(r);
    // One side of the wrap point: both views shifted so that screen pixel (x, y) is at
    // base + y * W + x for the whole piece.
    const int64_t shift = first >= wrap ? d - n : d;
    // With d = 1000 and n = 307200, screen offset 0 lies at 1000 in the buffer, and offset 306200
    // at 306200 + 1000 - 307200 = 0. The save buffer takes the same shift, so one offset serves
    // both.
    g_backBase = pixels + shift;
    g_saveBase = save + shift;
    // Stepped before the saves, so that a tip it puts into the list has its background saved like
    // any other gump. It is closed again after the drawing.
    CGump* tip = Option(BoolOption::UseToolTips) ? ToolTip::Step() : nullptr;
    // All the backgrounds are saved before the first gump is drawn. With one walk doing both, a
    // gump over another would save part of that gump, and the restore would have to rely on its
    // order alone.
    backToFront([&](CGump* g) { g->SaveBackground(r); });
    backToFront([&](CGump* g) { g->Draw(r); });
    if (tip) tip->Close();
    g_backBase = g_saveBase = nullptr;
    if (finishing) finish(r);
}

}  // namespace

// ---- Safe points ----

void FreeRetired() {
    // While any gump code is still running this returns and leaves the list for a later call.
    if (g_codeDepth > 0) return;
    FreeRetiredGumps();
}

int RetiredCount() { return int(g_retired.size()); }
int CodeDepth() { return g_codeDepth; }

}  // namespace CGumpManager

void ConnectGumpDisplayLinks() {
    DisplayLinks& links = Links();
    links.focus = [] {
        const CGump* g = CGumpManager::inputFocusGump.get();
        if (!g) return FocusKind::None;
        // Asked before the input control test, so that a key field that is also an input control
        // is still reported as the key field.
        if (CGumpManager::optionsKeyField.is(g)) return FocusKind::OptionsKeyField;
        if (g->IsInputControl() || g->IsUnicodeInputControl()) return FocusKind::InputControl;
        return FocusKind::OtherGump;
    };
    links.focusedGumpKey = [](int code) {
        // The key may close the gump that is handling it. The scope keeps the memory until the
        // handler has returned.
        GumpCodeScope scope;
        if (CGump* g = CGumpManager::inputFocusGump.get()) g->HandleKey(code);
    };
}

void ConnectGumpWorldLinks() {
    WorldLinks& links = WorldLink();
    // The world keeps window ids and not pointers, so these links look the gump up at each call,
    // and the id of a closed window gives null. The result here is 1 for a bulletin line, 2 for a
    // status bar and 0 for anything else.
    links.windowKind = [](uint32_t window) {
        const CGump* g = GumpRef::fromId(window).get();
        if (!g) return 0;
        if (g->IsBBLineGump()) return 1;
        return g->IsStatusGump() ? 2 : 0;
    };
    links.deleteWindow = [](uint32_t window) {
        if (CGump* g = GumpRef::fromId(window).get()) g->Close();
    };
    // A message leaving the world takes its header off its board.
    links.removeBulletinLine = [](uint32_t window) {
        CGump* g = GumpRef::fromId(window).get();
        if (!g || !g->IsBBLineGump()) return;
        auto* line = static_cast<CBBLineGump*>(g);
        if (CBBGump* board = line->board()) board->RemoveLine(line);
        else line->Close();
    };
    links.isBulletinBoardWindow = [](uint32_t window) {
        const CGump* g = GumpRef::fromId(window).get();
        return g && g->IsBBGump();
    };
    links.isSpellbookWindow = [](uint32_t window) {
        const CGump* g = GumpRef::fromId(window).get();
        return g && g->IsSpellbookGump();
    };
    // A spellbook shows its container's contents anew.
    links.redrawSpellbook = [](uint32_t window) {
        CGump* g = GumpRef::fromId(window).get();
        if (g && g->IsSpellbookGump()) static_cast<CSpellbookGump*>(g)->RenderPages();
    };
    links.setCapture = [](uint32_t window) { MouseManager::SetCapture(GumpRef::fromId(window).get()); };
    // The amount chooser of a stack being picked up, at the pointer.
    links.openAmountGump = [](uint32_t serial) -> uint32_t {
        CGump* chooser = CGumpManager::OpenGump(CObjectManager::FindObject(serial), 49, nullptr, 0, 0);
        return chooser ? chooser->id() : 0;
    };
    // The world's render requests are gathered: the radar serves them once, at the next frame.
    links.renderRadar = [] {
        if (auto* radar = dynamic_cast<CRadarGump*>(CGumpManager::radarGump.get())) radar->RequestRender();
    };
    MapManager::MapLink().radarOpen = [] { return CGumpManager::radarGump.get() != nullptr; };
    MapManager::MapLink().renderRadar = links.renderRadar;
    // A second use of a map item raises its open course window instead of asking the server.
    links.bringObjectWindowToFront = [](uint32_t serial) {
        CItemObj* item = CObjectManager::FindObject(serial);
        if (!item || !item->IsMapObj()) return false;
        // The map object also keeps only an id. Once its window has closed the look-up fails, and
        // the false returned tells the caller that nothing was raised.
        CGump* window = GumpRef::fromId(static_cast<CMapObj*>(item)->mapWindow).get();
        if (!window) return false;
        if (window->minimised) window->Restore();
        window->BringToFront(0);
        return true;
    };
    // A look sets the journal's next line kind; the speaker's name stays as it is.
    links.setJournalNextKind = [](int kind) { SetBarkPrefix(kind, std::string(BarkSpeakerName()).c_str()); };
    links.addUnicodeBarkTrim = [](const ObjHandle& obj, const char16_t* text, uint16_t hue, int font,
                                  const char* language) {
        // The object is looked up through its handle at the time of the call, so a text for an
        // object that no longer exists is dropped.
        if (CObj* o = obj.get()) o->AddUnicodeBarkTrim(text, hue, uint16_t(font), language, 0);
    };
    // A mobile turning hidden takes its top-level windows (paperdoll, status bar) with it.
    links.closeWindowsOfMobile = [](uint32_t serial) {
        const CItemObj* mobile = CObjectManager::FindObject(serial);
        if (!mobile) return;
        for (CGump* g = g_front; g;) {
            if (g->owner() == mobile) {
                g->Close();
                // Starts again at the front, because closing one window can take others with it
                // and a noted neighbour might be dead. Each round removes a window of this mobile,
                // so the walk comes to an end.
                g = g_front;
            } else {
                g = g->next;
            }
        }
    };
}
