// The macro files: the text form of every action type (parse, format, parse), the loading of
// "macros.txt" against the key names of "keynames.txt" (flags, names ending in a digit, unknown
// keys, damaged blocks, every line end), saved lists that load back equal, and saves that
// cannot write or whose names try to leave the desktop folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ConfigFile.h"
#include "app/multcli.h"
#include "frontend/LoginRecords.h"
#include "platform/Keys.h"
#include "support/ConfigScratch.h"
#include "support/MacroFiles.h"
#include "windows/Macros.h"
#include "windows/Spellbook.h"
#include "windows/SkillTable.h"

namespace {

using kvtest::MacroEntry;

// Checks macro text both ways: ParseMacroAction and FormatMacroAction convert single lines, while
// CApp::LoadMacros and CApp::SaveMacros move whole lists between MacroList() and macros.txt in a
// scratch folder. The text tests run against three skills and the small spell table here, which
// ends in an empty name and gives null outside 0 to 3. The file tests need keynames.txt in place
// before a load, as it ties a key's name to its scan code. Skills, spell table, macro list and
// character names are all global, so the fixtures and tests set and reset them.
const char* spellText(int index) {
    static const char* const spells[] = {"Clumsy (Uus Jux)", "Create Food (In Mani Ylem)", "Night Sight (In Lor)", ""};
    return index >= 0 && index < 4 ? spells[index] : nullptr;
}

// Swaps the global skill and spell tables for small ones, so that the expected indices can be read
// off the lists: Animal Lore is skill 1, Night Sight is spell 2.
class MacroTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        SkillTable::Reset();
        const char* names[] = {"Alchemy", "Animal Lore", "Item Identification"};
        for (int i = 0; i < 3; ++i)
            SkillTable::SetName(i, 1, reinterpret_cast<const uint8_t*>(names[i]), std::strlen(names[i]));
        // Set by hand to match the three names above.
        SkillTable::count() = 3;
        // Kept before the swap; TearDown puts it back, and one test uses it to work on the real
        // table.
        savedSpells = SpellTableText;
        SpellTableText = spellText;
    }
    void TearDown() override {
        SkillTable::Reset();
        SpellTableText = savedSpells;
    }
    // The spell lookup that was in place before SetUp.
    const char* (*savedSpells)(int) = nullptr;
};

