// The sample world's dress and profiles: what the player and the townsfolk wear (the sample
// equipment), their paperdoll titles and profiles, and the arts the paperdoll and profile
// windows draw (backgrounds, scrolls, buttons, the two bodies and the sample wear), drawn in
// code. The test shard dresses people from this description; the installation gets the arts.
#pragma once

#include <cstdint>
#include <vector>

namespace kvtest {

class DataSetWriter;

// A worn item: its serial, wearer (0: the player, whatever the player's serial), graphic,
// layer, hue and name.
struct SampleWorn {
    uint32_t serial;
    uint32_t wearer;
    uint16_t graphic;
    uint8_t layer;
    uint16_t hue;
    const char* name;
};
// Every worn item of the sample world, the player's first.
const std::vector<SampleWorn>& sampleWorn();
// The worn item of that serial, or null.
const SampleWorn* sampleWornItem(uint32_t serial);

// The paperdoll title of a townsfolk (null for none), and the profile's footer and text.
const char* samplePaperdollTitle(uint32_t serial);
const char* sampleProfileFooter(uint32_t serial);
const char* sampleProfileText(uint32_t serial);
// The townsfolk whose use request opens the shard's own window rather than a paperdoll.
constexpr uint32_t SAMPLE_BRANNOC = 0x00000101;
constexpr uint32_t SAMPLE_MIRELA = 0x00000102;

// The paperdoll's and the profile window's arts (those another part of the sample has added
// are kept as they are).
void AddSamplePaperdoll(DataSetWriter& data);

}  // namespace kvtest
