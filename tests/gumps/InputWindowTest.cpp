// The speech entry line: the edge cases of typing, markers, Enter, party and staff words and
// prompts as one table; the recall; the keys it sees first; the limits of length and width;
// the character path into a focused field or the line through the main window; and the
// typed-text display at the bottom of the game area in a presented frame.
#include "gumps/InputWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/CallRecord.h"
#include "app/DisplayLinks.h"
#include "app/DisplayOptions.h"
#include "app/MainWindow.h"
#include "app/ServerConnection.h"
#include "app/WinMain.h"
#include "app/hue.h"
#include "app/multcli.h"
#include "gumps/BasicGumps.h"
#include "gumps/FontManager.h"
#include "gumps/InputControls.h"
#include "gumps/Journal.h"
#include "gumps/UnicodeFonts.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "platform/Headless.h"
#include "platform/Keys.h"
#include "platform/Platform.h"
#include "platform/Events.h"
#include "platform/Window.h"
#include "support/FontFileWriter.h"
#include "support/GumpFixture.h"
#include "support/ReviewPng.h"
#include "support/ShardCodec.h"
#include "support/TileDataWriter.h"
#include "support/WalkWorld.h"
#include "windows/PartyList.h"
#include "world/GraphicManager.h"
#include "world/WalkManager.h"
#include "world/objects.h"

