// The bulletin board windows headless on the real gump manager, object store and a real
// connection: the message request on a double click and none while one is pending (until the
// body comes or the board closes), the post and remove packets as bytes, the sub-command 4 of a
// message entering an open board, the box's single click after the double-click time, the
// message window's labels, its remove and reply buttons, the grip's limits and the children it
// moves, and the board and message windows as drawn (PNG under the work folder).
#include "windows/BulletinBoard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/hue.h"
#include "app/multcli.h"
#include "frontend/WindowCallbacks.h"
#include "gumps/Controls.h"
#include "gumps/FontManager.h"
#include "gumps/InputControls.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketHandlers.h"
#include "net/PacketManager.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "support/FontFileWriter.h"
#include "support/GumpFixture.h"
#include "support/HueFileWriter.h"
#include "support/ReviewPng.h"
#include "support/ShardCodec.h"
#include "world/BackBuffer.h"
#include "world/GraphicManager.h"
#include "world/WorldLinks.h"
#include "world/objects.h"

namespace {

using shard::Bytes;
using shard::PacketWriter;

// SetUp gives PLAYER to the player and puts M1 to M3 into the board's container. Tests needing
// more messages take other serials, such as 0x40000120, because SetUp has already used these
// three.
constexpr uint32_t PLAYER = 0x10;
constexpr uint32_t BOARD = 0x40000100;
constexpr uint32_t M1 = 0x40000101, M2 = 0x40000102, M3 = 0x40000103;
// Each glyph but the blank is a solid block, so a drawn text of n letters covers exactly n * 6 *
// 10 pixels. The drawing tests count on this: "Ann" must give 180.
constexpr int GLYPH_W = 6, GLYPH_H = 10;
constexpr uint16_t INK = 0x7FFF;
constexpr int32_t SCREEN_W = 640, SCREEN_H = 480;
// The text hue 902 and the caret and entry hue 8 draw colours from these bases up.
constexpr uint16_t TEXT_BASE = 0x2000, CARET_BASE = 0x3000;

// Hue numbers count from one while the records count from zero, so hue 902 is record 901 and hue 8
// is record 7. The vector has to hold 902 records to reach the text hue.
void loadHues() {
    std::vector<kvtest::HueRecord> hues(902);
    hues[901] = kvtest::MakeCountingHue(TEXT_BASE, "text");
    hues[7] = kvtest::MakeCountingHue(CARET_BASE, "caret");
    const std::string file = kvtest::MakeHueFile(hues);
    HueManager::LoadFromBytes(reinterpret_cast<const uint8_t*>(file.data()), file.size());
}

// The 224 glyphs cover codes 32 to 255, stored at code - 32. The blank keeps its size but has no
// ink, so it advances the text without adding to a pixel count. Only fonts 2, 6 and 9 get these
// glyphs.
std::string fonts() {
    std::vector<kvtest::FontPatchGlyph> glyphs(224);
    for (int code = 32; code < 256; ++code) {
        kvtest::FontPatchGlyph& g = glyphs[size_t(code - 32)];
        g.width = GLYPH_W;
        g.height = GLYPH_H;
        g.pixels.assign(size_t(g.width) * g.height, code == ' ' ? 0 : INK);
    }
    kvtest::FontsMulWriter w;
    for (int font : {2, 6, 9}) w.setFont(font, glyphs);
    return w.bytes();
}

// Bytes from hex digits (blanks ignored).
Bytes hex(const char* digits) {
    Bytes out;
    std::string d;
    for (const char* p = digits; *p; ++p)
        if (*p != ' ') d += *p;
    // Digits are taken in pairs after the blanks are gone, so "71 000C" gives 71, 00, 0C. The i +
    // 1 bound leaves out a last digit that has no partner.
    for (size_t i = 0; i + 1 < d.size(); i += 2) out.push_back(uint8_t(std::stoi(d.substr(i, 2), nullptr, 16)));
    return out;
}
// The closing zero is part of the text in the post packet, and the length byte before it counts
// it: "Wolves" goes out as 07 and seven bytes.
Bytes zText(const std::string& s) {
    Bytes out(s.begin(), s.end());
    out.push_back(0);
    return out;
}
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The first byte picks the handler, so the tests go through the same handler table as a received
// packet. The bytes must not be empty.
void handle(const Bytes& bytes) {
    PacketView view(bytes.data(), bytes.size());
    FindPacketHandler(bytes[0])(view);
}

// A 0x71 message body: three texts, the unread values, the lines.
Bytes messageBody(uint32_t message, const std::string& author, const std::string& subject,
                  const std::vector<std::string>& lines) {
    PacketWriter w(0x71);
    w.u8(2).u32(BOARD).u32(message);
    // The third text, which the message window takes as its time, repeats the subject. Each length
    // is one byte and counts no closing zero, so a text may have at most 255 characters here.
    for (const std::string* t : {&author, &subject, &subject}) w.u8(uint8_t(t->size())).raw(t->data(), t->size());
    w.u16(0).u16(0).u8(0).u8(uint8_t(lines.size()));
    for (const std::string& l : lines) w.u8(uint8_t(l.size())).raw(l.data(), l.size());
    return w.finish();
}

// Collects the open windows of one type from front to back. A newly opened window is in front, so
// tests take it as element 0; a closed one no longer turns up.
template <typename G>
std::vector<G*> windows() {
    std::vector<G*> out;
    for (CGump* g = CGumpManager::Front(); g; g = g->next)
        if (auto* w = dynamic_cast<G*>(g)) out.push_back(w);
    return out;
}

struct Screen {
    std::vector<uint16_t> pixels;
    // Rows are SCREEN_W pixels apart and nothing checks the range, so x and y must lie on the
    // screen.
    uint16_t at(int32_t x, int32_t y) const { return pixels[size_t(y) * SCREEN_W + size_t(x)]; }
    // The pixels in a rectangle (right and bottom excluded) drawn in a hue of 32 colours from
    // base, or in the font's own white for base 0.
    int ink(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t base) const {
        int n = 0;
        for (int32_t y = y1; y < y2; ++y)
            for (int32_t x = x1; x < x2; ++x) {
                const uint16_t p = at(x, y);
                // The range is half open: for TEXT_BASE it accepts 0x2000 to 0x201F. A counting
                // hue gives a pixel some colour of that range depending on its shade, so one exact
                // colour would not do.
                n += base ? (p >= base && p < base + 32) : p == INK;
            }
        return n;
    }
};

// Clears the buffer first, so a pixel left by an earlier test cannot be counted, then draws the
// windows over black.
Screen drawScreen(const char* png) {
    uint16_t* screen = BackBuffer::pixels();
    std::fill(screen, screen + BackBuffer::size(), uint16_t(0));
    CGumpManager::DrawAllGumps(KVRect{0, 0, SCREEN_W, SCREEN_H}, 0);
    kvtest::writeReviewPng555(png, screen, SCREEN_W, SCREEN_H, SCREEN_W);
    // The pixels are copied before the second DrawAllGumps call, so the returned picture is that
    // of the first call whatever the second one does to the buffer.
    Screen shot{std::vector<uint16_t>(screen, screen + SCREEN_W * SCREEN_H)};
    CGumpManager::DrawAllGumps(KVRect{}, 1);
    return shot;
}

class BulletinBoardTest : public ::testing::Test {
protected:
    // The world comes first because the windows, objects and links made later work on it. Each art
    // entry is a number with its width and height; a test that reads a pixel of an art or clicks
    // by its size depends on these values.
    void SetUp() override {
        world = std::make_unique<kvtest::GumpWorld>(std::vector<kvtest::GumpWorld::Art>{
            {CBBGump::BOARD_ART, 400, 360},
            {CBBLineGump::HEADER_ART, 14, 12},
            {CBBLineGump::BOX_SIZE_ART, 16, 16},
            {CBBLineGump::FOLDED_ART, 16, 16},
            {CBBLineGump::SHOWN_ART, 16, 16},
            {2080, 264, 40},
            {2081, 250, 30},
            {2082, 250, 30},
            {2083, 264, 30},
            {2084, 16, 16},
            {2085, 16, 16},
            {2088, 14, 14},
            {2091, 200, 4},
            {2094, 20, 12},
            {2101, 10, 2},
            {2179, 70, 14},
            {2180, 50, 20},
            {2181, 50, 20},
            {2182, 50, 20}});
        const std::string f = fonts();
        FontManager::LoadFontsFromBytes(reinterpret_cast<const uint8_t*>(f.data()), f.size());
        loadHues();
        kvtest::ObjectWorld::AddPlayer(PLAYER);
        ConnectGumpWorldLinks();
        ConnectPacketWorldLinks();
        // This is the name the message window compares with a message's author to decide on the
        // remove button, and the author it fills in for a new message.
        std::strcpy(CApp::name, "Aldric");
        CApp::gameConnection = new CClientSock;
        board = new CContainerObj(BOARD, 0x1E5E, 0, true);
        board->PlaceInWorld(PackXY(104, 100), 0);
        // The messages go in while no board window is open. With one open, each would send a
        // request, as AMessageEnteringAnOpenBoardIsAskedFor shows.
        for (uint32_t m : {M1, M2, M3}) NewDynamicObj(m, 0x0EB0, 0)->PutInContainer(board, PackXY(0, 0), 0);
        // Both fields are static and outlive a window, so a request left pending by one test would
        // silence the next one.
        CBBMsgGump::requestPending = false;
        CBBMsgGump::requestedReplyTo = 0;
    }
    // The order matters: the windows close while the connection, the links and the object store
    // still exist, and the world goes last.
    void TearDown() override {
        CGumpManager::shutdown();
        delete CApp::gameConnection;
        CApp::gameConnection = nullptr;
        CApp::name[0] = 0;
        ResetWorldLinks();
        world.reset();
    }

