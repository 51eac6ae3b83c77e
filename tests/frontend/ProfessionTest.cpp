// The profession screen: the "prof.txt" reader over small fixtures, the levels of buttons and
// what a choice shows, the slider groups' rebalance and the thumbs, the skill list's choice past
// an excluded skill, Continue's check, the stored choices, Back, and a drawn screen.
#include "frontend/ProfessionGump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/CallRecord.h"
#include "app/FileManager.h"
#include "app/KVReport.h"
#include "frontend/CharCreationGump.h"
#include "frontend/CharSelectGump.h"
#include "frontend/LoginRecords.h"
#include "gumps/BasicGumps.h"
#include "gumps/FontManager.h"
#include "gumps/HTMLBox.h"
#include "gumps/UnicodeFonts.h"
#include "gumps/mouse.h"
#include "platform/Headless.h"
#include "platform/Platform.h"
#include "src/LanguageManager.h"
#include "support/GumpArtWriter.h"
#include "support/GumpFixture.h"
#include "support/IndexedFileWriter.h"
#include "support/ReviewPng.h"
#include "support/SampleControls.h"
#include "support/SampleCursors.h"
#include "support/SampleFonts.h"
#include "support/SampleFrontEnd.h"
#include "support/SampleLanguage.h"
#include "support/SampleProfessions.h"
#include "support/TempDir.h"
#include "windows/SkillTable.h"
#include "world/BackBuffer.h"

namespace {

using kvtest::SampleProfession;

// The length goes along with the pointer, so the reader works on a counted block of bytes. The
// records belong to the returned vector, and each `parent` is a plain pointer to another record in
// it, so tests keep the vector alive while they follow parents.
std::vector<std::unique_ptr<ProfessionRecord>> parse(const std::string& text) {
    return Professions::Parse(text.data(), text.size());
}

std::string reportLog() { return kvtest::readFile(KVReport::currentFileName()); }

TEST(ProfessionReaderTest, KeysCaseAndSeparators) {
    // One record holds the accepted spellings side by side: keys in mixed case, indentation, tabs,
    // commas, dots and quotes as separators, and CRLF next to LF line ends. `Bard"Extra` gives
    // "Bard" because a quote ends a token, while a value that opens with a quote keeps its blanks
    // until the closing quote. The statistic "Luck" and the key "Colour" are unknown, and neither
    // may disturb the fields around them.
    const std::string text =
        "begin\n"
        "NAME\tBard\"Extra\n"
        "  truename \"The Wandering Bard\" trailing\n"
        "desc 4\r\n"
        "toplevel TRUE\n"
        "GUMP 600\n"
        "stat STR 20\n"
        "Stat dex,30\n"
        "STAT Int.15\n"
        "Stat Luck 99\n"
        "skill musicianship 40\n"
        "Skill\tPeacemaking,30\r\n"
        "SKILL \"Provocation\" 30\n"
        "Colour blue\n"
        "END\n";
    const auto records = parse(text);
    ASSERT_EQ(records.size(), 1u);
    const ProfessionRecord& r = *records[0];
    EXPECT_STREQ(r.name, "Bard");
    EXPECT_STREQ(r.trueName, "The Wandering Bard");
    EXPECT_EQ(r.descNumber, 4);
    EXPECT_EQ(r.topLevel, 1);
    EXPECT_EQ(r.picture, 600);
    EXPECT_EQ(r.category, 0);
    EXPECT_EQ(r.strength, 20);
    EXPECT_EQ(r.dexterity, 30);
    EXPECT_EQ(r.intelligence, 15);
    ASSERT_EQ(r.skills.size(), 3u);
    // Pairs of skill number and value in file order. The numbers come from the reader's own skill
    // list, so "musicianship" gives 29 whatever its case, and the quoted "Provocation" gives 22
    // just as a bare word would.
    const int expected[3][2] = {{29, 40}, {9, 30}, {22, 30}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.skills[size_t(i)].number, expected[i][0]) << i;
        EXPECT_EQ(r.skills[size_t(i)].value, expected[i][1]) << i;
    }
}

TEST(ProfessionReaderTest, FieldsTable) {
    struct Case {
        const char* what;
        std::string body;
        int topLevel, category;
        std::vector<std::string> children;
    };
    // Each body adds lines to the same small record. "Type other" has two Type lines to show that
    // the later one replaces the earlier, which takes the category flag back to 0. Children lines
    // behave the other way and append, so A followed by B,C leaves three names.
    const Case cases[] = {
        {"TopLevel other than true", "TopLevel yes\n", 0, 0, {}},
        {"TopLevel true in any case", "TopLevel tRuE\n", 1, 0, {}},
        {"Type Category", "Type category\n", 0, 1, {}},
        {"Type other", "Type Category\nType Profession\n", 0, 0, {}},
        {"Children separators", "Children \"Smith\",Tailor.Carpenter\tMiner  Cook\r\n", 0, 0,
         {"Smith", "Tailor", "Carpenter", "Miner", "Cook"}},
        {"two Children lines add up", "Children A\nChildren B,C\n", 0, 0, {"A", "B", "C"}},
    };
    for (const Case& c : cases) {
        // The body stands after the name and before End, so every case forms a complete record,
        // and a failure points at the body's own lines.
        const auto records = parse("Begin\nName X\n" + c.body + "End\n");
        ASSERT_EQ(records.size(), 1u) << c.what;
        EXPECT_EQ(records[0]->topLevel, c.topLevel) << c.what;
        EXPECT_EQ(records[0]->category, c.category) << c.what;
        EXPECT_EQ(records[0]->children, c.children) << c.what;
    }
}

TEST(ProfessionReaderTest, ParentsAreTheFirstRecordNamingTheChild) {
    // Smith is a child of both Crafts and Others, Tailor of Crafts alone, written there in
    // capitals to show that names match without regard to case. "Nobody" has no record at all,
    // which must not stop the other links from being made. Both categories and Loner are named by
    // no one and keep a null parent.
    const auto records = parse(
        "Begin\nName Crafts\nType Category\nChildren smith,TAILOR\nEnd\n"
        "Begin\nName Smith\nEnd\n"
        "Begin\nName Tailor\nEnd\n"
        "Begin\nName Others\nType Category\nChildren Smith,Nobody\nEnd\n"
        "Begin\nName Loner\nEnd\n");
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0]->parent, nullptr);
    EXPECT_EQ(records[1]->parent, records[3].get()) << "the last record naming it sets it last";
    EXPECT_EQ(records[2]->parent, records[0].get());
    EXPECT_EQ(records[4]->parent, nullptr);
}

