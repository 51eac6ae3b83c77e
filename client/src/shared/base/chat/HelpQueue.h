// What the controls use of the staff's help-queue viewer: the serial of the player whose help
// call it shows, and its staff popup menu. The viewer is not built yet: no call is shown.
#pragma once

#include <cstdint>

class CGump;

// The serial of the player whose help call the viewer shows; 0 while none is shown.
uint32_t HelpQueueCallSerial();
// Shows the viewer's staff popup menu at the point (screen coordinates) for the box; the call
// is noted and nothing is shown yet.
void ShowHelpQueueStaffMenu(CGump* box, int32_t x, int32_t y);
