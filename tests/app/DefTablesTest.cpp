/*
 * Tests the reading of def records in three layers: one line, one table, and the set of tables in
 * the install folder. ParseDefLine accepts or refuses a line, DefTable gathers the accepted ones
 * and answers Find and Translate, and DefTables loads its tables by index from a folder. Translate
 * draws from the program's shared random generator, so a lookup also changes state outside the
 * table. The folder tests need the platform and the report log running first, and they shut the
 * shared managers down afterwards.
 */
#include "app/DefTables.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/FileManager.h"
#include "app/KVReport.h"
#include "app/Random.h"
#include "platform/Platform.h"
#include "support/DefFileWriter.h"
#include "support/TempDir.h"
#include "support/TempInstall.h"

namespace {

// One line and what the parser must make of it. The fields after record are compared only when the
// line is accepted, so in refused rows they are fillers.
struct LineCase {
    std::string line;
    bool record;
    // An id is expected as a signed 16-bit number, so 65535 in the text comes out as -1, while the
    // same number among the alternatives stays 65535.
    int id;
    std::vector<uint16_t> alternatives;
    int value;
};

TEST(DefLineTest, LineTable) {
    const std::string longComment = "# " + std::string(252, 'c');  // 254 characters
    // The nine characters before the filler and the 245 after make 254, the longest line accepted.
    // The rows below show that a closing CR does not count towards this limit, but one more
    // ordinary character does.
    const std::string longRecord = "1 {2} 3 #" + std::string(245, 'r');  // 254 characters
    const LineCase cases[] = {
        {"300 {301, 302, 303} 0", true, 300, {301, 302, 303}, 0},
        {"5 {} 33", true, 5, {}, 33},
        {"5 { } 33", true, 5, {}, 33},
        {"7 {8}", false, 0, {}, 0},  // no value
        {"7 {8} # 9", false, 0, {}, 0},
        {"", false, 0, {}, 0},
        {"   \t ", false, 0, {}, 0},
        {"  # 1 {2} 3", false, 0, {}, 0},
        {"12 {1,2} -5 # a note", true, 12, {1, 2}, -5},
        {"12 {1,2} -5 \t", true, 12, {1, 2}, -5},
        {"12 {1,2} 5#note", true, 12, {1, 2}, 5},
        {"  12\t{ 1 ,\t2 } 5", true, 12, {1, 2}, 5},
        {"10 anything { 4, 5 } then 6", true, 10, {4, 5}, 6},
        {"12 {1 2} 5", false, 0, {}, 0},   // not separated by commas
        {"12 {1, 2 5", false, 0, {}, 0},   // not closed
        {"12 1, 2} 5", false, 0, {}, 0},   // no "{"
        {"12 {1,} 5", false, 0, {}, 0},
        {"12 {,1} 5", false, 0, {}, 0},
        {"12 {1,2} 5 x", false, 0, {}, 0},  // text after the value
        {"12 {1,2} 5 6", false, 0, {}, 0},
        {"1 {-2} 0", false, 0, {}, 0},      // no sign in the list
        {"x 1 {2} 3", false, 0, {}, 0},
        {"-1 {2} 3", false, 0, {}, 0},
        {"1 {2} 3\r", true, 1, {2}, 3},     // CR LF line end
        {"65535 {65535, 0} 2147483647", true, -1, {65535, 0}, INT_MAX},
        {"1 {2} -2147483648", true, 1, {2}, INT_MIN},
        {"65536 {1} 0", false, 0, {}, 0},   // numbers beyond their width are refused, not wrapped
        {"1 {65536} 0", false, 0, {}, 0},
        {"1 {2} 2147483648", false, 0, {}, 0},
        {"1 {2} -2147483649", false, 0, {}, 0},
        {"1 {2} 99999999999999999999999", false, 0, {}, 0},
        {longComment, false, 0, {}, 0},
        {longRecord, true, 1, {2}, 3},
        {longRecord + "\r", true, 1, {2}, 3},
        {longRecord + "r", false, 0, {}, 0},  // 255 characters
    };
    for (const LineCase& c : cases) {
        DefEntry entry;
        // No row expects 777, so a parser that accepts a line without storing its value is caught.
        entry.value = 777;
        const bool record = ParseDefLine(c.line, entry);
        EXPECT_EQ(record, c.record) << "'" << c.line << "'";
        // If the parser and the row disagree, the check above has already reported it, and
        // comparing the fields would add only noise.
        if (record && c.record) {
            EXPECT_EQ(entry.id, c.id) << c.line;
            EXPECT_EQ(entry.alternatives, c.alternatives) << c.line;
            EXPECT_EQ(entry.value, c.value) << c.line;
        }
    }
}

TEST(DefTableTest, LookupsAndTranslation) {
    DefTable table("test.def");
    table.LoadFromText(kvtest::DefFileText({"# sounds", "300 {301, 302, 303} 0", "5 {} 33", "7 {8}", "65535 {9} 1"}));
    // The comment and the record without a value are not counted, which leaves 300, 5 and 65535.
    EXPECT_EQ(table.GetRecordCount(), 3);
    EXPECT_EQ(table.GetPath(), "test.def");

    const DefEntry* five = table.Find(5);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->value, 33);
    // A record with an empty list offers nothing to choose from, so the id itself comes back, just
    // as for an id without a record.
    EXPECT_EQ(table.Translate(5, 1234), 5);
    EXPECT_EQ(table.Find(7), nullptr);
    EXPECT_EQ(table.Translate(7, 1), 7);
    // An id beyond 16 bits comes back whole; cut to 16 bits it would be 34464.
    EXPECT_EQ(table.Translate(100000, 1), 100000);
    // An id is its 16-bit pattern: -1 and 65535 are one key.
    ASSERT_NE(table.Find(-1), nullptr);
    EXPECT_EQ(table.Find(-1), table.Find(65535));
    EXPECT_EQ(table.Find(65536), nullptr);

