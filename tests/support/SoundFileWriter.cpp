/*
 * Builds sound records and predictable samples for them, all in memory; a sample maker's result
 * can go straight into SoundRecord.
 */
#include "support/SoundFileWriter.h"

#include <cmath>

#include "support/IndexedFileWriter.h"

namespace kvtest {

std::string SoundRecord(const std::vector<int16_t>& samples, const std::string& name) {
    std::string out(SOUND_HEADER_SIZE, '\0');
    // Replaces as many bytes as it writes, so the header stays SOUND_HEADER_SIZE long whatever the
    // name's length.
    out.replace(0, std::min<size_t>(name.size(), 16), name.substr(0, 16));
    for (int16_t s : samples) appendLE16(out, static_cast<uint16_t>(s));
    return out;
}

std::vector<int16_t> SineSamples(double frequency, int count, double amplitude) {
    std::vector<int16_t> out(static_cast<size_t>(count));
    // Radians per sample: 5512 Hz is a quarter turn each, so amplitude 1000 gives 0, 1000, 0,
    // -1000.
    const double w = 2.0 * M_PI * frequency / SOUND_RATE;
    for (int i = 0; i < count; ++i) out[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(amplitude * std::sin(w * i)));
    return out;
}

std::vector<int16_t> RampSamples(int count, int start, int step) {
    std::vector<int16_t> out(static_cast<size_t>(count));
    // Going through uint16_t keeps the low 16 bits: 32767 plus 3 becomes -32766.
    for (int i = 0; i < count; ++i) out[static_cast<size_t>(i)] = static_cast<int16_t>(static_cast<uint16_t>(start + i * step));
    return out;
}

}  // namespace kvtest
