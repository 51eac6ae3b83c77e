/*
 * Turns gump art records into bounds-checked views, expands their run-length rows and copies the
 * visible part into 16-bit buffers; the frame, bar and scroll builders stand on top of that. An
 * art number goes through LookupGumpArt to the data cache, MakeGumpArtView checks the record, and
 * DrawGumpArtView clips it, decodes a row at a time and hands it to the caller's span handler. The
 * drawing step relies on that check and does not test the art's width or row table again. The
 * builders measure their arts first, because a missing art has size 0 and a loop stepping by 0
 * would not end. The set of art numbers already warned about is the only state kept here between
 * calls.
 */
#include "gumps/Bitmap16.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

#include "app/ByteOrder.h"
#include "app/DHDCache.h"
#include "app/KVReport.h"
#include "app/Random.h"
#include "world/GraphicManager.h"

namespace {

constexpr int GUMP_INDEX_FILE = 11;
constexpr int GUMP_DATA_FILE = 12;

// Art numbers already warned about, so that a bad record redrawn every frame warns once.
std::set<int>& warnedArts() {
    // Built on first use and kept until the program ends. Nothing locks it, so calls that may warn
    // belong on one thread.
    static std::set<int> arts;
    return arts;
}

// Widens the pixels of dst that the art row covered with a non-zero pixel.
void widenCovered(uint16_t* dst, const uint16_t* line, int32_t n) {
    // The test reads the art row, not dst, so background pixels that were widened by an earlier
    // draw are not widened twice.
    for (int32_t i = 0; i < n; ++i)
        if (line[i] != 0) dst[i] = GraphicManager::Widen565(dst[i]);
}

// The drawn part of a w x h picture placed at (x, y) within the limits [left, right) x [top,
// bottom): first source column and row, column count and last row. False when nothing shows.
struct Span2D {
    int32_t sx, sy, n, ly;
};
bool visiblePart(int32_t x, int32_t y, int32_t w, int32_t h, int32_t left, int32_t top, int32_t right, int32_t bottom,
                 Span2D& out) {
    // The far edges are summed in 64 bits because x + w can pass the 32-bit range. Example: x =
    // -3, w = 10 and limits 0 to 5 give x0 = 0 and x1 = 5, so sx = 3 and n = 5.
    const int64_t x0 = std::max<int64_t>(x, left), x1 = std::min<int64_t>(int64_t(x) + w, right);
    const int64_t y0 = std::max<int64_t>(y, top), y1 = std::min<int64_t>(int64_t(y) + h, bottom);
    if (x1 <= x0 || y1 <= y0) return false;
    out.sx = int32_t(x0 - x);
    out.n = int32_t(x1 - x0);
    out.sy = int32_t(y0 - y);
    // ly is a row of the picture and is inclusive, so callers loop with <= from sy.
    out.ly = int32_t(y1 - y - 1);
    return true;
}

// Gump art drawn through the transparent copy, cut to the bitmap and optionally to a rectangle.
void drawPiece(int art, int32_t x, int32_t y, Bitmap16& bitmap) {
    DrawGumpArt(CopySpan, art, x, y, bitmap.data(), bitmap.width, bitmap.height);
}
void drawPieceCut(int art, int32_t x, int32_t y, const KVRect& cut, Bitmap16& bitmap) {
    DrawGumpArtClipped(CopySpan, art, cut, x, y, bitmap.data(), bitmap.width, bitmap.height);
}

// Measured size of one art; a missing art stays 0 x 0 and is then not present.
struct ArtSize {
    int32_t w = 0, h = 0;
    bool present() const { return w > 0 && h > 0; }
};
ArtSize sizeOf(int art) {
    ArtSize s;
    GetGumpArtSize(art, &s.w, &s.h);
    return s;
}

// A uniform number in 0 .. count - 1 from the program's generator (30 bits of it).
int32_t randomBelow(int32_t count) {
    const uint32_t r = uint32_t(Random::Next()) << 15 | uint32_t(Random::Next());
    // count must be above 0, since a remainder by 0 is undefined. The size tests in
    // DrawResizableFrame see to that for the ornaments.
    return int32_t(r % uint32_t(count));
}

// Places an ornament pair along an edge of the given length: p from 10 .. length - sizeP - 11,
// q from 10 .. length - sizeQ - 11 at least sizeP + 10 away from p, drawn uniformly among the
// positions that qualify. False (the pair is skipped) when none does.
bool placeOrnaments(int32_t length, int32_t sizeP, int32_t sizeQ, int32_t& p, int32_t& q) {
    // length must exceed sizeP + 20. DrawResizableFrame asks for more than both sizes plus 80,
    // which also keeps hi above lo.
    p = 10 + randomBelow(length - sizeP - 20);
    const int32_t lo = 10, hi = 10 + (length - sizeQ - 21);
    const int32_t gap = sizeP + 10;
    // Positions of q left of p (lo .. p - gap) and right of it (p + gap .. hi).
    const int32_t leftCount = std::max(0, std::min(hi, p - gap) - lo + 1);
    // Example: length 200 and both sizes 40 give hi = 149 and gap = 50. With p = 70, q may be 10
    // to 20 (11 positions) or 120 to 149 (30 positions).
    const int32_t rightCount = std::max(0, hi - std::max(lo, p + gap) + 1);
    // A long first ornament near the middle can leave no room: length 200, sizeP 100, sizeQ 10 and
    // p = 80 allow q neither on the left nor on the right.
    if (leftCount + rightCount == 0) return false;
    const int32_t k = randomBelow(leftCount + rightCount);
    // One draw covers both ranges as if they were joined. In the example above k = 10 gives q = 20
    // and k = 11 jumps to q = 120.
    q = k < leftCount ? lo + k : std::max(lo, p + gap) + (k - leftCount);
    return true;
}

// Ornaments go through CopyPixels16 where the frame pieces use CopySpan. Both take the same
// clipping and the same widening of non-zero art pixels.
void drawOrnament(int art, int32_t x, int32_t y, Bitmap16& bitmap) {
    DrawGumpArt(CopyPixels16, art, x, y, bitmap.data(), bitmap.width, bitmap.height);
}

// Calls put(x, y) for each pixel of the line from (x1, y1) to (x2, y2), both ends included.
template <typename Put>
void walkLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Put put) {
    // Vertical and horizontal lines need no slope. A single point ends here too, which keeps the
    // divisions below from dividing by 0.
    if (x1 == x2) {
        for (int32_t y = std::min(y1, y2); y <= std::max(y1, y2); ++y) put(x1, y);
        return;
    }
    if (y1 == y2) {
        for (int32_t x = std::min(x1, x2); x <= std::max(x1, x2); ++x) put(x, y1);
        return;
    }
    const int32_t dx = x2 - x1, dy = y2 - y1;
    if (std::abs(dx) > std::abs(dy)) {
        // The shorter axis advances by a 16.16 fraction per pixel. From (0, 0) to (4, 2) the step
        // is 32768, so y runs 0, 0, 1, 1, 2.
        const int32_t step = int32_t((int64_t(dy) << 16) / std::abs(dx));
        // The shift is done unsigned so that a negative start coordinate is not shifted as a
        // signed value.
        int32_t fy = int32_t(uint32_t(y1) << 16);
        const int32_t sx = dx > 0 ? 1 : -1;
        // The end test stands after put, so the last column is drawn and the loop works in either
        // direction.
        for (int32_t x = x1;; x += sx, fy += step) {
            put(x, fy >> 16);
            if (x == x2) break;
        }
    } else {
        // Exact diagonals come here as well, with a step of plus or minus 65536, one whole pixel
        // per row.
        const int32_t step = int32_t((int64_t(dx) << 16) / std::abs(dy));
        int32_t fx = int32_t(uint32_t(x1) << 16);
        const int32_t sy = dy > 0 ? 1 : -1;
        for (int32_t y = y1;; y += sy, fx += step) {
            put(fx >> 16, y);
            if (y == y2) break;
        }
    }
}