namespace {

using shard::Bytes;
namespace vk = kvp::vk;

// The tables below show serials in decimal, so the player is 256 and Bob 819.
constexpr uint32_t PLAYER = 0x00000100;
constexpr uint32_t BOB = 0x00000333;
// Any colour other than 0 would do for the frame test, which counts pixels that are not 0 as ink.
constexpr uint16_t INK = 0x7FFF;

// Font 3 (the entry font) and font 1: "w" 8 wide, "i" 2 wide, every other code 6, 10 high.
std::string testFonts() {
    std::vector<kvtest::FontPatchGlyph> glyphs(224);
    for (int code = 32; code < 256; ++code) {
        kvtest::FontPatchGlyph& g = glyphs[size_t(code - 32)];
        // The uneven widths let the limit test reach either the length limit (narrow "i") or the
        // width limit (wide "w") first.
        g.width = code == 'w' ? 8 : code == 'i' ? 2 : 6;
        g.height = 10;
        // The blank has a width but only pixels of 0, so it moves the text along and leaves no
        // ink.
        g.pixels.assign(size_t(g.width) * g.height, code == ' ' ? 0 : INK);
    }
    kvtest::FontsMulWriter w;
    w.setFont(1, glyphs);
    w.setFont(3, glyphs);
    return w.bytes();
}

// The client's packets in the bytes queued on the game connection (taken).
std::vector<Bytes> sent() {
    // A reference, because the buffer is emptied below: each call gives only the packets queued
    // since the call before. Calling it and dropping the result is a way to forget earlier
    // packets.
    std::vector<uint8_t>& b = CApp::gameConnection->sendBuffer;
    std::vector<Bytes> out = shard::splitPackets(b);
    b.clear();
    return out;
}

// A party request on the wire as "name serial text": its code's sender, the serial it names
// (0 for a message to all) and its text without the 0 unit.
std::u16string partyRequest(const Bytes& p) {
    // After the id and two length bytes come the extended command, which must be 6, and then the
    // party code. The size check comes first so that p[5] can be read.
    if (p.size() < 6 || p[3] != 0 || p[4] != 6) return u"not a party request";
    const uint8_t code = p[5];
    static const char* const names[] = {"", "SendPartyAddMember", "SendPartyRemoveMember", "SendPartyPrivateMessage",
                                        "SendPartyMessage", "", "SendPartyFlag", "", "SendPartyAccept",
                                        "SendPartyDecline"};
    const std::string name = code < 10 ? names[code] : "";
    uint32_t serial = 0;
    size_t at = 6;
    // Code 4, the message to the whole party, has no serial and its text starts at byte 6. The
    // other codes with enough bytes are read as a serial in bytes 6 to 9 and text from byte 10.
    if (code != 4 && p.size() >= 10) {
        serial = uint32_t(p[6]) << 24 | uint32_t(p[7]) << 16 | uint32_t(p[8]) << 8 | p[9];
        at = 10;
    }
    std::u16string out(name.begin(), name.end());
    // The blank after the number is added even when no text follows, which is why the tables
    // expect "SendPartyRemoveMember 256 " with a blank at its end.
    const std::string number = " " + std::to_string(serial) + " ";
    out += std::u16string(number.begin(), number.end());
    // Text units are two bytes, high byte first, and end at a 0 unit or with the packet. A lone
    // last byte is not read.
    for (; at + 1 < p.size(); at += 2) {
        const char16_t unit = char16_t(p[at] << 8 | p[at + 1]);
        if (unit == 0) break;
        out += unit;
    }
    return out;
}

// The text of a unicode speech packet 0xAD (big-endian units from byte 12).
std::u16string spoken(const Bytes& p) {
    std::u16string s;
    // The loop ends at a unit whose two bytes are both 0, or when fewer than two bytes are left.
    for (size_t i = 12; i + 1 < p.size() && (p[i] | p[i + 1]); i += 2) s += char16_t(p[i] << 8 | p[i + 1]);
    return s;
}

// Sets up a player in the world with a connection, both kinds of fonts and known speech settings.
// Nearly all of this is global state, so TearDown puts it back for the next test. It does not make
// the entry line, which each test gets from line().
class InputWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<kvtest::GumpWorld>(std::vector<kvtest::GumpWorld::Art>{});
        const std::string bytes = testFonts();
        FontManager::LoadFontsFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        // The printable ASCII codes without the blank, and U+00E9 besides, which the 16-bit party
        // case types.
        std::u16string codes;
        for (char16_t c = 33; c < 127; ++c) codes += c;
        ASSERT_TRUE(kvtest::WriteSolidUnicodeFonts(world->hd(), codes + u"\u00e9"));
        LoadUnicodeFont();
        InGame = 1;
        CApp::gameConnection = new CClientSock;
        CApp::playerSerial = PLAYER;
        CApp::speechHue = 0x0481;
        CApp::speechFont = 3;
        CApp::speechBucket = 0;
        PartyList::Reset();
        ClearSystemBarkLines();
        CallRecord::enable(true);
    }
    void TearDown() override {
        CallRecord::enable(false);
        // A test that left its line in place has it deleted here, while the fonts are still
        // loaded; one that has deleted it already must have set the pointer to null.
        delete CApp::inputWindow;
        CApp::inputWindow = nullptr;
        delete CApp::gameConnection;
        CApp::gameConnection = nullptr;
        CApp::playerSerial = 0;
        InGame = 0;
        DisplayOptions::setUnicodeSpeech(false);
        PartyList::Reset();
        ClearSystemBarkLines();
        ResetDisplayLinks();
        FontManager::shutdown();
        UnloadUnicodeFonts();
        world.reset();
    }
    // Sets the speech encoding before the line is built and stores the line in CApp::inputWindow,
    // which owns it for the test. A second call would lose the first line, so a test that needs
    // several deletes each one before it asks for the next.
    CInputWindow& line(bool unicode = false) {
        DisplayOptions::setUnicodeSpeech(unicode);
        CApp::inputWindow = new CInputWindow;
        return *CApp::inputWindow;
    }
    // Hands the characters straight to the line, past the main window and the focus; '\b' and '\r'
    // stand for Backspace and Enter.
    static void type(CInputWindow& l, const std::u16string& keys) {
        for (char16_t c : keys) l.OnChar(c);
    }
    // Goes by the length and not by the closing 0, so it shows exactly the characters that the
    // line counts as typed.
    static std::u16string textOf(const CInputWindow& l) { return std::u16string(l.text, l.text + l.length); }
    std::unique_ptr<kvtest::GumpWorld> world;
};

// The line's SetFocus gives the main window back the keyboard it lost.
TEST_F(InputWindowTest, SetFocusGivesTheMainWindowTheKeyboard) {
    kvp::WindowService& window = kvp::backend().window();
    kvp::WindowDesc desc;
    desc.className = "Kestravel Online";
    ASSERT_TRUE(window.create(desc));
    kvp::headless::activate(false);
    kvp::Event e;
    // Takes the events that creating and deactivating the window left in the queue, so that the
    // focus checks do not start with old ones pending.
    while (kvp::backend().events().peek(e)) {
    }
    // Without this precondition the last check could pass although SetFocus did nothing.
    ASSERT_FALSE(window.hasFocus());
    line().SetFocus();
    EXPECT_TRUE(window.hasFocus());
    window.destroy();
}

