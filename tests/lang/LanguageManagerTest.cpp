/*
 * Checks how LanguageManager picks the user's language, loads string sections from files, caches
 * them, falls back to English and fills arguments into texts. The manager is static, so a test
 * first writes its files into a private directory, then calls startup, which reads the
 * configuration and the language codes and pre-loads sections. After that the tests watch the
 * returned texts, the counts of cached and missing sections, and the log. Deleting or rewriting a
 * file between two lookups is the usual way to tell a cached answer from a new read. Fatal reports
 * are collected in a shared list, as an ordinary missing text must not cause one.
 */
#include "src/LanguageManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/FileManager.h"
#include "app/KVReport.h"
#include "net/LanguageTranslationServer.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "src/LanguageSection.h"
#include "support/FatalRecorder.h"
#include "support/IffWriter.h"
#include "support/LanguageFileWriter.h"
#include "support/TempDir.h"

namespace {

std::vector<std::string>& g_fatals = kvtest::recordedFatals();
using kvtest::recordFatal;

// Widens byte by byte, which is right for the plain ASCII used in these tests but does not decode
// UTF-8.
std::u16string u16(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

// Anything outside ASCII becomes '?', so a comparison made through this function cannot tell two
// such characters apart.
std::string narrow(const std::u16string& s) {
    std::string out;
    for (char16_t u : s)
        out += u < 128 ? static_cast<char>(u) : '?';
    return out;
}

// A null buffer gets its own text, so a failed test shows it apart from an empty string, and no
// string is built from a null pointer.
std::string narrow(const CUnicodeString& s) {
    return s.GetBuffer() ? narrow(std::u16string(s.GetBuffer(), static_cast<size_t>(s.GetLength()))) : "<null>";
}

// Moves on by one character after a match, so overlapping matches count too: "aa" occurs twice in
// "aaa".
size_t count(const std::string& hay, const std::string& needle) {
    size_t n = 0;
    for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1))
        ++n;
    return n;
}

// Isolates the process-wide state the manager depends on: locale variables, settings, reports and
// the install directory. LanguageManager::startup is left to each test, because the files it reads
// have to be written first.
class LanguageManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* v = std::getenv(name);
            // An unset variable is stored as an empty string, and TearDown unsets whatever was
            // stored empty.
            saved.emplace_back(name, v ? v : "");
            unsetenv(name);
        }
        // The locale can decide the language, so it is pinned here; with "C" and no configured
        // code the result is English on any machine.
        setenv("LC_ALL", "C", 1);
        ASSERT_TRUE(kvp::start("headless"));
        KVReport::resetForTest();
        KVReport::startup();
        KVReport::setFatalHook(recordFatal);
        g_fatals.clear();
        // The path points into the test's own directory and is stored before FileManager starts,
        // so files are looked up where put() writes them.
        ASSERT_TRUE(kvp::settings::setString(FileManager::INSTALL_KEY, "ExePath", process.file("kvclient")));
        FileManager::startup();
    }
    // Shuts down in the reverse of the starting order, with the environment restored last. A test
    // may already have shut the manager down itself, so a second shutdown has to do no harm.
    void TearDown() override {
        LanguageManager::shutdown();
        FileManager::shutdown();
        KVReport::setFatalHook(nullptr);
        KVReport::resetForTest();
        kvp::stop();
        for (const auto& [name, value] : saved) {
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
    }
    std::string log() { return kvtest::readFile(process.file(KVReport::currentFileName())); }
    // Creates missing folders, so names such as "language/x.enu" work. A failed ASSERT here
    // returns from this helper alone; the test goes on, marked as failed.
    void put(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = process.file(name);
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(kvtest::writeFile(path.string(), bytes));
    }
    // Removing a file that does not exist is no error, which lets a test clear a name without
    // knowing whether it was written.
    void remove(const std::string& name) { std::filesystem::remove(process.file(name)); }
    // A section file whose strings are "<prefix><i>".
    void putNumbered(const std::string& file, const std::string& code, int n, const std::string& prefix) {
        kvtest::LanguageSectionContent content;
        content.code = code;
        content.name = file;
        for (int i = 0; i < n; ++i)
            content.strings.push_back(u16(prefix + std::to_string(i)));
        // The language code is the file's extension, as in "cliloc-1.enu", and is stored inside
        // the file too.
        put(file + "." + code, kvtest::writeLanguageSection(content));
    }
    // Holds no English record, so tests that end up with "enu" also show that English exists
    // without one. The '?' given as the French number is deliberate: it has to read back as 0.
    void putCodes() {
        put("langcode.iff", kvtest::writeLanguageCodes({{"deu", 7, "German", "Germany"},
                                                       {"fra", '?', "French", "France"},
                                                       {"jpn", 17, "Japanese", "Japan"}}));
    }

    kvtest::IsolatedProcess process;
    // Names and former values of the locale variables, filled by SetUp and used by TearDown.
    std::vector<std::pair<std::string, std::string>> saved;
};

