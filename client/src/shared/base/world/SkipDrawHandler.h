// Run-length item art and the span handlers: the functions (destination, source, count) that
// decide what each drawn pixel becomes. The same handlers serve every pixel source of the
// program (art runs, gump art rows, bitmaps, fonts).
#pragma once

#include <cstdint>
#include <vector>

#include "world/KVRect.h"

// Where the drawers write: pixel (x, y) of the target is pixels[base + y * stride + x] for
// 0 <= x < width and 0 <= y < height. The base is signed, as BackBuffer::drawBase is: the pixels
// the target addresses lie inside the buffer while the base index itself may lie before it.
struct DrawTarget {
    uint16_t* pixels = nullptr;
    int64_t base = 0;
    int32_t stride = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// A span handler: writes count destination pixels from count source pixels.
using SpanHandler = void (*)(uint16_t* dst, const uint16_t* src, int32_t count);

// An art record of "art.mul" that has passed the record check; only the checks make one, so a
// record the drawers see never leads them outside its bytes. Its bytes belong to whoever gave
// them (the data cache for GetArtCacheItem) and must outlive the record's use.
//
// Art index 0 to 0x3FFF is a land tile: 1,012 pixels of the 44 x 44 diamond (little-endian
// 5-5-5), rows of 2, 4, ..., 44 and then 44, 42, ..., 2 pixels. Art index 0x4000 + g is the
// picture of item graphic g, run-length encoded (little-endian):
//   0  u32 header (not read: a record sent by the server holds its run data's length there)
//   4  u16 width, 6 u16 height
//   8  u16 row start of each row, in 16-bit words from the end of this table
//   then each row's runs: u16 skip (from the end of the previous run, from column 0 for the
//   first), u16 count, count pixels; a run of count 0 ends the row. Pixels inside runs are
//   drawn whatever their value; a run past the width is cut at the width.
class ArtRecord {
public:
    static constexpr int32_t HEADER_SIZE = 8;
    static constexpr int32_t LAND_PIXELS = 1012;
    static constexpr int32_t LAND_SIZE = 44;

    ArtRecord() = default;

    bool empty() const { return m_bytes == nullptr; }
    bool isLand() const { return m_land; }
    const uint8_t* bytes() const { return m_bytes; }
    int32_t length() const { return m_length; }
    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }

private:
    friend bool CheckArtRecord(const uint8_t* bytes, int32_t length, ArtRecord* out);
    friend bool CheckLandArtRecord(const uint8_t* bytes, int32_t length, ArtRecord* out);

    const uint8_t* m_bytes = nullptr;
    int32_t m_length = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    bool m_land = false;
};

// The record check of an item picture: the row table and every run's header and pixels lie
// inside the record's length. Fills out and returns true when they do; false (out emptied)
// otherwise.
bool CheckArtRecord(const uint8_t* bytes, int32_t length, ArtRecord* out);
// The check of a land tile: at least the 1,012 pixels are there.
bool CheckLandArtRecord(const uint8_t* bytes, int32_t length, ArtRecord* out);

// The first art index of the item pictures, and the end of the art indices (graphic 0xFFFF).
constexpr int32_t ART_ITEM_BASE = 0x4000;
constexpr int32_t ART_INDEX_END = ART_ITEM_BASE + 0x10000;

namespace SkipDrawHandler {

// Logs "SkipDrawHandler::startup: begin.\n".
void startup();
// Returns the draw target, the current hue and blend table to their never-started state.
void shutdown();

}  // namespace SkipDrawHandler

// The target of the run-length drawers; it stays until changed.
void SetDrawTarget(const DrawTarget& target);
const DrawTarget& GetDrawTarget();

// The art record of an art index through the data cache (index and data files 3 and 4), checked
// the first time it is seen (and again when the cache hands out other bytes for it); null for a
// missing record and for one that fails its check, which is reported once per index. The
// record keeps its address until SkipDrawHandler::shutdown; its bytes follow the data cache's
// rules of validity.
const ArtRecord* GetArtCacheItem(int32_t artIndex);

// Draws every row of the item picture with its corner at (x, y) of the draw target through the
// handler; nothing for no record or a land record. Only pixels inside the target are drawn.
void DrawRleArt(SpanHandler handler, const ArtRecord* art, int32_t x, int32_t y);
// The same, limited to the clip rectangle (target coordinates).
void DrawRleArtClipped(SpanHandler handler, const ArtRecord* art, const KVRect& clip, int32_t x, int32_t y);
// The pixel at (x, y) of the item picture: 0 where no run covers it, outside the picture or
// for no record.
uint16_t GetRleArtPixel(const ArtRecord* art, int32_t x, int32_t y);
// True when a run covers (x, y) of the item picture, with its pixel (which may be 0) in *pixel.
bool GetRleArtRunPixel(const ArtRecord* art, int32_t x, int32_t y, uint16_t* pixel);
// The whole item picture, width x height row after row: the pixels (0 in gaps) and a mask that
// holds 1 where a run covers the pixel. False, with both emptied, for no record or a land one.
bool DecodeRleArt(const ArtRecord* art, std::vector<uint16_t>& pixels, std::vector<uint8_t>& inRun);

