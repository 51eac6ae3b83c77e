// Songs.
#pragma once

namespace MusicManager {

// The start-up reads the music options; the exit-time step closes the song that plays. The
// MIDI sequencer is not built yet, so no song ever plays.
void startup();
void shutdown();
// Once per world tick: the song rotation and fades.
void Update();
// Starts a song (0 to 48). Refused, with an error report, once the shutdown has started; false
// while no sequencer can play it.
bool PlaySong(int song, int close, int force);

// The music switch; off closes the open song.
void SetMusicOn(bool on);
bool IsMusicOn();
// Volume 0 to 255.
void SetVolume(int volume);
int GetVolume();

}  // namespace MusicManager
