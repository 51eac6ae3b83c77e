// The skill table: the skills' names and flags, their order by name, the player's skill groups
// and the player's skill values. Process-wide state that outlives the skills window: the data
// files and the skill packets fill it, the skills window, the skill reports and the macros
// read it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace SkillTable {

// Slots of every per-skill table; the server numbers its skills into them.
constexpr int SKILL_COUNT = 50;
// Skill records the data files hold (records 0 to 48).
constexpr int FILE_SKILL_COUNT = 49;
// Characters a skill name keeps.
constexpr int NAME_LENGTH = 79;
// Groups, group 0 included, and the characters a group name keeps.
constexpr int MAX_GROUPS = 12;
constexpr int GROUP_NAME_LENGTH = 16;
// Group 0: never stored in the skill-groups file.
constexpr const char* DEFAULT_GROUP_NAME = "Miscellaneous";

// Bits of a skill's flag byte.
constexpr uint8_t FLAG_USABLE = 0x01;      // the skill is used directly (its row has a use button)
constexpr uint8_t FLAG_WIDE_CLICK = 0x02;  // the row's click area reaches 30 pixels further

struct Skill {
    uint16_t value = 0;  // tenths
    uint16_t base = 0;   // the real value, tenths
    uint8_t lock = 0;    // 0, 1 or 2
};
struct Name {
    char text[NAME_LENGTH + 1] = {};
    uint8_t flags = 0;
};
struct GroupName {
    char text[GROUP_NAME_LENGTH + 1] = {};
};

// The player's skill values, by skill number.
std::array<Skill, SKILL_COUNT>& skills();
// The names and flags by skill number; an empty name is a slot no record or packet filled.
std::array<Name, SKILL_COUNT>& names();
// The slots in use: one past the last skill named.
int& count();
// Stores a name into slot (0 .. SKILL_COUNT - 1): the text up to its first 0 byte or its length,
// at most NAME_LENGTH characters. Slots outside the table are ignored.
void SetName(int slot, uint8_t flags, const uint8_t* text, size_t length);

// The named slots below count() ordered by name: a byte-wise comparison that respects case,
// stable (equal names keep their number order). SortNames builds it from the names.
void SortNames();
const std::array<uint8_t, SKILL_COUNT>& sorted();
int sortedCount();

// The group of each skill (0 .. groupCount() - 1), the number of groups (1 .. MAX_GROUPS) and
// their names.
std::array<int32_t, SKILL_COUNT>& groups();
int& groupCount();
std::array<GroupName, MAX_GROUPS>& groupNames();
// Copies a group name, cut at GROUP_NAME_LENGTH characters; groups outside the table are ignored.
void SetGroupName(int group, const char* text);
// One group, "Miscellaneous", holding every skill.
void SetDefaultGroups();

// Every table back to its start: no values, no names, the default groups, no request.
void Reset();

}  // namespace SkillTable

// The skills window request: when set, the next skill list packet opens (or raises) the window.
bool IsSkillGumpRequested();
void SetSkillGumpRequested(bool requested);
