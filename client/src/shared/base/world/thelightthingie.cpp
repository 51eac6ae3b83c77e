#include "world/thelightthingie.h"

#include "app/CallRecord.h"
#include "app/KVReport.h"

namespace thelightthingie {

namespace {

bool g_started = false;
int32_t g_personalLight = 0;

}  // namespace

void startup() {
    KVReport::message("thelightthingie::startup:\n");
    g_started = true;
}

void shutdown() {
    KVReport::message("thelightthingie::shutdown:\n");
    g_started = false;
}

bool isStarted() { return g_started; }

void InvalidateLight(const CObj*) { CallRecord::note("thelightthingie::InvalidateLight"); }

void AddPersonalLightLevel(int32_t delta) {
    CallRecord::note("thelightthingie::AddPersonalLightLevel");
    g_personalLight += delta;
}

int32_t PersonalLightLevel() { return g_personalLight; }

}  // namespace thelightthingie
