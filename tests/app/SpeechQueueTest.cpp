// The speech-rate bucket and the speech queue as the main connection sees them, and the two
// speech files: the hues of each character slot and the keyword table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ConfigFile.h"
#include "app/KVReport.h"
#include "app/Speech.h"
#include "app/config.h"
#include "app/multcli.h"
#include "gumps/Journal.h"
#include "net/ClientSock.h"
#include "net/LanguageTranslationServer.h"
#include "net/SpeechPackets.h"
#include "platform/Headless.h"
#include "platform/Platform.h"
#include "support/SpeechFileWriter.h"
#include "support/TempDir.h"
#include "support/TestInstall.h"

namespace {

// The tests start at this tick, and SetUp gives the bucket the same time stamp, so no drain is
// owed until tickAt() moves the clock.
constexpr uint32_t T0 = 50000;

// One 0xAD packet as sent: its type and its text (plain form).
struct Said {
    uint8_t type;
    std::u16string text;
};

// Runs the speech bucket and queue against a fake clock and a connection whose send buffer the
// tests read directly. Bucket, queue, keywords and Config are global, so SetUp puts each into a
// known state instead of relying on the test before.
class SpeechQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kvp::start("headless"));
        KVReport::resetForTest();
        KVReport::startup();
        kvp::headless::setTick(T0);
        Config.spamLimit = 30;
        CApp::speechBucket = 0;
        CApp::speechBucketTime = T0;
        CApp::speechKeywords.clear();
        CApp::ClearSpeechQueue();
        ClearSystemBarkLines();
        LanguageTranslationServer::setUserLanguageCode("enu");
        // said() parses this object's sendBuffer. TearDown empties the queue, deletes the
        // connection and clears the pointer, so no freed connection is left behind in the global.
        CApp::gameConnection = new CClientSock;
    }
    void TearDown() override {
        CApp::ClearSpeechQueue();
        delete CApp::gameConnection;
        CApp::gameConnection = nullptr;
        Config.spamLimit = 30;
        KVReport::resetForTest();
        kvp::stop();
    }

    // The packets queued on the main connection since the last call.
    static std::vector<Said> said() {
        std::vector<uint8_t>& b = CApp::gameConnection->sendBuffer;
        std::vector<Said> out;
        size_t at = 0;
        // Three bytes are the least needed to read the id and the big-endian length, for example
        // 0x00 0x14 for 20 bytes.
        while (at + 3 <= b.size()) {
            EXPECT_EQ(b[at], 0xAD);
            const size_t len = size_t(b[at + 1]) << 8 | b[at + 2];
            // A length below the 12 bytes in front of the text, or one past the buffer, ends the
            // walk. Without this a zero length would loop for ever.
            if (len < 12 || at + len > b.size()) break;
            Said s{b[at + 3], {}};
            for (size_t i = at + 12; i + 1 < at + len; i += 2) {
                // Text units are big-endian: the bytes 0x00 0x6F become u'o'. A zero unit is the
                // terminator and stays out of the result.
                const char16_t u = char16_t(b[i] << 8 | b[i + 1]);
                if (u == 0) break;
                s.text += u;
            }
            out.push_back(s);
            at += len;
        }
        // Emptying the buffer is what makes the next call return new packets alone.
        b.clear();
        return out;
    }
    // One world tick at T0 + ms: the decay, then the queue step.
    static void tickAt(uint32_t ms) {
        // The order matters: the clock moves first so the decay sees the elapsed time, and the
        // decay runs before the queue step so that step tests the drained bucket.
        kvp::headless::setTick(T0 + ms);
        CApp::DecaySpeechBucket();
        CApp::SendQueuedSpeech();
    }
    std::string log() { return kvtest::readFile(process.file(KVReport::currentFileName())); }

    kvtest::IsolatedProcess process;
};

// Widens char by char without a code page, so it suits plain ASCII text only.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

TEST_F(SpeechQueueTest, ALineBelowTheLimitGoesOutAtOnceAndTheNextIsQueuedWithTheWait) {
    const std::string forty(40, 'a');
    SendSpeechText(forty.c_str(), 40, 0);
    std::vector<Said> out = said();
    ASSERT_EQ(out.size(), 1u) << "the bucket only has to be below the limit before sending";
    EXPECT_EQ(out[0].text, wide(forty));
    // The cost is added after the check, so one line may carry the bucket from 0 past the limit of
    // 30 to 40.
    EXPECT_EQ(CApp::speechBucket, 40);

    // The text has 6 characters although 99 is passed. The zero wait depends on the queue charging
    // 6: with 99 the later sums would come out higher.
    SendSpeechText("second", 99, 0);
    EXPECT_TRUE(said().empty());
    EXPECT_EQ(CApp::SpeechQueueLength(), 1u);
    ASSERT_EQ(SystemBarkLines().size(), 1u);
    EXPECT_EQ(SystemBarkLines()[0].text, "[Spam detected, speech queued for 0 seconds]");
    EXPECT_EQ(SystemBarkLines()[0].hue, 0);
    EXPECT_EQ(SystemBarkLines()[0].font, 3);

    // The wait counts what is queued already: (40 + 6 + 25 - 30) / 30 = 1.
    char16_t line[] = u"twenty-five units of text";
    // A line's own cost is left out of its wait: (40 + 6 - 30) / 30 is 0 here, and the 25 units
    // count only for the line after it.
    SendUnicodeSpeechChecked(line, 0, 0);
    EXPECT_EQ(SystemBarkLines().back().text, "[Spam detected, speech queued for 0 seconds]");
    SendSpeechText("third", 5, 0);
    EXPECT_EQ(SystemBarkLines().back().text, "[Spam detected, speech queued for 1 seconds]");
}

