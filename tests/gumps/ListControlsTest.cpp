// The list controls: the scrolling list's geometry with and without the sort header, choosing
// on the first idle and every second one while held, the hover hue, fonts that measure nothing,
// the shard list closed pending or chosen, the panel, the list boxes' growth, cut and clamp,
// and the cases where a choice meets a closed window.
#include "gumps/ListControls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/CallRecord.h"
#include "app/FileManager.h"
#include "app/hue.h"
#include "gumps/Controls.h"
#include "gumps/FontManager.h"
#include "gumps/InputControls.h"
#include "gumps/mouse.h"
#include "frontend/LoginRecords.h"
#include "frontend/MainMenu.h"
#include "support/FontFileWriter.h"
#include "support/GumpFixture.h"
#include "support/ReviewPng.h"
#include "support/TempInstall.h"

namespace {

// The list frame (nine pieces), the scroll bar, the list box pieces, highlight and arrows.
const std::vector<kvtest::GumpWorld::Art> ARTS = {
    {2600, 10, 10}, {2601, 10, 10}, {2602, 10, 10}, {2603, 10, 10}, {2604, 10, 10}, {2605, 10, 10},
    {2606, 10, 10}, {2607, 10, 10}, {2608, 10, 10}, {250, 15, 20},  {251, 15, 20},  {252, 15, 20},
    {253, 15, 20},  {254, 15, 15},  {255, 15, 10},  {256, 15, 30},  {257, 15, 10},  {3000, 100, 12},
    {3001, 80, 14}, {3002, 80, 14}, {3003, 80, 14}, {3004, 100, 8}, {5109, 4, 14},  {5110, 4, 14},
    {2435, 10, 8},  {2437, 10, 8},
};
constexpr int LIST_FONT = CScrollChoiceGump::LIST_FONT;
constexpr int BOX_FONT = 1;
constexpr uint16_t HOVER_COLOUR = 0x001F, DEFAULT_COLOUR = 0x7C00;

// Fonts 1, 5 and 9: every code 6 wide and 10 high with a drop of 2 (lines 12 high).
std::string testFonts() {
    std::vector<kvtest::FontPatchGlyph> glyphs(224);
    for (auto& g : glyphs) {
        g.width = 6;
        g.height = 10;
        g.drop = 2;
        g.pixels.assign(size_t(g.width) * g.height, 0x4210);
    }
    kvtest::FontsMulWriter w;
    for (int slot : {BOX_FONT, LIST_FONT, 9}) w.setFont(slot, glyphs);
    return w.bytes();
}

class Owner : public CGump {
public:
    Owner() : CGump(0, 0, nullptr, nullptr, 1, 400, 300) {}
    void HandleChildClick(CGump* child) override {
        clicks.push_back(child);
        if (closeOnClick) Close();
    }
    std::vector<CGump*> clicks;
    bool closeOnClick = false;
};

class ListControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<kvtest::GumpWorld>(ARTS);
        const std::string bytes = testFonts();
        FontManager::LoadFontsFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        for (int level = 0; level < 32; ++level) {
            HueManager::Table()[CScrollChoiceGump::HOVER_HUE - 1].colors[level] = HOVER_COLOUR;
            HueManager::Table()[CScrollChoiceGump::DEFAULT_HUE - 1].colors[level] = DEFAULT_COLOUR;
        }
        owner = new Owner;
        owner->Attach(nullptr);
        CallRecord::enable(true);
    }
    void TearDown() override {
        CallRecord::enable(false);
        HueManager::shutdown();
        FontManager::shutdown();
        world.reset();
    }
    CInputControlGump* field() {
        auto* f = new CInputControlGump(CInputControlGump::Sized{}, 10, 10, owner, 100, 20,
                                        CInputControlGump::MODE_SELECTOR, 40, LIST_FONT, 0, 0, 0, 0);
        f->Attach(owner);
        return f;
    }
    CScrollChoiceGump* list(CInputControlGump* target, int header = 0, int entries = 5) {
        auto* l = new CScrollChoiceGump(owner, 2600, 50, 50, 300, 200, target, header, 0);
        l->Attach(nullptr);
        for (int i = 0; i < entries; ++i) l->AddEntry(100 + i, ("entry " + std::to_string(i)).c_str(), 0);
        l->RedrawList();
        return l;
    }
    static int countColour(const CGump& g, uint16_t colour) {
        const Bitmap16* b = g.frame(0);
        return int(std::count(b->pixels.begin(), b->pixels.end(), colour));
    }
    std::unique_ptr<kvtest::GumpWorld> world;
    Owner* owner = nullptr;
};

