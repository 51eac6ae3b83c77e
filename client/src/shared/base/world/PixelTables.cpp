#include "world/PixelTables.h"

#include <algorithm>
#include <cmath>

int32_t SineTable[256];
int32_t CosineTable[256];
uint16_t BlendTables[BLEND_TABLE_COUNT][32 * 32];
uint8_t GreyLevelTable[65536];
uint8_t ShadeTable[32 * 32];
uint32_t ShadeChannelTables[3][32 * 32];
LandRow LandRowTables[LAND_ROWS];

void BuildSinCosTables() {
    // 16.16 fixed point, truncated toward zero (so sin of a half turn is 0, not -1 or 1).
    const double step = 2.0 * 3.14159265358979323846 / 256.0;
    for (int i = 0; i < 256; ++i) {
        SineTable[i] = static_cast<int32_t>(std::trunc(std::sin(i * step) * 65536.0));
        CosineTable[i] = static_cast<int32_t>(std::trunc(std::cos(i * step) * 65536.0));
    }
}

void BuildBlendTables() {
    // T1 multiply, T2 add, T3 add plus multiply, T4 and T5 averages plus multiply, T6 and T7
    // the two differences; sums are capped at 31 and differences at 0.
    for (int d = 0; d < 32; ++d)
        for (int s = 0; s < 32; ++s) {
            const int product = (d * s) >> 5;
            const int at = d * 32 + s;
            BlendTables[0][at] = uint16_t(product);
            BlendTables[1][at] = uint16_t(std::min(d + s, 31));
            BlendTables[2][at] = uint16_t(std::min(d + s + product, 31));
            BlendTables[3][at] = uint16_t(std::min(((d + s) >> 1) + product, 31));
            BlendTables[4][at] = uint16_t(std::min(((d + s) >> 2) + product, 31));
            BlendTables[5][at] = uint16_t(std::max(d - s, 0));
            BlendTables[6][at] = uint16_t(std::max(s - d, 0));
        }
    // The grey level takes red from (p >> 11) & 15, as the effects have always been hued.
    for (uint32_t p = 0; p < 65536; ++p)
        GreyLevelTable[p] = uint8_t((((p >> 5) & 31) + ((p >> 11) & 15) + (p & 31)) / 3);
}

void BuildLandRowTables() {
    // The record holds rows of 2, 4, ..., 44 pixels and then 44, 42, ..., 2. The upper half is
    // drawn whole; the lower half without its first and last pixel.
    int32_t index = 0;
    for (int r = 0; r < LAND_ROWS; ++r) {
        const int32_t stored = r < 22 ? 2 * r + 2 : 2 * (LAND_ROWS - r);
        if (r < 22)
            LandRowTables[r] = {index, stored, 21 - r, 21 - r + stored};
        else
            LandRowTables[r] = {index + 1, stored - 2, r - 21, r - 21 + stored - 2};
        index += stored;
    }
}

void BuildShadeTables() {
    for (int level = 0; level < 32; ++level)
        for (int v = 0; v < 32; ++v) {
            const uint32_t shaded = uint32_t(v * (32 - level) / 32);
            ShadeTable[level * 32 + v] = uint8_t(shaded);
            ShadeChannelTables[0][v * 32 + level] = shaded;
            ShadeChannelTables[1][v * 32 + level] = shaded << 5;
            ShadeChannelTables[2][v * 32 + level] = shaded << 10;
        }
}

void BuildPixelTables() {
    BuildSinCosTables();
    BuildBlendTables();
    BuildLandRowTables();
    BuildShadeTables();
}

void GetRotatedBounds(uint8_t angle, KVRect* rect) {
    if (!rect) return;
    const int64_t c = CosineTable[angle];
    const int64_t s = SineTable[angle];
    const int32_t cx = rect->left + ((rect->right - rect->left) >> 1);
    const int32_t cy = rect->top + ((rect->bottom - rect->top) >> 1);
    const int32_t xs[2] = {rect->left, rect->right};
    const int32_t ys[2] = {rect->top, rect->bottom};
    KVRect out{9999, 9999, -9999, -9999};
    for (int32_t y : ys)
        for (int32_t x : xs) {
            const int64_t dx = x - cx;
            const int64_t dy = y - cy;
            const int32_t rx = cx + int32_t((dx * c - dy * s) >> 16);
            const int32_t ry = cy - int32_t((dy * c + dx * s) >> 16);
            out.left = std::min(out.left, rx);
            out.top = std::min(out.top, ry);
            out.right = std::max(out.right, rx);
            out.bottom = std::max(out.bottom, ry);
        }
    *rect = out;
}
