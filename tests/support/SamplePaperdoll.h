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

// The player's backpack on the paperdoll: the backpack's animation (its art 50000 + it) and
// the square it fills, in the paperdoll window's coordinates.
constexpr uint16_t SAMPLE_BACKPACK_ANIMATION = 460;
constexpr int SAMPLE_DOLL_PACK_X = 146, SAMPLE_DOLL_PACK_Y = 179, SAMPLE_DOLL_PACK_SIZE = 28;
constexpr uint16_t SAMPLE_DOLL_PACK_COLOUR = 19 << 10 | 11 << 5 | 4;

// The paperdoll's buttons in the sample: the first of their three arts (normal, pressed, lit)
// and the colour they are drawn in, 60 x 22 each.
struct SamplePaperdollButton {
    int art;
    uint16_t colour;
};
constexpr int SAMPLE_PAPERDOLL_BUTTON_W = 60, SAMPLE_PAPERDOLL_BUTTON_H = 22;
constexpr SamplePaperdollButton SAMPLE_PAPERDOLL_BUTTONS[] = {
    {2006, 6 << 10 | 10 << 5 | 18}, {2009, 18 << 10 | 6 << 5 | 6},  {2012, 8 << 10 | 14 << 5 | 8},
    {2015, 14 << 10 | 12 << 5 | 4}, {2018, 4 << 10 | 14 << 5 | 16}, {2021, 8 << 10 | 16 << 5 | 8},
    {2024, 22 << 10 | 4 << 5 | 4},  {2027, 12 << 10 | 8 << 5 | 18}, {2031, 16 << 10 | 16 << 5 | 6},
};

// The paperdoll's and the profile window's arts (those another part of the sample has added
// are kept as they are).
void AddSamplePaperdoll(DataSetWriter& data);

}  // namespace kvtest
