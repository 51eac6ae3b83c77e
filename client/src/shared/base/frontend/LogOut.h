// The log-out to the main menu (not built yet: it notes its call).
#pragma once

void LogOutToMainMenu();
