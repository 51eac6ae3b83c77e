/*
 * Makes, converts and compares 16-bit pixel lists for tests, and writes 5-5-5 pixels out as a PNG
 * without a compression library. The PNG is built in memory from the inside out: filtered rows, a
 * zlib stream around them, then chunks with their checksums.
 */
#include "support/Pixels.h"

#include <algorithm>
#include <fstream>

#include "support/IndexedFileWriter.h"

namespace kvtest {

uint16_t pixelCode(uint32_t i) {
    // The multiplier is odd, so the 16-bit values repeat only after 65536 pixels. Pixel 0 gives 1
    // and pixel 1 gives 40504; the one index that would give 0 shares the code 1.
    const uint32_t v = (i * 40503u + 1u) & 0xFFFFu;
    return uint16_t(v == 0 ? 1 : v);
}

std::vector<uint16_t> unrollRing(const std::vector<uint16_t>& ring, int32_t d) {
    std::vector<uint16_t> out(ring.size());
    const size_t n = ring.size();
    // With four pixels and d = 3 the output takes ring pixels 3, 0, 1, 2. An empty ring never
    // reaches the modulo.
    for (size_t j = 0; j < n; ++j) out[j] = ring[(size_t(d) + j) % n];
    return out;
}

// Red and green move up one bit and the new lowest green bit stays 0, so white 0x7FFF becomes
// 0xFFDF, not 0xFFFF.
uint16_t widen555To565(uint16_t p) { return uint16_t(((p & 0x7FE0) << 1) | (p & 0x001F)); }

uint16_t narrowRgbTo555(uint32_t rgb) {
    // 0xFF8000 has the five-bit channels 31, 16 and 0, which pack to 0x7E00.
    return uint16_t(((rgb >> 19) & 0x1F) << 10 | ((rgb >> 11) & 0x1F) << 5 | ((rgb >> 3) & 0x1F));
}

long firstDifference(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return long(i);
    return a.size() == b.size() ? -1 : long(n);
}

namespace {

uint32_t crc32(const std::string& bytes, size_t from) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = from; i < bytes.size(); ++i) {
        crc ^= uint8_t(bytes[i]);
        // The subtraction makes a mask of all ones when the low bit is set and zero otherwise, so
        // the polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void putChunk(std::string& out, const char* type, const std::string& data) {
    appendBE32(out, uint32_t(data.size()));
    // A PNG chunk's checksum covers its type and data but not its length, so the start is taken
    // after the length.
    const size_t start = out.size();
    out.append(type, 4);
    out += data;
    appendBE32(out, crc32(out, start));
}

}  // namespace

bool writePng555(const std::string& path, const uint16_t* pixels, int32_t width, int32_t height, int32_t stride) {
    if (width <= 0 || height <= 0) return false;
    // The image rows: filter byte 0, then 8-bit red, green and blue per pixel.
    std::string raw;
    for (int32_t y = 0; y < height; ++y) {
        raw.push_back('\0');
        for (int32_t x = 0; x < width; ++x) {
            const uint16_t p = pixels[size_t(y) * size_t(stride) + size_t(x)];
            for (int shift : {10, 5, 0}) {
                const uint32_t c = (p >> shift) & 31;
                // Repeating the top bits below fills the whole 8-bit range: 31 becomes 255 and 16
                // becomes 132.
                raw.push_back(char((c << 3) | (c >> 2)));
            }
        }
    }
    // A zlib stream of stored (uncompressed) deflate blocks with its Adler-32 sum.
    std::string z = "\x78\x01";
    // A stored block holds at most 65535 bytes, so 70000 bytes become blocks of 65535 and 4465,
    // the last one flagged final. Each has its length and the length's complement, low byte first.
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        z.push_back(at + n >= raw.size() ? '\1' : '\0');
        z.push_back(char(n & 0xFF));
        z.push_back(char(n >> 8));
        z.push_back(char(~n & 0xFF));
        z.push_back(char((~n >> 8) & 0xFF));
        z.append(raw, at, n);
        if (at + n >= raw.size()) break;
    }
    uint32_t a = 1, b = 0;
    for (char ch : raw) {
        a = (a + uint8_t(ch)) % 65521;
        b = (b + a) % 65521;
    }
    appendBE32(z, (b << 16) | a);

    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    appendBE32(header, uint32_t(width));
    appendBE32(header, uint32_t(height));
    // The explicit length keeps the zero bytes, at which a plain literal would end.
    header += std::string("\x08\x02\x00\x00\x00", 5);
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", z);
    putChunk(png, "IEND", "");
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(png.data(), std::streamsize(png.size()));
    return bool(file);
}

}  // namespace kvtest
