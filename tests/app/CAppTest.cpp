// The application object: the frame update on a manual clock (interface step, world tick and
// its order, game clock, keep-alive), the install check, the data paths, the map-file mask and
// the clearing of the game view in the back buffer's ring.
#include "app/multcli.h"

#include <gtest/gtest.h>

#include <new>

#include <filesystem>

#include <algorithm>
#include <string>
#include <vector>

#include "app/CallRecord.h"
#include "app/FileManager.h"
#include "app/KVReport.h"
#include "app/WinMain.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "platform/Headless.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "support/TempDir.h"
#include "support/TestInstall.h"

namespace {

class CAppUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kvp::start("headless"));
        ConnectDisplayLinks();
        kvp::headless::setTick(T0);
        CApp::lastInterfaceUpdate = CApp::lastClockSecond = CApp::lastWorldTick = T0;
        CApp::lastKeepAlive = T0 / 1000;
        CApp::gameHour = CApp::gameMinute = CApp::gameTick = 0;
        CApp::gameMode = 0;
        CallRecord::enable(true);
    }
    void TearDown() override {
        CallRecord::enable(false);
        delete CApp::gameConnection;
        CApp::gameConnection = nullptr;
        CApp::gameMode = 0;
        kvp::stop();
    }
    // Moves the clock to T0 + ms and runs one frame; the calls it made.
    static std::vector<std::string> frameAt(uint32_t ms, int skip = 0) {
        kvp::headless::setTick(T0 + ms);
        CApp::Update(skip);
        return CallRecord::take();
    }
    static constexpr uint32_t T0 = 100000;
};

const std::vector<std::string> kInterfaceStep = {"MouseManager::Update", "CGumpManager::Update"};
const std::vector<std::string> kWorldTick = {
    "CApp::DecaySpeechBucket",      "CApp::SendQueuedSpeech",        "FollowPathStep",
    "MusicManager::Update",         "SoundManager::Update",          "WalkManager::UpdatePlayerStep",
    "CObjectManager::UpdateMovement", "WeatherManager::Update",      "UpdateMacroPlayback",
};

std::vector<std::string> without(std::vector<std::string> calls, const std::string& name) {
    calls.erase(std::remove(calls.begin(), calls.end(), name), calls.end());
    return calls;
}

TEST_F(CAppUpdateTest, InterfaceStepAndWorldTickRunOnTheirOwnPeriods) {
    EXPECT_TRUE(frameAt(20).empty()) << "20 ms after both: nothing";
    EXPECT_EQ(frameAt(33), kInterfaceStep) << "33 ms after the last interface step";
    EXPECT_TRUE(frameAt(60).empty()) << "27 ms after the interface step, 60 after the world tick";

    // 76 ms after the last world tick: the interface step, then the world tick in its order,
    // each step once; the drawing comes last.
    std::vector<std::string> expected = kInterfaceStep;
    expected.insert(expected.end(), kWorldTick.begin(), kWorldTick.end());
    expected.push_back("CGumpManager::DrawAllGumps");
    CApp::gameConnection = new CClientSock;  // the render step draws only with a game connection
    const std::vector<std::string> calls = frameAt(76);
    // The present puts the software cursor in and out; that is the present's own business.
    EXPECT_EQ(without(without(calls, "MouseManager::PollCursor"), "MouseManager::EndCursorFrame"), expected);

    EXPECT_EQ(frameAt(76 + 75), kInterfaceStep) << "75 ms after the world tick: no world tick";
    // A skipped frame runs the world tick without drawing.
    std::vector<std::string> skipped = frameAt(76 + 76 + 76, 1);
    EXPECT_EQ(std::count(skipped.begin(), skipped.end(), "CGumpManager::DrawAllGumps"), 0);
    EXPECT_EQ(std::count(skipped.begin(), skipped.end(), "UpdateMacroPlayback"), 1);
}

TEST_F(CAppUpdateTest, TwentySecondsMakeAGameMinuteAndTheDayWraps) {
    for (uint32_t ms = 50; ms <= 20000; ms += 50) frameAt(ms);
    EXPECT_EQ(CApp::gameHour, 0);
    EXPECT_EQ(CApp::gameMinute, 1);
    EXPECT_EQ(CApp::gameTick, 0);

    CApp::gameHour = 23;
    CApp::gameMinute = 59;
    CApp::gameTick = 19;
    frameAt(21000);
    EXPECT_EQ(CApp::gameHour, 0);
    EXPECT_EQ(CApp::gameMinute, 0);
    EXPECT_EQ(CApp::gameTick, 0);
}

