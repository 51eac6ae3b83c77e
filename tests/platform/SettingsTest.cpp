/*
 * Drives the kvp::settings functions on a store file inside an isolated folder, checking both what
 * the getters return and the text of the file. The store is held in memory once read, so the tests
 * call reload() to make the next read come from the file. Some tests write the file directly or
 * lock its folder to play a second process, and the last one forks a child in which the write must
 * fail.
 */
#include "platform/Settings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <sys/file.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "support/TempDir.h"

namespace {

namespace st = kvp::settings;

const std::string kKey = "SOFTWARE\\Halvorn\\Kestravel Online\\1.0";

// The store in memory is shared by the whole process, so it is dropped before and after each test.
// iso_ outlives TearDown, so the last reload still runs with the isolated folder in place.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { st::reload(); }
    void TearDown() override { st::reload(); }
    // Lists temporary files too, if one is left behind. The folder must exist or the iterator
    // throws, so a value has to be stored first.
    std::vector<std::string> filesInStore() {
        std::vector<std::string> names;
        for (auto& e : std::filesystem::directory_iterator(iso_.file("config/kestravel")))
            names.push_back(e.path().filename().string());
        return names;
    }
    kvtest::IsolatedProcess iso_;
};

TEST_F(SettingsTest, ValuesSurviveTheFileWithAwkwardCharacters) {
    EXPECT_EQ(st::storePath(), iso_.file("config/kestravel/settings.ini"));
    // These names and texts hold characters that the file format itself uses, such as the equals
    // sign, brackets and line breaks. The last one gives its length, 6, because a plain literal
    // would end at the zero byte after two characters.
    const std::pair<std::string, std::string> texts[] = {
        {"ExePath", "/games/kestravel"},
        {"Empty", ""},
        {"Equals=In[Name]", "a=b=c"},
        {";Semicolon", "[Not A Key]"},
        {"Percent", "%41%%"},
        {"Breaks", "line\nbreak\r\nand\ttab"},
        {" Spaces ", "  both ends  "},
        {"Backslash\\Name", "C:\\games\\kestravel\\"},
        {"Unicode", "\xc3\x86\xc3\x98\xc3\x85 \xe2\x9c\x93"},
        {"Controls", std::string("\x01\x7f\0end", 6)},
    };
    for (auto& [name, data] : texts) ASSERT_TRUE(st::setString(kKey, name, data)) << name;
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[size_t(i)] = uint8_t(i);
    ASSERT_TRUE(st::setBytes(kKey, "Blob", all));
    ASSERT_TRUE(st::setBytes(kKey, "NoBytes", {}));
    ASSERT_TRUE(st::setNumber(kKey, "Max", 0xFFFFFFFFu));
    ASSERT_TRUE(st::setNumber("Other\\Key", "Zero", 0));

    st::reload();  // everything below comes from the file
    for (auto& [name, data] : texts) {
        std::string got;
        ASSERT_TRUE(st::getString(kKey, name, got)) << name;
        EXPECT_EQ(got, data) << name;
    }
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(st::getBytes(kKey, "Blob", bytes));
    EXPECT_EQ(bytes, all);
    // The vector still holds the 256 bytes of Blob, so finding it empty shows that getBytes
    // replaces the old contents.
    ASSERT_TRUE(st::getBytes(kKey, "NoBytes", bytes));
    EXPECT_TRUE(bytes.empty());
    uint32_t n = 1;
    ASSERT_TRUE(st::getNumber(kKey, "Max", n));
    EXPECT_EQ(n, 0xFFFFFFFFu);
    ASSERT_TRUE(st::getNumber("Other\\Key", "Zero", n));
    EXPECT_EQ(n, 0u);
}

TEST_F(SettingsTest, NamesIgnoreCaseTypesAreKeptAndKeysNest) {
    ASSERT_TRUE(st::setString(kKey, "ExePath", "/a"));
    ASSERT_TRUE(st::setString("software\\halvorn\\KESTRAVEL ONLINE\\1.0", "EXEPATH", "/b"));
    std::string s;
    ASSERT_TRUE(st::getString(kKey, "exepath", s));
    EXPECT_EQ(s, "/b");
    uint32_t n;
    EXPECT_FALSE(st::getNumber(kKey, "ExePath", n)) << "a text is not a number";
    EXPECT_FALSE(st::getString(kKey, "Missing", s));
    EXPECT_TRUE(st::keyExists(kKey));
    EXPECT_TRUE(st::keyExists("SOFTWARE\\Halvorn"));
    // Keys match by whole parts between backslashes: the parent above exists without values of its
    // own, while this mere prefix of its name does not.
    EXPECT_FALSE(st::keyExists("SOFTWARE\\Halv"));
    EXPECT_FALSE(st::keyExists("Elsewhere"));
    EXPECT_TRUE(st::removeValue(kKey, "ExePath"));
    EXPECT_FALSE(st::removeValue(kKey, "ExePath"));
    st::reload();
    EXPECT_FALSE(st::getString(kKey, "ExePath", s));
    // The key outlives its last value, even in the file, since the reload came before this check.
    EXPECT_TRUE(st::keyExists(kKey));
}