    CBBGump* openBoard() {
        auto* b = new CBBGump(board, "Tarnwick Notices");
        b->Attach(nullptr);
        return b;
    }
    static CItemObj* obj(uint32_t serial) { return CObjectManager::FindObject(serial); }
    // Takes the packets queued since the last call and empties the buffer. A call whose result is
    // dropped therefore discards earlier traffic, so that the next comparison sees only what the
    // step under test sent.
    static std::vector<Bytes> sent() {
        std::vector<uint8_t>& b = CApp::gameConnection->sendBuffer;
        std::vector<Bytes> out = shard::splitPackets(b);
        b.clear();
        return out;
    }
    // Passing time alone triggers nothing in a window; a test has to call HandleMouseIdle
    // afterwards for the window to notice it.
    static void advance(uint32_t ms) { kvp::backend().clock().sleepMs(ms); }
    // The clock is not moved between the two clicks, so they fall within the double-click time.
    // The default x of 40 lies to the right of the 16 pixel box, so the clicks do not fold or
    // unfold the thread.
    static void doubleClick(CGump* g, int32_t x = 40, int32_t y = 5) {
        g->HandleLButtonDown(x, y);
        g->HandleLButtonUp(x, y);
        g->HandleLButtonDown(x, y);
        g->HandleLButtonUp(x, y);
    }
    // A message window of a received body.
    static CBBMsgGump* received(uint32_t message, const std::string& author, const std::vector<std::string>& lines) {
        // The window is made by the packet handler and not by the test, then found as the front
        // one. The result is null if no message window is open.
        handle(messageBody(message, author, "Wolves", lines));
        std::vector<CBBMsgGump*> all = windows<CBBMsgGump>();
        return all.empty() ? nullptr : all[0];
    }

