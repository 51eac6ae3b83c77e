/*
 * Fills the shared pixel tables and draws rotated item art with them. BuildPixelTables has to run
 * before any blit or GetRotatedBounds, since these read the sine, cosine, grey and blend tables
 * without a check. The public blits are thin wrappers that pick a write mode and a rule for
 * 0-valued pixels, then all go through blitRotated. That clips the box to the target, decodes the
 * art if it is small enough, and walks the destination pixels, looking up the source point for
 * each. The decode buffers are shared by all blits, so two must not run at once.
 */
#include "world/PixelTables.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "world/SkipDrawHandler.h"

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
    // 65536 stands for 1.0: entry 64, a quarter turn, has sine 65536 and cosine 0, and entry 32
    // has 46340 for both, cut from 46340.95.
    for (int i = 0; i < 256; ++i) {
        SineTable[i] = static_cast<int32_t>(std::trunc(std::sin(i * step) * 65536.0));
        CosineTable[i] = static_cast<int32_t>(std::trunc(std::cos(i * step) * 65536.0));
    }
}

void BuildBlendTables() {
    // The table number is t + 1 because BlendTables[0] is T1. For d = 20 and src = 15 the index is
    // 655; T1 holds 300 >> 5 = 9 there and T2 holds 31, capped from 35.
    for (int t = 0; t < BLEND_TABLE_COUNT; ++t)
        for (int d = 0; d < 32; ++d)
            for (int src = 0; src < 32; ++src) BlendTables[t][d * 32 + src] = uint16_t(BlendChannel(t + 1, d, src));
    // The grey level takes red from (p >> 11) & 15, as the effects have always been hued.
    for (uint32_t p = 0; p < 65536; ++p)
        GreyLevelTable[p] = uint8_t((((p >> 5) & 31) + ((p >> 11) & 15) + (p & 31)) / 3);
}

void BuildLandRowTables() {
    // The record holds rows of 2, 4, ..., 44 pixels and then 44, 42, ..., 2. The upper half is
    // drawn whole; the lower half without its first and last pixel.
    int32_t index = 0;
    // Row 0 stores 2 pixels for columns 21 and 22, and row 21 stores 44 from column 0. These rows
    // take 506 pixels, so row 22 starts at index 507 after its skipped first pixel and draws 42
    // from column 1. Row 43 stores 2 and draws none.
    for (int r = 0; r < LAND_ROWS; ++r) {
        const int32_t stored = r < 22 ? 2 * r + 2 : 2 * (LAND_ROWS - r);
        if (r < 22)
            LandRowTables[r] = {index, stored, 21 - r, 21 - r + stored};
        else
            LandRowTables[r] = {index + 1, stored - 2, r - 21, r - 21 + stored - 2};
        // Advances by the stored count, not the drawn width, so that the skipped edge pixels of
        // the lower half are still stepped over.
        index += stored;
    }
}

void BuildShadeTables() {
    for (int level = 0; level < 32; ++level)
        for (int v = 0; v < 32; ++v) {
            // The division rounds down: v = 31 at level 16 gives 496 / 32 = 15.
            const uint32_t shaded = uint32_t(v * (32 - level) / 32);
            ShadeTable[level * 32 + v] = uint8_t(shaded);
            // The index order is the reverse of ShadeTable's: here the channel value selects the
            // row and the level the column.
            ShadeChannelTables[0][v * 32 + level] = shaded;
            ShadeChannelTables[1][v * 32 + level] = shaded << 5;
            ShadeChannelTables[2][v * 32 + level] = shaded << 10;
        }
}

// No builder reads another's table, so their order does not matter.
void BuildPixelTables() {
    BuildSinCosTables();
    BuildBlendTables();
    BuildLandRowTables();
    BuildShadeTables();
}

