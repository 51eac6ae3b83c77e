// The play mode's part of the desktop: the player wears a backpack holding the sample's coins,
// gems, spellbook and the scroll of Fireball; a use request on it opens its window (0x24) with
// its contents (0x3C), logged. (The player's paperdoll and status are PlayPaperdoll.h's and
// PlayStatus.h's; the book's own requests PlaySpellbook.h's.)
#pragma once

#include <cstdint>
#include <string>

#include "PlayWindows.h"
#include "support/SampleDesktop.h"

namespace shard {

// The backpack and its coins, by the player's serial; the backpack's window art.
constexpr uint32_t playBackpackSerial(uint32_t playerSerial) { return 0x40000400u + playerSerial; }
constexpr uint32_t playCoinsSerial(uint32_t playerSerial) { return 0x40000500u + playerSerial; }
constexpr uint16_t PLAY_BACKPACK_GUMP = kvtest::SampleDesktop::BACKPACK_GUMP;
constexpr uint16_t PLAY_COINS = 25;
// The backpack's gems (SampleContainers.h) and their place in it.
constexpr uint16_t PLAY_GEMS_X = 90, PLAY_GEMS_Y = 80;

// The backpack worn in layer 21 (0x2E), sent as the player enters the world.
bool SendPlayBackpack(uint32_t playerSerial, const PlayReply& reply);

// A use request (0x06) on the backpack or the player's paperdoll, or a status request (0x34)
// of type 4: true when answered.
bool HandlePlayDesktopRequest(const Bytes& packet, uint32_t playerSerial, const std::string& name,
                              const PlayReply& reply);

}  // namespace shard
