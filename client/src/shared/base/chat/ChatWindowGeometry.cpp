/*
 * Keeps a single Geometry record for the whole program and hands out references into it, so a
 * caller reads and writes the shared values directly.
 */
#include "chat/ChatWindowGeometry.h"


namespace {

struct Geometry {
    SavedChatGeometry chat;
    // The GM chat window's x is -1 while nothing was saved.
    SavedWindowGeometry gmChat{-1, 0, 0, 0, 0, 0};
    SavedWindowGeometry messengerWeb, messageList;
    int32_t popupHelpX = 0, popupHelpY = 0;
};

Geometry& geometry() {
    static Geometry g;
    return g;
}

}  // namespace

namespace ChatWindowGeometry {

SavedChatGeometry& chat() { return geometry().chat; }
SavedWindowGeometry& gmChat() { return geometry().gmChat; }
SavedWindowGeometry& messengerWeb() { return geometry().messengerWeb; }
SavedWindowGeometry& messageList() { return geometry().messageList; }
int32_t& popupHelpX() { return geometry().popupHelpX; }
int32_t& popupHelpY() { return geometry().popupHelpY; }
// Assigned in place, so references handed out earlier stay valid and now read the start values.
void Reset() { geometry() = Geometry(); }

}  // namespace ChatWindowGeometry

