// Whole movie files of any bytes through the reader, the play loop and every frame decoder,
// shown on a screen-sized primary of the player's own surfaces: the movie ends, and nothing
// is read or written outside the rings, the pictures or the surfaces.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/KVReport.h"
#include "audio/RkPlayer.h"
#include "platform/Platform.h"
#include "support/TempDir.h"

namespace {

class Primary : public RkPrimary {
public:
    int width() const override { return 640; }
    int height() const override { return 480; }
    kvp::PixelFormat format() const override { return kvp::PixelFormat::RGB555; }
    uint16_t* pixels() override { return m_pixels.data(); }
    int pitch() const override { return 640; }
    void show() override {}

private:
    std::vector<uint16_t> m_pixels = std::vector<uint16_t>(640 * 480);
};

// Ends a movie after this many frames, so that no input plays for long.
int g_frames = 0;
int stopLater() { return ++g_frames > 40; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kvtest::TempDir* dir = [] {
        kvp::start("headless");
        KVReport::startup();
        return new kvtest::TempDir;
    }();
    if (size < 1) return 0;
    const std::string path = dir->file("movie.wve");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);

    Primary primary;
    RkPlayerControl control;
    control.primary = &primary;
    control.flags = RK_FRAME_CALLBACK | ((data[0] & 1) ? RK_DOUBLE_WIDTH : 0) | ((data[0] & 2) ? RK_INTERLACE_ROWS : 0);
    control.frameCallback = stopLater;
    g_frames = 0;
    MoviePlayer(path.c_str(), &control);
    return 0;
}
