/*
 * Gathers light shapes in memory and lays them out as an index and a block of signed bytes. Adding
 * a shape extends the block and records where it starts, a raw entry touches the index alone, and
 * nothing reaches the disk until write puts out both.
 */
#include "support/LightFileWriter.h"

#include <cmath>

#include "support/IndexedFileWriter.h"
#include "support/TempDir.h"

namespace kvtest {

void LightFileWriter::add(int id, int width, int height, const std::vector<int8_t>& values) {
    Entry e;
    // Taken before the bytes are appended, so it is the shape's start. Adding an id again repoints
    // its entry, and the earlier bytes stay in the block.
    e.offset = uint32_t(m_shapes.size());
    e.length = uint32_t(values.size());
    e.width = uint16_t(width);
    e.height = uint16_t(height);
    for (int8_t v : values) m_shapes.push_back(char(v));
    m_entries[id] = e;
}

void LightFileWriter::addRound(int id, int radius, int peak) {
    add(id, 2 * radius + 1, 2 * radius + 1, roundLightShape(radius, peak));
}

void LightFileWriter::setRawEntry(int id, uint32_t offset, uint32_t length, uint16_t width, uint16_t height) {
    m_entries[id] = Entry{offset, length, width, height};
}

std::string LightFileWriter::indexBytes() const {
    const int count = m_indexEntries < 0 ? IDS : m_indexEntries;
    std::string out;
    for (int id = 0; id < count; ++id) {
        const auto it = m_entries.find(id);
        // An id without an entry becomes twelve zero bytes, which keeps entry n at byte 12 * n.
        const Entry e = it == m_entries.end() ? Entry{} : it->second;
        appendLE32(out, int32_t(e.offset));
        appendLE32(out, int32_t(e.length));
        appendLE16(out, e.width);
        appendLE16(out, e.height);
    }
    return out;
}

bool LightFileWriter::write(const std::string& folder) const {
    return writeFile(folder + "/lightidx.mul", indexBytes()) && writeFile(folder + "/light.mul", m_shapes);
}

std::vector<int8_t> roundLightShape(int radius, int peak) {
    const int side = 2 * radius + 1;
    std::vector<int8_t> v(size_t(side) * side, 0);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double d = std::hypot(x - radius, y - radius);
            // With radius 2 and peak 10, distance 1 gives 5 and the diagonal neighbour 2. Radius 0
            // would divide by zero, so its one cell takes the peak.
            const int s = radius > 0 ? int(std::floor(peak * (radius - d) / radius)) : peak;
            v[size_t(y) * side + x] = int8_t(s > 0 ? s : 0);
        }
    return v;
}

}  // namespace kvtest
