#include "world/LandRaster.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "app/ByteOrder.h"
#include "world/GraphicManager.h"
#include "world/PixelTables.h"
#include "world/SkipDrawHandler.h"

namespace {

// The clip rectangle cut to the draw target; empty when there is no target.
KVRect clipToTarget(const DrawTarget& t, const KVRect& clip) {
    if (!t.pixels || t.width <= 0 || t.height <= 0) return KVRect{};
    return KVRect{std::max(clip.left, 0), std::max(clip.top, 0), std::min(clip.right, t.width),
                  std::min(clip.bottom, t.height)};
}

// ---- The land diamond ----

// Writes n land pixels from the record's little-endian bytes at src: a plain copy (the copy
// handler's memcpy on a little-endian host), or each through GreyTable.
template <bool Grey>
inline void copyLandRow(uint16_t* dst, const uint8_t* src, int32_t n) {
    if constexpr (!Grey) {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(dst, src, size_t(n) * 2);
            return;
        }
        for (int32_t i = 0; i < n; ++i) dst[i] = ByteOrder::readLE16(src + 2 * i);
    } else {
        for (int32_t i = 0; i < n; ++i) dst[i] = GraphicManager::GreyTable[ByteOrder::readLE16(src + 2 * i) & 0x7FFF];
    }
}

template <bool Grey>
void drawLandArt(const ArtRecord* art, int32_t x, int32_t y, const KVRect& clip) {
    if (!art || art->empty() || !art->isLand()) return;
    const DrawTarget& t = GetDrawTarget();
    const KVRect c = clipToTarget(t, clip);
    if (c.empty()) return;
    // The box's columns [d, f) and rows [top, bottom) inside the clip; 64-bit, since the box may
    // lie anywhere.
    const int64_t bx = x, by = y;
    const int64_t d = std::max<int64_t>(c.left - bx, 0), f = std::min<int64_t>(c.right - bx, ArtRecord::LAND_SIZE);
    const int64_t top = std::max<int64_t>(c.top - by, 0);
    const int64_t bottom = std::min<int64_t>(c.bottom - by, LAND_ROWS - 1);  // the last row is empty
    if (d >= f || top >= bottom) return;
    const uint8_t* bytes = art->bytes();
    for (int64_t r = top; r < bottom; ++r) {
        // The row's pixels that lie between the clip's columns.
        const LandRow& row = LandRowTables[r];
        const int64_t lo = std::max<int64_t>(row.firstColumn, d), hi = std::min<int64_t>(row.endColumn, f);
        if (hi <= lo) continue;
        uint16_t* dst = t.pixels + (t.base + (by + r) * t.stride + bx + lo);
        copyLandRow<Grey>(dst, bytes + 2 * (row.index + (lo - row.firstColumn)), int32_t(hi - lo));
    }
}

// ---- The textured triangle ----

constexpr int32_t FIX = 12;
constexpr int64_t ONE = int64_t(1) << FIX;

// 4096 / n for the row widths n = 1 to 4096 (wider rows step by 0), built at compile time.
constexpr int64_t WIDEST_ROW = 4096;
constexpr auto Reciprocals = [] {
    std::array<uint16_t, WIDEST_ROW + 1> t{};
    for (int64_t n = 1; n <= WIDEST_ROW; ++n) t[size_t(n)] = uint16_t(ONE / n);
    return t;
}();

// A vertex with what it carries: view pixel, shade and texture u, v (whole values).
struct Vertex {
    int32_t x, y, shade, u, v;
};

// An edge stepped once per row: x, shade, u and v in 20.12, each with its step per row.
struct Edge {
    int64_t x = 0, shade = 0, u = 0, v = 0;
    int64_t dx = 0, dshade = 0, du = 0, dv = 0;

    // From a towards b, starting at a's row; an edge whose ends share a row is not stepped.
    // The left edge starts one pixel further left.
    void start(const Vertex& a, const Vertex& b, bool left) {
        x = (int64_t(a.x) << FIX) - (left ? ONE : 0);
        shade = int64_t(a.shade) << FIX;
        u = int64_t(a.u) << FIX;
        v = int64_t(a.v) << FIX;
        const int64_t rows = int64_t(b.y) - a.y;
        if (rows > 0) {
            dx = (int64_t(b.x) - a.x) * ONE / rows;
            dshade = (int64_t(b.shade) - a.shade) * ONE / rows;
            du = (int64_t(b.u) - a.u) * ONE / rows;
            dv = (int64_t(b.v) - a.v) * ONE / rows;
        } else {
            dx = dshade = du = dv = 0;
        }
    }
    // n rows on (the sum of n steps).
    void advance(int64_t n) {
        x += dx * n;
        shade += dshade * n;
        u += du * n;
        v += dv * n;
    }
};

