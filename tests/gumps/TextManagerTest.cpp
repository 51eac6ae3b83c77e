// The journal: the hundred-line limit with the windows' top entries, the windows following the
// newest lines unless held, suppression, the line kinds of barks, the system line, and the
// journal log file byte for byte in both forms.
#include "gumps/TextManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ConfigOptions.h"
#include "app/FileManager.h"
#include "app/config.h"
#include "gumps/FontManager.h"
#include "gumps/Journal.h"
#include "support/FontFileWriter.h"
#include "support/GumpFixture.h"
#include "support/TempDir.h"
#include "windows/BarkGump.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Adds lines to the journal directly, through bark gumps and through the system line, then checks
// the linked entries, the top entry of open journal windows and the exact bytes of the log. The
// journal, the options, the log path and the fonts are shared by the whole program, so the fixture
// resets them between tests. Logging is off until a test calls saveTo, which must come before the
// lines it wants logged. fileBytes then closes the log and reads it back.
class TextManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<kvtest::GumpWorld>(std::vector<kvtest::GumpWorld::Art>{{2080, 270, 40}});
        TextManager::startup();
        Option(BoolOption::SaveJournal) = 0;
        Option(BoolOption::JournalSaveUnicode) = 0;
        Config.journalSaveFile[0] = '\0';
    }
    // The log is closed before the manager shuts down, and saving is switched off with an empty
    // path so that a later test does not write into this one's folder. The world goes last, after
    // the code that may use it.
    void TearDown() override {
        TextManager::CloseJournalFile();
        TextManager::shutdown();
        Option(BoolOption::SaveJournal) = 0;
        Option(BoolOption::JournalSaveUnicode) = 0;
        Config.journalSaveFile[0] = '\0';
        ClearSystemBarkLines();
        FontManager::shutdown();
        world.reset();
    }
    // A journal window 272 wide (text 186 pixels wide, 150 rows high) over a font of 10-row
    // glyphs: fifteen one-row lines fill it.
    CTextGump* journalWindow() {
        // Loaded once per test; a second window in the same test reuses the font.
        if (!FontManager::IsFontLoaded(9)) {
            std::vector<kvtest::FontPatchGlyph> glyphs(224);
            for (kvtest::FontPatchGlyph& g : glyphs) {
                g.width = 6;
                g.height = 10;
                g.pixels.assign(60, 0x7FFF);
            }
            kvtest::FontsMulWriter fonts;
            fonts.setFont(9, glyphs);
            // The string is a named local so that the bytes stay alive while the loader reads
            // through the pointer.
            const std::string bytes = fonts.bytes();
            FontManager::LoadFontsFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        }
        auto* w = new CTextGump(10, 10);
        w->Attach(nullptr);
        return w;
    }
    // Journal saving into a file of the scratch folder.
    std::string saveTo(bool unicode) {
        const std::string path = folder.path() + "/journal.txt";
        // The copy is bounded by the size of the config field and is zero-terminated.
        std::snprintf(Config.journalSaveFile, sizeof Config.journalSaveFile, "%s", path.c_str());
        Option(BoolOption::SaveJournal) = 1;
        Option(BoolOption::JournalSaveUnicode) = unicode ? 1 : 0;
        return path;
    }
    // Closing first puts buffered lines on disk. Lines added afterwards open the file again and
    // append. Converting to uint8_t makes a byte such as 0xE9 compare as 233 even where char is
    // signed.
    static Bytes fileBytes(const std::string& path) {
        TextManager::CloseJournalFile();
        const std::string s = kvtest::readFile(path);
        return Bytes(s.begin(), s.end());
    }
    // Walks from the oldest entry to the newest and takes only the eight-bit text, so a Unicode
    // entry appears as an empty string.
    static std::vector<std::string> lines() {
        std::vector<std::string> out;
        for (JournalEntry* e = TextManager::Oldest(); e; e = e->next) out.push_back(e->text);
        return out;
    }
    kvtest::TempDir folder;
    std::unique_ptr<kvtest::GumpWorld> world;
};

