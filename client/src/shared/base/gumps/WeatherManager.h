// Rain, snow, thunder and wind over the game view: up to 70 small particle gumps that drift
// across it, as the server's weather packet asks, with lightning, thunder and gusts.
#pragma once

#include <cstdint>

#include "gumps/BasicGumps.h"

// One rain drop or snow flake: a 3 x 3 picture whose x and y are relative to the game view.
class WeatherParticleGump : public CDumbGump {
public:
    WeatherParticleGump(int32_t x, int32_t y, const uint16_t* pixels);
    ~WeatherParticleGump() override;
    bool IsViewportRelative() const override { return true; }

    int32_t updatesLeft = 0;
    int32_t stepX = 0;  // pixels moved left per update
    int32_t stepY = 0;  // pixels moved down per update
};

namespace WeatherManager {

constexpr int MAX_PARTICLES = 70;
constexpr uint8_t KIND_NONE = 255;
constexpr uint8_t KIND_RAIN = 0;
constexpr uint8_t KIND_SNOW = 2;

// The 3 x 3 pictures of a rain drop and a snow flake, row by row.
extern const uint16_t RainPixels[9];
extern const uint16_t SnowPixels[9];

// Logs "WeatherManager::startup: begin.\n": no weather, no particles, season 0,
// temperature 72.
void startup();
// Deletes every particle that is still showing.
void shutdown();
bool isStarted();

// One world tick: converge, fade, storm, and the particles' moves.
void Update();
// Ends the weather at once: every particle goes.
void Stop();
// Moves every particle by (dx, dy) pixels as the view scrolls with the player's step.
void Scroll(int dx, int dy);
// The server's weather: 0 rain, 1 fierce storm, 2 snow, 3 storm brewing (or lightning while it
// rains or snows), 254 season and temperature, 255 stop; at most 70 particles.
void OnWeather(int kind, int count, int temperature);

void AddRainParticle();
void AddSnowParticle();
void LightningStrike();
void PlayThunder();
void PlayWind();

// The module's state, for tests and the play shard's checks.
struct State {
    uint8_t kind = KIND_NONE;
    int8_t wantedCount = 0;
    int8_t currentCount = 0;
    int32_t season = 0;
    int32_t temperature = 72;
    int32_t made = 0;
    int32_t fadeCounter = 0;
    int32_t stormCounter = 0;
    bool gustActive = false;
    int32_t gustStrength = 0, gustStep = 0, gustMaximum = 0, gustLength = 0, gustCounter = 0;
};
const State& GetState();
// The particle in slot i (0 to 69), null for an empty slot or one whose particle went.
WeatherParticleGump* Particle(int i);
// The particles showing (slots whose particle is still a top-level gump).
int ShowingCount();
// The storm's cell: near the player (x moved by up to 15 either way, z + 4).
void StormCell(int16_t& x, int16_t& y, int16_t& z);

}  // namespace WeatherManager