TEST(ProfessionReaderTest, BeginAndEndCountOnlyAsTheFirstToken) {
    struct Case {
        const char* what;
        std::string text;
        size_t count;
        const char* trueName;
    };
    // A record is handed over only when its End line is reached, which is why the case without End
    // yields nothing. Begin and End must be the whole first token of a line: "Ending now" is an
    // unknown key, and the TrueName line after it still belongs to the record. Name and End before
    // the first Begin are passed over, so "Stray" makes no record.
    const Case cases[] = {
        {"a title holding End", "Begin\nName Road\nTrueName \"Endless Road\"\nDesc 3\nEnd\n", 1, "Endless Road"},
        {"a title holding Begin", "Begin\nName Road\nTrueName \"Beginner\"\nDesc 3\nEnd\n", 1, "Beginner"},
        {"end without case, indented", "  BEGIN\nName Road\nTrueName \"Road\"\n\tend\n", 1, "Road"},
        {"a line that starts with Ending", "Begin\nName Road\nEnding now\nTrueName \"Road\"\nEnd\n", 1, "Road"},
        {"no End: nothing", "Begin\nName Road\n", 0, ""},
        {"keys outside a record", "Name Stray\nEnd\nBegin\nName Road\nTrueName \"Road\"\nEnd\n", 1, "Road"},
    };
    for (const Case& c : cases) {
        const auto records = parse(c.text);
        ASSERT_EQ(records.size(), c.count) << c.what;
        if (!c.count) continue;
        EXPECT_STREQ(records[0]->trueName, c.trueName) << c.what;
        EXPECT_STREQ(records[0]->name, "Road") << c.what;
        // In this case the Desc line stands after the title, so a number of 3 proves that the word
        // End inside the quotes did not close the record early.
        if (std::string(c.what) == "a title holding End") {
            EXPECT_EQ(records[0]->descNumber, 3);
        }
    }
}

TEST(ProfessionReaderTest, OverlongNamesAreCutAndTheRestOfALongLineIsPassedOver) {
    // The two lengths are chosen so that the field limit does the cutting and not the line limit:
    // "Name " plus 200 letters is 205 characters, below the 254 that are read from a line. 127
    // characters of each text remain.
    const std::string longName(200, 'n');
    const std::string longTitle(180, 't');
    // The Gump key stands past the 254th character of the Desc line: it is not read.
    const std::string descLine = "Desc 5" + std::string(260, ' ') + "Gump 77";
    const auto records =
        parse("Begin\nName " + longName + "\nTrueName \"" + longTitle + "\"\n" + descLine + "\nEnd\n");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(std::string(records[0]->name), longName.substr(0, 127));
    EXPECT_EQ(std::string(records[0]->trueName), longTitle.substr(0, 127));
    EXPECT_EQ(records[0]->descNumber, 5);
    EXPECT_EQ(records[0]->picture, 0);
}

TEST(ProfessionReaderTest, UnknownSkillsAreReportedAndLeftOut) {
    // The report writes to a log file, so the platform is started first and the report begins
    // afresh. Without the reset, text from an earlier test could satisfy the searches below. The
    // end of the test undoes this in the opposite order.
    ASSERT_TRUE(kvp::start("headless"));
    KVReport::resetForTest();
    KVReport::startup();
    const auto records = parse("Begin\nName Odd\nSkill Juggling 30\nSkill Alchemy 20\nSkill Disarm 10\n"
                               "Skill Anatomy 5\nEnd\nBegin\nName Short\nSkill Mining 50\nEnd\n");
    ASSERT_EQ(records.size(), 2u);
    // Four Skill lines leave three entries. The unknown one takes no place, so Alchemy moves up to
    // index 0, followed by Disarm (48) and Anatomy (1).
    ASSERT_EQ(records[0]->skills.size(), 3u);
    EXPECT_EQ(records[0]->skills[0].number, 0);
    EXPECT_EQ(records[0]->skills[1].number, 48);
    EXPECT_EQ(records[0]->skills[2].number, 1);
    const std::string log = reportLog();
    EXPECT_NE(log.find("the unknown skill 'Juggling'"), std::string::npos) << log;
    // The second record has a single skill. It is still returned, and the report names it as short
    // of the usual three.
    EXPECT_NE(log.find("'Short' has 1 of its three skills"), std::string::npos) << log;
    KVReport::resetForTest();
    kvp::stop();
}

TEST(ProfessionReaderTest, SkillNumbersFollowTheFixedList) {
    // Number 0 is a real skill, so a failed lookup has to answer -1. An empty name counts as not
    // found and does not match the first entry.
    EXPECT_EQ(Professions::SkillNumber("alchemy"), 0);
    EXPECT_EQ(Professions::SkillNumber("SWORDSMANSHIP"), 40);
    EXPECT_EQ(Professions::SkillNumber("Stealth"), 47);
    EXPECT_EQ(Professions::SkillNumber("Disarm"), 48);
    EXPECT_EQ(Professions::SkillNumber("Necromancy"), -1);
    EXPECT_EQ(Professions::SkillNumber(""), -1);
}

TEST(ProfessionReaderTest, TheSampleWriterRoundTrips) {
    // The encoder that other tests rely on for their "prof.txt" is checked against the reader, so
    // a change to the format on one side alone shows up here.
    const auto records = parse(kvtest::EncodeProfTxt(kvtest::SampleProfessionRecords()));
    const auto& sample = kvtest::SampleProfessionRecords();
    ASSERT_EQ(records.size(), sample.size());
    for (size_t i = 0; i < sample.size(); ++i) {
        EXPECT_EQ(records[i]->name, sample[i].name);
        EXPECT_EQ(records[i]->picture, sample[i].gump);
        EXPECT_EQ(records[i]->skills.size(), sample[i].skills.size());
    }
    // The parent is not among the fields compared above. The reader works it out from the Children
    // lines, so this shows that the encoder writes those as well.
    EXPECT_EQ(records[3]->parent, records[2].get());
}

