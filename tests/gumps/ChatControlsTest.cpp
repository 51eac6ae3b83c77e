// The chat-style controls: the text box's history, input line, keys with the caret's pixels,
// list mode through the mouse manager, backgrounds and scroll bookkeeping; the scroll bar's
// geometry, track presses and held arrows on the manual clock; the tiled pieces; the border.
#include "gumps/ChatControls.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/UnicodeString.h"
#include "app/config.h"
#include "gumps/UnicodeFonts.h"
#include "gumps/mouse.h"
#include "platform/Headless.h"
#include "platform/Keys.h"
#include "support/GumpFixture.h"
#include "support/ReviewPng.h"
#include "windows/ScrollBarFraction.h"
#include "world/GraphicManager.h"

namespace {

constexpr int TILE = 400;  // a background art, 16 x 16
// The up arrow, down arrow, thumb and track pieces differ in height (10, 11, 8 and 7), so a layout
// that measures the wrong piece gives wrong numbers in the scroll bar tests. A pressed arrow is as
// large as its unpressed form.
const std::vector<kvtest::GumpWorld::Art> ARTS = {
    {ChatScrollBar::UP_ART, 12, 10},   {ChatScrollBar::UP_PRESSED_ART, 12, 10},
    {ChatScrollBar::DOWN_ART, 12, 11}, {ChatScrollBar::DOWN_PRESSED_ART, 12, 11},
    {ChatScrollBar::THUMB_ART, 12, 8}, {ChatScrollBar::TRACK_ART, 12, 7},
    {TILE, 16, 16},                    {401, 10, 6},
};
// The colour the fixture gives art n.
uint16_t artColour(int art) {
    // The sum is cut to 15 bits to fit a 5-5-5 pixel. Art 400 gives 0x0421 + 14800 = 0x3DF1, and
    // art 401 gives 0x3E16.
    const uint16_t c = uint16_t(0x0421 + art * 37) & 0x7FFF;
    // A pixel of 0 is transparent in gump art, so a colour that comes out as 0 becomes 1 and the
    // art stays visible.
    return c ? c : 1;
}

// INK fills just the five low bits, which 5-5-5 and 5-6-5 pixels share, so its value is the same
// in both formats.
constexpr uint16_t INK = 0x001F;
// The caret is drawn in this colour. No test line uses it for text, so a white pixel in an input
// line marks the caret.
constexpr uint16_t WHITE = 0x7FFF;

// A window of the chat family that records what its controls tell it.
class Window : public ChatBaseGump {
public:
    // The corner at (100, 100) is the offset that the mouse tests add to a control's own position
    // to get screen coordinates.
    Window() {
        x = 100;
        y = 100;
        makeBitmap(300, 300);
    }
    void OnRowChosen(const char16_t* text, CGump* source) override {
        // The text is copied, so it can be compared after the control has changed or dropped the
        // row. It must not be null.
        chosen = text;
        chosenFrom = source;
    }
    void OnTextScrolled(int32_t position, int32_t total, int32_t box) override {
        scrolled.push_back({position, total, box});
    }
    int OnTextEntered(const char16_t* text, CGump*) override {
        entered.push_back(text);
        // The answer decides what Enter does to the line: 1 lets the box empty it, 0 leaves text
        // and caret as they were.
        return accept;
    }
    void OnScrollBarStep(int32_t direction, CGump*) override {
        steps.push_back(direction);
        // Close runs inside the callback, while the scroll bar is still in the middle of reporting
        // its step. With closeAfter at 0 the window stays open.
        if (closeAfter && int(steps.size()) >= closeAfter) Close();
    }
    void OnScrollBarMoved(int32_t position, int32_t range, CGump*) override { moved.push_back({position, range, 0}); }
    void HandleLButtonDown(int32_t px, int32_t py) override { mouse.push_back({px, py, 1}); }
    void HandleLButtonUp(int32_t px, int32_t py) override { mouse.push_back({px, py, 2}); }
    void HandleMouseDrag(int32_t px, int32_t py) override { mouse.push_back({px, py, 3}); }
    void HandleRButtonUp(int32_t px, int32_t py) override { mouse.push_back({px, py, 4}); }
    // One record shape serves three logs. In scrolled, c is the number of the text box; in moved
    // it is 0; in mouse it tells the event: 1 left down, 2 left up, 3 drag, 4 right up.
    struct Three {
        int32_t a, b, c;
    };
    std::u16string chosen;
    CGump* chosenFrom = nullptr;
    std::vector<Three> scrolled, moved, mouse;
    std::vector<std::u16string> entered;
    std::vector<int32_t> steps;
    int accept = 1;
    int closeAfter = 0;
};

// Fixture with a world of numbered arts, solid test fonts and one recording window. The tests
// allocate controls with new and do not delete them: they call Close, or leave them to the
// manager's shutdown in TearDown.
class ChatControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<kvtest::GumpWorld>(ARTS);
        // The font files go into the world's directory, so the world has to exist first and
        // LoadUnicodeFont has to come after. The set has letters, the underscore and digits; '#'
        // is left out, and a key test relies on that.
        ASSERT_TRUE(kvtest::WriteSolidUnicodeFonts(world->hd(), u"abcdefghijklmnopqrstuvwxyz_0123456789"));
        LoadUnicodeFont();
        ASSERT_TRUE(UnicodeFontsLoaded());
        GraphicManager::setUse565(false);
        window = new Window;
        window->Attach(nullptr);
    }
    void TearDown() override {
        // The pixel format is a static setting that some tests switch, so it is put back here even
        // when a test stops early at an ASSERT.
        GraphicManager::setUse565(false);
        // The gumps go before the fonts and the world's arts, in the reverse order of SetUp.
        CGumpManager::shutdown();
        UnloadUnicodeFonts();
        world.reset();
    }
    // One frame of the main loop: the manual clock moves on by the frame period and the mouse
    // manager runs its per-frame update.
    static void frame() {
        // The clock moves first, so that the update already sees the new time and a held button
        // can become due in this frame.
        kvp::headless::advance(50);
        MouseManager::Update();
    }
    // Reads a pixel in the gump's own coordinates from its first frame. Nothing is checked against
    // the bitmap's size, so the caller must stay inside it.
    static uint16_t px(const CGump* g, int32_t x, int32_t y) {
        const Bitmap16* b = g->frame(0);
        return b->pixels[size_t(y) * b->width + size_t(x)];
    }
    static void save(const CGump* g, const std::string& name) {
        const Bitmap16* b = g->frame(0);
        kvtest::writeReviewPng555(name, b->data(), b->width, b->height, b->width);
    }
    ChatTextBox* history(int32_t maximum, int32_t h = 100) {
        // The 7 is the box's number, which comes back as the third value of OnTextScrolled. The
        // third argument is 0 here and 1 in the tests of list mode.
        auto* box = new ChatTextBox(window, 0, 0, maximum, 7, 0);
        box->SetBounds(0, 0, 200, h);
        return box;
    }
    // Lines of different lengths, so that each draws differently.
    static void addLines(ChatTextBox* box, int from, int count) {
        for (int i = from; i < from + count; ++i)
            box->AddLine(std::u16string(size_t(i % 20 + 1), u'a').c_str(), INK, 0, -1, -1, "enu");
    }

    std::unique_ptr<kvtest::GumpWorld> world;
    Window* window = nullptr;
};

