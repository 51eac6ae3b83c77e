// The chat window and the GM chat window: the divider's floors, the panes' sizes, the rows the
// player chooses to input text, dialogs and 0xB3 lines, the leave command on close, a window
// that replaces another, a tiny saved size, the GM session's commands through the GM-service
// record, and the windows at probe pixels (PNGs for review).
#include "chat/ChatGump.h"

#include <gtest/gtest.h>
#include <memory>

#include "chat/ChatWorld.h"
#include "chat/GMChatGump.h"
#include "chat/Messenger.h"
#include "frontend/WindowCallbacks.h"
#include "gumps/Controls.h"
#include "net/GMSSock.h"
#include "support/GMSLink.h"
#include "support/ScriptedShard.h"

namespace {

using namespace chattest;

// The expected positions below are sums of these four, so they must agree with the sizes the
// windows lay themselves out with. With the divider at 440 and 360, for example, the member list
// starts at 440 + 15 + 6 = 461 and the input line at 360 + 6 = 366.
constexpr int32_t BH = 6, BW = 6, SW = 15, SH = 20;

class ChatGumpTest : public ::testing::Test {
protected:
    ChatWorld w;

    // Opens the window the way the server does, through message 1005, and picks it up from
    // ChatGump::Current(). A second call while a window is open replaces that window, so pointers
    // from an earlier call must not be used afterwards. The null check is an EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    ChatGump* openWindow(const char16_t* name = u"Aldric") {
        message(1005, name);
        ChatGump* window = ChatGump::Current();
        EXPECT_NE(window, nullptr);
        // Throws away what opening sent, so that a later sentCommands() holds only what the test
        // itself caused.
        w.sentCommands();
        return window;
    }
    // Searches the window's direct children and returns the first dialog, or null when there is
    // none. A dialog that stands on its own, like the one message 1003 opens, is in the manager's
    // list instead and is not found here.
    static ChatDialog* dialogOf(CGump* window) {
        for (CGump* c = window->firstChild; c; c = c->next)
            if (auto* d = dynamic_cast<ChatDialog*>(c)) return d;
        return nullptr;
    }
    // The cast is unchecked, so the reference must be one that holds a list pane. An empty
    // reference gives null, which callers test for before use.
    static ChatListPane* pane(const GumpRef& ref) { return static_cast<ChatListPane*>(ref.get()); }
    // Keys go to whatever holds the input focus, looked up again for each character. If one key
    // moves the focus, the rest of the text follows it. Something must have the focus before the
    // call.
    static void type(const std::u16string& text) {
        for (char16_t c : text) CGumpManager::inputFocusGump->HandleKey(c);
    }
    // Every part of the window has a positive size.
    static void expectPositiveParts(const CGump* window) {
        for (const CGump* c = window->firstChild; c; c = c->next) {
            EXPECT_GT(c->width, 0) << c->nameTag;
            EXPECT_GT(c->height, 0) << c->nameTag;
        }
    }
};

// Without a floor the divider is the window's size less the pane's: 640 - 200 = 440 and 480 - 120
// = 360. The second case would give 240 - 220 = 20 and is raised to 34; the third would give 200 -
// 120 = 80 and is raised to 90. The last case stays above both floors, at 100 and 120.
TEST_F(ChatGumpTest, TheDividerKeepsItsFloors) {
    struct Case {
        int32_t width, height, paneWidth, paneHeight, dx, dy;
    } cases[] = {
        {640, 480, 200, 120, 440, 360},
        {240, 480, 220, 120, 34, 360},
        {640, 200, 200, 120, 440, 90},
        {300, 240, 200, 120, 100, 120},
    };
    for (const Case& c : cases) {
        // The saved geometry has to be in place before the window opens, since that is where the
        // window takes its size from. The pane's height comes before its width in the initialiser,
        // the reverse of the order in Case.
        ChatWindowGeometry::chat() = SavedChatGeometry{10, 10, c.width, c.height, c.paneHeight, c.paneWidth, 0, 0};
        ChatGump* window = openWindow();
        EXPECT_EQ(window->GetDividerX(), c.dx) << c.width;
        EXPECT_EQ(window->GetDividerY(), c.dy) << c.height;
        EXPECT_EQ(window->borders[6]->x, c.dx);
        EXPECT_EQ(window->borders[3]->y, c.dy);
        EXPECT_EQ(window->input->y, c.dy + BH);
        EXPECT_EQ(window->members->x, c.dx + SW + BW);
        // The handle lies up and left of the crossing: its right and bottom edges, not its corner,
        // meet the divider.
        EXPECT_EQ(window->dividerHandle->x + window->dividerHandle->width, c.dx);
        EXPECT_EQ(window->dividerHandle->y + window->dividerHandle->height, c.dy);
        expectPositiveParts(window);
    }
}

