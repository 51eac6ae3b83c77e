// The sample installation's command scrolls and word lists: three scrolls lying by the start
// (one whose use asks for a place, one that needs no target, one that asks for a creature),
// with art and tile data, and the player's word lists ("kvbscene.lst" with two words of its
// own, an empty "ignore.lst").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvtest {

class DataSetWriter;
class TileDataWriter;

namespace SampleScrolls {
constexpr uint16_t PLACE_SCROLL = 3827;
constexpr uint16_t PLAIN_SCROLL = 3829;
constexpr uint16_t CREATURE_SCROLL = 3831;
// The world items' serials.
constexpr uint32_t PLACE_SCROLL_SERIAL = 0x40000481;
constexpr uint32_t PLAIN_SCROLL_SERIAL = 0x40000482;
constexpr uint32_t CREATURE_SCROLL_SERIAL = 0x40000483;
// The seal colour of each scroll's picture (no other picture of the sample draws them).
constexpr uint16_t PLACE_SEAL = uint16_t(31 << 10 | 2 << 5 | 30);     // magenta
constexpr uint16_t PLAIN_SEAL = uint16_t(2 << 10 | 30 << 5 | 29);     // cyan
constexpr uint16_t CREATURE_SEAL = uint16_t(30 << 10 | 30 << 5 | 1);  // yellow
}  // namespace SampleScrolls

// The obscene word list of the sample installation.
const std::vector<std::u16string>& sampleObsceneWords();

// The scrolls' tile-data rows.
void AddSampleScrollTiles(TileDataWriter& tiles);
// Adds the scrolls' art to the data set and writes the two word lists into the folder.
bool WriteSampleScrolls(DataSetWriter& data, const std::string& folder);

}  // namespace kvtest
