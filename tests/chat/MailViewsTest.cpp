// The message and address list views over a store fixture: the group headings without a
// selection, the open group with a selected range, scroll ranges and the offset in whole rows,
// the status line by state with and without the GM-service link, the redraw after a parsed
// block, and both views drawn on the screen (PNG files for review).
#include "chat/MailViews.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/CallRecord.h"
#include "app/UnicodeString.h"
#include "app/multcli.h"
#include "chat/MailStore.h"
#include "gumps/Bitmap16.h"
#include "gumps/HTMLBox.h"
#include "gumps/UnicodeFonts.h"
#include "net/GMSSock.h"
#include "support/EnvScope.h"
#include "support/GumpFixture.h"
#include "support/ReviewPng.h"
#include "windows/PlayWindows.h"
#include "world/BackBuffer.h"
#include "world/GraphicManager.h"

namespace {

// Frame set 3500: corners 8 x 7, top and bottom edges 6 x 7, sides 8 x 6, centre 6 x 6; the
// scroll bar's arts are 12 wide.
std::vector<kvtest::GumpWorld::Art> arts() {
    std::vector<kvtest::GumpWorld::Art> a;
    const int w[9] = {8, 6, 8, 8, 6, 8, 8, 6, 8}, h[9] = {7, 7, 7, 6, 6, 6, 7, 7, 7};
    for (int i = 0; i < 9; ++i) a.push_back({3500 + i, w[i], h[i]});
    for (int art : {250, 251}) a.push_back({art, 12, 10});
    for (int art : {252, 253}) a.push_back({art, 12, 11});
    a.push_back({254, 12, 8});
    a.push_back({256, 12, 7});
    return a;
}
constexpr int32_t LEFT = 8, TOP = 7, BAR = 12;

class Window : public ChatBaseGump {
public:
    Window() {
        x = 20;
        y = 30;
        makeBitmap(600, 440);
    }
    void HandleLButtonDown(int32_t px, int32_t py) override { downs.push_back({px, py}); }
    std::vector<std::pair<int32_t, int32_t>> downs;
};

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::string message(int number, const std::string& to, const std::string& from, int day, const std::string& read) {
    return std::to_string(number) + "\nTo: \"" + to + "\" <t@kv>\nFrom: \"" + from +
           "\" <f@kv>\nDate: Fri, Mar " + std::to_string(day) + " 09:15:00 2001 GMT\nSubject: s" +
           std::to_string(number) + "\nRead: " + read + "\n";
}

// Sorted: to "" from Cy (0, 1), to "" from Di (2), to Ann (3, 4, 5), to Bo (6).
std::string fixtureBlock() {
    return message(1, "Ann", "Eve", 1, "1") + message(2, "Ann", "Fay", 2, "0") + message(3, "Ann", "Gus", 3, "1") +
           message(4, "Bo", "Hal", 4, "1") + message(5, "", "Cy", 5, "1") + message(6, "", "Cy", 6, "1") +
           message(7, "", "Di", 7, "0");
}

std::string text(const GumpRef& row) {
    std::string out;
    const HTMLBox* column = nullptr;
    if (auto* g = dynamic_cast<MessageGroupRow*>(row.get())) column = g->column;
    if (auto* a = dynamic_cast<AddressRow*>(row.get())) column = a->column;
    if (!column) return "?";
    for (char16_t u : column->text()) out.push_back(char(u));
    return out;
}

class MailViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.set("TZ", "UTC0");
        world = std::make_unique<kvtest::GumpWorld>(arts());
        ASSERT_TRUE(kvtest::WriteSolidUnicodeFonts(
            world->hd(), u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ./()"));
        LoadUnicodeFont();
        ASSERT_TRUE(UnicodeFontsLoaded());
        GraphicManager::setUse565(false);
        MailStore::Clear();
        AddressBook::Clear();
        window = new Window;
        window->Attach(nullptr);
        link(true);
    }
    void TearDown() override {
        link(false);
        MailStore::Clear();
        AddressBook::Clear();
        CallRecord::enable(false);
        CGumpManager::shutdown();
        UnloadUnicodeFonts();
        world.reset();
    }
    // A GM-service connection object whose socket counts as valid, or none.
    void link(bool present) {
        if (CApp::gmsConnection) CApp::gmsConnection->socket = -1;
        delete CApp::gmsConnection;
        CApp::gmsConnection = nullptr;
        if (!present) return;
        CApp::gmsConnection = new CGMSSock;
        CApp::gmsConnection->socket = 0x7FFF;
    }
    void fill() {
        const std::u16string block = wide(fixtureBlock());
        MailStore::ParseHeaders(block.c_str());
        MessengerState = MESSENGER_READY;
    }
    // A message view whose list area is areaHeight pixels high.
    MessageListBox* view(int32_t areaHeight = 300) {
        auto* v = new MessageListBox(window, nullptr);
        v->SetRect(KVRect{10, 10, 10 + 400, 10 + areaHeight + 2 * TOP}, -1, -1, -1);
        return v;
    }
    static std::vector<std::string> texts(const std::vector<GumpRef>& rows) {
        std::vector<std::string> out;
        for (const GumpRef& r : rows) out.push_back(text(r));
        return out;
    }
    static uint16_t px(const CGump* g, int32_t x, int32_t y) {
        const Bitmap16* b = g->frame(0);
        return b->pixels[size_t(y) * b->width + size_t(x)];
    }
    // The rightmost x of the line's pixels of the colour in the view's text line, or -1.
    static int32_t lastOfColour(const MailListView* v, uint16_t colour) {
        int32_t last = -1;
        for (int32_t y = v->areaTop; y < v->areaTop + 18; ++y)
            for (int32_t x = 0; x < v->width; ++x)
                if (px(v, x, y) == colour) last = std::max(last, x);
        return last;
    }

    kvtest::EnvScope env;
    std::unique_ptr<kvtest::GumpWorld> world;
    Window* window = nullptr;
};

TEST_F(MailViewsTest, LayoutAndDefaultColumns) {
    MessageListBox* v = view(180);
    EXPECT_EQ(v->x, 10);
    EXPECT_EQ(v->width, 400);
    EXPECT_EQ(v->areaLeft, LEFT);
    EXPECT_EQ(v->areaTop, TOP);
    EXPECT_EQ(v->areaRight, 400 - BAR - LEFT);
    EXPECT_EQ(v->areaBottom, 180 + TOP);
    UnicodePushStyle(2);
    const int32_t w = UnicodeStringWidth(u"12/30/99    ");
    UnicodePopStyle();
    EXPECT_GT(w, 0);
    EXPECT_EQ(v->fromX, LEFT);
    EXPECT_EQ(v->subjectX, (LEFT + v->areaRight - w) / 2);
    EXPECT_EQ(v->dateX, v->areaRight - w);
    EXPECT_EQ(v->scrollBar->x, 400 - BAR);
    EXPECT_EQ(v->scrollBar->height, v->height);
    // Given columns stay; a narrow view's defaults that fall below 0 become 1 and 2.
    v->SetRect(KVRect{0, 0, 300, 100}, 40, 90, 200);
    EXPECT_EQ(v->fromX, 40);
    EXPECT_EQ(v->subjectX, 90);
    EXPECT_EQ(v->dateX, 200);
    v->SetRect(KVRect{0, 0, 30, 100}, -1, -1, -1);
    EXPECT_EQ(v->subjectX, 1);
    EXPECT_EQ(v->dateX, 2);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(v->frameArt[i], 3500 + i);
    // A view smaller than its frame draws its status line only inside its bitmap.
    MessengerState = MESSENGER_NOT_AVAILABLE;
    v->SetRect(KVRect{0, 0, 40, 6}, -1, -1, -1);
    EXPECT_EQ(v->height, 6);
    EXPECT_EQ(MessengerState, MESSENGER_NOT_AVAILABLE);
}

TEST_F(MailViewsTest, HeadingsOnlyWithoutASelection) {
    fill();
    MessageListBox* v = view();
    EXPECT_EQ(texts(v->headingsAbove), (std::vector<std::string>{"2 Messages from Cy", "1 Message from Di",
                                                                  "3 Messages for Ann", "1 Message for Bo"}));
    EXPECT_TRUE(v->messageRows.empty());
    EXPECT_TRUE(v->headingsBelow.empty());
    EXPECT_EQ(v->lines, 4);
    // Each heading carries the lowest read value of its group: unread groups show unread.
    const uint32_t expectedFlags[4] = {0x1B7, 0x11B7, 0x11B7, 0x1B7};
    const int32_t firstIndex[4] = {0, 2, 3, 6};
    for (size_t i = 0; i < 4; ++i) {
        auto* g = dynamic_cast<MessageGroupRow*>(v->headingsAbove[i].get());
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->column->flags, expectedFlags[i]) << i;
        EXPECT_EQ(g->id, firstIndex[i]) << i;
        EXPECT_EQ(g->heading, 0) << i;
        EXPECT_EQ(g->y, TOP + 18 * int32_t(i + 1)) << "below the heading line";
        EXPECT_EQ(g->x, LEFT);
        EXPECT_EQ(g->width, v->areaRight - LEFT);
    }
}