TEST_F(SpeechQueueTest, TheBucketDrainsByTheLimitPerSecondAndTheQueueGoesOutBelowIt) {
    // A full second at limit 30 takes 30 off, so 40 becomes 10. The call also moves the bucket's
    // time to T0 + 1000, from which the ticks below are counted.
    CApp::speechBucket = 40;
    tickAt(1000);
    EXPECT_EQ(CApp::speechBucket, 10);

    // 40 owed at 30 a second and a tick each 50 ms: 1.5 a tick, the half carried; the eighth
    // tick is the first below 30.
    CApp::speechBucket = 40;
    CApp::QueueSpeech("queued", 6, 0);
    int ticks = 0;
    std::vector<Said> out;
    // The cap of 40 ticks makes a queue that is stuck fail the test instead of hanging it.
    while (out.empty() && ticks < 40) {
        ++ticks;
        tickAt(1000 + 50 * uint32_t(ticks));
        out = said();
    }
    EXPECT_EQ(ticks, 8);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].text, u"queued");
    // Eight ticks drain 8 * 1.5 = 12, so 40 falls to 28, and sending "queued" adds its 6. After
    // seven ticks 10 whole characters are gone and the bucket is exactly 30, which still blocks.
    EXPECT_EQ(CApp::speechBucket, 28 + 6);
}

TEST_F(SpeechQueueTest, ASmallLimitStillDrainsAndANonPositiveOneRunsAsThirty) {
    Config.spamLimit = 5;
    CApp::speechBucket = 10;
    // Limit 5 over 50 ms is 0.25 a tick, and 40 ticks make 10. If each tick dropped its fraction,
    // the bucket would stay at 10.
    for (uint32_t ms = 50; ms <= 2000; ms += 50) tickAt(ms);
    EXPECT_EQ(CApp::speechBucket, 0) << "a quarter of a character a tick adds up";

    for (int32_t limit : {0, -4}) {
        SCOPED_TRACE(limit);
        Config.spamLimit = limit;
        EXPECT_EQ(CApp::SpamLimit(), 30);
        // The comparison is strict: 29 may speak, 30 may not.
        CApp::speechBucket = 29;
        EXPECT_TRUE(CApp::CanSpeak(0));
        CApp::speechBucket = 30;
        EXPECT_FALSE(CApp::CanSpeak(0));
    }
    EXPECT_NE(log().find("SpamLimit 0 is not positive; using 30."), std::string::npos);
}

TEST_F(SpeechQueueTest, QueuedLinesKeepTheirOrderAcrossBothKindsAndAResetEmptiesTheQueue) {
    // With the bucket at the limit and tickAt(0) adding no time, nothing drains, so the first step
    // has to hold all three lines back.
    CApp::speechBucket = 30;
    CApp::QueueSpeech("one", 3, 0);
    CApp::QueueUnicodeSpeech(u"two", 3, 0);
    CApp::QueueSpeech("three", 5, 0);
    tickAt(0);
    EXPECT_TRUE(said().empty()) << "at the limit nothing goes";
    CApp::speechBucket = 0;
    // One queue step sends as long as the bucket is below the limit. It stands at 0, 3 and 6
    // before the three lines, so all of them go in the same tick.
    tickAt(0);
    const std::vector<Said> out = said();
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].text, u"one");
    EXPECT_EQ(out[1].text, u"two");
    EXPECT_EQ(out[2].text, u"three");
    EXPECT_EQ(CApp::speechBucket, 11) << "each send adds its cost again";

    CApp::speechBucket = 100;
    CApp::QueueSpeech("from the last character", 0, 0);
    CApp::ResetWorld();
    EXPECT_EQ(CApp::SpeechQueueLength(), 0u);
    // The empty bucket rules out the limit as the reason for silence; what remains is that
    // ResetWorld() emptied the queue.
    CApp::speechBucket = 0;
    tickAt(0);
    EXPECT_TRUE(said().empty()) << "the next character does not say it";
}

