/*
 * Keeps the program's options in memory and writes them back to the configuration files. Constant
 * tables hold names and defaults, and parallel arrays hold the current values under the same
 * index. Callers reach a value by enum through Option or by name through the Get and Set
 * functions; the setters also pass some values on to sound, music, the window and the popup help.
 * Saving reads the old file, drops its option lines and appends fresh ones from the arrays. The
 * accessors and save functions call ensure first, so the start values are in place.
 */
#include "app/ConfigOptions.h"

#include "app/ConfigFile.h"
#include "app/KVReport.h"
#include "app/UnicodeString.h"
#include "app/MainWindow.h"
#include "app/multcli.h"
#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "frontend/LoginState.h"
#include "world/CircleTrans.h"

#include <cstdio>
#include <cstring>
namespace {

constexpr int BOOL_COUNT = static_cast<int>(BoolOption::Count);
constexpr int RESTART_COUNT = static_cast<int>(RestartOption::Count);
constexpr int COLOR_COUNT = static_cast<int>(ColorOption::Count);
constexpr int INT_COUNT = static_cast<int>(IntOption::Count);
constexpr int FONT_COUNT = static_cast<int>(FontOption::Count);
constexpr int STRING_COUNT = static_cast<int>(StringOption::Count);

// The kind decides how a colour is saved: a HUE as a decimal number, a COLOR as "#rrggbb".
constexpr int HUE = 1;
constexpr int COLOR = 0;

// IsConfigOptionLine knows this line by its exact text. If the text changes, separators already in
// files are kept as ordinary lines and a second one is added below them.
const char* const SEPARATOR_LINE = ";------------------------------";

// startValue is what initialise loads, defaultValue what GetBoolConfigOptionDefault reports. They
// can differ: AssumePlayAsGhost starts at 1 while its default is 0.
struct BoolRow {
    const char* name;
    uint8_t defaultValue;
    uint8_t startValue;
};
// The row order must follow BoolOption, because an enum value is used directly as the index of the
// row and of g_bool. The other tables depend on their enums in the same way.
const BoolRow BOOL_ROWS[BOOL_COUNT] = {
    {"Sound", 1, 1}, {"Music", 1, 1}, {"Footsteps", 1, 1}, {"AllowPathfind", 1, 1},
    {"HoldTabForCombat", 1, 1}, {"OffsetGumps", 1, 1}, {"AutoArrangeMinimized", 1, 1},
    {"AssumePlayAsGhost", 0, 1}, {"UseCircleTrans", 0, 0}, {"ScaleBarkTimes", 1, 1},
    {"FrameSkipping", 0, 0}, {"NotorietyQuery", 1, 1}, {"ShowIntroAnim", 0, 0},
    {"OrderCacheOnStartup", 0, 0}, {"SaveJournal", 0, 0}, {"JournalSaveUnicode", 0, 0},
    {"RememberAcctPW", 0, 0}, {"GlobalQueue", 0, 0}, {"FilterPWOn", 0, 0}, {"ObscenityFilter", 1, 1},
    {"FullScreen", 0, 0}, {"UseToolTips", 1, 1}, {"PopupHelpEnabled", 1, 1}, {"PopupHelpSticky", 0, 0},
    {"PopupHelpPersistant", 1, 1}, {"TranslationServer", 0, 1}, {"TranslationServerAutomatic", 1, 1},
    {"ColoredLighting", 1, 1}, {"ShadedFonts", 0, 0}, {"ShowIncomingNames", 1, 1}, {"StatReport", 1, 1},
    {"DarkNights", 0, 0}, {"AlwaysRun", 0, 0}, {"NewbieDesktop", 0, 0}, {"TreeCanopies", 0, 0},
    {"Desolation", 1, 1}, {"CombatMusic", 1, 1},
};

// Options whose new value is held back as pending when set by name. By name they are reached with
// a "$" at the end, which the table leaves out.
struct RestartRow {
    const char* name;
    uint8_t defaultValue;
};
const RestartRow RESTART_ROWS[RESTART_COUNT] = {
    {"Sound8Bit", 0}, {"ReverseSpeakers", 0}, {"UnicodeSpeech", 0}, {"MouseThread", 1}, {"PageFlip", 1},
    {"GDIFullScreen", 0}, {"Use565", 0}, {"EnableMessenger", 1}, {"KVMessengerPing", 1},
};

// A colour is saved when it differs from defaultValue, not from startValue. PartyMessageColor
// starts at 368 with default 144, so it is written even if nobody changed it.
struct ColorRow {
    const char* name;
    int kind;
    int32_t defaultValue;
    int32_t startValue;
};
// COLOR values hold five bits each of red, green and blue, red highest; HUE values are plain
// numbers.
const ColorRow COLOR_ROWS[COLOR_COUNT] = {
    {"ChatColorInput", COLOR, 0x7BDE, 0x7BDE},
    {"ChatColorMenuOption", COLOR, 0x7FE0, 0x7FE0},
    {"ChatColorName", COLOR, 0x3DE0, 0x3DE0},
    {"ChatColorText", COLOR, 0x7FE0, 0x7FE0},
    {"ChatColorMutedName", COLOR, 0x000F, 0x000F},
    {"ChatColorMutedText", COLOR, 0x001F, 0x001F},
    {"ChatColorOpsName", COLOR, 0x3C0F, 0x3C0F},
    {"ChatColorOpsText", COLOR, 0x7C1F, 0x7C1F},
    {"ChatColorSelfName", COLOR, 0x3DEF, 0x3DEF},
    {"ChatColorSelfText", COLOR, 0x7FFF, 0x7FFF},
    {"ChatColorSystemMessage", COLOR, 0x03E0, 0x03E0},
    {"ChatColorTextBackground", COLOR, 0, 0},
    {"ChatColorInputBackground", COLOR, 0, 0},
    {"ChatColorUserListBackground", COLOR, 0, 0},
    {"ChatColorConferenceMenuBackground", COLOR, 0x0C63, 0x0C63},
    {"ChatColorCommandMenuBackground", COLOR, 0x0C63, 0x0C63},
    {"ChatColorDialogBackground", COLOR, 0, 0},
    {"ToolTipTextColor", COLOR, 0x7FFF, 0x7FFF},
    {"HighlightColorInnocent", HUE, 89, 89},
    {"HighlightColorFriend", HUE, 63, 63},
    {"HighlightColorCanAttack", HUE, 946, 946},
    {"HighlightColorCriminal", HUE, 946, 946},
    {"HighlightColorEnemy", HUE, 144, 144},
    {"HighlightColorMurderer", HUE, 34, 34},
    {"PopupHelpTextColor", COLOR, 0x7FFF, 0x7FFF},
    {"PartyMessageColor", HUE, 144, 368},
};

struct NumberRow {
    const char* name;
    int32_t defaultValue;
};
const NumberRow INT_ROWS[INT_COUNT] = {
    {"SkillReportDiff", 1}, {"SoundVol", 255}, {"MusicVol", 255}, {"BarkTimeModifier", 100},
    {"CircleTransRadius", 64}, {"ToolTipPreDelay", 1000}, {"PopupHelpPreDelay", 1000}, {"ObjectUpdateRange", 18},
};
const NumberRow FONT_ROWS[FONT_COUNT] = {
    {"ChatFontNumber", 2}, {"BarkFontNumber", 0}, {"PopupHelpTextFont", 1}, {"ToolTipFont", 1},
};

struct StringRow {
    const char* name;
    const char* defaultValue;
};
const StringRow STRING_ROWS[STRING_COUNT] = {
    {"FullScreenRes", "640x480"}, {"GamePlayWindowSize", "640x480"}, {"Language", "English"},
};

uint8_t g_bool[BOOL_COUNT];
uint8_t g_restart[RESTART_COUNT];
// g_restartPending[i] counts only while this flag is 1; g_restart[i] keeps the value in use.
uint8_t g_restartPendingFlag[RESTART_COUNT];
uint8_t g_restartPending[RESTART_COUNT];
int32_t g_color[COLOR_COUNT];
int32_t g_int[INT_COUNT];
int32_t g_font[FONT_COUNT];
// The extra byte is for the closing zero.
char g_string[STRING_COUNT][STRING_OPTION_LENGTH + 1];
bool g_initialised = false;

// Also resets what is kept outside the arrays: the restart mark, the popup help settings and the
// tooltip font. Pending restart choices are dropped.
void initialise() {
    for (int i = 0; i < BOOL_COUNT; ++i) g_bool[i] = BOOL_ROWS[i].startValue;
    for (int i = 0; i < RESTART_COUNT; ++i) {
        g_restart[i] = RESTART_ROWS[i].defaultValue;
        g_restartPendingFlag[i] = 0;
        g_restartPending[i] = 0;
    }
    for (int i = 0; i < COLOR_COUNT; ++i) g_color[i] = COLOR_ROWS[i].startValue;
    for (int i = 0; i < INT_COUNT; ++i) g_int[i] = INT_ROWS[i].defaultValue;
    for (int i = 0; i < FONT_COUNT; ++i) g_font[i] = FONT_ROWS[i].defaultValue;
    for (int i = 0; i < STRING_COUNT; ++i) {
        std::memset(g_string[i], 0, sizeof g_string[i]);
        // strncpy adds no zero when the text fills the count; the memset before it leaves the last
        // byte zero.
        std::strncpy(g_string[i], STRING_ROWS[i].defaultValue, STRING_OPTION_LENGTH);
    }
    ConfigRestartMark = 0;
    PopupHelp = PopupHelpSettings();
    ToolTipFontSlot = 1;
    g_initialised = true;
}

void ensure() {
    if (!g_initialised) initialise();
}

// A 16-bit name equals an 8-bit table name exactly.
bool sameName(std::u16string_view name, const char* row) {
    size_t i = 0;
    for (; row[i]; ++i) {
        // The cast keeps a byte above 0x7F from becoming negative before it is compared with a
        // 16-bit unit.
        if (i >= name.size() || name[i] != static_cast<unsigned char>(row[i])) return false;
    }
    // Refuses a name that goes on after the row ends: "SoundVol" matches the five letters of
    // "Sound", but 5 is not 8.
    return i == name.size();
}

template <class Row, size_t N>
int findRow(const Row (&rows)[N], std::u16string_view name) {
    for (size_t i = 0; i < N; ++i)
        if (sameName(name, rows[i].name)) return static_cast<int>(i);
    return -1;
}

// Returns the row index or -1. A null name gives -1, and so does an empty one, since its first
// character, the zero, starts no row.
template <class Row, size_t N>
int findRow8(const Row (&rows)[N], const char* name, bool ignoreCase) {
    if (!name) return -1;
    // Every line of a file is looked up in every table: the first letter turns most rows away.
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    const char first = lower(name[0]);
    for (size_t i = 0; i < N; ++i) {
        if (ignoreCase ? lower(rows[i].name[0]) != first : rows[i].name[0] != name[0]) continue;
        const bool same = ignoreCase ? EqualNoCase(name, rows[i].name) : std::strcmp(name, rows[i].name) == 0;
        if (same) return static_cast<int>(i);
    }
    return -1;
}

// Table B by a name that ends with "$".
int findRestartRow(std::u16string_view name) {
    // Without the "$" a restart option is not found here: "MouseThread$" gives its row,
    // "MouseThread" gives -1.
    if (name.empty() || name.back() != u'$') return -1;
    return findRow(RESTART_ROWS, name.substr(0, name.size() - 1));
}

// The value the user last chose. Lookups by name and the saved file use it, while
// Option(RestartOption) goes on giving the value in use.
uint8_t restartCurrent(int i) { return g_restartPendingFlag[i] ? g_restartPending[i] : g_restart[i]; }

// The length limit matters to SetSavedRadioConfigOption, which copies the result into a g_string
// entry without another check. Units from 0x80 up become '?'.
std::string toNarrow(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) {
        if (out.size() >= static_cast<size_t>(STRING_OPTION_LENGTH)) break;
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
    return out;
}

bool sameNarrow(std::u16string_view name, const char* text) { return sameName(name, text); }

// Appends the option lines that follow the separator.
void appendOptionLines(std::string& out, bool skipRememberAcctPW) {
    char line[700];
    // On/off options are written whatever their value; the groups below are written only when they
    // differ from their defaults, so a value put back to its default disappears from the file.
    for (int i = 0; i < BOOL_COUNT; ++i) {
        if (skipRememberAcctPW && static_cast<BoolOption>(i) == BoolOption::RememberAcctPW) continue;
        std::snprintf(line, sizeof line, "%s=%s\r\n", BOOL_ROWS[i].name, g_bool[i] ? "on" : "off");
        out += line;
    }
    for (int i = 0; i < RESTART_COUNT; ++i) {
        const uint8_t value = restartCurrent(i);
        // Compared as on or off, so a stored 2 equals a default of 1.
        if ((value != 0) == (RESTART_ROWS[i].defaultValue != 0)) continue;
        std::snprintf(line, sizeof line, "%s=%s\r\n", RESTART_ROWS[i].name, value ? "on" : "off");
        out += line;
    }
    for (int i = 0; i < COLOR_COUNT; ++i) {
        const int32_t value = g_color[i];
        if (value == COLOR_ROWS[i].defaultValue) continue;
        if (COLOR_ROWS[i].kind == HUE) {
            std::snprintf(line, sizeof line, "%s=%d\r\n", COLOR_ROWS[i].name, value);
        } else {
            // Widens each five-bit part to eight bits with the low three bits zero. 0x7FE0 gives
            // red 0xF8, green 0xF8 and blue 0, written as "#f8f800".
            std::snprintf(line, sizeof line, "%s=#%02x%02x%02x\r\n", COLOR_ROWS[i].name, (value >> 7) & 0xF8,
                          (value >> 2) & 0xF8, (value & 0x1F) << 3);
        }
        out += line;
    }
    for (int i = 0; i < INT_COUNT; ++i) {
        if (g_int[i] == INT_ROWS[i].defaultValue) continue;
        std::snprintf(line, sizeof line, "%s=%d\r\n", INT_ROWS[i].name, g_int[i]);
        out += line;
    }
    for (int i = 0; i < FONT_COUNT; ++i) {
        if (g_font[i] == FONT_ROWS[i].defaultValue) continue;
        std::snprintf(line, sizeof line, "%s=%d\r\n", FONT_ROWS[i].name, g_font[i]);
        out += line;
    }
    for (int i = 0; i < STRING_COUNT; ++i) {
        if (std::strcmp(g_string[i], STRING_ROWS[i].defaultValue) == 0) continue;
        // Text values can be longer than the line buffer: join them whole.
        out += STRING_ROWS[i].name;
        out += '=';
        out += g_string[i];
        out += "\r\n";
    }
}

bool isPasswordDirective(const std::string& name) {
    return EqualNoCase(name.c_str(), "AcctPassword") || EqualNoCase(name.c_str(), "Password") ||
           EqualNoCase(name.c_str(), "FilterPassword");
}

bool isRememberDirective(const std::string& name) {
    return EqualNoCase(name.c_str(), "RememberAcctPW") || EqualNoCase(name.c_str(), "NumPassTries");
}

}  // namespace

