#include "gumps/TextManager.h"

#include "app/CallRecord.h"
#include "app/KVReport.h"

namespace TextManager {

namespace {

bool g_started = false;

}  // namespace

void startup() {
    KVReport::message("TextManager::startup: begin.\n");
    g_started = true;
}

void shutdown() { g_started = false; }

bool isStarted() { return g_started; }

void CloseJournalFile() { CallRecord::note("TextManager::CloseJournalFile"); }

}  // namespace TextManager
