// The real kvclient on the sample installation and the headless back end against kvshard --play,
// one script played as a newcomer plays it, by mouse and keys: a character created (profession,
// appearance, name, city) who enters the world and logs out from the paperdoll; then the first
// character's session through the windows: the paperdoll, Brannoc's shop and an order signed,
// the journal written and turned, a reply posted on the board, Mirela added to the party and the
// party manifest, the chat, the staff help queue, macros by their keys, Brannoc's own window, the
// skills, the profile, an option applied; the log-out from the paperdoll saves the desktop, the
// log-in again restores it, and the window's close ends the program cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "support/ClientInstall.h"
#include "support/DesktopFile.h"
#include "support/GumpArtWriter.h"
#include "support/PlayRun.h"
#include "support/SampleBoard.h"
#include "support/SampleBooks.h"
#include "support/SampleFrontEnd.h"
#include "support/SampleGeneric.h"
#include "support/SampleHues.h"
#include "support/SampleMacros.h"
#include "support/SampleOptions.h"
#include "support/SamplePaperdoll.h"
#include "support/SampleProfessions.h"
#include "support/SampleShop.h"
#include "support/TempDir.h"

namespace {

uint16_t rgb(int r, int g, int b) { return uint16_t(r << 10 | g << 5 | b); }
std::string xy(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
std::string point(int x, int y) { return xy(x, y) + "\n"; }
std::string click(int x, int y) { return "click left " + point(x, y); }
std::string waitPixel(int x, int y, uint16_t colour, int ms = 8000) {
    return "wait-pixel " + std::to_string(ms) + " " + xy(x, y) + " " + std::to_string(colour) + "\nwait 300\n";
}

// The player stands in the middle of the 640 x 480 view.
constexpr int PLAYER_X = 318, PLAYER_Y = 200;

// Creation: New on the character list, the first profession, Continue/Next, the name field,
// the gender button, Tarnwick on the map of cities (as the creation run has them).
constexpr int NEW_X = 270, NEW_Y = 360, WARRIOR_X = 530, WARRIOR_Y = 130, CREATE_NEXT_X = 622, CREATE_NEXT_Y = 458;
constexpr int HEADER_X = 150, HEADER_Y = 60, NAME_X = 270, NAME_Y = 75, GENDER_X = 320, GENDER_Y = 418;
constexpr int TARNWICK_X = 255, TARNWICK_Y = 93;

// The own paperdoll at the view's right edge: its background's face, its buttons in one column
// (centre x, top y of each), its profile and party scrolls.
constexpr int DOLL_X = 640 - 262;
const uint16_t OWN_FACE = rgb(25, 22, 15);
constexpr int FACE_X = DOLL_X + 10, FACE_Y = 12;
int buttonX() { return DOLL_X + 185 + kvtest::SAMPLE_PAPERDOLL_BUTTON_W / 2; }
int buttonY(int top) { return top + kvtest::SAMPLE_PAPERDOLL_BUTTON_H / 2; }
constexpr int HELP_TOP = 44, OPTIONS_TOP = 71, LOG_OUT_TOP = 98, SKILLS_TOP = 151, CHAT_TOP = 179;
constexpr int SCROLL_X = DOLL_X + 27, SCROLL_Y = 208;
constexpr int PARTY_SCROLL_X = DOLL_X + 37 + 10, PARTY_SCROLL_Y = 196 + 12;
// The log-out question's Yes, in the middle of the screen.
constexpr int YES_X = 320 - 90 + 120, YES_Y = 240 - 55 + 86;
// The profile window: its title bar and a point inside.
constexpr int PROFILE_X = 170, PROFILE_Y = 90;
const uint16_t PROFILE_BAR = rgb(12, 8, 4);
constexpr int BAR_X = PROFILE_X + 41, BAR_Y = PROFILE_Y + 56 + 18 + 30 + 1;
constexpr int INSIDE_X = PROFILE_X + 100, INSIDE_Y = PROFILE_Y + 150;

// Brannoc's purchase window and its bill (at 150, 5 and 170 right, 214 below it): the rim, the
// first entry, the pen, the purse.
const uint16_t SHOP_RIM = rgb(10, 6, 3), SHOP_FACE = rgb(26, 23, 17), SHOP_WELL = rgb(23, 20, 14);
constexpr int BUY_X = 150, BUY_Y = 5, BILL_X = BUY_X + 170, BILL_Y = BUY_Y + 214;
constexpr int ENTRY_X = BUY_X + 90, ENTRY_Y = BUY_Y + 70, PEN_X = BILL_X + 44, PEN_Y = BILL_Y + 207;

// The book at the screen's corner: its right page's text area, a pixel of paper, the next corner.
constexpr int PAGE_X1 = 224, PAGE_X2 = 380, TEXT_Y1 = 32, TEXT_Y2 = 200, PAPER_X = 300, PAPER_Y = 214;
constexpr int BOOK_NEXT_X = kvtest::SampleBooks::BOOK_WIDTH - 6, BOOK_NEXT_Y = 5;

// The board (400 x 360, centred), its list, and the message window with its reply/post button.
constexpr int BOARD_X = (640 - 400) / 2, BOARD_Y = (480 - 360) / 2;
constexpr int LIST_X = BOARD_X + 109, LIST_Y = BOARD_Y + 159, ROW = 18;
constexpr int MESSAGE_X = (640 - 345) / 2, MESSAGE_Y = (480 - 300) / 2;
constexpr int POST_X = MESSAGE_X + 42, POST_Y = MESSAGE_Y + 300 - 10 - 24 + 5;

// Mirela, 5 cells east and 2 north of the start; the party manifest's second member slot.
constexpr int MIRELA_X = 472, MIRELA_Y = 266;
constexpr int MANIFEST_X = (640 - (455 + 2 * kvtest::SAMPLE_OPTIONS_SIDE_WIDTH)) / 2;
constexpr int SLOT_X = MANIFEST_X + 150, SLOT_W = 240, SLOT_H = 26, SLOT1_Y = 50 + 25;

// The chat window (640 x 480 at the corner): its message box and its close button.
constexpr int CHAT_CLOSE_X = 640 - 14, CHAT_CLOSE_Y = 14;
constexpr uint16_t CHAT_SELF_NAME = 0x3DEF, CHAT_SYSTEM = 0x03E0;

// The help viewer at 10, 10 and its right-click menu: Done, then Valid Counselor Call.
constexpr int MENU_X = 150, MENU_Y = 150, DONE_X = MENU_X + 20, DONE_Y = MENU_Y + 35, VALID_X = MENU_X + 140;

// Speech over the player.
const uint16_t BARK_INK = kvtest::SampleHueColour(690, 30);

// Brannoc four cells west of the start.
constexpr int BRANNOC_X = 210, BRANNOC_Y = 135;

// The skills window at 100, 100.
constexpr int SKILLS_X = 100, SKILLS_Y = 100;

// The options window, centred: its shown tab, the "Always run" box and Okay.
constexpr int OPTIONS_W = 2 * kvtest::SAMPLE_OPTIONS_SIDE_WIDTH + 555;
constexpr int OPTIONS_X = (640 - OPTIONS_W) / 2, OPTIONS_Y = 0;
constexpr int TAB_X = OPTIONS_X + 15, TAB_Y = OPTIONS_Y + 85, RUN_BOX_X = OPTIONS_X + 78, RUN_BOX_Y = OPTIONS_Y + 112;
constexpr int OKAY_X = OPTIONS_X + kvtest::SAMPLE_OPTIONS_BUTTON_X[3] + 40, OKAY_Y = OPTIONS_Y + kvtest::SAMPLE_OPTIONS_BUTTON_Y + 12;

constexpr const char* ALDRIC_DESKTOP = "Desktop/tester/Kestravel Test/Aldric/desktop.kvs";

template <class Test>
int countIn(const kvtest::SavedFrame& f, int x0, int y0, int x1, int y1, Test test) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(y1, f.height); ++y)
        for (int x = std::max(0, x0); x < std::min(x1, f.width); ++x) n += test(f.at(x, y)) ? 1 : 0;
    return n;
}
int countColour(const kvtest::SavedFrame& f, int x0, int y0, int x1, int y1, uint16_t colour) {
    return countIn(f, x0, y0, x1, y1, [colour](uint16_t c) { return c == colour; });
}
int differing(const kvtest::SavedFrame& a, const kvtest::SavedFrame& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += a.at(x, y) != b.at(x, y);
    return n;
}

