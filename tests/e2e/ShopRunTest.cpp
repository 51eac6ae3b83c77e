// The real kvclient on the sample installation and the headless back end against kvshard --play:
// "buy" said by Brannoc opens his shop with its bill; two double clicks on the shirt and the
// pen sign and send the order, which the shard logs, and the windows close; a second "buy"
// shows the lower gold; "sell" offers the gems of the player's pack, and its pen sends the sale.
#include <gtest/gtest.h>

#include <string>

#include "support/ClientInstall.h"
#include "support/PlayRun.h"
#include "support/SampleShop.h"
#include "support/TempDir.h"

namespace {

uint16_t rgb(int r, int g, int b) { return uint16_t(r << 10 | g << 5 | b); }
// The windows' rim and parchment face, and the wares' pictures, as the sample art draws them.
const uint16_t RIM = rgb(10, 6, 3);
const uint16_t FACE = rgb(26, 23, 17);
const uint16_t WELL = rgb(23, 20, 14);
const uint16_t SHIRT = rgb(26, 26, 28);
const uint16_t TROUSERS = rgb(8, 10, 18);
const uint16_t GEM = rgb(4, 12, 26);

// The purchase window opens at (150, 5), the sale window at (100, 0); each bill 170 right and
// 214 below its shop.
constexpr int BUY_X = 150, BUY_Y = 5, SELL_X = 100, SELL_Y = 0;
constexpr int BILL_DX = 170, BILL_DY = 214;
// The first entry of a list, the pen of a bill, and the purse on a purchase bill (window
// coordinates).
constexpr int ENTRY_X = 30 + 60, ENTRY_Y = 58 + 12;
constexpr int PEN_X = 44, PEN_Y = 207;
constexpr int PURSE_X = 188, PURSE_Y = 171;

std::string xy(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
std::string point(int x, int y) { return xy(x, y) + "\n"; }

int count(const kvtest::SavedFrame& f, uint16_t colour, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1 && y < f.height; ++y)
        for (int x = x0; x < x1 && x < f.width; ++x)
            if (f.at(x, y) == colour) ++n;
    return n;
}

// The pixels of a region that are neither the face nor the list's well: its text.
std::string textPixels(const kvtest::SavedFrame& f, int x0, int y0, int x1, int y1) {
    std::string out;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) out += f.at(x, y) == FACE || f.at(x, y) == WELL ? '.' : '#';
    return out;
}