// From 1000000 on, thousands choose the file and the rest the string: 1012345 less 1000000 is
// 12345, so file "cliloc12", string 345. Numbers 500000 to 500999 belong to "cliloc-1". Below that
// the number is refused, and INT32_MIN is included because subtracting a base from it would
// overflow.
TEST_F(LanguageManagerTest, MessageNumbersSelectFileAndString) {
    putNumbered("cliloc-1", "enu", 1000, "a");
    putNumbered("cliloc00", "enu", 1000, "b");
    putNumbered("cliloc12", "enu", 1000, "c");
    LanguageManager::startup();
    struct Case {
        int number;
        const char* expected;
    };
    const Case cases[] = {
        {500000, "a0"},
        {500999, "a999"},
        {1000000, "b0"},
        {1000999, "b999"},
        {1000000 + 12 * 1000 + 345, "c345"},
        {499999, "Error (TID): Line number less than zero : 499999"},
        {-7, "Error (TID): Line number less than zero : -7"},
        {INT32_MIN, "Error (TID): Line number less than zero : -2147483648"},
        {501000, "Error (TID): Null string : 501000"},
        {1001000, "Error (TID): Null string : 1001000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(narrow(LanguageManager::getTextById(c.number)), c.expected) << c.number;
    // One section per file: "cliloc01" is remembered as missing, not cached.
    EXPECT_EQ(LanguageManager::getCachedSectionCount(), 3);
    EXPECT_TRUE(g_fatals.empty());
}

// A string of 1023 units is returned and one of 1024 is refused. Keys take the place of the
// position: the third string answers to 123 and 124, so 500124 finds it, while its index 2 finds
// nothing.
TEST_F(LanguageManagerTest, KeysAndLongStrings) {
    kvtest::LanguageSectionContent content;
    content.name = "cliloc-1";
    content.strings = {std::u16string(1023, u'x'), std::u16string(1024, u'y'), u"keyed"};
    content.keys = {{0, {0}}, {1, {1}}, {2, {123, 124}}};
    put("cliloc-1.enu", kvtest::writeLanguageSection(content));
    LanguageManager::startup();
    EXPECT_EQ(LanguageManager::getTextById(500000).GetLength(), 1023);
    EXPECT_EQ(narrow(LanguageManager::getTextById(500001)), "Error (TID): String too Long : 500001");
    EXPECT_EQ(narrow(LanguageManager::getTextById(500124)), "keyed");
    EXPECT_EQ(narrow(LanguageManager::getTextById(500002)), "Error (TID): Null string : 500002");
}

// The user's language is German, but there is only an English file, so the English section serves
// the lookup.
TEST_F(LanguageManagerTest, EnglishFallbackIsLoadedOnceAndCached) {
    putCodes();
    putNumbered("cliloc-1", "enu", 10, "en");
    put("kv.cfg", "UserLanguageCodeString=deu\r\n");
    LanguageManager::startup();
    ASSERT_STREQ(LanguageManager::getUserLanguageCodeString(), "deu");
    EXPECT_EQ(narrow(LanguageManager::getTextById(500003)), "en3");
    EXPECT_EQ(LanguageManager::getCachedSectionCount(), 1);
    // With the file gone, the next text can come only from the cache.
    remove("cliloc-1.enu");
    EXPECT_EQ(narrow(LanguageManager::getTextById(500004)), "en4");
    EXPECT_EQ(LanguageManager::getCachedSectionCount(), 1);
    // Asking for German hands back the English section, so a caller that cares must look at the
    // section's own language code.
    LanguageSection* section = LanguageManager::loadSection("cliloc-1", LanguageManager::findLanguage("deu"), "cliloc-1");
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->getLanguageCode(), "enu");
    EXPECT_EQ(LanguageManager::getCachedSectionCount(), 1);
}

// The fallback works for single strings too. The German section has two, so index 1 is German and
// index 5 comes from English. Both sections share a name and are cached side by side, so the
// language is part of what identifies an entry.
TEST_F(LanguageManagerTest, MissingStringInTheUserLanguageComesFromEnglish) {
    putCodes();
    putNumbered("cliloc-1", "enu", 10, "en");
    put("language/cliloc-1.deu", [] {
        kvtest::LanguageSectionContent content;
        content.code = "deu";
        content.name = "cliloc-1";
        content.strings = {u"de0", u"de1"};
        return kvtest::writeLanguageSection(content);
    }());
    put("kv.cfg", "UserLanguageCodeString=deu\r\n");
    LanguageManager::startup();
    EXPECT_EQ(narrow(LanguageManager::getTextById(500001)), "de1");
    EXPECT_EQ(narrow(LanguageManager::getTextById(500005)), "en5");
    EXPECT_EQ(LanguageManager::getCachedSectionCount(), 2);
    EXPECT_EQ(narrow(LanguageManager::getTextById(500006)), "en6");
    EXPECT_EQ(LanguageManager::getCachedSectionCount(), 2);
}

// A miss is remembered so that repeated lookups do not search the disk or fill the log each time.
// Number 1500000 less 1000000, divided by 1000, gives section 500.
TEST_F(LanguageManagerTest, MissingSectionIsRememberedUntilAForcedLoad) {
    LanguageManager::startup();
    // Startup's own pre-loading already leaves some misses, so the test compares with this
    // starting value.
    const int missingAfterStart = LanguageManager::getMissingSectionCount();
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(narrow(LanguageManager::getTextById(1500000 + i)), "Error (TID): Null string : " + std::to_string(1500000 + i));
    // Fifty lookups in the same absent section add one entry, and one line in the log.
    EXPECT_EQ(LanguageManager::getMissingSectionCount(), missingAfterStart + 1);
    EXPECT_EQ(count(log(), "LanguageSection::load: cannot load from file 'cliloc500'"), 1u);

    // Arriving later, the file is not looked for again ...
    putNumbered("cliloc500", "enu", 5, "late");
    EXPECT_EQ(narrow(LanguageManager::getTextById(1500001)), "Error (TID): Null string : 1500001");
    // ... until a forced load.
    ASSERT_NE(LanguageManager::loadSection("cliloc500", LanguageManager::findLanguage("enu"), "cliloc500", true), nullptr);
    EXPECT_EQ(narrow(LanguageManager::getTextById(1500001)), "late1");
    EXPECT_TRUE(g_fatals.empty());
}

// An ordinary load returns what is cached even after the file has changed; a forced one reads the
// file again and takes the old entry's place, so the count stays at 1.
TEST_F(LanguageManagerTest, ForcedLoadReplacesTheCachedSection) {
    putNumbered("intro", "enu", 2, "old");
    LanguageManager::startup();
    ASSERT_EQ(LanguageManager::getCachedSectionCount(), 1);  // pre-loaded
    putNumbered("intro", "enu", 2, "new");
    LanguageSection* cached = LanguageManager::loadSection("intro", nullptr, "intro");
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(narrow(*cached->getStr(1)), "old1");
    // The section name differs in case from the cached one and must still replace it. The first
    // argument keeps the spelling on disk, as a file system may tell the cases apart. The pointer
    // in "cached" is not used from here on, since its section has been replaced.
    LanguageSection* fresh = LanguageManager::loadSection("intro", nullptr, "INTRO", true);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(narrow(*fresh->getStr(1)), "new1");
    EXPECT_EQ(LanguageManager::getCachedSectionCount(), 1);
    // A null language and the user's own language record lead to the same entry.
    EXPECT_EQ(LanguageManager::loadSection("INTRO", LanguageManager::getUserLanguageCode(), "intro"), fresh);
}

// The name stored in the file need not be the name it was asked for by. If the section were filed
// under its inner name alone, each lookup of "cliloc-1" would miss the cache and read the file
// again.
TEST_F(LanguageManagerTest, ASectionNamedOtherwiseInsideIsReadOnce) {
    kvtest::LanguageSectionContent content;
    content.name = "messages";  // not the file's name
    content.strings = {u"zero", u"one"};
    put("cliloc-1.enu", kvtest::writeLanguageSection(content));
    LanguageManager::startup();
    EXPECT_EQ(narrow(LanguageManager::getTextById(500001)), "one");
    remove("cliloc-1.enu");
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(narrow(LanguageManager::getTextById(500000)), "zero");
    EXPECT_EQ(LanguageManager::getCachedSectionCount(), 1);
    // Its own name finds it as well; a forced load drops it under both.
    LanguageSection* section = LanguageManager::loadSection("cliloc-1", nullptr, "messages");
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(LanguageManager::loadSection("cliloc-1", nullptr, "cliloc-1"), section);
    // The file is already deleted, so the forced load has nothing to read and returns null. The
    // old section is still dropped first, under both names, and the lookup below finds no text.
    EXPECT_EQ(LanguageManager::loadSection("cliloc-1", nullptr, "messages", true), nullptr);
    EXPECT_EQ(LanguageManager::getCachedSectionCount(), 0);
    EXPECT_EQ(narrow(LanguageManager::getTextById(500000)), "Error (TID): Null string : 500000");
}

// The last argument turns a miss into a fatal report. The null language is reported as "enu", the
// user's language at this point.
TEST_F(LanguageManagerTest, ReportFlagMakesAMissingSectionFatal) {
    LanguageManager::startup();
    EXPECT_EQ(LanguageManager::loadSection("nofile", nullptr, "nofile", false, true), nullptr);
    ASSERT_EQ(g_fatals.size(), 1u);
    EXPECT_NE(g_fatals[0].find("LanguageManager::loadSection: no section <nofile> found for language <enu> in file <nofile>."),
              std::string::npos)
        << g_fatals[0];
    // Also when the miss is already remembered.
    EXPECT_EQ(LanguageManager::loadSection("nofile", nullptr, "nofile", false, true), nullptr);
    EXPECT_EQ(g_fatals.size(), 2u);
}

// Arguments are split at tabs and numbered from 1. A label after the number, as in ~1_NAME~, is
// ignored, and ~#n~ inserts the text of message n. An argument that is out of range replaces the
// whole text with an error.
TEST_F(LanguageManagerTest, FormatText) {
    putNumbered("cliloc00", "enu", 3, "msg");
    LanguageManager::startup();
    struct Case {
        std::u16string text;
        const char16_t* arguments;
        std::u16string expected;
    };
    const std::u16string longText = std::u16string(1500, u'.') + u"~1~";
    // An empty argument between two tabs counts, but a trailing tab does not start another one, so
    // "a\t" has no argument 2. Null or empty arguments leave the text untouched. A token that is
    // never closed runs to the end of the text, so " and more" disappears.
    const Case cases[] = {
        {u"~1_NAME~ gives ~2_ITEM~.", u"Bob\ta sword", u"Bob gives a sword."},
        {u"~3~", u"Bob\ta sword", u"Error (TID): Token Out of Range : 3 : 500123"},
        {u"[~#1000002~]", u"x", u"[msg2]"},
        {u"~2~", u"a\t", u"Error (TID): Token Out of Range : 2 : 500123"},
        {u"~2~|~3~", u"a\t\tc", u"|c"},
        {u"~1~", nullptr, u"~1~"},
        {u"~1~", u"", u"~1~"},
        {u"a\\~b ~1~", u"x", u"a\\~b x"},
        {u"see ~1 and more", u"x", u"see x"},
        {u"~#499999~", u"x", u"Error (TID): Token Out of Range : 499999 : 500123"},
        {u"~#2000000~", u"x", u"Error (TID): Token Out of Range : 2000000 : 500123"},
        {u"~0~", u"x", u"Error (TID): Token Out of Range : 0 : 500123"},
        {u"~-1~", u"x", u"Error (TID): Token Out of Range : -1 : 500123"},
        {u"~1~", u"~2~\tz", u"~2~"},  // arguments are not expanded again
        {longText, u"end", std::u16string(1500, u'.') + u"end"},
    };
    for (const Case& c : cases) {
        // formatText changes its text in place, so each case needs its own copy.
        CUnicodeString text(c.text.c_str());
        // No message 500123 is loaded; the number shows up in the expected error texts.
        LanguageManager::formatText(text, c.arguments, 500123);
        EXPECT_EQ(narrow(text), narrow(c.expected)) << narrow(c.text);
    }
}

// A configured code is considered before the locale, and its first three letters count: "FRAnce"
// gives "FRA", which finds the record "fra" regardless of case. An unknown configured code leads
// to English with a warning, not to the locale's language.
TEST_F(LanguageManagerTest, ChoosesTheUserLanguage) {
    struct Case {
        bool codes;
        const char* configured;
        const char* locale;
        const char* expectedCode;
        const char* expectedName;
        bool unsupportedWarning;
    };
    const Case cases[] = {
        {false, "", "C", "enu", "English", false},
        {false, "", "de_DE.UTF-8", "enu", "English", true},
        {true, "", "de_DE.UTF-8", "deu", "German", false},
        {true, "FRAnce", "de_DE.UTF-8", "FRA", "French", false},
        {true, "xyz", "ja_JP", "enu", "English", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.configured) + "/" + c.locale);
        // Files left by the case before would otherwise decide this one.
        remove("langcode.iff");
        if (c.codes)
            putCodes();
        setenv("LC_ALL", c.locale, 1);
        // The log keeps growing over all cases, so a warning is detected by comparing the count
        // before and after startup.
        const size_t warningsBefore = count(log(), "not supported by the Translation Server");
        remove("kv.cfg");
        if (*c.configured)
            put("kv.cfg", std::string("Music=off\r\nUserLanguageCodeString=") + c.configured + "\r\n");
        LanguageManager::startup();
        EXPECT_TRUE(LanguageManager::isStarted());
        EXPECT_STREQ(LanguageManager::getUserLanguageCodeString(), c.expectedCode);
        EXPECT_STREQ(LanguageManager::getLanguageName(), c.expectedName);
        ASSERT_NE(LanguageManager::getUserLanguageCode(), nullptr);
        // The string keeps the case the user configured, while the record keeps that of the code
        // file, so the two are compared without regard to case.
        EXPECT_STRCASEEQ(LanguageManager::getUserLanguageCode()->code, c.expectedCode);
        EXPECT_STREQ(LanguageTranslationServer::getUserLanguageCode(), c.expectedCode);
        EXPECT_EQ(count(log(), "not supported by the Translation Server") > warningsBefore, c.unsupportedWarning);
        EXPECT_NE(log().find(std::string("LanguageManager::startup: user language set to '") + c.expectedCode + "'."),
                  std::string::npos);
        // Each case starts and stops the manager, which shows that it can be started again and
        // that stopping clears the user's language.
        LanguageManager::shutdown();
        EXPECT_FALSE(LanguageManager::isStarted());
        EXPECT_EQ(LanguageManager::getUserLanguageCode(), nullptr);
    }
    EXPECT_TRUE(g_fatals.empty());
}