TEST_F(ChatGumpTest, TheDividerOutlineSetsThePaneSizes) {
    ChatGump* window = openWindow();
    // The outline is a gump of its own in the manager's list, not a child of the window, so the
    // loop below looks for it there.
    window->StartDivider();
    CResizeGump* outline = nullptr;
    for (CGump* g = CGumpManager::Front(); g; g = g->next)
        if (auto* r = dynamic_cast<CResizeGump*>(g)) outline = r;
    ASSERT_NE(outline, nullptr);
    // 440 + 5 = 445 is odd and becomes 446, while 360 + 4 = 364 is already even.
    EXPECT_EQ(outline->currentWidth, 440 + 6);  // dx + 5, rounded up to even
    EXPECT_EQ(outline->currentHeight, 360 + 4);
    EXPECT_EQ(outline->maxWidth, 640 - 60);
    EXPECT_EQ(outline->maxHeight, 480 - 8);
    // The outline is dragged to 300, 250 and released there. The panes take what is left of the
    // 640 by 480 window, 340 and 230, and the divider worked out from them lands back on 300.
    outline->HandleMouseDrag(300, 250);
    outline->HandleLButtonUp(300, 250);
    EXPECT_EQ(window->paneWidth, 640 - 300);
    EXPECT_EQ(window->paneHeight, 480 - 250);
    EXPECT_EQ(window->GetDividerX(), 300);
    // secondLayout holds the pane's width and firstLayout its height, the same order as in the
    // saved geometry's initialiser.
    EXPECT_EQ(ChatWindowGeometry::chat().secondLayout, 340) << "kept for the desktop";
    EXPECT_EQ(ChatWindowGeometry::chat().firstLayout, 230);
}

TEST_F(ChatGumpTest, ThirtyConferencesOpenAPaneElevenRowsHigh) {
    ChatGump* window = openWindow();
    // Adds 29 rooms. Together with the row for a new conference, which is there from the start,
    // that makes the 30 rows expected below.
    for (int i = 1; i < 30; ++i) window->AddConference(u16("Room " + std::to_string(i)).c_str(), false);
    window->HandleButtonPress(0);
    ChatListPane* p = pane(window->conferencePane);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->rows->lineCount, 30);
    // Eleven rows of 18 and two borders of 6 make 210, so the other 19 rows are reached only by
    // the scroll bar.
    EXPECT_EQ(p->height, 2 * BH + 11 * 18);
    EXPECT_EQ(p->x, 0);
    EXPECT_EQ(p->y, BH + SH);
    EXPECT_GT(p->scrollBar->height, 0);
    EXPECT_EQ(p->rows->scroll, 0) << "scrolled to the top";
    // The window shrinking shrinks the pane; it never grows back.
    window->Resize(400, 150, 0);
    // The pane starts at 6 + 20 = 26, so a height of 150 - 20 - 6 = 124 puts its lower edge
    // exactly on the window's.
    EXPECT_EQ(p->height, 150 - SH - BH);
    window->Resize(640, 480, 0);
    EXPECT_EQ(p->height, 150 - SH - BH);
    window->HandleButtonPress(0);
    EXPECT_FALSE(window->conferencePane) << "the button closes an open pane";
    window->HandleButtonPress(1);
    ASSERT_NE(pane(window->commandPane), nullptr);
    EXPECT_EQ(pane(window->commandPane)->x, window->GetDividerX());
    EXPECT_EQ(pane(window->commandPane)->rows->lineCount, 10);
    pane(window->commandPane)->HandleRButtonUp(3, 3);
    EXPECT_FALSE(window->commandPane);
}

