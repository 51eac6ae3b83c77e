// The messenger windows over a gump world: the base's layout by anchor codes, the web window's
// page history, the question boxes, the link's handler driving the mail windows ("/s", "/r"
// with its pending actions), the mail the writing windows send, the Addresses window's
// commands, the windows drawn on the screen (PNG files for review), and the whole road against
// a scripted peer on the loopback.
#include "chat/Messenger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/CallRecord.h"
#include "app/KVReport.h"
#include "app/multcli.h"
#include "chat/ChatWindowGeometry.h"
#include "chat/Compose.h"
#include "chat/GMChatGump.h"
#include "chat/MailStore.h"
#include "chat/MailViews.h"
#include "chat/MailWindows.h"
#include "frontend/LoginRecords.h"
#include "gumps/Bitmap16.h"
#include "gumps/Desktop.h"
#include "gumps/HTMLBox.h"
#include "gumps/HTMLDocument.h"
#include "gumps/Journal.h"
#include "gumps/UnicodeFonts.h"
#include "net/GMSSock.h"
#include "support/EnvScope.h"
#include "windows/BarkGump.h"
#include "support/GMSLink.h"
#include "support/GumpFixture.h"
#include "support/ReviewPng.h"
#include "support/ScriptedShard.h"
#include "world/BackBuffer.h"
#include "world/GraphicManager.h"

namespace {

using Lines = std::vector<std::u16string>;

// Frame 2600-2608: corners 12 x 14, edges 8 wide or 8 high; buttons 13 x 9; the grip 9 x 9, the
// minimise and close buttons 11 x 11; the icons 20 x 16; art 2700 6 high (boxes 30 high).
constexpr int32_t CW = 12, CH = 14, BW = 13;
std::vector<kvtest::GumpWorld::Art> arts() {
    std::vector<kvtest::GumpWorld::Art> a;
    const int w[9] = {12, 8, 12, 12, 8, 12, 12, 8, 12}, h[9] = {14, 14, 14, 8, 8, 8, 14, 14, 14};
    for (int i = 0; i < 9; ++i) a.push_back({2600 + i, w[i], h[i]});
    for (int art = 4002; art <= 4031; ++art) a.push_back({art, BW, 9});
    a.push_back({2703, 9, 9});
    for (int art : {2708, 2709, 2710, 2711}) a.push_back({art, 11, 11});
    for (int art : {210, 211}) a.push_back({art, 10, 10});
    a.push_back({4000, 20, 16});
    a.push_back({4001, 20, 16});
    a.push_back({2700, 6, 6});
    for (int base : {3000, 3500})
        for (int i = 0; i < 9; ++i) a.push_back({base + i, i % 2 ? 4 : 6, i % 2 ? 4 : 6});
    for (int art : {250, 251}) a.push_back({art, 12, 10});
    for (int art : {252, 253}) a.push_back({art, 12, 11});
    a.push_back({254, 12, 8});
    a.push_back({256, 12, 7});
    return a;
}

std::string message(int number, const std::string& to, const std::string& from, const std::string& fromAddress,
                    const std::string& subject, const std::string& read) {
    return std::to_string(number) + "\nTo: \"" + to + "\" <t@kv>\nFrom: \"" + from + "\" <" + fromAddress +
           ">\nDate: Fri, Mar 2 09:15:00 2001 GMT\nSubject: " + subject + "\nRead: " + read + "\n";
}
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Sorted by to name: to "" from Cy (index 0, number 5), to Ann from Eve (1, 1), Fay (2, 2),
// Gus (3, 3).
std::string fixture() {
    return message(1, "Ann", "Eve", "eve@kv", "one", "1") + message(2, "Ann", "Fay", "fay@kv", "two", "0") +
           message(3, "Ann", "Gus", "gus@kv", "three", "1") + message(5, "", "Cy", "cy@kv", "card", "1");
}

class Probe : public HTMLGump {
public:
    Probe() {
        for (int type = 3; type <= 11; ++type) AddPart(type, type - 2);
        AddPart(0, 0);
        AddPart(1, 0);
        AddPart(2, 0);
        AddPart(12, 42);
        AddPart(99, 1);
    }
    bool OnQuestionAnswered(int32_t id, int32_t value, const char16_t*) override {
        answers.push_back(id);
        return answer;
    }
    std::vector<int32_t> answers;
    bool answer = true;
};

// The book's index of the entry of the name (the book keeps its own order).
int32_t entry(const char16_t* name) {
    for (int32_t i = 0; i < AddressBook::Count(); ++i)
        if (std::u16string(AddressBook::At(i)->name) == name) return i;
    return -1;
}

class MessengerTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.set("TZ", "UTC0");
        world = std::make_unique<kvtest::GumpWorld>(arts());
        ASSERT_TRUE(kvtest::WriteSolidUnicodeFonts(
            world->hd(), u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .:/()[]<>\"@"));
        LoadUnicodeFont();
        GraphicManager::setUse565(false);
        MailStore::Clear();
        AddressBook::Clear();
        ResetPendingBody();
        FreeHTMLStringTable();
        ResetGMSLinkState();
        ClearSystemBarkLines();
        std::strcpy(LoginSession.AccountName, "tester");
        LoginSession.SelectedSlot = 0;
        std::strcpy(CharacterListInfo.CharacterNames[0], "Aldric");
        gms = std::make_unique<kvtest::GMSLinkScope>();
        // A link whose socket counts as open: the list views show the lists.
        CApp::gmsConnection->socket = 0x7FFF;
    }
    void TearDown() override {
        CGumpManager::shutdown();
        if (CApp::gmsConnection) CApp::gmsConnection->socket = -1;
        gms.reset();
        MailStore::Clear();
        AddressBook::Clear();
        ResetPendingBody();
        FreeHTMLStringTable();
        ResetLoginRecords();
        CallRecord::enable(false);
        UnloadUnicodeFonts();
        world.reset();
        KVReport::resetForTest();
    }
    // The link handles a line as if the peer had sent it.
    static void receive(const std::u16string& line) {
        const auto bytes = kvtest::GMSLineBytes(line);
        CApp::gmsConnection->AcceptReceived(bytes.data(), bytes.size());
        CApp::gmsConnection->ProcessInput();
        CGumpManager::FreeRetired();
    }
    static void fill() { receive(u"/s\r\n" + wide(fixture())); }
    static MessengerListGump* openList() {
        CGumpManager::OpenMessageList();
        kvtest::TakeQueuedLines();
        return MessengerListGump::Open();
    }
    static void select(MessengerListGump* list, int32_t first, int32_t last) {
        list->messageList->selectionFirst = first;
        list->messageList->selectionLast = last;
        list->messageList->Draw();
    }
    static std::u16string body(int number, const std::string& text) {
        return u"/r\r\n" + wide(std::to_string(number) + "\r\nX: 1\r\n\r\n" + text + "\r\n.\r\n");
    }
    template <class T>
    static std::vector<T*> open() {
        std::vector<T*> out;
        for (CGump* g = CGumpManager::Front(); g; g = g->next)
            if (auto* t = dynamic_cast<T*>(g)) out.push_back(t);
        return out;
    }
    static MessengerQuestionGump* question(CGump* owner) {
        for (CGump* c = owner->firstChild; c; c = c->next)
            if (auto* q = dynamic_cast<MessengerQuestionGump*>(c)) return q;
        return nullptr;
    }
    static void press(HTMLGump* window, int type) {
        window->pressedValue = type;
        window->HandleButtonPress(type);
        CGumpManager::FreeRetired();
    }

    kvtest::EnvScope env;
    std::unique_ptr<kvtest::GumpWorld> world;
    std::unique_ptr<kvtest::GMSLinkScope> gms;
};

