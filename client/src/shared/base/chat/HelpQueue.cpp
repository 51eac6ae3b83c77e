/*
 * Lets staff work through calls for help: it decodes queue packets, shows the current call as an
 * HTML page and turns menu choices into commands. HandleGMQueueEntry fills g_call and opens or
 * reuses the viewer held in g_viewer. The menu handlers then act on whatever call g_call holds, so
 * an entry has to arrive before their choices mean anything. Most choices go out as lines of
 * speech, while closing a call also uses text command packets. Escalation takes another path: a
 * CEscalateGump sends the closing code with its note and closes the viewer through
 * CloseHelpQueueViewer.
 */
#include "chat/HelpQueue.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/CallRecord.h"
#include "app/KVReport.h"
#include "app/ServerConnection.h"
#include "app/Speech.h"
#include "app/UnicodeString.h"
#include "app/multcli.h"
#include "chat/EscalateGump.h"
#include "gumps/HTMLBox.h"
#include "gumps/PopupMenu.h"
#include "gumps/TextManager.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "world/DrawManager.h"
#include "world/MobileDrawing.h"
#include "world/objects.h"

namespace {

constexpr uint16_t LINE_HUE = 33;
constexpr uint16_t LINE_FONT = 3;
// This and OFFLINE have the same value but belong to different fields: NO_CALL is compared with
// the call id, OFFLINE with the caller's serial.
constexpr uint32_t NO_CALL = 0xFFFFFFFFu;
constexpr uint32_t OFFLINE = 0xFFFFFFFFu;
constexpr size_t NAME_LIMIT = 29;
constexpr size_t SHARD_LIMIT = 63;
constexpr uint32_t VIEWER_FLAGS = 8194;
constexpr int32_t PAGE_COLOUR = 1;  // near black: 0 is the transparent colour
constexpr uint8_t TEXT_COMMAND_VISLIST = 0x6B;
constexpr uint8_t TEXT_COMMAND_CLOSE_CALL = 0xDB;

HelpCall g_call;
GumpRef g_viewer;

std::u16string widen(const std::string& text) {
    // One unit more than the text, for the closing zero. The result is read back up to its first
    // zero.
    std::vector<char16_t> wide(text.size() + 1);
    UnicodeFromAnsi(wide.data(), text.c_str(), int(wide.size()));
    return std::u16string(wide.data());
}

// The text with each '<', backslash and double quote behind a backslash: the document then
// shows it as it stands, so a caller's text opens no tag, link or quoted run.
std::u16string asText(const std::u16string& text) {
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        if (c == u'<' || c == u'\\' || c == u'"') out += u'\\';
        out += c;
    }
    return out;
}

std::string format(const char* fmt, ...) KV_PRINTF_FORMAT(1, 2);
std::string format(const char* fmt, ...) {
    // Longer output is cut at 511 characters, so text of unknown length is joined to the page
    // outside this function. A formatting error gives an empty string.
    char buffer[512];
    va_list args;
    va_start(args, fmt);
    const int n = std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    return n < 0 ? std::string() : std::string(buffer);
}

const char* facetName(uint16_t map) {
    switch (map) {
    case 0: return "Ostvale";
    case 1: return "Corvane";
    case 2: return "Quessary";
    default: return "Unkown";
    }
}

// Each name brings its own line break, so the page adds none after it. Types 5 to 7 have no name
// and fall to the default.
const char* typeName(uint32_t type) {
    switch (type) {
    case 0: return "STUCK<BR>";
    case 1: return "OTHER<BR>";
    case 2: return "HARASSMENT<BR>";
    case 3: return "ADVICE<BR>";
    case 4: return "TRANSFER<BR>";
    case 8: return "HELPME<BR>";
    default: return "UNKNOWN<BR>";
    }
}

// Staff commands travel as ordinary speech: the callers pass lines that begin with "=".
void say(const std::string& line) { SendUnicodeSpeechFromAnsi(line.c_str(), int(line.size()), 0); }

void sendTextCommand(uint8_t type, const char* text) {
    // Three header bytes, the type, the text and its closing zero: "vislist 0" needs 3 + 1 + 9 + 1
    // = 14.
    std::vector<uint8_t> bytes(3 + 1 + std::strlen(text) + 1);
    PacketBuffer packet(bytes.data(), bytes.size());
    PacketManager::BuildTextCommand(packet, type, text);
    CClientSock::SendPacket(CApp::gameConnection, packet);
}

// An 8-bit text field of n bytes, up to its first zero.
std::string textField(const uint8_t* bytes, size_t n) {
    const char* chars = reinterpret_cast<const char*>(bytes);
    return std::string(chars, strnlen(chars, n));
}

uint32_t ownSerial() { return CApp::playerSerial; }

}  // namespace

