// The MIDI sequencer on FluidSynth: one synthesizer with the General MIDI sound font, a player
// for the open song, rendered as a source of the sound device's mix. The player is timed by
// the synthesizer's samples, so the song moves exactly as fast as the mix takes it.
//
// Locks: the mixer's lock is held while it renders the source, which then takes the
// sequencer's; so the sequencer never calls into the mixer while it holds its own.
#include <fluidsynth.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "common/AudioMixer.h"
#include "platform/Audio.h"
#include "platform/Events.h"
#include "platform/Midi.h"
#include "platform/Platform.h"

namespace kvp::midi {

namespace {

constexpr uint32_t SONG_RATE = 22048;
// The synthesizer's gain at full volume: loud General MIDI songs stay below clipping.
constexpr float FULL_GAIN = 0.5f;
constexpr const char* SYSTEM_SOUND_FONT = "/usr/share/sounds/sf2/TimGM6mb.sf2";

struct State {
    std::mutex mutex;
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;
    std::string path;
    uint32_t device = 0, nextDevice = 1;
    bool playing = false, notify = false;
    uint32_t volume = 0xFFFFFFFFu;
    AudioDevice* output = nullptr;
    uint32_t source = 0;
    std::vector<float> left, right;
};

State& state() {
    static State s;
    return s;
}

// FluidSynth's own messages below errors stay quiet; errors go to stderr.
void quietLog(int level, const char* message, void*) {
    if (level <= FLUID_ERR) std::fprintf(stderr, "fluidsynth: %s\n", message);
}

void postNotice(intptr_t code, uint32_t device) {
    if (!kvp::running()) return;
    Event e;
    e.type = EventType::User;
    e.code = MM_MCINOTIFY;
    e.wparam = code;
    e.lparam = intptr_t(device);
    backend().events().post(e);
}

float gainOf(uint32_t leftAndRight) {
    const float l = float(leftAndRight & 0xFFFF) / 65535.0f, r = float(leftAndRight >> 16) / 65535.0f;
    return FULL_GAIN * (l + r) * 0.5f;
}

// The mix's source: renders the playing song and posts its end notice.
void render(float* out, int frames) {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.mutex);
    if (!s.player || !s.playing) return;
    s.left.resize(size_t(frames));
    s.right.resize(size_t(frames));
    fluid_synth_write_float(s.synth, frames, s.left.data(), 0, 1, s.right.data(), 0, 1);
    for (int i = 0; i < frames; ++i) {
        out[2 * i] += s.left[size_t(i)] * 32767.0f;
        out[2 * i + 1] += s.right[size_t(i)] * 32767.0f;
    }
    if (fluid_player_get_status(s.player) == FLUID_PLAYER_DONE) {
        s.playing = false;
        if (s.notify) postNotice(MCI_NOTIFY_SUCCESSFUL, s.device);
        s.notify = false;
    }
}

void freePlayer(State& s) {
    if (!s.player) return;
    fluid_player_stop(s.player);
    delete_fluid_player(s.player);
    s.player = nullptr;
    if (s.synth) fluid_synth_system_reset(s.synth);
}

// Under the lock: the synthesizer with the font loaded; false with the reason.
bool ensureSynth(State& s, const std::string& font, std::string& reason) {
    if (s.synth) return true;
    fluid_set_log_function(FLUID_PANIC, quietLog, nullptr);
    fluid_set_log_function(FLUID_ERR, quietLog, nullptr);
    fluid_set_log_function(FLUID_WARN, quietLog, nullptr);
    fluid_set_log_function(FLUID_INFO, quietLog, nullptr);
    fluid_set_log_function(FLUID_DBG, quietLog, nullptr);
    s.settings = new_fluid_settings();
    fluid_settings_setnum(s.settings, "synth.sample-rate", SONG_RATE);
    fluid_settings_setstr(s.settings, "player.timing-source", "sample");
    fluid_settings_setint(s.settings, "synth.lock-memory", 0);
    fluid_settings_setint(s.settings, "synth.polyphony", 96);
    // The font's samples are read when a song selects their instrument, not all at the first
    // open: the first song (the main menu's) then costs a few instruments, not the whole font
    // (megabytes, and most of the start-up time).
    fluid_settings_setint(s.settings, "synth.dynamic-sample-loading", 1);
    s.synth = new_fluid_synth(s.settings);
    if (!s.synth || fluid_synth_sfload(s.synth, font.c_str(), 1) == FLUID_FAILED) {
        reason = "the sound font " + font + " does not load";
        if (s.synth) delete_fluid_synth(s.synth);
        delete_fluid_settings(s.settings);
        s.synth = nullptr;
        s.settings = nullptr;
        return false;
    }
    fluid_synth_set_gain(s.synth, gainOf(s.volume));
    return true;
}

bool newPlayer(State& s) {
    s.player = new_fluid_player(s.synth);
    if (s.player && fluid_player_add(s.player, s.path.c_str()) == FLUID_OK) return true;
    if (s.player) delete_fluid_player(s.player);
    s.player = nullptr;
    return false;
}

void catchUp() {
    if (AudioDevice* d = audioDevice()) static_cast<internal::AudioMixer*>(d)->catchUp();
}

}  // namespace

