// The player's skill groups in "skillgrp.mul" (little-endian): the group count N (signed 32-bit,
// group 0 included, 1 to 12), the names of groups 1 to N - 1 in 17 bytes each (16 characters
// and their end), then the group of each of the 50 skills (signed 32-bit). The file lives in the
// character's folder, else in the installation's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "windows/SkillTable.h"

constexpr const char* SKILL_GROUPS_FILE = "skillgrp.mul";
constexpr int SKILL_GROUP_NAME_FIELD = 17;

// The size of a file of groupCount groups.
constexpr size_t SkillGroupsFileSize(int groupCount) {
    return 4 + size_t(SKILL_GROUP_NAME_FIELD) * size_t(groupCount - 1) + 4 * size_t(SkillTable::SKILL_COUNT);
}

// Sets the default groups, then reads the bytes of a skill-groups file into the skill table.
// A damaged file is reported and what parses is kept: a count outside 1-12 or a size that does
// not match the count is reported; the groups whose name field lies inside the file are kept
// (at most 12), a name without its end inside its 17 bytes is cut to 16 characters, and a skill
// whose entry is missing or names a group that does not exist goes to group 0. False when
// anything was reported.
bool ReadSkillGroups(const uint8_t* bytes, size_t size);
// The skill table's groups in the file's form.
std::string EncodeSkillGroups();

// The default groups, then the file of the character's folder when the shard and character
// names are both known and it opens, else the installation's; no file leaves the defaults.
void LoadSkillGroups();
// Writes the groups whole to a temporary file that takes the old file's place: in the
// character's folder when the names are known and the folder exists, else (or when that fails)
// in the installation's. False, with an error report naming the file, when neither can be
// written; the old files stay as they were.
bool SaveSkillGroups();
