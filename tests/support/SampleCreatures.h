// The sample installation's creatures: the two person bodies (male 400, female 401) drawn in
// code in the five stored facings, with a red mark on the side each facing looks to, so that a
// wrong facing or a wrong mirror shows. Their colours are greys, which hues recolour.
#pragma once

#include <cstdint>
#include <vector>

namespace kvtest {

class DataSetWriter;

namespace SampleCreatures {

// An action the sample bodies hold, with its frame count; a still one shows the standing
// picture in each of its frames.
struct Action {
    int32_t action;
    int32_t frames;
    bool still = false;
};

constexpr int32_t MALE = 400;
constexpr int32_t FEMALE = 401;
// The palette index of the facing mark, and its colour.
constexpr uint8_t MARK_INDEX = 3;
constexpr uint16_t MARK_COLOR = 0x7C00;
// The frames' size; the anchor is the middle of the bottom edge.
constexpr int32_t WIDTH = 24;
constexpr int32_t HEIGHT = 60;
// Where the head's centre lies above the anchor, and how far the mark stands from it.
constexpr int32_t HEAD_RISE = 52;
constexpr int32_t MARK_REACH = 4;

const std::vector<int32_t>& Bodies();
// Walk and run (empty-handed and two-handed), stand, the two idle actions a standing person
// plays now and then (five still frames each), war stand and war walk, the two deaths (six
// frames each), and the mounted walk, run and stand (which a person seated facing 0 or 6 shows
// too).
const std::vector<Action>& Actions();
// The facing of stored direction offset 0 to 4 on the screen, as a step (x, y) each -1 to 1:
// towards the viewer, down left, left, up left and away.
void FacingStep(int32_t directionOffset, int32_t& sx, int32_t& sy);

// The four-legged mount, a small creature (its walk, run and stand, its two deaths of six
// frames, the second also as the action 5 it plays as, and its two still idle actions), worn in layer 25 as MOUNT_ITEM, whose tile data animates it under a rider as
// RIDDEN_ANIM (the person layout's mounted walk, run and stand).
constexpr int32_t MOUNT_BODY = 226;
constexpr int32_t MOUNT_ITEM = 16032;
constexpr int32_t RIDDEN_ANIM = 912;
const std::vector<Action>& MountActions();
// A large creature (walk, run, stand, its two deaths and its two still idle actions), 60 x 80.
constexpr int32_t LARGE_BODY = 9;
const std::vector<Action>& LargeActions();

// Grey worn equipment that hues colour: its item graphic, the layer it is worn in (its tile
// data layer byte), its animation, drawn for every person action and facing, and whether it
// is a light source (the torch, held in layer 2).
struct Equipment {
    uint16_t graphic;
    int32_t layer;
    int32_t animation;
    bool light;
    const char* name;
};
const std::vector<Equipment>& EquipmentItems();

}  // namespace SampleCreatures

// Adds the records of every body, mount, creature and equipment animation, each action and
// stored facing, to "anim.idx" and "anim.mul".
void AddSampleCreatures(DataSetWriter& data);

}  // namespace kvtest
