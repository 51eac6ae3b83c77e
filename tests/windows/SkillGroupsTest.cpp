// The skill groups in "skillgrp.mul": a round trip against the writer's bytes, damaged files
// that load what parses with a report, the character's folder before the installation's (every
// name made safe), the gump manager's start loading them, and a save that cannot be written.
#include "windows/SkillGroups.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gumps/gumps.h"
#include "support/ConfigScratch.h"
#include "support/SkillFileWriter.h"
#include "windows/SkillTable.h"

namespace {

namespace fs = std::filesystem;

// Exercises loading and saving of the skill groups through SkillTable, whose state is static and
// so outlives a single test; it is reset on both sides of each test to keep groups from leaking
// into the next. A typical test fills the table or puts a file into the scratch folder, calls
// LoadSkillGroups or SaveSkillGroups, then compares table, file bytes and log with what is
// expected.
class SkillGroupsTest : public ::testing::Test {
protected:
    void SetUp() override { SkillTable::Reset(); }
    void TearDown() override { SkillTable::Reset(); }

    static std::vector<std::string> groupNames() {
        // Starts at 1 because group 0 is the built-in "Miscellaneous", which the file does not
        // store. The result therefore has groupCount() - 1 entries, and is empty when only the
        // default group exists.
        std::vector<std::string> out;
        for (int g = 1; g < SkillTable::groupCount(); ++g) out.push_back(SkillTable::groupNames()[size_t(g)].text);
        return out;
    }
    // Four groups: skill 0 in group 1, skill 5 in 2, skill 49 in 3, the rest in 0.
    static void fillTable() {
        SkillTable::groupCount() = 4;
        SkillTable::SetGroupName(1, "Crafts");
        SkillTable::SetGroupName(2, "Lore of the Seas");  // 16 characters, the most a name keeps
        SkillTable::SetGroupName(3, "Combat");
        SkillTable::groups()[0] = 1;
        SkillTable::groups()[5] = 2;
        SkillTable::groups()[49] = 3;
    }
    // The expected entries for fillTable(), one per skill, written out separately so that a save
    // is not compared with the table it came from. Change the two together, and filledNames() with
    // them.
    static std::vector<int32_t> filledGroups() {
        std::vector<int32_t> g(50, 0);
        g[0] = 1, g[5] = 2, g[49] = 3;
        return g;
    }
    static const std::vector<std::string>& filledNames() {
        static const std::vector<std::string> names = {"Crafts", "Lore of the Seas", "Combat"};
        return names;
    }
    // Every "skillgrp.mul" below the scratch folder's parent, relative to the install folder.
    std::vector<std::string> groupFiles() const {
        std::vector<std::string> out;
        // parent_path() takes off the trailing separator here and gives the install folder itself.
        // The walk starts one level higher, so a file that landed outside the install folder would
        // show up with a leading "../".
        const fs::path install = fs::path(scratch.path("")).parent_path();
        for (const auto& entry : fs::recursive_directory_iterator(install.parent_path()))
            if (entry.path().filename() == SKILL_GROUPS_FILE)
                out.push_back(fs::relative(entry.path(), install).generic_string());
        return out;
    }

