// The player word lists ("kvbscene.lst", "ignore.lst"). Reading them is not built yet.
#include "app/CallRecord.h"
#include "app/multcli.h"

void CApp::LoadWordLists() { CallRecord::note("CApp::LoadWordLists"); }
