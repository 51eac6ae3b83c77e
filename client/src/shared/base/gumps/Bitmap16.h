// 16-bit pixel buffers and gump art: the pictures of "gumpidx.mul" / "gumpart.mul" (data files
// 11 and 12, read through the data cache so that patches and server updates apply), the
// routines that draw them and raw bitmaps with clipping, the frames, bars and fills built out
// of numbered arts, and a few line and rectangle primitives. No state of their own; main
// thread only.
//
// No routine writes pixels itself: each visible row goes through a span handler (dst, src,
// count), so the caller picks the transparent, opaque, hued or blending copy. With "use565"
// every destination pixel a gump-art draw covered with a non-zero art pixel is widened to
// 5-6-5 after the row copy; raw bitmap blits take their pixels as already in the buffer's form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/KVRect.h"
#include "world/SkipDrawHandler.h"

// A 16-bit pixel buffer: width x height pixels, row after row, top row first. The width is the
// row stride (gump frames round it up to a multiple of 8).
struct Bitmap16 {
    uint16_t width = 0;
    uint16_t height = 0;
    std::vector<uint16_t> pixels;

    Bitmap16() = default;
    Bitmap16(uint16_t w, uint16_t h) : width(w), height(h), pixels(size_t(w) * h, 0) {}
    uint16_t* data() { return pixels.data(); }
    const uint16_t* data() const { return pixels.data(); }
};

// Every pixel of the bitmap set to the colour (one row filled, the others copied from it).
void FillBitmap16(Bitmap16& bitmap, uint16_t colour);

// Gump art is at most this wide: rows are expanded into a line buffer of this many pixels.
constexpr int32_t GUMP_ART_MAX_WIDTH = 1024;

// One gump-art record checked against its length: the row table fits and the width is within
// the line buffer. Rows whose runs leave the record are transparent from there on.
struct GumpArtView {
    const uint8_t* record = nullptr;
    int32_t length = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool present() const { return record != nullptr; }
};

// The view of a record as the data cache gives it (bytes, length, the index entry's extra
// word: width in bits 16-31, height in bits 0-15). A record of length 0, a size of 0, an art
// wider than GUMP_ART_MAX_WIDTH or a row table that does not fit gives an empty view; the
// last two are warned about once per art number.
GumpArtView MakeGumpArtView(int art, const uint8_t* record, int32_t length, int32_t extra);
// The view of art number art through CDHDCache::GetCacheItem.
GumpArtView LookupGumpArt(int art);
// Expands row r (0 <= r < height) into line[0 .. width - 1]; pixels no run covers are 0.
void DecodeGumpArtRow(const GumpArtView& view, int32_t r, uint16_t* line);

// The art's size; 0 and 0 for a missing art.
void GetGumpArtSize(int art, int32_t* width, int32_t* height);
// The art's width or height alone; 0 for a missing art.
int32_t GumpArtWidth(int art);
int32_t GumpArtHeight(int art);
// The colour at column x of row y (widened with "use565"); 0 for a missing art and outside it.
uint16_t GetGumpArtPixel(int art, int32_t x, int32_t y);

// Draws the art with its top-left corner at (x, y) of a destination destWidth x destHeight
// (destWidth is the stride), cut at the destination's edges.
void DrawGumpArt(SpanHandler rowCopy, int art, int32_t x, int32_t y, uint16_t* destination, int32_t destWidth,
                 int32_t destHeight);
// The same, cut to clip as well (left and top included, right and bottom excluded).
void DrawGumpArtClipped(SpanHandler rowCopy, int art, const KVRect& clip, int32_t x, int32_t y,
                        uint16_t* destination, int32_t destWidth, int32_t destHeight);
// The checked-view forms of the two (the fuzz targets and the benchmark draw records directly).
void DrawGumpArtView(SpanHandler rowCopy, const GumpArtView& view, const KVRect& clip, int32_t x, int32_t y,
                     uint16_t* destination, int32_t destWidth, int32_t destHeight);

// Copies a raw sourceWidth x sourceHeight bitmap to (x, y), cut at the destination's edges;
// x and y must not be negative.
void BlitBitmap16(SpanHandler rowCopy, const uint16_t* source, int32_t sourceWidth, int32_t sourceHeight, int32_t x,
                  int32_t y, uint16_t* destination, int32_t destWidth, int32_t destHeight);
void BlitBitmap16Clipped(SpanHandler rowCopy, const uint16_t* source, const KVRect& clip, int32_t sourceWidth,
                         int32_t sourceHeight, int32_t x, int32_t y, uint16_t* destination, int32_t destWidth,
                         int32_t destHeight);

// Fills and frames, into a Bitmap16, through the transparent copy unless said otherwise.
// Covers the bitmap with copies of one art from (0, 0), cut at the right and bottom edges.
void DrawTiledFill(int art, Bitmap16& bitmap);
// The nine-piece frame of the art set base (base + 0 .. base + 8) over the whole bitmap or a
// rectangle of it, with the four random ornament pairs (base + 11 .. base + 18) unless plain.
void DrawResizableFrameFull(int base, Bitmap16& bitmap, int plain);
void DrawResizableFrame(int32_t x, int32_t y, int32_t width, int32_t height, int base, Bitmap16& bitmap, int plain);
// The three-piece bar (left end, repeated middle, right end) across the top of the bitmap.
void DrawHorizontalBar(int base, Bitmap16& bitmap);
// A scroll down the bitmap: the top art at (0, top), then the middle arts (top art + 1 to top
// art + middles, in turn) from the row under it down to where the bottom art begins, the last
// one cut there, then the bottom art (top art + middles + 1) with its bottom edge bottomMargin
// rows above the bitmap's bottom. Middle arts narrower than the top art are centred under it;
// the bottom art stands at x 0 when it is as wide as the top art, else with the middle arts.
// Nothing below the top art is drawn when the first middle art has no width or no middle art
// has height.
void DrawVerticalScroll(int topArt, int middles, Bitmap16& bitmap, int32_t top, int32_t bottomMargin);
// Lightens a bar-shaped area (left end base, right end base + 1, the middle in full).
void DrawHighlightBar(int32_t x, int32_t y, int32_t width, int base, Bitmap16& bitmap);

// Primitives; callers keep the coordinates inside the bitmap. All return 1.
// Rows y1..y2, (x2 - x1 + 1) / 2 pairs of pixels from the even column that holds x1.
int FillBitmapRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour, Bitmap16& bitmap);
// A line of one colour, both ends included (16.16 fixed point along the longer axis).
int DrawBitmapLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour, Bitmap16& bitmap);
// The same line, each pixel lightened as by DrawHighlightBar.
int DrawShadedLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Bitmap16& bitmap);
// Copies the pixels along the line from source to destination (the destination's width for both).
int CopyBitmapLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Bitmap16& destination, const Bitmap16& source);

// The lightening of highlight bars and shaded lines: ((p >> 1) & m) + m with m = 0x3DEF, or
// 0x7BEF with "use565" (the 5-5-5 constants would tint 5-6-5 pixels).
uint16_t LightenPixel(uint16_t p);