TEST_F(CAppUpdateTest, TheKeepAliveGoesOutOnlyWhileLoggedInAndAfterSixtySeconds) {
    CApp::gameConnection = new CClientSock;
    const std::vector<uint8_t> ping = {0x73, 0x00};
    uint32_t ms = 0;
    auto runFor = [&ms](uint32_t seconds) {
        for (uint32_t end = ms + seconds * 1000; ms < end;) {
            ms += 100;
            frameAt(ms);
        }
    };
    runFor(70);
    EXPECT_TRUE(CApp::gameConnection->sendBuffer.empty()) << "not logged in: no keep-alive";

    CApp::gameMode = 1;
    runFor(60);
    EXPECT_TRUE(CApp::gameConnection->sendBuffer.empty()) << "60 s since the login are not yet more than 60";
    runFor(1);
    EXPECT_EQ(CApp::gameConnection->sendBuffer, ping);
    runFor(59);
    EXPECT_EQ(CApp::gameConnection->sendBuffer, ping);
    runFor(2);
    EXPECT_EQ(CApp::gameConnection->sendBuffer.size(), 4u);

    // The system time set back an hour or on a day neither stops nor hurries the keep-alive.
    kvp::headless::setWallClock(kvp::backend().clock().wallClockSeconds() - 3600);
    runFor(59);
    EXPECT_EQ(CApp::gameConnection->sendBuffer.size(), 4u);
    runFor(2);
    EXPECT_EQ(CApp::gameConnection->sendBuffer.size(), 6u) << "the clock set back stopped the keep-alive";
    kvp::headless::setWallClock(kvp::backend().clock().wallClockSeconds() + 86400);
    runFor(1);
    EXPECT_EQ(CApp::gameConnection->sendBuffer.size(), 6u) << "the clock set forward hurried the keep-alive";
    runFor(60);
    EXPECT_EQ(CApp::gameConnection->sendBuffer.size(), 8u);

    // A game login that has gone out counts as logged in too.
    CApp::gameMode = 0;
    CApp::gameConnection->gameLoginSent = true;
    runFor(62);
    EXPECT_EQ(CApp::gameConnection->sendBuffer.size(), 10u);
}

TEST(CAppStartupTest, AFailedInstallCheckLeavesTheAppUnstartedAndShutdownStillCleansUp) {
    kvtest::IsolatedProcess iso;  // no settings: no "ExePath"
    ASSERT_TRUE(kvp::start("headless"));
    CApp::startup();
    EXPECT_FALSE(CApp::started);
    const auto boxes = kvp::headless::boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "ERROR");
    EXPECT_NE(boxes[0].text.find("does not appear to be installed correctly"), std::string::npos);
    EXPECT_TRUE(BusyLockExists());
    EXPECT_NE(std::get_new_handler(), nullptr);
    CApp::shutdown();
    EXPECT_FALSE(BusyLockExists()) << "the busy lock made by the failed start-up must be released";
    EXPECT_EQ(std::get_new_handler(), nullptr) << "the out-of-memory handler must go with the start-up";
    kvp::stop();
    KVReport::resetForTest();
}

// The file layer takes an install folder of any length below its own limits; so does the
// install check.
TEST(CAppStartupTest, ALongInstallFolderPassesTheInstallCheck) {
    kvtest::IsolatedProcess iso;
    ASSERT_TRUE(kvp::start("headless"));
    std::string folder = iso.dir().path();
    while (folder.size() < 300) folder += "/a_rather_long_folder_name";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(kvp::settings::setString(FileManager::INSTALL_KEY, "ExePath", folder + "/kvclient"));
    CApp::fightingStyle[0] = 1, CApp::fightingStyle[1] = 2, CApp::fightingStyle[2] = 3;
    CApp::startup();
    EXPECT_TRUE(CApp::started);
    EXPECT_EQ(CApp::installFolder, folder + "/");
    EXPECT_EQ((std::vector<int>{CApp::fightingStyle[0], CApp::fightingStyle[1], CApp::fightingStyle[2]}),
              (std::vector<int>{4, 0, 0}))
        << "the style first, then the two values";
    EXPECT_TRUE(kvp::headless::boxes().empty());
    CApp::shutdown();
    FileManager::shutdown();
    kvp::stop();
    KVReport::resetForTest();
}

