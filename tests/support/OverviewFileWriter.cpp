/*
 * Turns land spans, or a mask first cut into spans, into the run-length overview file, and colours
 * into a flat table. The spans are sorted and swept once with a single pixel position that runs on
 * across row ends, so a skip may cover several rows.
 */
#include "support/OverviewFileWriter.h"

#include <algorithm>

#include "support/IndexedFileWriter.h"

namespace kvtest {

namespace {

// Runs of count pixels, 127 at most per byte.
void appendRuns(std::string& out, uint64_t count, bool land) {
    // A land run of 300 pixels becomes 127, 127 and 46, the bytes FF FF AE; a count of zero writes
    // nothing.
    while (count > 0) {
        const uint64_t n = std::min<uint64_t>(count, 127);
        out.push_back(char(uint8_t(n | (land ? 0x80 : 0))));
        count -= n;
    }
}

}  // namespace

std::string MakeOverviewFile(uint32_t width, uint32_t height, std::vector<LandSpan> spans) {
    std::string out;
    appendLE32(out, int32_t(width));
    appendLE32(out, int32_t(height));
    std::sort(spans.begin(), spans.end(),
              [](const LandSpan& a, const LandSpan& b) { return a.row != b.row ? a.row < b.row : a.from < b.from; });
    uint64_t at = 0;
    for (const LandSpan& s : spans) {
        const int from = std::max(s.from, 0), to = std::min<int64_t>(s.to, width);
        if (s.row < 0 || uint32_t(s.row) >= height || to <= from) continue;
        const uint64_t first = uint64_t(s.row) * width + uint64_t(from), end = uint64_t(s.row) * width + uint64_t(to);
        if (end <= at) continue;
        // Land already written is not repeated. In row 0, spans [2, 6) and [4, 9) give skip 2,
        // land 4, then land 3 from pixel 6.
        const uint64_t start = std::max(first, at);
        appendRuns(out, start - at, false);
        appendRuns(out, end - start, true);
        at = end;
    }
    return out;
}

std::string MakeOverviewFileFromMask(uint32_t width, uint32_t height, const std::string& mask) {
    std::vector<LandSpan> spans;
    for (uint32_t r = 0; r < height; ++r)
        for (uint32_t c = 0; c < width; ++c) {
            const size_t i = size_t(r) * width + c;
            // Pixels past the end of a short mask are not land. Neighbouring land pixels stay
            // separate spans, so "##" is written as two runs of one.
            if (i < mask.size() && mask[i] != '.' && mask[i] != 0) spans.push_back({int(r), int(c), int(c) + 1});
        }
    return MakeOverviewFile(width, height, spans);
}

std::string MakeRadarColourFile(const std::vector<uint16_t>& colours) {
    std::string out;
    out.reserve(colours.size() * 2);
    for (uint16_t c : colours) appendLE16(out, c);
    return out;
}

}  // namespace kvtest