bool inside(const Bitmap16& b, int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < b.width && y < b.height; }

}  // namespace

// --- Gump art records ---

GumpArtView MakeGumpArtView(int art, const uint8_t* record, int32_t length, int32_t extra) {
    GumpArtView view;
    // Shifted as unsigned so that a width with its top bit set stays positive and is caught by the
    // width limit below.
    const int32_t width = int32_t(uint32_t(extra) >> 16);
    const int32_t height = extra & 0xFFFF;
    // Missing or empty records give the empty view without a warning; only records with a stated
    // size that cannot be used are reported.
    if (record == nullptr || length <= 0 || width == 0 || height == 0) return view;
    // The row table holds one 4-byte entry per row at the start of the record, so 100 rows need at
    // least 400 bytes. Later row lookups read the table without a further test.
    if (width > GUMP_ART_MAX_WIDTH || int64_t(height) * 4 > length) {
        if (warnedArts().insert(art).second)
            KVReport::warning("GumpArt: art %d (%d x %d, %d bytes) is unusable and is left out.\n", art, width,
                              height, length);
        return view;
    }
    // The view borrows the record and copies nothing, so it must not outlive the bytes it points
    // to.
    view.record = record;
    view.length = length;
    view.width = width;
    view.height = height;
    return view;
}