TEST_F(InputWindowTest, TheEdgeCasesOfTheLine) {
    struct Case {
        const char* name;
        bool unicode;
        // The number a player types counts from 1, so "/3" means index 2.
        bool party;      // the player in slot 0 and Bob in slot 3 (index 2)
        bool staffBody;  // the player's body is 987
        bool prompt;
        // The mode the line is in before the first key. The apostrophe row starts at 9, a yell, to
        // show that the marker goes back to 0.
        int startMode;
        std::u16string keys;
        // After the keys (before any Enter the keys hold).
        std::u16string text;
        int mode;
        // What the player sees: the label of the mode, the text and the "_" that marks the caret.
        std::u16string shown;
        // What went out: speech texts, party requests ("name serial text"), system lines,
        // other packet ids.
        std::vector<std::u16string> speech;
        std::vector<std::u16string> partyRequests;
        std::vector<std::string> systemLines;
        std::vector<int> packets;
    };
    // A marker works only at the start of an empty line. In "! " the blank completes it, so the
    // text is empty again and the mode is 9, while "!a " has a letter in between and stays text.
    // Backspace behaves in two ways: it ends the mode when it removes the last character ("!
    // a\b"), but keeps it when there was nothing to remove ("! \b"). In the rows with Enter the
    // line ends empty and in mode 0.
    const std::vector<Case> cases = {
        {"a yell marker", false, false, false, false, 0, u"! ", u"", 9, u"Yell: _", {}, {}, {}, {}},
        {"backspace on the empty yell line keeps the mode", false, false, false, false, 0, u"! \b", u"", 9,
         u"Yell: _", {}, {}, {}, {}},
        {"emote, whisper and normal markers", false, false, false, false, 0, u": a", u"a", 2, u"Emote: a_", {}, {},
         {}, {}},
        {"whisper", false, false, false, false, 0, u"; a", u"a", 8, u"Whisper: a_", {}, {}, {}, {}},
        {"an apostrophe marker is normal speech", false, false, false, false, 9, u"' a", u"a", 0, u"a_", {}, {}, {},
         {}},
        {"!a then a blank stays text", false, false, false, false, 0, u"!a ", u"!a ", 0, u"!a _", {}, {}, {}, {}},
        {"a later slash is a character", false, false, false, false, 0, u"a/", u"a/", 0, u"a/_", {}, {}, {}, {}},
        {"backspace emptying the line ends the mode", false, false, false, false, 0, u"! a\b", u"", 0, u"_", {},
         {}, {}, {}},
        {"enter speaks in the mode", false, false, false, false, 0, u"! hi\r", u"", 0, u"_", {u"hi"}, {}, {}, {}},
        {"enter on an empty line sends nothing and ends the mode", false, false, false, false, 0, u"! \r", u"", 0,
         u"_", {}, {}, {}, {}},
        {"a slash first is the party mode", false, false, false, false, 0, u"/", u"", 11, u"Party: _", {}, {}, {},
         {}},
        {"tell a member, 8-bit: the word alone", false, true, false, false, 0, u"/3 hi", u"3 hi", 11,
         u"Tell [Bob]: 3 hi_", {}, {}, {}, {}},
        {"tell a member on enter, 8-bit", false, true, false, false, 0, u"/3 hi\r", u"", 0, u"_", {},
         {u"SendPartyPrivateMessage 819 hi"}, {}, {}},
        {"tell a member on enter, 16-bit: the whole line", true, true, false, false, 0, u"/3 h\u00e9\r", u"", 0,
         u"_", {}, {u"SendPartyPrivateMessage 819 3 h\u00e9"}, {}, {}},
        {"tell out of the party is a note to self", false, false, false, false, 0, u"/3 hi\r", u"", 0, u"_", {}, {},
         {"Note to self: hi"}, {}},
        {"who goes to the party as a message", false, true, false, false, 0, u"/who\r", u"", 0, u"_", {},
         {u"SendPartyMessage 0 who"}, {}, {}},
        {"who out of the party", false, false, false, false, 0, u"/who\r", u"", 0, u"_", {}, {},
         {"Note to self: who"}, {}},
        {"list does nothing at all", false, true, false, false, 0, u"/list\r", u"", 0, u"_", {}, {}, {}, {}},
        {"quit out of the party still leaves", false, false, false, false, 0, u"/quit\r", u"", 0, u"_", {},
         {u"SendPartyRemoveMember 256 "}, {}, {}},
        {"rem out of the party", false, false, false, false, 0, u"/rem\r", u"", 0, u"_", {}, {},
         {"You are not in a party."}, {}},
        {"accept with no invitation", false, true, false, false, 0, u"/accept\r", u"", 0, u"_", {}, {},
         {"You have already joined the party."}, {}},
        {"a prompt wins in the party mode", false, true, false, true, 0, u"/who\r", u"", 0, u"_", {}, {}, {},
         {0x9A}},
        {"a prompt wins in the staff mode", false, false, true, true, 0, u".next x\r", u"", 0, u"_", {}, {}, {},
         {0x9A}},
        {"the staff marker for the staff body", false, false, true, false, 0, u".a", u"a", 5, u"C: a_", {}, {}, {},
         {}},
        {"a period for any other body is text", false, false, false, false, 0, u".a", u".a", 0, u".a_", {}, {}, {},
         {}},
        {"staff: next sends text command 218", false, false, true, false, 0, u".next shard two\r", u"", 0, u"_", {},
         {}, {}, {0x12}},
        {"staff: other words are said with =", false, false, true, false, 0, u"=hello\r", u"", 0, u"_",
         {u"=hello"}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CInputWindow& l = line(c.unicode);
        // The members are static, so Bob from one row would still be in the party in the next.
        PartyList::Reset();
        if (c.party) {
            PartyList::members()[0] = {PLAYER, "Me"};
            PartyList::members()[2] = {BOB, "Bob"};
        }
        // The player lives on the stack of this round. CApp::playerObject is therefore set back to
        // null at the end of the round, before the object goes.
        CPlayerMobile player(PLAYER, c.staffBody ? 987 : 400, 0);
        CApp::playerObject = &player;
        l.promptPending = c.prompt;
        l.SetMode(c.startMode);
        type(l, c.keys);
        EXPECT_EQ(textOf(l), c.text);
        EXPECT_EQ(l.mode(), c.mode);
        EXPECT_EQ(l.shownLine(), c.shown);
        std::vector<std::u16string> speech;
        std::vector<int> others;
        std::vector<std::u16string> party;
        // Sorts what went out by packet id: 0xAD is speech and 0xBF a party request. Anything else
        // is kept by id alone, so a packet that no row expects still fails the check of the
        // others.
        for (const Bytes& p : sent()) {
            if (p[0] == 0xAD) speech.push_back(spoken(p));
            else if (p[0] == 0xBF) party.push_back(partyRequest(p));
            else others.push_back(p[0]);
        }
        EXPECT_EQ(speech, c.speech);
        EXPECT_EQ(others, c.packets);
        EXPECT_EQ(party, c.partyRequests);
        std::vector<std::string> lines;
        for (const SystemBarkLine& s : SystemBarkLines()) lines.push_back(s.text);
        EXPECT_EQ(lines, c.systemLines);
        CApp::playerObject = nullptr;
        ClearSystemBarkLines();
        // line() stores a new object each time, so the old one is deleted here. The null keeps
        // TearDown from deleting it again.
        delete CApp::inputWindow;
        CApp::inputWindow = nullptr;
    }
}

TEST_F(InputWindowTest, AnInvitationIsAnsweredOnTheWireOnce) {
    // The server's invitation (0xBF 6/7) waits; "/accept" sends code 8 with the inviter and
    // then the loot flag, "/decline" code 9; each answer clears the invitation.
    const Bytes invitation = shard::PacketWriter(0xBF).u16(6).u8(7).u32(0x00000301).finish();
    // Feeds the same invitation in again whenever the test needs one waiting, since each answer
    // uses it up.
    auto invite = [&] {
        PacketView view(invitation.data(), invitation.size());
        PacketManager::HandleExtended(view);
    };
    CInputWindow& l = line();
    CPlayerMobile player(PLAYER, 400, 0);
    CApp::playerObject = &player;
    // This is the flag that goes out behind the acceptance; false makes its last byte 0.
    PartyList::canLoot = false;
    invite();
    type(l, u"/accept\r");
    // Order matters here: the acceptance goes first and the loot flag follows it.
    EXPECT_EQ(sent(), (std::vector<Bytes>{shard::PacketWriter(0xBF).u16(6).u8(8).u32(0x301).finish(),
                                          shard::PacketWriter(0xBF).u16(6).u8(6).u8(0).finish()}));
    EXPECT_FALSE(PartyList::invitationPending);
    type(l, u"/accept\r");
    EXPECT_TRUE(sent().empty()) << "no second answer";
    invite();
    type(l, u"/decline\r");
    EXPECT_EQ(sent(), std::vector<Bytes>{shard::PacketWriter(0xBF).u16(6).u8(9).u32(0x301).finish()});
    EXPECT_FALSE(PartyList::invitationPending);
    type(l, u"/decline\r");
    EXPECT_TRUE(sent().empty());
    std::vector<std::string> lines;
    for (const SystemBarkLine& s : SystemBarkLines()) lines.push_back(s.text);
    // One line from the second "/accept" and one from the second "/decline". The player is in no
    // party here; as a member he gets "You have already joined the party." for the same word, as
    // the table above shows.
    EXPECT_EQ(lines, (std::vector<std::string>{"No one has invited you to be in a party.",
                                               "No one has invited you to be in a party."}));
    CApp::playerObject = nullptr;
}

TEST_F(InputWindowTest, StaffShardWordsAndTheHelpRequest) {
    CInputWindow& l = line();
    CPlayerMobile player(PLAYER, 987, 0);
    CApp::playerObject = &player;
    // ".con" opens a further shard by name; before the login has finished ".dis" and ".sw"
    // find no shard the player may pick, so they close and switch nothing.
    ServerConnections::clear();
    // Three commands in one go, each ended by its Enter. The count of 1 and closing at 0 below
    // show that the last two left the new shard alone.
    type(l, u".con 10.0.0.1\r.dis\r.sw\r");
    ASSERT_EQ(ServerConnections::count(), 1);
    EXPECT_EQ(ServerConnections::at(0)->name, "10.0.0.1");
    EXPECT_EQ(ServerConnections::at(0)->closing, 0);
    ServerConnections::clear();
    EXPECT_TRUE(sent().empty());
    type(l, u".next  Shard Two\r");
    std::vector<Bytes> out = sent();
    ASSERT_EQ(out.size(), 1u);
    // Two blanks were typed after ".next". The first ends the word and the second belongs to the
    // text, so " Shard Two" has 10 characters and takes 11 bytes with its 0.
    EXPECT_EQ(out[0], shard::PacketWriter(0x12).u8(218).ascii(" Shard Two", 11).finish()) << "the rest after one blank";
    SendHelpRequest();
    out = sent();
    ASSERT_EQ(out.size(), 1u);
    // The packet has a fixed size: a byte of 0 and 256 further bytes, all 0 as there is no text.
    EXPECT_EQ(out[0], shard::PacketWriter(0x9B).u8(0).ascii("", 256).finish());
    CApp::playerObject = nullptr;

    char word[8];
    // Blanks before the word are skipped, the word is copied in lower case and one blank after it
    // is taken, so the second of the two blanks stays in the rest.
    EXPECT_STREQ(SplitFirstWordLower("   NeXt  rest of it", word, 8), " rest of it");
    EXPECT_STREQ(word, "next");
    // The buffer of 8 holds 7 letters and the 0, but the whole word is still used up: the rest is
    // empty and not the letters that were cut off.
    EXPECT_STREQ(SplitFirstWordLower("exportcliloctiledata", word, 8), "");
    EXPECT_STREQ(word, "exportc") << "cut to the word buffer";
}

TEST_F(InputWindowTest, EscapeAnswersAPromptWithTypeZeroAndCancelsATarget) {
    ConnectGumpDisplayLinks();
    ConnectInputDisplayLinks();
    CInputWindow& l = line();
    l.promptPending = true;
    l.promptSerial = 0x40000005;
    l.promptId = 0x21;
    // A prompt and a target wait at the same time, so that the test can tell which of the two an
    // Escape ends.
    CApp::targeting = 1;
    type(l, u"ab");
    Links().handleChar(27);
    std::vector<Bytes> out = sent();
    ASSERT_EQ(out.size(), 1u);
    // The answer returns the prompt's serial and id, type 0 for a cancel, and an empty text of one
    // 0 byte. The "ab" already typed is not sent, and the line is cleared.
    EXPECT_EQ(out[0], shard::PacketWriter(0x9A).u32(0x40000005).u32(0x21).u32(0).ascii("", 1).finish());
    EXPECT_FALSE(l.promptPending);
    EXPECT_EQ(CApp::targeting, 1) << "the prompt answer leaves target mode on";
    EXPECT_EQ(l.length, 0);
    Links().handleChar(27);
    out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0][0], 0x6C) << "then Escape cancels the target";
    // TearDown of this fixture does not touch CApp::targeting, so it is put back here.
    CApp::targeting = 0;
}

