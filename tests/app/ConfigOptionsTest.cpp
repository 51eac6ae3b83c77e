/*
 * Checks the option tables by name, the effects that setters have on other modules, and the saving
 * of options to configuration files. An option has a current value and a separate default, and the
 * two may differ from the start. Restart options, addressed with a trailing "$", also have a
 * pending value that is kept apart from the one in use. A save drops the lines it recognises as
 * options, keeps the others, then writes a separator, one table of switches in full and the
 * remaining options that differ from their defaults. Options are global, so the tests depend on
 * start values being in place when they begin.
 */
#include "app/ConfigOptions.h"

#include <gtest/gtest.h>

#include <string>

#include "app/MainWindow.h"
#include "app/config.h"
#include "app/multcli.h"
#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "frontend/LoginState.h"
#include "support/ConfigScratch.h"
#include "world/CircleTrans.h"

namespace {

// Table A as written with every value at its start value.
const char* const TABLE_A_AT_START =
    "Sound=on\r\nMusic=on\r\nFootsteps=on\r\nAllowPathfind=on\r\nHoldTabForCombat=on\r\nOffsetGumps=on\r\n"
    "AutoArrangeMinimized=on\r\nAssumePlayAsGhost=on\r\nUseCircleTrans=off\r\nScaleBarkTimes=on\r\n"
    "FrameSkipping=off\r\nNotorietyQuery=on\r\nShowIntroAnim=off\r\nOrderCacheOnStartup=off\r\nSaveJournal=off\r\n"
    "JournalSaveUnicode=off\r\nRememberAcctPW=off\r\nGlobalQueue=off\r\nFilterPWOn=off\r\nObscenityFilter=on\r\n"
    "FullScreen=off\r\nUseToolTips=on\r\nPopupHelpEnabled=on\r\nPopupHelpSticky=off\r\nPopupHelpPersistant=on\r\n"
    "TranslationServer=on\r\nTranslationServerAutomatic=on\r\nColoredLighting=on\r\nShadedFonts=off\r\n"
    "ShowIncomingNames=on\r\nStatReport=on\r\nDarkNights=off\r\nAlwaysRun=off\r\nNewbieDesktop=off\r\n"
    "TreeCanopies=off\r\nDesolation=on\r\nCombatMusic=on\r\n";

// Erases the first match only; a text without the line comes back unchanged.
std::string withoutLine(std::string text, const std::string& line) {
    const size_t at = text.find(line);
    if (at != std::string::npos) text.erase(at, line.size());
    return text;
}

class ConfigOptionsTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, and with it a new scratch object.
    kvtest::ConfigScratch scratch;
};

TEST_F(ConfigOptionsTest, RestartTableIsAddressedWithDollar) {
    // The "$" belongs to the name: without it a restart option is unknown, and with it an ordinary
    // option such as Sound is unknown. Names are matched by exact case here, while lines in a file
    // are matched in either case.
    EXPECT_FALSE(IsBoolConfigOption(u"MouseThread"));
    EXPECT_TRUE(IsBoolConfigOption(u"MouseThread$"));
    EXPECT_FALSE(IsBoolConfigOption(u"Sound$"));
    EXPECT_FALSE(IsBoolConfigOption(u"sound"));
    EXPECT_EQ(GetBoolConfigOption(u"MouseThread"), 0);
    EXPECT_EQ(GetBoolConfigOption(u"MouseThread$"), 1);
    EXPECT_EQ(GetBoolConfigOptionDefault(u"MouseThread$"), 1);
    // The default is 0 but the value at the start is 1, so a default cannot be used to predict the
    // current value.
    EXPECT_EQ(GetBoolConfigOptionDefault(u"AssumePlayAsGhost"), 0);
    EXPECT_EQ(GetBoolConfigOption(u"AssumePlayAsGhost"), 1);

    // Setting a restart option stores a pending value. The getter reports it at once, but the
    // value in use stays 1 and ConfigRestartMark is raised.
    SetBoolConfigOption(u"MouseThread$", 0);
    EXPECT_EQ(GetBoolConfigOption(u"MouseThread$"), 0);
    EXPECT_EQ(Option(RestartOption::MouseThread), 1);
    EXPECT_EQ(ConfigRestartMark, 1);

    // Setting the current (pending) value again sets no mark but still records it.
    ConfigRestartMark = 0;
    SetBoolConfigOption(u"MouseThread$", 0);
    EXPECT_EQ(ConfigRestartMark, 0);
    ResetConfigOptions();
    SetBoolConfigOption(u"MouseThread$", 1);
    EXPECT_EQ(ConfigRestartMark, 0);
    // The pending 1 recorded just before wins over the value in use, so the getter still answers 1
    // after this is forced to 0.
    Option(RestartOption::MouseThread) = 0;
    EXPECT_EQ(GetBoolConfigOption(u"MouseThread$"), 1);

    // Setting "MouseThread" without "$" changes nothing.
    ResetConfigOptions();
    SetBoolConfigOption(u"MouseThread", 0);
    EXPECT_EQ(GetBoolConfigOption(u"MouseThread$"), 1);
    EXPECT_EQ(ConfigRestartMark, 0);
}