// Builds the new file text: the old lines that are not options, the separator, then the current
// options. It reads the arrays without calling ensure, so the caller must have done that;
// otherwise zeros and empty texts would be written.
std::string RebuildConfigText(const std::string& old, bool skipRememberLines, const char* stripLog) {
    std::vector<std::string> kept;
    kept.reserve(8);
    for (const ConfigLine& l : SplitConfigLines(old)) {
        const std::string text = old.substr(l.start, l.end - l.start);
        // Option lines go wherever they stand in the file, since fresh ones are appended below;
        // keeping them would give an option two lines.
        if (!IsConfigOptionLine(text.c_str())) kept.push_back(text);
    }
    // A file whose last line has a line end yields no empty line for it; one without yields
    // its text. Empty lines at the end are dropped either way.
    KVReport::print("%s", stripLog);
    while (!kept.empty() && kept.back().empty()) kept.pop_back();

    std::string out;
    for (const std::string& text : kept) {
        const std::string name = ConfigLineName(text.data(), text.data() + text.size());
        // Password lines are dropped on every rebuild, whatever skipRememberLines says.
        if (isPasswordDirective(name)) continue;
        // This matters for "NumPassTries". "RememberAcctPW" is an option line and is already gone;
        // appendOptionLines gets the same flag so as not to add it again.
        if (skipRememberLines && isRememberDirective(name)) continue;
        out += text;
        out += "\r\n";
    }
    out += SEPARATOR_LINE;
    out += "\r\n";
    appendOptionLines(out, skipRememberLines);
    return out;
}

