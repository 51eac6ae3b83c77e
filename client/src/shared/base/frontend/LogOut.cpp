#include "frontend/LogOut.h"

#include "app/CallRecord.h"

void LogOutToMainMenu() { CallRecord::note("LogOutToMainMenu"); }
