// The program's one top-level window: its creation and title, the window procedure that turns
// the platform's events into calls on the mouse manager, the gump manager, the speech entry
// line, the macros and the application object, the switch between windowed and full-screen
// display, the clipboard paste, and the present of each finished frame.
#pragma once

#include <cstdint>

namespace kvp {
struct Event;
}

// The class name and the default title.
constexpr const char* MAIN_WINDOW_CLASS = "Kestravel Online";
constexpr const char* MAIN_WINDOW_TITLE = "Kestravel Online";

// The accelerator commands: Alt+Enter and Ctrl+Shift+F.
constexpr int CMD_TOGGLE_FULLSCREEN = 40089;
constexpr int CMD_TOGGLE_FOOTSTEPS = 40143;

// Creates, titles and shows the window; with "FullScreen" on it then switches to full screen.
// False when the window cannot be made.
bool CreateMainWindow(int showCommand);
bool MainWindowExists();
// Destroys the window without the close steps (end of the program).
void DestroyMainWindow();

// The window procedure: one event of the platform's queue. Returns 0 when the event was
// handled, as the window procedure's result.
intptr_t MainWindowProc(const kvp::Event& event);
// The window's commands (accelerators and menu commands).
intptr_t MainWindowCommand(int command);
// The accelerator table, for the message loop before it hands a key-down to the window
// procedure: Alt+Enter and Ctrl+Shift+F give their commands. True when the key was one of
// them; the key is then still handed on.
bool TranslateMainWindowAccelerator(const kvp::Event& event);

// Copies the back buffer to the screen, undoing the ring, with the software cursor put in and
// taken out again under the display lock.
// A frame that shows what the screen shows already (the same pixels, ring start and format)
// is not presented again, unless RequestFullPresent asked for the next one: the window was
// shown, exposed, sized, switched or activated.
void PresentFrame();
void RequestFullPresent();

// "Kestravel Online", or "Kestravel Online - " and the text (at most 500 characters in all).
void SetMainWindowTitle(const char* text);
// Moves the window's top-left corner to (x, y) with a client area of width x height.
void SetMainWindowPos(int x, int y, int width, int height);
void GetMainWindowPos(int& left, int& top);

// The two directions of the display switch; both save the options. False when the switch
// failed (the display is then as it was).
bool EnterFullScreen();
bool RestoreWindowedMode();
// Switches when the requested state differs from the current one.
void SetFullScreen(bool on);
bool IsFullScreenActive();
void ExitFullScreenIfActive();

// Feeds the clipboard's text to CApp::HandleChar with the limits of the focused control.
void PasteClipboardText();

// Whether the system cursor is shown (mirrors the last show or hide).
extern int SystemCursorShown;
// Set while the full-screen command runs.
extern int DisplaySwitchActive;
// The windowed game area size saved when full screen is entered.
extern int SavedWindowedWidth;
extern int SavedWindowedHeight;
// Set while an intro movie plays.
extern int MoviePlaying;
// The key captured for the options window: its virtual-key code and key data.
extern uint16_t CapturedKeyCode;
extern uint32_t CapturedKeyData;

// The sizing rule: the client size raised to at least the gameplay window and then up to the
// next multiple of 4.
void ApplySizingRule(int& width, int& height);

// Returns the module to its never-started state (tests).
void ResetMainWindowForTest();
