// The names of the skills, read through the data cache.
#pragma once

void LoadSkillNames();