std::string soundFontPath() {
    const char* env = std::getenv("KV_SOUNDFONT");
    return env && *env ? std::string(env) : std::string(SYSTEM_SOUND_FONT);
}

uint32_t open(const std::string& path, std::string& reason) {
    const std::string font = soundFontPath();
    if (FILE* f = std::fopen(font.c_str(), "rb")) {
        std::fclose(f);
    } else {
        reason = "no sound font at " + font;
        return 0;
    }
    AudioDevice* device = audioDevice();
    if (!device) device = startAudio(SONG_RATE, reason);
    if (!device) return 0;
    if (device->outputRate() != int(SONG_RATE)) {
        reason = "the sound device runs at another rate";
        return 0;
    }
    State& s = state();
    // The source joins the mix outside the sequencer's lock (the mix takes it the other way).
    bool join = false;
    {
        std::lock_guard<std::mutex> guard(s.mutex);
        join = s.output != device;
    }
    if (join) {
        const uint32_t id = device->addSource(render);
        std::lock_guard<std::mutex> guard(s.mutex);
        s.output = device;
        s.source = id;
    }
    std::lock_guard<std::mutex> guard(s.mutex);
    if (s.device != 0) {
        reason = "the sequencer has a song open";
        return 0;
    }
    if (!ensureSynth(s, font, reason)) return 0;
    if (!fluid_is_midifile(path.c_str())) {
        reason = "not a MIDI file: " + path;
        return 0;
    }
    s.path = path;
    if (!newPlayer(s)) {
        reason = "the song does not load: " + path;
        return 0;
    }
    s.device = s.nextDevice++;
    if (s.nextDevice == 0) s.nextDevice = 1;
    s.playing = false;
    s.notify = false;
    return s.device;
}

bool playing(uint32_t device) {
    catchUp();
    State& s = state();
    std::lock_guard<std::mutex> guard(s.mutex);
    return device != 0 && device == s.device && s.playing;
}

bool port(uint32_t device, int& port) {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.mutex);
    if (device == 0 || device != s.device) return false;
    port = 0;
    return true;
}

bool play(uint32_t device, bool notify) {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.mutex);
    if (device == 0 || device != s.device) return false;
    // A player that has run once starts again from a new one.
    if (s.player && fluid_player_get_status(s.player) != FLUID_PLAYER_READY) {
        freePlayer(s);
        if (!newPlayer(s)) return false;
    }
    if (!s.player || fluid_player_play(s.player) != FLUID_OK) return false;
    s.playing = true;
    s.notify = notify;
    return true;
}

void close(uint32_t device) {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.mutex);
    if (device == 0 || device != s.device) return;
    if (s.playing && s.notify) postNotice(MCI_NOTIFY_ABORTED, s.device);
    freePlayer(s);
    s.device = 0;
    s.playing = false;
    s.notify = false;
}

bool volumeSupported() { return true; }

uint32_t volume() {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.mutex);
    return s.volume;
}

void setVolume(uint32_t leftAndRight) {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.mutex);
    s.volume = leftAndRight;
    if (s.synth) fluid_synth_set_gain(s.synth, gainOf(leftAndRight));
}

void shutdown() {
    State& s = state();
    AudioDevice* output = nullptr;
    uint32_t source = 0;
    {
        std::lock_guard<std::mutex> guard(s.mutex);
        output = s.output;
        source = s.source;
        s.output = nullptr;
        s.source = 0;
    }
    if (output && output == audioDevice()) output->removeSource(source);
    std::lock_guard<std::mutex> guard(s.mutex);
    freePlayer(s);
    if (s.synth) delete_fluid_synth(s.synth);
    if (s.settings) delete_fluid_settings(s.settings);
    s.synth = nullptr;
    s.settings = nullptr;
    s.device = 0;
    s.playing = false;
    s.notify = false;
    s.volume = 0xFFFFFFFFu;
}

}  // namespace kvp::midi
