// The main window and the switch between windowed and full-screen display.
#pragma once

// Switches to full screen or back when the requested state differs from the current one.
void SetFullScreen(bool on);
bool IsFullScreenActive();
