// The handlers of the packets that open windows and prompts, headless on the real object store
// and gump manager: which window each packet opens, with which arguments, and what it leaves
// alone; the mends of bad input (short packets, lists and texts cut by the packet's end); and the
// replies the client sends on its connection (the trade cancel, the prompt answers).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/CallRecord.h"
#include "app/ConfigOptions.h"
#include "app/DefTables.h"
#include "app/DisplayOptions.h"
#include "app/config.h"
#include "app/multcli.h"
#include "gumps/Controls.h"
#include "gumps/FontManager.h"
#include "gumps/InputControls.h"
#include "gumps/InputWindow.h"
#include "gumps/gumps.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "net/LanguageTranslationServer.h"
#include "net/Packet.h"
#include "net/PacketHandlers.h"
#include "support/DefFileWriter.h"
#include "support/EnvScope.h"
#include "support/FontFileWriter.h"
#include "support/GumpFixture.h"
#include "support/ShardCodec.h"
#include "support/StoreCheck.h"
#include "support/TempDir.h"
#include "windows/BarkGump.h"
#include "windows/PlayWindows.h"
#include "world/CObj.h"
#include "world/GraphicManager.h"
#include "world/Mobiles.h"
#include "world/objects.h"

namespace {

using shard::Bytes;
using shard::PacketWriter;

// Serials of the objects the tests work with. The two mobiles have small numbers, and the items
// here start from 0x40000000. UNKNOWN is not given to any object, so a packet that names it tests
// the path where the lookup finds nothing.
constexpr uint32_t PLAYER = 0x10;
constexpr uint32_t GUARD = 0x20;
constexpr uint32_t MAP = 0x40000001;
constexpr uint32_t BOOK = 0x40000002;
constexpr uint32_t BOARD = 0x40000003;
constexpr uint32_t MESSAGE = 0x40000004;
constexpr uint32_t STOCK = 0x40000005;
constexpr uint32_t COIN = 0x40000006;
constexpr uint32_t UNKNOWN = 0x4000FFFF;
// Arts 10 and 2000 get the first size, art 11 the other width. The widths differ so that a
// paperdoll's x tells which art placed it: on a screen 1024 wide, 1024 - 262 = 762 for the player
// and 1024 - 200 = 824 for another mobile.
constexpr int PLAYER_DOLL_W = 262, PLAYER_DOLL_H = 324, OTHER_DOLL_W = 200;

// Runs a packet through its handler directly, without the connection: byte 0 picks the handler and
// the view covers the whole packet, id included. The packet must hold at least that id byte, and
// its id must have a handler, since the result of the lookup is called at once.
void handle(const Bytes& bytes) {
    PacketView view(bytes.data(), bytes.size());
    FindPacketHandler(bytes[0])(view);
}

// The top-level gumps of a class, front first.
template <typename G>
std::vector<G*> windows() {
    // Walks the top-level chain from the front, so index 0 is the window raised last. Children of
    // a window are not visited. The dynamic_cast also accepts classes derived from G. The result
    // is a snapshot: windows opened or closed later do not change it.
    std::vector<G*> out;
    for (CGump* g = CGumpManager::Front(); g; g = g->next)
        if (auto* w = dynamic_cast<G*>(g)) out.push_back(w);
    return out;
}
// For tests that expect exactly one window of a class. A wrong count is recorded with EXPECT,
// because the ASSERT macros cannot be used in a function that returns a value. With several open
// it still returns the front one, with none it returns null, so callers check the pointer before
// they use it.
template <typename G>
G* only() {
    const std::vector<G*> all = windows<G>();
    EXPECT_EQ(all.size(), 1u);
    return all.empty() ? nullptr : all[0];
}
// Counts windows of every class, so a result of 0 shows that a packet opened nothing at all, not
// merely none of the expected kind.
int topLevelCount() {
    int n = 0;
    for (CGump* g = CGumpManager::Front(); g; g = g->next) ++n;
    return n;
}

// Fonts 3 (the speech line) and 6 (the tips): every glyph 6 wide, "W" 255 wide (wider than a
// tip line) and "." 1 wide.
std::string testFonts() {
    // One glyph for each code from 32 to 255, stored at code - 32: 'W' is code 87 and so sits at
    // index 55.
    std::vector<kvtest::FontPatchGlyph> glyphs(224);
    for (int code = 32; code < 256; ++code) {
        kvtest::FontPatchGlyph& g = glyphs[size_t(code - 32)];
        // The three widths drive the line cutting in the tips test. Ordinary letters fill a 214
        // pixel line after 35 glyphs, a single 'W' is too wide for it, and a hundred dots take
        // just 100 pixels, which lets the byte limit apply before the width limit.
        g.width = code == 'W' ? 255 : code == '.' ? 1 : 6;
        g.height = 4;
        // A blank is 6 wide like a letter but has no set pixels, so it counts in the measured
        // width without drawing anything.
        g.pixels.assign(size_t(g.width) * g.height, code == ' ' ? 0 : 0x7FFF);
    }
    kvtest::FontsMulWriter w;
    w.setFont(3, glyphs);
    w.setFont(6, glyphs);
    return w.bytes();
}

// The client's packets queued on the game connection (taken).
std::vector<Bytes> sent() {
    // Works on the connection's own buffer by reference: the packets are split out first and then
    // the buffer is emptied, so the next call returns just what was queued since. Some tests call
    // it merely to throw away earlier requests. The connection must exist.
    std::vector<uint8_t>& b = CApp::gameConnection->sendBuffer;
    std::vector<Bytes> out = shard::splitPackets(b);
    b.clear();
    return out;
}

// Each test gets a fresh world with a player, a guard, a map item, a book and a bulletin board
// that holds one message. The raw pointers below refer to objects in that world. The tests do not
// delete them, and they must not be used once TearDown has reset the world.
class WindowPacketsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Recording stays off while the world is built and goes on as the last step of SetUp, so
        // the notes a test reads hold none of the calls made by the setup itself.
        CallRecord::enable(false);
        world = std::make_unique<kvtest::GumpWorld>(
            std::vector<kvtest::GumpWorld::Art>{{10, PLAYER_DOLL_W, PLAYER_DOLL_H}, {11, OTHER_DOLL_W, 250},
                                                {2000, PLAYER_DOLL_W, PLAYER_DOLL_H}},
            1024, 768);
        // The glyph sizes must be in place before a test opens a window that measures text, so the
        // made-up fonts are loaded here for all tests.
        const std::string fonts = testFonts();
        FontManager::LoadFontsFromBytes(reinterpret_cast<const uint8_t*>(fonts.data()), fonts.size());
        player = kvtest::ObjectWorld::AddPlayer(PLAYER);
        // Handlers that answer the server queue their bytes on this connection, where sent()
        // collects them. Without it sent() would read through a null pointer.
        CApp::gameConnection = new CClientSock;
        InGame = 1;
        // The guard, map, book and board each stand on a tile of their own, from (101, 100) to
        // (104, 100). Tests that add containers go on from (105, 100).
        guard = new CMobile(GUARD, 400, 0);
        guard->PlaceInWorld(PackXY(101, 100), 0);
        map = new CMapObj(MAP, 0x14EB, 0, true);
        map->PlaceInWorld(PackXY(102, 100), 0);
        book = NewDynamicObj(BOOK, 0x0FF0, 0);
        book->PlaceInWorld(PackXY(103, 100), 0);
        board = new CContainerObj(BOARD, 0x1E5E, 0, true);
        board->PlaceInWorld(PackXY(104, 100), 0);
        message = NewDynamicObj(MESSAGE, 0x0EB0, 0);
        // The message lies inside the board, not on the ground, so the board has to be made and
        // placed before it.
        message->PutInContainer(board, PackXY(0, 0), 0);
        // These are static members that outlive a window and a test. They are put back here so
        // that a reply left pending by one test cannot turn up in a message window of the next.
        CBBMsgGump::requestPending = false;
        CBBMsgGump::requestedReplyTo = 0;
        PopupHelp = PopupHelpSettings();
        // The tips test switches this layout on and does not switch it back, so every test starts
        // by turning it off.
        CApp::largeScreenLayout = false;
        CallRecord::enable(true);
    }
    void TearDown() override {
        CallRecord::enable(false);
        // The store is checked while everything the test left behind is still there. After the
        // deletions below, a broken link made by a handler could no longer be seen.
        EXPECT_EQ(kvtest::StoreFault(), "");
        // Few tests create an input window. Deleting a null pointer does nothing, so the others
        // need no check, and the null afterwards keeps the next test from reaching a deleted
        // window.
        delete CApp::inputWindow;
        CApp::inputWindow = nullptr;
        CApp::ignoreList.clear();
        delete CApp::gameConnection;
        CApp::gameConnection = nullptr;
        InGame = 0;
        // The sell list test loads art definitions into global tables. Dropping them here keeps
        // the art translation from changing graphics and hues in later tests.
        DefTables::shutdown();
        world.reset();
    }
    // Taking the notes also empties the record. A test calls this once before a packet to drop
    // older notes, and again after it to see what that packet alone caused.
    std::vector<std::string> notes() { return CallRecord::take(); }
    static int count(const std::vector<std::string>& notes, const char* name) {
        return int(std::count(notes.begin(), notes.end(), name));
    }

    std::unique_ptr<kvtest::GumpWorld> world;
    CPlayerMobile* player = nullptr;
    CMobile* guard = nullptr;
    CMapObj* map = nullptr;
    CItemObj* book = nullptr;
    CContainerObj* board = nullptr;
    CItemObj* message = nullptr;
};

