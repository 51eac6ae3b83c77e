// Any bytes as a movie file, played to its end (at most 200 frames) with caller buffers, and
// any bytes as an audio chunk body of each audio format: nothing is read past the file or a
// body, nothing written past a ring or the decoded length.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/KVReport.h"
#include "audio/RkPlayer.h"
#include "platform/Platform.h"
#include "support/TempDir.h"
#include "support/FuzzTarget.h"
#include "support/TestInstall.h"

namespace {

struct Setup : kvtest::FuzzInstall {
    std::vector<uint16_t> buffer1 = std::vector<uint16_t>(2 * 2048 * 2048), buffer2 = buffer1;
};
Setup* g_setup = nullptr;
int g_frames = 0;

int stopAfterAWhile() { return ++g_frames >= 200; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (g_setup == nullptr) {
        g_setup = new Setup;
        std::atexit([] { delete g_setup; });
    }
    {
        const std::string path = g_setup->process.dir().file("fuzz.wve");
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (f == nullptr) return 0;
        std::fwrite(data, 1, size, f);
        std::fclose(f);
        RkPlayerControl control;
        control.flags = RK_CALLER_BUFFERS | RK_FRAME_CALLBACK;
        control.frameBuffer1 = g_setup->buffer1.data();
        control.frameBuffer2 = g_setup->buffer2.data();
        control.frameCallback = stopAfterAWhile;
        g_frames = 0;
        MoviePlayer(path.c_str(), &control);
    }
    // The audio decoders on the same bytes, in every format.
    auto c = std::make_unique<RkPlayerContext>();
    RkPlayerControl control;
    c->control = &control;
    for (int channels : {1, 2}) {
        for (int compression : {0, 7, 10}) {
            c->channels = channels;
            c->compression = compression;
            const int length = RkPlayer::DecodedAudioLength(c.get(), data, int(size));
            if (length < 0) continue;
            std::vector<uint8_t> out(static_cast<size_t>(length));
            RkPlayer::DecodeAudio(c.get(), data, int(size), out.data());
        }
    }
    return 0;
}
