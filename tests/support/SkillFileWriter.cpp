/*
 * Builds the bytes of skill records and of a skill-groups file in memory; only AddSkillRecord
 * passes its result on, to an indexed pair.
 */
#include "support/SkillFileWriter.h"

#include "support/IndexedFileWriter.h"

namespace kvtest {

namespace {
constexpr size_t NAME_FIELD = 17;
constexpr size_t SKILLS = 50;
}  // namespace

std::string EncodeSkillRecord(uint8_t flags, const std::string& name, bool terminated) {
    std::string out(1, char(flags));
    out += name;
    if (terminated) out += '\0';
    return out;
}

void AddSkillRecord(IndexedFileWriter& skills, int number, uint8_t flags, const std::string& name) {
    skills.add(number, EncodeSkillRecord(flags, name));
}

std::string EncodeSkillGroupsFile(int32_t count, const std::vector<std::string>& names,
                                  const std::vector<int32_t>& groups) {
    std::string out;
    appendLE32(out, count);
    for (const std::string& name : names) {
        // A name of 20 characters keeps its first 17 and so has no end byte; "Magic" is followed
        // by 12 zeros.
        std::string field = name.substr(0, NAME_FIELD);
        field.resize(NAME_FIELD, '\0');
        out += field;
    }
    for (int32_t g : groups) appendLE32(out, g);
    return out;
}

std::string EncodeSkillGroupsFile(const std::vector<std::string>& names, std::vector<int32_t> groups) {
    // Also drops entries past the fiftieth.
    groups.resize(SKILLS, 0);
    // Group 0 has no stored name, so two names give a count of 3.
    return EncodeSkillGroupsFile(int32_t(names.size() + 1), names, groups);
}

}  // namespace kvtest