// The four corner values are all different, so a handler that swapped two of them would fail the
// test. The default size is an ordinary one, which lets a caller vary just the serial and the art.
Bytes courseMap(uint32_t serial, uint16_t art, uint16_t w = 128, uint16_t h = 96) {
    return PacketWriter(0x90).u32(serial).u16(art).u16(1).u16(2).u16(3).u16(4).u16(w).u16(h).finish();
}

// The rows stand on both sides of each limit: art 5020 against 5021, and a picture side of 1024
// against 1025, with 65535 as the largest value the field can carry. A refused packet must leave
// no window, which holds as a check because each window opened is closed again before the next
// row.
TEST_F(WindowPacketsTest, CourseMapsOpenForCourseArtsOfKnownMapItems) {
    struct Case {
        const char* what;
        uint32_t serial;
        uint16_t art;
        uint16_t w, h;
        bool opens;
    };
    const Case cases[] = {
        {"art 5020", MAP, 5020, 128, 96, false},
        {"art 5021", MAP, 5021, 128, 96, true},
        {"an unknown item", UNKNOWN, 5021, 128, 96, false},
        {"an item that is no map", BOOK, 5021, 128, 96, false},
        {"the largest picture", MAP, 5021, 1024, 1024, true},
        {"a picture too wide", MAP, 5021, 1025, 96, false},
        {"a picture too high", MAP, 5021, 128, 65535, false},
    };
    for (const Case& c : cases) {
        handle(courseMap(c.serial, c.art, c.w, c.h));
        const std::vector<CCourseGump*> open = windows<CCourseGump>();
        ASSERT_EQ(open.size(), c.opens ? 1u : 0u) << c.what;
        if (!c.opens) continue;
        CCourseGump* course = open[0];
        EXPECT_EQ(course->owner(), map);
        EXPECT_EQ(course->art, 5021);
        EXPECT_EQ(course->x1, 1);
        EXPECT_EQ(course->y1, 2);
        EXPECT_EQ(course->x2, 3);
        EXPECT_EQ(course->y2, 4);
        EXPECT_EQ(course->pictureWidth, c.w);
        EXPECT_EQ(course->pictureHeight, c.h);
        // The window is the picture plus a fixed frame, 44 in width and 61 in height. The default
        // 128 x 96 picture gives 172 x 157, and the largest one gives 1068 x 1085.
        EXPECT_EQ(course->width, c.w + 44) << c.what;
        EXPECT_EQ(course->height, c.h + 61) << c.what;
        // The map item keeps the window's id, not a pointer to it. Closing the window has to put
        // this back to 0, otherwise the item would go on naming a window that is gone.
        EXPECT_EQ(map->mapWindow, course->id()) << "the map item's window link";
        course->Close();
        EXPECT_EQ(map->mapWindow, 0u);
    }
}

// Pins are stored in window coordinates: 24 is added to x and 31 to y, so a pin sent as (10, 20)
// is kept as (34, 51). The pin byte is a list index for actions 2, 3 and 4 and a mode for action
// 7.
TEST_F(WindowPacketsTest, MapPinsEditTheListAtTheBorderOffsetAndSetTheEditMode) {
    auto plot = [](uint8_t action, uint8_t pin, uint16_t x, uint16_t y) {
        return PacketWriter(0x56).u32(MAP).u8(action).u8(pin).u16(x).u16(y).finish();
    };
    // The map item is known, but its window is not open yet. The packet is well formed and must
    // still leave the pin list empty.
    handle(plot(1, 0, 10, 20));
    EXPECT_EQ(map->pinCount(), 0) << "no course window is open";
    handle(courseMap(MAP, 5021));
    CCourseGump* course = only<CCourseGump>();
    ASSERT_NE(course, nullptr);
    notes();
    struct Step {
        const char* what;
        Bytes packet;
        std::vector<std::pair<int, int>> pins;
    };
    // The rows build on each other: each one lists the whole pin list after its packet, so they
    // cannot be reordered or run alone. Inserting at index 1 pushes the former second pin to index
    // 2, and removing index 1 brings it back to its old place.
    const Step steps[] = {
        {"1 appends", plot(1, 0, 10, 20), {{34, 51}}},
        {"1 appends again", plot(1, 0, 100, 200), {{34, 51}, {124, 231}}},
        {"2 inserts at", plot(2, 1, 0, 0), {{34, 51}, {24, 31}, {124, 231}}},
        {"3 changes", plot(3, 0, 1, 1), {{25, 32}, {24, 31}, {124, 231}}},
        {"4 removes", plot(4, 1, 0, 0), {{25, 32}, {124, 231}}},
        {"5 clears", plot(5, 0, 0, 0), {}},
    };
    for (const Step& s : steps) {
        handle(s.packet);
        ASSERT_EQ(map->pinCount(), int(s.pins.size())) << s.what;
        for (size_t i = 0; i < s.pins.size(); ++i) {
            EXPECT_EQ(map->pin(int(i)).x, s.pins[i].first) << s.what;
            EXPECT_EQ(map->pin(int(i)).y, s.pins[i].second) << s.what;
        }
    }
    handle(plot(7, 1, 0, 0));
    EXPECT_TRUE(course->editMode);
    handle(plot(7, 2, 0, 0));
    EXPECT_FALSE(course->editMode) << "only 1 turns it on";
    // Action 8 shows its refusal as a system bark, not as a window of its own. The bark line is
    // checked for null first because it may not exist until something has been said.
    handle(plot(8, 0, 0, 0));
    ASSERT_NE(SystemBarks(), nullptr);
    EXPECT_EQ(SystemBarks()->text(), "Request to edit denied.");
    handle(plot(6, 0, 0, 0));
    EXPECT_EQ(map->pinCount(), 0);
    EXPECT_FALSE(course->editMode) << "the client's own request changes nothing";
}

