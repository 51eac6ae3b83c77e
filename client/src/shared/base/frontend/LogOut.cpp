#include "frontend/LogOut.h"

#include "app/CallRecord.h"

void LogOutToMainMenu() { CallRecord::note("LogOutToMainMenu"); }

namespace CreditsScroller {
void Run() { CallRecord::note("CreditsScroller::Run"); }
}  // namespace CreditsScroller