TEST_F(MessengerTest, PartsStandByTheirAnchors) {
    auto* p = new Probe;
    int children = 0;
    for (CGump* c = p->firstChild; c; c = c->next) ++children;
    EXPECT_EQ(children, 13) << "a type past 14 makes nothing";
    p->Place(5, 6, 100, 50, nullptr);
    EXPECT_EQ(p->width, 320) << "raised to the minimum";
    EXPECT_EQ(p->height, 160);
    struct Case {
        int32_t width;
        int32_t x[9];  // anchors 1 to 9 (part types 3 to 11)
    };
    // Anchor 4 stands one pixel right of the third of four columns where R / 3 is not whole.
    const Case cases[] = {
        {401, {17, 194, 135, 253, 371, 87, 158, 229, 300}},
        {450, {17, 218, 151, 286, 420, 97, 178, 258, 339}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        p->Resize(c.width, 200);
        for (int a = 1; a <= 9; ++a) {
            EXPECT_EQ(p->Part(a + 2)->x, c.x[a - 1]) << "anchor " << a;
            EXPECT_EQ(p->Part(a + 2)->y, 200 - CH) << "anchor " << a;
        }
        const int32_t R = c.width - 2 * CW - 4 * BW - 10;
        EXPECT_EQ(p->Part(6)->x - (CW + 5 + 2 * BW + (2 * R) / 3), R % 3 ? 1 : 0);
        EXPECT_EQ(p->Part(0)->x, c.width - 9);
        EXPECT_EQ(p->Part(0)->y, 200 - 9);
        EXPECT_EQ(p->Part(2)->x, c.width - 11 - CW);
        EXPECT_EQ(p->Part(1)->x, c.width - 11 - CW - 11);
        EXPECT_EQ(p->Part(1)->y, 12);
        EXPECT_EQ(p->Part(12)->x, (c.width - BW) / 2) << "an unknown anchor centres";
    }
    // A non-positive size keeps the current one.
    p->Resize(0, -3);
    EXPECT_EQ(p->width, 450);
    EXPECT_EQ(p->height, 200);
}

TEST_F(MessengerTest, TheWebWindowsHistory) {
    auto* web = new MessengerWebGump(0, 0, 100, 100);
    EXPECT_EQ(web->width, 320);
    EXPECT_EQ(web->title, u"LOADING");
    ASSERT_EQ(HTMLVisitedCount(), 1) << "the first window seeds the ring";
    EXPECT_EQ(HTMLHistoryPosition(), 0);
    web->BeforeDraw();
    EXPECT_TRUE(web->PartEnabled(5));
    press(web, 5);
    EXPECT_EQ(kvtest::TakeQueuedLines(), Lines{u"/g http://messenger.kestravel.invalid/\r\n"});
    web->BeforeDraw();
    EXPECT_FALSE(web->PartEnabled(5)) << "nowhere to go back to";
    press(web, 5);
    EXPECT_TRUE(kvtest::TakeQueuedLines().empty());
    // After a link the presses alternate between the page before it and the link's.
    web->ShowPage(u"<TITLE>Home</TITLE><BODY><A INT HREF=\"/page2\">next</A></BODY>");
    EXPECT_EQ(web->title, u"Home");
    HTMLAddVisited(u"/page2");
    for (const char16_t* want : {u"/g http://messenger.kestravel.invalid/\r\n", u"/g /page2\r\n",
                                 u"/g http://messenger.kestravel.invalid/\r\n"}) {
        press(web, 5);
        EXPECT_EQ(kvtest::TakeQueuedLines(), Lines{want});
    }
    // A page that failed; the window's close says it leaves while in the game.
    receive(u"/f");
    EXPECT_EQ(web->content->text(), u"Cannot load the requested page.");
    receive(u"/h\r\n<TITLE>News</TITLE><BODY>x</BODY>");
    EXPECT_EQ(web->title, u"News");
    InGame = 1;
    web->Close();
    InGame = 0;
    EXPECT_EQ(kvtest::TakeQueuedLines(), Lines{u"ECHO: leaving\r\n"});
    // Opening it again asks for the default page.
    CGumpManager::OpenMessengerWeb();
    EXPECT_NE(MessengerWebGump::Open(), nullptr);
    EXPECT_EQ(kvtest::TakeQueuedLines(), Lines{u"/g http://messenger.kestravel.invalid/\r\n"});
}

TEST_F(MessengerTest, QuestionBoxes) {
    struct Case {
        const char* what;
        bool owned;
        int32_t id;
        int button;
        bool answer;
        bool opensGMChat;
        bool closes;
    };
    const Case cases[] = {
        {"51 without owner opens the GM chat", false, 51, 3, true, true, true},
        {"50 without owner only closes", false, 50, 3, true, false, true},
        {"no closes", false, 51, 4, true, false, true},
        {"the owner keeps it open", true, 8, 3, false, false, false},
        {"the owner lets it close", true, 8, 3, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Probe* owner = nullptr;
        if (c.owned) {
            owner = new Probe;
            owner->answer = c.answer;
            owner->Place(0, 0, 400, 300, nullptr);
        }
        auto* q = new MessengerQuestionGump(owner, 10, 10, 100, 50, c.id, u"Sure?");
        EXPECT_EQ(q->width, 150);
        EXPECT_EQ(q->height, 100);
        const GumpRef box(q);
        press(q, c.button);
        EXPECT_EQ(GMChatGump::Current() != nullptr, c.opensGMChat);
        if (GMChatGump* chat = GMChatGump::Current()) chat->Close();
        EXPECT_EQ(bool(box), !c.closes);
        if (owner) {
            EXPECT_EQ(owner->answers, std::vector<int32_t>{c.id});
        }
        if (box) box->Close();
        if (owner) owner->Close();
        CGumpManager::FreeRetired();
    }
    // A GM's request asks on the game view's middle: the GM chat window is not there yet.
    receive(u"/i\r\n42  Gm Tam");
    EXPECT_EQ(PendingGMChatRequest().sessionId, 42u);
    EXPECT_EQ(PendingGMChatRequest().gmName, u"Gm Tam");
    auto boxes = open<MessengerQuestionGump>();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->value, 51);
    EXPECT_EQ(boxes[0]->x + 75, GraphicManager::gameAreaX + 320);
    EXPECT_EQ(boxes[0]->y + 50, GraphicManager::gameAreaY + 240);
    // With a GM chat window open no request is asked; its lines go there and the end closes it.
    auto* chat = new GMChatGump(0, 0, 640, 480, 42, u"Gm Tam");
    receive(u"/i\r\n43 Other");
    EXPECT_EQ(open<MessengerQuestionGump>().size(), 1u);
    EXPECT_EQ(PendingGMChatRequest().sessionId, 42u);
    const int32_t lines = chat->messages->lineCount;
    receive(u"/m hello");
    EXPECT_EQ(chat->messages->lineCount, lines + 1) << "the GM's line is shown";
    const GumpRef chatRef(chat);
    receive(u"/E");
    EXPECT_FALSE(chatRef);
    auto notices = open<MessengerNoticeGump>();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0]->wrappedText, u"The GM has ended this chat session.");
}