// Becomes 1 when a restart option or the game window size is given a different value; initialise
// sets it back to 0.
uint8_t ConfigRestartMark = 0;
PopupHelpSettings PopupHelp;
int32_t ToolTipFontSlot = 1;

// Loads the start values without calling the sound, music or window setters.
void ResetConfigOptions() { initialise(); }

// The reference leads into the array itself, so writing through it changes the value without the
// side effects of SetBoolConfigOption.
uint8_t& Option(BoolOption option) {
    ensure();
    return g_bool[static_cast<int>(option)];
}
// Gives the value in use. While a choice is pending, a write here is not seen by
// GetBoolConfigOption or by saving.
uint8_t& Option(RestartOption option) {
    ensure();
    return g_restart[static_cast<int>(option)];
}
int32_t& Option(ColorOption option) {
    ensure();
    return g_color[static_cast<int>(option)];
}
int32_t& Option(IntOption option) {
    ensure();
    return g_int[static_cast<int>(option)];
}
int32_t& Option(FontOption option) {
    ensure();
    return g_font[static_cast<int>(option)];
}
// Points at STRING_OPTION_LENGTH + 1 bytes; a caller that writes must stay within them and keep
// the closing zero.
char* Option(StringOption option) {
    ensure();
    return g_string[static_cast<int>(option)];
}