    std::unique_ptr<kvtest::GumpWorld> world;
    CContainerObj* board = nullptr;
};

TEST_F(BulletinBoardTest, ADoubleClickAsksOnceUntilTheBodyComesOrTheBoardCloses) {
    CBBGump* b = openBoard();
    b->AddLine(obj(M1), nullptr, "Ann", "Wolves", "Day 3");
    b->AddLine(obj(M2), obj(M1), "Bo", "RE: Wolves", "Day 4");
    // M2 is a reply and starts hidden under the folded M1. ToggleReplies changes only the list,
    // here with a point inside a 16 by 16 box; SyncLines then brings the header windows into line
    // with it.
    ASSERT_TRUE(b->editList().ToggleReplies(M1, 0, 0, 16, 16));
    b->SyncLines();
    sent();

    doubleClick(b->LineOf(M2));
    // The length 000C is 12: one byte of command, two of length, one of sub-command and two
    // serials of four.
    EXPECT_EQ(sent(), (std::vector<Bytes>{hex("71 000C 03 40000100 40000102")}));
    EXPECT_TRUE(CBBMsgGump::requestPending);
    EXPECT_EQ(CBBMsgGump::requestedReplyTo, M1) << "the reply's parent";
    doubleClick(b->LineOf(M1));
    EXPECT_TRUE(sent().empty()) << "one request at a time";

    // The body ends the pending state and the new window takes over requestedReplyTo, which is how
    // it knows its thread.
    CBBMsgGump* w = received(M2, "Bo", {"line"});
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->replyTo, M1);
    EXPECT_FALSE(CBBMsgGump::requestPending);
    // This request stays unanswered on purpose, so that the close below has a pending one to
    // clear.
    doubleClick(b->LineOf(M1));
    EXPECT_EQ(sent(), (std::vector<Bytes>{hex("71 000C 03 40000100 40000101")}));
    EXPECT_EQ(CBBMsgGump::requestedReplyTo, 0u);