// ---- History ----

TEST_F(ChatControlsTest, TheThirteenthLineDropsTheOldestAndFollowsTheBottom) {
    ChatTextBox* box = history(12);
    addLines(box, 0, 12);
    EXPECT_EQ(box->lineCount, 12);
    // The total is the height of all lines less that of the box, here 216 - 100 = 116. It is
    // therefore also the scroll value at which the last line touches the bottom edge.
    EXPECT_EQ(box->total, 12 * 18 - 100);
    EXPECT_EQ(box->scroll, box->total);
    const std::vector<uint16_t> before = box->frame(0)->pixels;
    addLines(box, 12, 1);
    EXPECT_EQ(box->lineCount, 12);
    EXPECT_EQ(box->lines().front().text, std::u16string(2, u'a')) << "the oldest went";
    EXPECT_EQ(box->lines().back().text, std::u16string(13, u'a'));
    EXPECT_EQ(box->total, 12 * 18 - 100);
    EXPECT_EQ(box->scroll, box->total) << "the view stays at the bottom";
    EXPECT_NE(box->frame(0)->pixels, before) << "the new line is in view";
    ASSERT_FALSE(window->scrolled.empty());
    EXPECT_EQ(window->scrolled.back().a, box->scroll);
    EXPECT_EQ(window->scrolled.back().c, 7);
    EXPECT_EQ(box->lines().back().language, std::string("enu"));
    save(box, "chat_history.png");
}

TEST_F(ChatControlsTest, AScrolledUpHistoryStaysPutAsLinesArrive) {
    struct Case {
        const char* name;
        int existing;
        int maximum;
    };
    // In a full box the oldest line leaves above the view, so the scroll has to fall with it; in a
    // filling box the total grows instead. The two cases need different handling for the same
    // result on screen.
    for (const Case& c : {Case{"full", 12, 12}, Case{"filling", 8, 12}}) {
        SCOPED_TRACE(c.name);
        ChatTextBox* box = history(c.maximum);
        addLines(box, 0, c.existing);
        // One step up leaves the bottom by 18 pixels. A view still at the bottom would follow the
        // new line, as the test before this one expects.
        box->ScrollLine(0);
        const int32_t total = box->total, scroll = box->scroll;
        ASSERT_EQ(scroll, total - 18);
        const std::vector<uint16_t> before = box->frame(0)->pixels;
        addLines(box, c.existing, 1);
        // Full: the total stays 116 and the scroll goes from 98 to 80. Filling: the total goes
        // from 44 to 62 and the scroll stays 26. Both end 36 above the bottom.
        EXPECT_EQ(box->total - box->scroll, total - scroll + 18) << "the range grows below the view";
        EXPECT_EQ(box->frame(0)->pixels, before) << "the same lines at the same places";
        box->Close();
    }
}

