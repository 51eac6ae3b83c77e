// The pieces of the entry point that run without the whole program: the frame clock, the poll
// pass over the connection list, the cursor timer's busy test, the int ring, the cursor for an
// area, the window-size rule, and the colour-depth refusal.
#include "app/WinMain.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/CallRecord.h"
#include "app/ConfigOptions.h"
#include "app/DisplayLinks.h"
#include "app/DisplayOptions.h"
#include "app/MainWindow.h"
#include "app/ServerConnection.h"
#include "app/config.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "platform/Headless.h"
#include "platform/Platform.h"
#include "support/ClientInstall.h"
#include "support/TempDir.h"

namespace {

TEST(FrameClockTest, RunsFramesByElapsedTimeAndMovesTheBase) {
    struct Case {
        uint32_t base, now;
        bool skipping;
        bool skipFrame, frame;
        uint32_t newBase;
    } cases[] = {
        {1000, 1049, true, false, false, 1000},
        {1000, 1050, true, false, true, 1050},
        {1000, 1099, true, false, true, 1050},  // one period late: one frame, base + period
        {1000, 1099, false, false, true, 1050},
        {1000, 1100, true, true, true, 1100},  // two periods late: skip frame, frame, base = now
        {1000, 1100, false, false, true, 1100},
        {1000, 1500, true, true, true, 1500},  // far behind: no catching up
        // The tick count wrapped between the passes.
        {0xFFFFFFF0u, 0x00000022u, false, false, true, 0x00000022u},  // elapsed 50
        {0xFFFFFFF0u, 0x00000021u, false, false, false, 0xFFFFFFF0u},  // elapsed 49
        {0xFFFFFFF0u, 0x00000054u, true, true, true, 0x00000054u},     // elapsed 100
    };
    for (const Case& c : cases) {
        uint32_t base = c.base;
        const FramePlan plan = AdvanceFrameClock(base, c.now, 50, c.skipping);
        const std::string what = std::to_string(c.base) + " -> " + std::to_string(c.now) +
                                 (c.skipping ? " skipping" : "");
        EXPECT_EQ(plan.skipFrame, c.skipFrame) << what;
        EXPECT_EQ(plan.frame, c.frame) << what;
        EXPECT_EQ(base, c.newBase) << what;
    }
}

// Records which entries the pass polled; an entry named "remove-self" or "remove-next" has its
// handler remove itself or the entry after it.
std::vector<std::string> g_polled;

void recordingPoll(ServerConnection& entry) {
    g_polled.push_back(entry.name);
    if (entry.name == "remove-self") ServerConnections::remove(&entry);
    if (entry.name == "remove-next") {
        const int at = ServerConnections::indexOf(&entry);
        ServerConnections::remove(ServerConnections::at(at + 1));
    }
    // The entry is still readable here even when removed: it is deleted after the pass.
    g_polled.back() += entry.closing ? "+closing" : "";
}

class ConnectionPollTest : public ::testing::Test {
protected:
    void TearDown() override {
        ServerConnections::clear();
        g_polled.clear();
    }
    static void add(const std::string& name) {
        auto entry = std::make_unique<ServerConnection>();
        entry->name = name;
        entry->connection = std::make_unique<CClientSock>();
        ServerConnections::add(std::move(entry));
    }
};

TEST_F(ConnectionPollTest, APassPollsEveryEntryInOrderAndClearsTheCurrentEntry) {
    add("a");
    add("b");
    add("c");
    ServerConnections::at(1)->closing = 1;
    PollServerConnections(recordingPoll);
    EXPECT_EQ(g_polled, (std::vector<std::string>{"a", "b+closing", "c"}));
    EXPECT_EQ(ServerConnections::current(), nullptr);
    EXPECT_EQ(ServerConnections::count(), 3);
}

TEST_F(ConnectionPollTest, AHandlerThatRemovesThePolledEntryEndsThePass) {
    add("a");
    add("remove-self");
    add("c");
    PollServerConnections(recordingPoll);
    EXPECT_EQ(g_polled, (std::vector<std::string>{"a", "remove-self"}));
    EXPECT_EQ(ServerConnections::current(), nullptr);
    ASSERT_EQ(ServerConnections::count(), 2);
    EXPECT_EQ(ServerConnections::at(0)->name, "a");
    EXPECT_EQ(ServerConnections::at(1)->name, "c");
    // The next pass goes over what is left.
    g_polled.clear();
    PollServerConnections(recordingPoll);
    EXPECT_EQ(g_polled, (std::vector<std::string>{"a", "c"}));
}

TEST_F(ConnectionPollTest, AHandlerThatRemovesAnotherEntryLetsThePassGoOnAfterIt) {
    add("remove-next");
    add("b");
    add("c");
    PollServerConnections(recordingPoll);
    EXPECT_EQ(g_polled, (std::vector<std::string>{"remove-next", "c"}));
    EXPECT_EQ(ServerConnections::count(), 2);
}

class CursorTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kvp::start("headless"));
        MouseManager::startup();
        CreateBusyLock();
        CursorTimerId = 7;
        CallRecord::enable(true);
    }
    void TearDown() override {
        CallRecord::enable(false);
        CursorTimerId = 0;
        DeleteBusyLock();
        MouseManager::shutdown();
        kvp::stop();
    }
    static int draws() {
        int n = 0;
        for (const std::string& name : CallRecord::take()) n += name == "MouseManager::DrawCursor(1)";
        return n;
    }
};

