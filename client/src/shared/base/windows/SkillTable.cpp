/*
 * Keeps the skill data in process-wide arrays that the accessors hand out by reference, so callers
 * change them in place with no range check. The order by name is a separate list of slot numbers:
 * it does not follow changes to the names or the count until SortNames runs again.
 */
#include "windows/SkillTable.h"

#include <algorithm>
#include <cstring>

namespace SkillTable {

namespace {
std::array<Skill, SKILL_COUNT> g_skills;
std::array<Name, SKILL_COUNT> g_names;
int g_count = 0;
std::array<uint8_t, SKILL_COUNT> g_sorted{};
int g_sortedCount = 0;
std::array<int32_t, SKILL_COUNT> g_groups{};
int g_groupCount = 1;
std::array<GroupName, MAX_GROUPS> g_groupNames{};
bool g_requested = false;
}  // namespace

std::array<Skill, SKILL_COUNT>& skills() { return g_skills; }
std::array<Name, SKILL_COUNT>& names() { return g_names; }
int& count() { return g_count; }

void SetName(int slot, uint8_t flags, const uint8_t* text, size_t length) {
    if (slot < 0 || slot >= SKILL_COUNT) return;
    Name& name = g_names[size_t(slot)];
    name = Name{};
    name.flags = flags;
    if (!text) return;
    // The cap is one less than the array's size, so the zeros set by Name{} still end the text.
    const size_t kept = strnlen(reinterpret_cast<const char*>(text), std::min<size_t>(length, NAME_LENGTH));
    std::memcpy(name.text, text, kept);
}

void SortNames() {
    // count() gives out a writable reference, so the value is clamped before it bounds an index.
    const int n = std::clamp(g_count, 0, SKILL_COUNT);
    // Unused entries are 0, which is also a real slot, so readers must stop at sortedCount(). With
    // three slots and slot 1 unnamed, the list is 0 and 2 in name order and the count is 2.
    g_sorted = {};
    g_sortedCount = 0;
    for (int i = 0; i < n; ++i)
        if (g_names[size_t(i)].text[0] != '\0') g_sorted[size_t(g_sortedCount++)] = uint8_t(i);
    // strcmp compares the bytes as unsigned characters, so case and 8-bit letters order as
    // their codes do.
    std::stable_sort(g_sorted.begin(), g_sorted.begin() + g_sortedCount, [](uint8_t a, uint8_t b) {
        return std::strcmp(g_names[a].text, g_names[b].text) < 0;
    });
}

const std::array<uint8_t, SKILL_COUNT>& sorted() { return g_sorted; }
int sortedCount() { return g_sortedCount; }

std::array<int32_t, SKILL_COUNT>& groups() { return g_groups; }
int& groupCount() { return g_groupCount; }
std::array<GroupName, MAX_GROUPS>& groupNames() { return g_groupNames; }

void SetGroupName(int group, const char* text) {
    if (group < 0 || group >= MAX_GROUPS) return;
    GroupName& name = g_groupNames[size_t(group)];
    name = GroupName{};
    if (text) std::memcpy(name.text, text, strnlen(text, GROUP_NAME_LENGTH));
}

void SetDefaultGroups() {
    g_groupCount = 1;
    g_groupNames = {};
    SetGroupName(0, DEFAULT_GROUP_NAME);
    g_groups = {};
}

void Reset() {
    g_skills = {};
    g_names = {};
    g_count = 0;
    g_sorted = {};
    g_sortedCount = 0;
    SetDefaultGroups();
    g_requested = false;
}

}  // namespace SkillTable

bool IsSkillGumpRequested() { return SkillTable::g_requested; }
void SetSkillGumpRequested(bool requested) { SkillTable::g_requested = requested; }
