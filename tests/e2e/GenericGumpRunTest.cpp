// The real kvclient on the sample installation and the headless back end against kvshard --play:
// a double click on Brannoc the smith opens his server-described window; a box ticked, the
// second radio button picked, a name typed, a turn to page 2 and back and OK send one reply,
// which the shard logs as it came; the window is gone and Brannoc says the name. Opened again,
// the word "farewell" has the shard close it.
#include <gtest/gtest.h>

#include <string>

#include "support/ClientInstall.h"
#include "support/PlayRun.h"
#include "support/SampleGeneric.h"
#include "support/TempDir.h"

namespace {

namespace Generic = kvtest::SampleGeneric;

// Brannoc stands four cells west of the player at the start.
constexpr int BRANNOC_X = 210, BRANNOC_Y = 135;

std::string point(int x, int y) { return std::to_string(x) + " " + std::to_string(y) + "\n"; }
// A point of the window (window coordinates) on the screen.
std::string at(int x, int y) { return point(Generic::X + x, Generic::Y + y); }

std::string openWindow(const std::string& frame) {
    return "mouse-move " + point(BRANNOC_X, BRANNOC_Y) + "wait 300\ndouble-click left " + point(BRANNOC_X, BRANNOC_Y) +
           "wait-pixel 5000 " + std::to_string(Generic::X + Generic::FACE_X) + " " +
           std::to_string(Generic::Y + Generic::FACE_Y) + " " + std::to_string(Generic::FACE) + "\nwait 300\nsave-frame " +
           frame + "\n";
}

int differing(const kvtest::SavedFrame& a, const kvtest::SavedFrame& b, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) n += a.at(x, y) != b.at(x, y);
    return n;
}

TEST(GenericGumpRunTest, BrannocsWindowIsWorkedRepliedToAndClosedByTheShard) {
    kvtest::IsolatedProcess iso;
    const std::string hd = iso.file("hd");
    ASSERT_TRUE(kvtest::WritePlayInstall(hd));
    ASSERT_TRUE(kvtest::writeFile(hd + "/kv.cfg", "SaveJournal=on\nJournalSaveFile=journal.txt\n"));
    kvtest::PlayShardProcess shard;
    const std::string accounts = std::string(KV_SOURCE_DIR) + "/tools/shard/accounts.txt";
    ASSERT_TRUE(shard.start(KV_SHARD_BINARY, hd, accounts, iso.file(""))) << shard.problem();

    std::string run = kvtest::PlayIntoWorldSteps(true);
    run += openWindow("opened.ppm");
    run += "click left " + at(Generic::TONGS_X, Generic::TONGS_Y) + "wait 300\n";
    run += "click left " + at(Generic::STEEL_X, Generic::STEEL_Y) + "wait 300\n";
    run += "click left " + at(Generic::NAME_X, Generic::NAME_Y) + "wait 300\n";
    run += "char Aldo\nwait 300\nsave-frame typed.ppm\n";
    run += "click left " + at(Generic::NEXT_X, Generic::NEXT_Y) + "wait 500\nsave-frame page2.ppm\n";
    run += "click left " + at(Generic::NEXT_X, Generic::NEXT_Y) + "wait 500\nsave-frame back.ppm\n";
    run += "click left " + at(Generic::OK_X, Generic::OK_Y) + "wait 1500\nsave-frame replied.ppm\n";
    run += openWindow("again.ppm");
    run += "char farewell\nkey Enter\nwait 1500\nsave-frame farewell.ppm\n";
    run += "close\n";
    ASSERT_TRUE(kvtest::writeFile(iso.file("run.txt"), run));
    EXPECT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("run.txt")), 0);

    kvtest::SavedFrame world, opened, typed, page2, back, replied, again, farewell;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("world.ppm"), world, "generic_run_world.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("opened.ppm"), opened, "generic_run_opened.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("typed.ppm"), typed, "generic_run_typed.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("page2.ppm"), page2, "generic_run_page2.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("back.ppm"), back, "generic_run_back.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("replied.ppm"), replied, "generic_run_replied.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("again.ppm"), again, "generic_run_again.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("farewell.ppm"), farewell, "generic_run_farewell.png"));
    const int fx = Generic::X + Generic::FACE_X, fy = Generic::Y + Generic::FACE_Y;
    EXPECT_EQ(opened.at(fx, fy), Generic::FACE);
    // Page 1's parts (the boxes' row) are gone on page 2 and back again after the return.
    const int rowTop = Generic::Y + 86, rowBottom = Generic::Y + 130, left = Generic::X + 10, right = Generic::X + 240;
    EXPECT_GT(differing(typed, page2, left, rowTop, right, rowBottom), 100) << "page 2 shows other parts";
    EXPECT_EQ(differing(typed, back, left, rowTop, right, rowBottom), 0) << "back on page 1 as it was left";
    EXPECT_NE(replied.at(fx, fy), Generic::FACE) << "OK closed the window";
    // The name said over Brannoc stands where his label stood at the start.
    EXPECT_GT(differing(world, replied, BRANNOC_X - 60, BRANNOC_Y - 40, BRANNOC_X + 90, BRANNOC_Y - 20), 50)
        << "the name over Brannoc";
    EXPECT_EQ(again.at(fx, fy), Generic::FACE);
    EXPECT_NE(farewell.at(fx, fy), Generic::FACE) << "the shard closed the window";

    ASSERT_TRUE(shard.waitForLog("session 1: ends", 5000)) << shard.log();
    const std::string log = shard.log();
    EXPECT_NE(log.find("session 1: Brannoc's window replies: button 1, checked 11 22, entries 5 \"Aldo\""),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("session 1: farewell closes Brannoc's window"), std::string::npos) << log;
    EXPECT_NE(log.find("session 1: Brannoc's window replies: button 0, checked 21, entries 5 \"\""), std::string::npos)
        << "the shard's close has the window reply with button 0\n"
        << log;
    const std::string journal = kvtest::readFile(iso.file("journal.txt"));
    EXPECT_NE(journal.find("Brannoc the smith: Aldo"), std::string::npos) << journal;
}

}  // namespace
