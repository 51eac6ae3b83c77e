// The text fields: the keys of each mode as tables (maximums, numbers, deleting, the caret and
// the sideways scroll), the keys the window hears, passwords, fit and multi-line fields,
// read-only fields, selectors, the art a login field swaps when it loses the focus, the
// player-select flow with the closed-field cases, and the unicode twin's differences.
#include "gumps/InputControls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/multcli.h"
#include "gumps/FontManager.h"
#include "gumps/Journal.h"
#include "gumps/UnicodeFonts.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketHandlers.h"
#include "net/TargetPackets.h"
#include "support/FontFileWriter.h"
#include "support/GumpFixture.h"
#include "support/ReviewPng.h"
#include "world/Mobiles.h"
#include "world/objects.h"

namespace {

// Arts: the login field pair, the selector arrows, a background.
const std::vector<kvtest::GumpWorld::Art> ARTS = {
    {2443, 80, 20}, {2444, 80, 20}, {2445, 90, 20}, {2437, 8, 6}, {5009, 7, 9}, {2400, 100, 20},
};

// The one font slot that testFont fills and that the fields in these tests are built with. SetUp
// asserts that it loaded, since every width and pixel checked below rests on its glyphs.
constexpr int FONT = 1;
// Glyph colours: a letter's colour is 0x0400 + its code, the star has a colour of its own.
constexpr uint16_t STAR_COLOUR = 0x7C00;
// Letters get separate colours so that a test can tell from a bitmap's pixels which characters
// were drawn: 'a' (0x61) gives 0x0461 and 'z' gives 0x047A. Codes end at 255, so the highest
// letter colour is 0x04FF and cannot meet the star's.
uint16_t glyphColour(int code) { return code == '*' ? STAR_COLOUR : uint16_t(0x0400 + code); }

// Font 1: every code 6 wide and 10 high with a drop of 2, "*" 4 wide, "~" without a glyph.
std::string testFont() {
    // One entry for each code from 32 to 255, so code c sits at index c - 32.
    std::vector<kvtest::FontPatchGlyph> glyphs(224);
    for (int code = 32; code < 256; ++code) {
        kvtest::FontPatchGlyph& g = glyphs[size_t(code - 32)];
        // The entry keeps its default state, and the fields then refuse '~' as a character that
        // cannot be drawn.
        if (code == '~') continue;
        g.width = code == '*' ? 4 : 6;
        g.height = 10;
        g.drop = 2;
        g.pixels.assign(size_t(g.width) * g.height, glyphColour(code));
    }
    kvtest::FontsMulWriter w;
    w.setFont(FONT, glyphs);
    return w.bytes();
}

// A window that records what its fields tell it.
class Window : public CGump {
public:
    Window() : CGump(100, 100, nullptr, nullptr, 1, 300, 200) {}
    // Fields send this notice for a change of their content, so the "click" entries count changes,
    // not mouse clicks.
    void HandleChildClick(CGump* c) override { log.push_back("click"), clicked = c; }
    void HandleTab() override { log.push_back("tab"); }
    void HandleEnter() override { log.push_back("enter"); }
    void HandleEscape() override { log.push_back("escape"); }
    void HandleChildSelect(CGump*) override { log.push_back("select"); }
    void HandleChildPopup(CGump*) override { log.push_back("popup"); }
    void HandleChildDoubleClick(CGump*) override { log.push_back("double"); }
    int count(const std::string& what) const { return int(std::count(log.begin(), log.end(), what)); }
    // The notices in the order they came. Tests clear it after their setup, so that a count covers
    // only the keys or presses under test.
    std::vector<std::string> log;
    CGump* clicked = nullptr;
};

// Gives each test a gump world, the test font and one open window for its fields. The state it
// must reset lies in statics (CApp, FontManager, the system lines), which would otherwise carry
// over into the next test.
class InputControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<kvtest::GumpWorld>(ARTS);
        const std::string bytes = testFont();
        FontManager::LoadFontsFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ASSERT_TRUE(FontManager::IsFontLoaded(FONT));
        // The fixture does not delete the window in TearDown. A test that ends it early calls
        // Close and then FreeRetired, and must not touch the window or its fields after that.
        window = new Window;
        window->Attach(nullptr);
        ClearSystemBarkLines();
    }
    void TearDown() override {
        // Tests that end with a target still being chosen leave these two set, and the callback
        // would then be live in the next test.
        CApp::targeting = 0;
        CApp::targetCallback = nullptr;
        // Only the player-select tests make a connection; for the others the pointer is null and
        // the delete does nothing.
        delete CApp::gameConnection;
        CApp::gameConnection = nullptr;
        ClearSystemBarkLines();
        FontManager::shutdown();
        world.reset();
    }
    // Builds a field of a given size at (10, 10) of the window; the Sized tag picks the
    // constructor that takes a width and height instead of two arts. Mode 0 is text, 1 a number, 2
    // a selector. The maximum is a count of characters in a text field but the largest value in a
    // number field.
    CInputControlGump* field(int32_t w, int32_t h, int32_t mode, int32_t maximum) {
        auto* f = new CInputControlGump(CInputControlGump::Sized{}, 10, 10, window, w, h, mode, maximum, FONT, 0, 1,
                                        0, 0);
        f->Attach(window);
        return f;
    }
    // The cast to uint8_t keeps a char above 127 from arriving as a negative key code. Control
    // characters pass as well, so "\b" in a string is a Backspace.
    static void type(CGump* f, const std::string& keys) {
        for (char c : keys) f->HandleKey(uint8_t(c));
    }
    // Clicks at (x, y) of the field, press and release.
    static void click(CGump* f, int32_t px, int32_t py) {
        // A press can run window code that closes the field, so the release is sent only if the
        // field is still open.
        f->HandleLButtonDown(px, py);
        if (f->IsOpen()) f->HandleLButtonUp(px, py);
    }
    std::unique_ptr<kvtest::GumpWorld> world;
    Window* window = nullptr;
};