// ---- The screen ----

// Skill names in number order for the tests' skill table; "Remove Trap" (number 2) is excluded
// from the list and sorts between "Magic" and "Swords".
const char* const kSkills[] = {"Cooking", "Archery", "Remove Trap", "Swords", "Magic", "Fishing", "Tracking"};

// Fixture for tests that need a whole profession screen. It builds a data folder with art,
// language, fonts and professions, fills the global skill table by hand and clears the global
// login records, because these outlive a single test. Tests change "prof.txt" or the skill table
// before `open()`, since the screen reads both as it is built.
class ProfessionScreenTest : public ::testing::Test {
protected:
    // The art has to be added to `data` before the world is made over it, while the loose files
    // need the world's folder and so come after. Fonts and language are loaded only once their
    // files have been written.
    void SetUp() override {
        kvtest::DataSetWriter data;
        kvtest::AddSampleControls(data);
        kvtest::AddSampleFrontEnd(data);
        kvtest::AddSampleCursors(data);
        kvtest::AddSampleProfessionArt(data);
        world = kvtest::GumpWorld::over(data);
        ASSERT_TRUE(kvtest::WriteSampleLanguage(world->hd()));
        ASSERT_TRUE(kvtest::WriteSampleProfessions(world->hd()));
        ASSERT_TRUE(kvtest::WriteSampleFonts(world->hd()));
        const std::string fonts = kvtest::readFile(world->hd() + "/fonts.mul");
        FontManager::LoadFontsFromBytes(reinterpret_cast<const uint8_t*>(fonts.data()), fonts.size());
        LanguageManager::startup();
        UnloadUnicodeFonts();
        // The table is emptied first, then names, count and order by name are set in that
        // sequence. The index in `kSkills` becomes the skill's number, so "Swords" is number 3
        // here. In the professions' own fixed list the same numbers stand for other skills.
        SkillTable::Reset();
        for (int i = 0; i < int(std::size(kSkills)); ++i)
            SkillTable::SetName(i, 0, reinterpret_cast<const uint8_t*>(kSkills[i]), std::strlen(kSkills[i]));
        SkillTable::count() = int(std::size(kSkills));
        SkillTable::SortNames();
        ResetLoginRecords();
        CustomProfessionChosen = false;
        // Message boxes from earlier tests are dropped, so a test can expect an exact number of
        // them.
        kvp::headless::clearRecords();
    }
    // The gumps go first, while the tables, fonts and art they draw on still exist. Closing only
    // retires them, and `FreeRetired` then deletes them. The world goes last.
    void TearDown() override {
        CGumpManager::CloseAllGumps();
        CGumpManager::FreeRetired();
        SkillTable::Reset();
        UnloadUnicodeFonts();
        LanguageManager::shutdown();
        FontManager::shutdown();
        ResetLoginRecords();
        world.reset();
    }
    // The screen becomes a top-level gump and is handed to the gump manager, so the test does not
    // delete it. Setting `ProfessionScreen` does what the normal opening path would, so code that
    // finds the screen through that global works too.
    ProfessionGump* open() {
        auto* screen = new ProfessionGump;
        screen->Attach(nullptr);
        ProfessionScreen = screen;
        return screen;
    }
    // Replaces the sample file. This has an effect only before `open()`, because the screen keeps
    // the records it read when it was built.
    void writeProfTxt(const std::string& text) { ASSERT_TRUE(kvtest::writeFile(world->hd() + "/prof.txt", text)); }
    // The names are listed in the order of the buttons, so a comparison checks order as well as
    // content. The button without a record is the custom choice and gets a name of its own.
    static std::vector<std::string> buttonNames(const ProfessionGump& s) {
        std::vector<std::string> names;
        for (const CProfessionButton* b : s.buttons) names.push_back(b->record ? b->record->name : "(custom)");
        return names;
    }
    // Answers null when the current level has no such button, which `click` turns into a test
    // failure.
    static CProfessionButton* buttonOf(const ProfessionGump& s, const std::string& name) {
        for (CProfessionButton* b : s.buttons)
            if ((b->record ? std::string(b->record->name) : "(custom)") == name) return b;
        return nullptr;
    }
    // A click on a profession button: its press and release.
    static void click(CProfessionButton* b) {
        ASSERT_NE(b, nullptr);
        // The handlers are called directly, past the mouse manager. The release can replace the
        // whole level, this button included, so callers look buttons up again after a click and do
        // not keep the pointer.
        b->HandleLButtonDown(5, 5);
        b->HandleLButtonUp(5, 5);
    }
    // Each UTF-16 unit is narrowed to one char with no real encoding, so this holds only for ASCII
    // texts like the samples.
    static std::string utf8(const std::u16string& s) { return std::string(s.begin(), s.end()); }
    std::unique_ptr<kvtest::GumpWorld> world;
};

TEST_F(ProfessionScreenTest, TheTopLevelButtonsStandDownTheRightAndTheCustomOneLast) {
    ProfessionGump* s = open();
    EXPECT_EQ(buttonNames(*s), (std::vector<std::string>{"Warrior", "Mage", "Crafts", "(custom)"}));
    // The buttons share one column with a step of 79 pixels, so the four tops are 100, 179, 258
    // and 337. The custom button takes the slot after the last top-level profession.
    for (size_t k = 0; k < s->buttons.size(); ++k) {
        EXPECT_EQ(s->buttons[k]->x, 500) << k;
        EXPECT_EQ(s->buttons[k]->y, 100 + 79 * int(k)) << k;
        EXPECT_EQ(s->buttons[k]->width, kvtest::SampleProfessionArt::FRAME_W);
    }
    EXPECT_EQ(s->shown, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s->statSliders[i]->visible, 0);
    EXPECT_EQ(utf8(s->DescriptionText()), utf8(kvtest::SampleProfessionTexts()[8])) << "the introduction alone";
    ASSERT_NE(s->description, nullptr);
    EXPECT_EQ(s->description->x, 120);
    EXPECT_EQ(s->description->y, 137);
    EXPECT_EQ(s->description->width, 219);
}

