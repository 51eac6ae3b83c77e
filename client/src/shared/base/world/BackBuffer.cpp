/*
 * Holds the 16-bit frame pixels as a ring and the list of view rectangles to redraw, both in
 * file-level globals that the functions here share. A request enters through DirtyRect, which
 * clips it and cuts it at the ring's seam; DirtyRect_Internal then cuts it around what is already
 * listed. ScrollView moves the ring start, shifts the list by the same step and requests the
 * uncovered strips. DrawDirtyRects points the draw base at each listed rectangle in turn and
 * empties the list afterwards. When the list is full, the frame falls back to one full redraw with
 * a restarted ring.
 */
#include "world/BackBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "app/DisplayLinks.h"
#include "app/DisplayOptions.h"
#include "app/KVReport.h"
#include "world/GraphicManager.h"

namespace {

struct Ring {
    std::vector<uint16_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
    int32_t start = 0;  // R
    int32_t scrollX = 0;
    int32_t scrollY = 0;
    int64_t drawBase = 0;
};

// The array has room for the larger capacity, so raising the limit for a while moves no memory.
struct List {
    KVRect rects[DirtyRectList::PREVIEW_CAPACITY];
    int count = 0;
    int capacity = DirtyRectList::NORMAL_CAPACITY;
    bool fullRedraw = false;
};

Ring g_ring;
List g_list;

// Fits 32 bits because create refuses more than 2^28 pixels.
int32_t areaSize() { return g_ring.width * g_ring.height; }

// x mod m into [0, m) for any sign of x.
int64_t wrap(int64_t x, int64_t m) {
    // With no buffer the modulus is 0; the result is then 0 instead of a division by zero.
    if (m <= 0) return 0;
    int64_t r = x % m;
    return r < 0 ? r + m : r;
}

bool fadeRuns() { return GraphicManager::DeathFadeStep != 0; }

int32_t viewWidth() { return GraphicManager::getGameplayWindowPixelWidth(); }
int32_t viewHeight() { return GraphicManager::getGameplayWindowPixelHeight(); }

bool outsideView(const KVRect& r) {
    return r.left >= viewWidth() || r.right <= 0 || r.top >= viewHeight() || r.bottom <= 0;
}

// The start and the scroll position are written together and only here, so they cannot disagree.
// With width 800, r = 462378 gives scrollX 778 and scrollY 577.
void setStart(int32_t r) {
    g_ring.start = r;
    g_ring.scrollX = g_ring.width > 0 ? r % g_ring.width : 0;
    g_ring.scrollY = g_ring.width > 0 ? r / g_ring.width : 0;
}

// The whole view marked dirty once: the ring restarts at 0 and the buffer is black.
void fullRedrawNow() {
    setStart(0);
    g_list.count = 0;
    KVRect all{0, 0, viewWidth(), viewHeight()};
    // Requested before the flag goes up, because DirtyRect ignores requests once it is set. With
    // the start at 0 the seam lies at the buffer's end, so a view no larger than the buffer is not
    // split.
    DirtyRect(&all);
    g_list.fullRedraw = true;
    std::fill(g_ring.pixels.begin(), g_ring.pixels.end(), uint16_t(0));
}

// Blanks view pixels [x0, x1) x [y0, y1) at their ring places.
void blankViewRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (g_ring.pixels.empty()) return;
    BackBuffer::forEachRingRun(g_ring.pixels.data(), g_ring.width, g_ring.height,
                               int64_t(g_ring.start) + int64_t(y0) * g_ring.width + x0, x1 - x0, y1 - y0,
                               [](uint16_t* p, int32_t n) { std::fill(p, p + n, uint16_t(0)); });
}

}  // namespace

