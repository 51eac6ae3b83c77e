// The hue swatch grid: the mode tables with their row starts and end clamps, selection limited
// to the grid, the owner told of every pick, the picture of the cells with the selection dot.
// The hue dialog: picks on the pages, the mark kept through page moves, the arrows at the ends,
// both right clicks, the answers (one dye reply; the options window's hue or -1) and where they
// are not given, the dye request opening it, and its picture with the sample art.
#include "gumps/HueGumps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/CallRecord.h"
#include "app/hue.h"
#include "app/multcli.h"
#include "gumps/Controls.h"
#include "gumps/UnicodeFonts.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "support/ArtWriter.h"
#include "support/GumpFixture.h"
#include "support/ReviewPng.h"
#include "support/SampleControls.h"
#include "world/BackBuffer.h"
#include "world/SkipDrawHandler.h"
#include "world/TileData.h"
#include "windows/PlayWindows.h"

namespace {

class Owner : public CGump {
public:
    Owner() : CGump(10, 10, nullptr, nullptr, 1, 400, 400) {}
    void HandleChildClick(CGump* child) override {
        picks.push_back(static_cast<CHueControlGump*>(child)->selectedHue);
        if (closeOnPick) Close();
    }
    std::vector<uint16_t> picks;
    bool closeOnPick = false;
};

class HueGumpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<kvtest::GumpWorld>(std::vector<kvtest::GumpWorld::Art>{{3604, 16, 16}});
        // Colour 16 of entry v is v itself: a cell shows which entry it reads.
        for (int v = 0; v < HueManager::HUE_COUNT; ++v) HueManager::Table()[v].colors[16] = uint16_t(v & 0x7FFF);
        owner = new Owner();
        owner->Attach(nullptr);
    }
    void TearDown() override {
        HueManager::shutdown();
        world.reset();
    }
    CHueControlGump* control(int32_t mode, int32_t w = 160, int32_t h = 280) {
        auto* c = new CHueControlGump(5, 5, w, h, mode, owner, 3604, 0);
        c->Attach(owner);
        return c;
    }
    std::unique_ptr<kvtest::GumpWorld> world;
    Owner* owner = nullptr;
};

