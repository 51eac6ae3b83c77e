// The play shard's vendor on its own: what "buy" and "sell" send, and how orders are checked,
// logged and answered.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "PlayDesktop.h"
#include "PlayShop.h"
#include "support/SampleShop.h"
#include "support/SampleStart.h"

namespace {

namespace Shop = kvtest::SampleShop;
using shard::Bytes;
using shard::PacketWriter;

// Reads four bytes with the highest first and checks no bounds, so at + 3 must lie inside b. The
// first byte is widened before the shift because an int could not hold a set top bit moved up by
// 24.
uint32_t be32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}
uint16_t be16(const Bytes& b, size_t at) { return uint16_t(b[at] << 8 | b[at + 1]); }

// An unknown name yields the first ware rather than an error, so names must match the sample table
// exactly.
const kvtest::SampleWare& ware(const char* name) {
    for (const kvtest::SampleWare& w : kvtest::sampleWares())
        if (std::string(w.name) == name) return w;
    return kvtest::sampleWares().front();
}

class PlayShopTest : public ::testing::Test {
protected:
    // Both callbacks reach into sent and logged, which are constructed after shop, so they may run
    // only once the whole fixture exists.
    shard::PlayShop shop{1, "Aldric", [this](const Bytes& b) {
                             sent.push_back(b);
                             return true;
                         },
                         [this](const std::string& l) { logged.push_back(l); }};
    std::vector<Bytes> sent;
    std::vector<std::string> logged;

    std::vector<unsigned> ids() const {
        std::vector<unsigned> out;
        for (const Bytes& b : sent) out.push_back(b[0]);
        return out;
    }
    // Each line takes seven bytes: layer, serial, then amount. An empty list still gives a
    // complete packet that carries only the vendor and the flag byte.
    static Bytes order(std::vector<std::tuple<uint8_t, uint32_t, uint16_t>> lines) {
        PacketWriter w(0x3B);
        w.u32(Shop::VENDOR).u8(2);
        for (auto [layer, serial, amount] : lines) w.u8(layer).u32(serial).u16(amount);
        return w.finish();
    }
    // The gold of the last status sent.
    uint32_t lastGold() const {
        // Searching from the end lets the newest status win. The skipped lengths add up to 58, so
        // the gold is read from bytes 58 to 61.
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if ((*it)[0] == 0x11) return be32(*it, 3 + 4 + 30 + 2 + 2 + 2 + 1 + 2 * 7);
        // Zero also means that no status was sent.
        return 0;
    }
};

TEST_F(PlayShopTest, BuyNearTheVendorOpensHisShopWithTheGoodsAndTheirPrices) {
    shop.spoke(u"buy", 60, 60);
    EXPECT_TRUE(sent.empty()) << "too far from him";
    // The refused call must not use up the first-time sending, so the pack's goods are still
    // expected here.
    shop.spoke(u"buy", kvtest::SampleStart::X, kvtest::SampleStart::Y);
    // The pack's goods (the first time), the status, contents and prices of both containers, the
    // window.
    ASSERT_EQ(ids(), (std::vector<unsigned>{0x25, 0x11, 0x3C, 0x74, 0x3C, 0x74, 0x24}));
    EXPECT_EQ(lastGold(), Shop::START_GOLD);
    // This and prices refer into sent, so they are valid only until the clear below.
    const Bytes& stock = sent[2];
    ASSERT_EQ(be16(stock, 3), 3) << "three goods in stock";
    EXPECT_EQ(be32(stock, 5), ware("shirt").serial);
    // Entries start at byte 5 and take 19 bytes each. This reads the third entry's container, at 5
    // + 38 + 13 = 56.
    EXPECT_EQ(be32(stock, 5 + 19 * 2 + 13), Shop::STOCK_CONTAINER);
    const Bytes& prices = sent[3];
    EXPECT_EQ(be32(prices, 3), Shop::STOCK_CONTAINER);
    EXPECT_EQ(prices[7], 3);
    EXPECT_EQ(be32(prices, 8), 8u);
    // Five letters and the closing zero, which the comparison below includes.
    EXPECT_EQ(prices[12], 6);
    EXPECT_EQ(std::string(prices.begin() + 13, prices.begin() + 19), std::string("shirt", 6));
    EXPECT_EQ(be16(sent[4], 3), 1) << "the single cloak";
    EXPECT_EQ(be32(sent[5], 3), Shop::SINGLE_CONTAINER);
    EXPECT_EQ(be32(sent[6], 1), Shop::VENDOR);
    EXPECT_EQ(be16(sent[6], 5), 48);
    sent.clear();
    shop.spoke(u"buy", kvtest::SampleStart::X, kvtest::SampleStart::Y);
    EXPECT_EQ(ids().front(), 0x11u) << "the pack goes once";
}

