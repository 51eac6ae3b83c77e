// Sound effects and ambience.
#pragma once

namespace SoundManager {

// Reads the sound options and resets the sound state; the exit-time step releases the device.
// The sound device is not built yet: InitDirectSound and Update only note their calls.
void CSoundManager();
void shutdown();
void InitDirectSound();
// Refills the streaming channels; called after every window message, every socket pass and
// each world tick, so it stays cheap when nothing streams.
void Update();

// The sound switch; off stops the playing sounds.
void SetSoundOn(bool on);
bool IsSoundOn();
// Volume 0 to 255, applied at once to every playing sound.
void SetVolume(int volume);
int GetVolume();

}  // namespace SoundManager