    // No answer comes; closing the board lets the next board ask again.
    b->HandleRButtonUp(5, 5);
    EXPECT_FALSE(b->IsOpen());
    EXPECT_FALSE(CBBMsgGump::requestPending);
    EXPECT_EQ(board->containerWindow, 0u);
    EXPECT_EQ(board->contents.head, nullptr) << "the messages are forgotten";
    // A closed window is only retired, which is why b could still be read above. After this call
    // no pointer to a closed window may be used.
    CGumpManager::FreeRetired();
}

TEST_F(BulletinBoardTest, TheThumbAndTheButtonsScrollTheHeaders) {
    CBBGump* b = openBoard();
    std::vector<uint32_t> serials;
    for (uint32_t i = 0; i < 12; ++i) {
        const uint32_t m = 0x40000140 + i;
        NewDynamicObj(m, 0x0EB0, 0)->PutInContainer(board, PackXY(0, 0), 0);
        b->AddLine(obj(m), nullptr, "Ann", "s", "t");
        serials.push_back(m);
    }
    int shown = 0;
    // Twelve headers are added and nine fit, so three stay hidden until the list is scrolled.
    for (uint32_t m : serials) shown += b->LineOf(m)->visible;
    EXPECT_EQ(shown, 9);
    const int32_t thumbTop = b->thumb()->y;
    // Position 5 in a range of 11 puts the sixth header, serials[5], on top, and the headers
    // before it are hidden.
    b->HandleScroll(5, 11, b->thumb());
    EXPECT_EQ(b->TopLine(), b->LineOf(serials[5]));
    EXPECT_EQ(b->LineOf(serials[5])->y, BBHeaderList::LIST_TOP);
    EXPECT_FALSE(b->LineOf(serials[4])->visible);
    EXPECT_EQ(b->thumb()->y, thumbTop) << "a dragged thumb is left where it is";
    // The thumb was still at its first place although the list stood at header 5. Going up to
    // header 4 puts it where the list really is, so it moves down the screen.
    b->ScrollUp();
    EXPECT_EQ(b->TopLine(), b->LineOf(serials[4]));
    EXPECT_GT(b->thumb()->y, thumbTop) << "the buttons place the thumb";
    b->HandleScroll(0, 0, b->thumb());
    EXPECT_EQ(b->TopLine(), b->LineOf(serials[0])) << "a range of 0 is the top";
}

TEST_F(BulletinBoardTest, AMessageEnteringAnOpenBoardIsAskedFor) {
    openBoard();
    // Drops whatever opening the board sent, so only the request for the new message remains.
    sent();
    NewDynamicObj(0x40000120, 0x0EB0, 0)->PutInContainer(board, PackXY(0, 0), 0);
    EXPECT_EQ(sent(), (std::vector<Bytes>{hex("71 000C 04 40000100 40000120")}));
}

TEST_F(BulletinBoardTest, AMessageLeavingTheWorldTakesItsHeader) {
    CBBGump* b = openBoard();
    b->AddLine(obj(M1), nullptr, "Ann", "a", "t");
    b->AddLine(obj(M2), nullptr, "Bo", "b", "t");
    CBBLineGump* second = b->LineOf(M2);
    ASSERT_NE(second, nullptr);
    // The object holds the id of its header window. This tie is what a message's release has to
    // undo, along with the list entry.
    EXPECT_EQ(obj(M1)->window, b->LineOf(M1)->id());
    obj(M1)->Release();
    EXPECT_EQ(b->lineCount(), 1);
    // The remaining header moves up into the first row and becomes the top line, since the
    // released one held both places.
    EXPECT_EQ(second->y, BBHeaderList::LIST_TOP);
    EXPECT_EQ(b->TopLine(), second);
    CGumpManager::FreeRetired();
}