const HelpCall& CurrentHelpCall() { return g_call; }

// Splits the seconds from the largest unit down and leaves out the units not reached: 3725 gives
// "1h 2m 5s" and 3630 gives "1h 30s". The comparisons are strict, so exactly 3600 reads "60m 0s"
// and exactly 60 reads "60s".
std::string HelpCallAge(uint32_t seconds) {
    std::string out;
    uint32_t rest = seconds;
    if (rest > 3600) {
        out += format("%dh ", int(rest / 3600));
        rest %= 3600;
    }
    if (rest > 60) {
        out += format("%dm ", int(rest / 60));
        rest %= 60;
    }
    return out + format("%ds", int(rest));
}

// The name, shard, language and call text come from the packet and go through asText; the page's
// own tags must stay outside it, or they would show as text. A new text field from the packet
// needs the same treatment.
std::u16string HelpCallPage(const HelpCall& c) {
    std::u16string page;
    page += u"Customer: " + asText(widen(c.name));
    page += widen(format(" %u (%u) %s<BR>", c.afterName, c.inParentheses, c.serial == OFFLINE ? "Offline" : ""));
    page += u"Coords: " + asText(widen(c.shard));
    page += widen(format(" (%u,%u,%d) map %s<BR>", c.x, c.y, c.z, facetName(c.map)));
    page += widen(format("ID: %u  Rank: %u  Volume: %u<BR>", c.callId, c.rank, c.volume));
    page += widen(std::string("Type: ") + typeName(c.type));
    page += widen("Call Time: " + HelpCallAge(c.age) + "<BR>");
    page += u"<BR>[" + asText(widen(c.language)) + u"] ";
    page += asText(c.text);
    return page;
}

HTMLBox* HelpQueueViewer() { return static_cast<HTMLBox*>(g_viewer.get()); }

void CloseHelpQueueViewer() {
    // Works with no viewer open too; the reference is dropped in either case, so the next entry
    // makes a new box.
    if (CGump* viewer = g_viewer.get()) viewer->Close();
    g_viewer.reset();
}

void HandleGMQueueCount(PacketView& packet) {
    CallRecord::note("HandleGMQueueCount");
    size_t offset = 2;
    uint32_t count = 0;
    Packet_GetLong(packet, offset, count);
    // The count is used only after this test, so a packet too short to hold it shows no message.
    if (Packet_DroppedShort(packet, "HandleGMQueueCount")) return;
    if (count == 1)
        ShowSystemBark(LINE_HUE, LINE_FONT, "There is currently 1 call in the global queue that you can answer.");
    else
        ShowSystemBark(LINE_HUE, LINE_FONT,
                       format("There are currently %u calls in the global queue that you can answer.", count).c_str());
}

