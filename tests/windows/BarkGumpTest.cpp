// Overhead texts: their lifetimes, their places over objects, in container windows and at the
// bottom of the view, the stacking and trimming of an object's chain, the cap on a bark's
// height, the journal lines, the half-transparent drawing of a covered bark, the clicks on a
// bark, and the unicode speech packet shown over the player in a drawn frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/ConfigOptions.h"
#include "app/KVReport.h"
#include "app/hue.h"
#include "app/multcli.h"
#include "frontend/WindowCallbacks.h"
#include "gumps/FontManager.h"
#include "gumps/Journal.h"
#include "gumps/TextManager.h"
#include "gumps/UnicodeFonts.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "platform/Headless.h"
#include "support/FontFileWriter.h"
#include "support/GumpFixture.h"
#include "support/ObjectWorld.h"
#include "support/ReviewPng.h"
#include "support/ShardCodec.h"
#include "windows/BarkGump.h"
#include "world/BackBuffer.h"
#include "world/DrawManager.h"
#include "world/GraphicManager.h"
#include "world/Mobiles.h"
#include "world/objects.h"

namespace {

constexpr int FONT = 3;
constexpr int GLYPH_W = 8, GLYPH_H = 15;
constexpr uint16_t GLYPH_COLOUR = 0x4210;
constexpr uint16_t TEXT_HUE = 0x0481;
constexpr uint16_t HUE_COLOUR = 0x03E0;
constexpr uint16_t BACKGROUND = 0x1CE7;

// Bitmap font FONT: every code a solid GLYPH_W x GLYPH_H block (one line is 15 pixels).
std::string barkFonts() {
    std::vector<kvtest::FontPatchGlyph> glyphs(224);
    for (auto& g : glyphs) {
        g.width = GLYPH_W, g.height = GLYPH_H, g.drop = 3;
        g.pixels.assign(size_t(GLYPH_W) * GLYPH_H, GLYPH_COLOUR);
    }
    kvtest::FontsMulWriter w;
    w.setFont(FONT, glyphs);
    return w.bytes();
}

// n words of seven letters: three fit on a line of 200 pixels.
std::string words(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? " " : "") + std::string("abcdefg");
    return s;
}

class BarkGumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<kvtest::GumpWorld>(std::vector<kvtest::GumpWorld::Art>{}, 640, 480);
        GraphicManager::setGameplayWindowPixelWidthAndHeight(640, 480);
        const std::string bytes = barkFonts();
        FontManager::LoadFontsFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        for (int level = 0; level < 32; ++level) HueManager::Table()[TEXT_HUE - 1].colors[level] = HUE_COLOUR;
        DrawManager::viewX = DrawManager::viewY = 0;
        SetViewPressPoint(0, 0);
    }
    void TearDown() override {
        for (CObj* o : objects) o->Release();
        Option(BoolOption::ScaleBarkTimes) = 1;
        Option(IntOption::BarkTimeModifier) = 100;
        GraphicManager::setUse565(false);
        world.reset();
        UnloadUnicodeFonts();
        HueManager::shutdown();
        FontManager::shutdown();
    }
    // An item on the ground whose bounds are centred on (cx, top + 20), top at top.
    CItemObj* item(uint32_t serial, int32_t cx, int32_t top) {
        CItemObj* o = NewDynamicObj(serial, 100, 0);
        o->setBounds(KVRect{cx - 20, top, cx + 20, top + 40});
        objects.push_back(o);
        return o;
    }
    static uint16_t* screen() { return BackBuffer::pixels(); }
    static void drawFrame(const char* png) {
        std::fill(screen(), screen() + BackBuffer::size(), BACKGROUND);
        CGumpManager::DrawAllGumps(KVRect{0, 0, 640, 480}, 0);
        kvtest::writeReviewPng555(png, screen(), 640, 480, 640);
    }
    std::unique_ptr<kvtest::GumpWorld> world;
    std::vector<CObj*> objects;
};

// ---- Lifetimes ----

