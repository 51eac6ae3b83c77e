// The skills window: closed and opened groups, the row walk, dragging skills between groups
// (first row and scroll kept), the drag threshold, auto-scroll, deleting and adding groups,
// renaming in place, the lock and use buttons' packets, "Show Real" and the total.
#include "windows/SkillGump.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/multcli.h"
#include "gumps/Controls.h"
#include "gumps/FontManager.h"
#include "gumps/InputControls.h"
#include "net/ClientSock.h"
#include "net/NetTestSupport.h"
#include "support/GumpArtWriter.h"
#include "support/GumpFixture.h"
#include "support/IndexedFileWriter.h"
#include "support/ReviewPng.h"
#include "support/SampleFonts.h"
#include "support/SkillFileWriter.h"
#include "windows/Macros.h"
#include "windows/SkillNames.h"
#include "windows/SkillTable.h"

namespace {

using Row = CSkillGump::Row;

// Skill numbers and their names; sorted by name (case respected): Bravo 0, Charlie 2, Delta 3,
// Echo 4, Foxtrot 5, alpha 1.
const char* const NAMES[] = {"Bravo", "alpha", "Charlie", "Delta", "Echo", "Foxtrot"};
constexpr int BRAVO = 0, ALPHA = 1, CHARLIE = 2, DELTA = 3, ECHO = 4, FOXTROT = 5;
// Sorted positions.
constexpr int P_BRAVO = 0, P_CHARLIE = 1, P_DELTA = 2, P_ECHO = 3, P_FOXTROT = 4, P_ALPHA = 5;

class SkillGumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        SkillTable::Reset();
        kvtest::DataSetWriter data;
        auto& g = data.pair("gumpidx.mul");
        kvtest::AddGumpArt(g, 2080, kvtest::GumpPicture(345, 30, 0x2108));
        kvtest::AddGumpArt(g, 2081, kvtest::GumpPicture(345, 40, 0x2109));
        kvtest::AddGumpArt(g, 2082, kvtest::GumpPicture(345, 40, 0x210A));
        kvtest::AddGumpArt(g, 2083, kvtest::GumpPicture(345, 30, 0x210B));
        kvtest::AddGumpArt(g, 2093, kvtest::GumpPicture(16, 12, 0x0300));
        kvtest::AddGumpArt(g, 2094, kvtest::GumpPicture(16, 14, 0x0301));
        kvtest::AddGumpArt(g, 2086, kvtest::GumpPicture(10, 10, 0x7C00));
        kvtest::AddGumpArt(g, 2087, kvtest::GumpPicture(10, 10, 0x03E0));
        kvtest::AddGumpArt(g, 2101, kvtest::GumpPicture(4, 2, 0x001F));
        for (int art : {2436, 2438, 2092, 2103}) kvtest::AddGumpArt(g, art, kvtest::GumpPicture(12, 12, uint16_t(art)));
        auto& skills = data.pair("skills.idx");
        const uint8_t flags[] = {0, 0, kvtest::SKILL_USABLE, kvtest::SKILL_WIDE_CLICK, 0, 0};
        for (int i = 0; i < 6; ++i) kvtest::AddSkillRecord(skills, i, flags[i], NAMES[i]);
        world = kvtest::GumpWorld::over(data);
        const std::string fonts = kvtest::SampleFontsMul();
        FontManager::LoadFontsFromBytes(reinterpret_cast<const uint8_t*>(fonts.data()), fonts.size());
        CApp::gameConnection = &connection;
    }
    void TearDown() override {
        CApp::gameConnection = nullptr;
        world.reset();
        SkillTable::Reset();
    }
    CSkillGump* open() {
        auto* w = new CSkillGump(100, 100, false);
        w->Attach(nullptr);
        return w;
    }
    // Three groups: Bravo and Echo in 1, Delta in 2, the rest in 0.
    static void threeGroups() {
        SkillTable::groupCount() = 3;
        SkillTable::SetGroupName(1, "Fighting");
        SkillTable::SetGroupName(2, "Crafts");
        SkillTable::groups()[BRAVO] = 1;
        SkillTable::groups()[ECHO] = 1;
        SkillTable::groups()[DELTA] = 2;
    }
    static int rowY(int index) { return CSkillGump::LIST_TOP + index * CSkillGump::ROW_HEIGHT + 6; }
    static constexpr int SKILL_X = CSkillGump::LIST_LEFT + 25, NAME_X = CSkillGump::LIST_LEFT + 24,
                         ARROW_X = CSkillGump::LIST_LEFT + 4;
    static void press(CSkillGump* w, int px, int py) {
        w->HandleLButtonDown(px, py);
        w->HandleLButtonUp(px, py);
    }
    std::string sent() {
        const std::string out = nettest::hex(connection.sendBuffer);
        connection.sendBuffer.clear();
        return out;
    }
    std::unique_ptr<kvtest::GumpWorld> world;
    CClientSock connection;
};

