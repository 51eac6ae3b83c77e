// The play shard's walk keys and party, for one session in the world.
//
// Walk keys: five fresh keys (0xBF 1) when the player enters the world, and a new one (0xBF 2)
// after each walk request; a request whose key was never issued, or was used before, is
// logged. Party: "/add" (6/1 naming nobody) gets a target cursor, and a target reply naming a
// townsfolk makes a party of the player and that townsfolk, who greets it ("Well met!"); a
// removal (6/2) answers with the removed serial and the rest, the player's own serial ending
// the party; the player's party message (6/4) is echoed; the spoken "invite" brings an
// invitation from Old Tamsin, whose acceptance (6/8) makes a party of Tamsin and the player.
// The decline (6/9), the loot flag (6/6) and status requests (0x34) are logged.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/ShardCodec.h"

namespace shard {

class PartyPlay {
public:
    using Send = std::function<bool(const Bytes&)>;
    using Log = std::function<void(const std::string&)>;

    PartyPlay(uint32_t player, Send send, Log log);
    // The player entered the world: its five walk keys.
    bool entered();
    // After the answer to a walk request 0x02: its key checked, a new one sent.
    void walked(const Bytes& request);
    // After the player said the text.
    void spoke(const std::u16string& text);
    // The packets this handles: 0xBF, 0x6C and 0x34.
    static bool takes(unsigned id) { return id == 0xBF || id == 0x6C || id == 0x34; }
    void handle(const Bytes& packet);

private:
    void party(const Bytes& p);
    void targetReply(const Bytes& p);
    void sendKey(uint16_t sub, int count);
    // 6/1 with the members, leader first; 6/2 with the removed serial and the rest.
    bool sendMembers();
    bool sendRemoval(uint32_t removed);
    bool sendMessage(uint32_t sender, const std::u16string& text);
    void logf(const char* format, ...) __attribute__((format(printf, 2, 3)));

    uint32_t m_player;
    Send m_send;
    Log m_log;
    std::set<uint32_t> m_issued, m_used;
    uint32_t m_nextKey;
    std::vector<uint32_t> m_members;
    uint32_t m_addCursor = 0;
    uint32_t m_inviter = 0;
};

}  // namespace shard
