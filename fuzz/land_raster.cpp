// The land rasterisers on any input: three vertices, their corner numbers and shades, the size
// value and a clip from the input, the rest as the texture (and, when long enough, as a land
// record), drawn into a small guarded target. No read goes past the texture or the record, and
// nothing is written outside the clip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "world/LandRaster.h"
#include "world/PixelTables.h"
#include "world/SkipDrawHandler.h"

namespace {

constexpr int32_t W = 40, H = 32, GUARD = 4, STRIDE = W + 2 * GUARD;
constexpr uint16_t FILL = 0x1234;

int32_t take16(const uint8_t*& p, const uint8_t* end) {
    if (end - p < 2) return 0;
    const int32_t v = int16_t(uint16_t(p[0] | p[1] << 8));
    p += 2;
    return v;
}

int32_t take8(const uint8_t*& p, const uint8_t* end) { return p < end ? int8_t(*p++) : 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        BuildPixelTables();
        return true;
    }();
    (void)ready;
    // 27 bytes of vertices, shades, size, mode and clip; then the texture.
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    LandVertex v[3];
    int32_t shade[3];
    for (int i = 0; i < 3; ++i) {
        v[i].x = take16(p, end) % 200;
        v[i].y = take16(p, end) % 200;
        v[i].corner = uint8_t(take8(p, end));
        shade[i] = take8(p, end);
    }
    const int32_t sizeValue = take8(p, end) % 3;  // -2 to 2: 0 and 1 are sizes
    const int32_t mode = take8(p, end);
    KVRect clip{take16(p, end) % 48, take16(p, end) % 48, 0, 0};
    clip.right = clip.left + (take16(p, end) & 63);
    clip.bottom = clip.top + (take16(p, end) & 63);
    // The texture in a buffer of exactly its size, so that a read past it shows. With mode bit 2
    // the input's bytes are repeated to the size the size value needs, so that the geometry is
    // tried on inputs shorter than a texture.
    std::vector<uint8_t> texture(p, end);
    if ((mode & 4) && !texture.empty() && sizeValue >= 0 && sizeValue <= 1) {
        std::vector<uint8_t> full(size_t(LandTextureBytes(sizeValue)));
        for (size_t i = 0; i < full.size(); ++i) full[i] = texture[i % texture.size()];
        texture.swap(full);
    }
    const uint8_t* bytes = texture.empty() ? nullptr : texture.data();

    std::vector<uint16_t> buffer(size_t(STRIDE) * (H + 2 * GUARD), FILL);
    SetDrawTarget(DrawTarget{buffer.data(), int64_t(GUARD) * STRIDE + GUARD, STRIDE, W, H});
    if (mode & 1)
        DrawTexturedTriangleGrey(bytes, int32_t(texture.size()), sizeValue, v[0], v[1], v[2], shade[0], shade[1],
                                 shade[2], clip);
    else
        DrawTexturedTriangle(bytes, int32_t(texture.size()), sizeValue, v[0], v[1], v[2], shade[0], shade[1], shade[2],
                             clip);
    ArtRecord land;
    if (CheckLandArtRecord(bytes, int32_t(texture.size()), &land)) {
        if (mode & 2) DrawLandArtGrey(&land, v[0].x % 60 - 10, v[0].y % 60 - 10, clip);
        else DrawLandArt(&land, v[0].x % 60 - 10, v[0].y % 60 - 10, clip);
    }
    for (int32_t r = 0; r < H + 2 * GUARD; ++r)
        for (int32_t c = 0; c < STRIDE; ++c) {
            const int32_t x = c - GUARD, y = r - GUARD;
            const bool writable = x >= 0 && y >= 0 && x < W && y < H && x >= clip.left && x < clip.right &&
                                  y >= clip.top && y < clip.bottom;
            if (!writable && buffer[size_t(r) * STRIDE + c] != FILL) std::abort();
        }
    return 0;
}
