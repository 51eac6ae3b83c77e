// The spellbook and the spell icons headless on the real gump manager and a real connection:
// the spell tables, paging (tabs, corners, index lines) as a table, the last cast spell's
// bookmark and opening spread, the cast packets of the book and of an icon, the drag-out of an
// icon on the manual clock, items that are no spell, the lines under points, and the drawn
// index spread, spell spread and minimised book (PNG under the work folder).
#include "windows/Spellbook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/KVReport.h"
#include "app/multcli.h"
#include "gumps/FontManager.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketHandlers.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "support/IndexedFileWriter.h"
#include "support/FontFileWriter.h"
#include "support/GumpFixture.h"
#include "support/ReviewPng.h"
#include "support/ShardCodec.h"
#include "support/TempDir.h"
#include "world/BackBuffer.h"
#include "world/GraphicManager.h"
#include "world/WorldLinks.h"
#include "world/objects.h"

namespace {

using shard::Bytes;
using shard::PacketWriter;

// Drives the spellbook and the spell icons through their mouse handlers and checks three results:
// the gump's state, the packets left in the connection's send buffer, and the drawn pixels. The
// fixture fills a book container with scrolls whose amounts are spell numbers. Pixel checks take
// an art's pixel at 0, 0 as the colour of the whole picture, and glyphs are solid blocks, so text
// can be checked by counting pixels. Spell numbers in packets and amounts start at 1, while
// LastCastSpell, the icons' spell and the table indexes start at 0. LastCastSpell outlives a gump
// and links icons to the next opened book.
constexpr uint32_t PLAYER = 0x10;
constexpr uint32_t BOOK = 0x40000050;
constexpr uint16_t SPELLBOOK_ART = 3834, SCROLL_ART = 0x1F2D;
constexpr int32_t BOOK_W = 380, BOOK_H = 200, SMALL_W = 48, SMALL_H = 40;
constexpr int32_t ICON = 40, TAB_W = 30, TAB_H = 15, CORNER = 20, MARK = 10;
// Glyphs 6 wide and 10 high: index lines 10 pixels apart from y 46.
constexpr int GLYPH_W = 6, GLYPH_H = 10;
constexpr uint16_t INK = 0x7FFF;

// Makes each glyph from code 32 to 255 a solid block, so a drawn word of n letters has n * 60 ink
// pixels at height 10. Height 0 gives glyphs without pixels, for the test of a font without line
// height.
std::string spellFonts(int height) {
    std::vector<kvtest::FontPatchGlyph> glyphs(224);
    for (int code = 32; code < 256; ++code) {
        kvtest::FontPatchGlyph& g = glyphs[size_t(code - 32)];
        g.width = GLYPH_W;
        g.height = height;
        // The space stays blank, so "First Circle" counts 11 glyphs of ink over a width of 12.
        g.pixels.assign(size_t(g.width) * size_t(g.height), code == ' ' ? 0 : INK);
    }
    kvtest::FontsMulWriter w;
    for (int font : {CSpellbookGump::TITLE_FONT, CSpellbookGump::LINE_FONT, CSpellbookGump::ABBREVIATION_FONT})
        w.setFont(font, glyphs);
    return w.bytes();
}

// Replaces the fonts held by FontManager. A test may call it again halfway; the next SetUp loads
// the normal height back.
void loadFonts(int height) {
    const std::string fonts = spellFonts(height);
    FontManager::LoadFontsFromBytes(reinterpret_cast<const uint8_t*>(fonts.data()), fonts.size());
}

std::vector<kvtest::GumpWorld::Art> spellbookArts() {
    std::vector<kvtest::GumpWorld::Art> arts = {
        {CSpellbookGump::BOOK_ART, BOOK_W, BOOK_H},
        {CSpellbookGump::MINIMISED_ART, SMALL_W, SMALL_H},
        {CSpellbookGump::PREVIOUS_CORNER_ART, CORNER, CORNER},
        {CSpellbookGump::NEXT_CORNER_ART, CORNER, CORNER},
        {CSpellbookGump::RULE_ART, 10, 2},
    };
    for (int a = 2221; a <= 2224; ++a) arts.push_back({a, MARK, MARK});
    // One tab for each circle: circle c has art 2224 + c.
    for (int a = 2225; a <= 2232; ++a) arts.push_back({a, TAB_W, TAB_H});
    // One icon for each of the 64 spells: spell 29 has index 28 and so art 2240 + 28 = 2268.
    for (int a = 2240; a <= 2303; ++a) arts.push_back({a, ICON, ICON});
    return arts;
}

// The sound player is a plain function without state of its own, so what it records has to live in
// a global.
std::vector<int> g_sounds;
void recordSound(int id) { g_sounds.push_back(id); }

// Builds the expected text command. raw() is given the text's size without a terminator, so the
// zero end byte is added separately.
Bytes textCommand(uint8_t type, const std::string& text) {
    return PacketWriter(0x12).u8(type).raw(text.data(), text.size()).u8(0).finish();
}
// A cast from the book names the spell and the book's serial in decimal: spell 5 gives "5
// 1073741904". A cast from an icon sends the number alone.
std::string bookText(int spell) { return std::to_string(spell) + " " + std::to_string(int32_t(BOOK)); }

// The sample's book: spells 1, 4, 5, 9, 12, 28 and 29 (positions 0 to 6), seven spells over
// circles 1, 2 and 4; pages 1 to 8 the index and 9 to 15 the spells.
const std::vector<int> SPELLS = {1, 4, 5, 9, 12, 28, 29};
// Eight index pages plus seven spells. The spell at position p is on page 9 + p, and a spread is
// named by its left page: position 3 is page 12, on the right of spread 11.
constexpr int32_t PAGES = 15;

// Points of the book: the left and right index lines, the icons, the corners, the tabs.
constexpr int32_t LEFT_LINE_X = 70, RIGHT_LINE_X = 230;
int32_t lineY(int line) { return 46 + line * GLYPH_H + 5; }
constexpr int32_t LEFT_ICON_X = 70, RIGHT_ICON_X = 230, ICON_Y = 50;
constexpr int32_t PREV_X = 55, NEXT_X = 326, CORNER_Y = 12;
// Takes circles 1 to 8; any other number would read outside the array. The steps between tabs are
// uneven, with the widest gap between circles 4 and 5, where the book's middle lies. The 5 added
// puts the point inside the tab.
int32_t tabX(int circle) {
    const int32_t xs[] = {58, 93, 130, 164, 227, 260, 297, 332};
    return xs[circle - 1] + 5;
}
constexpr int32_t TAB_Y = 180;

class SpellbookTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<kvtest::GumpWorld>(spellbookArts());
        loadFonts(GLYPH_H);
        kvtest::ObjectWorld::AddPlayer(PLAYER);
        // The fixture owns the connection through this global; TearDown deletes it.
        CApp::gameConnection = new CClientSock;
        container = new CContainerObj(BOOK, SPELLBOOK_ART, 0, true);
        container->PlaceInWorld(PackXY(101, 100), 0);
        // Put in out of order: the book keeps its contents ascending by amount.
        for (int spell : {29, 5, 1, 12, 4, 28, 9}) addItem(uint16_t(spell));
        // -1 stands for no cast yet. The value is global, so a cast in one test would otherwise
        // choose the opening spread in the next.
        LastCastSpell = -1;
        g_sounds.clear();
        SetBookSoundPlayer(recordSound);
    }
    // Gumps are shut down while the connection and the world they use still exist. The sound
    // player goes first, so closing gumps cannot add to the record.
    void TearDown() override {
        SetBookSoundPlayer(nullptr);
        CGumpManager::shutdown();
        delete CApp::gameConnection;
        CApp::gameConnection = nullptr;
        LastCastSpell = -1;
        world.reset();
    }

    // The amount carries the spell number. Serials count up from 0x40000100, which keeps them
    // clear of the 0x40000200 that one test sends in a packet.
    void addItem(uint16_t amount) {
        CItemObj* item = NewDynamicObj(m_nextSerial++, SCROLL_ART, 0);
        item->amount = amount;
        item->PutInContainer(container, PackXY(0, 0), 0);
    }
    // Attaching hands the book to the gump manager, so tests close it or leave it to the shutdown
    // in TearDown. Negative coordinates ask for the centred position.
    CSpellbookGump* open(int32_t x = 10, int32_t y = 10) {
        auto* b = new CSpellbookGump(x, y, container);
        b->Attach(nullptr);
        return b;
    }
    // Splits the waiting bytes into packets and then empties the buffer, so each check sees just
    // what was sent since the previous call. Calling it without using the result discards earlier
    // packets.
    static std::vector<Bytes> sent() {
        std::vector<uint8_t>& b = CApp::gameConnection->sendBuffer;
        std::vector<Bytes> out = shard::splitPackets(b);
        b.clear();
        return out;
    }
    static void advance(uint32_t ms) { kvp::backend().clock().sleepMs(ms); }
    static uint32_t waitTime() { return kvp::backend().clock().doubleClickTimeMs(); }
    // The manual clock does not move between the two presses, so the second always falls within
    // the double-click time.
    static void doubleClick(CGump* g, int32_t x, int32_t y) {
        g->HandleLButtonDown(x, y);
        g->HandleLButtonUp(x, y);
        g->HandleLButtonDown(x, y);
        g->HandleLButtonUp(x, y);
    }
    // A press and release and the idle call once the double-click time has passed.
    static void click(CGump* g, int32_t x, int32_t y) {
        g->HandleLButtonDown(x, y);
        g->HandleLButtonUp(x, y);
        // One millisecond more than the double-click time, because at exactly that time the click
        // is still waiting.
        advance(waitTime() + 1);
        g->HandleMouseIdle();
    }
    // The frame pixel of the open book at a point.
    static uint16_t pixel(const CSpellbookGump* b, int32_t x, int32_t y) {
        const Bitmap16* f = b->frame(0);
        return f->pixels[size_t(y) * f->width + size_t(x)];
    }
    // Walks the manager's list from the front gump and counts the spell icons among all open
    // gumps.
    static int icons() {
        int n = 0;
        for (CGump* g = CGumpManager::Front(); g; g = g->next) n += g->IsSpellIconGump();
        return n;
    }

    std::unique_ptr<kvtest::GumpWorld> world;
    CContainerObj* container = nullptr;
    uint32_t m_nextSerial = 0x40000100;
};

