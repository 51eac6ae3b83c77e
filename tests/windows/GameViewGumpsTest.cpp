// The gumps of the game view: the edge strips and their drag, the pointer arrow, the overhead
// health bars and their list, and the skill-change line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/ConfigOptions.h"
#include "app/hue.h"
#include "app/multcli.h"
#include "frontend/LoginRecords.h"
#include "gumps/Journal.h"
#include "gumps/TextManager.h"
#include "net/ClientSock.h"
#include "support/GumpFixture.h"
#include "support/ReviewPng.h"
#include "windows/GameAreaEdgeGump.h"
#include "windows/PlayWindows.h"
#include "windows/PointerGump.h"
#include "windows/SkillGump.h"
#include "windows/SkillReport.h"
#include "windows/TargetGump.h"
#include "world/BackBuffer.h"
#include "world/GraphicManager.h"
#include "world/Mobiles.h"
#include "world/objects.h"

namespace {

// Strip arts 30 x 8 and 8 x 25, the bar frame and fill 40 x 6, the eight arrows 12 x 12.
std::vector<kvtest::GumpWorld::Art> arts() {
    // The tests depend on these sizes: the strips on thickness 8, the bar on width 40 and the
    // arrow's limits on 12.
    std::vector<kvtest::GumpWorld::Art> a = {{2700, 30, 8}, {2701, 8, 25}, {4200, 40, 6}, {4201, 40, 6}};
    for (int i = 0; i < 8; ++i) a.push_back({4500 + i, 12, 12});
    return a;
}

// Works on an 800 x 600 screen with a 640 x 480 game view, which leaves the view 160 x 120 pixels
// of room to move.
class GameViewGumpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<kvtest::GumpWorld>(arts(), 800, 600);
        CApp::gameConnection = &connection;
        GraphicManager::setGameplayWindowPixelWidthAndHeight(640, 480);
    }
    void TearDown() override {
        // The connection is a member of the fixture, so the process-wide pointer is taken back
        // first. The mobiles go next, while the world still stands.
        CApp::gameConnection = nullptr;
        for (CMobile* m : mobiles) delete m;
        world.reset();
        // The bar test overwrites hue entries and the arrow test sets InWorld; both are
        // process-wide and would reach the next test.
        HueManager::shutdown();
        LoginSession.InWorld = false;
    }
    // Returns the raw bytes, not split into packets, and empties the buffer, so a comparison
    // covers everything sent since the last call.
    std::vector<uint8_t> takeSent() {
        std::vector<uint8_t> bytes = connection.sendBuffer;
        connection.sendBuffer.clear();
        return bytes;
    }
    // The fixture owns the mobile and deletes it in TearDown. A test that deletes one itself must
    // take it out of the list first.
    CMobile* mobile(uint32_t serial) {
        auto* m = new CMobile(serial, 400, 0);
        mobiles.push_back(m);
        return m;
    }
    std::unique_ptr<kvtest::GumpWorld> world;
    CClientSock connection;
    std::vector<CMobile*> mobiles;
};

// ---- Edges ----

TEST_F(GameViewGumpsTest, StripGeometryAt640x480) {
    // The strips lie just outside the view. Top and bottom are 640 + 16 wide and start at -8, so
    // they cover the corners; left and right are exactly as high as the view.
    GameAreaEdgeGump::CreateAll();
    struct Case {
        int which, w, h, x, y;
    } cases[] = {
        {GameAreaEdgeGump::TOP, 640 + 16, 8, -8, -8},
        {GameAreaEdgeGump::BOTTOM, 640 + 16, 8, -8, 480},
        {GameAreaEdgeGump::LEFT, 8, 480, -8, 0},
        {GameAreaEdgeGump::RIGHT, 8, 480, 640, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.which);
        GameAreaEdgeGump* g = GameAreaEdgeGump::Strip(c.which);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->width, c.w);
        EXPECT_EQ(g->height, c.h);
        EXPECT_EQ(g->x, c.x);
        EXPECT_EQ(g->y, c.y);
        // The tiles reach the strip's far end, the last one cut there.
        const Bitmap16* b = g->frame(0);
        ASSERT_NE(b, nullptr);
        // The width is no multiple of the art: 21 tiles of 30 reach 630 of 656, and the 22nd is
        // cut to 26. At the sides, 19 tiles of 25 reach 475 of 480. A last pixel of 0 would mean
        // that the cut tile was left out.
        EXPECT_NE(b->pixels.front(), 0);
        EXPECT_NE(b->pixels.back(), 0);
    }
    const Bitmap16* top = GameAreaEdgeGump::Strip(0)->frame(0);
    kvtest::writeReviewPng555("edges_top.png", top->data(), top->width, top->height, top->width);
    GameAreaEdgeGump::RecreateAll();
    int strips = 0;
    // Walks the open windows and adds 1 for a strip; 8 would mean that the old set stayed beside
    // the new one.
    for (CGump* g = CGumpManager::Front(); g; g = g->next) strips += g->IsGameAreaEdgeGump();
    EXPECT_EQ(strips, 4) << "the old strips go when they are made again";
}