TEST_F(ProfessionScreenTest, ACategoryShowsItsChildrenAndUpGoesBack) {
    ProfessionGump* s = open();
    click(buttonOf(*s, "Crafts"));
    // The clicked button was replaced from within its own release handler, so it could not be
    // deleted there. The retired gumps are freed here, once that handler has returned.
    CGumpManager::FreeRetired();
    EXPECT_EQ(buttonNames(*s), (std::vector<std::string>{"Smith", "Tailor", "Carpenter"}));
    EXPECT_EQ(s->buttons[2]->y, 100 + 79 * 2);
    // With something chosen, the description is its title, a line feed and its text. At the top
    // level the introduction has no title line.
    EXPECT_EQ(utf8(s->DescriptionText()), "Crafts\n" + utf8(kvtest::SampleProfessionTexts()[12]));
    click(buttonOf(*s, "Tailor"));
    CGumpManager::FreeRetired();
    // A profession, unlike a category, has no further level. The buttons disappear, the sliders
    // take their place, and `previousProfession` keeps the category so that Up can return to it.
    EXPECT_TRUE(s->buttons.empty());
    EXPECT_EQ(s->shown, 1);
    EXPECT_EQ(std::string(s->currentProfession->name), "Tailor");
    EXPECT_EQ(s->previousProfession->name, std::string("Crafts"));
    EXPECT_EQ(utf8(s->DescriptionText()), "Tailor\n" + utf8(kvtest::SampleProfessionTexts()[14]));
    // Up: the category's level, then the top.
    s->Invoke(ProfessionGump::UP_CODE);
    EXPECT_EQ(buttonNames(*s), (std::vector<std::string>{"Smith", "Tailor", "Carpenter"}));
    EXPECT_EQ(s->shown, 0);
    // The same step through the real button shows that it is wired to the screen with the Up code,
    // which was sent by hand just before.
    s->upButton->HandleLButtonDown(5, 5);
    s->upButton->HandleLButtonUp(5, 5);
    EXPECT_EQ(buttonNames(*s), (std::vector<std::string>{"Warrior", "Mage", "Crafts", "(custom)"}));
    EXPECT_EQ(s->currentProfession, nullptr);
    EXPECT_EQ(utf8(s->DescriptionText()), utf8(kvtest::SampleProfessionTexts()[8]));
    // A click on the picture goes up as well: into Crafts and up again by the picture.
    click(buttonOf(*s, "Crafts"));
    // Three pixels inside the picture's corner: the three children of Crafts give way to the four
    // top-level buttons.
    s->HandleLButtonDown(ProfessionGump::PICTURE_X + 3, ProfessionGump::PICTURE_Y + 3);
    EXPECT_EQ(buttonNames(*s).size(), 4u);
    s->HandleLButtonDown(ProfessionGump::PICTURE_X - 3, ProfessionGump::PICTURE_Y + 3);
    EXPECT_EQ(buttonNames(*s).size(), 4u) << "beside the picture nothing happens";
}

TEST_F(ProfessionScreenTest, AMissingChildShowsTheBoxAndTheLevelStaysEmpty) {
    // "Ghost" is listed as a child but has no record. The box names it, and its sibling Smith must
    // still get a button.
    writeProfTxt("Begin\nName Guild\nTopLevel true\nType Category\nChildren Smith Ghost\nEnd\n"
                 "Begin\nName Smith\nSkill Mining 50\nSkill Alchemy 30\nSkill Anatomy 20\nEnd\n");
    ProfessionGump* s = open();
    click(buttonOf(*s, "Guild"));
    EXPECT_EQ(buttonNames(*s), (std::vector<std::string>{"Smith"}));
    const auto boxes = kvp::headless::boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Profession Gump");
    EXPECT_EQ(boxes[0].text,
              "Couldn't find Profession Ghost in profession.txt.  Please insure that KV is fully installed on your "
              "computer.");
}

TEST_F(ProfessionScreenTest, AProfessionSetsTheSlidersAndTheCustomChoiceShowsTheRows) {
    ProfessionGump* s = open();
    click(buttonOf(*s, "Warrior"));
    EXPECT_EQ(s->shown, 1);
    // The expected figures also agree with the slider groups: the statistics 40, 15 and 10 make
    // 65, and the skill values 50, 30 and 20 make 100.
    const int stats[3] = {40, 15, 10}, values[3] = {50, 30, 20}, skills[3] = {40, 27, 17};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s->statSliders[i]->visible, 1);
        EXPECT_EQ(s->skillSliders[i]->visible, 1);
        EXPECT_EQ(s->rowLabels[i]->visible, 0);
        EXPECT_EQ(s->statSliders[i]->value, stats[i]);
        EXPECT_EQ(s->skillSliders[i]->value, values[i]);
        EXPECT_EQ(s->chosenSkills[i], skills[i]);
        // The value is read back from the thumb's pixel position, which catches a value that was
        // set without moving its thumb.
        EXPECT_EQ(s->statSliders[i]->ValueAt(s->statSliders[i]->thumb->x), stats[i]) << "the thumb shows the value";
    }
    EXPECT_FALSE(CustomProfessionChosen);
    s->Invoke(ProfessionGump::UP_CODE);
    click(buttonOf(*s, "(custom)"));
    EXPECT_TRUE(CustomProfessionChosen);
    EXPECT_TRUE(s->buttons.empty());
    // The custom choice starts with skill 0 in all three rows and a caption asking for a click. A
    // ready-made profession hides these labels, since its skills are fixed.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s->rowLabels[i]->visible, 1);
        EXPECT_STREQ(s->rowLabels[i]->text, "Click here");
        EXPECT_EQ(s->chosenSkills[i], 0);
    }
    EXPECT_EQ(utf8(s->DescriptionText()), "Custom\n" + utf8(kvtest::SampleProfessionTexts()[9]));
    // Showing a level clears the custom flag again.
    s->Invoke(ProfessionGump::UP_CODE);
    EXPECT_FALSE(CustomProfessionChosen);
}

