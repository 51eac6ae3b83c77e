// The vendor windows: the order rules (drawn from the order class alone and through the shop's
// double clicks and the bill's held buttons), the stock notices, the drawing of the list, the
// bill and the signature, hitting and scrolling the list, the orders sent on a real game
// connection and the two windows closing together.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/hue.h"
#include "app/multcli.h"
#include "gumps/Controls.h"
#include "gumps/FontManager.h"
#include "gumps/Journal.h"
#include "net/ClientSock.h"
#include "support/GumpFixture.h"
#include "support/IndexedFileWriter.h"
#include "support/ReviewPng.h"
#include "support/SampleShop.h"
#include "support/TileDataWriter.h"
#include "windows/ShopGump.h"
#include "world/Mobiles.h"
#include "world/WorldLinks.h"
#include "world/objects.h"

namespace {

using namespace kvtest;
using S = CShopGump;
using B = CBillGump;

// The vendor wears two containers: STOCK holds goods sold in quantity, SINGLE holds goods sold one
// at a time.
constexpr uint32_t VENDOR = SampleShop::VENDOR;
constexpr uint32_t STOCK = SampleShop::STOCK_CONTAINER;
constexpr uint32_t SINGLE = SampleShop::SINGLE_CONTAINER;
constexpr uint32_t SHIRT = 0x40000701, TROUSERS = 0x40000702, TORCH = 0x40000703, CLOAK = 0x40000704;
// The colours the three text hues draw in.
constexpr uint16_t SELECTED_COLOUR = 0x7C00, OTHER_COLOUR = 0x03E0, TOTAL_COLOUR = 0x001F;

// Sets up a vendor wearing both containers and a real connection object whose send buffer the
// tests read. Much of what it touches is global (hue ramps, player name, world links, the game
// connection), so TearDown has to undo it.
class ShopGumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        DataSetWriter data;
        AddSampleShop(data);
        TileDataWriter tiles;
        AddSampleShopTiles(tiles);
        world = GumpWorld::over(tiles, data);
        ASSERT_TRUE(LoadSampleBitmapFonts());
        // Hue n lives at index n - 1. Filling a whole ramp with one colour makes each shade of a
        // glyph come out the same, so the drawing tests can find text by searching for a single
        // value.
        for (uint16_t& c : HueManager::Table()[S::HUE_SELECTED - 1].colors) c = SELECTED_COLOUR;
        for (uint16_t& c : HueManager::Table()[S::HUE_OTHER - 1].colors) c = OTHER_COLOUR;
        for (uint16_t& c : HueManager::Table()[B::TOTAL_HUE - 1].colors) c = TOTAL_COLOUR;
        // The pointer leads to a member of the fixture, so TearDown must clear it before the
        // fixture is destroyed.
        CApp::gameConnection = &connection;
        ConnectShopWorldLinks();
        std::snprintf(CApp::name, sizeof CApp::name, "%s", "Aldric");
        // The notice test counts these lines from zero, so leftovers of an earlier test would
        // spoil it.
        ClearSystemBarkLines();
        vendor = new CMobile(VENDOR, 400, 0);
        stock = new CContainerObj(STOCK, SampleShop::CONTAINER_GRAPHIC, 0, true);
        // Worn on layer 26, the number the tests pass to ChangeBuyAmount for stocked goods.
        stock->EquipOn(vendor, ShopLayer::STOCK);
        single = new CContainerObj(SINGLE, SampleShop::CONTAINER_GRAPHIC, 0, true);
        // Worn on layer 27, whose goods an order limits to one piece.
        single->EquipOn(vendor, ShopLayer::SINGLE);
    }
    void TearDown() override {
        // The windows go first, while the vendor they refer to still exists; only then is the
        // vendor deleted, and the world it lived in comes after that.
        CGumpManager::CloseAllGumps();
        CGumpManager::FreeRetired();
        delete vendor;
        CApp::gameConnection = nullptr;
        ResetWorldLinks();
        world.reset();
        HueManager::shutdown();
        std::snprintf(CApp::name, sizeof CApp::name, "%s", "KV Player");
    }
    // Makes a priced item and puts it into a vendor container. The item belongs to the world model
    // afterwards; tests reach it again by its serial.
    CItemObj* ware(CContainerObj* into, uint32_t serial, uint16_t graphic, uint16_t amount, uint32_t price,
                   const char* name) {
        CItemObj* item = NewDynamicObj(serial, graphic, 0);
        item->amount = amount;
        // The count is read before the item goes in, so the goods get x 0, 10, 20 and so on.
        // EXPECT is used because a fatal assertion cannot stand in a function that returns a
        // value.
        EXPECT_TRUE(item->PutInContainer(into, PackXY(into->contents.count * 10, 0), 0));
        item->priceList = std::make_unique<PriceList>();
        item->priceList->price = price;
        item->priceList->name = name;
        return item;
    }
    // The sample goods: three kinds in stock, one single cloak.
    void stockUp(uint16_t shirts = 50) {
        // The shirt count is a parameter so that a test can lift it above 999 and meet the order's
        // own limit instead of the stock's.
        ware(stock, SHIRT, SampleShop::SHIRT, shirts, 8, "shirt");
        ware(stock, TROUSERS, SampleShop::TROUSERS, 10, 12, "trousers");
        ware(stock, TORCH, SampleShop::TORCH, 50, 3, "torch");
        ware(single, CLOAK, SampleShop::CLOAK, 1, 40, "cloak");
    }
    S* openShop() {
        auto* shop = new S(0, 0, vendor);
        shop->Attach(nullptr);
        return shop;
    }
    S* openSale(const std::vector<SellEntry>& offers) {
        // The constructor takes the number of offers beside the list, and the two must agree.
        auto* shop = new S(100, 0, vendor, int32_t(offers.size()), offers);
        shop->Attach(nullptr);
        return shop;
    }
    // Two full presses with no time passing between them, which the window takes as a double
    // click.
    static void doubleClick(S* shop, int32_t x, int32_t y) {
        shop->HandleLButtonDown(x, y);
        shop->HandleLButtonUp(x, y);
        shop->HandleLButtonDown(x, y);
        shop->HandleLButtonUp(x, y);
    }
    std::vector<uint8_t> takeSent() {
        // Hands over the bytes and empties the buffer, so each call shows only what was sent since
        // the last one.
        std::vector<uint8_t> bytes = connection.sendBuffer;
        connection.sendBuffer.clear();
        return bytes;
    }
    // Runs the bill's frames until the signature is done (at most limit frames); the frames run.
    static int signAndWait(B* bill, int limit = 100) {
        // When Sign is refused, signing stays false, the loop does not run and the result is 0.
        // The limit keeps a signature that never ends from hanging the test.
        bill->Sign();
        int frames = 0;
        while (bill->signing && frames < limit) {
            bill->Update();
            ++frames;
        }
        return frames;
    }

    std::unique_ptr<GumpWorld> world;
    CClientSock connection;
    CMobile* vendor = nullptr;
    CContainerObj* stock = nullptr;
    CContainerObj* single = nullptr;
};

