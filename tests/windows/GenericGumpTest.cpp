// The server-described window on the real gump and mouse managers: the layout parser (keywords,
// blocks, numbers, strings, pages, groups and the depth cap), the input through the mouse
// manager on the manual clock, the reply's bytes and its cap, and the drawn frame in 5-5-5
// and 5-6-5 (PNG under the work folder).
#include "windows/GenericGump.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "app/DefTables.h"
#include "app/hue.h"
#include "app/multcli.h"
#include "gumps/HTMLBox.h"
#include "gumps/UnicodeFonts.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "platform/Headless.h"
#include "support/ArtWriter.h"
#include "support/DefFileWriter.h"
#include "support/EnvScope.h"
#include "support/GumpArtWriter.h"
#include "support/GumpFixture.h"
#include "support/ReviewPng.h"
#include "support/ShardCodec.h"
#include "support/TempDir.h"
#include "src/LanguageManager.h"
#include "world/GraphicManager.h"

namespace {

using shard::Bytes;
using shard::PacketWriter;

// The layout strings in the tests spell these art ids out as plain numbers, so changing one here
// means changing the layouts too. FRAME is the first of nine consecutive pictures that a resizepic
// is built from; UP/DOWN, OFF/ON and R_OFF/R_ON are the two states of a button, a checkbox and a
// radio.
constexpr int PIC = 100, FRAME = 2600, UP = 1150, DOWN = 1151, OFF = 210, ON = 211, R_OFF = 208, R_ON = 209;
// Each picture is one solid colour, different from the others, so reading a single pixel tells
// which picture ended up on top there.
constexpr uint16_t PIC_C = 0x0111, FRAME_C = 0x0222, UP_C = 0x0333, DOWN_C = 0x0444, OFF_C = 0x0555, ON_C = 0x0666;
// Layouts name these in decimal: 3821, 3822 and 3823. CHAINED_TILE gets no art of its own; its
// art.def record leads to HUED_TILE.
constexpr int TILE = 0xEED, HUED_TILE = 0xEEE, CHAINED_TILE = 0xEEF;
// A tile hue counts from 1, so 7 is filled in at table index 6. TEXT_HUE below is used as the
// index itself, with no shift.
constexpr int TILE_HUE = 7;
// In 5-5-5, 0x4210 has 16 in each channel, a true grey, and 0x7C1F is full red and blue. A hued
// tile therefore cannot be mistaken for an unhued one.
constexpr uint16_t TILE_GREY = 0x4210, TILE_HUE_C = 0x7C1F;
constexpr int TEXT_HUE = 12;
constexpr uint16_t TEXT_C = 0x03E0;
// The window stands away from the screen's origin, so code that mixes screen and window
// coordinates misses its target by 100 and 50.
constexpr int32_t WX = 100, WY = 50;

// Art, fonts, hues, pixel format and connection are process-wide, so they are built for each test
// and taken down after it. Tests hold plain pointers to windows they do not delete, and read them
// after a close (IsOpen, currentPage), so closing must not free a window at once.
class GenericGumpTest : public ::testing::Test {
protected:
    // The order matters: the art is written before the world is opened over it, the fonts go into
    // the world's folder before they are loaded, and art.def is written before DefTables reads it.
    void SetUp() override {
        kvtest::DataSetWriter data;
        kvtest::IndexedFileWriter& gumps = data.pair("gumpidx.mul");
        kvtest::AddGumpArt(gumps, PIC, kvtest::GumpPicture(30, 20, PIC_C));
        for (int a = FRAME; a <= FRAME + 8; ++a) kvtest::AddGumpArt(gumps, a, kvtest::GumpPicture(8, 8, FRAME_C));
        kvtest::AddGumpArt(gumps, UP, kvtest::GumpPicture(20, 10, UP_C));
        kvtest::AddGumpArt(gumps, DOWN, kvtest::GumpPicture(20, 10, DOWN_C));
        for (int a : {OFF, R_OFF}) kvtest::AddGumpArt(gumps, a, kvtest::GumpPicture(12, 12, OFF_C));
        for (int a : {ON, R_ON}) kvtest::AddGumpArt(gumps, a, kvtest::GumpPicture(12, 12, ON_C));
        // The two tiles differ in size on purpose. A pixel 15 to the right of a tile's corner
        // exists in the 16 wide art but not in the 10 wide one, which shows whose art was drawn.
        kvtest::ArtPicture tile(10, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x) tile.set(x, y, TILE_GREY);
        kvtest::ArtPicture big(16, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 16; ++x) big.set(x, y, TILE_GREY);
        // Item art is stored 0x4000 past the tile number; the art.def records below use the same
        // offset.
        data.pair("artidx.mul").add(0x4000 + TILE, kvtest::encodeItemArt(tile));
        data.pair("artidx.mul").add(0x4000 + HUED_TILE, kvtest::encodeItemArt(big));
        world = kvtest::GumpWorld::over(data);
        // Only these characters have glyphs. "_" is needed for the entry's cursor and "." for the
        // end of a cropped text, while "#" is left out so that a test can type a character the
        // font lacks.
        ASSERT_TRUE(kvtest::WriteSolidUnicodeFonts(world->hd(), u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_. "));
        LoadUnicodeFont();
        ASSERT_TRUE(UnicodeFontsLoaded());
        // The first record gives HUED_TILE hue 7 and no replacement art. The second sends
        // CHAINED_TILE to HUED_TILE with hue 0, so drawing 3823 must follow both records: the art
        // of 3822, in hue 7.
        ASSERT_TRUE(kvtest::WriteDefFolder(
            defs.path(), {{"art.def", kvtest::DefFileText({
                                          kvtest::DefRecordLine({0x4000 + HUED_TILE, {}, TILE_HUE, ""}),
                                          kvtest::DefRecordLine({0x4000 + CHAINED_TILE, {0x4000 + HUED_TILE}, 0, ""}),
                                      })}}));
        ASSERT_TRUE(DefTables::LoadFromFolder(defs.path()));
        // All 32 shades of a hue get the same colour, so the expected pixel does not depend on
        // which shade the drawing code picks. Entry 0 gets a colour of its own, to recognise the
        // fallback for a hue outside the table.
        for (int i = 0; i < 32; ++i) {
            HueManager::Table()[TEXT_HUE].colors[i] = TEXT_C;
            HueManager::Table()[TILE_HUE - 1].colors[i] = TILE_HUE_C;
            HueManager::Table()[0].colors[i] = 0x0C63;
        }
        GraphicManager::setUse565(false);
        // The global is a plain owning pointer, deleted in TearDown. A test that sets it to null
        // must put the same object back before it ends, or the object leaks.
        CApp::gameConnection = new CClientSock;
    }
    // The windows go first, while the tables, fonts and connection they were working with still
    // exist; the world they were drawn from goes last.
    void TearDown() override {
        GraphicManager::setUse565(false);
        CGumpManager::shutdown();
        DefTables::shutdown();
        UnloadUnicodeFonts();
        delete CApp::gameConnection;
        CApp::gameConnection = nullptr;
        world.reset();
    }

    // The default serial and type are the first two fields of the expected replies. The layout is
    // passed as a C string, so it ends at its first zero character. The returned window is already
    // known to the managers: a test can click on it straight away.
    static GenericGump* open(const std::string& layout, const std::vector<std::u16string>& strings = {},
                             uint32_t serial = 0x40000010, int32_t type = 0x77) {
        return new GenericGump(WX, WY, layout.c_str(), strings, serial, type);
    }
    // Takes the packets out of the connection's own buffer, so each call returns just what was
    // sent since the call before. It dereferences gameConnection, which must not be null here.
    static std::vector<Bytes> sent() {
        std::vector<uint8_t>& b = CApp::gameConnection->sendBuffer;
        std::vector<Bytes> out = shard::splitPackets(b);
        b.clear();
        return out;
    }
    // The input, in screen coordinates, as the window messages and the frame give it.
    static void down(int x, int y) { MouseManager::OnLButtonDown(WX + x, WY + y); }
    static void up(int x, int y) { MouseManager::OnLButtonUp(WX + x, WY + y); }
    // The 50 ms between press and release pass on the manual clock, without a real wait.
    static void click(int x, int y) {
        down(x, y);
        kvp::headless::advance(50);
        up(x, y);
    }
    static void rightClick(int x, int y) {
        MouseManager::OnRButtonDown(WX + x, WY + y);
        MouseManager::OnRButtonUp(WX + x, WY + y);
    }
    // The move is followed by one Update with the clock 20 ms further on, as a frame would do, so
    // that a drag takes effect before the test looks at the window's place.
    static void dragTo(int x, int y) {
        MouseManager::OnMouseMove(WX + x, WY + y);
        kvp::headless::advance(20);
        MouseManager::Update();
    }
    // Takes window coordinates and does no range check: x and y must lie inside the frame. Rows
    // are packed, so pixel (x, y) is at y * width + x. The value is in the current pixel format,
    // 5-5-5 or 5-6-5.
    static uint16_t pixel(GenericGump* g, int x, int y) {
        Bitmap16* f = g->frame(0);
        return f->data()[size_t(y) * f->width + size_t(x)];
    }

    std::unique_ptr<kvtest::GumpWorld> world;
    kvtest::TempDir defs;
};

// The tree as text: kind, page and place of each element, a group's children in brackets.
std::string describe(const GenericGumpElement* e) {
    // Example: "0p0g1[1p0@0,0]" is a group (kind 0) on page 0 with number 1, holding a picture
    // (kind 1) on page 0 at 0,0. Siblings come out in list order, separated by a blank.
    std::string out;
    for (; e; e = e->nextSibling) {
        if (!out.empty()) out += ' ';
        out += std::to_string(e->kind) + "p" + std::to_string(e->page);
        if (e->kind != GenericGumpElement::GROUP) out += "@" + std::to_string(e->x) + "," + std::to_string(e->y);
        else out += "g" + std::to_string(e->groupNumber);
        // An element with an empty text prints '' and one without a text prints nothing, so the
        // two can be told apart. The copy narrows each character to a char, which is enough for
        // the ASCII strings used here.
        if (e->hasText) out += "'" + std::string(e->text.begin(), e->text.end()) + "'";
        // The recursion goes one level deeper for each nested group, so its depth is limited by
        // the parser's own cap on groups.
        if (e->kind == GenericGumpElement::GROUP) out += "[" + describe(e->firstChild) + "]";
    }
    return out;
}

TEST_F(GenericGumpTest, TheParserReadsKeywordsBlocksNumbersStringsPagesAndGroups) {
    // The limit counts what stands between the braces. "gumppic 1 2 100" is 15 characters, so 1008
    // blanks make 1023, which is still read, and 1018 make 1033, which is dropped.
    const std::string longBlock = "{gumppic 1 2 100" + std::string(1008, ' ') + "}";
    const std::string tooLong = "{gumppic 1 2 100" + std::string(1018, ' ') + "}";
    struct Case {
        const char* what;
        std::string layout;
        std::string tree;
    };
    // Each layout is opened with the strings "a" and "b". Index 1 gives 'b', while 2 and -1 are
    // out of range and give an empty text instead of dropping the element. A dropped block does
    // not stop the parser: the next one is still read. {group 0} leaves an empty element numbered
    // 0 inside the group it ends, and what follows goes to the top level.
    const std::vector<Case> cases = {
        {"one picture, no page: page 0", "{gumppic 1 2 100}", "1p0@1,2"},
        {"capitals, blanks around the block", "{ \t GumpPic 1 2 100 \r\n}", "1p0@1,2"},
        {"a tab after the keyword", "{gumppic\t1 2 100}", ""},
        {"text outside braces", "junk {gumppic 1 2 100} more } {", "1p0@1,2"},
        {"an unknown keyword", "{picture 1 2 100}{gumppic 3 4 100}", "1p0@3,4"},
        {"a short block", "{gumppic 1 2}{text 0 0 0}", ""},
        {"extra numbers are left", "{gumppic 1 2 100 5 6}", "1p0@1,2"},
        {"a block of 1023 characters", longBlock, "1p0@1,2"},
        {"a block of 1033 characters", tooLong + "{gumppic 5 5 100}", "1p0@5,5"},
        {"strings by index, bad ones empty", "{text 0 0 0 1}{text 0 0 0 2}{text 0 0 0 -1}", "4p0@0,0'b' 4p0@0,0'' 4p0@0,0''"},
        {"pages", "{gumppic 0 0 100}{page 2}{gumppic 1 1 100}{page 0}{gumppic 2 2 100}", "1p0@0,0 1p2@1,1 1p0@2,2"},
        {"numbers saturate", "{gumppic 99999999999 -99999999999 100}",
         "1p0@" + std::to_string(INT_MAX) + "," + std::to_string(INT_MIN)},
        {"group 2 inside group 1", "{group 1}{gumppic 0 0 100}{group 2}{gumppic 1 1 100}",
         "0p0g1[1p0@0,0 0p0g2[1p0@1,1]]"},
        {"group 0 ends grouping", "{group 1}{gumppic 0 0 100}{group 0}{gumppic 1 1 100}",
         "0p0g1[1p0@0,0 0p0g0[]] 1p0@1,1"},
        {"a group on its page", "{page 3}{group 4}{text 0 0 0 0}", "0p3g4[4p3@0,0'a']"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GenericGump* g = open(c.layout, {u"a", u"b"});
        EXPECT_EQ(describe(g->elements), c.tree);
        // Page 1 is current even when the layout has no {page} at all; elements before the first
        // {page} are on page 0, not 1.
        EXPECT_EQ(g->currentPage, 1) << "the window starts on page 1";
        g->Close();
    }
}

TEST_F(GenericGumpTest, GroupsNestAtMostSixtyFourDeepAndMissingGroupsDropTheirElements) {
    std::string layout;
    // Each {group} opens inside the one before it, so this asks for a chain 70 deep.
    for (int n = 1; n <= 70; ++n) layout += "{group " + std::to_string(n) + "}";
    layout += "{gumppic 0 0 100}{group 0}{gumppic 5 5 100}";
    GenericGump* g = open(layout);
    int depth = 0;
    const GenericGumpElement* deepest = nullptr;
    // Each group in the chain is the first child of the one above, so following firstChild alone
    // counts the depth.
    for (const GenericGumpElement* e = g->elements; e && e->kind == GenericGumpElement::GROUP; e = e->firstChild) {
        ++depth;
        deepest = e;
    }
    EXPECT_EQ(depth, GenericGump::MAX_GROUP_DEPTH);
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ(deepest->groupNumber, 64);
    EXPECT_EQ(deepest->firstChild, nullptr) << "the picture of group 70 has no group: dropped";
    // Group 0 after the cap: the next picture goes to the top level.
    EXPECT_EQ(describe(g->elements->nextSibling), "1p0@5,5");
    // The Add methods can return null when the group number, here 99, is not in the window; a
    // caller has to allow for that.
    EXPECT_EQ(g->AddGumpPic(0, 0, PIC, 0, 99), nullptr) << "an element of a missing group is dropped";
    // Drawing and replying both go through the whole tree. Here they only have to get through the
    // deepest one the parser allows; their results are not looked at.
    g->Render();
    g->BuildReply(0);
    g->Close();
}

TEST_F(GenericGumpTest, APageButtonInAGroupTurnsOnlyThatGroup) {
    // Group 2 lies inside group 1 and has pages of its own. The button's last three numbers are
    // its reply flag, page and id: 0 2 9 sends nothing and turns to page 2. The checkbox is 12
    // wide at x 40, so the point 45,5 hits it only once page 2 shows.
    GenericGump* g = open("{group 1}{group 2}{page 1}{button 0 0 1150 1151 0 2 9}{page 2}{checkbox 40 0 210 211 0 5}");
    EXPECT_TRUE(g->IsPointInside(5, 5));
    EXPECT_FALSE(g->IsPointInside(45, 5)) << "the checkbox is on group 2's page 2";
    click(5, 5);
    const GenericGumpElement* two = g->elements->firstChild;
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->currentPage, 2);
    EXPECT_EQ(g->elements->currentPage, 1);
    EXPECT_EQ(g->currentPage, 1) << "the window's page stays";
    EXPECT_TRUE(g->IsPointInside(45, 5));
    EXPECT_FALSE(g->IsPointInside(5, 5));
    EXPECT_TRUE(sent().empty());
}

// Page buttons at the same place on two pages: each click turns the window once.
TEST_F(GenericGumpTest, APageButtonTurnsOnceThoughTheNewPageHasAButtonInItsPlace) {
    // If the new page's button also took part in the same click, it would turn back at once and
    // the page would read 1 after the first click instead of 2.
    GenericGump* g = open("{page 1}{button 0 0 1150 1151 0 2 0}{page 2}{button 0 0 1150 1151 0 1 0}");
    click(5, 5);
    EXPECT_EQ(g->currentPage, 2);
    click(5, 5);
    EXPECT_EQ(g->currentPage, 1);
}

TEST_F(GenericGumpTest, RadiosAreExclusiveWithinTheirListOnly) {
    // The last two numbers of a radio or checkbox are its starting state and its id. Radios 1 and
    // 2 are in the window's own list, 3 and 4 in group 3, so checking 2 may clear 1 but not 3.
    GenericGump* g = open(
        "{radio 0 0 208 209 1 1}{radio 20 0 208 209 0 2}{group 3}{radio 0 20 208 209 1 3}{radio 20 20 208 209 0 4}"
        "{checkbox 40 20 210 211 0 6}");
    click(25, 5);
    click(45, 25);
    ASSERT_TRUE(g->IsOpen());
    // After the packet id and length come serial, type, button, the count of checked ids, the ids
    // in layout order, and the count of texts. BuildReply neither sends nor closes, so the test
    // can go on clicking the same window.
    EXPECT_EQ(g->BuildReply(1), PacketWriter(0xB1).u32(0x40000010).u32(0x77).u32(1).u32(3).u32(2).u32(3).u32(6).u32(0).finish())
        << "radio 2 took 1's check, 3 kept its own, the box is ticked";
    click(45, 25);
    EXPECT_EQ(g->BuildReply(1), PacketWriter(0xB1).u32(0x40000010).u32(0x77).u32(1).u32(2).u32(2).u32(3).u32(0).finish());
}

TEST_F(GenericGumpTest, ButtonsFireOnPressAndReleaseOverThemAndReplyBeforeTurning) {
    // The second button has both a reply flag and a page. Replying wins: the window closes with id
    // 7 and does not turn to page 2.
    GenericGump* g = open("{button 0 0 1150 1151 0 2 8}{button 30 0 1150 1151 1 2 7}{page 2}{gumppic 0 30 100}");
    down(5, 5);
    EXPECT_EQ(pixel(g, 5, 5), DOWN_C) << "held";
    // The point 60,60 is outside the 50 by 10 window, so the release reaches the button only
    // through the mouse capture. The button must go back to its released picture without firing.
    up(60, 60);
    EXPECT_EQ(pixel(g, 5, 5), UP_C) << "released outside: drawn released";
    EXPECT_EQ(g->currentPage, 1);
    EXPECT_TRUE(sent().empty());
    click(35, 5);
    EXPECT_FALSE(g->IsOpen()) << "a reply-and-page button replies and closes";
    EXPECT_EQ(g->currentPage, 1);
    EXPECT_EQ(sent(), std::vector<Bytes>{PacketWriter(0xB1).u32(0x40000010).u32(0x77).u32(7).u32(0).u32(0).finish()});
    // A capture kept after the close would leave the mouse manager pointing at a window that is
    // gone from the screen.
    EXPECT_EQ(MouseManager::GetCapture(), nullptr);
}

TEST_F(GenericGumpTest, DraggingMovesTheWindowFromAPictureButNotFromABoxOrWithNoMove) {
    struct Case {
        const char* what;
        std::string layout;
        int32_t x, y;
        bool moves;
    };
    const std::vector<Case> cases = {
        {"from a picture", "{gumppic 0 0 100}{checkbox 40 0 210 211 0 1}", 5, 5, true},
        {"from a checkbox", "{gumppic 0 0 100}{checkbox 40 0 210 211 0 1}", 45, 5, false},
        {"nomove", "{nomove}{gumppic 0 0 100}", 5, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GenericGump* g = open(c.layout);
        down(c.x, c.y);
        dragTo(c.x + 30, c.y + 20);
        EXPECT_EQ(g->x, c.moves ? WX + 30 : WX);
        EXPECT_EQ(g->y, c.moves ? WY + 20 : WY);
        // The window may have moved, so the release is worked out from its present place and not
        // through up(), which counts from WX and WY.
        MouseManager::OnLButtonUp(g->x + c.x, g->y + c.y);
        g->Close();
    }
}

TEST_F(GenericGumpTest, TheRightButtonClosesWithButtonZeroUnlessNoClose) {
    GenericGump* kept = open("{noclose}{gumppic 0 0 100}");
    rightClick(5, 5);
    EXPECT_TRUE(kept->IsOpen());
    EXPECT_TRUE(sent().empty());
    kept->Close();
    // The entry's last three numbers are hue, id and string index: hue 0, id 5, string 0. In the
    // reply a text is its id and its length in characters, 16 bits each, and then UTF-16 with the
    // high byte first.
    GenericGump* g = open("{gumppic 0 0 100}{checkbox 40 0 210 211 1 21}{textentry 0 30 100 20 0 5 0}", {u"Hi"});
    rightClick(5, 5);
    EXPECT_FALSE(g->IsOpen());
    EXPECT_EQ(sent(), std::vector<Bytes>{PacketWriter(0xB1)
                                             .u32(0x40000010)
                                             .u32(0x77)
                                             .u32(0)
                                             .u32(1)
                                             .u32(21)
                                             .u32(1)
                                             .u16(5)
                                             .u16(2)
                                             .utf16be(u"Hi")
                                             .finish()});
}

TEST_F(GenericGumpTest, EntriesHold239CharactersAndEnterOrEscapeReleaseTheKeyboard) {
    for (int endKey : {13, 27}) {
        SCOPED_TRACE(endKey);
        GenericGump* g = open("{textentry 0 0 200 20 12 5 0}", {u"ab"});
        const int32_t before = g->width;
        click(5, 5);
        ASSERT_TRUE(CGumpManager::inputFocusGump.is(g));
        ASSERT_NE(g->focusedEntry, nullptr);
        EXPECT_EQ(g->focusedEntry->state, 1);
        // None of these keys may add a character: backspace (8) on an already empty text and tab
        // (9) are harmless, and "#" is refused because the font cannot draw it. After all six, the
        // starting "ab" is gone.
        g->HandleKey(8);
        g->HandleKey(0xE02E);
        g->HandleKey(8);
        g->HandleKey(0xE025);
        g->HandleKey(9);
        g->HandleKey('#');  // no glyph
        EXPECT_EQ(g->elements->text, u"");
        // 250 letters are typed and 239 stay; the rest are ignored, without an error and without
        // pushing out earlier ones.
        for (int i = 0; i < 250; ++i) g->HandleKey('a' + i % 26);
        EXPECT_EQ(g->elements->text.size(), 239u);
        // The end key gives up the keyboard focus in both places, the manager's and the window's,
        // so later keys no longer reach the entry.
        g->HandleKey(endKey);
        EXPECT_FALSE(CGumpManager::inputFocusGump);
        EXPECT_EQ(g->focusedEntry, nullptr);
        EXPECT_EQ(g->elements->state, 0) << "the \"_\" goes";
        EXPECT_EQ(g->width, before) << "the box keeps its size";
        g->Close();
    }
}

TEST_F(GenericGumpTest, TheReplyListsEveryBoxAndEntryAndCutsLongTexts) {
    const std::u16string server(300, u'x');
    // Everything except the button is on page 3, which is not shown when the reply is made. Box 44
    // and entry 9 must be in the reply all the same; box 45 is unchecked and stays out.
    GenericGump* g = open("{page 1}{button 0 0 1150 1151 1 0 3}{page 3}{checkbox 0 0 210 211 1 44}"
                          "{group 2}{textentry 0 0 100 20 0 9 0}{checkbox 0 0 210 211 0 45}",
                          {server});
    // The path goes button, checkbox, group 2, and then that group's first child, the entry. The
    // server's text is kept at its full 300 characters; only the reply cuts it to 239.
    EXPECT_EQ(g->elements->nextSibling->nextSibling->firstChild->text.size(), 300u) << "shown whole";
    click(5, 5);
    EXPECT_EQ(sent(), std::vector<Bytes>{PacketWriter(0xB1)
                                             .u32(0x40000010)
                                             .u32(0x77)
                                             .u32(3)
                                             .u32(1)
                                             .u32(44)
                                             .u32(1)
                                             .u16(9)
                                             .u16(239)
                                             .utf16be(server.substr(0, 239))
                                             .finish()});
    // Serial 0, and no connection: the window closes, nothing is sent.
    GenericGump* quiet = open("{button 0 0 1150 1151 1 0 3}", {}, 0);
    click(5, 5);
    EXPECT_FALSE(quiet->IsOpen());
    EXPECT_TRUE(sent().empty());
    // The connection is kept aside and put back before the last sent(), which reads it, and so
    // that TearDown can delete it.
    CClientSock* connection = CApp::gameConnection;
    CApp::gameConnection = nullptr;
    GenericGump* alone = open("{button 0 0 1150 1151 1 0 3}");
    click(5, 5);
    EXPECT_FALSE(alone->IsOpen());
    CApp::gameConnection = connection;
    EXPECT_TRUE(sent().empty());
}

TEST_F(GenericGumpTest, CloseWithButtonClosesEachWindowOfThatTypeOnly) {
    GenericGump* a = open("", {}, 1, 5);
    GenericGump* b = open("", {}, 2, 5);
    GenericGump* c = open("", {}, 3, 6);
    // The arguments are the window type and the button to report.
    CGumpManager::CloseGenericGump(5, 4);
    EXPECT_FALSE(a->IsOpen());
    EXPECT_FALSE(b->IsOpen());
    EXPECT_TRUE(c->IsOpen());
    // The newest window is closed first, so serial 2 replies before serial 1. A window without
    // elements still sends a full reply, with both counts zero.
    EXPECT_EQ(sent(), (std::vector<Bytes>{PacketWriter(0xB1).u32(2).u32(5).u32(4).u32(0).u32(0).finish(),
                                          PacketWriter(0xB1).u32(1).u32(5).u32(4).u32(0).u32(0).finish()}));
}

TEST_F(GenericGumpTest, TheReplyNeverPassesItsBuffer) {
    std::string layout;
    // The 2000 checked boxes would need 8000 bytes for their ids alone, more than the reply's
    // buffer holds.
    for (int i = 0; i < 2000; ++i) layout += "{checkbox 0 0 210 211 1 " + std::to_string(i) + "}";
    layout += "{textentry 0 0 10 10 0 1 0}";
    GenericGump* g = open(layout, {u"abc"});
    const Bytes reply = g->BuildReply(0);
    ASSERT_GE(reply.size(), 23u);
    EXPECT_LE(reply.size(), GenericGump::REPLY_CAPACITY);
    // A reply without ids or texts is 23 bytes: 1 for the packet id, 2 for the length and five
    // 32-bit fields. The rest of the buffer is divided by 4, the size of one id.
    const size_t ids = (GenericGump::REPLY_CAPACITY - 23) / 4;
    EXPECT_EQ(reply.size(), 23 + 4 * ids);
    // The count of ids is at byte 15, after the id, length, serial, type and button (1 + 2 + 4 + 4
    // + 4). It must be the number written, not the number checked, or the receiver would read past
    // the ids.
    EXPECT_EQ((size_t(reply[15]) << 24) | (size_t(reply[16]) << 16) | (size_t(reply[17]) << 8) | reply[18], ids);
    EXPECT_EQ((size_t(reply[1]) << 8) | reply[2], reply.size());
    // The count of texts follows the last id. At most 3 bytes are left over, while "abc" needs 4
    // for its id and length and 6 for its characters, so the count stays 0.
    const size_t t = 19 + 4 * ids;
    EXPECT_EQ(reply[t] | reply[t + 1] | reply[t + 2] | reply[t + 3], 0) << "the entry that does not fit is left out";
    g->SendReply(0);
    EXPECT_EQ(sent(), std::vector<Bytes>{reply});
}

TEST_F(GenericGumpTest, TheFrameIsAsLargeAsItsReachAndCutAtItsLimits) {
    GenericGump* g = open("{gumppic 10 20 100}{page 2}{gumppic 500 500 100}");
    // The picture is 30 by 20 at 10,20, so it reaches to 40 in both directions.
    EXPECT_EQ(g->width, 40) << "pages not shown do not count";
    EXPECT_EQ(g->height, 40);
    g->Close();
    // Places and sizes at the ends of the int range must not overflow when they are added:
    // 2147483647 + 2147483647 has to end at MAX_FRAME, not turn negative.
    g = open("{croppedtext 2147483647 5 2147483647 9 0 0}{gumppic -10 -10 100}{resizepic 0 0 2600 1000 1000}"
             "{resizepic 0 0 2600 5000 5000}{tilepic -2147483648 0 3821}",
             {u"abc"});
    EXPECT_EQ(g->width, GenericGump::MAX_FRAME);
    EXPECT_EQ(g->height, GenericGump::MAX_FRAME);
    // The picture covers 0 to 19 across and 0 to 9 down after the cut. The 1000 by 1000 frame
    // comes later in the layout and would hide it, but at 1,000,000 pixels it is over the limit.
    EXPECT_EQ(pixel(g, 0, 0), PIC_C) << "the picture at a negative place is cut at the frame's edge";
    EXPECT_EQ(pixel(g, 500, 500), 0) << "a frame over 959,998 pixels is not drawn";
    g->Close();
    g = open("{resizepic 0 0 2600 40 30}{text 0 40 40000 0}", {u"ab"});
    EXPECT_EQ(pixel(g, 20, 15), FRAME_C);
    EXPECT_EQ(pixel(g, 2, 41 + 6), 0x0C63) << "a hue past the table uses entry 0";
}

TEST_F(GenericGumpTest, EveryKindDrawsInBothPixelFormats) {
    const std::string layout =
        "{resizepic 0 0 2600 200 120}{gumppic 10 10 100}{tilepic 50 10 3821}{tilepic 70 10 3823}"
        "{text 10 40 12 0}{croppedtext 10 60 40 18 12 1}{textentry 10 85 80 18 12 7 2}"
        "{button 120 10 1150 1151 0 2 5}{checkbox 150 10 210 211 1 1}{radio 150 30 208 209 0 2}"
        "{htmlgump 100 60 90 40 3 0 0}";
    const std::vector<std::u16string> strings = {u"Hail", u"abcdefghijklmnop", u"Aldo", u"<b>Welcome</b>"};
    for (bool use565 : {false, true}) {
        SCOPED_TRACE(use565);
        GraphicManager::setUse565(use565);
        // Expected colours are written in 5-5-5 and converted when the frame is 5-6-5. The
        // outline's value 1 is compared as it is in both formats.
        auto widen = [&](uint16_t c) { return use565 ? GraphicManager::Widen565(c) : c; };
        GenericGump* g = open(layout, strings);
        click(15, 90);  // the entry takes the keyboard
        // The button shown held (a press on the window would end the entry's editing).
        for (GenericGumpElement* e = g->elements; e; e = e->nextSibling)
            if (e->kind == GenericGumpElement::BUTTON) e->state = 1;
        // The state was set directly, past the window's own input handling, so the frame has to be
        // drawn again by hand.
        g->Render();
        EXPECT_EQ(g->width, 200);
        EXPECT_EQ(g->height, 120);
        EXPECT_EQ(pixel(g, 1, 1), widen(FRAME_C));
        EXPECT_EQ(pixel(g, 12, 12), widen(PIC_C));
        EXPECT_EQ(pixel(g, 52, 12), widen(TILE_GREY)) << "a tile without an art.def entry is drawn unhued";
        EXPECT_EQ(pixel(g, 72, 12), widen(TILE_HUE_C)) << "the entry's hue";
        // The tile is at x 70, so 85 is its sixteenth column, beyond the 10 pixels of the other
        // tile's art.
        EXPECT_EQ(pixel(g, 85, 12), widen(TILE_HUE_C)) << "the entry's art (16 wide)";
        EXPECT_EQ(pixel(g, 125, 15), widen(DOWN_C)) << "pressed";
        EXPECT_EQ(pixel(g, 155, 15), widen(ON_C)) << "checked at start";
        EXPECT_EQ(pixel(g, 155, 35), widen(OFF_C));
        // The text: glyph pixels in colour 30 of the hue, outlined with colour 1.
        int ink = 0, outline = 0;
        for (int y = 40; y < 60; ++y)
            for (int x = 10; x < 60; ++x) {
                ink += pixel(g, x, y) == widen(TEXT_C);
                outline += pixel(g, x, y) == 1;
            }
        EXPECT_GT(ink, 0);
        EXPECT_GT(outline, 0);
        // The cropped text ends in "..." inside its 42 pixels; the entry shows its "_".
        const GenericGumpElement* cropped = g->elements->nextSibling->nextSibling->nextSibling->nextSibling->nextSibling;
        ASSERT_EQ(cropped->kind, GenericGumpElement::CROPPED_TEXT);
        for (int y = 60; y < 80; ++y) EXPECT_NE(pixel(g, 10 + 41, y), widen(TEXT_C));
        ASSERT_NE(g->focusedEntry, nullptr);
        int entryInk = 0;
        // The "_" starts right after the entry's text: the entry's x of 10, one pixel of margin,
        // and the width of "Aldo".
        const int32_t tail = 10 + 1 + UnicodeStringWidth(u"Aldo");
        for (int y = 85; y < 105; ++y)
            for (int x = tail; x < tail + UnicodeCharWidth(u'_'); ++x) entryInk += pixel(g, x, y) == widen(TEXT_C);
        EXPECT_GT(entryInk, 0) << "the focused entry's \"_\"";
        const GenericGumpHtmlElement* html = nullptr;
        for (const GenericGumpElement* e = g->elements; e; e = e->nextSibling)
            if (e->kind == GenericGumpElement::HTML) html = static_cast<const GenericGumpHtmlElement*>(e);
        ASSERT_NE(html, nullptr);
        ASSERT_NE(html->box(), nullptr);
        // The box keeps its place relative to the window: 100, not WX + 100.
        EXPECT_EQ(html->box()->x, 100);
        EXPECT_EQ(html->box()->visible, 1);
        Bitmap16* f = g->frame(0);
        EXPECT_TRUE(kvtest::writeReviewPng555(use565 ? "generic_gump_565.png" : "generic_gump_555.png", f->data(),
                                              f->width, f->height, f->width));
        g->Close();
    }
}

// A key redraws only the entry's rectangle: the frame must be what a whole render makes, with
// the frame beneath, a picture and a text reaching into the entry, in both pixel formats.
TEST_F(GenericGumpTest, AKeyRedrawsTheEntryAsAWholeRenderWould) {
    // The picture lies beneath the lower right part of the entry and the text "x" is drawn after
    // it. Redrawing just the entry must bring back both, in layout order, and leave the pixels
    // outside it alone.
    const std::string layout = "{resizepic 0 0 2600 120 60}{gumppic 50 20 100}{textentry 10 10 80 18 12 5 0}"
                               "{text 4 8 12 1}{checkbox 2 30 210 211 1 1}";
    for (bool use565 : {false, true}) {
        SCOPED_TRACE(use565);
        GraphicManager::setUse565(use565);
        GenericGump* g = open(layout, {u"ab", u"x"});
        click(15, 15);
        for (int key : {int('c'), int('d'), 8, int('e'), 0xE02E, int('f')}) {
            SCOPED_TRACE(key);
            g->HandleKey(key);
            // This must be a copy: Render draws into the same frame, and a reference would compare
            // the new pixels with themselves.
            const std::vector<uint16_t> keyed = g->frame(0)->pixels;
            g->Render();
            const std::vector<uint16_t>& whole = g->frame(0)->pixels;
            ASSERT_EQ(keyed.size(), whole.size());
            int differing = 0, firstX = -1, firstY = -1;
            for (size_t i = 0; i < whole.size(); ++i)
                if (keyed[i] != whole[i] && differing++ == 0) {
                    firstX = int(i % size_t(g->width));
                    firstY = int(i / size_t(g->width));
                }
            EXPECT_EQ(differing, 0) << "first at " << firstX << ", " << firstY << ": "
                                    << (firstX < 0 ? 0 : keyed[size_t(firstY * g->width + firstX)]) << " for "
                                    << (firstX < 0 ? 0 : whole[size_t(firstY * g->width + firstX)]);
        }
        g->Close();
    }
}

TEST_F(GenericGumpTest, GrowFrameKeepsThePixelsAndStopsAtTheLimit) {
    GenericGump* g = open("{gumppic 0 0 100}");
    ASSERT_EQ(g->width, 30);
    // The height asked for is smaller than the present 20 and is ignored, while the width grows.
    g->GrowFrame(50, 10);
    EXPECT_EQ(g->width, 50);
    EXPECT_EQ(g->height, 20) << "never smaller";
    // Widening the frame changes where each row starts: this pixel, the picture's last, moves from
    // index 19 * 30 + 29 = 599 to 19 * 50 + 29 = 979. Keeping the buffer and only lengthening it
    // would shear the picture.
    EXPECT_EQ(pixel(g, 29, 19), PIC_C);
    EXPECT_EQ(pixel(g, 40, 5), 0);
    g->GrowFrame(100000, 100000);
    EXPECT_EQ(g->width, GenericGump::MAX_FRAME);
    EXPECT_EQ(g->height, GenericGump::MAX_FRAME);
    EXPECT_EQ(pixel(g, 0, 0), PIC_C);
}

// A language text with no language tables started: the element stands, without a text or a box,
// and is never hit.
TEST_F(GenericGumpTest, AnXmfHtmlGumpWithoutLanguageTablesHasNoText) {
    // The language tables are process-wide; if something earlier had started them, the checks
    // below would mean nothing.
    ASSERT_FALSE(LanguageManager::isStarted());
    GenericGump* g = open("{xmfhtmlgump 0 0 80 40 1000001 1 0}{gumppic 0 50 100}");
    ASSERT_NE(g->elements, nullptr);
    EXPECT_EQ(g->elements->kind, GenericGumpElement::HTML);
    EXPECT_FALSE(g->elements->hasText);
    EXPECT_EQ(static_cast<const GenericGumpHtmlElement*>(g->elements)->box(), nullptr);
    EXPECT_FALSE(g->IsPointInside(10, 10));
    EXPECT_TRUE(g->IsPointInside(10, 60));
}

TEST_F(GenericGumpTest, HtmlBoxesShowOnlyOnTheirPage) {
    // There is one string, so index 5 is out of range. Both boxes are on page 2 and exist from the
    // start; turning the page only changes whether they are visible.
    GenericGump* g = open("{button 0 0 1150 1151 0 2 1}{page 2}{htmlgump 0 20 50 30 0 1 1}{htmlgump 0 60 50 30 5 1 1}",
                          {u"<a href=\"file:///x\">x</a>"});
    const auto* first = static_cast<const GenericGumpHtmlElement*>(g->elements->nextSibling);
    const auto* noText = static_cast<const GenericGumpHtmlElement*>(first->nextSibling);
    ASSERT_NE(first->box(), nullptr);
    EXPECT_NE(noText->box(), nullptr) << "a bad index gives an empty text, which still makes a box";
    EXPECT_EQ(first->box()->visible, 0);
    click(5, 5);
    EXPECT_EQ(first->box()->visible, 1);
    g->Close();
}

// Server HTML opens a page only when a link is clicked, and only an http or https page.
TEST_F(GenericGumpTest, ServerLinksOpenOnlyWebPagesAndOnlyOnAClick) {
    kvtest::TempDir bin;
    // The script creates this file the first time it runs, so as long as nothing has been opened,
    // the file does not exist.
    const std::string record = bin.file("args");
    {
        std::ofstream script(bin.file("xdg-open"));
        // Each argument goes on a line of its own in brackets, which shows where one ends and the
        // next begins. The script appends, so a second opening would show up as well.
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done >> '" << record << "'\n";
    }
    ASSERT_EQ(std::system(("chmod +x '" + bin.file("xdg-open") + "'").c_str()), 0);
    kvtest::EnvScope path;
    const char* oldPath = std::getenv("PATH");
    // The script's folder comes first, so a lookup of xdg-open finds it before a real one; the old
    // path stays behind it for other commands.
    path.set("PATH", bin.path() + ":" + (oldPath ? oldPath : "/usr/bin:/bin"));
    GenericGump* g = open("{gumppic 0 0 100}{htmlgump 0 30 200 60 0 0 0}",
                          {u"<A HREF=\"file:///etc/passwd\">local</A><BR><A HREF=\"https://kestravel.invalid/a\">web</A>"});
    const auto* html = static_cast<const GenericGumpHtmlElement*>(g->elements->nextSibling);
    auto* box = static_cast<HTMLBox*>(html->box());
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->document()->linkCount(), 2);
    // Link rectangles are relative to the box and the box to the window, so the result is in
    // window coordinates; click() adds the window's place.
    auto centre = [&](int link, int32_t& x, int32_t& y) {
        const KVRect& r = box->document()->links[size_t(link)].rects.at(0);
        x = box->x + (r.left + r.right) / 2;
        y = box->y + (r.top + r.bottom) / 2;
    };
    int32_t x = 0, y = 0;
    centre(0, x, y);
    MouseManager::OnMouseMove(WX + x, WY + y);
    MouseManager::Update();
    g->Render();
    // The file link gets a full click, while the web link below is only hovered before the check
    // that nothing was opened.
    click(x, y);
    centre(1, x, y);
    MouseManager::OnMouseMove(WX + x, WY + y);
    MouseManager::Update();
    // This is a real wait: the script would run as a separate process, which the manual clock does
    // not drive, and it needs time to write before its absence proves anything.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    {
        std::ifstream in(record);
        EXPECT_FALSE(in.good()) << "hovering and a file link open nothing";
    }
    click(x, y);
    std::string got;
    // Waits up to 500 times 10 ms, about five seconds, and stops as soon as the script has written
    // something.
    for (int i = 0; i < 500 && got.empty(); ++i) {
        std::ifstream in(record);
        // With a zero character as the delimiter, getline reads the whole file, line ends
        // included, so an extra argument or a second opening already in the file would fail the
        // comparison.
        std::getline(in, got, '\0');
        if (got.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(got, "[https://kestravel.invalid/a]\n");
    EXPECT_TRUE(g->IsOpen()) << "a link click does not close the window";
}

}  // namespace