// The result of these searches is also the enum value, or -1. They read just the constant tables
// and need no ensure.
int FindBoolOption(const char* name, bool ignoreCase) { return findRow8(BOOL_ROWS, name, ignoreCase); }
// Takes the name without "$", unlike the lookups by 16-bit name.
int FindRestartOption(const char* name, bool ignoreCase) { return findRow8(RESTART_ROWS, name, ignoreCase); }
int FindColorOption(const char* name, bool ignoreCase) { return findRow8(COLOR_ROWS, name, ignoreCase); }
int FindIntOption(const char* name, bool ignoreCase) { return findRow8(INT_ROWS, name, ignoreCase); }
int FindFontOption(const char* name, bool ignoreCase) { return findRow8(FONT_ROWS, name, ignoreCase); }
int FindStringOption(const char* name, bool ignoreCase) { return findRow8(STRING_ROWS, name, ignoreCase); }

bool IsBoolConfigOption(std::u16string_view name) {
    return findRow(BOOL_ROWS, name) >= 0 || findRestartRow(name) >= 0;
}

uint8_t GetBoolConfigOption(std::u16string_view name) {
    ensure();
    int i = findRow(BOOL_ROWS, name);
    if (i >= 0) return g_bool[i];
    i = findRestartRow(name);
    // Reports a pending choice before it has taken effect. An unknown name gives 0, the same as an
    // option that is off.
    return i >= 0 ? restartCurrent(i) : 0;
}

