/*
 * Keeps a whole tile data file as a byte string, zero at first, and changes it in place. The row
 * setters turn an id into a group and a slot, groupOffset finds the group, and write stores the
 * result.
 */
#include "support/TileDataWriter.h"

#include <cstdio>

namespace kvtest {

namespace {

void put(std::string& b, size_t at, uint64_t value, int size) {
    // Lowest byte first: 0x1234 in two bytes is stored as 34 12.
    for (int i = 0; i < size; ++i) b[at + size_t(i)] = char((value >> (8 * i)) & 0xFF);
}

void putName(std::string& b, size_t at, const std::string& name) {
    // Covers the whole field, so a shorter name leaves nothing of a longer one set before; a name
    // of 20 or more characters has no end byte.
    for (size_t i = 0; i < 20; ++i) b[at + i] = i < name.size() ? name[i] : '\0';
}

}  // namespace

TileDataWriter::TileDataWriter() : m_bytes(FILE_SIZE, '\0') {}

size_t TileDataWriter::groupOffset(int group) {
    return group < 512 ? size_t(group) * LAND_GROUP : ITEM_START + size_t(group - 512) * ITEM_GROUP;
}

void TileDataWriter::setLand(int id, const LandTile& row) {
    const size_t at = groupOffset(id / 32) + 4 + size_t(id % 32) * 26;
    put(m_bytes, at, row.flags, 4);
    put(m_bytes, at + 4, row.texture, 2);
    putName(m_bytes, at + 6, row.name);
}

void TileDataWriter::setItem(int id, const ItemTile& row) {
    // Item groups are numbered after the 512 land groups, and rows follow a 4-byte header: item 40
    // is slot 8 of group 513, 4 + 8 * 37 = 300 bytes past the group's start.
    const size_t at = groupOffset(512 + id / 32) + 4 + size_t(id % 32) * 37;
    put(m_bytes, at, row.flags, 4);
    put(m_bytes, at + 4, row.weight, 1);
    put(m_bytes, at + 5, row.quality, 1);
    put(m_bytes, at + 6, row.value, 4);
    put(m_bytes, at + 10, row.animation, 2);
    put(m_bytes, at + 12, row.value2, 2);
    put(m_bytes, at + 14, row.value3, 2);
    put(m_bytes, at + 16, row.height, 1);
    putName(m_bytes, at + 17, row.name);
}

void TileDataWriter::setGroupHeader(int group, uint32_t header) { put(m_bytes, groupOffset(group), header, 4); }

std::string TileDataWriter::groupBytes(int group) const {
    return m_bytes.substr(groupOffset(group), group < 512 ? LAND_GROUP : ITEM_GROUP);
}

bool TileDataWriter::write(const std::string& path, size_t length) const {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    // A length below the full size gives a file cut short; a larger one adds nothing.
    const size_t n = length < m_bytes.size() ? length : m_bytes.size();
    const bool ok = std::fwrite(m_bytes.data(), 1, n, f) == n;
    // fclose comes first in the condition so that the file is closed after a short write too.
    return std::fclose(f) == 0 && ok;
}

}  // namespace kvtest
