#include "support/SampleAudio.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "support/IndexedFileWriter.h"
#include "support/MidiFileWriter.h"
#include "support/SoundFileWriter.h"

namespace kvtest {

namespace {

// A small deterministic noise source (the classic linear congruential step).
struct Noise {
    uint32_t state;
    double next() {
        state = state * 1103515245u + 12345u;
        return double((state >> 16) & 0x7FFF) / 16383.5 - 1.0;
    }
};

int16_t clip(double v) { return int16_t(std::clamp(std::lround(v), -32767L, 32767L)); }

// Noise through a one-pole low-pass, shaped by an attack-decay envelope.
std::vector<int16_t> noiseBurst(double ms, double attackMs, double smoothing, double amplitude, uint32_t seed) {
    const int n = int(ms * SOUND_RATE / 1000);
    Noise noise{seed};
    std::vector<int16_t> out(static_cast<size_t>(n));
    double y = 0;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / n;
        const double attack = std::min(1.0, i / (attackMs * SOUND_RATE / 1000 + 1));
        y += (noise.next() - y) * smoothing;
        out[size_t(i)] = clip(amplitude * attack * (1 - t) * (1 - t) * y);
    }
    return out;
}

// A tone gliding from one frequency to another with a falling envelope (creaks and beeps).
std::vector<int16_t> glide(double ms, double from, double to, double amplitude, bool square) {
    const int n = int(ms * SOUND_RATE / 1000);
    std::vector<int16_t> out(static_cast<size_t>(n));
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / n;
        phase += 2 * M_PI * (from + (to - from) * t) / SOUND_RATE;
        const double s = square ? (std::sin(phase) >= 0 ? 0.6 : -0.6) : std::sin(phase);
        out[size_t(i)] = clip(amplitude * (1 - t) * s);
    }
    return out;
}

// A loop whose ends meet: a slow swell of filtered noise, faded at both ends into each other.
std::vector<int16_t> ambienceLoop(double ms, double smoothing, double amplitude, double swellHz, uint32_t seed) {
    const int n = int(ms * SOUND_RATE / 1000);
    Noise noise{seed};
    std::vector<double> v(static_cast<size_t>(n));
    double y = 0;
    for (int i = 0; i < n; ++i) {
        y += (noise.next() - y) * smoothing;
        v[size_t(i)] = y * (0.6 + 0.4 * std::sin(2 * M_PI * swellHz * i / SOUND_RATE));
    }
    const int fade = n / 8;
    std::vector<int16_t> out(static_cast<size_t>(n - fade));
    for (int i = 0; i < n - fade; ++i) {
        double s = v[size_t(i)];
        if (i < fade) s = s * i / fade + v[size_t(n - fade + i)] * (fade - i) / fade;
        out[size_t(i)] = clip(amplitude * s);
    }
    return out;
}

// The song groups of the table: their instrument, tempo, scale and whether drums play.
struct Style {
    int first, last;
    int program;
    uint32_t microsPerQuarter;
    int scale[7];
    bool drums;
};

const Style STYLES[] = {
    {0, 8, 48, 600000, {0, 2, 4, 5, 7, 9, 11}, false},     // general: strings, major
    {9, 24, 0, 500000, {0, 2, 4, 7, 9, 12, 14}, false},    // towns: piano, pentatonic
    {25, 33, 89, 750000, {0, 2, 3, 5, 7, 8, 10}, false},   // regions: pad, minor
    {34, 37, 24, 400000, {0, 2, 4, 5, 7, 9, 10}, true},    // taverns: guitar, mixolydian
    {38, 40, 30, 333333, {0, 1, 3, 5, 7, 8, 10}, true},    // combat: distortion, phrygian
    {41, 41, 61, 450000, {0, 2, 3, 5, 7, 8, 11}, true},    // approach: brass
    {42, 42, 19, 900000, {0, 2, 3, 5, 7, 8, 10}, false},   // death: organ, minor
    {43, 43, 56, 450000, {0, 2, 4, 5, 7, 9, 11}, true},    // victory: trumpet
    {44, 48, 73, 550000, {0, 2, 4, 6, 7, 9, 11}, false},   // places: flute, lydian
};

