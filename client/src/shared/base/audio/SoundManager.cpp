/*
 * Keeps the sound state in one shared object: the device, its channels, the master volume and two
 * ambience records. Requests end in PlaySoundEffect, which translates the id, picks a channel and
 * hands the cached record to it. InitDirectSound has to succeed before anything plays, and Update
 * has to be called regularly because it refills the channels and moves the ambience fades. The
 * ambience code holds channels by index, so whatever frees or takes a channel must keep those
 * records in step.
 */
#include "audio/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "app/CallRecord.h"
#include "app/ConfigOptions.h"
#include "app/DHDCache.h"
#include "app/DefTables.h"
#include "app/KVReport.h"
#include "app/Random.h"
#include "app/multcli.h"
#include "audio/CStreamBuf.h"
#include "platform/Audio.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "world/MapManager.h"
#include "world/objects.h"

namespace SoundManager {

namespace {

constexpr int FREE = CStreamBuf::FREE;
// The volume of an empty previous record. No fade reaches it, because a fading ambience is freed
// at AMBIENCE_START.
constexpr int AMBIENCE_GONE = -10000;
// The distance, in tiles, at which a positional sound is quietest and the screen-horizontal
// offset (in half tiles) at which it is panned fully to one side.
constexpr float POSITION_SCALE = 1.0f / 18.0f;
constexpr float QUIETEST = -2500.0f;
constexpr float FULL_PAN = 2500.0f;

struct State {
    bool soundOn = true;
    int master = 255;
    kvp::AudioDevice* device = nullptr;  // the primary buffer: null until InitDirectSound succeeds
    std::unique_ptr<CStreamBuf> channels[CHANNEL_COUNT];
    Ambience current, previous;
    uint32_t fadeTick = 0;  // the world tick of the last ambience step
};

// Allocated once and not deleted, so no destructor of it runs at program exit; the channels are
// released by shutdown, while the device still exists.
State& state() {
    static State& s = *new State;
    return s;
}

float masterFactor(int master) { return float(master) * (1.0f / 255.0f); }

// The factor is set before the resend, so that each channel's requested volume goes out scaled by
// the new master volume.
void resendVolumes(State& s) {
    for (auto& c : s.channels) {
        if (!c) continue;
        c->SetMasterFactor(masterFactor(s.master));
        c->ResendVolume();
    }
}

void resetAmbience(State& s) {
    s.current = Ambience{0, -1, AMBIENCE_START};
    s.previous = Ambience{0, -1, AMBIENCE_GONE};
}

// A record without a channel holds -1, and before InitDirectSound the slots are empty. Both give
// null, so callers need one test only.
CStreamBuf* channelAt(State& s, int index) {
    return index >= 0 && index < CHANNEL_COUNT ? s.channels[index].get() : nullptr;
}

// The ambience steps of one world tick: the previous one fades out and is freed at the
// quietest volume, the current one fades in up to its full volume.
void stepAmbience(State& s) {
    if (CStreamBuf* c = channelAt(s, s.previous.channel)) {
        s.previous.volume -= AMBIENCE_STEP;
        // From AMBIENCE_FULL, -2200, in steps of 20 the quietest volume -2500 is reached after 15
        // ticks. The channel is freed before the record that names it is cleared.
        if (s.previous.volume <= AMBIENCE_START) {
            c->StopAndFree();
            s.previous = Ambience{0, -1, AMBIENCE_GONE};
        } else {
            c->SetRequestedVolume(s.previous.volume);
        }
    }
    if (CStreamBuf* c = channelAt(s, s.current.channel)) {
        // The cap holds the volume at -2200 once the fade is done; a new ambience gets there in 15
        // ticks.
        s.current.volume = std::min(s.current.volume + AMBIENCE_STEP, AMBIENCE_FULL);
        c->SetRequestedVolume(s.current.volume);
    }
}

}  // namespace

// Factor 1 returns the volume unchanged and factor 0 gives -2500. In between, volume -1250 with
// factor 0.5 gives 1 - 0.5 * 0.5 = 0.75, so -1875.
int VolumeFormula(int volume, float factor) {
    return int(std::trunc((1.0f - (1.0f + 0.0004f * float(volume)) * factor) * -2500.0f));
}

void CSoundManager() {
    KVReport::message("SoundManager::CSoundManager(): begin.\n");
    State& s = state();
    s.soundOn = Option(BoolOption::Sound) != 0;
    s.master = std::clamp(int(Option(IntOption::SoundVol)), 0, 255);
    resetAmbience(s);
    // Starting from the present tick keeps the first Update from taking a fade step before the
    // world has moved on.
    s.fadeTick = CApp::lastWorldTick;
}

void shutdown() {
    State& s = state();
    if (s.device) {
        // The channels were built on the device, so they go before the audio is stopped.
        for (auto& c : s.channels) c.reset();
        kvp::stopAudio();
    }
    s.device = nullptr;
    s.soundOn = true;
    s.master = 255;
    resetAmbience(s);
}

void InitDirectSound() {
    State& s = state();
    // A second call keeps the running device and its channels.
    if (s.device) return;
    std::string reason;
    kvp::AudioDevice* device = kvp::startAudio(SAMPLE_RATE, reason);
    if (!device) {
        KVReport::warning("SoundManager::InitDirectSound: no sound device (%s); sound is off.\n", reason.c_str());
        return;
    }
    s.device = device;
    // The channels are made even with sound switched off, so that SetSoundOn only has to resend
    // volumes and start the output.
    for (auto& c : s.channels) c = std::make_unique<CStreamBuf>(*device);
    if (s.soundOn) {
        resendVolumes(s);
        if (!device->playOutput()) ShowDirectSoundError("Failed to start playing primary buffer", 0x80004005u, "");
    }
}

void Update() {
    CallRecord::note("SoundManager::Update");
    State& s = state();
    if (!s.soundOn || !s.device) return;
    for (auto& c : s.channels) {
        if (c) c->Refill();
    }
    // The fades follow the world tick, not the rate of calls.
    if (CApp::lastWorldTick == s.fadeTick) return;
    s.fadeTick = CApp::lastWorldTick;
    stepAmbience(s);
}

void SetSoundOn(bool on) {
    State& s = state();
    // Set before the ambience is started below, because PlaySoundEffect refuses while the switch
    // is off.
    s.soundOn = on;
    if (on) {
        if (s.device) {
            resendVolumes(s);
            if (!s.device->playOutput()) ShowDirectSoundError("Failed to start playing primary buffer", 0x80004005u, "");
        }
        // An ambience chosen while sound was off, or refused then, has an id but no channel and is
        // started now. One that kept its channel is not played again.
        if (s.current.id != 0 && s.current.id != FREE && s.current.channel == -1)
            s.current.channel = PlaySoundEffect(s.current.id, 0, s.current.volume, true, 0, false);
        return;
    }
    if (s.device) {
        if (CStreamBuf* c = channelAt(s, s.previous.channel)) c->StopAndFree();
    }
    // The fading ambience is dropped for good, while the current one keeps its id and channel and
    // returns to the starting volume, so that it fades in again after the switch is turned on.
    s.previous = Ambience{0, -1, AMBIENCE_GONE};
    s.current.volume = AMBIENCE_START;
    if (s.device) {
        for (auto& c : s.channels) {
            if (c) c->StopBuffer();
        }
        if (!s.device->stopOutput()) ShowDirectSoundError("Failed to stop playing primary buffer", 0x80004005u, "");
    }
}

bool IsSoundOn() { return state().soundOn; }

void SetVolume(int volume) {
    State& s = state();
    s.master = std::clamp(volume, 0, 255);
    if (s.device) resendVolumes(s);
}

int GetVolume() { return state().master; }

void SetAmbience(int id) {
    State& s = state();
    if (id == s.current.id) return;
    // Going back to the ambience that is still fading out swaps the records, so both fades turn
    // round from the volumes they have reached and no sound restarts.
    if (id == s.previous.id && id != FREE && id != 0 && s.previous.channel != -1) {
        std::swap(s.current, s.previous);
        return;
    }
    // An older previous ambience would loop on unheard of: it stops and its channel is freed.
    if (CStreamBuf* c = channelAt(s, s.previous.channel)) c->StopAndFree();
    s.previous = s.current;
    s.current = Ambience{id, -1, AMBIENCE_START};
    // Id 0 and FREE mean no ambience: the old one fades out and nothing takes its place.
    if (id == FREE || id == 0) return;
    s.current.channel = PlaySoundEffect(id, 0, AMBIENCE_START, true, 0, false);
    // The call can return the old ambience's channel, when both ids translate to the same sound or
    // when that channel was the quietest to take over. The old record must then let go of it, or
    // its fade would free the channel under the new ambience.
    if (s.current.channel != -1 && s.current.channel == s.previous.channel) s.previous = Ambience{0, -1, AMBIENCE_GONE};
}

bool DeviceReady() { return state().device != nullptr; }

CStreamBuf* Channel(int index) { return channelAt(state(), index); }

Ambience CurrentAmbience() { return state().current; }
Ambience PreviousAmbience() { return state().previous; }

}  // namespace SoundManager