TEST_F(BarkGumpTest, LifetimeGrowsWithTheLinesAndTheOptions) {
    struct Case {
        int words;
        bool scale;
        int modifier;
        int lines;
        uint32_t lifetime;
    } cases[] = {
        {1, true, 100, 1, 4000},  {9, true, 100, 3, 12000}, {9, false, 100, 3, 4000},
        {1, true, 50, 1, 2000},   {9, true, 150, 3, 18000},
    };
    CItemObj* o = item(0x40000001, 300, 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        Option(BoolOption::ScaleBarkTimes) = c.scale;
        Option(IntOption::BarkTimeModifier) = c.modifier;
        auto* bark = new CBarkGump(o, words(c.words), TEXT_HUE, FONT, 0, false);
        EXPECT_EQ(bark->lines(), c.lines);
        EXPECT_EQ(bark->height, c.lines * 15);
        EXPECT_EQ(bark->lifetime, c.lifetime);
        // It stands until its time has passed, and goes in the next update after.
        kvp::headless::advance(c.lifetime);
        CGumpManager::UpdateBarks();
        EXPECT_TRUE(bark->IsOpen());
        kvp::headless::advance(1);
        CGumpManager::UpdateBarks();
        EXPECT_FALSE(bark->IsOpen());
        EXPECT_EQ(o->overheadTexts, nullptr);
        CGumpManager::FreeRetired();
    }
}

// ---- Places ----

TEST_F(BarkGumpTest, BarksHangOverTheirObjectInsideTheView) {
    struct Case {
        const char* what;
        int32_t cx, top;
        const char* text;
        int32_t x, y;
    } cases[] = {
        // Centred on the object, its bottom 4 pixels below the object's top.
        {"middle", 300, 200, "abcde", 300 - 20, 204 - 15},
        // Shifted left to end one pixel inside the right edge.
        {"right edge", 630, 200, "abcde", 639 - 40, 204 - 15},
        {"left edge", 5, 200, "abcde", 0, 204 - 15},
        // Above the top: at the top; below the bottom: its bottom on the last row.
        {"over the top", 300, -40, "abc", 300 - 12, 0},
        {"below the bottom", 300, 600, "abc", 300 - 12, 480 - 15},
    };
    uint32_t serial = 0x40000010;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CItemObj* o = item(serial++, c.cx, c.top);
        CBarkGump* bark = o->AddOverheadText(c.text, TEXT_HUE, FONT, 0, false);
        EXPECT_EQ(bark->x, c.x);
        EXPECT_EQ(bark->y, c.y);
        EXPECT_TRUE(bark->IsViewportRelative());
        EXPECT_EQ(CGumpManager::Front(), bark) << "attached at the front";
    }
    // The view scrolls: a bark follows its object; the player's own bark stays.
    CItemObj* o = item(serial++, 300, 200);
    CBarkGump* bark = o->AddOverheadText("abcde", TEXT_HUE, FONT, 0, false);
    DrawManager::viewX = 30;
    DrawManager::viewY = -10;
    CGumpManager::RedrawBarks();
    EXPECT_EQ(bark->x, 280 - 30);
    EXPECT_EQ(bark->y, 189 + 10);
}

TEST_F(BarkGumpTest, SystemBarksStandAtTheBottomLeftOfTheView) {
    CBarkGump* bark = ShowSystemBark(TEXT_HUE, FONT, "Welcome.");
    ASSERT_NE(bark, nullptr);
    EXPECT_EQ(bark->x, 0);
    EXPECT_EQ(bark->y + bark->height, 480 - 45);
    EXPECT_EQ(SystemBarks(), bark);
    ASSERT_TRUE(kvtest::WriteSolidUnicodeFonts(world->hd(), u"abcdefghijklmnopqrstuvwxyz. "));
    LoadUnicodeFont();
    auto* wide = new CUnicodeBarkGump(nullptr, u"welcome.", TEXT_HUE, 0, nullptr, 0);
    EXPECT_EQ(wide->x, 0);
    EXPECT_EQ(wide->y + wide->height, 480 - 48);
    EXPECT_EQ(wide->language(), "enu");
    // The older system bark rose by the new one's height.
    EXPECT_EQ(bark->y, 480 - 45 - 15 - wide->height);
    EXPECT_EQ(SystemBarks(), wide);
    EXPECT_EQ(wide->older(), bark);
}

