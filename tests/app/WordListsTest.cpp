// The character name check (a table of names, and every reserved word whole and inside a
// longer one) and the player's word lists on disk: round trips, empty and absent files,
// damaged and overlong files, and a save that cannot write.
#include "app/WordLists.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/multcli.h"
#include "support/ConfigScratch.h"
#include "support/WordListWriter.h"

namespace {

using WordLists::WORD_SHIFT;

// The search resumes one character after each hit, so overlapping occurrences count too. An empty
// part would match at every position.
size_t countOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The check answers 1 for a refused name and 0 for an allowed one, and the table compares these
// exact values. Several rows differ in one detail, such as "Lord Ann" (1) against "Ann Lord" (0),
// so a failing row points at the rule that broke.
TEST(NameCheckTest, NamesByCase) {
    const struct {
        const char* name;
        int invalid;
    } cases[] = {
        {"Bob", 0},
        {"Mary-Ann O'Neil", 0},
        {"bob the.Mage", 1},  // the whole word after a separator
        {"Imagery", 0},       // inside a longer word only
        {"Ann  Lee", 1},      // two separators in a row
        {"Ann-.Lee", 1},
        {"1Ann", 1},  // a digit first
        {"Ann2", 1},  // a digit later
        {"Ladyhawk", 1},  // a reserved beginning, even inside a longer word
        {"Lord Ann", 1},
        {"Ann Lord", 0},       // a beginning counts at the start only
        {"Imagery Mage", 1},   // a first occurrence inside a word hides none after it
        {"Smithy Smith", 1},
        {"Mage Imagery", 1},
        {"Imagery Imagery", 0},
        {"Ann.", 0},   // a separator may end the name
        {"Ann -", 1},  // but not two
        {"'Ann", 1},   // nor begin it
        {"", 1},
        {"Ann_Lee", 1},
        {"tWk", 1},  // without case
        {"Ann mage", 1},
        {"Gmork", 1},
    };
    // The quotes in the failure message keep the empty name and doubled spaces visible.
    for (const auto& c : cases) EXPECT_EQ(CApp::IsInvalidName(c.name), c.invalid) << '"' << c.name << '"';
    EXPECT_EQ(CApp::IsInvalidName(nullptr), 1);
}

// The surrounding pieces "Ann", "Lee", "Xy", "ox" and "ric" must not form a reserved word or
// beginning themselves, or the expected 0 would no longer hold. Keep this in mind when adding a
// word to a table.
TEST(NameCheckTest, EveryListedWordIsRefusedWholeAndAllowedInsideALongerWord) {
    const WordLists::NameWords& words = WordLists::ReservedNameWords();
    // The sizes are pinned because the loops below visit just what the tables hold: a word lost
    // from a table would otherwise go unnoticed. Adding or removing a word means changing its
    // count here.
    EXPECT_EQ(words.beginnings.size(), 5u);
    EXPECT_EQ(words.titles.size(), 32u);
    EXPECT_EQ(words.staff.size(), 5u);
    EXPECT_EQ(words.rude.size(), 23u);
    EXPECT_EQ(words.abuse.size(), 21u);
    for (const char* w : words.beginnings) {
        const std::string word = w;
        EXPECT_EQ(CApp::IsInvalidName(word.c_str()), 1) << word;
        EXPECT_EQ(CApp::IsInvalidName((word + "ric").c_str()), 1) << word;
        // A beginning is allowed as a later word, so this line fails if the same word is also put
        // into one of the four tables below.
        EXPECT_EQ(CApp::IsInvalidName(("Ann " + word).c_str()), 0) << word;
    }
    for (WordLists::WordTable table : {words.titles, words.staff, words.rude, words.abuse}) {
        for (const char* w : table) {
            const std::string word = w;
            for (const std::string& whole : {word, "Ann " + word, word + " Lee", "Ann-" + word + "-Lee", "Ann " + word + "."})
                EXPECT_EQ(CApp::IsInvalidName(whole.c_str()), 1) << '"' << whole << '"';
            // word + "ox" starts with the reserved word and still passes, which sets these four
            // tables apart from the beginnings above.
            for (const std::string& inside : {"Xy" + word, word + "ox", "Ann Xy" + word + "ox Lee", "Xy" + word + " Ann"})
                EXPECT_EQ(CApp::IsInvalidName(inside.c_str()), 0) << '"' << inside << '"';
        }
    }
}

// Both lists are static members of CApp and outlive a test, so they are cleared before and after
// each one. The scratch folder is a member, and GoogleTest builds a new fixture for each test, so
// files do not carry over.
class WordListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CApp::obsceneWords.clear();
        CApp::ignoreList.clear();
    }
    void TearDown() override {
        CApp::obsceneWords.clear();
        CApp::ignoreList.clear();
    }
    kvtest::ConfigScratch scratch;
};

