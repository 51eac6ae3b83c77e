// The names of the skills, read through the data cache, and the player's skill values.
#pragma once

#include <cstdint>

constexpr int SKILL_COUNT = 50;
constexpr int SKILL_NAME_SIZE = 80;

void LoadSkillNames();

// Each skill's value in tenths of a percent, and its name (zero-terminated within the entry).
extern uint16_t SkillValues[SKILL_COUNT];
extern char SkillNameTable[SKILL_COUNT][SKILL_NAME_SIZE];