TEST(SpellTablesTest, NamesTextsCirclesAndReagents) {
    struct NameCase {
        const char* text;
        std::string name;
    } names[] = {
        {"Magic Arrow (Drath Thren)", "Magic Arrow"},
        {"Heal", "Hea"},  // a text without "(" loses its last character
        {"(Vor)", ""},
        {"", ""},
        {nullptr, ""},
    };
    // The null text is replaced in the message because streaming a null char pointer is not
    // allowed.
    for (const NameCase& c : names) EXPECT_EQ(SpellNameFromText(c.text), c.name) << (c.text ? c.text : "null");

    struct Listed {
        int number;
        const char* name;
    } listed[] = {{1, "Clumsy"}, {40, "Summ. Creature"}, {64, "Water Elemental"}, {18, "Fireball"}};
    // The listed numbers start at 1 and the table at 0, hence the - 1.
    for (const Listed& l : listed) EXPECT_EQ(Spells::SpellName(l.number - 1), l.name) << l.number;
    // Index 64 is one past the last spell. It has an entry of its own in the text table, the empty
    // one, so reading it stays within the table.
    EXPECT_EQ(Spells::SpellName(64), "");
    EXPECT_STREQ(Spells::SpellText[64], "") << "an empty text ends the table";

    // Every spell: two to four capitalised words of power whose initials are the abbreviation,
    // and reagent digits of the table.
    for (int i = 0; i < Spells::COUNT; ++i) {
        SCOPED_TRACE(i + 1);
        const std::string text = Spells::SpellText[i];
        const size_t open = text.find(" (");
        ASSERT_NE(open, std::string::npos);
        ASSERT_EQ(text.back(), ')');
        // Drops the " (" in front and the ")" at the end. For "Magic Arrow (Drath Thren)" the
        // length is 25 and open is 11, so 11 characters from 13 on are left: "Drath Thren".
        std::string words = text.substr(open + 2, text.size() - open - 3), initials;
        int count = 0;
        // Moves p from one word's start to the next: past the following space, or to the end when
        // there is none.
        for (size_t p = 0; p < words.size(); p = words.find(' ', p) == std::string::npos ? words.size()
                                                                                       : words.find(' ', p) + 1) {
            EXPECT_TRUE(std::isupper(static_cast<unsigned char>(words[p])));
            // Initials are joined by single spaces, as in the abbreviation table: "Drath Thren"
            // gives "D T".
            initials += (initials.empty() ? "" : " ") + std::string(1, words[p]);
            ++count;
        }
        EXPECT_GE(count, 2);
        EXPECT_LE(count, 4);
        EXPECT_EQ(initials, Spells::SpellAbbreviation[i]);
        const std::string reagents = Spells::SpellReagents[i];
        EXPECT_FALSE(reagents.empty());
        for (char d : reagents) EXPECT_STRNE(Spells::ReagentName(d), "Bad reagent");
    }

    struct Circle {
        // Circles count from 0 here, so 3 is the fourth. An index on either side of 0 to 7 must
        // give the "Bad Circle" text and not read past the names.
        int32_t index;
        const char* name;
    } circles[] = {{0, "First Circle"}, {3, "Fourth Circle"}, {7, "Eighth Circle"}, {8, "Bad Circle"},
                   {-1, "Bad Circle"}};
    for (const Circle& c : circles) EXPECT_STREQ(Spells::CircleName(c.index), c.name) << c.index;
    struct Reagent {
        char digit;
        const char* name;
    } reagents[] = {{'1', "Bloodmoss"}, {'6', "Spiders' silk"}, {'8', "Black pearl"}, {'0', "Bad reagent"},
                    {'9', "Bad reagent"}, {'a', "Bad reagent"}};
    for (const Reagent& r : reagents) EXPECT_STREQ(Spells::ReagentName(r.digit), r.name) << r.digit;
}

