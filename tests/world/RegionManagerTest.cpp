// Reading "regions.mul": the three layouts, the layout-1 start, repeated and out-of-range
// numbers, a cut record, a missing file and names that fill their field.
#include "world/RegionManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/FileManager.h"
#include "app/KVReport.h"
#include "platform/Platform.h"
#include "support/RegionFileWriter.h"
#include "support/SampleRegions.h"
#include "support/TempDir.h"
#include "support/TempInstall.h"

namespace {

using kvtest::RegionLayout;
using kvtest::RegionRecord;

// Each test gets its own fixture object, but RegionManager, FileManager and KVReport are reached
// through static calls, so SetUp and TearDown have to bring them back to a known start.
class RegionManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kvp::start("headless"));
        KVReport::resetForTest();
        KVReport::startup();
    }
    void TearDown() override {
        // Goes down from the top: the managers first, then the report, and the platform last.
        RegionManager::shutdown();
        FileManager::shutdown();
        KVReport::resetForTest();
        kvp::stop();
    }
    // The file has to be in place before startup reads it. A test that loads more than once calls
    // RegionManager::shutdown in between. A failed ASSERT leaves only this helper, with the
    // manager not started.
    void load(const std::string& bytes) {
        ASSERT_TRUE(kvtest::TempInstall::put(install.hdPath(), "regions.mul", bytes));
        RegionManager::startup();
    }
    std::string Log() { return kvtest::readFile(KVReport::currentFileName()); }
    kvtest::TempInstall install;
};

// Fills the six values and the tail with non-zero contents, so a field that a layout leaves out
// shows up as zero or as an empty name.
RegionRecord full(const std::string& name, uint16_t number) {
    RegionRecord r;
    r.name = name;
    r.number = number;
    r.values = {1, 2, 3, 4, 5, 0xFFFF};
    r.extra = 0xDEADBEEF;
    r.secondName = "second " + name;
    r.a = 0x1111;
    r.b = 0x2222;
    r.c = 0x3333;
    r.byte = 0x44;
    r.d = 0x5555;
    return r;
}

TEST_F(RegionManagerTest, EachLayout) {
    struct Case {
        RegionLayout layout;
        uint16_t mark;
        bool second;  // the layout has the second name and tail
        // Expected tailC and tailD, which come back non-zero only from the Long layout.
        uint16_t c, d;
    };
    // The two Long cases differ only in their mark: 0xFACF and 0xFFFF must both select the same
    // layout.
    const Case cases[] = {
        {RegionLayout::Short, 0, false, 0, 0},
        {RegionLayout::Marked, 0, true, 0, 0},
        {RegionLayout::Long, 0xFACF, true, 0x3333, 0x5555},
        {RegionLayout::Long, 0xFFFF, true, 0x3333, 0x5555},
    };
    for (const Case& c : cases) {
        // The last five digits of the trace number are the mark: 0xFACF shows as 64207.
        SCOPED_TRACE(int(c.layout) * 100000 + c.mark);
        // 8191 is the highest number accepted; 8192 is refused in NumbersRepeatedAndOutOfRange.
        load(kvtest::MakeRegionFile(c.layout, {full("Alpha", 7), full("Beta", 8191)}, c.mark));
        ASSERT_EQ(RegionManager::regionCount(), 2);
        const RegionManager::Region* r = RegionManager::region(7);
        ASSERT_NE(r, nullptr);
        EXPECT_STREQ(r->name, "Alpha");
        for (int v = 0; v < 5; ++v) EXPECT_EQ(r->values[v], v + 1);
        EXPECT_EQ(r->values[5], 0xFFFF);
        EXPECT_STREQ(r->secondName, c.second ? "second Alpha" : "");
        EXPECT_EQ(r->tailA, c.second ? 0x1111 : 0);
        EXPECT_EQ(r->tailB, c.second ? 0x2222 : 0);
        EXPECT_EQ(r->tailC, c.c);
        EXPECT_EQ(r->tailByte, c.second ? 0x44 : 0);
        EXPECT_EQ(r->tailD, c.d);
        ASSERT_NE(RegionManager::region(8191), nullptr);
        EXPECT_STREQ(RegionManager::region(8191)->name, "Beta");
        // Empties the table, so the next case cannot pass on regions left by this one.
        RegionManager::shutdown();
        EXPECT_EQ(RegionManager::regionCount(), 0);
    }
}

