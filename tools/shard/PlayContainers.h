// The play mode's containers, item moves and trade. A use request (0x06) on the pack by the
// start or on the small box in it opens its window (0x24) with its contents (0x3C). A pick-up
// (0x07) of an item the shard knows is taken, any other is refused (0x27 reason 0). A drop
// (0x08) puts the held item where it was dropped (0x1A on the ground, 0x25 into a container)
// and ends the drag (0x29); a drop on the ground beyond 3 cells of the player is refused (0x27
// reason 1). A drop on Mirela opens a secure trade: the two trade containers (0x25 into the
// player and into her), the offered item into the player's, the trade window (0x6F action 0)
// and her apple into hers. The player's tick (0x6F action 2) is answered with both boxes
// (Mirela always agrees), and both ticked end the trade with the items exchanged (action 1);
// the player's cancel (action 1) ends it and gives the item back. Everything is logged.
#pragma once

#include <cstdint>

#include "PlayWindows.h"

namespace shard {

// A new session in the world starts with the sample's containers as they are.
void EnterPlayContainers(uint32_t playerSerial);

// An item another part of the shard used up (the scroll the spellbook learnt): gone, and no
// longer held.
void TakePlayItem(uint32_t serial);

// A 0x06, 0x07, 0x08 or 0x6F of a client in the world at (x, y): true when answered.
bool HandlePlayContainerRequest(const Bytes& packet, uint32_t playerSerial, int x, int y, const PlayReply& reply);

}  // namespace shard