TEST_F(ChatControlsTest, AMaximumBelowOneLineCountsAsOne) {
    // With a maximum of 0 or below taken literally, even the newest line would have to go. The box
    // keeps one, and the second line replaces the first.
    for (int32_t maximum : {0, -3}) {
        ChatTextBox* box = history(maximum);
        box->AddLine(u"ab", INK, 0, -1, -1, nullptr);
        box->AddLine(u"cd", INK, 0, -1, -1, nullptr);
        EXPECT_EQ(box->lineCount, 1);
        ASSERT_EQ(box->lines().size(), 1u);
        EXPECT_EQ(box->lines().back().text, u"cd");
        box->Close();
    }
}

TEST_F(ChatControlsTest, TheScrollStaysBetweenZeroAndTheTotal) {
    ChatTextBox* box = history(50);
    // Five lines do not fill 100 pixels: the total is negative and the view stays at the bottom.
    addLines(box, 0, 5);
    // 90 - 100 = -10: with too few lines the total is below zero, and the scroll equals it instead
    // of stopping at 0.
    ASSERT_EQ(box->total, 5 * 18 - 100);
    for (int down : {0, 1}) {
        box->ScrollLine(down);
        EXPECT_EQ(box->scroll, box->total);
    }
    // A fraction of a negative total would move the view off the bottom, so the box ignores it
    // while the lines do not fill it.
    box->SetScrollFraction(3, 4);
    EXPECT_EQ(box->scroll, box->total);
    box->RemoveLine(u"aa");
    EXPECT_EQ(box->total, 4 * 18 - 100);
    EXPECT_EQ(box->scroll, box->total);
    // Filled: steps stop at 0 and at the total; a fraction lands inside.
    addLines(box, 5, 16);
    // Four lines are left and sixteen more came, so the total is 20 * 18 - 100 = 260.
    const int32_t total = box->total;
    ASSERT_GT(total, 36);
    // A step is 18, so from 10 it would reach -8 and has to stop at 0. Likewise from 255 it would
    // reach 273 and stops at 260.
    box->SetScrollPos(10);
    box->ScrollLine(0);
    EXPECT_EQ(box->scroll, 0);
    box->SetScrollPos(total - 5);
    box->ScrollLine(1);
    EXPECT_EQ(box->scroll, total);
    box->SetScrollFraction(1, 2);
    EXPECT_EQ(box->scroll, total / 2);
    // A removed line takes its height off the total; a scroll past it is pulled back in.
    box->SetScrollPos(total);
    // The view goes up to 242, which is also the total once one line is removed, so the scroll
    // ends right at its limit.
    box->ScrollLine(0);
    box->RemoveLine(box->lines().back().text.c_str());
    EXPECT_EQ(box->total, total - 18);
    EXPECT_LE(box->scroll, box->total);
    EXPECT_GE(box->scroll, 0);
}

TEST_F(ChatControlsTest, LinesAfterAClearStayInView) {
    ChatTextBox* box = history(50);
    addLines(box, 0, 20);
    box->ScrollLine(0);
    box->ClearLines();
    EXPECT_EQ(box->lineCount, 0);
    // No lines less a box of 100 pixels. The scroll must be reset to this as well, or the lines
    // added next would be placed from the old position.
    EXPECT_EQ(box->total, -100);
    EXPECT_EQ(box->scroll, box->total);
    addLines(box, 0, 12);
    EXPECT_EQ(box->scroll, box->total) << "the view follows the bottom once the box fills";
    // The newest line's glyphs stand in the bottom line of the box.
    bool inked = false;
    // The bottom line starts at y 82, and its row 6 lies within the solid glyphs, which cover rows
    // 4 to 11. Text starts at x 2.
    for (int32_t x = 2; x < 40; ++x) inked |= px(box, x, 100 - 18 + 6) == INK;
    EXPECT_TRUE(inked);
}

// ---- The input line ----

