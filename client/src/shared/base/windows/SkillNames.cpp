/*
 * Loads the skill names and flags into the skill table and then sorts them; the count must be
 * stored first, because SortNames looks at no slot past it.
 */
#include "windows/SkillNames.h"

#include "app/DHDCache.h"
#include "app/KVReport.h"
#include "windows/SkillTable.h"

void LoadSkillNames() {
    int missing = 0;
    int count = 0;
    for (int i = 0; i < SkillTable::SKILL_COUNT; ++i) SkillTable::SetName(i, 0, nullptr, 0);
    for (int i = 0; i < SkillTable::FILE_SKILL_COUNT; ++i) {
        int32_t length = 0, extra = 0;
        const uint8_t* record = CDHDCache::GetCacheItem(DATAFILE_SKILLSIDX, DATAFILE_SKILLS, i, &length, &extra);
        if (!record || length < 1) {
            ++missing;
            continue;
        }
        // The flag byte is not part of the name, so a one-byte record gives an empty name yet
        // still raises the count.
        SkillTable::SetName(i, record[0], record + 1, size_t(length - 1));
        count = i + 1;
    }
    if (missing > 0)
        KVReport::warning("LoadSkillNames: %d of the %d skill records are missing or empty; their slots stay empty.\n",
                          missing, SkillTable::FILE_SKILL_COUNT);
    SkillTable::count() = count;
    SkillTable::SortNames();
}