// Parses a line, formats the action, and parses that text again. The formatted text may differ
// from the line, but it has to mean the same action.
TEST_F(MacroTextTest, EveryActionTypeParsesFormatsAndParsesBackTheSame) {
    struct Case {
        const char* line;
        int type;
        // The index of the chosen direction, window, skill, spell or hand; 0 for actions that have
        // no such choice.
        int number;
        const char* text;
        // An action without an argument still gets the blank after its name, as in "Bow ".
        const char* formatted;
    };
    // Several rules show in the rows. Runs of blanks shrink to one and trailing blanks go. Action
    // names are case-sensitive, so "say hello" is no action, but "lEfThAnD" is accepted as an
    // argument. An unknown or absent argument falls back to a default: direction, skill and spell
    // to 0, the hand to 2, RightHand. A spell is matched by its name without the words in
    // brackets, so "Night Sight (In Lor)" is not found and becomes spell 0, Clumsy.
    const Case cases[] = {
        {"Say   Well   met!  ", MACRO_SAY, 0, "Well met!", "Say Well met!"},
        {"Emote smiles", MACRO_EMOTE, 0, "smiles", "Emote smiles"},
        {"Whisper psst", MACRO_WHISPER, 0, "psst", "Whisper psst"},
        {"Yell\tHelp me", MACRO_YELL, 0, "Help me", "Yell Help me"},
        {"Say", MACRO_SAY, 0, "", "Say "},
        {"Walk SE", MACRO_WALK, 4, "", "Walk SE"},
        {"Walk", MACRO_WALK, 0, "", "Walk NW"},
        {"Walk Up", MACRO_WALK, 0, "", "Walk NW"},
        {"War/Peace", MACRO_WAR_PEACE, 0, "", "War/Peace "},
        {"Paste ", MACRO_PASTE, 0, "", "Paste "},
        {"Open Overview", MACRO_OPEN, 8, "", "Open Overview"},
        {"Close PartyChat", MACRO_CLOSE, 11, "", "Close PartyChat"},
        {"Minimize Journal", MACRO_MINIMIZE, 3, "", "Minimize Journal"},
        {"Maximize configuration", MACRO_MAXIMIZE, 0, "", "Maximize Configuration"},
        {"OpenDoor", MACRO_OPEN_DOOR, 0, "", "OpenDoor "},
        {"UseSkill Animal  Lore", MACRO_USE_SKILL, 1, "", "UseSkill Animal Lore"},
        {"UseSkill Item Identification", MACRO_USE_SKILL, 2, "", "UseSkill Item Identification"},
        {"UseSkill Tailoring", MACRO_USE_SKILL, 0, "", "UseSkill Alchemy"},
        {"LastSkill", MACRO_LAST_SKILL, 0, "", "LastSkill "},
        {"CastSpell Night Sight", MACRO_CAST_SPELL, 2, "", "CastSpell Night Sight"},
        {"CastSpell Create Food", MACRO_CAST_SPELL, 1, "", "CastSpell Create Food"},
        {"CastSpell Night Sight (In Lor)", MACRO_CAST_SPELL, 0, "", "CastSpell Clumsy"},
        {"LastSpell", MACRO_LAST_SPELL, 0, "", "LastSpell "},
        {"LastObject", MACRO_LAST_OBJECT, 0, "", "LastObject "},
        {"Bow", MACRO_BOW, 0, "", "Bow "},
        {"Salute", MACRO_SALUTE, 0, "", "Salute "},
        {"QuitGame", MACRO_QUIT_GAME, 0, "", "QuitGame "},
        {"AllNames", MACRO_ALL_NAMES, 0, "", "AllNames "},
        {"LastTarget", MACRO_LAST_TARGET, 0, "", "LastTarget "},
        {"TargetSelf", MACRO_TARGET_SELF, 0, "", "TargetSelf "},
        {"Arm/Disarm lEfThAnD", MACRO_ARM_DISARM, 1, "", "Arm/Disarm LeftHand"},
        {"Arm/Disarm LeftHand", MACRO_ARM_DISARM, 1, "", "Arm/Disarm LeftHand"},
        {"Arm/Disarm", MACRO_ARM_DISARM, 2, "", "Arm/Disarm RightHand"},
        {"Arm/Disarm Left", MACRO_ARM_DISARM, 2, "", "Arm/Disarm RightHand"},
        {"WaitForTarg", MACRO_WAIT_FOR_TARGET, 0, "", "WaitForTarg "},
        {"TargetNext", MACRO_TARGET_NEXT, 0, "", "TargetNext "},
        {"AttackLast", MACRO_ATTACK_LAST, 0, "", "AttackLast "},
        {"Delay 250", MACRO_DELAY, 0, "250", "Delay 250"},
        {"CircleTrans", MACRO_CIRCLE_TRANS, 0, "", "CircleTrans "},
        {"Command", MACRO_COMMAND, 0, "", "Command "},
        {"CloseGumps", MACRO_CLOSE_GUMPS, 0, "", "CloseGumps "},
        {"AlwaysRun", MACRO_ALWAYS_RUN, 0, "", "AlwaysRun "},
        {"SaveDesktop", MACRO_SAVE_DESKTOP, 0, "", "SaveDesktop "},
        {"KillGumpOpen", MACRO_KILL_GUMP_OPEN, 0, "", "KillGumpOpen "},
        {"WresDisarm", MACRO_WRES_DISARM, 0, "", "WresDisarm "},
        {"WresStun", MACRO_WRES_STUN, 0, "", "WresStun "},
        {"say hello", MACRO_NONE, 0, "", " "},
        {"Dance wildly", MACRO_NONE, 0, "", " "},
        {"", MACRO_NONE, 0, "", " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        MacroAction a;
        // Leftovers of an earlier action; the parser has to overwrite both fields even where the
        // line gives neither.
        a.number = 77;
        a.text = "stale";
        ParseMacroAction(c.line, a);
        EXPECT_EQ(a.type, c.type);
        EXPECT_EQ(a.number, c.number);
        EXPECT_EQ(a.text, c.text);
        const std::string formatted = FormatMacroAction(a);
        EXPECT_EQ(formatted, c.formatted);
        MacroAction again;
        ParseMacroAction(formatted.c_str(), again);
        // A line that is no action formats to a single blank and is left out of the comparison.
        if (c.type != MACRO_NONE) {
            EXPECT_EQ(again, a);
        }
    }
    // Every named type has a row above.
    for (int t = 1; t <= MACRO_TYPE_COUNT; ++t) {
        bool listed = false;
        // A type added to MACRO_TYPE_COUNT without a row in the table fails here, under its name.
        for (const Case& c : cases) listed = listed || c.type == t;
        EXPECT_TRUE(listed) << MacroTypeName(t);
    }
}

TEST_F(MacroTextTest, SpellNamesComeFromTheSpellbooksTable) {
    // Undoes the swap made by SetUp for this test, so the names come from the full table. Its
    // indices count from 0: Magic Arrow is 4.
    SpellTableText = savedSpells;
    const struct {
        const char* line;
        int32_t number;
    } cases[] = {{"CastSpell Clumsy", 0}, {"CastSpell Magic Arrow", 4}, {"CastSpell Resurrection", 58}};
    for (const auto& c : cases) {
        MacroAction a;
        ParseMacroAction(c.line, a);
        EXPECT_EQ(a.type, MACRO_CAST_SPELL) << c.line;
        EXPECT_EQ(a.number, c.number) << c.line;
        EXPECT_EQ(FormatMacroAction(a), c.line);
        EXPECT_EQ(MacroSpellName(c.number), Spells::SpellName(c.number)) << "the book and the macros agree";
    }
}

TEST_F(MacroTextTest, ATextIsCutAt127Characters) {
    MacroAction a;
    ParseMacroAction(("Say " + std::string(200, 'x')).c_str(), a);
    // The limit counts the text alone; the "Say " before it takes nothing from the 127.
    EXPECT_EQ(a.text, std::string(MACRO_TEXT_LIMIT, 'x'));
}

// ---- Loading ----

class MacroLoadTest : public ::testing::Test {
protected:
    // The macro list outlives a test, so it is emptied before and after each one.
    void SetUp() override {
        FreeMacros();
        SkillTable::Reset();
    }
    void TearDown() override { FreeMacros(); }
    // Writes both files, with the standard key names unless a test gives its own. A failed ASSERT
    // in here ends this helper but not the calling test, which then goes on to its own checks.
    void writeFiles(const std::string& macros, const std::vector<std::string>& names = kvtest::StandardKeyNames()) {
        ASSERT_TRUE(scratch.put("keynames.txt", kvtest::KeyNamesText(names)));
        ASSERT_TRUE(scratch.put("macros.txt", macros));
    }
    // A folder of its own for each test, since the framework builds a new fixture every time; it
    // also gives access to the log.
    kvtest::ConfigScratch scratch;
};

// A key line is the key's name followed by three flags in the order ctrl, alt, shift. As "Key 1 0
// 1 1" shows, a name may itself end in a digit, so the flags have to be taken from the end of the
// line.
TEST_F(MacroLoadTest, KeyLinesGiveTheScanCodeTheVirtualKeyAndTheFlags) {
    std::vector<std::string> names = kvtest::StandardKeyNames();
    // The position in this list is the scan code, so 0x4C becomes the key called "Num 5".
    names[0x4C] = "Num 5";
    names[0x02] = "Key 1";  // a name that ends in a digit
    writeFiles(kvtest::MacrosText({
        {"F1", 1, 0, 0, {"Say one"}},
        {"Key 1", 0, 1, 1, {"Bow"}},
        {"Num 5", 1, 1, 0, {}},
        {"Nokey", 0, 0, 0, {"Say skipped", "Bow"}},
        {"F2", 0, 0, 1, {"Salute", "Emote waves"}},
    }), names);
    CApp::LoadMacros();
    const std::vector<CMacro>& list = MacroList();
    ASSERT_EQ(list.size(), 4u);
    // The scan code sits from bit 16 upwards: F1 is 59, giving 0x3B0000.
    EXPECT_EQ(list[0].keyData, 59u << 16);
    EXPECT_EQ(list[0].virtualKey, kvp::vk::F1);
    EXPECT_EQ(list[0].ctrl, 1);
    EXPECT_EQ(list[0].alt, 0);
    EXPECT_EQ(list[0].shift, 0);
    ASSERT_EQ(list[0].actionCount, 1);
    EXPECT_EQ(list[0].actions[0].text, "one");
    EXPECT_EQ(list[1].keyData, 2u << 16);
    // The virtual key follows from the scan code 2, not from the name, which the file may spell in
    // its own way.
    EXPECT_EQ(list[1].virtualKey, uint32_t('1'));
    EXPECT_EQ(list[1].alt, 1);
    EXPECT_EQ(list[1].shift, 1);
    EXPECT_EQ(list[2].keyData, 0x4Cu << 16);
    // A key line directly followed by the closing line is a valid macro without actions.
    EXPECT_EQ(list[2].actionCount, 0);
    // F2 comes right after the skipped macro, whose two actions must neither end the loading nor
    // slip into a neighbour.
    EXPECT_EQ(list[3].keyData, 60u << 16);
    ASSERT_EQ(list[3].actionCount, 2);
    EXPECT_EQ(list[3].actions[1].type, MACRO_EMOTE);
    EXPECT_NE(scratch.log().find("line 9 names a key"), std::string::npos) << scratch.log();
}

TEST_F(MacroLoadTest, EveryLineEndReadsTheSame) {
    const std::vector<MacroEntry> macros = {{"F3", 0, 0, 0, {"Say hi", "Bow"}}, {"B", 1, 0, 0, {"Salute"}}};
    for (const std::string& end : {std::string("\r\n"), std::string("\n"), std::string("\r"), std::string("\n\r")}) {
        // Names the line end by number, as the characters themselves would not show: 1302 is
        // "\r\n", 1001 "\n", 1301 "\r" and 1002 "\n\r".
        SCOPED_TRACE(int(end[0]) * 100 + int(end.size()));
        std::string text = kvtest::MacrosText(macros, end);
        // A blank line between macros and a mix of ends in one file.
        text.insert(text.find("B 1"), end + "\r\n");
        writeFiles(text);
        CApp::LoadMacros();
        ASSERT_EQ(MacroList().size(), 2u);
        EXPECT_EQ(MacroList()[0].actionCount, 2);
        EXPECT_EQ(MacroList()[0].actions[0].text, "hi");
        EXPECT_EQ(MacroList()[1].keyData, 0x30u << 16);
        EXPECT_EQ(MacroList()[1].actionCount, 1);
    }
}

TEST_F(MacroLoadTest, ADamagedFileKeepsWhatParsesAndReportsEachSkipWithItsLine) {
    // Twelve lines despite the name, two more than a macro keeps.
    std::vector<std::string> eleven;
    for (int i = 0; i < 12; ++i) eleven.push_back("Say line " + std::to_string(i));
    std::string text = kvtest::MacrosText({
        {"F4", 0, 0, 0, eleven},
    });
    text += "F5 0 1\r\nSay lost\r\n########\r\n";        // two flags only
    text += "F6 0 2 0\r\nSay lost too\r\n########\r\n";  // a flag that is no flag
    text += kvtest::MacrosText({{"F7", 0, 0, 1, {"Delay 99999999999999999999", "Say " + std::string(300, 'y')}}});
    writeFiles(text);
    CApp::LoadMacros();
    const std::vector<CMacro>& list = MacroList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].actionCount, MACRO_ACTION_LIMIT);
    EXPECT_EQ(list[0].actions[9].text, "line 9");
    // The two damaged blocks before F7 are left out with their actions, and reading picks up again
    // at the next key line.
    EXPECT_EQ(list[1].keyData, 0x41u << 16);
    // The number after Delay is kept as text, so one far too large for an integer still makes an
    // ordinary action.
    ASSERT_EQ(list[1].actionCount, 2);
    EXPECT_EQ(list[1].actions[1].text, std::string(MACRO_TEXT_LIMIT, 'y'));
    const std::string log = scratch.log();
    EXPECT_NE(log.find("line 12: a macro keeps 10 actions"), std::string::npos) << log;
    EXPECT_NE(log.find("line 13: a macro keeps 10 actions"), std::string::npos) << log;
    EXPECT_NE(log.find("line 15 is not a key line"), std::string::npos) << log;
    EXPECT_NE(log.find("line 18 is not a key line"), std::string::npos) << log;
}