// What the rows of one triangle share.
struct Raster {
    const DrawTarget* target;
    KVRect clip;
    const uint8_t* texture;
    int32_t sideShift;  // log2 of the texture's row length
    int32_t last;       // the texture's last row and column, M
    int32_t lastIndex;  // the index of its last texel
};

// The texel shaded by level k, with keep = 32 - k: each channel v becomes v x keep / 32, the
// values of the shade table's row k, computed in 16 bits so that eight pixels at a time are
// shaded as vector code.
inline uint16_t shadeTexel(uint16_t t, uint16_t keep) {
    const uint16_t r = uint16_t(uint16_t((t >> 10) & 31) * keep) >> 5;
    const uint16_t g = uint16_t(uint16_t((t >> 5) & 31) * keep) >> 5;
    const uint16_t b = uint16_t(uint16_t(t & 31) * keep) >> 5;
    return uint16_t(r << 10 | g << 5 | b);
}

// The sample of one pixel: its texel index and how much of the texel's brightness it keeps.
// Clamped keeps each value inside its table: the per-pixel steps round toward minus infinity,
// so across a wide row a value can pass its end by a few units. Otherwise the row's values lie
// inside and only the index is kept inside the texture, for the padding of the last block of
// eight, which lies past the row and is not drawn. Values inside are left as they are.
template <bool Clamped>
inline void sample(const Raster& r, int32_t s, int32_t u, int32_t v, int32_t& index, uint16_t& keep) {
    if constexpr (Clamped) {
        const int32_t k = std::clamp(s >> FIX, 0, 31);
        const int32_t tu = std::clamp(u >> FIX, 0, r.last), tv = std::clamp(v >> FIX, 0, r.last);
        index = (tv << r.sideShift) + tu;
        keep = uint16_t(32 - k);
    } else {
        index = std::clamp(((v >> FIX) << r.sideShift) + (u >> FIX), 0, r.lastIndex);
        keep = uint16_t(32 - (s >> FIX));
    }
}

template <bool Grey>
inline uint16_t fetch(const Raster& r, int32_t index) {
    const uint16_t t = ByteOrder::readLE16(r.texture + 2 * index);
    if constexpr (Grey) return GraphicManager::GreyTable[t & 0x7FFF];
    else return t;
}

// Draws count pixels from dst on with the interpolants starting at s, u, v and stepping by ds,
// du, dv (pixel i takes s + i x ds, as i steps give it). Up to CHUNK pixels at a time in three
// passes: the samples in blocks of eight, the texels, the shaded pixels in blocks of eight;
// the blocks run as vector code, and the texels are all fetched before the first is shaded.
template <bool Grey, bool Clamped>
void drawPixels(const Raster& r, uint16_t* dst, int32_t count, int32_t s, int32_t u, int32_t v, int32_t ds,
                int32_t du, int32_t dv) {
    constexpr int32_t CHUNK = 256;
    alignas(16) int32_t index[CHUNK];
    alignas(16) uint16_t keep[CHUNK];
    alignas(16) uint16_t texels[CHUNK];
    alignas(16) uint16_t last[8];
    int32_t offS[8], offU[8], offV[8];
    for (int32_t k = 0; k < 8; ++k) {
        offS[k] = k * ds;
        offU[k] = k * du;
        offV[k] = k * dv;
    }
    for (int32_t at = 0; at < count; at += CHUNK) {
        const int32_t n = std::min(count - at, CHUNK), blocks = (n + 7) / 8, full = n / 8;
        for (int32_t b = 0; b < blocks; ++b) {
            for (int32_t k = 0; k < 8; ++k)
                sample<Clamped>(r, s + offS[k], u + offU[k], v + offV[k], index[8 * b + k], keep[8 * b + k]);
            s += 8 * ds;
            u += 8 * du;
            v += 8 * dv;
        }
        for (int32_t j = 0; j < 8 * blocks; ++j) texels[j] = fetch<Grey>(r, index[j]);
        uint16_t* out = dst + at;
        for (int32_t b = 0; b < full; ++b)
            for (int32_t k = 0; k < 8; ++k) out[8 * b + k] = shadeTexel(texels[8 * b + k], keep[8 * b + k]);
        if (full < blocks) {
            for (int32_t k = 0; k < 8; ++k) last[k] = shadeTexel(texels[8 * full + k], keep[8 * full + k]);
            std::copy(last, last + (n - 8 * full), out + 8 * full);
        }
    }
}