TEST_F(ChatControlsTest, AOneLineInputIsEmptiedByItsNextLineAndDollarSubmits) {
    auto* box = new ChatTextBox(window, 0, 0, 1, 3, 0);
    box->SetBounds(0, 0, 200, 18);
    // The empty line is there for its attributes: the text colour, and a second colour for
    // characters 0 to 2. Text set later takes them over.
    box->AddLine(u"", INK, 0x03E0, 0, 2, nullptr);
    box->SetInputText(u"hello");
    EXPECT_EQ(box->GetInputText(), u"hello");
    EXPECT_TRUE(window->entered.empty());
    EXPECT_EQ(box->GetInputHeight(), 18);
    EXPECT_EQ(box->MeasureInputHeight(), 22);
    box->HandleKey(13);
    ASSERT_EQ(window->entered.size(), 1u);
    EXPECT_EQ(window->entered[0], u"hello");
    EXPECT_EQ(box->GetInputText(), u"");
    // The maximum is 1, so the fresh empty line pushes out the submitted one and the count does
    // not grow.
    EXPECT_EQ(box->lineCount, 1);
    EXPECT_EQ(box->lines().back().colour2, 0x03E0) << "the new line keeps the colours and range";
    EXPECT_EQ(box->MeasureInputHeight(), 0);

    // A final '$' submits the text before it at once, without Enter, and is not part of what the
    // window receives.
    box->SetInputText(u"go$");
    ASSERT_EQ(window->entered.size(), 2u);
    EXPECT_EQ(window->entered[1], u"go");
    EXPECT_EQ(box->GetInputText(), u"");
    box->AppendInputText(u"ab");
    // The '$' submits the whole line, "ab" from the first call and "c" from this one, and not just
    // the appended piece.
    box->AppendInputText(u"c$");
    ASSERT_EQ(window->entered.size(), 3u);
    EXPECT_EQ(window->entered[2], u"abc");
}

TEST_F(ChatControlsTest, KeysOnTheInputLineWithTheCaretsPixels) {
    using namespace ChatKeys;
    struct Case {
        const char* name;
        std::u16string text;
        int32_t caret;
        int32_t key;
        int accept;
        std::u16string wantText;
        // A value of -1 means that the box has no caret, as after Escape, which gives up the
        // focus.
        int32_t wantCaret;
    };
    // A line holds at most 1,022 characters. These two lengths stand just below the limit and on
    // it, so one key is taken and the next refused.
    const std::u16string long1021(1021, u'a'), long1022(1022, u'a');
    const std::vector<Case> cases = {
        {"backspace", u"abc", 3, 8, 1, u"ab", 2},
        {"backspace at 0 deletes as Delete does", u"abc", 0, 8, 1, u"bc", 0},
        {"delete", u"abc", 1, DELETE_KEY, 1, u"ac", 1},
        {"delete at the end", u"abc", 3, DELETE_KEY, 1, u"abc", 3},
        {"left", u"abc", 2, LEFT, 1, u"abc", 1},
        {"left at 0", u"abc", 0, LEFT, 1, u"abc", 0},
        {"right", u"abc", 1, RIGHT, 1, u"abc", 2},
        {"right at the end", u"abc", 3, RIGHT, 1, u"abc", 3},
        {"home", u"abc", 2, HOME, 1, u"abc", 0},
        {"up", u"abc", 2, UP, 1, u"abc", 0},
        {"end", u"abc", 1, END, 1, u"abc", 3},
        {"down", u"abc", 1, DOWN, 1, u"abc", 3},
        {"tab", u"abc", 1, 9, 1, u"abc", 1},
        {"a character", u"abc", 1, 'x', 1, u"axbc", 2},
        {"a character without a glyph", u"abc", 1, '#', 1, u"abc", 1},
        {"enter accepted", u"abc", 2, 13, 1, u"", 0},
        {"enter refused", u"abc", 2, 13, 0, u"abc", 2},
        {"escape", u"abc", 2, 27, 1, u"abc", -1},
        {"the 1,022nd character", long1021, 1021, 'a', 1, long1022, 1022},
        {"the 1,023rd character refused", long1022, 1022, 'a', 1, long1022, 1022},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* box = new ChatTextBox(window, 0, 0, 1, 3, 0);
        box->SetBounds(0, 0, 200, 18);
        box->AddLine(c.text.c_str(), INK, 0, -1, -1, nullptr);
        CGumpManager::SetInputFocus(box);
        // Set after the focus, so that the case's own position is what HandleKey starts from.
        box->caret = c.caret;
        // All cases share one window, so the answer has to be set each time; otherwise "enter
        // refused" would carry over to the cases after it.
        window->accept = c.accept;
        box->HandleKey(c.key);
        EXPECT_EQ(box->GetInputText(), c.wantText);
        EXPECT_EQ(box->caret, c.wantCaret);
        // The caret: a white "_" (the solid glyph, rows 4 to 11) where the caret stands.
        int32_t first = -1;
        // Row 8 crosses the solid caret, and the text itself is INK, so the first white column is
        // the caret's left edge.
        for (int32_t x = 0; x < box->width && first < 0; ++x)
            if (px(box, x, 8) == WHITE) first = x;
        if (c.wantCaret < 0) {
            EXPECT_EQ(first, -1) << "no caret once the focus went";
        } else if (2 + 6 * c.wantCaret < box->width - 2) {
            // Glyphs are 6 wide after a margin of 2, so caret 3 stands at x 20. For the lines of
            // over a thousand characters this column lies outside the box, and the condition skips
            // the check.
            EXPECT_EQ(first, 2 + 6 * c.wantCaret);
        }
        if (std::string(c.name) == "a character") save(box, "chat_input_caret.png");
        CGumpManager::ReleaseInputFocus();
        box->Close();
    }
}

