// The skill names from the skill records, through the data cache: numbers kept past missing and
// empty records, names cut at their end byte and at 79 characters, and the stable order by
// name that respects case; the sample installation's 49 skills.
#include "windows/SkillNames.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/DHDCache.h"
#include "support/HeadlessSession.h"
#include "support/IndexedFileWriter.h"
#include "support/SampleSkills.h"
#include "support/SkillFileWriter.h"
#include "support/TempDir.h"
#include "support/TestInstall.h"
#include "windows/SkillTable.h"

namespace {

// Writes small skill records into a data set, starts the data cache over it and compares what
// LoadSkillNames leaves in the static SkillTable. The order matters: SetUp empties the table and
// makes the install, a test adds records through skills(), start() writes the files and opens the
// cache, and then the names are loaded. Records added after start() would miss the files already
// written. sorted() holds skill numbers that index names(), so the order is checked both as texts
// and as numbers.
class SkillNamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        SkillTable::Reset();
        install = std::make_unique<kvtest::TestInstall>(process);
    }
    void TearDown() override {
        // The cache is shut down while the install it was started over still exists. The static
        // table is emptied last, so no names reach the next test.
        CDHDCache::shutdown();
        install.reset();
        SkillTable::Reset();
    }
    kvtest::IndexedFileWriter& skills() { return data.pair("skills.idx"); }
    void start() {
        ASSERT_TRUE(data.write(install->hd()));
        CDHDCache::startup();
        CDHDCache::setMaximumInstall(true);
        CDHDCache::Init();
        ASSERT_TRUE(CDHDCache::isInitialised());
    }
    static std::vector<std::string> sortedNames() {
        std::vector<std::string> out;
        for (int i = 0; i < SkillTable::sortedCount(); ++i)
            out.push_back(SkillTable::names()[SkillTable::sorted()[size_t(i)]].text);
        return out;
    }
    // Numbers tell apart skills that share a name, which sortedNames() cannot.
    static std::vector<int> sortedNumbers() {
        std::vector<int> out;
        for (int i = 0; i < SkillTable::sortedCount(); ++i) out.push_back(SkillTable::sorted()[size_t(i)]);
        return out;
    }

    // Declared before install because SetUp builds the install from it.
    kvtest::IsolatedProcess process;
    kvtest::HeadlessSession session;
    std::unique_ptr<kvtest::TestInstall> install;
    kvtest::DataSetWriter data;
};

TEST_F(SkillNamesTest, NumbersAreKeptPastMissingAndEmptyRecords) {
    // Record 2 is missing, record 4 has length 0, record 5 is only a flag byte; 10 is the last.
    kvtest::AddSkillRecord(skills(), 0, kvtest::SKILL_USABLE, "Tidereading");
    kvtest::AddSkillRecord(skills(), 1, 0, "Masonry");
    kvtest::AddSkillRecord(skills(), 3, kvtest::SKILL_WIDE_CLICK, "Oarwork");
    skills().setRawEntry(4, 0, 0);
    // A record of one byte has flags but no text: slot 5 must come out with flags 1 and an empty
    // name.
    skills().add(5, std::string(1, char(kvtest::SKILL_USABLE)));
    skills().add(6, kvtest::EncodeSkillRecord(0, "Knotting", false));  // no end byte: the record's end ends it
    // The explicit length 9 (4 + 1 + 4) keeps the zero byte and "work" in the record; without it
    // the string would already end at "Kiln".
    skills().add(7, kvtest::EncodeSkillRecord(0, std::string("Kiln\0work", 9)));
    skills().add(8, kvtest::EncodeSkillRecord(0, std::string(120, 'W')));
    kvtest::AddSkillRecord(skills(), 10, 0, "Brewing");
    kvtest::AddSkillRecord(skills(), 49, 0, "Past the records");  // only 0 to 48 are read
    // With 60 entries, record 49 lies inside the index, so its empty slot below comes from the
    // loader's limit and not from the index's end.
    skills().setEntryCount(60);
    start();

    // A name from an earlier load must not stay in a slot that is empty now.
    SkillTable::names()[2].text[0] = 'X';
    LoadSkillNames();

    struct Slot {
        int number;
        const char* name;
        uint8_t flags;
    } slots[] = {{0, "Tidereading", 1}, {1, "Masonry", 0}, {2, "", 0},  {3, "Oarwork", 2}, {4, "", 0}, {5, "", 1},
                 {6, "Knotting", 0},    {7, "Kiln", 0},    {9, "", 0}, {10, "Brewing", 0}, {11, "", 0}, {49, "", 0}};
    for (const Slot& s : slots) {
        SCOPED_TRACE(s.number);
        EXPECT_STREQ(SkillTable::names()[size_t(s.number)].text, s.name);
        EXPECT_EQ(SkillTable::names()[size_t(s.number)].flags, s.flags);
    }
    EXPECT_EQ(std::string(SkillTable::names()[8].text), std::string(79, 'W'));
    // Record 10 is the last one counted, giving 10 + 1. The empty slots 2, 4, 5 and 9 count too;
    // record 49 does not.
    EXPECT_EQ(SkillTable::count(), 11) << "one past the last record found";
    // The empty slots have no place in the order.
    EXPECT_EQ(sortedNumbers(), (std::vector<int>{10, 7, 6, 1, 3, 0, 8}));
}

TEST_F(SkillNamesTest, TheOrderRespectsCaseAndKeepsEqualNamesInNumberOrder) {
    // The byte 0xC9 must compare as 201 and so follow every ASCII letter; compared as a signed
    // char it would come first.
    const std::vector<std::string> names = {"beta", "Same", "alpha", "Beta", "Same", "Alpha", "\xC9lan", "Zed", "Same", "a"};
    for (size_t i = 0; i < names.size(); ++i) kvtest::AddSkillRecord(skills(), int(i), 0, names[i]);
    start();
    LoadSkillNames();
    EXPECT_EQ(sortedNames(), (std::vector<std::string>{"Alpha", "Beta", "Same", "Same", "Same", "Zed", "a", "alpha",
                                                       "beta", "\xC9lan"}));
    // The three "Same" entries stay as 1, 4, 8, which a sort that is not stable could shuffle.
    EXPECT_EQ(sortedNumbers(), (std::vector<int>{5, 3, 1, 4, 8, 7, 9, 2, 0, 6}));
}

TEST_F(SkillNamesTest, TheSampleHas49NamedSkillsSomeUsableOneWide) {
    kvtest::AddSampleSkills(data);
    start();
    LoadSkillNames();
    EXPECT_EQ(SkillTable::count(), 49);
    EXPECT_EQ(SkillTable::sortedCount(), 49);
    std::set<std::string> distinct;
    int usable = 0, wide = 0;
    for (int i = 0; i < 49; ++i) {
        const SkillTable::Name& n = SkillTable::names()[size_t(i)];
        EXPECT_STREQ(n.text, kvtest::SAMPLE_SKILLS[i].name);
        distinct.insert(n.text);
        usable += (n.flags & SkillTable::FLAG_USABLE) != 0;
        wide += (n.flags & SkillTable::FLAG_WIDE_CLICK) != 0;
    }
    EXPECT_EQ(distinct.size(), 49u);
    EXPECT_GE(usable, 3);
    EXPECT_LT(usable, 49);
    EXPECT_EQ(wide, 1);
    const std::vector<std::string> order = sortedNames();
    // std::string compares its characters as unsigned bytes, so upper case comes before lower case
    // here as well.
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_STREQ(SkillTable::names()[49].text, "") << "slot 50 stays for the server";
}

}  // namespace
