// The mouse: the pointer position, the cursor kind and the lock that keeps the cursor drawing
// apart from the frame present. The cursor images, the gump dispatch of button events and the
// hover tracking are not built yet: those operations note their calls (CallRecord) and do no
// more.
//
// Positions are kept as the pointer minus the hot spot of the current kind; GetCursorPos gives
// the pointer back. No kind is loaded before LoadCursors reads the images, so the hot spot is
// (0, 0) until then.
#pragma once

#include <mutex>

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
void startup();
void shutdown();
bool isStarted();
void LoadCursors();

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
CGump* GetCapture();

void OnMouseMove(int x, int y);
void OnLButtonDown(int x, int y);
void OnLButtonUp(int x, int y);
void OnRButtonDown(int x, int y);
void OnRButtonUp(int x, int y);

// The per-frame update (hover tracking, popup help).
void Update();
// Draws the software cursor (from the cursor timer with 1).
void DrawCursor(int fromTimer);
// The software cursor put into the back buffer before a present, and taken out after it.
void PollCursor();
void EndCursorFrame();

// The display lock: held by the frame present, the full-screen switch and the stopping of the
// cursor timer, and by the cursor drawing. It is re-entrant for its thread: the cursor drawing
// takes it again inside the present, and a fatal report under it runs the exit-time stop of the
// cursor timer, which takes it too.
std::recursive_mutex& DrawingLock();

}  // namespace MouseManager
