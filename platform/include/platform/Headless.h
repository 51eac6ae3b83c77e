// Control of the headless back end, for tests in the same process and for scripts run by the
// kvclient binary (KV_HEADLESS_SCRIPT names the script file). Every call works only while the
// headless back end runs (it starts it when no back end runs; it does nothing under another).
//
// The script: one step a line; blank lines and lines starting with '#' are skipped. Whenever
// the program polls (peek or waitUntil) an empty queue, the next steps run until one queues an
// event or moves the clock. When the steps have run out the program gets one Close event, so a
// script run always ends. A bad line is reported on stderr with its line number and skipped.
//   advance MS                 moves the manual clock on (timers fire on the way)
//   tick T                     sets the tick count (no timer fires)
//   mouse-move X Y
//   mouse-down BUTTON X Y      BUTTON: left, right or middle
//   mouse-up BUTTON X Y
//   click BUTTON X Y           down and up
//   double-click BUTTON X Y    down, up, double click, up (as the system reports one)
//   wheel DELTA X Y            DELTA in multiples of 120
//   key-down KEY               KEY: a key name ("A", "F1", "Num 5", "Page Up") or a
//   key-up KEY                      virtual-key number (65, 0x41)
//   key KEY                    down and up
//   char TEXT                  the rest of the line, UTF-8, as Char events (UTF-16 units);
//                              escapes \n \r \t \\ and \uHHHH; with Alt down (and not Ctrl)
//                              they are system characters
//   activate 0|1
//   user ID [WPARAM [LPARAM]]  a User event
//   depth BITS                 the desktop depth from now on
//   close                      as if the user closed the window
//   expose                     as if the window's content had to be shown again
//   minimise 0|1               minimises the window or brings it back (a Restore event)
//   quit [CODE]                a Quit event with the exit code (default 0)
//   save-frame PATH            writes the last presented frame as a binary PPM (P6, 8-bit)
//   expect-box TEXT            a message box shown so far has TEXT in its text or caption;
//                              when none has, the run ends with Quit code 1
// The wait steps hold the script while the program runs on; meanwhile the manual clock follows
// real time, so sockets, timers and frames are served as in a real run. A wait whose condition
// is not met within MS milliseconds of real time ends the run with Quit code 1.
//   wait MS                    lets MS milliseconds of real time pass
//   wait-pixel MS X Y COLOUR   until the last presented frame's pixel (X, Y) is COLOUR, a 5-5-5
//                              value (0x7FFF is white; a 5-6-5 frame is compared without its
//                              lowest green bit)
//   wait-box MS TEXT           until a message box shown so far has TEXT in its text or caption
//   wait-title MS TEXT         until the window's title has TEXT in it
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/Display.h"
#include "platform/Events.h"
#include "platform/MessageBox.h"