TEST_F(InputControlsTest, NameCharacterClasses) {
    for (int c : {'a', 'Z', ' ', '-', '.', '\''}) EXPECT_FALSE(IsNotNameChar(c)) << char(c);
    // Digits count as not being name characters here, yet a field with nameCharsOnly takes a '3'
    // in the table below: the field lets digits through by itself, beside this test.
    for (int c : {int('1'), int('!'), int('_'), 0xE9, int('~')}) EXPECT_TRUE(IsNotNameChar(c)) << c;
    for (int c : {' ', '-', '.', '\''}) EXPECT_TRUE(IsNameSeparator(c)) << char(c);
    for (int c : {'a', '_', ','}) EXPECT_FALSE(IsNameSeparator(c)) << char(c);
}

TEST_F(InputControlsTest, TextKeysByCase) {
    struct Case {
        const char* name;
        int32_t maximum;
        const char* start;
        // The caret to start from, written straight into the field once the text is set.
        int32_t caret;
        int options;  // 1 alphanumeric, 2 name characters, 4 selector mode
        std::vector<int32_t> keys;
        // Null where the text is too long to spell out. Then only the length is checked, against
        // caretAfter, which holds because such a case types everything at the end.
        const char* text;
        int32_t caretAfter;
        // How many change notices the keys must cause. A refused key causes none, but Backspace at
        // caret 0 of a text that is not empty still causes one.
        int clicks;
    };
    // Keys that type no character come as 0xE000 plus the Windows virtual key code, so Delete
    // (0x2E) is 0xE02E. Backspace comes as the plain character 8.
    const int32_t BS = 8, DEL = 0xE02E, HOME = 0xE024, END = 0xE023, LEFT = 0xE025, RIGHT = 0xE027;
    std::vector<int32_t> seventeen(17, 'q');
    // To trace one row: in "home, end, left and right only move" the caret starts at 2 and goes 0,
    // 1, 2, 1, 4, 3, so it ends at 3 with no notice. In the name character row '!' and ',' are
    // refused, which leaves five of the seven keys and five notices.
    const std::vector<Case> cases = {
        {"the 17th of 16 is refused silently", 16, "", 0, 0, seventeen, "qqqqqqqqqqqqqqqq", 16, 16},
        {"a maximum past the buffer is held to 183", 500, "", 0, 0, std::vector<int32_t>(190, 'w'),
         nullptr, 183, 183},
        {"typed at the caret", 16, "ac", 1, 0, {'b'}, "abc", 2, 1},
        {"backspace before the caret", 16, "abc", 2, 0, {BS}, "ac", 1, 1},
        {"backspace at 0 removes nothing but notifies", 16, "abc", 0, 0, {BS}, "abc", 0, 1},
        {"backspace on no text does nothing", 16, "", 0, 0, {BS}, "", 0, 0},
        {"delete at the caret", 16, "abc", 0, 0, {DEL}, "bc", 0, 1},
        {"delete at the end does nothing", 16, "abc", 3, 0, {DEL}, "abc", 3, 0},
        {"home, end, left and right only move", 16, "abcd", 2, 0, {HOME, RIGHT, RIGHT, LEFT, END, LEFT}, "abcd",
         3, 0},
        {"right stops at the end, left at 0", 16, "ab", 0, 0, {LEFT, RIGHT, RIGHT, RIGHT}, "ab", 2, 0},
        {"up and down do nothing", 16, "ab", 1, 0, {0xE026, 0xE028}, "ab", 1, 0},
        {"a character without a glyph is refused", 16, "", 0, 0, {'~', 'a'}, "a", 1, 1},
        {"alphanumeric refuses a hyphen", 16, "", 0, 1, {'a', '-', '7', ' '}, "a7", 2, 2},
        {"name characters allow separators and digits", 16, "", 0, 2, {'A', '-', '!', '3', '.', ',', '\''},
         "A-3.'", 5, 5},
        {"a selector's home, left and right do nothing; end works", 16, "abc", 1, 4, {HOME, LEFT, RIGHT}, "abc", 1,
         0},
        {"a selector's end", 16, "abc", 1, 4, {END}, "abc", 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new field, since the caret, the text and the flags would otherwise
        // carry over from the row before.
        CInputControlGump* f = field(200, 20, c.options & 4 ? 2 : 0, c.maximum);
        f->alphanumericOnly = c.options & 1;
        f->nameCharsOnly = (c.options & 2) ? 1 : 0;
        // The text is set before the caret, so that the caret stands where the row wants it
        // whatever SetText does to it. The log is cleared last, which drops any notice the setup
        // caused.
        f->SetText(c.start);
        f->caret = c.caret;
        window->log.clear();
        for (int32_t k : c.keys) f->HandleKey(k);
        if (c.text) {
            EXPECT_STREQ(f->GetText(), c.text);
        }
        EXPECT_EQ(f->TextLength(), c.text ? int32_t(std::strlen(c.text)) : c.caretAfter);
        EXPECT_EQ(f->caret, c.caretAfter);
        EXPECT_EQ(window->count("click"), c.clicks);
        f->Close();
    }
}

TEST_F(InputControlsTest, NumberKeysByCase) {
    struct Case {
        // The largest value the field accepts. A digit that would take the number past it is
        // refused and the number stays as it was: with 100, the keys "105" give 1, then 10, and
        // the 5 is dropped.
        int32_t maximum;
        std::string keys;
        int32_t number;
        int clicks;
    };
    // The rows with 2147483647 check the end of the 32-bit range. After 214748364 a 7 just fits
    // but an 8 would be one too many, so it is refused after nine notices. Nine 9s fit and the
    // tenth does not; the check must not wrap round to a negative number. Backspace takes the last
    // digit off, 100 to 10, and on 0 it does nothing and sends no notice.
    const std::vector<Case> cases = {
        {100, "10", 10, 2},          {100, "105", 10, 2},        {100, "100", 100, 3},
        {100, "100\b", 10, 4},       {100, "\b", 0, 0},          {100, "1a-", 1, 1},
        {500, "501", 50, 2},         {500, "500", 500, 3},       {2147483647, "2147483647", 2147483647, 10},
        {2147483647, "21474836470", 2147483647, 10},             {2147483647, "2147483648", 214748364, 9},
        {2147483647, "99999999999", 999999999, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.maximum) + " " + c.keys);
        CInputControlGump* f = field(200, 20, 1, c.maximum);
        EXPECT_EQ(f->caret, 1) << "the caret stands after the initial 0";
        window->log.clear();
        type(f, c.keys);
        EXPECT_EQ(f->GetNumber(), c.number);
        EXPECT_EQ(window->count("click"), c.clicks);
        f->Close();
    }
    CInputControlGump* f = field(200, 20, 1, 100);
    type(f, "100");
    // The caret is read instead of assumed, so the checks that follow only ask how far it moves:
    // one back for the deleted digit, then not at all.
    const int32_t at = f->caret;
    f->HandleKey(0xE02E);
    EXPECT_EQ(f->GetNumber(), 10) << "delete is backspace";
    EXPECT_EQ(f->caret, at - 1);
    f->HandleKey(0xE024);
    f->HandleKey(0xE025);
    EXPECT_EQ(f->caret, at - 1) << "home and left do nothing in a number";
}

