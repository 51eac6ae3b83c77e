/*
 * Keeps a square of pixels in memory and encodes it as a texture record.
 */
#include "support/TextureWriter.h"

namespace kvtest {

TextureWriter::TextureWriter(bool large, uint16_t fill)
    : m_side(large ? 128 : 64), m_pixels(size_t(m_side * m_side), fill) {}

std::string TextureWriter::bytes() const {
    std::string out;
    out.reserve(m_pixels.size() * 2);
    for (uint16_t p : m_pixels) appendLE16(out, p);
    return out;
}

void TextureWriter::addTo(IndexedFileWriter& pair, int id) const { pair.add(id, bytes(), sizeValue()); }

uint16_t TextureWriter::colour(uint8_t r, uint8_t g, uint8_t b) {
    // For example, 255, 128, 8 become the five-bit parts 31, 16, 1 and give 0x7E01.
    return uint16_t(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
}

}  // namespace kvtest