TEST_F(ChatGumpTest, ChosenRowsBecomeInputDialogsAndLines) {
    ChatGump* window = openWindow();
    message(1000, u"Town Square", u"0");
    message(1000, u"Guild Hall", u"1");
    // Opens the pane with its button, 0 for conferences and 1 for commands, then chooses a row by
    // its text. An ASSERT that fails in here leaves only the lambda, not the test.
    auto choose = [&](int value, const char16_t* row) {
        window->HandleButtonPress(value);
        ChatListPane* p = pane(value == 0 ? window->conferencePane : window->commandPane);
        ASSERT_NE(p, nullptr);
        p->OnRowChosen(row, p->rows);
        EXPECT_FALSE(p->IsOpen()) << "the pane goes";
    };
    // A conference without a password is joined at once; one with a password waits for it.
    choose(0, u"Town Square");
    // sentCommands() empties the record as it is read, so each check sees only what came after the
    // one before it.
    EXPECT_EQ(w.sentCommands(), std::vector<std::u16string>{u"b\"Town Square\""});
    EXPECT_TRUE(CGumpManager::inputFocusGump.is(window));
    choose(0, u"Guild Hall");
    EXPECT_EQ(w.sentCommands(), std::vector<std::u16string>{});
    EXPECT_EQ(window->input->GetInputText(), u"/join \"Guild Hall\" ");
    // The half-typed join line is cleared, because the later checks compare the whole input line
    // and expect it to start empty.
    window->input->SetInputText(u"");
    // The first row asks for a new conference; an empty password sends the name alone.
    for (const std::u16string password : {u"", u"secret"}) {
        choose(0, u"New conference...");
        ChatDialog* d = dialogOf(window);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->dialogId, -1);
        EXPECT_EQ(d->label1Box->GetInputText(), u"Start a new conference.");
        d->input1->SetInputText(u"Hearth");
        d->input2->SetInputText(password.c_str());
        // The keyword c is followed by the name, and a password is added in braces: cHearth
        // without one, cHearth{secret} with one.
        press(d->okButton);
        EXPECT_EQ(w.sentCommands(),
                  std::vector<std::u16string>{password.empty() ? u"cHearth" : u"cHearth{" + password + u"}"});
        EXPECT_TRUE(CGumpManager::inputFocusGump.is(window));
    }
    // A cancelled dialog changes nothing.
    choose(0, u"New conference...");
    press(dialogOf(window)->cancelButton);
    EXPECT_EQ(w.sentCommands(), std::vector<std::u16string>{});
    EXPECT_EQ(window->input->GetInputText(), u"");
    // Commands: one that goes at once, one whose argument finishes the line, one sent with it.
    choose(1, u"Who is here");
    EXPECT_EQ(w.sentCommands(), std::vector<std::u16string>{u"j"});
    choose(1, u"Send a private message");
    ChatDialog* d = dialogOf(window);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->dialogId, 1);
    EXPECT_EQ(d->label1Box->GetInputText(), u"Send a message to whom?");
    // A command that takes one argument gets a dialog with a single field, so input2 is null here
    // and must not be used without a check.
    EXPECT_EQ(d->input2, nullptr);
    // The dialog's field has the focus as soon as it opens, so no click is needed, and the return
    // key does the work of the OK button.
    type(u"Mirela\r");
    EXPECT_EQ(w.sentCommands(), std::vector<std::u16string>{});
    EXPECT_EQ(window->input->GetInputText(), u"/msg Mirela ");
    window->input->SetInputText(u"");
    choose(1, u"Take a player's voice");
    d = dialogOf(window);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->dialogId, 2 * 8 + 1);
    EXPECT_EQ(d->label1Box->GetInputText(), u"Take the voice of whom?");
    type(u"Brannoc\r");
    EXPECT_EQ(w.sentCommands(), std::vector<std::u16string>{u"mBrannoc"});
    // A member's name: the private-message keyword before it on an empty line, else alone.
    message(1006, u"0Mirela");
    window->OnRowChosen(u"Mirela", window->members);
    EXPECT_EQ(window->input->GetInputText(), u"/msg Mirela ");
    // The line is no longer empty, so only the name is added after the trailing space and the
    // keyword is not repeated.
    window->OnRowChosen(u"Mirela", window->members);
    EXPECT_EQ(window->input->GetInputText(), u"/msg Mirela Mirela");
}