TEST_F(MessengerTest, AHeaderListFillsTheMessagesWindowAndTellsOfNewMail) {
    MessengerListGump* list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->x, 120);
    EXPECT_EQ(list->width, 400);
    fill();
    EXPECT_EQ(MessengerState, MESSENGER_READY);
    EXPECT_EQ(MailStore::Count(), 4);
    auto lines = SystemBarkLines();
    ASSERT_EQ(lines.size(), 1u) << "one line per list with unread mail";
    EXPECT_EQ(lines[0].text, "You have a new message.");
    EXPECT_EQ(list->messageList->headingsAbove.size(), 2u) << "the window's list view shows the groups";
    // A list without unread mail says nothing.
    receive(u"/s\r\n" + wide(message(1, "Ann", "Eve", "eve@kv", "one", "1")));
    EXPECT_EQ(SystemBarkLines().size(), 1u);
    // A staff notice: the line up to its first line break, from its fourth unit on.
    receive(u"/k Restart soon\r\nnot shown");
    const auto barks = open<CUnicodeBarkGump>();
    ASSERT_EQ(barks.size(), 1u);
    EXPECT_EQ(barks[0]->unicodeText(), u"Restart soon");
    // "/p" asks for the list again.
    receive(u"/p");
    EXPECT_EQ(kvtest::TakeQueuedLines(), Lines{u"/s \r\n"});
    EXPECT_EQ(MessengerState, MESSENGER_WAITING);
}

