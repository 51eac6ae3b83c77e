// The saved geometry that the desktop file exchanges with the chat and messenger windows: the
// chat window (seven values, two of them its own layout values, and whether it was open), the
// GM chat window (five values), the messenger's web page window and message list (five values
// and an open flag each) and the place of the popup help text, as the desktop reader left them.
#pragma once

#include <cstdint>

class PacketBuffer;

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

// The chat open request 0xB5 (64 bytes): a zero byte, the chat name as 30 big-endian UTF-16
// units (cut at 30, zeros after its end) and two zero bytes.
void BuildChatOpenPacket(PacketBuffer& buffer, const char16_t* name);
