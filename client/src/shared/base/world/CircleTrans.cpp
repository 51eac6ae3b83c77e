#include "world/CircleTrans.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "world/CObj.h"
#include "world/DrawManager.h"
#include "world/GraphicManager.h"
#include "world/objects.h"

namespace {

constexpr int START_RADIUS = 64;
constexpr int START_CENTER_X = 320;
constexpr int START_CENTER_Y = 240;

// The graphics never drawn through the circle.
constexpr int32_t EXCLUDED_GRAPHIC_FIRST = 6038;
constexpr int32_t EXCLUDED_GRAPHIC_LAST = 6066;

// The handler the circle's run drawer hands every piece to, while it draws.
SpanHandler g_pieceHandler = nullptr;

void circlePiece(uint16_t* dst, const uint16_t* src, int32_t count) {
    CircleTrans::DrawSpan(g_pieceHandler, dst, src, count);
}

// The largest h with h x h <= n (n >= 0).
int64_t squareRootFloor(int64_t n) {
    int64_t h = int64_t(std::sqrt(double(n)));
    while (h * h > n) --h;
    while ((h + 1) * (h + 1) <= n) ++h;
    return h;
}

// The 5-bit channel c (shift 0, 5 or 10) of s over d at d2, before the shift or division.
inline int32_t weighted(uint16_t s, uint16_t d, int32_t d2, int32_t r2, int c) {
    return int32_t((s >> c) & 31) * d2 + int32_t((d >> c) & 31) * (r2 - d2);
}

// The two blends for a given R2 (and its shift), inlined into the span loops.
inline uint16_t blendShift(uint16_t s, uint16_t d, int32_t d2, int32_t r2, int32_t shift) {
    return uint16_t((weighted(s, d, d2, r2, 10) >> shift) << 10 | (weighted(s, d, d2, r2, 5) >> shift) << 5 |
                    weighted(s, d, d2, r2, 0) >> shift);
}
inline uint16_t blendDivide(uint16_t s, uint16_t d, int32_t d2, int32_t r2, int32_t) {
    return uint16_t((weighted(s, d, d2, r2, 10) / r2) << 10 | (weighted(s, d, d2, r2, 5) / r2) << 5 |
                    weighted(s, d, d2, r2, 0) / r2);
}

// The pixels [a, b) of a piece inside the circle, blended by distance: d2 = dy2 + dx^2 with dx
// growing by one from dx0 + a. With the copy handler the source is blended over the
// destination; with another, the handler's result over a copy of the destination is.
template <uint16_t (*Blend)(uint16_t, uint16_t, int32_t, int32_t, int32_t)>
void blendInside(SpanHandler handler, uint16_t* dst, const uint16_t* src, int32_t a, int32_t b, int64_t dy2,
                 int64_t dx0, int32_t r2, int32_t shift) {
    if (handler == CopyPixels16) {
        for (int32_t i = a; i < b; ++i) {
            const int64_t dx = dx0 + i;
            dst[i] = Blend(src[i], dst[i], int32_t(dy2 + dx * dx), r2, shift);
        }
        return;
    }
    uint16_t drawn[64];
    for (int32_t i = a; i < b; i += 64) {
        const int32_t n = std::min(b - i, 64);
        std::copy(dst + i, dst + i + n, drawn);
        handler(drawn, src + i, n);
        for (int32_t j = 0; j < n; ++j) {
            const int64_t dx = dx0 + i + j;
            dst[i + j] = Blend(drawn[j], dst[i + j], int32_t(dy2 + dx * dx), r2, shift);
        }
    }
}

}  // namespace

KVRect CircleTrans::s_bounds{START_CENTER_X - START_RADIUS - 1, START_CENTER_Y - START_RADIUS - 1,
                             START_CENTER_X + START_RADIUS + 1, START_CENTER_Y + START_RADIUS + 1};
int CircleTrans::s_radius = START_RADIUS;
int32_t CircleTrans::s_r2 = START_RADIUS * START_RADIUS;
int32_t CircleTrans::s_shift = 12;
int CircleTrans::s_centerX = START_CENTER_X;
int CircleTrans::s_centerY = START_CENTER_Y;
CircleTrans::Blend CircleTrans::s_blend = CircleTrans::BlendByShift;

void CircleTrans::SetRadius(int radius) {
    if (radius < 2) radius = 2;
    if (radius > 256) radius = 256;
    s_radius = radius;
    Recompute();
}