TEST_F(MessengerTest, ABodyCarriesOutThePendingActionOnce) {
    struct Case {
        const char* what;
        bool fromRead;
        int action;
        bool compose, read;
    };
    const Case cases[] = {
        {"reply from the Messages window", false, 7, true, false},
        {"forward from the Messages window", false, 10, true, false},
        {"open from the Messages window", false, 49, false, true},
        {"reply from the Read window", true, 7, true, false},
        {"forward from the Read window", true, 10, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MailStore::Clear();
        MessengerListGump* list = openList();
        fill();
        HTMLGump* asker = list;
        if (c.fromRead) {
            select(list, 0, 0);
            receive(body(5, "card text"));
            press(list, 49);
            ASSERT_NE(MessengerReadGump::Open(), nullptr);
            asker = MessengerReadGump::Open();
            asker->value = 1;
        }
        select(list, 1, 1);
        kvtest::TakeQueuedLines();
        press(asker, c.action);
        EXPECT_EQ(kvtest::TakeQueuedLines(), Lines{u"/r 1\r\n"}) << "the body is asked for";
        EXPECT_EQ(open<MessengerComposeGump>().size(), 0u);
        // Another message's body does not carry the action out.
        receive(body(2, "other"));
        EXPECT_EQ(open<MessengerComposeGump>().size(), 0u);
        receive(body(1, "Hello"));
        EXPECT_EQ(open<MessengerComposeGump>().size(), c.compose ? 1u : 0u);
        if (c.read) {
            ASSERT_NE(MessengerReadGump::Open(), nullptr);
            EXPECT_EQ(MessengerReadGump::Open()->value, 1);
            EXPECT_EQ(MessengerReadGump::Open()->width, std::max(list->width, 450)) << "the list's size, raised";
            EXPECT_EQ(kvtest::TakeQueuedLines(), Lines{u"/j 1 1\r\n"});
        }
        if (c.compose) {
            MessengerComposeGump* compose = open<MessengerComposeGump>()[0];
            EXPECT_EQ(compose->x, 0);
            EXPECT_EQ(compose->width, std::max(asker->width, 450));
            // Writing into it, then the same body again: nothing replaces the window.
            compose->content->InsertText(u"typed");
        }
        const GumpRef first(c.compose ? static_cast<CGump*>(open<MessengerComposeGump>()[0])
                                      : static_cast<CGump*>(MessengerReadGump::Open()));
        receive(body(1, "Hello"));
        EXPECT_TRUE(first) << "a later body opens nothing";
        EXPECT_EQ(open<MessengerComposeGump>().size() + open<MessengerReadGump>().size(), 1u + (c.fromRead ? 1u : 0u));
        list->Close();
        CGumpManager::FreeRetired();
        EXPECT_EQ(open<MessengerComposeGump>().size(), 0u) << "the Messages window takes its windows with it";
        kvtest::TakeQueuedLines();
    }
    // Without the Messages window a body is not even stored.
    MailStore::Clear();
    receive(u"/s\r\n" + wide(fixture()));
    receive(body(1, "Hello"));
    EXPECT_EQ(MailStore::At(1)->body, nullptr);
}

TEST_F(MessengerTest, DeletingMessagesAndGreetingCards) {
    MessengerListGump* list = openList();
    fill();
    AddressBook::ParseList(u"<cy@kv> \"Cy\" (friend)\n<fay@kv> \"Fay\" ()\n.\n");
    kvtest::TakeQueuedLines();
    // Three messages: each delete names the message then at the lower index.
    select(list, 3, 1);
    press(list, 8);
    MessengerQuestionGump* q = question(list);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->wrappedText, u"Are you sure you want to delete these messages?");
    EXPECT_EQ(q->value, 47);
    press(q, 3);
    EXPECT_EQ(kvtest::TakeQueuedLines(), (Lines{u"/o 1\r\n", u"/o 2\r\n", u"/o 3\r\n"}));
    EXPECT_EQ(MailStore::Count(), 1);
    EXPECT_EQ(question(list), nullptr);
    // A greeting card: the sender's address goes, then the list is asked for.
    select(list, 0, 0);
    press(list, 9);
    q = question(list);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->wrappedText, u"This will permanently delete the greeting card you gave Cy. Are you sure you want to do this?");
    press(q, 3);
    EXPECT_EQ(kvtest::TakeQueuedLines(), (Lines{u"/v <cy@kv> \"Cy\" (friend)\r\n", u"/s \r\n"}));
    EXPECT_EQ(AddressBook::Count(), 1);
    EXPECT_EQ(MailStore::Count(), 0);
    // From the Read window: its answer closes it and the asking box with it.
    fill();
    select(list, 2, 2);
    receive(body(2, "x"));
    press(list, 49);
    MessengerReadGump* read = MessengerReadGump::Open();
    ASSERT_NE(read, nullptr);
    kvtest::TakeQueuedLines();
    press(read, 8);
    q = question(read);
    ASSERT_NE(q, nullptr);
    const GumpRef box(q);
    press(q, 3);
    EXPECT_EQ(MessengerReadGump::Open(), nullptr);
    EXPECT_FALSE(box);
    EXPECT_EQ(kvtest::TakeQueuedLines(), Lines{u"/o 2\r\n"});
}