// Turns the four corners about the centre and takes their extremes. A rectangle (0, 0, 10, 20) at
// angle 64 has its centre at (5, 10) and becomes (-5, 5, 15, 15): width and height change places.
// An odd width or height puts the centre half a pixel toward the top left.
void GetRotatedBounds(uint8_t angle, KVRect* rect) {
    if (!rect) return;
    const int64_t c = CosineTable[angle];
    const int64_t s = SineTable[angle];
    const int32_t cx = rect->left + ((rect->right - rect->left) >> 1);
    const int32_t cy = rect->top + ((rect->bottom - rect->top) >> 1);
    const int32_t xs[2] = {rect->left, rect->right};
    const int32_t ys[2] = {rect->top, rect->bottom};
    // Starts inside out so that the first corner replaces all four sides, which holds for
    // coordinates between -9999 and 9999.
    KVRect out{9999, 9999, -9999, -9999};
    for (int32_t y : ys)
        for (int32_t x : xs) {
            // 64 bits, because an offset of 32768 times 65536 already exceeds 32.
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

namespace {

// How a rotated blit writes a source pixel s over the destination d.
enum class RotatedWrite { Copy, Blend, Hued, HuedBlend };

// Pictures of up to this many pixels are decoded once per blit; larger ones are looked up
// pixel by pixel (the clip bounds the work either way).
constexpr int64_t DECODE_LIMIT = int64_t(1) << 20;

// Row by row, w x h entries each: the decoded colours, and a flag that tells a 0-valued pixel
// inside a run from a gap. They are kept between blits so that their storage can be reused.
std::vector<uint16_t> g_rotatedPixels;
std::vector<uint8_t> g_rotatedInRun;

// The mode is a template argument, so the choice is made at compile time and not for every pixel.
// Hued finds its colour by the grey level of all three channels, HuedBlend by the middle channel
// alone.
template <RotatedWrite W>
inline void writeRotated(uint16_t& d, uint16_t s, const uint16_t* hue, const uint16_t* table) {
    if constexpr (W == RotatedWrite::Copy) d = s;
    else if constexpr (W == RotatedWrite::Blend) d = BlendByTable(table, s, d);
    else if constexpr (W == RotatedWrite::Hued) d = hue[GreyLevelTable[s]];
    else d = BlendByTable(table, hue[(s >> 5) & 31], d);
}

// Draws the art-space rectangle src rotated about the picture's centre with its corner at
// (x, y). Each destination pixel steps its source point by the angle's cosine and sine, so the
// inner loop needs no multiplication. keepZero draws 0-valued pixels of runs; gaps and points
// outside the picture are always skipped.
template <RotatedWrite W>
void blitRotated(const ArtRecord* art, const KVRect& src, int32_t x, int32_t y, uint8_t angle, const KVRect& clip,
                 int32_t hueIndex, bool keepZero) {
    if (!art || art->empty() || art->isLand()) return;
    const DrawTarget& t = GetDrawTarget();
    if (!t.pixels || t.width <= 0 || t.height <= 0) return;
    const int64_t boxW = int64_t(src.right) - src.left, boxH = int64_t(src.bottom) - src.top;
    // The box, the clip rectangle and the target are intersected, with the end column and row
    // excluded. A box 20 wide at x = -5 on an otherwise open target leaves columns 0 to 14.
    const int64_t col0 = std::max<int64_t>({x, clip.left, 0});
    const int64_t col1 = std::min<int64_t>({x + boxW, clip.right, t.width});
    const int64_t row0 = std::max<int64_t>({y, clip.top, 0});
    const int64_t row1 = std::min<int64_t>({y + boxH, clip.bottom, t.height});
    // Leaves before the decoding, so a picture wholly outside the clip costs almost nothing.
    if (col0 >= col1 || row0 >= row1) return;

    const int64_t w = art->width(), h = art->height();
    const int64_t cw = w >> 1, ch = h >> 1;
    const bool decoded = w * h <= DECODE_LIMIT;
    if (decoded) DecodeRleArt(art, g_rotatedPixels, g_rotatedInRun);
    // Taken after DecodeRleArt, which may resize the vectors and move their storage.
    const uint16_t* pixels = g_rotatedPixels.data();
    const uint8_t* inRun = g_rotatedInRun.data();
    const int64_t c = CosineTable[angle], s = SineTable[angle];
    const uint16_t* hue = HueColors(hueIndex);
    const uint16_t* table = GetCurrentBlendTable();

    for (int64_t j = row0; j < row1; ++j) {
        // The offset starts at the clipped column, not at the box edge: with x = -5 and col0 = 0
        // it begins 5 columns in, so clipping does not shift the picture.
        const int64_t dx = int64_t(src.left) + (col0 - x) - cw;
        // Measured upward from the centre, while rows count downward; sy below turns it back.
        const int64_t dy = ch - (int64_t(src.top) + (j - y));
        int64_t X = dx * c - dy * s;
        int64_t Y = dx * s + dy * c;
        uint16_t* d = t.pixels + (t.base + j * t.stride + col0);
        // One column to the right moves the source point by (c, s). At angle 64 that is (0,
        // 65536), so a destination row reads a source column from bottom to top.
        for (int64_t i = col0; i < col1; ++i, ++d, X += c, Y += s) {
            // The shift rounds down for negative values too, so the samples stay evenly spaced
            // across the centre; rounding toward zero would repeat one there.
            const int64_t sx = cw + (X >> 16), sy = ch - (Y >> 16);
            if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
            uint16_t p;
            if (decoded) {
                const size_t at = size_t(sy * w + sx);
                if (!inRun[at]) continue;
                p = pixels[at];
            } else if (!GetRleArtRunPixel(art, int32_t(sx), int32_t(sy), &p)) {
                continue;
            }
            if (p == 0 && !keepZero) continue;
            writeRotated<W>(*d, p, hue, table);
        }
    }
}

template <RotatedWrite W>
void blitRotatedCentred(const ArtRecord* art, const KVRect& clip, int32_t x, int32_t y, uint8_t angle,
                        int32_t hueIndex) {
    // Repeats part of blitRotated's check because width() and height() are called on art before it
    // gets there.
    if (!art || art->empty()) return;
    blitRotated<W>(art, KVRect{0, 0, art->width(), art->height()}, x, y, angle, clip, hueIndex, true);
}

}  // namespace

void BlitRotated_Copy(const ArtRecord* art, const KVRect& src, int32_t x, int32_t y, uint8_t angle,
                      const KVRect& clip) {
    // Copy and Blend do not read the hue, so the 0 passed here is only a filler. The final false
    // makes 0-valued pixels transparent, where the centred blits draw them.
    blitRotated<RotatedWrite::Copy>(art, src, x, y, angle, clip, 0, false);
}

void BlitRotated_Blend(const ArtRecord* art, const KVRect& src, int32_t x, int32_t y, uint8_t angle,
                       const KVRect& clip) {
    blitRotated<RotatedWrite::Blend>(art, src, x, y, angle, clip, 0, false);
}

void BlitRotated_Hued(const ArtRecord* art, const KVRect& src, int32_t x, int32_t y, uint8_t angle,
                      const KVRect& clip, int32_t hueIndex) {
    blitRotated<RotatedWrite::Hued>(art, src, x, y, angle, clip, hueIndex, false);
}

void BlitRotated_HuedBlend(const ArtRecord* art, const KVRect& src, int32_t x, int32_t y, uint8_t angle,
                           const KVRect& clip, int32_t hueIndex) {
    blitRotated<RotatedWrite::HuedBlend>(art, src, x, y, angle, clip, hueIndex, false);
}

void BlitRotatedCentred_Copy(const ArtRecord* art, const KVRect& clip, int32_t x, int32_t y, uint8_t angle) {
    blitRotatedCentred<RotatedWrite::Copy>(art, clip, x, y, angle, 0);
}

void BlitRotatedCentred_Blend(const ArtRecord* art, const KVRect& clip, int32_t x, int32_t y, uint8_t angle) {
    blitRotatedCentred<RotatedWrite::Blend>(art, clip, x, y, angle, 0);
}

void BlitRotatedCentred_Hued(const ArtRecord* art, const KVRect& clip, int32_t x, int32_t y, uint8_t angle,
                             int32_t hueIndex) {
    blitRotatedCentred<RotatedWrite::Hued>(art, clip, x, y, angle, hueIndex);
}

void BlitRotatedCentred_HuedBlend(const ArtRecord* art, const KVRect& clip, int32_t x, int32_t y, uint8_t angle,
                                  int32_t hueIndex) {
    blitRotatedCentred<RotatedWrite::HuedBlend>(art, clip, x, y, angle, hueIndex);
}
