// Whole movie files of any bytes through the reader, the play loop and every frame decoder,
// shown on a screen-sized primary of the player's own surfaces: the movie ends, and nothing
// is read or written outside the rings, the pictures or the surfaces.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/KVReport.h"
#include "audio/RkPlayer.h"
#include "platform/Platform.h"
#include "support/MovieScreen.h"
#include "support/FuzzTarget.h"

namespace {

// Ends a movie after this many frames, so that no input plays for long.
int g_frames = 0;
int stopLater() { return ++g_frames > 40; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The player reads through the file layer, which needs an installation to start.
    static kvtest::FuzzInstall* dir = [] {
        auto* install = new kvtest::FuzzInstall;
        KVReport::startup();
        return install;
    }();
    if (size < 1) return 0;
    const std::string path = dir->process.file("movie.wve");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);

    kvtest::MovieScreen primary;
    RkPlayerControl control;
    control.primary = &primary;
    control.flags = RK_FRAME_CALLBACK | ((data[0] & 1) ? RK_DOUBLE_WIDTH : 0) | ((data[0] & 2) ? RK_INTERLACE_ROWS : 0);
    control.frameCallback = stopLater;
    g_frames = 0;
    MoviePlayer(path.c_str(), &control);
    return 0;
}