TEST_F(MacroLoadTest, WithoutKeyNamesNoMacroLoadsAndWithoutAFileTheListIsEmpty) {
    ASSERT_TRUE(scratch.put("macros.txt", kvtest::MacrosText({{"F1", 0, 0, 0, {"Bow"}}})));
    // An entry from before, which the load has to clear even though it can read no macro.
    MacroList().push_back(CMacro{});
    CApp::LoadMacros();
    EXPECT_TRUE(MacroList().empty());
    std::filesystem::remove(scratch.path("macros.txt"));
    ASSERT_TRUE(scratch.put("keynames.txt", kvtest::KeyNamesText(kvtest::StandardKeyNames())));
    CApp::LoadMacros();
    EXPECT_TRUE(MacroList().empty());
    // The key names are read even when there is no macros.txt, so a list made afterwards can still
    // be saved by name.
    EXPECT_EQ(KeyNames()[59], "F1");
}

// ---- Saving ----

CMacro macroOf(uint8_t scan, int ctrl, int alt, int shift, const std::vector<const char*>& lines) {
    CMacro m;
    m.keyData = uint32_t(scan) << 16;
    m.virtualKey = kvp::vkFromScanCode(scan);
    m.ctrl = ctrl;
    m.alt = alt;
    m.shift = shift;
    // The count serves as the index of the next free action. Nothing checks it here, so a caller
    // may give at most MACRO_ACTION_LIMIT lines.
    for (const char* l : lines) ParseMacroAction(l, m.actions[size_t(m.actionCount++)]);
    return m;
}

