#include "windows/Macros.h"

#include "app/CallRecord.h"
#include "app/multcli.h"

int MacroActionWait = 0;

void UpdateMacroPlayback() { CallRecord::note("UpdateMacroPlayback"); }

void FreeMacros() { CallRecord::note("FreeMacros"); }

void CApp::LoadMacros() { CallRecord::note("CApp::LoadMacros"); }