TEST_F(InputControlsTest, TypingPastTheEdgeScrollsAndLeftGoesBackByEight) {
    // 60 wide: 48 pixels (8 glyphs of 6) are kept for the text ahead of the caret.
    CInputControlGump* f = field(60, 20, 0, 100);
    CGumpManager::SetInputFocus(f);
    type(f, std::string(30, 'x'));
    ASSERT_EQ(f->caret, 30);
    // With 8 glyphs kept ahead of the caret and the caret at 30, the first visible character must
    // be 22 or later. The two checks together say that the view has scrolled and that it has
    // scrolled far enough.
    EXPECT_GT(f->firstVisible, 20);
    EXPECT_LE((f->caret - f->firstVisible) * 6, 48) << "the caret stays in view";
    // The offset that typing reached is kept as the reference. The steps below compare with it:
    // the caret may walk back to this character without a scroll, and one more Left moves the view
    // by 8.
    const int32_t first = f->firstVisible;
    while (f->caret > first) f->HandleKey(0xE025);
    EXPECT_EQ(f->firstVisible, first) << "left inside the view does not scroll";
    f->HandleKey(0xE025);
    EXPECT_EQ(f->firstVisible, first - 8);
    f->HandleKey(0xE024);
    EXPECT_EQ(f->firstVisible, 0);
    EXPECT_EQ(f->caret, 0);
    f->HandleKey(0xE023);
    EXPECT_EQ(f->caret, 30);
    EXPECT_EQ(f->firstVisible, first) << "end scrolls the caret into view again";
    // Backspace near the left edge goes back by 8, never below 0.
    f->SetText("abcdefghij");
    // The caret is put right at the left edge of the view. Backspace then removes the 'e' before
    // it, and going back by 8 from 5 would give -3, which is held to 0.
    f->firstVisible = 5;
    f->caret = 5;
    f->HandleKey(8);
    EXPECT_EQ(f->firstVisible, 0);
    EXPECT_STREQ(f->GetText(), "abcdfghij");
}

