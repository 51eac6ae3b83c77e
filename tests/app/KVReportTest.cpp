/*
 * Drives the report log on the headless platform and reads back the files it leaves in an isolated
 * folder. The cases follow the log's life: startup takes a number and opens the report file,
 * entries are added to it, stop closes it, and entries made after that go to an errata file.
 * Others check fatal, which shows a box and then either runs a hook or ends the process. The log's
 * state is global, so the fixture resets it and the hook around each test, and the cases that
 * really end the process run in a child.
 */
#include "app/KVReport.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <filesystem>

#include <string>
#include <thread>
#include <vector>

#include "app/ExitList.h"
#include "platform/Headless.h"
#include "platform/InstanceMark.h"
#include "platform/Platform.h"
#include "support/TempDir.h"

namespace {

int g_fatalCalls = 0;
std::string g_fatalText;
// With this hook set, fatal returns to its caller, so a test can look at the results in the same
// process.
void countFatal(const char* text) {
    ++g_fatalCalls;
    g_fatalText = text;
}

class KVReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kvp::start("headless"));
        KVReport::resetForTest();
        KVReport::setFatalHook(nullptr);
        g_fatalCalls = 0;
        g_fatalText.clear();
    }
    void TearDown() override {
        KVReport::resetForTest();
        KVReport::setFatalHook(nullptr);
        kvp::stop();
    }
    // The search goes on one character after each hit, so overlapping hits count too: "aa" is
    // found twice in "aaa".
    static size_t count(const std::string& hay, const std::string& needle) {
        size_t n = 0;
        for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1))
            ++n;
        return n;
    }
    kvtest::IsolatedProcess process;
};

TEST_F(KVReportTest, StartWritesNumberedFileAndStopClosesIt) {
    KVReport::startup();
    EXPECT_EQ(KVReport::getInstanceCount(), 0);
    EXPECT_STREQ(KVReport::currentFileName(), "KVReport0.log");
    KVReport::message("value %d of '%s'\n", 42, "x");
    KVReport::stop();
    const std::string log = kvtest::readFile(process.file("KVReport0.log"));
    EXPECT_NE(log.find("KVReport::message: KVReport: created file 'KVReport0.log' for writing.\n"), std::string::npos);
    EXPECT_NE(log.find("KVReport::message: KVReport: starting up...\n"), std::string::npos);
    EXPECT_NE(log.find("KVReport::message: KVReport: started.\n"), std::string::npos);
    EXPECT_NE(log.find("KVReport::message: value 42 of 'x'\n"), std::string::npos);
    EXPECT_NE(log.find("KVReport::message: KVReport: stopping...\n"), std::string::npos);
    // This text belongs to the warning for an entry made while the log is not running, so a normal
    // start and stop must not produce it.
    EXPECT_EQ(log.find("had to call"), std::string::npos);
}

TEST_F(KVReportTest, TheLogIsNotInheritedByLaunchedProcesses) {
    KVReport::startup();
    int found = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        // Each entry is a link named after a descriptor number and pointing to the open file. A
        // link that can't be read is passed over.
        std::error_code ec;
        const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), ec);
        if (ec || target.filename() != "KVReport0.log") continue;
        ++found;
        // FD_CLOEXEC makes the system close the descriptor when another program is executed.
        const int flags = ::fcntl(std::stoi(entry.path().filename().string()), F_GETFD);
        EXPECT_TRUE(flags >= 0 && (flags & FD_CLOEXEC) != 0);
    }
    // Without this count the test would pass even if the loop never came across the log.
    EXPECT_EQ(found, 1);
}

TEST_F(KVReportTest, NumberCountsTheCopiesThatRunNow) {
    // Two other copies hold slots 0 and 1: this one is the third and writes file 2.
    auto first = kvp::acquireNumberedMark("KVReport::startup");
    auto second = kvp::acquireNumberedMark("KVReport::startup");
    ASSERT_TRUE(first && second);
    KVReport::startup();
    EXPECT_EQ(KVReport::getInstanceCount(), 2);
    EXPECT_TRUE(kvtest::fileExists(process.file("KVReport2.log")));
    KVReport::resetForTest();

    // The first copy ends: the next start takes its number again.
    first.reset();
    KVReport::startup();
    // Slot 1 is still held, so a plain count of the other copies would give 1. The 0 shows that
    // the lowest free slot is taken.
    EXPECT_EQ(KVReport::getInstanceCount(), 0);
    EXPECT_STREQ(KVReport::currentFileName(), "KVReport0.log");
}

TEST_F(KVReportTest, ReportBeforeStartStartsTheLogAndSaysSo) {
    KVReport::error("early %s\n", "bird");
    // The log is still open here, so the entry must have reached the file by the time the call
    // returned.
    const std::string log = kvtest::readFile(process.file("KVReport0.log"));
    const size_t warn = log.find("KVReport::warning: KVReport::outputText: had to call 'start'\n");
    const size_t entry = log.find("KVReport::error: early bird\n");
    ASSERT_NE(warn, std::string::npos);
    ASSERT_NE(entry, std::string::npos);
    EXPECT_LT(warn, entry);
}