GumpArtView LookupGumpArt(int art) {
    int32_t length = 0, extra = 0;
    const uint8_t* record = CDHDCache::GetCacheItem(GUMP_INDEX_FILE, GUMP_DATA_FILE, art, &length, &extra);
    return MakeGumpArtView(art, record, length, extra);
}

// Needs a present view, a row inside it and room for width pixels in line. A run is four bytes,
// the colour and then its length: at width 10, the runs (0, 3) and (5, 20) give three transparent
// pixels and seven of colour 5.
void DecodeGumpArtRow(const GumpArtView& view, int32_t r, uint16_t* line) {
    const int32_t width = view.width;
    int32_t filled = 0;
    // Table entries count 4-byte units from the start of the record. The product is taken in 64
    // bits, so a bad entry cannot overflow and simply fails the length test in the loop.
    int64_t at = int64_t(ByteOrder::readLE32(view.record + 4 * int64_t(r))) * 4;
    // Runs while they lie inside the record; each is cut at the width.
    while (filled < width && at + 4 <= view.length) {
        const uint16_t colour = ByteOrder::readLE16(view.record + at);
        const int32_t count = std::min<int32_t>(ByteOrder::readLE16(view.record + at + 2), width - filled);
        std::fill(line + filled, line + filled + count, colour);
        filled += count;
        // The position moves on even for a run of length 0, so a damaged row still ends at the
        // record's end.
        at += 4;
    }
    // What the record does not cover is transparent.
    std::fill(line + filled, line + width, uint16_t(0));
}

void GetGumpArtSize(int art, int32_t* width, int32_t* height) {
    const GumpArtView view = LookupGumpArt(art);
    *width = view.width;
    *height = view.height;
}

int32_t GumpArtWidth(int art) { return LookupGumpArt(art).width; }
int32_t GumpArtHeight(int art) { return LookupGumpArt(art).height; }

// Finds one pixel by adding up run lengths, without expanding the row. It looks the art up on each
// call, so it costs more per pixel than a row draw.
uint16_t GetGumpArtPixel(int art, int32_t x, int32_t y) {
    const GumpArtView view = LookupGumpArt(art);
    if (!view.present() || x < 0 || y < 0 || x >= view.width || y >= view.height) return 0;
    int64_t at = int64_t(ByteOrder::readLE32(view.record + 4 * int64_t(y))) * 4;
    int64_t sum = 0;
    while (at + 4 <= view.length) {
        sum += ByteOrder::readLE16(view.record + at + 2);
        // The first run whose running total passes x holds the pixel. With runs of 3 and 4 pixels,
        // x = 2 is in the first and x = 3 in the second.
        if (sum > x) {
            const uint16_t colour = ByteOrder::readLE16(view.record + at);
            return GraphicManager::InDisplayFormat(colour);
        }
        at += 4;
    }
    return 0;
}