TEST_F(ProfessionScreenTest, AProfessionOfFewerSkillsTakesSkillZeroForTheMissingRows) {
    // Two skills instead of three, one of them above the slider's limit. Mining is 45 and Fishing
    // 18 in the fixed list. Fishing's 60 is cut to 50, and the empty third row falls back to skill
    // 0 with value 0, so nothing is left over from an earlier choice.
    writeProfTxt("Begin\nName Thin\nTopLevel true\nStat Str 30\nStat Dex 20\nStat Int 15\nSkill Mining 40\n"
                 "Skill Fishing 60\nEnd\n");
    ProfessionGump* s = open();
    click(buttonOf(*s, "Thin"));
    EXPECT_EQ(s->chosenSkills[0], 45);
    EXPECT_EQ(s->chosenSkills[1], 18);
    EXPECT_EQ(s->chosenSkills[2], 0);
    EXPECT_EQ(s->skillSliders[1]->value, 50) << "kept within the slider's range";
    EXPECT_EQ(s->skillSliders[2]->value, 0);
}

TEST_F(ProfessionScreenTest, AMissingFileIsReportedAndLeavesOnlyTheCustomButton) {
    // The file must really have been there and been removed, or the rest would prove nothing. The
    // custom button does not come from the file, so it remains.
    ASSERT_EQ(std::remove((world->hd() + "/prof.txt").c_str()), 0);
    ProfessionGump* s = open();
    EXPECT_TRUE(s->records.empty());
    EXPECT_EQ(buttonNames(*s), (std::vector<std::string>{"(custom)"}));
    const std::string log = reportLog();
    EXPECT_NE(log.find("Function:CApp::readConfig: cannot open file 'prof.txt'."), std::string::npos) << log;
}

TEST_F(ProfessionScreenTest, TheSkillListLeavesOutExcludedSkillsAndMapsAChoicePastThem) {
    ProfessionGump* s = open();
    // By name: Archery, Cooking, Fishing, Magic, Remove Trap, Swords, Tracking; the list has six.
    ASSERT_EQ(s->skillList->entries.count, 6);
    EXPECT_STREQ(s->skillList->entries.texts[4], "Swords");
    // An entry's id is a position in the full order by name, neither its row nor its skill number.
    // Swords stands in row 4, but the excluded Remove Trap holds position 4, so its id is 5, and
    // position 5 leads to skill number 3.
    EXPECT_EQ(s->skillList->entries.ids[4], 5) << "its place in the order by name";
    click(buttonOf(*s, "(custom)"));
    // A release on a row's label opens the one shared list, and `listRow` remembers which row the
    // choice is meant for.
    s->rowLabels[1]->HandleLButtonUp(3, 3);
    EXPECT_EQ(s->skillList->visible, 1);
    EXPECT_EQ(s->listRow, 1);
    int w = 0, lineHeight = 0, baseline = 0;
    // The row height is measured from the list's own font, so the click positions below stay right
    // if the sample font changes. Row p begins at 10 + p * lineHeight, and the extra pixel lands
    // just inside it.
    FontManager::CalcInfo(CSkillChoiceListGump::TEXT_FONT, "Aq", &w, &lineHeight, &baseline);
    ASSERT_GT(lineHeight, 0);
    // The fifth row (Swords, past the excluded Remove Trap) and the sixth (Tracking).
    s->skillList->ChooseAt(30, 10 + 4 * lineHeight + 1);
    EXPECT_EQ(s->skillList->visible, 0);
    EXPECT_EQ(s->chosenSkills[1], 3);
    EXPECT_STREQ(s->rowLabels[1]->text, "Swords");
    // Sending the row code plus 2 opens the list for the third row, as a click on that label
    // would.
    s->Invoke(ProfessionGump::ROW_CODE + 2);
    s->skillList->ChooseAt(30, 10 + 5 * lineHeight + 1);
    EXPECT_EQ(s->chosenSkills[2], 6);
    // A choice goes into the login record at once, without waiting for Continue.
    EXPECT_EQ(NewCharacter.Skill2, 3);
    EXPECT_EQ(NewCharacter.Skill3, 6);
    // Outside the text area or past the entries: no choice.
    s->Invoke(ProfessionGump::ROW_CODE);
    // x = 5 lies left of the text area, and row 6 lies past the six entries, 0 to 5. Both clicks
    // must leave the list open and the first row's skill at 0.
    s->skillList->ChooseAt(5, 12);
    s->skillList->ChooseAt(30, 10 + 6 * lineHeight + 1);
    EXPECT_EQ(s->skillList->visible, 1);
    EXPECT_EQ(s->chosenSkills[0], 0);
}

TEST_F(ProfessionScreenTest, AChoiceFarDownTheListTakesItsEntrysSkillInAnyTable) {
    // 45 skills whose order by name is their number order, none excluded: row p is skill p,
    // rows 39 and 40 among them.
    SkillTable::Reset();
    // The leading zero makes order by name equal order by number; without it "Skill10" would sort
    // before "Skill2". The table is refilled before `open()`, because the list's entries are built
    // along with the screen.
    for (int i = 0; i < 45; ++i) {
        const std::string name = "Skill" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        SkillTable::SetName(i, 0, reinterpret_cast<const uint8_t*>(name.data()), name.size());
    }
    SkillTable::count() = 45;
    SkillTable::SortNames();
    ProfessionGump* s = open();
    ASSERT_EQ(s->skillList->entries.count, 45);
    click(buttonOf(*s, "(custom)"));
    for (int32_t row : {38, 39, 40, 41}) {
        s->Invoke(ProfessionGump::ROW_CODE);
        // Scrolling puts the wanted row at the top, so the same click at y = 11 picks it each
        // time. With nothing excluded, row, position and skill number are all equal.
        s->skillList->firstVisible = row;
        s->skillList->ChooseAt(30, 11);
        EXPECT_EQ(s->chosenSkills[0], row) << "row " << row;
    }
}

