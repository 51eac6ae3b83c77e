#include "world/SkipDrawHandler.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "app/DHDCache.h"
#include "app/KVReport.h"
#include "app/config.h"
#include "app/hue.h"
#include "world/PixelTables.h"

namespace {

DrawTarget g_target;
// The current hue as set (it may lie outside the table; HueColors resolves it).
int32_t g_hueIndex = 0;
const uint16_t* g_blendTable = BlendTables[0];
int32_t g_blendNumber = 1;  // the current table's number, 1 to 7

// The 5-bit channels of a pixel; bit 15 is not part of any.
inline uint32_t red(uint16_t p) { return (p >> 10) & 31; }
inline uint32_t green(uint16_t p) { return (p >> 5) & 31; }
inline uint32_t blue(uint16_t p) { return p & 31; }
inline bool isGrey(uint16_t p) { return red(p) == green(p) && green(p) == blue(p); }

inline const uint16_t* currentHue() { return HueColors(g_hueIndex); }

inline uint16_t readLE16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// What GetArtCacheItem knows of each art index it was asked for: the bytes it last checked and
// their verdict. Map nodes never move, so the records it hands out stay put.
enum class Verdict : uint8_t { Unknown, Good, Bad };
struct ArtSlot {
    const uint8_t* bytes = nullptr;
    int32_t length = 0;
    Verdict verdict = Verdict::Unknown;
    bool warned = false;
    ArtRecord record;
};
std::unordered_map<int32_t, ArtSlot> g_artSlots;

// The run pixels handed to a handler, in host order: a run holds at most 65,535.
uint16_t g_runPixels[65536];

// Host-order copy of count little-endian pixels of a run (a plain copy on a little-endian host).
inline const uint16_t* decodeRun(const uint8_t* p, int32_t count) {
    if constexpr (std::endian::native == std::endian::little)
        std::memcpy(g_runPixels, p, size_t(count) * 2);
    else
        for (int32_t i = 0; i < count; ++i) g_runPixels[i] = readLE16(p + 2 * i);
    return g_runPixels;
}

// The byte offset of row r's first run in a checked record.
inline int32_t rowOffset(const ArtRecord& art, int32_t r) {
    const uint8_t* b = art.bytes();
    return ArtRecord::HEADER_SIZE + 2 * art.height() + 2 * int32_t(readLE16(b + ArtRecord::HEADER_SIZE + 2 * r));
}

// Walks the runs of row r of a checked record that start left of column end, calling
// visit (column, count, byte offset of the run's pixels) for each.
template <typename Visit>
inline void walkRow(const ArtRecord& art, int32_t r, int32_t end, Visit&& visit) {
    const uint8_t* b = art.bytes();
    int32_t at = rowOffset(art, r);
    int32_t c = 0;
    for (;;) {
        const int32_t skip = readLE16(b + at);
        const int32_t n = readLE16(b + at + 2);
        at += 4;
        if (n == 0) return;
        c += skip;
        if (c >= end) return;  // this run and every later one lie right of the wanted part
        visit(c, n, at);
        at += 2 * n;
        c += n;
    }
}

// Draws picture columns [d, e) of rows [r0, r1) with the corner at target (x, y). The caller has
// cut both ranges to the picture and to the target, so every pixel handed out lies inside it.
void drawRows(SpanHandler handler, const ArtRecord& art, int64_t x, int64_t y, int32_t d, int32_t e, int32_t r0,
              int32_t r1) {
    const uint8_t* b = art.bytes();
    for (int32_t r = r0; r < r1; ++r) {
        const int64_t row = g_target.base + (y + r) * g_target.stride + x;
        walkRow(art, r, e, [&](int32_t c, int32_t n, int32_t at) {
            const int32_t lo = std::max(c, d);
            const int32_t hi = std::min(c + n, e);
            if (hi > lo) handler(g_target.pixels + (row + lo), decodeRun(b + at + 2 * (lo - c), hi - lo), hi - lo);
        });
    }
}

// The part of the target and the clip rectangle the picture at (x, y) covers, as picture
// columns [d, e) and rows [r0, r1); false when nothing is visible.
bool visiblePart(const ArtRecord& art, const KVRect& clip, int64_t x, int64_t y, int32_t* d, int32_t* e,
                 int32_t* r0, int32_t* r1) {
    if (!g_target.pixels || g_target.width <= 0 || g_target.height <= 0) return false;
    const int64_t left = std::max<int64_t>(clip.left, 0), right = std::min<int64_t>(clip.right, g_target.width);
    const int64_t top = std::max<int64_t>(clip.top, 0), bottom = std::min<int64_t>(clip.bottom, g_target.height);
    const int64_t w = art.width(), h = art.height();
    const int64_t c0 = std::max<int64_t>(left - x, 0), c1 = std::min<int64_t>(right - x, w);
    const int64_t t0 = std::max<int64_t>(top - y, 0), t1 = std::min<int64_t>(bottom - y, h);
    if (c0 >= c1 || t0 >= t1) return false;
    *d = int32_t(c0);
    *e = int32_t(c1);
    *r0 = int32_t(t0);
    *r1 = int32_t(t1);
    return true;
}

}  // namespace