// Kind 0 is the word list and kind 1 the ignore list; other kinds must return false. The saved
// bytes are also compared with files built by separate test writers, because a round trip alone
// would miss a mistake that saving and loading share.
TEST_F(WordListsTest, ARoundTripKeepsWordsAndOrderInTheStoredForm) {
    const std::vector<std::u16string> words = {u"zorp", u"Gribnok", u"\u00E9t\u00E9", u"a", u"\u4E00\u4E8C"};
    // The last entry has an empty name and the largest 32-bit number: neither may be taken for an
    // unused record or an end mark.
    const std::vector<IgnoreEntry> ignored = {{"Old Tamsin", 0x103}, {"Brannoc", 0x102}, {"", 0xFFFFFFFFu}};
    CApp::obsceneWords = words;
    CApp::ignoreList = ignored;
    EXPECT_TRUE(CApp::SaveWordList(0));
    EXPECT_TRUE(CApp::SaveWordList(1));
    EXPECT_FALSE(CApp::SaveWordList(2));
    EXPECT_FALSE(CApp::SaveWordList(-1));
    // The files as their description has them.
    EXPECT_EQ(scratch.get("kvbscene.lst"), kvtest::ObsceneWordFile(words, WORD_SHIFT));
    EXPECT_EQ(scratch.get("ignore.lst"),
              kvtest::IgnoreListFile({{"Old Tamsin", 0x103}, {"Brannoc", 0x102}, {"", 0xFFFFFFFFu}}));
    EXPECT_FALSE(scratch.exists("kvbscene.lst.tmp"));

    // Stale contents show that loading replaces the lists. Without them, a load that did nothing
    // would pass, since the saved words would still be in memory.
    CApp::obsceneWords = {u"stale"};
    CApp::ignoreList = {{"Stale", 1}};
    CApp::LoadWordLists();
    EXPECT_EQ(CApp::obsceneWords, words);
    EXPECT_EQ(CApp::ignoreList, ignored);
    EXPECT_TRUE(CApp::IsIgnored(0x103));
    EXPECT_TRUE(CApp::IsIgnored(0xFFFFFFFFu));
    EXPECT_FALSE(CApp::IsIgnored(0x104));
}

TEST_F(WordListsTest, EmptyAndAbsentFilesGiveEmptyListsSilently) {
    // The absent case has to run first, because the second pass creates the files.
    for (bool present : {false, true}) {
        if (present) {
            ASSERT_TRUE(scratch.put("kvbscene.lst", ""));
            ASSERT_TRUE(scratch.put("ignore.lst", ""));
        }
        CApp::obsceneWords = {u"stale"};
        CApp::ignoreList = {{"Stale", 1}};
        CApp::LoadWordLists();
        EXPECT_TRUE(CApp::obsceneWords.empty()) << present;
        EXPECT_TRUE(CApp::ignoreList.empty()) << present;
    }
    // The file layer notes its search; the lists themselves say nothing.
    EXPECT_EQ(countOf(scratch.log(), "LoadWordLists"), 0u) << scratch.log();
}

