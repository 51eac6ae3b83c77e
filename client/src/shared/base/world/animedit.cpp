#include "world/animedit.h"

#include <cstring>

AnimDataEntry AnimDataTable[ANIM_DATA_ENTRY_COUNT];

void ClearAnimData() {
    std::memset(AnimDataTable, 0, sizeof AnimDataTable);
    for (AnimDataEntry& entry : AnimDataTable) entry.interval = 8;
}
