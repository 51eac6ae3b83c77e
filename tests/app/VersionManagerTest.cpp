/*
 * Tests how patches and server updates override the installed data files. A test first fills the
 * data and patch writers; start() then writes them to a temporary install, brings up the cache and
 * loads the patch file, after which records are read back through the cache. UpdateTest builds on
 * the same fixture and sends changes through AddVersionedItem(), comparing both the cache's
 * answers and the bytes on disk. Cache, patch table, fonts and hues are global, so the fixture and
 * some tests reset them. The last test checks the numbering of CVersionManager alone.
 */
#include "app/VersionManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/DHDCache.h"
#include "app/FileManager.h"
#include "app/KVReport.h"
#include "app/ShutdownFlag.h"
#include "app/hue.h"
#include "gumps/FontManager.h"
#include "platform/Platform.h"
#include "support/FatalRecorder.h"
#include "support/IndexedFileWriter.h"
#include "support/TempDir.h"
#include "support/TestInstall.h"
#include "support/VerdataWriter.h"
#include "world/animedit.h"

namespace {

// Refers to the recorder's shared list, so SetUp must empty it for a test to see its own fatal
// errors alone.
std::vector<std::string>& g_fatals = kvtest::recordedFatals();
using kvtest::recordFatal;

int32_t le32(const std::string& bytes, size_t at) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + at);
    // The top byte is made unsigned before the shift, because shifting it as an int could reach
    // the sign bit. Four 0xFF bytes read as -1, the offset of a deleted record.
    return static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
}

std::string text(const uint8_t* p, int32_t length) {
    // The marker keeps a missing record apart from one of zero length.
    return p == nullptr ? std::string("<null>") : std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(length));
}

class VersionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kvp::start("headless"));
        KVReport::resetForTest();
        KVReport::startup();
        g_fatals.clear();
        // With the hook in place fatal errors are recorded in g_fatals, so a test can assert that
        // there were none.
        KVReport::setFatalHook(recordFatal);
        shutdownSequenceStarted = false;
        // The setting outlives a test, and one test turns it off, so it is turned on again here.
        VersionPatches::setUseVerData(true);
        install = std::make_unique<kvtest::TestInstall>(process);
    }
    void TearDown() override {
        // The cache holds views of files in the install, so it goes down before the install is
        // released.
        CDHDCache::shutdown();
        install.reset();
        KVReport::setFatalHook(nullptr);
        KVReport::resetForTest();
    }
    // Writes the data set (files named in onDisc to the disc folder) and the patch file, then
    // starts the cache and reads the patch file.
    void start(const std::vector<std::string>& onDisc = {}, bool maximum = true) {
        std::vector<std::string> onHd;
        std::vector<std::string> all{kvtest::DataSetWriter::MAP_NAME};
        for (const auto& names : kvtest::DataSetWriter::pairNames()) {
            all.push_back(names[0]);
            all.push_back(names[1]);
        }
        for (const std::string& name : all) {
            bool disc = false;
            for (const std::string& d : onDisc) disc = disc || d == name;
            if (!disc) onHd.push_back(name);
        }
        ASSERT_TRUE(data.write(install->hd(), onHd));
        if (!onDisc.empty()) {
            ASSERT_TRUE(data.write(install->cd(), onDisc));
        }
        if (writePatches) {
            // Without a patchFolder the patch file sits beside the installed files; a test that
            // sets one must create the folder beforehand.
            ASSERT_TRUE(patches.write(patchFolder.empty() ? install->hd() + "/verdata.mul" : patchFolder + "/verdata.mul"));
        }
        CDHDCache::startup();
        CDHDCache::setMaximumInstall(maximum);
        CDHDCache::setCacheSize(1);
        CDHDCache::Init();
        ASSERT_TRUE(CDHDCache::isInitialised());
        LoadVersionFile();
    }
    std::string art(int index, int32_t* extra = nullptr) {
        int32_t length = 0, ignored = 0;
        // A deleted record comes back as "<null>". Callers that do not care about the extra value
        // get a throwaway variable.
        const uint8_t* p = CDHDCache::GetCacheItem(DATAFILE_ARTIDX, DATAFILE_ART, index, &length, extra ? extra : &ignored);
        return text(p, length);
    }
    std::string log() const { return kvtest::readFile(process.file(KVReport::currentFileName())); }

    kvtest::IsolatedProcess process;
    std::unique_ptr<kvtest::TestInstall> install;
    kvtest::DataSetWriter data;
    kvtest::VerdataWriter patches;
    bool writePatches = true;
    std::string patchFolder;
};