TEST_F(InputControlsTest, TabEnterAndEscapeGoToTheWindowAndReadOnlyIgnoresKeys) {
    CInputControlGump* f = field(200, 20, 0, 16);
    f->SetText("ab");
    // Tab, Enter and Escape are passed on to the window, one notice each, and leave the text
    // alone.
    for (int32_t k : {9, 13, 27}) f->HandleKey(k);
    EXPECT_EQ(window->log, (std::vector<std::string>{"tab", "enter", "escape"}));
    EXPECT_STREQ(f->GetText(), "ab");
    window->log.clear();
    f->readOnly = 1;
    // Read-only stops even the three keys that a field otherwise hands to its window, so the log
    // must stay empty.
    for (int32_t k : {int32_t('c'), 8, 9, 13, 27, 0xE02E}) f->HandleKey(k);
    EXPECT_TRUE(window->log.empty());
    EXPECT_STREQ(f->GetText(), "ab");
    // A read-only field takes no focus from a click.
    click(f, 5, 5);
    EXPECT_FALSE(f->HasFocus());
}

TEST_F(InputControlsTest, PasswordShowsStarsAndPlacesTheCaretByThem) {
    CInputControlGump* f = field(120, 20, 0, 16);
    f->password = 1;
    f->SetText("abcdef");
    // The password flag was set directly on the field, so the bitmap is drawn again before its
    // pixels are counted.
    f->Redraw();
    const Bitmap16& bitmap = *f->frame(0);
    kvtest::writeReviewPng555("input_password.png", bitmap.data(), bitmap.width, bitmap.height, bitmap.width);
    // The glyphs stand from the margin (3); their top row is the baseline row less 7 rows.
    int stars = 0, letters = 0;
    for (uint16_t p : bitmap.pixels) {
        stars += p == STAR_COLOUR;
        letters += p >= 0x0461 && p <= 0x047A;
    }
    // Six stars of 4 by 10 pixels make 240. An exact count also shows that no star is cut off or
    // drawn twice. The letter range counted above is the colours of 'a' to 'z', so a single letter
    // showing through would be seen.
    EXPECT_EQ(stars, 6 * 4 * 10) << "six stars, nothing of the letters";
    EXPECT_EQ(letters, 0);
    // A press at x 10 is over the third star (stars are 4 wide), where letters would give the second.
    f->HandleLButtonDown(10, 5);
    f->HandleLButtonUp(10, 5);
    EXPECT_TRUE(f->HasFocus());
    EXPECT_EQ(f->caret, 2);
    EXPECT_EQ(window->count("select"), 1);
}