TEST_F(ListControlsTest, GeometryWithAndWithoutTheSortHeader) {
    struct Case {
        int header;
        KVRect rect;
        int trackBottom;
    };
    for (const Case& c : {Case{0, {20, 10, 280, 170}, 180}, Case{1, {74, 10, 270, 133}, 132}}) {
        CScrollChoiceGump* l = list(nullptr, c.header, 0);
        EXPECT_EQ(l->list.left, c.rect.left) << c.header;
        EXPECT_EQ(l->list.top, c.rect.top);
        EXPECT_EQ(l->list.right, c.rect.right);
        EXPECT_EQ(l->list.bottom, c.rect.bottom);
        EXPECT_EQ(l->trackTop, 1);
        EXPECT_EQ(l->trackBottom, c.trackBottom);
        EXPECT_EQ(l->scrollBarX, 281);
        l->pending = 0;
        l->Close();
    }
}

TEST_F(ListControlsTest, PressAndHoldChoosesOnTheFirstIdleAndClosesThePopup) {
    CInputControlGump* f = field();
    CScrollChoiceGump* l = list(f);
    const GumpRef ref(l);
    // Lines are 12 high from y 10: y 35 is the third entry.
    l->HandleLButtonDown(30, 35);
    EXPECT_TRUE(ref) << "nothing is chosen on the press itself";
    l->HandleMouseIdle();
    EXPECT_FALSE(ref);
    EXPECT_EQ(f->GetNumber(), 102);
    EXPECT_STREQ(f->GetText(), "entry 2");
    ASSERT_EQ(owner->clicks.size(), 1u);
    EXPECT_EQ(owner->clicks[0], f);
}

TEST_F(ListControlsTest, TheShardListChoosesEverySecondIdleWhileHeld) {
    // The choice saves the shard's index in the configuration of a scratch installation.
    kvtest::TempInstall install(false);
    FileManager::shutdown();
    FileManager::startup();
    CScrollChoiceGump* l = list(nullptr);
    l->HandleLButtonDown(30, 12);
    // Each choice selects the first entry's shard.
    auto chose = [] {
        const bool was = NewCharacter.ShardIndex == 100;
        NewCharacter.ShardIndex = -1;
        return was;
    };
    NewCharacter.ShardIndex = -1;
    int chosen = 0;
    for (int idle = 1; idle <= 6; ++idle) {
        l->HandleMouseIdle();
        chosen += chose();
        EXPECT_EQ(chosen, (idle + 1) / 2) << "idle " << idle;
    }
    EXPECT_EQ(l->pending, 0);
    l->HandleLButtonUp(30, 12);
    l->HandleMouseIdle();
    EXPECT_FALSE(chose()) << "nothing once released";
    l->Close();
    ResetLoginRecords();
    FileManager::shutdown();
}

TEST_F(ListControlsTest, HoveringDrawsTheEntryInHue53AndMovingOffClearsIt) {
    CScrollChoiceGump* l = list(nullptr);
    EXPECT_EQ(countColour(*l, HOVER_COLOUR), 0);
    const int plain = countColour(*l, DEFAULT_COLOUR);
    ASSERT_GT(plain, 0);
    l->HandleMouseMove(30, 23);
    EXPECT_EQ(l->hovered, 1);
    const int hovered = countColour(*l, HOVER_COLOUR);
    EXPECT_GT(hovered, 0);
    EXPECT_EQ(countColour(*l, DEFAULT_COLOUR), plain - hovered) << "one entry changes its hue";
    const Bitmap16* b = l->frame(0);
    kvtest::writeReviewPng555("list_hover.png", b->data(), b->width, b->height, b->width);
    // The right and bottom edges belong to the list; past them nothing is hovered.
    l->HandleMouseMove(281, 23);
    EXPECT_EQ(l->hovered, -1);
    EXPECT_EQ(countColour(*l, HOVER_COLOUR), 0);
    l->HandleMouseMove(30, 23);
    l->HandleMouseMoveAway();
    EXPECT_EQ(l->hovered, -1);
    // Past the last entry nothing is hovered either.
    l->HandleMouseMove(30, 160);
    EXPECT_EQ(l->hovered, -1);
    l->Close();
}

