// The fighting style window: its start from the process-wide style, the radio pair after click
// sequences, the values applied (0x72 on a real game connection), the step buttons and the
// double click that restores the minimised window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/multcli.h"
#include "gumps/Controls.h"
#include "net/ClientSock.h"
#include "platform/Headless.h"
#include "support/GumpFixture.h"
#include "support/ShardCodec.h"
#include "windows/FightingGump.h"

namespace {

using kvtest::GumpWorld;
using Bytes = std::vector<uint8_t>;
using F = CFightingGump;

constexpr int32_t THUMB_W = 13;
// Both are left edges of the thumb: value 0 has it at TRACK_START, value 100 at TRACK_LAST, where
// its right edge meets TRACK_END.
constexpr int32_t TRACK_START = 92, TRACK_LAST = F::TRACK_END - THUMB_W;

// The sizes matter to the tests: 290 and 60 are the two window widths expected, and arts 2117 and
// 2118 are the 13-pixel thumbs from which TRACK_LAST is reckoned. The rest are plain 30 x 20
// pictures.
std::vector<GumpWorld::Art> arts() {
    std::vector<GumpWorld::Art> a{{F::NORMAL_ART, 290, 210}, {F::MINIMISED_ART, 60, 40}};
    for (int art = 2111; art <= 2130; ++art)
        a.push_back({art, art == 2117 || art == 2118 ? THUMB_W : 30, art == 2117 || art == 2118 ? THUMB_W : 20});
    return a;
}

// The style bytes, the war flag and the connection pointer are process-wide, so both SetUp and
// TearDown put them in a known state.
class FightingGumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<GumpWorld>(arts());
        kvp::headless::setDoubleClickTime(500);
        // Only lent: the connection is a member of the fixture, so TearDown must take the pointer
        // back before the fixture goes.
        CApp::gameConnection = &connection;
        CApp::warMode = 0;
        setStyle(4, 0, 0);
    }
    void TearDown() override {
        // Windows are closed and the retired ones freed while the connection and the world still
        // exist.
        CGumpManager::CloseAllGumps();
        CGumpManager::FreeRetired();
        CApp::gameConnection = nullptr;
        setStyle(4, 0, 0);
        CApp::warMode = 0;
        world.reset();
    }
    // The first byte is the style and the other two are the slider values, 0 to 100. A first byte
    // of 1 opens the window on the first style; 4 and 0 open it on the other one.
    static void setStyle(uint8_t a, uint8_t b, uint8_t c) {
        CApp::fightingStyle[0] = a;
        CApp::fightingStyle[1] = b;
        CApp::fightingStyle[2] = c;
    }
    static F* open() {
        auto* g = new F(10, 20);
        g->Attach(nullptr);
        return g;
    }
    static void click(CGump* button) {
        button->HandleLButtonDown(1, 1);
        button->HandleLButtonUp(1, 1);
    }
    // The child button whose rectangle or art begins at (x, y).
    static CButtonGump* buttonAt(F& g, int32_t x, int32_t y) {
        // Buttons without a member of their own are found by exact position in the window. If none
        // matches the result is null, which click() would dereference.
        for (CGump* c = g.firstChild; c; c = c->next)
            if (c->IsButtonGump() && c->x == x && c->y == y) return static_cast<CButtonGump*>(c);
        return nullptr;
    }
    std::vector<Bytes> sent() {
        // Splits the buffer and empties it, so a later call sees only newer packets.
        std::vector<Bytes> out = shard::splitPackets(connection.sendBuffer);
        connection.sendBuffer.clear();
        return out;
    }

    std::unique_ptr<GumpWorld> world;
    CClientSock connection;
};

TEST_F(FightingGumpTest, AtStartTheOtherStyleIsChosenAndTheSlidersHidden) {
    F* g = open();
    EXPECT_STREQ(g->nameTag, "fightingstyle gump");
    EXPECT_EQ(F::Open(), g);
    // Frame 1 is the chosen look of a style button and frame 0 the plain one.
    EXPECT_EQ(g->otherStyleButton->currentFrame, 1);
    EXPECT_EQ(g->firstStyleButton->currentFrame, 0);
    EXPECT_FALSE(g->firstSlider->visible);
    EXPECT_FALSE(g->secondSlider->visible);
    EXPECT_EQ(g->width, 290);
    EXPECT_EQ(g->minimisedWidth, 60);
    g->Close();
    EXPECT_EQ(F::Open(), nullptr);

    // Set before opening, since the window takes its start from these bytes. The values 0 and 100
    // put the two thumbs at opposite ends.
    setStyle(1, 0, 100);
    g = open();
    EXPECT_EQ(g->firstStyleButton->currentFrame, 1);
    EXPECT_TRUE(g->firstSlider->visible);
    EXPECT_EQ(g->firstSlider->x, TRACK_START);
    EXPECT_EQ(g->secondSlider->x, TRACK_LAST);
}

