#include "windows/SkillNames.h"

#include "app/CallRecord.h"

uint16_t SkillValues[SKILL_COUNT] = {};
char SkillNameTable[SKILL_COUNT][SKILL_NAME_SIZE] = {};

void LoadSkillNames() { CallRecord::note("LoadSkillNames"); }
