// Multi records for "multi.idx" and "multi.mul": 12 bytes each (graphic u16, x, y and z offsets
// s16, flags u32), little-endian in the files and big-endian as the server sends them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvtest {

class DataSetWriter;

struct MultiPart {
    uint16_t graphic = 0;
    int16_t dx = 0;
    int16_t dy = 0;
    int16_t dz = 0;
    uint32_t flags = 1;
};

// The records in file order, or in the server's order.
std::string encodeMultiRecords(const std::vector<MultiPart>& parts);
std::string encodeNetworkMultiRecords(const std::vector<MultiPart>& parts);
// Adds the multi's records to the data set's multi pair.
void AddMulti(DataSetWriter& data, int multiId, const std::vector<MultiPart>& parts);

}  // namespace kvtest