TEST_F(HueGumpsTest, ModeTables) {
    struct Case {
        int32_t mode, storedMode, rows, columns, first, last;
        std::vector<int32_t> row0, row1;
    };
    const Case cases[] = {
        {0, 0, 8, 8, 1001, 1057, {1001, 1009, 1017, 1025, 1033, 1041, 1049, 1057},
         {1002, 1010, 1018, 1026, 1034, 1042, 1050, 1057}},
        {1, 1, 8, 6, 1101, 1148, {1101, 1109, 1117, 1125, 1133, 1141}, {1102, 1110, 1118, 1126, 1134, 1142}},
        {2, 2, 8, 6, 1101, 1148, {1101, 1109, 1117, 1125, 1133, 1141}, {1102, 1110, 1118, 1126, 1134, 1142}},
        {7, 0, 8, 8, 1001, 1057, {1001, 1009, 1017, 1025, 1033, 1041, 1049, 1057},
         {1002, 1010, 1018, 1026, 1034, 1042, 1050, 1057}},
        {-1, 0, 8, 8, 1001, 1057, {1001, 1009, 1017, 1025, 1033, 1041, 1049, 1057},
         {1002, 1010, 1018, 1026, 1034, 1042, 1050, 1057}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CHueControlGump* g = control(c.mode);
        EXPECT_EQ(g->mode, c.storedMode);
        EXPECT_EQ(g->rows, c.rows);
        EXPECT_EQ(g->columns, c.columns);
        EXPECT_EQ(g->firstHue, c.first);
        EXPECT_EQ(g->lastHue, c.last);
        std::vector<int32_t> row0, row1;
        for (int32_t j = 0; j < g->columns; ++j) {
            row0.push_back(g->Value(0, j));
            row1.push_back(g->Value(1, j));
        }
        EXPECT_EQ(row0, c.row0);
        EXPECT_EQ(row1, c.row1);
        EXPECT_EQ(g->Value(7, g->columns - 1), c.last) << "the last cells stay at the last hue";
        EXPECT_EQ(g->selectedHue, c.first);
    }
}

TEST_F(HueGumpsTest, PaletteModeRowStarts) {
    for (int32_t mode : {3, 4, 5}) {
        CHueControlGump* g = control(mode, 200, 400);
        std::vector<int32_t> starts;
        for (int32_t i = 0; i < 12; ++i) starts.push_back(g->Value(i, 0));
        EXPECT_EQ(starts, (std::vector<int32_t>{201, 401, 801, 102, 202, 402, 802, 103, 203, 403, 803, 104}));
        EXPECT_EQ(g->Value(49, 0), 413) << "the fiftieth row";
        EXPECT_EQ(g->Value(0, 1), 206);
        EXPECT_EQ(g->Value(2, 19), 896);
        EXPECT_EQ(g->Value(49, 19), 508);
        int32_t highest = 0;
        for (int32_t i = 0; i < 50; ++i)
            for (int32_t j = 0; j < 20; ++j) highest = std::max(highest, g->Value(i, j));
        EXPECT_LE(highest, 1001);
    }
}

TEST_F(HueGumpsTest, PicksAreClampedAndTellTheOwner) {
    // 160 x 280 in mode 0: cells of 20 x 35, no margins.
    CHueControlGump* g = control(0);
    EXPECT_EQ(g->cellWidth, 20);
    EXPECT_EQ(g->cellHeight, 35);
    EXPECT_EQ(g->leftMargin, 0);
    struct Case {
        int32_t x, y, row, column;
    };
    const Case cases[] = {{0, 0, 0, 0}, {45, 80, 2, 2}, {159, 279, 7, 7}, {-30, -30, 0, 0}, {900, 900, 7, 7}};
    for (const Case& c : cases) {
        g->HandleMouseMove(c.x, c.y);
        EXPECT_EQ(g->selectedRow, c.row) << c.x << "," << c.y;
        EXPECT_EQ(g->selectedColumn, c.column);
        EXPECT_EQ(g->selectedHue, g->Value(c.row, c.column));
        EXPECT_EQ(owner->picks.back(), g->selectedHue);
    }
    EXPECT_EQ(owner->picks.size(), 5u);
    // The selected cell's picture: its entry's colour with a white dot at its centre.
    const Bitmap16* picture = g->frame(0);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->pixels[size_t(7 * 35 + 3) * 160 + 7 * 20 + 3], uint16_t(1057));
    EXPECT_EQ(picture->pixels[size_t(7 * 35 + 17) * 160 + 7 * 20 + 9], 0x7FFF);
    EXPECT_EQ(picture->pixels[size_t(2 * 35 + 17) * 160 + 2 * 20 + 9], uint16_t(g->Value(2, 2))) << "no dot";
    kvtest::writeReviewPng555("hue_control_mode0.png", picture->data(), 160, 280, 160);

    // Drawn with its owner: the grid shows while open and leaves the screen with the click.
    uint16_t* screen = BackBuffer::pixels();
    auto drawnCell = [&] {
        std::fill(screen, screen + BackBuffer::size(), uint16_t(0x1234));
        CGumpManager::DrawAllGumps(KVRect{0, 0, 640, 480}, 0);
        return screen[(10 + 5 + 3) * BackBuffer::width() + 10 + 5 + 3];
    };
    EXPECT_EQ(drawnCell(), uint16_t(g->Value(0, 0)));
    g->HandleLButtonDown(30, 40);
    EXPECT_EQ(g->selectedHue, g->Value(1, 1));
    EXPECT_EQ(g->visible, 0) << "a click takes the grid away";
    EXPECT_FALSE(g->IsPointInside(1, 1));
    EXPECT_EQ(drawnCell(), 0x1234) << "a hidden grid draws nothing";
}

TEST_F(HueGumpsTest, AnOwnerClosingOnThePickLeavesTheGridAlone) {
    CHueControlGump* g = control(3, 200, 400);
    const GumpRef ref(g);
    owner->closeOnPick = true;
    g->HandleLButtonDown(10, 10);
    EXPECT_FALSE(ref);
    EXPECT_EQ(owner->picks.size(), 1u);
    CGumpManager::FreeRetired();
}

// ---- The hue dialog ----

// Colour i of hue entry v: the entry in red and green, the level in blue, so that every cell of
// the palette (entries 1 to 1000) has a colour of its own and tells which entry it shows.
uint16_t entryColour(int v, int i) { return uint16_t(((v % 32) << 10) | (((v / 32) % 32) << 5) | i); }
int entryOf(uint16_t c) { return ((c >> 10) & 31) + 32 * ((c >> 5) & 31); }