TEST_F(CursorTimerTest, ATickWhileTheBusyFlagIsHeldDoesNothing) {
    AcquireBusyFlag();
    CursorTimerProc(7, 1);
    EXPECT_EQ(draws(), 0);
    EXPECT_TRUE(BusyFlagHeld()) << "the skipped tick must leave the holder's flag alone";
    ReleaseBusyFlag();

    // The same tick without the flag held draws the cursor (the kind changed since start-up)
    // and leaves the flag clear.
    CursorTimerProc(7, 1);
    EXPECT_EQ(draws(), 1);
    EXPECT_FALSE(BusyFlagHeld());
}

TEST_F(CursorTimerTest, OnlyTheStoredTimerWithUserValueOneDraws) {
    CursorTimerProc(8, 1);
    CursorTimerProc(7, 2);
    EXPECT_EQ(draws(), 0);
    CursorTimerProc(7, 1);
    EXPECT_EQ(draws(), 1);
    // Nothing moved and the kind did not change since: no draw.
    MouseManager::ClearCursorChanged();
    CursorTimerProc(7, 1);
    EXPECT_EQ(draws(), 0);
}

TEST(IntRingTest, PushesUpToCapacityAndWrapsTheCursor) {
    IntRing ring;
    EXPECT_EQ(ring.Current(), 0);
    EXPECT_EQ(ring.Next(), 0);
    for (int i = 0; i < IntRing::CAPACITY; ++i) EXPECT_TRUE(ring.Push(100 + i));
    EXPECT_FALSE(ring.Push(999)) << "a push beyond 32 values must be refused";
    EXPECT_EQ(ring.count, IntRing::CAPACITY);
    EXPECT_EQ(ring.Current(), 100);
    for (int i = 1; i < IntRing::CAPACITY; ++i) EXPECT_EQ(ring.Next(), 100 + i);
    EXPECT_EQ(ring.Next(), 100) << "Next on the last value gives the first";
    ring.Clear();
    EXPECT_TRUE(ring.Push(5));
    EXPECT_EQ(ring.Next(), 5);
}

TEST(SetCursorForAreaTest, DirectionAreasGetTheArrowAndTheRestTheNormalPointer) {
    ASSERT_TRUE(kvp::start("headless"));
    MouseManager::startup();
    InGame = 1;  // outside the world every kind is the normal pointer
    struct Case {
        int area, kind;
    } cases[] = {{0, 17}, {1, 0}, {8, 0}, {9, 17}, {30, 17}, {31, 0}, {38, 0}, {39, 17}};
    for (const Case& c : cases) {
        SetCursorForArea(c.area);
        EXPECT_EQ(MouseManager::GetCursorKind(), c.kind) << c.area;
    }
    InGame = 0;
    SetCursorForArea(1);
    EXPECT_EQ(MouseManager::GetCursorKind(), 17);
    MouseManager::shutdown();
    kvp::stop();
}