uint8_t GetBoolConfigOptionDefault(std::u16string_view name) {
    int i = findRow(BOOL_ROWS, name);
    if (i >= 0) return BOOL_ROWS[i].defaultValue;
    i = findRestartRow(name);
    return i >= 0 ? RESTART_ROWS[i].defaultValue : 0;
}

// First passes the value to the part of the program that acts on it, then stores it. An ordinary
// option changes at once; a restart option is only marked as pending.
void SetBoolConfigOption(std::u16string_view name, uint8_t value) {
    ensure();
    if (sameNarrow(name, "FullScreen")) SetFullScreen(value != 0);
    else if (sameNarrow(name, "PopupHelpEnabled")) PopupHelp.enabled = value ? 1 : 0;
    else if (sameNarrow(name, "PopupHelpSticky")) PopupHelp.sticky = value;
    else if (sameNarrow(name, "PopupHelpPersistant")) PopupHelp.persistent = value;
    else if (sameNarrow(name, "Sound")) SoundManager::SetSoundOn(value != 0);
    else if (sameNarrow(name, "Music")) MusicManager::SetMusicOn(value != 0);

    int i = findRow(BOOL_ROWS, name);
    if (i >= 0) {
        // Stored after the setters above have run, so the value passed in is the one that stands.
        // It is kept as given, even where PopupHelp.enabled was reduced to 0 or 1.
        g_bool[i] = value;
        return;
    }
    i = findRestartRow(name);
    if (i < 0) return;
    // Compared with the last choice, not the value in use, and the mark is not taken back. With
    // MouseThread at 1, setting 0 and then 1 leaves the mark at 1.
    if (value != restartCurrent(i)) ConfigRestartMark = 1;
    g_restartPendingFlag[i] = 1;
    g_restartPending[i] = value;
}

