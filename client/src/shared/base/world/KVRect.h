// A rectangle of pixels: left and top inclusive, right and bottom exclusive.
#pragma once

#include <cstdint>

struct KVRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool empty() const { return right <= left || bottom <= top; }
    bool overlaps(const KVRect& q) const {
        return right > q.left && left < q.right && bottom > q.top && top < q.bottom;
    }
    bool operator==(const KVRect& o) const = default;
};
