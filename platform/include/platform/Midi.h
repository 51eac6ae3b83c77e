// The MIDI sequencer: one Standard MIDI File at a time, rendered by a General MIDI synthesizer
// into the sound device's mix and timed by the samples it renders (so a headless pull plays a
// song as fast as it pulls). The steps follow a sequencer device's: open a file, ask whether it
// plays and which port it uses, play it with an end notice, close it. The end notice is a User
// event MM_MCINOTIFY (wparam MCI_NOTIFY_SUCCESSFUL at the song's end, MCI_NOTIFY_ABORTED when it
// is closed while playing; lparam the device id) posted to the main window's queue.
//
// The volume is the synthesizer's gain (never a system volume), set as a 32-bit value with the
// left volume in the low and the right in the high 16 bits (0xFFFF full).
#pragma once

#include <cstdint>
#include <string>

namespace kvp {

constexpr uint32_t MM_MCINOTIFY = 0x3B9;
constexpr intptr_t MCI_NOTIFY_SUCCESSFUL = 1;
constexpr intptr_t MCI_NOTIFY_ABORTED = 4;

namespace midi {

// The sound font's path: KV_SOUNDFONT when set, else the General MIDI font of the system.
std::string soundFontPath();

// Opens the file on the sequencer (the sound device is started when none runs): the device id,
// or 0 with the reason (no sound font, no device, not a MIDI file). A song that is open stays
// open; the sequencer holds one at a time, so a second open fails until it is closed.
uint32_t open(const std::string& path, std::string& reason);
// Whether the device exists and plays (a song that reached its end no longer does).
bool playing(uint32_t device);
// The output port of an open device (0, the synthesizer); false for no such device.
bool port(uint32_t device, int& port);
// Plays from the start; with notify set the end notice is posted. False for no such device.
bool play(uint32_t device, bool notify);
// Closes the device; a notified song that still plays gets its notice (aborted).
void close(uint32_t device);

bool volumeSupported();
uint32_t volume();
void setVolume(uint32_t leftAndRight);

// Frees the synthesizer and its sound font (the next open loads them again).
void shutdown();

}  // namespace midi

}  // namespace kvp