TEST_F(ChatGumpTest, ClosingTellsTheServerOnlyInTheGame) {
    for (int inGame : {1, 0}) {
        ChatGump* window = openWindow();
        // InGame is global. It is changed after the window opens and set back to 1 at the end of
        // each pass, or the next pass and later tests would run with it at 0.
        InGame = inGame;
        press(window->closeButton);
        EXPECT_FALSE(window->IsOpen());
        EXPECT_EQ(ChatGump::Current(), nullptr);
        EXPECT_EQ(w.sentCommands(), inGame ? std::vector<std::u16string>{u"X"} : std::vector<std::u16string>{});
        InGame = 1;
    }
}

TEST_F(ChatGumpTest, ANewWindowReplacesTheOpenOneWithoutLeaving) {
    ChatGump* first = openWindow(u"Aldric");
    // The second 1005 arrives while the first window is open. openWindow is not used, because it
    // would throw away the very commands that the check for a leave command needs to see.
    message(1005, u"Aldric");
    ChatGump* second = ChatGump::Current();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_FALSE(first->IsOpen()) << "the old window goes";
    EXPECT_EQ(w.sentCommands(), std::vector<std::u16string>{}) << "the player stays in the chat";
    // Frees the replaced window. Its destruction must leave Current() on the second one, which the
    // next message then has to reach. The checks on first come before this, as the pointer is dead
    // afterwards.
    CGumpManager::FreeRetired();
    message(37, u"0Mirela", u"still here");
    ASSERT_EQ(ChatGump::Current(), second);
    EXPECT_EQ(lastLine(second->messages)->text, u"Mirela: still here");
    int windows = 0;
    for (CGump* g = CGumpManager::Front(); g; g = g->next) windows += g->IsChatGump();
    EXPECT_EQ(windows, 1);
}

// Constructing a window makes it the current one, so second takes over from first without any
// message. Closing first must leave that alone, and closing second must empty it.
TEST_F(ChatGumpTest, ADestructorClearsThePointerOnlyWhenItNamesThatWindow) {
    ChatGump* first = new ChatGump(0, 0, 640, 480, u"Aldric");
    ChatGump* second = new ChatGump(0, 0, 640, 480, u"Aldric");
    ASSERT_EQ(ChatGump::Current(), second);
    first->replaced = true;
    first->Close();
    EXPECT_EQ(ChatGump::Current(), second);
    second->Close();
    EXPECT_EQ(ChatGump::Current(), nullptr);
}

TEST_F(ChatGumpTest, ATinySavedWindowIsRaisedToTheLeastSize) {
    ChatWindowGeometry::chat() = SavedChatGeometry{5, 5, 20, 20, 2, 3, 0, 1};
    ChatGump* window = openWindow();
    int32_t leastW = 0, leastH = 0;
    ChatGump::LeastSize(leastW, leastH);
    EXPECT_EQ(window->width, leastW);
    EXPECT_EQ(window->height, leastH);
    // The least width is 34 + 12 + 16 + 16 + 15 + 1 = 94 and the least height 90 + 12 + 1 = 103.
    // The 34 and 90 are the divider's floors, so the smallest window still has room for them.
    EXPECT_EQ(leastW, 34 + 2 * BW + 16 + 16 + SW + 1);
    EXPECT_EQ(leastH, 90 + 2 * BH + 1);
    expectPositiveParts(window);
    // A resize below the least size is tried as well, since it reaches the layout by another way
    // than the saved geometry does.
    window->Resize(10, 10, 0);
    expectPositiveParts(window);
    // Panes of 1 by 1 test the other end. A divider at 640 - 1 = 639 would start the member list
    // at 639 + 15 + 6 = 660, outside the window, yet every part must still have a positive size.
    ChatWindowGeometry::chat() = SavedChatGeometry{5, 5, 640, 480, 1, 1, 1, 1};
    window = openWindow();
    expectPositiveParts(window);
    EXPECT_EQ(window->minimised, 1) << "saved minimised";
}

