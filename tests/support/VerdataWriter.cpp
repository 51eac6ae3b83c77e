/*
 * Collects directory entries and patch bytes in memory and joins them into one file image. The add
 * methods push an entry and, unless it is a raw one, append its bytes to a single data string;
 * bytes() then lays out the count, the directory and the data, and write() stores that image.
 * Offsets of added data stay relative until bytes() runs, since each further entry moves the data
 * part by 20 bytes.
 */
#include "support/VerdataWriter.h"

#include <cstdio>

#include "support/IndexedFileWriter.h"

namespace kvtest {

void VerdataWriter::addData(int32_t fileId, int32_t index, const std::string& bytes, int32_t extra) {
    // The data size before the append is the new record's offset, so the entry has to be pushed
    // first.
    m_entries.push_back(Entry{fileId, index, static_cast<int32_t>(m_data.size()), static_cast<int32_t>(bytes.size()),
                              extra, true});
    m_data += bytes;
}

void VerdataWriter::addRecord(int32_t fileId, int32_t index, const std::string& bytes, int32_t extra) {
    addData(fileId, index, bytes, extra);
}

void VerdataWriter::addRawEntry(int32_t fileId, int32_t index, int32_t offset, int32_t length, int32_t extra) {
    m_entries.push_back(Entry{fileId, index, offset, length, extra, false});
}

void VerdataWriter::addAnimGroup(int32_t group, const std::array<AnimPatchEntry, 8>& entries) {
    std::string bytes(4, '\0');  // group header
    for (const AnimPatchEntry& e : entries) {
        for (int8_t offset : e.frameOffsets) bytes += static_cast<char>(offset);
        bytes += static_cast<char>(e.frameIndex);
        bytes += static_cast<char>(e.frameCount);
        bytes += static_cast<char>(e.interval);
        bytes += static_cast<char>(e.startPhase);
    }
    addData(31, group, bytes, 0);
}

void VerdataWriter::addHueGroup(int32_t group, const std::array<HuePatchEntry, 8>& hues) {
    std::string bytes(4, '\0');
    for (const HuePatchEntry& h : hues) {
        for (uint16_t c : h.colours) appendLE16(bytes, c);
        appendLE16(bytes, h.rangeStart);
        appendLE16(bytes, h.rangeEnd);
        // Cutting and then padding keeps the field at 20 bytes for any name, so the hues after it
        // stay aligned.
        std::string name = h.name.substr(0, 20);
        name.resize(20, '\0');
        bytes += name;
    }
    addData(32, group, bytes, 0);
}

void VerdataWriter::addFont(int32_t font, const std::vector<FontPatchGlyph>& glyphs) {
    addData(33, font, EncodeFontGlyphs(glyphs), 0);
}

// Two entries give 4 + 20 * 2 = 44. The entries held are counted, not the override, so offsets
// stay right under a false count.
int32_t VerdataWriter::dataStart() const { return 4 + 20 * static_cast<int32_t>(m_entries.size()); }

std::string VerdataWriter::bytes() const {
    std::string out;
    appendLE32(out, m_hasCountOverride ? m_countOverride : static_cast<int32_t>(m_entries.size()));
    const int32_t start = dataStart();
    for (const Entry& e : m_entries) {
        appendLE32(out, e.fileId);
        appendLE32(out, e.index);
        appendLE32(out, e.relative ? start + e.offset : e.offset);
        appendLE32(out, e.length);
        appendLE32(out, e.extra);
    }
    return out + m_data;
}

bool VerdataWriter::write(const std::string& path) const {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const std::string b = bytes();
    const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    // Closing comes first, so the file is closed after a short write too.
    return std::fclose(f) == 0 && ok;
}

}  // namespace kvtest
