// The status bars and the stack gump headless on the real gump manager and a real connection:
// the bar tables, the drawn looks (probed on the screen, PNG under the work folder), docking
// and groups, clicks and targeting, the party buttons, renaming, closing, and the stack gump's
// keys and acceptance.
#include "windows/StatusGump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/hue.h"
#include "app/multcli.h"
#include "app/ConfigOptions.h"
#include "gumps/FontManager.h"
#include "gumps/InputControls.h"
#include "gumps/Journal.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "net/PacketManager.h"
#include "net/TargetPackets.h"
#include "gumps/Controls.h"
#include "platform/Clock.h"
#include "platform/Headless.h"
#include "platform/Keys.h"
#include "platform/Platform.h"
#include "support/FontFileWriter.h"
#include "support/GumpFixture.h"
#include "support/ReviewPng.h"
#include "support/ShardCodec.h"
#include "windows/MapGump.h"
#include "windows/PartyList.h"
#include "windows/TargetGump.h"
#include "world/BackBuffer.h"
#include "world/MobileDrawing.h"
#include "world/Mobiles.h"
#include "world/WorldLinks.h"
#include "world/objects.h"

namespace {

using shard::Bytes;

// The serial given to the player's mobile in SetUp. Storing it in a party slot is what puts the
// player in a party, as the war and party test does.
constexpr uint32_t PLAYER = 0x10;
// The sizes the test art is made with. The small size also sets the docking distances: a bar
// docked on the right stands 150 pixels over, one docked below stands 60 pixels down.
constexpr int32_t FULL_W = 256, FULL_H = 150, SMALL_W = 150, SMALL_H = 60;
// Glyphs are solid blocks of this size, so a text can be checked by counting pixels: three
// characters drawn in one colour give 3 * 6 * 8 = 144.
constexpr int GLYPH_W = 6, GLYPH_H = 8;
constexpr uint16_t INK = 0x7FFF;
constexpr uint16_t TEXT_COLOUR = 0x001F;  // hue 902, the bars' texts
constexpr int32_t SW = 800, SH = 600;

std::vector<kvtest::GumpWorld::Art> arts() {
    std::vector<kvtest::GumpWorld::Art> a = {{CStatusGump::FULL_ART, FULL_W, FULL_H},
                                             {CStatusGump::PLAYER_SMALL_ART, SMALL_W, SMALL_H},
                                             {CStatusGump::OTHER_SMALL_ART, SMALL_W, SMALL_H},
                                             {CStatusGump::WAR_SMALL_ART, SMALL_W, SMALL_H},
                                             {CStackGump::ART, 150, 70},
                                             {CStackGump::OK_ART, 20, 20},
                                             {CStackGump::OK_PRESSED_ART, 20, 20},
                                             {CStackGump::OK_HOVER_ART, 20, 20},
                                             {CStackGump::THUMB_ART, 10, 10},
                                             {CStackGump::THUMB_HOVER_ART, 10, 10},
                                             {2070, 200, 120},  // the yes/no box
                                             {2360, 12, 12},
                                             {2361, 12, 12},
                                             {2362, 12, 12}};
    // The bar pieces are made 109 pixels wide, the column count the tests expect from a full bar,
    // so a full bar is one whole piece.
    for (int art : {2053, 2054, 2056, 2057, 40, 41}) a.push_back({art, 109, 11});
    return a;
}

// Builds a font file in memory with 224 glyphs for the codes 32 to 255, stored from index 0. The
// space is left blank and each other glyph is filled with ink, so a pixel count gives the number
// of non-space characters but not which ones they are.
std::string fonts() {
    std::vector<kvtest::FontPatchGlyph> glyphs(224);
    for (int code = 32; code < 256; ++code) {
        kvtest::FontPatchGlyph& g = glyphs[size_t(code - 32)];
        g.width = GLYPH_W;
        g.height = GLYPH_H;
        g.pixels.assign(size_t(g.width) * g.height, code == ' ' ? 0 : INK);
    }
    kvtest::FontsMulWriter w;
    // The bars draw with fonts 1 and 3, so both get the same glyphs and one pixel count works for
    // either.
    w.setFont(1, glyphs);
    w.setFont(3, glyphs);
    return w.bytes();
}

// Paints each entry of a hue with one colour, so whatever is drawn through that hue can be found
// on the screen by a single value. Hues count from 1 while the table counts from 0, so hue 0 must
// not be passed; callers that may hold 0 test it first.
void setHue(int hue, uint16_t colour) {
    for (uint16_t& c : HueManager::Table()[size_t(hue - 1)].colors) c = colour;
}

// A copy of the drawn frame that stays unchanged while later draws reuse the back buffer. Pixels
// lie row by row, SW to a row, and at() does no range check, so a probe must lie within 800 by
// 600.
struct Screen {
    std::vector<uint16_t> pixels;
    uint16_t at(int32_t x, int32_t y) const { return pixels[size_t(y) * SW + size_t(x)]; }
    // The pixels of a colour in a rectangle (right and bottom excluded).
    int count(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour) const {
        int n = 0;
        for (int32_t y = y1; y < y2; ++y)
            for (int32_t x = x1; x < x2; ++x) n += at(x, y) == colour;
        return n;
    }
};

// Draws the gumps over a black buffer and returns a copy. The clearing matters: a pixel no gump
// paints reads 0, which is how the tests recognise missing small bar art and erased text.
Screen drawScreen(const std::string& png) {
    uint16_t* screen = BackBuffer::pixels();
    std::fill(screen, screen + BackBuffer::size(), uint16_t(0));
    CGumpManager::DrawAllGumps(KVRect{0, 0, SW, SH}, 0);
    kvtest::writeReviewPng555(png, screen, SW, SH, SW);
    // The copy is taken before the second DrawAllGumps call, so nothing that call does can show up
    // in the probes.
    Screen shot{std::vector<uint16_t>(screen, screen + size_t(SW) * SH)};
    CGumpManager::DrawAllGumps(KVRect{}, 1);
    return shot;
}

// Gives each test a fresh gump world, a player, and a connection whose send buffer can be read
// back as packets. Bars made by bar() are never deleted by a test: they go through Close or the
// gump manager's shutdown. Mobiles made by mobile() belong to the fixture.
class StatusGumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<kvtest::GumpWorld>(arts(), SW, SH);
        // The font bytes are kept in a named string because the loader is handed a raw pointer and
        // a length, which must stay valid during the call.
        const std::string f = fonts();
        FontManager::LoadFontsFromBytes(reinterpret_cast<const uint8_t*>(f.data()), f.size());
        player = kvtest::ObjectWorld::AddPlayer(PLAYER);
        player->PlaceInWorld(PackXY(100, 100), 0);
        CApp::gameConnection = &connection;
        setHue(CStatusGump::TEXT_HUE, TEXT_COLOUR);
        PartyList::Reset();
        ClearSystemBarkLines();
    }
    // The gumps go first, while the mobiles they show and the connection still exist. The CApp
    // fields and the party list are static and outlive the fixture, so they are put back by hand;
    // otherwise a target cursor or war mode would leak into the next test.
    void TearDown() override {
        CGumpManager::shutdown();
        CApp::gameConnection = nullptr;
        CApp::targeting = 0;
        CApp::targetCallback = nullptr;
        CApp::targetCheckKind = 0;
        CApp::warMode = 0;
        PartyList::Reset();
        for (CMobile* m : mobiles) delete m;
        world.reset();
        HueManager::shutdown();
    }
    // The body 400 given here comes back in the target packet of the party button test as the
    // bytes 0x01, 0x90. The mobile is kept in the list until TearDown, so a bar may hold its
    // pointer for the whole test.
    CMobile* mobile(uint32_t serial, int notoriety = 1) {
        auto* m = new CMobile(serial, 400, 0);
        m->SetNotoriety(notoriety);
        mobiles.push_back(m);
        return m;
    }
    // Makes a small bar unless told otherwise and places it after Attach. The party or other slot
    // is chosen while the bar is being opened, so a test must fill in the party list before
    // calling this.
    CStatusGump* bar(CObj* m, int32_t x = 0, int32_t y = 0, int small = 1) {
        auto* b = new CStatusGump(m, small);
        b->Attach(nullptr);
        b->x = x;
        b->y = y;
        return b;
    }
    // Splits what was sent since the last call into packets and empties the buffer. Tests also
    // call it without using the result, to drop earlier traffic so that the next check sees only
    // what the step under test sent.
    std::vector<Bytes> sent() {
        std::vector<Bytes> out = shard::splitPackets(connection.sendBuffer);
        connection.sendBuffer.clear();
        return out;
    }
    // Fills the record without drawing; the caller must call Redraw to see it. Mana and stamina
    // are set to 10 of 10, so those bars come out full wherever they are shown. A name too long
    // for the field is cut to fit, with its end mark.
    static void setRecord(CStatusGump* b, const char* name, uint16_t hits, uint16_t maxHits) {
        std::snprintf(b->record.name, sizeof b->record.name, "%s", name);
        b->record.hits = hits;
        b->record.maxHits = maxHits;
        b->record.mana = b->record.maxMana = 10;
        b->record.stamina = b->record.maxStamina = 10;
    }
    // Feeds the Alt key in as an event and then pulls events until none is left, so the key change
    // has gone through the event queue before the test goes on.
    static void holdAlt(bool down) {
        kvp::headless::key(kvp::vk::Menu, down);
        kvp::Event e;
        while (kvp::backend().events().peek(e)) {
        }
    }

    std::unique_ptr<kvtest::GumpWorld> world;
    CClientSock connection;
    CPlayerMobile* player = nullptr;
    std::vector<CMobile*> mobiles;
};

