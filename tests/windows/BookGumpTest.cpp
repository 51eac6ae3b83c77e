// The book window headless on the real gump manager and a real connection: the packets a
// writable book sends at a turn and at its close and those a book that is not writable asks
// for, the click timing on the manual clock, the right button's close, which books hear keys,
// the two fields' lengths, and the drawn cover and spread (PNG under the work folder).
#include "windows/BookGump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/multcli.h"
#include "gumps/FontManager.h"
#include "gumps/InputControls.h"
#include "net/ClientSock.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "support/FontFileWriter.h"
#include "support/GumpFixture.h"
#include "support/ReviewPng.h"
#include "support/ShardCodec.h"
#include "world/BackBuffer.h"
#include "world/objects.h"

namespace {

using shard::Bytes;
using shard::PacketWriter;

constexpr uint32_t PLAYER = 0x10;
// Item serials have the 0x40000000 bit set and mobile serials such as PLAYER do not, so the two
// ids cannot meet.
constexpr uint32_t BOOK = 0x40000002;
constexpr int32_t BOOK_W = 410, BOOK_H = 230, CORNER = 24;
// Glyphs 6 wide and 10 high: 26 characters to a line, 17 lines to a page.
constexpr int GLYPH_W = 6, GLYPH_H = 10;
// All fifteen colour bits are set, which keeps a glyph pixel apart from the zero of a cleared
// screen.
constexpr uint16_t INK = 0x7FFF;

// Builds a font file with one solid block for each code from 32 to 255, so that glyph index is
// code minus 32 and 'A' (65) sits at 33. Because a letter fills its whole cell, the drawing test
// can count exact pixels.
std::string bookFonts() {
    std::vector<kvtest::FontPatchGlyph> glyphs(224);
    for (int code = 32; code < 256; ++code) {
        kvtest::FontPatchGlyph& g = glyphs[size_t(code - 32)];
        g.width = GLYPH_W;
        g.height = GLYPH_H;
        // The blank keeps its width of 6, so it still moves the text on, but its pixels are zero
        // and count as no ink.
        g.pixels.assign(size_t(g.width) * g.height, code == ' ' ? 0 : INK);
    }
    kvtest::FontsMulWriter w;
    w.setFont(CBookGump::PAGE_FONT, glyphs);
    w.setFont(CBookGump::NUMBER_FONT, glyphs);
    return w.bytes();
}

// The recorder is a plain function without captures, so it writes to a list at file level, which
// SetUp empties before each test.
std::vector<int> g_sounds;
void recordSound(int id) { g_sounds.push_back(id); }

// A request has the form of a page's text with 0xFFFF where the line count goes, and no lines
// after it.
Bytes pageRequest(uint16_t page) { return PacketWriter(0x66).u32(BOOK).u16(1).u16(page).u16(0xFFFF).finish(); }
// Builds the text packet for one page: its line count, then each line with a closing zero. Lines
// "one" and "two" give a count of 2 and eight bytes of text.
Bytes pageText(uint16_t page, const std::vector<std::string>& lines) {
    PacketWriter w(0x66);
    w.u32(BOOK).u16(1).u16(page).u16(uint16_t(lines.size()));
    for (const std::string& l : lines) w.raw(l.data(), l.size()).u8(0);
    return w.finish();
}
// Title and author travel together in fields of 60 and 30 bytes, so a change to one sends both.
// With a closing zero they hold 59 and 29 characters, the limits the entry fields keep.
Bytes header(const std::string& title, const std::string& author) {
    return PacketWriter(0x93).u32(BOOK).u8(0).u8(0).u16(0).ascii(title, 60).ascii(author, 30).finish();
}

class BookGumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<kvtest::GumpWorld>(std::vector<kvtest::GumpWorld::Art>{
            {CBookGump::BOOK_ART, BOOK_W, BOOK_H},
            {CBookGump::PREVIOUS_CORNER_ART, CORNER, CORNER},
            {CBookGump::NEXT_CORNER_ART, CORNER, CORNER}});
        const std::string fonts = bookFonts();
        FontManager::LoadFontsFromBytes(reinterpret_cast<const uint8_t*>(fonts.data()), fonts.size());
        kvtest::ObjectWorld::AddPlayer(PLAYER);
        CApp::gameConnection = new CClientSock;
        book = NewDynamicObj(BOOK, 0x0FF0, 0);
        book->PlaceInWorld(PackXY(103, 100), 0);
        g_sounds.clear();
        // The recorder goes in before a test opens its book, so the opening sound is caught too.
        SetBookSoundPlayer(recordSound);
    }
    void TearDown() override {
        SetBookSoundPlayer(nullptr);
        // The gump manager shuts down while the connection and the item still exist: a book left
        // open by a test refers to the item and sends its changes through the connection.
        CGumpManager::shutdown();
        delete CApp::gameConnection;
        CApp::gameConnection = nullptr;
        world.reset();
    }

    // Mind the order of the arguments: here writable and editable come before the page count,
    // while the constructor takes the page count first.
    CBookGump* open(int32_t writable, int32_t editable, int32_t pages) {
        auto* b = new CBookGump(0, 0, CBookGump::BOOK_ART, book, "Tales", "Ann", pages, writable, editable);
        b->Attach(nullptr);
        return b;
    }
    // The client's packets queued on the game connection (taken).
    static std::vector<Bytes> sent() {
        // The buffer is taken by reference and emptied after splitting, so each call returns just
        // the packets queued since the call before. Tests also call it to throw away packets they
        // do not check.
        std::vector<uint8_t>& b = CApp::gameConnection->sendBuffer;
        std::vector<Bytes> out = shard::splitPackets(b);
        b.clear();
        return out;
    }
    static void type(CGump* g, const std::string& keys) {
        // Keys go straight to the gump, past the focus, so a caller that depends on focus sets it
        // first. The cast keeps characters above 127 from turning negative.
        for (char c : keys) g->HandleKey(uint8_t(c));
    }
    static void advance(uint32_t ms) { kvp::backend().clock().sleepMs(ms); }
    // A press and release at a point of the book, and the idle call of the frame after.
    static void click(CBookGump* b, int32_t x, int32_t y) {
        // A press in the text places the caret at once, but a corner click is only noted here: it
        // turns the page in a later idle call, once the double-click time has passed.
        b->HandleLButtonDown(x, y);
        b->HandleLButtonUp(x, y);
        b->HandleMouseIdle();
    }

    std::unique_ptr<kvtest::GumpWorld> world;
    CItemObj* book = nullptr;
};

