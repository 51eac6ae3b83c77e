#include "chat/ChatWindowGeometry.h"

#include "net/Packet.h"

namespace {

struct Geometry {
    SavedChatGeometry chat;
    SavedWindowGeometry gmChat, messengerWeb, messageList;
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
void Reset() { geometry() = Geometry(); }

}  // namespace ChatWindowGeometry

void BuildChatOpenPacket(PacketBuffer& buffer, const char16_t* name) {
    Packet_Begin(buffer, 0xB5);
    Packet_PutByte(buffer, 0);
    bool ended = name == nullptr;
    for (int i = 0; i < 30; ++i) {
        const char16_t unit = ended ? u'\0' : name[i];
        ended = ended || unit == u'\0';
        Packet_PutShort(buffer, uint16_t(unit));
    }
    Packet_PutShort(buffer, 0);
}
