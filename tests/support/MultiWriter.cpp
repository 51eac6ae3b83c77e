/*
 * Packs multi parts into 12-byte records with one encoder for both byte orders, and adds the
 * little-endian form to a data set under the multi's id.
 */
#include "support/MultiWriter.h"

#include "support/IndexedFileWriter.h"

namespace kvtest {

namespace {

std::string encode(const std::vector<MultiPart>& parts, bool bigEndian) {
    std::string out;
    auto put = [&out, bigEndian](uint32_t v, int size) {
        for (int i = 0; i < size; ++i) {
            // For a two-byte 0x1234 the big-endian shifts are 8 then 0, giving 12 34; the
            // little-endian ones are 0 then 8, giving 34 12.
            const int shift = bigEndian ? 8 * (size - 1 - i) : 8 * i;
            out += char((v >> shift) & 0xFF);
        }
    };
    for (const MultiPart& p : parts) {
        put(p.graphic, 2);
        put(uint16_t(p.dx), 2);
        put(uint16_t(p.dy), 2);
        put(uint16_t(p.dz), 2);
        put(p.flags, 4);
    }
    return out;
}

}  // namespace

std::string encodeMultiRecords(const std::vector<MultiPart>& parts) { return encode(parts, false); }

std::string encodeNetworkMultiRecords(const std::vector<MultiPart>& parts) { return encode(parts, true); }

void AddMulti(DataSetWriter& data, int multiId, const std::vector<MultiPart>& parts) {
    data.pair("multi.idx").add(multiId, encodeMultiRecords(parts));
}

}  // namespace kvtest
