// The option tables: the settings of the options window, reached by name. Each row names a
// setting, holds its live value (which the rest of the program reads) and its default, which
// the options window's "default" action restores and which decides what is saved. The
// configuration reader writes the same values when it meets a directive of the same name.
//
// Boolean table A holds switches that apply at once. Boolean table B holds switches that take
// effect only at the next start: the options window addresses them by the name followed by "$",
// and setting one records a pending value (saved to the file) and leaves the live value alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class BoolOption {
    Sound, Music, Footsteps, AllowPathfind, HoldTabForCombat, OffsetGumps, AutoArrangeMinimized,
    AssumePlayAsGhost, UseCircleTrans, ScaleBarkTimes, FrameSkipping, NotorietyQuery, ShowIntroAnim,
    OrderCacheOnStartup, SaveJournal, JournalSaveUnicode, RememberAcctPW, GlobalQueue, FilterPWOn,
    ObscenityFilter, FullScreen, UseToolTips, PopupHelpEnabled, PopupHelpSticky, PopupHelpPersistant,
    TranslationServer, TranslationServerAutomatic, ColoredLighting, ShadedFonts, ShowIncomingNames,
    StatReport, DarkNights, AlwaysRun, NewbieDesktop, TreeCanopies, Desolation, CombatMusic,
    Count
};

enum class RestartOption {
    Sound8Bit, ReverseSpeakers, UnicodeSpeech, MouseThread, PageFlip, GDIFullScreen, Use565,
    EnableMessenger, KVMessengerPing,
    Count
};

enum class ColorOption {
    ChatColorInput, ChatColorMenuOption, ChatColorName, ChatColorText, ChatColorMutedName,
    ChatColorMutedText, ChatColorOpsName, ChatColorOpsText, ChatColorSelfName, ChatColorSelfText,
    ChatColorSystemMessage, ChatColorTextBackground, ChatColorInputBackground,
    ChatColorUserListBackground, ChatColorConferenceMenuBackground, ChatColorCommandMenuBackground,
    ChatColorDialogBackground, ToolTipTextColor, HighlightColorInnocent, HighlightColorFriend,
    HighlightColorCanAttack, HighlightColorCriminal, HighlightColorEnemy, HighlightColorMurderer,
    PopupHelpTextColor, PartyMessageColor,
    Count
};

enum class IntOption {
    SkillReportDiff, SoundVol, MusicVol, BarkTimeModifier, CircleTransRadius, ToolTipPreDelay,
    PopupHelpPreDelay, ObjectUpdateRange,
    Count
};

enum class FontOption { ChatFontNumber, BarkFontNumber, PopupHelpTextFont, ToolTipFont, Count };

enum class StringOption { FullScreenRes, GamePlayWindowSize, Language, Count };

// A string option holds at most this many characters.
constexpr int STRING_OPTION_LENGTH = 511;

// The live values.
uint8_t& Option(BoolOption option);
uint8_t& Option(RestartOption option);
int32_t& Option(ColorOption option);
int32_t& Option(IntOption option);
int32_t& Option(FontOption option);
// A 512-byte text.
char* Option(StringOption option);

// Set when a setting that applies only at the next start is changed; the options window
// clears it before applying its items.
extern uint8_t ConfigRestartMark;

// The live settings of the popup help, which the options and the configuration set along
// with their option values.
struct PopupHelpSettings {
    uint8_t enabled = 1;
    uint8_t sticky = 0;
    uint8_t persistent = 1;
    int32_t preDelay = 1000;
    int32_t textColor = 0x7FFF;
    int32_t font = 1;
    // Set once the configuration has given "PopupHelpEnabled", so that the language-based
    // default no longer applies.
    uint8_t configured = 0;
};
extern PopupHelpSettings PopupHelp;
// The font slot of tooltips.
extern int32_t ToolTipFontSlot;

// Every live value, pending value and the restart mark back to their start values.
void ResetConfigOptions();

// Lookups by name; unknown names give 0 (or the empty text) and change nothing.
bool IsBoolConfigOption(std::u16string_view name);
uint8_t GetBoolConfigOption(std::u16string_view name);
uint8_t GetBoolConfigOptionDefault(std::u16string_view name);
void SetBoolConfigOption(std::u16string_view name, uint8_t value);

bool IsColorConfigOption(std::u16string_view name);
int32_t GetColorConfigOption(std::u16string_view name);
int32_t GetColorConfigOptionDefault(std::u16string_view name);
void SetColorConfigOption(std::u16string_view name, int32_t value);

int32_t GetIntConfigOption(std::u16string_view name);
int32_t GetIntConfigOptionDefault(std::u16string_view name);
void SetIntConfigOption(std::u16string_view name, int32_t value);

int32_t GetFontConfigOption(std::u16string_view name);
int32_t GetFontConfigOptionDefault(std::u16string_view name);
void SetFontConfigOption(std::u16string_view name, int32_t value);

const char* GetStringConfigOption(std::u16string_view name);
const char* GetStringConfigOptionDefault(std::u16string_view name);
// Sets a string option, keeping the gameplay window size and the full-screen resolution
// consistent.
void SetSavedRadioConfigOption(std::u16string_view name, std::u16string_view value);

void SetObjectUpdateRange(int32_t range);

// Rewrites the installation's "kv.cfg", the character data and the character's "kv.cfg".
void SaveConfigOptions();
// Rewrites the installation's "kv.cfg": the lines no table covers, in their order, then the
// separator, every row of table A and the other settings that differ from their defaults.
void SaveConfigOptionsOldWay();
// The new bytes of such a file from its old bytes: the lines no table covers (password lines
// dropped, and "RememberAcctPW" and "NumPassTries" too when skipRememberLines), the
// separator and the option lines. stripLog is logged before trailing empty lines are dropped.
std::string RebuildConfigText(const std::string& old, bool skipRememberLines, const char* stripLog);
// True when a configuration line is one that the rewriting replaces.
bool IsConfigOptionLine(const char* line);

// Option lookups by 8-bit name for the configuration reader (exact spelling except where noted).
int FindBoolOption(const char* name, bool ignoreCase);
int FindRestartOption(const char* name, bool ignoreCase);
int FindColorOption(const char* name, bool ignoreCase);
int FindIntOption(const char* name, bool ignoreCase);
int FindFontOption(const char* name, bool ignoreCase);
int FindStringOption(const char* name, bool ignoreCase);