namespace kvp::headless {

struct Frame {
    int width = 0, height = 0;
    PixelFormat format = PixelFormat::RGB555;
    uint32_t tick = 0;               // the manual clock when it was presented
    bool fullScreen = false;         // presented while full screen was on
    std::vector<uint16_t> pixels;    // width x height, rows packed
};

// A cursor image as the program made it (platform/Cursor.h).
struct CursorImageRecord {
    uint32_t id = 0;
    int width = 0, height = 0, hotX = 0, hotY = 0;
    PixelFormat format = PixelFormat::RGB555;
    std::vector<uint16_t> pixels;  // width x height, rows packed
};

struct RecordedBox {
    std::string text, caption;
    BoxButtons buttons = BoxButtons::Ok;
    BoxIcon icon = BoxIcon::None;
};

// Events go to the back of the queue, in order. Mouse events carry the modifier flags of the
// buttons and keys injected so far.
void inject(const Event& event);
void mouseMove(int x, int y);
void mouseButton(uint8_t button, bool down, int x, int y);
void mouseDoubleClick(uint8_t button, int x, int y);
void mouseWheel(int delta, int x, int y);
// A key message with its key data (US scan codes). Left/right modifiers arrive as the generic
// key (VK_SHIFT...) with the side in the key data; with Alt held, and F10, it is a system key.
// A press of a key that makes a control character is followed by its Char event
// (kvp::controlCharacterOf), as on the system's message loop (the sdl back end does the same).
// Characters made or typed while Alt is held without Ctrl are system characters.
void key(uint16_t virtualKey, bool down);
void typeText(const std::u16string& text);
void activate(bool active);
void requestClose();  // as if the user closed the window
void requestQuit(uint32_t exitCode = 0);

// Replaces the script with the given text (the format above). False when a line was bad.
bool loadScript(const std::string& text, const std::string& sourceName = "script");

// The manual clock: starts at 0 and moves only when advanced (or by sleepMs, or by a wait with
// nothing queued and no script step left, which runs it to the deadline). advance returns once
// the timer callbacks that fell due have run (on the timer thread); setTick moves the clock
// without firing timers. Neither may be called from a timer callback.
void advance(uint32_t ms);
void setTick(uint32_t tick);
// Sets the wall clock (seconds since the epoch) without moving the tick count, as a change of
// the system time does.
void setWallClock(int64_t seconds);
// The double-click time the clock reports (500 ms at start).
void setDoubleClickTime(uint32_t ms);
// The name service answers each host name look-up after ms of real time, as a slow one does
// (0, the start, answers at once); a run of the kvclient binary takes it from the environment
// variable KV_HEADLESS_RESOLVER_DELAY_MS. Back to 0 when the back end stops.
void setResolverDelay(uint32_t ms);

// The presented frames, oldest first (the latest 64 are kept; a run from a script file keeps
// only the latest, the one its steps see), and the message boxes shown so far. lastFrame is empty (width 0) before the first present; frameCount counts every present.
// A present needs the window to exist.
std::vector<Frame> frames();
Frame lastFrame();
size_t frameCount();
std::vector<RecordedBox> boxes();
// The answer of the choice boxes from here on: the index of a choice (a disabled or missing
// one answers -1), or kFirstEnabledChoice (the start) for the first enabled one.
constexpr int kFirstEnabledChoice = -2;
void setChoiceAnswer(int index);
void clearRecords();

// The desktop depth the display reports (16 by default).
void setDesktopDepth(int bits);

// The main window's visibility and class name ("" when none exists).
bool windowVisible();
std::string windowClassName();

// As if the user minimised the window or brought it back (which queues a Restore event).
void minimiseWindow(bool minimised);
// As if the user dragged the window's frame: the client area takes the size and a Resize
// event is queued (setClientSize from the program queues one too, as the system does).
void resizeWindow(int width, int height);
// The system cursor's visibility and the mouse capture, as the program last set them. The
// keyboard focus follows the Activate events the program has taken (on at creation) and the
// program's own takeFocus.
bool systemCursorVisible();
bool mouseCaptured();

// The clipboard's text (UTF-8), which the program reads and writes.
void setClipboardText(const std::string& utf8);
std::string clipboardText();

// Full screen: the display modes it can choose from (default 640x480, 800x600 and 1024x768),
// the pixel format of its frames (default RGB565) and whether it is on. A frame locked for
// writing has a pitch 16 pixels wider than the frame, as device surfaces may.
void setDisplayModes(const std::vector<std::pair<int, int>>& modes);
void setFullScreenFormat(PixelFormat format);
bool fullScreen();
// The desktop's size (default 1920 x 1080); its work area is the desktop less a 40-pixel task
// bar along the bottom.
void setDesktopSize(int width, int height);

// The cursor service's record: the images that exist (by id), every choice in order, and the
// image applied at the last poll or present (0: none). clearCursorChoices forgets the choices.
std::vector<CursorImageRecord> cursorImages();
std::vector<uint32_t> cursorChoices();
uint32_t shownCursor();
void clearCursorChoices();

}  // namespace kvp::headless
