/*
 * Exercises the file layer against a temporary installation: how names are resolved over the
 * search paths, how the table of known files is shared and reused, and which failures are fatal
 * and which only logged. A test puts files into the install folders, opens them through the layer,
 * then reads back the contents, the table entry and the log. Fatal errors go to a recording hook
 * instead of ending the process, so tests can check the value a call returns after one. The
 * layer's state is static, so the fixture must shut it down after each test.
 */
#include "app/FileManager.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/KVReport.h"
#include "app/MemoryManager.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "support/FatalRecorder.h"
#include "support/TempInstall.h"

namespace {

// Refers to the list that recordFatal fills. SetUp empties it, so an index into it counts from the
// start of the current test unless the test clears it again.
std::vector<std::string>& g_fatals = kvtest::recordedFatals();
using kvtest::recordFatal;

// Reads from the stream's current position to its end. It calls std::fread directly, so these
// reads do not show up in the layer's numReads.
std::string readAll(std::FILE* f) {
    std::string s;
    char buf[256];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    return s;
}

// Looks a name up in the table without opening it. A name that is not there gives a default
// OpenFileInfo, so a test that must tell the two apart has to use findOpenFile.
FileManager::OpenFileInfo infoFor(const char* name) {
    FileManager::OpenFileInfo info;
    const int index = FileManager::findOpenFile(name);
    if (index >= 0) FileManager::getOpenFileInfo(index, info);
    return info;
}

// Counts matches by stepping one character past each hit, so overlapping ones count too: "aa"
// occurs twice in "aaa".
size_t count(const std::string& hay, const std::string& needle) {
    size_t n = 0;
    for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
    return n;
}

// Gives each test a temporary install, a running headless platform and a fatal hook that returns.
// The install is a member, so it exists before SetUp starts the platform and is removed only after
// TearDown has stopped it.
class FileManagerTest : public ::testing::Test {
protected:
    explicit FileManagerTest(bool withDisc = true) : install(withDisc) {}

    void SetUp() override {
        ASSERT_TRUE(kvp::start("headless"));
        KVReport::resetForTest();
        KVReport::setFatalHook(recordFatal);
        g_fatals.clear();
    }
    void TearDown() override {
        // Streams are closed before the shutdown, because afterwards the layer no longer knows
        // them and close would leave them open.
        for (std::FILE* f : opened) FileManager::close(f);
        FileManager::shutdown();
        KVReport::resetForTest();
        KVReport::setFatalHook(nullptr);
        kvp::stop();
    }
    // Opens through the layer and closes at the end of the test.
    std::FILE* keep(std::FILE* f) {
        if (f != nullptr) opened.push_back(f);
        return f;
    }
    // Must be called for a kept stream that the test closes itself; otherwise TearDown would pass
    // the dead pointer to close a second time.
    void forget(std::FILE* f) { std::erase(opened, f); }
    // Opens, reads and closes in one go, so each call adds one to timesOpened and leaves no stream
    // open. A file that cannot be opened gives "<missing>", which keeps it apart from an empty
    // file.
    std::string contentsOf(const char* name) {
        std::FILE* f = FileManager::open(name, "rb");
        if (f == nullptr) return "<missing>";
        std::string s = readAll(f);
        FileManager::close(f);
        return s;
    }
    // Reads the whole report file anew on each call, so a text found here may come from any
    // earlier step of the same test.
    static std::string log() { return kvtest::readFile(KVReport::currentFileName()); }