TEST(WindowSizeRuleTest, ResizingGoesOffOnlyOnTheSmallDesktops) {
    struct Case {
        int width, height;
        const char* fullScreenRes;
        bool allowed;
    } cases[] = {
        {640, 480, "640x480", false},  {800, 600, "800x600", false}, {800, 600, "640x480", true},
        {800, 600, "800x600x", true},  {1024, 768, "800x600", true}, {640, 481, "640x480", true},
    };
    for (const Case& c : cases) {
        ResetConfigOptions();
        std::snprintf(Option(StringOption::FullScreenRes), STRING_OPTION_LENGTH, "%s", c.fullScreenRes);
        Config.allowWindowResize = true;
        DisplayOptions::setAllowWindowResize(true);
        ApplyWindowSizeRule(c.width, c.height);
        EXPECT_EQ(Config.allowWindowResize, c.allowed) << c.width << "x" << c.height << " " << c.fullScreenRes;
        EXPECT_EQ(DisplayOptions::allowWindowResize(), c.allowed) << c.width << "x" << c.height;
    }
    ResetConfigOptions();
}

// Runs work on a thread of its own; false when it has not finished within a few seconds (a
// thread stuck on the display lock is left behind).
bool finishesInTime(void (*work)()) {
    std::packaged_task<void()> task(work);
    std::future<void> done = task.get_future();
    std::thread runner(std::move(task));
    if (done.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        runner.detach();
        return false;
    }
    runner.join();
    return true;
}

TEST(DisplayLockTest, ThePresentAndTheTimerStopMayTakeTheLockTheirThreadHolds) {
    ASSERT_TRUE(kvp::start("headless"));
    ConnectDisplayLinks();
    // The cursor drawn from inside the present takes the display lock once more.
    Links().pollCursor = [] {
        Links().lockDisplay();
        Links().unlockDisplay();
    };
    EXPECT_TRUE(finishesInTime([] { PresentFrame(); })) << "the present deadlocked on its own display lock";
    // A fatal report while the display switch holds the lock runs the exit-time timer stop.
    EXPECT_TRUE(finishesInTime([] {
        Links().lockDisplay();
        StopCursorTimer();
        Links().unlockDisplay();
    })) << "the cursor timer stop deadlocked on the lock its thread holds";
    ResetDisplayLinks();
    kvp::stop();
}

TEST(DisplayLockTest, StoppingTheTimerDoesNotWaitUnderTheLockForATickThatWantsIt) {
    ASSERT_TRUE(kvp::start("headless"));
    ConnectDisplayLinks();
    static std::atomic<bool> tickStarted;
    tickStarted = false;
    // A tick that draws the cursor takes the display lock; this one gets there just after the
    // stop has taken it (or, should it never see the lock taken, after two seconds).
    CursorTimerId = kvp::backend().clock().startPeriodicTimer(
        25,
        [](kvp::TimerId, uintptr_t) {
            tickStarted = true;
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (std::chrono::steady_clock::now() < giveUp && MouseManager::DrawingLock().try_lock()) {
                MouseManager::DrawingLock().unlock();
                std::this_thread::yield();
            }
            Links().lockDisplay();
            Links().unlockDisplay();
        },
        1);
    std::thread clock([] { kvp::headless::advance(25); });
    while (!tickStarted) std::this_thread::yield();
    EXPECT_TRUE(finishesInTime([] { StopCursorTimer(); })) << "the stop waited for the tick under the lock it needs";
    EXPECT_EQ(CursorTimerId, 0u);
    if (!HasFailure()) clock.join();
    else clock.detach();
    ResetDisplayLinks();
    if (!HasFailure()) kvp::stop();
}

TEST(WinMainDeathTest, AFifteenBitDesktopEndsTheStartUpWithCodeOneBeforeTheWindow) {
    // The child is a fork of this process, so its report lands in this test's scratch folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    kvtest::IsolatedProcess iso;
    ASSERT_TRUE(kvtest::WriteClientInstall(iso));
    EXPECT_EXIT(
        {
            kvp::start("headless");
            kvp::headless::setDesktopDepth(15);
            WinMain(nullptr, nullptr, "", 1);
        },
        ::testing::ExitedWithCode(1), "");
    const std::string report = kvtest::readFile(iso.file("KVReport0.log"));
    EXPECT_NE(report.find("ERROR: Kestravel Online requires that Windows be in 16-bit color mode"), std::string::npos)
        << report;
    EXPECT_EQ(report.find("CDHDCache::Init(): begin."), std::string::npos) << report;
    EXPECT_EQ(report.find("KVReport: stopping..."), std::string::npos) << report;
}

}  // namespace