TEST_F(BarkGumpTest, ALookStandsWhereThePlayerClickedButOverACorpse) {
    SetViewPressPoint(100, 150);
    CItemObj* ground = item(0x40000020, 400, 300);
    SetBarkPrefix(3, nullptr);
    CBarkGump* label = ground->AddOverheadText("abcd", TEXT_HUE, FONT, 0, false);
    EXPECT_EQ(label->x, 100 - 16);
    EXPECT_EQ(label->y, 150 - 15);
    // The same label without the look's prefix stands over the item.
    CBarkGump* said = ground->AddOverheadText("abcd", TEXT_HUE, FONT, 0, false);
    EXPECT_EQ(said->x, 400 - 16);
    EXPECT_EQ(said->y, 304 - 15);

    auto* corpse = new CCorpse(0x40000021, 8198);
    objects.push_back(corpse);
    corpse->setBounds(KVRect{480, 300, 520, 340});
    SetBarkPrefix(3, nullptr);
    CBarkGump* over = corpse->AddOverheadText("abcd", TEXT_HUE, FONT, 0, false);
    EXPECT_EQ(over->x, 500 - 16);
    EXPECT_EQ(over->y, 304 - 15);
}

TEST_F(BarkGumpTest, AnItemInAContainerShowsOnlyWhileItsWindowIsOpen) {
    auto* box = new CContainerObj(0x40000030, 0x0E75, 0, true);
    objects.push_back(box);
    CItemObj* gem = NewDynamicObj(0x40000031, 100, 0);
    ASSERT_TRUE(gem->PutInContainer(box, PackXY(10, 10), 0));

    // No window: nothing stands, but the journal has the line.
    SetBarkPrefix(3, nullptr);
    CBarkGump* none = gem->AddOverheadText("a gem", TEXT_HUE, FONT, 0, false);
    EXPECT_FALSE(none->IsOpen());
    EXPECT_EQ(gem->overheadTexts, nullptr);
    EXPECT_EQ(CGumpManager::Front(), nullptr);
    EXPECT_EQ(TextManager::Newest()->text, "You see: a gem");
    CGumpManager::FreeRetired();

    // An open window: the bark hangs from the window's press point, on the screen.
    kvtest::TestGump* window = kvtest::AddGump(nullptr, 200, 100, 120, 90);
    window->grabX = 30;
    window->grabY = 40;
    box->containerWindow = window->id();
    CBarkGump* shown = gem->AddOverheadText("a gem", TEXT_HUE, FONT, window->id(), false);
    ASSERT_TRUE(shown->IsOpen());
    EXPECT_FALSE(shown->IsViewportRelative());
    EXPECT_EQ(shown->x, 230 - 20);
    EXPECT_EQ(shown->y, 140 - 15);
    EXPECT_EQ(shown->ownerGump.get(), window);
    // Moving the view leaves it where it is.
    DrawManager::viewX = 50;
    CGumpManager::RedrawBarks();
    EXPECT_EQ(shown->x, 230 - 20);
    window->Close();
    CGumpManager::FreeRetired();
}

// ---- Stacking and trimming ----

TEST_F(BarkGumpTest, NewBarksPushOlderOnesUpAndTrimmingKeepsTheNewOne) {
    CItemObj* o = item(0x40000040, 300, 300);
    auto* first = new CBarkGump(o, "one", TEXT_HUE, FONT, 0, false);
    EXPECT_EQ(first->y, 304 - 15);
    auto* second = new CBarkGump(o, words(6), TEXT_HUE, FONT, 0, false);
    EXPECT_EQ(second->y, 304 - 30);
    EXPECT_EQ(first->y, 304 - 45) << "up by the new bark's height";
    auto* third = new CBarkGump(o, "three", TEXT_HUE, FONT, 0, false);
    EXPECT_EQ(third->y, 304 - 15);
    EXPECT_EQ(second->y, 304 - 45);
    EXPECT_EQ(first->y, 304 - 60);
    EXPECT_EQ(o->overheadTexts, third);
    EXPECT_EQ(third->older(), second);
    EXPECT_EQ(second->newer(), third);

    // Barks of ten lines (150 pixels): the third makes the chain 510 high in a view of 480, so
    // the oldest go until it fits, and the chain stands from the top of the view down.
    auto* tall1 = new CBarkGump(o, words(30), TEXT_HUE, FONT, 0, false);
    auto* tall2 = new CBarkGump(o, words(30), TEXT_HUE, FONT, 0, false);
    EXPECT_EQ(tall1->height, 150);
    EXPECT_TRUE(first->IsOpen());
    auto* tall3 = new CBarkGump(o, words(30), TEXT_HUE, FONT, 0, false);
    EXPECT_FALSE(first->IsOpen());
    EXPECT_FALSE(second->IsOpen());
    EXPECT_TRUE(third->IsOpen());
    EXPECT_EQ(third->older(), nullptr);
    EXPECT_EQ(o->OverheadTextCount(), 4);
    EXPECT_EQ(third->y, 0);
    EXPECT_EQ(tall1->y, 15);
    EXPECT_EQ(tall2->y, 165);
    EXPECT_EQ(tall3->y, 315);

    // A bark that goes leaves the rest where they are.
    CItemObj* other = item(0x40000041, 300, 300);
    auto* older = new CBarkGump(other, "older", TEXT_HUE, FONT, 0, false);
    auto* newer = new CBarkGump(other, "newer", TEXT_HUE, FONT, 0, false);
    EXPECT_EQ(older->y, 304 - 30);
    newer->Close();
    EXPECT_EQ(other->overheadTexts, older);
    EXPECT_EQ(older->newer(), nullptr);
    EXPECT_EQ(older->y, 304 - 30);
    CGumpManager::FreeRetired();
}

