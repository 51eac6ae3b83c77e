// The play mode's answers to the player's commands: a war-mode request (0x72) is granted with
// the same bytes, and a text command (0x12) of the word or value types (0x27, 0x2F) is answered
// by a system line repeating it. Each is logged.
#pragma once

#include "PlayWindows.h"

namespace shard {

// True when the packet was a war-mode request (answered or logged).
bool HandlePlayWarMode(const Bytes& packet, const PlayReply& reply);
// True when the packet was a text command (answered or logged).
bool HandlePlayTextCommand(const Bytes& packet, const PlayReply& reply);

}  // namespace shard