TEST_F(InputWindowTest, CtrlQRecallsAndSkipsOnlyItsOwnCharacter) {
    ConnectInputDisplayLinks();
    CInputWindow& l = line();
    type(l, u"! hello\r");
    // Drops the packet of the spoken line, which is of no interest here.
    sent();
    ASSERT_TRUE(CreateMainWindow(1));
    // The line looks at whether Ctrl is held, so the key has to go down for real and its event has
    // to pass through the main window before preTranslateKey is asked.
    kvp::headless::key(vk::Control, true);
    kvp::Event e;
    while (kvp::backend().events().peek(e)) MainWindowProc(e);
    EXPECT_EQ(Links().preTranslateKey('Q', 0), true);
    EXPECT_EQ(textOf(l), u"hello");
    // The recall brings back the mode with the text, so the line would be yelled again.
    EXPECT_EQ(l.mode(), 9);
    EXPECT_EQ(l.shownLine(), u"Yell: hello_");
    // 0x11 is the control character that Ctrl+Q types, as Q is the 17th letter. It arrives after
    // the key itself and would otherwise end up in the recalled text.
    l.OnChar(0x11);
    EXPECT_EQ(textOf(l), u"hello") << "the Ctrl+Q character is not typed";
    // With Alt held no 0x11 comes: the next real key is typed.
    l.text[l.length = 0] = 0;
    EXPECT_EQ(Links().preTranslateKey('Q', 0), true);
    // The recall leaves the line ready to swallow one 0x11. Any other character must be typed as
    // usual, or the first letter after such a recall would be lost.
    l.OnChar(u'x');
    EXPECT_EQ(textOf(l), u"hellox");
    // With a non-empty line Ctrl+Q does nothing.
    EXPECT_EQ(Links().preTranslateKey('Q', 0), true);
    EXPECT_EQ(textOf(l), u"hellox");
    kvp::headless::key(vk::Control, false);
    while (kvp::backend().events().peek(e)) MainWindowProc(e);
    DestroyMainWindow();
}

