// The real kvclient on the headless back end, driven by a script: the main menu is the first
// screen, and Next on the account panel with no login server to reach hides the panel behind
// the waiting box.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/ClientInstall.h"
#include "support/SampleFrontEnd.h"
#include "support/ScriptedShard.h"
#include "support/TempDir.h"
#include "net/NetTestSupport.h"

namespace {

constexpr size_t HEADER = sizeof "P6\n640 480\n255\n" - 1;

// The pixel of a 640 x 480 frame as the 5-5-5 colour it was presented in.
uint16_t pixel555(const std::string& ppm, int x, int y) {
    const size_t at = HEADER + (size_t(y) * 640 + size_t(x)) * 3;
    auto narrow = [&](size_t i) { return uint16_t(uint8_t(ppm[at + i]) >> 3); };
    return uint16_t(narrow(0) << 10 | narrow(1) << 5 | narrow(2));
}

TEST(MainMenuClientTest, NextWithNoLoginServerToReachShowsTheBoxOverTheHiddenPanel) {
    kvtest::IsolatedProcess iso;
    ASSERT_TRUE(kvtest::WriteClientInstallAt(iso.file("hd"), false));
    uint16_t port = 0;
    {
        shard::ScriptedShard closed;
        ASSERT_TRUE(closed.listen());
        port = closed.port();
    }
    ASSERT_TRUE(kvtest::writeFile(iso.file("hd/login.cfg"), "LoginServer=127.0.0.1," + std::to_string(port) + "\n"));
    // The Next button stands at (610, 445).
    ASSERT_TRUE(kvtest::writeFile(iso.file("run.txt"), "advance 500\nsave-frame menu.ppm\nclick left 615 450\n"
                                                       "advance 500\nsave-frame box.ppm\nquit 0\n"));
    EXPECT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("run.txt")), 0);

    const std::string menu = kvtest::readFile(iso.file("menu.ppm"));
    const std::string box = kvtest::readFile(iso.file("box.ppm"));
    ASSERT_EQ(menu.size(), HEADER + 640u * 480u * 3u);
    ASSERT_EQ(box.size(), menu.size());
    // The logo's centre belongs to the panel.
    EXPECT_EQ(pixel555(menu, 346, 85), kvtest::SAMPLE_LOGO_COLOUR);
    EXPECT_EQ(pixel555(menu, 300, 1), kvtest::SAMPLE_MENU_TOP_COLOUR);
    EXPECT_NE(pixel555(box, 346, 85), kvtest::SAMPLE_LOGO_COLOUR) << "the panel is hidden";
    EXPECT_EQ(pixel555(box, 300, 1), kvtest::SAMPLE_MENU_TOP_COLOUR) << "the menu stays";
    EXPECT_EQ(pixel555(box, 320, 240), 0x2108) << "the waiting box in the middle";
    EXPECT_NE(pixel555(menu, 320, 240), 0x2108);
}

// The account login as the protocol lays it out, written field by field here.
std::vector<uint8_t> accountLogin(const char* account, const char* password, uint8_t key) {
    std::vector<uint8_t> bytes = {0x80};
    for (const char* text : {account, password}) {
        const size_t n = std::strlen(text);
        for (size_t i = 0; i < 30; ++i) bytes.push_back(i < n ? uint8_t(text[i]) : 0);
    }
    bytes.push_back(key);
    return bytes;
}

TEST(MainMenuClientTest, TheTypedNameAndPasswordReachTheShardWithTheKeyByte) {
    using namespace nettest;
    kvtest::IsolatedProcess iso;
    ASSERT_TRUE(kvtest::WriteClientInstallAt(iso.file("hd"), false));
    shard::ScriptedShard server;
    ASSERT_TRUE(server.listen());
    server.start(script(shardKeyStep(kKeysA) + "accept 10000\nseed\nexpect 0x80 10000\n"));
    std::string loginFile = clientKeyText(kKeysA);
    loginFile.replace(loginFile.find("2593"), 4, std::to_string(server.port()));
    ASSERT_TRUE(kvtest::writeFile(iso.file("hd/login.cfg"), loginFile));
    ASSERT_TRUE(kvtest::writeFile(iso.file("hd/kv.cfg"), "NextLoginKey=7\n"));
    // The password field has the focus; Tab moves it to the name; Enter submits.
    std::string run = "advance 200\nchar secret words\nkey Tab\nchar traveller\nkey Enter\n";
    for (int i = 0; i < 200; ++i) run += "advance 20\n";
    run += "quit 0\n";
    ASSERT_TRUE(kvtest::writeFile(iso.file("run.txt"), run));
    EXPECT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("run.txt")), 0);
    ASSERT_TRUE(server.finish()) << server.failure();
    ASSERT_EQ(server.received().size(), 1u);
    EXPECT_EQ(hex(server.received()[0]), hex(accountLogin("traveller", "secret words", 7)));
}

}  // namespace
