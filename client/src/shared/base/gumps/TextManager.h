// The journal of system messages. Its entries and log file are not built yet.
#pragma once

namespace TextManager {

// Logs "TextManager::startup: begin.\n".
void startup();

void shutdown();

bool isStarted();

// Closes the journal log file when one is open.
void CloseJournalFile();

}  // namespace TextManager
