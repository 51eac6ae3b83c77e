// The small fixed tables the pixel code shares (sine and cosine, the channel blend tables, the
// grey levels, the shade tables and the rows of the land diamond), built once at program start,
// and the blits that draw item art rotated about its centre for graphical effects. Every table
// works on the 5-bit channels of 5-5-5 pixels.
#pragma once

#include <cstdint>

#include "world/KVRect.h"

class ArtRecord;

// Sine and cosine of i x 2 pi / 256 in 16.16 fixed point, truncated toward zero. An angle is an
// unsigned 8-bit index: 256 steps make one turn.
extern int32_t SineTable[256];
extern int32_t CosineTable[256];

// The seven channel blend tables T1 to T7 (BlendTables[0] is T1), each indexed
// [destination channel x 32 + source channel] and holding a 5-bit channel.
constexpr int BLEND_TABLE_COUNT = 7;
extern uint16_t BlendTables[BLEND_TABLE_COUNT][32 * 32];

// Entry [d x 32 + s] of table Tt (t from 1 to 7): T1 multiply, T2 add, T3 add plus multiply,
// T4 and T5 averages plus multiply, T6 and T7 the two differences; sums are capped at 31 and
// differences at 0.
constexpr int BlendChannel(int t, int d, int s) {
    const int product = (d * s) >> 5;
    switch (t) {
    case 1: return product;
    case 2: return d + s < 31 ? d + s : 31;
    case 3: return d + s + product < 31 ? d + s + product : 31;
    case 4: return ((d + s) >> 1) + product < 31 ? ((d + s) >> 1) + product : 31;
    case 5: return ((d + s) >> 2) + product < 31 ? ((d + s) >> 2) + product : 31;
    case 6: return d > s ? d - s : 0;
    default: return s > d ? s - d : 0;
    }
}

// The grey level of every 16-bit pixel p: (((p >> 5) & 31) + ((p >> 11) & 15) + (p & 31)) / 3.
extern uint8_t GreyLevelTable[65536];

// ShadeTable [level x 32 + v] = v x (32 - level) / 32: level 0 keeps a channel, 31 makes it 0.
extern uint8_t ShadeTable[32 * 32];
// The shade in place of each channel, indexed [v x 32 + level]: blue, green (shifted left 5)
// and red (shifted left 10), so that a shaded 5-5-5 pixel is the OR of three look-ups.
extern uint32_t ShadeChannelTables[3][32 * 32];

// One row of the 44 x 44 land diamond: where its drawn pixels begin in the land art record
// (a pixel index), how many are drawn, the first column and the column after the last.
struct LandRow {
    int32_t index;
    int32_t width;
    int32_t firstColumn;
    int32_t endColumn;
};
constexpr int LAND_ROWS = 44;
extern LandRow LandRowTables[LAND_ROWS];

void BuildSinCosTables();
void BuildBlendTables();
void BuildLandRowTables();
void BuildShadeTables();
// Builds every table above; the program start calls it once before the managers start.
void BuildPixelTables();

// The bounding box of the rectangle rotated by the angle about its centre (in place).
void GetRotatedBounds(uint8_t angle, KVRect* rect);

// The rotated blits draw into the draw target of SkipDrawHandler (SetDrawTarget), inside both
// the target and the clip rectangle (target coordinates); a land record or none draws nothing.
//
// Draw the art-space rectangle src of the record rotated about the picture's centre, with the
// rectangle's corner at (x, y). Source pixels outside the picture or outside every run, and
// pixels 0, are skipped. Copy writes the pixel, Blend the current blend table over the
// destination, Hued the colour of the pixel's grey level in the hue, HuedBlend the colour of
// its green level in the hue blended over the destination. The hue index is 0-based; one
// outside the table uses hue index 0.
void BlitRotated_Copy(const ArtRecord* art, const KVRect& src, int32_t x, int32_t y, uint8_t angle,
                      const KVRect& clip);
void BlitRotated_Blend(const ArtRecord* art, const KVRect& src, int32_t x, int32_t y, uint8_t angle,
                       const KVRect& clip);
void BlitRotated_Hued(const ArtRecord* art, const KVRect& src, int32_t x, int32_t y, uint8_t angle,
                      const KVRect& clip, int32_t hueIndex);
void BlitRotated_HuedBlend(const ArtRecord* art, const KVRect& src, int32_t x, int32_t y, uint8_t angle,
                           const KVRect& clip, int32_t hueIndex);

// Draw the record rotated about its centre into the box of its own size at (x, y). A source point
// inside a run is drawn whatever its value; points in gaps or outside the picture are skipped.
void BlitRotatedCentred_Copy(const ArtRecord* art, const KVRect& clip, int32_t x, int32_t y, uint8_t angle);
void BlitRotatedCentred_Blend(const ArtRecord* art, const KVRect& clip, int32_t x, int32_t y, uint8_t angle);
void BlitRotatedCentred_Hued(const ArtRecord* art, const KVRect& clip, int32_t x, int32_t y, uint8_t angle,
                             int32_t hueIndex);
void BlitRotatedCentred_HuedBlend(const ArtRecord* art, const KVRect& clip, int32_t x, int32_t y, uint8_t angle,
                                  int32_t hueIndex);