TEST_F(BarkGumpTest, AHugeSpeechLineIsCutToTheViewButJournalledWhole) {
    // 64 KB of speech: only the lines that fit the view are laid out, drawn and timed. Lines
    // are 18 pixels, and the outline takes 2: 26 lines of text fit 479 rows.
    ASSERT_TRUE(kvtest::WriteSolidUnicodeFonts(world->hd(), u"abcdefg "));
    LoadUnicodeFont();
    std::u16string huge;
    while (huge.size() < 32000) huge += u"abcdefg ";
    CItemObj* o = item(0x40000050, 300, 300);
    auto* older = new CBarkGump(o, "older", TEXT_HUE, FONT, 0, false);
    auto* bark = new CUnicodeBarkGump(o, huge, TEXT_HUE, 0, "enu", 0);
    EXPECT_EQ(bark->height, 26 * 18 + 2);
    EXPECT_EQ(bark->lines(), (26 * 18 + 2) / 15);
    EXPECT_EQ(bark->lifetime, uint32_t(bark->lines()) * 4000u);
    EXPECT_EQ(bark->y, 0);
    EXPECT_TRUE(bark->IsOpen()) << "trimming never takes the new bark";
    EXPECT_FALSE(older->IsOpen());
    EXPECT_EQ(bark->unicodeText(), huge);
    EXPECT_EQ(TextManager::Newest()->unicodeText, huge) << "the journal keeps the whole line";
    drawFrame("bark_huge.png");
    // The last laid-out line is drawn.
    int ink = 0;
    for (int32_t y = bark->y + bark->height - 18; y < bark->y + bark->height; ++y)
        for (int32_t x = bark->x; x < bark->x + bark->width; ++x) ink += screen()[y * 640 + x] == HUE_COLOUR;
    EXPECT_GT(ink, 0);
    CGumpManager::DrawAllGumps(KVRect{}, 1);
}

// ---- The journal ----

TEST_F(BarkGumpTest, JournalLinesTakeTheSpeakersPrefix) {
    struct Case {
        int mode;
        const char* name;
        const char* line;
    } cases[] = {
        {1, "Guard", "Halt!"}, {2, "Guard", "Guard: Halt!"}, {3, "Guard", "You see: Halt!"}, {2, nullptr, ": Halt!"},
    };
    CItemObj* o = item(0x40000060, 300, 300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        SetBarkPrefix(c.mode, c.name);
        o->AddOverheadText("Halt!", TEXT_HUE, FONT, 0, false);
        EXPECT_EQ(TextManager::Newest()->text, c.line);
        EXPECT_EQ(TextManager::Newest()->hue, TEXT_HUE);
        EXPECT_EQ(BarkPrefixMode(), 1) << "plain again after each bark";
        EXPECT_EQ(BarkSpeakerName(), "");
    }
}

// ---- Pixels ----