namespace BackBuffer {

bool create(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0 || int64_t(width) * height > (int64_t(1) << 28)) return false;
    std::vector<uint16_t> fresh;
    try {
        // Allocated beside the old buffer and swapped in afterwards, so a failed allocation leaves
        // the ring as it was.
        fresh.assign(size_t(width) * size_t(height), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    g_ring.pixels.swap(fresh);
    g_ring.width = width;
    g_ring.height = height;
    setStart(0);
    g_ring.drawBase = 0;
    return true;
}

void release() {
    std::vector<uint16_t>().swap(g_ring.pixels);
    g_ring.width = g_ring.height = 0;
    setStart(0);
    g_ring.drawBase = 0;
}

bool exists() { return !g_ring.pixels.empty(); }
int32_t width() { return g_ring.width; }
int32_t height() { return g_ring.height; }
uint16_t* pixels() { return g_ring.pixels.empty() ? nullptr : g_ring.pixels.data(); }
int32_t size() { return areaSize(); }
int32_t ringStart() { return g_ring.start; }
int32_t scrollX() { return g_ring.scrollX; }
int32_t scrollY() { return g_ring.scrollY; }
void setRingStart(int32_t r) { setStart(int32_t(wrap(r, std::max(areaSize(), 1)))); }
int32_t seam() { return areaSize() - g_ring.start; }
int64_t drawBase() { return g_ring.drawBase; }
void setDrawBase(int64_t base) { g_ring.drawBase = base; }

// The first pixel decides for the whole rectangle. In an 800 x 600 buffer with start 462378 the
// seam is 17622; a rectangle at (22, 22) has offset 17622, so its base is -17622 and its first
// pixel lands on index 0.
int64_t baseForRect(const KVRect& r) {
    int64_t offset = int64_t(r.top) * g_ring.width + r.left;
    return offset < seam() ? int64_t(g_ring.start) : int64_t(g_ring.start) - areaSize();
}

int32_t viewIndex(int32_t x, int32_t y) {
    return int32_t(wrap(int64_t(g_ring.start) + int64_t(y) * g_ring.width + x, areaSize()));
}

int32_t screenIndex(int32_t sx, int32_t sy, int32_t ax, int32_t ay) {
    return int32_t(wrap(int64_t(presentStart(ax, ay)) + int64_t(sy) * g_ring.width + sx, areaSize()));
}

int32_t presentStart(int32_t ax, int32_t ay) {
    return int32_t(wrap(int64_t(g_ring.start) - (int64_t(ay) * g_ring.width + ax), areaSize()));
}

void fill(uint16_t value) { std::fill(g_ring.pixels.begin(), g_ring.pixels.end(), value); }

}  // namespace BackBuffer

namespace DirtyRectList {

int count() { return g_list.count; }
int capacity() { return g_list.capacity; }
// The upper bound keeps DirtyRect_Internal's writes inside the fixed array.
void setCapacity(int c) { g_list.capacity = std::clamp(c, 1, PREVIEW_CAPACITY); }
// The index is held inside the array, not below count(), so an index past the count reads a
// leftover entry.
const KVRect& at(int i) { return g_list.rects[std::clamp(i, 0, PREVIEW_CAPACITY - 1)]; }
std::vector<KVRect> snapshot() { return std::vector<KVRect>(g_list.rects, g_list.rects + g_list.count); }
bool fullRedraw() { return g_list.fullRedraw; }
void setFullRedraw(bool on) { g_list.fullRedraw = on; }
void clear() { g_list.count = 0; }

}  // namespace DirtyRectList

void DirtyRect(const KVRect* rp) {
    if (!rp) {
        KVReport::error("DirtyRect: r == 0\n");
        return;
    }
    if (g_list.fullRedraw || fadeRuns()) return;
    if (outsideView(*rp)) return;
    KVRect r = *rp;
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, viewWidth());
    r.bottom = std::min(r.bottom, viewHeight());
    if (r.empty()) return;