// The visible part is the overlap of the art, the clip and the destination, so a clip reaching
// outside the buffer does no harm. Rows above the visible part are never decoded.
void DrawGumpArtView(SpanHandler rowCopy, const GumpArtView& view, const KVRect& clip, int32_t x, int32_t y,
                     uint16_t* destination, int32_t destWidth, int32_t destHeight) {
    if (!view.present()) return;
    Span2D part;
    if (!visiblePart(x, y, view.width, view.height, std::max(clip.left, 0), std::max(clip.top, 0),
                     std::min(clip.right, destWidth), std::min(clip.bottom, destHeight), part))
        return;
    const bool widen = GraphicManager::getUse565();
    // Large enough for a full row because MakeGumpArtView refuses wider arts; a view filled in by
    // hand must keep to the same limit.
    uint16_t line[GUMP_ART_MAX_WIDTH];
    for (int32_t r = part.sy; r <= part.ly; ++r) {
        DecodeGumpArtRow(view, r, line);
        uint16_t* dst = destination + int64_t(y + r) * destWidth + (x + part.sx);
        rowCopy(dst, line + part.sx, part.n);
        // Must follow the row copy, since it changes what the handler has just left in the
        // destination.
        if (widen) widenCovered(dst, line + part.sx, part.n);
    }
}

void DrawGumpArt(SpanHandler rowCopy, int art, int32_t x, int32_t y, uint16_t* destination, int32_t destWidth,
                 int32_t destHeight) {
    DrawGumpArtView(rowCopy, LookupGumpArt(art), KVRect{0, 0, destWidth, destHeight}, x, y, destination, destWidth,
                    destHeight);
}

void DrawGumpArtClipped(SpanHandler rowCopy, int art, const KVRect& clip, int32_t x, int32_t y,
                        uint16_t* destination, int32_t destWidth, int32_t destHeight) {
    DrawGumpArtView(rowCopy, LookupGumpArt(art), clip, x, y, destination, destWidth, destHeight);
}

// --- Raw bitmaps ---

void BlitBitmap16Clipped(SpanHandler rowCopy, const uint16_t* source, const KVRect& clip, int32_t sourceWidth,
                         int32_t sourceHeight, int32_t x, int32_t y, uint16_t* destination, int32_t destWidth,
                         int32_t destHeight) {
    // A clipped left or top edge skips source pixels instead of shifting the picture. The source
    // stride is sourceWidth, and no pixel is widened.
    Span2D part;
    if (source == nullptr ||
        !visiblePart(x, y, sourceWidth, sourceHeight, std::max(clip.left, 0), std::max(clip.top, 0),
                     std::min(clip.right, destWidth), std::min(clip.bottom, destHeight), part))
        return;
    for (int32_t r = part.sy; r <= part.ly; ++r)
        rowCopy(destination + int64_t(y + r) * destWidth + (x + part.sx), source + int64_t(r) * sourceWidth + part.sx,
                part.n);
}

void BlitBitmap16(SpanHandler rowCopy, const uint16_t* source, int32_t sourceWidth, int32_t sourceHeight, int32_t x,
                  int32_t y, uint16_t* destination, int32_t destWidth, int32_t destHeight) {
    BlitBitmap16Clipped(rowCopy, source, KVRect{0, 0, destWidth, destHeight}, sourceWidth, sourceHeight, x, y,
                        destination, destWidth, destHeight);
}

// --- Fills and frames ---

void DrawTiledFill(int art, Bitmap16& bitmap) {
    const GumpArtView view = LookupGumpArt(art);
    // A present view is at least 1 x 1, so both loops below advance.
    if (!view.present()) return;
    const KVRect whole{0, 0, bitmap.width, bitmap.height};
    for (int32_t y = 0; y < bitmap.height; y += view.height)
        for (int32_t x = 0; x < bitmap.width; x += view.width)
            DrawGumpArtView(CopySpan, view, whole, x, y, bitmap.data(), bitmap.width, bitmap.height);
}