constexpr uint16_t DYED_GRAPHIC = 0x0FAB;
constexpr uint16_t GREY = 0x5294;  // red, green and blue 20
constexpr uint16_t RED = 0x7C00;

class HuePickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        kvtest::DataSetWriter data;
        kvtest::AddSampleControls(data);
        // The dyed item: grey but for a red left column.
        kvtest::ArtPicture item(20, 30);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 20; ++x) item.set(x, y, x == 0 ? RED : GREY);
        data.pair("artidx.mul").add(ART_ITEM_BASE + DYED_GRAPHIC, kvtest::encodeItemArt(item));
        world = kvtest::GumpWorld::over(data);
        for (int v = 0; v < HueManager::HUE_COUNT; ++v)
            for (int i = 0; i < 32; ++i) HueManager::Table()[v].colors[i] = entryColour(v, i);
        CallRecord::enable(true);
    }
    void TearDown() override {
        CallRecord::enable(false);
        world.reset();
        delete CApp::gameConnection;
        CApp::gameConnection = nullptr;
        HueManager::shutdown();
        TileData::Clear();
    }
    static CHuePickerGump* optionsDialog(int32_t hue = 3) {
        auto* d = new CHuePickerGump(100, 100, 120, hue);
        d->optionsCallback = 1;
        d->Attach(nullptr);
        return d;
    }
    static CHuePickerGump* serverDialog(uint32_t serial = 0x40000080, uint16_t value = 0x0FAB) {
        auto* d = new CHuePickerGump(serial, value, DYED_GRAPHIC);
        d->Attach(nullptr);
        return d;
    }
    static uint16_t pixel(const CHuePickerGump* d, int32_t x, int32_t y) {
        return d->frame(0)->pixels[size_t(y) * d->frame(0)->width + size_t(x)];
    }
    // The row and column of the palette cell the white cross sits on; -1, -1 when none.
    static std::pair<int, int> mark(const CHuePickerGump* d) {
        std::pair<int, int> found{-1, -1};
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 20; ++c) {
                const int32_t cx = 34 + 8 * c + 4, cy = 34 + 8 * r + 4;
                const bool cross = pixel(d, cx, cy) == 0x7FFF && pixel(d, cx - 1, cy) == 0x7FFF &&
                                   pixel(d, cx + 1, cy) == 0x7FFF && pixel(d, cx, cy - 1) == 0x7FFF &&
                                   pixel(d, cx, cy + 1) == 0x7FFF;
                if (!cross) continue;
                found = {r, c};
                EXPECT_NE(pixel(d, cx + 1, cy + 1), 0x7FFF) << "a cross, not a square";
            }
        return found;
    }
    static CButtonGump* okButton(CGump* d) {
        for (CGump* c = d->firstChild; c; c = c->next)
            if (c->artId == CHuePickerGump::OK_ART) return static_cast<CButtonGump*>(c);
        return nullptr;
    }
    static void clickAt(CGump* g, int32_t gx, int32_t gy) {
        int32_t sx = gx, sy = gy;
        g->GumpToScreenCoords(sx, sy);
        MouseManager::OnLButtonDown(sx, sy);
        MouseManager::OnLButtonUp(sx, sy);
        CGumpManager::FreeRetired();
    }
    static int notes(const char* name) {
        int n = 0;
        for (const std::string& s : CallRecord::take()) n += s == name;
        return n;
    }
    std::unique_ptr<kvtest::GumpWorld> world;
};

