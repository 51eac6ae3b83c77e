/*
 * Plays MIDI songs one at a time and moves between them with a fade. A request is checked against
 * the music switch, the song that plays and the time of the last start, then either opens a file
 * or, while a song plays, leaves its name pending. The regular update lowers the volume step by
 * step, closes the old song and opens the pending one; it also picks songs by itself for peace and
 * war. All functions share one state object, which startup resets from the options and shutdown
 * clears after restoring the sequencer's volume.
 */
#include "audio/MusicManager.h"

#include <algorithm>
#include <cstdio>

#include "app/CallRecord.h"
#include "app/ConfigOptions.h"
#include "app/DefTables.h"
#include "app/FileManager.h"
#include "app/KVReport.h"
#include "app/Random.h"
#include "app/ShutdownFlag.h"
#include "app/WinMain.h"
#include "app/multcli.h"
#include "audio/SoundManager.h"
#include "platform/Audio.h"
#include "platform/Midi.h"
#include "platform/Paths.h"
#include "platform/Platform.h"

namespace MusicManager {

const char* const SONG_NAMES[SONG_COUNT] = {"song00.mid", "song01.mid", "song02.mid", "song03.mid", "song04.mid", "song05.mid", "song06.mid", "song07.mid", "song08.mid", "song09.mid", "song10.mid", "song11.mid", "song12.mid", "song13.mid", "song14.mid", "song15.mid", "song16.mid", "song17.mid", "song18.mid", "song19.mid", "song20.mid", "song21.mid", "song22.mid", "song23.mid", "song24.mid", "song25.mid", "song26.mid", "song27.mid", "song28.mid", "song29.mid", "song30.mid", "song31.mid", "song32.mid", "song33.mid", "song34.mid", "song35.mid", "song36.mid", "song37.mid", "song38.mid", "song39.mid", "song40.mid", "song41.mid", "song42.mid", "song43.mid", "song44.mid", "song45.mid", "song46.mid", "song47.mid", "song48.mid"};

namespace {

// The peaceful and the combat pools.
constexpr int PEACE_SONGS = 9;
constexpr int WAR_FIRST = 38, WAR_SONGS = 3, WAR_END = 41;

struct State {
    bool musicOn = true;
    int volume = 255;
    int fade = 0;
    bool fading = false;
    uint32_t device = 0;
    unsigned currentSong = 0;
    unsigned notifyIndex = 0;
    uint32_t lastStart = 0;
    std::string pending;
    int countdown = 0;
    bool volumeApplied = false;
    int64_t savedVolume = -1;
    std::string lastFailure;  // an open failure is reported once, not at every retry
};

State& state() {
    // Never deleted, so it stays valid while other static objects are being destroyed.
    static State& s = *new State;
    return s;
}

uint32_t now() { return kvp::backend().clock().tickCount(); }

bool devicePlaying(const State& s) { return kvp::midi::playing(s.device); }

// The factor puts the value into the high byte of both 16-bit halves: 128 becomes 0x80008000 and
// 255 becomes 0xFF00FF00.
void sendVolume(int value) {
    if (kvp::midi::volumeSupported()) kvp::midi::setVolume(uint32_t(std::clamp(value, 0, 255)) * 0x01000100u);
}

void closeDevice(State& s) {
    if (s.device == 0) return;
    kvp::midi::close(s.device);
    s.device = 0;
}

bool inWar() { return CApp::warMode && Option(BoolOption::CombatMusic); }

}  // namespace

void startup() {
    KVReport::message("MusicManager::CMusicManager(): begin.\n");
    State& s = state();
    s = State{};
    s.volume = int(Option(IntOption::MusicVol) & 0xFF);
    s.musicOn = Option(BoolOption::Music) != 0;
    Random::Seed(now());
    if (kvp::midi::volumeSupported()) s.savedVolume = kvp::midi::volume();
}

// The volume is restored while the sequencer is still up, so this comes before its shutdown. The
// final reset makes a second call find no device and no saved volume.
void shutdown() {
    State& s = state();
    closeDevice(s);
    if (kvp::midi::volumeSupported() && s.savedVolume >= 0) kvp::midi::setVolume(uint32_t(s.savedVolume));
    kvp::midi::shutdown();
    // Songs alone may have started the sound device.
    if (!SoundManager::DeviceReady()) kvp::stopAudio();
    s = State{};
}

int PlaySong(unsigned short song, bool closeFlag, bool force) {
    State& s = state();
    if (DefTable* table = DefTables::Get(DefTables::MUSIC); table && table->Find(song))
        song = static_cast<unsigned short>(table->Translate(song, 0));
    if (shutdownSequenceStarted) {
        KVReport::error("MusicManager::PlaySong: 'shutdownSequenceStarted'. program would probably crash if we did "
                        "not 'return FALSE'!\n");
        return 0;
    }
    const bool playing = devicePlaying(s);
    // The signed difference holds across a wrap of the tick count: a start at 0xFFFFFF00 and a
    // time of 0x100 give 512 ms.
    if (playing && !force && int32_t(now() - s.lastStart) < int32_t(KEEP_MS)) return 1;
    // Checked after the table's translation, because the result indexes SONG_NAMES.
    if (song >= SONG_COUNT) return 0;
    if (!s.musicOn) return 1;
    // Only the song that still plays counts as the same song: the first request for song 0,
    // and a song asked for again after it ended, do start.
    if (playing && song == s.currentSong) return 1;
    AcquireBusyFlag();
    const int r = OpenSong(SONG_NAMES[song], closeFlag);
    ReleaseBusyFlag();
    if (r == 0) return 0;
    if (!s.volumeApplied) {
        s.volume = int(Option(IntOption::MusicVol) & 0xFF);
        sendVolume(s.volume - s.fade);
        s.volumeApplied = true;
    }
    // OpenSong also returns 1 for a song it has only queued, so this can name the coming song
    // while the old one still fades. Update then takes the change between peace and war as made
    // and does not ask again.
    s.currentSong = song;
    s.lastStart = now();
    return r;
}

int OpenSong(const char* fileName, bool closeFlag) {
    State& s = state();
    if (!s.musicOn) return 1;
    // A request during a fade replaces the pending name and leaves the fade running; 1 here means
    // accepted, not playing.
    if (devicePlaying(s) || s.fading) {
        s.fading = true;
        s.pending = fileName ? fileName : "";
        return 1;
    }
    if (s.device != 0) {
        // A song that has ended no longer holds the device, whatever the flag says: else no
        // song could follow it without a forced request.
        (void)closeFlag;
        closeDevice(s);
    }
    const std::string path = BuildSongPath(fileName);
    std::string reason;
    const uint32_t device = kvp::midi::open(path, reason);
    if (device == 0) {
        if (reason != s.lastFailure) {
            KVReport::warning("MusicManager::OpenSong: %s cannot play: %s.\n", fileName ? fileName : "", reason.c_str());
            s.lastFailure = reason;
        }
        return 0;
    }
    s.lastFailure.clear();
    s.device = device;
    int port = 0;
    // The port number itself is not used. If the query or the start fails, the device is closed at
    // once, so that no silent one stays open.
    if (!kvp::midi::port(device, port) || !kvp::midi::play(device, true)) {
        closeDevice(s);
        return 0;
    }
    return 1;
}

std::string BuildSongPath(const char* fileName) {
    const std::string relative = std::string("music/") + (fileName ? fileName : "");
    std::string found;
    if (kvp::paths::resolveNoCase(CApp::MakeDataPath(relative.c_str()), found)) {
        if (FILE* f = std::fopen(found.c_str(), "rb")) {
            std::fclose(f);
            return found;
        }
    }
    const char* disc = FileManager::getCDPath();
    if (disc && *disc && kvp::paths::resolveNoCase(CApp::get_CDpath(relative.c_str()), found)) {
        if (FILE* f = std::fopen(found.c_str(), "rb")) {
            std::fclose(f);
            return found;
        }
    }
    return std::string();
}

void Update() {
    CallRecord::note("MusicManager::Update");
    State& s = state();
    // The count is 0 after startup, so the first call chooses at once, and from then on every 36th
    // call does.
    if (--s.countdown <= 0) {
        s.countdown = CHOICE_TICKS;
        if (s.musicOn && CApp::playerObject) {
            const bool playing = devicePlaying(s);
            const bool warSong = playing && s.currentSong >= unsigned(WAR_FIRST) && s.currentSong < unsigned(WAR_END);
            const bool war = inWar();
            // Forced, so that a change to or from war is not held up by the 10 s keep. Filling a
            // silence in peace needs no force.
            if (war && !warSong) PlaySong(static_cast<unsigned short>(WAR_FIRST + Random::Next() % WAR_SONGS), true, true);
            else if (!war && warSong) PlaySong(static_cast<unsigned short>(Random::Next() % PEACE_SONGS), true, true);
            else if (!war && !playing) PlaySong(static_cast<unsigned short>(Random::Next() % PEACE_SONGS), false, false);
        }
    }
    if (!s.fading) return;
    s.fade += FADE_STEP;
    // From volume 255 the first 25 steps send 245 down to 5; the 26th would give -5 and ends the
    // fade. A song that stops by itself cuts the fade short.
    if (s.volume - s.fade >= 0 && devicePlaying(s)) {
        sendVolume(s.volume - s.fade);
        return;
    }
    s.fade = 0;
    sendVolume(s.volume);
    // The flag must be down and the device closed before OpenSong, which would otherwise queue the
    // song again. The full volume has been sent by then, so the next song does not start faded.
    s.fading = false;
    closeDevice(s);
    const std::string pending = s.pending;
    s.pending.clear();
    OpenSong(pending.c_str(), true);
}

void Stop() { closeDevice(state()); }

void OnMciNotify() {
    State& s = state();
    // A refused song leaves the index alone, so the next notice tries it again; an ignored request
    // returns 1 and still moves the walk on.
    if (PlaySong(static_cast<unsigned short>(s.notifyIndex), false, false) == 0) return;
    ++s.notifyIndex;
    if (CApp::playerObject) {
        if (inWar()) {
            if (s.notifyIndex >= unsigned(WAR_END)) s.notifyIndex = WAR_FIRST;
        } else if (s.notifyIndex >= unsigned(PEACE_SONGS)) {
            s.notifyIndex = 0;
        }
    } else if (s.notifyIndex >= unsigned(SONG_COUNT)) {
        s.notifyIndex = 0;
    }
}

void SetMusicOn(bool on) {
    State& s = state();
    s.musicOn = on;
    // Switching the music on starts nothing here; the next choice in Update or a request does.
    if (!on) closeDevice(s);
}

bool IsMusicOn() { return state().musicOn; }

void SetVolume(int volume) {
    State& s = state();
    s.volume = std::clamp(volume, 0, 255);
    // A fade in progress stays in force: volume 200 with a fade of 50 sends 150.
    sendVolume(s.volume - s.fade);
}

int GetVolume() { return state().volume; }

int CurrentSong() { return int(state().currentSong); }
int NotifyIndex() { return int(state().notifyIndex); }
bool Fading() { return state().fading; }
int FadeAmount() { return state().fade; }
std::string PendingSong() { return state().pending; }
bool DevicePlaying() { return devicePlaying(state()); }

}  // namespace MusicManager
