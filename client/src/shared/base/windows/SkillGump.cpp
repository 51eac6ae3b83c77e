#include "windows/SkillGump.h"

#include "app/CallRecord.h"

namespace SkillTables {

namespace {
std::array<Skill, SKILL_COUNT> g_skills;
std::array<Name, SKILL_COUNT> g_names;
int g_nameCount = 0;
bool g_requested = false;
}  // namespace

std::array<Skill, SKILL_COUNT>& skills() { return g_skills; }
std::array<Name, SKILL_COUNT>& names() { return g_names; }
int& nameCount() { return g_nameCount; }
bool IsSkillGumpRequested() { return g_requested; }
void SetSkillGumpRequested(bool requested) { g_requested = requested; }

void Reset() {
    g_skills = {};
    g_names = {};
    g_nameCount = 0;
    g_requested = false;
}

}  // namespace SkillTables

CSkillGump::CSkillGump(int32_t px, int32_t py, bool otherList) : CGump(px, py, nullptr, nullptr, 1, 0, 0), other(otherList) {
    nameTag = "skill gump";
}

void CSkillGump::SetListFlag(int flag) { listFlag = flag; }

void CSkillGump::SetSkill(int number, uint16_t value, uint16_t base, uint8_t lock) {
    if (number < 0 || number >= SkillTables::SKILL_COUNT) return;
    shown[size_t(number)] = SkillTables::Skill{value, base, lock};
}

void CSkillGump::Redraw(int) { CallRecord::note("CSkillGump::Redraw"); }

CSkillGump* PlayerSkillGump() {
    for (CGump* g = CGumpManager::Front(); g; g = g->next)
        if (g->IsSkillGump() && !static_cast<CSkillGump*>(g)->other) return static_cast<CSkillGump*>(g);
    return nullptr;
}