// Writes a serial high byte first, as the packets carry it: 0x101 becomes 00 00 01 01.
Bytes be32(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// ---- Registration ----

TEST_F(StatusGumpTest, AnEleventhOtherBarTakesTheLastSlotAndPartyAndPlayerBarsStayApart) {
    std::vector<GumpRef> others;
    // A GumpRef turns false when its gump closes, so the test can ask about a bar that has been
    // destroyed without touching a dead pointer.
    for (uint32_t i = 0; i < 10; ++i) others.emplace_back(bar(mobile(0x100 + i)));
    EXPECT_EQ(StatusBars::Count(), 10);
    EXPECT_TRUE(SystemBarkLines().empty());
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(others[size_t(i)].is(StatusBars::OtherSlot(i))) << i;

    CStatusGump* eleventh = bar(mobile(0x200));
    EXPECT_FALSE(others[9]) << "the bar in the last slot closed";
    EXPECT_EQ(StatusBars::OtherSlot(9), eleventh);
    EXPECT_TRUE(others[8].is(StatusBars::OtherSlot(8)));
    ASSERT_EQ(SystemBarkLines().size(), 1u);
    EXPECT_EQ(SystemBarkLines()[0].text,
              "You have too many non-party status bars open, reusing old status bar for new one.");
    EXPECT_EQ(StatusBars::Count(), 10);

    // The serial goes into the party list before the bar is made, which is why this bar lands in
    // party slot 0 and closes none of the ten others.
    PartyList::members()[0].serial = 0x300;
    CStatusGump* member = bar(mobile(0x300));
    EXPECT_EQ(StatusBars::PartySlot(0), member);
    CStatusGump* own = bar(player, 0, 0, 0);
    for (int i = 0; i < 10; ++i) {
        EXPECT_NE(StatusBars::PartySlot(i), own);
        EXPECT_NE(StatusBars::OtherSlot(i), own);
    }
    // Ten others, one party member and the player's own bar. The player's bar is in neither table
    // but is still counted.
    EXPECT_EQ(StatusBars::Count(), 12);
    member->Close();
    EXPECT_EQ(StatusBars::PartySlot(0), nullptr);
    EXPECT_EQ(StatusBars::Count(), 11);
    own->Close();
    EXPECT_EQ(StatusBars::Count(), 10);
}

// ---- Redraw ----

// The columns of a bar row at y of the bar (screen probe) in the colour.
int barColumns(const Screen& s, const CStatusGump* b, int32_t row, uint16_t colour) {
    return s.count(b->x + CStatusGump::BAR_X, b->y + row + 5, b->x + CStatusGump::BAR_X + CStatusGump::BAR_WIDTH,
                   b->y + row + 6, colour);
}

TEST_F(StatusGumpTest, TheHitsBarFillsByHitsOfTheMaximumAndAZeroMaximumFillsItAll) {
    CStatusGump* b = bar(mobile(0x100), 20, 20);
    const uint16_t fill = GetGumpArtPixel(CStatusGump::BAR_ART, 0, 0);
    const uint16_t background = GetGumpArtPixel(CStatusGump::BAR_BACKGROUND_ART, 0, 0);
    struct Case {
        uint16_t hits, maxHits;
        int columns;
    } cases[] = {{30, 0, 109}, {5, 10, 54}, {0, 10, 0}, {12, 10, 109}, {10, 10, 109}, {1, 200, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hits) + " of " + std::to_string(c.maxHits));
        setRecord(b, "Mirela", c.hits, c.maxHits);
        b->Redraw();
        const Screen s = drawScreen("status_hits_" + std::to_string(c.hits) + "_" + std::to_string(c.maxHits) + ".png");
        EXPECT_EQ(barColumns(s, b, 38, fill), c.columns);
        // The background must fill exactly what the hits leave: at 54 filled columns, 55 are
        // background.
        EXPECT_EQ(barColumns(s, b, 38, background), 109 - c.columns);
        EXPECT_EQ(barColumns(s, b, 12, fill), 0) << "another mobile shows hits only";
    }
}

