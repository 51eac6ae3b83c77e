// The animated-item data: for every item graphic, the frames its art cycles through, read from
// "animdata.mul" at start-up and patched from the patch file. The animator that advances the
// frames is built on this table.
#pragma once

#include <cstdint>

// One item graphic's animation.
struct AnimDataEntry {
    int8_t frameOffsets[64];  // art offsets from the item's own graphic, one per frame
    uint8_t frameIndex;       // the current frame
    uint8_t frameCount;       // frames in use, at most 64
    uint8_t interval;         // ticks per frame; 0 means not animated
    uint8_t startPhase;
    uint32_t lastTick;  // the tick of the last advance
};

constexpr int ANIM_DATA_ENTRY_COUNT = 16384;
constexpr int ANIM_DATA_ENTRIES_PER_GROUP = 8;
constexpr int ANIM_DATA_GROUP_COUNT = ANIM_DATA_ENTRY_COUNT / ANIM_DATA_ENTRIES_PER_GROUP;  // 2048
constexpr int ANIM_DATA_MAX_FRAMES = 64;

// The table, one entry per item graphic.
extern AnimDataEntry AnimDataTable[ANIM_DATA_ENTRY_COUNT];

// Every entry zero with an interval of 8: the state before "animdata.mul" is read.
void ClearAnimData();
