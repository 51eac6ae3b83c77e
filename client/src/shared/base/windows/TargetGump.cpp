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
