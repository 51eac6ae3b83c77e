// The transparency circle around the player: scenery that rises above the player and overlaps
// it is drawn see-through inside the circle, fully transparent at the centre and fully opaque
// at the rim, each pixel blended by its squared distance from the centre.
#pragma once

#include <cstdint>

#include "world/KVRect.h"
#include "world/SkipDrawHandler.h"

class CObj;

class CircleTrans {
public:
    // Radius 2 to 256; other values are brought into that range. Recomputes.
    static void SetRadius(int radius);
    // The centre inside the gameplay window; other values are brought inside it. Recomputes.
    static void SetCenter(int x, int y);
    // R2, the shift, the blend and the bounds from the radius and the centre.
    static void Recompute();
    // The start state: radius 64, centre (320, 240), the centre of the first 640 x 480 window.
    static void Reset();

    static int GetRadius();
    static int GetCenterX();
    static int GetCenterY();
    static int32_t GetR2();
    // log2 of R2 when R2 is a power of two (the blend is then by shift), else 0 (by division).
    static int32_t GetShift();
    static bool BlendsByShift();
    // The centre -/+ (radius + 1), view pixels.
    static const KVRect& GetBounds();

    // Whether the object is drawn through the circle: a static, multi component or preview
    // piece (no dynamic object), not of graphics 6038 to 6066, whose top lies more than 5 above
    // the player's z and whose bounds less the view offset overlap the circle's bounds. False
    // with no player in the world.
    static bool ContainsItem(const CObj* obj);

    // DrawRleArtClipped with every piece of a run drawn through DrawSpan with the handler.
    static void DrawRleArtClipped(SpanHandler handler, const ArtRecord* art, const KVRect& clip, int32_t x, int32_t y);
    // One piece of a run at dst, a pixel of the draw target (its view position is its place in
    // the target): outside the circle the handler draws it; inside, the copy handler's pixel
    // (or with another handler, the handler's result over a copy of the destination) is blended
    // over the destination by distance.
    static void DrawSpan(SpanHandler handler, uint16_t* dst, const uint16_t* src, int32_t count);

    // The two blends of source s over destination d at squared distance d2 (0 to R2): per 5-bit
    // channel (s x d2 + d x (R2 - d2)) shifted right by the shift, or divided by R2.
    static uint16_t BlendByShift(uint16_t s, uint16_t d, int32_t d2);
    static uint16_t BlendByDivision(uint16_t s, uint16_t d, int32_t d2);

private:
    using Blend = uint16_t (*)(uint16_t s, uint16_t d, int32_t d2);

    static KVRect s_bounds;
    static int s_radius;
    static int32_t s_r2;
    static int32_t s_shift;
    static int s_centerX;
    static int s_centerY;
    static Blend s_blend;
};