// One row between the left and the right edge: pixels from xl up to but not including xr.
template <bool Grey>
inline void drawRow(const Raster& r, int64_t y, const Edge& left, const Edge& right) {
    const int64_t xl = left.x >> FIX, xr = right.x >> FIX;
    if (xr < xl) return;
    const int64_t per = xr - xl < WIDEST_ROW ? int64_t(Reciprocals[xr - xl + 1]) : 0;
    const int64_t ds = ((right.shade - left.shade) * per) >> FIX;
    const int64_t du = ((right.u - left.u) * per) >> FIX;
    const int64_t dv = ((right.v - left.v) * per) >> FIX;
    const int64_t x0 = std::max<int64_t>(xl, r.clip.left), x1 = std::min<int64_t>(xr, r.clip.right);
    if (x0 >= x1) return;
    // The interpolants advanced over the clipped-off part, and where they end. Every value stays
    // within a few units of its range (the steps are 0 on rows wider than 4096 pixels), so 32
    // bits hold them.
    const int64_t skip = x0 - xl, n = x1 - x0;
    const int64_t s = left.shade + ds * skip, u = left.u + du * skip, v = left.v + dv * skip;
    const int64_t sEnd = s + ds * (n - 1), uEnd = u + du * (n - 1), vEnd = v + dv * (n - 1);
    const int64_t shadeTop = (int64_t(32) << FIX) - 1, texTop = (int64_t(r.last + 1) << FIX) - 1;
    const bool inside = std::min(s, sEnd) >= 0 && std::max(s, sEnd) <= shadeTop && std::min(u, uEnd) >= 0 &&
                        std::max(u, uEnd) <= texTop && std::min(v, vEnd) >= 0 && std::max(v, vEnd) <= texTop;
    uint16_t* dst = r.target->pixels + (r.target->base + y * r.target->stride + x0);
    if (inside)
        drawPixels<Grey, false>(r, dst, int32_t(n), int32_t(s), int32_t(u), int32_t(v), int32_t(ds), int32_t(du),
                                int32_t(dv));
    else
        drawPixels<Grey, true>(r, dst, int32_t(n), int32_t(s), int32_t(u), int32_t(v), int32_t(ds), int32_t(du),
                               int32_t(dv));
}

// Rows y0 to y1 inclusive between the two edges, which stand at row y0. Rows outside the clip
// are not drawn; the edges are stepped over them all the same (by n steps at once).
template <bool Grey>
void drawRows(const Raster& r, int64_t y0, int64_t y1, Edge& left, Edge& right) {
    if (y1 < y0) return;
    const int64_t first = std::max<int64_t>(y0, r.clip.top), last = std::min<int64_t>(y1, int64_t(r.clip.bottom) - 1);
    if (first > last) {
        left.advance(y1 - y0 + 1);
        right.advance(y1 - y0 + 1);
        return;
    }
    left.advance(first - y0);
    right.advance(first - y0);
    for (int64_t y = first; y <= last; ++y) {
        drawRow<Grey>(r, y, left, right);
        left.advance(1);
        right.advance(1);
    }
    left.advance(y1 - last);
    right.advance(y1 - last);
}