    kvtest::TempInstall install;
    std::vector<std::FILE*> opened;
};

// The same fixture with an install that has no disc, so the disc folders drop out of the search
// paths.
class FileManagerNoDiscTest : public FileManagerTest {
protected:
    FileManagerNoDiscTest() : FileManagerTest(false) {}
};

TEST_F(FileManagerTest, StartupBuildsTheStandardSearchPathsInOrder) {
    FileManager::startup();
    EXPECT_STREQ(FileManager::getHDPath(), install.hdPath().c_str());
    EXPECT_STREQ(FileManager::getCDPath(), install.cdClientPath().c_str());
    // The main folders come before both tutorial folders, so a file in the hard disk or disc
    // folder hides one of the same name in a tutorial folder.
    const std::vector<std::string> expected = {install.hdPath(), install.cdClientPath(), install.hdPath() + "tutorial/",
                                               install.cdClientPath() + "tutorial/"};
    ASSERT_EQ(FileManager::getSearchPathCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(FileManager::getSearchPath(i), expected[static_cast<size_t>(i)]);
    EXPECT_TRUE(g_fatals.empty());
}

TEST_F(FileManagerNoDiscTest, WithoutDiscTheRelativeTutorialFolderFollows) {
    FileManager::startup();
    EXPECT_STREQ(FileManager::getCDPath(), "");
    ASSERT_EQ(FileManager::getSearchPathCount(), 3);
    EXPECT_EQ(FileManager::getSearchPath(0), install.hdPath());
    EXPECT_EQ(FileManager::getSearchPath(1), install.hdPath() + "tutorial/");
    EXPECT_STREQ(FileManager::getSearchPath(2), "tutorial/");
    // A missing disc is only logged: startup goes on with an empty disc path and no fatal error.
    EXPECT_NE(log().find("FileManager::setCDPath: CDPath not set\n"), std::string::npos);
    EXPECT_TRUE(g_fatals.empty());

    // The relative entry is the working folder's tutorial folder.
    ASSERT_TRUE(kvtest::TempInstall::put(install.root(), "tutorial/intro.txt", "rel"));
    EXPECT_EQ(contentsOf("intro.txt"), "rel");
}

TEST_F(FileManagerTest, BackslashesInTheSettingsBecomeSeparators) {
    // The program name after the last backslash is dropped and the backslash turned into a slash,
    // so "sub\kvclient.exe" gives "sub/".
    kvtest::writeInstallSettings(install.hdPath() + "sub\\kvclient.exe", "");
    FileManager::startup();
    EXPECT_EQ(FileManager::getHDPath(), install.hdPath() + "sub/");
}

TEST_F(FileManagerTest, SearchOrderIsHardDiskDiscTutorialsThenAddedPaths) {
    FileManager::startup();
    const std::string added = install.root() + "/added/";
    FileManager::addSearchPath(added.c_str());
    const std::vector<std::string> folders = {install.hdPath(), install.cdClientPath(), install.hdPath() + "tutorial/",
                                              install.cdClientPath() + "tutorial/", added};
    // File i lives in folders i and later: it must come from folder i.
    for (size_t i = 0; i < folders.size(); ++i) {
        const std::string name = "file" + std::to_string(i) + ".bin";
        // With i = 2 the file is put into folders 2, 3 and 4 with the contents "from2", "from3"
        // and "from4". Reading "from2" shows that folder 2 is searched before the later ones.
        for (size_t j = i; j < folders.size(); ++j)
            ASSERT_TRUE(kvtest::TempInstall::put(folders[j], name, "from" + std::to_string(j)));
        SCOPED_TRACE(name);
        EXPECT_EQ(contentsOf(name.c_str()), "from" + std::to_string(i));
        EXPECT_EQ(infoFor(name.c_str()).actualName, folders[i] + name);
    }
}

TEST_F(FileManagerTest, ANameFoundOnDiscKeepsItsPlaceUntilRestart) {
    ASSERT_TRUE(kvtest::TempInstall::put(install.cdClientPath(), "hues.mul", "disc"));
    EXPECT_EQ(contentsOf("hues.mul"), "disc");
    // The hard disk folder is searched first, yet the new copy there is not picked up: the first
    // open stored where the name was found, and later opens go straight to that place.
    ASSERT_TRUE(kvtest::TempInstall::put(install.hdPath(), "hues.mul", "hard disk"));
    EXPECT_EQ(contentsOf("hues.mul"), "disc");
    EXPECT_EQ(infoFor("hues.mul").timesOpened, 2);

    // The shutdown drops the table. The next open starts the layer again by itself and searches
    // from the first folder, so it now finds the hard disk copy.
    FileManager::shutdown();
    EXPECT_EQ(contentsOf("hues.mul"), "hard disk");
}

TEST_F(FileManagerTest, CaseAndSeparatorVariantsShareOneEntry) {
    ASSERT_TRUE(kvtest::TempInstall::put(install.hdPath(), "language/langcode.iff", "lang"));
    ASSERT_TRUE(kvtest::TempInstall::put(install.hdPath(), "hues.mul", "hues"));
    EXPECT_EQ(contentsOf("hues.mul"), "hues");
    EXPECT_EQ(contentsOf("HUES.MUL"), "hues");
    EXPECT_EQ(contentsOf("language\\langcode.iff"), "lang");
    EXPECT_EQ(contentsOf("Language/LangCode.IFF"), "lang");
    // Four opens with four spellings make two entries, because names are compared without regard
    // to case or to the kind of separator.
    EXPECT_EQ(FileManager::getOpenFileCount(), 2);
    const auto hues = infoFor("Hues.Mul");
    // The entry keeps the spelling of the first open, while later spellings only raise its count.
    EXPECT_STREQ(hues.givenName, "hues.mul");
    EXPECT_EQ(hues.timesOpened, 2);
    EXPECT_EQ(infoFor("LANGUAGE/langcode.iff").timesOpened, 2);
}

TEST_F(FileManagerTest, MixedCaseNestedPathsAreFound) {
    ASSERT_TRUE(kvtest::TempInstall::put(install.cdClientPath(), "Music/Digital/Intro.WVE", "song"));
    EXPECT_EQ(contentsOf("music\\DIGITAL\\intro.wve"), "song");
    // The stored actual name carries the case found on disk, not the case that was asked for.
    EXPECT_EQ(infoFor("music\\DIGITAL\\intro.wve").actualName, install.cdClientPath() + "Music/Digital/Intro.WVE");
    EXPECT_NE(log().find("('fuzzy find')"), std::string::npos);

    // Writing a new file into a folder written in another case creates it in that folder.
    ASSERT_TRUE(kvtest::TempInstall::put(install.hdPath(), "Desktop/Old.txt", "x"));
    // Only the folder part is matched to what exists. "desktop" becomes "Desktop", while the new
    // file's own name keeps the case it was given.
    std::FILE* f = FileManager::open("desktop/NEW.txt", "wb");
    ASSERT_NE(f, nullptr);
    FileManager::write("new", 1, 3, f);
    FileManager::close(f);
    EXPECT_EQ(kvtest::readFile(install.hdPath() + "Desktop/NEW.txt"), "new");

    // When even the search without case finds nothing, the open returns null and the log says so;
    // it is not a fatal error.
    EXPECT_EQ(FileManager::open("music/digital/missing.wve", "rb"), nullptr);
    EXPECT_NE(log().find("even by ignoring case"), std::string::npos);
}

TEST_F(FileManagerTest, ResolvedCaseFollowsChangesOnDisk) {
    ASSERT_TRUE(kvtest::TempInstall::put(install.hdPath(), "Data/a.bin", "a"));
    EXPECT_EQ(contentsOf("DATA/a.bin"), "a");
    // A file that appears later in a folder already listed is found too.
    ASSERT_TRUE(kvtest::TempInstall::put(install.hdPath(), "Data/B.bin", "b"));
    // The name is new to the table, so it must be resolved against the folder as it is now. A
    // listing of "Data" kept from the first lookup would not contain B.bin.
    EXPECT_EQ(contentsOf("data/b.BIN"), "b");
}

TEST_F(FileManagerTest, OpenAbsoluteUsesTheNameAndFindsItsCase) {
    ASSERT_TRUE(kvtest::TempInstall::put(install.root(), "Abs/Config.CFG", "cfg"));
    const std::string exact = install.root() + "/Abs/Config.CFG";
    // Differs from the real path in both separators and case, so it opens only if openAbsolute
    // applies the same matching as open.
    const std::string other = install.root() + "\\abs\\config.cfg";
    std::FILE* f = keep(FileManager::openAbsolute(exact.c_str(), "rb"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(readAll(f), "cfg");
    std::FILE* g = keep(FileManager::openAbsolute(other.c_str(), "rb"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(readAll(g), "cfg");
    EXPECT_EQ(FileManager::openAbsolute((install.root() + "/nothing.cfg").c_str(), "rb"), nullptr);
    // openAbsolute does not use the search paths.
    ASSERT_TRUE(kvtest::TempInstall::put(install.hdPath(), "only_hd.txt", "hd"));
    EXPECT_EQ(FileManager::openAbsolute("only_hd.txt", "rb"), nullptr);
    EXPECT_TRUE(g_fatals.empty());
}

// Two streams on one name share a table entry but keep separate positions. Opening the name again
// must not close or move the stream that another part of the program is still reading.
TEST_F(FileManagerTest, ReopeningLeavesOtherHoldersStreamsOpen) {
    ASSERT_TRUE(kvtest::TempInstall::put(install.hdPath(), "hues.mul", "0123456789"));
    std::FILE* first = keep(FileManager::open("hues.mul", "rb"));
    ASSERT_NE(first, nullptr);
    char a[4] = {};
    ASSERT_EQ(FileManager::read(a, 1, 4, first), 4u);
    std::FILE* second = keep(FileManager::open("hues.mul", "rb"));
    ASSERT_NE(second, nullptr);
    // A second open hands out a new stream and only notes in the log that the file is already in
    // use.
    EXPECT_NE(second, first);
    EXPECT_NE(log().find("currently open"), std::string::npos);

    // The first holder reads on where it was.
    char b[6] = {};
    ASSERT_EQ(FileManager::read(b, 1, 6, first), 6u);
    EXPECT_EQ(std::string(b, 6), "456789");
    EXPECT_EQ(readAll(second), "0123456789");

    auto info = infoFor("hues.mul");
    EXPECT_EQ(info.timesOpened, 2);
    EXPECT_EQ(info.openStreams, 2);
    // The two reads are the 4 and 6 bytes taken from the first stream through FileManager::read.
    // The ten bytes from the second stream went through readAll and are not counted.
    EXPECT_EQ(info.numReads, 2);
    EXPECT_EQ(FileManager::seek(first, 0, SEEK_SET), 0);
    FileManager::close(first);
    forget(first);
    EXPECT_EQ(infoFor("hues.mul").openStreams, 1);
    // The seek succeeds only for a stream the layer knows, so this shows that closing the first
    // stream left the second one registered.
    EXPECT_EQ(FileManager::seek(second, 2, SEEK_SET), 0);
    EXPECT_TRUE(g_fatals.empty());
}

// A launched process (the browser, the translation helper) inherits none of the program's files.
TEST_F(FileManagerTest, StreamsAreNotInheritedByLaunchedProcesses) {
    ASSERT_TRUE(kvtest::TempInstall::put(install.hdPath(), "hues.mul", "0123456789"));
    const std::string written = install.hdPath() + "written.txt";
    // Covers four ways to get a stream: a first open, a reopen of a known name in another case, an
    // absolute path for writing, and a new file opened for appending.
    std::FILE* streams[] = {keep(FileManager::open("hues.mul", "rb")), keep(FileManager::open("HUES.mul", "rb")),
                            keep(FileManager::openAbsolute(written.c_str(), "wb")),
                            keep(FileManager::open("made.txt", "ab"))};
    for (std::FILE* f : streams) {
        ASSERT_NE(f, nullptr);
        const int flags = ::fcntl(fileno(f), F_GETFD);
        // The sign is tested first because fcntl returns -1 on failure, and -1 has the FD_CLOEXEC
        // bit set as well.
        EXPECT_TRUE(flags >= 0 && (flags & FD_CLOEXEC) != 0);
    }
    EXPECT_TRUE(g_fatals.empty());
}

TEST_F(FileManagerTest, AFailedReopenReturnsNullWithoutEndingTheProgram) {
    const std::string path = install.hdPath() + "kv.cfg";
    ASSERT_TRUE(kvtest::writeFile(path, "a=1\n"));
    // This first open puts the name into the table, so the two opens below take the path for a
    // known file.
    EXPECT_EQ(contentsOf("kv.cfg"), "a=1\n");

    // The file is deleted: reading it again fails.
    std::filesystem::remove(path);
    EXPECT_EQ(FileManager::open("kv.cfg", "rb"), nullptr);
    // Its place cannot be written either (a folder now stands there).
    std::filesystem::create_directory(path);
    // A directory cannot be opened for writing, so this fails for the superuser too, whom file
    // permissions would not stop.
    EXPECT_EQ(FileManager::open("kv.cfg", "wb"), nullptr);

    EXPECT_TRUE(g_fatals.empty());
    // One message for each of the two failed opens; both are logged as errors and neither reaches
    // the fatal hook.
    EXPECT_EQ(count(log(), "was opened before, but cannot be opened again"), 2u);
    EXPECT_NE(log().find("KVReport::error: "), std::string::npos);
}

TEST_F(FileManagerNoDiscTest, WritingIntoAReadOnlyInstallFailsWithAnError) {
    std::string readOnly;
    if (geteuid() != 0) {
        readOnly = install.root() + "/readonly/";
        std::filesystem::create_directories(readOnly);
        // The file has to be written before the permissions are taken away, since afterwards
        // nothing can be created in the folder.
        ASSERT_TRUE(kvtest::writeFile(readOnly + "kv.cfg", "a=1\n"));
        ::chmod((readOnly + "kv.cfg").c_str(), 0444);
        ::chmod(readOnly.c_str(), 0555);
    } else {
        // The superuser may write anywhere on an ordinary file system; sysfs takes no new files.
        readOnly = "/sys/kernel/";
        if (!std::filesystem::is_directory(readOnly)) GTEST_SKIP() << "no read-only folder to install into";
    }
    kvtest::writeInstallSettings(readOnly + "kvclient", "");
    FileManager::startup();
    ASSERT_EQ(FileManager::getHDPath(), readOnly);
    if (geteuid() != 0) {
        EXPECT_EQ(contentsOf("kv.cfg"), "a=1\n");  // a known name, reopened for writing below
    }

    EXPECT_EQ(FileManager::open("kv.cfg", "wb"), nullptr);
    // The Desktop folder does not exist here either, so this open covers a new name in a missing
    // folder, while kv.cfg can be a name already in the table.
    EXPECT_EQ(FileManager::open("Desktop/kvplayer.dsk", "wb"), nullptr);
    EXPECT_TRUE(g_fatals.empty());
    EXPECT_GE(count(log(), "KVReport::error: FileManager::open"), 2u);
    // Write permission is given back so that the temporary install can be deleted; removing a file
    // needs a writable folder.
    if (geteuid() != 0) ::chmod(readOnly.c_str(), 0755);
}

// A null pointer makes load allocate a block, which the caller must release with
// MemoryManager::FreeMem. A pointer that is not null must come with its capacity, and load then
// fills that block and leaves the pointer alone.
TEST_F(FileManagerTest, LoadAllocatesOrFillsTheCallersBlock) {
    const std::string data(3000, 'q');
    ASSERT_TRUE(kvtest::TempInstall::put(install.hdPath(), "speech.mul", data));

    uint8_t* block = nullptr;
    ASSERT_EQ(FileManager::load("speech.mul", &block), 3000);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 3000), data);
    MemoryManager::FreeMem(block);

    std::vector<uint8_t> mine(4000, 0xEE);
    uint8_t* p = mine.data();
    EXPECT_EQ(FileManager::load("speech.mul", &p, mine.size()), 3000);
    EXPECT_EQ(p, mine.data());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(mine.data()), 3000), data);
    // The byte just past the 3000 loaded ones keeps its filler, so load neither adds a terminator
    // nor writes beyond the data.
    EXPECT_EQ(mine[3000], 0xEE);

    const auto info = infoFor("speech.mul");
    // Each load makes one counted read and closes its stream before it returns.
    EXPECT_EQ(info.numReads, 2);
    EXPECT_EQ(info.openStreams, 0);
    EXPECT_TRUE(g_fatals.empty());
}

// Each refusal returns 0, leaves the caller's pointer and block as they were and keeps no stream
// open. Since 0 is the failure value, an empty file counts as a failure as well.
TEST_F(FileManagerTest, LoadRefusesWhatItCannotReadWhole) {
    ASSERT_TRUE(kvtest::TempInstall::put(install.hdPath(), "empty.lst", ""));
    ASSERT_TRUE(kvtest::TempInstall::put(install.hdPath(), "big.bin", std::string(100, 'b')));

    struct Case {
        const char* name;
        size_t capacity;  // of the caller's 64-byte block; 0 for a block the layer allocates
        const char* logged;
    };
    // The capacities 64 and 99 are both too small for the 100 bytes of big.bin, and 99 misses by
    // just one byte.
    const Case cases[] = {
        {"missing.bin", 0, "FileManager::load: failed to load 'missing.bin'."},
        {"empty.lst", 0, "FileManager::load: len=0."},
        {"empty.lst", 64, "FileManager::load: len=0."},
        {"big.bin", 64, "more than the block's 64"},
        {"big.bin", 99, "more than the block's 99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.capacity));
        // The block is larger than any capacity passed in, so a write past the stated capacity
        // would land in the filler and be caught by the count below.
        std::vector<uint8_t> mine(128, 0x55);
        uint8_t* p = c.capacity != 0 ? mine.data() : nullptr;
        EXPECT_EQ(FileManager::load(c.name, &p, c.capacity), 0);
        EXPECT_EQ(p, c.capacity != 0 ? mine.data() : nullptr);
        EXPECT_EQ(std::count(mine.begin(), mine.end(), 0x55), 128);
        EXPECT_NE(log().find(c.logged), std::string::npos);
        EXPECT_EQ(infoFor(c.name).openStreams, 0);
    }
    EXPECT_TRUE(g_fatals.empty());
}

TEST_F(FileManagerTest, ShortReadInLoadIsAnErrorNotTheEnd) {
    // A sysfs file reports a size of one page but holds a few bytes: the read comes up short.
    const std::string source = "/sys/kernel/mm/transparent_hugepage/enabled";
    struct stat st {};
    if (::stat(source.c_str(), &st) != 0 || st.st_size <= 64) GTEST_SKIP() << "no file with a short read";
    // The link puts the file into the search path under a plain name, while its reported size and
    // contents still come from sysfs.
    std::filesystem::create_symlink(source, install.hdPath() + "short.bin");
    uint8_t* p = nullptr;
    EXPECT_EQ(FileManager::load("short.bin", &p), 0);
    // The pointer stays null after a short read, so the caller is never handed a partly filled
    // block and has nothing to free.
    EXPECT_EQ(p, nullptr);
    EXPECT_TRUE(g_fatals.empty());
    EXPECT_NE(log().find("FileManager::load: file 'short.bin'. loaded("), std::string::npos);
    EXPECT_NE(log().find("FileManager::read: items_read("), std::string::npos);
}

TEST_F(FileManagerTest, SearchPathLimitsAreFatal) {
    FileManager::startup();
    ASSERT_EQ(FileManager::getSearchPathCount(), 4);
    // Adds five paths to the four standard ones, for nine in all. The names have no separator at
    // the end, and the layer appends one, as "extra8/" shows.
    for (int i = 4; i < 9; ++i) FileManager::addSearchPath(("extra" + std::to_string(i)).c_str());
    EXPECT_TRUE(g_fatals.empty());
    EXPECT_STREQ(FileManager::getSearchPath(8), "extra8/");

    const std::string longPath(511, 'p');
    // The check covers the stored form: 511 characters plus the added separator make 512. The path
    // is refused and the count stays at nine.
    FileManager::addSearchPath(longPath.c_str());  // 512 with its separator
    ASSERT_EQ(g_fatals.size(), 1u);
    EXPECT_NE(g_fatals[0].find("strlen(new_path) >= SearchPathInfo::MAX_PATH_LENGTH"), std::string::npos);
    EXPECT_EQ(FileManager::getSearchPathCount(), 9);

    FileManager::addSearchPath("tenth/");
    ASSERT_EQ(g_fatals.size(), 2u);
    EXPECT_NE(g_fatals[1].find("numSearchPaths >= MAX_SEARCH_PATHS"), std::string::npos);
    FileManager::addSearchPath("eleventh/");
    EXPECT_EQ(g_fatals.size(), 3u);
    EXPECT_EQ(FileManager::getSearchPathCount(), FileManager::MAX_SEARCH_PATHS);
}

TEST_F(FileManagerTest, ClosedEntriesAreReusedAndAFullTableOfOpenFilesIsFatal) {
    // 1200 distinct names opened and closed one after the other never reach the limit.
    const std::string folder = install.hdPath() + "chars/";
    for (int i = 0; i < 1200; ++i) ASSERT_TRUE(kvtest::TempInstall::put(folder, std::to_string(i) + ".txt", std::to_string(i)));
    for (int i = 0; i < 1200; ++i) {
        const std::string name = "chars/" + std::to_string(i) + ".txt";
        // The name's stream is closed again before the next one is opened, so at every step there
        // are closed entries whose place can be taken.
        ASSERT_EQ(contentsOf(name.c_str()), std::to_string(i));
    }
    EXPECT_TRUE(g_fatals.empty());
    // The table stops growing one entry below MAX_OPEN_FILES. From then on a new name takes over
    // the entry of a closed file.
    EXPECT_EQ(FileManager::getOpenFileCount(), FileManager::MAX_OPEN_FILES - 1);
    EXPECT_EQ(FileManager::findOpenFile("chars/0.txt"), -1);  // the oldest gave its entry away
    EXPECT_GE(FileManager::findOpenFile("chars/1199.txt"), 0);
    EXPECT_EQ(contentsOf("chars/0.txt"), "0");  // and is simply looked up again

    // With every entry holding an open stream there is nothing to reuse.
    FileManager::shutdown();
    for (int i = 0; i < FileManager::MAX_OPEN_FILES - 1; ++i) {
        const std::string name = "chars/" + std::to_string(i) + ".txt";
        // The streams are kept open on purpose, because an entry with an open stream cannot be
        // given to another name. TearDown closes them.
        ASSERT_NE(keep(FileManager::open(name.c_str(), "rb")), nullptr) << name;
    }
    EXPECT_TRUE(g_fatals.empty());
    EXPECT_EQ(FileManager::open("chars/1000.txt", "rb"), nullptr);
    ASSERT_EQ(g_fatals.size(), 1u);
    EXPECT_NE(g_fatals[0].find("numOpenFiles >= MAX_OPEN_FILES"), std::string::npos);
    // The refused name leaves no entry behind, so the table still holds just the files that are
    // open.
    EXPECT_EQ(FileManager::findOpenFile("chars/1000.txt"), -1);
}

TEST_F(FileManagerTest, FatalMisusesReturnTheirFailureValue) {
    ASSERT_TRUE(kvtest::TempInstall::put(install.hdPath(), "a.txt", "a"));
    // Opened outside the layer, so it stands for a stream that the table has never seen.
    std::FILE* stranger = std::tmpfile();
    ASSERT_NE(stranger, nullptr);

    struct Case {
        const char* what;
        std::function<bool()> call;  // true when the failure value came back
        const char* text;
    };
    const std::string longName(1024, 'n');
    const Case cases[] = {
        {"seek", [&] { return FileManager::seek(stranger, 0, SEEK_SET) == -1; },
         "FileManager::seek: trying to seek into unopened or unknown file!"},
        {"size", [&] { return FileManager::getOpenFileSize(stranger) == 0; }, "FileManager::getOpenFileSize: file not found."},
        {"mode", [&] { return FileManager::open("a.txt", "rbbbbbbbb") == nullptr; }, "strlen(access_mode)"},
        {"given name", [&] { return !FileManager::addFile(longName.c_str(), "x", "rb", stranger); }, "strlen(given_filename)"},
        {"actual name", [&] { return !FileManager::addFile("x", longName.c_str(), "rb", stranger); }, "strlen(actual_filename)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so that the size check below means exactly one fatal error per
        // call.
        g_fatals.clear();
        EXPECT_TRUE(c.call());
        ASSERT_EQ(g_fatals.size(), 1u);
        EXPECT_NE(g_fatals[0].find(c.text), std::string::npos);
    }
    // a.txt exists, but its access mode was too long, so the open was refused before the name got
    // into the table.
    EXPECT_EQ(FileManager::findOpenFile("a.txt"), -1);
    EXPECT_EQ(FileManager::getOpenFileCount(), 0);
    // The layer never took this stream over, so the test has to close it itself.
    std::fclose(stranger);
}

TEST_F(FileManagerTest, CloseIgnoresNullAndWarnsAboutStrangers) {
    // Started explicitly, so that a warning about starting by itself cannot make the log grow
    // between the two size checks.
    FileManager::startup();
    const size_t before = log().size();
    FileManager::close(nullptr);
    EXPECT_EQ(log().size(), before);

    std::FILE* stranger = std::tmpfile();
    ASSERT_NE(stranger, nullptr);
    FileManager::close(stranger);
    EXPECT_NE(log().find("FileManager::close: trying to close unopened or unknown file!"), std::string::npos);
    // Writing succeeds only if the stream is still open, which shows that close warned without
    // closing it.
    EXPECT_EQ(std::fputs("still open", stranger) >= 0, true);  // left alone
    std::fclose(stranger);
}

TEST_F(FileManagerTest, SelfStartWarnsOnceAndAgainAfterShutdown) {
    const std::string warning = "FileManager::getHDPath: had to startup FileManager.";
    EXPECT_STREQ(FileManager::getHDPath(), install.hdPath().c_str());
    EXPECT_STREQ(FileManager::getHDPath(), install.hdPath().c_str());
    // Only the first call had to start the layer. The second found it running and logged nothing
    // more.
    EXPECT_EQ(count(log(), warning), 1u);
    EXPECT_TRUE(FileManager::isStarted());

    FileManager::shutdown();
    EXPECT_FALSE(FileManager::isStarted());
    EXPECT_EQ(FileManager::getSearchPathCount(), 0);
    EXPECT_EQ(FileManager::open("nothing.bin", "rb"), nullptr);
    // The warning names the function that caused the start, here open, so this text is not mixed
    // up with the one from getHDPath.
    EXPECT_EQ(count(log(), "FileManager::open: had to startup FileManager."), 1u);
}

TEST_F(FileManagerTest, MissingInstallationIsFatal) {
    // No key at all: an empty settings folder.
    {
        kvtest::TempDir emptyConfig;
        const std::string old = std::getenv("XDG_CONFIG_HOME");
        setenv("XDG_CONFIG_HOME", emptyConfig.path().c_str(), 1);
        // The settings must be read again after the variable changes, both here and after it is
        // put back, or the layer would go on seeing the previous values.
        kvp::settings::reload();
        FileManager::startup();
        // The variable is restored before the first ASSERT, since a failing ASSERT leaves the test
        // at once and the changed value would carry over into later tests.
        setenv("XDG_CONFIG_HOME", old.c_str(), 1);
        kvp::settings::reload();
        // At least one, because the hook returns and startup goes on, so further fatal errors may
        // follow the first.
        ASSERT_GE(g_fatals.size(), 1u);
        EXPECT_EQ(g_fatals[0],
                  "Kestravel Online does not appear to be installed correctly on your system. Please re-install KV by "
                  "running the setup.exe program located on your KV CD-ROM\n");
        // Without this the layer would still count as started, and the startup below would not go
        // through its checks again.
        FileManager::shutdown();
    }
    // The key without "ExePath": the same sentence with a full stop.
    g_fatals.clear();
    ASSERT_TRUE(kvp::settings::removeValue(FileManager::INSTALL_KEY, "ExePath"));
    ASSERT_TRUE(kvp::settings::keyExists(FileManager::INSTALL_KEY));
    FileManager::startup();
    ASSERT_GE(g_fatals.size(), 1u);
    EXPECT_NE(g_fatals[0].find("on your KV CD-ROM.\n"), std::string::npos);
    // The disc is still known and searched.
    EXPECT_STREQ(FileManager::getCDPath(), install.cdClientPath().c_str());
}

TEST_F(FileManagerTest, ShutdownReportsTheTable) {
    ASSERT_TRUE(kvtest::TempInstall::put(install.hdPath(), "hues.mul", "12345"));
    std::FILE* f = FileManager::open("hues.mul", "rb");
    ASSERT_NE(f, nullptr);
    char c;
    FileManager::read(&c, 1, 1, f);
    FileManager::close(f);
    // Opens the same entry in another case and leaves the stream open, so the report shows "yes"
    // and two opens.
    f = keep(FileManager::open("HUES.mul", "rb"));
    FileManager::shutdown();
    FileManager::close(f);  // unknown after the shutdown: left alone
    // The layer has forgotten the stream and does not close it, so the test must. The list is then
    // cleared, so that TearDown does not touch the dead pointer.
    std::fclose(f);
    opened.clear();

    char line[600];
    // Builds the expected row with the report's column widths: open, opened 2 times, 5 bytes, 1
    // read, then the name as first given and the full path. Changing a width in the report means
    // changing it here too.
    std::snprintf(line, sizeof line, "  yes %11d %12d %8d %20s %s\n", 2, 5, 1, "hues.mul",
                  (install.hdPath() + "hues.mul").c_str());
    const std::string text = log();
    EXPECT_NE(text.find("FileManager::reportOpenFiles:\n"
                        " open timesOpened         size numreads            givenName actualName\n" +
                        std::string(line)),
              std::string::npos);
}

}  // namespace