TEST_F(KVReportTest, ReportsAfterStopGoToOneErrataFile) {
    KVReport::startup();
    KVReport::stop();
    KVReport::warning("late %d\n", 1);
    KVReport::warning("later %d\n", 2);
    const std::string report = kvtest::readFile(process.file("KVReport0.log"));
    const std::string errata = kvtest::readFile(process.file("KVErrata0.log"));
    // "late" is also the start of "later", so this one search rules out both entries.
    EXPECT_EQ(report.find("late"), std::string::npos);
    EXPECT_NE(errata.find("KVReport::warning: late 1\n"), std::string::npos);
    EXPECT_NE(errata.find("KVReport::warning: later 2\n"), std::string::npos);
    // The first late entry opens the errata file and warns; the second must reuse the file and add
    // neither line again.
    EXPECT_EQ(count(errata, "created file 'KVErrata0.log'"), 1u);
    EXPECT_EQ(count(errata, "had to call 'start'"), 1u);
    KVReport::stop();  // the log stays stopped: a second stop only warns
    EXPECT_NE(kvtest::readFile(process.file("KVErrata0.log")).find("KVReport::stop: already stopped!\n"),
              std::string::npos);
}

TEST_F(KVReportTest, LongEntryIsCutAt2047Characters) {
    KVReport::startup();
    const std::string longText(3000, 'q');
    KVReport::print("%s", longText.c_str());
    KVReport::print("%s", "\nafter\n");
    const std::string log = kvtest::readFile(process.file("KVReport0.log"));
    const size_t first = log.find('q');
    ASSERT_NE(first, std::string::npos);
    const size_t last = log.find_last_of('q');
    // Of the 3000 characters 2047 are kept and 953 dropped. The span from first to last is a valid
    // count only because no other text in the log contains a 'q'.
    EXPECT_EQ(last - first + 1, 2047u);
    // The next entry follows the cut one directly: print adds no prefix, and the cut adds no line
    // end.
    EXPECT_EQ(log.substr(last + 1, 7), "\nafter\n");
}

TEST_F(KVReportTest, FatalShowsItsTextInABoxThenRunsTheHook) {
    KVReport::setFatalHook(countFatal);
    KVReport::startup();
    kvp::headless::clearRecords();
    KVReport::fatal("table %s is full (%d)\n", "open files", 1000);
    EXPECT_EQ(g_fatalCalls, 1);
    EXPECT_EQ(g_fatalText, "table open files is full (1000)\n");
    const auto boxes = kvp::headless::boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "table open files is full (1000)\n");
    EXPECT_EQ(boxes[0].caption, "KVReport::fatal: ");
    EXPECT_NE(kvtest::readFile(process.file("KVReport0.log")).find("KVReport::fatal: table open files is full (1000)\n"),
              std::string::npos);
}

TEST_F(KVReportTest, OutsideTextIsNeverTakenAsAFormat) {
    KVReport::startup();
    // The text goes in as an argument, and the finished entry must not be formatted a second time,
    // for instance when the prefix is added; otherwise its %s and %n would be acted on.
    KVReport::message("%s\n", "%s%n%d from the server");
    EXPECT_NE(kvtest::readFile(process.file("KVReport0.log")).find("KVReport::message: %s%n%d from the server\n"),
              std::string::npos);
}

TEST_F(KVReportTest, ConcurrentReportsStayWhole) {
    KVReport::startup();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 300; ++i)
                KVReport::message("thread %d entry %03d %s\n", t, i, "abcdefghijklmnopqrstuvwxyz");
        });
    for (auto& th : threads)
        th.join();
    KVReport::stop();
    const std::string log = kvtest::readFile(process.file("KVReport0.log"));
    size_t lines = 0, pos = 0;
    while (pos < log.size()) {
        const size_t end = log.find('\n', pos);
        ASSERT_NE(end, std::string::npos);
        const std::string line = log.substr(pos, end - pos);
        if (line.find("thread ") != std::string::npos) {
            ++lines;
            EXPECT_EQ(line.rfind("KVReport::message: thread ", 0), 0u) << line;
            // All entries have the same length, because the thread number has one digit and %03d
            // keeps 0 to 299 at three. A longer or shorter line therefore means that two entries
            // were mixed.
            EXPECT_EQ(line.size(), std::string("KVReport::message: thread 0 entry 000 abcdefghijklmnopqrstuvwxyz").size())
                << line;
        }
        pos = end + 1;
    }
    // 4 threads with 300 entries each give 1200, so none was lost.
    EXPECT_EQ(lines, 1200u);
}

using KVReportDeathTest = KVReportTest;

TEST_F(KVReportDeathTest, FatalEndsTheProcessWithAFailureCode) {
    // The threadsafe style starts the test program anew for the child, which then runs this test
    // from SetUp on, so no state of the parent is carried over.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            KVReport::startup();
            KVReport::fatal("broken %s\n", "language file");
        },
        ::testing::ExitedWithCode(1), "");
}

namespace {
int g_stepsRun = 0;
void fatalStep() { KVReport::fatal("shutdown step failed\n"); }
// The parent of a death test sees only the child's exit code and stderr, so the step reports that
// it ran by printing.
void laterStep() {
    ++g_stepsRun;
    std::fputs("later step ran\n", stderr);
}
}  // namespace

// The step added last runs first, so "fatal" fails while "later" is still waiting. The remaining
// step has to run all the same, and the exit code has to become 1 although exit was called with 0.
TEST_F(KVReportDeathTest, FatalDuringTheExitStepsLetsTheRestRunThenFails) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ExitList::clearForTest();
            KVReport::startup();
            ExitList::add("later", laterStep);  // runs after the failing one
            ExitList::add("fatal", fatalStep);
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "later step ran");
}

// The pattern "^$" demands an empty stderr, which shows that the added step did not run. The code
// 1 shows that the exit(0) after the join did not decide the result.
TEST_F(KVReportDeathTest, FatalOffTheMainThreadEndsWithoutRunningTheExitSteps) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ExitList::clearForTest();
            KVReport::startup();
            ExitList::add("later", laterStep);
            std::thread([] { KVReport::fatal("movie thread failed\n"); }).join();
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "^$");
}

}  // namespace
