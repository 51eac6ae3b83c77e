// Songs: one Standard MIDI File at a time from the "music" folder on the MIDI sequencer, with
// an end notice to the main window. The songs are chosen by themselves (a random peaceful one
// when none plays, a random combat one in war mode), a playing song fades out before the next
// one starts, and the server, the death screen, the credits and the start-up ask for songs.
#pragma once

#include <cstdint>
#include <string>

namespace MusicManager {

// Song numbers 0 to 48: 0-8 the peaceful pool (8 the start-up song), 9-24 towns and places,
// 25-33 regions, 34-37 taverns, 38-40 the combat pool, 41 approach, 42 death, 43 victory,
// 44-48 further places.
constexpr int SONG_COUNT = 49;
extern const char* const SONG_NAMES[SONG_COUNT];
// The fade-out steps by this much per world tick; a started song is kept this long unless a
// request is forced; the automatic choice runs every this many world ticks.
constexpr int FADE_STEP = 10;
constexpr uint32_t KEEP_MS = 10000;
constexpr int CHOICE_TICKS = 36;

// Reads the options "MusicVol" and "Music", clears the state and seeds the random generator
// with the tick count. The exit-time step closes the song and restores the sequencer's volume.
void startup();
void shutdown();
// Once per world tick: the automatic choice and the fade.
void Update();
// Starts a song; 0 when it could not be started or was refused, else 1 (also for requests
// that are ignored: within 10 s of the last start, music off, the song that plays).
int PlaySong(unsigned short song, bool closeFlag, bool force);
// Opens and plays the song's file, or queues it behind a fade while one plays.
int OpenSong(const char* fileName, bool closeFlag);
// "music/" and the file name under the installation folder, else under the disc folder, else
// empty.
std::string BuildSongPath(const char* fileName);
// Closes the song.
void Stop();
// The end notice of the sequencer: the next song of the walk.
void OnMciNotify();

// The music switch; off closes the song.
void SetMusicOn(bool on);
bool IsMusicOn();
// Volume 0 to 255.
void SetVolume(int volume);
int GetVolume();

// What tests read.
int CurrentSong();
int NotifyIndex();
bool Fading();
int FadeAmount();
std::string PendingSong();
bool DevicePlaying();

}  // namespace MusicManager