// Left and right text areas: a point on line `line` of each page.
constexpr int32_t LEFT_X = 40, RIGHT_X = 226;
int32_t lineY(int line) { return 32 + line * GLYPH_H + 2; }
// The top corners.
constexpr int32_t PREV_X = 5, NEXT_X = BOOK_W - 5, CORNER_Y = 5;

TEST_F(BookGumpTest, AWritableBookSendsItsChangesAtEachTurnAndAtItsClose) {
    CBookGump* b = open(1, 1, 6);
    EXPECT_TRUE(sent().empty()) << "a writable book asks for no page";
    EXPECT_EQ(g_sounds, std::vector<int>{0x55}) << "the book opens with its sound";

    click(b, RIGHT_X, lineY(0));
    ASSERT_TRUE(b->HasKeyboard());
    type(b, "Hi");
    // The title field tells the book of its change.
    CGumpManager::SetInputFocus(b->titleEntry());
    b->titleEntry()->HandleKey('X');
    EXPECT_EQ(b->titleChanged, 1);
    EXPECT_TRUE(sent().empty()) << "nothing goes before the turn";

    // The turn is what sends the pending changes, the header first and then the pages. Only page 1
    // was typed on, so it is the only page that goes.
    b->NextSpread();
    // A spread is numbered by its left page: spread 0 is the cover with page 1 on its right,
    // spread 2 shows pages 2 and 3, and spread 4 shows pages 4 and 5.
    EXPECT_EQ(b->spread, 2);
    EXPECT_EQ(sent(), (std::vector<Bytes>{header("TalesX", "Ann"), pageText(1, {"Hi"})}));
    EXPECT_STREQ(b->title, "TalesX");

    b->NextSpread();
    EXPECT_TRUE(sent().empty()) << "untouched pages are not sent";
    b->PrevSpread();
    click(b, LEFT_X, lineY(0));
    type(b, "one");
    // 13 is Enter, which starts the second line of page 2.
    b->HandleKey(13);
    type(b, "two");
    // Moving the caret to the other page of the same spread is no turn, so page 2 stays pending
    // along with page 3.
    click(b, RIGHT_X, lineY(0));
    type(b, "three");
    EXPECT_TRUE(sent().empty());
    g_sounds.clear();
    b->HandleRButtonUp(10, 10);
    EXPECT_FALSE(b->IsOpen());
    // Both pages go in page order and no header goes with them, since the title was already sent
    // at the first turn and has not changed since.
    EXPECT_EQ(sent(), (std::vector<Bytes>{pageText(2, {"one", "two"}), pageText(3, {"three"})}));
    EXPECT_EQ(g_sounds, std::vector<int>{0x55});
    EXPECT_EQ(FindOpenBook(book), nullptr) << "the book's link is cleared";
}

