// The hue swatch grid: the mode tables with their row starts and end clamps, selection limited
// to the grid, the owner told of every pick, the picture of the cells with the selection dot.
#include "gumps/HueGumps.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/hue.h"
#include "support/GumpFixture.h"
#include "support/ReviewPng.h"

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

    g->HandleLButtonDown(30, 40);
    EXPECT_EQ(g->selectedHue, g->Value(1, 1));
    EXPECT_EQ(g->visible, 0) << "a click takes the grid away";
    EXPECT_FALSE(g->IsPointInside(1, 1));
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

}  // namespace
