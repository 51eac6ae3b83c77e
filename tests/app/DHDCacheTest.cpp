/*
 * Checks CDHDCache, which serves records either straight from mapped data files or through a cache
 * file of blocks tracked by used, free and spare lists. A test fills the data set writer, writes
 * the files to the install or disc folder, starts the cache and then reads through it, so records
 * must be added before the files are written. The cache, the fatal error list and the shutdown
 * flag are shared by the whole process, and the fixture resets them around each test. Derived
 * fixtures vary where the files live and look into the block lists.
 */
#include "app/DHDCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/KVReport.h"
#include "app/ShutdownFlag.h"
#include "platform/Platform.h"
#include "support/FatalRecorder.h"
#include "support/IndexedFileWriter.h"
#include "support/TempDir.h"
#include "support/TestInstall.h"

namespace {

// This refers to the recorder's own list, so clearing it here discards what recordFatal has
// gathered.
std::vector<std::string>& g_fatals = kvtest::recordedFatals();
using kvtest::recordFatal;

// Builds contents that differ between neighbouring records at every offset, so bytes served from
// the wrong record show up. Record 1 starts 31, 38, 45 and record 2 starts 62, 69, 76. The pattern
// repeats for indexes 256 apart.
std::string recordBytes(int index, size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((index * 31 + static_cast<int>(i) * 7) & 0xFF);
    return bytes;
}

// Reads a little-endian value: bytes 28 CB 0D 00 give 0xDCB28, which is 903976. The top byte is
// widened to unsigned first, because shifting a value of 128 or more by 24 would not fit a signed
// int.
int32_t le32(const uint8_t* p) {
    return static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
}

class DHDCacheTest : public ::testing::Test {
protected:
    // The hook goes in before any cache call, so fatal errors are recorded and the test can go on
    // to inspect them. The shutdown flag is cleared because a test that sets it would otherwise
    // make later reads return null.
    void SetUp() override {
        ASSERT_TRUE(kvp::start("headless"));
        KVReport::resetForTest();
        KVReport::startup();
        g_fatals.clear();
        KVReport::setFatalHook(recordFatal);
        shutdownSequenceStarted = false;
        install = std::make_unique<kvtest::TestInstall>(process);
    }
    // The cache goes down first, while the folders holding its files still exist. Some tests have
    // already shut it down themselves, so a second shutdown must be harmless.
    void TearDown() override {
        CDHDCache::shutdown();
        shutdownSequenceStarted = false;
        install.reset();
        KVReport::setFatalHook(nullptr);
        KVReport::resetForTest();
    }

    // Writes the data set: files named in onDisc go to the disc folder, all others to the
    // install folder.
    void writeFiles(const std::vector<std::string>& onDisc) {
        std::vector<std::string> onHd;
        std::vector<std::string> all{kvtest::DataSetWriter::MAP_NAME};
        for (const auto& names : kvtest::DataSetWriter::pairNames()) {
            all.push_back(names[0]);
            all.push_back(names[1]);
        }
        for (const std::string& name : all) {
            if (std::find(onDisc.begin(), onDisc.end(), name) == onDisc.end()) onHd.push_back(name);
        }
        // An empty list is never handed to the writer; "-" takes its place as a name that matches
        // no file of the set. A failed ASSERT here leaves only this helper, so callers still check
        // that the cache came up.
        ASSERT_TRUE(data.write(install->hd(), onHd.empty() ? std::vector<std::string>{"-"} : onHd));
        ASSERT_TRUE(data.write(install->cd(), onDisc.empty() ? std::vector<std::string>{"-"} : onDisc));
    }
    // Passing this list to writeFiles puts the whole data set in the disc folder and leaves the
    // install folder without data files.
    std::vector<std::string> allFiles() const {
        std::vector<std::string> all{kvtest::DataSetWriter::MAP_NAME};
        for (const auto& names : kvtest::DataSetWriter::pairNames()) {
            all.push_back(names[0]);
            all.push_back(names[1]);
        }
        return all;
    }
    // Both settings must be in place before Init, which chooses the mode and lays out the cache
    // file from them. Nothing is asserted here because some tests expect Init to fail.
    void start(bool maximum, int cacheSize) {
        CDHDCache::startup();
        CDHDCache::setMaximumInstall(maximum);
        CDHDCache::setCacheSize(cacheSize);
        CDHDCache::Init();
    }
    // Rereads the whole report on each call, so a test can note its size and later search only the
    // text added since.
    std::string log() const { return kvtest::readFile(process.file(KVReport::currentFileName())); }

