// The character screen: the rows that the handlers add and remove, play with and without the
// character password, the refusals, the delete request and Escape's disconnect notice over the
// loopback, and the log-out to the main menu.
#include "frontend/CharSelectGump.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ConfigOptions.h"
#include "app/FileManager.h"
#include "app/LoginServerList.h"
#include "chat/MailStore.h"
#include "frontend/LogOut.h"
#include "frontend/LoginFields.h"
#include "frontend/MainMenu.h"
#include "gumps/BasicGumps.h"
#include "net/GMSSock.h"
#include "net/NetTestSupport.h"
#include "net/PacketManager.h"
#include "support/TempInstall.h"
#include "windows/PartyList.h"

namespace {

using namespace nettest;

// Drives the character screen through its handlers and its own row methods, then checks the rows,
// the waiting box, the LoginSession fields and the packets that a scripted shard on the loopback
// received. The screen, the session, the gump manager and the connection list are process-wide, so
// the fixture resets them around each test, and loops that run several cases clear up between
// cases. screenWith builds a screen from these names, row i taking name i and slot key i. A test
// that talks to a peer starts the shard before it connects, acts on the screen, and then reads the
// outcome.
const char* const kNames[] = {"Ash", "Birch", "Cedar", "Dogwood", "Elm"};

class CharSelectTest : public ConnectionTest {
protected:
    // The file manager is stopped and started again once the temporary installation is in place,
    // so its start-up runs with that installation present. The configuration and login records are
    // reset after it, so a test begins without values left by the one before.
    void SetUp() override {
        ConnectionTest::SetUp();
        install = std::make_unique<kvtest::TempInstall>(false);
        FileManager::shutdown();
        FileManager::startup();
        ResetConfigSettings();
        ResetConfigOptions();
        ResetLoginRecords();
    }
    // The order matters: gumps are closed before the retired ones are freed, and the installation
    // goes after the file manager has shut down. The log-out leaves a gmsConnection behind, which
    // is deleted and nulled here; deleting a null pointer does nothing, so tests that made none
    // pass through as well.
    void TearDown() override {
        CGumpManager::CloseAllGumps();
        CGumpManager::FreeRetired();
        ServerConnections::releaseRetired();
        delete CApp::gmsConnection;
        CApp::gmsConnection = nullptr;
        ResetLoginRecords();
        ResetConfigSettings();
        FileManager::shutdown();
        install.reset();
        ConnectionTest::TearDown();
    }
    // A shown screen with n rows of slot keys 0 to n - 1.
    static CCharSelectGump* screenWith(int n) {
        // The rows are added between Create and Attach, so the screen is complete when it is
        // shown. The pointer returned does not own the screen; CharScreen refers to it, and the
        // pointer must not be used once the screen has been deleted and the retired gumps freed.
        CharSelectGump::Create();
        for (int i = 0; i < n; ++i) {
            // Only the name is written to the list here. The password handed to AddCharacter is
            // whatever the list already holds, so a test that wants a password on a row must store
            // it before it calls screenWith.
            CopyLoginText(CharacterListInfo.CharacterNames[i], kNames[i]);
            CharSelectGump::AddCharacter(kNames[i], CharacterListInfo.CharacterPasswords[i], i);
        }
        CharSelectGump::Attach();
        return static_cast<CCharSelectGump*>(CharScreen.get());
    }
    static std::vector<std::string> rowTexts(const CCharSelectGump& s) {
        std::vector<std::string> out;
        // Reads every row of the screen and not just the first rowCount, so text left behind in a
        // row that should be empty shows up in a comparison.
        for (int r = 0; r < CCharSelectGump::ROWS; ++r) out.push_back(s.RowText(r));
        return out;
    }
    static std::string waitingText() {
        // The text is null when there is none to give, and a std::string may not be built from a
        // null pointer, hence the stand-by word.
        const char* text = CGumpManager::OpenWaitingGumpText();
        return text ? text : "(none)";
    }
    // A loopback shard that takes the seed and then runs the steps.
    static std::string shardSteps(const std::string& steps) {
        return shardKeyStep(kKeysA) + "accept\nseed " + seedHex(kOwnAddress) + "\n" + steps;
    }
    std::unique_ptr<kvtest::TempInstall> install;
};

TEST_F(CharSelectTest, RemoveCharacterMovesTheLaterRowsUpAndEmptiesTheLast) {
    struct Case {
        int rows;
        int removedKey;
        std::vector<std::string> expected;
    };
    // For each count from 1 to 5 the first, middle and last rows are removed, then two cases
    // written out by hand follow. Small counts repeat themselves: with one row all three positions
    // are 0. For n = 3 and at = 1 the loop first makes Ash, empty, Cedar, empty, empty, and
    // compacting turns that into Ash, Cedar and three empty names.
    std::vector<Case> cases;
    for (int n = 1; n <= 5; ++n)
        for (int at : {0, n / 2, n - 1}) {
            Case c{n, at, {}};
            for (int r = 0; r < 5; ++r) c.expected.push_back(r < n && r != at ? kNames[r] : "");
            // Compact the expected names: the later ones move up one place.
            std::vector<std::string> names;
            for (const std::string& s : c.expected)
                if (!s.empty()) names.push_back(s);
            // Growing the vector back to five fills the end with empty strings, which is what the
            // freed and unused rows must read.
            names.resize(5);
            c.expected = names;
            cases.push_back(c);
        }
    cases.push_back({3, 1, {"Ash", "Cedar", "", "", ""}});
    cases.push_back({3, 4, {"Ash", "Birch", "Cedar", "", ""}});  // no row of that key
    for (const Case& c : cases) {
        CCharSelectGump* s = screenWith(c.rows);
        ASSERT_NE(s, nullptr);
        // screenWith gives n rows the keys 0 to n - 1, so a key is on the screen exactly when it
        // is below the row count. Key 4 on three rows is absent, and the count must stay 3.
        const bool present = c.removedKey < c.rows;
        CharSelectGump::RemoveCharacter(c.removedKey);
        const std::string what = std::to_string(c.rows) + " rows, key " + std::to_string(c.removedKey);
        EXPECT_EQ(rowTexts(*s), c.expected) << what;
        EXPECT_EQ(s->rowCount, present ? c.rows - 1 : c.rows) << what;
        // The row just past the last named one is the one that was freed, or was empty from the
        // start. The guard keeps the index within the five rows should the screen still be full.
        if (s->rowCount < 5) {
            EXPECT_EQ(s->slotKeys[s->rowCount], -1) << what;
        }
        // True for a removed key and for one that was not there. It would fail if the shift left a
        // stale copy of the key in a later row.
        EXPECT_EQ(s->RowOfKey(c.removedKey), -1) << what;
        // The tooltip must follow the text when rows move up: filled rows carry the named tooltip,
        // and the first free row goes back to the empty one.
        for (int r = 0; r < s->rowCount; ++r) {
            EXPECT_EQ(s->rows[r]->tooltipNumber, CCharSelectGump::TOOLTIP_NAMED) << what << ", row " << r;
        }
        if (s->rowCount < 5) {
            EXPECT_EQ(s->rows[s->rowCount]->tooltipNumber, CCharSelectGump::TOOLTIP_EMPTY) << what;
        }
        // The next case builds its own screen, so this one is deleted and freed first; s is not
        // valid after this.
        CharSelectGump::Delete();
        CGumpManager::FreeRetired();
    }
}

TEST_F(CharSelectTest, ASixthCharacterAndTheEmptyRowsAreRefused) {
    CCharSelectGump* s = screenWith(5);
    // Slot key 4 already belongs to Elm. Checking both the count and the last row's text shows
    // that the extra name is neither appended nor written over the row with the same key.
    CharSelectGump::AddCharacter("Fir", "", 4);
    EXPECT_EQ(s->rowCount, 5) << "a sixth row is not added";
    EXPECT_EQ(rowTexts(*s).back(), "Elm");
    CharSelectGump::NewCharacter();
    EXPECT_EQ(waitingText(), "You already have 5 characters.");
    // The box is closed so that the next waitingText reads the text of the next refusal and not
    // this one again.
    CGumpManager::waitingGump->Close();

    CharSelectGump::Delete();
    s = screenWith(1);
    CharSelectGump::AddCharacter("", "", 1);
    EXPECT_EQ(s->rowCount, 1) << "an empty name adds nothing";
    // With one character, row 2 can be selected although it is empty. Play then refuses, yet the
    // screen is hidden behind the message all the same.
    s->SelectRow(2);
    s->Play();
    EXPECT_EQ(waitingText(), "No character to login with.");
    EXPECT_EQ(s->visible, 0);
    CGumpManager::waitingGump->Close();
    s->DeleteSelected();
    EXPECT_EQ(waitingText(), "No character to delete.");
    CGumpManager::waitingGump->Close();

    // A double click on an empty row starts the creation; on a named row it plays.
    CallRecord::take();
    // The call record was drained just before, so the count covers this double click alone. Row 3
    // is empty because one character was added, and the double click also selects it.
    s->HandleChildDoubleClick(s->rows[3]);
    EXPECT_EQ(countOf(CallRecord::take(), "CharSelectGump::NewCharacter"), 1);
    EXPECT_EQ(s->selectedRow, 3);
}

TEST_F(CharSelectTest, PlaySendsTheRowsNameAndSlotWithOrWithoutThePasswordBox) {
    struct Case {
        const char* what;
        const char* storedPassword;
        const char* typed;
    };
    // An empty stored password plays at once and a stored one opens the password box. The typed
    // text differs from the stored one on purpose: Confirm goes on with what was typed, so the box
    // itself does not compare the two.
    const Case cases[] = {{"no password", "", nullptr}, {"a character password", "secret", "typed pw"}};
    for (const Case& c : cases) {
        shard::ScriptedShard server;
        ASSERT_TRUE(server.listen());
        server.start(script(shardSteps("expect 0x5D 5000\n")));
        ServerConnections::clear();
        CClientSock* connection = addConnection("", true);
        ASSERT_TRUE(connection->Connect(kLoopback, server.port()));
        ResetLoginRecords();
        // This has to stand between the reset, which would wipe it, and screenWith, which passes
        // it to row 1 when it adds the row.
        CopyLoginText(CharacterListInfo.CharacterPasswords[1], c.storedPassword);
        CCharSelectGump* s = screenWith(3);
        s->SelectRow(1);
        s->Play();
        // The cast gives null when the front gump is of another type or there is none, so one
        // expression serves both the case with the box and the case without it.
        auto* box = dynamic_cast<CPlayCharGump*>(CGumpManager::Front());
        if (c.typed) {
            ASSERT_NE(box, nullptr) << c.what;
            EXPECT_STREQ(LoginSession.PlayerName, "KV Player") << c.what << ": nothing is played before OK";
            // The text is put straight into the field's buffer. snprintf cuts it to the buffer's
            // size and ends it with a zero, so a longer case would not run past the field.
            std::snprintf(box->passwordField->text, sizeof box->passwordField->text, "%s", c.typed);
            box->Confirm();
            EXPECT_STREQ(LoginSession.CharacterPassword.c_str(), c.typed) << c.what;
        } else {
            EXPECT_EQ(box, nullptr) << c.what;
            EXPECT_STREQ(LoginSession.CharacterPassword.c_str(), "") << c.what;
            EXPECT_EQ(s->visible, 0) << c.what << ": the screen is hidden";
        }
        EXPECT_STREQ(LoginSession.PlayerName, "Birch") << c.what;
        EXPECT_EQ(LoginSession.SelectedSlot, 1) << c.what;
        EXPECT_EQ(waitingText(), "Entering Veldmark...") << c.what;
        const auto* waiting = dynamic_cast<const CWaitingGump*>(CGumpManager::waitingGump.get());
        ASSERT_NE(waiting, nullptr) << c.what;
        EXPECT_EQ(waiting->closeAction, 1) << c.what << ": a login wait, whose closing logs out";
        // The connect may still be under way when Play runs, so this poll lets it finish and the
        // packet go out. The verdict is asked for after the shard is done, and the packet is
        // looked at after that.
        ASSERT_TRUE(pollUntil([&] { return server.done(); })) << c.what;
        ASSERT_TRUE(server.finish()) << c.what << ": " << server.failure();
        ASSERT_EQ(server.received().size(), 1u) << c.what;
        const auto& p = server.received()[0];
        ASSERT_EQ(p.size(), 73u) << c.what;
        // The name is read from byte 5 up to its first zero byte. The slot fills bytes 65 to 68
        // with the highest byte first, so slot 1 reads as 00000001.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.data() + 5)), "Birch") << c.what;
        EXPECT_EQ(hex({p[65], p[66], p[67], p[68]}), "00000001") << c.what;
        CGumpManager::CloseAllGumps();
        CGumpManager::FreeRetired();
    }
}

TEST_F(CharSelectTest, TheDeleteRequestCarriesTheSlotAndTheAccountPassword) {
    // The password takes 11 of the 30 bytes in its field, so 19 zero bytes, or 38 digits, follow
    // it. With the packet number, the slot 2 and the address the request comes to 1 + 30 + 4 + 4 =
    // 39 bytes.
    const std::string password = hex({'o', 'p', 'e', 'n', ' ', 's', 'e', 's', 'a', 'm', 'e'});
    const std::string expected =
        "83" + password + std::string(2 * (30 - 11), '0') + "00000002" + seedHex(kOwnAddress);
    shard::ScriptedShard server;
    ASSERT_TRUE(server.listen());
    server.start(script(shardSteps("expect 0x83 5000 " + expected + "\n")));
    CClientSock* connection = addConnection("", true);
    ASSERT_TRUE(connection->Connect(kLoopback, server.port()));
    CopyLoginText(LoginSession.AccountPassword, "open sesame");
    CCharSelectGump* s = screenWith(3);
    s->SelectRow(2);
    s->DeleteSelected();
    auto* box = dynamic_cast<CDeleteCharGump*>(CGumpManager::Front());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(s->visible, 0);
    box->Confirm();
    EXPECT_EQ(waitingText(), "Deleting character... ");
    // Frees the confirmed box before the screen is looked at again, which shows that the screen
    // outlives its box.
    CGumpManager::FreeRetired();
    EXPECT_EQ(s->visible, 0) << "the screen waits hidden for the answer";
    EXPECT_TRUE(pollUntil([&] { return server.done(); }));
    EXPECT_TRUE(server.finish()) << server.failure();
}

TEST_F(CharSelectTest, EscapeSendsTheDisconnectNoticeAndOpensTheMainMenu) {
    shard::ScriptedShard server;
    ASSERT_TRUE(server.listen());
    server.start(script(shardSteps("expect 0x01 5000 01FFFFFFFF\nexpect-close 5000\n")));
    CClientSock* connection = addConnection("", true);
    ASSERT_TRUE(connection->Connect(kLoopback, server.port()));
    // The connect must be over before Escape, so that the notice has an open connection to leave
    // by. The shard expects the five bytes of the notice and then the close, in that order.
    ASSERT_TRUE(pollUntil([&] { return !connection->isConnecting(); }));
    // Both flags are raised by hand so that finding them false afterwards proves that Escape
    // cleared them.
    LoginSession.LoginPending = true;
    LoginSession.ShowShardInTitle = true;
    CCharSelectGump* s = screenWith(2);
    s->HandleEscape();
    EXPECT_FALSE(CharScreen);
    EXPECT_FALSE(CharSelectGump::Exists());
    EXPECT_TRUE(MainMenu);
    EXPECT_FALSE(LoginSession.LoginPending);
    EXPECT_FALSE(LoginSession.ShowShardInTitle);
    // The closed connection can still be asked because the retired connections are released later,
    // in TearDown. The screen pointer s has no such use after HandleEscape.
    EXPECT_FALSE(connection->isOpen());
    EXPECT_TRUE(pollUntil([&] { return server.done(); }));
    EXPECT_TRUE(server.finish()) << server.failure();
}

// The shown screen holds the input focus: the keys the program hands to it play the selected
// row (Enter) or go back to the main menu (Escape).
TEST_F(CharSelectTest, EnterAndEscapeReachTheShownScreen) {
    // No row is selected and no connection is added: Enter plays row 0, which is therefore the
    // selected row of a new screen. Codes 13 and 27 are Enter and Escape.
    CCharSelectGump* s = screenWith(2);
    ASSERT_TRUE(CGumpManager::inputFocusGump.is(s));
    CApp::HandleChar(13);
    EXPECT_STREQ(LoginSession.PlayerName, kNames[0]);
    EXPECT_EQ(waitingText(), "Entering Veldmark...");
    CGumpManager::CloseAllGumps();
    CGumpManager::FreeRetired();
    s = screenWith(2);
    ASSERT_TRUE(CGumpManager::inputFocusGump.is(s));
    CApp::HandleChar(27);
    EXPECT_FALSE(CharScreen);
    EXPECT_TRUE(MainMenu);
}

TEST_F(CharSelectTest, LogOutReturnsTheClientToItsStartUpState) {
    struct Case {
        const char* what;
        int connections;
        int passes;
    };
    // The second case logs out again from the state the first pass left, and the third has no
    // connection to drop. All three must end in the same state.
    const Case cases[] = {{"two connections, open gumps", 2, 1}, {"twice in a row", 2, 2}, {"no connection", 0, 1}};
    for (const Case& c : cases) {
        ServerConnections::clear();
        CApp::gameConnection = nullptr;
        for (int i = 0; i < c.connections; ++i) addConnection(i ? "Second" : "", i == 0);
        ResetLoginRecords();
        CopyLoginText(LoginSession.AccountName, "acct");
        CopyLoginText(LoginSession.AccountPassword, "pw");
        CopyLoginText(LoginSession.ShardName, "Moss");
        CopyLoginText(LoginSession.PlayerName, "Birch");
        LoginSession.InWorld = true;
        LoginSession.AtFrontEnd = false;
        LoginSession.LoginPending = true;
        LoginSession.ShowShardInTitle = true;
        // The party entry, the session flags and the names get values unlike those expected later,
        // so each check below shows a change made by the log-out.
        PartyList::members()[0].serial = 77;
        PartyList::isLeader = false;
        screenWith(2);
        CGumpManager::OpenWaitingGump("box", nullptr, 1, 0, 0);
        MailStore::ParseHeaders(u"4\nTo: \"Birch\"\nSubject: hello\n");
        AddressBook::ParseList(u"<ash@kv> \"Ash\" ()\n.\n");
        // Both stores must hold an entry first, otherwise the zero counts after the log-out would
        // prove nothing.
        ASSERT_EQ(MailStore::Count(), 1) << c.what;
        ASSERT_EQ(AddressBook::Count(), 1) << c.what;
        for (int pass = 0; pass < c.passes; ++pass) LogOutToMainMenu();
        ServerConnections::releaseRetired();
        CGumpManager::FreeRetired();
        EXPECT_EQ(ServerConnections::count(), 0) << c.what;
        // The log-out leaves a fresh, closed game connection that is not in the connection list,
        // whose count is 0. Releasing the list therefore does not free it, and the loop deletes it
        // at the end of each case.
        ASSERT_NE(CApp::gameConnection, nullptr) << c.what;
        EXPECT_FALSE(CApp::gameConnection->isOpen()) << c.what;
        EXPECT_FALSE(LoginSession.InWorld) << c.what;
        EXPECT_TRUE(LoginSession.AtFrontEnd) << c.what;
        EXPECT_FALSE(LoginSession.LoginPending) << c.what;
        EXPECT_FALSE(LoginSession.ShowShardInTitle) << c.what;
        EXPECT_STREQ(LoginSession.ShardName, "") << c.what;
        EXPECT_STREQ(LoginSession.PlayerName, "") << c.what;
        EXPECT_STREQ(LoginSession.AccountName, "acct") << c.what << ": kept";
        EXPECT_STREQ(LoginSession.AccountPassword, "pw") << c.what << ": kept";
        EXPECT_EQ(PartyList::members()[0].serial, 0u) << c.what;
        EXPECT_FALSE(CharSelectGump::Exists()) << c.what;
        EXPECT_FALSE(CGumpManager::waitingGump) << c.what;
        EXPECT_TRUE(MainMenu) << c.what;
        EXPECT_NE(CApp::gmsConnection, nullptr) << c.what;
        EXPECT_EQ(MailStore::Count(), 0) << c.what << ": no mail kept for the next account";
        EXPECT_EQ(AddressBook::Count(), 0) << c.what;
        delete CApp::gameConnection;
        CApp::gameConnection = nullptr;
    }
}

}  // namespace

