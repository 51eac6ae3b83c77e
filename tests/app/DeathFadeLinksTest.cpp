// The death fade's two links as the program connects them: "You are dead." as a system bark in
// the middle of the gameplay window, and the reply 0x2C 02 on the game connection.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/DisplayLinks.h"
#include "app/WinMain.h"
#include "gumps/TextManager.h"
#include "gumps/gumps.h"
#include "gumps/mouse.h"
#include "support/GumpFixture.h"
#include "support/TileDataWriter.h"
#include "support/WalkWorld.h"
#include "windows/BarkGump.h"
#include "world/GraphicManager.h"
#include "world/MapManager.h"
#include "world/WalkManager.h"
#include "world/WorldLinks.h"

namespace {

class DeathFadeLinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The world is built first and released last, so the managers start and stop within its
        // life.
        world = std::make_unique<kvtest::WalkWorld>(kvtest::TileDataWriter{}, kvtest::DataSetWriter{});
        MouseManager::startup();
        CGumpManager::startup();
        TextManager::startup();
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(kvtest::LoadSampleBitmapFonts());
        ResetDisplayLinks();
        ConnectDisplayLinks();
        // Drops what was sent so far, because the reply test compares the whole of the sent bytes.
        world->TakeSent();
    }
    void TearDown() override {
        ReleaseSystemBarks();
        TextManager::shutdown();
        CGumpManager::shutdown();
        MouseManager::shutdown();
        // The link tables outlive the fixture, and connecting the display links fills the world,
        // map and walk ones too, so they are emptied here for the next test.
        ResetDisplayLinks();
        ResetWorldLinks();
        MapManager::ResetMapLinks();
        WalkManager::Link() = WalkManager::WalkLinks{};
        world.reset();
    }
    std::unique_ptr<kvtest::WalkWorld> world;
};

TEST_F(DeathFadeLinksTest, TheTextStandsInTheMiddleOfTheGameplayWindowAndEntersTheJournal) {
    ASSERT_NE(Links().showDeathText, nullptr);
    Links().showDeathText();
    const CBarkGump* bark = SystemBarks();
    ASSERT_NE(bark, nullptr);
    EXPECT_EQ(bark->text(), "You are dead.");
    EXPECT_EQ(bark->hue(), 0);
    // A bark of width 0 at half the window would pass the centring check below, so the width is
    // checked first.
    EXPECT_GT(bark->width, 0);
    // The halves are rounded separately: a window of 800 and a bark of 101 give 400 - 50 = 350,
    // where (800 - 101) / 2 would give 349.
    EXPECT_EQ(bark->x, GraphicManager::getGameplayWindowPixelWidth() / 2 - bark->width / 2);
    EXPECT_EQ(bark->y, GraphicManager::getGameplayWindowPixelHeight() / 2 - bark->height / 2);
    ASSERT_NE(TextManager::Newest(), nullptr);
    EXPECT_EQ(TextManager::Newest()->text, "You are dead.");
}

TEST_F(DeathFadeLinksTest, TheEndOfTheFadeSendsTheReplyOnTheGameConnection) {
    ASSERT_NE(Links().sendDeathReply, nullptr);
    Links().sendDeathReply();
    EXPECT_EQ(world->TakeSent(), (std::vector<uint8_t>{0x2C, 0x02}));
}

}  // namespace
