// The play mode's server-described window: a use request (0x06) on Brannoc the smith answers
// his window (0xB0, tests/support/SampleGeneric); each reply (0xB1) is logged with its button,
// its checked ids and its entries, and on OK the name entered is said over Brannoc (0xAE); the
// word "farewell" said while his window is open closes it (0xBF sub-command 4, button 0).
#pragma once

#include <string>

#include "PlayWindows.h"

namespace shard {

// A use request on Brannoc or a window reply of a client in the world: true when the packet was
// one of these (answered or logged).
bool HandlePlayGenericRequest(const Bytes& packet, const PlayReply& reply);
// The word that closes Brannoc's window.
void HandlePlayGenericWord(const std::u16string& text, const PlayReply& reply);

}  // namespace shard
