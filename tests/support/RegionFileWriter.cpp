/*
 * Writes region records field by field in one of three layouts, which share a common first part
 * and differ in the leading word and in the fields that follow.
 */
#include "support/RegionFileWriter.h"

#include "support/IndexedFileWriter.h"
#include "support/TempDir.h"

namespace kvtest {

namespace {

void appendName(std::string& out, const std::string& name) {
    // A three-letter name gets 37 zeros; a longer one than 40 bytes loses its end.
    std::string field = name.substr(0, 40);
    field.resize(40, '\0');
    out += field;
}

}  // namespace

std::string MakeRegionFile(RegionLayout layout, const std::vector<RegionRecord>& records, uint16_t mark) {
    std::string out;
    if (layout == RegionLayout::Marked) appendLE16(out, 0xFACE);
    if (layout == RegionLayout::Long) appendLE16(out, mark);
    for (const RegionRecord& r : records) {
        appendName(out, r.name);
        appendLE16(out, r.number);
        for (uint16_t v : r.values) appendLE16(out, v);
        appendLE32(out, static_cast<int32_t>(r.extra));
        // The short record ends here, after 40 + 2 + 12 + 4 = 58 bytes.
        if (layout == RegionLayout::Short) continue;
        appendName(out, r.secondName);
        appendLE16(out, r.a);
        appendLE16(out, r.b);
        // The long layout's two extra words stand on either side of the byte, taking 103 bytes to
        // 107.
        if (layout == RegionLayout::Long) appendLE16(out, r.c);
        out.push_back(static_cast<char>(r.byte));
        if (layout == RegionLayout::Long) appendLE16(out, r.d);
    }
    return out;
}

}  // namespace kvtest
