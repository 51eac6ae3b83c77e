// The play mode's skills: a status request for the player's skills (0x34 type 5) gets the whole
// skill list (0x3A type 0) with the character's values and locks; a lock change (0x3A) is logged
// and answered with the one skill's new state (0x3A type 0xFF); a skill use (0x12 type 0x24) is
// logged and answered with a system line.
#pragma once

#include <cstdint>

#include "PlayWindows.h"

namespace shard {

// The value and real value (tenths) the play mode gives skill number n (0-based).
uint16_t PlaySkillValue(int n);
uint16_t PlaySkillBase(int n);

// True when the packet was one of the above (answered and logged).
bool HandlePlaySkillRequest(const Bytes& packet, uint32_t playerSerial, const PlayReply& reply);

}  // namespace shard