// ---- List mode ----

TEST_F(ChatControlsTest, AReleaseOverTheFourthRowReportsItsText) {
    // The 1 as third argument turns on list mode, in which the row under the mouse is inverted and
    // a release reports its text.
    auto* box = new ChatTextBox(window, 0, 1, 2048, 4, 0x0842);
    box->SetBounds(10, 10, 200, 8 * 18);
    // Eight lines of 18 fill the 144 pixels exactly, so the total is 0 and nothing is shifted by
    // scrolling.
    for (int i = 0; i < 8; ++i) box->AddLine((u"row" + std::u16string(1, char16_t(u'a' + i))).c_str(), INK, 0, -1, -1, nullptr);
    // Row n stands at 18 n: the fourth row covers box rows 54 to 71.
    const int sx = 100 + 10 + 150, sy = 100 + 10 + 60;
    MouseManager::OnMouseMove(sx, sy);
    frame();
    // Column 150 is far right of the four letters, so this reads the row's background: 0x0842
    // inverted in 15 bits is 0x77BD. Row 40 belongs to the third line and keeps its colour.
    EXPECT_EQ(px(box, 150, 60), uint16_t(~0x0842 & 0x7FFF)) << "the row under the mouse is inverted";
    EXPECT_EQ(px(box, 150, 40), 0x0842);
    save(box, "chat_list_hover.png");
    MouseManager::OnLButtonDown(sx, sy);
    MouseManager::OnLButtonUp(sx, sy);
    EXPECT_EQ(window->chosen, u"rowd");
    EXPECT_EQ(window->chosenFrom, box);
    EXPECT_EQ(MouseManager::GetCapture(), nullptr);
    // Below the last line nothing is reported; outside list mode the release goes to the window.
    window->chosen.clear();
    // The box is now a line taller than its text, 144 - 162 = -18. The view keeps to the bottom,
    // so the free strip of 18 pixels is at the top, where the press at box row 5 lands.
    box->SetBounds(10, 10, 200, 9 * 18);
    MouseManager::OnMouseMove(sx, 100 + 10 + 5);
    MouseManager::OnLButtonDown(sx, 100 + 10 + 5);
    MouseManager::OnLButtonUp(sx, 100 + 10 + 5);
    EXPECT_EQ(window->chosen, u"");
}

// ---- Backgrounds ----