TEST_F(ProfessionScreenTest, ContinueRefusesRepeatedSkillsAndStoresTheChoices) {
    ProfessionGump* s = open();
    click(buttonOf(*s, "(custom)"));
    // Right after the custom choice the three skills are all 0, so the check for three different
    // ones fails. The screen hides behind the message and stores no finished choice.
    s->Continue();
    EXPECT_STREQ(CGumpManager::OpenWaitingGumpText(), "You must have three unique skills chosen!");
    EXPECT_EQ(s->visible, 0);
    CGumpManager::waitingGump->Close();
    // The box was closed directly, so the screen is made visible by hand before the test goes on.
    s->visible = 1;

    s->Invoke(ProfessionGump::UP_CODE);
    click(buttonOf(*s, "Mage"));
    // Recording is switched on and then emptied, so the count below covers this one call of
    // `Continue` only. It is switched off again afterwards to leave other tests undisturbed.
    CallRecord::enable(true);
    CallRecord::take();
    s->Continue();
    EXPECT_EQ(CGumpManager::OpenWaitingGumpText(), nullptr);
    const auto calls = CallRecord::take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string("ShowCharCreation")), 1);
    CallRecord::enable(false);
    EXPECT_EQ(s->visible, 0) << "the appearance screen takes the profession screen's place";
    ASSERT_TRUE(CharCreationScreen);
    EXPECT_EQ(CharCreationScreen->visible, 1);
    // The Mage's sliders arrive unchanged: 15, 10 and 40 make 65, and 50, 30 and 20 make 100. The
    // skill numbers 25, 46 and 16 come from the profession's record, not from the fixture's
    // seven-name table.
    EXPECT_EQ(NewCharacter.Strength, 15);
    EXPECT_EQ(NewCharacter.Dexterity, 10);
    EXPECT_EQ(NewCharacter.Intelligence, 40);
    EXPECT_EQ(NewCharacter.Skill1, 25);
    EXPECT_EQ(NewCharacter.Skill1Value, 50);
    EXPECT_EQ(NewCharacter.Skill2, 46);
    EXPECT_EQ(NewCharacter.Skill2Value, 30);
    EXPECT_EQ(NewCharacter.Skill3, 16);
    EXPECT_EQ(NewCharacter.Skill3Value, 20);
}

TEST_F(ProfessionScreenTest, BackShowsTheNamedCharacterRowsOrHeadsForTheShardList) {
    // The first round has one named character, the second none. Back can return to the character
    // rows only when there is a character to show.
    for (int named = 1; named >= 0; --named) {
        CharSelectGump::Create();
        // The character is added between Create and Attach, so the rows exist before the screen is
        // put up.
        if (named) CharSelectGump::AddCharacter("Aldric", "", 0);
        CharSelectGump::Attach();
        auto* characters = static_cast<CCharSelectGump*>(CharScreen.get());
        ASSERT_NE(characters, nullptr);
        CharSelectGump::NewCharacter();
        auto* s = static_cast<ProfessionGump*>(ProfessionScreen.get());
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(characters->visible, 0) << "the profession screen stands in its place";
        s->Back();
        // The global is empty as soon as Back returns, although the gump itself is deleted only by
        // `FreeRetired`. `s` must not be used after that.
        EXPECT_FALSE(ProfessionScreen);
        CGumpManager::FreeRetired();
        if (named) {
            EXPECT_EQ(characters->visible, 1);
            EXPECT_EQ(CGumpManager::OpenWaitingGumpText(), nullptr);
        } else {
            // No server to dial: the character screen stays hidden behind the box that says so.
            EXPECT_EQ(characters->visible, 0);
            EXPECT_NE(CGumpManager::OpenWaitingGumpText(), nullptr);
        }
        // The second round has to start with no gumps open, or the first round's screens would
        // still be found through their globals.
        CGumpManager::CloseAllGumps();
        CGumpManager::FreeRetired();
    }
}

TEST_F(ProfessionScreenTest, TheScreenDrawsItsFramePictureTitlesAndThumbs) {
    ProfessionGump* s = open();
    uint16_t* screen = BackBuffer::pixels();
    auto draw = [&](const char* png) {
        // The buffer is cleared before each drawing, so a pixel checked later cannot come from the
        // previous picture.
        std::fill(screen, screen + BackBuffer::size(), uint16_t(0));
        CGumpManager::DrawAllGumps(KVRect{0, 0, 640, 480}, 0);
        kvtest::writeReviewPng555(png, screen, 640, 480, 640);
    };
    // The buffer is read row by row with 640 pixels to a row, the width the drawing uses.
    auto px = [&](int32_t x, int32_t y) { return screen[y * 640 + x]; };
    using namespace kvtest::SampleProfessionArt;
    draw("profession_top.png");
    EXPECT_EQ(px(80, 80), GetGumpArtPixel(2600, 0, 0)) << "the frame's corner";
    EXPECT_EQ(px(150, 60), HEADER) << "the header";
    EXPECT_EQ(px(223, 45), FRAME_RIM) << "the picture frame";
    EXPECT_EQ(px(231 + 20, 51 + 20), CUSTOM) << "the custom picture with no profession";
    EXPECT_EQ(px(501, 101), FRAME_RIM) << "the first button's frame";
    EXPECT_EQ(px(500 + 20, 100 + 20), PictureColour(5560)) << "the warrior's picture";
    EXPECT_EQ(px(500 + 20, 100 + 3 * 79 + 20), CUSTOM) << "the custom button";
    // The titles: ink left of each button, none right of the frame's picture column.
    auto inkLeftOf = [&](int32_t by) {
        // Counts pixels of the title's text colour in the 79 rows of one button, between x = 355
        // and the button's left edge at 500. The exact letters do not matter, only that a title
        // was drawn there.
        int n = 0;
        for (int32_t y = by; y < by + 79; ++y)
            for (int32_t x = 355; x < 500; ++x) n += px(x, y) == 0x7BDE;
        return n;
    };
    for (int k = 0; k < 4; ++k) EXPECT_GT(inkLeftOf(100 + 79 * k), 0) << "the title of button " << k;

    click(buttonOf(*s, "Warrior"));
    CGumpManager::FreeRetired();
    draw("profession_warrior.png");
    EXPECT_EQ(px(231 + 20, 51 + 20), PictureColour(5560)) << "the chosen profession's picture";
    // The thumbs: strength 40 of 10..45, dexterity 15, intelligence 10 at the left end.
    const int32_t thumbs[3] = {s->statSliders[0]->ThumbXOf(40), s->statSliders[1]->ThumbXOf(15), 0};
    for (int i = 0; i < 3; ++i) {
        const int32_t y = s->statSliders[i]->y + 4;
        // One sample falls in the middle of the thumb and one two pixels past its right edge.
        // Together they show that the thumb is at this place and that the bare track goes on
        // beside it.
        EXPECT_EQ(px(500 + thumbs[i] + THUMB_W / 2, y), THUMB) << "thumb " << i;
        EXPECT_EQ(px(500 + thumbs[i] + THUMB_W + 2, y), SLIDER) << "slider right of thumb " << i;
    }
    // The statistics' names in hue 1 left of the sliders.
    int ink = 0;
    // The background is the frame's art and not black, so a pixel counts as ink when it differs
    // from one taken just left of the text area.
    for (int32_t y = 140; y < 160; ++y)
        for (int32_t x = 360; x < 450; ++x) ink += px(x, y) != px(359, 150);
    EXPECT_GT(ink, 0) << "Strength";
    CGumpManager::DrawAllGumps(KVRect{}, 1);
}