TEST_F(BookGumpTest, AMouseTurnKeepsTheCaretOnItsSideOfTheNewSpread) {
    CBookGump* b = open(1, 1, 4);
    click(b, RIGHT_X, lineY(0));
    type(b, "ab");
    // The caret was on page 1, a right page, so it must land on page 3. Left behind on page 1, it
    // would make the next key bring the old spread back.
    b->NextSpread();
    ASSERT_TRUE(b->HasKeyboard());
    type(b, "x");
    EXPECT_EQ(b->spread, 2) << "the key does not turn back";
    EXPECT_EQ(b->text.Line(3, 0), "x");
    EXPECT_EQ(b->text.Line(1, 0), "ab");
    // The caret is on the right again, but a book of 4 pages has no page 5, so it has to cross to
    // the left page.
    b->NextSpread();
    EXPECT_EQ(b->spread, 4);
    type(b, "y");
    EXPECT_EQ(b->text.Line(4, 0), "y") << "spread 4 has only its left page";
    EXPECT_EQ(b->spread, 4);
}

TEST_F(BookGumpTest, ABookThatIsNotWritableAsksForThePagesOnView) {
    CBookGump* b = open(0, 0, 5);
    // The cover shows page 1 alone, so opening asks for one page where later spreads ask for two.
    EXPECT_EQ(sent(), std::vector<Bytes>{pageRequest(1)});
    b->NextSpread();
    EXPECT_EQ(sent(), (std::vector<Bytes>{pageRequest(2), pageRequest(3)}));
    b->NextSpread();
    EXPECT_EQ(sent(), (std::vector<Bytes>{pageRequest(4), pageRequest(5)}));
    b->NextSpread();
    EXPECT_TRUE(sent().empty()) << "no spread after the last";
    EXPECT_EQ(b->spread, 4);
    b->PrevSpread();
    // Pages seen before are asked for again when they come back into view.
    EXPECT_EQ(sent(), (std::vector<Bytes>{pageRequest(2), pageRequest(3)}));
    b->HandleDoubleClick(PREV_X, CORNER_Y);
    EXPECT_EQ(b->spread, 0);
    EXPECT_EQ(sent(), std::vector<Bytes>{pageRequest(1)});
    b->HandleDoubleClick(NEXT_X, CORNER_Y);
    // The last spread is the page count rounded down to an even number: 4 for 5 pages, 0 for 1
    // page and 4 for 4 pages.
    EXPECT_EQ(b->spread, 4);
    EXPECT_EQ(sent(), (std::vector<Bytes>{pageRequest(4), pageRequest(5)}));
    b->Close();
    EXPECT_TRUE(sent().empty()) << "a book that is not writable sends no changes";

    CBookGump* one = open(0, 0, 1);
    EXPECT_EQ(sent(), std::vector<Bytes>{pageRequest(1)});
    // The only spread is also the last, so the double click stays where it is but still asks for
    // the page again.
    one->HandleDoubleClick(NEXT_X, CORNER_Y);
    EXPECT_EQ(one->spread, 0);
    EXPECT_EQ(sent(), std::vector<Bytes>{pageRequest(1)}) << "only page 1";

    // A writable book of an even page count ends on a spread of one page.
    one->Close();
    CBookGump* even = open(1, 0, 4);
    even->HandleDoubleClick(NEXT_X, CORNER_Y);
    EXPECT_EQ(even->spread, 4);
    EXPECT_TRUE(sent().empty());
}

