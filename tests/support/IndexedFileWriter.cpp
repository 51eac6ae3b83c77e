#include "support/IndexedFileWriter.h"

#include <algorithm>
#include <cstdio>

namespace kvtest {

namespace {

bool writeBytes(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

void appendLE16(std::string& out, uint16_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

void appendLE32(std::string& out, int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void IndexedFileWriter::add(int index, const std::string& bytes, int32_t extra) {
    m_entries[index] = Entry{static_cast<int32_t>(m_data.size()), static_cast<int32_t>(bytes.size()), extra};
    m_data += bytes;
    m_count = std::max(m_count, index + 1);
}

void IndexedFileWriter::setRawEntry(int index, int32_t offset, int32_t length, int32_t extra) {
    m_entries[index] = Entry{offset, length, extra};
    m_count = std::max(m_count, index + 1);
}

void IndexedFileWriter::setEntryCount(int count) { m_count = std::max(m_count, count); }

void IndexedFileWriter::appendData(const std::string& bytes) { m_data += bytes; }

int IndexedFileWriter::entryCount() const { return m_count; }

std::string IndexedFileWriter::indexBytes() const {
    std::string out;
    out.reserve(static_cast<size_t>(m_count) * 12);
    for (int i = 0; i < m_count; ++i) {
        const auto it = m_entries.find(i);
        const Entry e = it != m_entries.end() ? it->second : Entry{};
        appendLE32(out, e.offset);
        appendLE32(out, e.length);
        appendLE32(out, e.extra);
    }
    return out;
}

bool IndexedFileWriter::write(const std::string& indexPath, const std::string& dataPath) const {
    return writeBytes(indexPath, indexBytes()) && writeBytes(dataPath, m_data);
}

void MapFileWriter::setBlock(int index, uint32_t header, const std::array<MapCell, 64>& cells) {
    std::string block;
    appendLE32(block, static_cast<int32_t>(header));
    for (const MapCell& cell : cells) {
        appendLE16(block, cell.tile);
        block += static_cast<char>(cell.z);
    }
    const size_t at = static_cast<size_t>(index) * BLOCK_SIZE;
    if (m_bytes.size() < at + BLOCK_SIZE) m_bytes.resize(at + BLOCK_SIZE, '\0');
    m_bytes.replace(at, BLOCK_SIZE, block);
}

void MapFileWriter::setUniformBlock(int index, uint16_t tile, int8_t z) {
    std::array<MapCell, 64> cells;
    cells.fill(MapCell{tile, z});
    setBlock(index, 0, cells);
}

bool MapFileWriter::write(const std::string& path) const { return writeBytes(path, m_bytes); }

const std::vector<std::array<const char*, 2>>& DataSetWriter::pairNames() {
    static const std::vector<std::array<const char*, 2>> names = {
        {"staidx0.mul", "statics0.mul"}, {"artidx.mul", "art.mul"},       {"anim.idx", "anim.mul"},
        {"soundidx.mul", "sound.mul"},   {"texidx.mul", "texmaps.mul"},   {"gumpidx.mul", "gumpart.mul"},
        {"multi.idx", "multi.mul"},      {"skills.idx", "skills.mul"},
    };
    return names;
}

DataSetWriter::DataSetWriter() {
    m_map.setUniformBlock(0, 3, 0);
    for (const auto& names : pairNames()) m_pairs[names[0]].add(0, std::string("record 0 of ") + names[1], 0);
}

IndexedFileWriter& DataSetWriter::pair(const std::string& indexName) { return m_pairs[indexName]; }

bool DataSetWriter::write(const std::string& folder, const std::vector<std::string>& only) const {
    const auto wanted = [&](const char* name) {
        return only.empty() || std::find(only.begin(), only.end(), std::string(name)) != only.end();
    };
    bool ok = true;
    if (wanted(MAP_NAME)) ok = m_map.write(folder + "/" + MAP_NAME) && ok;
    for (const auto& names : pairNames()) {
        const IndexedFileWriter& w = m_pairs.at(names[0]);
        if (wanted(names[0])) ok = writeBytes(folder + "/" + names[0], w.indexBytes()) && ok;
        if (wanted(names[1])) ok = writeBytes(folder + "/" + names[1], w.dataBytes()) && ok;
    }
    return ok;
}

}  // namespace kvtest