// Title and author are fixed fields of 60 and 30 bytes, so the author starts at the same offset
// whatever the title is. The whole packet is 1 + 4 + 1 + 1 + 2 + 60 + 30 = 99 bytes. The page
// count is fixed at 3, which the book page test relies on for its limits.
Bytes bookHeader(uint32_t serial, uint8_t writable, const std::string& title, const std::string& author) {
    return PacketWriter(0x93).u32(serial).u8(writable).u8(1).u16(3).ascii(title, 60).ascii(author, 30).finish();
}

// The item decides whether a header opens or refills a window: a second header for the same book
// must find the window already open and change its title and author in place. The same pointer
// after the second packet shows this. An unknown item leaves that one window alone.
TEST_F(WindowPacketsTest, BookHeadersOpenTheBookOrRefillAnOpenOne) {
    handle(bookHeader(BOOK, 1, "Tales", "Ann"));
    CBookGump* open = only<CBookGump>();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->owner(), book);
    EXPECT_EQ(FindOpenBook(book), open);
    EXPECT_EQ(open->artId, 510);
    EXPECT_STREQ(open->title, "Tales");
    EXPECT_STREQ(open->author, "Ann");
    EXPECT_EQ(open->pageCount, 3);
    EXPECT_EQ(open->writable, 1);
    EXPECT_EQ(open->editable, 1);
    // A title that fills its whole field is cut to the 59 characters its buffer holds.
    handle(bookHeader(BOOK, 1, std::string(60, 'x') + "tail", "Bo"));
    EXPECT_EQ(only<CBookGump>(), open) << "no second window";
    EXPECT_EQ(std::string(open->title), std::string(59, 'x'));
    EXPECT_STREQ(open->author, "Bo");
    EXPECT_STREQ(open->titleEntry()->GetText(), "Tales") << "the field keeps showing its own text";
    handle(bookHeader(UNKNOWN, 1, "T", "A"));
    EXPECT_EQ(windows<CBookGump>().size(), 1u);
}

// A page of lines, each ended by a 0 byte.
PacketWriter& page(PacketWriter& w, uint16_t number, const std::vector<std::string>& lines) {
    // Writes to the caller's packet and returns it, so calls can be nested or followed by
    // finish(). The line count is taken from the list. Two lines "ab" and "cd" take 4 bytes of
    // header and 3 bytes each, 10 in all.
    w.u16(number).u16(uint16_t(lines.size()));
    for (const std::string& l : lines) w.raw(l.data(), l.size()).u8(0);
    return w;
}

TEST_F(WindowPacketsTest, BookPagesFillTheRecordsOfAnOpenBook) {
    std::vector<std::string> lines21;
    for (int i = 0; i < 21; ++i) lines21.push_back("line " + std::to_string(i));
    PacketWriter closed(0x66);
    closed.u32(BOOK).u16(1);
    handle(page(closed, 1, {"x"}).finish());
    EXPECT_TRUE(windows<CBookGump>().empty()) << "a closed book changes nothing";

    handle(bookHeader(BOOK, 1, "T", "A"));
    CBookGump* open = only<CBookGump>();
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(sent().empty()) << "a writable book asks for nothing";
    // The book has 3 pages, so pages 0 and 9 belong to nothing. Their lines still have to be read
    // through to find where the next page begins: if page 0 were left unread, page 1 after it
    // would be taken from the wrong bytes.
    PacketWriter w(0x66);
    w.u32(BOOK).u16(4);
    page(w, 0, {"skipped"});
    page(w, 1, {std::string(80, 'a'), "b"});
    page(w, 2, lines21);
    page(w, 9, {"outside"});
    handle(w.finish());
    EXPECT_EQ(open->text.Line(1, 0), std::string(79, 'a')) << "80 characters are cut to 79";
    EXPECT_EQ(open->text.Line(1, 1), "b");
    EXPECT_EQ(open->text.LineCount(1), 2);
    EXPECT_EQ(open->text.LineCount(2), 20) << "lines past 20 are skipped";
    EXPECT_EQ(open->text.Line(2, 19), "line 19");
    EXPECT_EQ(open->text.pages().size(), 2u) << "pages 0 and 9 are outside the book: no record";
    open->Close();

    // A book that is not writable asks for page 1 and keeps only the pages on view.
    handle(bookHeader(BOOK, 0, "T", "A"));
    open = only<CBookGump>();
    ASSERT_NE(open, nullptr);
    const std::vector<Bytes> asked = sent();
    ASSERT_EQ(asked.size(), 1u);
    // The request names one page, page 1, and has 0xFFFF where a page that carries text has its
    // line count.
    EXPECT_EQ(asked[0], PacketWriter(0x66).u32(BOOK).u16(1).u16(1).u16(0xFFFF).finish());
    PacketWriter r(0x66);
    r.u32(BOOK).u16(2);
    page(r, 1, {"first"});
    page(r, 2, {"second"});
    handle(r.finish());
    ASSERT_NE(open->PageOnView(1), nullptr);
    EXPECT_EQ(open->PageOnView(1)->lines, std::vector<std::string>{"first"});
    EXPECT_EQ(open->PageOnView(2), nullptr) << "page 2 is not on view";
    // Turning the leaf brings pages 2 and 3 into view. Page 2 was dropped when it came too early,
    // so it has to be sent again below. Anything the turn itself queued on the connection is
    // thrown away.
    open->NextSpread();
    sent();
    PacketWriter t(0x66);
    t.u32(BOOK).u16(2);
    page(t, 2, {"second"});
    page(t, 3, {"third"});
    handle(t.finish());
    EXPECT_EQ(open->PageOnView(2)->lines, std::vector<std::string>{"second"});
    EXPECT_EQ(open->PageOnView(3)->lines, std::vector<std::string>{"third"});
}

// Three bulletin texts, each a one-byte length and its bytes.
PacketWriter& texts(PacketWriter& w, const std::string& a, const std::string& b, const std::string& c) {
    // The length is one byte, so a text may have at most 255 characters, and no 0 byte follows it:
    // "Ann" becomes 3, 'A', 'n', 'n'.
    for (const std::string* t : {&a, &b, &c}) w.u8(uint8_t(t->size())).raw(t->data(), t->size());
    return w;
}

