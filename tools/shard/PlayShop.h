// The play shard's vendor: Brannoc the smith wears his two goods containers (layers 26 and 27,
// entries of his 0x78). A line with "buy" said within 6 cells of him sends the player's status
// with the session's gold (0x11), the contents of both containers (0x3C each), their prices and
// names (0x74 each) and opens his shop (0x24, gump 48). An order (0x3B) is checked against the
// stock and the gold: accepted, it is logged, the goods go into the player's pack (0x25), stock
// and gold follow (0x11) and the windows close (0x3B flag 0); refused, Brannoc says "You cannot
// pay for that." and the windows are refreshed (0x3B flag 1). "sell" offers the goods of the
// player's pack (0x9E); the sale (0x9F) is logged, the gold grows and the windows close. The
// pack (0x2E, layer 21) and the goods in it go to the client with the first "buy" or "sell".
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "support/ShardCodec.h"

namespace shard {

class PlayShop {
public:
    using Send = std::function<bool(const Bytes&)>;
    using Log = std::function<void(const std::string&)>;

    PlayShop(uint32_t player, std::string name, Send send, Log log);
    // Adds the worn goods containers of a creature to its 0x78 (only Brannoc has them).
    static void addWornContainers(uint32_t creature, PacketWriter& incoming);
    // After the player at (x, y) said the text.
    void spoke(const std::u16string& text, int x, int y);
    // The packets this handles: the orders 0x3B and 0x9F.
    static bool takes(unsigned id) { return id == 0x3B || id == 0x9F; }
    void handle(const Bytes& packet);
    uint32_t gold() const { return m_gold; }

private:
    // The player's pack and what it holds, once a session.
    bool sendPack();
    void openShop();
    void offerPack();
    void buy(const Bytes& p);
    void sell(const Bytes& p);
    bool sendStatus();
    bool sendClose(uint8_t flag);
    void say(const char* text);
    void logf(const char* format, ...) __attribute__((format(printf, 2, 3)));

    uint32_t m_player;
    std::string m_name;
    bool m_packSent = false;
    Send m_send;
    Log m_log;
    uint32_t m_gold;
    // What is left of each good and of the pack's goods, by serial.
    std::map<uint32_t, uint32_t> m_stock, m_pack;
    // The serial the next good bought into the pack takes.
    uint32_t m_nextSerial;
};

}  // namespace shard
