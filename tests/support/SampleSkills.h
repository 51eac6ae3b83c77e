// The sample installation's skills: 49 skill records named by the project (records 0 to 48 of
// "skills.idx" / "skills.mul"), a few of them usable, one with the wide click area; and the
// skills window's scroll background drawn in code (gump art 2080 the top roll, 2081 and 2082
// the parchment between, taken in turn, 2083 the bottom roll).
#pragma once

#include <cstdint>

namespace kvtest {

class DataSetWriter;

struct SampleSkill {
    const char* name;
    uint8_t flags;  // SKILL_USABLE, SKILL_WIDE_CLICK
};
// By skill number (0 to 48).
extern const SampleSkill SAMPLE_SKILLS[49];
constexpr int SAMPLE_SKILL_COUNT = 49;

void AddSampleSkills(DataSetWriter& data);

// The scroll arts and their sizes: the rolls as wide as the window, the parchment centred under
// the top roll.
struct SampleScrollArt {
    int art;
    int width;
    int height;
};
constexpr SampleScrollArt SAMPLE_SCROLL_ARTS[] = {{2080, 345, 44}, {2081, 329, 32}, {2082, 329, 24}, {2083, 345, 40}};

void AddSampleSkillScrollArt(DataSetWriter& data);

}  // namespace kvtest
