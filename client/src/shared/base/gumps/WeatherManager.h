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

// Moves every particle by (dx, dy) pixels as the view scrolls with the player's step. Not built
// yet: notes its call.
void Scroll(int dx, int dy);

// The server's weather: 0 rain, 1 fierce storm, 2 snow, 3 storm brewing, 254 season and
// temperature, 255 stop; at most 70 particles. Not built yet: notes its call.
void OnWeather(int type, int count, int temperature);

}  // namespace WeatherManager
