// The real kvclient on the sample installation and the headless back end against kvshard
// --play: the player's paperdoll's Chat button asks for a chat name, the name typed into the
// dialog opens the chat window, a line said goes to the shard (logged) and comes back with
// Mirela's answer in the message box, and the close button tells the shard the player left.
#include <gtest/gtest.h>

#include <string>

#include "support/ClientInstall.h"
#include "support/PlayRun.h"
#include "support/SampleChat.h"
#include "support/SamplePaperdoll.h"
#include "support/TempDir.h"

namespace {

std::string xy(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
std::string point(int x, int y) { return xy(x, y) + "\n"; }

// The paperdoll at the screen's right edge and its Chat button (art 2018 at 185, 179).
constexpr int DOLL_X = 640 - 262;
constexpr int CHAT_X = DOLL_X + 185 + kvtest::SAMPLE_PAPERDOLL_BUTTON_W / 2;
constexpr int CHAT_Y = 179 + kvtest::SAMPLE_PAPERDOLL_BUTTON_H / 2;
constexpr uint16_t DOLL_FACE = 25 << 10 | 22 << 5 | 15;
// The chat window as nothing was saved: 640 x 480 at the corner, the divider at 440, 360. Its
// message box lies left of the divider above the separator; its close button in the top right.
constexpr int DIVIDER_X = 440, DIVIDER_Y = 360;
constexpr int BOX_LEFT = 21, BOX_TOP = 32, BOX_RIGHT = DIVIDER_X, BOX_BOTTOM = DIVIDER_Y;
constexpr int CLOSE_X = 640 - 6 - 8, CLOSE_Y = 6 + 8;
// The default chat colours: the own name and text, another's name and text, the system line.
constexpr uint16_t SELF_NAME = 0x3DEF, SELF_TEXT = 0x7FFF, NAME = 0x3DE0, TEXT = 0x7FE0, SYSTEM = 0x03E0;
// The dialog's heading colour and the chat's grey border.
constexpr uint16_t HEADING = 0x7C1F;

int countIn(const kvtest::SavedFrame& f, int x0, int y0, int x1, int y1, uint16_t colour) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += f.at(x, y) == colour ? 1 : 0;
    return n;
}

TEST(ChatRunTest, TheChatButtonTheNameDialogALineAndMirelasAnswerAndTheClose) {
    kvtest::IsolatedProcess iso;
    const std::string hd = iso.file("hd");
    ASSERT_TRUE(kvtest::WritePlayInstall(hd));
    kvtest::PlayShardProcess shard;
    const std::string accounts = std::string(KV_SOURCE_DIR) + "/tools/shard/accounts.txt";
    ASSERT_TRUE(shard.start(KV_SHARD_BINARY, hd, accounts, iso.file(""))) << shard.log();

    std::string run = kvtest::PlayLogInSteps(true) + "click left " +
                      point(kvtest::PlayPoint::NEXT_X, kvtest::PlayPoint::NEXT_Y) +
                      "wait-title 15000 Aldric (\nwait 1000\n";
    // The player's paperdoll, its Chat button: the chat-name dialog.
    run += "double-click left 318 200\nwait-pixel 8000 " + xy(DOLL_X + 10, 12) + " " + std::to_string(DOLL_FACE) +
           "\nwait 300\nsave-frame doll.ppm\n";
    run += "click left " + point(CHAT_X, CHAT_Y) + "wait 1500\nsave-frame dialog.ppm\n";
    // The name typed and entered: the window.
    run += "char Wren\nwait 300\nsave-frame named.ppm\nkey Enter\nwait 1500\nsave-frame window.ppm\n";
    // A line said in the input line.
    run += "click left " + point(200, 420) + "wait 500\nchar hello all\nwait 300\nkey Enter\nwait 2000\n";
    run += "save-frame said.ppm\n";
    // The close button.
    run += "click left " + point(CLOSE_X, CLOSE_Y) + "wait 1000\nsave-frame closed.ppm\nclose\n";
    ASSERT_TRUE(kvtest::writeFile(iso.file("run.txt"), run));
    EXPECT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("run.txt")), 0);

    EXPECT_TRUE(shard.waitForLog("chat: Aldric has no chat name yet and is asked for one", 5000)) << shard.log();
    EXPECT_TRUE(shard.waitForLog("chat: Aldric chats as Wren", 5000)) << shard.log();
    EXPECT_TRUE(shard.waitForLog("chat: Wren says \"hello all\"", 5000)) << shard.log();
    EXPECT_TRUE(shard.waitForLog("chat: Mirela answers \"Well met, Wren!\"", 5000)) << shard.log();
    EXPECT_TRUE(shard.waitForLog("chat: Wren leaves the chat (X)", 5000)) << shard.log();

    kvtest::SavedFrame dialog, named, window, said, closed;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("dialog.ppm"), dialog, "chat_run_dialog.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("named.ppm"), named, "chat_run_named.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("window.ppm"), window, "chat_run_window.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("said.ppm"), said, "chat_run_said.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("closed.ppm"), closed, "chat_run_closed.png"));
    // The dialog in the middle of the screen with its heading; the typed name in white.
    EXPECT_GT(countIn(dialog, 220, 180, 420, 300, HEADING), 20) << "the dialog's heading";
    EXPECT_GT(countIn(named, 220, 180, 420, 300, 0x7FFF), countIn(dialog, 220, 180, 420, 300, 0x7FFF) + 10);
    // The window: the welcome and the conference's system line in the system colour, and the
    // member list naming the player and Mirela.
    EXPECT_GT(countIn(window, BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, SYSTEM), 50) << "the system lines";
    EXPECT_GT(countIn(window, DIVIDER_X, BOX_TOP, 640, 480, NAME), 20) << "the members";
    EXPECT_EQ(countIn(window, BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, SELF_NAME), 0);
    // The line said, under the own name in the self colours, and Mirela's answer in the text
    // colours, in the message box.
    EXPECT_GT(countIn(said, BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, SELF_NAME), 10) << "the own name";
    EXPECT_GT(countIn(said, BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, SELF_TEXT), 20) << "the own line";
    EXPECT_GT(countIn(said, BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, NAME), 10) << "Mirela's name";
    EXPECT_GT(countIn(said, BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, TEXT), 20) << "Mirela's answer";
    // Closed: the window's colours are gone.
    EXPECT_EQ(countIn(closed, BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, SELF_NAME), 0);
}

}  // namespace