// Counts inside a half-open rectangle, x1 and y1 excluded, after clipping it to the bitmap, so
// callers may pass bounds that reach past the edges.
int countColour(const Bitmap16& b, uint16_t colour, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, int(b.height)); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, int(b.width)); ++x)
            if (b.pixels[size_t(y) * b.width + size_t(x)] == colour) ++n;
    return n;
}

// The leftmost and rightmost column holding the colour inside the rows (-1 when none).
std::pair<int, int> columnsOf(const Bitmap16& b, uint16_t colour, int x0, int y0, int x1, int y1) {
    int lo = -1, hi = -1;
    for (int y = std::max(y0, 0); y < std::min(y1, int(b.height)); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, int(b.width)); ++x)
            if (b.pixels[size_t(y) * b.width + size_t(x)] == colour) {
                // The scan goes row by row, so a later row can still hold a column further left;
                // -1 marks that nothing has been found yet.
                if (lo < 0 || x < lo) lo = x;
                hi = std::max(hi, x);
            }
    return {lo, hi};
}

// Packet numbers are sent high byte first. Neither reader checks the length, so a test asserts the
// packet's size before using them.
uint16_t be16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] << 8 | b[at + 1]); }
uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// ---- The order rules ----

TEST(ShopOrderSteps, TheStepGrowsWithTheRepeatCounter) {
    // The counter is raised first and then picks the step: up to 9 gives 1, from 10 gives 2, from
    // 20 gives 5 and from 50 gives 10. A counter of 9 thus becomes 10 and already steps by 2. It
    // stops at 100.
    struct Case {
        int32_t counterBefore, step, counterAfter;
    } cases[] = {
        {0, 1, 1}, {8, 1, 9}, {9, 2, 10}, {18, 2, 19}, {19, 5, 20}, {48, 5, 49}, {49, 10, 50}, {99, 10, 100},
        {100, 10, 100},
    };
    for (const Case& c : cases) {
        // NextStep changes its argument, so it gets a copy and the case keeps its starting value.
        int32_t counter = c.counterBefore;
        EXPECT_EQ(ShopOrder::NextStep(counter), c.step) << c.counterBefore;
        EXPECT_EQ(counter, c.counterAfter) << c.counterBefore;
    }
}

TEST_F(ShopGumpTest, PurchaseRulesLimitByLayerStockAndNineHundredNinetyNine) {
    ware(stock, SHIRT, SampleShop::SHIRT, 5, 8, "shirt");
    ware(stock, TORCH, SampleShop::TORCH, 5000, 3, "torch");
    ware(stock, TROUSERS, SampleShop::TROUSERS, 0, 12, "trousers");
    ware(single, CLOAK, SampleShop::CLOAK, 1, 40, "cloak");
    // One order runs through the whole table, so each case starts from the amounts the earlier
    // ones left and the rows cannot be reordered freely.
    ShopOrder order(VENDOR);
    struct Case {
        const char* what;
        uint8_t layer;
        uint32_t serial;
        int32_t change;
        bool changed;
        int32_t amount;  // on the order afterwards (0: no line)
    } cases[] = {
        {"no line, no positive change", 26, SHIRT, 0, false, 0},
        {"a new line takes the change", 26, SHIRT, 3, true, 3},
        {"stock limits a line", 26, SHIRT, 9, true, 5},
        {"at the stock nothing changes", 26, SHIRT, 1, false, 5},
        {"a new line is limited by the stock", 26, TORCH, 1500, true, 999},
        {"999 at most", 26, TORCH, 10, false, 999},
        {"down from 999", 26, TORCH, -10, true, 989},
        {"out of stock adds nothing", 26, TROUSERS, 1, false, 0},
        {"a single piece: one", 27, CLOAK, 2, true, 1},
        {"a single piece stays at one (and is drawn again)", 27, CLOAK, 1, true, 1},
        {"an item of the other layer is not found", 27, SHIRT, 1, false, 5},
        {"the line at 0 goes", 26, SHIRT, -5, true, 0},
        {"below 0 removes as well", 27, CLOAK, -10, true, 0},
    };
    for (const Case& c : cases) {
        // The result tells whether the bill needs drawing again, not strictly whether the amount
        // moved: shirts go 3 + 9 = 12, cut to the stock of 5, and a further 1 returns false, yet a
        // second cloak returns true with the amount still 1.
        EXPECT_EQ(order.ChangeBuyAmount(c.layer, c.serial, c.change), c.changed) << c.what;
        EXPECT_EQ(order.AmountOf(c.serial), c.amount) << c.what;
    }
    // Shirt and cloak ended at 0 and left the order, so the torch line is the only survivor.
    ASSERT_EQ(order.lines().size(), 1u);
    EXPECT_EQ(order.lines()[0].serial, TORCH);
}

