/*
 * Builds small language files in memory, loads them into a LanguageSection and checks what the
 * section hands back, what lands in the report file and what reaches the fatal hook. The bytes
 * come from writeLanguageSection where a wrong value is enough for the case, and from an IffWriter
 * where the block structure itself must be unusual. The fixture starts a fresh report for each
 * test, because the report and the list of fatals are shared by the whole process. Log checks read
 * the whole report so far, so what an earlier load in the same test wrote is still in it.
 */
#include "src/LanguageSection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/KVReport.h"
#include "support/FatalRecorder.h"
#include "support/IffWriter.h"
#include "support/LanguageFileWriter.h"
#include "support/TempDir.h"

namespace {

// A null string and a string without a buffer both become "<null>", so a missing text fails as an
// ordinary mismatch and stays distinct from an empty one, which gives u"".
std::u16string text(const CUnicodeString* s) {
    return s && s->GetBuffer() ? std::u16string(s->GetBuffer(), static_cast<size_t>(s->GetLength())) : u"<null>";
}

// Refers to the list in the support code that recordFatal fills, so clearing it here clears what
// the hook writes to. It outlives each test and has to be emptied between them.
std::vector<std::string>& g_fatals = kvtest::recordedFatals();
using kvtest::recordFatal;

class LanguageSectionTest : public ::testing::Test {
protected:
    // The reset comes first so that nothing from an earlier test remains in the report state. The
    // hook goes in before any section is loaded, so the fatal report of a refused section ends up
    // in g_fatals.
    void SetUp() override {
        KVReport::resetForTest();
        KVReport::startup();
        KVReport::setFatalHook(recordFatal);
        g_fatals.clear();
    }
    // The hook is taken out again so that a fatal report in a later test without this fixture does
    // not reach the recorder.
    void TearDown() override {
        KVReport::setFatalHook(nullptr);
        KVReport::resetForTest();
    }
    // Reads the report as it stands at the moment of the call. A test can therefore check that a
    // text is absent, do something more, and call this again to see what was added.
    std::string log() { return kvtest::readFile(process.file(KVReport::currentFileName())); }
    // Loads from a heap block of exactly the file's size.
    static bool load(LanguageSection& section, const std::string& bytes) {
        // The copy has no spare bytes behind it, so a read past the end leaves the heap block,
        // where a memory checker can see it. It is also freed on return: whatever a test reads
        // from the section afterwards must have been copied out during the load.
        std::vector<uint8_t> copy(bytes.begin(), bytes.end());
        return section.loadFromMemory(copy.data(), copy.size(), "test.enu");
    }
    // The search goes on one character after each match, so overlapping matches count as well:
    // "aa" is found twice in "aaa".
    static size_t count(const std::string& hay, const std::string& needle) {
        size_t n = 0;
        for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1))
            ++n;
        return n;
    }
    // As a member it is built before SetUp and destroyed after TearDown, so the place of the
    // report file exists for as long as the report is in use.
    kvtest::IsolatedProcess process;
};

