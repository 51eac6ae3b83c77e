/*
 * Runs the Iff block reader over small byte images built in memory and checks its positions, its
 * return values and the exact wording of its reports. A test builds bytes by hand or with
 * IffWriter, keeps them in a Buffer, and walks an Iff through matching enter and exit calls. Fatal
 * reports go through a hook into one shared list, so a failing call returns and the test can go on
 * to inspect both the result and the message. Once a reader has failed it stays failed, so tests
 * that provoke several failures use a new Iff for each and clear the list in between.
 */
#include "src/Iff.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/KVReport.h"
#include "support/FatalRecorder.h"
#include "support/IffWriter.h"
#include "support/TempDir.h"

namespace {

// A reference to the recorder's own list, not a copy, so entries added by the hook show up here at
// once. The list outlives a single test, which is why SetUp empties it.
std::vector<std::string>& g_fatals = kvtest::recordedFatals();
using kvtest::recordFatal;

// The bytes in a heap block of exactly their size, so that any read past the end is caught
// by the address sanitizer.
struct Buffer {
    explicit Buffer(const std::string& bytes) : data(bytes.begin(), bytes.end()) {}
    // An empty vector may return any pointer from data(), so the empty case is made null
    // explicitly. Each test declares its Buffer before the Iff that reads it, so the bytes outlive
    // the reader.
    const uint8_t* ptr() const { return data.empty() ? nullptr : data.data(); }
    std::vector<uint8_t> data;
};

// Gives each test fresh report state and its own directory, with fatal reports collected instead
// of ending the run.
class IffTest : public ::testing::Test {
protected:
    // The report state is reset before it is started, so nothing carries over from an earlier
    // test. The hook follows, and the list is cleared last, so a test counts its own fatals from
    // zero.
    void SetUp() override {
        KVReport::resetForTest();
        KVReport::startup();
        KVReport::setFatalHook(recordFatal);
        g_fatals.clear();
    }
    // The hook is taken out before the state is reset, so later code in the same program does not
    // report into this test's list.
    void TearDown() override {
        KVReport::setFatalHook(nullptr);
        KVReport::resetForTest();
    }
    // Reads the file afresh on each call, so call it after the step whose message is wanted; a
    // string kept from earlier does not grow.
    std::string log() { return kvtest::readFile(process.file(KVReport::currentFileName())); }
    // Being a member, it is constructed before SetUp starts the reports and destroyed after
    // TearDown has reset them, so the log's directory exists throughout.
    kvtest::IsolatedProcess process;
};

constexpr IffTag DATA = makeIffTag("DATA");
constexpr IffTag INFO = makeIffTag("INFO");
constexpr IffTag TEXT = makeIffTag("TEXT");

// 'D' is 0x44, 'A' 0x41 and 'T' 0x54, so the first letter lands in the top byte. That equals the
// four file bytes read as one big-endian number, whatever the host's byte order.
TEST_F(IffTest, TagPacksFirstCharacterHighest) {
    EXPECT_EQ(makeIffTag("DATA"), 0x44415441u);
}

// The FORM size counts what follows the size field: 4 for the type, 8 for the chunk header, 3 data
// bytes and 1 pad, 16 in all; with the 8 byte FORM header that makes 24. The chunk's own size
// stays 3, so the pad must be stepped over on exit without being counted as data.
TEST_F(IffTest, OddChunkAndPadEndExactlyAtFormEnd) {
    // FORM, size 16, DATA, INFO, size 3, three bytes, one pad byte: 24 bytes.
    const Buffer b(std::string("FORM") + kvtest::be32(16) + "DATA" + "INFO" + kvtest::be32(3) + std::string("ab\0", 3) +
                   std::string(1, '\0'));
    ASSERT_EQ(b.data.size(), 24u);
    Iff iff(b.ptr(), b.data.size());
    ASSERT_TRUE(iff.enterForm(DATA));
    EXPECT_EQ(iff.getLastFormSize(), 16u);
    ASSERT_TRUE(iff.enterChunk(INFO));
    EXPECT_EQ(iff.getLastChunkSize(), 3u);
    EXPECT_EQ(iff.charsLeft(), 3u);
    char text[8];
    ASSERT_TRUE(iff.readString(text, sizeof text));
    EXPECT_STREQ(text, "ab");
    EXPECT_TRUE(iff.atEndOfBlock());
    ASSERT_TRUE(iff.exitChunk(INFO, true));
    EXPECT_EQ(iff.getOffset(), 24u);
    EXPECT_EQ(iff.getDepth(), 1u);
    EXPECT_TRUE(iff.atEndOfBlock());
    ASSERT_TRUE(iff.exitForm(DATA));
    EXPECT_EQ(iff.getOffset(), 24u);
    EXPECT_FALSE(iff.atEndOfBlock());  // depth 0
    EXPECT_TRUE(g_fatals.empty());
}

// Zero works as a wildcard for forms but matches no chunk. Asking with isForm or isTag merely
// answers false, while a failed enter call is fatal.
TEST_F(IffTest, TagZeroMeansAnyFormButNoChunk) {
    const Buffer b(kvtest::IffWriter().beginForm("ABCD").chunk("INFO", "x").endForm().data());
    {
        // This reader ends up failed by enterChunk(0), so it lives in its own scope and the second
        // half starts with a new one.
        Iff iff(b.ptr(), b.data.size());
        EXPECT_TRUE(iff.isForm(0));
        EXPECT_TRUE(iff.isForm(makeIffTag("ABCD")));
        EXPECT_FALSE(iff.isForm(DATA));
        EXPECT_FALSE(iff.isTag(0));
        ASSERT_TRUE(iff.enterForm(0));
        EXPECT_EQ(iff.getBlockTag(0), makeIffTag("ABCD"));
        EXPECT_TRUE(iff.isTag(INFO));
        EXPECT_FALSE(iff.enterChunk(0));
        ASSERT_EQ(g_fatals.size(), 1u);
        EXPECT_NE(g_fatals[0].find("Cannot enter CHUNK"), std::string::npos);
        EXPECT_NE(g_fatals[0].find("bool Iff::enterChunk (IffTag tag)"), std::string::npos);
    }
    g_fatals.clear();
    Iff iff(b.ptr(), b.data.size());
    EXPECT_FALSE(iff.enterForm(DATA));
    ASSERT_EQ(g_fatals.size(), 1u);
    EXPECT_NE(g_fatals[0].find("Cannot enter FORM 'DATA'"), std::string::npos);
}

// Sixty-five levels is the smallest depth that outgrows the first 64 entries. Each form gets its
// own type, F000 to F064, so an entry lost or moved while the stack grows shows up as a wrong tag.
TEST_F(IffTest, StackDoublesPast64LevelsAndKeepsEntries) {
    kvtest::IffWriter w;
    for (int i = 0; i < 65; ++i) {
        // Four letters and the terminator fill the five bytes exactly.
        char type[5];
        std::snprintf(type, sizeof type, "F%03d", i);
        w.beginForm(type);
    }
    for (int i = 0; i < 65; ++i)
        w.endForm();
    const Buffer b(w.data());
    Iff iff(b.ptr(), b.data.size());
    EXPECT_EQ(iff.getStackCapacity(), 64u);
    for (int i = 0; i < 65; ++i)
        ASSERT_TRUE(iff.enterForm(0)) << i;
    EXPECT_EQ(iff.getStackCapacity(), 128u);
    EXPECT_EQ(iff.getDepth(), 65u);
    for (uint32_t i = 0; i < 65; ++i) {
        char type[5];
        std::snprintf(type, sizeof type, "F%03u", i);
        EXPECT_EQ(iff.getBlockTag(i), makeIffTag(type)) << i;
    }
    // Each form holds nothing but the next one, so they all end at the same offset. Leaving one
    // therefore puts the reader at the end of its parent as well, down to depth 0.
    for (int i = 0; i < 65; ++i) {
        EXPECT_TRUE(iff.atEndOfBlock());
        ASSERT_TRUE(iff.exitForm(0));
    }
    EXPECT_EQ(iff.getOffset(), b.data.size());
    EXPECT_TRUE(g_fatals.empty());
}

// SKIP is left right after it is entered, with its odd-sized chunk and the form inside it unread.
// The exit has to work from the size of SKIP, not from the current position, to arrive at WANT.
TEST_F(IffTest, LeavingANestedFormLandsOnItsSibling) {
    const Buffer b(kvtest::IffWriter()
                       .beginForm("DATA")
                       .beginForm("SKIP")
                       .chunk("JUNK", "12345")
                       .beginForm("DEEP")
                       .chunk("MORE", "x")
                       .endForm()
                       .endForm()
                       .chunk("WANT", std::string("ok\0", 3))
                       .endForm()
                       .data());
    Iff iff(b.ptr(), b.data.size());
    ASSERT_TRUE(iff.enterForm(DATA));
    ASSERT_TRUE(iff.isForm(0));
    ASSERT_TRUE(iff.enterForm(0));
    ASSERT_TRUE(iff.exitForm(0));
    EXPECT_TRUE(iff.isTag(makeIffTag("WANT")));
    ASSERT_TRUE(iff.enterChunk(makeIffTag("WANT")));
    char text[4];
    ASSERT_TRUE(iff.readString(text, sizeof text));
    EXPECT_STREQ(text, "ok");
    // Zero is accepted for leaving whichever chunk is open, although it is refused for entering
    // one.
    ASSERT_TRUE(iff.exitChunk(0, true));
    EXPECT_TRUE(iff.atEndOfBlock());
}

// The same four bytes 01 00 00 00 give 1 with the low byte first and 0x01000000, which is
// 16777216, with the high byte first. The third value is -1 in either order. Three reads use up
// the 12 bytes, so the fourth returns 0 and is fatal.
TEST_F(IffTest, ReadInt32InBothByteOrders) {
    const Buffer b(kvtest::IffWriter().beginForm("DATA").chunk("NUMS", std::string("\x01\0\0\0\x01\0\0\0\xff\xff\xff\xff", 12)).endForm().data());
    Iff iff(b.ptr(), b.data.size());
    ASSERT_TRUE(iff.enterForm(DATA));
    ASSERT_TRUE(iff.enterChunk(makeIffTag("NUMS")));
    EXPECT_EQ(iff.readInt32(false), 1);
    EXPECT_EQ(iff.readInt32(true), 16777216);
    EXPECT_EQ(iff.readInt32(), -1);
    EXPECT_EQ(iff.charsLeft(), 0u);
    EXPECT_EQ(iff.readInt32(), 0);
    ASSERT_EQ(g_fatals.size(), 1u);
    EXPECT_NE(g_fatals[0].find("At end of CHUNK. Not enough data ?"), std::string::npos);
    EXPECT_NE(g_fatals[0].find("int Iff::readInt32"), std::string::npos);
}

// The terminator counts towards both limits: "ab" needs three bytes in the chunk and three in the
// buffer. In the third case zero bytes do follow inside the form, but past the chunk's end, and
// the search must not reach them.
TEST_F(IffTest, StringsMustEndInTheirChunkAndFitTheBuffer) {
    struct Case {
        const char* what;
        std::string chunkData;
        std::string after;  // bytes after the chunk inside the form
        size_t capacity;
        bool ok;
        const char* fatal;
    };
    const Case cases[] = {
        {"exact fit at the chunk end", std::string("ab\0", 3), "", 3, true, nullptr},
        {"one byte too small a buffer", std::string("ab\0", 3), "", 2, false, "String does not fit its buffer."},
        {"terminator only after the chunk", "abcd", std::string("\0\0\0\0", 4), 16, false,
         "String does not end within its CHUNK."},
        {"empty chunk", "", "", 16, false, "At end of CHUNK. Not enough data ?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_fatals.clear();
        const Buffer b(kvtest::IffWriter().beginForm("DATA").chunk("TEXT", c.chunkData).bytes(c.after).endForm().data());
        Iff iff(b.ptr(), b.data.size());
        ASSERT_TRUE(iff.enterForm(DATA));
        ASSERT_TRUE(iff.enterChunk(TEXT));
        // Filled with 'x' so that the check for a leading zero below proves that a failed
        // readString wrote an empty string, instead of leaving the caller's old contents.
        std::vector<char> buffer(c.capacity, 'x');
        EXPECT_EQ(iff.readString(buffer.data(), buffer.size()), c.ok);
        if (c.ok) {
            EXPECT_STREQ(buffer.data(), "ab");
            EXPECT_TRUE(iff.exitChunk(TEXT, true));
            EXPECT_TRUE(g_fatals.empty());
        } else {
            EXPECT_EQ(buffer[0], '\0');
            ASSERT_EQ(g_fatals.size(), 1u);
            EXPECT_NE(g_fatals[0].find(c.fatal), std::string::npos) << g_fatals[0];
            EXPECT_TRUE(iff.failed());
        }
    }
}

// With true as its second argument, exitChunk insists that the data has been read to the end. The
// first reader consumes all four bytes as one number and may leave; the second reads none and is
// stopped.
TEST_F(IffTest, UnreadDataLeftInAChunkIsFatal) {
    const Buffer b(kvtest::IffWriter().beginForm("DATA").chunk("INFO", "abcd").endForm().data());
    Iff iff(b.ptr(), b.data.size());
    iff.setFileName("x.enu");
    ASSERT_TRUE(iff.enterForm(DATA));
    ASSERT_TRUE(iff.enterChunk(INFO));
    iff.readInt32();
    ASSERT_TRUE(iff.exitChunk(INFO, true));
    ASSERT_TRUE(g_fatals.empty());

    Iff again(b.ptr(), b.data.size());
    again.setFileName("x.enu");
    ASSERT_TRUE(again.enterForm(DATA));
    ASSERT_TRUE(again.enterChunk(INFO));
    EXPECT_FALSE(again.exitChunk(INFO, true));
    ASSERT_EQ(g_fatals.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // report begins with this text. The unread data is printed as if it were a tag, hence 'abcd'.
    EXPECT_EQ(g_fatals[0].rfind("File:x.enu, Path:/DATA/INFO: extra data in CHUNK Tag at current position = 'abcd'. "
                                "bool Iff::exitChunk (IffTag tag)",
                                0),
              0u)
        << g_fatals[0];
    // A failed reader stops every loop over its blocks.
    EXPECT_TRUE(again.atEndOfBlock());
    EXPECT_EQ(again.getCurrentTag(), 0u);
    EXPECT_FALSE(again.enterChunk(INFO));
}

// At depth 0 no block is open, so there is nothing to leave or to measure. Each step checks its
// own return value and the loop checks the report, with a new reader per step because a failure
// sticks.
TEST_F(IffTest, LeavingOrMeasuringAtDepthZeroIsFatal) {
    const Buffer b(kvtest::IffWriter().beginForm("DATA").endForm().data());
    struct Case {
        const char* expected;
        std::function<void(Iff&)> step;
    };
    const Case cases[] = {
        {"depth <= 0. Cannot exit FORM 'DATA'", [](Iff& i) { EXPECT_FALSE(i.exitForm(DATA)); }},
        {"depth <= 0. Cannot exit FORM ", [](Iff& i) { EXPECT_FALSE(i.exitForm(0)); }},
        {"depth <= 0. Cannot exit CHUNK 'INFO'", [](Iff& i) { EXPECT_FALSE(i.exitChunk(INFO, false)); }},
        {"depth <= 0 Tag", [](Iff& i) { EXPECT_EQ(i.charsLeft(), 0u); }},
    };
    for (const Case& c : cases) {
        g_fatals.clear();
        Iff iff(b.ptr(), b.data.size());
        c.step(iff);
        ASSERT_EQ(g_fatals.size(), 1u) << c.expected;
        EXPECT_NE(g_fatals[0].find(c.expected), std::string::npos) << g_fatals[0];
    }
}

// Sizes come straight from the bytes, so each must be checked against the block around it before
// it is used. In the last case the child's contents start at offset 20, and 20 + 0xfffffff0 wraps
// to 4 in 32 bits, which a plain comparison of end positions would accept.
TEST_F(IffTest, NoSizeInAFileLeadsOutsideTheBuffer) {
    const std::string inner = "INFO" + kvtest::be32(3) + "abc";  // odd chunk, pad missing
    struct Case {
        const char* what;
        std::string bytes;
        int formsToEnter;  // then enter the INFO chunk when any bytes are left
    };
    const Case cases[] = {
        {"form larger than the buffer", "FORM" + kvtest::be32(1000) + "DATA", 0},
        {"form size below its type", "FORM" + kvtest::be32(2) + "DATA", 0},
        {"form header cut short", "FORM" + kvtest::be32(4), 0},
        {"chunk larger than its form", "FORM" + kvtest::be32(4 + 8 + 4) + "DATA" + "INFO" + kvtest::be32(0x7fffffff) + "abcd", 1},
        {"chunk header cut short by its form", "FORM" + kvtest::be32(4 + 6) + "DATA" + "INFO" + kvtest::be32(4), 1},
        {"child form larger than its parent",
         "FORM" + kvtest::be32(4 + 12) + "DATA" + "FORM" + kvtest::be32(0xfffffff0u) + "LANG", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_fatals.clear();
        const Buffer b(c.bytes);
        Iff iff(b.ptr(), b.data.size());
        bool ok = true;
        for (int i = 0; i < c.formsToEnter && ok; ++i)
            ok = iff.enterForm(0);
        ASSERT_TRUE(ok);
        // The count of one fatal below covers these calls together: wherever the reader first
        // fails, the calls after it must add no second report.
        if (iff.isForm(0))
            ok = iff.enterForm(0);
        else
            ok = iff.enterChunk(iff.getCurrentTag());
        EXPECT_FALSE(ok);
        EXPECT_EQ(g_fatals.size(), 1u);
        EXPECT_TRUE(iff.failed());
        EXPECT_TRUE(iff.atEndOfBlock());
    }

    // An odd chunk whose pad the form does not count passes the form's end: the form's loop
    // sees a structural error instead of running on.
    g_fatals.clear();
    // The inner chunk is 4 + 4 + 3 = 11 bytes, so the form claims 15 and ends at offset 23.
    // Leaving the chunk skips a pad byte and arrives at 24. The trailing "FORM" makes the buffer
    // 27 bytes long, so it is the form's end that is passed, not the buffer's.
    const Buffer b("FORM" + kvtest::be32(4 + static_cast<uint32_t>(inner.size())) + "DATA" + inner + "FORM");
    Iff iff(b.ptr(), b.data.size());
    ASSERT_TRUE(iff.enterForm(DATA));
    ASSERT_TRUE(iff.enterChunk(INFO));
    ASSERT_TRUE(iff.exitChunk(INFO, false));
    EXPECT_TRUE(iff.atEndOfBlock());
    ASSERT_EQ(g_fatals.size(), 1u);
    EXPECT_NE(g_fatals[0].find("position passes the end of the block."), std::string::npos);
}

// False as the last argument of error makes it a warning: it goes to the log, the reader does not
// fail and the fatal list stays empty. The path names the blocks already entered, while the tag is
// whatever stands at the current position, here first the header of the next chunk and later the
// chunk's data.
TEST_F(IffTest, WarningsCarryThePathAndTheTagHere) {
    const Buffer b(kvtest::IffWriter().beginForm("DATA").chunk("ODD!", std::string("\x01", 1)).endForm().data());
    Iff iff(b.ptr(), b.data.size());
    iff.setFileName("langcode.iff");
    ASSERT_TRUE(iff.enterForm(DATA));
    iff.error("LanguageSection::load:", "Ignoring Unexpected FORM or CHUNK.", false);
    EXPECT_FALSE(iff.failed());
    ASSERT_TRUE(iff.enterChunk(makeIffTag("ODD!")));
    iff.error("f:", "inside", false);
    EXPECT_TRUE(g_fatals.empty());
    const std::string text = log();
    EXPECT_NE(text.find("File:langcode.iff, Path:/DATA: Ignoring Unexpected FORM or CHUNK. Tag at current position = "
                        "'ODD!'. LanguageSection::load:\n"),
              std::string::npos)
        << text;
    // Bytes that are not printable, and bytes past the buffer's end, show as '?'.
    EXPECT_NE(text.find("Path:/DATA/ODD!: inside Tag at current position = '?\?\?\?'."), std::string::npos) << text;
}

// A size of 100 beside a null pointer must not lead to a read. Even the plain question isForm
// reports this as fatal, and the reader refuses to enter a form afterwards.
TEST_F(IffTest, NullDataIsFatal) {
    Iff iff(nullptr, 100);
    EXPECT_FALSE(iff.isForm(0));
    ASSERT_EQ(g_fatals.size(), 1u);
    EXPECT_NE(g_fatals[0].find("Function:Iff::isForm: no current data!"), std::string::npos);
    EXPECT_FALSE(iff.enterForm(0));
}

}  // namespace