// Plays click sequences, each in a fresh window, and checks the pair after every click. Repeats
// such as FIRST, FIRST matter: a button that toggled itself off would leave neither chosen.
TEST_F(FightingGumpTest, TheStyleButtonsStayARadioPair) {
    enum Click { FIRST, OTHER, RESET };
    const std::vector<std::vector<Click>> sequences = {
        {FIRST}, {OTHER}, {FIRST, FIRST}, {FIRST, OTHER}, {OTHER, OTHER, FIRST},
        {FIRST, RESET}, {RESET, RESET}, {FIRST, FIRST, RESET, FIRST, OTHER, FIRST},
    };
    for (const auto& sequence : sequences) {
        F* g = open();
        std::string trace;
        for (Click c : sequence) {
            trace += c == FIRST ? "first " : c == OTHER ? "other " : "reset ";
            SCOPED_TRACE(trace);
            // The reset has no member to reach it by, so it is found at (151, 177).
            if (c == FIRST) click(g->firstStyleButton);
            else if (c == OTHER) click(g->otherStyleButton);
            else click(buttonAt(*g, 151, 177));
            // The frames are 0 or 1, so a sum of 1 rules out both chosen as well as none.
            const int first = g->firstStyleButton->currentFrame, other = g->otherStyleButton->currentFrame;
            EXPECT_EQ(first + other, 1) << "exactly one chosen";
            EXPECT_EQ(first, c == FIRST ? 1 : 0) << "the clicked style is chosen; the reset chooses the other";
            // Both sliders are shown exactly while the first style is chosen.
            EXPECT_EQ(g->firstSlider->visible, first);
            EXPECT_EQ(g->secondSlider->visible, first);
        }
        EXPECT_TRUE(sent().empty()) << "choosing sends nothing";
        g->Close();
        CGumpManager::FreeRetired();
    }
}

TEST_F(FightingGumpTest, ApplySendsTheValuesWithTheWarFlag) {
    // 40 and 75 must survive the way from value to thumb position and back. The style byte does
    // not stay 4: applied with the other style chosen, it becomes 0.
    setStyle(4, 40, 75);
    F* g = open();
    // The other style chosen: the hidden sliders' values go too.
    click(buttonAt(*g, 88, 178));
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x72, 0, 0, 40, 75}}));
    EXPECT_EQ((std::vector<int>{CApp::fightingStyle[0], CApp::fightingStyle[1], CApp::fightingStyle[2]}),
              (std::vector<int>{0, 40, 75}));

    // The first style with a slider at the end of its track, in war mode; then apply and close.
    click(g->firstStyleButton);
    // The thumbs are moved directly; the value is worked out from x when applied, so maxX gives
    // 100 and minX gives 0.
    g->firstSlider->x = g->firstSlider->maxX;
    g->secondSlider->x = g->secondSlider->minX;
    CApp::warMode = 1;
    const GumpRef handle(g);
    click(buttonAt(*g, 213, 177));
    // After the packet number come the war flag, the style and the two values.
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x72, 1, 1, 100, 0}}));
    EXPECT_FALSE(handle) << "apply and close";
    EXPECT_EQ(CApp::fightingStyle[1], 100);

    // Closing discards the edits.
    g = open();
    click(g->otherStyleButton);
    // This button closes without applying, so the style stays 1 from the step before although the
    // other one was clicked.
    click(buttonAt(*g, 25, 177));
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(CApp::fightingStyle[0], 1);
}

