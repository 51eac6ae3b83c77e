// Writer of the patch file "verdata.mul" (little-endian): an int32 count, count directory
// entries of 20 bytes (file id, index, offset, length, extra; int32 each), then the patch
// data. Entries are written in the order they are added.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/FontFileWriter.h"

namespace kvtest {

// One animated-item entry as the patch file holds it: 64 signed frame offsets, then the
// initial frame, the frame count, the interval and the start phase (68 bytes).
struct AnimPatchEntry {
    std::array<int8_t, 64> frameOffsets{};
    uint8_t frameIndex = 0;
    uint8_t frameCount = 0;
    uint8_t interval = 0;
    uint8_t startPhase = 0;
};

// One hue as the patch file holds it: 64 colour words, two 16-bit values, a 20-byte name
// (152 bytes).
struct HuePatchEntry {
    std::array<uint16_t, 64> colours{};
    uint16_t rangeStart = 0;
    uint16_t rangeEnd = 0;
    std::string name;  // at most 20 bytes are written, padded with zeros
};

class VerdataWriter {
public:
    // A record of data file fileId (0 to 16): the bytes go to the data part.
    void addRecord(int32_t fileId, int32_t index, const std::string& bytes, int32_t extra = 0);
    // A directory entry with the given fields and no data of its own (deletes with length 0,
    // or bad entries for tests). offset is from the start of the file.
    void addRawEntry(int32_t fileId, int32_t index, int32_t offset, int32_t length, int32_t extra = 0);
    // A group of 8 animated-item entries (file id 31), after a 4-byte group header.
    void addAnimGroup(int32_t group, const std::array<AnimPatchEntry, 8>& entries);
    // A group of 8 hues (file id 32), after a 4-byte group header.
    void addHueGroup(int32_t group, const std::array<HuePatchEntry, 8>& hues);
    // A whole bitmap font (file id 33): 224 glyphs, no header.
    void addFont(int32_t font, const std::vector<FontPatchGlyph>& glyphs);
    // Overrides the count written at the start of the file (tests of a lying directory).
    void setCountOverride(int32_t count) { m_countOverride = count; m_hasCountOverride = true; }

    // The offset from the start of the file at which the data part begins.
    int32_t dataStart() const;
    std::string bytes() const;
    bool write(const std::string& path) const;

private:
    struct Entry {
        int32_t fileId, index, offset, length, extra;
        bool relative;  // offset counts from the start of the data part
    };
    void addData(int32_t fileId, int32_t index, const std::string& bytes, int32_t extra);
    std::vector<Entry> m_entries;
    std::string m_data;
    int32_t m_countOverride = 0;
    bool m_hasCountOverride = false;
};

}  // namespace kvtest
