/*
 * Keeps a fixed table of handles to small top-level particle gumps that drift over the game view.
 * OnWeather sets the kind and the counts in the shared g_state; Update then adds or deletes at
 * most one particle a call until the number made meets the number wanted, runs the fade and storm
 * counters and moves the particles. Other code may close a particle at any time, so the table
 * holds handles, looked up again at each use. The made counter follows the occupied slots, so a
 * slot and the counter must change together.
 */
#include "gumps/WeatherManager.h"

#include <algorithm>

#include "app/CallRecord.h"
#include "app/KVReport.h"
#include "app/config.h"
#include "app/multcli.h"
#include "audio/SoundManager.h"
#include "gumps/Bitmap16.h"
#include "gumps/Effects.h"
#include "gumps/TextManager.h"
#include "world/GraphicManager.h"
#include "world/SkipDrawHandler.h"
#include "world/objects.h"

WeatherParticleGump::WeatherParticleGump(int32_t px, int32_t py, const uint16_t* pixels)
    : CDumbGump(px, py, nullptr, 3, 3, 0, pixels, -1) {
    nameTag = "weather particle gump";
}

WeatherParticleGump::~WeatherParticleGump() = default;

namespace WeatherManager {

const uint16_t RainPixels[9] = {0x01A5, 0x001E, 0x001E, 0x01A5, 0x001E, 0x01A5, 0x001E, 0x001E, 0x01A5};
const uint16_t SnowPixels[9] = {0x001E, 0x7FFF, 0x001E, 0x7FFF, 0x7FFF, 0x7FFF, 0x001E, 0x7FFF, 0x001E};

namespace {

bool g_started = false;
State g_state;
// A slot is free when its id is 0. A handle whose gump has closed still has its id, so the slot
// counts as occupied until it is reset.
GumpRef g_slots[MAX_PARTICLES];

constexpr int kMaxCount = 70;
constexpr int kRainStart = 23;
constexpr int kFadeLength = 360;
constexpr int kStormLength = 90;
constexpr int kSnowArt = 6001;
constexpr int kSnowReloadArt = 6000;

int AreaWidth() { return GraphicManager::getGameplayWindowPixelWidth(); }
int AreaHeight() { return GraphicManager::getGameplayWindowPixelHeight(); }

WeatherParticleGump* Showing(int i) {
    CGump* g = g_slots[i].get();
    return g && !g->parent ? static_cast<WeatherParticleGump*>(g) : nullptr;
}

// The slot must be occupied: made goes down by one even when the particle itself has already
// closed.
void DeleteSlot(int i) {
    if (WeatherParticleGump* p = Showing(i)) p->Close();
    g_slots[i].reset();
    --g_state.made;
}

void DeleteAll() {
    for (int i = 0; i < MAX_PARTICLES; ++i) {
        if (WeatherParticleGump* p = Showing(i)) p->Close();
        g_slots[i].reset();
    }
    g_state.made = 0;
}

// The particle in the lowest occupied slot goes; false when every slot is empty.
bool DeleteLowest() {
    for (int i = 0; i < MAX_PARTICLES; ++i) {
        if (!g_slots[i].id()) continue;
        DeleteSlot(i);
        return true;
    }
    return false;
}

void AddParticle(bool snow) {
    if (snow) AddSnowParticle();
    else AddRainParticle();
}

void SystemText(const char* text) { ShowSystemBark(0, 3, text); }

void PlayAtStormCell(int sound) {
    int16_t x = 0, y = 0, z = 0;
    StormCell(x, y, z);
    const short at[3] = {x, y, z};
    PlayPositionalSound(sound, at, 1.0f, false, 0, false);
}

// A new particle in the first free slot, at a random place of the game area.
WeatherParticleGump* NewParticle(const uint16_t* pixels) {
    if (g_state.currentCount > kMaxCount) return nullptr;
    for (int i = 0; i < MAX_PARTICLES; ++i) {
        if (g_slots[i].id()) continue;
        auto* p = new WeatherParticleGump(GetRandom(AreaWidth()), GetRandom(AreaHeight()), pixels);
        // Attached without a parent, as Showing accepts only a top-level gump.
        p->Attach(nullptr);
        g_slots[i] = GumpRef(p);
        ++g_state.made;
        return p;
    }
    return nullptr;
}

// The gust's steps of one particle visit (snow only).
void StepGust() {
    State& s = g_state;
    if (!s.gustActive && GetRandom(25000) == 10) {
        s.gustActive = true;
        s.gustMaximum = GetRandom(10);
        s.gustStrength = 0;
        s.gustStep = 2;
        s.gustLength = 15000 + GetRandom(500);
        s.gustCounter = 0;
        PlayWind();
    }
    if (!s.gustActive) {
        s.gustStep = s.gustStrength = 0;
        return;
    }
    // The counter goes up once per flake, not once per update: with 70 flakes a gust of 15000
    // visits lasts about 214 updates.
    ++s.gustCounter;
    // With a maximum of 7 the strength goes 2, 4, 6, 7 at every hundredth visit and stays at 7. In
    // the second half the step is negative and it falls 5, 3, 1, 0.
    if (s.gustCounter % 100 == 0) s.gustStrength = std::clamp(s.gustStrength + s.gustStep, 0, s.gustMaximum);
    if (s.gustCounter > s.gustLength / 2 && s.gustStep > 0) s.gustStep = -s.gustStep;
    if (s.gustCounter > s.gustLength) {
        s.gustActive = false;
        s.gustCounter = s.gustLength = 0;
    }
}

void MoveParticle(WeatherParticleGump& p, bool snow) {
    if (snow) StepGust();
    else g_state.gustStrength = g_state.gustStep = 0;
    --p.updatesLeft;
    p.x -= p.stepX;
    p.y += p.stepY;
    p.x -= g_state.gustStrength;
    if (snow && GetRandom(10) == 2) p.stepX += GetRandom(2) - 1;
    // The move is made first and its result tested, so a particle that has just left the area is
    // placed again in the same visit and is not drawn outside.
    if (p.updatesLeft >= 1 && p.x >= 0 && p.y >= 0 && p.x < AreaWidth() && p.y < AreaHeight()) return;
    // It left the game area or its life ran out: it starts again elsewhere.
    if (snow) {
        p.stepX = 2 + GetRandom(4);
        p.stepY = 2 + GetRandom(4);
    }
    p.x = GetRandom(AreaWidth());
    p.y = GetRandom(AreaHeight());
    if (snow) {
        p.updatesLeft = 40 + GetRandom(40);
        if (Bitmap16* picture = p.frame(0)) DrawGumpArt(CopyPixels16, kSnowReloadArt, 0, 0, picture->data(), 3, 3);
    } else {
        p.updatesLeft = 10 + GetRandom(10);
    }
}

}  // namespace

void startup() {
    KVReport::message("WeatherManager::startup: begin.\n");
    for (GumpRef& r : g_slots) r.reset();
    g_state = State{};
    g_started = true;
}

void shutdown() {
    DeleteAll();
    g_state = State{};
    g_started = false;
}

bool isStarted() { return g_started; }

const State& GetState() { return g_state; }

WeatherParticleGump* Particle(int i) { return i >= 0 && i < MAX_PARTICLES ? Showing(i) : nullptr; }

int ShowingCount() {
    int n = 0;
    for (int i = 0; i < MAX_PARTICLES; ++i) n += Showing(i) != nullptr;
    return n;
}

void StormCell(int16_t& x, int16_t& y, int16_t& z) {
    // Near the player, so that the strike is seen and the thunder heard.
    if (const CPlayerMobile* player = CObjectManager::Player()) {
        x = int16_t(player->x + GetRandom(30) - 15);
        y = player->y;
        z = int16_t(player->z + 4);
        return;
    }
    // Without a player, a fixed stretch of cells is used instead.
    x = int16_t(22 + GetRandom(30));
    y = 103;
    z = 4;
}

void AddRainParticle() {
    if (WeatherParticleGump* p = NewParticle(RainPixels)) {
        p->stepX = p->stepY = 16;
        p->updatesLeft = 10 + GetRandom(10);
    }
}

void AddSnowParticle() {
    int32_t w = 0, h = 0;
    GetGumpArtSize(kSnowArt, &w, &h);
    // With no width for the snow art no flake is made at all.
    if (w == 0) return;
    if (WeatherParticleGump* p = NewParticle(SnowPixels)) {
        p->stepX = 2 + GetRandom(4);
        p->stepY = 2 + GetRandom(4);
        p->updatesLeft = 40 + GetRandom(40);
    }
}

void LightningStrike() {
    int16_t x = 0, y = 0, z = 0;
    StormCell(x, y, z);
    // The effect may be refused, but the sound below is played at the same cell either way.
    if (CEffectGump::Admit()) (new CEffectGump(CEffectGump::Place{x, y, z}, 0, 0))->Attach(nullptr);
    const short at[3] = {x, y, z};
    PlayPositionalSound(41, at, 1.0f, false, 0, false);
}

void PlayThunder() { PlayAtStormCell(40); }

void PlayWind() { PlayAtStormCell(20 + GetRandom(3)); }

void Stop() {
    CallRecord::note("WeatherManager::Stop");
    g_state.kind = KIND_NONE;
    DeleteAll();
}

void Scroll(int dx, int dy) {
    for (int i = 0; i < MAX_PARTICLES; ++i) {
        if (WeatherParticleGump* p = Showing(i)) {
            // A particle pushed out of the area is left there; MoveParticle starts it again at the
            // next update.
            p->x += dx;
            p->y += dy;
        }
    }
}

void OnWeather(int kind, int count, int temperature) {
    // This test stands before the kind is looked at, so the filter also drops the season and
    // temperature message.
    if (Config.filterWeather) return;
    State& s = g_state;
    s.stormCounter = 0;
    // Each message that gets here restarts the fade, so weather that the server repeats within 360
    // updates does not thin out.
    s.fadeCounter = 0;
    if (kind == 254) {
        s.season = count;
        s.temperature = temperature;
        return;
    }
    count = std::min(count, kMaxCount);
    s.wantedCount = int8_t(count);
    if (s.kind == KIND_NONE) {
        switch (kind) {
        case 0:
            SystemText("It begins to rain.");
            s.kind = KIND_RAIN;
            // Plain rain starts with 23 drops whatever count was asked for, and Update closes the
            // gap by one a call: for a count of 40 it takes 17 updates.
            s.currentCount = kRainStart;
            for (int i = 0; i < kRainStart; ++i) AddRainParticle();
            break;
        case 1:
            SystemText("A fierce storm approaches.");
            PlayThunder();
            s.kind = KIND_RAIN;
            s.currentCount = int8_t(count);
            for (int i = 0; i < count; ++i) AddRainParticle();
            break;
        case 2:
            SystemText("It begins to snow.");
            PlaySoundEffect(22, 0, 0, false, 0, false);
            s.kind = KIND_SNOW;
            s.currentCount = int8_t(count);
            for (int i = 0; i < count; ++i) AddSnowParticle();
            break;
        case 3:
            SystemText("A storm is brewing.");
            PlayThunder();
            break;
        default: break;
        }
        return;
    }
    if (kind == 3) {
        LightningStrike();
        return;
    }
    if (kind == 255) Stop();
    if (count > s.currentCount) {
        for (int i = s.currentCount; i < count; ++i) AddParticle(kind != 0);
    } else {
        for (int i = count; i < s.currentCount; ++i) DeleteLowest();
    }
    s.currentCount = int8_t(count);
}

void Update() {
    CallRecord::note("WeatherManager::Update");
    State& s = g_state;
    if (s.kind == KIND_NONE) {
        if (s.made || ShowingCount()) DeleteAll();
        return;
    }
    const bool snow = s.kind == KIND_SNOW;
    if (s.made < s.wantedCount) AddParticle(snow);
    else if (s.made > s.wantedCount) DeleteLowest();

    // Every 361 updates the current count drops by 2. Rain that began at 23 passes 0 at the
    // twelfth drop, after 4332 updates. The fade leaves the particles themselves alone; they go at
    // the first Update that finds the kind none.
    if (++s.fadeCounter > kFadeLength) {
        s.fadeCounter = 0;
        s.currentCount = int8_t(s.currentCount - 2);
        if (s.currentCount <= 0) {
            s.currentCount = 0;
            s.kind = KIND_NONE;
        }
    }
    // The counter runs in snow too, but only rain draws a number for lightning or thunder, once in
    // 91 updates.
    if (++s.stormCounter > kStormLength) {
        s.stormCounter = 0;
        if (s.kind == KIND_RAIN) {
            const int r = GetRandom(100);
            if (r < 20) LightningStrike();
            else if (r > 90) PlayThunder();
        }
    }
    for (int i = 0; i < MAX_PARTICLES; ++i) {
        if (!g_slots[i].id()) continue;
        WeatherParticleGump* p = Showing(i);
        if (!p) {
            // Deleted elsewhere: the slot empties and the number made follows.
            g_slots[i].reset();
            --s.made;
            continue;
        }
        MoveParticle(*p, snow);
    }
}

}  // namespace WeatherManager