TEST_F(BarkGumpTest, OutlineOnATinyBuffer) {
    // One glyph pixel in the middle of 3 x 3: its eight neighbours take the key.
    std::vector<uint16_t> one = {0, 0, 0, 0, 7, 0, 0, 0, 0};
    OutlineGlyphs(one.data(), 3, 3, 1);
    EXPECT_EQ(one, (std::vector<uint16_t>{1, 1, 1, 1, 7, 1, 1, 1, 1}));
    // Glyph pixels on the border outline nothing; a key pixel outlines nothing either.
    std::vector<uint16_t> border = {7, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 7};
    OutlineGlyphs(border.data(), 4, 3, 1);
    EXPECT_EQ(border, (std::vector<uint16_t>{7, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 7}));
}

TEST_F(BarkGumpTest, ACoveredBarkIsBlendedHalfWithTheBackground) {
    for (bool use565 : {false, true}) {
        SCOPED_TRACE(use565 ? "5-6-5" : "5-5-5");
        GraphicManager::setUse565(use565);
        // Two objects at one place: the newer, shorter bark stands in front of the middle of the
        // older, wider one.
        CItemObj* back = item(use565 ? 0x40000071 : 0x40000070, 300, 300);
        CItemObj* front = item(use565 ? 0x40000073 : 0x40000072, 300, 300);
        CBarkGump* behind = back->AddOverheadText("abcdefghij", TEXT_HUE, FONT, 0, false);
        CBarkGump* before = front->AddOverheadText("ab", TEXT_HUE, FONT, 0, false);
        ASSERT_TRUE(IsCovered(behind));
        ASSERT_FALSE(IsCovered(before));
        drawFrame(use565 ? "bark_covered_565.png" : "bark_covered_555.png");

        // Per channel: half the bark's level plus half the background's.
        const uint16_t glyph = behind->frame(0)->pixels[size_t(2) * behind->frame(0)->width];
        ASSERT_NE(glyph, 0);
        auto half = [use565](uint16_t s, uint16_t d) {
            const int gBits = use565 ? 6 : 5, rShift = use565 ? 11 : 10;
            const int gMask = (1 << gBits) - 1;
            const int r = (((s >> rShift) & 31) >> 1) + (((d >> rShift) & 31) >> 1);
            const int g = (((s >> 5) & gMask) >> 1) + (((d >> 5) & gMask) >> 1);
            const int b = ((s & 31) >> 1) + ((d & 31) >> 1);
            return uint16_t(r << rShift | g << 5 | b);
        };
        const int32_t row = behind->y + 2;
        EXPECT_EQ(screen()[row * 640 + behind->x], half(glyph, BACKGROUND)) << "left end of the covered bark";
        EXPECT_EQ(screen()[row * 640 + behind->x + behind->width - 1], half(glyph, BACKGROUND));
        EXPECT_EQ(screen()[(before->y + 2) * 640 + before->x + 3], before->frame(0)->pixels[3]) << "the front one";
        EXPECT_EQ(screen()[row * 640 + behind->x - 1], BACKGROUND);
        CGumpManager::DrawAllGumps(KVRect{}, 1);
        behind->Close();
        before->Close();
    }
    CGumpManager::FreeRetired();
}

// ---- Clicks ----

