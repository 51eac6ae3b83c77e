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

// The bytes of one entry in "animdata.mul" and in the patch file: 64 signed frame offsets, then
// the first frame index, the frame count, the interval and the start phase.
constexpr int ANIM_DATA_RECORD_SIZE = 68;
constexpr int ANIM_DATA_GROUP_HEADER_SIZE = 4;
constexpr int ANIM_DATA_GROUP_SIZE = ANIM_DATA_GROUP_HEADER_SIZE + ANIM_DATA_ENTRIES_PER_GROUP * ANIM_DATA_RECORD_SIZE;
// Reads one entry: a count above 64 is 64, and a first frame at or past the count is frame 0.
void ReadAnimDataEntry(const uint8_t* bytes, AnimDataEntry& entry);

// Fills the table from the bytes of an "animdata.mul" image: the groups it holds in full; the
// other entries stay as ClearAnimData leaves them. Returns the entries read.
int LoadAnimDataFromBytes(const uint8_t* bytes, long size);

// Whether an entry's objects change frame on the tick: an interval, and (tick + start phase) a
// multiple of it.
bool AnimDataDue(const AnimDataEntry& entry, uint32_t tick);
// The frame offset of a due entry on the tick: the first call of a tick advances the entry's
// frame (back to 0 after the last), later calls of the same tick share that frame. An entry
// without frames gives 0 and never advances.
int8_t AdvanceAnimData(AnimDataEntry& entry, uint32_t tick);

// The animator of animated items.
namespace animCrap {

// Once per world tick: every due object of the animated-item list shows its graphic's next
// frame; all objects of one graphic share one frame per tick. An entry without frames never
// advances.
void Update();
// The animation tick counter (0 at start).
uint32_t TickCount();
// Back to tick 0 (start-up and tests).
void Reset();

}  // namespace animCrap

// An angle in radians as steps of 256 to the turn, truncated toward zero.
int32_t RadiansToAngle256(float radians);
