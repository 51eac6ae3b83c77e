/*
 * Turns the lines of configuration files into settings, looks up single directives and writes
 * single directives back. Reader, look-up and writer all split the bytes into lines and map each
 * line's name through FindConfigDirective; the reader then hands the value to applyDirective,
 * which sets Config, an option or another module, while the writer rebuilds the text around the
 * changed line. Passwords take a route of their own, into the secret store and out of the files. A
 * main read applies the plain directives first, because the account name and the remember option
 * decide where passwords are kept and which are fetched.
 */
#include "app/config.h"

#include "app/ConfigFile.h"
#include "app/ConfigOptions.h"
#include "app/ConfigValues.h"
#include "app/FileManager.h"
#include "app/KVReport.h"
#include "app/UnicodeString.h"
#include "app/LoginServerList.h"
#include "app/multcli.h"
#include "frontend/LoginState.h"
#include "net/LanguageTranslationServer.h"
#include "platform/Paths.h"
#include "platform/SecretStore.h"
#include "world/CircleTrans.h"
#include "world/GraphicManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// ConfigDirectiveName uses a directive's number as the row index, so the rows must stay in number
// order without gaps. The null name ends the loop that builds the name look-up.
const ConfigDirectiveRow ConfigDirectiveTable[] = {
#define KV_CONFIG_DIRECTIVE_ROW(name) {#name, CFG_##name},
    KV_CONFIG_DIRECTIVES(KV_CONFIG_DIRECTIVE_ROW)
#undef KV_CONFIG_DIRECTIVE_ROW
    {nullptr, CFG_DirectiveCount},
};

ConfigSettings Config;

