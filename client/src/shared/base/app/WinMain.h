// The program's entry after the platform has started: the start-up of every manager in one
// fixed order (each shutdown registered on the exit list right after its start, so that the
// shutdowns run in the reverse order at exit), the second-copy, single-instance and colour-depth
// refusals, the main loop with its 50 ms frame clock, and the clean-up. Also the busy flag, the
// software-cursor timer callback and a few small shared helpers.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/Clock.h"

struct ServerConnection;

// Runs the program; returns the exit code (the quit message's code). The command line is not
// read.
int WinMain(void* instance, void* previousInstance, const char* commandLine, int showCommand);

// Points the main window's and the graphic manager's calls into the modules around them (the
// mouse, the gumps, the speech entry line, the application object) at those modules.
void ConnectDisplayLinks();

// The busy flag, shared by the cursor timer (which skips a tick while it is held), song opening
// and the streaming-sound refill. CApp::startup makes its lock and CApp::shutdown deletes it.
void CreateBusyLock();
void DeleteBusyLock();
// Waits, in 1 ms sleeps, until the flag is clear, then holds it.
void AcquireBusyFlag();
void ReleaseBusyFlag();
// Holds the flag when it is clear; false (and nothing held) when it is held.
bool TryAcquireBusyFlag();
bool BusyFlagHeld();
// Whether the busy lock is in service (between CreateBusyLock and DeleteBusyLock).
bool BusyLockExists();

// The software-cursor timer: its id (0 when none runs) and its callback (every 25 ms, user
// value 1, on the timer's thread, which reads the id).
extern std::atomic<kvp::TimerId> CursorTimerId;
void CursorTimerProc(kvp::TimerId id, uintptr_t userValue);
// Stops the cursor timer, under the display lock, when one runs.
void StopCursorTimer();
// Releases the single-instance mark.
void CloseInstanceMark();

// Whether this client runs as a staff client: never.
bool IsGodClient();

// Cursor kind 0 for the area codes 1 to 8 and 31 to 38, the normal kind 17 for every other.
void SetCursorForArea(int area);

// A small ring of ints with a wrapping cursor (the credits reader's list).
struct IntRing {
    static constexpr int CAPACITY = 32;
    int count = 0;
    int cursor = 0;
    int values[CAPACITY] = {};

    void Clear();
    // Appends a value; false (and nothing stored) when the ring already holds 32.
    bool Push(int value);
    // The value at the cursor (0 when the ring is empty).
    int Current() const;
    // Moves the cursor on, back to the first value after the last; the value there.
    int Next();
};

// The frame clock: what one pass of the main loop runs for the tick count now, and how the base
// moves. elapsed = now - base in unsigned 32-bit arithmetic (a wrap of the tick count is
// harmless). Two periods or more late: a skip frame (with frame skipping on) and a frame, and
// the base becomes now; one period late: a frame, and the base moves on by one period.
struct FramePlan {
    bool skipFrame = false;
    bool frame = false;
};
FramePlan AdvanceFrameClock(uint32_t& base, uint32_t now, uint32_t period, bool frameSkipping);

// One pass over CApp's server connections: each entry becomes the current one, its socket is
// closed when it is marked for closing, and it is polled. A poll that removed the current
// entry ends the pass. While a login is under way a main connection that no entry owns is
// polled last. The current entry is clear afterwards and removed entries and retired
// connections are deleted. poll null polls the entry's connection (CClientSock::SelectPoll).
using ConnectionPoll = void (*)(ServerConnection& entry);
void PollServerConnections(ConnectionPoll poll = nullptr);

// The window-size rule: "AllowWindowResize" goes off on a 640x480 desktop, and on an 800x600
// desktop when "FullScreenRes" reads "800x600".
void ApplyWindowSizeRule(int desktopWidth, int desktopHeight);

// The longest wait of the message drain while a connection has a connect or a look-up under
// way or bytes the socket has not taken yet; otherwise the watched sockets wake the wait.
constexpr uint32_t CONNECTION_WAIT_MS = 2;
