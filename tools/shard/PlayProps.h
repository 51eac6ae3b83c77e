// The play mode's item properties and pop-up help: a click (0x09) on Aldric's backpack also
// gets its property list (0xBF 16: a title, the four summary numbers, two others and a raw
// text), and a help request (0xB6) gets the help text (0xB7) of the hovered townsfolk or item.
#pragma once

#include <cstdint>

#include "PlayWindows.h"

namespace shard {

// 0x09 of a client in the world: true when the clicked object has a property list.
bool HandlePlayPropsClick(const Bytes& packet, const PlayReply& reply);
// 0xB6 of a client in the world: true when answered or logged.
bool HandlePlayPropsRequest(const Bytes& packet, const PlayReply& reply);

}  // namespace shard
