#include "world/thelightthingie.h"

#include "app/KVReport.h"

namespace thelightthingie {

namespace {

bool g_started = false;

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

}  // namespace thelightthingie
