// The character's desktop on the real gump manager, object store and a game connection to a
// loopback peer: each record of a desktop file gives its windows, places and requests; the
// reopen queue asks for one container at a time on the manual clock and places the windows
// the server opens; the writer gives the file's bytes for the open windows and picks its file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "chat/MailStore.h"
#include "app/CallRecord.h"
#include "app/ConfigOptions.h"
#include "app/KVReport.h"
#include "app/ServerConnection.h"
#include "app/config.h"
#include "app/multcli.h"
#include "chat/ChatWindowGeometry.h"
#include "frontend/LogOut.h"
#include "frontend/LoginRecords.h"
#include "frontend/LoginState.h"
#include "gumps/Desktop.h"
#include "gumps/UnicodeFonts.h"
#include "gumps/Journal.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketHandlers.h"
#include "platform/Headless.h"
#include "support/DesktopFile.h"
#include "support/GumpFixture.h"
#include "support/ScriptedShard.h"
#include "support/ShardCodec.h"
#include "windows/FightingGump.h"
#include "windows/PlayWindows.h"
#include "windows/SkillGump.h"
#include "windows/SkillTable.h"
#include "windows/Spellbook.h"
#include "world/CObj.h"
#include "world/Mobiles.h"
#include "world/objects.h"

namespace {

using Bytes = std::vector<uint8_t>;
using kvtest::DesktopFileWriter;
// The player's serial lacks the 0x40000000 bit that the four item serials below carry. Requests
// about the player therefore print as 1234, those about items as 400000xx.
constexpr uint32_t PLAYER = 0x00001234;
constexpr uint32_t BACKPACK = 0x40000010;
constexpr uint32_t POUCH = 0x40000011;
constexpr uint32_t BOOK = 0x40000012;
constexpr uint32_t CHEST = 0x40000013;  // on the ground, not the player's
// The backpack, the pouch and the chest share this art, so the tests can tell them apart only by
// serial and by where they lie.
constexpr uint16_t PACK_ART = 0x0E75;
constexpr uint16_t BOOK_ART = 3834;
// The art for this gump is registered in SetUp as 120 x 90. The same number is used for windows
// opened directly and for those opened through the 0x24 packet.
constexpr int32_t CONTAINER_GUMP = 0x3C;

// Reads four bytes with the most significant first: 40 00 00 11 gives 0x40000011. There is no
// bounds check, so the caller must know that at + 3 lies inside the packet.
uint32_t be32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// A request as the tests compare it: 0x06 and its serial, 0x34 with type and serial, 0xB5
// with its length and whether its name is empty.
std::string describe(const Bytes& p) {
    // The packet must hold at least its id byte, since p[0] is read straight away.
    std::ostringstream out;
    // Both flags stay set on the stream, so the numbers after them come out in upper-case hex
    // without leading zeros: serial 0x00001234 is printed as "1234", which is the form the
    // expected strings use.
    out << std::hex << std::uppercase;
    switch (p[0]) {
    case 0x06: out << "06 " << be32(p, 1); break;
    // The type is the byte at offset 5 and the serial the four bytes from offset 6; bytes 1 to 4
    // are left out of the text. A status request for the player reads "34 4 1234", a skill request
    // "34 5 1234".
    case 0x34: out << "34 " << unsigned(p[5]) << " " << be32(p, 6); break;
    // The size is switched to decimal, hence "B5 64". The name counts as empty only when all the
    // bytes after the id are zero.
    case 0xB5: out << "B5 " << std::dec << p.size() << (std::all_of(p.begin() + 1, p.end(), [](uint8_t b) { return b == 0; }) ? " empty" : " named"); break;
    // Another id still leaves a line with its number, so a request a test did not expect makes the
    // comparison fail instead of going unseen.
    default: out << unsigned(p[0]); break;
    }
    return out.str();
}

// Gives each test a player in the world with a backpack holding a pouch and a book, a chest on the
// ground, and a live connection whose send buffer is what the tests read. The gump manager, login
// session and configuration are globals, so SetUp and TearDown have to put them into a known state
// around each test.
class DesktopTest : public ::testing::Test {
public:
    // The world comes first because the fonts, the player and the items are made inside it. The
    // connection comes after the session state and is up before a test loads a desktop.
    void SetUp() override {
        CallRecord::enable(false);
        // Each entry is an art id with its width and height. 5010 and 5011 are the two radar
        // frames, and their 100 pixel width sets how far right a radar may stand on this 1024 x
        // 768 screen.
        world = std::make_unique<kvtest::GumpWorld>(std::vector<kvtest::GumpWorld::Art>{
            {5000, 200, 150}, {5001, 20, 20}, {5010, 100, 100}, {5011, 100, 100}, {CONTAINER_GUMP, 120, 90}},
            1024, 768);
        // The options window's word list draws its rows in the unicode font.
        ASSERT_TRUE(kvtest::WriteSolidUnicodeFonts(world->hd(), u"a"));
        // The player has to exist before the backpack can be worn by it, and the backpack before
        // the pouch and the book can be put inside.
        player = kvtest::ObjectWorld::AddPlayer(PLAYER);
        player->PlaceInWorld(PackXY(100, 100), 0);
        backpack = new CContainerObj(BACKPACK, PACK_ART, 0, true);
        backpack->EquipOn(player, 21);
        pouch = new CContainerObj(POUCH, PACK_ART, 0, true);
        pouch->PutInContainer(backpack, PackXY(20, 20), 0);
        book = new CContainerObj(BOOK, BOOK_ART, 0, true);
        book->PutInContainer(backpack, PackXY(30, 30), 0);
        // Lying in the world and not in the player, the chest is the counterexample: its window is
        // not written to the desktop file, and a container moved into it stops being asked for.
        chest = new CContainerObj(CHEST, PACK_ART, 0, true);
        chest->PlaceInWorld(PackXY(101, 100), 0);
        // These three values together mean a character in play. SaveDesktop writes nothing while
        // gameMode is 0 or AtFrontEnd is true, so the save tests depend on them.
        LoginSession.InWorld = true;
        LoginSession.AtFrontEnd = false;
        CApp::gameMode = 1;
        // The game connection reaches a peer on this machine; with the direct server set its
        // bytes wait unciphered in the send buffer.
        std::memcpy(Config.editServerAddress, "\x7F\x00\x00\x01", 4);
        // The peer must listen before the connect below, which takes its port number from it.
        ASSERT_TRUE(peer.listen());
        CApp::gameConnection = new CClientSock;
        ASSERT_TRUE(CApp::gameConnection->Connect(0x7F000001, peer.port()));
        // The window geometry and the skill table are static and would otherwise carry over from
        // the test before.
        ChatWindowGeometry::Reset();
        SkillTable::Reset();
    }
    // Takes things down in the reverse direction: the windows go while their objects, fonts and
    // connection still exist, and the world goes last because the others were built on it.
    void TearDown() override {
        CGumpManager::shutdown();
        UnloadUnicodeFonts();
        delete CApp::gameConnection;
        // The pointer is global, so it is cleared along with the delete to keep later code from
        // reaching a dead connection.
        CApp::gameConnection = nullptr;
        std::memset(Config.editServerAddress, 0, 4);
        // One assignment of a fresh record clears the account and shard names a test copied in,
        // together with the InWorld and AtFrontEnd flags.
        LoginSession = LoginSessionRecord();
        CApp::gameMode = 0;
        Option(BoolOption::NewbieDesktop) = 0;
        CallRecord::enable(false);
        world.reset();
    }
    // The requests queued on the game connection since the last call.
    std::vector<std::string> sent() {
        // Taken by reference so that the clear() below empties the connection's own buffer. That
        // is why a bare sent() call serves to throw away the requests made so far.
        std::vector<uint8_t>& b = CApp::gameConnection->sendBuffer;
        std::vector<std::string> out;
        for (const Bytes& p : shard::splitPackets(b)) out.push_back(describe(p));
        b.clear();
        return out;
    }
    // Lists the open windows of one class from front to back; the list is empty when there are
    // none. The dynamic_cast also accepts classes derived from T.
    template <class T>
    std::vector<T*> windows() {
        std::vector<T*> out;
        for (CGump* g = CGumpManager::Front(); g; g = g->next)
            if (auto* w = dynamic_cast<T*>(g)) out.push_back(w);
        return out;
    }
    // Finds the first container or spellbook window of an object, or null. The kind has to be
    // tested as well as the owner, because other windows have owners too: the status bar's is the
    // player.
    static CGump* windowOf(const CObj* obj) {
        for (CGump* g = CGumpManager::Front(); g; g = g->next)
            if ((g->IsContainerGump() || g->IsSpellbookGump()) && g->owner() == obj) return g;
        return nullptr;
    }
    // Opens a container's window without a packet and sets its place directly. Tests that pass 0,
    // 0 do so to let PlaceRestoredGump move it afterwards.
    CGump* openContainerWindow(CObj* obj, int32_t x, int32_t y) {
        CGump* g = CGumpManager::OpenGump(obj, CONTAINER_GUMP, nullptr, 1, 0);
        g->x = x;
        g->y = y;
        return g;
    }

