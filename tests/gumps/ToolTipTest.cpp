// Tooltips on a manual clock: the hover delay per gump, the text lookup falling through the
// nine sections, the box's layout and placement beside the pointer, its pixels (frame, text
// and outline, in both pixel formats), and frame arts of the wrong size.
#include "gumps/ToolTip.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ConfigOptions.h"
#include "app/UnicodeString.h"
#include "gumps/UnicodeFonts.h"
#include "gumps/mouse.h"
#include "net/LanguageTranslationServer.h"
#include "platform/Headless.h"
#include "src/LanguageManager.h"
#include "support/ArtWriter.h"
#include "support/FontFileWriter.h"
#include "support/GumpArtWriter.h"
#include "support/GumpFixture.h"
#include "support/LanguageFileWriter.h"
#include "support/ObjectWorld.h"
#include "support/ReviewPng.h"
#include "support/TempDir.h"
#include "world/BackBuffer.h"
#include "world/GraphicManager.h"

namespace {

// The frame pieces' colours: art 3000 + i has colour FRAME[i].
constexpr uint16_t FRAME[9] = {0x0C01, 0x0C02, 0x0C03, 0x0C04, 0x0843, 0x0C06, 0x0C07, 0x0C08, 0x0C09};
constexpr uint16_t TEXT_COLOUR = 0x7FFF;

// Every lower-case letter a solid 3 x 8 glyph from row 4 (advance 4); the space 6 wide.
kvtest::UnifontWriter font() {
    kvtest::UnifontWriter w;
    std::vector<std::string> rows(8, std::string(3, '#'));
    for (char16_t c = u'a'; c <= u'z'; ++c) w.setGlyph(c, kvtest::UnicodeGlyphFromRows(rows, 0, 4));
    return w;
}

std::vector<std::u16string> strings(size_t count, size_t at, const std::u16string& text) {
    std::vector<std::u16string> s(count, u"");
    if (at < count) s[at] = text;
    return s;
}

// The world: gump art for the frame (with one piece's size changed when asked) and art 2100, the
// three font slots, the tooltip sections, a cursor art of the given width for the pointer, and
// the managers started over a 640 x 480 screen.
class TipWorld {
public:
    explicit TipWorld(int cursorWidth = 20, int wrongPiece = -1) {
        kvtest::DataSetWriter data;
        for (int i = 0; i < 9; ++i) {
            const auto& p = ToolTipGump::FRAME_PIECES[i];
            kvtest::AddGumpArt(data.pair("gumpidx.mul"), p.art,
                               kvtest::GumpPicture(p.width + (i == wrongPiece ? -1 : 0), p.height, FRAME[i]));
        }
        kvtest::AddGumpArt(data.pair("gumpidx.mul"), 2100, kvtest::GumpPicture(40, 30, 0x1234));
        kvtest::ArtPicture cursor(cursorWidth, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < cursorWidth; ++x) cursor.set(x, y, 0x7C00);
        data.pair("artidx.mul").add(24691, kvtest::encodeItemArt(cursor));
        m_world = std::make_unique<kvtest::ObjectWorld>(kvtest::TileDataWriter{}, data);
        for (const char* name : {"unifont.mul", "unifont1.mul", "unifont2.mul"})
            EXPECT_TRUE(font().write(m_world->hd() + "/" + name));
        section("gt_5400", strings(20, 10, u"ten"));
        section("gt_5000", strings(451, 450, u"five"));
        section("gt_2000", strings(101, 100, u"two"));
        section("gt_1010", strings(200, 140, u"accept"));
        section("tooltips", strings(6, 5, u"hundred"));
        LanguageManager::startup();
        LanguageTranslationServer::setUserLanguageCode("enu");
        UnloadUnicodeFonts();
        UnicodeSetSpaceWidth(6);
        UnicodeSetCharGap(false);
        GraphicManager::screenWidth = 640;
        GraphicManager::screenHeight = 480;
        GraphicManager::gameAreaX = GraphicManager::gameAreaY = 0;
        Option(BoolOption::UseToolTips) = 1;
        Option(IntOption::ToolTipPreDelay) = 1000;
        Option(ColorOption::ToolTipTextColor) = TEXT_COLOUR;
        ToolTipFontSlot = 1;
        kvp::headless::setTick(0);
        MouseManager::startup();
        MouseManager::LoadCursors();
        CGumpManager::startup();
        CGumpManager::RecreateDC();
        // The pointer art (kind 40) is the current cursor.
        MouseManager::SetCursorKind(MouseManager::KIND_NORMAL);
        MouseManager::OnMouseMove(0, 0);
    }
    ~TipWorld() {
        CGumpManager::shutdown();
        MouseManager::shutdown();
        UnloadUnicodeFonts();
        LanguageManager::shutdown();
        GraphicManager::setUse565(false);
        m_world.reset();
    }

private:
    void section(const char* name, std::vector<std::u16string> texts) {
        kvtest::LanguageSectionContent s;
        s.name = name;
        s.charSize = 2;
        s.strings = std::move(texts);
        EXPECT_TRUE(kvtest::writeFile(m_world->hd() + "/" + name + ".enu", kvtest::writeLanguageSection(s)));
    }
    std::unique_ptr<kvtest::ObjectWorld> m_world;
};

kvtest::TestGump* gumpWithTip(int32_t x, int32_t y, int32_t number) {
    kvtest::TestGump* g = kvtest::AddGump(nullptr, x, y, 100, 100);
    g->tooltipNumber = number;
    return g;
}

// One step of the drawing pass with the pointer at (x, y) at the tick; the tooltip it made is
// closed again as the pass does. Gives whether there was one and its rectangle.
bool step(int x, int y, uint32_t tick, KVRect* box = nullptr) {
    MouseManager::OnMouseMove(x, y);
    kvp::headless::setTick(tick);
    CGump* tip = ToolTip::Step();
    if (tip && box) *box = KVRect{tip->x, tip->y, tip->x + tip->width, tip->y + tip->height};
    if (tip) tip->Close();
    CGumpManager::FreeRetired();
    return tip != nullptr;
}

TEST(ToolTips, TheDelayIsCountedPerGump) {
    TipWorld world;
    kvtest::TestGump* a = gumpWithTip(100, 100, 1150);
    kvtest::TestGump* b = gumpWithTip(300, 100, 1150);
    struct Case {
        const char* what;
        int x, y;
        uint32_t tick;
        bool shown;
    } cases[] = {
        {"first found", 120, 120, 5000, false},
        {"a delay equal to the option", 130, 120, 6000, false},
        {"past the delay", 130, 120, 6001, true},
        {"every pass after it", 140, 150, 6002, true},
        {"nothing under the pointer keeps the state", 600, 400, 9000, false},
        {"back on the same gump: no new delay", 120, 120, 9001, true},
        {"another gump starts again", 320, 120, 9002, false},
        {"and shows after its delay", 320, 120, 10003, true},
        {"the first gump again: a new delay", 120, 120, 10004, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(step(c.x, c.y, c.tick), c.shown);
    }
    EXPECT_EQ(ToolTip::LastHovered(), a);
    EXPECT_EQ(ToolTip::HoverStart(), 10004u);
    // A number of -1 shows nothing, however long the pointer rests.
    b->tooltipNumber = -1;
    EXPECT_FALSE(step(320, 120, 20000));
    EXPECT_FALSE(step(320, 120, 30000));
    // "UseToolTips" off: the pass makes no tooltip and leaves the hover state alone.
    Option(BoolOption::UseToolTips) = 0;
    MouseManager::OnMouseMove(120, 120);
    kvp::headless::setTick(40000);
    CGumpManager::DrawAllGumps(KVRect{0, 0, 640, 480}, 1);
    EXPECT_EQ(ToolTip::LastHovered(), b);
    EXPECT_EQ(ToolTip::HoverStart(), 20000u);
}

TEST(ToolTips, TheTextFallsThroughTheSections) {
    TipWorld world;
    struct Case {
        int32_t number;
        const char16_t* text;  // null: none
    } cases[] = {
        {5410, u"ten"},         // in "gt_5400"
        {5450, u"five"},        // past the 20 strings of "gt_5400": string 450 of "gt_5000"
        {2100, u"two"},         // string 100 of "gt_2000"
        {1150, u"accept"},      // string 140 of "gt_1010"
        {100005, u"hundred"},   // no earlier section has enough strings: string 5 of "tooltips"
        {99999, nullptr},       // beyond every section that takes it
        {5000, u""},            // an empty string is a text, but shows nothing
        {-1, nullptr},
        {-123, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const CUnicodeString* text = CGumpManager::GetTooltipText(c.number);
        if (!c.text) {
            EXPECT_EQ(text, nullptr);
            continue;
        }
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::u16string(text->GetAt(0)), c.text);
    }
    // A gump with no number of its own takes its art's: 2100 shows "two"; art -1 shows nothing.
    kvtest::TestGump* art = gumpWithTip(100, 100, -123);
    art->artId = 2100;
    EXPECT_FALSE(step(120, 120, 0));
    EXPECT_TRUE(step(120, 120, 1001));
    art->artId = -1;
    EXPECT_FALSE(step(120, 120, 2002));
    // An empty text shows nothing.
    art->tooltipNumber = 5000;
    EXPECT_FALSE(step(120, 120, 3003));
}

TEST(ToolTips, TheBoxIsSizedFromItsTextAndPlacedBesideThePointer) {
    // "accept": one word of 6 letters, 24 pixels: the wrap width grows by 16 from 24 to 40 (40
    // is more than twice the line height of 18); the box is the wrapped width + 10 wide, the
    // line + 10 high.
    for (int cursorWidth : {20, 252}) {
        SCOPED_TRACE(cursorWidth);
        TipWorld world(cursorWidth);
        kvtest::AddGump(nullptr, 0, 0, 640, 480)->tooltipNumber = 1150;
        const int32_t tw = 24 + 10, th = 18 + 10;
        const int32_t shift = cursorWidth <= 250 ? cursorWidth : 0;
        struct Case {
            int x, y;
            int32_t left, top;
        } cases[] = {
            {320, 240, 320 + shift, 240},
            {321, 240, 321 - tw, 240},
            {320, 241, 320 + shift, 241 - th},
            {321, 241, 321 - tw, 241 - th},
            {10, 470, 10 + shift, 470 - th},
            {630, 5, 630 - tw, 5},
        };
        uint32_t tick = 0;
        step(1, 1, tick);
        tick = 2000;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
            KVRect box{};
            ASSERT_TRUE(step(c.x, c.y, ++tick, &box));
            EXPECT_EQ(box.left, c.left);
            EXPECT_EQ(box.top, c.top);
            EXPECT_EQ(box.right - box.left, tw);
            EXPECT_EQ(box.bottom - box.top, th);
        }
        // Past the screen: a box that would start at the right edge or beyond is not made.
        GraphicManager::screenWidth = 300 + shift;
        EXPECT_FALSE(step(300, 100, ++tick));
        EXPECT_EQ(CGumpManager::tooltipGump.get(), nullptr);
        GraphicManager::screenWidth = 301 + shift;
        EXPECT_TRUE(step(300, 100, ++tick));
        GraphicManager::screenWidth = 640;
    }
}

TEST(ToolTips, TheBoxPixelsFrameTextAndOutline) {
    for (bool use565 : {false, true}) {
        SCOPED_TRACE(use565 ? "5-6-5" : "5-5-5");
        TipWorld world;
        GraphicManager::setUse565(use565);
        auto conv = [&](uint16_t p) { return use565 ? GraphicManager::Widen565(p) : p; };
        ToolTipGump* tip = new ToolTipGump(0, 0, u"accept");
        const Bitmap16* f = tip->frame(0);
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(f->width, tip->width);  // the stride is the width
        const int32_t W = tip->width, H = tip->height, tw = tip->textBoxWidth, th = tip->textBoxHeight;
        kvtest::writeReviewPng555(use565 ? "tooltip_box_565.png" : "tooltip_box_555.png", f->data(), W, H, W);
        auto at = [&](int x, int y) { return f->pixels[size_t(y) * size_t(W) + size_t(x)]; };
        // Corners, edges and the centre where no letter is.
        EXPECT_EQ(at(0, 0), conv(FRAME[0]));
        EXPECT_EQ(at(W - 1, 0), conv(FRAME[2]));
        EXPECT_EQ(at(0, H - 1), conv(FRAME[6]));
        EXPECT_EQ(at(W - 1, H - 1), conv(FRAME[8]));
        EXPECT_EQ(at(10, 0), conv(FRAME[1]));
        EXPECT_EQ(at(10, H - 1), conv(FRAME[7]));
        EXPECT_EQ(at(0, 10), conv(FRAME[3]));
        EXPECT_EQ(at(W - 1, 10), conv(FRAME[5]));
        EXPECT_EQ(at(4, 4), conv(FRAME[4]));
        // The letters: "a" from text (1, 1) plus the glyph's row 4, so from (5, 9), 3 x 8; the
        // outline of colour 1 round each, the centre art between them.
        EXPECT_EQ(at(5, 9), conv(TEXT_COLOUR));
        EXPECT_EQ(at(7, 16), conv(TEXT_COLOUR));
        EXPECT_EQ(at(4, 9), 1);   // left of the first letter
        EXPECT_EQ(at(5, 8), 1);   // above it
        EXPECT_EQ(at(8, 17), 1);  // below and right
        EXPECT_EQ(at(5, 6), conv(FRAME[4]));
        EXPECT_EQ(at(4, 4 + th - 1), conv(FRAME[4]));
        // Nothing outside the text box but the frame.
        for (int x = 0; x < W; ++x) EXPECT_NE(at(x, 1), 0) << x;
        EXPECT_GT(tw, 0);
        tip->Close();
    }
}

TEST(ToolTips, WrongSizedFrameArtTurnsTooltipsOff) {
    TipWorld world(20, 1);  // the top edge one pixel narrow
    gumpWithTip(100, 100, 1150);
    EXPECT_FALSE(ToolTipGump::CheckArt());
    EXPECT_FALSE(step(120, 120, 0));
    EXPECT_FALSE(step(120, 120, 5000));
    EXPECT_FALSE(step(120, 120, 9000));
    // No box to stop the program, which goes on; the hover state is no longer followed.
    EXPECT_TRUE(kvp::headless::boxes().empty());
    EXPECT_EQ(ToolTip::HoverStart(), 0u);
}

}  // namespace