// The byte after the length chooses the kind: 0 opens a board or raises it, 1 adds a summary line,
// 2 opens a message. The steps depend on their order, since the summary lines go into the board
// window opened first.
TEST_F(WindowPacketsTest, BulletinBoardsSummariesAndMessages) {
    handle(PacketWriter(0x71).u8(0).u32(BOARD).raw("Town news", 9).u8(0).finish());
    CBBGump* bb = only<CBBGump>();
    ASSERT_NE(bb, nullptr);
    EXPECT_EQ(bb->name, "Town news");
    EXPECT_EQ(bb->owner(), board);
    // A plain window is put in front first. Without it the board would already be the front one,
    // and the check that it is raised would prove nothing.
    kvtest::AddGump(nullptr, 0, 0, 10, 10);
    handle(PacketWriter(0x71).u8(0).u32(BOARD).raw("Again", 5).finish());
    EXPECT_EQ(only<CBBGump>(), bb);
    EXPECT_EQ(CGumpManager::Front(), bb) << "the open board comes to the front";

    // The last serial is the message replied to. It is not in the store here, and the line then
    // keeps 0 as its parent.
    PacketWriter summary(0x71);
    summary.u8(1).u32(BOARD).u32(MESSAGE).u32(UNKNOWN);
    handle(texts(summary, "Ann", "Wolves", "Day 3").finish());
    ASSERT_EQ(bb->lineCount(), 1);
    CBBLineGump* line = bb->LineOf(MESSAGE);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->owner(), message);
    EXPECT_EQ(line->parentSerial, 0u);
    EXPECT_EQ(line->author, "Ann");
    EXPECT_EQ(line->subject, "Wolves");
    EXPECT_EQ(line->time, "Day 3");
    // Here the message itself is unknown. The texts are complete, yet no line may be added, so the
    // count stays at 1.
    PacketWriter unknownMessage(0x71);
    unknownMessage.u8(1).u32(BOARD).u32(UNKNOWN).u32(0);
    handle(texts(unknownMessage, "a", "b", "c").finish());
    EXPECT_EQ(bb->lineCount(), 1);

    // Set by hand to stand for a reply under way. The message window must take over the serial and
    // clear the pending flag, so that a later message is not treated as part of the same request.
    CBBMsgGump::requestPending = true;
    CBBMsgGump::requestedReplyTo = 0x40000077;
    PacketWriter body(0x71);
    body.u8(2).u32(BOARD).u32(MESSAGE);
    // After the texts come two numbers, then a count of pairs and the pairs themselves. A count of
    // 2 means four 16-bit values, which the window keeps as one flat list. The last byte announces
    // 81 body lines, one over the limit.
    texts(body, "Ann", "Wolves", "Day 3").u16(7).u16(8).u8(2).u16(1).u16(2).u16(3).u16(4).u8(81);
    for (int i = 0; i < 81; ++i) {
        // Each line must be two characters long, because its length byte is written as 2. "L10"
        // would have three, so lines from 10 on share the text "Lx".
        const std::string text = i < 10 ? "L" + std::to_string(i) : std::string("Lx");
        body.u8(2).raw(text.data(), text.size());
    }
    handle(body.finish());
    CBBMsgGump* msg = only<CBBMsgGump>();
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->owner(), message);
    EXPECT_EQ(msg->replyTo, 0x40000077u);
    EXPECT_FALSE(CBBMsgGump::requestPending);
    EXPECT_STREQ(msg->author, "Ann");
    EXPECT_STREQ(msg->time, "Day 3");
    EXPECT_EQ(msg->unread.first, 7);
    EXPECT_EQ(msg->unread.second, 8);
    EXPECT_EQ(msg->unread.pairs, (std::vector<uint16_t>{1, 2, 3, 4}));
    ASSERT_EQ(msg->body.count(), 80) << "80 body lines at most";
    EXPECT_EQ(msg->body.Line(3), "L3");

    // A body cut by the packet's end keeps the lines that came.
    msg->Close();
    PacketWriter cut(0x71);
    cut.u8(2).u32(BOARD).u32(MESSAGE);
    // The packet announces five lines but holds two, and the second claims 9 bytes where 2 are
    // left. That line is kept with the two bytes that came, not dropped.
    texts(cut, "A", "S", "T").u16(0).u16(0).u8(0).u8(5).u8(2).raw("ab", 2).u8(9).raw("cd", 2);
    handle(cut.finish());
    msg = only<CBBMsgGump>();
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->body.lines(), (std::vector<std::string>{"ab", "cd"}));
    // A kind the window does not use must change nothing: the board stays open and no second one
    // appears.
    handle(PacketWriter(0x71).u8(3).u32(BOARD).finish());
    EXPECT_EQ(windows<CBBGump>().size(), 1u);
}

TEST_F(WindowPacketsTest, BuyPricesGoOntoTheGoodsInListOrder) {
    auto* stock = new CContainerObj(STOCK, 0x0E75, 0, true);
    stock->PlaceInWorld(PackXY(105, 100), 0);
    std::vector<CItemObj*> goods;
    for (uint32_t i = 0; i < 3; ++i) {
        CItemObj* item = NewDynamicObj(0x40000100 + i, 0x0EED, 0);
        item->PutInContainer(stock, PackXY(int(i), 0), 0);
        goods.push_back(item);
    }
    // Prices go by the container's own chain, which need not be the order in which the items were
    // put in. The expected order is therefore read from the chain itself.
    std::vector<CItemObj*> order;
    for (CObj* c = stock->contents.head; c; c = c->placed.next) order.push_back(static_cast<CItemObj*>(c));
    ASSERT_EQ(order.size(), 3u);
    // The third item gets an old price that the list of two entries does not cover, so the test
    // can see that an item past the end of the list loses its price and does not keep the old one.
    order[2]->priceList = std::make_unique<PriceList>();
    order[2]->priceList->price = 99;
    // Each entry is a price, a length and a name, and the length counts the name's closing 0 byte:
    // "Bread" is sent as 6 bytes. A length of 0 gives a price without a name.
    handle(PacketWriter(0x74).u32(STOCK).u8(2).u32(15).u8(6).raw("Bread", 6).u32(3).u8(0).finish());
    ASSERT_TRUE(order[0]->priceList);
    EXPECT_EQ(order[0]->priceList->price, 15u);
    EXPECT_EQ(order[0]->priceList->name, "Bread");
    ASSERT_TRUE(order[1]->priceList);
    EXPECT_EQ(order[1]->priceList->price, 3u);
    EXPECT_EQ(order[1]->priceList->name, "") << "an empty name leaves it without one";
    EXPECT_FALSE(order[2]->priceList) << "the third item's price and name are dropped and stay empty";
    EXPECT_EQ(topLevelCount(), 0) << "no window opens";

    // The name's last byte is its end; an entry cut by the packet's end is not used.
    handle(PacketWriter(0x74).u32(STOCK).u8(3).u32(1).u8(4).raw("Fish", 4).u32(2).u8(9).raw("Me", 2).finish());
    // "Fish" is sent with length 4 and no 0 byte, so its last letter is taken as the end. The
    // second entry claims 9 bytes and has 2, so it is not used, and the item's price of 3 from the
    // first list goes too.
    EXPECT_EQ(order[0]->priceList->name, "Fis");
    EXPECT_FALSE(order[1]->priceList);
}

TEST_F(WindowPacketsTest, SellListsTranslateArtAndOpenTheSellingWindow) {
    kvtest::TempDir dir;
    // The definition file counts item art from 0x4000 while the packet sends the plain graphic.
    // The record therefore turns graphic 0x0F00 into 0x0F01 and brings hue 0x21 with it.
    ASSERT_TRUE(kvtest::WriteDefFolder(
        dir.path(), {{"art.def", kvtest::DefFileText({kvtest::DefRecordLine({0x4000 + 0x0F00, {0x4000 + 0x0F01}, 0x21, ""})})}}));
    ASSERT_TRUE(DefTables::LoadFromFolder(dir.path()));
    // Each entry holds a serial, a graphic, a hue, an amount, a price and a counted name without a
    // 0 byte. The builder writes three entries for any count but 0, so callers pass 0 or 3.
    auto sell = [](uint16_t count, uint32_t vendor) {
        PacketWriter w(0x9E);
        w.u32(vendor).u16(count);
        if (count) {
            w.u32(0x40000200).u16(0x0F00).u16(0).u16(2).u16(30).u16(4).raw("Hide", 4);
            w.u32(0x40000201).u16(0x0F00).u16(5).u16(1).u16(9).u16(3).raw("Fur", 3);
            w.u32(0x40000202).u16(0x0EED).u16(0).u16(1).u16(1).u16(4).raw("Gold", 4);
        }
        return w.finish();
    };
    // Two lists that must open nothing: one with no goods from a real vendor, and a full one whose
    // vendor serial is 0.
    handle(sell(0, GUARD));
    handle(sell(3, 0));
    EXPECT_EQ(topLevelCount(), 0);
    handle(sell(3, GUARD));
    CShopGump* shop = only<CShopGump>();
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(shop->selling);
    EXPECT_EQ(shop->owner(), guard);
    EXPECT_EQ(shop->x, 100);
    ASSERT_EQ(shop->count, 3);
    EXPECT_EQ(shop->entries[0].graphic, 0x0F01);
    EXPECT_EQ(shop->entries[0].hue, 0x21) << "a hue of 0 takes the definition's";
    // The second entry has the same graphic as the first but a hue of its own: the art is still
    // translated, while hue 5 stays. Graphic 0x0EED has no record and passes unchanged.
    EXPECT_EQ(shop->entries[1].graphic, 0x0F01);
    EXPECT_EQ(shop->entries[1].hue, 5);
    EXPECT_EQ(shop->entries[2].graphic, 0x0EED);
    EXPECT_EQ(shop->entries[2].name, "Gold");
    EXPECT_EQ(shop->entries[0].price, 30);
    // A second list replaces the vendor's open window.
    handle(sell(3, GUARD));
    EXPECT_NE(only<CShopGump>(), shop);
}

