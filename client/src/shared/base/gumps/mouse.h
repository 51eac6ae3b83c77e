// The mouse: the pointer position, the gump that captures the mouse, the dispatch of button and
// move events to the gumps, the per-frame hover tracking with the popup help of objects, and the
// cursor: 46 kinds over the 39 cursor arts 24659 to 24697, chosen from the requested kind, the
// direction from the game area's centre and war mode. While "MouseThread" is on the cursor is
// the platform's (platform/Cursor.h): the timer and the present choose the current art's image
// and no frame carries a cursor. While it is off the cursor is drawn into the back buffer around
// each present.
//
// Positions are kept as the pointer minus the hot spot of the current kind; GetCursorPos gives
// the pointer back. No kind is loaded before LoadCursors reads the images, so the hot spot is
// (0, 0) until then.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/Cursor.h"

class CGump;

namespace MouseManager {

// The cursor kinds the program asks for.
constexpr int KIND_DIRECTION = 0;
constexpr int KIND_NORMAL = 17;
constexpr int KIND_TARGET = 19;
constexpr int KIND_BUSY = 20;
constexpr int PEACE_KIND_OFFSET = 23;
constexpr int KIND_COUNT = 46;

// Logs "MouseManager::startup: begin.\n"; busy count 0, software cursor off, capture none,
// current kind -1, requested kind 0, changed flag set.
// Also fills the kind table's art numbers (first and last art of each kind).
void startup();
void shutdown();
bool isStarted();
// Reads every kind's arts through the art cache: the hot spot from the green (0x03E0) markers,
// the kind's largest size, and the 39 images (even width) in the plain and facet sets.
void LoadCursors();

// The first cursor art and the number of images.
constexpr int32_t FIRST_CURSOR_ART = 24659;
constexpr int IMAGE_COUNT = 39;
// The colour of the hot-spot markers.
constexpr uint16_t HOT_SPOT_COLOUR = 0x03E0;

// One row of the kind table.
struct CursorKind {
    int32_t firstArt = -1, lastArt = -1;
    uint8_t hotX = 0, hotY = 0;
    int32_t largestWidth = 0, largestHeight = 0;
    int32_t loaded = 0;
};
const CursorKind& GetKind(int kind);
// A cursor image: width x height pixels row after row, 0 transparent; empty before LoadCursors.
struct CursorImage {
    int32_t width = 0, height = 0;
    std::vector<uint16_t> pixels;
};
const CursorImage& GetImage(int index, bool facet);
// Width and height of the current art's image (0 when none).
void GetCursorImageSize(int32_t& width, int32_t& height);
// True when the pointer lies inside the ellipse 9 dx^2 + 16 dy^2 < 409601 about the game area's
// centre (walking or running).
bool IsNearViewCentre();

void EnableSoftwareCursor(int on);
bool IsSoftwareCursorEnabled();

// The request of a gump or window: 17 while the player is not in the world; 20 raises the busy
// count to 1, and while it is above 0 every request becomes 20.
void SetCursorKind(int kind);
void BeginBusy();
void EndBusy();
int GetCursorKind();
int GetCurrentKind();
bool IsCursorChanged();
void ClearCursorChanged();

// The pointer: the stored position plus the current hot spot.
void GetCursorPos(int& x, int& y);
// The direction 0 to 7 from the game area's centre to the pointer, or -1 when the pointer is
// outside the game area and anywhere is 0.
int GetMouseDirection(int anywhere);
// Chooses the kind to show from the requested kind, the pointer and war mode.
void UpdateCursorKind();

// The gump that captures the mouse (a checked handle: none once that gump closed).
void SetCapture(CGump* gump);
void ReleaseCapture();
// Clears the capture only when it is that gump.
void ReleaseCapture(const CGump* gump);
CGump* GetCapture();
// The gump a right click at the screen point goes to: while a waiting box is up only the box;
// otherwise the first visible top-level gump from the front under the point that is not a bark
// (the item property popup excepted), and inside it the gump at the point. Null when none.
CGump* GetRightClickTarget(int32_t x, int32_t y);

void OnMouseMove(int x, int y);
void OnLButtonDown(int x, int y);
void OnLButtonUp(int x, int y);
void OnRButtonDown(int x, int y);
void OnRButtonUp(int x, int y);

// The per-frame update: help hovering, the capture's drag, the move-away, move and idle calls of
// the gump under the mouse, and the capture's idle call.
void Update();
// The popup help of the object under the pointer: its state (0 to 4) and the serial hovered.
void UpdateHelpHovering();
int HelpHoverState();
// The cursor timer's step (fromTimer 1 takes the display lock): with "MouseThread" on, chooses
// the platform image of the current art (none while the software cursor is off), from the facet
// set while the player is at peace on a facet other than 0; nothing while gumps are being
// deleted or no kind is current. It draws no pixels.
void DrawCursor(int fromTimer);
// Once per run, the first time it is called at peace on a facet other than 0: every drawn pixel
// of the facet set takes the colour of hue entry 50 at the level of its red component, and the
// facet set's platform images are made again.
void ApplyFacetCursorHue();
bool IsFacetCursorHued();
// The platform image last chosen, and the platform image of cursor image index in either set.
kvp::CursorService::ImageId ChosenCursorImage();
kvp::CursorService::ImageId CursorImageId(int index, bool facet);
// With "MouseThread" on, PollCursor colours the facet set when due and chooses the platform
// image as DrawCursor does, drawing nothing. With it off, the software cursor is put into the
// back buffer before a present (from the facet or plain set) and taken out after it, while the
// software cursor is on. The cursor's rectangle (its image at
// the pointer minus the hot spot) is saved and drawn where it lies on the screen, across the
// ring's wrap pixel by pixel.
void PollCursor();
void EndCursorFrame();
// The pixels under the cursor's rectangle saved from the back buffer (rows of its width), and
// the rectangle's pixels put back from rows of its width (0 skipped when transparent).
void SaveUnderCursor();
void BlitCursorPixels(const uint16_t* source, bool transparent);
bool IsCursorSaveValid();
const std::vector<uint16_t>& CursorSave();

// The display lock: held by the frame present, the full-screen switch and the stopping of the
// cursor timer, and by the cursor drawing. It is re-entrant for its thread: the cursor drawing
// takes it again inside the present, and a fatal report under it runs the exit-time stop of the
// cursor timer, which takes it too.
std::recursive_mutex& DrawingLock();

// The map cell of the land tile drawn under screen point (x, y), the nearest one where several
// are: true with its cell; false with -1, -1 when the point is over no land of the game view.
bool GetMapCellAtScreen(int32_t x, int32_t y, int32_t& mapX, int32_t& mapY);

}  // namespace MouseManager
