// Eight 16-bit pixels as one value, for the loops that treat every pixel of a row alike (the
// compilers' vector extension: each operator works lane by lane; a comparison gives all ones
// or 0 per lane). Rows are read and written through memcpy, so any alignment will do.
#pragma once

#include <cstdint>
#include <cstring>

typedef uint16_t PixelLanes __attribute__((vector_size(16)));
constexpr int PIXEL_LANES = 8;

inline PixelLanes LoadLanes(const uint16_t* p) {
    PixelLanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void StoreLanes(uint16_t* p, PixelLanes v) { std::memcpy(p, &v, sizeof v); }

// Every lane v.
inline PixelLanes SplatLanes(uint16_t v) { return PixelLanes{} + v; }

// All ones in the lanes where a is 0.
inline PixelLanes ZeroLanes(PixelLanes a) { return PixelLanes(a == PixelLanes{}); }

// b where mask is set, else a.
inline PixelLanes SelectLanes(PixelLanes mask, PixelLanes b, PixelLanes a) { return (b & mask) | (a & ~mask); }