namespace {

const char* const SOURCE_PATH = "client\\src\\shared\\base\\config";

// Limits the missing-store warning to one until ResetConfigSettings clears it, as several
// passwords are handled in each read.
bool g_storeWarningGiven = false;

bool same(const char* a, const char* b) { return EqualNoCase(a, b); }
// The next three tests accept ever more words for "on", and each directive picks one. Text outside
// the chosen set counts as off: "true" turns on nothing that is read with onOrYes.
bool onOrYes(const char* v) { return same(v, "on") || same(v, "yes"); }
bool onYesTrue(const char* v) { return onOrYes(v) || same(v, "true"); }
bool onYesTrueOne(const char* v) { return onYesTrue(v) || std::strcmp(v, "1") == 0; }

// size must be at least 1. strncpy adds no terminator when the value fills the space, hence the
// last line; it also zeroes the rest of the target, so nothing of a longer earlier value stays
// behind.
void copyText(char* target, size_t size, const char* value) {
    std::strncpy(target, value, size - 1);
    target[size - 1] = '\0';
}

bool isPasswordDirective(int d) { return d == CFG_Password || d == CFG_FilterPassword || d == CFG_AcctPassword; }

// These directives are passed over when a main read takes the character's file, so they keep the
// value they had before that read.
bool skippedInCharacterFile(int d) {
    switch (d) {
    case CFG_FullScreen: case CFG_RememberAcctPW: case CFG_GlobalQueue: case CFG_AcctPassword:
    case CFG_NextLoginKey: case CFG_TranslationServer: case CFG_TranslationServerIPAddress:
    case CFG_TranslationServerTranslatorName: case CFG_TranslationServerSystranNFWMarker:
    case CFG_TranslationServerSystranTopicalGlossaries: case CFG_TranslationServerSystranDocumentType:
    case CFG_NumPassTries: case CFG_ClientLogin:
        return true;
    default:
        return false;
    }
}

// The value of a directive line as the reader takes it: from just past the name's ending
// character, tabs and form feeds skipped, up to the next tab, form feed or the line end.
std::string readerValue(const char* valueStart, const char* end) {
    // Blanks are neither skipped nor an end here, so a value may hold them: "My Folder", a tab and
    // "x" give "My Folder". lookupValue would give "My" for the same line.
    const char* p = valueStart;
    while (p < end && (*p == '\t' || *p == '\f')) ++p;
    const char* q = p;
    while (q < end && *q != '\t' && *q != '\f') ++q;
    return std::string(p, q);
}

// The value as the look-up takes it: blanks, tabs and form feeds skipped, up to the next of them.
std::string lookupValue(const char* valueStart, const char* end) {
    const char* p = valueStart;
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\f')) ++p;
    const char* q = p;
    while (q < end && *q != ' ' && *q != '\t' && *q != '\f') ++q;
    return std::string(p, q);
}

// The whole text must be two numbers with one separator between: "800x600" gives 800 and 600,
// while "800x600 " fails on the blank at the end. On failure a may already have been changed.
bool parsePair(const char* text, char separator, int& a, int& b) {
    const char* p = text;
    // Moves p, shared by reference, past one number; a sign with no digit after it fails.
    auto number = [&p](int& out) {
        const char* start = p;
        if (*p == '-' || *p == '+') ++p;
        if (*p < '0' || *p > '9') return false;
        while (*p >= '0' && *p <= '9') ++p;
        out = ParseConfigInt(std::string(start, p).c_str());
        return true;
    };
    if (!number(a) || *p++ != separator || !number(b)) return false;
    return *p == '\0';
}

// The first part becomes the highest byte: 1, 2, 3, 4 gives 0x01020304.
uint32_t addressNumber(const uint8_t address[4]) {
    return (uint32_t(address[0]) << 24) | (uint32_t(address[1]) << 16) | (uint32_t(address[2]) << 8) | address[3];
}

void warnStoreUnavailable() {
    if (g_storeWarningGiven) return;
    g_storeWarningGiven = true;
    KVReport::warning("config: no secret service answers; saved passwords are not remembered.\n");
}

// The in-memory place of a password directive.
char* passwordTarget(int d, size_t& size) {
    // The size is handed back because the returned pointer no longer carries the array's length. A
    // directive that is no password gives null and size 0.
    switch (d) {
    case CFG_AcctPassword: size = sizeof CApp::accountPassword; return CApp::accountPassword;
    case CFG_Password: size = sizeof Config.savedPassword; return Config.savedPassword;
    case CFG_FilterPassword: size = sizeof Config.filterPassword; return Config.filterPassword;
    default: size = 0; return nullptr;
    }
}

bool acctPasswordKept() { return Option(BoolOption::RememberAcctPW) && !PasswordSaveLocked; }

void applyPassword(int d, const char* value) {
    // While saving is locked, neither a file nor the store may replace the account password held
    // in memory.
    if (d == CFG_AcctPassword && PasswordSaveLocked) return;
    size_t size;
    char* target = passwordTarget(d, size);
    if (target) copyText(target, size, value);
}

// Stores a password in the secret store (an empty value removes the entry).
bool storePassword(int d, const char* value) {
    // An entry is keyed by the directive's name and the account name, so CApp::accountName must be
    // set before a password is stored.
    kvp::SecretStore& store = kvp::secretStore();
    const std::string kind = ConfigDirectiveName(d);
    const std::string account = CApp::accountName;
    const kvp::SecretStore::Result result =
        (value && *value) ? store.store(kind, account, value) : store.remove(kind, account);
    // Only an unavailable store counts as failure; every other result, of storing or removing,
    // returns true.
    if (result == kvp::SecretStore::Result::Unavailable) {
        warnStoreUnavailable();
        return false;
    }
    return true;
}

// Rewrites a file without its lines for the given directives; true when nothing had to go or
// the file was rewritten.
bool removeDirectiveLines(const char* fileName, const std::vector<int>& directives) {
    std::string bytes;
    // A file that cannot be loaded has no lines to remove and so counts as done.
    if (!LoadConfigFile(fileName, bytes)) return true;
    std::string out;
    bool removed = false;
    for (const ConfigLine& l : SplitConfigLines(bytes)) {
        // An unknown name gives -1, which is in no caller's list, so such a line is kept. Kept
        // lines are copied with their own line ends, byte for byte.
        const int d = FindConfigDirective(ConfigLineName(bytes.data() + l.start, bytes.data() + l.end).c_str());
        bool drop = false;
        for (int x : directives) drop = drop || d == x;
        if (drop) removed = true;
        else out.append(bytes, l.start, l.next - l.start);
    }
    // The file is written only when a line was dropped.
    return !removed || ReplaceConfigFile(fileName, out);
}

// Moves the (scrambled) password lines of a file into the secret store and removes them.
void migratePasswordLines(const char* fileName, bool characterFile) {
    std::string bytes;
    if (!LoadConfigFile(fileName, bytes)) return;
    bool found = false;
    for (const ConfigLine& l : SplitConfigLines(bytes)) {
        const char* begin = bytes.data() + l.start;
        const char* end = bytes.data() + l.end;
        const char* valueStart;
        const int d = FindConfigDirective(ConfigLineName(begin, end, &valueStart).c_str());
        if (!isPasswordDirective(d)) continue;
        // Set before the value is looked at: an empty password line, or an account password in a
        // character's file, is removed as well, though it is not taken over.
        found = true;
        std::string value = readerValue(valueStart, end);
        if (value.empty() || (characterFile && d == CFG_AcctPassword)) continue;
        // Works in place, so from here on the string holds the readable password and is
        // overwritten at the end of the pass.
        UnscrambleText(value.data());
        // An account password that is not to be remembered goes into memory only, yet its line
        // still leaves the file below.
        if (d == CFG_AcctPassword && !acctPasswordKept()) {
            applyPassword(d, value.c_str());
        } else {
            applyPassword(d, value.c_str());
            storePassword(d, value.c_str());
        }
        std::fill(value.begin(), value.end(), '\0');
    }
    // removeDirectiveLines loads the file again, so this copy can be cleared before the call.
    std::fill(bytes.begin(), bytes.end(), '\0');
    if (found && !removeDirectiveLines(fileName, {CFG_Password, CFG_FilterPassword, CFG_AcctPassword}))
        KVReport::error("config: could not remove saved password lines from '%s'.\n", fileName);
}

// Takes the saved passwords of the current account from the secret store.
void loadStoredPasswords() {
    kvp::SecretStore& store = kvp::secretStore();
    for (int d : {CFG_AcctPassword, CFG_Password, CFG_FilterPassword}) {
        // Without permission to remember it, the account password is not even asked for.
        if (d == CFG_AcctPassword && !acctPasswordKept()) continue;
        std::string secret;
        const kvp::SecretStore::Result result = store.lookup(ConfigDirectiveName(d), CApp::accountName, secret);
        if (result == kvp::SecretStore::Result::Unavailable) {
            warnStoreUnavailable();
            return;
        }
        // When the store has no entry, the password already in memory stays as it is.
        if (result == kvp::SecretStore::Result::Ok) applyPassword(d, secret.c_str());
        std::fill(secret.begin(), secret.end(), '\0');
    }
}

// A folder as the file layer keeps it: "/" separators, no separator at the end.
std::string searchPathKey(const char* path) {
    // "data\maps\" and "data/maps" both become "data/maps", so that addSearchPathOnce sees them as
    // one folder.
    std::string key = kvp::paths::toSlashes(path ? path : "");
    while (!key.empty() && key.back() == '/') key.pop_back();
    return key;
}

// Every main read applies the directive again (at start-up and at each world entry): a folder
// already searched, however its separators are written, is not added twice.
void addSearchPathOnce(const char* path) {
    const std::string wanted = searchPathKey(path);
    for (int i = 0; i < FileManager::getSearchPathCount(); ++i)
        if (searchPathKey(FileManager::getSearchPath(i)) == wanted) return;
    // The path is added as it was written; the key serves only for comparing.
    FileManager::addSearchPath(path);
}

int clampFont(int value) { return value < 0 ? 0 : (value > 2 ? 2 : value); }

// The plain option of a directive's name, when it has one.
void applyOption(const char* name, const char* v) {
    // The option tables are tried in a fixed order and the first one that knows the name wins; a
    // name found in none is dropped without a message.
    int i;
    if ((i = FindBoolOption(name, true)) >= 0) Option(static_cast<BoolOption>(i)) = onOrYes(v);
    else if ((i = FindRestartOption(name, true)) >= 0) Option(static_cast<RestartOption>(i)) = onOrYes(v);
    else if ((i = FindColorOption(name, true)) >= 0) {
        const ColorOption c = static_cast<ColorOption>(i);
        // Relies on the enum order: every colour option from Innocent to Murderer is read as a
        // plain number, the others as a colour. An option inserted between those two would be read
        // as a number too.
        const bool hue = c >= ColorOption::HighlightColorInnocent && c <= ColorOption::HighlightColorMurderer;
        Option(c) = (hue || c == ColorOption::PartyMessageColor) ? ParseConfigInt(v) : ParseConfigColor(v);
    } else if ((i = FindIntOption(name, true)) >= 0) Option(static_cast<IntOption>(i)) = ParseConfigInt(v);
    else if ((i = FindFontOption(name, true)) >= 0) Option(static_cast<FontOption>(i)) = ParseConfigInt(v);
    else if ((i = FindStringOption(name, true)) >= 0) copyText(Option(static_cast<StringOption>(i)), STRING_OPTION_LENGTH + 1, v);
}

// Applies one value. Directives with side effects or limits have their own case, and the rest go
// to applyOption by name. The value is never empty, as ApplyConfigText skips empty ones.
void applyDirective(int d, const char* v) {
    switch (d) {
    case CFG_CdRomDataPath: copyText(Config.cdRomDataPath, sizeof Config.cdRomDataPath, v); break;
    case CFG_CacheSize: Config.cacheSize = ParseConfigInt(v); break;
    case CFG_HdUsage: Config.maxInstall = same(v, "max"); break;
    case CFG_PlayerName: copyText(CApp::name, sizeof CApp::name, v); break;
    // This name is the key of the secret store's entries, which is why a read applies its text
    // before it handles passwords.
    case CFG_AcctID: copyText(CApp::accountName, sizeof CApp::accountName, v); break;
    case CFG_AcctLastName: copyText(CApp::accountLastName, sizeof CApp::accountLastName, v); break;
    case CFG_Password: case CFG_FilterPassword: case CFG_AcctPassword: break;
    // Known directives with no effect on reading; getKVCfgDirective can still look them up.
    case CFG_ObsceneWord: case CFG_SavePassword: case CFG_SaveJournal: case CFG_GMHelpQueueLinesPerRequest:
    case CFG_GMHelpQueueMaxCharactersPerLine: case CFG_SaveDesktop: case CFG_CancelGumpOpen: case CFG_Season:
    case CFG_NumPassTries: case CFG_UserLanguageCodeString:
        break;
    case CFG_PageFlip:
        Option(RestartOption::PageFlip) = onOrYes(v);
        // "gdi" leaves PageFlip off and turns GDIFullScreen on, unless a line of its own has set
        // that. The explicit line wins in either order: coming first it sets the flag tested here,
        // coming later it overwrites the option.
        if (!Config.gdiFullScreenGiven) Option(RestartOption::GDIFullScreen) = same(v, "gdi");
        break;
    case CFG_GDIFullScreen:
        Option(RestartOption::GDIFullScreen) = onOrYes(v);
        Config.gdiFullScreenGiven = true;
        break;
    case CFG_FrameCounter: Config.frameCounter = onOrYes(v); break;
    case CFG_GamePlayWindowSize: {
        // The text is kept even when it is no valid pair; only the pixel size stays unchanged
        // then.
        copyText(Option(StringOption::GamePlayWindowSize), STRING_OPTION_LENGTH + 1, v);
        int width, height;
        if (parsePair(v, 'x', width, height) || parsePair(v, 'X', width, height))
            GraphicManager::setGameplayWindowPixelWidthAndHeight(width, height);
        else
            KVReport::warning("config: 'GamePlayWindowSize' value '%s' is not width x height.\n", v);
        break;
    }
    case CFG_EditServer:
        // A name is resolved only when the value is not a numeric address.
        if (!ParseNumericAddress(v, Config.editServerAddress, Config.editServerPort))
            ResolveHostPort(v, Config.editServerAddress, Config.editServerPort);
        break;
    case CFG_UserCentral: ParseNumericAddress(v, Config.userCentralAddress, Config.userCentralPort); break;
    case CFG_use565: Option(RestartOption::Use565) = onOrYes(v); break;
    case CFG_EnableMessenger: Option(RestartOption::EnableMessenger) = onYesTrue(v); break;
    case CFG_KVMessengerPing: Option(RestartOption::KVMessengerPing) = onYesTrue(v); break;
    case CFG_autoLogIn: Config.autoLogIn = onOrYes(v); break;
    case CFG_OrderCache: {
        bool startup = false;
        std::string list = v;
        size_t start = 0;
        // The test includes the end position so that the last piece is read as well. For "login,
        // startup", 14 units long, the pieces start at 0 and 6; start then becomes 15 and the loop
        // ends.
        while (start <= list.size()) {
            size_t end = list.find(',', start);
            if (end == std::string::npos) end = list.size();
            std::string word = list.substr(start, end - start);
            const size_t first = word.find_first_not_of(' ');
            const size_t last = word.find_last_not_of(' ');
            word = first == std::string::npos ? std::string() : word.substr(first, last - first + 1);
            startup = startup || same(word.c_str(), "startup");
            start = end + 1;
        }
        // A list without "startup" turns the option off.
        Option(BoolOption::OrderCacheOnStartup) = startup;
        break;
    }
    // Can only turn the option on; "off" leaves it as it was.
    case CFG_GlobalQueue: if (onOrYes(v)) Option(BoolOption::GlobalQueue) = 1; break;
    case CFG_LoginServerFile: copyText(Config.loginServerFile, sizeof Config.loginServerFile, v); break;
    case CFG_LoginServer:
        // The first server added becomes the current one; a selection already made is kept. A main
        // read never gets here, as ApplyConfigText skips both server directives.
        if (LoginServers.add(v) && CurrentLoginServer < 0) CurrentLoginServer = 0;
        break;
    case CFG_BackupLoginServer:
        if (BackupLoginServers.add(v) && CurrentBackupLoginServer < 0) CurrentBackupLoginServer = 0;
        break;
    case CFG_NextLoginKey:
        // Only the low byte counts: 300 becomes 44 and -1 becomes 255.
        Config.nextLoginKey = static_cast<uint8_t>(ParseConfigInt(v) & 0xFF);
        LoginSession.NextLoginKey = Config.nextLoginKey;
        break;
    case CFG_DefaultChar: {
        const int slot = ParseConfigInt(v);
        // A slot out of range is ignored and the earlier one stays.
        if (slot >= 0 && slot < CApp::CHARACTER_SLOTS) CApp::characterSlot = slot;
        break;
    }
    case CFG_Mouse:
        // Any other word leaves the option alone, whereas MouseThread below turns it off for a
        // word it does not know.
        if (same(v, "slow")) Option(RestartOption::MouseThread) = 0;
        else if (same(v, "fast")) Option(RestartOption::MouseThread) = 1;
        break;
    case CFG_MouseThread: Option(RestartOption::MouseThread) = onOrYes(v) || same(v, "fast"); break;
    case CFG_UseVerData: Config.useVerData = onOrYes(v); break;
    case CFG_JournalSaveFile:
        copyText(Config.journalSaveFile, sizeof Config.journalSaveFile, v);
        // Naming a journal file is what turns saving on; a SaveJournal line has no effect in this
        // reader.
        Option(BoolOption::SaveJournal) = 1;
        break;
    case CFG_CircleTransRadius:
        Option(IntOption::CircleTransRadius) = ParseConfigInt(v);
        CircleTrans::SetRadius(Option(IntOption::CircleTransRadius));
        break;
    case CFG_CircleTransPos: {
        int x, y;
        if (parsePair(v, ',', x, y)) CircleTrans::SetCenter(x, y);
        else KVReport::warning("config: 'CircleTransPos' value '%s' is not x,y.\n", v);
        break;
    }
    case CFG_ShowTips: Config.showTips = onOrYes(v); break;
    case CFG_LastTip: Config.lastTip = ParseConfigInt(v); break;
    case CFG_CurrentVer: Config.currentVer = ParseConfigInt(v); break;
    case CFG_CombatHueColor: Config.combatHueColor = ParseConfigColor(v); break;
    case CFG_AltKeyModNum: Config.altKeyModNum = ParseConfigInt(v); break;
    case CFG_ChatSpaceWidth: Config.chatSpaceWidth = ParseConfigInt(v); break;
    case CFG_ChatAntiAlias: Config.chatAntiAlias = onOrYes(v); break;
    case CFG_ProfileColor1: Config.profileColor1 = ParseConfigColor(v); break;
    case CFG_ProfileColor2: Config.profileColor2 = ParseConfigColor(v); break;
    case CFG_ToolTipFont:
        // The slot is brought into 0 to 2, and the copy in use is set from the clamped option, not
        // from the raw value.
        Option(FontOption::ToolTipFont) = clampFont(ParseConfigInt(v));
        ToolTipFontSlot = Option(FontOption::ToolTipFont);
        break;
    case CFG_PopupHelpTextFont:
        Option(FontOption::PopupHelpTextFont) = clampFont(ParseConfigInt(v));
        PopupHelp.font = Option(FontOption::PopupHelpTextFont);
        break;
    case CFG_ToolTipPreDelay: {
        const int delay = ParseConfigInt(v);
        // Delays below 100 are raised to 100, so 0 or a negative number cannot remove the delay.
        Option(IntOption::ToolTipPreDelay) = delay < 100 ? 100 : delay;
        break;
    }
    case CFG_PopupHelpPreDelay: {
        const int delay = ParseConfigInt(v);
        Option(IntOption::PopupHelpPreDelay) = delay < 100 ? 100 : delay;
        PopupHelp.preDelay = Option(IntOption::PopupHelpPreDelay);
        break;
    }
    case CFG_PopupHelpEnabled:
        Option(BoolOption::PopupHelpEnabled) = onYesTrueOne(v);
        PopupHelp.enabled = Option(BoolOption::PopupHelpEnabled);
        // Records that a line has made the choice, whether it turned the help on or off.
        PopupHelp.configured = 1;
        break;
    case CFG_PopupHelpSticky:
        Option(BoolOption::PopupHelpSticky) = onYesTrueOne(v);
        // Only ever sets the live flag; an "off" line changes the option but leaves
        // PopupHelp.sticky as it was.
        if (Option(BoolOption::PopupHelpSticky)) PopupHelp.sticky = 1;
        break;
    case CFG_PopupHelpPersistant: {
        // The reverse of the other switches: everything but the four off words counts as on, and
        // the live flag is only ever cleared.
        const bool on = !(same(v, "no") || same(v, "off") || same(v, "false") || std::strcmp(v, "0") == 0);
        Option(BoolOption::PopupHelpPersistant) = on;
        if (!on) PopupHelp.persistent = 0;
        break;
    }
    case CFG_PopupHelpTextColor:
        Option(ColorOption::PopupHelpTextColor) = ParseConfigColor(v);
        PopupHelp.textColor = Option(ColorOption::PopupHelpTextColor);
        break;
    case CFG_PartyMessageColor:
        // A hue number, not a colour, so it is parsed as a plain integer.
        Option(ColorOption::PartyMessageColor) = ParseConfigInt(v);
        CApp::partyHue = Option(ColorOption::PartyMessageColor);
        break;
    case CFG_CensorFlesh: Config.censorFlesh = onOrYes(v); break;
    case CFG_CensorBlood: Config.censorBlood = onOrYes(v); break;
    case CFG_CensoredBloodColor: Config.censoredBloodColor = ParseConfigColor(v); break;
    case CFG_TranslationServer:
        Option(BoolOption::TranslationServer) = onYesTrueOne(v);
        // Turning the option off does not reach the translation module; there is only a call to
        // enable it.
        if (Option(BoolOption::TranslationServer)) LanguageTranslationServer::enable();
        break;
    case CFG_TranslationServerIPAddress: {
        uint8_t address[4] = {127, 0, 0, 1};
        uint16_t port = 28888;
        if (!ParseNumericAddress(v, address, port)) {
            // After a failed parse both address and port go back to the local defaults, whatever
            // the parse left in them.
            const uint8_t local[4] = {127, 0, 0, 1};
            std::memcpy(address, local, 4);
            port = 28888;
        }
        LanguageTranslationServer::setIPAddress(addressNumber(address));
        LanguageTranslationServer::setPort(port);
        break;
    }
    case CFG_TranslationServerTranslatorName: LanguageTranslationServer::setTranslatorName(v); break;
    case CFG_TranslationServerSystranNFWMarker: LanguageTranslationServer::setSystranNFWMarker(v); break;
    case CFG_TranslationServerSystranTopicalGlossaries: LanguageTranslationServer::setSystranTopicalGlossaries(v); break;
    case CFG_TranslationServerSystranDocumentType: LanguageTranslationServer::setSystranDocumentType(v); break;
    case CFG_TranslationServerAutomatic: {
        const bool on = onYesTrueOne(v);
        Option(BoolOption::TranslationServerAutomatic) = on;
        LanguageTranslationServer::setTranslateIncoming(on);
        LanguageTranslationServer::setTranslateOutgoing(on);
        break;
    }
    case CFG_AllowWindowResize:
        // Text that is neither an on word nor an off word keeps the present setting.
        if (onYesTrueOne(v)) Config.allowWindowResize = true;
        else if (same(v, "off") || same(v, "no") || same(v, "false") || std::strcmp(v, "0") == 0)
            Config.allowWindowResize = false;
        break;
    case CFG_SpamLimit: Config.spamLimit = ParseConfigInt(v); break;
    case CFG_ClientLogin: Config.clientLogin = ParseConfigInt(v); break;
    case CFG_FileManagerAddSearchPath: addSearchPathOnce(v); break;
    case CFG_ClientFirstLaunch: Config.clientFirstLaunch = onOrYes(v); break;
    case CFG_SkillReportDiff: {
        const int diff = ParseConfigInt(v);
        // Capped at 100 from above only; negative numbers pass through.
        Option(IntOption::SkillReportDiff) = diff > 100 ? 100 : diff;
        break;
    }
    case CFG_LastServerID: {
        const int id = ParseConfigInt(v);
        Config.lastServerID = id < 0 ? 0 : id;
        break;
    }
    case CFG_FilterWeather: Config.filterWeather = onOrYes(v); break;
    default: applyOption(ConfigDirectiveName(d), v); break;
    }
}

// The file a main read or a look-up uses: the character's file when the names are set and it
// is there, else the installation's. A main read looks for the character's file again.
std::string mainConfigName(bool& characterFile, bool lookAgain = false) {
    characterFile = false;
    if (ConfigCharacterNamesSet() && CharacterConfigFileExists(lookAgain)) {
        characterFile = true;
        return PerCharacterConfigPath("kv.cfg");
    }
    return "kv.cfg";
}

// Saves one directive: picks the source file, replaces the line in its text, or appends the line
// when the text has none. False means that the file or the secret store did not take the value.
bool writeDirective(int d, const char* value, bool characterAllowed) {
    const char* name = ConfigDirectiveName(d);
    if (!name) return false;
    // For a password, an empty value removes its entry from the store.
    if (!value) value = "";
    const bool namesSet = characterAllowed && ConfigCharacterNamesSet();
    const std::string characterPath = namesSet ? PerCharacterConfigPath("kv.cfg") : std::string();
    // The character's file is written only where its folder exists (it is made there when
    // missing); without the folder the installation's file takes the line.
    const bool characterWritable = namesSet && ConfigFolderExists(characterPath.c_str());

    std::string source = "kv.cfg";
    if (namesSet && CharacterConfigFileExists()) source = characterPath;

    // A suppressed directive gets no line in a file: lines found are dropped and none is appended.
    // Passwords rely on this to stay out of the text files.
    bool suppress = false;
    bool ok = true;
    if (isPasswordDirective(d)) {
        suppress = true;
        if (d == CFG_AcctPassword && PasswordSaveLocked) {
            // Under the lock the stored account password is removed whatever the new value is, and
            // the outcome does not change the result.
            storePassword(d, "");
        } else {
            ok = storePassword(d, value);
        }
    } else if (d == CFG_RememberAcctPW || d == CFG_NumPassTries) {
        // Once character names are in use, these two are not written through this path;
        // saveMainConfigDirective still writes them, since it leaves namesSet false. The lock
        // stops both ways.
        suppress = namesSet || PasswordSaveLocked;
    }

    std::string bytes;
    if (!LoadConfigFile(source.c_str(), bytes)) {
        KVReport::error("saveConfigDirective: cannot open 'kv.cfg'.\n");
        // An unreadable source is no reason to stop: with empty text nothing is found, and the
        // line is appended below.
        bytes.clear();
    }
    // A value is one line: anything from a line end on would become lines of their own.
    std::string oneLine = value;
    // Without a line end the search gives npos, the largest size, so the minimum keeps the whole
    // value.
    oneLine.resize(std::min(oneLine.size(), oneLine.find_first_of("\r\n")));
    const std::string line = std::string(name) + "=" + oneLine;
    bool found = false;
    const std::string out = ReplaceDirectiveLines(bytes, d, suppress ? std::string() : line, found);

    if (found) {
        // The bytes are the source file's: they may go to the installation's file only when
        // they came from it, or a character's lines would replace the installation's.
        const bool fromInstallation = source == "kv.cfg";
        bool written = false;
        // When the text came from the installation's file, this makes the character's file a full
        // copy with the one line changed.
        if (characterWritable) written = ReplaceConfigFile(characterPath.c_str(), out);
        if (!written && fromInstallation) written = ReplaceConfigFile("kv.cfg", out);
        if (!written) {
            // A folder that cannot be written (a read-only installation) loses this save only.
            KVReport::error("saveConfigDirective: cannot write '%s' to '%s'.\n", name, source.c_str());
            return false;
        }
        // The file may be written while ok is false, when the secret store was unavailable for a
        // password.
        return ok;
    }
    if (suppress) return ok;
    // When the character's file does not take the line, the installation's file does.
    if (characterWritable && AppendConfigLine(characterPath.c_str(), line)) return ok;
    if (!AppendConfigLine("kv.cfg", line)) {
        KVReport::error("saveConfigDirective: cannot append '%s' to 'kv.cfg'.\n", name);
        return false;
    }
    return ok;
}

}  // namespace