TEST_F(BookGumpTest, ClickTimingOnTheManualClock) {
    // Nine pages make 8 the last spread, far enough from spread 2 to tell a jump from a single
    // turn.
    CBookGump* b = open(0, 0, 9);
    const uint32_t wait = kvp::backend().clock().doubleClickTimeMs();
    sent();

    click(b, NEXT_X, CORNER_Y);
    EXPECT_EQ(b->spread, 0) << "a click waits for the double-click time";
    advance(wait);
    b->HandleMouseIdle();
    // The comparison is strict: a click exactly as old as the double-click time still waits, and
    // one millisecond more lets it through.
    EXPECT_EQ(b->spread, 0) << "not yet past the time";
    advance(1);
    b->HandleMouseIdle();
    EXPECT_EQ(b->spread, 2) << "the corner click turns";

    // A double click goes to the last spread, and no single click follows it.
    click(b, NEXT_X, CORNER_Y);
    // No time passes between the two clicks, so the second makes a double click and the jump
    // happens without any wait.
    click(b, NEXT_X, CORNER_Y);
    EXPECT_EQ(b->spread, 8);
    advance(wait + 1);
    b->HandleMouseIdle();
    // A first click left pending would show up here as another action after the time has passed.
    EXPECT_EQ(b->spread, 8);
    click(b, PREV_X, CORNER_Y);
    click(b, PREV_X, CORNER_Y);
    EXPECT_EQ(b->spread, 0) << "the top-left double click goes to the cover";

    // A press held past the time clicks nothing, and the book follows the held mouse.
    advance(wait + 1);
    b->HandleMouseIdle();
    // A known position makes the result of the drag easy to work out.
    b->x = 100;
    b->y = 100;
    b->HandleLButtonDown(NEXT_X, CORNER_Y);
    advance(wait + 1);
    // This idle call finds the button still down after the double-click time and marks the press
    // as held, which lets the drag move the book and stops the release from counting as a click.
    b->HandleMouseIdle();
    EXPECT_EQ(b->heldPastDoubleClick, 1);
    // The mouse is 30 left of and 20 below the point of the press, so the book goes from (100,100)
    // to (70,120).
    b->HandleMouseDrag(NEXT_X - 30, CORNER_Y + 20);
    EXPECT_EQ(b->x, 70);
    EXPECT_EQ(b->y, 120);
    b->HandleLButtonUp(NEXT_X, CORNER_Y);
    b->HandleMouseIdle();
    EXPECT_EQ(b->spread, 0) << "the held press turned nothing";
    // Both marks are back at zero after the release, so the next press starts afresh.
    EXPECT_EQ(b->clickState, 0);
    EXPECT_EQ(b->heldPastDoubleClick, 0);

    // The right button closes the book with its sound.
    g_sounds.clear();
    b->HandleRButtonUp(50, 50);
    EXPECT_FALSE(b->IsOpen());
    EXPECT_EQ(g_sounds, std::vector<int>{0x55});
    EXPECT_EQ(FindOpenBook(book), nullptr);
}

TEST_F(BookGumpTest, OnlyAWritableAndEditableBookHearsKeys) {
    struct Row {
        int32_t writable, editable;
        bool hears;
    } rows[] = {{1, 1, true}, {1, 0, false}, {0, 1, false}, {0, 0, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.writable) + "," + std::to_string(r.editable));
        CBookGump* b = open(r.writable, r.editable, 3);
        click(b, RIGHT_X, lineY(0));
        EXPECT_EQ(b->HasKeyboard(), r.hears);
        // The key is given directly, without focus, so the book itself has to refuse it when
        // either flag is off.
        b->HandleKey('a');
        EXPECT_EQ(b->text.LineCount(1), r.hears ? 1 : 0);
        EXPECT_EQ(b->titleEntry()->readOnly, r.hears ? 0 : 1);
        EXPECT_EQ(b->authorEntry()->readOnly, r.hears ? 0 : 1);
        b->Close();
        sent();
    }
}