TEST_F(MailViewsTest, TheOpenGroupWithASelectedRange) {
    fill();
    MessageListBox* v = view();
    v->selectionFirst = 4;
    v->selectionLast = 5;
    v->Draw();
    EXPECT_EQ(texts(v->headingsAbove),
              (std::vector<std::string>{"2 Messages from Cy", "1 Message from Di", "3 Messages for Ann"}));
    EXPECT_EQ(texts(v->headingsBelow), (std::vector<std::string>{"1 Message for Bo"}));
    ASSERT_EQ(v->messageRows.size(), 3u);
    EXPECT_EQ(dynamic_cast<MessageGroupRow*>(v->headingsAbove[2].get())->heading, 1) << "the open mark";
    for (size_t i = 0; i < 3; ++i) {
        auto* row = dynamic_cast<MessageRow*>(v->messageRows[i].get());
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->id, int32_t(3 + i));
        EXPECT_EQ(row->selected, i == 0 ? 0 : 1);
        EXPECT_EQ(row->columns[0]->highlighted, row->selected);
        EXPECT_EQ(row->y, TOP + 18 * int32_t(4 + i));
        EXPECT_EQ(row->columns[0]->x, v->fromX - LEFT + 30);
        EXPECT_EQ(row->columns[1]->x, v->subjectX - LEFT);
        EXPECT_EQ(row->columns[2]->x, v->dateX - LEFT);
        EXPECT_EQ(row->columns[2]->text(), u"3/" + wide(std::to_string(1 + i)) + u"/01");
    }
    EXPECT_EQ(v->headingsBelow[0]->y, TOP + 18 * 7);
    EXPECT_EQ(v->lines, 7);
    // A click on the open group's heading closes it; one on another heading opens that.
    dynamic_cast<MessageGroupRow*>(v->headingsBelow[0].get())->column->HandleLButtonDown(3, 3);
    EXPECT_EQ(v->selectionFirst, 6);
    EXPECT_EQ(v->messageRows.size(), 1u);
    dynamic_cast<MessageGroupRow*>(v->headingsAbove.back().get())->column->HandleLButtonDown(3, 3);
    EXPECT_EQ(v->selectionFirst, -1);
    EXPECT_TRUE(v->messageRows.empty());
    EXPECT_FALSE(window->downs.empty()) << "the presses went on to the window";
}

