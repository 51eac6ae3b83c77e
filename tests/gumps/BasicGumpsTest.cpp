// The container kind and item area tables, the sign (its picture, dragging and right-click
// close), the plain picture gump (never hit, kept by the closing of all windows) and the
// waiting box (layout, cut texts, Enter, clicks and drags, the focus and the busy cursor).
#include "gumps/BasicGumps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/CallRecord.h"
#include "app/config.h"
#include "app/hue.h"
#include "gumps/Controls.h"
#include "gumps/FontManager.h"
#include "gumps/InputControls.h"
#include "gumps/UnicodeFonts.h"
#include "gumps/mouse.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "platform/Headless.h"
#include "support/FontFileWriter.h"
#include "support/GumpFixture.h"
#include "support/IndexedFileWriter.h"
#include "support/ReviewPng.h"
#include "world/BackBuffer.h"
#include "world/GraphicManager.h"
#include "world/objects.h"

namespace {

TEST(ContainerTables, KindsOfArts) {
    // Kind 9 is the answer for an art that has no kind of its own, including 0 and negative
    // numbers. Several such cases sit right beside a known art, such as 2603 below 2604 and 16058
    // above 16057, so a range that is one too wide shows up.
    const std::pair<int32_t, int32_t> cases[] = {
        {2448, 65},  {2481, 65},   {3712, 75},   {3644, 68},  {3647, 68},  {3648, 66},   {2604, 81},
        {2611, 72},  {2612, 81},   {2619, 72},   {2620, 81},  {2635, 81},  {2636, 78},   {2639, 79},
        {2643, 79},  {2711, 77},   {2718, 77},   {3612, 2350}, {4013, 2350}, {3702, 61}, {3711, 62},
        {6871, 62},  {3706, 63},   {4006, 2330}, {7774, 82},  {11000, 71}, {16057, 76},  {2603, 9},
        {2719, 9},   {3643, 9},    {0, 9},       {-1, 9},     {16058, 9},
    };
    for (const auto& [art, kind] : cases) EXPECT_EQ(GetContainerKind(art), kind) << "art " << art;
}

TEST(ContainerTables, AreasOfKinds) {
    struct Case {
        int32_t kind, left, top, right, bottom;
    };
    // The last three kinds, 8, 2600 and -4, have no area of their own and get the general one, 0,
    // 0, 200, 200. Kind 9, the fallback for arts, does have its own.
    const Case cases[] = {
        {7, 30, 30, 270, 170},   {9, 20, 85, 124, 196},  {66, 18, 105, 162, 178}, {74, 18, 105, 162, 178},
        {75, 16, 51, 184, 124},  {81, 16, 10, 154, 94},  {82, 0, 0, 110, 62},     {2330, 0, 0, 282, 230},
        {2350, 0, 0, 282, 210},  {8, 0, 0, 200, 200},    {2600, 0, 0, 200, 200},  {-4, 0, 0, 200, 200},
    };
    for (const Case& c : cases) {
        // Starting from -1, which no expected area contains, exposes a result that was left
        // unwritten.
        int32_t l = -1, t = -1, r = -1, b = -1;
        GetContainerBounds(c.kind, l, t, r, b);
        EXPECT_EQ((std::vector<int32_t>{l, t, r, b}), (std::vector<int32_t>{c.left, c.top, c.right, c.bottom}))
            << "kind " << c.kind;
    }
}

class BasicGumpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<kvtest::GumpWorld>(std::vector<kvtest::GumpWorld::Art>{{2330, 120, 90}, {9, 40, 30}});
    }
    void TearDown() override { world.reset(); }
    std::unique_ptr<kvtest::GumpWorld> world;
};