TEST_F(LanguageManagerTest, LanguageRecordsAndIds) {
    putCodes();
    setenv("LC_ALL", "de_AT", 1);  // no record "dea": the warning, then English
    LanguageManager::startup();
    EXPECT_STREQ(LanguageManager::getUserLanguageCodeString(), "enu");
    // A null code and an unknown one give the same number, while a known code whose number is not
    // usable gives 0. Codes match regardless of case.
    EXPECT_EQ(LanguageManager::getLanguageId(nullptr), 101);
    EXPECT_EQ(LanguageManager::getLanguageId("DEU"), 7);
    EXPECT_EQ(LanguageManager::getLanguageId("fra"), 0);  // '?' in the file
    EXPECT_EQ(LanguageManager::getLanguageId("zzz"), 101);
    EXPECT_STREQ(LanguageManager::getDefaultFileExtension(), "enu");
    const LanguageCode* jpn = LanguageManager::findLanguage("JPN");
    ASSERT_NE(jpn, nullptr);
    EXPECT_EQ(jpn->name, "Japanese");
    EXPECT_EQ(jpn->country, "Japan");
}

// Unknown blocks and an oversized record are skipped one at a time, without ending the load. "kor"
// stands last, so finding it proves that the reader was back in step after each skip.
TEST_F(LanguageManagerTest, OddBlocksInTheCodeFileArePassedOver) {
    kvtest::IffWriter w;
    w.beginForm("DATA").beginForm("LANG").beginForm("WIN3");
    w.beginForm("XTRA").chunk("JUNK", "1").endForm();
    w.chunk("NOTE", "hello");
    w.beginChunk("CODE").string("big").int32(3).string(std::string(1100, 'n')).string("c").endChunk();
    w.beginChunk("CODE").string("kor").int32(18).string("Korean").string("Korea").endChunk();
    w.endForm().endForm().endForm();
    // The "language" folder's file comes first.
    put("language/langcode.iff", w.data());
    put("langcode.iff", kvtest::writeLanguageCodes({{"deu", 7, "German", "Germany"}}));
    LanguageManager::startup();
    EXPECT_NE(LanguageManager::findLanguage("kor"), nullptr);
    EXPECT_EQ(LanguageManager::findLanguage("big"), nullptr);
    // German is listed in the second file alone; finding no record shows that the two files are
    // not merged.
    EXPECT_EQ(LanguageManager::findLanguage("deu"), nullptr);
    const std::string text = log();
    EXPECT_EQ(count(text, "Ignoring Unexpected FORM or CHUNK."), 2u);
    EXPECT_EQ(count(text, "Ignoring Unusually large CHUNK CODE."), 1u);
    EXPECT_NE(text.find("LanguageManager::loadLanguageCodes: loaded language codes."), std::string::npos);
    EXPECT_TRUE(g_fatals.empty());
}