namespace {

// Folds ASCII only, without regard to the locale, so the table and the looked-up names are folded
// alike.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// A name longer than this is no directive.
constexpr size_t LONGEST_DIRECTIVE = 63;

}  // namespace

// Gives the directive's number, or -1 for a null, empty, unknown or overlong name. The callers
// treat -1 as a line to leave alone.
int FindConfigDirective(const char* name) {
    if (!name || !*name) return -1;
    // Every line of every file read or written is looked up: the lower-cased names, built once.
    static const std::vector<std::string> lowered = [] {
        std::vector<std::string> names;
        for (const ConfigDirectiveRow* row = ConfigDirectiveTable; row->name; ++row) {
            std::string n = row->name;
            for (char& c : n) c = lowerAscii(c);
            names.push_back(std::move(n));
        }
        return names;
    }();
    // The keys are views into the strings of lowered, which must therefore be built first and
    // never change. No row is skipped there, so index i is the same row in both tables.
    static const std::unordered_map<std::string_view, int> byName = [] {
        std::unordered_map<std::string_view, int> table;
        for (size_t i = 0; i < lowered.size(); ++i) table.emplace(lowered[i], ConfigDirectiveTable[i].number);
        return table;
    }();
    char key[LONGEST_DIRECTIVE + 1];
    size_t n = 0;
    for (; name[n] != '\0'; ++n) {
        // Tested before storing: a name of 63 characters still fits, the 64th ends the look-up.
        // The key has no terminator, as the view carries its length.
        if (n == LONGEST_DIRECTIVE) return -1;
        key[n] = lowerAscii(name[n]);
    }
    const auto it = byName.find(std::string_view(key, n));
    return it == byName.end() ? -1 : it->second;
}

