// Rain, snow, thunder and wind over the game view. The particles are not built yet.
#pragma once

namespace WeatherManager {

// Logs "WeatherManager::startup: begin.\n"; no weather, temperature 72.
void startup();

void shutdown();

bool isStarted();

// One world tick of the particles.
void Update();

// Ends the weather at once (the player was moved by the server). Not built yet: notes its call.
void Stop();

}  // namespace WeatherManager