TEST_F(MessengerTest, TheMailTheWritingWindowsSend) {
    MessengerListGump* list = openList();
    fill();
    AddressBook::ParseList(u"<fay@kv> \"Fay\" (pal)\n<gm@kv> \"Gm\" (\u0003staff)\n.\n");
    receive(body(2, "Hi there"));
    kvtest::TakeQueuedLines();
    const std::u16string from = u"From: <-1@messenger.kestravel.invalid> \"Aldric of Nowhere\"\r\n";
    // A reply to a sender in the book: the entry is chosen.
    select(list, 2, 2);
    press(list, 7);
    auto* reply = dynamic_cast<MessengerComposeGump*>(ComposeWindow());
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->title, u"Reply To Message");
    EXPECT_EQ(reply->addressIndex, entry(u"Fay"));
    EXPECT_EQ(reply->toValue, u"Fay (pal)");
    EXPECT_EQ(kvtest::TakeQueuedLines(), Lines{u"/j 2 1\r\n"});
    // The untouched placeholder is never sent.
    reply->BeforeDraw();
    EXPECT_FALSE(reply->PartEnabled(6));
    press(reply, 6);
    EXPECT_TRUE(kvtest::TakeQueuedLines().empty());
    // While it is open, reply, forward and write are greyed in the Messages window.
    list->BeforeDraw();
    EXPECT_FALSE(list->PartEnabled(7));
    EXPECT_FALSE(list->PartEnabled(10));
    EXPECT_FALSE(list->PartEnabled(12));
    EXPECT_TRUE(list->PartEnabled(8));
    reply->HandleTab();
    reply->content->InsertText(u"Thanks");
    reply->BeforeDraw();
    EXPECT_TRUE(reply->PartEnabled(6));
    const std::u16string head = u"/x\r\nTo: <fay@kv> \"Fay\" (pal)\r\n" + from;
    const std::vector<uint16_t> quoted = reply->content->frame(0)->pixels;
    press(reply, 14);  // the toggle: quotes off, and no longer shown
    EXPECT_TRUE(reply->content->document()->hideQuotes);
    EXPECT_NE(reply->content->frame(0)->pixels, quoted);
    press(reply, 6);
    EXPECT_EQ(kvtest::TakeQueuedLines(), Lines{head + u"Subject: Re: two\r\n\r\nThanks\r\n"});
    EXPECT_EQ(ComposeWindow(), nullptr);
    list->BeforeDraw();
    EXPECT_TRUE(list->PartEnabled(7));

    // A forward keeps the quote; the picker chooses the recipient.
    press(list, 10);
    auto* forward = dynamic_cast<MessengerComposeGump*>(ComposeWindow());
    ASSERT_NE(forward, nullptr);
    EXPECT_EQ(forward->addressIndex, -1);
    forward->HandleButtonPress(50);
    auto* picker = MessengerAddressPickGump::Open();
    ASSERT_NE(picker, nullptr);
    picker->addressList->selectedIndex = entry(u"Fay");
    press(picker, 3);
    EXPECT_EQ(MessengerAddressPickGump::Open(), nullptr);
    EXPECT_EQ(forward->addressIndex, entry(u"Fay"));
    EXPECT_EQ(forward->toBox->text(), u"Fay (pal)");
    forward->HandleTab();
    forward->content->InsertText(u"See below");
    kvtest::TakeQueuedLines();
    press(forward, 6);
    EXPECT_EQ(kvtest::TakeQueuedLines(),
              Lines{head + u"Subject: Fwd: two\r\n\r\nSee below<BQ>\nHi there\n\n\n</BQ>\r\n"});

    // A new message: the subject placeholder goes empty; line breaks in a header field go.
    press(list, 12);
    auto* fresh = dynamic_cast<MessengerComposeGump*>(ComposeWindow());
    ASSERT_NE(fresh, nullptr);
    fresh->OnQuestionAnswered(50, entry(u"Gm"), nullptr);
    EXPECT_EQ(fresh->fromValue, u"tester") << "a special entry sends from the account";
    fresh->HandleTab();
    fresh->content->InsertText(u"Help");
    press(fresh, 6);
    EXPECT_EQ(kvtest::TakeQueuedLines(),
              Lines{u"/x\r\nTo: <gm@kv> \"Gm\" (\u0003staff)\r\nFrom: <-1@messenger.kestravel.invalid> \"tester\"\r\n"
                    u"Subject: \r\n\r\nHelp\r\n"});
    press(list, 12);
    fresh = dynamic_cast<MessengerComposeGump*>(ComposeWindow());
    fresh->OnQuestionAnswered(50, entry(u"Fay"), nullptr);
    fresh->subjectBox->SetHTML(u"Hi\r\nFrom: <evil>", 0);
    fresh->subjectBox->clearOnFirstTouch = 0;
    fresh->HandleTab();
    fresh->content->InsertText(u"b");
    press(fresh, 6);
    EXPECT_EQ(kvtest::TakeQueuedLines(), Lines{head + u"Subject: HiFrom: <evil>\r\n\r\nb\r\n"});

    // A mail past the link's free space is refused; the window keeps its text.
    press(list, 12);
    fresh = dynamic_cast<MessengerComposeGump*>(ComposeWindow());
    fresh->OnQuestionAnswered(50, entry(u"Fay"), nullptr);
    fresh->HandleTab();
    fresh->content->SetHTML(std::u16string(40000, u'a').c_str(), 0);
    fresh->content->clearOnFirstTouch = 0;
    press(fresh, 6);
    EXPECT_TRUE(kvtest::TakeQueuedLines().empty());
    ASSERT_EQ(ComposeWindow(), fresh);
    bool told = false;
    for (CGump* c = fresh->firstChild; c; c = c->next)
        if (auto* n = dynamic_cast<MessengerNoticeGump*>(c)) told = n->wrappedText == u"The message is too long to send.";
    EXPECT_TRUE(told);
    // Discarding asks first.
    press(fresh, 4);
    ASSERT_NE(question(fresh), nullptr);
    press(question(fresh), 3);
    EXPECT_EQ(ComposeWindow(), nullptr);
}

TEST_F(MessengerTest, TheNewMessageWindowNeverSendsItsPlaceholder) {
    struct Case {
        const char* what;
        const char16_t* body;
        bool typed;
        bool sendable;
    };
    const Case cases[] = {
        {"an empty body keeps the placeholder", u"", false, false},
        {"typed into", u"", true, true},
        {"a prepared body", u"Prepared", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* w = new MessengerNewMessageGump(0, 0, 450, 300, 0, u"staff@kv", u"Staff", 1, 1, u"", 1, c.body, u"");
        EXPECT_EQ(w->title, u"Send Message");
        if (c.typed) {
            w->HandleTab();
            w->content->InsertText(u"Typed");
        }
        w->BeforeDraw();
        EXPECT_EQ(w->PartEnabled(6), c.sendable);
        press(w, 6);
        const Lines sent = kvtest::TakeQueuedLines();
        if (c.sendable) {
            EXPECT_EQ(sent, Lines{u"/x\r\nTo: <staff@kv> \"Staff\" (dummy)\r\nFrom: <-1@messenger.kestravel.invalid> "
                                  u"\"tester\"\r\nSubject: \r\n\r\n" +
                                  std::u16string(c.typed ? u"Typed" : c.body) + u"\r\n"});
        } else {
            EXPECT_TRUE(sent.empty());
        }
        if (ComposeWindow()) ComposeWindow()->Close();
        CGumpManager::FreeRetired();
    }
    // The page composer opens it when a field is to be edited.
    SendGMSPage(1, u"a@kv", u"A", 0, 0, u"s", 0, u"b", u"Page", nullptr);
    auto* page = dynamic_cast<MessengerNewMessageGump*>(ComposeWindow());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title, u"Page");
    ASSERT_NE(page->toBox, nullptr);
    page->BeforeDraw();
    EXPECT_FALSE(page->PartEnabled(6)) << "a selectable recipient must be chosen";
}