TEST_F(HuePickerTest, PicksOnThePagesAndThePaletteTheyShow) {
    CHuePickerGump* d = optionsDialog();
    EXPECT_EQ(d->width, 260);
    EXPECT_EQ(d->height, 180);
    EXPECT_EQ(d->palettePage, 1) << "hue 3 lies on page 1";
    EXPECT_EQ(mark(d), std::make_pair(0, 0));
    struct Case {
        int page;
        int32_t x, y;
        int hue, row, column;
    };
    const Case cases[] = {
        {0, 34, 34, 2, 0, 0},      {4, 193, 113, 1001, 9, 19}, {2, 41, 41, 4, 0, 0},
        {2, 42, 41, 9, 0, 1},      {3, 100, 60, 8 * 5 + 3 + 2 + 3 * 100, 3, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hue);
        d->palettePage = uint16_t(c.page);
        d->HandleLButtonDown(c.x, c.y);
        d->HandleLButtonUp(c.x, c.y);
        EXPECT_EQ(d->selectedHue, c.hue);
        EXPECT_EQ(CHuePickerGump::picking, 1);
        EXPECT_EQ(mark(d), std::make_pair(c.row, c.column));
        // The cell in row r and column c shows entry page + 1 + 100 r + 5 c: one less than its hue.
        EXPECT_EQ(entryOf(pixel(d, 34 + 8 * c.column + 1, 34 + 8 * c.row + 1)), c.hue - 1);
        EXPECT_EQ(entryOf(pixel(d, 34 + 8 * 19 + 7, 34 + 8 * 9 + 7)), c.page + 1 + 900 + 95);
    }
    // A press off the palette picks nothing and moves the dialog; a pick dragged off keeps it.
    const uint16_t kept = d->selectedHue;
    d->HandleLButtonDown(10, 10);
    EXPECT_EQ(CHuePickerGump::picking, 0);
    d->HandleMouseDrag(30, 25);
    d->HandleLButtonUp(30, 25);
    EXPECT_EQ(d->selectedHue, kept);
    EXPECT_EQ(d->x, 120);
    EXPECT_EQ(d->y, 115);
    d->HandleLButtonDown(34, 34);
    d->HandleMouseDrag(50, 34);
    EXPECT_EQ(d->selectedHue, 2 * 5 + 3 + 2);
    d->HandleMouseDrag(250, 34);
    EXPECT_EQ(d->selectedHue, 2 * 5 + 3 + 2);
    EXPECT_EQ(d->x, 120) << "a pick does not move the dialog";
    d->HandleLButtonUp(250, 34);
    d->HandleMouseDrag(60, 60);
    EXPECT_EQ(d->selectedHue, 2 * 5 + 3 + 2) << "nothing after the release";
}

TEST_F(HuePickerTest, PageMovesKeepTheMarkAndTheArrowsStopAtTheEnds) {
    CHuePickerGump* d = optionsDialog();
    ASSERT_NE(d->thumb, nullptr);
    const int32_t range = d->thumb->maxX - d->thumb->minX;
    ASSERT_GT(range, 0);
    EXPECT_EQ(d->thumb->x, d->thumb->minX + (range + 1) / 4) << "the thumb at page 1";
    // The thumb dragged to page 3: hue 3 becomes 5, still marked in row 0, column 0.
    d->HandleScroll((3 * range + 3) / 4, range, d->thumb);
    EXPECT_EQ(d->palettePage, 3);
    EXPECT_EQ(d->selectedHue, 5);
    EXPECT_EQ(mark(d), std::make_pair(0, 0));
    EXPECT_EQ(entryOf(pixel(d, 35, 35)), 4);
    d->HandleScroll(0, range, d);
    EXPECT_EQ(d->palettePage, 3) << "another gump's scroll is not the page";
    d->HandleScroll(5, 0, d->thumb);
    EXPECT_EQ(d->palettePage, 0) << "a track of no length is the first page";
    EXPECT_EQ(d->selectedHue, 2);

    // The arrows, through their buttons' callbacks.
    ASSERT_TRUE(d->leftArrow && d->rightArrow);
    d->leftArrow->callback();
    EXPECT_EQ(d->palettePage, 0);
    EXPECT_EQ(d->selectedHue, 2) << "the left arrow at page 0 changes nothing";
    for (int step = 1; step <= 4; ++step) {
        d->rightArrow->callback();
        EXPECT_EQ(d->palettePage, step);
        EXPECT_EQ(d->selectedHue, 2 + step);
        EXPECT_EQ(mark(d), std::make_pair(0, 0));
    }
    EXPECT_EQ(d->thumb->x, d->thumb->maxX);
    d->rightArrow->callback();
    EXPECT_EQ(d->palettePage, 4);
    EXPECT_EQ(d->selectedHue, 6) << "the right arrow at page 4 changes nothing";
    d->leftArrow->callback();
    EXPECT_EQ(d->palettePage, 3);
    EXPECT_EQ(d->selectedHue, 5);
    EXPECT_EQ(entryOf(pixel(d, 35, 35)), 4);
}