    const int64_t W = g_ring.width;
    const int64_t start = r.top * W + r.left;
    const int64_t end = (r.bottom - 1) * W + r.right - 1;
    const int64_t S = BackBuffer::seam();
    // Offsets grow in reading order, so when the first and last pixel lie on the same side of the
    // seam, the whole rectangle does.
    if ((start < S) == (end < S) || W <= 0) {
        DirtyRect_Internal(&r);
        return;
    }
    // The seam starts at row sr, column sc. With width 10 and seam 43 that is row 4, column 3, and
    // {1,2,6,7} becomes {1,2,3,5}, {3,2,6,4}, {3,4,6,7} and {1,5,3,7}: the first two end before
    // offset 43, the others start at or after it. DirtyRect_Internal drops a piece that comes out
    // empty.
    const int32_t sr = int32_t(S / W);
    const int32_t sc = int32_t(S % W);
    // Within this rectangle row sr lies wholly past the seam, so the cut is above it.
    if (sc <= r.left) {
        KVRect a{r.left, r.top, r.right, sr}, b{r.left, sr, r.right, r.bottom};
        DirtyRect_Internal(&a);
        DirtyRect_Internal(&b);
    } else if (sc >= r.right) {
        // Here row sr lies wholly before the seam and goes with the upper piece.
        KVRect a{r.left, r.top, r.right, sr + 1}, b{r.left, sr + 1, r.right, r.bottom};
        DirtyRect_Internal(&a);
        DirtyRect_Internal(&b);
    } else {
        KVRect a{r.left, r.top, sc, sr + 1}, b{sc, r.top, r.right, sr}, c{sc, sr, r.right, r.bottom},
            d{r.left, sr + 1, sc, r.bottom};
        DirtyRect_Internal(&a);
        DirtyRect_Internal(&b);
        DirtyRect_Internal(&c);
        DirtyRect_Internal(&d);
    }
}

void DirtyRect_Internal(const KVRect* rp) {
    if (!rp) {
        KVReport::error("DirtyRect_Internal: r == 0\n");
        return;
    }
    if (g_list.fullRedraw) return;
    const KVRect r = *rp;
    if (outsideView(r) || r.empty()) return;
    // At or over the capacity (the capacity drops back to 256 while the list may hold more).
    if (g_list.count >= g_list.capacity) {
        // During the fade the rectangle is dropped, since a full redraw would clear the picture
        // that is being darkened.
        if (!fadeRuns()) fullRedrawNow();
        return;
    }
    for (int i = 0; i < g_list.count; ++i) {
        // A copy, because the recursive calls below can restart the list and overwrite its
        // entries.
        const KVRect q = g_list.rects[i];
        if (!r.overlaps(q)) continue;
        // The side pieces cover just the rows shared with q and the others take the full width, so
        // the pieces do not overlap. With q {10,10,20,20} and r {5,15,25,30} they are
        // {5,15,10,20}, {20,15,25,20} and {5,20,25,30}. Each goes through the whole function
        // again, as it may meet further listed rectangles.
        if (q.left > r.left) {
            KVRect p{r.left, std::max(r.top, q.top), q.left, std::min(r.bottom, q.bottom)};
            DirtyRect_Internal(&p);
        }
        if (q.right < r.right) {
            KVRect p{q.right, std::max(r.top, q.top), r.right, std::min(r.bottom, q.bottom)};
            DirtyRect_Internal(&p);
        }
        if (q.top > r.top) {
            KVRect p{r.left, r.top, r.right, q.top};
            DirtyRect_Internal(&p);
        }
        if (q.bottom < r.bottom) {
            KVRect p{r.left, q.bottom, r.right, r.bottom};
            DirtyRect_Internal(&p);
        }
        return;
    }
    g_list.rects[g_list.count++] = r;
}

void DirtyRect_FullScreen() {
    if (g_list.fullRedraw || fadeRuns()) return;
    fullRedrawNow();
}

void DirtyRect_Reset() {
    // Cleared first, or DirtyRect_FullScreen would return at once.
    g_list.fullRedraw = false;
    DirtyRect_FullScreen();
}