void DrawResizableFrameFull(int base, Bitmap16& bitmap, int plain) {
    DrawResizableFrame(0, 0, bitmap.width, bitmap.height, base, bitmap, plain);
}

// Offsets 0 to 8 from base are the top-left corner, top, top-right, left, centre, right,
// bottom-left, bottom and bottom-right. Offsets 11 to 18 are the ornaments in the pairs top, left,
// right, bottom; 9 and 10 are measured but not drawn.
void DrawResizableFrame(int32_t X, int32_t Y, int32_t W, int32_t H, int base, Bitmap16& bitmap, int plain) {
    ArtSize s[19];
    for (int n = 0; n < 19; ++n) s[n] = sizeOf(base + n);
    drawPiece(base, X, Y, bitmap);
    // Without a top edge piece the set counts as a single picture: only the base art is drawn.
    if (!s[1].present()) return;

    // Top edge, then the top-right corner.
    if (s[1].w > 0)
        for (int32_t x = X + s[0].w; x < X + W - s[2].w; x += s[1].w)
            drawPieceCut(base + 1, x, Y, KVRect{X + s[0].w, Y, X + W - s[2].w, Y + H}, bitmap);
    drawPiece(base + 2, X + W - s[2].w, Y, bitmap);
    // Left edge and the bottom-left corner.
    if (s[3].h > 0)
        for (int32_t y = Y + s[0].h; y < Y + H - s[6].h; y += s[3].h)
            drawPieceCut(base + 3, X, y, KVRect{X, Y + s[0].h, X + W, Y + H - s[6].h}, bitmap);
    drawPiece(base + 6, X, Y + H - s[6].h, bitmap);
    // Right edge and the bottom-right corner.
    if (s[5].h > 0)
        for (int32_t y = Y + s[2].h; y < Y + H - s[8].h; y += s[5].h)
            drawPieceCut(base + 5, X + W - s[5].w, y, KVRect{X, Y + s[2].h, X + W, Y + H - s[8].h}, bitmap);
    drawPiece(base + 8, X + W - s[8].w, Y + H - s[8].h, bitmap);
    // Bottom edge.
    if (s[7].w > 0)
        for (int32_t x = X + s[6].w; x < X + W - s[8].w; x += s[7].w)
            drawPieceCut(base + 7, x, Y + H - s[7].h, KVRect{X + s[6].w, Y, X + W - s[8].w, Y + H}, bitmap);
    // Centre.
    if (s[4].w > 0 && s[4].h > 0) {
        // The centre is bounded by the edge pieces, not by the corners, and is drawn after them.
        // Where a corner is larger than the edges beside it, the centre overlaps it.
        const KVRect inner{X + s[3].w, Y + s[1].h, X + W - s[5].w, Y + H - s[7].h};
        for (int32_t y = inner.top; y < inner.bottom; y += s[4].h)
            for (int32_t x = inner.left; x < inner.right; x += s[4].w) drawPieceCut(base + 4, x, y, inner, bitmap);
    }
    // Ornaments come last because they lie on top of the finished edges.
    if (plain != 0) return;

    // Ornament pairs: top, bottom, left, right.
    int32_t p = 0, q = 0;
    // The placement is the last condition in each test, so random numbers are drawn only when both
    // arts exist and the side is long enough; two 40-pixel ornaments need a side above 160.
    const ArtSize &tp = s[11], &tq = s[12], &bp = s[17], &bq = s[18];
    if (tp.present() && tq.present() && W > tp.w + tq.w + 80 && placeOrnaments(W, tp.w, tq.w, p, q)) {
        drawOrnament(base + 11, X + p, Y, bitmap);
        drawOrnament(base + 12, X + q, Y, bitmap);
    }
    if (bp.present() && bq.present() && W > bp.w + bq.w + 80 && placeOrnaments(W, bp.w, bq.w, p, q)) {
        drawOrnament(base + 17, X + p, Y + H - bp.h, bitmap);
        drawOrnament(base + 18, X + q, Y + H - bq.h, bitmap);
    }
    const ArtSize &lp = s[13], &lq = s[14], &rp = s[15], &rq = s[16];
    if (lp.present() && lq.present() && H > lp.h + lq.h + 80 && placeOrnaments(H, lp.h, lq.h, p, q)) {
        drawOrnament(base + 13, X, Y + p, bitmap);
        drawOrnament(base + 14, X, Y + q, bitmap);
    }
    if (rp.present() && rq.present() && H > rp.h + rq.h + 80 && placeOrnaments(H, rp.h, rq.h, p, q)) {
        drawOrnament(base + 15, X + W - rp.w, Y + p, bitmap);
        drawOrnament(base + 16, X + W - rq.w, Y + q, bitmap);
    }
}

