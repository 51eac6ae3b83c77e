// Animation records of any bytes: the frame check of every frame the count names (at most a
// few hundred), then every drawer mode, mirrored or not, the shadow and the hit test at positions
// and clips taken from the input, into a small guarded target. A checked frame never leads a
// drawer outside the record, nor outside the target.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "support/FuzzTarget.h"
#include "world/AnimFrames.h"
#include "world/DrawManager.h"
#include "world/PixelTables.h"
#include "world/SkipDrawHandler.h"

namespace {

constexpr int32_t W = 32, H = 24, GUARD = 4;
constexpr uint16_t FILL = 0x1234;

}  // namespace

using kvtest::takeFuzzLE16;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        BuildPixelTables();
        return true;
    }();
    (void)ready;
    // A mode byte, twelve bytes of anchor and clip, then the record: whole for an odd mode,
    // after a palette of 512 zero bytes for an even one (so that short inputs reach the frames).
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    const bool whole = p < end && (*p++ & 1);
    const int32_t x = takeFuzzLE16(p, end) % 80, y = takeFuzzLE16(p, end) % 80;
    KVRect clip{takeFuzzLE16(p, end) % 48, takeFuzzLE16(p, end) % 48, 0, 0};
    clip.right = clip.left + (takeFuzzLE16(p, end) & 63);
    clip.bottom = clip.top + (takeFuzzLE16(p, end) & 63);
    // The record in a buffer of exactly its size, so that a read past it shows.
    std::vector<uint8_t> record(whole ? 0 : 512, 0);
    record.insert(record.end(), p, end);
    const uint8_t* bytes = record.empty() ? nullptr : record.data();
    const int32_t length = int32_t(record.size());
    const int32_t count = AnimRecordFrameCount(bytes, length);
    kvtest::GuardedFuzzTarget target(W, H, GUARD, FILL);
    target.use();
    const uint16_t hues[] = {0, 3, 3 | 0x8000, 0x4000, 0xC000, 0x3FFF};
    for (int32_t f = 0; f < count && f < 256; ++f) {
        AnimFrame frame;
        bool bad = false;
        if (!CheckAnimFrame(bytes, length, f, frame, bad)) continue;
        if (frame.runs < bytes || frame.runsEnd > bytes + length || frame.runs > frame.runsEnd) std::abort();
        for (bool mirrored : {false, true}) {
            for (uint16_t hue : hues) DrawAnimFrame(mirrored, hue, x, y, clip, frame);
            DrawAnimShadow(mirrored, x, y, clip, frame);
            for (int32_t i = -2; i <= 2; ++i) (void)HitTestAnimFrame(x + i, y + i, mirrored, x, y, frame);
        }
    }
    if (!target.guardIntact()) std::abort();
    return 0;
}
