// Configuration files of directives, one per line: the installation's "kv.cfg" (found through
// the file layer's search paths), a character's own "kv.cfg" in its folder under "Desktop",
// and the login server list ("login.cfg", or the file "LoginServerFile" names).
//
// A line is a directive name and its value: "Name=value". Names are compared without regard
// to case; lines whose first word is not a directive (comments, the separator line, empty
// lines) and directives with an empty value are passed over. Writers end every line with CR LF.
//
// The three password directives ("AcctPassword", "Password", "FilterPassword") never stay in
// a file: their values live in the platform's secret store, one entry per directive and
// account name. A line of one found in a file (the older scrambled form) is moved into the
// store and removed from the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#define KV_CONFIG_DIRECTIVES(X)                                                                                   \
    X(CdRomDataPath) X(CacheSize) X(HdUsage) X(PlayerName) X(Password) X(Sound) X(SoundVol) X(Music) X(MusicVol) \
    X(ObscenityFilter) X(ObsceneWord) X(FilterPassword) X(PageFlip) X(GDIFullScreen) X(FrameCounter)              \
    X(SavePassword) X(FullScreen) X(FullScreenRes) X(GamePlayWindowSize) X(UserLanguageCodeString) X(EditServer) \
    X(UserCentral) X(ShowIntroAnim) X(use565) X(EnableMessenger) X(KVMessengerPing) X(autoLogIn) X(OrderCache)   \
    X(OrderCacheOnStartup) X(RememberAcctPW) X(GlobalQueue) X(LoginServerFile) X(LoginServer)                    \
    X(BackupLoginServer) X(AcctID) X(AcctLastName) X(AcctPassword) X(NextLoginKey) X(DefaultChar) X(Mouse)      \
    X(MouseThread) X(UseVerData) X(SaveJournal) X(JournalSaveFile) X(JournalSaveUnicode) X(NotorietyQuery)       \
    X(UseCircleTrans) X(CircleTransRadius) X(CircleTransPos) X(FilterPWOn) X(Footsteps) X(ShowTips) X(LastTip)   \
    X(CurrentVer) X(BarkTimeModifier) X(ScaleBarkTimes) X(CombatHueColor) X(FrameSkipping) X(AllowPathfind)      \
    X(HoldTabForCombat) X(OffsetGumps) X(AutoArrangeMinimized) X(UnicodeSpeech) X(AltKeyModNum) X(Sound8Bit)     \
    X(ReverseSpeakers) X(ChatColorSelfText) X(ChatColorSelfName) X(ChatColorOpsText) X(ChatColorOpsName)         \
    X(ChatColorMutedText) X(ChatColorMutedName) X(ChatColorText) X(ChatColorName) X(ChatColorMenuOption)         \
    X(ChatColorInput) X(ChatColorSystemMessage) X(ChatColorConferenceMenuBackground)                             \
    X(ChatColorCommandMenuBackground) X(ChatColorUserListBackground) X(ChatColorTextBackground)                  \
    X(ChatColorInputBackground) X(ChatColorDialogBackground) X(ChatFontNumber) X(ChatSpaceWidth)                 \
    X(ChatAntiAlias) X(BarkFontNumber) X(ProfileColor1) X(ProfileColor2) X(HighlightColorInnocent)               \
    X(HighlightColorFriend) X(HighlightColorCanAttack) X(HighlightColorCriminal) X(HighlightColorEnemy)          \
    X(HighlightColorMurderer) X(AssumePlayAsGhost) X(UseToolTips) X(ToolTipPreDelay) X(ToolTipFont)              \
    X(ToolTipTextColor) X(PopupHelpEnabled) X(PopupHelpPreDelay) X(PopupHelpTextColor) X(PopupHelpTextFont)      \
    X(PopupHelpSticky) X(PopupHelpPersistant) X(PartyMessageColor) X(CensorFlesh) X(CensorBlood)                 \
    X(CensoredBloodColor) X(TranslationServer) X(TranslationServerIPAddress) X(TranslationServerTranslatorName)  \
    X(TranslationServerSystranNFWMarker) X(TranslationServerSystranTopicalGlossaries)                            \
    X(TranslationServerSystranDocumentType) X(TranslationServerAutomatic) X(AllowWindowResize) X(SpamLimit)      \
    X(FileManagerAddSearchPath) X(GMHelpQueueLinesPerRequest) X(GMHelpQueueMaxCharactersPerLine)                 \
    X(ColoredLighting) X(ShadedFonts) X(ClientFirstLaunch) X(SkillReportDiff) X(ShowIncomingNames) X(StatReport) \
    X(LastServerID) X(DarkNights) X(AlwaysRun) X(NewbieDesktop) X(SaveDesktop) X(CancelGumpOpen) X(FilterWeather)\
    X(Season) X(NumPassTries) X(TreeCanopies) X(Desolation) X(CombatMusic) X(ObjectUpdateRange) X(ClientLogin)