TEST_F(InputControlsTest, FitAndMultiLineFieldsTakeOutWhatOverflows) {
    // Fit: 40 wide, so the text and "_" must stay under 34 pixels: four glyphs of 6 (30 with
    // the caret); the fifth goes in and out again with one notice.
    CInputControlGump* f = field(40, 20, 0, 100);
    f->fit = 1;
    type(f, "abcd");
    EXPECT_EQ(window->count("click"), 4);
    window->log.clear();
    // Five glyphs and the "_" would take 36 pixels, which is not under 34.
    type(f, "e");
    EXPECT_STREQ(f->GetText(), "abcd");
    // The field takes the character out with its own Backspace and the notice comes from that, so
    // the window hears of a change although the text is the same as before.
    EXPECT_EQ(window->count("click"), 1);
    EXPECT_EQ(f->firstVisible, 0) << "a fit field never scrolls";

    CInputControlGump* m = field(40, 25, 0, 100);
    m->multiLine = 1;
    type(m, std::string(40, 'm'));
    // The count that fits is measured, because it depends on how the lines wrap. What matters is
    // that it is more than the four of a single line at this width, and that one further key
    // leaves it unchanged.
    const int32_t kept = m->TextLength();
    EXPECT_GT(kept, 4) << "more than one line";
    EXPECT_LT(kept, 40);
    window->log.clear();
    type(m, "n");
    EXPECT_EQ(m->TextLength(), kept);
    EXPECT_EQ(window->count("click"), 1);
}

TEST_F(InputControlsTest, ASelectorAsksForItsPopupAndNeverTakesFocus) {
    auto* f = new CInputControlGump(10, 10, window, 2400, 2400, 2, 20, FONT, 0, 0, 1, 0);
    f->Attach(window);
    // The size comes from art 2400, which is 100 by 20 in the table above; the height is one row
    // more than the art's.
    EXPECT_EQ(f->width, 100);
    EXPECT_EQ(f->height, 21);
    f->SetText("ab");
    f->Redraw();
    const Bitmap16& bitmap = *f->frame(0);
    kvtest::writeReviewPng555("input_selector.png", bitmap.data(), bitmap.width, bitmap.height, bitmap.width);
    // Centred: "ab" is 12 wide, so it starts at (100 - 12) / 2 = 44. The arrow art 5009 at
    // (100 - 3 - 9, 1).
    int firstA = -1;
    // The scan goes column by column from the left, so the first pixel found in the colour of 'a'
    // gives the left edge of the text. It stays -1 if no 'a' was drawn.
    for (int px = 0; px < bitmap.width && firstA < 0; ++px)
        for (int py = 0; py < bitmap.height; ++py)
            if (bitmap.pixels[size_t(py) * bitmap.width + px] == glyphColour('a')) {
                firstA = px;
                break;
            }
    EXPECT_EQ(firstA, 44);
    // Column 88 is 100 - 3 - 9. The pixel is compared with the arrow art's own top left pixel, so
    // the check does not depend on which colour the fixture gives the art.
    EXPECT_EQ(bitmap.pixels[size_t(1) * bitmap.width + 88], GetGumpArtPixel(5009, 0, 0));
    click(f, 20, 5);
    EXPECT_EQ(window->count("popup"), 1);
    EXPECT_FALSE(f->HasFocus());
    EXPECT_EQ(CGumpManager::inputFocusGump.get(), nullptr);
    // The log is not cleared here, so a count that is still 1 means the second click asked for no
    // popup.
    f->readOnly = 1;
    click(f, 20, 5);
    EXPECT_EQ(window->count("popup"), 1) << "a read-only selector asks for nothing";
}

