#include "windows/TargetGump.h"

#include "app/CallRecord.h"
#include "app/multcli.h"
#include "world/Mobiles.h"

void CTargetGump::OpenSelected(CMobile* mobile) {
    CallRecord::note("CTargetGump::OpenSelected");
    if (!mobile) return;
    CApp::lastTarget.kind = 1;
    CApp::lastTarget.serial = mobile->serial();
}

void CTargetGump::CloseKind(int) { CallRecord::note("CTargetGump::CloseKind"); }

void CTargetGump::SetHits(CMobile*, int32_t, int32_t) { CallRecord::note("CTargetGump::SetHits"); }

void CTargetGump::CloseAll() { CallRecord::note("CTargetGump::CloseAll"); }

void CTargetGump::OpenCombatant(CMobile*) { CallRecord::note("CTargetGump::OpenCombatant"); }

void ReportSkillChange(int, int) { CallRecord::note("ReportSkillChange"); }
