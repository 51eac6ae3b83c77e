#include "platform/Process.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "support/TempDir.h"

namespace {

TEST(ProcessTest, ArgumentsArriveUnchangedWhateverTheyHold) {
    kvtest::TempDir dir;
    const std::string hostile[] = {
        "two words",
        "$(touch " + dir.file("pwned") + ")",
        "`touch " + dir.file("pwned") + "`; touch " + dir.file("pwned"),
        "'single' \"double\" \\back",
        "* ? [a-z] ~ & | > < #",
        "line\nbreak\ttab",
        "",
    };
    int n = 0;
    for (const std::string& arg : hostile) {
        std::string out = dir.file("out" + std::to_string(n++));
        int pid = kvp::launchProcess("/bin/sh", {"-c", "printf %s \"$1\" > \"$2\"", "sh", arg, out});
        ASSERT_GT(pid, 0);
        EXPECT_EQ(kvp::waitProcess(pid), 0);
        EXPECT_EQ(kvtest::readFile(out), arg);
    }
    EXPECT_FALSE(kvtest::fileExists(dir.file("pwned")));
}

TEST(ProcessTest, ExitCodesPathLookupAndFailures) {
    int pid = kvp::launchProcess("sh", {"-c", "exit 7"});  // a bare name is found on PATH
    ASSERT_GT(pid, 0);
    EXPECT_EQ(kvp::waitProcess(pid), 7);
    testing::internal::CaptureStderr();
    EXPECT_EQ(kvp::launchProcess("/nonexistent/program", {}), -1);
    EXPECT_EQ(kvp::launchProcess("", {}), -1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(kvp::waitProcess(-1), -1);
}

// A process started for no one to wait for is reaped when it ends: it does not stay behind as
// a finished entry of the process table (which still answers a signal 0).
TEST(ProcessTest, ADetachedProcessIsReapedWhenItEnds) {
    const int pid = kvp::launchDetached("sh", {"-c", "exit 3"});
    ASSERT_GT(pid, 0);
    bool gone = false;
    for (int i = 0; i < 200 && !gone; ++i) {
        gone = kill(pid_t(pid), 0) != 0 && errno == ESRCH;
        if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gone) << "process " << pid << " was not reaped";
    testing::internal::CaptureStderr();
    EXPECT_EQ(kvp::launchDetached("/nonexistent/program", {}), -1);
    testing::internal::GetCapturedStderr();
}

}  // namespace
