// The paperdoll: the figure rendered from written arts (probed pixels, PNG for review), the layer
// under a point, the mouse on the manual clock, and the buttons' bytes on a real connection.
#include "windows/PaperdollGump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/ConfigOptions.h"
#include "app/DefTables.h"
#include "app/hue.h"
#include "app/multcli.h"
#include "chat/ChatGump.h"
#include "chat/MailStore.h"
#include "frontend/WindowCallbacks.h"
#include "gumps/Journal.h"
#include "gumps/UnicodeFonts.h"
#include "gumps/mouse.h"
#include "net/NetTestSupport.h"
#include "net/PacketManager.h"
#include "platform/Headless.h"
#include "support/DefFileWriter.h"
#include "support/GumpArtWriter.h"
#include "support/GumpFixture.h"
#include "support/ReviewPng.h"
#include "support/TempDir.h"
#include "support/WalkWorld.h"
#include "windows/BarkGump.h"
#include "windows/PlayWindows.h"
#include "windows/SkillTable.h"
#include "world/CObj.h"
#include "world/GraphicManager.h"
#include "world/Mobiles.h"
#include "world/SkipDrawHandler.h"
#include "world/WorldLinks.h"
#include "world/objects.h"

namespace {

using kvtest::GumpPicture;
using nettest::hex;

// The colours are 15-bit, five bits a channel, and each differs from the others, so one probed
// pixel tells which art was drawn last there. The body colours are greys of level 8 (male,
// 0x2108), 12 (female, 0x318C) and 7 (special, 0x1CE7); the hue tests use those levels to work out
// the colour they expect.
constexpr uint16_t BG_OWN = 0x4010, BG_OTHER = 0x0210, SCROLL = 0x03E0, MINI = 0x7C00;
constexpr uint16_t MALE = 0x2108, FEMALE = 0x318C, SPECIAL = 0x1CE7;  // grey: the partial hue takes them
// The pieces fill columns 0-39 of a body 60 wide, so columns 40-59 stay bare, which the test of
// the layer under a point uses for its transparent pixel. A new piece must end above row 110, or
// band() cuts it off.
constexpr int BODY_W = 60, BODY_H = 110;

// A worn piece: its graphic, animation id, layer, the rows of its art it covers, its colour.
struct Piece {
    // The layer is passed to EquipOn by wear(), and the animation id picks the worn art, 50000 +
    // anim. Pieces that must be visible together need rows that don't overlap; pieces whose
    // drawing order is tested share their rows on purpose.
    int graphic, anim, layer, top, rows;
    uint16_t colour;
    // Goes into the tile data unchanged. The pieces with 0x40000 take a hue on their grey pixels
    // alone; with 0 the hue recolours the whole piece.
    uint32_t flags = 0;
};
// Rows are art rows (window row = 19 + art row); every art covers columns 0-39 of its rows.
const Piece SHIRT{0x1517, 433, 5, 0, 10, 0x001F};
// 0x7C1F has red 31, green 0 and blue 31, so it isn't grey. A full hue looks it up by the red
// level, 31, while a partial hue must leave such a colour alone.
const Piece PANTS{0x152E, 436, 4, 10, 10, 0x7C1F};
const Piece SHOES{0x170F, 437, 3, 20, 10, 0x03FF};
// 0x5294 is grey 20; flipping the lowest red bit makes red 21, so the colour is no longer a grey.
// The robe and the hood are made the same way. Their rows lie far below those of the pieces they
// hide, so a hidden piece has to be left out of the drawing: it can't just be painted over.
const Piece APRON{0x153B, 440, 24, 100, 4, 0x5294 ^ 0x0400};
const Piece ROBE{0x1F03, 441, 22, 104, 4, 0x2D6B ^ 0x0400};
const Piece HOOD{8270, 442, 22, 104, 4, 0x6318 ^ 0x0400};
const Piece HAIR{0x203B, 443, 11, 30, 10, 0x7FE0};
const Piece BEARD{0x203E, 444, 16, 40, 10, 0x7E00};
const Piece TORSO{0x1F7B, 538, 13, 50, 10, 0x0CC0};
const Piece UNDER{0x1F9F, 445, 13, 50, 10, 0x0CC1};
// Gloves, sash and overcoat all fill rows 60-69, so the colour at row 60 is that of the one drawn
// last.
const Piece GLOVES{0x13C6, 450, 15, 60, 10, 0x6000};        // overlaps the next
const Piece SASH{0x1541, 528, 19, 60, 10, 0x000C};           // anim 528 on 19: the second order
const Piece OVERCOAT{0x1542, 451, 19, 60, 10, 0x0180};       // 19 without it
const Piece PACK{0x0E75, 460, 21, 70, 10, 0x4D00};
const Piece PLAIN_GREY{0x1F01, 470, 7, 80, 10, 0x4210, 0x40000};  // partial hue
const Piece FULL{0x1F02, 471, 9, 90, 10, 0x4210};                  // full hue
const Piece PARTIAL_COLOURED{0x1F04, 472, 10, 100, 4, 0x7C1F, 0x40000};  // partial, not grey
const Piece DEATH_ROBE{0x0033, 473, 22, 104, 4, 0x1234};                  // a ghost still uses it

// tiles() and arts() both walk this list. A piece that is declared above but not added here gets
// neither a tile nor a worn art, and tests that wear it would fail for that reason alone.
const std::vector<Piece>& pieces() {
    static const std::vector<Piece> all = {SHIRT, PANTS, SHOES, APRON, ROBE, HOOD, HAIR, BEARD, TORSO, UNDER,
                                           GLOVES, SASH, OVERCOAT, PACK, PLAIN_GREY, FULL, PARTIAL_COLOURED, DEATH_ROBE};
    return all;
}

// Paints rows top to top + rows - 1 in columns 0-39 and leaves the rest at 0, which counts as
// transparent. band(104, 4, c) fills rows 104-107. The check against BODY_H stops a band that
// would run past the art.
GumpPicture band(int top, int rows, uint16_t colour) {
    GumpPicture p(BODY_W, BODY_H, 0);
    for (int y = top; y < top + rows && y < BODY_H; ++y)
        for (int x = 0; x < 40; ++x) p.at(x, y) = colour;
    return p;
}

// The animation id stored here is the link from an item's graphic to its worn art: the shirt
// 0x1517 has animation 433, and arts() writes its picture as gump 50433.
kvtest::TileDataWriter tiles() {
    kvtest::TileDataWriter w;
    for (const Piece& p : pieces()) {
        kvtest::ItemTile t;
        t.animation = uint16_t(p.anim);
        t.flags = p.flags;
        t.weight = 1;
        t.name = "piece";
        w.setItem(p.graphic, t);
    }
    return w;
}

// Plain one-colour arts for the windows and bands for the worn pieces. Backgrounds 2000 and 2001
// differ in colour, so a probe can tell the player's own paperdoll from another mobile's.
kvtest::DataSetWriter arts() {
    kvtest::DataSetWriter data;
    auto& g = data.pair("gumpidx.mul");
    kvtest::AddGumpArt(g, 2000, GumpPicture(262, 300, BG_OWN));
    kvtest::AddGumpArt(g, 2001, GumpPicture(262, 300, BG_OTHER));
    kvtest::AddGumpArt(g, 2002, GumpPicture(20, 20, SCROLL));
    kvtest::AddGumpArt(g, 2030, GumpPicture(40, 30, MINI));
    kvtest::AddGumpArt(g, 12, GumpPicture(BODY_W, BODY_H, MALE));
    kvtest::AddGumpArt(g, 13, GumpPicture(BODY_W, BODY_H, FEMALE));
    kvtest::AddGumpArt(g, 50987, band(0, 5, SPECIAL));
    // The male form is 50000 + anim and the female form 60000 + anim. The shirt has both, 50433
    // and 60433, in different colours; the trousers have just 50436, which a female body has to
    // fall back on.
    for (const Piece& p : pieces()) kvtest::AddGumpArt(g, 50000 + p.anim, band(p.top, p.rows, p.colour));
    // The shirt has a female form; the trousers fall back to the male form.
    kvtest::AddGumpArt(g, 60000 + SHIRT.anim, band(SHIRT.top, SHIRT.rows, 0x0010));
    // Button arts, each in a colour made from its number. 2030 is skipped because it was written
    // above as the minimised window, in its own size and colour.
    for (int art = 2006; art <= 2033; ++art)
        if (art != 2030) kvtest::AddGumpArt(g, art, GumpPicture(24, 20, uint16_t(0x0400 + art)));
    kvtest::AddGumpArt(g, 5000, GumpPicture(100, 100, 0x3333));
    kvtest::AddGumpArt(g, 5001, GumpPicture(100, 100, 0x3334));
    // The quit question opened by the log-out button is drawn on this art.
    kvtest::AddGumpArt(g, CYesNoGump::ART, GumpPicture(120, 100, 0x1111));
    for (int art : {2071, 2072, 2073, 2074, 2075, 2076}) kvtest::AddGumpArt(g, art, GumpPicture(20, 20, 0x2222));
    return data;
}

// A window point over art row r (column 10).
constexpr int32_t COL = 8 + 10;
// The figure's top left corner is at (8, 19) in the window. The shirt's row 0 is therefore probed
// at y = 19 and the body's row 95 at y = 114, while COL, 18, is art column 10.
int32_t rowY(int artRow) { return 19 + artRow; }

class PaperdollGumpTest : public ::testing::Test {
protected:
    // The world comes first, since it brings the tile and art files the later steps and the tests
    // read. Whatever set-up itself sends is thrown away at the end, so a test that compares sent
    // bytes sees just its own.
    void SetUp() override {
        world = std::make_unique<kvtest::WalkWorld>(tiles(), arts());
        GraphicManager::screenWidth = 640;
        GraphicManager::screenHeight = 480;
        GraphicManager::gameAreaX = GraphicManager::gameAreaY = 0;
        InGame = 1;
        MouseManager::startup();
        CGumpManager::startup();
        CGumpManager::RecreateDC();
        ConnectPacketWorldLinks();
        ConnectPaperdollLinks();
        ASSERT_TRUE(kvtest::LoadSampleBitmapFonts());
        // SingleClickAfterTheDoubleClickTimeNamesTheItem moves the manual clock by exactly this
        // amount and then by one more, so the two must change together.
        kvp::headless::setDoubleClickTime(500);
        // Hue 100 (index 99): colour k is pure red of level k; hue 1002 likewise in blue.
        for (int k = 0; k < 32; ++k) {
            // Hue numbers start at 1 and table rows at 0, hence row 99 for hue 100. The extra low
            // bit keeps entry 0 from being the colour 0. Level 16 gives 0x4001 in hue 100, and
            // level 12 gives 0x002C in hue 1002.
            HueManager::Table()[99].colors[k] = uint16_t((k << 10) | 1);
            HueManager::Table()[1001].colors[k] = uint16_t(k | 0x20);
        }
        world->TakeSent();
    }
    // These are globals that outlive the fixture: the target state, the feature flag, the windows,
    // the hues and the world links. A test that changes one of them relies on this to keep the
    // next test unaffected, even when it stops early. The windows are shut down while the world
    // they show still exists.
    void TearDown() override {
        CApp::targeting = 0;
        CApp::targetCallback = nullptr;
        SetServerFeatureFlag(false);
        CGumpManager::shutdown();
        MouseManager::shutdown();
        HueManager::shutdown();
        ResetWorldLinks();
        InGame = 0;
        world.reset();
    }
    // Equips the piece on its own layer under a fresh serial. The hue is set before EquipOn, so
    // the item is complete when the equipment change is announced. The check is an EXPECT because
    // a fatal ASSERT can't be used in a function that returns a value.
    CItemObj* wear(CMobile* m, const Piece& p, uint16_t hue = 0) {
        CItemObj* item = NewDynamicObj(nextSerial++, uint16_t(p.graphic), 0);
        item->hue = hue;
        EXPECT_TRUE(item->EquipOn(m, p.layer));
        return item;
    }
    // The serial comes from the body: 400 gives 0x100 + 0x190 = 0x290. Two mobiles of one body
    // would share a serial, so the loops below release one before they make the next.
    CMobile* other(int body) {
        auto* m = new CMobile(0x00000100 + uint32_t(body), body, 0);
        m->PlaceInWorld(PackXY(101, 100), 0);
        return m;
    }
    // A flags value of 1 opens the paperdoll in the war state; the default 0 is peace.
    CPaperdollGump* open(CObj* mobile, const char* title = "", int32_t flags = 0) {
        auto* doll = new CPaperdollGump(100, 20, 0, 0, mobile, title, flags);
        doll->Attach(nullptr);
        return doll;
    }
    // Draws first if a redraw is pending, then reads one pixel of frame 0 in window coordinates.
    // Nothing is redrawn otherwise, so a test that changes a field directly must call Invalidate()
    // before it probes. The point isn't range checked and must lie inside the frame.
    static uint16_t at(CPaperdollGump* doll, int32_t px, int32_t py) {
        if (doll->redrawPending) doll->Redraw();
        const Bitmap16* b = doll->frame(0);
        return b->pixels[size_t(py) * b->width + size_t(px)];
    }
    // Writes the picture for a person to look at; it checks nothing, so a test still needs its own
    // probes.
    static void review(CPaperdollGump* doll, const std::string& name) {
        if (doll->redrawPending) doll->Redraw();
        const Bitmap16* b = doll->frame(0);
        kvtest::writeReviewPng555(name, b->data(), b->width, b->height, b->width);
    }
    std::unique_ptr<kvtest::WalkWorld> world;
    // Items count up from here, far above the serials other() gives to mobiles, so the two never
    // collide within a test.
    uint32_t nextSerial = 0x40000100;
};

// ---- The figure ----

TEST_F(PaperdollGumpTest, UnknownBodyShowsOnlyBackgroundScrollsTitleAndBackpack) {
    // Body 200 is neither a male nor a female body, so there is no figure to dress: the shirt
    // stays out while the backpack is still drawn.
    CMobile* horse = other(200);
    wear(horse, SHIRT);
    wear(horse, PACK);
    CPaperdollGump* doll = open(horse, "A horse");
    doll->Redraw();
    review(doll, "paperdoll_unknown_body.png");
    EXPECT_EQ(at(doll, COL, rowY(SHIRT.top)), BG_OTHER) << "no body, no shirt";
    EXPECT_EQ(at(doll, COL, rowY(PACK.top)), PACK.colour);
    // The profile scroll covers x 23-42 and the party scroll x 37-56. x = 28 lies on the first
    // alone and x = 52 on the second alone, so each probe answers for one scroll.
    EXPECT_EQ(at(doll, 23 + 5, 196 + 5), SCROLL) << "the profile scroll";
    EXPECT_EQ(at(doll, 37 + 15, 196 + 5), BG_OTHER) << "no party scroll on another's paperdoll";
    bool titled = false;
    // Looks for a pixel that isn't background in the title's strip, x 39-224 and y 263-277. It
    // shows that something was written there, not which letters.
    for (int32_t py = 263; py < 278 && !titled; ++py)
        for (int32_t px = 39; px < 39 + 186; ++px) titled = titled || at(doll, px, py) != BG_OTHER;
    EXPECT_TRUE(titled) << "the title is drawn";
}

TEST_F(PaperdollGumpTest, OwnPaperdollDrawsBothScrollsAndTheMaleBody) {
    CPaperdollGump* doll = open(world->player());
    // The point (5, 5) is left of and above the figure, so the colour there is the background's.
    EXPECT_EQ(at(doll, 5, 5), BG_OWN);
    EXPECT_EQ(at(doll, 37 + 15, 196 + 5), SCROLL) << "the party scroll";
    EXPECT_EQ(at(doll, COL, rowY(SHIRT.top)), MALE);
}

// The own paperdoll's mailbag shows the unread art while the mail store holds an unread message,
// and the plain one when every message was read or none is left.
TEST_F(PaperdollGumpTest, TheMailbagShowsWhetherTheMailStoreHoldsUnreadMail) {
    // The option and the mail store are global, so the store is emptied before the window opens
    // and the option is put back at the end.
    Option(RestartOption::EnableMessenger) = 1;
    MailStore::Clear();
    CPaperdollGump* doll = open(world->player());
    doll->Redraw();
    EXPECT_EQ(doll->mailbagArt, CPaperdollGump::MAILBAG_ART) << "no mail";
    MailStore::ParseHeaders(u"4\nTo: \"Birch\"\nSubject: hello\n");
    ASSERT_EQ(MailStore::CountUnread(), 1);
    // The mailbag's art is chosen while the window is drawn. Redraw() is called by hand after each
    // change of the mail store, since the test doesn't count on the store to announce it.
    doll->Redraw();
    EXPECT_EQ(doll->mailbagArt, CPaperdollGump::MAILBAG_UNREAD_ART) << "one unread message";
    MailStore::Clear();
    doll->Redraw();
    EXPECT_EQ(doll->mailbagArt, CPaperdollGump::MAILBAG_ART) << "the message is gone";
    Option(RestartOption::EnableMessenger) = 0;
}

TEST_F(PaperdollGumpTest, FemaleBodyTakesTheFemaleArtWhereOneExists) {
    // Body 401 is the female body. Row 95 is below both worn pieces and so shows the body itself.
    CMobile* woman = other(401);
    wear(woman, SHIRT);
    wear(woman, PANTS);
    CPaperdollGump* doll = open(woman);
    review(doll, "paperdoll_female.png");
    EXPECT_EQ(at(doll, COL, rowY(SHIRT.top)), 0x0010) << "art 60000 + id";
    EXPECT_EQ(at(doll, COL, rowY(PANTS.top)), PANTS.colour) << "no female form: the male art";
    EXPECT_EQ(at(doll, COL, rowY(95)), FEMALE);
}

TEST_F(PaperdollGumpTest, CoveringLayersHideWhatTheyCover) {
    struct Case {
        const char* name;
        std::vector<Piece> worn;
        std::vector<Piece> hidden, shown;
    };
    // Each row lists what is worn, what must then be missing and what must show. The layer numbers
    // in the names are those of the pieces: 3 shoes, 4 trousers, 11 hair, 13 torso, 19 overcoat.
    const Case cases[] = {
        {"an apron on 24 hides 3 and 4", {SHOES, PANTS, APRON}, {SHOES, PANTS}, {APRON}},
        {"a robe on 22 hides 13 and 19", {UNDER, OVERCOAT, ROBE}, {UNDER, OVERCOAT}, {ROBE}},
        {"a robe on 22 keeps the hair", {HAIR, ROBE}, {}, {HAIR, ROBE}},
        {"a hood (8270) on 22 hides 11", {HAIR, HOOD}, {HAIR}, {HOOD}},
        {"nothing covers", {SHOES, PANTS, HAIR, UNDER}, {}, {SHOES, PANTS, HAIR, UNDER}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMobile* m = other(400);
        for (const Piece& p : c.worn) wear(m, p);
        CPaperdollGump* doll = open(m);
        // A hidden piece leaves the male body's colour in its rows, because the covering piece is
        // painted elsewhere.
        for (const Piece& p : c.hidden) EXPECT_EQ(at(doll, COL, rowY(p.top)), MALE) << p.layer;
        for (const Piece& p : c.shown) EXPECT_EQ(at(doll, COL, rowY(p.top)), p.colour) << p.layer;
        // The next turn makes another mobile with the same serial, so both the window and the
        // mobile must be gone by then.
        doll->Close();
        m->Release();
    }
}

TEST_F(PaperdollGumpTest, SecondOrderDrawsLayer19AfterLayer15) {
    struct Case {
        const char* name;
        std::vector<Piece> worn;
        uint16_t top;
    };
    // Layer 19 is normally under layer 15. Animation 528 on layer 19 or 538 on layer 13 turns this
    // round. The last row wears another torso on the same layer 13, which proves that the
    // animation decides and not the layer being filled.
    const Case cases[] = {
        {"normal order: 15 over 19", {GLOVES, OVERCOAT}, GLOVES.colour},
        {"anim 528 on 19", {GLOVES, SASH}, SASH.colour},
        {"anim 538 on 13", {GLOVES, OVERCOAT, TORSO}, OVERCOAT.colour},
        {"another torso keeps the normal order", {GLOVES, OVERCOAT, UNDER}, GLOVES.colour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMobile* m = other(400);
        for (const Piece& p : c.worn) wear(m, p);
        CPaperdollGump* doll = open(m);
        EXPECT_EQ(at(doll, COL, rowY(GLOVES.top)), c.top);
        doll->Close();
        m->Release();
    }
}

TEST_F(PaperdollGumpTest, PlainPartialAndFullItems) {
    CMobile* m = other(400);
    wear(m, SHIRT);
    wear(m, PLAIN_GREY, 100);
    wear(m, FULL, 100);
    wear(m, PANTS, 100);
    wear(m, PARTIAL_COLOURED, 100);
    CPaperdollGump* doll = open(m);
    review(doll, "paperdoll_hues.png");
    // A hue entry is picked by a pixel's level. 0x4210 is grey 16, so both grey pieces become
    // entry 16; the trousers' 0x7C1F has red 31 and becomes entry 31.
    const uint16_t red16 = uint16_t((16 << 10) | 1), red31 = uint16_t((31 << 10) | 1);
    struct Case {
        const char* name;
        Piece piece;
        uint16_t shown;
    };
    // PANTS and PARTIAL_COLOURED have the same colour and the same hue. They come out differently
    // because the flag 0x40000 restricts the hue to grey pixels.
    const Case cases[] = {
        {"no hue: plain", SHIRT, SHIRT.colour},
        {"partial: the grey takes the hue", PLAIN_GREY, red16},
        {"full hue of a grey piece", FULL, red16},
        {"full hue by the red level of 0x7C1F", PANTS, red31},
        {"partial: a coloured pixel stays", PARTIAL_COLOURED, PARTIAL_COLOURED.colour},
    };
    for (const Case& c : cases) EXPECT_EQ(at(doll, COL, rowY(c.piece.top)), c.shown) << c.name;
}

TEST_F(PaperdollGumpTest, HuedBodyTakesThePartialHue) {
    CMobile* m = other(400);
    m->hue = 100;
    CPaperdollGump* doll = open(m);
    EXPECT_EQ(at(doll, COL, rowY(95)), uint16_t((8 << 10) | 1)) << "grey 8 takes colour 8 of the hue";
}

TEST_F(PaperdollGumpTest, BodyTableTranslatesTheBodyAndGivesItsHue) {
    // Body 300 is drawn as the female body in hue 100 unless the mobile has a hue of its own.
    kvtest::TempDir dir;
    // The table is written to a temporary folder and loaded from there. One record maps body 300
    // to body 401 with hue 100.
    ASSERT_TRUE(kvtest::WriteDefFolder(dir.path(),
                                       {{"body.def", kvtest::DefFileText({kvtest::DefRecordLine({300, {401}, 100, ""})})}}));
    ASSERT_TRUE(DefTables::LoadFromFolder(dir.path()));
    CMobile* m = other(300);
    wear(m, SHIRT);
    CPaperdollGump* doll = open(m);
    EXPECT_EQ(at(doll, COL, rowY(95)), uint16_t((12 << 10) | 1)) << "the female body, grey 12 in the table's hue";
    EXPECT_EQ(at(doll, COL, rowY(SHIRT.top)), 0x0010) << "dressed as a female body";
    // Writing the field directly marks nothing for redrawing, so Invalidate() has to follow or the
    // probe would read the old picture. Grey 12 in hue 1002 is 12 | 0x20 = 0x2C, a blue where the
    // table's hue gave a red.
    m->hue = 1002;
    doll->Invalidate();
    EXPECT_EQ(at(doll, COL, rowY(95)), uint16_t(12 | 0x20)) << "the mobile's own hue";
    // The body table is global and TearDown() doesn't drop it, so the test does.
    DefTables::shutdown();
}

TEST_F(PaperdollGumpTest, SpecialBodyDrawsItsOwnArtOverTheBody) {
    struct Case {
        uint8_t status;
        uint16_t hue;
        uint16_t body, top;
    };
    // Body 987 draws a base body, male or female by status bit 0x02, and art 50987 over it. With
    // hue 100 on the mobile the base turns blue, 8 | 0x20, and the art red, entry 7, so the two
    // layers can be told apart by colour too.
    const Case cases[] = {
        {0x00, 0, MALE, SPECIAL},
        {0x02, 0, FEMALE, SPECIAL},
        {0x00, 100, uint16_t(8 | 0x20), uint16_t((7 << 10) | 1)},  // body in hue 1002, the art in the mobile's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.status) * 1000 + c.hue);
        CMobile* m = other(987);
        m->statusFlags = c.status;
        m->hue = c.hue;
        CPaperdollGump* doll = open(m);
        if (c.hue == 0 && c.status == 0x02) review(doll, "paperdoll_body987.png");
        // The art's band covers rows 0-4. Row 50 is clear of it and shows the body, row 2 shows
        // the art.
        EXPECT_EQ(at(doll, COL, rowY(50)), c.body);
        EXPECT_EQ(at(doll, COL, rowY(2)), c.top) << "art 50987";
        doll->Close();
        m->Release();
    }
}

TEST_F(PaperdollGumpTest, DraggedItemShowsHalfTransparentInItsPlace) {
    CItemObj* shirt = wear(world->player(), SHIRT);
    const uint32_t serial = shirt->serial();
    CPaperdollGump* doll = open(world->player());
    ASSERT_EQ(at(doll, COL, rowY(SHIRT.top)), SHIRT.colour);
    // A press on the shirt and a motion of five pixels starts the pick-up. The shirt leaves its
    // layer at once, before any answer from a server, and is drawn from the pending pick-up after
    // that.
    doll->HandleLButtonDown(COL, rowY(SHIRT.top));
    doll->HandleMouseDrag(COL + 5, rowY(SHIRT.top));
    ASSERT_TRUE(CObjectManager::PickUpPending());
    // Ten hex digits are the packet id 07 and the four serial bytes, highest byte first. The rest
    // of the packet isn't compared.
    EXPECT_EQ(hex(world->TakeSent()).substr(0, 10), "07" + nettest::hex({uint8_t(serial >> 24), uint8_t(serial >> 16),
                                                                        uint8_t(serial >> 8), uint8_t(serial)}));
    EXPECT_EQ(world->player()->Equipment(SHIRT.layer), nullptr);
    // Set by hand so that the drawing takes the shirt's layer as the one the item was dragged
    // from.
    doll->pressedLayer = SHIRT.layer;
    const uint16_t shown = at(doll, COL, rowY(SHIRT.top));
    review(doll, "paperdoll_dragged.png");
    EXPECT_EQ(shown, BlendThreeQuarters(SHIRT.colour, MALE)) << "three quarters of the item over the body";
    // The expected value comes from the blending helper itself. These two checks make sure the
    // result is a real mixture and not simply one of its two inputs.
    EXPECT_NE(shown, SHIRT.colour);
    EXPECT_NE(shown, MALE);
}

// ---- The layer under a point ----

TEST_F(PaperdollGumpTest, LayerAtPoint) {
    CMobile* m = other(400);
    for (const Piece& p : {SHIRT, HAIR, BEARD, PACK}) wear(m, p);
    CPaperdollGump* doll = open(m);
    struct Case {
        const char* name;
        int32_t x, y;
        bool backpack;
        int32_t layer;
    };
    // Hair and facial hair are passed over even with the backpack flag set. Of the misses, x = 53
    // is art column 45, inside the body's width but past the 40 painted columns; x = 71 is beyond
    // its 60 columns; x = 7 is one pixel left of the figure.
    const Case cases[] = {
        {"the shirt", COL, rowY(SHIRT.top), false, SHIRT.layer},
        {"hair never", COL, rowY(HAIR.top), true, -1},
        {"facial hair never", COL, rowY(BEARD.top), true, -1},
        {"the backpack only with its flag", COL, rowY(PACK.top), false, -1},
        {"the backpack with its flag", COL, rowY(PACK.top), true, PACK.layer},
        {"a transparent pixel", 8 + 45, rowY(SHIRT.top), true, -1},
        {"past the art's right edge", 8 + BODY_W + 3, rowY(SHIRT.top), true, -1},
        {"past the art's bottom", COL, 19 + BODY_H + 2, true, -1},
        {"left of the figure", 7, rowY(SHIRT.top), true, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(doll->GetLayerAt(c.x, c.y, c.backpack), c.layer) << c.name;
    doll->Minimize();
    EXPECT_EQ(doll->GetLayerAt(COL, rowY(SHIRT.top), true), -1) << "minimised";
}

// ---- The mouse ----

TEST_F(PaperdollGumpTest, FourPixelsIsNoDragFiveIsAPickUp) {
    wear(world->player(), SHIRT);
    CPaperdollGump* doll = open(world->player());
    doll->HandleLButtonDown(COL, rowY(SHIRT.top));
    // Four pixels on both axes at once is still no drag, although the straight distance is more
    // than five: each axis is measured by itself. The next motion moves five on one axis alone,
    // which is enough.
    doll->HandleMouseDrag(COL + 4, rowY(SHIRT.top) - 4);
    EXPECT_TRUE(world->TakeSent().empty()) << "four pixels";
    EXPECT_FALSE(doll->dragging);
    doll->HandleMouseDrag(COL, rowY(SHIRT.top) + 5);
    const std::string sent = hex(world->TakeSent());
    EXPECT_EQ(sent.substr(0, 2), "07") << "five pixels: the pick-up";
}

// A press on the background moves the window with the pointer from the first motion on: the
// motion that passes the four pixels moves it too, so that it keeps its grab point.
TEST_F(PaperdollGumpTest, TheWindowFollowsThePointerFromTheFirstMotion) {
    struct Case {
        int dx, dy;
    };
    for (const Case c : {Case{5, 0}, Case{10, 5}, Case{-20, 10}, Case{0, -7}}) {
        CPaperdollGump* doll = open(world->player());
        const int x0 = doll->x, y0 = doll->y;
        // Row 12 is above the figure, which starts at 19, so the press takes hold of the window
        // and not of an item.
        ASSERT_EQ(doll->GetLayerAt(10, 12, true), -1) << "a point of the background";
        doll->HandleLButtonDown(10, 12);
        doll->HandleMouseDrag(10 + c.dx, 12 + c.dy);
        // The whole first motion counts. With Case{5, 0} the window moves by 5, not by what is
        // left after the threshold.
        EXPECT_EQ(doll->x, x0 + c.dx) << c.dx << "," << c.dy;
        EXPECT_EQ(doll->y, y0 + c.dy) << c.dx << "," << c.dy;
        // The pointer's place in the moved window is the grab point again; three more pixels.
        doll->HandleMouseDrag(13, 12);
        // Mouse points are relative to the window, which has moved under the pointer, so standing
        // still would be (10, 12) again. x = 13 therefore adds 3 to the earlier shift.
        EXPECT_EQ(doll->x, x0 + c.dx + 3);
        doll->HandleLButtonUp(13, 12);
        doll->Close();
    }
}

TEST_F(PaperdollGumpTest, AnotherMobilesItemsAreNeverPickedUp) {
    CMobile* m = other(400);
    wear(m, SHIRT);
    CPaperdollGump* doll = open(m);
    doll->HandleLButtonDown(COL, rowY(SHIRT.top));
    // Nine pixels would be well past the threshold on the player's own paperdoll. Here nothing is
    // sent and the shirt stays on its layer.
    doll->HandleMouseDrag(COL + 9, rowY(SHIRT.top));
    EXPECT_TRUE(world->TakeSent().empty());
    EXPECT_NE(m->Equipment(SHIRT.layer), nullptr);
}

TEST_F(PaperdollGumpTest, SingleClickAfterTheDoubleClickTimeNamesTheItem) {
    CItemObj* shirt = wear(world->player(), SHIRT);
    CPaperdollGump* doll = open(world->player());
    doll->HandleLButtonDown(COL, rowY(SHIRT.top));
    doll->HandleLButtonUp(COL, rowY(SHIRT.top));
    // The click waits in case a second one follows. After exactly 500 the time hasn't passed yet;
    // one more lets the idle call send 09 with the item's serial.
    kvp::headless::advance(500);
    doll->HandleMouseIdle();
    EXPECT_TRUE(world->TakeSent().empty()) << "still inside the double-click time";
    kvp::headless::advance(1);
    doll->HandleMouseIdle();
    const uint32_t s = shirt->serial();
    EXPECT_EQ(hex(world->TakeSent()), "09" + hex({uint8_t(s >> 24), uint8_t(s >> 16), uint8_t(s >> 8), uint8_t(s)}));
}

// Kept outside the test so that the target callback can store its result without capturing
// anything.
CDrawItem* g_targeted = nullptr;

TEST_F(PaperdollGumpTest, SingleClickFeedsALocalTarget) {
    CItemObj* shirt = wear(world->player(), SHIRT);
    CPaperdollGump* doll = open(world->player());
    // With a local target up, the click hands the item to the callback and sends no request to
    // name it.
    CApp::targeting = 1;
    CApp::targetCallback = [](CDrawItem* picked) { g_targeted = picked; };
    g_targeted = nullptr;
    doll->SingleClick(COL, rowY(SHIRT.top));
    EXPECT_EQ(g_targeted, shirt);
    EXPECT_TRUE(world->TakeSent().empty());
}

TEST_F(PaperdollGumpTest, OverlappingScrollsShowBothLabels) {
    CPaperdollGump* doll = open(world->player());
    struct Case {
        int32_t x;
        std::vector<std::string> labels;
    };
    // The scrolls cover x 23-42 and 37-56. x = 40 lies on both and gives both labels, 25 and 50
    // lie on one each, and 70 is past both. y = 200 is inside the scrolls, which start at 196.
    const Case cases[] = {
        {25, {"Character Profile"}},
        {40, {"Character Profile", "Party Manifest"}},
        {50, {"Party Manifest"}},
        {70, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        doll->SingleClick(c.x, 200);
        std::vector<std::string> shown;
        std::vector<CGump*> labels;
        for (CGump* g = CGumpManager::Front(); g; g = g->next)
            if (g->IsBarkGump() && static_cast<CBarkGump*>(g)->ownerGump.is(doll)) {
                // The walk goes from the front window to the back one, so each label found is put
                // before the others. That turns the list into the order expected by the table,
                // profile first.
                shown.insert(shown.begin(), static_cast<CBarkGump*>(g)->text());
                labels.push_back(g);
                EXPECT_EQ(static_cast<CBarkGump*>(g)->hue(), 995);
                EXPECT_EQ(static_cast<CBarkGump*>(g)->font(), 3);
            }
        EXPECT_EQ(shown, c.labels);
        // The labels are closed after the walk because closing one during it could change the next
        // link being followed.
        for (CGump* g : labels) g->Close();
    }
    doll->SingleClick(40, 200);
    doll->Close();
    for (CGump* g = CGumpManager::Front(); g; g = g->next) EXPECT_FALSE(g->IsBarkGump()) << "labels go with it";
}

TEST_F(PaperdollGumpTest, DoubleClickUsesAnItem) {
    CItemObj* shirt = wear(world->player(), SHIRT);
    CPaperdollGump* doll = open(world->player());
    doll->HandleLButtonDown(COL, rowY(SHIRT.top));
    doll->HandleLButtonUp(COL, rowY(SHIRT.top));
    // The second press comes 100 after the first, inside the double-click time of 500. The bytes
    // are compared whole, so a single-click request sent besides the 06 would fail the test.
    kvp::headless::advance(100);
    doll->HandleLButtonDown(COL, rowY(SHIRT.top));
    doll->HandleLButtonUp(COL, rowY(SHIRT.top));
    const uint32_t s = shirt->serial();
    EXPECT_EQ(hex(world->TakeSent()), "06" + hex({uint8_t(s >> 24), uint8_t(s >> 16), uint8_t(s >> 8), uint8_t(s)}));
}

TEST_F(PaperdollGumpTest, GhostCannotUseItems) {
    // Graphic 402 makes the player a ghost. The refusal is written over the player's head and
    // nothing is sent.
    world->player()->graphic = 402;
    CItemObj* shirt = wear(world->player(), SHIRT);
    CPaperdollGump* doll = open(world->player());
    doll->DoubleClick(COL, rowY(SHIRT.top));
    EXPECT_TRUE(world->TakeSent().empty());
    ASSERT_NE(world->player()->overheadTexts, nullptr);
    EXPECT_EQ(world->player()->overheadTexts->text(), "I am dead and cannot do that.");
    EXPECT_NE(shirt, nullptr);
    // The death robe is the one thing a ghost may use.
    CItemObj* robe = wear(world->player(), DEATH_ROBE);
    doll->Invalidate();
    doll->DoubleClick(COL, rowY(DEATH_ROBE.top));
    const uint32_t s = robe->serial();
    EXPECT_EQ(hex(world->TakeSent()), "06" + hex({uint8_t(s >> 24), uint8_t(s >> 16), uint8_t(s >> 8), uint8_t(s)}));
}

TEST_F(PaperdollGumpTest, DoubleClickOnTheProfileScrollRequestsTheProfile) {
    CMobile* m = other(400);
    CPaperdollGump* doll = open(m);
    doll->DoubleClick(25, 200);
    // Packet B8 with length 0008, a zero byte and the mobile's serial: 1 + 2 + 1 + 4 = 8 bytes.
    // The serial 00 00 02 90 is the one other(400) assigns.
    EXPECT_EQ(hex(world->TakeSent()), "B8000800" + hex({0, 0, 0x02, 0x90}));
    CApp::gameConnection = nullptr;
    doll->DoubleClick(25, 200);  // no connection: nothing sent, nothing breaks
    CApp::gameConnection = &world->connection;
    EXPECT_TRUE(world->TakeSent().empty());
}

// ---- The buttons ----

TEST_F(PaperdollGumpTest, ButtonsSendTheirRequests) {
    // The options window the Options button opens draws in the unicode font.
    ASSERT_TRUE(kvtest::WriteSolidUnicodeFonts(world->hd(), u"0123456789"));
    // A fixed serial lets the expected bytes be written out in the table.
    world->player()->SetSerial(0x00000001);
    CPaperdollGump* doll = open(world->player());
    struct Case {
        const char* name;
        void (CPaperdollGump::*call)();
        std::string bytes;
        bool skillsAsked;
    };
    // The handlers are called directly through member pointers, without clicks. Status and skills
    // send the same packet and differ in one byte, 04 or 05. The skills handler must also set the
    // flag that a skill window was asked for, and the others must leave it clear.
    const Case cases[] = {
        {"status", &CPaperdollGump::OnStatus, "34EDEDEDED0400000001", false},
        {"skills", &CPaperdollGump::OnSkills, "34EDEDEDED0500000001", true},
        {"journal", &CPaperdollGump::OnJournal, "", false},
        {"options", &CPaperdollGump::OnOptions, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetSkillGumpRequested(false);
        (doll->*c.call)();
        EXPECT_EQ(hex(world->TakeSent()), c.bytes);
        EXPECT_EQ(IsSkillGumpRequested(), c.skillsAsked);
    }
    // The windows opened in the loop are still open, so one walk afterwards finds the journal and
    // the player's own status bar.
    bool journal = false, status = false;
    for (CGump* g = CGumpManager::Front(); g; g = g->next) {
        journal = journal || g->IsTextGump();
        status = status || (g->IsStatusGump() && g->owner() == world->player());
    }
    EXPECT_TRUE(journal);
    EXPECT_TRUE(status) << "the status button opens the bar";
    EXPECT_TRUE(CGumpManager::optionsGump) << "gump 5000";

    doll->OnWarPeace();
    const std::string war = hex(world->TakeSent());
    // 7201 is the packet id and the war state asked for, as the player starts at peace. Ten hex
    // digits are five bytes.
    EXPECT_EQ(war.substr(0, 4), "7201");
    EXPECT_EQ(war.size(), 10u);

    doll->OnHelp();
    const std::vector<uint8_t> help = world->TakeSent();
    ASSERT_FALSE(help.empty());
    EXPECT_EQ(help[0], 0x9B);
}

TEST_F(PaperdollGumpTest, ChatAsksTheServerOrRaisesTheOpenChatWindow) {
    // The chat window draws its boxes in the unicode font.
    ASSERT_TRUE(kvtest::WriteSolidUnicodeFonts(world->hd(), u"0123456789"));
    CPaperdollGump* doll = open(world->player());
    doll->OnChat();
    const std::vector<uint8_t> asked = world->TakeSent();
    // With no chat window open the button sends B5 followed by 63 zero bytes, 64 in all.
    ASSERT_EQ(asked.size(), 64u);
    EXPECT_EQ(asked[0], 0xB5);
    EXPECT_EQ(std::count(asked.begin() + 1, asked.end(), uint8_t(0)), 63) << "an empty chat name";
    auto* chat = new ChatGump(0, 0, 640, 480, u"Aldric");
    // The paperdoll is put in front first. Otherwise the new chat window might already be there
    // and the check below would prove nothing.
    doll->BringToFront(0);
    ASSERT_EQ(CGumpManager::Front(), doll);
    doll->OnChat();
    EXPECT_TRUE(world->TakeSent().empty());
    EXPECT_EQ(CGumpManager::Front(), chat) << "the open window comes to the front";
    InGame = 0;
    chat->Close();
    InGame = 1;
}

TEST_F(PaperdollGumpTest, ChatButtonFollowsTheFeatureFlagAtConstruction) {
    for (bool chat : {false, true}) {
        SetServerFeatureFlag(chat);
        CPaperdollGump* doll = open(world->player());
        // The button exists in both cases; without the feature it is made disabled. The flag is
        // read when the paperdoll is made, so changing it afterwards leaves this button as it was.
        auto* button = static_cast<CButtonGump*>(doll->chatButton.get());
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->disabled, chat ? 0 : 1);
        SetServerFeatureFlag(!chat);
        EXPECT_EQ(button->disabled, chat ? 0 : 1) << "a later flag leaves the button";
        doll->Close();
    }
    CMobile* m = other(400);
    EXPECT_FALSE(open(m)->chatButton) << "no chat button on another's paperdoll";
}

TEST_F(PaperdollGumpTest, LogOutAsksTheQuitQuestion) {
    CPaperdollGump* doll = open(world->player());
    doll->OnLogOut();
    // The box is found through the global reference. That reference is empty again once the box is
    // closed, which is how the test sees that No worked. The paperdoll stays open.
    auto* box = static_cast<CYesNoGump*>(CurrentYesNoGump.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->message, "Quit         Kestravel Online?");
    box->noButton->callback();
    EXPECT_FALSE(CurrentYesNoGump) << "No closes the box";
    EXPECT_TRUE(doll->IsOpen());
}

TEST_F(PaperdollGumpTest, WarStateSetsTheWarButtonsArts) {
    CPaperdollGump* doll = open(world->player(), "", 1);
    auto* war = static_cast<CButtonGump*>(doll->warButton.get());
    ASSERT_NE(war, nullptr);
    EXPECT_EQ(war->artId, 2024) << "opened in war";
    // The update reaches a paperdoll that is already open. In peace the button shows 2021, pressed
    // 2022 and hovered 2023; in war it shows 2024, and 2026 when hovered.
    CApp::UpdateWarModeButtons(0);
    EXPECT_EQ(war->artId, 2021);
    EXPECT_EQ(war->downArt, 2022);
    EXPECT_EQ(war->hoverArt, 2023);
    CApp::UpdateWarModeButtons(1);
    EXPECT_EQ(war->artId, 2024);
    EXPECT_EQ(war->hoverArt, 2026);
}

TEST_F(PaperdollGumpTest, EquipmentChangesRedrawTheFigure) {
    CMobile* m = other(400);
    CPaperdollGump* doll = open(m);
    EXPECT_EQ(at(doll, COL, rowY(SHIRT.top)), MALE);
    // The probe above did the first drawing and cleared the pending mark, so the mark seen after
    // wear() can only come from the equipment change.
    EXPECT_FALSE(doll->redrawPending);
    wear(m, SHIRT);
    EXPECT_TRUE(doll->redrawPending) << "the world link";
    EXPECT_EQ(at(doll, COL, rowY(SHIRT.top)), SHIRT.colour);
}

TEST_F(PaperdollGumpTest, TitleIsCutAt59Characters) {
    // One character over the limit, the smallest title that has to be cut.
    const std::string sixty(60, 'x');
    CPaperdollGump* doll = open(world->player(), sixty.c_str());
    EXPECT_EQ(doll->title, std::string(59, 'x'));
}

TEST_F(PaperdollGumpTest, PointTestFollowsTheShownFrame) {
    CPaperdollGump* doll = open(world->player());
    doll->Redraw();
    EXPECT_TRUE(doll->IsPointInside(5, 5));
    // The background is 262 wide, so x = 265 is outside. Minimised, the window shows an art of 40
    // x 30, and x = 45, inside a moment ago, is now outside too.
    EXPECT_FALSE(doll->IsPointInside(262 + 3, 5));
    doll->Minimize();
    EXPECT_TRUE(doll->IsPointInside(5, 5));
    EXPECT_FALSE(doll->IsPointInside(45, 5)) << "past art 2030";
    doll->DoubleClick(5, 5);
    EXPECT_EQ(doll->minimised, 0) << "a double click restores it";
}

}  // namespace