TEST_F(GameViewGumpsTest, DragClampsTheView) {
    // Screen 800 x 600, view 640 x 480: the corner stays within (0..160, 0..120).
    struct Case {
        // startX and startY are the view's corner before the drag, moveX and moveY the pointer's
        // way on the screen, and the last two the corner expected.
        int32_t startX, startY, moveX, moveY, cornerX, cornerY;
    } cases[] = {
        {50, 50, 10, 20, 60, 70},      // follows the pointer
        {50, 50, -80, -5, 0, 45},      // left past the screen edge stops at 0
        {50, 50, 200, 300, 160, 120},  // the right and bottom edges meet the screen's
    };
    GameAreaEdgeGump::CreateAll();
    GameAreaEdgeGump* g = GameAreaEdgeGump::Strip(GameAreaEdgeGump::TOP);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moveX);
        // The corner is set directly and the strip then drags from there, so a case does not
        // depend on where the last one ended.
        GraphicManager::gameAreaX = c.startX;
        GraphicManager::gameAreaY = c.startY;
        // The pointer in view coordinates: screen minus the corner.
        const int32_t px = 100, py = 200;
        g->HandleLButtonDown(px, py);
        // Two frames of the drag: the pointer moves half way, then the rest.
        g->HandleMouseDrag(px + c.moveX / 2 - (GraphicManager::gameAreaX - c.startX),
                           py + c.moveY / 2 - (GraphicManager::gameAreaY - c.startY));
        // The view has moved under the pointer, so the same screen point has new view coordinates.
        // In the first case the corner is at (55, 60) after the first half; the pointer is then at
        // (105, 210), again 5 and 10 from the press, and the corner goes on to (60, 70).
        g->HandleMouseDrag(px + c.moveX - (GraphicManager::gameAreaX - c.startX),
                           py + c.moveY - (GraphicManager::gameAreaY - c.startY));
        EXPECT_EQ(GraphicManager::gameAreaX, c.cornerX);
        EXPECT_EQ(GraphicManager::gameAreaY, c.cornerY);
        g->HandleLButtonUp(0, 0);
        EXPECT_EQ(g->dragging, 0);
    }
}

TEST_F(GameViewGumpsTest, DragWithoutChangeMarksNothing) {
    GameAreaEdgeGump::CreateAll();
    GameAreaEdgeGump* g = GameAreaEdgeGump::Strip(GameAreaEdgeGump::LEFT);
    GraphicManager::gameAreaX = 0;
    GraphicManager::gameAreaY = 0;
    g->HandleLButtonDown(3, 40);
    // Creating the strips and pressing may have marked areas, so the marks are cleared right
    // before the drag under test.
    DirtyRect_Reset();
    DirtyRectList::setFullRedraw(false);
    g->HandleMouseDrag(-20, 40);  // left of the screen's edge: the corner is at 0 already
    EXPECT_FALSE(DirtyRectList::fullRedraw());
    // The press was at x 3, so 13 asks for a shift of 10, and a corner that really moves marks the
    // whole screen.
    g->HandleMouseDrag(13, 40);
    EXPECT_EQ(GraphicManager::gameAreaX, 10);
    EXPECT_TRUE(DirtyRectList::fullRedraw());
    // Asks for 10 - 103 = -93, which is held at 0.
    g->HandleMouseDrag(-100, 40);
    EXPECT_EQ(GraphicManager::gameAreaX, 0);
    // A released strip no longer drags.
    g->HandleLButtonUp(0, 0);
    g->HandleMouseDrag(50, 50);
    EXPECT_EQ(GraphicManager::gameAreaX, 0);
}

// ---- Arrow ----

