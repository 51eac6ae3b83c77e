// The play mode's course map and radar: a use request on the rolled map beside the start opens
// its course map (0x90) and sends the session's pins (0x56 action 1 each); the client's pin
// edits (0x56 actions 1 to 5) change the session's course, shown at the next open, and are
// logged; its edit request (action 6) flips the session's permission, answered by action 7.
// The spoken words "radar" and "radar off" open and close the radar (0x24, gump 5010).
#pragma once

#include <cstdint>
#include <string>

#include "PlayWindows.h"

namespace shard {

constexpr uint16_t PLAY_COURSE_ART = 5021;
constexpr uint16_t PLAY_RADAR_GUMP = 5010;

// A use request (0x06) on the map or a map plot (0x56) of the session's player: true when it
// was one (answered or logged).
bool HandlePlayCourseRequest(const Bytes& packet, uint32_t playerSerial, const PlayReply& reply);
// "radar" and "radar off": true when the text was one of them.
bool HandlePlayCourseWord(const std::u16string& text, const PlayReply& reply);

}  // namespace shard