TEST_F(VersionTest, LaterPatchesWinAndEmptyPatchesDelete) {
    data.pair("artidx.mul").add(100, "installed 100", 1);
    data.pair("artidx.mul").add(101, "installed 101", 2);
    data.pair("artidx.mul").add(102, "installed 102", 3);
    patches.addRecord(DATAFILE_ART, 100, "first patch", 10);
    // Two entries for one record: the later one in the directory wins, with its own extra value of
    // 20.
    patches.addRecord(DATAFILE_ART, 100, "second patch", 20);
    patches.addRawEntry(DATAFILE_ART, 101, 0, 0, 0);  // deletes
    // 1124 is 100 + 1024. Sharing a bucket, the two records are told apart only if the lookup
    // compares the full index.
    patches.addRecord(DATAFILE_ART, 1124, "patch in 100's bucket", 30);
    patches.addRecord(DATAFILE_ARTIDX, 102, "short");  // an index entry has 12 bytes: skipped
    start();
    int32_t extra = 0;
    EXPECT_EQ(art(100, &extra), "second patch");
    EXPECT_EQ(extra, 20);
    int32_t length = -1;
    // A deleting patch hides the installed record: the answer is null with length 0, not
    // "installed 101".
    EXPECT_EQ(CDHDCache::GetCacheItem(DATAFILE_ARTIDX, DATAFILE_ART, 101, &length, &extra), nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(art(1124), "patch in 100's bucket");
    EXPECT_EQ(art(102), "installed 102");
    // Five entries were written and the short index patch was skipped. The replaced first patch
    // and the deletion still count.
    EXPECT_EQ(VersionPatches::count(), 4);
    EXPECT_NE(log().find("skipping the patch of record 102 of file 3: 5 bytes, not 12."), std::string::npos);
}

TEST_F(VersionTest, FixedSizeRecordsArePatchedOnlyWhole) {
    data.map().setUniformBlock(1, 7, 0);
    data.map().setUniformBlock(2, 8, 0);
    data.map().setUniformBlock(3, 9, 0);
    kvtest::MapFileWriter patchedBlock;
    patchedBlock.setUniformBlock(0, 0x55, 3);
    patches.addRecord(DATAFILE_MAP0, 1, patchedBlock.bytes());
    // A patch cut to 100 of the 196 bytes is dropped whole, so a block never mixes patched and
    // installed cells.
    patches.addRecord(DATAFILE_MAP0, 2, patchedBlock.bytes().substr(0, 100));  // too short: skipped
    patches.addRawEntry(DATAFILE_MAP0, 3, 0, 0);                                // deletes
    start();
    const uint8_t* one = CDHDCache::GetFixedItem(DATAFILE_MAP0, 1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(std::memcmp(one, patchedBlock.bytes().data(), 196), 0);
    const uint8_t* two = CDHDCache::GetFixedItem(DATAFILE_MAP0, 2);
    ASSERT_NE(two, nullptr);
    // Byte 4 is the first after the block's 4-byte header, the low byte of the first cell's tile.
    EXPECT_EQ(two[4], 8);  // the installed block
    EXPECT_EQ(CDHDCache::GetFixedItem(DATAFILE_MAP0, 3), nullptr);
}

TEST_F(VersionTest, EntriesOutsideThePatchFileAreSkipped) {
    data.pair("artidx.mul").add(5, "installed 5");
    data.pair("artidx.mul").add(6, "installed 6");
    data.pair("artidx.mul").add(7, "installed 7");
    data.pair("artidx.mul").add(8, "installed 8");
    patches.addRecord(DATAFILE_ART, 5, "good");
    patches.addRawEntry(DATAFILE_ART, 6, 1 << 30, 4);   // far past the end
    patches.addRawEntry(DATAFILE_ART, 7, 4, -8);        // a negative length
    patches.addRawEntry(DATAFILE_ART, 8, -100, 50);     // a negative offset
    patches.addRawEntry(VERDATA_HUES, 3, 1 << 30, 1);   // a hue group past the end
    patches.addRawEntry(VERDATA_FONT, 2, 1 << 30, 1);   // a font past the end
    patches.addRawEntry(17, 0, 0, 4);                   // not a patchable file
    patches.addRawEntry(-3, 0, 0, 4);
    start();
    EXPECT_EQ(art(5), "good");
    EXPECT_EQ(art(6), "installed 6");
    EXPECT_EQ(art(7), "installed 7");
    EXPECT_EQ(art(8), "installed 8");
    // Of the eight entries one is kept. Each bad entry is passed over by itself, so it neither
    // stops the load nor hides the installed record.
    EXPECT_EQ(VersionPatches::count(), 1);
    EXPECT_TRUE(g_fatals.empty());
}

TEST_F(VersionTest, DirectoryLongerThanTheFileIsCutToWhatFits) {
    data.pair("artidx.mul").add(1, "installed");
    patches.addRecord(DATAFILE_ART, 1, "patched");
    // The header now claims far more entries than the file holds. The loader has to limit the
    // count by the file size, and the one real entry must still work.
    patches.setCountOverride(1000000);
    start();
    EXPECT_EQ(art(1), "patched");
    EXPECT_NE(log().find("the directory claims 1000000 entries"), std::string::npos);
}

TEST_F(VersionTest, PatchFileFoundOnAnotherSearchPathIsMappedThere) {
    data.pair("artidx.mul").add(1, "installed");
    patches.addRecord(DATAFILE_ART, 1, "from the extra folder");
    patchFolder = process.file("extra");
    ::mkdir(patchFolder.c_str(), 0755);
    // The folder and the search path must exist before start(), which writes the patch file there
    // and then looks for it.
    FileManager::addSearchPath(patchFolder.c_str());
    start();
    EXPECT_EQ(art(1), "from the extra folder");
}

TEST_F(VersionTest, NoPatchesWhenUseVerDataIsOff) {
    data.pair("artidx.mul").add(1, "installed");
    patches.addRecord(DATAFILE_ART, 1, "patched");
    // start() still writes the patch file, so seeing "installed" means the file was ignored, not
    // that it was absent.
    VersionPatches::setUseVerData(false);
    start();
    EXPECT_EQ(art(1), "installed");
    EXPECT_FALSE(VersionPatches::active());
    // Clearing the table leaves the setting alone.
    VersionPatches::clear();
    EXPECT_FALSE(VersionPatches::useVerData());
}

TEST_F(VersionTest, AnimatedItemPatchesAreAppliedWithTheFrameCountCut) {
    // Gives the neighbouring entries known values for the checks at the end.
    ClearAnimData();
    std::array<kvtest::AnimPatchEntry, 8> group{};
    for (int i = 0; i < 8; ++i) {
        // The offsets run from 7 down to -63, so a loader that lost the sign would be noticed.
        for (int f = 0; f < 64; ++f) group[static_cast<size_t>(i)].frameOffsets[static_cast<size_t>(f)] = static_cast<int8_t>(i - f);
        group[static_cast<size_t>(i)].frameIndex = static_cast<uint8_t>(i);
        // Counts run from 60 to 67, and an entry has 64 frame offsets, so the last three are cut
        // to 64.
        group[static_cast<size_t>(i)].frameCount = static_cast<uint8_t>(60 + i);
        group[static_cast<size_t>(i)].interval = static_cast<uint8_t>(2 * i);
        group[static_cast<size_t>(i)].startPhase = static_cast<uint8_t>(3 * i);
    }
    // A group covers eight items, so group 5 fills the entries 40 to 47.
    patches.addAnimGroup(5, group);
    patches.addAnimGroup(2048, group);  // outside the table
    start();
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const AnimDataEntry& e = AnimDataTable[40 + i];
        EXPECT_EQ(e.frameOffsets[0], i);
        EXPECT_EQ(e.frameOffsets[63], i - 63);
        EXPECT_EQ(e.frameIndex, i);
        EXPECT_EQ(e.frameCount, std::min(60 + i, 64));
        EXPECT_EQ(e.interval, 2 * i);
        EXPECT_EQ(e.startPhase, 3 * i);
    }
    // The entries on either side of the group keep their cleared values. A group written one place
    // too far would set the interval of entry 48 to 14.
    EXPECT_EQ(AnimDataTable[39].frameCount, 0);
    EXPECT_EQ(AnimDataTable[48].interval, 8);
}

TEST_F(VersionTest, HuePatchesTakeHalfTheColoursAndEndTheName) {
    HueManager::shutdown();
    std::array<kvtest::HuePatchEntry, 8> group{};
    for (int i = 0; i < 8; ++i) {
        auto& h = group[static_cast<size_t>(i)];
        // Each colour has its own value: number 32 is i * 100 + 32. Reading the wrong half, or
        // every second colour, would give other numbers.
        for (int c = 0; c < 64; ++c) h.colours[static_cast<size_t>(c)] = static_cast<uint16_t>(i * 100 + c + 1);
        h.rangeStart = static_cast<uint16_t>(1000 + i);
        h.rangeEnd = static_cast<uint16_t>(2000 + i);
        h.name = "a name of twenty chars";
    }
    // Hues are numbered from 1, so the group starts at 374 * 8 + 1 = 2993.
    patches.addHueGroup(374, group);  // the last group: hues 2993 to 3000
    patches.addHueGroup(375, group);  // outside the table
    start();
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const HueEntry* hue = HueManager::GetHue(2993 + i);
        ASSERT_NE(hue, nullptr);
        EXPECT_EQ(hue->colors[0], i * 100 + 1);
        EXPECT_EQ(hue->colors[31], i * 100 + 32);
        EXPECT_EQ(hue->rangeStart, 1000 + i);
        EXPECT_EQ(hue->rangeEnd, 2000 + i);
        // The 22 characters come back as 19, which leaves the last place of the name for its
        // terminator.
        EXPECT_EQ(std::string(hue->name), "a name of twenty ch");
    }
}

