// "animdata.mul" of any bytes through the loader, then the animator's steps over the entries
// read: counts stay within the 64 offsets, and every frame offset shown is one of its entry's.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "world/animedit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ClearAnimData();
    animCrap::Reset();
    // An odd first byte gives the file as it stands; an even one pads it with zeros to whole
    // groups, so that short inputs fill entries.
    std::vector<uint8_t> bytes(data, data + size);
    if (size > 0 && (data[0] & 1) == 0)
        bytes.resize((size + ANIM_DATA_GROUP_SIZE - 1) / ANIM_DATA_GROUP_SIZE * ANIM_DATA_GROUP_SIZE, 0);
    const int read = LoadAnimDataFromBytes(bytes.empty() ? nullptr : bytes.data(), long(bytes.size()));
    if (read < 0 || read > ANIM_DATA_ENTRY_COUNT || read % ANIM_DATA_ENTRIES_PER_GROUP != 0) std::abort();
    for (int i = 0; i < read; ++i) {
        const AnimDataEntry& e = AnimDataTable[i];
        if (e.frameCount > ANIM_DATA_MAX_FRAMES) std::abort();
        if (e.frameCount != 0 && e.frameIndex >= e.frameCount) std::abort();
        if (e.frameCount == 0 && e.frameIndex != 0) std::abort();
    }
    // The animator's steps over the entries read: a due entry's offset is one of its frames
    // (0 without frames), and a second call in the same tick shows the same frame.
    for (uint32_t tick = 1; tick <= 40; ++tick)
        for (int i = 0; i < read && i < 64; ++i) {
            AnimDataEntry& e = AnimDataTable[i];
            if (!AnimDataDue(e, tick)) continue;
            const int8_t first = AdvanceAnimData(e, tick);
            if (AdvanceAnimData(e, tick) != first) std::abort();
            if (e.frameCount == 0 ? first != 0 : first != e.frameOffsets[e.frameIndex]) std::abort();
            if (e.frameCount != 0 && e.frameIndex >= e.frameCount) std::abort();
        }
    for (int t = 0; t < 16; ++t) animCrap::Update();
    if (animCrap::TickCount() != 16) std::abort();
    return 0;
}