TEST_F(HuePickerTest, TheOptionsDialogAnswersItsWindowOnceAndOnlyWhileItIsOpen) {
    // The options window's word list draws its rows in the unicode font.
    ASSERT_TRUE(kvtest::WriteSolidUnicodeFonts(world->hd(), u"a"));
    auto* options = new OptionsGump();
    options->Attach(nullptr);
    // A hue item of the window waits on each dialog.
    ColorOptionItem item(options, 0, CUnicodeString(u"Friend"), CUnicodeString(u"HighlightColorFriend"), 5, true);
    // A right click cancels: the window gets -1.
    CHuePickerGump* d = optionsDialog();
    options->pendingColorItem = &item;
    const GumpRef ref(d);
    d->HandleLButtonDown(42, 34);
    d->HandleRButtonUp(5, 5);
    EXPECT_FALSE(ref);
    EXPECT_EQ(item.value, 5) << "a cancel keeps the value";
    EXPECT_EQ(options->pendingColorItem, nullptr);
    CGumpManager::FreeRetired();
    EXPECT_EQ(CHuePickerGump::cancelled, 0) << "the next dialog starts uncancelled";

    // OK through the mouse: the window gets the chosen hue; the dialog is freed under the
    // button's own release.
    d = optionsDialog();
    options->pendingColorItem = &item;
    const GumpRef second(d);
    d->HandleLButtonDown(42, 34);
    d->HandleLButtonUp(42, 34);
    CButtonGump* ok = okButton(d);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->x, 208);
    EXPECT_EQ(ok->y, 138);
    CallRecord::take();
    clickAt(ok, 5, 5);
    EXPECT_FALSE(second);
    EXPECT_EQ(CGumpManager::RetiredCount(), 0);
    EXPECT_EQ(item.value, 8);
    EXPECT_EQ(options->pendingColorItem, nullptr);

    // With the options window gone first (close-all at shutdown may take it first) nothing is
    // called back.
    d = optionsDialog();
    options->pendingColorItem = &item;
    options->Close();
    d->Close();
    CGumpManager::FreeRetired();
    EXPECT_EQ(item.value, 8);
    UnloadUnicodeFonts();
}

TEST_F(HuePickerTest, TheServerDialogSendsOneDyeReplyAndOnlyOnTheGameConnection) {
    CApp::gameConnection = new CClientSock;
    CHuePickerGump* d = serverDialog();
    const GumpRef ref(d);
    EXPECT_EQ(d->x, (640 - 260) / 2);
    EXPECT_EQ(d->y, (480 - 180) / 2);
    EXPECT_EQ(d->palettePage, 1);
    EXPECT_EQ(d->selectedHue, 3);
    d->HandleRButtonUp(5, 5);
    EXPECT_TRUE(ref) << "the server dialog stays on a right click";
    EXPECT_TRUE(CApp::gameConnection->sendBuffer.empty());
    d->HandleLButtonDown(34 + 8 * 2, 34 + 8);
    d->HandleLButtonUp(34 + 8 * 2, 34 + 8);
    EXPECT_EQ(d->selectedHue, 113);
    clickAt(okButton(d), 5, 5);
    EXPECT_FALSE(ref);
    EXPECT_EQ(CApp::gameConnection->sendBuffer,
              (std::vector<uint8_t>{0x95, 0x40, 0x00, 0x00, 0x80, 0x0F, 0xAB, 0x00, 0x71}));

    // Any other closing answers too, once; with no game connection (shutdown deletes the
    // connections before the gumps) nothing is sent and nothing breaks.
    CApp::gameConnection->sendBuffer.clear();
    serverDialog(7, 9);
    CGumpManager::CloseAllGumps();
    CGumpManager::FreeRetired();
    EXPECT_EQ(CApp::gameConnection->sendBuffer,
              (std::vector<uint8_t>{0x95, 0x00, 0x00, 0x00, 0x07, 0x00, 0x09, 0x00, 0x03}));
    // The dialog left open closes with the gump manager in the tear-down, the connection gone.
    delete CApp::gameConnection;
    CApp::gameConnection = nullptr;
    serverDialog();
}