    kvtest::ConfigScratch scratch;
};

TEST_F(SkillGroupsTest, ARoundTripWritesTheFormatAndReadsItBack) {
    fillTable();
    ASSERT_TRUE(SaveSkillGroups());
    const std::string written = scratch.get(SKILL_GROUPS_FILE);
    EXPECT_EQ(written, kvtest::EncodeSkillGroupsFile(filledNames(), filledGroups()));
    // A 4-byte count, 17 bytes for each name except group 0's, and 50 skills of 4 bytes: 4 + 51 +
    // 200 = 255 for four groups.
    EXPECT_EQ(written.size(), 4u + 3 * 17 + 200);
    EXPECT_FALSE(scratch.exists(std::string(SKILL_GROUPS_FILE) + ".tmp"));

    // Empties the table, so the values checked below can only have come from the file.
    SkillTable::Reset();
    LoadSkillGroups();
    EXPECT_EQ(SkillTable::groupCount(), 4);
    EXPECT_STREQ(SkillTable::groupNames()[0].text, "Miscellaneous");
    EXPECT_EQ(groupNames(), filledNames());
    EXPECT_EQ(std::vector<int32_t>(SkillTable::groups().begin(), SkillTable::groups().end()), filledGroups());
    EXPECT_EQ(scratch.log().find("LoadSkillGroups"), std::string::npos) << "a sound file is not reported";
}

TEST_F(SkillGroupsTest, NoFileLeavesTheDefaultGroup) {
    // Loading without a file must clear groups that were already there, not merely leave an empty
    // table empty.
    fillTable();
    LoadSkillGroups();
    EXPECT_EQ(SkillTable::groupCount(), 1);
    EXPECT_STREQ(SkillTable::groupNames()[0].text, "Miscellaneous");
    EXPECT_STREQ(SkillTable::groupNames()[1].text, "");
    for (int32_t g : SkillTable::groups()) EXPECT_EQ(g, 0);
    EXPECT_EQ(scratch.log().find("LoadSkillGroups"), std::string::npos);
}

TEST_F(SkillGroupsTest, DamagedFilesLoadWhatParsesWithAReport) {
    // Builds the skill entries from (skill, group) pairs, with 0 for the skills not named. Each
    // skill must be below count; a count under 50 makes a file that ends early.
    auto entries = [](std::initializer_list<std::pair<int, int32_t>> set, size_t count = 50) {
        std::vector<int32_t> g(count, 0);
        for (auto [skill, group] : set) g[size_t(skill)] = group;
        return g;
    };
    // A count of 13 goes with twelve stored names. The loader keeps 12 groups, hence the names G1
    // to G11, and skill 1 in group 12 falls back to 0. Skill 49 still reads 5, so the entries have
    // to be looked for after all twelve stored names, not after the eleven kept.
    std::vector<std::string> twelve;
    for (int i = 1; i <= 12; ++i) twelve.push_back("G" + std::to_string(i));
    // The expected sizes follow the same layout. "cut in the entries" has 4 + 2 * 17 + 10 * 4 = 78
    // bytes where three groups need 238; its first ten skills count and skill 49 stays 0. "cut in
    // the names" has 4 + 17 + 3 = 24 bytes, and only the complete name "First" becomes a group.
    struct Case {
        const char* what;
        std::string bytes;
        // Counts group 0 as well, so it is one more than the size of names.
        int groups;
        std::vector<std::string> names;
        int32_t skill0, skill1, skill49;
        const char* report;
    } cases[] = {
        {"shorter than the count", std::string("\x02\x00", 2), 1, {}, 0, 0, 0, "too short for its group count"},
        {"empty", "", 1, {}, 0, 0, 0, "too short for its group count"},
        {"N 0", kvtest::EncodeSkillGroupsFile(0, {}, std::vector<int32_t>(50, 0)) + std::string(17, 'x'), 1, {}, 0, 0,
         0, "gives 0 groups"},
        {"N -5", kvtest::EncodeSkillGroupsFile(-5, {"A"}, entries({{0, 1}})), 1, {}, 0, 0, 0, "gives -5 groups"},
        {"N 13", kvtest::EncodeSkillGroupsFile(13, twelve, entries({{0, 11}, {1, 12}, {49, 5}})), 12,
         std::vector<std::string>(twelve.begin(), twelve.begin() + 11), 11, 0, 5, "gives 13 groups; the first 12"},
        {"group 99 and -1", kvtest::EncodeSkillGroupsFile({"A", "B"}, entries({{0, 99}, {1, 2}, {49, -1}})), 3,
         {"A", "B"}, 0, 2, 0, "2 skills in 'skillgrp.mul' name a group that does not exist"},
        {"unterminated names", kvtest::EncodeSkillGroupsFile({"Seventeen chars!!", "ok"}, entries({{0, 1}, {1, 2}})),
         3, {"Seventeen chars!", "ok"}, 1, 2, 0, "the name of group 1 in 'skillgrp.mul' does not end inside"},
        {"cut in the entries", kvtest::EncodeSkillGroupsFile(3, {"A", "B"}, entries({{0, 2}, {1, 1}}, 10)), 3,
         {"A", "B"}, 2, 1, 0, "is 78 bytes, not the 238 of 3 groups"},
        {"cut in the names", kvtest::EncodeSkillGroupsFile(4, {"First"}, {}) + "Sec", 2, {"First"}, 0, 0, 0,
         "is 24 bytes, not the 255 of 4 groups"},
        {"longer than its count", kvtest::EncodeSkillGroupsFile({"A"}, entries({{0, 1}})) + "tail", 2, {"A"}, 1, 0, 0,
         "is 225 bytes, not the 221 of 2 groups"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Old groups are put in before each case, so anything the load fails to clear shows up in
        // the checks.
        fillTable();
        ASSERT_TRUE(scratch.put(SKILL_GROUPS_FILE, c.bytes));
        // The log keeps growing over the cases; searching from this offset stops an earlier case's
        // report from satisfying this one.
        const size_t before = scratch.log().size();
        LoadSkillGroups();
        EXPECT_EQ(SkillTable::groupCount(), c.groups);
        EXPECT_STREQ(SkillTable::groupNames()[0].text, "Miscellaneous");
        EXPECT_EQ(groupNames(), c.names);
        // Names beyond the count must be blank too, or a group added later could show a stale
        // name.
        for (int g = c.groups; g < SkillTable::MAX_GROUPS; ++g) EXPECT_STREQ(SkillTable::groupNames()[size_t(g)].text, "");
        EXPECT_EQ(SkillTable::groups()[0], c.skill0);
        EXPECT_EQ(SkillTable::groups()[1], c.skill1);
        EXPECT_EQ(SkillTable::groups()[49], c.skill49);
        // Whatever the file held, each skill must end in an existing group, as the value serves as
        // an index into the groups.
        for (int32_t g : SkillTable::groups()) {
            EXPECT_GE(g, 0);
            EXPECT_LT(g, SkillTable::groupCount());
        }
        EXPECT_NE(scratch.log().find(c.report, before), std::string::npos) << scratch.log().substr(before);
    }
    EXPECT_EQ(kvtest::ConfigScratch::fatalCount(), 0);
}

// The character's folder holds the file when the names are known and the folder is there; each
// name is made safe, so a shard named "../x" stays inside "Desktop".
TEST_F(SkillGroupsTest, TheCharactersFolderComesFirstAndEveryNameIsMadeSafe) {
    const std::string folder = "Desktop/tester/x_/Brenna_/";
    // Puts a file there only to make the folder exist, because a save does not create a missing
    // character folder.
    ASSERT_TRUE(scratch.put(folder + "kv.cfg", ""));
    kvtest::ConfigScratch::setNames("tester", "../x", "Brenna.");
    fillTable();
    ASSERT_TRUE(SaveSkillGroups());
    // Comparing the whole list also shows that no second copy went to the install folder or
    // outside it.
    EXPECT_EQ(groupFiles(), std::vector<std::string>{folder + SKILL_GROUPS_FILE});
    EXPECT_EQ(scratch.get(folder + SKILL_GROUPS_FILE), kvtest::EncodeSkillGroupsFile(filledNames(), filledGroups()));

    // Loading takes the character's file over the installation's.
    ASSERT_TRUE(scratch.put(SKILL_GROUPS_FILE, kvtest::EncodeSkillGroupsFile({"Installation"}, {})));
    SkillTable::Reset();
    LoadSkillGroups();
    EXPECT_EQ(groupNames(), filledNames());

    // Another character, whose folder does not exist: the installation's file is read, and the
    // save goes there.
    kvtest::ConfigScratch::setNames("tester", "../x", "Aldric");
    LoadSkillGroups();
    EXPECT_EQ(groupNames(), std::vector<std::string>{"Installation"});
    SkillTable::SetGroupName(1, "Changed");
    ASSERT_TRUE(SaveSkillGroups());
    EXPECT_EQ(scratch.get(SKILL_GROUPS_FILE), kvtest::EncodeSkillGroupsFile({"Changed"}, {}));
    EXPECT_FALSE(scratch.exists("Desktop/tester/x_/Aldric"));

    // Without a shard name the character's folder is not used.
    kvtest::ConfigScratch::setNames("tester", "", "Brenna.");
    // The file in Brenna_'s folder is still on disk, so reading "Changed" shows that it was passed
    // over.
    LoadSkillGroups();
    EXPECT_EQ(groupNames(), std::vector<std::string>{"Changed"});
}

TEST_F(SkillGroupsTest, TheGumpManagersStartLoadsTheInstallationsGroups) {
    ASSERT_TRUE(scratch.put(SKILL_GROUPS_FILE, kvtest::EncodeSkillGroupsFile({"Started"}, {0, 1})));
    // No direct call to LoadSkillGroups here: the groups can only arrive through the startup. The
    // entries {0, 1} put skill 1 into group 1.
    CGumpManager::startup();
    EXPECT_EQ(groupNames(), std::vector<std::string>{"Started"});
    EXPECT_EQ(SkillTable::groups()[1], 1);
    CGumpManager::shutdown();
}

// Nothing can be written in the install folder: as root, the save runs with the identity of an
// unprivileged user, since root writes into read-only folders.
TEST_F(SkillGroupsTest, ASaveIntoAReadOnlyFolderReportsAndKeepsTheFile) {
    const std::string before = kvtest::EncodeSkillGroupsFile({"Kept"}, {});
    ASSERT_TRUE(scratch.put(SKILL_GROUPS_FILE, before));
    const fs::path root = fs::path(scratch.path("")).parent_path().parent_path();
    // Lets other users pass through the parent folder; otherwise the unprivileged identity could
    // not reach the install folder at all, and the save would fail for the wrong reason.
    fs::permissions(root, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(scratch.path(""), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                          fs::perms::others_exec);
    // The file stays writable for its owner while its folder is not. When the tests run as an
    // ordinary user, the save must therefore fail because of the folder, and not fall back to
    // overwriting the file in place.
    fs::permissions(scratch.path(SKILL_GROUPS_FILE), fs::perms::owner_read | fs::perms::owner_write |
                                                         fs::perms::others_read);
    fillTable();
    const bool root_user = ::geteuid() == 0;
    if (root_user) {
        // The group has to change first, since after seteuid the process no longer has the right
        // to change it. The way back runs in reverse for the same reason.
        ASSERT_EQ(::setegid(65534), 0);
        ASSERT_EQ(::seteuid(65534), 0);
    }
    // The result is only stored here and checked after identity and permissions are restored, so a
    // failed check cannot leave the process unprivileged for later tests.
    const bool saved = SaveSkillGroups();
    if (root_user) {
        ASSERT_EQ(::seteuid(0), 0);
        ASSERT_EQ(::setegid(0), 0);
    }
    // Without write permission on the folder, its contents could not be deleted afterwards by an
    // ordinary user.
    fs::permissions(scratch.path(""), fs::perms::owner_all);
    EXPECT_FALSE(saved);
    EXPECT_EQ(scratch.get(SKILL_GROUPS_FILE), before);
    EXPECT_FALSE(scratch.exists(std::string(SKILL_GROUPS_FILE) + ".tmp"));
    EXPECT_EQ(kvtest::ConfigScratch::fatalCount(), 0) << "the game goes on";
    EXPECT_NE(scratch.log().find("SaveSkillGroups: cannot write file 'skillgrp.mul'"), std::string::npos);
    EXPECT_EQ(groupNames(), filledNames()) << "the groups in play stay";
}

}  // namespace