// Line ends may be CR, LF or a pair in either order, and empty lines yield no word. A 40-unit word
// keeps its first 29 units; the other 11 are dropped without a warning and do not become a word of
// their own.
TEST_F(WordListsTest, DamagedAndOverlongWordFiles) {
    // Storing adds WORD_SHIFT to a unit, so this one ends up as 10 in the file. The loader must
    // keep it as part of the word and not join it to the CR before it.
    const char16_t lookalikeLineFeed = char16_t(10 - WORD_SHIFT);  // stored as a raw 10
    std::vector<std::u16string> many;
    // Gives 85 different words: i = 0 is "wAa", 25 is "wZa", 26 is "wAb" and 84 is "wGd". A wrong
    // cut or a changed order therefore shows in the comparison.
    for (int i = 0; i < 85; ++i) many.push_back(u"w" + std::u16string(1, char16_t(u'A' + i % 26)) + char16_t(u'a' + i / 26));
    const std::u16string longWord(40, u'q');
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::u16string> words;
        size_t warnings;
    } cases[] = {
        {"CR LF pairs", kvtest::ObsceneWordFile({u"ab", u"cd"}, WORD_SHIFT, u"\r\n"), {u"ab", u"cd"}, 0},
        {"LF CR pairs", kvtest::ObsceneWordFile({u"ab", u"cd"}, WORD_SHIFT, u"\n\r"), {u"ab", u"cd"}, 0},
        {"CR alone", kvtest::ObsceneWordFile({u"ab", u"cd"}, WORD_SHIFT, u"\r"), {u"ab", u"cd"}, 0},
        {"empty lines", kvtest::ObsceneWordFile({u"ab", u"", u"cd"}, WORD_SHIFT, u"\n\n"), {u"ab", u"cd"}, 0},
        {"no last line end", kvtest::ObsceneWordFile({u"ab"}, WORD_SHIFT) + kvtest::ObsceneWordFile({u"cd"}, WORD_SHIFT, u""),
         {u"ab", u"cd"}, 0},
        {"a unit stored as a raw line feed after a line end",
         kvtest::ObsceneWordFile({u"ab", std::u16string(1, lookalikeLineFeed) + u"cd"}, WORD_SHIFT, u"\r"),
         {u"ab", std::u16string(1, lookalikeLineFeed) + u"cd"}, 0},
        {"an odd last byte", kvtest::ObsceneWordFile({u"ab", u"cd"}, WORD_SHIFT) + "\x41", {u"ab", u"cd"}, 0},
        {"a word of 40 units", kvtest::ObsceneWordFile({longWord, u"ab"}, WORD_SHIFT), {longWord.substr(0, 29), u"ab"}, 0},
        {"85 words", kvtest::ObsceneWordFile(many, WORD_SHIFT), std::vector<std::u16string>(many.begin(), many.begin() + 80), 1},
    };
    for (const auto& c : cases) {
        // The log keeps growing from case to case, so the warnings of one load are the difference
        // between two counts.
        const size_t before = countOf(scratch.log(), "more than 80 words");
        ASSERT_TRUE(scratch.put("kvbscene.lst", c.bytes));
        CApp::LoadWordLists();
        EXPECT_EQ(CApp::obsceneWords, c.words) << c.name;
        EXPECT_EQ(countOf(scratch.log(), "more than 80 words") - before, c.warnings) << c.name;
    }
}

