// The GM-service link: the command lines by type and their bytes in the send buffer, the free
// space rule, the receive side's line cutting (odd cuts, runs of 0 units, an overlong line), the
// "/p" answer, the reconnect rule, the page composer, and the link against a scripted peer.
#include "net/GMSSock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/CallRecord.h"
#include "app/KVReport.h"
#include "app/multcli.h"
#include "chat/MailStore.h"
#include "frontend/LoginRecords.h"
#include "platform/Headless.h"
#include "support/EnvScope.h"
#include "support/GMSLink.h"
#include "support/ScriptedShard.h"
#include "support/TempDir.h"

namespace {

using Lines = std::vector<std::u16string>;

// Every test runs on the same process-wide state: the link globals, mail store, address book, game
// connection and log. SetUp puts these in a known start state and TearDown undoes what a test
// left, so the tests do not depend on their order.
class GMSSockTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGMSLinkState();
        MailStore::Clear();
        AddressBook::Clear();
        MessengerState = MESSENGER_NOT_AVAILABLE;
        gms = std::make_unique<kvtest::GMSLinkScope>();
    }
    void TearDown() override {
        gms.reset();
        // TheReconnectRule stores a made-up socket number here. It goes back to -1 first, so the
        // delete never sees a number that no socket call returned.
        if (CApp::gameConnection) CApp::gameConnection->socket = -1;
        delete CApp::gameConnection;
        CApp::gameConnection = nullptr;
        ResetGMSLinkState();
        MailStore::Clear();
        AddressBook::Clear();
        CallRecord::enable(false);
        KVReport::resetForTest();
    }
    static CGMSSock& link() { return *CApp::gmsConnection; }
    // Hands over one piece of the byte stream and runs the line handling at once, so a line cut
    // between two calls has to survive in the receive buffer. Answers go to the send buffer, where
    // TakeQueuedLines finds them. The ASSERT leaves this helper, not the calling test.
    static void feed(const std::vector<unsigned char>& bytes) {
        ASSERT_EQ(link().AcceptReceived(bytes.data(), bytes.size()), bytes.size());
        link().ProcessInput();
    }
    std::string log() const { return kvtest::readFile(process.file(KVReport::currentFileName())); }

    kvtest::IsolatedProcess process;
    std::unique_ptr<kvtest::GMSLinkScope> gms;
};