TEST_F(MailViewsTest, ScrollRanges) {
    struct Case {
        int32_t area, lines, range;
    };
    const Case cases[] = {{180, 12, 54}, {180, 9, 1}, {180, 10, 18}, {200, 12, 36}, {30, 2, 36}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.area << " " << c.lines);
        MailStore::Clear();
        std::string block;
        for (int i = 0; i < c.lines; ++i) block += message(i + 1, std::string(1, char('A' + i)), "x", 1, "1");
        const std::u16string text16 = wide(block);
        MailStore::ParseHeaders(text16.c_str());
        MessengerState = MESSENGER_READY;
        MessageListBox* v = view(c.area);
        EXPECT_EQ(v->lines, c.lines);
        EXPECT_EQ(v->scrollRange, c.range);
        // Only whole rows below the heading line are made.
        EXPECT_EQ(int32_t(v->headingsAbove.size()), std::min(c.lines, c.area / 18 - 1));
        v->Close();
    }
}

TEST_F(MailViewsTest, ThumbMovesAndStepsInWholeRows) {
    std::string block;
    for (int i = 0; i < 12; ++i) block += message(i + 1, std::string(1, char('A' + i)), "x", 1, "1");
    const std::u16string text16 = wide(block);
    MailStore::ParseHeaders(text16.c_str());
    MessengerState = MESSENGER_READY;
    MessageListBox* v = view(180);
    ASSERT_EQ(v->scrollRange, 54);
    struct Step {
        int kind;  // 0 moved (a of b), 1 step
        int32_t a, b;
        int32_t offset;
    };
    const Step steps[] = {{0, 10, 20, 18}, {0, 19, 20, 36}, {0, 20, 20, 54}, {1, 1, 0, 54}, {1, 0, 0, 36},
                          {1, 0, 0, 18},   {1, 0, 0, 0},    {1, 0, 0, 0},    {1, 1, 0, 18}, {0, 5, 0, 18}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.kind << " " << s.a << "/" << s.b);
        if (s.kind == 0)
            v->OnScrollBarMoved(s.a, s.b, v->scrollBar);
        else
            v->OnScrollBarStep(s.a, v->scrollBar);
        EXPECT_EQ(v->scrollOffset, s.offset);
        ASSERT_FALSE(v->headingsAbove.empty());
        // The first row shown is the one the offset reached, just under the heading line.
        EXPECT_EQ(v->headingsAbove[0]->y, TOP + 18);
        EXPECT_EQ(text(v->headingsAbove[0]), "1 Message for " + std::string(1, char('A' + s.offset / 18)));
    }
    // The thumb follows the offset.
    const int32_t thumbTop = v->scrollBar->thumb->y;
    v->OnScrollBarMoved(20, 20, v->scrollBar);
    EXPECT_GT(v->scrollBar->thumb->y, thumbTop);
}

