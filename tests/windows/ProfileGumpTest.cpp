// The profile window: the reply's texts (terminators missing, odd lengths, over-long texts), who
// may edit, the editor's keys, the update sent on closing, the scroll and the resize.
#include "windows/ProfileGump.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/multcli.h"
#include "gumps/Controls.h"
#include "gumps/UnicodeFonts.h"
#include "net/ClientSock.h"
#include "net/NetTestSupport.h"
#include "net/Packet.h"
#include "support/GumpArtWriter.h"
#include "support/GumpFixture.h"
#include "support/ReviewPng.h"

namespace {

using nettest::hex;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t PLAYER = 0x00000005, OTHER = 0x00000123;

// A reply: id, length, serial, then the body bytes as given (the length follows them).
Bytes reply(uint32_t serial, const Bytes& body) {
    // The two zeros hold the place of the length until the body is in. The serial goes high byte
    // first.
    Bytes out = {0xB8, 0, 0, uint8_t(serial >> 24), uint8_t(serial >> 16), uint8_t(serial >> 8), uint8_t(serial)};
    out.insert(out.end(), body.begin(), body.end());
    // The length covers the whole packet, header included: with an empty body it is 7, stored as
    // 00 07.
    out[1] = uint8_t(out.size() >> 8);
    out[2] = uint8_t(out.size());
    return out;
}
// One byte per character and one zero byte at the end. Without the terminator the text simply runs
// to the end of the packet, or into what follows it.
Bytes ascii(const std::string& s, bool terminated = true) {
    Bytes b(s.begin(), s.end());
    if (terminated) b.push_back(0);
    return b;
}
// Two bytes per character, high byte first, so 'f' becomes 00 66, and the terminator is two zero
// bytes.
Bytes wide(const std::u16string& s, bool terminated = true) {
    Bytes b;
    for (char16_t c : s) {
        b.push_back(uint8_t(c >> 8));
        b.push_back(uint8_t(c));
    }
    if (terminated) b.insert(b.end(), {0, 0});
    return b;
}
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The connection is a member here, so the global pointer to it has to be cleared in TearDown
// before the fixture is destroyed.
class ProfileGumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        kvtest::DataSetWriter data;
        auto& g = data.pair("gumpidx.mul");
        kvtest::AddGumpArt(g, 2080, kvtest::GumpPicture(270, 30, 0x2108));
        kvtest::AddGumpArt(g, 2081, kvtest::GumpPicture(270, 40, 0x2109));
        kvtest::AddGumpArt(g, 2082, kvtest::GumpPicture(270, 40, 0x210A));
        kvtest::AddGumpArt(g, 2083, kvtest::GumpPicture(270, 30, 0x210B));
        kvtest::AddGumpArt(g, 2093, kvtest::GumpPicture(16, 12, 0x0300));
        kvtest::AddGumpArt(g, 2094, kvtest::GumpPicture(16, 14, 0x0301));
        kvtest::AddGumpArt(g, 2095, kvtest::GumpPicture(16, 14, 0x0302));
        kvtest::AddGumpArt(g, 2516, kvtest::GumpPicture(50, 40, 0x7C00));
        kvtest::AddGumpArt(g, 31, kvtest::GumpPicture(14, 16, 0x0303));
        // The art number is in the colour, 0x045C for 92 up to 0x0461 for 97, so a test can tell
        // which bar pieces were drawn by counting pixels.
        for (int art = 92; art <= 97; ++art) kvtest::AddGumpArt(g, art, kvtest::GumpPicture(10, 6, uint16_t(0x0400 + art)));
        world = kvtest::GumpWorld::over(data);
        ASSERT_TRUE(kvtest::WriteSolidUnicodeFonts(world->hd(), u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ -_"));
        CApp::playerSerial = PLAYER;
        CApp::gameConnection = &connection;
    }
    void TearDown() override {
        CApp::gameConnection = nullptr;
        CApp::playerSerial = 0;
        world.reset();
        UnloadUnicodeFonts();
    }
    // The view refers to the caller's bytes without owning them, so it is used only within this
    // call. The window is looked up by its serial afterwards.
    void deliver(const Bytes& bytes) {
        PacketView view(bytes.data(), bytes.size());
        OpenProfileGump(view);
    }
    // The player's own serial makes the window editable. Close an earlier one first: while a
    // window for this serial is open, a new reply leaves its texts as they are and the old window
    // is returned.
    CProfileGump* own(const std::u16string& text) {
        deliver(reply(PLAYER, cat({ascii("Me"), wide(u""), wide(text)})));
        return FindProfileGump(PLAYER);
    }
    // A point inside the profile text. On the player's own profile the click starts the editing
    // and puts the caret at the end.
    void click(CProfileGump* g) {
        g->HandleLButtonDown(100, 150);
        g->HandleLButtonUp(100, 150);
    }
    // Clears the buffer as well, so an empty string means that nothing was sent since the last
    // call.
    std::string sent() {
        const std::string out = hex(connection.sendBuffer);
        connection.sendBuffer.clear();
        return out;
    }
    std::unique_ptr<kvtest::GumpWorld> world;
    CClientSock connection;
};

TEST_F(ProfileGumpTest, ReplyTexts) {
    // 1100 characters are more than a text may keep; each of the three is cut to 1023. The reader
    // must still skip the cut part, or the footer would begin inside the title.
    const std::string longTitle(1100, 't');
    const std::u16string longText(1100, u'p');
    struct Case {
        const char* name;
        Bytes packet;
        bool read;
        std::u16string title, footer, profile;
    };
    // A text without a terminator ends with the packet, and the ones after it are empty. In the
    // odd case "bo" is followed by a single byte, half a character, which is dropped. The title is
    // read through the Windows code page, so 0x80 becomes the euro sign. Five bytes cannot hold
    // the serial, and that is the one case that fails.
    const Case cases[] = {
        {"every terminator", reply(7, cat({ascii("Sir"), wide(u"foot"), wide(u"body")})), true, u"Sir", u"foot", u"body"},
        {"no profile terminator", reply(7, cat({ascii("Sir"), wide(u"foot"), wide(u"body", false)})), true, u"Sir",
         u"foot", u"body"},
        {"no footer terminator", reply(7, cat({ascii("Sir"), wide(u"foot", false)})), true, u"Sir", u"foot", u""},
        {"no title terminator", reply(7, ascii("Sir", false)), true, u"Sir", u"", u""},
        {"an odd last byte", reply(7, cat({ascii("Sir"), wide(u"foot"), wide(u"bo", false), Bytes{0x00}})), true,
         u"Sir", u"foot", u"bo"},
        {"over-long texts", reply(7, cat({ascii(longTitle), wide(longText), wide(longText)})), true,
         std::u16string(1023, u't'), std::u16string(1023, u'p'), std::u16string(1023, u'p')},
        {"only the serial", reply(7, {}), true, u"", u"", u""},
        {"a title byte of the code page", reply(7, cat({Bytes{'S', 0x80, 0xE9, 0}, wide(u"")})), true, u"S\u20AC\u00E9",
         u"", u""},
        {"short of the serial", Bytes{0xB8, 0x00, 0x05, 0x00, 0x00}, false, u"", u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PacketView view(c.packet.data(), c.packet.size());
        ProfileReply r;
        ASSERT_EQ(ReadProfileReply(view, r), c.read);
        // After a failed read the fields of r mean nothing, so they are not compared.
        if (!c.read) continue;
        EXPECT_EQ(r.serial, 7u);
        EXPECT_EQ(r.title, c.title);
        EXPECT_EQ(r.footer, c.footer);
        EXPECT_EQ(r.profile, c.profile);
    }
}

TEST_F(ProfileGumpTest, RequestBytes) {
    uint8_t bytes[16];
    PacketBuffer packet(bytes);
    BuildProfileRequest(packet, 0x01020304);
    // B8, the length 0008, a byte 00 and the serial. The update sent on closing has 01 in place of
    // that 00.
    EXPECT_EQ(hex(Bytes(bytes, bytes + Packet_GetLength(packet))), "B800080001020304");
}

TEST_F(ProfileGumpTest, OnlyTheOwnProfileEdits) {
    deliver(reply(OTHER, cat({ascii("Mirela the weaver"), wide(u"foot"), wide(u"weaves")})));
    CProfileGump* theirs = FindProfileGump(OTHER);
    ASSERT_NE(theirs, nullptr);
    EXPECT_FALSE(theirs->editable);
    // The same click that opens the editor on the player's own profile must do nothing here, and
    // the key after it must not reach the text.
    click(theirs);
    EXPECT_FALSE(theirs->editing);
    theirs->HandleKey('a');
    EXPECT_EQ(theirs->profile, u"weaves");
    theirs->Close();
    EXPECT_EQ(sent(), "") << "another's profile never sends";

    CProfileGump* mine = own(u"hi");
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(mine->editable);
    click(mine);
    EXPECT_TRUE(mine->editing);
    EXPECT_TRUE(CGumpManager::inputFocusGump.is(mine));
    // The caret starts behind the last character, at 2 for "hi".
    EXPECT_EQ(mine->caret, 2);
}

TEST_F(ProfileGumpTest, EditorKeys) {
    struct Case {
        const char* name;
        std::u16string start;
        int32_t caret;
        // Values from 0xE000 up carry a Windows virtual key code in the low byte, such as 0xE02E
        // for Delete and 0xE024 for Home. Smaller ones are characters.
        std::vector<int32_t> keys;
        std::u16string text;
        int32_t caretAfter;
    };
    const std::u16string full(511, u'a');
    // Many cases type an 'x' after moving, so that the text shows where the caret was. In "left
    // and right" it goes from 3 to 1, then to 2, and the x lands between b and c: "abxc", caret 3.
    // Up and Down act like Home and End on this single line. A text holds at most 511 characters;
    // at 511 a further key changes neither text nor caret.
    const Case cases[] = {
        {"backspace at the start", u"abc", 0, {8}, u"abc", 0},
        {"backspace", u"abc", 2, {8}, u"ac", 1},
        {"delete at the end", u"abc", 3, {0xE02E}, u"abc", 3},
        {"delete", u"abc", 0, {0xE02E}, u"bc", 0},
        {"home", u"abc", 2, {0xE024, 'x'}, u"xabc", 1},
        {"up", u"abc", 2, {0xE026, 'x'}, u"xabc", 1},
        {"end", u"abc", 0, {0xE023, 'x'}, u"abcx", 4},
        {"down", u"abc", 0, {0xE028, 'x'}, u"abcx", 4},
        {"left and right", u"abc", 3, {0xE025, 0xE025, 0xE027, 'x'}, u"abxc", 3},
        {"left at the start", u"abc", 0, {0xE025}, u"abc", 0},
        {"tab does nothing", u"abc", 3, {9}, u"abc", 3},
        {"enter is inserted", u"abc", 3, {13}, u"abc\r", 4},
        {"511 characters take no more", full, 511, {'b'}, full, 511},
        {"510 take one more", full.substr(1), 510, {'b'}, full.substr(1) + u"b", 511},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CProfileGump* g = own(c.start);
        ASSERT_NE(g, nullptr);
        click(g);
        ASSERT_TRUE(g->editing);
        // Set after the click, because the click moves the caret to the end of the text.
        g->caret = c.caret;
        for (int32_t k : c.keys) g->HandleKey(k);
        EXPECT_EQ(g->profile, c.text);
        EXPECT_EQ(g->caret, c.caretAfter);
        CApp::gameConnection = nullptr;  // closing sends nothing here
        // The window has to close before the next case; otherwise own() would find it still open
        // and keep this case's text.
        g->Close();
        CApp::gameConnection = &connection;
    }
}

TEST_F(ProfileGumpTest, EscapeEndsEditing) {
    CProfileGump* g = own(u"abc");
    click(g);
    g->HandleKey(27);
    EXPECT_FALSE(g->editing);
    EXPECT_FALSE(CGumpManager::inputFocusGump);
    // The editor has given up the keys, so an 'x' that still arrives must leave the text alone.
    g->HandleKey('x');
    EXPECT_EQ(g->profile, u"abc");
}

TEST_F(ProfileGumpTest, ClosingSendsOnlyAChangedProfile) {
    CProfileGump* g = own(u"abc");
    click(g);
    g->HandleKey('d');
    // The text is "abc" again. What counts on closing is whether it differs from the received one,
    // not whether keys were pressed.
    g->HandleKey(8);
    g->Close();
    EXPECT_EQ(sent(), "") << "typed and deleted back";

    g = own(u"abc");
    click(g);
    g->HandleKey('d');
    g->Close();
    // The length 0x14 is 20: 12 bytes up to and including the character count, then four
    // characters of two bytes each. The count 0004 is in characters, and no terminator follows.
    EXPECT_EQ(sent(), "B80014" "01" "00000005" "0001" "0004" "0061006200630064");

    g = own(u"abc");
    click(g);
    g->HandleKey('d');
    // The connection is taken away only around the close, and is back before sent() looks at the
    // buffer: the changed text is dropped, not queued.
    CApp::gameConnection = nullptr;
    g->Close();
    CApp::gameConnection = &connection;
    EXPECT_EQ(sent(), "") << "no connection";
}

TEST_F(ProfileGumpTest, SecondReplyKeepsTheShownTexts) {
    CProfileGump* g = own(u"first");
    ASSERT_NE(g, nullptr);
    deliver(reply(PLAYER, cat({ascii("Me"), wide(u""), wide(u"second")})));
    EXPECT_EQ(FindProfileGump(PLAYER), g);
    EXPECT_EQ(g->profile, u"first");
    // Finding the same window again would not rule out a second one behind it, so all open profile
    // windows are counted.
    int count = 0;
    for (CGump* w = CGumpManager::Front(); w; w = w->next) count += w->IsProfileGump() ? 1 : 0;
    EXPECT_EQ(count, 1);
}

TEST_F(ProfileGumpTest, FocusLeavingEndsTheEdit) {
    CProfileGump* g = own(u"abc");
    click(g);
    ASSERT_TRUE(g->editing);
    // The focus is taken away from outside, without Escape, and the window must notice it and
    // leave the editing state by itself.
    CGumpManager::ReleaseInputFocus();
    EXPECT_FALSE(g->editing);
}

TEST_F(ProfileGumpTest, ScrollStaysInsideItsRange) {
    std::u16string lines;
    for (int i = 0; i < 60; ++i) lines += u"word word word word word ";
    // 60 times 25 characters make 1500. The cut to 500 stays below the editor's limit of 511 and
    // is still long enough to need scrolling.
    CProfileGump* g = own(lines.substr(0, 500));
    ASSERT_GT(g->scrollRange, 0);
    click(g);
    // Editing at the end keeps the caret in view: the scroll moves down, never past its range.
    EXPECT_GT(g->scroll, 0);
    EXPECT_LE(g->scroll, g->scrollRange);
    const int32_t scrolled = g->scroll;
    // Home puts the caret at the start of the text, above the visible part, and the scroll stays
    // where it was.
    g->HandleKey(0xE024);
    EXPECT_EQ(g->scroll, scrolled) << "only a caret below the text moves the scroll";
    // The position is divided by the track's length, so a length of 0 needs its own answer, which
    // is the top.
    g->HandleScroll(5, 0, g->thumb.get());
    EXPECT_EQ(g->scroll, 0) << "a track of no length";
    g->HandleKey(27);
    // 10 of 20 is half the track and so half the range, rounded down. The full 20 must give
    // exactly scrollRange.
    g->HandleScroll(10, 20, g->thumb.get());
    EXPECT_EQ(g->scroll, g->scrollRange / 2);
    g->HandleScroll(20, 20, g->thumb.get());
    EXPECT_EQ(g->scroll, g->scrollRange);
    kvtest::writeReviewPng555("profile_scrolled.png", g->frame(0)->data(), g->frame(0)->width, g->frame(0)->height,
                              g->frame(0)->width);
}

TEST_F(ProfileGumpTest, ResizeMovesLowerAndRightChildren) {
    CProfileGump* g = own(u"abc");
    struct Place {
        CGump* child;
        int32_t x, y;
    };
    // The places are noted before the resize, since the rule for what moves depends on the old
    // positions and the old size.
    std::vector<Place> before;
    for (CGump* c = g->firstChild; c; c = c->next) before.push_back({c, c->x, c->y});
    auto* thumb = static_cast<CThumbGump*>(g->thumb.get());
    const int32_t trackEnd = thumb->maxY;
    const int32_t w = g->width, h = g->height;
    g->Resize(w + 20, h + 40, 0);
    EXPECT_EQ(g->width, w + 20);
    EXPECT_EQ(g->height, h + 40);
    EXPECT_EQ(g->frame(0)->height, h + 40);
    for (const Place& p : before) {
        SCOPED_TRACE(p.child->nameTag);
        // A child exactly on the middle line stays; only one beyond it moves. The thumb keeps its
        // y wherever it stands, because its place follows the scroll, and its track is made longer
        // instead.
        const bool lower = p.y > h / 2 && !p.child->IsThumbGump();
        const bool right = p.x > w / 2;
        EXPECT_EQ(p.child->y, p.y + (lower ? 40 : 0));
        EXPECT_EQ(p.child->x, p.x + (right ? 20 : 0));
    }
    EXPECT_EQ(thumb->maxY, trackEnd + 40) << "the thumb's track grows";
}

TEST_F(ProfileGumpTest, FooterBarOnlyWithAFooter) {
    deliver(reply(OTHER, cat({ascii("T"), wide(u""), wide(u"abc")})));
    CProfileGump* plain = FindProfileGump(OTHER);
    // Another serial, so that this is a second window beside the first and not a reply to one
    // already open.
    deliver(reply(OTHER + 1, cat({ascii("T"), wide(u"foot"), wide(u"abc")})));
    CProfileGump* footed = FindProfileGump(OTHER + 1);
    ASSERT_TRUE(plain && footed);
    // Counts the frame's pixels of one colour. This works because each bar piece has a colour that
    // no other art of the fixture uses.
    auto count = [](CProfileGump* g, uint16_t colour) {
        int n = 0;
        for (uint16_t p : g->frame(0)->pixels) n += p == colour ? 1 : 0;
        return n;
    };
    EXPECT_GT(count(plain, 0x0400 + 92), 0) << "the title bar";
    // Art 95 and 97 belong to the bar above the footer, which is left out when the footer is
    // empty; the title bar is drawn either way.
    EXPECT_EQ(count(plain, 0x0400 + 95), 0);
    EXPECT_GT(count(footed, 0x0400 + 95), 0);
    EXPECT_GT(count(footed, 0x0400 + 97), 0);
    kvtest::writeReviewPng555("profile_footer.png", footed->frame(0)->data(), footed->frame(0)->width,
                              footed->frame(0)->height, footed->frame(0)->width);
}

}  // namespace