TEST_F(VersionTest, FontPatchReplacesTheWholeFont) {
    FontManager::shutdown();
    std::vector<kvtest::FontPatchGlyph> glyphs(224);
    for (int i = 0; i < 224; ++i) {
        auto& g = glyphs[static_cast<size_t>(i)];
        g.width = static_cast<uint8_t>(1 + i % 5);
        g.height = static_cast<uint8_t>(2 + i % 3);
        g.drop = static_cast<uint8_t>(i % 2);
        for (int p = 0; p < g.width * g.height; ++p) g.pixels.push_back(static_cast<uint16_t>(i * 16 + p));
    }
    patches.addFont(4, glyphs);
    std::vector<kvtest::FontPatchGlyph> cut(glyphs.begin(), glyphs.begin() + 100);
    // With 100 of 224 glyphs the data end too early. Added last, so that no other record's bytes
    // follow that could pass for glyphs.
    patches.addFont(6, cut);  // runs out of data: font 6 stays as it was
    // Puts a known font in the slot, so the pointer comparison at the end can show that the broken
    // patch did not replace it. The test does not delete the font; the manager holds it.
    FontManager::ReplaceFont(6, new CFont);
    const CFont* before = FontManager::GetFont(6);
    // Font 6 is the last entry, so its glyphs run into the end of the file.
    start();
    const CFont* font = FontManager::GetFont(4);
    ASSERT_NE(font, nullptr);
    for (int i : {0, 100, 223}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(font->glyphs[i].width, 1 + i % 5);
        EXPECT_EQ(font->glyphs[i].height, 2 + i % 3);
        EXPECT_EQ(font->drops[i], i % 2);
        ASSERT_EQ(font->glyphs[i].pixels.size(), static_cast<size_t>((1 + i % 5) * (2 + i % 3)));
        // Glyph 223 is 4 wide and 3 high, so its last pixel is 223 * 16 + 12 - 1 = 3579. A glyph
        // read from the wrong position would miss this value.
        EXPECT_EQ(font->glyphs[i].pixels.back(), i * 16 + (1 + i % 5) * (2 + i % 3) - 1);
    }
    EXPECT_EQ(FontManager::GetFont(6), before);
    FontManager::shutdown();
}

