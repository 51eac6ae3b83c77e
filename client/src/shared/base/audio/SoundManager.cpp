#include "audio/SoundManager.h"

namespace SoundManager {

namespace {

bool g_soundOn = true;
int g_volume = 255;

}  // namespace

void SetSoundOn(bool on) { g_soundOn = on; }
bool IsSoundOn() { return g_soundOn; }
void SetVolume(int volume) { g_volume = volume; }
int GetVolume() { return g_volume; }

}  // namespace SoundManager
