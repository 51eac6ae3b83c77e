// The sound mixer's cost per 10 ms of output (220 frames at 22048 Hz): eight mono channels,
// each at its own pitch, volume and pan, and a General MIDI song rendered by FluidSynth.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Midi.h"
#include "platform/Platform.h"
#include "support/SampleAudio.h"
#include "support/SoundFileWriter.h"
#include "support/TempDir.h"

namespace {

constexpr int FRAMES_PER_10MS = 220;

void BM_MixEightPitchedPannedChannels(benchmark::State& state) {
    kvp::start("headless");
    std::string reason;
    kvp::AudioDevice* device = kvp::startAudio(22048, reason);
    device->playOutput();
    const std::vector<int16_t> sine = kvtest::SineSamples(441, 32768, 12000);
    for (int i = 0; i < 8; ++i) {
        kvp::AudioBuffer* b = device->createBuffer(65536, 1, 22048);
        kvp::AudioBuffer::Span span;
        b->lock(0, 65536, span);
        std::memcpy(span.first, sine.data(), span.firstBytes);
        b->unlock(span);
        b->setFrequency(22048 - 2866 + uint32_t(i) * 700);
        b->setVolume(-100 * i);
        b->setPan(-2500 + 700 * i);
        b->play();
    }
    for (auto _ : state) benchmark::DoNotOptimize(kvp::headless::pullAudio(FRAMES_PER_10MS));
    kvp::stopAudio();
    kvp::stop();
}
BENCHMARK(BM_MixEightPitchedPannedChannels)->Unit(benchmark::kMicrosecond);

void BM_MixAFluidSynthSong(benchmark::State& state) {
    if (FILE* f = std::fopen(kvp::midi::soundFontPath().c_str(), "rb")) {
        std::fclose(f);
    } else {
        state.SkipWithError("no General MIDI sound font");
        return;
    }
    kvtest::TempDir dir;
    const std::string path = dir.file("song.mid");
    // A combat song (drums, bass, lead), long enough for the whole run.
    kvtest::writeFile(path, kvtest::SampleSong(39, 400));
    kvp::start("headless");
    std::string reason;
    kvp::startAudio(22048, reason);
    const uint32_t song = kvp::midi::open(path, reason);
    kvp::midi::play(song, false);
    for (auto _ : state) benchmark::DoNotOptimize(kvp::headless::pullAudio(FRAMES_PER_10MS));
    kvp::midi::close(song);
    kvp::stopAudio();
    kvp::stop();
}
BENCHMARK(BM_MixAFluidSynthSong)->Unit(benchmark::kMicrosecond);

}  // namespace
