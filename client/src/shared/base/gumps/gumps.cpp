#include "gumps/gumps.h"

#include "app/CallRecord.h"
#include "app/KVReport.h"
#include "app/MainWindow.h"
#include "world/GraphicManager.h"

namespace {

bool g_started = false;

}  // namespace

namespace CGumpManager {

void startup() {
    KVReport::message("CGumpManager::startup(): begin.\n");
    g_started = true;
}

void shutdown() {
    KVReport::message("CGumpManager::shutdown(): begin.\n");
    g_started = false;
}

bool isStarted() { return g_started; }

void Update() { CallRecord::note("CGumpManager::Update"); }

void DrawAllGumps(const KVRect&, int present) {
    CallRecord::note("CGumpManager::DrawAllGumps");
    if (present) PresentFrame();
}

bool IsDesktopQueueFinished() { return true; }

void ProcessDesktopQueue() { CallRecord::note("CGumpManager::ProcessDesktopQueue"); }

void SaveDesktop() { CallRecord::note("CGumpManager::SaveDesktop"); }

void OpenWaitingGump(const char* text) {
    CallRecord::note("CGumpManager::OpenWaitingGump");
    KVReport::message("CGumpManager::OpenWaitingGump: %s\n", text ? text : "");
}

void RecreateDC() {
    CallRecord::note("CGumpManager::RecreateDC");
    RecreateBackBuffer();
}

}  // namespace CGumpManager