const Style& styleOf(int number) {
    for (const Style& s : STYLES) {
        if (number >= s.first && number <= s.last) return s;
    }
    return STYLES[0];
}

bool writeFile(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

std::string SampleSong(int number, int bars) {
    const Style& style = styleOf(number);
    MidiFileWriter midi(480);
    const uint32_t q = uint32_t(midi.division());
    midi.tempo(0, style.microsPerQuarter);
    midi.program(0, 0, style.program);
    midi.program(0, 1, 32);  // the bass
    const int root = 55 + (number * 5) % 12;
    Noise walk{uint32_t(number) * 7919u + 1u};
    int degree = 0;
    for (int bar = 0; bar < bars; ++bar) {
        const uint32_t start = uint32_t(bar) * 4 * q;
        // The melody: a walk over the scale, a note a beat, the last beat of each fourth bar held.
        for (int beat = 0; beat < 4; ++beat) {
            degree = std::clamp(degree + int(std::lround(walk.next() * 2)), -3, 9);
            const int octave = degree < 0 ? -12 : (degree >= 7 ? 12 : 0);
            const int key = root + octave + style.scale[(degree % 7 + 7) % 7];
            midi.note(start + uint32_t(beat) * q, 0, key, 90, q - q / 8);
        }
        midi.note(start, 1, root - 24 + style.scale[(bar * 3) % 7], 80, 4 * q - q / 4);
        if (style.drums) {
            for (int beat = 0; beat < 4; ++beat) {
                midi.drum(start + uint32_t(beat) * q, beat % 2 == 0 ? 36 : 38, 100, q / 4);
                midi.drum(start + uint32_t(beat) * q + q / 2, 42, 70, q / 8);
            }
        }
    }
    return midi.bytes();
}

bool WriteSampleAudio(DataSetWriter& data, const std::string& folder) {
    IndexedFileWriter& sounds = data.pair("soundidx.mul");
    // Footsteps, containers, the refused drop, pages.
    for (int id = 297; id <= 300; ++id)
        sounds.add(id, SoundRecord(noiseBurst(90, 3, 0.25 + 0.05 * (id - 297), 9000, uint32_t(id)), "step"));
    const int containers[] = {44, 45, 46, 47, 72, 79, 88};
    for (int i = 0; i < 7; ++i)
        sounds.add(containers[i], SoundRecord(glide(220, 180 + 25 * i, 90 + 10 * i, 7000, true), "container"));
    sounds.add(81, SoundRecord(glide(160, 440, 330, 8000, false), "refused"));
    sounds.add(0x55, SoundRecord(noiseBurst(260, 60, 0.6, 6000, 85), "page"));
    // Wind (loops), thunder, lightning, and the sound 0x245.
    for (int id = 20; id <= 22; ++id)
        sounds.add(id, SoundRecord(ambienceLoop(2400, 0.03 + 0.01 * (id - 20), 9000, 0.5, uint32_t(id)), "wind"));
    sounds.add(40, SoundRecord(noiseBurst(2200, 80, 0.02, 20000, 40), "thunder"));
    sounds.add(41, SoundRecord(noiseBurst(450, 1, 0.9, 14000, 41), "lightning"));
    sounds.add(0x245, SoundRecord(glide(300, 900, 1400, 6000, false), "chime"));
    // Ambience loops: surf, forest rustle, cave drips.
    sounds.add(600, SoundRecord(ambienceLoop(4000, 0.05, 8000, 0.25, 600), "surf"));
    sounds.add(601, SoundRecord(ambienceLoop(3000, 0.2, 4000, 1.0, 601), "forest"));
    sounds.add(602, SoundRecord(ambienceLoop(3000, 0.01, 9000, 0.33, 602), "cave"));

    const std::string music = folder + "/music";
    ::mkdir(music.c_str(), 0755);
    for (int n = 0; n < 49; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/song%02d.mid", n);
        if (!writeFile(music + name, SampleSong(n, 16))) return false;
    }
    return true;
}

}  // namespace kvtest
