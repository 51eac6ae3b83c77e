// The play mode's spellbook: a use request (0x06) on the sample's spellbook opens it (0x24 with
// the spellbook id 0xFFFF) and lists its spells (0x3C, one item per spell whose amount is the
// spell's number); a cast from the book (0x12 type 39, "number serial") or from a spell icon
// (type 86, "number") is logged and answered with a label over the player naming the spell's
// number; the scroll of Fireball dropped on the book (0x08 into it) goes
// (0x1D), its spell joins the book (0x25) and the drop is ended (0x29). The book's spells are
// kept for the shard's run.
#pragma once

#include "PlayWindows.h"

namespace shard {

// True when the packet was one of these (answered or logged).
bool HandlePlaySpellbookRequest(const Bytes& packet, uint32_t playerSerial, const PlayReply& reply);

// The book and the scroll back as the sample world describes them.
void ResetPlaySpellbook();

}  // namespace shard