TEST_F(BarkGumpTest, ClicksOnABarkActOnItsOwner) {
    kvp::headless::setDoubleClickTime(500);
    auto* mobile = new CMobile(0x00000123, 400, 0);
    objects.push_back(mobile);
    mobile->setBounds(KVRect{280, 200, 320, 280});
    CBarkGump* bark = mobile->AddOverheadText("Hail", TEXT_HUE, FONT, 0, false);

    // A double click uses the owner, as one on the owner in the world does (0x06 with its
    // serial).
    CClientSock connection;
    CApp::gameConnection = &connection;
    bark->HandleLButtonDown(3, 3);
    EXPECT_EQ(MouseManager::GetCapture(), bark);
    bark->HandleLButtonUp(3, 3);
    kvp::headless::advance(200);
    bark->HandleLButtonDown(4, 3);
    bark->HandleLButtonUp(4, 3);
    EXPECT_EQ(connection.sendBuffer, (std::vector<uint8_t>{0x06, 0x00, 0x00, 0x01, 0x23}));
    EXPECT_EQ(MouseManager::GetCapture(), nullptr);
    CApp::gameConnection = nullptr;

    // A single click with a target cursor up targets the owner once the double-click time ran
    // out; a press held past it does nothing.
    static CDrawItem* picked;
    picked = nullptr;
    CApp::targeting = 1;
    CApp::targetCallback = [](CDrawItem* p) { picked = p; };
    kvp::headless::advance(1000);
    bark->HandleLButtonDown(3, 3);
    bark->HandleLButtonUp(3, 3);
    kvp::headless::advance(400);
    bark->HandleMouseIdle();
    EXPECT_EQ(picked, nullptr) << "still within the double-click time";
    kvp::headless::advance(200);
    bark->HandleMouseIdle();
    EXPECT_EQ(picked, mobile);

    picked = nullptr;
    bark->HandleLButtonDown(3, 3);
    kvp::headless::advance(600);
    bark->HandleMouseIdle();
    bark->HandleLButtonUp(3, 3);
    EXPECT_EQ(picked, nullptr);

    // A harmful target on an innocent owner, with "NotorietyQuery" on, puts the cursor down and
    // asks first, as the world view does.
    mobile->SetNotoriety(1);
    Option(BoolOption::NotorietyQuery) = 1;
    CApp::targetCheckKind = 1;
    kvp::headless::advance(1000);
    bark->HandleLButtonDown(3, 3);
    bark->HandleLButtonUp(3, 3);
    kvp::headless::advance(600);
    bark->HandleMouseIdle();
    EXPECT_EQ(picked, nullptr) << "no target before the answer";
    EXPECT_EQ(CApp::targeting, 0);
    EXPECT_EQ(CApp::targetCheckKind, 0);
    CGump* ask = CurrentYesNoGump.get();
    ASSERT_NE(ask, nullptr) << "the criminal question";
    ask->Close();
    Option(BoolOption::NotorietyQuery) = 0;
    CApp::targeting = 0;
    CApp::targetCallback = nullptr;

    // The right button closes it.
    bark->HandleRButtonUp(0, 0);
    EXPECT_FALSE(bark->IsOpen());
    EXPECT_EQ(mobile->overheadTexts, nullptr);
    CGumpManager::FreeRetired();
}

TEST_F(BarkGumpTest, ABarkLosesItsOwnerWhenTheObjectGoes) {
    CItemObj* o = NewDynamicObj(0x40000080, 100, 0);
    o->setBounds(KVRect{280, 200, 320, 240});
    CBarkGump* bark = o->AddOverheadText("going", TEXT_HUE, FONT, 0, false);
    const GumpRef ref(bark);
    o->Release();
    EXPECT_EQ(ref.get(), nullptr) << "the bark went with its object";
    EXPECT_EQ(CGumpManager::Front(), nullptr);
}

TEST_F(BarkGumpTest, ATranslationShowsOverItsObjectWhileTheObjectIsThere) {
    CItemObj* o = item(0x40000090, 300, 300);
    OnBarkTranslated(nullptr, 0x40000090, u"", u"guten Tag");
    ASSERT_NE(o->overheadTexts, nullptr);
    EXPECT_EQ(static_cast<const CUnicodeBarkGump*>(o->overheadTexts)->unicodeText(), u"guten Tag");
    EXPECT_EQ(o->overheadTexts->hue(), 53);
    // An answer for an object that went, or for no object, shows nothing.
    OnBarkTranslated(nullptr, 0x40000091, u"", u"weg");
    OnBarkTranslated(nullptr, 0, u"", u"weg");
    EXPECT_EQ(o->OverheadTextCount(), 1);
    EXPECT_EQ(SystemBarks(), nullptr);
}

// ---- Speech over the player ----

int g_fatalCount = 0;
void countFatal(const char*) { ++g_fatalCount; }