TEST_F(InputControlsTest, ALoginFieldShowsItsPlainArtOnceItLosesTheFocus) {
    auto* f = new CInputControlGump(10, 10, window, 2444, 2444, 0, 16, FONT, 0, 1, 0, 0);
    f->Attach(window);
    click(f, 5, 5);
    ASSERT_TRUE(f->HasFocus());
    auto* other = new CInputControlGump(10, 40, window, 2443, 2443, 0, 16, FONT, 0, 1, 0, 0);
    other->Attach(window);
    // The click on the second field takes the focus from the first, and that loss is what changes
    // the first field's art from 2444 to 2443.
    click(other, 5, 5);
    EXPECT_TRUE(other->HasFocus());
    EXPECT_EQ(f->artId, 2443);
    // No text was set in the field, so this pixel shows the art itself. It proves that the bitmap
    // was drawn again and not only that the id changed.
    EXPECT_EQ(f->frame(0)->pixels[size_t(5) * f->width + 40], GetGumpArtPixel(2443, 40, 5))
        << "redrawn with the plain art";
}

TEST_F(InputControlsTest, APlayerSelectFieldFillsFromATargetedMobile) {
    // Picking a mobile queues a name request on this connection; the tests read it from
    // sendBuffer.
    CApp::gameConnection = new CClientSock;
    CInputControlGump* f = field(136, 17, 0, 29);
    f->playerSelect = 1;
    f->editable = 0;
    // Two clicks straight after each other on the same spot make the double click that starts the
    // player selection.
    click(f, 5, 5);
    click(f, 5, 5);
    EXPECT_EQ(window->count("double"), 1);
    ASSERT_EQ(SystemBarkLines().size(), 1u);
    EXPECT_EQ(SystemBarkLines()[0].text, "Select a player.");
    EXPECT_EQ(SystemBarkLines()[0].font, 3);
    EXPECT_EQ(CApp::targeting, 1);
    EXPECT_EQ(CApp::targetType, 2);
    // An assert, because the test calls this pointer itself further down, in place of a player
    // clicking on something in the world.
    ASSERT_EQ(CApp::targetCallback, &PlayerSelectTargetPicked);
    EXPECT_EQ(PendingPlayerSelectField(), f);

    // A second double click while the target is chosen starts nothing new.
    click(f, 5, 5);
    click(f, 5, 5);
    EXPECT_EQ(SystemBarkLines().size(), 1u);

    CMobile* mobile = new CMobile(0x00001234, 400, 0);
    window->log.clear();
    CApp::targetCallback(mobile);
    // The mobile's name is not known yet, so the field shows a placeholder while its number
    // already holds the serial.
    EXPECT_STREQ(f->GetText(), "(mobile)");
    EXPECT_EQ(f->GetNumber(), 0x1234);
    EXPECT_EQ(window->count("click"), 1);
    EXPECT_EQ(CApp::targeting, 0);
    EXPECT_EQ(PendingPlayerSelectField(), nullptr);
    // The request is the id 0x98, the length 7 in two bytes and the serial 0x00001234 in four,
    // high byte first.
    EXPECT_EQ(CApp::gameConnection->sendBuffer, (std::vector<uint8_t>{0x98, 0x00, 0x07, 0x00, 0x00, 0x12, 0x34}))
        << "one name request";
    delete mobile;

    // An item is not a mobile.
    click(f, 5, 5);
    click(f, 5, 5);
    CItemObj* item = NewDynamicObj(0x40000001, 100, 0);
    CApp::targetCallback(item);
    // The last line is read because the new double click has added its own "Select a player."
    // before this one.
    EXPECT_EQ(SystemBarkLines().back().text, "Not a mobile.");
    EXPECT_EQ(CApp::targeting, 0);
    item->Release();
}

