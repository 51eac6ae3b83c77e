// The back buffer: the W x H 16-bit pixels every mode draws into (W is the row stride), used as
// a ring so that scrolling moves a start offset instead of the pixels. View pixel (x, y) - a
// pixel of the gameplay window - lives at index (R + y * W + x) mod (W * H).
//
// The dirty list: the view rectangles whose world pixels are redrawn in the next frame. They
// never overlap, lie inside the gameplay window and never cross the ring's seam, so that each
// is a plain stride-W rectangle from a shifted base index.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "world/KVRect.h"

namespace BackBuffer {

// Makes a cleared W x H buffer (the old one goes). False, with the old buffer kept, when the
// size is not positive or the memory cannot be had.
bool create(int32_t width, int32_t height);
void release();
bool exists();

int32_t width();
int32_t height();
// The buffer's pixels (W x H), or null when none exists.
uint16_t* pixels();
int32_t size();

// The ring start offset R (0 <= R <= W x H) and the scroll position (R mod W, R / W).
int32_t ringStart();
int32_t scrollX();
int32_t scrollY();
void setRingStart(int32_t r);

// The seam S = W x H - R: view offsets below it lie at offset + R, the others at
// offset + R - W x H.
int32_t seam();

// Where drawing goes: pixel (x, y) of the target is pixels()[base + y * W + x]. The base is
// signed: a rectangle above the seam is drawn from base R - W x H, which lies before the buffer
// while its own pixels lie inside it. Outside the world pass the base is 0.
int64_t drawBase();
void setDrawBase(int64_t base);
// The base for a view rectangle that lies on one side of the seam.
int64_t baseForRect(const KVRect& r);

// The ring index of view pixel (x, y), and of screen pixel (sx, sy) with the game area at
// (ax, ay); both wrapped into the buffer.
int32_t viewIndex(int32_t x, int32_t y);
int32_t screenIndex(int32_t sx, int32_t sy, int32_t ax, int32_t ay);
// The ring index shown at screen pixel 0: d = R - (ay x W + ax), wrapped into the buffer.
int32_t presentStart(int32_t ax, int32_t ay);

void fill(uint16_t value);

// Walks a width x height rectangle of a W x H ring whose first pixel is at ring index start (any
// value; it is wrapped): fn(pixels, n) gets each run of n pixels in order, a row that passes the
// end of the ring as two runs, the second continuing at the ring's first pixel. The rectangle
// is clipped to the ring's size.
template <class Fn>
void forEachRingRun(uint16_t* ring, int32_t W, int32_t H, int64_t start, int32_t width, int32_t height, Fn&& fn) {
    if (ring == nullptr || W <= 0 || H <= 0) return;
    const int64_t total = int64_t(W) * H;
    if (width > W) width = W;
    if (height > H) height = H;
    if (width <= 0 || height <= 0) return;
    int64_t row = ((start % total) + total) % total;
    for (int32_t y = 0; y < height; ++y) {
        const int64_t first = std::min<int64_t>(width, total - row);
        fn(ring + row, int32_t(first));
        if (first < width) fn(ring, int32_t(width - first));
        row += W;
        if (row >= total) row -= total;
    }
}

}  // namespace BackBuffer

// The dirty list: 256 rectangles, 1024 while the placement preview removes its pieces.
namespace DirtyRectList {

constexpr int NORMAL_CAPACITY = 256;
constexpr int PREVIEW_CAPACITY = 1024;

int count();
int capacity();
void setCapacity(int capacity);
const KVRect& at(int i);
std::vector<KVRect> snapshot();
// Set when the whole view is marked dirty for this frame; further requests are then ignored.
bool fullRedraw();
void setFullRedraw(bool on);
// Empties the list (count 0); the flag stays.
void clear();

}  // namespace DirtyRectList

// Clips to the gameplay window, splits at the seam and adds each piece.
void DirtyRect(const KVRect* r);
// Adds one piece, split around the listed rectangles; an overflow turns the frame into a full
// redraw.
void DirtyRect_Internal(const KVRect* r);
// Marks the whole view dirty once for this frame: R := 0, the list holds the gameplay window,
// the buffer is cleared.
void DirtyRect_FullScreen();
void DirtyRect_Reset();
// Moves the picture dx right and dy down and marks the strips that come into view. A scroll of
// the whole gameplay width or height or more is a full redraw; during the death fade a scroll is
// ignored.
void ScrollView(int32_t dx, int32_t dy);
// The world pass of one frame: each listed rectangle gets the world and the light pass through
// its base; the list is emptied.
void DrawDirtyRects();

// Returns the buffer, the ring and the list to their never-started state.
void ResetBackBufferForTest();
