/*
 * Feeds fuzz targets: reads fields off the input, sets up a draw target whose border reveals stray
 * writes, and starts the back end with an installation.
 */
#include "support/FuzzTarget.h"

#include <cstddef>

#include "platform/Platform.h"
#include "world/SkipDrawHandler.h"

namespace kvtest {

int32_t takeFuzzLE16(const uint8_t*& p, const uint8_t* end) {
    // A single leftover byte is not consumed; p stays where it is.
    if (end - p < 2) return 0;
    const int32_t v = int16_t(uint16_t(p[0] | p[1] << 8));
    p += 2;
    return v;
}

GuardedFuzzTarget::GuardedFuzzTarget(int32_t width, int32_t height, int32_t guard, uint16_t fill)
    : m_width(width),
      m_height(height),
      m_guard(guard),
      m_stride(width + 2 * guard),
      m_fill(fill),
      m_buffer(size_t(m_stride) * size_t(height + 2 * guard), fill) {}

void GuardedFuzzTarget::use() {
    // The offset skips the guard rows above and the guard columns at the left: width 4 and guard 2
    // give stride 8 and first pixel 18.
    SetDrawTarget(DrawTarget{m_buffer.data(), int64_t(m_guard) * m_stride + m_guard, m_stride, m_width, m_height});
}

bool GuardedFuzzTarget::guardIntact() const {
    for (int32_t r = 0; r < m_height + 2 * m_guard; ++r)
        for (int32_t c = 0; c < m_stride; ++c) {
            const bool inside = r >= m_guard && r < m_height + m_guard && c >= m_guard && c < m_width + m_guard;
            if (!inside && m_buffer[size_t(r) * size_t(m_stride) + size_t(c)] != m_fill) return false;
        }
    return true;
}

FuzzInstall::FuzzInstall() {
    kvp::start("headless");
    install = std::make_unique<TestInstall>(process);
}

}  // namespace kvtest