// Nothing has loaded the unicode fonts before the first unicode bark (the fonts load lazily):
// the bark loads them itself and shows its text; with a font file missing it shows no text and
// the program goes on.
TEST_F(BarkGumpTest, AUnicodeBarkLoadsTheFontsItselfAndShowsNothingOnlyWithoutThem) {
    struct Case {
        const char* what;
        const char* missing;  // the font file taken away, or null
    } cases[] = {{"all fonts there", nullptr}, {"slot 0 missing", "/unifont.mul"}, {"slot 2 missing", "/unifont2.mul"}};
    uint32_t serial = 0x40000100;
    KVReport::setFatalHook(countFatal);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UnloadUnicodeFonts();
        g_fatalCount = 0;
        ASSERT_TRUE(kvtest::WriteSolidUnicodeFonts(world->hd(), u"abcdefghijklmnopqrstuvwxyz "));
        if (c.missing) {
            ASSERT_EQ(std::remove((world->hd() + c.missing).c_str()), 0);
        }
        ASSERT_FALSE(UnicodeFontsLoaded());
        CItemObj* o = item(serial++, 320, 200);
        auto* bark = new CUnicodeBarkGump(o, u"hello there", TEXT_HUE, 0, "enu", 0);
        ASSERT_EQ(o->overheadTexts, bark);
        EXPECT_EQ(g_fatalCount, 0);
        EXPECT_EQ(UnicodeFontsLoaded(), c.missing == nullptr);
        int ink = 0;
        for (uint16_t p : bark->frame(0)->pixels) ink += p == HUE_COLOUR;
        if (c.missing) {
            EXPECT_EQ(bark->width, 2);
            EXPECT_EQ(bark->height, 2);
            EXPECT_EQ(ink, 0);
            // A second bark does not end the program either.
            auto* again = new CUnicodeBarkGump(o, u"again", TEXT_HUE, 0, "enu", 0);
            EXPECT_EQ(again->width, 2);
            EXPECT_EQ(g_fatalCount, 0);
        } else {
            // Eleven codes of 5 + 1 pixels (the blank the space width) inside a one-pixel outline.
            EXPECT_GT(bark->width, 10 * 5);
            EXPECT_EQ(bark->height, 18 + 2);
            EXPECT_GT(ink, 10 * 5 * 8 / 2);
        }
    }
    KVReport::setFatalHook(nullptr);
}

TEST_F(BarkGumpTest, UnicodeSpeechOfThePlayerIsDrawnOverThePlayer) {
    ASSERT_TRUE(kvtest::WriteSolidUnicodeFonts(world->hd(), u"abcdefghijklmnopqrstuvwxyz "));
    LoadUnicodeFont();
    CClientSock connection;
    CApp::gameConnection = &connection;
    CPlayerMobile* player = kvtest::ObjectWorld::AddPlayer(0x00000007);
    player->setBounds(KVRect{300, 200, 340, 280});
    ASSERT_EQ(CObjectManager::FindObject(0x00000007), player);
    const shard::Bytes packet = shard::PacketWriter(0xAE).u32(0x00000007).u16(0x190).u8(0).u16(TEXT_HUE).u16(3)
                                    .ascii("enu", 4).ascii("Traveller", 30).utf16be(u"hello there").u16(0).finish();
    PacketView view(packet.data(), packet.size());
    PacketManager::HandleUnicodeSpeech(view);
    ASSERT_NE(player->overheadTexts, nullptr);
    const CBarkGump* bark = player->overheadTexts;
    EXPECT_EQ(TextManager::Newest()->unicodeText, u"Traveller: hello there");
    // Centred over the player, its bottom 4 pixels below the player's top.
    EXPECT_EQ(bark->x + bark->width / 2, 320);
    EXPECT_EQ(bark->y + bark->height, 204);

    drawFrame("bark_player_speech.png");
    // Every drawn pixel of the bark shows on the screen; the text in the hue's colour inside
    // its one-pixel outline, the background around.
    int text = 0, outline = 0;
    const Bitmap16& face = *bark->frame(0);
    for (int32_t y = 0; y < face.height; ++y)
        for (int32_t x = 0; x < face.width; ++x) {
            const uint16_t p = face.pixels[size_t(y) * face.width + x];
            const uint16_t shown = screen()[(bark->y + y) * 640 + bark->x + x];
            EXPECT_EQ(shown, p ? p : BACKGROUND) << x << ", " << y;
            text += p == HUE_COLOUR;
            outline += p == 1;
        }
    EXPECT_GT(text, 10 * 5 * 8 / 2) << "ten glyphs of 5 x 8";
    EXPECT_GT(outline, 0);
    // The probe pixels: the first glyph's first row of ink (glyph row 4 under the outline row).
    EXPECT_EQ(screen()[(bark->y + 1 + 4) * 640 + bark->x + 1], HUE_COLOUR);
    EXPECT_EQ(screen()[(bark->y - 1) * 640 + 320], BACKGROUND);
    CGumpManager::DrawAllGumps(KVRect{}, 1);
    CApp::gameConnection = nullptr;
}

}  // namespace