// firstShown is an index into the lines, so removing a line at or before it can leave it pointing
// at a different line or past the end.
TEST_F(ShopGumpTest, RemovingTheFirstShownLineMovesOnOrBack) {
    stockUp();
    struct Case {
        int32_t firstShown;
        uint32_t removed;
        int32_t firstAfter;
    } cases[] = {
        {1, TROUSERS, 1},  // the next line takes its place
        {2, TORCH, 1},     // the last one: the previous
        {2, SHIRT, 1},     // a line before it: the same line stays first
        {0, TORCH, 0},     // a line after it changes nothing
        {0, SHIRT, 0},     // the next becomes first
    };
    for (const Case& c : cases) {
        ShopOrder order(VENDOR);
        // The lines stand in the order they were added: shirt 0, trousers 1, torch 2. Taking 2 off
        // again brings a line to 0 and removes it.
        for (uint32_t s : {SHIRT, TROUSERS, TORCH}) order.ChangeBuyAmount(26, s, 2);
        order.firstShown = c.firstShown;
        ASSERT_TRUE(order.ChangeBuyAmount(26, c.removed, -2));
        EXPECT_EQ(order.firstShown, c.firstAfter) << c.firstShown << " " << std::hex << c.removed;
    }
    ShopOrder one(VENDOR);
    one.ChangeBuyAmount(26, SHIRT, 1);
    one.ChangeBuyAmount(26, SHIRT, -1);
    // With no line left the index must rest at 0 and not go on to -1.
    EXPECT_EQ(one.firstShown, 0);
    EXPECT_TRUE(one.lines().empty());
}

TEST(ShopOrderSale, TheOfferLimitsALineAndAnOfferOfNoneAddsNothing) {
    // A sale keeps its offers in the order itself, with no items in the world, so this test runs
    // without the fixture. The amounts offered are 3, 0 and 2000.
    ShopOrder order(VENDOR, {{0x501, 0x0384, 0, 3, 25, "gem"}, {0x502, 0x0384, 0, 0, 9, "none left"},
                             {0x503, 0x0384, 0, 2000, 1, "sand"}});
    struct Case {
        int32_t index, change;
        bool changed;
        int32_t amount;
    } cases[] = {
        {0, 0, false, 0}, {0, 5, true, 3},  {0, 1, false, 3},   {1, 1, false, 0}, {2, 1500, true, 999},
        {2, 1, false, 999}, {3, 1, false, 0}, {-1, 1, false, 0}, {0, -3, true, 0},
    };
    // The cases share one order. Indices 3 and -1 lie outside the three offers and must be
    // refused, with an amount of 0 reported.
    for (const Case& c : cases) {
        EXPECT_EQ(order.ChangeSellAmount(c.index, c.change), c.changed) << c.index << " " << c.change;
        EXPECT_EQ(order.AmountOfOffer(c.index), c.amount) << c.index << " " << c.change;
    }
    // The gem line was taken off by the last case, which leaves 999 of sand at a price of 1.
    EXPECT_EQ(order.ComputeTotal(), 999);
}

TEST_F(ShopGumpTest, TenDoubleClicksAddOneNineTimesThenTwo) {
    stockUp();
    S* shop = openShop();
    ASSERT_EQ(shop->SelectedIndex(), 0);
    std::vector<int32_t> amounts;
    for (int i = 0; i < 10; ++i) {
        // The point lies inside the first entry's band, which begins 6 pixels below the list's
        // top.
        doubleClick(shop, S::LIST_LEFT + 60, S::LIST_TOP + 12);
        amounts.push_back(shop->order.AmountOf(SHIRT));
    }
    // The first nine clicks bring the counter to 9 and add 1 each; the tenth makes it 10 and adds
    // 2, so 9 becomes 11.
    EXPECT_EQ(amounts, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 11}));
    // A press of one of the window's buttons clears the counter.
    CGump* up = nullptr;
    // The buttons carry no name to search for, so the wanted one is found by its y of 48 among the
    // window's children.
    for (CGump* c = shop->firstChild; c; c = c->next)
        if (c->IsButtonGump() && c->y == 48) up = c;
    ASSERT_NE(up, nullptr);
    up->HandleLButtonDown(0, 0);
    up->HandleLButtonUp(0, 0);
    doubleClick(shop, S::LIST_LEFT + 60, S::LIST_TOP + 12);
    // The amount goes from 11 to 12. Had the counter kept its 10, the step would still be 2 and
    // the result 13.
    EXPECT_EQ(shop->order.AmountOf(SHIRT), 12);
    // A single click adds nothing.
    shop->HandleLButtonDown(S::LIST_LEFT + 60, S::LIST_TOP + 12);
    // This press comes straight after a double click and must not pair with its second half.
    shop->HandleLButtonUp(S::LIST_LEFT + 60, S::LIST_TOP + 12);
    EXPECT_EQ(shop->order.AmountOf(SHIRT), 12);
}