// The "%" names have no row of their own: two stand for hues kept in CApp, the third for the
// PartyMessageColor row.
bool IsColorConfigOption(std::u16string_view name) {
    return findRow(COLOR_ROWS, name) >= 0 || sameNarrow(name, "%SpeechHue") || sameNarrow(name, "%EmoteHue") ||
           sameNarrow(name, "%PartyMessageColor");
}

int32_t GetColorConfigOption(std::u16string_view name) {
    ensure();
    const int i = findRow(COLOR_ROWS, name);
    if (i >= 0) return g_color[i];
    if (sameNarrow(name, "%SpeechHue")) return CApp::speechHue;
    if (sameNarrow(name, "%EmoteHue")) return CApp::emoteHue;
    if (sameNarrow(name, "%PartyMessageColor")) return g_color[static_cast<int>(ColorOption::PartyMessageColor)];
    return 0;
}

int32_t GetColorConfigOptionDefault(std::u16string_view name) {
    const int i = findRow(COLOR_ROWS, name);
    if (i >= 0) return COLOR_ROWS[i].defaultValue;
    // A new random number on each call, so a caller that needs one steady default must keep the
    // result.
    if (sameNarrow(name, "%SpeechHue") || sameNarrow(name, "%EmoteHue")) return GetRandom(1000) + 1;
    return 0;
}

void SetColorConfigOption(std::u16string_view name, int32_t value) {
    ensure();
    if (sameNarrow(name, "PopupHelpTextColor")) PopupHelp.textColor = value;
    // The "%" name also sets CApp::partyHue; the plain name is found in the table below and
    // changes the row alone.
    if (sameNarrow(name, "%PartyMessageColor")) {
        g_color[static_cast<int>(ColorOption::PartyMessageColor)] = value;
        CApp::partyHue = value;
        return;
    }
    const int i = findRow(COLOR_ROWS, name);
    if (i >= 0) {
        g_color[i] = value;
        return;
    }
    // A slot outside the array, such as -1, falls back to 0 so that the writes below stay in
    // bounds.
    const int slot = CApp::characterSlot >= 0 && CApp::characterSlot < CApp::CHARACTER_SLOTS ? CApp::characterSlot : 0;
    if (sameNarrow(name, "%SpeechHue")) {
        // Changes both the current hue and the one kept for the character's slot; the value is cut
        // to 16 bits.
        CApp::speechHue = static_cast<uint16_t>(value);
        CApp::speechHues[slot] = static_cast<uint16_t>(value);
    } else if (sameNarrow(name, "%EmoteHue")) {
        CApp::emoteHue = static_cast<uint16_t>(value);
        CApp::emoteHues[slot] = static_cast<uint16_t>(value);
    }
}