TEST_F(BookGumpTest, TheTitleHoldsFiftyNineCharactersAndTheAuthorTwentyNine) {
    CBookGump* b = open(1, 1, 2);
    EXPECT_EQ(b->titleEntry()->maximum, 59);
    EXPECT_EQ(b->authorEntry()->maximum, 29);
    CGumpManager::SetInputFocus(b->authorEntry());
    // "Ann" already takes 3 of the 29 places, so 26 of the 40 letters go in and the other 14 are
    // dropped.
    type(b->authorEntry(), std::string(40, 'w'));
    EXPECT_EQ(b->authorEntry()->TextLength(), 29);
    CGumpManager::SetInputFocus(b->titleEntry());
    b->titleEntry()->SetText("");
    // Every eighth key is a blank, which breaks the text into words of seven letters. The check
    // after it is an upper bound only.
    for (int i = 0; i < 70; ++i) b->titleEntry()->HandleKey(i % 8 == 7 ? ' ' : 'i');
    EXPECT_LE(b->titleEntry()->TextLength(), 59);
    b->NextSpread();
    const std::vector<Bytes> out = sent();
    // One packet, the header: page 1 was not touched, so the turn sends no text for it.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0][0], 0x93);
    EXPECT_EQ(std::string(b->author), "Ann" + std::string(26, 'w'));
    EXPECT_FALSE(b->titleEntry()->visible) << "the fields show on the cover only";
    b->PrevSpread();
    EXPECT_TRUE(b->titleEntry()->visible);
}

// The pixels of the book as the screen shows it.
struct Screen {
    std::vector<uint16_t> pixels;
    // Rows are 640 pixels wide, and a point outside the screen is not checked for.
    uint16_t at(int32_t x, int32_t y) const { return pixels[size_t(y) * 640 + size_t(x)]; }
    // The pixels in a rectangle (right and bottom excluded) that are ink.
    int ink(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t background) const {
        int n = 0;
        for (int32_t y = y1; y < y2; ++y)
            for (int32_t x = x1; x < x2; ++x) n += at(x, y) != background;
        return n;
    }
};

Screen drawScreen(const char* png) {
    uint16_t* screen = BackBuffer::pixels();
    std::fill(screen, screen + BackBuffer::size(), uint16_t(0));
    CGumpManager::DrawAllGumps(KVRect{0, 0, 640, 480}, 0);
    kvtest::writeReviewPng555(png, screen, 640, 480, 640);
    // The copy is made before the second DrawAllGumps call, so the checks see what the first call
    // drew.
    Screen shot{std::vector<uint16_t>(screen, screen + 640 * 480)};
    CGumpManager::DrawAllGumps(KVRect{}, 1);
    return shot;
}