TEST_F(BasicGumpsTest, SignShowsItsArtDragsAndClosesOnTheRightButton) {
    auto* sign = new CSignGump(100, 100, 2330, "unused", "For sale", nullptr);
    sign->Attach(nullptr);
    const GumpRef ref(sign);
    EXPECT_EQ(sign->width, 120);
    EXPECT_EQ(sign->height, 90);
    EXPECT_TRUE(sign->IsSignGump());
    ASSERT_NE(sign->frame(0), nullptr);
    EXPECT_EQ(sign->frame(0)->pixels[0], GetGumpArtPixel(2330, 0, 0));
    // Points are relative to the sign, not the screen: with a width of 120 and a height of 90,
    // (119, 89) is the last one inside.
    EXPECT_TRUE(sign->IsPointInside(119, 89));
    EXPECT_FALSE(sign->IsPointInside(120, 0));

    uint16_t* screen = BackBuffer::pixels();
    std::fill(screen, screen + BackBuffer::size(), uint16_t(0));
    CGumpManager::DrawAllGumps(KVRect{0, 0, 640, 480}, 0);
    EXPECT_EQ(screen[100 * 640 + 100], GetGumpArtPixel(2330, 0, 0));
    EXPECT_EQ(screen[100 * 640 + 99], 0);
    kvtest::writeReviewPng555("basic_gumps_sign.png", screen, 640, 480, 640);
    CGumpManager::DrawAllGumps(KVRect{}, 1);

    // The sign moves by the distance from the point where it was grabbed: 30 - 10 = 20 across and
    // 15 - 10 = 5 down, which takes it from (100, 100) to (120, 105).
    sign->HandleLButtonDown(10, 10);
    sign->HandleMouseDrag(30, 15);
    EXPECT_EQ(sign->x, 120);
    EXPECT_EQ(sign->y, 105);
    sign->HandleLButtonUp(30, 15);
    sign->HandleMouseDrag(60, 60);
    EXPECT_EQ(sign->x, 120) << "no drag after the release";
    sign->HandleRButtonUp(5, 5);
    EXPECT_FALSE(ref);
    CGumpManager::FreeRetired();
}

TEST_F(BasicGumpsTest, TheSignPacketOpensOneSignPerObject) {
    // Builds a sign packet and hands it straight to the handler. The caption is sent with its bare
    // length and no end mark, while the text's length counts its closing zero. The argument cut
    // drops that many bytes from the end.
    auto sign = [](uint32_t serial, const std::string& caption, const std::string& text, size_t cut = 0) {
        std::vector<uint8_t> b{0x8B, 0, 0};
        kvtest::appendBE32(b, serial);
        kvtest::appendBE16(b, 2330);
        kvtest::appendBE16(b, uint16_t(caption.size()));
        b.insert(b.end(), caption.begin(), caption.end());
        kvtest::appendBE16(b, uint16_t(text.size() + 1));
        b.insert(b.end(), text.begin(), text.end());
        b.push_back(0);
        b.resize(b.size() - cut);
        // The size is written last, high byte first, so that it matches the shortened packet. Only
        // the caption's own length is then wrong, and that is the case under test.
        b[1] = uint8_t(b.size() >> 8);
        b[2] = uint8_t(b.size());
        PacketView view(b.data(), b.size());
        PacketManager::HandleOpenSign(view);
    };
    auto signs = [] {
        int n = 0;
        // Walks the list of top-level windows from the front; IsSignGump adds 1 for a sign and 0
        // for another window.
        for (CGump* g = CGumpManager::Front(); g; g = g->next) n += g->IsSignGump();
        return n;
    };
    // The object has to be in the world before its packet arrives, because the handler finds the
    // sign's owner by serial number.
    CItemObj* board = NewDynamicObj(0x40000010, 0x0BD2, 0);
    ASSERT_EQ(CObjectManager::FindObject(0x40000010), board);
    sign(0x40000010, "Provisions", "Open at dawn");
    ASSERT_EQ(signs(), 1);
    CGump* first = CGumpManager::Front();
    EXPECT_EQ(first->owner(), board);
    EXPECT_EQ(first->x, 100);
    EXPECT_EQ(first->y, 100);
    EXPECT_EQ(first->artId, 2330);
    sign(0x40000010, "Provisions", "Open at dawn");
    EXPECT_EQ(signs(), 1) << "the object's open sign is not made twice";
    // Signs of no object (serial 0, or one not in the world) open every time.
    sign(0, "Provisions", "Open at dawn");
    sign(0, "Provisions", "Open at dawn");
    sign(0x40000099, "Far away", "");
    // One sign belongs to the board, two came with serial 0 and one with an unknown serial. None
    // of the last three has an owner, so there is nothing to recognise a repeat by.
    EXPECT_EQ(signs(), 4);
    EXPECT_EQ(CGumpManager::Front()->owner(), nullptr);
    // A caption longer than the packet opens nothing.
    sign(0x40000011, "Cut", "", 5);
    EXPECT_EQ(signs(), 4);
    // Closing the board's sign leaves three, so the count of 4 below means that a new one was
    // really made.
    first->Close();
    sign(0x40000010, "Provisions", "Open at dawn");
    EXPECT_EQ(signs(), 4) << "closed, the object's sign opens again";
    EXPECT_EQ(CGumpManager::Front()->owner(), board);
    CGumpManager::FreeRetired();
}

