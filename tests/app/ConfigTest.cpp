/*
 * Checks how kv.cfg and login.cfg are read into global settings and how single directives are
 * written back. Most tests put a file in the scratch folder, call readConfig or a save function,
 * then compare settings, file bytes and log text. Once account, shard and character names are set,
 * a file below Desktop/ takes the place of the installation's kv.cfg. Passwords take a path of
 * their own: a read moves them from the file into the secret store, and the writers hand them to
 * the store, not to the file. Settings persist between reads, so tests reset them where leftovers
 * would matter.
 */
#include "app/config.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/ConfigOptions.h"
#include "app/FileManager.h"
#include "app/LoginServerList.h"
#include "app/multcli.h"
#include "frontend/LoginState.h"
#include "net/LanguageTranslationServer.h"
#include "platform/NameLookup.h"
#include "platform/SecretStore.h"
#include "support/ConfigScratch.h"
#include "world/CircleTrans.h"
#include "world/GraphicManager.h"

namespace {

class ConfigTest : public ::testing::Test {
protected:
    // A failed ASSERT leaves only this helper, so the test goes on without the read. The argument
    // true selects the reading of settings; login.cfg is read with false.
    void readMain(const std::string& text) {
        ASSERT_TRUE(scratch.put("kv.cfg", text));
        CApp::readConfig("kv.cfg", true);
    }
    std::string secret(const char* kind, const char* account) {
        std::string value;
        return kvp::secretStore().lookup(kind, account, value) == kvp::SecretStore::Result::Ok ? value : "<none>";
    }
    // ScrambleText changes the characters in place, so it needs a writable copy of the literal.
    static std::string scrambled(const char* text) {
        std::string s = text;
        ScrambleText(s.data());
        return s;
    }
    kvtest::ConfigScratch scratch;
};

// Reads each line once from 0 and once from 1. Equal results show that the line decided the value;
// a word that left the option alone would fail one of the two rounds.
TEST_F(ConfigTest, BooleanKinds) {
    struct Case {
        const char* line;
        // Returns a reference, so one entry serves both to set the start value and to read the
        // result.
        std::function<uint8_t&()> value;
        uint8_t expected;
    };
    auto a = [](BoolOption o) { return [o]() -> uint8_t& { return Option(o); }; };
    auto b = [](RestartOption o) { return [o]() -> uint8_t& { return Option(o); }; };
    // Accepted words differ by option: "true" turns EnableMessenger on but Sound off, and "1"
    // works for PopupHelpSticky but not for Footsteps. Leading blanks and "=" are skipped, and a
    // tab separates or ends a value. A blank after "=" becomes part of the value, so "Sound= on"
    // gives 0. PopupHelpPersistant stays on for an unknown word.
    const Case cases[] = {
        {"Sound=on", a(BoolOption::Sound), 1},
        {"sound=YES", a(BoolOption::Sound), 1},
        {"Sound=true", a(BoolOption::Sound), 0},
        {"Sound= on", a(BoolOption::Sound), 0},
        {"  =Sound=on", a(BoolOption::Sound), 1},
        {"Sound\ton", a(BoolOption::Sound), 1},
        {"Sound=on\tcomment", a(BoolOption::Sound), 1},
        {"Footsteps=1", a(BoolOption::Footsteps), 0},
        {"EnableMessenger=true", b(RestartOption::EnableMessenger), 1},
        {"EnableMessenger=1", b(RestartOption::EnableMessenger), 0},
        {"KVMessengerPing=TRUE", b(RestartOption::KVMessengerPing), 1},
        {"PopupHelpSticky=1", a(BoolOption::PopupHelpSticky), 1},
        {"TranslationServerAutomatic=true", a(BoolOption::TranslationServerAutomatic), 1},
        {"TranslationServerAutomatic=nope", a(BoolOption::TranslationServerAutomatic), 0},
        {"UnicodeSpeech=yes", b(RestartOption::UnicodeSpeech), 1},
        {"use565=on", b(RestartOption::Use565), 1},
        {"MouseThread=fast", b(RestartOption::MouseThread), 1},
        {"MouseThread=slow", b(RestartOption::MouseThread), 0},
        {"PopupHelpPersistant=maybe", a(BoolOption::PopupHelpPersistant), 1},
        {"PopupHelpPersistant=FALSE", a(BoolOption::PopupHelpPersistant), 0},
    };
    for (const Case& c : cases) {
        for (uint8_t start : {uint8_t(0), uint8_t(1)}) {
            // Must come before the start value is set, or it would overwrite it.
            ResetConfigOptions();
            c.value() = start;
            readMain(std::string(c.line) + "\r\n");
            EXPECT_EQ(c.value(), c.expected) << c.line << " from " << int(start);
        }
    }
}

TEST_F(ConfigTest, NumbersColoursAndClamps) {
    struct Case {
        const char* line;
        std::function<int32_t()> value;
        int32_t expected;
    };
    // Widens options of different stored types to int32_t, so one table can hold them all.
    auto opt = [](auto o) { return [o]() -> int32_t { return Option(o); }; };
    // Limits differ by option. ToolTipPreDelay is raised to 100 and SkillReportDiff is cut at 100,
    // yet a negative difference passes. Fonts stay within 0 to 2, and a DefaultChar of 7 falls
    // back to 0 instead of the nearest slot. A number ends at the first non-digit, so " 42abc" is
    // 42 and "x" is 0. "#F" is read as F00000: 0xF0 / 8 = 30 in the top five bits gives 0x7800.
    // HighlightColorEnemy takes its number unconverted.
    const Case cases[] = {
        {"ToolTipPreDelay=5", opt(IntOption::ToolTipPreDelay), 100},
        {"PopupHelpPreDelay=250", opt(IntOption::PopupHelpPreDelay), 250},
        {"SkillReportDiff=250", opt(IntOption::SkillReportDiff), 100},
        {"SkillReportDiff=-3", opt(IntOption::SkillReportDiff), -3},
        {"ToolTipFont=7", opt(FontOption::ToolTipFont), 2},
        {"PopupHelpTextFont=-1", opt(FontOption::PopupHelpTextFont), 0},
        {"BarkTimeModifier= 42abc", opt(IntOption::BarkTimeModifier), 42},
        {"SoundVol=x", opt(IntOption::SoundVol), 0},
        {"ChatColorText=#FF0000", opt(ColorOption::ChatColorText), 0x7C00},
        {"ChatColorText=16711680", opt(ColorOption::ChatColorText), 0x7C00},
        {"ChatColorText=-5", opt(ColorOption::ChatColorText), -5},
        {"ChatColorText=#F", opt(ColorOption::ChatColorText), 0x7800},
        {"HighlightColorEnemy=77", opt(ColorOption::HighlightColorEnemy), 77},
        {"PartyMessageColor=90", opt(ColorOption::PartyMessageColor), 90},
        {"LastServerID=-4", [] { return Config.lastServerID; }, 0},
        {"NextLoginKey=511", [] { return int32_t(Config.nextLoginKey); }, 255},
        {"CacheSize=64", [] { return Config.cacheSize; }, 64},
        {"DefaultChar=3", [] { return int32_t(CApp::characterSlot); }, 3},
        {"DefaultChar=7", [] { return int32_t(CApp::characterSlot); }, 0},
        {"CombatHueColor=#00FF00", [] { return Config.combatHueColor; }, 0x03E0},
    };
    for (const Case& c : cases) {
        ResetConfigOptions();
        ResetConfigSettings();
        // The character slot is put back by hand, so the DefaultChar=7 case does not see the 3 of
        // the case before it.
        CApp::characterSlot = 0;
        readMain(std::string(c.line) + "\r\n");
        EXPECT_EQ(c.value(), c.expected) << c.line;
    }
    // Reading also passes values on to the variables that use them, not just to the options.
    readMain("ToolTipFont=0\r\nPopupHelpTextFont=2\r\nPartyMessageColor=91\r\n");
    EXPECT_EQ(ToolTipFontSlot, 0);
    EXPECT_EQ(PopupHelp.font, 2);
    EXPECT_EQ(CApp::partyHue, 91);
}

TEST_F(ConfigTest, TextsAndSpecialEffects) {
    // One read with many directives, in which some lines depend on earlier ones or repeat them.
    readMain(
        "; a comment\r\n"
        "PlayerName=Alice\r\n"
        "PlayerName=\r\n"
        "AcctID=acct1\r\n"
        "HdUsage=MAX\r\n"
        "GDIFullScreen=off\r\n"
        "PageFlip=gdi\r\n"
        "OrderCache=disc , Startup,ram\r\n"
        "JournalSaveFile=journal.txt\r\n"
        "GamePlayWindowSize=800x600\r\n"
        "CircleTransRadius=1000\r\n"
        "CircleTransPos=-5,9999\r\n"
        "AllowWindowResize=yes\r\n"
        "AllowWindowResize=perhaps\r\n"
        "GlobalQueue=maybe\r\n"
        "PopupHelpEnabled=0\r\n"
        "TranslationServer=1\r\n"
        "TranslationServerIPAddress=10.1.2.3,80\r\n"
        "TranslationServerSystranNFWMarker=0123456789abcdefXYZ\r\n"
        "TranslationServerSystranDocumentType=Letter\r\n"
        "EditServer=10.0.0.1,2593\r\n"
        "FullScreenRes=1024x768\r\n"
        "UnknownDirective=on\r\n");
    // The later empty "PlayerName=" does not erase the name.
    EXPECT_STREQ(CApp::name, "Alice");
    EXPECT_STREQ(CApp::accountName, "acct1");
    EXPECT_TRUE(Config.maxInstall);
    EXPECT_EQ(Option(RestartOption::PageFlip), 0);
    EXPECT_EQ(Option(RestartOption::GDIFullScreen), 0);  // "GDIFullScreen" came first
    // The value is a list. "Startup" is found in the middle of it, whatever its case and the
    // blanks around the commas.
    EXPECT_EQ(Option(BoolOption::OrderCacheOnStartup), 1);
    EXPECT_STREQ(Config.journalSaveFile, "journal.txt");
    // Naming a journal file also switches saving on.
    EXPECT_EQ(Option(BoolOption::SaveJournal), 1);
    EXPECT_STREQ(Option(StringOption::GamePlayWindowSize), "800x600");
    EXPECT_EQ(GraphicManager::getGameplayWindowPixelWidth(), 800);
    // As with the setter, the option keeps 1000 while the radius in use is limited to 256.
    EXPECT_EQ(Option(IntOption::CircleTransRadius), 1000);
    EXPECT_EQ(CircleTrans::GetRadius(), 256);
    // The position is limited to the gameplay window: -5 becomes 0, and 9999 becomes 599, the last
    // row of the 600 set by an earlier line.
    EXPECT_EQ(CircleTrans::GetCenterX(), 0);
    EXPECT_EQ(CircleTrans::GetCenterY(), 599);
    // "perhaps" leaves the earlier yes in place, whereas the unknown word for GlobalQueue gives 0.
    EXPECT_TRUE(Config.allowWindowResize);
    EXPECT_EQ(Option(BoolOption::GlobalQueue), 0);
    EXPECT_EQ(Option(BoolOption::PopupHelpEnabled), 0);
    EXPECT_EQ(PopupHelp.enabled, 0);
    // Records that the file mentioned the popup help at all, even though it was turned off there.
    EXPECT_EQ(PopupHelp.configured, 1);
    EXPECT_TRUE(LanguageTranslationServer::isEnabled());
    // The address and port in the file are not taken up: the loopback address and port 28888
    // remain.
    EXPECT_EQ(LanguageTranslationServer::getIPAddress(), 0x7F000001u);
    EXPECT_EQ(LanguageTranslationServer::getPort(), 28888);
    // The marker is cut to 15 characters, and only the first letter of the document type is kept.
    EXPECT_STREQ(LanguageTranslationServer::getSystranNFWMarker(), "0123456789abcde");
    EXPECT_EQ(LanguageTranslationServer::getSystranDocumentType(), 'L');
    EXPECT_EQ(Config.editServerAddress[0], 10);
    EXPECT_EQ(Config.editServerAddress[3], 1);
    EXPECT_EQ(Config.editServerPort, 2593);
    EXPECT_STREQ(Option(StringOption::FullScreenRes), "1024x768");
    // Window size and circle live in other modules, so they are put back for the tests that
    // follow.
    GraphicManager::setGameplayWindowPixelWidthAndHeight(640, 480);
    CircleTrans::Reset();
}

// Answers in place of the network for one known host, with the first part of the address in the
// high byte. For other hosts the result is false only if out was empty on entry.
bool lookupFake(const std::string& host, std::vector<uint32_t>& out) {
    if (host == "10.0.0.1") out = {0x0A000001};
    return !out.empty();
}

TEST_F(ConfigTest, EditServerWithShortPortGoesThroughTheNameLookup) {
    kvp::names::setResolver(&lookupFake);
    readMain("EditServer=10.0.0.1,80\r\n");
    EXPECT_EQ(Config.editServerAddress[0], 10);
    EXPECT_EQ(Config.editServerPort, 80);
    // An unknown host clears the port as well as the address, so neither the 80 from the read
    // before nor the 2593 given here remains.
    readMain("EditServer=unknown.invalid,2593\r\n");
    EXPECT_EQ(Config.editServerAddress[0], 0);
    EXPECT_EQ(Config.editServerPort, 0);
}

TEST_F(ConfigTest, CharacterFileReplacesTheInstallationFileAndSkipsItsList) {
    // The dot in "Bob.Smith" is not kept in a folder name: it becomes "_" and another "_" is added
    // at the end, while the blank in the shard name stays.
    kvtest::ConfigScratch::setNames("acct", "Shard One", "Bob.Smith");
    ASSERT_TRUE(scratch.put("kv.cfg", "Music=off\r\nFullScreen=on\r\n"));
    ASSERT_TRUE(scratch.put("Desktop/acct/Shard One/Bob_Smith_/kv.cfg",
                            "FullScreen=on\r\nGlobalQueue=on\r\nRememberAcctPW=on\r\nNextLoginKey=9\r\n"
                            "TranslationServer=on\r\nClientLogin=3\r\nSound=off\r\nLoginServer=1.2.3.4,2593\r\n"));
    // This option starts switched on, so it is turned off first; otherwise the "on" in the
    // character's file could not be seen to be skipped.
    Option(BoolOption::TranslationServer) = 0;
    CApp::readConfig("kv.cfg", true);
    // These directives count only in the installation's file, so their lines in the character's
    // file must change nothing. Sound is not among them and does take effect.
    EXPECT_EQ(Option(BoolOption::FullScreen), 0);
    EXPECT_EQ(Option(BoolOption::GlobalQueue), 0);
    EXPECT_EQ(Option(BoolOption::RememberAcctPW), 0);
    EXPECT_EQ(Config.nextLoginKey, 0);
    EXPECT_EQ(Option(BoolOption::TranslationServer), 0);
    EXPECT_EQ(Config.clientLogin, 0);
    EXPECT_EQ(LoginServers.count, 0);
    EXPECT_EQ(Option(BoolOption::Sound), 0);
    EXPECT_EQ(Option(BoolOption::Music), 1);  // the installation's file was not read

    // Without a shard name there is no character folder, so the same call now reads the
    // installation's file.
    LoginSession.ShardName[0] = '\0';
    CApp::readConfig("kv.cfg", true);
    EXPECT_EQ(Option(BoolOption::Music), 0);
    EXPECT_EQ(Option(BoolOption::FullScreen), 1);
}

TEST_F(ConfigTest, LoginServerListKeepsEightOfEach) {
    std::string list;
    // Offers nine servers for a list that holds eight; the ninth is dropped and the backup line
    // after it is still read.
    for (int i = 1; i <= 9; ++i) list += "LoginServer=10.0.0." + std::to_string(i) + ",2593\r\n";
    list += "BackupLoginServer=login.example.net,7775\r\n";
    ASSERT_TRUE(scratch.put("login.cfg", list));
    // -1 means that no server is chosen yet. Reading the first entry of a list moves its index to
    // 0.
    ASSERT_EQ(CurrentLoginServer, -1);
    ASSERT_EQ(CurrentBackupLoginServer, -1);
    CApp::readConfig("login.cfg", false);
    ASSERT_EQ(LoginServers.count, 8);
    EXPECT_STREQ(LoginServers.entries[7].text, "10.0.0.8,2593");
    // A numeric entry is split into address and port during the read. A host name keeps its text
    // and is marked as not numeric.
    EXPECT_TRUE(LoginServers.entries[7].numeric);
    EXPECT_EQ(LoginServers.entries[7].address[3], 8);
    EXPECT_EQ(LoginServers.entries[7].port, 2593);
    ASSERT_EQ(BackupLoginServers.count, 1);
    EXPECT_FALSE(BackupLoginServers.entries[0].numeric);
    EXPECT_STREQ(BackupLoginServers.entries[0].text, "login.example.net,7775");
    EXPECT_EQ(CurrentLoginServer, 0);
    EXPECT_EQ(CurrentBackupLoginServer, 0) << "the backup list's index, from its first entry on";

    ResetLoginServerLists();
    // The settings read takes no login servers, even though the line itself is valid.
    readMain("LoginServer=10.0.0.1,2593\r\n");
    EXPECT_EQ(LoginServers.count, 0);
}

TEST_F(ConfigTest, MissingFileLeavesSettingsAndReports) {
    CApp::readConfig("login.cfg", false);
    // The message has empty quotes where a path would stand. The read then returns and the
    // settings keep their values.
    EXPECT_NE(scratch.log().find("Function:CApp::readConfig: cannot open file ''."), std::string::npos);
    EXPECT_EQ(Option(BoolOption::Sound), 1);
}

TEST_F(ConfigTest, SearchPathIsAddedOnce) {
    const int before = FileManager::getSearchPathCount();
    readMain("FileManagerAddSearchPath=extra\r\nFileManagerAddSearchPath=extra/\r\n");
    // Reads the same file again, so four requests, two per read, must leave a single search path.
    CApp::readConfig("kv.cfg", true);
    ASSERT_EQ(FileManager::getSearchPathCount(), before + 1);
    // rfind with position 0 tests for a prefix without searching further.
    EXPECT_EQ(std::string(FileManager::getSearchPath(before)).rfind("extra", 0), 0u);
    EXPECT_EQ(kvtest::ConfigScratch::fatalCount(), 0);
}

// The main read runs at start-up and at every world entry: a folder written with "\" is
// still one search path, not one more at each read until the tenth is fatal.
TEST_F(ConfigTest, SearchPathWithBackslashesIsAddedOnceOverManyReads) {
    const int before = FileManager::getSearchPathCount();
    readMain("FileManagerAddSearchPath=extra\\more\\\r\nFileManagerAddSearchPath=extra/more\r\n");
    // With the read above this makes nine reads of two lines each: 18 requests for one folder.
    for (int entry = 0; entry < 8; ++entry) CApp::readConfig("kv.cfg", true);
    ASSERT_EQ(FileManager::getSearchPathCount(), before + 1);
    // Paths are stored with "/" and a closing slash, which is what lets differently written
    // requests be seen as equal.
    EXPECT_EQ(std::string(FileManager::getSearchPath(before)), "extra/more/");
    EXPECT_EQ(kvtest::ConfigScratch::fatalCount(), 0);
}

TEST_F(ConfigTest, WriterReplacesAppendsAndKeepsEveryOtherByte) {
    struct Case {
        const char* before;
        const char* after;
    };
    // A replaced line always ends in "\r\n", while line ends elsewhere stay as they are, even
    // "\n\r". When appending, a missing line end is added first, and a lone "\r" already counts as
    // one. With several lines for one directive the first is replaced and the later ones are
    // dropped. Blanks before the name are not kept.
    const Case cases[] = {
        {"; comment\r\nSound=off\nMusic=on\n\rX=1", "; comment\r\nSound=on\r\nMusic=on\n\rX=1"},
        {"Music=on\r\n", "Music=on\r\nSound=on\r\n"},
        {"Music=on", "Music=on\r\nSound=on\r\n"},
        {"Music=on\r", "Music=on\rSound=on\r\n"},
        {"", "Sound=on\r\n"},
        {"sound=off\r\n;x\r\nSOUND = on\r\nSound=off", "Sound=on\r\n;x\r\n"},
        {"  Sound=off\r\n", "Sound=on\r\n"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(scratch.put("kv.cfg", c.before));
        EXPECT_TRUE(saveConfigDirective(CFG_Sound, "on"));
        EXPECT_EQ(scratch.get("kv.cfg"), c.after) << c.before;
    }
    ASSERT_TRUE(scratch.put("kv.cfg", "Sound=off\r\n"));
    // The value is cut at its first line break. Otherwise the rest would land in the file as a
    // directive of its own and switch FullScreen on.
    EXPECT_TRUE(saveConfigDirective(CFG_PlayerName, "Bob\r\nFullScreen=on\nX"));
    EXPECT_EQ(scratch.get("kv.cfg"), "Sound=off\r\nPlayerName=Bob\r\n");

    ASSERT_TRUE(scratch.put("kv.cfg", "A=1\r\nMusic=off\r\nB=2\r\n"));
    EXPECT_TRUE(saveMainConfigDirective(CFG_Music, "on"));
    EXPECT_EQ(scratch.get("kv.cfg"), "A=1\r\nMusic=on\r\nB=2\r\n");
    // The temporary file used for the rewrite must be gone after a successful save.
    EXPECT_FALSE(scratch.exists("kv.cfg.tmp"));
}

TEST_F(ConfigTest, WriterChoosesTheCharacterFile) {
    // The names are set but their folder does not exist yet. The steps below add first the folder
    // and then the file, and the target of each save changes with them.
    kvtest::ConfigScratch::setNames("acct", "shard", "Bob");
    const std::string character = "Desktop/acct/shard/Bob/kv.cfg";
    ASSERT_TRUE(scratch.put("kv.cfg", "Sound=off\r\nMusic=off\r\n"));

    // No folder for the character: the installation's file takes it, a replaced line and an
    // appended one alike, and the character's file is not tried (no failed write is reported).
    EXPECT_TRUE(saveConfigDirective(CFG_Sound, "on"));
    EXPECT_TRUE(saveConfigDirective(CFG_Season, "2"));
    EXPECT_EQ(scratch.get("kv.cfg"), "Sound=on\r\nMusic=off\r\nSeason=2\r\n");
    EXPECT_EQ(scratch.log().find("cannot"), std::string::npos) << scratch.log();
    // Written again without the Season line, because the next step copies this file.
    ASSERT_TRUE(scratch.put("kv.cfg", "Sound=on\r\nMusic=off\r\n"));

    // A folder but no file: the character's file is made from the installation's.
    ASSERT_TRUE(scratch.put("Desktop/acct/shard/Bob/desktop.txt", "x"));
    EXPECT_TRUE(saveConfigDirective(CFG_Music, "on"));
    EXPECT_EQ(scratch.get(character), "Sound=on\r\nMusic=on\r\n");
    EXPECT_EQ(scratch.get("kv.cfg"), "Sound=on\r\nMusic=off\r\n");

    // The character's file exists: new directives are appended to it.
    EXPECT_TRUE(saveConfigDirective(CFG_Footsteps, "off"));
    EXPECT_EQ(scratch.get(character), "Sound=on\r\nMusic=on\r\nFootsteps=off\r\n");

    // The main writer ignores it.
    EXPECT_TRUE(saveMainConfigDirective(CFG_Footsteps, "on"));
    EXPECT_EQ(scratch.get("kv.cfg"), "Sound=on\r\nMusic=off\r\nFootsteps=on\r\n");

    // "RememberAcctPW" and "NumPassTries" stay out of files while the names are set.
    ASSERT_TRUE(scratch.put(character, "NumPassTries=3\r\nSound=on\r\n"));
    // Both calls report success although no value is written, and the NumPassTries line already in
    // the file is taken out.
    EXPECT_TRUE(saveConfigDirective(CFG_NumPassTries, "4"));
    EXPECT_TRUE(saveConfigDirective(CFG_RememberAcctPW, "on"));
    EXPECT_EQ(scratch.get(character), "Sound=on\r\n");
}

TEST_F(ConfigTest, RememberLinesAreDroppedOnceThePlayerDeclines) {
    // No character names are set here, so it is the lock alone that keeps both directives out of
    // the file.
    PasswordSaveLocked = true;
    ASSERT_TRUE(scratch.put("kv.cfg", "RememberAcctPW=on\r\nSound=on\r\n"));
    EXPECT_TRUE(saveMainConfigDirective(CFG_RememberAcctPW, "on"));
    EXPECT_TRUE(saveMainConfigDirective(CFG_NumPassTries, "2"));
    EXPECT_EQ(scratch.get("kv.cfg"), "Sound=on\r\n");
}

TEST_F(ConfigTest, FailedRewriteLeavesTheFileAndAppendsNothing) {
    const std::string before = "Sound=off\r\nMusic=on\r\n";
    ASSERT_TRUE(scratch.put("kv.cfg", before));
    // A folder in that place cannot be opened as a file, even by root, which read-only permissions
    // would not ensure. The file inside also keeps it from being deleted as an empty folder.
    ASSERT_TRUE(scratch.put("kv.cfg.tmp/blocker", "x"));  // a folder where the temporary file would go
    EXPECT_FALSE(saveConfigDirective(CFG_Sound, "on"));
    // A save that cannot be written is reported; the program goes on.
    EXPECT_EQ(kvtest::ConfigScratch::fatalCount(), 0);
    EXPECT_NE(scratch.log().find("saveConfigDirective: cannot write 'Sound' to 'kv.cfg'."), std::string::npos);
    EXPECT_EQ(scratch.get("kv.cfg"), before);
}

TEST_F(ConfigTest, AFailedCharacterFileRewriteLeavesTheInstallationFile) {
    kvtest::ConfigScratch::setNames("acct", "shard", "Bob");
    const std::string installation = "Sound=off\r\nFullScreen=on\r\nLoginServer=127.0.0.1,2593\r\n";
    const std::string character = "Desktop/acct/shard/Bob/kv.cfg";
    ASSERT_TRUE(scratch.put("kv.cfg", installation));
    ASSERT_TRUE(scratch.put(character, "Sound=off\r\nMusic=on\r\n"));
    ASSERT_TRUE(scratch.put(character + ".tmp/blocker", "x"));  // the character's temporary file cannot be made
    // The failure must not send the save on to the installation's file: what is set for one
    // character would then apply to the others too.
    EXPECT_FALSE(saveConfigDirective(CFG_Sound, "on"));
    EXPECT_EQ(scratch.get("kv.cfg"), installation);
    EXPECT_EQ(scratch.get(character), "Sound=off\r\nMusic=on\r\n");
    EXPECT_EQ(kvtest::ConfigScratch::fatalCount(), 0);
    EXPECT_NE(scratch.log().find("saveConfigDirective: cannot write 'Sound' to '" + character + "'."),
              std::string::npos);
}

TEST_F(ConfigTest, ALinkedFileIsRewrittenWhereTheLinkPoints) {
    ASSERT_TRUE(scratch.put("shared/kv.cfg", "Sound=off\r\nMusic=on\r\n"));
    // The target is relative, so it is resolved from the folder that holds the link. Renaming a
    // temporary file over kv.cfg would replace the link itself, so the rewrite has to take place
    // beside the file it points to.
    std::filesystem::create_symlink("shared/kv.cfg", scratch.path("kv.cfg"));
    EXPECT_TRUE(saveConfigDirective(CFG_Sound, "on"));
    EXPECT_TRUE(std::filesystem::is_symlink(scratch.path("kv.cfg")));
    EXPECT_EQ(scratch.get("shared/kv.cfg"), "Sound=on\r\nMusic=on\r\n");
    EXPECT_FALSE(scratch.exists("shared/kv.cfg.tmp"));
    EXPECT_FALSE(scratch.exists("kv.cfg.tmp"));
}

// Nothing can be created or rewritten in the install folder: as root, the checks run with the
// identity of an unprivileged user, since root writes into read-only folders.
TEST_F(ConfigTest, AReadOnlyInstallationSavesNothingAndRunsOn) {
    const std::string before = "Sound=off\r\nMusic=on\r\n";
    ASSERT_TRUE(scratch.put("kv.cfg", before));
    const std::filesystem::path root = std::filesystem::path(scratch.path("")).parent_path().parent_path();
    // Others get the right to pass through this folder, so that the unprivileged identity can
    // still reach the files below it.
    std::filesystem::permissions(root, std::filesystem::perms::owner_all | std::filesystem::perms::group_exec |
                                           std::filesystem::perms::others_exec);
    // Without write permission on the folder no entry can be created, renamed or removed in it, so
    // neither a temporary file nor its renaming can succeed.
    std::filesystem::permissions(scratch.path(""), std::filesystem::perms::owner_read |
                                                       std::filesystem::perms::owner_exec |
                                                       std::filesystem::perms::others_read |
                                                       std::filesystem::perms::others_exec);
    std::filesystem::permissions(scratch.path("kv.cfg"), std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::owner_write |
                                                             std::filesystem::perms::others_read);
    const bool root_user = ::geteuid() == 0;
    if (root_user) {
        // The group goes first: once the user is no longer root, the group could not be changed
        // any more.
        ASSERT_EQ(::setegid(65534), 0);
        ASSERT_EQ(::seteuid(65534), 0);
    }
    // Results are kept in variables and checked later, after identity and permissions have been
    // put back.
    const bool replaced = saveConfigDirective(CFG_Sound, "on");
    const bool appended = saveConfigDirective(CFG_Footsteps, "off");
    SaveConfigOptions();
    if (root_user) {
        // The reverse order for the same reason: only root may set the group again.
        ASSERT_EQ(::seteuid(0), 0);
        ASSERT_EQ(::setegid(0), 0);
    }
    // Gives the folder its write permission back, so that its contents can be removed later.
    std::filesystem::permissions(scratch.path(""), std::filesystem::perms::owner_all);
    EXPECT_FALSE(replaced);
    EXPECT_FALSE(appended);
    EXPECT_EQ(scratch.get("kv.cfg"), before);
    EXPECT_FALSE(scratch.exists("kv.cfg.tmp"));
    EXPECT_EQ(kvtest::ConfigScratch::fatalCount(), 0);
    const std::string log = scratch.log();
    EXPECT_NE(log.find("saveConfigDirective: cannot write 'Sound' to 'kv.cfg'."), std::string::npos);
    EXPECT_NE(log.find("saveConfigDirective: cannot append 'Footsteps' to 'kv.cfg'."), std::string::npos);
}

TEST_F(ConfigTest, LookUpWithoutApplying) {
    ASSERT_TRUE(scratch.put("kv.cfg", "UserLanguageCodeString= DEU x\r\nSound=off\r\nuserlanguagecodestring=FRA\r\n"
                                      "UserLanguageCodeString=\r\n"));
    char buffer[16] = "";
    ASSERT_TRUE(getKVCfgDirective(CFG_UserLanguageCodeString, buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "FRA");
    char small[3];
    // The value is cut to fit with its terminator: three bytes hold "FR", and the call still
    // succeeds.
    ASSERT_TRUE(getKVCfgDirective(CFG_UserLanguageCodeString, small, sizeof small));
    EXPECT_STREQ(small, "FR");
    EXPECT_FALSE(getKVCfgDirective(CFG_Music, buffer, sizeof buffer));
    // The file says off, but a lookup only reads and leaves the option as it was.
    EXPECT_EQ(Option(BoolOption::Sound), 1);
    EXPECT_NE(scratch.log().find("getKVCfgDirective: found 'Sound'."), std::string::npos);

    // A damaged password line names no directive: its text never reaches the log.
    ASSERT_TRUE(scratch.put("kv.cfg", "AcctPassword:hunter2\r\nSound=off\r\n"));
    // A ":" does not separate name and value, so the line names no known directive.
    EXPECT_FALSE(getKVCfgDirective(CFG_Music, buffer, sizeof buffer));
    EXPECT_EQ(scratch.log().find("hunter2"), std::string::npos);

    kvtest::ConfigScratch::setNames("a", "s", "c");
    // With names set, the lookup takes the character's file first, just as the full read does.
    ASSERT_TRUE(scratch.put("Desktop/a/s/c/kv.cfg", "UserLanguageCodeString=ESP\r\n"));
    ASSERT_TRUE(getKVCfgDirective(CFG_UserLanguageCodeString, buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "ESP");
}

TEST_F(ConfigTest, HostileNamesStayInsideTheDesktopFolder) {
    struct Case {
        const char* account;
        const char* shard;
        const char* character;
        const char* folder;
    };
    // Separators and dots must not reach the path. A name made only of them, or an empty one,
    // becomes "_". Those at the front disappear, as in "../../etc", which gives "etc_"; inside a
    // name they become "_". A name changed in this way also ends in "_".
    const Case cases[] = {
        {"acct", "..", "Bob", "Desktop/acct/_/Bob/"},
        {"..", "../../etc", "..", "Desktop/_/etc_/_/"},
        {"a/b", "x\\..\\y", "Mr.Bob", "Desktop/a_b_/x_y_/Mr_Bob_/"},
        {"", "shard", "///", "Desktop/_/shard/_/"},
    };
    for (const Case& c : cases) {
        kvtest::ConfigScratch::setNames(c.account, c.shard, c.character);
        // Creates the expected folder. The save uses a character folder only if it exists, so the
        // file turns up there only when the save works out the same folder name.
        ASSERT_TRUE(scratch.put(std::string(c.folder) + "keep", "x"));
        ASSERT_TRUE(scratch.put("kv.cfg", "Sound=off\r\n"));
        EXPECT_TRUE(saveConfigDirective(CFG_Sound, "on"));
        EXPECT_EQ(scratch.get(std::string(c.folder) + "kv.cfg"), "Sound=on\r\n") << c.shard;
    }
}

TEST_F(ConfigTest, ScrambledPasswordLinesMoveIntoTheStore) {
    // The password lines stand between ordinary ones, so the rewrite must take out three separate
    // lines and keep the comment at the end.
    const std::string kv = "AcctID=bob\r\nRememberAcctPW=on\r\nAcctPassword=" + scrambled("hunter 2") +
                           "\r\nSound=off\r\nPassword=" + scrambled("login9") + "\r\nFilterPassword=" +
                           scrambled("kids") + "\r\n; end\r\n";
    readMain(kv);
    EXPECT_EQ(scratch.get("kv.cfg"), "AcctID=bob\r\nRememberAcctPW=on\r\nSound=off\r\n; end\r\n");
    // Entries are stored under the account named by the AcctID line of the same file, in readable
    // form.
    EXPECT_EQ(secret("AcctPassword", "bob"), "hunter 2");
    EXPECT_EQ(secret("Password", "bob"), "login9");
    EXPECT_EQ(secret("FilterPassword", "bob"), "kids");
    EXPECT_STREQ(CApp::accountPassword, "hunter 2");
    EXPECT_STREQ(Config.filterPassword, "kids");
    const std::string log = scratch.log();
    // Neither the readable nor the scrambled form may appear in the log.
    for (const std::string& s : {std::string("hunter 2"), scrambled("hunter 2"), std::string("login9"), scrambled("login9")})
        EXPECT_EQ(log.find(s), std::string::npos) << s;

    // A later run takes them from the store.
    CApp::accountPassword[0] = '\0';
    Config.savedPassword[0] = '\0';
    CApp::readConfig("kv.cfg", true);
    EXPECT_STREQ(CApp::accountPassword, "hunter 2");
    EXPECT_STREQ(Config.savedPassword, "login9");
}

TEST_F(ConfigTest, PasswordLinesLeaveTheInstallationFileToo) {
    kvtest::ConfigScratch::setNames("bob", "shard", "Hero");
    // The installation's settings are not read while a character's file exists, but its password
    // line still has to go.
    ASSERT_TRUE(scratch.put("kv.cfg", "Password=" + scrambled("old") + "\r\nMusic=on\r\n"));
    ASSERT_TRUE(scratch.put("Desktop/bob/shard/Hero/kv.cfg",
                            "AcctPassword=" + scrambled("char") + "\r\nPassword=" + scrambled("new") + "\r\n"));
    CApp::readConfig("kv.cfg", true);
    EXPECT_EQ(scratch.get("kv.cfg"), "Music=on\r\n");
    EXPECT_EQ(scratch.get("Desktop/bob/shard/Hero/kv.cfg"), "");
    // Both files held a Password; the one from the character's file is kept.
    EXPECT_EQ(secret("Password", "bob"), "new");
    // RememberAcctPW is not on, so the account password is not stored, although its line was
    // removed as well.
    EXPECT_EQ(secret("AcctPassword", "bob"), "<none>");
}

TEST_F(ConfigTest, AccountPasswordIsNotKeptWithoutRemembering) {
    // The line leaves the file in any case; only the storing depends on RememberAcctPW.
    readMain("AcctID=bob\r\nAcctPassword=" + scrambled("pw") + "\r\n");
    EXPECT_EQ(secret("AcctPassword", "bob"), "<none>");
    EXPECT_EQ(scratch.get("kv.cfg"), "AcctID=bob\r\n");

    // A stored account password is taken only while "RememberAcctPW" is on.
    ASSERT_EQ(kvp::secretStore().store("AcctPassword", "bob", "saved"), kvp::SecretStore::Result::Ok);
    CApp::accountPassword[0] = '\0';
    CApp::readConfig("kv.cfg", true);
    EXPECT_STREQ(CApp::accountPassword, "");
    readMain("AcctID=bob\r\nRememberAcctPW=on\r\n");
    EXPECT_STREQ(CApp::accountPassword, "saved");
    ASSERT_EQ(kvp::secretStore().remove("AcctPassword", "bob"), kvp::SecretStore::Result::Ok);

    PasswordSaveLocked = true;
    // Remembering is switched on here, so that the lock alone explains why the password is neither
    // kept in memory nor stored.
    Option(BoolOption::RememberAcctPW) = 1;
    CApp::accountPassword[0] = '\0';
    readMain("AcctID=bob\r\nAcctPassword=" + scrambled("pw") + "\r\n");
    EXPECT_STREQ(CApp::accountPassword, "");
    EXPECT_EQ(secret("AcctPassword", "bob"), "<none>");
}

TEST_F(ConfigTest, WritersSendPasswordsToTheStoreOnly) {
    // Store entries belong to an account, and this file has no AcctID line to supply one.
    std::strcpy(CApp::accountName, "bob");
    ASSERT_TRUE(scratch.put("kv.cfg", "Password=" + scrambled("stale") + "\r\nSound=on\r\n"));
    EXPECT_TRUE(saveConfigDirective(CFG_Password, "fresh"));
    EXPECT_EQ(secret("Password", "bob"), "fresh");
    // Storing the new password also removed the outdated line from the file.
    EXPECT_EQ(scratch.get("kv.cfg"), "Sound=on\r\n");
    EXPECT_TRUE(saveMainConfigDirective(CFG_FilterPassword, "guard"));
    EXPECT_EQ(secret("FilterPassword", "bob"), "guard");
    EXPECT_EQ(scratch.get("kv.cfg"), "Sound=on\r\n");
    // An empty password removes the stored entry instead of storing an empty one.
    EXPECT_TRUE(saveConfigDirective(CFG_Password, ""));
    EXPECT_EQ(secret("Password", "bob"), "<none>");
}

// A store that refuses every operation, used to see what happens to passwords on a system without
// a secret service.
class NoService final : public kvp::SecretStore {
public:
    const char* name() const override { return "test-none"; }
    bool available() override { return false; }
    Result store(const std::string&, const std::string&, const std::string&) override { return Result::Unavailable; }
    Result lookup(const std::string&, const std::string&, std::string&) override { return Result::Unavailable; }
    Result remove(const std::string&, const std::string&) override { return Result::Unavailable; }
};

TEST_F(ConfigTest, WithoutASecretServicePasswordsAreNotRememberedAndNeverWritten) {
    // Registers the factory under the platform name the tests run with. The reset then drops the
    // store already in use, so the next request builds this one.
    kvp::registerSecretStore("headless", [] { return std::unique_ptr<kvp::SecretStore>(new NoService); });
    kvp::resetSecretStore();
    readMain("AcctID=bob\r\nPassword=" + scrambled("pw") + "\r\nSound=on\r\n");
    // The line is removed even though the password could not be stored: losing it is preferred to
    // leaving it in the file.
    EXPECT_EQ(scratch.get("kv.cfg"), "AcctID=bob\r\nSound=on\r\n");
    // Reports failure and does not fall back to writing the password into the file.
    EXPECT_FALSE(saveConfigDirective(CFG_Password, "pw2"));
    EXPECT_EQ(scratch.get("kv.cfg"), "AcctID=bob\r\nSound=on\r\n");
    EXPECT_NE(scratch.log().find("saved passwords are not remembered"), std::string::npos);
    // The registration is global, so the in-memory store is put back for later tests.
    kvp::registerSecretStore("headless", [] { return kvp::createMemorySecretStore(); });
}

}  // namespace

namespace {

// Counts matches that do not overlap, resuming behind each one. The part must not be empty, or the
// search would stay in one place and not end.
size_t countOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// One entry into the world reads the configuration once and looks values up many times: the
// character's missing file is looked for once and its absence reported once; the next entry
// finds a file that has come meanwhile.
TEST_F(ConfigTest, TheCharactersFileIsLookedUpOncePerEntry) {
    kvtest::ConfigScratch::setNames("acct", "shard", "Bob");
    const std::string character = "Desktop/acct/shard/Bob/kv.cfg";
    ASSERT_TRUE(scratch.put("kv.cfg", "Sound=off\r\nUserLanguageCodeString=DEU\r\n"));
    // Remembers where the log ends now, so that only what the calls below write is counted.
    const size_t mark = scratch.log().size();
    CApp::readConfig("kv.cfg", true);
    char buffer[16] = "";
    // Each lookup falls back to the installation's file. The first read has already settled that
    // the character's file is missing, so these 35 calls must not report it again.
    for (int i = 0; i < 35; ++i) ASSERT_TRUE(getKVCfgDirective(CFG_UserLanguageCodeString, buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "DEU");
    // A save in the same entry relies on that knowledge too and writes to the installation's file.
    EXPECT_TRUE(saveConfigDirective(CFG_Sound, "on"));
    EXPECT_EQ(scratch.get("kv.cfg"), "Sound=on\r\nUserLanguageCodeString=DEU\r\n");
    const std::string first = scratch.log().substr(mark);
    // The path may appear once in total, from the single report, and not as a warning.
    EXPECT_EQ(countOf(first, character), 1u) << first;
    EXPECT_EQ(countOf(first, "KVReport::warning"), 0u) << first;

    // The next entry: the file is there now.
    ASSERT_TRUE(scratch.put(character, "UserLanguageCodeString=ESP\r\n"));
    // This read is needed before the new file counts: it starts the next entry and looks for the
    // character's file again.
    CApp::readConfig("kv.cfg", true);
    ASSERT_TRUE(getKVCfgDirective(CFG_UserLanguageCodeString, buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "ESP");
}

}  // namespace
