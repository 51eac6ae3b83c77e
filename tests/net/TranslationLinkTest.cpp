// The link to the local translation helper against a stand-in helper on 127.0.0.1: the request
// bytes, the partner language rule, the answers framed however they arrive, the helper found
// running by its mark or started from the data folder (once), and a helper that never accepts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/FileManager.h"
#include "app/KVReport.h"
#include "net/LanguageTranslationServer.h"
#include "platform/Headless.h"
#include "platform/Platform.h"
#include "src/LanguageManager.h"
#include "support/FakeTranslationHelper.h"
#include "support/TempDir.h"
#include "support/TestInstall.h"

namespace {

namespace lts = LanguageTranslationServer;

struct Answered {
    void* userData = nullptr;
    uint32_t value = 0;
    std::u16string prefix, text;
};
std::vector<Answered> g_answers;

void record(void* userData, uint32_t value, const char16_t* prefix, const char16_t* text) {
    g_answers.push_back({userData, value, prefix ? prefix : u"", text ? text : u""});
}

// The language word of a code: its language id in byte 0, its third letter in byte 2.
uint32_t word(const char* code) { return (uint32_t(LanguageManager::getLanguageId(code)) & 0xFF) | uint32_t(code[2]) << 16; }

class TranslationLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kvp::start("headless"));
        KVReport::resetForTest();
        KVReport::startup();
        install = std::make_unique<kvtest::TestInstall>(process);
        g_answers.clear();
        lts::enable();
        lts::setIPAddress(0);
        lts::setUserLanguageCode("enu");
    }
    void TearDown() override {
        lts::uninstall();
        lts::setPort(0);
        install.reset();
        KVReport::resetForTest();
    }
    // Installs against the helper and runs updates until the connection stands.
    // The link connected and the helper's side of it accepted: the link counts as connected
    // once the connect completes, which can be before the helper's thread has taken it.
    bool connectTo(kvtest::FakeTranslationHelper& helper) {
        lts::setPort(helper.port());
        lts::install();
        return connected() && helper.waitForClient();
    }
    static bool connected() {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!lts::isConnected() && std::chrono::steady_clock::now() < limit) {
            lts::update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return lts::isConnected();
    }
    // Runs updates until the answers number count, or ten seconds have passed.
    static bool updateUntil(size_t count) {
        for (int i = 0; i < 10000 && g_answers.size() < count; ++i) {
            lts::update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return g_answers.size() >= count;
    }
    static std::string reportText() {
        std::FILE* f = std::fopen(KVReport::currentFileName(), "rb");
        std::string text;
        if (!f) return text;
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
        std::fclose(f);
        return text;
    }
    static int count(const std::string& text, const std::string& what) {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }

    kvtest::IsolatedProcess process;
    std::unique_ptr<kvtest::TestInstall> install;
};