TEST_F(ConfigOptionsTest, UnknownNamesGiveNothingAndChangeNothing) {
    EXPECT_EQ(GetBoolConfigOption(u"NoSuch"), 0);
    EXPECT_EQ(GetColorConfigOption(u"NoSuch"), 0);
    EXPECT_EQ(GetColorConfigOptionDefault(u"NoSuch"), 0);
    // Differs from "SoundVol" only in case, and that is enough to make it unknown. Unknown text
    // options give an empty string, not null, so callers can use the result directly.
    EXPECT_EQ(GetIntConfigOption(u"soundvol"), 0);
    EXPECT_EQ(GetFontConfigOption(u"NoSuch"), 0);
    EXPECT_STREQ(GetStringConfigOption(u"NoSuch"), "");
    EXPECT_STREQ(GetStringConfigOptionDefault(u"NoSuch"), "");
    SetIntConfigOption(u"soundvol", 3);
    SetSavedRadioConfigOption(u"NoSuch", u"800x600");
    EXPECT_EQ(Option(IntOption::SoundVol), 255);
    EXPECT_EQ(ConfigRestartMark, 0);
}

// Each setter is followed by a look at the module or variable that should have received the value,
// since storing the option alone would not change how the program behaves.
TEST_F(ConfigOptionsTest, SettersAndTheirSideEffects) {
    SetBoolConfigOption(u"Sound", 0);
    EXPECT_FALSE(SoundManager::IsSoundOn());
    EXPECT_EQ(GetBoolConfigOption(u"Sound"), 0);
    SetBoolConfigOption(u"Music", 0);
    EXPECT_FALSE(MusicManager::IsMusicOn());
    ASSERT_TRUE(CreateMainWindow(1));  // full screen needs the window
    SetBoolConfigOption(u"FullScreen", 1);
    EXPECT_TRUE(IsFullScreenActive());
    // Any non-zero number is stored as 1.
    SetBoolConfigOption(u"PopupHelpEnabled", 5);
    EXPECT_EQ(PopupHelp.enabled, 1);
    SetBoolConfigOption(u"PopupHelpSticky", 1);
    EXPECT_EQ(PopupHelp.sticky, 1);

    SetIntConfigOption(u"CircleTransRadius", 1000);
    // The option keeps the number as given, while CircleTrans limits its own radius to 256.
    EXPECT_EQ(GetIntConfigOption(u"CircleTransRadius"), 1000);
    EXPECT_EQ(CircleTrans::GetRadius(), 256);
    SetIntConfigOption(u"SoundVol", 7);
    EXPECT_EQ(SoundManager::GetVolume(), 7);
    SetIntConfigOption(u"MusicVol", 9);
    EXPECT_EQ(MusicManager::GetVolume(), 9);
    SetIntConfigOption(u"PopupHelpPreDelay", 300);
    EXPECT_EQ(PopupHelp.preDelay, 300);
    EXPECT_EQ(GetIntConfigOptionDefault(u"ObjectUpdateRange"), 18);
    // The other direction: a change made through the function shows up when the option is read by
    // name.
    SetObjectUpdateRange(12);
    EXPECT_EQ(GetIntConfigOption(u"ObjectUpdateRange"), 12);

    SetFontConfigOption(u"ToolTipFont", 2);
    EXPECT_EQ(ToolTipFontSlot, 2);
    SetFontConfigOption(u"PopupHelpTextFont", 0);
    EXPECT_EQ(PopupHelp.font, 0);
    EXPECT_EQ(GetFontConfigOptionDefault(u"ChatFontNumber"), 2);

    // The start value 368 differs from the default 144, which is why the save tests below expect a
    // "PartyMessageColor=368" line.
    EXPECT_EQ(GetColorConfigOption(u"PartyMessageColor"), 368);
    EXPECT_EQ(GetColorConfigOptionDefault(u"PartyMessageColor"), 144);
    // This colour can be set with the "%" prefix and read back without it.
    SetColorConfigOption(u"%PartyMessageColor", 77);
    EXPECT_EQ(GetColorConfigOption(u"PartyMessageColor"), 77);
    EXPECT_EQ(CApp::partyHue, 77);
    SetColorConfigOption(u"PopupHelpTextColor", 0x1234);
    EXPECT_EQ(PopupHelp.textColor, 0x1234);
    // Speech and emote hues are kept per character slot. Setting one changes the current hue and
    // entry 2 only; entry 1 keeps its 690.
    CApp::characterSlot = 2;
    SetColorConfigOption(u"%SpeechHue", 100);
    SetColorConfigOption(u"%EmoteHue", 200);
    EXPECT_EQ(CApp::speechHue, 100);
    EXPECT_EQ(CApp::speechHues[2], 100);
    EXPECT_EQ(CApp::emoteHues[2], 200);
    EXPECT_EQ(CApp::speechHues[1], 690);
    EXPECT_EQ(GetColorConfigOption(u"%EmoteHue"), 200);
    EXPECT_TRUE(IsColorConfigOption(u"%SpeechHue"));
    EXPECT_FALSE(IsColorConfigOption(u"%Nothing"));
    // The default is checked as a range of 1 to 1000 and asked for 50 times, so a value that
    // varies between calls is sampled too.
    for (int i = 0; i < 50; ++i) {
        const int32_t hue = GetColorConfigOptionDefault(u"%SpeechHue");
        ASSERT_GE(hue, 1);
        ASSERT_LE(hue, 1000);
    }
    // Sound, music, radius and window live outside the option tables, so they are put back by
    // hand. Full screen is left while the window still exists.
    SetFullScreen(false);
    EXPECT_FALSE(IsFullScreenActive());
    DestroyMainWindow();
    SoundManager::SetSoundOn(true);
    MusicManager::SetMusicOn(true);
    CircleTrans::SetRadius(64);
}

