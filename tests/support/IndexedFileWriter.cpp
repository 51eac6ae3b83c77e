/*
 * Builds indexed files, map files and statics records in memory, then writes them as binary files.
 * IndexedFileWriter keeps data bytes and entries apart and forms the index bytes on request. The
 * two map writers share one block encoding but store it differently: as one contiguous string, or
 * as separate blocks placed by seeking. StaticsFileWriter has no file output of its own; writeInto
 * pours its records into an index/data pair. DataSetWriter holds a contiguous map and the named
 * pairs, and writes them to a folder.
 */
#include "support/IndexedFileWriter.h"

#include <algorithm>
#include <cstdio>

namespace kvtest {

namespace {

bool writeBytes(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may fail only when fclose flushes them, so both results count. Calling fclose
    // first closes the file even after a short write.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

void appendLE16(std::string& out, uint16_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

void appendLE32(std::string& out, int32_t value) {
    // Going through unsigned keeps the bit pattern of negative values: -1 becomes four 0xFF bytes.
    const uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void appendBE16(std::string& out, uint16_t value) {
    out += static_cast<char>(value >> 8);
    out += static_cast<char>(value & 0xFF);
}

void appendBE32(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void appendBE16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

void appendBE32(std::vector<uint8_t>& out, uint32_t value) {
    appendBE16(out, uint16_t(value >> 16));
    appendBE16(out, uint16_t(value));
}

void IndexedFileWriter::add(int index, const std::string& bytes, int32_t extra) {
    // The offset is read before the bytes go in: after 10 bytes of data, a 4-byte record gets
    // offset 10 and length 4. Adding an index again repoints its entry and leaves the earlier
    // bytes in the data.
    m_entries[index] = Entry{static_cast<int32_t>(m_data.size()), static_cast<int32_t>(bytes.size()), extra};
    m_data += bytes;
    // Adding only entry 5 makes the count 6, with entries 0 to 4 missing.
    m_count = std::max(m_count, index + 1);
}

void IndexedFileWriter::setRawEntry(int index, int32_t offset, int32_t length, int32_t extra) {
    m_entries[index] = Entry{offset, length, extra};
    m_count = std::max(m_count, index + 1);
}

// The count can only grow: asking for 3 after entry 9 was added leaves it at 10.
void IndexedFileWriter::setEntryCount(int count) { m_count = std::max(m_count, count); }

void IndexedFileWriter::appendData(const std::string& bytes) { m_data += bytes; }

int IndexedFileWriter::entryCount() const { return m_count; }

std::string IndexedFileWriter::indexBytes() const {
    std::string out;
    out.reserve(static_cast<size_t>(m_count) * 12);
    for (int i = 0; i < m_count; ++i) {
        const auto it = m_entries.find(i);
        // A gap takes the default Entry, so entry i is found at byte 12 * i whatever was added.
        const Entry e = it != m_entries.end() ? it->second : Entry{};
        appendLE32(out, e.offset);
        appendLE32(out, e.length);
        appendLE32(out, e.extra);
    }
    return out;
}

bool IndexedFileWriter::write(const std::string& indexPath, const std::string& dataPath) const {
    // The data file is not attempted when the index file fails.
    return writeBytes(indexPath, indexBytes()) && writeBytes(dataPath, m_data);
}

namespace {

// The result is 4 + 64 * 3 = 196 bytes. It must stay equal to BLOCK_SIZE, because the writers
// place blocks at multiples of that size.
std::string encodeMapBlock(uint32_t header, const std::array<MapCell, 64>& cells) {
    std::string block;
    appendLE32(block, static_cast<int32_t>(header));
    for (const MapCell& cell : cells) {
        appendLE16(block, cell.tile);
        block += static_cast<char>(cell.z);
    }
    return block;
}

}  // namespace

void MapFileWriter::setBlock(int index, uint32_t header, const std::array<MapCell, 64>& cells) {
    const std::string block = encodeMapBlock(header, cells);
    const size_t at = static_cast<size_t>(index) * BLOCK_SIZE;
    // Setting block 2 first grows the bytes to 588 and leaves blocks 0 and 1 zero. A block already
    // inside the string is replaced without changing the length.
    if (m_bytes.size() < at + BLOCK_SIZE) m_bytes.resize(at + BLOCK_SIZE, '\0');
    m_bytes.replace(at, BLOCK_SIZE, block);
}

void MapFileWriter::setUniformBlock(int index, uint16_t tile, int8_t z) {
    std::array<MapCell, 64> cells;
    cells.fill(MapCell{tile, z});
    setBlock(index, 0, cells);
}

bool MapFileWriter::write(const std::string& path) const { return writeBytes(path, m_bytes); }

void SparseMapFileWriter::setBlock(int index, uint32_t header, const std::array<MapCell, 64>& cells) {
    m_blocks[index] = encodeMapBlock(header, cells);
}

void SparseMapFileWriter::setUniformBlock(int index, uint16_t tile, int8_t z) {
    std::array<MapCell, 64> cells;
    cells.fill(MapCell{tile, z});
    setBlock(index, 0, cells);
}

void SparseMapFileWriter::setCell(int index, int cell, MapCell value) {
    // The block must have been set before; at() throws for one that was not.
    std::string& block = m_blocks.at(index);
    // Skips the 4-byte header: cell 9, at x 1 and y 1 of the block, starts at byte 4 + 27 = 31.
    const size_t at = 4 + 3 * static_cast<size_t>(cell);
    block[at] = static_cast<char>(value.tile & 0xFF);
    block[at + 1] = static_cast<char>(value.tile >> 8);
    block[at + 2] = static_cast<char>(value.z);
}

bool SparseMapFileWriter::write(const std::string& path, int endBlocks) const {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    bool ok = true;
    for (const auto& b : m_blocks) {
        // After a failure ok stays false, and the short circuit skips the seeks and writes of the
        // remaining blocks.
        ok = ok && std::fseek(f, static_cast<long>(b.first) * MapFileWriter::BLOCK_SIZE, SEEK_SET) == 0 &&
             std::fwrite(b.second.data(), 1, b.second.size(), f) == b.second.size();
    }
    const long end = static_cast<long>(endBlocks) * MapFileWriter::BLOCK_SIZE;
    // The file is lengthened, never cut. With block 3 as the last and endBlocks 10, it ends at 784
    // and the byte at 1959 brings it to 1960.
    if (ok && end > 0 && std::fseek(f, 0, SEEK_END) == 0 && std::ftell(f) < end) {
        // One zero byte at the very end makes the file reach it.
        ok = std::fseek(f, end - 1, SEEK_SET) == 0 && std::fputc(0, f) == 0;
    }
    return std::fclose(f) == 0 && ok;
}

void StaticsFileWriter::add(int blockIndex, const StaticEntry& entry) {
    // The first static of a block creates its empty record; later ones append in the order of the
    // calls.
    std::string& record = m_records[blockIndex];
    appendLE16(record, entry.graphic);
    record += static_cast<char>(entry.x);
    record += static_cast<char>(entry.y);
    record += static_cast<char>(entry.z);
    appendLE16(record, entry.hue);
}

void StaticsFileWriter::addAt(int x, int y, int z, uint16_t graphic, uint16_t hue, int blocksDown) {
    // Blocks are numbered down a column before moving right: x 20, y 9 with 512 blocks down is
    // block 2 * 512 + 1 = 1025, cell (4, 1).
    const int block = (x / 8) * blocksDown + y / 8;
    add(block, StaticEntry{graphic, static_cast<uint8_t>(x % 8), static_cast<uint8_t>(y % 8), static_cast<int8_t>(z), hue});
}

void StaticsFileWriter::appendRaw(int blockIndex, const std::string& bytes) { m_records[blockIndex] += bytes; }

int StaticsFileWriter::staticCount() const {
    size_t bytes = 0;
    for (const auto& r : m_records) bytes += r.second.size();
    // The bytes of all records are summed before dividing, so 15 bytes count as 2 statics.
    return static_cast<int>(bytes / 7);
}

void StaticsFileWriter::writeInto(IndexedFileWriter& pair, int entryCount) const {
    pair.setEntryCount(entryCount);
    // Entries never set are missing already; the data set's placeholder of block 0 goes.
    if (m_records.count(0) == 0) pair.setRawEntry(0, -1, 0);
    // The map is ordered, so records enter the data by rising block number, after whatever the
    // pair already holds.
    for (const auto& r : m_records) pair.add(r.first, r.second);
}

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
    // This also creates every listed pair, which write needs, since it looks them up with at().
    for (const auto& names : pairNames()) m_pairs[names[0]].add(0, std::string("record 0 of ") + names[1], 0);
}

// A name that is not listed makes a new empty pair, which write passes over because it goes by
// pairNames.
IndexedFileWriter& DataSetWriter::pair(const std::string& indexName) { return m_pairs[indexName]; }

bool DataSetWriter::write(const std::string& folder, const std::vector<std::string>& only) const {
    const auto wanted = [&](const char* name) {
        return only.empty() || std::find(only.begin(), only.end(), std::string(name)) != only.end();
    };
    bool ok = true;
    // With ok on the right of &&, the remaining files are still written after one fails.
    if (wanted(MAP_NAME)) ok = m_map.write(folder + "/" + MAP_NAME) && ok;
    for (const auto& names : pairNames()) {
        const IndexedFileWriter& w = m_pairs.at(names[0]);
        if (wanted(names[0])) ok = writeBytes(folder + "/" + names[0], w.indexBytes()) && ok;
        if (wanted(names[1])) ok = writeBytes(folder + "/" + names[1], w.dataBytes()) && ok;
    }
    return ok;
}

}  // namespace kvtest