namespace SkipDrawHandler {

void startup() { KVReport::message("SkipDrawHandler::startup: begin.\n"); }

void shutdown() {
    g_artSlots.clear();
    g_target = DrawTarget{};
    g_hueIndex = 0;
    g_blendTable = BlendTables[0];
    g_blendNumber = 1;
}

}  // namespace SkipDrawHandler

void SetDrawTarget(const DrawTarget& target) { g_target = target; }

const DrawTarget& GetDrawTarget() { return g_target; }

bool CheckArtRecord(const uint8_t* bytes, int32_t length, ArtRecord* out) {
    *out = ArtRecord{};
    if (!bytes || length < ArtRecord::HEADER_SIZE) return false;
    const int32_t width = readLE16(bytes + 4);
    const int32_t height = readLE16(bytes + 6);
    const int64_t runsStart = ArtRecord::HEADER_SIZE + 2 * int64_t(height);
    if (runsStart > length) return false;
    // Every row's runs: a whole header, then the run's pixels, until a run of count 0.
    for (int32_t r = 0; r < height; ++r) {
        int64_t at = runsStart + 2 * int64_t(readLE16(bytes + ArtRecord::HEADER_SIZE + 2 * r));
        for (;;) {
            if (at + 4 > length) return false;
            const int32_t n = readLE16(bytes + at + 2);
            at += 4;
            if (n == 0) break;
            at += 2 * int64_t(n);
            if (at > length) return false;
        }
    }
    out->m_bytes = bytes;
    out->m_length = length;
    out->m_width = width;
    out->m_height = height;
    return true;
}

bool CheckLandArtRecord(const uint8_t* bytes, int32_t length, ArtRecord* out) {
    *out = ArtRecord{};
    if (!bytes || length < 2 * ArtRecord::LAND_PIXELS) return false;
    out->m_bytes = bytes;
    out->m_length = length;
    out->m_width = out->m_height = ArtRecord::LAND_SIZE;
    out->m_land = true;
    return true;
}

const ArtRecord* GetArtCacheItem(int32_t artIndex) {
    if (artIndex < 0 || artIndex >= ART_INDEX_END) return nullptr;
    int32_t length = 0, extra = 0;
    const uint8_t* bytes = CDHDCache::GetCacheItem(DATAFILE_ARTIDX, DATAFILE_ART, artIndex, &length, &extra);
    if (!bytes) return nullptr;
    ArtSlot& slot = g_artSlots[artIndex];
    if (slot.verdict == Verdict::Unknown || slot.bytes != bytes || slot.length != length) {
        // New bytes for this index: check them once and keep the verdict.
        const bool good = artIndex < ART_ITEM_BASE ? CheckLandArtRecord(bytes, length, &slot.record)
                                                   : CheckArtRecord(bytes, length, &slot.record);
        slot.bytes = bytes;
        slot.length = length;
        slot.verdict = good ? Verdict::Good : Verdict::Bad;
        if (!good && !slot.warned) {
            slot.warned = true;
            KVReport::warning("GetArtCacheItem: art record %d (%d bytes) is damaged and is treated as missing.\n",
                              artIndex, length);
        }
    }
    return slot.verdict == Verdict::Good ? &slot.record : nullptr;
}

