#include "audio/MusicManager.h"

namespace MusicManager {

namespace {

bool g_musicOn = true;
int g_volume = 255;

}  // namespace

void SetMusicOn(bool on) { g_musicOn = on; }
bool IsMusicOn() { return g_musicOn; }
void SetVolume(int volume) { g_volume = volume; }
int GetVolume() { return g_volume; }

}  // namespace MusicManager
