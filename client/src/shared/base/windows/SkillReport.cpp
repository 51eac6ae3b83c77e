#include "windows/SkillReport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/ConfigOptions.h"
#include "app/KVReport.h"
#include "gumps/TextManager.h"
#include "windows/SkillGump.h"

namespace {

// The change of each skill, in tenths, not reported yet (a whole int, so one large step is
// never wrapped into a small or negative one).
int32_t g_sums[SkillTable::SKILL_COUNT] = {};

constexpr uint16_t REPORT_HUE = 88;
constexpr uint16_t REPORT_FONT = 3;

}  // namespace

void ResetSkillChangeSums() { std::memset(g_sums, 0, sizeof g_sums); }

void ReportSkillChange(int number, int newValue) {
    const uint16_t skill = uint16_t(number), value = uint16_t(newValue);
    if (skill >= SkillTable::SKILL_COUNT) {
        KVReport::warning("ReportSkillChange: skill %u is past the skill table; ignored.\n", unsigned(skill));
        return;
    }
    // The change is a whole number of tenths (a single step of any size is told as it is).
    const int32_t change = int32_t(value) - int32_t(SkillTable::skills()[skill].value);
    if (change == 0) return;
    g_sums[skill] += change;
    if (std::abs(g_sums[skill]) < Option(IntOption::SkillReportDiff)) return;
    g_sums[skill] = 0;
    const char* name = SkillTable::names()[skill].text;
    char line[256];
    std::snprintf(line, sizeof line,
                  change > 0 ? "Your skill in %s has increased by %.1f%%.  It is now %.1f%%."
                             : "Your skill in %s has decreased by %.1f%%.  It is now %.1f%%.",
                  name, std::abs(change) * 0.1, value * 0.1);
    ShowSystemBark(REPORT_HUE, REPORT_FONT, line);
}