TEST_F(GameViewGumpsTest, ArrowArtByDirection) {
    auto* player = new CPlayerMobile(1, 400, 0);
    CApp::playerObject = player;
    // The qualified call runs the CDrawItem version of SetPosition on the player.
    player->CDrawItem::SetPosition(100, 100, 0);
    // A direction counts 0 to 255 clockwise from north, and 32 of them share an art, shifted by
    // one: art = 4500 + (direction / 32 + 1) % 8. East is 64, so 2 + 1 gives 4503; 224 and up give
    // 8 % 8 = 0, so 4500.
    struct Case {
        int32_t x, y, art;
    } cases[] = {
        {100, 90, 4501},   // north: 0 to 31
        {98, 80, 4500},    // just west of north: 224 to 255 wraps to the first art
        {110, 100, 4503},  // east (64)
        {100, 110, 4505},  // south (128)
        {90, 100, 4507},   // west (192)
    };
    auto* g = new CPointerGump(0, 0, 1);
    g->Attach(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.art);
        g->SetTarget(c.x, c.y);
        // SetTarget only takes the cell; the art is looked at after Update, which needs the player
        // object set above.
        g->Update();
        EXPECT_EQ(g->shownArt, c.art);
    }
    // Cleared before the delete, so the process-wide pointer does not outlive the player.
    CApp::playerObject = nullptr;
    delete player;
}

TEST_F(GameViewGumpsTest, ArrowThroughTheManager) {
    // The third argument shows or hides the arrow. A 0 keeps the object and only makes it
    // invisible, so a later call finds it and gives it a new target.
    CGumpManager::ShowPointerGump(120, 130, 1);
    auto* g = static_cast<CPointerGump*>(CGumpManager::pointerGump.get());
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(g->IsPointerGump());
    EXPECT_EQ(g->width, 12) << "the size of the kind's first arrow art";
    EXPECT_FALSE(g->IsClosable());
    CGumpManager::ShowPointerGump(0, 0, 0);
    EXPECT_EQ(g->visible, 0);
    CGumpManager::ShowPointerGump(140, 150, 1);
    EXPECT_EQ(CGumpManager::pointerGump.get(), g) << "one arrow only";
    EXPECT_EQ(g->visible, 1);
    EXPECT_EQ(g->targetX, 140);
    EXPECT_EQ(g->targetY, 150);
    // A point hits only on the arrow's own pixels.
    EXPECT_TRUE(g->IsPointInside(5, 5));
    // The art is 12 wide, so x runs from 0 to 11.
    EXPECT_FALSE(g->IsPointInside(12, 5));
}

TEST_F(GameViewGumpsTest, ArrowFlashesEveryEleventhUpdate) {
    auto* g = new CPointerGump(0, 0, 0);
    g->Attach(nullptr);
    std::vector<int> flashes;
    for (int i = 1; i <= 33; ++i) {
        g->Update();
        // Hue 34 marks the flash. 33 updates cover three rounds, which shows that the count starts
        // again after a flash.
        if (g->shownHue == 34) flashes.push_back(i);
    }
    EXPECT_EQ(flashes, (std::vector<int>{11, 22, 33}));
}

TEST_F(GameViewGumpsTest, ArrowHeldInsideTheView) {
    // Without the world view the cell's view position is used as it is; with it the arrow is
    // held one bitmap size in from the right and bottom edges.
    GraphicManager::gameAreaX = 20;
    GraphicManager::gameAreaY = 30;
    auto* g = new CPointerGump(5000, 5000, 0);
    g->Attach(nullptr);
    // The arrow itself is passed off as the world view. The pointer must be nulled again at the
    // end, because it is process-wide and points to no real CMapGump.
    GraphicManager::pMapGump = reinterpret_cast<CMapGump*>(g);  // only tested for presence
    g->Update();
    // The far corner is 20 + 640 - 12 = 648 and 30 + 480 - 12 = 498, so the arrow stays whole
    // inside the view.
    EXPECT_EQ(g->x, 20 + 640 - 12);
    EXPECT_EQ(g->y, 30 + 480 - 12);
    g->SetTarget(-9000, 1000);
    g->Update();
    // At the near side the limit is the view's corner itself, with no inset.
    EXPECT_EQ(g->x, 20);
    EXPECT_EQ(g->y, 30);
    GraphicManager::pMapGump = nullptr;
}