TEST_F(BulletinBoardTest, AClickOnTheBoxUnfoldsAndAPressHeldPastTheDoubleClickTimeDoesNot) {
    CBBGump* b = openBoard();
    b->AddLine(obj(M1), nullptr, "Ann", "a", "t");
    b->AddLine(obj(M2), obj(M1), "Bo", "b", "t");
    b->AddLine(obj(M3), nullptr, "Cy", "c", "t");
    CBBLineGump* top = b->LineOf(M1);
    EXPECT_EQ(top->replyState(), 0);
    EXPECT_FALSE(b->LineOf(M2)->visible);
    // Rows are 18 pixels high and a folded reply takes none, so M3 sits in the second row. Once M2
    // is shown it moves to the third, at 36.
    EXPECT_EQ(b->LineOf(M3)->y, BBHeaderList::LIST_TOP + 18);
    const uint32_t dct = kvp::backend().clock().doubleClickTimeMs();

    // Held past the double-click time: a drag of the board, no click.
    top->HandleLButtonDown(5, 5);
    advance(dct + 1);
    // The idle call marks the press as held too long; the release that follows then leaves the
    // thread folded, even though it is inside the box.
    top->HandleMouseIdle();
    EXPECT_EQ(top->heldPastDoubleClick, 1);
    top->HandleLButtonUp(5, 5);
    EXPECT_EQ(top->replyState(), 0);

    // A click on the header's text: the settled click falls outside the box.
    top->HandleLButtonDown(60, 5);
    top->HandleLButtonUp(60, 5);
    advance(dct + 1);
    top->HandleMouseIdle();
    EXPECT_EQ(top->replyState(), 0);
    EXPECT_EQ(top->clickState, 0);

    // Neither the clock nor an idle call comes between this release and the check: the box acts on
    // the release itself.
    top->HandleLButtonDown(5, 5);
    top->HandleLButtonUp(5, 5);
    EXPECT_EQ(top->replyState(), 1);
    EXPECT_TRUE(b->LineOf(M2)->visible);
    EXPECT_EQ(b->LineOf(M2)->x, BBHeaderList::LIST_LEFT + 20) << "a reply is indented";
    EXPECT_EQ(b->LineOf(M3)->y, BBHeaderList::LIST_TOP + 36);
    // Unfolding works on headers the board already has, so nothing is asked of the server.
    EXPECT_TRUE(sent().empty());
}

TEST_F(BulletinBoardTest, PostAndRemoveAsBytes) {
    CBBGump* b = openBoard();
    b->AddLine(obj(M1), nullptr, "Aldric", "Mine", "t");
    sent();
    // A parent of 0 makes this a new thread, and it goes out as the zero serial in the post
    // packet.
    CBBMsgGump* compose = b->OpenPostGump(0, "");
    ASSERT_NE(compose, nullptr);
    ASSERT_NE(compose->subjectEntry(), nullptr);
    EXPECT_STREQ(compose->author, "Aldric");
    EXPECT_STREQ(compose->time, "Date/Time");
    EXPECT_EQ(board->secondWindow, compose->id());
    compose->subjectEntry()->SetText("Wolves");
    // The point lies in the body text, which starts at y 120. The click gives the window the
    // keyboard, without which the keys below would be ignored.
    compose->HandleLButtonDown(40, 125);
    EXPECT_TRUE(compose->HasKeyboard());
    for (char c : std::string("Hi all")) compose->HandleKey(uint8_t(c));
    // Key 13 starts a second line, so the packet carries a line count of 02 and each line as its
    // own text.
    compose->HandleKey(13);
    for (char c : std::string("Bye")) compose->HandleKey(uint8_t(c));
    compose->Post();
    EXPECT_FALSE(compose->IsOpen());
    EXPECT_EQ(board->secondWindow, 0u);
    // The length 0022 is 34: 12 bytes up to the parent serial, 8 for the subject with its length,
    // 1 for the line count, 8 for "Hi all" and 5 for "Bye".
    EXPECT_EQ(sent(), (std::vector<Bytes>{cat({hex("71 0022 05 40000100 00000000 07"), zText("Wolves"), hex("02 07"),
                                               zText("Hi all"), hex("04"), zText("Bye")})}));

    CBBMsgGump* own = received(M1, "Aldric", {"mine"});
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own->removeButton(), nullptr);
    // The button's callback is called directly, so this checks the packet and not the button's
    // mouse handling.
    own->removeButton()->callback();
    EXPECT_EQ(sent(), (std::vector<Bytes>{hex("71 000C 06 40000100 40000101")}));
    CGumpManager::FreeRetired();
}

