// The play mode's answers to the player's text commands: one (0x12) of the word or value types
// (0x27, 0x2F) is answered by a system line repeating it; each is logged. (War-mode requests
// are the paperdoll's part, PlayPaperdoll.h.)
#pragma once

#include "PlayWindows.h"

namespace shard {

// True when the packet was a text command (answered or logged).
bool HandlePlayTextCommand(const Bytes& packet, const PlayReply& reply);

}  // namespace shard