TEST_F(BasicGumpsTest, PlainPictureIsNeverHitAndOutlivesCloseAll) {
    std::vector<uint16_t> pixels(6 * 4, 0x1111);
    pixels[0] = 0;
    // One picture takes its pixels from memory and has no art (-1); the other has no pixels and
    // takes them from art 9.
    auto* picture = new CDumbGump(10, 20, nullptr, 6, 4, 0, pixels.data(), -1);
    picture->Attach(nullptr);
    auto* fromArt = new CDumbGump(50, 20, nullptr, 40, 30, 0, nullptr, 9);
    fromArt->Attach(nullptr);
    EXPECT_FALSE(picture->IsPointInside(1, 1));
    // The picture covers columns 10 to 15 and rows 20 to 23, so (12, 22) lies on it and would be
    // found if it could be hit.
    EXPECT_EQ(CGumpManager::GetGumpAt(12, 22, nullptr, 1), nullptr);
    EXPECT_EQ(fromArt->frame(0)->pixels[0], GetGumpArtPixel(9, 0, 0));
    CGumpManager::CloseClosable();
    EXPECT_TRUE(picture->IsOpen());

    uint16_t* screen = BackBuffer::pixels();
    // A background other than 0 is needed here: on a black screen, a skipped pixel 0 would look
    // the same as a drawn one.
    std::fill(screen, screen + BackBuffer::size(), uint16_t(0x7FFF));
    CGumpManager::DrawAllGumps(KVRect{0, 0, 640, 480}, 0);
    EXPECT_EQ(screen[20 * 640 + 10], 0x7FFF) << "pixel 0 leaves the screen";
    EXPECT_EQ(screen[20 * 640 + 11], 0x1111);
    // Column 15, row 23 is the picture's last pixel (10 + 6 - 1, 20 + 4 - 1); the next check is
    // one row below it.
    EXPECT_EQ(screen[23 * 640 + 15], 0x1111);
    EXPECT_EQ(screen[24 * 640 + 15], 0x7FFF);
    EXPECT_EQ(screen[20 * 640 + 50], GetGumpArtPixel(9, 0, 0));
    CGumpManager::DrawAllGumps(KVRect{}, 1);
    picture->translucent = 1;
    // At x = -3, screen column 1 shows the picture's column 4, which is 0x1111. A mixed pixel must
    // differ from both that colour and the background.
    picture->x = -3;  // partly off the screen
    CGumpManager::DrawAllGumps(KVRect{0, 0, 640, 480}, 0);
    EXPECT_NE(screen[20 * 640 + 1], 0x1111) << "three quarters over the background";
    EXPECT_NE(screen[20 * 640 + 1], 0x7FFF);
    CGumpManager::DrawAllGumps(KVRect{}, 1);
}

}  // namespace

// ---- The waiting box ----