// The server's name reply (0x98) to a player-select field's request fills that field, cut to
// its maximum, once; a cancelled target or a closed field ends the wait.
TEST_F(InputControlsTest, TheNameReplyFillsTheFieldThatWaitsForIt) {
    CApp::gameConnection = new CClientSock;
    // Builds a name reply for serial 0x1234, the mobile below, and hands it to the registered
    // handler. The name may go without its closing 0 byte.
    auto reply = [](const std::string& name, bool ended) {
        std::vector<uint8_t> b{0x98, 0, 0, 0, 0, 0x12, 0x34};
        b.insert(b.end(), name.begin(), name.end());
        if (ended) b.push_back(0);
        // The length is filled in once the size is known. Its low byte is enough as these packets
        // are short: "Ayla Brightwater" gives 7 + 16 + 1 = 24.
        b[2] = uint8_t(b.size());
        PacketView view(b.data(), b.size());
        FindPacketHandler(0x98)(view);
    };
    CInputControlGump* f = field(136, 17, 0, 8);
    f->playerSelect = 1;
    f->editable = 0;
    CMobile* mobile = new CMobile(0x00001234, 400, 0);
    // A whole selection: the double click starts the target and the callback ends it, after which
    // the field waits for the name.
    auto pick = [&] {
        click(f, 5, 5);
        click(f, 5, 5);
        CApp::targetCallback(mobile);
    };
    // Looks for a pixel in the colour of one character, which tells whether that character is
    // drawn in the field's present bitmap.
    auto shows = [f](int code) {
        const Bitmap16& bitmap = *f->frame(0);
        return std::count(bitmap.pixels.begin(), bitmap.pixels.end(), glyphColour(code)) > 0;
    };

    reply("Nobody", true);
    EXPECT_STREQ(f->GetText(), "") << "no field waits";
    pick();
    ASSERT_EQ(NameWaitingField(), f);
    // A reply without its serial is dropped; the field still waits.
    const uint8_t cut[] = {0x98, 0, 5, 0, 0};
    PacketView cutView(cut, sizeof cut);
    FindPacketHandler(0x98)(cutView);
    EXPECT_EQ(NameWaitingField(), f);
    reply("Ayla Brightwater", true);
    EXPECT_STREQ(f->GetText(), "Ayla Bri") << "cut to the field's maximum";
    EXPECT_EQ(f->GetNumber(), 0x1234) << "the serial stays the field's value";
    EXPECT_TRUE(shows('A'));
    EXPECT_FALSE(shows('(')) << "redrawn without the placeholder";
    const Bitmap16& bitmap = *f->frame(0);
    kvtest::writeReviewPng555("input_name_reply.png", bitmap.data(), bitmap.width, bitmap.height, bitmap.width);
    EXPECT_EQ(NameWaitingField(), nullptr);
    reply("Other", true);
    EXPECT_STREQ(f->GetText(), "Ayla Bri") << "one reply per request";

    // A name without its 0 byte ends with the packet.
    pick();
    reply("Bo", false);
    EXPECT_STREQ(f->GetText(), "Bo");

    // A cancelled target ends the wait.
    pick();
    // The text stays "(mobile)", as the pick had already written it; the cancel only stops a later
    // reply from replacing it.
    PacketManager::SendTargetCancel();
    EXPECT_EQ(NameWaitingField(), nullptr);
    reply("Late", true);
    EXPECT_STREQ(f->GetText(), "(mobile)");

    // A field that closed while it waited is forgotten.
    pick();
    // Close retires the window with its field and FreeRetired frees them, so f must not be used
    // from here on. The last reply has to find no waiting field instead of a freed one.
    window->Close();
    CGumpManager::FreeRetired();
    EXPECT_EQ(NameWaitingField(), nullptr);
    reply("Gone", true);
    delete mobile;
}

