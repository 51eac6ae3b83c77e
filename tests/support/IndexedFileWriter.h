// Writers of the indexed data files: an index file of 12-byte entries (offset, length, extra;
// little-endian int32, offset -1 for a missing record) with its data file, the fixed-size map
// file of 196-byte blocks, and a whole data set of the 17 files for a test installation.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kvtest {

// One index/data pair. Records are laid out in the data file in the order they are added.
class IndexedFileWriter {
public:
    // Appends the bytes to the data file and points entry index at them.
    void add(int index, const std::string& bytes, int32_t extra = 0);
    // Entry index with the given fields, pointing wherever they say (bad entries for tests).
    void setRawEntry(int index, int32_t offset, int32_t length, int32_t extra = 0);
    // The index holds at least count entries; entries never set are missing (-1, 0, 0).
    void setEntryCount(int count);
    // Bytes appended to the data file that no entry names.
    void appendData(const std::string& bytes);

    int entryCount() const;
    // An entry was added or set for index.
    bool has(int index) const { return m_entries.count(index) != 0; }
    std::string indexBytes() const;
    const std::string& dataBytes() const { return m_data; }
    // Writes both files; false when either cannot be written.
    bool write(const std::string& indexPath, const std::string& dataPath) const;

private:
    struct Entry {
        int32_t offset = -1;
        int32_t length = 0;
        int32_t extra = 0;
    };
    std::map<int, Entry> m_entries;
    int m_count = 0;
    std::string m_data;
};

// One cell of a map block: a land tile number and its height.
struct MapCell {
    uint16_t tile = 0;
    int8_t z = 0;
};

// "map0.mul": blocks of a 4-byte header and 8 x 8 cells of 3 bytes (tile u16, z i8), 196 bytes.
class MapFileWriter {
public:
    static constexpr int BLOCK_SIZE = 196;
    void setBlock(int index, uint32_t header, const std::array<MapCell, 64>& cells);
    // A block whose every cell has the tile and height.
    void setUniformBlock(int index, uint16_t tile, int8_t z);
    int blockCount() const { return static_cast<int>(m_bytes.size() / BLOCK_SIZE); }
    const std::string& bytes() const { return m_bytes; }
    bool write(const std::string& path) const;

private:
    std::string m_bytes;
};

// A map file with a few blocks far apart: the blocks are written at their places and the
// gaps left as holes (reading as zero bytes), so a file reaching the far side of the large map
// costs only the blocks written.
class SparseMapFileWriter {
public:
    void setBlock(int index, uint32_t header, const std::array<MapCell, 64>& cells);
    void setUniformBlock(int index, uint16_t tile, int8_t z);
    // The block's cell i (i = (y mod 8) * 8 + x mod 8) set on a block already set.
    void setCell(int index, int cell, MapCell value);
    // The file ends after the last block, or after endBlocks blocks when that is more.
    bool write(const std::string& path, int endBlocks = 0) const;

private:
    std::map<int, std::string> m_blocks;
};

// One static of a statics record: its graphic, its cell within its block (written as given,
// so that a test can write one outside 0-7), its height and its hue.
struct StaticEntry {
    uint16_t graphic = 0;
    uint8_t x = 0;
    uint8_t y = 0;
    int8_t z = 0;
    uint16_t hue = 0;
};

// "staidx0.mul" and "statics0.mul": the statics of a map block are one record of 7-byte
// entries (graphic u16, x u8, y u8, z i8, hue u16), named by the index entry of the block.
class StaticsFileWriter {
public:
    // Appends the static to the record of the block.
    void add(int blockIndex, const StaticEntry& entry);
    // A static at map cell (x, y, z) of a map blocksDown blocks high (512 for the large map).
    void addAt(int x, int y, int z, uint16_t graphic, uint16_t hue = 0, int blocksDown = 512);
    // Bytes appended to the block's record as they are (a part record, for tests).
    void appendRaw(int blockIndex, const std::string& bytes);
    int staticCount() const;
    // Points the pair's entries at the records: a block with no statics has a missing entry
    // (offset -1, the data set's placeholder record of block 0 included), and the index holds
    // at least entryCount entries.
    void writeInto(IndexedFileWriter& pair, int entryCount = 0) const;

private:
    std::map<int, std::string> m_records;
};

// The 17 files of an installation: the map and eight index/data pairs.
class DataSetWriter {
public:
    // The pairs, by the name of their index file.
    static const std::vector<std::array<const char*, 2>>& pairNames();
    static constexpr const char* MAP_NAME = "map0.mul";

    // Every pair gets record 0 and the map block 0, so that no file is empty.
    DataSetWriter();

    MapFileWriter& map() { return m_map; }
    // The pair whose index file has this name ("artidx.mul", "skills.idx", ...).
    IndexedFileWriter& pair(const std::string& indexName);

    // Writes every file into the folder; with names given, only the files so named.
    bool write(const std::string& folder, const std::vector<std::string>& only = {}) const;

private:
    MapFileWriter m_map;
    std::map<std::string, IndexedFileWriter> m_pairs;
};

// Byte-order helpers shared by the writers.
void appendLE16(std::string& out, uint16_t value);
void appendLE32(std::string& out, int32_t value);
void appendBE16(std::string& out, uint16_t value);
void appendBE32(std::string& out, uint32_t value);
// The same onto the bytes of a packet being written.
void appendBE16(std::vector<uint8_t>& out, uint16_t value);
void appendBE32(std::vector<uint8_t>& out, uint32_t value);

}  // namespace kvtest