// Runs once with the standard key names and once with three of them respelt. The names written
// must be those of keynames.txt, or the second load would not find the keys.
TEST_F(MacroLoadTest, ASavedListLoadsBackEqualAlsoWithKeyNamesSpeltUnlikeTheSystem) {
    std::vector<std::string> odd = kvtest::StandardKeyNames();
    odd[0x3C] = "Fkey-2";
    odd[0x30] = "b";
    odd[0x4C] = "Keypad 5";
    for (const auto& names : {kvtest::StandardKeyNames(), odd}) {
        ASSERT_TRUE(scratch.put("keynames.txt", kvtest::KeyNamesText(names)));
        // Removes the file saved in the round before, so that the next load takes in the key names
        // alone.
        std::filesystem::remove(scratch.path("macros.txt"));
        CApp::LoadMacros();
        // The third macro has exactly ten actions, the most one can hold, and the last has none.
        const std::vector<CMacro> list = {
            macroOf(0x3C, 0, 0, 0, {"Say Well met!"}),
            macroOf(0x30, 1, 0, 0, {"Bow", "Delay 3", "Arm/Disarm LeftHand"}),
            macroOf(0x4C, 0, 1, 1, {"Walk E", "Open Journal", "Say", "Emote a b c", "Salute", "Yell x", "Bow",
                                     "Close Mail", "Whisper y", "AllNames"}),
            macroOf(0x02, 0, 0, 0, {}),
        };
        MacroList() = list;
        ASSERT_TRUE(CApp::SaveMacros());
        const std::string saved = scratch.get("macros.txt");
        // Pins the saved form: name, three flags, one line per action, the closing line, and
        // "\r\n" whatever the system.
        EXPECT_NE(saved.find(names[0x3C] + " 0 0 0\r\nSay Well met!\r\n########\r\n"), std::string::npos) << saved;
        // Emptied so that the comparison below can succeed only through the file.
        MacroList().clear();
        CApp::LoadMacros();
        EXPECT_EQ(MacroList(), list) << saved;
        // A save leaves no temporary file behind.
        EXPECT_FALSE(scratch.exists("macros.txt.tmp"));
    }
}