int32_t GetIntConfigOption(std::u16string_view name) {
    ensure();
    const int i = findRow(INT_ROWS, name);
    return i >= 0 ? g_int[i] : 0;
}

int32_t GetIntConfigOptionDefault(std::u16string_view name) {
    const int i = findRow(INT_ROWS, name);
    return i >= 0 ? INT_ROWS[i].defaultValue : 0;
}

// The matching part of the program is told first, then the table keeps the number exactly as
// passed, with no range check here. An unknown name changes nothing.
void SetIntConfigOption(std::u16string_view name, int32_t value) {
    ensure();
    if (sameNarrow(name, "CircleTransRadius")) CircleTrans::SetRadius(value);
    else if (sameNarrow(name, "PopupHelpPreDelay")) PopupHelp.preDelay = value;
    else if (sameNarrow(name, "SoundVol")) SoundManager::SetVolume(value);
    else if (sameNarrow(name, "MusicVol")) MusicManager::SetVolume(value);
    const int i = findRow(INT_ROWS, name);
    if (i >= 0) g_int[i] = value;
}

int32_t GetFontConfigOption(std::u16string_view name) {
    ensure();
    const int i = findRow(FONT_ROWS, name);
    // 0 is also a real font number, the default of BarkFontNumber, so it does not prove that the
    // name is unknown.
    return i >= 0 ? g_font[i] : 0;
}

int32_t GetFontConfigOptionDefault(std::u16string_view name) {
    const int i = findRow(FONT_ROWS, name);
    return i >= 0 ? FONT_ROWS[i].defaultValue : 0;
}

void SetFontConfigOption(std::u16string_view name, int32_t value) {
    ensure();
    // These two have a second copy outside the table, and both must change together.
    if (sameNarrow(name, "PopupHelpTextFont")) PopupHelp.font = value;
    else if (sameNarrow(name, "ToolTipFont")) ToolTipFontSlot = value;
    const int i = findRow(FONT_ROWS, name);
    if (i >= 0) g_font[i] = value;
}

// Never null. For a known name the pointer leads into the live buffer, so its text changes with
// the next set; copy it to keep the old value.
const char* GetStringConfigOption(std::u16string_view name) {
    ensure();
    const int i = findRow(STRING_ROWS, name);
    return i >= 0 ? g_string[i] : "";
}

const char* GetStringConfigOptionDefault(std::u16string_view name) {
    const int i = findRow(STRING_ROWS, name);
    return i >= 0 ? STRING_ROWS[i].defaultValue : "";
}

// Stores a text option and applies what follows from a change of screen or window size. The
// comparisons with the old text come before it is overwritten, and the switch of full screen comes
// after.
void SetSavedRadioConfigOption(std::u16string_view name, std::u16string_view value) {
    ensure();
    const int i = findRow(STRING_ROWS, name);
    if (i < 0) return;
    const std::string text = toNarrow(value);
    char* const gameplay = g_string[static_cast<int>(StringOption::GamePlayWindowSize)];
    char* const resolution = g_string[static_cast<int>(StringOption::FullScreenRes)];
    const bool isGameplay = static_cast<StringOption>(i) == StringOption::GamePlayWindowSize;
    const bool isResolution = static_cast<StringOption>(i) == StringOption::FullScreenRes;
    // A different letter case alone is no change and sets no mark.
    if (isGameplay && !EqualNoCase(text.c_str(), gameplay)) ConfigRestartMark = 1;
    const bool resolutionChanged = isResolution && !EqualNoCase(text.c_str(), resolution);

    std::memset(g_string[i], 0, sizeof g_string[i]);
    // No zero is copied: the memset has cleared the buffer, and toNarrow keeps the text short
    // enough to leave the last byte zero.
    std::memcpy(g_string[i], text.data(), text.size());

    if (resolutionChanged && IsFullScreenActive()) {
        // Turning full screen off and on again makes the change take place now. The new text is
        // already stored, so code that reads the option during the switch gets the new size.
        SetFullScreen(false);
        SetFullScreen(true);
    }
    // Runs after any known text option is set, so either of the two sizes can trigger it. The call
    // below makes the resolution "800x600", so this test fails inside it and the recursion stops
    // after one level.
    if (std::strcmp(resolution, "640x480") == 0 && std::strcmp(gameplay, "800x600") == 0) {
        KVReport::warning("SetSavedRadioConfigOption: cannot set 'GamePlayWindowSize' to '800x600' unless "
                          "'FullScreenRes' is at least '800x600'. Setting 'FullScreenRes=800x600'\n");
        SetSavedRadioConfigOption(u"FullScreenRes", u"800x600");
    }
}