const char* ConfigDirectiveName(int directive) {
    // The upper bound keeps out the closing null row. Callers use the null result as their check
    // that the number is valid.
    if (directive < 0 || directive >= CFG_DirectiveCount) return nullptr;
    return ConfigDirectiveTable[directive].name;
}

// Restores Config, the login server lists and the one-time warning; options held outside Config
// keep their values.
void ResetConfigSettings() {
    Config = ConfigSettings();
    ResetLoginServerLists();
    g_storeWarningGiven = false;
}

void CApp::readConfig(const char* name, bool main) {
    bool characterFile = false;
    // A main read ignores the name passed in and picks the file itself.
    std::string fileName = main ? mainConfigName(characterFile, true) : std::string(name ? name : "");
    std::string bytes;
    if (fileName.empty() || !LoadConfigFile(fileName.c_str(), bytes)) {
        KVReport::error("File:%s, Function:CApp::readConfig: cannot open file ''.\n", SOURCE_PATH);
        return;
    }
    // Must come before the password steps, which need the account name and the remember option
    // from this text.
    ApplyConfigText(bytes, main, characterFile);
    std::fill(bytes.begin(), bytes.end(), '\0');

    // The installation's file goes first, so that a game or filter password in the character's
    // file replaces the one found there.
    if (characterFile) migratePasswordLines("kv.cfg", false);
    migratePasswordLines(fileName.c_str(), characterFile);
    // Comes last, when passwords just moved out of the files are already in the store.
    if (main) loadStoredPasswords();
}