void DrawRleArt(SpanHandler handler, const ArtRecord* art, int32_t x, int32_t y) {
    DrawRleArtClipped(handler, art, KVRect{0, 0, g_target.width, g_target.height}, x, y);
}

void DrawRleArtClipped(SpanHandler handler, const ArtRecord* art, const KVRect& clip, int32_t x, int32_t y) {
    if (!handler || !art || art->empty() || art->isLand()) return;
    int32_t d, e, r0, r1;
    if (visiblePart(*art, clip, x, y, &d, &e, &r0, &r1)) drawRows(handler, *art, x, y, d, e, r0, r1);
}

bool GetRleArtRunPixel(const ArtRecord* art, int32_t x, int32_t y, uint16_t* pixel) {
    *pixel = 0;
    if (!art || art->empty() || art->isLand() || x < 0 || y < 0 || y >= art->height() || x >= art->width())
        return false;
    const uint8_t* b = art->bytes();
    int32_t at = rowOffset(*art, y);
    for (;;) {
        const int32_t skip = readLE16(b + at);
        const int32_t n = readLE16(b + at + 2);
        if (n == 0) return false;
        x -= skip;
        if (x < 0) return false;  // in the gap before this run
        if (x < n) {
            *pixel = readLE16(b + at + 4 + 2 * x);
            return true;
        }
        x -= n;
        at += 4 + 2 * n;
    }
}

uint16_t GetRleArtPixel(const ArtRecord* art, int32_t x, int32_t y) {
    uint16_t pixel;
    GetRleArtRunPixel(art, x, y, &pixel);
    return pixel;
}

bool DecodeRleArt(const ArtRecord* art, std::vector<uint16_t>& pixels, std::vector<uint8_t>& inRun) {
    pixels.clear();
    inRun.clear();
    if (!art || art->empty() || art->isLand()) return false;
    const int32_t w = art->width(), h = art->height();
    pixels.assign(size_t(w) * size_t(h), 0);
    inRun.assign(size_t(w) * size_t(h), 0);
    const uint8_t* b = art->bytes();
    for (int32_t r = 0; r < h; ++r) {
        uint16_t* row = pixels.data() + size_t(r) * size_t(w);
        uint8_t* mask = inRun.data() + size_t(r) * size_t(w);
        walkRow(*art, r, w, [&](int32_t c, int32_t n, int32_t at) {
            const int32_t end = std::min(c + n, w);
            for (int32_t i = c; i < end; ++i) {
                row[i] = readLE16(b + at + 2 * (i - c));
                mask[i] = 1;
            }
        });
    }
    return true;
}

void SetCurrentHueIndex(int32_t hueIndex) { g_hueIndex = hueIndex; }

int32_t GetCurrentHueIndex() { return g_hueIndex; }

bool IsPlainDrawMode(int32_t drawMode) { return (drawMode & 15) == 0; }

int32_t SelectBlendTable(int32_t drawMode) {
    const int32_t mode = drawMode & 15;
    if (mode >= 1) {
        const int32_t table = mode >= 8 ? 0 : mode - 1;
        g_blendTable = BlendTables[table];
        g_blendNumber = table + 1;
    }
    return mode;
}

const uint16_t* GetCurrentBlendTable() { return g_blendTable; }

const uint16_t* HueColors(int32_t hueIndex) {
    if (hueIndex < 0 || hueIndex >= HueManager::HUE_COUNT) hueIndex = 0;
    return HueManager::Table()[hueIndex].colors;
}

