// The real kvclient on the sample installation and the headless back end against kvshard --play:
// a double click on the spellbook by the start opens it on its index; circle 4's tab shows
// circles 3 and 4 and spell 29's line opens its page; its icon dragged out stands on the
// desktop and casts on a double click (the shard logs type 86); circle 1's tab and a double click
// on spell 5's line cast it from the book (logged) and minimise the book; a double click on the
// minimised book opens it again.
#include <gtest/gtest.h>

#include <string>

#include "gumps/FontManager.h"
#include "support/ClientInstall.h"
#include "support/GumpFixture.h"
#include "support/PlayRun.h"
#include "support/SampleSpellbook.h"
#include "support/TempDir.h"

namespace {

namespace SB = kvtest::SampleSpellbook;

std::string point(int x, int y) { return std::to_string(x) + " " + std::to_string(y) + "\n"; }

std::string intoWorld(bool typeName) {
    return kvtest::PlayLogInSteps(typeName) + "click left " + point(kvtest::PlayPoint::NEXT_X, kvtest::PlayPoint::NEXT_Y) +
           "wait-title 15000 Aldric (\nwait 1000\nsave-frame world.ppm\n";
}

// The book opens centred on the 640 x 480 game view.
constexpr int BOOK_X = 320 - SB::OPEN_WIDTH / 2, BOOK_Y = 240 - (SB::OPEN_HEIGHT + 20) / 2;
// The tabs' left edges; the index lines from y 46 (the line height is font 9's).
constexpr int TAB_X[8] = {58, 93, 130, 164, 227, 260, 297, 332};
constexpr int TAB_Y = 175 + SB::TAB_HEIGHT / 2;
constexpr int LEFT_LINE_X = 70, RIGHT_LINE_X = 233;
// Where the icon is dragged to (screen), clear of the book.
constexpr int ICON_DROP_X = 560, ICON_DROP_Y = 420;
// Minimised windows are arranged from (16, 16) of the game view.
constexpr int SLOT = 16;

std::string tab(int circle) { return "click left " + point(BOOK_X + TAB_X[circle - 1] + 6, BOOK_Y + TAB_Y); }

TEST(SpellbookRunTest, TheBookCastsItsSpellsAndASpellDraggedOutCastsFromItsIcon) {
    // The index lines' height in the sample's font 9.
    ASSERT_TRUE(kvtest::LoadSampleBitmapFonts());
    int w = 0, lh = 0, base = 0;
    FontManager::CalcInfo(9, "Aq", &w, &lh, &base);
    FontManager::shutdown();
    ASSERT_GT(lh, 0);
    auto lineY = [lh](int line) { return BOOK_Y + 46 + line * lh + lh / 2 + 1; };

    kvtest::IsolatedProcess iso;
    const std::string hd = iso.file("hd");
    ASSERT_TRUE(kvtest::WritePlayInstall(hd));
    // The run rests the pointer on the open book between its clicks; the help popup of the book
    // would then come up under the pointer and take the next click.
    ASSERT_TRUE(kvtest::writeFile(hd + "/kv.cfg", "PopupHelpEnabled=off\n"));
    kvtest::PlayShardProcess shard;
    const std::string accounts = std::string(KV_SOURCE_DIR) + "/tools/shard/accounts.txt";
    ASSERT_TRUE(shard.start(KV_SHARD_BINARY, hd, accounts, iso.file(""))) << shard.problem();

    // A first look finds the spellbook by the start.
    ASSERT_TRUE(kvtest::writeFile(iso.file("look.txt"), intoWorld(true) + "close\n"));
    ASSERT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("look.txt")), 0);
    kvtest::SavedFrame world;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("world.ppm"), world, "spellbook_run_world.png"));
    int bookX = 0, bookY = 0;
    ASSERT_TRUE(kvtest::CentreOfColour(world, SB::BOOK_COVER, bookX, bookY)) << "the spellbook is in view";
    ASSERT_TRUE(shard.waitForLog("session 1: ends", 5000)) << shard.log();

    const std::string page = std::to_string(SB::PAGE);
    const int iconX = BOOK_X + 62 + SB::ICON_SIZE / 2, iconY = BOOK_Y + 40 + SB::ICON_SIZE / 2;
    std::string run = intoWorld(false);
    run += "double-click left " + point(bookX, bookY);
    run += "wait-pixel 5000 " + std::to_string(BOOK_X + 150) + " " + std::to_string(BOOK_Y + 160) + " " + page;
    run += "\nwait 700\nsave-frame index.ppm\n";
    // Circle 4's tab, then spell 29's line (circle 4's second) on the right page.
    run += tab(4) + "wait 1200\nsave-frame circle4.ppm\n";
    run += "click left " + point(BOOK_X + RIGHT_LINE_X, lineY(1)) + "wait 1200\nsave-frame spell29.ppm\n";
    // Its icon dragged out, held past the double-click time, and let go clear of the book.
    run += "mouse-move " + point(iconX, iconY) + "mouse-down left " + point(iconX, iconY) + "wait 200\n";
    for (int step = 1; step <= 10; ++step)
        run += "mouse-move " + point(iconX + (ICON_DROP_X - iconX) * step / 10, iconY + (ICON_DROP_Y - iconY) * step / 10) +
               "wait 100\n";
    run += "wait 300\nmouse-up left " + point(ICON_DROP_X, ICON_DROP_Y) + "wait 700\nsave-frame dragged.ppm\n";
    run += "double-click left " + point(ICON_DROP_X, ICON_DROP_Y) + "wait 700\n";
    // Circle 1's tab, then a double click on spell 5's line (circle 1's third).
    run += tab(1) + "wait 1200\n";
    run += "double-click left " + point(BOOK_X + LEFT_LINE_X, lineY(2)) + "wait 1000\nsave-frame minimised.ppm\n";
    // The minimised book in the first slot of minimised windows opens again.
    run += "double-click left " + point(SLOT + 10, SLOT + 10) + "wait 1000\nsave-frame restored.ppm\n";
    run += "close\n";
    ASSERT_TRUE(kvtest::writeFile(iso.file("run.txt"), run));
    EXPECT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("run.txt")), 0);

    kvtest::SavedFrame index, circle4, spell29, dragged, minimised, restored;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("index.ppm"), index, "spellbook_run_index.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("circle4.ppm"), circle4, "spellbook_run_circle4.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("spell29.ppm"), spell29, "spellbook_run_spell29.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("dragged.ppm"), dragged, "spellbook_run_dragged.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("minimised.ppm"), minimised, "spellbook_run_minimised.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("restored.ppm"), restored, "spellbook_run_restored.png"));

    // The text of a page's lines: pixels of a rectangle that are not paper.
    auto inkIn = [](const kvtest::SavedFrame& f, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += f.at(x, y) != SB::PAGE;
        return n;
    };
    const int lines = BOOK_Y + 46;
    EXPECT_GT(inkIn(index, BOOK_X + 62, lines, BOOK_X + 182, lines + 3 * lh), 0) << "circle 1's three lines";
    EXPECT_EQ(inkIn(index, BOOK_X + 62, lines + 3 * lh, BOOK_X + 182, lines + 4 * lh), 0) << "and no fourth";
    EXPECT_GT(inkIn(index, BOOK_X + 225, lines, BOOK_X + 340, lines + 2 * lh), 0) << "circle 2's two lines";
    EXPECT_EQ(inkIn(circle4, BOOK_X + 62, lines, BOOK_X + 182, lines + lh), 0) << "circle 3 holds no spell";
    EXPECT_GT(inkIn(circle4, BOOK_X + 225, lines, BOOK_X + 340, lines + 2 * lh), 0) << "circle 4's two lines";
    // Spell 29's page: its icon in circle 4's colour on the left.
    EXPECT_EQ(spell29.at(BOOK_X + 62 + 4, BOOK_Y + 40 + 4), SB::CircleColour(3)) << "spell 29's icon";
    // The dragged icon stands under the pointer where it was let go, the book's page stays.
    EXPECT_EQ(dragged.at(ICON_DROP_X - SB::ICON_SIZE / 2 + 4, ICON_DROP_Y - SB::ICON_SIZE / 2 + 4), SB::CircleColour(3))
        << "the icon where it was let go";
    EXPECT_EQ(dragged.at(BOOK_X + 62 + 4, BOOK_Y + 40 + 4), SB::CircleColour(3)) << "the book keeps its page";
    // The cast minimised the book: its page is gone, the closed book is at the corner.
    EXPECT_NE(minimised.at(BOOK_X + 150, BOOK_Y + 160), SB::PAGE) << "the open book is gone";
    EXPECT_EQ(minimised.at(SLOT + 5, SLOT + 5), SB::WINDOW_COVER) << "the minimised book";
    EXPECT_EQ(restored.at(BOOK_X + 150, BOOK_Y + 160), SB::PAGE) << "the book is open again";

    ASSERT_TRUE(shard.waitForLog("session 2: ends", 5000)) << shard.log();
    const std::string log = shard.log();
    EXPECT_NE(log.find("session 2: the spellbook opens with 7 spells"), std::string::npos) << log;
    EXPECT_NE(log.find("session 2: spell 29 is cast from its icon"), std::string::npos) << log;
    EXPECT_NE(log.find("session 2: spell 5 is cast from the spellbook"), std::string::npos) << log;
}

}  // namespace
