// The play mode's staff help queue, for one session in the world. A help request (0x9B) gets
// the queue's size (0xCB) and its one call: Old Tamsin, stuck behind the well, until the call is
// closed (0x12 type 0xDB) or escalated (0x12 type 0xEF with its note); afterwards the queue is
// empty (0xCB 0, 0xC3 with call id -1). The staff's text commands (0x6B, 0xDB, 0xEF) are logged,
// and speech beginning with "=" is a staff command: logged, not echoed.
#pragma once

#include <cstdint>
#include <string>

#include "PlayWindows.h"
#include "support/ShardCodec.h"

namespace shard {

class HelpPlay {
public:
    // A packet of the session in the world: true when this handled it.
    bool handle(const Bytes& packet, const PlayReply& reply);
    // Spoken text: true (and logged) when it is a staff command, which is not echoed.
    static bool staffCommand(const std::u16string& text, const PlayReply& reply);

    bool callOpen() const { return m_open; }

private:
    bool helpRequest(const PlayReply& reply);
    bool textCommand(const Bytes& packet, const PlayReply& reply);

    bool m_open = true;
};

}  // namespace shard