TEST_F(TextManagerTest, TheHundredAndFirstLineDropsTheOldestAndMovesAWindowsTop) {
    CTextGump* atTop = journalWindow();
    atTop->SetPin(true);  // held at the oldest line
    CTextGump* following = journalWindow();
    for (int i = 0; i < 100; ++i) {
        TextManager::AddLineAnsi(("line " + std::to_string(i)).c_str(), uint16_t(i));
        // The top can be set only once a line exists, hence after the first one.
        if (i == 0) atTop->topEntry = TextManager::Oldest();
    }
    EXPECT_EQ(TextManager::Count(), 100);
    EXPECT_EQ(atTop->topEntry, TextManager::Oldest());
    EXPECT_EQ(following->topEntry->text, "line 85") << "the newest fifteen fill it";

    EXPECT_EQ(TextManager::AppendEntryAnsi("line 100", 7), 100);
    EXPECT_EQ(TextManager::Oldest()->text, "line 1");
    EXPECT_EQ(TextManager::Newest()->text, "line 100");
    EXPECT_EQ(TextManager::Newest()->hue, 7);
    // If the top had not moved, it would point to an entry no longer in the journal.
    EXPECT_EQ(atTop->topEntry, TextManager::Oldest()) << "moved to the former second line";
    EXPECT_EQ(atTop->topEntry->text, "line 1");
}

TEST_F(TextManagerTest, AJournalWindowClosedWhileLinesArriveIsLeftAlone) {
    CTextGump* first = journalWindow();
    CTextGump* second = journalWindow();
    for (int i = 0; i < 100; ++i) TextManager::AddLineAnsi("x", 0);
    // The window is left on the entry that the next new line will drop, then closed and freed, so
    // any adjustment of tops must pass it over.
    first->topEntry = TextManager::Oldest();
    first->Close();
    CGumpManager::FreeRetired();
    for (int i = 0; i < 5; ++i) TextManager::AddLineAnsi("y", 0);
    const JournalEntry* fifteenth = TextManager::Newest();
    // Fourteen steps back from the newest entry reach the fifteenth newest, the first one a full
    // window shows.
    for (int i = 1; i < 15; ++i) fifteenth = fifteenth->previous;
    EXPECT_EQ(second->topEntry, fifteenth);
}

TEST_F(TextManagerTest, SuppressionAndTheLineKindsOfBarks) {
    const std::string path = saveTo(false);
    // Barks enter the journal as they are constructed, so suppression has to be set around the
    // constructor alone.
    TextManager::suppression = 1;
    CBarkGump quiet(nullptr, "restored", 5, 3, 0, false);
    TextManager::suppression = 0;
    EXPECT_EQ(TextManager::Count(), 0) << "suppressed: not journalled";
    EXPECT_TRUE(fileBytes(path).empty()) << "nor logged";

    // A prefix serves one bark: "Halt!" becomes "Guard: Halt!", while "Plain" after it has none.
    SetBarkPrefix(2, "Guard");
    CBarkGump speech(nullptr, "Halt!", 5, 3, 0, false);
    CBarkGump next(nullptr, "Plain", 5, 3, 0, false);
    SetBarkPrefix(3, nullptr);
    CBarkGump look(nullptr, "a pebble", 5, 3, 0, false);
    SetBarkPrefix(2, "Guard");
    CUnicodeBarkGump wide(nullptr, u"caf\u00e9", 6, 3, "enu", 0);
    // The last string is empty because the wide bark keeps its words in unicodeText.
    EXPECT_EQ(lines(), (std::vector<std::string>{"Guard: Halt!", "Plain", "You see: a pebble", ""}));
    EXPECT_TRUE(TextManager::Newest()->unicode);
    EXPECT_EQ(TextManager::Newest()->unicodeText, u"Guard: caf\u00e9");
    EXPECT_EQ(TextManager::Newest()->hue, 6);
    // The mode is back to 1 once the wide bark has used up the prefix.
    EXPECT_EQ(BarkPrefixMode(), 1);
}

