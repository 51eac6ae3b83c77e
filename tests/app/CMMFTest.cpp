/*
 * Maps real files from a per-test folder, read-only and writable, and checks views, sizes, file
 * contents and failure reports. The fixture starts the headless platform, so message boxes land in
 * a list that can be read back, and it hooks fatal reports into g_fatals. A typical test writes a
 * file, opens a mapping on it and compares bytes. Failures show up as a null view, a recorded box,
 * a log line or a fatal record, and the number of open descriptors shows whether a failed Open let
 * go of the file. The records outlive a single object, so they are emptied wherever an exact count
 * matters.
 */
#include "app/CMMF.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/KVReport.h"
#include "platform/Headless.h"
#include "platform/Platform.h"
#include "support/FatalRecorder.h"
#include "support/TempDir.h"

namespace {

// A reference to the recorder's own list, not a copy: clearing it here resets what later size
// checks count.
std::vector<std::string>& g_fatals = kvtest::recordedFatals();
using kvtest::recordFatal;

// Counts the entries of /proc/self/fd, which exists on Linux only. The iterator itself holds a
// descriptor while it runs, so the number is too high by one. Callers compare two results, where
// that extra one cancels out.
int openDescriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

class CMMFTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes gtest skip the test body, but TearDown still runs.
    void SetUp() override {
        ASSERT_TRUE(kvp::start("headless"));
        KVReport::resetForTest();
        KVReport::setFatalHook(recordFatal);
        kvp::headless::clearRecords();
        g_fatals.clear();
    }
    // The fatal hook is global, so it is taken out before the next fixture starts.
    void TearDown() override {
        KVReport::resetForTest();
        KVReport::setFatalHook(nullptr);
        kvp::stop();
    }
    std::string path(const std::string& name) const { return process.file(name); }
    static std::string log() { return kvtest::readFile(KVReport::currentFileName()); }

    // As a member it is built before SetUp and destroyed after TearDown, so its folder exists for
    // as long as the platform runs.
    kvtest::IsolatedProcess process;
};

TEST_F(CMMFTest, MapsAWholeFileAndCanBeOpenedAgainAfterClose) {
    const std::string bytes = "light table bytes";
    ASSERT_TRUE(kvtest::writeFile(path("light.mul"), bytes));
    CMMF m(path("light.mul").c_str());
    EXPECT_FALSE(m.isMapped());
    m.Close();  // never mapped: nothing happens, and it still opens
    const uint8_t* view = m.Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(m.size(), static_cast<long>(bytes.size()));
    // The mapped bytes have no terminating zero, so the string needs the explicit length.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view), bytes.size()), bytes);
    m.Close();
    EXPECT_EQ(m.view(), nullptr);
    // The second Open on the same object shows that Close keeps the name and leaves the object
    // ready for use.
    ASSERT_NE(m.Open(), nullptr);
    EXPECT_EQ(std::memcmp(m.view(), bytes.data(), bytes.size()), 0);
    EXPECT_TRUE(kvp::headless::boxes().empty());
}

TEST_F(CMMFTest, FindsTheFileWhateverTheCaseAndSeparators) {
    std::filesystem::create_directories(path("Fonts"));
    ASSERT_TRUE(kvtest::writeFile(path("Fonts/UniFont1.MUL"), "glyphs"));
    CMMF m((process.dir().path() + "\\fonts\\unifont1.mul").c_str());
    ASSERT_NE(m.Open(), nullptr);
    EXPECT_EQ(m.size(), 6);
}

TEST_F(CMMFTest, FailuresShowTheBoxAndLeaveNothingOpen) {
    ASSERT_TRUE(kvtest::writeFile(path("empty.mul"), ""));
    struct Case {
        std::string name;
        std::string prefix;
        int code;
    };
    // The two cases stop at different steps. The missing file fails at the open with ENOENT. The
    // empty file does open, but a mapping of zero bytes is refused with EINVAL.
    const Case cases[] = {
        {path("missing.mul"), "Failed to open mmf ", ENOENT},
        {path("empty.mul"), "Failed to create mapping for mmf ", EINVAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kvp::headless::clearRecords();
        CMMF m(c.name.c_str());
        // Counted after construction, so the comparison covers Open alone. For empty.mul the file
        // is already open when the mapping fails, and equal counts show that it was closed again.
        const int before = openDescriptors();
        EXPECT_EQ(m.Open(), nullptr);
        EXPECT_FALSE(m.isMapped());
        EXPECT_EQ(openDescriptors(), before);
        const auto boxes = kvp::headless::boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.prefix + c.name + ": Error " + std::to_string(c.code) + ".");
        EXPECT_EQ(boxes[0].caption, "MMF Error");
        EXPECT_EQ(boxes[0].buttons, kvp::BoxButtons::Ok);
    }
    // An empty name gives a null view but no fatal report, unlike a null name.
    CMMF unnamed("");
    EXPECT_EQ(unnamed.Open(), nullptr);
    EXPECT_TRUE(g_fatals.empty());
}

TEST_F(CMMFTest, NullNameIsFatal) {
    CMMF m(nullptr);
    // The record is there before Open is called, so the constructor makes the report. The hook
    // returns, construction carries on, and Open on the nameless object gives null.
    ASSERT_EQ(g_fatals.size(), 1u);
    EXPECT_EQ(g_fatals[0], "CMMF::setName: new_name == NULL\n");
    EXPECT_EQ(m.Open(), nullptr);
    CMMF_Wr w(nullptr, 16);
    EXPECT_EQ(g_fatals.size(), 2u);
}