    // Declared before install, which is built from it, so it is also destroyed after it.
    kvtest::IsolatedProcess process;
    std::unique_ptr<kvtest::TestInstall> install;
    kvtest::DataSetWriter data;
};

TEST_F(DHDCacheTest, MaximumInstallServesRecordsInPlaceAndMakesNoCacheFile) {
    data.pair("artidx.mul").add(7, "seventh art", 0x1234);
    // Filling block 2 makes it the last block of the map, so index 2 is valid and index 3 is not.
    data.map().setUniformBlock(2, 0x44, -5);
    writeFiles({});
    // The cache size of 1 has no effect in a maximum install: no cache file is made and there is
    // no cache view.
    start(true, 1);
    ASSERT_TRUE(CDHDCache::isInitialised());
    EXPECT_TRUE(g_fatals.empty());
    EXPECT_FALSE(kvtest::fileExists(install->hd() + "/cache0.kv"));
    EXPECT_EQ(CDHDCache::cacheView(), nullptr);

    // The start value of -1 cannot be mistaken for a length set by the call. Records carry no
    // terminator, so the text is compared by length.
    int32_t length = -1, extra = 0;
    const uint8_t* art = CDHDCache::GetCacheItem(DATAFILE_ARTIDX, DATAFILE_ART, 7, &length, &extra);
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(art), static_cast<size_t>(length)), "seventh art");
    EXPECT_EQ(extra, 0x1234);
    // Served in place: the pointer is inside the data file's mapping.
    EXPECT_GE(art, CDHDCache::fileView(DATAFILE_ART));
    EXPECT_LT(art, CDHDCache::fileView(DATAFILE_ART) + CDHDCache::fileSize(DATAFILE_ART));

    const uint8_t* block = CDHDCache::GetFixedItem(DATAFILE_MAP0, 2);
    ASSERT_NE(block, nullptr);
    // Map blocks are 196 bytes apart, so block 2 starts at byte 392. Byte 4 holds the 0x44 given
    // above, and byte 6 is signed: -5 is stored as 0xFB.
    EXPECT_EQ(block, CDHDCache::fileView(DATAFILE_MAP0) + 2 * 196);
    EXPECT_EQ(block[4], 0x44);
    EXPECT_EQ(static_cast<int8_t>(block[6]), -5);
    EXPECT_EQ(CDHDCache::GetFixedItem(DATAFILE_MAP0, 3), nullptr);  // past the end of the file
    EXPECT_EQ(CDHDCache::GetFixedItem(DATAFILE_ART, 0), nullptr);   // not a fixed-size file
}

