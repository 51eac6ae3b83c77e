// The gump tree, hit tests, moving and clamping, the closing rules with their handles, and the
// gump manager's look-ups, opening, closing family and per-frame update.
#include "gumps/gumps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/CallRecord.h"
#include "app/ConfigOptions.h"
#include "app/DisplayLinks.h"
#include "app/KVReport.h"
#include "app/MemoryManager.h"
#include "gumps/BasicGumps.h"
#include "gumps/Effects.h"
#include "gumps/mouse.h"
#include "platform/Clock.h"
#include "platform/Headless.h"
#include "platform/Platform.h"
#include "support/GumpFixture.h"
#include "windows/BarkGump.h"
#include "windows/PlayWindows.h"
#include "world/BackBuffer.h"
#include "world/GraphicManager.h"
#include "world/WorldLinks.h"
#include "world/objects.h"

namespace {

using kvtest::AddGump;
using kvtest::TestGump;

// Each entry is an art number with its width and height. Expected places in the tests come from
// these sizes, for example 640 - 262 = 378 for art 10 at the right edge.
const std::vector<kvtest::GumpWorld::Art> ARTS = {
    {9, 100, 80}, {10, 262, 324}, {2000, 262, 324}, {5000, 500, 400}, {5001, 500, 40}, {5010, 150, 150}, {5011, 250, 250},
};

// Follows the next links and checks each gump's back link, parent and open state on the way, so
// comparing an order also checks the list. The limit of 1000 ends the walk if the links form a
// ring. For an empty list the last pointer must be null too.
std::vector<CGump*> walk(CGump* first, CGump* last, const CGump* parent) {
    std::vector<CGump*> out;
    CGump* before = nullptr;
    for (CGump* g = first; g && out.size() < 1000; g = g->next) {
        EXPECT_EQ(g->previous, before) << "back link of gump " << g->id();
        EXPECT_EQ(g->parent, parent);
        EXPECT_TRUE(g->IsOpen());
        out.push_back(g);
        before = g;
    }
    EXPECT_EQ(last, before) << "list end";
    return out;
}

// Both lists run from the front-most gump to the rear-most, which is the order of the expected
// vectors.
std::vector<CGump*> topLevel() { return walk(CGumpManager::Front(), CGumpManager::Back(), nullptr); }
std::vector<CGump*> children(const CGump* g) { return walk(g->firstChild, g->lastChild, g); }

// A mobile that is not the player, and a corpse.
class TestMobile : public CContainerObj {
public:
    explicit TestMobile(uint32_t serial) : CContainerObj(serial, 200, 0, false) {}
    bool IsMobile() const override { return true; }
};
class TestCorpse : public CContainerObj {
public:
    explicit TestCorpse(uint32_t serial) : CContainerObj(serial, 8198, 0, false) {}
    bool IsCorpse() const override { return true; }
};

class GumpsTest : public ::testing::Test {
protected:
    void SetUp() override { world = std::make_unique<kvtest::GumpWorld>(ARTS); }
    // The objects are released while the world still stands, and the world goes last.
    void TearDown() override {
        for (CObj* o : objects) o->Release();
        world.reset();
    }
    // Hands the reference that came with new to the fixture, which releases it in TearDown. A test
    // must not release a kept object itself.
    template <class T>
    T* keep(T* obj) {
        objects.push_back(obj);
        return obj;
    }
    std::unique_ptr<kvtest::GumpWorld> world;
    std::vector<CObj*> objects;
};

// ---- Links ----

TEST_F(GumpsTest, LinksAfterAttachBringToFrontAndClose) {
    // A new gump goes to the front of its list, so a, b, c are listed as c, b, a, and children
    // follow the same rule.
    TestGump* a = AddGump(nullptr, 0, 0, 10, 10);
    TestGump* b = AddGump(nullptr, 0, 0, 10, 10);
    TestGump* c = AddGump(nullptr, 0, 0, 10, 10);
    TestGump* c1 = AddGump(c, 0, 0, 5, 5);
    TestGump* c2 = AddGump(c, 0, 0, 5, 5);
    EXPECT_EQ(topLevel(), (std::vector<CGump*>{c, b, a}));
    EXPECT_EQ(children(c), (std::vector<CGump*>{c2, c1}));

    // Barks owned by a rise with it, in their old order; a bark of another gump stays.
    CBarkGump* own1 = new CBarkGump(nullptr, "one", 0, 0, 0, false);
    // A bark joins the top level when it is made, without an Attach call. Its ownerGump is not its
    // parent: it only names the gump whose moves and raises the bark follows.
    own1->ownerGump = a;
    CBarkGump* other = new CBarkGump(nullptr, "other", 0, 0, 0, false);
    other->ownerGump = b;
    CBarkGump* own2 = new CBarkGump(nullptr, "two", 0, 0, 0, false);
    own2->ownerGump = a;
    // own2, other, own1, c, b, a
    struct Step {
        const char* what;
        CGump* raised;
        // The rows build on each other: each order starts from the one the row before left, so
        // they can't be reordered or run alone.
        std::vector<CGump*> after;
    } steps[] = {
        {"a rises with its barks in front of it", a, {own2, own1, a, other, c, b}},
        {"already in front: nothing moves", own2, {own2, own1, a, other, c, b}},
        {"a bark alone", own1, {own1, own2, a, other, c, b}},
        {"a child inside its parent", c1, {own1, own2, a, other, c, b}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.raised->BringToFront(0);
        EXPECT_EQ(topLevel(), s.after);
    }
    // Raising c1 changed only the order within c; c itself stayed fourth at the top level.
    EXPECT_EQ(children(c), (std::vector<CGump*>{c1, c2}));
    // A front-most gump keeps its barks where they are.
    a->BringToFront(0);
    // Raising b brings its bark along, so the order is other, b, own1, own2, a, c. Raising own1
    // then puts it alone in front.
    b->BringToFront(0);
    own1->BringToFront(0);
    const std::vector<CGump*> before = topLevel();
    own1->BringToFront(0);
    EXPECT_EQ(topLevel(), before);

    // Closing unlinks from either end and from the middle.
    c2->Close();
    // c2 was the last child and c1 is then the only one, so both ends of the child list get
    // corrected. At the top level a and b are taken from the middle.
    EXPECT_EQ(children(c), (std::vector<CGump*>{c1}));
    c1->Close();
    EXPECT_EQ(children(c), std::vector<CGump*>{});
    a->Close();
    b->Close();
    // Barks outlive the gump that owns them: own1 and own2 are still listed after a has closed.
    EXPECT_EQ(topLevel(), (std::vector<CGump*>{own1, other, own2, c}));
    // Closing only unlinks a gump and puts it among the retired ones. Its memory goes here, so
    // none of the closed pointers may be used afterwards.
    CGumpManager::FreeRetired();
    EXPECT_EQ(CGumpManager::RetiredCount(), 0);
}

TEST_F(GumpsTest, TheShopsCompanionRisesEvenFromTheFront) {
    TestMobile* vendor = keep(new TestMobile(0x100));
    CGump* shop = CGumpManager::OpenGump(vendor, 48, nullptr, 0, 0);
    ASSERT_NE(shop, nullptr);
    // The shop made its bill, linked at top level behind it.
    CGump* bill = static_cast<CShopGump*>(shop)->companion.get();
    ASSERT_NE(bill, nullptr);
    TestGump* other = AddGump(nullptr, 0, 0, 10, 10);
    // The shop moves to the front first and its bill after it, so the bill ends up before the
    // shop.
    shop->BringToFront(0);
    EXPECT_EQ(topLevel(), (std::vector<CGump*>{bill, shop, other}));
    other->BringToFront(0);
    // The link works one way: raising the bill leaves the shop behind the other window. Raising
    // the shop next must fetch the bill again, although the bill is already in front.
    bill->BringToFront(0);
    EXPECT_EQ(topLevel(), (std::vector<CGump*>{bill, other, shop}));
    shop->BringToFront(0);
    EXPECT_EQ(topLevel(), (std::vector<CGump*>{bill, shop, other}));
}

TEST_F(GumpsTest, RaisingReleasesAForeignFocusUnlessKept) {
    TestGump* window = AddGump(nullptr, 0, 0, 50, 50);
    TestGump* field = AddGump(window, 0, 0, 10, 10);
    TestGump* other = AddGump(nullptr, 0, 0, 50, 50);
    // The focus sits in a child of window. Raising window keeps it, as does raising another gump
    // with argument 1; argument 0 takes it away.
    CGumpManager::SetInputFocus(field);
    window->BringToFront(0);
    EXPECT_TRUE(CGumpManager::inputFocusGump.is(field)) << "the focus is the raised window's own child";
    other->BringToFront(1);
    EXPECT_TRUE(CGumpManager::inputFocusGump.is(field));
    // The other gump is already in front, so nothing moves in the list, but the focus is released
    // all the same.
    other->BringToFront(0);
    EXPECT_FALSE(CGumpManager::inputFocusGump);
}

// ---- Hit tests ----

TEST_F(GumpsTest, GetGumpAtExclusionPagesAndTheMinimisedMark) {
    // Children are placed relative to their parent. The screen point 17, 17 is 7, 7 in the parent
    // and 2, 2 in the grandchild, which starts at 5, 5 of the front child.
    TestGump* parent = AddGump(nullptr, 10, 10, 100, 100);
    TestGump* back = AddGump(parent, 0, 0, 80, 80);
    TestGump* front = AddGump(parent, 0, 0, 50, 50);
    TestGump* grandchild = AddGump(front, 5, 5, 10, 10);
    // The page and button children lie outside the 80 by 80 back child, so nothing but the parent
    // can be hit when one of them does not count.
    TestGump* onPage0 = AddGump(parent, 60, 85, 10, 10);
    onPage0->page = 0;
    TestGump* onPage3 = AddGump(parent, 80, 85, 10, 10);
    onPage3->page = 3;
    TestGump* button = AddGump(parent, 90, 0, 10, 10);
    // A button counts only in the state it belongs to. This one belongs to the open state, so with
    // the parent minimised the same point hits the parent.
    button->button = true;
    struct Case {
        const char* what;
        int x, y;
        // Exclusion works only on the direct children of the gump asked. An excluded front child
        // is skipped with everything in it, while an excluded grandchild is still found through
        // its parent.
        const CGump* excluded;
        int parentPage, parentMinimised;
        const CGump* expected;
    } cases[] = {
        {"the grandchild", 17, 17, nullptr, 0, 0, grandchild},
        {"an excluded child passes to the one behind", 17, 17, front, 0, 0, back},
        {"an excluded grandchild is still found", 17, 17, grandchild, 0, 0, grandchild},
        {"outside every child", 105, 50, nullptr, 0, 0, parent},
        {"outside the gump", 200, 200, nullptr, 0, 0, nullptr},
        {"page 0 on page 0", 72, 97, nullptr, 0, 0, onPage0},
        {"page 0 on page 3", 72, 97, nullptr, 3, 0, onPage0},
        {"page 3 on page 0", 92, 97, nullptr, 0, 0, parent},
        {"page 3 on page 3", 92, 97, nullptr, 3, 0, onPage3},
        {"a button of the state shown", 102, 12, nullptr, 0, 0, button},
        {"a button of the other state", 102, 12, nullptr, 0, 1, parent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        parent->page = uint8_t(c.parentPage);
        parent->minimised = c.parentMinimised;
        int32_t x = c.x, y = c.y;
        // Turns the screen point into the parent's own coordinates in place, as the gump's hit
        // test expects them. The manager's version takes the screen point.
        parent->ScreenToGumpCoords(x, y);
        EXPECT_EQ(parent->GetGumpAt(x, y, c.excluded), c.expected);
        if (!c.excluded) {
            EXPECT_EQ(CGumpManager::GetGumpAt(c.x, c.y, nullptr, 1), c.expected);
        }
    }
}

TEST_F(GumpsTest, ThePointTestReadsTheFrameAsItIsDrawnAndStaysInsideIt) {
    // A 13-wide gump has rows 16 pixels apart.
    TestGump* g = AddGump(nullptr, 0, 0, 13, 4, 0);
    ASSERT_EQ(g->stride, 16);
    // The pixel lands at 2 * 16 + 12 = 44. Reading with the width as row length would find it for
    // 5, 3 as well, since 3 * 13 + 5 is also 44.
    g->paint(12, 2, 0x7FFF);
    EXPECT_TRUE(g->IsPointInside(12, 2));
    EXPECT_FALSE(g->IsPointInside(5, 3)) << "x + y * width would land here";
    // Column 13 lies in the padding between the width of 13 and the row length of 16, so it is
    // outside although the memory is there.
    EXPECT_FALSE(g->IsPointInside(13, 2));
    // A frame past the count, a missing frame and a bitmap smaller than the gump.
    g->currentFrame = 5;
    EXPECT_FALSE(g->IsPointInside(12, 2));
    g->currentFrame = 0;
    // The bitmap has a single row while the gump is 4 high. Row 2 must be refused by the bitmap's
    // own size, not read past its end.
    g->setFrame(0, std::make_unique<Bitmap16>(16, 1));
    g->frame(0)->pixels[3] = 1;
    EXPECT_TRUE(g->IsPointInside(3, 0));
    EXPECT_FALSE(g->IsPointInside(3, 2));
    g->setFrame(0, nullptr);
    EXPECT_FALSE(g->IsPointInside(3, 0));
    // An art gump tests the art's pixels.
    CGump* art = CGumpManager::OpenGump(nullptr, 9, nullptr, 0, 0);
    EXPECT_TRUE(art->IsPointInside(99, 79));
    EXPECT_FALSE(art->IsPointInside(100, 0));
    // Without a tooltip number of its own, an art gump answers with its art number; a number that
    // is set comes first.
    EXPECT_EQ(art->GetTooltipNumber(0, 0), 9);
    art->tooltipNumber = 1044;
    EXPECT_EQ(art->GetTooltipNumber(0, 0), 1044);
}

// ---- Moving, clamping, coordinates ----

TEST_F(GumpsTest, MoveByKeepsPartOfTheGumpOnTheScreen) {
    struct Case {
        const char* what;
        // What must stay visible is the smaller of the size and 50. A 30-wide gump stays on the
        // screen whole (640 - 30 = 610), while a 300-wide one may go to 50 - 300 = -250 or to 640
        // - 50 = 590.
        int w, h, minW, minH, minimised;
        int dx, dy;
        int x, y;
    } cases[] = {
        {"30 x 20 far left and up", 30, 20, 0, 0, 0, -500, -500, 0, 0},
        {"30 x 20 far right and down", 30, 20, 0, 0, 0, 5000, 5000, 610, 460},
        {"300 wide far left", 300, 100, 0, 0, 0, -5000, 0, -250, 100},
        {"300 wide far right", 300, 100, 0, 0, 0, 5000, 0, 590, 100},
        {"a small move stays as it is", 300, 100, 0, 0, 0, 7, -3, 107, 97},
        {"minimised: its minimised size counts", 300, 300, 40, 20, 1, 5000, 5000, 600, 460},
        {"minimised, far left", 300, 300, 40, 20, 1, -5000, -5000, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestGump* g = AddGump(nullptr, 100, 100, c.w, c.h);
        // While minimised, the 40 by 20 size decides instead of 300 by 300: 640 - 40 = 600 and 480
        // - 20 = 460.
        g->minimisedWidth = c.minW;
        g->minimisedHeight = c.minH;
        g->minimised = c.minimised;
        g->MoveBy(c.dx, c.dy, 1);
        EXPECT_EQ(g->x, c.x);
        EXPECT_EQ(g->y, c.y);
        g->Close();
    }
    // Without the screen rule the move is whole, and the gump's barks go the distance it moved.
    TestGump* g = AddGump(nullptr, 100, 100, 30, 20);
    CBarkGump* bark = new CBarkGump(nullptr, "b", 0, 0, 0, false);
    bark->ownerGump = g;
    bark->x = 5;
    bark->y = 6;
    g->MoveBy(-1000, 0, 0);
    EXPECT_EQ(g->x, -900);
    // The bark moves by the same 1000 columns: 5 - 1000 = -995.
    EXPECT_EQ(bark->x, -995);
    g->MoveBy(-100, 0, 1);
    EXPECT_EQ(g->x, 0);
    // The gump asked for -1000 but was held at 0, so it really moved +900. The bark follows that
    // distance and not the one asked for: -995 + 900 = -95.
    EXPECT_EQ(bark->x, -95);
}

TEST_F(GumpsTest, MoveByKeepsAGroupOfStatusBarsOnTheScreen) {
    TestMobile* m = keep(new TestMobile(0x200));
    CStatusGump* left = new CStatusGump(m, 1);
    CStatusGump* right = new CStatusGump(m, 1);
    for (CStatusGump* bar : {left, right}) {
        // Small bars (they open minimised): the small size is the one kept on the screen.
        bar->width = bar->minimisedWidth = 100;
        bar->height = bar->minimisedHeight = 40;
        bar->grouped = true;
        // Both bars name the same outer bars. The limits are taken from these and not from the bar
        // being dragged, so the group stops when its outermost bar reaches an edge.
        bar->leftMost = bar->topMost = left;
        bar->rightMost = bar->bottomMost = right;
        bar->Attach(nullptr);
    }
    left->x = 100;
    left->y = 100;
    right->x = 500;
    right->y = 300;
    struct Case {
        const char* what;
        // The right bar starts at 500 and may go to 640 - 51 = 589, so 200 is cut to 89 and the
        // left bar ends at 189. Downwards 480 - 51 - 300 leaves 129. Upwards a 40-high bar keeping
        // 50 rows stops at 50 - 40 = 10.
        int dx, dy, x, y;
    } cases[] = {
        {"the right-most bar stops at W - 51", 200, 0, 189, 100},
        {"the left-most bar keeps 50 columns", -300, 0, -50, 100},
        {"the bottom-most bar stops at H - 51", 0, 200, 100, 229},
        {"the top-most bar keeps 50 rows", 0, -300, 100, 10},
        {"inside", 10, 10, 110, 110},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The left bar goes back to its start for each row, so the expected places do not add up.
        left->x = 100;
        left->y = 100;
        left->MoveBy(c.dx, c.dy, 1);
        EXPECT_EQ(left->x, c.x);
        EXPECT_EQ(left->y, c.y);
    }
}

TEST_F(GumpsTest, ClampToScreenBySizeOfKindAndMoveOutOfGameArea) {
    struct Case {
        const char* what;
        // The kind decides which size is clamped. The gump itself is 100 by 50 in each row, yet as
        // an options window it is treated as 500 by 400 and ends at 640 - 500 = 140 and 480 - 400
        // = 80.
        int kind;  // 0 own frame, 1 options, 2 hue, 3 chat, 4 art 10
        int x, y, ex, ey;
    } cases[] = {
        {"options 500 x 400", 1, 300, 200, 140, 80},
        {"hue 290 x 170", 2, 600, 400, 350, 310},
        {"chat 300 x 200", 3, -20, 400, 0, 280},
        {"art 10", 4, 600, -5, 378, 0},
        {"an own frame keeps its own size", 0, 620, 470, 540, 430},
        {"inside stays", 0, 10, 10, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestGump* g = AddGump(nullptr, c.x, c.y, 100, 50);
        g->options = c.kind == 1;
        g->hue = c.kind == 2;
        g->chat = c.kind == 3;
        if (c.kind == 4) g->artId = 10;
        g->ClampToScreen();
        EXPECT_EQ(g->x, c.ex);
        EXPECT_EQ(g->y, c.ey);
        g->Close();
    }
}

TEST(GumpsScreenTest, MoveOutOfGameAreaAndViewportRelativeCoordinates) {
    // The screen is larger than the game area here, so there is a strip to the right and one below
    // for a gump to move into.
    kvtest::GumpWorld world(ARTS, 800, 600);
    // Art 10 is 262 x 324 beside a 640 x 480 game area.
    struct Case {
        // The first gump goes down until it touches the screen's bottom, 600 - 324 = 276, and
        // keeps its column. The second goes right to 800 - 262 = 538 and keeps its row.
        int x, y, ex, ey;
    } cases[] = {{100, 100, 100, 276}, {600, 50, 538, 50}};
    for (const Case& c : cases) {
        TestGump* g = AddGump(nullptr, c.x, c.y, 10, 10);
        g->artId = 10;
        g->MoveOutOfGameArea();
        EXPECT_EQ(g->x, c.ex) << c.x << "," << c.y;
        EXPECT_EQ(g->y, c.ey) << c.x << "," << c.y;
    }
    // Only gumps in the viewport are shifted by the origin of the game area: view at 10, 10 is on
    // the screen at 90, 70, while plain stays at 10, 10.
    GraphicManager::gameAreaX = 80;
    GraphicManager::gameAreaY = 60;
    TestGump* plain = AddGump(nullptr, 10, 10, 50, 50);
    TestGump* view = AddGump(nullptr, 10, 10, 50, 50);
    view->viewport = true;
    // This child carries no viewport mark; it gets the shift through its parent: 80 + 10 + 5 = 95.
    TestGump* inner = AddGump(view, 5, 5, 10, 10);
    struct Point {
        const CGump* g;
        int x, y;
    } points[] = {{plain, 10, 10}, {view, 90, 70}, {inner, 95, 75}};
    for (const Point& p : points) {
        int32_t x = 1, y = 2;
        p.g->GumpToScreenCoords(x, y);
        EXPECT_EQ(x, p.x + 1);
        EXPECT_EQ(y, p.y + 2);
        // Going back must return the point it started from, so the two conversions undo each other
        // for nested gumps too.
        p.g->ScreenToGumpCoords(x, y);
        EXPECT_EQ(x, 1);
        EXPECT_EQ(y, 2);
    }
    EXPECT_EQ(CGumpManager::GetGumpAt(96, 76, nullptr, 1), inner);
}

// ---- Rectangles ----

TEST(GumpRows, ClipRectAndCopyRows16) {
    struct Case {
        KVRect a, b, out;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 20, 20}, {5, 5, 10, 10}},
        {{5, 5, 8, 8}, {0, 0, 20, 20}, {5, 5, 8, 8}},
        {{-5, -5, 30, 30}, {0, 0, 20, 20}, {0, 0, 20, 20}},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, {}},  // touching edges do not overlap
        {{0, 0, 10, 10}, {50, 50, 60, 60}, {}},
    };
    for (const Case& c : cases) {
        // The output starts with values of its own, so rectangles that do not overlap show that
        // the result is emptied and not merely left alone.
        KVRect out{1, 2, 3, 4};
        ClipRect(c.a, c.b, out);
        EXPECT_EQ(out, c.out);
    }
    const uint16_t source[6] = {1, 0, 3, 4, 5, 0};
    uint16_t dest[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    // Copies 2 rows of 3 pixels, with rows 4 apart in the target and 3 apart in the source. A
    // source pixel of 0 is skipped, so the 9 below it stays: the first row 1, 0, 3 becomes 1, 9,
    // 3.
    CopyRows16(2, 3, dest, source, 4, 3);
    EXPECT_EQ(std::vector<uint16_t>(dest, dest + 8), (std::vector<uint16_t>{1, 9, 3, 9, 4, 5, 9, 9}));
}

// ---- Lifetime ----

// Everything a closed gump may have been named by.
struct Named {
    GumpRef ref;
    CItemObj* item;
    CContainerObj* container;
};

// Registers one gump in the places that can point at it: mouse capture, hover, input focus, a
// waiting box's owner and, by id, the container's two window fields. The container must outlive
// the closing, because expectForgotten reads those fields afterwards.
void nameEverywhere(CGump* g, CContainerObj* container, CWaitingGump* box) {
    MouseManager::SetCapture(g);
    CGumpManager::mouseonGump = g;
    CGumpManager::SetInputFocus(g);
    if (box) box->ownerGump = g;
    g->setOwner(container);
    container->window = g->id();
    container->containerWindow = g->id();
}

// The counterpart of nameEverywhere, for use after the closing. The references must turn false
// even where the gump's memory has not been freed yet.
void expectForgotten(const std::vector<GumpRef>& refs, CContainerObj* container, CWaitingGump* box) {
    EXPECT_EQ(MouseManager::GetCapture(), nullptr);
    EXPECT_FALSE(CGumpManager::mouseonGump);
    EXPECT_FALSE(CGumpManager::inputFocusGump);
    if (box) {
        EXPECT_FALSE(box->ownerGump);
    }
    EXPECT_EQ(container->window, 0u);
    EXPECT_EQ(container->containerWindow, 0u);
    for (const GumpRef& r : refs) EXPECT_FALSE(r) << "gump " << r.id();
}

TEST_F(GumpsTest, AGumpClosingItselfOnButtonUp) {
    CContainerObj* box = keep(new CContainerObj(0x40000001, 200, 0, false));
    CGump* waiting = CGumpManager::OpenWaitingGump("wait", nullptr, 0, 0, 0);
    CGumpManager::waitingGump.reset();  // modality is not under test here
    TestGump* g = AddGump(nullptr, 0, 0, 50, 50);
    TestGump* child = AddGump(g, 0, 0, 10, 10);
    g->onButtonUp = [](TestGump& self) { self.Close(); };
    nameEverywhere(g, box, static_cast<CWaitingGump*>(waiting));
    const std::vector<GumpRef> refs = {g, child};
    {
        // While this scope lives, gump code counts as running and FreeRetired gives nothing back.
        // That keeps g usable after its own handler has closed it.
        GumpCodeScope scope;
        g->HandleLButtonUp(1, 1);
        // Still memory while its code may run: freed only at the safe point.
        CGumpManager::FreeRetired();
        // The gump and its child, closed along with it, are both still waiting to be freed.
        EXPECT_EQ(CGumpManager::RetiredCount(), 2);
        EXPECT_FALSE(g->IsOpen());
    }
    expectForgotten(refs, box, static_cast<CWaitingGump*>(waiting));
    // The memory still exists here, but a closed gump already fails the pointer checks, so code
    // holding an old pointer notices the closing before the memory goes.
    EXPECT_FALSE(KV_VALID_POINTER(g));
    EXPECT_FALSE(MemoryManager::validateRawPointer(g, g->validationCode(), __FILE__, __LINE__));
    EXPECT_EQ(topLevel(), (std::vector<CGump*>{waiting}));
    CGumpManager::FreeRetired();
    EXPECT_EQ(CGumpManager::RetiredCount(), 0);
}

TEST_F(GumpsTest, ACallbackClosingItsParent) {
    CContainerObj* box = keep(new CContainerObj(0x40000002, 200, 0, false));
    TestGump* parent = AddGump(nullptr, 0, 0, 50, 50);
    TestGump* button = AddGump(parent, 0, 0, 10, 10);
    TestGump* sibling = AddGump(parent, 20, 0, 10, 10);
    TestGump* other = AddGump(nullptr, 0, 0, 50, 50);
    button->onButtonUp = [](TestGump& self) {
        // The parent is read before the call. Closing it closes this button as well, so the
        // callback has to look at its own open state before it does more.
        CGump* up = self.parent;
        up->Close();
        // The button goes on only after checking that it is still open.
        if (self.IsOpen()) self.pressedValue = 1;
    };
    // The button is named and its parent is closed, so the names of a child must be cleared when
    // it goes down with its parent.
    nameEverywhere(button, box, nullptr);
    const std::vector<GumpRef> refs = {parent, button, sibling};
    {
        GumpCodeScope scope;
        button->HandleLButtonUp(1, 1);
    }
    expectForgotten(refs, box, nullptr);
    EXPECT_EQ(button->pressedValue, 0);
    EXPECT_EQ(topLevel(), (std::vector<CGump*>{other}));
    // Parent, button and sibling are waiting. The end of the scope freed none of them; the call
    // below does that, which is why pressedValue could still be read above.
    EXPECT_EQ(CGumpManager::RetiredCount(), 3);
    CGumpManager::FreeRetired();
}

TEST_F(GumpsTest, UpdateClosingItsOwnAndTheNextGump) {
    CContainerObj* box = keep(new CContainerObj(0x40000003, 200, 0, false));
    TestGump* last = AddGump(nullptr, 0, 0, 10, 10);
    TestGump* second = AddGump(nullptr, 0, 0, 10, 10);
    TestGump* first = AddGump(nullptr, 0, 0, 10, 10);
    // The update runs from the front, so first is visited first and closes itself and the gump due
    // next.
    first->onUpdate = [second](TestGump& self) {
        self.Close();
        second->Close();
    };
    nameEverywhere(second, box, nullptr);
    const std::vector<GumpRef> refs = {first, second};
    CGumpManager::Update();
    EXPECT_EQ(first->updates, 1);
    EXPECT_EQ(second->updates, 0);
    // The walk still reaches the last gump: it goes on from updateCursor, which closing moves past
    // the gumps that leave the list. A next pointer saved before the call would have led to the
    // closed second gump.
    EXPECT_EQ(last->updates, 1);
    expectForgotten(refs, box, nullptr);
    EXPECT_EQ(CGumpManager::updateCursor, nullptr);
    CGumpManager::FreeRetired();
    EXPECT_EQ(topLevel(), (std::vector<CGump*>{last}));
}

TEST_F(GumpsTest, CloseAllDuringTheDrawingPass) {
    CContainerObj* box = keep(new CContainerObj(0x40000004, 200, 0, false));
    BackBuffer::fill(0x0555);
    TestGump* back = AddGump(nullptr, 0, 0, 100, 100, 0x7000);
    TestGump* middle = AddGump(nullptr, 50, 50, 100, 100, 0x0700);
    TestGump* front = AddGump(nullptr, 100, 100, 100, 100, 0x0070);
    // Drawing runs from back to front, so this happens with the back gump already drawn, the
    // middle one in progress and the front one to come.
    middle->onDraw = [](TestGump&) { CGumpManager::CloseAllGumps(); };
    nameEverywhere(front, box, nullptr);
    const std::vector<GumpRef> refs = {back, middle, front};
    CGumpManager::DrawAllGumps(KVRect{0, 0, 640, 480}, 1);
    expectForgotten(refs, box, nullptr);
    EXPECT_EQ(CGumpManager::Front(), nullptr);
    // The close-all asked for the whole view again (which blanks the buffer); what the pass
    // saved came back, and no gump pixel is left.
    EXPECT_TRUE(DirtyRectList::fullRedraw());
    const uint16_t* p = BackBuffer::pixels();
    // Two values are accepted: 0x0555, the fill from before the pass, and 0 from the blanking. Any
    // of the three gump colours means that drawing left something behind. The loop stops at the
    // first such pixel, so one fault gives one message.
    for (int i = 0; i < BackBuffer::size(); ++i)
        if (p[i] != 0x0555 && p[i] != 0) {
            ADD_FAILURE() << "pixel " << i << " kept a gump";
            break;
        }
    CGumpManager::FreeRetired();
}

TEST_F(GumpsTest, AWaitingBoxGivesTheFocusBackAndItsClosedPreviousFocusIsForgotten) {
    TestGump* field = AddGump(nullptr, 0, 0, 10, 10);
    CGumpManager::SetInputFocus(field);
    // The box takes the focus and remembers who had it, here the field, which is also passed as
    // the box's owner.
    CGump* box = CGumpManager::OpenWaitingGump("hello", field, 1, 2, 3);
    EXPECT_TRUE(CGumpManager::inputFocusGump.is(box));
    box->Close();
    EXPECT_TRUE(CGumpManager::inputFocusGump.is(field));
    EXPECT_FALSE(CGumpManager::waitingGump);
    // The field closes while a box is up: closing the box later gives the focus to nothing.
    CGump* second = CGumpManager::OpenWaitingGump("again", field, 0, 0, 0);
    // The field is both the previous focus and the owner of the second box. Its closing must empty
    // both references, or the box would give the focus to a closed gump.
    field->Close();
    EXPECT_FALSE(static_cast<CWaitingGump*>(second)->previousFocus);
    EXPECT_FALSE(static_cast<CWaitingGump*>(second)->ownerGump);
    second->Close();
    EXPECT_FALSE(CGumpManager::inputFocusGump);
    CGumpManager::FreeRetired();
}

TEST_F(GumpsTest, TheObjectsReachTheirWindowsByIdAndAClosedIdReachesNothing) {
    ConnectGumpWorldLinks();
    CStatusGump* bar = new CStatusGump(nullptr, 1);
    bar->Attach(nullptr);
    TestGump* window = AddGump(nullptr, 0, 0, 10, 10);
    WorldLinks& l = WorldLink();
    // The status bar is kind 2. A plain gump gives 0, and so does the id of a closed one further
    // down, so 0 does not tell whether a window exists.
    EXPECT_EQ(l.windowKind(bar->id()), 2);
    EXPECT_EQ(l.windowKind(window->id()), 0);
    l.setCapture(window->id());
    EXPECT_EQ(MouseManager::GetCapture(), window);
    // The id is copied while the window is open, since the object code keeps ids, not pointers,
    // and has to cope with one that has gone stale.
    const uint32_t id = window->id();
    l.deleteWindow(id);
    EXPECT_FALSE(window->IsOpen());
    EXPECT_EQ(MouseManager::GetCapture(), nullptr);
    l.setCapture(id);
    EXPECT_EQ(MouseManager::GetCapture(), nullptr);
    l.deleteWindow(id);  // a closed id reaches nothing
    EXPECT_EQ(l.windowKind(id), 0);
    // The links are global; putting them back keeps the next test from reaching gumps through
    // them.
    ResetWorldLinks();
    CGumpManager::FreeRetired();
}

// A text field that keeps the keys it hears.
class KeyField : public TestGump {
public:
    KeyField() : TestGump(0, 0, 10, 10) {}
    // This answer makes the focus kind InputControl. A focused gump without it, like the plain
    // window below, is reported as OtherGump.
    bool IsInputControl() const override { return true; }
    void HandleKey(int32_t key) override { keys.push_back(key); }
    std::vector<int32_t> keys;
};

TEST_F(GumpsTest, TheDisplayLinksTellTheFocusKindAndPassKeysToTheFocus) {
    ConnectGumpDisplayLinks();
    DisplayLinks& l = Links();
    EXPECT_EQ(l.focus(), FocusKind::None);
    KeyField* field = new KeyField();
    field->Attach(nullptr);
    CGumpManager::SetInputFocus(field);
    EXPECT_EQ(l.focus(), FocusKind::InputControl);
    // The key code arrives in the field unchanged, with 0xE000 still added.
    l.focusedGumpKey(0xE000 + 0x25);
    EXPECT_EQ(field->keys, std::vector<int32_t>{0xE025});
    TestGump* window = AddGump(nullptr, 0, 0, 10, 10);
    CGumpManager::SetInputFocus(window);
    EXPECT_EQ(l.focus(), FocusKind::OtherGump);
    window->Close();
    // Closing a plain window gives the focus to nobody. The field that had it earlier does not get
    // it back, unlike after a waiting box.
    EXPECT_EQ(l.focus(), FocusKind::None);
    l.focusedGumpKey(13);  // nothing has the focus: nothing hears it
    EXPECT_EQ(field->keys.size(), 1u);
    ResetDisplayLinks();
}

// ---- The manager ----

TEST_F(GumpsTest, TheContainerCascadeAndItsWraps) {
    std::vector<CGump*> made;
    // Each container window opens 16 columns and 16 rows after the one before it: 32, 48, 64.
    for (uint32_t i = 0; i < 3; ++i)
        made.push_back(CGumpManager::OpenGump(keep(new CContainerObj(0x40000100 + i, 200, 0, false)), 9, nullptr, 1, 0));
    ASSERT_EQ(made.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(made[i], nullptr);
        EXPECT_TRUE(made[i]->IsContainerGump());
        EXPECT_EQ(made[i]->x, 32 + 16 * i);
        EXPECT_EQ(made[i]->y, 32 + 16 * i);
        EXPECT_EQ(made[i]->width, 100);
        EXPECT_EQ(made[i]->artId, 9);
    }
    // The same container again: its window is raised, not made twice.
    CGumpManager::OpenGump(made[0]->owner(), 9, nullptr, 1, 0);
    // The last of the three was in front until now. The manager finds the open window by its owner
    // and raises it.
    EXPECT_EQ(CGumpManager::Front(), made[0]);
    EXPECT_EQ(topLevel().size(), 3u);
    struct Case {
        const char* what;
        // cx and cy are the cascade's last place, and the new window goes 16 further. From 508
        // that is 524, and 524 + 100 = 624 reaches 640 - 16, so x returns to 16. From 507 it is
        // 523, which still fits. Each axis wraps on its own.
        int cx, cy, ex, ey;
    } cases[] = {
        {"x + width reaches W - 16", 640 - 16 - 100 - 16, 32, 16, 48},
        {"y + height reaches H - 16", 32, 480 - 16 - 80 - 16, 48, 16},
        {"just before both", 640 - 16 - 100 - 17, 480 - 16 - 80 - 17, 640 - 16 - 100 - 1, 480 - 16 - 80 - 1},
    };
    uint32_t serial = 0x40000200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGumpManager::cascadeX = c.cx;
        CGumpManager::cascadeY = c.cy;
        CGump* g = CGumpManager::OpenGump(keep(new CContainerObj(serial++, 200, 0, false)), 9, nullptr, 1, 0);
        EXPECT_EQ(g->x, c.ex);
        EXPECT_EQ(g->y, c.ey);
    }
    Option(BoolOption::OffsetGumps) = 0;
    CGump* fixed = CGumpManager::OpenGump(keep(new CContainerObj(serial++, 200, 0, false)), 9, nullptr, 1, 0);
    // With the offset option off, a container window has a fixed place, 10 from the right edge and
    // 10 from the top.
    EXPECT_EQ(fixed->x, 640 - 100 - 10);
    EXPECT_EQ(fixed->y, 10);
    // A plain window of an art, at the right edge, drawing its art.
    CGump* plain = CGumpManager::OpenGump(nullptr, 9, nullptr, 0, 0);
    EXPECT_FALSE(plain->IsContainerGump());
    EXPECT_EQ(plain->x, 540);
    EXPECT_EQ(plain->y, 0);
}

TEST_F(GumpsTest, AMinimisedPaperdollIsReusedAndTheRadarTurnsTo5011) {
    TestMobile* m = keep(new TestMobile(0x300));
    CGump* doll = CGumpManager::OpenGump(m, 10, nullptr, 0, 0);
    ASSERT_NE(doll, nullptr);
    EXPECT_TRUE(doll->IsPaperdollGump());
    EXPECT_EQ(doll->x, 640 - 262);
    EXPECT_EQ(doll->width, 262);
    TestGump* cover = AddGump(nullptr, 0, 0, 10, 10);
    doll->minimised = 1;
    // The place to restore lies partly off the screen on purpose. Opening again restores the same
    // window, holds it on the screen (600 becomes 640 - 262 = 378 and -40 becomes 0) and raises it
    // above cover.
    doll->restoreX = 600;
    doll->restoreY = -40;
    EXPECT_EQ(CGumpManager::OpenGump(m, 10, nullptr, 0, 0), doll);
    EXPECT_EQ(doll->minimised, 0);
    EXPECT_EQ(doll->x, 640 - 262);
    EXPECT_EQ(doll->y, 0);
    EXPECT_EQ(topLevel(), (std::vector<CGump*>{doll, cover}));

    CGump* radar = CGumpManager::OpenGump(nullptr, 5010, nullptr, 0, 0);
    ASSERT_NE(radar, nullptr);
    EXPECT_EQ(static_cast<CRadarGump*>(radar)->frameArt(), 5010);
    // The request is the same as before, but with a radar open it closes that one and makes a new
    // one with the other frame, 5011. The manager's radar reference must follow to the new gump.
    CGump* again = CGumpManager::OpenGump(nullptr, 5010, nullptr, 0, 0);
    EXPECT_FALSE(radar->IsOpen());
    EXPECT_EQ(static_cast<CRadarGump*>(again)->frameArt(), 5011);
    EXPECT_TRUE(CGumpManager::radarGump.is(again));
    CGumpManager::FreeRetired();
}

TEST_F(GumpsTest, ShopsCloseShopsAndAShopNeedsAVendor) {
    TestMobile* v1 = keep(new TestMobile(0x401));
    TestMobile* v2 = keep(new TestMobile(0x402));
    CGump* first = CGumpManager::OpenGump(v1, 48, nullptr, 0, 0);
    CGump* second = CGumpManager::OpenGump(v2, 48, nullptr, 0, 0);
    // The first shop takes its bill along: only the second shop and its own bill are left at the
    // top level.
    EXPECT_FALSE(first->IsOpen());
    EXPECT_EQ(topLevel(), (std::vector<CGump*>{second, static_cast<CShopGump*>(second)->companion.get()}))
        << "the second shop and its bill";
    EXPECT_EQ(second->x, 150);
    EXPECT_EQ(second->y, 5);
    // Like every shop request, it closes the open shops first; then nothing is made.
    EXPECT_EQ(CGumpManager::OpenGump(nullptr, 48, nullptr, 0, 0), nullptr);
    EXPECT_FALSE(second->IsOpen());
    EXPECT_EQ(CGumpManager::Front(), nullptr);
    CGumpManager::FreeRetired();
}

TEST_F(GumpsTest, TheOptionsWindowIsOneAndTheStackChooserSitsAtThePointer) {
    // Both windows draw text: the unicode font and the bitmap fonts.
    ASSERT_TRUE(kvtest::WriteSolidUnicodeFonts(world->hd(), u"0123456789"));
    ASSERT_TRUE(kvtest::LoadSampleBitmapFonts());
    CGump* options = CGumpManager::OpenGump(nullptr, 5000, nullptr, 0, 0);
    ASSERT_NE(options, nullptr);
    TestGump* other = AddGump(nullptr, 0, 0, 10, 10);
    // Moved by hand so that the second request has something to correct. It returns the same
    // window, raised and put back at 640 - 500 = 140.
    options->x = 400;
    EXPECT_EQ(CGumpManager::OpenGump(nullptr, 5000, nullptr, 0, 0), options);
    EXPECT_EQ(topLevel(), (std::vector<CGump*>{options, other}));
    EXPECT_EQ(options->x, 140);
    EXPECT_TRUE(kvp::headless::boxes().empty());
    MouseManager::OnMouseMove(300, 200);
    CGump* stack = CGumpManager::OpenGump(nullptr, 49, nullptr, 0, 0);
    // The chooser opens 50 columns left of the pointer and 37 rows above it: 300 - 50 and 200 -
    // 37.
    EXPECT_EQ(stack->x, 250);
    EXPECT_EQ(stack->y, 163);
    CGump* journal = CGumpManager::OpenGump(nullptr, 7, nullptr, 0, 0);
    EXPECT_EQ(CGumpManager::OpenGump(nullptr, 7, nullptr, 0, 0), journal);
}

TEST(GumpsMissingArtTest, NoOptionsArtsGiveOneMissingArtBox) {
    // Art 5000 is there but 5001, which the other tests have, is not. A part of the set is not
    // enough to open the window.
    kvtest::GumpWorld world({{5000, 500, 400}});
    // The records are cleared after the world is made, so the single box counted below comes from
    // the request itself.
    kvp::headless::clearRecords();
    EXPECT_EQ(CGumpManager::OpenGump(nullptr, 5000, nullptr, 0, 0), nullptr);
    const auto boxes = kvp::headless::boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Missing ClientCfg GUMP art!");
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(CGumpManager::Front(), nullptr);
}

TEST_F(GumpsTest, BarksLetClicksThroughUnlessOverAMobileOrACorpse) {
    TestGump* window = AddGump(nullptr, 0, 0, 200, 200);
    CContainerObj* item = keep(new CContainerObj(0x40000500, 200, 0, false));
    TestMobile* mobile = keep(new TestMobile(0x501));
    TestCorpse* corpse = keep(new TestCorpse(0x40000502));
    struct Case {
        const char* what;
        CObj* owner;
        bool stops;
    } cases[] = {
        {"an item's bark", item, false}, {"a mobile's", mobile, true}, {"a corpse's", corpse, true},
        {"a system bark", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CBarkGump* bark = new CBarkGump(c.owner, "hi", 0, 0, 0, false);
        bark->width = 50;
        bark->height = 20;
        bark->allocateFrames(1);
        // Rows are 56 apart for a width of 50, and the bitmap is made to match. The face is filled
        // with a value other than 0, because the hit test goes by pixels and 0 counts as a hole.
        bark->stride = 56;
        auto face = std::make_unique<Bitmap16>(56, 20);
        std::fill(face->pixels.begin(), face->pixels.end(), 1);
        bark->setFrame(0, std::move(face));
        bark->x = bark->y = 10;
            EXPECT_EQ(CBarkGump::StopsClicks(bark), c.stops);
        // Argument 1 asks as a click does: a bark of an item or of nobody is passed over and the
        // window behind it is found. Argument 0 finds the bark in all four cases.
        EXPECT_EQ(CGumpManager::GetGumpAt(20, 20, nullptr, 1), c.stops ? static_cast<CGump*>(bark) : window);
        EXPECT_EQ(CGumpManager::GetGumpAt(20, 20, nullptr, 0), bark);
        // Closed before the next row, or its solid face would cover the same point.
        bark->Close();
    }
    CGumpManager::FreeRetired();
    // Expired barks go in the update; a fresh one stays.
    CBarkGump* old = new CBarkGump(nullptr, "old", 0, 0, 0, false);
    old->lifetime = 100;
    kvp::headless::advance(150);
    // Made after the clock moved on, so its age is 0 in the update while the old one is at 150 of
    // its 100.
    CBarkGump* fresh = new CBarkGump(nullptr, "fresh", 0, 0, 0, false);
    fresh->lifetime = 100;
    CGumpManager::Update();
    EXPECT_FALSE(old->IsOpen());
    EXPECT_TRUE(fresh->IsOpen());
}

TEST_F(GumpsTest, TheWaitingBoxIsModal) {
    TestGump* window = AddGump(nullptr, 0, 0, 640, 480);
    CGump* box = CGumpManager::OpenWaitingGump("Connecting...", window, 0, 0, 0);
    EXPECT_EQ(box->x, 320 - box->width / 2);
    EXPECT_EQ(box->y, 240 - box->height / 2);
    // This world has no frame art: the small box is hit on its pixels, so it gets a solid face.
    std::fill(box->frame(0)->pixels.begin(), box->frame(0)->pixels.end(), uint16_t(0x1234));
    // With a box open, a click beside it hits nothing, not even the window that fills the screen
    // behind it. The window can be hit again as soon as the box has closed.
    EXPECT_EQ(CGumpManager::GetGumpAt(5, 5, nullptr, 1), nullptr);
    EXPECT_EQ(CGumpManager::GetGumpAt(box->x + 10, box->y + 10, nullptr, 1), box);
    box->Close();
    EXPECT_EQ(CGumpManager::GetGumpAt(5, 5, nullptr, 1), window);
}

TEST_F(GumpsTest, TheCloseFamily) {
    enum Kind { MAP, INPUT, EDGE, POINTER, PLAIN, KEPT, PARTY, EFFECT, GENERIC5, GENERIC6, KINDS };
    const char* names[] = {"map", "input", "edge", "pointer", "plain", "kept", "party", "effect", "generic 5",
                           "generic 6"};
    struct Case {
        const char* what;
        // A plain function pointer, so the manager's static methods fit directly. The lambda for
        // the generic gump fits only because it captures nothing.
        void (*close)();
        // Map, input, edge and pointer survive each of these calls. CloseClosable also spares the
        // gump that is not closable and the effects, and CloseClosableButKept spares the party
        // window besides. The last two rows close a single kind each.
        std::vector<int> survivors;
    } cases[] = {
        {"CloseAllGumps", CGumpManager::CloseAllGumps, {MAP, INPUT, EDGE, POINTER}},
        {"CloseClosable", CGumpManager::CloseClosable, {MAP, INPUT, EDGE, POINTER, KEPT, EFFECT}},
        {"CloseClosableButKept", CGumpManager::CloseClosableButKept,
         {MAP, INPUT, EDGE, POINTER, KEPT, PARTY, EFFECT}},
        {"CloseAllEffects", CGumpManager::CloseAllEffects,
         {MAP, INPUT, EDGE, POINTER, PLAIN, KEPT, PARTY, GENERIC5, GENERIC6}},
        {"CloseGenericGump", [] { CGumpManager::CloseGenericGump(5, 2); },
         {MAP, INPUT, EDGE, POINTER, PLAIN, KEPT, PARTY, EFFECT, GENERIC6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CGump*> made(KINDS);
        for (int k = 0; k < KINDS; ++k) {
            CGump* g;
            if (k == POINTER) {
                // The pointer gump belongs to the manager, which makes it on the first show; the
                // test only picks it up from the manager's reference.
                CGumpManager::ShowPointerGump(5, 5, 1);
                g = CGumpManager::pointerGump.get();
            } else if (k == EFFECT) {
                g = new CEffectGump(CEffectGump::Place{0, 0, 0}, 0x36D4, 10, 0, false, false, 0, 0);
                g->Attach(nullptr);
            } else if (k == GENERIC5 || k == GENERIC6) {
                g = new GenericGump(0, 0, "", {}, 0, k == GENERIC5 ? 5 : 6);
            } else {
                TestGump* t = AddGump(nullptr, 0, 0, 10, 10);
                t->mapView = k == MAP;
                t->inputDisplay = k == INPUT;
                t->edge = k == EDGE;
                // PARTY and PLAIN are alike here and both closable. What sets PARTY apart is the
                // manager's reference to it, set below, so that reference alone must save it in
                // CloseClosableButKept.
                t->closable = k != KEPT && k != MAP && k != INPUT && k != EDGE;
                g = t;
            }
            if (k == PARTY) CGumpManager::partyChatGump = g;
            made[k] = g;
        }
        const CGump* saved = CGumpManager::iterationCursor;
        c.close();
        // A closing call may run inside another walk over the gumps, so it has to leave the shared
        // cursor as it found it.
        EXPECT_EQ(CGumpManager::iterationCursor, saved);
        for (int k = 0; k < KINDS; ++k) {
            const bool kept = std::find(c.survivors.begin(), c.survivors.end(), k) != c.survivors.end();
            EXPECT_EQ(made[k]->IsOpen(), kept) << names[k];
        }
        // The survivors of one row would disturb the next, so the manager starts again empty. The
        // pointers in made are not used after this.
        CGumpManager::shutdown();
        CGumpManager::startup();
        CGumpManager::RecreateDC();
    }
}

TEST_F(GumpsTest, ThePointerGumpIsMadeOnceShownAndHidden) {
    CGumpManager::ShowPointerGump(10, 20, 2);
    CPointerGump* p = static_cast<CPointerGump*>(CGumpManager::pointerGump.get());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->kind, 2);
    // Kind 0 hides the pointer gump without closing it, so p stays the same gump for the next
    // show.
    CGumpManager::ShowPointerGump(0, 0, 0);
    EXPECT_EQ(p->visible, 0);
    CGumpManager::ShowPointerGump(30, 40, 3);
    EXPECT_EQ(p->visible, 1);
    EXPECT_EQ(p->targetX, 30);
    EXPECT_EQ(p->targetY, 40);
    EXPECT_EQ(p->kind, 2) << "the kind chooses the art only once";
    // Still a single gump after three calls.
    EXPECT_EQ(topLevel().size(), 1u);
}

TEST_F(GumpsTest, ScrollEffectsMovesEffectsOnly) {
    CEffectGump* e = new CEffectGump(CEffectGump::Place{0, 0, 0}, 0x36D4, 10, 0, false, false, 0, 0);
    e->Attach(nullptr);
    const int32_t x = e->x, y = e->y, tx = e->targetScreenX;
    const double ex = e->exactX;
    TestGump* plain = AddGump(nullptr, 10, 20, 5, 5);
    // The exact position and the target point move with the drawn place. If only x and y moved,
    // the effect would fly on from its old exact place or towards an old target. The plain gump
    // stays, as it is not an effect.
    CGumpManager::ScrollEffects(-3, 4);
    EXPECT_EQ(e->x, x - 3);
    EXPECT_EQ(e->y, y + 4);
    EXPECT_EQ(e->exactX, ex - 3);
    EXPECT_EQ(e->targetScreenX, tx - 3) << "the target point moves too";
    EXPECT_EQ(plain->x, 10);
}

TEST_F(GumpsTest, TheDragBodiesTellAClickFromADoubleClickByThePlatformsTime) {
    kvp::headless::setDoubleClickTime(300);
    EXPECT_EQ(kvp::backend().clock().doubleClickTimeMs(), 300u);
    TestGump* g = AddGump(nullptr, 100, 100, 50, 50);
    g->DragButtonDown(5, 5);
    EXPECT_EQ(g->clickState, 1);
    kvp::headless::advance(301);
    // 301 ms is just over the limit of 300, so the press no longer counts as a click. As the
    // button is still down, it becomes a drag without any movement.
    g->DragIdle();
    EXPECT_EQ(g->clickState, 0);
    EXPECT_EQ(g->moved, 1) << "the button is still held";
    g->DragButtonUp(5, 5);
    EXPECT_EQ(g->moved, 0);
    g->DragButtonDown(5, 5);
    kvp::headless::advance(200);
    // 200 ms is still within the limit, so the first click stays open and the next press makes it
    // a double click.
    g->DragIdle();
    EXPECT_EQ(g->clickState, 1);
    g->DragButtonUp(5, 5);
    g->DragButtonDown(5, 5);
    EXPECT_EQ(g->clickState, 2);
    // A drag further than 4 pixels moves the window with the pointer.
    g->DragMouseDrag(15, 5);
    EXPECT_EQ(g->moved, 1);
    EXPECT_EQ(g->x, 110);
    // The double-click time belongs to the headless platform and not to the fixture, so the test
    // sets it again at its end.
    kvp::headless::setDoubleClickTime(500);
}

}  // namespace
