// The course map's picture builder: the first 12 bytes give the world rectangle and the
// picture's size (little-endian 16-bit fields, the size taken up to 1100 so that the refusal
// of a picture over 1024 is met), the rest is an overview file. Every count lands inside the
// picture, a refused size or a file short of its head gives no picture, and the colours match
// the counts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "support/FuzzTarget.h"
#include "windows/CourseGump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    const int32_t x1 = kvtest::takeFuzzLE16(p, end), y1 = kvtest::takeFuzzLE16(p, end);
    const int32_t x2 = kvtest::takeFuzzLE16(p, end), y2 = kvtest::takeFuzzLE16(p, end);
    const int32_t w = int32_t(uint16_t(kvtest::takeFuzzLE16(p, end))) % 1100;
    const int32_t h = int32_t(uint16_t(kvtest::takeFuzzLE16(p, end))) % 1100;
    const size_t fileSize = size_t(end - p);
    // The file in a block of its own size, so that a read past it is caught.
    std::vector<uint8_t> file(p, end);
    std::vector<uint8_t> counts;
    const bool made = CoursePicture::CountLand(file.empty() ? nullptr : file.data(), fileSize, x1, y1, x2, y2, w, h,
                                               counts);
    const bool sized = w >= 1 && h >= 1 && w <= CoursePicture::MAX_SIDE && h <= CoursePicture::MAX_SIDE;
    if (made != (sized && fileSize >= 8)) std::abort();
    if (!made) return 0;
    if (counts.size() != size_t(w) * size_t(h)) std::abort();
    uint16_t ramp[32];
    for (int i = 0; i < 32; ++i) ramp[i] = uint16_t(i + 1);
    std::vector<uint16_t> colours;
    CoursePicture::Colour(counts, ramp, size & 1, colours);
    for (size_t i = 0; i < counts.size(); ++i)
        if ((counts[i] == 0) != (colours[i] == 0)) std::abort();
    return 0;
}