// --- Server updates, on temporary copies of the installed files. ---

class UpdateTest : public VersionTest {
protected:
    void SetUp() override {
        // The base class comes first, since it starts the platform and creates the install.
        VersionTest::SetUp();
        data.pair("multi.idx").add(1, "0123456789", 11);
        data.pair("multi.idx").add(2, "abcdefghij", 22);
        // Ten entries make 0 to 9 the valid indices; most of them are empty.
        data.pair("multi.idx").setEntryCount(10);
    }
    std::string multi(int index, int32_t* extra = nullptr) {
        int32_t length = 0, ignored = 0;
        const uint8_t* p =
            CDHDCache::GetCacheItem(DATAFILE_MULTIIDX, DATAFILE_MULTI, index, &length, extra ? extra : &ignored);
        return text(p, length);
    }
    // The length is passed apart from the bytes, so a test can ask for a deletion with 0 or a
    // negative number. The item merely points into bytes, which may be a temporary that is gone
    // when the call returns.
    void update(int index, const std::string& bytes, int32_t extra, int32_t length) {
        CDHDCache::AddVersionedItem(CVersionedItem{DATAFILE_MULTIIDX, DATAFILE_MULTI, index, extra,
                                                   reinterpret_cast<const uint8_t*>(bytes.data()), length});
    }
    // Both readers open the file on disk anew, so they show what was really written and not what
    // the cache holds.
    std::string idxFile() const { return kvtest::readFile(install->hd() + "/multi.idx"); }
    std::string mulFile() const { return kvtest::readFile(install->hd() + "/multi.mul"); }
};