template <bool Grey>
void drawTriangle(const uint8_t* texture, int32_t textureLength, int32_t size, const LandVertex& v1,
                  const LandVertex& v2, const LandVertex& v3, int32_t shade1, int32_t shade2, int32_t shade3,
                  const KVRect& clip) {
    if (!texture || size < 0 || size > 1 || textureLength < LandTextureBytes(size)) return;
    const DrawTarget& t = GetDrawTarget();
    const Raster raster{&t, clipToTarget(t, clip), texture, size + 6, LandTextureSide(size) - 1,
                        LandTextureSide(size) * LandTextureSide(size) - 1};
    if (raster.clip.empty()) return;

    // Each vertex with its shade and the texture coordinate of its corner.
    const int32_t m = raster.last;
    const LandVertex* given[3] = {&v1, &v2, &v3};
    const int32_t shades[3] = {shade1, shade2, shade3};
    Vertex v[3];
    for (int i = 0; i < 3; ++i) {
        const uint8_t c = given[i]->corner;
        if (c < 1 || c > 4) return;
        v[i] = Vertex{given[i]->x, given[i]->y, std::clamp(shades[i], 0, 31), c == 2 || c == 3 ? m : 0,
                      c >= 3 ? m : 0};
    }
    // Top, middle and bottom by y; of two on one row the first given counts as the upper.
    // (A bubble sort, which swaps only a vertex strictly below the next, keeps that order.)
    auto order = [](Vertex& a, Vertex& b) {
        if (b.y < a.y) std::swap(a, b);
    };
    order(v[0], v[1]);
    order(v[1], v[2]);
    order(v[0], v[1]);
    const Vertex &top = v[0], &mid = v[1], &bot = v[2];
    if (top.y == bot.y) return;  // no height: nothing to draw

    Edge left, right;
    if (top.y == mid.y) {
        // A flat top: both edges run from the top row to the bottom vertex.
        const bool topIsLeft = top.x <= mid.x;
        left.start(topIsLeft ? top : mid, bot, true);
        right.start(topIsLeft ? mid : top, bot, false);
        drawRows<Grey>(raster, top.y, bot.y, left, right);
        return;
    }
    // Which side of the long edge (top to bottom) the middle vertex lies on.
    bool midRight;
    if (top.x == bot.x) midRight = mid.x > top.x;
    else if (top.x == mid.x) midRight = bot.x <= top.x;
    else if (mid.y == bot.y) midRight = bot.x < mid.x;
    else
        midRight = (int64_t(bot.x) - top.x) * ONE / (int64_t(bot.y) - top.y) <
                   (int64_t(mid.x) - top.x) * ONE / (int64_t(mid.y) - top.y);
    Edge& shortEdge = midRight ? right : left;
    left.start(top, midRight ? bot : mid, true);
    right.start(top, midRight ? mid : bot, false);
    drawRows<Grey>(raster, top.y, mid.y, left, right);
    // Below the middle vertex the short edge goes on from it towards the bottom, one step ahead;
    // a flat bottom (middle and bottom on one row) has no such rows.
    if (mid.y == bot.y) return;
    shortEdge.start(mid, bot, !midRight);
    shortEdge.advance(1);
    drawRows<Grey>(raster, int64_t(mid.y) + 1, bot.y, left, right);
}

}  // namespace

void DrawLandArt(const ArtRecord* art, int32_t x, int32_t y, const KVRect& clip) { drawLandArt<false>(art, x, y, clip); }

void DrawLandArtGrey(const ArtRecord* art, int32_t x, int32_t y, const KVRect& clip) {
    drawLandArt<true>(art, x, y, clip);
}

void DrawLandDiamond(int32_t landArtIndex, int32_t x, int32_t y, const KVRect& clip) {
    drawLandArt<false>(GetLandArtOrDefault(landArtIndex), x, y, clip);
}

void DrawLandDiamondGrey(int32_t landArtIndex, int32_t x, int32_t y, const KVRect& clip) {
    drawLandArt<true>(GetLandArtOrDefault(landArtIndex), x, y, clip);
}

void DrawTexturedTriangle(const uint8_t* texture, int32_t textureLength, int32_t size, const LandVertex& v1,
                          const LandVertex& v2, const LandVertex& v3, int32_t shade1, int32_t shade2, int32_t shade3,
                          const KVRect& clip) {
    drawTriangle<false>(texture, textureLength, size, v1, v2, v3, shade1, shade2, shade3, clip);
}

void DrawTexturedTriangleGrey(const uint8_t* texture, int32_t textureLength, int32_t size, const LandVertex& v1,
                              const LandVertex& v2, const LandVertex& v3, int32_t shade1, int32_t shade2,
                              int32_t shade3, const KVRect& clip) {
    drawTriangle<true>(texture, textureLength, size, v1, v2, v3, shade1, shade2, shade3, clip);
}

bool SplitsOnDiagonal02(int8_t z0, int8_t z1, int8_t z2, int8_t z3) {
    return std::abs(int32_t(z0) - z2) <= std::abs(int32_t(z1) - z3);
}