TEST_F(ChatGumpTest, TheWindowAndItsPaneAtProbePixels) {
    ChatWindowGeometry::chat() = SavedChatGeometry{20, 10, 400, 300, 120, 150, 0, 1};
    ChatGump* window = openWindow();
    message(1006, u"0Mirela");
    message(37, u"0Mirela", u"well met");
    window->HandleButtonPress(0);
    const Bitmap16 shot = drawScreen("chat_window_with_pane.png");
    // Takes screen coordinates on a picture 640 pixels wide. The checks add the window's place, 20
    // and 10, to a position within the window. Nothing checks the range, so the point must lie on
    // the screen.
    auto at = [&](int32_t x, int32_t y) { return shot.pixels[size_t(y) * 640 + size_t(x)]; };
    EXPECT_EQ(at(20, 10), 0x4210) << "the top border";
    EXPECT_EQ(at(20 + 400 - 3, 10 + 100), 0x4211) << "the right border";
    // From the saved geometry: 400 - 150 = 250 and 300 - 120 = 180.
    const int32_t dx = 250, dy = 180;
    EXPECT_EQ(at(20 + dx + 2, 10 + 100), 0x4211) << "the divider";
    // The member list's background, the message box's and the input line's.
    EXPECT_EQ(at(20 + 390, 10 + 250), USERS_BACK);
    EXPECT_EQ(at(20 + dx - 3, 10 + dy - 40), TEXT_BACK);
    EXPECT_EQ(at(20 + dx - 3, 10 + 290), INPUT_BACK);
    // The pane over the top left, in the conference menu's background.
    ChatListPane* p = pane(window->conferencePane);
    ASSERT_NE(p, nullptr);
    // Eight pixels in from the pane's lower right corner clears its border of 6.
    EXPECT_EQ(at(20 + p->width - 8, 10 + p->y + p->height - 8), CONFERENCE_BACK);
    // Mirela's line: her name in the name colour, the text in the text colour.
    bool name = false, text = false;
    // Searches the message area only, right of the scroll bar and left of the divider, so that the
    // same colours elsewhere on the screen do not count.
    for (int32_t y = 10 + BH + SH; y < 10 + dy; ++y)
        for (int32_t x = 20 + BW + SW; x < 20 + dx; ++x) {
            name = name || at(x, y) == NAME;
            text = text || at(x, y) == TEXT;
        }
    EXPECT_TRUE(name);
    EXPECT_TRUE(text);
    // Minimised, only the minimised look is drawn, at the window's place.
    window->conferencePane->Close();
    window->Minimize();
    const Bitmap16 small = drawScreen("chat_window_minimised.png");
    // The place is read after Minimize(), so the probe follows the window if minimising moved it.
    const size_t px = size_t(window->y + 12) * 640 + size_t(window->x + 5);
    EXPECT_EQ(small.pixels[px], kvtest::SAMPLE_CHAT_MINIMISED_FACE);
}