TEST_F(WindowPacketsTest, VendorCloseRefreshesOrDeletesTheVendorsWindows) {
    auto* shop = new CShopGump(0, 0, guard);
    shop->Attach(nullptr);
    // The bill is fetched while the window is open, so that it can still be asked about its state
    // after the window has closed.
    CGump* bill = shop->companion.get();
    ASSERT_NE(bill, nullptr);
    // Set by hand so that the effect of flag 1 shows: the flag must be cleared by that packet and
    // left alone by flag 2.
    shop->noUpdate = true;
    auto close = [](uint8_t flag) { return PacketWriter(0x3B).u32(GUARD).u8(flag).finish(); };
    handle(close(2));
    EXPECT_TRUE(shop->noUpdate) << "flag 2 does nothing";
    handle(close(1));
    EXPECT_FALSE(shop->noUpdate);
    EXPECT_TRUE(shop->IsOpen() && bill->IsOpen());
    handle(close(0));
    // A closed window can still be asked whether it is open, as its memory is not freed at once.
    // The counter checked next must be back at 0, which shows that closing the pair ended every
    // deletion it began.
    EXPECT_FALSE(shop->IsOpen() || bill->IsOpen()) << "the window goes with its bill";
    EXPECT_EQ(CGumpManager::deletingChildren.load(), 0);
}

// Just the first graphic decides: 0 gives the list of texts, anything else the list of pictures.
// Later entries do not matter, so the first menu has real graphics after its 0 and the second has
// a 0 after its real one.
TEST_F(WindowPacketsTest, PickerMenusChooseByTheFirstGraphic) {
    auto menu = [](std::vector<uint16_t> graphics) {
        PacketWriter w(0x7C);
        w.u32(0x40000300).u16(12).u8(5).raw("Craft", 5).u8(uint8_t(graphics.size()));
        for (size_t i = 0; i < graphics.size(); ++i) {
            // The second entry of every menu gets an empty text, so a length of 0 in the middle of
            // a list is covered as well. The index i goes out as the hue, which makes the expected
            // hues 0, 1 and so on.
            const std::string t = i == 1 ? "" : "item" + std::to_string(i);
            w.u16(graphics[i]).u16(uint16_t(i)).u8(uint8_t(t.size())).raw(t.data(), t.size());
        }
        return w.finish();
    };
    handle(menu({0, 0x0EED, 0x0F00}));
    CStringPickerGump* texts = only<CStringPickerGump>();
    ASSERT_NE(texts, nullptr);
    EXPECT_TRUE(CGumpManager::waitingGump.is(texts)) << "the text list is the modal box";
    EXPECT_EQ(texts->title, "Craft");
    EXPECT_EQ(texts->menuSerial, 0x40000300u);
    EXPECT_EQ(texts->menuId, 12);
    EXPECT_EQ(texts->count, 3);
    EXPECT_EQ(texts->texts, (std::vector<std::string>{"item0", "", "item2"}));
    EXPECT_TRUE(windows<CObjPickerGump>().empty());
    handle(menu({0x0EED, 0}));
    CObjPickerGump* pictures = only<CObjPickerGump>();
    ASSERT_NE(pictures, nullptr);
    EXPECT_EQ(pictures->graphics, (std::vector<uint16_t>{0x0EED, 0}));
    EXPECT_EQ(pictures->hues, (std::vector<uint16_t>{0, 1}));
    // An entry cut by the packet's end is dropped; the entries before it are used.
    Bytes cut = menu({0x0EED, 0x0F00});
    // The last entry has an empty text and is 5 bytes long: graphic, hue and length. Taking 4
    // bytes off leaves half of its graphic. The length in bytes 1 and 2 is then rewritten, so the
    // packet is consistent and just its last entry is incomplete.
    cut.resize(cut.size() - 4);
    cut[1] = uint8_t(cut.size() >> 8), cut[2] = uint8_t(cut.size());
    pictures->Close();
    handle(cut);
    pictures = only<CObjPickerGump>();
    ASSERT_NE(pictures, nullptr);
    EXPECT_EQ(pictures->count, 1);
}

TEST_F(WindowPacketsTest, GenericGumpsTakeTheirStringsInHostOrder) {
    // Entries on a page not shown: nothing is measured or drawn.
    const std::string layout = "{page 2}{textentry 0 0 9 9 0 1 0}{textentry 0 20 9 9 0 2 1}";
    // The layout's length counts 4 bytes more than the text: the 0 byte and "{z}" after it. The
    // strings start after that full length, although the layout itself ends at the 0. Each
    // string's length counts characters, not bytes, so the 2 before the first one stands for 4
    // bytes. 0xFFFFFFF6 is -10 as a signed x.
    handle(PacketWriter(0xB0)
               .u32(0x40000400)
               .u32(77)
               .u32(0xFFFFFFF6)
               .u32(5000)
               .u16(uint16_t(layout.size() + 4))
               .raw(layout.data(), layout.size())
               .u8(0)
               .raw("{z}", 3)
               .u16(2)
               .u16(2)
               .utf16be(u"H\u00e9")
               .u16(1)
               .utf16be(u"\u4e2d")
               .finish());
    GenericGump* g = only<GenericGump>();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(CGumpManager::Front(), g) << "it links itself";
    ASSERT_NE(g->elements, nullptr);
    EXPECT_EQ(g->elements->text, u"H\u00e9");
    ASSERT_NE(g->elements->nextSibling, nullptr);
    EXPECT_EQ(g->elements->nextSibling->text, u"\u4e2d");
    EXPECT_EQ(g->elements->nextSibling->nextSibling, nullptr) << "the layout ends at its 0 byte";
    EXPECT_EQ(g->serial, 0x40000400u);
    EXPECT_EQ(g->typeId, 77);
    EXPECT_EQ(g->x, -10) << "the place passes as sent";
    EXPECT_EQ(g->y, 5000);
    g->Close();
    // Strings cut by the packet's end: those that came are used, the missing one is empty.
    const std::string two = "{page 2}{textentry 0 0 9 9 0 1 0}{textentry 0 20 9 9 0 2 1}";
    // Three strings are announced. The first is whole, the second claims 5 characters and has one,
    // the third is absent. An incomplete string is not used in part, so the entry that refers to
    // string 1 gets an empty text.
    handle(PacketWriter(0xB0)
               .u32(1)
               .u32(2)
               .u32(0)
               .u32(0)
               .u16(uint16_t(two.size()))
               .raw(two.data(), two.size())
               .u16(3)
               .u16(1)
               .utf16be(u"a")
               .u16(5)
               .utf16be(u"b")
               .finish());
    g = only<GenericGump>();
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->elements, nullptr);
    EXPECT_EQ(g->elements->text, u"a");
    ASSERT_NE(g->elements->nextSibling, nullptr);
    EXPECT_EQ(g->elements->nextSibling->text, u"");
}

