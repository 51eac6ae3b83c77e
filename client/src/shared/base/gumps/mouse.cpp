#include "gumps/mouse.h"

#include <atomic>

#include "app/CallRecord.h"
#include "app/KVReport.h"
#include "app/multcli.h"
#include "gumps/gumps.h"
#include "net/ClientSock.h"
#include "world/GraphicManager.h"

namespace {

struct MouseState {
    bool started = false;
    int busyCount = 0;
    std::atomic<int> softwareCursor{0};
    std::atomic<int> currentKind{-1};
    std::atomic<int> requestedKind{0};
    std::atomic<int> changed{1};
    std::mutex kindLock, positionLock;
    int x = 0, y = 0;
    GumpRef capture;
};

MouseState& state() {
    static MouseState s;
    return s;
}

std::recursive_mutex& drawingLock() {
    static std::recursive_mutex m;
    return m;
}

// The pointer's offset from the centre of the game area.
void offsetFromCentre(int px, int py, int& dx, int& dy) {
    dx = px - (GraphicManager::gameAreaX + GraphicManager::getGameplayWindowPixelWidth() / 2);
    dy = py - (GraphicManager::gameAreaY + GraphicManager::getGameplayWindowPixelHeight() / 2);
}

}  // namespace

namespace MouseManager {

void startup() {
    KVReport::message("MouseManager::startup: begin.\n");
    MouseState& s = state();
    s.busyCount = 0;
    s.softwareCursor = 0;
    s.currentKind = -1;
    s.requestedKind.exchange(0);
    s.changed.exchange(1);
    {
        std::lock_guard<std::mutex> guard(s.positionLock);
        s.x = 0;
        s.y = 0;
    }
    s.started = true;
}

void shutdown() {
    MouseState& s = state();
    s.started = false;
    s.capture.reset();
    s.busyCount = 0;
    s.softwareCursor = 0;
    s.currentKind = -1;
    s.requestedKind = 0;
    s.changed = 1;
    std::lock_guard<std::mutex> guard(s.positionLock);
    s.x = 0;
    s.y = 0;
}

bool isStarted() { return state().started; }

void LoadCursors() { CallRecord::note("MouseManager::LoadCursors"); }

void EnableSoftwareCursor(int on) { state().softwareCursor = on ? 1 : 0; }

bool IsSoftwareCursorEnabled() { return state().softwareCursor != 0; }

void SetCursorKind(int kind) {
    MouseState& s = state();
    int result = kind;
    if (!InGame) result = KIND_NORMAL;
    if (result == KIND_BUSY && s.busyCount == 0) s.busyCount = 1;
    if (s.busyCount > 0) result = KIND_BUSY;
    if (result != s.requestedKind.load()) {
        s.requestedKind.exchange(result);
        s.changed.exchange(1);
    }
}

void BeginBusy() { ++state().busyCount; }

void EndBusy() {
    MouseState& s = state();
    if (s.busyCount > 0) --s.busyCount;
}

int GetCursorKind() { return state().requestedKind; }
int GetCurrentKind() { return state().currentKind; }
bool IsCursorChanged() { return state().changed != 0; }
void ClearCursorChanged() { state().changed.exchange(0); }

void GetCursorPos(int& x, int& y) {
    MouseState& s = state();
    std::lock_guard<std::mutex> kind(s.kindLock);
    std::lock_guard<std::mutex> position(s.positionLock);
    // No kind has a hot spot until the cursor images are loaded.
    x = s.x;
    y = s.y;
}

int GetMouseDirection(int anywhere) {
    int px, py;
    GetCursorPos(px, py);
    const int w = GraphicManager::getGameplayWindowPixelWidth();
    const int h = GraphicManager::getGameplayWindowPixelHeight();
    const int ax = GraphicManager::gameAreaX, ay = GraphicManager::gameAreaY;
    if (!anywhere && (px < ax || py < ay || px >= ax + w || py >= ay + h)) return -1;
    int dx, dy;
    offsetFromCentre(px, py, dx, dy);
    if (dx > 0) {
        if (dy < -2 * dx) return 0;
        if (2 * dy < -dx) return 1;
        if (2 * dy < dx) return 2;
        if (dy >= 2 * dx) return 4;
        return 3;
    }
    if (dy > -2 * dx) return 4;
    if (2 * dy > -dx) return 5;
    if (2 * dy > dx) return 6;
    if (dy <= 2 * dx) return 0;
    return 7;
}

void UpdateCursorKind() {
    MouseState& s = state();
    int kind = s.requestedKind;
    if (kind == KIND_DIRECTION) {
        const int direction = GetMouseDirection(0);
        if (direction < 0) {
            kind = KIND_NORMAL;
        } else {
            int px, py, dx, dy;
            GetCursorPos(px, py);
            offsetFromCentre(px, py, dx, dy);
            kind = direction + ((9 * dx * dx + 16 * dy * dy <= 409600) ? 8 : 0);
        }
    }
    if (!CApp::warMode) kind += PEACE_KIND_OFFSET;
    if (kind >= -1 && kind < KIND_COUNT && kind != s.currentKind.load()) {
        s.changed.exchange(1);
        s.currentKind = kind;
    }
}

void SetCapture(CGump* gump) { state().capture = GumpRef(gump); }
void ReleaseCapture() { state().capture.reset(); }
CGump* GetCapture() { return state().capture.get(); }

void OnMouseMove(int x, int y) {
    MouseState& s = state();
    {
        std::lock_guard<std::mutex> kind(s.kindLock);
        std::lock_guard<std::mutex> position(s.positionLock);
        s.x = x;
        s.y = y;
    }
    UpdateCursorKind();
}

namespace {

void storePosition(int x, int y) {
    MouseState& s = state();
    std::lock_guard<std::mutex> kind(s.kindLock);
    std::lock_guard<std::mutex> position(s.positionLock);
    s.x = x;
    s.y = y;
}

}  // namespace

void OnLButtonDown(int x, int y) {
    storePosition(x, y);
    CallRecord::note("MouseManager::OnLButtonDown");
}

void OnLButtonUp(int x, int y) {
    storePosition(x, y);
    CallRecord::note("MouseManager::OnLButtonUp");
}

void OnRButtonDown(int x, int y) {
    storePosition(x, y);
    CallRecord::note("MouseManager::OnRButtonDown");
}

void OnRButtonUp(int x, int y) {
    storePosition(x, y);
    CallRecord::note("MouseManager::OnRButtonUp");
}

void Update() { CallRecord::note("MouseManager::Update"); }

void DrawCursor(int fromTimer) { CallRecord::note(fromTimer ? "MouseManager::DrawCursor(1)" : "MouseManager::DrawCursor"); }

void PollCursor() { CallRecord::note("MouseManager::PollCursor"); }

void EndCursorFrame() { CallRecord::note("MouseManager::EndCursorFrame"); }

std::recursive_mutex& DrawingLock() { return drawingLock(); }

}  // namespace MouseManager