TEST_F(SpellbookTest, PagingByTabsCornersAndIndexLines) {
    enum Kind { CLICK, DOUBLE };
    struct Case {
        const char* what;
        // The spread set before the click. Each case sets its own start, so one book serves them
        // all and the order of the cases does not matter.
        int32_t from;
        Kind kind;
        int32_t x, y;
        int32_t to;
    } cases[] = {
        {"circle 4's tab shows circles 3 and 4", 1, CLICK, tabX(4), TAB_Y, 3},
        {"circle 1's tab", 7, CLICK, tabX(1), TAB_Y, 1},
        {"circle 8's tab", 1, CLICK, tabX(8), TAB_Y, 7},
        {"circle 5's tab", 13, CLICK, tabX(5), TAB_Y, 5},
        {"under the tabs", 1, CLICK, tabX(4), TAB_Y + TAB_H, 1},
        {"the next corner", 1, CLICK, NEXT_X, CORNER_Y, 3},
        {"the previous corner", 5, CLICK, PREV_X, CORNER_Y, 3},
        {"no previous spread before the first", 1, CLICK, PREV_X, CORNER_Y, 1},
        {"no next spread after the last", 15, CLICK, NEXT_X, CORNER_Y, 15},
        {"the next corner's double click goes to the last spread", 1, DOUBLE, NEXT_X, CORNER_Y, PAGES},
        {"the previous corner's double click goes to the first", 13, DOUBLE, PREV_X, CORNER_Y, 1},
        {"circle 1's third line opens spell 5's spread", 1, CLICK, LEFT_LINE_X, lineY(2), 11},
        {"circle 4's first line: spell 28 at position 5", 3, CLICK, RIGHT_LINE_X, lineY(0), 13},
        {"circle 4's second line: spell 29 at position 6", 3, CLICK, RIGHT_LINE_X, lineY(1), 15},
        {"circle 2's first line", 1, CLICK, RIGHT_LINE_X, lineY(0), 11},
        {"below circle 1's last line", 1, CLICK, LEFT_LINE_X, lineY(3), 1},
        {"an empty circle", 5, CLICK, LEFT_LINE_X, lineY(0), 5},
        {"a spell spread has no lines", 11, CLICK, LEFT_LINE_X, lineY(0), 11},
    };
    CSpellbookGump* b = open();
    ASSERT_EQ(b->pageCount, PAGES);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        b->ShowSpread(c.from);
        g_sounds.clear();
        // Calls the click handlers directly, without the double-click wait; the wait is tested
        // after the table.
        if (c.kind == CLICK) b->HandleClick(c.x, c.y);
        else b->HandleDoubleClick(c.x, c.y);
        EXPECT_EQ(b->spread, c.to);
        EXPECT_FALSE(b->minimised);
    }
    EXPECT_TRUE(sent().empty()) << "paging casts nothing";

    // The same through the press, the release and the idle call on the manual clock.
    b->ShowSpread(1);
    b->HandleLButtonDown(tabX(4), TAB_Y);
    b->HandleLButtonUp(tabX(4), TAB_Y);
    // Exactly the double-click time is not enough; the click takes effect once that time has been
    // exceeded.
    advance(waitTime());
    b->HandleMouseIdle();
    EXPECT_EQ(b->spread, 1) << "a click waits for the double-click time";
    advance(1);
    b->HandleMouseIdle();
    EXPECT_EQ(b->spread, 3);
    g_sounds.clear();
    click(b, NEXT_X, CORNER_Y);
    EXPECT_EQ(b->spread, 5);
    EXPECT_EQ(g_sounds, std::vector<int>{0x55}) << "a turn sounds";
}