TEST_F(BookGumpTest, TheCoverAndASpreadAsDrawn) {
    CBookGump* b = open(1, 1, 4);
    // One pixel of bare book art stands for the whole background in the ink counts. It must not be
    // 0, the colour the screen is cleared to, or a book that was not drawn would pass for blank
    // paper.
    const uint16_t paper = GetGumpArtPixel(CBookGump::BOOK_ART, 200, 220);
    ASSERT_NE(paper, 0);
    {
        const Screen s = drawScreen("book_cover.png");
        // Five solid letters of 6 by 10 pixels make 300 pixels of ink, so a missing or shifted
        // letter changes the count.
        EXPECT_EQ(s.ink(78, 32, 78 + 5 * GLYPH_W, 32 + GLYPH_H, paper), 5 * GLYPH_W * GLYPH_H) << "TITLE";
        EXPECT_EQ(s.ink(88, 132, 88 + 2 * GLYPH_W, 132 + GLYPH_H, paper), 2 * GLYPH_W * GLYPH_H) << "by";
        EXPECT_GT(s.ink(38, 62, 38 + 157, 62 + 2 * GLYPH_H + 8, paper), 0) << "the title field";
        EXPECT_GT(s.ink(38, 156, 38 + 157, 156 + GLYPH_H + 4, paper), 0) << "the author field";
        EXPECT_EQ(s.ink(224, 32, 380, 200, paper), 0) << "page 1 is empty";
        // The number is looked for in a strip 12 pixels wide around x 302, so only its presence is
        // checked and not its exact place.
        EXPECT_GT(s.ink(302 - GLYPH_W, 202, 302 + GLYPH_W, 202 + GLYPH_H, paper), 0) << "page number 1";
        EXPECT_EQ(s.ink(0, 0, CORNER, CORNER, paper), 0) << "no previous corner on the cover";
        // The next corner sits flush with the book's right edge: pixel 409 of the book is pixel 23
        // of the corner art.
        EXPECT_EQ(s.at(BOOK_W - 1, 0), GetGumpArtPixel(CBookGump::NEXT_CORNER_ART, CORNER - 1, 0));
    }
    b->NextSpread();
    click(b, LEFT_X, lineY(0));
    type(b, "abc");
    b->HandleKey(13);
    type(b, "de");
    const Screen s = drawScreen("book_spread.png");
    EXPECT_EQ(s.ink(38, 32, 38 + 3 * GLYPH_W, 32 + GLYPH_H, paper), 3 * GLYPH_W * GLYPH_H) << "line 0";
    EXPECT_EQ(s.ink(38, 42, 38 + 2 * GLYPH_W, 42 + GLYPH_H, paper), 2 * GLYPH_W * GLYPH_H) << "line 1";
    // The caret stands after "de", 4 pixels below the line's text.
    EXPECT_EQ(s.ink(38 + 2 * GLYPH_W, 42 + 4, 38 + 3 * GLYPH_W, 42 + 4 + GLYPH_H, paper), GLYPH_W * GLYPH_H);
    // The top four rows of the cell stay bare, which shows that the caret is set lower than the
    // text beside it.
    EXPECT_EQ(s.ink(38 + 2 * GLYPH_W, 42, 38 + 3 * GLYPH_W, 42 + 4, paper), 0) << "not higher";
    EXPECT_GT(s.ink(116 - GLYPH_W, 202, 116 + GLYPH_W, 202 + GLYPH_H, paper), 0) << "page number 2";
    EXPECT_GT(s.ink(302 - GLYPH_W, 202, 302 + GLYPH_W, 202 + GLYPH_H, paper), 0) << "page number 3";
    EXPECT_EQ(s.ink(78, 32, 78 + 5 * GLYPH_W, 32 + GLYPH_H, paper), 0) << "no TITLE";
    EXPECT_EQ(s.at(0, 0), GetGumpArtPixel(CBookGump::PREVIOUS_CORNER_ART, 0, 0)) << "the previous corner";
    EXPECT_EQ(s.ink(38, 62, 38 + 157, 62 + 20, paper), 0) << "the title field is hidden";

    // The book draws itself again when it loses the keyboard: the caret goes.
    CGumpManager::ReleaseInputFocus();
    const Screen after = drawScreen("book_spread_without_keyboard.png");
    // The same cell that held 60 pixels of caret is bare paper again.
    EXPECT_EQ(after.ink(38 + 2 * GLYPH_W, 42 + 4, 38 + 3 * GLYPH_W, 42 + 4 + GLYPH_H, paper), 0);
    EXPECT_EQ(after.ink(38, 42, 38 + 2 * GLYPH_W, 42 + GLYPH_H, paper), 2 * GLYPH_W * GLYPH_H) << "the text stays";
}

TEST_F(BookGumpTest, AFontWithoutHeightPutsTheCaretOnLineZero) {
    std::vector<kvtest::FontPatchGlyph> flat(224);
    // Only the width is set, so the height stays at zero and the font has no line height.
    for (auto& g : flat) g.width = GLYPH_W;
    kvtest::FontsMulWriter w;
    w.setFont(CBookGump::PAGE_FONT, flat);
    const std::string bytes = w.bytes();
    // This load takes the place of the fonts from SetUp and has to come before the book is opened,
    // so that the book measures with the flat font.
    FontManager::LoadFontsFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    CBookGump* b = open(1, 1, 2);
    ASSERT_EQ(b->text.measure().lineHeight, 0);
    // A click this low would normally be turned into a line by dividing by the line height, which
    // is zero here.
    b->HandleLButtonDown(RIGHT_X, 200);
    EXPECT_TRUE(b->HasKeyboard());
    EXPECT_EQ(b->text.caret.line, 0);
}

}  // namespace