TEST_F(ShopGumpTest, HoldingPlusStepsOneTwoFiveTenAndStopsAt999) {
    // A stock of 2000 keeps the limit at 999 instead of at the goods on hand.
    stockUp(2000);
    S* shop = openShop();
    shop->ChangeBuyAmount(26, SHIRT, 1);
    B* bill = shop->bill();
    ASSERT_NE(bill, nullptr);
    auto* plus = dynamic_cast<CButtonGump*>(bill->PlusButton(SHIRT));
    ASSERT_NE(plus, nullptr);
    std::vector<int32_t> added;
    int32_t last = shop->order.AmountOf(SHIRT);
    plus->HandleLButtonDown(0, 0);
    for (int idle = 0; idle < 400; ++idle) {
        const int32_t now = shop->order.AmountOf(SHIRT);
        // An idle call need not add anything, so only real changes are recorded, and their
        // sequence shows the steps whatever the repeat delay is.
        if (now != last) added.push_back(now - last);
        last = now;
        // Each change redraws the bill. If that rebuilt the buttons, the pointer held here would
        // go stale in the middle of the press, so the test stops at once on a different one.
        ASSERT_EQ(bill->PlusButton(SHIRT), plus) << "the held button stays";
        plus->HandleMouseIdle();
    }
    plus->HandleLButtonUp(0, 0);
    // Guards the indexing below, which reaches entry 49.
    ASSERT_GE(added.size(), 60u);
    for (size_t k = 0; k < 9; ++k) EXPECT_EQ(added[k], 1) << "repeat " << k + 1;
    // From 1 the steps add 9 * 1, 10 * 2 and 30 * 5, reaching 180; tens then lead to 990, and the
    // last step is cut to 9.
    for (size_t k = 9; k < 19; ++k) EXPECT_EQ(added[k], 2) << "repeat " << k + 1;
    for (size_t k = 19; k < 49; ++k) EXPECT_EQ(added[k], 5) << "repeat " << k + 1;
    EXPECT_EQ(added[49], 10);
    EXPECT_EQ(shop->order.AmountOf(SHIRT), 999);
    // A new press starts again at 1; minus takes off the same way.
    auto* minus = dynamic_cast<CButtonGump*>(bill->MinusButton(SHIRT));
    ASSERT_NE(minus, nullptr);
    minus->HandleLButtonDown(0, 0);
    minus->HandleLButtonUp(0, 0);
    // A counter carried over from the long press would have taken off 10 and left 989.
    EXPECT_EQ(shop->order.AmountOf(SHIRT), 998);
}

// ---- Notices ----

TEST_F(ShopGumpTest, StockNoticesFollowTheLineAndTellThePlayer) {
    stockUp();
    S* shop = openShop();
    // Five shirts are ordered so that a drop of the stock to 3 has something to cut.
    shop->ChangeBuyAmount(26, SHIRT, 5);
    shop->ChangeBuyAmount(26, TROUSERS, 2);
    CItemObj* shirt = CObjectManager::FindObject(SHIRT);
    ASSERT_NE(shirt, nullptr);
    // The expected message is built from the item's own name; the check that it is not empty keeps
    // the comparison meaningful.
    const std::string name = shirt->GetName();
    ASSERT_FALSE(name.empty());

    // While the flag is set the notices pass the window by.
    shop->noUpdate = true;
    shirt->amount = 3;
    WorldLink().shopItemChanged(VENDOR, SHIRT);
    // The stock is down to 3, yet the line keeps its 5 and no message appears.
    EXPECT_EQ(shop->order.AmountOf(SHIRT), 5);
    EXPECT_TRUE(SystemBarkLines().empty());
    shop->noUpdate = false;

    // The same notice, now let through, cuts the line to what is left.
    WorldLink().shopItemChanged(VENDOR, SHIRT);
    EXPECT_EQ(shop->order.AmountOf(SHIRT), 3);
    EXPECT_EQ(shop->bill()->total, 3 * 8 + 2 * 12) << "the bill's total follows";
    ASSERT_EQ(SystemBarkLines().size(), 1u);
    EXPECT_EQ(SystemBarkLines().back().text, name + " dropped to quantity (3).");
    EXPECT_EQ(SystemBarkLines().back().hue, 0);
    EXPECT_EQ(SystemBarkLines().back().font, 0);

    // A stock above the line changes nothing and says nothing.
    shirt->amount = 40;
    // The line holds 3 and the stock 40, and the line must not grow back towards the 5 first asked
    // for.
    WorldLink().shopItemChanged(VENDOR, SHIRT);
    EXPECT_EQ(shop->order.AmountOf(SHIRT), 3);
    EXPECT_EQ(SystemBarkLines().size(), 1u);

    // The world model's own notice of an item that goes.
    CObjectManager::FindObject(TROUSERS)->Release();
    // No notice is sent by hand here: releasing the object has to reach the shop through the world
    // links.
    EXPECT_EQ(shop->order.Find(TROUSERS), -1);
    ASSERT_EQ(SystemBarkLines().size(), 2u);
    EXPECT_EQ(SystemBarkLines().back().text, "Item removed from shopping list.");
}

// ---- Drawing ----