TEST_F(ListControlsTest, AListFontOfNoHeightHoversAndChoosesNothing) {
    FontManager::shutdown();
    CInputControlGump* f = field();
    CScrollChoiceGump* l = list(f);
    const GumpRef ref(l);
    l->HandleMouseMove(30, 23);
    EXPECT_EQ(l->hovered, -1);
    l->HandleLButtonDown(30, 23);
    l->HandleMouseIdle();
    EXPECT_TRUE(ref);
    EXPECT_EQ(f->GetNumber(), 0);
    l->Close();
}

TEST_F(ListControlsTest, ScrollReportsAndArrowsKeepTheFirstEntryInRange) {
    CScrollChoiceGump* l = list(nullptr, 0, 10);
    struct Case {
        int position, range, first;
    };
    for (const Case& c : {Case{50, 100, 5}, Case{100, 100, 9}, Case{150, 100, 9}, Case{7, 0, 0}}) {
        l->HandleScroll(c.position, c.range, nullptr);
        EXPECT_EQ(l->firstVisible, c.first) << c.position << "/" << c.range;
    }
    l->HandleScroll(100, 100, nullptr);
    l->ScrollDown();
    EXPECT_EQ(l->firstVisible, 9);
    for (int i = 0; i < 12; ++i) l->ScrollUp();
    EXPECT_EQ(l->firstVisible, 0);
    l->Close();
}

TEST_F(ListControlsTest, TheShardListClosedPendingGoesBackToTheMainMenu) {
    struct Case {
        int pending;
        bool menu;
    };
    for (const Case& c : {Case{1, true}, Case{0, false}}) {
        if (CGump* menu = MainMenu.get()) menu->Close();
        LoginSession.LoginPending = true;
        CScrollChoiceGump* l = list(nullptr, 1);
        l->pending = c.pending;
        l->Close();
        EXPECT_EQ(bool(MainMenu), c.menu) << c.pending;
        EXPECT_EQ(LoginSession.LoginPending, !c.menu) << "the login step ends unchosen only";
        if (c.menu) {
            EXPECT_EQ(CGumpManager::OpenWaitingGumpText(), nullptr);
        } else {
            ASSERT_NE(CGumpManager::OpenWaitingGumpText(), nullptr);
            EXPECT_STREQ(CGumpManager::OpenWaitingGumpText(), "Connecting... ");
            CGumpManager::waitingGump->Close();
        }
    }
    // An open main menu stays as it is.
    OpenMainMenu();
    const GumpRef kept = MainMenu;
    ASSERT_TRUE(kept);
    list(nullptr, 1)->Close();
    EXPECT_TRUE(kept);
    EXPECT_TRUE(MainMenu.is(kept.get()));
    MainMenu->Close();
    ResetLoginRecords();
}

// Under the address sanitizer: choices that meet closed windows touch no freed gump.
TEST_F(ListControlsTest, ChoicesMeetingClosedWindows) {
    // The field's window closed under the open list: nothing is written, the list still closes.
    {
        CInputControlGump* f = field();
        CScrollChoiceGump* l = list(f);
        const GumpRef ref(l);
        owner->Close();
        l->HandleLButtonDown(30, 12);
        l->HandleMouseIdle();
        EXPECT_FALSE(ref);
        CGumpManager::FreeRetired();
    }
    // The owner closes itself (and the list's target with it) from the notice.
    {
        owner = new Owner;
        owner->Attach(nullptr);
        owner->closeOnClick = true;
        CInputControlGump* f = field();
        CScrollChoiceGump* l = list(f);
        const GumpRef ref(l);
        l->HandleLButtonDown(30, 12);
        l->HandleMouseIdle();
        EXPECT_FALSE(ref);
        EXPECT_FALSE(owner->IsOpen());
        CGumpManager::FreeRetired();
    }
    // A list box whose field's window closed under it writes nothing and closes.
    {
        owner = new Owner;
        owner->Attach(nullptr);
        CInputControlGump* f = field();
        auto* box = new CListBoxControlGump(20, 20, 3000, 0, 0, BOX_FONT, 0, 0);
        box->targetField = GumpRef(f);
        box->Attach(nullptr);
        box->AddItem(7, "seven");
        box->Redraw(-1);
        box->HandleMouseDrag(10, 14);
        ASSERT_EQ(box->selected, 0);
        const GumpRef ref(box);
        owner->Close();
        box->HandleLButtonUp(10, 14);
        EXPECT_FALSE(ref);
        CGumpManager::FreeRetired();
    }
}

