// Writer of land textures: a record of "texmaps.mul" is a square of side x side pixels with no
// header, each pixel a little-endian 16-bit colour (red in bits 10-14, green 5-9, blue 0-4),
// rows top to bottom. Its "texidx.mul" entry's extra value gives the side: 0 for 64, 1 for 128.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/IndexedFileWriter.h"

namespace kvtest {

class TextureWriter {
public:
    // A texture of side 64 (large = false) or 128 (large = true), every pixel `fill`.
    explicit TextureWriter(bool large = false, uint16_t fill = 0);

    int side() const { return m_side; }
    // The extra value of the texture's index entry.
    int32_t sizeValue() const { return m_side == 128 ? 1 : 0; }
    void setPixel(int x, int y, uint16_t colour) { m_pixels[size_t(y * m_side + x)] = colour; }
    uint16_t pixel(int x, int y) const { return m_pixels[size_t(y * m_side + x)]; }

    // The record's bytes.
    std::string bytes() const;
    // Adds the record as texture id to a "texidx.mul"/"texmaps.mul" pair.
    void addTo(IndexedFileWriter& pair, int id) const;

    // The 5-5-5 colour of 8-bit red, green and blue (each cut to its top five bits).
    static uint16_t colour(uint8_t r, uint8_t g, uint8_t b);

private:
    int m_side;
    std::vector<uint16_t> m_pixels;
};

}  // namespace kvtest
