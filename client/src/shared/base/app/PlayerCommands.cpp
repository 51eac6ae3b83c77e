// The player's commands outside of windows: targeted commands and text actions, both sent as
// text commands (0x12) on the game connection.
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/WinMain.h"
#include "app/multcli.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "world/DrawManager.h"
#include "world/CObj.h"

namespace {

// The command types of a targeted command's text: the command word, or its value.
constexpr uint8_t kCommandByWord = 0x27;
constexpr uint8_t kCommandByValue = 0x2F;
// The cursor area a targeted command's pointer is set for first.
constexpr int kTargetCommandArea = 39;
// The longest text a text command carries (the packet's 16-bit length with its 4 other bytes).
constexpr size_t kMaxTextCommand = 0xFFFF - 4;

// The pending targeted command: its word, target kind and value (0 none).
struct TargetedCommand {
    const char* word = "";
    int kind = 0;
    int value = 0;
};
TargetedCommand g_command;

}  // namespace

void CApp::RequestTargetedCommand(const char* command, int kind, int value) {
    if (kind < 0 || kind > 2) return;
    g_command = TargetedCommand{command ? command : "", kind, value};
    if (kind == 0) {
        TargetedCommandReply(nullptr);
        return;
    }
    SetCursorForArea(kTargetCommandArea);
    BeginTargeting();
    // The world view picks land for a place and objects only for a creature; no server rule of
    // a cursor before applies to this pick.
    targetType = kind == 1 ? 1 : 0;
    targetCheckKind = 0;
    targetCallback = TargetedCommandReply;
}

void CApp::TargetedCommandReply(CDrawItem* picked) {
    targetCallback = nullptr;
    const TargetedCommand& c = g_command;
    char text[96];
    text[0] = '\0';
    uint8_t type = c.value ? kCommandByValue : kCommandByWord;
    bool send = false;
    if (c.kind == 0) {
        if (c.value) std::snprintf(text, sizeof text, "%d", c.value);
        else std::snprintf(text, sizeof text, "%s", c.word);
        send = true;
    } else if (c.kind == 1 && picked) {
        const int x = int16_t(picked->x), y = int16_t(picked->y), z = int16_t(picked->z);
        if (c.value) std::snprintf(text, sizeof text, "%d %d %d %d", c.value, x, y, z);
        else std::snprintf(text, sizeof text, "%s %d %d %d", c.word, x, y, z);
        send = true;
    } else if (c.kind == 2 && picked && picked->IsMobile()) {
        const auto* creature = dynamic_cast<const CItemObj*>(picked);
        if (creature) {
            const int serial = int32_t(creature->serial());
            if (c.value) std::snprintf(text, sizeof text, "%d %d", c.value, serial);
            else std::snprintf(text, sizeof text, "%s %d", c.word, serial);
            send = true;
        }
    }
    if (send) SendTextAction(type, text);
    CancelTargeting();
}

void CApp::SendTextAction(int kind, const char* text) {
    if (!text) text = "";
    const size_t length = strnlen(text, kMaxTextCommand);
    std::vector<char> bounded(text, text + length);
    bounded.push_back('\0');
    std::vector<uint8_t> bytes(length + 5);
    PacketBuffer packet(bytes.data(), bytes.size());
    PacketManager::BuildTextCommand(packet, uint8_t(kind), bounded.data());
    CClientSock::SendPacket(gameConnection, packet);
}
