// Run-length item art and the span handlers: the functions (destination, source, count) that
// decide what each drawn pixel becomes. The same handlers serve every pixel source of the
// program (art runs, gump art rows, bitmaps, fonts).
#pragma once

#include <cstdint>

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

namespace SkipDrawHandler {

// Logs "SkipDrawHandler::startup: begin.\n".
void startup();

}  // namespace SkipDrawHandler

// The target of the run-length drawers; it stays until changed.
void SetDrawTarget(const DrawTarget& target);
const DrawTarget& GetDrawTarget();

// The plain handler for runs and opaque rows: copies count pixels.
void CopyPixels16(uint16_t* dst, const uint16_t* src, int32_t count);
// The plain handler for rows where 0 is transparent: copies every pixel but 0.
void CopySpan(uint16_t* dst, const uint16_t* src, int32_t count);
