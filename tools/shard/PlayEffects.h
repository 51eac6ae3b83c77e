// The play mode's weather and effects: the spoken words "rain", "snow", "storm" and "clear"
// change the weather; "sparks" throws a spark from Brannoc the smith to the player that
// explodes on arrival; "glow" sets a hued, blended glow on the player; "show" records a short
// sequence (a fixed burst, a sound, a spark flying to the player) and plays it twice.
#pragma once

#include <cstdint>
#include <string>

#include "PlayWindows.h"

namespace shard {

// The weather packets' particle count and the sender of the sparks.
constexpr uint8_t PLAY_WEATHER_COUNT = 40;
constexpr uint32_t PLAY_SPARKS_SOURCE = 0x00000101;
constexpr uint32_t PLAY_GLOW_HUE = 38;
constexpr uint32_t PLAY_GLOW_MODE = 4;
constexpr uint16_t PLAY_SHOW_SOUND = 0x55;
constexpr uint8_t PLAY_SHOW_PASSES = 2;

// A word of the player standing at (x, y, z): true when it was one of the words above
// (answered and logged).
bool HandlePlayEffectWord(const std::u16string& text, uint32_t playerSerial, int x, int y, int z,
                          const PlayReply& reply);

}  // namespace shard
