// Item art records of any bytes: the record check, both run-length drawers at positions and
// clips taken from the input into a small guarded target, the pixel look-up and a rotated blit.
// A checked record never leads a reader outside its bytes, nor a drawer outside the target.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/FuzzTarget.h"
#include "world/PixelTables.h"
#include "world/SkipDrawHandler.h"

namespace {

constexpr int32_t W = 24, H = 20, GUARD = 4;
constexpr uint16_t FILL = 0x1234;

}  // namespace

using kvtest::takeFuzzLE16;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        BuildPixelTables();
        return true;
    }();
    (void)ready;
    // Twelve bytes of positions, clip and angle, then the record.
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    const int32_t x = takeFuzzLE16(p, end) % 64, y = takeFuzzLE16(p, end) % 64;
    KVRect clip{takeFuzzLE16(p, end) % 40, takeFuzzLE16(p, end) % 40, 0, 0};
    clip.right = clip.left + (takeFuzzLE16(p, end) & 63);
    clip.bottom = clip.top + (takeFuzzLE16(p, end) & 63);
    const uint8_t angle = p < end ? *p++ : 0;
    // The record in a buffer of exactly its size, so that a read past it shows.
    std::vector<uint8_t> record(p, end);
    ArtRecord art;
    if (!CheckArtRecord(record.empty() ? nullptr : record.data(), int32_t(record.size()), &art)) {
        if (!art.empty()) std::abort();
        return 0;
    }
    kvtest::GuardedFuzzTarget target(W, H, GUARD, FILL);
    target.use();
    DrawRleArt(Translucent75Run, &art, x, y);
    DrawRleArtClipped(CopyPixels16, &art, clip, x, y);
    BlitRotatedCentred_Copy(&art, clip, x, y, angle);
    BlitRotated_Hued(&art, KVRect{0, 0, art.width(), art.height()}, x - 8, y - 8, angle, KVRect{0, 0, W, H}, 7);
    if (!target.guardIntact()) std::abort();
    uint32_t sum = 0;
    for (int32_t i = -1; i <= 8; ++i)
        sum += GetRleArtPixel(&art, x + i, y + i) + GetRleArtPixel(&art, i, art.height() - 1 - i);
    (void)sum;
    return 0;
}