// ---- The controls ----

class SliderTest : public ::testing::Test {
protected:
    // The sliders need only their art, so fonts, language and the skill table are left out here.
    void SetUp() override {
        kvtest::DataSetWriter data;
        kvtest::AddSampleProfessionArt(data);
        kvtest::AddSampleFrontEnd(data);
        world = kvtest::GumpWorld::over(data);
    }
    void TearDown() override {
        CGumpManager::CloseAllGumps();
        CGumpManager::FreeRetired();
        world.reset();
    }
    // Stands in for the screen and keeps each code in order of arrival, so a test can check how
    // many notifications came and not just that one did.
    struct Recorder : CallbackBase {
        std::vector<int32_t> codes;
        void Invoke(int32_t code) override { codes.push_back(code); }
    };
    // Three sliders of a group, attached to an owner gump.
    struct Group {
        // The group keeps a pointer to `target`. Members are destroyed in reverse order, so
        // `target` is declared first and outlives the group. The sliders are plain pointers
        // because the gump manager owns them.
        Recorder target;
        std::unique_ptr<SliderGroup> group;
        CSliderGump* s[3] = {};
    };
    static std::unique_ptr<Group> makeGroup(int32_t total, int32_t low, int32_t high, const int32_t (&start)[3],
                                            int32_t code = 11) {
        // The struct is made on the heap first, so the address of `target` given to the group
        // stays valid when the pointer is returned.
        auto g = std::make_unique<Group>();
        g->group = std::make_unique<SliderGroup>(total, total, code, &g->target);
        auto* owner = new kvtest::TestGump(0, 0, 640, 480, 0);
        owner->Attach(nullptr);
        for (int i = 0; i < 3; ++i) {
            // Sliders report to the group with ids that start at 1, so the slider at index i has
            // the id i + 1.
            g->s[i] = new CSliderGump(100, 100 + 30 * i, low, high, start[i], g->group.get(), i + 1);
            g->s[i]->Attach(owner);
            g->group->Add(g->s[i]);
        }
        return g;
    }
    std::unique_ptr<kvtest::GumpWorld> world;
};

TEST_F(SliderTest, TheGroupMakesUpTheTotal) {
    struct Case {
        const char* what;
        int32_t total, low, high;
        int32_t start[3];
        int changed;
        int32_t to;
        int32_t expected[3];
    };
    // The group splits what is missing or too much in halves between the other two sliders, then
    // moves whatever a limit blocks to the other one. In the fourth case 30 + 11 + 34 is 10 over:
    // minus 5 each would give 6 and 29, the 6 is held at 10, and the 29 drops to 25. In the last
    // case 40 + 0 + 20 is 40 short: plus 20 each gives 60 and 40, the 60 is held at 50, and the
    // third rises to 50.
    const Case cases[] = {
        {"strength dragged down to 30", 65, 10, 45, {44, 11, 10}, 0, 30, {30, 18, 17}},
        {"strength up to 45: intelligence is at its minimum", 65, 10, 45, {44, 11, 10}, 0, 45, {45, 10, 10}},
        {"intelligence up: the two give half each", 65, 10, 45, {25, 25, 15}, 2, 25, {20, 20, 25}},
        {"the lower clamp moves the rest to Q", 65, 10, 45, {20, 11, 34}, 0, 30, {30, 10, 25}},
        {"dexterity down to its minimum", 65, 10, 45, {21, 22, 22}, 1, 10, {27, 10, 28}},
        {"skill one to 0: the shortfall tops up the third", 100, 0, 50, {50, 50, 0}, 0, 0, {0, 50, 50}},
        {"skill three to 50", 100, 0, 50, {50, 50, 0}, 2, 50, {25, 25, 50}},
        {"skill two to 0 from 40, 40, 20", 100, 0, 50, {40, 40, 20}, 1, 0, {50, 0, 50}},
    };
    for (const Case& c : cases) {
        auto g = makeGroup(c.total, c.low, c.high, c.start);
        // Does by hand what a drag does: the slider's value changes first, then the group hears
        // which slider it was. The group leaves that slider alone and adjusts the other two.
        g->s[c.changed]->value = c.to;
        g->group->Invoke(c.changed + 1);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(g->s[i]->value, c.expected[i]) << c.what << ", slider " << i;
        EXPECT_EQ(g->group->lastChanged, c.changed + 1) << c.what;
        // Moving the other two sliders must not start rebalances of their own, so the owner hears
        // exactly one code.
        EXPECT_EQ(g->target.codes, std::vector<int32_t>{11}) << c.what;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(g->s[i]->ValueAt(g->s[i]->thumb->x), g->s[i]->value) << c.what << ": thumb " << i;
        // The sliders point to their group, so they are closed while `g` still holds it.
        CGumpManager::CloseAllGumps();
    }
}