TEST(CAppPathTest, DataPathsJoinTheFolderAndTheFileWithOneSeparator) {
    kvtest::IsolatedProcess iso;
    kvtest::TestInstall install(iso);
    const std::string hd = FileManager::getHDPath();
    ASSERT_FALSE(hd.empty());
    ASSERT_EQ(hd.back(), '/');
    EXPECT_EQ(CApp::MakeDataPath("map0.mul"), hd + "map0.mul");
    EXPECT_EQ(CApp::MakeDataPath(""), hd);
    // Two paths in one expression each keep their own text.
    EXPECT_EQ(CApp::MakeDataPath("a") + "|" + CApp::MakeDataPath("b"), hd + "a|" + hd + "b");
    const std::string cd = FileManager::getCDPath();
    ASSERT_FALSE(cd.empty());
    EXPECT_EQ(CApp::get_CDpath("art.mul"), cd + "art.mul");
    // Names written with backslashes are joined with slashes, on both folders.
    const struct {
        const char* name;
        const char* joined;
    } windowsNames[] = {{"music\\intro.mpg", "music/intro.mpg"},
                        {"Desktop\\acct\\shard\\kv.cfg", "Desktop/acct/shard/kv.cfg"},
                        {"music/song01.mid", "music/song01.mid"}};
    for (const auto& n : windowsNames) {
        EXPECT_EQ(CApp::MakeDataPath(n.name), hd + n.joined);
        EXPECT_EQ(CApp::get_CDpath(n.name), cd + n.joined);
    }
}

TEST(CAppPathTest, TheMapFileMaskRecordsTheMapFilesPresent) {
    struct Case {
        std::vector<const char*> files;
        uint32_t mask;
    } cases[] = {
        {{}, 0u},
        {{"map0.mul", "map2.mul"}, 7u},
        {{"map1.mul"}, 0u},  // file 1 is never looked for; its bit follows file 0's
        {{"MAP0.MUL"}, 3u},  // found without regard to case
        {{"map3.mul", "map15.mul"}, (1u << 3) | (1u << 15)},
    };
    for (const Case& c : cases) {
        kvtest::IsolatedProcess iso;
        kvtest::TestInstall install(iso);
        for (const char* file : c.files) ASSERT_TRUE(kvtest::writeFile(install.hd() + "/" + file, "x"));
        kvp::paths::forgetListings();
        EXPECT_EQ(CApp::ScanMapFiles(), c.mask) << c.files.size();
    }
}

TEST(ClearRingRectTest, RowsThatPassTheEndOfTheRingContinueAtItsStart) {
    // A 6 x 4 ring whose start falls inside the last row: the first cleared row is cut at the
    // ring's end and goes on from pixel 0.
    constexpr int W = 6, H = 4;
    struct Case {
        int start, width, height;
        std::vector<int> cleared;  // ring indexes that become 0
    } cases[] = {
        {22, 4, 2, {22, 23, 0, 1, 4, 5, 6, 7}},
        {22, 3, 3, {22, 23, 0, 4, 5, 6, 10, 11, 12}},
        {0, 6, 4, {}},  // the whole ring
        {3, 2, 1, {3, 4}},
    };
    for (const Case& c : cases) {
        std::vector<uint16_t> ring(W * H, 0x7FFF);
        ClearRingRect(ring.data(), W, H, c.start, c.width, c.height);
        std::vector<int> cleared;
        for (int i = 0; i < W * H; ++i)
            if (ring[i] == 0) cleared.push_back(i);
        std::vector<int> expected = c.cleared;
        if (expected.empty())
            for (int i = 0; i < W * H; ++i) expected.push_back(i);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(cleared, expected) << "start " << c.start;
    }
}

TEST(GetRandomTest, NonPositiveRangesGiveZero) {
    EXPECT_EQ(GetRandom(0), 0);
    EXPECT_EQ(GetRandom(-5), 0);
    for (int i = 0; i < 100; ++i) {
        const int v = GetRandom(7);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 7);
    }
}

}  // namespace