TEST_F(TextManagerTest, ASystemLineShowsOnlyInALoadedFont) {
    // No font has been loaded yet, so there is neither a bark nor a journal line.
    EXPECT_EQ(ShowSystemBark(0, 3, "Not in a font."), nullptr);
    EXPECT_EQ(TextManager::Count(), 0);
    std::vector<kvtest::FontPatchGlyph> glyphs(224);
    for (auto& g : glyphs) {
        g.width = 6;
        g.height = 10;
        g.pixels.assign(60, 0x4210);
    }
    kvtest::FontsMulWriter fonts;
    fonts.setFont(3, glyphs);
    const std::string bytes = fonts.bytes();
    FontManager::LoadFontsFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    // A prefix is left pending to show that the system line does not pick it up.
    SetBarkPrefix(2, "Guard");
    CBarkGump* bark = ShowSystemBark(0x22, 3, "You are not in a party.");
    ASSERT_NE(bark, nullptr);
    EXPECT_EQ(bark->text(), "You are not in a party.");
    EXPECT_EQ(bark->owner(), nullptr);
    EXPECT_EQ(lines(), (std::vector<std::string>{"You are not in a party."})) << "a system line is plain";
}

TEST_F(TextManagerTest, TheEightBitLogEndsLinesWithCrLfAndDropsWideUnits) {
    const std::string path = saveTo(false);
    TextManager::AddLineAnsi("Hello", 0);
    TextManager::AddLine(u"caf\u00e9 \u4e2d!", 0);
    TextManager::AddLineAnsi("", 0);
    // Of the seven units in the second line, U+00E9 and U+4E2D are both dropped, which leaves
    // five. The sizes are 5 + 2, 5 + 2 and 0 + 2, 16 bytes in all.
    EXPECT_EQ(fileBytes(path), (Bytes{'H', 'e', 'l', 'l', 'o', 13, 10, 'c', 'a', 'f', ' ', '!', 13, 10, 13, 10}));
    EXPECT_EQ(TextManager::Newest()->previous->unicodeText, u"caf\u00e9 \u4e2d!") << "the journal keeps them";
    // Appending: a second run adds to the file.
    TextManager::AddLineAnsi("more", 0);
    const Bytes after = fileBytes(path);
    // "more" and its line end add 4 + 2 bytes to the 16 already there.
    EXPECT_EQ(after.size(), 16u + 6u);
}

TEST_F(TextManagerTest, TheSixteenBitLogWritesLittleEndianUnitsThenLfCr) {
    const std::string path = saveTo(true);
    TextManager::AddLine(u"a\u4e2d", 0);
    TextManager::AddLine(u"", 0);
    TextManager::AddLineAnsi("\xE9", 0);
    // U+4E2D is written as 2D 4E, low byte first. The line end is 0A 00 0D 00, the reverse order
    // of the eight-bit log. The eight-bit character 0xE9 widens to E9 00, without sign extension.
    EXPECT_EQ(fileBytes(path), (Bytes{'a', 0, 0x2D, 0x4E, 0x0A, 0, 0x0D, 0, 0x0A, 0, 0x0D, 0, 0xE9, 0, 0x0A, 0, 0x0D, 0}))
        << "no byte-order mark, an empty line only the line end";
}

TEST_F(TextManagerTest, AJournalFileThatCannotOpenCostsOnlyTheLog) {
    // The parent folders do not exist, so opening the file fails; the line must still reach the
    // journal.
    std::snprintf(Config.journalSaveFile, sizeof Config.journalSaveFile, "%s", (folder.path() + "/no/such/dir/j.txt").c_str());
    Option(BoolOption::SaveJournal) = 1;
    TextManager::AddLineAnsi("kept", 0);
    EXPECT_EQ(lines(), (std::vector<std::string>{"kept"}));
}

}  // namespace