TEST_F(InputControlsTest, AFieldClosedWhileItsTargetIsPendingIsForgotten) {
    CApp::gameConnection = new CClientSock;
    CInputControlGump* f = field(136, 17, 0, 29);
    f->playerSelect = 1;
    click(f, 5, 5);
    click(f, 5, 5);
    ASSERT_EQ(PendingPlayerSelectField(), f);
    window->Close();
    CGumpManager::FreeRetired();
    EXPECT_EQ(PendingPlayerSelectField(), nullptr);
    CMobile* mobile = new CMobile(0x00001234, 400, 0);
    // The callback outlives the field. With no field to fill it answers as for a wrong target,
    // even though this is a mobile, sends no name request and ends the targeting.
    CApp::targetCallback(mobile);
    EXPECT_EQ(SystemBarkLines().back().text, "Not a mobile.");
    EXPECT_TRUE(CApp::gameConnection->sendBuffer.empty());
    EXPECT_EQ(CApp::targeting, 0);
    delete mobile;
}

TEST_F(InputControlsTest, AFocusedFieldsWindowClosedLeavesNoFocus) {
    CInputControlGump* f = field(136, 17, 0, 29);
    click(f, 5, 5);
    ASSERT_TRUE(f->HasFocus());
    window->Close();
    CGumpManager::FreeRetired();
    EXPECT_EQ(CGumpManager::inputFocusGump.get(), nullptr);
}

// A window that closes itself when its field changes.
class ClosingWindow : public Window {
public:
    // Replaces the recording of the base class, so this window logs no "click".
    void HandleChildClick(CGump*) override { Close(); }
};

TEST_F(InputControlsTest, AWindowClosedByItsFieldsNoticeIsNotTouchedAgain) {
    auto* w = new ClosingWindow;
    w->Attach(nullptr);
    auto* f = new CInputControlGump(CInputControlGump::Sized{}, 0, 0, w, 40, 20, 0, 100, FONT, 0, 1, 0, 0);
    f->Attach(w);
    f->fit = 1;
    // Four glyphs fill a fit field of width 40, so the next character overflows and must come out
    // again.
    f->SetText("abcd");
    {
        GumpCodeScope scope;
        f->HandleKey('e');  // in, out by its own Backspace, whose notice closes the window
        // The field is still read after its window has closed, so its memory must last until the
        // FreeRetired call after the scope.
        EXPECT_FALSE(f->IsOpen());
    }
    CGumpManager::FreeRetired();
}

TEST_F(InputControlsTest, TheUnicodeTwin) {
    // U+0416 is not among the codes written, so it is the one key below that the field must
    // refuse. The font files have to exist before LoadUnicodeFont runs.
    ASSERT_TRUE(kvtest::WriteSolidUnicodeFonts(world->hd(), u"abcdefghijklmnopqrstuvwxyz_*\u00e9\u4e2d0123456789"));
    LoadUnicodeFont();
    auto* f = new CUnicodeInputControlGump(10, 10, window, 200, 20, 0, 1000, FONT, 0, 1, 0, 0);
    f->Attach(window);
    EXPECT_EQ(f->maximum, 181) << "held to what the text holds";
    EXPECT_EQ(f->noBackground, 1);
    EXPECT_TRUE(f->IsUnicodeInputControl());
    EXPECT_FALSE(f->IsInputControl());
    for (int32_t k : {u'a', u'\u4e2d', u'\u0416', u'\u00e9'}) f->HandleKey(k);
    EXPECT_EQ(std::u16string(f->GetText()), u"a\u4e2d\u00e9") << "a code without a glyph is refused";
    EXPECT_EQ(window->count("click"), 3);
    // Three characters are in already, so 178 of these 200 fit before the limit of 181.
    for (int i = 0; i < 200; ++i) f->HandleKey(u'b');
    EXPECT_EQ(f->TextLength(), 181);
    // A double click only notifies: there is no player selection.
    click(f, 5, 5);
    click(f, 5, 5);
    EXPECT_EQ(window->count("double"), 1);
    EXPECT_EQ(CApp::targeting, 0);

    auto* n = new CUnicodeInputControlGump(10, 40, window, 200, 20, 1, 500, FONT, 0, 1, 0, 0);
    n->Attach(window);
    // The same rule as in the 8-bit field: 5 and 50 fit, 501 is over 500 and its 1 is dropped, and
    // the last 0 makes 500.
    for (int32_t k : {u'5', u'0', u'1', u'0'}) n->HandleKey(k);
    EXPECT_EQ(n->GetNumber(), 500);
    // This fixture's TearDown does not unload the unicode fonts, so the test does it itself.
    UnloadUnicodeFonts();
}

}  // namespace
