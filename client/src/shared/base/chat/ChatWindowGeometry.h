// The saved geometry that the desktop file exchanges with the chat and messenger windows: the
// chat window (seven values, two of them its own layout values, and whether it was open), the
// GM chat window (five values), the messenger's web page window and message list (five values
// and an open flag each) and the place of the popup help text. The chat window opens where
// these say and keeps its pane sizes here for the desktop.
#pragma once

#include <cstdint>

struct SavedWindowGeometry {
    int32_t x = 0, y = 0, width = 0, height = 0;
    int32_t minimised = 0;
    int32_t open = 0;
};

struct SavedChatGeometry {
    int32_t x = -1, y = 0, width = 0, height = 0;
    int32_t firstLayout = 0, secondLayout = 0;
    int32_t minimised = 0;
    int32_t open = 0;
};

namespace ChatWindowGeometry {

SavedChatGeometry& chat();
SavedWindowGeometry& gmChat();
SavedWindowGeometry& messengerWeb();
SavedWindowGeometry& messageList();
// Where the popup help text opens next.
int32_t& popupHelpX();
int32_t& popupHelpY();
// Every value back to its start.
void Reset();

}  // namespace ChatWindowGeometry