TEST_F(UpdateTest, GrowingShrinkingAndDeletingRecords) {
    writePatches = false;
    start();
    const size_t originalSize = mulFile().size();
    const uint8_t* oldView = CDHDCache::fileView(DATAFILE_MULTI);
    int32_t length = 0, extra = 0;
    // Taken before the update on purpose: growing the file maps it again, and pointers handed out
    // earlier must stay readable.
    const uint8_t* held = CDHDCache::GetCacheItem(DATAFILE_MULTIIDX, DATAFILE_MULTI, 2, &length, &extra);
    ASSERT_NE(held, nullptr);

    // Growing: appended at the end of the data file.
    update(1, "a longer record", 111, 15);
    EXPECT_EQ(multi(1, &extra), "a longer record");
    EXPECT_EQ(extra, 111);
    // An index entry has 12 bytes: offset, length and extra value. Entry 1 therefore has its
    // offset at 12 and its length at 16.
    EXPECT_EQ(le32(idxFile(), 12), static_cast<int32_t>(originalSize));
    EXPECT_EQ(le32(idxFile(), 16), 15);
    EXPECT_EQ(mulFile().substr(originalSize), "a longer record");
    EXPECT_NE(CDHDCache::fileView(DATAFILE_MULTI), oldView);
    // A pointer handed out before the update still reads its bytes.
    EXPECT_EQ(text(held, length), "abcdefghij");

    // Shrinking: written over the old place; the rest of the old record stays.
    const int32_t place2 = le32(idxFile(), 24);
    update(2, "XYZ", 222, 3);
    EXPECT_EQ(multi(2, &extra), "XYZ");
    EXPECT_EQ(extra, 222);
    EXPECT_EQ(le32(idxFile(), 24), place2);
    // Only three bytes are overwritten; the index entry's length of 3 hides the old tail.
    EXPECT_EQ(mulFile().substr(static_cast<size_t>(place2), 10), "XYZdefghij");
    EXPECT_EQ(mulFile().size(), originalSize + 15);

    // Deleting, by length 0 or a negative length: no data are written.
    for (int32_t deleting : {0, -5}) {
        SCOPED_TRACE(deleting);
        const int index = deleting == 0 ? 1 : 2;
        const std::string before = mulFile();
        update(index, "ignored", 7, deleting);
        int32_t len = -1;
        EXPECT_EQ(CDHDCache::GetCacheItem(DATAFILE_MULTIIDX, DATAFILE_MULTI, index, &len, &extra), nullptr);
        EXPECT_EQ(len, 0);
        // Deleting sets offset -1 and length 0 but still stores the extra value. For index 2 these
        // sit at bytes 24, 28 and 32.
        EXPECT_EQ(le32(idxFile(), static_cast<size_t>(index) * 12), -1);
        EXPECT_EQ(le32(idxFile(), static_cast<size_t>(index) * 12 + 4), 0);
        EXPECT_EQ(le32(idxFile(), static_cast<size_t>(index) * 12 + 8), 7);
        EXPECT_EQ(mulFile(), before);
    }
    // An empty entry can be filled again.
    update(5, "new five", 5, 8);
    EXPECT_EQ(multi(5), "new five");
    EXPECT_TRUE(g_fatals.empty());
}

