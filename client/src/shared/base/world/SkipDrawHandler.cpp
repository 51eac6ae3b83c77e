#include "world/SkipDrawHandler.h"

#include <cstring>

#include "app/KVReport.h"

namespace {

DrawTarget g_target;

}  // namespace

namespace SkipDrawHandler {

void startup() { KVReport::message("SkipDrawHandler::startup: begin.\n"); }

}  // namespace SkipDrawHandler

void SetDrawTarget(const DrawTarget& target) { g_target = target; }

const DrawTarget& GetDrawTarget() { return g_target; }

void CopyPixels16(uint16_t* dst, const uint16_t* src, int32_t count) {
    if (count > 0) std::memcpy(dst, src, static_cast<size_t>(count) * sizeof(uint16_t));
}

void CopySpan(uint16_t* dst, const uint16_t* src, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (src[i] != 0) dst[i] = src[i];
}