// --- Handlers for art runs and opaque rows. ---

namespace {

// dst[i] := op(src[i], dst[i]) over the span: blocks of eight, which the compiler turns into
// vector code where op allows, then a plain tail.
template <typename Op>
inline void spanLoop(uint16_t* __restrict dst, const uint16_t* __restrict src, int32_t count, Op op) {
    int32_t i = 0;
    for (; i + 8 <= count; i += 8)
        for (int32_t k = 0; k < 8; ++k) dst[i + k] = op(src[i + k], dst[i + k]);
    for (; i < count; ++i) dst[i] = op(src[i], dst[i]);
}

// The same for rows where 0 is transparent: a source 0 keeps the destination.
template <typename Op>
inline void spanLoopSkipZero(uint16_t* __restrict dst, const uint16_t* __restrict src, int32_t count, Op op) {
    spanLoop(dst, src, count, [op](uint16_t s, uint16_t d) { return s != 0 ? op(s, d) : d; });
}

}  // namespace

void CopyPixels16(uint16_t* dst, const uint16_t* src, int32_t count) {
    if (count > 0) std::memcpy(dst, src, static_cast<size_t>(count) * sizeof(uint16_t));
}

void HueRun(uint16_t* dst, const uint16_t* src, int32_t count) {
    const uint16_t* hue = currentHue();
    spanLoop(dst, src, count, [hue](uint16_t s, uint16_t) { return hue[red(s)]; });
}

void PartialHueRun(uint16_t* dst, const uint16_t* src, int32_t count) {
    const uint16_t* hue = currentHue();
    spanLoop(dst, src, count, [hue](uint16_t s, uint16_t) { return isGrey(s) ? hue[red(s)] : s; });
}

void Translucent75Run(uint16_t* dst, const uint16_t* src, int32_t count) {
    spanLoop(dst, src, count, BlendThreeQuarters);
}

void Translucent25Run(uint16_t* dst, const uint16_t* src, int32_t count) {
    spanLoop(dst, src, count, BlendOneQuarter);
}

void HuedTranslucent75Run(uint16_t* dst, const uint16_t* src, int32_t count) {
    const uint16_t* hue = currentHue();
    spanLoop(dst, src, count, [hue](uint16_t s, uint16_t d) { return BlendThreeQuarters(hue[red(s)], d); });
}

void PartialHuedTranslucent75Run(uint16_t* dst, const uint16_t* src, int32_t count) {
    const uint16_t* hue = currentHue();
    spanLoop(dst, src, count,
             [hue](uint16_t s, uint16_t d) { return isGrey(s) ? BlendThreeQuarters(hue[red(s)], d) : s; });
}

void CensoredBloodRun(uint16_t* dst, const uint16_t* src, int32_t count) {
    const uint16_t blood = uint16_t(Config.censoredBloodColor & 0x7FFF);
    spanLoop(dst, src, count, [blood](uint16_t s, uint16_t) {
        const uint32_t r = red(s);
        if (r <= green(s) + blue(s)) return s;
        // Darker blood gives darker colour: row 31 - r of the shade table.
        const uint8_t* shade = ShadeTable + (31 - r) * 32;
        return uint16_t(shade[red(blood)] << 10 | shade[green(blood)] << 5 | shade[blue(blood)]);
    });
}

void HueByGreenRun(uint16_t* dst, const uint16_t* src, int32_t count) {
    const uint16_t* hue = currentHue();
    spanLoop(dst, src, count, [hue](uint16_t s, uint16_t) { return hue[green(s)]; });
}

// The table blends compute each channel by the current table's own formula (the values the
// table holds), so that the loops run as vector code instead of three look-ups a pixel.
template <int T>
inline uint16_t blendChannels(uint16_t s, uint16_t d) {
    return uint16_t(BlendChannel(T, (d >> 10) & 31, (s >> 10) & 31) << 10 |
                    BlendChannel(T, (d >> 5) & 31, (s >> 5) & 31) << 5 | BlendChannel(T, d & 31, s & 31));
}

