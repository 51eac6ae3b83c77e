#include "windows/SkillGump.h"

#include "app/CallRecord.h"

CSkillGump::CSkillGump(int32_t px, int32_t py, bool otherList) : CGump(px, py, nullptr, nullptr, 1, 0, 0), other(otherList) {
    nameTag = "skill gump";
}

void CSkillGump::SetListFlag(int flag) { listFlag = flag; }

void CSkillGump::SetSkill(int number, uint16_t value, uint16_t base, uint8_t lock) {
    if (number < 0 || number >= SkillTable::SKILL_COUNT) return;
    shown[size_t(number)] = SkillTable::Skill{value, base, lock};
}

void CSkillGump::Redraw(int) { CallRecord::note("CSkillGump::Redraw"); }

CSkillGump* PlayerSkillGump() {
    for (CGump* g = CGumpManager::Front(); g; g = g->next)
        if (g->IsSkillGump() && !static_cast<CSkillGump*>(g)->other) return static_cast<CSkillGump*>(g);
    return nullptr;
}
