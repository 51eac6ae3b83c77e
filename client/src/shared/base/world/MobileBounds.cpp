/*
 * Works out the rectangle a body covers and the points its overhead items hang from, on a grid
 * where one cell step is 22 units. GetBodyBounds starts from the body's own frame, widens it by
 * worn layers and the mount, then by bound effects, each stage building on the last. The creature
 * and player anchors repeat its position arithmetic without needing a frame.
 */
#include "world/MobileBounds.h"

#include <algorithm>

#include "world/DrawManager.h"
#include "world/MapManager.h"

namespace {

constexpr int32_t GHOST_MALE = 402;
constexpr int32_t GHOST_FEMALE = 403;
constexpr int32_t FIRST_HUMAN_BODY = 400;
constexpr int32_t LAST_ANIMATION = 999;
constexpr int32_t NO_FRAME_BODY = 1000;
// Layer 21 is the backpack, which is not drawn on the body.
constexpr int BACKPACK_LAYER = 21;

// Adding the map width keeps the column positive for in-map cells, as the map is wider than it is
// high: cell (0, 4095) on the large map gives 2049 * 22 = 45078.
int32_t anchorColumnX(int32_t cellX, int32_t cellY) { return (cellX + MapManager::mapWidth() - cellY) * 22; }

}  // namespace

bool IsMirroredDirection(int32_t direction) { return (direction & 7) <= 2; }

void GetBodyBounds(const BodyDescription& c, AnimFrameSource& frames, BodyBounds& out) {
    const int32_t ax = anchorColumnX(c.x, c.y) - c.walkOffsetX + 1;
    out.anchorRow = (c.x + c.y) * 22 - 4 * c.drawZ + 20;
    const int32_t ay = out.anchorRow - c.walkOffsetY;
    // From here an early return leaves rect, cellShift and both margins as the caller passed them;
    // only anchorRow has been written.
    if (c.body >= NO_FRAME_BODY) return;

    // The body's frame; ghosts are drawn with the living bodies' animations.
    int32_t body = c.body;
    if (body == GHOST_MALE || body == GHOST_FEMALE) body -= 2;
    const bool mirrored = IsMirroredDirection(c.direction);
    AnimFrameHeader h;
    int32_t frameCount = 0;
    if (!frames.frameHeader(body, c, h, frameCount)) return;
    out.frameCount = frameCount;
    // Mirroring flips the frame about its anchor: width 40 with centreX 15 puts the left edge 25
    // left of ax.
    int32_t cx = mirrored ? h.width - h.centreX : h.centreX;
    KVRect r;
    r.left = ax - cx;
    r.right = r.left + h.width;
    r.top = ay - h.centreY - h.height;
    // A negative centreY carries the lower edge below the anchor; otherwise the rectangle still
    // reaches down to ay.
    r.bottom = h.centreY >= 0 ? ay : ay - h.centreY;
    // Taken before the layers widen r, so it depends on the body's frame alone.
    out.cellShift = CellShiftFor(r.right - ax);

    // What it wears and rides widens it; the mount reaches half its width further right.
    if (c.body >= FIRST_HUMAN_BODY) {
        for (int layer = 1; layer < BodyDescription::LAYERS; ++layer) {
            if (layer == BACKPACK_LAYER) continue;
            const int32_t animation = c.layerAnimations[size_t(layer)];
            if (animation < FIRST_HUMAN_BODY || animation > LAST_ANIMATION) continue;
            int32_t count = 0;
            if (!frames.frameHeader(animation, c, h, count)) continue;
            cx = mirrored ? h.width - h.centreX : h.centreX;
            const int32_t l = ax - cx;
            const int32_t w = layer == BodyDescription::MOUNT_LAYER ? h.width + h.width / 2 : h.width;
            r.left = std::min(r.left, l);
            r.right = std::max(r.right, l + w);
            r.top = std::min(r.top, ay - h.centreY - h.height);
            r.bottom = std::max(r.bottom, ay - h.centreY);
        }
    }

    WidenForBoundEffects(c.effects, r, out.marginX, out.marginY);
    out.rect = r;
}

void WidenForBoundEffects(const std::vector<BodyDescription::Size>& effects, KVRect& r, int32_t& marginX,
                          int32_t& marginY) {
    // Each bound effect wider or taller than the rectangle reached so far widens it by half the
    // excess on each side.
    marginX = marginY = 0;
    // From width 40, effects of 60 and 70 add 10 and then 5 a side, so marginX is 15. An odd
    // excess of 5 adds only 4.
    for (const BodyDescription::Size& e : effects) {
        const int32_t ex = e.width - (r.right - r.left);
        if (ex > 0) {
            r.left -= ex >> 1;
            r.right += ex >> 1;
            marginX += ex >> 1;
        }
        const int32_t ey = e.height - (r.bottom - r.top);
        if (ey > 0) {
            r.top -= ey >> 1;
            r.bottom += ey >> 1;
            marginY += ey >> 1;
        }
    }
}

void ItemOverheadAnchor(const KVRect& b, int32_t& x, int32_t& y) {
    x = b.left + ((b.right - b.left) >> 1);
    y = b.top + ((b.bottom - b.top) >> 1);
}

void CreatureOverheadAnchor(int32_t cellX, int32_t cellY, int32_t drawZ, int32_t walkOffsetX, int32_t walkOffsetY,
                            int32_t& x, int32_t& y) {
    x = anchorColumnX(cellX, cellY) - walkOffsetX + 1;
    y = (cellX + cellY) * 22 - 4 * drawZ + 20 - walkOffsetY;
}

// The step offsets are added, whereas the walk offsets above are subtracted.
void PlayerOverheadAnchor(int32_t cellX, int32_t cellY, int32_t anchorRow, int32_t stepOffsetX, int32_t stepOffsetY,
                          int32_t& x, int32_t& y) {
    x = anchorColumnX(cellX, cellY) + stepOffsetX + 1;
    y = anchorRow + stepOffsetY;
}
