#include "platform/InstanceMark.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/Window.h"
#include "support/EnvScope.h"
#include "support/TempDir.h"

namespace {

class InstanceMarkTest : public ::testing::Test {
protected:
    kvtest::IsolatedProcess iso_;
};

TEST_F(InstanceMarkTest, AMarkHasOneHolderEvenWithinOneProcess) {
    EXPECT_FALSE(kvp::markHeld("Kestravel Online\\Data"));
    bool held = true;
    auto first = kvp::acquireMark("Kestravel Online\\Data", &held);
    ASSERT_TRUE(first);
    EXPECT_FALSE(held);
    EXPECT_EQ(first->name(), "Kestravel Online\\Data");
    EXPECT_TRUE(kvp::markHeld("Kestravel Online\\Data"));
    EXPECT_FALSE(kvp::markHeld("Kestravel Online"));

    auto second = kvp::acquireMark("Kestravel Online\\Data", &held);
    EXPECT_FALSE(second);
    EXPECT_TRUE(held);

    first.reset();
    EXPECT_FALSE(kvp::markHeld("Kestravel Online\\Data"));
    EXPECT_TRUE(kvp::acquireMark("Kestravel Online\\Data"));
    // The mark files stay inside the runtime folder, whatever the name holds.
    EXPECT_TRUE(kvp::acquireMark("../../escape/../x"));
    for (auto& entry : std::filesystem::directory_iterator(iso_.file("run")))
        EXPECT_EQ(entry.path().parent_path(), std::filesystem::path(iso_.file("run")));
    EXPECT_EQ(kvp::runtimeFolder(), iso_.file("run"));
}

// Without a runtime folder the marks go to the shared temporary folder, where another local
// user could otherwise make the folder first or plant links.
TEST_F(InstanceMarkTest, TheTemporaryFallbackFolderIsPrivateAndMarksAreNoLinks) {
    kvtest::EnvScope env;
    env.set("KV_RUNTIME_DIR", "");
    env.set("XDG_RUNTIME_DIR", "");
    env.set("TMPDIR", iso_.file("tmp"));
    std::filesystem::create_directories(iso_.file("tmp"));
    const std::string folder = iso_.file("tmp") + "/kestravel-" + std::to_string(getuid());
    auto mode = [&folder] {
        struct stat st {};
        return ::lstat(folder.c_str(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };

    // Made private; an existing folder of this user open to others is closed.
    EXPECT_EQ(kvp::runtimeFolder(), folder);
    EXPECT_EQ(mode(), 0700);
    ::chmod(folder.c_str(), 0777);
    EXPECT_TRUE(kvp::acquireMark("open"));
    EXPECT_EQ(mode(), 0700);

    // A mark file that is a link is not followed.
    const std::string elsewhere = iso_.file("elsewhere");
    std::filesystem::create_symlink(elsewhere, folder + "/linked.lock");
    bool held = true;
    EXPECT_FALSE(kvp::acquireMark("linked", &held));
    EXPECT_FALSE(held);
    EXPECT_FALSE(std::filesystem::exists(elsewhere));

    // A folder that is a link, or another user's, is refused.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(iso_.file("theirs"));
    std::filesystem::create_directory_symlink(iso_.file("theirs"), folder);
    EXPECT_EQ(kvp::runtimeFolder(), "");
    EXPECT_FALSE(kvp::acquireMark("redirected"));
    EXPECT_FALSE(kvp::acquireNumberedMark("redirected"));
    EXPECT_FALSE(kvp::markHeld("redirected"));
    EXPECT_TRUE(std::filesystem::is_empty(iso_.file("theirs")));
    if (getuid() == 0) {
        std::filesystem::remove(folder);
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
        EXPECT_EQ(kvp::runtimeFolder(), "");
        EXPECT_FALSE(kvp::acquireMark("theirs"));
    }
}

TEST_F(InstanceMarkTest, NumberedMarksTakeTheLowestFreeSlot) {
    auto a = kvp::acquireNumberedMark("copies");
    auto b = kvp::acquireNumberedMark("copies");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->number(), 0);
    EXPECT_EQ(b->number(), 1);
    a.reset();
    auto c = kvp::acquireNumberedMark("copies");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->number(), 0) << "the slot of the holder that ended is free again";
    auto d = kvp::acquireNumberedMark("copies");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->number(), 2);
    EXPECT_EQ(kvp::acquireNumberedMark("other")->number(), 0);
}

// Another process asking whether a mark is held locks its file for a moment (shared); a holder
// taking the mark at that moment gets it all the same, and a numbered mark keeps its slot.
TEST_F(InstanceMarkTest, AProbeOfTheMarkDoesNotMakeItLookHeld) {
    struct Case {
        const char* file;
        bool numbered;
    } cases[] = {{"probed.lock", false}, {"probed#0.lock", true}};
    for (const Case& c : cases) {
        int probe = open((kvp::runtimeFolder() + "/" + c.file).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(probe, 0);
        ASSERT_EQ(flock(probe, LOCK_SH | LOCK_NB), 0);
        std::unique_ptr<kvp::InstanceMark> mark;
        bool held = true;
        std::thread taker([&] {
            mark = c.numbered ? kvp::acquireNumberedMark("probed") : kvp::acquireMark("probed", &held);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        flock(probe, LOCK_UN);
        close(probe);
        taker.join();
        ASSERT_TRUE(mark) << c.file;
        if (c.numbered) EXPECT_EQ(mark->number(), 0);
        else EXPECT_FALSE(held);
    }
}

// A child process holds marks; the parent sees them while the child lives and not after.
TEST_F(InstanceMarkTest, MarksOfAnotherProcessAreSeenUntilItEnds) {
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        auto mark = kvp::acquireMark("shared");
        auto slot = kvp::acquireNumberedMark("copies");
        auto window = kvp::acquireNumberedMark("window class Child Window");
        char ok = (mark && slot && slot->number() == 0) ? 'y' : 'n';
        if (write(ready[1], &ok, 1) != 1) _exit(2);
        char c;
        if (read(release[0], &c, 1) != 1) _exit(3);
        _exit(0);  // the marks go with the process
    }
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    EXPECT_EQ(ok, 'y');
    EXPECT_TRUE(kvp::markHeld("shared"));
    bool held = false;
    EXPECT_FALSE(kvp::acquireMark("shared", &held));
    EXPECT_TRUE(held);
    EXPECT_TRUE(kvp::windowClassExists("Child Window"));
    auto mine = kvp::acquireNumberedMark("copies");
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->number(), 1);

    ASSERT_EQ(write(release[1], "x", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(kvp::markHeld("shared"));
    EXPECT_FALSE(kvp::windowClassExists("Child Window"));
    EXPECT_EQ(kvp::acquireNumberedMark("copies")->number(), 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
}

}  // namespace