TEST_F(SettingsTest, BadLinesOfAnEditedFileAreSkipped) {
    std::filesystem::create_directories(iso_.file("config/kestravel"));
    ASSERT_TRUE(kvtest::writeFile(st::storePath(),
                                  "[Key]\r\nGood=s:yes\r\nNoType=plain\nBadHex=b:0g\nBadNumber=n:99999999999\n"
                                  "[Unclosed\nOrphan=s:lost\n[Key]\nLast=n:5\n"));
    // SetUp reloaded before the file was written, so the first getter reads it, and the capture
    // must already be running to get the warnings.
    testing::internal::CaptureStderr();
    std::string s;
    EXPECT_TRUE(st::getString("Key", "Good", s));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(s, "yes");
    uint32_t n = 0;
    EXPECT_TRUE(st::getNumber("Key", "Last", n));
    EXPECT_EQ(n, 5u);
    std::vector<uint8_t> b;
    EXPECT_FALSE(st::getBytes("Key", "BadHex", b));
    EXPECT_FALSE(st::getNumber("Key", "BadNumber", n));
    EXPECT_FALSE(st::getString("Key", "Orphan", s));
    EXPECT_NE(err.find(":3:"), std::string::npos) << err;
}

// A change re-reads the file first: what another process wrote since this one read the store
// is kept, and lines that cannot be read stay as they were.
TEST_F(SettingsTest, AChangeKeepsWhatAnotherWriterAddedAndTheLinesItCannotRead) {
    ASSERT_TRUE(st::setString(kKey, "ExePath", "/games/kestravel"));
    std::string s;
    // This read puts the store in memory, so the rewrite below is news that only a fresh read of
    // the file can bring.
    ASSERT_TRUE(st::getString(kKey, "ExePath", s));
    // Another client rewrites the file meanwhile.
    ASSERT_TRUE(kvtest::writeFile(st::storePath(), "[" + kKey + "]\nExePath=s:/games/kestravel\nHWProfile=n:7\n"
                                  "NoType plain words\n[Unclosed\nOrphan=s:lost\n[Other]\nKept=s:yes\n"));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(st::setString(kKey, "InstCDPath", "/media/disc"));
    testing::internal::GetCapturedStderr();
    const std::string file = kvtest::readFile(st::storePath());
    for (const char* line : {"HWProfile=n:7\n", "NoType plain words\n", "[Unclosed\n", "Orphan=s:lost\n", "Kept=s:yes\n",
                             "InstCDPath=s:/media/disc\n", "ExePath=s:/games/kestravel\n"})
        EXPECT_NE(file.find(line), std::string::npos) << line << " is lost from:\n" << file;
    EXPECT_LT(file.find("[" + kKey + "]"), file.find("NoType plain words")) << "the line stays under its key";
    uint32_t n = 0;
    EXPECT_TRUE(st::getNumber(kKey, "HWProfile", n));
    EXPECT_EQ(n, 7u);
    EXPECT_TRUE(st::removeValue("Other", "Kept"));
    EXPECT_NE(kvtest::readFile(st::storePath()).find("InstCDPath=s:/media/disc\n"), std::string::npos);
}

// Changes wait for the lock that every client process takes on the store's folder.
TEST_F(SettingsTest, AChangeWaitsForTheLockOfAnotherWriter) {
    ASSERT_TRUE(st::setString(kKey, "First", "1"));
    // flock belongs to the open file description, so a lock taken through this descriptor also
    // holds off the writer thread of the same process, which opens the folder for itself.
    const int folder = open(iso_.file("config/kestravel").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    ASSERT_EQ(flock(folder, LOCK_EX), 0);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        EXPECT_TRUE(st::setString(kKey, "Second", "2"));
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(done.load()) << "the change did not wait for the lock";
    // What the other writer wrote while it held the lock is kept.
    ASSERT_TRUE(kvtest::writeFile(st::storePath(), kvtest::readFile(st::storePath()) + "Third=s:3\n"));
    // Unlocking comes after the write: the waiting change must read the file once it has the lock,
    // or Third would be lost.
    flock(folder, LOCK_UN);
    writer.join();
    close(folder);
    EXPECT_TRUE(done.load());
    const std::string file = kvtest::readFile(st::storePath());
    EXPECT_NE(file.find("Second=s:2"), std::string::npos) << file;
    EXPECT_NE(file.find("Third=s:3"), std::string::npos) << file;
}

// Every write goes to a temporary file renamed over the store: a write that fails half-way
// leaves the old store whole and no temporary file behind.
TEST_F(SettingsTest, AFailedWriteLeavesTheOldFileWhole) {
    ASSERT_TRUE(st::setString(kKey, "ExePath", "/games/kestravel"));
    std::string before = kvtest::readFile(st::storePath());
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(filesInStore(), std::vector<std::string>{"settings.ini"});

    // The limit is set in a child because a lowered hard limit cannot normally be raised again and
    // would hamper later tests.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Files of this process may not grow past a few hundred bytes.
        signal(SIGXFSZ, SIG_IGN);
        // The 4000-byte value cannot fit in 300 bytes. With SIGXFSZ ignored, the write returns an
        // error instead of the signal ending the child.
        rlimit lim{300, 300};
        setrlimit(RLIMIT_FSIZE, &lim);
        bool ok = st::setString(kKey, "Large", std::string(4000, 'x'));
        std::string s;
        bool unchanged = !st::getString(kKey, "Large", s);  // a failed write changes nothing in memory
        // _exit skips destructors and exit handlers, so the child neither cleans up the parent's
        // fixture nor runs further tests.
        _exit(!ok && unchanged ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write did not fail as it should";
    EXPECT_EQ(kvtest::readFile(st::storePath()), before);
    EXPECT_EQ(filesInStore(), std::vector<std::string>{"settings.ini"});
}

}  // namespace
