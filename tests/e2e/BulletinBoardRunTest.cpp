// The real kvclient on the sample installation and the headless back end against kvshard --play:
// a double click on the bulletin board by the start opens it with its headers, the down button
// scrolls it, a click on a thread's box unfolds its reply, a double click on the reply shows its
// body, and the reply button with a typed line and the post button posts: the shard logs the
// post and its new header shows under its thread.
#include <gtest/gtest.h>

#include <string>

#include "support/ClientInstall.h"
#include "support/PlayRun.h"
#include "support/SampleBoard.h"
#include "support/TempDir.h"

namespace {

using namespace kvtest::SampleBoard;

std::string point(int x, int y) { return std::to_string(x) + " " + std::to_string(y) + "\n"; }

std::string intoWorld(bool typeName) {
    return kvtest::PlayLogInSteps(typeName) + "click left " + point(kvtest::PlayPoint::NEXT_X, kvtest::PlayPoint::NEXT_Y) +
           "wait-title 15000 Aldric (\nwait 1000\nsave-frame world.ppm\n";
}

// The board window is 400 x 360, centred; its list paper spans (104, 150)-(356, 330).
constexpr int PAPER_CENTRE_X = 230;
constexpr int LIST_LEFT = 109, LIST_TOP = 159, ROW = 18;
// The message window: 300 high, its grip 10 high; the reply and post buttons at
// (37, 300 - 10 - 24), its text area from (30, 120).
constexpr int MESSAGE_W = 345, MESSAGE_H = 300, BUTTON_X = 37 + 5, BUTTON_Y = 300 - 10 - 24 + 5;

int countColour(const kvtest::SavedFrame& f, int x1, int y1, int x2, int y2, uint16_t colour) {
    int n = 0;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) n += f.at(x, y) == colour;
    return n;
}

