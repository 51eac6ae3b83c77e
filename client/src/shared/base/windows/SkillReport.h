// The system line printed when a skill's value changes. Small changes add up per skill until
// their size reaches "SkillReportDiff" (tenths of a percent); the line then tells this change.
#pragma once

#include <cstdint>

// Called with the skill's new value (tenths) before it is stored; both are taken as 16-bit
// unsigned. A skill number of SkillTable::SKILL_COUNT or more is ignored with a warning.
void ReportSkillChange(int number, int value);
// Every unreported sum back to 0.
void ResetSkillChangeSums();