TEST_F(MailViewsTest, TheStatusLineByState) {
    struct Case {
        bool link;
        int32_t state;
        bool messages;
        uint16_t colour;
        const char16_t* text;  // at From + 2
        int32_t stateAfter;
    };
    const Case cases[] = {
        {true, MESSENGER_NOT_AVAILABLE, true, 0x3C00, u"Kestravel Messenger not available", 0},
        {true, MESSENGER_WAITING, true, 0x3DEF, u"Waiting for messages...", 1},
        {true, MESSENGER_PROCESSING, false, 0x3DEF, u"Processing...", 3},
        {true, MESSENGER_READY, false, 1, u"You have no messages.", 2},
        {true, MESSENGER_READY, true, 0x3DEF, nullptr, 2},
        {false, MESSENGER_READY, true, 0x3C00, u"Kestravel Messenger not available", 0},
        {false, MESSENGER_WAITING, false, 0x3C00, u"Kestravel Messenger not available", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.link << " " << c.state << " " << c.messages);
        link(c.link);
        MailStore::Clear();
        if (c.messages) fill();
        MessengerState = c.state;
        MessageListBox* v = view(180);
        EXPECT_EQ(MessengerState, c.stateAfter);
        UnicodePushStyle(4);
        const int32_t w = c.text ? UnicodeStringWidth(c.text) : 0;
        UnicodePopStyle();
        const int32_t last = lastOfColour(v, c.colour);
        if (c.text) {
            ASSERT_GT(w, 0);
            EXPECT_GE(last, v->fromX + 2 + w - 8);
            EXPECT_LT(last, v->fromX + 2 + w);
        } else {
            // The three headings at their columns.
            for (int32_t column : {v->fromX, v->subjectX, v->dateX}) {
                bool found = false;
                for (int32_t x = column + 2; x < column + 8; ++x)
                    for (int32_t y = TOP; y < TOP + 18; ++y) found = found || px(v, x, y) == 0x3DEF;
                EXPECT_TRUE(found) << column;
            }
            EXPECT_GT(last, v->dateX);
        }
        const bool rows = !v->headingsAbove.empty();
        EXPECT_EQ(rows, c.stateAfter == MESSENGER_READY && c.messages) << "rows only for a ready list";
        v->Close();
    }
}

TEST_F(MailViewsTest, AddressRows) {
    AddressBook::ParseList(u"<gm@kv> \"Gm\" (\u0003staff)\n<ann@kv> \"Ann\" (home)\n<bo@kv> \"Bo\" ()\n"
                           u"<cy@kv> \"Cy\" (3)\n<di@kv> \"Di\" ()\n.\n");
    auto* v = new AddressListBox(window, nullptr);
    v->selectedIndex = 2;
    v->SetRect(KVRect{0, 0, 200, 54 + 2 * TOP});
    EXPECT_EQ(texts(v->rows), (std::vector<std::string>{"Gm", "Ann (home)", "Bo"}));
    ASSERT_EQ(v->rows.size(), 3u);
    EXPECT_EQ(v->rows[0]->y, TOP) << "no heading line";
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(dynamic_cast<AddressRow*>(v->rows[i].get())->selected, i == 2 ? 1 : 0);
    EXPECT_EQ(v->scrollRange, 36);
    v->OnScrollBarStep(1, v->scrollBar);
    v->OnScrollBarStep(1, v->scrollBar);
    EXPECT_EQ(texts(v->rows), (std::vector<std::string>{"Bo", "Cy (3)", "Di"}));
    // A click on a row selects its entry and goes on to the window.
    dynamic_cast<AddressRow*>(v->rows[1].get())->column->HandleLButtonDown(2, 2);
    EXPECT_EQ(v->selectedIndex, 3);
    EXPECT_FALSE(window->downs.empty());
    // A new list redraws the open view.
    AddressBook::Clear();
    AddressBook::ParseList(u"<x@kv> \"Xena\" ()\n\n");
    v->scrollOffset = 0;
    AddressBook::ParseList(u"\n");
    EXPECT_EQ(texts(v->rows), (std::vector<std::string>{"Xena"}));
}

