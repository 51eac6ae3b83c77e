// The light files on any input: an index and a shape image cut from the input go through the
// start-up check, and up to four of the ids that pass are placed from the input's fields and
// shaded by both passes into a guarded target, with and without 5-6-5. No read goes past either
// image (each lies in a buffer of exactly its size) and nothing is written outside the target.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "support/FuzzTarget.h"
#include "world/PixelTables.h"
#include "world/thelightthingie.h"

namespace {

constexpr int32_t W = 96, H = 64, GUARD = 3;  // more than one 64 x 48 block each way
constexpr uint16_t FILL = 0x2345;
constexpr int LIGHTS = 4;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool tablesBuilt = (BuildPixelTables(), true);
    (void)tablesBuilt;
    using namespace thelightthingie;
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    // The index's length, the darkness, then four lights of x, y (16-bit), id and colour.
    const size_t indexLength = size_t(uint16_t(kvtest::takeFuzzLE16(p, end)));
    const int32_t darkness = kvtest::takeFuzzLE16(p, end) % 40;
    struct Field {
        int32_t x, y, id, color;
    } fields[LIGHTS];
    for (Field& f : fields) {
        f.x = kvtest::takeFuzzLE16(p, end) % 300;
        f.y = kvtest::takeFuzzLE16(p, end) % 300;
        const int32_t idColor = kvtest::takeFuzzLE16(p, end);
        f.id = (idColor & 0xFF) % LIGHT_IDS;
        f.color = (idColor >> 8) & 0x7F;
    }
    const size_t rest = size_t(end - p);
    const std::vector<uint8_t> index(p, p + std::min(indexLength, rest));
    const std::vector<uint8_t> shapes(p + index.size(), end);

    LightShape shape[LIGHT_IDS];
    CheckLightFiles(index.empty() ? nullptr : index.data(), long(index.size()),
                    shapes.empty() ? nullptr : shapes.data(), long(shapes.size()), shape);
    std::vector<PlacedLight> lights;
    for (const Field& f : fields) {
        const LightShape& s = shape[f.id];
        if (!s.bytes) continue;
        const auto* first = reinterpret_cast<const uint8_t*>(s.bytes);
        if (first < shapes.data() || first + int64_t(s.width) * s.height > shapes.data() + shapes.size()) std::abort();
        lights.push_back(PlacedLight{f.x - s.width / 2, f.y - s.height / 2, s, f.color});
    }

    for (int mode = 0; mode < 4; ++mode) {
        kvtest::GuardedFuzzTarget target(W, H, GUARD, FILL);
        ShadeRect(target.pixels(), target.base(), target.stride(), KVRect{0, 0, W, H}, darkness, lights, mode & 1,
                  (mode & 2) != 0);
        if (!target.guardIntact()) std::abort();
    }
    return 0;
}