TEST_F(SpellbookTest, AnOddCountHasNoRightPageOnItsLastSpread) {
    CSpellbookGump* b = open();
    // With seven spells the last page, 15, is a left page, so its spread has nothing to show on
    // the right.
    b->HandleDoubleClick(NEXT_X, CORNER_Y);
    ASSERT_EQ(b->spread, PAGES);
    const uint16_t paper = GetGumpArtPixel(CSpellbookGump::BOOK_ART, 0, 0);
    EXPECT_EQ(pixel(b, RIGHT_ICON_X, ICON_Y), paper) << "no icon on the right";
    EXPECT_EQ(pixel(b, LEFT_ICON_X, ICON_Y), GetGumpArtPixel(2240 + 28, 0, 0)) << "spell 29 on the left";
    // The point where a right-hand icon would be. Without a spell there, the double click must
    // neither cast, nor minimise the book, nor change LastCastSpell.
    doubleClick(b, RIGHT_ICON_X, ICON_Y);
    EXPECT_TRUE(sent().empty());
    EXPECT_FALSE(b->minimised);
    EXPECT_EQ(LastCastSpell, -1);
    doubleClick(b, LEFT_ICON_X, ICON_Y);
    // Index 28 in the icon arts goes out as spell number 29.
    EXPECT_EQ(sent(), std::vector<Bytes>{textCommand(39, bookText(29))});
}

TEST_F(SpellbookTest, TheLastCastSpellMarksTheBookAndChoosesItsFirstSpread) {
    const uint16_t leftTop = GetGumpArtPixel(CSpellbookGump::BOOKMARK_LEFT_TOP_ART, 0, 0);
    const uint16_t leftMark = GetGumpArtPixel(CSpellbookGump::BOOKMARK_LEFT_ART, 0, 0);
    {
        CSpellbookGump* b = open();
        EXPECT_EQ(b->spread, 1) << "before any cast";
        EXPECT_NE(pixel(b, 184, 2), leftTop) << "no bookmark";
        b->ShowSpread(3);
        EXPECT_NE(pixel(b, 184, 2), leftTop);
        b->Close();
    }
    // Spell 29 (circle 4) cast from an icon: the next book opens on spread 4, circles 4 and 5,
    // with the bookmark at spell 29's line (the second of circle 4).
    auto* icon = new CSpellIconGump(300, 300, 28);
    icon->Attach(nullptr);
    doubleClick(icon, 5, 5);
    EXPECT_EQ(LastCastSpell, 28);
    CSpellbookGump* b = open();
    // The opening spread is the spell's own circle (28 / 8 = 3 counted from 0, so circle 4). It
    // may therefore be even, whereas circle 4's tab leads to spread 3.
    EXPECT_EQ(b->spread, 4);
    EXPECT_EQ(pixel(b, 184, 2), leftTop);
    // Six pixels into the second line, which starts at 46 + 10.
    EXPECT_EQ(pixel(b, 184, 46 + GLYPH_H + 6), leftMark);
    // On spell 29's own page the mark stands beside the icon.
    b->ShowSpread(15);
    EXPECT_EQ(pixel(b, 184, 40), leftMark);
    // Spread 13 shows spells 12 and 28. Mixing up number 28 with index 28 would wrongly put the
    // bookmark here.
    b->ShowSpread(13);
    EXPECT_NE(pixel(b, 184, 2), leftTop) << "not on another spell's spread";
    b->Close();

    // A spell the book does not hold opens it on spread 1.
    LastCastSpell = 40;
    EXPECT_EQ(open()->spread, 1);
}

