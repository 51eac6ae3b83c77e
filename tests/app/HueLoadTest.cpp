/*
 * Checks the hue table after startup, once with a small hue file in the install folder and once
 * with none. The file is found through the file layer and the outcome is read back through
 * HueManager and the log. Both managers keep static state, so each test ends by shutting them
 * down.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/FileManager.h"
#include "app/KVReport.h"
#include "app/hue.h"
#include "platform/Platform.h"
#include "support/HueFileWriter.h"
#include "support/TempDir.h"
#include "support/TempInstall.h"

namespace {

class HueLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kvp::start("headless"));
        KVReport::resetForTest();
        KVReport::startup();
    }
    void TearDown() override {
        HueManager::shutdown();
        FileManager::shutdown();
        KVReport::resetForTest();
        kvp::stop();
    }
    std::string Log() { return kvtest::readFile(KVReport::currentFileName()); }
    kvtest::TempInstall install;
};

TEST_F(HueLoadTest, StartupReadsTheInstalledFile) {
    std::vector<kvtest::HueRecord> hues = {kvtest::MakeCountingHue(10, "first"), kvtest::MakeCountingHue(0, "zero")};
    // Fills records 2 to 8 with a middle hue; the last of them is then replaced, so the ninth
    // differs from its neighbours.
    hues.resize(9, kvtest::MakeCountingHue(500, "mid"));
    hues[8] = kvtest::MakeCountingHue(900, "ninth");
    ASSERT_TRUE(kvtest::TempInstall::put(install.hdPath(), "Hues.MUL", kvtest::MakeHueFile(hues)));
    HueManager::startup();
    // Hue numbers start at 1, so record 0 is hue 1. Its colours count up from 10, so entry 5 is
    // 15.
    EXPECT_EQ(HueManager::GetHue(1)->colors[5], 15);
    EXPECT_EQ(HueManager::GetHue(2)->colors[0], 1);  // stored 0
    EXPECT_EQ(HueManager::GetHue(2)->colors[1], 1);
    EXPECT_EQ(HueManager::GetHue(9)->colors[31], 931);
    EXPECT_NE(Log().find("HueManager::startup: begin."), std::string::npos);
}

TEST_F(HueLoadTest, MissingFileLeavesEveryColourOne) {
    // Loading nothing first sets the table up, so that an entry can be overwritten before startup
    // runs.
    HueManager::LoadFromBytes(nullptr, 0);
    HueManager::Table()[4].colors[3] = 0x1234;  // left from an earlier load
    HueManager::startup();
    for (int h = 1; h <= HueManager::HUE_COUNT; ++h) {
        for (uint16_t c : HueManager::GetHue(h)->colors) {
            // Without a file startup must reset the whole table, including the 0x1234 planted
            // above.
            ASSERT_EQ(c, 1) << h;
        }
    }
    EXPECT_NE(Log().find("HueManager::startup: cannot read 'hues.mul'"), std::string::npos);
}

}  // namespace