// Each growing update maps the data file anew and keeps the old view for pointers handed out;
// the views must not hold a descriptor each.
TEST_F(UpdateTest, GrowingUpdatesDoNotUseUpDescriptors) {
    writePatches = false;
    start();
    // Counts the entries of /proc/self/fd. The iterator's own descriptor is in both counts, so it
    // cancels out.
    auto openDescriptors = [] {
        size_t n = 0;
        for (auto it = std::filesystem::directory_iterator("/proc/self/fd"); it != std::filesystem::directory_iterator();
             ++it)
            ++n;
        return n;
    };
    const size_t before = openDescriptors();
    std::string record = "0123456789";
    for (int i = 0; i < 2000; ++i) {
        // One byte more each round means the record never fits its old place, so each of the 2000
        // updates appends and maps again.
        record += static_cast<char>('a' + i % 26);
        update(1, record, i, static_cast<int32_t>(record.size()));
    }
    EXPECT_EQ(multi(1), record);
    // The small margin allows for a few unrelated descriptors, while one kept per update would
    // show up as about 2000.
    EXPECT_LE(openDescriptors(), before + 4);
    EXPECT_TRUE(g_fatals.empty());
}

TEST_F(UpdateTest, UpdatesOutsideTheIndexAreIgnored) {
    writePatches = false;
    start();
    const std::string idxBefore = idxFile(), mulBefore = mulFile();
    // 10 is the first index past the end. The two large ones overflow 32 bits when multiplied by
    // 12, so the range must be checked before an offset is computed.
    for (int index : {10, -1, 0x7FFFFFFF, 1 << 28}) {
        SCOPED_TRACE(index);
        update(index, "bad", 1, 3);
    }
    // Wrong file pairs and data that is not there.
    CDHDCache::AddVersionedItem(CVersionedItem{DATAFILE_MULTI, DATAFILE_MULTIIDX, 1, 0, nullptr, 0});
    CDHDCache::AddVersionedItem(CVersionedItem{DATAFILE_MULTIIDX, DATAFILE_MULTI, 1, 0, nullptr, 4});
    EXPECT_EQ(idxFile(), idxBefore);
    EXPECT_EQ(mulFile(), mulBefore);
    EXPECT_EQ(multi(1), "0123456789");
}

