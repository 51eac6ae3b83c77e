#include "audio/SoundManager.h"

#include "app/CallRecord.h"

namespace SoundManager {

namespace {

bool g_soundOn = true;
int g_volume = 255;

}  // namespace

void CSoundManager() { CallRecord::note("SoundManager::CSoundManager"); }

void shutdown() { CallRecord::note("SoundManager::shutdown"); }

void InitDirectSound() { CallRecord::note("SoundManager::InitDirectSound"); }

void Update() { CallRecord::note("SoundManager::Update"); }

void SetSoundOn(bool on) { g_soundOn = on; }
bool IsSoundOn() { return g_soundOn; }
void SetVolume(int volume) { g_volume = volume; }
int GetVolume() { return g_volume; }

}  // namespace SoundManager