TEST_F(BulletinBoardTest, TheRemoveButtonOnlyOnTheOwnMessageWithoutReplies) {
    CBBGump* b = openBoard();
    b->AddLine(obj(M1), nullptr, "Aldric", "Mine", "t");
    b->AddLine(obj(M2), nullptr, "Ann", "Hers", "t");
    struct Case {
        uint32_t message;
        const char* author;
        bool remove;
    };
    // The comparison is case-sensitive, and it uses the author in the received body: the second
    // case is the same message M1 with only the letter case changed.
    const Case cases[] = {{M1, "Aldric", true}, {M1, "aldric", false}, {M2, "Ann", false}};
    for (const Case& c : cases) {
        CBBMsgGump* w = received(c.message, c.author, {});
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->removeButton() != nullptr, c.remove) << c.author;
        EXPECT_NE(w->actionButton(), nullptr) << "the reply button";
        w->Close();
    }
    CBBMsgGump* mine = received(M1, "Aldric", {});
    ASSERT_NE(mine->removeButton(), nullptr);
    // The window of M1 is already open here, so adding a reply's header to the board must reach
    // that window. The later reopening checks the same rule when the window is made.
    b->AddLine(obj(M3), obj(M1), "Ann", "RE: Mine", "t");
    EXPECT_EQ(mine->removeButton(), nullptr) << "the first reply takes it away";
    mine->Close();
    mine = received(M1, "Aldric", {});
    EXPECT_EQ(mine->removeButton(), nullptr) << "a message with a reply has none";
    CGumpManager::FreeRetired();
}

TEST_F(BulletinBoardTest, RepliesAttachToTheTopLevelMessage) {
    CBBGump* b = openBoard();
    b->AddLine(obj(M1), nullptr, "Ann", "Wolves", "t");
    b->AddLine(obj(M2), obj(M1), "Bo", "RE: Wolves", "t");
    // Stands in for the double click that would have recorded the parent, and must be set before
    // the body is received.
    CBBMsgGump::requestedReplyTo = M1;
    CBBMsgGump* reply = received(M2, "Bo", {});
    ASSERT_NE(reply, nullptr);
    reply->Reply();
    std::vector<CBBMsgGump*> all = windows<CBBMsgGump>();
    ASSERT_EQ(all.size(), 2u);
    // The compose window opened last and so is in front; the message it answers is the second one.
    CBBMsgGump* compose = all[0];
    EXPECT_TRUE(compose->compose);
    EXPECT_EQ(compose->replyTo, M1) << "a reply to a reply answers the thread's message";
    EXPECT_STREQ(compose->subjectEntry()->GetText(), "RE: Wolves");
    compose->Close();

    // With no parent recorded the message is itself the top of its thread, so the reply takes the
    // message's own serial, M1.
    CBBMsgGump::requestedReplyTo = 0;
    CBBMsgGump* top = received(M1, "Ann", {});
    top->Reply();
    ASSERT_EQ(windows<CBBMsgGump>().size(), 3u) << "both messages and the reply";
    // The list is built anew on each call, so element 0 is the newest compose window and not the
    // one closed above.
    EXPECT_EQ(windows<CBBMsgGump>()[0]->replyTo, M1);
    windows<CBBMsgGump>()[0]->Close();

    CGumpManager::FreeRetired();
}

TEST_F(BulletinBoardTest, ReplyDoesNothingWithoutTheBoard) {
    CBBMsgGump* w = received(M1, "Ann", {"x"});
    ASSERT_NE(w, nullptr);
    // The message window can exist without a board window, since a body only needs the packet.
    // Reply looks for the board's window and opens nothing when there is none.
    ASSERT_EQ(CBBGump::Of(board), nullptr);
    w->Reply();
    EXPECT_EQ(windows<CBBMsgGump>().size(), 1u);
}

TEST_F(BulletinBoardTest, ReceivedTextsAreCutToTheirFields) {
    const std::string longer(120, 'a');
    CBBMsgGump* w = received(M1, longer, {longer});
    ASSERT_NE(w, nullptr);
    // A text of 120 letters is cut to what each field holds, while the subject "Wolves" is short
    // enough to stay whole. The board's header line has limits of its own, checked below with the
    // same text for all three fields.
    EXPECT_EQ(std::strlen(w->author), 29u);
    EXPECT_EQ(std::strlen(w->subject), 6u);
    EXPECT_EQ(w->body.Line(0).size(), 80u);
    CBBGump* b = openBoard();
    b->AddLine(obj(M2), nullptr, longer.c_str(), longer.c_str(), longer.c_str());
    CBBLineGump* line = b->LineOf(M2);
    EXPECT_EQ(line->author.size(), 29u);
    EXPECT_EQ(line->subject.size(), 79u);
    EXPECT_EQ(line->time.size(), 39u);
}