TEST_F(InputWindowTest, TheKeysTheLineSeesFirst) {
    CInputWindow& l = line();
    ASSERT_TRUE(CreateMainWindow(1));
    EXPECT_EQ(l.PreTranslateKey(vk::Left, 0), 1) << "a walking key on an empty line is used";
    // A result of 0 means the line does not use the key and it goes on to the other handlers; 1
    // means it is used up here.
    EXPECT_EQ(l.PreTranslateKey('A', 0), 0);
    EXPECT_EQ(l.PreTranslateKey(vk::F4, 0), 0);
    type(l, u"a");
    EXPECT_EQ(l.PreTranslateKey('A', 0), 1) << "a line being typed takes every key";
    l.text[l.length = 0] = 0;
    InGame = 0;
    // Outside the world the line takes even a key that it lets through on an empty line inside it.
    EXPECT_EQ(l.PreTranslateKey('A', 0), 1);
    InGame = 1;
    kvp::headless::key(vk::Menu, true);
    kvp::Event e;
    while (kvp::backend().events().peek(e)) MainWindowProc(e);
    EXPECT_EQ(l.PreTranslateKey(vk::F4, 0), 0) << "Alt+F4 is the system's";
    EXPECT_EQ(l.PreTranslateKey(vk::Tab, 0), 0);
    kvp::headless::key(vk::Menu, false);
    while (kvp::backend().events().peek(e)) MainWindowProc(e);
    DestroyMainWindow();
}