TEST_F(SpellbookTest, ASpellArrivingWhileTheBookIsOpenShowsAtTheNextDraw) {
    // The other tests fill the book before opening it. Here the item arrives later through the
    // world, so the links between world and gumps have to be connected first.
    ConnectGumpWorldLinks();
    CSpellbookGump* b = open();
    ASSERT_EQ(b->pageCount, PAGES);
    b->ShowSpread(3);
    const uint16_t paper = GetGumpArtPixel(CSpellbookGump::BOOK_ART, 0, 0);
    EXPECT_EQ(pixel(b, LEFT_LINE_X, lineY(0)), paper) << "circle 3 is empty";
    Bytes item{0x25};
    kvtest::appendBE32(item, 0x40000200);
    kvtest::appendBE16(item, SCROLL_ART);
    item.push_back(0);
    // The amount field: 18 is Fireball, in the still empty circle 3.
    kvtest::appendBE16(item, 18);
    kvtest::appendBE16(item, 0);
    kvtest::appendBE16(item, 0);
    kvtest::appendBE32(item, BOOK);
    kvtest::appendBE16(item, 0);
    PacketView view(item.data(), item.size());
    // Finds the handler by the packet's first byte and runs it directly, without a trip through
    // the socket.
    FindPacketHandler(0x25)(view);
    EXPECT_EQ(b->pageCount, PAGES + 1);
    // Spell 18 takes its place in ascending order and moves 28 and 29 one page further on: 28 goes
    // from page 14 to 15.
    EXPECT_EQ(b->Spells(), (std::vector<int32_t>{1, 4, 5, 9, 12, 18, 28, 29}));
    EXPECT_NE(pixel(b, LEFT_LINE_X, lineY(0)), paper) << "Fireball's line";
    b->HandleClick(LEFT_LINE_X, lineY(0));
    EXPECT_EQ(b->spread, 13) << "position 5 is page 14, on spread 13";
}

TEST_F(SpellbookTest, CastsSendTheTextActionOnTheConnection) {
    CSpellbookGump* b = open(100, 50);
    // Discards whatever was sent before, so the next check sees the cast alone.
    sent();
    // An index line: spell 5 on circle 1's third line.
    doubleClick(b, LEFT_LINE_X, lineY(2));
    EXPECT_EQ(sent(), std::vector<Bytes>{textCommand(39, bookText(5))});
    EXPECT_EQ(CApp::gameConnection->sendBuffer.size(), 0u);
    EXPECT_TRUE(b->minimised);
    // The packet carries spell number 5, while LastCastSpell keeps its index 4.
    EXPECT_EQ(LastCastSpell, 4);
    EXPECT_EQ(b->spread, 1) << "the cast turns nothing";

    // A double click on the minimised book restores it where it stood.
    EXPECT_TRUE(b->IsPointInside(5, 5));
    // x 53 lies outside the 48 pixels of the minimised art but well inside the open book, so a hit
    // here would mean the old size was still in use.
    EXPECT_FALSE(b->IsPointInside(SMALL_W + 5, 5)) << "the minimised frame's size";
    doubleClick(b, 5, 5);
    EXPECT_FALSE(b->minimised);
    EXPECT_EQ(b->x, 100);
    EXPECT_EQ(b->y, 50);
    EXPECT_TRUE(sent().empty());

    // A spell page's icon: spread 11 shows spell 5 on the left and spell 9 on the right.
    b->ShowSpread(11);
    doubleClick(b, RIGHT_ICON_X, ICON_Y);
    EXPECT_EQ(sent(), std::vector<Bytes>{textCommand(39, bookText(9))});
    EXPECT_TRUE(b->minimised);
    EXPECT_EQ(LastCastSpell, 8);
    // The cast minimised the book. It has to be restored, or the next double click would restore
    // it instead of testing the point beside the icon.
    doubleClick(b, 5, 5);
    // Beside the icon casts nothing.
    doubleClick(b, LEFT_ICON_X + ICON + 5, ICON_Y);
    EXPECT_TRUE(sent().empty());

    // An icon's double click: type 86 with the spell's number alone.
    auto* icon = new CSpellIconGump(400, 300, 4);
    icon->Attach(nullptr);
    EXPECT_EQ(icon->width, ICON);
    doubleClick(icon, 3, 3);
    EXPECT_EQ(sent(), std::vector<Bytes>{textCommand(86, "5")});
    EXPECT_EQ(LastCastSpell, 4);
    // Two presses further apart than the double-click time cast nothing; a held press neither.
    icon->HandleLButtonDown(3, 3);
    icon->HandleLButtonUp(3, 3);
    advance(waitTime() + 1);
    // The idle call after the wait settles the first click, so the next press begins a new one and
    // does not complete a double click.
    icon->HandleMouseIdle();
    icon->HandleLButtonDown(3, 3);
    advance(waitTime() + 1);
    icon->HandleMouseIdle();
    // The idle call marks a press held beyond the double-click time; the release that follows then
    // counts for no cast.
    EXPECT_EQ(icon->heldPastDoubleClick, 1);
    icon->HandleLButtonUp(3, 3);
    EXPECT_TRUE(sent().empty());
    // The right button closes it.
    icon->HandleRButtonUp(3, 3);
    EXPECT_FALSE(icon->IsOpen());
}