// The directive numbers, in table order.
enum ConfigDirective : int {
#define KV_CONFIG_DIRECTIVE_ENUM(name) CFG_##name,
    KV_CONFIG_DIRECTIVES(KV_CONFIG_DIRECTIVE_ENUM)
#undef KV_CONFIG_DIRECTIVE_ENUM
    CFG_DirectiveCount
};

struct ConfigDirectiveRow {
    const char* name;  // null in the row that ends the table
    ConfigDirective number;
};
extern const ConfigDirectiveRow ConfigDirectiveTable[];

// The directive of a name (without regard to case); -1 when none.
int FindConfigDirective(const char* name);
// The table's spelling of a directive; null for a number outside the table.
const char* ConfigDirectiveName(int directive);

// Settings that directives feed and no option table holds.
struct ConfigSettings {
    static constexpr int PATH_SIZE = 260;
    char cdRomDataPath[PATH_SIZE] = "";
    int32_t cacheSize = 0;          // megabytes of 1,000,000 bytes for the disc mode of the data cache
    bool maxInstall = true;         // "HdUsage"
    bool frameCounter = false;
    bool gdiFullScreenGiven = false;  // a "GDIFullScreen" directive was applied in this run
    uint8_t editServerAddress[4] = {0, 0, 0, 0};  // first part first; all 0: none
    uint16_t editServerPort = 0;
    uint8_t userCentralAddress[4] = {0, 0, 0, 0};
    uint16_t userCentralPort = 0;
    bool autoLogIn = false;
    char loginServerFile[PATH_SIZE] = "";
    uint8_t nextLoginKey = 0;
    bool useVerData = true;         // "UseVerData": read the patch file
    char journalSaveFile[PATH_SIZE] = "";
    bool showTips = false;
    int32_t lastTip = 0;
    int32_t currentVer = 0;
    int32_t combatHueColor = 0;
    int32_t altKeyModNum = 0;
    int32_t chatSpaceWidth = 6;
    bool chatAntiAlias = false;
    int32_t profileColor1 = 0;
    int32_t profileColor2 = 0;
    bool censorFlesh = false;
    bool censorBlood = false;
    int32_t censoredBloodColor = 0;
    bool allowWindowResize = false;
    int32_t spamLimit = 30;
    bool clientFirstLaunch = false;
    int32_t lastServerID = 0;
    bool filterWeather = false;
    int32_t clientLogin = 0;
    // Held in memory only.
    char savedPassword[32] = "";
    char filterPassword[32] = "";
};
extern ConfigSettings Config;

// Every setting of ConfigSettings and the login lists back to their start values.
void ResetConfigSettings();

// Stores one directive in the character's file when the shard and character names are set
// and that file exists, else in the installation's "kv.cfg". The first line of the directive
// is replaced in place and later ones removed; without one a line is appended. False when
// nothing could be written.
bool saveConfigDirective(int directive, const char* value);
// A direct server address ("EditServer") is configured.
bool DirectServerConfigured();
// The same, always in the installation's "kv.cfg".
bool saveMainConfigDirective(int directive, const char* value);
// True, and the value copied into buffer (cut to capacity - 1 characters), when the directive
// is present with a value in the character's file (when the names are set and it opens) or
// else in the installation's "kv.cfg". The last line wins.
bool getKVCfgDirective(int directive, char* buffer, size_t capacity);

// The steps above on a file's bytes, without the file (the readers and writers call them; the
// fuzz target feeds them directly).
// Applies the directive lines as a read of the file does (main: the main read; characterFile:
// the bytes are a character's file). Password lines are passed over.
void ApplyConfigText(const std::string& bytes, bool main, bool characterFile);
// The look-up of getKVCfgDirective in the bytes.
bool FindConfigValue(const std::string& bytes, int directive, char* buffer, size_t capacity);
// The bytes with the first line of directive replaced by line (CR LF added) and its later
// lines removed; an empty line removes them all. found tells whether there was one.
std::string ReplaceDirectiveLines(const std::string& bytes, int directive, const std::string& line, bool& found);