TEST_F(InputWindowTest, LengthAndWidthLimits) {
    CInputWindow& l = line();
    type(l, std::u16string(130, u'i'));
    EXPECT_EQ(l.length, 128) << "2 pixels each: the length stops them";
    // Empties the line in one step: the length becomes 0 and the closing 0 is written at the new
    // end, so that the two agree.
    l.text[l.length = 0] = 0;
    type(l, std::u16string(80, u'w'));
    // 75 characters of 8 pixels fill exactly 600. The length of 75 is far below 128, so here it is
    // the width that stops the typing.
    EXPECT_EQ(l.length, 75) << "8 pixels each: the 76th would start at 600";
    type(l, u" ");
    EXPECT_EQ(l.length, 75) << "a blank is held to the width too";
    l.text[l.length = 1] = 0;
    // The line keeps one character, "~" is added as the second and the control code is refused.
    type(l, u"~\x01");
    EXPECT_EQ(l.length, 2) << "font 3 has every code from 32 on, none below";
    l.text[l.length = 0] = 0;
    type(l, u"\x01\x02");
    EXPECT_EQ(l.length, 0) << "control codes have no glyph";
}

TEST_F(InputWindowTest, CharactersReachAFocusedFieldOrTheSpeechLine) {
    ConnectDisplayLinks();
    CInputWindow& l = line();
    ASSERT_TRUE(CreateMainWindow(1));
    // Passes the queued events to the main window one by one. Typed text and keys reach the line
    // or a field only when this runs.
    auto pump = [] {
        kvp::Event e;
        while (kvp::backend().events().peek(e)) MainWindowProc(e);
    };
    kvp::headless::typeText(u"hey");
    pump();
    EXPECT_EQ(textOf(l), u"hey");

    auto* window = kvtest::AddGump(nullptr, 100, 100, 200, 100);
    auto* field = new CInputControlGump(CInputControlGump::Sized{}, 5, 5, window, 150, 20, 0, 16, 1, 0, 1, 0, 0);
    field->Attach(window);
    // From here on typed characters go to the field. The line keeps its "hey" but shows no caret
    // until the field has gone.
    CGumpManager::SetInputFocus(field);
    EXPECT_EQ(l.shownLine(), u"hey") << "no cursor mark while a field has the keyboard";
    kvp::headless::typeText(u"ab");
    kvp::headless::key(vk::Left, true);
    kvp::headless::key(vk::Left, false);
    kvp::headless::typeText(u"c");
    pump();
    // After "ab" the Left key puts the caret between the two letters, so "c" lands there. This
    // shows that characters and keys reach the field in the order they were queued.
    EXPECT_STREQ(field->GetText(), "acb");
    EXPECT_EQ(textOf(l), u"hey");
    window->Close();
    CGumpManager::FreeRetired();
    kvp::headless::typeText(u"!");
    pump();
    // Closing the window gave the keyboard back to the line. The "!" is plain text because the
    // line already holds characters.
    EXPECT_EQ(textOf(l), u"hey!");
    DestroyMainWindow();
}

