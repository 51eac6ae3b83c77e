/*
 * Reads and writes the skill groups file, a little-endian group count, then one fixed-width name
 * field for each group after group 0, then a 32-bit group number per skill. Loading resets
 * SkillTable to its defaults and lays over them whatever the bytes hold, so a short or damaged
 * file still leaves a usable table. Saving turns the same shared table back into that layout. Both
 * directions try the per-character file first and fall back to the common one.
 */
#include "windows/SkillGroups.h"

#include <algorithm>
#include <cstring>

#include "app/ByteOrder.h"
#include "app/ConfigFile.h"
#include "app/KVReport.h"

// False doesn't mean that nothing was loaded: past the two early returns it only reports that
// something was cut, missing or out of range, and the rest is already in SkillTable.
bool ReadSkillGroups(const uint8_t* bytes, size_t size) {
    SkillTable::SetDefaultGroups();
    if (!bytes || size < 4) {
        KVReport::warning("LoadSkillGroups: '%s' is %zu bytes, too short for its group count; the default group is kept.\n",
                          SKILL_GROUPS_FILE, size);
        return false;
    }
    const int32_t stated = int32_t(ByteOrder::readLE32(bytes));
    if (stated < 1) {
        KVReport::warning("LoadSkillGroups: '%s' gives %d groups; the default group is kept.\n", SKILL_GROUPS_FILE,
                          int(stated));
        return false;
    }
    bool sound = true;
    if (stated > SkillTable::MAX_GROUPS) {
        KVReport::warning("LoadSkillGroups: '%s' gives %d groups; the first %d are kept.\n", SKILL_GROUPS_FILE,
                          int(stated), SkillTable::MAX_GROUPS);
        sound = false;
    } else if (size != SkillGroupsFileSize(stated)) {
        KVReport::warning("LoadSkillGroups: '%s' is %zu bytes, not the %zu of %d groups; what it holds is kept.\n",
                          SKILL_GROUPS_FILE, size, SkillGroupsFileSize(stated), int(stated));
        sound = false;
    }

    // The names of groups 1 .. N - 1: a group is kept when its whole name field is there.
    const int wanted = stated < SkillTable::MAX_GROUPS ? int(stated) : SkillTable::MAX_GROUPS;
    // Group 0 has no name in the file, so counting starts at 1 and group g's field begins g - 1
    // fields after the count. If the file ends inside the field of group 2, the loop stops with
    // two groups kept, 0 and 1.
    int groups = 1;
    for (; groups < wanted; ++groups) {
        const size_t at = 4 + size_t(SKILL_GROUP_NAME_FIELD) * size_t(groups - 1);
        if (at + SKILL_GROUP_NAME_FIELD > size) break;
        const char* field = reinterpret_cast<const char*>(bytes + at);
        if (strnlen(field, SKILL_GROUP_NAME_FIELD) == SKILL_GROUP_NAME_FIELD) {
            KVReport::warning("LoadSkillGroups: the name of group %d in '%s' does not end inside its %d bytes; it is cut "
                              "to %d characters.\n",
                              groups, SKILL_GROUPS_FILE, SKILL_GROUP_NAME_FIELD, SkillTable::GROUP_NAME_LENGTH);
            sound = false;
        }
        SkillTable::SetGroupName(groups, field);
    }
    SkillTable::groupCount() = groups;

    // The group of each skill, where the file's count puts the entries.
    const size_t entries = 4 + size_t(SKILL_GROUP_NAME_FIELD) * size_t(stated - 1);
    int strays = 0;
    auto& table = SkillTable::groups();
    for (int i = 0; i < SkillTable::SKILL_COUNT; ++i) {
        const size_t at = entries + 4 * size_t(i);
        if (at + 4 > size) break;
        const int32_t group = int32_t(ByteOrder::readLE32(bytes + at));
        // Checked against the groups kept, so every number stored from the file has a group. The
        // signed read turns 0xFFFFFFFF into -1, which is refused too; a refused skill keeps its
        // default.
        if (group < 0 || group >= groups) {
            ++strays;
            continue;
        }
        table[size_t(i)] = group;
    }
    if (strays > 0) {
        KVReport::warning("LoadSkillGroups: %d skills in '%s' name a group that does not exist; they go to group 0.\n",
                          strays, SKILL_GROUPS_FILE);
        sound = false;
    }
    return sound;
}

std::string EncodeSkillGroups() {
    const int groups = std::clamp(SkillTable::groupCount(), 1, SkillTable::MAX_GROUPS);
    // Zero-filled up front, so copying only a name's characters leaves the remainder of its field
    // as terminator and padding.
    std::string out(SkillGroupsFileSize(groups), '\0');
    uint8_t* p = reinterpret_cast<uint8_t*>(out.data());
    ByteOrder::writeLE32(p, uint32_t(groups));
    for (int g = 1; g < groups; ++g) {
        const char* name = SkillTable::groupNames()[size_t(g)].text;
        std::memcpy(p + 4 + SKILL_GROUP_NAME_FIELD * (g - 1), name, strnlen(name, SkillTable::GROUP_NAME_LENGTH));
    }
    uint8_t* entries = p + 4 + SKILL_GROUP_NAME_FIELD * (groups - 1);
    for (int i = 0; i < SkillTable::SKILL_COUNT; ++i)
        ByteOrder::writeLE32(entries + 4 * i, uint32_t(SkillTable::groups()[size_t(i)]));
    return out;
}

void LoadSkillGroups() {
    SkillTable::SetDefaultGroups();
    std::string bytes;
    const bool character = ConfigCharacterNamesSet() && LoadConfigFile(PerCharacterConfigPath(SKILL_GROUPS_FILE).c_str(), bytes);
    // The common file is read only when the per-character one can't be loaded; one that loads but
    // is malformed is still used.
    if (!character && !LoadConfigFile(SKILL_GROUPS_FILE, bytes)) return;
    ReadSkillGroups(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

bool SaveSkillGroups() {
    const int groups = SkillTable::groupCount();
    // EncodeSkillGroups clamps the count, so without this check a count of 0 would be written as
    // one group and reported as saved.
    if (groups < 1 || groups > SkillTable::MAX_GROUPS) {
        KVReport::error("SaveSkillGroups: %d groups cannot be written to '%s'.\n", groups, SKILL_GROUPS_FILE);
        return false;
    }
    const std::string bytes = EncodeSkillGroups();
    if (ConfigCharacterNamesSet()) {
        const std::string path = PerCharacterConfigPath(SKILL_GROUPS_FILE);
        if (ConfigFolderExists(path.c_str()) && ReplaceConfigFile(path.c_str(), bytes)) return true;
    }
    if (ReplaceConfigFile(SKILL_GROUPS_FILE, bytes)) return true;
    KVReport::error("SaveSkillGroups: cannot write file '%s'; the skill groups are not saved.\n", SKILL_GROUPS_FILE);
    return false;
}