TEST_F(ShopGumpTest, TheListDrawsEntriesSeparatorsAndAmountsInLayerOrder) {
    // Of 20 shirts 2 go on the order, so the list should show 18 left.
    ware(stock, SHIRT, SampleShop::SHIRT, 20, 8, "shirt");
    ware(stock, TROUSERS, SampleShop::TROUSERS, 10, 12, "woollen trousers");
    ware(single, CLOAK, SampleShop::CLOAK, 1, 40, "cloak");
    S* shop = openShop();
    shop->ChangeBuyAmount(26, SHIRT, 2);
    shop->DrawItemList();
    const Bitmap16* b = shop->frame(0);
    ASSERT_NE(b, nullptr);
    writeReviewPng555("shop_list.png", b->data(), b->width, b->height, b->width);

    const std::vector<S::Entry> list = shop->Entries();
    // The later lines index up to entry 2, so a wrong count has to stop the test here.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2].serial, CLOAK) << "layer 26 first, then 27";
    const int32_t h0 = shop->EntryHeight(list[0]), h1 = shop->EntryHeight(list[1]);
    EXPECT_EQ(h0, 44) << "a short picture and one line: 44";
    EXPECT_EQ(shop->EntryHeight(list[2]), 50) << "the cloak is taller";
    // Entries start 8 pixels below the list's top, and each takes its own height plus 18 for the
    // separator. With a first height of 44 the second one starts at LIST_TOP + 70.
    const int32_t top0 = S::LIST_TOP + 8, top1 = top0 + h0 + 18, top2 = top1 + h1 + 18;
    const int32_t textLeft = S::LIST_LEFT + 50;

    // The selected entry in hue 33, the others in 543.
    EXPECT_GT(countColour(*b, SELECTED_COLOUR, textLeft, top0, textLeft + 100, top0 + 20), 20);
    // A count of 0 rules out the entry being drawn in both hues, one over the other.
    EXPECT_EQ(countColour(*b, OTHER_COLOUR, textLeft, top0, textLeft + 100, top0 + 20), 0);
    EXPECT_GT(countColour(*b, OTHER_COLOUR, textLeft, top1, textLeft + 100, top1 + 20), 20);
    // The long name wraps at 100 pixels: a second line, and nothing past the wrap.
    int w = 0, lineHeight = 0, baseline = 0;
    // "Aq" has a tall letter and one that goes below the baseline, so its height serves as the
    // line height.
    FontManager::CalcInfo(S::FONT, "Aq", &w, &lineHeight, &baseline);
    ASSERT_GT(lineHeight, 0);
    EXPECT_GT(countColour(*b, OTHER_COLOUR, textLeft, top1 + 2 + lineHeight, textLeft + 100, top1 + 2 + 2 * lineHeight),
              10);
    // The area searched stops 30 pixels short of the right edge, because the amount stands there
    // in the same hue.
    EXPECT_EQ(countColour(*b, OTHER_COLOUR, textLeft + 101, top1, S::LIST_RIGHT - 30, top1 + 3 * lineHeight), 0);

    // The amount left ("18" for the shirt), right-aligned at the inner right edge.
    const auto [lo, hi] = columnsOf(*b, SELECTED_COLOUR, S::LIST_RIGHT - 30, top0 + h0 - 29, S::LIST_RIGHT,
                                    top0 + h0 - 29 + lineHeight);
    ASSERT_GE(lo, 0);
    EXPECT_LE(hi, S::LIST_RIGHT - 3);
    // The right edge is checked with some slack, since a glyph may end in a blank column.
    EXPECT_GE(hi, S::LIST_RIGHT - 5);
    FontManager::CalcInfo(S::FONT, "18", &w, &lineHeight, &baseline);
    EXPECT_NEAR(hi - lo + 1, w, 2);

    // Separators between the entries, at the list's left edge.
    const uint16_t bar = b->pixels[size_t(top0 + h0 + SampleShop::SEPARATOR_HEIGHT / 2) * b->width + S::LIST_LEFT + 20];
    // The probe is in the middle row of the separator, 20 pixels in, and compares with the colour
    // the sample art is filled with.
    EXPECT_EQ(bar, uint16_t(12 << 10 | 8 << 5 | 4));
    // The cloak's picture (layer 27) below the others.
    const uint16_t cloakRed = uint16_t(20 << 10 | 4 << 5 | 4);
    // The two checks below would prove nothing about cutting if the cloak began under the visible
    // part of the list.
    ASSERT_LT(top2, S::LIST_BOTTOM - 20) << "the cloak starts on view";
    EXPECT_GT(countColour(*b, cloakRed, S::LIST_LEFT, top2, S::LIST_LEFT + 50, top2 + 50), 40);
    EXPECT_EQ(countColour(*b, cloakRed, S::LIST_LEFT, S::LIST_BOTTOM - 2, S::LIST_LEFT + 50, b->height), 0)
        << "cut at the list's inner bottom";
    EXPECT_EQ(countColour(*b, cloakRed, S::LIST_LEFT, 0, S::LIST_LEFT + 50, top2), 0);
}

TEST_F(ShopGumpTest, TheBillDrawsLinesTotalAndTheWholePurse) {
    stockUp();
    S* shop = openShop();
    shop->ChangeBuyAmount(26, SHIRT, 2);
    shop->ChangeBuyAmount(26, TROUSERS, 1);
    // 70000 does not fit into 16 bits, so a purse narrowed anywhere on its way would show a
    // different number.
    shop->gold = 70000;
    // Setting the field alone draws nothing, so the bill is asked to redraw.
    shop->RedrawBill();
    B* bill = shop->bill();
    ASSERT_NE(bill, nullptr);
    // Two shirts at 8 and one pair of trousers at 12 make 28.
    EXPECT_EQ(bill->total, 28);
    const Bitmap16* b = bill->frame(0);
    ASSERT_NE(b, nullptr);
    writeReviewPng555("shop_bill.png", b->data(), b->width, b->height, b->width);
    const int32_t line0 = B::LIST_TOP + 2, line1 = line0 + B::LINE_PITCH;
    // Each line takes two text rows of 13 pixels: the first is probed at the left edge, the second
    // 30 pixels further in.
    for (int32_t y : {line0, line1}) {
        EXPECT_GT(countColour(*b, OTHER_COLOUR, B::LIST_LEFT + 2, y, B::LIST_LEFT + 20, y + 13), 5) << y;
        EXPECT_GT(countColour(*b, OTHER_COLOUR, B::LIST_LEFT + 32, y + 13, B::LIST_LEFT + 150, y + 26), 20) << y;
    }
    // Below the second line the list must stay empty, so no line is drawn twice or at a wrong
    // pitch.
    EXPECT_EQ(countColour(*b, OTHER_COLOUR, B::LIST_LEFT, line1 + B::LINE_PITCH, B::LIST_RIGHT, B::LIST_BOTTOM), 0);
    // The total at 70 and the purse at 188, in hue 902, the purse's five digits whole.
    int w = 0, h = 0, baseline = 0;
    EXPECT_GT(countColour(*b, TOTAL_COLOUR, 70, 171, 100, 190), 5);
    const auto [lo, hi] = columnsOf(*b, TOTAL_COLOUR, 180, 171, b->width, 190);
    FontManager::CalcInfo(B::FONT, "70000", &w, &h, &baseline);
    EXPECT_EQ(lo, 188 + 0) << "drawn from 188";
    EXPECT_NEAR(hi - lo + 1, w, 2);
    // Each line on view has its plus and minus, at the line's y.
    ASSERT_NE(bill->PlusButton(SHIRT), nullptr);
    // The buttons sit 10 pixels below the list's top plus one pitch for each line before theirs;
    // trousers are the second line.
    EXPECT_EQ(bill->PlusButton(TROUSERS)->y, B::LIST_TOP + 10 + B::LINE_PITCH);
    EXPECT_EQ(bill->MinusButton(TROUSERS)->x, B::LIST_RIGHT - 22);
}

