/*
 * Holds the animation table shared by all items of a graphic, fills it from raw bytes and steps it
 * with the world tick. Loading writes the table entries; each Update then raises the tick counter,
 * asks which entries are due and gives the new offset to the listed objects. The tick stored in an
 * entry keeps several objects of one graphic from advancing it more than once.
 */
#include "world/animedit.h"

#include <cstring>

#include "app/KVReport.h"
#include "app/MemoryManager.h"
#include "world/objects.h"

AnimDataEntry AnimDataTable[ANIM_DATA_ENTRY_COUNT];

namespace {

// The animation tick counter of the animator.
uint32_t g_tick = 0;

}  // namespace

void ClearAnimData() {
    std::memset(AnimDataTable, 0, sizeof AnimDataTable);
    for (AnimDataEntry& entry : AnimDataTable) entry.interval = 8;
}

void ReadAnimDataEntry(const uint8_t* p, AnimDataEntry& entry) {
    for (int f = 0; f < ANIM_DATA_MAX_FRAMES; ++f) entry.frameOffsets[f] = static_cast<int8_t>(p[f]);
    entry.frameCount = p[65] > ANIM_DATA_MAX_FRAMES ? ANIM_DATA_MAX_FRAMES : p[65];
    entry.frameIndex = p[64] < entry.frameCount ? p[64] : 0;
    entry.interval = p[66];
    entry.startPhase = p[67];
}

int LoadAnimDataFromBytes(const uint8_t* bytes, long size) {
    int read = 0;
    for (int g = 0; g < ANIM_DATA_GROUP_COUNT; ++g) {
        const long at = long(g) * ANIM_DATA_GROUP_SIZE;
        // Stops at the first incomplete group of 548 bytes: with 1000 bytes, group 0 is read, 452
        // remain, and the result is 8.
        if (size - at < ANIM_DATA_GROUP_SIZE) break;
        const uint8_t* p = bytes + at + ANIM_DATA_GROUP_HEADER_SIZE;
        for (int i = 0; i < ANIM_DATA_ENTRIES_PER_GROUP; ++i, p += ANIM_DATA_RECORD_SIZE)
            ReadAnimDataEntry(p, AnimDataTable[g * ANIM_DATA_ENTRIES_PER_GROUP + i]);
        read += ANIM_DATA_ENTRIES_PER_GROUP;
    }
    return read;
}

bool AnimDataDue(const AnimDataEntry& e, uint32_t tick) {
    // The zero test must come first, or the modulo would divide by zero. Interval 8 with phase 3
    // is due at ticks 5, 13 and 21.
    return e.interval != 0 && (tick + e.startPhase) % e.interval == 0;
}

int8_t AdvanceAnimData(AnimDataEntry& e, uint32_t tick) {
    // An entry without frames stays on offset 0.
    if (e.frameCount == 0) return 0;
    if (e.lastTick != tick) {
        if (++e.frameIndex >= e.frameCount) e.frameIndex = 0;
        e.lastTick = tick;
    }
    return e.frameOffsets[e.frameIndex];
}

namespace animCrap {

void Update() {
    ++g_tick;
    for (CObj* o = CObjectManager::Lists().anim.head; o;) {
        if (!KVValidatePointer(o, "animedit", __LINE__)) {
            KVReport::error(
                "animCrap::Update: either pointer 'pObj' is not valid, or the data it points to is not valid. "
                "breaking out of loop.\n");
            return;
        }
        // Taken before the object leaves and re-enters the draw list.
        CObj* following = o->anim.next;
        if (o->IsHidden()) {
            o = following;
            continue;
        }
        // The mask keeps the index within the table: graphic 16385 uses entry 1.
        AnimDataEntry& e = AnimDataTable[o->graphic & (ANIM_DATA_ENTRY_COUNT - 1)];
        if (!AnimDataDue(e, g_tick)) {
            o = following;
            continue;
        }
        o->RemoveFromDrawList();
        o->frameOffset = AdvanceAnimData(e, g_tick);
        o->AddToDrawList();
        o = following;
    }
}

uint32_t TickCount() { return g_tick; }

void Reset() { g_tick = 0; }

}  // namespace animCrap

int32_t RadiansToAngle256(float radians) { return static_cast<int32_t>(radians * 128.0f / 3.14152f); }
