// The staff's help queue: the call the server sent last (0xC3), its page in the floating queue
// viewer (one HTML box, made once and reused), the highlighted caller in the world, the move to
// the call's shard, the queue size line (0xCB), and the viewer's staff menu with its actions,
// which travel as "=" speech lines and text commands (0x12).
#pragma once

#include <cstdint>
#include <string>

class CGump;
class HTMLBox;
class PacketView;

// The call shown last; each 0xC3 with a call replaces it.
struct HelpCall {
    uint32_t callId = 0;
    uint32_t afterName = 0;
    uint32_t serial = 0xFFFFFFFFu;  // the caller; -1 when offline
    std::string name;               // at most 29 characters
    uint16_t value16 = 0;
    std::string shard;  // at most 63 characters
    uint32_t inParentheses = 0;
    uint32_t age = 0;  // seconds
    uint16_t map = 0;
    uint32_t x = 0, y = 0;
    int32_t z = 0;
    uint32_t volume = 0, rank = 0, further = 0;
    uint32_t type = 0;
    uint8_t sameShard = 0;
    std::string language;  // 3 characters
    std::u16string text;
};

// The staff menu's item ids.
enum HelpQueueMenuId : int {
    HQ_CLOSE = 1,
    HQ_JAIL = 3,
    HQ_TRANSFER = 5,
    HQ_FIND_PLAYER = 20,
    HQ_GOTO_SCENE = 21,
    HQ_DONE_FIRST = 23,  // "Valid Counselor Call", closing code 0
    HQ_DONE_LAST = 35,   // "Unreachable Corpse", closing code 12
    HQ_ESCALATE = 37,
    HQ_SEE_SKILLS = 38,
    HQ_FOLLOW = 39,
    HQ_STOP_FOLLOW = 40,
};
// The closing code an escalated call sends.
constexpr int HELP_CALL_ESCALATE_CODE = 14;

void HandleGMQueueCount(PacketView& packet);
void HandleGMQueueEntry(PacketView& packet);

const HelpCall& CurrentHelpCall();
// The call's page: its lines, with the caller's name, the shard name, the language code and
// the call text entered as text (each '<', '\\' and '"' in them escaped with a backslash).
std::u16string HelpCallPage(const HelpCall& call);
// The age as "%dh " (above an hour), "%dm " (when the rest is above a minute) and "%ds".
std::string HelpCallAge(uint32_t seconds);
// The viewer; null when none is shown.
HTMLBox* HelpQueueViewer();
// Deletes the viewer when there is one.
void CloseHelpQueueViewer();

// The serial of the player whose help call the viewer shows; 0 while none is shown.
uint32_t HelpQueueCallSerial();
// Shows the viewer's staff popup menu at the point (screen coordinates) for the box; the chosen
// item is carried out.
void ShowHelpQueueStaffMenu(CGump* box, int32_t x, int32_t y);
// Whether the staff menu offers the item for the current call ("Goto Scene" only for maps 0 to 2).
bool HelpQueueMenuItemEnabled(int id);
// Carries out a staff menu item.
void HelpQueueMenuChoice(int id);
// Closes the current call with the code (14: opens the escalation note).
void CloseHelpCall(int code);

// Forgets the call, the viewer handle and the highlight (start and tests).
void ResetHelpQueue();