TEST_F(ShopGumpTest, TheSignatureGrowsSixColumnsAFrameThenTheOrderGoes) {
    stockUp();
    S* shop = openShop();
    shop->ChangeBuyAmount(26, SHIRT, 2);
    B* bill = shop->bill();
    int w = 0, h = 0, baseline = 0;
    FontManager::CalcInfo(B::SIGNATURE_FONT, "Aldric", &w, &h, &baseline);
    // The signature is as wide as the name plus 2, cut at the room the bill has for it.
    const int32_t full = std::min(w + 2, B::SIGNATURE_MOST);
    bill->Sign();
    int frames = 0;
    while (bill->signing && frames < 100) {
        bill->Update();
        ++frames;
        const auto [lo, hi] = columnsOf(*bill->frame(0), TOTAL_COLOUR, B::SIGNATURE_X, B::SIGNATURE_Y,
                                        B::SIGNATURE_X + B::SIGNATURE_MOST, B::SIGNATURE_Y + h);
        // After n frames at most 6 * n columns may show, so the last one lies at 6 * n - 1 or
        // before. A frame with no ink gives -1 and passes, which is why the first frame is also
        // checked for ink.
        EXPECT_LT(hi - B::SIGNATURE_X, 6 * frames) << frames;
        if (frames == 1) {
            EXPECT_GE(lo, 0);
        }
    }
    // Adding 5 rounds the division up: a width of 50 needs 9 frames, the last showing only 2 new
    // columns.
    EXPECT_EQ(frames, (full + 5) / 6);
    writeReviewPng555("shop_signed.png", bill->frame(0)->data(), bill->frame(0)->width, bill->frame(0)->height,
                      bill->frame(0)->width);
    EXPECT_FALSE(takeSent().empty()) << "the order went when the name was complete";

    // An empty name signs as "NoName".
    std::snprintf(CApp::name, sizeof CApp::name, "%s", "");
    // The order just sent leaves the shop waiting for the server, and Sign would do nothing until
    // this lifts it.
    shop->Refresh();
    signAndWait(bill);
    // The replacement is stored in the global name, not just drawn.
    EXPECT_STREQ(CApp::name, "NoName");
}

// ---- Hitting and scrolling ----

TEST_F(ShopGumpTest, PressesHitEntriesOfMixedHeightsAcrossTheLayers) {
    stockUp();
    S* shop = openShop();
    const std::vector<S::Entry> list = shop->Entries();
    ASSERT_EQ(list.size(), 4u);
    std::vector<int32_t> bandTop{S::LIST_TOP + 6};
    // A band is the entry's height plus 18, the same pitch as the drawing, but it begins at
    // LIST_TOP + 6, two pixels above the picture. The bands touch, so no press between two entries
    // is lost.
    for (const S::Entry& e : list) bandTop.push_back(bandTop.back() + shop->EntryHeight(e) + 18);
    struct Case {
        int32_t y;
        int32_t index;  // -1: no entry is hit and the selection stays
    } cases[] = {
        {S::LIST_TOP + 5, -1},     {bandTop[0], 0},         {bandTop[1] - 1, 0}, {bandTop[1], 1},
        {bandTop[2] + 30, 2},      {S::LIST_BOTTOM, 2},     {S::LIST_BOTTOM + 1, -1},
    };
    for (const Case& c : cases) {
        // Starting from entry 0 makes a miss read as 0. A hit on entry 0 reads the same, and
        // entryPressed tells the two apart.
        shop->selected = list[0];
        shop->HandleLButtonDown(S::LIST_LEFT + 10, c.y);
        shop->HandleLButtonUp(S::LIST_LEFT + 10, c.y);
        // Without this the next case's press could count as the second half of a double click and
        // change the order.
        shop->clickState = 0;
        EXPECT_EQ(shop->SelectedIndex(), c.index < 0 ? 0 : c.index) << c.y;
        EXPECT_EQ(shop->entryPressed, c.index >= 0) << c.y;
    }
    // Outside the list's columns nothing is hit.
    shop->HandleLButtonDown(S::LIST_LEFT - 1, bandTop[1]);
    EXPECT_FALSE(shop->entryPressed);
    shop->HandleLButtonUp(S::LIST_LEFT - 1, bandTop[1]);

    // Scrolling walks over the layer boundary and stops at the last entry; the thumb follows.
    auto* thumb = dynamic_cast<CThumbGump*>(shop->thumb.get());
    // Asserted because the thumb's limits and position are read directly below.
    ASSERT_NE(thumb, nullptr);
    std::vector<int32_t> firsts, thumbs;
    for (int i = 0; i < 5; ++i) {
        shop->ScrollDown();
        firsts.push_back(shop->FirstShownIndex());
        thumbs.push_back(thumb->y);
    }
    // Four entries make 3 the last index, where further scrolling has to stay.
    EXPECT_EQ(firsts, (std::vector<int32_t>{1, 2, 3, 3, 3}));
    EXPECT_EQ(shop->firstShown.layer, ShopLayer::SINGLE);
    // The thumb moves a quarter of its travel for each entry: with 100 rows the offsets would be
    // 25, 50 and 75.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(thumbs[i], thumb->minY + int32_t(i + 1) * (thumb->maxY - thumb->minY + 1) / 4) << i;
    shop->ScrollUp();
    EXPECT_EQ(shop->FirstShownIndex(), 2);
    EXPECT_EQ(shop->firstShown.layer, ShopLayer::STOCK);
    // A press now counts from the first shown entry.
    shop->HandleLButtonDown(S::LIST_LEFT + 10, S::LIST_TOP + 6);
    shop->HandleLButtonUp(S::LIST_LEFT + 10, S::LIST_TOP + 6);
    EXPECT_EQ(shop->SelectedIndex(), 2);
    // Entry 2 now heads the list, so the next band starts after its height and not after the
    // heights of the entries scrolled away.
    const int32_t next = S::LIST_TOP + 6 + shop->EntryHeight(list[2]) + 18;
    shop->HandleLButtonDown(S::LIST_LEFT + 10, next);
    shop->HandleLButtonUp(S::LIST_LEFT + 10, next);
    EXPECT_EQ(shop->SelectedIndex(), 3) << "the band after the last layer-26 item is the first layer-27 one";
    EXPECT_EQ(shop->selected.layer, ShopLayer::SINGLE);

    // The thumb's place picks the entry at position x n / range.
    struct Scroll {
        int32_t position, range, index;
    } scrolls[] = {{0, 100, 0}, {24, 100, 0}, {25, 100, 1}, {50, 100, 2}, {99, 100, 3}, {100, 100, 3}, {7, 0, 3}};
    // With four entries, 24 * 4 / 100 is 0 and 25 * 4 / 100 is 1; position 100 would give 4 and is
    // held at 3. A range of 0 cannot be divided by, and index 3, both the previous place and the
    // last entry, must remain.
    for (const Scroll& s : scrolls) {
        shop->HandleScroll(s.position, s.range, thumb);
        EXPECT_EQ(shop->FirstShownIndex(), s.index) << s.position << "/" << s.range;
    }
}