TEST_F(InputWindowTest, APresentedFrameShowsTheYellLineAtTheBottomOfTheGameArea) {
    CApp::speechHue = 0;  // the glyphs' own colour
    CInputWindow& l = line();
    type(l, u"! ii");
    CInputGump* shown = l.display();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->IsInputGump());
    EXPECT_FALSE(shown->IsClosable());
    const int32_t areaHeight = GraphicManager::getGameplayWindowPixelHeight();
    // The display stands on the lower edge of the game area, so its top moves with its height.
    EXPECT_EQ(shown->y + shown->height, areaHeight);
    // "Yell: ii_": 6 glyphs of 6, two of 2, the blank 6, "_" 6 = 46 wide.
    EXPECT_EQ(shown->width, 5 * 6 + 6 + 2 * 2 + 6);
    ASSERT_TRUE(CreateMainWindow(1));
    CGumpManager::DrawAllGumps(KVRect{0, 0, GraphicManager::screenWidth, GraphicManager::screenHeight}, 1);
    const kvp::headless::Frame f = kvp::headless::lastFrame();
    ASSERT_GT(f.width, 0);
    kvtest::writeReviewPng555("speech_line_yell.png", f.pixels.data(), f.width, f.height, f.width);
    // Ink in the columns of the "Y" and of the two "i"s, none right of the caret.
    const int32_t top = GraphicManager::gameAreaY + shown->y;
    // Counts the pixels that are not 0 in the columns from "from" up to, but not including, "to",
    // over the height of the display in the frame.
    auto inkInColumns = [&](int32_t from, int32_t to) {
        int n = 0;
        for (int32_t yy = top; yy < top + shown->height; ++yy)
            for (int32_t xx = from; xx < to; ++xx) n += f.pixels[size_t(yy) * f.width + xx] != 0;
        return n;
    };
    EXPECT_GT(inkInColumns(0, 6), 0) << "Y";
    // "Yell:" takes 30 pixels and the blank 6, so the two "i"s cover columns 36 to 39. The "_"
    // follows up to column 45, which is why the check for no ink starts just past it.
    EXPECT_GT(inkInColumns(36, 40), 0) << "ii";
    EXPECT_EQ(inkInColumns(47, 80), 0);
    DestroyMainWindow();
}

}  // namespace

