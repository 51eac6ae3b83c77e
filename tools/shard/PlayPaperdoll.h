// The play mode's paperdolls and profiles, for one session in the world. The player is dressed
// (0x2E for each piece of the sample world's wear) as it enters; the townsfolk come dressed in
// their 0x78. A paperdoll request (0x06 with the player's serial and bit 31, or a townsfolk's
// serial, Brannoc's aside) gets 0x88 with the title from the world description and the war
// flag; a war request 0x72 is echoed; a click 0x09 on a worn item gets its name; a profile
// request 0xB8 gets the title, footer and profile text, and a profile update of the player's
// is kept for the session and logged with its length.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "support/ShardCodec.h"

namespace shard {

class PaperdollPlay {
public:
    using Send = std::function<bool(const Bytes&)>;
    using Log = std::function<void(const std::string&)>;

    PaperdollPlay(uint32_t player, std::string character, Send send, Log log);
    // The player entered the world: its wear.
    bool entered();
    // A packet of the session in the world: true when this handled it.
    bool handle(const Bytes& packet);

    // The player's profile as the session keeps it.
    const std::u16string& profile() const { return m_profile; }

private:
    bool use(const Bytes& p);
    bool war(const Bytes& p);
    bool click(const Bytes& p);
    bool profileRequest(const Bytes& p);

    uint32_t m_player;
    std::string m_character;
    Send m_send;
    Log m_log;
    std::u16string m_profile;
    uint8_t m_war = 0;
};

// Appends the townsfolk's wear to its 0x78 (before the list's closing zero).
void AppendTownsfolkWear(PacketWriter& packet, uint32_t townsfolk);

}  // namespace shard