TEST_F(ChatControlsTest, BackgroundsInBothFormatsTiledArtAndAMissingArt) {
    struct Case {
        const char* name;
        bool use565;
        // Zero and above is a colour in 5-5-5; below zero it is the negated number of an art to
        // tile. An art that does not exist turns the background into colour 0.
        int32_t background;
        uint16_t want;
        int32_t wantBackground;
    };
    const uint16_t c = 0x5A5A & 0x7FFF;
    const std::vector<Case> cases = {
        {"colour 5-5-5", false, c, c, c},
        {"colour 5-6-5", true, c, uint16_t((c >> 5) << 6 | (c & 0x1F)), c},
        {"tiled art", false, -TILE, artColour(TILE), -TILE},
        {"missing art", false, -999, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GraphicManager::setUse565(k.use565);
        auto* box = new ChatTextBox(window, 0, 0, 12, 1, k.background);
        box->SetBounds(0, 0, 40, 40);
        EXPECT_EQ(box->background, k.wantBackground);
        // With tiles of 16 pixels, (17, 20) lies in the second tile both ways and (39, 39) in the
        // third, which is cut at the box's edge.
        for (auto [x, y] : {std::pair{0, 0}, std::pair{39, 39}, std::pair{17, 20}}) EXPECT_EQ(px(box, x, y), k.want);
        box->Close();
    }
}

TEST_F(ChatControlsTest, TextAndHighlightFollowThePixelFormat) {
    for (bool use565 : {false, true}) {
        SCOPED_TRACE(use565 ? "5-6-5" : "5-5-5");
        GraphicManager::setUse565(use565);
        auto* box = new ChatTextBox(window, 0, 1, 12, 1, 0);
        box->SetBounds(0, 0, 100, 36);
        // The range 1 to 1 is inclusive and covers just the second character. The glyphs take
        // columns 2 to 7 and 8 to 13, hence the probes at x 3 and x 9.
        box->AddLine(u"ab", 0x7C00, 0x03FF, 1, 1, nullptr);
        box->AddLine(u"cd", 0x7C00, 0, -1, -1, nullptr);
        const uint16_t red = use565 ? 0xF800 : 0x7C00, second = use565 ? GraphicManager::Widen565(0x03FF) : 0x03FF;
        EXPECT_EQ(px(box, 3, 8), red) << "the first character in the text colour";
        EXPECT_EQ(px(box, 9, 8), second) << "the second in the range's colour";
        MouseManager::OnMouseMove(100 + 20, 100 + 18 + 8);
        frame();
        // A 5-6-5 pixel uses all 16 bits. Inverted with the 15-bit mask, the row would lose its
        // top bit, which belongs to red.
        const uint16_t mask = use565 ? 0xFFFF : 0x7FFF;
        EXPECT_EQ(px(box, 3, 18 + 8), uint16_t(~red & mask)) << "the hovered row inverted in the buffer's width";
        EXPECT_EQ(px(box, 50, 18 + 8), mask);
        // The mouse leaves the window and a frame passes before the box closes, so the next round
        // starts without a hovered row.
        MouseManager::OnMouseMove(0, 0);
        frame();
        box->Close();
    }
}

TEST_F(ChatControlsTest, AnUnreasonableSpaceWidthCountsAsSix) {
    const int32_t before = Config.chatSpaceWidth;
    const size_t boxes = kvp::headless::boxes().size();
    Config.chatSpaceWidth = 0;
    UnicodeSetSpaceWidth(3);
    ChatTextBox* box = history(12);
    box->AddLine(u"a a", INK, 0, -1, -1, nullptr);
    int w = 0, h = 0, b = 0;
    {
        // While this object lives, the configured width applies; 0 is not usable, so 6 takes its
        // place. Its destructor puts back the width of 3, which is why it needs a block of its
        // own.
        ChatTextSettings settings;
        EXPECT_EQ(UnicodeGetSpaceWidth(), 6);
        UnicodeCalcInfo(u"a a", &w, &h, &b);
    }
    EXPECT_EQ(w, 6 + 6 + 6);
    EXPECT_EQ(UnicodeGetSpaceWidth(), 3) << "restored after the scope";
    EXPECT_EQ(kvp::headless::boxes().size(), boxes) << "no message box";
    // The checks above are EXPECTs, which carry on after a failure, so this line is reached and
    // later tests get the old setting.
    Config.chatSpaceWidth = before;
}

TEST_F(ChatControlsTest, TheTranslationLineJoinsNameAndText) {
    auto* box = history(12);
    ChatTranslationCallback(box, u"abe", u"hi");
    // A null name or a null text is left out together with the ": ", so the other part stands
    // alone as the line.
    ChatTranslationCallback(box, nullptr, u"only");
    ChatTranslationCallback(box, u"name", nullptr);
    ASSERT_EQ(box->lineCount, 3);
    auto it = box->lines().begin();
    EXPECT_EQ(it->text, u"abe: hi");
    EXPECT_EQ(it->colour2, 0);
    EXPECT_EQ(it->first, -1);
    EXPECT_EQ((++it)->text, u"only");
    EXPECT_EQ((++it)->text, u"name");
}

// ---- The scroll bar ----

TEST_F(ChatControlsTest, TheScrollBarsBounds) {
    auto* bar = new ChatScrollBar(window);
    bar->SetBounds(50, 5, 120);
    EXPECT_EQ(bar->x, 50);
    EXPECT_EQ(bar->y, 5);
    EXPECT_EQ(bar->width, 12);
    EXPECT_EQ(bar->height, 120);
    EXPECT_EQ(bar->upButton->y, 0);
    EXPECT_EQ(bar->downButton->y, 120 - 11);
    ASSERT_NE(bar->thumb, nullptr);
    EXPECT_EQ(bar->thumb->minY, 10);
    // The thumb's y is that of its top edge, so its lowest place is the down arrow's top at 109
    // less its own 8 pixels: 101. Between 10 and 101 it has 91 pixels to travel.
    EXPECT_EQ(bar->thumb->maxY, 120 - 11 - 8);
    EXPECT_EQ(bar->thumb->y, 10);
    EXPECT_EQ(px(bar, 0, 0), artColour(ChatScrollBar::TRACK_ART));
    EXPECT_EQ(px(bar, 11, 119), artColour(ChatScrollBar::TRACK_ART));
    SetScrollBarFraction(bar, 1, 0);
    EXPECT_EQ(bar->thumb->y, bar->thumb->maxY) << "a range of 0 counts as 1";
    SetScrollBarFraction(bar, 0, 10);
    EXPECT_EQ(bar->thumb->y, 10);
    // A second layout replaces the thumb and keeps its place on the new track.
    SetScrollBarFraction(bar, 5, 10);
    const int32_t place = bar->thumb->y;
    bar->SetBounds(50, 5, 200);
    EXPECT_EQ(bar->thumb->maxY, 200 - 11 - 8);
    // What is kept is the pixel position and not the fraction: on the longer track the same y no
    // longer stands for 5 of 10. A caller that wants the fraction has to set it again.
    EXPECT_EQ(bar->thumb->y, place);
    int thumbs = 0;
    // The second layout makes a new thumb, so the child list is searched for an old one that was
    // left behind.
    for (CGump* c = bar->firstChild; c; c = c->next) thumbs += c->IsThumbGump();
    EXPECT_EQ(thumbs, 1);
}

TEST_F(ChatControlsTest, ATrackPressStepsTowardsThePress) {
    auto* bar = new ChatScrollBar(window);
    bar->SetBounds(0, 0, 120);
    SetScrollBarFraction(bar, 50, 100);
    const int32_t thumbTop = bar->thumb->y;
    // The press above the thumb is 10 pixels higher than its top, so this keeps it below the up
    // arrow, which ends at y 10.
    ASSERT_GT(thumbTop, 30);
    struct Case {
        const char* name;
        int32_t y;
        int32_t want;
    };
    for (const Case& c : {Case{"below the thumb", thumbTop + 20, 1}, Case{"above the thumb", thumbTop - 10, 0}}) {
        SCOPED_TRACE(c.name);
        window->steps.clear();
        MouseManager::OnMouseMove(100 + 5, 100 + c.y);
        MouseManager::OnLButtonDown(100 + 5, 100 + c.y);
        // The bar itself has the capture, which shows that the press hit the bare track and
        // neither an arrow nor the thumb.
        EXPECT_EQ(MouseManager::GetCapture(), bar);
        EXPECT_EQ(window->steps, std::vector<int32_t>{c.want});
        // Held, the step repeats after the button's delay.
        for (int i = 0; i < 10; ++i) frame();
        EXPECT_GT(window->steps.size(), 3u);
        // The window records the steps without moving the thumb in answer, so the press stays on
        // the same side and the direction must not change.
        for (int32_t s : window->steps) EXPECT_EQ(s, c.want);
        MouseManager::OnLButtonUp(100 + 5, 100 + c.y);
        EXPECT_EQ(bar->pressed, 0);
        const size_t held = window->steps.size();
        for (int i = 0; i < 5; ++i) frame();
        EXPECT_EQ(window->steps.size(), held) << "released, it stops";
    }
}

TEST_F(ChatControlsTest, AHeldArrowRepeatsOnTheManualClock) {
    auto* bar = new ChatScrollBar(window);
    bar->SetBounds(0, 0, 120);
    // The down arrow is 11 high and ends at y 120 of the bar, so 5 pixels above that end is well
    // inside it.
    const int sx = 100 + 5, sy = 100 + 120 - 5;  // on the down arrow
    MouseManager::OnMouseMove(sx, sy);
    MouseManager::OnLButtonDown(sx, sy);
    EXPECT_EQ(MouseManager::GetCapture(), bar->downButton);
    EXPECT_EQ(window->steps.size(), 1u) << "the press steps at once";
    frame();
    frame();
    EXPECT_EQ(window->steps.size(), 1u) << "then waits";
    size_t last = window->steps.size();
    for (int i = 0; i < 8; ++i) {
        frame();
        // The delay may still run out during the first two of these frames, so they are not
        // checked. From the third on, each frame of 50 must bring at least one more step.
        if (i >= 2) {
            EXPECT_GT(window->steps.size(), last) << "frame " << i;
        }
        last = window->steps.size();
    }
    for (int32_t s : window->steps) EXPECT_EQ(s, 1);
    MouseManager::OnLButtonUp(sx, sy);
    const size_t held = window->steps.size();
    frame();
    EXPECT_EQ(window->steps.size(), held);
}

TEST_F(ChatControlsTest, AWindowClosedByItsRepeatingArrowStopsIt) {
    // The press makes the first step and the repeats the others, so the window closes from inside
    // a repeat while its arrow holds the capture.
    window->closeAfter = 3;
    auto* bar = new ChatScrollBar(window);
    bar->SetBounds(0, 0, 120);
    const int sx = 100 + 5, sy = 100 + 120 - 5;
    MouseManager::OnMouseMove(sx, sy);
    MouseManager::OnLButtonDown(sx, sy);
    for (int i = 0; i < 20; ++i) {
        frame();
        // Retired gumps are freed after each frame, so a repeat that still pointed to the closed
        // arrow would use freed memory. From here on the test reads nothing through window for the
        // same reason.
        CGumpManager::FreeRetired();
    }
    EXPECT_EQ(MouseManager::GetCapture(), nullptr);
    // The button comes up after the window has gone. With no capture left, the release must simply
    // find no receiver.
    MouseManager::OnLButtonUp(sx, sy);
}

// ---- Tiles and the border ----

TEST_F(ChatControlsTest, TiledPiecesAreCutAtTheSpansEndAndTheBitmapsEdge) {
    // Art 401 is 10 x 6.
    struct Case {
        const char* name;
        bool vertical;
        int bw, bh, x, y, length;
        int lastInside, firstOutside;  // along the span's axis
    };
    // In the first case the span covers 3 to 27: pieces at 3 and 13 are whole, and the one at 23
    // is cut after five columns. In the second it would reach 42, but the bitmap ends at 29.
    const std::vector<Case> cases = {
        {"horizontal, the span's end", false, 50, 20, 3, 2, 25, 27, 28},
        {"horizontal, the bitmap's edge", false, 30, 20, 3, 2, 40, 29, 30},
        {"horizontal, whole pieces", false, 50, 20, 0, 2, 20, 19, 20},
        {"vertical, the span's end", true, 20, 50, 2, 3, 25, 27, 28},
        {"vertical, the bitmap's edge", true, 20, 30, 2, 3, 40, 29, 30},
    };
    const uint16_t art = artColour(401);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap16 b(uint16_t(c.bw), uint16_t(c.bh));
        if (c.vertical)
            DrawTiledVertical(b, 401, c.x, c.y, c.length);
        else
            DrawTiledHorizontal(b, 401, c.x, c.y, c.length);
        // Takes its position along the span and across it and swaps the two for vertical cases, so
        // the same checks serve both directions.
        auto at = [&](int along, int across) {
            const int px = c.vertical ? across : along, py = c.vertical ? along : across;
            return b.pixels[size_t(py) * b.width + size_t(px)];
        };
        const int start = c.vertical ? c.y : c.x, across = c.vertical ? c.x : c.y;
        EXPECT_EQ(at(start, across), art);
        EXPECT_EQ(at(c.lastInside, across), art);
        EXPECT_EQ(at(c.lastInside, across + 5), art) << "the cut piece keeps its full breadth";
        // In the cases cut by the bitmap's edge, the first position outside the span is also
        // outside the bitmap and cannot be read.
        if (c.firstOutside < (c.vertical ? c.bh : c.bw)) {
            EXPECT_EQ(at(c.firstOutside, across), 0);
        }
        if (start > 0) {
            EXPECT_EQ(at(start - 1, across), 0);
        }
        const int breadth = c.vertical ? 10 : 6;
        EXPECT_EQ(at(start, across + breadth - 1), art);
        EXPECT_EQ(at(start, across + breadth), 0) << "nothing beyond the art's breadth";
    }
}