TEST_F(MailViewsTest, ParsedHeadersRedrawTheOpenViewAndPaperdollsRefresh) {
    MessageListBox* v = view();
    MessengerState = MESSENGER_READY;
    v->Draw();
    EXPECT_TRUE(v->headingsAbove.empty());
    fill();
    MessengerState = MESSENGER_READY;
    const std::u16string more = wide(message(9, "Zoe", "Ann", 9, "1"));
    MailStore::ParseHeaders(more.c_str());
    EXPECT_EQ(v->headingsAbove.size(), 5u);
    // The view's keys: Escape gives the focus up.
    CGumpManager::SetInputFocus(v);
    v->HandleKey('a');
    EXPECT_TRUE(CGumpManager::inputFocusGump.is(v));
    v->HandleKey(27);
    EXPECT_FALSE(CGumpManager::inputFocusGump.is(v));

    // Every paperdoll redraws (its unread-mail display among it).
    auto* paperdoll = new CPaperdollGump(0, 0, 10, 10, nullptr, "", 0);
    paperdoll->Attach(nullptr);
    paperdoll->redrawPending = false;
    CGumpManager::RefreshMessengerGumps();
    EXPECT_TRUE(paperdoll->redrawPending);
}

TEST_F(MailViewsTest, BothViewsOnTheScreen) {
    fill();
    MessageListBox* messages = view(200);
    messages->selectionFirst = messages->selectionLast = 4;
    messages->Draw();
    MessengerState = MESSENGER_READY;
    AddressBook::ParseList(u"<gm@kv> \"Gm\" (\u0003staff)\n<ann@kv> \"Ann\" (home)\n.\n");
    auto* addresses = new AddressListBox(window, nullptr);
    addresses->selectedIndex = 1;
    addresses->SetRect(KVRect{10, 240, 310, 340});
    const KVRect all{0, 0, GraphicManager::screenWidth, GraphicManager::screenHeight};
    uint16_t* screen = BackBuffer::pixels();
    std::fill(screen, screen + BackBuffer::size(), uint16_t(0));
    CGumpManager::DrawAllGumps(all, 0);
    auto at = [&](int32_t x, int32_t y) { return screen[size_t(y) * size_t(GraphicManager::screenWidth) + size_t(x)]; };
    for (MailListView* v : {static_cast<MailListView*>(messages), static_cast<MailListView*>(addresses)}) {
        const int32_t vx = window->x + v->x, vy = window->y + v->y;
        EXPECT_EQ(at(vx, vy), GetGumpArtPixel(3500, 0, 0));
        EXPECT_EQ(at(vx + v->width - BAR - 1, vy + v->height - 1), GetGumpArtPixel(3508, 7, 6));
        EXPECT_EQ(at(vx + v->width - 1, vy + 2), GetGumpArtPixel(ChatScrollBar::UP_ART, 11, 2));
    }
    // A message row and an address row: the screen shows their columns' pixels.
    auto* row = dynamic_cast<MessageRow*>(messages->messageRows.at(1).get());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->selected, 1);
    HTMLBox* column = row->columns[1];
    const int32_t cx = window->x + messages->x + row->x + column->x, cy = window->y + messages->y + row->y;
    for (int32_t dx : {1, 3, 6})
        EXPECT_EQ(at(cx + dx, cy + 9), px(column, dx, 9)) << dx;
    auto* address = dynamic_cast<AddressRow*>(addresses->rows.at(1).get());
    ASSERT_NE(address, nullptr);
    const int32_t ax = window->x + addresses->x + address->x + address->column->x,
                  ay = window->y + addresses->y + address->y;
    EXPECT_EQ(at(ax + 4, ay + 9), px(address->column, 4, 9));
    // The status line of the ready list: the headings in their colour.
    EXPECT_GT(lastOfColour(messages, 0x3DEF), 0);
    kvtest::writeReviewPng555("mail_views.png", screen, GraphicManager::screenWidth, GraphicManager::screenHeight,
                              GraphicManager::screenWidth);
    CGumpManager::DrawAllGumps(KVRect{}, 1);
}

}  // namespace
