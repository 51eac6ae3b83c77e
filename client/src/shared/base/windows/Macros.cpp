/*
 * Keeps the player's keyboard macros: it loads and saves them as text, finds the one bound to a
 * key, and plays its actions back. LoadMacros fills the macro list and the key name table, which
 * FindMacro, SaveMacros and the options page then share through accessor functions that return
 * references. StartMacro only marks a macro as running; UpdateMacroPlayback, called repeatedly,
 * performs at most one action per call through RunMacroAction and counts down delays and target
 * waits in the shared playback state. ParseMacroAction and FormatMacroAction are the two
 * directions of the text form and must agree on names and argument order. Key names must be loaded
 * before macros, since a key line is resolved to a scan code through them.
 */
#include "windows/Macros.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "app/CallRecord.h"
#include "app/ConfigFile.h"
#include "app/ConfigOptions.h"
#include "app/DisplayLinks.h"
#include "app/FileManager.h"
#include "app/KVReport.h"
#include "app/MainWindow.h"
#include "app/Speech.h"
#include "app/multcli.h"
#include "chat/ChatPackets.h"
#include "chat/ChatWindowGeometry.h"
#include "chat/Messenger.h"
#include "frontend/WindowCallbacks.h"
#include "gumps/Desktop.h"
#include "gumps/TextManager.h"
#include "gumps/gumps.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "net/PartyPackets.h"
#include "platform/Keys.h"
#include "world/BackBuffer.h"
#include "world/DrawManager.h"
#include "world/GraphicManager.h"
#include "world/Mobiles.h"
#include "world/WalkManager.h"
#include "windows/Spellbook.h"
#include "world/WorldLinks.h"
#include "world/objects.h"
#include "windows/PartyGump.h"
#include "windows/PlayWindows.h"
#include "windows/SkillNames.h"
#include "windows/SkillTable.h"
#include "windows/TargetGump.h"

// While this is not zero, armDisarm refuses to act; each accepted call sets it to ARM_COOLDOWN.
int MacroActionWait = 0;