// A long code is dropped, not cut: "ptbr" must not turn up as "ptb", and "enub" must not pass for
// English. The valid record stands between the two bad ones, so loading has to go on after a skip.
TEST_F(LanguageManagerTest, ACodeLongerThanThreeLettersIsSkippedWithAWarning) {
    put("langcode.iff", kvtest::writeLanguageCodes({{"ptbr", 40, "Portuguese", "Brazil"},
                                                   {"deu", 7, "German", "Germany"},
                                                   {"enub", 1, "English", "Somewhere"}}));
    setenv("LC_ALL", "de_DE", 1);
    LanguageManager::startup();
    EXPECT_TRUE(g_fatals.empty());
    EXPECT_STREQ(LanguageManager::getUserLanguageCodeString(), "deu");
    EXPECT_EQ(LanguageManager::getLanguageId("deu"), 7);
    EXPECT_EQ(LanguageManager::findLanguage("ptb"), nullptr);
    const std::string text = log();
    EXPECT_NE(text.find("skipping language code 'ptbr': longer than three letters."), std::string::npos);
    EXPECT_NE(text.find("skipping language code 'enub'"), std::string::npos);
    EXPECT_NE(text.find("LanguageManager::loadLanguageCodes: loaded language codes."), std::string::npos);
}

TEST_F(LanguageManagerTest, StartupPreloadsAndShutdownForgetsEverything) {
    putNumbered("intro", "enu", 2, "i");
    putNumbered("chat", "enu", 2, "c");
    put("language/skilname.enu", [] {
        kvtest::LanguageSectionContent content;
        content.name = "skilname";
        content.strings = {u"Alchemy"};
        return kvtest::writeLanguageSection(content);
    }());
    // Enabled before startup, because the translation server is installed and told the user's
    // language while the manager starts.
    LanguageTranslationServer::enable();
    LanguageManager::startup();
    // Three sections found and eight missed: startup tries eleven names here, and one of the three
    // found lies in the "language" folder.
    EXPECT_EQ(LanguageManager::getCachedSectionCount(), 3);
    EXPECT_EQ(LanguageManager::getMissingSectionCount(), 8);
    EXPECT_TRUE(LanguageTranslationServer::isInstalled());
    EXPECT_STREQ(LanguageTranslationServer::getTranslatorName(), "Systran");
    EXPECT_EQ(LanguageTranslationServer::getPort(), 28888);
    EXPECT_STREQ(LanguageTranslationServer::getUserLanguageCode(), "enu");
    remove("intro.enu");
    // Still answered from the cache although the file is gone; the lower count after the restart
    // shows that shutdown really emptied it.
    ASSERT_NE(LanguageManager::loadSection("intro", nullptr, "intro"), nullptr);

    LanguageManager::shutdown();
    EXPECT_FALSE(LanguageTranslationServer::isInstalled());
    EXPECT_STREQ(LanguageTranslationServer::getUserLanguageCode(), "");
    EXPECT_EQ(LanguageManager::getCachedSectionCount(), 0);
    EXPECT_EQ(LanguageManager::getMissingSectionCount(), 0);

    LanguageManager::startup();
    EXPECT_EQ(LanguageManager::getCachedSectionCount(), 2);  // intro is gone now
    EXPECT_NE(log().find("LanguageManager::preLoad: user language set to 'enu'."), std::string::npos);
}

}  // namespace