// A record is 34 bytes, 30 for the name and 4 for the number. The file of two records plus 33
// bytes is 101 bytes long and must still give two entries, with no third made from the incomplete
// tail.
TEST_F(WordListsTest, DamagedAndOverlongIgnoreFiles) {
    std::vector<kvtest::IgnoreRecord> many;
    std::vector<IgnoreEntry> first20;
    for (uint32_t i = 0; i < 23; ++i) {
        many.push_back({"Name" + std::to_string(i), 0x1000 + i});
        if (i < 20) first20.push_back({"Name" + std::to_string(i), 0x1000 + i});
    }
    // Thirty characters leave no room for a terminating zero, so the loader must stop at the
    // field's end by itself; 29 characters are kept, and the next record still reads correctly.
    const std::string full(30, 'N');
    const std::string two = kvtest::IgnoreListFile({{"Ann", 7}, {"Lee", 8}});
    const struct {
        const char* name;
        std::string bytes;
        std::vector<IgnoreEntry> entries;
        // The three entries past the limit share one warning.
        size_t warnings;
    } cases[] = {
        {"a name that fills its field", kvtest::IgnoreListFile({{full, 5}, {"Lee", 8}}), {{full.substr(0, 29), 5}, {"Lee", 8}}, 0},
        {"a partial last record", two + two.substr(0, 20), {{"Ann", 7}, {"Lee", 8}}, 0},
        {"a last record one byte short", two + two.substr(0, 33), {{"Ann", 7}, {"Lee", 8}}, 0},
        {"23 entries", kvtest::IgnoreListFile(many), first20, 1},
    };
    for (const auto& c : cases) {
        const size_t before = countOf(scratch.log(), "past 20 are dropped");
        ASSERT_TRUE(scratch.put("ignore.lst", c.bytes));
        CApp::LoadWordLists();
        EXPECT_EQ(CApp::ignoreList, c.entries) << c.name;
        EXPECT_EQ(countOf(scratch.log(), "past 20 are dropped") - before, c.warnings) << c.name;
    }
}

// The install folder cannot be written: as root, the save runs with the identity of an
// unprivileged user, since root writes into read-only folders.
TEST_F(WordListsTest, ASaveThatCannotWriteIsReportedAndKeepsTheOldFile) {
    const std::string old = kvtest::ObsceneWordFile({u"old"}, WORD_SHIFT);
    const std::string oldIgnore = kvtest::IgnoreListFile({{"Old", 1}});
    ASSERT_TRUE(scratch.put("kvbscene.lst", old));
    ASSERT_TRUE(scratch.put("ignore.lst", oldIgnore));
    CApp::LoadWordLists();
    CApp::obsceneWords = {u"new", u"newer"};
    CApp::ignoreList = {{"New", 2}};
    namespace fs = std::filesystem;
    const fs::path root = fs::path(scratch.path("")).parent_path().parent_path();
    // Execute permission without read lets other users pass through the enclosing folder. Without
    // it the unprivileged user could not reach the install folder, and the save would fail for a
    // reason other than the one tested.
    fs::permissions(root, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(scratch.path(""), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                          fs::perms::others_exec);
    // Remembered now, because geteuid gives a different answer once the identity has changed.
    const bool rootUser = ::geteuid() == 0;
    if (rootUser) {
        // The group goes first: after the user identity is given up, the process may no longer
        // change its group.
        ASSERT_EQ(::setegid(65534), 0);
        ASSERT_EQ(::seteuid(65534), 0);
    }
    // The results are held and checked further down, once the identity and permissions are
    // restored, so that the checks can read the files.
    const bool savedWords = CApp::SaveWordList(0);
    const bool savedIgnore = CApp::SaveWordList(1);
    if (rootUser) {
        // The reverse order of the change above: the user identity must be root again before the
        // group can be set back. seteuid leaves the saved user ID at 0, which permits this return.
        ASSERT_EQ(::seteuid(0), 0);
        ASSERT_EQ(::setegid(0), 0);
    }
    // Removing files needs write permission on their folder, so it is given back before the
    // scratch folder is taken down.
    fs::permissions(scratch.path(""), fs::perms::owner_all);
    EXPECT_FALSE(savedWords);
    EXPECT_FALSE(savedIgnore);
    // The old bytes must be intact, which rules out a save that empties the file before finding
    // that it cannot write.
    EXPECT_EQ(scratch.get("kvbscene.lst"), old);
    EXPECT_EQ(scratch.get("ignore.lst"), oldIgnore);
    EXPECT_FALSE(scratch.exists("kvbscene.lst.tmp"));
    EXPECT_NE(scratch.log().find("KVReport::error"), std::string::npos) << scratch.log();
}

}  // namespace