TEST_F(UpdateTest, AnUpdateReplacesAnEarlierPatch) {
    patches.addRecord(DATAFILE_MULTI, 1, "patched", 9);
    patches.addRecord(DATAFILE_MULTI, 2, "patched too", 9);
    start();
    ASSERT_EQ(multi(1), "patched");
    update(1, "from the server", 1, 15);
    EXPECT_EQ(multi(1), "from the server");
    // A deletion must cover the earlier patch as well, or the lookup would fall back to "patched
    // too".
    update(2, "", 1, 0);
    int32_t length = -1, extra = 0;
    EXPECT_EQ(CDHDCache::GetCacheItem(DATAFILE_MULTIIDX, DATAFILE_MULTI, 2, &length, &extra), nullptr);
}

TEST_F(UpdateTest, DiscRecordsOnlyForgetTheirCachedCopy) {
    writePatches = false;
    // The data file lies in the disc folder, its index on the hard disk, and the install is not a
    // maximum one.
    start({"multi.mul"}, false);
    ASSERT_EQ(multi(1), "0123456789");
    // The read must have left a cached copy, or the later -1 would prove nothing.
    ASSERT_GE(CDHDCache::findCachedBlock(DATAFILE_MULTI, 1), 0);
    const std::string idxBefore = idxFile();
    update(1, "not stored", 1, 10);
    EXPECT_EQ(CDHDCache::findCachedBlock(DATAFILE_MULTI, 1), -1);
    // With the cached copy gone the record is read again from the disc, where the update was not
    // stored.
    EXPECT_EQ(multi(1), "0123456789");
    EXPECT_EQ(idxFile(), idxBefore);
}

TEST(CVersionManagerTest, BasesFollowEachOtherInOneNumbering) {
    kvtest::IsolatedProcess process;
    ASSERT_TRUE(kvp::start("headless"));
    // Before startup() and after shutdown() a base is 0, so numbers taken then mean nothing.
    EXPECT_EQ(CVersionManager::base(VersionKind::Art), 0);
    CVersionManager::startup();
    EXPECT_EQ(CVersionManager::base(VersionKind::Art), 299592);
    const VersionKind chain[] = {VersionKind::Art,     VersionKind::TileData, VersionKind::AnimData,
                                 VersionKind::Hues,    VersionKind::Regions,  VersionKind::Skills,
                                 VersionKind::Multis,  VersionKind::MapBlocks};
    for (size_t i = 0; i + 1 < std::size(chain); ++i) {
        SCOPED_TRACE(i);
        // Each kind starts where the one before it ends, so changing one count moves all later
        // bases.
        EXPECT_EQ(CVersionManager::base(chain[i + 1]), CVersionManager::base(chain[i]) + CVersionManager::count(chain[i]));
    }
    EXPECT_EQ(CVersionManager::base(VersionKind::MapBlocks), 384752);
    // Statics blocks share the base of the map blocks, which is why the chain above leaves them
    // out.
    EXPECT_EQ(CVersionManager::base(VersionKind::StaticsBlocks), 384752);
    EXPECT_EQ(CVersionManager::versionNumber(VersionKind::Hues, 5), 368205);
    CVersionManager::shutdown();
    EXPECT_EQ(CVersionManager::base(VersionKind::Multis), 0);
}

}  // namespace
