#include "gumps/WeatherManager.h"

#include "app/CallRecord.h"
#include "app/KVReport.h"

namespace WeatherManager {

namespace {

bool g_started = false;

}  // namespace

void startup() {
    KVReport::message("WeatherManager::startup: begin.\n");
    g_started = true;
}

void shutdown() { g_started = false; }

bool isStarted() { return g_started; }

void Update() { CallRecord::note("WeatherManager::Update"); }

void Stop() { CallRecord::note("WeatherManager::Stop"); }

void Scroll(int, int) { CallRecord::note("WeatherManager::Scroll"); }

void OnWeather(int, int, int) { CallRecord::note("WeatherManager::OnWeather"); }

}  // namespace WeatherManager