TEST_F(BulletinBoardTest, TheGripsLimitsAndTheChildrenItMoves) {
    CBBMsgGump* w = received(M1, "Ann", {"x"});
    ASSERT_NE(w, nullptr);
    CResizeGump* grip = TallVerticalGrip(w);
    ASSERT_NE(grip, nullptr);
    EXPECT_EQ(grip->minHeight, 260);
    // Equal least and greatest widths pin the width, so the grip changes only the height. The
    // greatest height depends on where the window stands: with y at 50 in a play area 480 high it
    // would be 410.
    EXPECT_EQ(grip->minWidth, w->width);
    EXPECT_EQ(grip->maxWidth, w->width);
    EXPECT_EQ(grip->maxHeight, GraphicManager::getGameplayWindowPixelHeight() - w->y - 20);
    grip->Close();

    // These places are read before resizing. The window starts at a height of 300, so 340 must
    // move everything tied to the bottom edge by 40.
    const int32_t reply = w->actionButton()->y, gripY = w->gripButton()->y, thumbEnd = w->thumb()->maxY;
    const int32_t thumbY = w->thumb()->y, bottom = w->textBottom();
    w->Resize(w->width, 340, 0);
    EXPECT_EQ(w->height, 340);
    EXPECT_EQ(w->actionButton()->y, reply + 40);
    EXPECT_EQ(w->gripButton()->y, gripY + 40);
    EXPECT_EQ(w->thumb()->maxY, thumbEnd + 40);
    EXPECT_EQ(w->thumb()->y, thumbY) << "the thumb stays at its place";
    EXPECT_EQ(w->textBottom(), bottom + 40);
    ASSERT_NE(w->frame(0), nullptr);
    EXPECT_EQ(w->frame(0)->height, 340);
}

// The caret's pixels in the body of a message window's frame.
int caretPixels(const CBBMsgGump& w) {
    // This reads the window's own frame and not the screen, so a change shows only if the window
    // has redrawn itself.
    const Bitmap16* f = w.frame(0);
    int n = 0;
    for (uint16_t p : f->pixels) n += p >= CARET_BASE && p < CARET_BASE + 32;
    return n;
}

TEST_F(BulletinBoardTest, LosingTheKeyboardRedrawsTheBodyWithoutItsCaret) {
    CBBGump* b = openBoard();
    CBBMsgGump* compose = b->OpenPostGump(0, "");
    compose->HandleLButtonDown(40, 125);
    compose->HandleKey('a');
    ASSERT_TRUE(compose->HasKeyboard());
    const int withCaret = caretPixels(*compose);
    EXPECT_GT(withCaret, 0);
    // No draw call follows before the check, so losing the keyboard must itself redraw the frame.
    CGumpManager::ReleaseInputFocus();
    EXPECT_EQ(caretPixels(*compose), 0) << "the caret goes with the keyboard";
    compose->HandleKey('b');
    EXPECT_EQ(compose->body.Line(0), "a") << "keys need the keyboard";
}

TEST_F(BulletinBoardTest, TheBoardWithAFoldedAndAShownThreadAsDrawn) {
    CBBGump* b = openBoard();
    b->AddLine(obj(M1), nullptr, "Ann", "a", "t");
    b->AddLine(obj(M2), obj(M1), "Bo", "b", "t");
    b->AddLine(obj(M3), nullptr, "Cy", "c", "t");
    const uint32_t extra[] = {0x40000130, 0x40000131};
    // Only the first of these gets a header. The second is in the container without one, and it
    // must not add a row.
    for (uint32_t m : extra) NewDynamicObj(m, 0x0EB0, 0)->PutInContainer(board, PackXY(0, 0), 0);
    b->AddLine(obj(extra[0]), obj(M3), "Di", "d", "t");
    // The point is inside the box. The rows are then M1 folded at 0, M3 unfolded at 18 and its
    // reply at 36; M2 stays hidden and takes no row.
    b->LineOf(M3)->ToggleReplies(3, 3);
    const Screen s = drawScreen("bulletin_board.png");
    const int32_t left = b->x + BBHeaderList::LIST_LEFT, top = b->y + BBHeaderList::LIST_TOP;
    EXPECT_EQ(s.at(left + 2, top + 2), GetGumpArtPixel(CBBLineGump::FOLDED_ART, 2, 2)) << "folded";
    EXPECT_EQ(s.at(left + 2, top + 18 + 2), GetGumpArtPixel(CBBLineGump::SHOWN_ART, 2, 2)) << "shown";
    // Where a box would be, the board's background must show through. Comparing with its pixel 0,
    // 0 relies on the test art having one colour there and here.
    EXPECT_EQ(s.at(left + 20 + 2, top + 36 + 2), GetGumpArtPixel(CBBGump::BOARD_ART, 0, 0))
        << "a reply has no box";
    const uint16_t paper = TEXT_BASE;
    const uint16_t mark = GetGumpArtPixel(CBBLineGump::HEADER_ART, 0, 0);
    EXPECT_EQ(s.at(left + 18 + 1, top + 1), mark) << "the header's art";
    // Counting starts 38 pixels in, past the box and the header's art. The reply's row starts
    // another 20 further right because of its indent.
    EXPECT_GT(s.ink(left + 14 + 24, top, left + 245, top + 18, paper), 0) << "the header's text";
    EXPECT_GT(s.ink(left + 20 + 14 + 24, top + 36, left + 245, top + 54, paper), 0) << "the shown reply's text";
    EXPECT_EQ(s.ink(left, top + 54, left + 245, top + 72, paper), 0) << "nothing below";
    // The band is 120 pixels wide around x 240. The title has 16 characters of 6 pixels, 96 in
    // all, so it fits.
    EXPECT_GT(s.ink(b->x + 240 - 60, b->y + 47, b->x + 240 + 60, b->y + 47 + GLYPH_H, paper), 0) << "the name";
}