void ApplyConfigText(const std::string& bytes, bool main, bool characterFile) {
    for (const ConfigLine& l : SplitConfigLines(bytes)) {
        const char* begin = bytes.data() + l.start;
        const char* end = bytes.data() + l.end;
        const char* valueStart;
        const int d = FindConfigDirective(ConfigLineName(begin, end, &valueStart).c_str());
        if (d < 0 || isPasswordDirective(d)) continue;
        const std::string value = readerValue(valueStart, end);
        // A line without a value leaves the setting as it is. Lines are applied in file order, so
        // of several for one directive the last usually decides.
        if (value.empty()) continue;
        if (main && characterFile && skippedInCharacterFile(d)) continue;
        // Login servers count only in files read with main false.
        if (main && (d == CFG_LoginServer || d == CFG_BackupLoginServer)) continue;
        applyDirective(d, value.c_str());
    }
}

// The new line takes the place of the first match and later matches are dropped: A=1, B=2, A=3
// with the line A=9 becomes A=9, B=2. An empty line removes all matches. The directive must be a
// valid number, since -1 would match every unknown line.
std::string ReplaceDirectiveLines(const std::string& bytes, int directive, const std::string& line, bool& found) {
    std::string out;
    found = false;
    for (const ConfigLine& l : SplitConfigLines(bytes)) {
        const int ld = FindConfigDirective(ConfigLineName(bytes.data() + l.start, bytes.data() + l.end).c_str());
        if (ld != directive) {
            out.append(bytes, l.start, l.next - l.start);
            continue;
        }
        if (!found && !line.empty()) out += line + "\r\n";
        found = true;
    }
    return out;
}