TEST_F(HuePickerTest, TheDyeRequestOpensOneDialogPerSerial) {
    auto request = [](uint32_t serial, uint16_t value, uint16_t graphic, size_t length = 9) {
        std::vector<uint8_t> bytes = {0x95,
                                      uint8_t(serial >> 24), uint8_t(serial >> 16), uint8_t(serial >> 8), uint8_t(serial),
                                      uint8_t(value >> 8),   uint8_t(value),        uint8_t(graphic >> 8),
                                      uint8_t(graphic)};
        PacketView view(bytes.data(), length);
        PacketManager::HandleDyeWindow(view);
    };
    request(0x40000080, 0x0FAB, DYED_GRAPHIC);
    auto* d = dynamic_cast<CHuePickerGump*>(CGumpManager::Front());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->serial, 0x40000080u);
    EXPECT_EQ(d->requestValue, 0x0FAB);
    EXPECT_EQ(d->itemGraphic, DYED_GRAPHIC);
    EXPECT_EQ(d->answerServer, 1);
    // The same serial again only keeps the open one on the screen.
    d->x = 600;
    request(0x40000080, 1, 2);
    EXPECT_EQ(CGumpManager::Front(), d);
    EXPECT_EQ(d->next, nullptr);
    EXPECT_EQ(d->x, 640 - 290) << "kept on the screen at the size the screen keeps for hue dialogs";
    // Another serial opens a second dialog in front; a short request opens none.
    request(0x40000081, 1, 2);
    EXPECT_NE(CGumpManager::Front(), d);
    EXPECT_EQ(CGumpManager::Front()->next, d);
    request(0x40000082, 1, 2, 8);
    EXPECT_EQ(CGumpManager::Front()->next, d);
}

TEST_F(HuePickerTest, PictureOfBothDialogsWithTheirPreviews) {
    // The options dialog previews gump art 120 in the chosen hue.
    CHuePickerGump* options = optionsDialog(3);
    options->x = 10;
    options->y = 40;
    // The preview art stands at (193 - 40, 34 - 70), cut to the frame: its row 36 is the
    // dialog's row 0. The figure's body is 0x4210 (red 16).
    int32_t body = -1;
    for (int32_t px = 0; px < 40 && body < 0; ++px)
        if (GetGumpArtPixel(120, px, 50) != 0) body = px;
    ASSERT_GE(body, 0);
    EXPECT_EQ(pixel(options, 153 + body, 50 - 36), entryColour(2, 16));
    options->HandleLButtonDown(42, 34);
    EXPECT_EQ(pixel(options, 153 + body, 50 - 36), entryColour(7, 16)) << "the preview follows the pick";
    EXPECT_EQ(pixel(options, 0, 179), GetGumpArtPixel(2310, 0, 179)) << "the face art";

    // The server dialog previews the item: grey pixels hued, the red column too without the
    // partial-hue flag; with it the red column stays red. Drawn at x 206, y 75, cut to the box.
    CHuePickerGump* server = serverDialog();
    EXPECT_EQ(pixel(server, 206 + 5, 75 + 5), entryColour(2, 20));
    EXPECT_EQ(pixel(server, 206, 75 + 5), entryColour(2, 31));
    EXPECT_EQ(pixel(server, 206 + 5, 100), GetGumpArtPixel(2310, 206 + 5, 100)) << "cut at row 100";
    TileData::MutableItem(DYED_GRAPHIC)->flags = 0x40000;
    server->Redraw();
    EXPECT_EQ(pixel(server, 206, 75 + 5), RED);
    EXPECT_EQ(pixel(server, 206 + 5, 75 + 5), entryColour(2, 20));

    uint16_t* screen = BackBuffer::pixels();
    std::fill(screen, screen + BackBuffer::size(), uint16_t(0x0421));
    CGumpManager::DrawAllGumps(KVRect{0, 0, 640, 480}, 0);
    EXPECT_EQ(screen[(40 + 35) * 640 + 10 + 35], entryColour(2, 16)) << "the palette on the screen";
    EXPECT_EQ(screen[(server->y + 138 + 5) * 640 + server->x + 208 + 5], GetGumpArtPixel(2311, 5, 5))
        << "the OK button";
    EXPECT_EQ(screen[(40 + options->thumb->y + 3) * 640 + 10 + options->thumb->x + 3], GetGumpArtPixel(2117, 3, 3))
        << "the thumb";
    kvtest::writeReviewPng555("hue_dialogs.png", screen, 640, 480, 640);
    CGumpManager::DrawAllGumps(KVRect{}, 1);

    // An item with no art falls back to art 0x4000, which this data set lacks: no preview.
    TileData::MutableItem(DYED_GRAPHIC)->flags = 0;
    auto* bare = new CHuePickerGump(1, 2, 0x1234);
    bare->Attach(nullptr);
    EXPECT_EQ(pixel(bare, 206 + 5, 75 + 5), GetGumpArtPixel(2310, 206 + 5, 75 + 5));
}

}  // namespace