void ScrollView(int32_t dx, int32_t dy) {
    if (g_list.fullRedraw) return;
    // The fade darkens the picture that is on the screen; moving it would show strips that are
    // never redrawn until the fade ends.
    if (fadeRuns()) return;
    if (dx == 0 && dy == 0) return;
    const int32_t w = viewWidth(), h = viewHeight();
    // In 64 bits: the negation of the most negative 32-bit step does not fit 32 bits.
    if (std::abs(int64_t(dx)) >= w || std::abs(int64_t(dy)) >= h || areaSize() <= 0) {
        DirtyRect_FullScreen();
        return;
    }

    // The strips that leave the gameplay window are blanked where they are now, so that what
    // moves out of the window onto the rest of a larger screen is black.
    int32_t rowFrom = 0, rowTo = h;  // the rows the column strip covers
    if (dy > 0) {
        blankViewRect(0, h - dy, w, h);
        rowTo = h - dy;
    } else if (dy < 0) {
        blankViewRect(0, 0, w, -dy);
        rowFrom = -dy;
    }
    if (dx > 0) blankViewRect(w - dx, rowFrom, w, rowTo);
    else if (dx < 0) blankViewRect(0, rowFrom, -dx, rowTo);

    // A pixel that moves by (dx, dy) keeps its ring index this way. Scrolling by (22, 22) from
    // start 0 in an 800 x 600 ring gives -17622, wrapped to 462378. The blanking above needs the
    // old start, so it comes first.
    setStart(int32_t(wrap(int64_t(g_ring.start) - (int64_t(dy) * g_ring.width + dx), areaSize())));

    // A rectangle that moved out of the window is dropped: an inverted one would split later
    // rectangles into overlapping pieces.
    int kept = 0;
    for (int i = 0; i < g_list.count; ++i) {
        // Listed rectangles move along with their pixels, so each stays on its side of the seam.
        KVRect q = g_list.rects[i];
        q.left = std::max(q.left + dx, 0);
        q.right = std::min(q.right + dx, w);
        q.top = std::max(q.top + dy, 0);
        q.bottom = std::min(q.bottom + dy, h);
        if (!q.empty()) g_list.rects[kept++] = q;
    }
    g_list.count = kept;

    if (g_list.fullRedraw) return;
    int32_t colLeft = 0, colRight = w;  // the width the row strip covers
    if (dx > 0) {
        KVRect s{0, 0, dx, h};
        DirtyRect(&s);
        colLeft = dx;
    } else if (dx < 0) {
        KVRect s{w + dx, 0, w, h};
        DirtyRect(&s);
        colRight = w + dx;
    }
    if (dy > 0) {
        KVRect s{colLeft, 0, colRight, dy};
        DirtyRect(&s);
    } else if (dy < 0) {
        KVRect s{colLeft, h + dy, colRight, h};
        DirtyRect(&s);
    }
}

void DrawDirtyRects() {
    DisplayLinks& links = Links();
    const bool preview = links.previewActive && links.previewActive();
    if (preview && links.mapGumpUnderCursor && links.mapGumpUnderCursor() && links.placePreview) links.placePreview();

    const int32_t w = viewWidth(), h = viewHeight();
    const bool colored = DisplayOptions::coloredLighting();
    for (int i = 0; i < g_list.count; ++i) {
        KVRect r = g_list.rects[i];
        r.left = std::max(r.left, 0);
        r.top = std::max(r.top, 0);
        r.right = std::min(r.right, w);
        r.bottom = std::min(r.bottom, h);
        if (r.empty()) continue;
        g_ring.drawBase = BackBuffer::baseForRect(r);
        if (links.drawWorldInRect) links.drawWorldInRect(r);
        if (links.drawLight) links.drawLight(r, colored);
        g_ring.drawBase = 0;
    }
    // Emptied before removePreview runs, so that what it marks is kept for the next frame and is
    // not ignored because of the flag.
    g_list.count = 0;
    g_list.fullRedraw = false;

    if (preview && links.removePreview) {
        g_list.capacity = DirtyRectList::PREVIEW_CAPACITY;
        links.removePreview();
        g_list.capacity = DirtyRectList::NORMAL_CAPACITY;
    }
}

void ResetBackBufferForTest() {
    BackBuffer::release();
    g_list.count = 0;
    g_list.capacity = DirtyRectList::NORMAL_CAPACITY;
    g_list.fullRedraw = false;
}
