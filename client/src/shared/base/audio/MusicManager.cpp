#include "audio/MusicManager.h"

#include "app/CallRecord.h"
#include "app/KVReport.h"
#include "app/ShutdownFlag.h"
#include "app/WinMain.h"

namespace MusicManager {

namespace {

bool g_musicOn = true;
int g_volume = 255;

}  // namespace

void startup() { CallRecord::note("MusicManager::startup"); }

void shutdown() { CallRecord::note("MusicManager::shutdown"); }

void Update() { CallRecord::note("MusicManager::Update"); }

bool PlaySong(int song, int close, int force) {
    if (shutdownSequenceStarted) {
        KVReport::error("MusicManager::PlaySong: 'shutdownSequenceStarted'. not playing song %d.\n", song);
        return false;
    }
    CallRecord::note("MusicManager::PlaySong");
    if (!g_musicOn || song < 0 || song > 48) return false;
    // Opening a song holds the busy flag, so that the cursor timer leaves the device alone.
    AcquireBusyFlag();
    ReleaseBusyFlag();
    return false;
}

void SetMusicOn(bool on) { g_musicOn = on; }
bool IsMusicOn() { return g_musicOn; }
void SetVolume(int volume) { g_volume = volume; }
int GetVolume() { return g_volume; }

}  // namespace MusicManager