TEST_F(WindowPacketsTest, ObjectHelpIsOneSinglePopupAtThePointer) {
    // This world has no language tables: the language step counts as run.
    SetLanguageFlagDone(true);
    // The popup's text box measures in the unicode fonts.
    ASSERT_TRUE(kvtest::WriteSolidUnicodeFonts(world->hd(), u"A guardonetwhx"));
    // The expected places are worked out from the position the mouse manager reports, not from the
    // numbers passed in. At (300, 200) the centred popup stands at (220, 150).
    MouseManager::OnMouseMove(300, 200);
    int mx = 0, my = 0;
    MouseManager::GetCursorPos(mx, my);
    // The text has no length and runs to the packet's end. The extra byte is half a 16-bit
    // character and must not become part of the text.
    auto help = [](uint32_t serial, const std::u16string& text, bool oddByte) {
        PacketWriter w(0xB7);
        w.u32(serial).utf16be(text);
        if (oddByte) w.u8(0x41);
        return w.finish();
    };
    struct Case {
        const char* what;
        uint8_t enabled, keep, anchor;
        int popups;
        int x, y;
    };
    const Case cases[] = {
        {"popup help off", 0, 0, 0, 0, 0, 0},
        {"centred on the pointer", 1, 0, 0, 1, mx - 80, my - 50},
        {"its corner at the pointer", 1, 0, 1, 1, mx, my},
    };
    for (const Case& c : cases) {
        PopupHelp.enabled = c.enabled;
        PopupHelp.persistent = c.keep;
        PopupHelp.sticky = c.anchor;
        // Older notes are dropped here so that the count below belongs to this packet. The
        // language step is expected once in every row, even with popup help switched off.
        notes();
        handle(help(GUARD, u"A guard", true));
        EXPECT_EQ(count(notes(), "InitLanguageFlag"), 1) << c.what;
        const std::vector<CUnicodeTextGump*> open = windows<CUnicodeTextGump>();
        ASSERT_EQ(int(open.size()), c.popups) << c.what;
        if (!c.popups) continue;
        EXPECT_EQ(open[0]->text, u"A guard") << c.what << ": the odd last byte is ignored";
        EXPECT_EQ(open[0]->serial, GUARD);
        EXPECT_TRUE(CGumpManager::helpTextGump.is(open[0]));
        EXPECT_EQ(open[0]->x, c.x) << c.what;
        EXPECT_EQ(open[0]->y, c.y) << c.what;
        open[0]->Close();
    }
    // Without the keep flag a second text replaces the first; with it the first stays.
    PopupHelp.persistent = 0;
    // The two texts belong to different objects, so this shows that one popup is allowed in all,
    // not one for each object.
    handle(help(GUARD, u"one", false));
    handle(help(PLAYER, u"two", false));
    ASSERT_EQ(windows<CUnicodeTextGump>().size(), 1u);
    EXPECT_EQ(windows<CUnicodeTextGump>()[0]->text, u"two");
    PopupHelp.persistent = 1;
    handle(help(GUARD, u"three", false));
    ASSERT_EQ(windows<CUnicodeTextGump>().size(), 1u);
    EXPECT_EQ(windows<CUnicodeTextGump>()[0]->text, u"two");
    // An unknown object shows nothing and starts no language step.
    windows<CUnicodeTextGump>()[0]->Close();
    notes();
    handle(help(UNKNOWN, u"x", false));
    EXPECT_TRUE(windows<CUnicodeTextGump>().empty());
    EXPECT_EQ(count(notes(), "InitLanguageFlag"), 0);
    // The flag is global and the fixture does not reset it, so the test puts it back itself.
    SetLanguageFlagDone(false);
}

Bytes tip(uint8_t kind, uint32_t number, const std::string& text) {
    return PacketWriter(0xA6).u8(kind).u32(number).u16(uint16_t(text.size())).raw(text.data(), text.size()).finish();
}

TEST_F(WindowPacketsTest, TipsCutIntoLinesAndRememberTheirNumber) {
    std::string many;
    // One piece more than the 100 lines a tip may have, so that "t99" must be the last line and
    // "t100" must be dropped.
    for (int i = 0; i < 101; ++i) many += "t" + std::to_string(i) + "\r";
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> lines;
    };
    // A line has two limits, 214 pixels and 79 bytes. Twenty letters are 120 pixels, and with the
    // blank and twenty more they come to 246, so the text breaks at the blank. A hundred dots are
    // 100 pixels and fit, but they are cut after 79 bytes.
    const Case cases[] = {
        {"a CR b", "a\rb", {"a", "b"}},
        {"one byte gives no line", "a", {}},
        {"a piece wider than 214 pixels wraps at its blank",
         std::string(20, 'x') + " " + std::string(20, 'y'),
         {std::string(20, 'x'), std::string(20, 'y')}},
        {"a glyph wider than the line takes a line of its own", "WWa", {"W", "W", "a"}},
        {"a piece over 79 bytes that fits the width goes on in the next line", std::string(100, '.') + "\rz",
         {std::string(79, '.'), std::string(21, '.'), "z"}},
        {"empty pieces are empty lines", "a\r\rb", {"a", "", "b"}},
    };
    for (const Case& c : cases) {
        handle(tip(2, 1, c.text));
        CTipsGump* tips = only<CTipsGump>();
        ASSERT_NE(tips, nullptr) << c.what;
        EXPECT_EQ(tips->lines, c.lines) << c.what;
        EXPECT_FALSE(tips->tipFlag);
        EXPECT_EQ(tips->x, 20) << "a notice stands at (20, 20) wherever it is asked for";
        EXPECT_EQ(tips->y, 20);
        tips->Close();
    }
    handle(tip(0, 7, many));
    CTipsGump* tips = only<CTipsGump>();
    ASSERT_NE(tips, nullptr);
    ASSERT_EQ(tips->lines.size(), 100u) << "100 lines at most";
    EXPECT_EQ(tips->lines[99], "t99");
    EXPECT_TRUE(tips->tipFlag) << "kind 0";
    // The number of a tip is kept in two places that must agree: the settings in memory and the
    // stored directive, which is read back as text.
    EXPECT_EQ(Config.lastTip, 7);
    char value[16] = {};
    ASSERT_TRUE(getKVCfgDirective(CFG_LastTip, value, sizeof value));
    EXPECT_STREQ(value, "7");
    tips->Close();

    handle(tip(1, 0xFFFFFFFE, "notice\rtext"));
    EXPECT_EQ(topLevelCount(), 0) << "a notice opens no window";
    // The number is kept as a signed value, so 0xFFFFFFFE becomes -2 both in memory and in the
    // stored text. For this kind the number is taken and the text is not shown.
    EXPECT_EQ(Config.currentVer, -2);
    ASSERT_TRUE(getKVCfgDirective(CFG_CurrentVer, value, sizeof value));
    EXPECT_STREQ(value, "-2");

    // The large-screen layout puts it beside the game view on a large screen.
    CApp::largeScreenLayout = true;
    GraphicManager::screenWidth = 1024;
    GraphicManager::screenHeight = 768;
    handle(tip(0, 0, "ab"));
    tips = only<CTipsGump>();
    ASSERT_NE(tips, nullptr);
    EXPECT_TRUE(tips->x != 450 || tips->y != 500) << "moved out of the game area";
    // Either place is accepted: 5 pixels to the right of the game view, or below it. In the second
    // case the tip may have been lifted to stay on the screen, so it may begin up to its own
    // height above the usual place.
    EXPECT_TRUE(tips->x == GraphicManager::getGameplayWindowPixelWidth() + 5 ||
                tips->y >= GraphicManager::getGameplayWindowPixelHeight() + 5 - tips->height);
    EXPECT_LE(tips->y + tips->height, 768) << "kept on the screen";
}