TEST(BulletinBoardRunTest, ReadAThreadAndPostAReply) {
    kvtest::IsolatedProcess iso;
    const std::string hd = iso.file("hd");
    ASSERT_TRUE(kvtest::WritePlayInstall(hd));
    kvtest::PlayShardProcess shard;
    const std::string accounts = std::string(KV_SOURCE_DIR) + "/tools/shard/accounts.txt";
    ASSERT_TRUE(shard.start(KV_SHARD_BINARY, hd, accounts, iso.file(""))) << shard.problem();

    // A first run finds the board in the world and where its window opens.
    ASSERT_TRUE(kvtest::writeFile(iso.file("look.txt"), intoWorld(true) + "close\n"));
    ASSERT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("look.txt")), 0);
    kvtest::SavedFrame world;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("world.ppm"), world, "board_run_world.png"));
    int itemX = 0, itemY = 0;
    ASSERT_TRUE(kvtest::CentreOfColour(world, ITEM_FACE, itemX, itemY)) << "the board is in view";
    ASSERT_TRUE(shard.waitForLog("session 1: ends", 5000)) << shard.log();
    const int boardX = (world.width - 400) / 2, boardY = (world.height - 360) / 2;
    const int messageX = (world.width - MESSAGE_W) / 2, messageY = (world.height - MESSAGE_H) / 2;

    std::string run = intoWorld(false);
    run += "double-click left " + point(itemX, itemY);
    run += "wait-pixel 5000 " + std::to_string(boardX + PAPER_CENTRE_X) + " " + std::to_string(boardY + LIST_TOP - 4) +
           " " + std::to_string(LIST_PAPER) + "\nwait 1500\nsave-frame board.ppm\n";
    // Down one header: the thread "Tools for sale" at the top, its reply folded.
    run += "click left " + point(boardX + 365, boardY + 327) + "wait 700\nsave-frame scrolled.ppm\n";
    run += "click left " + point(boardX + LIST_LEFT + 5, boardY + LIST_TOP + 5) + "wait 900\nsave-frame unfolded.ppm\n";
    // The reply, in the second row, indented.
    run += "double-click left " + point(boardX + LIST_LEFT + 90, boardY + LIST_TOP + ROW + 8);
    run += "wait-pixel 5000 " + std::to_string(messageX + BUTTON_X) + " " + std::to_string(messageY + BUTTON_Y) + " " +
           std::to_string(REPLY_BUTTON) + "\nwait 500\nsave-frame message.ppm\n";
    run += "click left " + point(messageX + BUTTON_X, messageY + BUTTON_Y);
    run += "wait-pixel 5000 " + std::to_string(messageX + BUTTON_X) + " " + std::to_string(messageY + BUTTON_Y) + " " +
           std::to_string(POST_BUTTON) + "\n";
    run += "click left " + point(messageX + 60, messageY + 125) + "wait 300\n";
    run += "char Yes, bring them by.\nwait 300\nsave-frame composed.ppm\n";
    run += "click left " + point(messageX + BUTTON_X, messageY + BUTTON_Y) + "wait 1500\n";
    // The message window of the reply goes; the board shows the new header.
    run += "click right " + point(messageX + 60, messageY + 150) + "wait 700\nsave-frame posted.ppm\nclose\n";
    ASSERT_TRUE(kvtest::writeFile(iso.file("run.txt"), run));
    EXPECT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("run.txt")), 0);

    kvtest::SavedFrame board, scrolled, unfolded, message, composed, posted;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("board.ppm"), board, "board_run_board.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("scrolled.ppm"), scrolled, "board_run_scrolled.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("unfolded.ppm"), unfolded, "board_run_unfolded.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("message.ppm"), message, "board_run_message.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("composed.ppm"), composed, "board_run_composed.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("posted.ppm"), posted, "board_run_posted.png"));

    const int listX = boardX + LIST_LEFT, listY = boardY + LIST_TOP;
    auto boxAt = [&](const kvtest::SavedFrame& f, int row, uint16_t colour) {
        return countColour(f, listX, listY + row * ROW, listX + 14, listY + row * ROW + 14, colour);
    };
    EXPECT_GT(boxAt(board, 1, FOLDED_BOX), 0) << "the second header is a folded thread";
    EXPECT_GT(boxAt(scrolled, 0, FOLDED_BOX), 0) << "scrolled down one header";
    EXPECT_GT(boxAt(unfolded, 0, SHOWN_BOX), 0) << "the thread unfolded";
    EXPECT_LT(countColour(message, messageX + 30, messageY + 120, messageX + 245, messageY + 140, LIST_PAPER), 1);
    EXPECT_GT(countColour(message, messageX + BUTTON_X - 3, messageY + BUTTON_Y - 3, messageX + BUTTON_X + 3,
                          messageY + BUTTON_Y + 3, REPLY_BUTTON),
              0);

    ASSERT_TRUE(shard.waitForLog("session 2: ends", 5000)) << shard.log();
    const std::string log = shard.log();
    EXPECT_NE(log.find("session 2: the message \"RE: Tools for sale\" is read"), std::string::npos) << log;
    EXPECT_NE(log.find("session 2: a post \"RE: RE: Tools for sale\" by Aldric is added to the board, 1 lines, a reply"),
              std::string::npos)
        << log;
    // The new header under its thread: the third row, indented, its pin drawn.
    auto pinsAt = [&](const kvtest::SavedFrame& f, int row, int indent) {
        return countColour(f, listX + indent + 18, listY + row * ROW, listX + indent + 30, listY + row * ROW + 12,
                           HEADER_PIN);
    };
    EXPECT_EQ(pinsAt(unfolded, 2, 20), 0) << "before the post the third row held a top-level header";
    EXPECT_GT(pinsAt(unfolded, 2, 0), 0);
    EXPECT_GT(pinsAt(posted, 1, 20), 0) << "the reply read";
    EXPECT_GT(pinsAt(posted, 2, 20), 0) << "the new reply's header";
}

}  // namespace