namespace {

std::vector<kvtest::GumpWorld::Art> waitingArts() {
    std::vector<kvtest::GumpWorld::Art> arts;
    for (int art = 2600; art <= 2608; ++art) arts.push_back({art, 16, 16});
    // The 60 x 22 size of these button arts goes into the layout test, which expects the button at
    // (width - 60) / 2.
    for (int art = 1150; art <= 1155; ++art) arts.push_back({art, 60, 22});
    return arts;
}

// Bitmap fonts 1 and 2: every code 6 wide and 10 high.
std::string waitingFonts() {
    std::vector<kvtest::FontPatchGlyph> glyphs(224);
    for (auto& g : glyphs) {
        g.width = 6, g.height = 10, g.drop = 2;
        // The 60 pixels are 6 x 10, so the count has to follow any change of the glyph size. The
        // width of 6 also decides the expected widths of the speech line.
        g.pixels.assign(60, 0x4210);
    }
    kvtest::FontsMulWriter w;
    w.setFont(1, glyphs);
    w.setFont(2, glyphs);
    return w.bytes();
}

class WaitingBoxTest : public ::testing::Test {
protected:
    // The world comes first because it provides the folder the unicode font files are written to,
    // and those must exist before they are loaded.
    void SetUp() override {
        world = std::make_unique<kvtest::GumpWorld>(waitingArts());
        const std::string bytes = waitingFonts();
        FontManager::LoadFontsFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        // Hue numbers count from 1, so the table row is TEXT_HUE - 1. Giving all 32 levels one
        // colour makes the text's colour independent of a glyph's brightness.
        for (int level = 0; level < 32; ++level)
            HueManager::Table()[CWaitingGump::TEXT_HUE - 1].colors[level] = 0x03E0;
        // Only small letters and the space are asked for, so the wide messages in these tests keep
        // to them.
        ASSERT_TRUE(kvtest::WriteSolidUnicodeFonts(world->hd(), u"abcdefghijklmnopqrstuvwxyz "));
        LoadUnicodeFont();
        CallRecord::enable(true);
    }
    // Everything is taken down in the reverse order of SetUp, with the world last.
    void TearDown() override {
        CallRecord::enable(false);
        UnloadUnicodeFonts();
        HueManager::shutdown();
        FontManager::shutdown();
        world.reset();
    }
    // Relies on the button being the box's first child. The cast is unchecked, so a different
    // child placed before it would be read as a button.
    static CButtonGump* button(CGump* box) { return static_cast<CButtonGump*>(box->firstChild); }
    std::unique_ptr<kvtest::GumpWorld> world;
};

// The text lands inside its clip rectangle and nowhere else; the frame is the rest.
TEST_F(WaitingBoxTest, SmallAndLargeBoxesLayOutTheirTextInsideTheirClip) {
    struct Case {
        int large, wide, style;
        int width, height;
        KVRect clip;
        int upArt;
        const char* png;
    };
    // For the small box, x is 320 - 73 = 247 and the button stands at (147 - 60) / 2 = 43 across
    // and 65 - 44 = 21 down. Style 0 shows art 1153 and style 1 shows 1150, whatever the size or
    // the kind of text.
    const Case cases[] = {
        {0, 0, 0, 147, 65, {44, 44, 159, 77}, 1153, "waiting_small_8bit.png"},
        {1, 0, 1, 300, 156, {44, 44, 312, 168}, 1150, "waiting_large_8bit.png"},
        {0, 1, 1, 147, 65, {44, 44, 159, 77}, 1150, "waiting_small_wide.png"},
        {1, 1, 0, 300, 156, {44, 44, 312, 168}, 1153, "waiting_large_wide.png"},
    };
    for (const Case& c : cases) {
        auto* box = new CWaitingGump(-1, -1, "a message long enough to wrap over several lines of the box", nullptr,
                                     c.style, c.large, 0, c.wide);
        box->Attach(nullptr);
        EXPECT_EQ(box->width, c.width) << c.png;
        EXPECT_EQ(box->height, c.height);
        EXPECT_EQ(box->x, 320 - c.width / 2) << "centred on the screen outside the world";
        EXPECT_EQ(button(box)->artId, c.upArt);
        EXPECT_EQ(button(box)->x, (c.width - 60) / 2);
        EXPECT_EQ(button(box)->y, c.height - 44);
        // Frame 0 carries the text and frame 1 is the same box without it, so the pixels that
        // differ are exactly the text.
        const Bitmap16& face = *box->frame(0);
        const Bitmap16& empty = *box->frame(1);
        int inside = 0, outside = 0;
        for (int y = 0; y < face.height; ++y)
            for (int x = 0; x < face.width; ++x) {
                const size_t i = size_t(y) * face.width + x;
                if (face.pixels[i] == empty.pixels[i]) continue;
                // The right and bottom edges do not belong to this clip: for the small box it
                // covers columns 44 to 158 and rows 44 to 76.
                const bool in = x >= c.clip.left && x < c.clip.right && y >= c.clip.top && y < c.clip.bottom;
                (in ? inside : outside)++;
            }
        // Without this check, a box that drew no text at all would pass the one below.
        EXPECT_GT(inside, 0) << c.png;
        EXPECT_EQ(outside, 0) << c.png;
        kvtest::writeReviewPng555(c.png, face.data(), face.width, face.height, face.width);
        box->Close();
    }
}

// Nothing need have loaded the unicode fonts before a wide box: it loads them itself; with a font
// file missing it shows no text and the program goes on.
TEST_F(WaitingBoxTest, AWideBoxLoadsTheUnicodeFontsItself) {
    // The complete set must be tried first, because the file removed in the second pass is not put
    // back.
    for (const bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "a font file missing" : "all fonts there");
        // SetUp has already loaded the fonts; they are unloaded so that the box itself has to do
        // it.
        UnloadUnicodeFonts();
        if (missing) {
            ASSERT_EQ(std::remove((world->hd() + "/unifont1.mul").c_str()), 0);
        }
        auto* box = new CWaitingGump(-1, -1, "a wide message", nullptr, 0, 0, 0, 1);
        box->Attach(nullptr);
        const Bitmap16& face = *box->frame(0);
        const Bitmap16& empty = *box->frame(1);
        // Equal frames mean that no text was drawn, which is expected just when the file is
        // missing.
        EXPECT_EQ(face.pixels != empty.pixels, !missing);
        EXPECT_EQ(UnicodeFontsLoaded(), !missing);
        box->Close();
    }
}