// The client report's error lines, but for the one every start on the sample installation gives
// (it has no disc folder).
std::string reportErrors(const std::string& report) {
    std::string out;
    for (size_t at = 0; at < report.size();) {
        size_t end = report.find('\n', at);
        if (end == std::string::npos) end = report.size();
        const std::string line = report.substr(at, end - at);
        at = end + 1;
        const bool error = line.find("KVReport::error") != std::string::npos || line.find("KVReport::fatal") != std::string::npos;
        if (error && line.find("FileManager::setCDPath: CDPath not set") == std::string::npos) out += line + "\n";
    }
    return out;
}

// One session's frames, read back and written for review as "play_session_<name>.png".
struct Frames {
    kvtest::IsolatedProcess& iso;
    kvtest::SavedFrame get(const std::string& name) {
        kvtest::SavedFrame f;
        EXPECT_TRUE(kvtest::ReadSavedFrame(iso.file(name + ".ppm"), f, "play_session_" + name + ".png")) << name;
        // A frame the run did not reach reads as a black one, so that the checks fail but run.
        if (f.pixels.empty()) f.width = 640, f.height = 480, f.pixels.assign(640 * 480, 0);
        return f;
    }
};

TEST(PlaySessionTest, ANewcomersSessionThroughTheWindows) {
    kvtest::IsolatedProcess iso;
    const std::string hd = iso.file("hd");
    ASSERT_TRUE(kvtest::WritePlayInstall(hd));
    ASSERT_TRUE(kvtest::writeFile(hd + "/kv.cfg", "SaveJournal=on\nJournalSaveFile=journal.txt\n"));
    // The new character has played before too: a plain desktop, so that the paperdoll opens at
    // the view's edge as for the others (she takes the account's third slot and serial).
    {
        const std::string at = hd + "/Desktop/tester/Kestravel Test/Elowen";
        std::filesystem::create_directories(at);
        kvtest::DesktopFileWriter desktop(3);
        desktop.mainWindow({0, 0, 0, 0, 640, 480}, 0);
        ASSERT_TRUE(kvtest::writeFile(at + "/desktop.kvs", desktop.bytes()));
    }
    kvtest::PlayShardProcess shard;
    const std::string accounts = std::string(KV_SOURCE_DIR) + "/tools/shard/accounts.txt";
    ASSERT_TRUE(shard.start(KV_SHARD_BINARY, hd, accounts, iso.file(""))) << shard.problem();

    // Where the world's things stand, as a first look at the start shows them.
    ASSERT_TRUE(kvtest::writeFile(iso.file("look.txt"), kvtest::PlayIntoWorldSteps(true) + "close\n"));
    ASSERT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("look.txt")), 0);
    Frames frames{iso};
    const kvtest::SavedFrame look = frames.get("world");
    int journalX = 0, journalY = 0, boardX = 0, boardY = 0;
    ASSERT_TRUE(kvtest::CentreOfColour(look, kvtest::SampleBooks::JOURNAL_COVER, journalX, journalY));
    ASSERT_TRUE(kvtest::CentreOfColour(look, kvtest::SampleBoard::ITEM_FACE, boardX, boardY));
    ASSERT_TRUE(shard.waitForLog("session 1: ends", 5000)) << shard.log();

    const std::string doll = "double-click left " + point(PLAYER_X, PLAYER_Y) + waitPixel(FACE_X, FACE_Y, OWN_FACE);
    const std::string logOut = click(buttonX(), buttonY(LOG_OUT_TOP)) + "wait 800\n" + click(YES_X, YES_Y) +
                               waitPixel(300, 1, kvtest::SAMPLE_MENU_TOP_COLOUR);
    std::string run;
    // 1. The start (the look typed the account's name, which the client keeps): the password,
    // the shard; New, a profession, an appearance, a name,
    // Tarnwick; she stands in the world, and logs out from her paperdoll.
    run += kvtest::PlayLogInSteps(false);
    run += click(NEW_X, NEW_Y) + waitPixel(HEADER_X, HEADER_Y, kvtest::SampleProfessionArt::HEADER) + "wait 300\n";
    run += click(WARRIOR_X, WARRIOR_Y) + "wait 600\n" + click(CREATE_NEXT_X, CREATE_NEXT_Y) + "wait 600\n";
    run += click(NAME_X, NAME_Y) + "char Elowen\nwait 300\n" + click(GENDER_X, GENDER_Y) + "wait 600\n";
    run += click(CREATE_NEXT_X, CREATE_NEXT_Y) + "wait 600\nsave-frame cities.ppm\n";
    run += "double-click left " + point(TARNWICK_X, TARNWICK_Y) + "wait-title 15000 Elowen (Kestravel Test)\nwait 1000\n";
    run += "save-frame created.ppm\n" + doll + "save-frame created_doll.ppm\n" + logOut + "save-frame logged_out.ppm\n";

    // The first character's session.
    // The list comes back with the last played character chosen: Aldric's row first.
    const std::string aldricRow = click(kvtest::PlayPoint::CHARACTER_ROW_X, kvtest::PlayPoint::FIRST_CHARACTER_Y) + "wait 300\n";
    run += kvtest::PlayLogInSteps(false) + aldricRow + click(kvtest::PlayPoint::NEXT_X, kvtest::PlayPoint::NEXT_Y) +
           "wait-title 15000 Aldric (\nwait 1000\nsave-frame world.ppm\n";
    // 2. The paperdoll by a double click on the player.
    run += doll + "save-frame doll.ppm\n";
    // The paperdoll covers the board and Mirela: the right button closes it until the party.
    const std::string closeDoll = "click right " + point(FACE_X, FACE_Y) + "wait 700\n";
    run += closeDoll;
    // CONTAINERS: the backpack opened from the paperdoll, an item dragged into another container
    // opened by a double click, its place held by the shard - once the container windows and
    // drag and drop are in.
    // 3. "buy" near Brannoc: the shop and its bill; two shirts chosen and the pen signs.
    run += "char buy\nkey Enter\n" + waitPixel(BUY_X + 1, BUY_Y + 1, SHOP_RIM, 5000) + "save-frame shop.ppm\n";
    run += "double-click left " + point(ENTRY_X, ENTRY_Y) + "wait 700\n";
    run += "double-click left " + point(ENTRY_X, ENTRY_Y) + "wait 700\nsave-frame chosen.ppm\n";
    run += click(PEN_X, PEN_Y) + "wait 3000\nsave-frame bought.ppm\n";
    // The journal: opened, a line typed on its page, a turn, closed by the right button.
    run += "double-click left " + point(journalX, journalY) + waitPixel(PAPER_X, PAPER_Y, kvtest::SampleBooks::PAPER, 5000);
    run += "save-frame book.ppm\n" + click(PAGE_X1 + 20, TEXT_Y2 - 20) + "wait 700\nchar Rain at noon\nwait 300\n";
    run += "save-frame book_typed.ppm\n" + click(BOOK_NEXT_X, BOOK_NEXT_Y) + "wait 1500\n";
    run += "click right " + point(300, 120) + "wait 700\n";
    // The board: a thread unfolded, its reply read, a reply posted and listed.
    run += "double-click left " + point(boardX, boardY) +
           waitPixel(BOARD_X + 230, LIST_Y - 4, kvtest::SampleBoard::LIST_PAPER, 5000) + "wait 1200\n";
    run += "save-frame board.ppm\n" + click(BOARD_X + 365, BOARD_Y + 327) + "wait 700\n";
    run += click(LIST_X + 5, LIST_Y + 5) + "wait 900\n";
    run += "double-click left " + point(LIST_X + 90, LIST_Y + ROW + 8) +
           waitPixel(POST_X, POST_Y, kvtest::SampleBoard::REPLY_BUTTON, 5000);
    run += click(POST_X, POST_Y) + waitPixel(POST_X, POST_Y, kvtest::SampleBoard::POST_BUTTON, 5000);
    run += click(MESSAGE_X + 60, MESSAGE_Y + 125) + "char Yes, bring them by.\nwait 300\n";
    run += click(POST_X, POST_Y) + "wait 1500\nclick right " + point(MESSAGE_X + 60, MESSAGE_Y + 150) + "wait 700\n";
    run += "save-frame posted.ppm\nclick right " + point(BOARD_X + 200, BOARD_Y + 60) + "wait 700\n";
    // 4. Mirela added to the party; the manifest from the paperdoll's party scroll lists her.
    run += "char /add\nkey Enter\nwait 1000\n" + click(MIRELA_X, MIRELA_Y) + "wait 1500\n";
    const uint16_t slotFace = kvtest::ButtonPictures(SLOT_W, SLOT_H, 0x1CE7)[0].at(3, 3);
    run += doll + "double-click left " + point(PARTY_SCROLL_X, PARTY_SCROLL_Y) + waitPixel(SLOT_X + 3, SLOT1_Y + 3, slotFace);
    run += "save-frame manifest.ppm\nclick right " + point(SLOT_X + 3, SLOT1_Y + 3) + "wait 700\n";
    // The chat from the paperdoll: a name asked, the window, a line and Mirela's answer, closed.
    run += click(buttonX(), buttonY(CHAT_TOP)) + "wait 1500\nchar Wren\nkey Enter\nwait 1500\n";
    run += click(200, 420) + "wait 500\nchar hello all\nkey Enter\nwait 2000\nsave-frame chat.ppm\n";
    run += click(CHAT_CLOSE_X, CHAT_CLOSE_Y) + "wait 1000\n";
    // Staff help: the queue's call and its viewer; Done and Valid Counselor Call close it.
    run += click(buttonX(), buttonY(HELP_TOP)) + "mouse-move 100 420\nwait 2000\nsave-frame help.ppm\n";
    run += "click right " + point(MENU_X, MENU_Y) + "wait 800\n" + click(DONE_X, DONE_Y) + "wait 800\n";
    run += click(VALID_X, DONE_Y) + "mouse-move 100 420\nwait 2000\n";
    // Macros by their keys: F2 says a line, Ctrl+B bows.
    run += "key F2\n" + std::string("wait 1500\nsave-frame macro.ppm\nkey-down Ctrl\nkey B\nkey-up Ctrl\nwait 800\n");
    // 5. Brannoc's own window: opened by a double click, OK replies.
    namespace Generic = kvtest::SampleGeneric;
    run += "mouse-move " + point(BRANNOC_X, BRANNOC_Y) + "wait 300\ndouble-click left " + point(BRANNOC_X, BRANNOC_Y) +
           waitPixel(Generic::X + Generic::FACE_X, Generic::Y + Generic::FACE_Y, Generic::FACE, 5000) +
           "save-frame generic.ppm\n";
    run += click(Generic::X + Generic::OK_X, Generic::Y + Generic::OK_Y) + "wait 1500\n";
    // TRADE: a trade with Mirela; SPELLBOOK: the spellbook from the backpack - once the
    // container windows and the trade are in.
    // The own profile, then the skills from the paperdoll (left open for the desktop).
    run += "double-click left " + point(SCROLL_X, SCROLL_Y) + waitPixel(BAR_X, BAR_Y, PROFILE_BAR) +
           "save-frame profile.ppm\nclick right " + point(INSIDE_X, INSIDE_Y) + "wait 700\n";
    run += click(buttonX(), buttonY(SKILLS_TOP)) + "wait 2000\nsave-frame skills.ppm\n";
    // 6. An option changed and applied: "Always run" ticked, Okay; log out from the paperdoll.
    run += click(buttonX(), buttonY(OPTIONS_TOP)) + waitPixel(TAB_X, TAB_Y, kvtest::SAMPLE_TAB_SHOWN) +
           "save-frame options.ppm\n";
    run += click(RUN_BOX_X, RUN_BOX_Y) + "wait 500\n" + click(OKAY_X, OKAY_Y) + "wait 1000\nsave-frame before_out.ppm\n";
    run += logOut + "save-frame menu_again.ppm\n";
    // 7. The log-in again: the saved desktop comes back, the paperdoll first.
    run += kvtest::PlayLogInSteps(false) + click(kvtest::PlayPoint::NEXT_X, kvtest::PlayPoint::NEXT_Y) +
           "wait-title 15000 Aldric (\n" + waitPixel(FACE_X, FACE_Y, OWN_FACE, 15000) + "wait 1000\nsave-frame restored.ppm\n";
    // 8. The window closed.
    run += "close\n";
    ASSERT_TRUE(kvtest::writeFile(iso.file("run.txt"), run));
    EXPECT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("run.txt")), 0) << shard.log();
    EXPECT_TRUE(shard.waitForLog("session 4: ends", 8000)) << shard.log();
    const std::string log = shard.log();
    auto logged = [&log](const std::string& line) { return log.find(line) != std::string::npos; };

    // 1. The character, created with her choices, in the world, then out again.
    kvtest::SavedFrame created = frames.get("created"), createdDoll = frames.get("created_doll"),
                       loggedOut = frames.get("logged_out");
    EXPECT_TRUE(logged("session 2: create \"Elowen\": female")) << log;
    EXPECT_TRUE(logged("session 2: \"Elowen\" joins the account in slot 2 and starts in Tarnwick")) << log;
    EXPECT_TRUE(logged("session 2: \"Elowen\" enters the world")) << log;
    EXPECT_TRUE(logged("session 2: ends")) << log;
    EXPECT_EQ(createdDoll.at(FACE_X, FACE_Y), OWN_FACE);
    EXPECT_EQ(loggedOut.at(300, 1), kvtest::SAMPLE_MENU_TOP_COLOUR) << "the main menu";

    // 2. The own paperdoll.
    kvtest::SavedFrame dollFrame = frames.get("doll");
    EXPECT_EQ(dollFrame.at(FACE_X, FACE_Y), OWN_FACE);
    EXPECT_TRUE(logged("session 3: the paperdoll of 0x00000001 opens: \"Aldric\"")) << log;

    // 3. The shop, its bill filled, the windows gone after the signature; the order logged.
    kvtest::SavedFrame shop = frames.get("shop"), chosen = frames.get("chosen"), bought = frames.get("bought");
    const uint16_t shirt = rgb(26, 26, 28);
    EXPECT_GT(countColour(shop, BUY_X + 30, BUY_Y + 58, BUY_X + 80, BUY_Y + 120, shirt), 100) << "the shirt listed";
    auto textOnBill = [](const kvtest::SavedFrame& f) {
        return countIn(f, BILL_X + 34, BILL_Y + 68, BILL_X + 120, BILL_Y + 94,
                       [](uint16_t c) { return c != SHOP_FACE && c != SHOP_WELL; });
    };
    EXPECT_EQ(textOnBill(shop), 0);
    EXPECT_GT(textOnBill(chosen), 0) << "the shirts on the bill";
    EXPECT_NE(bought.at(BUY_X + 10, BUY_Y + 10), SHOP_FACE) << "the shop closed";
    EXPECT_TRUE(logged("session 3: bought 2 shirt for 16 gold")) << log;
    // The book's typed line; the page sent with the turn.
    kvtest::SavedFrame book = frames.get("book"), bookTyped = frames.get("book_typed");
    auto ink = [](const kvtest::SavedFrame& f) {
        return countIn(f, PAGE_X1, TEXT_Y1, PAGE_X2, TEXT_Y2, [](uint16_t c) { return c != kvtest::SampleBooks::PAPER; });
    };
    EXPECT_GT(ink(book), 0) << "the journal's written page";
    EXPECT_GT(ink(bookTyped), ink(book)) << "the typed line";
    EXPECT_TRUE(logged("session 3: page 1 written, 3 lines")) << log;
    // The board: the reply posted shows its header under its thread.
    kvtest::SavedFrame board = frames.get("board"), posted = frames.get("posted");
    EXPECT_GT(countColour(board, LIST_X, LIST_Y + ROW, LIST_X + 14, LIST_Y + 2 * ROW, kvtest::SampleBoard::FOLDED_BOX), 0);
    EXPECT_GT(countColour(posted, LIST_X + 38, LIST_Y + 2 * ROW, LIST_X + 50, LIST_Y + 2 * ROW + 12,
                          kvtest::SampleBoard::HEADER_PIN),
              0)
        << "the new reply's header";
    EXPECT_TRUE(logged("session 3: a post \"RE: RE: Tools for sale\" by Aldric is added to the board, 1 lines, a reply"))
        << log;

    // 4. The party: Mirela joined, the manifest's second slot holds her name.
    kvtest::SavedFrame manifest = frames.get("manifest");
    EXPECT_TRUE(logged("Mirela joins the player's party")) << log;
    EXPECT_GT(countIn(manifest, SLOT_X, SLOT1_Y, SLOT_X + SLOT_W, SLOT1_Y + SLOT_H,
                      [slotFace](uint16_t c) { return c != slotFace; }),
              20)
        << "a name in the second slot";
    // The chat: the line said, Mirela's answer, the leave.
    kvtest::SavedFrame chat = frames.get("chat");
    EXPECT_GT(countColour(chat, 21, 32, 440, 360, CHAT_SELF_NAME), 10) << "the own name in the message box";
    EXPECT_GT(countColour(chat, 21, 32, 440, 360, CHAT_SYSTEM), 50) << "the system lines";
    EXPECT_TRUE(logged("chat: Aldric chats as Wren")) << log;
    EXPECT_TRUE(logged("chat: Wren says \"hello all\"")) << log;
    EXPECT_TRUE(logged("chat: Mirela answers \"Well met, Wren!\"")) << log;
    EXPECT_TRUE(logged("chat: Wren leaves the chat (X)")) << log;
    // Help: the call shown and closed as a valid counsellor call.
    kvtest::SavedFrame help = frames.get("help"), dollAgain = frames.get("doll");
    EXPECT_GT(differing(help, dollAgain, 10, 10, 310, 180), 1000) << "the viewer";
    EXPECT_TRUE(logged("session 3: a help request: one call in the queue")) << log;
    EXPECT_TRUE(logged("text command 0xDB: \"0\"")) << log;
    // The macros: the line over the player, the bow sent.
    kvtest::SavedFrame macro = frames.get("macro");
    EXPECT_GT(countColour(macro, 160, 120, 480, 200, BARK_INK), 50) << "the line over the player";
    EXPECT_TRUE(logged("text command 0xC7: \"bow\"")) << log;
    const std::string journal = kvtest::readFile(iso.file("journal.txt"));
    EXPECT_NE(journal.find(std::string("Aldric: ") + kvtest::SAMPLE_MACRO_LINE), std::string::npos) << journal;

    // 5. Brannoc's window replied to; the skills sent and shown; the profile.
    kvtest::SavedFrame generic = frames.get("generic"), skills = frames.get("skills"), profile = frames.get("profile");
    EXPECT_EQ(generic.at(Generic::X + Generic::FACE_X, Generic::Y + Generic::FACE_Y), Generic::FACE);
    EXPECT_TRUE(logged("session 3: Brannoc's window replies: button 1")) << log;
    EXPECT_TRUE(logged("session 3: 0x34 type 5: the skills of 0x00000001 are sent")) << log;
    EXPECT_GT(differing(skills, dollFrame, SKILLS_X, SKILLS_Y, SKILLS_X + 60, SKILLS_Y + 40), 500) << "the skills window";
    EXPECT_EQ(profile.at(BAR_X, BAR_Y), PROFILE_BAR);

    // 6. The option applied and kept; the desktop saved at the log-out reads back whole.
    kvtest::SavedFrame options = frames.get("options"), beforeOut = frames.get("before_out"),
                       menuAgain = frames.get("menu_again");
    EXPECT_EQ(options.at(TAB_X, TAB_Y), kvtest::SAMPLE_TAB_SHOWN);
    EXPECT_NE(beforeOut.at(TAB_X, TAB_Y), kvtest::SAMPLE_TAB_SHOWN) << "Okay closed the window";
    EXPECT_NE(kvtest::readFile(hd + "/kv.cfg").find("AlwaysRun=on"), std::string::npos);
    EXPECT_EQ(menuAgain.at(300, 1), kvtest::SAMPLE_MENU_TOP_COLOUR);
    EXPECT_TRUE(logged("session 3: ends")) << log;
    kvtest::DesktopFileRead saved;
    std::string error;
    ASSERT_TRUE(kvtest::ParseDesktopFile(kvtest::readFile(hd + "/" + ALDRIC_DESKTOP), saved, error)) << error;
    EXPECT_EQ(saved.serial, 1u);
    EXPECT_EQ(saved.ofType(0).size(), 1u) << "the paperdoll";
    EXPECT_EQ(saved.ofType(4).size(), 1u) << "the skills";

    // 7. The desktop back: the paperdoll and the skills where they stood.
    kvtest::SavedFrame restored = frames.get("restored");
    EXPECT_EQ(restored.at(FACE_X, FACE_Y), OWN_FACE);
    EXPECT_EQ(differing(restored, skills, SKILLS_X + 20, SKILLS_Y + 40, SKILLS_X + 270, SKILLS_Y + 200), 0) << "the skills window";
    EXPECT_TRUE(logged("session 4: the paperdoll of 0x00000001 opens")) << log;

    // 8. No error in the client's report, the shard saw the close.
    const std::string report = kvtest::readFile(iso.file("KVReport0.log"));
    EXPECT_NE(report.find("KVReport: stopping..."), std::string::npos);
    EXPECT_EQ(reportErrors(report), "");
    EXPECT_TRUE(shard.stop());
}

}  // namespace
