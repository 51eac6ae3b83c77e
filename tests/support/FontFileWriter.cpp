/*
 * Builds bitmap and unicode font files in memory and writes them out. The setters only store
 * glyphs, header values and raw positions in maps; bytes() lays the whole file out anew on each
 * call, and write() hands that result to writeFile. UnicodeGlyphFromRows packs drawn rows into the
 * bit rows a unicode glyph holds.
 */
#include "support/FontFileWriter.h"

#include <algorithm>

#include "support/IndexedFileWriter.h"
#include "support/TempDir.h"

namespace kvtest {

std::string EncodeFontGlyphs(const std::vector<FontPatchGlyph>& glyphs) {
    std::string bytes;
    for (const FontPatchGlyph& g : glyphs) {
        bytes += static_cast<char>(g.width);
        bytes += static_cast<char>(g.height);
        bytes += static_cast<char>(g.drop);
        for (uint16_t p : g.pixels) appendLE16(bytes, p);
    }
    return bytes;
}

void FontsMulWriter::setFont(int slot, const std::vector<FontPatchGlyph>& glyphs) { m_fonts[slot] = glyphs; }

// Walks from slot 0 to the highest slot with a font: a font in slot 2 alone gives two 0 bytes,
// then its header and glyphs. A header set for a slot without a font is not written.
std::string FontsMulWriter::bytes() const {
    std::string out;
    const int last = m_fonts.empty() ? -1 : m_fonts.rbegin()->first;
    for (int slot = 0; slot <= last; ++slot) {
        auto font = m_fonts.find(slot);
        if (font == m_fonts.end()) {
            out += '\0';
            continue;
        }
        auto header = m_headers.find(slot);
        out += static_cast<char>(header == m_headers.end() ? 1 : header->second);
        out += EncodeFontGlyphs(font->second);
    }
    return out;
}

bool FontsMulWriter::write(const std::string& path) const { return writeFile(path, bytes()); }

void UnifontWriter::setGlyph(char16_t code, const UnicodeGlyph& glyph) {
    // A code set again keeps its first place in the order, so its glyph is replaced rather than
    // written twice.
    if (m_glyphs.find(code) == m_glyphs.end()) m_order.push_back(code);
    m_glyphs[code] = glyph;
}

std::string UnifontWriter::bytes() const {
    std::string table, body;
    std::vector<uint32_t> positions(65536, 0);
    for (char16_t code : m_order) {
        const UnicodeGlyph& g = m_glyphs.at(code);
        // Positions count from the start of the file: the first glyph lies at 262144, and after a
        // 5 x 8 glyph (4 + 8 bytes) the next lies at 262156.
        positions[code] = static_cast<uint32_t>(TABLE_SIZE + body.size());
        body += static_cast<char>(g.xOffset);
        body += static_cast<char>(g.yOffset);
        body += static_cast<char>(g.width);
        body += static_cast<char>(g.height);
        body.append(g.rows.begin(), g.rows.end());
    }
    // Raw entries are applied last, so they win over the position of a glyph with the same code.
    for (const auto& [code, position] : m_raw) positions[code] = position;
    table.reserve(TABLE_SIZE);
    for (uint32_t p : positions) appendLE32(table, static_cast<int32_t>(p));
    return table + body;
}

bool UnifontWriter::write(const std::string& path) const { return writeFile(path, bytes()); }

UnicodeGlyph UnicodeGlyphFromRows(const std::vector<std::string>& rows, int8_t xOffset, int8_t yOffset) {
    UnicodeGlyph g;
    size_t width = 0;
    for (const std::string& r : rows) width = std::max(width, r.size());
    g.xOffset = xOffset;
    g.yOffset = yOffset;
    g.width = static_cast<int8_t>(width);
    g.height = static_cast<int8_t>(rows.size());
    // Rounds up to whole bytes: 9 columns take 2 bytes, and column 9 is bit 0x40 of the second.
    // Shorter rows stay blank on the right.
    const size_t stride = (width + 7) / 8;
    for (const std::string& r : rows) {
        std::vector<uint8_t> row(stride, 0);
        for (size_t c = 0; c < r.size(); ++c)
            if (r[c] == '#') row[c / 8] = static_cast<uint8_t>(row[c / 8] | (0x80 >> (c % 8)));
        g.rows.insert(g.rows.end(), row.begin(), row.end());
    }
    return g;
}

}  // namespace kvtest