TEST_F(ConfigOptionsTest, GameplaySizeNeedsTheResolution) {
    EXPECT_STREQ(GetStringConfigOption(u"FullScreenRes"), "640x480");
    // The gameplay window must fit the resolution. 800x600 does not fit 640x480, so the resolution
    // is raised along with it, and the change raises the restart mark.
    SetSavedRadioConfigOption(u"GamePlayWindowSize", u"800x600");
    EXPECT_STREQ(GetStringConfigOption(u"GamePlayWindowSize"), "800x600");
    EXPECT_STREQ(GetStringConfigOption(u"FullScreenRes"), "800x600");
    EXPECT_EQ(ConfigRestartMark, 1);
    EXPECT_NE(scratch.log().find("SetSavedRadioConfigOption: cannot set 'GamePlayWindowSize' to '800x600' unless "
                                 "'FullScreenRes' is at least '800x600'. Setting 'FullScreenRes=800x600'"),
              std::string::npos);

    ConfigRestartMark = 0;
    // Differs from the stored value only in the capital X and raises no mark.
    SetSavedRadioConfigOption(u"GamePlayWindowSize", u"800X600");
    EXPECT_EQ(ConfigRestartMark, 0);

    const std::u16string longText(600, u'a');
    // A text of 600 characters is cut to 511.
    SetSavedRadioConfigOption(u"Language", longText);
    EXPECT_EQ(std::string(GetStringConfigOption(u"Language")), std::string(511, 'a'));
}