TEST_F(SliderTest, EveryDragKeepsTheTotalAndTheRange) {
    struct Range {
        int32_t total, low, high;
        int32_t start[3];
    };
    // In both ranges the total can be reached wherever one slider stands. A statistic at 45 leaves
    // 20, which is twice the minimum, and one at 10 leaves 55, within twice 45. A skill at 0
    // leaves 100, exactly twice the maximum.
    for (const Range& r : {Range{65, 10, 45, {44, 11, 10}}, Range{100, 0, 50, {50, 50, 0}}}) {
        auto g = makeGroup(r.total, r.low, r.high, r.start);
        // Each slider in turn dragged across its whole track and back.
        for (int round = 0; round < 3; ++round)
            for (int c = 0; c < 3; ++c)
                for (int32_t x : {0, 17, 50, 96, 73, 5, 96, 0, 40}) {
                    // A slider's `Invoke` takes the thumb's x position, from 0 to 96. The values
                    // carry over from one step to the next, so the rebalance is tried from many
                    // uneven states and not only from the starting one.
                    g->s[c]->Invoke(x);
                    int32_t sum = 0;
                    for (CSliderGump* s : g->s) {
                        EXPECT_GE(s->value, r.low);
                        EXPECT_LE(s->value, r.high);
                        sum += s->value;
                    }
                    EXPECT_EQ(sum, r.total) << "slider " << c << " at " << x;
                }
        CGumpManager::CloseAllGumps();
    }
}

TEST_F(SliderTest, ThumbAndValueAgreeBothWays) {
    auto g = makeGroup(65, 10, 45, {44, 11, 10});
    CSliderGump& s = *g->s[0];
    EXPECT_EQ(s.width - 5, CSliderGump::TRAVEL) << "the sample's pieces let the thumb travel 96 pixels";
    // 35 steps share 96 pixels, a little under three pixels each, so several positions give the
    // same value. Going from value to thumb and back must still be exact, or showing a slider
    // would change its value.
    for (int32_t v = s.minimum; v <= s.maximum; ++v) EXPECT_EQ(s.ValueAt(s.ThumbXOf(v)), v) << v;
    // Snapping a position to its value's own place never moves it to the right.
    for (int32_t x = 0; x <= CSliderGump::TRAVEL; ++x) EXPECT_LE(s.ThumbXOf(s.ValueAt(x)), x) << x;
    EXPECT_EQ(s.ThumbXOf(10), 0) << "a stat of 10 at the left end";
    EXPECT_EQ(s.ThumbXOf(45), CSliderGump::TRAVEL);
    EXPECT_EQ(s.ValueAt(s.thumb->x), 44) << "the starting strength reads back from its thumb";
}

TEST_F(SliderTest, ADraggedThumbStopsAtTheEndsAndDrivesTheValue) {
    auto g = makeGroup(65, 10, 45, {20, 20, 25});
    CSliderThumbGump& t = *g->s[0]->thumb;
    const int32_t start = t.x;
    // The press at (2, 3) sets the grab point. Later drag positions are relative to the thumb as
    // it stands, so the thumb moves by the difference from that point.
    t.HandleLButtonDown(2, 3);
    EXPECT_EQ(MouseManager::GetCapture(), &t);
    t.HandleMouseDrag(2 + 500, 3);
    EXPECT_EQ(t.x, g->s[0]->width - 5);
    EXPECT_EQ(g->s[0]->value, 45);
    // Taking off the thumb's present x asks for a final position of -300, which is held at 0. The
    // changed y of 9 must have no effect.
    t.HandleMouseDrag(2 - 300 - t.x, 9);
    EXPECT_EQ(t.x, 0);
    EXPECT_EQ(t.y, 0) << "y does not change";
    EXPECT_EQ(g->s[0]->value, 10);
    const size_t told = g->target.codes.size();
    // Dragging to the grab point itself is a move of zero pixels, so neither the group nor its
    // owner may be told.
    t.HandleMouseDrag(2, 3);
    EXPECT_EQ(g->target.codes.size(), told) << "no move, no notification";
    t.HandleLButtonUp(2, 3);
    EXPECT_EQ(MouseManager::GetCapture(), nullptr);
    t.HandleMouseDrag(50, 3);
    EXPECT_EQ(t.x, 0) << "no drag after the release";
    (void)start;
}

TEST_F(SliderTest, TheSimpleButtonIgnoresItsLeftAndTopEdges) {
    Recorder target;
    // The three art numbers are the button at rest, under the pointer and pressed, as the checks
    // below show. The last argument is the code the target receives.
    auto* button = new CSimpleButton(10, 10, 5540, 5541, 5542, &target, 7);
    button->Attach(nullptr);
    CSimpleButton& b = *button;
    ASSERT_GT(b.width, 2);
    struct Case {
        int32_t x, y;
        bool inside;
    };
    // A point is inside when 1 <= x < width and 1 <= y < height. The first row and column are left
    // out, while the last ones at width - 1 and height - 1 still count.
    const Case cases[] = {{0, 5, false},           {5, 0, false},           {1, 1, true},
                          {b.width - 1, 1, true},  {b.width, 1, false},     {1, b.height - 1, true},
                          {1, b.height, false},    {-1, 5, false}};
    for (const Case& c : cases) EXPECT_EQ(b.IsPointInside(c.x, c.y), c.inside) << c.x << "," << c.y;
    EXPECT_EQ(b.artId, 5540);
    b.HandleMouseMove(3, 3);
    EXPECT_EQ(b.artId, 5541);
    b.HandleLButtonDown(3, 3);
    EXPECT_EQ(b.artId, 5542) << "pressed before hover";
    // The pointer is still over the button after the release, so the hover art returns, not the
    // resting one. The code is sent here, once for the whole press and release.
    b.HandleLButtonUp(3, 3);
    EXPECT_EQ(b.artId, 5541);
    b.HandleMouseMoveAway();
    EXPECT_EQ(b.artId, 5540);
    EXPECT_EQ(target.codes, std::vector<int32_t>{7});
    // A default button has neither art nor a target, so its release has to manage without anyone
    // to notify.
    auto* bare = new CSimpleButton;
    bare->Attach(nullptr);
    bare->HandleLButtonUp(1, 1);
    EXPECT_EQ(bare->artId, 0);
}

}  // namespace