void DrawHorizontalBar(int base, Bitmap16& bitmap) {
    const ArtSize l = sizeOf(base), m = sizeOf(base + 1), r = sizeOf(base + 2);
    if (!l.present() || !m.present() || !r.present()) return;
    drawPiece(base, 0, 0, bitmap);
    // The middles are not cut at the right end. With a width of 100, ends of 10 and a middle of 30
    // they start at 10, 40 and 70, and the last runs under the right end, which is therefore drawn
    // afterwards.
    for (int32_t x = l.w; x < bitmap.width - r.w; x += m.w) drawPiece(base + 1, x, 0, bitmap);
    drawPiece(base + 2, bitmap.width - r.w, 0, bitmap);
}

void DrawVerticalScroll(int topArt, int middles, Bitmap16& bitmap, int32_t top, int32_t bottomMargin) {
    const ArtSize head = sizeOf(topArt);
    drawPiece(topArt, 0, top, bitmap);
    if (middles < 1) middles = 0;
    const ArtSize first = middles > 0 ? sizeOf(topArt + 1) : ArtSize{};
    if (middles > 0 && first.w <= 0) return;
    int64_t cycle = 0;
    // A single middle art without height is tolerated, but if all had none the loop below would
    // never move down.
    for (int i = 1; i <= middles; ++i) cycle += std::max(sizeOf(topArt + i).h, 0);
    if (middles > 0 && cycle <= 0) return;

    // A head 100 wide over a middle 80 wide gives 10. With no middles this is 0.
    const int32_t middleX = first.w > 0 && first.w < head.w ? (head.w - first.w) / 2 : 0;
    const int topArtBottom = topArt + middles + 1;
    const ArtSize foot = sizeOf(topArtBottom);
    // Example: height 300, margin 20 and a foot 50 high put the foot at row 230, its last row
    // being 279.
    const int32_t footY = int32_t(bitmap.height) - bottomMargin - foot.h;
    // The middles stop where the bottom art begins; the last one is cut there.
    const KVRect band{0, top + head.h, int32_t(bitmap.width), std::min<int32_t>(footY, bitmap.height)};
    // With two middles the arts topArt + 1 and topArt + 2 alternate. With none, the condition
    // fails before the remainder by middles is taken.
    for (int32_t y = band.top, i = 0; middles > 0 && y < band.bottom; i = (i + 1) % middles) {
        drawPieceCut(topArt + 1 + i, middleX, y, band, bitmap);
        y += std::max(sizeOf(topArt + 1 + i).h, 0);
    }
    drawPiece(topArtBottom, foot.w == head.w ? 0 : middleX, footY, bitmap);
}

uint16_t LightenPixel(uint16_t p) {
    // Each channel is halved and raised by 15, or by 31 for the six-bit green. The mask drops the
    // bit shifted in from the neighbouring channel, so no sum carries over: 0x7FFF becomes 0x7BDE,
    // and 0 becomes 0x3DEF.
    const uint16_t m = GraphicManager::getUse565() ? 0x7BEF : 0x3DEF;
    return uint16_t(((p >> 1) & m) + m);
}