TEST_F(RegionManagerTest, LayoutOneStartsWithTheFirstName) {
    // "Ab" is the word 0x6241, below 0xFACE: the file has no mark and is read from offset 0.
    load(kvtest::MakeRegionFile(RegionLayout::Short, {full("Ab", 3), full("Cd", 4)}));
    // Had the first word been skipped as a mark, the name would have lost its two letters.
    ASSERT_NE(RegionManager::region(3), nullptr);
    EXPECT_STREQ(RegionManager::region(3)->name, "Ab");
    EXPECT_STREQ(RegionManager::region(4)->name, "Cd");
}

TEST_F(RegionManagerTest, NumbersRepeatedAndOutOfRange) {
    // Of the five records, 8192 and 0xFFFF are dropped and the two numbered 5 share one entry,
    // which leaves regions 5 and 0.
    load(kvtest::MakeRegionFile(RegionLayout::Long,
                                {full("first", 5), full("too far", 8192), full("far too", 0xFFFF), full("later", 5), full("zero", 0)}));
    EXPECT_EQ(RegionManager::regionCount(), 2);
    // The record read last replaces the earlier one with the same number.
    EXPECT_STREQ(RegionManager::region(5)->name, "later");
    EXPECT_STREQ(RegionManager::region(0)->name, "zero");
    EXPECT_EQ(RegionManager::region(8192), nullptr);
    EXPECT_EQ(RegionManager::region(-1), nullptr);
}

TEST_F(RegionManagerTest, CutRecordEndsTheReading) {
    for (RegionLayout layout : {RegionLayout::Short, RegionLayout::Marked, RegionLayout::Long}) {
        SCOPED_TRACE(int(layout));
        // The second record lacks just its last byte, so it must be dropped whole while the first
        // one stays.
        std::string bytes = kvtest::MakeRegionFile(layout, {full("kept", 1), full("cut", 2)});
        bytes.resize(bytes.size() - 1);
        load(bytes);
        EXPECT_EQ(RegionManager::regionCount(), 1);
        EXPECT_NE(RegionManager::region(1), nullptr);
        RegionManager::shutdown();
    }
    load(std::string(1, '\x01'));  // not even the first word
    EXPECT_EQ(RegionManager::regionCount(), 0);
}

TEST_F(RegionManagerTest, MissingFileIsAWarning) {
    // No file was put into the installation, yet the manager still counts as started, with no
    // regions.
    RegionManager::startup();
    EXPECT_EQ(RegionManager::regionCount(), 0);
    EXPECT_TRUE(RegionManager::isStarted());
    EXPECT_NE(Log().find("RegionManager::readRegionsIntoMemory: cannot open file 'regions.mul'."), std::string::npos);
}

TEST_F(RegionManagerTest, FortyCharacterNamesStayTerminated) {
    const std::string forty(40, 'N');
    RegionRecord r = full(forty, 9);
    r.secondName = std::string(40, 'S');
    r.a = 0x4141;  // the bytes right after the second name are not zero
    load(kvtest::MakeRegionFile(RegionLayout::Long, {r}));
    ASSERT_NE(RegionManager::region(9), nullptr);
    // Building a string from the field stops at the first zero, so a missing terminator would give
    // more than 40 characters.
    EXPECT_EQ(std::string(RegionManager::region(9)->name), forty);
    EXPECT_EQ(std::string(RegionManager::region(9)->secondName), std::string(40, 'S'));
}

TEST_F(RegionManagerTest, SampleInstallationNamesTheSampleWorld) {
    ASSERT_TRUE(kvtest::WriteSampleRegions(install.hdPath()));
    RegionManager::startup();
    const auto sample = kvtest::SampleRegions();
    // The counts match only if the sample numbers are all different and in range, since repeated
    // numbers share one entry.
    ASSERT_EQ(RegionManager::regionCount(), int(sample.size()));
    for (const RegionRecord& s : sample) {
        const RegionManager::Region* r = RegionManager::region(s.number);
        ASSERT_NE(r, nullptr) << s.name;
        EXPECT_EQ(std::string(r->name), s.name);
        EXPECT_LE(r->values[2], 127);  // inside the 128 x 128 cells
        EXPECT_LE(r->values[3], 127);
    }
}

}  // namespace