std::vector<Row> rows(std::initializer_list<std::pair<bool, int>> list) {
    std::vector<Row> out;
    for (auto [skill, item] : list) out.push_back(Row{skill, item});
    return out;
}

TEST_F(SkillGumpTest, ClosedGroupShowsItsHeaderOnlyOpenedItsSkillsByName) {
    threeGroups();
    CSkillGump* w = open();
    EXPECT_EQ(w->Rows(), rows({{false, 0}, {false, 1}, {false, 2}}));
    // A click on the arrow area of group 0's header opens it: its skills in name order.
    press(w, ARROW_X, rowY(0));
    EXPECT_TRUE(w->open[0]);
    EXPECT_EQ(w->Rows(), rows({{false, 0}, {true, P_CHARLIE}, {true, P_FOXTROT}, {true, P_ALPHA}, {false, 1},
                               {false, 2}}));
    press(w, ARROW_X, rowY(4));
    EXPECT_EQ(w->Rows(), rows({{false, 0}, {true, P_CHARLIE}, {true, P_FOXTROT}, {true, P_ALPHA}, {false, 1},
                               {true, P_BRAVO}, {true, P_ECHO}, {false, 2}}));
    kvtest::writeReviewPng555("skills_open.png", w->frame(0)->data(), w->frame(0)->width, w->frame(0)->height,
                              w->frame(0)->width);
    // The opened group's first skill row is under the header: it is hit, a header row's far
    // right is not.
    Row hit;
    ASSERT_TRUE(w->RowAt(SKILL_X, rowY(1), hit));
    EXPECT_EQ(hit, (Row{true, P_CHARLIE}));
    EXPECT_FALSE(w->RowAt(CSkillGump::LIST_RIGHT - 2, rowY(0), hit));
    // Only the usable skill gets a use button; every skill row a lock button.
    int locks = 0, uses = 0;
    for (CGump* c = w->firstChild; c; c = c->next) {
        if (c->IsSkillStateButton()) ++locks;
        else if (c->IsButtonGump() && static_cast<CButtonGump*>(c)->downArt == CSkillGump::USE_ART) ++uses;
    }
    EXPECT_EQ(locks, 5);
    EXPECT_EQ(uses, 1);
}