// Read gives back the number of bytes copied, and a range that does not fit is refused whole, not
// shortened. With 10 bytes mapped, offset 9 and length 2 would need bytes 9 and 10, so the result
// is 0 and not 1.
TEST_F(CMMFTest, ReadStaysInsideTheFile) {
    ASSERT_TRUE(kvtest::writeFile(path("verdata.mul"), "0123456789"));
    CMMF m(path("verdata.mul").c_str());
    char out[16];
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(m.Read(0, 1, out), 0);  // not mapped
    ASSERT_NE(m.Open(), nullptr);

    struct Case {
        long offset, length, result;
        const char* copied;
    };
    // Offset 10 with length 0 sits exactly at the end. In the last case offset plus length
    // overflows a signed 64-bit long, so a bounds check that added the two would go wrong.
    const Case cases[] = {
        {0, 10, 10, "0123456789"}, {7, 3, 3, "789"}, {10, 0, 0, ""},  {9, 2, 0, ""},
        {11, 0, 0, ""},            {-1, 2, 0, ""},   {2, -1, 0, ""},  {1, 0x7fffffffffffffffL, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + "+" + std::to_string(c.length));
        std::memset(out, '#', sizeof out);
        EXPECT_EQ(m.Read(c.offset, c.length, out), c.result);
        const size_t n = std::strlen(c.copied);
        EXPECT_EQ(std::string(out, n), c.copied);
        // The buffer is filled with '#' first, so the byte after the copied ones shows any
        // overrun. For a refused range this is out[0], which proves that nothing was written.
        EXPECT_EQ(out[n], '#');
    }
    EXPECT_NE(log().find("CMMF::Read: 2 bytes at offset 9 are outside the 10 mapped bytes"), std::string::npos);
}

// The mapping has the requested length whatever the file held before: shorter files grow to 64
// bytes, longer ones keep their size. For long.kv size() is therefore 64 while the file stays at
// 100.
TEST_F(CMMFTest, WritableMappingCreatesLengthensAndKeepsLongerFiles) {
    ASSERT_TRUE(kvtest::writeFile(path("short.kv"), "abc"));
    ASSERT_TRUE(kvtest::writeFile(path("long.kv"), std::string(100, 'L')));
    struct Case {
        const char* name;
        uintmax_t sizeAfter;
        const char* firstBytes;
    };
    const Case cases[] = {
        {"new.kv", 64, ""},
        {"short.kv", 64, "abc"},
        {"long.kv", 100, "LLLL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            CMMF_Wr w(path(c.name).c_str(), 64);
            uint8_t* view = w.Open();
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(w.size(), 64);
            EXPECT_EQ(std::filesystem::file_size(path(c.name)), c.sizeAfter);
            EXPECT_EQ(std::memcmp(view, c.firstBytes, std::strlen(c.firstBytes)), 0);
            // This is the last mapped byte. The block ends right after it, so the mapping is gone
            // before the file is read back.
            view[63] = 'Z';
        }
        const std::string back = kvtest::readFile(path(c.name));
        ASSERT_EQ(back.size(), c.sizeAfter);
        EXPECT_EQ(back[63], 'Z');
        if (c.sizeAfter > 64) {
            // Byte 64 is the first one past the mapping and must still hold its old content.
            EXPECT_EQ(back[64], 'L');
        }
    }
    EXPECT_TRUE(kvp::headless::boxes().empty());
}

TEST_F(CMMFTest, DestroyingTheWritableMappingWritesItsBytes) {
    const std::string name = path("cache0.kv");
    {
        CMMF_Wr w(name.c_str(), 4096);
        uint8_t* view = w.Open();
        ASSERT_NE(view, nullptr);
        // Multiplying by 7 and keeping the low 8 bits gives a pattern that repeats only every 256
        // bytes (37 * 7 = 259 becomes 3), so shifted or missing bytes are noticed. Close is not
        // called: the destructor has to do the work.
        for (int i = 0; i < 4096; ++i) view[i] = static_cast<uint8_t>(i * 7);
    }
    CMMF r(name.c_str());
    const uint8_t* view = r.Open();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(r.size(), 4096);
    for (int i = 0; i < 4096; ++i) ASSERT_EQ(view[i], static_cast<uint8_t>(i * 7)) << i;
}

TEST_F(CMMFTest, WritableFailures) {
    // A file that cannot be made: the box.
    const std::string inFile = path("plain") + "/cache0.kv";
    // "plain" is a regular file, yet the name uses it as a folder, which makes the open fail with
    // ENOTDIR.
    ASSERT_TRUE(kvtest::writeFile(path("plain"), "x"));
    {
        CMMF_Wr w(inFile.c_str(), 64);
        EXPECT_EQ(w.Open(), nullptr);
        const auto boxes = kvp::headless::boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Failed to open mmf_wr " + inFile + ": Error " + std::to_string(ENOTDIR) + ".");
        EXPECT_EQ(boxes[0].caption, "MMF Error");
    }
    // A mapping that cannot be made: an error report, no box.
    kvp::headless::clearRecords();
    {
        // The length of 0 lets the file be opened but not mapped, so the descriptor count must
        // return to its earlier value.
        CMMF_Wr w(path("zero.kv").c_str(), 0);
        const int before = openDescriptors();
        EXPECT_EQ(w.Open(), nullptr);
        EXPECT_EQ(openDescriptors(), before);
    }
    EXPECT_TRUE(kvp::headless::boxes().empty());
    EXPECT_NE(log().find("KVReport::error: CMMF_Wr::Open: Failed to create mapping for mmf_wr " + path("zero.kv") +
                         ": Error " + std::to_string(EINVAL) + "."),
              std::string::npos);
}

}  // namespace