TEST_F(DHDCacheTest, MissingFilesAreFatal) {
    struct Case {
        bool maximum;
        std::vector<std::string> onDisc;  // written to the disc folder
        std::vector<std::string> absent;  // written nowhere
        const char* expected;
    };
    // The second row has gumpidx.mul on the disc and still fails, because a maximum install does
    // not fall back to the disc. In the third row art.mul is found on the disc, so sound.mul,
    // which is in neither folder, is the file reported.
    const Case cases[] = {
        {true, {}, {"texmaps.mul"}, "Failed to open 'texmaps.mul' from HD using a maximum install."},
        {true, {"gumpidx.mul"}, {}, "Failed to open 'gumpidx.mul' from HD using a maximum install."},
        {false, {"art.mul"}, {"sound.mul"}, "cannot open file 'sound.mul' from either HD or CD."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        g_fatals.clear();
        std::vector<std::string> hdFiles, cdFiles;
        for (const std::string& name : allFiles()) {
            if (std::find(c.absent.begin(), c.absent.end(), name) != c.absent.end()) continue;
            const bool disc = std::find(c.onDisc.begin(), c.onDisc.end(), name) != c.onDisc.end();
            (disc ? cdFiles : hdFiles).push_back(name);
        }
        // The folders are reused between cases, so leftovers must go. Otherwise the gumpidx.mul
        // written to the install folder by the first case would satisfy the second one. The result
        // of remove is ignored because a file may be in only one folder or in neither.
        for (const std::string& name : allFiles()) {
            std::remove((install->hd() + "/" + name).c_str());
            std::remove((install->cd() + "/" + name).c_str());
        }
        ASSERT_TRUE(data.write(install->hd(), hdFiles));
        if (!cdFiles.empty()) {
            ASSERT_TRUE(data.write(install->cd(), cdFiles));
        }
        start(c.maximum, 1);
        // Exactly one entry shows that start-up stops at the first file it cannot open.
        ASSERT_EQ(g_fatals.size(), 1u);
        EXPECT_NE(g_fatals[0].find(c.expected), std::string::npos) << g_fatals[0];
        EXPECT_FALSE(CDHDCache::isInitialised());
        // A failed Init still needs a shutdown before the next case starts the cache again.
        CDHDCache::shutdown();
    }
}

TEST_F(DHDCacheTest, FileMissingFromTheInstallFolderWithNoDiscFolderIsFatal) {
    // The old install is destroyed before the new one is built. Assigning directly would let both
    // exist for a moment, made from the same process object.
    install.reset();
    install = std::make_unique<kvtest::TestInstall>(process, false);
    // Keeping anim.idx out of the install folder forces Init to ask for the disc path, and that
    // request raises the fatal error.
    writeFiles({"anim.idx"});
    start(false, 1);
    ASSERT_EQ(g_fatals.size(), 1u);
    EXPECT_NE(g_fatals[0].find("CApp::get_CDpath: currently no code support for this hardware version of the client."),
              std::string::npos);
    EXPECT_FALSE(CDHDCache::isInitialised());
}

TEST_F(DHDCacheTest, CacheSizeOneLaysOutTheCacheFile) {
    writeFiles(allFiles());
    start(false, 1);
    ASSERT_TRUE(CDHDCache::isInitialised());
    ASSERT_NE(CDHDCache::cacheView(), nullptr);
    EXPECT_EQ(std::string(CDHDCache::cacheFilePath()), install->hd() + "/cache0.kv");
    // The file is 1,000,000 bytes: 24 bytes of list heads, then 4000 headers of 24 bytes, which
    // puts the data area at 24 + 96000 = 96024 and leaves 903976 bytes for it.
    EXPECT_EQ(kvtest::readFile(install->hd() + "/cache0.kv").size(), 1000000u);
    EXPECT_EQ(CDHDCache::numBlockHeaders(), 4000);
    EXPECT_EQ(CDHDCache::dataAreaSize(), 903976);
    // At the start block 0 is one free stretch over the whole data area, and headers 1 to 3999 are
    // spare. An index of -1 marks an empty list or the end of one.
    const CDHDCache::ListHeads heads = CDHDCache::listHeads();
    EXPECT_EQ(heads.usedHead, -1);
    EXPECT_EQ(heads.usedTail, -1);
    EXPECT_EQ(heads.freeHead, 0);
    EXPECT_EQ(heads.freeTail, 0);
    EXPECT_EQ(heads.spareHead, 1);
    EXPECT_EQ(heads.spareTail, 3999);
    const CDHDCache::BlockHeader first = CDHDCache::blockHeader(0);
    EXPECT_EQ(first.dataOffset, 96024);
    EXPECT_EQ(first.size, 903976);
    EXPECT_EQ(first.next, -1);
    EXPECT_EQ(first.prev, -1);
    // The header lives in the file itself: the free list's head, then block 0's size.
    EXPECT_EQ(le32(CDHDCache::cacheView() + 8), 0);
    EXPECT_EQ(le32(CDHDCache::cacheView() + 24), 903976);
    EXPECT_NE(log().find("12. numBlockHeaders=4000\n"), std::string::npos);

    CDHDCache::shutdown();
    EXPECT_FALSE(kvtest::fileExists(install->hd() + "/cache0.kv"));
}

TEST_F(DHDCacheTest, DiscIndexEntryIsCopiedOnceWithItsWholeBlock) {
    kvtest::IndexedFileWriter& artIdx = data.pair("artidx.mul");
    // Each field gets its own formula, so a read from the wrong entry or the wrong field is
    // noticed. With 9000 entries the block from 4096 to 8191 lies fully inside the file.
    for (int i = 1; i < 9000; ++i) artIdx.setRawEntry(i, i * 3, i % 50, i * 11);
    writeFiles(allFiles());
    start(false, 1);
    ASSERT_TRUE(CDHDCache::isInitialised());

    const uint8_t* first = CDHDCache::GetFixedItem(DATAFILE_ARTIDX, 5000);
    ASSERT_NE(first, nullptr);
    // Index files are cached in blocks of 4096 entries, keyed by their first entry. Entry 5000
    // belongs to block 4096 at position 904, which is 904 * 12 = 10848 bytes in; the whole block
    // is 4096 * 12 = 49152 bytes.
    const int block = CDHDCache::findCachedBlock(DATAFILE_ARTIDX, 4096);
    ASSERT_GE(block, 0);
    const CDHDCache::BlockHeader header = CDHDCache::blockHeader(block);
    EXPECT_EQ(header.size, 49152);
    EXPECT_EQ(header.key, 4096);
    EXPECT_EQ(header.fileId, DATAFILE_ARTIDX);
    EXPECT_EQ(first, CDHDCache::cacheView() + header.dataOffset + 904 * 12);
    EXPECT_EQ(le32(first), 5000 * 3);
    EXPECT_EQ(le32(first + 4), 5000 % 50);
    EXPECT_EQ(le32(first + 8), 5000 * 11);
    // The whole block came along: entries 4096 and 8191 are its first and last.
    EXPECT_EQ(le32(CDHDCache::cacheView() + header.dataOffset), 4096 * 3);
    EXPECT_EQ(le32(CDHDCache::cacheView() + header.dataOffset + 4095 * 12 + 8), 8191 * 11);

    // The same pointer and a single lookup node show that the second read made no new copy.
    const uint8_t* second = CDHDCache::GetFixedItem(DATAFILE_ARTIDX, 5000);
    EXPECT_EQ(second, first);
    EXPECT_EQ(CDHDCache::usedNodeCount(), 1);
    EXPECT_EQ(CDHDCache::listHeads().usedHead, block);
    EXPECT_EQ(CDHDCache::listHeads().usedTail, block);
}

TEST_F(DHDCacheTest, ShortTailBlockIsZeroFilled) {
    kvtest::IndexedFileWriter& staIdx = data.pair("staidx0.mul");
    // The file ends at entry 4099, so the second block has only four real entries, 48 bytes, and
    // the remaining 49104 must be zero. The nonzero values make any bytes left from the first
    // block visible.
    for (int i = 1; i < 4100; ++i) staIdx.setRawEntry(i, 0x11111111, 0x22222222, 0x33333333);
    writeFiles(allFiles());
    start(false, 1);
    // Block 0 to 4095 takes the top of the data area; once dropped, the tail block 4096 to 4099
    // is cut from the same place, over the old entries.
    ASSERT_NE(CDHDCache::GetFixedItem(DATAFILE_STAIDX0, 5), nullptr);
    const int32_t firstPlace = CDHDCache::blockHeader(CDHDCache::findCachedBlock(DATAFILE_STAIDX0, 0)).dataOffset;
    // The drop names entry 5 but releases the whole block that holds it.
    CDHDCache::DropCachedItem(DATAFILE_STAIDX0, 5);
    const uint8_t* tail = CDHDCache::GetFixedItem(DATAFILE_STAIDX0, 4099);
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(le32(tail), 0x11111111);
    const int block = CDHDCache::findCachedBlock(DATAFILE_STAIDX0, 4096);
    const CDHDCache::BlockHeader header = CDHDCache::blockHeader(block);
    // Without this match the zero check would prove little, since the tail block might lie over
    // bytes that were never used.
    ASSERT_EQ(header.dataOffset, firstPlace);
    const uint8_t* start = CDHDCache::cacheView() + header.dataOffset;
    const std::vector<uint8_t> rest(start + 4 * 12, start + header.size);
    EXPECT_TRUE(std::all_of(rest.begin(), rest.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(CDHDCache::GetFixedItem(DATAFILE_STAIDX0, 4100), nullptr);  // past the file's end
}

// Where the index file and the data file live.
enum class Mode { BothOnHd, BothOnDisc, IndexOnHdDataOnDisc, IndexOnDiscDataOnHd };

// Moves only the gump pair between the folders; the other files stay in the install folder. The
// same checks thus run with index and data each served in place or through the cache.
class DHDCacheModeTest : public DHDCacheTest, public ::testing::WithParamInterface<Mode> {
protected:
    // Writes the files, so a test must have added its records by then. Only BothOnHd runs as a
    // maximum install; the other modes have a file on the disc, which a maximum install would
    // refuse.
    void startIn(Mode mode) {
        std::vector<std::string> disc;
        if (mode == Mode::BothOnDisc || mode == Mode::IndexOnDiscDataOnHd) disc.push_back("gumpidx.mul");
        if (mode == Mode::BothOnDisc || mode == Mode::IndexOnHdDataOnDisc) disc.push_back("gumpart.mul");
        writeFiles(disc);
        start(mode == Mode::BothOnHd, 1);
        ASSERT_TRUE(CDHDCache::isInitialised());
    }
};

TEST_P(DHDCacheModeTest, IndexEntriesAreCheckedBeforeUse) {
    kvtest::IndexedFileWriter& gumps = data.pair("gumpidx.mul");
    gumps.add(1, "gump one", 0x00100020);
    // Taken after the one real record is added, so the offsets below can be placed exactly around
    // the end of the data.
    const int32_t dataSize = static_cast<int32_t>(gumps.dataBytes().size());
    struct Case {
        int index;
        int32_t offset, length;
        bool warns;
    };
    // The last two rows defeat a check that adds in 32 bits: 1 + 0x7FFFFFFF wraps to a negative
    // number, and 0x7FFFFFF0 twice wraps to -32, both below the file size. A negative offset is an
    // ordinary missing record and must not warn, while a bad length or range must.
    const Case bad[] = {
        {2, -1, 0, false},                // a missing record
        {3, -7, 100, false},              // any negative offset means missing
        {4, 0, -1, true},                 // a negative length
        {5, dataSize - 2, 3, true},       // runs one byte past the end
        {6, dataSize + 10, 1, true},      // starts past the end
        {7, 1, 0x7FFFFFFF, true},         // a huge length
        {8, 0x7FFFFFF0, 0x7FFFFFF0, true},  // offset plus length overflows 32 bits
    };
    for (const Case& c : bad) gumps.setRawEntry(c.index, c.offset, c.length, 9);
    // An offset equal to the file size is within bounds when the length is 0, yet the caller gets
    // null and length 0, the same as for a missing record.
    gumps.setRawEntry(9, dataSize, 0, 9);  // an empty record at the very end
    startIn(GetParam());

    int32_t length = -1, extra = 0;
    const uint8_t* good = CDHDCache::GetCacheItem(DATAFILE_GUMPIDX, DATAFILE_GUMPART, 1, &length, &extra);
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(good), static_cast<size_t>(length)), "gump one");
    EXPECT_EQ(extra, 0x00100020);

    for (const Case& c : bad) {
        SCOPED_TRACE(c.index);
        // Only text after this point is searched, so a warning from an earlier row cannot count
        // for this one.
        const size_t logBefore = log().size();
        length = -1;
        EXPECT_EQ(CDHDCache::GetCacheItem(DATAFILE_GUMPIDX, DATAFILE_GUMPART, c.index, &length, &extra), nullptr);
        EXPECT_EQ(length, 0);
        const bool warned = log().find("lies outside file", logBefore) != std::string::npos;
        EXPECT_EQ(warned, c.warns);
    }
    length = -1;
    EXPECT_EQ(CDHDCache::GetCacheItem(DATAFILE_GUMPIDX, DATAFILE_GUMPART, 9, &length, &extra), nullptr);
    EXPECT_EQ(length, 0);
    // Entries beyond the index file, and negative record numbers, do not exist.
    for (int index : {10, 100000, -1}) {
        // Entry 9 is the last one in the index, so 10 is the first past its end. When the index is
        // cached, 10 falls in the same block as the valid entries, while 100000 belongs to block
        // 98304, wholly beyond the file.
        length = -1;
        EXPECT_EQ(CDHDCache::GetCacheItem(DATAFILE_GUMPIDX, DATAFILE_GUMPART, index, &length, &extra), nullptr);
        EXPECT_EQ(length, 0);
    }
    // Bad index entries cost at most a warning and never end the program.
    EXPECT_TRUE(g_fatals.empty());
}

TEST_P(DHDCacheModeTest, NothingIsServedAfterTheShutdownMark) {
    startIn(GetParam());
    // The cache is still initialised here, so the null results come from the flag and not from
    // files being closed.
    MarkShutdownStarted();
    int32_t length = -1, extra = 0;
    EXPECT_EQ(CDHDCache::GetCacheItem(DATAFILE_GUMPIDX, DATAFILE_GUMPART, 0, &length, &extra), nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(CDHDCache::GetFixedItem(DATAFILE_GUMPIDX, 0), nullptr);
    EXPECT_NE(log().find("CDHDCache::GetCacheItem: 'shutdownSequenceStarted'. program would probably crash"),
              std::string::npos);
    EXPECT_NE(log().find("CDHDCache::GetFixedItem: 'shutdownSequenceStarted'"), std::string::npos);
}

// The names are picked by the enum's numeric value, so they must stay in the order of Mode.
// GoogleTest needs them to be unique and made of letters, digits or underscores.
std::string modeName(const ::testing::TestParamInfo<Mode>& info) {
    static const char* const names[] = {"BothOnHd", "BothOnDisc", "IndexOnHdDataOnDisc", "IndexOnDiscDataOnHd"};
    return names[static_cast<int>(info.param)];
}

// Runs each TEST_P of the fixture once per mode. A new Mode value must be added here and in
// modeName.
INSTANTIATE_TEST_SUITE_P(Modes, DHDCacheModeTest,
                         ::testing::Values(Mode::BothOnHd, Mode::BothOnDisc, Mode::IndexOnHdDataOnDisc,
                                           Mode::IndexOnDiscDataOnHd),
                         modeName);

TEST_F(DHDCacheTest, CacheSizeBelowOneOutsideMaximumInstallUsesTheHardDisk) {
    // The fallback reads everything in place, so the whole data set is put in the install folder.
    writeFiles({});
    start(false, 0);
    EXPECT_TRUE(CDHDCache::isInitialised());
    EXPECT_EQ(CDHDCache::cacheView(), nullptr);
    EXPECT_NE(log().find("using a maximum install instead"), std::string::npos);
    EXPECT_NE(CDHDCache::GetFixedItem(DATAFILE_MAP0, 0), nullptr);
}

TEST_F(DHDCacheTest, RecordLargerThanTheDataAreaGivesNullAndTheProgramGoesOn) {
    // The record is 24 bytes larger than the data area of 903976, so even evicting every block
    // could not make room for it.
    data.pair("artidx.mul").add(1, std::string(904000, 'x'));
    // Asking for the same pair again returns the same writer, so both records end up in one pair
    // of files.
    data.pair("artidx.mul").add(2, "small");
    writeFiles({"art.mul"});
    start(false, 1);
    int32_t length = -1, extra = 0;
    EXPECT_EQ(CDHDCache::GetCacheItem(DATAFILE_ARTIDX, DATAFILE_ART, 1, &length, &extra), nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_NE(log().find("cannot be cached in a data area of 903976 bytes"), std::string::npos);
    EXPECT_TRUE(kvp::running());
    // A normal record must still load after the refusal, which shows that the lists were left
    // usable.
    const uint8_t* small = CDHDCache::GetCacheItem(DATAFILE_ARTIDX, DATAFILE_ART, 2, &length, &extra);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(small), 5), "small");
}

// --- The block lists, through the cache's own operations on a CacheSize 1 cache. ---

class DHDCacheBlockTest : public DHDCacheTest {
protected:
    // One entry of the free list; the comparison operator lets whole lists be checked with a
    // single EXPECT_EQ.
    struct FreeStretch {
        int header;
        int32_t offset, size;
        bool operator==(const FreeStretch& o) const { return header == o.header && offset == o.offset && size == o.size; }
    };
    // Keeps the order of the list itself, so a comparison also checks that stretches are sorted by
    // offset.
    std::vector<FreeStretch> freeList() const {
        std::vector<FreeStretch> out;
        for (int b = CDHDCache::listHeads().freeHead; b >= 0; b = CDHDCache::blockHeader(b).next) {
            out.push_back({b, CDHDCache::blockHeader(b).dataOffset, CDHDCache::blockHeader(b).size});
        }
        return out;
    }
    // The head is the most recently used block and the tail the next one to be evicted.
    std::vector<int> usedOrder() const {
        std::vector<int> out;
        for (int b = CDHDCache::listHeads().usedHead; b >= 0; b = CDHDCache::blockHeader(b).next) out.push_back(b);
        return out;
    }
    int spareCount() const {
        int n = 0;
        for (int b = CDHDCache::listHeads().spareHead; b >= 0; b = CDHDCache::blockHeader(b).next) ++n;
        return n;
    }
    // Reads an art record, with the length optional. The pointer leads into the cache, so it
    // should be used before another read can evict the block.
    const uint8_t* art(int index, int32_t* length = nullptr) {
        int32_t ignored = 0, extra = 0;
        return CDHDCache::GetCacheItem(DATAFILE_ARTIDX, DATAFILE_ART, index, length ? length : &ignored, &extra);
    }
};

TEST_F(DHDCacheBlockTest, FreeingMergesWithTouchingNeighbours) {
    // Art records 1 to 4 (a, b, c, d) are cut from the top of the free stretch, so they lie
    // from the top of the data area down, and what is left (R, block 0) lies below d.
    kvtest::IndexedFileWriter& arts = data.pair("artidx.mul");
    const int32_t sizes[4] = {1000, 2000, 3000, 4000};
    for (int i = 0; i < 4; ++i) arts.add(i + 1, recordBytes(i + 1, static_cast<size_t>(sizes[i])));
    writeFiles({"art.mul"});

    // Names the pieces of the data area from the top down. A to D are records 1 to 4, hence the +
    // 1 in the calls below, and R is the free rest.
    enum { A = 0, B = 1, C = 2, D = 3, R = 4 };
    struct Stretch {
        int header, low, high;  // which block's header, and the lowest and highest piece it covers
    };
    struct Case {
        const char* name;
        std::vector<int> freedBefore;
        int freed;
        std::vector<Stretch> expected;  // in ascending order of offset
        int headersReturned;            // by the last free
    };
    // The lower free neighbour's header survives a merge; if only the upper one touches, its
    // header is kept and its start moves down. With A and C free, freeing B leaves one stretch
    // under C's header of 3000 + 2000 + 1000 bytes, and the headers of A and B become spare. In
    // the last row R has already absorbed D, so freeing C joins it to the A and B stretch as well.
    const Case cases[] = {
        {"no neighbour is free", {}, B, {{R, R, R}, {B, B, B}}, 0},
        {"the free stretch below touches", {}, D, {{R, R, D}}, 1},
        {"only the stretch above touches", {A}, B, {{R, R, R}, {A, B, A}}, 1},
        {"both neighbours touch", {A, C}, B, {{R, R, R}, {C, C, A}}, 2},
        {"the grown stretch below reaches the one above", {A, B, D}, C, {{R, R, A}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(false, 1);
        ASSERT_NE(CDHDCache::cacheView(), nullptr);
        int header[5];
        int32_t low[5], high[5];
        // The records are read in order 1 to 4 because each is cut from the top of what is left,
        // and that order fixes which pieces touch.
        for (int i = 0; i < 4; ++i) {
            ASSERT_NE(art(i + 1), nullptr);
            header[i] = CDHDCache::findCachedBlock(DATAFILE_ART, i + 1);
            const CDHDCache::BlockHeader h = CDHDCache::blockHeader(header[i]);
            low[i] = h.dataOffset;
            high[i] = h.dataOffset + h.size;
        }
        // Block 0 is the initial free stretch. It keeps its header and its start while records are
        // cut from its top, so it ends where D begins.
        header[R] = 0;
        low[R] = CDHDCache::dataAreaOffset();
        high[R] = low[D];
        ASSERT_EQ(high[A], CDHDCache::dataAreaOffset() + CDHDCache::dataAreaSize());
        for (int i : c.freedBefore) CDHDCache::DropCachedItem(DATAFILE_ART, i + 1);
        // Counted after the preparing frees, so the difference covers the last free alone.
        const int sparesBefore = spareCount();
        CDHDCache::DropCachedItem(DATAFILE_ART, c.freed + 1);

        std::vector<FreeStretch> expected;
        for (const Stretch& s : c.expected) {
            expected.push_back({header[s.header], low[s.low], high[s.high] - low[s.low]});
        }
        EXPECT_EQ(freeList(), expected);
        EXPECT_EQ(spareCount() - sparesBefore, c.headersReturned);
        EXPECT_EQ(CDHDCache::findCachedBlock(DATAFILE_ART, c.freed + 1), -1);
        CDHDCache::shutdown();
    }
}

TEST_F(DHDCacheBlockTest, ReadsKeepTheUsedListInOrderOfLastUse) {
    kvtest::IndexedFileWriter& arts = data.pair("artidx.mul");
    for (int i = 1; i <= 4; ++i) arts.add(i, recordBytes(i, 100));
    // Only art.mul is on the disc. The index is read in place, so no index blocks appear in the
    // used list and it holds just the four records.
    writeFiles({"art.mul"});
    start(false, 1);
    // For a data file the block's key is the record number, so the list can be compared without
    // knowing which headers were handed out.
    const auto orderOfRecords = [&] {
        std::vector<int> records;
        for (int b : usedOrder()) records.push_back(CDHDCache::blockHeader(b).key);
        return records;
    };
    for (int i = 1; i <= 4; ++i) ASSERT_NE(art(i), nullptr);
    EXPECT_EQ(orderOfRecords(), (std::vector<int>{4, 3, 2, 1}));
    // Record 2 moves from the middle to the head and the others keep their relative order.
    const uint8_t* two = art(2);
    EXPECT_EQ(orderOfRecords(), (std::vector<int>{2, 4, 3, 1}));
    EXPECT_EQ(art(2), two);  // served from the cache again
    ASSERT_NE(art(1), nullptr);
    EXPECT_EQ(orderOfRecords(), (std::vector<int>{1, 2, 4, 3}));
    EXPECT_EQ(CDHDCache::listHeads().usedTail, CDHDCache::findCachedBlock(DATAFILE_ART, 3));
}

TEST_F(DHDCacheBlockTest, EvictionFollowsLeastRecentUseUntilTheReceivingStretchFits) {
    // X1 (400,000) lies at the top, X2 (100,000) below it, X3 (400,000) below that, and a
    // stretch of 3,976 bytes is left at the bottom.
    kvtest::IndexedFileWriter& arts = data.pair("artidx.mul");
    // The first three records take 900,000 of the 903,976 bytes. Each is reached in turn by the
    // reads below, which gives the layout from the top down.
    arts.add(1, recordBytes(1, 400000));
    arts.add(2, recordBytes(2, 100000));
    arts.add(3, recordBytes(3, 400000));
    arts.add(4, recordBytes(4, 350000));
    writeFiles({"art.mul"});
    start(false, 1);
    for (int i = 1; i <= 3; ++i) ASSERT_NE(art(i), nullptr);
    ASSERT_NE(art(1), nullptr);  // X1 is now the most recently used; X2 the least

    // Y (350,000) fits no free stretch. Evicting X2 leaves a stretch of 100,000, too small, so
    // X3 goes as well, although X3's room alone would have been enough.
    int32_t length = 0;
    // X2's freed room lies between X1 and X3, so it does not touch the bottom stretch. Once X3
    // goes as well, all three join into 3,976 + 400,000 + 100,000 = 503,976 bytes and the record
    // fits.
    const uint8_t* y = art(4, &length);
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(y), static_cast<size_t>(length)), recordBytes(4, 350000));
    EXPECT_EQ(CDHDCache::findCachedBlock(DATAFILE_ART, 2), -1);
    EXPECT_EQ(CDHDCache::findCachedBlock(DATAFILE_ART, 3), -1);
    const int x1 = CDHDCache::findCachedBlock(DATAFILE_ART, 1);
    const int yBlock = CDHDCache::findCachedBlock(DATAFILE_ART, 4);
    EXPECT_EQ(usedOrder(), (std::vector<int>{yBlock, x1}));
    // Y took the top of the merged stretch, right under X1.
    EXPECT_EQ(CDHDCache::blockHeader(yBlock).dataOffset + 350000, CDHDCache::blockHeader(x1).dataOffset);
    const std::vector<FreeStretch> free = freeList();
    ASSERT_EQ(free.size(), 1u);
    EXPECT_EQ(free[0].offset, CDHDCache::dataAreaOffset());
    // This comes to 153,976 bytes, in one piece because both evicted blocks merged with the old
    // bottom stretch.
    EXPECT_EQ(free[0].size, 3976 + 100000 + 400000 - 350000);
}

// Checks that the used and free blocks tile the data area, that every header is on exactly
// one list with consistent links, that free stretches are sorted and merged, and that every
// used block has exactly one lookup node.
void expectCacheInvariants() {
    const int n = CDHDCache::numBlockHeaders();
    const CDHDCache::ListHeads heads = CDHDCache::listHeads();
    // Holds 0 for a header not met yet, then 1, 2 or 3 for the used, free or spare list it was
    // found on.
    std::vector<int> seen(static_cast<size_t>(n), 0);
    struct Piece {
        int32_t offset, size;
        bool free;
    };
    std::vector<Piece> pieces;
    // Follows the next links and checks each prev link against the header just left, then compares
    // the last header with the recorded tail. A loop is caught when a header is met a second time.
    const auto walk = [&](int32_t head, int32_t tail, int list) {
        int prev = -1, count = 0;
        for (int b = head; b >= 0; b = CDHDCache::blockHeader(b).next) {
            ASSERT_LT(b, n);
            ASSERT_EQ(seen[static_cast<size_t>(b)], 0) << "header " << b << " is on two lists";
            seen[static_cast<size_t>(b)] = list;
            ASSERT_EQ(CDHDCache::blockHeader(b).prev, prev);
            prev = b;
            ASSERT_LE(++count, n);
        }
        ASSERT_EQ(prev, tail);
    };
    walk(heads.usedHead, heads.usedTail, 1);
    walk(heads.freeHead, heads.freeTail, 2);
    walk(heads.spareHead, heads.spareTail, 3);
    ASSERT_TRUE(std::all_of(seen.begin(), seen.end(), [](int v) { return v != 0; })) << "a header is on no list";

    int used = 0;
    // The comparison below is strict: a stretch starting exactly where the last one ended should
    // have been merged with it. One that ends at 97000 may not be followed by another at 97000.
    // Starting from -1 lets the first one pass.
    int32_t lastFreeEnd = -1;
    for (int b = heads.freeHead; b >= 0; b = CDHDCache::blockHeader(b).next) {
        const CDHDCache::BlockHeader h = CDHDCache::blockHeader(b);
        ASSERT_GT(h.size, 0);
        ASSERT_GT(h.dataOffset, lastFreeEnd) << "free stretches out of order or not merged";
        lastFreeEnd = h.dataOffset + h.size;
        pieces.push_back({h.dataOffset, h.size, true});
    }
    for (int b = heads.usedHead; b >= 0; b = CDHDCache::blockHeader(b).next) {
        const CDHDCache::BlockHeader h = CDHDCache::blockHeader(b);
        ++used;
        pieces.push_back({h.dataOffset, h.size, false});
        ASSERT_EQ(CDHDCache::findCachedBlock(h.fileId, h.key), b);
    }
    // Every used block was found through its own file and key above, so equal counts rule out
    // stray lookup nodes for blocks no longer in use.
    ASSERT_EQ(CDHDCache::usedNodeCount(), used);
    std::sort(pieces.begin(), pieces.end(), [](const Piece& x, const Piece& y) { return x.offset < y.offset; });
    // With the pieces sorted by offset, each must start where the one before ended, and the last
    // must end with the data area.
    int32_t at = CDHDCache::dataAreaOffset();
    for (const Piece& p : pieces) {
        ASSERT_EQ(p.offset, at) << "a gap or an overlap in the data area";
        at += p.size;
    }
    ASSERT_EQ(at, CDHDCache::dataAreaOffset() + CDHDCache::dataAreaSize());
}

TEST_F(DHDCacheBlockTest, RandomOperationsKeepTheListsConsistent) {
    // Many small records run the cache out of headers; a few large ones force evictions of
    // many blocks at once. Index entries come through the cache too.
    std::mt19937 random(20261226);
    kvtest::IndexedFileWriter& arts = data.pair("artidx.mul");
    // Small records hold 1 to 150 bytes, about 75 on average, so 4000 of them fill only about
    // 300,000 bytes. The headers therefore run out long before the data area does.
    constexpr int SMALL = 10000, LARGE = 40;
    // Records are numbered from 1, so element 0 stays empty and the vector is one longer.
    std::vector<std::string> records(SMALL + LARGE + 1);
    for (int i = 1; i <= SMALL + LARGE; ++i) {
        const size_t size = i <= SMALL ? 1 + random() % 150 : 5000 + random() % 60000;
        records[static_cast<size_t>(i)] = recordBytes(i, size);
        arts.add(i, records[static_cast<size_t>(i)], i);
    }
    // With the index and the map on the disc too, their larger blocks compete with the art records
    // for the same headers and space.
    writeFiles({"art.mul", "artidx.mul", "map0.mul"});
    start(false, 1);
    ASSERT_NE(CDHDCache::cacheView(), nullptr);

    bool sparesRanOut = false;
    for (int step = 0; step < 12000; ++step) {
        const unsigned what = random() % 100;
        const int index = what < 97 ? 1 + static_cast<int>(random() % SMALL) : SMALL + 1 + static_cast<int>(random() % LARGE);
        if (what < 96) {
            int32_t length = 0;
            const uint8_t* p = art(index, &length);
            ASSERT_NE(p, nullptr) << "step " << step;
            // The bytes are compared before the next operation, which might evict the block they
            // lie in.
            ASSERT_EQ(std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(length)),
                      records[static_cast<size_t>(index)])
                << "step " << step;
        } else if (what < 98) {
            // The chosen record may not be cached at this moment; such a drop must leave the lists
            // as they are.
            CDHDCache::DropCachedItem(DATAFILE_ART, index);
        } else {
            ASSERT_NE(CDHDCache::GetFixedItem(DATAFILE_MAP0, 0), nullptr);
        }
        // Remembers whether the spare list was ever empty, since later drops and evictions can
        // refill it.
        sparesRanOut = sparesRanOut || CDHDCache::listHeads().spareHead < 0;
        // A full check visits all 4000 headers, so it is made every 25 steps, 480 times in the
        // run.
        if (step % 25 == 0) {
            expectCacheInvariants();
            // A failed ASSERT inside the helper leaves only the helper, so the test has to stop
            // itself here.
            if (HasFatalFailure()) return;
        }
    }
    // The last check in the loop follows step 11975, so this one covers the 24 steps after it.
    expectCacheInvariants();
    // Guards the test itself: if the record sizes or counts change so that headers no longer run
    // out, the run would pass without having tried that path.
    EXPECT_TRUE(sparesRanOut) << "the run never used up the spare headers";
    EXPECT_TRUE(g_fatals.empty());
}

}  // namespace