TEST_F(ListControlsTest, ThePanelStaysOpenAndTellsItsOwnerOfEveryChoice) {
    CInputControlGump* f = field();
    auto* panel = new CPanelChoiceGump(0, 0, 200, 100, owner, f, 0, 0);
    panel->Attach(owner);
    panel->AddEntry(5, "five", 0);
    panel->AddEntry(6, "six", 0);
    panel->Redraw();
    panel->HandleLButtonDown(10, 14);
    panel->HandleMouseIdle();
    EXPECT_TRUE(panel->IsOpen());
    EXPECT_EQ(f->GetNumber(), 6);
    // The press, then the field and the panel for the choice.
    ASSERT_EQ(owner->clicks.size(), 3u);
    EXPECT_EQ(owner->clicks[1], f);
    EXPECT_EQ(owner->clicks[2], panel);
}

// Through the mouse manager as the main loop drives it: a quick click brings the press and the
// release in one message drain, before any idle call, and still chooses, once; a press held over
// a frame chooses on the idle call and its release chooses nothing more.
TEST_F(ListControlsTest, AClickThroughTheMouseManagerChoosesOnceHeldOrQuick) {
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "held over a frame" : "quick");
        owner->clicks.clear();
        CInputControlGump* f = field();
        f->SetNumber(0);
        auto* panel = new CPanelChoiceGump(0, 40, 200, 100, owner, f, 0, 0);
        panel->Attach(nullptr);
        panel->AddEntry(5, "five", 0);
        panel->AddEntry(6, "six", 0);
        panel->Redraw();
        MouseManager::OnMouseMove(10, 54);
        MouseManager::OnLButtonDown(10, 54);
        ASSERT_EQ(MouseManager::GetCapture(), panel);
        if (held) MouseManager::Update();
        MouseManager::OnLButtonUp(10, 54);
        MouseManager::Update();
        EXPECT_EQ(MouseManager::GetCapture(), nullptr);
        EXPECT_TRUE(panel->IsOpen());
        EXPECT_EQ(f->GetNumber(), 6);
        // The press, then the field and the panel for the one choice.
        ASSERT_EQ(owner->clicks.size(), 3u);
        EXPECT_EQ(owner->clicks[1], f);
        EXPECT_EQ(owner->clicks[2], panel);
        panel->Close();
        f->Close();
        CGumpManager::FreeRetired();
    }
    // A quick click on a popup list writes its field and closes the list.
    CInputControlGump* f = field();
    CScrollChoiceGump* l = list(f);
    const GumpRef ref(l);
    MouseManager::OnMouseMove(80, 85);
    MouseManager::OnLButtonDown(80, 85);
    MouseManager::OnLButtonUp(80, 85);
    EXPECT_FALSE(ref);
    EXPECT_EQ(MouseManager::GetCapture(), nullptr);
    EXPECT_EQ(f->GetNumber(), 102);
    MouseManager::Update();
    CGumpManager::FreeRetired();
}