TEST_F(PlayShopTest, AnOrderIsCheckedLoggedAndAnswered) {
    const kvtest::SampleWare& shirt = ware("shirt");
    const kvtest::SampleWare& cloak = ware("cloak");
    // An order needs no spoken "buy" first. Two shirts at 8 each cost 16.
    shop.handle(order({{26, shirt.serial, 2}}));
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], "bought 2 shirt for 16 gold");
    EXPECT_EQ(ids(), (std::vector<unsigned>{0x25, 0x11, 0x3B}));
    EXPECT_EQ(be32(sent[0], 14), shard::playBackpackSerial(1)) << "into the player's backpack";
    EXPECT_EQ(be16(sent[0], 8), 2);
    EXPECT_EQ(lastGold(), Shop::START_GOLD - 16);
    EXPECT_EQ(sent[2][7], 0) << "the windows close";

    struct Refused {
        const char* why;
        Bytes packet;
    } refused[] = {
        {"more than the stock", order({{26, shirt.serial, uint16_t(shirt.amount - 1)}})},
        {"a second cloak", order({{27, cloak.serial, 2}})},
        {"the wrong layer", order({{26, cloak.serial, 1}})},
        {"more than the gold", order({{26, ware("torch").serial, 50}, {26, ware("trousers").serial, 10}, {27, cloak.serial, 1}})},
        {"no lines", order({})},
    };
    // The accepted order took two shirts, so amount - 1 is one more than what is left. Whatever
    // the reason, the refusal has the same text.
    for (const Refused& r : refused) {
        sent.clear();
        shop.handle(r.packet);
        ASSERT_EQ(ids(), (std::vector<unsigned>{0x1C, 0x3B})) << r.why;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent[0].data()) + 44), "You cannot pay for that.") << r.why;
        EXPECT_EQ(sent[1][7], 1) << r.why << ": the windows are refreshed";
    }
    // No refused order may take any gold, even when some of its lines could be filled.
    EXPECT_EQ(shop.gold(), Shop::START_GOLD - 16);
}

TEST_F(PlayShopTest, SellOffersThePacksGoodsAndASaleAddsTheGold) {
    shop.spoke(u"sell", kvtest::SampleStart::X, kvtest::SampleStart::Y);
    ASSERT_EQ(ids(), (std::vector<unsigned>{0x25, 0x9E}));
    const Bytes& offer = sent[1];
    const kvtest::SampleWare& gem = kvtest::samplePackGoods().front();
    EXPECT_EQ(be32(offer, 3), Shop::VENDOR);
    EXPECT_EQ(be16(offer, 7), 1);
    EXPECT_EQ(be32(offer, 9), gem.serial);
    EXPECT_EQ(be16(offer, 17), gem.amount);
    EXPECT_EQ(be16(offer, 19), gem.price);
    sent.clear();
    // Sale lines carry no layer byte, but a count precedes them.
    shop.handle(PacketWriter(0x9F).u32(Shop::VENDOR).u16(1).u32(gem.serial).u16(2).finish());
    ASSERT_EQ(logged.back(), "sold 2 gem for " + std::to_string(2 * gem.price) + " gold");
    EXPECT_EQ(ids(), (std::vector<unsigned>{0x11, 0x3B}));
    EXPECT_EQ(lastGold(), Shop::START_GOLD + 2 * gem.price);
    EXPECT_EQ(sent[1][7], 0);
    // What was sold is no longer offered in full.
    sent.clear();
    shop.spoke(u"sell", kvtest::SampleStart::X, kvtest::SampleStart::Y);
    ASSERT_EQ(ids(), (std::vector<unsigned>{0x9E}));
    // The sample table keeps its full amount, so the reduced number must come from the shop's own
    // count.
    EXPECT_EQ(be16(sent[0], 17), gem.amount - 2);
}

}  // namespace