TEST_F(MessengerTest, TheAddressesWindow) {
    AddressBook::ParseList(u"<fay@kv> \"Fay\" (pal)\n<gm@kv> \"Gm\" (\u0003staff)\n.\n");
    MessengerListGump* list = openList();
    press(list, 13);
    MessengerAddressGump* book = MessengerAddressGump::Open();
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->width, 400) << "raised to its minimum";
    EXPECT_EQ(book->x, list->width / 4) << "at a screen position of a quarter of the list's size";
    EXPECT_EQ(book->y, list->height / 4);
    book->BeforeDraw();
    EXPECT_FALSE(book->PartEnabled(6)) << "nothing selected";
    book->addressList->selectedIndex = entry(u"Gm");
    book->BeforeDraw();
    EXPECT_TRUE(book->PartEnabled(6));
    EXPECT_FALSE(book->PartEnabled(9)) << "a special entry is not offered";
    EXPECT_FALSE(book->PartEnabled(11));
    book->addressList->selectedIndex = entry(u"Fay");
    press(book, 11);
    MessengerDescriptionGump* edit = nullptr;
    for (CGump* c = book->firstChild; c; c = c->next)
        if (auto* d = dynamic_cast<MessengerDescriptionGump*>(c)) edit = d;
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->content->text(), u"pal");
    edit->content->SetHTML(u"old\r\nfriend", 0);
    press(edit, 3);
    EXPECT_EQ(kvtest::TakeQueuedLines(),
              Lines{u"/a <-1@messenger.kestravel.invalid> <fay@kv> \"Fay\" (oldfriend)\r\n"});
    EXPECT_EQ(std::u16string(AddressBook::At(entry(u"Fay"))->description), u"oldfriend");
    press(book, 9);
    ASSERT_NE(question(book), nullptr);
    EXPECT_EQ(question(book)->wrappedText,
              u"This will permanently delete the greeting card you gave Fay (oldfriend). Are you sure you want to do "
              u"this?");
    press(question(book), 3);
    EXPECT_EQ(kvtest::TakeQueuedLines(), (Lines{u"/v <fay@kv> \"Fay\" (oldfriend)\r\n", u"/s \r\n"}));
    EXPECT_EQ(AddressBook::Count(), 1);
    // Write to: a compose window for the selected entry; then write to greys.
    ASSERT_EQ(entry(u"Gm"), 0);
    book->addressList->selectedIndex = 0;
    press(book, 6);
    ASSERT_NE(ComposeWindow(), nullptr);
    EXPECT_EQ(ComposeWindow()->addressIndex, 0);
    book->BeforeDraw();
    EXPECT_FALSE(book->PartEnabled(6));
}

TEST_F(MessengerTest, TheWindowsOnTheScreen) {
    MessengerListGump* list = openList();
    fill();
    receive(body(2, "Hello there"));
    select(list, 2, 2);
    press(list, 49);
    MessengerReadGump* read = MessengerReadGump::Open();
    ASSERT_NE(read, nullptr);
    read->Resize(450, 300);
    read->MoveBy(150, 100, 0);
    ASSERT_LE(read->x + read->width, GraphicManager::screenWidth);
    ASSERT_LE(read->y + read->height, GraphicManager::screenHeight);
    const KVRect all{0, 0, GraphicManager::screenWidth, GraphicManager::screenHeight};
    uint16_t* screen = nullptr;
    auto at = [&](int32_t x, int32_t y) { return screen[size_t(y) * size_t(GraphicManager::screenWidth) + size_t(x)]; };
    auto draw = [&] {
        screen = BackBuffer::pixels();
        std::fill(screen, screen + BackBuffer::size(), uint16_t(0));
        CGumpManager::DrawAllGumps(all, 0);
        screen = BackBuffer::pixels();
    };
    draw();
    // The Read window's frame pieces and a button at their places.
    EXPECT_EQ(at(read->x, read->y), GetGumpArtPixel(2600, 0, 0));
    EXPECT_EQ(at(read->x + read->width - 1, read->y), GetGumpArtPixel(2602, 11, 0));
    EXPECT_EQ(at(read->x + CW + 3, read->y + 2), GetGumpArtPixel(2601, 3, 2));
    EXPECT_EQ(at(read->x + 2, read->y + CH + 3), GetGumpArtPixel(2603, 2, 3));
    EXPECT_EQ(at(read->x + read->width - 1, read->y + read->height - 1), GetGumpArtPixel(2703, 8, 8)) << "the grip";
    const CButtonGump* replyButton = read->Part(7);
    EXPECT_EQ(at(read->x + replyButton->x + 1, read->y + replyButton->y + 1), GetGumpArtPixel(4014, 1, 1));
    kvtest::writeReviewPng555("messenger_windows.png", screen, GraphicManager::screenWidth,
                              GraphicManager::screenHeight, GraphicManager::screenWidth);
    CGumpManager::DrawAllGumps(KVRect{}, 1);
    // Minimised: the icon, art 4000 while a message is unread, else 4001.
    read->Close();
    CGumpManager::FreeRetired();
    struct Case {
        const char* what;
        const char* read;
        int art;
    };
    for (const Case c : {Case{"unread mail", "0", 4000}, Case{"all read", "1", 4001}}) {
        SCOPED_TRACE(c.what);
        receive(u"/s\r\n" + wide(message(1, "Ann", "Eve", "eve@kv", "one", c.read)));
        if (!list->minimised) list->Part(1)->callback();
        draw();
        EXPECT_EQ(at(list->x + 3, list->y + 3), GetGumpArtPixel(c.art, 3, 3));
        EXPECT_EQ(at(list->x + 25, list->y + 3), 0) << "only the icon";
        kvtest::writeReviewPng555(std::string("messenger_minimised_") + c.read + ".png", screen,
                                  GraphicManager::screenWidth, GraphicManager::screenHeight,
                                  GraphicManager::screenWidth);
        CGumpManager::DrawAllGumps(KVRect{}, 1);
    }
    // A double click on the icon restores it.
    list->HandleLButtonDown(2, 2);
    list->HandleLButtonUp(2, 2);
    list->HandleLButtonDown(2, 2);
    list->HandleLButtonUp(2, 2);
    EXPECT_EQ(list->minimised, 0);
    EXPECT_EQ(list->width, 400);
}