TEST_F(LanguageSectionTest, ReadsEveryChunk) {
    kvtest::LanguageSectionContent content;
    content.code = "deu";
    content.name = "intro";
    content.value1 = 7;
    content.value2 = -3;
    content.strings = {u"Hallo", std::u16string(u"caf\u00e9"), u""};
    content.colors = {{1, 2, 3}, {0xff, 0, 0x10}, {0, 0, 0}};
    content.fonts = {0, 3, 9};
    content.positions = {{10, 20}, {-1, 5}, {0, 0}};
    content.times = {{0, 10}, {11, 20}, {15, 30}};
    LanguageSection section;
    ASSERT_TRUE(load(section, kvtest::writeLanguageSection(content)));
    EXPECT_TRUE(g_fatals.empty());
    EXPECT_TRUE(section.isLoaded());
    EXPECT_EQ(section.getLanguageCode(), "deu");
    EXPECT_EQ(section.getSectionName(), "intro");
    EXPECT_EQ(section.getCharSize(), 1);
    EXPECT_EQ(section.getInfoValue1(), 7);
    EXPECT_EQ(section.getInfoValue2(), -3);
    ASSERT_EQ(section.getCount(), 3);
    ASSERT_NE(section.getStr(0), nullptr);
    EXPECT_EQ(text(section.getStr(0)), u"Hallo");
    EXPECT_EQ(text(section.getStr(1)), std::u16string(u"caf\u00e9"));  // byte 0xE9 widened to U+00E9
    EXPECT_EQ(text(section.getStr(2)), u"");
    // Red, green and blue are packed into one number with red highest: {0xff, 0, 0x10} gives
    // 0xff0010.
    EXPECT_EQ(section.getColors(), (std::vector<uint32_t>{0x010203u, 0xff0010u, 0u}));
    EXPECT_EQ(section.getFonts(), (std::vector<int32_t>{0, 3, 9}));
    // Each pair in the file is split over two parallel lists with the same index, so position {-1,
    // 5} of string 1 is found as X[1] = -1 and Y[1] = 5. The times below are split in the same
    // way.
    EXPECT_EQ(section.getXPositions(), (std::vector<int32_t>{10, -1, 0}));
    EXPECT_EQ(section.getYPositions(), (std::vector<int32_t>{20, 5, 0}));
    EXPECT_EQ(section.getTimeStarts(), (std::vector<int32_t>{0, 11, 15}));
    EXPECT_EQ(section.getTimeEnds(), (std::vector<int32_t>{10, 20, 30}));
    // With no key entries, the number given to getStr is the plain index of the string, as used
    // above.
    EXPECT_TRUE(section.getKeyEntries().empty());
}

TEST_F(LanguageSectionTest, SixteenBitTextsAndKeys) {
    kvtest::LanguageSectionContent content;
    content.charSize = 2;
    content.name = "cliloc-1";
    // These two characters lie above U+00FF and could not be stored in one byte each.
    content.strings = {u"\u65e5\u672c", u"second", u"third"};
    // The first entry listing a key wins.
    content.keys = {{2, {500010, 500011}}, {0, {}}, {1, {500011, 500012}}};
    LanguageSection section;
    ASSERT_TRUE(load(section, kvtest::writeLanguageSection(content)));
    EXPECT_EQ(section.getCharSize(), 2);
    struct Case {
        int number;
        const char16_t* expected;  // null: no string
    };
    // Once there are keys, a number is looked up as a key and no longer as an index: 0 finds
    // nothing although string 0 exists. 500011 is listed for string 2 and again for string 1;
    // string 2 comes first in the file, so the answer is u"third".
    const Case cases[] = {{500010, u"third"}, {500011, u"third"}, {500012, u"second"}, {0, nullptr}, {500013, nullptr}};
    for (const Case& c : cases) {
        const CUnicodeString* s = section.getStr(c.number);
        if (!c.expected) {
            EXPECT_EQ(s, nullptr) << c.number;
        } else {
            ASSERT_NE(s, nullptr) << c.number;
            EXPECT_EQ(text(s), c.expected) << c.number;
        }
    }
    // The entries keep the order of the file, and the one without keys keeps its place, so
    // position 2 holds the entry for string 1.
    ASSERT_EQ(section.getKeyEntries().size(), 3u);
    EXPECT_EQ(section.getKeyEntries()[2].keys, (std::vector<int32_t>{500011, 500012}));
}