void SetObjectUpdateRange(int32_t range) { Option(IntOption::ObjectUpdateRange) = range; }

// Decides which lines RebuildConfigText removes. Names match without regard to case, the separator
// only exactly. A line such as ";Sound=off" is kept, because its first token is ";Sound".
bool IsConfigOptionLine(const char* line) {
    if (!line) return false;
    if (std::strcmp(line, SEPARATOR_LINE) == 0) return true;
    const std::string token = ConfigLineName(line, line + std::strlen(line));
    if (token.empty()) return false;
    const char* name = token.c_str();
    if (FindBoolOption(name, true) >= 0 || FindColorOption(name, true) >= 0 || FindIntOption(name, true) >= 0 ||
        FindFontOption(name, true) >= 0 || FindStringOption(name, true) >= 0)
        return true;
    if (EqualNoCase(name, "%SpeechHue") || EqualNoCase(name, "%EmoteHue") ||
        EqualNoCase(name, "%PartyMessageColor"))
        return true;
    // Restart options are recognised with or without one "$" at the end, so both "MouseThread" and
    // "MouseThread$" lines are replaced.
    std::string bare = token;
    if (!bare.empty() && bare.back() == '$') bare.pop_back();
    return FindRestartOption(bare.c_str(), true) >= 0;
}

void SaveConfigOptionsOldWay() {
    ensure();
    std::string old;
    // With no readable "kv.cfg" nothing is saved and no new file is made, so a failed read cannot
    // replace the user's other lines with options alone.
    if (!LoadConfigFile("kv.cfg", old)) return;
    const std::string bytes =
        RebuildConfigText(old, PasswordSaveLocked, "SaveConfigOptionsOldWay: strip any trailing empty lines.\n");
    ReplaceConfigFile("kv.cfg", bytes);
}

// Saves the installation's file first, then the character's own. The second step is skipped
// without a shard and character name, since both are folders in its path.
void SaveConfigOptions() {
    ensure();
    KVReport::print("SaveConfigOptionsOldWay Start ---.\n");
    SaveConfigOptionsOldWay();
    KVReport::print("SaveConfigOptionsOldWay End ---.\n");
    KVReport::print("SaveConfigOptions: save character specific info.\n");
    CApp::SaveCharData();
    KVReport::print("SaveConfigOptions: saved character specific info.\n");
    if (!ConfigCharacterNamesSet()) {
        KVReport::print("Servername or CApp::name no good, returning.\n");
        return;
    }
    const std::string path = PerCharacterConfigPath("kv.cfg");
    std::string old;
    // Passing true looks on the disk again instead of using the remembered answer. The character's
    // file is rewritten only when it already exists; it is not created here.
    if (!CharacterConfigFileExists(true) || !LoadConfigFile(path.c_str(), old)) return;
    // The flag is fixed to true here, so the character's file never receives the remember-password
    // lines, whereas the installation's file follows PasswordSaveLocked.
    const std::string bytes = RebuildConfigText(old, true, "SaveConfigOptions: strip any trailing empty lines.\n");
    if (!ReplaceConfigFile(path.c_str(), bytes)) KVReport::error("SaveConfigOptions: cannot write '%s'.\n", path.c_str());
}
