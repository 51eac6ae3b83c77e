// The land rasterisers on any input: three vertices, their corner numbers and shades, the size
// value and a clip from the input, the rest as the texture (and, when long enough, as a land
// record), drawn into a small guarded target. No read goes past the texture or the record, and
// nothing is written outside the clip.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/ByteOrder.h"
#include "world/LandRaster.h"
#include "world/PixelTables.h"
#include "world/SkipDrawHandler.h"

namespace {

constexpr int32_t W = 40, H = 32, GUARD = 4, STRIDE = W + 2 * GUARD;
constexpr uint16_t FILL = 0x1234;

// The input's leading fields, zero where the input is shorter.
constexpr size_t FIELDS = 26;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool tablesBuilt = (BuildPixelTables(), true);
    (void)tablesBuilt;
    // Three vertices of six bytes (x and y signed 16-bit, the corner, a signed shade), the size
    // value, the mode, the clip's left and top (16-bit) and its width and height; then the texture.
    uint8_t f[FIELDS] = {};
    std::copy(data, data + std::min(size, FIELDS), f);
    auto s16 = [&f](size_t at) { return int32_t(int16_t(ByteOrder::readLE16(f + at))); };
    LandVertex v[3];
    int32_t shade[3];
    for (size_t i = 0; i < 3; ++i) {
        v[i] = LandVertex{s16(6 * i) % 200, s16(6 * i + 2) % 200, f[6 * i + 4]};
        shade[i] = int8_t(f[6 * i + 5]);
    }
    const int32_t sizeValue = int8_t(f[18]) % 3;  // -2 to 2: 0 and 1 are sizes
    const int32_t mode = f[19];
    KVRect clip{s16(20) % 48, s16(22) % 48, 0, 0};
    clip.right = clip.left + (f[24] & 63);
    clip.bottom = clip.top + (f[25] & 63);
    const uint8_t* p = data + std::min(size, FIELDS);
    const uint8_t* end = data + size;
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