// The current hue, a 0-based index into the hue table (hue number - 1), for the hued handlers.
// It stays until changed. An index outside 0 to 2999 (hue number 0 gives -1) is kept as given
// but every handler then uses hue index 0.
void SetCurrentHueIndex(int32_t hueIndex);
int32_t GetCurrentHueIndex();

// True when the draw mode's low four bits are 0: a plain copy or plain hue, no blend table.
bool IsPlainDrawMode(int32_t drawMode);
// Makes the blend table of the mode current for the table-blend handlers and the rotated blits
// (1 to 7: T1 to T7, 8 to 15: T1) and returns mode & 15. Mode 0 leaves the current table.
int32_t SelectBlendTable(int32_t drawMode);
// The current blend table (T1 until one is selected).
const uint16_t* GetCurrentBlendTable();

// The 5-5-5 masks of the shift blends.
constexpr uint16_t BLEND_MASK_1 = 0x7BDE;
constexpr uint16_t BLEND_MASK_2 = 0x739C;

// The blends of source s over destination d; each result has its low bit set so that a blended
// pixel never becomes 0 (transparent).
inline uint16_t BlendThreeQuarters(uint16_t s, uint16_t d) {
    return uint16_t((((((d & BLEND_MASK_2) + (s & BLEND_MASK_2)) >> 1) + (s & BLEND_MASK_1)) >> 1) | 1);
}
inline uint16_t BlendOneQuarter(uint16_t s, uint16_t d) {
    return uint16_t((((((s & BLEND_MASK_2) + (d & BLEND_MASK_2)) >> 1) + (d & BLEND_MASK_1)) >> 1) | 1);
}
inline uint16_t BlendHalf(uint16_t s, uint16_t d) {
    return uint16_t((((d & BLEND_MASK_1) + (s & BLEND_MASK_1)) >> 1) | 1);
}
// Each channel of d becomes table [d channel x 32 + s channel].
inline uint16_t BlendByTable(const uint16_t* table, uint16_t s, uint16_t d) {
    return uint16_t(table[(d & 31) * 32 + (s & 31)] | table[((d >> 5) & 31) * 32 + ((s >> 5) & 31)] << 5 |
                    table[((d >> 10) & 31) * 32 + ((s >> 10) & 31)] << 10);
}

// The 32 colours of a 0-based hue index; an index outside the table gives hue index 0.
const uint16_t* HueColors(int32_t hueIndex);

// A handler's source and destination never overlap.
//
// Handlers for art runs and opaque rows: every pixel is written. H(k) is colour k of the
// current hue, r and g a pixel's red and green levels; "grey" means red = green = blue.
void CopyPixels16(uint16_t* dst, const uint16_t* src, int32_t count);  // s
void HueRun(uint16_t* dst, const uint16_t* src, int32_t count);        // H(r(s))
void PartialHueRun(uint16_t* dst, const uint16_t* src, int32_t count);  // grey s: H(r(s)), else s
void Translucent75Run(uint16_t* dst, const uint16_t* src, int32_t count);  // three quarters s
void Translucent25Run(uint16_t* dst, const uint16_t* src, int32_t count);  // one quarter s
void HuedTranslucent75Run(uint16_t* dst, const uint16_t* src, int32_t count);  // 3/4 H(r(s)) over d
// grey s: three quarters of H(r(s)) over d; other s: s
void PartialHuedTranslucent75Run(uint16_t* dst, const uint16_t* src, int32_t count);
// A reddish s (red above green plus blue) becomes the configured "CensoredBloodColor" shaded by
// row 31 - r(s) of the shade table; any other s is copied.
void CensoredBloodRun(uint16_t* dst, const uint16_t* src, int32_t count);
void HueByGreenRun(uint16_t* dst, const uint16_t* src, int32_t count);  // H(g(s))
void TableBlendRun(uint16_t* dst, const uint16_t* src, int32_t count);  // table blend of s over d
void TableBlendHueByGreenRun(uint16_t* dst, const uint16_t* src, int32_t count);  // of H(g(s)) over d

// Handlers for rows where 0 is transparent: a source pixel 0 leaves the destination.
void CopySpan(uint16_t* dst, const uint16_t* src, int32_t count);                  // s
void TranslucentSpanSkipZero(uint16_t* dst, const uint16_t* src, int32_t count);   // three quarters s
void BlendSpanSkipZero(uint16_t* dst, const uint16_t* src, int32_t count);         // half
void HueSpanSkipZero(uint16_t* dst, const uint16_t* src, int32_t count);           // H(r(s))
void PartialHueSpanSkipZero(uint16_t* dst, const uint16_t* src, int32_t count);    // grey s: H(r(s))
void HuedTranslucentSpanSkipZero(uint16_t* dst, const uint16_t* src, int32_t count);  // 3/4 H(r(s))
void PartialHuedTranslucentSpanSkipZero(uint16_t* dst, const uint16_t* src, int32_t count);
// Grey s: colour r(s) of the given 0-based hue index; other s: s; 0 leaves the destination.
void PartialHueSpan(uint16_t* dst, const uint16_t* src, int32_t count, int32_t hueIndex);