TEST_F(StatusGumpTest, ARedrawFromUnchangedNumbersLeavesThePicturesAndAChangeDrawsThemAnew) {
    CStatusGump* b = bar(mobile(0x100), 20, 20);
    setRecord(b, "Mirela", 5, 10);
    b->Redraw();
    // The picture pointer is kept across the redraws, so this test relies on the bar painting into
    // the same bitmap each time.
    Bitmap16* overlay = b->frame(2);
    // Row 43 is five down in the hits bar at 38, and column 134 is 100 into the bar. At 5 of 10
    // only 54 columns are filled, so the probe is background; at 10 of 10 it is covered.
    const size_t probe = size_t(38 + 5) * overlay->width + 34 + 100;  // the empty part of the hits bar
    const uint16_t background = overlay->pixels[probe];
    // Plants a mark no redraw would produce. If it survives, the bar painted nothing; if it is
    // replaced, the bar was drawn again.
    overlay->pixels[probe] = 0x1234;
    b->Redraw();
    EXPECT_EQ(overlay->pixels[probe], 0x1234) << "nothing to draw";
    b->record.hits = 10;
    b->Redraw();
    EXPECT_EQ(overlay->pixels[probe], GetGumpArtPixel(CStatusGump::BAR_ART, 0, 0)) << "the full bar now";
    b->record.hits = 5;
    b->Redraw();
    EXPECT_EQ(overlay->pixels[probe], background);
}