TEST_F(ShopGumpTest, AVendorWithoutItsSingleContainerListsTheStock) {
    ware(stock, SHIRT, SampleShop::SHIRT, 20, 8, "shirt");
    // The container leaves the world before it is deleted, and the pointer is cleared because the
    // fixture object lives on.
    single->RemoveFromWorld();
    delete single;
    single = nullptr;
    S* shop = openShop();
    ASSERT_EQ(shop->Entries().size(), 1u);
    shop->ScrollDown();
    // The search for a next entry meets a missing layer here, so it must end at the only entry
    // there is.
    EXPECT_EQ(shop->FirstShownIndex(), 0);
    doubleClick(shop, S::LIST_LEFT + 60, S::LIST_TOP + 12);
    EXPECT_EQ(shop->order.AmountOf(SHIRT), 1);
}

// ---- Orders ----

TEST_F(ShopGumpTest, APurchaseSendsItsLinesOnceUntilTheServerAnswers) {
    stockUp();
    S* shop = openShop();
    // One line from each layer, so the packet shows that every line carries its own layer.
    shop->ChangeBuyAmount(26, SHIRT, 2);
    shop->ChangeBuyAmount(27, CLOAK, 1);
    B* bill = shop->bill();
    signAndWait(bill);
    const std::vector<uint8_t> sent = takeSent();
    // Eight bytes of header and seven for each line, which are the layer, a four-byte serial and a
    // two-byte amount: 22 in all.
    ASSERT_EQ(sent.size(), 8u + 2 * 7);
    EXPECT_EQ(sent[0], 0x3B);
    EXPECT_EQ(be16(sent, 1), sent.size());
    EXPECT_EQ(be32(sent, 3), VENDOR);
    EXPECT_EQ(sent[7], 2);
    EXPECT_EQ(sent[8], 26);
    EXPECT_EQ(be32(sent, 9), SHIRT);
    EXPECT_EQ(be16(sent, 13), 2);
    EXPECT_EQ(sent[15], 27);
    EXPECT_EQ(be32(sent, 16), CLOAK);
    EXPECT_EQ(be16(sent, 20), 1);
    // Sending sets the flag that also holds back the stock notices, so the lines stay as ordered
    // while the server works.
    EXPECT_TRUE(shop->noUpdate);

    // Until the answer: the pen, the amounts and Clear do nothing.
    signAndWait(bill);
    // Sign refused to start, so no frames ran and nothing could be sent.
    EXPECT_FALSE(bill->signing);
    EXPECT_TRUE(takeSent().empty()) << "one order at a time";
    // The direct call is refused as well, so the block is not merely in the mouse handling.
    shop->ChangeBuyAmount(26, SHIRT, 1);
    doubleClick(shop, S::LIST_LEFT + 60, S::LIST_TOP + 12);
    bill->ClearOrder();
    EXPECT_EQ(shop->order.AmountOf(SHIRT), 2);
    EXPECT_EQ(shop->order.lines().size(), 2u);

    // The server's refresh lets the player order again.
    shop->Refresh();
    signAndWait(bill);
    // The order kept its lines, so the same two go out again in a packet of equal size.
    EXPECT_EQ(takeSent().size(), sent.size());
}

TEST_F(ShopGumpTest, ASaleSendsTheSerialAndAmountOfEachLine) {
    // Sale offers come as plain records of serial, graphic, hue, amount, price and name, so no
    // items are created for them.
    S* shop = openSale({{0x40000801, SampleShop::GEM, 0, 5, 25, "gem"}, {0x40000802, SampleShop::GEM, 0x21, 1, 9, "pearl"}});
    EXPECT_EQ(shop->artId, S::SALE_ART);
    EXPECT_EQ(shop->bill()->artId, B::SALE_ART);
    doubleClick(shop, S::LIST_LEFT + 60, S::LIST_TOP + 12);
    doubleClick(shop, S::LIST_LEFT + 60, S::LIST_TOP + 12);
    // Sale lines are addressed by the offer's index, where purchases use layer and serial.
    shop->ChangeSellAmount(1, 1);
    EXPECT_EQ(shop->bill()->total, 2 * 25 + 9);
    signAndWait(shop->bill());
    const std::vector<uint8_t> sent = takeSent();
    // Nine bytes of header, ending in a two-byte count of lines, and six for each line, which has
    // no layer: 21 in all.
    ASSERT_EQ(sent.size(), 9u + 2 * 6);
    EXPECT_EQ(sent[0], 0x9F);
    EXPECT_EQ(be16(sent, 1), sent.size());
    EXPECT_EQ(be32(sent, 3), VENDOR);
    EXPECT_EQ(be16(sent, 7), 2);
    EXPECT_EQ(be32(sent, 9), 0x40000801u);
    EXPECT_EQ(be16(sent, 13), 2);
    EXPECT_EQ(be32(sent, 15), 0x40000802u);
    EXPECT_EQ(be16(sent, 19), 1);
}