TEST_F(MessengerTest, TheFamilysSaveUnderTakesTheChildrenOrTheIcon) {
    auto* p = new Probe;
    p->Place(100, 100, 320, 160, nullptr);
    // A child box reaching past the window's right edge (box 250..400 x 100..200 inside it).
    new MessengerNoticeGump(p, 250, 100, 150, 100, 0, u"x");
    const KVRect all{0, 0, GraphicManager::screenWidth, GraphicManager::screenHeight};
    auto saved = [&](bool minimised) {
        if (minimised) {
            p->Minimize();
            p->DrawMinimisedLook();
        }
        // A pass that does not finish: the save buffer keeps what the window saved from under it.
        uint16_t* screen = BackBuffer::pixels();
        std::fill(screen, screen + BackBuffer::size(), uint16_t(0x1234));
        auto* save = reinterpret_cast<uint16_t*>(GraphicManager::scratchBuffer());
        std::fill(save, save + BackBuffer::size(), uint16_t(0));
        CGumpManager::DrawAllGumps(all, 0);
        std::vector<uint16_t> kept(save, save + BackBuffer::size());
        CGumpManager::DrawAllGumps(KVRect{}, 1);
        return [kept](int32_t x, int32_t y) {
            return kept[size_t(y) * size_t(GraphicManager::screenWidth) + size_t(x)] == 0x1234;
        };
    };
    auto open = saved(false);
    EXPECT_TRUE(open(100, 100));
    EXPECT_TRUE(open(419, 259));
    EXPECT_TRUE(open(499, 299)) << "the child's corner";
    EXPECT_TRUE(open(450, 150)) << "inside the joined rectangle";
    EXPECT_FALSE(open(500, 150));
    EXPECT_FALSE(open(99, 100));
    EXPECT_FALSE(open(200, 300));
    // Minimised: the icon's rectangle at the icon's place only.
    auto icon = saved(true);
    EXPECT_TRUE(icon(p->x, p->y));
    EXPECT_TRUE(icon(p->x + 19, p->y + 15));
    EXPECT_FALSE(icon(p->x + 20, p->y));
    EXPECT_FALSE(icon(p->x, p->y + 16));
    // Hidden: nothing.
    p->visible = 0;
    auto hidden = saved(false);
    EXPECT_FALSE(hidden(p->x, p->y));
}

TEST_F(MessengerTest, TheDesktopKeepsTheWebAndMessagesRows) {
    using namespace CGumpManager;
    CGumpManager::OpenMessageList();
    CGumpManager::OpenMessengerWeb();
    new MessengerQuestionGump(nullptr, 0, 0, 150, 100, 50, u"A box is no row");
    MessengerWebGump::Open()->MoveBy(5, 6, 0);
    const std::string bytes = DesktopBytes();
    auto record = [](uint8_t type, std::vector<int32_t> values) {
        std::string r(1, char(type));
        for (int32_t v : values)
            for (int k = 0; k < 4; ++k) r += char(uint32_t(v) >> (8 * k) & 0xFF);
        return r;
    };
    // Each window its own record: the family's flag does not make the Messages window a web page.
    EXPECT_NE(bytes.find(record(DSK_MESSENGERWEB, {5, 6, 640, 480, 0, 1})), std::string::npos);
    EXPECT_NE(bytes.find(record(DSK_MESSAGELIST, {120, 90, 400, 400, 0, 1})), std::string::npos);
    EXPECT_EQ(bytes.find(record(DSK_MESSENGERWEB, {120, 90, 400, 400, 0, 1})), std::string::npos);
    const SavedWindowGeometry web = ChatWindowGeometry::messengerWeb(), list = ChatWindowGeometry::messageList();
    EXPECT_EQ(std::vector<int32_t>({web.x, web.y, web.width, web.height, web.open}), std::vector<int32_t>({5, 6, 640, 480, 1}));
    EXPECT_EQ(std::vector<int32_t>({list.x, list.y, list.width, list.height, list.open}),
              std::vector<int32_t>({120, 90, 400, 400, 1}));
    // The open operations take the saved places.
    CGumpManager::shutdown();
    CGumpManager::startup();
    ChatWindowGeometry::messageList() = SavedWindowGeometry{30, 40, 500, 350, 1, 1};
    CGumpManager::OpenMessageList();
    ASSERT_NE(MessengerListGump::Open(), nullptr);
    EXPECT_EQ(MessengerListGump::Open()->width, 500);
    EXPECT_EQ(MessengerListGump::Open()->minimised, 1);
    ChatWindowGeometry::Reset();
}

