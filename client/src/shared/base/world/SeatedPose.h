// The seated pose: a person standing on a chair is drawn sitting. Its standing figure (body and
// worn layers) is rendered into a 64 x 128 figure buffer with the anchor at column 32, row 80,
// then copied to the back buffer through a remap table that bends it into a seated shape,
// placed by the chair's offsets; a chair with a back has half of its art drawn again over the
// sitter. The same figure answers the pixel hit test of a seated mobile.
//
// The figure buffer, its corner and the current chair are scratch shared by the bounds, the
// drawing and the hit test, which run one at a time on the main thread.
#pragma once

#include <cstdint>

#include "world/KVRect.h"

class CMobile;
class CObj;
struct AnimFrame;

namespace SeatedPose {

// One chair: its graphic, the directions it allows (0x1 direction 0, 0x2 direction 2, 0x4
// direction 4, 0x8 direction 6; 0x10: seated only while not stepping), the y offsets for the
// directions other than 0 and 6 and for 0 and 6, and the back mode (0 none, else the pixel
// shift of the redrawn half).
struct Chair {
    int32_t graphic;
    int32_t mask;
    int32_t yOffset;
    int32_t yOffset06;
    int32_t backMode;
};
constexpr int CHAIR_COUNT = 71;
// The rows in search order, ended by a row of graphic 0.
extern const Chair ChairTable[CHAIR_COUNT + 1];
// The seated layer order of each facing (25 layers; the first, 25, is skipped).
extern const int32_t SeatedLayerDrawOrder[8][25];

constexpr int32_t FIGURE_WIDTH = 64;
constexpr int32_t FIGURE_HEIGHT = 128;
constexpr int32_t FIGURE_ANCHOR_X = 32;
constexpr int32_t FIGURE_ANCHOR_Y = 80;
// The figure pixel (row * 64 + column) that entry (row, column) of a remap table names.
int32_t RemapEntry(int table, int32_t row, int32_t column);

// True, with the chair remembered as the current one, for a listed person (400 to 999) that is
// no ghost, not stepping, not mounted (and for the player, with no step in progress) standing
// within 1 in z on a chair object of its cell; a chair whose mask has 0x10 seats only an idle
// mobile.
bool IsSeated(const CMobile* mobile);
// The current chair's row (-1 none).
int CurrentChair();
void SetCurrentChair(int row);
// The direction used on the current chair: d, d + 1, d - 1, d + 2, d - 2, d + 3, d - 3 (mod 8),
// the first the mask allows, else d - 4.
int32_t ChooseDirection(int32_t direction);

// The seated box of a mobile (or the player) on the current chair, widened by 16 (32 below).
KVRect Bounds(CMobile& mobile);
// The seated figure drawn inside the dirty rectangle (view pixels), the chair back over it.
void Draw(CMobile& mobile, const KVRect& dirty);
// The figure pixel of the seated mobile under the world point (0: a miss).
uint16_t HitTestMobile(CMobile& mobile, int32_t px, int32_t py);

// ---- The figure ----
void ClearFigure();
uint16_t FigurePixel(int32_t column, int32_t row);
// One frame's runs into the figure: hue index 0 writes the palette colour, 0x8000 hues grey
// pixels only, else every pixel is hued (an index past the table uses entry 0).
void RenderFrame(uint16_t hue, bool mirrored, const AnimFrame& frame);
// The figure's corner in view pixels and the chosen direction.
void SetCorner(int32_t x, int32_t y, int32_t direction);
// Copies the figure into the draw target through the direction's table inside the clip, the
// corner lowered by the chair's offset; a chair with a back (the object, when given) is drawn
// again over the sitter, clipped to its nearer half.
void Blit(const KVRect& clip, CObj* chair);
// The figure pixel under the world point, the corner lowered as in the blit.
uint16_t HitTest(int32_t px, int32_t py);

}  // namespace SeatedPose
