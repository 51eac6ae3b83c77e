// Vector-quantised movie frames of any bytes: a key frame (of a small size the input picks, or
// the size it carries) and the delta frames after it decode and are written out without
// leaving the body, the pictures, the codebook or the surface.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/KVReport.h"
#include "audio/RkVq.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = (KVReport::startup(), true);
    (void)started;
    if (size < 3) return 0;
    const uint8_t selector = data[0];
    const size_t split = 1 + size_t(data[1]) * (size - 2) / 255;
    std::vector<uint8_t> key(data + 2, data + split + 1 > data + size ? data + size : data + split + 1);
    if (!(selector & 0x80) && key.size() >= 4) {
        key[0] = uint8_t(8 * (1 + selector % 8)), key[1] = 0;
        key[2] = uint8_t(4 * (1 + (selector >> 3) % 8)), key[3] = 0;
    }
    RkVqState state;
    state.target.pairs = selector & 0x40;
    if (selector & 0x20) state.target.greenBits = 6, state.target.redShift = 11;
    state.target.brightness = 50 + selector % 120;
    if (RkVq::ReadKeyHeader(state, key.data(), int(key.size()))) RkVq::DecodeKeyFrame(state, key.data(), int(key.size()));
    RkVq::BuildPixelTable(state);

    // The rest: up to three delta frames, each written to a surface the picture's size.
    const size_t restAt = 1 + key.size() + 1;
    const size_t rest = restAt < size ? size - restAt : 0;
    for (int n = 0; n < 3; ++n) {
        const size_t from = rest * size_t(n) / 3, to = rest * size_t(n + 1) / 3;
        const uint8_t* body = data + restAt + from;
        const int length = int(to - from);
        RkVq::DecodeDeltaFrame(state, body, length);
        std::vector<uint16_t> surface(size_t(state.width) * (state.target.pairs ? 2 : 1) * size_t(state.height) + 1);
        RkVq::OutputFrame(state, surface.data(), state.width * (state.target.pairs ? 2 : 1));
    }
    return 0;
}