TEST_F(ChatControlsTest, ABorderTakesTheArtAlongItsLengthAndForwardsTheMouse) {
    auto* border = new ChatBorder(window);
    // The first argument is 1 for a vertical border. The length of 33 becomes its height, and the
    // width of 10 comes from the art; laid out horizontally, the 6 rows of the art give the
    // height.
    border->SetLayout(1, 401, 4, 6, 33);
    EXPECT_EQ(border->x, 4);
    EXPECT_EQ(border->y, 6);
    EXPECT_EQ(border->width, 10);
    EXPECT_EQ(border->height, 33);
    EXPECT_EQ(px(border, 9, 32), artColour(401));
    border->SetLayout(0, 401, 0, 0, 21);
    EXPECT_EQ(border->width, 21);
    EXPECT_EQ(border->height, 6);
    EXPECT_EQ(px(border, 20, 5), artColour(401));
    // The window treats its border as its own surface: the points arrive in its coordinates.
    border->SetLayout(0, 401, 30, 40, 21);
    // The border stands at (30, 40), so its point (1, 2) has to arrive as (31, 42). Each event
    // carries different numbers, so a mix-up between them shows.
    border->HandleLButtonDown(1, 2);
    border->HandleMouseDrag(3, 4);
    border->HandleLButtonUp(5, 6);
    border->HandleRButtonUp(7, 8);
    ASSERT_EQ(window->mouse.size(), 4u);
    const int want[4][3] = {{31, 42, 1}, {33, 44, 3}, {35, 46, 2}, {37, 48, 4}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(window->mouse[size_t(i)].a, want[i][0]);
        EXPECT_EQ(window->mouse[size_t(i)].b, want[i][1]);
        EXPECT_EQ(window->mouse[size_t(i)].c, want[i][2]);
    }
}

TEST_F(ChatControlsTest, SetLineRecoloursAnEqualLineOrAddsOne) {
    ChatTextBox* box = history(12);
    box->AddLine(u"abe", INK, 0, -1, -1, nullptr);
    // The text is the key: an equal line gets the new colours, range and language in place, and
    // the count stays at 1. A text not found is added as a new line.
    box->SetLine(u"abe", 0x7C00, 0x03E0, 0, 2, "deu");
    ASSERT_EQ(box->lineCount, 1);
    EXPECT_EQ(box->lines().back().colour, 0x7C00);
    EXPECT_EQ(box->lines().back().last, 2);
    EXPECT_EQ(box->lines().back().language, std::string("deu"));
    box->SetLine(u"cal", INK, 0, -1, -1, "englishlong");
    ASSERT_EQ(box->lineCount, 2);
    EXPECT_EQ(box->lines().back().language, std::string("eng")) << "at most three characters";
}

}  // namespace