TEST_F(MacroLoadTest, ARefusedSaveKeepsTheOldFileAndReportsAnError) {
    const std::string old = kvtest::MacrosText({{"F1", 0, 0, 0, {"Say old"}}});
    ASSERT_TRUE(scratch.put("macros.txt", old));
    MacroList() = {macroOf(0x3C, 0, 0, 0, {"Say new"})};
    namespace fs = std::filesystem;
    const fs::path root = fs::path(scratch.path("")).parent_path().parent_path();
    // Lets other users pass through this folder; without it the changed user below could not reach
    // the scratch folder at all.
    fs::permissions(root, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    // Without write permission on the folder no new file can be made in it, though the old one
    // stays readable.
    fs::permissions(scratch.path(""), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                          fs::perms::others_exec);
    const bool rootUser = ::geteuid() == 0;
    // Root is not held back by permission bits, so a run as root lowers its effective ids for the
    // save. The group goes first, since changing it needs the rights that the user change gives
    // up.
    if (rootUser) {
        ASSERT_EQ(::setegid(65534), 0);
        ASSERT_EQ(::seteuid(65534), 0);
    }
    // Only stored here and checked further down, after the ids and permissions are back.
    const bool saved = CApp::SaveMacros();
    if (rootUser) {
        // The reverse order: the user first, because that restores the right to change the group.
        ASSERT_EQ(::seteuid(0), 0);
        ASSERT_EQ(::setegid(0), 0);
    }
    // Write access returns before the checks, so that the scratch folder can be removed later.
    fs::permissions(scratch.path(""), fs::perms::owner_all);
    EXPECT_FALSE(saved);
    EXPECT_EQ(scratch.get("macros.txt"), old);
    // A failed save is reported in the log but does not count as a fatal error.
    EXPECT_EQ(kvtest::ConfigScratch::fatalCount(), 0);
    EXPECT_NE(scratch.log().find("CApp::SaveMacros: cannot open file 'macros.txt' for writing."), std::string::npos)
        << scratch.log();
}

TEST_F(MacroLoadTest, TheCharactersFileIsUsedWhereItsFolderIsAndNamesStayInsideTheDesktop) {
    namespace fs = std::filesystem;
    ASSERT_TRUE(scratch.put("keynames.txt", kvtest::KeyNamesText(kvtest::StandardKeyNames())));
    // The second name tries to climb out of its folder; the checks below follow where it ends up.
    kvtest::ConfigScratch::setNames("acct", "../x", "Ann");
    MacroList() = {macroOf(0x3C, 0, 0, 0, {"Say mine"})};
    // Without the character's folder the working folder's file is written.
    ASSERT_TRUE(CApp::SaveMacros());
    EXPECT_TRUE(scratch.exists("macros.txt"));
    fs::remove(scratch.path("macros.txt"));

    // The character's path keeps every name one folder under "Desktop".
    const std::string path = PerCharacterConfigPath("macros.txt");
    ASSERT_EQ(path.rfind("Desktop/acct/", 0), 0u) << path;
    EXPECT_EQ(path.find(".."), std::string::npos) << path;
    // Four separators mean "Desktop", three folders and the file. A slash surviving from "../x"
    // would make it five.
    EXPECT_EQ(std::count(path.begin(), path.end(), '/'), 4) << path;
    // The folder's existence is what decides: the same call that wrote to the working folder above
    // now writes here.
    fs::create_directories(fs::path(scratch.path(path)).parent_path());
    ASSERT_TRUE(CApp::SaveMacros());
    EXPECT_TRUE(scratch.exists(path));
    EXPECT_FALSE(scratch.exists("macros.txt"));
    EXPECT_FALSE(fs::exists(fs::path(scratch.path("")) / "x"));
    // Where "../x" would have led from "Desktop/acct"; the check before it covers one level
    // higher.
    EXPECT_FALSE(fs::exists(fs::path(scratch.path("")) / "Desktop" / "x"));

    // And it is the one read back.
    MacroList().clear();
    // Had the load looked in the working folder, the list would be empty, as that file was removed
    // above.
    CApp::LoadMacros();
    ASSERT_EQ(MacroList().size(), 1u);
    EXPECT_EQ(MacroList()[0].actions[0].text, "mine");
    // The names are global; left set, they would send the files of later tests to this character's
    // path.
    kvtest::ConfigScratch::setNames("", "", "");
}

}  // namespace