// Drags between groups: the first shown row and the scroll position stay on the same row.
TEST_F(SkillGumpTest, DragsKeepTheFirstRowAndScroll) {
    struct Case {
        const char* name;
        int scrollBefore;  // rows scrolled before the drag
        int from;          // the dragged row, counted from the first shown row
        int to;            // the row dropped on, counted from the first shown row
        Row firstAfter;
        int scrollAfter;
        int group;  // the dragged skill's group afterwards
    };
    // Rows, every group open: 0 H0, 1 Charlie, 2 Foxtrot, 3 alpha, 4 H1, 5 Bravo, 6 Echo, 7 H2, 8 Delta.
    const Case cases[] = {
        {"down into a later group, first row a header", 0, 1, 7, Row{false, 0}, 0, 2},
        {"from below the first row to above it", 6, 2, 0, Row{true, P_ECHO}, 7, 1},
        {"onto a header below, the first row above it", 4, 4, 0, Row{false, 1}, 4, 1},
        {"the first shown row itself", 1, 0, 6, Row{true, P_FOXTROT}, 1, 2},
        {"onto its own group", 0, 1, 0, Row{false, 0}, 0, 0},
        {"the first shown row onto the next header", 1, 0, 3, Row{true, P_FOXTROT}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkillTable::Reset();
        LoadSkillNames();
        threeGroups();
        CSkillGump* w = open();
        w->open = {true, true, true};
        w->Redraw(-1);
        for (int i = 0; i < c.scrollBefore; ++i) w->ScrollDown();
        ASSERT_EQ(w->scroll, c.scrollBefore);
        const Row dragged = w->Rows()[size_t(c.scrollBefore + c.from)];
        ASSERT_TRUE(dragged.skill);
        const int skill = SkillTable::sorted()[size_t(dragged.item)];
        w->HandleLButtonDown(SKILL_X, rowY(c.from));
        // The pointer rests there for some frames: each frame asks again.
        for (int frame = 0; frame < 3; ++frame) w->HandleMouseDrag(SKILL_X, rowY(c.to));
        ASSERT_TRUE(w->dragging);
        w->HandleLButtonUp(SKILL_X, rowY(c.to));
        EXPECT_FALSE(w->dragging);
        EXPECT_EQ(SkillTable::groups()[size_t(skill)], c.group);
        EXPECT_EQ(w->first, c.firstAfter);
        EXPECT_EQ(w->scroll, c.scrollAfter);
        w->Close();
    }
}

TEST_F(SkillGumpTest, FourPixelsIsNoDrag) {
    CSkillGump* w = open();
    press(w, ARROW_X, rowY(0));
    for (auto [dx, dy, drags] : {std::tuple{4, 0, false}, {0, 4, false}, {-4, 4, false}, {5, 0, true}, {0, -5, true}}) {
        SCOPED_TRACE(std::to_string(dx) + "," + std::to_string(dy));
        w->clicks = 0;
        w->HandleLButtonDown(SKILL_X, rowY(1));
        w->HandleMouseDrag(SKILL_X + dx, rowY(1) + dy);
        EXPECT_EQ(w->dragging, drags);
        w->HandleLButtonUp(SKILL_X + dx, rowY(1) + dy);
        w->clicks = 0;
    }
}

TEST_F(SkillGumpTest, DraggingPastTheListScrollsBothWays) {
    threeGroups();
    CSkillGump* w = open();
    w->open = {true, true, true};
    w->Redraw(-1);
    w->HandleLButtonDown(SKILL_X, rowY(1));
    w->HandleMouseDrag(SKILL_X, w->ListBottom() + 3);
    ASSERT_TRUE(w->dragging);
    w->HandleMouseIdle();
    w->HandleMouseIdle();
    EXPECT_EQ(w->scroll, 2);
    w->HandleMouseDrag(SKILL_X, CSkillGump::LIST_TOP - 3);
    w->HandleMouseIdle();
    EXPECT_EQ(w->scroll, 1);
    w->HandleMouseIdle();
    w->HandleMouseIdle();
    EXPECT_EQ(w->scroll, 0);
}

TEST_F(SkillGumpTest, DeletingGroupTwoOfFourRenumbersGroupThree) {
    threeGroups();
    SkillTable::groupCount() = 4;
    SkillTable::SetGroupName(3, "Lore");
    SkillTable::groups()[FOXTROT] = 3;
    CSkillGump* w = open();
    w->open = {false, false, false, true};
    w->selected = 2;
    w->HandleKey(CSkillGump::KEY_DELETE);
    EXPECT_EQ(SkillTable::groupCount(), 3);
    EXPECT_EQ(SkillTable::groups()[DELTA], 0);
    EXPECT_EQ(SkillTable::groups()[FOXTROT], 2);
    EXPECT_STREQ(SkillTable::groupNames()[2].text, "Lore");
    EXPECT_TRUE(w->open[2]);
    EXPECT_FALSE(w->open[3]);
}

TEST_F(SkillGumpTest, GroupZeroAndAThirteenthGroupAreRefused) {
    CSkillGump* w = open();
    w->selected = 0;
    w->HandleKey(CSkillGump::KEY_DELETE);
    EXPECT_EQ(SkillTable::groupCount(), 1);
    EXPECT_STREQ(CGumpManager::OpenWaitingGumpText(), "Cannot delete this group.");
    for (int i = 1; i < SkillTable::MAX_GROUPS; ++i) w->NewGroup();
    EXPECT_EQ(SkillTable::groupCount(), 12);
    EXPECT_STREQ(SkillTable::groupNames()[11].text, "New Group");
    EXPECT_EQ(w->first, (Row{false, 11}));
    EXPECT_EQ(w->scroll, 11);
    w->NewGroup();
    EXPECT_EQ(SkillTable::groupCount(), 12);
    EXPECT_STREQ(CGumpManager::OpenWaitingGumpText(), "Too many skill groups.");
}

TEST_F(SkillGumpTest, RenameInPlace) {
    threeGroups();
    struct Case {
        const char* typed;
        const char* kept;
    };
    for (const Case& c : {Case{"", "Fighting"}, Case{"Swords", "Swords"}}) {
        SCOPED_TRACE(c.typed);
        SkillTable::SetGroupName(1, "Fighting");
        CSkillGump* w = open();
        press(w, NAME_X, rowY(1));
        EXPECT_EQ(w->selected, 1);
        press(w, NAME_X, rowY(1));
        ASSERT_TRUE(w->renaming);
        auto* field = static_cast<CInputControlGump*>(w->renameEntry.get());
        ASSERT_NE(field, nullptr);
        EXPECT_STREQ(field->GetText(), "Fighting");
        field->SetText(c.typed);
        // Taking the focus away ends the rename.
        CGumpManager::ReleaseInputFocus();
        EXPECT_FALSE(w->renaming);
        EXPECT_EQ(w->selected, -1);
        EXPECT_STREQ(SkillTable::groupNames()[1].text, c.kept);
        w->Close();
    }
}

TEST_F(SkillGumpTest, LockCycleAndUseSendTheirPackets) {
    CSkillGump* w = open();
    press(w, ARROW_X, rowY(0));
    SkillStateButton* lock = nullptr;
    CButtonGump* use = nullptr;
    for (CGump* c = w->firstChild; c; c = c->next) {
        if (c->IsSkillStateButton() && static_cast<SkillStateButton*>(c)->skill == CHARLIE)
            lock = static_cast<SkillStateButton*>(c);
        if (c->IsButtonGump() && static_cast<CButtonGump*>(c)->downArt == CSkillGump::USE_ART)
            use = static_cast<CButtonGump*>(c);
    }
    ASSERT_NE(lock, nullptr);
    ASSERT_NE(use, nullptr);
    sent();
    const char* expected[] = {"3A0006000201", "3A0006000202", "3A0006000200"};
    const int32_t arts[] = {2438, 2092, 2436};
    for (int i = 0; i < 3; ++i) {
        lock->HandleLButtonUp(2, 2);
        EXPECT_EQ(sent(), expected[i]);
        EXPECT_EQ(lock->normalArt, arts[i]);
    }
    macroMemory().lastSkill = -1;
    use->HandleLButtonDown(2, 2);
    use->HandleLButtonUp(2, 2);
    // 0x12, length 8, type 0x24, "2 0" and its end byte.
    EXPECT_EQ(sent(), "1200082432203000");
    EXPECT_EQ(macroMemory().lastSkill, CHARLIE);
}

TEST_F(SkillGumpTest, ShowRealAndTheTotal) {
    SkillTable::skills()[CHARLIE] = SkillTable::Skill{505, 402, 0};
    SkillTable::skills()[ALPHA] = SkillTable::Skill{11, 17, 0};
    CSkillGump* w = open();
    EXPECT_EQ(w->ValueOf(CHARLIE).value, 505);
    w->SetListFlag(1);
    w->SetSkill(CHARLIE, 300, 250, 0);
    EXPECT_EQ(w->ValueOf(CHARLIE).value, 300);
    w->SetListFlag(0);
    press(w, ARROW_X, rowY(0));
    const std::vector<uint16_t> shownPixels = w->frame(0)->pixels;
    w->HandleChildClick(w->toggle.get());
    EXPECT_TRUE(w->showReal);
    EXPECT_NE(w->frame(0)->pixels, shownPixels);
    kvtest::writeReviewPng555("skills_real.png", w->frame(0)->data(), w->frame(0)->width, w->frame(0)->height,
                              w->frame(0)->width);
    // The total's text "41.9" (402 + 17 tenths) is drawn at width - 110, height - 42: the
    // pixels there change when a real value does.
    auto totalArea = [&] {
        std::vector<uint16_t> out;
        const Bitmap16* b = w->frame(0);
        for (int y = w->height - 46; y < w->height - 28; ++y)
            for (int x = w->width - 112; x < w->width - 60; ++x) out.push_back(b->pixels[size_t(y * b->width + x)]);
        return out;
    };
    const auto before = totalArea();
    SkillTable::skills()[ALPHA].base = 18;
    w->Redraw(-1);
    EXPECT_NE(totalArea(), before);
    w->HandleChildClick(w->toggle.get());
    EXPECT_FALSE(w->showReal);
}

// A resize to the window's own size (as the desktop's saved size gives it back) changes
// nothing: the width stays as asked, off the frame's eight-pixel pitch too, and the children
// right of the middle keep their places; a wider size moves them by the difference.
TEST_F(SkillGumpTest, AResizeKeepsTheWidthAskedFor) {
    struct Case {
        int extra, moved;
    };
    for (const Case c : {Case{0, 0}, Case{5, 5}, Case{11, 11}}) {
        CSkillGump* w = open();
        ASSERT_EQ(w->width % 8, 345 % 8) << "the sample width is off the pitch";
        const int width = w->width, toggleX = w->toggle.get()->x;
        w->Resize(width + c.extra, w->height, 0);
        EXPECT_EQ(w->width, width + c.extra) << c.extra;
        EXPECT_EQ(w->toggle.get()->x, toggleX + c.moved) << c.extra;
        EXPECT_GE(w->frame(0)->width, w->width);
        EXPECT_EQ(w->frame(0)->width % 8, 0);
        w->Close();
    }
}

TEST_F(SkillGumpTest, ThumbOfNoRangeShowsTheTop) {
    threeGroups();
    CSkillGump* w = open();
    w->ScrollDown();
    ASSERT_EQ(w->scroll, 1);
    w->HandleScroll(5, 0, nullptr);
    EXPECT_EQ(w->scroll, 0);
    w->HandleScroll(2, 3, nullptr);
    EXPECT_EQ(w->scroll, 2);
}

// The group box renames (an empty text keeps the name) and deletes, telling the open window.
TEST_F(SkillGumpTest, GroupBoxRenamesAndDeletes) {
    threeGroups();
    CSkillGump* w = open();
    w->open = {false, true, true};
    for (auto [typed, kept] : {std::pair{"", "Crafts"}, std::pair{"Tools", "Tools"}}) {
        auto* box = new CEditGroupGump(2);
        box->Attach(nullptr);
        auto* field = static_cast<CInputControlGump*>(box->entry.get());
        ASSERT_NE(field, nullptr);
        EXPECT_STREQ(field->GetText(), "Crafts");
        field->SetText(typed);
        box->ApplyRename();
        EXPECT_FALSE(box->IsOpen());
        EXPECT_STREQ(SkillTable::groupNames()[2].text, kept);
        SkillTable::SetGroupName(2, "Crafts");
    }
    auto* box = new CEditGroupGump(1);
    box->Attach(nullptr);
    box->DeleteGroup();
    EXPECT_EQ(SkillTable::groupCount(), 2);
    EXPECT_EQ(SkillTable::groups()[BRAVO], 0);
    EXPECT_EQ(SkillTable::groups()[DELTA], 1);
    EXPECT_STREQ(SkillTable::groupNames()[1].text, "Crafts");
    EXPECT_TRUE(w->open[1]);
    EXPECT_FALSE(box->IsOpen());
}

}  // namespace