TEST_F(WindowPacketsTest, TextQueriesCarryEveryField) {
    // The first text is counted with its 0 byte, the second is counted without one and stands at
    // the very end. A reader that looked for a closing 0 there would run out of the packet.
    handle(PacketWriter(0xAB)
               .u32(0x40000500)
               .u16(3)
               .u16(6)
               .raw("Name?", 5)
               .u8(0)
               .u8(1)
               .u8(2)
               .u32(30)
               .u16(9)
               .raw("Your name", 9)
               .finish());
    CStringQueryGump* q = only<CStringQueryGump>();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->serial, 0x40000500u);
    EXPECT_EQ(q->parentId, 3);
    EXPECT_EQ(q->text, "Name?");
    EXPECT_EQ(q->cancel, 1);
    EXPECT_EQ(q->style, 2);
    EXPECT_EQ(q->maxLength, 30u);
    EXPECT_EQ(q->description, "Your name") << "ended by the packet's end";
}

TEST_F(WindowPacketsTest, PaperdollsOpenOncePerMobileAtTheScreensRightEdge) {
    // The title is a fixed field of 60 bytes, so the flags byte after it is found at the same
    // offset for every title.
    auto doll = [](uint32_t serial, const std::string& title) {
        return PacketWriter(0x88).u32(serial).ascii(title, 60).u8(1).finish();
    };
    handle(doll(BOOK, "an item"));
    EXPECT_EQ(topLevelCount(), 0) << "an item opens nothing";
    handle(doll(UNKNOWN, "nobody"));
    EXPECT_EQ(topLevelCount(), 0);

    handle(doll(PLAYER, "Lord Me"));
    CPaperdollGump* own = only<CPaperdollGump>();
    ASSERT_NE(own, nullptr);
    // The place and the size come from different arts: x is worked out from the width of art 10 or
    // 11, while the window itself has the size of art 2000.
    EXPECT_EQ(own->x, GraphicManager::screenWidth - PLAYER_DOLL_W) << "art 10 for the player";
    EXPECT_EQ(own->y, 0);
    EXPECT_EQ(own->width, PLAYER_DOLL_W) << "every paperdoll is art 2000's size";
    EXPECT_EQ(own->height, PLAYER_DOLL_H);
    EXPECT_EQ(own->title, "Lord Me");
    EXPECT_EQ(own->flags, 1);
    EXPECT_EQ(own->owner(), player);

    // Sixty letters fill the whole field and leave no room for a 0 byte, so the end of the title
    // has to come from the limit and not from the data.
    handle(doll(GUARD, std::string(60, 'g')));
    std::vector<CPaperdollGump*> dolls = windows<CPaperdollGump>();
    ASSERT_EQ(dolls.size(), 2u);
    EXPECT_EQ(dolls[0]->x, GraphicManager::screenWidth - OTHER_DOLL_W) << "art 11 for another mobile";
    EXPECT_EQ(dolls[0]->title, std::string(59, 'g')) << "a title is cut at 59 characters";

    // A minimised paperdoll is restored and raised, not opened twice.
    own->Minimize();
    ASSERT_TRUE(own->minimised);
    handle(doll(PLAYER, "Lord Me"));
    EXPECT_EQ(windows<CPaperdollGump>().size(), 2u);
    EXPECT_FALSE(own->minimised);
    // The guard's paperdoll was opened later and stood in front, so finding the player's one at
    // the front shows that it was raised.
    EXPECT_EQ(CGumpManager::Front(), own);

    // After a default desktop the next one goes beside the game view, once.
    dolls[0]->Close();
    // The flag works once: the next paperdoll opened uses it and must clear it. The guard's window
    // is closed first, because a mobile whose paperdoll is open has it raised and gets no new one.
    CGumpManager::placeBesideView = true;
    handle(doll(GUARD, "g"));
    CPaperdollGump* beside = windows<CPaperdollGump>()[0];
    EXPECT_FALSE(CGumpManager::placeBesideView);
    EXPECT_TRUE(beside->x == GraphicManager::getGameplayWindowPixelWidth() + 5 ||
                beside->y == GraphicManager::getGameplayWindowPixelHeight() + 5);
}

TEST_F(WindowPacketsTest, SecureTradeOpensClosesAndChecks) {
    constexpr uint32_t MINE = 0x40000600, THEIRS = 0x40000601;
    // Just the player's side of the trade exists in the store. The partner's container is left out
    // on purpose, so the test covers a serial that cannot be resolved.
    auto* mine = new CContainerObj(MINE, 0x1E5E, 0, true);
    mine->PlaceInWorld(PackXY(106, 100), 0);
    auto trade = [](uint8_t action, uint32_t serial, uint32_t a, uint32_t b, bool name) {
        PacketWriter p(0x6F);
        // The last byte says whether a name follows. Without it the packet ends there, and the
        // window must show an empty partner name.
        p.u8(action).u32(serial).u32(a).u32(b).u8(name ? 1 : 0);
        if (name) p.raw("Guard", 5).u8(0);
        return p.finish();
    };
    handle(trade(0, BOOK, MINE, THEIRS, true));
    EXPECT_TRUE(windows<CTradeGump>().empty()) << "the partner must be a mobile";
    handle(trade(0, GUARD, MINE, THEIRS, true));
    CTradeGump* t = only<CTradeGump>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->owner(), guard);
    EXPECT_EQ(t->ownSerial(), MINE);
    EXPECT_EQ(t->partnerContainer(), nullptr) << "no such container";
    EXPECT_STREQ(t->partnerName, "Guard");
    EXPECT_TRUE(sent().empty());
    // Action 2 finds the trade by the player's container. The two values after it are the check
    // marks, the player's first and the partner's second.
    handle(trade(2, MINE, 1, 0, false));
    ASSERT_NE(t->ownBox(), nullptr);
    EXPECT_EQ(t->ownBox()->checked, 1);
    EXPECT_EQ(t->partnerBox()->checked, 0);
    handle(trade(1, THEIRS, 0, 0, false));
    EXPECT_TRUE(t->IsOpen()) << "an unknown container closes nothing";
    handle(trade(1, MINE, 0, 0, false));
    EXPECT_FALSE(t->IsOpen());
    handle(trade(0, GUARD, MINE, THEIRS, false));
    t = only<CTradeGump>();
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->partnerName, "");
}