std::vector<unsigned char> cat(std::initializer_list<std::vector<unsigned char>> parts) {
    std::vector<unsigned char> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST_F(GMSSockTest, CommandLinesByType) {
    struct Case {
        int type;
        const char16_t* text;
        std::u16string line;
    };
    // Types 2, 9 and 13 ignore their text but keep the space after the letter. Type 7 puts CR LF
    // there instead, because a whole mail follows. Numbers without a letter, here 0, 16, 99 and
    // -1, become an ECHO line, and a null text counts as empty.
    const Case cases[] = {
        {1, u"http://a/", u"/g http://a/\r\n"}, {2, u"dropped", u"/b \r\n"},   {3, u"x", u"/a x\r\n"},
        {4, u"x", u"/d x\r\n"},                 {5, u"x", u"/v x\r\n"},       {6, u"12", u"/r 12\r\n"},
        {7, u"To: a", u"/x\r\nTo: a\r\n"},      {8, u"12", u"/o 12\r\n"},     {9, u"dropped", u"/s \r\n"},
        {10, u"x", u"/i x\r\n"},                {11, u"x", u"/e x\r\n"},      {12, u"x", u"/m x\r\n"},
        {13, u"dropped", u"/y \r\n"},           {14, u"3 1", u"/j 3 1\r\n"},  {15, u"x", u"/q x\r\n"},
        {0, u"leaving", u"ECHO: leaving\r\n"},  {99, u"hi", u"ECHO: hi\r\n"}, {16, nullptr, u"ECHO: \r\n"},
        {-1, u"x", u"ECHO: x\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Set again for each case, since type 9 moves the state to waiting and the next case would
        // otherwise start from there.
        MessengerState = MESSENGER_READY;
        EXPECT_EQ(FormatGMSCommand(c.type, c.text), c.line);
        EXPECT_EQ(MessengerState, c.type == 9 ? MESSENGER_WAITING : MESSENGER_READY) << "only the list request waits";
        ASSERT_TRUE(CGMSSock::SendCommand(c.type, c.text));
        // Taking the lines also empties the send buffer, so each case sees just its own line.
        EXPECT_EQ(kvtest::TakeQueuedLines(), Lines{c.line});
    }
    // Type 99 on the wire: the units little-endian, then one 0 unit.
    CGMSSock::SendCommand(99, u"\u20ACa");
    // Eleven units make 22 bytes: six for "ECHO: ", then the euro sign as AC 20, the letter, CR,
    // LF and the closing 0 unit.
    EXPECT_EQ(link().sendBuffer, (std::vector<uint8_t>{'E', 0, 'C', 0, 'H', 0, 'O', 0, ':', 0, ' ', 0, 0xAC, 0x20, 'a',
                                                       0, '\r', 0, '\n', 0, 0, 0}));
    // The bytes were read in place and not taken, so they must go before the next line is checked.
    link().sendBuffer.clear();
    // The 8-bit form widens through the system code page.
    CGMSSock::SendCommandA(1, "http://p/\x80\xE9");
    // Byte 80 must turn into U+20AC. Widening each byte by value would give U+0080, so this pair
    // of characters shows that the code page is applied.
    EXPECT_EQ(kvtest::TakeQueuedLines(), Lines{u"/g http://p/\u20AC\u00E9\r\n"});
    // Without a link object nothing is queued anywhere.
    gms.reset();
    EXPECT_FALSE(CGMSSock::SendCommand(9, u""));
}

TEST_F(GMSSockTest, AnOverlongLineIsNotQueued) {
    // "ECHO: " + text + CR LF + the 0 unit: 9 + n units.
    const size_t fits = CGMSSock::BUFFER_SIZE / 2 - 9;
    struct Case {
        size_t units;
        bool queued;
    };
    for (const Case c : {Case{fits, true}, Case{fits + 1, false}}) {
        SCOPED_TRACE(c.units);
        link().sendBuffer.clear();
        const std::u16string text(c.units, u'a');
        EXPECT_EQ(CGMSSock::CommandFits(99, text.c_str()), c.queued);
        EXPECT_EQ(CGMSSock::SendCommand(99, text.c_str()), c.queued);
        // A refused line leaves the buffer empty: nothing of it is queued in part.
        EXPECT_EQ(link().sendBuffer.size(), c.queued ? CGMSSock::BUFFER_SIZE : 0u);
    }
    // A queued line takes its share of the free space from the next.
    link().sendBuffer.clear();
    CGMSSock::SendCommand(99, u"x");
    EXPECT_FALSE(CGMSSock::SendCommand(99, std::u16string(fits, u'a').c_str()));
    // The short line has 9 + 1 units, so 20 bytes. The refused line after it neither adds to them
    // nor disturbs them.
    EXPECT_EQ(link().sendBuffer.size(), 20u);
}

TEST_F(GMSSockTest, LinesAreCutAtTheirZeroUnitsWhereverTheBytesBreak) {
    // Two "/p" requests and an address list, three 0 units after the first.
    std::vector<unsigned char> wire = cat({kvtest::GMSLineBytes(u"/p"), {0, 0, 0, 0},
                                           kvtest::GMSLineBytes(u"/B\r\n<a@kv> \"Ann\" ()"), kvtest::GMSLineBytes(u"/P")});
    struct Case {
        const char* what;
        std::vector<size_t> cuts;
    };
    // The first "/p" takes bytes 0 to 3 and its three 0 units bytes 4 to 9, so cuts at 5, 7 and 9
    // split each of those 0 units in half. The cut at 17 falls inside the LF of the address line,
    // which starts at byte 10.
    const Case cases[] = {
        {"whole", {}},
        {"odd offsets", {1, 3, 5, 9, 17}},
        {"inside the 0 units", {5, 7, 9}},
        {"byte by byte", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AddressBook::Clear();
        std::vector<size_t> cuts = c.cuts;
        // These cuts depend on the length of the wire bytes, so they are made here and the table
        // entry stays empty.
        if (std::string(c.what) == "byte by byte")
            for (size_t i = 1; i < wire.size(); ++i) cuts.push_back(i);
        // The end of the wire is the last cut in every case; for "whole" it is the sole one, so
        // everything arrives in one piece.
        cuts.push_back(wire.size());
        size_t at = 0;
        Lines answers;
        for (size_t end : cuts) {
            feed(std::vector<unsigned char>(wire.begin() + ptrdiff_t(at), wire.begin() + ptrdiff_t(end)));
            at = end;
            for (const auto& l : kvtest::TakeQueuedLines()) answers.push_back(l);
        }
        EXPECT_EQ(answers, (Lines{u"/s \r\n", u"/s \r\n"})) << "each \"/p\" answered once, whatever the case";
        // An ASSERT, because the next line reads entry 0 and needs it to exist. The book was
        // cleared at the start of the case, so a count of 1 comes from this pass.
        ASSERT_EQ(AddressBook::Count(), 1);
        EXPECT_EQ(std::u16string(AddressBook::At(0)->name), u"Ann");
        // Nothing may stay behind, which also shows that the extra 0 units are consumed and not
        // kept as the start of a line.
        EXPECT_EQ(link().receivedLength(), 0u);
        EXPECT_EQ(MessengerState, MESSENGER_WAITING);
    }
    // Half a unit waits for its other byte.
    feed({'/', 0, 'p'});
    EXPECT_EQ(link().receivedLength(), 3u);
    // The first 0 completes the letter, the other two are the 0 unit that ends the line.
    feed({0, 0, 0});
    EXPECT_EQ(kvtest::TakeQueuedLines(), Lines{u"/s \r\n"});
}

TEST_F(GMSSockTest, ALineBeyondTheLimitIsDroppedUpToItsZeroUnitAndReportedOnce) {
    // A line of exactly the limit is handled; one unit more is ignored.
    for (const size_t units : {CGMSSock::LINE_LIMIT, CGMSSock::LINE_LIMIT + 1}) {
        SCOPED_TRACE(units);
        // The 0 unit does not count towards the limit: two units of command plus units - 2 spaces
        // give exactly the tested length. The trailing spaces do not keep "/p" from being
        // recognised.
        feed(kvtest::GMSLineBytes(u"/p" + std::u16string(units - 2, u' ')));
        EXPECT_EQ(kvtest::TakeQueuedLines().size(), units == CGMSSock::LINE_LIMIT ? 1u : 0u);
    }
    // A line that would fill the whole buffer without its 0 unit: what came is dropped as it
    // comes, so the buffer never stalls; the next line is handled.
    const std::vector<unsigned char> wire =
        cat({kvtest::GMSLineBytes(u"/p" + std::u16string(40000, u'a')), kvtest::GMSLineBytes(u"/p")});
    // The piece size is odd, so every second piece starts in the middle of a unit. The long line
    // has 40002 units and its 0 unit, the short one adds 6 bytes, 80012 bytes in all, which arrive
    // in 20 pieces.
    for (size_t at = 0; at < wire.size(); at += 4001) {
        const size_t n = std::min<size_t>(4001, wire.size() - at);
        // Checked here and not through feed, so that a short count ends the test and names the
        // offset.
        ASSERT_EQ(link().AcceptReceived(wire.data() + at, n), n) << "the buffer took every byte at " << at;
        link().ProcessInput();
    }
    EXPECT_EQ(kvtest::TakeQueuedLines(), Lines{u"/s \r\n"}) << "only the short line after it";
    EXPECT_EQ(link().receivedLength(), 0u);
    const std::string report = log();
    const std::string line = "a line past 30000 units is dropped";
    ASSERT_NE(report.find(line), std::string::npos);
    // The first and the last match are at the same place just when the text occurs once; the check
    // before it rules out that both are npos.
    EXPECT_EQ(report.find(line), report.rfind(line)) << "reported once for the line";
}

TEST_F(GMSSockTest, TheReconnectRule) {
    struct Case {
        const char* what;
        bool gameOpen;
        int32_t user;
        int64_t secondsLater;  // since the first attempt (-1: no earlier attempt)
        bool attempts;
    };
    // An attempt needs an open game connection, a user number other than -1, and more than 60
    // seconds since the last attempt. Each refused case breaks one of these, and the 60 and 61
    // second cases stand on either side of the limit.
    const Case cases[] = {
        {"no user number (as in play)", true, -1, -1, false},
        {"no game connection", false, 7, -1, false},
        {"the first attempt", true, 7, -1, true},
        {"60 seconds after the last", true, 7, 60, false},
        {"61 seconds after the last", true, 7, 61, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetGMSLinkState();
        gms.reset();
        if (CApp::gameConnection) CApp::gameConnection->socket = -1;
        delete CApp::gameConnection;
        CApp::gameConnection = new CClientSock;
        // Any number but -1 counts as an open connection here. Nothing opened 0x7FFF, which is why
        // the socket is set to -1 before each delete.
        CApp::gameConnection->socket = c.gameOpen ? 0x7FFF : -1;
        kvp::headless::setWallClock(1000);
        CallRecord::enable(true);
        // The earlier attempt is made by the same rule, through a lost connection at second 1000.
        // Then the clock moves to 1060 or 1061 for the poll under test.
        if (c.secondsLater >= 0) {
            MessengerUserNumber = c.user;
            CApp::gmsConnection = new CGMSSock;
            CApp::gmsConnection->OnConnectionLost("first");
            kvp::headless::setWallClock(1000 + c.secondsLater);
        }
        // Throws away the call recorded by that earlier attempt, so the later take holds what the
        // poll did and nothing else.
        CallRecord::take();
        // With the global link gone, a link found after the poll must have been made by the rule.
        delete CApp::gmsConnection;
        CApp::gmsConnection = nullptr;
        MessengerUserNumber = c.user;
        // Starts from ready so that the change to not available must come from the poll. It is
        // expected even where no attempt is made.
        MessengerState = MESSENGER_READY;
        // The rule runs from a poll of the never-opened link; the link object is made again.
        CGMSSock lost;
        lost.SelectPoll();
        EXPECT_EQ(MessengerState, MESSENGER_NOT_AVAILABLE);
        EXPECT_EQ(CApp::gmsConnection != nullptr, c.attempts);
        EXPECT_EQ(CallRecord::take(), c.attempts ? std::vector<std::string>{"CGMSSock::Connect"}
                                                 : std::vector<std::string>{});
        EXPECT_FALSE(CApp::gmsConnection && CApp::gmsConnection->isOpen()) << "the connect step opens nothing";
        delete CApp::gmsConnection;
        CApp::gmsConnection = nullptr;
        CallRecord::enable(false);
    }
    // The never-opened link runs the rule at every poll without a word in the log.
    CGMSSock idle;
    // User 7 and the open game connection of the last case still stand, and the clock still shows
    // the second of its attempt, so no further attempt is due during these polls.
    for (int i = 0; i < 100; ++i) idle.SelectPoll();
    EXPECT_EQ(log().find("invalid socket"), std::string::npos);
    // The log-out sets the user number back to none.
    MessengerUserNumber = 7;
    ResetGMSLinkState();
    EXPECT_EQ(MessengerUserNumber, -1);
}

TEST_F(GMSSockTest, ThePageComposerSendsOneMail) {
    std::strcpy(LoginSession.AccountName, "tester");
    std::strcpy(LoginSession.PlayerName, "KV Player");
    // An empty shard name is written as "Nowhere" in the sender's name, as the expected lines
    // show.
    std::strcpy(LoginSession.ShardName, "");
    LoginSession.SelectedSlot = 1;
    std::strcpy(CharacterListInfo.CharacterNames[1], "Aldric");
    struct Case {
        const char* what;
        uint8_t fromAccount;
        const char16_t* senderId;
        std::u16string from;
    };
    // A non-zero fromAccount puts the bare account name in the quotes, zero the character with its
    // shard. A null or empty sender id falls back to the user number, which is -1 after the reset
    // in SetUp.
    const Case cases[] = {
        {"the user number and the character", 0, nullptr,
         u"From: <-1@messenger.kestravel.invalid> \"Aldric of Nowhere\"\r\n"},
        {"a sender id and the account", 1, u"staff7", u"From: <staff7@messenger.kestravel.invalid> \"tester\"\r\n"},
        {"an empty sender id", 0, u"", u"From: <-1@messenger.kestravel.invalid> \"Aldric of Nowhere\"\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SendGMSPage(0, u"gm@kv", u"Game Master", c.fromAccount, 0, u"Help", 0, u"Body\r\ntext", u"t", c.senderId);
        // The composer's text goes out as a type 7 command, which adds the leading "/x" and the
        // last CR LF. The empty line parts header from body, and the body keeps its own line
        // breaks. The "t" argument appears nowhere in the mail.
        EXPECT_EQ(kvtest::TakeQueuedLines(), Lines{u"/x\r\nTo: <gm@kv> \"Game Master\" (dummy)\r\n" + c.from +
                                                   u"Subject: Help\r\n\r\nBody\r\ntext\r\n"});
    }
    // Line breaks in header fields are taken out: they add no header line.
    SendGMSPage(0, u"gm@kv\r\nBcc: x", u"G\nM", 1, 0, u"Hi\r\nFrom: <evil>", 0, u"b", u"t", u"s\r1");
    EXPECT_EQ(kvtest::TakeQueuedLines(), Lines{u"/x\r\nTo: <gm@kvBcc: x> \"GM\" (dummy)\r\nFrom: "
                                               u"<s1@messenger.kestravel.invalid> \"tester\"\r\nSubject: HiFrom: "
                                               u"<evil>\r\n\r\nb\r\n"});
    // The shard's name when one is chosen; the player's name for an empty slot.
    std::strcpy(LoginSession.ShardName, "Tarnwick");
    CharacterListInfo.CharacterNames[1][0] = 0;
    EXPECT_EQ(MessengerSenderName(false), u"KV Player of Tarnwick");
    // TearDown leaves the login records alone, so the test that fills them has to reset them.
    ResetLoginRecords();
}

TEST_F(GMSSockTest, AgainstAScriptedPeer) {
    shard::ScriptedShard peer;
    ASSERT_TRUE(peer.listen());
    std::vector<shard::Step> steps;
    std::string error;
    // The doubled backslashes reach the script as escapes that its parser turns into CR and LF,
    // while a plain \n ends a step.
    ASSERT_TRUE(shard::parseScript("accept\nmode gms\nsend-line /p\nexpect-line = /s \\r\\n\n"
                                   "send-line /b\\r\\n<a@kv> \"Ann\" (x)\\r\\n\nexpect-line 3000 = ECHO: done\\r\\n\ndrop\n",
                                   steps, error))
        << error;
    peer.start(steps);
    ASSERT_TRUE(kvtest::ConnectLinkTo(peer.port()));
    // The peer sends the list after it has seen the answer to "/p", so one entry in the book means
    // that both lines were handled. The ECHO line must follow within the wait of 3000 ms given in
    // the script.
    EXPECT_TRUE(kvtest::PollLinkUntil([] { return AddressBook::Count() == 1; }));
    CGMSSock::SendCommand(0, u"done");
    EXPECT_TRUE(kvtest::PollLinkUntil([&] { return peer.done(); }));
    EXPECT_TRUE(peer.finish()) << peer.failure();
    EXPECT_EQ(peer.receivedLines(), (Lines{u"/s \r\n", u"ECHO: done\r\n"}));
    // The peer closes: the link closes its socket and runs the reconnect rule.
    EXPECT_TRUE(kvtest::PollLinkUntil([] { return !CApp::gmsConnection->isOpen(); }));
    EXPECT_EQ(MessengerState, MESSENGER_NOT_AVAILABLE);
}

TEST_F(GMSSockTest, TheScriptsGmsSteps) {
    std::vector<shard::Step> steps;
    std::string error;
    ASSERT_TRUE(shard::parseScript("mode gms\nexpect-line\nexpect-line 20 = a \\\\ b\\r\\n\nsend-line x\\ny", steps,
                                   error))
        << error;
    // The mode line counts as a step of its own, so four script lines give four steps.
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_TRUE(steps[0].gms);
    EXPECT_TRUE(steps[1].anyLine);
    EXPECT_EQ(steps[2].ms, 20u);
    // Four backslashes in this source are two in the script, which the parser reads as one.
    EXPECT_EQ(steps[2].line, u"a \\ b\r\n");
    EXPECT_EQ(steps[3].line, u"x\ny");
    // In turn: a wait time without its "=", a line to send without text, an unknown escape, and an
    // unknown mode.
    for (const char* bad : {"expect-line 20 x", "send-line", "send-line a\\q", "mode gmss"})
        EXPECT_FALSE(shard::parseScript(bad, steps, error)) << bad;
}

}  // namespace