TEST_F(WaitingBoxTest, TextsAreCutToTheField) {
    const std::string longText(600, 'x');
    auto* narrow = new CWaitingGump(-1, -1, longText.c_str(), nullptr, 0, 0, 0, 0);
    narrow->Attach(nullptr);
    // 8-bit text is kept up to 511 characters and wide text up to 255; the rest is dropped and the
    // box still opens.
    EXPECT_EQ(narrow->text, std::string(511, 'x'));
    const std::u16string longWide(400, u'y');
    auto* wide = new CWaitingGump(-1, -1, longWide.c_str(), nullptr, 0, 0, 0);
    wide->Attach(nullptr);
    EXPECT_EQ(wide->wideText, std::u16string(255, u'y'));
    narrow->Close();
    wide->Close();
}

TEST_F(WaitingBoxTest, EnterActsAsTheButtonAndTheCloseActionLogsOut) {
    // The same number serves as the close action and as the expected count of logouts: 0 gives
    // none, 1 gives one.
    for (int action : {0, 1}) {
        CallRecord::take();
        CGump* hidden = kvtest::AddGump(nullptr, 0, 0, 20, 20);
        hidden->visible = 0;
        CGump* box = CGumpManager::OpenWaitingGump("press enter", hidden, 0, action, 0);
        const GumpRef ref(box);
        // A key other than Enter (13) must leave the box open.
        box->HandleKey('a');
        EXPECT_TRUE(ref);
        box->HandleKey(13);
        EXPECT_FALSE(ref);
        EXPECT_FALSE(CGumpManager::waitingGump);
        EXPECT_EQ(hidden->visible, 1);
        const std::vector<std::string> calls = CallRecord::take();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "LogOutToMainMenu"), action) << action;
    }
}

TEST_F(WaitingBoxTest, ALargeBoxTakesEveryClickAndASmallOneDrags) {
    auto* large = new CWaitingGump(-1, -1, "large", nullptr, 0, 1, 0, 0);
    large->Attach(nullptr);
    // The point lies far outside the box, yet a large box claims it, so a click there cannot reach
    // a window behind it.
    EXPECT_TRUE(large->IsPointInside(-400, 900));
    const int32_t lx = large->x, ly = large->y;
    large->HandleLButtonDown(10, 10);
    large->HandleMouseDrag(40, 30);
    EXPECT_EQ(large->x, lx);
    EXPECT_EQ(large->y, ly);
    large->Close();

    auto* small = new CWaitingGump(-1, -1, "small", nullptr, 0, 0, 0, 0);
    small->Attach(nullptr);
    EXPECT_FALSE(small->IsPointInside(-400, 900));
    EXPECT_TRUE(small->IsPointInside(5, 5)) << "the frame's pixels";
    const int32_t sx = small->x, sy = small->y;
    small->HandleLButtonDown(10, 10);
    // The pointer goes from (10, 10) to (30, 25), so the small box moves by 20 and 15. The large
    // one above ignored the same kind of drag.
    small->HandleMouseDrag(30, 25);
    EXPECT_EQ(small->x, sx + 20);
    EXPECT_EQ(small->y, sy + 15);
    small->HandleLButtonUp(30, 25);
    small->HandleMouseDrag(60, 60);
    EXPECT_EQ(small->x, sx + 20) << "no drag after the release";
    small->Close();
}