TEST_F(ChatGumpTest, TheDialogAtProbePixels) {
    // No chat window is open at this point, so the dialog has no parent window and is found in the
    // manager's list.
    message(1003);
    ChatDialog* d = nullptr;
    for (CGump* g = CGumpManager::Front(); g; g = g->next)
        if (auto* c = dynamic_cast<ChatDialog*>(g)) d = c;
    ASSERT_NE(d, nullptr);
    type(u"Aldric");
    const Bitmap16 shot = drawScreen("chat_name_dialog.png");
    auto at = [&](int32_t x, int32_t y) { return shot.pixels[size_t(y) * 640 + size_t(x)]; };
    EXPECT_EQ(at(d->x + 1, d->y + 1), 0x4210);
    EXPECT_EQ(at(d->x + 1, d->y + 20), 0x4211);
    EXPECT_EQ(at(d->x + d->okButton->x + 2, d->y + d->okButton->y + 8), kvtest::SAMPLE_CHAT_OK_FACE);
    // The heading in its colour, the typed name in white on the dialog's background.
    bool heading = false, typed = false;
    for (int32_t y = d->y; y < d->y + d->height; ++y)
        for (int32_t x = d->x; x < d->x + d->width; ++x) {
            heading = heading || at(x, y) == 0x7C1F;
            // White counts only from the field's top left corner onward, which keeps out anything
            // white above or to the left of it.
            typed = typed || (at(x, y) == 0x7FFF && x >= d->x + d->input1->x && y >= d->y + d->input1->y);
        }
    EXPECT_TRUE(heading);
    EXPECT_TRUE(typed);
    // The right end of the field, which the short name does not reach, shows the plain background.
    EXPECT_EQ(at(d->x + d->input1->x + d->input1->width - 3, d->y + d->input1->y + 2), DIALOG_BACK);
}

// ---- The GM chat window ----

class GMChatTest : public ChatGumpTest {
protected:
    // The link scope is made first, because the lines after it work on CApp::gmsConnection. Lines
    // already queued are dropped so that each test starts with an empty record.
    void SetUp() override {
        link = std::make_unique<kvtest::GMSLinkScope>();
        CApp::gmsConnection->socket = 1 << 20;  // marked open; nothing polls it
        kvtest::TakeQueuedLines();
    }
    void TearDown() override {
        // The made-up socket number is taken back before the scope is destroyed, so that nothing
        // in its teardown meets it as an open socket.
        CApp::gmsConnection->socket = -1;
        link.reset();
    }
    static MessengerQuestionGump* question() {
        for (CGump* g = CGumpManager::Front(); g; g = g->next)
            if (auto* q = dynamic_cast<MessengerQuestionGump*>(g)) return q;
        return nullptr;
    }
    static GMChatGump* acceptRequest(uint32_t session, const char16_t* name) {
        AskGMChatRequest(session, name);
        return answerYes();
    }
    // Answers the question that is in front and returns the session's window, or null if there was
    // no question or no window came of it.
    static GMChatGump* answerYes() {
        MessengerQuestionGump* box = question();
        EXPECT_NE(box, nullptr);
        if (!box) return nullptr;
        EXPECT_EQ(box->value, GM_CHAT_QUESTION);
        box->pressedValue = 3;  // yes
        box->HandleButtonPress(3);
        // The answered box is freed first, so that the search on the next line can find only a
        // question that is still waiting.
        CGumpManager::FreeRetired();
        EXPECT_EQ(question(), nullptr) << "yes closes the question";
        return GMChatGump::Current();
    }
    // Held by pointer so that SetUp and TearDown decide when the scope begins and ends.
    std::unique_ptr<kvtest::GMSLinkScope> link;
};

using Lines = std::vector<std::u16string>;