namespace {
SoundManager::PlayObserver g_playObserver = nullptr;
}  // namespace

void SoundManager::SetPlayObserver(PlayObserver observer) { g_playObserver = observer; }

int PlaySoundEffect(int id, int pan, int volume, bool loop, int pitchPercent, bool allowDuplicate) {
    using namespace SoundManager;
    if (g_playObserver) g_playObserver(id, pan, volume);
    State& s = state();
    if (DefTable* table = DefTables::Get(DefTables::SOUND); table && table->Find(id)) id = table->Translate(id, 0);
    // Tested after the translation, so it is the translated id that must be within range.
    if (!s.soundOn || id < 0 || id >= SOUND_COUNT || !s.device) return -1;
    // A sound already on a channel is left as it is: its volume, pan and loop setting do not
    // change, and the caller gets its index.
    if (!allowDuplicate) {
        for (int i = 0; i < CHANNEL_COUNT; ++i) {
            if (s.channels[i] && s.channels[i]->SoundId() == id) return i;
        }
    }
    // The lowest free channel, else the quietest one that is not the ambience's (ties go to
    // the higher index).
    int chosen = -1;
    for (int i = 0; i < CHANNEL_COUNT && chosen == -1; ++i) {
        if (s.channels[i] && s.channels[i]->Usable() && s.channels[i]->SoundId() == FREE) chosen = i;
    }
    if (chosen == -1) {
        // Volumes are 0 or lower, so starting at 0 lets a full-volume channel qualify. With -300,
        // -900 and -900 on channels 0, 1 and 2 the result is channel 2.
        int best = 0;
        for (int i = 0; i < CHANNEL_COUNT; ++i) {
            if (!s.channels[i] || !s.channels[i]->Usable() || i == s.current.channel) continue;
            const int v = s.channels[i]->BufferVolume();
            if (v <= best) {
                best = v;
                chosen = i;
            }
        }
    }
    if (chosen == -1) return -1;
    // The record must hold at least one whole sample after its header.
    int32_t length = 0, extra = 0;
    // A refusal here comes before Play, so the sound on the chosen channel is not disturbed.
    if (!CDHDCache::GetCacheItem(7, 8, id, &length, &extra) || (length - CStreamBuf::RECORD_HEADER) / 2 < 1) return -1;
    int frequency = 0;
    // The shift stays below pitchPercent percent either way. With r = 5 it is 1102, giving 20946
    // or 23150; without a pitch the frequency is passed as 0.
    if (pitchPercent > 0) {
        const int r = Random::Next() % pitchPercent;
        int delta = int(r * 0.01 * SAMPLE_RATE);
        if (Random::Next() % 2 == 0) delta = -delta;
        frequency = SAMPLE_RATE + delta;
    }
    s.channels[chosen]->Play(id, 0, length, pan, volume, loop, frequency);
    return chosen;
}