// Runs the span loop with source pixels mapped by pre (identity or a hue) and blended by the
// current table.
template <typename Pre>
void tableBlendSpan(uint16_t* dst, const uint16_t* src, int32_t count, Pre pre) {
    switch (g_blendNumber) {
    case 1: return spanLoop(dst, src, count, [pre](uint16_t s, uint16_t d) { return blendChannels<1>(pre(s), d); });
    case 2: return spanLoop(dst, src, count, [pre](uint16_t s, uint16_t d) { return blendChannels<2>(pre(s), d); });
    case 3: return spanLoop(dst, src, count, [pre](uint16_t s, uint16_t d) { return blendChannels<3>(pre(s), d); });
    case 4: return spanLoop(dst, src, count, [pre](uint16_t s, uint16_t d) { return blendChannels<4>(pre(s), d); });
    case 5: return spanLoop(dst, src, count, [pre](uint16_t s, uint16_t d) { return blendChannels<5>(pre(s), d); });
    case 6: return spanLoop(dst, src, count, [pre](uint16_t s, uint16_t d) { return blendChannels<6>(pre(s), d); });
    default: return spanLoop(dst, src, count, [pre](uint16_t s, uint16_t d) { return blendChannels<7>(pre(s), d); });
    }
}

void TableBlendRun(uint16_t* dst, const uint16_t* src, int32_t count) {
    tableBlendSpan(dst, src, count, [](uint16_t s) { return s; });
}

void TableBlendHueByGreenRun(uint16_t* dst, const uint16_t* src, int32_t count) {
    const uint16_t* hue = currentHue();
    tableBlendSpan(dst, src, count, [hue](uint16_t s) { return hue[green(s)]; });
}

// --- Handlers for rows where 0 is transparent. ---

void CopySpan(uint16_t* dst, const uint16_t* src, int32_t count) {
    spanLoopSkipZero(dst, src, count, [](uint16_t s, uint16_t) { return s; });
}

void TranslucentSpanSkipZero(uint16_t* dst, const uint16_t* src, int32_t count) {
    spanLoopSkipZero(dst, src, count, BlendThreeQuarters);
}

void BlendSpanSkipZero(uint16_t* dst, const uint16_t* src, int32_t count) {
    spanLoopSkipZero(dst, src, count, BlendHalf);
}

void HueSpanSkipZero(uint16_t* dst, const uint16_t* src, int32_t count) {
    const uint16_t* hue = currentHue();
    spanLoopSkipZero(dst, src, count, [hue](uint16_t s, uint16_t) { return hue[red(s)]; });
}

void PartialHueSpanSkipZero(uint16_t* dst, const uint16_t* src, int32_t count) {
    PartialHueSpan(dst, src, count, g_hueIndex);
}

void HuedTranslucentSpanSkipZero(uint16_t* dst, const uint16_t* src, int32_t count) {
    const uint16_t* hue = currentHue();
    spanLoopSkipZero(dst, src, count, [hue](uint16_t s, uint16_t d) { return BlendThreeQuarters(hue[red(s)], d); });
}

void PartialHuedTranslucentSpanSkipZero(uint16_t* dst, const uint16_t* src, int32_t count) {
    const uint16_t* hue = currentHue();
    spanLoopSkipZero(dst, src, count,
                     [hue](uint16_t s, uint16_t d) { return isGrey(s) ? BlendThreeQuarters(hue[red(s)], d) : s; });
}

void PartialHueSpan(uint16_t* dst, const uint16_t* src, int32_t count, int32_t hueIndex) {
    const uint16_t* hue = HueColors(hueIndex);
    spanLoopSkipZero(dst, src, count, [hue](uint16_t s, uint16_t) { return isGrey(s) ? hue[red(s)] : s; });
}