TEST_F(GameViewGumpsTest, ArrowAnswersTheServerAndDrawsOnlyInTheWorld) {
    auto* g = new CPointerGump(0, 0, 0);
    g->Attach(nullptr);
    g->HandleLButtonUp(1, 1);
    // A 0xBF packet of length 6 with subcommand 7; the last byte tells the buttons apart, 0 for
    // the left and 1 for the right.
    EXPECT_EQ(takeSent(), (std::vector<uint8_t>{0xBF, 0x00, 0x06, 0x00, 0x07, 0x00}));
    g->HandleRButtonUp(1, 1);
    EXPECT_EQ(takeSent(), (std::vector<uint8_t>{0xBF, 0x00, 0x06, 0x00, 0x07, 0x01}));
    CApp::gameConnection = nullptr;
    g->HandleRButtonUp(1, 1);  // no game connection: nothing to answer on
    CApp::gameConnection = &connection;
    EXPECT_TRUE(takeSent().empty());

    g->x = 100;
    g->y = 100;
    const KVRect all{0, 0, 800, 600};
    // Blanks the back buffer, draws all windows and returns the pixel at (105, 105), which lies
    // inside the 12 x 12 arrow placed at (100, 100). A result of 0 means that nothing was drawn
    // there.
    auto shown = [&](const char* png) {
        uint16_t* screen = BackBuffer::pixels();
        std::fill(screen, screen + BackBuffer::size(), uint16_t(0));
        CGumpManager::DrawAllGumps(all, 0);
        const uint16_t inside = screen[105 * GraphicManager::screenWidth + 105];
        kvtest::writeReviewPng555(png, screen, GraphicManager::screenWidth, GraphicManager::screenHeight,
                                  GraphicManager::screenWidth);
        CGumpManager::DrawAllGumps(KVRect{}, 1);
        return inside;
    };
    EXPECT_EQ(shown("arrow_outside_world.png"), 0) << "nothing drawn outside the world";
    LoginSession.InWorld = true;
    EXPECT_NE(shown("arrow_in_world.png"), 0);
}

// ---- Bars ----

// The columns of the bar's first row in the fill's colour.
int fillColumns(const CTargetGump& bar, uint16_t fill) {
    // The first row is enough, as the fill grows by whole columns: the first b->width entries of
    // the pixel array are that row.
    const Bitmap16* b = bar.frame(0);
    int n = 0;
    for (int i = 0; i < b->width; ++i) n += b->pixels[size_t(i)] == fill;
    return n;
}

TEST_F(GameViewGumpsTest, BarFillColumns) {
    constexpr uint16_t FILL = 0x001F, FLAGGED = 0x03E0, FRAME = 0x7C00;
    // Hue n sits in table entry n - 1. Whole entries are set to one colour, so a pixel tells its
    // hue whatever its shade in the art.
    for (uint16_t& c : HueManager::Table()[89 - 1].colors) c = FILL;
    for (uint16_t& c : HueManager::Table()[63 - 1].colors) c = FLAGGED;
    for (uint16_t& c : HueManager::Table()[946 - 1].colors) c = FRAME;
    CMobile* m = mobile(0x500);
    m->SetNotoriety(3);
    auto* bar = new CTargetGump(m);
    bar->Attach(nullptr);
    struct Case {
        int32_t hits, maxHits, columns;
    } cases[] = {{5, 10, 16}, {0, 10, 0}, {1, 34, 0}, {12, 10, 33}, {3, 0, 33}, {10, 10, 33}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hits * 100 + c.maxHits);
        bar->hits = c.hits;
        bar->maxHits = c.maxHits;
        bar->Redraw();
        EXPECT_EQ(fillColumns(*bar, FILL), c.columns);
        EXPECT_EQ(fillColumns(*bar, FRAME), 40 - c.columns) << "the frame in the notoriety hue";
    }
    // The last case left 10 of 10 hits, so all 33 fill columns are there to change colour with the
    // flag.
    m->statusFlags |= 0x04;
    bar->Redraw();
    EXPECT_EQ(fillColumns(*bar, FLAGGED), 33);
    const Bitmap16* b = bar->frame(0);
    kvtest::writeReviewPng555("health_bar.png", b->data(), b->width, b->height, b->width);
}