TEST_F(MessengerTest, AgainstAScriptedPeer) {
    shard::ScriptedShard peer;
    ASSERT_TRUE(peer.listen());
    std::string script = "accept\nmode gms\nexpect-line = /s \\r\\n\nsend-line /s\\r\\n";
    for (char c : fixture()) script += c == '\n' ? std::string("\\n") : std::string(1, c);
    script += "\nexpect-line = /r 2\\r\\n\nsend-line /r\\r\\n2\\r\\nX: 1\\r\\n\\r\\nHello\\r\\n.\\r\\n\n"
              "expect-line = /j 2 1\\r\\n\n"
              "expect-line = /x\\r\\nTo: <cy@kv> \"Cy\" (pal)\\r\\nFrom: <-1@messenger.kestravel.invalid> \"Aldric of "
              "Nowhere\"\\r\\nSubject: \\r\\n\\r\\nHi\\r\\n\n"
              "expect-line = /r 5\\r\\n\nsend-line /r\\r\\n5\\r\\nX: 1\\r\\n\\r\\nCard text\\r\\n.\\r\\n\n"
              "expect-line = /j 5 1\\r\\n\n"
              "expect-line = /x\\r\\nTo: <cy@kv> \"Cy\" (pal)\\r\\nFrom: <-1@messenger.kestravel.invalid> \"Aldric of "
              "Nowhere\"\\r\\nSubject: Re: card\\r\\n\\r\\nThanks\\r\\n\n"
              "expect-line = /a <-1@messenger.kestravel.invalid> <cy@kv> \"Cy\" (buddy)\\r\\n\n"
              "expect-line = /o 1\\r\\n\nexpect-line = /o 2\\r\\n\nexpect-line = /o 3\\r\\n\n"
              "expect-line = /v <cy@kv> \"Cy\" (buddy)\\r\\n\nexpect-line = /s \\r\\n\n"
              "expect-line = ECHO: done\\r\\n\ndrop\n";
    std::vector<shard::Step> steps;
    std::string error;
    ASSERT_TRUE(shard::parseScript(script, steps, error)) << error;
    peer.start(steps);
    CApp::gmsConnection->socket = -1;
    ASSERT_TRUE(kvtest::ConnectLinkTo(peer.port()));
    AddressBook::ParseList(u"<cy@kv> \"Cy\" (pal)\n.\n");
    CGumpManager::OpenMessageList();
    MessengerListGump* list = MessengerListGump::Open();
    ASSERT_TRUE(kvtest::PollLinkUntil([] { return MailStore::Count() == 4; })) << peer.failure();
    // A second click on the selected row asks for its body; the Read window opens after it.
    select(list, 2, 2);
    MessageRow* row = nullptr;
    for (const GumpRef& r : list->messageList->messageRows)
        if (auto* m = dynamic_cast<MessageRow*>(r.get()); m && m->id == 2) row = m;
    ASSERT_NE(row, nullptr);
    row->HandleLButtonDown(2, 2);
    row->HandleLButtonUp(2, 2);
    EXPECT_EQ(MessengerReadGump::Open(), nullptr);
    ASSERT_TRUE(kvtest::PollLinkUntil([] { return MessengerReadGump::Open() != nullptr; })) << peer.failure();
    EXPECT_EQ(MessengerReadGump::Open()->content->text(), u"Hello");
    EXPECT_EQ(MailStore::At(2)->read, 1);
    MessengerReadGump::Open()->Close();
    // A new message to the book's entry.
    press(list, 12);
    MessengerWriteGump* compose = ComposeWindow();
    ASSERT_NE(compose, nullptr);
    compose->OnQuestionAnswered(50, 0, nullptr);
    compose->HandleTab();
    compose->content->InsertText(u"Hi");
    press(compose, 6);
    // A reply whose body is asked for first; its sender is in the book, so it is addressed.
    select(list, 0, 0);
    press(list, 7);
    ASSERT_TRUE(kvtest::PollLinkUntil([] { return ComposeWindow() != nullptr; })) << peer.failure();
    compose = ComposeWindow();
    EXPECT_EQ(compose->addressIndex, 0);
    list->BeforeDraw();
    EXPECT_FALSE(list->PartEnabled(7)) << "reply greyed while composing";
    EXPECT_FALSE(list->PartEnabled(10)) << "forward greyed while composing";
    compose->HandleTab();
    compose->content->InsertText(u"Thanks");
    press(compose, 14);
    press(compose, 6);
    // The entry's description edited in the Addresses window.
    press(list, 13);
    MessengerAddressGump* book = MessengerAddressGump::Open();
    ASSERT_NE(book, nullptr);
    book->addressList->selectedIndex = 0;
    press(book, 11);
    MessengerDescriptionGump* edit = nullptr;
    for (CGump* c = book->firstChild; c; c = c->next)
        if (auto* d = dynamic_cast<MessengerDescriptionGump*>(c)) edit = d;
    ASSERT_NE(edit, nullptr);
    edit->content->SetHTML(u"buddy", 0);
    press(edit, 3);
    book->Close();
    // Three deleted, then the greeting card.
    select(list, 1, 3);
    press(list, 8);
    press(question(list), 3);
    select(list, 0, 0);
    press(list, 9);
    press(question(list), 3);
    CGMSSock::SendCommand(0, u"done");
    EXPECT_TRUE(kvtest::PollLinkUntil([&] { return peer.done(); }));
    EXPECT_TRUE(peer.finish()) << peer.failure();
}

}  // namespace