TEST(ShopRunTest, BuyAndSellThroughBrannocsWindows) {
    kvtest::IsolatedProcess iso;
    const std::string hd = iso.file("hd");
    ASSERT_TRUE(kvtest::WritePlayInstall(hd));
    kvtest::PlayShardProcess shard;
    const std::string accounts = std::string(KV_SOURCE_DIR) + "/tools/shard/accounts.txt";
    ASSERT_TRUE(shard.start(KV_SHARD_BINARY, hd, accounts, iso.file(""))) << shard.problem();

    const int billX = BUY_X + BILL_DX, billY = BUY_Y + BILL_DY;
    std::string run = kvtest::PlayLogInSteps(true) + "click left " +
                      point(kvtest::PlayPoint::NEXT_X, kvtest::PlayPoint::NEXT_Y) +
                      "wait-title 15000 Aldric (\nwait 1000\n";
    // "buy": the shop and its bill.
    run += "char buy\nkey Enter\n";
    run += "wait-pixel 5000 " + xy(BUY_X + 1, BUY_Y + 1) + " " + std::to_string(RIM) + "\nwait 300\nsave-frame shop.ppm\n";
    // Two double clicks on the shirt, then the pen.
    run += "double-click left " + point(BUY_X + ENTRY_X, BUY_Y + ENTRY_Y) + "wait 700\n";
    run += "double-click left " + point(BUY_X + ENTRY_X, BUY_Y + ENTRY_Y) + "wait 700\nsave-frame chosen.ppm\n";
    run += "click left " + point(billX + PEN_X, billY + PEN_Y) + "wait 300\nsave-frame signing.ppm\nwait 3000\n";
    run += "save-frame bought.ppm\n";
    // A second "buy": the purse is lighter.
    run += "char buy\nkey Enter\n";
    run += "wait-pixel 5000 " + xy(BUY_X + 1, BUY_Y + 1) + " " + std::to_string(RIM) + "\nwait 300\nsave-frame again.ppm\n";
    // "sell": the gems, one entry; a double click and the pen.
    run += "char sell\nkey Enter\n";
    run += "wait-pixel 5000 " + xy(SELL_X + 1, SELL_Y + 1) + " " + std::to_string(RIM) + "\nwait 300\nsave-frame sell.ppm\n";
    run += "double-click left " + point(SELL_X + ENTRY_X, SELL_Y + ENTRY_Y) + "wait 700\n";
    run += "click left " + point(SELL_X + BILL_DX + PEN_X, SELL_Y + BILL_DY + PEN_Y) + "wait 3000\nsave-frame sold.ppm\n";
    run += "close\n";
    ASSERT_TRUE(kvtest::writeFile(iso.file("run.txt"), run));
    EXPECT_EQ(kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("run.txt")), 0);

    kvtest::SavedFrame shop, chosen, bought, again, sell, sold;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("shop.ppm"), shop, "shop_run_shop.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("chosen.ppm"), chosen, "shop_run_chosen.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("bought.ppm"), bought, "shop_run_bought.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("again.ppm"), again, "shop_run_again.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("sell.ppm"), sell, "shop_run_sell.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("sold.ppm"), sold, "shop_run_sold.png"));
    kvtest::SavedFrame signing;
    kvtest::ReadSavedFrame(iso.file("signing.ppm"), signing, "shop_run_signing.png");

    // The shop lists the wares: the shirt first, the trousers below it; the bill below right.
    EXPECT_GT(count(shop, SHIRT, BUY_X + 30, BUY_Y + 58, BUY_X + 80, BUY_Y + 58 + 62), 100);
    EXPECT_GT(count(shop, TROUSERS, BUY_X + 30, BUY_Y + 58 + 62, BUY_X + 80, BUY_Y + 58 + 124), 100);
    EXPECT_EQ(count(shop, SHIRT, BUY_X + 30, BUY_Y + 58 + 62, BUY_X + 80, BUY_Y + 58 + 124), 0);
    EXPECT_EQ(shop.at(billX + 10, billY + 10), FACE);
    EXPECT_EQ(shop.at(billX + 1, billY + 1), RIM);
    // The chosen shirts stand on the bill: its line area holds text now.
    const std::string emptyBill = textPixels(shop, billX + 34, billY + 68, billX + 120, billY + 94);
    EXPECT_EQ(emptyBill.find('#'), std::string::npos) << "nothing is on the bill yet";
    EXPECT_NE(textPixels(chosen, billX + 34, billY + 68, billX + 120, billY + 94).find('#'), std::string::npos);
    // After the signature the order went and the windows closed.
    EXPECT_NE(bought.at(BUY_X + 10, BUY_Y + 10), FACE);
    EXPECT_NE(bought.at(billX + 10, billY + 10), FACE);
    // The second shop's purse differs from the first's (300 then 284).
    EXPECT_NE(textPixels(again, billX + PURSE_X, billY + PURSE_Y, billX + PURSE_X + 40, billY + PURSE_Y + 14),
              textPixels(shop, billX + PURSE_X, billY + PURSE_Y, billX + PURSE_X + 40, billY + PURSE_Y + 14));
    // The sale window: one entry, the gems; it goes after the sale.
    EXPECT_GT(count(sell, GEM, SELL_X + 30, SELL_Y + 58, SELL_X + 80, SELL_Y + 58 + 62), 40);
    EXPECT_EQ(count(sell, GEM, SELL_X + 30, SELL_Y + 58 + 62, SELL_X + 80, SELL_Y + 236), 0);
    EXPECT_NE(sold.at(SELL_X + 10, SELL_Y + 10), FACE);

    ASSERT_TRUE(shard.waitForLog("session 1: ends", 5000)) << shard.log();
    const std::string log = shard.log();
    EXPECT_NE(log.find("session 1: bought 2 shirt for 16 gold"), std::string::npos) << log;
    EXPECT_NE(log.find("session 1: sold 1 gem for 25 gold"), std::string::npos) << log;
    EXPECT_EQ(log.find("cannot pay"), std::string::npos) << log;
}

}  // namespace
