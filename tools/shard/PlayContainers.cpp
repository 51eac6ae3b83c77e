/*
 * Keeps one table of the items in the world, with the place of each, and answers a client's use,
 * pick-up, drop and trade packets from it. EnterPlayContainers fills the table and must run first,
 * since HandlePlayContainerRequest turns away a player other than the one it stored. A move takes
 * two packets: pickUp marks the item as held, then dropItem checks the serial against that mark
 * and changes the item's record. A drop on Mirela goes on to openTrade, after which tradeRequest
 * and endTrade finish the exchange. The state is one static object, so a new entry replaces the
 * session before it.
 */
#include "PlayContainers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "PlayDesktop.h"
#include "PlayPopups.h"
#include "app/ByteOrder.h"
#include "support/SampleContainers.h"
#include "support/SampleObjects.h"
#include "support/SampleShop.h"
#include "support/SampleSpellbook.h"
#include "support/SampleWorld.h"

namespace shard {

namespace {

namespace SC = kvtest::SampleContainers;
namespace SB = kvtest::SampleSpellbook;

constexpr uint16_t BAG_GUMP = SC::BAG_GUMP, BOX_GUMP = SC::BOX_GUMP;
// The target serial of a drop that means the ground instead of a container, an item or Mirela.
constexpr uint32_t GROUND = 0xFFFFFFFFu;
constexpr int DROP_RANGE = 3;
// A drop coordinate of this value means that no place was given; dropItem puts INTO_X or INTO_Y in
// its stead.
constexpr uint16_t INTO = 0xFFFF;
// Where an item dropped "into" a container (no place given) lands.
constexpr uint16_t INTO_X = 50, INTO_Y = 70;

// What the shard knows of an item: its look and where it is (a container's serial, or the
// ground when container is 0).
struct Item {
    uint16_t graphic = 0;
    uint16_t amount = 1;
    // Decides how x and y are read: world cells when this is 0, points inside the container's
    // window otherwise.
    uint32_t container = 0;
    uint16_t x = 0, y = 0;
    int8_t z = 0;
};

struct State {
    uint32_t player = 0;
    std::map<uint32_t, Item> items;
    // Serial of the item on the cursor, 0 for none. The item keeps its record in items while held,
    // with its old container and place, so a refused drop has nothing to restore there.
    uint32_t held = 0;
    Item heldFrom;
    // The trade: the item the player offers (0 none) and whether it is open.
    bool trading = false;
    // Set by openTrade or by a drop into the player's trade container, and cleared when the item
    // is picked up again or the trade ends.
    uint32_t offered = 0;
};

State& state() {
    static State s;
    return s;
}

std::string hex(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", unsigned(v));
    return text;
}

// Containers are known by serial alone and have no flag in their records, so a new one must be
// added here before items can be dropped into it.
bool isContainer(uint32_t serial) {
    const State& s = state();
    return serial == SC::START_PACK || serial == SC::BOX_SERIAL || serial == playBackpackSerial(s.player) ||
           serial == SC::OWN_TRADE_CONTAINER;
}

Bytes containerItem(uint32_t serial, const Item& i) {
    PacketWriter w(0x25);
    w.u32(serial).u16(i.graphic).u8(0).u16(i.amount).u16(i.x).u16(i.y).u32(i.container).u16(0);
    return w.finish();
}

// The top bit of the serial tells the client that an amount follows the graphic. A pile 0x40000501
// of 25 goes out as 0xC0000501, graphic, 25; a single item goes out with its plain serial and no
// amount. Both tests on the amount must agree, or the client reads the later fields at the wrong
// place.
Bytes groundItem(uint32_t serial, const Item& i) {
    PacketWriter w(0x1A);
    w.u32(i.amount != 1 ? serial | 0x80000000u : serial).u16(i.graphic);
    if (i.amount != 1) w.u16(i.amount);
    w.u16(i.x).u16(i.y).u8(uint8_t(i.z));
    return w.finish();
}

Bytes refusal(uint8_t reason) { return PacketWriter(0x27).u8(reason).finish(); }

// The meaning of a and b depends on the action: the two trade containers when the window opens
// (0), the two tick boxes on an update (2), and zeros at the end (1). A name is sent with its
// closing zero after a flag byte of 1; a null name sends just the flag 0.
Bytes tradePacket(uint8_t action, uint32_t serial, uint32_t a, uint32_t b, const char* name) {
    PacketWriter w(0x6F);
    w.u8(action).u32(serial).u32(a).u32(b).u8(name ? 1 : 0);
    if (name) w.raw(name, std::strlen(name) + 1);
    return w.finish();
}

// The item count stands before the entries in 0x3C, so the table is walked twice, first to count
// and then to write. Both walks must use the same test. The window goes out before its contents,
// and an empty container gets the window alone.
bool openContainer(uint32_t serial, uint16_t gump, const PlayReply& reply) {
    const State& s = state();
    PacketWriter contents(0x3C);
    uint16_t count = 0;
    for (const auto& [itemSerial, i] : s.items)
        if (i.container == serial) ++count;
    contents.u16(count);
    for (const auto& [itemSerial, i] : s.items)
        if (i.container == serial)
            contents.u32(itemSerial).u16(i.graphic).u8(0).u16(i.amount).u16(i.x).u16(i.y).u32(serial).u16(0);
    reply.log("the container " + hex(serial) + " opens with " + std::to_string(count) + " items");
    if (!reply.send(PacketWriter(0x24).u32(serial).u16(gump).finish())) return false;
    return count == 0 || reply.send(contents.finish());
}

// False for other serials leaves the request unanswered here. The player's backpack is one of
// these, though isContainer accepts it for drops: HandlePlayDesktopRequest opens it.
bool useRequest(uint32_t serial, const PlayReply& reply) {
    if (serial == SC::START_PACK) return openContainer(serial, BAG_GUMP, reply);
    if (serial == SC::BOX_SERIAL) return openContainer(serial, BOX_GUMP, reply);
    return false;
}

bool pickUp(uint32_t serial, uint16_t amount, const PlayReply& reply) {
    State& s = state();
    auto it = s.items.find(serial);
    // One item can be held at a time. A refusal changes nothing, so an item already held stays
    // held.
    if (it == s.items.end() || s.held) {
        reply.log("pick up (0x07) of " + hex(serial) + " refused: " + (s.held ? "one item is held" : "not known"));
        return reply.send(refusal(0));
    }
    char line[64];
    std::snprintf(line, sizeof line, "pick up (0x07) 0x%08X amount %u", unsigned(serial), unsigned(amount));
    reply.log(line);
    s.held = serial;
    s.heldFrom = it->second;
    // Taking the offered item back out of the trade withdraws the offer, but the trade itself
    // stays open.
    if (serial == s.offered) s.offered = 0;
    return true;
}

// Moves the held item into the player's side and shows the trade. The record and the trade flags
// are set before the first packet goes out. The sends are joined by &&, so the first failure stops
// the rest. Their order matters: the drag ends, both containers appear, then the offered item, the
// window that names the containers, and last her apple.
bool openTrade(uint32_t serial, const PlayReply& reply) {
    State& s = state();
    Item& item = s.items[serial];
    const Item own{SC::TRADE_CONTAINER, 1, 0, 0, 0, 0};
    Item theirs = own;
    item.container = SC::OWN_TRADE_CONTAINER;
    item.x = 30;
    item.y = 20;
    s.offered = serial;
    s.trading = true;
    // Her apple is sent but not put in the table yet; endTrade adds it when the exchange happens.
    Item apple{SC::APPLE, 1, SC::PARTNER_TRADE_CONTAINER, 30, 20, 0};
    reply.log("a trade with Mirela opens, " + hex(serial) + " offered");
    PacketWriter mine(0x25);
    mine.u32(SC::OWN_TRADE_CONTAINER).u16(SC::TRADE_CONTAINER).u8(0).u16(1).u16(0).u16(0).u32(s.player).u16(0);
    PacketWriter hers(0x25);
    hers.u32(SC::PARTNER_TRADE_CONTAINER).u16(SC::TRADE_CONTAINER).u8(0).u16(1).u16(0).u16(0).u32(PLAY_MIRELA).u16(0);
    (void)theirs;
    return reply.send(PacketWriter(0x29).finish()) && reply.send(mine.finish()) && reply.send(hers.finish()) &&
           reply.send(containerItem(serial, item)) &&
           reply.send(tradePacket(0, PLAY_MIRELA, SC::OWN_TRADE_CONTAINER, SC::PARTNER_TRADE_CONTAINER, "Mirela")) &&
           reply.send(containerItem(SC::PARTNER_APPLE, apple));
}

// Reads a 14-byte drop: serial at 1, x at 5, y at 7, z at 9 and target at 10. The caller has
// checked the length. The target is tried as ground, then Mirela, then a container or a like
// stack, and what is left is refused.
bool dropItem(const Bytes& p, int px, int py, const PlayReply& reply) {
    State& s = state();
    const uint32_t serial = ByteOrder::readBE32(p.data() + 1);
    const uint16_t x = ByteOrder::readBE16(p.data() + 5), y = ByteOrder::readBE16(p.data() + 7);
    const int8_t z = int8_t(p[9]);
    const uint32_t target = ByteOrder::readBE32(p.data() + 10);
    // A serial that differs from the held one is refused without clearing held, so the real held
    // item can still be dropped.
    if (serial != s.held) {
        reply.log("drop (0x08) of " + hex(serial) + " refused: it is not held");
        return reply.send(refusal(5));
    }
    Item& item = s.items[serial];
    if (target == GROUND) {
        // The range is taken on each axis by itself. With the player at 100,100 a drop at 103,97
        // is accepted and one at 104,100 is refused.
        if (std::abs(int(x) - px) > DROP_RANGE || std::abs(int(y) - py) > DROP_RANGE) {
            reply.log("drop (0x08) of " + hex(serial) + " at " + std::to_string(x) + "," + std::to_string(y) +
                      " refused: too far");
            // The refusal ends the hold, while the item's record still names the place it was
            // taken from.
            s.held = 0;
            return reply.send(refusal(1));
        }
        s.held = 0;
        item.container = 0;
        item.x = x;
        item.y = y;
        item.z = z;
        reply.log("drop (0x08) of " + hex(serial) + " on the ground at " + std::to_string(x) + "," +
                  std::to_string(y) + "," + std::to_string(z));
        return reply.send(groundItem(serial, item)) && reply.send(PacketWriter(0x29).finish());
    }
    // While a trade is open, another drop on her skips this branch and goes on to the tests below.
    if (target == PLAY_MIRELA && !s.trading) {
        s.held = 0;
        return openTrade(serial, reply);
    }
    // The count comes before the lookup because items[target] would add an empty record for an
    // unknown serial. Stacks join when their graphics are equal.
    if (isContainer(target) || (s.items.count(target) && s.items[target].graphic == item.graphic)) {
        s.held = 0;
        if (!isContainer(target)) {
            // Onto a stack: the two become one.
            Item& stack = s.items[target];
            stack.amount = uint16_t(stack.amount + item.amount);
            // The amounts must be added before this, as item refers to the record erased here and
            // cannot be used afterwards. 10 coins dropped on 25 leave the target with 35; the
            // client is told to delete the dropped serial and gets the target again with its new
            // amount.
            s.items.erase(serial);
            reply.log("drop (0x08) of " + hex(serial) + " onto the stack " + hex(target));
            return reply.send(PacketWriter(0x1D).u32(serial).finish()) &&
                   reply.send(stack.container ? containerItem(target, stack) : groundItem(target, stack)) &&
                   reply.send(PacketWriter(0x29).finish());
        }
        item.container = target;
        // Each axis is replaced by itself, so x 0xFFFF with y 30 lands at 50,30.
        item.x = x == INTO ? INTO_X : x;
        item.y = y == INTO ? INTO_Y : y;
        if (target == SC::OWN_TRADE_CONTAINER) s.offered = serial;
        reply.log("drop (0x08) of " + hex(serial) + " into " + hex(target));
        return reply.send(containerItem(serial, item)) && reply.send(PacketWriter(0x29).finish());
    }
    reply.log("drop (0x08) of " + hex(serial) + " on " + hex(target) + " refused");
    s.held = 0;
    return reply.send(refusal(5));
}

// Closes the window first, then settles the items. An exchange erases the offered item and puts
// the apple in the backpack, even when nothing was offered. A cancel moves the offered item to the
// backpack at 50,70, wherever it came from before.
bool endTrade(bool exchanged, const PlayReply& reply) {
    State& s = state();
    s.trading = false;
    const uint32_t backpack = playBackpackSerial(s.player);
    if (!reply.send(tradePacket(1, SC::OWN_TRADE_CONTAINER, 0, 0, nullptr))) return false;
    if (exchanged) {
        const Item apple{SC::APPLE, 1, backpack, INTO_X, INTO_Y, 0};
        if (s.offered) s.items.erase(s.offered);
        s.items[SC::PARTNER_APPLE] = apple;
        reply.log("the trade ends: " + hex(s.offered) + " for Mirela's apple " + hex(SC::PARTNER_APPLE));
        s.offered = 0;
        return reply.send(containerItem(SC::PARTNER_APPLE, apple));
    }
    reply.log("the trade is cancelled" + (s.offered ? ", " + hex(s.offered) + " given back" : std::string()));
    if (!s.offered) return true;
    Item& item = s.items[s.offered];
    item.container = backpack;
    item.x = INTO_X;
    item.y = INTO_Y;
    // The serial is kept aside because offered is cleared before the last packet is built.
    const uint32_t back = s.offered;
    s.offered = 0;
    return reply.send(containerItem(back, item));
}

bool tradeRequest(const Bytes& p, const PlayReply& reply) {
    if (p.size() < 16) return false;
    const uint8_t action = p[3];
    const uint32_t serial = ByteOrder::readBE32(p.data() + 4);
    const uint32_t value = ByteOrder::readBE32(p.data() + 8);
    State& s = state();
    // Such a request is logged and counts as answered, so a late packet for a closed trade has no
    // effect.
    if (!s.trading || serial != SC::OWN_TRADE_CONTAINER) {
        reply.log("trade (0x6F) action " + std::to_string(action) + " of " + hex(serial) + " without a trade");
        return true;
    }
    if (action == 2) {
        reply.log("trade (0x6F) the player's box " + std::string(value ? "ticked" : "cleared") + ", Mirela's ticked");
        if (!reply.send(tradePacket(2, SC::OWN_TRADE_CONTAINER, value ? 1 : 0, 1, nullptr))) return false;
        // Mirela's box is always sent as ticked, so the player's tick alone completes the trade
        // right after the echo. A value of 0 just clears the player's box.
        return value == 0 || endTrade(true, reply);
    }
    if (action == 1) return endTrade(false, reply);
    reply.log("trade (0x6F) action " + std::to_string(action) + " ignored");
    return true;
}

}  // namespace

void EnterPlayContainers(uint32_t playerSerial) {
    State& s = state();
    // Clears the held item and any open trade along with the table. The player's serial must be
    // set after this, or the reset would wipe it.
    s = State{};
    s.player = playerSerial;
    for (const kvtest::SampleContent& c : kvtest::sampleStartPackContents())
        s.items[c.serial] = Item{c.graphic, c.amount, c.container, c.x, c.y, 0};
    for (const kvtest::SampleContent& c : kvtest::sampleBoxContents())
        s.items[c.serial] = Item{c.graphic, c.amount, c.container, c.x, c.y, 0};
    // The player's backpack: the coins, the gems, the spellbook and the scroll (PlayDesktop.h
    // sends them on its use).
    const uint32_t backpack = playBackpackSerial(playerSerial);
    s.items[playCoinsSerial(playerSerial)] = Item{kvtest::SampleObjects::COIN_PILE, PLAY_COINS, backpack, 40, 50, 0};
    s.items[SC::GEMS_SERIAL] = Item{kvtest::SampleShop::GEM, SC::GEM_COUNT, backpack, PLAY_GEMS_X, PLAY_GEMS_Y, 0};
    s.items[SB::BOOK_SERIAL] = Item{SB::BOOK_GRAPHIC, 1, backpack, SB::BOOK_X, SB::BOOK_Y, 0};
    s.items[SB::SCROLL_SERIAL] = Item{SB::SCROLL_GRAPHIC, 1, backpack, SB::SCROLL_X, SB::SCROLL_Y, 0};
    // The world's things lie on the ground.
    for (const kvtest::SampleItem& i : kvtest::sampleItems())
        s.items[i.serial] = Item{i.graphic, i.amount, 0, uint16_t(i.x), uint16_t(i.y), int8_t(i.z)};
}

void TakePlayItem(uint32_t serial) {
    State& s = state();
    s.items.erase(serial);
    if (s.held == serial) s.held = 0;
}

// The exact lengths guard the fixed offsets read by the handlers. A use request passes on its
// handler's result, while the other three kinds return true even when they were refused or a send
// failed.
bool HandlePlayContainerRequest(const Bytes& p, uint32_t playerSerial, int x, int y, const PlayReply& reply) {
    if (p.empty() || state().player != playerSerial) return false;
    switch (p[0]) {
    case 0x06:
        if (p.size() != 5) return false;
        return useRequest(ByteOrder::readBE32(p.data() + 1), reply);
    case 0x07:
        if (p.size() != 7) return false;
        pickUp(ByteOrder::readBE32(p.data() + 1), ByteOrder::readBE16(p.data() + 5), reply);
        return true;
    case 0x08:
        if (p.size() != 14) return false;
        dropItem(p, x, y, reply);
        return true;
    case 0x6F: tradeRequest(p, reply); return true;
    default: return false;
    }
}

}  // namespace shard