// Reads the fields in the order they are sent, so a field cannot be moved or left out without
// shifting those after it. The call is built in a local and replaces g_call only near the end; an
// empty queue or a short packet leaves the former call and its page as they were.
void HandleGMQueueEntry(PacketView& packet) {
    CallRecord::note("HandleGMQueueEntry");
    HelpCall call;
    size_t offset = 4;  // past the length and the four bytes not read
    uint8_t nameLength = 0, shardLength = 0;
    Packet_GetLong(packet, offset, call.callId);
    // Tested before the rest is read, so the answer for an empty queue need not carry the other
    // fields.
    if (!packet.isShort() && call.callId == NO_CALL) {
        ShowSystemBark(LINE_HUE, LINE_FONT, "There is nothing in the queue available to you at this time.");
        return;
    }
    Packet_GetLong(packet, offset, call.inParentheses);
    Packet_GetLong(packet, offset, call.afterName);
    Packet_GetLong(packet, offset, call.serial);
    Packet_GetByte(packet, offset, nameLength);
    const uint8_t* name = Packet_GetBytes(packet, offset, nameLength);
    Packet_GetShort(packet, offset, call.value16);
    Packet_GetByte(packet, offset, shardLength);
    const uint8_t* shard = Packet_GetBytes(packet, offset, shardLength);
    Packet_GetLong(packet, offset, call.age);
    Packet_GetShort(packet, offset, call.map);
    uint32_t z = 0;
    Packet_GetLong(packet, offset, call.x);
    Packet_GetLong(packet, offset, call.y);
    Packet_GetLong(packet, offset, z);
    // The height is signed but is read as an unsigned value: 0xFFFFFFFB becomes -5.
    call.z = int32_t(z);
    Packet_GetLong(packet, offset, call.volume);
    Packet_GetLong(packet, offset, call.rank);
    Packet_GetLong(packet, offset, call.further);
    Packet_GetLong(packet, offset, call.type);
    Packet_GetByte(packet, offset, call.sameShard);
    const uint8_t* language = Packet_GetBytes(packet, offset, 3);
    uint16_t units = 0;
    Packet_GetShort(packet, offset, units);
    // One test covers all the reads above. The three pointers must not be used before it, since
    // they are checked for null here.
    if (Packet_DroppedShort(packet, "HandleGMQueueEntry") || !name || !shard || !language) return;
    // The fields hold 29 and 63 characters; longer names are cut, the stream has moved past them.
    call.name = textField(name, nameLength).substr(0, NAME_LIMIT);
    call.shard = textField(shard, shardLength).substr(0, SHARD_LIMIT);
    call.language = textField(language, 3);
    // The offset is counted from the end of the header, while data() starts at the packet's first
    // byte, so the header's size is added.
    const size_t start = packet.headerSize() + offset;
    // Only whole units count: 11 bytes left over give 5. A start at or past the end gives 0, which
    // keeps the unsigned subtraction from wrapping.
    const size_t present = packet.length() > start ? (packet.length() - start) / 2 : 0;
    if (units > present) {
        KVReport::warning("HandleGMQueueEntry: the call text of %u units has only %zu in the packet\n", unsigned(units),
                          present);
        // A call whose stated length is too large is still shown, with as much of its text as
        // arrived. The cast loses nothing, because present is below units here.
        units = uint16_t(present);
    }
    const uint8_t* text = packet.data() + start;
    // The low byte comes first: the bytes 0x41 0x00 give the letter A.
    for (size_t i = 0; i < units; ++i) call.text += char16_t(text[2 * i] | (text[2 * i + 1] << 8));

    const std::u16string page = HelpCallPage(call);
    // An open viewer only gets new contents, so it keeps its place and size. A new one takes the
    // place and size last remembered for HTML boxes.
    if (HTMLBox* viewer = HelpQueueViewer()) {
        viewer->SetHTML(page.c_str(), PAGE_COLOUR);
    } else {
        auto* box = new HTMLBox(nullptr, 0, VIEWER_FLAGS, 0, 0);
        box->Attach(nullptr);
        box->SetRect(HTMLBoxLastPosition.a, HTMLBoxLastPosition.b, HTMLBoxLastSize.a, HTMLBoxLastSize.b);
        box->movable = box->resizable = box->staffMenu = 1;
        box->SetHTML(page.c_str(), PAGE_COLOUR);
        g_viewer = box;
    }
    // The local call is emptied by the move, so the page has to be built before this line and
    // everything after it reads g_call.
    g_call = std::move(call);

    const ServerConnection* entry = ServerConnections::current();
    // Without a current entry, the one belonging to the game connection is used. If that is
    // missing too, the name stays empty.
    if (!entry && CApp::gameConnection) entry = ServerConnections::entryOf(CApp::gameConnection);
    const std::string here = entry ? entry->name : std::string();
    // The names are compared only when the packet does not already mark the call as being on the
    // same shard. For a call elsewhere, a =tp line is sent if its shard is in the connection list;
    // otherwise a message says it is not connected. Both ways return before the selection below is
    // changed.
    if (!g_call.sameShard && !EqualNoCase(g_call.shard.c_str(), here.c_str())) {
        CApp::SaveShardState();
        for (int i = 0; i < ServerConnections::count(); ++i) {
            if (!EqualNoCase(ServerConnections::at(i)->name.c_str(), g_call.shard.c_str())) continue;
            const int y = 2000 + GetRandom(15);
            const int x = 6000 + GetRandom(15);
            say(format("=tp (%u %u) f", unsigned(x), unsigned(y)));
            return;
        }
        ShowSystemBark(LINE_HUE, LINE_FONT, format("You are not connected to %s!", g_call.shard.c_str()).c_str());
        return;
    }
    // An offline caller has no object to select, so the selection becomes 0, which CloseHelpCall
    // treats as none.
    StaffSelectedSerial = g_call.serial == OFFLINE ? 0 : g_call.serial;
}

uint32_t HelpQueueCallSerial() {
    // The call stays in g_call after the viewer has closed, so the viewer is tested as well;
    // otherwise the serial of a finished call would still be given out.
    if (!HelpQueueViewer() || g_call.serial == OFFLINE) return 0;
    return g_call.serial;
}

// Used both to grey the menu item and to guard the choice itself, so the two cannot disagree.
// Every other item is enabled.
bool HelpQueueMenuItemEnabled(int id) { return id != HQ_GOTO_SCENE || g_call.map <= 2; }