TEST_F(WaitingBoxTest, TheFocusGoesBackToTheFieldOrIsReleasedWhenItsWindowClosed) {
    for (bool closeWindow : {false, true}) {
        CGump* window = kvtest::AddGump(nullptr, 0, 0, 200, 100);
        auto* field = new CInputControlGump(CInputControlGump::Sized{}, 10, 10, window, 100, 20, 0, 40, 1, 0, 1, 0, 0);
        field->Attach(window);
        CGumpManager::SetInputFocus(field);
        auto* box = new CWaitingGump(-1, -1, "focus", nullptr, 0, 0, 0, 0);
        box->Attach(nullptr);
        // Attaching the box takes the focus from the field, and the box must remember whom to give
        // it back to.
        EXPECT_TRUE(CGumpManager::inputFocusGump.is(box));
        // The field is closed here but not yet freed, since FreeRetired runs only at the end of
        // the pass. The box has to notice the closing itself and release the focus instead of
        // returning it to a retired field.
        if (closeWindow) window->Close();
        box->Close();
        if (closeWindow) {
            EXPECT_FALSE(CGumpManager::inputFocusGump);
        } else {
            EXPECT_TRUE(field->HasFocus());
            window->Close();
        }
        CGumpManager::FreeRetired();
    }
}

TEST_F(WaitingBoxTest, ALargeStyleOneBoxHoldsTheBusyCursorWhileItLives) {
    auto* box = new CWaitingGump(-1, -1, "busy", nullptr, 1, 1, 0, 0);
    box->Attach(nullptr);
    EXPECT_EQ(box->busy, 1);
    // The normal cursor is asked for while the box lives, and the busy one must still be reported.
    // After the close the same request takes effect.
    MouseManager::SetCursorKind(MouseManager::KIND_NORMAL);
    EXPECT_EQ(MouseManager::GetCursorKind(), MouseManager::KIND_BUSY);
    box->Close();
    MouseManager::SetCursorKind(MouseManager::KIND_NORMAL);
    EXPECT_EQ(MouseManager::GetCursorKind(), MouseManager::KIND_NORMAL);
    // A small box of the same style and the plain style never take it.
    for (auto [style, large] : {std::pair{1, 0}, std::pair{0, 1}}) {
        auto* other = new CWaitingGump(-1, -1, "calm", nullptr, style, large, 0, 0);
        other->Attach(nullptr);
        EXPECT_EQ(other->busy, 0);
        other->Close();
    }
}


// The speech line's display: as wide as its text in the font; with "FrameCounter" on, the rate
// since the last redraw goes in front ("%3d fps ").
TEST_F(WaitingBoxTest, TheSpeechLineIsSizedFromItsTextAndCanShowTheFrameRate) {
    auto* line = new CInputGump("abc", 0, 1);
    EXPECT_EQ(line->width, 3 * 6);
    Config.frameCounter = true;
    // This redraw sets the moment from which the next one measures its rate.
    line->Redraw("abc", 0, 1);
    // The test moves the clock itself, so the rate is exact: 40 ms between redraws gives 1000 / 40
    // = 25. With the padding, " 25 fps abc" is 11 characters, or 66 pixels.
    kvp::headless::advance(40);
    line->Redraw("abc", 0, 1);
    EXPECT_EQ(line->width, int32_t(std::strlen(" 25 fps abc")) * 6);
    // One millisecond gives 1000, which needs four digits. The prefix alone is then 9 characters,
    // or 54 pixels, and it is shown even with an empty text.
    kvp::headless::advance(1);
    line->Redraw("", 0, 1);
    EXPECT_EQ(line->width, int32_t(std::strlen("1000 fps ")) * 6) << "the count widens past three digits";
    // The setting is global, so it is switched off again for later tests; the next redraw must
    // also drop the prefix.
    Config.frameCounter = false;
    line->Redraw("abc", 0, 1);
    EXPECT_EQ(line->width, 3 * 6);
}

}  // namespace