TEST_F(SpellbookTest, ASpellDraggedFivePixelsLeavesTheBookAsAnIcon) {
    CSpellbookGump* b = open(100, 50);
    b->ShowSpread(11);  // spell 5 on the left
    // The handlers are called directly here, so the capture is set by hand before the press.
    MouseManager::SetCapture(b);
    b->HandleLButtonDown(LEFT_ICON_X, ICON_Y);
    EXPECT_EQ(b->pressedSpell, 4);
    // Four pixels in each direction keep the spell in the book, and the book stays where it is.
    b->HandleMouseDrag(LEFT_ICON_X + 4, ICON_Y - 4);
    EXPECT_EQ(icons(), 0);
    EXPECT_EQ(b->x, 100);
    advance(waitTime() + 1);
    // The hold is noted, yet it does not stop the drag-out below: a spell can still be pulled out
    // after a long press.
    b->HandleMouseIdle();
    EXPECT_EQ(b->heldPastDoubleClick, 1);
    // The fifth makes the icon at the pointer less 20, holding the capture.
    b->HandleMouseDrag(LEFT_ICON_X, ICON_Y + 5);
    ASSERT_EQ(icons(), 1);
    auto* icon = static_cast<CSpellIconGump*>(CGumpManager::Front());
    ASSERT_TRUE(icon->IsSpellIconGump());
    EXPECT_EQ(icon->spell, 4);
    // The new icon is placed in screen coordinates: the book's corner plus the pointer less half
    // an icon, 100 + 70 - 20 = 150 and 50 + 55 - 20 = 85.
    EXPECT_EQ(icon->x, 100 + LEFT_ICON_X - 20);
    EXPECT_EQ(icon->y, 50 + ICON_Y + 5 - 20);
    EXPECT_EQ(MouseManager::GetCapture(), icon);
    EXPECT_EQ(b->buttonHeld, 0);
    EXPECT_EQ(b->heldPastDoubleClick, 0) << "the book's press ends with the drag-out";
    // It follows the pointer, its centre under it.
    icon->HandleMouseDrag(ICON / 2 + 30, ICON / 2 + 10);
    EXPECT_EQ(icon->x, 100 + LEFT_ICON_X - 20 + 30);
    EXPECT_EQ(icon->y, 50 + ICON_Y + 5 - 20 + 10);
    icon->HandleLButtonUp(ICON / 2, ICON / 2);
    EXPECT_EQ(MouseManager::GetCapture(), nullptr);
    EXPECT_TRUE(sent().empty()) << "dragging casts nothing";

    // The book's next click is a click: circle 1's tab turns to the index.
    click(b, tabX(1), TAB_Y);
    EXPECT_EQ(b->spread, 1);
    b->ShowSpread(11);

    // The same spell dragged again raises that icon instead of making a second.
    auto* other = new CSpellIconGump(10, 10, 8);
    other->Attach(nullptr);
    MouseManager::SetCapture(b);
    b->BringToFront(0);
    b->HandleLButtonDown(LEFT_ICON_X, ICON_Y);
    b->HandleMouseDrag(LEFT_ICON_X - 5, ICON_Y);
    EXPECT_EQ(icons(), 2);
    EXPECT_EQ(CGumpManager::Front(), icon);
    EXPECT_EQ(MouseManager::GetCapture(), icon);
    // The raised icon takes over the press as if it had been pressed itself, so the same mouse
    // movement can go on dragging it.
    EXPECT_EQ(icon->buttonHeld, 1);
    const int32_t ix = icon->x;
    icon->HandleMouseDrag(ICON / 2 - 7, ICON / 2);
    EXPECT_EQ(icon->x, ix - 7);
    icon->HandleLButtonUp(0, 0);

    // A press beside the icons drags the book itself.
    MouseManager::SetCapture(b);
    b->HandleLButtonDown(150, 150);
    // No spell under the press: -1 makes the drag move the whole book, by 10 and -5 from the point
    // pressed.
    EXPECT_EQ(b->pressedSpell, -1);
    b->HandleMouseDrag(160, 145);
    EXPECT_EQ(b->x, 110);
    EXPECT_EQ(b->y, 45);
    EXPECT_EQ(icons(), 2);
}

