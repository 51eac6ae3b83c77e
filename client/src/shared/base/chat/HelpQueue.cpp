#include "chat/HelpQueue.h"

#include "app/CallRecord.h"

uint32_t HelpQueueCallSerial() {
    CallRecord::note("HelpQueueCallSerial");
    return 0;
}

void ShowHelpQueueStaffMenu(CGump*, int32_t, int32_t) { CallRecord::note("HelpQueueViewer::ShowStaffMenu"); }
