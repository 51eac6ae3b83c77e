// Pixel helpers for tests of the back buffer and the present: coded fills, a reference unroll
// of the ring, the one-pixel 5-5-5 to 5-6-5 widening and a screenshot pixel
// narrowed to 5-5-5.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvtest {

// A 16-bit code for pixel number i that differs between neighbours in every direction, never 0.
uint16_t pixelCode(uint32_t i);

// Screen pixel j of a W x H ring with present start d shows ring pixel (d + j) mod (W x H).
std::vector<uint16_t> unrollRing(const std::vector<uint16_t>& ring, int32_t d);

// ((p & 0x7FE0) << 1) | (p & 0x001F)
uint16_t widen555To565(uint16_t p);

// A screenshot's 0xRRGGBB pixel in 5-5-5: the top five bits of each channel.
uint16_t narrowRgbTo555(uint32_t rgb);

// The first index at which two pixel lists differ, or -1 (a size difference counts at the end
// of the shorter one).
long firstDifference(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b);

// Writes width x height 5-5-5 pixels (rows stride apart) as an RGB PNG file for review; false
// when the file cannot be written.
bool writePng555(const std::string& path, const uint16_t* pixels, int32_t width, int32_t height, int32_t stride);

}  // namespace kvtest