    std::unique_ptr<kvtest::GumpWorld> world;
    shard::ScriptedShard peer;
    CPlayerMobile* player = nullptr;
    // Plain pointers that can go stale: closing the backpack's window removes what it held, after
    // which pouch must be pointed at a new object before it is used again.
    CContainerObj *backpack = nullptr, *pouch = nullptr, *book = nullptr, *chest = nullptr;
};

// Each record gives its windows with their places, sizes and minimised states, its restore
// entries, queued serials and requests.
TEST_F(DesktopTest, EachRecordGivesItsWindowsPlacesAndRequests) {
    // One row of the table: records fills a file for the player, requests lists exactly what
    // loading it must send, in order, and check looks at the state left behind.
    struct Case {
        const char* what;
        std::function<void(DesktopFileWriter&)> records;
        std::vector<std::string> requests;
        // Receives the fixture because the lambdas in the table capture nothing. It may be null
        // when the requests and the restoring flag say enough.
        std::function<void(DesktopTest&)> check;
        // The expected restoringDesktop after the load. It is true in the rows that leave restore
        // entries waiting for an answer, and false where the client could make its windows at
        // once.
        bool restoring = false;
    };
    // The player's serial with bit 31 set: 0x00001234 | 0x80000000 = 0x80001234.
    const std::string paperdollUse = "06 80001234";
    const Case cases[] = {
        {"the paperdoll: asked for with bit 31, its place kept",
         [](DesktopFileWriter& f) { f.paperdoll(30, 40, 1); }, {paperdollUse},
         [](DesktopTest&) {
             // The paperdoll window cannot be made until the server answers, so its place and
             // minimised state wait in the restore table.
             ASSERT_EQ(CGumpManager::RestoreTable().size(), 1u);
             const CGumpManager::RestoreEntry& e = CGumpManager::RestoreTable()[0];
             EXPECT_EQ(e.type, 0);
             EXPECT_EQ(e.x, 30);
             EXPECT_EQ(e.y, 40);
             EXPECT_EQ(e.minimised, 1);
         },
         true},
        {"the status bar in its small form, and the status asked for",
         [](DesktopFileWriter& f) { f.statusBar(50, 60, 1); }, {"34 4 1234"},
         [](DesktopTest& t) {
             // This window is made during the load itself and leaves no restore entry, though the
             // server is still asked for the values it shows.
             const auto bars = t.windows<CStatusGump>();
             ASSERT_EQ(bars.size(), 1u);
             EXPECT_EQ(bars[0]->small, 1);
             EXPECT_EQ(bars[0]->owner(), t.player);
             EXPECT_EQ(bars[0]->x, 50);
             EXPECT_EQ(bars[0]->y, 60);
             EXPECT_TRUE(CGumpManager::desktopStatusBar.is(bars[0]));
         }},
        {"the journal, sized, minimised and moved",
         [](DesktopFileWriter& f) { f.journal(70, 80, 1, 300, 120); }, {},
         [](DesktopTest& t) {
             const auto journals = t.windows<CTextGump>();
             ASSERT_EQ(journals.size(), 1u);
             // 300 is 37 x 8 + 4, so the width goes up to 38 x 8 = 304.
             EXPECT_EQ(journals[0]->width, 304) << "300 raised to a multiple of 8";
             EXPECT_EQ(journals[0]->height, 120);
             EXPECT_EQ(journals[0]->minimised, 1);
             EXPECT_EQ(journals[0]->x, 70);
             EXPECT_EQ(journals[0]->y, 80);
         }},
        {"a container: queued, not asked for yet",
         [](DesktopFileWriter& f) { f.container(90, 100, POUCH, 0); }, {},
         [](DesktopTest&) {
             // A container goes into two lists: the queue holds the serials still to be asked for,
             // and the restore table holds the place its window will take. Loading fills both and
             // sends nothing; ProcessDesktopQueue does the asking.
             EXPECT_EQ(CGumpManager::DesktopQueue(), std::vector<uint32_t>{POUCH});
             EXPECT_FALSE(CGumpManager::desktopQueueDone);
             ASSERT_EQ(CGumpManager::RestoreTable().size(), 1u);
             EXPECT_EQ(CGumpManager::RestoreTable()[0].serial, POUCH);
         },
         true},
        {"the skill list: asked for, the window to open when it comes",
         [](DesktopFileWriter& f) { f.skills(10, 20, 0, 250, 300); }, {"34 5 1234"},
         [](DesktopTest&) {
             // Unlike a container, the skill list is requested during the load and does not pass
             // through the queue. Its size waits in the restore table until the list arrives.
             EXPECT_TRUE(IsSkillGumpRequested());
             ASSERT_EQ(CGumpManager::RestoreTable().size(), 1u);
             EXPECT_EQ(CGumpManager::RestoreTable()[0].width, 250);
             EXPECT_EQ(CGumpManager::RestoreTable()[0].height, 300);
         },
         true},
        {"a spellbook: queued with its page",
         [](DesktopFileWriter& f) { f.spellbook(5, 6, 0, 3, BOOK); }, {},
         [](DesktopTest&) {
             EXPECT_EQ(CGumpManager::DesktopQueue(), std::vector<uint32_t>{BOOK});
             ASSERT_EQ(CGumpManager::RestoreTable().size(), 1u);
             // The page is kept in the entry because the book's window does not exist yet; it is
             // applied when the window is placed.
             EXPECT_EQ(CGumpManager::RestoreTable()[0].page, 3);
         },
         true},
        {"the options window, minimised and moved",
         [](DesktopFileWriter& f) { f.options(40, 30, 1); }, {},
         [](DesktopTest& t) {
             const auto options = t.windows<OptionsGump>();
             ASSERT_EQ(options.size(), 1u);
             EXPECT_EQ(options[0]->minimised, 1);
             EXPECT_EQ(options[0]->x, 40);
             EXPECT_EQ(options[0]->y, 30);
         }},
        {"the fighting style window, minimised where it was",
         [](DesktopFileWriter& f) { f.fighting(200, 210, 1); }, {},
         [](DesktopTest& t) {
             const auto fighting = t.windows<CFightingGump>();
             ASSERT_EQ(fighting.size(), 1u);
             EXPECT_EQ(fighting[0]->minimised, 1);
             EXPECT_EQ(fighting[0]->x, 200);
             EXPECT_EQ(fighting[0]->y, 210);
             EXPECT_TRUE(CGumpManager::fightingGump.is(fighting[0]));
         }},
        {"a spell icon with its spell",
         [](DesktopFileWriter& f) { f.spellIcon(300, 310, 42); }, {},
         [](DesktopTest& t) {
             const auto icons = t.windows<CSpellIconGump>();
             ASSERT_EQ(icons.size(), 1u);
             EXPECT_EQ(icons[0]->spell, 42);
             EXPECT_EQ(icons[0]->x, 300);
         }},
        {"the popup help's place", [](DesktopFileWriter& f) { f.popupHelp(123, 45); }, {},
         [](DesktopTest&) {
             EXPECT_EQ(ChatWindowGeometry::popupHelpX(), 123);
             EXPECT_EQ(ChatWindowGeometry::popupHelpY(), 45);
         }},
        {"the chat window open: its geometry, and the chat asked for with an empty name",
         [](DesktopFileWriter& f) { f.chat({11, 12, 300, 200, 7, 8, 0, 1}); }, {"B5 64 empty"},
         [](DesktopTest&) {
             // The last of the eight numbers says whether the window was open. It is 1 here and
             // the chat is asked for; the next row has 0 there and must send nothing.
             const SavedChatGeometry& g = ChatWindowGeometry::chat();
             EXPECT_EQ(g.x, 11);
             EXPECT_EQ(g.firstLayout, 7);
             EXPECT_EQ(g.secondLayout, 8);
         }},
        {"the chat window closed: no request", [](DesktopFileWriter& f) { f.chat({11, 12, 300, 200, 7, 8, 0, 0}); },
         {}, nullptr},
        {"the GM chat and messenger geometry", [](DesktopFileWriter& f) {
             f.windowGeometry(12, {1, 2, 3, 4, 1, 1}).windowGeometry(13, {5, 6, 7, 8, 0, 1}).windowGeometry(14, {9, 10, 11, 12, 0, 0});
         },
         {},
         [](DesktopTest&) {
             // Records 12, 13 and 14 go to three separate geometries. The numbers differ from
             // record to record, so width 7 can only have come from record 13 and height 12 only
             // from record 14.
             EXPECT_EQ(ChatWindowGeometry::gmChat().minimised, 1);
             EXPECT_EQ(ChatWindowGeometry::messengerWeb().width, 7);
             EXPECT_EQ(ChatWindowGeometry::messageList().height, 12);
         }},
        {"the radar with frame art 5010", [](DesktopFileWriter& f) { f.radar(400, 300, 1); }, {},
         [](DesktopTest& t) {
             const auto radars = t.windows<CRadarGump>();
             ASSERT_EQ(radars.size(), 1u);
             // The record's last byte picks the frame: 1 gives art 5010, while the next row's 2
             // gives 5011.
             EXPECT_EQ(radars[0]->frameArt(), 5010);
             EXPECT_EQ(radars[0]->x, 400);
             EXPECT_EQ(radars[0]->y, 300);
             EXPECT_TRUE(CGumpManager::desktopRadar.is(radars[0]));
         }},
        {"the radar with another frame byte: art 5011", [](DesktopFileWriter& f) { f.radar(10, 10, 2); }, {},
         [](DesktopTest& t) {
             const auto radars = t.windows<CRadarGump>();
             ASSERT_EQ(radars.size(), 1u);
             EXPECT_EQ(radars[0]->frameArt(), 5011);
         }},
        {"bytes above 16 are passed over one at a time",
         [](DesktopFileWriter& f) { f.raw(std::string("\x11\xFF\x20", 3)).spellIcon(20, 30, 9).raw("\x63"); }, {},
         [](DesktopTest& t) {
             // The bytes before the icon are 17, 255 and 32. Each is skipped alone, so reading is
             // back in step at the icon's first byte; the 99 after the record is skipped the same
             // way.
             const auto icons = t.windows<CSpellIconGump>();
             ASSERT_EQ(icons.size(), 1u);
             EXPECT_EQ(icons[0]->spell, 9);
         }},
        {"a record cut by the file's end is dropped, those before it stand",
         [](DesktopFileWriter& f) {
             // A whole record comes first, to show that the cut one after it does not undo it.
             f.spellIcon(20, 30, 9);
             DesktopFileWriter cut(0);
             cut.journal(1, 2, 0, 3, 4);
             // Leaves out the first 4 bytes, which stand before the journal record, and appends
             // only the next 8, so the file ends in the middle of that record.
             f.raw(cut.bytes().substr(4, 8));
         },
         {},
         [](DesktopTest& t) {
             EXPECT_EQ(t.windows<CSpellIconGump>().size(), 1u);
             EXPECT_TRUE(t.windows<CTextGump>().empty());
         }},
        {"entries past 50 are ignored",
         [](DesktopFileWriter& f) {
             // Runs one past the limit: indexes 0 to 49 fit and index 50 is ignored, so the last
             // serial queued is 0x40001000 + 49 = 0x40001031. No objects with these serials exist,
             // and loading queues them all the same.
             for (int i = 0; i < 51; ++i) f.container(i, i, 0x40001000u + uint32_t(i), 0);
         },
         {},
         [](DesktopTest&) {
             EXPECT_EQ(CGumpManager::RestoreTable().size(), 50u);
             EXPECT_EQ(CGumpManager::DesktopQueue().size(), 50u);
             EXPECT_EQ(CGumpManager::DesktopQueue().back(), 0x40001000u + 49);
         },
         true},
        {"a file of only the main window leaves the restore clear",
         [](DesktopFileWriter& f) { f.mainWindow({0, 0, 0, 0, 640, 480}, 0); }, {},
         [](DesktopTest&) { EXPECT_FALSE(CGumpManager::mainWindowUnplaced); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A restart of the manager gives each row empty windows, queue and restore table;
        // otherwise the counts would add up from row to row.
        CGumpManager::shutdown();
        CGumpManager::startup();
        ChatWindowGeometry::Reset();
        SkillTable::Reset();
        // Drops whatever is still in the send buffer, so that the comparison below sees only what
        // this row's file caused.
        sent();
        DesktopFileWriter file(PLAYER);
        c.records(file);
        // Set to true beforehand because only then can the row with the main window record show
        // that a supported size clears it.
        CGumpManager::mainWindowUnplaced = true;
        CGumpManager::LoadDesktopBytes(file.bytes());
        EXPECT_EQ(sent(), c.requests);
        EXPECT_EQ(CGumpManager::restoringDesktop, c.restoring);
        if (c.check) c.check(*this);
    }
}

// The chat is asked for only while its window is closed and the game connection is there.
TEST_F(DesktopTest, TheChatIsAskedForOnlyWhileClosedAndConnected) {
    const std::string file = DesktopFileWriter(PLAYER).chat({0, 0, 300, 200, 0, 0, 0, 1}).bytes();
    auto* chatWindow = new kvtest::TestGump(0, 0, 10, 10);
    // This flag makes the plain test window count as the chat window, and Attach puts it among the
    // open windows, where the load finds it.
    chatWindow->chat = true;
    chatWindow->Attach(nullptr);
    CGumpManager::LoadDesktopBytes(file);
    EXPECT_EQ(sent(), std::vector<std::string>{}) << "the chat window is open";
    chatWindow->Close();
    CGumpManager::LoadDesktopBytes(file);
    EXPECT_EQ(sent(), std::vector<std::string>{"B5 64 empty"});
    CApp::gameConnection->Close();
    CGumpManager::LoadDesktopBytes(file);
    // The previous sent() emptied this buffer, so finding it still empty means the load added
    // nothing.
    EXPECT_TRUE(CApp::gameConnection->sendBuffer.empty()) << "not connected";
}

// Another character's desktop restores nothing; the new-player desktop is anyone's, and its
// containers become the player's backpack, whose window goes beside the game view.
TEST_F(DesktopTest, AForeignSerialRestoresNothingButTheNewPlayerDesktopGivesTheBackpack) {
    const std::string file =
        DesktopFileWriter(0x77777777).paperdoll(10, 10, 0).radar(50, 50, 1).container(30, 40, CHEST, 0).bytes();
    CGumpManager::LoadDesktopBytes(file);
    // Not even the radar appears, although it needs no answer from the server: the serial is
    // checked before any record takes effect.
    EXPECT_EQ(CGumpManager::Front(), nullptr);
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(CGumpManager::DesktopQueue().empty());

    // The flag has to be set before the load. With it the same bytes are accepted despite their
    // serial 0x77777777.
    CGumpManager::newPlayerDesktop = true;
    CGumpManager::LoadDesktopBytes(file);
    EXPECT_EQ(sent(), std::vector<std::string>{"06 80001234"});
    EXPECT_EQ(windows<CRadarGump>().size(), 1u);
    // The file names the chest, but the player's own backpack is queued in its place.
    EXPECT_EQ(CGumpManager::DesktopQueue(), std::vector<uint32_t>{BACKPACK});
    CGump* window = openContainerWindow(backpack, 0, 0);
    EXPECT_TRUE(CGumpManager::PlaceRestoredGump(BACKPACK, window, nullptr));
    EXPECT_TRUE(CGumpManager::backpackReopened);
    // The file's place (30, 40) is not used. 645 is 640 + 5 and 485 is 480 + 5, so the window
    // stands 5 pixels past the right or the lower edge of the view.
    EXPECT_TRUE(window->x == 645 || window->y == 485) << "beside the game view: " << window->x << "," << window->y;
}

// A ghost's records are read, but the server is asked for nothing and nothing is queued.
TEST_F(DesktopTest, AGhostGetsNoRequests) {
    player->SetGraphic(402, 0);
    // The rest of the test means something only if this graphic really makes the player a ghost,
    // so it stops here if not.
    ASSERT_TRUE(player->IsGhost());
    CGumpManager::LoadDesktopBytes(
        DesktopFileWriter(PLAYER).paperdoll(1, 2, 0).container(3, 4, POUCH, 0).spellbook(5, 6, 0, 1, BOOK).radar(7, 8, 1).bytes());
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(CGumpManager::DesktopQueue().empty());
    // With nothing to wait for, the queue counts as finished straight after the load.
    EXPECT_TRUE(CGumpManager::desktopQueueDone);
    EXPECT_EQ(windows<CRadarGump>().size(), 1u) << "the client's own windows are made";
}

// Windows stay on the screen, and a main window of an unsupported size is refused.
TEST_F(DesktopTest, WindowsStayOnTheScreenAndOddScreenSizesAreRefused) {
    CGumpManager::mainWindowUnplaced = true;
    CGumpManager::LoadDesktopBytes(DesktopFileWriter(PLAYER)
                                       .radar(100000, -5000, 1)
                                       .mainWindow({0, 0, 0, 0, 4096, 4096}, 0)
                                       .spellIcon(-100, 470, 1)
                                       .bytes());
    const auto radar = windows<CRadarGump>();
    ASSERT_EQ(radar.size(), 1u);
    // The frame is 100 wide, so the greatest x that keeps it whole on the screen is 924; the
    // negative y becomes 0.
    EXPECT_EQ(radar[0]->x, 1024 - 100);
    EXPECT_EQ(radar[0]->y, 0);
    EXPECT_TRUE(CGumpManager::mainWindowUnplaced) << "the 4096 x 4096 record was refused";
    const auto icon = windows<CSpellIconGump>();
    // The icon stands after the refused main window record in the file, so its presence shows that
    // the refusal does not stop the reading.
    ASSERT_EQ(icon.size(), 1u);
    EXPECT_GE(icon[0]->x, 0);
}

// A backpack in the backpack is written at depth 1, then depth 2, and reopened in that order,
// 3 seconds apart at least, each window at its saved place.
TEST_F(DesktopTest, NestedBackpacksAreWrittenOutermostFirstAndReopenedInOrder) {
    openContainerWindow(pouch, 60, 70);
    openContainerWindow(backpack, 80, 90);
    openContainerWindow(chest, 10, 10);  // not the player's: not written
    kvtest::DesktopFileRead read;
    std::string error;
    ASSERT_TRUE(kvtest::ParseDesktopFile(CGumpManager::DesktopBytes(), read, error)) << error;
    const auto containers = read.ofType(3);
    ASSERT_EQ(containers.size(), 2u);
    // The fields of a container record start with x and y, so the serial is at index 2.
    EXPECT_EQ(containers[0].fields[2], BACKPACK);
    EXPECT_EQ(containers[1].fields[2], POUCH);
    // Taken before the windows are closed, since the bytes describe what is open at the moment of
    // the call.
    const std::string saved = CGumpManager::DesktopBytes();

    CGumpManager::CloseAllGumps();
    CGumpManager::OpenDesktop();
    CGumpManager::LoadDesktopBytes(saved);
    ASSERT_EQ(CGumpManager::DesktopQueue(), (std::vector<uint32_t>{BACKPACK, POUCH}));
    sent();
    std::vector<std::pair<uint32_t, std::string>> requests;  // (ms, request)
    uint32_t now = 0;
    // 200 frames of 50 ms give a limit of 10 seconds, enough for two requests 3 seconds apart, and
    // the loop cannot hang if one never comes.
    for (int frame = 0; frame < 200 && requests.size() < 2; ++frame) {
        kvp::headless::advance(50);
        now += 50;
        CGumpManager::ProcessDesktopQueue();
        for (const std::string& r : sent()) {
            requests.emplace_back(now, r);
            // The server answers at once: the window opens and takes its place. Closing the
            // backpack's window forgot what it held, so its answer brings the pouch again.
            CContainerObj* obj = r == "06 40000010" ? backpack : pouch;
            if (obj == backpack && !CObjectManager::FindObject(POUCH)) {
                pouch = new CContainerObj(POUCH, PACK_ART, 0, true);
                pouch->PutInContainer(backpack, PackXY(20, 20), 0);
            }
            // Opened at 0, 0 so that an x of 80 or 60 below can only come from the saved record.
            CGump* window = openContainerWindow(obj, 0, 0);
            EXPECT_TRUE(CGumpManager::PlaceRestoredGump(obj->serial(), window, nullptr));
            EXPECT_EQ(window->x, obj == backpack ? 80 : 60);
        }
    }
    // Stops the test here if a request is missing, since the lines below index both.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].second, "06 40000010");
    EXPECT_EQ(requests[1].second, "06 40000011");
    EXPECT_GE(requests[1].first - requests[0].first, 3000u);
    EXPECT_TRUE(CGumpManager::desktopQueueDone);
}

// An unanswered container is asked for every 3 seconds while it lies in the player, even when
// the wall clock is set back; once it leaves the player it leaves the queue.
TEST_F(DesktopTest, AnUnansweredContainerIsAskedForEveryThreeSecondsWhileInThePlayer) {
    CGumpManager::OpenDesktop();
    CGumpManager::LoadDesktopBytes(DesktopFileWriter(PLAYER).container(1, 1, POUCH, 0).bytes());
    sent();
    std::vector<uint32_t> times;
    uint32_t now = 0;
    // 240 frames of 50 ms make 12 seconds. At one request every 3 seconds at least three fit in,
    // whenever the first one falls.
    for (int frame = 0; frame < 240; ++frame) {
        kvp::headless::advance(50);
        now += 50;
        // The wall clock is set back an hour halfway.
        if (frame == 100) kvp::headless::setWallClock(1000);
        CGumpManager::ProcessDesktopQueue();
        for (const std::string& r : sent()) {
            EXPECT_EQ(r, "06 40000011");
            times.push_back(now);
        }
    }
    ASSERT_GE(times.size(), 3u);
    // One of these gaps spans the change of the wall clock at frame 100, when now is 5050 ms. That
    // it is still exactly 3000 shows the wait follows the clock moved by advance(). Exact equality
    // is possible because 3000 is a multiple of the 50 ms step.
    for (size_t i = 1; i < times.size(); ++i) EXPECT_EQ(times[i] - times[i - 1], 3000u) << i;
    EXPECT_FALSE(CGumpManager::desktopQueueDone);

    // The chest stands on the ground, so the pouch is no longer anywhere inside the player.
    pouch->PutInContainer(chest, PackXY(5, 5), 0);
    // A full interval passes, so a request would be due again; the silence below comes from the
    // pouch leaving the queue and not from the waiting time.
    kvp::headless::advance(3000);
    CGumpManager::ProcessDesktopQueue();
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(CGumpManager::DesktopQueue().empty());
    EXPECT_TRUE(CGumpManager::desktopQueueDone);
}

// The server's 0x24 opens the window, which takes its saved place and minimised state; the
// last one sets desktopQueueDone.
TEST_F(DesktopTest, TheOpenContainerPacketPlacesItsWindowAndTheLastEndsTheQueue) {
    // The test never calls ProcessDesktopQueue: the packets alone place the windows, through the
    // restore entries the load made.
    CGumpManager::OpenDesktop();
    CGumpManager::LoadDesktopBytes(
        DesktopFileWriter(PLAYER).container(150, 160, BACKPACK, 1).spellbook(210, 220, 0, 4, BOOK).bytes());
    auto open = [](uint32_t serial, uint16_t gump) {
        // Seven bytes: the id, the serial and the gump number, both with the high byte first.
        Bytes b{0x24, uint8_t(serial >> 24), uint8_t(serial >> 16), uint8_t(serial >> 8), uint8_t(serial),
                uint8_t(gump >> 8), uint8_t(gump)};
        // The view is given a pointer into b, so b has to live until the handler returns.
        PacketView view(b.data(), b.size());
        FindPacketHandler(0x24)(view);
    };
    open(BACKPACK, CONTAINER_GUMP);
    CGump* pack = windowOf(backpack);
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->minimised, 1);
    EXPECT_EQ(pack->x, 150);
    EXPECT_EQ(pack->y, 160);
    // The book is still unanswered, so one placed window must not end the queue.
    EXPECT_FALSE(CGumpManager::desktopQueueDone);
    // For the book, gump number 0xFFFF opens a spellbook window instead of a container window.
    open(BOOK, 0xFFFF);
    CGump* spellbook = windowOf(book);
    ASSERT_NE(spellbook, nullptr);
    EXPECT_EQ(spellbook->x, 210);
    EXPECT_EQ(spellbook->y, 220);
    EXPECT_EQ(spellbook->page, 4);
    // The cast below is unchecked, so the kind of window has to be certain first.
    ASSERT_TRUE(spellbook->IsSpellbookGump());
    EXPECT_EQ(static_cast<CSpellbookGump*>(spellbook)->spread, 4) << "the saved page is the book's spread";
    EXPECT_TRUE(CGumpManager::desktopQueueDone);
    EXPECT_FALSE(CGumpManager::restoringDesktop);
}

// ---- The writer ----

// The open windows give the bytes of a file built by hand from the same windows.
TEST_F(DesktopTest, OpenWindowsGiveTheHandBuiltFilesBytes) {
    // Places a window and then links it into the list. It returns the window so that a caller can
    // still resize or minimise it.
    auto attach = [](CGump* g, int32_t x, int32_t y) {
        g->x = x;
        g->y = y;
        g->Attach(nullptr);
        return g;
    };
    // Linked at the front one after the other: the list runs from the last to the first.
    attach(new CPaperdollGump(0, 0, 0, 0, player, "", 0), 1, 2);
    attach(new CStatusGump(player, 1), 3, 4);
    CGump* journal = attach(new CTextGump(0, 0), 5, 6);
    // 224 is 28 x 8 and stays as it is. The height 111 is no multiple of 8 and is still written
    // unchanged.
    journal->Resize(224, 111, 0);
    attach(new CSpellIconGump(0, 0, 17), 7, 8);
    attach(new CFightingGump(0, 0), 9, 10)->minimised = 1;
    CGump* radar = CGumpManager::OpenGump(nullptr, 5011, nullptr, 0, 0);
    radar->x = 11;
    radar->y = 12;
    auto* bookWindow = new CSpellbookGump(13, 14, book);
    bookWindow->Attach(nullptr);
    // The spread is what the writer stores as the book's page, here 2.
    bookWindow->ShowSpread(2);
    openContainerWindow(pouch, 15, 16);
    openContainerWindow(backpack, 17, 18);
    // These functions return references, so assigning to the call sets the stored value.
    ChatWindowGeometry::popupHelpX() = 19;
    ChatWindowGeometry::popupHelpY() = 20;
    ChatWindowGeometry::chat() = SavedChatGeometry{21, 22, 23, 24, 25, 26, 0, 0};

    // The order is part of the check. Windows the client makes itself come in list order, so the
    // radar, opened after them, is first and the paperdoll last. Then follow the chat geometry,
    // the main window, the containers from the outermost inwards, the spellbook, although it was
    // opened before them, and the popup help. Radar art 5011 is written as frame byte 0.
    const std::string expected = DesktopFileWriter(PLAYER)
                                     .radar(11, 12, 0)
                                     .fighting(9, 10, 1)
                                     .spellIcon(7, 8, 17)
                                     .journal(5, 6, 0, 224, 111)
                                     .statusBar(3, 4, 1)
                                     .paperdoll(1, 2, 0)
                                     .chat({21, 22, 23, 24, 25, 26, 0, 0})
                                     .mainWindow({0, 0, 0, 0, 1024, 768}, 0)
                                     .container(17, 18, BACKPACK, 0)
                                     .container(15, 16, POUCH, 0)
                                     .spellbook(13, 14, 0, 2, BOOK)
                                     .popupHelp(19, 20)
                                     .bytes();
    EXPECT_EQ(CGumpManager::DesktopBytes(), expected);
}

// Reads the whole file in binary mode so that no byte is translated. A file that cannot be opened
// gives an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Which file a save writes: the character's while both names are known (every name made safe
// for one folder), else the slot's; nothing without a slot 0 to 4, nothing before the login
// confirm.
TEST_F(DesktopTest, TheSaveChoosesItsFile) {
    struct Case {
        const char* what;
        const char* account;
        const char* shard;
        const char* character;
        // Slots count from 0 and the file numbers from 1, so slot 2 gives desktop.kv3. Slot 7 lies
        // outside 0 to 4 and has no file.
        int slot;
        int gameMode;
        bool atFrontEnd;
        // Null also marks the row whose shard name contains folders; there a file is written, but
        // its name is checked by rule and not by an exact path.
        const char* file;  // under the installation folder; null: nothing written
    };
    const Case cases[] = {
        {"both names", "tester", "Kestravel Test", "Aldric", 0, 1, false,
         "Desktop/tester/Kestravel Test/Aldric/desktop.kvs"},
        {"a shard name with folders in it", "tester", "../../up", "Aldric", 0, 1, false, nullptr},
        {"no shard name, slot 2", "tester", "", "Aldric", 2, 1, false, "desktop.kv3"},
        {"no names, slot 0", "tester", "", "", 0, 1, false, "desktop.kv1"},
        {"no names, no slot", "tester", "", "", 7, 1, false, nullptr},
        {"before the login confirm", "tester", "Kestravel Test", "Aldric", 0, 0, false, nullptr},
        {"back at the front end after a log-out", "tester", "", "", 0, 1, true, nullptr},
    };
    const std::string hd = world->hd() + "/";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the results of the row before, in the character folders and in the five slot
        // files, so that whatever is found later was written by this save. The macros file goes
        // too, because its existence is checked as well.
        std::filesystem::remove_all(hd + "Desktop");
        for (int i = 1; i <= 5; ++i) std::filesystem::remove(hd + "desktop.kv" + std::to_string(i));
        std::filesystem::remove(hd + "macros.txt");
        std::strcpy(LoginSession.AccountName, c.account);
        std::strcpy(LoginSession.ShardName, c.shard);
        std::strcpy(CApp::name, c.character);
        CApp::characterSlot = c.slot;
        CApp::gameMode = c.gameMode;
        LoginSession.AtFrontEnd = c.atFrontEnd;
        CGumpManager::SaveDesktop();
        std::vector<std::string> written;
        // Searches the whole installation folder and not just the expected path, so a file written
        // in the wrong place is found too. rfind with position 0 tests for a prefix.
        for (const auto& e : std::filesystem::recursive_directory_iterator(hd))
            if (e.is_regular_file() && e.path().filename().string().rfind("desktop.", 0) == 0)
                written.push_back(std::filesystem::relative(e.path(), hd).string());
        if (!c.file) {
            if (std::string(c.what) == "a shard name with folders in it") {
                // Made safe: the file stays inside the character's folder under Desktop.
                ASSERT_EQ(written.size(), 1u);
                EXPECT_EQ(written[0].rfind("Desktop/tester/", 0), 0u) << written[0];
                EXPECT_EQ(written[0].find(".."), std::string::npos) << written[0];
            } else {
                // The message is evaluated only when the check fails, and then written has an
                // element, so written[0] is not read from an empty list.
                EXPECT_TRUE(written.empty()) << written[0];
            }
            continue;
        }
        // Comparing the whole list means exactly one desktop file may exist: writing the slot's
        // file beside the character's would fail.
        ASSERT_EQ(written, std::vector<std::string>{c.file});
        // The macros are saved with the desktop, beside it.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(hd + c.file).parent_path() / "macros.txt"));
        kvtest::DesktopFileRead read;
        std::string error;
        ASSERT_TRUE(kvtest::ParseDesktopFile(readFile(hd + c.file), read, error)) << error;
        EXPECT_EQ(read.serial, PLAYER);
    }
    CApp::characterSlot = 0;
}

// A desktop file that may not be written keeps its bytes, and the save goes on without it.
TEST_F(DesktopTest, AReadOnlyFileKeepsItsBytes) {
    std::strcpy(LoginSession.AccountName, "tester");
    std::strcpy(LoginSession.ShardName, "Kestravel Test");
    std::strcpy(CApp::name, "Aldric");
    const std::string folder = world->hd() + "/Desktop/tester/Kestravel Test/Aldric";
    // The folders are made by hand because opening a stream for writing does not create them.
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/desktop.kvs";
    const std::string old = DesktopFileWriter(PLAYER).radar(1, 2, 1).bytes();
    // The temporary stream is closed at the end of this statement, so the bytes are on file before
    // the permissions change.
    std::ofstream(path, std::ios::binary) << old;
    ::chmod(path.c_str(), 0444);
    // Opens a window so that the current desktop has something of its own to save over the old
    // bytes.
    CGumpManager::OpenGump(nullptr, 5010, nullptr, 0, 0);
    CGumpManager::SaveDesktop();
    EXPECT_EQ(readFile(path), old);
    ::chmod(path.c_str(), 0644);
    // The same save with write permission given back; without it the test could not tell a
    // respected read-only file from a save that never writes.
    CGumpManager::SaveDesktop();
    EXPECT_NE(readFile(path), old) << "a writable file is replaced";
}

// The messenger's stores are emptied when the session ends, not at the options' apply.
TEST_F(DesktopTest, TheMailStoreIsEmptiedOnlyWhenTheSessionEnds) {
    std::strcpy(LoginSession.ShardName, "");
    CApp::name[0] = '\0';
    CApp::characterSlot = 0;
    const std::u16string header = u"1\nTo: \"Ann\" <ann@kv> ()\nFrom: \"Bo\" <bo@kv> ()\n"
                                  u"Date: Fri, Mar 2 09:15:00 2001 GMT\nSubject: hello\n";
    MailStore::ParseHeaders(header.c_str());
    AddressBook::AddEntry(u"<ann@kv> \"Ann\" (friend)");
    // Both stores must really hold an entry first, or the zero counts at the end would prove
    // nothing.
    ASSERT_EQ(MailStore::Count(), 1);
    ASSERT_EQ(AddressBook::Count(), 1);
    // The save that keeps the mail has to run first, since the other one empties the stores.
    CGumpManager::SaveDesktopKeepingMail();
    EXPECT_EQ(MailStore::Count(), 1) << "the options' apply keeps the mail";
    EXPECT_EQ(AddressBook::Count(), 1);
    CGumpManager::SaveDesktop();
    EXPECT_EQ(MailStore::Count(), 0);
    EXPECT_EQ(AddressBook::Count(), 0);
}

// The log-out saves the desktop while the world still stands, and nothing is reopened after it.
TEST_F(DesktopTest, TheLogOutSavesTheDesktopBeforeTheWorldGoesAndEndsTheQueue) {
    // With both names empty and slot 0 the save goes to desktop.kv1, which is the file read back
    // below.
    LoginSession.ShardName[0] = '\0';
    CApp::name[0] = '\0';
    CApp::characterSlot = 0;
    // Leaves the pouch waiting in the queue, so that the log-out has something to end.
    CGumpManager::LoadDesktopBytes(DesktopFileWriter(PLAYER).container(1, 1, POUCH, 0).bytes());
    ASSERT_FALSE(CGumpManager::desktopQueueDone);
    CGump* radar = CGumpManager::OpenGump(nullptr, 5011, nullptr, 0, 0);
    radar->x = 33;
    radar->y = 44;
    LogOutToMainMenu();
    EXPECT_TRUE(CGumpManager::DesktopQueue().empty());
    EXPECT_TRUE(CGumpManager::desktopQueueDone);
    kvtest::DesktopFileRead read;
    std::string error;
    ASSERT_TRUE(kvtest::ParseDesktopFile(readFile(world->hd() + "/desktop.kv1"), read, error)) << error;
    const auto radars = read.ofType(15);
    ASSERT_EQ(radars.size(), 1u);
    // The fields are x, y and the frame byte, which is 0 for art 5011.
    EXPECT_EQ(radars[0].fields, (std::vector<int64_t>{33, 44, 0}));
    // The serial in the file is the player's, so the save ran while the player was still there.
    EXPECT_EQ(read.serial, PLAYER);
    ServerConnections::clear();
}

// Opening the desktop keeps a password the player chose not to keep forgotten, whatever the
// configuration read at the entry said.
TEST_F(DesktopTest, OpeningTheDesktopForgetsThePasswordThePlayerChoseNotToKeep) {
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "not kept" : "kept");
        PasswordSaveLocked = locked;
        // Set to 1 in each round, as a configuration that asks to remember the password would do;
        // the second round would otherwise not show that OpenDesktop cleared it.
        Option(BoolOption::RememberAcctPW) = 1;
        CGumpManager::OpenDesktop();
        EXPECT_EQ(Option(BoolOption::RememberAcctPW), locked ? 0 : 1);
    }
    // Neither of these two globals is reset by TearDown, so the test puts them back itself.
    PasswordSaveLocked = false;
    Option(BoolOption::RememberAcctPW) = 0;
}

}  // namespace