TEST_F(TranslationLinkTest, RequestsCarryTheirIdLanguagesAndTextAndThePartnerMustDiffer) {
    kvtest::FakeTranslationHelper helper;
    // "EN..." against the user's "enu" is no partner; nothing is asked while none is set.
    EXPECT_FALSE(lts::setPartnerLanguage("ENG"));
    EXPECT_FALSE(lts::setPartnerLanguage(""));
    EXPECT_FALSE(lts::setPartnerLanguage(nullptr));
    EXPECT_EQ(lts::requestTranslation(nullptr, u"Hallo", record, nullptr, 7), -1) << "not installed";
    ASSERT_TRUE(lts::setPartnerLanguage("deu"));
    struct Case {
        const char16_t* prefix;
        const char16_t* text;
    };
    const Case cases[] = {{nullptr, u"Guten Tag"}, {u"Brannoc: ", u"\u00dcber"}, {nullptr, u"x"}};
    std::vector<int> ids;
    // The first is asked while the connect is under way: it goes once the link stands.
    lts::setPort(helper.port());
    lts::install();
    ids.push_back(lts::requestTranslation(cases[0].prefix, cases[0].text, record, nullptr, 7));
    ASSERT_TRUE(connected());
    for (size_t i = 1; i < std::size(cases); ++i)
        ids.push_back(lts::requestTranslation(cases[i].prefix, cases[i].text, record, nullptr, 7));
    EXPECT_EQ(lts::requestTranslation(nullptr, u"", record, nullptr, 7), -1) << "no text";
    EXPECT_EQ(lts::requestTranslation(nullptr, nullptr, record, nullptr, 7), -1);
    ASSERT_TRUE(helper.waitForRequests(3));
    const auto got = helper.requests();
    ASSERT_EQ(got.size(), 3u);
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(ids[i], 0);
        EXPECT_EQ(got[i].textId, uint32_t(ids[i]));
        EXPECT_EQ(got[i].partnerWord, word("deu"));
        EXPECT_EQ(got[i].userWord, word("enu"));
        EXPECT_EQ(got[i].text, cases[i].text) << "the prefix stays in the client";
        EXPECT_EQ(got[i].bytes.size(), 12 + 2 * (std::u16string(cases[i].text).size() + 1));
    }
    EXPECT_EQ(ids[1], ids[0] + 1);
    EXPECT_EQ(got[1].bytes[12], 0xDC) << "units little-endian";
    EXPECT_EQ(got[1].bytes[13], 0x00);
}

TEST_F(TranslationLinkTest, AnswersAreFramedHoweverTheyArriveAndOneIsHandledPerUpdate) {
    kvtest::FakeTranslationHelper helper;
    ASSERT_TRUE(connectTo(helper));
    ASSERT_TRUE(lts::setPartnerLanguage("deu"));
    const int plain = lts::requestTranslation(nullptr, u"Hallo", record, nullptr, 0x101);
    const int prefixed = lts::requestTranslation(u"Mirela: ", u"Wolle", record, nullptr, 0x102);
    ASSERT_TRUE(helper.waitForRequests(2));

    // An unknown id is ignored; a split answer waits for its rest, whatever the cut.
    const std::vector<uint8_t> answer = kvtest::FakeTranslationHelper::answer(uint32_t(plain), u"Hello");
    ASSERT_TRUE(helper.send(kvtest::FakeTranslationHelper::answer(9999, u"nobody's")));
    const std::vector<std::vector<size_t>> cuts = {{1}, {4, 11}, {12}, {13}, {answer.size() - 1}};
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.front());
        g_answers.clear();
        ASSERT_TRUE(helper.send(answer, c));
        ASSERT_TRUE(updateUntil(1));
        EXPECT_EQ(g_answers[0].text, u"Hello");
        EXPECT_EQ(g_answers[0].value, 0x101u);
    }
    std::u16string stored;
    ASSERT_TRUE(lts::translatedText(plain, stored));
    EXPECT_EQ(stored, u"Hello");
    EXPECT_GE(count(reportText(), "Packet already translated!"), 1) << "a second answer warns and replaces";

    // Two answers in one send: both are handled, one per update.
    g_answers.clear();
    std::vector<uint8_t> two = kvtest::FakeTranslationHelper::answer(uint32_t(prefixed), u"Wool");
    const std::vector<uint8_t> again = kvtest::FakeTranslationHelper::answer(uint32_t(plain), u"Hi");
    two.insert(two.end(), again.begin(), again.end());
    ASSERT_TRUE(helper.send(two));
    for (int i = 0; i < 1000 && g_answers.empty(); ++i) {
        lts::update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(g_answers.size(), 1u) << "one answer an update";
    lts::update();
    ASSERT_EQ(g_answers.size(), 2u);
    EXPECT_EQ(g_answers[0].prefix, u"Mirela: ");
    EXPECT_EQ(g_answers[0].text, u"Wool");
    EXPECT_EQ(g_answers[1].text, u"Hi");
    ASSERT_TRUE(lts::translatedText(prefixed, stored));
    EXPECT_EQ(stored, u"Mirela: Wool") << "prefix then translation";
}

