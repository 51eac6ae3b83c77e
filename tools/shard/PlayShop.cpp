/*
 * Runs the vendor's shop for one session: spoken words open it, and the client's 0x3B and 0x9F
 * packets settle a purchase or a sale. The sample tables give names, prices and starting amounts,
 * while m_stock, m_pack and m_gold hold what changes, keyed by serial where there are several.
 * spoke() leads to openShop() or offerPack(), and both send the pack's goods first if the client
 * has not had them. buy() and sell() then work on the orders, and end a settled trade with a fresh
 * status and a close packet.
 */
#include "PlayShop.h"

#include "PlayDesktop.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/ByteOrder.h"
#include "support/SampleShop.h"
#include "support/SampleWorld.h"

namespace shard {

namespace {

using kvtest::SampleWare;
namespace Shop = kvtest::SampleShop;

constexpr uint16_t VENDOR_BODY = 400;
constexpr uint16_t SPEECH_HUE = 0x03B2;
constexpr uint16_t SPEECH_FONT = 3;
constexpr size_t NAME_FIELD = 30;

const SampleWare* findWare(uint32_t serial) {
    for (const SampleWare& w : kvtest::sampleWares())
        if (w.serial == serial) return &w;
    return nullptr;
}

const SampleWare* findPackGood(uint32_t serial) {
    for (const SampleWare& w : kvtest::samplePackGoods())
        if (w.serial == serial) return &w;
    return nullptr;
}

const char* vendorName() {
    for (const kvtest::SampleCreature& c : kvtest::sampleCreatures())
        if (c.serial == Shop::VENDOR) return c.name;
    return "";
}

// Distance in cells with diagonal steps counted as one: 3 across and 5 down is 5. A world without
// the vendor gives about a million.
int vendorDistance(int x, int y) {
    for (const kvtest::SampleCreature& c : kvtest::sampleCreatures())
        if (c.serial == Shop::VENDOR) return std::max(std::abs(c.x - x), std::abs(c.y - y));
    return 1 << 20;
}

// A container record of 0x25 and 0x3C: serial, graphic, frame, amount, x, y, container, hue.
void containerRecord(PacketWriter& w, uint32_t serial, uint16_t graphic, uint16_t amount, uint16_t x, uint16_t y,
                     uint32_t container) {
    // One record is 19 bytes; the frame and the hue are always 0 here.
    w.u32(serial).u16(graphic).u8(0).u16(amount).u16(x).u16(y).u32(container).u16(0);
}

// "2 shirt, 1 cloak": the lines of an order as the log tells them.
void appendLine(std::string& text, uint32_t amount, const char* name) {
    if (!text.empty()) text += ", ";
    text += std::to_string(amount) + " " + name;
}

}  // namespace

PlayShop::PlayShop(uint32_t player, std::string name, Send send, Log log)
    : m_player(player), m_name(std::move(name)), m_send(std::move(send)), m_log(std::move(log)), m_gold(Shop::START_GOLD),
      m_nextSerial(Shop::BOUGHT_SERIALS) {
    // The amounts are copied so that trading changes only this session; the sample tables stay as
    // they are.
    for (const SampleWare& w : kvtest::sampleWares()) m_stock[w.serial] = w.amount;
    for (const SampleWare& w : kvtest::samplePackGoods()) m_pack[w.serial] = w.amount;
}

// The text is cut to the buffer, so a long order may lose its end in the log.
void PlayShop::logf(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    m_log(text);
}

// Adds the two shop containers as things the vendor wears, for other creatures nothing. openShop()
// later fills these same serials, so the client must have got them with the vendor.
void PlayShop::addWornContainers(uint32_t creature, PacketWriter& incoming) {
    if (creature != Shop::VENDOR) return;
    incoming.u32(Shop::STOCK_CONTAINER).u16(Shop::CONTAINER_GRAPHIC).u8(Shop::STOCK_LAYER);
    incoming.u32(Shop::SINGLE_CONTAINER).u16(Shop::CONTAINER_GRAPHIC).u8(Shop::SINGLE_LAYER);
}

bool PlayShop::sendPack() {
    if (m_packSent) return true;
    // Set before the sending, so the goods go out at most once a session and a failed send is not
    // tried again.
    m_packSent = true;
    // The player wears the backpack since the entry (PlayDesktop.h): what it holds for the shop.
    uint16_t x = 20;
    // The goods are laid out in a row, at x 20, 40, 60 and so on.
    for (const SampleWare& g : kvtest::samplePackGoods()) {
        PacketWriter w(0x25);
        containerRecord(w, g.serial, g.graphic, uint16_t(m_pack[g.serial]), x, 40, playBackpackSerial(m_player));
        x = uint16_t(x + 20);
        if (!m_send(w.finish())) return false;
    }
    return true;
}

// Sends the gold as it stands now, so it has to follow every change of m_gold for the client to
// show the right sum. The other figures are fixed.
bool PlayShop::sendStatus() {
    // 0x11 with the extended part: sex, the three attributes, the pools, the gold, armour, weight.
    PacketWriter w(0x11);
    w.u32(m_player).ascii(m_name, NAME_FIELD).u16(50).u16(50).u8(0).u8(1);
    w.u8(0).u16(50).u16(40).u16(30).u16(40).u16(40).u16(30).u16(30).u32(m_gold).u16(2).u16(40);
    return m_send(w.finish());
}

// buy() passes 1 when it refuses an order; a settled purchase or sale passes 0.
bool PlayShop::sendClose(uint8_t flag) { return m_send(PacketWriter(0x3B).u32(Shop::VENDOR).u8(flag).finish()); }

void PlayShop::say(const char* text) {
    PacketWriter w(0x1C);
    w.u32(Shop::VENDOR).u16(VENDOR_BODY).u8(0).u16(SPEECH_HUE).u16(SPEECH_FONT).ascii(vendorName(), NAME_FIELD);
    w.raw(text, std::strlen(text) + 1);
    m_send(w.finish());
}

// Takes only the exact lower-case words. Standing at exactly SHOP_RANGE still counts as near
// enough.
void PlayShop::spoke(const std::u16string& text, int x, int y) {
    const bool buying = text == u"buy", selling = text == u"sell";
    if (!buying && !selling) return;
    if (vendorDistance(x, y) > Shop::SHOP_RANGE) {
        logf("\"%s\" was said too far from the vendor", buying ? "buy" : "sell");
        return;
    }
    if (buying) openShop();
    else offerPack();
}

void PlayShop::openShop() {
    logf("the vendor opens his shop");
    if (!sendPack() || !sendStatus()) return;
    // For each container the contents go before the prices, and the vendor's 0x24 follows when
    // both containers are filled. The price list has no serials: its lines belong to the contents
    // by position alone.
    for (uint32_t container : {Shop::STOCK_CONTAINER, Shop::SINGLE_CONTAINER}) {
        const uint8_t layer = container == Shop::STOCK_CONTAINER ? Shop::STOCK_LAYER : Shop::SINGLE_LAYER;
        PacketWriter contents(0x3C), prices(0x74);
        uint16_t count = 0;
        // The count is written ahead of the records, so this condition must pick exactly the wares
        // that the loop below sends.
        for (const SampleWare& w : kvtest::sampleWares())
            if (w.layer == layer && m_stock[w.serial] > 0) ++count;
        contents.u16(count);
        prices.u32(container).u8(uint8_t(count));
        // The goods lie in list order: ascending x in a shop container.
        uint16_t x = 0;
        // One loop writes both packets, which keeps their lines in step. Sold-out wares are left
        // out and use up no x, so the positions run 0, 1, 2 without gaps.
        for (const SampleWare& w : kvtest::sampleWares()) {
            if (w.layer != layer || m_stock[w.serial] == 0) continue;
            containerRecord(contents, w.serial, w.graphic, uint16_t(m_stock[w.serial]), x++, 0, container);
            // The name's length includes its closing zero, unlike in the sell offer.
            const size_t n = std::strlen(w.name) + 1;
            prices.u32(w.price).u8(uint8_t(n)).raw(w.name, n);
        }
        if (!m_send(contents.finish()) || !m_send(prices.finish())) return;
    }
    m_send(PacketWriter(0x24).u32(Shop::VENDOR).u16(48).finish());
}

void PlayShop::offerPack() {
    PacketWriter w(0x9E);
    uint16_t count = 0;
    // Goods already sold out of the pack are not counted; with none left no offer is sent at all.
    for (const SampleWare& g : kvtest::samplePackGoods())
        if (m_pack[g.serial] > 0) ++count;
    if (count == 0) {
        logf("the pack holds nothing the vendor buys");
        return;
    }
    logf("the vendor asks what the player sells");
    if (!sendPack()) return;
    w.u32(Shop::VENDOR).u16(count);
    for (const SampleWare& g : kvtest::samplePackGoods()) {
        if (m_pack[g.serial] == 0) continue;
        // Here the length is that of the name alone, and no closing zero is sent.
        const size_t n = std::strlen(g.name);
        w.u32(g.serial).u16(g.graphic).u16(0).u16(uint16_t(m_pack[g.serial])).u16(uint16_t(g.price));
        w.u16(uint16_t(n)).raw(g.name, n);
    }
    m_send(w.finish());
}

// Reads the id without a size check and takes whatever is not 0x3B for a sale, so the caller must
// pass only these two packets, never an empty one.
void PlayShop::handle(const Bytes& p) {
    if (p[0] == 0x3B) buy(p);
    else sell(p);
}

void PlayShop::buy(const Bytes& p) {
    // 0x3B: length, vendor, flag, then layer, serial and amount a line.
    if (p.size() < 8 || ByteOrder::readBE32(p.data() + 3) != Shop::VENDOR) {
        logf("an order of %zu bytes names no vendor", p.size());
        return;
    }
    struct Line {
        const SampleWare* ware;
        uint32_t amount;
    };
    std::vector<Line> lines;
    uint64_t cost = 0;
    // The lines must fill the rest of the packet exactly: 22 bytes are the 8 of the head and two
    // lines of 7, while 23 bytes refuse the order.
    bool valid = (p.size() - 8) % 7 == 0;
    for (size_t at = 8; valid && at + 7 <= p.size(); at += 7) {
        const SampleWare* ware = findWare(ByteOrder::readBE32(p.data() + at + 1));
        const uint32_t amount = ByteOrder::readBE16(p.data() + at + 5);
        valid = ware && ware->layer == p[at] && amount > 0 && amount <= m_stock[ware->serial];
        if (valid) {
            lines.push_back({ware, amount});
            // The product is taken in 64 bits: 65535 pieces at 70000 gold cost 4587450000, which
            // would wrap in 32.
            cost += uint64_t(amount) * ware->price;
        }
    }
    // An order is taken whole or not at all. The loop above only collects lines, so nothing has to
    // be undone when one bad line refuses it. An order that costs exactly the gold at hand passes.
    if (!valid || lines.empty() || cost > m_gold) {
        logf("an order for %llu gold was refused", (unsigned long long)cost);
        say("You cannot pay for that.");
        sendClose(1);
        return;
    }
    std::string bought;
    uint16_t x = 40;
    for (const Line& l : lines) {
        appendLine(bought, l.amount, l.ware->name);
        m_stock[l.ware->serial] -= l.amount;
        PacketWriter w(0x25);
        // Every line becomes a new item in the backpack under the next unused serial. Bought goods
        // are not entered in m_pack, so the vendor never offers to buy them back.
        containerRecord(w, m_nextSerial++, l.ware->graphic, uint16_t(l.amount), x, 60, playBackpackSerial(m_player));
        x = uint16_t(x + 20);
        m_send(w.finish());
    }
    // The test against m_gold above keeps this from going below zero.
    m_gold -= uint32_t(cost);
    logf("bought %s for %llu gold", bought.c_str(), (unsigned long long)cost);
    sendStatus();
    sendClose(0);
}

void PlayShop::sell(const Bytes& p) {
    // 0x9F: length, vendor, line count, then serial and amount a line.
    if (p.size() < 9 || ByteOrder::readBE32(p.data() + 3) != Shop::VENDOR) {
        logf("a sale of %zu bytes names no vendor", p.size());
        return;
    }
    const size_t count = ByteOrder::readBE16(p.data() + 7);
    // Once the size fits the count exactly, the loop can read each line without further checks:
    // two lines need 9 + 12 = 21 bytes.
    if (p.size() != 9 + count * 6) {
        logf("a sale of %zu lines does not fit its %zu bytes", count, p.size());
        return;
    }
    std::string sold;
    uint64_t paid = 0;
    for (size_t i = 0; i < count; ++i) {
        const size_t at = 9 + i * 6;
        const SampleWare* good = findPackGood(ByteOrder::readBE32(p.data() + at));
        const uint32_t amount = ByteOrder::readBE16(p.data() + at + 4);
        // A line that does not fit is passed over and the others are still paid, unlike in buy(),
        // where it refuses the whole order.
        if (!good || amount == 0 || amount > m_pack[good->serial]) continue;
        // Taken off at once, so a good named twice is checked against what is left: with 5 in the
        // pack, lines of 3 and 3 sell only the first.
        m_pack[good->serial] -= amount;
        paid += uint64_t(amount) * good->price;
        appendLine(sold, amount, good->name);
    }
    m_gold += uint32_t(paid);
    // A sale in which no line counted still ends normally, with nothing paid, a status and the
    // close packet.
    logf("sold %s for %llu gold", sold.empty() ? "nothing" : sold.c_str(), (unsigned long long)paid);
    sendStatus();
    sendClose(0);
}

}  // namespace shard