int PlayPositionalSound(int id, const short* position, float attenuation, bool loop, int pitchPercent,
                        bool allowDuplicate) {
    int volume = 0, pan = 0;
    // Without a player the sound plays as if at the player's feet.
    if (CApp::playerObject && position) {
        const short* player = CApp::playerObject->GetPosition();
        // At 9 tiles a is 0.5, so attenuation 1 gives volume -1250. From 18 tiles on a stays 1:
        // the sound is still played, at its quietest.
        const float a = std::min(float(MapManager::GetDistance(position, player)) * SoundManager::POSITION_SCALE, 1.0f);
        volume = int(a * attenuation * SoundManager::QUIETEST);
        // x - y grows to the right on the screen. A sound at (110, 100) with the player at (100,
        // 100) gives delta 10, p = 5 / 18 and pan 694.
        const int delta = (position[0] - position[1]) - (player[0] - player[1]);
        const float p = std::clamp(float(delta) * 0.5f * SoundManager::POSITION_SCALE, -1.0f, 1.0f);
        pan = int(p * SoundManager::FULL_PAN);
        if (Option(RestartOption::ReverseSpeakers)) pan = -pan;
    }
    return PlaySoundEffect(id, pan, volume, loop, pitchPercent, allowDuplicate);
}

// PlaySoundEffect would refuse with sound off as well, but only after telling the observer; the
// test here keeps the observer out of it.
void PlaySoundIfOn(int id, int pan, int volume) {
    if (SoundManager::IsSoundOn()) PlaySoundEffect(id, pan, volume, false, 0, false);
}

void ShowDirectSoundError(const char* text, uint32_t code, const char* extra) {
    static const struct {
        uint32_t code;
        const char* name;
    } NAMES[] = {
        {0x80004001u, "(DSERR_UNSUPPORTED)"},   {0x80004005u, "(DSERR_GENERIC)"},
        {0x80040110u, "(DSERR_NOAGGREGATION)"}, {0x8007000Eu, "(DSERR_OUTOFMEMORY)"},
        {0x80070057u, "(DSERR_INVALIDPARAM)"},  {0x8878000Au, "(DSERR_ALLOCATED)"},
        {0x8878001Eu, "(DSERR_CONTROLUNAVAIL)"}, {0x88780032u, "(DSERR_INVALIDCALL)"},
        {0x88780046u, "(DSERR_PRIOLEVELNEEDED)"}, {0x88780064u, "(DSERR_BADFORMAT)"},
        {0x88780078u, "(DSERR_NODRIVER)"},      {0x88780082u, "(DSERR_ALREADYINITIALIZED)"},
        {0x88780096u, "(DSERR_BUFFERLOST)"},    {0x887800A0u, "(DSERR_OTHERAPPHASPRIO)"},
    };
    // An unknown code leaves the name empty, and the box then shows only text and extra. Null
    // strings count as empty, and a message too long for the buffer is cut.
    const char* name = "";
    for (const auto& n : NAMES) {
        if (n.code == code) name = n.name;
    }
    char message[2048];
    std::snprintf(message, sizeof message, "%s %s %s", text ? text : "", name, extra ? extra : "");
    kvp::backend().messageBoxes().show(message, "DirectSound Error", kvp::BoxButtons::Ok, kvp::BoxIcon::None);
}
