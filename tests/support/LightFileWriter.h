// Writer of the light files: "lightidx.mul", 100 entries of 12 bytes (little-endian: u32 offset
// into "light.mul", u32 length, u16 width, u16 height), and "light.mul", each shape's width x
// height signed intensity bytes row after row, in the order the shapes are added.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kvtest {

class LightFileWriter {
public:
    static constexpr int IDS = 100;

    // Appends the shape (width x height values, row after row) and points the id's entry at it.
    void add(int id, int width, int height, const std::vector<int8_t>& values);
    // A round shape of the radius: (2 radius + 1) pixels square, peak at the centre falling off
    // linearly to 0 at the radius.
    void addRound(int id, int radius, int peak);
    // The id's entry with the given fields, pointing wherever they say (bad entries for tests).
    void setRawEntry(int id, uint32_t offset, uint32_t length, uint16_t width, uint16_t height);
    // Only the first entryCount entries are written (a short index for tests); -1 writes all.
    void setIndexEntries(int entryCount) { m_indexEntries = entryCount; }

    std::string indexBytes() const;
    const std::string& shapeBytes() const { return m_shapes; }
    // Writes "lightidx.mul" and "light.mul" into the folder.
    bool write(const std::string& folder) const;

private:
    struct Entry {
        uint32_t offset = 0;
        uint32_t length = 0;
        uint16_t width = 0;
        uint16_t height = 0;
    };
    std::map<int, Entry> m_entries;
    std::string m_shapes;
    int m_indexEntries = -1;
};

// The values of a round shape: peak x (radius - distance) / radius, rounded down, at least 0.
std::vector<int8_t> roundLightShape(int radius, int peak);

}  // namespace kvtest