namespace {

using namespace nettest;

TEST_F(CharSelectTest, APeerThatNeverReadsDoesNotHoldEscapePastTheFlushBound) {
    shard::ScriptedShard server;
    ASSERT_TRUE(server.listen());
    server.start(script(shardSteps("wait 8000\n")));
    CClientSock* connection = addConnection("", true);
    ASSERT_TRUE(connection->Connect(kLoopback, server.port()));
    ASSERT_TRUE(pollUntil([&] { return !connection->isConnecting(); }));
    // Fill the socket until it takes no more, so that the notice has to wait for the peer.
    const std::vector<uint8_t> junk(16384, 0x5A);
    // Each round queues 16 KiB more, so the loop gives up after 64 MiB. Two calls in a row that
    // both leave bytes pending are taken as the sign that the socket accepts no more.
    bool full = false;
    for (int i = 0; i < 4096 && !full; ++i) {
        connection->AppendToSendBuffer(junk.data(), junk.size());
        full = connection->SendPending() && connection->SendPending();
    }
    ASSERT_TRUE(full) << "the loopback never stopped taking bytes";
    CCharSelectGump* s = screenWith(1);
    const auto start = std::chrono::steady_clock::now();
    s->HandleEscape();
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // The extra 2000 ms allow for a slow machine on top of the flush limit. The clock is a steady
    // one, so a change of the system time cannot disturb the measure.
    EXPECT_LT(waited, CClientSock::FLUSH_LIMIT_MS + 2000) << "the flush is bounded";
    EXPECT_FALSE(connection->isOpen());
    EXPECT_TRUE(MainMenu);
    server.finish();
}

// Three login servers that refuse each connect after it began (four tries): the screen the
// round ran from shows the no-connection box, not the lost connection's box and its retries;
// the login is over, and closing the box shows the screen again.
TEST_F(CharSelectTest, ARoundThatReachesNoServerShowsTheNoConnectionBoxOverItsScreen) {
    const std::string noConnect = "Couldn't connect to Kestravel Online.  Please try again in a few moments.";
    struct Case {
        const char* what;
        std::function<CGump*()> start;
    };
    // Each start function opens the main menu, sets a login round going and returns the gump that
    // must come back when the round has failed.
    const Case cases[] = {
        {"the panel's Next",
         [] {
             OpenMainMenu();
             auto* panel = static_cast<CAcctLoginGump*>(AccountPanel.get());
             SetLoginFieldText(panel->nameField, "wanderer");
             SetLoginFieldText(panel->passwordField, "pw");
             panel->Submit();
             return static_cast<CGump*>(panel);
         }},
        {"the character screen's Back",
         [] {
             OpenMainMenu();
             CCharSelectGump* screen = screenWith(2);
             screen->Back();
             return static_cast<CGump*>(screen);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetLoginServerLists();
        // Three ports with no listener refuse the connects. Four tries over three entries mean
        // that at least one server is tried twice.
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(LoginServers.add(serverText(closedPort()).c_str()));
        CallRecord::take();
        // A GumpRef is kept in place of a bare pointer, so the test can ask later whether the
        // screen still exists before it reads it.
        const GumpRef screen(c.start());
        ASSERT_TRUE(screen);
        EXPECT_EQ(waitingText(), "Verifying Account... ") << "the round goes on behind the login step's box";
        EXPECT_TRUE(pollUntil([&] { return waitingText() == noConnect; })) << waitingText();
        // Twenty more polls give a late retry or a lost-connection box the chance to appear; the
        // text and the counts below must not have changed.
        for (int pass = 0; pass < 20; ++pass) PollServerConnections();
        EXPECT_EQ(waitingText(), noConnect);
        // The four tries happen inside one recorded call, so a count of 2 would mean that a second
        // round was started.
        EXPECT_EQ(countOf(CallRecord::take(), "CApp::ConnectToLoginServer"), 1) << "no retry";
        EXPECT_EQ(CApp::LoginTriesMade(), 4);
        EXPECT_EQ(ServerConnections::count(), 0);
        EXPECT_FALSE(LoginSession.LoginPending);
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->visible, 0);
        ASSERT_TRUE(CGumpManager::waitingGump);
        // Enter closes the box, and that is what makes the hidden screen visible again.
        static_cast<CWaitingGump*>(CGumpManager::waitingGump.get())->HandleKey(13);
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->visible, 1);
        CGumpManager::CloseAllGumps();
        CGumpManager::FreeRetired();
        ServerConnections::releaseRetired();
    }
    // The fixture's own SetUp and TearDown do not name these lists, so the refused ports are
    // cleared here for the tests that follow.
    ResetLoginServerLists();
}

}  // namespace
