// Sound records as the sound data file holds them: a 40-byte header (which the client does not
// read; here a zero-padded name of up to 16 bytes, then zeros) and signed 16-bit little-endian
// mono samples at 22048 per second. Also small sample makers for fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvtest {

constexpr int SOUND_HEADER_SIZE = 40;
constexpr int SOUND_RATE = 22048;

std::string SoundRecord(const std::vector<int16_t>& samples, const std::string& name = std::string());

// count samples of a sine of the frequency at the amplitude (phase 0).
std::vector<int16_t> SineSamples(double frequency, int count, double amplitude);
// count samples of a ramp that steps by step from start (wrapping in 16 bits): each sample
// differs, so a mix shows exactly which one it took.
std::vector<int16_t> RampSamples(int count, int start = 1, int step = 3);

}  // namespace kvtest
