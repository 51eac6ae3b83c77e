#include "world/SkipDrawHandler.h"

#include <cstring>

#include "app/KVReport.h"
#include "app/config.h"
#include "app/hue.h"
#include "world/PixelTables.h"

namespace {

DrawTarget g_target;
// The current hue as set (it may lie outside the table; HueColors resolves it).
int32_t g_hueIndex = 0;
const uint16_t* g_blendTable = BlendTables[0];

// The 5-bit channels of a pixel; bit 15 is not part of any.
inline uint32_t red(uint16_t p) { return (p >> 10) & 31; }
inline uint32_t green(uint16_t p) { return (p >> 5) & 31; }
inline uint32_t blue(uint16_t p) { return p & 31; }
inline bool isGrey(uint16_t p) { return red(p) == green(p) && green(p) == blue(p); }

inline const uint16_t* currentHue() { return HueColors(g_hueIndex); }

}  // namespace

namespace SkipDrawHandler {

void startup() { KVReport::message("SkipDrawHandler::startup: begin.\n"); }

void shutdown() {
    g_target = DrawTarget{};
    g_hueIndex = 0;
    g_blendTable = BlendTables[0];
}

}  // namespace SkipDrawHandler

void SetDrawTarget(const DrawTarget& target) { g_target = target; }

const DrawTarget& GetDrawTarget() { return g_target; }

void SetCurrentHueIndex(int32_t hueIndex) { g_hueIndex = hueIndex; }

int32_t GetCurrentHueIndex() { return g_hueIndex; }

bool IsPlainDrawMode(int32_t drawMode) { return (drawMode & 15) == 0; }

int32_t SelectBlendTable(int32_t drawMode) {
    const int32_t mode = drawMode & 15;
    if (mode >= 8) g_blendTable = BlendTables[0];
    else if (mode >= 1) g_blendTable = BlendTables[mode - 1];
    return mode;
}

const uint16_t* GetCurrentBlendTable() { return g_blendTable; }

const uint16_t* HueColors(int32_t hueIndex) {
    if (hueIndex < 0 || hueIndex >= HueManager::HUE_COUNT) hueIndex = 0;
    return HueManager::Table()[hueIndex].colors;
}

// --- Handlers for art runs and opaque rows. ---

void CopyPixels16(uint16_t* dst, const uint16_t* src, int32_t count) {
    if (count > 0) std::memcpy(dst, src, static_cast<size_t>(count) * sizeof(uint16_t));
}

void HueRun(uint16_t* dst, const uint16_t* src, int32_t count) {
    const uint16_t* hue = currentHue();
    for (int32_t i = 0; i < count; ++i) dst[i] = hue[red(src[i])];
}

void PartialHueRun(uint16_t* dst, const uint16_t* src, int32_t count) {
    const uint16_t* hue = currentHue();
    for (int32_t i = 0; i < count; ++i) dst[i] = isGrey(src[i]) ? hue[red(src[i])] : src[i];
}

void Translucent75Run(uint16_t* dst, const uint16_t* src, int32_t count) {
    for (int32_t i = 0; i < count; ++i) dst[i] = BlendThreeQuarters(src[i], dst[i]);
}

void Translucent25Run(uint16_t* dst, const uint16_t* src, int32_t count) {
    for (int32_t i = 0; i < count; ++i) dst[i] = BlendOneQuarter(src[i], dst[i]);
}

void HuedTranslucent75Run(uint16_t* dst, const uint16_t* src, int32_t count) {
    const uint16_t* hue = currentHue();
    for (int32_t i = 0; i < count; ++i) dst[i] = BlendThreeQuarters(hue[red(src[i])], dst[i]);
}

void PartialHuedTranslucent75Run(uint16_t* dst, const uint16_t* src, int32_t count) {
    const uint16_t* hue = currentHue();
    for (int32_t i = 0; i < count; ++i)
        dst[i] = isGrey(src[i]) ? BlendThreeQuarters(hue[red(src[i])], dst[i]) : src[i];
}

void CensoredBloodRun(uint16_t* dst, const uint16_t* src, int32_t count) {
    const uint16_t blood = uint16_t(Config.censoredBloodColor & 0x7FFF);
    for (int32_t i = 0; i < count; ++i) {
        const uint16_t s = src[i];
        const uint32_t r = red(s);
        if (r > green(s) + blue(s)) {
            // Darker blood gives darker colour: row 31 - r of the shade table.
            const uint8_t* shade = ShadeTable + (31 - r) * 32;
            dst[i] = uint16_t(shade[red(blood)] << 10 | shade[green(blood)] << 5 | shade[blue(blood)]);
        } else {
            dst[i] = s;
        }
    }
}

void HueByGreenRun(uint16_t* dst, const uint16_t* src, int32_t count) {
    const uint16_t* hue = currentHue();
    for (int32_t i = 0; i < count; ++i) dst[i] = hue[green(src[i])];
}

void TableBlendRun(uint16_t* dst, const uint16_t* src, int32_t count) {
    const uint16_t* table = g_blendTable;
    for (int32_t i = 0; i < count; ++i) dst[i] = BlendByTable(table, src[i], dst[i]);
}

void TableBlendHueByGreenRun(uint16_t* dst, const uint16_t* src, int32_t count) {
    const uint16_t* table = g_blendTable;
    const uint16_t* hue = currentHue();
    for (int32_t i = 0; i < count; ++i) dst[i] = BlendByTable(table, hue[green(src[i])], dst[i]);
}

// --- Handlers for rows where 0 is transparent. ---

void CopySpan(uint16_t* dst, const uint16_t* src, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (src[i] != 0) dst[i] = src[i];
}

void TranslucentSpanSkipZero(uint16_t* dst, const uint16_t* src, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (src[i] != 0) dst[i] = BlendThreeQuarters(src[i], dst[i]);
}

void BlendSpanSkipZero(uint16_t* dst, const uint16_t* src, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (src[i] != 0) dst[i] = BlendHalf(src[i], dst[i]);
}

void HueSpanSkipZero(uint16_t* dst, const uint16_t* src, int32_t count) {
    const uint16_t* hue = currentHue();
    for (int32_t i = 0; i < count; ++i)
        if (src[i] != 0) dst[i] = hue[red(src[i])];
}

void PartialHueSpanSkipZero(uint16_t* dst, const uint16_t* src, int32_t count) {
    PartialHueSpan(dst, src, count, g_hueIndex);
}

void HuedTranslucentSpanSkipZero(uint16_t* dst, const uint16_t* src, int32_t count) {
    const uint16_t* hue = currentHue();
    for (int32_t i = 0; i < count; ++i)
        if (src[i] != 0) dst[i] = BlendThreeQuarters(hue[red(src[i])], dst[i]);
}

void PartialHuedTranslucentSpanSkipZero(uint16_t* dst, const uint16_t* src, int32_t count) {
    const uint16_t* hue = currentHue();
    for (int32_t i = 0; i < count; ++i) {
        const uint16_t s = src[i];
        if (s != 0) dst[i] = isGrey(s) ? BlendThreeQuarters(hue[red(s)], dst[i]) : s;
    }
}

void PartialHueSpan(uint16_t* dst, const uint16_t* src, int32_t count, int32_t hueIndex) {
    const uint16_t* hue = HueColors(hueIndex);
    for (int32_t i = 0; i < count; ++i) {
        const uint16_t s = src[i];
        if (s != 0) dst[i] = isGrey(s) ? hue[red(s)] : s;
    }
}
