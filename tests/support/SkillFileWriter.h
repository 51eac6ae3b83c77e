// Writers of the skill files: the skill records of "skills.idx" / "skills.mul" (a flag byte, then
// the name) and the skill-groups file "skillgrp.mul" (little-endian: a signed 32-bit group
// count, the names of groups 1 onward in 17-byte fields, then a signed 32-bit group per skill).
// Written from the formats' description, apart from the readers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvtest {

class IndexedFileWriter;

// Flag bits of a skill record.
constexpr uint8_t SKILL_USABLE = 0x01;
constexpr uint8_t SKILL_WIDE_CLICK = 0x02;

// One skill record: the flag byte and the name's bytes, followed by a 0 byte when terminated.
std::string EncodeSkillRecord(uint8_t flags, const std::string& name, bool terminated = true);
// Adds record number as a skill record of the pair.
void AddSkillRecord(IndexedFileWriter& skills, int number, uint8_t flags, const std::string& name);

// A skill-groups file as written: the count field as given (any value), each name in its 17-byte
// field (cut at 17 bytes, so a name of 17 or more characters has no end byte), then one entry
// per value of groups (50 for a whole file).
std::string EncodeSkillGroupsFile(int32_t count, const std::vector<std::string>& names,
                                  const std::vector<int32_t>& groups);
// A whole file: count = names + 1 and a group for each of the 50 skills (those not given 0).
std::string EncodeSkillGroupsFile(const std::vector<std::string>& names, std::vector<int32_t> groups);

}  // namespace kvtest