TEST_F(TranslationLinkTest, AnAnswerWithoutAnEndIn64KilobytesClosesTheLink) {
    kvtest::FakeTranslationHelper helper;
    ASSERT_TRUE(connectTo(helper));
    std::vector<uint8_t> endless = kvtest::FakeTranslationHelper::answer(1, u"");
    endless.resize(12);
    endless.resize(12 + 70000, 0x41);
    bool sent = false;
    std::thread sender([&] { sent = helper.send(endless); });
    // Up to ten seconds of real time: a loaded machine may deliver the bytes slowly.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (lts::isConnected() && std::chrono::steady_clock::now() < limit) {
        lts::update();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    sender.join();
    EXPECT_TRUE(sent) << "the helper sent the answer";
    EXPECT_FALSE(lts::isConnected());
    EXPECT_FALSE(lts::isRunning());
    EXPECT_EQ(count(reportText(), "64 KB came without the end of an answer"), 1);
    ASSERT_TRUE(lts::setPartnerLanguage("deu"));
    EXPECT_EQ(lts::requestTranslation(nullptr, u"Hallo", record, nullptr, 0), -1);
}

// With no mark held the helper is started from the data folder, with its port and the folder
// as arguments; a second install starts nothing; the helper started goes at uninstall.
TEST_F(TranslationLinkTest, TheHelperIsStartedOnceFromTheDataFolderAndEndedAtUninstall) {
    const std::string folder = FileManager::getHDPath();
    const std::string args = install->hd() + "/helper-args.txt";
    const std::string program = std::string(folder) + "/" + lts::HELPER_PROGRAM;
    ASSERT_TRUE(kvtest::writeFile(program, "#!/bin/sh\necho \"$@\" >> '" + args + "'\nexec sleep 30\n"));
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    lts::setPort(28999);
    lts::install();
    lts::install();
    EXPECT_TRUE(lts::isRunning());
    for (int i = 0; i < 500 && kvtest::readFile(args).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(kvtest::readFile(args), "-p=28999 -d=" + folder + "\n");
    const auto start = std::chrono::steady_clock::now();
    lts::uninstall();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "ended on the request";
    EXPECT_FALSE(lts::isRunning());
    EXPECT_FALSE(lts::isInstalled());
    EXPECT_STREQ(lts::getUserLanguageCode(), "");

    // Without the program nothing runs and every request is refused.
    std::filesystem::remove(program);
    lts::setUserLanguageCode("enu");
    lts::install();
    EXPECT_FALSE(lts::isRunning());
    ASSERT_TRUE(lts::setPartnerLanguage("deu"));
    EXPECT_EQ(lts::requestTranslation(nullptr, u"Hallo", record, nullptr, 0), -1);
}

// A helper that holds its mark but never accepts: requests made meanwhile wait; after the
// connect limit the link is not running, says so once, and refuses.
TEST_F(TranslationLinkTest, AHelperThatNeverAcceptsLeavesTheLinkRefusingAfterTheLimit) {
    kvtest::FakeTranslationHelper silent(false);
    lts::setPort(silent.port());
    lts::install();
    EXPECT_TRUE(lts::isRunning());
    ASSERT_TRUE(lts::setPartnerLanguage("deu"));
    EXPECT_GT(lts::requestTranslation(nullptr, u"Hallo", record, nullptr, 0), 0) << "queued while connecting";
    for (int step = 0; step < 120 && lts::isRunning(); ++step) {
        kvp::headless::advance(100);
        lts::update();
    }
    EXPECT_FALSE(lts::isRunning());
    EXPECT_FALSE(lts::isConnected());
    EXPECT_EQ(count(reportText(), "did not accept a connection"), 1);
    EXPECT_EQ(lts::requestTranslation(nullptr, u"Hallo", record, nullptr, 0), -1);
    lts::update();
    EXPECT_EQ(count(reportText(), "did not accept a connection"), 1);
}

}  // namespace
