// Any bytes as a "prof.txt": every record's names end inside their fields, every skill is one
// of the known skill numbers, every child name is neither empty nor longer than a name field,
// and every parent is one of the records read, named among its children.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "frontend/ProfessionGump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto records = Professions::Parse(reinterpret_cast<const char*>(data), size);
    if (records.size() > size / 4 + 1) std::abort();
    for (const auto& r : records) {
        if (!std::memchr(r->name, 0, sizeof r->name) || !std::memchr(r->trueName, 0, sizeof r->trueName)) std::abort();
        for (const ProfessionRecord::Skill& s : r->skills)
            if (s.number < 0 || s.number >= Professions::SKILL_NAME_COUNT) std::abort();
        for (const std::string& c : r->children)
            if (c.empty() || c.size() >= ProfessionRecord::NAME_SIZE) std::abort();
        if (!r->parent) continue;
        bool known = false, named = false;
        for (const auto& p : records)
            if (p.get() == r->parent) known = true;
        for (const std::string& c : r->parent->children) named = named || Professions::SameName(r->name, c.c_str());
        if (!known || !named) std::abort();
    }
    return 0;
}