TEST_F(ListControlsTest, ListBoxGrowsCutsAndStaysOnTheScreen) {
    // 5 visible rows and 8 items: the first 5 grow the box.
    auto* box = new CListBoxControlGump(100, 20, 3000, 0, 0, BOX_FONT, 0, 5);
    box->Attach(nullptr);
    const int32_t base = box->height;
    EXPECT_EQ(base, 12 + 8);
    for (int i = 0; i < 8; ++i) {
        box->AddItem(i, "item");
        EXPECT_EQ(box->height, base + 14 * std::min(i + 1, 5)) << i;
    }
    box->AddItem(99, std::string(60, 'x').c_str());
    EXPECT_EQ(std::string(box->texts[8]), std::string(40, 'x'));
    // 40 glyphs of 6 are 240 wide: the box widens to 252 and moves left by half of 152.
    EXPECT_EQ(box->width, 252);
    EXPECT_EQ(box->x, 100 - 76);
    box->Close();

    struct Case {
        int rows;
        int y;
    };
    for (const Case& c : {Case{0, 380}, Case{9, 360}}) {
        auto* b = new CListBoxControlGump(0, 400, 3000, 0, 0, BOX_FONT, 0, c.rows);
        b->Attach(nullptr);
        b->height = 86;
        b->AddItem(1, "one");  // 86 + 14 = 100
        EXPECT_EQ(b->height, 100);
        EXPECT_EQ(b->y, c.y) << c.rows;
        b->Close();
    }
    auto* tall = new CListBoxControlGump(0, 10, 3000, 0, 0, BOX_FONT, 0, 0);
    tall->Attach(nullptr);
    tall->height = 600;
    tall->AddItem(1, "one");
    EXPECT_EQ(tall->y, 0) << "never above the screen's top";
    tall->Close();
}

TEST_F(ListControlsTest, DraggingBelowAScrollableBoxScrollsToTheLastItem) {
    CInputControlGump* f = field();
    auto* box = new CListBoxControlGump(100, 20, 3000, 0, 0, BOX_FONT, 0, 5);
    box->targetField = GumpRef(f);
    box->Attach(nullptr);
    for (int i = 0; i < 8; ++i) box->AddItem(10 + i, ("item " + std::to_string(i)).c_str());
    box->visible = 1;
    box->Redraw(-1);
    box->HandleMouseDrag(10, box->height + 5);
    EXPECT_EQ(box->selected, -1);
    for (int idle = 1; idle <= 5; ++idle) {
        box->HandleMouseIdle();
        EXPECT_EQ(box->firstVisible, std::min(idle, 3)) << idle;
    }
    const Bitmap16* b = box->frame(0);
    kvtest::writeReviewPng555("list_box.png", b->data(), b->width, b->height, b->width);
    // Back inside, the bottom row is the last item; the release chooses it and closes.
    box->HandleMouseDrag(10, 12 + 4 * 14 + 3);
    EXPECT_EQ(box->selected, 7);
    const GumpRef ref(box);
    box->HandleLButtonUp(10, 12 + 4 * 14 + 3);
    EXPECT_FALSE(ref);
    EXPECT_EQ(f->GetNumber(), 17);
    EXPECT_STREQ(f->GetText(), "item 7");
    ASSERT_EQ(owner->clicks.size(), 1u);
    EXPECT_EQ(owner->clicks[0], f);
}

TEST_F(ListControlsTest, TheFixedBoxChoosesOnThePressOnlyWhenTheIdDiffers) {
    struct Case {
        int fieldNumber;
        size_t notices;
    };
    for (const Case& c : {Case{3, 0u}, Case{0, 1u}}) {
        owner->clicks.clear();
        CInputControlGump* f = field();
        f->SetNumber(c.fieldNumber);
        auto* box = new CFixedListBoxControlGump(0, 0, 2600, 120, 80, 0, BOX_FONT, 0, 0);
        box->targetField = GumpRef(f);
        box->Attach(nullptr);
        box->AddItem(2, "two");
        box->AddItem(3, "three");
        box->Redraw(-1);
        box->HandleMouseDrag(5, 50);
        EXPECT_EQ(box->selected, 1) << "clamped to the last item";
        const GumpRef ref(box);
        box->HandleLButtonUp(5, 50);
        EXPECT_TRUE(ref) << "the release is ignored";
        box->HandleLButtonDown(5, 50);
        EXPECT_FALSE(ref);
        EXPECT_EQ(owner->clicks.size(), c.notices) << c.fieldNumber;
        EXPECT_EQ(f->GetNumber(), 3);
        f->Close();
    }
}

}  // namespace
