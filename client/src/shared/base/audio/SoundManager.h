// Sound effects and ambience: eight streaming channels on the sound device, sounds from the
// "soundidx.mul" / "sound.mul" pair through the data cache, positional volume and pan, one
// looping ambience with a cross-fade, and the master volume and switch of the options.
//
// Volumes are in hundredths of a decibel (0 the loudest, -2500 the quietest used); every
// volume given to a channel goes through VolumeFormula with the master factor (master / 255).
#pragma once

#include <cstdint>

class CStreamBuf;

namespace SoundManager {

constexpr int CHANNEL_COUNT = 8;
// Sound ids run from 0 to SOUND_COUNT - 1.
constexpr int SOUND_COUNT = 1146;
// The sample rate of the sounds and the output.
constexpr int SAMPLE_RATE = 22048;
// The ambience volumes: where a new one starts, where it stays, where an old one is gone.
constexpr int AMBIENCE_START = -2500;
constexpr int AMBIENCE_FULL = -2200;
constexpr int AMBIENCE_STEP = 20;

// sent = truncate((1 - (1 + 0.0004 * volume) * factor) * -2500), in single precision.
int VolumeFormula(int volume, float masterFactor);

// Reads the options "Sound" and "SoundVol" and clears the ambience; makes no device.
void CSoundManager();
// Frees the channels and the device: the never-started state.
void shutdown();
// Starts the sound device and its eight channels. Without a device the call reports one line
// and sound stays unavailable (every play call then gives -1).
void InitDirectSound();
// Refills the channels (every call: after each window message, each main-loop pass and each
// world tick). The ambience fades step once per world tick.
void Update();

// The sound switch: off stops the channels and the output, on resumes them.
void SetSoundOn(bool on);
bool IsSoundOn();
// The master volume 0 to 255, applied at once to every channel from the volume it was asked for.
void SetVolume(int volume);
int GetVolume();

// The ambience sound: the current one fades in, the one before it fades out.
void SetAmbience(int id);

// What tests and the intro movies read.
bool DeviceReady();
CStreamBuf* Channel(int index);  // null outside 0..7 or before the device
struct Ambience {
    int id = 0;
    int channel = -1;
    int volume = 0;
};
Ambience CurrentAmbience();
Ambience PreviousAmbience();

// Told of every sound asked for (the id as asked, before the definitions translate it), played
// or refused; null tells nobody. Tests watch what the world asks to hear through it.
using PlayObserver = void (*)(int id, int pan, int volume);
void SetPlayObserver(PlayObserver observer);

}  // namespace SoundManager

// Plays a sound: the channel index 0..7, or -1 when it is refused (sound off, no device, an id
// outside 0..1145, no record with a whole sample).
int PlaySoundEffect(int id, int pan, int volume, bool loop, int pitchPercent, bool allowDuplicate);
// A sound at a world position (x, y): volume and pan from its distance and side relative to
// the player.
int PlayPositionalSound(int id, const short* position, float attenuation, bool loop, int pitchPercent,
                        bool allowDuplicate);
void PlaySoundIfOn(int id, int pan, int volume);
// The box "DirectSound Error": text, the code's name when it is a known one, and extra.
void ShowDirectSoundError(const char* text, uint32_t code, const char* extra);