TEST_F(BulletinBoardTest, AMessageWindowInEachModeAsDrawn) {
    CBBMsgGump* shown = received(M1, "Ann", {"first line", "second"});
    ASSERT_NE(shown, nullptr);
    {
        const Screen s = drawScreen("bulletin_message.png");
        const int32_t x = shown->x, y = shown->y;
        const uint16_t paper = TEXT_BASE;
        // Labels are drawn in the font's own white and values in the text hue, so the base tells
        // them apart. Seven solid glyphs give 420 pixels.
        EXPECT_EQ(s.ink(x + 30, y + 40, x + 30 + 7 * GLYPH_W, y + 40 + GLYPH_H, 0), 7 * GLYPH_W * GLYPH_H)
            << "Author:";
        EXPECT_EQ(s.ink(x + 30 + 7 * GLYPH_W + 4, y + 46, x + 245, y + 56, paper), 3 * GLYPH_W * GLYPH_H) << "Ann";
        // Only the five letters before the blank are measured. Lines are one glyph height apart,
        // so the second starts at y 130.
        EXPECT_EQ(s.ink(x + 30, y + 120, x + 30 + 5 * GLYPH_W, y + 130, paper), 5 * GLYPH_W * GLYPH_H) << "first";
        EXPECT_EQ(s.ink(x + 30, y + 130, x + 30 + 6 * GLYPH_W, y + 140, paper), 6 * GLYPH_W * GLYPH_H) << "second";
        EXPECT_EQ(s.ink(x + 30, y + 140, x + 245, y + 150, paper), 0) << "no third line";
        EXPECT_EQ(s.at(x + 37 + 1, shown->actionButton()->y + y + 1), GetGumpArtPixel(CBBMsgGump::REPLY_ART, 1, 1));
    }
    // Without this close the two windows could overlap in the second picture and spoil its counts.
    shown->Close();
    CBBGump* b = openBoard();
    CBBMsgGump* compose = b->OpenPostGump(0, "Sales");
    compose->HandleLButtonDown(40, 125);
    for (char c : std::string("abc")) compose->HandleKey(uint8_t(c));
    {
        const Screen s = drawScreen("bulletin_compose.png");
        const int32_t x = compose->x, y = compose->y;
        const uint16_t paper = TEXT_BASE;
        EXPECT_EQ(s.at(x + 97 + 1, y + 12 + 1), GetGumpArtPixel(CBBMsgGump::COMPOSE_ART, 1, 1));
        EXPECT_EQ(s.ink(x + 30, y + 120, x + 30 + 3 * GLYPH_W, y + 130, paper), 3 * GLYPH_W * GLYPH_H) << "abc";
        // The caret stands in the cell after the third letter and is looked for 4 pixels lower
        // than the text row. It has its own hue, so the text counts do not include it.
        EXPECT_GT(s.ink(x + 30 + 3 * GLYPH_W, y + 124, x + 30 + 4 * GLYPH_W, y + 134, CARET_BASE), 0) << "caret";
        EXPECT_EQ(s.ink(x + 30 + 4 * GLYPH_W, y + 120, x + 245, y + 140, paper), 0);
        // The action button keeps its place in both modes; only its art changes, from reply to
        // post.
        EXPECT_EQ(s.at(x + 37 + 1, compose->actionButton()->y + y + 1), GetGumpArtPixel(CBBMsgGump::POST_ART, 1, 1));
    }
}

}  // namespace
