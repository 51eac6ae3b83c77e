#include "world/objects.h"

#include "app/CallRecord.h"
#include "app/KVReport.h"

CPlayerMobile::CPlayerMobile(uint32_t serial) : m_serial(serial) {}

CPlayerMobile::~CPlayerMobile() = default;

namespace CObjectManager {

namespace {

bool g_started = false;

}  // namespace

void startup() {
    KVReport::message("CObjectManager::startup: begin.\n");
    g_started = true;
}

void shutdown() { g_started = false; }

bool isStarted() { return g_started; }

void UpdateMovement() { CallRecord::note("CObjectManager::UpdateMovement"); }

void AgeSavedOverheadTexts() { CallRecord::note("CObjectManager::AgeSavedOverheadTexts"); }

void ReleaseWorldObjects() { CallRecord::note("CObjectManager::ReleaseWorldObjects"); }

}  // namespace CObjectManager