TEST_F(LanguageSectionTest, BadSectionsAreRefusedWithAFatalReport) {
    // A valid section of two strings, whose count follows from the strings unless a case sets it.
    // Each use gets its own copy, so a change for one case cannot reach the next.
    const auto base = [] {
        kvtest::LanguageSectionContent content;
        content.name = "s";
        content.strings = {u"a", u"bb"};
        return content;
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* fatal;
    };
    std::vector<Case> cases;
    {
        auto s = base();
        s.count = 1;  // one string more than the count
        cases.push_back({"one string too many", kvtest::writeLanguageSection(s), "TOO MUCH DATA! Check string count."});
    }
    {
        auto s = base();
        s.count = 3;
        cases.push_back({"one string too few", kvtest::writeLanguageSection(s), "NOT ENOUGH DATA! Check string count."});
    }
    {
        auto s = base();
        s.count = 2000000000;  // refused before anything that large is allocated
        cases.push_back({"huge count", kvtest::writeLanguageSection(s), "NOT ENOUGH DATA! Check string count."});
    }
    {
        auto s = base();
        s.charSize = 3;
        cases.push_back({"character size 3", kvtest::writeLanguageSection(s), "Illegal character size."});
    }
    {
        auto s = base();
        s.count = 0;
        // TEXT is left out too, so there are no strings that could contradict the count of 0.
        s.writeText = false;
        cases.push_back({"count 0", kvtest::writeLanguageSection(s), "stringCount <= 0."});
    }
    {
        auto s = base();
        // Two strings have the indexes 0 and 1, so 2 is the first one past the end.
        s.keys = {{0, {1}}, {2, {2}}};
        cases.push_back({"key entry index past the count", kvtest::writeLanguageSection(s),
                         "String index out of range in CHUNK TKEY."});
    }
    {
        auto s = base();
        s.keys = {{0, std::vector<int32_t>(1001, 5)}, {1, {}}};
        cases.push_back({"1001 keys", kvtest::writeLanguageSection(s), "Key count out of range in CHUNK TKEY."});
    }
    {
        auto s = base();
        s.fonts = {1, 2, 3};
        cases.push_back({"a font too many", kvtest::writeLanguageSection(s), "extra data in CHUNK"});
    }
    {
        auto s = base();
        s.colors = {{1, 2, 3}};
        cases.push_back({"colours for one string", kvtest::writeLanguageSection(s),
                         "Not enough data in CHUNK for the string count."});
    }
    {
        // INFO with four bytes more than its fields.
        kvtest::IffWriter w;
        w.beginForm("DATA").beginForm("LANG");
        // One int32 more than in the valid INFO chunks written by hand further down. Its count is
        // still 1 and matches the single string in TEXT, so only the surplus is wrong.
        w.beginChunk("INFO").string("enu").int32(1).int32(0).string("s").int32(0).int32(1).int32(0).endChunk();
        // The length is given because a string made from the literal alone would stop at the zero
        // byte and lose the terminator of the text.
        w.chunk("TEXT", std::string("a\0", 2)).endForm().endForm();
        cases.push_back({"extra INFO data", w.data(), "Extra data in CHUNK INFO."});
    }
    {
        kvtest::IffWriter w;
        w.beginForm("DATA").beginForm("LANG").chunk("TEXT", std::string("a\0", 2)).endForm().endForm();
        cases.push_back({"no INFO first", w.data(), "Cannot enter CHUNK 'INFO'"});
    }
    {
        kvtest::IffWriter w;
        w.beginForm("DATA").beginForm("LANG");
        w.beginChunk("INFO").string(std::string(600, 'x')).int32(1).int32(0).string("s").int32(0).int32(1).endChunk();
        w.endForm().endForm();
        cases.push_back({"language code of 600 characters", w.data(), "String does not fit its buffer."});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_fatals.clear();
        LanguageSection section;
        EXPECT_FALSE(load(section, c.bytes));
        EXPECT_FALSE(section.isLoaded());
        // Ends the test here if nothing was reported, as g_fatals[0] would then not exist. Only
        // the first report is compared; further ones do not matter.
        ASSERT_FALSE(g_fatals.empty());
        EXPECT_NE(g_fatals[0].find(c.fatal), std::string::npos) << g_fatals[0];
    }
}