    std::set<int> seen;
    for (uint32_t seed = 0; seed < 64; ++seed) {
        // The multiplication puts the same number in both halves of the seed, so 3 becomes
        // 0x00030003 and the high bits vary as well as the low ones.
        const int pick = table.Translate(300, seed * 0x10001u);
        EXPECT_TRUE(pick == 301 || pick == 302 || pick == 303) << pick;
        EXPECT_EQ(table.Translate(300, seed * 0x10001u), pick);  // the same seed, the same one
        seen.insert(pick);
    }
    // Asks for two different picks at least, since 64 seeds need not reach the three alternatives
    // evenly.
    EXPECT_GT(seen.size(), 1u);
}

// The translation reseeds the program's generator: the alternative is the first number from
// the seed modulo the count, and the numbers after it follow from that seed.
TEST(DefTableTest, TranslateReseedsTheProgramGenerator) {
    DefTable table("test.def");
    table.LoadFromText("300 {301, 302, 303} 0\n");
    for (uint32_t seed : {0u, 1u, 0x40000001u, 0xFFFFFFFFu}) {
        // The expected numbers are drawn from the seed beforehand. Seeding with 999 then moves the
        // generator away, so Translate cannot match them by continuing from where it stood.
        Random::Seed(seed);
        const int first = Random::Next();
        const int second = Random::Next();
        Random::Seed(999);
        const int pick = table.Translate(300, seed);
        // This sum works because the alternatives are consecutive: a first number of 7 gives 7 % 3
        // = 1, hence 302.
        EXPECT_EQ(pick, 301 + first % 3);
        // Holds only if the translation took exactly one number from the generator after reseeding
        // it.
        EXPECT_EQ(Random::Next(), second);
    }
}

TEST(DefTableTest, FileText) {
    const std::vector<std::string> lines = {
        "# header comment",
        kvtest::DefRecordLine({300, {301, 302, 303}, 0, "three"}),
        kvtest::DefRecordLine({5, {}, 33, ""}),
        kvtest::DefRecordLine({300, {1}, 77, "a second record changes nothing"}),
        "",
        // An over-long line is one malformed line: its tail is not read as a record.
        "# " + std::string(252, 'x') + "9 {10} 11",
        kvtest::DefRecordLine({400, {401}, -2, ""}),
    };
    for (bool crlf : {false, true}) {
        DefTable table("file.def");
        std::string text = kvtest::DefFileText(lines, crlf);
        text += "500 {501} 5";  // a last line without a line end
        table.LoadFromText(text);
        // Records count accepted lines and entries count distinct ids. The accepted ids are 300,
        // 5, 300, 400 and 500, so five records make four entries, and the first record for 300
        // stays in force.
        EXPECT_EQ(table.GetRecordCount(), 5) << crlf;
        EXPECT_EQ(table.GetEntryCount(), 4) << crlf;
        const DefEntry* e = table.Find(300);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->alternatives, (std::vector<uint16_t>{301, 302, 303}));
        EXPECT_EQ(e->value, 0);
        // The long line has 254 characters before "9 {10} 11", so a reader that takes lines in
        // pieces of that size would find a record for 9 here.
        EXPECT_EQ(table.Find(9), nullptr);
        ASSERT_NE(table.Find(400), nullptr);
        EXPECT_EQ(table.Find(400)->value, -2);
        ASSERT_NE(table.Find(500), nullptr);
        EXPECT_EQ(table.Find(500)->value, 5);
    }
}

class DefTablesLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kvp::start("headless"));
        // The report is reset before it starts, so that the log searched by the tests holds
        // nothing from an earlier one.
        KVReport::resetForTest();
        KVReport::startup();
    }
    void TearDown() override {
        DefTables::shutdown();
        FileManager::shutdown();
        KVReport::resetForTest();
        kvp::stop();
    }
    kvtest::TempInstall install;
};

TEST_F(DefTablesLoadTest, StartupLoadsTheNineFilesFromTheInstallFolder) {
    const std::map<std::string, std::string> files = {
        {"sound.def", kvtest::DefFileText({kvtest::DefRecordLine({10, {11}, 0, ""})})},
        {"art.def", kvtest::DefFileText({kvtest::DefRecordLine({0x4000 + 5, {0x4000 + 6}, 33, "hue"})}, true)},
        {"corpse.def", kvtest::DefFileText({kvtest::DefRecordLine({400, {401, 402}, -1, ""})})},
    };
    // Three files get records of their own. The others must still exist, because a single missing
    // file fails the whole load; MUSIC below is such a table, loaded with no entries.
    ASSERT_TRUE(kvtest::WriteDefFolder(install.hdPath(), files));
    EXPECT_EQ(DefTables::Get(DefTables::ART), nullptr);
    DefTables::startup();
    for (int i = 0; i < DefTables::TABLE_COUNT; ++i) {
        const DefTable* t = DefTables::Get(static_cast<DefTables::Index>(i));
        ASSERT_NE(t, nullptr) << DefTables::FILE_NAMES[i];
        EXPECT_NE(t->GetPath().find(DefTables::FILE_NAMES[i]), std::string::npos);
    }
    // With one alternative the remainder is 0 for whatever number is drawn, so the seed does not
    // matter.
    EXPECT_EQ(DefTables::Get(DefTables::SOUND)->Translate(10, 0), 11);
    ASSERT_NE(DefTables::Get(DefTables::ART)->Find(0x4005), nullptr);
    EXPECT_EQ(DefTables::Get(DefTables::ART)->Find(0x4005)->value, 33);
    EXPECT_EQ(DefTables::Get(DefTables::CORPSE)->Find(400)->alternatives.size(), 2u);
    EXPECT_EQ(DefTables::Get(DefTables::MUSIC)->GetEntryCount(), 0);
    // Whole files are read without a short-read warning.
    EXPECT_EQ(kvtest::readFile(KVReport::currentFileName()).find("FileManager::read: items_read"), std::string::npos);
    DefTables::shutdown();
    EXPECT_EQ(DefTables::Get(DefTables::SOUND), nullptr);
}

TEST_F(DefTablesLoadTest, FolderWithAFileMissingLoadsNothing) {
    ASSERT_TRUE(kvtest::WriteDefFolder(install.hdPath(), {}, {"body.def"}));
    EXPECT_FALSE(DefTables::LoadFromFolder(install.hdPath()));
    // Loading is all or nothing: sound.def is in the folder, yet its table is not kept when
    // body.def cannot be opened.
    EXPECT_EQ(DefTables::Get(DefTables::SOUND), nullptr);
    const std::string log = kvtest::readFile(KVReport::currentFileName());
    const size_t at = log.find("DefTables::startup: cannot open");
    ASSERT_NE(at, std::string::npos);
    // The search starts at the message, so an earlier mention of the file in the log does not
    // count.
    EXPECT_NE(log.find("body.def", at), std::string::npos);
}

using DefTablesDeathTest = DefTablesLoadTest;

// The suite name ends in DeathTest so that googletest runs it ahead of the ordinary suites.
TEST_F(DefTablesDeathTest, AMissingFileEndsTheProgramWithCodeOne) {
    // This style starts the test program anew for the child, which runs SetUp again, instead of
    // continuing from a fork of a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_TRUE(kvtest::WriteDefFolder(install.hdPath(), {}, {"corpse.def"}));
    EXPECT_EXIT(DefTables::startup(), ::testing::ExitedWithCode(1), "");
}

}  // namespace
