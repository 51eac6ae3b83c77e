// The log-out to the main menu and the credits screen (not built yet: they note their calls).
#pragma once

void LogOutToMainMenu();

namespace CreditsScroller {
void Run();
}
