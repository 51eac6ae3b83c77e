// Sound effects and ambience.
#pragma once

namespace SoundManager {

// The sound switch; off stops the playing sounds.
void SetSoundOn(bool on);
bool IsSoundOn();
// Volume 0 to 255, applied at once to every playing sound.
void SetVolume(int volume);
int GetVolume();

}  // namespace SoundManager