// The expected sum is 6436008491058, far past 32 bits. The price 0xFFFFFFFF must also be read as
// unsigned, since as a signed number it would count as -1.
TEST_F(ShopGumpTest, TheTotalIsSummedInSixtyFourBits) {
    ware(stock, SHIRT, SampleShop::SHIRT, 5000, 0xFFFFFFFFu, "crown");
    ware(stock, TORCH, SampleShop::TORCH, 5000, 0x7FFFFFFFu, "sceptre");
    S* shop = openShop();
    shop->ChangeBuyAmount(26, SHIRT, 999);
    shop->ChangeBuyAmount(26, TORCH, 999);
    const int64_t expected = int64_t(999) * 0xFFFFFFFFll + int64_t(999) * 0x7FFFFFFFll;
    EXPECT_EQ(shop->order.ComputeTotal(), expected);
    EXPECT_EQ(shop->bill()->total, expected);
    EXPECT_GT(shop->bill()->total, 0);
}

TEST_F(ShopGumpTest, AGoodThatWentWhileTheFlagWasSetIsLeftOutThenItsLineGoes) {
    stockUp();
    S* shop = openShop();
    shop->ChangeBuyAmount(26, SHIRT, 2);
    shop->ChangeBuyAmount(26, TROUSERS, 1);
    // Puts the window into the state it has after an order, in which notices are ignored.
    shop->noUpdate = true;
    CObjectManager::FindObject(TROUSERS)->Release();
    EXPECT_EQ(shop->order.lines().size(), 2u) << "the notice passed the window by";
    // The price went with the item, so the orphaned line adds nothing and only two shirts at 8
    // count.
    EXPECT_EQ(shop->order.ComputeTotal(), 16);
    shop->RedrawBill();
    EXPECT_EQ(shop->bill()->PlusButton(TROUSERS), nullptr) << "left out of the drawing";
    const Bitmap16* b = shop->bill()->frame(0);
    // Searches from where the second line would start, so neither text nor a gap filler may appear
    // there.
    EXPECT_EQ(countColour(*b, OTHER_COLOUR, B::LIST_LEFT, B::LIST_TOP + 2 + B::LINE_PITCH, B::LIST_RIGHT,
                          B::LIST_BOTTOM),
              0);
    // Called directly, without the signature. It sends although the flag is set, so it is Sign
    // that holds back a second order.
    shop->SendOrder();
    const std::vector<uint8_t> sent = takeSent();
    ASSERT_EQ(sent.size(), 8u + 7) << "left out of the order";
    EXPECT_EQ(be32(sent, 9), SHIRT);
    // The refresh catches up on the missed notice by dropping lines whose item no longer exists.
    shop->Refresh();
    EXPECT_EQ(shop->order.Find(TROUSERS), -1);
    EXPECT_EQ(shop->order.lines().size(), 1u);
}

// ---- Closing ----

TEST_F(ShopGumpTest, ARightClickOnEitherWindowClosesBothAndFreesTheGoods) {
    for (bool onBill : {false, true}) {
        // The second round creates the same serials again, which relies on the first round having
        // freed them.
        stockUp();
        S* shop = openShop();
        B* bill = shop->bill();
        ASSERT_NE(bill, nullptr);
        EXPECT_EQ(bill->x, shop->x + S::BILL_DX);
        EXPECT_EQ(bill->y, shop->y + S::BILL_DY);
        // The vendor remembers its window by id, and closing has to set that back to 0.
        EXPECT_EQ(vendor->window, shop->id());
        shop->ChangeBuyAmount(26, SHIRT, 2);
        if (onBill) bill->HandleRButtonUp(5, 5);
        else shop->HandleRButtonUp(5, 5);
        // Closed windows are retired and not freed at once, so both pointers can still be read
        // until FreeRetired at the end of the round.
        EXPECT_FALSE(shop->IsOpen()) << onBill;
        EXPECT_FALSE(bill->IsOpen()) << onBill;
        EXPECT_EQ(vendor->window, 0u);
        // The containers stay on the vendor; only the goods inside them are freed.
        EXPECT_EQ(stock->contents.count, 0);
        EXPECT_EQ(single->contents.count, 0);
        EXPECT_EQ(CObjectManager::FindObject(SHIRT), nullptr);
        CGumpManager::FreeRetired();
    }
}

TEST_F(ShopGumpTest, TheBillDragsTheShopAlong) {
    stockUp();
    S* shop = openShop();
    B* bill = shop->bill();
    bill->HandleLButtonDown(10, 10);
    // The drag from (10, 10) to (40, 30) moves the bill by 30 and 20, and the shop, opened at (0,
    // 0), must keep its fixed offset from it.
    bill->HandleMouseDrag(40, 30);
    bill->HandleLButtonUp(40, 30);
    EXPECT_EQ(bill->x, S::BILL_DX + 30);
    EXPECT_EQ(shop->x, bill->x - S::BILL_DX);
    EXPECT_EQ(shop->y, bill->y - S::BILL_DY);
    // A press on the shop's border (not an entry) drags it with the bill.
    shop->HandleLButtonDown(5, 5);
    // Here the shop leads and the bill follows, so the offset is checked from the other side.
    shop->HandleMouseDrag(15, 25);
    shop->HandleLButtonUp(15, 25);
    EXPECT_EQ(bill->x, shop->x + S::BILL_DX);
    EXPECT_EQ(bill->y, shop->y + S::BILL_DY);
}

}  // namespace