TEST_F(SpellbookTest, ItemsWhoseAmountIsNoSpellGetNoLineOrPage) {
    // Amounts 0, 65 and 65535 would index the tables and the icon arts past their ends.
    for (uint16_t amount : {uint16_t(0), uint16_t(65), uint16_t(65535)}) addItem(amount);
    // The log may already hold earlier text; its length is remembered so that only what this test
    // adds is searched.
    const std::string before = kvtest::readFile(KVReport::currentFileName());
    CSpellbookGump* b = open();
    EXPECT_EQ(b->Spells(), (std::vector<int32_t>{1, 4, 5, 9, 12, 28, 29}));
    EXPECT_EQ(b->pageCount, PAGES);
    // Goes on to spread 17, beyond the last page, so drawing past the end is covered too.
    for (int32_t s = 1; s <= PAGES + 2; s += 2) b->ShowSpread(s);
    b->Close();
    open()->HandleDoubleClick(NEXT_X, CORNER_Y);
    const std::string log = kvtest::readFile(KVReport::currentFileName()).substr(before.size());
    size_t reports = 0;
    for (size_t p = log.find("no spell number"); p != std::string::npos; p = log.find("no spell number", p + 1))
        ++reports;
    // Two books with three such items each still give two reports, however often a book is drawn.
    EXPECT_EQ(reports, 2u) << "one report per book:\n" << log;
}

