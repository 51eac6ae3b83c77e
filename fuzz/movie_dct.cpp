// Block-transform movie frames of any bytes, kind 3 and kind 4 in both pixel variants, into
// surfaces of the frame's size (a small size the input picks, or the size it carries): nothing
// is read outside the body or written outside the surface.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/KVReport.h"
#include "audio/RkDct.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = (KVReport::startup(), true);
    (void)started;
    if (size < 2) return 0;
    const uint8_t selector = data[0];
    std::vector<uint8_t> body(data + 1, data + size);
    if (!(selector & 0x80) && body.size() >= 4) {
        body[0] = uint8_t(16 * (1 + selector % 4)), body[1] = 0;
        body[2] = uint8_t(16 * (1 + (selector >> 2) % 4)), body[3] = 0;
    }
    static std::unique_ptr<RkDctState> tables[4];
    const int which = (selector >> 5) & 3;
    if (!tables[which]) {
        tables[which] = std::make_unique<RkDctState>();
        tables[which]->target.pairs = which & 1;
        if (which & 2) tables[which]->target.greenBits = 6, tables[which]->target.redShift = 11;
        RkDct::BuildColourTables(*tables[which]);
    }
    RkDctState& state = *tables[which];
    int width = 0, height = 0;
    if (body.size() >= 4) {
        width = int16_t(body[0] | body[1] << 8);
        height = int16_t(body[2] | body[3] << 8);
    }
    if (width <= 0 || height <= 0 || width > 2048 || height > 2048) width = height = 16;
    const int pitch = width * (state.target.pairs ? 2 : 1);
    std::vector<uint16_t> current(size_t(pitch) * size_t(height)), previous(current.size(), 0x1234);
    const int n = int(body.size());
    if (state.target.pairs) {
        RkDct::DecodeBlockFramePairs(state, body.data(), n, current.data(), pitch);
        RkDct::DecodeMacroblockFramePairs(state, body.data(), n, current.data(), previous.data(), pitch);
    } else {
        RkDct::DecodeBlockFrame(state, body.data(), n, current.data(), pitch);
        RkDct::DecodeMacroblockFrame(state, body.data(), n, current.data(), previous.data(), pitch);
    }
    return 0;
}