TEST_F(GMChatTest, TheSessionJoinsOnceSendsLinesAndLeaves) {
    GMChatGump* window = acceptRequest(7, u"Orla");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(kvtest::TakeQueuedLines(), (Lines{u"/i 7 Orla\r\n"})) << "command 10 once";
    EXPECT_EQ(window->x, 0);
    EXPECT_EQ(window->width, 640);
    // A second request while it is open only raises it.
    CGumpManager::OpenGMChat();
    // The same window and an empty queue show that the session was not joined a second time.
    EXPECT_EQ(GMChatGump::Current(), window);
    EXPECT_TRUE(kvtest::TakeQueuedLines().empty());
    AskGMChatRequest(8, u"Other");
    EXPECT_EQ(question(), nullptr) << "no question while a session is open";
    // A typed line goes out and is not added here.
    const int32_t lines = window->messages->lineCount;
    window->FocusInput();
    type(u"hello\r");
    EXPECT_EQ(kvtest::TakeQueuedLines(), (Lines{u"/m 7 Orla hello\r\n"}));
    EXPECT_EQ(window->messages->lineCount, lines);
    EXPECT_EQ(window->input->GetInputText(), u"");
    // The welcome in the system colour; the GM's line of type 0 in the text and name colours.
    EXPECT_EQ(window->messages->lines().front().text, u"Welcome to Kestravel Online GM chat!");
    EXPECT_EQ(window->messages->lines().front().colour, SYSTEM);
    EXPECT_EQ(window->title->GetInputText(), u"KESTRAVEL ONLINE GM CHAT");
    window->AddText(u"Orla: how can I help?", 0, 0, 3, "enu");
    EXPECT_EQ(lastLine(window->messages)->colour, TEXT);
    EXPECT_EQ(lastLine(window->messages)->colour2, NAME);
    window->AddText(u"Orla: noted", 1, 0, 3, "enu");
    EXPECT_EQ(lastLine(window->messages)->colour, OPS_TEXT);
    press(window->closeButton);
    EXPECT_EQ(kvtest::TakeQueuedLines(), (Lines{u"/e 7 Orla\r\n"}));
    EXPECT_EQ(GMChatGump::Current(), nullptr);
}

TEST_F(GMChatTest, ASessionOverTheLinkToAScriptedPeer) {
    shard::ScriptedShard peer;
    ASSERT_TRUE(peer.listen());
    // The peer works through these steps in order. The doubled backslashes leave escapes for the
    // script's parser, while a plain \n ends a step. The GM's request has a line break after /i,
    // but the answer expected from the client is a single line, /i 7 Orla.
    const std::string script =
        "accept\nmode gms\n"
        "send-line /i\\r\\n7 Orla\n"
        "expect-line = /i 7 Orla\\r\\n\n"
        "expect-line = /m 7 Orla hi there\\r\\n\n"
        "send-line /m Orla: welcome\n"
        "expect-line = ECHO: seen\\r\\n\n"
        "send-line /e\\r\\n\n"
        "expect-line = /e 7 Orla\\r\\n\n"
        "drop\n";
    std::vector<shard::Step> steps;
    std::string error;
    ASSERT_TRUE(shard::parseScript(script, steps, error)) << error;
    peer.start(steps);
    // SetUp marked the connection open with a made-up socket; that mark is removed before a real
    // connection is made.
    CApp::gmsConnection->socket = -1;
    ASSERT_TRUE(kvtest::ConnectLinkTo(peer.port()));
    // The GM's request asks; yes joins the session.
    ASSERT_TRUE(kvtest::PollLinkUntil([] { return question() != nullptr; })) << peer.failure();
    GMChatGump* window = answerYes();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->gmName, u"Orla");
    // The window goes away while the link is polled. The reference turns empty then, whereas the
    // plain pointer would be left dangling, so the last wait tests the reference.
    const GumpRef windowRef(window);
    const int32_t lines = window->messages->lineCount;
    window->FocusInput();
    type(u"hi there\r");
    // The GM's line is shown, not the typed one; the GM's end closes the window, which leaves
    // the session.
    ASSERT_TRUE(kvtest::PollLinkUntil([&] { return window->messages->lineCount == lines + 1; })) << peer.failure();
    // The peer sends its /e only after it has received this echo line. That holds the window open
    // until the line count has been checked through the plain pointer; without it the GM's end
    // could arrive during that wait.
    CGMSSock::SendCommand(0, u"seen");
    ASSERT_TRUE(kvtest::PollLinkUntil([&] { return !windowRef; })) << peer.failure();
    // Waits until the peer has run its last step; finish() then gives the result of the whole
    // script, including the closing /e 7 Orla.
    EXPECT_TRUE(kvtest::PollLinkUntil([&] { return peer.done(); })) << peer.failure();
    EXPECT_TRUE(peer.finish()) << peer.failure();
    EXPECT_EQ(GMChatGump::Current(), nullptr);
}