// The bytes on the client's connection.
TEST_F(WindowPacketsTest, AnIgnoredPartnersTradeIsCancelledWithOnePacket) {
    // The entry has the partner's name and serial. The trade below names containers that are not
    // in the store, yet the cancel must still go out with the first container's serial copied from
    // the packet.
    CApp::ignoreList.push_back({"Guard", GUARD});
    handle(PacketWriter(0x6F).u8(0).u32(GUARD).u32(0x40000600).u32(0x40000601).u8(1).raw("Guard", 6).finish());
    EXPECT_EQ(topLevelCount(), 0);
    const std::vector<Bytes> out = sent();
    ASSERT_EQ(out.size(), 1u);
    // The answer is 0x11 = 17 bytes long: id, length, action 1, the container's serial and nine 0
    // bytes, or 1 + 2 + 1 + 4 + 9.
    EXPECT_EQ(out[0], (Bytes{0x6F, 0x00, 0x11, 0x01, 0x40, 0x00, 0x06, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(WindowPacketsTest, PromptsAreAnsweredByTheNextLine) {
    DisplayOptions::setUnicodeSpeech(false);
    CApp::inputWindow = new CInputWindow;
    CInputWindow& line = *CApp::inputWindow;
    handle(PacketWriter(0x9A).u32(0x40000700).u32(1).u32(0).raw("Name?", 5).u8(0).finish());
    EXPECT_TRUE(line.promptPending);
    EXPECT_FALSE(line.unicodePrompt);
    // The line is typed one character at a time, and the carriage return sends it. The answer
    // repeats the prompt's serial and number and has 1 where the question had 0. Once sent, the
    // prompt is no longer pending, so a further line is not taken as a second answer.
    for (char16_t c : std::u16string(u"Rex\r")) line.OnChar(c);
    std::vector<Bytes> out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], PacketWriter(0x9A).u32(0x40000700).u32(1).u32(1).raw("Rex", 3).u8(0).finish());
    EXPECT_FALSE(line.promptPending);

    handle(PacketWriter(0xC2).u32(0x40000701).u32(2).u32(0).u32(0).utf16be(u"Name?").finish());
    EXPECT_TRUE(line.promptPending);
    EXPECT_TRUE(line.unicodePrompt);
    for (char16_t c : std::u16string(u"Ab\r")) line.OnChar(c);
    out = sent();
    ASSERT_EQ(out.size(), 1u);
    // The fixed part is built first, then the language code is added as exactly four bytes, filled
    // up with 0, and then the text with its low byte first, the reverse of the prompt's own text.
    // The length written by finish() is too small by then, so bytes 1 and 2 are set again: 15 + 4
    // + 4 = 23.
    Bytes expected = PacketWriter(0xC2).u32(0x40000701).u32(2).u32(1).finish();
    const char* language = LanguageTranslationServer::getUserLanguageCode();
    for (int i = 0; i < 4; ++i) expected.push_back(uint8_t(language && std::strlen(language) > size_t(i) ? language[i] : 0));
    for (uint8_t b : {uint8_t('A'), uint8_t(0), uint8_t('b'), uint8_t(0)}) expected.push_back(b);
    expected[1] = uint8_t(expected.size() >> 8), expected[2] = uint8_t(expected.size());
    EXPECT_EQ(out[0], expected) << "the language code and the 16-bit text";
    EXPECT_FALSE(line.promptPending);

    // A prompt whose fixed fields are cut is dropped.
    handle(PacketWriter(0x9A).u32(0x40000702).u32(3).finish());
    // The third number is missing, so the prompt must not be accepted with a made-up value: the
    // input line stays an ordinary one.
    EXPECT_FALSE(line.promptPending);
}

TEST_F(WindowPacketsTest, WebPagesGoToTheBrowserOnlyForWebAddresses) {
    kvtest::TempDir empty;
    kvtest::EnvScope path;
    // An empty folder as the search path means that no browser can be found, so the test starts no
    // program. The failure message then serves as the sign that opening was attempted. The refused
    // address has to come first, while no message is showing yet.
    path.set("PATH", empty.path());
    handle(PacketWriter(0xA5).raw("file:///etc/passwd", 18).u8(0).finish());
    EXPECT_EQ(CGumpManager::OpenWaitingGumpText(), nullptr) << "refused: no opener is tried";
    handle(PacketWriter(0xA5).raw("https://kestravel.invalid/news", 30).u8(0).raw("junk", 4).finish());
    ASSERT_NE(CGumpManager::OpenWaitingGumpText(), nullptr) << "the opener was tried and is missing";
    EXPECT_STREQ(CGumpManager::OpenWaitingGumpText(), "Web browser not found!");
}

// Every packet of the tables above, cut at every length: nothing is read past the cut (the
// sanitizers watch each cut in a heap copy of exactly its size) and the store stays whole.
TEST_F(WindowPacketsTest, EveryPacketCutAtEveryOffsetIsReadSafely) {
    // Some of the packets are prompts, which are kept by the input line, so it must exist before
    // the cuts begin.
    CApp::inputWindow = new CInputWindow;
    kvtest::TempDir noOpener;
    kvtest::EnvScope path;
    path.set("PATH", noOpener.path());
    PacketWriter pages(0x66);
    pages.u32(BOOK).u16(2);
    // The inner call runs first and returns the same packet, so page 1 is written before page 2.
    page(page(pages, 1, {"ab", "cd"}), 2, {"ef"});
    PacketWriter body(0x71);
    body.u8(2).u32(BOARD).u32(MESSAGE);
    texts(body, "Ann", "Wolves", "Day 3").u16(7).u16(8).u8(1).u16(1).u16(2).u8(2).u8(2).raw("ab", 2).u8(1).raw("c", 1);
    PacketWriter summary(0x71);
    summary.u8(1).u32(BOARD).u32(MESSAGE).u32(0);
    texts(summary, "Ann", "Wolves", "Day 3");
    const std::vector<Bytes> packets = {
        PacketWriter(0x88).u32(PLAYER).ascii("Me", 60).u8(1).finish(),
        courseMap(MAP, 5021),
        PacketWriter(0x56).u32(MAP).u8(1).u8(0).u16(1).u16(2).finish(),
        bookHeader(BOOK, 1, "T", "A"),
        pages.finish(),
        PacketWriter(0x71).u8(0).u32(BOARD).raw("Board", 5).finish(),
        summary.finish(),
        body.finish(),
        PacketWriter(0x74).u32(BOARD).u8(1).u32(15).u8(3).raw("Ab", 3).finish(),
        PacketWriter(0x9E).u32(GUARD).u16(1).u32(1).u16(2).u16(3).u16(4).u16(5).u16(2).raw("ab", 2).finish(),
        PacketWriter(0x3B).u32(GUARD).u8(1).finish(),
        PacketWriter(0x7C).u32(1).u16(2).u8(2).raw("ab", 2).u8(1).u16(0x0EED).u16(0).u8(2).raw("cd", 2).finish(),
        PacketWriter(0x9A).u32(1).u32(2).u32(0).raw("ab", 2).finish(),
        PacketWriter(0xC2).u32(1).u32(2).u32(0).u32(0).utf16be(u"ab").finish(),
        PacketWriter(0xA5).raw("https://a.invalid/", 18).finish(),
        tip(0, 1, "a\rbb cc"),
        PacketWriter(0xAB).u32(1).u16(2).u16(2).raw("ab", 2).u8(1).u8(1).u32(9).u16(2).raw("cd", 2).finish(),
        PacketWriter(0xB0).u32(1).u32(2).u32(3).u32(4).u16(2).raw("ab", 2).u16(1).u16(1).utf16be(u"c").finish(),
        PacketWriter(0x6F).u8(0).u32(GUARD).u32(1).u32(2).u8(1).raw("Guard", 5).finish(),
        PacketWriter(0xB7).u32(GUARD).utf16be(u"help").finish(),
    };
    for (const Bytes& whole : packets) {
        // The shortest cut is one byte, since the id is needed to choose the handler. The last
        // round is the whole packet, so the uncut form is run as well.
        for (size_t n = 1; n <= whole.size(); ++n) {
            SCOPED_TRACE(testing::Message() << "packet " << std::hex << int(whole[0]) << std::dec << " cut to " << n);
            // The copy has exactly n bytes on the heap. A read of even one byte past the cut then
            // leaves the allocation and is reported, whereas a cut inside the original vector
            // would go unnoticed.
            std::unique_ptr<uint8_t[]> copy(new uint8_t[n]);
            std::copy(whole.begin(), whole.begin() + long(n), copy.get());
            // Packets of variable length carry their length in bytes 1 and 2, and it is set to the
            // cut: n = 40 gives 0 and 40. Fixed-length packets have data there and are left alone,
            // and with fewer than 3 bytes there is no room for a length.
            if (n >= 3 && shard::packetLength(whole[0]) < 0) copy[1] = uint8_t(n >> 8), copy[2] = uint8_t(n);
            PacketView view(copy.get(), n);
            FindPacketHandler(whole[0])(view);
            // Closing a window retires it, and the second call frees the memory. Each cut thus
            // starts with no windows, and the store check that follows looks for links left behind
            // by windows that no longer exist.
            CGumpManager::CloseAllGumps();
            CGumpManager::FreeRetired();
            ASSERT_EQ(kvtest::StoreFault(), "");
        }
    }
}

}  // namespace