void DrawHighlightBar(int32_t x, int32_t y, int32_t width, int base, Bitmap16& bitmap) {
    const ArtSize l = sizeOf(base), r = sizeOf(base + 1);
    // The left end's height sets the bar's height, so a missing left art lights nothing.
    for (int32_t row = 0; row < l.h; ++row) {
        for (int32_t c = 0; c < width; ++c) {
            bool lit = true;
            // Only the shape of the end arts is used, not their colours. With width 50 and ends of
            // 8, columns 0 to 7 follow the left art, 8 to 41 are lit in full and 42 to 49 follow
            // the right art.
            if (c < l.w) lit = GetGumpArtPixel(base, c, row) != 0;
            else if (c >= width - r.w) lit = GetGumpArtPixel(base + 1, c - (width - r.w), row) != 0;
            if (lit && inside(bitmap, x + c, y + row)) {
                uint16_t& p = bitmap.pixels[size_t(y + row) * bitmap.width + size_t(x + c)];
                p = LightenPixel(p);
            }
        }
    }
}

// --- Primitives ---

int FillBitmapRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour, Bitmap16& bitmap) {
    // Clearing the low bit gives the even start column. x1 = 3 and x2 = 8 make three pairs,
    // columns 2 to 7.
    const int32_t first = x1 & ~1;
    const int32_t last = std::min<int32_t>(first + 2 * ((x2 - x1 + 1) / 2), bitmap.width);
    for (int32_t y = std::max(y1, 0); y <= y2 && y < bitmap.height; ++y) {
        uint16_t* row = bitmap.data() + size_t(y) * bitmap.width;
        for (int32_t x = std::max(first, 0); x < last; ++x) row[x] = colour;
    }
    return 1;
}

int DrawBitmapLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour, Bitmap16& bitmap) {
    walkLine(x1, y1, x2, y2, [&](int32_t x, int32_t y) {
        if (inside(bitmap, x, y)) bitmap.pixels[size_t(y) * bitmap.width + size_t(x)] = colour;
    });
    return 1;
}

int DrawShadedLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Bitmap16& bitmap) {
    walkLine(x1, y1, x2, y2, [&](int32_t x, int32_t y) {
        if (!inside(bitmap, x, y)) return;
        uint16_t& p = bitmap.pixels[size_t(y) * bitmap.width + size_t(x)];
        p = LightenPixel(p);
    });
    return 1;
}

int CopyBitmapLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Bitmap16& destination, const Bitmap16& source) {
    walkLine(x1, y1, x2, y2, [&](int32_t x, int32_t y) {
        const size_t at = size_t(y) * destination.width + size_t(x);
        // The index is used only after the inside test, because a negative coordinate wraps it to
        // a huge value. The second test covers a source with fewer pixels than the destination.
        if (inside(destination, x, y) && at < source.pixels.size()) destination.pixels[at] = source.pixels[at];
    });
    return 1;
}

void FillBitmap16(Bitmap16& bitmap, uint16_t colour) {
    if (bitmap.pixels.empty()) return;
    if (colour == 0) {
        std::memset(bitmap.pixels.data(), 0, bitmap.pixels.size() * sizeof(uint16_t));
        return;
    }
    // A width of 0 with pixels present is treated as one long row, which also keeps the copy loop
    // advancing.
    const size_t w = bitmap.width ? bitmap.width : bitmap.pixels.size();
    std::fill_n(bitmap.pixels.begin(), std::min(w, bitmap.pixels.size()), colour);
    // Copies start at or after w, so they never overlap the first row, and the last may be short:
    // 20 pixels at width 8 are copied as 8 and then 4.
    for (size_t at = w; at < bitmap.pixels.size(); at += w)
        std::memcpy(bitmap.pixels.data() + at, bitmap.pixels.data(), std::min(w, bitmap.pixels.size() - at) * 2);
}