TEST_F(LanguageSectionTest, UnexpectedBlocksArePassedOverWithAWarning) {
    kvtest::IffWriter w;
    w.beginForm("DATA").beginForm("LANG");
    w.beginChunk("INFO").string("enu").int32(1).int32(0).string("s").int32(0).int32(1).endChunk();
    // The XXXX chunk lies inside the unknown form and goes with it, without a warning of its own:
    // the form and ABCD make the two warnings counted below.
    w.beginForm("JUNK").chunk("XXXX", "123").endForm();
    // Three bytes, an odd length: passing over the chunk must end exactly where TEXT begins, or
    // "hi" would not be read.
    w.chunk("ABCD", "odd");
    w.chunk("TEXT", std::string("hi\0", 3));
    w.endForm().endForm();
    LanguageSection section;
    ASSERT_TRUE(load(section, w.data()));
    EXPECT_TRUE(g_fatals.empty());
    EXPECT_EQ(text(section.getStr(0)), u"hi");
    EXPECT_EQ(count(log(), "Ignoring Unexpected FORM or CHUNK."), 2u);

    // Four zero bytes end the reading, keeping what was read.
    kvtest::IffWriter z;
    z.beginForm("DATA").beginForm("LANG");
    z.beginChunk("INFO").string("enu").int32(1).int32(0).string("s").int32(0).int32(1).endChunk();
    // The zeros stand where the next block's header would be. The load still succeeds, since INFO
    // and TEXT were complete by then.
    z.chunk("TEXT", std::string("hi\0", 3)).bytes(std::string(8, '\0'));
    z.endForm().endForm();
    LanguageSection cut;
    ASSERT_TRUE(load(cut, z.data()));
    EXPECT_EQ(text(cut.getStr(0)), u"hi");
    EXPECT_NE(log().find("Very Strange Error. Maybe Premature EOF?"), std::string::npos);
}

TEST_F(LanguageSectionTest, GetStrLogsBadNumbersUnlessQuiet) {
    kvtest::LanguageSectionContent content;
    content.name = "s";
    content.strings = {u"a", u"b"};
    LanguageSection section;
    ASSERT_TRUE(load(section, kvtest::writeLanguageSection(content)));
    EXPECT_EQ(section.getStr(2, true), nullptr);
    EXPECT_EQ(section.getStr(-1, true), nullptr);
    // Has to be checked before the call that is not quiet, because the report only grows.
    EXPECT_EQ(log().find("out of range"), std::string::npos);
    // One loud call leaves two messages: the number is outside 0-1, and the string is therefore
    // null.
    EXPECT_EQ(section.getStr(2, false), nullptr);
    const std::string logged = log();
    EXPECT_NE(logged.find("Function:LanguageSection::getStr: given string number (2) out of range (0-1)"), std::string::npos);
    EXPECT_NE(logged.find("LanguageSection::getStr:string number (2) is NULL !"), std::string::npos);

    // Without TEXT every string is missing.
    content.writeText = false;
    LanguageSection empty;
    ASSERT_TRUE(load(empty, kvtest::writeLanguageSection(content)));
    // Number 1 lies within the count of 2, so here the string is null without being out of range.
    EXPECT_EQ(empty.getStr(1, false), nullptr);
    // No earlier getStr call in this test asks for number 1, and the messages about number 2 do
    // not match this text.
    EXPECT_EQ(count(log(), "string number (1) is NULL !"), 2u);
}

TEST_F(LanguageSectionTest, StringForFrame) {
    kvtest::LanguageSectionContent content;
    content.name = "intro";
    content.strings = {u"first", u"second", u"overlap"};
    content.times = {{0, 10}, {20, 30}, {25, 40}};
    LanguageSection section;
    ASSERT_TRUE(load(section, kvtest::writeLanguageSection(content)));
    struct Case {
        int frame;
        int index;
    };
    // Both ends of a time span belong to it, so frames 0 and 10 show string 0 and frame 11 falls
    // into the gap. Frame 27 lies in 20-30 and in 25-40, and the earlier string wins; from 31 on
    // only string 2 is left.
    const Case cases[] = {{0, 0}, {10, 0}, {11, -1}, {20, 1}, {27, 1}, {31, 2}, {40, 2}, {41, -1}, {-5, -1}};
    for (const Case& c : cases) {
        // Starts at a value that is no valid result, so a call that fails to write -1 is noticed.
        int index = 99;
        const CUnicodeString* s = section.getStrForFrame(c.frame, &index);
        EXPECT_EQ(index, c.index) << c.frame;
        EXPECT_EQ(s, c.index < 0 ? nullptr : section.getStr(c.index)) << c.frame;
    }

    content.times.clear();
    LanguageSection untimed;
    ASSERT_TRUE(load(untimed, kvtest::writeLanguageSection(content)));
    int index = 99;
    EXPECT_EQ(untimed.getStrForFrame(5, &index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_NE(log().find("Function:LanguageSection::getStrForFrame: no frame timing information"), std::string::npos);
}

}  // namespace
