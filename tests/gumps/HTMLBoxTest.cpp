// The HTML box: its text rectangle with and without frame and scroll bar, the rendered frame,
// text and inversion (PNG files for review), the keys over selection states, the shared cut
// buffer, the length limits, the first touch, the three kinds of link, resizing and moving with
// the shared pairs, the list rows' selection, and boxes and windows that close under their
// own callbacks.
#include "gumps/HTMLBox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/CallRecord.h"
#include "app/multcli.h"
#include "chat/HelpQueue.h"
#include "chat/MailViews.h"
#include "gumps/PopupMenu.h"
#include "gumps/UnicodeFonts.h"
#include "gumps/mouse.h"
#include "net/GMSSock.h"
#include "support/GMSLink.h"
#include "platform/Headless.h"
#include "platform/Keys.h"
#include "platform/Platform.h"
#include "support/EnvScope.h"
#include "support/GumpFixture.h"
#include "support/IndexedFileWriter.h"
#include "support/SampleControls.h"
#include "support/SampleCursors.h"
#include "support/SampleFonts.h"
#include "support/SampleFrontEnd.h"
#include "world/BackBuffer.h"
#include "support/ReviewPng.h"
#include "support/TempDir.h"
#include "world/GraphicManager.h"

namespace {

// Frame set 3000: corners 6 x 5, top and bottom edges 4 x 5, sides 6 x 4, centre 4 x 4; set
// 3500 the same sizes plus 2 each way. The scroll bar's arts are 12 wide.
std::vector<kvtest::GumpWorld::Art> arts() {
    std::vector<kvtest::GumpWorld::Art> a;
    for (int base : {3000, 3500}) {
        const int d = base == 3000 ? 0 : 2;
        // The nine pieces run row by row: 0 to 2 the top, 3 to 5 the middle, 6 to 8 the bottom.
        // The size of piece 0 therefore gives the left and top inset that the text rectangles
        // below expect.
        const int w[9] = {6, 4, 6, 6, 4, 6, 6, 4, 6}, h[9] = {5, 5, 5, 4, 4, 4, 5, 5, 5};
        for (int i = 0; i < 9; ++i) a.push_back({base + i, w[i] + d, h[i] + d});
    }
    for (int art : {250, 251}) a.push_back({art, 12, 10});
    for (int art : {252, 253}) a.push_back({art, 12, 11});
    a.push_back({254, 12, 8});
    a.push_back({256, 12, 7});
    return a;
}
uint16_t artColour(int art) {
    // Neighbouring arts differ by 37, so a wrong piece shows up as a wrong colour. Art 3000 gives
    // 1057 + 111000 = 112057, cut to 16 bits as 46521, and without the top bit 13753 (0x35B9).
    const uint16_t c = uint16_t(0x0421 + art * 37) & 0x7FFF;
    // Zero is kept out because the render test reads it as a pixel nothing was drawn on.
    return c ? c : 1;
}

// The ink sets only the low five bits, which are the same channel in 555 and in 565.
constexpr uint16_t INK = 0x001F;
// The two constants differ in bit 0x2 alone. The key cases below change the text with this one and
// leave it alone with the other.
constexpr uint32_t EDITABLE = 0x2000;
constexpr uint32_t READ_ONLY = 0x2002;

// The parent of the boxes under test. It records the button values and tabs that reach it, and
// with closeOnPress it closes in the middle of the child's call, so the code that reported the
// press carries on under a closed parent.
class Window : public ChatBaseGump {
public:
    Window() {
        // The arrow test adds this position to its box coordinates to get a screen point, so the
        // two must change together.
        x = 50;
        y = 40;
        makeBitmap(400, 400);
    }
    void HandleButtonPress(int32_t value) override {
        presses.push_back(value);
        if (closeOnPress) Close();
    }
    void HandleTab() override { ++tabs; }
    std::vector<int32_t> presses;
    int tabs = 0;
    bool closeOnPress = false;
};

// A box that closes itself on its third scroll step.
class ClosingBox : public HTMLBox {
public:
    using HTMLBox::HTMLBox;
    void OnScrollBarStep(int32_t direction, CGump* bar) override {
        if (++steps == 3) {
            // Returns without the base handler, so the box closes from inside the bar's call and
            // does no scrolling on that step.
            Close();
            return;
        }
        HTMLBox::OnScrollBarStep(direction, bar);
    }
    int steps = 0;
};

class HTMLBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The world comes first because the fonts are written into its directory and only then
        // loaded from there.
        world = std::make_unique<kvtest::GumpWorld>(arts());
        // Only these characters get a glyph. The key cases count on '#' being absent, so adding it
        // here would break the case of a character without a glyph.
        ASSERT_TRUE(kvtest::WriteSolidUnicodeFonts(world->hd(), u"abcdefghijklmnopqrstuvwxyz_0123456789 "));
        LoadUnicodeFont();
        ASSERT_TRUE(UnicodeFontsLoaded());
        GraphicManager::setUse565(false);
        // The cut buffer and the last size and position are shared by every box and outlive a
        // test. The resize test starts from the pairs as this call leaves them, 300 and 170.
        ResetHTMLBoxShared();
        FreeHTMLStringTable();
        gms = std::make_unique<kvtest::GMSLinkScope>();
        window = new Window;
        window->Attach(nullptr);
    }
    void TearDown() override {
        // A failed ASSERT leaves a test early, perhaps between a key's press and its release.
        // Letting the modifiers go here keeps them from reaching the next test.
        for (int vk : {kvp::vk::Shift, kvp::vk::Control, kvp::vk::Menu}) key(vk, false);
        CApp::targeting = 0;
        CApp::targetCallback = nullptr;
        CallRecord::enable(false);
        // The gumps go before the fonts and the arts they are drawn with, roughly the reverse of
        // SetUp.
        CGumpManager::shutdown();
        UnloadUnicodeFonts();
        ResetHTMLBoxShared();
        FreeHTMLStringTable();
        gms.reset();
        world.reset();
    }
    static void key(int vk, bool down) {
        kvp::headless::key(uint16_t(vk), down);
        kvp::Event e;
        // Empties the event queue, so no key event is left for later. The tests use the held state
        // of the key and pass characters to HandleKey themselves.
        while (kvp::backend().events().peek(e)) {
        }
    }
    static void frame() {
        // Time moves by a fixed step on the headless clock before the mouse is updated, so button
        // repeats depend on the number of frames and not on the speed of the machine.
        kvp::headless::advance(50);
        MouseManager::Update();
    }
    // Builds a box with id 5 at (10, 10) in the window. The press test expects that id and the
    // resize test that position. The tests close a box or leave it to the window, and do not
    // delete it.
    HTMLBox* box(uint32_t flags, const char16_t* text, int32_t w = 120, int32_t h = 80) {
        auto* b = new HTMLBox(window, 5, flags, 0, 1);
        b->SetRect(10, 10, w, h);
        b->SetHTML(text, INK);
        return b;
    }
    // Reads a pixel of the first frame without a bounds check, so the gump must have been rendered
    // and x and y must lie inside its bitmap.
    static uint16_t px(const CGump* g, int32_t x, int32_t y) {
        const Bitmap16* b = g->frame(0);
        return b->pixels[size_t(y) * b->width + size_t(x)];
    }
    static void save(const CGump* g, const std::string& name) {
        const Bitmap16* b = g->frame(0);
        kvtest::writeReviewPng555(name, b->data(), b->width, b->height, b->width);
    }
    // The centre of the first rectangle of the link, in box coordinates.
    static bool linkPoint(HTMLBox* b, int link, int32_t& x, int32_t& y) {
        HTMLDocument* d = b->document();
        // False means that there is no document, no such link, or a link that was given no
        // rectangle in the layout. Callers assert on the result before they use x and y.
        if (!d || link >= d->linkCount() || d->links[size_t(link)].rects.empty()) return false;
        const KVRect& r = d->links[size_t(link)].rects[0];
        x = (r.left + r.right) / 2;
        y = (r.top + r.bottom) / 2;
        return true;
    }

    std::unique_ptr<kvtest::GumpWorld> world;
    std::unique_ptr<kvtest::GMSLinkScope> gms;
    Window* window = nullptr;
};

