// The status bars' and the stack gump's arts of the sample installation, drawn in code: the full
// bar (2050) with its frame, the small bars of the player (2051), of other mobiles (2052) and of
// the player in war (2055), each in its own colour; the pool bars' background (2053) and fills
// (2054 plain, 2056 poisoned, 2057 the second flag), the party bars' background (40) and grey fill
// (41, drawn in hues); the stack gump's face (2140) with its OK button (2141, 2142 pressed, 2076
// under the pointer). The party buttons (2360-2362) and the slider (2117, 2118) are the controls'.
#pragma once

#include <cstdint>

namespace kvtest {

class DataSetWriter;

namespace SampleStatus {

constexpr int FULL_WIDTH = 272, FULL_HEIGHT = 144;
constexpr int SMALL_WIDTH = 152, SMALL_HEIGHT = 58;
constexpr int STACK_WIDTH = 160, STACK_HEIGHT = 64;
// The small bars' faces and the pool bars' colours, which nothing else in the sample shows.
constexpr uint16_t PLAYER_SMALL = uint16_t(6 << 10 | 10 << 5 | 18);
constexpr uint16_t OTHER_SMALL = uint16_t(14 << 10 | 12 << 5 | 6);
constexpr uint16_t WAR_SMALL = uint16_t(20 << 10 | 4 << 5 | 4);
constexpr uint16_t FULL_FACE = uint16_t(18 << 10 | 16 << 5 | 11);
constexpr uint16_t BAR_BACKGROUND = uint16_t(3 << 10 | 3 << 5 | 3);
constexpr uint16_t HITS_FILL = uint16_t(4 << 10 | 8 << 5 | 27);
constexpr uint16_t POISONED_FILL = uint16_t(4 << 10 | 24 << 5 | 4);
constexpr uint16_t SECOND_FILL = uint16_t(26 << 10 | 24 << 5 | 2);
constexpr uint16_t STACK_FACE = uint16_t(16 << 10 | 14 << 5 | 10);

}  // namespace SampleStatus

void AddSampleStatusArt(DataSetWriter& data);

}  // namespace kvtest
