// The names of the skills, read through the data cache.
#pragma once

// Fills the skill table's names and flags from the skill records (records 0 to 48 of
// "skills.idx" / "skills.mul"): a record is a flag byte and the name, cut at its first 0 byte
// and at 79 characters. A missing or empty record leaves its slot empty, so every skill keeps
// the number the server gives it; the count reaches one past the last record found. Then the
// order by name is built.
void LoadSkillNames();