// Decides which lines a save may drop, so a wrong "true" would lose a line of the user's.
// "LoginServer" and "AcctID" are directives but not options and must give false.
TEST_F(ConfigOptionsTest, OptionLinesAreRecognised) {
    struct Case {
        const char* line;
        bool option;
    };
    // Case and blanks around the name do not matter, and a restart option is recognised with or
    // without "$". The separator has to match in full: a shorter row of dashes is taken for a
    // comment.
    const Case cases[] = {
        {";------------------------------", true}, {"Sound=on", true},     {"sound=on", true},
        {"  SOUND = on", true},                      {"MouseThread=off", true}, {"MouseThread$=off", true},
        {"use565=on", true},                         {"%SpeechHue=5", true},  {"Language=English", true},
        {"ChatColorText=#ff0000", true},             {"ToolTipFont=1", true}, {"SoundVol=10", true},
        {"LoginServer=1.2.3.4,2593", false},         {"; comment", false},    {"", false},
        {"   ", false},                              {"AcctID=bob", false},   {"Sound$=on", false},
        {";-----", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsConfigOptionLine(c.line), c.option) << c.line;
}

TEST_F(ConfigOptionsTest, InstallationSaveAtDefaults) {
    // Option lines are mixed in on both sides of an old separator. After the save the comment and
    // AcctID remain, the old separator has been replaced, and the Password line and the trailing
    // empty lines are gone.
    ASSERT_TRUE(scratch.put("kv.cfg",
                            "; my settings\r\nsound=off\r\nMouseThread=off\r\nAcctID=bob\r\nPassword=xyz\r\n"
                            ";------------------------------\r\nMusic=off\r\n\r\n\r\n"));
    // At its default of 144 this colour gets no line of its own. The two switches below belong to
    // the table that is written in full, so they appear as "off".
    Option(ColorOption::PartyMessageColor) = 144;
    Option(BoolOption::AssumePlayAsGhost) = 0;
    Option(BoolOption::TranslationServer) = 0;
    SaveConfigOptionsOldWay();
    std::string expected = "; my settings\r\nAcctID=bob\r\n;------------------------------\r\n";
    std::string table = TABLE_A_AT_START;
    // Both replaced texts, such as "AssumePlayAsGhost=on", are 20 characters long.
    table.replace(table.find("AssumePlayAsGhost=on"), 20, "AssumePlayAsGhost=off");
    table.replace(table.find("TranslationServer=on"), 20, "TranslationServer=off");
    EXPECT_EQ(scratch.get("kv.cfg"), expected + table);

    // Saving again changes nothing: the file does not grow.
    SaveConfigOptionsOldWay();
    EXPECT_EQ(scratch.get("kv.cfg"), expected + table);
}

TEST_F(ConfigOptionsTest, InstallationSaveWritesWhatDiffersFromDefaults) {
    // The last line has no line end, so it also checks that an unfinished line is recognised and
    // dropped.
    ASSERT_TRUE(scratch.put("kv.cfg", "LoginServerFile=login.cfg\r\nNumPassTries=3\r\nRememberAcctPW=on"));
    // 0x7C00 holds 31 in the top five of its 15 bits. Written with 8 bits a part that becomes 31 *
    // 8 = 248, hence "#f80000".
    Option(ColorOption::ChatColorText) = 0x7C00;
    // Only the pending value changes here, and the save writes that one. The line in the file
    // carries the name without "$".
    SetBoolConfigOption(u"MouseThread$", 0);
    SetBoolConfigOption(u"Sound8Bit$", 1);
    Option(IntOption::SoundVol) = 100;
    Option(FontOption::BarkFontNumber) = 2;
    SetSavedRadioConfigOption(u"FullScreenRes", u"1024x768");
    SaveConfigOptionsOldWay();
    const std::string expected = std::string("LoginServerFile=login.cfg\r\nNumPassTries=3\r\n"
                                             ";------------------------------\r\n") +
                                 TABLE_A_AT_START +
                                 "Sound8Bit=on\r\nMouseThread=off\r\nChatColorText=#f80000\r\n"
                                 "PartyMessageColor=368\r\nSoundVol=100\r\nBarkFontNumber=2\r\n"
                                 "FullScreenRes=1024x768\r\n";
    EXPECT_EQ(scratch.get("kv.cfg"), expected);

    // Once the player declines to have the password remembered, its lines go.
    PasswordSaveLocked = true;
    SaveConfigOptionsOldWay();
    EXPECT_EQ(scratch.get("kv.cfg"), withoutLine(withoutLine(expected, "NumPassTries=3\r\n"), "RememberAcctPW=off\r\n"));
}

TEST_F(ConfigOptionsTest, InstallationSaveNeedsAnExistingFile) {
    // With no kv.cfg in place the save does not create one.
    SaveConfigOptionsOldWay();
    EXPECT_FALSE(scratch.exists("kv.cfg"));
}

TEST_F(ConfigOptionsTest, CharacterSaveRewritesOnlyAnExistingFile) {
    ASSERT_TRUE(scratch.put("kv.cfg", "Sound=on\r\n"));
    kvtest::ConfigScratch::setNames("acct", "shard", "Bob");
    const std::string character = "Desktop/acct/shard/Bob/kv.cfg";
    // Creates the character's folder but no kv.cfg in it. The folder alone is not enough for this
    // save to make a file there, while saveConfigDirective does make one in the same situation.
    ASSERT_TRUE(scratch.put("Desktop/acct/shard/Bob/desktop.txt", "x"));
    SaveConfigOptions();
    EXPECT_FALSE(scratch.exists(character));

    // Of these lines only DefaultChar survives. In a character's file the table is also written
    // without RememberAcctPW, which the installation's file keeps.
    ASSERT_TRUE(scratch.put(character, "DefaultChar=2\r\nNumPassTries=3\r\nRememberAcctPW=on\r\nAcctPassword=x\r\n"));
    SaveConfigOptions();
    const std::string expected = std::string("DefaultChar=2\r\n;------------------------------\r\n") +
                                 withoutLine(TABLE_A_AT_START, "RememberAcctPW=off\r\n") + "PartyMessageColor=368\r\n";
    EXPECT_EQ(scratch.get(character), expected);
    // The same call has rewritten the installation's file as well.
    EXPECT_EQ(scratch.get("kv.cfg"), std::string(";------------------------------\r\n") + TABLE_A_AT_START +
                                         "PartyMessageColor=368\r\n");

    // Without a shard name no character folder can be named, and the save reports that in the log.
    LoginSession.ShardName[0] = '\0';
    SaveConfigOptions();
    EXPECT_NE(scratch.log().find("Servername or CApp::name no good, returning."), std::string::npos);
}

TEST_F(ConfigOptionsTest, SavedFileReadsBackToTheSameSettings) {
    ASSERT_TRUE(scratch.put("kv.cfg", "; keep\r\n"));
    // The value fits in 15 bits, as parts of 4, 17 and 20, so going to 8 bits a part and back
    // loses nothing.
    Option(ColorOption::ChatColorName) = 0x1234 & 0x7FFF;
    // Stored as pending now; after the read below it must be the value in use.
    SetBoolConfigOption(u"UnicodeSpeech$", 1);
    SetBoolConfigOption(u"Footsteps", 0);
    SetColorConfigOption(u"HighlightColorEnemy", 5);
    SetSavedRadioConfigOption(u"GamePlayWindowSize", u"800x600");
    SaveConfigOptionsOldWay();
    // Puts the start values back, so whatever matches afterwards must have come from the file.
    ResetConfigOptions();
    CApp::readConfig("kv.cfg", true);
    EXPECT_EQ(Option(ColorOption::ChatColorName), 0x1234);
    EXPECT_EQ(Option(RestartOption::UnicodeSpeech), 1);
    EXPECT_EQ(Option(BoolOption::Footsteps), 0);
    EXPECT_EQ(Option(ColorOption::HighlightColorEnemy), 5);
    EXPECT_STREQ(Option(StringOption::GamePlayWindowSize), "800x600");
    EXPECT_STREQ(Option(StringOption::FullScreenRes), "800x600");
}

}  // namespace