namespace {

// A type number is its index here plus one, so "Say" is type 1 and 0 means no action. The names
// are also the first word of a saved action line, so they must not contain blanks, and changing
// one makes existing files lose that action.
const char* const TYPE_NAMES[MACRO_TYPE_COUNT] = {
    "Say", "Emote", "Whisper", "Yell", "Walk", "War/Peace", "Paste", "Open", "Close", "Minimize", "Maximize",
    "OpenDoor", "UseSkill", "LastSkill", "CastSpell", "LastSpell", "LastObject", "Bow", "Salute", "QuitGame",
    "AllNames", "LastTarget", "TargetSelf", "Arm/Disarm", "WaitForTarg", "TargetNext", "AttackLast", "Delay",
    "CircleTrans", "Command", "CloseGumps", "AlwaysRun", "SaveDesktop", "KillGumpOpen", "WresDisarm", "WresStun",
};
// Indexed by the MACRO_WINDOW constants, so the order must match them. Only the word after the
// action name is compared on loading, so these must stay single words.
const char* const WINDOW_NAMES[MACRO_WINDOW_COUNT] = {
    "Configuration", "Paperdoll", "Status",   "Journal", "Skills",        "Spellbook",
    "Chat",          "Backpack",  "Overview", "Mail",    "PartyManifest", "PartyChat",
};
// The index is the direction number that a walk action hands to RequestStep. The order matches the
// longer names the options page shows, so number 3 is "E" in the file and "E (bottomright)" in the
// list.
const char* const DIRECTION_NAMES[8] = {"NW", "N", "NE", "E", "SE", "S", "SW", "W"};

constexpr const char* MACRO_FILE = "macros.txt";
constexpr const char* KEY_NAME_FILE = "keynames.txt";
// The loader ends a macro at a line whose first character is '#', so the rest of this text is not
// compared.
constexpr const char* SEPARATOR = "########";
// The longest key name a key line carries.
constexpr size_t KEY_NAME_LIMIT = 19;
// Counted in calls of UpdateMacroPlayback, not in time units.
constexpr int WAIT_FOR_TARGET_LIMIT = 100;
constexpr int FAILURE_LIMIT = 10;
constexpr int ARM_COOLDOWN = 22;
constexpr int BACKPACK_LAYER = 21;
constexpr int SPELL_COUNT = 64;
constexpr uint8_t SPEECH_SAY = 0, SPEECH_EMOTE = 2, SPEECH_WHISPER = 8, SPEECH_YELL = 9;
constexpr uint8_t TEXT_OPEN_DOOR = 0x58, TEXT_USE_SKILL = 0x24, TEXT_CAST_SPELL = 0x56, TEXT_SPELLBOOK = 0x43,
                  TEXT_ACTION = 0xC7;

// The macros in effect. The options page works on a copy, so edits there do not reach playback
// until this list is replaced.
std::vector<CMacro> g_macros;
// Indexed by scan code; an empty entry means the key has no name from the file.
std::array<std::string, KEY_NAME_COUNT> g_keyNames;
MacroPlayback g_playback;

// Default source for SpellTableText; an index outside the table gives null, which callers treat as
// the end of the list.
const char* spellbookText(int index) {
    return index >= 0 && index < Spells::COUNT ? Spells::SpellText[index] : nullptr;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The words of a line, split at runs of blanks.
std::vector<std::string> wordsOf(const char* line) {
    std::vector<std::string> words;
    const char* p = line ? line : "";
    while (*p) {
        while (isBlank(*p)) ++p;
        const char* start = p;
        while (*p && !isBlank(*p)) ++p;
        // The test matters for trailing blanks: the last pass then finds no word and must not add
        // an empty one.
        if (p > start) words.emplace_back(start, p);
    }
    return words;
}

std::string joinFrom(const std::vector<std::string>& words, size_t first) {
    std::string out;
    for (size_t i = first; i < words.size(); ++i) {
        // The separator goes in only once there is text, so the result has single blanks between
        // words and none at the front.
        if (!out.empty()) out += ' ';
        out += words[i];
    }
    return out;
}

int indexOf(const char* const* names, int count, const std::string& word) {
    for (int i = 0; i < count; ++i)
        if (word == names[i]) return i;
    // -1 means no match; the comparison is exact, including upper and lower case.
    return -1;
}

bool equalsNoCase(const std::string& a, const char* b) {
    const size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        // Folds ASCII letters only, so the result does not depend on the locale.
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The decimal number at the start of a text (blanks first, an optional sign); 0 when there is
// none. A number past the 32-bit range stops at its end of the range.
int parseDelay(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    // The increment happens inside the assignment, so a sign is consumed whichever it is and only
    // '-' sets the flag.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so value never grows far enough to overflow long long however
        // many digits follow. "99999999999" gives 2147483647, and with a minus sign -2147483647.
        if (value > INT_MAX) {
            value = INT_MAX;
            break;
        }
    }
    return int(negative ? -value : value);
}

void sendPacket(PacketBuffer& packet) { CClientSock::SendPacket(CApp::gameConnection, packet); }

void systemLine(const char* text) { ShowSystemBark(0, 3, text); }

CPlayerMobile* player() { return CObjectManager::Player(); }

CItemObj* backpackOf(CPlayerMobile* p) { return p ? p->Equipment(BACKPACK_LAYER) : nullptr; }

void sendUse(uint32_t serial) { WorldLink().buildUseObject(serial); }

void sendStatusRequest(uint8_t type, uint32_t serial) {
    uint8_t bytes[16];
    PacketBuffer packet(bytes);
    PacketManager::BuildStatusRequest(packet, type, serial);
    sendPacket(packet);
}

void sendPickUp(uint32_t serial) { WorldLink().buildPickUpItem(serial, 0); }

// Answers the current target cursor and ends targeting. The packet is built while targetFlags
// still holds its value; zeroing the flags first would send a reply without them.
void sendTargetReply(uint8_t type, uint32_t serial, uint16_t x, uint16_t y, uint16_t z, uint16_t graphic) {
    uint8_t bytes[19];
    PacketBuffer packet(bytes);
    PacketManager::BuildTargetReply(packet, type, CApp::targetCursorId, CApp::targetFlags, serial, x, y, z, graphic);
    sendPacket(packet);
    CApp::CancelTargeting();
    CApp::targetFlags = 0;
}

void sendSpeech(const MacroAction& action, int mode) {
    // The length passed includes the terminating zero, hence the plus one.
    SendSpeechText(action.text.c_str(), int(action.text.size()) + 1, mode);
}

// ---- Windows by name ----

bool ownedByPlayer(const CGump* g) {
    const CPlayerMobile* p = player();
    // Without the test of p, a window with no owner would count as the player's whenever there is
    // no player, because both pointers would be null.
    return p && g->owner() == p;
}

// Tells whether an open window is the one a macro names. Paperdolls, status windows and containers
// can belong to others, so these also need the player, or the player's backpack, as owner. The
// party chat falls to the default case because findWindow deals with it before coming here.
bool matchesWindow(const CGump* g, int32_t window) {
    switch (window) {
        case MACRO_WINDOW_CONFIGURATION: return g->IsOptionsGump();
        case MACRO_WINDOW_PAPERDOLL: return g->IsPaperdollGump() && ownedByPlayer(g);
        case MACRO_WINDOW_STATUS: return g->IsStatusGump() && ownedByPlayer(g);
        case MACRO_WINDOW_JOURNAL: return g->IsTextGump();
        case MACRO_WINDOW_SKILLS: return g->IsSkillGump();
        case MACRO_WINDOW_SPELLBOOK: return g->IsSpellbookGump();
        case MACRO_WINDOW_CHAT: return g->IsChatGump();
        case MACRO_WINDOW_BACKPACK: {
            const CItemObj* pack = backpackOf(player());
            return pack && g->IsContainerGump() && g->owner() == pack;
        }
        case MACRO_WINDOW_OVERVIEW: return g->IsRadarGump();
        case MACRO_WINDOW_MAIL: return g->IsMessageListGump();
        case MACRO_WINDOW_PARTY_MANIFEST: return g->IsPartyGump();
        default: return false;
    }
}

// The frontmost top-level window of that name; null when none is open. The party chat window
// is found where the party module keeps it.
CGump* findWindow(int32_t window) {
    if (window == MACRO_WINDOW_PARTY_CHAT) return CGumpManager::partyChatGump.get();
    // Walks from the front along next, so with several matching windows the topmost is the one
    // closed, minimized or restored.
    for (CGump* g = CGumpManager::Front(); g; g = g->next)
        if (g->IsOpen() && matchesWindow(g, window)) return g;
    return nullptr;
}

// Some windows are opened directly, while others, such as the spellbook, skills and backpack, only
// have a request sent for them here. A window of the second sort may therefore not be open yet
// when the macro's next action runs.
void openWindow(int32_t window) {
    CPlayerMobile* p = player();
    switch (window) {
        case MACRO_WINDOW_CONFIGURATION: CGumpManager::OpenGump(nullptr, 5000, nullptr, 0, 0); break;
        case MACRO_WINDOW_PAPERDOLL: RequestOwnPaperdoll(); break;
        case MACRO_WINDOW_STATUS:
            if (!p) break;
            // The window is opened first and the status request follows to ask for its figures.
            CGumpManager::OpenGump(p, 8, nullptr, 0, 1);
            sendStatusRequest(4, p->serial());
            break;
        case MACRO_WINDOW_JOURNAL: CGumpManager::OpenGump(nullptr, 7, nullptr, 0, 0); break;
        case MACRO_WINDOW_SKILLS:
            if (!p) break;
            sendStatusRequest(5, p->serial());
            SetSkillGumpRequested(true);
            break;
        case MACRO_WINDOW_SPELLBOOK: CApp::SendTextAction(TEXT_SPELLBOOK, ""); break;
        case MACRO_WINDOW_CHAT:
            // An open chat window is only brought forward; the open request is sent only when
            // there is none.
            if (CGump* chat = findWindow(MACRO_WINDOW_CHAT)) {
                chat->BringToFront(0);
            } else {
                SendChatOpenRequest(u"");
            }
            break;
        case MACRO_WINDOW_BACKPACK:
            if (CItemObj* pack = backpackOf(p)) sendUse(pack->serial());
            break;
        case MACRO_WINDOW_OVERVIEW: CGumpManager::OpenGump(nullptr, 5010, nullptr, 0, 0); break;
        case MACRO_WINDOW_MAIL: CGumpManager::OpenMessageList(); break;
        case MACRO_WINDOW_PARTY_MANIFEST:
            if (CGump* g = OpenPartyGump()) g->BringToFront(0);
            break;
        case MACRO_WINDOW_PARTY_CHAT:
            if (CGump* g = OpenPartyChat()) g->BringToFront(0);
            break;
        default: break;
    }
}

// ---- The actions with more steps ----

void quitQuestion() {
    // While a gump is already held in waitingGump, no question is put up, so repeating the macro
    // does not stack boxes.
    if (CGumpManager::waitingGump.get()) return;
    auto* box = new CYesNoGump("Quit         Kestravel Online?", [](CYesNoGump&) { QuitGameConfirmed(); },
                               CYesNoGump::CloseBox, nullptr);
    box->Attach(nullptr);
}

// The object's bounds on the screen overlap the game area (edges included).
bool inView(const CObj* obj) {
    const KVRect& b = obj->bounds();
    const int32_t w = GraphicManager::getGameplayWindowPixelWidth(), h = GraphicManager::getGameplayWindowPixelHeight();
    // Object bounds are in world pixels, so the view origin is subtracted before comparing with
    // the game area. With viewX 1000 and a width of 640, an object whose left edge is at 1640 maps
    // to 640 and still counts as visible.
    const int32_t left = b.left - DrawManager::viewX, right = b.right - DrawManager::viewX;
    const int32_t top = b.top - DrawManager::viewY, bottom = b.bottom - DrawManager::viewY;
    return right >= 0 && left <= w && bottom >= 0 && top <= h;
}

void sendClick(uint32_t serial) {
    uint8_t bytes[8];
    PacketBuffer packet(bytes);
    PacketManager::BuildClickObject(packet, serial);
    sendPacket(packet);
}

// Sends a click for each visible mobile other than the player, then for each visible corpse. The
// two passes over the same list put the requests for mobiles ahead of those for corpses.
void allNames() {
    const CPlayerMobile* p = player();
    for (CItemObj* o = CObjectManager::Lists().objects.head; o; o = o->objectList.next)
        if (o->IsMobile() && o != p && !(o->statusFlags & 0x80) && o->graphic != 0 && inView(o)) sendClick(o->serial());
    for (CItemObj* o = CObjectManager::Lists().objects.head; o; o = o->objectList.next)
        if (o->IsCorpse() && inView(o)) sendClick(o->serial());
}

// Repeats the remembered target for the open cursor. Returning 0 means no cursor is up yet, which
// makes playback try this action again on its next call; every other outcome returns 1, so the
// macro moves on.
int lastTarget() {
    if (!CApp::targeting) return 0;
    const LastTarget& t = CApp::lastTarget;
    // Kind 1 replies with an object's serial. Kinds 2 and 3 reply with a place and serial 0, and
    // differ in that kind 3 also passes the graphic found there.
    if (t.kind == 1) {
        sendTargetReply(0, t.serial, uint16_t(t.x), uint16_t(t.y), uint16_t(t.z), t.graphic);
    } else if (t.kind == 2) {
        sendTargetReply(1, 0, uint16_t(t.x), uint16_t(t.y), uint16_t(t.z), 0);
    } else if (t.kind == 3) {
        sendTargetReply(1, 0, uint16_t(t.x), uint16_t(t.y), uint16_t(t.z), t.graphic);
    } else {
        // With no remembered target of a known kind, the cursor is dropped without a reply packet
        // being built here.
        CApp::CancelTargeting();
        CApp::targetFlags = 0;
    }
    return 1;
}

void targetSelf() {
    CPlayerMobile* p = player();
    // Unlike lastTarget, this reports nothing back, so without a cursor the action counts as done
    // and is not retried.
    if (!CApp::targeting || !p) return;
    sendTargetReply(0, p->serial(), uint16_t(p->x), uint16_t(p->y), uint16_t(p->z), p->graphic);
}

// Steps through the mobiles in object list order, starting after the one chosen last time. With A,
// B, C in the list and B remembered, it picks C; with C remembered nothing follows, so it wraps to
// A. A remembered serial that is no longer in the list also gives A.
void targetNext() {
    const CPlayerMobile* p = player();
    CMobile* first = nullptr;
    CMobile* after = nullptr;
    bool passed = false;
    for (CItemObj* o = CObjectManager::Lists().objects.head; o; o = o->objectList.next) {
        if (!o->IsMobile() || o == p) continue;
        auto* m = static_cast<CMobile*>(o);
        if (!first) first = m;
        // This test stands before the serial comparison so that the remembered mobile cannot be
        // taken as its own successor.
        if (passed && !after) after = m;
        if (m->serial() == macroMemory().nextTarget) passed = true;
    }
    CMobile* chosen = after ? after : first;
    if (!chosen) {
        systemLine("There are no mobiles on screen to select.");
        return;
    }
    macroMemory().nextTarget = chosen->serial();
    CTargetGump::OpenSelected(chosen);
}

// Toggles one hand: a worn item is moved to the backpack and its serial remembered, while an empty
// hand gets the remembered item back. Hand 1 is left and 2 is right, as in the argument list of
// the options page.
void armDisarm(int32_t hand) {
    if (MacroActionWait != 0) {
        systemLine("You must wait to perform another action.");
        return;
    }
    // Set before the remaining checks, so a call that ends in one of the messages below also
    // starts the wait.
    MacroActionWait = ARM_COOLDOWN;
    if (hand != 1 && hand != 2) {
        systemLine("You must select the right or left arm in the macro options.");
        return;
    }
    // Hand and layer numbers run opposite ways: right hand 2 uses layer 1, left hand 1 uses layer
    // 2.
    const int32_t layer = hand == 2 ? 1 : 2;
    CPlayerMobile* p = player();
    if (!p) return;
    // A reference into the macro memory, so the assignment further down is what the next call for
    // this hand finds. Hand 1 uses slot 0 and hand 2 slot 1.
    uint32_t& remembered = macroMemory().hands[hand - 1];
    if (CItemObj* worn = p->Equipment(layer)) {
        CItemObj* pack = backpackOf(p);
        if (!pack) return;
        // The pick-up is recorded before the requests go out, and the pick-up request precedes the
        // drop because the item has to be held before it can be put into the pack.
        CObjectManager::RecordPickUp(worn, 0);
        sendPickUp(worn->serial());
        uint8_t bytes[16];
        PacketBuffer drop(bytes);
        PacketManager::BuildDropItem(drop, worn->serial(), 0xFFFF, 0xFFFF, 0, pack->serial());
        sendPacket(drop);
        // Stored only after the requests were sent; when there is no backpack the function has
        // already returned and the earlier memory stays.
        remembered = worn->serial();
        return;
    }
    if (remembered == 0) {
        systemLine("You must first disarm a weapon in order to arm one.");
        return;
    }
    // The item may not be known to the client at this moment. Then only the local record is
    // skipped; both requests still go out with the remembered serial.
    if (CItemObj* item = CObjectManager::FindObject(remembered)) CObjectManager::RecordPickUp(item, 0);
    sendPickUp(remembered);
    uint8_t bytes[16];
    PacketBuffer equip(bytes);
    PacketManager::BuildEquipItem(equip, remembered, uint8_t(layer), p->serial());
    sendPacket(equip);
}

void toggleOption(BoolOption option) { Option(option) = Option(option) ? 0 : 1; }

// ---- The files ----

// The file of the character's folder when names are known and the file opens, else the
// working folder's.
std::FILE* openMacroFile() {
    std::FILE* file = nullptr;
    // The character's own file has priority; a character without one falls back to the shared
    // file, so it starts with those macros.
    if (ConfigCharacterNamesSet()) file = FileManager::open(PerCharacterConfigPath(MACRO_FILE).c_str(), "rb");
    if (!file) file = FileManager::open(MACRO_FILE, "rb");
    return file;
}

// The key name and flags of a key line: scanning back from its end over blanks, the last three
// '0' or '1' characters are the flags, and the name is the text before the blank in front of
// them. False when the line has no such three at its end.
bool parseKeyLine(const std::string& line, std::string& name, int32_t flags[3]) {
    // Scanning from the end lets key names contain blanks and digits. For "Num 1 1 0 1" the scan
    // fills flags[2] with 1, flags[1] with 0 and flags[0] with 1, then stops at index 6, leaving
    // "Num 1" as the name.
    int found = 0;
    size_t first = 0;
    for (size_t i = line.size(); i > 0 && found < 3; --i) {
        const char c = line[i - 1];
        if (isBlank(c)) continue;
        if (c != '0' && c != '1') return false;
        flags[2 - found] = c == '1' ? 1 : 0;
        first = i - 1;
        ++found;
    }
    // Requires a blank directly before the first flag. Only that one blank is cut from the name,
    // so extra blanks would stay in it and keep it from matching the key table.
    if (found < 3 || first == 0 || !isBlank(line[first - 1])) return false;
    name = line.substr(0, first - 1);
    return !name.empty();
}

int keyNameIndex(const std::string& name) {
    // Unnamed keys are passed over, and when two scan codes share a name the lower one wins.
    for (int i = 0; i < KEY_NAME_COUNT; ++i)
        if (!g_keyNames[i].empty() && g_keyNames[i] == name) return i;
    return -1;
}

// Passes over the lines up to and with the next one that begins with '#'.
void skipBlock(std::FILE* file, int& lineNumber) {
    while (!std::feof(file)) {
        const char* line = ReadConfigLine(file);
        // Counts into the caller's number, so later warnings still name the right line after a
        // block is skipped.
        ++lineNumber;
        if (line[0] == '#') return;
    }
}

}  // namespace

// A replaceable source of spell texts. It may be null, and readers check for that; a null or empty
// text marks the end of the table.
const char* (*SpellTableText)(int index) = spellbookText;

const char* MacroTypeName(int32_t type) {
    // Returns null for 0 and for numbers past the last type, so callers must test before using the
    // text.
    return type >= 1 && type <= MACRO_TYPE_COUNT ? TYPE_NAMES[type - 1] : nullptr;
}
const char* MacroWindowName(int32_t window) {
    return window >= 0 && window < MACRO_WINDOW_COUNT ? WINDOW_NAMES[window] : nullptr;
}
const char* MacroDirectionName(int32_t direction) {
    return direction >= 0 && direction < 8 ? DIRECTION_NAMES[direction] : nullptr;
}

// The single place that decides what kind of argument a type carries. Parser, formatter and the
// options rows all switch on it, so a type moved to another kind changes its file format and its
// control together. Delay is listed as text because its number is kept as typed and read only when
// it runs.
MacroArgument MacroArgumentOf(int32_t type) {
    switch (type) {
        case MACRO_SAY: case MACRO_EMOTE: case MACRO_WHISPER: case MACRO_YELL: case MACRO_DELAY:
            return MacroArgument::Text;
        case MACRO_WALK: return MacroArgument::Direction;
        case MACRO_OPEN: case MACRO_CLOSE: case MACRO_MINIMIZE: case MACRO_MAXIMIZE: return MacroArgument::Window;
        case MACRO_USE_SKILL: return MacroArgument::Skill;
        case MACRO_CAST_SPELL: return MacroArgument::Spell;
        case MACRO_ARM_DISARM: return MacroArgument::Hand;
        default: return MacroArgument::None;
    }
}

std::string MacroSpellName(int index) {
    if (index < 0 || index >= SPELL_COUNT || !SpellTableText) return std::string();
    const char* text = SpellTableText(index);
    if (!text) return std::string();
    std::string name(text);
    // Cuts the text at the first '(' and then drops blanks left at the end, so "Name (words)"
    // becomes "Name". The file and the options list both use this short form.
    const size_t open = name.find('(');
    if (open != std::string::npos) name.erase(open);
    while (!name.empty() && isBlank(name.back())) name.pop_back();
    return name;
}

std::vector<CMacro>& MacroList() { return g_macros; }
std::array<std::string, KEY_NAME_COUNT>& KeyNames() { return g_keyNames; }
MacroPlayback& macroPlayback() { return g_playback; }

MacroMemory& macroMemory() {
    // One instance, created on first use. FreeMacros does not reset it, so the remembered hands,
    // skill and next target outlive a reload of the macros.
    static MacroMemory memory;
    return memory;
}

std::string MacroKeyName(uint32_t keyData) {
    // Bits 16 to 23 of the key data hold the scan code: 0x001E0000 gives 0x1E, so entry 30 of the
    // key names is used.
    const uint32_t scan = (keyData >> 16) & 0xFF;
    std::string name;
    if (scan < uint32_t(KEY_NAME_COUNT)) name = g_keyNames[scan];
    // Keys without a name in the file get one from the platform layer; bit 30 is masked out before
    // that lookup.
    if (name.empty()) name = kvp::keyNameFromKeyData(keyData & ~(1u << 30));
    if (name.size() > KEY_NAME_LIMIT) name.resize(KEY_NAME_LIMIT);
    return name;
}

// ---- Text form ----

void ParseMacroAction(const char* line, MacroAction& action) {
    // Resetting first means that a blank line or an unknown name leaves an action without a type,
    // not the remains of an earlier one.
    action = MacroAction{};
    const std::vector<std::string> words = wordsOf(line);
    if (words.empty()) return;
    const int index = indexOf(TYPE_NAMES, MACRO_TYPE_COUNT, words[0]);
    if (index < 0) return;
    action.type = index + 1;
    // Words are joined again with single blanks, so "Say  a   b" keeps the text "a b". Skills and
    // spells are compared against this whole remainder because their names can hold several words.
    const std::string rest = joinFrom(words, 1);
    const std::string next = words.size() > 1 ? words[1] : std::string();
    switch (MacroArgumentOf(action.type)) {
        case MacroArgument::Text: action.text = rest.substr(0, MACRO_TEXT_LIMIT); break;
        // An unknown or absent direction gives -1 from indexOf, which becomes 0, the entry "NW".
        // Window names below are treated the same way and fall back to "Configuration".
        case MacroArgument::Direction: action.number = std::max(0, indexOf(DIRECTION_NAMES, 8, next)); break;
        case MacroArgument::Window:
            action.number = std::max(0, indexOf(WINDOW_NAMES, MACRO_WINDOW_COUNT, next));
            break;
        case MacroArgument::Skill: {
            const auto& names = SkillTable::names();
            for (int i = 0; i < SkillTable::count() && i < SkillTable::SKILL_COUNT; ++i)
                if (names[i].text[0] && rest == names[i].text) {
                    action.number = i;
                    break;
                }
            break;
        }
        case MacroArgument::Spell:
            for (int i = 0; i < SPELL_COUNT; ++i) {
                const char* text = SpellTableText ? SpellTableText(i) : nullptr;
                // The table ends at its first empty text, so entries after a gap are not reached.
                if (!text || !text[0]) break;
                if (rest == MacroSpellName(i)) {
                    action.number = i;
                    break;
                }
            }
            break;
        // Anything other than "LeftHand", in whatever case, is taken as the right hand, including
        // a missing word.
        case MacroArgument::Hand: action.number = equalsNoCase(next, "LeftHand") ? 1 : 2; break;
        case MacroArgument::None: break;
    }
}

// Writes the line ParseMacroAction reads. The blank after the name is always added, so an action
// without argument ends in one, as in "Bow "; the parser drops it when splitting words.
std::string FormatMacroAction(const MacroAction& action) {
    const char* name = MacroTypeName(action.type);
    std::string out = name ? name : "";
    out += ' ';
    switch (MacroArgumentOf(action.type)) {
        case MacroArgument::Text: out += action.text; break;
        case MacroArgument::Direction: {
            const char* d = MacroDirectionName(action.number);
            out += d ? d : "";
            break;
        }
        case MacroArgument::Window: {
            const char* w = MacroWindowName(action.number);
            out += w ? w : "";
            break;
        }
        case MacroArgument::Skill:
            if (action.number >= 0 && action.number < SkillTable::SKILL_COUNT)
                out += SkillTable::names()[action.number].text;
            break;
        case MacroArgument::Spell: out += MacroSpellName(action.number); break;
        case MacroArgument::Hand: out += action.number == 1 ? "LeftHand" : "RightHand"; break;
        case MacroArgument::None: break;
    }
    return out;
}

// ---- Files ----

void CApp::LoadMacros() {
    g_macros.clear();
    // Comes ahead of the action lines because UseSkill arguments are matched against the skill
    // table's names while parsing.
    if (SkillTable::count() != 0) LoadSkillNames();

    for (std::string& name : g_keyNames) name.clear();
    if (std::FILE* names = FileManager::open(KEY_NAME_FILE, "rb")) {
        // Line order is the key: the first line names scan code 0, the second scan code 1. Reading
        // past the end yields empty text, so a short file leaves the remaining keys unnamed.
        for (int i = 0; i < KEY_NAME_COUNT; ++i) g_keyNames[i] = ReadConfigLine(names);
        FileManager::close(names);
    }

    std::FILE* file = openMacroFile();
    if (!file) return;
    int lineNumber = 0;
    while (!std::feof(file)) {
        // Copied into a string because ReadConfigLine reuses one buffer and would overwrite the
        // line on the next read.
        const std::string line = ReadConfigLine(file);
        ++lineNumber;
        // Empty lines and stray separators stand between macros.
        if (line.empty() || line[0] == '#') continue;
        std::string name;
        int32_t flags[3] = {0, 0, 0};
        if (!parseKeyLine(line, name, flags)) {
            KVReport::warning("CApp::LoadMacros: line %d is not a key line with three 0/1 flags; its macro is "
                              "skipped.\n", lineNumber);
            skipBlock(file, lineNumber);
            continue;
        }
        const int scan = keyNameIndex(name);
        if (scan < 0) {
            KVReport::warning("CApp::LoadMacros: line %d names a key that \"%s\" does not list; its macro is "
                              "skipped.\n", lineNumber, KEY_NAME_FILE);
            skipBlock(file, lineNumber);
            continue;
        }
        CMacro macro;
        macro.virtualKey = kvp::vkFromScanCode(uint8_t(scan));
        // Only the scan code is rebuilt, shifted to where MacroKeyName looks for it. Scan code 30
        // becomes 0x001E0000.
        macro.keyData = uint32_t(scan) << 16;
        // The file order is ctrl, alt, shift, and SaveMacros must write the same order.
        macro.ctrl = flags[0];
        macro.alt = flags[1];
        macro.shift = flags[2];
        while (!std::feof(file)) {
            const char* actionLine = ReadConfigLine(file);
            ++lineNumber;
            // The separator is tested before the end of the file because reading the last line can
            // already set that flag. The second test then keeps the empty read at the end from
            // being stored as an action.
            if (actionLine[0] == '#') break;
            if (std::feof(file)) break;
            if (macro.actionCount >= MACRO_ACTION_LIMIT) {
                KVReport::warning("CApp::LoadMacros: line %d: a macro keeps %d actions; this one is dropped.\n",
                                  lineNumber, MACRO_ACTION_LIMIT);
                // Reading goes on past the limit so that the block's separator is still found;
                // leaving the loop here would make the surplus actions look like key lines.
                continue;
            }
            // The slot is taken even when the line names no known action. Such an entry has no
            // type and playback simply steps over it.
            ParseMacroAction(actionLine, macro.actions[size_t(macro.actionCount++)]);
        }
        g_macros.push_back(macro);
    }
    FileManager::close(file);
}

bool CApp::SaveMacros() {
    // All text is assembled before any file is touched. A macro on F1 with ctrl held starts with
    // "F1 1 0 0", followed by one line per action and the separator.
    std::string bytes;
    for (const CMacro& m : g_macros) {
        bytes += MacroKeyName(m.keyData) + ' ' + std::to_string(m.ctrl) + ' ' + std::to_string(m.alt) + ' ' +
                 std::to_string(m.shift) + "\r\n";
        for (int i = 0; i < m.actionCount && i < MACRO_ACTION_LIMIT; ++i)
            bytes += FormatMacroAction(m.actions[size_t(i)]) + "\r\n";
        bytes += std::string(SEPARATOR) + "\r\n";
    }
    if (ConfigCharacterNamesSet()) {
        const std::string path = PerCharacterConfigPath(MACRO_FILE);
        // If the character's folder does not exist or the file cannot be replaced, saving goes on
        // to the working folder, the same second choice openMacroFile makes when loading.
        if (ConfigFolderExists(path.c_str()) && ReplaceConfigFile(path.c_str(), bytes)) return true;
    }
    if (ReplaceConfigFile(MACRO_FILE, bytes)) return true;
    KVReport::error("CApp::SaveMacros: cannot open file 'macros.txt' for writing.\n");
    return false;
}

void FreeMacros() {
    g_macros.clear();
    for (std::string& name : g_keyNames) name.clear();
    // Also stops a running macro, whose index would otherwise refer to a list that is now empty.
    g_playback = MacroPlayback{};
}

// ---- Playback ----

bool FindMacro(uint32_t virtualKey, bool ctrl, bool alt, bool shift, int& index) {
    for (size_t i = 0; i < g_macros.size(); ++i) {
        const CMacro& m = g_macros[i];
        // The modifiers must match exactly, so a macro on F1 does not answer to ctrl+F1. With
        // duplicates the first in the list wins, and index is left untouched when nothing matches.
        if (m.virtualKey == virtualKey && (m.ctrl != 0) == ctrl && (m.alt != 0) == alt && (m.shift != 0) == shift) {
            index = int(i);
            return true;
        }
    }
    return false;
}

void StartMacro(int index) {
    // A second start does not replace or restart the running macro, and the index passed in is
    // ignored. It only ends a current delay or target wait, so the next update goes straight to
    // the next action.
    if (g_playback.running) {
        g_playback.delay = false;
        g_playback.delayCounter = 0;
        g_playback.waitForTarget = 0;
        return;
    }
    if (index < 0 || size_t(index) >= g_macros.size()) return;
    g_playback.current = index;
    g_playback.next = 0;
    g_playback.running = true;
}

void UpdateMacroPlayback() {
    // The frame step's order is checked by its notes.
    CallRecord::note("UpdateMacroPlayback");
    MacroPlayback& p = g_playback;
    // Checked before running, because a delay as the last action leaves running false while it
    // still counts. A macro started during that time waits until the delay is over.
    if (p.delay) {
        // The call that ends the delay performs no action. With length 5, calls one to five count
        // up, the sixth clears the delay, and the seventh runs the next action. Zero or a negative
        // length ends on the first call.
        if (++p.delayCounter > p.delayLength) {
            p.delayCounter = 0;
            p.delay = false;
        }
        return;
    }
    if (!p.running) return;
    // The list may have been replaced or shortened since the macro was started.
    if (p.current < 0 || size_t(p.current) >= g_macros.size()) {
        p.running = false;
        return;
    }
    if (p.waitForTarget != 0) {
        // The counter starts at 1 when the wait begins, so without a target cursor it passes 100
        // on the hundredth call. Either way the wait ends without stopping the macro, and the next
        // action follows one call later.
        if (++p.waitForTarget > WAIT_FOR_TARGET_LIMIT) p.waitForTarget = 0;
        if (CApp::targeting) p.waitForTarget = 0;
        return;
    }
    // The action may replace the list (a window's Apply): the macro is taken again afterwards.
    const CMacro macro = g_macros[size_t(p.current)];
    // Only an action that reports 1 advances the position; otherwise the same one is tried again
    // on the next call. Counting from zero failures, the eleventh ends the macro.
    if (RunMacroAction(macro, p.next) == 1) {
        ++p.next;
    } else if (++p.failures > FAILURE_LIMIT) {
        p.running = false;
        p.failures = 0;
    }
    // Compares with the copy taken before the action, so a list changed by the action cannot
    // disturb this test. A macro without actions also ends here, since its first step counts as
    // done.
    if (p.next >= macro.actionCount) p.running = false;
}

// Performs one action and returns 1 when playback may move on, even if the action had nothing to
// do. Only LastTarget without a target cursor returns 0.
int RunMacroAction(const CMacro& macro, int index) {
    // Positions outside the macro count as done, so playback steps past them and ends.
    if (index < 0 || index >= macro.actionCount || index >= MACRO_ACTION_LIMIT) return 1;
    const MacroAction& a = macro.actions[size_t(index)];
    // Actions that need a character check this and are skipped outside the world, still returning
    // 1. Others, such as Delay and WaitForTarg, work without it.
    const bool inWorld = InGame != 0;
    switch (a.type) {
        case MACRO_SAY: if (inWorld) sendSpeech(a, SPEECH_SAY); break;
        case MACRO_EMOTE: if (inWorld) sendSpeech(a, SPEECH_EMOTE); break;
        case MACRO_WHISPER: if (inWorld) sendSpeech(a, SPEECH_WHISPER); break;
        case MACRO_YELL: if (inWorld) sendSpeech(a, SPEECH_YELL); break;
        case MACRO_WALK:
            if (!inWorld) break;
            // Following is ended first, so that it does not go on steering the character along
            // with the step requested here.
            if (WalkManager::State().following) {
                if (CPlayerMobile* p = player()) p->AddOverheadText("Stopped following.", 0, 3, 0, false);
                WalkManager::State().following = 0;
            }
            WalkManager::RequestStep(a.number, -1, 1);
            break;
        case MACRO_WAR_PEACE: if (inWorld) CApp::SetWarMode(-1); break;
        case MACRO_PASTE: PasteClipboardText(); break;
        case MACRO_OPEN: if (inWorld) openWindow(a.number); break;
        case MACRO_CLOSE:
            if (!inWorld) break;
            if (CGump* g = findWindow(a.number)) g->Close();
            break;
        case MACRO_MINIMIZE:
            if (!inWorld) break;
            if (CGump* g = findWindow(a.number)) g->Minimize();
            break;
        case MACRO_MAXIMIZE:
            if (!inWorld) break;
            if (CGump* g = findWindow(a.number)) g->Restore();
            break;
        case MACRO_OPEN_DOOR: if (inWorld) CApp::SendTextAction(TEXT_OPEN_DOOR, ""); break;
        case MACRO_USE_SKILL:
            // The text is the skill number followed by " 0", so skill 21 is sent as "21 0".
            if (inWorld) CApp::SendTextAction(TEXT_USE_SKILL, (std::to_string(a.number) + " 0").c_str());
            break;
        case MACRO_LAST_SKILL:
            // A negative number means no skill has been used yet; then nothing is sent.
            if (inWorld && macroMemory().lastSkill >= 0)
                CApp::SendTextAction(TEXT_USE_SKILL, (std::to_string(macroMemory().lastSkill) + " 0").c_str());
            break;
        case MACRO_CAST_SPELL:
            // Spells count from 0 in the macro and from 1 in the request, so the first spell is
            // sent as "1".
            if (inWorld) CApp::SendTextAction(TEXT_CAST_SPELL, std::to_string(a.number + 1).c_str());
            break;
        case MACRO_LAST_SPELL:
            if (inWorld && LastCastSpell >= 0)
                CApp::SendTextAction(TEXT_CAST_SPELL, std::to_string(LastCastSpell + 1).c_str());
            break;
        case MACRO_LAST_OBJECT:
            if (!inWorld) break;
            // The object is looked up by serial each time, because it may have gone since it was
            // last used.
            if (CItemObj* obj = CObjectManager::FindObject(CObjectManager::LastUsedSerial()))
                CObjectManager::UseObject(obj);
            break;
        case MACRO_BOW: if (inWorld) CApp::SendTextAction(TEXT_ACTION, "bow"); break;
        case MACRO_SALUTE: if (inWorld) CApp::SendTextAction(TEXT_ACTION, "salute"); break;
        case MACRO_QUIT_GAME: if (inWorld) quitQuestion(); break;
        case MACRO_ALL_NAMES: if (inWorld) allNames(); break;
        case MACRO_LAST_TARGET: if (inWorld) return lastTarget(); break;
        case MACRO_TARGET_SELF: if (inWorld) targetSelf(); break;
        case MACRO_ARM_DISARM: if (inWorld) armDisarm(a.number); break;
        // Any value other than 0 means waiting, so the counter starts at 1; the update function
        // does the counting.
        case MACRO_WAIT_FOR_TARGET: g_playback.waitForTarget = 1; break;
        case MACRO_TARGET_NEXT: targetNext(); break;
        case MACRO_ATTACK_LAST:
            // All bits set stands for no last target; the request is built only for another
            // serial.
            if (CApp::lastTarget.serial == 0xFFFFFFFFu) {
                systemLine("You have no last target set.");
            } else {
                uint8_t bytes[8];
                PacketBuffer packet(bytes);
                PacketManager::BuildAttackRequest(packet, CApp::lastTarget.serial);
                sendPacket(packet);
            }
            break;
        case MACRO_DELAY:
            // Only sets up the delay. The position still advances after this action, and the
            // following updates count before the next one runs.
            g_playback.delayLength = parseDelay(a.text);
            g_playback.delay = true;
            g_playback.delayCounter = 0;
            break;
        case MACRO_CIRCLE_TRANS:
            toggleOption(BoolOption::UseCircleTrans);
            DirtyRect_FullScreen();
            break;
        case MACRO_CLOSE_GUMPS: CGumpManager::CloseClosable(); break;
        case MACRO_ALWAYS_RUN:
            toggleOption(BoolOption::AlwaysRun);
            // Reads the option after the toggle, so the message tells the new state.
            systemLine(Option(BoolOption::AlwaysRun) ? "Always Run is now on." : "Always Run is now off.");
            break;
        case MACRO_SAVE_DESKTOP:
            CGumpManager::SaveDesktop();
            systemLine("Done saving desktop.");
            break;
        case MACRO_KILL_GUMP_OPEN:
            CGumpManager::ClearDesktopQueue();
            systemLine("Cancelled opening containers.");
            break;
        case MACRO_WRES_DISARM: PacketManager::SendExtended09(); break;
        case MACRO_WRES_STUN: PacketManager::SendExtended0A(); break;
        default: break;
    }
    return 1;
}

void QuitGameConfirmed() {
    // The desktop is saved while its windows still exist; after CloseAllGumps there would be no
    // layout left to store.
    CGumpManager::SaveDesktop();
    CApp::ResetWorld();
    CGumpManager::CloseAllGumps();
    std::exit(0);
}

void ConnectMacroLinks() {
    // Gives the display side its two entry points: look up a macro by key and modifiers, then
    // start it by the number found.
    DisplayLinks& links = Links();
    links.findMacro = [](uint16_t virtualKey, bool ctrl, bool alt, bool shift, int& number) {
        return FindMacro(virtualKey, ctrl, alt, shift, number);
    };
    links.startMacro = StartMacro;
}

namespace {
// The line buffer of ReadConfigLine: 255 characters and the terminator.
constexpr int CONFIG_LINE_SIZE = 256;
// Shared by all reads, so a returned line is valid only until the next ReadConfigLine call.
char g_configLine[CONFIG_LINE_SIZE];
}  // namespace

const char* ReadConfigLine(std::FILE* file) {
    // Stays 0 for a null file or at the end of the file, so callers get an empty string and never
    // null. They must use feof to tell the end from an empty line.
    int length = 0;
    if (file != nullptr) {
        // An int, so that a byte of 0xFF in the file is not mistaken for EOF.
        int c;
        // Characters past the 255th are read and dropped, so a line of 300 gives its first 255 and
        // the next call starts on the following line.
        while ((c = std::fgetc(file)) != EOF && c != '\r' && c != '\n')
            if (length < CONFIG_LINE_SIZE - 1) g_configLine[length++] = char(c);
        // The other character of a CR LF or LF CR pair belongs to this line end; anything else
        // (the end of the file included, whose flag stays set) is left for the next line.
        if (c != EOF) {
            // For "A\r\n" the '\n' is swallowed with the '\r'. For "\n\nB" the second '\n' is not
            // the partner of the first and is put back, so the empty line between is still
            // returned and line counts stay right.
            const int next = std::fgetc(file);
            if (next != EOF && next != (c == '\r' ? '\n' : '\r')) std::ungetc(next, file);
        }
    }
    g_configLine[length] = '\0';
    return g_configLine;
}