namespace {

// A long list: the new group's header below the last skills of an open group 0, reached by
// scrolling up from the new group; the top skill dragged onto that closed header joins it, while
// the rows under the resting pointer shift as the skill leaves its place.
TEST(SkillGumpLongListTest, TopSkillDraggedOntoTheNewGroupBelow) {
    SkillTable::Reset();
    kvtest::DataSetWriter data;
    auto& g = data.pair("gumpidx.mul");
    kvtest::AddGumpArt(g, 2080, kvtest::GumpPicture(345, 30, 0x2108));
    kvtest::AddGumpArt(g, 2081, kvtest::GumpPicture(345, 40, 0x2109));
    kvtest::AddGumpArt(g, 2082, kvtest::GumpPicture(345, 40, 0x210A));
    kvtest::AddGumpArt(g, 2083, kvtest::GumpPicture(345, 30, 0x210B));
    kvtest::AddGumpArt(g, 2094, kvtest::GumpPicture(16, 14, 0x0301));
    auto& skills = data.pair("skills.idx");
    for (int i = 0; i < 49; ++i) kvtest::AddSkillRecord(skills, i, 0, "Skill" + std::to_string(10 + i));
    auto world = kvtest::GumpWorld::over(data);
    const std::string fonts = kvtest::SampleFontsMul();
    FontManager::LoadFontsFromBytes(reinterpret_cast<const uint8_t*>(fonts.data()), fonts.size());
    auto* w = new CSkillGump(100, 100, false);
    w->Attach(nullptr);
    const int x = CSkillGump::LIST_LEFT + 30;
    auto y = [](int row) { return CSkillGump::LIST_TOP + row * CSkillGump::ROW_HEIGHT + 6; };
    w->HandleLButtonDown(CSkillGump::LIST_LEFT + 4, y(0));
    w->HandleLButtonUp(CSkillGump::LIST_LEFT + 4, y(0));
    ASSERT_TRUE(w->open[0]);
    w->NewGroup();
    EXPECT_EQ(w->scroll, 50);
    for (int i = 0; i < 7; ++i) w->ScrollUp();
    ASSERT_EQ(w->scroll, 43);
    const int top = SkillTable::sorted()[42];
    w->HandleLButtonDown(x, y(0));
    w->HandleMouseDrag(x, y(0) + 12);
    // Each frame asks again with the pointer at rest.
    for (int frame = 0; frame < 4; ++frame) {
        w->HandleMouseDrag(x - 6, y(7));
        w->HandleMouseIdle();
    }
    EXPECT_EQ(w->targetGroup, 1);
    w->HandleLButtonUp(x - 6, y(7));
    EXPECT_EQ(SkillTable::groups()[size_t(top)], 1);
    w->Close();
    world.reset();
    SkillTable::Reset();
}

}  // namespace