void CircleTrans::SetCenter(int x, int y) {
    const int width = GraphicManager::getGameplayWindowPixelWidth();
    const int height = GraphicManager::getGameplayWindowPixelHeight();
    if (x < 0) x = 0;
    if (x >= width) x = width - 1;
    if (y < 0) y = 0;
    if (y >= height) y = height - 1;
    s_centerX = x;
    s_centerY = y;
    Recompute();
}

void CircleTrans::Recompute() {
    s_r2 = s_radius * s_radius;
    if (std::has_single_bit(uint32_t(s_r2))) {
        s_shift = std::countr_zero(uint32_t(s_r2));
        s_blend = BlendByShift;
    } else {
        s_shift = 0;
        s_blend = BlendByDivision;
    }
    s_bounds = KVRect{s_centerX - s_radius - 1, s_centerY - s_radius - 1, s_centerX + s_radius + 1,
                      s_centerY + s_radius + 1};
}

void CircleTrans::Reset() {
    s_radius = START_RADIUS;
    s_centerX = START_CENTER_X;
    s_centerY = START_CENTER_Y;
    Recompute();
}

int CircleTrans::GetRadius() { return s_radius; }
int CircleTrans::GetCenterX() { return s_centerX; }
int CircleTrans::GetCenterY() { return s_centerY; }
int32_t CircleTrans::GetR2() { return s_r2; }
int32_t CircleTrans::GetShift() { return s_shift; }
bool CircleTrans::BlendsByShift() { return s_blend == BlendByShift; }
const KVRect& CircleTrans::GetBounds() { return s_bounds; }

uint16_t CircleTrans::BlendByShift(uint16_t s, uint16_t d, int32_t d2) { return blendShift(s, d, d2, s_r2, s_shift); }

uint16_t CircleTrans::BlendByDivision(uint16_t s, uint16_t d, int32_t d2) { return blendDivide(s, d, d2, s_r2, 0); }

bool CircleTrans::ContainsItem(const CObj* obj) {
    const CPlayerMobile* player = CObjectManager::Player();
    if (!obj || !player) return false;
    if (obj->IsDynamic()) return false;
    if (obj->graphic >= EXCLUDED_GRAPHIC_FIRST && obj->graphic <= EXCLUDED_GRAPHIC_LAST) return false;
    if (int32_t(obj->z) + obj->GetHeight() <= int32_t(player->z) + 5) return false;
    const KVRect& b = obj->bounds();
    const KVRect view{b.left - DrawManager::viewX, b.top - DrawManager::viewY, b.right - DrawManager::viewX,
                      b.bottom - DrawManager::viewY};
    return RectsOverlap(view, s_bounds);
}

void CircleTrans::DrawRleArtClipped(SpanHandler handler, const ArtRecord* art, const KVRect& clip, int32_t x,
                                    int32_t y) {
    if (!handler) return;
    const SpanHandler outer = g_pieceHandler;
    g_pieceHandler = handler;
    ::DrawRleArtClipped(circlePiece, art, clip, x, y);
    g_pieceHandler = outer;
}

void CircleTrans::DrawSpan(SpanHandler handler, uint16_t* dst, const uint16_t* src, int32_t count) {
    if (!handler || count <= 0) return;
    const DrawTarget& t = GetDrawTarget();
    if (!t.pixels || t.stride <= 0) return handler(dst, src, count);
    // The piece's view position from its index in the target.
    const int64_t offset = int64_t(dst - t.pixels) - t.base;
    int64_t row = offset / t.stride, column = offset % t.stride;
    if (column < 0) {
        column += t.stride;
        --row;
    }
    const int64_t dy = row - s_centerY, dy2 = dy * dy;
    if (dy2 > s_r2) return handler(dst, src, count);

    // The row's pixels within the circle are those with |dx| <= h: pixels [a, b) of the piece.
    // Outside them the handler draws alone, one call for each side.
    const int64_t h = squareRootFloor(s_r2 - dy2), dx0 = column - s_centerX;
    const int32_t a = int32_t(std::clamp<int64_t>(-h - dx0, 0, count));
    const int32_t b = int32_t(std::clamp<int64_t>(h - dx0 + 1, 0, count));
    if (a >= b) return handler(dst, src, count);
    if (a > 0) handler(dst, src, a);
    if (s_blend == BlendByShift) blendInside<blendShift>(handler, dst, src, a, b, dy2, dx0, s_r2, s_shift);
    else blendInside<blendDivide>(handler, dst, src, a, b, dy2, dx0, s_r2, s_shift);
    if (b < count) handler(dst + b, src + b, count - b);
}
