// The real kvclient on the sample installation and the headless back end against kvshard --play:
// the player's paperdoll shows the mailbag; a double click on it opens the Messages window,
// which says "Kestravel Messenger not available", as the GM-service link never opens in play.
#include <gtest/gtest.h>

#include <string>

#include "support/ClientInstall.h"
#include "support/PlayRun.h"
#include "support/SampleControls.h"
#include "support/TempDir.h"

namespace {

uint16_t rgb(int r, int g, int b) { return uint16_t(r << 10 | g << 5 | b); }
std::string point(int x, int y) { return std::to_string(x) + " " + std::to_string(y) + "\n"; }

// The paperdoll at the screen's right edge, its own background's face at a point, and the
// mailbag's body (drawn at 80, 4 of the window).
constexpr int DOLL_X = 640 - 262;
const uint16_t OWN_FACE = rgb(25, 22, 15);
constexpr int FACE_X = DOLL_X + 10, FACE_Y = 12;
constexpr int MAILBAG_X = DOLL_X + 80 + 15, MAILBAG_Y = 4 + 15;
// The Messages window opens at 120, 90; its list view lies half a corner in and below the top
// row; the status line is the view's first text line, drawn in dark red.
constexpr int LIST_X = 120, LIST_Y = 90, LIST_W = 400;
constexpr int VIEW_X = LIST_X + kvtest::SAMPLE_BOX_CORNER / 2, VIEW_Y = LIST_Y + kvtest::SAMPLE_BOX_CORNER + 5;
constexpr uint16_t NOT_AVAILABLE_INK = 0x3C00;

int inkIn(const kvtest::SavedFrame& f) {
    int n = 0;
    for (int y = VIEW_Y; y < VIEW_Y + 40; ++y)
        for (int x = VIEW_X; x < LIST_X + LIST_W - kvtest::SAMPLE_BOX_CORNER / 2; ++x)
            n += f.at(x, y) == NOT_AVAILABLE_INK ? 1 : 0;
    return n;
}

TEST(MessengerRunTest, TheMailbagOpensTheMessagesWindowWithoutTheService) {
    kvtest::IsolatedProcess iso;
    const std::string hd = iso.file("hd");
    ASSERT_TRUE(kvtest::WritePlayInstall(hd));
    kvtest::PlayShardProcess shard;
    const std::string accounts = std::string(KV_SOURCE_DIR) + "/tools/shard/accounts.txt";
    ASSERT_TRUE(shard.start(KV_SHARD_BINARY, hd, accounts, iso.file(""))) << shard.log();

    std::string run = kvtest::PlayIntoWorldSteps(true);
    run += "double-click left 318 200\nwait-pixel 8000 " + std::to_string(FACE_X) + " " + std::to_string(FACE_Y) + " " +
           std::to_string(OWN_FACE) + "\nwait 300\nsave-frame doll.ppm\n";
    run += "double-click left " + point(MAILBAG_X, MAILBAG_Y) + "wait 1500\nsave-frame messages.ppm\nclose\n";
    ASSERT_TRUE(kvtest::writeFile(iso.file("run.txt"), run));
    EXPECT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("run.txt")), 0);

    kvtest::SavedFrame doll, messages;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("doll.ppm"), doll, "messenger_run_doll.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("messages.ppm"), messages, "messenger_run_messages.png"));
    EXPECT_EQ(doll.at(FACE_X, FACE_Y), OWN_FACE) << "the own paperdoll";
    EXPECT_EQ(inkIn(doll), 0) << "no Messages window before the double click";
    EXPECT_GT(inkIn(messages), 30) << "\"Kestravel Messenger not available\" in the list view";
    EXPECT_EQ(messages.at(MAILBAG_X, MAILBAG_Y), doll.at(MAILBAG_X, MAILBAG_Y)) << "the paperdoll stays";
}

}  // namespace
