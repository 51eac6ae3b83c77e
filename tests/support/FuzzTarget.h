// Helpers of the fuzz targets: little-endian fields taken from the front of the input, a small
// draw target inside a guard band that a drawer must never touch, and the scratch installation
// of the targets that read files.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "support/TempDir.h"
#include "support/TestInstall.h"

namespace kvtest {

// The next signed 16-bit little-endian field, or 0 when fewer than two bytes are left.
int32_t takeFuzzLE16(const uint8_t*& p, const uint8_t* end);

// A width x height draw target (SetDrawTarget) with a guard band of fill pixels around it.
class GuardedFuzzTarget {
public:
    GuardedFuzzTarget(int32_t width, int32_t height, int32_t guard, uint16_t fill);
    // Makes it the drawers' target.
    void use();
    // True when every guard pixel still holds the fill.
    bool guardIntact() const;
    // The buffer, the index of the target's first pixel in it and its row stride, for drawers
    // that take their target as arguments.
    uint16_t* pixels() { return m_buffer.data(); }
    int64_t base() const { return int64_t(m_guard) * m_stride + m_guard; }
    int32_t stride() const { return m_stride; }

private:
    int32_t m_width, m_height, m_guard, m_stride;
    uint16_t m_fill;
    std::vector<uint16_t> m_buffer;
};

// The headless back end started in a scratch process folder that holds a test installation;
// a target makes one at its first input and keeps it.
struct FuzzInstall {
    IsolatedProcess process;
    std::unique_ptr<TestInstall> install;
    FuzzInstall();
};

}  // namespace kvtest