// ---- Geometry and drawing ----

TEST_F(HTMLBoxTest, TheTextRectangleWithAndWithoutFrameAndScrollBar) {
    struct Case {
        const char* name;
        uint32_t flags;
        KVRect want;
        bool bar;
        int firstArt;
    };
    const int W = 120, H = 80;
    // In this table the cases with bit 0x80 have no inset, and those with bit 0x4 have no bar.
    // With W = 120 and H = 80 the first case gives the rectangle 6, 5, 102, 75, and the second 8,
    // 7, 100, 73.
    const std::vector<Case> cases = {
        {"frame 3000 and bar", 0x2002, {6, 5, W - 6 - 12, H - 5}, true, 3000},
        {"frame 3500 and bar", 0x2, {8, 7, W - 8 - 12, H - 7}, true, 3500},
        {"frame 3000 for a one-line field, no bar", 0x137, {6, 5, W - 6, H - 5}, false, 3000},
        {"frame 3500, no bar", 0x6, {8, 7, W - 8, H - 7}, false, 3500},
        {"no frame, bar", 0x82, {0, 0, W - 12, H}, true, 3500},
        {"a list column", 0x1B7, {0, 0, W, H}, false, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HTMLBox* b = box(c.flags, u"ab", W, H);
        EXPECT_EQ(b->textRect, c.want);
        EXPECT_EQ(b->frameArts[0], c.firstArt);
        EXPECT_EQ(b->frameArts[8], c.firstArt + 8);
        // An ASSERT, because the lines below dereference the bar when one is wanted.
        ASSERT_EQ(b->scrollBar != nullptr, c.bar);
        if (c.bar) {
            EXPECT_EQ(b->scrollBar->x, W - 12);
            EXPECT_EQ(b->scrollBar->y, 0);
            EXPECT_EQ(b->scrollBar->height, H);
        }
        EXPECT_EQ(b->width, W);
        EXPECT_EQ(b->height, H);
        b->Close();
    }
}

TEST_F(HTMLBoxTest, RenderDrawsTheFrameTheTextAndTheInversion) {
    HTMLBox* b = box(READ_ONLY, u"abc def", 80, 60);
    const int32_t right = 80 - 12;  // the frame stops at the scroll bar
    // One sample for each of the eight border pieces. The corners are 6 x 5, so x = 8 lies in the
    // first top edge piece (6 to 9), y = 20 on the sides, and y = 59 in the bottom row (55 to 59).
    EXPECT_EQ(px(b, 0, 0), artColour(3000));
    EXPECT_EQ(px(b, 8, 0), artColour(3001));
    EXPECT_EQ(px(b, right - 1, 0), artColour(3002));
    EXPECT_EQ(px(b, 0, 20), artColour(3003));
    EXPECT_EQ(px(b, right - 1, 20), artColour(3005));
    EXPECT_EQ(px(b, 0, 59), artColour(3006));
    EXPECT_EQ(px(b, 30, 59), artColour(3007));
    EXPECT_EQ(px(b, right - 1, 59), artColour(3008));
    // The bar is a gump of its own, so its strip in the box's bitmap stays zero.
    EXPECT_EQ(px(b, right, 0), 0) << "nothing under the bar";
    int ink = 0, centre = 0;
    for (int32_t y = b->textRect.top; y < b->textRect.bottom; ++y)
        for (int32_t x = b->textRect.left; x < b->textRect.right; ++x) {
            ink += px(b, x, y) == INK;
            centre += px(b, x, y) == artColour(3004);
        }
    // Each solid glyph covers 40 pixels, so six letters give 240. The space between the words adds
    // no ink.
    EXPECT_EQ(ink, 6 * 5 * 8) << "six solid glyphs";
    EXPECT_GT(centre, 0);
    save(b, "htmlbox_frame_text.png");

    // A copy, since Render draws the frame anew. The reference to the inverted pixels is taken
    // only after that call.
    const std::vector<uint16_t> plain = b->frame(0)->pixels;
    b->highlighted = 1;
    b->Render();
    const std::vector<uint16_t>& inverted = b->frame(0)->pixels;
    for (int32_t y = 0; y < b->height; ++y)
        for (int32_t x = 0; x < b->width; ++x) {
            const size_t i = size_t(y) * size_t(b->width) + size_t(x);
            const bool inside = x >= b->textRect.left && x < b->textRect.right && y >= b->textRect.top &&
                                y < b->textRect.bottom;
            // Inside the text rectangle the 15 colour bits flip, so ink 0x001F becomes 0x7FE0. A
            // pixel of 0 becomes 1 and not 0x7FFF, and pixels outside the rectangle keep their
            // value.
            const uint16_t want = !inside ? plain[i] : plain[i] ? uint16_t(~plain[i] & 0x7FFF) : uint16_t(1);
            ASSERT_EQ(inverted[i], want) << x << "," << y;
        }
    save(b, "htmlbox_highlighted.png");
}

TEST_F(HTMLBoxTest, TheInversionTakesThe565WhiteIn565) {
    // Set before the box is made, so that its first rendering already uses this format.
    GraphicManager::setUse565(true);
    HTMLBox* b = box(0x82, u"abc", 80, 40);  // no frame: the document fills the text area
    const std::vector<uint16_t> plain = b->frame(0)->pixels;
    b->highlighted = 1;
    b->Render();
    int changed = 0;
    for (int32_t y = 0; y < b->height; ++y)
        for (int32_t x = 0; x < b->textRect.right; ++x) {
            const size_t i = size_t(y) * size_t(b->width) + size_t(x);
            // All 16 bits flip here, so ink 0x001F becomes 0xFFE0, where the 555 mask would give
            // 0x7FE0.
            const uint16_t want = plain[i] ? uint16_t(~plain[i] & 0xFFFF) : uint16_t(1);
            ASSERT_EQ(b->frame(0)->pixels[i], want) << x << "," << y;
            changed += want != plain[i];
        }
    EXPECT_GT(changed, 0);
    // The fixture's SetUp sets this as well, but the sample test at the end does not use the
    // fixture and would draw in the format left here.
    GraphicManager::setUse565(false);
}

// ---- Keys ----

TEST_F(HTMLBoxTest, KeysOverSelectionStates) {
    using namespace ChatKeys;
    struct Case {
        const char* name;
        uint32_t flags;
        // The start is the fixed end of the selection and the end is the one that Shift moves, so
        // the end may be the smaller: Shift and left from 3, 3 gives 3, 2. Equal values are a
        // plain caret, and -1 is none.
        int32_t start, end;
        std::vector<int> held;
        int32_t key;
        std::u16string wantText;
        int32_t wantStart, wantEnd;
        // The cut buffer holds "zz" before each case, so a case that does not name a buffer also
        // checks that its key left it alone.
        std::u16string wantBuffer = u"zz";
    };
    // In the two-line text the line feed has position 3 and the second line begins at 4. Position
    // 5 is column 1 there, so up leads to 1, and down from 1 leads back to 5.
    const std::u16string T = u"abcdef", T2 = u"abc\ndef";
    // A tab without the tab flag replaces the selection with four spaces, so from 1, 2 the caret
    // lands on 5. In the cases where an arrow moves without extending, it starts from the
    // selection's start: left from 3, 5 gives 2, 2.
    const std::vector<Case> cases = {
        {"backspace", EDITABLE, 3, 3, {}, 8, u"abdef", 2, 2},
        {"backspace over a selection", EDITABLE, 1, 4, {}, 8, u"aef", 1, 1},
        {"backspace at 0", EDITABLE, 0, 0, {}, 8, T, 0, 0},
        {"backspace read-only", READ_ONLY, 3, 3, {}, 8, T, 3, 3},
        {"delete", EDITABLE, 3, 3, {}, DELETE_KEY, u"abcef", 3, 3},
        {"delete a reversed selection", EDITABLE, 4, 1, {}, DELETE_KEY, u"aef", 1, 1},
        {"shift delete cuts", EDITABLE, 1, 3, {kvp::vk::Shift}, DELETE_KEY, u"adef", 1, 1, u"bc"},
        {"ctrl shift delete does not cut", EDITABLE, 1, 3, {kvp::vk::Shift, kvp::vk::Control}, DELETE_KEY, u"adef",
         1, 1},
        {"shift insert pastes over the selection", EDITABLE, 1, 3, {kvp::vk::Shift}, INSERT, u"azzdef", 3, 3},
        {"insert alone", EDITABLE, 2, 2, {}, INSERT, T, 2, 2},
        {"left", EDITABLE, 3, 5, {}, LEFT, T, 2, 2},
        {"left at 0", EDITABLE, 0, 0, {}, LEFT, T, 0, 0},
        {"shift left", EDITABLE, 3, 3, {kvp::vk::Shift}, LEFT, T, 3, 2},
        {"alt shift left collapses", EDITABLE, 3, 5, {kvp::vk::Shift, kvp::vk::Menu}, LEFT, T, 2, 2},
        {"right at the end", EDITABLE, 6, 6, {}, RIGHT, T, 6, 6},
        {"shift right", EDITABLE, 3, 5, {kvp::vk::Shift}, RIGHT, T, 3, 6},
        {"shift right at the end", EDITABLE, 3, 6, {kvp::vk::Shift}, RIGHT, T, 3, 6},
        {"home", EDITABLE, 3, 4, {}, HOME, T, 0, 0},
        {"shift home", EDITABLE, 3, 3, {kvp::vk::Shift}, HOME, T, 3, 0},
        {"end", EDITABLE, 1, 1, {}, END, T, 6, 6},
        {"shift end", EDITABLE, 1, 1, {kvp::vk::Shift}, END, T, 1, 6},
        {"end read-only", READ_ONLY, 1, 1, {}, END, T, 1, 1},
        {"tab", EDITABLE, 1, 2, {}, 9, u"a    cdef", 5, 5},
        {"enter", EDITABLE, 3, 3, {}, 13, u"abc\ndef", 4, 4},
        {"enter in a one-line field", 0x135, 3, 3, {}, 13, T, 3, 3},
        {"a character over a selection", EDITABLE, 1, 3, {}, 'x', u"axdef", 2, 2},
        {"a character without a glyph", EDITABLE, 1, 3, {}, '#', T, 1, 3},
        {"escape", EDITABLE, 1, 3, {}, 27, T, -1, -1},
        {"up", EDITABLE, 5, 5, {}, UP, T2, 1, 1},
        {"down", EDITABLE, 1, 1, {}, DOWN, T2, 5, 5},
        {"up on the first line collapses", EDITABLE, 1, 2, {}, UP, T2, 1, 1},
        {"shift down", EDITABLE, 1, 1, {kvp::vk::Shift}, DOWN, T2, 1, 5},
        {"shift up from the selection's end", EDITABLE, 0, 6, {kvp::vk::Shift}, UP, T2, 0, 2},
        {"up in a read-only box", READ_ONLY, 5, 5, {}, UP, T2, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HTMLBoxCutBuffer = u"zz";
        // Only the up and down cases use the two-line text. The others get the single line, where
        // a position is simply the count of letters before it.
        HTMLBox* b = box(c.flags, (c.key == UP || c.key == DOWN) ? T2.c_str() : T.c_str(), 200, 80);
        b->clearOnFirstTouch = 0;
        b->selStart = c.start;
        b->selEnd = c.end;
        // The modifiers are held only around HandleKey, which takes their state from the keyboard
        // and not from its argument.
        for (int vk : c.held) key(vk, true);
        b->HandleKey(c.key);
        for (int vk : c.held) key(vk, false);
        EXPECT_EQ(b->text(), c.wantText);
        EXPECT_EQ(b->selStart, c.wantStart);
        EXPECT_EQ(b->selEnd, c.wantEnd);
        EXPECT_EQ(HTMLBoxCutBuffer, c.wantBuffer);
        b->Close();
    }
}

TEST_F(HTMLBoxTest, ATabGoesToTheParentWithTheTabFlag) {
    // The fourth argument is 1 here and 0 in the box helper. With it the tab calls the parent's
    // HandleTab and the text gets no spaces.
    auto* b = new HTMLBox(window, 1, EDITABLE, 1, 1);
    b->SetRect(0, 0, 100, 60);
    b->SetHTML(u"ab", INK);
    b->selStart = b->selEnd = 1;
    b->HandleKey(9);
    EXPECT_EQ(window->tabs, 1);
    EXPECT_EQ(b->text(), u"ab");
}

TEST_F(HTMLBoxTest, ShiftDeleteThenShiftInsertInAnotherBoxMovesTheText) {
    HTMLBox* from = box(EDITABLE, u"hello world");
    HTMLBox* to = box(EDITABLE, u"say ");
    // The selection from 5 to 11 is " world" with its leading space. Pasted at 4 behind "say " it
    // gives two spaces in a row, and the caret ends at 4 + 6 = 10.
    from->selStart = 5;
    from->selEnd = 11;
    to->selStart = to->selEnd = 4;
    key(kvp::vk::Shift, true);
    from->HandleKey(ChatKeys::DELETE_KEY);
    to->HandleKey(ChatKeys::INSERT);
    key(kvp::vk::Shift, false);
    EXPECT_EQ(from->text(), u"hello");
    EXPECT_EQ(to->text(), u"say  world");
    EXPECT_EQ(to->selStart, 10);
}

TEST_F(HTMLBoxTest, TheLengthLimits) {
    struct Case {
        const char* name;
        uint32_t flags;
        size_t limit;
    };
    for (const Case& c : {Case{"one-line field", 0x135, 100}, Case{"text", EDITABLE, 30000}}) {
        SCOPED_TRACE(c.name);
        const std::u16string full(c.limit, u'a');
        HTMLBox* b = box(c.flags, full.c_str(), 200, 60);
        b->selStart = b->selEnd = int32_t(c.limit);
        b->HandleKey('b');
        // The length is compared before the insertion, and a text exactly at the limit still
        // passes. In the one-line field the first key takes 100 to 101, and the second is refused
        // at 101.
        EXPECT_EQ(b->text().size(), c.limit + 1) << "a box at its limit takes one more";
        b->HandleKey('b');
        EXPECT_EQ(b->text().size(), c.limit + 1) << "past the limit it takes none";
        // Inserted text is held to the same limit as typed keys.
        b->InsertText(u"cc");
        EXPECT_EQ(b->text().size(), c.limit + 1);
        b->Close();
    }
}

// ---- The mouse ----

TEST_F(HTMLBoxTest, TheFirstTouchEmptiesTheText) {
    HTMLBox* b = box(EDITABLE, u"type here");
    // Two pixels in from the corner of the text rectangle, so the touch lands on the text and not
    // on the frame.
    const int32_t x = b->textRect.left + 2, y = b->textRect.top + 2;
    // This one press empties the text, clears the flag, puts the caret at 0 and takes the input
    // focus.
    b->HandleLButtonDown(x, y);
    EXPECT_EQ(b->text(), u"");
    EXPECT_EQ(b->clearOnFirstTouch, 0);
    EXPECT_EQ(b->selStart, 0);
    EXPECT_TRUE(CGumpManager::inputFocusGump.is(b));
    b->HandleKey('a');
    b->HandleLButtonUp(x, y);
    b->HandleLButtonDown(x, y);
    EXPECT_EQ(b->text(), u"a") << "only the first touch";

    // A creator that shows real text clears the flag; a read-only box is never emptied.
    HTMLBox* kept = box(EDITABLE, u"real");
    kept->clearOnFirstTouch = 0;
    kept->HandleLButtonDown(x, y);
    EXPECT_EQ(kept->text(), u"real");
    HTMLBox* shown = box(READ_ONLY, u"shown");
    shown->HandleLButtonDown(x, y);
    EXPECT_EQ(shown->text(), u"shown");
    // A drag is a touch too.
    HTMLBox* dragged = box(EDITABLE, u"drag");
    dragged->HandleMouseDrag(x, y);
    EXPECT_EQ(dragged->text(), u"");
}

TEST_F(HTMLBoxTest, AHashLinkScrollsToItsTarget) {
    // Both anchors enter the document's link list: the reference is link 0 and the named target
    // link 1, which is where the target's top is read below.
    std::u16string page = u"<A HREF=\"#end\">go</A><BR>";
    for (int i = 0; i < 20; ++i) page += u"line<BR>";
    page += u"<A NAME=\"end\">end</A>";
    HTMLBox* b = box(READ_ONLY, page.c_str(), 150, 80);
    // The page must be much longer than the box, or there would be no scrolling to see.
    ASSERT_GT(b->scrollRange, 200);
    int32_t x = 0, y = 0;
    ASSERT_TRUE(linkPoint(b, 0, x, y));
    // The release alone follows the link; no press is needed before it.
    b->HandleLButtonUp(x, y);
    const int32_t top = b->document()->links[1].top;
    ASSERT_GT(top, 0);
    // A target near the end of the page cannot reach the top of the box, so the position stops at
    // the scroll range.
    EXPECT_EQ(b->scrollPos, std::min(top, b->scrollRange));
    EXPECT_GT(b->scrollBar->thumb->y, b->scrollBar->thumb->minY) << "the thumb follows";
    save(b, "htmlbox_hash_link.png");
}

TEST_F(HTMLBoxTest, AnExternalLinkReachesTheOpenerAsOneArgument) {
    kvtest::TempDir bin;
    const std::string record = bin.file("args");
    {
        std::ofstream script(bin.file("xdg-open"));
        // Each argument is written in its own pair of brackets. An address split at its space
        // would give several pairs, and one expanded by a shell would lose its "$(x)".
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" << record << "'\n";
    }
    ASSERT_EQ(std::system(("chmod +x '" + bin.file("xdg-open") + "'").c_str()), 0);
    kvtest::EnvScope path;
    const char* oldPath = std::getenv("PATH");
    // The script's directory goes first, so it is found before an installed opener. The rest of
    // the path stays because the script needs sh. The new value is fully built before set runs,
    // while oldPath still points at the old one.
    path.set("PATH", bin.path() + ":" + (oldPath ? oldPath : "/usr/bin:/bin"));
    HTMLBox* b = box(READ_ONLY, u"<A HREF=\"http://example.com/a b;$(x)\">web</A>");
    b->selStart = 0;
    b->selEnd = 2;
    int32_t x = 0, y = 0;
    ASSERT_TRUE(linkPoint(b, 0, x, y));
    b->HandleLButtonUp(x, y);
    std::string got;
    // The opener runs as a process of its own, so the file may appear later. The wait ends at the
    // first content or after 500 rounds of 10 ms, about five seconds.
    for (int i = 0; i < 500 && got.empty(); ++i) {
        std::ifstream in(record);
        // With a zero character as the delimiter getline reads the whole file, line feeds
        // included, so a second argument would show in the comparison.
        std::getline(in, got, '\0');
        if (got.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(got, "[http://example.com/a b;$(x)]\n");
    // Following the link also drops the selection set above.
    EXPECT_EQ(b->selStart, -1);
    EXPECT_TRUE(b->document()->links[0].visited);
    // An external link must not put a command line in the queue to the server.
    EXPECT_TRUE(kvtest::TakeQueuedLines().empty());
}

TEST_F(HTMLBoxTest, AnInternalLinkSendsOneCommandLine) {
    struct Case {
        const char* name;
        std::u16string target;
        std::u16string want;
    };
    const std::vector<Case> cases = {
        {"one line", u"/who", u"/who"},
        {"a line feed", u"/who\n/kick all", u"/who"},
        {"a carriage return", u"/page\r\n/shutdown", u"/page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HTMLBox* b = box(READ_ONLY, (u"<A INT HREF=\"" + c.target + u"\">staff</A>").c_str());
        int32_t x = 0, y = 0;
        ASSERT_TRUE(linkPoint(b, 0, x, y));
        b->HandleLButtonUp(x, y);
        // Taking the lines also empties the queue, so each case counts only its own.
        const auto sent = kvtest::TakeQueuedLines();
        ASSERT_EQ(sent.size(), 1u);
        // The target is cut at its first carriage return or line feed and sent behind "/g " with
        // one line end. From "/who", a line feed and "/kick all" only "/g /who" goes out, so one
        // link cannot send two commands.
        EXPECT_EQ(sent[0], u"/g " + c.want + u"\r\n");
        b->Close();
    }
}

TEST_F(HTMLBoxTest, AResizeBelowThirtyIsRefusedAndThePairsFollow) {
    HTMLBox* b = box(READ_ONLY, u"text", 100, 80);
    b->resizable = 1;
    EXPECT_EQ(HTMLBoxLastSize.a, 300);
    EXPECT_EQ(HTMLBoxLastSize.b, 170);
    key(kvp::vk::Shift, true);
    // A press near the lower right corner with Shift held starts the resize. Later drags are
    // measured from the last accepted point, which is here (90, 70).
    b->HandleLButtonDown(90, 70);
    EXPECT_EQ(b->resizing, 1);
    // The drag goes 10 right and 5 down from the press, so 100 x 80 becomes 110 x 85, and the
    // shared size follows at once.
    b->HandleMouseDrag(100, 75);
    EXPECT_EQ(b->width, 110);
    EXPECT_EQ(b->height, 85);
    EXPECT_EQ(HTMLBoxLastSize.a, 110);
    EXPECT_EQ(HTMLBoxLastSize.b, 85);
    EXPECT_EQ(b->scrollBar->x, 110 - 12) << "laid out again";
    // 110 - 81 = 29 is refused and the point of reference stays at (100, 75). The next two drags
    // are therefore also counted from there: 85 - 56 = 29 is refused, while 110 - 80 and 85 - 55
    // give exactly 30 and pass.
    b->HandleMouseDrag(100 - 81, 75);  // 29 wide
    EXPECT_EQ(b->width, 110);
    b->HandleMouseDrag(100, 75 - 56);  // 29 high
    EXPECT_EQ(b->height, 85);
    b->HandleMouseDrag(100 - 80, 75 - 55);  // 30 x 30
    EXPECT_EQ(b->width, 30);
    EXPECT_EQ(b->height, 30);
    // Shift let go: the drag moves the box; the release stores where it went.
    key(kvp::vk::Shift, false);
    // The last accepted drag ended at (20, 20), so this one moves the box by 5 and 3.
    b->HandleMouseDrag(25, 23);
    EXPECT_EQ(b->moving, 1);
    EXPECT_EQ(b->x, 10 + 5);
    EXPECT_EQ(b->y, 10 + 3);
    b->HandleLButtonUp(25, 23);
    EXPECT_EQ(HTMLBoxLastPosition.a, 15);
    EXPECT_EQ(HTMLBoxLastPosition.b, 13);
    EXPECT_EQ(b->moving, 0);
    // Moving the box leaves the shared size as the last resize stored it.
    EXPECT_EQ(HTMLBoxLastSize.a, 30);
}

TEST_F(HTMLBoxTest, AClickWhileTargetingSendsNothingWithoutAViewersCall) {
    // Static, so that the lambda can count without a capture. It is set to 0 again because it
    // keeps its value if the test is run more than once.
    static int answered = 0;
    answered = 0;
    CApp::targeting = 1;
    CApp::targetCallback = [](CDrawItem*) { ++answered; };
    HTMLBox* b = box(READ_ONLY, u"text");
    ResetHelpQueue();
    // A serial of 0 is the state without a viewer's call. In it the press must leave the target
    // callback alone even though targeting is on.
    ASSERT_EQ(HelpQueueCallSerial(), 0u);
    b->HandleLButtonDown(20, 20);
    EXPECT_EQ(answered, 0);
}

TEST_F(HTMLBoxTest, TheRightButtonOpensTheStaffMenuOnlyWithItsFlag) {
    HTMLBox* b = box(READ_ONLY, u"text");
    CallRecord::enable(true);
    b->HandleRButtonDown(5, 5);
    // Without the flag the right button must neither record a call nor open a menu.
    EXPECT_TRUE(CallRecord::take().empty());
    auto menus = [] {
        int n = 0;
        // Walks the manager's list of gumps from the front and counts the popup menus by their
        // run-time type.
        for (CGump* g = CGumpManager::Front(); g; g = g->next) n += dynamic_cast<CPopupMenuGump*>(g) != nullptr;
        return n;
    };
    EXPECT_EQ(menus(), 0);
    b->staffMenu = 1;
    b->HandleRButtonDown(5, 5);
    EXPECT_EQ(menus(), 1);
}

TEST_F(HTMLBoxTest, AClickReportsTheIdWithFlag0x200) {
    // The flags are 0x137 from the geometry test with 0x200 added. The value reported is the box's
    // id, 5 from the helper.
    HTMLBox* b = box(0x337, u"field");
    b->HandleLButtonDown(b->textRect.left + 1, b->textRect.top + 1);
    EXPECT_EQ(window->presses, std::vector<int32_t>{5});
    EXPECT_EQ(window->pressedValue, 5);
    // The point (0, 0) lies on the frame, outside the text rectangle, so the count stays at 1.
    b->HandleLButtonDown(0, 0);
    EXPECT_EQ(window->presses.size(), 1u) << "only inside the text";
}

// ---- Rows ----

TEST_F(HTMLBoxTest, RowSelection) {
    enum Kind { MESSAGE, HEADING, ADDRESS };
    struct Click {
        Kind kind;
        int row;
        std::vector<int> held;
    };
    struct Case {
        const char* name;
        std::vector<Click> clicks;
        // The ids of the first and last selected rows, both included and in ascending order
        // whichever way the range grew; -1 is no selection.
        int32_t first, last;
        std::vector<int32_t> presses;
        int32_t address;
    };
    const int S = kvp::vk::Shift, C = kvp::vk::Control;
    // A click on the row that is already the whole selection sends 49. A click inside the range 1
    // to 3 sends nothing and narrows the selection to that row.
    const std::vector<Case> cases = {
        {"one click", {{MESSAGE, 1, {}}}, 1, 1, {}, -1},
        {"shift grows down", {{MESSAGE, 1, {}}, {MESSAGE, 3, {S}}}, 1, 3, {}, -1},
        {"shift grows up", {{MESSAGE, 3, {}}, {MESSAGE, 1, {S}}}, 1, 3, {}, -1},
        {"shift without a selection", {{MESSAGE, 2, {S}}}, 2, 2, {}, -1},
        {"ctrl shift is a plain click", {{MESSAGE, 1, {}}, {MESSAGE, 3, {S, C}}}, 3, 3, {}, -1},
        {"a second click gives 49", {{MESSAGE, 2, {}}, {MESSAGE, 2, {}}}, 2, 2, {49}, -1},
        {"a click in a range chooses the row", {{MESSAGE, 1, {}}, {MESSAGE, 3, {S}}, {MESSAGE, 2, {}}}, 2, 2, {}, -1},
        {"a heading clears", {{MESSAGE, 1, {}}, {HEADING, 0, {}}}, -1, -1, {}, -1},
        {"a group row chooses itself", {{HEADING, 1, {}}}, 11, 11, {}, -1},
        {"an address row", {{ADDRESS, 2, {}}}, -1, -1, {}, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window serves all the cases, so the presses of the one before must go.
        window->presses.clear();
        auto* list = new MessageListBox(window, nullptr);
        auto* addresses = new AddressListBox(window, nullptr);
        std::vector<MessageRow*> rows;
        for (int i = 0; i < 5; ++i) {
            rows.push_back(new MessageRow(list, i, u"name", u"subject", u"date", i % 2));
            rows.back()->SetData(KVRect{0, 20 * i, 200, 20 * i + 18}, 0, 60, 140);
        }
        // The ids 10 and 11 keep the groups apart from the message rows 0 to 4. Only the first is
        // made a heading, so a click on it clears the selection, while one on the second selects
        // 11.
        MessageGroupRow* groups[2] = {new MessageGroupRow(list, 10, u"group", 1), new MessageGroupRow(list, 11, u"g", 0)};
        groups[0]->heading = 1;
        for (MessageGroupRow* g : groups) g->SetData(KVRect{0, 100, 200, 118});
        std::vector<AddressRow*> addressRows;
        for (int i = 0; i < 3; ++i) {
            // Addresses count from 20, so the click on row 2 must give 22. The result is thus an
            // id and not a place in the list.
            addressRows.push_back(new AddressRow(addresses, 20 + i, u"friend"));
            addressRows.back()->SetData(KVRect{0, 20 * i, 200, 20 * i + 18});
        }
        for (const Click& k : c.clicks) {
            for (int vk : k.held) key(vk, true);
            // Through the column: its click goes up to the row.
            HTMLBox* column = k.kind == MESSAGE   ? rows[size_t(k.row)]->columns[1]
                              : k.kind == HEADING ? groups[k.row]->column
                                                  : addressRows[size_t(k.row)]->column;
            column->HandleLButtonDown(3, 3);
            column->HandleLButtonUp(3, 3);
            for (int vk : k.held) key(vk, false);
        }
        EXPECT_EQ(list->selectionFirst, c.first);
        EXPECT_EQ(list->selectionLast, c.last);
        EXPECT_EQ(window->presses, c.presses);
        EXPECT_EQ(addresses->selectedIndex, c.address);
        list->Close();
        addresses->Close();
    }
}

TEST_F(HTMLBoxTest, RowColumnsAndTheirFlags) {
    auto* list = new MessageListBox(window, nullptr);
    auto* unread = new MessageRow(list, 0, u"abe", u"hi", u"may", 0);
    auto* read = new MessageRow(list, 1, u"abe", u"hi", u"may", 1);
    // An unread row's columns carry 0x1000 on top of the flags of a read one.
    EXPECT_EQ(unread->columns[0]->flags, 0x11B7u);
    EXPECT_EQ(read->columns[2]->flags, 0x1B7u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(read->columns[i]->id, i);
    // Set before SetData, so the columns are already inverted when they are laid out and drawn.
    read->selected = 1;
    read->SetData(KVRect{5, 40, 205, 58}, 0, 60, 140);
    EXPECT_EQ(read->x, 5);
    EXPECT_EQ(read->y, 40);
    EXPECT_EQ(read->columns[0]->x, 0);
    // Each column ends 2 before the next one starts, and the last 2 before the row's end: 60 - 0 -
    // 2 = 58, 140 - 60 - 2 = 78 and 200 - 140 - 2 = 58.
    EXPECT_EQ(read->columns[0]->width, 58);
    EXPECT_EQ(read->columns[1]->x, 60);
    EXPECT_EQ(read->columns[1]->width, 78);
    EXPECT_EQ(read->columns[2]->x, 140);
    EXPECT_EQ(read->columns[2]->width, 200 - 140 - 2);
    EXPECT_EQ(read->columns[2]->height, 18);
    // This pixel is to the right of the three letters. It is 0 in a plain column, and the
    // inversion turns 0 into 1.
    EXPECT_EQ(px(read->columns[0], 50, 1), 1) << "a selected row is inverted";
    save(read->columns[0], "htmlbox_selected_row_column.png");
    auto* group = new MessageGroupRow(list, 3, u"g", 1);
    group->SetData(KVRect{0, 0, 100, 18});
    EXPECT_EQ(group->column->x, 15);
    // The column starts 15 in and ends 2 before the row's edge, which takes 17 from the width.
    EXPECT_EQ(group->column->width, 100 - 17);
}

// ---- Closing under callbacks ----

TEST_F(HTMLBoxTest, ButtonFortyNineClosingTheListsWindow) {
    window->closeOnPress = true;
    auto* list = new MessageListBox(window, nullptr);
    auto* row = new MessageRow(list, 4, u"a", u"b", u"c", 1);
    row->SetData(KVRect{0, 0, 200, 18}, 0, 60, 140);
    row->columns[0]->HandleLButtonDown(2, 2);
    // The first press selects the row and the second sends 49. The window then closes, and the
    // list, the row and the column with it, while the column's own handler is still running.
    row->columns[0]->HandleLButtonDown(2, 2);
    EXPECT_FALSE(window->IsOpen());
    EXPECT_EQ(window->presses, std::vector<int32_t>{49});
    // Frees the closed gumps once the handler has returned. The window must not be read after
    // this, so the checks come first.
    CGumpManager::FreeRetired();
}

TEST_F(HTMLBoxTest, ABoxClosedWhileItsArrowRepeats) {
    auto* b = new ClosingBox(window, 1, READ_ONLY, 0, 1);
    b->SetRect(0, 0, 100, 60);
    std::u16string page;
    // Thirty lines overfill the box, so the bar has room to scroll and the arrow repeats.
    for (int i = 0; i < 30; ++i) page += u"line<BR>";
    b->SetHTML(page.c_str(), INK);
    // The window's position plus the box's size, less 5 each way: (145, 95) is inside the arrow at
    // the bar's lower end.
    const int sx = 50 + 100 - 5, sy = 40 + 60 - 5;  // the down arrow
    MouseManager::OnMouseMove(sx, sy);
    MouseManager::OnLButtonDown(sx, sy);
    // More frames than the three steps the box needs to close itself. Closed gumps are freed after
    // each frame, so a pointer the mouse code kept to the bar or the box would already be stale on
    // the next one.
    for (int i = 0; i < 20; ++i) {
        frame();
        CGumpManager::FreeRetired();
    }
    EXPECT_EQ(MouseManager::GetCapture(), nullptr);
    // The button comes up after the box is gone, and the window must stay open.
    MouseManager::OnLButtonUp(sx, sy);
    EXPECT_TRUE(window->IsOpen());
}

TEST_F(HTMLBoxTest, TheFocusedBoxCloses) {
    HTMLBox* b = box(EDITABLE, u"text");
    b->HandleLButtonDown(b->textRect.left + 1, b->textRect.top + 1);
    ASSERT_TRUE(CGumpManager::inputFocusGump.is(b));
    window->Close();
    CGumpManager::FreeRetired();
    // The focus must be empty once its box is freed, and not point at it still.
    EXPECT_FALSE(CGumpManager::inputFocusGump);
    // Letting go of the focus when nothing holds it must not stop a box in a new window from
    // taking it below.
    CGumpManager::ReleaseInputFocus();
    auto* other = new Window;
    other->Attach(nullptr);
    auto* next = new HTMLBox(other, 1, EDITABLE, 0, 1);
    next->SetRect(0, 0, 100, 60);
    next->SetHTML(u"x", INK);
    CGumpManager::SetInputFocus(next);
    EXPECT_TRUE(CGumpManager::inputFocusGump.is(next));
}

// The sample installation's frame, scroll bar and fonts: a help-queue box of the shared size
// with a chat history below it, drawn on the screen for review.
TEST(HTMLBoxSampleTest, TheSampleArtsFrameTheBoxAndItsBar) {
    // This test does not use the fixture, so it loads its own arts and fonts and clears up by
    // itself at the end.
    kvtest::DataSetWriter data;
    kvtest::AddSampleCursors(data);
    kvtest::AddSampleFrontEnd(data);
    kvtest::AddSampleControls(data);
    std::unique_ptr<kvtest::GumpWorld> world = kvtest::GumpWorld::over(data);
    ASSERT_TRUE(kvtest::WriteSampleFonts(world->hd()));
    LoadUnicodeFont();
    ResetHTMLBoxShared();
    auto* window = new Window;
    window->Attach(nullptr);
    auto* b = new HTMLBox(window, 1, READ_ONLY, 0, 1);
    // Takes the shared position and size just as the reset left them, the way a box opens when
    // none has been moved or resized.
    b->SetRect(HTMLBoxLastPosition.a, HTMLBoxLastPosition.b, HTMLBoxLastSize.a, HTMLBoxLastSize.b);
    b->SetHTML(u"<B>Call from Aldric</B><BR>I am stuck behind the smithy in Tarnwick. "
               u"<A HREF=\"#end\">More</A><BR>Please help.<BR><BR><BR><BR><BR><BR><A NAME=\"end\">The end.</A>",
               0x7FFF);
    auto* chat = new ChatTextBox(window, 1, 0, 128, 2, 0x0842);
    chat->SetBounds(10, 190, 300, 90);
    chat->AddLine(u"Aldric: Hail, Tarnwick!", 0x7FFF, 0x03E0, 0, 5, "enu");
    chat->AddLine(u"Brenna: Well met.", 0x7FFF, 0x03E0, 0, 5, "enu");
    ASSERT_NE(b->scrollBar, nullptr);
    EXPECT_GT(b->scrollRange, 1) << "the text is longer than the box";
    const KVRect all{0, 0, GraphicManager::screenWidth, GraphicManager::screenHeight};
    uint16_t* screen = BackBuffer::pixels();
    // The screen is cleared first, so what is read below comes from this one drawing.
    std::fill(screen, screen + BackBuffer::size(), uint16_t(0));
    CGumpManager::DrawAllGumps(all, 0);
    auto at = [&](int32_t x, int32_t y) { return screen[size_t(y) * size_t(GraphicManager::screenWidth) + size_t(x)]; };
    // A box's position is relative to its window, so the two are added for a point on the screen.
    const int32_t bx = window->x + b->x, by = window->y + b->y;
    EXPECT_EQ(at(bx, by), GetGumpArtPixel(3000, 0, 0));
    // The rightmost column of the box belongs to the bar, so its top shows the up arrow's art and
    // its bottom the down arrow's.
    EXPECT_EQ(at(bx + b->width - 1, by + 2), GetGumpArtPixel(ChatScrollBar::UP_ART, b->scrollBar->width - 1, 2));
    EXPECT_EQ(at(bx + b->width - 1, by + b->height - 1),
              GetGumpArtPixel(ChatScrollBar::DOWN_ART, b->scrollBar->width - 1, b->scrollBar->downButton->height - 1));
    // The history lies at (10, 190) in the window and is 300 wide, so this point is halfway across
    // and 2 below its top edge.
    EXPECT_EQ(at(window->x + 10 + 150, window->y + 190 + 2), 0x0842) << "the history's background";
    kvtest::writeReviewPng555("htmlbox_sample.png", screen, GraphicManager::screenWidth, GraphicManager::screenHeight,
                              GraphicManager::screenWidth);
    CGumpManager::DrawAllGumps(KVRect{}, 1);
    // The gumps go before the fonts here too. The world is a local and lasts until the end of the
    // test, after both.
    CGumpManager::shutdown();
    UnloadUnicodeFonts();
}

}  // namespace