TEST_F(FightingGumpTest, StepButtonsWorkOnlyOnShownSlidersAndStopAtTheEnds) {
    // Style 0 opens with hidden sliders, the state in which the step buttons must do nothing.
    setStyle(0, 0, 100);
    F* g = open();
    CButtonGump* firstDown = buttonAt(*g, 81, 108);
    CButtonGump* firstUp = buttonAt(*g, 198, 108);
    CButtonGump* secondUp = buttonAt(*g, 198, 150);
    // buttonAt gives null when nothing lies at a position, so this stops the test before a null is
    // clicked.
    ASSERT_TRUE(firstDown && firstUp && secondUp);
    click(firstUp);
    g->StepSecondDown();
    EXPECT_EQ(g->firstSlider->x, TRACK_START) << "hidden";
    EXPECT_EQ(g->secondSlider->x, TRACK_LAST);

    click(g->firstStyleButton);
    // op is a pointer to a step method; first and second are the thumb positions expected after
    // it.
    struct Step {
        void (F::*op)();
        int32_t first, second;
    };
    // A step is one pixel. The list pushes against both ends: down at TRACK_START and up at
    // TRACK_LAST leave the thumb where it is, and the last line repeats a down that has already
    // arrived.
    const std::vector<Step> steps = {
        {&F::StepFirstDown, TRACK_START, TRACK_LAST},     {&F::StepFirstUp, TRACK_START + 1, TRACK_LAST},
        {&F::StepSecondUp, TRACK_START + 1, TRACK_LAST},  {&F::StepSecondDown, TRACK_START + 1, TRACK_LAST - 1},
        {&F::StepFirstDown, TRACK_START, TRACK_LAST - 1}, {&F::StepFirstDown, TRACK_START, TRACK_LAST - 1},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        (g->*steps[i].op)();
        EXPECT_EQ(g->firstSlider->x, steps[i].first);
        EXPECT_EQ(g->secondSlider->x, steps[i].second);
    }
    // Held, the up button repeats until the track's end and stays there.
    firstUp->HandleLButtonDown(1, 1);
    // The clock is not advanced here, so the repeats come from the idle calls alone; 200 are
    // enough to reach the end and then push against it.
    for (int i = 0; i < 200; ++i) firstUp->HandleMouseIdle();
    firstUp->HandleLButtonUp(1, 1);
    EXPECT_EQ(g->firstSlider->x, TRACK_LAST);
    EXPECT_EQ(F::SliderValue(*g->firstSlider), 100);
    EXPECT_TRUE(sent().empty());
}

TEST_F(FightingGumpTest, ADoubleClickRestoresOnlyTheMinimisedWindow) {
    F* g = open();
    // Two press and release pairs with no time between them. The drag to the same point stands for
    // the mouse resting, and must neither move the window nor break the double click.
    auto doubleClick = [&](int32_t x, int32_t y) {
        for (int i = 0; i < 2; ++i) {
            g->HandleLButtonDown(x, y);
            g->HandleMouseDrag(x, y);
            g->HandleLButtonUp(x, y);
        }
    };
    // On the full window a double click changes neither the state nor the position.
    doubleClick(5, 5);
    EXPECT_EQ(g->minimised, 0);
    EXPECT_EQ((std::vector<int32_t>{g->x, g->y}), (std::vector<int32_t>{10, 20}));

    click(buttonAt(*g, 254, 20));
    ASSERT_EQ(g->minimised, 1);
    // The hit area shrinks to the 60 x 40 art: (59, 39) is its last pixel and x 60 is already
    // outside.
    EXPECT_TRUE(g->IsPointInside(59, 39)) << "the minimised frame";
    EXPECT_FALSE(g->IsPointInside(60, 10));
    // Two presses further apart than the double-click time are two single clicks.
    g->HandleLButtonDown(5, 5);
    g->HandleLButtonUp(5, 5);
    // 600 is past the double-click time of 500 set in SetUp, so the idle call settles the first
    // click as a single one.
    kvp::headless::advance(600);
    g->HandleMouseIdle();
    g->HandleLButtonDown(5, 5);
    g->HandleLButtonUp(5, 5);
    EXPECT_EQ(g->minimised, 1);
    // Lets the second click settle too; otherwise it could pair with the first press of the double
    // click below.
    kvp::headless::advance(600);
    g->HandleMouseIdle();
    doubleClick(5, 5);
    EXPECT_EQ(g->minimised, 0);
    EXPECT_EQ((std::vector<int32_t>{g->x, g->y}), (std::vector<int32_t>{10, 20}));
}

}  // namespace
