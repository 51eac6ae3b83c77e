// The real kvclient on the sample installation and the headless back end against kvshard --play:
// a double click on the journal opens it with its written page, a click on its first page and a
// typed line change that page, a turn sends it (the shard logs it) and the right button closes
// the book; a double click on the history and a turn show text on both pages once the shard
// answered the page requests.
#include <gtest/gtest.h>

#include <string>

#include "support/ClientInstall.h"
#include "support/PlayRun.h"
#include "support/SampleBooks.h"
#include "support/TempDir.h"

namespace {

using namespace kvtest::SampleBooks;

std::string point(int x, int y) { return std::to_string(x) + " " + std::to_string(y) + "\n"; }

std::string intoWorld(bool typeName) {
    return kvtest::PlayLogInSteps(typeName) + "click left " + point(kvtest::PlayPoint::NEXT_X, kvtest::PlayPoint::NEXT_Y) +
           "wait-title 15000 Aldric (\nwait 1000\nsave-frame world.ppm\n";
}

// The book opens at the screen's corner; its text areas and its next-page corner there.
constexpr int LEFT_X1 = 38, LEFT_X2 = 194, RIGHT_X1 = 224, RIGHT_X2 = 380, TEXT_Y1 = 32, TEXT_Y2 = 200;
constexpr int NEXT_CORNER_X = BOOK_WIDTH - 6, NEXT_CORNER_Y = 5;
// A pixel of the right page's paper clear of any text (its bottom line).
constexpr int PAPER_X = 300, PAPER_Y = 214;

// The pixels of a text area that are not paper.
int inkIn(const kvtest::SavedFrame& f, int x1, int x2) {
    int n = 0;
    for (int y = TEXT_Y1; y < TEXT_Y2; ++y)
        for (int x = x1; x < x2; ++x) n += f.at(x, y) != PAPER;
    return n;
}

TEST(BookRunTest, TheJournalIsWrittenAndTheHistoryRead) {
    kvtest::IsolatedProcess iso;
    const std::string hd = iso.file("hd");
    ASSERT_TRUE(kvtest::WritePlayInstall(hd));
    kvtest::PlayShardProcess shard;
    const std::string accounts = std::string(KV_SOURCE_DIR) + "/tools/shard/accounts.txt";
    ASSERT_TRUE(shard.start(KV_SHARD_BINARY, hd, accounts, iso.file(""))) << shard.problem();

    ASSERT_TRUE(kvtest::writeFile(iso.file("look.txt"), intoWorld(true) + "close\n"));
    ASSERT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("look.txt")), 0);
    kvtest::SavedFrame world;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("world.ppm"), world, "book_run_world.png"));
    int historyX = 0, historyY = 0, journalX = 0, journalY = 0;
    ASSERT_TRUE(kvtest::CentreOfColour(world, HISTORY_COVER, historyX, historyY)) << "the history is in view";
    ASSERT_TRUE(kvtest::CentreOfColour(world, JOURNAL_COVER, journalX, journalY)) << "the journal is in view";
    ASSERT_TRUE(shard.waitForLog("session 1: ends", 5000)) << shard.log();

    const std::string paper = std::to_string(PAPER);
    std::string run = intoWorld(false);
    // The journal: open, its first page (below its two written lines), a line, a turn.
    run += "double-click left " + point(journalX, journalY);
    run += "wait-pixel 5000 " + std::to_string(PAPER_X) + " " + std::to_string(PAPER_Y) + " " + paper + "\n";
    run += "wait 500\nsave-frame journal.ppm\n";
    run += "click left " + point(RIGHT_X1 + 20, TEXT_Y2 - 20) + "wait 700\n";
    run += "char Rain at noon\nwait 300\nsave-frame typed.ppm\n";
    run += "click left " + point(NEXT_CORNER_X, NEXT_CORNER_Y) + "wait 1500\nsave-frame turned.ppm\n";
    run += "click right " + point(300, 120) + "wait 700\nsave-frame closed.ppm\n";
    // The history: open, a turn, the two pages' answers.
    run += "double-click left " + point(historyX, historyY);
    run += "wait-pixel 5000 " + std::to_string(PAPER_X) + " " + std::to_string(PAPER_Y) + " " + paper + "\n";
    run += "wait 700\nclick left " + point(NEXT_CORNER_X, NEXT_CORNER_Y) + "wait 2000\nsave-frame history.ppm\n";
    run += "close\n";
    ASSERT_TRUE(kvtest::writeFile(iso.file("run.txt"), run));
    EXPECT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("run.txt")), 0);

    kvtest::SavedFrame journal, typed, turned, closed, history;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("journal.ppm"), journal, "book_run_journal.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("typed.ppm"), typed, "book_run_typed.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("turned.ppm"), turned, "book_run_turned.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("closed.ppm"), closed, "book_run_closed.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("history.ppm"), history, "book_run_history.png"));
    EXPECT_GT(inkIn(journal, RIGHT_X1, RIGHT_X2), 0) << "the journal's written page";
    EXPECT_GT(inkIn(typed, RIGHT_X1, RIGHT_X2), inkIn(journal, RIGHT_X1, RIGHT_X2)) << "the typed line";
    EXPECT_NE(closed.at(PAPER_X, PAPER_Y), PAPER) << "the right button closed the journal";
    EXPECT_GT(inkIn(history, LEFT_X1, LEFT_X2), 0) << "page 2 came";
    EXPECT_GT(inkIn(history, RIGHT_X1, RIGHT_X2), 0) << "page 3 came";

    ASSERT_TRUE(shard.waitForLog("session 2: ends", 5000)) << shard.log();
    const std::string log = shard.log();
    EXPECT_NE(log.find("session 2: page 1 written, 3 lines"), std::string::npos) << log;
}

}  // namespace
