// The macros: keys bound to lists of up to ten actions. The module keeps the macro list, reads
// it from and writes it to "macros.txt", reads the key names of "keynames.txt", plays a started
// macro one action per world tick and keeps the small memory the actions replay (last spell,
// last skill, the next-target cursor, what each hand took off).
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Readers of the files keep at most this many actions per macro, texts of this many characters
// and key names for scan codes 0 .. KEY_NAME_COUNT - 1.
constexpr int MACRO_ACTION_LIMIT = 10;
constexpr int MACRO_TEXT_LIMIT = 127;
constexpr int KEY_NAME_COUNT = 89;

// The action types: the rows of the action table, numbered from 1 (0 is no action).
enum MacroType : int32_t {
    MACRO_NONE = 0,
    MACRO_SAY, MACRO_EMOTE, MACRO_WHISPER, MACRO_YELL, MACRO_WALK, MACRO_WAR_PEACE, MACRO_PASTE, MACRO_OPEN,
    MACRO_CLOSE, MACRO_MINIMIZE, MACRO_MAXIMIZE, MACRO_OPEN_DOOR, MACRO_USE_SKILL, MACRO_LAST_SKILL,
    MACRO_CAST_SPELL, MACRO_LAST_SPELL, MACRO_LAST_OBJECT, MACRO_BOW, MACRO_SALUTE, MACRO_QUIT_GAME,
    MACRO_ALL_NAMES, MACRO_LAST_TARGET, MACRO_TARGET_SELF, MACRO_ARM_DISARM, MACRO_WAIT_FOR_TARGET,
    MACRO_TARGET_NEXT, MACRO_ATTACK_LAST, MACRO_DELAY, MACRO_CIRCLE_TRANS, MACRO_COMMAND, MACRO_CLOSE_GUMPS,
    MACRO_ALWAYS_RUN, MACRO_SAVE_DESKTOP, MACRO_KILL_GUMP_OPEN, MACRO_WRES_DISARM, MACRO_WRES_STUN,
    MACRO_TYPE_COUNT = MACRO_WRES_STUN,
};

// The windows Open, Close, Minimize and Maximize name, by number.
enum MacroWindow : int32_t {
    MACRO_WINDOW_CONFIGURATION, MACRO_WINDOW_PAPERDOLL, MACRO_WINDOW_STATUS, MACRO_WINDOW_JOURNAL,
    MACRO_WINDOW_SKILLS, MACRO_WINDOW_SPELLBOOK, MACRO_WINDOW_CHAT, MACRO_WINDOW_BACKPACK, MACRO_WINDOW_OVERVIEW,
    MACRO_WINDOW_MAIL, MACRO_WINDOW_PARTY_MANIFEST, MACRO_WINDOW_PARTY_CHAT, MACRO_WINDOW_COUNT,
};

// The name of an action type as the file spells it (null outside 1 .. MACRO_TYPE_COUNT), the
// window names, the direction names (0 "NW" .. 7 "W") and the hand names (1 left, 2 right).
const char* MacroTypeName(int32_t type);
const char* MacroWindowName(int32_t window);
const char* MacroDirectionName(int32_t direction);
// Which argument an action type carries.
enum class MacroArgument { None, Text, Direction, Window, Skill, Spell, Hand };
MacroArgument MacroArgumentOf(int32_t type);

struct MacroAction {
    int32_t type = MACRO_NONE;
    int32_t number = 0;
    // The text argument of Say, Emote, Whisper, Yell and Delay (empty for none).
    std::string text;
    bool operator==(const MacroAction&) const = default;
};

struct CMacro {
    // The virtual key that starts it and its key data (the scan code shifted left by 16).
    uint32_t virtualKey = 0;
    uint32_t keyData = 0;
    int32_t ctrl = 0, alt = 0, shift = 0;
    int32_t actionCount = 0;
    std::array<MacroAction, MACRO_ACTION_LIMIT> actions{};
    bool operator==(const CMacro&) const = default;
};

// The live macro list, in file order (macro N is element N), and the key names by scan code.
std::vector<CMacro>& MacroList();
std::array<std::string, KEY_NAME_COUNT>& KeyNames();

// The name a key line carries for a key data word: the "keynames.txt" name of its scan code
// when the file gives one, else the system's name (bit 30 ignored), at most 19 characters.
std::string MacroKeyName(uint32_t keyData);

// The first macro of that key and modifier state; false when none is bound to it.
bool FindMacro(uint32_t virtualKey, bool ctrl, bool alt, bool shift, int& index);
// Starts macro index; while one runs, only its Delay and WaitForTarg waits end.
void StartMacro(int index);
// One world tick of the running macro.
void UpdateMacroPlayback();
// Runs action index of the macro: 1 done (also when there was nothing to do), 0 failed (tried
// again on the next tick).
int RunMacroAction(const CMacro& macro, int index);
// The text form of one action: parse a line into it, format it into a line.
void ParseMacroAction(const char* line, MacroAction& action);
std::string FormatMacroAction(const MacroAction& action);
// The quit question's yes: the desktop saved, the world reset, every window closed, the
// program's end with code 0.
void QuitGameConfirmed();
// Every macro and key name freed, the playback stopped.
void FreeMacros();

// The playback state.
struct MacroPlayback {
    bool running = false;
    int current = 0;
    int next = 0;
    int failures = 0;
    bool delay = false;
    int delayLength = 0;
    int delayCounter = 0;
    int waitForTarget = 0;
};
MacroPlayback& macroPlayback();

// The wait counter of the arm actions (world ticks), lowered by one each world tick while above 0.
extern int MacroActionWait;

// What the macros replay that other windows fill in. The last object is the object store's
// (CObjectManager::LastUsedSerial), the last spell the spellbook's (LastCastSpell) and the last
// target the application's (CApp::lastTarget).
struct MacroMemory {
    int lastSkill = -1;
    uint32_t nextTarget = 0;      // the mobile TargetNext chose last
    uint32_t hands[2] = {0, 0};  // the item each hand (1 left, 2 right) took off last
};
MacroMemory& macroMemory();

// The text of entry index (0 .. 63) of the spell table ("Name (Words)"), or null past its end:
// the spellbook's table unless a test sets another. The macros match and show spell names
// through it.
extern const char* (*SpellTableText)(int index);
// The spell's name: its text up to the blank before "(".
std::string MacroSpellName(int index);

// Reads one line of a text file opened through FileManager::open into the module's line
// buffer and returns it without its line end. A line ends at CR, LF or the end of the file;
// CR LF and LF CR form one line end, while a repeated CR or LF starts a new, empty line. At
// most 255 characters are kept; the rest of a longer line is passed over. At the end of the
// file the buffer is empty and the file's end flag is set (also when the end follows a line
// end). The buffer is overwritten by the next call.
const char* ReadConfigLine(std::FILE* file);

// The macro list's display links (the main window's key lookup and start).
void ConnectMacroLinks();
