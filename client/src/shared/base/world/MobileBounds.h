// A creature's screen rectangle: the current frame of its body, of everything it wears and of
// its mount, widened to leave room for the effects bound to it. The same stretch holds the
// overhead anchors, the points above which texts over world objects stand.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "world/KVRect.h"

// What the bounds are computed from: the creature's position and step, its body and the
// animation numbers of what it wears (layer 25 holds its mount's animation), and the art sizes
// of the effects bound to it. The player passes its step pixel offset negated as the walk
// offset (a creature's walk offset is subtracted, the player's step offset added).
struct BodyDescription {
    static constexpr int LAYERS = 26;
    static constexpr int MOUNT_LAYER = 25;

    int32_t x = 0;
    int32_t y = 0;
    int32_t drawZ = 0;
    int32_t walkOffsetX = 0;
    int32_t walkOffsetY = 0;
    int32_t direction = 0;
    int32_t body = 0;
    int32_t action = 0;
    // The animation number of the item worn in each layer; 0 where nothing is worn.
    std::array<int32_t, LAYERS> layerAnimations{};
    struct Size {
        int32_t width;
        int32_t height;
    };
    std::vector<Size> effects;
};

// A frame's header: centre x and y, width and height (16-bit each).
struct AnimFrameHeader {
    int16_t centreX = 0;
    int16_t centreY = 0;
    int16_t width = 0;
    int16_t height = 0;
};

// Where the frame headers come from: the frame that an animation number shows for the
// creature's direction, state and action.
class AnimFrameSource {
public:
    virtual ~AnimFrameSource() = default;
    // False when the frame does not exist; frameCount is the animation's count of frames.
    virtual bool frameHeader(int32_t animation, const BodyDescription& creature, AnimFrameHeader& header,
                             int32_t& frameCount) = 0;
};

// What the bounds computation writes. rect comes in as the creature's bounds so far and stays
// so for a body of 1000 or more, or when its frame does not exist.
struct BodyBounds {
    KVRect rect;
    int32_t anchorRow = 0;   // (x + y) x 22 - 4 x draw z + 20, world pixels
    int32_t cellShift = 0;   // cells the frame reaches right of its anchor
    int32_t marginX = 0;     // how far the bound effects widened it on each side
    int32_t marginY = 0;
    int32_t frameCount = 0;  // of the body's animation
};

// Directions 0, 1 and 2 are drawn mirrored.
bool IsMirroredDirection(int32_t direction);

void GetBodyBounds(const BodyDescription& creature, AnimFrameSource& frames, BodyBounds& out);
// The widening of a creature's rectangle for the effects bound to it, with the margins it added.
void WidenForBoundEffects(const std::vector<BodyDescription::Size>& effects, KVRect& r, int32_t& marginX,
                          int32_t& marginY);

// Overhead anchors (world pixels). An item's is the centre of its bounds (halves by arithmetic
// shift); a creature's stands above its anchor less its walk offset; the player's is its anchor
// row plus its step offset.
void ItemOverheadAnchor(const KVRect& bounds, int32_t& x, int32_t& y);
void CreatureOverheadAnchor(int32_t cellX, int32_t cellY, int32_t drawZ, int32_t walkOffsetX, int32_t walkOffsetY,
                            int32_t& x, int32_t& y);
void PlayerOverheadAnchor(int32_t cellX, int32_t cellY, int32_t anchorRow, int32_t stepOffsetX, int32_t stepOffsetY,
                          int32_t& x, int32_t& y);
