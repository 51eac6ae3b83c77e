// The land tile rasterisers: the flat 44 x 44 land diamond copied row by row from its art, and
// the shaded textured triangle that stretches a texture over a cell whose corners lie at
// different heights; each has a grey form for the ghost's view. They draw into the draw target
// of SkipDrawHandler (SetDrawTarget; during the world pass the current dirty rectangle's base),
// inside both the target and the clip rectangle (target coordinates, the dirty rectangle).
#pragma once

#include <cstdint>

#include "world/KVRect.h"

class ArtRecord;

// A triangle vertex: its view pixel and the texture corner it shows, 1 to 4 (top, right,
// bottom, left of the diamond: u, v = (0, 0), (M, 0), (M, M), (0, M) with M the texture's last
// row and column).
struct LandVertex {
    int32_t x = 0;
    int32_t y = 0;
    uint8_t corner = 1;
};

// The texture sizes: value 0 is 64 x 64 pixels, value 1 is 128 x 128.
constexpr int32_t LandTextureSide(int32_t size) { return 64 << size; }
// The bytes a texture of the size value holds: its little-endian 5-5-5 pixels row after row.
constexpr int32_t LandTextureBytes(int32_t size) { return 2 * LandTextureSide(size) * LandTextureSide(size); }

// Copies the land art of the index (GetLandArtOrDefault) with the top-left corner of its
// 44 x 44 box at (x, y); nothing when there is no art.
void DrawLandDiamond(int32_t landArtIndex, int32_t x, int32_t y, const KVRect& clip);
// The same, every pixel through GreyTable.
void DrawLandDiamondGrey(int32_t landArtIndex, int32_t x, int32_t y, const KVRect& clip);
// The diamond copy of a land record already at hand; nothing for no record or an item one.
void DrawLandArt(const ArtRecord* art, int32_t x, int32_t y, const KVRect& clip);
void DrawLandArtGrey(const ArtRecord* art, int32_t x, int32_t y, const KVRect& clip);

// Draws one triangle of the texture (textureLength bytes, size value 0 or 1) with a shade per
// vertex, 0 (full brightness) to 31 (black), interpolated in 20.12 fixed point. Nothing is
// drawn for a texture shorter than its size needs, a size value or corner number out of range,
// or a triangle whose three vertices share one row; shades are taken into 0 to 31.
void DrawTexturedTriangle(const uint8_t* texture, int32_t textureLength, int32_t size, const LandVertex& v1,
                          const LandVertex& v2, const LandVertex& v3, int32_t shade1, int32_t shade2, int32_t shade3,
                          const KVRect& clip);
// The same, each texel through GreyTable before it is shaded.
void DrawTexturedTriangleGrey(const uint8_t* texture, int32_t textureLength, int32_t size, const LandVertex& v1,
                              const LandVertex& v2, const LandVertex& v3, int32_t shade1, int32_t shade2,
                              int32_t shade3, const KVRect& clip);

// Whether a cell with corner heights z0 (top) to z3 (left) folds along the diagonal from corner
// 0 to corner 2: |z0 - z2| <= |z1 - z3|. It then splits into the triangles (0, 1, 2) and (2, 3, 0).
bool SplitsOnDiagonal02(int8_t z0, int8_t z1, int8_t z2, int8_t z3);