TEST_F(GameViewGumpsTest, BarsReplaceByKindAndAskForStatus) {
    CMobile* a = mobile(0x501);
    CMobile* b = mobile(0x502);
    CTargetGump::OpenSelected(a);
    // The status request for 0x501: 0x34, four fixed bytes, type 4 and the serial, high byte
    // first.
    EXPECT_EQ(takeSent(), (std::vector<uint8_t>{0x34, 0xED, 0xED, 0xED, 0xED, 0x04, 0x00, 0x00, 0x05, 0x01}));
    // A combatant bar is of kind 2 and stands beside the selected bar of kind 1; opening one
    // replaces only a bar of its own kind.
    CTargetGump::OpenCombatant(b);
    takeSent();
    CTargetGump::OpenSelected(b);
    // The old selected bar goes: its mobile has no status bar, so status updates end.
    std::vector<uint8_t> sent = takeSent();
    // A 0xBF packet of length 9 with subcommand 0x0C and the old serial 0x501. Only the first nine
    // bytes are compared, since the new bar may send more after them.
    const std::vector<uint8_t> stop = {0xBF, 0x00, 0x09, 0x00, 0x0C, 0x00, 0x00, 0x05, 0x01};
    ASSERT_GE(sent.size(), stop.size());
    EXPECT_EQ(std::vector<uint8_t>(sent.begin(), sent.begin() + 9), stop);
    EXPECT_EQ(CApp::lastTarget.kind, 1);
    EXPECT_EQ(CApp::lastTarget.serial, 0x502u);
    ASSERT_EQ(CTargetGump::List().size(), 2u);
    // The list is in order of opening. Both bars now belong to 0x502, so one mobile can have two.
    EXPECT_EQ(CTargetGump::List()[0]->kind, 2);
    EXPECT_EQ(CTargetGump::List()[1]->kind, 1);
    EXPECT_EQ(CTargetGump::FindBySerial(0x501), nullptr);

    // A mobile with a status bar keeps its status updates when its bar closes.
    auto* status = new CStatusGump(b, 1);
    status->Attach(nullptr);
    takeSent();
    CTargetGump::CloseKind(2);
    EXPECT_TRUE(takeSent().empty());
    EXPECT_EQ(CTargetGump::List().size(), 1u);
    CTargetGump::CloseKind(2);  // none left of that kind
    EXPECT_EQ(CTargetGump::List().size(), 1u);
}

TEST_F(GameViewGumpsTest, BarGoesWithItsMobile) {
    CMobile* m = mobile(0x503);
    CTargetGump::OpenCombatant(m);
    CTargetGump* bar = CTargetGump::FindBySerial(0x503);
    ASSERT_NE(bar, nullptr);
    bar->Update();
    EXPECT_TRUE(bar->IsOpen());
    // Taken out of the fixture's list first, or TearDown would delete the mobile a second time.
    mobiles.clear();
    delete m;
    GumpRef kept(bar);
    // Nothing tells the bar that its mobile has gone; it notices in its own Update and closes,
    // which also takes it off the list.
    bar->Update();
    EXPECT_FALSE(kept);
    EXPECT_TRUE(CTargetGump::List().empty());
}

// ---- Skill changes ----

TEST_F(GameViewGumpsTest, SkillChangeLines) {
    // The sums, the lines and the skill table are process-wide, so they are emptied before
    // anything is counted.
    ResetSkillChangeSums();
    ClearSystemBarkLines();
    SkillTable::Reset();
    std::strcpy(SkillTable::names()[7].text, "Blacksmithy");
    Option(IntOption::SkillReportDiff) = 1;
    // Values are in tenths: 500 is 50.0%. The report compares the new value with the one in the
    // table and does not store it, so the test does that after the call.
    SkillTable::skills()[7].value = 500;
    ReportSkillChange(7, 501);
    SkillTable::skills()[7].value = 501;
    // A step of 757 - 501 = 256 no longer fits in a byte; it must come out as 25.6%.
    ReportSkillChange(7, 757);  // one large step is told as it is
    SkillTable::skills()[7].value = 757;

    // Changes are now summed until they reach 5. Five steps of -1 from 757 give one line, at 752;
    // it names the last step, 0.1%, and not the sum.
    Option(IntOption::SkillReportDiff) = 5;
    for (int i = 0; i < 5; ++i) {
        ReportSkillChange(7, uint16_t(SkillTable::skills()[7].value - 1));
        SkillTable::skills()[7].value = uint16_t(SkillTable::skills()[7].value - 1);
    }
    ReportSkillChange(60, 10);  // past the table: ignored
    ReportSkillChange(7, SkillTable::skills()[7].value);  // no change
    const std::vector<std::string> expected = {
        "Your skill in Blacksmithy has increased by 0.1%.  It is now 50.1%.",
        "Your skill in Blacksmithy has increased by 25.6%.  It is now 75.7%.",
        "Your skill in Blacksmithy has decreased by 0.1%.  It is now 75.2%.",
    };
    std::vector<std::string> shown;
    for (const SystemBarkLine& line : SystemBarkLines()) {
        shown.push_back(line.text);
        EXPECT_EQ(line.hue, 88);
        EXPECT_EQ(line.font, 3);
    }
    EXPECT_EQ(shown, expected);
    // The option is process-wide, so the threshold goes back to 1.
    Option(IntOption::SkillReportDiff) = 1;
}

}  // namespace