namespace {

// The walking keys go to the walking module only while the line is empty and the player is
// in the world: each press queues one request (a turn or a step).
TEST(InputWindowWalkTest, ArrowKeysWalkOnlyFromAnEmptyLineInTheWorld) {
    kvtest::WalkWorld world(kvtest::TileDataWriter{}, kvtest::DataSetWriter{});
    ASSERT_TRUE(CreateMainWindow(1));
    InGame = 1;
    // A line of the test's own, not stored in CApp::inputWindow; its keys are handed to it
    // directly.
    CInputWindow l;
    world.player()->lightId = 2;
    WalkManager::Reset();
    struct Case {
        uint16_t key;
        // Only names the row in a failure message; the checks look at the result and the length of
        // the queue.
        int direction;
    };
    const Case keys[] = {{vk::Up, 0},   {vk::Prior, 1}, {vk::Right, 2}, {vk::Next, 3},
                         {vk::Down, 4}, {vk::End, 5},   {vk::Left, 6},  {vk::Home, 7}};
    for (const Case& c : keys) {
        SCOPED_TRACE(c.direction);
        // Empties the queue before each key, so that a length of 1 can only come from this press.
        WalkManager::Reset();
        EXPECT_EQ(l.PreTranslateKey(c.key, 0), 1);
        ASSERT_EQ(WalkManager::State().queueLength, 1);
    }
    WalkManager::Reset();
    // The text and length are written directly, which makes the line count as being typed without
    // going through OnChar.
    l.text[0] = u'a';
    l.length = 1;
    // The key is still used up, so it does nothing elsewhere either; only the walking request is
    // left out. The same holds outside the world.
    EXPECT_EQ(l.PreTranslateKey(vk::Down, 0), 1);
    EXPECT_EQ(WalkManager::State().queueLength, 0) << "a line being typed does not walk";
    l.length = 0;
    InGame = 0;
    EXPECT_EQ(l.PreTranslateKey(vk::Down, 0), 1);
    EXPECT_EQ(WalkManager::State().queueLength, 0) << "out of the world nothing walks";
    InGame = 1;
    EXPECT_EQ(l.PreTranslateKey(vk::Down, 0), 1);
    // With the line empty and the player in the world again the same key queues a request, so it
    // was these two conditions that held it back.
    EXPECT_EQ(WalkManager::State().queueLength, 1);
    InGame = 0;
    DestroyMainWindow();
}

}  // namespace
