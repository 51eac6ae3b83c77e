#include "windows/SkillNames.h"

#include "app/CallRecord.h"

void LoadSkillNames() { CallRecord::note("LoadSkillNames"); }