// Both ways first send the line that Stop Follow uses. An ordinary code then clears the selection,
// sends the code and closes the viewer.
void CloseHelpCall(int code) {
    say(format("=fl #%u", ownSerial()));
    // Nothing is closed yet on this path: the viewer and the selection stay as they are while the
    // note is written, and cancelling it leaves the call open.
    if (code == HELP_CALL_ESCALATE_CODE) {
        new CEscalateGump(code, HelpQueueViewer());  // it attaches itself at top level
        return;
    }
    sendTextCommand(TEXT_COMMAND_VISLIST, "vislist 0");
    if (StaffSelectedSerial) {
        // The object must be looked up and marked for redrawing before the serial is cleared, as
        // the serial is the only way to find it.
        CDrawItem::Invalidate(CObjectManager::FindObject(StaffSelectedSerial));
        StaffSelectedSerial = 0;
    }
    // The code travels as decimal text, not as a number field, just as the escalation note sends
    // it.
    sendTextCommand(TEXT_COMMAND_CLOSE_CALL, format("%d", code).c_str());
    CloseHelpQueueViewer();
}

void HelpQueueMenuChoice(int id) {
    const uint32_t serial = g_call.serial;
    switch (id) {
    case HQ_CLOSE: CloseHelpQueueViewer(); return;
    case HQ_FIND_PLAYER: say(format("=go #%u", serial)); return;
    case HQ_GOTO_SCENE:
        // The scene's letter is known for maps 0 to 2 only; elsewhere nothing is sent.
        if (HelpQueueMenuItemEnabled(id)) say(format("=tp (%u %u %u) %c", g_call.x, g_call.y, unsigned(g_call.z), 'i'));
        return;
    case HQ_TRANSFER: say(format("=tr #%u", serial)); return;
    case HQ_JAIL: say(format("=ip #%u", serial)); return;
    case HQ_SEE_SKILLS: say(format("=ss %u", serial)); return;
    // A serial of 0 falls back to the player's own, which makes the line the same as Stop
    // Follow's.
    case HQ_FOLLOW: say(format("=fl #%u", serial ? serial : ownSerial())); return;
    case HQ_STOP_FOLLOW: say(format("=fl #%u", ownSerial())); return;
    case HQ_ESCALATE: CloseHelpCall(HELP_CALL_ESCALATE_CODE); return;
    default:
        // The closing code is the distance of the id from HQ_DONE_FIRST, so renumbering an item of
        // the Done menu changes the code that is sent. Ids outside the range are ignored.
        if (id >= HQ_DONE_FIRST && id <= HQ_DONE_LAST) CloseHelpCall(id - HQ_DONE_FIRST);
        return;
    }
}

void ShowHelpQueueStaffMenu(CGump*, int32_t x, int32_t y) {
    std::vector<PopupMenuItem> player = {
        {"&Find Player", HQ_FIND_PLAYER},  {"Goto Scene", HQ_GOTO_SCENE}, {"&Transfer", HQ_TRANSFER},
        {"&Jail", HQ_JAIL},                {"See Skills", HQ_SEE_SKILLS}, {"Follow", HQ_FOLLOW},
        {"Stop Follow", HQ_STOP_FOLLOW},
    };
    // Index 1 is Goto Scene; an item put in ahead of it would need this index changed. It must be
    // set here, before the list is moved into the submenu.
    player[1].enabled = HelpQueueMenuItemEnabled(HQ_GOTO_SCENE);
    // The plain numbers have no case of their own in HelpQueueMenuChoice and reach its default
    // branch, while Escalate has its own id and case.
    std::vector<PopupMenuItem> done = {
        {"&Valid Counselor Call", 23}, {"&Harassment", 24},
        {"&Stuck In Map", 25},         {"&Improper Counselor Call", 26},
        {"&Lag", 27},                  {"&Repeat Caller", 28},
        {"&Done without Response", 29}, {"&Macroer - Done", 30},
        {"Macroer - &Not Macroing", 31}, {"Macroer - &Busted", 32},
        {"Improper H&ousing", 33},     {"&Treasure Chest", 34},
        {"&Unreachable Corpse", 35},   PopupMenuItem::separator(),
        {"&Escalate", HQ_ESCALATE},
    };
    std::vector<PopupMenuItem> items = {
        PopupMenuItem::submenu("&Player", std::move(player)), PopupMenuItem::separator(),
        PopupMenuItem::submenu("&Done", std::move(done)),     PopupMenuItem::separator(),
        {"&Close", HQ_CLOSE},
    };
    OpenPopupMenu(std::move(items), x, y, [](int id) { HelpQueueMenuChoice(id); });
}

// Puts the state back to a blank call with nothing selected. The viewer is only forgotten here,
// not closed, unlike in CloseHelpQueueViewer.
void ResetHelpQueue() {
    g_call = HelpCall{};
    g_viewer.reset();
    StaffSelectedSerial = 0;
}