bool saveConfigDirective(int directive, const char* value) { return writeDirective(directive, value, true); }

// An address of four zero parts means that no direct server is set.
bool DirectServerConfigured() {
    for (uint8_t part : Config.editServerAddress)
        if (part != 0) return true;
    return false;
}

// Leaves the character's file out of both reading and writing, even when character names are set.
bool saveMainConfigDirective(int directive, const char* value) { return writeDirective(directive, value, false); }

// Reads the file afresh on each call, so it gives the saved value, which may differ from the
// setting in memory. The buffer is untouched when the result is false.
bool getKVCfgDirective(int directive, char* buffer, size_t capacity) {
    const char* wanted = ConfigDirectiveName(directive);
    if (!wanted || !buffer || capacity == 0) return false;
    bool characterFile;
    const std::string fileName = mainConfigName(characterFile);
    std::string bytes;
    if (!LoadConfigFile(fileName.c_str(), bytes)) return false;
    return FindConfigValue(bytes, directive, buffer, capacity);
}

bool FindConfigValue(const std::string& bytes, int directive, char* buffer, size_t capacity) {
    const char* wanted = ConfigDirectiveName(directive);
    if (!wanted || !buffer || capacity == 0) return false;
    bool found = false;
    for (const ConfigLine& l : SplitConfigLines(bytes)) {
        const char* begin = bytes.data() + l.start;
        const char* end = bytes.data() + l.end;
        const char* valueStart;
        const std::string token = ConfigLineName(begin, end, &valueStart);
        if (token.empty()) continue;
        // Only directive names are logged: a damaged line's "name" can hold its value, and
        // that value can be a password.
        if (FindConfigDirective(token.c_str()) < 0) continue;
        KVReport::print("getKVCfgDirective: found '%s'.\n", token.c_str());
        if (!EqualNoCase(token.c_str(), wanted)) continue;
        const std::string value = lookupValue(valueStart, end);
        // An empty value does not undo an earlier hit. The loop runs to the end, so the last line
        // with a value wins, cut to capacity - 1 characters.
        if (value.empty()) continue;
        copyText(buffer, capacity, value.c_str());
        found = true;
    }
    return found;
}
