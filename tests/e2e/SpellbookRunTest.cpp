// The real kvclient on the sample installation and the headless back end against kvshard --play:
// a double click on the player opens the paperdoll, one on its backpack the backpack's window,
// and one on the spellbook in it opens the book on its index; circle 4's tab shows circles 3 and
// 4 and spell 29's line opens its page; its icon dragged out stands on the desktop and casts on
// a double click (the shard logs type 86); circle 1's tab and a double click on spell 5's line
// cast it from the book (logged) and minimise the book; a double click on the minimised book
// opens it again; the scroll of Fireball dragged from the backpack onto the book teaches spell
// 18, whose line circle 3's tab then shows.
#include <gtest/gtest.h>

#include <string>

#include "gumps/FontManager.h"
#include "support/ClientInstall.h"
#include "support/GumpFixture.h"
#include "support/PlayRun.h"
#include "support/SampleDesktop.h"
#include "support/SamplePaperdoll.h"
#include "support/SampleSpellbook.h"
#include "support/TempDir.h"

namespace {

namespace SB = kvtest::SampleSpellbook;

std::string point(int x, int y) { return std::to_string(x) + " " + std::to_string(y) + "\n"; }

std::string waitFor(int x, int y, uint16_t colour, int ms = 8000) {
    return "wait-pixel " + std::to_string(ms) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
           std::to_string(colour) + "\n";
}

// The paperdoll at the screen's right edge: its face, and its backpack (SamplePaperdoll.h).
constexpr int DOLL_X = 640 - 262;
constexpr uint16_t DOLL_FACE = 25 << 10 | 22 << 5 | 15;
constexpr int DOLL_PACK_X = DOLL_X + kvtest::SAMPLE_DOLL_PACK_X + kvtest::SAMPLE_DOLL_PACK_SIZE / 2;
constexpr int DOLL_PACK_Y = kvtest::SAMPLE_DOLL_PACK_Y + kvtest::SAMPLE_DOLL_PACK_SIZE * 2 / 3;
// The backpack's window opens at the first cascade place; the book and the scroll in it.
constexpr int PACK_X = 32, PACK_Y = 32;
constexpr int PACK_BOOK_X = PACK_X + SB::BOOK_X + 10, PACK_BOOK_Y = PACK_Y + SB::BOOK_Y + 7;
constexpr int PACK_SCROLL_X = PACK_X + SB::SCROLL_X + 8, PACK_SCROLL_Y = PACK_Y + SB::SCROLL_Y + 5;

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

TEST(SpellbookRunTest, TheBookFromTheBackpackCastsLearnsTheScrollAndAnIconDraggedOutCasts) {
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

    const int iconX = BOOK_X + 62 + SB::ICON_SIZE / 2, iconY = BOOK_Y + 40 + SB::ICON_SIZE / 2;
    // The paperdoll, the backpack from it (the paperdoll then closed, it would cover the book),
    // and the spellbook from the backpack's window.
    std::string run = kvtest::PlayIntoWorldSteps(true);
    run += "double-click left 318 200\n" + waitFor(DOLL_X + 10, 12, DOLL_FACE) + "wait 300\nsave-frame doll.ppm\n";
    run += "double-click left " + point(DOLL_PACK_X, DOLL_PACK_Y) +
           waitFor(PACK_X + 50, PACK_Y + 100, kvtest::SampleDesktop::BACKPACK_GUMP_FACE) + "wait 300\n";
    run += "click right " + point(DOLL_X + 10, 12) + "wait 600\nsave-frame pack.ppm\n";
    run += "double-click left " + point(PACK_BOOK_X, PACK_BOOK_Y);
    run += waitFor(BOOK_X + 150, BOOK_Y + 160, SB::PAGE) + "wait 700\nsave-frame index.ppm\n";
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
    run += "double-click left " + point(BOOK_X + LEFT_LINE_X, lineY(2)) + waitFor(SLOT + 5, SLOT + 5, SB::WINDOW_COVER) +
           "wait 500\nsave-frame minimised.ppm\n";
    // The minimised book in the first slot of minimised windows opens again.
    run += "double-click left " + point(SLOT + 10, SLOT + 10) + waitFor(BOOK_X + 150, BOOK_Y + 160, SB::PAGE) +
           "wait 500\nsave-frame restored.ppm\n";
    // The scroll dragged from the backpack's window onto the open book, then circle 3's tab.
    run += "mouse-move " + point(PACK_SCROLL_X, PACK_SCROLL_Y) + "mouse-down left " + point(PACK_SCROLL_X, PACK_SCROLL_Y) +
           "wait 100\nmouse-move " + point(PACK_SCROLL_X + 8, PACK_SCROLL_Y + 8) + "wait 300\nmouse-move " +
           point(BOOK_X + 250, BOOK_Y + 100) + "wait 300\nmouse-up left " + point(BOOK_X + 250, BOOK_Y + 100) +
           waitFor(PACK_SCROLL_X, PACK_SCROLL_Y, kvtest::SampleDesktop::BACKPACK_GUMP_FACE) + "wait 800\n";
    run += tab(3) + "wait 1200\nsave-frame circle3.ppm\n";
    run += "close\n";
    ASSERT_TRUE(kvtest::writeFile(iso.file("run.txt"), run));
    EXPECT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("run.txt")), 0);

    kvtest::SavedFrame doll, pack;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("doll.ppm"), doll, "spellbook_run_doll.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("pack.ppm"), pack, "spellbook_run_pack.png"));
    kvtest::SavedFrame index, circle4, spell29, dragged, minimised, restored, circle3;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("index.ppm"), index, "spellbook_run_index.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("circle4.ppm"), circle4, "spellbook_run_circle4.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("spell29.ppm"), spell29, "spellbook_run_spell29.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("dragged.ppm"), dragged, "spellbook_run_dragged.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("minimised.ppm"), minimised, "spellbook_run_minimised.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("restored.ppm"), restored, "spellbook_run_restored.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("circle3.ppm"), circle3, "spellbook_run_circle3.png"));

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

    // The paperdoll shows the backpack; its window the book and the scroll; after the drop the
    // scroll is gone from it and circle 3's page holds spell 18's line.
    EXPECT_EQ(doll.at(DOLL_PACK_X, DOLL_PACK_Y), kvtest::SAMPLE_DOLL_PACK_COLOUR) << "the paperdoll's backpack";
    EXPECT_EQ(pack.at(PACK_BOOK_X, PACK_BOOK_Y), SB::BOOK_COVER) << "the spellbook in the backpack";
    EXPECT_EQ(pack.at(PACK_SCROLL_X, PACK_SCROLL_Y), SB::SCROLL_PAPER) << "the scroll in the backpack";
    EXPECT_EQ(circle3.at(PACK_SCROLL_X, PACK_SCROLL_Y), kvtest::SampleDesktop::BACKPACK_GUMP_FACE) << "the scroll went";
    EXPECT_GT(inkIn(circle3, BOOK_X + 62, lines, BOOK_X + 182, lines + lh), 0) << "spell 18's line";
    EXPECT_EQ(inkIn(circle3, BOOK_X + 62, lines + lh, BOOK_X + 182, lines + 2 * lh), 0) << "circle 3's only spell";
    EXPECT_GT(inkIn(circle3, BOOK_X + 225, lines, BOOK_X + 340, lines + 2 * lh), 0) << "circle 4's two lines";

    ASSERT_TRUE(shard.waitForLog("session 1: ends", 5000)) << shard.log();
    const std::string log = shard.log();
    EXPECT_NE(log.find("session 1: the spellbook opens with 7 spells"), std::string::npos) << log;
    EXPECT_NE(log.find("session 1: spell 29 is cast from its icon"), std::string::npos) << log;
    EXPECT_NE(log.find("session 1: spell 5 is cast from the spellbook"), std::string::npos) << log;
    EXPECT_NE(log.find("session 1: the backpack 0x40000401 opens"), std::string::npos) << log;
    EXPECT_NE(log.find("session 1: pick up (0x07) 0x40000A01 amount 1"), std::string::npos) << log;
    EXPECT_NE(log.find("session 1: the scroll of Fireball is dropped on the spellbook: spell 18 joins it"),
              std::string::npos)
        << log;
}

}  // namespace