TEST_F(SpellbookTest, TheSpellLineUnderAPoint) {
    CSpellbookGump* b = open();
    struct Case {
        const char* what;
        // The expected result is a position in the whole book, not in the circle: the second line
        // of circle 4 is position 6. -1 means no spell line.
        int32_t spread, x, y, position;
    } cases[] = {
        {"circle 1's first line", 1, LEFT_LINE_X, lineY(0), 0},
        {"circle 1's third line", 1, LEFT_LINE_X, lineY(2), 2},
        {"above the lines: a negative line", 1, LEFT_LINE_X, 10, -1},
        {"the top of the accepted band", 1, LEFT_LINE_X, 37, -1},
        {"y 47 truncates to line 0", 1, LEFT_LINE_X, 47, 0},
        {"past circle 1's three lines", 1, LEFT_LINE_X, lineY(3), -1},
        {"far past them", 1, LEFT_LINE_X, 194, -1},
        {"below the page", 1, LEFT_LINE_X, 195, -1},
        {"circle 2 on the right", 1, RIGHT_LINE_X, lineY(1), 4},
        {"between the pages", 1, 200, lineY(0), -1},
        {"an empty circle", 5, RIGHT_LINE_X, lineY(0), -1},
        {"circle 4 on the right of spread 3", 3, 348, lineY(1), 6},
        {"a spell spread", 9, LEFT_LINE_X, lineY(0), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        b->ShowSpread(c.spread);
        EXPECT_EQ(b->SpellAtPoint(c.x, c.y), c.position);
    }
    // A font whose "Aq" has no height puts no line under any point.
    loadFonts(0);
    // The last case left a spell spread, where no point has a line anyway. Back on the index, the
    // -1 results come from the font.
    b->ShowSpread(1);
    for (int32_t y : {10, 46, 48, 60, 194}) EXPECT_EQ(b->SpellAtPoint(LEFT_LINE_X, y), -1) << y;
    doubleClick(b, LEFT_LINE_X, lineY(0));
    EXPECT_TRUE(sent().empty());
}

// The screen of the gumps as drawn.
std::vector<uint16_t> drawScreen(const char* png) {
    uint16_t* screen = BackBuffer::pixels();
    std::fill(screen, screen + BackBuffer::size(), uint16_t(0));
    CGumpManager::DrawAllGumps(KVRect{0, 0, 640, 480}, 0);
    kvtest::writeReviewPng555(png, screen, 640, 480, 640);
    std::vector<uint16_t> shot(screen, screen + 640 * 480);
    CGumpManager::DrawAllGumps(KVRect{}, 1);
    return shot;
}

TEST_F(SpellbookTest, TheIndexSpreadTheSpellSpreadAndTheMinimisedBookAsDrawn) {
    CSpellbookGump* b = open(-1, -1);
    // Centred on the 640 x 480 game window.
    EXPECT_EQ(b->x, GraphicManager::getGameplayWindowCenterX() - BOOK_W / 2);
    // The window is 20 pixels taller than the book's art, so half of 220 is taken off.
    EXPECT_EQ(b->y, GraphicManager::getGameplayWindowCenterY() - (BOOK_H + 20) / 2);
    EXPECT_EQ(g_sounds, std::vector<int>{0x55}) << "the book opens with its sound";
    EXPECT_EQ(b->height, BOOK_H + 20);
    // The origin is noted once for the open book. After minimising, the checks read the book's
    // position anew.
    const int32_t ox = b->x, oy = b->y;
    const uint16_t paper = GetGumpArtPixel(CSpellbookGump::BOOK_ART, 0, 0);
    auto at = [&](const std::vector<uint16_t>& s, int32_t x, int32_t y) {
        return s[size_t(oy + y) * 640 + size_t(ox + x)];
    };
    // Counts the pixels that differ from the paper, with x2 and y2 left out of the range. "INDEX"
    // must give exactly 5 * 6 * 10 = 300, so a missing letter or a shift by one pixel shows.
    auto ink = [&](const std::vector<uint16_t>& s, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        int n = 0;
        for (int32_t y = y1; y < y2; ++y)
            for (int32_t x = x1; x < x2; ++x) n += at(s, x, y) != paper;
        return n;
    };
    {
        const auto s = drawScreen("spellbook_index.png");
        EXPECT_EQ(ink(s, 106, 10, 106 + 5 * GLYPH_W, 20), 5 * GLYPH_W * GLYPH_H) << "INDEX on the left";
        EXPECT_EQ(ink(s, 269, 10, 269 + 5 * GLYPH_W, 20), 5 * GLYPH_W * GLYPH_H) << "INDEX on the right";
        EXPECT_EQ(ink(s, 62, 30, 62 + 12 * GLYPH_W, 40), 11 * GLYPH_W * GLYPH_H) << "First Circle";
        EXPECT_EQ(ink(s, 62, 46, 62 + 6 * GLYPH_W, 56), 6 * GLYPH_W * GLYPH_H) << "Clumsy";
        EXPECT_EQ(ink(s, 62, 56, 62 + 4 * GLYPH_W, 66), 4 * GLYPH_W * GLYPH_H) << "Heal";
        EXPECT_GT(ink(s, 62, 66, 182, 76), 0) << "Magic Arrow";
        EXPECT_EQ(ink(s, 62, 76, 182, 86), 0) << "circle 1 has three lines";
        EXPECT_EQ(ink(s, 225, 46, 225 + 7 * GLYPH_W, 56), 7 * GLYPH_W * GLYPH_H) << "Agility";
        EXPECT_EQ(at(s, 330, 12), GetGumpArtPixel(CSpellbookGump::NEXT_CORNER_ART, 0, 0)) << "the next corner";
        EXPECT_EQ(at(s, 55, 12), paper) << "no previous corner on spread 1";
        for (int circle = 1; circle <= 8; ++circle)
            EXPECT_EQ(at(s, tabX(circle), TAB_Y), GetGumpArtPixel(2224 + circle, 0, 0)) << "tab " << circle;
    }
    b->HandleClick(RIGHT_LINE_X, lineY(0));  // Agility: position 3, page 12, spread 11
    ASSERT_EQ(b->spread, 11);
    {
        const auto s = drawScreen("spellbook_spells.png");
        EXPECT_EQ(at(s, 62, 40), GetGumpArtPixel(2240 + 4, 0, 0)) << "Magic Arrow's icon";
        // The icon's last pixel, at 264, 79, shows that the whole 40 by 40 picture is there and
        // not just its corner.
        EXPECT_EQ(at(s, 225 + ICON - 1, 40 + ICON - 1), GetGumpArtPixel(2240 + 8, 0, 0)) << "Agility's icon";
        const int32_t nameX = 64 + ICON + 4;
        EXPECT_EQ(ink(s, nameX, 34, nameX + 5 * GLYPH_W, 44), 5 * GLYPH_W * GLYPH_H) << "Magic";
        EXPECT_EQ(at(s, 62, ICON + 44), GetGumpArtPixel(CSpellbookGump::RULE_ART, 0, 0)) << "the rule";
        // The rule's art is 10 pixels wide, so ink at both 62 and 181 shows that it spans the 120
        // pixel column and was not drawn just once.
        EXPECT_EQ(at(s, 181, ICON + 44), GetGumpArtPixel(CSpellbookGump::RULE_ART, 0, 0));
        EXPECT_EQ(at(s, 183, ICON + 44), paper) << "the rule ends at 182";
        EXPECT_EQ(ink(s, 62, ICON + 48, 62 + 9 * GLYPH_W, ICON + 58), 9 * GLYPH_W * GLYPH_H) << "Reagents:";
        // Magic Arrow's reagents "17": Bloodmoss and Sulfurous ash, 14 pixels apart.
        EXPECT_EQ(ink(s, 62, ICON + 64, 62 + 9 * GLYPH_W, ICON + 74), 9 * GLYPH_W * GLYPH_H) << "Bloodmoss";
        EXPECT_GT(ink(s, 62, ICON + 78, 182, ICON + 88), 0) << "Sulfurous ash";
        // Reagent lines start at ICON + 64 and are 14 apart; a third would begin at ICON + 92, so
        // this strip must stay paper.
        EXPECT_EQ(ink(s, 62, ICON + 92, 182, ICON + 102), 0) << "two reagents";
        EXPECT_EQ(at(s, 55, 12), GetGumpArtPixel(CSpellbookGump::PREVIOUS_CORNER_ART, 0, 0));
    }
    b->Minimize();
    {
        const auto s = drawScreen("spellbook_minimised.png");
        const uint16_t small = GetGumpArtPixel(CSpellbookGump::MINIMISED_ART, 0, 0);
        EXPECT_EQ(s[size_t(b->y) * 640 + size_t(b->x)], small);
        EXPECT_EQ(s[size_t(b->y + SMALL_H - 1) * 640 + size_t(b->x + SMALL_W - 1)], small);
        // The first row below the minimised art must show something else, or the picture would be
        // taller than its 40 pixels.
        EXPECT_NE(s[size_t(b->y + SMALL_H) * 640 + size_t(b->x)], small) << "the minimised art's size";
    }
}

}  // namespace
