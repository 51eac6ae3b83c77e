// Rain, snow, thunder and wind over the game view. The particles are not built yet.
#pragma once

namespace WeatherManager {

// Logs "WeatherManager::startup: begin.\n"; no weather, temperature 72.
void startup();

void shutdown();

bool isStarted();

// One world tick of the particles.
void Update();

}  // namespace WeatherManager
