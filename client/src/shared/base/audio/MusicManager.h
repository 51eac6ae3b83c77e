// Songs.
#pragma once

namespace MusicManager {

// The music switch; off closes the open song.
void SetMusicOn(bool on);
bool IsMusicOn();
// Volume 0 to 255.
void SetVolume(int volume);
int GetVolume();

}  // namespace MusicManager