TEST_F(GMChatTest, WithoutAServiceConnectionNothingOpens) {
    CApp::gmsConnection->socket = -1;
    CGumpManager::OpenGMChat();
    EXPECT_EQ(GMChatGump::Current(), nullptr);
    // The same call is tried with no connection object at all. The pointer is put back before the
    // test ends, because TearDown writes through it, and the checks in between are EXPECTs, which
    // never leave the test early.
    CGMSSock* kept = CApp::gmsConnection;
    CApp::gmsConnection = nullptr;
    CGumpManager::OpenGMChat();
    EXPECT_EQ(GMChatGump::Current(), nullptr);
    CApp::gmsConnection = kept;
    EXPECT_TRUE(kvtest::TakeQueuedLines().empty());
}

// The separator is the height less 120, but at least 90. A height of 210 gives exactly 90, 200
// would give 80 and 150 would give 30, so the last two are raised.
TEST_F(GMChatTest, TheSeparatorKeepsItsFloorAndTheBarIsTwoPixelsWider) {
    struct Case {
        int32_t height, separator;
    } cases[] = {{480, 360}, {210, 90}, {200, 90}, {150, 90}};
    for (const Case& c : cases) {
        auto* window = new GMChatGump(0, 0, 300, c.height, 1, u"Orla");
        EXPECT_EQ(window->SeparatorY(), c.separator);
        EXPECT_EQ(window->borders[3]->y, c.separator);
        EXPECT_EQ(window->input->y, c.separator + BH);
        EXPECT_EQ(window->scrollBar->width, 15 + 2) << "the track art's width and 2";
        // 15 + 6 + 2 = 23: the message box moves right by the two pixels the bar has gained.
        EXPECT_EQ(window->messages->x, SW + BW + 2);
        expectPositiveParts(window);
        window->Close();
    }
    // Drops whatever the four windows queued, as only their layout matters here.
    kvtest::TakeQueuedLines();
}

TEST_F(GMChatTest, TheGMWindowAtProbePixels) {
    GMChatGump* window = acceptRequest(7, u"Orla");
    ASSERT_NE(window, nullptr);
    window->Resize(360, 260, 0);
    window->AddText(u"Orla: hello", 0, 0, 3, "enu");
    const Bitmap16 shot = drawScreen("gm_chat_window.png");
    auto at = [&](int32_t x, int32_t y) { return shot.pixels[size_t(y) * 640 + size_t(x)]; };
    EXPECT_EQ(at(1, 1), 0x4210);
    EXPECT_EQ(at(1, 100), 0x4211);
    // The bar starts after the left border of 6. Its 15 columns of track end at 20, columns 21 and
    // 22 are the extra two, and the message box begins at 23.
    EXPECT_EQ(at(6 + 14, 100), 0x2000 + 256) << "the track's last column";
    EXPECT_EQ(at(6 + 15, 100), 0) << "the wider bar's two extra columns stay clear";
    EXPECT_EQ(at(6 + 16, 100), 0);
    EXPECT_EQ(at(6 + 17, 100), TEXT_BACK) << "the message box two pixels further right";
    EXPECT_EQ(at(350, 250), INPUT_BACK);
    bool system = false, name = false;
    // At a height of 260 the separator is at 260 - 120 = 140, so the search covers the title and
    // the messages but not the input line.
    for (int32_t y = 0; y < 140; ++y)
        for (int32_t x = 0; x < 360; ++x) {
            system = system || at(x, y) == SYSTEM;
            name = name || at(x, y) == NAME;
        }
    EXPECT_TRUE(system) << "the title and the welcome";
    EXPECT_TRUE(name) << "the GM's name";
}

}  // namespace
