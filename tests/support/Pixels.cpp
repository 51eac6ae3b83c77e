#include "support/Pixels.h"

#include <algorithm>

namespace kvtest {

uint16_t pixelCode(uint32_t i) {
    const uint32_t v = (i * 40503u + 1u) & 0xFFFFu;
    return uint16_t(v == 0 ? 1 : v);
}

std::vector<uint16_t> unrollRing(const std::vector<uint16_t>& ring, int32_t d) {
    std::vector<uint16_t> out(ring.size());
    const size_t n = ring.size();
    for (size_t j = 0; j < n; ++j) out[j] = ring[(size_t(d) + j) % n];
    return out;
}

uint16_t widen555To565(uint16_t p) { return uint16_t(((p & 0x7FE0) << 1) | (p & 0x001F)); }

long firstDifference(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return long(i);
    return a.size() == b.size() ? -1 : long(n);
}

}  // namespace kvtest