TEST_F(SpeechQueueTest, TheWidenedTextIsSizedFromTheTextNotFromTheLength) {
    // The length argument is 2, yet all 29 units go out, and the bucket is not charged.
    SendUnicodeSpeechFromAnsi("a longer text than its length", 2, 0);
    const std::vector<Said> out = said();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].text, u"a longer text than its length");
    EXPECT_EQ(CApp::speechBucket, 0) << "no cost";
}

class SpeechFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kvp::start("headless"));
        KVReport::resetForTest();
        KVReport::startup();
        install = std::make_unique<kvtest::TestInstall>(process);
        CApp::characterSlot = 0;
        // A marker value that differs from every hue the tests load, so an untouched hue can be
        // told from a loaded one.
        CApp::speechHue = CApp::emoteHue = 995;
    }
    void TearDown() override {
        install.reset();
        CApp::characterSlot = 0;
        CApp::speechKeywords.clear();
        KVReport::resetForTest();
        kvp::stop();
    }
    // ASSERT_TRUE in a helper returns from the helper alone; a failed write is reported, but the
    // calling test runs on.
    void put(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(kvtest::writeFile(install->hd() + "/" + name, bytes));
    }
    std::string log() { return kvtest::readFile(process.file(KVReport::currentFileName())); }
    kvtest::IsolatedProcess process;
    // Declared after process, which it is built from, so it is also destroyed first. TearDown
    // releases it earlier still, before the platform stops.
    std::unique_ptr<kvtest::TestInstall> install;
};

TEST_F(SpeechFilesTest, TheChosenSlotTakesItsHuesAndAShortFileKeepsTheDefaults) {
    // The file holds five 16-bit speech hues, then five emote hues. Slot 3 therefore reads its
    // speech hue at 2 * 3 = 6 and its emote hue at 10 + 2 * 3 = 16.
    put("chardata.mul", kvtest::MakeCharDataFile({10, 11, 12, 13, 14}, {20, 21, 22, 23, 24}));
    CApp::characterSlot = 3;
    CApp::LoadCharData();
    EXPECT_EQ(CApp::speechHue, 13) << "bytes 6-7";
    EXPECT_EQ(CApp::emoteHue, 23) << "bytes 16-17";

    // 14 bytes: the five speech hues and two emote hues.
    put("chardata.mul", kvtest::MakeCharDataFile({30, 31, 32, 33, 34}, {40, 41, 42, 43, 44}).substr(0, 14));
    CApp::LoadCharData();
    EXPECT_EQ(CApp::speechHue, 33);
    // Slot 3's emote hue lies past the 14 bytes, so it is the default 549 and not the 23 of the
    // previous load: each load starts from the defaults.
    EXPECT_EQ(CApp::emoteHue, 549);
    EXPECT_EQ(CApp::emoteHues[1], 41);

    CApp::speechHues[2] = 77;
    CApp::emoteHues[4] = 88;
    // Saving writes all ten hues, so the short file grows back to full size with 549 in the two
    // places it lacked.
    CApp::SaveCharData();
    EXPECT_EQ(kvtest::readFile(install->hd() + "/chardata.mul"),
              kvtest::MakeCharDataFile({30, 31, 77, 33, 34}, {40, 41, 549, 549, 88}));
}

TEST_F(SpeechFilesTest, AMissingCharDataKeepsTheHuesAndSaysSo) {
    CApp::LoadCharData();
    // The hue in use stays as it was and is not replaced from the slot table, whose first entry is
    // its default 690.
    EXPECT_EQ(CApp::speechHue, 995);
    EXPECT_EQ(CApp::speechHues[0], 690);
    EXPECT_NE(log().find("CApp::LoadCharData: cannot open file 'chardata.mul'."), std::string::npos);
}

TEST_F(SpeechFilesTest, KeywordRecordsLoadInFileOrderAndOneRunningPastTheEndStopsTheWalk) {
    std::string bytes = kvtest::MakeSpeechFile({{0x10, "*bank*"}, {0x2A, "hail"}, {0x10, "*bank*"}});
    // Three whole records are followed by the first 8 bytes of a fourth, whose text then reaches
    // past the end of the file.
    put("speech.mul", bytes + kvtest::MakeSpeechFile({{0x33, "cut short"}}).substr(0, 8));
    CApp::LoadSpeechKeywords();
    ASSERT_EQ(CApp::speechKeywords.size(), 3u) << "duplicates stay; the cut record does not";
    EXPECT_EQ(CApp::speechKeywords[0].text, "*bank*");
    EXPECT_EQ(CApp::speechKeywords[1].id, 0x2A);
    EXPECT_EQ(CApp::speechKeywords[1].text, "hail");
    EXPECT_NE(log().find("runs past the end"), std::string::npos);

    // A single stray byte is too short for a record header. The count of 3 instead of 6 also shows
    // that a second load replaces the table and does not add to it.
    put("speech.mul", bytes + "\x01");
    CApp::LoadSpeechKeywords();
    EXPECT_EQ(CApp::speechKeywords.size(), 3u) << "a header cut short";
}

}  // namespace