// Outside a party the state picks a different bar piece, 2054, 2056 or 2057. In a party one piece,
// 41, is coloured through hues instead, and the three rows sit 8 pixels lower to leave room for
// the name.
TEST_F(StatusGumpTest, ThePlayersBarInAndOutOfAPartyAndInWar) {
    constexpr uint16_t POISON = 0x7C00, MORTAL = 0x03E0, MANA = 0x0010, STAMINA = 0x0200;
    // Each hue gets its own plain colour, so a bar drawn through the wrong hue fails the count
    // instead of passing by chance.
    setHue(368, POISON);
    setHue(53, MORTAL);
    setHue(1153, MANA);
    setHue(16, STAMINA);
    const uint16_t bar2054 = GetGumpArtPixel(2054, 0, 0), bar2056 = GetGumpArtPixel(2056, 0, 0),
                   bar2057 = GetGumpArtPixel(2057, 0, 0), bar41 = GetGumpArtPixel(41, 0, 0);
    struct Case {
        const char* what;
        bool party;
        int war;
        uint8_t flags;
        uint16_t smallArt;  // the small bar's colour at its corner (0: none)
        int32_t hitsRow, manaRow, staminaRow;
        uint16_t hits, mana, stamina;
    } cases[] = {
        {"peace", false, 0, 0, GetGumpArtPixel(2051, 0, 0), 12, 25, 38, bar2054, bar2054, bar2054},
        {"war", false, 1, 0, GetGumpArtPixel(2055, 0, 0), 12, 25, 38, bar2054, bar2054, bar2054},
        {"poisoned", false, 0, 0x04, GetGumpArtPixel(2051, 0, 0), 12, 25, 38, bar2056, bar2054, bar2054},
        {"flag 0x08", false, 0, 0x08, GetGumpArtPixel(2051, 0, 0), 12, 25, 38, bar2057, bar2054, bar2054},
        {"in a party", true, 0, 0, 0, 20, 33, 46, bar41, MANA, STAMINA},
        {"in a party, poisoned", true, 0, 0x04, 0, 20, 33, 46, POISON, MANA, STAMINA},
        {"in a party, flag 0x08", true, 0, 0x08, 0, 20, 33, 46, MORTAL, MANA, STAMINA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PartyList::Reset();
        // This has to come before the bar is made, and the Reset above it clears what the previous
        // case left in the list.
        if (c.party) PartyList::members()[0].serial = PLAYER;
        CApp::warMode = c.war;
        player->statusFlags = c.flags;
        CStatusGump* b = bar(player, 40, 40);
        setRecord(b, "Aldric", 10, 10);
        b->Redraw();
        const Screen s = drawScreen(std::string("status_player_") + c.what + ".png");
        EXPECT_EQ(s.at(b->x + 1, b->y + SMALL_H - 2), c.smallArt);
        EXPECT_EQ(barColumns(s, b, c.hitsRow, c.hits), 109) << "hits";
        EXPECT_EQ(barColumns(s, b, c.manaRow, c.mana), 109) << "mana";
        EXPECT_EQ(barColumns(s, b, c.staminaRow, c.stamina), 109) << "stamina";
        // The name: "[* SELF *]" in a party (font 3 in hue 1153), none outside it.
        const int self = s.count(b->x + 16, b->y + 4, b->x + 16 + CStatusGump::NAME_WIDTH, b->y + 4 + GLYPH_H, MANA);
        EXPECT_EQ(self, c.party ? 8 * GLYPH_W * GLYPH_H : 0) << "eight inked glyphs of \"[* SELF *]\"";
        b->Close();
    }
}

// Notoriety 3 and 4 keep the plain art even when they have a hue of their own, so the expected
// colour depends on the number as well as on the hue.
TEST_F(StatusGumpTest, AnotherMobilesSmallBarTakesItsNotorietyHueExceptForThreeAndFour) {
    constexpr uint16_t NOTORIETY_COLOUR = 0x5294;
    const uint16_t plain = GetGumpArtPixel(CStatusGump::OTHER_SMALL_ART, 0, 0);
    for (int notoriety = 1; notoriety <= 6; ++notoriety) {
        SCOPED_TRACE(notoriety);
        CMobile* m = mobile(0x100 + uint32_t(notoriety), notoriety);
        const uint16_t hue = GetNotorietyHue(m);
        // A hue of 0 means no colouring and has no entry in the hue table, so it is skipped here
        // and again when the colour is cleared.
        if (hue) setHue(hue, NOTORIETY_COLOUR);
        CStatusGump* b = bar(m, 10, 10);
        setRecord(b, "Brannoc", 5, 10);
        b->Redraw();
        const Screen s = drawScreen("status_notoriety_" + std::to_string(notoriety) + ".png");
        const bool hued = hue != 0 && notoriety != 3 && notoriety != 4;
        EXPECT_EQ(s.at(b->x + 1, b->y + SMALL_H - 2), hued ? NOTORIETY_COLOUR : plain);
        // The name in font 1, hue 902, at (16, 14).
        EXPECT_EQ(s.count(b->x + 16, b->y + 14, b->x + 16 + 7 * GLYPH_W, b->y + 14 + GLYPH_H, TEXT_COLOUR),
                  7 * GLYPH_W * GLYPH_H);
        b->Close();
        // Clears the colour so that a hue painted for one notoriety cannot make a later case pass.
        if (hue) setHue(hue, 0);
    }
}

TEST_F(StatusGumpTest, AMemberOfThePartyShowsItsNameOverColouredBars) {
    CMobile* m = mobile(0x300, 1);
    // Slot 1 is used with slot 0 left empty, so membership is found by serial and not only in the
    // first place of the list.
    PartyList::members()[1].serial = 0x300;
    constexpr uint16_t NAME = 0x4210;
    setHue(GetNotorietyHue(m), NAME);
    CStatusGump* b = bar(m, 60, 60);
    setRecord(b, "Mirela", 5, 10);
    b->Redraw();
    const Screen s = drawScreen("status_party_member.png");
    EXPECT_EQ(s.count(b->x + 16, b->y + 4, b->x + 16 + 6 * GLYPH_W, b->y + 4 + GLYPH_H, NAME), 6 * GLYPH_W * GLYPH_H)
        << "font 3 in the notoriety hue";
    EXPECT_EQ(barColumns(s, b, 20, GetGumpArtPixel(41, 0, 0)), 54);
    EXPECT_EQ(barColumns(s, b, 20, GetGumpArtPixel(40, 0, 0)), 109 - 54);
    EXPECT_EQ(s.at(b->x + 1, b->y + SMALL_H - 2), 0) << "a member's bar has no small bar art";
    // With no background art, a hit test by pixels would miss here, yet the bar must still take
    // clicks and drags at this empty corner.
    EXPECT_TRUE(b->IsPointInside(1, SMALL_H - 2)) << "but is hit anywhere";
}

TEST_F(StatusGumpTest, TheFullBarShowsTheRecordsTexts) {
    CStatusGump* b = bar(player, 100, 100, 0);
    ASSERT_FALSE(b->minimised);
    setRecord(b, "Aldric", 40, 50);
    b->record.strength = 7;
    b->record.dexterity = 12;
    b->record.intelligence = 345;
    b->record.sex = 1;
    b->record.gold = 25;
    b->record.armor = 3;
    b->record.weight = 1000;
    b->Redraw();
    const Screen s = drawScreen("status_full.png");
    // Each text is counted in a field six glyphs wide from its left edge. "40/50" has five
    // characters, the slash included, so 5 * 48 = 240 pixels are expected; a missing or extra
    // character changes the sum.
    struct Case {
        int32_t x, y;
        int glyphs;
        const char* what;
    } cases[] = {{86, 43, 6, "Aldric"}, {86, 98, 1, "F"},     {86, 62, 1, "7"},     {86, 74, 2, "12"},
                 {86, 86, 3, "345"},    {173, 62, 5, "40/50"}, {173, 74, 5, "10/10"}, {173, 86, 5, "10/10"},
                 {173, 98, 2, "25"},    {86, 110, 1, "3"},     {173, 110, 4, "1000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(s.count(b->x + c.x, b->y + c.y, b->x + c.x + 6 * GLYPH_W, b->y + c.y + GLYPH_H, TEXT_COLOUR),
                  c.glyphs * GLYPH_W * GLYPH_H);
    }
    // Numbers drawn again replace the old ones.
    b->record.strength = 1;
    b->Redraw();
    const Screen again = drawScreen("status_full_again.png");
    EXPECT_EQ(again.count(b->x + 86, b->y + 62, b->x + 86 + 6 * GLYPH_W, b->y + 62 + GLYPH_H, TEXT_COLOUR),
              GLYPH_W * GLYPH_H);

    // The minimise button: the small look with the pool bars, and no text left over.
    b->Minimize();
    EXPECT_EQ(b->minimised, 1);
    const Screen small = drawScreen("status_full_minimised.png");
    EXPECT_EQ(small.count(0, 0, SW, SH, TEXT_COLOUR), 0);
    // 109 * 40 / 50 is 87.2, rounded down to 87. The hits row is 12 here, as for the player's
    // small bar outside a party.
    EXPECT_EQ(barColumns(small, b, 12, GetGumpArtPixel(CStatusGump::BAR_ART, 0, 0)), 87) << "hits 40 of 50";
    EXPECT_EQ(small.at(b->x + 1, b->y + SMALL_H - 2), GetGumpArtPixel(CStatusGump::PLAYER_SMALL_ART, 0, 0));
}

// ---- Docking ----

TEST_F(StatusGumpTest, TheDockDirectionFollowsTheOffsetAndATakenSideIsRefused) {
    CStatusGump* b = bar(mobile(0x100), 300, 300);
    CStatusGump* a = bar(mobile(0x101), 0, 0);
    // The offsets are a's position less b's. Docking needs less than 150 across and less than 60
    // down, so 149 docks and 150 does not. The larger plain distance picks the axis: (100, 50)
    // goes right, while a tie such as (50, 50) or (0, 0) goes below or above.
    struct Case {
        int32_t dx, dy, direction;
    } cases[] = {{149, 0, 1},   {-149, 0, 2},  {0, 59, 4},   {0, -59, 8},  {100, 50, 1}, {-100, -50, 2},
                 {50, 50, 4},   {-50, -50, 8}, {150, 0, 0},  {0, 60, 0},   {0, -60, 0},  {10, 59, 4},
                 {149, 59, 1},  {0, 0, 4}};
    for (const Case& c : cases) {
        a->x = b->x + c.dx;
        a->y = b->y + c.dy;
        EXPECT_EQ(a->DockDirection(*b), c.direction) << c.dx << ", " << c.dy;
    }
    // A bar already right of b: the right side is refused, the others stay open.
    CStatusGump* right = bar(mobile(0x102), b->x + SMALL_W, b->y);
    // DockTo makes the link that marks b's right side as taken. After that an offset of 149 gives
    // 0 and does not fall back to another side, while the left side still answers 2.
    right->DockTo(*b, CStatusGump::DOCK_RIGHT);
    a->x = b->x + 149;
    a->y = b->y;
    EXPECT_EQ(a->DockDirection(*b), 0);
    a->x = b->x - 149;
    EXPECT_EQ(a->DockDirection(*b), 2);
}

// Builds a square of four bars. Only a and b are docked directly at the last step; a finds ur by
// going from b up to u and then right, so u and ur must already be linked when a docks.
TEST_F(StatusGumpTest, DockingTakesOverTheSideNeighboursLinksAndGroupsJoinAndDissolve) {
    // u sits above b, ur right of u; a docks right of b and so sits below ur.
    CStatusGump* b = bar(mobile(0x100), 200, 200);
    CStatusGump* u = bar(mobile(0x101), 200, 200 - SMALL_H);
    CStatusGump* ur = bar(mobile(0x102), 200 + SMALL_W, 200 - SMALL_H);
    u->DockTo(*b, CStatusGump::DOCK_ABOVE);
    ur->DockTo(*u, CStatusGump::DOCK_RIGHT);
    EXPECT_EQ(b->Neighbour(CStatusGump::DOCK_ABOVE), u);
    EXPECT_EQ(u->Neighbour(CStatusGump::DOCK_BELOW), b);
    EXPECT_EQ(b->GroupHead(), b) << "the bar docked to heads the new group";
    CStatusGump* a = bar(mobile(0x103), 200 + SMALL_W, 200);
    a->DockTo(*b, CStatusGump::DOCK_RIGHT);
    EXPECT_EQ(a->Neighbour(CStatusGump::DOCK_LEFT), b);
    EXPECT_EQ(b->Neighbour(CStatusGump::DOCK_RIGHT), a);
    EXPECT_EQ(a->Neighbour(CStatusGump::DOCK_ABOVE), ur) << "the right neighbour of b's upper neighbour";
    EXPECT_EQ(ur->Neighbour(CStatusGump::DOCK_BELOW), a);
    std::vector<CStatusGump*> members;
    for (CStatusGump* m = b->GroupHead(); m; m = m->NextInGroup()) members.push_back(m);
    // The order is the head first and then the others as they joined, and the next in this order
    // becomes head when b leaves.
    EXPECT_EQ(members, (std::vector<CStatusGump*>{b, u, ur, a}));
    for (CStatusGump* m : members) {
        EXPECT_TRUE(m->grouped);
        // In a square two bars share each edge, so either one is a valid answer for the outermost
        // bar on that side.
        EXPECT_TRUE(m->leftMost.is(b) || m->leftMost.is(u));
        EXPECT_TRUE(m->rightMost.is(ur) || m->rightMost.is(a));
        EXPECT_TRUE(m->topMost.is(u) || m->topMost.is(ur));
        EXPECT_TRUE(m->bottomMost.is(b) || m->bottomMost.is(a));
    }

    // The head leaves: the next member heads the rest; its links and their back links go.
    b->LeaveGroup();
    EXPECT_FALSE(b->grouped);
    EXPECT_EQ(u->GroupHead(), u);
    EXPECT_EQ(a->GroupHead(), u);
    EXPECT_EQ(u->Neighbour(CStatusGump::DOCK_BELOW), nullptr);
    EXPECT_EQ(a->Neighbour(CStatusGump::DOCK_LEFT), nullptr);
    EXPECT_EQ(b->Neighbour(CStatusGump::DOCK_RIGHT), nullptr);
    a->LeaveGroup();
    ur->LeaveGroup();
    // When a and then ur have left, u is alone. It loses its head and its links as well, so no bar
    // is left pointing at one that went away.
    EXPECT_FALSE(u->grouped) << "a group of one dissolves";
    EXPECT_EQ(u->GroupHead(), nullptr);
    EXPECT_EQ(u->Neighbour(CStatusGump::DOCK_RIGHT), nullptr);
}

TEST_F(StatusGumpTest, ADragSnapsDocksOnReleaseAndMovesTheGroupAndAltLeavesIt) {
    CStatusGump* b = bar(mobile(0x100), 300, 300);
    CStatusGump* a = bar(mobile(0x101), 50, 50);
    // A press and a drag to near b's right side: the bar snaps there.
    a->HandleLButtonDown(10, 10);
    // Pointer positions count from the bar's own corner. The move is 390 across and 253 down,
    // which takes the bar from (50, 50) to (440, 303). That is 140 and 3 from b, so it snaps to
    // the right side at (450, 300). The drag only notes the target; the link is made on release.
    a->HandleMouseDrag(10 + 440 - 50, 10 + 303 - 50);
    EXPECT_EQ(a->x, 300 + SMALL_W);
    EXPECT_EQ(a->y, 300);
    EXPECT_TRUE(a->dockTarget.is(b));
    a->HandleLButtonUp(10, 10);
    EXPECT_EQ(a->GroupHead(), b);
    EXPECT_EQ(b->Neighbour(CStatusGump::DOCK_RIGHT), a);

    // One drag of b moves both.
    b->HandleLButtonDown(5, 5);
    b->HandleMouseDrag(5 - 40, 5 + 20);
    EXPECT_EQ(b->x, 260);
    EXPECT_EQ(b->y, 320);
    EXPECT_EQ(a->x, 260 + SMALL_W);
    EXPECT_EQ(a->y, 320);
    b->HandleLButtonUp(5 - 40, 5 + 20);
    EXPECT_TRUE(a->grouped);

    // Alt held on release: the bar leaves the group.
    a->HandleLButtonDown(5, 5);
    // Alt is pressed after the button goes down and is still held when it comes up, so the release
    // is what reads it. Two bars were grouped, so when a leaves, b's group dissolves too.
    holdAlt(true);
    a->HandleLButtonUp(5, 5);
    holdAlt(false);
    EXPECT_FALSE(a->grouped);
    EXPECT_FALSE(b->grouped);
}

TEST_F(StatusGumpTest, AFourPixelMoveIsNoDragAndFiveIsOne) {
    struct Case {
        int32_t dx, dy;
        bool drag;
    } cases[] = {{4, 0, false}, {0, 4, false}, {-4, -4, false}, {5, 0, true}, {0, -5, true}, {3, 5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
        CStatusGump* a = bar(mobile(0x100), 100, 100);
        a->HandleLButtonDown(20, 20);
        a->HandleMouseDrag(20 + c.dx, 20 + c.dy);
        EXPECT_EQ(a->x, c.drag ? 100 + c.dx : 100);
        EXPECT_EQ(a->y, c.drag ? 100 + c.dy : 100);
        EXPECT_EQ(a->noClick, c.drag ? 1 : 0);
        a->HandleLButtonUp(20, 20);
        a->Close();
    }
}

TEST_F(StatusGumpTest, ARightClickClosesTheWholeGroup) {
    CStatusGump* b = bar(mobile(0x100), 300, 300);
    CStatusGump* a = bar(mobile(0x101), 300 + SMALL_W, 300);
    CStatusGump* c = bar(mobile(0x102), 300, 300 + SMALL_H);
    CStatusGump* free = bar(mobile(0x103), 0, 0);
    a->DockTo(*b, CStatusGump::DOCK_RIGHT);
    c->DockTo(*b, CStatusGump::DOCK_BELOW);
    const GumpRef refs[] = {a, b, c, free};
    sent();
    // The click goes to a bar that is not the head of the group, so closing has to reach the
    // others through the group and not only those that joined later.
    a->HandleRButtonUp(1, 1);
    EXPECT_FALSE(refs[0]);
    EXPECT_FALSE(refs[1]);
    EXPECT_FALSE(refs[2]);
    EXPECT_TRUE(refs[3]) << "a bar outside the group stays";
    // Each closed bar stops its mobile's status updates (no health bar shows them).
    std::vector<Bytes> stops;
    // Nine bytes: the packet number, the length 00 09, the subcommand 00 0C and the serial. Both
    // lists are sorted before comparing, so the order in which the group closes is left open.
    for (uint32_t s : {0x101u, 0x100u, 0x102u}) stops.push_back(cat({{0xBF, 0, 9, 0, 0x0C}, be32(s)}));
    std::vector<Bytes> got = sent();
    std::sort(got.begin(), got.end());
    std::sort(stops.begin(), stops.end());
    EXPECT_EQ(got, stops);
}

// ---- Closing ----

TEST_F(StatusGumpTest, ClosingStopsUpdatesOnlyWithoutAHealthBarAndFreesTheSlotAndGroup) {
    CMobile* m = mobile(0x100);
    CStatusGump* b = bar(m, 300, 300);
    CStatusGump* a = bar(mobile(0x101), 300 + SMALL_W, 300);
    a->DockTo(*b, CStatusGump::DOCK_RIGHT);
    // A second window now shows the same mobile. Closing the bar must not stop the updates while
    // this one needs them, whereas the mobile of bar a has no such window and its stop packet is
    // sent.
    CTargetGump::OpenSelected(m);
    sent();
    b->Close();
    EXPECT_TRUE(sent().empty()) << "the health bar keeps the updates";
    EXPECT_EQ(StatusBars::OtherSlot(0), nullptr);
    EXPECT_FALSE(a->grouped);
    EXPECT_EQ(a->Neighbour(CStatusGump::DOCK_LEFT), nullptr);
    EXPECT_EQ(m->window, 0u) << "the mobile's bar link is freed";
    a->Close();
    EXPECT_EQ(sent(), (std::vector<Bytes>{cat({{0xBF, 0, 9, 0, 0x0C}, be32(0x101)})}));
}

// ---- Clicks ----

void recordTarget(CDrawItem* picked) { PacketManager::SendTargetObject(picked); }

// With the option on, check kind 1 asks for notoriety 1, and kind 2 asks for 5 and 6. With the
// option off or kind 0, the target goes out at once. When the question is asked, no target may be
// sent until it is answered.
TEST_F(StatusGumpTest, APressWithATargetCursorUpTargetsTheMobileAfterTheCriminalCheck) {
    struct Case {
        bool query;
        uint8_t checkKind;
        int notoriety;
        bool asks;
    } cases[] = {{false, 1, 1, false}, {true, 0, 1, false}, {true, 1, 1, true},  {true, 1, 3, false},
                 {true, 2, 1, false},  {true, 2, 5, true},  {true, 2, 6, true},  {true, 1, 6, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.query) + " " + std::to_string(c.checkKind) + " " + std::to_string(c.notoriety));
        Option(BoolOption::NotorietyQuery) = c.query ? 1 : 0;
        // Earlier mobiles live until TearDown, so the serial grows with the list to keep each case
        // on a mobile of its own.
        CMobile* m = mobile(0x100 + uint32_t(mobiles.size()), c.notoriety);
        CStatusGump* b = bar(m, 100, 100);
        sent();
        CApp::targeting = 1;
        CApp::targetCursorId = 0x55;
        CApp::targetCheckKind = c.checkKind;
        CApp::targetCallback = recordTarget;
        b->HandleLButtonDown(5, 5);
        b->HandleLButtonUp(5, 5);
        const std::vector<Bytes> out = sent();
        bool targeted = false;
        for (const Bytes& p : out) targeted = targeted || (!p.empty() && p[0] == 0x6C);
        EXPECT_EQ(targeted, !c.asks);
        bool asked = false;
        for (CGump* g = CGumpManager::Front(); g; g = g->next) asked = asked || std::string(g->nameTag) == "YesNo gump";
        EXPECT_EQ(asked, c.asks);
        // Closes the bar and a question that may still be open, so the search for the question in
        // the next case cannot find an old one.
        CGumpManager::CloseAllGumps();
        CTargetGump::CloseAll();
        CApp::targeting = 0;
    }
    // TearDown does not put this option back, so the test does it itself.
    Option(BoolOption::NotorietyQuery) = 0;
}

TEST_F(StatusGumpTest, ADoubleClickUsesAnotherMobileAndOpensThePlayersFullBar) {
    CMobile* m = mobile(0x100);
    CStatusGump* b = bar(m, 100, 100);
    sent();
    b->HandleLButtonDown(5, 5);
    b->HandleLButtonUp(5, 5);
    b->HandleLButtonDown(5, 5);
    b->HandleLButtonUp(5, 5);
    const std::vector<Bytes> out = sent();
    ASSERT_FALSE(out.empty());
    // Only the last packet is compared, since the first click may have sent something of its own.
    EXPECT_EQ(out.back(), cat({{0x06}, be32(0x100)})) << "the double click on the mobile";

    CStatusGump* own = bar(player, 200, 200);
    ASSERT_TRUE(own->minimised);
    setRecord(own, "Aldric", 1, 2);
    own->HandleLButtonDown(5, 5);
    own->HandleLButtonUp(5, 5);
    own->HandleLButtonDown(5, 5);
    own->HandleLButtonUp(5, 5);
    EXPECT_FALSE(own->minimised) << "the player's full bar";
    EXPECT_TRUE(sent().empty());

    // Presses further apart than the double-click time are two clicks.
    CStatusGump* c = bar(mobile(0x101), 300, 300);
    c->HandleLButtonDown(5, 5);
    c->HandleLButtonUp(5, 5);
    // One millisecond past the limit makes the next press a new first click. The idle call lets
    // the bar see that the time has run out before that press comes.
    kvp::backend().clock().sleepMs(kvp::backend().clock().doubleClickTimeMs() + 1);
    c->HandleMouseIdle();
    c->HandleLButtonDown(5, 5);
    c->HandleLButtonUp(5, 5);
    EXPECT_TRUE(sent().empty());
}

// ---- Party buttons ----

Bytes textAction(const char* text) {
    Bytes b{0x12, 0, uint8_t(4 + std::strlen(text) + 1), 0x56};
    b.insert(b.end(), text, text + std::strlen(text));
    b.push_back(0);
    return b;
}

TEST_F(StatusGumpTest, ThePartyButtonsAskAndTheNextRedrawTargetsTheMember) {
    CMobile* m = mobile(0x300);
    m->x = 101;
    m->y = 102;
    PartyList::members()[1].serial = 0x300;
    CStatusGump* b = bar(m, 100, 100);
    ASSERT_NE(b->PartyButton(0), nullptr);
    ASSERT_NE(b->PartyButton(1), nullptr);
    // The bar already has its buttons, as the checks above show, so this second call must not add
    // another pair.
    b->CreatePartyButtons();
    int buttons = 0;
    for (CGump* c = b->firstChild; c; c = c->next) buttons += c == b->PartyButton(0) || c == b->PartyButton(1);
    EXPECT_EQ(buttons, 2) << "made once";
    sent();
    b->HandleButtonPress(0);
    EXPECT_EQ(sent(), std::vector<Bytes>{textAction("29")});
    b->HandleButtonPress(1);
    EXPECT_EQ(sent(), std::vector<Bytes>{textAction("11")});
    // The button press only asks and leaves a target waiting. Each Redraw looks for a target
    // cursor: without one it sends nothing and keeps waiting, and with one it targets the member,
    // clears the cursor and forgets the request.
    b->Redraw();
    EXPECT_TRUE(sent().empty()) << "no target cursor yet";
    CApp::targeting = 1;
    CApp::targetCursorId = 0x01020304;
    CApp::targetFlags = 0;
    b->Redraw();
    // The 19 bytes carry the cursor number, the flags, the member's serial, its place (101, 102)
    // and its body 400, which is 0x0190.
    EXPECT_EQ(sent(), (std::vector<Bytes>{cat({{0x6C, 0}, be32(0x01020304), {0}, be32(0x300),
                                                {0, 101, 0, 102, 0, 0, 0x01, 0x90}})}));
    EXPECT_EQ(CApp::targeting, 0);
    CApp::targeting = 1;
    b->Redraw();
    EXPECT_TRUE(sent().empty()) << "once";

    // The member left the party: nothing is sent and nothing waits.
    PartyList::Reset();
    // The bar still stands and its button can still be pressed, so membership has to be checked at
    // the press and not only when the buttons were made.
    b->HandleButtonPress(0);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(b->autoTarget, 0);
}

// ---- Rename ----

TEST_F(StatusGumpTest, RenameOpensOneFieldAndSendsOnlyAnAcceptableName) {
    CMobile* pet = mobile(0x400);
    CStatusGump* b = bar(pet, 100, 100);
    setRecord(b, "Bramble", 10, 10);
    b->BeginRename();
    CInputControlGump* field = b->EditField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(std::string(field->GetText()), "Bramble");
    EXPECT_EQ(b->record.name[0], 0) << "the field shows the name now";
    b->BeginRename();
    EXPECT_EQ(b->EditField(), field) << "one field";
    EXPECT_TRUE(CGumpManager::inputFocusGump.is(field));

    // A name that starts with a digit is refused: a message opens, nothing is sent, and the field
    // stays for another try. The message is closed before the next name so it cannot interfere.
    field->SetText("9lives");
    b->HandleEnter();
    EXPECT_STREQ(CGumpManager::OpenWaitingGumpText(), "Unacceptable name.");
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(b->EditField(), field) << "the field stays";
    CGumpManager::waitingGump->Close();

    field->SetText("Shadow");
    b->HandleEnter();
    Bytes rename = cat({{0x75}, be32(0x400)});
    const std::string name = "Shadow";
    rename.insert(rename.end(), name.begin(), name.end());
    // The packet has a fixed size: one byte of number, four of serial and 30 for the name.
    // "Shadow" takes six and the other 24 are zero.
    rename.resize(35, 0);
    EXPECT_EQ(sent(), std::vector<Bytes>{rename});
    EXPECT_FALSE(CGumpManager::inputFocusGump);
}

// ---- The stack gump ----

class StackGumpTest : public StatusGumpTest {
protected:
    void SetUp() override {
        StatusGumpTest::SetUp();
        WorldLinks& l = WorldLink();
        l.buildPickUpItem = [](uint32_t s, uint16_t n) { g_pickUps.push_back({s, n}); };
        l.startDrag = [](const PickUpRecord&) {};
        g_pickUps.clear();
        CObjectManager::HandleMove(ObjectInfo{0x40000070, 0x0EED, 0, 20, 101, 100, 0, 0, 0, 0});
        coins = CObjectManager::FindObject(0x40000070);
    }
    CStackGump* open() {
        auto* g = new CStackGump(100, 100, coins);
        g->Attach(nullptr);
        return g;
    }
    // The list is static because the link lambda captures nothing. It therefore outlives a test,
    // and SetUp empties it.
    static std::vector<std::pair<uint32_t, uint16_t>> g_pickUps;
    CItemObj* coins = nullptr;
};
std::vector<std::pair<uint32_t, uint16_t>> StackGumpTest::g_pickUps;

TEST_F(StackGumpTest, KeysTypeTheAmountWithinTheMaximum) {
    // The first key replaces the offered "20" instead of adding to it, so "1" gives 1 and a
    // backspace clears it all. A digit that would pass the maximum of 20 is dropped: "21" stays at
    // 2 and "200" at 20. A leading zero leaves the text empty, so "05" gives 5, and letters are
    // ignored.
    struct Case {
        const char* keys;
        const char* text;
        int32_t amount;
    } cases[] = {
        {"", "20", 20},      {"0", "", 0},      {"05", "5", 5},     {"1", "1", 1},       {"15", "15", 15},
        {"21", "2", 2},      {"200", "20", 20}, {"12\b", "1", 1},   {"\b", "", 0},       {"1\b\b3", "3", 3},
        {"19x", "19", 19},   {"100", "10", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        CStackGump* g = open();
        EXPECT_TRUE(CGumpManager::inputFocusGump.is(g));
        for (const char* k = c.keys; *k; ++k) g->HandleKey(uint8_t(*k));
        EXPECT_EQ(g->text, c.text);
        EXPECT_EQ(g->current, c.amount);
        // The slider follows: its place along the track for the amount of the maximum.
        CThumbGump* thumb = g->slider();
        ASSERT_NE(thumb, nullptr);
        if (c.amount == 0) EXPECT_EQ(thumb->x, thumb->minX);
        else if (c.amount == 20) EXPECT_EQ(thumb->x, thumb->maxX);
        else EXPECT_TRUE(thumb->x > thumb->minX && thumb->x < thumb->maxX) << thumb->x;
        g->Close();
    }
}

TEST_F(StackGumpTest, EnterPicksUpTheAmountAndARightClickPicksNothing) {
    CStackGump* g = open();
    drawScreen("stack_gump.png");
    for (char k : std::string("10")) g->HandleKey(uint8_t(k));
    // Enter closes and destroys the gump, so the check afterwards goes through the reference and
    // never through g.
    const GumpRef ref(g);
    g->HandleKey(CStackGump::KEY_ENTER);
    EXPECT_FALSE(ref);
    EXPECT_EQ(g_pickUps, (std::vector<std::pair<uint32_t, uint16_t>>{{0x40000070u, 10}}));

    g_pickUps.clear();
    CObjectManager::HandleMove(ObjectInfo{0x40000071, 0x0EED, 0, 20, 101, 100, 0, 0, 0, 0});
    // open() builds the gump from this field, so it must point to the new stack before the next
    // gump is made.
    coins = CObjectManager::FindObject(0x40000071);
    CStackGump* other = open();
    other->HandleRButtonUp(1, 1);
    EXPECT_TRUE(g_pickUps.empty());

    // "0" accepted picks nothing; an object gone meanwhile picks nothing.
    CStackGump* zero = open();
    zero->HandleKey('0');
    zero->OnAccept();
    EXPECT_TRUE(g_pickUps.empty());
    CStackGump* gone = open();
    gone->HandleKey('5');
    // The object goes away while its gump is still open, so accepting must cope with a stack that
    // no longer exists. The coins pointer must not be used after this.
    CObjectManager::FindObject(0x40000071)->Release();
    gone->OnAccept();
    EXPECT_TRUE(g_pickUps.empty());
}

TEST_F(StackGumpTest, TheCaretShowsWhileTheChooserHasTheKeyboard) {
    CStackGump* g = open();
    // Counts text-coloured pixels just after the text. The two glyphs take 12 pixels from x 30, so
    // ink from x 42 on can only be the caret. The picture is fetched on each call, so the count
    // after the focus is released is from the new drawing.
    auto caretInk = [g] {
        const Bitmap16* b = g->frame(0);
        int n = 0;
        // "20" is two glyphs wide: the caret follows it at x 42.
        for (int32_t y = 40; y < 56; ++y)
            for (int32_t x = 42; x < 42 + GLYPH_W; ++x) n += b->pixels[size_t(y) * b->width + size_t(x)] == TEXT_COLOUR;
        return n;
    };
    EXPECT_GT(caretInk(), 0);
    CGumpManager::ReleaseInputFocus();
    EXPECT_EQ(caretInk(), 0) << "drawn again without it";
}

TEST_F(StackGumpTest, TheSliderSetsTheAmount) {
    CStackGump* g = open();
    // A slider at 50 of 100 gives half of the 20 coins. The number and the text must both follow,
    // and Enter then picks up the slider's amount as if it had been typed.
    g->HandleScroll(50, 100, g->slider());
    EXPECT_EQ(g->current, 10);
    EXPECT_EQ(g->text, "10");
    g->HandleKey(CStackGump::KEY_ENTER);
    EXPECT_EQ(g_pickUps, (std::vector<std::pair<uint32_t, uint16_t>>{{0x40000070u, 10}}));
}

}  // namespace
